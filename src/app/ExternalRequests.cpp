/*
 * Dispatches a request by its code to a mail, conduit, news or file handler, which picks the
 * needed part out of the request text and calls the host to act on it. The file request is the
 * strictest: insertion target, file type, readability and the user's consent are checked in that
 * order before the host makes an item.
 */
#include "app/ExternalRequests.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <map>

#include "app/AppHost.h"
#include "elements/ElemData.h"
#include "foundation/AppUtil.h"
#include "foundation/FoundationHost.h"
#include "foundation/Messages.h"
#include "topics/CollData.h"
#include "platform/AsciiText.h"

namespace {

// Types 4 to 6, 14 and 15 have extensions in the table below but are refused here, as is the
// unknown type -2.
bool IsShownType(int type) { return (type >= 0 && type <= 2) || (type >= 7 && type <= 13); }

// A regular file (not a folder, device or socket) that this user may read.
bool IsReadableFile(const std::string& path)
{
    // stat follows symbolic links, so a link counts as the file it points to.
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), R_OK) == 0;
}

int HandleMailTo(const std::string& text, IExternalRequestHost& host)
{
    TraceOut("OnUCEFOA");
    if (text.find("/mailto:") != std::string::npos) {
        if (!host.IsEMailSetUp()) {
            TraceOut("\nMAIL UNAVAILABLE");
            // The message is seen over the program that the user's click called up.
            host.BringMainWindowToFront();
            FoundationHost().messages.Get().ShowMessage("E-mail is not available.\nPlease, setup e-mail first by choosing E-mail | Setup.",
                                         Msg::Ok | Msg::IconInformation);
            return 0;
        }
        TraceOut("\nnew mail ...");
        host.CreateEMailMessage(text);
    } else {
        TraceOut("\nNO MAILTO");
    }
    host.BringMainWindowToFront();
    return 1;
}

int HandleNews(const std::string& text, IExternalRequestHost& host)
{
    // A text without a news URL is ignored, yet still answered with 1.
    if (const std::string url = NewsUrlInRequest(text); !url.empty())
        host.HandleNewsUrl(url);
    return 1;
}

} // namespace

void IExternalRequestHost::HandleNewsUrl(const std::string& url) { AppHost().newsUrls.Get().OpenNewsUrl(url); }

std::string NewsUrlInRequest(const std::string& text)
{
    std::size_t i = text.find_first_not_of(' ');
    while (i != std::string::npos && i < text.size()) {
        if (text[i] != '/' && text[i] != '-') {
            ++i;
            continue;
        }
        // i is inside the text, so substr(i + 1) can't throw even for a "/" at the very end. Only
        // the comparison is in upper case; the URL keeps its own case.
        const std::string head = UpperAscii(text.substr(i + 1, 5));
        if (head == "NNTP:" || head == "NEWS:") {
            const std::size_t end = text.find(' ', i + 1);
            return text.substr(i + 1, end == std::string::npos ? std::string::npos : end - i - 1);
        }
        // The rest of the word is given up: in "-x/news:a" the "-" doesn't match, and the later
        // "/" isn't looked at.
        i = text.find(' ', i + 1);
    }
    return std::string();
}

int GetFileTypeFromExtension(const std::string& path)
{
    static const std::map<std::string, int> types = {
        {"TXT", 0}, {"ASC", 0}, {"DBF", 1}, {"CSV", 2}, {"KVB", 4}, {"RTF", 7}, {"HTM", 8}, {"HTML", 8},
        {"JPG", 9}, {"JPEG", 9}, {"JPE", 9}, {"PNG", 10}, {"TAB", 11}, {"BMP", 13}, {"GIF", 13}, {"TIF", 13},
        {"TIFF", 13},
        {"ZQ", 5}, {"PLM", 6}, {"WMF", 13}, {"DOC", 14}, {"XLS", 15},
    };
    const size_t slash = path.find_last_of('/');
    // Only a dot behind the last slash starts an extension: "a.b/c" has none, and "x.tar.csv"
    // counts as CSV.
    const size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return -2;
    auto found = types.find(UpperAscii(path.substr(dot + 1)));
    return found == types.end() ? -2 : found->second;
}

std::string FileRequestPath(const std::string& text)
{
    // The position found in the upper-cased copy is used on the original, so both must have the
    // same length. "/file:/tmp/a%20b.txt" gives "/tmp/a b.txt"; the path runs to the end of the
    // text, blanks included.
    const std::string upper = UpperAscii(text);
    size_t start = std::string::npos;
    if (const size_t found = upper.find("/FILE:"); found != std::string::npos)
        start = found + 6;
    else if (upper.rfind("FILE:", 0) == 0)
        start = 5;
    return start == std::string::npos ? std::string() : PercentDecoded(text.substr(start));
}

int OpenExternalFileRequest(const std::string& text, IExternalRequestHost& host)
{
    CCollectionData* target = GetInsertionTarget();
    if (!target || !target->CanDo(21))
        return 0;
    const std::string path = FileRequestPath(text);
    const int type = GetFileTypeFromExtension(path);
    // Tested before the question, so the user is asked only about a file that could be shown.
    if (path.empty() || !IsShownType(type) || !IsReadableFile(path))
        return 0;
    // Another program names the file, and the item's edits would be written to it: asked first.
    if (SafeMessageBox("Another program asks to show the file\n" + path +
                           "\nas an item. Changes made to the item are written to the file.\nShow it?",
                       Msg::YesNo | Msg::IconQuestion) != Msg::IdYes)
        return 0;
    CElementData* item = host.CreateItemForExternalFile(path, type);
    if (!item)
        return 0;
    // After 0 or -1 the item stays in use and becomes current; after any other result it is still
    // owned here and deleted. The answer is 1 either way, because the item was made.
    const int result = InsertChecked(target, item, true, false, false, false);
    if (result == 0 || result == -1)
        item->MakeCurrent(false, false, 0);
    else
        delete item;
    return 1;
}

int HandleExternalRequest(std::uint32_t code, const std::string& text, IExternalRequestHost& host)
{
    TraceOut("OnCD: %ld", static_cast<long>(code));
    // An unknown code does nothing and is answered with 1.
    switch (code) {
    case 0: return HandleMailTo(text, host);
    case 1: return host.OnConduitCommand(text);
    case 2: return HandleNews(text, host);
    case 3: return OpenExternalFileRequest(text, host);
    default: return 1;
    }
}
