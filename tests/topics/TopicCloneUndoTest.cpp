/*
 * Exercises topics that share a clone group, child removals requested from a worker thread, and
 * the undo and redo lists, on small trees built under the fixture's root. Clone tests change one
 * member and then look at the others. Worker tests let the test's own thread play the
 * user-interface thread, which serves requests when it runs its loop. Undo tests pair a RecordUndo
 * with an edit and replay it; removals, moves and attribute edits are recorded before the change,
 * an insertion after it.
 */
#include "TopicFixture.h"

#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/UiBridge.h"
#include "support/RecordingStatusBar.h"
#include "topics/TopicsHost.h"

using TopicCloneTest = TopicTest;

// The clones are made while the topic is still empty, so whatever b and c hold later can come only
// from the replay. Each member gets its own copy of the child, tied to the original by a shared
// clone group.
TEST_F(TopicCloneTest, InsertionIsReplayedOnEveryMember)
{
    CCollectionData* a = NewTopic("a");
    root->AppendChild(a);
    CCollectionData* b = a->CreateClone()->AsCollection();
    CCollectionData* c = a->CreateClone()->AsCollection();
    root->AppendChild(b);
    root->AppendChild(c);
    ASSERT_TRUE(a->IsSameCloneGroup(b));

    CFileLinkData* child = NewLink("new");
    ASSERT_EQ(a->InsertChildWithClones(0, child), INSERT_OK);
    ASSERT_EQ(b->GetChildCount(1), 1);
    ASSERT_EQ(c->GetChildCount(1), 1);
    EXPECT_EQ(b->GetChild(0, 1)->GetCaption(), "new");
    EXPECT_TRUE(child->IsSameCloneGroup(b->GetChild(0, 1)));
    EXPECT_TRUE(child->IsSameCloneGroup(c->GetChild(0, 1)));

    // Removing the original by its index must take the copies too, although b and c are never
    // named in the call.
    a->RemoveChildAtWithClones(0, true);
    EXPECT_TRUE(b->IsEmpty());
    EXPECT_TRUE(c->IsEmpty());
}

TEST_F(TopicCloneTest, SuppressedReplayChangesOnlyThisTopic)
{
    CCollectionData* a = NewTopic("a");
    root->AppendChild(a);
    CCollectionData* b = a->CreateClone()->AsCollection();
    root->AppendChild(b);
    // The switch is turned off again right after the one call, so that later edits replay as
    // usual.
    SuppressCloneReplay(true);
    a->AppendChildWithClones(NewLink("x"));
    SuppressCloneReplay(false);
    EXPECT_EQ(a->GetChildCount(1), 1);
    EXPECT_TRUE(b->IsEmpty());
}

TEST_F(TopicCloneTest, RemovalTakesOnlyTheMembersCopiesNotClonesElsewhere)
{
    CCollectionData* a = NewTopic("a");
    root->AppendChild(a);
    CCollectionData* b = a->CreateClone()->AsCollection();
    root->AppendChild(b);
    CFileLinkData* child = NewLink("x");
    a->AppendChildWithClones(child);
    // This clone belongs to the child's group but sits directly under root, not inside a or b.
    // Sharing a group with the child must not be enough to get it removed.
    CElementData* elsewhere = child->CreateClone();
    root->AppendChild(elsewhere);

    a->RemoveChildWithClones(child, false);
    EXPECT_TRUE(b->IsEmpty()) << "the member's copy goes";
    EXPECT_EQ(elsewhere->GetParentElement(), root) << "a clone outside the group's topics stays";
    // Passing false above detached the child without deleting it, so it belongs to the test from
    // then on.
    delete child;
}

TEST_F(TopicCloneTest, MoveChildRangeMovesConsecutiveChildrenInOrder)
{
    CCollectionData* source = NewTopic("source");
    CCollectionData* target = NewTopic("target");
    for (int i = 0; i < 9; ++i)
        source->AppendChild(NewLink(std::to_string(i)));
    target->AppendChild(NewLink("t0"));
    target->AppendChild(NewLink("t1"));
    root->AppendChild(source);
    root->AppendChild(target);
    // Starts at "5" and takes three children, so 5, 6 and 7 leave the source, which keeps 0 to 4
    // and 8. They land between t0 and t1 in their old order.
    target->MoveChildRange(source->GetChild(5, 1), 1, false, 3);
    EXPECT_EQ(Captions(target), (std::vector<std::string>{"t0", "5", "6", "7", "t1"}));
    EXPECT_EQ(Captions(source), (std::vector<std::string>{"0", "1", "2", "3", "4", "8"}));
}

// Fixture for removals requested by another thread. The topic it shows has two children and
// carries the InSelector state, and the tests decide when, or whether, the loop gets to run.
class TopicWorkerRemovalTest : public TopicTest
{
protected:
    void SetUp() override
    {
        TopicTest::SetUp();
        loop = std::make_unique<CTestUiLoop>();
        shown = NewTopic("shown");
        root->AppendChild(shown);
        shown->AppendChild(NewLink("a"));
        shown->AppendChild(NewLink("b"));
        shown->SetStateBits(State::InSelector, true);
    }
    // Undoes SetUp in reverse while the topic still exists. The timeout is put back because two of
    // the tests shorten it.
    void TearDown() override
    {
        shown->SetStateBits(State::InSelector, false);
        SetRemoveChildTimeout(300000);
        loop.reset();
        TopicTest::TearDown();
    }
    std::unique_ptr<CTestUiLoop> loop;
    CCollectionData* shown = nullptr;
};

TEST_F(TopicWorkerRemovalTest, RemovalRunsOnTheUiThreadWhileTheWorkerHoldsTheLock)
{
    std::atomic<bool> finished{false};
    std::thread worker([&] {
        // A worker needs a context of its own before it touches topics. It lives on the worker's
        // stack, so the thread lets go of it before the lambda ends.
        CGlobalData context;
        SetThreadContext(&context);
        shown->RemoveChildAt(0, true);
        finished = true;
        SetThreadContext(nullptr);
    });
    // The loop has to run before the join: the worker waits inside RemoveChildAt for this thread,
    // and joining first would leave its request unserved.
    ASSERT_TRUE(loop->RunUntil([&] { return shown->GetChildCount(1) == 1; }, 10000));
    worker.join();
    EXPECT_TRUE(finished);
    EXPECT_EQ(Captions(shown), std::vector<std::string>{"b"});
    // The lock exemption that goes with the removal must not outlast it.
    EXPECT_FALSE(IsLockExempt(shown));
}

// A worker removing a child of its own unplaced topic marks the removal for its thread alone: the
// user-interface thread meanwhile is not inside a removal (its questions would be skipped).
TEST_F(TopicWorkerRemovalTest, AWorkersRemovalIsNotSeenAsOneByTheUserInterfaceThread)
{
    // Lets the two threads meet in the middle of a removal. The mutex guards all three flags:
    // inside says the destructor has begun, released that the other thread has looked.
    struct CLatch
    {
        std::mutex mutex;
        std::condition_variable changed;
        bool inside = false, released = false, workerSawRemoval = false;
    } latch;
    // A child whose deletion waits inside the removal until the other thread has looked.
    class CWaitingChild : public CFileLinkData
    {
    public:
        explicit CWaitingChild(CLatch& latch) : m_latch(latch) {}
        // Runs on the worker, within RemoveChildAt. Waiting gives up the mutex, so the other
        // thread can get in, and the predicate keeps a spurious wake-up from ending the wait
        // early.
        ~CWaitingChild() override
        {
            std::unique_lock lock(m_latch.mutex);
            m_latch.inside = true;
            m_latch.workerSawRemoval = IsTopicRemovingChild();
            m_latch.changed.notify_all();
            m_latch.changed.wait(lock, [this] { return m_latch.released; });
        }

    private:
        CLatch& m_latch;
    };
    std::thread worker([&] {
        CGlobalData context;
        SetThreadContext(&context);
        // This topic is local to the worker and hangs under no parent, so its removal is carried
        // out right there. The test's thread is blocked on the latch and could not serve a
        // request.
        CCollectionData holder;
        holder.AppendChild(new CWaitingChild(latch));
        holder.RemoveChildAt(0, true);
        SetThreadContext(nullptr);
    });
    // Starts as true so that the final check passes only if the question was really asked and
    // answered with false.
    bool uiSawRemoval = true;
    {
        // The inner block ends the lock before the join. The child's destructor must take the
        // mutex again to wake up, so joining with it held would hang both threads.
        std::unique_lock lock(latch.mutex);
        latch.changed.wait(lock, [&] { return latch.inside; });
        uiSawRemoval = IsTopicRemovingChild();
        latch.released = true;
        latch.changed.notify_all();
    }
    worker.join();
    EXPECT_TRUE(latch.workerSawRemoval);
    EXPECT_FALSE(uiSawRemoval);
}

TEST_F(TopicWorkerRemovalTest, ARequestTheWorkerGaveUpOnIsNeverCarriedOut)
{
    // Short enough for the worker to give up quickly, since nobody serves it here.
    SetRemoveChildTimeout(200);
    std::thread worker([&] {
        CGlobalData context;
        SetThreadContext(&context);
        shown->RemoveChildAt(0, true);
        SetThreadContext(nullptr);
    });
    worker.join(); // the user-interface thread never ran its loop meanwhile
    // Now the loop handles whatever is still queued. Both children must survive, because the
    // caller was already told that the wait was over.
    loop->RunPending();
    EXPECT_EQ(shown->GetChildCount(1), 2);
}

TEST_F(TopicWorkerRemovalTest, AUiThreadWaitingForTheWorkersLockIsFreedByTheTimeOut)
{
    SetRemoveChildTimeout(300);
    std::thread worker([&] {
        CGlobalData context;
        SetThreadContext(&context);
        shown->RemoveChildAt(0, true);
        SetThreadContext(nullptr);
    });
    // Waits until the worker has the topic in use. Otherwise this thread could take the lock first
    // and the two would never wait for each other.
    while (GetElementLockUseCount(shown) == 0)
        std::this_thread::yield();
    // The user-interface thread waits for the topic instead of running its loop.
    CElementLocker locker(shown);
    // The worker waits for this thread while this thread waits for the topic. The lock can be had
    // once the worker's timeout of 300 makes it give up.
    EXPECT_NE(locker.Lock(10000), nullptr);
    locker.Unlock(true);
    worker.join();
    loop->RunPending();
    EXPECT_EQ(shown->GetChildCount(1), 2) << "the request was cancelled when the worker gave up";
}

// ---- Undo ------------------------------------------------------------------------------------

using TopicUndoTest = TopicTest;

// True therefore does not prove that something was undone, which is why the tests below also check
// the tree or the lists.
TEST_F(TopicUndoTest, EmptyListsAnswerTrue)
{
    EXPECT_TRUE(DoUndo());
    EXPECT_TRUE(DoRedo());
}

TEST_F(TopicUndoTest, InsertUndoneAndRedone)
{
    root->AppendChild(NewLink("a"));
    CFileLinkData* inserted = NewLink("new");
    root->InsertChild(1, inserted);
    // An insertion is recorded once the item is in its place, so the record can find where it
    // belongs.
    ASSERT_NE(RecordUndo(inserted, 101), nullptr);
    EXPECT_EQ(GetUndoStepName(), "Insert Topic");

    CRecordingBarScope status;
    ASSERT_TRUE(DoUndo());
    EXPECT_EQ(Captions(root), std::vector<std::string>{"a"});
    EXPECT_TRUE(status.bar.Showed("Undoing..."));
    EXPECT_EQ(GetRedoStepName(), "Insert Topic");
    ASSERT_TRUE(DoRedo());
    EXPECT_EQ(Captions(root), (std::vector<std::string>{"a", "new"}));
    EXPECT_TRUE(status.bar.Showed("Redoing..."));
    // Both replays must have taken back the hourglass they showed.
    EXPECT_EQ(status.bar.hourglass, 0);
    // A second undo shows that the record survives a full round: out, in and out again.
    ASSERT_TRUE(DoUndo());
    EXPECT_EQ(Captions(root), std::vector<std::string>{"a"});
}

TEST_F(TopicUndoTest, RemovalUndoneAtItsPlace)
{
    for (const char* c : {"a", "b", "c"})
        root->AppendChild(NewLink(c));
    CElementData* b = root->GetChild(1, 1);
    // Recorded while b still stands between a and c; after the removal its place could no longer
    // be read from it.
    ASSERT_NE(RecordUndo(b, 1), nullptr);
    // False keeps the object alive, since undo puts this same item back.
    root->RemoveChild(b, false);

    ASSERT_TRUE(DoUndo());
    EXPECT_EQ(Captions(root), (std::vector<std::string>{"a", "b", "c"}));
    ASSERT_TRUE(DoRedo());
    EXPECT_EQ(Captions(root), (std::vector<std::string>{"a", "c"}));
    ClearRedoList(); // the removed item is owned by the redo record and goes with it
    ClearUndoList();
}

// A move is a removal without deletion followed by an append, covered by one record made
// beforehand. Undo must return x to index 0, ahead of y, and not just to the right topic.
TEST_F(TopicUndoTest, MoveUndoneBetweenTopics)
{
    CCollectionData* from = NewTopic("from");
    CCollectionData* to = NewTopic("to");
    root->AppendChild(from);
    root->AppendChild(to);
    from->AppendChild(NewLink("x"));
    from->AppendChild(NewLink("y"));
    CElementData* x = from->GetChild(0, 1);
    ASSERT_NE(RecordUndo(x, 102), nullptr);
    from->RemoveChild(x, false);
    to->AppendChild(x);

    ASSERT_TRUE(DoUndo());
    EXPECT_EQ(x->GetParentElement(), from);
    EXPECT_EQ(Captions(from), (std::vector<std::string>{"x", "y"}));
    ASSERT_TRUE(DoRedo());
    EXPECT_EQ(x->GetParentElement(), to);
}

TEST_F(TopicUndoTest, AttributeAndCaptionEditsSwapBack)
{
    CFileLinkData* item = NewLink("old");
    root->AppendChild(item);
    // Both records fall into one step, so a single DoUndo takes back the bold style and the
    // caption together.
    BeginUndoStep();
    RecordUndo(item, 122);
    item->SetBold(true);
    RecordUndo(item, 112);
    item->SetCaption("new");
    EndUndoStep();
    EXPECT_EQ(GetUndoStepCount(), 1);

    ASSERT_TRUE(DoUndo());
    EXPECT_FALSE(item->IsBold());
    EXPECT_EQ(item->GetCaption(), "old");
    ASSERT_TRUE(DoRedo());
    EXPECT_TRUE(item->IsBold());
    EXPECT_EQ(item->GetCaption(), "new");
}

// The 101 records are separate steps, yet the count stops at kMaxUndoSteps. While a CUndoSuspender
// lives, RecordUndo returns null and adds nothing.
TEST_F(TopicUndoTest, AHundredStepsAtMostAndSuspensionRecordsNothing)
{
    CFileLinkData* item = NewLink("x");
    root->AppendChild(item);
    for (int i = 0; i < 101; ++i)
        RecordUndo(item, 112);
    EXPECT_EQ(GetUndoStepCount(), kMaxUndoSteps);
    {
        CUndoSuspender suspend;
        EXPECT_EQ(RecordUndo(item, 112), nullptr);
    }
    EXPECT_EQ(GetUndoRecordCount(), kMaxUndoSteps);
}

TEST_F(TopicUndoTest, ANewRecordEmptiesRedoUnlessKept)
{
    CFileLinkData* item = NewLink("x");
    root->AppendChild(item);
    RecordUndo(item, 112);
    ASSERT_TRUE(DoUndo());
    EXPECT_EQ(GetRedoRecordCount(), 1);
    // KeepRedoCount is a counter, so raising and lowering must be paired. While it is raised a new
    // record leaves the redo list alone; the next one, made after it drops back, empties the list.
    ++KeepRedoCount;
    RecordUndo(item, 122);
    --KeepRedoCount;
    EXPECT_EQ(GetRedoRecordCount(), 1);
    RecordUndo(item, 122);
    EXPECT_EQ(GetRedoRecordCount(), 0);
}

TEST_F(TopicUndoTest, AFailedReplayNeverDeletesAnItemBackInTheTree)
{
    CFileLinkData* item = NewLink("x");
    root->AppendChild(item);
    // Records a removal that then never happens. Clearing the list destroys items that are out of
    // the tree, so it has to notice that this one still has its parent.
    RecordUndo(item, 1);
    // The item never left the tree: the record keeps it but must not destroy it.
    ClearUndoList();
    EXPECT_EQ(item->GetParentElement(), root);
    EXPECT_TRUE(IsLiveElement(item));
}

TEST_F(TopicUndoTest, DestroyingAnItemForgetsItsRecords)
{
    CFileLinkData* item = NewLink("x");
    root->AppendChild(item);
    RecordUndo(item, 112);
    // True deletes the item, and a record left in the list would refer to a destroyed object.
    root->RemoveChild(item, true);
    EXPECT_EQ(GetUndoRecordCount(), 0);
}

TEST_F(TopicCloneTest, CloningATopicClonesItsChildren)
{
    CCollectionData* a = NewTopic("a");
    a->AppendChild(NewLink("x"));
    a->AppendChild(NewLink("y"));
    root->AppendChild(a);
    // The clone is never put into the tree, so the test owns it and must free it.
    std::unique_ptr<CElementData> clone(a->CreateClone());
    CCollectionData* b = clone->AsCollection();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(Captions(b), (std::vector<std::string>{"x", "y"}));
    EXPECT_TRUE(b->GetChild(0, 1)->IsSameCloneGroup(a->GetChild(0, 1)));
    EXPECT_TRUE(b->GetChild(1, 1)->IsSameCloneGroup(a->GetChild(1, 1)));
}

// The third argument decides the outcome: with false the link lands beside the collapsed topic,
// under root; with true it goes inside and the topic is expanded. Both calls report 0.
TEST_F(TopicCloneTest, InsertCheckedIntoACollapsedTopicGoesToItsParent)
{
    CCollectionData* collapsed = NewTopic("collapsed");
    root->AppendChild(collapsed);
    CFileLinkData* link = NewLink("new");
    EXPECT_EQ(InsertChecked(collapsed, link, false, false, false, false), 0);
    EXPECT_EQ(link->GetParentElement(), root);
    CFileLinkData* inside = NewLink("inside");
    EXPECT_EQ(InsertChecked(collapsed, inside, true, false, false, false), 0);
    EXPECT_EQ(inside->GetParentElement(), collapsed);
    EXPECT_TRUE(collapsed->IsExpanded());
}

TEST_F(TopicUndoTest, UndoAllOfRepeatedEditsBringsBackTheFirstState)
{
    CFileLinkData* item = NewLink("v0");
    root->AppendChild(item);
    for (int i = 1; i <= 3; ++i) {
        RecordUndo(item, 112);
        item->SetCaption("v" + std::to_string(i));
    }
    // Stands in for the question about undoing several edits. The text must quote the current
    // caption, "v3", and the answer 7 makes DoUndo take back all three edits at once.
    struct AskAll : ITopicDialogs {
        int asked = 0;
        int AskUndoSeveral(const std::string& text, bool) override
        {
            ++asked;
            EXPECT_NE(text.find("\"v3\""), std::string::npos);
            return 7;
        }
    } host;
    ITopicDialogs* previous = TopicsHost().dialogs.Install(&host);
    ASSERT_TRUE(DoUndo());
    // The host is a local object, so the previous one is put back before it goes out of scope.
    TopicsHost().dialogs.Install(previous);
    EXPECT_EQ(host.asked, 1);
    EXPECT_EQ(item->GetCaption(), "v0");
    // The three undone edits leave a single redo record behind.
    EXPECT_EQ(GetRedoRecordCount(), 1);
    EXPECT_EQ(GetUndoRecordCount(), 0);
}

TEST_F(TopicUndoTest, RestoredItemsCarryTheRestoredPrefix)
{
    CFileLinkData* item = NewLink("report");
    root->AppendChild(item);
    // The third argument asks for the prefix, which is added to the caption when undo brings the
    // item back.
    RecordUndo(item, 1, true);
    root->RemoveChild(item, false);
    ASSERT_TRUE(DoUndo());
    EXPECT_EQ(item->GetCaption(), "[Restored] report");
}

TEST_F(TopicUndoTest, APendingMoveCodeRecordsTheRemovalAsAMove)
{
    CCollectionData* from = NewTopic("from");
    CCollectionData* to = NewTopic("to");
    root->AppendChild(from);
    root->AppendChild(to);
    CFileLinkData* item = NewLink("x");
    from->AppendChild(item);
    // RemoveChild uses up this code: it makes the record itself, so the test never calls
    // RecordUndo, and resets the code to 0.
    SetPendingUndoCode(110);
    from->RemoveChild(item, true); // a move keeps the child whatever the caller asked
    EXPECT_EQ(GetPendingUndoCode(), 0);
    ASSERT_TRUE(IsLiveElement(item));
    to->AppendChild(item);
    EXPECT_EQ(GetUndoStepName(), "Drag");
    ASSERT_TRUE(DoUndo());
    EXPECT_EQ(item->GetParentElement(), from);
}

TEST_F(TopicCloneTest, SearchOrderVisitsShownItemsTopDown)
{
    CCollectionData* inner = NewTopic("inner");
    inner->AppendChild(NewLink("i0"));
    inner->AppendChild(NewLink("i1"));
    root->AppendChild(NewLink("last"));
    root->AppendChild(inner);
    std::vector<std::string> order;
    // Stops after ten items, so that an order running in circles fails the comparison instead of
    // hanging. Each next item is asked of the current item's parent, which carries on outside
    // itself once its children are done.
    for (CElementData* e = root->GetNextInSearchOrder(nullptr); e && order.size() < 10;) {
        order.push_back(e->GetCaption());
        CCollectionData* parent = e->GetParent();
        e = parent ? parent->GetNextInSearchOrder(e) : nullptr;
    }
    // Higher indexes come first: inner sits at index 1, so its children precede "last", and i1
    // precedes i0. The topic inner is itself not visited.
    EXPECT_EQ(order, (std::vector<std::string>{"i1", "i0", "last"}));
}

TEST_F(TopicUndoTest, ElementStyleTogglesAreUndoneThroughTheHost)
{
    CFileLinkData* item = NewLink("x");
    root->AppendChild(item);
    // The toggle makes its own undo record, so nothing is recorded by hand here.
    item->ToggleBold(true);
    ASSERT_TRUE(item->IsBold());
    ASSERT_EQ(GetUndoRecordCount(), 1);
    ASSERT_TRUE(DoUndo());
    EXPECT_FALSE(item->IsBold());
}
