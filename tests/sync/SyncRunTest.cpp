// Two-sided runs: what passes from one side to the other, what both keep, the marks, and a
// second run that changes nothing.

#include "sync/SyncFixture.h"

#include <functional>

namespace {

struct CScenario {
    const char* name;
    bool approval;
    std::function<void(SyncTest&, CCollectionData*)> onA;
    std::function<void(SyncTest&, CCollectionData*)> onB;
    const char* expectedA;
    const char* expectedB;
};

} // namespace

class SyncScenarioTest : public SyncTest
{
protected:
    // "a,b,c,T[d,e]" on both sides after a first run.
    void Prepare(CCollectionData*& a, CCollectionData*& b)
    {
        a = Base();
        for (const char* caption : {"a", "b", "c"}) a->AppendChild(Note(caption));
        CCollectionData* t = NewTopic("T");
        a->AppendChild(t);
        t->AppendChild(Note("d"));
        t->AppendChild(Note("e"));
        b = Base();
        ASSERT_TRUE(Sync(a, b));
        ASSERT_EQ("a,b,c,T[d,e]", Describe(b));
        ASSERT_FALSE(CSyncManager::NeedsSync(a, b));
    }
};

TEST_F(SyncScenarioTest, FirstRunCopiesTheTreeAndASecondRunChangesNothing)
{
    CCollectionData* a = nullptr;
    CCollectionData* b = nullptr;
    Prepare(a, b);
    EXPECT_EQ(Describe(a), Describe(b));
    const CSyncItem* ra = SyncRecordOf(a);
    const CSyncItem* rb = SyncRecordOf(b);
    uint32_t seen = 0;
    ASSERT_TRUE(ra->FindHistoryEntry(rb->syncBaseId, seen));
    EXPECT_EQ(rb->modCounter, seen);
    ASSERT_TRUE(rb->FindHistoryEntry(ra->syncBaseId, seen));
    EXPECT_EQ(ra->modCounter, seen);
    // The same items on both sides: the identities agree.
    for (int i = 0; i < a->GetChildCount(0); ++i)
        EXPECT_TRUE(SyncRecordOf(a->GetChild(i, 0))->IsSameRecord(*SyncRecordOf(b->GetChild(i, 0))));
    ASSERT_TRUE(Sync(a, b));
    EXPECT_FALSE(lastChanged);
    EXPECT_FALSE(CSyncManager::NeedsSync(a, b));
    EXPECT_EQ("a,b,c,T[d,e]", Describe(a));
}

TEST_F(SyncScenarioTest, EditsOnEitherSideEndAsTheTableSays)
{
    const CScenario scenarios[] = {
        {"edit on A", false, [](SyncTest&, CCollectionData* a) { Edit(Child(a, "a"), "A1"); }, nullptr,
         "a=A1,b,c,T[d,e]", "a=A1,b,c,T[d,e]"},
        {"add on B", false, nullptr, [](SyncTest&, CCollectionData* b) { b->AppendChild(Note("x")); },
         "a,b,c,T[d,e],x", "a,b,c,T[d,e],x"},
        {"add on B under approval", true, nullptr, [](SyncTest&, CCollectionData* b) { b->AppendChild(Note("x")); },
         "a,b,c,T[d,e],x!4", "a,b,c,T[d,e],x"},
        {"delete on A", false, [](SyncTest&, CCollectionData* a) { a->RemoveChild(Child(a, "b"), true); }, nullptr,
         "a,c,T[d,e]", "a,c,T[d,e]"},
        {"delete on A under approval", true, [](SyncTest&, CCollectionData* a) { a->RemoveChild(Child(a, "b"), true); },
         nullptr, "a,c,T[d,e]", "a,b!8,c,T[d,e]"},
        {"delete on A, edit on B", false, [](SyncTest&, CCollectionData* a) { a->RemoveChild(Child(a, "b"), true); },
         [](SyncTest&, CCollectionData* b) { Edit(Child(b, "b"), "B1"); }, "a,b=B1,c,T[d,e]", "a,b=B1,c,T[d,e]"},
        {"edit on both", false, [](SyncTest&, CCollectionData* a) { Edit(Child(a, "a"), "A1"); },
         [](SyncTest&, CCollectionData* b) { Edit(Child(b, "a"), "B1"); }, "a=B1!2,a=A1!2,b,c,T[d,e]",
         "a=B1!2,a=A1!2,b,c,T[d,e]"},
        {"move on A", false, [](SyncTest&, CCollectionData* a) { Move(Child(Child(a, "T"), "d"), a); }, nullptr,
         "a,b,c,T[e],d", "a,b,c,T[e],d"},
        {"move on A, edit on B", false, [](SyncTest&, CCollectionData* a) { Move(Child(Child(a, "T"), "d"), a); },
         [](SyncTest&, CCollectionData* b) { Edit(Child(Child(b, "T"), "d"), "B1"); }, "a,b,c,T[d=B1!3,e],d!3",
         "a,b,c,T[d=B1!3,e],d!3"},
        {"reorder on B", false, nullptr, [](SyncTest&, CCollectionData* b) { b->MoveChild(0, 2); }, "b,c,a,T[d,e]",
         "b,c,a,T[d,e]"},
        {"rename a topic on A, add inside it on B", false,
         [](SyncTest&, CCollectionData* a) {
             Child(a, "T")->SetCaption("U");
             Child(a, "U")->SetChanged(true, true);
         },
         [](SyncTest&, CCollectionData* b) { Child(b, "T")->AsCollection()->AppendChild(Note("f")); }, "a,b,c,U[d,e,f]",
         "a,b,c,U[d,e,f]"},
    };
    for (const CScenario& scenario : scenarios) {
        SCOPED_TRACE(scenario.name);
        CCollectionData* a = nullptr;
        CCollectionData* b = nullptr;
        Prepare(a, b);
        theAppSettings.syncApprovalMode = scenario.approval ? 1 : 0;
        if (scenario.onA) scenario.onA(*this, a);
        if (scenario.onB) scenario.onB(*this, b);
        ASSERT_TRUE(CSyncManager::NeedsSync(a, b));
        ASSERT_TRUE(Sync(a, b)) << (shown.empty() ? "" : shown.back());
        EXPECT_EQ(scenario.expectedA, Describe(a, true));
        EXPECT_EQ(scenario.expectedB, Describe(b, true));
        // A kept deletion stays pending, so the trees still differ.
        if (!scenario.approval) EXPECT_FALSE(CSyncManager::NeedsSync(a, b));
        // A second run finds nothing new: the trees stay as they are.
        const std::string beforeA = Describe(a, true), beforeB = Describe(b, true);
        ASSERT_TRUE(Sync(a, b));
        EXPECT_EQ(beforeA, Describe(a, true));
        EXPECT_EQ(beforeB, Describe(b, true));
        theAppSettings.syncApprovalMode = 0;
        root->RemoveChild(a, true);
        root->RemoveChild(b, true);
    }
}
