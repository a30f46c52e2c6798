#include "dialogs/ui/BackupFileListDlg.h"

#include <gtest/gtest.h>

#include <wx/listctrl.h>
#include <wx/textctrl.h>

#include <filesystem>
#include <string>
#include <thread>

#include "app/AppSettings.h"
#include "commands/DataFileCommandFixture.h"
#include "datafiles/FileList.h"
#include "support/WxTestLoop.h"

namespace fs = std::filesystem;

namespace {

class BackupFileListDlgTest : public DataFileCommandTest
{
protected:
    void SetUp() override
    {
        DataFileCommandTest::SetUp();
        m_savedSettings = theAppSettings;
    }
    void TearDown() override
    {
        theAppSettings = m_savedSettings;
        DataFileCommandTest::TearDown();
    }

    long RowOf(wxListCtrl* list, CFileData* file)
    {
        for (long row = 0; row < list->GetItemCount(); ++row)
            if (list->GetItemText(row, 1) == wxString(file->GetFullPath()))
                return row;
        return -1;
    }

    CAppSettings m_savedSettings;
};

TEST_F(BackupFileListDlgTest, ListsTheOpenFilesWithTheFirstSelectedAndStartsInTheLastFolder)
{
    theAppSettings.lastBackupDlgDir = "";
    theAppSettings.seriesBackupPath = "/series/backups/";
    CBackupFileListDlg dialog(nullptr);
    EXPECT_EQ(dialog.GetTitle(), "Backup Files");
    wxListCtrl* list = dialog.GetFileList();
    EXPECT_EQ(size_t(list->GetItemCount()), theFileList.GetCount());
    ASSERT_GE(RowOf(list, m_closed), 0);
    EXPECT_EQ(list->GetItemText(RowOf(list, m_closed), 0), "Closed");
    EXPECT_EQ(list->GetItemState(0, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED),
              wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    EXPECT_EQ(list->GetSelectedItemCount(), 1);
    EXPECT_EQ(dialog.GetFolderText()->GetValue(), "/series/backups/");
    EXPECT_EQ(dialog.GetChosenLines().size(), 1u);
}

TEST_F(BackupFileListDlgTest, TwoFilesPickedAndAFolderTypedAreBackedUpAndTheDialogStaysUntilClose)
{
    theAppSettings.lastBackupDlgDir = "";
    const std::string folder = m_scratch.Path() + "safe";
    fs::create_directories(folder);
    CBackupFileListDlg dialog(nullptr);
    dialog.Show();
    RunEventsFor(300);
    wxListCtrl* list = dialog.GetFileList();
    const long open = RowOf(list, m_open), closed = RowOf(list, m_closed);
    ASSERT_GE(open, 0);
    ASSERT_GE(closed, 0);
    auto screenOf = [](wxWindow* window, const wxRect& r) {
        const wxPoint p = window->ClientToScreen(wxPoint(r.x + r.width / 2, r.y + r.height / 2));
        return std::to_string(p.x) + " " + std::to_string(p.y);
    };
    wxRect openRect, closedRect;
    list->GetItemRect(open, openRect);
    list->GetItemRect(closed, closedRect);
    auto centreOf = [&](int id) {
        wxWindow* control = dialog.FindWindow(id);
        return screenOf(control, wxRect(control->GetClientSize()));
    };
    const std::string firstRow = screenOf(list, openRect), secondRow = screenOf(list, closedRect);
    const std::string folderText = centreOf(CBackupFileListDlg::IDC_FOLDER);
    const std::string backup = centreOf(wxID_OK), close = centreOf(wxID_CANCEL);
    dialog.Hide();

    bool openAfterBackup = false;
    std::thread input([&] {
        const std::string script =
            "timeout 10 xdotool search --sync --onlyvisible --name '^Backup Files$' >/dev/null; sleep 0.8; "
            "xdotool mousemove " + firstRow + " click 1 sleep 0.3 keydown ctrl mousemove " + secondRow +
            " click 1 keyup ctrl sleep 0.3 mousemove " + folderText + " click 1 sleep 0.2 key ctrl+a sleep 0.1 type '" +
            folder + "'; sleep 0.3; xdotool mousemove " + backup + " click 1 sleep 1";
        std::system(("{ " + script + "; } >/dev/null 2>&1").c_str());
        wxTheApp->CallAfter([&] { openAfterBackup = dialog.IsShown(); });
        std::system(("{ sleep 0.5; xdotool mousemove " + close + " click 1 sleep 0.5; } >/dev/null 2>&1").c_str());
        wxTheApp->CallAfter([&] {
            if (dialog.IsModal())
                dialog.EndModal(wxID_ABORT);
        });
    });
    const int result = dialog.ShowModal();
    input.join();
    RunEventsFor(200); // the safety net's call runs while the dialog still lives
    EXPECT_EQ(result, wxID_CANCEL) << "Close ends the dialog";
    EXPECT_TRUE(openAfterBackup) << "the dialog stays open after a backup";
    ASSERT_EQ(shown.size(), 1u);
    const std::string first = open < closed ? m_open->GetFullPath() : m_closed->GetFullPath();
    const std::string second = open < closed ? m_closed->GetFullPath() : m_open->GetFullPath();
    EXPECT_EQ(shown[0], "These files were backed up successfully:\n" + first + "\n" + second + "\n");
    EXPECT_TRUE(fs::exists(folder + "/Open.bak"));
    EXPECT_TRUE(fs::exists(folder + "/Closed.bak"));
    EXPECT_EQ(theAppSettings.lastBackupDlgDir, folder);
}

} // namespace
