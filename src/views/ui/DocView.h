#pragma once
// CDocView: the window of a note's rich text. It lays the text out through CDocLayout, paints
// the marked lines, keeps the system caret, turns keys into the note's typing and caret
// operations, and prints the note or draws it into another device context.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <wx/bitmap.h>
#include <wx/cursor.h>
#include <wx/event.h>
#include <wx/timer.h>
#include <wx/window.h>

#include "views/DocEditor.h"
#include "views/DocLayout.h"
#include "views/ui/Dnd.h"

class CElementView;
class CRulerBar;
class CWxMeasureContext;
class wxDC;

class CDocView : public wxWindow, public CDocLayout, public CDnd
{
public:
    CDocView(wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
             const wxSize& size = wxDefaultSize);
    ~CDocView() override;

    void AttachNote(CDocData* doc);
    // Lays out to the search filter's first hit and scrolls it into view (the caret stays).
    void ScrollToFirstHit();
    void SetActiveEditor(bool on) { m_activeEditor = on; }
    void SetItemBackground(COLORREF color);
    void SetBackgroundImage(const wxBitmap& image);

    // Idle update: lay out to the caret, scroll it into view, repaint and place the caret.
    void OnUpdateView();

    // Draws every line at its place into dc (a bitmap, the transparency buffer).
    void DrawToDC(wxDC& dc);
    // Whether the caret locator is running, and the screen area its frames take.
    bool IsCaretLocatorShown() const { return m_locatorTimer.IsRunning(); }
    wxRect CaretLocatorArea() const { return m_locatorRect; }
    // Zigzags under the text from..to on the lines painted wholly visible.
    void DrawWavyUnderline(wxDC& dc, int from, int to);
    void GetPaintedTextRange(int* start, int* end) const;

    // Draws the note into a rectangle of another context (logical units) without changing it.
    void DrawIntoRect(wxDC& dc, const wxRect& rect);

    // The ruler bar above the text, while the ruler option is on (DocViewRuler.cpp): it shows
    // the indents and tab stops at the caret; its dropped markers change them.
    void ShowRuler();
    void UpdateRuler(bool force);
    void SetRulerTabs(const std::vector<double>& positions);
    void SetRulerFirstLineIndent(double inches);
    void SetRulerLeftIndent(double inches);
    void SetRulerRightIndent(double inches);
    // Without keep the ruler goes and the text moves up by its band.
    void CloseRuler(bool keep);
    // The strip of the text under a dragged marker's old and new x is drawn again.
    void InvalidateRulerMarker(int oldX, int newX);
    CRulerBar* GetRuler() const { return m_ruler; }

    // The pointer (DocViewPointer.cpp): over a link the hand and its target as the tool tip and
    // status line, over an attachment or another command the arrow, over the selection the move
    // shape, elsewhere the I-beam. One cursor object a shape, so that the window's can be compared.
    static const wxCursor& PointerCursor(wxStockCursor id);
    uint32_t GetPointerHit() const { return m_pointerHit; }

    // Quick text: the caret's line (client coordinates, the caret's x) and the view's one open
    // popup, which tells the view when it opens and goes; the caret stays hidden meanwhile.
    wxRect GetCaretLineRect();
    wxWindow* GetQuickTextPopup() const { return m_quickTextPopup; }
    void SetQuickTextPopup(wxWindow* popup);

    // CDocLayout
    bool HasRuler() const override { return m_ruler != nullptr; }
    bool HasWindow() const override { return true; }
    bool HasVerticalBar() const override;
    bool HasHorizontalBar() const override;
    void ShowBars(bool vertical, bool horizontal) override;
    void SetBarRanges(int vExtent, int vPage, int hExtent, int hPage) override;
    int ScrollBarWidth() const override;
    void RepaintChanges() override;
    void CaretHide() override;
    void CaretUpdate() override;
    void DropCaretMoved(const RECT& old) override;

private:
    struct PaintState;

    // A "Document refreshed" note: lay it out anew from a repaired text.
    void RelayoutIfRequested();
    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnChar(wxKeyEvent& event);
    void OnMouseDown(wxMouseEvent& event);
    void OnMouseUp(wxMouseEvent& event);
    // The caret to pos (the selection extended with extend), as a press puts it.
    void PlaceCaretFromPress(int pos, bool extend);
    void OnRightUp(wxMouseEvent& event);
    void OnCommand(wxCommandEvent& event);
    bool RunLineCommand(int command);
    void OnUpdateCommand(wxUpdateUIEvent& event);
    void OnMouseMotion(wxMouseEvent& event);
    void OnMouseWheel(wxMouseEvent& event);
    void TrackPointer(const wxPoint& point);
    void LeavePointer();
    static wxStockCursor PointerShapeOf(uint32_t hit);
    void ShowPointerTip(const std::string& text);
    void OnScroll(wxScrollWinEvent& event);
    void OnFocus(wxFocusEvent& event);
    void OnIdle(wxIdleEvent& event);

    void DrawLines(wxDC& dc, CWxMeasureContext& ctx, int first, int last, bool screen);
    int DrawLine(PaintState& ps, int line, int top);
    int DrawTextRun(PaintState& ps, int x, int textTop, int lineHeight, const char* text, int length, bool highlighted,
                    int lineTop = INT_MIN);
    void FillRun(PaintState& ps, int x, int top, int width, int height, bool highlighted);
    void DrawAttachment(PaintState& ps, int number, int x, int top, int baseline, int lineHeight, bool highlighted,
                        int* advance, wxRect* drawnBox = nullptr);
    void DrawPrintCommandLine(PaintState& ps, const char* command, int top, int height, bool selected);
    void FillBackground(wxDC& dc, const wxRect& rect, const wxColour& colour);
    // The item view around the editor while it draws the text into its see-through buffer:
    // no backgrounds then, and white text in its alpha pass.
    const CElementView* SeeThroughOwner() const;
    bool DrawsSeeThrough() const { return SeeThroughOwner() != nullptr; }
    // The print pass measures and draws through a context over the job's wx context, with the
    // painting code; without one (a measuring pass) the headless pass of the layout serves.
    IMeasureContext& PrintTarget(CPrintContext& context, bool renew) override;
    void DrawPrintedLine(CPrintContext& context, int line, int left, int top) override;
    void UpdateCaret();
    // The caret locator: frames 2 pixels wide, shrinking from 25 pixels around the caret, drawn
    // inverted one after the other and then erased from the outermost inwards.
    void ShowCaretLocator(const wxRect& caret);
    void OnLocatorTimer(wxTimerEvent& event);
    void StopCaretLocator();
    void DrawCaretLocator(wxDC& dc);
    // After a full paint: the popup warning while a left indent had to be cut to the wrap width.
    void UpdateIndentWarning();

    // Drag and drop (DocViewDnd.cpp): the drop target, the gray caret, the selection's drag,
    // which begins once a press on the selection moves past the drag distance.
    void InstallDropTarget();
    using CDocLayout::DragEnter;
    using CDocLayout::DragOver;
    using CDocLayout::DragScroll;
    using CDocLayout::Drop;
    int DragEnter(const COleDataSource& data, const POINT& point) override;
    int DragOver(const COleDataSource& data, const POINT& point) override;
    void DragLeave() override;
    bool DragScroll(int code, const POINT& point) override;
    bool Drop(const COleDataSource& data, int effect, const POINT& point) override;
    void DrawDropCaret(wxDC& dc);
    bool StartsSelectionDrag(const wxPoint& point);
    void DragSelection();

    // Resizing the one selected attachment by a handle of its tracker (DocViewResize.cpp): a
    // press on a handle begins it, motion moves the dotted outline of the new box, the release
    // gives the attachment that size as one undo step; Escape or a lost capture drops it.
    bool BeginAttachmentResize(const wxMouseEvent& event);
    void TrackAttachmentResize(const wxMouseEvent& event);
    void EndAttachmentResize(const wxMouseEvent& event);
    void CancelAttachmentResize();
    bool IsResizingAttachment() const { return m_resizeHandle >= 0; }
    // The tracker around the selected attachment's box: a frame, and the handles when it can
    // be resized; while a handle is dragged, the dotted outline of the new box.
    void DrawAttachmentTracker(wxDC& dc, const wxRect& box, bool resizable);
    void DrawResizeOutline(wxDC& dc);

    void PlaceRuler();
    bool RulerMayChange();
    void AfterRulerChange();
    void DrawRulerGuide(wxDC& dc);

    CRulerBar* m_ruler = nullptr;
    wxWindow* m_quickTextPopup = nullptr;
    bool m_vbar = false, m_hbar = false;
    CDocEditor m_editor{*this}; // the caret keys by this view's lines
    bool m_linkPressed = false;
    uint32_t m_pointerHit = 0;  // what lay under the pointer at its last move
    std::string m_toolTipText;
    bool m_dragPending = false; // a press on the selection that may become its drag
    bool m_focusArriving = false; // the focus came in the event being handled now
    wxPoint m_pressPoint;
    int m_resizeHandle = -1;    // the tracker handle being dragged, -1 for none
    RECT m_resizeStart{}, m_resizeBox{};
    wxPoint m_resizePress;
    int m_pressPosition = 0;
    wxBitmap m_backgroundImage;
    int m_paintedFirst = -1, m_paintedLast = -1;
    wxTimer m_locatorTimer;
    wxRect m_locatorRect;  // the outermost frame
    int m_locatorFrames = 0;
    int m_locatorFrom = 0, m_locatorTo = 0; // the frames from..to-1 are inverted
    // The context over the running print pass's wx context.
    std::unique_ptr<CWxMeasureContext> m_printTarget;
    wxDC* m_printTargetDC = nullptr;
};

// Installs the window hosts of the note views (keys from wx, the views' layout).
void InstallNoteViewHosts();
