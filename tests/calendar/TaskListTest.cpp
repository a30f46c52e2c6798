/*
 * Checks the list that keeps a calendar's tasks in order of day and time. Tasks are made on the
 * heap by Timed and Tickler and handed to InsertSorted, and Texts turns the resulting order into
 * one string to compare. The tests go from insertion to storing and reading back with repairs,
 * then to searches by date, and end with range deletion, copying and replacement. The last two
 * involve an owner, which hears of changes and can make the list refuse a task.
 */
#include "calendar/CalDataTaskList.h"

#include "CalendarFixture.h"

namespace {

// Takes the day first, as CCalDate does, while CTime wants the year first.
CTime At(int day, int month, int year, int hour = 0, int minute = 0)
{
    return CTime(year, month, day, hour, minute, 0);
}

// The caller must pass the new task on to a list. An empty text gives a task that counts as empty.
CTask* Timed(const char* text, CTime start, CTime end)
{
    auto* task = new CTask(start, end);
    task->SetText(text);
    return task;
}

CTask* Tickler(const char* text, const CCalDate& day)
{
    auto* task = new CTask(LocalMidnight(day), LocalMidnight(day));
    task->SetFlags(task->GetFlags() | TF_TICKLER);
    task->SetText(text);
    return task;
}

// Shows a task without text as "_", so that its place in the order can be checked too.
std::string Texts(const CTaskList& list)
{
    std::string out;
    for (const CTask* task : list.Tasks()) out += (task->GetText().empty() ? "_" : task->GetText()) + " ";
    return out;
}

// Counts the change notices and lets a test switch the handheld rules on. The list pointer must be
// set before ReplaceTaskOfList is called, as it is used unchecked.
struct COwner : ITaskListOwner {
    void OnTasksModified() override { ++modified; }
    bool IsHandheldSyncTarget() const override { return handheld; }
    bool ReplaceTaskOfList(CTask* oldTask, CTask* newTask) override { return list->ReplaceTask(oldTask, newTask); }
    CTaskList* list = nullptr;
    bool handheld = false;
    int modified = 0;
};

class TaskListTest : public CalendarTest
{
protected:
    CTaskList RoundTrip(CTaskList& list)
    {
        CTaskList read;
        Load(read, Store(list, 93), 93);
        return read;
    }
};

// Many tasks in scattered order, with removals and empty placeholders between the insertions:
// the list stays in order however its search for a place begins.
TEST_F(TaskListTest, ManyScatteredInsertionsKeepTheOrder)
{
    CTaskList list;
    std::vector<CTask*> inserted;
    const CTime first = At(1, 1, 2010, 8);
    for (int i = 0; i < 3000; ++i) {
        // 7919 and 20000 have no common factor, so the 3000 values all differ and jump about: 0,
        // 7919, 15838, 3757. Ticklers can still share a day, as their hours are cut to days.
        const long hours = (long(i) * 7919L) % 20000L;
        CTask* task = i % 7 == 0 ? Tickler("t", CCalDate(1, 1, 2010) + int(hours / 24))
                                 : Timed("x", first + 3600L * hours, first + 3600L * (hours + 1 + i % 3));
        list.InsertSorted(task);
        inserted.push_back(task);
        if (i % 97 == 50) {
            // Take out one from the middle, and put a placeholder where a view would.
            CTask* gone = inserted[inserted.size() / 2];
            // The list must let go of the task before it is deleted, or it would keep a dangling
            // pointer.
            ASSERT_TRUE(list.Remove(gone));
            delete gone;
            inserted.erase(inserted.begin() + long(inserted.size() / 2));
            auto* empty = new CTask;
            empty->SetFlags(empty->GetFlags() | TF_EMPTY);
            list.InsertEmptyBefore(std::next(list.Begin(), long(list.GetCount() / 3)), empty);
        }
    }
    // Placeholders stand where they were put and not where their time belongs, so they are left
    // out before neighbours are compared.
    std::vector<const CTask*> tasks;
    for (const CTask* task : list.Tasks())
        if (!task->IsEmpty()) tasks.push_back(task);
    // Equal counts show that no task was lost or left behind by the removals.
    ASSERT_EQ(tasks.size(), inserted.size());
    for (size_t i = 1; i < tasks.size(); ++i)
        ASSERT_LE(CTaskList::CompareDayAndTime(*tasks[i - 1], *tasks[i]), 0) << i;
}

TEST_F(TaskListTest, OrderOfInsertion)
{
    struct Case { const char* name; std::vector<int> order; const char* expected; };
    // The numbers pick tasks in the switch below. On one day timed tasks come before ticklers,
    // although a tickler starts at midnight; with the same start the earlier end comes first.
    const Case cases[] = {
        {"tickler first", {0, 1}, "Lunch Note "}, {"timed first", {1, 0}, "Lunch Note "},
        {"same start by end", {2, 3}, "Short Long "}, {"reversed", {3, 2}, "Short Long "},
        {"ticklers keep insertion order", {1, 4}, "Note Second "}, {"other way", {4, 1}, "Second Note "},
    };
    for (const Case& c : cases) {
        CTaskList list;
        for (int which : c.order) {
            switch (which) {
            case 0: list.InsertSorted(Timed("Lunch", At(5, 3, 2007, 12), At(5, 3, 2007, 13))); break;
            case 1: list.InsertSorted(Tickler("Note", CCalDate(5, 3, 2007))); break;
            case 2: list.InsertSorted(Timed("Short", At(6, 3, 2007, 9), At(6, 3, 2007, 10))); break;
            case 3: list.InsertSorted(Timed("Long", At(6, 3, 2007, 9), At(6, 3, 2007, 11))); break;
            case 4: list.InsertSorted(Tickler("Second", CCalDate(5, 3, 2007))); break;
            }
        }
        EXPECT_EQ(Texts(list), c.expected) << c.name;
    }
    // An empty task stays right behind its predecessor.
    CTaskList list;
    list.InsertSorted(Timed("B", At(5, 3, 2007, 12), At(5, 3, 2007, 13)));
    CTask* empty = Timed("", At(1, 1, 2007, 1), At(1, 1, 2007, 2));
    list.InsertSorted(empty);
    EXPECT_EQ(Texts(list), "_ B ");
    // A goes behind the empty task, which keeps the front, and before B by its date.
    list.InsertSorted(Timed("A", At(1, 3, 2007, 12), At(1, 3, 2007, 13)));
    EXPECT_EQ(Texts(list), "_ A B ");
}

TEST_F(TaskListTest, StoredFormWithEndMarker)
{
    CTaskList empty;
    // An empty list is stored as its end marker alone, which has the same bytes as a newly made
    // task.
    const std::vector<BYTE> marker = Store(empty, 93);
    CTask fresh;
    EXPECT_EQ(marker, Store(fresh, 93));
    EXPECT_EQ(RoundTrip(empty).GetCount(), 0u);

    CTaskList list;
    list.InsertSorted(Timed("One", At(5, 3, 2007, 12), At(5, 3, 2007, 13)));
    list.InsertSorted(Tickler("Two", CCalDate(5, 3, 2007)));
    list.InsertSorted(Timed("", At(1, 1, 2007, 1), At(1, 1, 2007, 2)));    // empty: not written
    EXPECT_EQ(Texts(RoundTrip(list)), "One Two ");
}

TEST_F(TaskListTest, ReadingRepairsDropsAndRestoresOrder)
{
    CTask late(At(5, 3, 2007, 10), At(5, 3, 2007, 9));
    late.SetText("Late");
    CTask noInterval(At(4, 3, 2007, 10), At(4, 3, 2007, 11));
    noInterval.SetText("Rule");
    auto rule = std::make_unique<CTaskRecurrence>();
    rule->SetRule(RK_DAYS, 0, 0);
    rule->SetUntil(CCalDate(1, 1, 2036));
    noInterval.SetRecurrence(std::move(rule));
    CTask far(CTime(0x90000000u), CTime(0x90000010u));
    far.SetText("Far");
    CTask early(At(1, 3, 2007, 10), At(1, 3, 2007, 11));
    early.SetText("Early");
    CTask twin(At(1, 3, 2007, 10), At(1, 3, 2007, 11));
    twin.SetText("Twin");
    CTask marker;
    std::vector<BYTE> bytes;
    // The records are joined by hand because a list would sort them first. On reading, Late gets
    // an end five minutes after its start, Rule loses its recurrence with interval 0 but stays,
    // and Far, beyond 0x7FFFFFFF, is dropped. Early and Twin have equal times and keep their
    // stored order.
    for (CTask* task : {&late, &noInterval, &far, &early, &twin, &marker}) {
        const std::vector<BYTE> record = Store(*task, 93);
        bytes.insert(bytes.end(), record.begin(), record.end());
    }
    CTaskList read;
    Load(read, bytes, 93);
    EXPECT_EQ(Texts(read), "Early Twin Rule Late ");
    const CTask* repaired = read.Tasks().back();
    EXPECT_EQ(repaired->GetEnd() - repaired->GetStart(), 300);
    EXPECT_FALSE((*std::next(read.Tasks().begin(), 2))->IsRepeating());
    EXPECT_NE(read.FindTaskOn(CCalDate(5, 3, 2007), read.Begin()), read.End());

    // Without its end marker: an error that keeps the tasks read.
    // Ending before a start less than five minutes before the last time a task can have (found
    // by fuzzing): it ends at its start, and reads back from a copy.
    CTask last(CTime(0x7FFFFFF0u), CTime(0x7FFFF000u));
    last.SetText("Last");
    std::vector<BYTE> lastBytes = Store(last, 93);
    const std::vector<BYTE> end = Store(marker, 93);
    lastBytes.insert(lastBytes.end(), end.begin(), end.end());
    CTaskList lastRead;
    Load(lastRead, lastBytes, 93);
    ASSERT_EQ(Texts(lastRead), "Last ");
    EXPECT_EQ(lastRead.Tasks().front()->GetEnd(), CTime(0x7FFFFFF0u));
    CTaskList copy;
    Load(copy, Store(lastRead, 93), 93);
    EXPECT_EQ(Texts(copy), "Last ");

    // The marker is the last record, so cutting off its size leaves complete tasks and no end.
    const std::vector<BYTE> cut(bytes.begin(), bytes.end() - static_cast<long>(Store(marker, 93).size()));
    CTaskList partial;
    EXPECT_THROW(Load(partial, cut, 93), CArchiveException);
    EXPECT_EQ(Texts(partial), "Early Twin Rule Late ");
}

TEST_F(TaskListTest, UndoneTicklersStayOnToday)
{
    CTaskList list;
    list.InsertSorted(Tickler("Old", CCalDate(8, 6, 2026)));
    // 15 June 2026 counts as today. The open tickler of 8 June is found there but not on 14 June,
    // and once done it no longer moves along.
    EXPECT_NE(list.FindTaskOn(CCalDate(15, 6, 2026), list.Begin()), list.End());
    EXPECT_EQ(list.FindTaskOn(CCalDate(14, 6, 2026), list.Begin()), list.End());
    list.Tasks().front()->MarkDone(true, CCalDate(8, 6, 2026), false);
    EXPECT_EQ(list.FindTaskOn(CCalDate(15, 6, 2026), list.Begin()), list.End());
}

TEST_F(TaskListTest, TasksMentioningADate)
{
    CTaskList list;
    list.InsertSorted(Timed("Call about 3.4.2007", At(1, 3, 2007, 12), At(1, 3, 2007, 13)));
    list.InsertSorted(Timed("Invoice of 9.4.2007", At(2, 3, 2007, 12), At(2, 3, 2007, 13)));
    // Both tasks start in March, so only the dates in their texts can match; 3.4.2007 lies before
    // the range and 9.4.2007 inside it.
    auto found = list.FindTaskInDateRange(CCalDate(5, 4, 2007), CCalDate(30, 4, 2007), list.Begin());
    ASSERT_NE(found, list.End());
    EXPECT_EQ((*found)->GetText(), "Invoice of 9.4.2007");
    EXPECT_EQ(list.FindTaskInDateRange(CCalDate(1, 5, 2007), CCalDate(30, 5, 2007), list.Begin()), list.End());
}

TEST_F(TaskListTest, NextTaskDate)
{
    CTaskList list;
    list.InsertSorted(Timed("Past", At(5, 3, 2007, 12), At(5, 3, 2007, 13)));
    EXPECT_EQ(list.FindNextTaskDateAfter(CCalDate(1, 6, 2026)), CCalDate());
    CTask* weekly = Timed("Weekly", At(5, 3, 2007, 12), At(5, 3, 2007, 13));
    auto rule = std::make_unique<CTaskRecurrence>();
    rule->SetRule(RK_WEEKS, 1, 0x02);
    rule->SetUntil(CCalDate(1, 1, 2036));
    weekly->SetRecurrence(std::move(rule));
    list.InsertSorted(weekly);
    // 15 June 2026 is itself a Monday, but the search wants a later day and so gives the next one.
    EXPECT_EQ(list.FindNextTaskDateAfter(CCalDate(15, 6, 2026)), CCalDate(22, 6, 2026));
    list.InsertSorted(Timed("Soon", At(17, 6, 2026, 12), At(17, 6, 2026, 13)));
    // Weekly stands first in the list because it starts in 2007, so the search must not stop at
    // the first task with a date.
    EXPECT_EQ(list.FindNextTaskDateAfter(CCalDate(15, 6, 2026)), CCalDate(17, 6, 2026));
}

TEST_F(TaskListTest, RangeDeleteAndCopy)
{
    CTaskList list;
    CTask* daily = Timed("Daily", At(1, 3, 2007, 8), At(1, 3, 2007, 9));
    auto rule = std::make_unique<CTaskRecurrence>();
    rule->SetRule(RK_DAYS, 1, 0);
    rule->SetUntil(CCalDate(1, 1, 2036));
    daily->SetRecurrence(std::move(rule));
    list.InsertSorted(daily);
    list.InsertSorted(Timed("Inside", At(11, 3, 2007, 8), At(11, 3, 2007, 9)));
    list.InsertSorted(Tickler("Before", CCalDate(2, 3, 2007)));

    CTaskList copied;
    // With true, Daily is not copied although it occurs in the range; with false, even Before is
    // copied, which lies outside it.
    list.CopyTasksInRange(CCalDate(10, 3, 2007), CCalDate(12, 3, 2007), copied, true);
    EXPECT_EQ(Texts(copied), "Inside ");
    CTaskList all;
    list.CopyTasksInRange(CCalDate(10, 3, 2007), CCalDate(12, 3, 2007), all, false);
    EXPECT_EQ(Texts(all), "Daily Before Inside ");

    // Mode 1 removes no task here and only excepts the days of the repeating one: 10 March is 9
    // days after 1 March.
    list.DeleteTasksInRange(CCalDate(10, 3, 2007), CCalDate(12, 3, 2007), false, 1);
    ASSERT_EQ(list.GetCount(), 3u);
    EXPECT_EQ(list.Tasks().front()->GetRecurrence()->Exceptions(), (std::vector<std::int32_t>{9, 10, 11}));

    COwner owner;
    owner.list = &list;
    list.SetOwner(&owner);
    // The excepted days hold no occurrence any more; mode 0 deletes a task with one in the range.
    list.DeleteTasksInRange(CCalDate(10, 3, 2007), CCalDate(12, 3, 2007), false, 0);
    EXPECT_EQ(Texts(list), "Daily Before ");
    // 13 March is not excepted, so Daily now has an occurrence in the range and is deleted as a
    // whole.
    list.DeleteTasksInRange(CCalDate(10, 3, 2007), CCalDate(13, 3, 2007), false, 0);
    EXPECT_EQ(Texts(list), "Before ");
    EXPECT_GE(owner.modified, 1);
    // The owner is declared after the list and destroyed before it, so the list must not keep the
    // pointer.
    list.SetOwner(nullptr);
}

TEST_F(TaskListTest, ReplaceTask)
{
    COwner owner;
    CTaskList list(&owner);
    owner.list = &list;
    CTask* first = Timed("First", At(5, 3, 2007, 12), At(5, 3, 2007, 13));
    list.InsertSorted(first);
    list.InsertSorted(Timed("Second", At(6, 3, 2007, 12), At(6, 3, 2007, 13)));
    CTask moved(At(7, 3, 2007, 12), At(7, 3, 2007, 13));
    moved.SetText("Moved");
    // The new task lives on the stack and the old pointer is used again below, so the content is
    // taken over into the task already listed, which then moves to its new place.
    EXPECT_TRUE(list.ReplaceTask(first, &moved));
    EXPECT_EQ(Texts(list), "Second Moved ");

    // A handheld calendar refuses an incompatible task and keeps the old one.
    owner.handheld = true;
    CTask monthly(At(7, 3, 2007, 12), At(7, 3, 2007, 13));
    monthly.SetText("Monthly");
    auto rule = std::make_unique<CTaskRecurrence>();
    // Day 9 does not fall on the start, 7 March, which a handheld does not accept.
    rule->SetRule(RK_MONTHS_ON_DAY, 1, 9);
    rule->SetUntil(CCalDate(1, 1, 2036));
    monthly.SetRecurrence(std::move(rule));
    EXPECT_FALSE(list.ReplaceTask(first, &monthly));
    EXPECT_EQ(Texts(list), "Second Moved ");
    owner.handheld = false;

    // A null replacement takes the task out of the list.
    EXPECT_TRUE(list.ReplaceTask(first, nullptr));
    EXPECT_EQ(Texts(list), "Second ");
    list.SetOwner(nullptr);
}

} // namespace
