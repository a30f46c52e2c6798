#pragma once
// The data files of the workgroup window test (no X11 here: the model's names would clash).

#include <string>

namespace program_test {

// Appends a note (caption, text) to the first top-level Syncbase of the caption in the file.
bool AddNoteToSyncbase(const std::string& path, const std::string& syncbase, const std::string& caption,
                       const std::string& text);

} // namespace program_test
