#include "foundation/ui/Splitter.h"

#include <wx/dcclient.h>
#include <wx/settings.h>

#include <algorithm>

#include "foundation/AppUtil.h"
#include "foundation/WindowUtil.h"
#include "foundation/ui/WindowUtilWx.h"
#include "platform/ui/WxColour.h"

wxDEFINE_EVENT(kvEVT_SPLITTER_MOVED, wxCommandEvent);

CSplitter::~CSplitter()
{
    if (HasCapture())
        ReleaseMouse();
    if (m_band && !GetParent()->IsBeingDeleted())
        m_band->Destroy();
}

bool CSplitter::Create(wxWindow* parent, const CRect& rect, bool vertical, int id, int edgeSides)
{
    ASSERT(parent);
    if (!parent)
        return false;
    m_vertical = vertical;
    m_edgeSides = edgeSides != -1 ? edgeSides : (vertical ? BF_LEFT | BF_RIGHT : BF_TOP | BF_BOTTOM);
    m_thickness = vertical ? rect.Width() : rect.Height();
    ASSERT(m_thickness > 0);
    if (!wxWindow::Create(parent, id, wxPoint(rect.left, rect.top), wxSize(rect.Width(), rect.Height()),
                          wxBORDER_NONE | wxFULL_REPAINT_ON_RESIZE, "Splitter"))
        return false;
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetVertical(vertical);
    Bind(wxEVT_PAINT, &CSplitter::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &CSplitter::OnLeftDown, this);
    Bind(wxEVT_LEFT_DCLICK, &CSplitter::OnLeftDown, this); // a quick second grab
    Bind(wxEVT_MOTION, &CSplitter::OnMotion, this);
    Bind(wxEVT_LEFT_UP, &CSplitter::OnLeftUp, this);
    Bind(wxEVT_RIGHT_DOWN, &CSplitter::OnRightDown, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &CSplitter::OnCaptureLost, this);
    Refresh();
    Update();
    return true;
}

void CSplitter::SetVertical(bool vertical)
{
    m_vertical = vertical;
    if (GetHandle())
        SetCursor(wxCursor(vertical ? wxCURSOR_SIZEWE : wxCURSOR_SIZENS));
}

void CSplitter::SetLimits(const CRect* limits)
{
    const bool tracking = m_tracking;
    if (tracking)
        HideBand();
    m_hasLimits = limits != nullptr;
    if (limits)
        m_limits = *limits;
    if (tracking)
        ShowBand();
}

KvColor CSplitter::GetBarColor() const
{
    return FromWxColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
}

CRect CSplitter::MovingArea() const
{
    if (m_hasLimits)
        return m_limits;
    const wxSize client = GetParent()->GetClientSize();
    return CRect(0, 0, client.x, client.y);
}

int CSplitter::GetBarPosition()
{
    if (!m_tracking) {
        const wxPoint place = GetPosition(); // in the parent's client area
        m_position = Along(place);
    }
    return m_position < 0 ? 0 : m_position;
}

int CSplitter::GetPositionPerMille()
{
    const int position = GetBarPosition();
    const wxSize client = GetParent()->GetClientSize();
    return SplitterPerMille(position, 0, m_vertical ? client.x : client.y);
}

// The band lies across the moving area at the position, the bar's thickness wide.
void CSplitter::ShowBand()
{
    m_position = SnapSplitterPosition(m_position, m_snapStep);
    const CRect area = MovingArea();
    const wxRect band = m_vertical ? wxRect(m_position, area.top, m_thickness, area.Height())
                                   : wxRect(area.left, m_position, area.Width(), m_thickness);
    if (!m_band) {
        m_band = new wxWindow(GetParent(), wxID_ANY, band.GetPosition(), band.GetSize(), wxBORDER_NONE,
                              "kvSplitterBand");
        m_band->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_3DDKSHADOW));
    } else {
        m_band->SetSize(band);
    }
    m_band->Show();
    m_band->Raise();
    m_band->Update();
}

void CSplitter::HideBand()
{
    if (m_band)
        m_band->Hide();
}

void CSplitter::EndTracking()
{
    HideBand();
    if (HasCapture())
        ReleaseMouse();
    m_tracking = false;
}

void CSplitter::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    DrawBar(dc);
}

void CSplitter::DrawBar(wxDC& dc)
{
    const wxSize size = GetClientSize();
    const wxColour bar = ToWxColour(GetBarColor());
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(bar));
    if (m_thickness == 1) {
        // A one-pixel line along the bar.
        dc.DrawRectangle(0, 0, m_vertical ? 1 : size.x + 1, m_vertical ? size.y + 1 : 1);
        return;
    }
    dc.DrawRectangle(0, 0, size.x, size.y);
    if (m_edgeSides)
        DrawRaisedEdge(dc, wxRect(size), m_edgeSides);
}

void CSplitter::OnLeftDown(wxMouseEvent& event)
{
    event.Skip();
    ASSERT(!m_tracking);
    if (m_tracking)
        return;
    m_tracking = true;
    if (!HasCapture())
        CaptureMouse();
    m_position = std::max(0, Along(GetPosition()));
    ShowBand();
}

void CSplitter::OnMotion(wxMouseEvent& event)
{
    event.Skip();
    if (!m_tracking)
        return;
    const wxPoint pointer = GetParent()->ScreenToClient(ClientToScreen(event.GetPosition()));
    const CRect area = MovingArea();
    const int coordinate = m_vertical ? ClampSplitterCoordinate(pointer.x, area.left, area.right, m_thickness)
                                      : ClampSplitterCoordinate(pointer.y, area.top, area.bottom, m_thickness);
    HideBand();
    m_position = coordinate; // the parent's client area starts at 0
    ShowBand();
}

void CSplitter::OnLeftUp(wxMouseEvent& event)
{
    event.Skip();
    if (!m_tracking)
        return;
    HideBand();
    // Still tracking while the parent reads the dropped position.
    wxCommandEvent dropped(kvEVT_SPLITTER_MOVED, GetId());
    dropped.SetInt(kSplitterMovedCode);
    dropped.SetEventObject(this);
    GetParent()->GetEventHandler()->ProcessEvent(dropped);
    EndTracking();
}

void CSplitter::OnRightDown(wxMouseEvent& event)
{
    if (m_tracking)
        EndTracking();
    event.Skip();
}

void CSplitter::OnCaptureLost(wxMouseCaptureLostEvent&)
{
    // The capture went elsewhere: the drag is over without a drop.
    m_tracking = false;
    HideBand();
}
