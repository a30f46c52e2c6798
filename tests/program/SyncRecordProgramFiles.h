#pragma once
// The data file of the record-merging window test: a Syncbase holding a grid database, record
// edits made in the saved file, and the grids read back (no X11 here: the model's names would
// clash).

#include <string>
#include <vector>

namespace program_test {

// Appends a Syncbase "Shared" holding a grid database "Db" of one column with the texts, top
// row first (none: an empty Syncbase).
bool AppendSyncbaseWithGrid(const std::string& path, const std::vector<std::string>& texts);
// In the file's Syncbase number base (0 first), the database record whose text is from takes
// the text to, as an edit in the program would; the file is saved.
bool EditRecordInFile(const std::string& path, int base, const std::string& from, const std::string& to);
// The first-column texts of each Syncbase's first database, top row first, joined by ",".
bool ReadSyncbaseGrids(const std::string& path, std::vector<std::string>& grids);

} // namespace program_test
