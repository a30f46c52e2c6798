// Resizing the selected attachment of a note by the handles of its tracker. The outline of the
// new box is painted from state while a handle is dragged; the release resizes.

#include <algorithm>

#include <wx/dc.h>
#include <wx/pen.h>
#include <wx/brush.h>
#include <wx/settings.h>

#include "document/DocData.h"
#include "views/OurTracker.h"
#include "views/ui/DocView.h"

namespace {

wxRect ToWx(const RECT& r) { return wxRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }

constexpr unsigned kResizableStyle = COurTracker::solidLine | COurTracker::resizeInside;

} // namespace

// A handle code is the tracker's hit value plus one, which leaves 0 for no handle. Any other code
// returns false with nothing changed, so the press can still be used otherwise.
bool CDocView::BeginAttachmentResize(const wxMouseEvent& event)
{
    const int code = SelectedAttachmentHandle(event.GetX(), event.GetY());
    if (code < 1 + COurTracker::hitTopLeft || code > 1 + COurTracker::hitLeft)
        return false;
    RECT box{};
    if (!SelectedAttachmentBox(&box))
        return false;
    m_resizeHandle = code - 1;
    // The start box stays as it is for the whole drag; only m_resizeBox follows the pointer.
    m_resizeStart = m_resizeBox = box;
    m_resizePress = event.GetPosition();
    SetCursor(PointerCursor(PointerShapeOf(uint32_t(code))));
    if (!HasCapture())
        CaptureMouse();
    return true;
}

void CDocView::TrackAttachmentResize(const wxMouseEvent& event)
{
    // Each motion is worked out from the start box and the whole distance since the press, so
    // rounding does not add up. A box of 200 by 100 gives the ratio 2.0; a height of 0 gives 0
    // instead of a division by zero.
    const LONG width = m_resizeStart.right - m_resizeStart.left, height = m_resizeStart.bottom - m_resizeStart.top;
    const COurTracker tracker(m_resizeStart, kResizableStyle, 0, true, height > 0 ? double(width) / height : 0);
    const RECT box = tracker.TrackHandle(m_resizeHandle, event.GetX() - m_resizePress.x, event.GetY() - m_resizePress.y,
                                         event.ShiftDown());
    if (box.left == m_resizeBox.left && box.top == m_resizeBox.top && box.right == m_resizeBox.right &&
        box.bottom == m_resizeBox.bottom)
        return;
    // The old outline's area is refreshed before the new box replaces it, otherwise its dots would
    // stay on the screen. The margin of 2 takes in the line drawn at the edge.
    RefreshRect(ToWx(m_resizeBox).Inflate(2), false);
    m_resizeBox = box;
    RefreshRect(ToWx(m_resizeBox).Inflate(2), false);
}

void CDocView::EndAttachmentResize(const wxMouseEvent& event)
{
    // The release may come at a point no motion event reported, so it is tracked once more. The
    // drag's state and capture are ended before the attachment is resized and the view laid out.
    TrackAttachmentResize(event);
    const RECT box = m_resizeBox;
    CancelAttachmentResize();
    if (m_doc && ResizeSelectedAttachment(box.right - box.left, box.bottom - box.top))
        OnUpdateView();
}

void CDocView::CancelAttachmentResize()
{
    if (!IsResizingAttachment())
        return;
    // Reset before the capture is released, so that code run by the release no longer sees a
    // resize going on.
    m_resizeHandle = -1;
    if (HasCapture())
        ReleaseMouse();
    RefreshRect(ToWx(m_resizeBox).Inflate(2), false);
    RefreshRect(ToWx(m_resizeStart).Inflate(2), false);
}

void CDocView::DrawAttachmentTracker(wxDC& dc, const wxRect& box, bool resizable)
{
    const wxColour ink = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT);
    dc.SetPen(wxPen(ink, 1));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    // The copy is widened by 1, which puts the frame just outside the attachment's picture.
    dc.DrawRectangle(wxRect(box).Inflate(1));
    if (!resizable)
        return;
    const COurTracker tracker(RECT{box.x, box.y, box.x + box.width, box.y + box.height}, kResizableStyle, 0, false, 0);
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(ink));
    for (int handle = COurTracker::hitTopLeft; handle <= COurTracker::hitLeft; ++handle) {
        RECT square{};
        if (tracker.GetHandleRect(handle, &square))
            dc.DrawRectangle(ToWx(square));
    }
}

void CDocView::DrawResizeOutline(wxDC& dc)
{
    if (!IsResizingAttachment())
        return;
    dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT), 1, wxPENSTYLE_DOT));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRectangle(ToWx(m_resizeBox));
}
