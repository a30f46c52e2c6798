// The current element, walks up the tree, joining and reordering within a topic.

#include "ElemRulesFixture.h"

namespace {

// Covers what happens around the current element and how items relate to their neighbours in the
// tree. MakeCurrent passes a change on to the rules object, which records it, and the tests read
// those records along with the static current and previous pointers. The later tests walk up the
// tree, ask whether two siblings may be joined, and move items within their topic, where index 0
// is the bottom line.
class CurrentTest : public RulesTest
{
};

TEST_F(CurrentTest, MakeCurrentRunsOnlyForAChangeOrWhenForced)
{
    TestNote* a = AddNote(topic, "a");
    a->MakeCurrent(false, false, 7);
    EXPECT_EQ(CElementData::CurrentElement, a);
    ASSERT_EQ(rules.handedOver.size(), 1u);
    EXPECT_EQ(rules.handedOver[0], std::make_pair(static_cast<CElementData*>(a), 7));

    // The note is already current, so 8 is not handed over. The first argument forces the call
    // that follows.
    a->MakeCurrent(false, false, 8);
    EXPECT_EQ(rules.handedOver.size(), 1u);
    a->MakeCurrent(true, false, 9);
    EXPECT_EQ(rules.handedOver.size(), 2u);

    RulesTopic* other = AddTopic(root, "Other");
    TestNote* b = AddNote(other, "b");
    b->MakeCurrent(false, false, 0);
    EXPECT_EQ(CElementData::PreviousCurrentElement, a);
    EXPECT_EQ(topic->invalidations, 1); // a's topic no longer leads to the current element
    // Both items lie in the same topic, which still leads to the current element, so it is not
    // invalidated.
    AddNote(other, "c")->MakeCurrent(false, false, 0);
    EXPECT_EQ(other->invalidations, 0);
}

TEST_F(CurrentTest, ElementsOutsideTheTreeAreRefused)
{
    TestNote loose;
    // Even the forced call is refused for an element that hangs in no tree; the refusal shows in
    // the log.
    loose.MakeCurrent(true, false, 0);
    EXPECT_EQ(CElementData::CurrentElement, nullptr);
    EXPECT_NE(LogText().find("ElemDataCurrent"), std::string::npos);
}

TEST_F(CurrentTest, FilterModeIsLeftForAnUnmarkedElement)
{
    TestNote* marked = AddNote(topic, "m");
    TestNote* unmarked = AddNote(topic, "u");
    // The topic is marked as well, because the way down to a marked item has to be marked too.
    topic->SetFilterMarkRaw(true);
    marked->SetFilterMarkRaw(true);
    rules.filterMode = true;
    marked->MakeCurrent(false, false, 0);
    EXPECT_EQ(rules.filterModeLeft, 0);
    unmarked->MakeCurrent(false, false, 0);
    EXPECT_EQ(rules.filterModeLeft, 1);
}

TEST_F(CurrentTest, CurrentForSaveInsideFolderLinks)
{
    RulesTopic* link = AddTopic(topic, "Folder");
    link->isFolderLink = true;
    TestNote* file = AddNote(link, "f");
    // Set directly, so that none of the side effects of MakeCurrent come into play.
    CElementData::CurrentElement = file;
    EXPECT_TRUE(file->IsCurrent());
    EXPECT_FALSE(file->IsCurrentForSave());
    // A file inside a folder link is not saved as the current element, except while filter mode is
    // on.
    rules.filterMode = true;
    EXPECT_TRUE(file->IsCurrentForSave());
}

TEST_F(CurrentTest, Walks)
{
    RulesTopic* inner = AddTopic(topic, "Inner");
    TestNote* leaf = AddNote(inner, "leaf");
    // Gives the element on the way up that lies directly below the ancestor. An element is not its
    // own ancestor, so asking with itself gives null, as null does.
    EXPECT_EQ(leaf->GetChildOfAncestor(topic), inner);
    EXPECT_EQ(leaf->GetChildOfAncestor(inner), leaf);
    EXPECT_EQ(leaf->GetChildOfAncestor(leaf), nullptr);
    EXPECT_EQ(leaf->GetChildOfAncestor(nullptr), nullptr);
    // The file data is the root of the tree seen as another type; the cast is there just to
    // compare the addresses.
    EXPECT_EQ(reinterpret_cast<CElementData*>(leaf->GetFileData()), root);
    EXPECT_EQ(leaf->GetEnclosingDelivery(), nullptr);
    EXPECT_TRUE(leaf->IsInsideItemKind());
    EXPECT_FALSE(root->IsInsideItemKind());
}

TEST_F(CurrentTest, JoinNeedsSameKindWritableSiblings)
{
    TestNote* a = AddNote(topic, "a");
    TestNote* b = AddNote(topic, "b");
    RulesTopic* t = AddTopic(topic, "t");
    EXPECT_TRUE(b->CanJoinWith(a));
    EXPECT_TRUE(b->CanJoinWith(nullptr)); // the next line below b is a
    EXPECT_FALSE(a->CanJoinWith(nullptr)); // nothing below a
    EXPECT_FALSE(t->CanJoinWith(b));
    EXPECT_FALSE(AddNote(t, "c")->CanJoinWith(a)); // another parent
    // One read-only partner is enough to forbid the join, no matter which of the two is asked.
    b->SetReadOnly(true);
    EXPECT_FALSE(a->CanJoinWith(b));
    b->SetReadOnly(false);
    EXPECT_TRUE(a->CanDo(Op::Join, b));
    EXPECT_FALSE(a->CanDo(Op::Join, t));
    // Members of one clone group cannot be joined, although kind and parent still fit.
    b->MakeCloneOf(a);
    EXPECT_FALSE(a->CanJoinWith(b));
}

TEST_F(CurrentTest, PlaceToTopAndBottom)
{
    TestNote* a = AddNote(topic, "a");
    TestNote* b = AddNote(topic, "b");
    TestNote* c = AddNote(topic, "c");
    a->PlaceToBottom(false); // already at index 0
    EXPECT_EQ(topic->children, (std::vector<CElementData*>{a, b, c}));
    // The top is the end of the list, so a goes from index 0 to 2 and b and c move down by one.
    // The argument true asks for a new current element.
    a->PlaceToTop(true);
    EXPECT_EQ(topic->children, (std::vector<CElementData*>{b, c, a}));
    EXPECT_EQ(CElementData::CurrentElement, b); // the child now at a's former place
    c->PlaceToBottom(false);
    EXPECT_EQ(topic->children, (std::vector<CElementData*>{c, b, a}));

    topic->SetReadOnly(true);
    EXPECT_FALSE(a->CanReorderInParent());
    // The refused call is recognised by the log having grown, whatever the message says.
    const size_t logSize = LogText().size();
    a->PlaceToBottom(false);
    EXPECT_GT(LogText().size(), logSize);
    EXPECT_EQ(topic->children, (std::vector<CElementData*>{c, b, a}));
}

} // namespace
