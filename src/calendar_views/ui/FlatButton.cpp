/*
 * Draws a flat push button and turns mouse and timer events into wxEVT_BUTTON commands. The first
 * motion or enter event makes the button hot and takes the mouse capture, so later motion outside
 * it still arrives and can end the hot state. Presses, releases and timer ticks change the shared
 * hot and pressed flags, and painting reads those flags to choose the edge. Commands are queued to
 * the owner, or to the parent when no owner is set.
 */
#include "calendar_views/ui/FlatButton.h"

#include <wx/dcbuffer.h>
#include <wx/settings.h>

#include <algorithm>

#include "foundation/AppUtil.h"
#include "selector/ui/ColorSet.h"

namespace {

constexpr int kColorCalendarButtonBackground = 21;
constexpr int kColorCalendarButtonOutline = 22;
constexpr int kRepeatTimerId = 1;

wxColour Sys(wxSystemColour colour) { return wxSystemSettings::GetColour(colour); }

// wxDC::DrawLine leaves out the end point, which the coordinates in EdgeRing depend on.
void Line(wxDC& dc, const wxColour& colour, int x1, int y1, int x2, int y2)
{
    dc.SetPen(wxPen(colour));
    dc.DrawLine(x1, y1, x2, y2);
}

// One edge ring: top and left in one colour, bottom and right in the other.
void EdgeRing(wxDC& dc, const wxRect& r, const wxColour& topLeft, const wxColour& bottomRight)
{
    const int right = r.x + r.width - 1, bottom = r.y + r.height - 1;
    Line(dc, topLeft, r.x, r.y, right, r.y);
    Line(dc, topLeft, r.x, r.y, r.x, bottom);
    // The extra pixel makes the bottom line cover the lower right corner. For a 10 by 10 rectangle
    // at 0,0 the top line covers x 0 to 8 and this one x 0 to 9, so the upper right and lower left
    // corners take the bottomRight colour.
    Line(dc, bottomRight, r.x, bottom, right + 1, bottom);
    Line(dc, bottomRight, right, r.y, right, bottom);
}

} // namespace

void DrawFlatEdge(wxDC& dc, const wxRect& rect, bool sunken)
{
    if (sunken) {
        EdgeRing(dc, rect, Sys(wxSYS_COLOUR_BTNSHADOW), Sys(wxSYS_COLOUR_BTNHIGHLIGHT));
        wxRect inner = rect;
        // Deflate changes the rectangle it is called on, hence the copy of the const argument. The
        // second ring lies one pixel inside the first, so the edge is two pixels thick.
        EdgeRing(dc, inner.Deflate(1), Sys(wxSYS_COLOUR_3DDKSHADOW), Sys(wxSYS_COLOUR_3DLIGHT));
    } else {
        EdgeRing(dc, rect, Sys(wxSYS_COLOUR_3DLIGHT), Sys(wxSYS_COLOUR_3DDKSHADOW));
        wxRect inner = rect;
        EdgeRing(dc, inner.Deflate(1), Sys(wxSYS_COLOUR_BTNHIGHLIGHT), Sys(wxSYS_COLOUR_BTNSHADOW));
    }
}

CFlatButton::~CFlatButton()
{
    // A window must not be destroyed while it holds the capture, and a running timer would go on
    // sending events to it.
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
    // wxAutoBufferedPaintDC in OnPaint requires this style; the handler then paints the whole
    // client area itself.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    m_timer.SetOwner(this, kRepeatTimerId);
    Bind(wxEVT_PAINT, &CFlatButton::OnPaint, this);
    Bind(wxEVT_MOTION, &CFlatButton::OnMotion, this);
    // GTK tells a window that appears under the pointer by an enter event only.
    Bind(wxEVT_ENTER_WINDOW, &CFlatButton::OnMotion, this);
    Bind(wxEVT_LEFT_DOWN, &CFlatButton::OnLeftDown, this);
    // The second press of a fast pair arrives as a double click instead of a left down, so without
    // this binding it would not count as a press.
    Bind(wxEVT_LEFT_DCLICK, &CFlatButton::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &CFlatButton::OnLeftUp, this);
    Bind(wxEVT_TIMER, &CFlatButton::OnTimer, this, kRepeatTimerId);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &CFlatButton::OnCaptureLost, this);
    return true;
}

void CFlatButton::SetImageList(wxImageList* imageList, int index)
{
    m_imageList = imageList;
    m_imageIndex = index;
    m_pictureKind = 1;
    Refresh();
}

// The pointers are kept, not the pictures, so both bitmaps must outlive their use here. A null
// bitmap returns the button to having no picture.
void CFlatButton::SetBitmaps(const wxBitmap* bitmap, const wxBitmap* mask)
{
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
    // The gap counts only when both parts exist. A 16 x 16 picture with a 40 x 13 caption gives 16
    // + 8 + 40 + 6 = 70 by 16 + 6 = 22.
    const int gap = picture.x > 0 && !caption.empty() ? 8 : 0;
    return wxSize(picture.x + gap + text.x + 6, std::max(picture.y, text.y) + 6);
}

// On entry rect is the whole button, on return the area left for the content.
void CFlatButton::DrawBackground(wxDC& dc, wxRect& rect)
{
    wxRect whole = rect;
    if (hot || latched) {
        DrawFlatEdge(dc, rect, pressed || latched);
        rect.Deflate(2);
    } else if (outline) {
        dc.SetPen(wxPen(ColorSetColour(kColorCalendarButtonOutline)));
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.DrawRectangle(rect);
        rect.Deflate(1);
    }
    const wxColour fill = useBackColor ? backColor : ColorSetColour(kColorCalendarButtonBackground);
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(fill));
    dc.DrawRectangle(rect);
    // The content is inset by two pixels in every state, so it does not shift when the edge or
    // outline appears.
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
    // White pixels of the mask bitmap become transparent. The bitmap takes ownership of the new
    // wxMask.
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
        const int room = content.width - picture.x;
        size_t fit = caption.length();
        // Cuts characters from the end until the caption fits beside the picture. If none fits,
        // shown stays empty and just the picture is drawn.
        while (fit > 0 && dc.GetTextExtent(caption.Left(fit)).x > room)
            --fit;
        shown = caption.Left(fit);
        text = shown.empty() ? wxSize(0, dc.GetCharHeight()) : dc.GetTextExtent(shown);
    }
    wxRect pictureRect = content;
    int textCentre = content.x + content.width / 2;
    if (picture.x > 0) {
        const int free = std::max(0, content.width - text.x - picture.x);
        // Shares the spare width between left margin, gap and right margin. With content 100, text
        // 40 and picture 16, free is 44, the left margin 14 and side 15; with the picture on the
        // left it starts at 14 and the text spans 45 to 85.
        const int side = (free - free / 3) / 2;
        if (imageLeft) {
            pictureRect = wxRect(content.x + free / 3, content.y, picture.x, content.height);
            textCentre = pictureRect.GetRight() + 1 + text.x / 2 + side;
        } else {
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

void CFlatButton::PostCommand()
{
    wxWindow* target = m_owner ? m_owner : GetParent();
    if (!target)
        return;
    // Queued, so the handler runs after the current mouse or timer handler has returned.
    // wxQueueEvent takes ownership of the event.
    auto* event = new wxCommandEvent(wxEVT_BUTTON, GetId());
    event->SetEventObject(this);
    wxQueueEvent(target->GetEventHandler(), event);
}

void CFlatButton::StopTracking()
{
    hot = false;
    pressed = false;
    // ReleaseMouse may be called only by the window that holds the capture.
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
        // Dragging out with the button held lifts the pressed look but keeps the capture, so
        // dragging back in presses it again.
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
    // A release inside posts the command and leaves the button hot; a release outside cancels the
    // click.
    if (PointerInside(event.GetPosition()))
        PostCommand();
    else
        StopTracking();
}

void CFlatButton::OnTimer(wxTimerEvent&)
{
    m_heldTime += timerInterval;
    // The comparison is strict: with an interval of 100 and a delay of 500, repeats would begin at
    // the sixth tick. Ticks with the pointer outside add to the held time but post nothing.
    if (autoRepeat && m_heldTime > repeatDelay && PointerInside(ScreenToClient(wxGetMousePosition())))
        PostCommand();
}

// wxWidgets requires a window that captures the mouse to handle this event. The capture is already
// gone here, so there is no ReleaseMouse call.
void CFlatButton::OnCaptureLost(wxMouseCaptureLostEvent&)
{
    m_timer.Stop();
    hot = false;
    pressed = false;
    Refresh();
}
