#include "dialogs/ui/BackupFileListDlg.h"

#include <gtest/gtest.h>

#include <wx/listctrl.h>
#include <wx/textctrl.h>

#include <filesystem>
#include <string>

#include "app/AppSettings.h"
#include "commands/DataFileCommandFixture.h"
#include "datafiles/FileList.h"
#include "support/DialogSteps.h"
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
    wxRect openRect, closedRect;
    list->GetItemRect(open, openRect);
    list->GetItemRect(closed, closedRect);
    dialog.Hide();
    auto centre = [](const wxRect& r) { return wxPoint(r.x + r.width / 2, r.y + r.height / 2); };
    auto selected = [list](long row) { return list->GetItemState(row, wxLIST_STATE_SELECTED) != 0; };
    auto click = [&dialog](int id) { return [&dialog, id] { return ClickCentreOf(dialog.FindWindow(id)); }; };
    wxTextCtrl* folderText = dialog.GetFolderText();

    // Each click and key once the dialog has followed the one before; a dialog that Close did not
    // end is ended as a last step.
    bool openAfterBackup = false;
    const int result = RunDialogSteps(
        dialog, {[&] { return ClickAtPoint(list, centre(openRect)); },
                 DialogStep([&] { return selected(open) && list->GetSelectedItemCount() == 1; },
                            [&] { return ClickAtPoint(list, centre(closedRect), "keydown ctrl click 1 keyup ctrl"); }),
                 DialogStep([&] { return selected(open) && selected(closed); }, click(CBackupFileListDlg::IDC_FOLDER)),
                 DialogStep([&] { return wxWindow::FindFocus() == folderText; }, "key ctrl+a type '" + folder + "'"),
                 DialogStep([&] { return folderText->GetValue().utf8_string() == folder; }, click(wxID_OK)),
                 DialogStep([&] { return shown.size() == 1; },
                            [&] {
                                openAfterBackup = dialog.IsShown();
                                return ClickCentreOf(dialog.FindWindow(wxID_CANCEL));
                            }),
                 DialogStep([&] {
                     if (dialog.IsModal())
                         dialog.EndModal(wxID_ABORT);
                     return std::string();
                 })});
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
