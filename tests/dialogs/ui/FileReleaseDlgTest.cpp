/*
 * Runs the release settings dialog twice with real clicks, confirmed and then cancelled, and
 * checks the limit on the minutes with a dialog that is built but not run. The clicking thread
 * starts before each blocking call and is joined before the request is read.
 */
#include "dialogs/ui/FileReleaseDlg.h"

#include <gtest/gtest.h>

#include <wx/spinctrl.h>

#include <thread>

#include "DialogInput.h"
#include "commands/FileViewCommands.h"

namespace {

TEST(FileCloseIdleDialog, ClicksChooseTheReleaseAndCancelKeepsTheRequest)
{
    CFileReleaseRequest request{false, 3, 0};
    std::thread input = ClickInto(CFileCloseIdleDialog::IDD, {CFileCloseIdleDialog::IDC_AUTO_RELEASE,
                                                              CFileCloseIdleDialog::IDC_READ_ONLY, wxID_OK});
    ASSERT_TRUE(AskReleaseSettingsWithDialog(request));
    input.join();
    EXPECT_TRUE(request.release);
    EXPECT_EQ(request.minutes, 3);
    EXPECT_EQ(request.choice, 1);

    // The request still holds choice 1 from the first run, so a 1 afterwards shows that Cancel
    // discarded the click.
    input = ClickInto(CFileCloseIdleDialog::IDD, {CFileCloseIdleDialog::IDC_CLOSE, wxID_CANCEL});
    EXPECT_FALSE(AskReleaseSettingsWithDialog(request));
    input.join();
    EXPECT_EQ(request.choice, 1);

    // The minutes stay within a day.
    CFileCloseIdleDialog dialog(nullptr, CFileReleaseRequest{true, 5000, 0});
    // 5000 minutes come back as 1440, which is 24 * 60.
    CFileReleaseRequest shown;
    dialog.GetChoices(shown);
    EXPECT_EQ(shown.minutes, 1440);
}

} // namespace
