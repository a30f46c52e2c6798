#pragma once
// E-mails written into and read back from the program tests' data files by the model itself
// (kept apart from X11's macros).

#include <string>
#include <vector>

namespace program_test {

enum class EMailKind { Received, ReceivedHtml, Sent, Failed };

// Appends an e-mail with its standard fields and the subject (also its "Message" text) to the
// data file at path; a received one may come unread and with its to-do mark.
bool AppendEMailToFile(const std::string& path, EMailKind kind, const std::string& subject, bool unread);

// The read flag and the "Message" text of the first top-level e-mail whose subject starts with
// the text; false when there is none.
bool ReadEMailState(const std::string& path, const std::string& subjectStart, bool& read, std::string& message);
// Whether the first e-mail whose subject starts so has an HTML "Message"; false when none.
bool ReadEMailHtmlBody(const std::string& path, const std::string& subjectStart, bool& html);

// Appends a File Link item naming the file at linked, captioned caption.
bool AppendFileLinkToFile(const std::string& path, const std::string& caption, const std::string& linked);

// The names of the files attached to the "Message" text of the first top-level e-mail whose
// subject starts with the text, and the number of the e-mail's extra items; false when there is
// none.
bool ReadEMailAttachments(const std::string& path, const std::string& subjectStart, std::vector<std::string>& names,
                          int& extraItems);

// Appends a received e-mail with the subject, its text and charset name as given (bytes of that
// charset), and an Attachment item for each file at the paths.
bool AppendReceivedEMailToFile(const std::string& path, const std::string& subject, const std::string& message,
                               const std::string& charset, const std::vector<std::string>& attachedFiles);

// The charset name, the "Subject" and the "Message" text of the first top-level e-mail; false
// when there is none.
bool ReadFirstEMail(const std::string& path, std::string& charset, std::string& subject, std::string& message);

// Every top-level item captioned caption as "caption[children]" (";" between them), e-mails as
// "@subject" with a "*" when unread or to do; false when there is none.
bool ReadTopicPicture(const std::string& path, const std::string& caption, std::string& picture);

}  // namespace program_test
