// Caret and point geometry of the note view, moves by lines and pages, and scrolling.
#include <algorithm>
#include <cstdlib>

#include "document/DocAttachments.h"
#include "document/DocData.h"
#include "document/DocEdit.h"
#include "document/DocText.h"
#include "document/DocTextUtil.h"
#include "document/DocViewIface.h"
#include "foundation/AppUtil.h"
#include "platform/CodePage.h"
#include "views/DocLayout.h"

namespace {
// Wheel movement not yet turned into a scroll step. It is shared by all note views in the process.
int g_wheelAccumulator = 0;
// The requests ScrollHorizontal understands, with the numbers Windows uses for scroll bar
// messages.
enum { SB_LINELEFT = 0, SB_LINERIGHT = 1, SB_PAGELEFT = 2, SB_PAGERIGHT = 3, SB_THUMBTRACK = 5 };
} // namespace

// Finds the line of a position, laying out first if the known lines don't reach it. The layout
// goes to the caret and not to the position, so a position further on may still not be found;
// CaretLineIndex handles that case.
int CDocLayout::LineFromPosition(int position)
{
    if (m_lines.GetSize() == 0 || position >= m_lines.Last().End() || m_lines.Last().length == 0)
        LayOutTo(m_doc ? m_doc->GetCaret() : -1);
    return LineOfPosition(position);
}

// Returns the line that holds a position and lays out as much text as that takes. A position
// beyond the end marker is moved back to it. If no line matches, the last one is returned, which
// is -1 when there are no lines.
int CDocLayout::CaretLineIndex(int position)
{
    if (position > TextLength() - 1) {
        ASSERT_FAILED();
        position = TextLength() - 1;
    }
    LayOutTo(m_doc ? m_doc->GetCaret() : -1);
    int line = LineFromPosition(position);
    // The layout above reached only the caret; a position behind it needs a second one, after
    // which the line is looked up again.
    if (line < 0 && m_lines.GetSize() > 0 && position >= m_lines.Last().End())
        LayOutTo(position);
    line = LineOfPosition(position);
    return line < 0 ? m_lines.GetSize() - 1 : line;
}

// Like CaretLineIndex for the caret, but a caret beyond the end marker is also corrected in the
// document itself, so later readers get a valid position.
int CDocLayout::CaretLine()
{
    if (!m_doc)
        return 0;
    if (m_doc->GetCaret() > TextLength() - 1) {
        ASSERT_FAILED();
        m_doc->SetCaret(TextLength() - 1);
    }
    return CaretLineIndex(m_doc->GetCaret());
}

// Gives the space left and right of a line's text: the indents of its layout command plus the free
// width that the alignment hands out. Both are 0 for a line without a layout command.
void CDocLayout::GetLineOffsets(int line, int* left, int* right)
{
    *left = *right = 0;
    if (line < 0 || line >= m_lines.GetSize() || m_lines[line].layout < 0)
        return;
    const std::string cmd = CommandTextAt(m_lines[line].layout);
    int leftIndent = 0, rightIndent = 0, extra = 0;
    const int alignment = ParseLayoutCommand(cmd.data(), static_cast<int>(cmd.size()), &leftIndent, &rightIndent, &extra, &m_lines[line]);
    *left = leftIndent;
    *right = rightIndent;
    if (alignment == 0)
        return;
    // An example: a wrap width of 500, indents of 20 and 30 and a line of 251 leave 199 free. A
    // line that fills the width or exceeds it keeps just its indents.
    const int free = WrapWidth(true) - leftIndent - rightIndent - m_lines[line].width;
    if (free <= 0)
        return;
    // Centred text gets half on each side, with an odd pixel going to the right: 199 gives 99 and
    // 100, so the offsets become 119 and 130. Other alignments put all the free width on the left.
    if (alignment == 1) {
        *left += free / 2;
        *right += free - free / 2;
    } else {
        *left += free;
    }
}

// Width of the runs of a line before position, measured as the layout measures them.
int CDocLayout::WalkTextWidth(int line, int position, int* italicCorrection)
{
    const LineDescription& desc = m_lines[line];
    // Font and tabs must be those in force at the line's start, since the runs are measured from
    // there and change the font as they go.
    SelectLineStartFont(line);
    LoadParagraphTabs(desc.layout);
    int left = 0, right = 0;
    GetLineOffsets(line, &left, &right);
    int x = left;
    *italicCorrection = 0;
    int runStart = desc.start, runLength = 0;
    // The walk ends at the first run that starts at or after the position, so a position at a
    // run's start doesn't include that run.
    while (NextRun(&runStart, &runLength, desc.End()) && runStart < position) {
        const char* run = TextAt(runStart);
        const int kind = ClassifyRun(run, runLength);
        if (kind == RUN_CR || kind == RUN_LF || kind == RUN_END || kind == 'P')
            break;
        if (kind == 'F') {
            ApplyFontCommand(run, runLength);
            if (theDocDisplay.showCodes)
                x += RunWidth(run, runLength, x);
            continue;
        }
        // Text is cut at the position, while a tab or command counts as a whole: a position inside
        // it gets the x after it.
        const int n = kind == RUN_TEXT ? std::min(runLength, position - runStart) : runLength;
        if (kind == RUN_TEXT) {
            int overhang = 0;
            TrailingOverhang(&overhang, runStart, runLength);
            x += CurrentDC()->TextExtent(run, n);
            // The correction moves the caret back over the slant of italic text. With overhang 6,
            // descent 4 and ascent 12 it is 6 - 6 * 4 / 12 = 4. Each text run overwrites it, so
            // the last one before the position decides.
            const TEXTMETRIC& tm = TheDCPool().GetTextMetrics();
            *italicCorrection = tm.tmItalic && tm.tmOverhang && tm.tmAscent
                                    ? tm.tmOverhang - tm.tmOverhang * tm.tmDescent / tm.tmAscent
                                    : 0;
        } else {
            x += RunWidth(run, runLength, x);
        }
    }
    m_tabs.clear();
    return x;
}

// Turns a position into an x relative to the visible text area; it is negative when the place is
// scrolled out on the left. A negative line means that the line is to be looked up, and a line out
// of range gives 0.
int CDocLayout::PositionToX(int line, int position)
{
    if (line < 0)
        line = CaretLineIndex(position);
    if (line < 0 || line >= m_lines.GetSize())
        return 0;
    int correction = 0;
    const int x = WalkTextWidth(line, position, &correction);
    return x - correction - m_scrollX;
}

// The reverse of PositionToX: finds the position in a line nearest to m_hitPointX, which also
// holds the column that vertical moves aim for. If a hit test was requested, m_hitInfo is filled
// with what lies there. A line out of range gives the caret.
int CDocLayout::PositionAtX(int line)
{
    if (line < 0 || line >= m_lines.GetSize())
        return m_doc ? m_doc->GetCaret() : 0;
    const LineDescription desc = m_lines[line];
    // The last position still in this line. A point right of the text ends up here and not at the
    // start of the next line.
    const int lastPos = std::max(0, desc.End() - 1);
    LoadParagraphTabs(desc.layout);
    SelectLineStartFont(line);
    int left = 0, right = 0;
    GetLineOffsets(line, &left, &right);
    const int column = m_hitPointX;
    const bool hitWanted = (m_hitInfo & kHitRequest) != 0;
    if (hitWanted)
        m_hitInfo = kHitRequest | kHitText;
    int x = left - m_scrollX;
    int runStart = desc.start, runLength = 0;
    int result = lastPos;
    IMeasureContext* dc = CurrentDC();
    while (NextRun(&runStart, &runLength, desc.End())) {
        const char* run = TextAt(runStart);
        const int kind = ClassifyRun(run, runLength);
        if (kind == RUN_TEXT) {
            const int width = dc->TextExtent(run, runLength);
            // The run under the point is found first, then the character. With x 10, column 37 and
            // widths of 24 and 32 for 3 and 4 characters, the middle of the fourth is at 38, so
            // the position before it is chosen; from 38 on it is the one after.
            if (column < x + width) {
                int used = 0;
                const int k = FitTextToWidth(*dc, std::max(0, column - x), run, runLength, nullptr, &used, FIT_ANYWHERE);
                const int candidate = runStart + k;
                if (candidate >= lastPos) {
                    result = lastPos;
                    break;
                }
                // The character after k: one byte, or two when k is the lead byte of one.
                const UINT doubleByte = dc->DoubleByteCodePage();
                const int next = doubleByte && k + 1 < runLength && IsLeadByte(run[k], doubleByte) ? 2 : 1;
                const int w1 = dc->TextExtent(run, k);
                const int w2 = dc->TextExtent(run, k + next);
                result = column >= x + (w1 + w2) / 2 ? std::min(candidate + next, lastPos) : candidate;
                break;
            }
            x += width;
        } else if (kind == RUN_TAB) {
            // Tab stops are measured from the unscrolled left edge, so the scroll offset taken off
            // x is added again.
            const int advance = TabAdvance(x + m_scrollX);
            if (column < x + advance) {
                if (runStart == lastPos)
                    result = runStart;
                else
                    result = column >= x + advance / 2 ? runStart + 1 : runStart;
                break;
            }
            x += advance;
        } else if (kind == RUN_CR || kind == RUN_LF || kind == RUN_END || kind == 'P') {
            // The line ends here for the caret: it is placed before the break, end marker or print
            // command, never after it.
            result = runStart;
            break;
        } else if (kind == 'F' || kind == 'L') {
            if (kind == 'F')
                ApplyFontCommand(run, runLength);
            // If the line ends with this command, the position before it is used, because the one
            // after it belongs to the next line.
            if (runStart + runLength >= desc.End()) {
                result = runStart;
                break;
            }
            if (theDocDisplay.showCodes)
                x += RunWidth(run, runLength, x + m_scrollX);
        } else if (kind == 'A' || kind == 'C') {
            const int width = RunWidth(run, runLength, x + m_scrollX);
            if (column < x + width) {
                // An attachment or command is hit as a unit, so the result is before or after all
                // its bytes. For a run of 6 bytes at 40, drawn from 100 with width 30, column 114
                // gives 40 and 115 gives 46.
                const bool rightHalf = column >= x + width / 2;
                result = rightHalf ? runStart + runLength : runStart;
                if (hitWanted) {
                    uint32_t what = kind == 'A' ? kHitAttachment : kHitCommand;
                    if (kind == 'A') {
                        const IDocAttachmentList* list = m_doc ? m_doc->GetAttachments() : nullptr;
                        const int number = ParseAttachmentCommand(run, size_t(runLength));
                        if (list && number > 0 && list->IsAttachedItem(number))
                            what |= kHitAttachedItem;
                    }
                    // The third byte tells the kind of command, so it is read only when the run is
                    // long enough.
                    if (kind == 'C' && runLength > 2) {
                        if (run[2] == CK_HYPERLINK)
                            what |= kHitHyperlink;
                        else if (run[2] == CK_RECIPIENT)
                            what |= kHitRecipient;
                        else if (run[2] == CK_NUMBERING)
                            what |= kHitNumbering;
                    }
                    m_hitInfo = kHitRequest | what | (rightHalf ? kHitRightHalf : kHitLeftHalf);
                }
                break;
            }
            x += width;
        }
    }
    m_tabs.clear();
    return result;
}

// Decides whether a click may add lines below the text: the view must be in edit mode and neither
// the active element nor the note read-only.
bool CDocLayout::CanEditByClick() const
{
    if (!m_doc || !InEditMode())
        return false;
    return !DocumentHost().editor.Get().IsActiveElementReadOnly() && !m_doc->GetReadOnlySource();
}

// Inserts carriage returns before the end marker: one, or with untilRow as many as it takes for
// the last line to reach the clicked row or the bottom of the area. The text is marked as changed
// and laid out each time. Returns the index of the last line. The note must not be null, which
// LineAtY ensures through CanEditByClick.
int CDocLayout::AddCarriageReturns(bool untilRow)
{
    // The limit ends the loop even if the layout never reaches the row.
    for (int added = 0; added < 10000; ++added) {
        // Read anew on each turn, because every insertion moves the end marker.
        const int endMarker = TextLength() - 1;
        m_doc->InsertTextAt(endMarker, std::string("\r"));
        m_doc->SetChanged(true, true);
        LayOutTo(-1);
        if (!untilRow)
            break;
        const int last = LastVisibleLine(true);
        if (LineTop(last) + m_lines[last].height > m_hitPointY || LineTop(last) + m_lines[last].height >= TextAreaHeight())
            break;
    }
    return m_lines.GetSize() - 1;
}

// Finds the line under m_hitPointY. Mode 0 never changes the text; below the last line, mode 2
// adds lines down to the point and other values add one. Above the area the top line is returned.
int CDocLayout::LineAtY(int mode)
{
    const int row = m_hitPointY;
    const bool hitWanted = (m_hitInfo & kHitRequest) != 0;
    if (row < 0) {
        m_hitOutside = hitWanted;
        return m_topLine;
    }
    const int lastPartly = LastVisibleLine(true);
    // The top line may be partly scrolled out, so counting starts above the area. With an offset
    // of 5 and lines of 20, row 14 is in the top line and row 15 in the next.
    int y = -m_topLineOffset;
    for (int n = m_topLine; n <= lastPartly && n < m_lines.GetSize(); ++n) {
        y += m_lines[n].height;
        if (row < y)
            return n;
    }
    // A click below the text adds lines to it, but not to a column's cell: the cell holds one value.
    if (mode == 0 || !CanEditByClick() || m_doc->AsColumn()) {
        m_hitOutside = hitWanted;
        return lastPartly;
    }
    return AddCarriageReturns(mode == 2);
}

// Maps a point of the window to a text position and, if asked, its line. Side margin and ruler are
// taken off first, as the hit point is relative to the text area.
int CDocLayout::PointToPosition(int clientX, int clientY, int mode, int* line)
{
    // The hit point doubles as the remembered caret column and row, so it is only borrowed here
    // and put back before returning.
    const int savedX = m_hitPointX, savedY = m_hitPointY;
    m_hitPointX = clientX - SideMargin();
    m_hitPointY = clientY - m_rulerHeight;
    LayOutTo(m_doc ? m_doc->GetCaret() : -1);
    m_hitOutside = false;
    const int n = LineAtY(mode);
    const int pos = PositionAtX(n);
    if (m_hitOutside)
        m_hitInfo &= kHitRequest; // nothing under a point above or below the text
    if (line)
        *line = n;
    m_hitPointX = savedX;
    m_hitPointY = savedY;
    return pos;
}

// Returns the font command that applies at the caret, or an empty string when the default font
// does. It looks, in this order, at commands right at the caret (only when overwriting), at those
// before it in the line, and at the font in force at the line's start.
std::string CDocLayout::FontAtCaret(bool overwriting)
{
    const CGapText& text = Text();
    const int caret = m_doc ? m_doc->GetCaret() : 0;
    if (overwriting) {
        std::string found;
        int pos = caret;
        // In overwrite mode the next character's font counts. Of several font commands in a row
        // the last one wins, as it is the one in force for that character.
        while (pos < TextLength() && text[static_cast<size_t>(pos)] == kCmdStart) {
            const int n = static_cast<int>(CommandTextAt(pos).size());
            // A command without a length would keep the loop on the same spot.
            if (n <= 0)
                break;
            if (text[static_cast<size_t>(pos) + 1] == 'F')
                found = text.substr(static_cast<size_t>(pos), static_cast<size_t>(n));
            pos += n;
        }
        if (!found.empty())
            return found;
    }
    const int line = CaretLineIndex(caret);
    if (line < 0 || line >= m_lines.GetSize())
        return {};
    const int start = m_lines[line].start;
    const int f = DocText::FindCommandBackward(text, 'F', caret - 1, '?', start);
    if (f >= start) {
        std::string cmd = CommandTextAt(f);
        // A command counts only if it ends at or before the caret; with the caret inside it, it
        // isn't in force yet.
        if (!cmd.empty() && f + static_cast<int>(cmd.size()) <= caret)
            return cmd;
    }
    const int atStart = m_lines[line].fontAtStart;
    if (atStart < 0)
        return {};
    return CommandTextAt(atStart);
}

// Measures the character the caret stands on, in the font currently selected, after stepping over
// any commands. Tabs, line breaks and the end marker have no fixed width of their own and count as
// a space.
int CDocLayout::CharWidthAtCaret()
{
    const CGapText& text = Text();
    int pos = m_doc ? m_doc->GetCaret() : 0;
    while (pos < TextLength() && text[static_cast<size_t>(pos)] == kCmdStart) {
        const int n = static_cast<int>(CommandTextAt(pos).size());
        if (n <= 0)
            break;
        pos += n;
    }
    // The byte serves as an index into the width table, so it must be unsigned; characters above
    // 127 would give a negative index otherwise.
    unsigned char c = pos < TextLength() ? static_cast<unsigned char>(text[static_cast<size_t>(pos)]) : ' ';
    if (c == '\t' || c == '\r' || c == kEndMarker || c == '\n')
        c = ' ';
    return CurrentDC()->CharWidths()[c];
}

// Gives the caret's size. On a line that starts with a print command the caret is as tall as the
// line, elsewhere as tall as the font at the caret. That font is selected here, before
// CharWidthAtCaret measures with it.
void CDocLayout::GetCaretMetrics(int line, int* width, int* height)
{
    const CGapText& text = Text();
    if (line >= 0 && line < m_lines.GetSize() && DocText::IsCommandOfKindAt(text, m_lines[line].start, 'P')) {
        *height = m_lines[line].height;
    } else {
        const std::string font = FontAtCaret(theOverwriteMode);
        if (font.empty())
            ApplyDefaultFont();
        else
            ApplyFontCommand(font.data(), static_cast<int>(font.size()));
        const TEXTMETRIC& tm = TheDCPool().GetTextMetrics();
        // An ascent of 12, leading of 1 and descent of 3 give 16. An underlined font that reports
        // no underscore size gets one pixel more.
        int h = std::max(0, tm.tmAscent + tm.tmExternalLeading) + tm.tmDescent;
        if (tm.tmUnderlined && tm.underscoreSize <= 0)
            ++h;
        *height = std::max(0, h);
    }
    *width = CharWidthAtCaret();
}

// Returns the y of the caret's upper edge, or -1 when its line is above the top line or the caret
// starts below the area. The line is stored in either case. Without a window there is no lower
// limit.
int CDocLayout::CaretTop(int position, int* lineOut)
{
    const int line = CaretLineIndex(position);
    if (lineOut)
        *lineOut = line;
    if (line < m_topLine || line >= m_lines.GetSize())
        return -1;
    const LineDescription& desc = m_lines[line];
    int y = LineTop(line);
    if (!DocText::IsCommandOfKindAt(Text(), desc.start, 'P')) {
        const CGapText& text = Text();
        const int f = DocText::FindCommandBackward(text, 'F', position - 1, '?', desc.start);
        SelectFontAt(f >= desc.start ? f : desc.fontAtStart);
        const TEXTMETRIC& tm = TheDCPool().GetTextMetrics();
        // Moves the caret down to where text of its font begins in a taller line: with the line at
        // 50, baseline 20, ascent 11 and leading 1, it is at 58.
        y += desc.baseline - (tm.tmAscent + tm.tmExternalLeading);
    }
    return y >= TextAreaHeight() && HasWindow() ? -1 : y;
}

int CDocLayout::StartOfCaretLine()
{
    const int line = CaretLine();
    return line >= 0 && line < m_lines.GetSize() ? m_lines[line].start : 0;
}

// Returns the position of the line's last character, which keeps the caret on this line. If the
// line ends with a command, its start is returned, so the caret doesn't land within the command's
// bytes.
int CDocLayout::EndOfCaretLine()
{
    const int line = CaretLine();
    if (line < 0 || line >= m_lines.GetSize())
        return TextLength() - 1;
    const int last = std::max(m_lines[line].start, m_lines[line].End() - 1);
    const CGapText& text = Text();
    if (text[static_cast<size_t>(last)] == kCmdEnd) {
        const int start = DocText::FindCommandStartBackward(text, last, m_lines[line].start);
        if (start >= m_lines[line].start)
            return start;
    }
    return last;
}

// Returns the position one line above at the remembered column and leaves moving the caret to the
// caller. On the first line the caret's position comes back unchanged.
int CDocLayout::LineUp()
{
    const int line = CaretLine();
    if (line <= 0)
        return m_doc->GetCaret();
    // If the target is a top line that is partly scrolled out, it is brought fully into view
    // first.
    if (m_topLineOffset > 0 && line - 1 <= m_topLine) {
        m_topLineOffset = 0;
        FinishScroll();
    }
    return PositionAtX(line - 1);
}

// Returns the position one line below at the remembered column, or TextLength(), one past the end
// marker, when there is no further line.
int CDocLayout::LineDown()
{
    const int line = CaretLine();
    // When the next line isn't known yet, the layout is taken to the end of this one so that it
    // can be made.
    LayOutTo(m_lines.GetSize() > line + 1 ? m_doc->GetCaret() : m_lines[line].End());
    if (line + 1 >= m_lines.GetSize())
        return TextLength();
    return PositionAtX(line + 1);
}

// Scrolls by a page and returns the position now under the remembered point. LineAtY is called
// with mode 0 so that no lines are added to the text.
int CDocLayout::PageMove(bool down)
{
    UpdateRedrawAll();
    LayOutTo(m_doc->GetCaret());
    const bool scrolled = down ? ScrollPageDown() : ScrollPageUp();
    if (scrolled) {
        LayOutTo(m_doc->GetCaret());
        return PositionAtX(LineAtY(0));
    }
    if (down)
        return TextLength() - 1;
    // Nothing is left to scroll upwards: the caret stays if the remembered point is already in the
    // first line, and goes to that line otherwise.
    if (m_topLine == 0 && LineAtY(0) == 0 && m_hitPointY >= 0)
        return m_doc->GetCaret();
    m_hitPointY = -1;
    return PositionAtX(0);
}

// A line that is only partly visible counts here, while EnsureCaretVisible asks for a fully
// visible one.
bool CDocLayout::IsCaretLineVisible()
{
    const int line = CaretLine();
    return line >= m_topLine && line <= LastVisibleLine(true);
}

namespace {
// Both flags are shared by all views and stay set until TakeCaretLocator reads them.
bool g_locateCaret = false;
bool g_noLocator = false;
} // namespace

void CDocLayout::RequestCaretLocator() { g_locateCaret = true; }
void CDocLayout::SuppressCaretLocator() { g_noLocator = true; }
bool CDocLayout::IsCaretLocatorRequested() { return g_locateCaret; }

// Tells whether the locator is to be shown and uses the request up. A suppression wins over a
// request and is cleared along with it, so it holds for one call only.
bool CDocLayout::TakeCaretLocator()
{
    const bool show = g_locateCaret && !g_noLocator;
    g_locateCaret = g_noLocator = false;
    return show;
}

// Scrolls by whole lines until the caret's line is in view. Returns that line, or -1 if nothing
// was checked because the view is not in edit mode (and not forced) or the caret is already marked
// as shown.
int CDocLayout::EnsureCaretVisible(bool force)
{
    if ((!InEditMode() && !force) || (m_flags & DVF_CARET_SHOWN))
        return -1;
    if (g_locateCaret && !g_noLocator)
        CenterCaretLine();
    const int line = CaretLine();
    if (line >= m_topLine && line <= LastVisibleLine(false))
        return line;
    int top = line;
    if (line > m_topLine) {
        const int area = TextAreaHeight();
        int sum = m_lines.HeightOf(line);
        while (top > 0 && sum + m_lines.HeightOf(top - 1) <= area)
            sum += m_lines.HeightOf(--top);
    }
    ScrollToLine(top);
    m_flags &= ~DVF_CARET_SHOWN;
    UpdateRedrawAll();
    CaretHide();
    return line;
}

// Requests the locator and, if the caret's line is out of view, scrolls it to about the middle.
// Lines above it are added while they take less than half the window: with a height of 200 and
// lines of 30, three of them.
void CDocLayout::CenterCaretLine()
{
    g_locateCaret = true;
    const int line = CaretLine();
    if (line >= m_topLine && line <= LastVisibleLine(true))
        return;
    int remainder = ClientHeight() / 2;
    int top = line;
    while (top > 0) {
        remainder -= m_lines[top - 1].height;
        if (remainder <= 0)
            break;
        --top;
    }
    ScrollToLine(top);
    LayOutTo(m_doc->GetCaret());
    UpdateRedrawAll();
    m_flags &= ~DVF_CARET_SHOWN;
    CaretHide();
}

// Scrolls sideways when the caret is outside the visible width. A negative line means the caret's
// own.
void CDocLayout::ScrollToCaretColumn(int line)
{
    if (!InEditMode() || (m_flags & DVF_CARET_SHOWN))
        return;
    if (line < 0)
        line = CaretLine();
    if (line < 0 || line >= m_lines.GetSize()) {
        ASSERT_FAILED();
        return;
    }
    const int x = std::min(PositionToX(line, m_doc->GetCaret()), WrapWidth(false));
    const int w = ContentWidth();
    // Leaves room ahead of the caret. In a width of 500, a caret at 600 scrolls by 200 and then
    // stands at 400, four fifths across; one at -50 with an offset of 300 gives 150 and stands at
    // 100, one fifth across.
    if (x > w)
        m_scrollX += x - (4 * w) / 5;
    else if (x < 0)
        m_scrollX = std::max(0, m_scrollX + x - w / 5);
    else
        return;
    // The remembered column is relative to the scrolled area and no longer fits, so
    // RememberCaretPoint has to take it again.
    m_flags |= DVF_TAKE_CARET_COLUMN;
    m_flags &= ~DVF_CARET_SHOWN;
    UpdateRedrawAll();
    CaretHide();
    m_paintedTopLine = -1;
}

// The pixels two successive pages have in common: 10, or the whole area if it is smaller.
int CDocLayout::PageOverlap() const
{
    const int area = TextAreaHeight();
    return area <= 10 ? area : 10;
}

// Makes a line the top line, limited so that the text's end doesn't leave more empty space than
// needed. Returns false when the top line stays, and then the offset within it stays too.
bool CDocLayout::ScrollToLine(int line)
{
    line = std::max(0, line);
    const int count = m_lines.GetSize();
    if (count == 0)
        return false;
    int maxTop = count - 1;
    int room = TextAreaHeight();
    for (int n = count - 1; n >= 0; --n) {
        room -= m_lines[n].height;
        if (room < 0)
            break;
        maxTop = n;
    }
    line = std::min(line, maxTop);
    if (line == m_topLine)
        return false;
    // The height above the top is kept up to date by the lines passed. A negative value means it
    // isn't known, as after a page scroll, and is left alone.
    if (m_heightAboveTop >= 0) {
        for (int n = std::min(line, m_topLine); n < std::max(line, m_topLine); ++n)
            m_heightAboveTop += line > m_topLine ? m_lines[n].height : -m_lines[n].height;
    }
    m_topLine = line;
    m_topLineOffset = 0;
    return true;
}

// Scrolls down by a page, also within a line taller than the area. Returns false when everything
// from the top line on already fits or when the place doesn't change. The caller repaints.
bool CDocLayout::ScrollPageDown()
{
    const int area = TextAreaHeight();
    const int overlap = PageOverlap();
    const int count = m_lines.GetSize();
    const int oldTop = m_topLine, oldOffset = m_topLineOffset;
    int y = -m_topLineOffset;
    // The first line whose lower edge is below the area; it decides how far to go.
    int passing = -1;
    for (int n = m_topLine; n < count; ++n) {
        y += m_lines[n].height;
        if (y > area) {
            passing = n;
            break;
        }
    }
    if (passing < 0)
        return false;
    int top = m_topLine, offset = m_topLineOffset;
    // The top line alone exceeds the area, so the move is within it: an area of 300 with an
    // overlap of 10 goes on by 295.
    if (passing == m_topLine) {
        offset += area - overlap / 2;
    } else {
        offset = 0;
        // The line before the one cut off becomes the top and so shows on both pages. If it is the
        // top already, the next line is taken, or the view would not move.
        top = passing - 1;
        if (top == m_topLine)
            top = m_topLine + 1;
    }
    int below = -offset;
    for (int n = top; n < count; ++n)
        below += m_lines[n].height;
    // A positive gap is empty space below the last line. It is taken from the offset if that is
    // large enough; otherwise, if it is at least the overlap, lines above are brought back in.
    int gap = area - below;
    if (gap > 0) {
        if (gap <= offset) {
            offset -= gap;
        } else if (gap >= overlap) {
            for (int k = top - 1; k >= 0; --k) {
                gap -= m_lines[k].height;
                if (gap == 0 || k == 0) {
                    top = k;
                    offset = gap < 0 ? -gap : 0;
                    break;
                }
                if (gap < 0) {
                    top = k + 1;
                    offset = 0;
                    if (top == oldTop) {
                        top = k;
                        offset = -gap == m_lines[k].height ? 0 : -gap;
                    }
                    break;
                }
            }
        }
    }
    if (offset == 1 && overlap > 1)
        offset = 0;
    m_topLine = top;
    m_topLineOffset = offset;
    m_heightAboveTop = -1;
    return top != oldTop || offset != oldOffset;
}

// Scrolls up by a page so that a strip of the old top line stays visible at the bottom. Returns
// whether the place changed.
bool CDocLayout::ScrollPageUp()
{
    const int area = TextAreaHeight();
    const int overlap = PageOverlap();
    if (m_lines.GetSize() == 0)
        return false;
    const int oldTop = m_topLine, oldOffset = m_topLineOffset;
    const int h = m_lines[m_topLine].height;
    const int f = h > area ? std::min(m_topLineOffset + overlap, h) : std::min(h, overlap);
    // The part to keep is itself taller than the area, so the view is still deep in a tall line
    // and moves only within it.
    if (f > area) {
        m_topLineOffset = std::max(0, m_topLineOffset - (area - overlap));
    } else {
        int sum = f;
        int k = m_topLine - 1;
        while (k >= 0 && sum + m_lines[k].height <= area)
            sum += m_lines[k--].height;
        if (k < 0) {
            m_topLine = 0;
            m_topLineOffset = 0;
        } else if (m_lines[k].height > area) {
            // The next line up is taller than the area, so only its lower part is shown. With a
            // sum of 40, a height of 250 and an area of 100 the offset is 190, which leaves 60 of
            // it visible.
            m_topLine = k;
            m_topLineOffset = sum + m_lines[k].height - area;
        } else {
            m_topLine = k + 1;
            m_topLineOffset = 0;
        }
    }
    if (m_topLineOffset == 1 && overlap > 1)
        m_topLineOffset = 0;
    // The lines passed were not added up here, so the height above the top is marked as unknown.
    m_heightAboveTop = -1;
    return m_topLine != oldTop || m_topLineOffset != oldOffset;
}

// Scrolls by a number of lines, negative for up. If the top line is partly scrolled out, going up
// only brings it fully into view, whatever the count.
bool CDocLayout::ScrollTextLines(int count)
{
    bool changed;
    if (count < 0 && m_topLineOffset > 0) {
        m_topLineOffset = 0;
        changed = true;
    } else {
        changed = ScrollToLine(m_topLine + count);
    }
    if (changed)
        FinishScroll();
    return changed;
}

// Collects wheel movement until it amounts to 120 and then scrolls one line, up for positive
// values. Three calls with 40 give one step, on the third. The rest is dropped after a step.
bool CDocLayout::OnMouseWheel(int delta)
{
    g_wheelAccumulator += delta;
    if (std::abs(g_wheelAccumulator) >= 120) {
        ScrollTextLines(g_wheelAccumulator > 0 ? -1 : 1);
        g_wheelAccumulator = 0;
    }
    return true;
}

// Works out the new horizontal offset, limited to 0 on the left and to the extent minus the
// visible width on the right; a tracked position is taken as given. Returns false without
// repainting if nothing changes.
bool CDocLayout::ScrollHorizontal(int request, int trackPosition, int step)
{
    const int w = ContentWidth();
    const int maxOffset = std::max(0, m_hExtent - w);
    int offset = m_scrollX;
    switch (request) {
    case SB_LINELEFT: offset = std::max(0, offset - step); break;
    case SB_LINERIGHT: offset = std::min(offset + step, maxOffset); break;
    case SB_PAGELEFT: offset = std::max(0, offset - w); break;
    case SB_PAGERIGHT: offset = std::min(offset + w, maxOffset); break;
    case SB_THUMBTRACK: offset = trackPosition; break;
    default: break;
    }
    if (offset == m_scrollX)
        return false;
    m_scrollX = offset;
    m_flags |= DVF_TAKE_CARET_COLUMN;
    FinishScroll();
    return true;
}

// Shows the result of a scroll. The caret is hidden before the repaint and updated last, when the
// lines at the new place have been laid out.
void CDocLayout::FinishScroll()
{
    UpdateRedrawAll();
    if (InEditMode()) {
        m_flags &= ~DVF_CARET_SHOWN;
        CaretHide();
    }
    LayOutTo(m_doc ? m_doc->GetCaret() : -1);
    RepaintChanges();
    CaretUpdate();
}

// Stores the caret's place as the hit point that LineUp, LineDown and PageMove aim for. The column
// is taken only on request or when none is set, so going through a short line doesn't lose it.
void CDocLayout::RememberCaretPoint()
{
    if (!m_doc)
        return;
    int line = -1;
    const int top = CaretTop(m_doc->GetCaret(), &line);
    if ((m_flags & DVF_TAKE_CARET_COLUMN) || m_doc->GetTakeCaretColumn() || m_hitPointX < 0)
        m_hitPointX = std::min(PositionToX(line, m_doc->GetCaret()), WrapWidth(false));
    // A caret out of view gives -1, which must not replace the remembered row.
    if (top >= 0)
        m_hitPointY = top;
    m_flags &= ~DVF_TAKE_CARET_COLUMN;
    m_doc->SetTakeCaretColumn(false);
}

// Returns the start of the top line for the caret. With a change pending, or when the top line is
// the last one, the caret's position is returned instead.
int CDocLayout::CaretToTopLine()
{
    if (IsChangePending() || m_topLine >= m_lines.GetSize() - 1) {
        ASSERT_FAILED();
        return m_doc->GetCaret();
    }
    return m_lines[m_topLine].start;
}

// Returns where the word ending at the caret starts. In "ab cd" with the caret at 5, the search
// back meets the blank at 2 and gives 3. Directly after a separator there is no word, and the
// caret itself is returned.
int WordStartBeforeCaret(CDocData& doc)
{
    const CGapText& text = doc.GetGapText();
    const int caret = doc.GetCaret();
    if (caret <= 1 || caret > static_cast<int>(text.size()))
        return caret;
    const bool mayStop = !doc.IsInsideCommand(caret - 1);
    const auto separator = [&](int pos) { return IsWordSeparator(static_cast<unsigned char>(text[static_cast<size_t>(pos)])); };
    if (mayStop && separator(caret - 1))
        return caret;
    if (!mayStop)
        return 1;
    for (int pos = caret - 2; pos >= 1; --pos)
        if (separator(pos))
            return pos + 1;
    // A word that begins with the text starts at 0.
    return separator(0) ? 1 : 0;
}

// Collects the text from first to last, both included, without the bytes of commands. A last
// position beyond the text is moved back to its final byte; a negative or reversed range gives an
// empty string.
std::string GetPlainTextOfRange(CDocData& doc, int first, int last)
{
    const std::string& text = doc.GetTextRef();
    if (first < 0 || last < first || text.empty())
        return {};
    last = std::min(last, static_cast<int>(text.size()) - 1);
    std::string out;
    for (int pos = first; pos <= last; ++pos)
        if (!doc.IsInsideCommand(pos))
            out += text[static_cast<size_t>(pos)];
    return out;
}
