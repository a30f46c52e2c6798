#pragma once
// The e-mails a program test wrote, read back by the model itself (kept apart from X11's macros).

#include <map>
#include <string>
#include <vector>

namespace program_test {

// Appends a received e-mail with an HTML "Message" to the data file at path.
bool AppendHtmlEMailToFile(const std::string& path, const std::string& from, const std::string& subject,
                           const std::string& html);

// Appends a received e-mail whose text "Message" is body followed by an attached received e-mail
// (captioned with its subject).
bool AppendEMailWithAttachedEMailToFile(const std::string& path, const std::string& from, const std::string& subject,
                                        const std::string& body, const std::string& innerFrom,
                                        const std::string& innerSubject, const std::string& innerBody);

// One top-level e-mail of a data file: its fields' texts with their commands by caption (an HTML
// field gives its HTML).
struct CEMailTexts {
    std::map<std::string, std::string> fields;
};
// The top-level e-mails of the data file at path, in tree order; false when it cannot be read.
bool ReadTopEMails(const std::string& path, std::vector<CEMailTexts>& mails);

} // namespace program_test
