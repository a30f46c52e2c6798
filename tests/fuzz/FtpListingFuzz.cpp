// Random bytes as a site's machine listing of a folder (MLSD), read into the entries the remote
// file dialog lists, each size shown with its digits grouped.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzCheck.h"
#include "datafiles/RemoteSites.h"
#include "datafiles/RemoteTransferSite.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Begin(data, size);
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (const CRemoteEntry& entry : ReadFolderListing(text)) {
        fuzz::Check(!entry.name.empty() && entry.name != "." && entry.name != "..");
        fuzz::Check(entry.name.find('\n') == std::string::npos);
        const std::string shown = GroupDigits(entry.size);
        fuzz::Check(!shown.empty() && shown.find_first_not_of("-0123456789 ") == std::string::npos);
    }
    return 0;
}
