#pragma once
// Where the e-mails of a program test's data file were filed, read by the model itself (kept
// apart from X11's macros).

#include <string>
#include <vector>

namespace program_test {

struct CFiledEMail {
    std::string place;    // the caption of the nearest enclosing Delivery, else of the top-level topic
    std::string subject;
    bool unread = false;  // not read yet
};

// Every e-mail of the data file at path with its place; false when the file cannot be read.
bool ReadFiledEMails(const std::string& path, std::vector<CFiledEMail>& mails);

// A new data file at path holding one received e-mail from Anne for each subject, as another
// user's program leaves a local mail file.
bool WriteLocalMailFile(const std::string& path, const std::vector<std::string>& subjects);

}  // namespace program_test
