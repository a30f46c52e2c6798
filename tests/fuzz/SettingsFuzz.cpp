// Random bytes as the settings file: read, the value readers over one section, then written with
// every line kept; that file read and written again gives the same bytes.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "foundation/AppUtil.h"
#include "foundation/CalDate.h"
#include "foundation/IniFile.h"
#include "foundation/LogFont.h"
#include "platform/Guid.h"
#include "platform/Time.h"

namespace {

namespace fs = std::filesystem;

std::vector<char> ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct CSettingsFuzz
{
    CSettingsFuzz() : folder(fs::temp_directory_path() / ("kv_settings_fuzz_" + std::to_string(getpid())))
    {
        AssertEnabled = false;
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    ~CSettingsFuzz()
    {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
    fs::path folder;
};

// Reads every kind of value from the section the input may name.
void ReadValues(CSettingsIniFile& file)
{
    if (file.SelectSection("Fuzz") < 0)
        return;
    std::string text;
    int number = 0;
    double real = 0;
    CTime time;
    CCalDate date;
    RECT rect{};
    LOGFONT font{};
    DEVMODE devMode{};
    GUID guid{};
    std::vector<std::string> list;
    file.ExchangeString("S", text, "");
    file.ExchangeInt("I", number, 0);
    file.ExchangeDouble("D", real, 0);
    file.ExchangeTime("T", time, CTime());
    file.ExchangeDate("C", date, CCalDate());
    file.ExchangeRect("R", rect, RECT{});
    file.ExchangeFont("F", font, LOGFONT{});
    file.ExchangeDevMode("M", devMode, nullptr);
    file.ExchangeGuid("G", guid);
    file.ExchangeStringList("L", list);
    file.ExchangeSplitString("P", text, ',', "");
}

// The file read from one path, written with all its lines to another; answers the bytes written.
std::vector<char> Rewrite(const fs::path& from, const fs::path& to)
{
    CSettingsIniFile read(false, from.c_str());
    ReadValues(read);
    CSettingsIniFile write(true, to.c_str());
    write.KeepLinesOf(read, {});
    fuzz::Check(write.Save());
    return ReadBytes(to);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static CSettingsFuzz process;
    fuzz::Begin(data, size);
    const fs::path input = process.folder / "in.ini", first = process.folder / "first.ini",
                   second = process.folder / "second.ini";
    {
        std::ofstream out(input, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    const std::vector<char> once = Rewrite(input, first);
    fuzz::Check(Rewrite(first, second) == once);
    return 0;
}
