/*
 * Builds the main window and takes it down again. The constructor makes the hosts, bars and status
 * bar before it binds the close and idle events; the destructor runs the closing routine if it has
 * not run yet, then withdraws what the window registered with the program-wide hosts.
 */
#include "app/ui/MainFRM.h"

#include <wx/menu.h>

#include "app/AppHost.h"
#include "app/Closing.h"
#include "app/Housekeeping.h"
#include "app/Indicators.h"
#include "app/MenuMgr.h"
#include "app/ui/ItemToolBarMgr.h"
#include "app/ui/MainFrameHosts.h"
#include "app/ui/MainFrameMessages.h"
#include "app/ui/MenuBarView.h"
#include "app/ui/OurStatusBar.h"
#include "app/ui/ToolBarMgr.h"
#include "foundation/FoundationHost.h"
#include "foundation/ui/PopupWarning.h"

CMainFrame::CMainFrame(IMainFrameParts* parts)
    : wxFrame(nullptr, wxID_ANY, "Korvane", wxDefaultPosition, wxSize(900, 640)),
      m_parts(parts),
      m_indicators(std::make_unique<CIndicators>())
{
    SetName("kvMainFrame");
    CreateHosts();
    CreateBars();
    m_statusBar = new XStatusBar(this);
    SetStatusBar(m_statusBar);
    FoundationHost().statusBar.Install(m_statusBar);
    BindMenuPrompts();
    UpdateClock();
    Bind(wxEVT_CLOSE_WINDOW, &CMainFrame::OnClose, this);
    Bind(wxEVT_IDLE, &CMainFrame::OnIdle, this);
    m_messages = std::make_unique<CMainFrameMessages>(*this);
    BindPlacementEvents();
}

// m_messages is null until late in the constructor, so nothing called earlier there may ask this.
bool CMainFrame::IsProgramActive() const { return m_messages->IsProgramActive(); }

CMainFrame::~CMainFrame()
{
    // A frame deleted without Destroy (no event loop left) still saves.
    if (!HasCloseDownRun()) {
        m_hosts->StopDispatching();
        CloseDownWithoutQuestions();
    }
    if (&FoundationHost().statusBar.Get() == m_statusBar)
        FoundationHost().statusBar.Uninstall();
    m_housekeepingTimer.Stop();
    // The notices still waiting went with the window that started them.
    PopupWarningQueue().Clear();
    // The earlier host comes back only while this window's own is still installed; one installed
    // later stays. m_hosts is freed after this body, so a registration left behind would dangle.
    if (&AppHost().closing.Get() == m_hosts.get())
        AppHost().closing.Install(m_previousClosingHost);
    if (&FoundationHost().appServices.Get() == m_hosts.get())
        FoundationHost().appServices.Install(m_previousServicesHost);
}
