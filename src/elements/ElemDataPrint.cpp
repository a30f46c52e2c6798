// The element's part of printing: its caption as a heading, its print label and the
// environment it last printed with.
#include <algorithm>
#include <string>
#include <vector>

#include "elements/ElemData.h"
#include "elements/ElementsHost.h"
#include "elements/PrintContext.h"
#include "foundation/ColorPalette.h"

namespace {

// The caption colour on paper: a palette colour, black for the default colours.
COLORREF CaptionInk(int index)
{
    // The range test comes before the lookup, so a negative index or one past the table gives
    // black and never reaches GetPaletteColor.
    return index >= 0 && index < kPaletteColorTableSize ? COLORREF(GetPaletteColor(index)) : RGB(0, 0, 0);
}

} // namespace

// Breaks the caption into lines that fit the width, measuring each later line with its indent in
// front so that the indent uses up width too. An empty caption gives no lines.
std::vector<std::string> FitCaptionLines(IDrawContext& dc, const std::string& caption, int width,
                                      const std::string& indent)
{
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < caption.size()) {
        std::string rest = lines.empty() ? caption.substr(at) : indent + caption.substr(at);
        const size_t lead = lines.empty() ? 0 : indent.size();
        int fit = FitTextToWidth(dc, width, rest.data(), int(rest.size()), nullptr, nullptr, FIT_WORDS_ELSE_CHARS);
        // At least one character of the caption a line, so that a narrow page still ends.
        fit = std::max(fit, int(lead) + 1);
        // The upper bound keeps substr and the advance below inside the text.
        fit = std::min(fit, int(rest.size()));
        lines.push_back(rest.substr(0, size_t(fit)));
        // Only characters of the caption count as used up: a fit of 12 with an indent of 3 moves
        // on by 9.
        at += size_t(fit) - lead;
        // Blanks at a break are dropped, so the next line starts with a word right after its
        // indent.
        while (at < caption.size() && caption[at] == ' ')
            ++at;
    }
    return lines;
}

LOGFONT CElementData::GetCaptionPrintFont(int pixelsPerInchY)
{
    LOGFONT font = ElementsHost().printing.Get().GetCaptionPrintFont(pixelsPerInchY);
    const int style = GetTextStyleMask();
    font.lfWeight = IsBold() ? FW_BOLD : FW_NORMAL;
    font.lfItalic = (style & 2) ? 1 : 0;
    font.lfUnderline = (style & 4) ? 1 : 0;
    font.lfStrikeOut = (style & 8) ? 1 : 0;
    return font;
}

COLORREF CElementData::GetCaptionPrintColor()
{
    if (ElementsHost().printing.Get().PrintColorsAsBlack())
        return RGB(0, 0, 0);
    return CaptionInk(GetCaptionColorIndex());
}

// Draws the caption with a rule below it, or only adds its height when height is given. Returns 1
// when done or when there is nothing to print, 0 when the page has no room.
int CElementData::PrintCaption(CPrintContext& context, int* height)
{
    IPrintingHost& printing = ElementsHost().printing.Get();
    const std::string caption = GetPrintCaptionText();
    if (caption.empty() || !printing.PrintCaptions())
        return 1;
    IDrawContext& dc = context.GetDC();
    const int ppiY = std::max(1, dc.PixelsPerInchY());
    // The font must be selected before the metrics are read and the lines are fitted, as both
    // depend on it.
    dc.SelectFont(GetCaptionPrintFont(ppiY));
    const TEXTMETRIC tm = dc.ReadTextMetrics();
    const int lineHeight = tm.tmHeight + tm.tmExternalLeading;
    std::string indent;
    if (CElementData* parent = GetParentElement(); parent && parent->GetChildNumbering() != 0)
        indent.assign(GetLineNumberPrefix(false, false).size(), ' ');
    const std::vector<std::string> lines = FitCaptionLines(dc, caption, context.right - context.left, indent);

    // Adds the same distance that drawing moves context.y, so the two must change together. At 600
    // pixels an inch, two lines of 40 add 80 + 18 + 150 = 248.
    if (height) {
        *height += int(lines.size()) * lineHeight + ppiY / 32 + ppiY / 4;
        return 1;
    }
    // The heading starts on a new page unless an inch is left on this one.
    if (context.y + ppiY > context.bottom && !context.NewPage())
        return 0;
    dc.SetBackgroundTransparent(true);
    const COLORREF savedInk = dc.GetTextColor();
    dc.SetTextColor(GetCaptionPrintColor());
    for (const std::string& line : lines) {
        if (context.bottom - context.y < lineHeight) {
            dc.SetTextColor(savedInk);
            return 0;
        }
        dc.TabbedTextOut(context.left, context.y, line.data(), int(line.size()), nullptr);
        context.y += lineHeight;
    }
    dc.SetTextColor(savedInk);
    context.y += ppiY / 32;
    // The rule lies within the quarter inch added next: 37 of 150 pixels at 600 an inch.
    const RECT rule{context.left, context.y, context.right, context.y + ppiY / 16};
    dc.FillRect(rule, RGB(0, 0, 0));
    context.y += ppiY / 4;
    return 1;
}

std::string CElementData::GetPrintLabel(int maxLength, bool decorated)
{
    std::string label = GetDisplayCaption(maxLength, decorated);
    // A negative maxLength means no limit here.
    if (maxLength >= 0 && int(label.size()) > maxLength)
        label.resize(size_t(maxLength));
    return label;
}
