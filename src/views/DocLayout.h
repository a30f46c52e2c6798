#pragma once
// The model half of the note editor view: the laid-out lines of a note's text, the run
// readers that measure it through the device-context pool, the incremental line layout, the
// caret and point geometry, and vertical scrolling. The window (ui/DocView) derives from it and
// answers the window questions (client size, scroll bars, focus); headless tests set them.

#include <algorithm>
#include <array>
#include <atomic>
#include <climits>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "document/DocCmd.h"
#include "foundation/LogFont.h"
#include "views/DCPool.h"

class CDocData;
class CPrintContext;
class IDrawContext;
class CGapText;
class COleDataSource;

struct LineDescription
{
    int32_t start = 0;
    int32_t length = 0;
    int32_t width = 0;
    int32_t fontAtStart = -1;
    int32_t fontAtEnd = -1;
    int32_t layout = -1;
    int32_t height = 0;
    int32_t baseline = 0;
    int32_t paintedTop = -1;
    uint8_t pageStart = 0;

    int32_t End() const { return start + length; }
    bool SameLayout(const LineDescription& o) const
    {
        return start == o.start && length == o.length && width == o.width &&
               fontAtStart == o.fontAtStart && fontAtEnd == o.fontAtEnd && layout == o.layout &&
               height == o.height && baseline == o.baseline;
    }
};

// The laid-out lines. A change of the text moves the positions of every later line; those
// moves are kept as a short list of shifts and applied to a line when it is next reached, so
// that a keystroke does not touch the thousands of lines after it. The lines are held with a
// gap of unused entries where lines were inserted or removed last, so that a line more or less
// at the place of typing moves no others.
class CLineArray
{
public:
    int GetSize() const { return static_cast<int>(m_lines.size() - m_gapLength); }
    LineDescription& operator[](int n) { return Current(n); }
    const LineDescription& operator[](int n) const { return Current(n); }
    LineDescription& Last() { return Current(GetSize() - 1); }
    // A line's height and width, read without bringing its positions up to date.
    int32_t HeightOf(int n) const { return m_lines[Slot(n)].height; }
    int32_t WidthOf(int n) const { return m_lines[Slot(n)].width; }
    // Calls visit(n, height) for the lines from first up to end (exclusive) while it answers
    // true, read as HeightOf reads them; the line it answered false for, else end (at most the
    // size).
    template <typename Visit> int VisitHeights(int first, int end, Visit&& visit) const;
    // The same from line last down to stop (exclusive); the line it answered false for, else stop.
    template <typename Visit> int VisitHeightsDown(int last, int stop, Visit&& visit) const;

    void PrepareLine(int n);
    void Truncate(int n);
    void InsertAt(int n, const LineDescription& line);
    void RemoveAt(int n);
    void RemoveAll();
    int TotalHeight() const;
    // The layout sets heights through SetHeight so that the running total stays right.
    void SetHeight(int n, int32_t height);
    int RunningHeight() const { return static_cast<int>(std::min<int64_t>(m_heightSum, INT_MAX)); }
    // Changes whenever a line's height changes or lines come or go; a copy keeps it, so that a
    // figure taken over the heights holds while the stamp is the one it was taken at.
    uint64_t HeightStamp() const { return m_heightStamp; }
    bool HasSpare() const { return m_hasSpare; }
    const LineDescription& Spare() const { return m_spare; }
    const std::vector<LineDescription>& Lines() const;

    // Adds delta to every start, font and layout position at or after position (-1 stays -1);
    // the lines before firstLine hold no such position.
    void ShiftPositions(int firstLine, int position, int delta);
    // The index of the first line starting after position (GetSize() when none does).
    int FirstLineStartingAfter(int position) const;

private:
    // Shifts that act as one: each starts inside what the ones before it inserted, so that every
    // position the first moved is moved by the later ones too. It holds the shifts up to end.
    struct ShiftGroup
    {
        int32_t from;
        int32_t delta;
        uint32_t end;
    };
    // Where line n is held.
    size_t Slot(int n) const
    {
        const size_t k = static_cast<size_t>(n);
        return k < m_gapAt ? k : k + m_gapLength;
    }
    LineDescription& Current(int n) const
    {
        const size_t k = Slot(n);
        if (m_applied[k] != m_partial.size())
            CatchUp(k);
        return m_lines[k];
    }
    void CatchUp(size_t k) const;
    void ApplyAll() const;
    void MoveGap(size_t at) const; // the gap then starts before line at
    void HeightsChanged() { m_heightStamp = theLastHeightStamp.fetch_add(1, std::memory_order_relaxed) + 1; }

    mutable std::vector<LineDescription> m_lines;
    mutable std::vector<uint32_t> m_applied; // how many of the shifts each line has taken
    mutable std::vector<ShiftGroup> m_groups;
    // By shift: its group's delta up to and including it.
    mutable std::vector<int32_t> m_partial;
    mutable int m_lastFound = 0; // the line FirstLineStartingAfter found last, less one
    mutable size_t m_gapAt = 0;     // the gap's entries come before the line of this index
    mutable size_t m_gapLength = 0;
    int64_t m_heightSum = 0;
    uint64_t m_heightStamp = 0;
    static inline std::atomic<uint64_t> theLastHeightStamp{0};
    LineDescription m_spare;
    bool m_hasSpare = false;
};

template <typename Visit> int CLineArray::VisitHeights(int first, int end, Visit&& visit) const
{
    // The held lines form two runs, before the gap and after it.
    end = std::min(end, GetSize());
    int n = std::max(first, 0);
    const LineDescription* before = m_lines.data();
    for (const int runEnd = std::min(end, static_cast<int>(m_gapAt)); n < runEnd; ++n)
        if (!visit(n, before[n].height))
            return n;
    const LineDescription* after = before + m_gapLength;
    for (; n < end; ++n)
        if (!visit(n, after[n].height))
            return n;
    return end;
}

template <typename Visit> int CLineArray::VisitHeightsDown(int last, int stop, Visit&& visit) const
{
    stop = std::max(stop, -1);
    int n = std::min(last, GetSize() - 1);
    const LineDescription* before = m_lines.data();
    const LineDescription* after = before + m_gapLength;
    for (const int runStop = std::max(stop, static_cast<int>(m_gapAt) - 1); n > runStop; --n)
        if (!visit(n, after[n].height))
            return n;
    for (; n > stop; --n)
        if (!visit(n, before[n].height))
            return n;
    return stop;
}

// Figures taken over line heights (a sum, a line found by them), the last two kept with the
// lines' height stamp and the arguments each was taken for: a keystroke's passes ask for two.
class CHeightMemo
{
public:
    using Key = std::array<int, 4>;
    template <typename Compute> int Get(const CLineArray& lines, const Key& key, Compute&& compute)
    {
        const uint64_t stamp = lines.HeightStamp();
        for (Entry& entry : m_entries)
            if (entry.valid && entry.stamp == stamp && entry.key == key)
                return entry.value;
        Entry& entry = m_entries[m_next];
        m_next ^= 1;
        entry = Entry{stamp, key, compute(), true};
        return entry.value;
    }

private:
    struct Entry
    {
        uint64_t stamp = 0;
        Key key{};
        int value = 0;
        bool valid = false;
    };
    Entry m_entries[2];
    int m_next = 0;
};

// View state bits.
enum : uint32_t {
    DVF_CARET_SHOWN = 0x001,
    DVF_RELAYOUT = 0x002,
    DVF_COMMANDS_CHANGED = 0x008,
    DVF_MOUSE_LEFT = 0x010,
    DVF_RECORD_TABS = 0x020,
    DVF_TAKE_CARET_COLUMN = 0x040,
    DVF_BACK_COLORS = 0x080,
    DVF_SCROLL_TO_HIT = 0x100,
    DVF_INDENT_CUT = 0x200,
    DVF_EDIT_MODE = 0x400,
    DVF_INDENT_WARNING = 0x800,
};

// Run kinds of ClassifyRun besides the command letters.
enum { RUN_MALFORMED = 0, RUN_TEXT = 1, RUN_TAB = 9, RUN_LF = 10, RUN_CR = 13, RUN_END = 23 };

// Program-wide display switches of the editor.
struct CDocDisplay
{
    bool showCodes = false;      // formatting codes shown as text
    double defaultTabInches = 0.5;
    int sideMarginPoints = 3;
};
extern CDocDisplay theDocDisplay;
extern bool theLayoutChanged; // any layout ran since the page breaks were computed
// Set while the Add to Dictionary dialog is open: no drop is taken meanwhile.
extern bool theDictionaryDialogOpen;

// Edges a drag rests near (DragScroll); kDragNoEdge when it rests near none.
enum : int { kDragEdgeBottom = 1, kDragEdgeTop = 2, kDragEdgeRight = 4, kDragEdgeLeft = 8, kDragNoEdge = 0xffff };
// Drop effects.
enum : int { kDropNone = 0, kDropCopy = 1, kDropMove = 2 };

class CDocLayout
{
public:
    CDocLayout();
    virtual ~CDocLayout();

    void AttachElement(CDocData* doc);
    CDocData* GetDocument() const { return m_doc; }

    // Window answers; headless views use the fields below.
    virtual bool HasWindow() const { return m_hasWindow; }
    virtual bool IsActiveEditor() const { return m_activeEditor; }
    virtual bool IsSingleLineFormField() const { return false; }
    virtual bool IsFormField() const { return false; }
    virtual bool IsPrinting() const { return m_printing; }
    // Attachment display size; false when it has nothing of its own to show.
    virtual bool GetAttachmentSize(int number, int& width, int& height);
    virtual bool HasAttachment(int number);
    // Scroll bars: the window shows them; headless views record the need.
    virtual bool HasVerticalBar() const { return m_vbarShown; }
    virtual bool HasHorizontalBar() const { return m_hbarShown; }
    virtual void ShowBars(bool vertical, bool horizontal) { m_vbarShown = vertical, m_hbarShown = horizontal; }
    virtual void SetBarRanges(int vExtent, int vPage, int hExtent, int hPage)
    {
        m_vExtent = vExtent, m_vPage = vPage, m_hExtent = hExtent, m_hPage = hPage;
    }
    virtual int ScrollBarWidth() const { return 0; }
    virtual bool HasRuler() const { return false; }
    virtual void RepaintChanges() {}   // redraw the marked lines now
    virtual void CaretHide() {}
    virtual void CaretUpdate() {}

    void SetClientArea(int width, int height) { m_clientWidth = width, m_clientHeight = height; }
    int ClientWidth() const { return m_clientWidth; }
    int ClientHeight() const { return m_clientHeight; }
    static int SideMargin();
    static void SetSideMarginFromResolution(int ppi);

    // Geometry.
    int TextAreaHeight() const;
    int ContentWidth() const;
    int WrapWidth(bool forAlignment);
    int GetWrapMode();

    // Layout.
    int LayOutTo(int position);
    int LayOutLines(int position);
    void ComputeScrollExtents(int* extent, int* page);
    void ResetLayout();
    void NoteTextChange(int from, int to, bool deleted);
    bool IsChangePending() const { return m_changeStart != -1; }
    void UpdateRedrawAll();
    void MarkLinesForRedraw(int first, int last);
    void MarkRangeForRedraw(int from, int to);
    int LineTop(int line) const;
    int VisibleTextHeight() const;
    int LastVisibleLine(bool partly) const;
    int HeightAboveTop();

    // Search hits: the filter's key places in the note's text, marked while the filter shows
    // the item, the view is not the active editor and no text pass runs.
    virtual void UpdateHitRanges();
    bool IsHitMarking(bool requireHits) const;
    // Whether the run NextRun returned last lies inside a hit.
    bool IsRunInHit() const { return m_runInHit; }
    // Marking is off while set (a full paint into another device context, a text pass).
    static int theHitMarkingSuspended;

    // Runs and measuring. The run after *runStart + *runLength; limit (a line's end, -1 for none)
    // ends the walk and cuts a run of text that goes on past it.
    bool NextRun(int* runStart, int* runLength, int limit);
    int ClassifyRun(const char* run, int length);
    int RunWidth(const char* run, int length, int x);
    int FitRun(const char* run, int length, int widthLimit, int x, int leftIndent, bool wholeWordsOnly, int* usedWidth);
    int SkipBreak(int position, int* fontCommand);
    void TrailingOverhang(int* overhang, int runStart, int length);
    void ApplyFontCommand(const char* command, int length);
    void ApplyDefaultFont();
    void SelectLineStartFont(int line);
    void SelectFontAt(int fontCommand); // -1: the default font
    void AccumulateLineMetrics(int* height, int* baseline);
    void GetLineIndents(int line, int* available, int* leftIndent, int* rightIndent, int* firstLineExtra, int* layoutCommand);
    int ParseLayoutCommand(const char* command, int length, int* leftIndent, int* rightIndent, int* firstLineExtra, const LineDescription* line);
    int TabAdvance(int x);
    void LoadParagraphTabs(int position);
    void ClearFontCache() { m_fontCache.clear(); }
    LOGFONT GetDefaultFontRecord();
    int GetNumberingWidth(const CNumberCmd& number, std::string* label);
    void PrintCommandMetrics(int* height, int* baseline);
    IMeasureContext* CurrentDC() { return TheDCPool().GetCurrentDC(); }

    // Caret and point geometry.
    int LineFromPosition(int position);
    int CaretLine();
    int CaretLineIndex(int position);
    void GetLineOffsets(int line, int* left, int* right);
    int PositionToX(int line, int position);
    int PositionAtX(int line);
    int LineAtY(int mode);
    int PointToPosition(int clientX, int clientY, int mode, int* line);
    int CaretTop(int position, int* line);
    void GetCaretMetrics(int line, int* width, int* height);
    int CharWidthAtCaret();
    std::string FontAtCaret(bool overwriting);
    int StartOfCaretLine();
    int EndOfCaretLine();
    int LineUp();
    int LineDown();
    int PageMove(bool down);
    int EnsureCaretVisible(bool force);
    bool IsCaretLineVisible();
    void ScrollToCaretColumn(int line);
    void CenterCaretLine();
    // The caret locator, one request for all views: asked for when the main window is activated,
    // suppressed once by a click that activates a view.
    static void RequestCaretLocator();
    static void SuppressCaretLocator();
    static bool IsCaretLocatorRequested();
    // At a caret update that shows the caret: whether the locator is shown now. Drops the request
    // and the suppression.
    static bool TakeCaretLocator();
    void SetEscState(int state) { m_escapeState = state; }
    int GetEscState() const { return m_escapeState; }
    bool InEditMode() const { return (m_flags & DVF_EDIT_MODE) != 0; }
    void SetEditMode(bool on);
    bool CanEditByClick() const;
    // Takes the caret's x as the remembered column when asked to (or none is known) and its top as the row.
    void RememberCaretPoint();
    int CaretToTopLine();

    // Vertical and horizontal scrolling.
    bool ScrollToLine(int line);
    bool ScrollPageDown();
    bool ScrollPageUp();
    bool ScrollTextLines(int count);
    bool OnMouseWheel(int delta);
    bool ScrollHorizontal(int request, int trackPosition, int step);
    void FinishScroll();
    int PageOverlap() const;

    // Printing (DocPrint.cpp). The note's print operation through this view: room, the body,
    // the minimum item height and the spacing; 0 when printing must stop.
    int PrintNote(CPrintContext& context, CLineArray* pageBreaks = nullptr);
    // The heading and the text into the running job at the cursor: 1 printed, 0 stopped. The
    // note's text, caret and anchor are as before afterwards. With pageBreaks the screen's
    // lines are parked there, the printer breaks where they break and their page starts are set.
    int PrintBody(CPrintContext& context, CLineArray* pageBreaks, bool* endedInStartCell);
    // The note as an item of the job (the note's print hook): page layout for the pass, the
    // display switches off, the view's own layout back afterwards.
    int PrintAsItem(CPrintContext& context);
    // The laid-out text's size at the job's resolution and cell width, print-off ranges left
    // out; and the text drawn into a rectangle of the job, clipped to it.
    void MeasureForPrint(CPrintContext& context, int* width, int* height);
    void DrawForPrint(CPrintContext& context, const RECT& rect);
    // Page layout display: the lines at which printed pages start, through a measuring pass of
    // the note's printing environment, when a layout ran since they were last found.
    void ComputePageBreaks();
    // The sum of the laid-out lines' heights outside print-off ranges.
    int PrintedHeight() const;
    char PrintCommandOfLine(int line) const; // '0', '1', 'E' or 0 without a print command
    // The layout measures with a target (a printer) at printWidth; the default font follows its
    // resolution. EndTargetLayout goes back to the screen.
    void BeginTargetLayout(IMeasureContext& target, int printWidth);
    void EndTargetLayout(bool restoreFont = true);

    // The one attachment the selection is exactly (DocAttachmentResize.cpp): its box in client
    // coordinates, as the painter draws it, with its number and whether it can be resized; false
    // when the selection is not one attachment.
    bool SelectedAttachmentBox(RECT* box, int* number = nullptr, bool* resizable = nullptr);
    // The tracker's hit code + 1 at a client point over that attachment when it can be resized
    // (1 to 4 the corners, 5 to 8 the sides, 9 the middle), else 0.
    int SelectedAttachmentHandle(int clientX, int clientY);
    // The attachment can be resized and the note may change.
    bool CanResizeAttachment(int number);
    // A handle drag ended with the new size: the old one is recorded for undo, the attachment
    // takes the new one and its line is laid out again; false when nothing changed.
    bool ResizeSelectedAttachment(int width, int height);

    // Data dragged over the view (DocViewDnd.cpp); points in client coordinates. Enter and over
    // answer the effect, scroll whether it scrolled, drop whether the data went in.
    int DragEnter(const COleDataSource& data, int x, int y);
    int DragOver(int x, int y);
    void DragLeave();
    bool DragScroll(int edges, int x, int y);
    bool Drop(const COleDataSource& data, int x, int y);
    bool IsAcceptingDrop() const { return m_acceptingDrop; }
    // The gray caret that shows where a drop lands; its width is 0 while none shows.
    const RECT& GetDropCaret() const { return m_dropCaret; }
    // The window repaints the area the gray caret left and the one it takes.
    virtual void DropCaretMoved(const RECT& /*old*/) {}
    // The note whose selection this process is dragging: only such a drag may move text.
    static CDocData* theDraggedSelectionNote;
    // The note that took the last drop of this program's own data (null when none did).
    static CDocData* theDropNote;

    // State, open to the window code and to tests.
    int m_escapeState = 0;
    int m_changeStart = -1;
    int m_changeEnd = -1;
    uint32_t m_flags = 0;
    int m_hitPointX = -1;
    int m_hitPointY = -1;
    int m_topLine = 0;
    int m_heightAboveTop = 0;
    int m_redrawFrom = INT_MAX;
    int m_redrawTo = -1;
    int m_scrollX = 0;
    CLineArray m_lines;
    int m_printWidth = -1;
    int m_paintedTopLine = -1;
    int m_tabCounter = -1;
    // The stop each tab used on the screen, by the tab's text position: recorded while
    // DVF_RECORD_TABS is set, replayed while printing so that columns keep their stops.
    std::map<int32_t, uint8_t> m_tabStopsUsed;
    int m_tabAt = -1; // the text position of the tab TabAdvance measures next, -1: not known
    int m_laidOutLength = 0;
    int m_laidOutEnd = 0;
    int m_paintedTopOffset = 0;
    int m_topLineOffset = 0;
    CTabArray m_tabs;
    int m_lastTabStop = -1;
    uint32_t m_hitInfo = 0; // what lies under the point of the last PointToPosition
    std::vector<int> m_hitRanges; // (start, end) pairs of the search filter's hits
    bool m_runInHit = false;
    // The current font's colours, set by the font readers.
    COLORREF m_textColor = 0;
    COLORREF m_backColor = 0xFFFFFF;
    COLORREF m_itemBackColor = 0xFFFFFF;
    const CLineArray* m_referenceLines = nullptr; // the screen's breaks, while printing
    LOGFONT m_printFont{};                         // default font converted for the target
    bool m_usePrintFont = false;

    bool m_hasWindow = false;
    bool m_activeEditor = false;
    bool m_printing = false;
    bool m_textPass = false;
    bool m_vbarShown = false;
    bool m_hbarShown = false;
    int m_vExtent = 0, m_vPage = 0, m_hExtent = 0, m_hPage = 0;
    int m_clientWidth = 0;
    int m_clientHeight = 0;
    int m_rulerHeight = 0;

protected:
    // What the print pass measures with (the job's context; the window's painting code lends a
    // context of its own over the job's wx context) and how it draws one laid-out line with its
    // top left at (left, top): headless views write the line's text runs through the job.
    // A job's context may change with every page: renew makes the target anew for the page.
    virtual IMeasureContext& PrintTarget(CPrintContext& context, bool renew);
    virtual void DrawPrintedLine(CPrintContext& context, int line, int left, int top);
    // The settings the print pass draws with.
    bool m_printBlackText = false;
    bool m_printBackgrounds = true;

    // The note's text, read in place: its gap is not closed for the layout.
    const CGapText& Text() const;
    // A contiguous pointer to the text from pos on. It holds while the gap stays behind pos:
    // a layout pass first calls it for the first position it reads, and after that reads only
    // further on or through Text()'s own reads.
    const char* TextAt(int pos) const;
    // The command at pos copied out, without moving the gap; empty for none.
    std::string CommandTextAt(int pos) const;
    int TextLength() const;
    void SetRelayout() { m_flags |= DVF_RELAYOUT; }
    void ShiftCommandPositions(int lastLaidOut, int delta);
    bool FindLayoutStart(int* firstLine, int position);
    void HeightFromTarget(int firstLine, int position, int* height, int limit);
    bool StopsAtBoundedEnd(int last, int limit, int heightAfterTarget, bool targetReached, int heightOnScreen);
    int LineOfPosition(int position) const; // plain lookup without laying out
    int WalkTextWidth(int line, int position, int* italicCorrection);
    int AddCarriageReturns(bool untilRow);

    CDocData* m_doc = nullptr;
    // Figures over the line heights that a keystroke asks for again and again.
    mutable CHeightMemo m_targetHeightMemo, m_screenHeightMemo, m_lastVisibleMemo, m_extentMemo;
    std::string m_fontCache;  // last applied font command, colour letter made '-'
    LOGFONT m_currentFont{};  // description last applied by the font readers
    int m_currentRise = 0;    // and its rise
    bool m_hitOutside = false; // the point of a hit request lies above or below the text

private:
    int DropEffectAt(int position) const;
    void PlaceDropCaret(int position);
    bool m_acceptingDrop = false;
    RECT m_dropCaret{0, 0, 0, 0};
};

// Pixel position of a tab stop at a resolution.
int TabStopPixels(const TabDescription& tab, int ppi);

// Hit information of PointToPosition: set kHitRequest in m_hitInfo before the call.
enum : uint32_t {
    kHitRequest = 0x4000,
    kHitText = 0x10,
    kHitAttachment = 0x20,
    kHitCommand = 0x40,
    kHitLeftHalf = 0x100,
    kHitRightHalf = 0x200,
    kHitHyperlink = 0x400,
    kHitRecipient = 0x800,
    kHitNumbering = 0x1000,
    kHitTrackerMask = 0x0F, // the selected attachment's tracker hit code + 1
    kHitAttachedItem = 0x100000, // the attachment is an item of the tree (an attached e-mail)
};

// Quick-text helpers on the note's text: the start of the word that ends at the caret, and
// the characters of first..last without the bytes of in-text commands after their 0x01.
int WordStartBeforeCaret(CDocData& doc);
std::string GetPlainTextOfRange(CDocData& doc, int first, int last);
