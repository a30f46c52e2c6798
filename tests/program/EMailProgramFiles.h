#pragma once
// E-mails written into and read back from the program tests' data files by the model itself
// (kept apart from X11's macros).

#include <string>

namespace program_test {

enum class EMailKind { Received, ReceivedHtml, Sent, Failed };

// Appends an e-mail with its standard fields and the subject (also its "Message" text) to the
// data file at path; a received one may come unread and with its to-do mark.
bool AppendEMailToFile(const std::string& path, EMailKind kind, const std::string& subject, bool unread);

// The read flag and the "Message" text of the first top-level e-mail whose subject starts with
// the text; false when there is none.
bool ReadEMailState(const std::string& path, const std::string& subjectStart, bool& read, std::string& message);

}  // namespace program_test
