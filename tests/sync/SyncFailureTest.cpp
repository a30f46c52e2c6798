// Runs that must not happen or must stop: the trees stay byte for byte as they were. A torn
// commit is recovered without losing anything.

#include "sync/SyncFixture.h"

#include <fstream>
#include <sstream>

// Compares the whole tree as bytes before and after a run, which shows a change anywhere below the
// root, not just in the two bases.
class SyncFailureTest : public SyncTest
{
public:
    // Public because the lambdas in the case table get the fixture by reference and can't reach
    // its protected root.
    CCollectionData* Root() { return root; }

protected:
    // Leaves two bases in step: the first run fills the empty B with a, b and c. Both pointers are
    // set here.
    void Prepare(CCollectionData*& a, CCollectionData*& b)
    {
        a = Base();
        for (const char* caption : {"a", "b", "c"}) a->AppendChild(Note(caption));
        b = Base();
        ASSERT_TRUE(Sync(a, b));
    }
};

TEST_F(SyncFailureTest, AbortWithOkLeavesBothBasesAsTheyWere)
{
    CCollectionData* a = nullptr;
    CCollectionData* b = nullptr;
    Prepare(a, b);
    // One change on each side, so the run has work in both directions when it is stopped.
    Edit(Child(a, "a"), "A1");
    b->AppendChild(Note("x"));
    const std::vector<BYTE> before = TreeBytes(root);
    const int children = root->GetChildCount(0);
    CSyncManager manager;
    manager.quiet = true;
    int asked = 0;
    // Says no the first time and yes the second. The count staying at 2 shows that the run did not
    // ask again after it was told to stop.
    manager.abortRequested = [&asked] { return ++asked == 2; };
    EXPECT_FALSE(manager.Synchronize(a, b));
    EXPECT_EQ(2, asked);
    EXPECT_EQ(children, root->GetChildCount(0));
    EXPECT_EQ(before, TreeBytes(root));
    EXPECT_EQ(a, manager.resultA);
}

TEST_F(SyncFailureTest, RefusedRunsChangeNothing)
{
    struct CCase {
        const char* name;
        // The pointers come by reference, as a case may put another base in place of the prepared
        // one.
        std::function<void(SyncFailureTest&, CCollectionData*&, CCollectionData*&)> make;
        const char* message;
    };
    const CCase cases[] = {
        {"a copy made outside the sync",
         [](SyncFailureTest& t, CCollectionData*& a, CCollectionData*& b) {
             // Here the clone is added with tracking on, unlike in the next case. The B that was
             // synchronised stays in the tree beside it.
             b = a->Clone()->AsCollection();
             t.Root()->AppendChild(b);
         },
         "was not properly prepared"},
        {"a duplicate identity",
         [](SyncFailureTest&, CCollectionData*& a, CCollectionData*&) {
             CElementData* copy = Child(a, "b")->Clone();
             g_SyncTracking = false; // the copy keeps its identity
             a->AppendChild(copy);
             g_SyncTracking = true;
         },
         "Found duplicate sync items"},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.name);
        CCollectionData* a = nullptr;
        CCollectionData* b = nullptr;
        Prepare(a, b);
        c.make(*this, a, b);
        shown.clear();
        CSyncManager manager;
        const std::vector<BYTE> before = TreeBytes(root);
        EXPECT_FALSE(manager.Synchronize(a, b));
        ASSERT_EQ(1u, shown.size());
        EXPECT_NE(std::string::npos, shown[0].find(c.message)) << shown[0];
        // This refusal does alter the tree, by the new identity, so the byte comparison is left to
        // the other case.
        if (std::string(c.name) == "a duplicate identity") {
            // The earlier-seen duplicate took a fresh identity: a second run proceeds.
            EXPECT_EQ(1, manager.corrected);
            CCollectionData* x = a;
            CCollectionData* y = b;
            EXPECT_TRUE(Sync(x, y));
            // The two notes named "b" are now separate items, and both reach B.
            EXPECT_EQ("a,b,c,b", Describe(y));
        } else {
            EXPECT_EQ(before, TreeBytes(root));
        }
        while (root->GetChildCount(0)) root->RemoveChildAt(0, true);
    }
}

TEST_F(SyncFailureTest, AFullTopicEndsTheRunBeforeTheCommit)
{
    CCollectionData* t = NewTopic("T");
    // One below the limit, leaving room for a single note. A then adds one and B removes one and
    // adds two, so each side is exactly full. Merged, that is the limit - 2 + 1 + 2, one too many.
    for (int i = 0; i < kMaxTopicChildren - 1; ++i) t->AppendChild(Note("n"));
    CCollectionData* a = Base();
    a->AppendChild(t); // the notes take their records at once
    CCollectionData* b = Base();
    ASSERT_TRUE(Sync(a, b));
    Child(a, "T")->AsCollection()->AppendChild(Note("from A"));
    CCollectionData* tb = Child(b, "T")->AsCollection();
    tb->RemoveChildAt(0, true);
    tb->AppendChild(Note("from B 1"));
    tb->AppendChild(Note("from B 2"));
    const std::vector<BYTE> before = TreeBytes(root);
    EXPECT_FALSE(Sync(a, b));
    // The excess shows only in the merged topic, and neither base may have been touched by then.
    EXPECT_EQ(before, TreeBytes(root));
    std::ifstream log(GetSyncLogPath());
    std::stringstream text;
    text << log.rdbuf();
    EXPECT_NE(std::string::npos, text.str().find("There are too many items in \"T\". Try to split the Topic into several "
                                                 "smaller topics."));
}

TEST_F(SyncFailureTest, ATornCommitIsRecoveredWithoutLosingAnything)
{
    CCollectionData* a = nullptr;
    CCollectionData* b = nullptr;
    Prepare(a, b);
    // A backup of B's file, then a run that only A's file keeps.
    std::unique_ptr<CElementData> backup(b->Clone());
    Edit(Child(a, "a"), "A1");
    a->RemoveChild(Child(a, "c"), true);
    ASSERT_TRUE(Sync(a, b));
    // The old copy goes back to the same place, so only its content differs from the B that was
    // synchronised.
    const int index = b->GetIndexInParent();
    root->RemoveChild(b, true);
    // Released because the tree owns the element once it is inserted.
    b = backup.release()->AsCollection();
    root->InsertChild(index, b);
    // Edits on both sides of the restored pair.
    Edit(Child(a, "b"), "A2");
    // Note "b" now differs on both sides, and both versions must be kept.
    Edit(Child(b, "b"), "B2");
    b->AppendChild(Note("y"));
    shown.clear();
    ASSERT_TRUE(Sync(a, b));
    EXPECT_TRUE(shown.empty());
    const std::string tree = Describe(a);
    EXPECT_EQ(tree, Describe(b));
    // "c" was deleted in A, but the restored B still has it and so it comes back. The edit A1,
    // which the restored B lacks, stays as well.
    for (const char* kept : {"a=A1", "b=A2", "b=B2", "c", "y"}) EXPECT_NE(std::string::npos, tree.find(kept)) << tree;
    // One run is enough: afterwards the pair counts as being in step again.
    EXPECT_FALSE(CSyncManager::NeedsSync(a, b));
}
