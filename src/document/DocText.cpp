// Scanning, repair, font at a position and tidying of whole document texts.
#include "document/DocText.h"

#if defined(__x86_64__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <algorithm>
#include <vector>

#include "document/DocAttachments.h"
#include "document/DocCmd.h"
#include "foundation/AppUtil.h"
#include "platform/AsciiText.h"

namespace {

// Positions are signed 32-bit numbers, so that -1 can mean none and lengths compare with them
// without a mix of signs.
int32_t Length(std::string_view text) { return static_cast<int32_t>(text.size()); }

bool Inside(std::string_view text, int32_t pos) { return pos >= 0 && pos < Length(text); }

std::string_view From(std::string_view text, size_t pos) { return text.substr(pos); }


// Repair windows: how far the end of an invalid command is looked for.
size_t RepairWindow(char kind)
{
    // The limits count from the command's 0x01: for 'F' the 0x02 is looked for up to offset 99.
    switch (kind) {
    case 'F': return 100;
    case 'L': return 300;
    default: return 500;
    }
}

// The end of a command that starts at r, when its 0x02 comes before any other 0x01; npos
// otherwise (such a command cannot be valid). A font command's 0x02 must come from its eighth
// byte on.
size_t ClosedCommandEnd(const std::string& text, size_t r, char kind)
{
    // Starts behind the command's own 0x01, which would otherwise end the search at once.
    for (size_t q = r + 1; q < text.size(); ++q) {
        if (text[q] == kCmdStart)
            return std::string::npos;
        if (text[q] == kCmdEnd)
            return (kind == 'F' && q < r + 7) ? std::string::npos : q;
    }
    return std::string::npos;
}

// The test for one byte; RepairLooks and RepairLooksAvx2 make the same test on whole pieces, so a
// change here must be made there too.
bool NeedsRepairLook(char c) { return c == '\0' || c == kEndMarker || c == kCmdStart || c == kCmdEnd; }

#if defined(__SSE2__)
// The bytes of a piece that the repair must look at: 0x00 to 0x02 (by one unsigned minimum) and
// the end marker.
static_assert(kCmdStart == '\x01' && kCmdEnd == '\x02');
inline __m128i RepairLooks(__m128i v, __m128i upToTwo, __m128i marker)
{
    // The minimum of a byte and 2 equals the byte just for 0, 1 and 2: 0x41 gives 2 and fails. The
    // comparison is unsigned, so bytes from 0x80 up do not count as small.
    return _mm_or_si128(_mm_cmpeq_epi8(_mm_min_epu8(v, upToTwo), v), _mm_cmpeq_epi8(v, marker));
}
#endif

#if defined(__x86_64__)
// Passes over plain text in pieces of 32 bytes on processors with AVX2: answers the first byte to
// look at in such a piece, or where fewer than 32 bytes are left.
__attribute__((target("avx2"))) inline __m256i RepairLooksAvx2(const char* at)
{
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
    return _mm256_or_si256(_mm256_cmpeq_epi8(_mm256_min_epu8(v, _mm256_set1_epi8(kCmdEnd)), v),
                           _mm256_cmpeq_epi8(v, _mm256_set1_epi8(kEndMarker)));
}

// Must run only where the processor has AVX2; NextRepairLook asks before calling. Steps of 128
// bytes pass over plain text, and steps of 32 then find the exact byte.
__attribute__((target("avx2"))) size_t SkipPlainRunAvx2(const char* text, size_t from, size_t n)
{
    for (; from + 128 <= n; from += 128) {
        const char* p = text + from;
        const __m256i any = _mm256_or_si256(_mm256_or_si256(RepairLooksAvx2(p), RepairLooksAvx2(p + 32)),
                                            _mm256_or_si256(RepairLooksAvx2(p + 64), RepairLooksAvx2(p + 96)));
        // The byte is somewhere in these 128, so from stays put and the loop below locates it.
        if (_mm256_movemask_epi8(any) != 0)
            break;
    }
    // Bit k of the mask stands for byte k of the piece, so the lowest set bit is the first hit. A
    // mask of zero does not enter the return, as __builtin_ctz needs a set bit.
    for (; from + 32 <= n; from += 32)
        if (const unsigned mask = unsigned(_mm256_movemask_epi8(RepairLooksAvx2(text + from))))
            return from + size_t(__builtin_ctz(mask));
    return from;
}
#endif

// The position of the next byte from `from` on that the repair must look at, or n.
size_t NextRepairLook(const char* text, size_t from, size_t n)
{
#if defined(__x86_64__)
    // The check is made at run time, so the program also runs without AVX2. If the call stops on a
    // byte to look at, the code below finds that byte again at the same place and no flag is
    // needed.
    if (__builtin_cpu_supports("avx2"))
        from = SkipPlainRunAvx2(text, from, n);
#endif
#if defined(__SSE2__)
    const __m128i upToTwo = _mm_set1_epi8(kCmdEnd), marker = _mm_set1_epi8(kEndMarker);
    // A sound text has none: four pieces are asked at once, the one with a byte then alone.
    for (; from + 64 <= n; from += 64) {
        const auto* p = reinterpret_cast<const __m128i*>(text + from);
        const __m128i a = RepairLooks(_mm_loadu_si128(p), upToTwo, marker);
        const __m128i b = RepairLooks(_mm_loadu_si128(p + 1), upToTwo, marker);
        const __m128i c = RepairLooks(_mm_loadu_si128(p + 2), upToTwo, marker);
        const __m128i d = RepairLooks(_mm_loadu_si128(p + 3), upToTwo, marker);
        if (_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(a, b), _mm_or_si128(c, d))) != 0)
            break;
    }
    // Reached with a hit in the next 64 bytes or with fewer than 64 left; the lowest mask bit
    // gives the position.
    for (; from + 16 <= n; from += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + from));
        if (const int mask = _mm_movemask_epi8(RepairLooks(v, upToTwo, marker)))
            return from + size_t(__builtin_ctz(unsigned(mask)));
    }
#endif
    // Takes the remaining bytes, fewer than 16 after the pieces above, or the whole text where
    // neither instruction set is compiled in.
    while (from < n && !NeedsRepairLook(text[from]))
        ++from;
    return from;
}

// Repairs a text in one pass. Output is only made at the first byte that needs a change: until
// then the output is the input's prefix, so a sound text is checked without a copy.
class Repairer
{
public:
    // Text, caret and anchor are held by reference. The text is not written to here, while caret
    // and anchor are corrected in place during Run.
    Repairer(std::string& text, IDocAttachmentList* attachments, int32_t& caret, int32_t& anchor)
        : m_in(text), m_attachments(attachments), m_caret(caret), m_anchor(anchor)
    {
    }

    // True when the text needed a change; the repaired text is then in Result().
    bool Run()
    {
        const size_t n = m_in.size();
        while (m_r < n) {
            // Plain text goes over as a whole run up to the next byte that needs a look.
            const size_t run = NextRepairLook(m_in.data(), m_r, n);
            // Before the first change the run is just passed, because the output is still the
            // input's prefix; afterwards it has to be copied.
            if (run != m_r) {
                if (m_changed)
                    m_out.append(m_in, m_r, run - m_r);
                m_r = run;
                continue;
            }
            const char c = m_in[m_r];
            // A blank takes the byte's place one for one, so caret and anchor need no correction.
            if (c == '\0' || c == kEndMarker) {
                Change();
                m_out += ' ';
                ++m_r;
            } else if (c == kCmdEnd) {
                Drop(1); // outside any command
            } else {
                Command();
            }
        }
        return m_changed;
    }

    // Empty until the first change, so it may be taken over just when Run answered true.
    std::string& Result() { return m_out; }

private:
    // The output so far: the input's prefix until the first change.
    std::string_view Out() const { return m_changed ? std::string_view(m_out) : std::string_view(m_in).substr(0, m_r); }

    // Must be called before m_r moves past the byte in question: it copies the first m_r bytes as
    // the output so far. Later calls do nothing.
    void Change()
    {
        if (m_changed)
            return;
        m_out.reserve(m_in.size() + 1);
        m_out.assign(m_in, 0, m_r);
        m_changed = true;
    }

    // Drops count input bytes at the write position; positions behind them move back.
    void Drop(size_t count)
    {
        Change();
        const int32_t w = Length(m_out);
        // Caret and anchor already count in output positions, as earlier drops have moved them.
        // With w at 10 and 5 bytes dropped, a caret at 20 goes to 15 and one at 12, inside the
        // dropped part, to 10.
        for (int32_t* p : {&m_caret, &m_anchor})
            if (*p > w)
                *p = std::max<int32_t>(w, *p - static_cast<int32_t>(count));
        m_r += count;
    }

    void Keep(size_t count)
    {
        // Copies the bytes unless they need no change and nothing changed before; then moving on
        // is enough.
        if (!m_changed && std::none_of(m_in.begin() + m_r, m_in.begin() + m_r + count,
                                       [](char c) { return c == '\0' || c == kEndMarker; })) {
            m_r += count;
            return;
        }
        Change();
        for (size_t i = 0; i < count; ++i) {
            const char c = m_in[m_r + i];
            m_out += (c == '\0' || c == kEndMarker) ? ' ' : c;
        }
        m_r += count;
    }

    bool AtLineStart() const
    {
        // Looks at the output and not at the input, so a dropped command in between does not hide
        // the line start.
        const std::string_view out = Out();
        return out.empty() || out.back() == '\r';
    }

    bool AfterPrintCommand() const
    {
        const std::string_view out = Out();
        const size_t w = out.size();
        // A print command is four bytes long with its kind at the second, so it is recognised from
        // its end backwards.
        return w >= 4 && out[w - 4] == kCmdStart && out[w - 3] == 'P' && out[w - 1] == kCmdEnd;
    }

    void Command()
    {
        const size_t n = m_in.size();
        // A 0x01 as the last byte has no kind; the zero then leads to Invalid.
        const char kind = m_r + 1 < n ? m_in[m_r + 1] : '\0';
        switch (kind) {
        case 'A': Attachment(); return;
        case 'P': Print(); return;
        case 'C':
        case 'F':
        case 'L': Closed(kind); return;
        default: Invalid(kind); return;
        }
    }

    void Attachment()
    {
        const size_t r = m_r;
        // An attachment command is 0x01, 'A', two digits and 0x02. Without the 0x02 in fifth place
        // just the 0x01 goes, and what follows is looked at again as text.
        if (r + 4 >= m_in.size() || m_in[r + 4] != kCmdEnd) {
            Drop(1);
            return;
        }
        if (IsAsciiDigit(m_in[r + 2]) && IsAsciiDigit(m_in[r + 3]) && m_attachments) {
            const int number = (m_in[r + 2] - '0') * 10 + (m_in[r + 3] - '0');
            // The command stays when the list has the number with data. An entry without data is
            // deleted along with its command, so text and list keep agreeing.
            if (m_attachments->Contains(number)) {
                if (m_attachments->HasData(number)) {
                    Keep(5);
                    return;
                }
                m_attachments->Delete(number);
            }
        }
        // Reached with bad digits, an unknown number, an entry without data, or no list at all.
        Drop(5);
    }

    void Print()
    {
        const std::string_view cmd = From(m_in, m_r).substr(0, 4);
        // A print command has to open a paragraph. Elsewhere it goes whole if it is closed by its
        // 0x02; otherwise the 0x01 goes alone, so that no text is lost with it.
        if (IsValidPrintCommand(cmd) && AtLineStart())
            Keep(4);
        else if (cmd.size() == 4 && cmd[3] == kCmdEnd)
            Drop(4);
        else
            Drop(1);
    }

    void Closed(char kind)
    {
        // No end means that the command is open or has another 0x01 inside; Invalid then decides
        // how much goes.
        const size_t end = ClosedCommandEnd(m_in, m_r, kind);
        if (end == std::string::npos) {
            Invalid(kind);
            return;
        }
        const size_t length = end - m_r + 1;
        // The cleaning works on a copy, which keeps its length, so validity is judged on the
        // cleaned bytes while m_in stays as it is.
        std::string cmd = m_in.substr(m_r, length);
        for (char& c : cmd)
            if (c == '\0' || c == kEndMarker)
                c = ' ';
        // A font face holds no control byte: a line end there would be taken for a paragraph end.
        if (kind == 'F')
            for (size_t i = cmd.find(':', 5); i != std::string::npos && i + 1 < cmd.size(); ++i)
                if (!IsFontFaceChar(cmd[i]) && cmd[i] != kCmdStart && cmd[i] != kFieldSeparator)
                    cmd[i] = ' ';
        bool valid = false;
        switch (kind) {
        case 'C': valid = IsValidCommentCommand(cmd); break;
        case 'F': valid = IsValidFontCommand(cmd); break;
        default: valid = IsValidLayoutCommand(cmd); break;
        }
        // Invalid reads the input from m_r, which has not moved yet.
        if (!valid) {
            Invalid(kind);
        } else if (kind == 'L' && !(AtLineStart() || AfterPrintCommand())) {
            // The command has the same length in copy and input, so length serves to drop it from
            // the input.
            Drop(length); // a layout command only stands at a paragraph start
        } else if (m_changed || cmd.compare(0, length, m_in, m_r, length) != 0) {
            Change();
            m_out += cmd; // the cleaned bytes, as long as the input
            m_r += length;
        } else {
            m_r += length;
        }
    }

    void Invalid(char kind)
    {
        const size_t limit = std::min(m_in.size(), m_r + RepairWindow(kind));
        // With a 0x02 inside the window and no other 0x01 before it, the whole command goes.
        // Otherwise just its 0x01 goes and the rest is scanned again, so a stray 0x01 does not
        // swallow the text behind it.
        for (size_t q = m_r + 1; q < limit; ++q) {
            if (m_in[q] == kCmdStart)
                break;
            if (m_in[q] == kCmdEnd) {
                Drop(q - m_r + 1);
                return;
            }
        }
        Drop(1);
    }

    const std::string& m_in;
    IDocAttachmentList* m_attachments;
    int32_t& m_caret;
    int32_t& m_anchor;
    std::string m_out;
    size_t m_r = 0;
    bool m_changed = false;
};

} // namespace

namespace DocText {

bool IsCommandStart(std::string_view text, int32_t pos)
{
    ASSERT(Inside(text, pos));
    return Inside(text, pos) && text[pos] == kCmdStart;
}

bool IsCommandOfKind(std::string_view text, int32_t pos, char kind, char subKind)
{
    // subKind counts for 'C' commands alone, and '?' accepts all of them.
    if (!IsCommandAt(text, pos, kind))
        return false;
    if (kind != 'C' || subKind == '?')
        return true;
    return pos + 2 < Length(text) && text[pos + 2] == subKind;
}

// Gives -1 for a position outside the text, after asserting; GetCommandAt turns this and a length
// of zero into an empty string.
int32_t CommandLengthAt(std::string_view text, int32_t pos)
{
    ASSERT(Inside(text, pos));
    if (!Inside(text, pos))
        return -1;
    return CommandLength(From(text, pos));
}

std::string GetCommandAt(std::string_view text, int32_t pos)
{
    const int32_t length = CommandLengthAt(text, pos);
    return length > 0 ? std::string(text.substr(pos, length)) : std::string();
}

int32_t FindFirstCommand(const std::string& text, char kind)
{
    const int32_t pos = FindCommand(text, kind);
    // No match gives the text's length, so the result can serve as the end of a range.
    // FindLastCommand gives -1 instead.
    return pos < 0 ? Length(text) : pos;
}

int32_t FindLastCommand(const std::string& text, char kind)
{
    // A command has at least its 0x01 and its kind, so the last possible start is two before the
    // end.
    for (int32_t p = Length(text) - 2; p >= 0; --p)
        if (IsCommandAt(text, p, kind))
            return p;
    return -1;
}

int32_t FindCommandForward(const std::string& text, char kind, int32_t from, int32_t to)
{
    // A negative to means up to the end of the text; to is inclusive.
    if (to < 0)
        to = Length(text) - 1;
    const int32_t pos = FindCommandInRange(text, std::max(from, 0), kind, to);
    return pos < 0 ? Length(text) : pos;
}

// Looks from pos down to bound, both included. No match gives bound - 1, which is -1 for a bound
// of 0, so callers that pass another bound must compare with it.
int32_t FindCommandBackward(std::string_view text, char kind, int32_t pos, char subKind,
                            int32_t bound)
{
    const int32_t low = std::max(bound, 0);
    for (int32_t p = std::min(pos, Length(text) - 1); p >= low; --p)
        if (IsCommandOfKind(text, p, kind, subKind))
            return p;
    return bound - 1;
}

int32_t FindCommandStartBackward(std::string_view text, int32_t pos, int32_t bound)
{
    const int32_t low = std::max(bound, 0);
    for (int32_t p = std::min(pos, Length(text) - 1); p >= low; --p)
        if (text[p] == kCmdStart)
            return p;
    return bound - 1;
}

// Moves pos to the front of the commands that end right before it, as long as they are not links
// or attachments. With "ab" and a font command of 8 bytes, position 10 becomes 2.
int32_t BackOverCommands(std::string_view text, int32_t pos)
{
    pos = std::clamp(pos, 0, Length(text));
    // A position between a 0x01 and its kind is inside a command and first steps out to its start.
    if (pos > 0 && text[pos - 1] == kCmdStart)
        --pos;
    while (pos > 0 && text[pos - 1] == kCmdEnd) {
        const int32_t start = FindCommandStartBackward(text, pos - 1, 0);
        if (start < 0 || start + 1 >= Length(text))
            break;
        const char kind = text[start + 1];
        if (kind == 'C' || kind == 'A')
            break; // links and attachments count as text
        pos = start;
    }
    return pos;
}

// Moves pos over the commands that must stay in front of what is inserted. Text, fonts and 'C'
// commands go behind print and layout commands; a layout command goes behind print commands alone.
// An unknown kind gives -1.
int32_t PositionForInsertion(std::string_view text, int32_t pos, char kind)
{
    ASSERT(pos >= 0 && pos <= Length(text));
    pos = std::clamp(pos, 0, Length(text));
    bool passLayout = false;
    switch (kind) {
    case 'T':
    case 'F':
    case 'C': passLayout = true; break;
    case 'L': break;
    case 'P':
        // A print command belongs at a paragraph start, which the caller has to provide; the
        // position is not moved.
        ASSERT(pos == 0 || text[pos - 1] == '\r');
        return pos;
    case kCmdEnd: return pos;
    default: ASSERT_FAILED(); return -1;
    }
    // Repeats because a print command may be followed by a layout command.
    for (;;) {
        if (IsCommandAt(text, pos, 'P') || (passLayout && IsCommandAt(text, pos, 'L')))
            pos += CommandLength(From(text, pos));
        else
            return pos;
    }
}

bool IsCommandSelected(const std::string& text, int32_t start, int32_t end, char kind, char subKind)
{
    if (start > end)
        std::swap(start, end);
    // end is one past the selection, and a command has at least two bytes.
    if (start < 0 || end > Length(text) || end - start < 2)
        return false;
    if (text[start] != kCmdStart || text[end - 1] != kCmdEnd)
        return false;
    // Kind 0 accepts a command of whatever kind.
    if (kind == 0)
        return true;
    return IsCommandOfKind(text, start, kind, subKind);
}

void RepairDocumentText(std::string& text, IDocAttachmentList* attachments, int32_t& caret,
                        int32_t& anchor, bool appendEnd)
{
    // The end marker comes off first, because the repair turns every such byte into a blank. It
    // goes back on afterwards, also when appendEnd is false.
    const bool hadEnd = !text.empty() && text.back() == kEndMarker;
    if (hadEnd)
        text.pop_back();
    Repairer repairer(text, attachments, caret, anchor);
    // The result is taken over only after a change; a sound text is left without a copy.
    if (repairer.Run())
        text.swap(repairer.Result());
    if (appendEnd || hadEnd)
        text += kEndMarker;
}

void GetFontOfRange(const std::string& text, CFontCmd& font, int32_t pos, int32_t end)
{
    if (end >= 0 && end < pos)
        std::swap(pos, end);
    pos = std::clamp(pos, 0, Length(text));
    // The last font command before pos decides the font there. Without one, or with an invalid
    // one, all attributes are reset.
    const int32_t before = FindCommandBackward(text, 'F', pos - 1, '?', 0);
    std::string found = before >= 0 ? GetCommandAt(text, before) : std::string();
    if (IsValidFontCommand(found))
        font.SetText(found);
    else
        font.ResetAttributes(kAllFontAttributes);
    // A negative end asks for the font at pos alone.
    if (end < 0)
        return;
    font.SetState(2);
    end = std::min(end, Length(text));
    // Combines each valid font command that starts from pos up to end - 1, so the answer covers
    // all fonts of the range.
    for (int32_t p = FindCommandInRange(text, pos, 'F', end - 1); p >= 0;
         p = FindCommandInRange(text, p + 1, 'F', end - 1)) {
        std::string cmd = GetCommandAt(text, p);
        if (IsValidFontCommand(cmd))
            font.CombineWith(CFontCmd(cmd));
        // Keeps the next search from starting behind its own limit.
        if (end - 1 <= p)
            break;
    }
    font.SetState(1);
}

// Appends the font command at the start of source to out, with '-' for size or face replaced by
// the given values. Returns how many bytes of source were used.
int32_t MakeFontExplicit(std::string& out, std::string_view source, const std::string& sizeDigits,
                         const std::string& face)
{
    const int32_t length = CommandLength(source);
    ASSERT(length > 0 && IsValidFontCommand(source.substr(0, length)));
    // Answers 1 and not 0, so that a caller stepping by the result moves on.
    if (length <= 0)
        return 1;
    const std::string_view cmd = source.substr(0, length);
    if (!IsValidFontCommand(cmd)) {
        out.append(cmd);
        return length;
    }
    out += kCmdStart;
    out += 'F';
    // Two digits follow the 'F'; a '-' there stands for the default size.
    if (cmd[2] == '-')
        out += sizeDigits.substr(0, 2);
    else
        out.append(cmd.substr(2, 2));
    const size_t colon = cmd.find(':', 5);
    out.append(cmd.substr(4, colon - 4 + 1)); // colour, attributes and the ':'
    // The face lies between the ':' and the closing 0x02: with 20 bytes and the colon at 9 it is
    // the 9 bytes from 10 to 18.
    std::string_view facePart = cmd.substr(colon + 1, cmd.size() - colon - 2);
    if (facePart == "-" || facePart.empty())
        out.append(face.substr(0, 32));
    else
        out.append(facePart.substr(0, 32));
    out += kCmdEnd;
    return length;
}

bool MakeFontsExplicit(std::string& text, const std::string& sizeDigits, const std::string& face,
                       size_t maxLength)
{
    std::string result;
    result.reserve(text.size() + 500);
    // The result opens with the default font spelled out, so text before the first font command
    // has a size and face too.
    MakeFontExplicit(result, kDefaultFontCommand, sizeDigits, face);
    size_t r = 0;
    while (r < text.size()) {
        if (IsCommandAt(text, static_cast<int32_t>(r), 'F')) {
            r += MakeFontExplicit(result, From(text, r), sizeDigits, face);
        } else {
            result += text[r++];
        }
        // Too long a result gives up before the swap, so text is unchanged when the answer is
        // false.
        if (result.size() > maxLength)
            return false;
    }
    text.swap(result);
    return true;
}

bool CompactCommandText(std::string& text, int32_t& caret)
{
    if (text.empty())
        return false;
    // The end marker is left out of the pass and put back at the end, so the clearing of the tail
    // can work on what precedes it.
    const size_t body = text.back() == kEndMarker ? text.size() - 1 : text.size();
    std::string out;
    std::vector<int32_t> origin; // input position of each output byte
    out.reserve(text.size());
    origin.reserve(text.size());
    // keep and unkeep change out and origin together; the caret is worked out from origin, so
    // their sizes must agree.
    auto keep = [&](size_t from, size_t count) {
        out.append(text, from, count);
        for (size_t i = 0; i < count; ++i)
            origin.push_back(static_cast<int32_t>(from + i));
    };
    auto unkeep = [&](size_t newSize) {
        out.resize(newSize);
        origin.resize(newSize);
    };

    // font and layout are the commands in force. They start as the defaults, so a leading command
    // that just repeats the default goes.
    std::string font = kDefaultFontCommand;
    std::string layout = kDefaultLayoutCommand;
    bool lineStart = true;
    size_t r = 0;
    while (r < body) {
        const char c = text[r];
        if (c == '\r' || c == '\n') {
            size_t w = out.size();
            // Blanks and tabs before a line end go. The loop stops at a command's 0x02, so blanks
            // in front of a command stay.
            while (w > 0 && (out[w - 1] == ' ' || out[w - 1] == '\t'))
                --w;
            unkeep(w);
            keep(r++, 1);
            lineStart = true;
            continue;
        }
        if (c != kCmdStart) {
            keep(r++, 1);
            lineStart = false;
            continue;
        }
        // The view ends at body, so a command cannot take in the end marker.
        int32_t length = CommandLength(std::string_view(text).substr(r, body - r));
        if (length <= 0) { // unknown kind: up to its 0x02
            const size_t end = text.find(kCmdEnd, r + 1);
            length = static_cast<int32_t>(end == std::string::npos || end >= body ? body - r
                                                                                   : end - r + 1);
        }
        const std::string cmd = text.substr(r, length);
        const char kind = cmd.size() > 1 ? cmd[1] : 0;
        const size_t next = r + length;
        if (kind == 'F') {
            const bool followedByFont = IsCommandAt(text, static_cast<int32_t>(next), 'F');
            // A font command goes when it repeats the one in force or when another follows at
            // once. A caret between the two saves the first, since text typed there would take its
            // font.
            if (cmd != font && !(followedByFont && caret != static_cast<int32_t>(next))) {
                keep(r, length);
                font = cmd;
                lineStart = false;
            }
        } else if (kind == 'L') {
            // A layout command counts at a line start alone. One that is dropped does not become
            // the layout in force.
            if (lineStart && cmd != layout) {
                keep(r, length);
                layout = cmd;
            }
        } else if (kind == 'P') {
            // lineStart is left as it is, so a layout command behind the print command still
            // counts.
            keep(r, length);
        } else {
            keep(r, length);
            lineStart = false;
        }
        r = next;
    }

    // The tail: blanks, line ends and font and layout commands before the end marker go.
    for (;;) {
        if (out.empty())
            break;
        const char last = out.back();
        if (last == ' ' || last == '\r' || last == '\n') {
            unkeep(out.size() - 1);
            continue;
        }
        if (last != kCmdEnd)
            break;
        // The last byte is a 0x02, so the nearest 0x01 before it opens that command. Links,
        // attachments and print commands end the clearing.
        const size_t start = out.rfind(kCmdStart);
        if (start == std::string::npos || start + 1 >= out.size())
            break;
        if (out[start + 1] != 'F' && out[start + 1] != 'L')
            break;
        unkeep(start);
    }

    // The new caret is the number of kept bytes that stood before the old one: with the caret at
    // 12 and 3 bytes before it gone, it becomes 9.
    int32_t newCaret = 0;
    for (int32_t from : origin)
        if (from < caret)
            ++newCaret;
    out += kEndMarker;
    // Compared with the end marker in place, so a text that lacked one counts as changed.
    const bool changed = out != text;
    caret = newCaret;
    text.swap(out);
    return changed;
}

} // namespace DocText

// Puts the font commands from the first length bytes of text into output at the same offsets.
// Going from front to back makes the offsets fit, as commands inserted earlier have already
// shifted output: for "ab", a command of 8 bytes and "cd", output "abcd" gets it at 2.
void MergeFontCommands(std::string& output, const std::string& text, int32_t length)
{
    length = std::clamp(length, 0, static_cast<int32_t>(text.size()));
    for (int32_t i = 0; i < length; ++i) {
        if (!IsCommandAt(text, i, 'F'))
            continue;
        const int32_t cmdLength = CommandLength(std::string_view(text).substr(i));
        const std::string cmd = text.substr(i, cmdLength);
        // When output is shorter than the offset, the command goes at its end.
        const size_t at = std::min<size_t>(output.size(), static_cast<size_t>(i));
        output.insert(at, cmd);
        // One less than the length, because the loop adds the last step itself.
        i += cmdLength - 1;
    }
}
