/*
 * Helpers for formatted text and for the history lists of search boxes. Formatted text is escaped
 * for display and unescaped again, and travels over the clipboard both in its own format and as
 * plain text without its command runs. A history is a list with the newest entry first, stored as
 * one string. The byte \x01 serves both: it opens a command run in formatted text and separates
 * entries in a joined history.
 */
#include "search/FormatterCoding.h"

#include <cctype>
#include <memory>

#include "foundation/ClipFormats.h"
#include "foundation/UtilText.h"
#include "platform/DataSource.h"
#include "platform/PlatformHost.h"
#include "platform/AsciiText.h"

// Escapes one character at a time, so a limit never cuts an escape sequence in two. A limit of 0
// means none.
std::string EncodeFormatted(const std::string& raw, bool codeCommands, std::size_t limit)
{
    std::string out;
    const int mode = codeCommands ? 1 : 0;
    for (char c : raw) {
        // With limit 5, one-character pieces stop at length 4, but a two-character piece added at
        // length 3 may still fill all 5.
        if (limit && out.size() + 1 >= limit) break;
        std::string piece = EscapeFormattedText(std::string(1, c), mode);
        if (limit && out.size() + piece.size() > limit) break;
        out += piece;
    }
    return out;
}

std::string DecodeFormatted(const std::string& display, bool codeCommands)
{
    return UnescapeFormattedText(display, codeCommands ? 1 : 0);
}

// Drops everything from \x01 through the next \x02, both included, and one \x17 at the very end. A
// run that is never closed swallows the rest of the text.
std::string RemoveCommandRuns(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    bool inCommand = false;
    for (char c : text) {
        if (inCommand) {
            if (c == '\x02') inCommand = false;
            continue;
        }
        if (c == '\x01') {
            inCommand = true;
            continue;
        }
        out += c;
    }
    if (!out.empty() && out.back() == '\x17') out.pop_back();
    return out;
}

bool FormatterCopyToClipboard(const std::string& raw)
{
    auto source = std::make_unique<COleDataSource>();
    std::vector<BYTE> bytes(raw.begin(), raw.end());
    // The reader takes the bytes up to the first zero, so one is added.
    bytes.push_back(0);
    source->CacheGlobalData(ClipFormats().formattedText, std::move(bytes));
    if (!PutTextOnDataSource(*source, RemoveCommandRuns(raw))) return false;
    return COleDataSource::SetClipboard(std::move(source));
}

// The own format is preferred, since only there are command runs looked for; plain text is taken
// unchanged. If neither can be read, raw keeps its value.
bool FormatterPasteFromClipboard(bool codeCommands, std::string& raw)
{
    IClipboardHost& clipboard = PlatformHost().clipboard.Get();
    std::vector<BYTE> bytes;
    if (clipboard.IsClipboardFormatAvailable(ClipFormats().formattedText) &&
        clipboard.GetClipboardData(ClipFormats().formattedText, bytes)) {
        std::string text = TextUpToZero(bytes);
        raw = codeCommands ? text : RemoveCommandRuns(text);
        return true;
    }
    if (clipboard.IsClipboardFormatAvailable(CF_TEXT) && clipboard.GetClipboardData(CF_TEXT, bytes)) {
        raw = TextUpToZero(bytes);
        return true;
    }
    return false;
}

// Room is made before the insertion: with a maximum of 3, adding d to a, b, c gives d, a, b.
void AddToHistoryList(std::vector<std::string>& items, const std::string& text, bool caseSensitive, int maxCount)
{
    while (!items.empty() && static_cast<int>(items.size()) >= maxCount) items.pop_back();
    for (std::size_t i = 0; i < items.size(); ++i) {
        const bool equal = caseSensitive ? items[i] == text : EqualsNoCaseAscii(items[i], text);
        if (!equal) continue;
        // Already the newest: the entry stays, in its old spelling if only the case differs.
        if (i == 0) return;
        items.erase(items.begin() + static_cast<std::ptrdiff_t>(i));
        break;
    }
    items.insert(items.begin(), text);
}

// Entries must not contain \x01 themselves, as SplitHistory would take it for a separator.
std::string JoinHistory(const std::vector<std::string>& items)
{
    std::string joined;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i) joined += '\x01';
        joined += items[i];
    }
    return joined;
}

std::vector<std::string> SplitHistory(const std::string& joined)
{
    std::vector<std::string> items;
    // Without this, an empty string would give one empty entry instead of an empty list.
    if (joined.empty()) return items;
    std::size_t start = 0;
    for (;;) {
        std::size_t end = joined.find('\x01', start);
        items.push_back(joined.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return items;
}
