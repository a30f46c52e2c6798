#include "app/ui/Kvw2.h"

#include <unistd.h>

#include <string>

#include "app/ui/MainFRM.h"
#include "datafiles/Backup.h"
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
    RegisterDocumentModel();
    RegisterDataFileKinds();
    SetSalvageEnabled(true);

    m_mainFrame = new CMainFrame;
    m_mainFrame->Show();
    SetTopWindow(m_mainFrame);
    return true;
}

int CKvwApp::OnExit()
{
    m_mainFrame = nullptr;
    StopJournalWriter();
    WaitForSecondaryBackup();
    ForgetAllPasswords();
    return wxApp::OnExit();
}
