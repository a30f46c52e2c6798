/*
 * Draws the ruler band above a view and turns mouse drags on it into new indents and tab stops.
 * Press, motion and release run through OnLeftDown, OnMotion and OnLeftUp, which share m_drag
 * (what was pressed) and m_dragX (where its guide is, -1 for none); Drop then works out the new
 * value and hands it to the view. Pixels and inches convert through Geometry(), which is rebuilt
 * at each use so that it follows the view's scrolling. Painting reads m_markers, except that a
 * marker being dragged is drawn at m_dragX.
 */
#include "views/ui/RulerBar.h"

#include <algorithm>
#include <cmath>

#include <wx/dcbuffer.h>
#include <wx/settings.h>

#include "document/DocViewIface.h"
#include "foundation/CommandIds.h"
#include "platform/ui/WxCommandId.h"
#include "views/ui/DocView.h"
#include "views/ui/WxMeasureContext.h"

namespace {

constexpr int kMarkerSize = 5;

// The base lies kMarkerSize away from the tip, on the side opposite to the way it points: with
// tipY 9 and pointing down, the base is at y 4.
void DrawTriangle(wxDC& dc, int x, int tipY, bool pointingDown)
{
    const int baseY = pointingDown ? tipY - kMarkerSize : tipY + kMarkerSize;
    const wxPoint points[] = {{x, tipY}, {x - kMarkerSize, baseY}, {x + kMarkerSize, baseY}};
    dc.DrawPolygon(3, points);
}

} // namespace

CRulerBar::CRulerBar(CDocView* view, int height)
    : wxWindow(view, wxID_ANY, wxPoint(0, 0), wxSize(view->GetClientSize().x, height)), m_view(view)
{
    // Indents are laid out at the screen context's resolution.
    m_ppi = std::max(1, CWxMeasureContext::ForScreen()->PixelsPerInchX());
    // wxAutoBufferedPaintDC needs this style. OnPaint clears the whole band itself, so the Refresh
    // calls pass false for erasing.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetCursor(wxCursor(wxCURSOR_ARROW));
    Bind(wxEVT_PAINT, &CRulerBar::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &CRulerBar::OnLeftDown, this);
    Bind(wxEVT_MOTION, &CRulerBar::OnMotion, this);
    Bind(wxEVT_LEFT_UP, &CRulerBar::OnLeftUp, this);
    Bind(wxEVT_LEFT_DCLICK, &CRulerBar::OnDoubleClick, this);
    // wxWidgets requires this handler in a window that captures the mouse. The drag ends without
    // Drop, so no indent or tab stop changes.
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) {
        m_drag = CRulerHit();
        MoveGuide(-1);
    });
}

void CRulerBar::SetMarkers(const std::vector<double>& values)
{
    m_markers = RulerMarkersFromArray(values);
    Refresh(false);
}

void CRulerBar::Activate(bool on)
{
    m_active = on;
    Refresh(false);
}

// The origin can be negative: a side margin of 20 with the view scrolled by 50 puts the text's
// start at x -30.
CRulerGeometry CRulerBar::Geometry() const
{
    CRulerGeometry g;
    g.origin = CDocLayout::SideMargin() - m_view->m_scrollX;
    g.rightEdge = g.origin + m_view->ContentWidth();
    g.pixelsPerInch = m_ppi;
    return g;
}

double CRulerBar::InchesAt(int x) const { return RulerInchesAt(x, Geometry(), theDocEditSettings.rulerSnap); }

void CRulerBar::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    const wxSize size = GetClientSize();
    const CRulerGeometry g = Geometry();
    dc.SetBackground(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)));
    dc.Clear();
    // The text's width on a white scale, ticks every eighth of an inch, numbers at the inches.
    const int scaleTop = 4, scaleBottom = size.y - 6;
    dc.SetPen(*wxGREY_PEN);
    dc.SetBrush(*wxWHITE_BRUSH);
    dc.DrawRectangle(g.origin, scaleTop, std::max(0, g.rightEdge - g.origin), scaleBottom - scaleTop);
    dc.SetFont(wxFont(wxFontInfo(7)));
    dc.SetTextForeground(m_active ? *wxBLACK : wxColour(96, 96, 96));
    // Counting starts at 1, so the origin gets no tick or number, and a tick that would fall on
    // the right edge is left out.
    for (int eighth = 1; RulerX(eighth / 8.0, g) < g.rightEdge; ++eighth) {
        const int x = RulerX(eighth / 8.0, g);
        if (eighth % 8 == 0) {
            const wxString number = wxString::Format("%d", eighth / 8);
            const wxSize extent = dc.GetTextExtent(number);
            dc.DrawText(number, x - extent.x / 2, (scaleTop + scaleBottom - extent.y) / 2);
        } else {
            // Half inches get the longer tick. DrawLine leaves out its end point, hence the 1
            // added to the lower end.
            const int length = eighth % 4 == 0 ? 4 : 2;
            const int middle = (scaleTop + scaleBottom) / 2;
            dc.DrawLine(x, middle - length / 2, x, middle + length / 2 + 1);
        }
    }
    // Default tab stops after the last set one: small ticks on the scale's bottom edge.
    const double lastTab = m_markers.tabs.empty() ? 0 : m_markers.tabs.back();
    // The first default stop is the next multiple strictly after the last set one: with stops
    // every 0.5, a last tab at 1.2 or at 1.0 gives 1.5. A spacing of 0 would divide by zero and
    // never advance.
    if (m_defaultTab > 0)
        for (double at = (std::floor(lastTab / m_defaultTab) + 1) * m_defaultTab; RulerX(at, g) < g.rightEdge;
             at += m_defaultTab)
            dc.DrawLine(RulerX(at, g), scaleBottom - 2, RulerX(at, g), scaleBottom);
    // Tab stops as "L" marks, the indents as triangles; the dragged one where the mouse is.
    dc.SetPen(*wxBLACK_PEN);
    for (size_t i = 0; i < m_markers.tabs.size(); ++i) {
        const int x = m_drag.part == RP_TAB && m_drag.tab == static_cast<int>(i) && m_dragX >= 0
                          ? m_dragX
                          : RulerX(m_markers.tabs[i], g);
        dc.DrawLine(x, scaleBottom - 6, x, scaleBottom);
        dc.DrawLine(x, scaleBottom - 1, x + 5, scaleBottom - 1);
    }
    dc.SetBrush(wxBrush(wxColour(200, 200, 200)));
    const int left = m_drag.part == RP_LEFT && m_dragX >= 0 ? m_dragX : RulerX(m_markers.left, g);
    // The first-line indent is relative to the left one. While the left marker is dragged this
    // triangle stays put, because m_markers keeps its old values until the drop.
    const int firstLine = m_drag.part == RP_FIRST_LINE && m_dragX >= 0
                              ? m_dragX
                              : RulerX(m_markers.left + m_markers.firstLine, g);
    // The right indent is measured inwards from the right edge, not from the origin.
    const int right = m_drag.part == RP_RIGHT && m_dragX >= 0
                          ? m_dragX
                          : g.rightEdge - static_cast<int>(std::lround(m_markers.right * g.pixelsPerInch));
    // The first-line triangle hangs inside the top of the scale; the other two stand below it with
    // their tips on its bottom edge.
    DrawTriangle(dc, firstLine, scaleTop + kMarkerSize, true);
    DrawTriangle(dc, left, size.y - 1 - kMarkerSize, false);
    DrawTriangle(dc, right, size.y - 1 - kMarkerSize, false);
    // The close box at the right end.
    const int closeLeft = size.x - kRulerCloseWidth;
    dc.SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)));
    dc.SetPen(*wxGREY_PEN);
    dc.DrawRectangle(closeLeft + 2, (size.y - 12) / 2, 12, 12);
    dc.SetPen(*wxBLACK_PEN);
    const int cx = closeLeft + 8, cy = size.y / 2;
    dc.DrawLine(cx - 3, cy - 3, cx + 4, cy + 4);
    dc.DrawLine(cx + 3, cy - 3, cx - 4, cy + 4);
}

// The view gets both the old and the new x, as the guide must vanish from one and appear at the
// other. m_dragX is set first, so GetDragX() already gives the new place.
void CRulerBar::MoveGuide(int x)
{
    const int old = m_dragX;
    m_dragX = x;
    m_view->InvalidateRulerMarker(old, x);
    Refresh(false);
}

void CRulerBar::OnLeftDown(wxMouseEvent& event)
{
    m_drag = HitTestRuler(m_markers, Geometry(), GetClientSize().x, event.GetX(), event.GetY());
    m_moved = false;
    m_down = event.GetPosition();
    // The close box needs no capture: m_drag remembers the press and OnLeftUp decides.
    if (m_drag.part == RP_NONE || m_drag.part == RP_CLOSE)
        return;
    CaptureMouse();
    if (m_drag.part != RP_SCALE)
        MoveGuide(event.GetX());
}

void CRulerBar::OnMotion(wxMouseEvent& event)
{
    if (!HasCapture() || !event.LeftIsDown() || m_drag.part == RP_SCALE || m_drag.part == RP_NONE)
        return;
    m_moved = true;
    // The guide follows the snapped position.
    MoveGuide(RulerX(InchesAt(event.GetX()), Geometry()));
}

void CRulerBar::OnLeftUp(wxMouseEvent& event)
{
    const CRulerHit released = HitTestRuler(m_markers, Geometry(), GetClientSize().x, event.GetX(), event.GetY());
    if (HasCapture())
        ReleaseMouse();
    // Closing needs both press and release on the box, so sliding off it cancels the click.
    if (m_drag.part == RP_CLOSE && released.part == RP_CLOSE) {
        m_drag = CRulerHit();
        // The setting goes off first; the view destroys this window after the click's handling.
        theDocEditSettings.showRuler = false;
        // The lambda holds the view and not this window, which no longer exists once CloseRuler
        // has run.
        m_view->CallAfter([view = m_view] { view->CloseRuler(false); });
        return;
    }
    Drop(event.GetX(), event.GetY());
}

void CRulerBar::Drop(int x, int y)
{
    // Kept aside because m_drag is cleared before the guide is removed, so the repaint shows no
    // marker as dragged.
    const CRulerHit drag = m_drag;
    m_drag = CRulerHit();
    // Motion may come compressed: a release away from the press is a drag too.
    const bool moved = m_moved || std::abs(x - m_down.x) > 1 || std::abs(y - m_down.y) > 2;
    MoveGuide(-1);
    const double inches = InchesAt(x);
    const CRulerGeometry g = Geometry();
    switch (drag.part) {
    case RP_SCALE: {
        // A click on the scale sets a stop there.
        std::vector<double> tabs = m_markers.tabs;
        // The stop goes where the button was released, even if the mouse moved in between. A stop
        // with exactly the same value is not added twice.
        if (inches > 0 && std::find(tabs.begin(), tabs.end(), inches) == tabs.end()) {
            tabs.push_back(inches);
            std::sort(tabs.begin(), tabs.end());
            m_markers.tabs = tabs;
            m_view->SetRulerTabs(tabs);
        }
        break;
    }
    case RP_TAB: {
        if (!moved)
            break;
        std::vector<double> tabs = m_markers.tabs;
        if (drag.tab < 0 || drag.tab >= static_cast<int>(tabs.size()))
            break;
        if (IsTabDraggedOff(y))
            tabs.erase(tabs.begin() + drag.tab);
        else
            tabs[static_cast<size_t>(drag.tab)] = inches;
        // A stop dragged past its neighbour changes places with it; OnPaint relies on the last
        // element being the rightmost stop.
        std::sort(tabs.begin(), tabs.end());
        // Stops at 10 inches or more, or at 0 or less, leave the command.
        tabs.erase(std::remove_if(tabs.begin(), tabs.end(), [](double t) { return t <= 0 || t >= 10; }), tabs.end());
        m_markers.tabs = tabs;
        m_view->SetRulerTabs(tabs);
        break;
    }
    case RP_FIRST_LINE:
        // Dropping at 0.5 with a left indent of 1.0 gives -0.5, a hanging first line.
        if (moved)
            m_view->SetRulerFirstLineIndent(inches - m_markers.left);
        break;
    case RP_LEFT:
        if (moved) {
            const double left = std::clamp(inches, 0.0, 9.99);
            // The first line stays where it was.
            m_markers.firstLine -= left - m_markers.left;
            m_markers.left = left;
            m_view->SetRulerLeftIndent(inches);
        }
        break;
    case RP_RIGHT:
        if (moved) {
            // Taken from the raw x instead of the snapped inches and rounded to hundredths: 50
            // pixels at 96 per inch is 0.5208, stored as 0.52. A release beyond the right edge
            // gives 0.
            const double right = static_cast<double>(g.rightEdge - x) / g.pixelsPerInch;
            m_markers.right = std::clamp(std::round(right * 100) / 100, 0.0, 9.99);
            m_view->SetRulerRightIndent(m_markers.right);
        }
        break;
    default: break;
    }
    Refresh(false);
}

void CRulerBar::OnDoubleClick(wxMouseEvent& event)
{
    const CRulerHit hit = HitTestRuler(m_markers, Geometry(), GetClientSize().x, event.GetX(), event.GetY());
    if (hit.part == RP_CLOSE || hit.part == RP_NONE)
        return;
    // Posted, not handled here, so the dialog opens after this mouse event is finished.
    wxCommandEvent command(wxEVT_MENU, CommandToWxId(hit.part == RP_TAB ? ID_TABS_DIALOG : ID_PARAGRAPH_DIALOG));
    wxPostEvent(m_view, command);
}
