// The main window's work area: selector pane, splitter, screen labels and workspace.
#include <wx/dcclient.h>
#include <wx/panel.h>
#include <wx/settings.h>
#include <wx/sizer.h>

#include <algorithm>

#include "app/ui/MainFRM.h"
#include "app/ui/MarkWindow.h"
#include "foundation/ui/Splitter.h"
#include "datafiles/FilePasswords.h"
#include "foundation/Threads.h"
#include "platform/ui/WxFirstAllocation.h"

namespace {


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

void CMainFrame::CreateWorkArea()
{
    m_workArea = new wxWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE | wxCLIP_CHILDREN,
                              "kvWorkArea");
    GetSizer()->Add(m_workArea, 1, wxEXPAND);
    m_selectorPane = new CSelectorPane(m_workArea);
    m_splitter = new CSplitter;
    m_splitter->Create(m_workArea, CRect(0, 0, kSplitterThickness, 1), true, ID_MAIN_SPLITTER);
    m_workspace = new wxWindow(m_workArea, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                               wxBORDER_SUNKEN | wxCLIP_CHILDREN, "Workspace");
    m_workspace->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_APPWORKSPACE));
    if (m_parts)
        m_parts->MakeSelectorWindow(m_selectorPane);
    m_workArea->Bind(wxEVT_SIZE, [this](wxSizeEvent&) { LayoutPanes(); });
    m_workArea->Bind(kvEVT_SPLITTER_MOVED, [this](wxCommandEvent&) { OnSplitterDropped(); }, ID_MAIN_SPLITTER);
    PlaceContextPane();
    AddContextPaneCommands();
}

void CMainFrame::LayoutPanes()
{
    if (m_inLayout || IsIconized() || !IsStartupFinished() || IsAppClosingDown() || !m_workArea)
        return;
    m_inLayout = true;
    const wxSize client = m_workArea->GetClientSize();
    if (m_awaitingMaximize && HasMaximizedSize())
        m_awaitingMaximize = false;
    const CPanePlaces places = m_layout.Layout(CRect(0, 0, client.x, client.y), m_awaitingMaximize);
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
    // Placed outside a layout of the window (from the idle work, beside a grid being made or
    // resized), the panes' new sizes could wait unshown for the next layout.
    QueueTopLevelLayout(*this);
}

// The selector's size for the bar's dropped position.
void CMainFrame::OnSplitterDropped()
{
    const int edge = m_splitter->GetBarPosition();
    const CRect& area = m_layout.GetArea();
    int size = 0;
    switch (GetLayoutSettings().selectorLocation) {
    case SELECTOR_LEFT: size = edge - area.left; break;
    case SELECTOR_RIGHT: size = area.right - (edge + kSplitterThickness); break;
    case SELECTOR_TOP: size = edge - area.top; break;
    default: size = area.bottom - (edge + kSplitterThickness); break;
    }
    OnSplitterMoved(size);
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
    m_splitter->SetVertical(places.vertical);
    m_splitter->SetLimits(&places.dragRange);
    const wxRect selector = ToWx(places.selector);
    m_selectorPane->SetSize(selector);
    if (m_selectorPane->GetRect() == selector) {
        m_splitter->SetSize(ToWx(places.splitter));
        if (m_marks)
            m_marks->SetSpans(places.selectorLabelLeft, places.selectorLabelWidth, places.workspaceLabelLeft,
                              places.workspaceLabelWidth);
        wxRect workspace = ToWx(places.workspace);
        PlaceItemToolBar(workspace);
        m_workspace->SetSize(workspace);
    }
    m_inPlacing = false;
}
