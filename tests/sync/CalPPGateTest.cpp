// The handheld Datebook's two steps: tasks sent as date records (times, untimed, alarms, every
// repeat kind, ends, exceptions), records taken back as tasks that start from the calendar's own,
// and the failures that leave the calendar as it was.
#include "sync/PalmGateFixture.h"

#include <functional>

#include "calendar/Exec.h"
#include "sync/CalPPGate.h"

namespace {

namespace fs = std::filesystem;

// Drives the two steps of the Datebook exchange on real files and checks both sides of each
// conversion. The first step turns the calendar's tasks into date records, giving each a status
// against a backup file; the second turns a file's records into the tasks of the handheld
// calendar. Tests fill the calendar or write a file by hand, run a step, then look results up by
// handheld id, the key that ties task and record together. Both steps work on the shared calendar
// in g_pHandheldCalendar and on the files m_date and m_dateBak. A step answers 2 when done and 4
// when it refuses its input.
class CalGateTest : public PalmGateTest
{
protected:
    // Each call makes a gate of its own, so nothing carries over from one step to the next except
    // the files and the calendar.
    static std::uint32_t Step1(const std::string& path) { return CCalendarPPGate().WritePalmFile(path); }
    static std::uint32_t Step2(const std::string& path) { return CCalendarPPGate().ReadPalmFile(path); }
    // The meaning of the mask depends on the kind: weekday bits for weeks, week and weekday bits
    // for months by week, a plain day number for months on a day, month and day for years. The
    // caller owns the rule until SetRecurrence takes it.
    static std::unique_ptr<CTaskRecurrence> Rule(int kind, int interval, std::uint16_t mask, CCalDate until)
    {
        auto rule = std::make_unique<CTaskRecurrence>();
        rule->SetRule(kind, interval, mask);
        rule->SetUntil(until);
        return rule;
    }
    static CCalDate LocalDate(std::int32_t seconds)
    {
        CCalDate date;
        // The cast through the unsigned type keeps times past January 2038 positive. A stored -1
        // becomes 4294967295 seconds, not the second before 1970.
        date.SetFromTime(std::time_t(std::uint32_t(seconds)));
        return date;
    }
    // Noon is far enough from midnight that a clock change of an hour cannot move the result to a
    // neighbouring day.
    static CCalDate Date(int day, int month, int year) { return LocalDate(Seconds(day, month, year, 12)); }
    // Returns null when no record has the id. The pointer belongs to the table, so the table must
    // outlive it. The cast is unchecked and relies on a date table holding date records.
    static const CDateRecord* RecordOf(const CCDKDateTable& table, std::uint32_t id)
    {
        const CCDKRecord* record = table.FindRecordById(id);
        return record ? static_cast<const CDateRecord*>(record->GetCustomRecord()) : nullptr;
    }
    // Returns the first task in list order with this id, or null. With a duplicated id the later
    // task would not be found.
    static const CTask* TaskOf(CCalendarData* calendar, std::uint32_t id)
    {
        for (const CTask* task : calendar->GetTaskList().Tasks())
            if (task->GetHandheldId() == id)
                return task;
        return nullptr;
    }
};

TEST_F(CalGateTest, TasksGoAsDateRecords)
{
    CCalendarData* calendar = Datebook(true);
    // An empty backup is readable but knows no record, so a task sent against it gets status 1.
    WriteDateFile(m_dateBak, {});
    const CCalDate forever = LocalDate(CCalendarPPGate::kForeverTime);
    struct CCase {
        const char* name;
        std::function<void(CTask&)> set;
        std::function<void(const CDateRecord&)> check;
    };
    // Each case changes a plain task of 16 June 2026, 9 to 10 o'clock, and checks the record made
    // from it. Ids follow the table order from 101, so a case can be added anywhere without
    // renumbering.
    const std::vector<CCase> cases = {
        {"timed", [](CTask&) {},
         [](const CDateRecord& r) {
             EXPECT_EQ(r.GetStartTime(), Seconds(16, 6, 2026, 9));
             EXPECT_EQ(r.GetEndTime(), Seconds(16, 6, 2026, 10));
             EXPECT_FALSE(r.IsUntimed());
             EXPECT_EQ(r.GetDescription(), "timed");
             EXPECT_EQ(r.GetNote(), "");
             EXPECT_EQ(r.GetStatus(), 1u);
             EXPECT_EQ(r.GetPosition(), 0xFFFFFFFFu);
             EXPECT_EQ(r.GetRepeatType(), 0);
             EXPECT_FALSE(r.IsAlarmOn());
         }},
        {"untimed", [](CTask& t) { t.SetFlags(t.GetFlags() | TF_TICKLER); },
         [](const CDateRecord& r) {
             EXPECT_TRUE(r.IsUntimed());
             // The task still runs from 9 to 10, but an untimed record carries no length: its end
             // is set equal to its start.
             EXPECT_EQ(r.GetEndTime(), r.GetStartTime());
         }},
        {"minutes", [](CTask& t) { t.SetWarning(WU_MINUTES, 10), t.SetFlags(t.GetFlags() | TF_ALARM); },
         [](const CDateRecord& r) {
             EXPECT_TRUE(r.IsAlarmOn());
             // The record counts its alarm advance in unit 0 for minutes, 1 for hours and 2 for
             // days. Weeks have no unit of their own, so two weeks go out as 14 days.
             EXPECT_EQ(r.GetAlarmUnit(), 0);
             EXPECT_EQ(r.GetAlarmAdvance(), 10);
         }},
        {"hours", [](CTask& t) { t.SetWarning(WU_HOURS, 2), t.SetFlags(t.GetFlags() | TF_ALARM); },
         [](const CDateRecord& r) { EXPECT_EQ(std::make_pair(r.GetAlarmUnit(), r.GetAlarmAdvance()), std::make_pair(1, 2)); }},
        {"days", [](CTask& t) { t.SetWarning(WU_DAYS, 3), t.SetFlags(t.GetFlags() | TF_ALARM); },
         [](const CDateRecord& r) { EXPECT_EQ(std::make_pair(r.GetAlarmUnit(), r.GetAlarmAdvance()), std::make_pair(2, 3)); }},
        {"weeks", [](CTask& t) { t.SetWarning(WU_WEEKS, 2), t.SetFlags(t.GetFlags() | TF_ALARM); },
         [](const CDateRecord& r) { EXPECT_EQ(std::make_pair(r.GetAlarmUnit(), r.GetAlarmAdvance()), std::make_pair(2, 14)); }},
        {"custom", [](CTask& t) { t.SetWarning(WU_CUSTOM, 1), t.SetFlags(t.GetFlags() | TF_ALARM); },
         [](const CDateRecord& r) {
             EXPECT_TRUE(r.IsAlarmOn());
             // A custom warning has no counterpart in the record. The alarm stays on but is
             // written as 0 minutes, so it falls at the start itself.
             EXPECT_EQ(std::make_pair(r.GetAlarmUnit(), r.GetAlarmAdvance()), std::make_pair(0, 0));
         }},
        {"alarm off", [](CTask& t) { t.SetWarning(WU_HOURS, 2); },
         [](const CDateRecord& r) {
             EXPECT_FALSE(r.IsAlarmOn());
             // The task still holds a warning of 2 hours, but without TF_ALARM the advance is
             // written as 0.
             EXPECT_EQ(r.GetAlarmAdvance(), 0);
         }},
        {"daily", [&](CTask& t) { t.SetRecurrence(Rule(RK_DAYS, 2, 0, forever)); },
         [](const CDateRecord& r) {
             EXPECT_EQ(r.GetRepeatType(), 1);
             EXPECT_EQ(r.GetRepeatInterval(), 2);
             // The weekday comes from the start date, since a daily rule names none; days count
             // from Sunday as 0.
             EXPECT_EQ(r.GetWeekday(), 2) << "16 June 2026 is a Tuesday";
             EXPECT_EQ(r.GetRepeatEnd(), CCalendarPPGate::kNoEnd);
         }},
        {"weekly", [&](CTask& t) { t.SetRecurrence(Rule(RK_WEEKS, 1, 0x0A | kRecurFirstWeek, Date(31, 12, 2026))); },
         [](const CDateRecord& r) {
             EXPECT_EQ(r.GetRepeatType(), 2);
             // Bit 0 is Sunday, so 0x0A has bits 1 and 3 set. The kRecurFirstWeek mark shares the
             // task's mask and has to be removed before the mask goes into the record.
             EXPECT_EQ(r.GetWeekdayMask(), 0x0A) << "Monday and Wednesday, no week mark";
             // The rule's last day was built from noon but goes out as local midnight, because the
             // rule keeps a date without a time.
             EXPECT_EQ(r.GetRepeatEnd(), Seconds(31, 12, 2026));
         }},
        {"last Friday", [&](CTask& t) { t.SetRecurrence(Rule(RK_MONTHS_BY_WEEK, 1, (1u << 4) | (1u << (5 + 5)), forever)); },
         [](const CDateRecord& r) {
             EXPECT_EQ(r.GetRepeatType(), 3);
             // The low five mask bits choose the week and the bits from 5 up the weekday. Here the
             // mask is 16 + 1024: bit 4 gives week 4, the last one, and bit 10 gives weekday 10 -
             // 5 = 5.
             EXPECT_EQ(r.GetWeekOfMonth(), 4);
             EXPECT_EQ(r.GetWeekday(), 5);
         }},
        {"second Wednesday", [&](CTask& t) { t.SetRecurrence(Rule(RK_MONTHS_BY_WEEK, 3, (1u << 1) | (1u << (5 + 3)), forever)); },
         [](const CDateRecord& r) {
             EXPECT_EQ(r.GetRepeatType(), 3);
             EXPECT_EQ(r.GetRepeatInterval(), 3);
             // Weeks count from 0: the mask is 2 + 256, so bit 1 gives the second week and bit 8
             // gives weekday 8 - 5 = 3.
             EXPECT_EQ(r.GetWeekOfMonth(), 1);
             EXPECT_EQ(r.GetWeekday(), 3);
         }},
        {"monthly", [&](CTask& t) { t.SetRecurrence(Rule(RK_MONTHS_ON_DAY, 1, 15, forever)); },
         [](const CDateRecord& r) {
             EXPECT_EQ(r.GetRepeatType(), 4);
             // The day is taken from the rule, not from the start date, which is the 16th.
             EXPECT_EQ(r.GetDayOfMonth(), 15);
         }},
        {"29 February", [&](CTask& t) { t.SetRecurrence(Rule(RK_YEARS_ON_DATE, 1, 2 | (29 << 4), forever)); },
         [](const CDateRecord& r) {
             EXPECT_EQ(r.GetRepeatType(), 5);
             // The mask holds the month in its low four bits, counted from 1, and the day above
             // them: 2 + 29 * 16 = 466. The record counts months from 0, so February becomes 1.
             EXPECT_EQ(r.GetMonthIndex(), 1);
             EXPECT_EQ(r.GetDayOfMonth(), 29);
         }},
        {"kind 5", [&](CTask& t) { t.SetRecurrence(Rule(5, 1, 0, forever)); },
         [](const CDateRecord& r) {
             // Rule kinds and repeat types are numbered separately. Kind 5 goes out as repeat type
             // 4, the monthly one, on day 28, while repeat type 5 is the yearly one.
             EXPECT_EQ(r.GetRepeatType(), 4);
             EXPECT_EQ(r.GetDayOfMonth(), 28);
         }},
        {"exceptions",
         [&](CTask& t) {
             // The rule has to be set first, because the exceptions are kept in the recurrence.
             t.SetRecurrence(Rule(RK_DAYS, 1, 0, forever));
             t.SetExceptionDate(Date(23, 6, 2026), true);
             t.SetExceptionDate(Date(1, 11, 2026), true);
         },
         [](const CDateRecord& r) {
             EXPECT_EQ(r.GetExceptions(), (std::vector<std::int32_t>{Seconds(23, 6, 2026), Seconds(1, 11, 2026)}))
                 << "local midnights, summer and winter time";
         }},
    };
    std::uint32_t id = 100;
    for (const CCase& c : cases) {
        CTask* task = NewTask(c.name, At(16, 6, 2026, 9), At(16, 6, 2026, 10), ++id);
        c.set(*task);
        // Straight into the list: rules the handheld calendar would refuse today may be there
        // from before it became the handheld's.
        ASSERT_TRUE(calendar->GetTaskList().InsertSorted(task));
    }
    ASSERT_EQ(Step1(m_date), 2u);
    CCDKDateTable file;
    ASSERT_EQ(file.ReadFromFile(m_date), 0);
    EXPECT_EQ(file.GetRecordCount(), int(cases.size()));
    // Restarts the count so that the ids match those given out above. All tasks begin at the same
    // time, so the check goes by id and not by position in the file.
    id = 100;
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.name);
        const CDateRecord* record = RecordOf(file, ++id);
        ASSERT_NE(record, nullptr);
        c.check(*record);
    }
}

TEST_F(CalGateTest, RecordsComeBackAsTasks)
{
    CDesktopEventBytes meeting = Event(1, "Meeting", Seconds(3, 3, 2026, 14), Seconds(3, 3, 2026, 15));
    meeting.note = "Bring slides";
    meeting.alarmOn = 1;
    meeting.advance = 300;
    meeting.unit = 0;
    CDesktopEventBytes trip = Event(2, "Trip", Seconds(10, 3, 2026), Seconds(10, 3, 2026));
    trip.untimed = 1;
    trip.alarmOn = 1;
    trip.advance = 14;
    trip.unit = 2;
    CDesktopEventBytes lastFriday = Event(3, "Review", Seconds(27, 3, 2026, 9), Seconds(27, 3, 2026, 10));
    lastFriday.repeatKind = 3;
    lastFriday.interval = 1;
    lastFriday.repeatEnd = CCalendarPPGate::kNoEnd;
    lastFriday.week = 4;
    // March 2026 has only four Fridays and the 27th is the last, so week 4 has to be read as
    // "last" and not as a fifth Friday.
    lastFriday.weekday = 5;
    CDesktopEventBytes leap = Event(4, "Leap day", Seconds(29, 2, 2028, 8), Seconds(29, 2, 2028, 9));
    leap.repeatKind = 5;
    leap.interval = 1;
    leap.repeatEnd = Seconds(1, 1, 2035);
    leap.month = 1;
    leap.day = 29;
    CDesktopEventBytes standup = Event(5, "Standup", Seconds(2, 3, 2026, 9), Seconds(2, 3, 2026, 9, 15));
    standup.repeatKind = 2;
    standup.interval = 40;
    standup.repeatEnd = Seconds(30, 6, 2026);
    // Bits 1 to 5, Monday to Friday.
    standup.mask = 0x3E;
    standup.exceptions = {Seconds(4, 3, 2026), Seconds(1, 4, 2026)};
    CDesktopEventBytes daily = Event(6, "Walk", Seconds(4, 3, 2026, 7), Seconds(4, 3, 2026, 8));
    daily.repeatKind = 1;
    daily.interval = 2;
    daily.repeatEnd = Seconds(1, 5, 2026);
    // 4 March 2026 is a Wednesday. The first step writes the start's weekday for a daily rule, so
    // this value lets the record go back the same.
    daily.weekday = 3;
    CDesktopEventBytes rent = Event(7, "Rent", Seconds(31, 3, 2026, 10), Seconds(31, 3, 2026, 11));
    rent.repeatKind = 4;
    rent.interval = 1;
    rent.repeatEnd = CCalendarPPGate::kNoEnd;
    rent.day = 35;
    WriteDateFile(m_date, {meeting, trip, lastFriday, leap, standup, daily, rent});

    ASSERT_EQ(Step2(m_date), 2u);
    // No calendar was made beforehand; the second step creates it and puts it under the root.
    CCalendarData* calendar = g_pHandheldCalendar;
    ASSERT_NE(calendar, nullptr);
    EXPECT_EQ(calendar->GetCaption(), "Palm Datebook");
    EXPECT_EQ(calendar->GetParent(), root);
    ASSERT_EQ(calendar->GetTaskList().GetCount(), 7u);

    const CTask* t = TaskOf(calendar, 1);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->GetText(), "Meeting Bring slides");
    EXPECT_EQ(t->GetStart(), At(3, 3, 2026, 14));
    EXPECT_EQ(t->GetEnd(), At(3, 3, 2026, 15));
    EXPECT_TRUE(t->GetFlags() & TF_ALARM);
    EXPECT_EQ(std::make_pair(t->GetWarningUnit(), t->GetWarningCount()), std::make_pair(int(WU_HOURS), 5))
        << "300 minutes do not fit one byte: 5 hours";
    EXPECT_EQ(t->GetRecurrence(), nullptr);

    t = TaskOf(calendar, 2);
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->IsTickler());
    // The record cannot tell two weeks from 14 days, so the warning comes back in days.
    EXPECT_EQ(std::make_pair(t->GetWarningUnit(), t->GetWarningCount()), std::make_pair(int(WU_DAYS), 14));

    t = TaskOf(calendar, 3);
    ASSERT_NE(t, nullptr);
    ASSERT_NE(t->GetRecurrence(), nullptr);
    EXPECT_EQ(t->GetRecurrence()->Kind(), RK_MONTHS_BY_WEEK);
    EXPECT_EQ(t->GetRecurrence()->Mask(), (1u << 4) | (1u << 10)) << "the last week stays the last";
    // The record's "no end" mark becomes the far date of kForeverTime. The first step maps that
    // date back to kNoEnd, so an endless rule survives the round trip.
    EXPECT_EQ(t->GetRecurrence()->Until(), LocalDate(CCalendarPPGate::kForeverTime));
    EXPECT_EQ(t->GetRecurrence()->DoneThrough(), CCalDate::Today());

    t = TaskOf(calendar, 4);
    ASSERT_NE(t, nullptr);
    ASSERT_NE(t->GetRecurrence(), nullptr);
    EXPECT_EQ(t->GetRecurrence()->Kind(), RK_YEARS_ON_DATE);
    EXPECT_EQ(t->GetRecurrence()->Mask(), 2u | (29u << 4));
    EXPECT_EQ(t->GetRecurrence()->Until(), Date(1, 1, 2035));

    t = TaskOf(calendar, 5);
    ASSERT_NE(t, nullptr);
    ASSERT_NE(t->GetRecurrence(), nullptr);
    EXPECT_EQ(t->GetRecurrence()->Kind(), RK_WEEKS);
    EXPECT_EQ(t->GetRecurrence()->Interval(), 31) << "intervals above 31 are cut";
    EXPECT_EQ(t->GetRecurrence()->Mask(), 0x3Eu);
    // The task keeps exceptions as days counted from its start, not as times: from 2 March, 4
    // March is 2 and 1 April is 30.
    EXPECT_EQ(t->GetRecurrence()->Exceptions(), (std::vector<std::int32_t>{2, 30}));

    t = TaskOf(calendar, 6);
    ASSERT_NE(t, nullptr);
    ASSERT_NE(t->GetRecurrence(), nullptr);
    EXPECT_EQ(t->GetRecurrence()->Kind(), RK_DAYS);
    EXPECT_EQ(t->GetRecurrence()->Interval(), 2);
    EXPECT_EQ(t->GetRecurrence()->Until(), Date(1, 5, 2026));

    t = TaskOf(calendar, 7);
    ASSERT_NE(t, nullptr);
    ASSERT_NE(t->GetRecurrence(), nullptr);
    EXPECT_EQ(t->GetRecurrence()->Kind(), RK_MONTHS_ON_DAY);
    EXPECT_EQ(t->GetRecurrence()->Mask(), 31u) << "days beyond 31 are cut";

    // Sent back unchanged against that file as the backup, only the merged note differs.
    calendar->SetSyncFlag(true);
    // The first step overwrites m_date, so the comparison needs this copy. copy_file throws if the
    // target exists, so no backup may be there yet.
    fs::copy_file(m_date, m_dateBak);
    ASSERT_EQ(Step1(m_date), 2u);
    CCDKDateTable file;
    ASSERT_EQ(file.ReadFromFile(m_date), 0);
    std::map<std::uint32_t, std::uint32_t> statuses;
    for (int i = 0; i < file.GetRecordCount(); ++i)
        statuses[file.GetRecord(i)->GetRecordId()] = file.GetRecord(i)->GetStatus();
    // Status 0 marks a record equal to its backup and 2 one that differs. Keying by id makes the
    // order in the file irrelevant.
    EXPECT_EQ(statuses, (std::map<std::uint32_t, std::uint32_t>{{1, 2}, {2, 0}, {3, 0}, {4, 0}, {5, 2}, {6, 0}, {7, 2}}))
        << "1: the note joined the description; 5: the interval was cut; 7: the day was cut";
    const CDateRecord* meetingBack = RecordOf(file, 1);
    ASSERT_NE(meetingBack, nullptr);
    EXPECT_EQ(meetingBack->GetDescription(), "Meeting Bring slides");
    EXPECT_EQ(meetingBack->GetNote(), "");
    // The alarm that arrived as 300 minutes goes back as 5 hours, the same length in another unit.
    EXPECT_EQ(std::make_pair(meetingBack->GetAlarmUnit(), meetingBack->GetAlarmAdvance()), std::make_pair(1, 5));
    const CDateRecord* review = RecordOf(file, 3);
    ASSERT_NE(review, nullptr);
    EXPECT_EQ(review->GetRepeatEnd(), CCalendarPPGate::kNoEnd);
    EXPECT_EQ(review->GetWeekOfMonth(), 4);
}

TEST_F(CalGateTest, ATaskKeepsWhatTheHandheldDoesNotCarry)
{
    CCalendarData* calendar = Datebook(true);
    CTask* task = NewTask("Backup", At(5, 5, 2026, 18), At(5, 5, 2026, 19), 77);
    // The program to run and the colour have no place in a date record, so they can only survive
    // if the second step starts from the existing task with the same id.
    auto exec = std::make_unique<CExec>();
    exec->m_program = "/usr/bin/backup";
    task->SetExec(std::move(exec));
    task->SetFlags((task->GetFlags() & ~TF_COLOR_MASK) | 3);  // its colour
    calendar->AddTask(task, false);
    // Id 78 is absent from the file written below, so the second step has to drop this task.
    calendar->AddTask(NewTask("Gone", At(6, 5, 2026, 18), At(6, 5, 2026, 19), 78), false);
    // With a backup present the calendar's sync flag is still on after the second step.
    WriteDateFile(m_dateBak, {});
    WriteDateFile(m_date, {Event(77, "Backup all", Seconds(5, 5, 2026, 20), Seconds(5, 5, 2026, 21)),
                           Event(79, "New", Seconds(7, 5, 2026, 8), Seconds(7, 5, 2026, 9))});
    ASSERT_EQ(Step2(m_date), 2u);
    EXPECT_EQ(Texts(calendar), (std::vector<std::string>{"Backup all", "New"}));
    const CTask* back = TaskOf(calendar, 77);
    ASSERT_NE(back, nullptr);
    ASSERT_NE(back->GetExec(), nullptr);
    EXPECT_EQ(back->GetExec()->m_program, "/usr/bin/backup");
    EXPECT_EQ(back->GetFlags() & TF_COLOR_MASK, 3u);
    EXPECT_EQ(back->GetStart(), At(5, 5, 2026, 20));
    EXPECT_TRUE(calendar->GetSyncFlag());
}

TEST_F(CalGateTest, ARecordThatDoesNotConvertLeavesTheCalendarAsItWas)
{
    CCalendarData* calendar = Datebook(true);
    calendar->AddTask(NewTask("Kept", At(5, 5, 2026, 18), At(5, 5, 2026, 19), 1), false);
    CDesktopEventBytes bad = Event(3, "Bad weekday", Seconds(8, 5, 2026, 8), Seconds(8, 5, 2026, 9));
    bad.repeatKind = 3;
    bad.interval = 1;
    bad.repeatEnd = CCalendarPPGate::kNoEnd;
    // Weekdays run from 0 to 6, so 7 cannot be converted.
    bad.weekday = 7;
    WriteDateFile(m_dateBak, {});
    // The good record stands before the bad one. If records were put into the calendar as they are
    // read, "Fine" would show up in it before the failure.
    WriteDateFile(m_date, {Event(2, "Fine", Seconds(7, 5, 2026, 8), Seconds(7, 5, 2026, 9)), bad});
    EXPECT_EQ(Step2(m_date), 4u);
    EXPECT_EQ(Texts(calendar), (std::vector<std::string>{"Kept"}));

    // A file cut short is refused the same way.
    WriteDateFile(m_date, {Event(2, "Fine", Seconds(7, 5, 2026, 8), Seconds(7, 5, 2026, 9)),
                           Event(4, "Cut", Seconds(9, 5, 2026, 8), Seconds(9, 5, 2026, 9))});
    // Five bytes less cut into the last record while the first stays whole, so again a readable
    // record precedes the failure.
    fs::resize_file(m_date, fs::file_size(m_date) - 5);
    EXPECT_EQ(Step2(m_date), 4u);
    EXPECT_EQ(Texts(calendar), (std::vector<std::string>{"Kept"}));
}

TEST_F(CalGateTest, TasksWithoutIdsGetFreshOnesAndAnUnreadableBackupMarksNothing)
{
    CCalendarData* calendar = Datebook(true);
    calendar->AddTask(NewTask("A", At(1, 7, 2026, 8), At(1, 7, 2026, 9), 0), false);
    calendar->AddTask(NewTask("B", At(2, 7, 2026, 8), At(2, 7, 2026, 9), 5), false);
    // B and C share id 5. The first in the list keeps it and the later one gets a new id, as two
    // records with one id could not be told apart.
    calendar->AddTask(NewTask("C", At(3, 7, 2026, 8), At(3, 7, 2026, 9), 5), false);
    WriteBytes(m_dateBak, {0xFF, 0xFF, 0xFF, 0xFF});  // a backup the table cannot read
    ASSERT_EQ(Step1(m_date), 2u);
    std::vector<std::uint32_t> ids;
    // The fresh ids are written into the tasks themselves, so the next exchange finds the same
    // pairs.
    for (const CTask* task : calendar->GetTaskList().Tasks())
        ids.push_back(task->GetHandheldId());
    ASSERT_EQ(ids.size(), 3u);
    // A fresh id has to be above 0 when read as a signed number: not 0, which means no id, and
    // below 2^31.
    EXPECT_GT(std::int32_t(ids[0]), 0);
    EXPECT_EQ(ids[1], 5u);
    EXPECT_NE(ids[2], 5u);
    EXPECT_GT(std::int32_t(ids[2]), 0);
    EXPECT_NE(ids[0], ids[2]);
    CCDKDateTable file;
    ASSERT_EQ(file.ReadFromFile(m_date), 0);
    ASSERT_EQ(file.GetRecordCount(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(file.GetRecord(i)->GetStatus(), 1u) << i;
        EXPECT_EQ(file.GetRecord(i)->GetRecordId(), ids[size_t(i)]) << i;
    }
}

TEST_F(CalGateTest, WithoutACalendarTheFirstStepRemovesTheFilesAndTheSecondMakesIt)
{
    // Both files have to exist beforehand, or the checks that they are gone would prove nothing.
    WriteDateFile(m_date, {});
    WriteDateFile(m_dateBak, {});
    ASSERT_EQ(Step1(m_date), 2u);
    EXPECT_FALSE(Exists(m_date));
    EXPECT_FALSE(Exists(m_dateBak));
    EXPECT_EQ(g_pHandheldCalendar, nullptr);

    WriteDateFile(m_date, {Event(1, "One", Seconds(1, 8, 2026, 8), Seconds(1, 8, 2026, 9))}, CHandheldDesktopBytes::kDateTagSequence);
    ASSERT_EQ(Step2(m_date), 2u);
    ASSERT_NE(g_pHandheldCalendar, nullptr);
    EXPECT_EQ(Texts(g_pHandheldCalendar), (std::vector<std::string>{"One"}));
    EXPECT_FALSE(g_pHandheldCalendar.load()->GetSyncFlag()) << "no backup";
    // The caller owns the gate that GetPalmGate returns, so it is held in a unique_ptr.
    std::unique_ptr<CPalmGate> gate(g_pHandheldCalendar.load()->GetPalmGate());
    EXPECT_NE(dynamic_cast<CCalendarPPGate*>(gate.get()), nullptr);
}

} // namespace
