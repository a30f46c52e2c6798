#pragma once
// The sync state of a data file's Syncbases, read back for the sync-icon window test (no X11
// here: the model's names would clash).

#include <cstdint>
#include <string>
#include <vector>

namespace program_test {

struct CSyncbaseState {
    std::string caption;
    uint32_t syncBaseId = 0;
    size_t historyEntries = 0;
    // "caption!marks;" for each child, in child order (marks the four state bits).
    std::string items;
};

// The top-level Syncbases of the file; false when it could not be read.
bool ReadSyncbaseStates(const std::string& path, std::vector<CSyncbaseState>& bases);

} // namespace program_test
