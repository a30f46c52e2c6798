// Random bytes as a mounts table, a path to select in the folder tree and a mask with a file
// name: the mount points are absolute and listed once, a selected path's parts are non-empty and
// without "/" below the top, and matching ends.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "import_export/ImportFilesSearch.h"

namespace {

std::vector<char> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

std::vector<std::pair<std::string, std::vector<char>>> MakeSeeds()
{
    return {{"seed-mounts", Bytes("/dev/sdb1 /media/a\\040b vfat rw 0 0\nsrv:/x /mnt/s nfs4 rw 0 0\n"
                                  "\x01/home/ann/Documents/\x01*.TXT\x01" "A.txt")},
            {"seed-broken", Bytes("/dev/x /m\\9 a\n\\\x01//\x01[a-\x01")}};
}

// The parts of the input between bytes 0x01.
std::vector<std::string> Fields(const std::string& text)
{
    std::vector<std::string> fields;
    for (size_t start = 0;;) {
        const size_t end = text.find('\x01', start);
        fields.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    fields.resize(std::max<size_t>(fields.size(), 4));
    return fields;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static fuzz::CFuzzProcess process("kv_folder_paths_fuzz");
    fuzz::PlantSeeds(*argc, *argv, MakeSeeds());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Begin(data, size);
    const std::vector<std::string> fields = Fields(std::string(reinterpret_cast<const char*>(data), size));
    const std::vector<std::string> mounts = MountedFolders(fields[0]);
    for (size_t i = 0; i < mounts.size(); ++i) {
        fuzz::Check(!mounts[i].empty() && mounts[i] != "/");
        fuzz::Check(std::count(mounts.begin(), mounts.end(), mounts[i]) == 1);
    }
    std::vector<std::string> tops{"/"};
    for (const std::string& mount : mounts)
        if (!mount.empty() && mount[0] == '/')
            tops.push_back(mount);
    for (const std::string& root : {std::string(), std::string("/data")}) {
        std::vector<std::string> parts;
        std::string trace;
        if (SelectPathParts(root, tops, fields[1], parts, trace)) {
            fuzz::Check(!parts.empty());
            for (size_t i = root.empty() ? 1 : 0; i < parts.size(); ++i)
                fuzz::Check(!parts[i].empty() && parts[i].find('/') == std::string::npos);
        } else {
            fuzz::Check(!trace.empty());
        }
    }
    (void)MaskMatches(fields[2], fields[3]);
    fuzz::Check(CompactPath(fields[1], 65).size() <= std::max<size_t>(fields[1].size(), 64));
    return 0;
}
