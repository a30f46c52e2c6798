// Runs that need more than one round, calendars merged task by task inside a run, the run's
// selector steps, and the approval marks that Clear Approval Icons takes away.

#include "sync/SyncFixture.h"

#include <algorithm>

#include "calendar/CalData.h"
#include "calendar/CalDataTask.h"
#include "sync/SyncCommands.h"

class SyncRoundsTest : public SyncTest
{
protected:
    // The run with the largest total the progress text named.
    bool SyncCounting(CCollectionData*& a, CCollectionData*& b, int& total)
    {
        CSyncManager manager;
        manager.quiet = true;
        total = 0;
        manager.showStatus = [&total](const std::string& text) {
            const size_t at = text.find("total:");
            if (at != std::string::npos) total = std::max(total, std::stoi(text.substr(at + 6)));
        };
        const bool ok = manager.Synchronize(a, b);
        a = manager.resultA;
        b = manager.resultB;
        lastChanged = manager.changed;
        return ok;
    }
    static CCalendarData* FindCalendar(CCollectionData* base)
    {
        for (int i = 0; i < base->GetChildCount(0); ++i)
            if (CCalendarData* calendar = base->GetChild(i, 0)->AsCalendar()) return calendar;
        return nullptr;
    }
    static std::string Tasks(CCalendarData* calendar)
    {
        std::vector<std::string> texts;
        for (const CTask* task : calendar->GetTaskList().Tasks()) texts.push_back(task->GetText());
        std::sort(texts.begin(), texts.end());
        std::string out;
        for (const std::string& text : texts) out += (out.empty() ? "" : ",") + text;
        return out;
    }
    static CTask* NewTask(const char* text, int day)
    {
        const CTime start(2026, 6, day, 10, 0, 0);
        auto* task = new CTask(start, start + 3600);
        task->SetText(text);
        return task;
    }
};

TEST_F(SyncRoundsTest, ATopicMovedIntoAnotherDefersItsChildrenIntoASecondRound)
{
    CCollectionData* a = Base();
    CCollectionData* t = NewTopic("T");
    a->AppendChild(t);
    t->AppendChild(Note("d"));
    t->AppendChild(Note("e"));
    a->AppendChild(NewTopic("W"));
    CCollectionData* b = Base();
    ASSERT_TRUE(Sync(a, b));
    ASSERT_EQ("T[d,e],W[]", Describe(b));

    // B moves T into W: on A's side T's children wait for T, which B's walk places a level deeper.
    Move(Child(b, "T"), Child(b, "W")->AsCollection());
    int total = 0;
    ASSERT_TRUE(SyncCounting(a, b, total));
    EXPECT_EQ("W[T[d,e]]", Describe(a));
    EXPECT_EQ("W[T[d,e]]", Describe(b));
    // Two rounds over the four items of each side.
    EXPECT_EQ(16, total);
    EXPECT_FALSE(CSyncManager::NeedsSync(a, b));
    ASSERT_TRUE(SyncCounting(a, b, total));
    EXPECT_FALSE(lastChanged);
    EXPECT_EQ(8, total);
}

TEST_F(SyncRoundsTest, CalendarsMergeTheirTasksInsideARun)
{
    RegisterCalendars();
    // As the program runs: task stamps follow their calendar's record.
    const bool bookkeeping = g_SyncBookkeepingOn;
    g_SyncBookkeepingOn = true;
    CCollectionData* a = Base();
    auto* calendar = new CCalendarData;
    calendar->SetCaption("Team");
    ASSERT_GE(a->AppendChild(calendar), 0);
    ASSERT_TRUE(calendar->AddTask(NewTask("Both", 15), false));
    CCollectionData* b = Base();
    ASSERT_TRUE(Sync(a, b));
    ASSERT_NE(FindCalendar(b), nullptr);
    ASSERT_EQ("Both", Tasks(FindCalendar(b)));

    ASSERT_TRUE(FindCalendar(a)->AddTask(NewTask("From A", 16), false));
    ASSERT_TRUE(FindCalendar(b)->AddTask(NewTask("From B", 17), false));
    ASSERT_TRUE(Sync(a, b));
    EXPECT_TRUE(lastChanged);
    // One calendar on each side, holding the tasks of both.
    for (CCollectionData* side : {a, b}) {
        EXPECT_EQ("Team", Describe(side));
        ASSERT_NE(FindCalendar(side), nullptr);
        EXPECT_EQ("Both,From A,From B", Tasks(FindCalendar(side)));
    }
    ASSERT_TRUE(Sync(a, b));
    EXPECT_EQ("Both,From A,From B", Tasks(FindCalendar(a)));
    // Moved on one side and given a task on the other: one calendar, where it was moved to, with
    // every task, and nothing left for another run.
    a->AppendChild(Note("n"));
    ASSERT_TRUE(Sync(a, b));
    Move(FindCalendar(a), a);
    ASSERT_TRUE(FindCalendar(b)->AddTask(NewTask("Later", 18), false));
    ASSERT_TRUE(Sync(a, b));
    for (CCollectionData* side : {a, b}) {
        EXPECT_EQ("n,Team", Describe(side));
        EXPECT_EQ("Both,From A,From B,Later", Tasks(FindCalendar(side)));
    }
    ASSERT_TRUE(Sync(a, b));
    EXPECT_FALSE(lastChanged);
    EXPECT_EQ("Both,From A,From B,Later", Tasks(FindCalendar(b)));
    g_SyncBookkeepingOn = bookkeeping;
}

TEST_F(SyncRoundsTest, TheRunSavesFirstEndsCaptionEditingAndCollapsesBothBases)
{
    CCollectionData* a = Base();
    a->AppendChild(Note("n"));
    CCollectionData* b = Base();
    a->SetExpanded(true);
    b->SetExpanded(true);
    std::vector<std::string> steps;
    CSyncManager manager;
    manager.quiet = true;
    manager.saveFiles = [&] {
        steps.push_back("save");
        return true;
    };
    manager.endCaptionEdit = [&] { steps.push_back("edit"); };
    manager.collapse = [&](CCollectionData* base) {
        steps.push_back(base == a ? "collapse A" : "collapse B");
        base->SetExpanded(false);
    };
    ASSERT_TRUE(manager.Synchronize(a, b));
    EXPECT_EQ((std::vector<std::string>{"save", "edit", "collapse A", "collapse B"}), steps);

    // A save that fails ends the run before anything changes.
    CCollectionData* ra = manager.resultA;
    CCollectionData* rb = manager.resultB;
    ra->AppendChild(Note("m"));
    CSyncManager failing;
    failing.quiet = true;
    failing.saveFiles = [] { return false; };
    EXPECT_FALSE(failing.Synchronize(ra, rb));
    EXPECT_EQ("n", Describe(rb));
    // Without the selector the expanded flags are cleared.
    ra->SetExpanded(true);
    CSyncManager plain;
    plain.quiet = true;
    ASSERT_TRUE(plain.Synchronize(ra, rb));
    EXPECT_FALSE(plain.resultA->IsExpanded());
    EXPECT_EQ("n,m", Describe(plain.resultB));
}

TEST_F(SyncRoundsTest, ClearApprovalIconsTakesAwayBothApprovalMarks)
{
    CCollectionData* a = Base();
    a->AppendChild(Note("gone"));
    CCollectionData* b = Base();
    ASSERT_TRUE(Sync(a, b));
    theAppSettings.syncApprovalMode = 1;
    a->AppendChild(Note("new"));
    b->RemoveChild(Child(b, "gone"), true);
    ASSERT_TRUE(Sync(a, b));
    // B shows what it was given, A keeps what B deleted until approved.
    EXPECT_EQ("new!4", Describe(b, true));
    EXPECT_EQ("gone!8,new", Describe(a, true));
    const CSyncItem* ambiguous = SyncRecordOf(Child(a, "new"));
    ASSERT_NE(ambiguous, nullptr);

    for (CCollectionData* side : {a, b}) {
        shown.clear();
        CElementData::CurrentElement = side->GetChild(0, 0);
        RunClearApproval(SyncCmd::ClearApproval);
        EXPECT_EQ((std::vector<std::string>{"Clear all approval icons in this SyncBase?"}), shown);
    }
    CElementData::CurrentElement = nullptr;
    EXPECT_EQ("new", Describe(b, true));
    EXPECT_EQ("gone,new", Describe(a, true));
    // Cancel leaves the marks.
    messages.showMessage = [this](const std::string& text, unsigned) {
        shown.push_back(text);
        return Msg::IdCancel;
    };
    SyncRecordOf(Child(b, "new"))->SetMark(CSyncItem::kAdded, true);
    CElementData::CurrentElement = b;
    RunClearApproval(SyncCmd::ClearApproval);
    CElementData::CurrentElement = nullptr;
    EXPECT_EQ("new!4", Describe(b, true));
}

TEST_F(SyncRoundsTest, ATaskAddedToASyncbaseCalendarIsStampedAtOnceAndAnUnstampedOneByTheRun)
{
    RegisterCalendars();
    const bool bookkeeping = g_SyncBookkeepingOn;
    g_SyncBookkeepingOn = true;
    CCollectionData* a = Base();
    auto* calendar = new CCalendarData;
    calendar->SetCaption("Team");
    ASSERT_GE(a->AppendChild(calendar), 0);
    CCollectionData* b = Base();
    ASSERT_TRUE(Sync(a, b));
    ASSERT_NE(FindCalendar(b), nullptr);

    // Added on A between runs: stamped with the base's identity and a number of its own.
    CTask* first = NewTask("First", 15);
    CTask* second = NewTask("Second", 16);
    ASSERT_TRUE(FindCalendar(a)->AddTask(first, false));
    ASSERT_TRUE(FindCalendar(a)->AddTask(second, false));
    ASSERT_NE(first->GetSyncStamp(), nullptr);
    ASSERT_NE(second->GetSyncStamp(), nullptr);
    EXPECT_EQ(SyncRecordOf(a)->syncBaseId, (*first->GetSyncStamp())[3]);
    EXPECT_NE(0u, (*first->GetSyncStamp())[4]);
    EXPECT_NE((*first->GetSyncStamp())[4], (*second->GetSyncStamp())[4]);
    const CSyncStamp stamp = *first->GetSyncStamp();
    // A calendar outside every Syncbase stamps nothing.
    auto* loose = new CCalendarData;
    ASSERT_GE(root->AppendChild(loose), 0);
    CTask* plain = NewTask("Plain", 17);
    ASSERT_TRUE(loose->AddTask(plain, false));
    EXPECT_EQ(nullptr, plain->GetSyncStamp());

    // A task read from an older file carries no stamp: the run gives it one before it copies.
    CTask* old = NewTask("Old", 18);
    ASSERT_TRUE(FindCalendar(b)->AddTask(old, false));
    old->SetSyncStamp(nullptr);
    ASSERT_TRUE(Sync(a, b));
    for (CCollectionData* side : {a, b}) {
        SCOPED_TRACE(side == a ? "A" : "B");
        EXPECT_EQ("First,Old,Second", Tasks(FindCalendar(side)));
        for (const CTask* task : FindCalendar(side)->GetTaskList().Tasks()) {
            if (task->IsEmpty()) continue;
            ASSERT_NE(task->GetSyncStamp(), nullptr);
            // The identity the task got when it was added is the one both sides keep.
            if (task->GetText() == "First") {
                EXPECT_EQ(stamp[3], (*task->GetSyncStamp())[3]);
                EXPECT_EQ(stamp[4], (*task->GetSyncStamp())[4]);
            }
        }
    }
    ASSERT_TRUE(Sync(a, b));
    EXPECT_FALSE(lastChanged);
    EXPECT_FALSE(CSyncManager::NeedsSync(a, b));
    EXPECT_EQ("First,Old,Second", Tasks(FindCalendar(b)));
    g_SyncBookkeepingOn = bookkeeping;
}
