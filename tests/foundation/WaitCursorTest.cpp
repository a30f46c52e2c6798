/*
 * Checks that wait cursors put their text, the hourglass and progress on the status bar installed
 * in the host, here a recording one. Cursors nest through a shared depth and text stack, and
 * ending one brings back the text beneath it. The last two tests cover the progress pane's text
 * fitting, fill and change flag without a status bar.
 */
#include "foundation/FoundationHost.h"
#include "foundation/ProgressCtrl.h"
#include "foundation/StatusBarHooks.h"
#include "foundation/WaitCursor.h"

#include <gtest/gtest.h>

#include <thread>

#include "support/RecordingStatusBar.h"

namespace {

class WaitCursorTest : public ::testing::Test
{
protected:
    // The host refers to a member of this fixture, so TearDown must uninstall it before the
    // fixture is destroyed.
    void SetUp() override { FoundationHost().statusBar.Install(&bar); }
    void TearDown() override { FoundationHost().statusBar.Uninstall(); }
    RecordingBar bar;
};

TEST_F(WaitCursorTest, NestedCursorsShowTheInnermostText)
{
    {
        COurWaitCursor sorting("Sorting...");
        EXPECT_EQ(bar.statusLine, "Sorting...");
        {
            COurWaitCursor pasting("Pasting...");
            EXPECT_EQ(bar.statusLine, "Pasting...");
            EXPECT_EQ(WaitCursorDepth, 2);
        }
        EXPECT_EQ(bar.statusLine, "Sorting...");
        EXPECT_EQ(bar.hourglass, 1);
    }
    EXPECT_EQ(bar.statusLine, "Ready");
    EXPECT_EQ(bar.hourglass, 0);
    EXPECT_EQ(WaitCursorDepth, 0);
    EXPECT_TRUE(WaitTextStack.empty());
}

TEST_F(WaitCursorTest, DelayedCursorWaitsForCheckDelay)
{
    {
        COurWaitCursor early("Early", 500);
        EXPECT_FALSE(early.CheckDelay());
    } // ended before its delay: nothing changed
    EXPECT_EQ(bar.hourglass, 0);
    EXPECT_EQ(bar.statusLine, "");

    COurWaitCursor late("Expanding ...", 50);
    EXPECT_FALSE(late.IsActive());
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    // The 60 ms sleep outlasts the 50 ms delay. CheckDelay returns true on the call that shows the
    // cursor and false afterwards.
    EXPECT_TRUE(late.CheckDelay());
    EXPECT_FALSE(late.CheckDelay());
    EXPECT_EQ(bar.statusLine, "Expanding ...");
    EXPECT_EQ(bar.hourglass, 1);
    late.End();
    EXPECT_EQ(bar.hourglass, 0);
}

TEST_F(WaitCursorTest, EndedCursorComesBackWithSetText)
{
    COurWaitCursor c("Undoing...");
    c.End();
    EXPECT_EQ(bar.statusLine, "Ready");
    c.SetText("Joining...");
    EXPECT_TRUE(c.IsActive());
    // End has removed the old text, so the stack holds just the new one.
    EXPECT_EQ(WaitTextStack, (std::vector<std::string>{"Joining..."}));
    EXPECT_EQ(bar.hourglass, 1);
}

TEST_F(WaitCursorTest, ProgressStepsFollowTheTotal)
{
    // Percentages come from the running count and are cut: 2 of 3 units give 66, and 9 of 1000
    // still give 0.
    struct Case
    {
        uint32_t total;
        uint32_t units; // per call
        int calls;
        int expected;
    } cases[] = {
        {50, 1, 1, 2},    // 2 percent per unit
        {1000, 1, 10, 1}, // 1 percent every 10 units
        {1000, 1, 9, 0},
        {3, 1, 1, 33},
        {3, 1, 2, 66},
    };
    for (const Case& c : cases) {
        COurWaitCursor cursor("Working", 0, c.total);
        for (int i = 0; i < c.calls; ++i)
            StepStatusProgress(c.units);
        EXPECT_EQ(bar.progress, c.expected) << c.total << " x" << c.calls;
        EndStatusProgress();
        EXPECT_EQ(bar.lastProgress, 100); // filled before it goes
    }
}

TEST_F(WaitCursorTest, BeginWhileShownKeepsTheCounts)
{
    COurWaitCursor cursor("Working", 0, 50);
    StepStatusProgress(5);
    // Were the new total accepted, 5 of 1000 units would show 0 and not 10 percent.
    BeginStatusProgress(1000);
    EXPECT_EQ(StatusProgressUnitsDone, 5u);
    EXPECT_EQ(bar.progress, 10);
}

TEST_F(WaitCursorTest, NothingHappensWithoutAStatusBar)
{
    FoundationHost().statusBar.Uninstall();
    COurWaitCursor c("Alone");
    EXPECT_FALSE(c.IsActive());
    EXPECT_EQ(WaitCursorDepth, 0);
}

TEST(ProgressPane, TextIsCutWithDotsAndFillFollowsPosition)
{
    // At 10 per character, a width of 100 holds ten. The shortened text has nine, dots included.
    auto measure = [](const std::string& s) { return static_cast<int>(s.size()) * 10; };
    EXPECT_EQ(FitProgressText("short", 100, measure), "short");
    EXPECT_EQ(FitProgressText("a rather long text", 100, measure), "a rath...");
    EXPECT_EQ(FitProgressText("", 100, measure), "");

    XProgressCtrl::Snapshot s;
    s.position = 40;
    // With the default range, 40 percent of 250 is 100. The empty range from 20 to 20 below must
    // give 0 without dividing by its length.
    EXPECT_EQ(ProgressFillEdge(s, 250), 100);
    s.lower = 20;
    s.upper = 20;
    EXPECT_EQ(ProgressFillEdge(s, 250), 0);
}

TEST(ProgressPane, WorkerUpdatesAreSeenOnceByTheDrawingSide)
{
    XProgressCtrl ctrl(1, nullptr);
    // A new control counts as changed, and taking the flag clears it. All the worker's updates are
    // later reported by one flag.
    EXPECT_TRUE(ctrl.TakeChanged());
    EXPECT_FALSE(ctrl.TakeChanged());
    std::thread worker([&] {
        ctrl.SetRange(0, 10);
        ctrl.SetStep(3);
        for (int i = 0; i < 3; ++i)
            ctrl.StepIt();
        ctrl.SetText("Receiving");
    });
    worker.join();
    EXPECT_TRUE(ctrl.TakeChanged());
    XProgressCtrl::Snapshot s = ctrl.GetSnapshot();
    EXPECT_EQ(s.position, 9);
    EXPECT_EQ(s.text, "Receiving");
}

} // namespace
