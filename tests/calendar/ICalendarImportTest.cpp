// iCalendar events become tasks: times in local time, reminders as warning choices or custom
// warnings, the rules the task's recurrence can hold, and nothing from a damaged file.
#include "CalendarFixture.h"

#include <ctime>

#include "KvTestPaths.h"
#include "calendar/CalData.h"
#include "calendar/CalDataTask.h"
#include "calendar/CalDataTaskList.h"
#include "calendar/ImportICalendar.h"

namespace {

// The events are pasted in as they are, so each must be complete and end with its own line break.
// Several can be joined into one string.
std::string Calendar(const std::string& events)
{
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Korvane tests//EN\r\n" + events + "END:VCALENDAR\r\n";
}

// Each property in lines must end with \r\n, or END:VEVENT would run on into the last of them. The
// summary is fixed at "Meeting"; tests that need another summary, or none, write out the whole
// VEVENT themselves.
std::string Event(const std::string& lines)
{
    return "BEGIN:VEVENT\r\nSUMMARY:Meeting\r\n" + lines + "END:VEVENT\r\n";
}

// The trigger brings its own separator, because parameters may stand between the name and the
// value: ":-PT15M" gives TRIGGER:-PT15M, and ";RELATED=END:-PT80M" gives
// TRIGGER;RELATED=END:-PT80M. The block ends with a line break, so it can be appended to the lines
// given to Event.
std::string Alarm(const std::string& trigger)
{
    return "BEGIN:VALARM\r\nACTION:DISPLAY\r\nDESCRIPTION:x\r\nTRIGGER" + trigger + "\r\nEND:VALARM\r\n";
}

// Formats through the C library's local zone, so the same moment prints differently once TZ has
// changed. That is what the clock change test relies on. The result has 16 characters, such as
// "01.03.2026 09:00", well within the buffer.
std::string LocalText(CTime time)
{
    const std::time_t seconds = std::time_t(time.GetTime());
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[32];
    std::strftime(text, sizeof text, "%d.%m.%Y %H:%M", &local);
    return text;
}

// Gives each test an empty task list to import into and a default task without reminders. Tests
// that run through a table empty the list themselves before each case, since the list lives as
// long as the test.
class ICalendarImportTest : public CalendarTest
{
protected:
    void SetUp() override
    {
        CalendarTest::SetUp();
        // New tasks carry no warning or alarm of their own here: what a task shows came from the file.
        CTask& defaults = GetDefaultTask();
        // The default task is reached by reference and outlives the test, so its flags are saved
        // here and put back in TearDown. Otherwise later tests would start with changed defaults.
        m_defaultFlags = defaults.GetFlags();
        // Clears the alarm bit, the three bits of the warning unit and the eight bits of the
        // warning count; the other flags stay as they were.
        defaults.SetFlags(defaults.GetFlags() & ~(TF_ALARM | (7u << TF_WARNING_UNIT_SHIFT) | (0xFFu << TF_WARNING_COUNT_SHIFT)));
    }
    void TearDown() override
    {
        // Undone in the reverse order of SetUp: the default task is restored while the base
        // fixture is still in place.
        GetDefaultTask().SetFlags(m_defaultFlags);
        CalendarTest::TearDown();
    }
    // Imports one event and answers its task (null when none came).
    const CTask* ImportOne(const std::string& event)
    {
        // The result is kept in m_result, so a test can look at its counters after it has received
        // the task. An import error is reported here and does not stop the test.
        m_result = CImportICalendar(m_today.today).ImportText(Calendar(event), m_list);
        EXPECT_EQ(m_result.error, "");
        // The list must be empty before the call: a task left from an earlier case would make the
        // count 2 and the answer null. The task stays in m_list, so the pointer is good only until
        // the list is emptied.
        return m_list.GetCount() == 1 ? m_list.Tasks().front() : nullptr;
    }

    CTaskList m_list;
    CICalendarImport m_result;
    std::uint32_t m_defaultFlags = 0;
};

TEST_F(ICalendarImportTest, TimesAreLocalAndAllDayEventsAreTicklers)
{
    // Start and end are compared as local text. On 1 March New York is five hours behind UTC and
    // the local zone one hour ahead, so 09:00 there is 14:00 UTC and 15:00 here; PT2H then puts
    // the end at 17:00. The July event has neither DTEND nor DURATION, so it ends when it starts.
    struct Case {
        const char* lines;
        const char* start;
        const char* end;
    } const cases[] = {
        {"DTSTART:20260301T090000\r\nDTEND:20260301T103000\r\n", "01.03.2026 09:00", "01.03.2026 10:30"},
        // UTC and a named zone converted to the local zone (CET here).
        {"DTSTART:20260301T080000Z\r\nDTEND:20260301T090000Z\r\n", "01.03.2026 09:00", "01.03.2026 10:00"},
        {"DTSTART;TZID=America/New_York:20260301T090000\r\nDURATION:PT2H\r\n", "01.03.2026 15:00",
         "01.03.2026 17:00"},
        // Summer time in the local zone.
        {"DTSTART:20260701T100000Z\r\n", "01.07.2026 12:00", "01.07.2026 12:00"},
    };
    for (const Case& c : cases) {
        // Frees the previous case's task, so ImportOne again finds exactly one.
        m_list.RemoveAllTasks(true);
        const CTask* task = ImportOne(Event(c.lines));
        ASSERT_NE(task, nullptr) << c.lines;
        EXPECT_FALSE(task->IsTickler()) << c.lines;
        EXPECT_EQ(LocalText(task->GetStart()), c.start) << c.lines;
        EXPECT_EQ(LocalText(task->GetEnd()), c.end) << c.lines;
        EXPECT_EQ(task->GetText(), "Meeting");
        EXPECT_FALSE(task->IsRepeating());
    }
    m_list.RemoveAllTasks(true);
    // DTEND of an all-day event is the first day after it, so 14 to 15 May is one single day. Such
    // an event becomes a tickler that starts at local midnight.
    const CTask* allDay = ImportOne(Event("DTSTART;VALUE=DATE:20260514\r\nDTEND;VALUE=DATE:20260515\r\n"));
    ASSERT_NE(allDay, nullptr);
    EXPECT_TRUE(allDay->IsTickler());
    EXPECT_EQ(LocalText(allDay->GetStart()), "14.05.2026 00:00");
    EXPECT_EQ(allDay->GetStartDate(), CCalDate(14, 5, 2026));
}

TEST_F(ICalendarImportTest, RemindersBecomeWarningChoicesOrCustomWarnings)
{
    // count is compared for the fixed choices, custom (in seconds) for WU_CUSTOM. 90 minutes is no
    // listed choice and becomes 90 * 60 = 5400. A trigger related to the end is counted back from
    // there: 10:00 less 80 minutes is 08:40, which is 20 minutes before the 09:00 start. For an
    // all-day event 1440 minutes is one whole day, so it fits the days choice, while 60 minutes
    // must be custom.
    struct Case {
        const char* dtstart;
        std::string trigger;
        int unit;
        int count;
        long custom;
    } const cases[] = {
        {"DTSTART:20260301T090000\r\n", ":-PT15M", WU_MINUTES, 15, 0},
        {"DTSTART:20260301T090000\r\n", ":-PT90M", WU_CUSTOM, 0, 5400},
        {"DTSTART:20260301T090000\r\n", ":-PT8H", WU_HOURS, 8, 0},
        {"DTSTART:20260301T090000\r\n", ":-P1W", WU_WEEKS, 1, 0},
        // An absolute trigger and one before the end (the event lasts an hour).
        {"DTSTART:20260301T090000Z\r\n", ";VALUE=DATE-TIME:20260301T083000Z", WU_MINUTES, 30, 0},
        {"DTSTART:20260301T090000\r\nDTEND:20260301T100000\r\n", ";RELATED=END:-PT80M", WU_MINUTES, 20, 0},
        // All-day: no minutes or hours choice.
        {"DTSTART;VALUE=DATE:20260301\r\n", ":-PT60M", WU_CUSTOM, 0, 3600},
        {"DTSTART;VALUE=DATE:20260301\r\n", ":-PT1440M", WU_DAYS, 1, 0},
        // At or after the start: the alarm with no warning.
        {"DTSTART:20260301T090000\r\n", ":PT0M", WU_NONE, 0, 0},
        {"DTSTART:20260301T090000\r\n", ":PT10M", WU_NONE, 0, 0},
    };
    for (const Case& c : cases) {
        m_list.RemoveAllTasks(true);
        const CTask* task = ImportOne(Event(std::string(c.dtstart) + Alarm(c.trigger)));
        ASSERT_NE(task, nullptr) << c.trigger;
        // The alarm bit is expected in every case, also where the unit is WU_NONE: an alarm at the
        // start is something else than no alarm at all.
        EXPECT_TRUE(task->GetFlags() & TF_ALARM) << c.trigger;
        EXPECT_EQ(task->GetWarningUnit(), c.unit) << c.trigger;
        // Only one of the two values has a meaning for a given unit, so the other is not compared.
        if (c.unit != WU_CUSTOM) EXPECT_EQ(task->GetWarningCount(), c.count) << c.trigger;
        else EXPECT_EQ(task->GetCustomWarningSpan(), c.custom) << c.trigger;
    }
    m_list.RemoveAllTasks(true);
    // The counterpart without a VALARM. It depends on the defaults cleared in SetUp, because a new
    // task would otherwise bring its own alarm or warning.
    const CTask* silent = ImportOne(Event("DTSTART:20260301T090000\r\n"));
    ASSERT_NE(silent, nullptr);
    EXPECT_FALSE(silent->GetFlags() & TF_ALARM);
    EXPECT_EQ(silent->GetWarningUnit(), WU_NONE);
}

TEST_F(ICalendarImportTest, RulesTheRecurrenceHoldsAndOthersWithout)
{
    // One bit for each weekday, from Sunday = 1 with the value doubling each day; Thursday and
    // Saturday are not needed here.
    constexpr std::uint16_t Su = 1, Mo = 2, Tu = 4, We = 8, Fr = 32;
    // The meaning of mask depends on kind. For RK_WEEKS it holds weekday bits, for
    // RK_MONTHS_ON_DAY the day number. RK_YEARS_ON_DATE keeps the month in the low four bits and
    // the day above them: 14 May is 5 + 14 * 16 = 229. RK_MONTHS_BY_WEEK keeps one bit for each
    // week of the month in the low five bits and the weekdays above them: the second Tuesday is 2
    // + 4 * 32 = 130. The last Friday is held as RK_WEEKS with an extra bit, and a yearly n-th
    // weekday as a step of 12 months.
    struct Case {
        const char* lines;
        int kind; // RK_NONE: no recurrence
        int interval;
        std::uint16_t mask;
        CCalDate until;
    } const cases[] = {
        {"DTSTART:20260302T090000\r\nRRULE:FREQ=WEEKLY;INTERVAL=2;BYDAY=MO,WE;UNTIL=20260630T200000Z\r\n", RK_WEEKS, 2,
         Mo | We, CCalDate(30, 6, 2026)},
        {"DTSTART:20260303T090000\r\nRRULE:FREQ=WEEKLY\r\n", RK_WEEKS, 1, Tu, CCalDate(1, 1, 2036)},
        {"DTSTART:20260301T090000\r\nRRULE:FREQ=DAILY;INTERVAL=3;UNTIL=20260401\r\n", RK_DAYS, 3, 0,
         CCalDate(1, 4, 2026)},
        // COUNT: the date of the last occurrence.
        {"DTSTART:20260301T090000\r\nRRULE:FREQ=DAILY;COUNT=5\r\n", RK_DAYS, 1, 0, CCalDate(5, 3, 2026)},
        {"DTSTART:20260302T090000\r\nRRULE:FREQ=WEEKLY;BYDAY=MO,FR;COUNT=4\r\n", RK_WEEKS, 1, Mo | Fr,
         CCalDate(13, 3, 2026)},
        {"DTSTART:20260131T090000\r\nRRULE:FREQ=MONTHLY;BYMONTHDAY=31\r\n", RK_MONTHS_ON_DAY, 1, 31,
         CCalDate(1, 1, 2036)},
        {"DTSTART:20260315T090000\r\nRRULE:FREQ=MONTHLY;INTERVAL=2\r\n", RK_MONTHS_ON_DAY, 2, 15, CCalDate(1, 1, 2036)},
        {"DTSTART;VALUE=DATE:20260514\r\nRRULE:FREQ=YEARLY\r\n", RK_YEARS_ON_DATE, 1, 5 | (14 << 4), CCalDate(1, 1, 2036)},
        {"DTSTART;VALUE=DATE:20260101\r\nRRULE:FREQ=YEARLY;BYMONTH=5;BYMONTHDAY=14\r\n", RK_YEARS_ON_DATE, 1,
         5 | (14 << 4), CCalDate(1, 1, 2036)},
        // The n-th weekday of a month (1-4) and the last one.
        {"DTSTART:20260310T090000\r\nRRULE:FREQ=MONTHLY;BYDAY=2TU\r\n", RK_MONTHS_BY_WEEK, 1, (1u << 1) | (Tu << 5),
         CCalDate(1, 1, 2036)},
        {"DTSTART:20260301T090000\r\nRRULE:FREQ=MONTHLY;INTERVAL=3;BYDAY=1SU,3SU\r\n", RK_MONTHS_BY_WEEK, 3,
         1u | (1u << 2) | (Su << 5), CCalDate(1, 1, 2036)},
        {"DTSTART:20260327T090000\r\nRRULE:FREQ=MONTHLY;BYDAY=-1FR;UNTIL=20261231\r\n", RK_WEEKS, 1,
         std::uint16_t(Fr | kRecurLastWeek), CCalDate(31, 12, 2026)},
        {"DTSTART:20260330T090000\r\nRRULE:FREQ=MONTHLY;BYDAY=5MO\r\n", RK_MONTHS_BY_WEEK, 1, (1u << 4) | (Mo << 5),
         CCalDate(1, 1, 2036)},
        {"DTSTART:20260308T090000\r\nRRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=2SU\r\n", RK_MONTHS_BY_WEEK, 12,
         (1u << 1) | (Su << 5), CCalDate(1, 1, 2036)},
        {"DTSTART:20260331T090000\r\nRRULE:FREQ=MONTHLY;BYMONTHDAY=-1\r\n", RK_MONTHS_BY_WEEK, 1, kRecurLastDay,
         CCalDate(1, 1, 2036)},
        // What the record cannot say.
        {"DTSTART:20260301T090000\r\nRRULE:FREQ=HOURLY\r\n", RK_NONE, 0, 0, CCalDate()},
        {"DTSTART:20260301T090000\r\nRRULE:FREQ=MONTHLY;BYDAY=MO;BYSETPOS=-1\r\n", RK_NONE, 0, 0, CCalDate()},
    };
    // A rule without UNTIL or COUNT is expected to end on 1 January 2036. With COUNT the end is
    // worked out from the occurrences: four times Monday and Friday from 2 March gives the 2nd,
    // 6th, 9th and 13th, so the rule ends on 13 March. A rule without BYDAY or BYMONTHDAY takes
    // its day from DTSTART: 3 March 2026 is a Tuesday.
    for (const Case& c : cases) {
        m_list.RemoveAllTasks(true);
        const CTask* task = ImportOne(Event(c.lines));
        ASSERT_NE(task, nullptr) << c.lines;
        const CTaskRecurrence* recurrence = task->GetRecurrence();
        // The event itself must still arrive, which the ASSERT above has checked; only its
        // recurrence is missing. The checks below read through the pointer, so the case has to end
        // here.
        if (c.kind == RK_NONE) {
            EXPECT_EQ(recurrence, nullptr) << c.lines;
            continue;
        }
        ASSERT_NE(recurrence, nullptr) << c.lines;
        EXPECT_EQ(recurrence->Kind(), c.kind) << c.lines;
        EXPECT_EQ(recurrence->Interval(), c.interval) << c.lines;
        EXPECT_EQ(recurrence->Mask(), c.mask) << c.lines;
        EXPECT_EQ(recurrence->Until(), c.until) << c.lines;
        // None of these events has an alarm, so no day may be marked as done by the import.
        EXPECT_TRUE(recurrence->DoneThrough().IsEmpty()) << c.lines;
        EXPECT_EQ(m_result.intervalsDropped, 0);
    }
}

// Each text's occurrences in the calendar over a window, local times (CET here), as RFC 5545
// lists them; worked out by hand. Where the calendar cannot hold a rule the import says so.
TEST_F(ICalendarImportTest, OccurrencesInTheCalendarAreTheFileRulesOccurrences)
{
    using Lines = std::vector<std::string>;
    // Shared text for rules the calendar cannot hold. The singular form is part of what is
    // checked.
    const std::string noRule = "1 event was imported without its recurrence: the calendar cannot repeat it as its rule says.";
    // events is a complete VEVENT text and may hold several. from and to bound the days looked at,
    // both included, and are usually wider than the series so that surplus occurrences show up. In
    // expected, a line ends after the time unless the task's text is something other than
    // "Meeting". An empty losses means that the import must report nothing.
    struct Case {
        const char* name;
        std::string events;
        CCalDate from, to;
        Lines expected;
        std::string losses;
    } const cases[] = {
        {"EXDATE leaves a day out; the count still counts it",
         Event("DTSTART:20260105T090000\r\nRRULE:FREQ=WEEKLY;COUNT=4\r\nEXDATE:20260112T090000\r\n"),
         CCalDate(1, 1, 2026), CCalDate(28, 2, 2026),
         {"Mon 05.01.2026 09:00", "Mon 19.01.2026 09:00", "Mon 26.01.2026 09:00"}, ""},
        {"two days in one EXDATE",
         Event("DTSTART:20260105T090000\r\nRRULE:FREQ=WEEKLY;COUNT=4\r\nEXDATE:20260112T090000,20260119T090000\r\n"),
         CCalDate(1, 1, 2026), CCalDate(28, 2, 2026), {"Mon 05.01.2026 09:00", "Mon 26.01.2026 09:00"}, ""},
        {"EXDATE on the first occurrence",
         Event("DTSTART:20260105T090000\r\nRRULE:FREQ=WEEKLY;COUNT=3\r\nEXDATE:20260105T090000\r\n"),
         CCalDate(1, 1, 2026), CCalDate(28, 2, 2026), {"Mon 12.01.2026 09:00", "Mon 19.01.2026 09:00"}, ""},
        {"a moved occurrence shows once, on its new day",
         "BEGIN:VEVENT\r\nUID:m1\r\nSUMMARY:Meeting\r\nDTSTART:20260105T090000\r\nRRULE:FREQ=WEEKLY;COUNT=3\r\nEND:VEVENT\r\n"
         "BEGIN:VEVENT\r\nUID:m1\r\nSUMMARY:Moved\r\nRECURRENCE-ID:20260112T090000\r\nDTSTART:20260113T150000\r\n"
         "DTEND:20260113T160000\r\nEND:VEVENT\r\n",
         CCalDate(1, 1, 2026), CCalDate(28, 2, 2026),
         {"Mon 05.01.2026 09:00", "Tue 13.01.2026 15:00 Moved", "Mon 19.01.2026 09:00"}, ""},
        {"Monday 20:00 in New York is Tuesday 02:00 here",
         Event("DTSTART;TZID=America/New_York:20260105T200000\r\nRRULE:FREQ=WEEKLY;COUNT=6\r\n"),
         CCalDate(1, 1, 2026), CCalDate(28, 2, 2026),
         {"Tue 06.01.2026 02:00", "Tue 13.01.2026 02:00", "Tue 20.01.2026 02:00", "Tue 27.01.2026 02:00",
          "Tue 03.02.2026 02:00", "Tue 10.02.2026 02:00"}, ""},
        {"an EXDATE in the event's zone",
         Event("DTSTART;TZID=America/New_York:20260105T200000\r\nRRULE:FREQ=WEEKLY;COUNT=3\r\n"
               "EXDATE;TZID=America/New_York:20260112T200000\r\n"),
         CCalDate(1, 1, 2026), CCalDate(28, 2, 2026), {"Tue 06.01.2026 02:00", "Tue 20.01.2026 02:00"}, ""},
        {"a rule anchored in UTC follows the local clock change",
         Event("DTSTART:20260316T090000Z\r\nRRULE:FREQ=WEEKLY;COUNT=4\r\n"), CCalDate(1, 3, 2026), CCalDate(30, 4, 2026),
         {"Mon 16.03.2026 10:00", "Mon 23.03.2026 10:00", "Mon 30.03.2026 11:00", "Mon 06.04.2026 11:00"}, ""},
        {"a rule of another zone follows both clock changes",
         Event("DTSTART;TZID=America/New_York:20260302T120000\r\nRRULE:FREQ=WEEKLY;COUNT=6\r\n"),
         CCalDate(1, 3, 2026), CCalDate(30, 4, 2026),
         {"Mon 02.03.2026 18:00", "Mon 09.03.2026 17:00", "Mon 16.03.2026 17:00", "Mon 23.03.2026 17:00",
          "Mon 30.03.2026 18:00", "Mon 06.04.2026 18:00"}, ""},
        {"UNTIL before the last day's time",
         Event("DTSTART:20260105T180000\r\nRRULE:FREQ=WEEKLY;UNTIL=20260119T120000\r\n"), CCalDate(1, 1, 2026),
         CCalDate(28, 2, 2026), {"Mon 05.01.2026 18:00", "Mon 12.01.2026 18:00"}, ""},
        {"UNTIL in UTC for a zoned start",
         Event("DTSTART;TZID=Europe/Berlin:20260105T180000\r\nRRULE:FREQ=WEEKLY;UNTIL=20260119T165959Z\r\n"),
         CCalDate(1, 1, 2026), CCalDate(28, 2, 2026), {"Mon 05.01.2026 18:00", "Mon 12.01.2026 18:00"}, ""},
        {"two-weekly Monday and Sunday, weeks from Monday",
         Event("DTSTART:20260105T090000\r\nRRULE:FREQ=WEEKLY;INTERVAL=2;BYDAY=MO,SU;WKST=MO;COUNT=4\r\n"),
         CCalDate(1, 1, 2026), CCalDate(28, 2, 2026),
         {"Mon 05.01.2026 09:00", "Sun 11.01.2026 09:00", "Mon 19.01.2026 09:00", "Sun 25.01.2026 09:00"}, ""},
        {"two-weekly Monday and Sunday, weeks from Sunday",
         Event("DTSTART:20260105T090000\r\nRRULE:FREQ=WEEKLY;INTERVAL=2;BYDAY=MO,SU;WKST=SU;COUNT=4\r\n"),
         CCalDate(1, 1, 2026), CCalDate(28, 2, 2026),
         {"Mon 05.01.2026 09:00", "Sun 18.01.2026 09:00", "Mon 19.01.2026 09:00", "Sun 01.02.2026 09:00"}, ""},
        {"monthly from the 31st skips shorter months",
         Event("DTSTART:20260131T090000\r\nRRULE:FREQ=MONTHLY;COUNT=4\r\n"), CCalDate(1, 1, 2026), CCalDate(31, 8, 2026),
         {"Sat 31.01.2026 09:00", "Tue 31.03.2026 09:00", "Sun 31.05.2026 09:00", "Fri 31.07.2026 09:00"}, ""},
        {"the last day of the month",
         Event("DTSTART:20260131T090000\r\nRRULE:FREQ=MONTHLY;BYMONTHDAY=-1;COUNT=3\r\n"), CCalDate(1, 1, 2026),
         CCalDate(30, 4, 2026), {"Sat 31.01.2026 09:00", "Sat 28.02.2026 09:00", "Tue 31.03.2026 09:00"}, ""},
        {"every Monday of every other month",
         Event("DTSTART:20260202T090000\r\nRRULE:FREQ=MONTHLY;INTERVAL=2;BYDAY=MO;COUNT=6\r\n"), CCalDate(1, 1, 2026),
         CCalDate(30, 6, 2026),
         {"Mon 02.02.2026 09:00", "Mon 09.02.2026 09:00", "Mon 16.02.2026 09:00", "Mon 23.02.2026 09:00",
          "Mon 06.04.2026 09:00", "Mon 13.04.2026 09:00"}, ""},
        {"the fifth Monday", Event("DTSTART:20260330T090000\r\nRRULE:FREQ=MONTHLY;BYDAY=5MO;COUNT=3\r\n"),
         CCalDate(1, 3, 2026), CCalDate(31, 12, 2026),
         {"Mon 30.03.2026 09:00", "Mon 29.06.2026 09:00", "Mon 31.08.2026 09:00"}, ""},
        {"the first Sunday and the third Monday",
         Event("DTSTART:20260301T090000\r\nRRULE:FREQ=MONTHLY;BYDAY=1SU,3MO;COUNT=4\r\n"), CCalDate(1, 3, 2026),
         CCalDate(31, 5, 2026),
         {"Sun 01.03.2026 09:00", "Mon 16.03.2026 09:00", "Sun 05.04.2026 09:00", "Mon 20.04.2026 09:00"}, ""},
        {"the fourth Thursday of November",
         Event("DTSTART;VALUE=DATE:20261126\r\nRRULE:FREQ=YEARLY;BYMONTH=11;BYDAY=4TH\r\n"), CCalDate(1, 1, 2026),
         CCalDate(31, 12, 2028), {"Thu 26.11.2026 00:00", "Thu 25.11.2027 00:00", "Thu 23.11.2028 00:00"}, ""},
        {"the fourth Thursday of November from a start in January",
         Event("DTSTART;VALUE=DATE:20260101\r\nRRULE:FREQ=YEARLY;BYMONTH=11;BYDAY=4TH\r\n"), CCalDate(1, 1, 2026),
         CCalDate(31, 12, 2027), {"Thu 01.01.2026 00:00", "Thu 26.11.2026 00:00", "Thu 25.11.2027 00:00"}, ""},
        {"1 January and 1 July",
         Event("DTSTART;VALUE=DATE:20260101\r\nRRULE:FREQ=YEARLY;BYMONTH=1,7;BYMONTHDAY=1\r\n"), CCalDate(1, 1, 2026),
         CCalDate(31, 12, 2027),
         {"Thu 01.01.2026 00:00", "Wed 01.07.2026 00:00", "Fri 01.01.2027 00:00", "Thu 01.07.2027 00:00"}, ""},
        {"daily on chosen weekdays",
         Event("DTSTART:20260105T090000\r\nRRULE:FREQ=DAILY;BYDAY=MO,WE,FR;COUNT=5\r\n"), CCalDate(1, 1, 2026),
         CCalDate(31, 1, 2026),
         {"Mon 05.01.2026 09:00", "Wed 07.01.2026 09:00", "Fri 09.01.2026 09:00", "Mon 12.01.2026 09:00",
          "Wed 14.01.2026 09:00"}, ""},
        {"BYSETPOS: the first occurrence and a word",
         Event("DTSTART:20260130T090000\r\nRRULE:FREQ=MONTHLY;BYDAY=MO,TU,WE,TH,FR;BYSETPOS=-1\r\n"),
         CCalDate(1, 1, 2026), CCalDate(31, 3, 2026), {"Fri 30.01.2026 09:00"}, noRule},
        {"RDATE: the rule without the extra date",
         Event("DTSTART:20260105T090000\r\nRRULE:FREQ=WEEKLY;COUNT=2\r\nRDATE:20260107T090000\r\n"), CCalDate(1, 1, 2026),
         CCalDate(31, 1, 2026), {"Mon 05.01.2026 09:00", "Mon 12.01.2026 09:00"},
         "1 event was imported without its extra dates (RDATE)."},
        {"an all-day event of three days",
         Event("DTSTART;VALUE=DATE:20260601\r\nDTEND;VALUE=DATE:20260604\r\n"), CCalDate(30, 5, 2026),
         CCalDate(10, 6, 2026), {"Mon 01.06.2026 00:00", "Tue 02.06.2026 00:00", "Wed 03.06.2026 00:00"}, ""},
        {"a weekly all-day event of three days",
         Event("DTSTART;VALUE=DATE:20260601\r\nDTEND;VALUE=DATE:20260604\r\nRRULE:FREQ=WEEKLY;COUNT=2\r\n"),
         CCalDate(30, 5, 2026), CCalDate(20, 6, 2026), {"Mon 01.06.2026 00:00", "Mon 08.06.2026 00:00"},
         "1 repeating event of several days was imported on its first day only."},
        {"a birthday from before 1970",
         Event("DTSTART;VALUE=DATE:19650514\r\nRRULE:FREQ=YEARLY\r\n"), CCalDate(1, 1, 1969), CCalDate(31, 12, 1972),
         {"Thu 14.05.1970 00:00", "Fri 14.05.1971 00:00", "Sun 14.05.1972 00:00"}, ""},
        {"a single event before 1970", Event("DTSTART:19650514T090000\r\n"), CCalDate(1, 1, 1965),
         CCalDate(31, 12, 1972), {}, "1 event before 1970 was not imported: the calendar holds no earlier times."},
        {"a count of a million ends with the calendar's for-ever date",
         Event("DTSTART:20260101T090000\r\nRRULE:FREQ=DAILY;COUNT=1000000\r\n"), CCalDate(30, 12, 2035),
         CCalDate(3, 1, 2036), {"Sun 30.12.2035 09:00", "Mon 31.12.2035 09:00", "Tue 01.01.2036 09:00"}, ""},
    };
    // Some results can be checked by hand. UNTIL=20260119T165959Z is 17:59:59 in Berlin, one
    // second before that day's 18:00 occurrence, so the 19th is left out. With weeks from Monday,
    // 5 and 11 January share a week and both occur; with weeks from Sunday the 11th opens the
    // skipped week, and the next Sunday is the 18th. A 12:00 start in New York shows as 18:00
    // here, as 17:00 while only New York has summer time, and as 18:00 again from 30 March.
    for (const Case& c : cases) {
        m_list.RemoveAllTasks(true);
        // Imports directly and not through ImportOne, because a case may rightly give no task (the
        // event of 1965) or more than one (the moved occurrence).
        const CICalendarImport result = CImportICalendar(m_today.today).ImportText(Calendar(c.events), m_list);
        EXPECT_EQ(result.error, "") << c.name;
        Lines occurrences;
        // Days form the outer loop, so the lines come out by date however the tasks are arranged
        // in the list. With the loops exchanged, the moved meeting of 13 January would no longer
        // stand between those of the 5th and the 19th.
        for (CCalDate day = c.from; day <= c.to; ++day)
            for (const CTask* task : m_list.Tasks()) {
                if (!task->OccursOn(day)) continue;
                // The time is asked for each day and not taken once from the task's start, since
                // it can change within one series: 09:00 UTC is 10:00 here on 23 March and 11:00
                // on 30 March.
                std::string line = day.Format("%a ") + LocalText(task->GetStartTimeOn(day));
                // Shows which task an occurrence belongs to: the moved one appears with its own
                // text "Moved", the rest of the series without any.
                if (task->GetText() != "Meeting") line += " " + task->GetText();
                occurrences.push_back(line);
            }
        EXPECT_EQ(occurrences, c.expected) << c.name;
        // Compared in each case, so a right list of days still fails when a loss goes unreported
        // or is reported without need.
        EXPECT_EQ(DescribeImportLosses(result), c.losses) << c.name;
    }
}

// A daily event across the spring and autumn changes of three zones, seen from its own zone and
// from another: a time the change skips takes the offset from before the change (it lands an
// hour later on the clock), a time the change repeats is its first occurrence (RFC 5545 3.3.5).
TEST_F(ICalendarImportTest, DailyEventsAcrossClockChangesFollowTheRulesOfTheStandard)
{
    using Lines = std::vector<std::string>;
    // On 29 March Berlin has no 02:30. With the offset from before the change (+1) it is 01:30
    // UTC, which the clock there shows as 03:30 and New York as 21:30 the evening before. On 25
    // October 02:30 comes twice in Berlin; the first, still at +2, is 00:30 UTC, and the second
    // would be 01:30 UTC. Sydney's skipped 02:30 on 4 October is taken at +10, so it falls on
    // 16:30 UTC of the 3rd.
    struct Case {
        const char* name;
        const char* seenFrom; // the local zone
        const char* start;    // the first of three days
        CCalDate from;
        Lines expected;
    } const cases[] = {
        {"Berlin spring, in Berlin", "Europe/Berlin", "TZID=Europe/Berlin:20260328T023000", CCalDate(27, 3, 2026),
         {"Sat 28.03.2026 02:30", "Sun 29.03.2026 03:30", "Mon 30.03.2026 02:30"}},
        {"Berlin spring, from New York", "America/New_York", "TZID=Europe/Berlin:20260328T023000", CCalDate(26, 3, 2026),
         {"Fri 27.03.2026 21:30", "Sat 28.03.2026 21:30", "Sun 29.03.2026 20:30"}},
        {"Berlin autumn, from UTC", "UTC", "TZID=Europe/Berlin:20261024T023000", CCalDate(23, 10, 2026),
         {"Sat 24.10.2026 00:30", "Sun 25.10.2026 00:30", "Mon 26.10.2026 01:30"}},
        {"Berlin autumn, in Berlin", "Europe/Berlin", "TZID=Europe/Berlin:20261024T023000", CCalDate(23, 10, 2026),
         {"Sat 24.10.2026 02:30", "Sun 25.10.2026 02:30", "Mon 26.10.2026 02:30"}},
        {"New York spring, from UTC", "UTC", "TZID=America/New_York:20260307T023000", CCalDate(6, 3, 2026),
         {"Sat 07.03.2026 07:30", "Sun 08.03.2026 07:30", "Mon 09.03.2026 06:30"}},
        {"New York spring, in New York", "America/New_York", "TZID=America/New_York:20260307T023000",
         CCalDate(6, 3, 2026), {"Sat 07.03.2026 02:30", "Sun 08.03.2026 03:30", "Mon 09.03.2026 02:30"}},
        {"New York autumn, from UTC", "UTC", "TZID=America/New_York:20261031T013000", CCalDate(30, 10, 2026),
         {"Sat 31.10.2026 05:30", "Sun 01.11.2026 05:30", "Mon 02.11.2026 06:30"}},
        {"Sydney spring, from UTC", "UTC", "TZID=Australia/Sydney:20261003T023000", CCalDate(1, 10, 2026),
         {"Fri 02.10.2026 16:30", "Sat 03.10.2026 16:30", "Sun 04.10.2026 15:30"}},
        {"Sydney autumn, from UTC", "UTC", "TZID=Australia/Sydney:20260404T023000", CCalDate(2, 4, 2026),
         {"Fri 03.04.2026 15:30", "Sat 04.04.2026 15:30", "Sun 05.04.2026 16:30"}},
        {"Sydney spring, from Berlin", "Europe/Berlin", "TZID=Australia/Sydney:20261003T023000", CCalDate(1, 10, 2026),
         {"Fri 02.10.2026 18:30", "Sat 03.10.2026 18:30", "Sun 04.10.2026 17:30"}},
        {"floating times in the local zone's spring", "Europe/Berlin", "20260328T023000", CCalDate(27, 3, 2026),
         {"Sat 28.03.2026 02:30", "Sun 29.03.2026 03:30", "Mon 30.03.2026 02:30"}},
    };
    for (const Case& c : cases) {
        // The zone has to be set before the import as well as before LocalText prints. tzset makes
        // the C library take over the new TZ; localtime_r is not required to do so by itself.
        setenv("TZ", c.seenFrom, 1);
        tzset();
        m_list.RemoveAllTasks(true);
        const CICalendarImport result = CImportICalendar(m_today.today).ImportText(
            Calendar(Event(std::string("DTSTART;") + c.start + "\r\nRRULE:FREQ=DAILY;COUNT=3\r\n")), m_list);
        EXPECT_EQ(result.error, "") << c.name;
        Lines occurrences;
        // Six days are looked at for three occurrences, so one too many would be noticed. The
        // window opens before the event's own first date, because seen from a zone further west
        // the first occurrence can fall on the previous day: 02:30 in Berlin on 28 March is 21:30
        // on the 27th in New York.
        for (CCalDate day = c.from; day <= c.from + 5; ++day)
            for (const CTask* task : m_list.Tasks())
                if (task->OccursOn(day))
                    occurrences.push_back(day.Format("%a ") + LocalText(task->GetStartTimeOn(day)));
        EXPECT_EQ(occurrences, c.expected) << c.name;
    }
}

TEST_F(ICalendarImportTest, IntervalsAboveThirtyOneComeWithoutRecurrenceAndAreCounted)
{
    // The values lie on both sides of the limit: 31 is the longest interval that keeps its
    // recurrence, and 32 the first that loses it.
    const std::string events = Event("DTSTART:20260301T090000\r\nRRULE:FREQ=DAILY;INTERVAL=31\r\n") +
                               Event("DTSTART:20260302T090000\r\nRRULE:FREQ=DAILY;INTERVAL=32\r\n") +
                               Event("DTSTART:20260303T090000\r\nRRULE:FREQ=WEEKLY;INTERVAL=999\r\n") +
                               Event("DTSTART:20260304T090000\r\nRRULE:FREQ=WEEKLY;INTERVAL=1000\r\n") +
                               // Not imported at all (before 1970), so not counted either.
                               Event("DTSTART:19650101T090000\r\nRRULE:FREQ=DAILY;INTERVAL=40\r\n");
    const CICalendarImport result = CImportICalendar(m_today.today).ImportText(Calendar(events), m_list);
    EXPECT_EQ(result.error, "");
    EXPECT_EQ(result.imported, 4);
    EXPECT_EQ(result.intervalsDropped, 2);
    std::vector<int> intervals;
    // A 0 stands for a task without recurrence. GetRecurrence is null for such a task, so
    // IsRepeating has to be asked first.
    for (const CTask* task : m_list.Tasks()) intervals.push_back(task->IsRepeating() ? task->GetRecurrence()->Interval() : 0);
    EXPECT_EQ(intervals, (std::vector<int>{31, 0, 0, 0}));
    EXPECT_EQ(DescribeDroppedIntervals(result),
              "2 events were imported without their recurrence: their interval is longer than 31.");
    // A result with nothing dropped gives no text at all, not a sentence about 0 events.
    EXPECT_EQ(DescribeDroppedIntervals(CICalendarImport{}), "");
}

TEST_F(ICalendarImportTest, RepeatingTasksWithAnAlarmAreDoneUpToTodayAndEmptySummariesStayOut)
{
    // Of these six events three come in. The one without a SUMMARY, the one with an empty SUMMARY
    // and the one of 1965 stay out.
    const std::string events =
        Event("DTSTART:20260101T090000\r\nRRULE:FREQ=DAILY\r\n" + Alarm(":-PT15M")) +
        Event("DTSTART:20260102T090000\r\nRRULE:FREQ=DAILY\r\n") +
        "BEGIN:VEVENT\r\nDTSTART:20260103T090000\r\nEND:VEVENT\r\n" +
        "BEGIN:VEVENT\r\nSUMMARY:\r\nDTSTART:20260104T090000\r\nEND:VEVENT\r\n" +
        "BEGIN:VEVENT\r\nSUMMARY:Two\\nlines\r\nDTSTART:20260105T090000\r\nEND:VEVENT\r\n" +
        // Before 1970: the task's times cannot hold it.
        Event("DTSTART:19650101T090000\r\n");
    const CICalendarImport result = CImportICalendar(m_today.today).ImportText(Calendar(events), m_list);
    EXPECT_EQ(result.error, "");
    // Has to stop the test on failure, because the iterator below steps through three tasks
    // without looking for the end of the list.
    ASSERT_EQ(result.imported, 3);
    auto it = m_list.Tasks().begin();
    const CTask* alarmed = *it++;
    const CTask* quiet = *it++;
    const CTask* twoLines = *it;
    // The daily event with an alarm began on 1 January, yet it counts as done through 15 June,
    // while the 16th is still open. Without this the import would leave months of past reminders
    // open.
    EXPECT_TRUE(alarmed->IsDoneOn(CCalDate(15, 6, 2026)));
    EXPECT_FALSE(alarmed->IsDoneOn(CCalDate(16, 6, 2026)));
    // The same rule without an alarm is not marked, so even a past day stays open.
    EXPECT_FALSE(quiet->IsDoneOn(CCalDate(14, 6, 2026)));
    // The file holds a backslash and an n, the iCalendar way to write a line break within a text.
    // Task texts use a single \r for it.
    EXPECT_EQ(twoLines->GetText(), "Two\rlines");
}

TEST_F(ICalendarImportTest, AFileOfMeetingsIsReadInFileOrder)
{
    // KV_FIXTURES is a string literal that the compiler joins with the path after it, so it has to
    // stand directly before the quotes.
    const CICalendarImport result =
        CImportICalendar(m_today.today).ImportFile(KV_FIXTURES "/icalendar/meetings.ics", m_list);
    EXPECT_EQ(result.error, "");
    EXPECT_EQ(result.imported, 4);
    // The event that loses its recurrence over its interval is still one of the four imported.
    EXPECT_EQ(result.intervalsDropped, 1);
    std::vector<std::string> texts;
    // Joins text and local start, so one comparison checks the order, the summaries and the times.
    for (const CTask* task : m_list.Tasks()) texts.push_back(task->GetText() + "@" + LocalText(task->GetStart()));
    EXPECT_EQ(texts, (std::vector<std::string>{"Long cycle@01.03.2007 08:00", "Design review@05.03.2007 09:00",
                                               "Dentist@08.03.2007 15:00", "Birthday of Anna@14.05.2007 00:00"}));
}

TEST_F(ICalendarImportTest, DamagedFilesImportNothing)
{
    // A task of one hour that is in the list before any import. It shows that a failed import
    // neither adds tasks nor removes or changes those already there.
    auto* kept = new CTask(CTime(1200000000), CTime(1200003600));
    kept->SetText("Kept");
    m_list.InsertSorted(kept);
    // Three kinds of failure have their own text: a file that cannot be read, content that does
    // not hold together as iCalendar, and a calendar with a bad value inside it.
    const struct {
        const char* file;
        const char* error;
    } cases[] = {
        {"damaged-truncated.ics", "The file is not an iCalendar file, or it is damaged."},
        {"not-icalendar.ics", "The file is not an iCalendar file, or it is damaged."},
        {"damaged-date.ics", "The iCalendar file is damaged."},
        {"damaged-rule.ics", "The iCalendar file is damaged."},
        {"missing.ics", "The file could not be read."},
    };
    // The list is not emptied between the cases: a task left behind by one failed import would
    // raise the count for that case.
    for (const auto& c : cases) {
        const CICalendarImport result =
            CImportICalendar(m_today.today).ImportFile(std::string(KV_FIXTURES "/icalendar/") + c.file, m_list);
        EXPECT_EQ(result.error, c.error) << c.file;
        EXPECT_EQ(result.imported, 0) << c.file;
        // Must stop here if the list were empty, since front() on an empty list is undefined.
        ASSERT_EQ(m_list.GetCount(), 1u) << c.file;
        EXPECT_EQ(m_list.Tasks().front()->GetText(), "Kept");
    }
    // An empty text is an error too and is not taken for a calendar without events.
    EXPECT_NE(CImportICalendar(m_today.today).ImportText("", m_list).error, "");
    EXPECT_EQ(m_list.GetCount(), 1u);
}

} // namespace
