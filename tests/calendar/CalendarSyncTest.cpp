// Two copies of a calendar in two Syncbases merged task by task after an earlier
// synchronisation at generation 2 of both bases, and a calendar turned into plain topics.
#include "CalendarItemFixture.h"

#include "calendar/Exec.h"
#include "elements/SyncItem.h"

namespace {

constexpr DWORD kBaseA = 1000, kBaseB = 2000;
// A generation above this counts as a change since the bases met: tasks stamped 3 are edits, tasks
// stamped 1 are old and known to both sides.
constexpr DWORD kLastMet = 2; // each base's generation when the two last met

CSyncItem* Record(CElementData* item) { return dynamic_cast<CSyncItem*>(item->GetSyncItem()); }

// Puts two bases under root, with calendar a in baseA and its copy b in baseB. Both copies carry
// the same identity, number 1 of kBaseA, as after an earlier merge.
class CalendarSyncTest : public CalendarItemTest
{
protected:
    void SetUp() override
    {
        // Overriding SetUp replaces the base class's, so it is called by name, and first, because
        // MakeBase already appends to root.
        CalendarItemTest::SetUp();
        baseA = MakeBase(kBaseA, kBaseB);
        baseB = MakeBase(kBaseB, kBaseA);
        a = InBase(baseA);
        b = InBase(baseB);
    }

    CCollectionData* MakeBase(DWORD id, DWORD other)
    {
        auto* base = new CCollectionData;
        auto* record = new CSyncItem;
        record->yearWord = 2026 | CSyncItem::kRootFlag;
        record->syncBaseId = id;
        // The tests number their tasks by hand from 1 to 4, so an identity issued from this
        // counter stands out as 100 or more.
        record->id = 100; // the next number to issue
        record->modCounter = kLastMet;
        // Says that this base met the other one at generation 2. Without such an entry a task
        // counts as changed, whatever its generation.
        record->history.push_back({other, kLastMet});
        base->SetSyncItem(record);
        EXPECT_GE(root->AppendChild(base), 0);
        return base;
    }
    CCalendarData* InBase(CCollectionData* base)
    {
        auto* calendar = new CCalendarData;
        calendar->SetCaption("Team");
        auto* record = new CSyncItem;
        record->syncBaseId = kBaseA;
        record->id = 1;
        record->modCounter = kLastMet;
        calendar->SetSyncItem(record);
        EXPECT_GE(base->AppendChild(calendar), 0);
        return calendar;
    }
    // A task of identity (kBaseA, number) last changed in the generation.
    static CTask* Stamped(const char* text, DWORD number, DWORD generation, int day = 15)
    {
        CTask* task = Task(text, day, 6, 2026);
        // The braces zero the slots not set below. Slot 3 holds the base that issued the identity,
        // 4 the number within that base and 5 the generation of the last change.
        CSyncStamp stamp{};
        stamp[3] = kBaseA;
        stamp[4] = number;
        stamp[5] = generation;
        task->SetSyncStamp(&stamp);
        return task;
    }
    // Returns the first task with exactly this text, or null, so texts serve as names and should
    // be unique in a calendar. Look a task up after the merge, which may replace it.
    static const CTask* Find(CCalendarData* calendar, const std::string& text)
    {
        for (const CTask* task : calendar->GetTaskList().Tasks())
            if (task->GetText() == text) return task;
        return nullptr;
    }
    static std::string Sorted(CCalendarData* calendar)
    {
        std::vector<std::string> texts;
        for (const CTask* task : calendar->GetTaskList().Tasks()) texts.push_back(task->GetText());
        std::sort(texts.begin(), texts.end());
        std::string out;
        for (const std::string& text : texts) out += text + " ";
        return out;
    }

    CCollectionData* baseA = nullptr;
    CCollectionData* baseB = nullptr;
    CCalendarData* a = nullptr;
    CCalendarData* b = nullptr;
};

TEST_F(CalendarSyncTest, AnEditOnOneSideReplacesTheOtherAndRisesAboveItsGeneration)
{
    // Equal numbers mean the same task. Number 1 is at 3 in A and at 1 in B, so A's text wins;
    // number 3 is the reverse; number 2 is at 1 on both sides and stays as it is.
    a->AddTask(Stamped("Edited in A", 1, kLastMet + 1), false);
    b->AddTask(Stamped("Old", 1, 1), false);
    a->AddTask(Stamped("Same", 2, 1, 16), false);
    b->AddTask(Stamped("Same", 2, 1, 16), false);
    b->AddTask(Stamped("Edited in B", 3, kLastMet + 1, 17), false);
    a->AddTask(Stamped("Stale", 3, 1, 17), false);

    EXPECT_TRUE(a->SyncTasksWith(*b));
    EXPECT_EQ(Sorted(a), "Edited in A Edited in B Same ");
    EXPECT_EQ(Sorted(b), "Edited in A Edited in B Same ");
    // The copies carried over are changes of the receiving side: one above its generation.
    EXPECT_EQ((*Find(b, "Edited in A")->GetSyncStamp())[5], kLastMet + 1);
    EXPECT_EQ((*Find(a, "Edited in B")->GetSyncStamp())[5], kLastMet + 1);
    EXPECT_EQ((*Find(a, "Same")->GetSyncStamp())[5], 1u);
    // Identities kept.
    EXPECT_EQ((*Find(b, "Edited in A")->GetSyncStamp())[4], 1u);
    EXPECT_EQ((*Find(a, "Edited in B")->GetSyncStamp())[4], 3u);
}

TEST_F(CalendarSyncTest, AProgramBroughtFromTheOtherSideNeverStartsOnAnAlarm)
{
    // Generation 3 makes the task new to B, so it is copied over. With generation 1 its absence
    // from B would be taken as a deletion.
    CTask* own = Stamped("Backup", 1, kLastMet + 1);
    auto exec = std::make_unique<CExec>();
    exec->m_runOnAlarm = true;
    own->SetExec(std::move(exec));
    a->AddTask(own, false);
    EXPECT_TRUE(a->SyncTasksWith(*b));
    const CTask* brought = Find(b, "Backup");
    ASSERT_TRUE(brought && brought->GetExec());
    EXPECT_FALSE(brought->GetExec()->m_runOnAlarm);
    const CTask* kept = Find(a, "Backup");
    ASSERT_TRUE(kept && kept->GetExec());
    EXPECT_TRUE(kept->GetExec()->m_runOnAlarm) << "the side that made it keeps its own";
}

TEST_F(CalendarSyncTest, NothingChangedMergesToTheSameTasks)
{
    a->AddTask(Stamped("Same", 2, 1), false);
    b->AddTask(Stamped("Same", 2, 1), false);
    EXPECT_FALSE(a->SyncTasksWith(*b));
    EXPECT_EQ(Sorted(a), "Same ");
    EXPECT_EQ(Sorted(b), "Same ");
}

TEST_F(CalendarSyncTest, EditsOnBothSidesKeepBothVersionsInBothCalendars)
{
    // Number 1 was edited on both sides, and neither text is dropped. A's version gets base A's
    // next number, 100, which moves that counter to 101, so both versions can stand in one
    // calendar under different identities.
    a->AddTask(Stamped("A's version", 1, kLastMet + 1), false);
    b->AddTask(Stamped("B's version", 1, kLastMet + 1), false);

    EXPECT_TRUE(a->SyncTasksWith(*b));
    EXPECT_EQ(Sorted(a), "A's version B's version ");
    EXPECT_EQ(Sorted(b), "A's version B's version ");
    // A's version took a new identity from A's Syncbase; B's kept the old one.
    for (CCalendarData* calendar : {a, b}) {
        const CSyncStamp& mine = *Find(calendar, "A's version")->GetSyncStamp();
        const CSyncStamp& theirs = *Find(calendar, "B's version")->GetSyncStamp();
        EXPECT_EQ(mine[3], kBaseA);
        EXPECT_EQ(mine[4], 100u);
        EXPECT_EQ(theirs[4], 1u);
    }
    EXPECT_EQ(Record(baseA)->id, 101u);
}

TEST_F(CalendarSyncTest, DeletionsGoAcrossUnlessTheOtherSideChangedTheTask)
{
    // A task found on one side alone is judged by its generation: at 1 both bases knew it, so the
    // other side deleted it and it goes here too; at 3 it is new or edited and is copied across.
    a->AddTask(Stamped("Deleted in B, unchanged in A", 1, 1), false);
    a->AddTask(Stamped("Deleted in B, changed in A", 2, kLastMet + 1), false);
    b->AddTask(Stamped("Deleted in A, unchanged in B", 3, 1), false);
    b->AddTask(Stamped("New in B", 4, kLastMet + 1), false);

    EXPECT_TRUE(a->SyncTasksWith(*b));
    EXPECT_EQ(Sorted(a), "Deleted in B, changed in A New in B ");
    EXPECT_EQ(Sorted(b), "Deleted in B, changed in A New in B ");
}

TEST_F(CalendarSyncTest, CopiedAndUnstampedTasksGetIdentitiesOfTheirOwn)
{
    a->AddTask(Stamped("Original", 1, kLastMet + 1), false);
    a->AddTask(Stamped("Copy", 1, kLastMet + 1, 16), false);
    a->AddTask(Task("Never stamped", 17, 6, 2026), false);

    EXPECT_TRUE(a->SyncTasksWith(*b));
    EXPECT_EQ(Sorted(b), "Copy Never stamped Original ");
    std::vector<DWORD> numbers;
    for (const CTask* task : b->GetTaskList().Tasks()) {
        ASSERT_NE(task->GetSyncStamp(), nullptr);
        EXPECT_EQ((*task->GetSyncStamp())[3], kBaseA);
        numbers.push_back((*task->GetSyncStamp())[4]);
    }
    // adjacent_find compares neighbours, so equal numbers have to be sorted next to each other
    // first. Which of Original and Copy keeps number 1 is left open.
    std::sort(numbers.begin(), numbers.end());
    EXPECT_TRUE(std::adjacent_find(numbers.begin(), numbers.end()) == numbers.end()) << "identities held twice";
}

TEST_F(CalendarSyncTest, StampsAndTheChangeTestFollowTheRecords)
{
    CTask* task = Task("Fresh", 15, 6, 2026);
    a->AddTask(task, false);
    // An unstamped task gets its identity from the calendar's base: kBaseA with the next number,
    // 100, and a generation one above the base's 2.
    a->StampTask(task, true);
    const CSyncStamp& stamp = *task->GetSyncStamp();
    EXPECT_EQ(stamp[1], DWORD(CTime::GetCurrentTime().GetYear()));
    EXPECT_EQ(stamp[3], kBaseA);
    EXPECT_EQ(stamp[4], 100u);
    EXPECT_EQ(stamp[5], kLastMet + 1);
    EXPECT_TRUE(a->HasTaskStamps(task));
    EXPECT_TRUE(a->IsTaskChangedSince(task, baseB));
    // Brings 3 down to 2, which is no longer above the generation baseB's history records for base
    // A.
    a->LowerTaskGenerations(kLastMet);
    EXPECT_FALSE(a->IsTaskChangedSince(task, baseB));
    // Nothing known of a base that never met this one, or of a plain topic.
    Record(baseB)->history.clear();
    EXPECT_TRUE(a->IsTaskChangedSince(task, baseB));
    EXPECT_TRUE(a->IsTaskChangedSince(task, root));
    // Takes the tasks' stamps away along with the record, so the reference stamp must not be read
    // after this.
    a->DeleteSyncItem();
    EXPECT_EQ(task->GetSyncStamp(), nullptr);
}

TEST_F(CalendarSyncTest, TheLinearTreeSkipsDoneTasksAndListsTheRestLastFirst)
{
    a->AddTask(Task("First", 15, 6, 2026), false);
    // The done task stands between the other two, so a walk that stopped at it would lose one of
    // them.
    CTask* done = Task("Done", 16, 6, 2026);
    done->SetFlags(done->GetFlags() | TF_DONE);
    a->AddTask(done, false);
    a->AddTask(Task("Third", 17, 6, 2026, 9), false);

    CCollectionData* topic = a->ConvertToSyncTopic();
    ASSERT_NE(topic, nullptr);
    EXPECT_EQ(topic->GetCaption(), "Team");
    EXPECT_EQ(topic->GetParent(), baseA);
    EXPECT_EQ(baseA->IndexOfChild(topic) + 1, baseA->IndexOfChild(a)) << "placed at the calendar's index";
    ASSERT_EQ(topic->GetChildCount(1), 2) << "the done task is skipped, the walk goes on";
    EXPECT_EQ(topic->GetChild(0, 1)->GetCaption(), "09:00 Wednesday, June 17, 2026: Third");
    EXPECT_EQ(topic->GetChild(1, 1)->GetCaption(), "10:00 Monday, June 15, 2026: First");
}

TEST_F(CalendarSyncTest, HandheldIdsAreForgottenAndTheHandheldCalendarSwitches)
{
    CTask* kept = Task("Kept", 16, 6, 2026);
    kept->SetHandheldId(7);
    kept->SetHandheldPosition(3);
    a->AddTask(kept, false);
    EXPECT_EQ(a->GetHandheldCompatibilityText(), "");
    a->ForgetHandheldIds();
    EXPECT_EQ(kept->GetHandheldId(), 0u);
    EXPECT_EQ(kept->GetHandheldPosition(), 0u);
    // No handheld calendar yet and every task fits: no question.
    EXPECT_TRUE(a->SetHandheldSyncTarget(true));
    EXPECT_EQ(g_pHandheldCalendar, a);
    // The pointer is global and outlives the test, so it is reset by hand; b's switch-off below
    // then starts with no handheld calendar set.
    g_pHandheldCalendar = nullptr;
    EXPECT_TRUE(b->SetHandheldSyncTarget(false));
    EXPECT_EQ(g_pHandheldCalendar, nullptr);
}

} // namespace
