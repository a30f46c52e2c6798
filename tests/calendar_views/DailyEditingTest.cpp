// The editing rules of a calendar's window: committed line texts, new-task defaults, Insert's
// times, pastes onto lines, the warning menu and the meaning of drops on a date.

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <memory>

#include "calendar/CalDataRecurrence.h"
#include "calendar/CalDataTask.h"
#include "calendar_views/DailyEditing.h"

namespace {

// All dates and times of these tests lie in June 2026, so a day number is enough. The shown day is
// mostly the 17th.
CCalDate D(int day) { return CCalDate(day, 6, 2026); }
CTime T(int day, int hour, int minute = 0) { return CTime(2026, 6, day, hour, minute, 0); }

class DailyEditingTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Gives the tests the same local time on every machine: Central European time with its
        // summer time, which applies in June. The C library picks up the changed variable through
        // tzset.
        setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
        tzset();
        // The defaults differ from a bare task in flags, warning, second flags and recurrence, so
        // a test can tell whether each of them was taken over. They hold no colour, which the
        // functions under test receive as an argument.
        m_defaults.SetFlags(TF_NEW_TASK | TF_ALARM | TF_MONTHLY);
        m_defaults.SetWarning(WU_MINUTES, 15);
        m_defaults.SetFlags2(1u);
        auto weekly = std::make_unique<CTaskRecurrence>();
        weekly->SetRule(RK_WEEKS, 1, 0x08);
        m_defaults.SetRecurrence(std::move(weekly));
    }
    // Builds the placeholder for a free line: no text and TF_EMPTY set. A tickler's placeholder
    // ignores the hour and starts and ends at 0:00; an ordinary one lasts an hour, so Slot(14)
    // runs from 14:00 to 15:00.
    static CTask Slot(int hour, bool tickler = false)
    {
        CTask slot(T(17, tickler ? 0 : hour), T(17, tickler ? 0 : hour + 1));
        slot.SetText(std::string());
        slot.SetFlags(slot.GetFlags() | TF_EMPTY | (tickler ? TF_TICKLER : 0));
        return slot;
    }
    CTask m_defaults{T(1, 0), T(1, 0)};
};

TEST_F(DailyEditingTest, CommittedTextDeletesKeepsOrReplaces)
{
    CTask meeting(T(17, 10), T(17, 11));
    meeting.SetText("Meeting");
    const CTask slot = Slot(10);
    // The same empty text means two things: it deletes a real task but does nothing on a free
    // slot, which has no task to delete.
    EXPECT_EQ(CommitOfLineText(meeting, ""), LineCommit::Delete); // no question
    EXPECT_EQ(CommitOfLineText(slot, ""), LineCommit::Nothing);
    EXPECT_EQ(CommitOfLineText(slot, "Call"), LineCommit::Replace);
    EXPECT_EQ(CommitOfLineText(meeting, "Meeting moved"), LineCommit::Replace);

    // Typed into the 10:00 slot: 10:00 to the slot's end, the text, the defaults.
    const CTask typed = CommittedCopy(slot, "Call Anna", 16, m_defaults);
    EXPECT_FALSE(typed.IsEmpty());
    EXPECT_EQ(typed.GetText(), "Call Anna");
    EXPECT_EQ(typed.GetStart(), T(17, 10));
    EXPECT_EQ(typed.GetEnd(), T(17, 11));
    EXPECT_EQ(typed.GetFlags() & TF_COLOR_MASK, 16u);
    EXPECT_EQ(typed.GetWarningUnit(), WU_MINUTES);
    EXPECT_EQ(typed.GetWarningCount(), 15);
    EXPECT_TRUE(typed.GetFlags() & TF_ALARM);
    EXPECT_TRUE(typed.GetFlags() & TF_MONTHLY);
    // The mask keeps the two bits that the e-mail and selector toggles use further down. The
    // defaults set the first one.
    EXPECT_EQ(typed.GetFlags2() & 3u, 1u);
    ASSERT_NE(typed.GetRecurrence(), nullptr);
    EXPECT_EQ(typed.GetRecurrence()->Kind(), RK_WEEKS);

    // A real task keeps its own settings: only the text changes.
    meeting.SetWarning(WU_HOURS, 2);
    // Warning and colour are given values other than the defaults' 15 minutes and the passed 16,
    // so a default applied by mistake would show.
    meeting.SetFlags((meeting.GetFlags() & ~TF_COLOR_MASK) | 3u);
    const CTask edited = CommittedCopy(meeting, "Board", 16, m_defaults);
    EXPECT_EQ(edited.GetText(), "Board");
    EXPECT_EQ(edited.GetWarningUnit(), WU_HOURS);
    EXPECT_EQ(edited.GetFlags() & TF_COLOR_MASK, 3u);
    EXPECT_EQ(edited.GetRecurrence(), nullptr);
}

TEST_F(DailyEditingTest, ATicklerGetsNeitherRecurrenceNorWarning)
{
    const CTask typed = CommittedCopy(Slot(0, true), "Renew passport", 16, m_defaults);
    EXPECT_TRUE(typed.IsTickler());
    EXPECT_EQ(typed.GetRecurrence(), nullptr);
    EXPECT_EQ(typed.GetWarningUnit(), WU_NONE);
    // A custom default warning brings its span along.
    m_defaults.SetWarning(WU_CUSTOM, 0);
    m_defaults.SetCustomWarningSpan(5400);
    CTask task = Slot(9);
    ApplyNewTaskDefaults(task, 4, m_defaults);
    EXPECT_EQ(task.GetWarningUnit(), WU_CUSTOM);
    EXPECT_EQ(task.GetCustomWarningSpan(), 5400);
}

TEST_F(DailyEditingTest, ClipboardTextAndInsertTimes)
{
    // A \r\n pair becomes \r and one closing break is dropped, so "one\r\n\r\n" keeps a single \r.
    // A lone \n is left as it is.
    const struct { const char* in; const char* out; } texts[] = {
        {"one\r\ntwo\r\n", "one\rtwo"}, {"one\r\n\r\n", "one\r"}, {"plain", "plain"}, {"\r\n", ""}, {"a\nb", "a\nb"},
    };
    for (const auto& c : texts)
        EXPECT_EQ(TaskTextFromClipboardText(c.in), c.out) << c.in;

    CTime start, end;
    // Without a current task the start is the given second of the day: 9 * 3600 is 9:00, and a
    // length of 3600 seconds ends it at 10:00.
    InsertedTaskTimes(D(17), nullptr, 9 * 3600, 3600, start, end);
    EXPECT_EQ(start, T(17, 9));
    EXPECT_EQ(end, T(17, 10));
    // A task of another day (a series) gives its hour and minute.
    CTask current(T(3, 14, 30), T(3, 15, 0));
    // With a current task the given 9:00 is ignored. The date comes from the shown day, 14:30 from
    // the task, and 1800 seconds later it is 15:00.
    InsertedTaskTimes(D(17), &current, 9 * 3600, 1800, start, end);
    EXPECT_EQ(start, T(17, 14, 30));
    EXPECT_EQ(end, T(17, 15, 0));
}

TEST_F(DailyEditingTest, PasteOntoSlotsTicklersTasksAndNoLine)
{
    // PlacePastedTask changes the task it is given, so each case starts from a new copy that runs
    // 45 minutes on the 2nd.
    const auto copied = [&] {
        CTask task(T(2, 8), T(2, 8, 45));
        task.SetText("Copied");
        return task;
    };
    // Onto the 14:00 slot: 14:00 for the slot's length, replacing the slot.
    CTask onSlot = copied();
    const CTask slot = Slot(14);
    // The copy gives up its 45 minutes for the slot's full hour. The result tells the caller that
    // the task takes the slot's place and is not added next to it.
    EXPECT_EQ(PlacePastedTask(onSlot, &slot, D(17)), PastePlacement::ReplacePlaceholder);
    EXPECT_EQ(onSlot.GetStart(), T(17, 14));
    EXPECT_EQ(onSlot.GetEnd(), T(17, 15));
    // Onto the tickler line: a tickler of the shown day.
    CTask onTickler = copied();
    const CTask tickler = Slot(0, true);
    EXPECT_EQ(PlacePastedTask(onTickler, &tickler, D(17)), PastePlacement::ReplacePlaceholder);
    EXPECT_TRUE(onTickler.IsTickler());
    EXPECT_EQ(onTickler.GetStartDate(), D(17));
    // Onto a task: beside it at its times.
    CTask onTask = copied();
    CTask lunch(T(17, 13), T(17, 14));
    lunch.SetText("Lunch");
    // A line with a real task lends its start and end but is not replaced, so both then stand at
    // 13:00 to 14:00.
    EXPECT_EQ(PlacePastedTask(onTask, &lunch, D(17)), PastePlacement::Add);
    EXPECT_EQ(onTask.GetStart(), T(17, 13));
    EXPECT_EQ(onTask.GetEnd(), T(17, 14));
    // No line: its own times on the shown day.
    CTask alone = copied();
    EXPECT_EQ(PlacePastedTask(alone, nullptr, D(17)), PastePlacement::Add);
    // Only the date changes, from the 2nd to the 17th; hour and length stay the copy's own.
    EXPECT_EQ(alone.GetStart(), T(17, 8));
    EXPECT_EQ(alone.GetEnd(), T(17, 8, 45));
}

TEST_F(DailyEditingTest, WarningMenuOffersAndChecks)
{
    // The entries are indexes into the table of presets, turned into texts here for comparison. A
    // tickler is offered no warning shorter than a day.
    const std::vector<int> tickler = WarningMenuEntries(true);
    std::vector<std::string> texts;
    for (int entry : tickler)
        texts.push_back(GetWarningPreset(entry).text);
    EXPECT_EQ(texts, (std::vector<std::string>{"None", "Custom...", "1 Day", "2 Days", "4 Days", "1 Week"}));
    EXPECT_EQ(WarningMenuEntries(false).size(), 16u);

    CTask task(T(17, 10), T(17, 11));
    task.SetText("Meeting");
    task.SetWarning(WU_HOURS, 2);
    // Entry 9 is the preset for two hours. Its neighbour 8 and "None" at 0 must stay unchecked, so
    // a match needs the same unit and count.
    EXPECT_TRUE(IsWarningPresetChecked(9, task));
    EXPECT_FALSE(IsWarningPresetChecked(8, task));
    EXPECT_FALSE(IsWarningPresetChecked(0, task));
    EXPECT_EQ(GetWarningPreset(15).command, 16399);
    ApplyWarningPreset(task, 12);
    EXPECT_EQ(task.GetWarningUnit(), WU_DAYS);
    EXPECT_EQ(task.GetWarningCount(), 1);
    ApplyWarningPreset(task, 1); // custom asks first: nothing here
    EXPECT_EQ(task.GetWarningUnit(), WU_DAYS);
    // Custom is recognised by its unit alone: entry 1 is checked whatever the count, here 7.
    task.SetWarning(WU_CUSTOM, 7);
    EXPECT_TRUE(IsWarningPresetChecked(1, task));
    ApplyWarningPreset(task, 0);
    EXPECT_TRUE(IsWarningPresetChecked(0, task));
}

TEST_F(DailyEditingTest, DropsOnADate)
{
    using K = DateDropKind;
    // The order of the checks decides. A read-only calendar refuses everything, then an item
    // outranks an event and an event outranks files. An item that can't be linked ends the search
    // with None, even though the third row offers files as well.
    const struct { DateDropOffer offer; K kind; } kinds[] = {
        {{true, false, false, true, true}, K::None},   // read-only calendar
        {{false, true, true, true, false}, K::Item},   // an item first, even with an event
        {{false, true, false, false, true}, K::None},  // a read-only item without a link
        {{false, false, false, true, true}, K::Task},  // an event before files
        {{false, false, false, false, true}, K::Files},
        {{false, false, false, false, false}, K::None},
    };
    for (const auto& c : kinds)
        EXPECT_EQ(DecideDateDropKind(c.offer), c.kind);
    // Off a date, or on the date where the dragged task already starts, a task drop does nothing.
    // The own start matters for tasks alone: an item is still linked there.
    const struct { K kind; bool onDate, ownStart; int effect; } effects[] = {
        {K::Task, true, false, kDropEffectMove}, {K::Task, true, true, kDropEffectNone},
        {K::Task, false, false, kDropEffectNone}, {K::Files, true, false, kDropEffectCopy},
        {K::Item, true, true, kDropEffectLink},  {K::None, true, false, kDropEffectNone},
    };
    for (const auto& c : effects)
        EXPECT_EQ(DateDropEffect(c.kind, c.onDate, c.ownStart), c.effect);

    CTask defaults = m_defaults;
    // Done and empty are set on purpose, to show that a new tickler drops them while it keeps the
    // alarm and the colour 5. The defaults' weekly recurrence has to go too.
    defaults.SetFlags((defaults.GetFlags() & ~TF_COLOR_MASK) | TF_DONE | TF_EMPTY | 5u);
    const CTask tickler = NewTicklerTaskOn(D(24), defaults);
    EXPECT_EQ(tickler.GetStart(), T(24, 8));
    EXPECT_TRUE(tickler.IsTickler());
    EXPECT_TRUE(tickler.GetFlags() & TF_ALARM);
    EXPECT_FALSE(tickler.GetFlags() & (TF_DONE | TF_EMPTY));
    EXPECT_EQ(tickler.GetFlags() & TF_COLOR_MASK, 5u);
    EXPECT_EQ(tickler.GetRecurrence(), nullptr);
    // The title is the name without its folder and its last extension. A dot at the start of the
    // name begins no extension, and a dot in a folder's name is not looked at.
    EXPECT_EQ(FileTitleOf("/home/a/Reports/Budget 2026.ods"), "Budget 2026");
    EXPECT_EQ(FileTitleOf("notes"), "notes");
    EXPECT_EQ(FileTitleOf("/x/.profile"), ".profile");
    EXPECT_EQ(FileTitleOf("/x.y/archive.tar.gz"), "archive.tar");
}

TEST_F(DailyEditingTest, ColumnUnderAPoint)
{
    // Each stop is the right edge of a column and already belongs to the next one: x 14 is column
    // 0 and x 15 is column 1. Nine stops make ten columns, and anything from 215 on falls into the
    // last.
    const std::vector<int> stops{15, 30, 45, 60, 75, 90, 105, 175, 215};
    const struct { int x, column; } cases[] = {{0, 0}, {14, 0}, {15, 1}, {104, 6}, {105, 7}, {214, 8}, {215, 9}, {600, 9}};
    for (const auto& c : cases)
        EXPECT_EQ(DailyColumnAt(c.x, stops), c.column) << c.x;
}

TEST_F(DailyEditingTest, EachColumnHasItsHint)
{
    const char* const hints[] = {
        "Click to toggle the event as done",
        "Click to display task in monthly view",
        "Click to setup a recurring event",
        "Click to toggle alarm at the time of event",
        "Click to setup an executable event",
        "Click to toggle \"Send task by E-mail on Alarm\"",
        "Click to toggle \"Display Task In Selector on alarm\"",
        "Click to choose a warning time for an alarm",
        "When this event occurs",
        "Click to edit this task",
    };
    for (int column = 0; column < 10; ++column)
        EXPECT_EQ(DailyColumnHint(column), hints[column]) << column;
    // Indexes on either side of the ten columns give an empty hint and must not reach past the
    // table.
    EXPECT_EQ(DailyColumnHint(-1), "");
    EXPECT_EQ(DailyColumnHint(10), "");
}

TEST_F(DailyEditingTest, HeadingsCommandsAndKeysNameTheColumnsActions)
{
    // Left to right: command, the list's mark, tip, action; the letter key of the same action.
    const struct { int command, image; const char* tip; int action; char key; } buttons[] = {
        {1189, 0, "Mark the event as Done", kActionDone, 'D'},
        {1188, 4, "Display task in monthly view", kActionMonthly, 'M'},
        {1191, 1, "Setup a recurring event", kActionRecurrence, 'R'},
        {1192, 3, "Toggle alarm at the time of event", kActionAlarm, 'A'},
        {1520, 6, "Setup an Executable event", kActionExec, 'E'},
        {1421, 8, "Toggle \"Send task by E-mail on Alarm\"", kActionEMail, 'L'},
        {1552, 9, "Display Task In Selector on alarm", kActionSelector, 'S'},
        {1415, 7, "Setup warning", kActionWarning, 'W'},
    };
    // The loop runs to the program's own count, so the table above needs a row for every heading.
    for (int k = 0; k < kColumnHeadingCount; ++k) {
        const ColumnHeadingButton& button = GetColumnHeadingButton(k);
        EXPECT_EQ(button.command, buttons[k].command) << k;
        EXPECT_EQ(button.image, buttons[k].image) << k;
        EXPECT_STREQ(button.tip, buttons[k].tip) << k;
        EXPECT_EQ(ColumnActionOfCommand(buttons[k].command), buttons[k].action) << k;
        EXPECT_EQ(ColumnActionOfKey(buttons[k].key), buttons[k].action) << buttons[k].key;
        // 'a' - 'A' is the distance between the two cases in ASCII, so 'D' becomes 'd' and has to
        // name the same action.
        EXPECT_EQ(ColumnActionOfKey(buttons[k].key + ('a' - 'A')), buttons[k].action) << "either case";
    }
    EXPECT_EQ(ColumnActionOfCommand(1190), -1);

    // The list's own commands: their action, and their state on a task, a tickler and a free slot.
    CTask task(T(17, 9), T(17, 10));
    task.SetText("Meeting");
    // Done is set and monthly cleared, so the state query has to report one checked command and
    // one unchecked.
    task.SetFlags((task.GetFlags() & ~TF_MONTHLY) | TF_DONE);
    CTask tickler = Slot(0, true);
    tickler.SetText("Renew");
    // Without TF_EMPTY the placeholder counts as a real tickler. Left in, it would be treated like
    // the free slot below and every command would be disabled.
    tickler.SetFlags(tickler.GetFlags() & ~TF_EMPTY);
    const CTask slot = Slot(11);
    const struct { int command, action; bool onTask, checkedOnTask, onTickler; } commands[] = {
        {768, kActionDone, true, true, true},
        {812, kActionMonthly, true, false, true},
        {770, kActionRecurrence, true, false, false},
        {793, kActionAlarm, true, false, false},
    };
    for (const auto& c : commands) {
        EXPECT_EQ(ListTaskCommandAction(c.command), c.action) << c.command;
        // One pair of variables serves all four calls. For command 770 enabled must go from true
        // on the task to false on the tickler, so the function has to write its results and can't
        // leave old values in place.
        bool enabled = false, checked = false;
        ListTaskCommandState(c.command, &task, enabled, checked);
        EXPECT_EQ(enabled, c.onTask) << c.command;
        EXPECT_EQ(checked, c.checkedOnTask) << c.command;
        ListTaskCommandState(c.command, &tickler, enabled, checked);
        EXPECT_EQ(enabled, c.onTickler) << c.command;
        ListTaskCommandState(c.command, &slot, enabled, checked);
        EXPECT_FALSE(enabled) << c.command;
        ListTaskCommandState(c.command, nullptr, enabled, checked);
        EXPECT_FALSE(enabled || checked) << c.command;
    }
    // 1189 is the heading's command for done, while the list's own is 768. The two sets of numbers
    // lead to the same actions but are looked up separately.
    EXPECT_EQ(ListTaskCommandAction(1189), -1);
    EXPECT_EQ(ColumnActionOfKey('X'), -1);
    EXPECT_EQ(ColumnActionOfKey('1'), -1);

    // Over the default columns: seven 15-pixel buttons over the marks, the eighth over the
    // warning column (105..175); a wider warning column keeps the marks' buttons in place.
    const std::vector<int> stops{15, 30, 45, 60, 75, 90, 105, 175, 215};
    const std::vector<HeadingSpan> spans = LayoutColumnHeadings(175, stops);
    ASSERT_EQ(spans.size(), 8u);
    for (int k = 0; k < 7; ++k) {
        EXPECT_EQ(spans[size_t(k)].left, 15 * k);
        EXPECT_EQ(spans[size_t(k)].width, 15);
    }
    EXPECT_EQ(spans[7].left, 105);
    EXPECT_EQ(spans[7].width, 70);
    // The warning column now runs from 105 to 205, so its button is 205 - 105 = 100 wide. The
    // first argument is that column's right edge, as 175 was above.
    const std::vector<HeadingSpan> wide = LayoutColumnHeadings(205, {15, 30, 45, 60, 75, 90, 105, 205, 245});
    EXPECT_EQ(wide[6].left, 90);
    EXPECT_EQ(wide[7].left, 105);
    EXPECT_EQ(wide[7].width, 100);
}

TEST_F(DailyEditingTest, ToggledCopiesOfTasksAndOfFreeSlots)
{
    CTask meeting(T(17, 10), T(17, 11));
    meeting.SetText("Meeting");
    // Alarm and monthly are cleared first, so that the first toggle of each has to switch it on.
    meeting.SetFlags((meeting.GetFlags() & ~(TF_ALARM | TF_MONTHLY)) | 3u);
    meeting.SetWarning(WU_MINUTES, 5);
    // Each toggle flips its own flag only, both ways.
    const struct { int action; std::uint32_t flag, flag2; } toggles[] = {
        {kActionMonthly, TF_MONTHLY, 0}, {kActionAlarm, TF_ALARM, 0}, {kActionEMail, 0, 1u}, {kActionSelector, 0, 2u}};
    for (const auto& t : toggles) {
        EXPECT_TRUE(IsToggleAction(t.action));
        const CTask on = ToggledTaskCopy(meeting, t.action, D(17), false, 16, m_defaults);
        // The XOR leaves the bits that differ between copy and original. It must equal the one
        // expected flag, which also rules out side effects on other bits.
        EXPECT_EQ(on.GetFlags() ^ meeting.GetFlags(), t.flag) << t.action;
        EXPECT_EQ(on.GetFlags2() ^ meeting.GetFlags2(), t.flag2) << t.action;
        EXPECT_EQ(on.GetText(), "Meeting");
        // Toggling the copy again has to lead back to the original's flags exactly.
        const CTask off = ToggledTaskCopy(on, t.action, D(17), false, 16, m_defaults);
        EXPECT_EQ(off.GetFlags(), meeting.GetFlags()) << t.action;
        EXPECT_EQ(off.GetFlags2(), meeting.GetFlags2()) << t.action;
    }
    for (int action : {kActionRecurrence, kActionExec, kActionWarning, kActionTimes, kActionText})
        EXPECT_FALSE(IsToggleAction(action)) << action;
    EXPECT_TRUE(IsToggleAction(kActionDone));
    // Done: marked on the date (its warning and alarm go), and back.
    const CTask done = ToggledTaskCopy(meeting, kActionDone, D(17), false, 16, m_defaults);
    // Done is asked for a date and not read from a flag, as the toggle is given the day it applies
    // to.
    EXPECT_TRUE(done.IsDoneOn(D(17)));
    EXPECT_FALSE(ToggledTaskCopy(done, kActionDone, D(17), false, 16, m_defaults).IsDoneOn(D(17)));

    // A free slot becomes "Untitled" with the defaults, and the flag is set, never flipped: the
    // alarm the defaults give stays on.
    const CTask slot = Slot(14);
    const CTask alarm = ToggledTaskCopy(slot, kActionAlarm, D(17), false, 4, m_defaults);
    EXPECT_FALSE(alarm.IsEmpty());
    EXPECT_EQ(alarm.GetText(), "Untitled");
    EXPECT_EQ(alarm.GetStart(), T(17, 14));
    EXPECT_EQ(alarm.GetFlags() & TF_COLOR_MASK, 4u);
    EXPECT_TRUE(alarm.GetFlags() & TF_ALARM);
    EXPECT_EQ(alarm.GetWarningCount(), 15) << "the default warning";
    EXPECT_NE(alarm.GetRecurrence(), nullptr) << "the default recurrence";
    // The e-mail bit is already on in the defaults, so a flip would clear it, as with alarm and
    // monthly. The selector bit is off there and has to be added.
    EXPECT_EQ(ToggledTaskCopy(slot, kActionEMail, D(17), false, 4, m_defaults).GetFlags2() & 1u, 1u);
    EXPECT_EQ(ToggledTaskCopy(slot, kActionSelector, D(17), false, 4, m_defaults).GetFlags2() & 2u, 2u);
    EXPECT_TRUE(ToggledTaskCopy(slot, kActionMonthly, D(17), false, 4, m_defaults).GetFlags() & TF_MONTHLY);
    EXPECT_TRUE(ToggledTaskCopy(slot, kActionDone, D(17), false, 4, m_defaults).IsDoneOn(D(17))) << "a new task becomes done";
    // The tickler placeholder keeps its kind when it becomes a task, and this decides which
    // defaults it may take.
    const CTask untitled = UntitledTaskFrom(Slot(0, true), 16, m_defaults);
    EXPECT_TRUE(untitled.IsTickler());
    EXPECT_EQ(untitled.GetRecurrence(), nullptr) << "no recurrence for a tickler";
}

} // namespace
