#include "dialogs/ui/BackupReminderDlg.h"

#include <gtest/gtest.h>

#include <wx/button.h>

#include <string>
#include <thread>

#include "support/WxTestLoop.h"

namespace {

std::string Centre(wxWindow* child)
{
    const wxRect r = child->GetRect();
    return std::to_string(r.x + r.width / 2) + " " + std::to_string(r.y + r.height / 2);
}

// Clicks the dialog's controls (by their place in the dialog) with real pointer input while the
// test's thread runs the dialog; `between` is what to do after the first click.
int RunWithClicks(CBackupReminderDlg& dialog, int firstId, const std::string& between)
{
    const std::string first = Centre(dialog.FindWindow(firstId));
    const std::string ok = Centre(dialog.FindWindow(wxID_OK));
    std::thread input([=] {
        const std::string script =
            "W=$(xdotool search --sync --onlyvisible --name '^Korvane$' | head -1); sleep 1; "
            "xdotool mousemove --window $W " + first + " click 1; sleep 0.3; " + between +
            "; sleep 0.3; xdotool mousemove --window $W " + ok + " click 1";
        std::system(("{ " + script + "; } >/dev/null 2>&1").c_str());
    });
    const int result = dialog.ShowModal();
    input.join();
    return result;
}

TEST(BackupReminderDlg, ChoicesAndDaysComeBackAfterOk)
{
    {
        CBackupReminderDlg dialog(nullptr, 0, 7);
        ASSERT_EQ(RunWithClicks(dialog, CBackupReminderDlg::IDC_NEVER, "true"), wxID_OK);
        EXPECT_EQ(dialog.m_choice, 2);
        EXPECT_EQ(dialog.m_days, 7);
    }
    {
        CBackupReminderDlg dialog(nullptr, 2, 7);
        const std::string days = Centre(dialog.FindWindow(CBackupReminderDlg::IDC_DAYS));
        ASSERT_EQ(RunWithClicks(dialog, CBackupReminderDlg::IDC_REMIND_IN,
                                "xdotool mousemove --window $W " + days +
                                    " click --repeat 3 1 key --delay 60 ctrl+a 2 1 Tab"),
                  wxID_OK);
        EXPECT_EQ(dialog.m_choice, 1);
        EXPECT_EQ(dialog.m_days, 21);
    }
}

} // namespace
