// Random bytes as the program's settings file, every setting read from it the way the program
// starts; the settings saved over it the way the program saves, and that file read and saved
// again gives the same bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "app/AppSettings.h"
#include "foundation/IniFile.h"
#include "platform/Registry.h"

namespace {

struct CExchangeFuzz : fuzz::CFuzzProcess
{
    CExchangeFuzz() : fuzz::CFuzzProcess("kv_exchange_fuzz")
    {
        const std::string base = folder.string() + "/";
        SetRegistryStorePath(base + "registry");
        env.dataFolder = base;
        env.programFolder = base + "program/";
        env.now = CTime(1700000000);
        env.programFileTime = CTime(1600000000);
    }
    CSettingsEnvironment env;
};

CExchangeFuzz& Process()
{
    static CExchangeFuzz process;
    return process;
}

// The settings read from one file, saved over it into another; answers the bytes saved.
std::vector<char> ReadAndSave(const fuzz::fs::path& from, const fuzz::fs::path& to)
{
    CExchangeFuzz& process = Process();
    CSettingsIniFile previous(false, from.c_str());
    CAppSettings settings;
    GetSettingsFileState() = CSettingsFileState();
    ExchangeAppSettings(previous, settings, process.env);
    {
        CSettingsIniFile file(true, to.c_str());
        ExchangeAppSettings(file, settings, process.env, &previous);
    }
    return fuzz::ReadBytes(to);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    const std::string ini = "[Misc]\r\nQuickText=one\rtwo\r\nrestored=0,900,0,640\r\nmaximized=0\r\n"
                            "[Shooter]\r\nShowShooter=0\r\n[Fonts]\r\nlfWindowCaptions=-27,0,0,0,700,0,0,0,0,0,0,0,0,Sans@\r\n";
    Process();
    fuzz::PlantSeeds(*argc, *argv, {{"seed-ini", std::vector<char>(ini.begin(), ini.end())}});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CExchangeFuzz& process = Process();
    fuzz::Begin(data, size);
    const fuzz::fs::path input = process.folder / "KV.INI", first = process.folder / "first.ini",
                         second = process.folder / "second.ini";
    fuzz::WriteBytes(input, data, size);
    const std::vector<char> once = ReadAndSave(input, first);
    fuzz::Check(ReadAndSave(first, second) == once);
    return 0;
}
