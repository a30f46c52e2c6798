// Change marks: SetModified, SetChanged, the changed mark up the tree and CModificationLocker.

#include "ElemFixture.h"

#include <thread>

namespace {

uint32_t g_now = 2000;
uint32_t Clock() { return g_now; }

class ModifyTest : public ElementTest
{
protected:
    void SetUp() override
    {
        ElementTest::SetUp();
        sources.clock = &Clock;
        // Set before the tree is built, so that the elements start with a modified time of 2000,
        // which a later test expects to find untouched.
        g_now = 2000;
        topic = root.Add(new TestTopic);
        child = topic->Add(new TestTopic);
        grandchild = child->Add(new TestNote);
        // Whatever marks building the tree left are cleared on all four levels, so a mark seen
        // later comes from the test's own call. The other attributes stay.
        for (CElementData* e : {static_cast<CElementData*>(&root), static_cast<CElementData*>(topic),
                                static_cast<CElementData*>(child), static_cast<CElementData*>(grandchild)})
            e->SetAttributesRaw(e->GetAttributes() & ~Attr::Changed);
    }
    TestTopic root;
    TestTopic* topic;
    TestTopic* child;
    TestNote* grandchild;
};

TEST_F(ModifyTest, ChangedMarkTravelsUpToTheFirstMarkedAncestor)
{
    // The mark has to stop at the root, which has it already, while the notice to the parents
    // still goes all the way.
    root.SetAttributesRaw(root.GetAttributes() | Attr::Changed);
    g_now = 3000;
    grandchild->SetChanged(true, false);
    EXPECT_TRUE(grandchild->HasAttr(Attr::Changed));
    EXPECT_TRUE(child->HasAttr(Attr::Changed));
    EXPECT_TRUE(topic->HasAttr(Attr::Changed));
    EXPECT_TRUE(grandchild->IsModified(true));
    EXPECT_EQ(grandchild->GetModifiedTime().GetTime(), 3000u);
    EXPECT_EQ(root.parentNotices, 1); // the notice reached the top
    EXPECT_EQ(topic->parentNotices, 1);

    // Taken off by hand to show whether the next call climbs again. The grandchild still has its
    // mark, so it does not, and this one stays off.
    child->SetAttributesRaw(child->GetAttributes() & ~Attr::Changed);
    grandchild->SetChanged(true, false); // already marked: nothing new
    EXPECT_FALSE(child->HasAttr(Attr::Changed));
}

TEST_F(ModifyTest, NoMarksUnderAModificationLock)
{
    CModificationLocker locker;
    locker.Lock();
    g_now = 4000;
    // Both calls are dropped whole: no state bits, no marks, no notice, and the time stays at 2000
    // although the clock says 4000.
    grandchild->SetChanged(true, true);
    grandchild->SetModified(true);
    EXPECT_FALSE(grandchild->IsModified(false));
    EXPECT_FALSE(grandchild->HasAttr(Attr::Changed));
    EXPECT_FALSE(topic->HasAttr(Attr::Changed));
    EXPECT_EQ(grandchild->GetModifiedTime().GetTime(), 2000u);
    EXPECT_EQ(root.parentNotices, 0);
    locker.Unlock();
    // The dropped changes are not made up for at Unlock; this new call sets the mark.
    grandchild->SetChanged(true, true);
    EXPECT_TRUE(topic->HasAttr(Attr::Changed));
}

TEST_F(ModifyTest, ContentUnchangedStillRenewsTimeButNoChangedMark)
{
    g_now = 5000;
    grandchild->SetChanged(false, false);
    EXPECT_EQ(grandchild->GetModifiedTime().GetTime(), 5000u);
    EXPECT_FALSE(grandchild->HasAttr(Attr::Changed));
    EXPECT_TRUE(grandchild->HasState(State::ChangedSinceActivation));
}

TEST_F(ModifyTest, IsModifiedReadsBothBits)
{
    // With contentOnly the Modified bit does not count; without it either bit is enough.
    struct Case {
        uint32_t bits;
        bool contentOnly;
        bool expected;
    } cases[] = {
        {0, false, false},
        {State::Modified, true, false},
        {State::Modified, false, true},
        {State::ContentChanged, true, true},
        {State::ContentChanged, false, true},
    };
    for (const Case& c : cases) {
        TestNote e;
        e.SetStateBits(c.bits, true);
        EXPECT_EQ(e.IsModified(c.contentOnly), c.expected);
        e.ClearModified();
        // Asked without contentOnly, which reads either bit, so one answer shows that both are
        // gone.
        EXPECT_FALSE(e.IsModified(false));
    }
}

TEST_F(ModifyTest, SetModifiedDropsCachedSizesUpTheTreeAndTellsClones)
{
    // Asked for the sake of the cached sizes; the results are not needed.
    root.GetArchiveSize();
    grandchild->GetArchiveSize();
    // The clone hangs in no tree, so the test owns it.
    std::unique_ptr<CElementData> clone(grandchild->CreateClone());
    grandchild->ClearModified();
    // Building the tree and cloning may have counted already; from here the counters show the one
    // SetModified call.
    host.mirrored = 0;
    root.parentNotices = 0;
    grandchild->SetModified(true);
    EXPECT_TRUE(grandchild->IsModified(false));
    // SetModified sets the weaker bit, so the content still counts as unchanged.
    EXPECT_FALSE(grandchild->IsModified(true));
    EXPECT_EQ(host.mirrored, 1);
    EXPECT_EQ(root.parentNotices, 1);
}

TEST_F(ModifyTest, LockerGivesBackEveryLevel)
{
    const int before = CModificationLocker::GetDepth();
    {
        CModificationLocker locker;
        locker.Lock();
        locker.Lock();
        EXPECT_EQ(locker.Lock(), 3);
        EXPECT_EQ(CModificationLocker::GetDepth(), before + 3);
    }
    // The three levels were given back by the destructor, without one call to Unlock.
    EXPECT_EQ(CModificationLocker::GetDepth(), before);

    AssertEnabled = false; // unbalanced unlock is reported and tolerated
    CModificationLocker extra;
    extra.Unlock();
    AssertEnabled = true;
    // The extra Unlock must not take the depth to -1, or a later Lock would reach just 0 and
    // suppress nothing.
    EXPECT_EQ(CModificationLocker::GetDepth(), 0);
}

TEST_F(ModifyTest, SuppressionOnAnotherThreadDoesNotHideEdits)
{
    // Atomic because both threads use them without a lock.
    std::atomic<bool> locked{false}, done{false};
    std::thread saver([&] {
        CModificationLocker locker;
        locker.Lock();
        locked = true;
        while (!done) std::this_thread::yield();
    });
    while (!locked) std::this_thread::yield();
    // Made while the other thread holds its locker. A depth shared between threads would swallow
    // this edit.
    grandchild->SetChanged(true, false);
    // Has to come before the join, since the other thread spins until it is set.
    done = true;
    saver.join();
    EXPECT_TRUE(grandchild->IsModified(true));
    EXPECT_TRUE(topic->HasAttr(Attr::Changed));
}

} // namespace
