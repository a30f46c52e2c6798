// The search key's scanner over document texts and the case helpers of finding and replacing.
#include "document/DocFindKey.h"

#include <array>
#include <cwctype>
#include <locale.h>
#include <string_view>

#include "document/DocCmd.h"
#include "document/DocData.h"
#include "document/DocEdit.h"
#include "document/DocAttachments.h"
#include "foundation/AppUtil.h"
#include "platform/CodePage.h"

namespace {

// Finds a search key in a stretch of note text and fits a replacement to the letter case of what
// was found. FindInText picks the kind of search and hands over to StyledRun for a style alone or
// to PlainScan for key text. PlainScan tries MatchAt on text bytes and FindInCommand on commands,
// which in turn runs PlainScan over an attachment name or a command's body. The offset is
// returned, while m_nMatchLength and m_nCommandState carry the rest, so a key object serves one
// search at a time.
struct CCaseTables
{
    std::array<char, 256> upper{};
    std::array<char, 256> lower{};
    std::array<bool, 256> alnum{};
};

// Built once from the system code page through its Unicode characters.
const CCaseTables& CaseTables()
{
    static const CCaseTables tables = [] {
        CCaseTables t;
        locale_t unicode = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
        for (int b = 0; b < 256; ++b) {
            const char c = static_cast<char>(b);
            t.upper[b] = t.lower[b] = c;
            if (b < 0x80) {
                if (b >= 'a' && b <= 'z') t.upper[b] = static_cast<char>(b - 'a' + 'A');
                if (b >= 'A' && b <= 'Z') t.lower[b] = static_cast<char>(b - 'A' + 'a');
                t.alnum[b] = (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9');
                continue;
            }
            if (!unicode)
                continue;
            const std::u16string wide = CodePageToUtf16(std::string_view(&c, 1));
            if (wide.size() != 1)
                continue;
            t.alnum[b] = iswalnum_l(wide[0], unicode) != 0;
            for (bool toUpper : {true, false}) {
                const wint_t mapped = toUpper ? towupper_l(wide[0], unicode) : towlower_l(wide[0], unicode);
                if (mapped == static_cast<wint_t>(wide[0]) || mapped > 0xFFFF)
                    continue;
                // The other case is stored only if it returns to the code page as one byte without
                // loss. With Windows-1252, 0xFF (y with diaeresis) gives U+0178, which is byte
                // 0x9F there.
                bool lossy = false;
                const std::string back =
                    Utf16ToCodePage(std::u16string(1, static_cast<char16_t>(mapped)), CP_ACP, &lossy);
                if (!lossy && back.size() == 1)
                    (toUpper ? t.upper : t.lower)[b] = back[0];
            }
        }
        if (unicode)
            freelocale(unicode);
        return t;
    }();
    return tables;
}

bool IsBoundaryByte(char c)
{
    return c == '\x01' || c == '\x02' || c == '\x03' || c == '\r' || c == '\x17';
}

bool IsWordEdge(char c) { return IsBoundaryByte(c) || IsWordSeparator(static_cast<unsigned char>(c)); }

int32_t CommandLengthIn(const char* cmd, const char* end)
{
    return CommandLength(std::string_view(cmd, static_cast<size_t>(end - cmd)));
}

// Link and attachment commands are looked into and stop a match; other commands are passed.
bool IsSearchedCommand(const char* cmd, const char* end)
{
    return cmd + 1 < end && (cmd[1] == 'A' || (cmd[1] == 'C' && cmd + 2 < end && cmd[2] != 'N'));
}

} // namespace

// The cast matters where char is signed: 0xE4 would otherwise be index -28, outside the tables.
char UpperCodePageChar(char c) { return CaseTables().upper[static_cast<unsigned char>(c)]; }
char LowerCodePageChar(char c) { return CaseTables().lower[static_cast<unsigned char>(c)]; }
bool IsCodePageAlnum(char c) { return CaseTables().alnum[static_cast<unsigned char>(c)]; }

// Keeps at most kMaxKeyLength bytes and derives two forms of equal length, one as typed and one in
// capitals with the no-break space 0xA0 as a plain space. m_idxWildcard ends at the last wildcard:
// with wildcards at 1 and 3 it is 3.
void CSearchKey::SetKey(const std::string& text)
{
    TraceOut("CSearchKey::SetKey enter, KeyLength=%d\n", static_cast<int>(text.size()));
    m_strKey = text.size() > static_cast<size_t>(kMaxKeyLength) ? text.substr(0, kMaxKeyLength) : text;
    m_strKeyAsIs.clear();
    m_strKeyUpper.clear();
    m_idxWildcard = -1;
    for (size_t i = 0; i < m_strKey.size(); ++i) {
        const char c = m_strKey[i];
        m_strKeyAsIs += c;
        m_strKeyUpper += static_cast<unsigned char>(c) == 0xA0 ? ' ' : UpperCodePageChar(c);
        if (c == kWildcard)
            m_idxWildcard = static_cast<int32_t>(i);
    }
    m_lenKey = static_cast<int32_t>(m_strKey.size());
    TraceOut("CSearchKey::SetKey exit, m_lenKey=%d, m_idxWildcard=%d\n", m_lenKey, m_idxWildcard);
}

void CSearchKey::SetCaseSensitive(bool on)
{
    m_bCaseSensitive = on;
    SetKey(std::string(m_strKey));
}

// Has to fold as SetKey builds m_strKeyUpper, or equal letters would compare as different. Without
// case sensitivity a space in the key therefore also finds 0xA0.
char CSearchKey::Fold(char c) const
{
    if (m_bCaseSensitive)
        return c;
    return static_cast<unsigned char>(c) == 0xA0 ? ' ' : UpperCodePageChar(c);
}

bool CSearchKey::KeyByteMatches(char keyByte, char textByte) const
{
    if (keyByte == kWildcard)
        return !(textByte == '\x01' || textByte == '\x02' || textByte == '\t' || textByte == '\r' || textByte == '\x17');
    return keyByte == Fold(textByte);
}

// Returns the position behind the match, or null. The distance from p includes formatting passed
// between key characters: key "ab" on a, a 6-byte font command and b gives 8, not 2. Nothing is
// passed before the first character.
const char* CSearchKey::MatchAt(const char* p, const char* end) const
{
    const std::string& key = ActiveKey();
    for (int32_t k = 0; k < m_lenKey; ++k) {
        // Formatting between two characters of the key is passed over.
        while (k > 0 && p < end && *p == '\x01' && !IsSearchedCommand(p, end)) {
            const int32_t n = CommandLengthIn(p, end);
            p += n > 0 ? n : 1;
        }
        if (p >= end || *p == '\x01' || *p == '\x03' || !KeyByteMatches(key[static_cast<size_t>(k)], *p))
            return nullptr;
        ++p;
    }
    return p;
}

// Tests the item as a whole. With no font name, style or colour asked for, the item is not touched
// and may be null. Every requested style must be present; further styles of the item do not
// matter.
bool CSearchKey::PassesItemCriteria(CElementData* item) const
{
    if (!m_strFontName.empty())
        return false;
    if (m_nStyles == 0 && m_nColor < 0)
        return true;
    ASSERT(item);
    if (!item)
        return false;
    if ((m_nStyles & STYLE_BOLD) && !item->IsBold()) return false;
    if ((m_nStyles & STYLE_ITALIC) && !item->IsItalic()) return false;
    if ((m_nStyles & STYLE_STRIKEOUT) && !item->IsStrikeout()) return false;
    if ((m_nStyles & STYLE_UNDERLINE) && !item->IsUnderline()) return false;
    if (m_nColor == kAnyColorButDefault)
        return item->GetCaptionColorIndex() != kDefaultColorIndex;
    return m_nColor < 0 || item->GetCaptionColorIndex() == m_nColor;
}

// Finds the first stretch in the wanted style; item must be a document, as FindInText has checked.
// The style is tested once behind each group of font commands, and the stretch ends before the
// group that changes it. For "xx", a 6-byte font command, "bold" and another font command, the
// result is 8 and m_nMatchLength is 4.
int32_t CSearchKey::StyledRun(const char* text, const char* end, CElementData* item, int32_t docBase)
{
    CDocData* doc = item->AsDocument();
    m_nCommandState = -1;
    const char* start = nullptr;
    const char* p = text;
    const char* runEnd = end;
    while (p < end) {
        const char* fonts = p;
        while (p < end && *p == '\x01' && p + 1 < end && p[1] == 'F') {
            const int32_t n = CommandLengthIn(p, end);
            if (n <= 0)
                return -1;
            p += n;
        }
        const int32_t pos = docBase + static_cast<int32_t>(p - text);
        const bool match = p < end && doc->MatchStyleAt(m_nStyles, m_strFontName, m_nColor, pos, 0);
        if (!start && match) {
            start = p;
        } else if (start && !match) {
            runEnd = fonts;
            break;
        }
        // On to the next font command (or the end).
        while (p < end && !(*p == '\x01' && p + 1 < end && p[1] == 'F'))
            ++p;
    }
    if (!start)
        return -1;
    m_nMatchLength = static_cast<int32_t>(runEnd - start);
    return static_cast<int32_t>(start - text);
}

// Returns the offset of the hit from text, or -1. With itemCriteriaOnly the item has to pass
// first, and the key is then searched without regard to the style of the text.
int32_t CSearchKey::FindInText(const char* text, int32_t length, CElementData* item, bool itemCriteriaOnly,
                               bool styled)
{
    if (!text || length <= 0)
        return -1;
    const char* end = text + length;
    if (itemCriteriaOnly) {
        if (!PassesItemCriteria(item))
            return -1;
        if (m_lenKey == 0 && HasStyleCriteria())
            return 0;
        styled = false;
    }
    int32_t docBase = 0;
    styled = styled && HasStyleCriteria();
    if (styled) {
        CDocData* doc = item ? item->AsDocument() : nullptr;
        if (!doc)
            return -1;
        // Style lookups need document positions, so text must be the tail of the document's text:
        // with 1000 bytes in all and a length of 400, text[0] is position 600.
        docBase = static_cast<int32_t>(doc->GetTextRef().size()) - length;
        if (docBase < 0)
            return -1;
        if (m_lenKey == 0)
            return StyledRun(text, end, item, docBase);
    }
    if (m_lenKey == 0)
        return -1;
    // A state of 0 or more is an offset into the command at text[0], left by an earlier call; it
    // has no meaning if the text starts with anything else.
    if (*text != '\x01')
        m_nCommandState = -1;
    return PlainScan(text, end, item, styled, docBase, true);
}

// The key must not be empty, because its first byte is read straight away. Calls for names and
// command bodies pass allowCommands as false, so that a 0x01 byte in them is stepped over and not
// entered as a command.
int32_t CSearchKey::PlainScan(const char* text, const char* end, CElementData* item, bool styled, int32_t docBase,
                              bool allowCommands)
{
    CDocData* doc = styled ? item->AsDocument() : nullptr;
    const char first = ActiveKey()[0];
    const char* p = text;
    while (p < end) {
        if (*p == '\x01' && !allowCommands) {
            ++p;
            continue;
        }
        if (*p == '\x01') {
            if (FindInCommand(p, end, item)) {
                if (!styled || doc->MatchStyleAt(m_nStyles, m_strFontName, m_nColor,
                                                 docBase + static_cast<int32_t>(p - text), 0))
                    return static_cast<int32_t>(p - text);
                // The key is in the command but the style there is wrong; the negative length
                // replaces the found offset so that the whole command is skipped below.
                m_nCommandState = -CommandLengthIn(p, end);
            }
            // Below -1 the state is minus the command's length, so -12 skips 12 bytes; -1 marks a
            // command without a usable length, passed by one byte. The reset lets the next command
            // be searched from its beginning.
            const int32_t skip = m_nCommandState < -1 ? -m_nCommandState : 1;
            m_nCommandState = -1;
            p += skip;
            continue;
        }
        if (KeyByteMatches(first, *p)) {
            const char* after = MatchAt(p, end);
            bool ok = after != nullptr;
            if (ok && m_bWholeWords)
                ok = (p == text || IsWordEdge(p[-1])) && (after >= end || *after == 0 || IsWordEdge(*after));
            if (ok && styled)
                ok = doc->MatchStyleAt(m_nStyles, m_strFontName, m_nColor, docBase + static_cast<int32_t>(p - text),
                                       static_cast<int32_t>(after - p));
            if (ok) {
                m_nMatchLength = static_cast<int32_t>(after - p);
                return static_cast<int32_t>(p - text);
            }
        }
        ++p;
    }
    return -1;
}

// Looks for the key in the name or body behind a command, from offset r if m_nCommandState holds
// one. On success the state becomes the offset of the hit in that name or body; on failure it is
// minus the command's length, or -1 without a usable length, which tells PlainScan how far to
// skip.
bool CSearchKey::FindInCommand(const char* cmd, const char* end, CElementData* item)
{
    const int32_t r = m_nCommandState >= 0 ? m_nCommandState : 0;
    const int32_t length = CommandLengthIn(cmd, end);
    if (cmd + 1 >= end || length <= 0) {
        m_nCommandState = -1;
        return false;
    }
    if (cmd[1] == 'A') {
        m_nCommandState = -length;
        CDocData* doc = item ? item->AsDocument() : nullptr;
        IDocAttachmentList* list = doc ? doc->GetAttachments() : nullptr;
        std::string name;
        // Bytes 2 and 3 are the digits of the attachment number: '1' and '2' ask for attachment
        // 12. Without a document, a list or a name longer than r there is nothing to search, and
        // the command is skipped.
        if (length != 5 || !list || list->GetCount() == 0 ||
            !list->GetFileName((cmd[2] - '0') * 10 + (cmd[3] - '0'), name) ||
            r >= static_cast<int32_t>(name.size()))
            return false;
        const int32_t saved = m_nCommandState;
        const int32_t found = PlainScan(name.data() + r, name.data() + name.size(), nullptr, false, 0, false);
        if (found < 0) {
            m_nCommandState = saved;
            return false;
        }
        // The scan began at r, so r is added back: r = 4 and a hit 3 bytes on give 7 in the full
        // name.
        m_nCommandState = found + r;
        return true;
    }
    if (cmd[1] == 'C' && length > 5 && cmd[2] != 'N') {
        const char* body = cmd + 4 + r;
        const char* bodyEnd = cmd + length - 1;
        if (body < bodyEnd) {
            const int32_t found = PlainScan(body, bodyEnd, nullptr, false, 0, false);
            if (found >= 0) {
                m_nCommandState = found + r;
                return true;
            }
        }
        m_nCommandState = -length;
        return false;
    }
    m_nCommandState = -length;
    return false;
}

// Gives the replacement the case pattern of the found text, counting only letters that have
// another case. "word" makes it small, "WORD" capital, and "Word" makes the first byte capital and
// the rest small; a mix such as "WoRd" or "wORD" leaves it alone. A lone capital "A" counts as all
// capitals, so "the" becomes "THE".
void AdaptReplacementCase(const std::string& found, std::string& replacement)
{
    bool seenFirst = false;
    bool firstCapital = false;
    bool laterCapital = false;
    bool laterSmall = false;
    for (char c : found) {
        const bool capital = LowerCodePageChar(c) != c;
        const bool small = UpperCodePageChar(c) != c;
        if (!capital && !small)
            continue;
        if (!seenFirst) {
            seenFirst = true;
            firstCapital = capital;
        } else {
            laterCapital = laterCapital || capital;
            laterSmall = laterSmall || small;
        }
    }
    if (!seenFirst)
        return;
    if (!firstCapital && !laterCapital) {
        for (char& c : replacement) c = LowerCodePageChar(c);
    } else if (firstCapital && !laterSmall) {
        for (char& c : replacement) c = UpperCodePageChar(c);
    } else if (firstCapital && !laterCapital) {
        bool first = true;
        for (char& c : replacement) {
            c = first ? UpperCodePageChar(c) : LowerCodePageChar(c);
            first = false;
        }
    }
}
