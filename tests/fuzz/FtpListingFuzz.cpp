// Random bytes as a site's listing of a folder, machine (MLSD) or Unix-style (LIST), read into the
// entries the remote file dialog lists, each size shown with its digits grouped.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "datafiles/RemoteSites.h"
#include "datafiles/RemoteTransferSite.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Begin(data, size);
    const std::string text(reinterpret_cast<const char*>(data), size);
    auto check = [](const std::vector<CRemoteEntry>& entries) {
        for (const CRemoteEntry& entry : entries) {
            fuzz::Check(!entry.name.empty() && entry.name != "." && entry.name != "..");
            fuzz::Check(entry.name.find('\n') == std::string::npos);
            const std::string shown = GroupDigits(entry.size);
            fuzz::Check(!shown.empty() && shown.find_first_not_of("-0123456789 ") == std::string::npos);
        }
    };
    check(ReadFolderListing(text));
    const std::vector<CRemoteEntry> unix = ReadUnixListing(text, 1798675200u); // 31 Dec 2026
    check(unix);
    for (const CRemoteEntry& entry : unix) fuzz::Check(entry.size >= 0);
    return 0;
}
