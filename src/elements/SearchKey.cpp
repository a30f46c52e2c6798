// The search key's scanner over item texts and the case helpers of finding and replacing.
#include "elements/SearchKey.h"

#include <cstring>
#include <cwctype>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#endif
#include <locale.h>
#include <string_view>

#include "elements/ElemData.h"
#include "elements/FindLastWebPage.h"
#include "foundation/AppUtil.h"
#include "foundation/IniFile.h"
#include "foundation/RtfString.h"
#include "platform/Archive.h"
#include "platform/CompactInt.h"
#include "platform/CodePage.h"
#include "platform/AsciiText.h"

CSearchKey g_findKey;

CElementRef& FindLastWebPage()
{
    static CElementRef page;
    return page;
}

namespace {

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
                t.upper[b] = UpperAscii(c);
                t.lower[b] = LowerAscii(c);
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

constexpr char kFieldSeparator = '\x03';

bool IsBoundaryByte(char c)
{
    return c == '\x01' || c == '\x02' || c == '\x03' || c == '\r' || c == '\x17';
}

bool IsWordEdge(char c) { return IsBoundaryByte(c) || IsWordSeparator(static_cast<unsigned char>(c)); }

int32_t CommandLengthIn(const char* cmd, const char* end)
{
    return CommandLength(std::string_view(cmd, static_cast<size_t>(end - cmd)));
}

// Comment-family commands (not numbering) and attachment markers are looked into and end a
// match; every other command is passed over inside one.
bool IsSearchedCommand(const char* cmd, const char* end)
{
    return cmd + 1 < end && (cmd[1] == 'A' || (cmd[1] == 'C' && (cmd + 2 >= end || cmd[2] != 'N')));
}

// The bytes a scan passes over inside a match: whole commands, merged where they touch. The
// window of a match is at most 255 characters, so the last 256 stretches are enough.
class CPassedStretches
{
public:
    void Clear() { m_count = 0; }
    void Add(const char* from, const char* to)
    {
        if (m_count > 0 && Last().second == from) {
            Last().second = to;
            return;
        }
        m_ring[m_count++ % m_ring.size()] = {from, to};
    }
    // The character before q, null when there is none from floor on; index counts down the
    // stretches stepped over.
    const char* StepBack(const char* q, const char* floor, size_t& index) const
    {
        if (index > 0 && index + m_ring.size() > m_count) {
            const auto& s = m_ring[(index - 1) % m_ring.size()];
            if (q == s.second) {
                q = s.first;
                --index;
            }
        }
        return q > floor ? q - 1 : nullptr;
    }
    size_t Count() const { return m_count; }
    const char* LastEnd() const { return m_count ? m_ring[(m_count - 1) % m_ring.size()].second : nullptr; }

private:
    std::pair<const char*, const char*>& Last() { return m_ring[(m_count - 1) % m_ring.size()]; }
    std::array<std::pair<const char*, const char*>, 256> m_ring{};
    size_t m_count = 0;
};

} // namespace

char UpperCodePageChar(char c) { return CaseTables().upper[static_cast<unsigned char>(c)]; }
char LowerCodePageChar(char c) { return CaseTables().lower[static_cast<unsigned char>(c)]; }
bool IsCodePageAlnum(char c) { return CaseTables().alnum[static_cast<unsigned char>(c)]; }

CSearchKey::CSearchKey() { BuildSkipTable(); }

void CSearchKey::SetKey(const std::string& text)
{
    TraceOut("CSearchKey::SetKey enter, KeyLength=%d\n", static_cast<int>(text.size()));
    m_strKey = text.size() > static_cast<size_t>(kMaxKeyLength) ? text.substr(0, kMaxKeyLength) : text;
    m_strKeyAsIs = m_strKey;
    m_strKeyUpper.clear();
    m_idxWildcard = -1;
    for (size_t i = 0; i < m_strKey.size(); ++i) {
        const char c = m_strKey[i];
        m_strKeyUpper += static_cast<unsigned char>(c) == 0xA0 ? ' ' : UpperCodePageChar(c);
        if (c == kWildcard)
            m_idxWildcard = static_cast<int32_t>(i);
    }
    m_lenKey = static_cast<int32_t>(m_strKey.size());
    BuildSkipTable();
    TraceOut("CSearchKey::SetKey exit, m_lenKey=%d, m_idxWildcard=%d\n", m_lenKey, m_idxWildcard);
}

// Entry b: how many characters on the byte b lies from its last place in the key; the key's
// length when it is not in the key. Every byte that compares equal to a key byte enters,
// so the folded forms of both cases and 0xA0 for a blank all do.
void CSearchKey::BuildSkipTable()
{
    const std::string& key = ActiveKey();
    const int32_t length = m_lenKey;
    std::array<int32_t, 256> lastAt;
    lastAt.fill(-1);
    for (int32_t i = 0; i < length; ++i)
        lastAt[static_cast<unsigned char>(key[static_cast<size_t>(i)])] = i;
    for (int b = 0; b < 256; ++b) {
        int32_t last = lastAt[static_cast<unsigned char>(Fold(static_cast<char>(b)))];
        if (b != 0 && m_idxWildcard > last)
            last = m_idxWildcard;
        m_skip[static_cast<size_t>(b)] = static_cast<uint8_t>(last < 0 ? length : length - 1 - last);
    }
    m_placesOf.fill(0);
    for (int32_t k = 0; k < std::min<int32_t>(length, 32); ++k)
        for (int b = 0; b < 256; ++b)
            if (KeyByteMatches(key[static_cast<size_t>(k)], static_cast<char>(b)))
                m_placesOf[static_cast<size_t>(b)] |= 1u << k;
    // The bytes that can stand at a window's first and last place, when each is at most two
    // (a letter in both cases, a blank and 0xA0); else the filter is not used.
    m_edgeBytes = length >= 2;
    for (int edge = 0; edge < 2 && m_edgeBytes; ++edge) {
        const char keyByte = key[static_cast<size_t>(edge == 0 ? 0 : length - 1)];
        char (&bytes)[2] = edge == 0 ? m_edgeFirst : m_edgeLast;
        int count = 0;
        for (int b = 0; b < 256 && m_edgeBytes; ++b) {
            if (!KeyByteMatches(keyByte, static_cast<char>(b)))
                continue;
            if (count == 2 || b == 0x01)
                m_edgeBytes = false;
            else
                bytes[count++] = static_cast<char>(b);
        }
        if (count == 1)
            bytes[1] = bytes[0];
        m_edgeBytes = m_edgeBytes && count > 0;
    }
}

void CSearchKey::SetCaseSensitive(bool on)
{
    m_bCaseSensitive = on;
    SetKey(std::string(m_strKey));
}

void CSearchKey::CopyFrom(const CSearchKey& other) { *this = other; }

char CSearchKey::Fold(char c) const
{
    if (m_bCaseSensitive)
        return c;
    return static_cast<unsigned char>(c) == 0xA0 ? ' ' : UpperCodePageChar(c);
}

// The field separator is never a character of a match, and the wildcard takes no end byte,
// command byte, tab, line end or zero byte.
bool CSearchKey::KeyByteMatches(char keyByte, char textByte) const
{
    if (textByte == kFieldSeparator)
        return false;
    if (keyByte == kWildcard)
        return !(textByte == '\x01' || textByte == '\x02' || textByte == '\t' || textByte == '\r' ||
                 textByte == '\x17' || textByte == '\0');
    return keyByte == Fold(textByte);
}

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
        return item->GetCaptionColorIndex() != kDefaultColor;
    return m_nColor < 0 || item->GetCaptionColorIndex() == m_nColor;
}

int32_t CSearchKey::StyledRun(const char* text, const char* end, CElementData* item, int32_t docBase)
{
    m_nCommandState = -1;
    const char* start = nullptr;
    const char* p = text;
    const char* runEnd = end;
    auto isFont = [&](const char* at) { return at + 1 < end && at[0] == '\x01' && at[1] == 'F'; };
    while (p < end) {
        const char* fonts = p;
        while (p < end && isFont(p)) {
            const int32_t n = CommandLengthIn(p, end);
            if (n <= 0)
                return -1;
            p += n;
        }
        const bool match = p < end && item->MatchStyleAt(m_nStyles, m_strFontName, m_nColor,
                                                         docBase + static_cast<int32_t>(p - text), 0);
        if (!start && match) {
            start = p;
        } else if (start && !match) {
            runEnd = fonts;
            break;
        }
        while (p < end && !isFont(p))
            ++p;
    }
    if (!start)
        return -1;
    m_nMatchLength = static_cast<int32_t>(runEnd - start);
    return static_cast<int32_t>(start - text);
}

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
        const int32_t styledLength = item ? item->GetStyledTextLength() : -1;
        if (styledLength < 0)
            return -1;
        docBase = styledLength - length;
        if (docBase < 0)
            return -1;
        if (m_lenKey == 0)
            return StyledRun(text, end, item, docBase);
    }
    if (m_lenKey == 0)
        return -1;
    if (*text != '\x01')
        m_nCommandState = -1;
    if (m_lenKey >= 2 && m_edgeBytes && m_nCommandState == -1 && !MayMatch(text, end))
        return -1;
    return m_lenKey == 1 ? ScanOneByte(text, end, item, styled, docBase, false)
                         : ScanRange(text, end, item, styled, docBase, false);
}

// The command at p: true when the key matches in it (p stays), else p moves past what the
// scan skips.
bool CSearchKey::MatchAtCommand(const char*& p, const char* text, const char* end, CElementData* item, bool styled,
                                int32_t docBase)
{
    if (FindInCommand(p, end, item)) {
        if (!styled ||
            item->MatchStyleAt(m_nStyles, m_strFontName, m_nColor, docBase + static_cast<int32_t>(p - text), 0))
            return true;
        m_nCommandState = -CommandLengthIn(p, end);
    }
    const int32_t skip = m_nCommandState < -1 ? -m_nCommandState : 1;
    m_nCommandState = -1;
    p += skip;
    return false;
}

int32_t CSearchKey::ScanOneByte(const char* text, const char* end, CElementData* item, bool styled,
                                int32_t docBase, bool inCommand)
{
    const char keyByte = ActiveKey()[0];
    for (const char* p = text; p < end;) {
        if (*p == '\x01' && inCommand) {
            ++p;
            continue;
        }
        if (*p == '\x01') {
            if (MatchAtCommand(p, text, end, item, styled, docBase))
                return static_cast<int32_t>(p - text);
            continue;
        }
        bool ok = KeyByteMatches(keyByte, *p);
        if (ok && m_bWholeWords)
            ok = (p == text || IsWordEdge(p[-1])) && (p + 1 >= end || p[1] == 0 || IsWordEdge(p[1]));
        if (ok && styled)
            ok = item->MatchStyleAt(m_nStyles, m_strFontName, m_nColor, docBase + static_cast<int32_t>(p - text), 1);
        if (ok) {
            m_nMatchLength = 1;
            return static_cast<int32_t>(p - text);
        }
        ++p;
    }
    return -1;
}

namespace {

enum class EStop { Character, Command, End };

// The walk of the window's end in ScanRange: commands other than comment-family ones and
// attachment markers are passed without counting (their stretches kept), the field separator
// (and inside a command any command start) starts the window afresh behind it.
struct CScanWalk
{
    CScanWalk(const char* text, const char* rangeEnd, int32_t length, bool insideCommand)
        : end(rangeEnd), keyLength(length), inCommand(insideCommand), windowFloor(text)
    {
    }

    const char* FindNext(const char* from, char byte) const
    {
        const void* at = std::memchr(from, byte, static_cast<size_t>(end - from));
        return at ? static_cast<const char*>(at) : end;
    }
    const char* NextSpecial(const char* after)
    {
        if (!nextCommand || nextCommand < after) nextCommand = FindNext(after, '\x01');
        if (!nextSeparator || nextSeparator < after) nextSeparator = FindNext(after, kFieldSeparator);
        return std::min(nextCommand, nextSeparator);
    }
    void Restart(const char* p)
    {
        windowFloor = p;
        passed.Clear();
    }
    // From a byte just stepped on: passes commands and separators up to a character.
    EStop Settle(const char*& p, int32_t& toGo)
    {
        while (p < end) {
            if (*p == kFieldSeparator || (*p == '\x01' && inCommand)) {
                ++p;
                Restart(p);
                toGo = keyLength - 1;
                continue;
            }
            if (*p != '\x01')
                return EStop::Character;
            if (IsSearchedCommand(p, end))
                return EStop::Command;
            const int32_t n = CommandLengthIn(p, end);
            const char* after = p + (n > 0 ? n : 1);
            passed.Add(p, after);
            p = after;
        }
        return EStop::End;
    }
    EStop Advance(const char*& p, int32_t toGo)
    {
        while (toGo > 0) {
            const char* special = NextSpecial(p + 1);
            const int32_t plain = static_cast<int32_t>(special - p - 1);
            if (toGo <= plain) {
                p += toGo;
                return EStop::Character;
            }
            toGo -= plain + 1;
            p = special;
            const EStop stop = Settle(p, toGo);
            if (stop != EStop::Character)
                return stop;
        }
        return EStop::Character;
    }

    const char* const end;
    const int32_t keyLength;
    const bool inCommand;
    CPassedStretches passed;
    const char* windowFloor; // no match starts before it
    const char* nextCommand = nullptr;
    const char* nextSeparator = nullptr;
};

} // namespace

// The skip loop over characters (bytes outside commands). The window's end moves on by the
// shift table; commands other than comment-family ones and attachment markers are passed
// without counting, those two and the field separator start the window afresh behind them.
// Plain stretches between commands are crossed in one jump.
int32_t CSearchKey::ScanRange(const char* text, const char* end, CElementData* item, bool styled,
                              int32_t docBase, bool inCommand)
{
    const std::string& key = ActiveKey();
    const int32_t keyLength = m_lenKey;
    const char lastKeyByte = key[static_cast<size_t>(keyLength - 1)];
    CScanWalk walk(text, end, keyLength, inCommand);

    const char* p = text;
    int32_t toGo = keyLength - 1;
    EStop stop = EStop::Command;
    if (*p != '\x01' || inCommand) {
        stop = walk.Settle(p, toGo);
        if (stop == EStop::Character)
            stop = walk.Advance(p, toGo);
    }
    for (;;) {
        if (stop == EStop::End)
            return -1;
        if (stop == EStop::Command) {
            if (MatchAtCommand(p, text, end, item, styled, docBase))
                return static_cast<int32_t>(p - text);
            walk.Restart(p);
            toGo = keyLength - 1;
            stop = walk.Settle(p, toGo);
            if (stop == EStop::Character)
                stop = walk.Advance(p, toGo);
            continue;
        }
        // Inside a plain stretch the window jumps by the table alone; in a long one, once the
        // window lies wholly in it, the first and last bytes of 16 windows at a time are tested.
        const char* special = walk.NextSpecial(p + 1);
        const bool filter = m_edgeBytes && special - p > 32;
        const char* lastPassed = walk.passed.LastEnd();
        const char* plainFrom = std::max(walk.windowFloor, lastPassed ? lastPassed : text) + (keyLength - 1);
        if (filter && p >= plainFrom) {
            p = FirstEdgeMatch(p - (keyLength - 1), special) + (keyLength - 1);
        } else {
            for (uint8_t jump = m_skip[static_cast<unsigned char>(*p)];
                 jump != 0 && jump < special - p && !(filter && p >= plainFrom);
                 jump = m_skip[static_cast<unsigned char>(*p)])
                p += jump;
        }
        const uint8_t shift = m_skip[static_cast<unsigned char>(*p)];
        if (shift != 0) {
            stop = walk.Advance(p, shift);
            continue;
        }
        if (KeyByteMatches(lastKeyByte, *p)) {
            const char* start = p;
            size_t stretch = walk.passed.Count();
            bool ok = true;
            for (int32_t k = keyLength - 2; ok && k >= 0; --k) {
                start = walk.passed.StepBack(start, walk.windowFloor, stretch);
                ok = start && KeyByteMatches(key[static_cast<size_t>(k)], *start);
            }
            const char* after = p + 1;
            if (ok && m_bWholeWords)
                ok = (start == text || IsWordEdge(start[-1])) && (after >= end || *after == 0 || IsWordEdge(*after));
            if (ok && styled)
                ok = item->MatchStyleAt(m_nStyles, m_strFontName, m_nColor,
                                        docBase + static_cast<int32_t>(start - text),
                                        static_cast<int32_t>(after - start));
            if (ok) {
                m_nMatchLength = static_cast<int32_t>(after - start);
                return static_cast<int32_t>(start - text);
            }
        }
        stop = walk.Advance(p, 1);
    }
}

// The first start in [from, stretchEnd - length] of a window whose first and last bytes can
// match the key's, without commands or separators in between; the last start when none.
const char* CSearchKey::FirstEdgeMatch(const char* from, const char* stretchEnd) const
{
    const int32_t last = m_lenKey - 1;
    const char* lastStart = stretchEnd - m_lenKey;
    const char* s = from;
#if defined(__SSE2__)
    const __m128i first0 = _mm_set1_epi8(m_edgeFirst[0]), first1 = _mm_set1_epi8(m_edgeFirst[1]);
    const __m128i last0 = _mm_set1_epi8(m_edgeLast[0]), last1 = _mm_set1_epi8(m_edgeLast[1]);
    for (; s + 15 <= lastStart; s += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + last));
        const __m128i hit = _mm_and_si128(_mm_or_si128(_mm_cmpeq_epi8(a, first0), _mm_cmpeq_epi8(a, first1)),
                                          _mm_or_si128(_mm_cmpeq_epi8(b, last0), _mm_cmpeq_epi8(b, last1)));
        if (const int mask = _mm_movemask_epi8(hit))
            return s + __builtin_ctz(static_cast<unsigned>(mask));
    }
#endif
    for (; s < lastStart; ++s)
        if ((s[0] == m_edgeFirst[0] || s[0] == m_edgeFirst[1]) && (s[last] == m_edgeLast[0] || s[last] == m_edgeLast[1]))
            return s;
    return lastStart;
}

namespace {

// The window starts whose first and last bytes can be a key's (each one of two bytes), and the
// command bytes among them: 32 or 16 starts at a time.
struct CEventFilter
{
    char first0, first1, last0, last1;
    int32_t last; // the key's length less one

    // The first such start or command byte from s on, end when there is none.
    const char* Next(const char* s, const char* end) const
    {
#if defined(__x86_64__)
        static const bool wide = __builtin_cpu_supports("avx2");
        if (wide)
            s = Next32(s, end);
#endif
#if defined(__SSE2__)
        const __m128i f0 = _mm_set1_epi8(first0), f1 = _mm_set1_epi8(first1);
        const __m128i l0 = _mm_set1_epi8(last0), l1 = _mm_set1_epi8(last1), command = _mm_set1_epi8('\x01');
        for (; end - s >= 16 + last; s += 16) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + last));
            const __m128i edges = _mm_and_si128(_mm_or_si128(_mm_cmpeq_epi8(a, f0), _mm_cmpeq_epi8(a, f1)),
                                                _mm_or_si128(_mm_cmpeq_epi8(b, l0), _mm_cmpeq_epi8(b, l1)));
            if (const int mask = _mm_movemask_epi8(_mm_or_si128(edges, _mm_cmpeq_epi8(a, command))))
                return s + __builtin_ctz(static_cast<unsigned>(mask));
        }
#endif
        for (; s < end; ++s)
            if (*s == '\x01' || (end - s > last && (*s == first0 || *s == first1) && (s[last] == last0 || s[last] == last1)))
                return s;
        return end;
    }

#if defined(__x86_64__)
    __attribute__((target("avx2"))) const char* Next32(const char* s, const char* end) const
    {
        const __m256i f0 = _mm256_set1_epi8(first0), f1 = _mm256_set1_epi8(first1);
        const __m256i l0 = _mm256_set1_epi8(last0), l1 = _mm256_set1_epi8(last1), command = _mm256_set1_epi8('\x01');
        for (; end - s >= 32 + last; s += 32) {
            const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s));
            const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + last));
            const __m256i edges =
                _mm256_and_si256(_mm256_or_si256(_mm256_cmpeq_epi8(a, f0), _mm256_cmpeq_epi8(a, f1)),
                                 _mm256_or_si256(_mm256_cmpeq_epi8(b, l0), _mm256_cmpeq_epi8(b, l1)));
            if (const int mask = _mm256_movemask_epi8(_mm256_or_si256(edges, _mm256_cmpeq_epi8(a, command))))
                return s + __builtin_ctz(static_cast<unsigned>(mask));
        }
        return s;
    }
#endif
};

} // namespace

// False only when no match can lie in [text, end): the key stands neither whole between two
// commands nor split across one run of passed commands. Comment-family commands and attachment
// markers, and a split part that reaches a further command, leave it to the scan. One pass over
// the windows' first and last bytes and the command bytes.
bool CSearchKey::MayMatch(const char* text, const char* end) const
{
    const std::string& key = ActiveKey();
    const int32_t length = m_lenKey;
    const int32_t last = length - 1;
    // The key's bytes from place from on, at at: a command byte ends the bytes that can tell.
    enum class EFit { No, Yes, Maybe };
    auto fits = [&](const char* at, int32_t from) {
        for (int32_t k = from; k < length; ++k, ++at) {
            if (at >= end)
                return EFit::No;
            if (*at == '\x01')
                return EFit::Maybe;
            if (!KeyByteMatches(key[static_cast<size_t>(k)], *at))
                return EFit::No;
        }
        return EFit::Yes;
    };
    const char* runStart = text;
    // The run of passed commands at cmd: false when the key may lie over it (or in it).
    auto passRun = [&](const char*& p) {
        const char* cmd = p;
        while (p < end && *p == '\x01') {
            if (IsSearchedCommand(p, end))
                return false;
            const int32_t n = CommandLengthIn(p, end);
            p += n > 0 ? n : 1;
        }
        if (p < end && cmd > runStart) {
            // Bit h: the byte before the run can be the key's byte h - 1 and the one behind it
            // its byte h (every bit when the key is longer than the table).
            uint64_t heads = ~uint64_t(0);
            if (length <= 32)
                heads = (uint64_t(m_placesOf[static_cast<unsigned char>(cmd[-1])]) << 1) &
                        m_placesOf[static_cast<unsigned char>(*p)];
            for (int32_t head = 1; heads && head < length && head <= cmd - runStart; ++head) {
                if (!((heads >> std::min(head, 63)) & 1))
                    continue;
                bool before = true;
                for (int32_t k = 0; before && k < head; ++k)
                    before = KeyByteMatches(key[static_cast<size_t>(k)], cmd[k - head]);
                if (before && fits(p, head) != EFit::No)
                    return false;
            }
        }
        runStart = p;
        return true;
    };
    const CEventFilter filter{m_edgeFirst[0], m_edgeFirst[1], m_edgeLast[0], m_edgeLast[1], last};
    for (const char* s = filter.Next(text, end); s < end; s = filter.Next(s, end)) {
        if (*s == '\x01') {
            if (!passRun(s))
                return true;
        } else if (fits(s, 0) == EFit::Yes) {
            return true;
        } else {
            ++s;
        }
    }
    return false;
}

bool CSearchKey::FindInCommand(const char* cmd, const char* end, CElementData* item)
{
    const int32_t resumeAt = m_nCommandState >= 0 ? m_nCommandState : 0;
    const int32_t length = CommandLengthIn(cmd, end);
    if (cmd + 1 >= end || length <= 0) {
        m_nCommandState = -1;
        return false;
    }
    auto scanInside = [&](const char* from, const char* to) {
        if (from >= to)
            return -1;
        return m_lenKey == 1 ? ScanOneByte(from, to, nullptr, false, 0, true)
                             : ScanRange(from, to, nullptr, false, 0, true);
    };
    if (cmd[1] == 'A') {
        m_nCommandState = -length;
        std::string name;
        const int number = length == 5 && cmd[2] >= '0' && cmd[2] <= '9' && cmd[3] >= '0' && cmd[3] <= '9'
                               ? (cmd[2] - '0') * 10 + (cmd[3] - '0')
                               : 0;
        if (number <= 0 || !item || !item->GetAttachmentFileName(number, name) ||
            resumeAt >= static_cast<int32_t>(name.size()))
            return false;
        const int32_t found = scanInside(name.data() + resumeAt, name.data() + name.size());
        m_nCommandState = found < 0 ? -length : found + resumeAt;
        return found >= 0;
    }
    if (cmd[1] == 'C' && (cmd + 2 >= end || cmd[2] != 'N')) {
        const char* body = cmd + 4 + resumeAt;
        const char* bodyEnd = cmd + length - (cmd[length - 1] == '\x02' ? 1 : 0);
        const int32_t found = body < bodyEnd ? scanInside(body, bodyEnd) : -1;
        m_nCommandState = found < 0 ? -length : found + resumeAt;
        return found >= 0;
    }
    m_nCommandState = -length;
    return false;
}

// ---- stored forms ----------------------------------------------------------------------------

namespace {

enum : uint8_t { kCaseSensitiveBit = 1, kWholeWordsBit = 2, kStylesFollow = 4, kFaceFollows = 8, kColorFollows = 16 };
static_assert(kColorFollows < CSearchOptions::kFirstFreeBit);

} // namespace

void CSearchOptions::StoreOptions(CArchive& ar, uint8_t extraBits) const
{
    uint8_t bits = extraBits;
    if (m_bCaseSensitive) bits |= kCaseSensitiveBit;
    if (m_bWholeWords) bits |= kWholeWordsBit;
    if (m_nStyles != 0) bits |= kStylesFollow;
    if (!m_strFontName.empty()) bits |= kFaceFollows;
    if (m_nColor != -1) bits |= kColorFollows;
    ar << bits;
    if (bits & kStylesFollow) ar << m_nStyles;
    if (bits & kFaceFollows) ar << m_strFontName;
    if (bits & kColorFollows) ar << m_nColor;
}

uint8_t CSearchOptions::LoadOptions(CArchive& ar)
{
    uint8_t bits = 0;
    ar >> bits;
    m_bCaseSensitive = (bits & kCaseSensitiveBit) != 0;
    m_bWholeWords = (bits & kWholeWordsBit) != 0;
    m_nStyles = 0;
    m_strFontName.clear();
    m_nColor = -1;
    if (bits & kStylesFollow) ar >> m_nStyles;
    if (bits & kFaceFollows) ar >> m_strFontName;
    if (bits & kColorFollows) ar >> m_nColor;
    return bits;
}

int64_t CSearchOptions::GetOptionsArchiveSize() const
{
    int64_t size = 1;
    if (m_nStyles != 0) size += 4;
    if (!m_strFontName.empty()) size += int64_t(ArchiveStringSize(m_strFontName));
    if (m_nColor != -1) size += 4;
    return size;
}

void CSearchOptions::ExchangeOptions(CSettingsIniFile& file)
{
    int caseSensitive = m_bCaseSensitive ? 1 : 0;
    int wholeWords = m_bWholeWords ? 1 : 0;
    int color = m_nColor;
    file.ExchangeInt("CaseSensitive", caseSensitive, 0);
    file.ExchangeInt("WholeWords", wholeWords, 0);
    file.ExchangeDWord("Styles", m_nStyles, 0);
    file.ExchangeString("FontName", m_strFontName, "");
    file.ExchangeInt("Color", color, -1);
    m_bCaseSensitive = caseSensitive != 0;
    m_bWholeWords = wholeWords != 0;
    m_nColor = color;
}

void CSearchKey::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        StoreOptions(ar, 0);
        ar << m_strKey;
        return;
    }
    LoadOptions(ar);
    std::string key;
    ar >> key;
    SetKey(key);
}

int32_t CSearchKey::GetArchiveSize() const
{
    return int32_t(GetOptionsArchiveSize() + int64_t(ArchiveStringSize(m_strKey)));
}

void CSearchKey::ExchangeSettings(CSettingsIniFile& file)
{
    std::string key = m_strKey;
    ExchangeOptions(file);
    file.ExchangeString("SearchString", key, "");
    if (!file.IsWriteMode())
        SetKey(key);
}

// ---- replacing ---------------------------------------------------------------------------------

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
