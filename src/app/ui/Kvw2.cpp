#include "app/ui/Kvw2.h"

#include <unistd.h>

#include <string>

#include "app/AppHosts.h"
#include "app/ui/AppUiHosts.h"
#include "app/ui/MainFRM.h"
#include "datafiles/Backup.h"
#include "datafiles/FilePasswords.h"
#include "datafiles/Journal.h"
#include "foundation/AppUtil.h"
#include "foundation/Threads.h"
#include "foundation/ui/AssertDlg.h"
#include "platform/ui/WxUiPoster.h"
#include "views/ui/ElemView.h"

namespace {

// The data folder is the folder the program was started in.
std::string StartFolder()
{
    char buffer[4096];
    if (!getcwd(buffer, sizeof buffer))
        return "./";
    std::string folder = buffer;
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    return folder;
}

// The idle stages of the journal: the size warning is allowed again and typing pending for
// 3 seconds is recorded. A timer brings idle time round while the user pauses.
void OnJournalIdle(wxIdleEvent& event)
{
    AllowJournalSizeWarning();
    JournalIdle();
    event.Skip();
}

}  // namespace

bool CKvwApp::OnInit()
{
    SetAppName("korvane");
    SetAppDisplayName("Korvane");

    SetStartupFinished(false);  // no layout and no closing routine until the window is up
    static CGlobalData uiContext;
    SetThreadContext(&uiContext);
    InstallWxUiPoster();
    SetDataFolder(StartFolder());

    InstallProgramHosts();
    InstallAssertDialog();
    InstallProgramUiHosts();
    Bind(wxEVT_IDLE, &OnJournalIdle);
    m_idleTimer.Bind(wxEVT_TIMER, [](wxTimerEvent&) {});
    m_idleTimer.Start(1000);

    InstallItemViewHosts();
    m_mainFrame = new CMainFrame;
    m_mainFrame->Show();
    SetTopWindow(m_mainFrame);
    SetStartupFinished(true);
    m_mainFrame->LayoutPanes();
    m_mainFrame->StartHousekeeping();
    return true;
}

int CKvwApp::OnExit()
{
    m_mainFrame = nullptr;
    m_idleTimer.Stop();
    StopJournalWriter();
    WaitForSecondaryBackup();
    ForgetAllPasswords();
    return wxApp::OnExit();
}
