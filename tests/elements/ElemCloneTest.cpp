// Clone groups: joining, leaving and the tests other code asks of clones.

#include "ElemFixture.h"

namespace {

// Builds clone groups from notes and topics and checks who belongs to them after cloning, leaving
// and destruction. A group needs at least two members: when the second last one goes, the one left
// over stops being a clone. Being in a group and lying in the tree are separate matters, and the
// tests keep some clones out of the tree to tell them apart.
class CloneTest : public ElementTest
{
protected:
    void SetUp() override
    {
        ElementTest::SetUp();
        host.root = &root;
    }
    TestTopic root;
};

TEST_F(CloneTest, GroupJoinAndLeave)
{
    TestNote* a = root.Add(new TestNote);
    a->SetCaption("Shared");
    CElementData* b = root.Add(a->CreateClone());
    CElementData* c = root.Add(a->CreateClone());
    ASSERT_TRUE(b && c);
    EXPECT_EQ(b->GetCaption(), "Shared");
    EXPECT_TRUE(a->IsSameCloneGroup(b));
    EXPECT_TRUE(b->IsSameCloneGroup(c));
    // The list includes the element it is asked for: a, b and c.
    EXPECT_EQ(GetCloneList(a).size(), 3u);
    EXPECT_TRUE(a->GetRecordFlags() & RecFlag::CloneMember);

    b->DeClone();
    EXPECT_FALSE(b->IsClone());
    EXPECT_EQ(GetCloneList(a).size(), 2u);
    EXPECT_TRUE(a->IsSameCloneGroup(c));

    c->DeClone();
    EXPECT_FALSE(c->IsClone());
    EXPECT_FALSE(a->IsClone()); // the last member leaves as well
    EXPECT_TRUE(GetCloneList(a).empty());
}

TEST_F(CloneTest, DestroyedMemberLeavesItsGroup)
{
    TestNote* a = root.Add(new TestNote);
    // This clone is not put in the tree, so it can be deleted directly. The other one hangs below
    // root and has to be removed first, or root would keep a pointer to a destroyed element.
    CElementData* b = a->CreateClone();
    CElementData* c = root.Add(a->CreateClone());
    EXPECT_EQ(GetCloneList(a).size(), 3u);
    delete b;
    EXPECT_EQ(GetCloneList(a).size(), 2u);
    EXPECT_TRUE(a->HasLiveClone());
    root.Remove(c);
    delete c;
    EXPECT_FALSE(a->IsClone());
}

TEST_F(CloneTest, MakeCloneOfAndQueries)
{
    TestNote* a = root.Add(new TestNote);
    TestNote* b = root.Add(new TestNote);
    TestNote outside;
    EXPECT_FALSE(a->IsSameCloneGroup(b)); // neither has a key
    EXPECT_FALSE(a->MarkIfCloneOf(b));
    EXPECT_TRUE(a->MarkIfCloneOf(a));
    EXPECT_TRUE(a->IsFilterMarked());

    outside.MakeCloneOf(a);
    EXPECT_TRUE(outside.IsSameCloneGroup(a));
    EXPECT_TRUE(outside.HasLiveClone()); // a lies in the tree
    EXPECT_FALSE(a->HasLiveClone());     // outside does not
    // An element matches itself even without a group, but not an element of another group.
    EXPECT_TRUE(b->MarkIfCloneOf(b));
    EXPECT_FALSE(b->MarkIfCloneOf(a));
    // A null key belongs to no group, so the element counts as outside it.
    EXPECT_TRUE(outside.IsOutsideCloneGroup(nullptr));
    EXPECT_FALSE(outside.IsOutsideCloneGroup(a->GetCloneKey()));
    EXPECT_TRUE(SubtreeHasLiveClones(&outside));
    EXPECT_FALSE(SubtreeHasLiveClones(nullptr));
}

TEST_F(CloneTest, DeCloningATopicTakesItsDescendantsOut)
{
    TestTopic* topic = root.Add(new TestTopic);
    TestNote* note = topic->Add(new TestNote);
    CElementData* noteClone = root.Add(note->CreateClone());
    CElementData* topicClone = root.Add(topic->CreateClone());
    ASSERT_TRUE(note->IsClone() && topicClone->IsClone());
    // One call ends two groups: the topic's own and that of the note inside it. The clones left
    // behind have no partner and stop being clones too.
    topic->DeClone();
    EXPECT_FALSE(note->IsClone());
    EXPECT_FALSE(noteClone->IsClone());
    EXPECT_FALSE(topicClone->IsClone());
}

TEST_F(CloneTest, InternedKeysAreShared)
{
    GUID g = MakeGuid(3);
    EXPECT_EQ(InternGuid(g), InternGuid(g));
    EXPECT_NE(NewInternedGuid(), NewInternedGuid());
}

} // namespace
