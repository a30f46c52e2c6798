/*
 * Exercises calendars, date topics and task items through the fixture's tree: how tasks are
 * grouped, how edits and drops move them, how the kinds are stored and read back, and how
 * calendars made on a worker thread stay apart until they are placed. The usual path is to build a
 * calendar, change or store it, then compare the Outline or Texts strings. The record tests write
 * bytes in a given format version and load them into a fresh object, sometimes patching the bytes
 * in between. The threaded tests give the worker its own CGlobalData and hand results over through
 * atomics, a join or the user-interface loop.
 */
#include "CalendarItemFixture.h"

#include <atomic>
#include <fstream>
#include <functional>
#include <mutex>
#include <thread>

#include "support/AssertCounter.h"
#include "support/ScopedHost.h"
#include "calendar/CalendarHost.h"
#include "foundation/ClipFormats.h"
#include "foundation/DisplayLine.h"
#include "foundation/IniFile.h"
#include "topics/KorvaneArchive.h"
#include "topics/TopicsHost.h"

namespace {

class CalendarTreeTest : public CalendarItemTest
{
};

// Years and days are listed latest first, but the tasks within a day run by start time, earliest
// first: D at 8, A at 10, C at 12. The tasks are added out of order, so the expected text shows
// that each one is placed by its date. Counts add up along the branch: 3 tasks on the 7th and 1 on
// the 5th make 4 for March and for 2007.
TEST_F(CalendarTreeTest, TasksGoUnderYearMonthAndDayLatestFirst)
{
    CCalendarData* calendar = NewCalendar();
    calendar->AddTask(Task("A", 7, 3, 2007, 10), false);
    EXPECT_EQ(Outline(calendar), "2007 - (1 Task)\n"
                                 " March - (1 Task)\n"
                                 "  07, Wednesday - (1 Task)\n"
                                 "   A\n");
    calendar->AddTask(Task("B", 5, 3, 2007, 10), false);
    calendar->AddTask(Task("C", 7, 3, 2007, 12), false);
    calendar->AddTask(Task("D", 7, 3, 2007, 8), false);
    calendar->AddTask(Task("E", 1, 1, 2008, 8), false);
    EXPECT_EQ(Outline(calendar), "2008 - (1 Task)\n"
                                 " January - (1 Task)\n"
                                 "  01, Tuesday - (1 Task)\n"
                                 "   E\n"
                                 "2007 - (4 Tasks)\n"
                                 " March - (4 Tasks)\n"
                                 "  07, Wednesday - (3 Tasks)\n"
                                 "   D\n"
                                 "   A\n"
                                 "   C\n"
                                 "  05, Monday - (1 Task)\n"
                                 "   B\n");
}

TEST_F(CalendarTreeTest, WithoutTasksInTheSelectorItemsLieUnderTheCalendar)
{
    CalendarSettings().showTasksInSelector = 0;
    ApplyShowTasksInSelector();
    CCalendarData* calendar = NewCalendar();
    CTask* shown = Task("fired", 5, 3, 2007);
    // The fired dates must be set before AddTask, since they alone set this task apart from the
    // quiet one when the calendar decides what gets a line.
    shown->SetFiredDates(CCalDate(5, 3, 2007), CCalDate(5, 3, 2007));
    calendar->AddTask(Task("quiet", 7, 3, 2007), false);
    calendar->AddTask(shown, false);
    // Only a task whose alarm fired is shown then.
    EXPECT_EQ(Outline(calendar), "fired\n");
}

TEST_F(CalendarTreeTest, RemovingItemsAndTheTopicsTheyLeaveEmpty)
{
    CCalendarData* calendar = NewCalendar();
    CTask* a = Task("A", 7, 3, 2007);
    CTask* b = Task("B", 8, 4, 2007);
    calendar->AddTask(a, false);
    calendar->AddTask(b, false);
    CTask stranger(CTime(2007, 3, 7, 9, 0, 0), CTime(2007, 3, 7, 10, 0, 0));
    const std::string before = Outline(calendar);
    // The stranger falls on a day that has a topic, but the calendar does not hold it. The call
    // must answer false and leave the tree alone, and must not delete the task, which lives on the
    // stack.
    EXPECT_FALSE(calendar->RemoveTaskItem(&stranger));
    EXPECT_EQ(Outline(calendar), before);

    // A null replacement removes the task. A was the only task of March, so its day and month
    // topics go with it, while the year stays for B and its count falls from 2 to 1.
    EXPECT_TRUE(calendar->ReplaceTask(a, nullptr, false, true));
    EXPECT_EQ(Outline(calendar), "2007 - (1 Task)\n April - (1 Task)\n  08, Sunday - (1 Task)\n   B\n");
    EXPECT_EQ(Texts(calendar), "B@8.04 ");
}

// A title spells out what the topics shown above it leave unsaid. The flags at indexes 1 to 4
// stand for year, month, week and day. With the month shown, a day reads "07, Wednesday"; with the
// month off and the year on, it has to add "March"; with neither, it adds "2007" as well.
TEST_F(CalendarTreeTest, DateTopicTitlesByTheLevelShownAbove)
{
    struct Case { const char* name; std::array<bool, 5> levels; int kind; const char* title; };
    const Case cases[] = {
        {"year", {true, true, true, false, true}, CL_YEAR, "2007"},
        {"month under a year", {true, true, true, false, true}, CL_MONTH, "March"},
        {"month under the calendar", {true, false, true, false, true}, CL_MONTH, "2007, March"},
        {"week", {true, true, true, true, true}, CL_WEEK, "10"},
        {"day under a week", {true, true, true, true, true}, CL_DAY, "Wednesday, 07"},
        {"day under a month", {true, true, true, false, true}, CL_DAY, "07, Wednesday"},
        {"day under a year", {true, true, false, false, true}, CL_DAY, "07 March, Wednesday"},
        {"day under the calendar", {true, false, false, false, true}, CL_DAY, "07 March 2007, Wednesday"},
    };
    for (const Case& c : cases) {
        // GetCaption takes no levels as an argument, so the global has to hold the case's flags
        // before the title is asked for.
        g_CalShownLevels = c.levels;
        CCalTopicData topic(c.kind, CCalDate(7, 3, 2007));
        std::string title;
        topic.GetCaption(title);
        EXPECT_EQ(title, c.title) << c.name;
    }
}

TEST_F(CalendarTreeTest, DatePeriodsByKind)
{
    struct Case { int kind; CCalDate date, first, last; };
    // The date given may be any day inside the period. A century year is a leap year only if 400
    // divides it, so February ends on the 29th in 2000 and on the 28th in 1900. Weeks run from
    // Sunday to Saturday: Wednesday 7 March 2007 lies in the week of the 4th to the 10th.
    const Case cases[] = {
        {CL_YEAR, CCalDate(7, 3, 2007), CCalDate(1, 1, 2007), CCalDate(31, 12, 2007)},
        {CL_MONTH, CCalDate(7, 2, 2000), CCalDate(1, 2, 2000), CCalDate(29, 2, 2000)},
        {CL_MONTH, CCalDate(7, 2, 1900), CCalDate(1, 2, 1900), CCalDate(28, 2, 1900)},
        {CL_WEEK, CCalDate(7, 3, 2007), CCalDate(4, 3, 2007), CCalDate(10, 3, 2007)},
        {CL_DAY, CCalDate(7, 3, 2007), CCalDate(7, 3, 2007), CCalDate(7, 3, 2007)},
    };
    for (const Case& c : cases) {
        CCalTopicData topic(c.kind, c.date);
        EXPECT_EQ(topic.GetBeginDate(), c.first) << c.kind;
        EXPECT_EQ(topic.GetEndDate(), c.last) << c.kind;
    }
}

TEST_F(CalendarTreeTest, TaskItemCaptionPathAndStatus)
{
    CCalendarData* calendar = NewCalendar();
    CTask* task = Task("Dentist\rbring card", 7, 3, 2007, 10);
    calendar->AddTask(task, false);
    CCalTaskData* item = calendar->GetTaskItem(task);
    ASSERT_NE(item, nullptr);
    std::string line;
    // With -1 nothing is cut. The carriage return in the text becomes a blank, so the item keeps
    // to one line, and the date and time range follow the text.
    item->GetCaptionText(line, -1, false);
    EXPECT_EQ(line, "Dentist bring card (7.3.2007 10:00 - 11:00)");
    // A limit of 7 is used up by the seven letters of "Dentist", so neither the second line nor
    // the times appear.
    item->GetCaptionText(line, 7, false);
    EXPECT_EQ(line, "Dentist");

    std::string path;
    item->GetPath(path); // the test's root is no data file: the path ends there
    // The zero characters are appended one by one, because a zero inside a plain literal would end
    // the string there. Unlike the caption, the path keeps the carriage return of the task's text.
    const std::string component = std::string("131531527") + '\0' + "Dentist\rbring card" + '\0';
    // Both sizes are unsigned, so a path shorter than the component would make the subtraction
    // below wrap round. The assertion stops the test first.
    ASSERT_GE(path.size(), component.size());
    EXPECT_EQ(path.substr(path.size() - component.size()), component) << "the item's own part comes last";

    std::string codes;
    item->AppendKindStatusIcons(codes);
    std::string plain;
    DisplayLine::AppendIcon(plain, 100);
    EXPECT_EQ(codes, plain);
    // The icon follows the state of the task when it is asked for: setting the fired dates on the
    // task turns icon 100 into 101 without a call on the item. The string is cleared each time
    // because the function appends.
    task->SetFiredDates(CCalDate(7, 3, 2007), CCalDate(7, 3, 2007));
    codes.clear();
    item->AppendKindStatusIcons(codes);
    std::string alarm;
    DisplayLine::AppendIcon(alarm, 101);
    EXPECT_EQ(codes, alarm);
    EXPECT_EQ(item->GetIconTip(101), "Calendar task (Alarm)");

    // Once the alarm is cleared the item is a plain task item again.
    g_pAlarmTask = task;
    // ClearCurrentAlarm takes no arguments and works on the two alarm globals, so the test sets
    // the task and its calendar by hand, as if the alarm were being shown.
    g_pAlarmCalendar = calendar;
    ClearCurrentAlarm();
    EXPECT_EQ(g_pAlarmTask, nullptr);
    // This has to stop the test on a mismatch, because the old item pointer is used again right
    // after it.
    ASSERT_EQ(calendar->GetTaskItem(task), item);
    codes.clear();
    item->AppendKindStatusIcons(codes);
    EXPECT_EQ(codes, plain);
}

class CalendarReplaceTest : public CalendarItemTest
{
};

TEST_F(CalendarReplaceTest, AChangedTimeMovesTheItemAndARenameKeepsIt)
{
    CCalendarData* calendar = NewCalendar();
    CTask* a = Task("A", 7, 3, 2007, 10);
    calendar->AddTask(a, false);
    calendar->AddTask(Task("B", 7, 3, 2007, 12), false);
    CElementData::CurrentElement = calendar->GetTaskItem(a);

    // The edit is made on a copy. ReplaceTask takes the values over into the task the calendar
    // already holds, so the pointer a stays valid and goes on finding the item, and the copy stays
    // with the test.
    CTask later(*a);
    later.SetTimes(CTime(2007, 3, 7, 14, 0, 0), CTime(2007, 3, 7, 15, 0, 0));
    // A moves from 10:00 to 14:00 and so falls behind B at 12:00. The item changes its place in
    // the tree, which is why the current element is checked as well.
    EXPECT_TRUE(calendar->ReplaceTask(a, &later, true, true));
    EXPECT_EQ(Outline(calendar), "2007 - (2 Tasks)\n March - (2 Tasks)\n  07, Wednesday - (2 Tasks)\n   B\n   A\n");
    EXPECT_EQ(CElementData::CurrentElement, calendar->GetTaskItem(a)) << "the moved item stays current";

    // The Selector goes on using the item it renamed: it stays the same item.
    CCalTaskData* item = calendar->GetTaskItem(a);
    // The caption of a task item is the text of its task, so a rename through the item must show
    // up in both.
    item->SetCaption("Renamed");
    EXPECT_EQ(a->GetText(), "Renamed");
    EXPECT_EQ(calendar->GetTaskItem(a), item);
    EXPECT_EQ(item->GetCaption(), "Renamed");
    EXPECT_EQ(Outline(calendar), "2007 - (2 Tasks)\n March - (2 Tasks)\n  07, Wednesday - (2 Tasks)\n   B\n   Renamed\n");
    // An empty caption is stored as a single blank, so the task keeps a text and its item stays
    // where it was.
    item->SetCaption("");
    EXPECT_EQ(calendar->GetTaskItem(a), item) << "an emptied text leaves a blank task in place";
    EXPECT_EQ(a->GetText(), " ");
}

TEST_F(CalendarReplaceTest, MovingTheCurrentAlarmLaterRearmsIt)
{
    CCalendarData* calendar = NewCalendar();
    CTask* task = Task("Alarm", 7, 3, 2007, 10);
    // The state after an alarm has gone off is built by hand: the alarm flag off, fired dates set,
    // an entry among the unfinished tasks and both alarm pointers on the task.
    task->SetFlags(task->GetFlags() & ~TF_ALARM);
    task->SetFiredDates(CCalDate(7, 3, 2007), CCalDate(7, 3, 2007));
    calendar->AddTask(task, false);
    g_UnfinishedTasks.Add({task, calendar, task->GetStart()});
    g_pAlarmTask = g_pLastAlarmTask = task;
    g_pAlarmCalendar = calendar;

    CTask later(*task);
    // Both ends move by 3600 seconds, from 10:00 to 11:00, so the length stays the same. The copy
    // still carries the fired dates and the cleared flag, so the rearming checked below has to
    // come from ReplaceTask and not from the new values.
    later.SetTimes(task->GetStart() + 3600, task->GetEnd() + 3600);
    ASSERT_TRUE(calendar->ReplaceTask(task, &later, true, true));
    EXPECT_EQ(g_pAlarmTask, nullptr);
    EXPECT_EQ(g_pLastAlarmTask, nullptr);
    EXPECT_TRUE(task->GetFlags() & TF_ALARM);
    CCalDate from, to;
    // A false result means that the task has no fired dates; the two variables only satisfy the
    // signature.
    EXPECT_FALSE(task->GetFiredDates(from, to));
    EXPECT_TRUE(g_UnfinishedTasks.Entries().empty());
}

TEST_F(CalendarReplaceTest, AHandheldCalendarRefusesBeforeAnythingChanges)
{
    CCalendarData* calendar = NewCalendar();
    CTask* task = Task("Weekly", 7, 3, 2007, 10);
    calendar->AddTask(task, false);
    // The calendar becomes the handheld one only after the task is in it, so the refusal tested
    // below concerns the change and not the first adding.
    g_pHandheldCalendar = calendar;
    const std::string before = Outline(calendar);

    // A rule the handheld cannot keep: monthly on the 5th, starting on the 7th.
    CTask refused(*task);
    auto rule = std::make_unique<CTaskRecurrence>();
    rule->SetRule(RK_MONTHS_ON_DAY, 1, 5);
    refused.SetRecurrence(std::move(rule));
    // A non-empty text names a reason why the handheld cannot hold the task. Checking it first
    // makes sure that the refusal below has the cause this test is about.
    ASSERT_FALSE(refused.GetHandheldCompatibilityText().empty());
    // The check has to come before any change is made: after the false result the list, the task's
    // own rule and the tree are each compared with their earlier state.
    EXPECT_FALSE(calendar->ReplaceTask(task, &refused, true, true));
    EXPECT_EQ(Texts(calendar), "Weekly@7.03 ");
    EXPECT_FALSE(task->IsRepeating());
    EXPECT_EQ(Outline(calendar), before);
}

TEST_F(CalendarReplaceTest, CutFromOneCalendarAndPastedIntoAnother)
{
    CCalendarData* first = NewCalendar("One");
    CCalendarData* second = NewCalendar("Two");
    CTask* task = Task("Trip", 3, 3, 2007, 9);
    first->AddTask(task, false);
    // Kept by value, because the comparisons below need the task's contents after it has left the
    // first calendar.
    const CTask original(*task);

    CCalTaskData* item = first->GetTaskItem(task);
    ASSERT_NE(item, nullptr);
    // The false keeps the item alive: it is only detached, and the test goes on using the pointer.
    item->GetParent()->RemoveChild(item, false);
    // Topics left empty are removed by a posted clean-up, so the loop has to run before the
    // outline of the first calendar is compared.
    m_loop.RunPending();
    // Once cut, the item must own its task. Otherwise the task would still hang on the calendar it
    // came from, and the paste could not carry it over.
    ASSERT_TRUE(item->OwnsTask());
    EXPECT_TRUE(item->GetTask()->Equals(original));
    EXPECT_EQ(Texts(first), "");
    EXPECT_EQ(Outline(first), "") << "the topics it left empty went too";

    EXPECT_EQ(second->InsertChild(0, item, true), INSERT_OK);
    EXPECT_EQ(Texts(second), "Trip@3.03 ");
    EXPECT_TRUE(second->GetTaskList().Tasks().front()->Equals(original));
    // The item is looked up again through the second calendar's task, because the pasted pointer
    // is not relied on after the insertion.
    EXPECT_EQ(CElementData::CurrentElement, second->GetTaskItem(second->GetTaskList().Tasks().front()));
}

TEST_F(CalendarReplaceTest, ADayTopicDroppedOnAnotherDayMovesItsTasks)
{
    CCalendarData* calendar = NewCalendar();
    for (int hour : {8, 9, 10}) calendar->AddTask(Task(("T" + std::to_string(hour)).c_str(), 3, 3, 2007, hour), false);
    calendar->AddTask(Task("Other", 10, 3, 2007, 12), false);
    // The path goes year, month, day. Days run latest first, so the 10th has index 0 and the 3rd
    // has index 1; the assertion on the begin date below guards this order.
    auto* third = dynamic_cast<CCalTopicData*>(Child(calendar, {0, 0, 1}));
    auto* tenth = dynamic_cast<CCalTopicData*>(Child(calendar, {0, 0, 0}));
    ASSERT_TRUE(third && tenth);
    ASSERT_EQ(third->GetBeginDate(), CCalDate(3, 3, 2007));

    // Only the date of each task changes. T8, T9 and T10 keep their hours and therefore sort
    // before Other, which starts at 12.
    CElementData* shown = tenth->AcceptDrop(third, int(DropCode::Into), DropEffect::Move);
    // The topic of the 3rd is empty after the move and goes away in a posted clean-up. Without
    // this call it could still be in the outline.
    m_loop.RunPending();
    EXPECT_NE(shown, nullptr);
    EXPECT_EQ(Texts(calendar), "T8@10.03 T9@10.03 T10@10.03 Other@10.03 ");
    EXPECT_EQ(Outline(calendar), "2007 - (4 Tasks)\n March - (4 Tasks)\n  10, Saturday - (4 Tasks)\n"
                                 "   T8\n   T9\n   T10\n   Other\n");
    // The times of day stay.
    EXPECT_EQ(calendar->GetTaskList().Tasks().front()->GetStart(), CTime(2007, 3, 10, 8, 0, 0));
}

TEST_F(CalendarReplaceTest, WhatDateTopicsAndCalendarsTake)
{
    CCalendarData* calendar = NewCalendar();
    CCalendarData* other = NewCalendar("Other");
    calendar->AddTask(Task("A", 3, 3, 2007), false);
    auto* day = dynamic_cast<CCalTopicData*>(Child(calendar, {0, 0, 0}));
    ASSERT_NE(day, nullptr);

    CCollectionData note;
    EXPECT_FALSE(day->CanAcceptChild(&note));
    EXPECT_EQ(day->GetDropRefusal(&note, int(DropCode::After)), "Item is incompatible");
    EXPECT_EQ(other->GetDropRefusal(day, int(DropCode::After)), "") << "a drop on a calendar's line goes into it";
    // The child at {0, 0} is the month that holds the day, so this drop would put a topic inside
    // its own descendant. It gets its own message, checked apart from the plain mismatch of kinds.
    EXPECT_EQ(day->GetDropRefusal(Child(calendar, {0, 0}), int(DropCode::Into)), "Can't drag parent into a child");
    EXPECT_EQ(day->GetDropRefusal(calendar, int(DropCode::Into)), "Item is incompatible");
    // A refused element gives null even for a copy, and the calendar's tasks stay as they were.
    EXPECT_EQ(day->AcceptElement(nullptr, &note, DropEffect::Copy), nullptr);
    EXPECT_EQ(Texts(calendar), "A@3.03 ");
    // Its items still belong to the calendar: not taken elsewhere.
    EXPECT_FALSE(other->CanAcceptChild(day));
    // The clone belongs to no calendar and brings tasks of its own, so the day just refused is
    // welcome as a copy. No topic takes the clone here, so the test has to free it.
    std::unique_ptr<CElementData> copy(day->Clone());
    EXPECT_TRUE(other->CanAcceptChild(copy.get()));
    // A copy drop leaves the source as it was.
    EXPECT_NE(other->AcceptElement(nullptr, day, DropEffect::Copy), nullptr);
    EXPECT_EQ(Texts(calendar), "A@3.03 ");
    EXPECT_EQ(Texts(other), "A@3.03 ");
}

class CalendarRecordTest : public CalendarItemTest
{
protected:
    // With the latest date first, the child at {0, 0, 0} is 9 April and {0, 0, 0, 0} is the item
    // of B. Several tests below count on these paths, so another task or date here would change
    // what they pick.
    CCalendarData* Filled()
    {
        CCalendarData* calendar = NewCalendar();
        calendar->AddTask(Task("A", 7, 3, 2007, 10), false);
        calendar->AddTask(Task("B", 9, 4, 2007, 11), false);
        calendar->GetDiary().SetText(CCalDate(7, 3, 2007), "dear diary");
        return calendar;
    }
    // The calendar returned hangs on no topic; the caller owns it and its tasks.
    std::unique_ptr<CCalendarData> Read(const std::vector<BYTE>& bytes, int version)
    {
        auto back = std::make_unique<CCalendarData>();
        Load(*back, bytes, version);
        return back;
    }
};

TEST_F(CalendarRecordTest, RoundTripInEveryWrittenVersion)
{
    CCalendarData* calendar = Filled();
    for (int version : {69, 74, 75, 78, 83, 93}) {
        auto back = Read(Store(*calendar, version), version);
        EXPECT_EQ(Texts(back.get()), Texts(calendar)) << version;
        EXPECT_EQ(Outline(back.get()), Outline(calendar)) << version;
        ASSERT_NE(back->GetDiary().FindEntry(CCalDate(7, 3, 2007)), nullptr) << version;
        EXPECT_EQ(back->GetDiary().FindEntry(CCalDate(7, 3, 2007))->GetText(), "dear diary");
        // Filled leaves both splits at their default of 500, so this holds for the older formats
        // too, where the second split is not in the record and the default has to stand in for it.
        EXPECT_EQ(back->GetFirstSplit(), 500);
        EXPECT_EQ(back->GetSecondSplit(), 500);
    }
}

// Each calendar kind as an entry of a data file, followed by another item: a reader of the
// version must end the entry where the writer did, or every later item of the file is lost.
TEST_F(CalendarRecordTest, EveryKindReadsBackInEveryWrittenFormatWithTheItemAfterIt)
{
    CCalendarData* calendar = Filled();
    g_pMainCalendar = calendar;
    // Values other than the default of 500 show whether a split was really read or merely left at
    // its default.
    calendar->TakeViewState(300, 700, false, true);
    struct Kind { const char* name; CElementData* element; };
    const Kind kinds[] = {{"calendar", calendar},
                          {"date topic", Child(calendar, {0, 0, 0})},
                          {"task item", Child(calendar, {0, 0, 0, 0})}};
    for (const Kind& kind : kinds) {
        ASSERT_NE(kind.element, nullptr) << kind.name;
        for (int version : {69, 78, 83, 93}) {
            SCOPED_TRACE(std::string(kind.name) + " in " + std::to_string(version));
            CCollectionData after;
            after.SetCaption("after");
            // The version is set globally as well as passed to each call. It goes back to the
            // current one before reading starts, so that only the written bytes decide what is
            // read.
            SetWriteVersion(version);
            CMemFile file;
            {
                // The archive lives in a block of its own, so it is closed and gone before the
                // bytes are detached from the file beneath it.
                CKorvaneArchive ar(&file, CArchive::store);
                WriteElement(ar, kind.element, version);
                WriteElement(ar, &after, version);
                ar.Close();
            }
            SetWriteVersion(KvbCurrentVersion);
            const std::vector<BYTE> bytes = file.Detach();

            SetReadVersion(version);
            CMemFile in(bytes.data(), bytes.size());
            CKorvaneArchive ar(&in, CArchive::load);
            std::unique_ptr<CElementData> first, second;
            // If the first read takes too many or too few bytes, the second starts in the wrong
            // place. That is why the item after it is read as well and its caption compared.
            ASSERT_NO_THROW(first.reset(ReadElement(ar, version)));
            ASSERT_NO_THROW(second.reset(ReadElement(ar, version)));
            // The count is taken and the global read version put back before the assertions that
            // follow, since a failing ASSERT leaves the test at once.
            const ULONGLONG left = ar.GetBytesLeft();
            SetReadVersion(-1);
            ASSERT_NE(first, nullptr);
            EXPECT_EQ(first->GetTypeCode(), kind.element->GetTypeCode());
            ASSERT_NE(second, nullptr);
            EXPECT_EQ(second->GetCaption(), "after");
            EXPECT_EQ(left, 0u);
            if (CCalendarData* back = first->AsCalendar()) {
                EXPECT_EQ(Texts(back), Texts(calendar));
                EXPECT_EQ(back->GetFirstSplit(), 300);
                // Versions before 74 have no second split.
                EXPECT_EQ(back->GetSecondSplit(), version >= 74 ? 700 : 500);
            }
        }
    }
}

// Copying, dragging and sending to a data file go through the portable archive (written in the
// target file's format) and the clipboard block: their own readers must take them back whole.
TEST_F(CalendarRecordTest, PortableArchivesOfTheCalendarKindsReadBack)
{
    CCalendarData* calendar = Filled();
    struct Kind { const char* name; CElementData* element; };
    const Kind kinds[] = {{"calendar", calendar},
                          {"date topic", Child(calendar, {0, 0, 0})},
                          {"task item", Child(calendar, {0, 0, 0, 0})}};
    for (const Kind& kind : kinds) {
        ASSERT_NE(kind.element, nullptr) << kind.name;
        for (int version : {69, 78, 83, 93}) {
            SCOPED_TRACE(std::string(kind.name) + " in " + std::to_string(version));
            SetWriteVersion(version);
            CMemFile file;
            {
                CKorvaneArchive ar(&file, CArchive::store);
                kind.element->Archive(ar);
                ar.Close();
            }
            SetWriteVersion(KvbCurrentVersion);
            // Trouble with an archive is reported through an error code on the host, so the code
            // is checked after writing and again after reading.
            EXPECT_EQ(TopicsHost().dataFiles.Get().GetArchiveErrorCode(), 0);
            const std::vector<BYTE> bytes = file.Detach();
            CMemFile in(bytes.data(), bytes.size());
            CKorvaneArchive ar(&in, CArchive::load);
            std::unique_ptr<CElementData> back(ReadPortableElementArchive(ar));
            EXPECT_EQ(TopicsHost().dataFiles.Get().GetArchiveErrorCode(), 0);
            ASSERT_NE(back, nullptr);
            EXPECT_EQ(back->GetTypeCode(), kind.element->GetTypeCode());
            // An appended record that leaves bytes behind cuts off every record after it.
            EXPECT_EQ(ar.GetBytesLeft(), 0u);
            if (CCalendarData* copy = back->AsCalendar()) {
                EXPECT_EQ(Texts(copy), Texts(calendar));
            }
        }
        std::vector<BYTE> block;
        // The write version is back at the current one by now, so the block is read with the
        // current version too.
        ASSERT_TRUE(WriteElementBlock(kind.element, 4096, block));
        std::unique_ptr<CElementData> pasted(ReadElementFromGlobalMemory(block, KvbCurrentVersion));
        EXPECT_EQ(TopicsHost().dataFiles.Get().GetArchiveErrorCode(), 0);
        ASSERT_NE(pasted, nullptr);
        EXPECT_EQ(pasted->GetTypeCode(), kind.element->GetTypeCode());
    }
}

// Time 0 stands for "no date"; the first day of 1970 must not become it, whatever the zone.
TEST_F(CalendarRecordTest, ATicklerOnTheFirstOfJanuary1970KeepsItsDate)
{
    // The zones put local midnight on different sides of time 0. One hour east of UTC it falls at
    // -3600 seconds, in UTC at exactly 0, and five hours west at 18000. The middle case is the one
    // that collides with the mark for "no date".
    for (const char* zone : {"CET-1CEST,M3.5.0,M10.5.0/3", "UTC0", "EST5EDT,M3.2.0,M11.1.0"}) {
        SCOPED_TRACE(zone);
        setenv("TZ", zone, 1);
        // The C library takes up a changed TZ here, so this must come before the first date is
        // worked out.
        tzset();
        CCalendarData* calendar = NewCalendar();
        const CTime day = LocalMidnight(CCalDate(1, 1, 1970));
        auto* tickler = new CTask(day, day);
        tickler->SetFlags(tickler->GetFlags() | TF_TICKLER);
        tickler->SetText("Epoch");
        calendar->AddTask(tickler, false);
        EXPECT_EQ(Texts(calendar), "Epoch@1.01 ");
        auto back = Read(Store(*calendar, 93), 93);
        EXPECT_EQ(Texts(back.get()), "Epoch@1.01 ");
        // Clearing junk must not mistake the task for one without a date, so the list is compared
        // once more afterwards.
        back->RemoveJunk();
        EXPECT_EQ(Texts(back.get()), "Epoch@1.01 ");
    }
}

// A weekly rule on a tickler without a date: the handheld test has no weekday to shift by.
TEST_F(CalendarRecordTest, AnUndatedWeeklyTicklerFailsTheHandheldTestWithoutAShift)
{
    CTask tickler;
    tickler.SetFlags(tickler.GetFlags() | TF_TICKLER);
    auto rule = std::make_unique<CTaskRecurrence>();
    rule->SetRule(RK_WEEKS, 1, 0x02);
    rule->SetUntil(CCalDate(1, 1, 2036));
    tickler.SetRecurrence(std::move(rule));
    ASSERT_TRUE(tickler.GetStartDate().IsEmpty());
    // The day lies before the end date of the rule in 2036, yet without a start date the rule has
    // nothing to count from and yields no occurrence.
    EXPECT_FALSE(tickler.OccursOn(CCalDate(15, 6, 2026))) << "a Monday";
    EXPECT_EQ(tickler.GetHandheldCompatibilityText(),
              "For compability with Palm Datebook task's start date must conform with recurrence settings of this task.");
}

TEST_F(CalendarRecordTest, TheTailOfTheRecord)
{
    CCalendarData* calendar = Filled();
    const std::vector<BYTE> bytes = Store(*calendar, 93);
    // First split, stored time, flag byte (second split follows, date-window option), second split.
    const std::vector<BYTE> tail = {0xF4, 0x01, 0, 0, 0, 0, 0x0C, 0xF4, 0x01, 0, 0};
    ASSERT_GE(bytes.size(), tail.size());
    // The value 500 is 0x01F4 and is stored low byte first, as F4 01. The tail is 11 bytes long,
    // which puts the first split at size - 11 and the flag byte at size - 5. Other tests patch or
    // read the flag at that offset, so a field added to the tail has to be followed there.
    EXPECT_EQ(std::vector<BYTE>(bytes.end() - long(tail.size()), bytes.end()), tail);

    struct Case { const char* name; std::uint16_t split; int loaded; };
    // The value 998 is still accepted and 999 is not. A split out of range falls back to 500
    // instead of being cut to the limit, and 0 counts as a valid split.
    const Case cases[] = {{"in range", 998, 998}, {"999", 999, 500}, {"65535", 65535, 500}, {"zero", 0, 0}};
    for (const Case& c : cases) {
        std::vector<BYTE> patched = bytes;
        // The two bytes replace the first split, low byte first: 998 is 0x03E6 and goes in as E6
        // 03.
        patched[patched.size() - 11] = BYTE(c.split & 0xFF);
        patched[patched.size() - 10] = BYTE(c.split >> 8);
        EXPECT_EQ(Read(patched, 93)->GetFirstSplit(), c.loaded) << c.name;
    }
}

TEST_F(CalendarRecordTest, AVersion75DatebookTableIsReadAndDropped)
{
    CCalendarData* calendar = Filled();
    std::vector<BYTE> bytes = Store(*calendar, 75);
    // The bit tells the reader that a table follows the tail. It has to be set before the table is
    // appended, while the flag byte is still the fifth from the end.
    bytes[bytes.size() - 5] |= CCalendarData::CF_DATEBOOK_TABLE;
    // The table is a two-byte length, low byte first, followed by that many bytes: 3, then the
    // three letters.
    bytes.insert(bytes.end(), {3, 0, 'a', 'b', 'c'});
    // Starts at a value other than 0, so that the check below shows Load has filled it in.
    ULONGLONG left = 99;
    CCalendarData back;
    Load(back, bytes, 75, &left);
    EXPECT_EQ(left, 0u);
    EXPECT_EQ(Texts(&back), Texts(calendar));
    // Saved again, without it.
    const std::vector<BYTE> again = Store(back, 93);
    EXPECT_EQ(again[again.size() - 5] & CCalendarData::CF_DATEBOOK_TABLE, 0);

    // A table longer than the record is a damaged record.
    bytes.resize(bytes.size() - 2);
    // Two bytes are now missing from the end, so only the letter a stands behind a length of 3.
    CCalendarData damaged;
    EXPECT_THROW(Load(damaged, bytes, 75), CArchiveException);
    EXPECT_EQ(Texts(&damaged), Texts(calendar)) << "the tasks read before stay";
}

TEST_F(CalendarRecordTest, TheFirstMainCalendarReadWins)
{
    CCalendarData* calendar = Filled();
    // The main mark is written for the calendar this pointer names. It is set just for the storing
    // and then cleared, so that the mark is free for the first calendar read.
    g_pMainCalendar = calendar;
    const std::vector<BYTE> marked = Store(*calendar, 93);
    g_pMainCalendar = nullptr;

    // Both calendars come from the same marked bytes. The first finds the pointer null and takes
    // it; the second finds it taken and stays an ordinary calendar.
    auto first = Read(marked, 93);
    auto second = Read(marked, 93);
    EXPECT_EQ(g_pMainCalendar, first.get());
    EXPECT_EQ(first->GetTypeName(), "Main Calendar");
    EXPECT_EQ(second->GetTypeName(), "Calendar");
    // The second calendar lost the mark for good: saving it again must not write the bit that
    // stood in the record it came from.
    const std::vector<BYTE> saved = Store(*second, 93);
    EXPECT_EQ(saved[saved.size() - 5] & CCalendarData::CF_MAIN, 0);
    // Deleting the main calendar has to clear the pointer, which would otherwise name freed
    // memory.
    first.reset();
    EXPECT_EQ(g_pMainCalendar, nullptr);
}

TEST_F(CalendarRecordTest, TaskItemsAndDateTopicsRoundTrip)
{
    CCalendarData* calendar = Filled();
    std::unique_ptr<CElementData> day(Child(calendar, {0, 0, 0})->Clone());
    ASSERT_EQ(day->GetTypeCode(), ET_CALENDAR_TOPIC);
    CCalTopicData back;
    Load(back, Store(*day, 93), 93);
    EXPECT_EQ(back.GetKind(), CL_DAY);
    EXPECT_EQ(back.GetBeginDate(), CCalDate(9, 4, 2007));
    ASSERT_EQ(back.GetChildCount(1), 1);
    CCalTaskData* item = back.GetChild(0, 1)->AsCalTask();
    ASSERT_NE(item, nullptr);
    // No calendar is there to hold the task of a date topic read by itself, so the item must own
    // it and free it.
    EXPECT_TRUE(item->OwnsTask());
    EXPECT_EQ(item->GetTask()->GetText(), "B");
}

// A task item that lost its task (a damaged record's, a clone of one) is written as it is and read
// back so, alone and among the items of a date topic, without an assertion.
TEST_F(CalendarRecordTest, ATaskItemWithoutATaskReadsBackAsWritten)
{
    CScopedAssertCounter asserts;
    CCalendarData* calendar = Filled();
    std::unique_ptr<CElementData> day(Child(calendar, {0, 0, 0})->Clone());
    auto* dayTopic = dynamic_cast<CCalTopicData*>(day.get());
    ASSERT_NE(dayTopic, nullptr);
    // The item is left without a task. InsertItemAt hands it to the day topic, which frees it from
    // then on.
    auto* taskless = new CCalTaskData;
    ASSERT_TRUE(dayTopic->InsertItemAt(1, taskless));
    // There is no task to take the text or the folder. Both calls must pass without an assertion,
    // and the item must still have no task when it is read back.
    taskless->SetCaption("renamed");
    taskless->AddToFolder("Work");

    struct Case { const char* name; CElementData* element; int items; };
    CCalTaskData alone;
    // The count is used for the date topic only: B and the item without a task make 2. For the
    // item alone it stays 0 and is not looked at.
    for (const Case& c : {Case{"alone", &alone, 0}, Case{"in a date topic", day.get(), 2}}) {
        SCOPED_TRACE(c.name);
        const std::vector<BYTE> first = Store(*c.element, 93);
        std::unique_ptr<CElementData> back(c.element->CreateSameType());
        ASSERT_NO_THROW(Load(*back, first, 93));
        // Storing the loaded element again and comparing bytes also catches a loss that no getter
        // used here would show.
        EXPECT_EQ(Store(*back, 93), first);
        if (auto* topic = dynamic_cast<CCalTopicData*>(back.get())) {
            ASSERT_EQ(topic->GetChildCount(1), c.items);
            EXPECT_EQ(topic->GetChild(0, 1)->AsCalTask()->GetTask()->GetText(), "B");
            // The item of B beside this one does own its task, yet CarriesOwnedTasks below must
            // answer false: one item without a task is enough.
            EXPECT_EQ(topic->GetChild(1, 1)->AsCalTask()->GetTask(), nullptr);
            // Nothing of it goes into a calendar.
            EXPECT_FALSE(CarriesOwnedTasks(topic));
        } else {
            EXPECT_EQ(back->AsCalTask()->GetTask(), nullptr);
        }

        // The portable archive of a copy or drag reads back too.
        CMemFile file;
        {
            CKorvaneArchive ar(&file, CArchive::store);
            WritePortableElementArchive(ar, c.element);
            ar.Close();
        }
        EXPECT_EQ(TopicsHost().dataFiles.Get().GetArchiveErrorCode(), 0);
        const std::vector<BYTE> portable = file.Detach();
        CMemFile in(portable.data(), portable.size());
        CKorvaneArchive ar(&in, CArchive::load);
        std::unique_ptr<CElementData> copy(ReadPortableElementArchive(ar));
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->GetTypeCode(), c.element->GetTypeCode());
        EXPECT_EQ(ar.GetBytesLeft(), 0u);
    }
    EXPECT_EQ(asserts.Count(), 0);
}

// Two items of one task in a record: the second's task is a reference to the first's, and an
// item that owns what it reads must refuse it rather than share the task.
TEST_F(CalendarRecordTest, ATaskReferencedTwiceInARecordIsRefused)
{
    CTask shared(CTime(2007, 4, 9, 11, 0, 0), CTime(2007, 4, 9, 12, 0, 0));
    shared.SetText("Shared");
    CCalTopicData day(CL_DAY, CCalDate(9, 4, 2007));
    for (int i = 0; i < 2; ++i) {
        auto* item = new CCalTaskData;
        // The false leaves ownership with the test. Two owning items would each delete the task,
        // which lives on the stack.
        item->SetTask(&shared, false);
        ASSERT_TRUE(day.InsertItemAt(i, item));
    }
    const std::vector<BYTE> bytes = Store(day, 93);
    // The code is shared by the whole process. It is cleared first so that a value other than 0
    // must come from this load, and cleared again afterwards so that later tests do not find it.
    TopicsHost().dataFiles.Get().SetArchiveErrorCode(0);
    CCalTopicData back;
    Load(back, bytes, 93);
    EXPECT_NE(TopicsHost().dataFiles.Get().GetArchiveErrorCode(), 0);
    TopicsHost().dataFiles.Get().SetArchiveErrorCode(0);
    ASSERT_EQ(back.GetChildCount(1), 1) << "the item before the damage stays";
    EXPECT_TRUE(back.GetChild(0, 1)->AsCalTask()->OwnsTask());
}

TEST_F(CalendarRecordTest, ACopyHasItsOwnTasksAndComparesEqualUntilOneChanges)
{
    CCalendarData* calendar = Filled();
    std::unique_ptr<CElementData> copy(calendar->Clone());
    CCalendarData* twin = copy->AsCalendar();
    ASSERT_NE(twin, nullptr);
    EXPECT_EQ(Outline(twin), Outline(calendar));
    // Equal outlines could also come from shared tasks, so the pointers are compared too.
    EXPECT_NE(twin->GetTaskList().Tasks().front(), calendar->GetTaskList().Tasks().front());
    EXPECT_TRUE(calendar->IsSameAs(twin));

    CTask changed(*twin->GetTaskList().Tasks().front());
    changed.SetText("A2");
    // The change goes through the twin. The calendar it was copied from must keep its text A,
    // which is checked after the two have stopped being equal.
    ASSERT_TRUE(twin->ReplaceTask(twin->GetTaskList().Tasks().front(), &changed, false, true));
    EXPECT_FALSE(calendar->IsSameAs(twin));
    EXPECT_EQ(Texts(calendar), "A@7.03 B@9.04 ");

    // Merging brings the other's tasks and diary days in as copies.
    calendar->MergeFrom(twin);
    // Merging does not look for duplicates: B appears twice, and A stands beside A2. The diary day
    // exists on both sides, so its two texts are joined with a carriage return between them.
    EXPECT_EQ(Texts(calendar), "A@7.03 A2@7.03 B@9.04 B@9.04 ");
    EXPECT_EQ(calendar->GetDiary().FindEntry(CCalDate(7, 3, 2007))->GetText(), "dear diary\rdear diary");
}

TEST_F(CalendarRecordTest, SettingsWithTheirDefaults)
{
    const std::string path = std::string(::testing::TempDir()) + "/cal71-kv.ini";
    {
        std::FILE* file = std::fopen(path.c_str(), "w");
        std::fputs("[Calendar]\ndefTaskWarnType=3\ndefTaskWarnTime=4\nShowTasksInSelector=0\n", file);
        std::fclose(file);
    }
    CSettingsIniFile read(false, path.c_str());
    read.SelectSection("Calendar");
    ExchangeCalendarSettings(read);
    EXPECT_EQ(CalendarSettings().daySpan, 28799);
    EXPECT_EQ(CalendarSettings().dayBegin, 32400);
    // The file gives only the warning type, the warning time and the Selector option. Type 3
    // arrives as days, the time as the count, and the alarm flag comes on; the day span and day
    // begin above are defaults.
    EXPECT_EQ(GetDefaultTask().GetWarningUnit(), WU_DAYS);
    EXPECT_EQ(GetDefaultTask().GetWarningCount(), 4);
    EXPECT_TRUE(GetDefaultTask().GetFlags() & TF_ALARM);
    // The option read from the file has already reached the shown levels, without a separate call
    // to ApplyShowTasksInSelector.
    EXPECT_FALSE(g_CalShownLevels[CL_DAY]);

    // The same exchange function serves both directions; the first argument of the settings file
    // selects writing.
    CSettingsIniFile write(true, path.c_str());
    write.SelectSection("Calendar");
    ExchangeCalendarSettings(write);
    ASSERT_TRUE(write.Save());
    std::ifstream in(path);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("defTaskWarnType=3"), std::string::npos);
    EXPECT_NE(text.find("ShowTasksInSelector=0"), std::string::npos);
    EXPECT_EQ(text.find("DaySpan"), std::string::npos) << "a default is not written";
    std::remove(path.c_str());
}

} // namespace

namespace {

class CalendarCloneTest : public CalendarItemTest
{
};

TEST_F(CalendarCloneTest, AClonesChildrenJoinTheOtherMembersAfterReading)
{
    CCalendarData* original = NewCalendar("Shared");
    original->AddTask(Task("A", 7, 3, 2007), false);
    original->AddTask(Task("B", 9, 4, 2008), false);
    // The clone joins the group of its source at once. Its children come only with the load below,
    // and they have to find their counterparts at that point.
    CElementData* made = original->CreateClone();
    ASSERT_NE(made, nullptr);
    std::unique_ptr<CCalendarData> clone(made->AsCalendar());
    ASSERT_TRUE(clone);
    ASSERT_TRUE(clone->IsSameCloneGroup(original));
    const std::vector<BYTE> bytes = Store(*original, KvbCurrentVersion);
    Load(*clone, bytes, KvbCurrentVersion);
    // Every pair of corresponding children, down to the task items, is one clone group.
    std::function<void(CElementData*, CElementData*)> expectJoined = [&](CElementData* a, CElementData* b) {
        // Children are paired by index, so the counts must match first. An ASSERT inside a lambda
        // leaves only the lambda, and the recursion goes through the std::function because a
        // lambda cannot call itself by name.
        ASSERT_EQ(a->GetChildCount(), b->GetChildCount());
        for (int i = 0; i < a->GetChildCount(); ++i) {
            EXPECT_TRUE(a->GetChildAt(i)->IsSameCloneGroup(b->GetChildAt(i))) << i;
            expectJoined(a->GetChildAt(i), b->GetChildAt(i));
        }
    };
    // With no children the walk would compare nothing and pass, so at least one is required.
    ASSERT_GT(clone->GetChildCount(), 0);
    expectJoined(clone.get(), original);
}

// The receive and news threads make and delete the calendars of received data while the
// user-interface thread makes, deletes and lists its own.
TEST_F(CalendarItemTest, CalendarsMadeAndDeletedOnTwoThreadsKeepTheListWhole)
{
    // The list is shared by the whole process, so its size is compared with this starting value
    // and not with 0.
    const size_t before = GetOpenCalendars().size();
    constexpr int kRounds = 300;
    std::thread worker([] {
        CGlobalData context;
        // The worker needs a context of its own while it handles calendars, and it takes the
        // pointer back before the local object goes out of scope.
        SetThreadContext(&context);
        for (int i = 0; i < kRounds; ++i)
            delete new CCalendarData;
        SetThreadContext(nullptr);
    });
    size_t seen = 0;
    for (int i = 0; i < kRounds; ++i) {
        auto* calendar = new CCalendarData;
        EXPECT_TRUE(IsOpenCalendar(calendar));
        // The calendar of this round is still alive here, so the largest size seen must exceed the
        // starting size by the end.
        seen = std::max(seen, GetOpenCalendars().size());
        delete calendar;
        // The calendar is already deleted, so the answer may come only from comparing the address
        // with the list, without looking into the object.
        EXPECT_FALSE(IsOpenCalendar(calendar));
    }
    worker.join();
    EXPECT_GT(seen, before);
    EXPECT_EQ(GetOpenCalendars().size(), before);
}

// The receive thread reads the calendars of received data, fills them and deletes those it does
// not file, while the user-interface thread walks the open calendars and reads their tasks: a
// worker's calendar joins the walk only once the user-interface thread has placed it.
TEST_F(CalendarItemTest, AWorkersCalendarsJoinTheOpenOnesOnlyWhenPlacedOnTheUserInterfaceThread)
{
    CCalendarData* source = NewCalendar("Received");
    for (int day = 1; day <= 8; ++day) source->AddTask(Task("Meeting", day, 1, 2027, 9 + day), false);
    // The record carries the main mark; the worker's copies must not take it before placing.
    CCalendarData* const mainBefore = g_pMainCalendar.exchange(source);
    // Stored while the source is the main calendar, so the bytes carry the mark. The pointer is
    // cleared right after this, so that a copy read later could claim it.
    const std::vector<BYTE> bytes = Store(*source, KvbCurrentVersion);
    g_pMainCalendar = nullptr;
    const size_t before = GetOpenCalendars().size();

    CTestUiLoop loop;
    constexpr int kRounds = 200;
    std::atomic<int> listedUnplaced{0};
    // Starts as true, so the test fails if the worker does not get as far as storing its finding.
    std::atomic<bool> listedBeforePlacing{true};
    std::atomic<bool> done{false};
    CCollectionData* holder = nullptr;
    CCalendarData* kept = nullptr;
    std::thread worker([&] {
        CGlobalData context;
        SetThreadContext(&context);
        for (int i = 0; i < kRounds; ++i) {
            auto* calendar = new CCalendarData;
            Load(*calendar, bytes, KvbCurrentVersion);
            calendar->AddTask(Task("Added", 20, 1, 2027), false);
            // The worker counts instead of asserting; the test's own thread checks the total after
            // the join.
            if (IsOpenCalendar(calendar) || g_pMainCalendar == calendar) ++listedUnplaced;
            delete calendar;
        }
        holder = new CCollectionData;
        kept = new CCalendarData;
        Load(*kept, bytes, KvbCurrentVersion);
        holder->AppendChild(kept);
        listedBeforePlacing = IsOpenCalendar(kept) || g_pMainCalendar == kept;
        // The worker waits here until its function has run on the user-interface thread. That
        // thread therefore has to keep running the loop below, and the objects captured by
        // reference stay alive for the call.
        PostToUiThreadAndWait(
            [&] {
                // The holder goes into the tree first, and only then do the calendars inside it
                // join the open ones.
                EXPECT_GE(root->AppendChild(holder), 0);
                JoinPlacedCalendars(*holder);
            },
            -1);
        SetThreadContext(nullptr);
        done = true;
    });
    size_t read = 0;
    while (!done) {
        // This walk runs while the worker fills and deletes calendars of its own. If an unplaced
        // one were listed, it could be changed or freed in the middle of the loop.
        for (CCalendarData* calendar : GetOpenCalendars())
            for (const CTask* task : calendar->GetTaskList().Tasks()) read += task->GetText().size();
        loop.RunPending();
    }
    worker.join();
    EXPECT_GT(read, 0u);
    EXPECT_EQ(listedUnplaced, 0);
    EXPECT_FALSE(listedBeforePlacing);
    ASSERT_TRUE(kept);
    EXPECT_TRUE(IsOpenCalendar(kept));
    EXPECT_FALSE(kept->AwaitsPlacement());
    EXPECT_EQ(g_pMainCalendar.load(), kept) << "the placed calendar takes the mark its record carries";
    // Of all the calendars the worker made, only the placed one may have joined, hence one more
    // than before.
    EXPECT_EQ(GetOpenCalendars().size(), before + 1);
    EXPECT_EQ(kept->GetTaskList().Tasks().size(), source->GetTaskList().Tasks().size());
    // Deleted on the user-interface thread, it leaves the list as any calendar does.
    root->RemoveChildWithClones(holder, true);
    EXPECT_FALSE(IsOpenCalendar(kept));
    EXPECT_EQ(GetOpenCalendars().size(), before);
    EXPECT_EQ(g_pMainCalendar.load(), nullptr);
    // Puts back the pointer that the exchange took out at the start.
    g_pMainCalendar = mainBefore;
}

// Records the calls of the Selector and of the calendar's view, and whether each came from the
// user-interface thread.
class CThreadCheckedSelector : public IElementSelectorHost, public ICalendarViews
{
public:
    int ApplyTaskChange(CCalendarData&, CTask*, CTask*) override
    {
        Note("ApplyTaskChange");
        return -1;
    }
    void DropCurrentTask(CCalendarData&) override { Note("DropCurrentTask"); }
    void RebuildLists(CCalendarData&) override { Note("RebuildLists"); }
    void RefreshSelectorLine(CElementData*) override { Note("RefreshSelectorLine"); }
    void ForgetSelectorLine(CElementData*) override { Note("ForgetSelectorLine"); }
    void LockSelectorRedraw(bool) override { Note("LockSelectorRedraw"); }
    void RedrawSelector() override { Note("RedrawSelector"); }
    void RefreshOutline() override { Note("RefreshOutline"); }
    bool GetSelectorUpdateFlag() override { Note("GetSelectorUpdateFlag"); return false; }
    void SetSelectorUpdateFlag(bool) override { Note("SetSelectorUpdateFlag"); }
    void ShowInSelector(CElementData*) override { Note("ShowInSelector"); }
    void AddChildLines(CElementData*) override { Note("AddChildLines"); }
    void ChildrenReordered(CElementData*) override { Note("ChildrenReordered"); }
    // A fixed width of 8 for each character, so "Own" measures 24 whatever fonts the machine has.
    int MeasureSelectorText(const std::string& text, uint8_t) override
    {
        Note("MeasureSelectorText");
        return int(text.size()) * 8;
    }

    std::atomic<int> fromUi{0};
    std::atomic<int> fromWorker{0};
    std::string FirstFromWorker()
    {
        std::lock_guard<std::mutex> hold(m_lock);
        return m_first;
    }

private:
    // Calls from the user-interface thread are only counted. For other threads the first call's
    // name is kept too, so that a failure can say where it began. The counters are atomic, while
    // the string needs the lock.
    void Note(const char* call)
    {
        if (IsUiThread()) {
            ++fromUi;
            return;
        }
        ++fromWorker;
        std::lock_guard<std::mutex> hold(m_lock);
        if (m_first.empty()) m_first = call;
    }
    std::mutex m_lock;
    std::string m_first;
};

// A worker reads calendars of received data, fills them, changes their tasks and deletes them
// (alone and inside the topic that holds them) while the user-interface thread fills a placed
// calendar: the Selector and the calendar's view hear only from the user-interface thread.
TEST_F(CalendarItemTest, AWorkersCalendarsNeverReachTheSelectorFromItsThread)
{
    CCalendarData* source = NewCalendar("Received");
    for (int day = 1; day <= 6; ++day) source->AddTask(Task("Meeting", day, 1, 2027, 9 + day), false);
    const std::vector<BYTE> bytes = Store(*source, KvbCurrentVersion);
    CCalendarData* own = NewCalendar("Own");

    // One object stands in for both hosts. It is declared before the two scopes, so they put the
    // former hosts back before it is destroyed.
    CThreadCheckedSelector selector;
    CScopedHost<IElementSelectorHost> selectorScope(ElementsHost().selector, &selector);
    CScopedHost<ICalendarViews> viewsScope(CalendarHost().views, &selector);
    constexpr int kRounds = 100;
    std::atomic<bool> done{false};
    std::thread worker([&] {
        CGlobalData context;
        SetThreadContext(&context);
        for (int i = 0; i < kRounds; ++i) {
            auto* calendar = new CCalendarData;
            Load(*calendar, bytes, KvbCurrentVersion);
            CTask* added = Task("Added", 20, 1, 2027);
            calendar->AddTask(added, false);
            // ReplaceTask only takes values from this task, so the worker still has to free it.
            // The added task belongs to the calendar and goes with it.
            const std::unique_ptr<CTask> moved(Task("Moved", 21, 2, 2027));
            calendar->ReplaceTask(added, moved.get(), false, true);
            calendar->AddTask(Task("Later", 3, 3, 2027), false);
            // Even rounds delete the calendar directly, odd ones through a topic that holds it,
            // since the two ways of ending could reach the Selector differently.
            if (i % 2 == 0) {
                delete calendar;
            } else {
                auto* holder = new CCollectionData;
                holder->AppendChild(calendar);
                delete holder;
            }
        }
        SetThreadContext(nullptr);
        done = true;
    });
    int added = 0;
    while (!done) {
        // The cap keeps the calendar from growing without end if the worker is slow; the loop goes
        // on running posted work after that.
        if (added < 500) {
            // Days run from 1 to 28, which exist in each month, and months from April to
            // September. Task number 30 gets day 30 % 28 + 1 = 3 and month 4 + 30 / 28 % 6 = 5, so
            // 3 May.
            own->AddTask(Task("Own", added % 28 + 1, 4 + added / 28 % 6, 2027), false);
            ++added;
        }
        m_loop.RunPending();
    }
    worker.join();
    // Work posted shortly before the worker ended may still be waiting, so the loop runs once more
    // before the calls are judged.
    m_loop.RunPending();
    EXPECT_GT(added, 0);
    // Without calls from this side, a count of 0 from the worker would prove nothing: the
    // recording host might not have been in use.
    EXPECT_GT(selector.fromUi.load(), 0) << "the placed calendar's lines were refreshed";
    EXPECT_EQ(selector.fromWorker.load(), 0) << "first: " << selector.FirstFromWorker();
}

} // namespace
