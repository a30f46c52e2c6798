// The main window's work area: selector pane, splitter, screen labels and workspace.
#include <wx/dcclient.h>
#include <wx/panel.h>
#include <wx/settings.h>
#include <wx/sizer.h>

#include <algorithm>

#include "app/ui/MainFRM.h"
#include "app/ui/MarkWindow.h"
#include "datafiles/FilePasswords.h"
#include "foundation/Threads.h"

namespace {

SelectorPaneMaker g_selectorPaneMaker = nullptr;

wxRect ToWx(const CRect& rect)
{
    return wxRect(rect.left, rect.top, std::max<LONG>(0, rect.Width()), std::max<LONG>(0, rect.Height()));
}

// Keeps its one child filling it.
class CSelectorPane : public wxPanel
{
public:
    explicit CSelectorPane(wxWindow* parent)
        : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxCLIP_CHILDREN,
                  "kvSelectorPane")
    {
        Bind(wxEVT_SIZE, [this](wxSizeEvent&) { FitChild(); });
    }

    void FitChild()
    {
        const wxWindowList& children = GetChildren();
        if (!children.empty())
            children.front()->SetSize(GetClientSize());
    }
};

} // namespace

void SetSelectorPaneMaker(SelectorPaneMaker maker) { g_selectorPaneMaker = maker; }

// The 3-pixel bar between selector and workspace: dragged with the left button inside its range,
// it tells the main window the selector's new size when the button is released.
class CSplitterBar : public wxWindow
{
public:
    CSplitterBar(wxWindow* parent, CMainFrame& frame)
        : wxWindow(parent, ID_MAIN_SPLITTER, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE, "kvSplitter"),
          m_frame(frame)
    {
        SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
        Bind(wxEVT_LEFT_DOWN, &CSplitterBar::OnLeftDown, this);
        Bind(wxEVT_LEFT_DCLICK, &CSplitterBar::OnLeftDown, this);  // a quick second grab
        Bind(wxEVT_MOTION, &CSplitterBar::OnMotion, this);
        Bind(wxEVT_LEFT_UP, &CSplitterBar::OnLeftUp, this);
        Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) { m_dragging = false; });
    }

    void SetRange(const CRect& range, bool vertical)
    {
        m_range = range;
        m_vertical = vertical;
        SetCursor(wxCursor(vertical ? wxCURSOR_SIZEWE : wxCURSOR_SIZENS));
    }

private:
    int Along(const wxPoint& point) const { return m_vertical ? point.x : point.y; }

    void OnLeftDown(wxMouseEvent& event)
    {
        m_dragging = true;
        m_grab = Along(event.GetPosition());
        CaptureMouse();
    }

    // The bar's leading edge for a pointer at `parentPos`, inside the drag range.
    int EdgeFor(const wxPoint& parentPos) const
    {
        const int low = m_vertical ? m_range.left : m_range.top;
        const int high = (m_vertical ? m_range.right : m_range.bottom) - kSplitterThickness;
        return std::clamp(Along(parentPos) - m_grab, low, std::max(low, high));
    }

    void OnMotion(wxMouseEvent& event)
    {
        if (!m_dragging)
            return;
        const int edge = EdgeFor(GetParent()->ScreenToClient(ClientToScreen(event.GetPosition())));
        wxPoint position = GetPosition();
        (m_vertical ? position.x : position.y) = edge;
        Move(position);
    }

    void OnLeftUp(wxMouseEvent& event)
    {
        if (!m_dragging)
            return;
        m_dragging = false;
        if (HasCapture())
            ReleaseMouse();
        const int edge = EdgeFor(GetParent()->ScreenToClient(ClientToScreen(event.GetPosition())));
        const CRect& area = m_frame.GetLayout().GetArea();
        int size = 0;
        switch (m_frame.GetLayoutSettings().selectorLocation) {
        case SELECTOR_LEFT: size = edge - area.left; break;
        case SELECTOR_RIGHT: size = area.right - (edge + kSplitterThickness); break;
        case SELECTOR_TOP: size = edge - area.top; break;
        default: size = area.bottom - (edge + kSplitterThickness); break;
        }
        m_frame.OnSplitterMoved(size);
    }

    CMainFrame& m_frame;
    CRect m_range;
    bool m_vertical = true;
    bool m_dragging = false;
    int m_grab = 0;
};

void CMainFrame::CreateWorkArea()
{
    m_workArea = new wxWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE | wxCLIP_CHILDREN,
                              "kvWorkArea");
    GetSizer()->Add(m_workArea, 1, wxEXPAND);
    m_selectorPane = new CSelectorPane(m_workArea);
    m_splitter = new CSplitterBar(m_workArea, *this);
    m_workspace = new wxWindow(m_workArea, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                               wxBORDER_SUNKEN | wxCLIP_CHILDREN, "Workspace");
    m_workspace->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_APPWORKSPACE));
    if (g_selectorPaneMaker)
        g_selectorPaneMaker(m_selectorPane);
    m_workArea->Bind(wxEVT_SIZE, [this](wxSizeEvent&) { LayoutPanes(); });
}

void CMainFrame::LayoutPanes()
{
    if (m_inLayout || IsIconized() || !IsStartupFinished() || IsAppClosingDown() || !m_workArea)
        return;
    m_inLayout = true;
    const wxSize client = m_workArea->GetClientSize();
    const CPanePlaces places = m_layout.Layout(CRect(0, 0, client.x, client.y));
    if (places.labels.IsRectEmpty()) {
        if (m_marks) {
            m_marks->Destroy();
            m_marks = nullptr;
        }
    } else if (!m_marks) {
        m_marks = new CMarkWindow(m_workArea);
        m_marks->SetHideHandler([this] {
            theAppSettings.showScreenLabels = 0;
            CallAfter([this] { LayoutPanes(); });
        });
    }
    if (m_marks)
        m_marks->SetSize(ToWx(places.labels));
    PlaceChildren(places);
    m_inLayout = false;
}

void CMainFrame::ApplySelectorSize()
{
    PlaceChildren(m_layout.Place());
}

void CMainFrame::OnSplitterMoved(int size)
{
    PlaceChildren(m_layout.SplitterMoved(size));
}

void CMainFrame::PlaceChildren(const CPanePlaces& places)
{
    if (m_inPlacing || !m_workArea)
        return;
    m_inPlacing = true;
    m_splitter->SetRange(places.dragRange, places.vertical);
    const wxRect selector = ToWx(places.selector);
    m_selectorPane->SetSize(selector);
    if (m_selectorPane->GetRect() == selector) {
        m_splitter->SetSize(ToWx(places.splitter));
        if (m_marks)
            m_marks->SetSpans(places.selectorLabelLeft, places.selectorLabelWidth, places.workspaceLabelLeft,
                              places.workspaceLabelWidth);
        m_workspace->SetSize(ToWx(places.workspace));
    }
    m_inPlacing = false;
}
