#pragma once
// Requests of other programs and of later starts that reach the main window: 0 a mail address,
// 1 a handheld conduit command, 2 a news address, 3 a file to open. They arrive only from the
// same user (the hand-off channel checks its peer); each answers the request's result.

#include <cstdint>
#include <string>

class CElementData;

// What the requests ask of the parts that carry them out; the defaults are the parts not built.
class IExternalRequestHost
{
public:
    virtual ~IExternalRequestHost() = default;
    virtual void BringMainWindowToFront() {}
    virtual bool IsEMailSetUp() { return false; }
    virtual void CreateEMailMessage(const std::string& /*text*/) {}
    // The conduit command's answer (4 while the program is closing).
    virtual int OnConduitCommand(const std::string& /*text*/) { return 0; }
    // By default the news part opens it (AppHost().newsUrls).
    virtual void HandleNewsUrl(const std::string& url);
    // A new item bound to the file, of the kind its file type needs; null when none shows it.
    virtual CElementData* CreateItemForExternalFile(const std::string& /*path*/, int /*fileType*/) { return nullptr; }
};

// The news URL of a request text: behind the first "/" or "-" that "NNTP:" or "NEWS:" (any case)
// follows, up to the next blank; a "/" or "-" followed by anything else skips to the next blank.
// Empty when there is none.
std::string NewsUrlInRequest(const std::string& text);

int HandleExternalRequest(std::uint32_t code, const std::string& text, IExternalRequestHost& host);

// The file type code of a path by its extension: 0 text, 1 dBASE, 2 comma-delimited, 4 data
// file, 5 and 6 older data files, 7 RTF, 8 HTML, 9 JPEG, 10 PNG, 11 tab-delimited, 13 other image,
// 14 Word, 15 Excel; -2 unknown.
int GetFileTypeFromExtension(const std::string& path);
// The path of a file request: the text after "/FILE:" (any case, anywhere) or after a leading
// "FILE:", with its %XX escapes decoded; empty when there is none.
std::string FileRequestPath(const std::string& text);
// The file request: 1 when an item for the file was made, else 0. The path must name a regular
// file that this user may read, of a type an item can show.
int OpenExternalFileRequest(const std::string& text, IExternalRequestHost& host);
