#include "foundation/RtfString.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "foundation/AppUtil.h"
#include "foundation/DocumentTextHost.h"
#include "foundation/FoundationHost.h"
#include "foundation/UtilText.h"
#include "platform/Archive.h"

const char kDefaultFontCommand[] = "\x01" "F---:-\x02";
const char* const theWordPunctuation = "`~!#$%^&*()+|\\=-][{}';:\"<>,.?/";

int32_t CommandLength(std::string_view cmd)
{
    if (cmd.size() < 2)
        return -1;
    const int32_t available = static_cast<int32_t>(cmd.size());
    size_t searchFrom;
    switch (cmd[1]) {
    case 'A': return std::min<int32_t>(5, available);
    case 'P': return std::min<int32_t>(4, available);
    case 'F': searchFrom = 7; break;
    case 'C':
    case 'L': searchFrom = 0; break;
    default: return -1;
    }
    if (searchFrom >= cmd.size())
        return available;
    size_t end = cmd.find(kCmdEnd, searchFrom);
    return end == std::string_view::npos ? available : static_cast<int32_t>(end + 1);
}

bool IsWordSeparator(unsigned char ch, const char* set)
{
    if (ch == ' ' || ch == 0xA0 || (ch < 0x80 && std::isspace(ch)))
        return true;
    if (ch == 0)
        return false;
    return std::strchr(set ? set : theWordPunctuation, ch) != nullptr;
}

namespace {

// End of the command starting at pos (the position of its 0x02), npos when it has none.
std::size_t CommandEnd(const std::string& text, std::size_t pos)
{
    if (pos + 1 >= text.size()) return std::string::npos;
    char kind = text[pos + 1];
    if (kind == 'A' || kind == 'P') {
        std::size_t length = kind == 'A' ? 5 : 4;
        if (pos + length <= text.size() && text[pos + length - 1] == kCmdEnd) return pos + length - 1;
    }
    std::size_t from = kind == 'F' ? pos + 7 : pos + 1;
    if (from >= text.size()) from = pos + 1;
    std::size_t end = text.find(kCmdEnd, from);
    if (end == std::string::npos && kind == 'F') end = text.find(kCmdEnd, pos + 1);
    return end;
}


} // namespace

bool StripCommandRuns(std::string& text)
{
    bool removed = false;
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == kCmdStart) {
            std::size_t end = text.find(kCmdEnd, i);
            removed = true;
            if (end == std::string::npos) break;
            i = end;
            continue;
        }
        out += text[i];
    }
    if (!out.empty() && out.back() == kEndMarker) out.pop_back();
    text.swap(out);
    return removed;
}

void TrimTrailingFormatting(std::string& text)
{
    std::size_t end = text.size();
    while (end > 0 && text[end - 1] == kEndMarker) --end;
    while (end > 0) {
        char c = text[end - 1];
        if (c == '\r') {
            --end;
            continue;
        }
        if (c != kCmdEnd) break;
        std::size_t start = text.rfind(kCmdStart, end - 1);
        if (start == std::string::npos) {
            ReportAssertFailure(__FILE__, __LINE__);
            break;
        }
        char kind = start + 1 < text.size() ? text[start + 1] : '\0';
        if (kind == 'A' || kind == 'C' || kind == 'P') break;
        end = start;
    }
    text.resize(end);
}

bool IsFormulaText(const std::string& text)
{
    return !text.empty() && text[0] == '=' && (text.size() == 1 || text[1] != '=');
}

std::string GetFirstFontCommand(const std::string& text, bool onlyAtStart)
{
    for (std::size_t i = text.find(kCmdStart); i != std::string::npos; i = text.find(kCmdStart, i + 1)) {
        if (onlyAtStart && i != 0) break;
        std::size_t end = CommandEnd(text, i);
        if (end == std::string::npos) break;
        if (text[i + 1] == 'F') return text.substr(i, end - i + 1);
        if (onlyAtStart) break;
        i = end;
    }
    return std::string();
}

bool RemoveFontCommands(std::string& text)
{
    bool removed = false;
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == kCmdStart) {
            std::size_t end = CommandEnd(text, i);
            if (end != std::string::npos) {
                if (text[i + 1] == 'F') {
                    removed = true;
                } else {
                    out.append(text, i, end - i + 1);
                }
                i = end;
                continue;
            }
        }
        out += text[i];
    }
    text.swap(out);
    return removed;
}

std::string ReplaceFontCommands(const std::string& text, const std::string& font)
{
    std::string out = text;
    RemoveFontCommands(out);
    if (font.empty()) return out;
    if (font[0] == kCmdStart) return font + out;
    return std::string(1, kCmdStart) + 'F' + font + kCmdEnd + out;
}

std::string& MakePlainText(std::string& text)
{
    const bool endedWithMarker = !text.empty() && text.back() == kEndMarker;
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == 0x01) {
            std::size_t end = text.find(kCmdEnd, i);
            if (end == std::string::npos) break;
            i = end;
            continue;
        }
        out += (c == '\t' || c >= 32) ? static_cast<char>(c) : ' ';
    }
    if (endedWithMarker && !out.empty() && out.back() == ' ') out.pop_back();
    text.swap(out);
    return text;
}

bool StripFormatting(std::string& text)
{
    bool found = false;
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == kEndMarker) continue;
        if (c != kCmdStart) {
            out += c;
            continue;
        }
        found = true;
        std::size_t end = CommandEnd(text, i);
        if (end == std::string::npos) {
            ReportAssertFailure(__FILE__, __LINE__);
            break;
        }
        if (i + 1 < text.size() && text[i + 1] == 'C')
            out += FoundationHost().documentText.Get().CommentDisplayText(text.substr(i, end - i + 1));
        i = end;
    }
    text.swap(out);
    return found;
}

void StripFormattingToLine(std::string& text)
{
    StripFormatting(text);
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 32) c = ' ';
}

void BlankControlCharacters(std::string& text)
{
    for (char& c : text) {
        unsigned char u = static_cast<unsigned char>(c);
        if (u <= 3 || c == kEndMarker) c = ' ';
    }
}

namespace {

// The value is empty when only commands (other than comment commands), end markers and white
// space are in it.
bool IsEmptyMergeValue(const std::string& value)
{
    for (std::size_t i = 0; i < value.size(); ++i) {
        char c = value[i];
        if (c == kCmdStart && i + 1 < value.size() && value[i + 1] != 'C') {
            std::size_t end = CommandEnd(value, i);
            if (end == std::string::npos) return true;
            i = end;
            continue;
        }
        if (c == kEndMarker || IsBlankOrLineBreak(c)) continue;
        return false;
    }
    return true;
}

int VisibleLength(const std::string& value)
{
    int length = 0;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] == kCmdStart) {
            std::size_t end = CommandEnd(value, i);
            if (end == std::string::npos) break;
            i = end;
            continue;
        }
        ++length;
    }
    if (!value.empty() && value.back() == kEndMarker) --length;
    return length;
}

} // namespace

void SubstituteMergeFields(std::string& text, const std::string& key, const std::string& value)
{
    SubstituteMergeFields(text, std::vector<std::pair<std::string, std::string>>{{key, value}});
}

void SubstituteMergeFields(std::string& text, const std::vector<std::pair<std::string, std::string>>& fields)
{
    struct Field {
        const std::string* key;
        bool braceKey;
        bool emptyValue;
        std::string valueText;
        int visible;
    };
    std::vector<Field> keys;
    keys.reserve(fields.size());
    std::size_t grows = 0;
    for (const auto& [key, value] : fields) {
        if (key.empty()) {
            ReportAssertFailure(__FILE__, __LINE__);
            continue;
        }
        Field field{&key, key[0] == '{' && key.size() >= 2 && key.back() != '}', IsEmptyMergeValue(value), value, 0};
        if (!field.valueText.empty() && field.valueText.back() == kEndMarker) field.valueText.pop_back();
        field.visible = field.emptyValue ? 0 : VisibleLength(value);
        grows += field.emptyValue ? 0 : value.size();
        keys.push_back(std::move(field));
    }
    if (keys.empty()) return;
    std::string font = kDefaultFontCommand;
    std::string out;
    out.reserve(text.size() + grows);
    const std::size_t n = text.size();
    std::size_t i = 0;
    // Each position of the pattern is read once: an inserted value is never searched for fields.
    while (i < n) {
        char c = text[i];
        if (c == kCmdStart) {
            std::size_t end = CommandEnd(text, i);
            if (end == std::string::npos) end = n - 1;
            std::string command = text.substr(i, end - i + 1);
            if (i + 1 < n && text[i + 1] == 'F') font = command;
            out += command;
            i = end + 1;
            continue;
        }
        const Field* match = nullptr;
        std::size_t after = 0, blanksEnd = 0;
        bool closed = false;
        for (const Field& field : keys) {
            const std::string& key = *field.key;
            if (i + key.size() > n || !EqualsByUpperChar(std::string_view(text).substr(i, key.size()), key)) continue;
            after = i + key.size();
            // For a brace key: blanks and "}" that close the field.
            blanksEnd = after;
            while (blanksEnd < n && text[blanksEnd] == ' ') ++blanksEnd;
            closed = blanksEnd < n && text[blanksEnd] == '}';
            if (field.braceKey && !closed) continue;     // not this key's field
            match = &field;
            break;
        }
        if (!match) {
            out += c;
            ++i;
            continue;
        }
        const bool braceKey = match->braceKey;
        const int blanks = static_cast<int>(blanksEnd - after);
        const bool ownBraces = !out.empty() && out.back() == '{' &&
                               (!braceKey || blanks == 0) &&
                               ((braceKey ? blanksEnd + 1 : after) < n &&
                                text[braceKey ? blanksEnd + 1 : after] == '}');
        if (!match->emptyValue) {
            if (!out.empty() && out.back() == '{') out.pop_back();
            out += match->valueText;
            if (braceKey && match->visible < blanks) out.append(static_cast<std::size_t>(blanks - match->visible), ' ');
            out += font;
            if (braceKey) {
                i = blanksEnd + 1;
            } else {
                i = after;
            }
            if (i < n && text[i] == '}') ++i;
            continue;
        }
        // Empty value.
        if (ownBraces) {
            std::size_t lineStart = out.find_last_of("\r\n");
            out.erase(lineStart == std::string::npos ? 0 : lineStart);
            std::size_t next = text.find_first_of("\r\n\x17", after);
            i = next == std::string::npos ? n : next;
            continue;
        }
        if (braceKey) {
            out.append(static_cast<std::size_t>(blanks), ' ');
            i = blanksEnd + 1;
        } else {
            i = after;                             // a plain key is dropped
        }
    }
    text.swap(out);
}

bool IsWebAddress(const std::string& text)
{
    static const char* const kWebAddressPrefixes[] = {"http://", "https://", "www.",    "ftp://",    "ftp.",
                                                      "mailto:", "file://",  "nntp://", "news:",     "SMTP:",
                                                      "wais://", "gopher://", "telnet://", "prospero://"};
    bool prefixed = false;
    for (const char* prefix : kWebAddressPrefixes) {
        std::size_t len = std::strlen(prefix);
        if (text.size() >= len && EqualsByUpperChar(std::string_view(text).substr(0, len), std::string_view(prefix, len))) {
            prefixed = true;
            break;
        }
    }
    if (!prefixed) return false;
    std::size_t dot = text.find('.');
    return dot != std::string::npos && text.find('.', dot + 1) != std::string::npos;
}

void ExchangeLongString(CArchive& ar, std::string& text)
{
    if (ar.IsLoading())
        ar.ReadString(text);
    else
        ar.WriteString(text);
}

// ---- list strings ----

namespace {

// Position of the whole entry in the list, npos when absent.
std::size_t FindEntry(const std::string& list, const std::string& entry)
{
    if (entry.empty()) return std::string::npos;
    for (std::size_t at = list.find(entry); at != std::string::npos; at = list.find(entry, at + 1)) {
        bool startOk = at == 0 || list[at - 1] == kCmdStart;
        std::size_t end = at + entry.size();
        bool endOk = end == list.size() || list[end] == kCmdStart;
        if (startOk && endOk) return at;
    }
    return std::string::npos;
}

} // namespace

void AddListEntry(std::string& list, const std::string& entry, int position)
{
    if (entry.empty()) {
        ReportAssertFailure(__FILE__, __LINE__);
        return;
    }
    if (FindEntry(list, entry) != std::string::npos) return;
    if (position == 0) {
        list = list.empty() ? entry : entry + kCmdStart + list;
        return;
    }
    if (position > 0) {
        std::size_t at = 0;
        int entries = 0;
        for (std::size_t i = 0; i < list.size(); ++i)
            if (list[i] == kCmdStart && ++entries == position) {
                at = i;
                break;
            }
        if (entries == position) {
            list.insert(at, std::string(1, kCmdStart) + entry);
            return;
        }
    }
    if (!list.empty()) list += kCmdStart;
    list += entry;
}

void RemoveListEntry(std::string& list, const std::string& entry)
{
    if (entry.empty()) {
        ReportAssertFailure(__FILE__, __LINE__);
        return;
    }
    std::size_t at = FindEntry(list, entry);
    if (at == std::string::npos) return;
    std::size_t end = at + entry.size();
    if (end < list.size())
        list.erase(at, entry.size() + 1);          // with the separator after it
    else if (at > 0)
        list.erase(at - 1);                        // the last entry, with the separator before it
    else
        list.clear();
}

void RenameListEntry(std::string& list, const std::string& oldEntry, const std::string& newEntry)
{
    if (list.empty()) return;
    if (oldEntry.empty() || newEntry.empty()) {
        ReportAssertFailure(__FILE__, __LINE__);
        return;
    }
    std::string framed = kCmdStart + list + kCmdStart;
    // Neighbouring entries share a separator; replace until no whole entry is left.
    const std::string from = kCmdStart + oldEntry + kCmdStart;
    const std::string to = kCmdStart + newEntry + kCmdStart;
    while (framed.find(from) != std::string::npos) {
        if (ReplaceAll(framed, from, to, true) <= 0 || from == to) break;
    }
    list = framed.substr(1, framed.size() - 2);
}

bool HasListEntry(const std::string& list, const std::string& entry)
{
    return FindEntry(list, entry) != std::string::npos;
}

std::string MergeLists(const std::string& list, const std::string& added)
{
    if (list.empty()) return added;
    std::string out = list;
    std::size_t start = 0;
    while (start <= added.size()) {
        std::size_t end = added.find(kCmdStart, start);
        if (end == std::string::npos) end = added.size();
        std::string entry = added.substr(start, end - start);
        if (!entry.empty() && FindEntry(out, entry) == std::string::npos) out += kCmdStart + entry;
        start = end + 1;
    }
    return out;
}
