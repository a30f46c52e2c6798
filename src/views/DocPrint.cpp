// A note on paper: the print pass of the note view (the screen layout recording the tab stops,
// the printer layout replaying them, the heading, page breaks at the cell's bottom and the
// print commands), measuring and drawing for print, and the page breaks of the page layout.
#include <algorithm>
#include <climits>
#include <memory>
#include <string>

#include "document/DocData.h"
#include "document/DocSettings.h"
#include "document/DocText.h"
#include "elements/ElementsHost.h"
#include "elements/PrintContext.h"
#include "foundation/AppUtil.h"
#include "views/DocLayout.h"

namespace {

// The display switches that must not show on paper, off for the span of a pass.
class CPrintDisplayModes
{
public:
    // The member initialisers copy both switches before the body clears them, so the destructor
    // gets the values from before the pass. The object must exist before the first layout, because
    // shown codes take part in the measured widths.
    CPrintDisplayModes() : m_codes(theDocDisplay.showCodes), m_marks(theDocSettings.showParagraphs)
    {
        theDocDisplay.showCodes = false;
        theDocSettings.showParagraphs = 0;
    }
    // Runs on every way out of the scope that holds the object, so an early return can't leave the
    // screen without its codes or paragraph marks.
    ~CPrintDisplayModes()
    {
        theDocDisplay.showCodes = m_codes;
        theDocSettings.showParagraphs = m_marks;
    }

private:
    bool m_codes;
    int m_marks;
};

} // namespace

// Points the shared measuring code at another device until EndTargetLayout. The default font is
// scaled by the ratio of the two resolutions so that it keeps its physical size: a height of -13
// at 96 pixels per inch becomes -13 * 600 / 96 = -81 at 600.
void CDocLayout::BeginTargetLayout(IMeasureContext& target, int printWidth)
{
    // The default font at the target's resolution.
    LOGFONT font = GetDefaultFontRecord();
    // The lower bound of 1 keeps the division below from failing on a context that reports no
    // resolution.
    const int screenPpi = std::max(1, TheDCPool().GetMeasuringContext()->PixelsPerInchY());
    // A height of 0 names no size, so 10 points are taken: at 96 pixels per inch that is -(960 /
    // 72) = -13. The wide type keeps the product with the target's resolution from overflowing.
    const long long height = font.lfHeight ? font.lfHeight : -(10 * screenPpi / 72);
    font.lfHeight = static_cast<LONG>(height * target.PixelsPerInchY() / screenPpi);
    m_printFont = font;
    m_usePrintFont = true;
    TheDCPool().SetExternalDC(&target);
    m_printing = true;
    m_printWidth = printWidth;
}

// Ends what BeginTargetLayout began. The callers then apply the default font and clear the font
// cache, so that screen measuring doesn't go on with the target's fonts. PrintBody passes false
// after a failure, when the job's context may be gone.
void CDocLayout::EndTargetLayout(bool restoreFont)
{
    TheDCPool().ClearExternalDC(restoreFont);
    m_printing = false;
    m_printWidth = -1;
    m_usePrintFont = false;
    // The pointer may lead to an array local to PrintBody, so it must not outlive the pass.
    m_referenceLines = nullptr;
}

// Returns the character after the first print command's 'P' in the line, or 0 when the line has
// none or the command is cut off there. Callers use the result as a condition: a line with such a
// command is neither drawn nor given any height.
char CDocLayout::PrintCommandOfLine(int line) const
{
    const LineDescription& desc = m_lines[line];
    const std::string_view run = Text().View(size_t(desc.start), size_t(desc.length));
    const size_t p = run.find("\x01P");
    return p == std::string_view::npos || p + 2 >= run.size() ? 0 : run[p + 2];
}

// Adds up the heights of the lines that would be printed, by the same on and off switching as
// PrintBody. With heights 20, 30 and 40 and a '0' and a '1' command line around the 30, the result
// is 60. Page break commands add nothing.
int CDocLayout::PrintedHeight() const
{
    long long height = 0;
    bool on = true;
    for (int n = 0; n < m_lines.GetSize(); ++n) {
        if (const char kind = PrintCommandOfLine(n)) {
            if (kind == '0')
                on = false;
            else if (kind == '1')
                on = true;
            continue;
        }
        if (on)
            height += m_lines[n].height;
    }
    // The sum is kept in a wider type and capped here, so a very long note gives a huge height and
    // not a negative one.
    return int(std::min<long long>(height, INT_MAX));
}

IMeasureContext& CDocLayout::PrintTarget(CPrintContext& context, bool) { return context.GetDC(); }

// Draws one line of the current layout with its upper left corner at left and top. It walks the
// runs in the order the layout did, since each font command changes the font for the runs after it
// and a tab's width depends on the x reached so far.
void CDocLayout::DrawPrintedLine(CPrintContext& context, int line, int left, int top)
{
    IDrawContext& dc = context.GetDC();
    const LineDescription desc = m_lines[line];
    int offset = 0, right = 0;
    GetLineOffsets(line, &offset, &right);
    SelectLineStartFont(line);
    LoadParagraphTabs(desc.layout);
    dc.SetBackgroundTransparent(true);
    int x = offset;
    int runStart = desc.start, runLength = 0;
    while (NextRun(&runStart, &runLength, desc.End())) {
        const std::string run = Text().substr(size_t(runStart), size_t(runLength));
        const int kind = ClassifyRun(run.data(), runLength);
        if (kind == RUN_CR || kind == RUN_LF || kind == RUN_END || kind == 'P')
            break;
        // A font command only switches the font; it takes no room, because the display of codes is
        // off during a print pass.
        if (kind == 'F') {
            ApplyFontCommand(run.data(), runLength);
            continue;
        }
        // The position of the tab has to be set before RunWidth is asked for this run.
        if (kind == RUN_TAB)
            m_tabAt = runStart;
        const int width = RunWidth(run.data(), runLength, x);
        if (kind == RUN_TEXT) {
            const TEXTMETRIC& tm = TheDCPool().GetTextMetrics();
            // The background is filled only where it differs from the item's own, over the full
            // line height, so runs in fonts of different sizes get an even band.
            if (m_printBackgrounds && m_backColor != m_itemBackColor)
                dc.FillRect(RECT{left + x, top, left + x + width, top + desc.height}, m_backColor);
            dc.SetTextColor(m_printBlackText ? RGB(0, 0, 0) : m_textColor);
            // Places runs of different sizes on one baseline. With top 100, baseline 20, no rise,
            // ascent 14 and external leading 2, the text starts at 104. A positive rise moves it
            // down.
            const int textTop = top + desc.baseline + TheDCPool().GetTextRise() - (tm.tmAscent + tm.tmExternalLeading);
            dc.TextOut(left + x, textTop, run.data(), runLength);
        }
        // INT_MAX stands for a run without a usable width; adding it would overflow x.
        if (width != INT_MAX)
            x += width;
    }
    m_tabs.clear();
}

// Lays the note out twice, for the screen and then for the printer, and sends the printer's lines
// to the context page by page. Returns 0 when a page or the heading fails. The text, caret and
// anchor it changes on the way are put back on both outcomes.
int CDocLayout::PrintBody(CPrintContext& context, CLineArray* pageBreaks, bool* endedInStartCell)
{
    *endedInStartCell = true;
    if (!m_doc)
        return 0;
    IPrintingHost& printing = ElementsHost().printing.Get();
    CPrintEnvironment& environment = context.GetEnvironment();
    const int32_t caret = m_doc->GetCaret(), anchor = m_doc->GetAnchor();
    bool replaced = false;
    std::string kept;
    // To print a selection, the note's text is exchanged for the selected part, so that layout and
    // drawing need no special case. With anchor 5 and caret 12 the part is the 7 bytes from 5 on.
    if (environment.printRange == PRINT_RANGE_SELECTION && anchor >= 0 && anchor != caret) {
        const int32_t from = std::min(caret, anchor), to = std::max(caret, anchor);
        std::string part = m_doc->GetTextRef().substr(size_t(from), size_t(to - from));
        // The text must end in the end marker, which other code expects at TextLength() - 1.
        if (part.empty() || part.back() != kEndMarker)
            part += kEndMarker;
        kept = m_doc->ExchangeTextForPrint(std::move(part));
        replaced = true;
        pageBreaks = nullptr; // a selection says nothing about the note's pages
    }
    // No selection may stay set during the pass, and the old caret may lie beyond the end of a
    // shorter exchanged text.
    m_doc->SetAnchor(-1);
    if (replaced)
        m_doc->SetCaret(0);

    // The screen's layout first, recording the stop each tab uses.
    m_tabStopsUsed.clear();
    m_flags |= DVF_RECORD_TABS;
    ResetLayout();
    LayOutTo(-1);
    // Recording must stop before the printer layout, or its stops would mix with those of the
    // screen.
    m_flags &= ~DVF_RECORD_TABS;
    CLineArray screenLines;
    IMeasureContext* target = &PrintTarget(context, true);
    BeginTargetLayout(*target, context.right - context.left);
    // The caller's array becomes a copy of the screen's lines. It serves as the reference for the
    // printer layout and later receives the page starts, so both layouts are matched by line
    // index.
    if (pageBreaks) {
        *pageBreaks = m_lines;
        m_referenceLines = pageBreaks;
    } else if (printing.PrintWithScreenLineBreaks()) {
        screenLines = m_lines;
        m_referenceLines = &screenLines;
    }
    m_printBlackText = printing.PrintColorsAsBlack();
    m_printBackgrounds = printing.PrintTextBackground();
    ResetLayout();
    LayOutTo(-1);

    // After a page break the job draws through the new page's context; after a failed one the
    // job is released and its context must not be touched.
    const auto newPage = [&]() {
        if (!context.NewPage())
            return false;
        target = &PrintTarget(context, true);
        TheDCPool().ReplaceExternalDC(target);
        return true;
    };
    int result = 1;
    // A part of another item goes on below that item's heading.
    const bool ownItem = !context.IsContinuingItem();
    // An item that resists splitting moves to a new page when it doesn't fit in the rest of this
    // one. At y 700 with a heading of 40, a body of 300 and the bottom at 1000, 1040 is too far.
    // At the top of a page it stays, since a new page would offer no more room.
    if (ownItem && environment.resistSplitting) {
        int heading = 0;
        m_doc->PrintHeading(context, &heading);
        if (context.y + heading + PrintedHeight() > context.bottom && context.y > context.top && !newPage())
            result = 0;
    }
    // The call above only asked for the heading's height; this one puts the heading on the page.
    if (result && ownItem && !m_doc->PrintHeading(context, nullptr))
        result = 0;
    if (result) {
        // The heading may have started a page of its own.
        target = &PrintTarget(context, true);
        TheDCPool().ReplaceExternalDC(target);
    }

    bool on = true;
    bool pageTop = true;
    // The index runs through both arrays, so the shorter one sets the limit.
    const int count = pageBreaks ? std::min(m_lines.GetSize(), pageBreaks->GetSize()) : m_lines.GetSize();
    for (int n = 0; result && n < count; ++n) {
        // The mark is cleared for each line passed, so no page start from an earlier pass survives
        // there.
        if (pageBreaks)
            (*pageBreaks)[n].pageStart = 0;
        // '0' stops printing, '1' resumes it, and any other command starts a new page, but only
        // while printing is on.
        if (const char kind = PrintCommandOfLine(n)) {
            if (kind == '0') {
                on = false;
            } else if (kind == '1') {
                on = true;
            } else if (on) {
                if (!newPage())
                    result = 0;
                pageTop = true;
                *endedInStartCell = false;
            }
            continue;
        }
        if (!on)
            continue;
        const int height = m_lines[n].height;
        // Breaks before a line that would cross the bottom. A line taller than the whole page is
        // still printed at the top, as otherwise each new page would lead to another one.
        if (context.y + height > context.bottom && context.y > context.top) {
            if (!newPage()) {
                result = 0;
                break;
            }
            pageTop = true;
            *endedInStartCell = false;
        }
        if (pageTop) {
            // The heading or the page header may have left another font in the context.
            TheDCPool().ForgetFont(target);
            // The mark goes to the first line really printed on a page, not to the command line
            // that caused the break. The note's first printed line gets it too.
            if (pageBreaks)
                (*pageBreaks)[n].pageStart = 1;
            pageTop = false;
        }
        // Measuring and hidden pages skip the drawing but still advance y below, so page breaks
        // fall in the same places as in a real print.
        if (context.IsPageVisible() && !context.IsMeasuring())
            DrawPrintedLine(context, n, context.left, context.y);
        context.y += height;
    }

    EndTargetLayout(result != 0);
    m_tabStopsUsed.clear();
    ApplyDefaultFont();
    ClearFontCache();
    // The full text returns before the anchor and caret, whose positions refer to it.
    if (replaced)
        m_doc->ExchangeTextForPrint(std::move(kept));
    m_doc->SetAnchor(anchor);
    m_doc->SetCaret(caret);
    return result;
}

// Prints the note as one item: makes sure there is space, prints heading and body, and moves the
// context on to the next paragraph. Returns 1 on success, also for a note that prints nothing, and
// 0 on failure.
int CDocLayout::PrintNote(CPrintContext& context, CLineArray* pageBreaks)
{
    // A note without text whose caption is not printed has nothing to put on paper: it takes no
    // page and no room of its own (GetTextLength reads a body kept in a file of its own first).
    if (m_doc && !context.IsContinuingItem() && m_doc->GetTextLength() >= 0 &&
        m_doc->GetTextRef().find_first_not_of(kEndMarker) == std::string::npos) {
        int heading = 0;
        m_doc->PrintHeading(context, &heading);
        if (heading == 0)
            return 1;
    }
    if (!context.EnsureSpace())
        return 0;
    const int startY = context.y;
    bool sameCell = true;
    if (!PrintBody(context, pageBreaks, &sameCell))
        return 0;
    // The difference of the two y values is a height only while both lie on the same page, so
    // after a page break in the body no padding is done.
    if (sameCell)
        context.PadItemHeight(context.y - startY);
    return context.AdvanceParagraph(false) ? 1 : 0;
}

// Prints from the live view. The wrap mode, lines and scroll position are saved, and put back
// whether or not printing succeeds.
int CDocLayout::PrintAsItem(CPrintContext& context)
{
    if (!m_doc)
        return 0;
    CPrintDisplayModes modes;
    const int wrapMode = m_doc->GetWrapMode();
    const CLineArray saved = m_lines;
    const int top = m_topLine, offset = m_topLineOffset, above = m_heightAboveTop;
    // A note shown in page layout keeps the page starts the pass finds.
    CLineArray pageBreaks;
    const bool parked = wrapMode == DOC_WRAP_PRINTER;
    m_doc->SetWrapMode(DOC_WRAP_PRINTER);
    m_topLine = m_topLineOffset = 0;
    const int result = PrintNote(context, parked ? &pageBreaks : nullptr);
    m_doc->SetWrapMode(wrapMode);
    // The array stays empty when a selection was printed or the pass ended before the layout; then
    // the saved lines come back.
    m_lines = parked && pageBreaks.GetSize() ? pageBreaks : saved;
    // These two values describe how far m_lines reaches, so they must follow every replacement of
    // the array.
    m_laidOutLength = TextLength() - 1;
    m_laidOutEnd = m_lines.GetSize() ? m_lines.Last().End() : 0;
    // The array put back may have fewer lines than before, so the old top line is limited to the
    // last one.
    m_topLine = std::min(top, std::max(0, m_lines.GetSize() - 1));
    m_topLineOffset = offset;
    m_heightAboveTop = above;
    UpdateRedrawAll();
    return result;
}

// Lays the note out at the context's width without drawing. The width is that of the widest line
// without a print command, the height comes from PrintedHeight, and both are 0 without a note. The
// screen's lines are put back at the end.
void CDocLayout::MeasureForPrint(CPrintContext& context, int* width, int* height)
{
    *width = *height = 0;
    if (!m_doc)
        return;
    CPrintDisplayModes modes;
    const CLineArray saved = m_lines;
    IMeasureContext& target = PrintTarget(context, true);
    BeginTargetLayout(target, context.right - context.left);
    ResetLayout();
    LayOutTo(-1);
    for (int n = 0; n < m_lines.GetSize(); ++n)
        if (!PrintCommandOfLine(n))
            *width = std::max(*width, m_lines[n].width);
    *height = PrintedHeight();
    EndTargetLayout();
    ApplyDefaultFont();
    ClearFontCache();
    m_lines = saved;
    m_laidOutLength = TextLength() - 1;
    m_laidOutEnd = m_lines.GetSize() ? m_lines.Last().End() : 0;
}

// Draws the note into a fixed rectangle with no heading and no new pages. The text wraps at the
// rectangle's width, and what doesn't fit below is left out.
void CDocLayout::DrawForPrint(CPrintContext& context, const RECT& rect)
{
    if (!m_doc || rect.right <= rect.left)
        return;
    CPrintDisplayModes modes;
    const CLineArray saved = m_lines;
    IMeasureContext& target = PrintTarget(context, true);
    BeginTargetLayout(target, rect.right - rect.left);
    m_printBlackText = ElementsHost().printing.Get().PrintColorsAsBlack();
    m_printBackgrounds = ElementsHost().printing.Get().PrintTextBackground();
    ResetLayout();
    LayOutTo(-1);
    IDrawContext& dc = context.GetDC();
    dc.SetClipRect(&rect);
    bool on = true;
    int y = rect.top;
    for (int n = 0; n < m_lines.GetSize(); ++n) {
        if (const char kind = PrintCommandOfLine(n)) {
            // A page break command leaves the switch as it was, because there is no next page
            // here.
            on = kind == '0' ? false : kind == '1' ? true : on;
            continue;
        }
        if (!on)
            continue;
        // Stops at the first line that would cross the bottom, except for the very first, which is
        // drawn and clipped. With a height of 100 and lines of 40, two lines are drawn, as the
        // third would end at 120.
        if (y > rect.top && y + m_lines[n].height > rect.bottom)
            break;
        DrawPrintedLine(context, n, rect.left, y);
        y += m_lines[n].height;
    }
    dc.SetClipRect(nullptr);
    EndTargetLayout();
    ApplyDefaultFont();
    ClearFontCache();
    m_lines = saved;
    m_laidOutLength = TextLength() - 1;
    m_laidOutEnd = m_lines.GetSize() ? m_lines.Last().End() : 0;
}

// Finds the page starts by running the print pass as a measuring job. It returns early with
// theLayoutChanged still set when there is no printer or context, so a later call tries again.
void CDocLayout::ComputePageBreaks()
{
    if (!m_doc || GetWrapMode() != DOC_WRAP_PRINTER || !theLayoutChanged)
        return;
    int index = m_doc->GetPrintEnvironmentIndex();
    if (index > 15) {
        ASSERT_FAILED();
        index = 0;
    }
    CPrintEnvironment* environment = GetPrintEnvironment(index);
    if (!environment || !environment->EnsurePrinter())
        return;
    std::unique_ptr<CPrintContext> context = ElementsHost().printing.Get().NewPrintContext(environment);
    if (!context)
        return;
    const int range = environment->printRange;
    // With the selection range PrintBody would drop the page break array.
    environment->printRange = PRINT_RANGE_ITEMS; // every page, never only the selection
    if (context->StartMeasure(false)) {
        CPrintDisplayModes modes;
        const CLineArray saved = m_lines;
        CLineArray pageBreaks;
        if (PrintNote(*context, &pageBreaks))
            context->EndJob();
        else
            context->Abort();
        // The pass leaves the printer's lines in m_lines. They are replaced by the screen's lines
        // with the page starts marked, or by the saved ones if the pass got no such array.
        m_lines = pageBreaks.GetSize() ? pageBreaks : saved;
        m_laidOutLength = TextLength() - 1;
        m_laidOutEnd = m_lines.GetSize() ? m_lines.Last().End() : 0;
        theLayoutChanged = false;
        UpdateRedrawAll();
    }
    // The environment outlives this call, so the range is put back even if the measuring job
    // didn't start.
    environment->printRange = range;
}
