// The idle stages by idle count and the 210 ms busy rule, on a clock the test moves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/IdleWork.h"
#include "foundation/BusyMark.h"
#include "support/FoundationTestHosts.h"

namespace {


// Records which stage work ran, in order.
class CRecordingIdleWork : public IIdleWork
{
public:
    bool activeItem = true;
    bool selectorChange = false;
    bool incubator = false;
    std::vector<std::string> calls;

    // While this answers false, the recorder expects no stage work at all, only "framework"
    // entries.
    bool HasActiveItem() override { return activeItem; }
    bool FrameworkIdle(long count) override
    {
        // The count goes into the entry because the scheduler may hand the framework a different
        // series of counts than it was called with: at idle count 2 it passes 0, 1 and 2.
        calls.push_back("framework " + std::to_string(count));
        return false;
    }
    void UpdateIdleView() override { calls.push_back("view"); }
    void SyncSelection() override { calls.push_back("sync"); }
    bool RefreshSelector() override
    {
        calls.push_back("selector");
        // The answer comes back as filterCheck in ShowPendingStatus, which is why that call
        // records two different words.
        return selectorChange;
    }
    void ShowPendingStatus(bool filterCheck) override { calls.push_back(filterCheck ? "status filter" : "status"); }
    void RecordNavigation() override { calls.push_back("navigation"); }
    void SendQueuedMail() override { calls.push_back("mail"); }
    void RunStartupItems() override { calls.push_back("startup"); }
    void RunDeferredWork() override { calls.push_back("deferred"); }
    void RunLaterStageWork() override { calls.push_back("later"); }
    bool IsIncubatorOn() override { return incubator; }
    void RunIncubator() override { calls.push_back("incubator"); }
};

class IdleWorkTest : public ::testing::Test
{
protected:
    // The busy mark is set and cleared through free functions, so it is not part of the fixture.
    // Clearing it here and again in TearDown keeps a key marked in one test from holding back the
    // stages of another.
    void SetUp() override
    {
        m_clock.tick = 100000;
        ClearBusyMark();
    }
    void TearDown() override
    {
        ClearBusyMark();
    }

    // Idle calls with counts first..last, the clock moving step ms before each.
    void Run(long first, long last, std::uint32_t step = 0)
    {
        // The clock moves before the call, so the first call is already step ms late: Run(1, 4,
        // 50) calls at 50, 100, 150 and 200 ms. With step 0 the time stands still.
        for (long count = first; count <= last; ++count) {
            m_clock.tick += step;
            m_scheduler.OnIdle(count);
        }
    }

    CScopedClock m_clock;
    CRecordingIdleWork m_work;
    // Holds on to m_work, so it is declared after it and is destroyed first.
    CIdleScheduler m_scheduler{m_work};
};

TEST_F(IdleWorkTest, StagesRunOncePerCallInOrderAndTheStartupItemsOnlyOnce)
{
    // No key was marked, so nothing is skipped even though the clock stands still. Framework
    // counts 0 and 1 are held back until the call with count 2, which makes up for them.
    Run(0, 6);
    const std::vector<std::string> expected = {
        "view", "sync",                                            // count 0
        "selector", "sync",                                        // 1
        "status", "framework 0", "framework 1", "framework 2",     // 2
        "navigation", "framework 3",                               // 3
        "mail", "framework 4",                                     // 4
        "startup", "deferred", "later", "framework 5",             // 5
        "deferred", "later", "framework 6",                        // 6
    };
    EXPECT_EQ(m_work.calls, expected);
    EXPECT_FALSE(m_scheduler.AreStartupItemsPending());

    // A second idle period starts again at count 0 with the same scheduler, which must remember
    // that the startup items have run.
    m_work.calls.clear();
    Run(0, 5);
    EXPECT_EQ(std::count(m_work.calls.begin(), m_work.calls.end(), "startup"), 0);
}

TEST_F(IdleWorkTest, AKeyEvery100MsKeepsTheStagesAwayButNotTheViewUpdate)
{
    // Each round marks a key and then calls at 10, 20, 30 and 40 ms after it, well under 210 ms.
    // The next mark comes 140 ms after the last one, so the rule never runs out. Count 0 comes
    // once a round, hence 20 view updates.
    for (int key = 0; key < 20; ++key) {
        m_clock.tick += 100;
        MarkBusy();
        Run(0, 3, 10);
    }
    for (const std::string& call : m_work.calls)
        EXPECT_TRUE(call == "view" || call == "sync") << call;
    EXPECT_EQ(std::count(m_work.calls.begin(), m_work.calls.end(), "view"), 20);
}

TEST_F(IdleWorkTest, AfterAPauseTheSkippedStagesRunInOrder)
{
    // The view update belongs to count 0 and is done before the key, so the calls that follow
    // concern stages only.
    m_scheduler.OnIdle(0);
    MarkBusy();
    m_work.calls.clear();
    Run(1, 4, 50); // 50, 100, 150, 200 ms after the key: all skipped
    EXPECT_TRUE(m_work.calls.empty());
    EXPECT_EQ(m_scheduler.GetSkippedCalls(), 4);
    // The stage is the idle count less the skipped calls: with 4 skipped, counts 5 to 9 give
    // stages 1 to 5. Without that shift the selector and status stages would be lost after a
    // pause.
    Run(5, 9, 20); // from 220 ms on: stages 1 to 5
    // View, sync, framework and repeating work are left out, so that only the order of the stages
    // is compared.
    std::vector<std::string> stages;
    for (const std::string& call : m_work.calls)
        if (call == "selector" || call == "status" || call == "navigation" || call == "mail" || call == "startup")
            stages.push_back(call);
    EXPECT_EQ(stages, (std::vector<std::string>{"selector", "status", "navigation", "mail", "startup"}));
    // The mark is gone although the test did not clear it after the pause.
    EXPECT_FALSE(IsBusyMarked());
}

TEST_F(IdleWorkTest, TheBusyRuleHoldsAcrossAWrappingTickCount)
{
    // 0x80 ms before the 32-bit count wraps. Unsigned subtraction still gives the elapsed time:
    // 0x20 - 0xFFFFFF80 is 0xA0, or 160 ms, and 0x60 gives 0xE0, or 224 ms. A plain comparison of
    // the two ticks would go wrong here.
    m_clock.tick = 0xFFFFFF80u;
    m_scheduler.OnIdle(0);
    MarkBusy();
    m_clock.tick = 0x20; // 160 ms later
    m_work.calls.clear();
    m_scheduler.OnIdle(1);
    EXPECT_TRUE(m_work.calls.empty());
    m_clock.tick = 0x60; // 224 ms later
    m_scheduler.OnIdle(2);
    // One call was skipped, so count 2 runs stage 1.
    EXPECT_EQ(m_work.calls.front(), "selector");
}

TEST_F(IdleWorkTest, WithoutAnActiveItemOnlyTheFrameworkRuns)
{
    m_work.activeItem = false;
    Run(0, 6);
    for (const std::string& call : m_work.calls)
        EXPECT_EQ(call.rfind("framework", 0), 0u) << call;
}

TEST_F(IdleWorkTest, ASelectorChangeLeadsToTheFilterCheckAndTheIncubatorFollowsLaterStages)
{
    m_work.selectorChange = true;
    m_work.incubator = true;
    Run(0, 3);
    const auto status = std::find(m_work.calls.begin(), m_work.calls.end(), "status filter");
    EXPECT_NE(status, m_work.calls.end());
    // After stage 2 and 3, never after stage 1.
    EXPECT_EQ(std::count(m_work.calls.begin(), m_work.calls.end(), "incubator"), 2);
}

TEST(BackupReminderTest, DueByModeTimeoutAndDays)
{
    // Seconds in a day; the times in this test are in seconds.
    constexpr std::int64_t day = 86400;
    // Mode 0 waits 30 days and takes no notice of the timeout of 7. Mode 1 waits the timeout in
    // days, and 0 makes it due at once. Modes 2 and 3 are not due even after 400 days.
    struct Case
    {
        int mode, timeout;
        std::int64_t daysAgo;
        bool due;
    } cases[] = {
        {0, 7, 29, false}, {0, 7, 30, true},   {1, 0, 0, true},  {1, 10, 9, false},
        {1, 10, 10, true}, {2, 0, 400, false}, {3, 0, 400, false},
    };
    const std::int64_t now = 2000000000;
    for (const Case& c : cases)
        EXPECT_EQ(IsBackupReminderDue(c.mode, c.timeout, now - c.daysAgo * day - 5, now), c.due)
            << c.mode << " " << c.timeout << " " << c.daysAgo;
}

} // namespace
