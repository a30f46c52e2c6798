// The Datebook table and the handheld calendar: tasks to date records and back (texts, untimed,
// alarms, every repeat, end dates, exceptions, several days), the diary, sequence numbers, the
// compatibility messages and a refused import that leaves the calendar as it was.
#include "sync/HandheldTableFixture.h"

#include "calendar/DiaryData.h"

namespace {

// Converts tasks to date records and back through CCDKDateRecord and compares the values field by
// field; the calendar tests further down do the same for a whole table. RecordOf and TaskOf are
// the two directions, and tests chain them to see what survives a round trip. TaskOf can start
// from an existing task, which shows what a record clears and what it leaves. HandheldCalendarTest
// adds a filled calendar: FillFromElement exports it, and ApplyToElement brings the changed
// records back in.
class HandheldDateTest : public HandheldTableTest
{
protected:
    // The default end is the value for a repeat without end: EveryRepeatBothWays passes the same
    // one for its endless cases and expects 1956517199 on the record. What the mask means depends
    // on the kind.
    static std::unique_ptr<CTaskRecurrence> Rule(int kind, int interval, std::uint16_t mask,
                                                 CCalDate until = CCalDate::FromValue(0x07F40101))
    {
        auto rule = std::make_unique<CTaskRecurrence>();
        rule->SetRule(kind, interval, mask);
        rule->SetUntil(until);
        return rule;
    }
    // The wrapper owns the converted record and dies on return, so the caller gets a copy. The
    // check is EXPECT because GoogleTest's fatal ASSERT macros compile only in functions returning
    // void.
    static CDateRecord RecordOf(const CTask& task)
    {
        CCDKDateRecord record;
        EXPECT_EQ(record.FromElementItem(const_cast<CTask*>(&task), nullptr), 0);
        return *record.GetDateRecord();
    }
    // The record is written over a copy of start, so neither argument changes. Passing an existing
    // task lets a test tell the fields that the conversion resets from those it keeps.
    static CTask TaskOf(const CDateRecord& values, const CTask& start = CTask())
    {
        CCDKDateRecord record(std::make_unique<CDateRecord>(values));
        CTask task(start);
        EXPECT_EQ(record.ToElementItem(&task, nullptr), 0);
        return task;
    }
    static CDateRecord Timed(int32_t start, int32_t end, const std::string& text = "Event")
    {
        CDateRecord r;
        r.SetStartTime(start);
        r.SetEndTime(end);
        r.SetDescription(text);
        return r;
    }
};

TEST_F(HandheldDateTest, ATaskBecomesARecord)
{
    // The text holds the separator twice and the first one splits it: "Lunch" becomes the
    // description, and the note keeps the second separator. Joining the two again therefore gives
    // the same text.
    std::unique_ptr<CTask> lunch(NewTask("Lunch\r--\rwith Bob\r--\rat noon", At(15, 6, 2026, 12), At(15, 6, 2026, 13), 42));
    lunch->SetHandheldPosition(7);
    lunch->SetWarning(WU_MINUTES, 15);
    const CDateRecord r = RecordOf(*lunch);
    EXPECT_EQ(r.GetID(), 42u);
    EXPECT_EQ(r.GetTaskWord(), 7);
    EXPECT_EQ(r.GetStartTime(), Seconds(15, 6, 2026, 12));
    EXPECT_EQ(r.GetEndTime(), Seconds(15, 6, 2026, 13));
    EXPECT_EQ(r.GetDescription(), "Lunch");
    EXPECT_EQ(r.GetNote(), "with Bob\r--\rat noon") << "cut at the first separator";
    EXPECT_FALSE(r.IsUntimed());
    EXPECT_TRUE(r.IsAlarmOn());
    EXPECT_EQ(r.GetAlarmUnit(), 0);
    EXPECT_EQ(r.GetAlarmAdvance(), 15);
    EXPECT_EQ(r.GetRepeatType(), CDateRecord::repeatNone);

    std::unique_ptr<CTask> day(NewTask("Holiday", At(16, 6, 2026, 9), At(16, 6, 2026, 17)));
    // The tickler flag makes the record untimed. Its end then falls back to the start, so the
    // 17:00 of the task is not in the record.
    day->SetFlags(day->GetFlags() | TF_TICKLER);
    const CDateRecord untimed = RecordOf(*day);
    EXPECT_TRUE(untimed.IsUntimed());
    EXPECT_EQ(untimed.GetEndTime(), untimed.GetStartTime());
    EXPECT_FALSE(untimed.IsAlarmOn());
    EXPECT_EQ(untimed.GetNote(), "");

    // And back: the texts join again, the flags follow the record.
    const CTask back = TaskOf(r);
    EXPECT_EQ(back.GetText(), "Lunch\r--\rwith Bob\r--\rat noon");
    EXPECT_EQ(back.GetHandheldId(), 42u);
    EXPECT_EQ(back.GetStart(), At(15, 6, 2026, 12));
    EXPECT_EQ(back.GetEnd(), At(15, 6, 2026, 13));
    EXPECT_FALSE(back.IsEmpty());
    EXPECT_FALSE(back.IsTickler());
    EXPECT_TRUE(back.GetFlags() & TF_ALARM);
    EXPECT_TRUE(TaskOf(untimed).IsTickler());
    // Joining trims the end of the text: the two blanks and the line end of the note go, the
    // separator in front of it stays.
    CDateRecord spaced = r;
    spaced.SetNote("trailing  \r\n");
    EXPECT_EQ(TaskOf(spaced).GetText(), "Lunch\r--\rtrailing");
}

TEST_F(HandheldDateTest, AlarmUnitsBothWays)
{
    struct Case {
        int kind, count;        // the task's warning
        int unit, advance;      // the record's alarm
        int backKind, backCount;
    };
    // Units on the record are 0 for minutes, 1 for hours and 2 for days. Weeks have no unit of
    // their own: 2 weeks go out as 2 * 7 = 14 days and come back as weeks because 14 divides by 7,
    // while 2 days stay days. A custom warning goes out as 0 minutes and returns as WU_NONE with
    // the alarm flag still set.
    const Case cases[] = {
        {WU_MINUTES, 30, 0, 30, WU_MINUTES, 30},
        {WU_HOURS, 3, 1, 3, WU_HOURS, 3},
        {WU_DAYS, 2, 2, 2, WU_DAYS, 2},
        {WU_WEEKS, 2, 2, 14, WU_WEEKS, 2},
        {WU_CUSTOM, 9, 0, 0, WU_NONE, 0},
    };
    for (const Case& c : cases) {
        std::unique_ptr<CTask> task(NewTask("Alarm", At(15, 6, 2026, 12), At(15, 6, 2026, 13)));
        task->SetWarning(c.kind, c.count);
        const CDateRecord r = RecordOf(*task);
        EXPECT_TRUE(r.IsAlarmOn()) << c.kind;
        EXPECT_EQ(r.GetAlarmUnit(), c.unit) << c.kind;
        EXPECT_EQ(r.GetAlarmAdvance(), c.advance) << c.kind;
        const CTask back = TaskOf(r);
        EXPECT_EQ(back.GetWarningUnit(), c.backKind) << c.kind;
        EXPECT_EQ(back.GetWarningCount(), c.backCount) << c.kind;
        EXPECT_TRUE(back.GetFlags() & TF_ALARM) << c.kind;
    }
    // Advances beyond one byte from the handheld: the largest unit that holds them exactly.
    struct Wide {
        int unit, advance;
        int kind, count;
    };
    // 300 minutes are 5 hours, 2880 minutes are 48 hours and so 2 days, 336 hours are 14 days and
    // so 2 weeks, and 700 days are 100 weeks. 257 minutes fit no larger unit evenly: 4 hours and
    // 17 minutes are rounded up to 5 hours.
    for (const Wide& w : {Wide{0, 300, WU_HOURS, 5}, Wide{0, 2880, WU_DAYS, 2}, Wide{1, 336, WU_WEEKS, 2},
                          Wide{2, 700, WU_WEEKS, 100}, Wide{0, 257, WU_HOURS, 5}}) {
        CDateRecord r = Timed(Seconds(15, 6, 2026, 12), Seconds(15, 6, 2026, 13));
        r.SetAlarmOn(true);
        r.SetAlarmUnit(w.unit);
        r.SetAlarmAdvance(w.advance);
        const CTask back = TaskOf(r);
        EXPECT_EQ(back.GetWarningUnit(), w.kind) << w.advance;
        EXPECT_EQ(back.GetWarningCount(), w.count) << w.advance;
    }
    // No alarm on the record clears the task's.
    std::unique_ptr<CTask> warned(NewTask("Alarm", At(15, 6, 2026, 12), At(15, 6, 2026, 13)));
    warned->SetWarning(WU_HOURS, 2);
    warned->SetFlags(warned->GetFlags() | TF_ALARM);
    // The task goes in with a warning and the flag set, so the checks show that unit, count and
    // flag are reset and not merely left alone.
    const CTask cleared = TaskOf(Timed(Seconds(15, 6, 2026, 12), Seconds(15, 6, 2026, 13)), *warned);
    EXPECT_EQ(cleared.GetWarningUnit(), WU_NONE);
    EXPECT_EQ(cleared.GetWarningCount(), 0);
    EXPECT_FALSE(cleared.GetFlags() & TF_ALARM);
}

TEST_F(HandheldDateTest, EveryRepeatBothWays)
{
    // 15 June 2026 is a Monday.
    const CTime start = At(15, 6, 2026, 9);
    const CTime end = At(15, 6, 2026, 10);
    const CCalDate until(30, 9, 2026);
    const int32_t untilSeconds = Seconds(30, 9, 2026);
    struct Case {
        const char* name;
        int kind, interval;
        std::uint16_t mask;
        bool forEver;
        // A value of -1 skips the check for that field. 0 is a real value, as for Sunday or
        // January, and is checked.
        int32_t repeat, weekday, weekdayMask, week, day, month;
    };
    // Weekdays count from Sunday as 0, so 0x2A, bits 1, 3 and 5, is Monday, Wednesday and Friday.
    // In the by-week mask bits 0 to 4 are the week and the weekdays follow from bit 5: the third
    // Friday is bit 2 and bit 5 + 5 = 10. A yearly mask has the month from 1 to 12 in its low four
    // bits and the day above, so 24 December is 12 + 24 * 16 = 396, while the record counts months
    // from 0 and holds 11.
    const Case cases[] = {
        {"daily", RK_DAYS, 2, 0, false, CDateRecord::repeatDaily, 1, -1, -1, -1, -1},
        {"weekly", RK_WEEKS, 1, 0x2A, true, CDateRecord::repeatWeekly, -1, 0x2A, -1, -1, -1},
        {"third friday", RK_MONTHS_BY_WEEK, 1, (1u << 2) | (1u << 10), false, CDateRecord::repeatMonthlyByWeekday, 5, -1, 2, -1, -1},
        {"last sunday", RK_MONTHS_BY_WEEK, 3, (1u << 4) | (1u << 5), true, CDateRecord::repeatMonthlyByWeekday, 0, -1, 4, -1, -1},
        {"on the 15th", RK_MONTHS_ON_DAY, 1, 15, false, CDateRecord::repeatMonthlyByDate, -1, -1, -1, 15, -1},
        {"24 december", RK_YEARS_ON_DATE, 1, 12 | (24 << 4), true, CDateRecord::repeatYearlyByDate, -1, -1, -1, 24, 11},
        {"1 january", RK_YEARS_ON_DATE, 2, 1 | (1 << 4), false, CDateRecord::repeatYearlyByDate, -1, -1, -1, 1, 0},
    };
    for (const Case& c : cases) {
        std::unique_ptr<CTask> task(NewTask(c.name, start, end, 5));
        task->SetRecurrence(Rule(c.kind, c.interval, c.mask, c.forEver ? CCalDate::FromValue(0x07F40101) : until));
        const CDateRecord r = RecordOf(*task);
        EXPECT_EQ(r.GetRepeatType(), c.repeat) << c.name;
        EXPECT_EQ(r.GetRepeatInterval(), c.interval) << c.name;
        EXPECT_EQ(r.GetRepeatEnd(), c.forEver ? 1956517199 : untilSeconds) << c.name;
        EXPECT_EQ(r.GetRepeatExtra(), 0) << c.name;
        if (c.weekday >= 0) EXPECT_EQ(r.GetWeekday(), c.weekday) << c.name;
        if (c.weekdayMask >= 0) EXPECT_EQ(r.GetWeekdayMask(), c.weekdayMask) << c.name;
        if (c.week >= 0) EXPECT_EQ(r.GetWeekOfMonth(), c.week) << c.name;
        if (c.day >= 0) EXPECT_EQ(r.GetDayOfMonth(), c.day) << c.name;
        if (c.month >= 0) EXPECT_EQ(r.GetMonthIndex(), c.month) << c.name;

        const CTask back = TaskOf(r);
        ASSERT_NE(back.GetRecurrence(), nullptr) << c.name;
        EXPECT_EQ(back.GetRecurrence()->Kind(), c.kind) << c.name;
        EXPECT_EQ(back.GetRecurrence()->Interval(), c.interval) << c.name;
        if (c.kind != RK_DAYS) EXPECT_EQ(back.GetRecurrence()->Mask(), c.mask) << c.name;
        EXPECT_EQ(back.GetRecurrence()->Until(), c.forEver ? CCalDate::FromValue(0x07F40101) : until) << c.name;
    }
}

TEST_F(HandheldDateTest, RepeatValuesTheCalendarCannotHoldAsTheyAre)
{
    CDateRecord r = Timed(Seconds(15, 6, 2026, 9), Seconds(15, 6, 2026, 10));
    r.SetRepeatType(CDateRecord::repeatYearlyByDate);
    // An interval above 31 is cut to 31. December has the month index 11, so 13 lies outside the
    // year and becomes month 12, which with day 3 gives the mask 12 + 3 * 16 = 60. The conversion
    // itself still succeeds.
    r.SetRepeatInterval(40);
    r.SetMonthIndex(13);
    r.SetDayOfMonth(3);
    r.SetRepeatEnd(1956517199);
    const CTask back = TaskOf(r);
    ASSERT_NE(back.GetRecurrence(), nullptr);
    EXPECT_EQ(back.GetRecurrence()->Interval(), 31);
    EXPECT_EQ(back.GetRecurrence()->Mask(), 12 | (3 << 4)) << "a month outside the year: December";

    // The copy still carries the interval, month and day of the yearly repeat. The repeat type
    // alone decides, so even a task that repeated before loses its recurrence.
    CDateRecord plain = r;
    plain.SetRepeatType(CDateRecord::repeatNone);
    std::unique_ptr<CTask> repeating(NewTask("x", At(15, 6, 2026, 9), At(15, 6, 2026, 10)));
    repeating->SetRecurrence(Rule(RK_DAYS, 1, 0));
    EXPECT_EQ(TaskOf(plain, *repeating).GetRecurrence(), nullptr) << "no repeat: no recurrence";
}

TEST_F(HandheldDateTest, ExceptionsAreLocalMidnights)
{
    std::unique_ptr<CTask> task(NewTask("Daily", At(15, 6, 2026, 9), At(15, 6, 2026, 10)));
    task->SetRecurrence(Rule(RK_DAYS, 1, 0, CCalDate(30, 6, 2026)));
    task->SetExceptionDate(CCalDate(17, 6, 2026), true);
    task->SetExceptionDate(CCalDate(20, 6, 2026), true);
    const CDateRecord r = RecordOf(*task);
    EXPECT_EQ(r.GetExceptions(), (std::vector<int32_t>{Seconds(17, 6, 2026), Seconds(20, 6, 2026)}));

    CDateRecord other = r;
    // The task passed in still has its exceptions on 17 and 20 June. The record's list replaces
    // them: exceptions are kept as days from the start, 18 - 15 = 3, and the 17th occurs again.
    other.SetExceptions({Seconds(18, 6, 2026)});
    const CTask back = TaskOf(other, *task);
    ASSERT_NE(back.GetRecurrence(), nullptr);
    EXPECT_EQ(back.GetRecurrence()->Exceptions(), std::vector<std::int32_t>{3}) << "the old exceptions are gone";
    EXPECT_FALSE(back.OccursOn(CCalDate(18, 6, 2026)));
    EXPECT_TRUE(back.OccursOn(CCalDate(17, 6, 2026)));
}

TEST_F(HandheldDateTest, ATaskOverSeveralDaysGoesAsADailyEventAndComesBack)
{
    // The span goes out as a daily repeat of interval 1 whose repeat end equals the event's end,
    // 17 June at 12. Converted onto the original trip, that pattern becomes a span again.
    std::unique_ptr<CTask> trip(NewTask("Trip", At(15, 6, 2026, 10), At(17, 6, 2026, 12), 88));
    const CDateRecord r = RecordOf(*trip);
    EXPECT_EQ(r.GetRepeatType(), CDateRecord::repeatDaily);
    EXPECT_EQ(r.GetRepeatInterval(), 1);
    EXPECT_EQ(r.GetWeekday(), 1);
    EXPECT_EQ(r.GetRepeatEnd(), Seconds(17, 6, 2026, 12));
    EXPECT_EQ(r.GetEndTime(), Seconds(17, 6, 2026, 12));

    const CTask back = TaskOf(r, *trip);
    EXPECT_EQ(back.GetRecurrence(), nullptr) << "the same task, not a daily repeat";
    EXPECT_EQ(back.GetStart(), At(15, 6, 2026, 10));
    EXPECT_EQ(back.GetEnd(), At(17, 6, 2026, 12));

    // A daily event that the handheld made repeats.
    CDateRecord handheld = r;
    // With the repeat end on 20 June and the event still ending on the 17th the record no longer
    // matches the trip, so it is taken for a real daily repeat. Converted onto an empty task, even
    // the unchanged record repeats.
    handheld.SetRepeatEnd(Seconds(20, 6, 2026));
    const CTask repeats = TaskOf(handheld, *trip);
    ASSERT_NE(repeats.GetRecurrence(), nullptr);
    EXPECT_EQ(repeats.GetRecurrence()->Kind(), RK_DAYS);
    EXPECT_EQ(TaskOf(r).GetRecurrence() != nullptr, true) << "a new task has no span to come back to";
}

TEST_F(HandheldDateTest, CompatibilityTexts)
{
    struct Case {
        int32_t kind, interval, weekday, week, day, month;
        const char* ending;
    };
    // Without a repeat the values are not looked at, however far out of range. The repeating cases
    // sit on the limits: interval 32, weekday 7, day 32 and month index 12 are reported, and week
    // 4 passes where week 5 does not. The yearly weekday repeat is reported for its type.
    const Case cases[] = {
        {CDateRecord::repeatNone, 40, 9, 9, 40, 20, ""},
        {CDateRecord::repeatDaily, 32, 0, 0, 0, 0, "\" has recurring interval more than 31."},
        {CDateRecord::repeatMonthlyByWeekday, 1, 3, 2, 0, 0, ""},
        {CDateRecord::repeatMonthlyByWeekday, 1, 5, 4, 0, 0, ""},
        {CDateRecord::repeatMonthlyByWeekday, 1, 5, 5, 0, 0, "\" recurs on the last week."},
        {CDateRecord::repeatMonthlyByWeekday, 1, 7, 1, 0, 0, "\" has invalid recurring day index."},
        {CDateRecord::repeatMonthlyByDate, 1, 0, 0, 32, 0, "\" has invalid recurring day number."},
        {CDateRecord::repeatYearlyByDate, 1, 0, 0, 5, 12, "\" has invalid recurring month index."},
        {CDateRecord::repeatYearlyByDate, 1, 0, 0, 32, 11, "\" has invalid recurring day number."},
        {CDateRecord::repeatYearlyByDate, 1, 0, 0, 24, 11, ""},
        {CDateRecord::repeatYearlyByWeekday, 1, 0, 0, 0, 0, "\" uses yearly-by-day recurring type."},
    };
    for (const Case& c : cases) {
        CDateRecord r = Timed(0, 0, "Meet");
        r.SetRepeatType(c.kind);
        r.SetRepeatInterval(c.interval);
        r.SetWeekday(c.weekday);
        r.SetWeekOfMonth(c.week);
        r.SetDayOfMonth(c.day);
        r.SetMonthIndex(c.month);
        const CCDKDateRecord record(std::make_unique<CDateRecord>(r));
        // The prefix opens the quotes around the description, and each ending that is not empty
        // starts with the closing one. An empty ending stands for no message.
        const std::string expected = *c.ending ? std::string("Palm Datebook Record \"Meet") + c.ending : std::string();
        EXPECT_EQ(record.CheckCompatibility(), expected) << c.kind << "/" << c.week;
    }
    EXPECT_EQ(CCDKDateRecord(std::unique_ptr<CDateRecord>()).CheckCompatibility(), "Invalid Palm Datebook Record");
    CCDKDateTable table;
    EXPECT_EQ(table.CheckElement(nullptr), "Invalid item");
    EXPECT_EQ(table.CheckElement(root), "Item type is incompatible with Palm Datebook");
}

// Starts from a calendar with a task of handheld ID 11, a task with ID 0 and a diary day. They
// fall on 16, 17 and 18 June, which fixes their order.
class HandheldCalendarTest : public HandheldDateTest
{
protected:
    void SetUp() override
    {
        HandheldDateTest::SetUp();
        calendar = Datebook();
        ASSERT_NE(calendar, nullptr);
        calendar->AddTask(NewTask("Dentist", At(16, 6, 2026, 9), At(16, 6, 2026, 10), 11), false);
        calendar->AddTask(NewTask("Review\r--\rbring notes", At(17, 6, 2026, 14), At(17, 6, 2026, 15), 0), false);
        calendar->GetDiary().Insert(new COneDayDiaryEntry(CCalDate(18, 6, 2026), "A quiet day"));
    }
    // Lists the tasks that are not empty, then the diary entries, such as "diary 18.06 A quiet
    // day". Comparing two such lists shows a change in text, order or number.
    std::vector<std::string> Texts()
    {
        std::vector<std::string> texts;
        for (const CTask* task : calendar->GetTaskList().Tasks())
            if (!task->IsEmpty()) texts.push_back(task->GetText());
        for (int i = 0; i < calendar->GetDiary().GetSize(); ++i)
            texts.push_back("diary " + calendar->GetDiary().GetAt(i)->GetDate().Format("%d.%m") + " " +
                            calendar->GetDiary().GetAt(i)->GetText());
        return texts;
    }
    CCalendarData* calendar = nullptr;
};

TEST_F(HandheldCalendarTest, TheCalendarIsMadeOnce)
{
    EXPECT_EQ(calendar->GetCaption(), "Palm Datebook");
    EXPECT_EQ(g_pHandheldCalendar, calendar);
    EXPECT_EQ(calendar->GetParentElement(), root);
    CCDKDateTable table;
    EXPECT_EQ(table.GetSyncElement(true), calendar);
    EXPECT_EQ(table.CheckElement(calendar), "");
}

TEST_F(HandheldCalendarTest, TasksAndDiaryDaysBecomeRecordsWithSequenceNumbers)
{
    CCDKDateTable previous;
    auto categories = std::make_unique<CPCategoryMgr>();
    categories->AddUnfiled();
    previous.SetCategoryMgr(std::move(categories));
    auto kept = std::make_unique<CDateRecord>();
    // The Dentist task has the ID 11 too. Its export starts from the previous record of that ID,
    // which is how a value the task does not supply, such as the first extra, outlives a sync.
    kept->SetID(11);
    kept->SetExtra1(1234);  // carried over from the handheld
    ASSERT_EQ(previous.AddCustomRecord(std::move(kept)), 0);

    CCDKDateTable table;
    // Both tables come with a category manager so that the check below means something: the fill
    // drops the table's own and does not take over the one of previous.
    table.SetCategoryMgr(std::make_unique<CPCategoryMgr>());
    ASSERT_EQ(table.FillFromElement(calendar, &previous, true), 0);
    EXPECT_EQ(table.GetCategoryMgr(), nullptr);
    ASSERT_EQ(table.GetRecordCount(), 3);
    EXPECT_EQ(Date(table, 0).GetDescription(), "Dentist");
    EXPECT_EQ(Date(table, 0).GetExtra1(), 1234) << "started as the previous record";
    EXPECT_EQ(Date(table, 1).GetDescription(), "Review");
    EXPECT_EQ(Date(table, 1).GetNote(), "bring notes");
    EXPECT_EQ(Date(table, 2).GetDescription(), "Diary:");
    EXPECT_EQ(Date(table, 2).GetNote(), "A quiet day");
    EXPECT_TRUE(Date(table, 2).IsUntimed());
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(table.GetRecord(i)->GetSequenceNumber(), i + 1);
    // The numbers are stored on the tasks as well and run on through the diary, whose entry gets 3
    // after the two tasks.
    EXPECT_EQ(calendar->GetTaskList().Tasks().front()->GetHandheldPosition(), 1u);
    EXPECT_EQ(calendar->GetDiary().GetAt(0)->GetTask()->GetHandheldPosition(), 3u);
}

TEST_F(HandheldCalendarTest, RecordsReplaceTheTasksKeepingWhatTheDatebookDoesNotCarry)
{
    CCDKDateTable table;
    ASSERT_EQ(table.FillFromElement(calendar, nullptr, true), 0);
    // Set after the export, so the table cannot hold it. Finding it after the import shows that
    // the result does not come from the record alone.
    calendar->GetTaskList().Tasks().front()->SetFolderText("kept folder");
    // The handheld changed the dentist, deleted the review, wrote a lower-case diary day and
    // added one event.
    Date(table, 0);
    const_cast<CDateRecord&>(Date(table, 0)).SetDescription("Dentist moved");
    table.GetRecord(1)->ModifyStatus(kCdkDeleted, true);
    // The title is matched without regard to case, so this untimed event becomes a diary entry
    // with the note as its text.
    CDateRecord diary = Timed(Seconds(20, 6, 2026), Seconds(20, 6, 2026), "diary:");
    diary.SetUntimed(true);
    diary.SetNote("From the handheld");
    ASSERT_EQ(table.AddCustomRecord(std::make_unique<CDateRecord>(diary)), 0);
    ASSERT_EQ(table.AddCustomRecord(std::make_unique<CDateRecord>(
                  Timed(Seconds(15, 6, 2026, 8), Seconds(15, 6, 2026, 9), "New"))), 0);

    ASSERT_EQ(table.ApplyToElement(calendar), 0);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"New", "Dentist moved", "diary 18.06 A quiet day",
                                                 "diary 20.06 From the handheld"}));
    const CTask* dentist = *std::next(calendar->GetTaskList().Tasks().begin());
    EXPECT_EQ(dentist->GetFolderText(), "kept folder");
    EXPECT_EQ(dentist->GetHandheldId(), 11u);
}

TEST_F(HandheldCalendarTest, ARefusedImportLeavesTheCalendarAsItWas)
{
    const std::vector<std::string> before = Texts();
    CCDKDateTable table;
    ASSERT_EQ(table.FillFromElement(calendar, nullptr, true), 0);
    // The import is all or nothing. This change is valid and stands ahead of the wrapper without a
    // date record, so it would show in Texts if records were applied one by one until the first
    // failure.
    const_cast<CDateRecord&>(Date(table, 0)).SetDescription("Changed");
    table.AppendRecord(std::make_unique<CCDKDateRecord>(std::unique_ptr<CDateRecord>()));
    EXPECT_EQ(table.ApplyToElement(calendar), -5);
    EXPECT_EQ(Texts(), before);

    // With the conversion option off a record the calendar cannot hold is reported.
    CCDKDateTable odd;
    ASSERT_EQ(odd.FillFromElement(calendar, nullptr, true), 0);
    const_cast<CDateRecord&>(Date(odd, 0)).SetRepeatType(CDateRecord::repeatYearlyByWeekday);
    SetAutoConvertToPP(false);
    EXPECT_EQ(odd.ApplyToElement(calendar), -5);
    EXPECT_EQ(Texts(), before);
    // One message after two refused imports: the first returned -5 without showing any.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], "Palm Datebook was not synchronized with Korvane Calendar because:\nPalm Datebook Record "
                        "\"Dentist\" uses yearly-by-day recurring type.\nTo correct this issue please check Tools | "
                        "Options | Synchronization\n| At time of sync, convert data to Palm compatibility option.");
}

TEST_F(HandheldCalendarTest, AnIncompatibleCalendarIsNotExportedWithoutTheConversion)
{
    // Weekly on Mondays from a Friday.
    CTask* odd = NewTask("Odd", At(19, 6, 2026, 9), At(19, 6, 2026, 10));
    odd->SetRecurrence(Rule(RK_WEEKS, 1, 1u << 1));
    // Tasks come in so from older files; the editing of the calendar refuses them.
    ASSERT_TRUE(calendar->GetTaskList().InsertSorted(odd));
    CCDKDateTable table;
    // The third argument is the conversion. Without it one bad task refuses the whole export: the
    // valid tasks are not written either and the table stays empty.
    EXPECT_EQ(table.FillFromElement(calendar, nullptr, false), -5);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].rfind("KVW Calendar was not synchronized with Palm Datebook because:\n", 0), 0u);
    EXPECT_EQ(table.GetRecordCount(), 0);
    EXPECT_EQ(table.FillFromElement(calendar, nullptr, true), 0) << "with the conversion on";
}

} // namespace
