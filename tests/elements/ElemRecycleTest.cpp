// Recycle information, delete locks and the Todo mark.

#include "ElemFixture.h"

namespace {

class RecycleTest : public ElementTest
{
};

// The tree is root with direct, a and a note; a with b and a note; b with deep. Entry i holds the
// place within the parent at that level and that parent's caption and stamp, nearest first. A
// parent stamp of 0 stands for the root.
TEST_F(RecycleTest, RecycleInfoPerLevel)
{
    TestTopic root;
    TestNote* direct = root.Add(new TestNote);
    direct->MakeRecycleInfo(nullptr, -1);
    ASSERT_TRUE(direct->GetRecycleInfo());
    ASSERT_EQ(direct->GetRecycleInfo()->size(), 1u);
    EXPECT_EQ((*direct->GetRecycleInfo())[0].position, 0);
    EXPECT_EQ((*direct->GetRecycleInfo())[0].parentStamp, 0u);
    EXPECT_EQ((*direct->GetRecycleInfo())[0].caption, "");

    TestTopic* a = root.Add(new TestTopic);
    a->SetCaption("A");
    root.Add(new TestNote);
    TestTopic* b = a->Add(new TestTopic);
    b->SetCaption("B");
    a->Add(new TestNote);
    TestNote* deep = b->Add(new TestNote);
    // GetStampRaw only looks, whereas GetStamp would assign a stamp and spoil the check after
    // MakeRecycleInfo.
    EXPECT_EQ(b->GetStampRaw(), 0u);
    deep->MakeRecycleInfo(nullptr, -1);
    const auto& info = *deep->GetRecycleInfo();
    ASSERT_EQ(info.size(), 3u);
    EXPECT_EQ(info[0].position, 0);
    EXPECT_EQ(info[0].caption, "B");
    EXPECT_NE(b->GetStampRaw(), 0u); // the topic on the way got a stamp
    EXPECT_EQ(info[0].parentStamp, b->GetStampRaw());
    EXPECT_EQ(info[1].position, 0);
    EXPECT_EQ(info[1].caption, "A");
    EXPECT_EQ(info[2].position, 1); // a's place in the root
    EXPECT_EQ(info[2].parentStamp, 0u);

    deep->ClearRecycleInfo();
    EXPECT_EQ(deep->GetRecycleInfo(), nullptr);
}

TEST_F(RecycleTest, DeleteLockCounts)
{
    TestTopic root;
    TestTopic* topic = root.Add(new TestTopic);
    TestNote* first = topic->Add(new TestNote);
    TestNote* second = topic->Add(new TestNote);
    first->SetDeleteLock(true);
    // Locking twice must count once, or a single release would leave the parents with a lock that
    // no child holds. With one lock on each note, topic and root both reach 2.
    first->SetDeleteLock(true);
    EXPECT_EQ(first->GetDeleteLockCount(), 1);
    second->SetDeleteLock(true);
    EXPECT_EQ(topic->GetDeleteLockCount(), 2);
    EXPECT_EQ(root.GetDeleteLockCount(), 2);
    EXPECT_TRUE(topic->HasDeleteLocks());
    first->ClearDeleteLock();
    second->SetDeleteLock(false);
    EXPECT_EQ(root.GetDeleteLockCount(), 0);
    EXPECT_FALSE(root.HasDeleteLocks());
    // Counting afresh agrees with the running count after the releases.
    EXPECT_EQ(second->InitDeleteLockCount(), 0);
}

TEST_F(RecycleTest, ForeignBinTests)
{
    TestTopic globalBin, otherBin;
    globalBin.typeCode = otherBin.typeCode = ET_RECYCLE_BIN;
    host.recycleBin = &globalBin;
    TestNote* inGlobal = globalBin.Add(new TestNote);
    TestNote* inOther = otherBin.Add(new TestNote);
    // A note in the host's own bin answers false, yet that bin itself answers true, as does a note
    // in a bin the host does not name.
    EXPECT_FALSE(inGlobal->IsInOrIsRecycleBin());
    EXPECT_TRUE(inOther->IsInOrIsRecycleBin());
    EXPECT_TRUE(globalBin.IsInOrIsRecycleBin());
}

TEST_F(RecycleTest, MovedToBinClearsTodo)
{
    TestNote e;
    e.SetTodo(true);
    EXPECT_TRUE(e.HasAttr(Attr::Todo));
    // The same call also records the time of the move, which is zero until then.
    e.OnMovedToRecycleBin();
    EXPECT_FALSE(e.HasAttr(Attr::Todo));
    EXPECT_NE(e.GetMovedToBinTime().GetTime(), 0u);
}

} // namespace
