/*
 * Draws and runs three custom controls: a flat push button, a flat-framed combo box with
 * completion, and a button with a picture and a caption. The flat button lives on mouse capture:
 * the pointer's arrival makes it hot and takes the capture, a press starts the repeat timer, and a
 * release inside queues the command. The combo box works out its look from the pointer, focus and
 * left button, and uses a short timer to look again after the pointer or focus leaves. The image
 * button keeps a pushed flag and a layout that painting only reads. All three draw their edges
 * through the same ring helper.
 */
#include "foundation/ui/FlatButton.h"

#include <wx/dcbuffer.h>
#include <wx/settings.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <string>
#include <vector>

#include "foundation/AppUtil.h"
#include "foundation/ControlRules.h"
#include "platform/ui/WxText.h"
#include "foundation/AppServices.h"
#include "foundation/ColorPalette.h"
#include "foundation/FoundationHost.h"

namespace {

constexpr int kColorCalendarButtonBackground = 21;
constexpr int kColorCalendarButtonOutline = 22;
constexpr int kRepeatTimerId = 1;

wxColour Sys(wxSystemColour colour) { return wxSystemSettings::GetColour(colour); }

// A row of the program's colour set: its palette colour, or at 16 and above its system colour.
wxColour ColorSetRow(int row, wxSystemColour system)
{
    // An index outside the palette table falls back to the system colour. The palette value holds
    // red in its lowest byte: 0x00FF8000 gives red 0, green 128, blue 255.
    const int index = FoundationHost().appServices.Get().GetColorSlotIndex(row);
    if (index < 0 || index >= kPaletteColorTableSize)
        return Sys(system);
    const KvColor color = GetPaletteColor(index);
    return wxColour(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

void Line(wxDC& dc, const wxColour& colour, int x1, int y1, int x2, int y2)
{
    dc.SetPen(wxPen(colour));
    dc.DrawLine(x1, y1, x2, y2);
}

// One edge ring: top and left in one colour, bottom and right in the other.
void EdgeRing(wxDC& dc, const wxRect& r, const wxColour& topLeft, const wxColour& bottomRight)
{
    // A wx line leaves out its end pixel, so the bottom line runs to right + 1 to fill the corner.
    // The top right and bottom left corners thus take the bottom-right colour.
    const int right = r.x + r.width - 1, bottom = r.y + r.height - 1;
    Line(dc, topLeft, r.x, r.y, right, r.y);
    Line(dc, topLeft, r.x, r.y, r.x, bottom);
    Line(dc, bottomRight, r.x, bottom, right + 1, bottom);
    Line(dc, bottomRight, right, r.y, right, bottom);
}

} // namespace

// Two nested rings make an edge two pixels thick. Sunken puts the dark colours at the top and
// left, raised puts the light ones there.
void DrawFlatEdge(wxDC& dc, const wxRect& rect, bool sunken)
{
    if (sunken) {
        EdgeRing(dc, rect, Sys(wxSYS_COLOUR_BTNSHADOW), Sys(wxSYS_COLOUR_BTNHIGHLIGHT));
        // Deflate changes the rectangle in place, so the inner ring works on a copy.
        wxRect inner = rect;
        EdgeRing(dc, inner.Deflate(1), Sys(wxSYS_COLOUR_3DDKSHADOW), Sys(wxSYS_COLOUR_3DLIGHT));
    } else {
        EdgeRing(dc, rect, Sys(wxSYS_COLOUR_3DLIGHT), Sys(wxSYS_COLOUR_3DDKSHADOW));
        wxRect inner = rect;
        EdgeRing(dc, inner.Deflate(1), Sys(wxSYS_COLOUR_BTNHIGHLIGHT), Sys(wxSYS_COLOUR_BTNSHADOW));
    }
}

CFlatButton::~CFlatButton()
{
    // A window must not be destroyed while it holds the mouse capture, and the timer must not tick
    // into a button that is going away.
    m_timer.Stop();
    if (HasCapture())
        ReleaseMouse();
}

bool CFlatButton::Create(wxWindow* parent, int id, const wxRect& rect, const wxString& caption)
{
    if (!wxWindow::Create(parent, id, rect.GetPosition(), rect.GetSize(), wxFULL_REPAINT_ON_RESIZE | wxBORDER_NONE)) {
        ReportAssertFailure("flat button not created", __FILE__, __LINE__);
        return false;
    }
    SetLabel(caption);
    // wxAutoBufferedPaintDC in OnPaint requires this style; with it the background is left to
    // OnPaint, which avoids flicker.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    m_timer.SetOwner(this, kRepeatTimerId);
    Bind(wxEVT_PAINT, &CFlatButton::OnPaint, this);
    Bind(wxEVT_MOTION, &CFlatButton::OnMotion, this);
    // GTK tells a window that appears under the pointer by an enter event only.
    Bind(wxEVT_ENTER_WINDOW, &CFlatButton::OnMotion, this);
    Bind(wxEVT_LEFT_DOWN, &CFlatButton::OnLeftDown, this);
    // The second press of a quick double click comes as a double-click event in place of a
    // left-down, so both go to the same handler; otherwise that press would be lost.
    Bind(wxEVT_LEFT_DCLICK, &CFlatButton::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &CFlatButton::OnLeftUp, this);
    Bind(wxEVT_TIMER, &CFlatButton::OnTimer, this, kRepeatTimerId);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &CFlatButton::OnCaptureLost, this);
    return true;
}

void CFlatButton::SetImageList(wxImageList* imageList, int index)
{
    // Only the pointer is kept, so the list must live as long as the button shows it. Picture kind
    // 1 means an image list, 2 a bitmap with an optional mask and 0 no picture; GetImageSize and
    // OnPaint choose by it.
    m_imageList = imageList;
    m_imageIndex = index;
    m_pictureKind = 1;
    Refresh();
}

void CFlatButton::SetBitmaps(const wxBitmap* bitmap, const wxBitmap* mask)
{
    // Both bitmaps are kept by pointer and read at each paint, so they must outlive their use
    // here. A null bitmap takes the picture away.
    m_bitmap = bitmap;
    m_maskBitmap = mask;
    m_pictureKind = bitmap ? 2 : 0;
    Refresh();
}

wxSize CFlatButton::GetImageSize() const
{
    switch (m_pictureKind) {
    case 0:
        return wxSize(0, 0);
    case 1: {
        int width = 0, height = 0;
        if (m_imageList)
            m_imageList->GetSize(m_imageIndex, width, height);
        return wxSize(width, height);
    }
    case 2:
        return m_bitmap && m_bitmap->IsOk() ? m_bitmap->GetSize() : wxSize(0, 0);
    default:
        ReportAssertFailure("unknown picture kind", __FILE__, __LINE__);
        return wxSize(0, 0);
    }
}

wxFont CFlatButton::ButtonFont() const
{
    return wxFont(wxFontInfo(fontPoints).FaceName("MS Sans Serif").Weight(bold ? wxFONTWEIGHT_BOLD : wxFONTWEIGHT_NORMAL));
}

wxSize CFlatButton::GetIdealSize()
{
    const wxSize picture = GetImageSize();
    wxSize text(0, 0);
    const wxString caption = GetLabel();
    if (!caption.empty()) {
        wxClientDC dc(this);
        dc.SetFont(ButtonFont());
        text = dc.GetTextExtent(caption);
    }
    // The gap of 8 counts only between a picture and a caption. A 16 by 16 picture with a text of
    // 40 by 13 gives 16 + 8 + 40 + 6 = 70 wide and 16 + 6 = 22 high.
    const int gap = picture.x > 0 && !caption.empty() ? 8 : 0;
    return wxSize(picture.x + gap + text.x + 6, std::max(picture.y, text.y) + 6);
}

// Takes the whole client rectangle in rect and leaves the content area there. A hot or latched
// button gets the two-pixel edge, otherwise an outline takes one pixel if asked for, and the fill
// covers what is left.
void CFlatButton::DrawBackground(wxDC& dc, wxRect& rect)
{
    wxRect whole = rect;
    if (hot || latched) {
        DrawFlatEdge(dc, rect, pressed || latched);
        rect.Deflate(2);
    } else if (outline) {
        dc.SetPen(wxPen(ColorSetRow(kColorCalendarButtonOutline, wxSYS_COLOUR_BTNSHADOW)));
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.DrawRectangle(rect);
        rect.Deflate(1);
    }
    const wxColour fill = useBackColor ? backColor : ColorSetRow(kColorCalendarButtonBackground, wxSYS_COLOUR_BTNFACE);
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(fill));
    dc.DrawRectangle(rect);
    // The content is inset by 2 from the whole rectangle whatever frame was drawn, so picture and
    // text do not move when the button turns hot.
    rect = whole.Deflate(2);
}

void CFlatButton::DrawImage(wxDC& dc, const wxRect& rect)
{
    if (!m_imageList)
        return;
    int width = 0, height = 0;
    m_imageList->GetSize(m_imageIndex, width, height);
    m_imageList->Draw(m_imageIndex, dc, rect.x + rect.width / 2 - width / 2, rect.y + rect.height / 2 - height / 2,
                      wxIMAGELIST_DRAW_TRANSPARENT);
}

void CFlatButton::DrawBitmap(wxDC& dc, const wxRect& rect)
{
    if (!m_bitmap || !m_bitmap->IsOk())
        return;
    wxBitmap picture = *m_bitmap;
    // White areas of the mask bitmap become transparent. The mask is set on the local bitmap
    // object, which takes ownership of the new wxMask.
    if (m_maskBitmap && m_maskBitmap->IsOk())
        picture.SetMask(new wxMask(*m_maskBitmap, *wxWHITE));
    const wxSize size = picture.GetSize();
    dc.DrawBitmap(picture, rect.x + rect.width / 2 - size.x / 2, rect.y + rect.height / 2 - size.y / 2, true);
}

void CFlatButton::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    wxRect content = GetClientRect();
    DrawBackground(dc, content);
    const wxSize picture = GetImageSize();
    wxString shown;
    wxSize text(0, 0);
    const wxString caption = GetLabel();
    if (!caption.empty()) {
        dc.SetFont(ButtonFont());
        // The caption loses characters from its end until it fits beside the picture, with no
        // ellipsis. If nothing fits, only a line height remains and no text is drawn.
        const int room = content.width - picture.x;
        size_t fit = caption.length();
        while (fit > 0 && dc.GetTextExtent(caption.Left(fit)).x > room)
            --fit;
        shown = caption.Left(fit);
        text = shown.empty() ? wxSize(0, dc.GetCharHeight()) : dc.GetTextExtent(shown);
    }
    wxRect pictureRect = content;
    int textCentre = content.x + content.width / 2;
    if (picture.x > 0) {
        // The spare width is split into three near-equal gaps. With a content 100 wide, a text of
        // 40 and a picture of 16, free is 44, the left gap 14 and side 15: a left picture starts
        // at 14 and ends at 30, and the text runs from 45 to 85.
        const int free = std::max(0, content.width - text.x - picture.x);
        const int side = (free - free / 3) / 2;
        if (imageLeft) {
            pictureRect = wxRect(content.x + free / 3, content.y, picture.x, content.height);
            textCentre = pictureRect.GetRight() + 1 + text.x / 2 + side;
        } else {
            // The mirrored case: with the same numbers the text runs from 14 to 54 and the picture
            // starts at 69.
            pictureRect = wxRect(content.GetRight() + 1 - side - picture.x, content.y, picture.x, content.height);
            textCentre = content.x + free / 3 + text.x / 2;
        }
    }
    if (!shown.empty()) {
        dc.SetTextForeground(useTextColor ? textColor : Sys(wxSYS_COLOUR_BTNTEXT));
        dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
        dc.DrawText(shown, textCentre - text.x / 2, content.y + content.height / 2 - text.y / 2);
    }
    if (m_pictureKind == 1)
        DrawImage(dc, pictureRect);
    else if (m_pictureKind == 2)
        DrawBitmap(dc, pictureRect);
    else if (m_pictureKind != 0)
        ReportAssertFailure("unknown picture kind", __FILE__, __LINE__);
}

// Queues the event instead of handling it at once, so the receiver's handler runs after the mouse
// or timer handler here has returned. The event goes to m_owner if there is one, else to the
// parent, and the queue takes ownership of it.
void CFlatButton::PostCommand()
{
    wxWindow* target = m_owner ? m_owner : GetParent();
    if (!target)
        return;
    auto* event = new wxCommandEvent(wxEVT_BUTTON, GetId());
    event->SetEventObject(this);
    wxQueueEvent(target->GetEventHandler(), event);
}

// Puts the button back to its idle look and gives the mouse back. Track also calls it on another
// button that still holds the capture.
void CFlatButton::StopTracking()
{
    hot = false;
    pressed = false;
    if (HasCapture())
        ReleaseMouse();
    Refresh();
}

void CFlatButton::Track()
{
    // One button tracks at a time: a capture taken over another button's would stack on it, and
    // that button could be gone by the time this one lets go.
    if (auto* other = dynamic_cast<CFlatButton*>(wxWindow::GetCapture()); other && other != this)
        other->StopTracking();
    TakeMouse(*this);
}

// The first event over the button only makes it hot and takes the capture. Thanks to the capture,
// later motion arrives from outside as well, which is how the button learns that the pointer has
// left.
void CFlatButton::OnMotion(wxMouseEvent& event)
{
    if (!hot) {
        hot = true;
        pressed = false;
        Refresh();
        Track();
        return;
    }
    if (!HasCapture()) {
        Track();
        Refresh();
    }
    if (PointerInside(event.GetPosition())) {
        if (event.LeftIsDown() && !pressed) {
            pressed = true;
            Refresh();
        }
    } else if (pressed) {
        pressed = false;
        Refresh();
    } else if (!event.LeftIsDown()) {
        StopTracking();
    }
}

void CFlatButton::OnLeftDown(wxMouseEvent&)
{
    if (!hot) {
        // A press can come before any motion: the pointer warped onto the button and clicked.
        hot = true;
        Track();
    }
    m_timer.Start(timerInterval);
    // Each press counts its hold from zero, so the repeat delay applies anew.
    m_heldTime = 0;
    pressed = true;
    Refresh();
}

void CFlatButton::OnLeftUp(wxMouseEvent& event)
{
    if (!hot)
        return;
    pressed = false;
    Refresh();
    m_timer.Stop();
    // A release inside posts the command and leaves the button hot and tracking, since the pointer
    // is still on it. A release outside cancels the press.
    if (PointerInside(event.GetPosition()))
        PostCommand();
    else
        StopTracking();
}

void CFlatButton::OnTimer(wxTimerEvent&)
{
    // The held time grows by one interval per tick and must exceed the delay: with an interval of
    // 100 and a delay of 500, the sixth tick, at 600, posts the first repeat. A timer event
    // carries no position, so the pointer is asked for directly.
    m_heldTime += timerInterval;
    if (autoRepeat && m_heldTime > repeatDelay && PointerInside(ScreenToClient(wxGetMousePosition())))
        PostCommand();
}

void CFlatButton::OnCaptureLost(wxMouseCaptureLostEvent&)
{
    // The capture is already gone here, so it is not released again. The timer stops because the
    // release of the button may never reach this window.
    m_timer.Stop();
    hot = false;
    pressed = false;
    Refresh();
}

// The flat combo box

namespace {

// Timer events go to the timer's own window, so this id can equal the flat button's.
constexpr int kHotTimerId = 1;

void Draw3dRect(wxDC& dc, const wxRect& r, const wxColour& topLeft, const wxColour& bottomRight)
{
    EdgeRing(dc, r, topLeft, bottomRight);
}

} // namespace

CFlatComboBox::CFlatComboBox(wxWindow* parent, int id, long style)
    : wxOwnerDrawnComboBox(parent, id, wxString(), wxDefaultPosition, wxDefaultSize, 0, nullptr, style | wxBORDER_NONE),
      m_arrowWidth(wxSystemSettings::GetMetric(wxSYS_HTHUMB_X, this) > 0 ? wxSystemSettings::GetMetric(wxSYS_HTHUMB_X, this) : 16),
      m_hotTimer(this, kHotTimerId)
{
    // The cached colours must be there before the first paint; the handler below reads them again
    // when the system colours change.
    ReadColours();
    Bind(wxEVT_SYS_COLOUR_CHANGED, [this](wxSysColourChangedEvent& event) {
        event.Skip();
        ReadColours();
        Refresh();
    });
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) { TimerStep(); }, kHotTimerId);
    Bind(wxEVT_TEXT, &CFlatComboBox::OnTextChanged, this);
    // The same handlers go on the box and on its edit field, because mouse and focus events reach
    // whichever of the two windows is concerned. They skip the event so that the toolkit's own
    // handling still runs. A read-only box has no edit field.
    const auto watch = [this](wxWindow* window) {
        window->Bind(wxEVT_MOTION, [this](wxMouseEvent& event) {
            event.Skip();
            m_hotTimer.Start(10);
            TimerStep();
        });
        window->Bind(wxEVT_ENTER_WINDOW, [this](wxMouseEvent& event) {
            event.Skip();
            m_hotTimer.Start(10);
            TimerStep();
        });
        // Leaving the box or moving between it and its edit field: the next tick looks again.
        window->Bind(wxEVT_LEAVE_WINDOW, [this](wxMouseEvent& event) {
            event.Skip();
            m_hotTimer.Start(10);
        });
        window->Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& event) {
            event.Skip();
            m_leftDown = true;
            TimerStep();
        });
        window->Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& event) {
            event.Skip();
            m_leftDown = false;
            Refresh();
        });
        window->Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& event) {
            event.Skip();
            m_focused = true;
            Refresh();
        });
        window->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
            event.Skip();
            m_focused = false;
            m_hotTimer.Start(10);
            Refresh();
        });
        // Alt+letter is the box's: it must not reach the dialog's mnemonics.
        window->Bind(wxEVT_CHAR_HOOK, [](wxKeyEvent& event) {
            const int key = event.GetKeyCode();
            if (event.GetModifiers() == wxMOD_ALT && key > ' ' && key < WXK_DELETE)
                return;
            event.Skip();
        });
    };
    watch(this);
    if (wxTextCtrl* text = GetTextCtrl())
        watch(text);
}

void CFlatComboBox::ReadColours()
{
    m_highlight = Sys(wxSYS_COLOUR_BTNHIGHLIGHT);
    m_shadow = Sys(wxSYS_COLOUR_BTNSHADOW);
    m_face = Sys(wxSYS_COLOUR_BTNFACE);
}

// Worked out afresh from the pointer at each call. A held left button wins over focus and
// hovering, but a disabled box is not shown pressed.
CFlatComboBox::Look CFlatComboBox::CurrentLook() const
{
    if (m_leftDown && IsEnabled())
        return kLookPressed;
    const bool inside = GetScreenRect().Contains(wxGetMousePosition());
    return inside || m_focused ? kLookRaised : kLookNormal;
}

// Compares the present state with m_raised and repaints only when it has changed. Each branch
// stops the timer, so a start gives one delayed look and not a steady tick.
void CFlatComboBox::TimerStep()
{
    const bool inside = GetScreenRect().Contains(wxGetMousePosition());
    if (m_leftDown) {
        m_hotTimer.Stop();
        // Clearing m_raised during a press lets the next step after the release see a change and
        // repaint the box raised.
        if (m_raised) {
            m_raised = false;
            Refresh();
        }
    } else if (inside || m_focused) {
        // Raised until a leave event or the focus loss says otherwise; no tick meanwhile.
        m_hotTimer.Stop();
        if (!m_raised) {
            m_raised = true;
            Refresh();
        }
    } else {
        m_hotTimer.Stop();
        if (m_raised) {
            m_raised = false;
            Refresh();
        }
    }
}

// Paints the arrow and also the frame around the whole control, measured from the client area. The
// look is read once, so that arrow and frame agree within one paint.
void CFlatComboBox::DrawButton(wxDC& dc, const wxRect& buttonRect, int flags)
{
    const wxRect client(wxPoint(0, 0), GetClientSize());
    const bool enabled = IsEnabled();
    const Look look = CurrentLook();
    if (flags & Button_PaintBackground) {
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(m_face));
        dc.DrawRectangle(buttonRect);
    }
    // The drop-down arrow.
    const wxColour arrow = enabled ? Sys(wxSYS_COLOUR_BTNTEXT) : Sys(wxSYS_COLOUR_GRAYTEXT);
    // The pressed look shifts the arrow one pixel right and down.
    const int cx = buttonRect.x + buttonRect.width / 2 + (look == kLookPressed ? 1 : 0);
    const int cy = buttonRect.y + buttonRect.height / 2 + (look == kLookPressed ? 1 : 0);
    const wxPoint points[] = {{cx - 3, cy - 1}, {cx + 4, cy - 1}, {cx, cy + 3}};
    dc.SetPen(wxPen(arrow));
    dc.SetBrush(wxBrush(arrow));
    dc.DrawPolygon(3, points);

    // The frame: outer ring by look, inner ring face (highlight when disabled), the button area.
    wxRect r = client;
    if (look == kLookNormal)
        Draw3dRect(dc, r, m_face, m_face);
    else
        Draw3dRect(dc, r, m_shadow, m_highlight);
    r.Deflate(1);
    Draw3dRect(dc, r, enabled ? m_face : m_highlight, enabled ? m_face : m_highlight);
    r.Deflate(1);
    // The button area takes its height from inside the two rings and then grows by one pixel up
    // and down, over the inner ring: a client height of 24 gives y 2 and height 20, then y 1 and
    // height 22. A disabled box gets no button frame.
    wxRect button = buttonRect;
    button.y = r.y;
    button.height = r.height;
    if (!enabled)
        return;
    button.Inflate(0, 1);
    switch (look) {
    case kLookNormal: {
        Draw3dRect(dc, button, m_highlight, m_highlight);
        wxRect wider = button;
        wider.x -= 1;
        wider.width += 1;
        Draw3dRect(dc, wider, m_highlight, m_highlight);
        break;
    }
    case kLookRaised:
        Draw3dRect(dc, button, m_highlight, m_shadow);
        break;
    case kLookPressed:
        button.Offset(1, 1);
        Draw3dRect(dc, button, m_shadow, m_highlight);
        break;
    }
}

void CFlatComboBox::OnTextChanged(wxCommandEvent& event)
{
    event.Skip();
    // Events raised by Complete's own writes are ignored, and several text events of one edit lead
    // to a single Complete.
    if (!autoComplete || m_completing || m_completionPending)
        return;
    // After the toolkit has finished the edit: a typed key over a selection arrives as a deletion
    // and an insertion.
    m_completionPending = true;
    CallAfter(&CFlatComboBox::Complete);
}

void CFlatComboBox::Complete()
{
    if (!m_completionPending)
        return;
    m_completionPending = false;
    // Completion may have been switched off between the text event and this deferred call.
    if (!autoComplete)
        return;
    std::vector<std::string> items;
    for (unsigned i = 0; i < GetCount(); ++i)
        items.push_back(WxToCodePage(GetString(i)));
    long from = 0, to = 0;
    // With two pointers GetSelection reads the marked text; without arguments, further down, it
    // gives the chosen item. SetSelection is split the same way: one number picks an item, two
    // mark a range of text.
    GetSelection(&from, &to);
    const CCompletion completion = CompleteFromList(items, WxToCodePage(GetValue()), from, to);
    if (completion.item < 0)
        return;  // no item begins with it: text and caret stay
    m_completing = true;
    if (GetSelection() != completion.item)
        SetSelection(completion.item);
    if (WxToCodePage(GetValue()) != completion.text)
        ChangeValue(CodePageToWx(completion.text));
    // The range is marked last, because picking an item or changing the text can move the caret
    // and drop the selection.
    SetSelection(completion.selStart, completion.selEnd);
    m_completing = false;
}

// The image button

CImageButton::CImageButton(wxWindow* parent, int id, const wxString& caption, const wxPoint& pos, const wxSize& size)
    : wxWindow(parent, id, pos, size, wxFULL_REPAINT_ON_RESIZE | wxBORDER_NONE | wxWANTS_CHARS),
      textColour(Sys(wxSYS_COLOUR_WINDOWTEXT))
{
    SetLabel(caption);
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // wxWANTS_CHARS above lets Enter and Tab reach the key handler below instead of being used up
    // by the dialog's navigation.
    Bind(wxEVT_PAINT, &CImageButton::OnPaint, this);
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        event.Skip();
        RecalcLayout();
        Refresh();
    });
    Bind(wxEVT_SYS_COLOUR_CHANGED, [this](wxSysColourChangedEvent& event) {
        event.Skip();
        Refresh();
    });
    Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& event) { event.Skip(); Refresh(); });
    Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
        event.Skip();
        // Losing the focus cancels a press: the later release gives back the capture but finds
        // m_pushed false and does not click.
        m_pushed = false;
        Refresh();
    });
    Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent&) {
        if (!IsEnabled())
            return;
        SetFocus();
        m_pushed = true;
        if (!HasCapture())
            CaptureMouse();
        Refresh();
    });
    // The second press of a double click counts as a press of its own, so quick clicking gives a
    // click for each release inside.
    Bind(wxEVT_LEFT_DCLICK, [this](wxMouseEvent&) {
        if (!IsEnabled())
            return;
        m_pushed = true;
        if (!HasCapture())
            CaptureMouse();
        Refresh();
    });
    Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& event) {
        // The capture is given back before Click, since the handler runs inside that call and may
        // open a dialog that needs the mouse.
        if (HasCapture())
            ReleaseMouse();
        if (!m_pushed)
            return;
        m_pushed = false;
        Refresh();
        if (GetClientRect().Contains(event.GetPosition()))
            Click();
    });
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) {
        m_pushed = false;
        Refresh();
    });
    Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& event) {
        const int key = event.GetKeyCode();
        if (key == WXK_SPACE || key == WXK_RETURN || key == WXK_NUMPAD_ENTER)
            Click();
        else if (key == WXK_TAB)
            Navigate(event.ShiftDown() ? wxNavigationKeyEvent::IsBackward : wxNavigationKeyEvent::IsForward);
        else
            event.Skip();
    });
}

bool CImageButton::SetBitmap(const wxBitmap& bitmap, const wxColour& mask)
{
    // The old picture is dropped first, so an invalid bitmap leaves the button with its caption
    // alone and the answer false.
    m_bitmap = wxBitmap();
    m_grey = wxBitmap();
    m_loaded = false;
    if (!bitmap.IsOk()) {
        RecalcLayout();
        Refresh();
        return false;
    }
    m_mask = mask;
    m_bitmap = bitmap;
    m_bitmap.SetMask(new wxMask(bitmap, mask));
    // The disabled copy: the mask colour turned white, then embossed grey.
    wxImage image = bitmap.ConvertToImage();
    image.Replace(mask.Red(), mask.Green(), mask.Blue(), 255, 255, 255);
    image.SetMaskColour(255, 255, 255);
    m_grey = wxBitmap(image.ConvertToDisabled());
    m_loaded = true;
    RecalcLayout();
    Refresh();
    return true;
}

// Turns the shared layout rule's rectangles into wx ones for OnPaint, and so must run after a
// change of size or picture. The right and bottom edges are exclusive: 10, 4, 26, 20 becomes a 16
// by 16 rectangle at 10, 4.
void CImageButton::RecalcLayout()
{
    const wxSize client = GetClientSize();
    const wxSize picture = m_loaded ? m_bitmap.GetSize() : wxSize(0, 0);
    const CImageButtonLayout layout = ImageButtonLayout(layoutFlags, client.x, client.y, picture.x, picture.y);
    const auto toRect = [](const RECT& r) { return wxRect(r.left, r.top, r.right - r.left, r.bottom - r.top); };
    m_pictureRect = toRect(layout.picture);
    m_captionRect = toRect(layout.caption);
    m_focusRect = toRect(layout.focus);
}

wxSize CImageButton::DoGetBestSize() const
{
    wxClientDC dc(const_cast<CImageButton*>(this));
    dc.SetFont(GetFont());
    const wxSize text = dc.GetTextExtent(GetLabel());
    const wxSize picture = m_loaded ? m_bitmap.GetSize() : wxSize(0, 0);
    // A 16 by 16 picture and a text of 50 by 13 give 6 + 16 + 6 + 50 + 6 = 84 wide and 16 + 12 =
    // 28 high. Without a picture both gaps before the text still count, giving 68.
    return wxSize(6 + picture.x + 6 + text.x + 6, std::max(picture.y, text.y) + 12);
}

// Unlike the flat button's queued command, this event is handled before Click returns, so the
// callers above do nothing more after it.
void CImageButton::Click()
{
    wxCommandEvent event(wxEVT_BUTTON, GetId());
    event.SetEventObject(this);
    ProcessWindowEvent(event);
}

void CImageButton::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    const bool enabled = IsEnabled();
    const bool focused = HasFocus();
    const wxRect item(wxPoint(0, 0), GetClientSize());
    dc.SetFont(GetParent() && GetParent()->GetFont().IsOk() ? GetParent()->GetFont() : wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(Sys(wxSYS_COLOUR_BTNFACE)));
    dc.DrawRectangle(item);
    wxRect frame = item;
    // The focused button draws its frame one pixel further in, which leaves the outermost pixel
    // for the black focus outline.
    if (focused)
        frame.Deflate(1);
    const int offset = m_pushed ? 1 : 0;
    if (!m_pushed)
        DrawFlatEdge(dc, frame, false);
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    if (enabled && focused) {
        dc.SetPen(*wxBLACK_PEN);
        dc.DrawRectangle(item);
    }
    // The pushed look replaces the raised edge with a black frame and a shadow line inside it,
    // while offset moves picture and caption by one pixel.
    if (enabled && m_pushed) {
        dc.SetPen(*wxBLACK_PEN);
        dc.DrawRectangle(frame);
        dc.SetPen(wxPen(Sys(wxSYS_COLOUR_BTNSHADOW)));
        dc.DrawRectangle(wxRect(frame).Deflate(1));
    }
    if (focused) {
        const wxRect focus = (layoutFlags & IBS_FOCUS_ON_TEXT) ? m_focusRect : wxRect(frame).Deflate(3);
        dc.SetPen(wxPen(Sys(wxSYS_COLOUR_BTNTEXT), 1, wxPENSTYLE_DOT));
        dc.DrawRectangle(focus);
    }
    if (m_loaded)
        dc.DrawBitmap(enabled ? m_bitmap : m_grey, m_pictureRect.x + offset, m_pictureRect.y + offset, true);
    // Leaves before the clipping region is set when the layout has no room for a caption.
    if (m_captionRect.width <= 0 || m_captionRect.height <= 0)
        return;
    wxRect caption = m_captionRect;
    caption.Offset(offset, offset);
    dc.SetClippingRegion(caption);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    if (enabled) {
        dc.SetTextForeground(textColour);
        dc.DrawLabel(GetLabel(), caption, wxALIGN_CENTRE);
    } else {
        // The disabled caption looks embossed: a copy in the window colour one pixel right and
        // down, then the grey text over it. The order matters, as the light copy would otherwise
        // cover the grey.
        dc.SetTextForeground(Sys(wxSYS_COLOUR_WINDOW));
        wxRect shadow = caption;
        shadow.Offset(1, 1);
        dc.DrawLabel(GetLabel(), shadow, wxALIGN_CENTRE);
        dc.SetTextForeground(Sys(wxSYS_COLOUR_GRAYTEXT));
        dc.DrawLabel(GetLabel(), caption, wxALIGN_CENTRE);
    }
    dc.DestroyClippingRegion();
}
