// Command base, the text routines, print, comment-link and numbering commands.
#include "document/DocCmd.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "foundation/AppUtil.h"
#include "document/DocNumbering.h"
#include "elements/ElemData.h"
#include "platform/AsciiText.h"

namespace {

bool IsKindLetter(char c)
{
    return c == 'A' || c == 'C' || c == 'F' || c == 'L' || c == 'P';
}


// Bytes that never stand inside a command.
bool IsForbiddenInside(char c)
{
    return c == '\0' || c == kCmdStart || c == kCmdEnd || c == kEndMarker;
}

// Decimal value of a field, at most nine digits so that it cannot overflow.
uint32_t ParseDecimal(const std::string& text)
{
    uint32_t value = 0;
    for (size_t i = 0; i < text.size() && i < 10 && IsAsciiDigit(text[i]); ++i)
        value = value * 10 + static_cast<uint32_t>(text[i] - '0');
    return value;
}

std::string CleanFieldValue(const std::string& value)
{
    std::string clean;
    clean.reserve(value.size());
    for (char c : value)
        if (!IsForbiddenInside(c) && c != kFieldSeparator)
            clean += c;
    return clean;
}

} // namespace

// ---- CDocCmd ----------------------------------------------------------------------------

CDocCmd::CDocCmd(const std::string& text) { StoreText(text); }

bool CDocCmd::IsValid() const
{
    if (m_text.size() < 2 || m_text.front() != kCmdStart || m_text.back() != kCmdEnd)
        return false;
    for (size_t i = 1; i + 1 < m_text.size(); ++i)
        if (IsForbiddenInside(m_text[i]))
            return false;
    return true;
}

void CDocCmd::SetText(const std::string& text) { StoreText(text); }

void CDocCmd::StoreText(const std::string& text)
{
    m_text = text;
    const bool valid = IsValid();
    m_state = valid ? 1 : 0;
    m_kind = (valid && m_text.size() > 1 && IsKindLetter(m_text[1])) ? m_text[1] : 0;
}

void CDocCmd::SetState(int32_t n)
{
    if (n == 0 || n == 1 || n == 2)
        m_state = n;
}

// ---- text routines ----------------------------------------------------------------------

bool IsCommandAt(std::string_view text, int32_t pos, char kind)
{
    if (pos < 0 || static_cast<size_t>(pos) + 1 >= text.size())
        return false;
    return text[pos] == kCmdStart && text[pos + 1] == kind;
}

int32_t FindCommand(const std::string& text, char kind)
{
    return FindCommandInRange(text, 0, kind, -1);
}

int32_t FindCommandInRange(const std::string& text, int32_t from, char kind, int32_t to)
{
    const int32_t last = static_cast<int32_t>(text.size()) - 1;
    if (to < 0 || to > last)
        to = last;
    if (from < 0 || to < from)
        return -1;
    for (int32_t p = from; p <= to; ++p) {
        size_t found = text.find(kCmdStart, p);
        if (found == std::string::npos || static_cast<int32_t>(found) > to)
            return -1;
        p = static_cast<int32_t>(found);
        if (IsCommandAt(text, p, kind))
            return p;
    }
    return -1;
}

bool RemoveCommandAt(std::string& text, int32_t pos)
{
    if (text.empty() || pos < 0 || static_cast<size_t>(pos) >= text.size() ||
        text[pos] != kCmdStart)
        return false;
    size_t end = text.find(kCmdEnd, pos + 1);
    if (end == std::string::npos)
        return false;
    text.erase(pos, end - pos + 1);
    return true;
}

bool RemoveAllCommands(std::string& text)
{
    size_t start = text.find(kCmdStart);
    if (start == std::string::npos)
        return false;
    std::string out(text, 0, start);
    size_t p = start;
    while (p < text.size()) {
        if (text[p] != kCmdStart) {
            out += text[p++];
            continue;
        }
        size_t end = text.find(kCmdEnd, p + 1);
        if (end == std::string::npos)
            break; // an unclosed command cuts the rest
        p = end + 1;
    }
    text.swap(out);
    return true;
}

// ---- CPrintCmd --------------------------------------------------------------------------

CPrintCmd::CPrintCmd() { StoreText(kDefaultPrintCommand); }

CPrintCmd::CPrintCmd(const std::string& text) { StoreText(text); }

bool IsValidPrintCommand(std::string_view text)
{
    return text.size() == 4 && text[0] == kCmdStart && text[1] == 'P' &&
           (text[2] == '0' || text[2] == '1' || text[2] == 'E') && text[3] == kCmdEnd;
}

bool CPrintCmd::IsValid() const { return IsValidPrintCommand(m_text); }

void CPrintCmd::SetText(const std::string& text) { StoreText(text); }

// ---- CCommentCmd ------------------------------------------------------------------------

CCommentCmd::CCommentCmd(std::string_view text, int32_t length)
{
    size_t count = 0;
    if (length < 0) {
        size_t end = text.find(kCmdEnd);
        count = end == std::string_view::npos ? text.size() : end + 1;
    } else {
        count = std::min<size_t>(static_cast<size_t>(length), text.size());
    }
    StoreText(std::string(text.substr(0, count)));
    ASSERT(IsValid());
}

CCommentCmd::CCommentCmd(const std::string& text)
{
    StoreText(text);
    ASSERT(IsValid());
}

CCommentCmd::CCommentCmd(char subKind)
{
    std::string text = "\x01" "C?:\x02";
    text[2] = subKind;
    StoreText(text);
    ASSERT(IsValid());
}

bool IsValidCommentCommand(std::string_view text)
{
    if (text.size() < 5 || text[0] != kCmdStart || text.back() != kCmdEnd || text[1] != 'C')
        return false;
    const char sub = text[2];
    if (!(sub == 'H' || sub == 'N' || sub == 'R' || sub == 'T') || text[3] != ':')
        return false;
    for (size_t i = 4; i + 1 < text.size(); ++i)
        if (IsForbiddenInside(text[i]))
            return false;
    return true;
}

bool CCommentCmd::IsValid() const { return IsValidCommentCommand(m_text); }

char CCommentCmd::GetKind() const { return m_text.size() > 2 ? m_text[2] : 0; }

void CCommentCmd::SetKind(char subKind)
{
    ASSERT(m_text.size() > 2);
    if (m_text.size() > 2)
        m_text[2] = subKind;
    StoreText(m_text);
}

int CCommentCmd::FieldCount() const
{
    if (!IsValid())
        return 0;
    int count = 1;
    for (size_t i = 4; i + 1 < m_text.size(); ++i)
        if (m_text[i] == kFieldSeparator)
            ++count;
    return count;
}

std::string CCommentCmd::GetField(int n) const
{
    ASSERT(n >= 0);
    if (n < 0 || !IsValid())
        return {};
    const size_t last = m_text.size() - 1; // the closing 0x02
    size_t p = 4;
    for (int k = 0; k < n; ++k) {
        size_t sep = m_text.find(kFieldSeparator, p);
        if (sep == std::string::npos || sep >= last)
            return {};
        p = sep + 1;
    }
    size_t end = p;
    while (end < last && m_text[end] != kFieldSeparator)
        ++end;
    return m_text.substr(p, end - p);
}

void CCommentCmd::SetField(const std::string& value, int n)
{
    ASSERT(n >= 0 && IsValid());
    if (n < 0 || !IsValid())
        return;
    const std::string clean = CleanFieldValue(value);
    const int count = FieldCount();
    const size_t last = m_text.size() - 1;
    if (n >= count) {
        m_text.insert(last, std::string(n - count + 1, kFieldSeparator) + clean);
    } else {
        size_t p = 4;
        for (int k = 0; k < n; ++k)
            p = m_text.find(kFieldSeparator, p) + 1;
        size_t end = p;
        while (end < last && m_text[end] != kFieldSeparator)
            ++end;
        m_text.replace(p, end - p, clean);
    }
    StoreText(m_text);
    ASSERT(IsValid());
}

std::string StripScheme(const std::string& text)
{
    size_t p = text.find("://");
    return p == std::string::npos ? text : text.substr(p + 3);
}

std::string CCommentCmd::GetDisplayText(bool withTargets) const
{
    std::string shown = GetField(0);
    if (!withTargets)
        return shown;
    const char sub = GetKind();
    if (sub == CK_HYPERLINK) {
        std::string target = GetField(1);
        if (StripScheme(shown) != StripScheme(target))
            return shown + " (" + target + ")";
    } else if (sub == CK_RECIPIENT) {
        std::string address = GetField(1);
        if (address.empty())
            return shown;
        size_t colon = address.find(':');
        std::string afterType = colon == std::string::npos ? address : address.substr(colon + 1);
        if (address != shown && afterType != shown)
            return shown + " [" + address + "]";
    }
    return shown;
}

// ---- CNumberCmd -------------------------------------------------------------------------

namespace {

constexpr int kStyleFieldN = 2;
constexpr int kIndentField = 3;
constexpr int kBulletFontField = 4;
constexpr int kLevelField = 7;
constexpr int kFirstCounterField = 8; // counter of level 1

constexpr int kDefaultStyles[3][9] = {
    {3, 4, 1, 5, 8, 6, 9, 6, 9},
    {1, 1, 1, 1, 1, 1, 1, 1, 1},
    {17, 18, 19, 20, 21, 22, 23, 17, 18},
};

constexpr BulletGlyph kBullets[] = {
    {"Symbol", 0xB7},    {"WingDings", 0x57}, {"WingDings", 0x9F}, {"WingDings", 0x71},
    {"WingDings", 0x76}, {"WingDings", 0xD8}, {"WingDings", 0xFC},
};

constexpr size_t kMaxLabelLength = 511;

} // namespace

BulletGlyph BulletOfStyle(int style)
{
    if (style < 17 || style > 23)
        return kBullets[0];
    return kBullets[style - 17];
}

int CNumberCmd::DefaultStyle(int kind, int level)
{
    if (kind < 1 || kind > 3)
        return 0;
    level = std::clamp(level, 1, 9);
    return kDefaultStyles[kind - 1][level - 1];
}

CNumberCmd::CNumberCmd()
{
    StoreText("\x01" "CN:\x02");
    SetIndent(0.25);
}

CNumberCmd::CNumberCmd(const std::string& text) : CCommentCmd()
{
    StoreText(text);
    ASSERT(IsValid() && GetKind() == CK_NUMBERING);
}

int CNumberCmd::GetStyle() const
{
    ASSERT(IsValid());
    std::string field = GetField(kStyleFieldN);
    if (field.empty())
        return 0;
    const char c = field[0];
    if (c >= 'A' && c <= 'Z')
        return c - 64;
    if (c >= 'a' && c <= 'z')
        return c - 80;
    return 0;
}

void CNumberCmd::SetStyle(int style)
{
    ASSERT(IsValid() && style >= 0 && style <= 24);
    style = std::clamp(style, 0, 24);
    std::string field;
    if (style >= 1 && style <= 15)
        field = std::string(1, static_cast<char>(64 + style));
    else if (style >= 16)
        field = std::string(1, static_cast<char>(80 + style));
    SetField(field, kStyleFieldN);
    SetField(style <= 15 ? std::string() : std::string(BulletOfStyle(style).font),
             kBulletFontField);
}

uint32_t CNumberCmd::GetListId() const
{
    ASSERT(IsValid());
    return ParseDecimal(GetField(1));
}

void CNumberCmd::SetListId(uint32_t value)
{
    ASSERT(IsValid());
    if (value == 0)
        value = IssueElementStamp(); // new list identifiers are fresh stamps
    SetField(std::to_string(value), 1);
}

double CNumberCmd::GetIndent() const
{
    ASSERT(IsValid());
    std::string field = GetField(kIndentField);
    if (field.empty())
        return 0.25;
    return ParseDecimal(field) / 100.0;
}

void CNumberCmd::SetIndent(double inches)
{
    ASSERT(IsValid());
    if (!(inches > 0 && inches < 10))
        inches = 0.25;
    if (inches == 0.25) {
        SetField("", kIndentField);
        return;
    }
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%01.2f", inches);
    std::string digits;
    for (const char* p = buffer; *p; ++p)
        if (*p != '.')
            digits += *p;
    SetField(digits, kIndentField);
}

int CNumberCmd::GetLevel() const
{
    ASSERT(IsValid());
    std::string field = GetField(kLevelField);
    if (field.empty())
        return 0;
    const char c = field[0];
    if (c > '9')
        return 9;
    return IsAsciiDigit(c) ? c - '0' : 0;
}

int CNumberCmd::GetListKind() const
{
    ASSERT(IsValid());
    std::string field = GetField(kLevelField);
    if (field.size() < 2 || field[1] < 'A' || field[1] > 'C')
        return 0;
    return field[1] - 'A' + 1;
}

int CNumberCmd::GetCounter(int level) const
{
    ASSERT(IsValid() && level >= 0 && level <= 9);
    level = std::clamp(level, 0, 9);
    if (level == 0)
        level = GetLevel();
    if (level == 0)
        level = 1;
    return static_cast<int>(ParseDecimal(GetField(level + 7)));
}

void CNumberCmd::SetCounter(int value, int level)
{
    ASSERT(IsValid() && level >= 0 && level <= 9);
    level = std::clamp(level, 0, 9);
    if (level == 0)
        level = GetLevel();
    if (level == 0)
        level = 1;
    const int style = GetStyle();
    int field = level + 7;
    if (style >= 17 && level > 1)
        field = kFirstCounterField;
    SetField(style < 16 && value > 0 ? std::to_string(value) : std::string(), field);
    UpdateLabel();
}

void CNumberCmd::UpdateLabel()
{
    ASSERT(IsValid());
    const int style = GetStyle();
    std::string label;
    if (GetListKind() == 2) {
        const int own = std::max(1, GetLevel());
        for (int level = 1; level <= own; ++level)
            FormatNumberLabel(label, GetCounter(level), style);
    } else {
        FormatNumberLabel(label, GetCounter(0), style);
    }
    if (label.size() > kMaxLabelLength)
        label.resize(kMaxLabelLength);
    SetField(label, 0);
}

void CNumberCmd::SetListKind(int kind)
{
    ASSERT(IsValid() && kind >= 0 && kind <= 3);
    if (kind < 0 || kind > 3)
        kind = 0;
    if (kind == 0) {
        SetField("", kLevelField);
        TruncateFields(9);
        return;
    }
    std::string field = GetField(kLevelField);
    const char digit = field.empty() ? '1' : field[0];
    SetField(std::string{digit, static_cast<char>('A' + kind - 1)}, kLevelField);
    SetStyle(DefaultStyle(kind, GetLevel()));
}

void CNumberCmd::SetLevel(int level)
{
    ASSERT(IsValid() && level >= 0);
    if (level > 9)
        level = 9;
    if (level < 1) {
        TruncateFields(9);
        return;
    }
    const int old = GetLevel();
    if (level == old)
        return;
    std::string field = GetField(kLevelField);
    std::string newField(1, static_cast<char>('0' + level));
    if (field.size() > 1)
        newField += field[1];
    SetField(newField, kLevelField);
    const int kind = GetListKind();
    if (kind != 0)
        SetStyle(DefaultStyle(kind, level));
    if (level > old) {
        for (int deeper = std::max(old, 1) + 1; deeper <= level; ++deeper)
            SetCounter(1, deeper);
    } else {
        TruncateFields(level + 8);
        SetCounter(GetCounter(level) + 1, level);
    }
    UpdateLabel();
}

void CNumberCmd::TruncateFields(int n)
{
    ASSERT(IsValid());
    if (!IsValid())
        return;
    if (n < 0) {
        size_t end = m_text.size() - 1;
        size_t start = end;
        while (start > 4 && m_text[start - 1] == kFieldSeparator)
            --start;
        m_text.erase(start, end - start);
        StoreText(m_text);
        return;
    }
    const size_t last = m_text.size() - 1;
    size_t cut = 4;
    if (n > 0) {
        size_t p = 4;
        int separators = 0;
        for (; p < last; ++p)
            if (m_text[p] == kFieldSeparator && ++separators == n)
                break;
        if (p >= last)
            return; // fewer fields than n
        cut = p;
    }
    m_text.erase(cut, last - cut);
    StoreText(m_text);
}
