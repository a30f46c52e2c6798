#pragma once
// The received e-mails of a program test's data file, read by the model itself (kept apart from
// X11's macros).

#include <string>
#include <vector>

namespace program_test {

// The subjects of the e-mails inside the top-level topic "InBox" (its subtopics and deliveries
// included) of the data file at path; false when the file cannot be read or has no InBox.
bool ReadInBoxSubjects(const std::string& path, std::vector<std::string>& subjects);

// Appends the topic "InBox", marked as the InBox, to the data file at path.
bool AppendInBoxToFile(const std::string& path);

}  // namespace program_test
