#include "app/ui/Kvw2.h"

#include <unistd.h>

#include <string>

#include "app/ui/MainFRM.h"
#include "datafiles/Backup.h"
#include "datafiles/DataFileHost.h"
#include "datafiles/DataFileHosts.h"
#include "datafiles/FileData.h"
#include "datafiles/FilePasswords.h"
#include "datafiles/Journal.h"
#include "datafiles/Salvage.h"
#include "document/DocData.h"
#include "elements/ElemHost.h"
#include "foundation/AppUtil.h"
#include "foundation/Threads.h"
#include "foundation/ui/AssertDlg.h"
#include "platform/ui/WxUiPoster.h"
#include "topics/TopicHost.h"
#include "topics/TopicsUndoHost.h"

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

// The data-file questions the application answers: the journal batches typing into the note in
// edit mode.
class CAppDataFileHost : public IDataFileHost
{
public:
    CElementData* GetTypingItem() override { return GetDocumentInEditMode(); }
};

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

    static CGlobalData uiContext;
    SetThreadContext(&uiContext);
    InstallWxUiPoster();
    SetDataFolder(StartFolder());
    InstallAssertDialog();

    static CDataFilesElementHost dataFileNotices;
    SetElementDataFileHost(&dataFileNotices);
    static CTopicsUndoHost undoRecords;
    SetElementUndoHost(&undoRecords);
    static CDataFilesTopicHost topicHost;
    SetTopicHost(&topicHost);
    static CAppDataFileHost dataFileHost;
    SetDataFileHost(&dataFileHost);
    RegisterDocumentModel();
    RegisterDataFileKinds();
    Bind(wxEVT_IDLE, &OnJournalIdle);
    m_idleTimer.Bind(wxEVT_TIMER, [](wxTimerEvent&) {});
    m_idleTimer.Start(1000);
    SetSalvageEnabled(true);

    m_mainFrame = new CMainFrame;
    m_mainFrame->Show();
    SetTopWindow(m_mainFrame);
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
