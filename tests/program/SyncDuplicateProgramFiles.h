#pragma once
// The data file of the duplicate-check window test (no X11 here: the model's names would clash).
#include <cstdint>
#include <string>
#include <vector>

namespace program_test {

struct CSyncChild {
    std::string caption;
    uint32_t id = 0;      // the sync record's identity, 0 without one
    bool filtered = false; // the filter shows it
};

// Appends a Syncbase "Shared" with notes "a" and "b" and a copy of "b" that kept its identity.
bool AppendSyncbaseWithDuplicate(const std::string& path);
// The children of the file's first Syncbase, and whether the filter shows the base itself.
bool ReadSyncChildren(const std::string& path, std::vector<CSyncChild>& children, bool& baseFiltered);

} // namespace program_test
