#include "dialogs/ui/BackupReminderDlg.h"

#include <gtest/gtest.h>

#include <wx/button.h>

#include <string>
#include <vector>

#include "support/DialogSteps.h"

namespace {

// Steps that click the middle of the dialog's control once the dialog takes input.
std::vector<DialogStep> ClickOn(CBackupReminderDlg& dialog, int id, const std::string& click = "click 1")
{
    return ClickCentreOnceShown(TopModalDialogTakesInput, [&dialog, id] { return dialog.FindWindow(id); }, click);
}

// Clicks the dialog's control firstId, then sends the steps between, then clicks OK, with real
// input while the test's thread runs the dialog.
int RunWithClicks(CBackupReminderDlg& dialog, int firstId, const std::vector<DialogStep>& between)
{
    std::vector<DialogStep> steps = ClickOn(dialog, firstId);
    steps.insert(steps.end(), between.begin(), between.end());
    for (DialogStep& step : ClickOn(dialog, wxID_OK))
        steps.push_back(std::move(step));
    return RunDialogSteps(dialog, std::move(steps));
}

TEST(BackupReminderDlg, ChoicesAndDaysComeBackAfterOk)
{
    {
        CBackupReminderDlg dialog(nullptr, 0, 7);
        ASSERT_EQ(RunWithClicks(dialog, CBackupReminderDlg::IDC_NEVER, {}), wxID_OK);
        EXPECT_EQ(dialog.m_choice, 2);
        EXPECT_EQ(dialog.m_days, 7);
    }
    {
        CBackupReminderDlg dialog(nullptr, 2, 7);
        std::vector<DialogStep> days = ClickOn(dialog, CBackupReminderDlg::IDC_DAYS, "click --repeat 3 1");
        for (const char* key : {"ctrl+a", "2", "1", "Tab"})
            days.push_back(std::string("key ") + key);
        ASSERT_EQ(RunWithClicks(dialog, CBackupReminderDlg::IDC_REMIND_IN, days), wxID_OK);
        EXPECT_EQ(dialog.m_choice, 1);
        EXPECT_EQ(dialog.m_days, 21);
    }
}

} // namespace
