// The line list of the note view and its incremental layout.
#include "views/DocLayout.h"

#include <algorithm>

#include "document/DocAttachments.h"
#include "document/DocData.h"
#include "document/DocText.h"
#include "elements/PrintContext.h"
#include "foundation/AppUtil.h"
#include "views/DocViewHosts.h"

CDocDisplay theDocDisplay;
// Set at the end of a pass that laid out lines, and by StopsAtBoundedEnd when it stands in for
// such a pass.
bool theLayoutChanged = true;

namespace {
int g_sideMargin = 4; // 3 points at 96 pixels per inch
// The text shown without a document: the end marker alone. LayOutLines expects a text to end in
// that marker, so the empty view runs through the same code as a note.
CGapText MakeNoText()
{
    CGapText text;
    text = std::string(1, kEndMarker);
    return text;
}
const CGapText g_noText = MakeNoText();
} // namespace

namespace {

constexpr size_t kMaxShiftGroups = 64;  // then every line takes the shifts at once
constexpr size_t kMaxShifts = 1u << 16; // so is the list of partial deltas bounded
constexpr int kEagerLines = 64;         // so few lines are shifted at once

// Moves the positions of one line that lie at or after from. A value of -1 means there is no such
// command and must stay -1, so it is tested before the comparison.
void ApplyShift(LineDescription& line, int32_t from, int32_t delta)
{
    for (int32_t* p : {&line.start, &line.fontAtStart, &line.fontAtEnd, &line.layout})
        if (*p != -1 && *p >= from)
            *p += delta;
}

} // namespace

// Brings one line up to date with the shifts it has not taken; at least one shift must be pending.
// m_applied counts the entries of m_partial the line has seen. With a group from 10 whose partial
// deltas are 1, 2, 3, a line that took one shift and now starts at 15 gets the remaining 2 for
// positions from 11 on, and starts at 17.
void CLineArray::CatchUp(size_t k) const
{
    LineDescription& line = m_lines[k];
    const uint32_t applied = m_applied[k];
    // The group of the first shift the line has not taken: mostly the last one.
    size_t g = m_groups.size() - 1;
    // A line that missed more than the last group is looked up by its count: the first group whose
    // end lies beyond that count is the one to go on with.
    if (g > 0 && applied < m_groups[g - 1].end)
        g = static_cast<size_t>(
            std::upper_bound(m_groups.begin(), m_groups.end(), applied,
                             [](uint32_t a, const ShiftGroup& group) { return a < group.end; }) -
            m_groups.begin());
    const uint32_t groupStart = g == 0 ? 0 : m_groups[g - 1].end;
    if (g < m_groups.size() && applied > groupStart) {
        // Part of the group taken: the positions it moved lie at or after its start moved by
        // that part's delta (never negative inside a group), the others before its start.
        const int32_t taken = m_partial[applied - 1];
        ApplyShift(line, m_groups[g].from + taken, m_groups[g].delta - taken);
        ++g;
    }
    for (; g < m_groups.size(); ++g)
        ApplyShift(line, m_groups[g].from, m_groups[g].delta);
    m_applied[k] = static_cast<uint32_t>(m_partial.size());
}

// Moves the positions at or after position by delta. Up to 64 lines are changed at once; for more,
// the shift is only recorded and each line takes it when it is read. In that case firstLine no
// longer limits it, and the comparison with position alone decides what moves.
void CLineArray::ShiftPositions(int firstLine, int position, int delta)
{
    if (delta == 0 || m_lines.empty())
        return;
    if (GetSize() - std::max(firstLine, 0) <= kEagerLines) {
        for (int n = std::max(firstLine, 0); n < GetSize(); ++n)
            ApplyShift(Current(n), position, delta);
        return;
    }
    if (!m_groups.empty()) {
        ShiftGroup& last = m_groups.back();
        // Consecutive typing joins one group. Insertions at 100, 101 and 102 give a group from 100
        // with delta 3 and partial deltas 1, 2, 3. This holds because whatever lay at or after 100
        // has already moved to or past the new position, and whatever lay before 100 is still
        // before it. After a net deletion that no longer follows, so a negative group takes no
        // more.
        if (last.delta >= 0 && position >= last.from && position <= last.from + last.delta &&
            m_partial.size() < kMaxShifts) {
            last.delta += delta;
            m_partial.push_back(last.delta);
            last.end = static_cast<uint32_t>(m_partial.size());
            return;
        }
    }
    // At either limit all lines catch up and the records start again empty, which bounds both the
    // memory and the work of CatchUp.
    if (m_groups.size() >= kMaxShiftGroups || m_partial.size() >= kMaxShifts)
        ApplyAll();
    m_partial.push_back(delta);
    m_groups.push_back(ShiftGroup{position, delta, static_cast<uint32_t>(m_partial.size())});
}

void CLineArray::ApplyAll() const
{
    if (m_partial.empty())
        return;
    for (size_t k = 0; k < m_lines.size(); ++k) {
        // The slots inside the gap hold no lines and are skipped in one step.
        if (k == m_gapAt)
            k += m_gapLength;
        if (k >= m_lines.size())
            break;
        if (m_applied[k] != m_partial.size())
            CatchUp(k);
        // The counts refer to m_partial, which is emptied below, so each line has to start again
        // from zero.
        m_applied[k] = 0;
    }
    m_groups.clear();
    m_partial.clear();
}

// Moves the free slots so that they begin at line index at; the order of the lines is unchanged.
// With a gap of 3 slots at 5, moving it to 2 carries slots 2 to 4 into 5 to 7. The copy direction
// follows from the overlap of source and target, and the counts in m_applied have to travel with
// their lines.
void CLineArray::MoveGap(size_t at) const
{
    if (m_gapLength > 0 && at < m_gapAt) {
        std::move_backward(m_lines.begin() + std::ptrdiff_t(at), m_lines.begin() + std::ptrdiff_t(m_gapAt),
                           m_lines.begin() + std::ptrdiff_t(m_gapAt + m_gapLength));
        std::move_backward(m_applied.begin() + std::ptrdiff_t(at), m_applied.begin() + std::ptrdiff_t(m_gapAt),
                           m_applied.begin() + std::ptrdiff_t(m_gapAt + m_gapLength));
    } else if (m_gapLength > 0 && at > m_gapAt) {
        std::move(m_lines.begin() + std::ptrdiff_t(m_gapAt + m_gapLength), m_lines.begin() + std::ptrdiff_t(at + m_gapLength),
                  m_lines.begin() + std::ptrdiff_t(m_gapAt));
        std::move(m_applied.begin() + std::ptrdiff_t(m_gapAt + m_gapLength),
                  m_applied.begin() + std::ptrdiff_t(at + m_gapLength), m_applied.begin() + std::ptrdiff_t(m_gapAt));
    }
    m_gapAt = at;
}

// Gives the lines as one plain vector: pending shifts are applied, the gap is moved behind the
// last line and cut off. The next InsertAt opens a new gap, so the reference should not be kept
// across changes to the array.
const std::vector<LineDescription>& CLineArray::Lines() const
{
    ApplyAll();
    const size_t size = static_cast<size_t>(GetSize());
    MoveGap(size);
    m_lines.resize(size);
    m_applied.resize(size);
    m_gapLength = 0;
    return m_lines;
}

// Answers the index of the first line whose start is greater than position, or the line count when
// there is none; the line that holds the position is thus one less. With starts 0, 10 and 20,
// position 10 gives 2.
int CLineArray::FirstLineStartingAfter(int position) const
{
    // Mostly the line asked for last time holds the position again.
    const int size = GetSize();
    const int hint = m_lastFound;
    if (hint >= 0 && hint < size && Current(hint).start <= position &&
        (hint + 1 == size || position < Current(hint + 1).start))
        return hint + 1;
    int low = 0, high = size;
    // The search reads just the few lines it probes, so the other lines can leave their shifts
    // pending.
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (position < Current(middle).start)
            high = middle;
        else
            low = middle + 1;
    }
    // This is -1 when position lies before the first line; the test of the hint above rejects that
    // value next time.
    m_lastFound = low - 1;
    return low;
}

// Makes line n ready to be laid out again. An existing line is first copied to m_spare, so that
// the pass can compare with it or put it back; an index past the end appends a single line,
// however large n is. The start follows from the line before, which must therefore be finished
// already.
void CLineArray::PrepareLine(int n)
{
    if (n < 0) {
        ASSERT_FAILED();
        return;
    }
    if (n < GetSize()) {
        m_spare = Current(n);
        m_hasSpare = true;
    } else {
        // After the last line, behind the gap.
        m_hasSpare = false;
        n = GetSize();
        m_lines.emplace_back();
        // The new line gets its positions from the present text, so the pending shifts must not be
        // applied to it.
        m_applied.push_back(static_cast<uint32_t>(m_partial.size()));
        HeightsChanged();
    }
    LineDescription& line = Current(n);
    line.start = n == 0 ? 0 : Current(n - 1).End();
}

// Drops line n and all after it. Their heights leave the running sum first, while they can still
// be read.
void CLineArray::Truncate(int n)
{
    if (n < 0 || n >= GetSize())
        return;
    HeightsChanged();
    for (int k = n; k < GetSize(); ++k)
        m_heightSum -= HeightOf(k);
    if (static_cast<size_t>(n) >= m_gapAt) {
        // The gap lies before the cut and stays usable; Slot turns the line index into the place
        // behind it.
        m_lines.resize(Slot(n));
        m_applied.resize(Slot(n));
    } else {
        // The gap goes with the lines.
        m_lines.resize(static_cast<size_t>(n));
        m_applied.resize(static_cast<size_t>(n));
        m_gapAt = static_cast<size_t>(n);
        m_gapLength = 0;
    }
}

// Inserts a line before line n. Its positions must match the present text, since it is marked as
// having taken all shifts. It must not be a reference into the array's own storage, which may be
// reallocated or moved before the line is copied.
void CLineArray::InsertAt(int n, const LineDescription& line)
{
    const size_t at = static_cast<size_t>(std::clamp(n, 0, GetSize()));
    HeightsChanged();
    if (m_gapLength == 0) {
        // A new gap there, room for the lines a paragraph gains while it is typed.
        const size_t room = std::max<size_t>(16, m_lines.size() / 16);
        m_lines.insert(m_lines.begin() + std::ptrdiff_t(at), room, LineDescription{});
        m_applied.insert(m_applied.begin() + std::ptrdiff_t(at), room, 0);
        m_gapAt = at;
        m_gapLength = room;
    } else {
        MoveGap(at);
    }
    m_lines[m_gapAt] = line;
    m_applied[m_gapAt] = static_cast<uint32_t>(m_partial.size());
    ++m_gapAt;
    --m_gapLength;
    m_heightSum += line.height;
}

// With the gap moved in front of line n, removal only widens the gap by that line's slot; nothing
// behind it is copied.
void CLineArray::RemoveAt(int n)
{
    if (n < 0 || n >= GetSize())
        return;
    HeightsChanged();
    MoveGap(static_cast<size_t>(n));
    m_heightSum -= m_lines[m_gapAt + m_gapLength].height;
    ++m_gapLength;
}

// The pending shifts go too, since no line is left to take them. m_lastFound may stay, because the
// search checks it against the line count.
void CLineArray::RemoveAll()
{
    m_lines.clear();
    m_applied.clear();
    m_gapAt = m_gapLength = 0;
    m_groups.clear();
    m_partial.clear();
    m_hasSpare = false;
    m_heightSum = 0;
    HeightsChanged();
}

// Heights have to be changed through here, or the running sum would no longer match the lines. An
// equal height returns early and so leaves results computed from the heights valid. Pending
// position shifts do not matter to a height and are not applied.
void CLineArray::SetHeight(int n, int32_t height)
{
    LineDescription& line = m_lines[Slot(n)];
    if (line.height == height)
        return;
    HeightsChanged();
    m_heightSum += int64_t(height) - line.height;
    line.height = height;
}

// Adds in 64 bits and stops at INT_MAX, so a very long note gives the largest int and not a
// wrapped value.
int CLineArray::TotalHeight() const
{
    int64_t sum = 0;
    for (int n = 0; n < GetSize(); ++n) {
        sum += HeightOf(n);
        if (sum > INT_MAX)
            return INT_MAX;
    }
    return static_cast<int>(sum);
}

CDocLayout::CDocLayout() = default;
// AttachElement registers this object by pointer, so the registration has to end with it.
CDocLayout::~CDocLayout() { UnregisterNoteLayout(this); }

int CDocLayout::SideMargin() { return g_sideMargin; }

void CDocLayout::SetSideMarginFromResolution(int ppi)
{
    // Points to pixels: 3 points at 96 pixels per inch are 3 * 96 / 72 = 4, at 120 they are 5. The
    // margin is never below one pixel.
    g_sideMargin = std::max(1, theDocDisplay.sideMarginPoints * ppi / 72);
}

const CGapText& CDocLayout::Text() const { return m_doc ? m_doc->GetGapText() : g_noText; }

int CDocLayout::TextLength() const { return static_cast<int>(Text().size()); }

// A negative position reads from the start of the text.
const char* CDocLayout::TextAt(int pos) const { return Text().View(static_cast<size_t>(std::max(pos, 0))).data(); }

// Copies the command that starts at pos; the result is empty when pos is outside the text or not
// on a command's start. The copy puts the command into one piece even where the text's gap would
// divide it.
std::string CDocLayout::CommandTextAt(int pos) const
{
    // Font and layout commands are far shorter; a longer run is no command of theirs.
    constexpr size_t kLongestCommand = 512;
    const CGapText& text = Text();
    if (pos < 0 || static_cast<size_t>(pos) >= text.size() || text[static_cast<size_t>(pos)] != kCmdStart)
        return std::string();
    std::string cmd = text.substr(static_cast<size_t>(pos), kLongestCommand);
    const int n = CommandLength(cmd);
    cmd.resize(static_cast<size_t>(std::max(n, 0)));
    return cmd;
}

// Binds the view to a note and drops everything known about the previous one: lines, pending
// change, redraw range, scroll position and tabs.
void CDocLayout::AttachElement(CDocData* doc)
{
    m_doc = doc;
    RegisterNoteLayout(doc, this);
    m_redrawFrom = INT_MAX;
    m_redrawTo = -1;
    m_changeStart = m_changeEnd = -1;
    m_hitPointX = m_hitPointY = -1;
    m_scrollX = 0;
    m_printing = false;
    m_flags &= ~(DVF_MOUSE_LEFT | DVF_RECORD_TABS | DVF_RELAYOUT | DVF_COMMANDS_CHANGED | DVF_BACK_COLORS |
                 DVF_INDENT_WARNING | DVF_EDIT_MODE);
    if (IsActiveEditor())
        m_flags |= DVF_EDIT_MODE;
    m_topLine = m_topLineOffset = 0;
    m_lines.RemoveAll();
    // One empty line is left in the list, which FindLayoutStart takes as nothing laid out yet.
    m_lines.PrepareLine(0);
    m_laidOutEnd = 0;
    m_printWidth = -1;
    // One less than the text's length, so that the lengths differ and the first pass cannot take
    // the shortcut of LayOutLines, which asks for equal ones.
    m_laidOutLength = TextLength() - 1;
    m_heightAboveTop = 0;
    m_paintedTopLine = -1;
    m_paintedTopOffset = 0;
    m_tabCounter = -1;
    m_tabs.clear();
}

void CDocLayout::SetEditMode(bool on)
{
    if (on) {
        m_flags |= DVF_EDIT_MODE;
        m_escapeState = 0;
    } else {
        m_flags &= ~DVF_EDIT_MODE;
    }
    UpdateRedrawAll();
}

bool CDocLayout::HasAttachment(int number)
{
    IDocAttachmentList* list = m_doc ? m_doc->GetAttachments() : nullptr;
    return list && list->Contains(number);
}

// Needs an attachment list, a current device context and a successful measurement. Otherwise it
// answers false and leaves width and height as they were.
bool CDocLayout::GetAttachmentSize(int number, int& width, int& height)
{
    IDocAttachmentList* list = m_doc ? m_doc->GetAttachments() : nullptr;
    IMeasureContext* dc = TheDCPool().GetCurrentDC();
    int32_t w = 0, h = 0;
    if (!list || !dc || !list->Measure(number, *dc, w, h))
        return false;
    width = w;
    height = h;
    return true;
}

// Reading the mode can change the note: mode 3 is replaced by 1 and written back. Without a note
// the mode is 0, so callers that see another mode may use m_doc.
int CDocLayout::GetWrapMode()
{
    if (!m_doc)
        return 0;
    int mode = m_doc->GetWrapMode();
    if (mode == 3) {
        m_doc->SetWrapMode(1);
        mode = 1;
    }
    return mode;
}

int CDocLayout::TextAreaHeight() const { return std::max(0, m_clientHeight - m_rulerHeight); }

// The width follows the vertical bar, which is why LayOutTo starts the lines afresh after showing
// or hiding bars. With a ruler, a client width of 300, a bar of 16 and margins of 4, the lines get
// 276.
int CDocLayout::ContentWidth() const
{
    int w = m_clientWidth;
    if (HasRuler() && HasVerticalBar())
        w -= ScrollBarWidth();
    return std::max(0, w - 2 * SideMargin());
}

// INT_MAX stands for no limit. Printing is decided first, then the single-line field, and the
// note's own mode last. Unwrapped text still needs a real width to be aligned in, hence
// forAlignment.
int CDocLayout::WrapWidth(bool forAlignment)
{
    if (IsPrinting())
        return m_printWidth > 0 ? m_printWidth : INT_MAX;
    if (IsSingleLineFormField())
        return INT_MAX;
    switch (GetWrapMode()) {
    case 0: return forAlignment ? ContentWidth() : INT_MAX;
    case DOC_WRAP_PRINTER: {
        // The text width of a page of the note's printing environment, once it is known.
        CPrintEnvironment* environment = GetPrintEnvironment(m_doc->GetPrintEnvironmentIndex());
        // EnsurePrinter may be what makes the page size known, so the size is asked for again
        // after it. Without a usable page width the window's width serves.
        if (environment && (environment->IsPageSizeKnown() || environment->EnsurePrinter()) &&
            environment->IsPageSizeKnown() && environment->wrapWidth > 0)
            return environment->wrapWidth;
        return ContentWidth();
    }
    default: return ContentWidth();
    }
}

// Discards the lines but keeps m_topLine, so that the next layout can return to the same place.
// LayOutLines corrects it if the new list turns out shorter.
void CDocLayout::ResetLayout()
{
    m_lines.RemoveAll();
    m_laidOutEnd = 0;
    m_changeStart = m_changeEnd = -1;
    m_laidOutLength = TextLength() - 1;
}

void CDocLayout::UpdateRedrawAll()
{
    m_redrawFrom = 0;
    m_redrawTo = m_lines.GetSize() - 1;
}

// Widens the one redraw range to take in the given lines, in either order. With 2 to 3 marked,
// adding 7 to 8 makes it 2 to 8; the added lines forget where they were painted, while 4 to 6 keep
// that.
void CDocLayout::MarkLinesForRedraw(int first, int last)
{
    if (first > last)
        std::swap(first, last);
    first = std::max(first, 0);
    last = std::min(last, m_lines.GetSize() - 1);
    for (int n = first; n <= last; ++n)
        if (n < m_redrawFrom || n > m_redrawTo)
            m_lines[n].paintedTop = -1;
    if (first <= last) {
        m_redrawFrom = std::min(m_redrawFrom, first);
        m_redrawTo = std::max(m_redrawTo, last);
    }
}

int CDocLayout::LineOfPosition(int position) const
{
    if (m_lines.GetSize() == 0 || position < 0)
        return -1;
    const int line = m_lines.FirstLineStartingAfter(position) - 1;
    if (line < 0 || position >= m_lines[line].End())
        return -1;
    return line;
}

void CDocLayout::MarkRangeForRedraw(int from, int to)
{
    const auto lineOf = [this](int pos) {
        int line = LineOfPosition(pos);
        // What lies behind the laid-out lines counts as the last line, so a change at the end
        // still marks something.
        if (line < 0 && m_lines.GetSize() > 0 && pos >= m_lines.Last().start)
            line = m_lines.GetSize() - 1;
        return line;
    };
    const int a = lineOf(from), b = lineOf(to);
    if (a < 0 && b < 0)
        return;
    // If only one end falls on a line, that line alone is marked.
    MarkLinesForRedraw(a < 0 ? b : a, b < 0 ? a : b);
}

int CDocLayout::LineTop(int line) const
{
    int y = -m_topLineOffset;
    if (line >= m_topLine)
        m_lines.VisitHeights(m_topLine, line, [&y](int, int32_t height) { return y += height, true; });
    else
        m_lines.VisitHeights(line, m_topLine, [&y](int, int32_t height) { return y -= height, true; });
    return y;
}

// Stops adding as soon as the sum passes the area, so a result above the area says only that the
// text does not fit, not how high it is.
int CDocLayout::VisibleTextHeight() const
{
    const int area = TextAreaHeight();
    int sum = 0;
    m_lines.VisitHeights(m_topLine, m_lines.GetSize(), [&](int, int32_t height) {
        if (sum > area)
            return false;
        sum += height;
        return true;
    });
    return sum;
}

// With an area of 50, no offset and lines of 20, the third line crosses the lower edge. It is the
// answer when partly visible lines count, else the second is, but no line before the top line.
int CDocLayout::LastVisibleLine(bool partly) const
{
    const int area = TextAreaHeight();
    int y = -m_topLineOffset;
    const int size = m_lines.GetSize();
    const int n = m_lastVisibleMemo.Get(m_lines, {m_topLine, m_topLineOffset, area, 0}, [&] {
        return m_lines.VisitHeights(m_topLine, size, [&](int, int32_t height) { return (y += height) <= area; });
    });
    if (n < size)
        return partly ? n : std::max(m_topLine, n - 1);
    return size - 1;
}

// A negative m_heightAboveTop means unknown and is summed anew here. Code that changes heights or
// the number of lines above the top line must set it to -1.
int CDocLayout::HeightAboveTop()
{
    if (m_heightAboveTop < 0) {
        int sum = 0;
        m_lines.VisitHeights(0, m_topLine, [&sum](int, int32_t height) { return sum += height, true; });
        m_heightAboveTop = sum;
    }
    return m_heightAboveTop;
}

// Gathers the changes since the last pass into one range; from and to are both inclusive.
// LayOutLines uses the range and clears it.
void CDocLayout::NoteTextChange(int from, int to, bool deleted)
{
    const int count = to - from + 1;
    const int length = TextLength();
    // The change lies wholly behind the laid-out lines, so none of them is affected. The length
    // alone follows, which keeps this change out of the shift that the next pass works out.
    if (m_laidOutEnd < from && m_laidOutEnd < to) {
        m_laidOutLength += deleted ? -count : count;
        return;
    }
    // m_laidOutLength stays as it is here; its difference from the new length is how far the next
    // pass moves the old lines.
    m_laidOutEnd += deleted ? -count : count;
    m_changeStart = std::max(0, m_changeStart == -1 ? from : std::min(m_changeStart, from));
    if (deleted) {
        m_changeStart = std::min(m_changeStart, length - 1);
        // A first deletion leaves an empty range that ends one before its start: removing 10 to 12
        // gives start 10 and end 9. LayOutLines knows that form.
        m_changeEnd = std::max(m_changeEnd - count, m_changeStart - 1);
    } else {
        if (m_changeStart >= length - 1)
            m_changeStart = std::max(0, m_changeStart - 1);
        m_changeEnd = std::max(0, std::max(m_changeEnd, to));
    }
    // The range stops at the last character before the end marker.
    m_changeEnd = std::min(m_changeEnd, length - 2);
}

namespace {

// Whether the line starting at start opens with a word of plain text and a blank that come
// before position. The line before it broke where that word stopped fitting and read no
// further than the blank, so a change at position leaves it as it was.
bool FirstWordEndsBefore(const CGapText& text, int start, int position)
{
    if (start < 1 || position > static_cast<int>(text.size()))
        return false;
    int i = start;
    while (i + 1 < position && static_cast<unsigned char>(text[static_cast<size_t>(i)]) > ' ')
        ++i;
    // With the word at 10 to 13 and the blank at 14, a change at 16 passes and one at 15, right
    // behind the blank, does not.
    return i > start && i + 1 < position && text[static_cast<size_t>(i)] == ' ';
}

} // namespace

// Finds the line where the next pass begins, or answers false when the lines are up to date and
// reach the end of the text. Without a change it resumes at the last line, which is laid out
// again.
bool CDocLayout::FindLayoutStart(int* firstLine, int /*position*/)
{
    const int size = m_lines.GetSize();
    if (size == 0 || (size == 1 && m_lines[0].length == 0)) {
        *firstLine = 0;
        return true;
    }
    if (m_changeStart != -1) {
        const int last = m_lines.FirstLineStartingAfter(m_changeStart) - 1;
        // A change may pull words up onto the line before, unless that line ends a paragraph:
        // what follows its line break has no part in it.
        const int start = last >= 1 ? m_lines[last].start : 0;
        const CGapText& text = Text();
        const bool afterBreak = start >= 1 && start <= m_changeStart && static_cast<size_t>(start) < text.size() &&
                                (text[static_cast<size_t>(start) - 1] == '\r' || text[static_cast<size_t>(start) - 1] == '\n') &&
                                !m_referenceLines;
        *firstLine = afterBreak || (!m_referenceLines && FirstWordEndsBefore(text, start, m_changeStart))
                         ? last
                         : std::max(0, last - 1);
        return true;
    }
    if (m_lines.Last().End() >= TextLength())
        return false;
    *firstLine = size - 1;
    return true;
}

// Adds the heights of the lines that start after position, from firstLine backwards, and stops
// once limit is reached. When firstLine starts before position nothing is written, so the caller
// has to initialise height.
void CDocLayout::HeightFromTarget(int firstLine, int position, int* height, int limit)
{
    if (m_lines.GetSize() == 0 || firstLine >= m_lines.GetSize() || m_lines[firstLine].start < position)
        return;
    *height = 0;
    // The lines that start after position, found once: their heights are read without bringing
    // their positions up to date.
    const int after = m_lines.FirstLineStartingAfter(position);
    *height = m_targetHeightMemo.Get(m_lines, {firstLine, after, limit, 0}, [&] {
        int sum = 0;
        m_lines.VisitHeightsDown(firstLine, after - 1, [&](int, int32_t lineHeight) {
            if (sum >= limit)
                return false;
            sum += lineHeight;
            return true;
        });
        return sum;
    });
}

namespace {

// A font or layout command starts in [from, to]; a range reaching the last character holds none.
bool RangeHasLayoutCommands(const CGapText& text, int from, int to)
{
    const int last = static_cast<int>(text.size()) - 1;
    if (from < 0 || to < from || to >= last)
        return false;
    // The range ends before the last character, so reading one past a command's start stays inside
    // the text.
    for (int i = from; i <= to; ++i)
        if (text[static_cast<size_t>(i)] == kCmdStart && (text[static_cast<size_t>(i) + 1] == 'F' || text[static_cast<size_t>(i) + 1] == 'L'))
            return true;
    return false;
}

// Whether [from, to) of text holds a command's start or a tab, read in place.
bool RangeHasCommandOrTab(const CGapText& text, size_t from, size_t to)
{
    const auto holds = [](std::string_view part) {
        return part.find(kCmdStart) != std::string_view::npos || part.find('\t') != std::string_view::npos;
    };
    to = std::min(to, text.size());
    if (from >= to)
        return false;
    // The text lies in two pieces around its gap, and each is searched where it is. With a head of
    // 100 characters, the range 90 to 110 covers the head's last 10 and the tail's first 10.
    const std::string_view head = text.Head(), tail = text.Tail();
    if (from < head.size() && holds(head.substr(from, std::min(to, head.size()) - from)))
        return true;
    if (to <= head.size())
        return false;
    const size_t at = std::max(from, head.size()) - head.size();
    return holds(tail.substr(at, to - head.size() - at));
}

// The last break opportunity of the line being laid out.
struct BreakPoint
{
    // Holds all that is needed to end the line here later: the run, how many of its characters
    // belong to the line, the x before the run, and the font and metrics in force then. What
    // follows the break can so move to the next line without leaving its height behind.
    int kind = 0; // 0 none, 1 after a blank, RUN_TAB after a tab
    int runStart = 0;
    int count = 0;
    int x = 0;
    int font = -1;
    int height = 0;
    int baseline = 0;
};

} // namespace

// A bounded layout that reaches far enough below the target and the screen, with no change
// pending, would lay out only its last line again, as it is, and stop after it: what that pass
// leaves is set without it, the default font applied last. Lines with commands are laid out (an
// attachment may have been measured anew since), and so are lines with tabs.
bool CDocLayout::StopsAtBoundedEnd(int last, int limit, int heightAfterTarget, bool targetReached, int heightOnScreen)
{
    // In these states a new pass could give another result than the old one, or has to record
    // something on its way, so it must really run.
    if ((m_flags & (DVF_COMMANDS_CHANGED | DVF_RECORD_TABS)) || m_referenceLines || !m_hitRanges.empty())
        return false;
    LineDescription& line = m_lines[last];
    if (line.length > 0 && RangeHasCommandOrTab(Text(), static_cast<size_t>(line.start), static_cast<size_t>(line.End())))
        return false;
    // The sums and the test below repeat those at the end of a line in LayOutLines. The two have
    // to stay in step, or this shortcut would stop where the loop goes on.
    if (IsActiveEditor() && targetReached && heightAfterTarget <= limit)
        heightAfterTarget += line.height;
    if (last >= m_topLine && heightOnScreen < limit)
        heightOnScreen += line.height;
    const bool byTarget = heightAfterTarget <= limit && (IsActiveEditor() || m_textPass) && !(m_flags & DVF_SCROLL_TO_HIT);
    if (byTarget || heightOnScreen < limit)
        return false;
    // The flags the line's indents and starting font set, as its layout would.
    int available = 0, leftIndent = 0, rightIndent = 0, firstExtra = 0, layoutPos = -1;
    GetLineIndents(last, &available, &leftIndent, &rightIndent, &firstExtra, &layoutPos);
    // Without a font command of its own the line starts in the default font, applied below.
    if (line.fontAtStart != -1)
        SelectLineStartFont(last);
    line.paintedTop = -1;
    m_runInHit = false;
    m_tabAt = -1;
    ApplyDefaultFont();
    ClearFontCache();
    m_tabs.clear();
    m_tabCounter = -1;
    m_redrawFrom = std::min(m_redrawFrom, last);
    m_redrawTo = last;
    m_flags &= ~DVF_CARET_SHOWN;
    // Same bookkeeping as at the end of a full pass, so that NoteTextChange sees the right end of
    // the laid-out text.
    m_laidOutEnd = line.End();
    theLayoutChanged = true;
    return true;
}

// Brings the lines up to date and answers 0 when there was nothing to do. Text runs are added to a
// line until it ends; the pass stops at the end of the text, at an old line that still fits, or,
// for a position other than -1, when enough lies below the target and the screen. Old lines behind
// the stopping point are kept only if they were found to fit.
int CDocLayout::LayOutLines(int position)
{
    if (IsHitMarking(false))
        UpdateHitRanges();
    // Two heights of the text area: with an area of 400 pixels the pass may stop after 800. A
    // position of -1 or a missing window removes the bound.
    const int limit = position != -1 && HasWindow() ? 2 * TextAreaHeight() : INT_MAX;
    const CGapText& text = Text();
    const int textLength = static_cast<int>(text.size());
    // An empty text cannot be laid out at all. One that merely lacks its end marker goes on, and
    // the branch for a failed NextRun closes its last line.
    if (text.empty() || text.back() != kEndMarker) {
        ASSERT_FAILED();
        SetRelayout();
        if (text.empty())
            return 0;
    }
    int first = 0;
    if (!FindLayoutStart(&first, position))
        return 0;
    // The pictures of the note decode on workers while the lines before them are laid out.
    if (IDocAttachmentList* list = m_doc ? m_doc->GetAttachments() : nullptr)
        list->DecodePicturesAhead();
    m_paintedTopLine = -1;

    int heightAfterTarget = 0;
    bool targetReached = position == -1 || !IsActiveEditor();
    if (position != -1 && IsActiveEditor()) {
        // The lines kept from before count towards the bound as well, otherwise each call would
        // lay out two more screens below them.
        HeightFromTarget(first, position, &heightAfterTarget, limit);
        targetReached = first < m_lines.GetSize() && m_lines[first].start >= position;
    }
    int heightOnScreen = m_screenHeightMemo.Get(m_lines, {m_topLine, first, limit, 0}, [&] {
        int sum = 0;
        m_lines.VisitHeights(m_topLine, first, [&](int, int32_t height) {
            if (sum >= limit)
                return false;
            sum += height;
            return true;
        });
        return sum;
    });
    if (position != -1 && first == m_lines.GetSize() - 1 && m_changeStart == -1 && textLength == m_laidOutLength &&
        StopsAtBoundedEnd(first, limit, heightAfterTarget, targetReached, heightOnScreen))
        return 1;
    ApplyDefaultFont();
    ClearFontCache();

    if ((m_flags & DVF_COMMANDS_CHANGED) || (m_changeStart != -1 && RangeHasLayoutCommands(text, m_changeStart, m_changeEnd)))
        m_flags |= DVF_COMMANDS_CHANGED;
    // A pure deletion has an empty range; it is treated as touching the character now at its
    // start, so that the line with the gap in it is laid out before the pass may stop.
    const int changeEnd = m_changeStart == -1 ? -1 : (m_changeEnd == m_changeStart - 1 ? m_changeStart : m_changeEnd);

    const int delta = textLength - m_laidOutLength;
    m_laidOutLength = textLength;
    // The old lines' positions move with the text now, lazily; a change of font or layout
    // commands takes every later line's commands anew (ShiftCommandPositions below).
    const bool shiftAll = delta != 0 && m_changeStart != -1 && !(m_flags & DVF_COMMANDS_CHANGED);
    // In the other branch only the starts move. The font and layout positions stay old until
    // ShiftCommandPositions, and the comparison with old lines further down allows for that.
    if (shiftAll)
        m_lines.ShiftPositions(first, m_changeStart, delta);
    else if (delta != 0)
        for (int n = first; n < m_lines.GetSize(); ++n)
            m_lines[n].start += delta;
    // Lines from this index on have no earlier version to compare with.
    const int oldCount = m_lines.GetSize();

    // Starts line n with the font and paragraph in which the line before ended, so lines must be
    // prepared in order. The references are taken after PrepareLine because appending a line may
    // move the storage.
    const auto prepare = [this](int n) {
        m_lines.PrepareLine(n);
        LineDescription& line = m_lines[n];
        const LineDescription* prev = n > 0 ? &m_lines[n - 1] : nullptr;
        line.fontAtStart = line.fontAtEnd = prev ? prev->fontAtEnd : -1;
        line.layout = prev ? prev->layout : -1;
    };

    int n = first;
    prepare(n);
    int available = 0, leftIndent = 0, rightIndent = 0, firstExtra = 0, layoutPos = -1;
    GetLineIndents(n, &available, &leftIndent, &rightIndent, &firstExtra, &layoutPos);
    LoadParagraphTabs(layoutPos);
    if (m_lines[n].fontAtStart != -1) // else the default font applied above
        SelectLineStartFont(n);
    int height = 0, baseline = 0;
    AccumulateLineMetrics(&height, &baseline);
    m_tabCounter = 0;
    const bool wrapping = GetWrapMode() != 0 && !IsSingleLineFormField();

    // Per line: the width so far, the characters used, the part of the width that is shown command
    // codes, and the overhang of the latest text.
    int x = 0, chars = 0, shownCodes = 0, overhang = 0;
    int fontPos = m_lines[n].fontAtEnd;
    int rememberedHeight = height, rememberedBaseline = baseline;
    bool textMet = false, fontMet = false;
    BreakPoint bp;
    bool heightsChanged = false;
    int firstChanged = first;
    int lastAfterChange = -1;
    int lastLaidOut = n;
    bool complete = false;

    int runStart = m_lines[n].start, runLength = 0;
    while (true) {
        if (!NextRun(&runStart, &runLength, -1)) {
            // A text without its end marker: the last line ends with the text.
            LineDescription& line = m_lines[n];
            if (line.start < textLength) {
                line.length = textLength - line.start;
                line.width = x;
                line.fontAtEnd = fontPos;
                line.layout = layoutPos;
                m_lines.SetHeight(n, height);
                line.baseline = baseline;
                heightsChanged = true;
                lastLaidOut = n;
            }
            complete = true;
            break;
        }
        const char* run = TextAt(runStart);
        const int kind = ClassifyRun(run, runLength);
        LineDescription& line = m_lines[n];
        // Font commands ahead of the first text only replace fontAtStart, so of two in a row the
        // second counts. The font is selected and measured here once something visible needs it.
        const auto meetText = [&] {
            if (!textMet && fontMet) {
                SelectFontAt(line.fontAtStart);
                AccumulateLineMetrics(&height, &baseline);
                rememberedHeight = height, rememberedBaseline = baseline;
            }
            textMet = true;
        };
        if (kind == 'A') {
            meetText();
            // An attachment command is five characters long with two digits at index 2 and 3, so
            // the digits 0 and 7 give 7. Any other length gives -1.
            const int number = runLength == 5 ? (run[2] - '0') * 10 + (run[3] - '0') : -1;
            if (!HasAttachment(number)) {
                if (number <= 0)
                    ASSERT_FAILED();
                SetRelayout();
            } else {
                int w = 0, h = 0;
                const int boxHeight = GetAttachmentSize(number, w, h) ? h + 2 : 22;
                // The attachment stands on the baseline, with the font's descent below it. A
                // picture 30 high needs a baseline of 32; with a descent of 4 the line is at least
                // 36 high.
                baseline = std::max(baseline, boxHeight);
                height = std::max(height, baseline + TheDCPool().GetTextMetrics().tmDescent);
            }
        } else if (kind == 'F') {
            fontPos = runStart;
            fontMet = true;
            if (textMet) {
                ApplyFontCommand(run, runLength);
                AccumulateLineMetrics(&height, &baseline);
            } else {
                line.fontAtStart = runStart;
            }
        } else if (kind == 'L') {
            layoutPos = runStart;
            LoadParagraphTabs(runStart);
            ParseLayoutCommand(run, runLength, &leftIndent, &rightIndent, &firstExtra, &line);
            const int wrap = WrapWidth(false);
            // Subtracting the indents from INT_MAX would turn no limit into an ordinary width,
            // hence the test.
            available = wrap == INT_MAX ? INT_MAX : wrap - leftIndent - rightIndent;
        } else {
            meetText();
            if (kind == RUN_TEXT)
                TrailingOverhang(&overhang, runStart, runLength);
        }

        // Shown codes take no room from the text: with 300 available and 40 of codes the line may
        // reach 340, so it breaks in the same place either way.
        const int widthLimit = wrapping && available != INT_MAX ? available + shownCodes : INT_MAX;
        int used = 0;
        m_tabAt = kind == RUN_TAB ? runStart : -1;
        int count = FitRun(run, runLength, widthLimit, x, leftIndent, bp.kind != 0, &used);
        // The first thing on a line is taken even if it is too wide, one character of text or the
        // whole command. Otherwise a narrow window would yield lines without content and the pass
        // would not advance.
        if (chars == 0 || x == shownCodes) {
            if (kind == RUN_TEXT && count == 0) {
                count = 1;
                used = RunWidth(run, 1, x + leftIndent);
            } else if ((kind == 'A' || kind == 'C') && count < runLength) {
                count = runLength;
                used = RunWidth(run, runLength, x + leftIndent);
            }
        }
        // The line lengths are dictated by another list. If that line has 40 characters and 30 are
        // used, this run may give 10, whatever would fit. Lines past the end of that list use its
        // last length.
        if (m_referenceLines) {
            const int refIndex = std::min(n, m_referenceLines->GetSize() - 1);
            if (refIndex >= 0) {
                const int want = (*m_referenceLines)[refIndex].length - chars;
                if (count > want)
                    count = std::max(0, want);
                else if (count < want)
                    count = std::min(runLength, want);
                if (kind == RUN_TEXT && count > 0)
                    used = CurrentDC()->TextExtent(run, count);
            }
        }
        if (theDocDisplay.showCodes && (kind == 'A' || kind == 'C' || kind == 'F' || kind == 'L'))
            shownCodes += RunWidth(run, runLength, x + leftIndent);
        if (kind == RUN_TAB)
            ++m_tabCounter;

        const bool ends = (wrapping && count < runLength) || kind == RUN_LF || kind == RUN_CR || kind == RUN_END ||
                          kind == 'P' || (m_referenceLines && count < runLength);
        if (!ends) {
            chars += runLength;
            if (wrapping) {
                if (kind == RUN_TEXT) {
                    const void* blank = nullptr;
                    for (int i = runLength - 1; i >= 0; --i)
                        if (run[i] == ' ') {
                            blank = run + i;
                            break;
                        }
                    if (blank) {
                        // The count includes the blank: in "one two th" it is 8. The x is the one
                        // before the run, from which the width up to the blank is measured if the
                        // line returns here.
                        bp = BreakPoint{1, runStart, static_cast<int>(static_cast<const char*>(blank) - run) + 1, x, fontPos,
                                        height, baseline};
                    }
                    // The overhang is left out while text goes on and added back where the line
                    // ends. A run of 50 with an overhang of 2 advances by 48.
                    x += used - overhang;
                } else if (kind == RUN_TAB) {
                    bp = BreakPoint{RUN_TAB, runStart, 1, x, fontPos, height, baseline};
                    x += used;
                } else if (kind == 'A') {
                    // These metrics include this attachment but not the next. If the next one does
                    // not fit, the line falls back to them and does not keep the height of
                    // something that moved on.
                    rememberedHeight = height, rememberedBaseline = baseline;
                    x += used;
                } else {
                    x += used;
                }
            } else {
                x += used;
            }
            continue;
        }

        // The line ends here.
        int nextStart = runStart + runLength;
        if (kind == RUN_TEXT) {
            // The line may end at the fitted count if a blank lies on either side of it: in "hello
            // world" that is after 5 or 6 characters. Without an earlier break the word itself is
            // split.
            const bool breakHere = (count > 0 && (run[count] == ' ' || run[count - 1] == ' ')) ||
                                   (count == 0 && run[0] == ' ') || bp.kind == 0 || m_referenceLines;
            const int fontBefore = fontPos;
            if (breakHere) {
                x += used;
                // SkipBreak may pass a font command, which is why it can change fontPos. With
                // dictated lengths nothing is skipped, as the count is already exact.
                nextStart = m_referenceLines ? runStart + count : SkipBreak(runStart + count, &fontPos);
            } else {
                // Going back to the break point: its font has to be selected before RunWidth, or
                // the text would be measured in the font of a later run.
                if (bp.font != fontPos)
                    SelectFontAt(bp.font);
                fontPos = bp.font;
                height = bp.height;
                baseline = bp.baseline;
                x = bp.x + RunWidth(TextAt(bp.runStart), bp.count, bp.x + leftIndent);
                nextStart = SkipBreak(bp.runStart + bp.count, &fontPos);
            }
            // The selected font must match fontPos again, because the next line's first metrics
            // are read from it.
            if (fontPos != fontBefore || !breakHere)
                SelectFontAt(fontPos);
        } else if (kind == RUN_TAB) {
            x += used;
        } else if (kind == 'A' || kind == 'C') {
            // What did not fit goes to the next line as a whole. There it comes first and is taken
            // regardless of its width, so it cannot be passed on for ever.
            nextStart = runStart;
            x += overhang;
            if (kind == 'A')
                height = rememberedHeight, baseline = rememberedBaseline;
        } else if (kind == 'P') {
            PrintCommandMetrics(&height, &baseline);
            x += overhang;
        } else {
            if (kind == 'F' || kind == 'L')
                SetRelayout();
            x += overhang;
        }

        if (m_referenceLines && count == 0 && kind != RUN_TEXT)
            nextStart = runStart;
        nextStart = std::max(nextStart, line.start + 1); // a damaged text still makes progress

        // The old line has to be copied now, since preparing the next one overwrites the spare.
        const bool hadOld = n < oldCount && m_lines.HasSpare();
        const LineDescription old = hadOld ? m_lines.Spare() : LineDescription{};
        line.length = nextStart - line.start;
        line.width = kind == 'P' ? available : x;
        line.fontAtEnd = fontPos;
        line.layout = layoutPos;
        m_lines.SetHeight(n, height);
        line.baseline = baseline;
        line.paintedTop = -1;
        // A new height moves all lines below, so the redraw range will run to the last line. Above
        // the top line it also makes the stored height there invalid.
        if (!hadOld || old.height != height) {
            heightsChanged = true;
            if (n < m_topLine)
                m_heightAboveTop = -1;
        }
        // A line before the change that kept its text and size needs no repainting.
        if (n == firstChanged && hadOld && old.length == line.length && old.width == line.width &&
            old.height == height && old.baseline == baseline && m_changeStart >= line.start + old.length)
            firstChanged = n + 1;
        lastLaidOut = n;

        // Metrics of the next line start from the current font.
        height = baseline = 0;
        AccumulateLineMetrics(&height, &baseline);
        rememberedHeight = height, rememberedBaseline = baseline;
        x = chars = shownCodes = overhang = 0;
        bp = BreakPoint{};
        textMet = fontMet = false;

        const int end = line.End();
        // Ends up as the last line laid out that reaches past the change; redrawing and the cut of
        // an unfinished pass both go at least that far.
        if (end > changeEnd && changeEnd != INT_MAX)
            lastAfterChange = n;
        // The line that contains the target only sets the flag; counting starts with the line
        // after it.
        if (position != -1 && IsActiveEditor()) {
            if (!targetReached && end > position)
                targetReached = true;
            else if (targetReached && heightAfterTarget <= limit)
                heightAfterTarget += line.height;
        }
        if (n >= m_topLine && heightOnScreen < limit)
            heightOnScreen += line.height;

        // A line whose own end was changed may have changed where the next paragraph starts.
        if (end - 1 > changeEnd) {
            const int size = m_lines.GetSize();
            // The last line of the list is left out of the comparison with -1, so the pass does
            // not resume at it.
            const int J = n + 1 < size - 1 ? m_lines[n + 1].start : -1;
            const int K = n + 2 < size - 1 ? m_lines[n + 2].start : -1;
            const bool spare = m_lines.HasSpare() && n < oldCount;
            // Old lines only resume when they also start in the font and paragraph now in effect.
            const auto moved = [&](int pos) {
                // Without the general shift the old lines still hold old command positions. With a
                // change at 20 and a delta of 3, a command noted at 50 is compared as 53.
                return !shiftAll && pos != -1 && m_changeStart != -1 && pos >= m_changeStart ? pos + delta : pos;
            };
            const auto inStep = [&](const LineDescription& old) {
                return moved(old.fontAtStart) == line.fontAtEnd && moved(old.layout) == line.layout;
            };
            // The new line ends where the next old line starts, in the same font and paragraph, so
            // breaking on would only repeat the old lines.
            if (J != -1 && end == J && inStep(m_lines[n + 1])) {
                complete = true;
                break;
            }
            // The new line ends where the line it replaced began: the change added one line. The
            // old line is put back behind the new one and the rest stays.
            if (spare && end == m_lines.Spare().start && end < textLength && m_changeStart != -1 && inStep(m_lines.Spare())) {
                m_lines.InsertAt(n + 1, m_lines.Spare());
                complete = true;
                break;
            }
            // The new line reaches the start of the line after next, so the one between has been
            // absorbed and is removed.
            if (K != -1 && end == K && inStep(m_lines[n + 2])) {
                m_lines.RemoveAt(n + 1);
                complete = true;
                break;
            }
            // A bounded pass may stop only when no old line is left to meet, and both the target
            // and the screen have enough below them.
            if (position != -1 && J == -1) {
                const bool byTarget = heightAfterTarget <= limit && (IsActiveEditor() || m_textPass) &&
                                      !(m_flags & DVF_SCROLL_TO_HIT);
                if (!byTarget && heightOnScreen >= limit)
                    break;
            }
        }
        if (end >= textLength) {
            // Old lines behind the end of the text have nothing left to show.
            m_lines.Truncate(n + 1);
            complete = true;
            break;
        }
        ++n;
        prepare(n);
        // Indents again from the paragraph's command: the first-line extra applies to a
        // paragraph's first line only, also one that starts inside this pass.
        m_lines[n].layout = layoutPos;
        GetLineIndents(n, &available, &leftIndent, &rightIndent, &firstExtra, &layoutPos);
        // The next run is sought from the line's start and not from the end of the last run, which
        // may lie further on when the line went back to a break point.
        runStart = m_lines[n].start;
        runLength = 0;
    }

    ApplyDefaultFont();
    ClearFontCache();
    m_tabs.clear();
    m_tabCounter = -1;
    if (complete) {
        // A line that starts at or behind the text's end is dropped, but one line remains in the
        // list.
        while (m_lines.GetSize() > 1 && m_lines.Last().start >= textLength)
            m_lines.Truncate(m_lines.GetSize() - 1);
        if (m_topLine >= m_lines.GetSize()) {
            m_topLine = std::max(0, m_lines.GetSize() - 1);
            m_topLineOffset = 0;
            m_heightAboveTop = -1;
        }
    } else {
        // An unfinished pass met no old line that fits, so what lies behind its own lines is
        // outdated and is laid out by a later call.
        const int keep = std::max(lastLaidOut, lastAfterChange) + 1;
        m_lines.Truncate(keep);
    }
    const int last = m_lines.GetSize() - 1;
    m_redrawFrom = std::min(m_redrawFrom, firstChanged);
    const bool countChanged = m_lines.GetSize() != oldCount;
    // Lines that came or went above the top line change the height above it.
    if (countChanged && first < m_topLine)
        m_heightAboveTop = -1;
    // With the same heights and the same number of lines, nothing below the change has moved and
    // the redraw can end there.
    const int redrawTo = heightsChanged || countChanged || (m_flags & DVF_COMMANDS_CHANGED) ? last : lastAfterChange;
    m_redrawTo = std::min(std::max(m_redrawTo, redrawTo), last);
    m_flags &= ~DVF_CARET_SHOWN;

    if (delta != 0 && m_changeStart != -1 && lastLaidOut + 1 < m_lines.GetSize() && (m_flags & DVF_COMMANDS_CHANGED))
        ShiftCommandPositions(lastLaidOut, delta);
    m_flags &= ~DVF_COMMANDS_CHANGED;
    // The change is used up. From here NoteTextChange measures new ones against the end noted
    // below.
    m_changeStart = m_changeEnd = -1;
    m_laidOutEnd = m_lines.GetSize() ? m_lines.Last().End() : -1;
    theLayoutChanged = true;
    return 1;
}

// Corrects the commands noted in the kept lines after a font or layout command changed. A command
// from before a line is replaced by the one the last laid-out line ended with; from the first
// command inside a kept line on, positions move by delta. With delta 4 and a last font at 30, a
// line that started at 50 with font 20 gets 30, and a later command at 80 becomes 84.
void CDocLayout::ShiftCommandPositions(int lastLaidOut, int delta)
{
    const CGapText& text = Text();
    const auto isCommand = [&text](int pos, char kind) {
        return pos >= 0 && static_cast<size_t>(pos) + 1 < text.size() && text[static_cast<size_t>(pos)] == kCmdStart &&
               text[static_cast<size_t>(pos) + 1] == kind;
    };
    (void)isCommand;
    const int F = m_lines[lastLaidOut].fontAtEnd;
    const int P = m_lines[lastLaidOut].layout;
    bool fontShifted = false, layoutShifted = false;
    for (int k = lastLaidOut + 1; k < m_lines.GetSize(); ++k) {
        LineDescription& line = m_lines[k];
        // The start has been moved already, while the commands have not; they can only be compared
        // with the old start.
        const int oldStart = line.start - delta;
        if (line.fontAtStart == -1) {
            line.fontAtStart = F;
        } else if (line.fontAtStart >= oldStart || fontShifted) {
            line.fontAtStart += delta;
            fontShifted = true;
        } else {
            line.fontAtStart = F;
        }
        // The end font is judged by what held for the start font. Setting fontShifted afterwards
        // makes the following lines move theirs too.
        const bool startShifted = fontShifted;
        if (line.fontAtEnd == -1) {
            line.fontAtEnd = line.fontAtStart;
        } else if (line.fontAtEnd >= oldStart || startShifted) {
            line.fontAtEnd += delta;
            fontShifted = true;
        } else {
            line.fontAtEnd = F;
        }
        if (line.layout != -1 && (line.layout >= oldStart || layoutShifted)) {
            line.layout += delta;
            layoutShifted = true;
        } else if (line.layout != -1 || P != -1) {
            line.layout = P;
        }
        ASSERT(line.fontAtStart == -1 || isCommand(line.fontAtStart, 'F'));
        ASSERT(line.layout == -1 || isCommand(line.layout, 'L'));
    }
}

// Extent and page in pixels; they are equal when everything fits. The extent is rounded up so that
// the last page begins at the top of a line: 35 lines of 30 make 1050, and with an area of 400 the
// last page would start at 650, inside a line, so it starts at 660 and the extent becomes 1060.
void CDocLayout::ComputeScrollExtents(int* extent, int* page)
{
    *page = TextAreaHeight();
    if (*page <= 0) {
        *extent = *page = 0;
        return;
    }
    const int area = *page;
    *extent = m_extentMemo.Get(m_lines, {area, 0, 0, 0}, [&] {
        int total = m_lines.RunningHeight();
        if (total <= area)
            return total;
        // The line that holds the top of the last page, found from the end.
        const int largest = total - area;
        const int size = m_lines.GetSize();
        // Starts with the top of the last line, which is also the bottom of the line before it.
        int bottom = total - (size > 0 ? m_lines.HeightOf(size - 1) : 0);
        m_lines.VisitHeightsDown(size - 2, -1, [&](int, int32_t height) {
            if (bottom <= largest)
                return false;
            const int top = bottom - height;
            if (largest > top) {
                total = bottom + area;
                return false;
            }
            bottom = top;
            return true;
        });
        return total;
    });
    *page = std::min(*page, *extent);
}

// Lays out and fits the scroll bars to the result. The answer is 0 when the bars changed and the
// lines were laid out afresh, and also for a pass while printing or recording tabs, which leaves
// the bars alone; otherwise it is 1.
int CDocLayout::LayOutTo(int position)
{
    if (!LayOutLines(position))
        return 1;
    if (IsPrinting() || (m_flags & DVF_RECORD_TABS))
        return 0;
    int vExtent = 0, vPage = 0;
    ComputeScrollExtents(&vExtent, &vPage);
    int hExtent = 0, hPage = 0;
    // In wrap mode 1 the lines follow the window, so there is no horizontal extent. In the other
    // modes the widest line sets it.
    if (GetWrapMode() != 1) {
        hPage = ContentWidth();
        for (int n = 0; n < m_lines.GetSize(); ++n)
            hExtent = std::max(hExtent, m_lines.WidthOf(n));
        hPage = std::min(hPage, hExtent);
        if (ContentWidth() == 0)
            hExtent = hPage = 0;
    }
    const bool needV = vPage < vExtent;
    const bool needH = hPage < hExtent;
    if (!HasWindow() || (needV == HasVerticalBar() && needH == HasHorizontalBar())) {
        SetBarRanges(vExtent, vPage, hExtent, hPage);
        return 1;
    }
    const bool hadV = HasVerticalBar();
    // Without a horizontal bar the user could not scroll back, so the text returns to the left
    // edge.
    if (!needH)
        m_scrollX = 0;
    ShowBars(needV, needH);
    // The bars change the width available to the lines, so none of the old breaks can be relied
    // on.
    ResetLayout();
    LayOutLines(position);
    ComputeScrollExtents(&vExtent, &vPage);
    if ((vPage < vExtent) != needV) {
        // The bar's own width flips the need: keep it shown (the window disables it).
        ShowBars(true, needH);
        if (!hadV) {
            ResetLayout();
            LayOutLines(position);
        }
    } else if (!needV) {
        // All the text fits on one page, so the view returns to the first line, with nothing above
        // it.
        m_topLine = m_topLineOffset = m_heightAboveTop = 0;
        UpdateRedrawAll();
    }
    SetBarRanges(vExtent, vPage, hExtent, hPage);
    UpdateRedrawAll();
    return 0;
}
