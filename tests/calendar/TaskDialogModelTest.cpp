/*
 * Checks the state behind the task and recurrence dialogs without any window. A selection object
 * is filled from a task and a day, its fields are changed as a user would change them, and Apply
 * or WriteRecord puts them back into the task, whose times, flags or mask are then compared. Fill
 * has to come first, since it sets the fields the later calls work on. The last test uses free
 * functions that look for conflicts and edit exception dates directly on a task.
 */
#include "CalendarFixture.h"

#include <memory>

#include "calendar/CalDataTask.h"
#include "calendar/CalDataTaskList.h"
#include "calendar/RecurrenceSelection.h"
#include "calendar/TaskTimeSelection.h"

namespace {

class TaskDialogModelTest : public CalendarTest
{
protected:
    // The length is given in minutes and added to the start in seconds; the defaults give 10:00 to
    // 11:00 on Monday, 15 June 2026.
    static CTask Meeting(int hour = 10, int minute = 0, int minutes = 60)
    {
        const CTime start(2026, 6, 15, hour, minute, 0);
        CTask task(start, start + minutes * 60);
        task.SetText("Meeting");
        return task;
    }
    // The task takes over the rule. Nothing is checked here, so the mask must already have the
    // layout of its kind.
    static void Repeat(CTask& task, int kind, int interval, std::uint16_t mask)
    {
        auto rule = std::make_unique<CTaskRecurrence>();
        rule->SetRule(kind, interval, mask);
        rule->SetUntil(ForEverDate());
        task.SetRecurrence(std::move(rule));
    }
};

// ---- Task properties --------------------------------------------------------------------------

TEST_F(TaskDialogModelTest, ATicklerOpensAsTicklerWithAnEndAnHourLaterAndIsSavedWithoutLength)
{
    const CTime midnight(2026, 6, 15, 0, 0, 0);
    CTask tickler(midnight, midnight);
    tickler.SetText("Renew");
    tickler.SetFlags(tickler.GetFlags() | TF_TICKLER);
    CTaskTimeSelection selection;
    selection.Fill(tickler, CCalDate(15, 6, 2026));
    EXPECT_EQ(selection.type, TT_TICKLER);
    // Fill shows 01:00 although the task itself ends at 00:00, so Apply must not write this end
    // back.
    EXPECT_EQ(selection.end, midnight + 3600);
    selection.Apply(tickler, CCalDate(15, 6, 2026));
    // Mended: a tickler's end is its start, not one hour later.
    EXPECT_EQ(tickler.GetEnd(), tickler.GetStart());
    EXPECT_TRUE(tickler.IsTickler());
}

TEST_F(TaskDialogModelTest, TypesStartsAndEnds)
{
    CTask task = Meeting();
    CTaskTimeSelection selection;
    selection.Fill(task, CCalDate(15, 6, 2026));
    EXPECT_EQ(selection.type, TT_REGULAR);
    // Moving the start from 10:00 to 11:30 moves the end from 11:00 to 12:30.
    selection.MoveStart(CTime(2026, 6, 15, 11, 30, 0));
    EXPECT_EQ(selection.end, CTime(2026, 6, 15, 12, 30, 0));
    // An end before the start is refused and the end stays.
    EXPECT_FALSE(selection.SetEnd(CTime(2026, 6, 15, 11, 0, 0)));
    EXPECT_EQ(selection.end, CTime(2026, 6, 15, 12, 30, 0));
    EXPECT_TRUE(selection.SetEnd(CTime(2026, 6, 15, 13, 0, 0)));
    selection.Apply(task, CCalDate(15, 6, 2026));
    EXPECT_EQ(task.GetStart(), CTime(2026, 6, 15, 11, 30, 0));
    EXPECT_EQ(task.GetEnd(), CTime(2026, 6, 15, 13, 0, 0));

    CTask spanning(CTime(2026, 6, 15, 22, 0, 0), CTime(2026, 6, 17, 9, 0, 0));
    spanning.SetText("Trip");
    // The selection still holds the meeting's values; Fill has to replace them, and finds the type
    // from the different start and end days.
    selection.Fill(spanning, CCalDate(15, 6, 2026));
    EXPECT_EQ(selection.type, TT_MULTI_DAY);
    // A regular task takes its end's time on the start day: an end before the start gets an hour.
    selection.type = TT_REGULAR;
    // The end's 09:00 on 15 June lies before the start at 22:00, so the end becomes 22:00 plus one
    // hour.
    selection.Apply(spanning, CCalDate(15, 6, 2026));
    EXPECT_EQ(spanning.GetEnd(), CTime(2026, 6, 15, 23, 0, 0));
}

TEST_F(TaskDialogModelTest, TextDoneAlarmAndOptions)
{
    CTask task = Meeting();
    task.SetFlags(task.GetFlags() | TF_ALARM);
    CTaskTimeSelection selection;
    selection.Fill(task, CCalDate(15, 6, 2026));
    EXPECT_TRUE(selection.alarm);
    selection.OnDoneClicked(true, false);
    EXPECT_FALSE(selection.alarm) << "Done on a task without recurrence clears Alarm";
    // These two options are stored in the two lowest bits of the second flag word.
    selection.eMail = selection.showInSelector = true;
    selection.Apply(task, CCalDate(15, 6, 2026));
    EXPECT_TRUE(task.GetFlags() & TF_DONE);
    EXPECT_FALSE(task.GetFlags() & TF_ALARM);
    EXPECT_EQ(task.GetFlags2() & 3u, 3u);
    selection.note.clear();
    selection.Apply(task, CCalDate(15, 6, 2026));
    EXPECT_TRUE(task.IsEmpty()) << "an emptied note marks the task untitled";
}

TEST_F(TaskDialogModelTest, ACustomWarningAfterTheAlarmIsRefused)
{
    const CTime alarm(2026, 6, 15, 10, 0, 0);
    // A warning at the very moment of the alarm is still allowed; 60 seconds later is not.
    EXPECT_TRUE(IsWarningTimeValid(alarm, alarm));
    EXPECT_FALSE(IsWarningTimeValid(alarm + 60, alarm));
}

// ---- Recurrence -------------------------------------------------------------------------------

TEST_F(TaskDialogModelTest, ATaskWithoutRecurrenceOpensAsDaysForEver)
{
    CTask task = Meeting();
    task.SetFlags(task.GetFlags() | TF_DONE);
    CRecurrenceSelection selection;
    selection.Fill(task, CCalDate(15, 6, 2026));
    EXPECT_EQ(selection.kind, RK_DAYS);
    EXPECT_EQ(selection.interval, 1);
    EXPECT_EQ(selection.UntilText(), "For Ever ...");
    // Fill alone gives the task a recurrence, before any WriteRecord, and carries its done flag
    // over as done through the day passed in.
    ASSERT_NE(task.GetRecurrence(), nullptr);
    EXPECT_EQ(task.GetRecurrence()->DoneThrough(), CCalDate(15, 6, 2026));
}

TEST_F(TaskDialogModelTest, MasksReadAndWrittenByKind)
{
    struct Case {
        int kind;
        std::uint16_t mask;
    };
    const Case cases[] = {
        {RK_WEEKS, 0x1 | 0x4 | 0x80},          // Sunday, Tuesday, first week
        {RK_MONTHS_BY_WEEK, 0x2 | (0x4 << 5)}, // 2nd week, Tuesday
        {RK_MONTHS_BY_WEEK, 1u << 13},         // last day
    };
    for (const Case& c : cases) {
        CTask task = Meeting();
        Repeat(task, c.kind, 3, c.mask);
        // A new selection for each case, so that no week or weekday ticked by an earlier case can
        // reach the mask.
        CRecurrenceSelection selection;
        selection.Fill(task, CCalDate(15, 6, 2026));
        selection.WriteRecord(task);
        EXPECT_EQ(task.GetRecurrence()->Mask(), c.mask) << c.kind;
        EXPECT_EQ(task.GetRecurrence()->Interval(), 3);
    }
    CTask yearly = Meeting();
    // Month in the low four bits, day above them: 3 | (15 << 4) = 243 is 15 March.
    Repeat(yearly, RK_YEARS_ON_DATE, 1, std::uint16_t(3 | (15 << 4)));
    CRecurrenceSelection selection;
    selection.Fill(yearly, CCalDate(15, 6, 2026));
    EXPECT_EQ(selection.Summary(), "Every Year On March 15th");
    CTask monthly = Meeting();
    Repeat(monthly, RK_MONTHS_ON_DAY, 2, 5);
    selection = CRecurrenceSelection();
    selection.Fill(monthly, CCalDate(15, 6, 2026));
    EXPECT_EQ(selection.Summary(), "Every 2nd Month on the 05th");
}

TEST_F(TaskDialogModelTest, OkAndUpdateRefusals)
{
    CTask task = Meeting();
    CRecurrenceSelection s;
    s.Fill(task, CCalDate(15, 6, 2026));
    s.interval = 31;
    // An empty text means no objection; 31 is the largest interval accepted.
    EXPECT_EQ(s.CheckForOk(task, false), "");
    s.interval = 32;
    EXPECT_EQ(s.CheckForOk(task, false), "The recurrence interval can not exceed 31 day, please specify the valid interval.");
    // Mended: Update refuses such an interval too.
    EXPECT_EQ(s.CheckForUpdate(), s.CheckForOk(task, false));
    // Back to a valid interval, otherwise its message would hide the ones checked next.
    s.interval = 1;
    s.kind = RK_WEEKS;
    EXPECT_EQ(s.CheckForOk(task, false), "Incomplete entries for days of the week!");
    EXPECT_EQ(s.CheckForUpdate(), "Incomplete entries for days of the week.");
    s.kind = RK_MONTHS_BY_WEEK;
    s.lastDay = true;
    EXPECT_EQ(s.CheckForOk(task, false), "");
    // The last day alone was complete. A week without a weekday makes OK refuse, while Update
    // still accepts it.
    s.weeks[1] = true;
    EXPECT_EQ(s.CheckForOk(task, false), "Incomplete entries for month!");
    EXPECT_EQ(s.CheckForUpdate(), "");
    // With repeat off the rule's fields are not checked, so a weeks rule without weekdays passes.
    s.repeat = false;
    s.kind = RK_WEEKS;
    EXPECT_EQ(s.CheckForOk(task, false), "");
}

TEST_F(TaskDialogModelTest, ConflictsAndExceptions)
{
    CTaskList list;
    // 10:30 to 11:30 overlaps the daily 10:00 to 11:00 on 17 June. The tickler on the same day
    // must not be reported.
    auto* other = new CTask(CTime(2026, 6, 17, 10, 30, 0), CTime(2026, 6, 17, 11, 30, 0));
    other->SetText("Dentist\rbring card");
    list.InsertSorted(other);
    auto* tickler = new CTask(CTime(2026, 6, 17, 0, 0, 0), CTime(2026, 6, 17, 0, 0, 0));
    tickler->SetText("Tickler");
    tickler->SetFlags(tickler->GetFlags() | TF_TICKLER);
    list.InsertSorted(tickler);
    CTask daily = Meeting();
    Repeat(daily, RK_DAYS, 1, 0);
    const std::vector<std::string> lines = FindConflictLines(daily, nullptr, &list);
    ASSERT_EQ(lines.size(), 1u);
    // The day and month have no leading zeros, and the task's text is cut at its first carriage
    // return.
    EXPECT_EQ(lines[0], "17.6.2026 : Dentist");
    CTask allDay = daily;
    allDay.SetFlags(allDay.GetFlags() | TF_TICKLER);
    EXPECT_TRUE(FindConflictLines(allDay, nullptr, &list).empty()) << "an all-day task shows no conflicts";

    // Succeeds only for a day on which the task occurs, which is why the second try for 18 June
    // fails.
    EXPECT_TRUE(AddExceptionDate(daily, CCalDate(18, 6, 2026)));
    EXPECT_TRUE(AddExceptionDate(daily, CCalDate(20, 6, 2026)));
    EXPECT_EQ(ExceptionDates(daily), (std::vector<CCalDate>{CCalDate(18, 6, 2026), CCalDate(20, 6, 2026)}));
    EXPECT_FALSE(daily.OccursOn(CCalDate(18, 6, 2026)));
    EXPECT_FALSE(AddExceptionDate(daily, CCalDate(18, 6, 2026))) << "the task does not occur on it any more";
    ResetExceptionDates(daily);
    EXPECT_TRUE(ExceptionDates(daily).empty());
}

} // namespace
