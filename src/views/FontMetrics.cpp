/*
 * Measures text by adding up per-character widths, indexed by the unsigned byte, and finds how
 * much of a text fits a width. The fixed context derives its whole metrics and width table from
 * the selected font by arithmetic, anew at each selection.
 */
#include "views/FontMetrics.h"

#include <cstdlib>

int IMeasureContext::TextExtent(const char* text, int length)
{
    const int* widths = CharWidths();
    int sum = 0;
    for (int i = 0; i < length; ++i)
        sum += widths[static_cast<unsigned char>(text[i])];
    return sum;
}

int FitTextToWidth(IMeasureContext& dc, int width, const char* text, int length, int mode, int* used)
{
    const int* widths = dc.CharWidths();
    int x = 0;
    int n = 0;
    while (n < length) {
        const int w = widths[static_cast<unsigned char>(text[n])];
        if (x + w > width)
            break;
        x += w;
        ++n;
    }
    if (n < length && mode != FIT_ANYWHERE) {
        int k = n;
        // Steps back to a word start or a space. With widths of 1 and width 4, "ab cd" first fits
        // 4 characters and falls back to 3. "abcd" falls back to 0, which is accepted only for
        // FIT_WHOLE_WORDS; otherwise the word is split.
        while (k > 0 && text[k] != ' ' && text[k - 1] != ' ')
            --k;
        if (k > 0 || mode == FIT_WHOLE_WORDS) {
            while (n > k)
                x -= widths[static_cast<unsigned char>(text[--n])];
        }
    }
    if (used)
        *used = x;
    return n;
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
    // Taken as the remainder, so ascent and descent add up to the height: 16 gives 12 and 4.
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
