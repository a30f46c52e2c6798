// The OK / Cancel / Help rows of the file dialogs: the buttons, their captions and order, OK the
// default, side by side 8 pixels apart.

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
#include "dialogs/ui/FileReleaseDlg.h"

namespace {

struct RowCase {
    const char* name;
    std::function<std::unique_ptr<wxDialog>()> make;
    std::vector<std::string> captions; // left to right: OK, Cancel and, where there is one, Help
};

void ExpectRow(wxDialog& dialog, const std::vector<std::string>& captions)
{
    dialog.Layout();
    const std::vector<int> ids = {wxID_OK, wxID_CANCEL, wxID_HELP};
    std::vector<wxButton*> row;
    for (size_t i = 0; i < captions.size(); ++i) {
        auto* button = dynamic_cast<wxButton*>(dialog.FindWindow(ids[i]));
        ASSERT_NE(button, nullptr) << captions[i];
        EXPECT_EQ(button->GetLabel().ToStdString(), captions[i]);
        row.push_back(button);
    }
    for (size_t i = 1; i < row.size(); ++i) {
        EXPECT_EQ(row[i]->GetPosition().y, row[0]->GetPosition().y);
        EXPECT_EQ(row[i]->GetPosition().x, row[i - 1]->GetRect().GetRight() + 1 + 8) << captions[i];
    }
    EXPECT_EQ(dialog.GetDefaultItem(), row[0]);
}

TEST(DialogButtonRows, OkCancelAndHelpAsTheyStand)
{
    CFileData file;
    file.SetPath("/data/Notes.kvb");
    const std::vector<RowCase> cases = {
        {"auto-archive options",
         [] { return std::make_unique<CAutoArchiveOptionsDlg>(nullptr, CFileData::AutoArchiveSettings{}); },
         {"OK", "Cancel", "&Help"}},
        {"auto-archive confirmation", [&] { return std::make_unique<CdAutoArchivingConfirm>(nullptr, &file); },
         {"OK", "Cancel"}},
        {"file release", [] { return std::make_unique<CFileCloseIdleDialog>(nullptr, CFileReleaseRequest{true, 5, 0}); },
         {"OK", "Cancel", "&Help"}},
    };
    for (const RowCase& row : cases) {
        SCOPED_TRACE(row.name);
        std::unique_ptr<wxDialog> dialog = row.make();
        ExpectRow(*dialog, row.captions);
    }
}

} // namespace
