// Closing the main window into the notification area: the notice shows once a close until its
// "Don't show me again" is checked, then the window hides silently.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/timer.h>

#include <string>
#include <vector>

#include "app/AppRegistry.h"
#include "app/AppSettings.h"
#include "app/Closing.h"
#include "app/ui/MainFRM.h"
#include "MainFrameFixture.h"
#include "support/WxTestLoop.h"
#include "support/TrayPanel.h"


namespace {

// Close does not return while the modal notice is open, so the answer has to come from a timer
// that goes on ticking in the notice's own event loop.
class MinimizeAlertTest : public CMainFrameTest
{
protected:
    // Closes the window; a notice that shows is answered with the box as given. Answers how
    // many notices showed.
    int CloseAnswering(bool dontShowAgain)
    {
        int shown = 0;
        wxTimer timer(m_frame);
        m_frame->Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            for (wxWindow* top : wxTopLevelWindows) {
                // Only the modal dialog with the notice's number is answered; the main window and
                // other top-level windows are passed over.
                auto* notice = dynamic_cast<wxDialog*>(top);
                if (!notice || notice->GetId() != 1317 || !notice->IsModal())
                    continue;
                ++shown;
                EXPECT_EQ(notice->GetTitle(), "Korvane");
                auto* box = dynamic_cast<wxCheckBox*>(notice->FindWindow(1313));
                EXPECT_NE(box, nullptr);
                if (box)
                    box->SetValue(dontShowAgain);
                // The press is sent straight to the OK button's handler, so it does not depend on
                // where the notice stands or on the keyboard focus.
                wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
                ok.SetEventObject(notice->FindWindow(wxID_OK));
                notice->FindWindow(wxID_OK)->ProcessWindowEvent(ok);
            }
        });
        timer.Start(50);
        m_frame->Close();
        // Hiding may come after Close has returned, so the loop runs until the window is gone, for
        // three seconds at most.
        RunEventsUntil([this] { return !m_frame->IsShown(); }, 3000);
        timer.Stop();
        return shown;
    }
};

TEST_F(MinimizeAlertTest, TheNoticeShowsOnEachCloseUntilSwitchedOff)
{
    CTrayPanel tray;
    ASSERT_TRUE(tray.Start()) << "trayer stands in for the desktop's panel";
    // The condition itself adds the icon, so the attempt is repeated until the panel has set up
    // its notification area, for ten seconds at most.
    ASSERT_TRUE(RunEventsUntil([this] { return m_frame->AddAppTrayIcon(); }, 10000)) << "no notification area";
    theAppSettings.runInSysTray = true;
    theAppSettings.minimizeAlertDoNotShowAgain = false;

    EXPECT_EQ(CloseAnswering(false), 1) << "the notice shows once";
    EXPECT_FALSE(m_frame->IsShown()) << "and the window hides after it";
    EXPECT_FALSE(HasCloseDownRun());
    m_frame->Show();
    ASSERT_TRUE(RunEventsUntil([this] { return m_frame->IsShownOnScreen(); }));
    // The first notice was answered with the box empty, so the second close asks again; this time
    // the box is checked.
    EXPECT_EQ(CloseAnswering(true), 1) << "not switched off, it shows again";
    EXPECT_TRUE(theAppSettings.minimizeAlertDoNotShowAgain);
    // The choice is kept in the registry as well as in memory, so both are read.
    EXPECT_EQ(ReadRegDword(kRegGeneralKey, "MinimizeAlert_DoNotShowAgain", 0), 1u);
    m_frame->Show();
    ASSERT_TRUE(RunEventsUntil([this] { return m_frame->IsShownOnScreen(); }));
    EXPECT_EQ(CloseAnswering(false), 0) << "switched off, the window hides silently";
    EXPECT_FALSE(m_frame->IsShown());
    theAppSettings.runInSysTray = false;
    m_frame->RemoveAppTrayIcon();
}

} // namespace
