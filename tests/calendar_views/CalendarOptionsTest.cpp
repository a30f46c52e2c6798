// The calendar pages' arithmetic: the day view's hours, the holiday sets, the alarm sound's Test,
// the model of new tasks and the selector's task items after "Show in selector" changed.
#include "calendar/CalendarItemFixture.h"

#include <filesystem>
#include <fstream>

#include "calendar_views/CalendarOptions.h"
#include "calendar_views/CalendarViewSettings.h"
#include "calendar_views/SlabSlider.h"
#include "foundation/Holidays.h"

namespace {

// Settings keep the start in seconds and a span that is one second short of the full length, while
// CDayHours counts minutes. For the defaults, 32400 / 60 = 540 and (28799 + 1) / 60 = 480 give an
// end of 1020.
TEST(CalendarOptionsTest, DayHoursFromAndToTheSettings)
{
    const struct {
        std::int64_t begin, span;
        int beginMinutes, endMinutes;
    } cases[] = {
        {32400, 28799, 540, 1020}, // the defaults: 9:00 to 17:00
        {0, 86399, 0, 1440},       // the whole day
        {8 * 3600 + 900, 3600 - 1, 495, 555},
        {23 * 3600 + 2700, 899, 1425, 1440},
    };
    for (const auto& c : cases) {
        const CDayHours hours = DayHoursFromSettings(c.begin, c.span);
        EXPECT_EQ(hours.beginMinutes, c.beginMinutes) << c.begin;
        EXPECT_EQ(hours.endMinutes, c.endMinutes) << c.begin;
        // Neither -1 is a value that a case expects, so a StoreDayHours that leaves one of them
        // unset fails.
        std::int64_t begin = -1, span = -1;
        StoreDayHours(hours, begin, span);
        EXPECT_EQ(begin, c.begin);
        EXPECT_EQ(span, c.span);
    }
}

// The chooser's bar: one slab over the day, dragged in 15-minute steps and at least 15 minutes long.
TEST(CalendarOptionsTest, TheDayHoursBarMovesInQuarterHours)
{
    // 1440 minutes over a height of 240 make 6 minutes per pixel. The 13-pixel drag therefore asks
    // for 1020 + 78 = 1098, which snaps to 1095.
    SlabSliderModel m;
    m.scale.range = 1440;
    m.scale.step = 15;
    m.scale.scaleHeight = 240;
    m.minimumLength = 15;
    m.AddSlab(540, 1020, 0);
    m.SetPosition(0);
    // The bottom edge dragged down by 13 pixels (78 minutes): 17:00 becomes 18:15.
    const int bottom = m.scale.ValueToY(1020);
    m.ButtonDown(bottom);
    // The position of the press decides which edge is dragged. If the wrong one were caught, the
    // moves below would test something else, so the test stops here.
    ASSERT_EQ(m.GetDragMode(), kDragBottom);
    m.MouseMove(bottom + 13);
    m.ButtonUp(bottom + 13);
    EXPECT_EQ(m.GetSlab(0).end % 15, 0);
    EXPECT_EQ(m.GetSlab(0).end, 1095);
    EXPECT_EQ(m.GetSlab(0).start, 540);
    // The top edge dragged past the bottom stops a quarter of an hour short.
    const int top = m.scale.ValueToY(540);
    m.ButtonDown(top);
    ASSERT_EQ(m.GetDragMode(), kDragTop);
    // 1300 lies past the slab's end at 1095, and the minimum length has to hold the top edge back.
    m.MouseMove(m.scale.ValueToY(1300));
    m.ButtonUp(m.scale.ValueToY(1300));
    EXPECT_GE(m.GetSlab(0).end - m.GetSlab(0).start, 15);
    EXPECT_EQ(m.GetSlab(0).start % 15, 0);
    // Dragged to cover the whole day, the stored span is one second short of it.
    m.GetSlab(0).start = 0;
    m.GetSlab(0).end = 1440;
    std::int64_t begin = -1, span = -1;
    StoreDayHours(CDayHours{m.GetSlab(0).start, m.GetSlab(0).end}, begin, span);
    EXPECT_EQ(begin, 0);
    EXPECT_EQ(span, 24 * 3600 - 1);
}

TEST(CalendarOptionsTest, HolidayMask)
{
    // The settings and the three holiday switches are global, so later tests would see what the
    // loop leaves behind. Putting the copy back is not enough: it has to be applied again for the
    // switches to follow.
    const CCalendarViewSettings saved = CalendarViewSettings();
    const struct {
        bool jewish, canadian, us;
        unsigned mask;
    } cases[] = {{false, false, false, 0}, {true, false, false, 1}, {false, true, false, 2},
                 {false, false, true, 4},  {true, true, true, 7},   {true, false, true, 5}};
    // Each set has its own bit, 1, 2 and 4, so Jewish and US together give 5. The mask is read
    // before the settings are applied, which shows that it comes from the settings and not from
    // the switches.
    for (const auto& c : cases) {
        CalendarViewSettings().jewishHolidays = c.jewish;
        CalendarViewSettings().canadianHolidays = c.canadian;
        CalendarViewSettings().usHolidays = c.us;
        EXPECT_EQ(CalendarHolidaySets(), c.mask);
        ApplyCalendarViewSettings();
        EXPECT_EQ(JewishHolidays, c.jewish);
        EXPECT_EQ(CanadianHolidays, c.canadian);
        EXPECT_EQ(USHolidays, c.us);
    }
    CalendarViewSettings() = saved;
    ApplyCalendarViewSettings();
}

class AlarmTestDecision : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The seed and the fixture's address go into the name so that test processes running side
        // by side are unlikely to share a directory, which TearDown deletes with all its contents.
        m_dir = std::filesystem::temp_directory_path() /
                ("kv-alarmtest-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                 std::to_string(reinterpret_cast<std::uintptr_t>(this)));
        std::filesystem::create_directories(m_dir);
        std::ofstream(m_dir / "notes.txt") << "not a sound\n";
        // An Ogg stream's first bytes; the player below takes only those.
        std::ofstream(m_dir / "bell.oga", std::ios::binary) << std::string("OggS\0\x02", 6) << std::string(64, '\0');
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }

    CAlarmTestSounds Sounds()
    {
        CAlarmTestSounds sounds;
        sounds.warning = [this] { m_events += "W"; };
        sounds.pause = [this] { m_events += "."; };
        sounds.playFile = [this](const std::string& path) {
            m_events += "F";
            std::ifstream in(path, std::ios::binary);
            // Starts as zeros, so a file shorter than four bytes cannot match by chance.
            char magic[4] = {};
            in.read(magic, 4);
            return std::string(magic, 4) == "OggS";
        };
        return sounds;
    }
    std::filesystem::path m_dir;
    std::string m_events;
};

TEST_F(AlarmTestDecision, WhatTestPlaysAndSays)
{
    const std::string advice = "If you didn't hear anything";
    const std::string invalid = "The file you entered is not a valid sound file.\n\nPlease enter a valid file name";
    const std::string unplayable = "The sound file you entered exists but it is not\nplayable by the desktop's sound system.";
    // A whole number above 0 gives that many beeps, each followed by a pause. Anything else is
    // tried as a file name: "2x" and the directory are rejected before the player is called, while
    // notes.txt exists, reaches it (F) and is refused there.
    const struct {
        std::string field;
        bool empty;
        int beeps;
        std::string events;
        std::string textStart;
    } cases[] = {
        {"", true, 0, "", "Enter a value into the \"Beeps\" edit box:"},
        {"0", false, 0, "", invalid},
        {"2", false, 2, "W.W.", advice},
        {"3", false, 3, "W.W.W.", advice},
        {"2x", false, 0, "", invalid},
        {(m_dir / "missing.wav").string(), false, 0, "", invalid},
        {(m_dir / "notes.txt").string(), false, 0, "F", unplayable},
        {(m_dir / "bell.oga").string(), false, 0, "F", advice},
        {m_dir.string(), false, 0, "", invalid},
    };
    for (const auto& c : cases) {
        m_events.clear();
        const CAlarmTestResult result = RunAlarmTest(c.field, Sounds());
        EXPECT_EQ(result.empty, c.empty) << c.field;
        EXPECT_EQ(result.beeps, c.beeps) << c.field;
        EXPECT_EQ(m_events, c.events) << c.field;
        // Searching backwards from position 0 can only match at the start, so this is a prefix
        // test. The rest of the message is left open.
        EXPECT_EQ(result.text.rfind(c.textStart, 0), 0u) << c.field << ": " << result.text;
        EXPECT_EQ(result.text.find("Windows"), std::string::npos);
    }
}

class NewTaskModelTest : public CalendarItemTest
{
protected:
    void SetUp() override
    {
        CalendarItemTest::SetUp();
        m_saved = CalendarSettings();
    }
    void TearDown() override
    {
        // The settings go back first and are then applied, since the default task is built from
        // them and would otherwise keep this test's values. The base class tears down last.
        CalendarSettings() = m_saved;
        ApplyNewTaskSettings();
        CalendarItemTest::TearDown();
    }
    CCalendarSettings m_saved;
};

// Default Alarm takes the highlighted task's alarm fields; Cancel of the sheet puts them back.
TEST_F(NewTaskModelTest, DefaultAlarmCopiedThenCancelled)
{
    // Brings the default task in line with the settings before both are recorded, so the
    // comparison at the end starts from a matching pair.
    ApplyNewTaskSettings();
    const CNewTaskModel before = TakeNewTaskModel(CalendarSettings());
    const std::uint32_t flagsBefore = GetDefaultTask().GetFlags();

    CTask* task = Task("call", 7, 3, 2007);
    task->SetFlags(task->GetFlags() & ~(TF_ALARM | TF_MONTHLY));
    task->SetWarning(WU_HOURS, 4);
    task->SetFlags2(task->GetFlags2() | 1u);
    CopyTaskAlarmToModel(*task, CalendarSettings());
    EXPECT_EQ(CalendarSettings().defTaskWarnType, unsigned(WU_HOURS));
    EXPECT_EQ(CalendarSettings().defTaskWarnTime, 4u);
    // No apply call stands between, so CopyTaskAlarmToModel has to update the default task as well
    // as the settings.
    EXPECT_EQ(GetDefaultTask().GetWarningCount(), 4);

    // The custom warning type takes its span along.
    task->SetCustomWarningSpan(5400);
    // The two lowest bits of the second flags word arrive as the e-mail and selector defaults
    // checked below.
    task->SetFlags2(task->GetFlags2() | 3u);
    CopyTaskAlarmToModel(*task, CalendarSettings());

    const CCalendarSettings& s = CalendarSettings();
    EXPECT_EQ(s.defTaskATOA, 0u);
    EXPECT_EQ(s.defTaskWarnType, unsigned(WU_CUSTOM));
    // The count of 4 from the first copy must not remain beside the custom span of 5400 seconds.
    EXPECT_EQ(s.defTaskWarnTime, 0u);
    EXPECT_EQ(s.defTaskCustomWarning, 5400);
    EXPECT_EQ(s.defTaskInMonthlyView, 0u);
    EXPECT_TRUE(s.defTaskEMailByAlarm);
    EXPECT_TRUE(s.defShowTaskInSelector);
    // New tasks take it at once.
    CTask made(task->GetStart(), task->GetEnd());
    ApplyNewTaskDefaults(made);
    EXPECT_EQ(made.GetWarningUnit(), WU_CUSTOM);
    EXPECT_EQ(made.GetCustomWarningSpan(), 5400);
    EXPECT_EQ(made.GetFlags() & TF_ALARM, 0u);

    RestoreNewTaskModel(before, CalendarSettings());
    const CNewTaskModel after = TakeNewTaskModel(CalendarSettings());
    EXPECT_EQ(after.atoa, before.atoa);
    EXPECT_EQ(after.warnType, before.warnType);
    EXPECT_EQ(after.warnTime, before.warnTime);
    EXPECT_EQ(after.inMonthlyView, before.inMonthlyView);
    EXPECT_EQ(after.eMailByAlarm, before.eMailByAlarm);
    EXPECT_EQ(after.showInSelector, before.showInSelector);
    // Restoring has to reach the default task too, not only the settings, or new tasks would keep
    // the cancelled alarm.
    EXPECT_EQ(GetDefaultTask().GetFlags(), flagsBefore);
    // This task was never handed to a calendar, so the test still owns it. The tasks passed to
    // AddTask below are not deleted by their test.
    delete task;
}

// "Show in selector" switched: the calendars' task items follow the new kinds of tasks.
TEST_F(NewTaskModelTest, ShowInSelectorRebuildsTheTaskItems)
{
    CalendarSettings().showTasksInSelector = 1;
    ApplyShowTasksInSelector();
    CCalendarData* calendar = NewCalendar();
    CTask* fired = Task("fired", 5, 3, 2007);
    // The fired dates are what sets this task apart from the quiet one once the setting is off.
    fired->SetFiredDates(CCalDate(5, 3, 2007), CCalDate(5, 3, 2007));
    calendar->AddTask(Task("quiet", 7, 3, 2007), false);
    calendar->AddTask(fired, false);
    EXPECT_NE(Outline(calendar).find("quiet"), std::string::npos);

    CalendarSettings().showTasksInSelector = 0;
    ApplyShowTasksInSelector();
    // Items that already exist follow the changed setting through this rebuild. No single calendar
    // is named in the call, and the one made above must be covered.
    RebuildCalendarSelectorItems(nullptr);
    // The exact text also shows that the quiet task leaves no empty line behind.
    EXPECT_EQ(Outline(calendar), "fired\n");

    CalendarSettings().showTasksInSelector = 1;
    ApplyShowTasksInSelector();
    RebuildCalendarSelectorItems(nullptr);
    const std::string all = Outline(calendar);
    EXPECT_NE(all.find("quiet"), std::string::npos);
    EXPECT_NE(all.find("fired"), std::string::npos);
}

} // namespace
