#pragma once
// The data and desktop files of the handheld Address Book and Datebook window test (no X11
// here: the model's names would clash).

#include <string>
#include <vector>

namespace program_test {

struct CHandheldCandidates {
    bool bookSynchronised = false;
    bool calendarSynchronised = false;
    std::vector<std::string> rows;  // "last name|first phone"
    std::vector<std::string> tasks; // the texts of the tasks in list order
};
// Reads "Palm Address Book" and "Palm Datebook" back, and whether the file marks them as the
// handheld's.
bool ReadHandheldCandidates(const std::string& path, CHandheldCandidates& candidates);

// The records of the desktop files: "last name:status" and "description:status".
bool ReadAddressDesktopFile(const std::string& path, std::vector<std::string>& records);
bool ReadDatebookDesktopFile(const std::string& path, std::vector<std::string>& records);

} // namespace program_test
