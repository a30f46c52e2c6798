#include "foundation/UtilText.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <numeric>
#include <vector>

#include "foundation/AppUtil.h"
#include "platform/AsciiText.h"

namespace {

char Upper(char c) { return UpperChar(c); }

} // namespace

bool IsBlankOrLineBreak(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool IsBlankOrNoBreakSpace(char c) { return c == ' ' || c == '\t' || static_cast<unsigned char>(c) == 0xA0; }
bool IsSpaceOrNoBreakSpace(char c) { return c == ' ' || static_cast<unsigned char>(c) == 0xA0; }
bool IsHtmlSpace(char c) { return IsBlankOrLineBreak(c) || c == '\f'; }
bool IsAsciiSpace(char c) { return IsHtmlSpace(c) || c == '\v'; }

bool StartsWithNoCase(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (LowerAscii(text[i]) != LowerAscii(prefix[i]))
            return false;
    return true;
}

bool StartsWithNoCase(std::string_view text, std::size_t at, std::string_view prefix)
{
    return at <= text.size() && StartsWithNoCase(text.substr(at), prefix);
}

char UpperChar(char c)
{
    unsigned char u = static_cast<unsigned char>(c);
    if (u < 0x80) return UpperAscii(c);
    // The small letters of the Western and Cyrillic code pages lie 0x20 above their capitals.
    if (u >= 0xE0 && u != 0xF7 && u != 0xFF) return static_cast<char>(u - 0x20);
    return c;
}

bool EqualsByUpperChar(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && CompareByUpperChar(a, b) == 0;
}

int CompareByUpperChar(std::string_view a, std::string_view b)
{
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        const unsigned char x = static_cast<unsigned char>(UpperChar(a[i]));
        const unsigned char y = static_cast<unsigned char>(UpperChar(b[i]));
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}

void SkipSpaces(const char*& cursor)
{
    while (*cursor && IsBlankOrLineBreak(*cursor)) ++cursor;
}

void SkipToDigit(const char*& cursor)
{
    while (*cursor && !IsAsciiDigit(*cursor)) ++cursor;
}

void SkipToLineEnd(const char*& cursor)
{
    while (*cursor && *cursor != '\n' && *cursor != '\r' && *cursor != '\x17') ++cursor;
}

int FindLineEnd(const std::string& text, int position)
{
    if (position < 0) position = 0;
    for (std::size_t i = static_cast<std::size_t>(position); i < text.size(); ++i)
        if (text[i] == '\r' || text[i] == '\x17') return static_cast<int>(i);
    return static_cast<int>(text.size());
}

void ReadToken(const char*& cursor, char separator, std::string& out)
{
    const char* start = cursor;
    while (*cursor && *cursor != separator) ++cursor;
    out.assign(start, cursor);
}

const char* FindNthChar(char c, const char* text, int n)
{
    if (n <= 0 || !text) return nullptr;
    for (; *text; ++text)
        if (*text == c && --n == 0) return text;
    return text;
}

int FindNthCharIndex(char c, const std::string& text, int n)
{
    if (n <= 0) return -1;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] == c && --n == 0) return static_cast<int>(i);
    return -1;
}

int CountWords(const std::string& text)
{
    int words = 0;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (!IsBlankOrLineBreak(text[i]) && (i + 1 == text.size() || IsBlankOrLineBreak(text[i + 1]))) ++words;
    return words;
}

bool GetNthWord(std::string& out, const std::string& text, int n)
{
    out.clear();
    std::size_t i = 0;
    for (int word = 1; i < text.size(); ++word) {
        while (i < text.size() && IsBlankOrLineBreak(text[i])) ++i;
        std::size_t start = i;
        while (i < text.size() && !IsBlankOrLineBreak(text[i])) ++i;
        if (word == n) {
            out = text.substr(start, i - start);
            break;
        }
    }
    return !out.empty();
}

void FirstLine(const std::string& text, std::string& out)
{
    out = text.substr(0, text.find_first_of("\r\n"));
}

int GetLineAround(const std::string& text, std::string& out, int position, bool fromLineStart)
{
    std::size_t start = std::min(static_cast<std::size_t>(std::max(position, 0)), text.size());
    if (fromLineStart)
        while (start > 0 && text[start - 1] != '\r' && text[start - 1] != '\n') --start;
    std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string::npos) end = text.size();
    out = text.substr(start, end - start) + '\r';
    return static_cast<int>(start);
}

bool IsBlankText(const std::string& text)
{
    return std::all_of(text.begin(), text.end(), IsBlankOrLineBreak);
}

void TrimBlanks(std::string& text)
{
    std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) {
        text.clear();
        return;
    }
    text.erase(text.find_last_not_of(' ') + 1);
    text.erase(0, first);
}

void TrimBlanksAndControls(std::string& text)
{
    auto trimmed = [](char c) { return c == ' ' || static_cast<unsigned char>(c) < 32 || c == 127; };
    std::size_t end = text.size();
    while (end > 0 && trimmed(text[end - 1])) --end;
    std::size_t start = 0;
    while (start < end && trimmed(text[start])) ++start;
    text = text.substr(start, end - start);
}

void CenterTextWithBlanks(std::string& text, int width, int unitsPerChar)
{
    long pad = (static_cast<long>(width) - static_cast<long>(text.size()) * unitsPerChar) / 2;
    if (pad > 0) text.insert(0, static_cast<std::size_t>(pad), ' ');
}

void CollapseLineBreaks(std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '\n') continue;
        if (c == '\r' && !out.empty() && out.back() == '\r') continue;
        out += c;
    }
    text.swap(out);
}

void ToCRLF(std::string& text)
{
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    for (char c : text) {
        if (c == '\r' || c == '\n')
            out += "\r\n";
        else
            out += c;
    }
    text.swap(out);
}

void InsertText(const std::string& insert, std::string& text, int offset)
{
    if (insert.empty()) {
        ReportAssertFailure(__FILE__, __LINE__);
        return;
    }
    text.insert(std::min(static_cast<std::size_t>(std::max(offset, 0)), text.size()), insert);
}

void InsertCharAt(char c, std::string& text, int offset)
{
    text.insert(std::min(static_cast<std::size_t>(std::max(offset, 0)), text.size()), 1, c);
}

void DeleteChars(std::string& text, int offset, int count)
{
    if (count <= 0) {
        ReportAssertFailure(__FILE__, __LINE__);
        return;
    }
    if (offset < 0 || static_cast<std::size_t>(offset) >= text.size()) return;
    text.erase(static_cast<std::size_t>(offset), static_cast<std::size_t>(count));
}

int ReplaceAll(std::string& text, const std::string& find, const std::string& replacement,
               bool caseSensitive)
{
    if (text.empty()) return 0;
    if (find.empty()) return -1;
    auto matchesAt = [&](std::size_t pos) {
        if (pos + find.size() > text.size()) return false;
        for (std::size_t k = 0; k < find.size(); ++k) {
            char a = text[pos + k], b = find[k];
            if (caseSensitive ? a != b : Upper(a) != Upper(b)) return false;
        }
        return true;
    };
    std::string out;
    int count = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        if (matchesAt(pos)) {
            out += replacement;
            pos += find.size();
            ++count;
        } else {
            out += text[pos++];
        }
    }
    if (count) text.swap(out);
    return count;
}

void EscapeTabsAndReturns(std::string& text, bool escape)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (escape) {
            if (c == '\t') out += "\\t";
            else if (c == '\r') out += "\\r";
            else out += c;
        } else if (c == '\\' && i + 1 < text.size() && (Upper(text[i + 1]) == 'T' || Upper(text[i + 1]) == 'R')) {
            out += Upper(text[++i]) == 'T' ? '\t' : '\r';
        } else {
            out += c;
        }
    }
    text.swap(out);
}

const char* FindNoCase(const char* pattern, const char* text)
{
    if (!pattern || !text) return nullptr;
    if (!*pattern) return *text ? text : nullptr;
    for (const char* start = text; *start; ++start) {
        const char* p = pattern;
        const char* t = start;
        while (*p && *t && Upper(*p) == Upper(*t)) ++p, ++t;
        if (!*p) return start;
    }
    return nullptr;
}

int FindMnemonic(const std::string& caption)
{
    for (std::size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] != '&') continue;
        if (i + 1 < caption.size() && caption[i + 1] == '&') {
            ++i;
            continue;
        }
        return static_cast<int>(i + 1);
    }
    return -1;
}

namespace {

// Skips command runs at text; false when a run has no end.
bool SkipCommandRuns(const char*& text)
{
    while (*text == '\x01') {
        const char* end = std::strchr(text, '\x02');
        if (!end) return false;
        text = end + 1;
    }
    return true;
}

} // namespace

const char* FindNoCaseSkipCommands(const char* pattern, const char* noteText)
{
    if (!pattern || !noteText) return nullptr;
    const char* start = noteText;
    for (;;) {
        if (!SkipCommandRuns(start)) {
            ReportAssertFailure(__FILE__, __LINE__);
            return nullptr;
        }
        if (!*start) return nullptr;
        const char* p = pattern;
        const char* t = start;
        bool broken = false;
        while (*p) {
            if (!SkipCommandRuns(t)) {
                broken = true;
                break;
            }
            if (!*t || Upper(*p) != Upper(*t)) break;
            ++p, ++t;
        }
        if (broken) {
            ReportAssertFailure(__FILE__, __LINE__);
            return nullptr;
        }
        if (!*p) return start;
        ++start;
    }
}

bool ExtractAddressBlock(const std::string& text, std::string& out)
{
    const std::size_t n = text.size();
    std::size_t pos = 0;
    auto skipsAsBlank = [](char c) { return static_cast<unsigned char>(c) <= 32 || static_cast<unsigned char>(c) >= 0x80; };
    while (pos < n) {
        while (pos < n && skipsAsBlank(text[pos])) ++pos;
        if (pos >= n) break;
        // Cut the paragraph into lines.
        std::vector<std::string> lines;
        std::size_t p = pos;
        for (;;) {
            std::size_t end = p;
            while (end < n && text[end] != '\r' && text[end] != '\x17') ++end;
            lines.push_back(text.substr(p, end - p));
            if (end >= n || text[end] == '\x17') {
                p = end < n ? end + 1 : n;
                break;
            }
            p = end + 1;                           // past the CR
            if (p < n && text[p] == '\n') ++p;
            if (p >= n || text[p] == '\r' || text[p] == '.') break;
        }
        std::size_t total = 0;
        for (auto& line : lines) total += line.size();
        const std::string& last = lines.back();
        std::size_t count = lines.size();
        std::size_t average = count ? total / count : 0;
        char lastChar = last.empty() ? '\0' : last.back();
        if (count >= 3 && count <= 6 && average >= 7 && average <= 255 && (IsAsciiDigit(lastChar) || lastChar == '\'')) {
            if (lastChar == '\'') {
                std::string& tail = lines.back();
                std::size_t q = tail.rfind('\'');
                tail[q] = ' ';
            }
            out = lines[0] + '\r';
            for (std::size_t i = 1; i < count; ++i) {
                const std::string& line = lines[i];
                std::size_t k = 0;
                while (k < line.size() && !std::isalnum(static_cast<unsigned char>(line[k]))) ++k;
                out += line.substr(k) + '\r';
            }
            return true;
        }
        if (p <= pos) break;
        pos = p;
    }
    return false;
}

bool HasKnownTopLevelDomain(const std::string& host)
{
    static const char* const kDomains[] = {".com", ".net", ".org", ".biz", ".info", ".us",
                                           ".uk",  ".de",  ".eu",  ".ru",  ".ua",   ".jp"};
    for (const char* domain : kDomains) {
        std::size_t len = std::strlen(domain);
        if (host.size() <= len) continue;
        bool same = true;
        for (std::size_t k = 0; k < len && same; ++k)
            same = Upper(host[host.size() - len + k]) == Upper(domain[k]);
        if (same) return true;
    }
    return false;
}

std::string EscapeFormattedText(const std::string& text, int mode, std::size_t maxLength)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() + 8);
    for (char ch : text) {
        unsigned char c = static_cast<unsigned char>(ch);
        char piece[5] = {};
        switch (c) {
        case '\t': std::strcpy(piece, "\\t"); break;
        case '\n': std::strcpy(piece, "\\n"); break;
        case '\r': std::strcpy(piece, "\\r"); break;
        case '\\': std::strcpy(piece, "\\\\"); break;
        case '?': std::strcpy(piece, "\\?"); break;
        case 31: std::strcpy(piece, "?"); break;
        default:
            if (mode == 1 && c == 1) std::strcpy(piece, "\\b");
            else if (mode == 1 && c == 2) std::strcpy(piece, "\\e");
            else if (c < 32) {
                piece[0] = '\\', piece[1] = 'x', piece[2] = kHex[c >> 4], piece[3] = kHex[c & 15];
            } else {
                piece[0] = ch;
            }
        }
        std::size_t len = std::strlen(piece);
        if (maxLength && out.size() + len > maxLength) break;
        out.append(piece, len);
    }
    return out;
}

std::string UnescapeFormattedText(const std::string& text, int mode)
{
    std::string out;
    out.reserve(text.size());
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n; ++i) {
        char c = text[i];
        if (c == '?') {
            out += '\x1f';
            continue;
        }
        if (c != '\\' || i + 1 >= n) {
            out += c;
            continue;
        }
        char next = text[i + 1];
        switch (next) {
        case '?': out += '?'; ++i; continue;
        case '\\': out += '\\'; ++i; continue;
        case 'n': out += '\n'; ++i; continue;
        case 'r': out += '\r'; ++i; continue;
        case 't': out += '\t'; ++i; continue;
        case 'x':
            if (i + 3 < n && HexDigitValue(text[i + 2]) >= 0 && HexDigitValue(text[i + 3]) >= 0) {
                out += static_cast<char>(HexDigitValue(text[i + 2]) * 16 + HexDigitValue(text[i + 3]));
                i += 3;
                continue;
            }
            break;
        case 'b':
        case 'e':
            if (mode == 1) {
                out += next == 'b' ? '\x01' : '\x02';
                ++i;
                continue;
            }
            break;
        default: break;
        }
        // Unknown escape: the backslash and the character stay.
        out += c;
        out += next;
        ++i;
    }
    return out;
}

std::string DecodeEscapedText(const std::string& text, int mode)
{
    return UnescapeFormattedText(text, mode);
}

void UnwrapEscapedValue(std::string& text)
{
    std::string body = !text.empty() && text[0] == '<' ? text.substr(1) : text;
    text = UnescapeFormattedText(body, 1);
    if (!text.empty() && text.back() == '>') text.pop_back();
}

void WrapEscapedValue(std::string& text)
{
    text = '<' + EscapeFormattedText(text, 1, 2 * text.size() + 49) + '>';
}

void MergeSortRecords(void* array, int count, std::size_t recordSize, RecordCompare compare, bool ascending)
{
    if (count < 2 || !array || !compare) return;
    auto* base = static_cast<unsigned char*>(array);
    std::vector<int> order(static_cast<std::size_t>(count));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        int r = compare(base + a * recordSize, base + b * recordSize);
        return ascending ? r < 0 : r > 0;
    });
    std::vector<unsigned char> copy(base, base + count * recordSize);
    for (int i = 0; i < count; ++i)
        std::memcpy(base + i * recordSize, copy.data() + order[i] * recordSize, recordSize);
}

bool IsMultiSelectionCommand(unsigned commandId)
{
    static const unsigned kCommands[] = {104, 105, 126, 168, 698, 699, 701, 702,
                                         737, 1107, 1262, 1526, 1548, 57602, 57634, 57635};
    return std::find(std::begin(kCommands), std::end(kCommands), commandId) != std::end(kCommands);
}
