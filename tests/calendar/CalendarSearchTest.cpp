/*
 * Runs a text key over a calendar's diary days and tasks: counts hits, replaces them, undoes the
 * replacement and moves the current day from hit to hit. CTextQuery carries key and count-all
 * switch into CountSearchHits, MatchSearch and FindReplace, while FindNextHit takes a bare
 * CSearchKey. Before a replace the tests set the hit bits; where undo is tested, a snapshot is
 * recorded first inside an open undo step. Whether tasks also stand as Selector items depends on a
 * shared setting, applied through ApplyShowTasksInSelector. Further tests cover junk removal and
 * links.
 */
#include "CalendarItemFixture.h"

#include <algorithm>
#include <vector>

#include "elements/ElemReplace.h"
#include "elements/SearchQuery.h"
#include "topics/Undo.h"

namespace {

// Fills the plain search text and the search key from one string, so that the two can't disagree.
struct CTextQuery : CSearchQuery {
    CTextQuery(const char* key, bool countAll)
    {
        m_strSearch = key;
        m_key.SetKey(key);
        m_bCountAll = countAll;
    }
};

class CalendarSearchTest : public CalendarItemTest
{
};

TEST_F(CalendarSearchTest, DiaryDaysAndTaskItemsAnswerTheSearch)
{
    struct Case { const char* name; const char* key; bool countAll; int diaryHits; int itemHits; };
    // The counts follow from the texts below: 1 June holds lunch twice and 3 June once, which
    // makes 3, and the task's text holds it twice. Without countAll the diary count stops at 1
    // although two days match.
    const Case cases[] = {
        {"one per entry, first entry with a hit ends", "lunch", false, 1, 1},
        {"every hit counted", "lunch", true, 3, 2},
        {"no hit", "dinner", true, 0, 0},
    };
    CCalendarData* calendar = NewCalendar();
    calendar->GetDiary().SetText(CCalDate(1, 6, 2026), "lunch with Ann\rlunch again");
    calendar->GetDiary().SetText(CCalDate(2, 6, 2026), "no plans");
    calendar->GetDiary().SetText(CCalDate(3, 6, 2026), "lunch");
    CTask* task = Task("lunch, then lunch", 3, 6, 2026);
    calendar->AddTask(task, false);
    CCalTaskData* item = calendar->GetTaskItem(task);
    ASSERT_NE(item, nullptr);
    for (const Case& c : cases) {
        CTextQuery query(c.key, c.countAll);
        EXPECT_EQ(calendar->GetDiary().CountSearchHits(query), c.diaryHits) << c.name;
        EXPECT_EQ(item->MatchSearch(&query), c.itemHits) << c.name;
    }
    // A line feed inside a day's text does not split a word for the key.
    COneDayDiaryEntry entry(CCalDate(4, 6, 2026), "lun\nch");
    CSearchKey key;
    key.SetKey("lunch");
    EXPECT_TRUE(entry.MatchesSearch(key));
    key.SetKey("dinner");
    EXPECT_FALSE(entry.MatchesSearch(key));
}

// Replace reaches the calendar's tasks and diary days whether the tasks have Selector lines or
// not, without a confirmation, and the texts keep no formatting commands.
TEST_F(CalendarSearchTest, ReplaceChangesTasksAndDiaryDays)
{
    struct Case {
        const char* name;
        int tasksInSelector;
        const char* key;
        const char* replacement;
        int count;
        const char* tasks;
        const char* diaryFirst;
        const char* diarySecond;
    };
    // Replacing lunch gives 4: two hits on 1 June and two in the first task. In the row that
    // deletes dinner, one more space follows the first task's closing space, so the emptied task
    // reads back as a single space, not as nothing.
    const Case cases[] = {
        {"tasks in the Selector", 1, "lunch", "tea", 4, "tea, then tea@3.06 dinner@4.06 ",
         "tea with Ann\rtea again", "no plans"},
        {"tasks only in the calendar", 0, "lunch", "tea", 4, "tea, then tea@3.06 dinner@4.06 ",
         "tea with Ann\rtea again", "no plans"},
        {"diary only", 0, "plans", "ideas", 1, "lunch, then lunch@3.06 dinner@4.06 ",
         "lunch with Ann\rlunch again", "no ideas"},
        {"text deleted", 0, "dinner", "", 1, "lunch, then lunch@3.06  @4.06 ",
         "lunch with Ann\rlunch again", "no plans"},
        {"line ends kept", 0, "again", "later", 1, "lunch, then lunch@3.06 dinner@4.06 ",
         "lunch with Ann\rlunch later", "no plans"},
        {"no hit", 0, "breakfast", "x", 0, "lunch, then lunch@3.06 dinner@4.06 ",
         "lunch with Ann\rlunch again", "no plans"},
    };
    for (const Case& c : cases) {
        // Applied before NewCalendar, so that the calendar is filled under the mode of its row.
        // The setting is shared state: the last row leaves it at 0, and the read-only part after
        // the loop runs with that value.
        CalendarSettings().showTasksInSelector = c.tasksInSelector;
        ApplyShowTasksInSelector();
        CCalendarData* calendar = NewCalendar(c.name);
        calendar->GetDiary().SetText(CCalDate(1, 6, 2026), "lunch with Ann\rlunch again");
        calendar->GetDiary().SetText(CCalDate(2, 6, 2026), "no plans");
        calendar->AddTask(Task("lunch, then lunch", 3, 6, 2026), false);
        calendar->AddTask(Task("dinner", 4, 6, 2026), false);
        calendar->SetSearchHitBits(State::SearchHit1);
        CTextQuery query(c.key, true);
        std::string replacement = c.replacement;
        // FindReplace reports back through flags, so the variable is made anew per row; an
        // FRF_READ_ONLY_MET left from one row would fail the next.
        uint32_t flags = FRF_TEXTS | FRF_CAPTIONS;
        // Filling the calendar may itself mark it as modified. Cleared here, the mark tells
        // afterwards whether the replace changed something, which must agree with a count above 0.
        calendar->ClearModified();
        EXPECT_EQ(calendar->FindReplace(&query, replacement, flags), c.count) << c.name;
        EXPECT_EQ(Texts(calendar), c.tasks) << c.name;
        EXPECT_EQ(calendar->GetDiary().FindEntry(CCalDate(1, 6, 2026))->GetText(), c.diaryFirst) << c.name;
        EXPECT_EQ(calendar->GetDiary().FindEntry(CCalDate(2, 6, 2026))->GetText(), c.diarySecond) << c.name;
        EXPECT_EQ(calendar->IsModified(true), c.count > 0) << c.name;
        EXPECT_FALSE(flags & FRF_READ_ONLY_MET) << c.name;
        if (c.tasksInSelector != 0 && c.count > 0) {
            EXPECT_NE(Outline(calendar).find("tea, then tea"), std::string::npos) << Outline(calendar);
        }
    }

    // A read-only calendar is left alone and says so.
    CCalendarData* locked = NewCalendar("Locked");
    locked->AddTask(Task("lunch", 3, 6, 2026), false);
    locked->SetSearchHitBits(State::SearchHit1);
    locked->SetReadOnly(true);
    CTextQuery query("lunch", true);
    std::string replacement = "tea";
    uint32_t flags = FRF_TEXTS;
    EXPECT_EQ(locked->FindReplace(&query, replacement, flags), 0);
    EXPECT_TRUE(flags & FRF_READ_ONLY_MET);
    EXPECT_EQ(Texts(locked), "lunch@3.06 ");
}

// The Replace command keeps one snapshot of the calendar: its undo gives back every task's and
// diary day's text byte for byte, line ends, tabs and code-page bytes included.
TEST_F(CalendarSearchTest, UndoOfAReplaceBringsBackEveryTaskAndDiaryText)
{
    CCalendarData* calendar = NewCalendar("Snapshot");
    // The blank after \x88 matters: a hex escape takes in the hex digits that follow it, so
    // \x88Ann would be read as \x88A and two letters n.
    calendar->GetDiary().SetText(CCalDate(1, 6, 2026), "lunch\r\nwith \x88 Ann\tlunch");
    calendar->GetDiary().SetText(CCalDate(2, 6, 2026), "no lunch\r");
    calendar->AddTask(Task("lunch \xE9t\xE9\r\nsecond line", 3, 6, 2026), false);
    calendar->AddTask(Task("dinner", 4, 6, 2026), false);
    calendar->AddTask(Task("lunch\tlunch", 5, 6, 2026), false);
    auto dump = [](CCalendarData* item) {
        std::string out = Texts(item);
        for (int i = 0; i < item->GetDiary().GetSize(); ++i)
            out += "|" + item->GetDiary().GetAt(i)->GetText();
        return out;
    };
    const std::string before = dump(calendar);
    // Position and stamp are noted before the change, because after the undo the calendar is
    // looked up by its place under root and the old pointer is no longer used.
    const int index = root->IndexOf(calendar, 1);
    const uint32_t stamp = calendar->GetStamp();
    calendar->SetSearchHitBits(State::SearchHit1);
    CTextQuery query("lunch", true);
    std::string replacement = "tea";
    uint32_t flags = FRF_TEXTS | FRF_CAPTIONS;
    const int steps = GetUndoStepCount();
    BeginUndoStep();
    // The snapshot has to come before FindReplace, or it would hold the new texts and the undo
    // would bring back tea. BeginUndoStep and EndUndoStep enclose both calls, so six replacements
    // add one undo step.
    ASSERT_NE(RecordUndoSnapshot(calendar, 30), nullptr);
    // Two hits on 1 June, one on 2 June, one in the first task and two in the task with the tab;
    // dinner has none.
    EXPECT_EQ(calendar->FindReplace(&query, replacement, flags), 6);
    EndUndoStep();
    EXPECT_EQ(GetUndoStepCount(), steps + 1);
    EXPECT_EQ(dump(calendar).find("lunch"), std::string::npos) << dump(calendar);
    ASSERT_TRUE(DoUndo());
    auto* restored = dynamic_cast<CCalendarData*>(root->GetChild(index, 1));
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(dump(restored), before);
    EXPECT_EQ(restored->GetStamp(), stamp);
}

// The snapshot's calendar makes its Selector items for its own tasks: after the undo every item
// stands for a task of the restored calendar, with its year and month topics, folders, filter
// mark and link as before the replace.
TEST_F(CalendarSearchTest, UndoOfAReplaceGivesBackTheSelectorItemsOfTheTasks)
{
    CCalendarData* calendar = NewCalendar("Items");
    CTask* linked = Task("lunch with Ann", 3, 6, 2026);
    linked->SetLinkIdValue(41);
    linked->SetFolderText("Office");
    linked->SetFlags(linked->GetFlags() | TF_FILTER);
    calendar->AddTask(linked, false);
    calendar->AddTask(Task("lunch alone", 9, 7, 2026), false);
    calendar->AddTask(Task("breakfast", 1, 2, 2027), false);
    calendar->GetDiary().SetText(CCalDate(4, 6, 2026), "lunch notes");
    calendar->SetExpanded(true);
    // Walks the calendar's subtree with a vector as stack and writes a line per task item. Later
    // topics come out first, so the text is no list by date; it serves to compare two dumps made
    // the same way.
    auto items = [](CCalendarData* item) {
        std::string out;
        std::vector<CElementData*> walk{item};
        int count = 0;
        while (!walk.empty()) {
            CElementData* at = walk.back();
            walk.pop_back();
            CCollectionData* topic = at->AsCollection();
            for (int i = 0; topic && i < topic->GetChildCount(1); ++i) {
                CElementData* child = topic->GetChild(i, 1);
                ++count;
                walk.push_back(child);
                CCalTaskData* task = child->AsCalTask();
                if (!task || !task->GetTask())
                    continue;
                const auto& tasks = item->GetTaskList().Tasks();
                // Compares addresses, not texts: an item still pointing to a task of the replaced
                // calendar could show the right caption, but this mark makes the dump differ.
                const bool own = std::find(tasks.begin(), tasks.end(), task->GetTask()) != tasks.end();
                out += task->GetCaption() + (own ? "" : " (not its own task)") + " [" + task->GetFolders() + "]" +
                       (task->IsFilterMarked() ? " F" : "") + " #" + std::to_string(task->GetTask()->GetLinkId()) +
                       "\n";
            }
        }
        // The added one is the calendar itself, where the walk starts without counting it. EXPECT
        // and not ASSERT, because a failing ASSERT returns without a value and this lambda has to
        // return a string.
        EXPECT_EQ(item->GetSubtreeCount(), count + 1) << "the subtree count counts the calendar's items";
        return out;
    };
    const std::string outline = Outline(calendar);
    const std::string before = items(calendar);
    ASSERT_NE(before.find("lunch with Ann [Office] F #41"), std::string::npos) << before;
    const int index = root->IndexOf(calendar, 1);
    calendar->SetSearchHitBits(State::SearchHit1);
    CTextQuery query("lunch", true);
    std::string replacement = "tea";
    uint32_t flags = FRF_TEXTS | FRF_CAPTIONS;
    BeginUndoStep();
    ASSERT_NE(RecordUndoSnapshot(calendar, 30), nullptr);
    // Two tasks and the diary day hold the key once; breakfast doesn't, hence 3.
    EXPECT_EQ(calendar->FindReplace(&query, replacement, flags), 3);
    EndUndoStep();
    EXPECT_NE(Outline(calendar), outline);
    ASSERT_TRUE(DoUndo());
    auto* restored = dynamic_cast<CCalendarData*>(root->GetChild(index, 1));
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(Outline(restored), outline);
    EXPECT_EQ(items(restored), before);
    EXPECT_EQ(restored->GetTaskItem(restored->GetTaskList().Tasks().front())->GetTask(),
              restored->GetTaskList().Tasks().front());
}

TEST_F(CalendarSearchTest, FoldersAndFilterMarksFollowTheTask)
{
    CCalendarData* calendar = NewCalendar();
    CTask* task = Task("Review", 3, 6, 2026);
    task->SetFolderText("Office");
    task->SetFlags(task->GetFlags() | TF_FILTER);
    calendar->AddTask(task, false);
    CCalTaskData* item = calendar->GetTaskItem(task);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetFolders(), "Office");
    EXPECT_TRUE(item->IsFilterMarked());

    // From here changes go the other way, from the item to the task. The checks ask for Home and
    // for equal text on both sides, and leave open how folders are joined.
    item->AddToFolder("Home");
    EXPECT_EQ(task->GetFolderText(), item->GetFolders());
    EXPECT_NE(task->GetFolderText().find("Home"), std::string::npos);
    item->SetFilterMark(false);
    EXPECT_FALSE(task->GetFlags() & TF_FILTER);
    item->SetFilterMark(true);
    EXPECT_TRUE(task->GetFlags() & TF_FILTER);
}

TEST_F(CalendarSearchTest, JunkCleanUpKeepsTasksThatAreOnlyBackwards)
{
    CCalendarData* calendar = NewCalendar();
    calendar->AddTask(Task("Fine", 3, 6, 2026, 10), false);
    CTask* backwards = Task("Backwards", 4, 6, 2026, 10);
    // Starts at 10:00 and ends at 9:00 the same day. CTime takes year, month, day, while CCalDate
    // takes day, month, year.
    backwards->SetTimes(backwards->GetStart(), CTime(2026, 6, 4, 9, 0, 0));
    calendar->AddTask(backwards, false);
    CTask* tickler = Task("Tickler", 5, 6, 2026, 15);
    tickler->SetFlags(tickler->GetFlags() | TF_TICKLER);
    // Inserting into the list goes past the calendar's AddTask. The 2 items counted after the
    // clean-up are those of Fine and Tickler, so the tickler has its item by then.
    calendar->GetTaskList().InsertSorted(tickler);
    // Damaged ones a file could bring: no start, an end past what a time holds.
    auto* undated = new CTask(CTime(), CTime());
    undated->SetText("Undated");
    calendar->GetTaskList().InsertSorted(undated);
    CTask* endless = Task("Endless", 6, 6, 2026);
    endless->SetTimes(endless->GetStart(), CTime(0xFFFFFFF0u));
    calendar->GetTaskList().InsertSorted(endless);

    EXPECT_TRUE(calendar->RemoveJunk());
    EXPECT_EQ(Texts(calendar), "Fine@3.06 Backwards@4.06 Tickler@5.06 ");
    EXPECT_EQ(tickler->GetStart(), LocalMidnight(CCalDate(5, 6, 2026))) << "a tickler starts at its midnight";
    // The backwards task fails the validity test: it stays in the list without a Selector item.
    EXPECT_EQ(calendar->CountTaskItems(), 2);
    // A second run finds nothing to do: the tickler is already at midnight, and the backwards task
    // left in the list doesn't count as junk.
    EXPECT_FALSE(calendar->RemoveJunk());
}

} // namespace

namespace {

class CalendarFindTest : public CalendarItemTest
{
};

TEST_F(CalendarFindTest, FindNextStepsThroughTheDaysWithHits)
{
    CCalendarData* calendar = NewCalendar();
    calendar->AddTask(Task("budget review", 5, 5, 2026), false);
    calendar->GetDiary().SetText(CCalDate(2, 5, 2026), "draft the budget");
    CTask* weekly = Task("budget call", 4, 5, 2026);
    auto rule = std::make_unique<CTaskRecurrence>();
    rule->SetRule(RK_DAYS, 7, 0);
    rule->SetUntil(CCalDate(1, 1, 2036));
    weekly->SetRecurrence(std::move(rule));
    calendar->AddTask(weekly, false);
    CSearchKey key;
    key.SetKey("budget");
    // The diary's 2 May comes before the tasks' days; the repeating task then counts on its
    // occurrences after the current day, not on its first day.
    ASSERT_TRUE(calendar->FindNextHit(key, true));
    EXPECT_EQ(calendar->GetCurrentDate(), CCalDate(2, 5, 2026));
    // With false the search goes on after the current date, which the previous hit has moved, so
    // the order of these calls matters.
    ASSERT_TRUE(calendar->FindNextHit(key, false));
    EXPECT_EQ(calendar->GetCurrentDate(), CCalDate(4, 5, 2026));
    ASSERT_TRUE(calendar->FindNextHit(key, false));
    EXPECT_EQ(calendar->GetCurrentDate(), CCalDate(5, 5, 2026));
    ASSERT_TRUE(calendar->FindNextHit(key, false));
    EXPECT_EQ(calendar->GetCurrentDate(), CCalDate(11, 5, 2026));

    // review stands on 5 May, before the current 11 May. The search doesn't wrap round to it, and
    // a failed search leaves the current date alone.
    key.SetKey("review");
    EXPECT_FALSE(calendar->FindNextHit(key, false)) << "no hit after 11 May";
    EXPECT_EQ(calendar->GetCurrentDate(), CCalDate(11, 5, 2026));
}

TEST_F(CalendarFindTest, TheCalendarSearchesItsTasksOnlyWhileTheyAreNoItems)
{
    CCalendarData* calendar = NewCalendar();
    calendar->AddTask(Task("lunch", 3, 6, 2026), false);
    calendar->GetDiary().SetText(CCalDate(1, 6, 2026), "lunch");
    CTextQuery query("lunch", true);
    EXPECT_EQ(calendar->MatchSearch(&query), 1) << "the task item answers for the task";
    // Applies to the calendar that already exists: its items go, and the calendar counts the
    // task's text itself, besides the diary's hit.
    CalendarSettings().showTasksInSelector = 0;
    ApplyShowTasksInSelector();
    EXPECT_EQ(calendar->MatchSearch(&query), 2);
}

TEST_F(CalendarFindTest, LinksAndGoingToATask)
{
    CCalendarData* calendar = NewCalendar();
    CTask* task = Task("linked", 9, 6, 2026);
    task->SetLinkIdValue(77);
    calendar->AddTask(task, false);
    calendar->ReplaceLinkId(77, 78);
    EXPECT_EQ(calendar->GetTaskList().Tasks().front()->GetLinkId(), 78u);
    EXPECT_TRUE(calendar->GoToTask(calendar->GetTaskList().Tasks().front(), false));
    EXPECT_EQ(calendar->GetCurrentDate(), CCalDate(9, 6, 2026));
    CTask stranger(CTime(2026, 6, 1, 9, 0, 0), CTime(2026, 6, 1, 10, 0, 0));
    // GoToTask gets a task the calendar doesn't hold, and the refusal is to show in the return
    // value alone. AssertEnabled is global, so it is saved and put back; the check between is an
    // EXPECT because a failing ASSERT would leave before the restore.
    const bool assertEnabled = AssertEnabled;
    AssertEnabled = false;
    EXPECT_FALSE(calendar->GoToTask(&stranger, false));
    AssertEnabled = assertEnabled;
}

} // namespace
