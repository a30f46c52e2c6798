#pragma once
// Data files made and read for the program tests by the model code itself (kept apart from
// X11's macros).

#include <string>

namespace program_test {

// Appends a note with caption and text to the data file at path, as another program would.
bool AppendNoteToFile(const std::string& path, const std::string& caption, const std::string& text);

// The text of the first top-level note with the caption in the data file at path; empty when
// the file cannot be read or holds no such note.
std::string ReadNoteText(const std::string& path, const std::string& caption);

}  // namespace program_test
