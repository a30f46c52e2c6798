// The run readers of the note view: scanning the text into runs, measuring and fitting them,
// the font state that font commands change, line metrics and paragraph indents.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "document/DocData.h"
#include "foundation/AppUtil.h"
#include "foundation/FontUtil.h"
#include "views/DocLayout.h"
#include "views/ViewsHost.h"

namespace {

constexpr BYTE SYMBOL_CHARSET = 2;

// The range is tested on an unsigned char because the bytes lie above 0x7F and would be negative
// in a signed char. It cannot overlap the ASCII style letters that ApplyFontCommand reads from the
// same field.
bool IsCharsetCode(unsigned char c) { return c >= 0xC0 && c <= 0xD2; }

// Reads a fixed-width decimal field, so "072" gives 72. One character that is not a digit makes
// the whole field -1, which callers test or clamp to 0. The caller must know that count bytes can
// be read.
int Digits(const char* p, int count)
{
    int value = 0;
    for (int i = 0; i < count; ++i) {
        if (p[i] < '0' || p[i] > '9')
            return -1;
        value = value * 10 + (p[i] - '0');
    }
    return value;
}

// Over the font commands right after a run, the last decides whether the font stays italic.
bool NextFontSlantItalic(const CGapText& text, size_t pos)
{
    // With no font command after the run the font does not change, so the answer starts as true.
    bool italic = true;
    while (pos + 1 < text.size() && text[pos] == kCmdStart && text[pos + 1] == 'F') {
        const size_t end = text.find(kCmdEnd, pos);
        if (end == std::string::npos)
            break;
        // The style letters start at offset 5, after the start byte, the F, two size characters
        // and the colour letter. Both reads are held before the command's end, so a short command
        // yields 0 here.
        const char a = pos + 5 < end ? text[pos + 5] : 0;
        const char b = pos + 6 < end ? text[pos + 6] : 0;
        italic = a == 'I' || (a == 'B' && b == 'I');
        pos = end + 1;
    }
    return italic;
}

// The bytes of text before the first that ends a run of text (a command's start, a tab, a line
// break or the end marker); damaged is set when a zero or a command's end lies among them.
size_t TextRunLength(const char* text, size_t length, bool* damaged)
{
    size_t i = 0;
    for (;;) {
        // Eight bytes at a time while none is a control character.
        if constexpr (std::endian::native == std::endian::little) {
            constexpr uint64_t kOnes = 0x0101010101010101ull;
            while (i + 8 <= length) {
                uint64_t word;
                std::memcpy(&word, text + i, 8);
                // A byte below 0x20 borrows when 0x20 is taken off and sets its top bit: 0x09
                // gives 0xE9, while 0x41 gives 0x21. The ~word term drops bytes from 0x80 up, such
                // as 0xE9, whose top bit was set already. A borrow can falsely flag only bytes
                // above a real hit, so the lowest flag is exact.
                const uint64_t below = (word - kOnes * 0x20) & ~word & (kOnes * 0x80);
                if (below) {
                    // The lowest flag is bit 7 of its byte, so the division gives the byte's
                    // index: a hit in the third byte is bit 23, and 23 / 8 = 2. This relies on the
                    // first byte in memory being the lowest one, hence the little-endian test.
                    i += static_cast<size_t>(std::countr_zero(below)) / 8;
                    break;
                }
                i += 8;
            }
        }
        // Covers the last bytes that do not fill a word, and the whole text on a machine that is
        // not little-endian. After a word hit it stops at once, as i is already on the control
        // character.
        while (i < length && static_cast<unsigned char>(text[i]) >= 0x20)
            ++i;
        if (i >= length)
            return length;
        const char d = text[i];
        if (d == kCmdStart || d == '\t' || d == '\n' || d == '\r' || d == kEndMarker)
            return i;
        if (d == '\0' || d == kCmdEnd)
            *damaged = true;
        // Other control characters, damaging or not, stay part of the run, and the scan goes on
        // behind them.
        ++i;
    }
}

} // namespace

// The position is in inches and the product is cut, not rounded: 0.33 inch at 96 pixels per inch
// is 31.
int TabStopPixels(const TabDescription& tab, int ppi) { return static_cast<int>(tab.position * ppi); }

// Steps from the run described by runStart and runLength to the one behind it, so a scan begins
// with a length of 0. A run is one command, one tab, break or end marker, or a stretch of text. On
// false both values stay as they were. A limit of -1 means none; a command that begins before the
// limit is returned whole, even if it reaches past it.
bool CDocLayout::NextRun(int* runStart, int* runLength, int limit)
{
    const CGapText& text = Text();
    const int length = static_cast<int>(text.size());
    const int next = *runStart + *runLength;
    if (next >= length || (limit != -1 && next >= limit))
        return false;
    int n = 1;
    const char c = text[static_cast<size_t>(next)];
    if (c == kCmdStart) {
        const int cmd = CommandLength(std::string_view(TextAt(next), static_cast<size_t>(length - next)));
        if (cmd > 0) {
            n = cmd;
        } else {
            // A command that cannot be measured still has to move the scan forward. It is taken up
            // to and including the next end byte: from 10 with the end byte at 14, n is 5. With no
            // end byte it is the start byte alone, which ClassifyRun reports as malformed.
            const size_t close = text.find(kCmdEnd, static_cast<size_t>(next));
            n = close == std::string::npos ? 1 : static_cast<int>(close) - next + 1;
        }
    } else if (c != '\t' && c != '\n' && c != '\r' && c != kEndMarker) {
        // Read in place, the part before the gap and then the part after it.
        bool damaged = false;
        size_t i = static_cast<size_t>(next);
        const std::string_view head = text.Head();
        if (i < head.size()) {
            const size_t end = i + TextRunLength(head.data() + i, head.size() - i, &damaged);
            // Reaching the end of the head is no end of the run, so the scan carries on in the
            // tail. With a head of 100 bytes, a start at 90 and a stop after 4 bytes of tail, i
            // becomes 104 and the run is 14 long.
            i = end < head.size() ? end : head.size() + TextRunLength(text.Tail().data(), text.Tail().size(), &damaged);
        } else {
            const std::string_view tail = text.Tail();
            i += TextRunLength(tail.data() + (i - head.size()), tail.size() - (i - head.size()), &damaged);
        }
        if (damaged)
            SetRelayout();
        n = static_cast<int>(i) - next;
        // A line ends inside a run of text when it wraps: the run stops there.
        if (limit != -1 && next + n > limit)
            n = limit - next;
    }
    // The flag describes only the run being returned, so a mark left by the previous run must go
    // first.
    m_runInHit = false;
    if (!m_hitRanges.empty() && IsHitMarking(true)) {
        // The first hit that ends after the run's start.
        const std::size_t pairs = m_hitRanges.size() / 2;
        // The ranges are a flat list of start and end pairs, and the search needs them in
        // ascending order. An end is exclusive: with hits 5-8 and 20-24 and a run starting at 8,
        // the second pair is found.
        std::size_t lo = 0, hi = pairs;
        while (lo < hi) {
            const std::size_t mid = (lo + hi) / 2;
            if (m_hitRanges[2 * mid + 1] <= next)
                lo = mid + 1;
            else
                hi = mid;
        }
        if (lo < pairs) {
            const int hitStart = m_hitRanges[2 * lo];
            const int hitEnd = m_hitRanges[2 * lo + 1];
            // A command cannot be split at a hit's edge, so it counts as marked when the hit
            // overlaps it at all.
            if (c == kCmdStart) {
                m_runInHit = hitStart < next + n;
            } else if (hitStart <= next) {
                m_runInHit = true;
                // Text is cut so that a run lies wholly inside or outside a hit. Text from 10 to
                // 30 with a hit at 15-18 comes out as 10-15 plain, 15-18 marked and 18-30 plain
                // over three calls.
                if (n > 1 && hitEnd < next + n) n = hitEnd - next;
            } else if (n > 1 && hitStart < next + n) {
                n = hitStart - next;
            }
        }
    }
    *runStart = next;
    *runLength = n;
    return true;
}

// A count instead of a flag, shared by all layouts, so that suspensions can nest; marking resumes
// when it is back at 0.
int CDocLayout::theHitMarkingSuspended = 0;

// With requireHits false the answer does not depend on the stored ranges, so a caller can ask
// whether marking applies before there are any.
bool CDocLayout::IsHitMarking(bool requireHits) const
{
    if (requireHits && m_hitRanges.empty()) return false;
    if (theHitMarkingSuspended > 0 || m_textPass || IsActiveEditor() || IsPrinting()) return false;
    return m_doc && m_doc->IsFilterMarked() && ViewsHost().searchHits.Get().AreHitsMarked();
}

void CDocLayout::UpdateHitRanges()
{
    // Without a document the old ranges are dropped, because NextRun would otherwise go on cutting
    // runs at their offsets.
    if (!m_doc) {
        ASSERT_FAILED();
        m_hitRanges.clear();
        return;
    }
    const CGapText& text = Text();
    ViewsHost().searchHits.Get().FindHitRanges(m_hitRanges, text.data(), static_cast<int>(text.size()), m_doc);
}

// The result is either a RUN_ value or the command's own letter, which is why callers switch on
// both. The length must be at least 1, since the last byte is read.
int CDocLayout::ClassifyRun(const char* run, int length)
{
    if (length == 1) {
        switch (run[0]) {
        case '\t': return RUN_TAB;
        case '\n': return RUN_LF;
        case '\r': return RUN_CR;
        case kEndMarker: return RUN_END;
        case kCmdStart:
        case kCmdEnd: SetRelayout(); return RUN_MALFORMED;
        default: return RUN_TEXT;
        }
    }
    const bool opens = run[0] == kCmdStart;
    const bool closes = run[length - 1] == kCmdEnd;
    // An opening 0x01 inside a command is one without its 0x02.
    if (opens && closes && !std::memchr(run + 1, kCmdStart, static_cast<size_t>(length) - 1)) {
        const char kind = run[1];
        if (kind == 'A' || kind == 'C' || kind == 'F' || kind == 'L' || kind == 'P')
            return kind;
        SetRelayout();
        return RUN_MALFORMED;
    }
    // Text that merely ends in a stray end byte remains RUN_TEXT; it is malformed only if a start
    // byte is in it too.
    if (opens || (closes && std::memchr(run, kCmdStart, static_cast<size_t>(length)))) {
        SetRelayout();
        return RUN_MALFORMED;
    }
    return RUN_TEXT;
}

// Returns the distance from x to the next stop strictly to its right, so a tab standing exactly on
// a stop moves to the following one. The tab's text position in m_tabAt is used up by the call and
// must be set again for the next tab that is to be recorded or looked up.
int CDocLayout::TabAdvance(int x)
{
    const int ppi = CurrentDC()->PixelsPerInchX();
    const int at = m_tabAt;
    m_tabAt = -1;
    int advance = -1;
    m_lastTabStop = -1;
    // When printing, a tab goes back to the stop index recorded for its position, even if the
    // printer's text widths would lead to another. If that stop is no longer right of x, the
    // normal search takes over.
    if (IsPrinting() && !(m_flags & DVF_RECORD_TABS) && at >= 0) {
        const auto used = m_tabStopsUsed.find(at);
        if (used != m_tabStopsUsed.end() && used->second < m_tabs.size()) {
            const int stop = TabStopPixels(m_tabs[used->second], ppi);
            if (stop > x) {
                m_lastTabStop = used->second;
                return stop - x;
            }
        }
    }
    for (size_t i = 0; i < m_tabs.size(); ++i) {
        const int stop = TabStopPixels(m_tabs[i], ppi);
        if (stop > x) {
            advance = stop - x;
            m_lastTabStop = static_cast<int>(i);
            break;
        }
    }
    if (advance < 0) {
        const double inches = std::clamp(theDocDisplay.defaultTabInches, 0.01, 10.0);
        // At least one pixel, because a small interval at a low resolution cuts to 0 and the next
        // line divides by it.
        const int interval = std::max(1, static_cast<int>(inches * ppi));
        // With 0.5 inch at 96 pixels per inch the interval is 48, so from x = 100 the next
        // multiple is 144 and the advance 44.
        advance = (x / interval + 1) * interval - x;
    }
    // The value 255 records that the default interval was used and no stop of the paragraph.
    if ((m_flags & DVF_RECORD_TABS) && at >= 0)
        m_tabStopsUsed[at] = static_cast<uint8_t>(m_lastTabStop < 0 ? 255 : m_lastTabStop);
    return advance;
}

// Measures the label in the current font, or in the command's own face if it names one. The
// label's text is handed back only when the caller passes a place for it.
int CDocLayout::GetNumberingWidth(const CNumberCmd& number, std::string* label)
{
    IMeasureContext* dc = CurrentDC();
    const std::string text = number.GetField(0);
    const std::string face = number.GetField(4);
    int width;
    if (!face.empty()) {
        const LOGFONT saved = m_currentFont;
        const int rise = TheDCPool().GetTextRise();
        LOGFONT bullet = m_currentFont;
        std::snprintf(bullet.lfFaceName, LF_FACESIZE, "%s", face.c_str());
        bullet.lfCharSet = SYMBOL_CHARSET;
        TheDCPool().SelectFont(dc, bullet, rise);
        width = dc->TextExtent(text);
        // The pool's font is shared state, so the running font and its rise are put back before
        // the text behind the label is measured.
        TheDCPool().SelectFont(dc, saved, rise);
    } else {
        width = dc->TextExtent(text);
    }
    if (label)
        *label = text;
    return width;
}

// Gives the width of a whole run that begins at x, which matters only for tabs. It works with the
// font selected at the moment, so the font commands before the run must have been applied.
int CDocLayout::RunWidth(const char* run, int length, int x)
{
    IMeasureContext* dc = CurrentDC();
    const bool codes = theDocDisplay.showCodes;
    switch (ClassifyRun(run, length)) {
    case RUN_TEXT: return dc->TextExtent(run, length);
    case RUN_TAB: return TabAdvance(x);
    case RUN_LF:
    case RUN_CR:
    case RUN_END:
    // INT_MAX says that nothing more goes on this line and is not a width to add up. FitRun
    // handles these kinds itself and does not ask for their width.
    case 'P': return INT_MAX;
    case 'A': {
        if (codes)
            return dc->TextExtent(run, length);
        // A valid attachment command is exactly five bytes: the start, A, two digits and the end.
        // Digits 07 give number 7; 00 is refused. Where no size can be had, a width of 20 pixels
        // stands in.
        const int number = length == 5 ? Digits(run + 2, 2) : -1;
        if (number <= 0 || !HasAttachment(number)) {
            ASSERT_FAILED();
            return 20;
        }
        int w = 0, h = 0;
        if (!GetAttachmentSize(number, w, h))
            return 20;
        return w + 3;
    }
    case 'C': {
        const CCommentCmd cmd(std::string_view(run, static_cast<size_t>(length)), length);
        int width;
        if (cmd.GetKind() == CK_NUMBERING) {
            const CNumberCmd number(std::string(run, static_cast<size_t>(length)));
            width = GetNumberingWidth(number, nullptr);
            if (codes)
                width += dc->TextExtent(run, length);
            // The indent acts as a minimum: 0.25 inch at 96 pixels per inch is 24, so a label 10
            // wide takes 24 and one 30 wide keeps 30.
            return std::max(width, static_cast<int>(number.GetIndent() * dc->PixelsPerInchX()));
        }
        if (cmd.GetKind() == CK_RECIPIENT && IsPrinting())
            width = dc->TextExtent(cmd.GetDisplayText(true));
        else
            width = dc->TextExtent(cmd.GetField(0));
        if (codes)
            width += dc->TextExtent(std::string(run, 4) + kCmdEnd);
        return width;
    }
    case 'F':
    case 'L': return codes ? dc->TextExtent(run, length) : 0;
    default: SetRelayout(); return 0;
    }
}

// Returns how many bytes of the run go on the line, where 0 means the run must wait for the next
// one. x counts from the line's left indent, while tab stops count from the edge the indent itself
// is measured from, so leftIndent is added wherever a tab or width is worked out.
int CDocLayout::FitRun(const char* run, int length, int widthLimit, int x, int leftIndent, bool wholeWordsOnly,
                       int* usedWidth)
{
    IMeasureContext* dc = CurrentDC();
    int used = 0;
    int count = 0;
    switch (ClassifyRun(run, length)) {
    case RUN_TEXT:
        // INT_MAX means no wrapping, so the whole run is taken without searching for a break.
        if (widthLimit == INT_MAX) {
            count = length;
            used = dc->TextExtent(run, length);
        } else {
            count = FitTextToWidth(*dc, widthLimit - x, run, length, nullptr, &used,
                                   wholeWordsOnly ? FIT_WHOLE_WORDS : FIT_WORDS_ELSE_CHARS,
                                   TheDCPool().GetTextMetrics().tmAveCharWidth);
        }
        break;
    case RUN_TAB: {
        const int advance = TabAdvance(x + leftIndent);
        if (widthLimit == INT_MAX || x + advance <= widthLimit) {
            count = 1;
            used = advance;
        }
        break;
    }
    case RUN_LF:
    case RUN_CR:
    case RUN_END: break;
    case 'A':
    case 'C': {
        const int w = RunWidth(run, length, x + leftIndent);
        // An attachment or comment that comes first on the line is accepted even when too wide.
        // Otherwise it would be refused on each new line and layout would not get past it.
        if (x <= 0 || widthLimit == INT_MAX || x + w <= widthLimit) {
            count = length;
            used = w;
        }
        break;
    }
    // Takes its bytes but no width, since RunWidth would answer INT_MAX.
    case 'P': count = length; break;
    default:
        count = length;
        used = RunWidth(run, length, x + leftIndent);
        break;
    }
    if (usedWidth)
        *usedWidth = used;
    return count;
}

// Finds where the next line starts after a wrap: blanks, tabs and font commands are swallowed, and
// a paragraph break or end marker directly behind them as well. With two spaces and a carriage
// return at 10, the result is 13. The last font command passed is reported through fontCommand,
// which stays untouched if there was none.
int CDocLayout::SkipBreak(int position, int* fontCommand)
{
    const CGapText& text = Text();
    const int length = static_cast<int>(text.size());
    int pos = position;
    while (pos < length) {
        const char c = text[static_cast<size_t>(pos)];
        if (c == ' ') {
            ++pos;
        } else if (c == '\t') {
            ++m_tabCounter;
            ++pos;
        } else if (c == '\r' || c == kEndMarker) {
            // Commands are swallowed only while they are hidden; with codes shown they are visible
            // text and have to start the next line.
            return pos + 1;
        } else if (c == kCmdStart && !theDocDisplay.showCodes && pos + 1 < length) {
            const char kind = text[static_cast<size_t>(pos) + 1];
            if (kind != 'F' && kind != 'L' && kind != 'P')
                return pos;
            const int n = CommandLength(std::string_view(TextAt(pos), static_cast<size_t>(length - pos)));
            if (n <= 0)
                return pos;
            if (kind == 'F') {
                if (fontCommand)
                    *fontCommand = pos;
            } else {
                ASSERT_FAILED();
                SetRelayout();
            }
            pos += n;
        } else {
            return pos;
        }
    }
    // Reached only when the text runs out before an end marker; the result is then held on the
    // last character.
    ASSERT_FAILED();
    SetRelayout();
    return length - 1;
}

void CDocLayout::TrailingOverhang(int* overhang, int runStart, int length)
{
    const TEXTMETRIC& tm = TheDCPool().GetTextMetrics();
    const bool bold = tm.tmWeight > 550;
    *overhang = 0;
    if (bold && !tm.tmItalic) {
        *overhang = tm.tmOverhang;
    } else if (tm.tmItalic) {
        // An italic run gets the overhang only if the font commands behind it leave the font
        // italic. No command there counts as staying italic.
        const size_t after = static_cast<size_t>(runStart + length);
        if (NextFontSlantItalic(Text(), after))
            *overhang = tm.tmOverhang;
    } else if (tm.tmOverhang != 0) {
        ASSERT_FAILED();
    }
}

LOGFONT CDocLayout::GetDefaultFontRecord()
{
    if (m_usePrintFont)
        return m_printFont;
    CDocDefaultFonts& fonts = DocumentDefaultFonts();
    return IsFormField() ? fonts.form : fonts.note;
}

// Resets the pool's font, the colours and the rise together. It is also the fallback of the other
// font methods when a command cannot be used.
void CDocLayout::ApplyDefaultFont()
{
    LOGFONT font = GetDefaultFontRecord();
    font.lfWidth = 0;
    font.lfEscapement = 0;
    font.lfOrientation = 0;
    TheDCPool().SelectFont(CurrentDC(), font, 0);
    m_currentFont = font;
    m_currentRise = 0;
    // An empty key equals no command, so the next font command is applied in full.
    m_fontCache.clear();
    m_textColor = m_doc ? m_doc->GetDefaultTextColor() : 0;
    m_backColor = m_itemBackColor;
}

// Builds the font from the default one each time, so commands do not add up. The fields are two
// size digits, a colour letter, style letters, a colon and a face, with '-' for a default. Size 12
// and style B at 96 pixels per inch give a height of -16 and bold over a normal base.
void CDocLayout::ApplyFontCommand(const char* command, int length)
{
    // The search covers offset 5 up to the byte before the end byte. The length test comes first,
    // as length - 6 would wrap round for a shorter command.
    const char* colon = length >= 7 ? static_cast<const char*>(std::memchr(command + 5, ':', static_cast<size_t>(length - 6))) : nullptr;
    if (length < 7 || command[0] != kCmdStart || command[1] != 'F' || command[length - 1] != kCmdEnd || !colon) {
        ASSERT_FAILED();
        SetRelayout();
        ApplyDefaultFont();
        return;
    }
    const char colorLetter = command[4];
    const COLORREF textColor = colorLetter == '-' && m_doc ? m_doc->GetDefaultTextColor() : FontColorFromLetter(colorLetter);
    std::string key(command, static_cast<size_t>(length));
    // The text colour is blanked in the key, so commands that differ only in it share one font and
    // need just m_textColor changed. The background letter stays in the key.
    key[4] = '-';
    // The pool's context is shared: another view may have selected a font of its own since.
    if (!IsPrinting() && key == m_fontCache && TheDCPool().GetTextRise() == m_currentRise) {
        const LOGFONT* selected = TheDCPool().GetSelectedFont(CurrentDC());
        if (selected && SameLogFont(*selected, m_currentFont)) {
            m_textColor = textColor;
            return;
        }
    }

    IMeasureContext* dc = CurrentDC();
    const LOGFONT base = GetDefaultFontRecord();
    LOGFONT font = base;
    font.lfWidth = font.lfEscapement = font.lfOrientation = 0;
    if (command[2] != '-') {
        const int points = Digits(command + 2, 2);
        if (points > 0)
            font.lfHeight = -(points * dc->PixelsPerInchY() / 72);
    }
    bool super = false, sub = false, charsetSet = false;
    char backLetter = 0;
    for (const char* p = command + 5; p < colon; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        // Style letters flip the default font's attribute instead of setting it: over a bold
        // default, B gives normal weight.
        if (c == 'B')
            font.lfWeight = base.lfWeight < 401 ? FW_BOLD : FW_NORMAL;
        else if (c == 'I')
            font.lfItalic = !base.lfItalic;
        else if (c == 'U')
            font.lfUnderline = !base.lfUnderline;
        else if (c == 'X')
            font.lfStrikeOut = !base.lfStrikeOut;
        else if (c == 'S')
            super = true;
        else if (c == 's')
            sub = true;
        else if (IsCharsetCode(c)) {
            // The first charset code counts and later ones are ignored, whereas of several
            // background letters the last wins.
            if (!charsetSet)
                font.lfCharSet = static_cast<BYTE>(CharsetFromCode(c));
            charsetSet = true;
        } else if (c >= 'a' && c <= 'p') {
            backLetter = static_cast<char>(c);
            m_flags |= DVF_BACK_COLORS;
        } else {
            ASSERT_FAILED();
            SetRelayout();
        }
    }
    const std::string face(colon + 1, command + length - 1);
    if (face != "-") {
        if (face.size() > LF_FACESIZE - 1) {
            ASSERT_FAILED();
            SetRelayout();
        }
        std::snprintf(font.lfFaceName, LF_FACESIZE, "%s", face.c_str());
    }
    int rise = 0;
    if (super || sub) {
        // Size and offset of raised or lowered text come from the metrics of the full-size font,
        // so that is selected first. The metrics are copied because the next selection replaces
        // them. A negative rise is superscript.
        TheDCPool().SelectFont(dc, font, 0);
        const TEXTMETRIC tm = TheDCPool().GetTextMetrics();
        font.lfHeight = -(super ? tm.superscriptSize : tm.subscriptSize);
        rise = super ? -tm.superscriptOffset : tm.subscriptOffset;
    }
    TheDCPool().SelectFont(dc, font, rise);
    m_currentFont = font;
    m_currentRise = rise;
    m_textColor = textColor;
    m_backColor = backLetter ? BackColorFromLetter(backLetter) : m_itemBackColor;
    if (!IsPrinting())
        m_fontCache = key;
}

// Takes the text offset of a font command; a negative one stands for no command and gives the
// default font.
void CDocLayout::SelectFontAt(int fontCommand)
{
    const CGapText& text = Text();
    if (fontCommand < 0 || fontCommand >= static_cast<int>(text.size())) {
        ApplyDefaultFont();
        return;
    }
    const std::string cmd = CommandTextAt(fontCommand);
    const int n = static_cast<int>(cmd.size());
    if (n <= 0 || text[static_cast<size_t>(fontCommand) + 1] != 'F') {
        ASSERT_FAILED();
        SetRelayout();
        ApplyDefaultFont();
        return;
    }
    ApplyFontCommand(cmd.data(), n);
}

void CDocLayout::SelectLineStartFont(int line)
{
    if (m_lines.GetSize() == 0) {
        ApplyDefaultFont();
        return;
    }
    if (line < 0 || line >= m_lines.GetSize()) {
        ASSERT_FAILED();
        SetRelayout();
        line = std::clamp(line, 0, m_lines.GetSize() - 1);
    }
    SelectFontAt(m_lines[line].fontAtStart);
}

// Called once per font on a line, growing both values. The baseline goes first because the height
// is built on it. From zero, ascent 12 and descent 3 give 12 and 15; a font with 20 and 5 then
// raises them to 20 and 25.
void CDocLayout::AccumulateLineMetrics(int* height, int* baseline)
{
    const TEXTMETRIC& tm = TheDCPool().GetTextMetrics();
    *baseline = std::max(*baseline, tm.tmAscent + tm.tmExternalLeading);
    const int descent = tm.tmDescent + (tm.tmUnderlined && tm.underscoreSize <= 0 ? 1 : 0);
    *height = std::max(*height, *baseline + descent);
}

// Sets both values outright from a fixed 6-point font, 8 pixels high at 96 per inch, and then
// restores the running font and rise.
void CDocLayout::PrintCommandMetrics(int* height, int* baseline)
{
    IMeasureContext* dc = CurrentDC();
    LOGFONT font{};
    font.lfHeight = -(6 * dc->PixelsPerInchY() / 72);
    font.lfWeight = FW_NORMAL;
    std::snprintf(font.lfFaceName, LF_FACESIZE, "Arial");
    const LOGFONT saved = m_currentFont;
    const int rise = TheDCPool().GetTextRise();
    TheDCPool().SelectFont(dc, font, 0);
    const TEXTMETRIC tm = TheDCPool().GetTextMetrics();
    *baseline = tm.tmAscent + tm.tmExternalLeading;
    *height = *baseline + tm.tmDescent;
    TheDCPool().SelectFont(dc, saved, rise);
}

// Reads fixed offsets: alignment at 2, left indent at 3 to 5, right at 6 to 8, and a signed
// first-line indent from 9. Indents are hundredths of an inch, so 050 at 96 pixels per inch is 48.
// Without a line, the values are those of a paragraph's first line.
int CDocLayout::ParseLayoutCommand(const char* command, int length, int* leftIndent, int* rightIndent,
                                   int* firstLineExtra, const LineDescription* line)
{
    *leftIndent = *rightIndent = *firstLineExtra = 0;
    if (length < 10 || command[0] != kCmdStart || command[1] != 'L') {
        ASSERT_FAILED();
        SetRelayout();
        return 0;
    }
    int alignment = 0;
    // Alignment applies only where lines wrap; elsewhere the result is 0.
    const bool wraps = GetWrapMode() != 0 && !IsSingleLineFormField();
    if (wraps && command[2] == 'C')
        alignment = 1;
    else if (wraps && command[2] == 'R')
        alignment = 2;
    const int ppi = CurrentDC()->PixelsPerInchX();
    const auto toPixels = [ppi](int hundredths) { return static_cast<int>(hundredths * ppi * 0.01); };
    *leftIndent = toPixels(std::max(0, Digits(command + 3, 3)));
    *rightIndent = toPixels(std::max(0, Digits(command + 6, 3)));

    bool paragraphStart = !line || line->start == 0;
    if (line && line->start > 0) {
        const CGapText& text = Text();
        const int s = line->start;
        // A line opens a paragraph at the start of the text, after a carriage return, or after a
        // four-byte P command. Lines made by wrapping do not, so they get no first-line indent.
        paragraphStart = text[static_cast<size_t>(s) - 1] == '\r' ||
                         (s >= 4 && text[static_cast<size_t>(s) - 4] == kCmdStart && text[static_cast<size_t>(s) - 3] == 'P' &&
                          text[static_cast<size_t>(s) - 1] == kCmdEnd);
    }
    if (paragraphStart && length >= 14 && (command[9] == '+' || command[9] == '-')) {
        const int digits = Digits(command + 10, 3);
        if (digits >= 0) {
            // The extra is already included in the left indent returned. With a left indent of 48,
            // -025 gives 24 and an extra of -24; -075 would pass the edge, so the indent stops at
            // 0 and the extra at -48.
            const int extra = toPixels(digits) * (command[9] == '-' ? -1 : 1);
            const int left = std::max(0, *leftIndent + extra);
            *firstLineExtra = left - *leftIndent;
            *leftIndent = left;
        }
    }
    const int w = WrapWidth(false);
    // When the indents leave no room, the right one is given up first. At a width of 100, 60 and
    // 50 become 60 and 0, while a left indent of 120 is cut to 99 so that one pixel remains.
    if (w != INT_MAX && *leftIndent + *rightIndent >= w) {
        *rightIndent = 0;
        if (*leftIndent >= w) {
            *leftIndent = std::max(0, w - 1);
            if (w > 0)
                m_flags |= DVF_INDENT_CUT;
        }
    }
    return alignment;
}

// A line without a layout command gets zero indents and the full wrap width. An unlimited width
// stays INT_MAX, since taking the indents off would turn it into an ordinary limit.
void CDocLayout::GetLineIndents(int line, int* available, int* leftIndent, int* rightIndent, int* firstLineExtra,
                                int* layoutCommand)
{
    const int wrap = WrapWidth(false);
    *leftIndent = *rightIndent = *firstLineExtra = 0;
    *layoutCommand = line >= 0 && line < m_lines.GetSize() ? m_lines[line].layout : -1;
    if (*layoutCommand < 0) {
        *available = wrap;
        return;
    }
    const std::string cmd = CommandTextAt(*layoutCommand);
    ParseLayoutCommand(cmd.data(), static_cast<int>(cmd.size()), leftIndent, rightIndent, firstLineExtra,
                       &m_lines[line]);
    *available = wrap == INT_MAX ? INT_MAX : wrap - *leftIndent - *rightIndent;
}

// The old stops go first, so a position without a layout command leaves the list empty and
// TabAdvance uses the default interval. The list must belong to the paragraph being measured, as
// recorded tab stops are indexes into it.
void CDocLayout::LoadParagraphTabs(int position)
{
    m_tabs.clear();
    const CGapText& text = Text();
    if (position < 0 || position + 1 >= static_cast<int>(text.size()) || text[static_cast<size_t>(position)] != kCmdStart ||
        text[static_cast<size_t>(position) + 1] != 'L')
        return;
    const std::string command = CommandTextAt(position);
    if (command.empty())
        return;
    const CLayoutCmd cmd(command);
    cmd.GetTabs(m_tabs);
}
