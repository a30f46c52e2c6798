#include "foundation/FontMetrics.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "foundation/AppUtil.h"
#include "foundation/UtilText.h"
#include "platform/CodePage.h"

int IMeasureContext::TextExtent(const char* text, int length)
{
    const int* widths = CharWidths();
    const UINT doubleByte = DoubleByteCodePage();
    int sum = 0;
    for (int i = 0; i < length; ++i) {
        if (doubleByte && i + 1 < length && IsLeadByte(text[i], doubleByte)) {
            sum += DoubleByteWidth(text + i);
            ++i;
        } else {
            sum += widths[static_cast<unsigned char>(text[i])];
        }
    }
    return sum;
}

namespace {

constexpr int kSpace = ' ';

int NextTabStop(int x, const TabStops* tabStops, int averageCharWidth, int blankWidth)
{
    if (!tabStops || tabStops->empty() || tabStops->size() == 1) {
        const int every = tabStops && !tabStops->empty() && (*tabStops)[0] > 0 ? (*tabStops)[0] : 8 * averageCharWidth;
        return (x / every + 1) * every;
    }
    for (int stop : *tabStops)
        if (stop > x)
            return stop;
    return x + blankWidth;
}

// Width of text[from, to) drawn from x. A two-byte character whose lead byte is the last of the
// range counts whole when its second byte is before limit (the text's length).
int ExtentFrom(IMeasureContext& dc, const char* text, int from, int to, int x, const TabStops* tabStops,
               int averageCharWidth, int limit = -1)
{
    const int* widths = dc.CharWidths();
    const UINT doubleByte = dc.DoubleByteCodePage();
    if (!doubleByte) {
        for (int i = from; i < to; ++i) {
            const unsigned char c = static_cast<unsigned char>(text[i]);
            x = c == '\t' ? NextTabStop(x, tabStops, averageCharWidth, widths[kSpace]) : x + widths[c];
        }
        return x;
    }
    if (limit < to)
        limit = to;
    for (int i = from; i < to; ++i) {
        if (doubleByte && i + 1 < limit && IsLeadByte(text[i], doubleByte)) {
            x += dc.DoubleByteWidth(text + i);
            ++i;
            continue;
        }
        x = text[i] == '\t' ? NextTabStop(x, tabStops, averageCharWidth, widths[kSpace])
                            : x + widths[static_cast<unsigned char>(text[i])];
    }
    return x;
}

// The end of the character that holds byte count - 1 of text (count itself, but for the lead
// byte of a two-byte character).
int CharacterEnd(IMeasureContext& dc, const char* text, int length, int count)
{
    const UINT doubleByte = dc.DoubleByteCodePage();
    if (!doubleByte)
        return count;
    int i = 0;
    while (i < count)
        i += i + 1 < length && IsLeadByte(text[i], doubleByte) ? 2 : 1;
    return i;
}

int AverageWidth(IMeasureContext& dc, int given)
{
    return given > 0 ? given : std::max(1, dc.ReadTextMetrics().tmAveCharWidth);
}

// The search over indexes: index i stands for the first i + 1 characters. lo is the largest index
// known to fit, hi the smallest known not to (or the last index while nothing is known).
class CFitSearch
{
public:
    CFitSearch(IMeasureContext& dc, int width, const char* text, int length, const TabStops* tabStops, int mode,
               int average)
        : m_dc(dc), m_width(width), m_text(text), m_length(length), m_tabs(tabStops), m_mode(mode),
          m_average(average), m_hi(length - 1), m_doubleByte(dc.DoubleByteCodePage() != 0)
    {
    }

    int Run()
    {
        const bool snap = m_mode != FIT_ANYWHERE;
        int c = std::clamp(m_width / m_average - 1, 0, m_hi);
        if (snap && !SnapUp(c))
            return SnapFailed();
        if (m_length > 1) {
            // Each pass narrows lo..hi; the bound only guards against a snap that keeps coming back.
            for (int pass = 0; pass < 2 * m_length + 8; ++pass) {
                const int extent = Extent(c);
                if (c == m_hi)
                    m_hiMeasured = true;
                const int step = std::max(1, std::abs(m_width - extent) / m_average);
                if (extent == m_width)
                    return Found(c, extent);
                if (extent < m_width) {
                    if (c > m_lo || !m_found) {
                        m_lo = c;
                        m_loExtent = extent;
                    }
                    m_found = true;
                    c += step;
                    if (c >= m_hi)
                        c = m_hiMeasured ? m_hi - 1 : m_hi;
                    if (snap && !SnapUp(c))
                        return SnapFailed();
                    if (c <= m_lo)
                        break;
                } else {
                    if (c < m_hi)
                        m_hi = c;
                    m_hiMeasured = true;
                    c -= step;
                    if (c <= m_lo)
                        c = m_lo + 1;
                    if (snap && !SnapDown(c))
                        return SnapFailed();
                    if (c >= m_hi)
                        break;
                }
                if (m_lo >= m_hi)
                    break;
            }
            if (m_lo > 0)
                return Found(m_lo, m_loExtent);
        }
        if (Extent(0) > m_width)
            return 0;
        if (m_mode == FIT_WHOLE_WORDS && m_length > 1 && !IsWordEnd(0))
            return 0;
        return 1;
    }

private:
    bool IsWordEnd(int i) const { return i + 1 < m_length && !IsSpaceOrTab(m_text[i]) && IsSpaceOrTab(m_text[i + 1]); }

    int Extent(int index)
    {
        if (!m_doubleByte && index < kPrefixes) {
            // Single-byte text: the extent of every prefix measured so far is kept.
            if (index > m_measured) {
                const int* widths = m_dc.CharWidths();
                int x = m_measured < 0 ? 0 : m_prefix[m_measured];
                const int from = m_measured + 1;
                if (!std::memchr(m_text + from, '\t', static_cast<size_t>(index + 1 - from))) {
                    // No tab stop to look for: each byte adds its width.
                    const unsigned char* text = reinterpret_cast<const unsigned char*>(m_text);
                    for (int i = from; i <= index; ++i)
                        m_prefix[i] = x += widths[text[i]];
                } else {
                    for (int i = from; i <= index; ++i) {
                        const unsigned char c = static_cast<unsigned char>(m_text[i]);
                        x = c == '\t' ? NextTabStop(x, m_tabs, m_average, widths[kSpace]) : x + widths[c];
                        m_prefix[i] = x;
                    }
                }
                m_measured = index;
            }
            return m_prefix[index];
        }
        // Byte lo + 1 may be the second of a character: two-byte text is measured from its start.
        if (m_found && m_lo < index && !m_dc.DoubleByteCodePage())
            return ExtentFrom(m_dc, m_text, m_lo + 1, index + 1, m_loExtent, m_tabs, m_average);
        return ExtentFrom(m_dc, m_text, 0, index + 1, 0, m_tabs, m_average, m_length);
    }

    // The end of the first run of non-blanks at or after c, searched below hi; -1 when none.
    int RunEndFrom(int c) const
    {
        int j = c;
        while (j < m_hi && IsSpaceOrTab(m_text[j]))
            ++j;
        while (j < m_hi && !IsSpaceOrTab(m_text[j]) && !IsWordEnd(j))
            ++j;
        return j < m_hi && !IsSpaceOrTab(m_text[j]) ? j : -1;
    }

    int PreviousWordEnd(int c) const
    {
        if (c - m_lo <= 1)
            return -1;
        int j = c;
        while (j > m_lo && !IsSpaceOrTab(m_text[j]))
            --j;
        if (j == m_lo)
            return -1;
        while (j > m_lo && IsSpaceOrTab(m_text[j]))
            --j;
        if (j == m_lo)
            return IsSpaceOrTab(m_text[m_lo]) ? -1 : m_lo;
        return j;
    }

    bool SnapUp(int& c) const
    {
        if (IsWordEnd(c))
            return true;
        if (const int end = RunEndFrom(c); end >= 0) {
            c = end;
            return true;
        }
        if (!m_hiMeasured) {
            c = m_hi;
            return true;
        }
        const int previous = PreviousWordEnd(c);
        if (previous < 0 || previous <= m_lo)
            return false;
        c = previous;
        return true;
    }

    bool SnapDown(int& c) const
    {
        if (IsWordEnd(c))
            return true;
        if (const int previous = PreviousWordEnd(c); previous >= 0) {
            c = previous;
            return true;
        }
        if (const int end = RunEndFrom(c); end >= 0) {
            c = end;
            return true;
        }
        return false;
    }

    int SnapFailed()
    {
        if (m_mode == FIT_WHOLE_WORDS)
            return m_found ? Found(m_lo, m_loExtent) : 0;
        if (m_lo > 0)
            return Found(m_lo, m_loExtent);
        CFitSearch anywhere(m_dc, m_width, m_text, m_length, m_tabs, FIT_ANYWHERE, m_average);
        const int count = anywhere.Run();
        m_extent = anywhere.m_extent;
        return count;
    }

    // The result when the extent of its last index was measured.
    int Found(int index, int extent)
    {
        m_extent = extent;
        return index + 1;
    }

    IMeasureContext& m_dc;
    const int m_width;
    const char* const m_text;
    const int m_length;
    const TabStops* const m_tabs;
    const int m_mode;
    const int m_average;
    int m_lo = 0;
    int m_loExtent = 0;
    int m_hi;
    bool m_hiMeasured = false;
    bool m_found = false;
    const bool m_doubleByte;
    static constexpr int kPrefixes = 512;
    int m_measured = -1;      // the last index whose extent m_prefix holds
    int m_prefix[kPrefixes]; // by index

public:
    int m_extent = -1; // of the count Run returned, when it measured it
};

} // namespace

int TabbedTextExtent(IMeasureContext& dc, const char* text, int length, const TabStops* tabStops,
                     int averageCharWidth)
{
    return ExtentFrom(dc, text, 0, length, 0, tabStops, AverageWidth(dc, averageCharWidth));
}

int FitTextToWidth(IMeasureContext& dc, int width, const char* text, int length, const TabStops* tabStops,
                   int* used, int mode, int averageCharWidth)
{
    if (used)
        *used = 0;
    if (!text) {
        ReportAssertFailure("Util", 1297);
        return 0;
    }
    if (length < 0)
        length = static_cast<int>(std::strlen(text));
    if (length == 0)
        return 0;
    const int average = AverageWidth(dc, averageCharWidth);
    // The search measures a lead byte with the byte after it, so a count that ends inside a
    // character has found the whole character to fit.
    CFitSearch search(dc, width, text, length, tabStops, mode, average);
    const int found = search.Run();
    const int count = CharacterEnd(dc, text, length, found);
    if (used && count > 0)
        *used = count == found && search.m_extent >= 0 && !dc.DoubleByteCodePage()
                    ? search.m_extent
                    : ExtentFrom(dc, text, 0, count, 0, tabStops, average);
    return count;
}

int WrapTextToWidth(std::string& text, int width, IMeasureContext& dc, const TabStops* tabStops)
{
    if (text.size() >= 16000)
        ReportAssertFailure("Util", 3371);
    std::string input;
    input.reserve(text.size());
    for (char c : text)
        if (c != '\n')
            input += c;
    std::string out;
    int lines = 0;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = std::min(input.find('\r', start), input.size());
        const bool last = end == input.size();
        std::string_view line(input.data() + start, end - start);
        while (!line.empty()) {
            const int length = static_cast<int>(line.size());
            const int fit = FitTextToWidth(dc, width, line.data(), length, tabStops, nullptr, FIT_ANYWHERE);
            if (fit >= length)
                break;
            int piece = 0;
            for (int i = std::min(fit, length - 1); i > 0; --i)
                if (IsSpaceOrTab(line[i])) {
                    piece = i + 1;
                    break;
                }
            if (piece == 0)
                piece = std::max(1, fit);
            out.append(line.substr(0, piece));
            out += '\r';
            ++lines;
            line.remove_prefix(piece);
        }
        out.append(line);
        ++lines;
        if (last)
            break;
        out += '\r';
        start = end + 1;
    }
    text = std::move(out);
    return lines;
}

void CFixedMetricsContext::SelectFont(const LOGFONT& font)
{
    m_font = font;
    ++fontsMade;
    Rebuild();
}

void CFixedMetricsContext::Rebuild()
{
    int height = std::abs(m_font.lfHeight);
    if (height == 0)
        height = 16;
    const bool bold = m_font.lfWeight > 550;
    TEXTMETRIC& m = m_metrics;
    m = TEXTMETRIC{};
    m.tmHeight = height;
    m.tmAscent = height * 3 / 4;
    m.tmDescent = height - m.tmAscent;
    m.tmExternalLeading = height >= 10 ? 1 : 0;
    m.tmWeight = m_font.lfWeight ? m_font.lfWeight : FW_NORMAL;
    m.tmItalic = m_font.lfItalic != 0;
    m.tmUnderlined = m_font.lfUnderline != 0;
    m.tmOverhang = (bold ? boldOverhang : 0) + (m.tmItalic ? italicOverhang : 0);
    m.underscoreSize = 1;
    m.superscriptSize = height * 2 / 3;
    m.superscriptOffset = height / 3;
    m.subscriptSize = height * 2 / 3;
    m.subscriptOffset = height / 6;
    const int w = CharWidthFor(height) + (bold ? 1 : 0);
    m.tmAveCharWidth = w;
    for (int& c : m_widths)
        c = w;
}
