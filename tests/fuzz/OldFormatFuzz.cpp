// Random bytes as a file of the previous format (".zq") or of the older product (".plm"), picked
// by the first byte, opened the way the program opens one: translated into a new data file in the
// data folder. A refused file leaves the folder as it was and the item empty; a translated one
// loads again from its new file to the same tree.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "app/AppHosts.h"
#include "program/ProgramHosts.h"
#include "datafiles/DataFilesHost.h"

namespace {

struct COldFormatFuzz : fuzz::CFuzzProcess
{
    COldFormatFuzz() : fuzz::CFuzzProcess("kv_oldformat_fuzz") { DataFilesHost().application.Install(&cards); }
    CAppDataFileHost cards;
};

COldFormatFuzz& Process()
{
    static COldFormatFuzz process;
    return process;
}

std::vector<char> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// The first byte picks the kind: even for ".zq", odd for ".plm".
std::vector<std::pair<std::string, std::vector<char>>> MakeSeeds()
{
    std::string zq(1, '\0');
    zq += std::string("Z\0", 2) + std::string(31, 'h');
    zq += std::string("\x01\x02\x03", 3) + "first card\nline" + std::string(1, '\0');
    zq += std::string("\x00\x00\x00", 3) + "second" + std::string(1, '\0');
    const std::string plm = "\x01" "any header\x1d\r\n10,20,30;\nfirst\ntext\x1d\r\n1 2 3 \nsecond\x1d\r\n";
    return {{"seed-zq", Bytes(zq)}, {"seed-plm", Bytes(plm)}};
}

std::vector<std::string> OutlineOf(CFileData& file)
{
    std::vector<std::string> lines;
    for (int i = 0; i < file.GetChildCount(); ++i)
        fuzz::Outline(file.GetChildAt(i), 1, lines);
    return lines;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    Process();
    fuzz::PlantSeeds(*argc, *argv, MakeSeeds());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    COldFormatFuzz& process = Process();
    fuzz::Begin(data, size);
    if (size < 1)
        return 0;
    for (const auto& entry : fuzz::fs::directory_iterator(process.folder))
        fuzz::fs::remove_all(entry.path());
    const fuzz::fs::path old = process.folder / "old";
    fuzz::fs::create_directories(old);
    const fuzz::fs::path path = old / (data[0] & 1 ? "Cards.plm" : "Notes.zq");
    fuzz::WriteBytes(path, data + 1, size - 1);
    const auto before = fuzz::FolderImage(process.folder);

    fuzz::ResetReadGlobals();
    CFileData file;
    file.SetPath(path.string());
    if (file.Load(false) < 0) {
        fuzz::Check(file.GetChildCount() == 0 && !file.IsLoaded());
        fuzz::Check(file.GetFullPath() == path.string());
        fuzz::Check(fuzz::FolderImage(process.folder) == before);
        file.Close(false);
        return 0;
    }
    const std::vector<std::string> translated = OutlineOf(file);
    const std::string saved = file.GetFullPath();
    fuzz::Check(saved != path.string());
    file.Close(false);

    fuzz::ResetReadGlobals();
    CFileData again;
    again.SetPath(saved);
    fuzz::Check(again.LoadWithProgress(OF_NO_CREATE) >= 0);
    fuzz::Check(OutlineOf(again) == translated);
    again.Close(false);
    fuzz::ResetReadGlobals();
    return 0;
}
