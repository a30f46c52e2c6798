/*
 * Connects the lower layers to the application's windows and settings. Small adapter classes
 * implement the interfaces of the topics, document and data file layers by reading settings or
 * forwarding to free functions. InstallAppWindows hands one instance of each to the matching host,
 * then installs the remaining window services and registers the options pages.
 */
#include "app/AppInstall.h"

#include "app/AppHost.h"
#include "app/AppSettings.h"
#include "app/ThreadSettings.h"
#include "app/HelpTopics.h"
#include "app/ui/AppUiHosts.h"
#include "app/ui/AppWindowUtil.h"
#include "app/ui/EditorOptionsPages.h"
#include "app/ui/KeywordColoringUi.h"
#include "app/ui/OptionsDlg.h"
#include "app/ui/OutlineOptionsPage.h"
#include "app/ui/UpdateDialogsWx.h"
#include "datafiles/DataFilesHost.h"
#include "datafiles/RemoteFile.h"
#include "datafiles/RemoteLock.h"
#include "datafiles/ui/RemoteTransferDlg.h"
#include "document/DocumentHost.h"
#include "topics/TopicsHost.h"
#include "views/ViewsHost.h"

namespace {

// The settings of the topics.
class CAppTopicSettings : public ITopicSettings
{
public:
    // Read from the settings at each call, so a changed delimiter applies from the next query
    // without installing anything again.
    std::string GetNoteDelimiter() override { return theAppSettings.fileDelimiter; }
    bool AlwaysPasteAsNote() override { return theAppSettings.alwaysPasteAsNote != 0; }
};

// The note model's question over the main window.
class CWxNoteQuestions : public INoteQuestions
{
public:
    bool AskReencryption() override { return AskForReencryption(); }
};

// Remote transfers with the Internet settings, the save question and the main window's ends.
class CAppRemoteTransferHost : public CRemoteTransferUiHost
{
public:
    std::string GetFtpProxy() override
    {
        const CAppSettings& s = ThreadAppSettings();
        // An empty result stands for no proxy, which is also the answer when the switch is on but
        // no name is entered. A name of "gate" with port "2121" gives "gate:2121".
        return s.useFtpProxy && !s.ftpProxy.empty() ? s.ftpProxy + ":" + s.ftpProxyPort : std::string();
    }
    std::string GetHttpProxy() override
    {
        const CAppSettings& s = ThreadAppSettings();
        // Follows the same rule as the FTP proxy, with its own switch, name and port.
        return s.useHttpProxy && !s.httpProxy.empty() ? s.httpProxy + ":" + s.httpProxyPort : std::string();
    }
    void OnTransferFinished(CRemoteFileRequest* request, bool cancelled) override
    {
        FinishRemoteTransfer(request, cancelled);
    }
    void OnLockRefreshed(const std::string& localPath, int result) override { FinishLockRefresh(localPath, result); }
};

} // namespace

void InstallAppWindows()
{
    // The hosts are given the addresses of these objects, so they are static: they outlive this
    // function and stay valid while the program runs. Automatic variables would leave the hosts
    // with dangling pointers.
    static CAppTopicSettings topicSettings;
    static CWxNoteQuestions noteQuestions;
    static CAppRemoteTransferHost remoteTransfers;
    static CWxOutlineFonts outlineFonts;
    TopicsHost().settings.Install(&topicSettings);
    DataFilesHost().remoteTransfers.Install(&remoteTransfers);
    InstallContextMenuUi();
    InstallPinWindowHost();
    ViewsHost().keywordColoring.Install(&GetWxKeywordColoringHost());
    DocumentHost().questions.Install(&noteQuestions);
    InstallHelpOpener();
    // The options pages in the order the Options dialog shows them; the Selector's follow.
    RegisterApplicationOptionsPages();
    RegisterSavingOptionsPages();
    RegisterEditorOptionsPages();
    RegisterOutlineOptionsPage();
    AppHost().outlineFonts.Install(&outlineFonts);
    InstallNewMailSigns();
    InstallUpdateDialogs();
}
