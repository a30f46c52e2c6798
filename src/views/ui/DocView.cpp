/*
 * Joins a note's text layout to a wx window: input events change the note's caret, selection or
 * text, and the drawing code turns laid-out lines into pixels on screen or in a print context.
 * Most handlers do not draw; they change the document, drop DVF_CARET_SHOWN and call OnUpdateView,
 * which lays out, scrolls, invalidates changed lines and places the caret. OnIdle repeats that
 * pass while work is pending, and OnPaint empties the shared redraw range. Painting goes from
 * DrawLines to DrawLine to single runs in text order, with font, colour and tab state carried
 * along, so layout must come first. Printing shares DrawLine through a different PaintState.
 */
#include "views/ui/DocView.h"

#include <algorithm>

#include <cairo.h>
#include <wx/app.h>
#include <wx/caret.h>
#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/graphics.h>
#include <wx/settings.h>
#include <wx/utils.h>
#include <wx/wupdlock.h>

#include "document/DocData.h"
#include "document/DocSettings.h"
#include "document/DocText.h"
#include "elements/ElementsHost.h"
#include "elements/PrintContext.h"
#include "foundation/AppUtil.h"
#include "foundation/Messages.h"
#include "foundation/WaitCursor.h"
#include "foundation/ui/MenuCheck.h"
#include "foundation/ui/StringPrompts.h"
#include "foundation/CommandIds.h"
#include "foundation/ui/FormatBarBoxes.h"
#include "platform/ui/WxText.h"
#include "platform/ui/WxCommandId.h"
#include "views/DocDialogValues.h"
#include "views/DocViewCommands.h"
#include "views/DocViewHosts.h"
#include "views/FontBoxCommands.h"
#include "views/ItemCommands.h"
#include "views/ui/ElemView.h"
#include "views/ui/AttachmentPainter.h"
#include "views/ui/DocDialogs.h"
#include "views/ui/NoteSpellCommands.h"
#include "views/ui/NumberingSheet.h"
#include "views/ui/RulerBar.h"
#include "views/ui/WxMeasureContext.h"
#include "platform/AsciiText.h"

namespace {


wxColour Colour(COLORREF c) { return wxColour(GetRValue(c), GetGValue(c), GetBValue(c)); }
// Complements the three colour bytes and masks off the fourth, so applying it twice gives the
// first colour back. White 0xFFFFFF becomes 0, and 0x00FF00 becomes 0xFF00FF.
COLORREF Inverse(COLORREF c) { return ~c & 0xFFFFFF; }

// wx key codes of the keys the note's key handler takes, as virtual keys.
int VirtualKeyOf(int code)
{
    // A result of 0 means the key is not in this table; CDocView::OnKeyDown then skips the event
    // so that wx can go on to produce a character event.
    switch (code) {
    case WXK_LEFT: return VK_LEFT;
    case WXK_RIGHT: return VK_RIGHT;
    case WXK_UP: return VK_UP;
    case WXK_DOWN: return VK_DOWN;
    case WXK_HOME: return VK_HOME;
    case WXK_END: return VK_END;
    case WXK_PAGEUP: return VK_PRIOR;
    case WXK_PAGEDOWN: return VK_NEXT;
    case WXK_INSERT: return VK_INSERT;
    case WXK_DELETE: return VK_DELETE;
    default: return 0;
    }
}

// The note's view, or the program's main window for a note without one.
wxWindow* DialogParent(CDocData* doc)
{
    // The cast gives null both for a note without a layout and for a layout that is not a window,
    // so either case falls through to the main window.
    if (auto* view = dynamic_cast<CDocView*>(FindNoteLayout(doc)))
        return wxGetTopLevelParent(view);
    return wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
}

// The modifiers of a key event, with the left button as it is now.
CDocKeyState KeysOf(const wxKeyboardState& event)
{
    // A keyboard event carries no mouse buttons, so the left button is polled at this moment
    // instead of being read from the event.
    return {event.ShiftDown(), event.ControlDown(), event.AltDown(), wxGetMouseState().LeftIsDown()};
}

class CWxNoteEditHost : public CNoteEditHost
{
public:
    CDocKeyState HeldKeys() override
    {
        // Reads the keyboard as it is at the time of the call, for code that has no key event at
        // hand; KeysOf does the same from an event.
        return {wxGetKeyState(WXK_SHIFT), wxGetKeyState(WXK_CONTROL), wxGetKeyState(WXK_ALT),
                wxGetMouseState().LeftIsDown()};
    }
    void Beep() override { wxBell(); }
    bool EditParagraph(CDocData* doc, CLayoutCmd& layout) override
    {
        return RunParagraphDialog(DialogParent(doc), layout, LocaleUsesCentimetres());
    }
    bool EditTabs(CDocData* doc, CLayoutCmd& layout, int selectedTab) override
    {
        return RunTabsDialog(DialogParent(doc), layout, selectedTab, LocaleUsesCentimetres());
    }
    bool ChooseFont(CDocData* doc, CFontCmd& font) override { return RunFontDialog(DialogParent(doc), font); }
    bool InsertQuickText(CDocData* doc, int character) override
    {
        // The result does not tell whether any text was inserted: true is returned whatever
        // happened in the call.
        RunQuickText(doc, character);
        return true;
    }
    bool EditNumbering(CDocData* doc, CDocNumberingRequest& request) override
    {
        return RunDocNumberingSheet(DialogParent(doc), request, LocaleUsesCentimetres());
    }
    // The two-string input: the title as its prompt, the label and the address.
    bool AskForLink(CDocData*, const std::string& title, std::string& label, std::string& address) override
    {
        return AskForTwoStrings(title, "Label:", label, "Address:", address);
    }
    // A command the note posts goes to the focused note view after the key that caused it.
    void PostCommand(int command) override
    {
        // Focus is looked up when the command is posted. If the focused window is not a note view,
        // the command is dropped.
        if (auto* view = dynamic_cast<CDocView*>(wxWindow::FindFocus())) {
            // The id is converted here and converted back by WxIdToCommand in OnCommand, so both
            // ends must use the same mapping. wxPostEvent queues a copy, which is why a local
            // event object is enough.
            wxCommandEvent event(wxEVT_MENU, CommandToWxId(static_cast<std::uint32_t>(command)));
            wxPostEvent(view, event);
        }
    }
};

const char* PrintCommandLabel(char kind)
{
    switch (kind) {
    case '0': return "print off";
    case '1': return "print on";
    default: return "print eject";
    }
}

// The note's view frozen for the pass (its lines are the printer's meanwhile), or a hidden
// view made for it; without a window to make one in, the headless pass (fallback).
template <typename Use, typename Fallback> auto WithPrintView(CDocData* doc, Use&& use, Fallback&& fallback)
{
    // A visible view is preferred because it already holds the note's layout. The locker lives
    // until use returns, so nothing is repainted while m_lines may describe printer lines.
    if (auto* view = dynamic_cast<CDocView*>(FindNoteLayout(doc))) {
        wxWindowUpdateLocker frozen(view);
        return use(*view);
    }
    wxWindow* top = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
    // A layout that exists but is no CDocView also takes the fallback, so a second layout is not
    // attached to a note that already has one.
    if (FindNoteLayout(doc) || !top)
        return fallback();
    // Both sides are forced to at least one pixel, since an empty or inverted client rectangle
    // would otherwise give the window a zero or negative size.
    const RECT area = ElementsHost().views.Get().GetParentClientRect(doc);
    const wxSize size(std::max(1, int(area.right - area.left)), std::max(1, int(area.bottom - area.top)));
    // Owned here, so the hidden view is destroyed when the function returns. The result of use is
    // computed before that and must not refer to the view.
    std::unique_ptr<CDocView> view(new CDocView(top, wxID_ANY, wxDefaultPosition, size));
    view->Hide();
    // Sets the full area on the layout again: the constructor took GetClientSize, which can be
    // smaller than the size asked for when scroll bars take room. The area has to be right before
    // the note is attached.
    view->SetClientArea(size.x, size.y);
    view->AttachElement(doc);
    return use(*view);
}

// The item toolbar's boxes follow the font at the caret; notes print through the painting
// code of their view, or of a hidden view made for the pass.
class CWxNoteViewLink : public CNoteViewLink
{
public:
    int PrintNote(CDocData* doc, CPrintContext& context) override
    {
        // The qualified call in the fallback goes to the base class directly; an unqualified
        // PrintNote would come back to this override and recurse.
        return WithPrintView(doc, [&](CDocView& view) { return view.PrintAsItem(context); },
                             [&] { return CNoteViewLink::PrintNote(doc, context); });
    }
    void MeasureForPrint(CDocData* doc, CPrintContext& context, int* width, int* height) override
    {
        WithPrintView(doc, [&](CDocView& view) { view.MeasureForPrint(context, width, height); },
                      [&] { CNoteViewLink::MeasureForPrint(doc, context, width, height); });
    }
    void DrawForPrint(CDocData* doc, CPrintContext& context, const RECT& rect) override
    {
        WithPrintView(doc, [&](CDocView& view) { view.DrawForPrint(context, rect); },
                      [&] { CNoteViewLink::DrawForPrint(doc, context, rect); });
    }
    void UpdateRuler(CDocData* doc) override
    {
        if (auto* view = dynamic_cast<CDocView*>(FindNoteLayout(doc)))
            view->UpdateRuler(true);
    }
    void ShowFontDisplay(const std::string& sizeText, const std::string& face) override
    {
        // Either box may be absent, so each is tested on its own and the other still gets its
        // text.
        if (wxWindow* box = GetFontSizeCombo())
            ShowAttributeBoxText(box, sizeText);
        if (wxWindow* box = GetFontNameCombo())
            ShowAttributeBoxText(box, face);
    }
};

} // namespace

// The two objects are function statics, so the pointers handed over stay valid until the program
// ends. A second call installs the same objects again.
void InstallNoteViewHosts()
{
    static CWxNoteEditHost host;
    static CWxNoteViewLink link;
    DocumentHost().editor.Install(&host);
    DocumentHost().viewLink.Install(&link);
}

struct CDocView::PaintState
{
    // The fields down to right are filled by position in DrawLines, DrawPrintedLine and
    // DrawIntoRect, so their order cannot change without changing those initialisers too. The
    // fields after it have defaults and are set by name.
    wxDC& dc;
    CWxMeasureContext& ctx;
    bool screen;
    int originX;   // the text area's left edge in dc coordinates
    int originY;   // its top
    int scroll;    // horizontal scroll, 0 while printing
    int selStart;  // -1: no selection
    // One past the last selected position: a selection from 10 to 15 covers positions 10 to 14.
    int selEnd;
    int right;     // right edge of the area to fill
    // Set by DrawLine when a line ends before the length its description promises. DrawLines then
    // lays the note out again, on screen only.
    bool refresh = false;
    bool blackText = false;  // on paper: coloured text in black
    bool backgrounds = true; // on paper: text backgrounds filled
    struct LineRuns;
};

// wxWANTS_CHARS brings Tab and Enter to the view instead of to dialog navigation. The constructor
// attaches no note, so handlers can run with m_doc null and have to test it.
CDocView::CDocView(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
    : wxWindow(parent, id, pos, size, wxVSCROLL | wxHSCROLL | wxWANTS_CHARS | wxFULL_REPAINT_ON_RESIZE)
{
    // wxAutoBufferedPaintDC in OnPaint requires this style; with it wx does not erase the
    // background first, and the paint code has to fill the whole area itself.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetCursor(PointerCursor(wxCURSOR_IBEAM));
    // The window takes ownership of the caret. The size given is only a start: UpdateCaret sets
    // the real one from the font and line.
    SetCaret(new wxCaret(this, 1, 16));
    Bind(wxEVT_PAINT, &CDocView::OnPaint, this);
    Bind(wxEVT_SIZE, &CDocView::OnSize, this);
    Bind(wxEVT_KEY_DOWN, &CDocView::OnKeyDown, this);
    Bind(wxEVT_KEY_UP, [this](wxKeyEvent& event) {
        UpdateRuler(false);
        event.Skip();
    });
    Bind(wxEVT_CHAR, &CDocView::OnChar, this);
    Bind(wxEVT_LEFT_DOWN, &CDocView::OnMouseDown, this);
    Bind(wxEVT_LEFT_DCLICK, &CDocView::OnMouseDown, this);
    Bind(wxEVT_MOTION, &CDocView::OnMouseMotion, this);
    // While the mouse is captured the pointer may leave the window in the middle of a selection,
    // and that does not count as leaving. The event is skipped in both cases.
    Bind(wxEVT_LEAVE_WINDOW, [this](wxMouseEvent& event) {
        if (!HasCapture())
            LeavePointer();
        event.Skip();
    });
    Bind(wxEVT_LEFT_UP, &CDocView::OnMouseUp, this);
    Bind(wxEVT_RIGHT_UP, &CDocView::OnRightUp, this);
    Bind(wxEVT_MENU, &CDocView::OnCommand, this);
    Bind(wxEVT_UPDATE_UI, &CDocView::OnUpdateCommand, this);
    // wx requires a window that captures the mouse to handle the loss of the capture, as when
    // another window takes it.
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) { CancelAttachmentResize(); });
    Bind(wxEVT_MOUSEWHEEL, &CDocView::OnMouseWheel, this);
    Bind(wxEVT_SET_FOCUS, &CDocView::OnFocus, this);
    Bind(wxEVT_KILL_FOCUS, &CDocView::OnFocus, this);
    Bind(wxEVT_IDLE, &CDocView::OnIdle, this);
    Bind(wxEVT_SCROLLWIN_TOP, &CDocView::OnScroll, this);
    Bind(wxEVT_SCROLLWIN_BOTTOM, &CDocView::OnScroll, this);
    Bind(wxEVT_SCROLLWIN_LINEUP, &CDocView::OnScroll, this);
    Bind(wxEVT_SCROLLWIN_LINEDOWN, &CDocView::OnScroll, this);
    Bind(wxEVT_SCROLLWIN_PAGEUP, &CDocView::OnScroll, this);
    Bind(wxEVT_SCROLLWIN_PAGEDOWN, &CDocView::OnScroll, this);
    Bind(wxEVT_SCROLLWIN_THUMBTRACK, &CDocView::OnScroll, this);
    Bind(wxEVT_SCROLLWIN_THUMBRELEASE, &CDocView::OnScroll, this);
    // SetOwner gives the timer its id, so it has to come before the Bind that filters timer events
    // by that id.
    m_locatorTimer.SetOwner(this);
    Bind(wxEVT_TIMER, &CDocView::OnLocatorTimer, this, m_locatorTimer.GetId());
    InstallDropTarget();
    const wxSize client = GetClientSize();
    SetClientArea(client.x, client.y);
}

// wx does not allow a window to be destroyed while it holds the mouse capture, so it is released
// first. The popup, if one is still up, goes with the view.
CDocView::~CDocView()
{
    if (HasCapture())
        ReleaseMouse();
    if (m_quickTextPopup)
        m_quickTextPopup->Destroy();
}

// Gives the caret's place in client coordinates without moving or showing it. With no note the
// rectangle is empty. A caret above the visible text has a negative top, which is raised to 0 so
// that the rectangle starts at the text area's upper edge.
wxRect CDocView::GetCaretLineRect()
{
    if (!m_doc)
        return wxRect();
    int line = -1;
    const int top = CaretTop(m_doc->GetCaret(), &line);
    int width = 0, height = 0;
    GetCaretMetrics(line, &width, &height);
    // The taller of caret and line is taken, so the rectangle covers the whole line even where the
    // caret's font is small. The bounds test covers a caret for which no line was found.
    if (line >= 0 && line < m_lines.GetSize())
        height = std::max(height, m_lines[line].height);
    const int x = std::min(PositionToX(line, m_doc->GetCaret()), WrapWidth(false));
    return wxRect(SideMargin() + x, m_rulerHeight + std::max(top, 0), 2, std::max(1, height));
}

// Pass null when the popup has gone. The caret flag is dropped either way, so the next idle pass
// works out again whether the caret is to be seen.
void CDocView::SetQuickTextPopup(wxWindow* popup)
{
    m_quickTextPopup = popup;
    if (popup)
        CaretHide();
    m_flags &= ~DVF_CARET_SHOWN;
}

void CDocView::AttachNote(CDocData* doc)
{
    AttachElement(doc);
    // A note the search filter shows opens at its first hit.
    m_flags &= ~DVF_SCROLL_TO_HIT;
    // The flag was cleared just above, so a request left by the previous note cannot scroll this
    // one. OnUpdateView acts on it at the next idle pass.
    if (IsHitMarking(false))
        m_flags |= DVF_SCROLL_TO_HIT;
    LeavePointer();
    ShowRuler();
    // Passing the present colour changes nothing in the value; the call serves to mark all lines
    // for redraw.
    SetItemBackground(m_itemBackColor);
    Refresh();
}

void CDocView::SetItemBackground(COLORREF color)
{
    m_itemBackColor = color;
    UpdateRedrawAll();
    Refresh();
}

void CDocView::SetBackgroundImage(const wxBitmap& image)
{
    m_backgroundImage = image;
    UpdateRedrawAll();
    Refresh();
}

bool CDocView::HasVerticalBar() const { return m_vbar; }
bool CDocView::HasHorizontalBar() const { return m_hbar; }

// Only records which bars are wanted. Nothing changes on the window until SetBarRanges turns the
// two flags into scroll bar ranges.
void CDocView::ShowBars(bool vertical, bool horizontal)
{
    m_vbar = vertical;
    m_hbar = horizontal;
}

void CDocView::SetBarRanges(int vExtent, int vPage, int hExtent, int hPage)
{
    CDocLayout::SetBarRanges(vExtent, vPage, hExtent, hPage);
    // The position is in pixels of text above the window's top, with m_topLineOffset for a top
    // line that is partly scrolled off. OnScroll turns thumb positions back into lines on the same
    // scale. A bar that is not wanted gets range 0, which hides it.
    SetScrollbar(wxVERTICAL, HeightAboveTop() + m_topLineOffset, m_vbar ? vPage : 0, m_vbar ? vExtent : 0);
    SetScrollbar(wxHORIZONTAL, m_scrollX, m_hbar ? hPage : 0, m_hbar ? hExtent : 0);
}

int CDocView::ScrollBarWidth() const { return wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, this); }

void CDocView::RepaintChanges()
{
    // An empty range has its end before its start, as OnPaint leaves it with INT_MAX and -1.
    if (m_redrawTo < m_redrawFrom)
        return;
    // Lines above the top line cannot be seen and LineTop is not needed for them. If nothing of
    // the range is left, or it starts past the last line, the whole window is invalidated instead.
    const int first = std::max(m_redrawFrom, m_topLine);
    if (first > m_redrawTo || first >= m_lines.GetSize()) {
        Refresh(false, nullptr);
        return;
    }
    const int top = m_rulerHeight + LineTop(first);
    int bottom = top;
    for (int n = first; n <= m_redrawTo && n < m_lines.GetSize() && bottom < ClientHeight(); ++n)
        bottom += m_lines[n].height;
    // The area below the text changes with the number of lines.
    if (m_redrawTo >= m_lines.GetSize() - 1)
        bottom = ClientHeight();
    // The height is at least one pixel so that a paint event follows in any case, because OnPaint
    // is what empties the range.
    RefreshRect(wxRect(0, top, ClientWidth(), std::max(1, bottom - top)), false);
}

void CDocView::CaretHide()
{
    // wxCaret counts its Show and Hide calls. Hiding only a visible caret keeps the count
    // balanced, so that one later Show brings it back.
    if (wxCaret* caret = GetCaret(); caret && caret->IsVisible())
        caret->Hide();
}

void CDocView::CaretUpdate() { UpdateCaret(); }

// DVF_CARET_SHOWN means that the caret is up to date, not that it is visible: the paths that hide
// it set the flag as well. Code that moves the caret has to clear the flag, or this returns at
// once and the old place stays.
void CDocView::UpdateCaret()
{
    if (m_flags & DVF_CARET_SHOWN)
        return;
    wxCaret* caret = GetCaret();
    // No caret is shown in a view that is read only or without focus, nor while an attachment is
    // the selection, which has its own frame.
    if (!m_doc || !InEditMode() || !HasFocus() || m_doc->IsCommandSelected('A')) {
        CaretHide();
        m_flags |= DVF_CARET_SHOWN;
        return;
    }
    int line = -1;
    const int top = CaretTop(m_doc->GetCaret(), &line);
    int width = 0, height = 0;
    GetCaretMetrics(line, &width, &height);
    // CaretTop gives a negative value for a caret above the window; a line past the last visible
    // one is below it. In both cases the caret is hidden, not clamped to the edge.
    if (top < 0 || line > LastVisibleLine(true)) {
        CaretHide();
        m_flags |= DVF_CARET_SHOWN;
        return;
    }
    // Blanks at a line's end may reach past the wrap width; the caret then stays at the edge of
    // the text area.
    const int x = std::min(PositionToX(line, m_doc->GetCaret()), WrapWidth(false));
    // In overwrite mode the caret is as wide as the character metrics say, at least one pixel;
    // otherwise it is a bar two pixels wide.
    const wxRect caretRect(SideMargin() + x, m_rulerHeight + top, theOverwriteMode ? std::max(1, width) : 2,
                           std::max(1, height));
    // A pending locator request is taken only here, where the caret is known to be visible and its
    // rectangle is final.
    if (TakeCaretLocator())
        ShowCaretLocator(caretRect);
    if (caret) {
        caret->SetSize(caretRect.GetSize());
        caret->Move(caretRect.GetPosition());
        if (!caret->IsVisible())
            caret->Show();
    }
    RememberCaretPoint();
    m_flags |= DVF_CARET_SHOWN;
}

// Callers must have a note, since m_doc is used without a test. The flag is cleared last, so a
// request raised by the two calls themselves does not start another round.
void CDocView::RelayoutIfRequested()
{
    if (!(m_flags & DVF_RELAYOUT))
        return;
    ResetLayout();
    m_doc->RepairAfterLoad();
    m_flags &= ~DVF_RELAYOUT;
}

// Scrolls to the first hit but leaves the note's caret where it was: the caret is moved to the hit
// only while EnsureCaretVisible does its work.
void CDocView::ScrollToFirstHit()
{
    LayOutTo(m_doc->GetCaret());
    // Cleared before the test for an empty list; otherwise a note without hits would come back
    // here at every idle event.
    m_flags &= ~DVF_SCROLL_TO_HIT;
    if (m_hitRanges.empty())
        return;
    COurWaitCursor wait("searching... press ESC to abort");
    const int caret = m_doc->GetCaret();
    m_doc->SetCaret(m_hitRanges.front());
    // A view that is not edited lays out only what it shows: this pass lays out to the hit.
    m_textPass = true;
    LayOutTo(m_doc->GetCaret());
    EnsureCaretVisible(true);
    m_textPass = false;
    // Restored before repainting and before UpdateCaret, which would otherwise place the blinking
    // caret on the hit.
    m_doc->SetCaret(caret);
    RepaintChanges();
    UpdateCaret();
}

// The order matters: scrolling needs the lines up to the caret, the invalid rectangle needs the
// final scroll position, and the caret's place needs both.
void CDocView::OnUpdateView()
{
    if (!m_doc)
        return;
    RelayoutIfRequested();
    // Scrolling to a hit replaces the usual scrolling to the caret; doing both would pull the view
    // away from the hit again.
    if (m_flags & DVF_SCROLL_TO_HIT) {
        ScrollToFirstHit();
        return;
    }
    LayOutTo(m_doc->GetCaret());
    EnsureCaretVisible(false);
    ScrollToCaretColumn(-1);
    RepaintChanges();
    UpdateCaret();
}

// Collects work that no handler has finished. The test keeps an idle view from laying out for
// nothing: once the view is painted, the redraw range is empty and the caret flag is set.
void CDocView::OnIdle(wxIdleEvent& event)
{
    event.Skip();
    if (m_doc && (IsChangePending() || m_redrawTo >= m_redrawFrom || !(m_flags & DVF_CARET_SHOWN) ||
                  (m_flags & DVF_SCROLL_TO_HIT)))
        OnUpdateView();
}

void CDocView::OnSize(wxSizeEvent& event)
{
    const wxSize size = GetClientSize();
    // Compared before SetClientArea overwrites the old width. Only a changed width makes new line
    // breaks, and not in wrap mode 0; a changed height keeps the lines.
    const bool widthChanged = size.x != ClientWidth();
    SetClientArea(size.x, size.y);
    PlaceRuler();
    if (widthChanged && m_doc && GetWrapMode() != 0)
        ResetLayout();
    UpdateRedrawAll();
    m_flags &= ~DVF_CARET_SHOWN;
    Refresh(false);
    event.Skip();
}

// The caret belongs to the view with the focus, so the flag is dropped first: UpdateCaret would
// otherwise trust the state from before the change.
void CDocView::OnFocus(wxFocusEvent& event)
{
    m_flags &= ~DVF_CARET_SHOWN;
    if (event.GetEventType() == wxEVT_KILL_FOCUS) {
        // The flag is cleared along with the notice, so the warning can come up again after the
        // focus returns if the indents still do not fit.
        if (m_flags & DVF_INDENT_WARNING) {
            HidePopupNotices();
            m_flags &= ~DVF_INDENT_WARNING;
        }
        CaretHide();
    } else {
        UpdateCaret();
        // Marks the short time in which a mouse press may belong to the same click that brought
        // the focus. CallAfter clears it from the event loop, after this handler has returned.
        m_focusArriving = true;
        CallAfter([this] { m_focusArriving = false; });
    }
    if (m_ruler) {
        m_ruler->Activate(event.GetEventType() == wxEVT_SET_FOCUS);
        UpdateRuler(true);
    }
    event.Skip();
}

// ---- caret locator ----------------------------------------------------------------------

void CDocView::ShowCaretLocator(const wxRect& caret)
{
    // A locator still running is ended first, so that its old rectangle is repainted before
    // m_locatorRect is overwritten.
    StopCaretLocator();
    m_locatorRect = caret;
    m_locatorRect.Inflate(25);
    m_locatorFrames = 0;
    // Counts how many nested rectangles fit, each two pixels further in on every side. A caret of
    // 2 by 16 grows to 52 by 66; the width shrinks by 4 a step, which gives 13 frames.
    for (wxRect r = m_locatorRect; r.width > 0 && r.height > 0; r.Deflate(2))
        ++m_locatorFrames;
    m_locatorFrom = m_locatorTo = 0;
    m_locatorTimer.Start(8);
}

// The inner edge runs first, one frame a tick, until m_locatorTo reaches the frame count; then the
// outer edge follows it through m_locatorFrom. With 13 frames the figure fills in 13 ticks and is
// gone after 13 more, which come at the shorter interval.
void CDocView::OnLocatorTimer(wxTimerEvent&)
{
    if (m_locatorTo < m_locatorFrames) {
        if (++m_locatorTo == m_locatorFrames)
            m_locatorTimer.Start(1);
    } else if (++m_locatorFrom >= m_locatorFrames) {
        StopCaretLocator();
        return;
    }
    RefreshRect(m_locatorRect, false);
}

// A key press ends the locator at once; the key goes on to the note.
void CDocView::StopCaretLocator()
{
    // Called on every key press, so it returns without a repaint when no locator is up.
    if (!m_locatorTimer.IsRunning() && m_locatorFrom >= m_locatorTo)
        return;
    m_locatorTimer.Stop();
    m_locatorFrom = m_locatorTo = 0;
    // The frame numbers are already equal here, so the paint this causes draws the text without
    // the ring over it.
    RefreshRect(m_locatorRect, false);
}

void CDocView::DrawCaretLocator(wxDC& dc)
{
    if (m_locatorFrom >= m_locatorTo)
        return;
    wxGraphicsContext* gc = dc.GetGraphicsContext();
    // The native context is a cairo_t only under the Cairo renderer. With another renderer, or a
    // dc without a graphics context, no ring is drawn.
    if (!gc || gc->GetRenderer() != wxGraphicsRenderer::GetCairoRenderer())
        return;
    auto* cr = static_cast<cairo_t*>(gc->GetNativeContext());
    // The frames from..to-1 together are the ring between these two rectangles.
    wxRect outer = m_locatorRect, inner = m_locatorRect;
    // With frames 0 to 2 showing, from is 0 and to is 3: outer is the full 52 wide, inner is 40
    // wide, and the ring between them is 6 pixels thick.
    outer.Deflate(2 * m_locatorFrom);
    inner.Deflate(2 * m_locatorTo);
    cairo_save(cr);
    // Difference with white turns each colour channel into its complement, so the ring shows on
    // light and dark ground alike. The saved state is restored below, or later drawing would use
    // this operator too.
    cairo_set_operator(cr, CAIRO_OPERATOR_DIFFERENCE);
    cairo_set_source_rgb(cr, 1, 1, 1);
    // Under the even-odd rule the second rectangle cuts a hole into the first. Once the inner one
    // has shrunk to nothing it is left out, and the outer one is filled whole.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_rectangle(cr, outer.x, outer.y, outer.width, outer.height);
    if (inner.width > 0 && inner.height > 0)
        cairo_rectangle(cr, inner.x, inner.y, inner.width, inner.height);
    cairo_fill(cr);
    cairo_restore(cr);
}

// Fix line ends and Wrap to Screen change the view's lines.
bool CDocView::RunLineCommand(int command)
{
    // Returns true on every path. The caller has already tested that there is a note in edit mode
    // and that the command is enabled.
    IDocEditHost& host = DocumentHost().editor.Get();
    if (command == ID_FIX_LINE_ENDS) {
        host.TraceUserAction("Fix line ends");
        // No and Cancel both leave before the layout is reset, so the view stays as it was.
        if (SafeMessageBox("Are you sure you want to add hard returns?", Msg::YesNoCancel | Msg::IconQuestion) !=
            Msg::IdYes)
            return true;
        if (!FixLineEnds(*this, m_doc))
            SafeMessageBox("Item is too large to add hard returns to all lines!", Msg::IconStop);
    } else {
        host.TraceUserAction("Wrap to Screen");
        // Any mode other than DOC_WRAP_SCREEN changes to it, and from there the command goes to
        // DOC_WRAP_PRINTER. Horizontal scroll goes back to 0 because the new lines have other
        // widths.
        m_doc->SetWrapMode(m_doc->GetWrapMode() == DOC_WRAP_SCREEN ? DOC_WRAP_PRINTER : DOC_WRAP_SCREEN);
        m_scrollX = 0;
        CaretHide();
    }
    ResetLayout();
    UpdateRedrawAll();
    Refresh(false);
    return true;
}

// Tries its handlers in a fixed order, from what needs this view to the general editor command. A
// command that none of them takes is skipped, so that wx offers it to the parent windows.
void CDocView::OnCommand(wxCommandEvent& event)
{
    const int command = static_cast<int>(WxIdToCommand(event.GetId()));
    if (command == ID_LOCATE_CARET) {
        RequestCaretLocator();
        // With the flag still set UpdateCaret would return early and the request would stay
        // pending; the next idle pass now picks it up.
        m_flags &= ~DVF_CARET_SHOWN;
        return;
    }
    if ((command == ID_FIX_LINE_ENDS || command == ID_WRAP_TO_SCREEN) && m_doc && InEditMode()) {
        // The menu's own enabling rule is asked again, since the command can also come from a key
        // or a posted event while its menu item is disabled.
        CItemCommandState state;
        if (UpdateEditorCommand(m_doc, true, command, state) && state.enabled)
            RunLineCommand(command);
        else
            wxBell();
        m_flags &= ~DVF_CARET_SHOWN;
        OnUpdateView();
        return;
    }
    if (m_doc && RunNoteSpellingCommand(this, m_doc, InEditMode(), command))
        return;
    if (command == ID_FONT_NAME_BOX || command == ID_FONT_SIZE_BOX) {
        wxWindow* box = command == ID_FONT_NAME_BOX ? GetFontNameCombo() : GetFontSizeCombo();
        // A missing box or a text that cannot be applied leaves the event unhandled instead of
        // dropping it.
        if (!m_doc || !box || !ApplyFontBoxText(m_doc, command, GetAttributeBoxText(box))) {
            event.Skip();
            return;
        }
        m_flags &= ~DVF_CARET_SHOWN;
        OnUpdateView();
        return;
    }
    if (!m_doc || command == 0 || !RunEditorCommand(m_doc, InEditMode(), command)) {
        event.Skip();
        return;
    }
    m_flags &= ~DVF_CARET_SHOWN;
    OnUpdateView();
}

// Mirrors OnCommand: spelling commands are asked first, then the editor's. An event for a command
// neither knows is skipped, so another window can set its state.
void CDocView::OnUpdateCommand(wxUpdateUIEvent& event)
{
    const int command = static_cast<int>(WxIdToCommand(event.GetId()));
    if (command == ID_INDICATOR_POSITION && m_doc && m_activeEditor) {
        event.Enable(true);
        event.SetText(CodePageToWx(PositionIndicatorText(*this, m_doc, 0)));
        return;
    }
    CItemCommandState state;
    if (!m_doc || command == 0 ||
        (!UpdateNoteSpellingCommand(m_doc, command, state) && !UpdateEditorCommand(m_doc, InEditMode(), command, state))) {
        event.Skip();
        return;
    }
    event.Enable(state.enabled);
    // wx allows Check only on items that can carry a mark, hence the test. An empty text leaves
    // the item's present label alone.
    if (CanShowCheck(event))
        event.Check(state.checked);
    if (!state.text.empty())
        event.SetText(CodePageToWx(state.text));
}

// A key goes through these stages until one takes it: attachment resize, quick text, Ctrl
// commands, then caret and editing keys. Skipping the event is what lets wx send the character
// event that OnChar needs.
void CDocView::OnKeyDown(wxKeyEvent& event)
{
    StopCaretLocator();
    // While an attachment is being resized all keys are swallowed, so that typing cannot change
    // the text under the outline; Escape gives the resize up.
    if (IsResizingAttachment()) {
        if (event.GetKeyCode() == WXK_ESCAPE)
            CancelAttachmentResize();
        return;
    }
    if (m_doc && event.AltDown() && event.ShiftDown() && !event.ControlDown() && event.GetKeyCode() == WXK_END) {
        DocumentHost().editor.Get().InsertQuickText(m_doc, 0);
        OnUpdateView();
        return;
    }
    if (m_doc && event.ControlDown()) {
        int key = event.GetKeyCode();
        // The command lookup gets letters in upper case. Codes from 0x80 up, which include wx's
        // special keys, are passed on unchanged.
        if (key >= 0 && key < 0x80)
            key = UpperAscii(static_cast<char>(key));
        const int command = EditorCommandOfKey(key, event.ShiftDown(), event.AltDown());
        // If the command is unknown or refused, the key is not lost: it goes on to the caret keys
        // below, which is how Ctrl+Left and Ctrl+Home get there.
        if (command && RunEditorCommand(m_doc, InEditMode(), command)) {
            m_flags &= ~DVF_CARET_SHOWN;
            OnUpdateView();
            return;
        }
    }
    const int vk = VirtualKeyOf(event.GetKeyCode());
    // With Ctrl only the caret keys are the note's (Ctrl+Home, Ctrl+Left ...); Ctrl+Ins and the
    // like are the program's.
    const bool caretKey = vk == VK_HOME || vk == VK_END || vk == VK_LEFT || vk == VK_RIGHT || vk == VK_UP || vk == VK_DOWN;
    if (!m_doc || !vk || (event.ControlDown() && !caretKey) || event.AltDown()) {
        event.Skip();
        return;
    }
    // A key the editor does not take is skipped, but the view is still brought up to date in
    // either case.
    if (!m_editor.OnKeyDown(vk, KeysOf(event)))
        event.Skip();
    OnUpdateView();
}

// The note stores text as single bytes of the code page, so a typed character is converted first
// and refused unless it becomes exactly one byte.
void CDocView::OnChar(wxKeyEvent& event)
{
    // Alt+Shift with a character starts quick text.
    if (m_doc && event.AltDown() && event.ShiftDown() && !event.ControlDown()) {
        const wxChar uc = event.GetUnicodeKey();
        const std::string bytes = uc == WXK_NONE ? std::string() : WxToCodePage(wxString(uc));
        // The byte is offered as the character that quick text starts with. If it is not taken,
        // the Alt test below skips the event.
        if (bytes.size() == 1 && m_doc->PreTranslateKey(0, true, static_cast<unsigned char>(bytes[0]), KeysOf(event))) {
            OnUpdateView();
            return;
        }
    }
    if (!m_doc || event.ControlDown() || event.AltDown()) {
        event.Skip();
        return;
    }
    int ch = 0;
    // These keys get fixed control codes from their key code, because on some platforms the
    // Unicode value is missing for them.
    switch (event.GetKeyCode()) {
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER: ch = '\r'; break;
    case WXK_BACK: ch = '\b'; break;
    case WXK_TAB: ch = '\t'; break;
    case WXK_ESCAPE: ch = 27; break;
    default: {
        const wxChar uc = event.GetUnicodeKey();
        if (uc == WXK_NONE || uc < ' ') {
            event.Skip();
            return;
        }
        const std::string bytes = WxToCodePage(wxString(uc));
        if (bytes.size() != 1) {
            event.Skip();
            return;
        }
        // Going through unsigned char keeps bytes above 127 positive: 0xE9 becomes 233, where a
        // plain signed char would give -23.
        ch = static_cast<unsigned char>(bytes[0]);
    }
    }
    m_doc->OnChar(ch, KeysOf(event));
    OnUpdateView();
    // Typing a blank ends a word. The position passed is the one just before the caret; the call
    // comes after the update, so the line is already laid out.
    if (ch == ' ' && m_doc)
        CheckLastTypedWord(this, m_doc, m_doc->GetCaret() - 1);
}

// Sorts a press into attachment, link, drag of the selection or placing the caret, and stops at
// the first that fits. Only the last captures the mouse, and OnMouseMotion takes that capture as
// the sign that a selection is being drawn.
void CDocView::OnMouseDown(wxMouseEvent& event)
{
    // A click that activates the view shows no locator, and below the text it adds no line. The
    // toolkit hands the focus over before the press arrives: a focus that came with it does not
    // count.
    const bool wasActiveEditor = HasFocus() && !m_focusArriving && IsActiveEditor();
    if (!wasActiveEditor)
        SuppressCaretLocator();
    OnNoteViewClicked();
    SetFocus();
    if (!m_doc)
        return;
    const bool doubleClick = event.GetEventType() == wxEVT_LEFT_DCLICK;
    const int mode = doubleClick ? 2 : wasActiveEditor ? 1 : 0;
    // The request bit asks PointToPosition to report what lies under the point in the same field.
    // It is removed again afterwards, so later calls that want only a position do not ask for it.
    m_hitInfo = kHitRequest;
    int pos = PointToPosition(event.GetX(), event.GetY(), 0, nullptr);
    const uint32_t hit = m_hitInfo;
    m_hitInfo &= ~kHitRequest;
    // A double click on an attachment selects it and opens it.
    if (doubleClick && (hit & kHitAttachment)) {
        const std::string& t = m_doc->GetTextRef();
        // On the right half of an attachment the position is behind it, so the search for its
        // start begins one before. A failed search is negative and is raised to 0; the test for
        // kind 'A' that follows then decides.
        if (hit & kHitRightHalf)
            pos = std::max(DocText::FindCommandStartBackward(t, pos - 1, 0), 0);
        if (m_doc->IsCommandOfKind(pos, 'A')) {
            // The old selection has to be marked before SetSelection replaces it, or its highlight
            // would stay on screen.
            MarkRangeForRedraw(m_doc->GetSelectionStart(), m_doc->GetSelectionEnd());
            m_doc->SetSelection(pos, pos + m_doc->CommandLengthAt(pos) - 1, false);
            MarkRangeForRedraw(pos, m_doc->GetCaret());
            OnUpdateView();
            OpenSelectedAttachment(m_doc);
            return;
        }
    }
    // A link is followed when the button comes up on it; pressing it starts no selection. The
    // first click of a double click has followed it already: the second one does not again.
    if (hit & kHitCommand) {
        m_linkPressed = !doubleClick;
        return;
    }
    m_linkPressed = false;
    m_dragPending = false;
    // A press on a handle of the selected attachment resizes it.
    if (InEditMode() && !doubleClick && (hit & kHitAttachment) && BeginAttachmentResize(event))
        return;
    // A press on an attachment selects it and may drag it; the selection stays on release.
    if (InEditMode() && !doubleClick && !event.ShiftDown() && (hit & kHitAttachment)) {
        int at = pos;
        if (hit & kHitRightHalf)
            at = std::max(DocText::FindCommandStartBackward(m_doc->GetTextRef(), pos - 1, 0), 0);
        if (m_doc->IsCommandOfKind(at, 'A')) {
            // Marks old and new range around the change of selection. For an attachment of 5
            // characters at position 7, SetSelection gets 7 and 11.
            MarkRangeForRedraw(m_doc->GetSelectionStart(), m_doc->GetSelectionEnd());
            m_doc->SetSelection(at, at + m_doc->CommandLengthAt(at) - 1, false);
            MarkRangeForRedraw(at, m_doc->GetCaret());
            OnUpdateView();
            m_dragPending = true;
            m_pressPoint = event.GetPosition();
            // The value -1 tells OnMouseUp to leave the selection alone; a position of 0 or more
            // would move the caret there.
            m_pressPosition = -1;
            return;
        }
    }
    // A press on the selection may drag it; without motion it places the caret on release.
    if (InEditMode() && !doubleClick && !event.ShiftDown() && (hit & kHitText) && m_doc->HasSelection() &&
        m_doc->GetSelectionStart() < pos && pos < m_doc->GetSelectionEnd()) {
        // Clearing the selection now would leave nothing to drag. The decision waits: enough
        // motion starts the drag in OnMouseMotion, and a release first places the caret at the
        // stored position.
        m_dragPending = true;
        m_pressPoint = event.GetPosition();
        m_pressPosition = PointToPosition(event.GetX(), event.GetY(), mode, nullptr);
        return;
    }
    // Asked a second time, now with the mode for this kind of click; the first call used mode 0
    // and served to find out what was hit.
    pos = PointToPosition(event.GetX(), event.GetY(), mode, nullptr);
    PlaceCaretFromPress(pos, event.ShiftDown());
    CaptureMouse();
    OnUpdateView();
}

// An anchor of -1 means no selection. With the caret at 10 and an extending press at 25, the
// anchor becomes 10, the caret 25, and 10 to 25 is marked for redraw. A press that does not extend
// first marks the old selection and drops the anchor.
void CDocView::PlaceCaretFromPress(int pos, bool extend)
{
    const int old = m_doc->GetCaret();
    if (extend) {
        if (m_doc->GetAnchor() < 0)
            m_doc->SetAnchor(old);
    } else if (m_doc->GetAnchor() >= 0) {
        MarkRangeForRedraw(m_doc->GetSelectionStart(), m_doc->GetSelectionEnd());
        m_doc->SetAnchor(-1);
    }
    // The caret is read back below instead of using pos, so the marked range matches where the
    // document really put it.
    m_doc->SetCaret(pos);
    MarkRangeForRedraw(std::min(old, m_doc->GetCaret()), std::max(old, m_doc->GetCaret()));
    m_flags |= DVF_TAKE_CARET_COLUMN;
    m_flags &= ~DVF_CARET_SHOWN;
}

// Ends whatever the press began. The capture is released before anything else is done with the
// note, since following a link may open another window.
void CDocView::OnMouseUp(wxMouseEvent& event)
{
    if (IsResizingAttachment()) {
        EndAttachmentResize(event);
        return;
    }
    if (HasCapture())
        ReleaseMouse();
    if (m_dragPending) {
        m_dragPending = false;
        if (m_doc && m_pressPosition >= 0) {
            PlaceCaretFromPress(m_pressPosition, false);
            OnUpdateView();
        }
    }
    UpdateRuler(false);
    if (!m_doc || !m_linkPressed)
        return;
    m_linkPressed = false;
    // The hit test is repeated at the release point, so moving off the link before letting go
    // cancels it.
    m_hitInfo = kHitRequest;
    int pos = PointToPosition(event.GetX(), event.GetY(), 0, nullptr);
    const uint32_t hit = m_hitInfo;
    m_hitInfo &= ~kHitRequest;
    if (!(hit & kHitCommand))
        return;
    const std::string& t = m_doc->GetTextRef();
    if (hit & kHitRightHalf)
        pos = DocText::FindCommandStartBackward(t, pos - 1, 0);
    // A failed backward search leaves pos negative, and then no link is followed.
    if (pos >= 0)
        FollowLinkAt(m_doc, pos);
    OnUpdateView();
}

// The menu acts on what lies under the mouse: a click off the selection moves the caret there,
// and a link or attachment under it becomes the selection.
void CDocView::OnRightUp(wxMouseEvent& event)
{
    if (!m_doc) {
        event.Skip();
        return;
    }
    // Lines up to the caret must exist before the point can be turned into a position and before
    // the caret's own line is looked up.
    LayOutTo(m_doc->GetCaret());
    m_hitInfo = kHitRequest;
    int pos = PointToPosition(event.GetX(), event.GetY(), 0, nullptr);
    uint32_t hit = m_hitInfo & ~kHitRequest;
    m_hitInfo = hit;
    // The position must lie strictly inside. With 10 to 20 selected, a click that gives 10 or 20
    // counts as outside and moves the caret.
    if ((hit & kHitText) && m_doc->HasSelection() && m_doc->GetSelectionStart() < pos && pos < m_doc->GetSelectionEnd())
        hit |= EPC_IN_SELECTION;
    if (!(hit & EPC_IN_SELECTION)) {
        const std::string& t = m_doc->GetTextRef();
        if ((hit & (kHitCommand | kHitAttachment)) && (hit & kHitRightHalf))
            pos = std::max(DocText::FindCommandStartBackward(t, pos - 1, 0), 0);
        const int old = m_doc->GetCaret();
        if (m_doc->HasSelection())
            MarkRangeForRedraw(m_doc->GetSelectionStart(), m_doc->GetSelectionEnd());
        m_doc->SetAnchor(-1);
        m_doc->SetCaret(pos);
        // The command becomes the selection only if one really starts at pos; otherwise the plain
        // caret set above remains.
        if ((hit & (kHitCommand | kHitAttachment)) && (m_doc->IsCommandOfKind(pos, 'C') || m_doc->IsCommandOfKind(pos, 'A')))
            m_doc->SetSelection(pos, pos + m_doc->CommandLengthAt(pos) - 1, false);
        MarkRangeForRedraw(std::min(old, pos), std::max(old, m_doc->GetCaret()));
        m_flags |= DVF_TAKE_CARET_COLUMN;
        m_flags &= ~DVF_CARET_SHOWN;
        OnUpdateView();
    }
    // Shared with the menu's command code while the menu is up and cleared right after, so
    // commands started in other ways do not see an old pointer position's flags.
    theEditorPointerContext = hit;
    // The menu opens at the caret.
    LayOutTo(m_doc->GetCaret());
    const int line = LineFromPosition(m_doc->GetCaret());
    // The layout's column and line top are relative to the text area, so margin and ruler are
    // added before the change to screen coordinates.
    const wxPoint at = ClientToScreen(wxPoint(CDocLayout::SideMargin() + PositionToX(line, m_doc->GetCaret()),
                                              m_rulerHeight + LineTop(line)));
    ShowItemContextMenu(m_doc, POINT{at.x, at.y});
    theEditorPointerContext = 0;
}

// Three uses in order: resizing an attachment, a drag waiting for enough motion, and extending a
// selection. Without a button down, the motion only updates what the pointer shows.
void CDocView::OnMouseMotion(wxMouseEvent& event)
{
    if (IsResizingAttachment()) {
        TrackAttachmentResize(event);
        return;
    }
    if (m_dragPending) {
        // The release may have happened where this view did not get it, so a button found up here
        // ends the waiting drag.
        if (!event.LeftIsDown())
            m_dragPending = false;
        else if (StartsSelectionDrag(event.GetPosition()))
            DragSelection();
        return;
    }
    if (!m_doc || !event.LeftIsDown() || !HasCapture()) {
        // Likewise, a capture left without the button down is given back.
        if (HasCapture() && !event.LeftIsDown())
            ReleaseMouse();
        if (!event.LeftIsDown())
            TrackPointer(event.GetPosition());
        return;
    }
    const int pos = PointToPosition(event.GetX(), event.GetY(), 0, nullptr);
    if (pos == m_doc->GetCaret())
        return;
    // The anchor is set only at the first real motion, at the caret the press placed; a plain
    // click therefore leaves no empty selection behind.
    if (m_doc->GetAnchor() < 0)
        m_doc->SetAnchor(m_doc->GetCaret());
    // Only the span between old and new caret changes its look: with the anchor at 5 and the caret
    // going from 12 to 15, just 12 to 15 is marked.
    MarkRangeForRedraw(std::min(pos, m_doc->GetCaret()), std::max(pos, m_doc->GetCaret()));
    m_doc->SetCaret(pos);
    m_flags |= DVF_TAKE_CARET_COLUMN;
    m_flags &= ~DVF_CARET_SHOWN;
    OnUpdateView();
}

void CDocView::OnMouseWheel(wxMouseEvent& event)
{
    CDocLayout::OnMouseWheel(event.GetWheelRotation());
}

void CDocView::OnScroll(wxScrollWinEvent& event)
{
    const wxEventType type = event.GetEventType();
    if (event.GetOrientation() == wxHORIZONTAL) {
        // Translates wx event types into the request numbers ScrollHorizontal takes; both thumb
        // events share one number.
        int request = -1;
        if (type == wxEVT_SCROLLWIN_LINEUP)
            request = 0;
        else if (type == wxEVT_SCROLLWIN_LINEDOWN)
            request = 1;
        else if (type == wxEVT_SCROLLWIN_PAGEUP)
            request = 2;
        else if (type == wxEVT_SCROLLWIN_PAGEDOWN)
            request = 3;
        else if (type == wxEVT_SCROLLWIN_THUMBTRACK || type == wxEVT_SCROLLWIN_THUMBRELEASE)
            request = 5;
        // One step is a twelfth of an inch, 8 pixels at 96 pixels an inch, and never less than one
        // pixel.
        ScrollHorizontal(request, event.GetPosition(), std::max(1, CurrentDC()->PixelsPerInchX() / 12));
        return;
    }
    if (type == wxEVT_SCROLLWIN_LINEUP)
        ScrollTextLines(-1);
    else if (type == wxEVT_SCROLLWIN_LINEDOWN)
        ScrollTextLines(1);
    else if (type == wxEVT_SCROLLWIN_PAGEUP && ScrollPageUp())
        FinishScroll();
    else if (type == wxEVT_SCROLLWIN_PAGEDOWN && ScrollPageDown())
        FinishScroll();
    else if (type == wxEVT_SCROLLWIN_TOP && ScrollToLine(0))
        FinishScroll();
    else if (type == wxEVT_SCROLLWIN_THUMBTRACK || type == wxEVT_SCROLLWIN_THUMBRELEASE) {
        int y = 0, line = 0;
        while (line < m_lines.GetSize() - 1 && y + m_lines[line].height <= event.GetPosition())
            y += m_lines[line++].height;
        if (ScrollToLine(line))
            FinishScroll();
    }
}

// ---- painting ---------------------------------------------------------------------------

void CDocView::FillBackground(wxDC& dc, const wxRect& rect, const wxColour& colour)
{
    if (rect.IsEmpty() || DrawsSeeThrough())
        return;
    // The picture stands in only for the note's own background colour. Selection and text
    // background colours differ from it and are painted over the picture.
    if (m_backgroundImage.IsOk() && colour == Colour(m_itemBackColor)) {
        // The picture is fixed to the window: draw the part under the rectangle.
        wxMemoryDC source;
        source.SelectObjectAsSource(m_backgroundImage);
        const wxRect part = rect.Intersect(wxRect(0, 0, m_backgroundImage.GetWidth(), m_backgroundImage.GetHeight()));
        if (!part.IsEmpty())
            dc.Blit(part.x, part.y, part.width, part.height, &source, part.x, part.y);
        return;
    }
    // A visible pen would draw an outline in its own colour around every filled piece.
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(colour));
    dc.DrawRectangle(rect);
}

// Returns the parent only while it is drawing its transparency buffer, and null at any other time,
// also when the parent is another kind of window.
const CElementView* CDocView::SeeThroughOwner() const
{
    const auto* owner = dynamic_cast<const CElementView*>(GetParent());
    return owner && owner->IsDrawingTransparencyBuffer() ? owner : nullptr;
}

// Paints nothing when the run's background equals the note's, because the line has been cleared in
// that colour already. On paper a text background needs ps.backgrounds as well.
void CDocView::FillRun(PaintState& ps, int x, int top, int width, int height, bool highlighted)
{
    if (width <= 0)
        return;
    if (highlighted)
        FillBackground(ps.dc, wxRect(x, top, width, height), Colour(Inverse(m_itemBackColor)));
    else if (m_backColor != m_itemBackColor && (ps.screen || ps.backgrounds))
        FillBackground(ps.dc, wxRect(x, top, width, height), Colour(m_backColor));
}

// Returns the run's width so that the caller can move on by it. A lineHeight of 0 leaves the
// background out, and a lineTop of INT_MIN means that the background starts at textTop.
int CDocView::DrawTextRun(PaintState& ps, int x, int textTop, int lineHeight, const char* text, int length, bool highlighted,
                          int lineTop)
{
    const int width = ps.ctx.TextExtent(text, length);
    // The run's background over the whole line height, then the text over it.
    if (lineHeight > 0)
        FillRun(ps, x, lineTop == INT_MIN ? textTop : lineTop, width, lineHeight, highlighted);
    // Black text applies to paper only; on screen the current text colour stays. Highlighting
    // inverts whichever was chosen.
    const COLORREF ink = !ps.screen && ps.blackText ? RGB(0, 0, 0) : m_textColor;
    wxColour colour = Colour(highlighted ? Inverse(ink) : ink);
    // In the alpha pass the drawn pixels serve as a mask, so the text is white whatever its
    // colour.
    if (const CElementView* owner = SeeThroughOwner(); owner && owner->IsDrawingAlphaPass())
        colour = *wxWHITE;
    ps.ctx.DrawText(text, length, x, textTop, colour);
    return width;
}

// Sets *advance on both paths to the picture's width plus 3: one pixel before the box and two
// behind it. An attachment without a known size counts as 20 by 20.
void CDocView::DrawAttachment(PaintState& ps, int number, int x, int top, int baseline, int lineHeight, bool highlighted,
                              int* advance, wxRect* drawnBox)
{
    int w = 20, h = 20;
    int ownW = 0, ownH = 0;
    if (GetAttachmentSize(number, ownW, ownH))
        w = ownW, h = ownH;
    // The box stands on the baseline and not on the line's bottom. With top 100, baseline 30 and a
    // height of 20, bottom is 129 and the box covers rows 109 to 128.
    const int bottom = top + baseline - 1;
    const wxRect box(x + 1, bottom - h, w, h);
    if (drawnBox)
        *drawnBox = box;
    FillRun(ps, x, top, w + 3, lineHeight, highlighted);
    *advance = w + 3;
    // The name under an icon is written in the line's font and the text colour.
    ps.ctx.ApplyFont();
    ps.dc.SetTextForeground(Colour(m_textColor));
    // If the painter cannot draw this attachment it returns false, and the plain marker below is
    // drawn in the same box.
    if (m_doc && AttachmentPainter().Get().Draw(m_doc, number, ps.dc, box)) {
        if (highlighted) {
            // A selected attachment gets a frame in the selection's colour.
            ps.dc.SetPen(wxPen(Colour(Inverse(m_itemBackColor)), 2));
            ps.dc.SetBrush(*wxTRANSPARENT_BRUSH);
            ps.dc.DrawRectangle(wxRect(box).Inflate(1));
        }
        return;
    }
    // The attachment's marker: a sheet with a folded corner, drawn in the text colour.
    wxDC& dc = ps.dc;
    const wxColour ink = Colour(highlighted ? Inverse(m_textColor) : m_textColor);
    dc.SetPen(wxPen(ink, 1));
    dc.SetBrush(wxBrush(Colour(highlighted ? Inverse(0xFFFFFF) : 0xFFFFFF)));
    const wxPoint sheet[] = {{box.x + 3, box.y + 1}, {box.GetRight() - 7, box.y + 1}, {box.GetRight() - 3, box.y + 5},
                             {box.GetRight() - 3, box.GetBottom() - 1}, {box.x + 3, box.GetBottom() - 1}};
    dc.DrawPolygon(5, sheet);
    dc.DrawLine(box.GetRight() - 7, box.y + 1, box.GetRight() - 7, box.y + 5);
    dc.DrawLine(box.GetRight() - 7, box.y + 5, box.GetRight() - 3, box.y + 5);
    // The strokes look like lines of text and stop short of the sheet's lower edge: a box 20 high
    // gets three, at 8, 11 and 14 from its top.
    for (int ly = box.y + 8; ly < box.GetBottom() - 3; ly += 3)
        dc.DrawLine(box.x + 6, ly, box.GetRight() - 6, ly);
    *advance = w + 3;
}

void CDocView::DrawPrintCommandLine(PaintState& ps, const char* command, int top, int height, bool selected)
{
    wxDC& dc = ps.dc;
    const COLORREF back = selected ? Inverse(m_itemBackColor) : m_itemBackColor;
    // The low 16 bits are green above red, so the comparison depends on green alone: below 0xC0
    // the ink is white, otherwise black. A white background gives 0xFFFF and black ink; its
    // inverse gives 0 and white ink.
    const COLORREF ink = (back & 0xFFFF) < 0xC000 ? 0xFFFFFF : 0;
    const wxRect rect(0, top, ps.right, height);
    FillBackground(dc, rect, Colour(back));
    LOGFONT font{};
    // Six points in device pixels, 8 at 96 pixels an inch. The minus sign asks for character
    // height and not cell height.
    font.lfHeight = -(6 * ps.ctx.PixelsPerInchY() / 72);
    font.lfWeight = FW_NORMAL;
    std::snprintf(font.lfFaceName, LF_FACESIZE, "Arial");
    // Font and rise are saved before the label's font is selected and put back at the end, since
    // the caller goes on with the same context.
    const LOGFONT saved = ps.ctx.Selected();
    const int rise = TheDCPool().GetTextRise();
    TheDCPool().SelectFont(&ps.ctx, font, 0);
    const TEXTMETRIC tm = TheDCPool().GetTextMetrics();
    const char* label = PrintCommandLabel(command[2]);
    ps.ctx.ApplyFont();
    dc.SetTextForeground(Colour(ink));
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    const int textTop = top + (height - tm.tmHeight) / 2;
    dc.DrawText(label, rect.x + 50, textTop);
    const int labelEnd = rect.x + 50 + ps.ctx.TextExtent(label, static_cast<int>(std::strlen(label)));
    const int ruleY = textTop + (tm.tmAscent + tm.tmExternalLeading) / 2;
    dc.SetPen(wxPen(Colour(ink), 1));
    // The rule is in two parts with the label between them: from 0 to 45, the label at 50, and on
    // from 5 pixels behind the label to the right edge.
    dc.DrawLine(rect.x, ruleY, rect.x + 45, ruleY);
    dc.DrawLine(labelEnd + 5, ruleY, rect.GetRight(), ruleY);
    TheDCPool().SelectFont(&ps.ctx, saved, rise);
}

// One line's runs drawn: where the line lies, the x reached and what paints as selected.
struct CDocView::PaintState::LineRuns
{
    // References to the view, the paint state and DrawLine's own copy of the line; an object of
    // this type must not outlive that one call.
    CDocView& view;
    PaintState& ps;
    const LineDescription& desc;
    const int top;
    const int left;
    // In layout coordinates, so without scroll or origin. Tab stops and widths are reckoned in
    // these, and ScreenX converts only for drawing.
    int x;
    // A run inside a search hit paints as selected text does.
    bool inHit = false;
    const bool exactlyOneAttachment;

    // With the origin at 8 and a scroll of 30, layout position 100 is drawn at 78.
    int ScreenX(int layoutX) const { return ps.originX + layoutX - ps.scroll; }
    bool Selected(int pos) const { return inHit || (ps.selStart >= 0 && pos >= ps.selStart && pos < ps.selEnd); }
    void Text(const char* run, int runStart, int runLength, int textTop);
    void Tab(int runStart, int textTop);
    void ParagraphMark(int runStart, int textTop);
    void Attachment(const char* run, int runStart, int runLength);
    void Comment(const char* run, int runStart, int runLength, int textTop);
};

void CDocView::PaintState::LineRuns::Text(const char* run, int runStart, int runLength, int textTop)
{
    // A run of this three-byte form is one symbol: the second byte chooses the face and the third
    // is the character drawn.
    if (runLength == 3 && run[0] == 0x0C && (run[1] == 0x10 || run[1] == 0x20)) {
        // The literal is split after \x01 because a hex escape takes in every hex digit that
        // follows, and the F would become part of it.
        std::string symbol = std::string("\x01" "F---:") + (run[1] == 0x10 ? "Symbol" : "WingDings") + "\x02";
        view.ApplyFontCommand(symbol.data(), static_cast<int>(symbol.size()));
        x += view.DrawTextRun(ps, ScreenX(x), textTop, desc.height, run + 2, 1, Selected(runStart), top);
        static const char plain[] = "\x01" "F---:-\x02";
        // The size less one leaves out the terminating zero. This second command ends the symbol
        // face before the next run is drawn.
        view.ApplyFontCommand(plain, static_cast<int>(sizeof plain - 1));
        return;
    }
    int pos = runStart;
    const int end = runStart + runLength;
    // Cuts the run at the selection's edges so that each piece has one colouring. A run from 10 to
    // 20 with 13 to 17 selected is drawn as 10-13, 13-17 and 17-20, the middle one highlighted.
    // Without a selection both edges are -1 and the run stays whole.
    while (pos < end) {
        int pieceEnd = end;
        if (ps.selStart > pos && ps.selStart < pieceEnd)
            pieceEnd = ps.selStart;
        if (ps.selEnd > pos && ps.selEnd < pieceEnd)
            pieceEnd = ps.selEnd;
        const int sx = ScreenX(x);
        const int w = view.DrawTextRun(ps, sx, textTop, desc.height, run + (pos - runStart), pieceEnd - pos, Selected(pos), top);
        x += w;
        pos = pieceEnd;
    }
}

// The tab's place is recorded before TabAdvance is called, and the stop it ended on is read from
// m_lastTabStop only after the call.
void CDocView::PaintState::LineRuns::Tab(int runStart, int textTop)
{
    view.m_tabAt = runStart;
    int w = view.TabAdvance(x);
    // A tab that ends the line reaches at least to the line's laid-out width. With left 20, width
    // 300 and x at 250, that is at least 70.
    if (runStart == desc.End() - 1)
        w = std::max(w, desc.width - x + left);
    view.FillRun(ps, ScreenX(x), top, w, desc.height, Selected(runStart));
    if (view.m_lastTabStop >= 0 && view.m_lastTabStop < static_cast<int>(view.m_tabs.size()) &&
        view.m_tabs[static_cast<size_t>(view.m_lastTabStop)].fill != ' ') {
        const char fill = view.m_tabs[static_cast<size_t>(view.m_lastTabStop)].fill;
        // At least 1, because the width is divided by it next.
        const int cw = std::max(1, ps.ctx.TextExtent(&fill, 1));
        // Only whole characters fit: a gap of 50 with a character 6 wide gets 8 of them, and 2
        // pixels stay blank before the stop.
        const std::string leader(static_cast<size_t>(w / cw), fill);
        if (!leader.empty())
            view.DrawTextRun(ps, ScreenX(x), textTop, 0, leader.data(), static_cast<int>(leader.size()), Selected(runStart));
    }
    x += w;
}

void CDocView::PaintState::LineRuns::ParagraphMark(int runStart, int textTop)
{
    LOGFONT mark = ps.ctx.Selected();
    std::snprintf(mark.lfFaceName, LF_FACESIZE, "Arial");
    const int rise = TheDCPool().GetTextRise();
    const LOGFONT saved = mark;
    TheDCPool().SelectFont(&ps.ctx, mark, rise);
    // One byte in the code page, passed by address with length 1, so no terminating zero is
    // needed.
    static const char pilcrow = '\xB6';
    x += view.DrawTextRun(ps, ScreenX(x), textTop, desc.height, &pilcrow, 1, Selected(runStart), top);
    TheDCPool().SelectFont(&ps.ctx, saved, rise);
}

void CDocView::PaintState::LineRuns::Attachment(const char* run, int runStart, int runLength)
{
    // Two decimal digits follow the command's letter: '0' and '7' give 7. A run of another length
    // counts as number 0.
    const int number = runLength == 5 ? (run[2] - '0') * 10 + (run[3] - '0') : 0;
    // A missing attachment still takes 20 pixels, so that the text behind it does not close up.
    if (!view.HasAttachment(number)) {
        x += 20;
        return;
    }
    // An attachment selected by itself is not highlighted; it gets the tracker with its handles
    // instead. In a wider selection, it is highlighted along with the text.
    const bool high = ps.screen && Selected(runStart) && !exactlyOneAttachment;
    int advance = 0;
    wxRect box;
    view.DrawAttachment(ps, number, ScreenX(x), top, desc.baseline, desc.height, high, &advance, &box);
    if (ps.screen && exactlyOneAttachment && ps.selStart == runStart)
        view.DrawAttachmentTracker(ps.dc, box, view.CanResizeAttachment(number));
    x += advance;
}

// A numbering label in the bullet's face, or a link's shown text, underlined in blue on screen.
void CDocView::PaintState::LineRuns::Comment(const char* run, int runStart, int runLength, int textTop)
{
    const CCommentCmd cmd(std::string_view(run, static_cast<size_t>(runLength)), runLength);
    if (cmd.GetKind() == CK_NUMBERING) {
        const CNumberCmd number(std::string(run, static_cast<size_t>(runLength)));
        const std::string label = number.GetField(0);
        const std::string face = number.GetField(4);
        // Measured while the line's font is still selected, before the bullet's face can replace
        // it.
        const int full = view.RunWidth(run, runLength, x);
        int w;
        if (!face.empty()) {
            const LOGFONT saved = ps.ctx.Selected();
            const int rise = TheDCPool().GetTextRise();
            LOGFONT bullet = saved;
            std::snprintf(bullet.lfFaceName, LF_FACESIZE, "%s", face.c_str());
            bullet.lfCharSet = 2;
            TheDCPool().SelectFont(&ps.ctx, bullet, rise);
            w = view.DrawTextRun(ps, ScreenX(x), textTop, desc.height, label.data(), static_cast<int>(label.size()),
                                 Selected(runStart), top);
            TheDCPool().SelectFont(&ps.ctx, saved, rise);
        } else {
            w = view.DrawTextRun(ps, ScreenX(x), textTop, desc.height, label.data(), static_cast<int>(label.size()),
                                 Selected(runStart), top);
        }
        // The label may be narrower than the room the numbering takes. With full 36 and a label of
        // 14, the remaining 22 are filled and x moves on by 36, so a selection shows no hole.
        if (full > w)
            view.FillRun(ps, ScreenX(x + w), top, full - w, desc.height, Selected(runStart));
        x += std::max(full, w);
        return;
    }
    // On paper a recipient is written with its display text; on screen, and for other kinds, the
    // first field is shown.
    const std::string shown = cmd.GetKind() == CK_RECIPIENT && !ps.screen ? cmd.GetDisplayText(true) : cmd.GetField(0);
    const COLORREF savedColor = view.m_textColor;
    LOGFONT saved = ps.ctx.Selected();
    const int rise = TheDCPool().GetTextRise();
    if (ps.screen) {
        LOGFONT link = saved;
        link.lfUnderline = 1;
        TheDCPool().SelectFont(&ps.ctx, link, rise);
        // A selected link keeps the text colour, so its highlight is the same inverse as that of
        // the text around it.
        if (!Selected(runStart))
            view.m_textColor = RGB(0, 0, 255);
    }
    x += view.DrawTextRun(ps, ScreenX(x), textTop, desc.height, shown.data(), static_cast<int>(shown.size()), Selected(runStart), top);
    // Colour and font are shared with the runs that follow, so both have to be back before the
    // next one is drawn.
    view.m_textColor = savedColor;
    TheDCPool().SelectFont(&ps.ctx, saved, rise);
}

// Draws one line's runs from left to right and returns its height, by which the callers move down.
// The line must be laid out already, since start, length and baseline come from its description.
int CDocView::DrawLine(PaintState& ps, int line, int top)
{
    // Each run is read where it lies: the gap moves out of that run only, not out of the text.
    const CGapText& text = m_doc->GetGapText();
    // A copy, so the runs' reference to it stays good whatever happens to m_lines meanwhile.
    const LineDescription desc = m_lines[line];
    wxDC& dc = ps.dc;
    int left = 0, right = 0;
    GetLineOffsets(line, &left, &right);
    // The font at a line's start results from commands on earlier lines, so it has to be set up
    // before the first run is measured or drawn.
    SelectLineStartFont(line);
    LoadParagraphTabs(desc.layout);
    // On screen the line is cleared once; runs then fill only what differs from it.
    if (ps.screen)
        FillBackground(dc, wxRect(0, top, ps.right, desc.height), Colour(m_itemBackColor));
    const bool exactlyOneAttachment =
        ps.selStart >= 0 && ps.selEnd - ps.selStart == 5 && DocText::IsCommandOfKind(text.View(size_t(ps.selStart), 5), 0, 'A');
    PaintState::LineRuns runs{*this, ps, desc, top, left, left, false, exactlyOneAttachment};
    int& x = runs.x;
    int drawn = 0;
    int runStart = desc.start, runLength = 0;
    bool ended = false;
    while (!ended && NextRun(&runStart, &runLength, desc.End())) {
        // Search hits are marked on screen only and do not show on paper.
        runs.inHit = ps.screen && IsRunInHit();
        const char* run = text.View(size_t(runStart), size_t(runLength)).data();
        const int kind = ClassifyRun(run, runLength);
        const TEXTMETRIC& tm = TheDCPool().GetTextMetrics();
        // Puts runs of different sizes on one baseline: top 100, baseline 16 and ascent 12 give
        // 104. When a text rise is set, the result is held at the line's top or below; INT_MIN
        // means no such limit.
        const int textTop = std::max(top + desc.baseline + TheDCPool().GetTextRise() - (tm.tmAscent + tm.tmExternalLeading),
                                     TheDCPool().GetTextRise() ? top : INT_MIN);
        drawn += runLength;
        switch (kind) {
        case RUN_TEXT:
            runs.Text(run, runStart, runLength, textTop);
            break;
        case 'F':
            // Draws nothing unless codes are shown, but has to run even so: the runs behind it
            // take their font and colours from it.
            ApplyFontCommand(run, runLength);
            if (theDocDisplay.showCodes)
                x += DrawTextRun(ps, runs.ScreenX(x), textTop, desc.height, run, runLength, runs.Selected(runStart), top);
            break;
        case 'L':
            if (theDocDisplay.showCodes)
                x += DrawTextRun(ps, runs.ScreenX(x), textTop, desc.height, run, runLength, runs.Selected(runStart), top);
            break;
        case RUN_TAB:
            runs.Tab(runStart, textTop);
            break;
        case RUN_CR:
            // With paragraph marks shown the line ends here; otherwise the carriage return is
            // handled like any other line end.
            if (theDocSettings.showParagraphs) {
                runs.ParagraphMark(runStart, textTop);
                ended = true;
                break;
            }
            [[fallthrough]];
        case RUN_LF:
        case RUN_END:
            // The line ended sooner than its description says, for instance after 8 of 12 bytes,
            // so the layout no longer fits the text.
            if ((runStart == desc.start && desc.length > 1) || drawn < desc.length)
                ps.refresh = true;
            // A selected line with nothing on it would show no highlight at all, so a strip 10
            // pixels wide stands for it.
            if (ps.screen && runs.Selected(runStart) && x == left && runLength == 1 && desc.length == 1) {
                FillRun(ps, runs.ScreenX(x), top, 10, desc.height, true);
                x += 10;
            } else if (ps.screen && runs.Selected(runStart) && x == left) {
                FillRun(ps, runs.ScreenX(x), top, 10, desc.height, true);
                x += 10;
            }
            ended = true;
            break;
        case 'A':
            runs.Attachment(run, runStart, runLength);
            break;
        case 'C':
            runs.Comment(run, runStart, runLength, textTop);
            break;
        case 'P':
            if (ps.screen)
                DrawPrintCommandLine(ps, run, top, desc.height, runs.Selected(runStart));
            ended = true;
            return desc.height;
        default: break;
        }
    }
    // These stops came from this line's paragraph and must not reach the next one.
    m_tabs.clear();
    return desc.height;
}

// Draws lines first to last, then fills what lies below them. Font, tab and paint flags are set up
// before the loop and put back after it; the caller must have the context acquired from the pool.
void CDocView::DrawLines(wxDC& dc, CWxMeasureContext& ctx, int first, int last, bool screen)
{
    PaintState ps{dc, ctx, screen, SideMargin(), m_rulerHeight, m_scrollX, -1, -1, ClientWidth()};
    // Equal anchor and caret select nothing. Off screen, both ends stay at -1, so no highlight is
    // drawn.
    if (screen && m_doc->GetAnchor() >= 0 && m_doc->GetAnchor() != m_doc->GetCaret()) {
        ps.selStart = std::min(m_doc->GetAnchor(), m_doc->GetCaret());
        ps.selEnd = std::max(m_doc->GetAnchor(), m_doc->GetCaret());
    }
    // The pool may still hold the font it last selected for a context; forgetting it makes the
    // default font be selected into this one.
    TheDCPool().ForgetFont(&ctx);
    ApplyDefaultFont();
    m_flags &= ~(DVF_BACK_COLORS | DVF_INDENT_CUT);
    m_tabCounter = 0;
    // Margins.
    FillBackground(dc, wxRect(0, 0, SideMargin(), ClientHeight()), Colour(m_itemBackColor));
    FillBackground(dc, wxRect(ClientWidth() - SideMargin(), 0, SideMargin(), ClientHeight()), Colour(m_itemBackColor));
    // A top line that is scrolled partly off starts above the text area; without the clip it would
    // be painted over the ruler.
    dc.SetClippingRegion(wxRect(SideMargin(), m_rulerHeight, std::max(0, ClientWidth() - 2 * SideMargin()), TextAreaHeight()));
    int y = m_rulerHeight + LineTop(first);
    m_paintedFirst = -1;
    for (int n = first; n <= last && n < m_lines.GetSize() && y < ClientHeight(); ++n) {
        const int h = DrawLine(ps, n, y);
        m_lines[n].paintedTop = y - m_rulerHeight;
        // Only lines that are visible in full count as painted; lines cut at an edge are left out
        // of the range that GetPaintedTextRange reports.
        if (y >= m_rulerHeight && y + h <= ClientHeight()) {
            if (m_paintedFirst < 0)
                m_paintedFirst = n;
            m_paintedLast = n;
        }
        y += h;
    }
    dc.DestroyClippingRegion();
    // The empty area below the text.
    if (y < ClientHeight())
        FillBackground(dc, wxRect(0, y, ClientWidth(), ClientHeight() - y), Colour(m_itemBackColor));
    // Page starts of the page-layout display, in the left margin.
    if (GetWrapMode() == 2) {
        dc.SetPen(wxPen(wxColour(255, 0, 0), 2));
        for (int n = m_topLine; n < m_lines.GetSize(); ++n) {
            const int top = LineTop(n);
            if (top >= TextAreaHeight())
                break;
            // The mark is drawn one pixel above the page's first line and only across the margin.
            if (m_lines[n].pageStart)
                dc.DrawLine(0, m_rulerHeight + top - 1, SideMargin(), m_rulerHeight + top - 1);
        }
    }
    ApplyDefaultFont();
    ClearFontCache();
    m_tabCounter = -1;
    // Done after the loop because a new layout changes the lines it walks over. Marking the text
    // as changed from its start makes LayOutTo break it all anew, and the refresh then paints the
    // result.
    if (ps.refresh && screen) {
        TraceOut("Document refreshed\n");
        m_changeStart = 0;
        m_changeEnd = static_cast<int>(m_doc->GetTextRef().size()) - 2;
        LayOutTo(-1);
        UpdateRedrawAll();
        Refresh(false);
    }
}

// The paint dc is made before the test for a note, since wx needs one in each paint event. Layout
// is brought up to date before the window's context is acquired, as the two measure in different
// contexts.
void CDocView::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    if (!m_doc) {
        dc.SetBackground(wxBrush(Colour(m_itemBackColor)));
        dc.Clear();
        return;
    }
    RelayoutIfRequested();
    // Layout measures in the measuring context; painting in the window's.
    LayOutTo(m_doc->GetCaret());
    CWxMeasureContext ctx(&dc);
    TheDCPool().AcquireWindowDC(this, &ctx);
    TheDCPool().SetDrawingToWindow(true);
    // The caret is taken away while the pixels under it are replaced and comes back only if it was
    // visible before.
    const bool caretShown = GetCaret() && GetCaret()->IsVisible();
    if (caretShown)
        GetCaret()->Hide();
    // Only the lines in the update region are drawn (an edit invalidates its own lines).
    const wxRect box = GetUpdateRegion().GetBox();
    const int lastVisible = LastVisibleLine(true);
    int first = m_topLine, last = lastVisible;
    if (!box.IsEmpty()) {
        int y = m_rulerHeight - m_topLineOffset;
        for (int n = m_topLine; n <= lastVisible; ++n) {
            const int bottom = y + m_lines[n].height;
            if (bottom <= box.GetTop())
                first = n + 1;
            if (y <= box.GetBottom())
                last = n;
            y = bottom;
        }
        // A box entirely below the text would leave first past the last line; this way the last
        // line is drawn and the loop reaches the empty area under it.
        first = std::min(first, lastVisible);
    }
    DrawLines(dc, ctx, first, last, true);
    UnderlineMisspelledWords(*this, dc, m_doc);
    // Tested only when all visible lines were drawn; a partial paint says too little about the
    // others.
    if (first == m_topLine && last == lastVisible)
        UpdateIndentWarning();
    // The overlays come after the text and the underlines; the locator ring in particular inverts
    // the pixels it finds.
    DrawCaretLocator(dc);
    DrawResizeOutline(dc);
    DrawDropCaret(dc);
    DrawRulerGuide(dc);
    TheDCPool().SetDrawingToWindow(false);
    TheDCPool().ReleaseWindowDC(this);
    // Back to the empty range that RepaintChanges and OnIdle test for; left as it was, each idle
    // event would invalidate the view again.
    m_redrawFrom = INT_MAX;
    m_redrawTo = -1;
    m_paintedTopLine = m_topLine;
    m_paintedTopOffset = m_topLineOffset;
    if (caretShown)
        GetCaret()->Show();
}

// The warning stays up while the cut persists; it comes again only after the indents fit.
void CDocView::UpdateIndentWarning()
{
    const int lastFull = LastVisibleLine(false);
    for (int n = m_topLine; n <= lastFull && n < m_lines.GetSize() && !(m_flags & DVF_INDENT_CUT); ++n) {
        int left = 0, right = 0;
        // Called for its side effect: it sets DVF_INDENT_CUT when the indents do not fit, and the
        // loop ends at the first such line. The offsets themselves are not used.
        GetLineOffsets(n, &left, &right);
    }
    if (!(m_flags & DVF_INDENT_CUT)) {
        m_flags &= ~DVF_INDENT_WARNING;
        return;
    }
    if (m_flags & DVF_INDENT_WARNING)
        return;
    ShowPopupWarning("Warning: a part of text may not visible because the left margin is too large");
    m_flags |= DVF_INDENT_WARNING;
}

// Draws the view as it stands on screen into another dc, selection included, after laying out the
// whole note.
void CDocView::DrawToDC(wxDC& dc)
{
    if (!m_doc)
        return;
    // A counter and not a flag, so calls can nest; it is lowered again at the end, and hits are
    // not marked in between.
    ++theHitMarkingSuspended;
    LayOutTo(-1);
    CWxMeasureContext ctx(&dc);
    TheDCPool().AcquireWindowDC(this, &ctx);
    TheDCPool().SetDrawingToWindow(true);
    DrawLines(dc, ctx, m_topLine, LastVisibleLine(true), true);
    TheDCPool().SetDrawingToWindow(false);
    TheDCPool().ReleaseWindowDC(this);
    --theHitMarkingSuspended;
    m_redrawFrom = INT_MAX;
    m_redrawTo = -1;
}

void CDocView::GetPaintedTextRange(int* start, int* end) const
{
    // Reports -1 for both ends if no line was painted in full, or if the note has fewer lines now
    // than when it was painted.
    if (m_paintedFirst < 0 || m_paintedLast >= m_lines.GetSize()) {
        *start = *end = -1;
        return;
    }
    *start = m_lines[m_paintedFirst].start;
    *end = m_lines[m_paintedLast].End();
}

// The range includes from and excludes to, and it may cross several lines; each gets its own
// piece. The caller chooses the pen.
void CDocView::DrawWavyUnderline(wxDC& dc, int from, int to)
{
    if (m_paintedFirst < 0)
        return;
    for (int n = m_paintedFirst; n <= m_paintedLast && n < m_lines.GetSize(); ++n) {
        const LineDescription& line = m_lines[n];
        if (line.End() <= from || line.start >= to)
            continue;
        const int a = std::max(from, line.start), b = std::min(to, line.End());
        const int x1 = SideMargin() + PositionToX(n, a);
        const int x2 = SideMargin() + PositionToX(n, b);
        const int y = m_rulerHeight + LineTop(n) + line.height - 2;
        int up = 0;
        // Each stroke is two pixels wide and one high, going up and down in turn: from y to y - 1,
        // then back to y.
        for (int x = x1; x < x2; x += 2, up ^= 1)
            dc.DrawLine(x, y - up, x + 2, y - (up ^ 1));
    }
}

// ---- printing and drawing into other contexts -------------------------------------------

IMeasureContext& CDocView::PrintTarget(CPrintContext& context, bool renew)
{
    wxDC* dc = context.GetWxDC();
    if (!dc)
        return CDocLayout::PrintTarget(context, renew);
    // Kept from call to call for the same dc, since DrawPrintedLine draws with this context. A new
    // dc or a renew request replaces it, and a reference returned earlier is then no longer valid.
    if (!m_printTarget || m_printTargetDC != dc || renew) {
        // One unit a device pixel of the job, whatever the wx context reports.
        const wxSize ppi(context.GetDC().PixelsPerInchX(), context.GetDC().PixelsPerInchY());
        m_printTarget = std::make_unique<CWxMeasureContext>(dc, true, ppi);
        m_printTargetDC = dc;
    }
    return *m_printTarget;
}

// Relies on an earlier PrintTarget call for the same dc; without one the base class draws the
// line.
void CDocView::DrawPrintedLine(CPrintContext& context, int line, int left, int top)
{
    wxDC* dc = context.GetWxDC();
    if (!dc || !m_printTarget || m_printTargetDC != dc) {
        CDocLayout::DrawPrintedLine(context, line, left, top);
        return;
    }
    // No scroll and no selection on paper. The vertical origin is 0 because top already says where
    // the line goes.
    PaintState ps{*dc, *m_printTarget, false, left, 0, 0, -1, -1, context.right};
    ps.blackText = m_printBlackText;
    ps.backgrounds = m_printBackgrounds;
    DrawLine(ps, line, top);
}

// Lays the note out for the target's width, draws it from the first line, and then puts the view's
// own lines, lengths and scroll position back.
void CDocView::DrawIntoRect(wxDC& dc, const wxRect& rect)
{
    if (!m_doc)
        return;
    // The note is never changed: the layout runs on the view's copy of the line breaks.
    const CLineArray screenLines = m_lines;
    const int savedLength = m_laidOutLength, savedEnd = m_laidOutEnd;
    const int scale = std::max(1, TheDCPool().GetMeasuringContext()->PixelsPerInchX());
    // Scales the side margin to the target's resolution: 8 pixels at 96 an inch become 50 at 600.
    // The measuring context's value is held at 1 or more because it divides.
    const int margin = SideMargin() * dc.GetPPI().x / scale;
    const wxRect inner = rect.Deflate(margin, 0);
    CWxMeasureContext ctx(&dc, true);
    // Paired with EndTargetLayout below; every layout and measuring call in between works with the
    // target context.
    BeginTargetLayout(ctx, inner.width);
    const int savedTop = m_topLine, savedOffset = m_topLineOffset;
    // The target starts at the note's top, however far the view is scrolled.
    m_topLine = m_topLineOffset = 0;
    ResetLayout();
    LayOutTo(-1);
    dc.SetClippingRegion(rect);
    PaintState ps{dc, ctx, false, inner.x, inner.y, 0, -1, -1, inner.GetRight()};
    TheDCPool().ForgetFont(&ctx);
    bool printing = true;
    int y = inner.y;
    for (int n = 0; n < m_lines.GetSize(); ++n) {
        const LineDescription& line = m_lines[n];
        // Lines that hold a print command take no room here. Kind '0' stops drawing from there on
        // and '1' resumes it; other kinds are passed over.
        if (const char kind = PrintCommandOfLine(n)) {
            if (kind == '0')
                printing = false;
            else if (kind == '1')
                printing = true;
            continue;
        }
        if (!printing)
            continue;
        if (n > 0 && y + line.height > inner.GetBottom() + 1)
            break;
        ps.originX = inner.x;
        y += DrawLine(ps, n, y);
        if (y > inner.GetBottom() + 1) {
            FillBackground(dc, wxRect(rect.x, inner.GetBottom() + 1, rect.width, y - inner.GetBottom() - 1),
                           Colour(m_itemBackColor));
            break;
        }
    }
    dc.DestroyClippingRegion();
    // The target layout is ended before the saved lines return, so the screen's lines go back into
    // a view that measures for the screen again.
    EndTargetLayout();
    m_lines = screenLines;
    m_laidOutLength = savedLength;
    m_laidOutEnd = savedEnd;
    m_topLine = savedTop, m_topLineOffset = savedOffset;
}
