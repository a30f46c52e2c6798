// The main window's close path, its housekeeping timer and the clock pane.
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/utils.h>

#include "app/AppHost.h"
#include "app/Closing.h"
#include "app/Housekeeping.h"
#include "app/StatusPanes.h"
#include "app/ui/MainFRM.h"
#include "app/ui/MinimizeAlert.h"
#include "app/ui/MainFrameHosts.h"
#include "app/ui/OurStatusBar.h"
#include "foundation/DateUtil.h"
#include "foundation/FoundationHost.h"
#include "foundation/Messages.h"
#include "platform/Types.h"
#include "platform/ui/WxCommandId.h"
#include "platform/ui/WxText.h"

void CMainFrame::CreateHosts()
{
    m_hosts = std::make_unique<CMainFrameHosts>(*this);
    m_housekeeping = std::make_unique<CHousekeeping>(*m_hosts);
    m_housekeeping->SetToday(CCalDate::Today());
    m_previousClosingHost = AppHost().closing.Install(m_hosts.get());
    m_previousServicesHost = FoundationHost().appServices.Install(m_hosts.get());
    m_housekeepingTimer.SetOwner(this, kHousekeepingTimerId);
    Bind(wxEVT_TIMER, &CMainFrame::OnHousekeepingTimer, this, kHousekeepingTimerId);
    Bind(wxEVT_CHAR_HOOK, &CMainFrame::OnCharHook, this);
    Bind(wxEVT_MENU_OPEN, &CMainFrame::OnMenuOpen, this);
}

void CMainFrame::PostCommand(int command)
{
    wxCommandEvent event(wxEVT_MENU, CommandToWxId(static_cast<std::uint32_t>(command)));
    event.SetEventObject(this);
    wxPostEvent(this, event);
}

void CMainFrame::StartHousekeeping() { m_housekeepingTimer.Start(1000); }
void CMainFrame::StopHousekeeping() { m_housekeepingTimer.Stop(); }

void CMainFrame::OnHousekeepingTimer(wxTimerEvent&)
{
    const wxMouseState mouse = wxGetMouseState();
    CTickInput input;
    input.now = std::time(nullptr);
    input.tickCount = GetTickCount();
    input.lastKeyTick = GetLastKeyTick();
    input.mouseButtonHeld = mouse.LeftIsDown() || mouse.RightIsDown();
    m_housekeeping->Tick(input);
}

void CMainFrame::UpdateClock()
{
    if (!m_statusBar)
        return;
    const std::time_t now = std::time(nullptr);
    std::string text;
    if (theAppSettings.displayTimeOnStatusBar)
        text = FormatTimeOfDay(now);
    if (theAppSettings.displayDateOnStatusBar) {
        CCalDate today;
        today.SetFromTime(now);
        text += (text.empty() ? "" : "   ") + FormatDate(today, false);
    }
    const int width = text.empty() ? 0 : m_statusBar->GetTextExtent(CodePageToWx(text)).x + 8;
    // Without date and time the pane goes (emptied first: a pane of no width is not redrawn);
    // shown again it takes its width back.
    if (width == 0) {
        if (m_statusBar->GetPaneWidth(PANE_CLOCK) != 0) {
            m_statusBar->SetPaneText(PANE_CLOCK, text);
            m_statusBar->SetFixedPaneWidth(PANE_CLOCK, 0);
        }
        m_clockWidth = 0;
        return;
    }
    if (width != m_clockWidth || m_statusBar->GetPaneWidth(PANE_CLOCK) != width) {
        m_clockWidth = width;
        m_statusBar->SetFixedPaneWidth(PANE_CLOCK, width);
    }
    m_statusBar->SetPaneText(PANE_CLOCK, text);
    m_statusBar->SetPaneTip(PANE_CLOCK, ClockTipText(theAppSettings.displayDateOnStatusBar != 0, theAppSettings.displayTimeOnStatusBar != 0));
}

void CMainFrame::OnClose(wxCloseEvent& event)
{
    if (HasCloseDownRun()) {  // the session ended: the window only goes
        wxFrame::Destroy();
        return;
    }
    if (theAppSettings.runInSysTray && !m_exitRequested && event.CanVeto()) {
        // Hidden only where the notification-area icon can bring it back.
        if (IsAppTrayIconShown() || AddAppTrayIcon()) {
            ShowMinimizeAlert(this);
            Hide();
        }
        else
            Iconize(true);
        event.Veto();
        return;
    }
    const bool ready = IsReadyForClose();
    if (!ready && event.CanVeto()) {
        m_exitRequested = false;
        event.Veto();
        return;
    }
    if (!ready)
        CloseDownWithoutQuestions();
    CloseDown();
    wxFrame::Destroy();
}

bool CMainFrame::Destroy()
{
    // A window destroyed past its close still ends through the saves and the closing routine.
    if (!HasCloseDownRun())
        CloseDownWithoutQuestions();
    return wxFrame::Destroy();
}
