#pragma once
// A form's field lock as its data file keeps it, read by the model code (kept apart from X11's
// macros).

#include <string>

namespace program_test {

// Whether the first top-level form with the caption has its fields locked against moving and
// deleting; false when the file cannot be read or holds no such form.
bool ReadFormFieldLock(const std::string& path, const std::string& caption, bool& locked);

} // namespace program_test
