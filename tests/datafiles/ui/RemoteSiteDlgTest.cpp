#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/listctrl.h>
#include <wx/textctrl.h>

#include "datafiles/RemoteFile.h"
#include "datafiles/RemoteSites.h"
#include "datafiles/ui/RemoteSiteDlg.h"
#include "platform/Registry.h"
#include "platform/ui/WxText.h"
#include "support/LoopbackServer.h"
#include "support/ScratchDataFolder.h"
#include "support/WxTestLoop.h"
#include "support/XDoInput.h"

namespace {

// xdotool with a time limit: a window it waits for may never come.
bool Xdo(const std::string& arguments)
{
    return std::system(("timeout 10 xdotool " + KeysThroughTheServer(arguments) + " >/dev/null 2>&1").c_str()) == 0;
}

std::string Field(wxWindow* dialog, int id)
{
    return WxToCodePage(static_cast<wxTextCtrl*>(dialog->FindWindow(id))->GetValue());
}

std::vector<std::string> ListRows(wxListCtrl* list)
{
    std::vector<std::string> rows;
    for (long i = 0; i < list->GetItemCount(); ++i)
        rows.push_back(WxToCodePage(list->GetItemText(i)) + "|" + WxToCodePage(list->GetItemText(i, 1)));
    return rows;
}

long RowOf(wxListCtrl* list, const std::string& name)
{
    for (long i = 0; i < list->GetItemCount(); ++i)
        if (WxToCodePage(list->GetItemText(i)) == name) return i;
    return -1;
}

class RemoteSiteDlgTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.Create("kvsite"));
        SetRegistryStorePath(m_folder.Path() + "registry");
        theRemoteConnections.RemoveAll();
    }
    void TearDown() override
    {
        CFileFromRemoteSiteDlg::SetShowHook(nullptr);
        CRemoteSyncConfirmation::SetShowHook(nullptr);
        CRemoteSyncConfirmation::SetAnswerTimeout(30000);
        theRemoteConnections.RemoveAll();
        SetRegistryStorePath("");
        m_folder.Remove();
    }
    CScratchDataFolder m_folder;
};

TEST_F(RemoteSiteDlgTest, ConnectsWithATypedAddressBrowsesAndNamesAFile)
{
    CLoopbackServer server;
    ASSERT_TRUE(server.Start("ftp"));
    server.Write("/pub/data.kvb", std::string(1234, 'd'));
    server.Write("/top.kvb", "t");
    std::vector<std::string> atRoot, inPub;
    std::string user;
    bool anonymous = true;
    bool connected = false;
    CFileFromRemoteSiteDlg::SetShowHook([&](CFileFromRemoteSiteDlg& dialog) {
        dialog.GetServerBox()->SetValue("ftp://kvuser:kvpass@127.0.0.1:" + std::to_string(server.Port()) + "/");
        // A real click on "Connect", at its place on the screen once the dialog stands there.
        Xdo("search --sync --onlyvisible --name '^kv site test$'");
        WaitForUiQuiet();
        wxWindow* connect = dialog.FindWindow(CFileFromRemoteSiteDlg::IDC_CONNECT);
        const wxPoint at = connect->GetScreenPosition() + wxPoint(connect->GetSize().x / 2, connect->GetSize().y / 2);
        Xdo("mousemove " + std::to_string(at.x) + " " + std::to_string(at.y) + " click 1");
        RunEventsUntil([&] { return dialog.IsConnected(); }, 10000);
        connected = dialog.IsConnected();
        if (!connected) {
            dialog.EndModal(wxID_CANCEL);
            return;
        }
        user = Field(&dialog, CFileFromRemoteSiteDlg::IDC_USER);
        anonymous = static_cast<wxCheckBox*>(dialog.FindWindow(CFileFromRemoteSiteDlg::IDC_ANONYMOUS))->GetValue();
        atRoot = ListRows(dialog.GetList());
        dialog.ActivateListItem(RowOf(dialog.GetList(), "pub"));
        inPub = ListRows(dialog.GetList());
        dialog.ActivateListItem(RowOf(dialog.GetList(), "data.kvb"));
    });
    CRemoteFile record;
    CFileFromRemoteSiteDlg dialog(nullptr);
    dialog.m_strDefaultExt = ".kvb";
    dialog.m_strTitle = "kv site test";
    dialog.SetRemoteFile(&record);
    const bool chosen = dialog.DoModal();
    ASSERT_TRUE(connected) << m_folder.LogText();
    ASSERT_TRUE(chosen);
    EXPECT_EQ(user, "kvuser");
    EXPECT_FALSE(anonymous);
    EXPECT_EQ(atRoot, (std::vector<std::string>{"pub|<DIR>", "top.kvb|1"}));
    EXPECT_EQ(inPub, (std::vector<std::string>{". .          |", "data.kvb|1 234"}));
    EXPECT_EQ(record.m_strURL, "ftp://127.0.0.1:" + std::to_string(server.Port()) + "/pub/data.kvb");
    EXPECT_EQ(record.m_strUserID, "kvuser");
    EXPECT_EQ(record.m_strPassword, "kvpass");
    EXPECT_EQ(record.m_bAnonymousLogin, 0);
    EXPECT_EQ(record.m_bConfirmed, 1);
    ASSERT_GE(theRemoteConnections.GetSize(), 1u);
    EXPECT_EQ(theRemoteConnections[0].m_strServer, "127.0.0.1");
}

TEST_F(RemoteSiteDlgTest, MissingFieldsKeepTheDialogOpen)
{
    std::vector<bool> accepted;
    CFileFromRemoteSiteDlg::SetShowHook([&](CFileFromRemoteSiteDlg& dialog) {
        accepted.push_back(dialog.OnOk()); // no server
        dialog.GetServerBox()->ChangeValue("srv");
        accepted.push_back(dialog.OnOk()); // no file name
        static_cast<wxTextCtrl*>(dialog.FindWindow(CFileFromRemoteSiteDlg::IDC_FILE_NAME))->ChangeValue("notes");
        static_cast<wxCheckBox*>(dialog.FindWindow(CFileFromRemoteSiteDlg::IDC_ANONYMOUS))->SetValue(false);
        dialog.OnAnonymous();
        accepted.push_back(dialog.OnOk()); // no user
        static_cast<wxCheckBox*>(dialog.FindWindow(CFileFromRemoteSiteDlg::IDC_ANONYMOUS))->SetValue(true);
        dialog.OnAnonymous();
        accepted.push_back(dialog.OnOk());
    });
    CRemoteFile record;
    CFileFromRemoteSiteDlg dialog(nullptr);
    dialog.m_strDefaultExt = ".kvb";
    dialog.SetRemoteFile(&record);
    EXPECT_TRUE(dialog.DoModal());
    EXPECT_EQ(accepted, (std::vector<bool>{false, false, false, true}));
    EXPECT_EQ(record.m_strURL, "ftp://srv/notes.kvb");
}

TEST_F(RemoteSiteDlgTest, RememberedSiteFillsTheLogin)
{
    CRemoteConnection saved;
    saved.m_strServer = "saved.example";
    saved.m_strUserID = "joe";
    saved.m_strPassword = "pw";
    saved.m_bSavePassword = 1;
    saved.m_bAnonymousLogin = 0;
    saved.m_nPort = 2121;
    theRemoteConnections.Remember(saved);
    CRemoteConnection unsaved = saved;
    unsaved.m_strServer = "unsaved.example";
    unsaved.m_bSavePassword = 0;
    theRemoteConnections.Remember(unsaved);
    std::vector<std::string> seen;
    CFileFromRemoteSiteDlg::SetShowHook([&](CFileFromRemoteSiteDlg& dialog) {
        for (const char* server : {"saved.example", "unsaved.example"}) {
            dialog.GetServerBox()->SetValue(server);
            seen.push_back(Field(&dialog, CFileFromRemoteSiteDlg::IDC_USER) + "/" +
                           Field(&dialog, CFileFromRemoteSiteDlg::IDC_PASSWORD) + "/" +
                           Field(&dialog, CFileFromRemoteSiteDlg::IDC_PORT));
        }
        dialog.EndModal(wxID_CANCEL);
    });
    CRemoteFile record;
    CFileFromRemoteSiteDlg dialog(nullptr);
    dialog.SetRemoteFile(&record);
    EXPECT_FALSE(dialog.DoModal());
    EXPECT_EQ(seen, (std::vector<std::string>{"joe/pw/2121", "joe//2121"}));
}

TEST_F(RemoteSiteDlgTest, SaveModeLeavesAnHttpAddressOut)
{
    std::string server, folder;
    bool httpEnabled = true;
    CFileFromRemoteSiteDlg::SetShowHook([&](CFileFromRemoteSiteDlg& dialog) {
        server = WxToCodePage(dialog.GetServerBox()->GetValue());
        folder = Field(&dialog, CFileFromRemoteSiteDlg::IDC_DIRECTORY);
        httpEnabled = dialog.FindWindow(CFileFromRemoteSiteDlg::IDC_HTTP_SITE)->IsEnabled();
        dialog.EndModal(wxID_CANCEL);
    });
    CRemoteFile record;
    record.ParseUrl("http://web.example/x/page.kvb");
    CFileFromRemoteSiteDlg dialog(nullptr);
    dialog.m_bSaveMode = true;
    dialog.SetRemoteFile(&record);
    dialog.DoModal();
    EXPECT_TRUE(server.empty());
    EXPECT_TRUE(folder.empty());
    EXPECT_FALSE(httpEnabled);
}

TEST_F(RemoteSiteDlgTest, SyncQuestionNowLaterAndNoAnswer)
{
    CTime next;
    // Nobody answers: now.
    CRemoteSyncConfirmation::SetAnswerTimeout(200);
    EXPECT_TRUE(AskSyncNow("Team", "/srv/master.kvb", next));

    // Later, in 15 minutes; the next question offers 15.
    CRemoteSyncConfirmation::SetAnswerTimeout(30000);
    std::string offered;
    bool timerStopped = false;
    CRemoteSyncConfirmation::SetShowHook([&](CRemoteSyncConfirmation& dialog) {
        dialog.Choose(1);
        timerStopped = !dialog.m_bTimerRunning;
        static_cast<wxTextCtrl*>(dialog.FindWindow(CRemoteSyncConfirmation::IDC_MINUTES))->ChangeValue("15");
        wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
        dialog.ProcessWindowEvent(ok);
    });
    const CTime before = CTime::GetCurrentTime();
    EXPECT_FALSE(AskSyncNow("Team", "/srv/master.kvb", next));
    EXPECT_TRUE(timerStopped);
    EXPECT_GE(next - before, 15 * 60);
    EXPECT_LE(next - before, 15 * 60 + 5);

    CRemoteSyncConfirmation::SetShowHook([&](CRemoteSyncConfirmation& dialog) {
        offered = Field(&dialog, CRemoteSyncConfirmation::IDC_MINUTES);
        dialog.SetTitle("kv sync question");
        RunEventsFor(100);
        // Escape closes it: now.
        if (!Xdo("search --sync --onlyvisible --name '^kv sync question$' windowfocus --sync %@ key Escape"))
            dialog.EndModal(wxID_CANCEL);
    });
    EXPECT_TRUE(AskSyncNow("Team", "/srv/master.kvb", next));
    EXPECT_EQ(offered, "15");
}

} // namespace
