#pragma once
// The received e-mails of a program test's data file, read by the model itself (kept apart from
// X11's macros).

#include <string>
#include <vector>

namespace program_test {

// The subjects of the e-mails inside the top-level topic "InBox" (its subtopics and deliveries
// included) of the data file at path; false when the file cannot be read or has no InBox.
bool ReadInBoxSubjects(const std::string& path, std::vector<std::string>& subjects);

// The subjects of the e-mails inside each top-level topic of the InBox captioned caption, one
// list a topic; false when the file cannot be read or has no InBox.
bool ReadInBoxTopics(const std::string& path, const std::string& caption,
                     std::vector<std::vector<std::string>>& topics);

// The items directly inside the root of the data file at path, each as its type name, ":", its
// caption and, for a topic, the subjects of the e-mails inside it in brackets ("EMail
// Filter:Bills[Invoice 7]"); false when the file cannot be read.
bool ReadTopLevelMailItems(const std::string& path, std::vector<std::string>& items);

// Appends the topic "InBox", marked as the InBox, to the data file at path.
bool AppendInBoxToFile(const std::string& path);

}  // namespace program_test
