// The main window's placement: the start's placement, and the window's state changes written
// back into the saved maximised and minimised states and the restored rectangle.

#include <wx/display.h>

#include "app/AppSettings.h"
#include "app/ui/MainFRM.h"
#include "foundation/Threads.h"

namespace {

RECT ToRect(const wxRect& r) { return RECT{r.GetLeft(), r.GetTop(), r.GetLeft() + r.GetWidth(), r.GetTop() + r.GetHeight()}; }

// The work area of the window's display.
wxRect WorkAreaOf(const wxWindow* window)
{
    const int display = wxDisplay::GetFromWindow(window);
    return wxDisplay(display == wxNOT_FOUND ? 0u : unsigned(display)).GetClientArea();
}

// The normal rectangle as it fits on the window's display.
wxRect NormalRectOnScreen(const wxWindow* window, const RECT& rect)
{
    const RECT normal = FitRectOnScreen(rect, ToRect(WorkAreaOf(window)));
    return wxRect(normal.left, normal.top, normal.right - normal.left, normal.bottom - normal.top);
}

} // namespace

void CMainFrame::PlaceWindow(const CWindowPlacement& placement)
{
    m_placement = placement;
    SetSize(NormalRectOnScreen(this, placement.normal));
}

void CMainFrame::ShowPlaced()
{
    const int command = m_placement.showCommand;
    if (command == SW_SHOWMAXIMIZED || (IsMinimizingShowCommand(command) && m_placement.restoreToMaximized)) {
        m_seenMaximized = true;
        m_awaitingMaximize = true;
        Maximize(true);
    }
    if (IsMinimizingShowCommand(command))
        Iconize(true);
    Show();
}

void CMainFrame::BindPlacementEvents()
{
    Bind(wxEVT_ICONIZE, &CMainFrame::OnIconize, this);
    Bind(wxEVT_MAXIMIZE, &CMainFrame::OnMaximize, this);
    const auto changed = [this](wxEvent& event) {
        event.Skip();
        PostPlacementCheck();
    };
    Bind(wxEVT_SIZE, changed);
    Bind(wxEVT_MOVE, changed);
}

// The desktop tells no end of a move or a resize: each change is looked at once the state
// changes that came with it have arrived.
void CMainFrame::PostPlacementCheck()
{
    if (m_placementCheckPosted)
        return;
    m_placementCheckPosted = true;
    CallAfter([this] {
        m_placementCheckPosted = false;
        OnPlacementChange();
    });
}

bool CMainFrame::HasMaximizedSize() const
{
    if (!IsMaximized())
        return false;
    // Maximised, the window covers its display's work area, but for what a desktop keeps of its
    // frame around it.
    constexpr int kFrameSlack = 64;
    const wxRect area = WorkAreaOf(this);
    const wxSize size = GetSize();
    return size.x >= area.width - kFrameSlack && size.y >= area.height - kFrameSlack;
}

void CMainFrame::OnIconize(wxIconizeEvent& event)
{
    event.Skip();
    if (IsAppClosingDown())
        return;
    if (!event.IsIconized()) {
        OnWindowRestored(theAppSettings, true);
        return;
    }
    OnWindowMinimized(theAppSettings);
    // Hidden only where the notification-area icon can bring it back.
    if (theAppSettings.runInSysTray && (IsAppTrayIconShown() || AddAppTrayIcon()))
        CallAfter([this] {
            if (IsIconized())
                Hide();
        });
}

void CMainFrame::OnMaximize(wxMaximizeEvent& event)
{
    event.Skip();
    if (IsAppClosingDown())
        return;
    m_seenMaximized = true;
    OnWindowMaximized(theAppSettings);
    PostPlacementCheck();
}

void CMainFrame::OnPlacementChange()
{
    if (IsAppClosingDown() || IsBeingDeleted() || !IsShown() || IsIconized() || IsFullScreen())
        return;
    if (IsMaximized()) {
        // The first layout that is not a passing one (when the size has come with the state).
        if (m_awaitingMaximize)
            LayoutPanes();
        if (!m_seenMaximized)
            OnWindowMaximized(theAppSettings);
        m_seenMaximized = true;
        return;
    }
    if (m_seenMaximized) {
        m_seenMaximized = false;
        OnWindowRestored(theAppSettings, false);
        // A window shown maximised from the start has no normal size the window manager knows
        // of (some restore it to its least size): the saved normal rectangle is put back.
        const wxRect normal = NormalRectOnScreen(this, theAppSettings.restored);
        if (GetScreenRect() != normal) {
            SetSize(normal);
            return;
        }
    }
    OnExitSizeMove(theAppSettings, ToRect(GetScreenRect()));
}
