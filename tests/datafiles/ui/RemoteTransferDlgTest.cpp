#include <gtest/gtest.h>

#include <wx/button.h>

#include "datafiles/RemoteTransferSite.h"
#include "datafiles/ui/RemoteSiteDlg.h"
#include "foundation/HelpTopic.h"
#include "datafiles/ui/RemoteTransferDlg.h"
#include "support/FoundationTestHosts.h"
#include "support/LoopbackServer.h"
#include "support/ScratchDataFolder.h"
#include "support/WxTestLoop.h"
#include "foundation/Threads.h"

namespace {

class RemoteTransferDlgTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.Create("kvdlg"));
        ClearCancelAllTransfers();
        CFileTransfProgress::SetFinishedHook([this](CRemoteFileRequest* request, bool cancelled) {
            m_finished.emplace_back(request, cancelled);
        });
    }
    void TearDown() override
    {
        CFileTransfProgress::SetFinishedHook(nullptr);
        JoinAdoptedWorkers();
        for (auto& [request, cancelled] : m_finished) DeleteRemoteRequest(request);
        m_folder.Remove();
    }

    CRemoteRequestPtr Make(int port, const std::string& path, std::string& local)
    {
        return CRemoteFileRequest::Create("ftp://127.0.0.1:" + std::to_string(port) + path, "kvuser", "kvpass", local,
                                          uint16_t(port), true, true, false, false, false);
    }

    CScratchDataFolder m_folder;
    std::vector<std::pair<CRemoteFileRequest*, bool>> m_finished;
};

TEST_F(RemoteTransferDlgTest, CaptionFollowsTheBytes)
{
    std::string local = m_folder.Path() + "x.kvb";
    auto request = Make(21, "/x.kvb", local);
    struct Case
    {
        int64_t total, done;
        const char* caption;
    } cases[] = {{100000000, 50000000, "50% of data.kvb"}, {4000, 1000, "25% of data.kvb"}, {0, 10, "% of data.kvb"}};
    for (const Case& c : cases) {
        auto* dialog = new CFileTransfProgress(*request, false);
        dialog->OnProgress(TP_FILE_NAME, 0, "data.kvb");
        EXPECT_EQ(dialog->GetCaption(), "0% of data.kvb");
        dialog->OnProgress(TP_TOTAL, c.total, {});
        dialog->OnProgress(TP_BYTES, c.done, {});
        EXPECT_EQ(dialog->GetCaption(), c.caption);
        EXPECT_EQ(dialog->GetDone(), c.done);
        dialog->Destroy();
    }
    RunEventsFor(50);
}

TEST_F(RemoteTransferDlgTest, ABackgroundDownloadShowsNoWindowAndReportsItsEnd)
{
    CLoopbackServer server;
    ASSERT_TRUE(server.Start("ftp"));
    server.Write("/bg.kvb", std::string(5000, 'b'));
    std::string local = m_folder.Path() + "bg.kvb";
    CRemoteFileRequest* request = Make(server.Port(), "/bg.kvb", local).release();
    request->m_bDownload = 1;
    request->AppendToBatch(request);
    auto* dialog = new CFileTransfProgress(*request, false);
    ASSERT_TRUE(dialog->StartTransfer());
    bool everShown = false;
    ASSERT_TRUE(RunEventsUntil([&] {
        everShown = everShown || (!m_finished.empty() ? false : dialog->IsShown());
        return !m_finished.empty();
    }, 20000));
    EXPECT_FALSE(everShown);
    EXPECT_EQ(m_finished[0].first, request);
    EXPECT_FALSE(m_finished[0].second);
    EXPECT_EQ(CScratchDataFolder::ReadFile(local), std::string(5000, 'b'));
}

TEST_F(RemoteTransferDlgTest, AFailedBackgroundUploadShowsItsErrorUntilOk)
{
    int port = 0;
    {
        CLoopbackServer gone;
        ASSERT_TRUE(gone.Start("ftp"));
        port = gone.Port();
    }
    std::string local = m_folder.Path() + "up.kvb";
    CScratchDataFolder::WriteFile(local, "data");
    CRemoteFileRequest* request = Make(port, "/up.kvb", local).release();
    request->m_bDownload = 0;
    request->AppendToBatch(request);
    auto* dialog = new CFileTransfProgress(*request, false);
    ASSERT_TRUE(dialog->StartTransfer());
    ASSERT_TRUE(RunEventsUntil([&] { return dialog->IsErrorState(); }, 20000));
    EXPECT_TRUE(dialog->IsShown());
    EXPECT_EQ(dialog->GetCaption(), "Error");
    EXPECT_FALSE(dialog->GetStatusText().empty());
    EXPECT_TRUE(m_finished.empty());

    auto* ok = dynamic_cast<wxButton*>(dialog->FindWindow(CFileTransfProgress::IDC_ERROR_OK));
    ASSERT_NE(ok, nullptr);
    wxCommandEvent click(wxEVT_BUTTON, CFileTransfProgress::IDC_ERROR_OK);
    click.SetEventObject(ok);
    const auto started = std::chrono::steady_clock::now();
    ok->GetEventHandler()->ProcessEvent(click);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2)); // returns at once
    ASSERT_EQ(m_finished.size(), 1u);
    EXPECT_TRUE(m_finished[0].second);
    EXPECT_NE(m_folder.LogText().find("Close file transfer progress dialog"), std::string::npos);
    RunEventsFor(50);
}

TEST_F(RemoteTransferDlgTest, CancelWaitsForTheWorkerOnlySoLong)
{
    std::string local = m_folder.Path() + "c.kvb";
    auto request = Make(21, "/c.kvb", local);
    CFileTransfProgress::SetCancelWaitLimit(300);
    auto* dialog = new CFileTransfProgress(*request, false);
    // No worker answers the cancel: the window still closes.
    const auto started = std::chrono::steady_clock::now();
    dialog->OnCancel();
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(3));
    EXPECT_TRUE(request->m_bCancel);
    ASSERT_EQ(m_finished.size(), 1u);
    m_finished.clear();
    CFileTransfProgress::SetCancelWaitLimit(10000);
    RunEventsFor(50);
}

TEST_F(RemoteTransferDlgTest, HelpButtonsOfTheRemoteDialogsOpenTheirTopic)
{
    std::vector<int> opened;
    CScopedHelpOpener help([&](int topic) { opened.push_back(topic); });
    std::vector<wxDialog*> dialogs{new CAuthenticationDialog(nullptr, "kvuser", 0), new CIDForRemoteAccess(nullptr, "me"),
                                   new CFileFromRemoteSiteDlg(nullptr)};
    for (wxDialog* dialog : dialogs) {
        SetHelpTopic(0);
        auto* help = dynamic_cast<wxButton*>(dialog->FindWindow(wxID_HELP));
        ASSERT_NE(help, nullptr) << dialog->GetTitle();
        wxCommandEvent click(wxEVT_BUTTON, wxID_HELP);
        click.SetEventObject(help);
        help->GetEventHandler()->ProcessEvent(click);
        dialog->Destroy();
    }
    EXPECT_EQ(opened, (std::vector<int>{173, 173, 173}));
    RunEventsFor(50);
}

} // namespace
