#pragma once
// The data files of the Syncbase window test (no X11 here: the model's names would clash).

#include <string>
#include <utility>
#include <vector>

namespace program_test {

// The top-level Syncbases of the file: caption, then their notes as "caption=text;" each.
bool ReadSyncbases(const std::string& path, std::vector<std::pair<std::string, std::string>>& bases);
// Appends a Syncbase "Shared" with the notes (caption, text) to the file.
bool AppendSyncbase(const std::string& path, const std::vector<std::pair<std::string, std::string>>& notes);
// The "caption=text;" parts in sorted order.
std::string SortedNotes(std::string notes);

} // namespace program_test
