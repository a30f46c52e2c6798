#pragma once
// The stored size of a note's picture, read by the model code (kept apart from X11's macros).

#include <string>

namespace program_test {

// The size the first top-level note with the caption keeps for its attachment number; false
// when the file cannot be read or the note has no such attachment.
bool ReadNoteAttachmentSize(const std::string& path, const std::string& caption, int number, int& width,
                            int& height);

} // namespace program_test
