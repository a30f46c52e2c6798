/*
 * Drives CHousekeeping with a fake clock and checks when its periodic tasks run: auto-save,
 * backup, alarm check, memory warning, exit request, release of idle files and link making. Run
 * advances the time by one second a tick and calls Tick, which asks the fake host for its
 * conditions and calls its tasks. The host counts those calls or stores their times, and the tests
 * compare them to the second. Typing, the mouse button, a pause or an open question are set
 * between runs to delay a task.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "app/Housekeeping.h"
#include "document/DocData.h"
#include "foundation/Messages.h"
#include "support/TestMessageHost.h"

namespace {

// Records the tasks that ran; the guards are the test's to set.
class CFakeHousekeepingHost : public IHousekeepingHost
{
public:
    void OnNewDay() override { ++newDays; }
    bool IsAutoSaveActive() override { return autoSave; }
    bool IsSavingThreadRunning() override { return savingThread; }
    // The answers for search, main window and exit option are fixed, since no test varies them.
    bool IsSearchRunning() override { return false; }
    // Stores the fake time of the current tick, which Run sets just before it calls Tick.
    void SaveAllDataFiles() override { saves.push_back(lastNow); }
    bool HasSeriesBackupPath() override { return seriesPath; }
    void StartSecondaryBackup() override { ++backups; }
    bool IsShowCalendarOnAlarm() override { return calendarOnAlarm; }
    void CheckAlarms() override { alarmChecks.push_back(lastNow); }
    bool IsMainWindowActive() override { return true; }
    int GetFreeMemoryPercent() override { return freeMemory; }
    void ShowLowMemoryWarning() override { ++memoryWarnings; }
    bool IsConduitExitOptionOn() override { return true; }
    void PostExitCommand() override { ++exits; }
    // Passes are noted whether or not they are reported as run, so the repeats after a false
    // answer can be counted.
    bool AutoCloseInactiveFiles(time_t now) override
    {
        autoClosePasses.push_back(now);
        return autoCloseRuns;
    }

    time_t lastNow = 0;
    bool autoSave = true;
    bool savingThread = false;
    bool seriesPath = false;
    bool calendarOnAlarm = false;
    int freeMemory = 80;
    int newDays = 0;
    int backups = 0;
    int memoryWarnings = 0;
    int exits = 0;
    std::vector<time_t> saves;
    std::vector<time_t> alarmChecks;
    bool autoCloseRuns = true;
    std::vector<time_t> autoClosePasses;
};

time_t LocalTime(int year, int month, int day, int hour, int minute, int second)
{
    std::tm parts{};
    // std::tm counts years from 1900 and months from 0, so March 2026 is 126 and 2. The -1 below
    // lets mktime work out daylight saving itself.
    parts.tm_year = year - 1900;
    parts.tm_mon = month - 1;
    parts.tm_mday = day;
    parts.tm_hour = hour;
    parts.tm_min = minute;
    parts.tm_sec = second;
    parts.tm_isdst = -1;
    return std::mktime(&parts);
}

// A fake clock: one tick per second, keys and mouse as the test says.
class HousekeepingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_input.now = LocalTime(2026, 3, 10, 10, 0, 0);
        m_input.tickCount = 1000000;
        // The last key lies a minute back, so the tests start in a pause of typing.
        m_input.lastKeyTick = m_input.tickCount - 60000;
        CCalDate today;
        today.SetFromTime(m_input.now);
        // Without a known date the first ticks could count as a new day.
        m_keeper.SetToday(today);
    }

    // Runs `seconds` ticks; a key is pressed in each second while typing.
    void Run(int seconds)
    {
        for (int i = 0; i < seconds; ++i) {
            // Clock and tick count move together, one second and 1000 ms. Both go on from their
            // present values, so a test can set the clock to another time before a run.
            m_input.now += 1;
            m_input.tickCount += 1000;
            // A key 200 ms before each tick keeps the program from seeing a pause.
            if (m_typing)
                m_input.lastKeyTick = m_input.tickCount - 200;
            m_host.lastNow = m_input.now;
            m_keeper.Tick(m_input);
        }
    }
    time_t Elapsed(time_t at) const { return at - m_start; }

    CFakeHousekeepingHost m_host;
    // Declared after the host it is given.
    CHousekeeping m_keeper{m_host};
    CTickInput m_input;
    // The same moment at which SetUp starts the clock, so Elapsed counts seconds from the first
    // run.
    time_t m_start = LocalTime(2026, 3, 10, 10, 0, 0);
    bool m_typing = false;
};

} // namespace

TEST_F(HousekeepingTest, AutoSaveWaitsForAPauseInTypingOrTwoMinutes)
{
    // The interval counts from the first tick; the first counted run only sets the last
    // auto-save time.
    Run(120);
    EXPECT_TRUE(m_host.saves.empty());
    Run(1);  // no key for a minute: the next gate saves
    ASSERT_EQ(m_host.saves.size(), 1u);
    // The first tick comes at second 1, and the interval of 120 seconds ends at 121.
    EXPECT_EQ(Elapsed(m_host.saves[0]), 121);

    // Typing without a pause of 5 seconds still saves two minutes after the last save.
    m_typing = true;
    Run(119);
    EXPECT_EQ(m_host.saves.size(), 1u);
    Run(1);
    ASSERT_EQ(m_host.saves.size(), 2u);
    // Two minutes after the save at 121, although a key came in every second.
    EXPECT_EQ(Elapsed(m_host.saves[1]), 241);
}

TEST_F(HousekeepingTest, AHeldMouseButtonDelaysTheSaveUntilItIsReleased)
{
    Run(121);
    ASSERT_EQ(m_host.saves.size(), 1u);
    // The next save is due at 241, while the button is still down.
    m_input.mouseButtonHeld = true;
    Run(120);
    EXPECT_EQ(m_host.saves.size(), 1u);
    m_input.mouseButtonHeld = false;
    Run(1);
    ASSERT_EQ(m_host.saves.size(), 2u);
    // The button was released after second 241, so the tick at 242 makes the delayed save.
    EXPECT_EQ(Elapsed(m_host.saves[1]), 242);
}

TEST_F(HousekeepingTest, NothingSavesWhileOffOrWhileASavingThreadRuns)
{
    m_host.autoSave = false;
    // Five minutes is more than twice the interval, so a save that was merely delayed would show.
    Run(300);
    EXPECT_TRUE(m_host.saves.empty());
    m_host.autoSave = true;
    m_host.savingThread = true;
    Run(300);
    EXPECT_TRUE(m_host.saves.empty());
}

TEST_F(HousekeepingTest, SecondaryBackupStartsFirstThenEveryFiveMinutesWithAPath)
{
    Run(600);
    EXPECT_EQ(m_host.backups, 0);
    m_host.seriesPath = true;
    // A path alone is enough for the first backup at second 601; the next follows 300 seconds
    // later, at 901, and not at 900.
    Run(1);
    EXPECT_EQ(m_host.backups, 1);
    Run(299);
    EXPECT_EQ(m_host.backups, 1);
    Run(1);
    EXPECT_EQ(m_host.backups, 2);
}

TEST_F(HousekeepingTest, APausedTimerDoesNothingAndCatchesUpOnTheDateAfterwards)
{
    // Two seconds before midnight, so the five ticks below cross into the next day.
    m_input.now = LocalTime(2026, 3, 10, 23, 59, 58);
    // The pause is not held in the fixture, so it has to be lowered again in this test.
    RaiseHousekeepingPause();
    Run(5);
    EXPECT_EQ(m_host.newDays, 0);
    LowerHousekeepingPause();
    Run(1);
    EXPECT_EQ(m_host.newDays, 1);
    Run(10);
    EXPECT_EQ(m_host.newDays, 1);  // the same date again changes nothing
    // CCalDate takes day, month and year in that order.
    EXPECT_EQ(m_keeper.GetToday(), CCalDate(11, 3, 2026));
}

TEST_F(HousekeepingTest, NothingRunsWhileAQuestionIsOpen)
{
    m_input.now = LocalTime(2026, 3, 10, 23, 59, 58);
    CTestMessageHost messages;
    int promptsDuring = 0;
    messages.showMessage = [&](const std::string&, unsigned) {
        promptsDuring = GetOpenPromptCount();
        // Ticks while the message is being shown, as a timer does when a message box is open. The
        // clock passes midnight in these five seconds.
        Run(5);
        return Msg::IdOk;
    };
    SafeMessageBox("The file could not be saved.", Msg::Ok);
    EXPECT_EQ(promptsDuring, 1);
    EXPECT_EQ(m_host.newDays, 0);
    EXPECT_TRUE(m_host.saves.empty());
    EXPECT_EQ(GetOpenPromptCount(), 0);
    // The new day is not lost: the first tick after the question closes reports it.
    Run(1);
    EXPECT_EQ(m_host.newDays, 1);
}

TEST_F(HousekeepingTest, TypingPostponesTheAlarmCheckByAtMostThreeMinutes)
{
    m_host.calendarOnAlarm = true;
    Run(61);
    ASSERT_EQ(m_host.alarmChecks.size(), 1u);
    m_typing = true;
    Run(300);
    ASSERT_GE(m_host.alarmChecks.size(), 2u);
    // The check is due again after a minute, but typing holds it back until more than 180 seconds
    // have passed since the one before.
    EXPECT_EQ(m_host.alarmChecks[1] - m_host.alarmChecks[0], 181);
}

TEST_F(HousekeepingTest, TheAlarmCheckRunsAtTheStartOfEveryMinuteOfTheClock)
{
    m_input.now = LocalTime(2026, 3, 10, 10, 0, 34);
    // 10:00:34 plus 26 seconds is 10:01:00, so the first check depends on the clock and not on a
    // minute of ticks.
    Run(26);
    ASSERT_EQ(m_host.alarmChecks.size(), 1u);
    EXPECT_EQ(m_host.alarmChecks[0], LocalTime(2026, 3, 10, 10, 1, 0));
    Run(60);
    ASSERT_EQ(m_host.alarmChecks.size(), 2u);
    EXPECT_EQ(m_host.alarmChecks[1], LocalTime(2026, 3, 10, 10, 2, 0));
    // A busy program skips ticks: the check after the gap comes late once, the next on its minute.
    Run(59);
    EXPECT_EQ(m_host.alarmChecks.size(), 2u);
    // The clock stands at 10:02:59. The jump takes it to 10:03:04 and the next tick to 10:03:05,
    // so no tick falls on 10:03:00.
    m_input.now += 5;
    Run(1);
    ASSERT_EQ(m_host.alarmChecks.size(), 3u);
    EXPECT_EQ(m_host.alarmChecks[2], LocalTime(2026, 3, 10, 10, 3, 5));
    // Up to 10:03:59; the late check has not shifted the following one, which comes at 10:04:00.
    Run(54);
    EXPECT_EQ(m_host.alarmChecks.size(), 3u);
    Run(1);
    ASSERT_EQ(m_host.alarmChecks.size(), 4u);
    EXPECT_EQ(m_host.alarmChecks[3], LocalTime(2026, 3, 10, 10, 4, 0));
}

TEST_F(HousekeepingTest, LowMemoryWarnsOnceAgainAfterATenthFallAndClearsAboveTheThreshold)
{
    struct Step
    {
        int freePercent;
        int warningsAfter;
    };
    // A repeated 15 is silent. At 14 the share has fallen by 1, a tenth of 15 in whole numbers,
    // and warns again. 25 clears the state, so 18 warns although it is higher than the last share
    // warned of.
    const Step steps[] = {{15, 1}, {15, 1}, {14, 2}, {14, 2}, {25, 2}, {18, 3}};
    // Stops just short of the first minute, so each run of 60 seconds below contains one memory
    // check.
    Run(59);
    for (const Step& step : steps) {
        m_host.freeMemory = step.freePercent;
        Run(60);
        EXPECT_EQ(m_host.memoryWarnings, step.warningsAfter) << step.freePercent;
    }
}

TEST(LowMemoryWarningTest, ASmallShareIsNotWarnedAgainWithoutFalling)
{
    CLowMemoryWarning warning;
    EXPECT_TRUE(warning.Check(5, 20));
    EXPECT_FALSE(warning.Check(5, 20));  // a tenth of 5 is 0: no fall, no new warning
    // A fall by one whole percent warns even where the tenth rounds down to 0.
    EXPECT_TRUE(warning.Check(4, 20));
}

TEST_F(HousekeepingTest, ConduitExitIsPostedOnceMoreThanEightSecondsAfterTheRequest)
{
    // The request carries the time of the first tick. After nine ticks it is 8 seconds old, which
    // is not yet more than 8; the tenth tick makes it 9 and posts the exit.
    SetConduitExitRequest(m_input.now + 1);
    Run(9);
    EXPECT_EQ(m_host.exits, 0);
    Run(1);
    EXPECT_EQ(m_host.exits, 1);
    Run(20);
    EXPECT_EQ(m_host.exits, 1);
    // Posting sets the request back to 0, which is why the 20 further ticks post nothing.
    EXPECT_EQ(GetConduitExitRequest(), 0);
}

TEST_F(HousekeepingTest, IdleFilesAreReleasedEveryMinuteAndASkippedPassIsTriedAgain)
{
    // The minute counts from the first tick.
    Run(61);
    ASSERT_EQ(m_host.autoClosePasses.size(), 1u);
    EXPECT_EQ(Elapsed(m_host.autoClosePasses[0]), 61);
    // A pass that could not run (a saving thread, a locked file list) comes again at each tick.
    m_host.autoCloseRuns = false;
    // Covers seconds 62 to 123. The pass is due at 121 and, being refused, comes again at 122 and
    // 123, which makes four with the first.
    Run(62);
    ASSERT_EQ(m_host.autoClosePasses.size(), 4u);
    EXPECT_EQ(Elapsed(m_host.autoClosePasses[1]), 121);
    EXPECT_EQ(Elapsed(m_host.autoClosePasses[3]), 123);
    m_host.autoCloseRuns = true;
    m_input.mouseButtonHeld = true;
    Run(10);
    EXPECT_EQ(m_host.autoClosePasses.size(), 4u) << "not while a mouse button is down";
    m_input.mouseButtonHeld = false;
    Run(1);
    ASSERT_EQ(m_host.autoClosePasses.size(), 5u);
    // The pass at 134 ran, so the minute counts from there: nothing up to 193, then the next at
    // 194.
    Run(59);
    EXPECT_EQ(m_host.autoClosePasses.size(), 5u);
    Run(1);
    EXPECT_EQ(m_host.autoClosePasses.size(), 6u);
}

namespace {

// Says that a note is shown in an editor, so the link task can be tested without a window.
class EditorViewLink : public IDocViewLink
{
public:
    bool IsEditorView(CDocData*) override { return true; }
};

} // namespace

TEST_F(HousekeepingTest, AddressesTypedIntoTheEditedNoteBecomeLinksInAPauseOfTyping)
{
    EditorViewLink link;
    // The link is a local object installed in a shared host, so the previous one is kept and put
    // back at the end.
    IDocViewLink* previous = DocumentHost().viewLink.Install(&link);
    CDocData note;
    note.InsertTextAt(0, "see www.example.org now");
    note.OnEnterEdit();
    // The note is marked as changed, is being edited and is the current element, the state in
    // which its addresses are looked for.
    note.SetChanged(true, false);
    const bool reloaded = CElementData::CurrentElementReloaded;
    CElementData::CurrentElement = &note;
    CElementData::CurrentElementReloaded = true;
    m_typing = true;
    Run(10);
    EXPECT_EQ(note.GetTextRef().find('\x01'), std::string::npos) << "nothing changes while keys come";
    m_typing = false;
    // The last key came 200 ms before the last typing tick, so the pause reaches 3.2 seconds, less
    // than the 5 that auto-save waits for.
    Run(3);
    // The literal is split because C is a hex digit and would otherwise be read as part of the
    // \x01 escape.
    EXPECT_NE(note.GetTextRef().find("\x01" "CH"), std::string::npos) << "the address became a link";
    // A note that is not being edited is left alone.
    note.OnExitEdit();
    CDocData other;
    // Changed and holding a complete address, but without OnEnterEdit, so editing is the condition
    // that is missing.
    other.InsertTextAt(0, "www.example.net ");
    other.SetChanged(true, false);
    CElementData::CurrentElement = &other;
    Run(3);
    EXPECT_EQ(other.GetTextRef().find('\x01'), std::string::npos);
    // Both notes are locals, so the global pointer must be cleared before they go.
    CElementData::CurrentElement = nullptr;
    CElementData::CurrentElementReloaded = reloaded;
    DocumentHost().viewLink.Install(previous);
}
