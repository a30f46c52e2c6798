// Closing with a Workgroup Syncbase whose master lies on an FTP site: the close waits in a
// progress window while the transfers' news is handled, ends when the attempt has, and on Cancel
// says the master was not written and stops the transfer.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <wx/frame.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "app/AppSettings.h"
#include "datafiles/DataFilesHost.h"
#include "document/DocData.h"
#include "document/DocumentInstall.h"
#include "datafiles/FileData.h"
#include "datafiles/RemoteFile.h"
#include "datafiles/RemoteLock.h"
#include "datafiles/RemoteTransfer.h"
#include "datafiles/RemoteTransferSite.h"
#include "foundation/AppUtil.h"
#include "foundation/Threads.h"
#include "support/DialogSteps.h"
#include "support/LoopbackServer.h"
#include "support/TestMessageHost.h"
#include "support/WxTestLoop.h"
#include "sync/SyncCommands.h"
#include "sync/SyncHost.h"
#include "sync/WorkgroupSyncBase.h"
#include "sync/ui/WorkgroupCommandsWx.h"
#include "topics/TopicFixture.h"
// Last: the X headers' macros would clash with the program's names.
#include "support/ScreenCapture.h"

namespace {

const char kWaitTitle[] = "Workgroup Synchronization";

// The remote layer's ends as the program's main window hands them on.
class CWindowRemoteHost : public IRemoteTransferHost
{
public:
    void OnTransferFinished(CRemoteFileRequest* request, bool cancelled) override
    {
        FinishRemoteTransfer(request, cancelled);
    }
};
class CWindowSyncTransfers : public IRemoteSyncTransfers
{
public:
    void OnSyncTransferDone(CRemoteFileRequest* request, bool failed) override
    {
        OnWorkgroupTransferDone(request, failed);
    }
};
// The close's wait in its window over the anchor.
class CWindowWorkgroupUi : public IWorkgroupSyncUi
{
public:
    bool WaitForTransfers(const std::function<bool()>& finished, int timeoutMs) override
    {
        ++waits;
        return WaitForWorkgroupTransfers(anchor, finished, timeoutMs);
    }
    wxWindow* anchor = nullptr;
    int waits = 0;
};

// A site that takes connections and never greets: a transfer to it waits until it is cancelled.
class CSilentSite
{
public:
    bool Start()
    {
        m_fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        return bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && listen(m_fd, 8) == 0 &&
               getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length) == 0 &&
               (m_port = ntohs(address.sin_port)) != 0;
    }
    ~CSilentSite()
    {
        if (m_fd >= 0) close(m_fd);
    }
    uint16_t Port() const { return m_port; }

private:
    int m_fd = -1;
    uint16_t m_port = 0;
};

class WorkgroupExitWait : public TopicTest
{
protected:
    void SetUp() override
    {
        TopicTest::SetUp();
        InstallDocument();
        m_anchor = new wxFrame(nullptr, wxID_ANY, "anchor");
        RegisterDataFileKinds();
        RegisterWorkgroupSyncBases();
        SetDataFolder(m_folder);
        ClearCancelAllTransfers();
        SetRemoteIdentificationName("anna");
        m_ui.anchor = m_anchor;
        DataFilesHost().remoteTransfers.Install(&m_remote);
        DataFilesHost().syncTransfers.Install(&m_transfers);
        SyncHost().workgroupUi.Install(&m_ui);
        theAppSettings.askForWorkgroupSyncStart = 0;
        m_messages.showMessage = [this](const std::string& text, unsigned) {
            shown.push_back(text);
            return Msg::IdOk;
        };
    }
    void TearDown() override
    {
        RunEventsUntil([] { return !IsTransferRunning() && !AnyPending(); }, 30000);
        JoinAdoptedWorkers();
        RunEventsFor(50);
        while (root->GetChildCount(0) > 0) {
            CElementData* child = root->GetChild(0, 0);
            if (CFileData* file = child->AsFile())
                file->Close(false);
            root->RemoveChild(child, true);
        }
        SetRemoteTimeouts(CRemoteTimeouts());
        SyncHost().workgroupUi.Uninstall();
        DataFilesHost().syncTransfers.Uninstall();
        DataFilesHost().remoteTransfers.Uninstall();
        RegisterElementCreator(ET_WORKGROUP_SYNCBASE, nullptr);
        SetRemoteIdentificationName("");
        theAppSettings.askForWorkgroupSyncStart = 1;
        SetDataFolder(std::string());
        m_anchor->Destroy();
        TopicTest::TearDown();
    }
    static bool AnyPending()
    {
        for (CWorkgroupSyncBase* item : GetWorkgroupSyncBases())
            if (item->IsTransferPending()) return true;
        return false;
    }
    static CDocData* NewNote(const std::string& caption)
    {
        auto* note = new CDocData;
        note->SetCaption(caption);
        note->SetText(caption, false);
        return note;
    }
    // The bytes of a master data file with a Syncbase "Team" holding a note "agenda".
    std::string MasterBytes()
    {
        const std::string path = m_folder + "made-master.kvb";
        CFileData file;
        EXPECT_EQ(file.CreateNew(true, path), 0);
        CCollectionData* base = NewTopic("Team");
        file.AppendChild(base);
        EXPECT_EQ(1, base->CreateSyncBase());
        base->AppendChild(NewNote("agenda"));
        EXPECT_EQ(file.Save(true), 0);
        EXPECT_TRUE(file.Close(false));
        std::ifstream in(path, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // A member file under the root whose Workgroup Syncbase synchronises on closing with the
    // address; its Sync Base ID follows the item the run replaces.
    uint32_t MakeMember(const std::string& url, uint16_t port, CFileData*& file)
    {
        file = new CFileData;
        root->AppendChild(file);
        EXPECT_EQ(file->CreateNew(true, m_folder + "anna.kvb"), 0);
        auto* item = new CWorkgroupSyncBase;
        item->SetCaption("Team");
        item->SetMasterPath(url);
        item->SetSyncOnExit(true);
        auto remote = CRemoteFile::FromUrl(url);
        remote->m_nPort = port;
        remote->m_bPassiveMode = 1;
        item->SetRemoteDescription(std::move(remote));
        file->AppendChild(item);
        if (!item->GetSyncItem()) {
            EXPECT_EQ(1, item->CreateSyncBase());
        }
        item->AppendChild(NewNote("mine"));
        return item->GetRootSyncBaseID();
    }
    static std::string Captions(CElementData* topic)
    {
        std::string out;
        CCollectionData* t = topic->AsCollection();
        for (int i = 0; i < t->GetChildCount(0); ++i) out += (i ? "," : "") + t->GetChild(i, 0)->GetCaption();
        return out;
    }

    wxFrame* m_anchor = nullptr;
    CWindowRemoteHost m_remote;
    CWindowSyncTransfers m_transfers;
    CWindowWorkgroupUi m_ui;
    CTestMessageHost m_messages;
    std::vector<std::string> shown;
};

// The wait's window runs the transfers' news: the close returns with the master written.
TEST_F(WorkgroupExitWait, ClosingWaitsUntilTheMasterIsWritten)
{
    CLoopbackServer site;
    ASSERT_TRUE(site.Start("ftp"));
    const std::string before = MasterBytes();
    site.Write("/master.kvb", before);
    CFileData* file = nullptr;
    const uint32_t id = MakeMember(site.Url("ftp", "/master.kvb"), uint16_t(site.Port()), file);
    SyncWorkgroupsOnExit(file);
    EXPECT_EQ(m_ui.waits, 1);
    CWorkgroupSyncBase* item = FindWorkgroupBySyncBaseID(id);
    ASSERT_NE(item, nullptr);
    EXPECT_FALSE(item->IsTransferPending());
    EXPECT_EQ(Captions(item), "agenda,mine");
    EXPECT_NE(site.Read("/master.kvb"), before);
    EXPECT_FALSE(site.Exists("/master.log"));
    EXPECT_TRUE(shown.empty()) << shown.front();
}

// A site that never answers: the window shows until Cancel, which stops the transfer; the user
// hears that the master was not written.
TEST_F(WorkgroupExitWait, CancelStopsTheWaitAndSaysTheMasterWasNotWritten)
{
    CSilentSite site;
    ASSERT_TRUE(site.Start());
    const std::string url = "ftp://127.0.0.1:" + std::to_string(site.Port()) + "/master.kvb";
    CFileData* file = nullptr;
    const uint32_t id = MakeMember(url, site.Port(), file);
    // The wait's window over the anchor, its Cancel on screen.
    // The wait's window taking input, with its Cancel.
    auto cancel = []() -> wxWindow* {
        wxDialog* top = TopModalDialog();
        if (!top || top->GetTitle().utf8_string() != kWaitTitle || !TopModalDialogTakesInput())
            return nullptr;
        return top->FindWindow(wxID_CANCEL);
    };
    std::thread input([&] {
        if (!WaitForUiState([&] { return cancel() != nullptr; }, std::chrono::seconds(20)))
            return;
        const std::optional<std::string> click = AskUiThread<std::string>([&] {
            wxWindow* button = cancel();
            if (!button)
                return std::string();
            SaveWindowIfAsked(wxGetTopLevelParent(button), "KV_EXIT_WAIT_PNG");
            return ClickCentreOf(button);
        });
        if (click)
            SendStepInput(*click);

    });
    const auto start = std::chrono::steady_clock::now();
    SyncWorkgroupsOnExit(file);
    const auto waited = std::chrono::steady_clock::now() - start;
    input.join();
    // The freeing of the lock that follows meets the same silent site: it gives up soon.
    SetRemoteTimeouts({1, 1});
    EXPECT_LT(waited, std::chrono::seconds(30)) << "Cancel ended the wait";
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], "The Master Syncbase file \"" + url + "\" was not written.\nThe transfer did not end in time.");
    // The cancelled transfer ends soon after, and the attempt with it.
    ASSERT_TRUE(RunEventsUntil([id] { return !FindWorkgroupBySyncBaseID(id)->IsTransferPending(); }, 20000));
    EXPECT_EQ(Captions(FindWorkgroupBySyncBaseID(id)), "mine");
    EXPECT_EQ(TopModalDialog(), nullptr) << "the window went";
}

} // namespace
