// The OK / Cancel / Help rows of the dialogs: the buttons' ids, captions and order, which one is
// the default, side by side 8 pixels apart.

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/dialog.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/AppSettings.h"
#include "commands/FileViewCommands.h"
#include "datafiles/FileData.h"
#include "dialogs/ui/AutoArchiveDlg.h"
#include "dialogs/ui/ButtonsDlg.h"
#include "dialogs/ui/ColumnModeSelectDlg.h"
#include "dialogs/ui/FileReleaseDlg.h"
#include "dialogs/ui/NewContextDlg.h"
#include "dialogs/ui/SkillLevelPage.h"
#include "dialogs/ui/SortDlgs.h"
#include "dialogs/ui/ViewByTypeDlg.h"
#include "topics/TopicsHost.h"

namespace {

// One dialog to build and the button row it must show. The captions and ids are paired by index,
// and the number of captions decides how many buttons are looked at, so ids may hold more entries
// than there are captions.
struct RowCase {
    const char* name;
    // Builds the dialog only when the case's turn comes, so one dialog is gone before the next is
    // made.
    std::function<std::unique_ptr<wxDialog>()> make;
    std::vector<std::string> captions; // left to right: OK, Cancel and, where there is one, Help
    // The usual row. A case with two captions, such as the auto-archive confirmation, leaves the
    // third id unread, and a dialog with its own button ids overrides the list.
    std::vector<int> ids = {wxID_OK, wxID_CANCEL, wxID_HELP};
};

// Checks the buttons from left to right. The captions must not be empty, because the first button
// serves as the reference for the line and the default.
void ExpectRow(wxDialog& dialog, const std::vector<std::string>& captions, const std::vector<int>& ids)
{
    // The dialog is never shown, so the positions read below come from this layout.
    dialog.Layout();
    std::vector<wxButton*> row;
    for (size_t i = 0; i < captions.size(); ++i) {
        auto* button = dynamic_cast<wxButton*>(dialog.FindWindow(ids[i]));
        // A missing button leaves only this function; the loop over the cases goes on with the
        // next dialog.
        ASSERT_NE(button, nullptr) << captions[i];
        EXPECT_EQ(button->GetLabel().ToStdString(), captions[i]);
        row.push_back(button);
    }
    for (size_t i = 1; i < row.size(); ++i) {
        EXPECT_EQ(row[i]->GetPosition().y, row[0]->GetPosition().y);
        // GetRight is the last pixel inside the button, hence the 1. A button at x 10 with width
        // 80 ends at 89, so the next must start at 89 + 1 + 8 = 98.
        EXPECT_EQ(row[i]->GetPosition().x, row[i - 1]->GetRect().GetRight() + 1 + 8) << captions[i];
    }
    EXPECT_EQ(dialog.GetDefaultItem(), row[0]);
}

TEST(DialogButtonRows, OkCancelAndHelpAsTheyStand)
{
    // These objects stand before the cases because the factories hold references to them and run
    // only in the loop below.
    CFileData file;
    file.SetPath("/data/Notes.kvb");
    CElementData::CContextID context;
    const CSortDialogRequest sort;
    const std::vector<RowCase> cases = {
        {"auto-archive options",
         [] { return std::make_unique<CAutoArchiveOptionsDlg>(nullptr, CFileData::AutoArchiveSettings{}); },
         {"OK", "Cancel", "&Help"}},
        {"auto-archive confirmation", [&] { return std::make_unique<CdAutoArchivingConfirm>(nullptr, &file); },
         {"OK", "Cancel"}},
        {"file release", [] { return std::make_unique<CFileCloseIdleDialog>(nullptr, CFileReleaseRequest{true, 5, 0}); },
         {"OK", "Cancel", "&Help"}},
        {"toolbar buttons", [] { return std::make_unique<CButtonsDlg>(nullptr, std::vector<int>{}); },
         {"OK", "Cancel", "&Help"}},
        {"column mode", [] { return std::make_unique<CColumnModeSelectDlg>("", "", "Note", 0, false, 0, nullptr); },
         {"OK", "Cancel", "&Help"},
         {CColumnModeSelectDlg::IDC_OK, wxID_CANCEL, wxID_HELP}},
        {"context", [&context] { return std::make_unique<CNewContextDlg>(nullptr, context, true, nullptr); },
         {"OK", "Cancel", "&Help"},
         {CNewContextDlg::IDC_OK, wxID_CANCEL, wxID_HELP}},
        {"skill level",
         [] {
             return std::make_unique<CStartOptionsDialog>(
                 nullptr, [](wxWindow* owner) { return new CSetupLevelWizard(owner); }, CSetupLevelWizard::IDD,
                 CSetupLevelWizard::kHelpTopic);
         },
         {"&OK", "&Cancel", "&Help"},
         {wxID_OK, wxID_CANCEL, CStartOptionsDialog::IDC_HELP}},
        {"sort", [&sort] { return std::make_unique<CSortDialog>(sort, nullptr); }, {"OK", "Cancel", "&Help"}},
        {"view by type", [] { return std::make_unique<CViewByTypeDlg>(nullptr); },
         {"&Ok", "&Cancel", "&Help"},
         {wxID_OK, wxID_CANCEL, CViewByTypeDlg::IDC_HELP}},
    };
    for (const RowCase& row : cases) {
        // The captions are much alike, so a failure needs the case's name to be told apart.
        SCOPED_TRACE(row.name);
        std::unique_ptr<wxDialog> dialog = row.make();
        ExpectRow(*dialog, row.captions, row.ids);
    }
}

} // namespace
