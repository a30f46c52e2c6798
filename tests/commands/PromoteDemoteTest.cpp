/*
 * Tests promoting and demoting items in an outline, with trees written as text before and after.
 * Build makes the tree from the text, MakeCurrent picks the item by name, and Tree writes the
 * result back in the same notation. A name followed by brackets is a topic with its children,
 * where + marks an expanded and - a collapsed one. The table cases share one test that also checks
 * the question asked, the item current afterwards and the undo, while the separate tests cover
 * cancelling, repetition, filter mode and clones.
 */
#include "CommandFixture.h"

#include "commands/PromoteDemote.h"
#include "support/AssertCounter.h"

namespace {

struct OutlineCase {
    const char* name;
    const char* tree;
    const char* item;
    bool promote;
    const char* question; // empty: none asked
    const char* after;
    const char* current;
};

class OutlineTest : public TreeCommandTest, public ::testing::WithParamInterface<OutlineCase>
{
};

// Trees in line order: the first name stands on the top line.
const OutlineCase kOutlineMoves[] = {
    {"PromoteOfTheBottomChildMakesTheChildAboveCurrent", "T+(t1 t2) Y", "t2", true, "", "T+(t1) t2 Y", "t1"},
    {"PromoteOfTheTopChildLandsBelowTheSubtree", "T+(t1 t2) Y", "t1", true, "", "T+(t2) t1 Y", "t1"},
    {"PromoteOfAnExpandedTopicPromotesItsChildren", "X T+(a b c) Y", "T", true, "Promote 3 children of this Topic?",
     "X T+() a b c Y", "T"},
    {"PromoteOfAnEmptyTopicTakesTheSiblingsBelow", "P+(T+() s1 s2) Q", "T", true,
     "Promote current Topic and move 2 next siblings under it?", "P+() T+(s1 s2) Q", "T"},
    {"PromoteOfAnEmptyTopicWithOneSibling", "P+(T+() s1) Q", "T", true,
     "Promote current Topic and move 1 next sibling under it?", "P+() T+(s1) Q", "T"},
    {"DemoteIntoACollapsedTopicExpandsIt", "T-(x) I J", "I", false, "", "T+(x I) J", "J"},
    {"DemoteOfAnExpandedTopicKeepsItsChildrenInPlace", "S-(x) T+(a b) Y", "T", false,
     "Demote current Topic and align 2 of its children with it?", "S-(x T+() a b) Y", "T"},
    {"DemoteOfAnEmptyTopicPullsTheSiblingsBelowIn", "T+() a b", "T", false, "Demote 2 next siblings under this Topic?",
     "T+(a b)", "T"},
};

TEST_P(OutlineTest, MovesOneLevelAsOneUndoStep)
{
    const OutlineCase& c = GetParam();
    Build(c.tree);
    MakeCurrent(c.item);
    // Taken before the command runs, as the undo check at the end compares against it.
    const std::string before = Tree();
    CScopedAssertCounter assertions;
    EXPECT_TRUE(c.promote ? CanPromote(scope) : CanDemote(scope));
    c.promote ? OnPromote(scope) : OnDemote(scope);
    EXPECT_EQ(assertions.Count(), 0) << "an item without a window has no window to destroy";
    EXPECT_EQ(Tree(), c.after);
    EXPECT_EQ(Current(), c.current);
    if (*c.question) {
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0], c.question);
    } else {
        EXPECT_TRUE(asked.empty());
    }
    // Several items can move in one command, as when T gives up a, b and c, but they still form a
    // single step, so one undo restores them all.
    EXPECT_EQ(GetUndoStepCount(), 1);
    ASSERT_TRUE(DoUndo());
    // Demoting into "T-(x) I J" leaves T expanded even after undo, so the check compares the
    // arrangement of the items and leaves the + and - marks out of it.
    EXPECT_EQ(Structure(), Shape(before)) << "expanding the receiving topic is not undone";
}

INSTANTIATE_TEST_SUITE_P(Outline, OutlineTest, ::testing::ValuesIn(kOutlineMoves),
                         [](const auto& info) { return std::string(info.param.name); });

using PromoteDemoteTest = TreeCommandTest;

TEST_F(PromoteDemoteTest, CancelAtTheQuestionChangesNothing)
{
    Build("X T+(a b c) Y");
    MakeCurrent("T");
    answer = Msg::IdCancel;
    // One cancelled answer serves both commands; neither may leave a changed tree or an empty undo
    // step behind.
    OnPromote(scope);
    OnDemote(scope);
    EXPECT_EQ(Tree(), "X T+(a b c) Y");
    EXPECT_EQ(GetUndoStepCount(), 0);
}

TEST_F(PromoteDemoteTest, RepeatedPromoteTakesAnExpandedTopicsChildrenOutFromTheBottomUp)
{
    Build("T+(a b c) Y");
    MakeCurrent("c");
    // The child above becomes current after each promote, so c, b and a go in turn. Each lands
    // directly below T and above those already out: "T+(a b) c Y", "T+(a) b c Y", "T+() a b c Y".
    for (int i = 0; i < 3; ++i)
        OnPromote(scope);
    EXPECT_EQ(Tree(), "T+() a b c Y");
}

TEST_F(PromoteDemoteTest, DisabledWhereThereIsNowhereToGo)
{
    Build("A T-(x)");
    MakeCurrent("A");
    EXPECT_FALSE(CanPromote(scope)) << "a child of the root has no level to the left";
    EXPECT_FALSE(CanDemote(scope)) << "no sibling above";
    MakeCurrent("x");
    EXPECT_TRUE(CanPromote(scope));
    // x has no sibling above it, so the handler itself must do nothing, whatever the enabled state
    // says.
    OnDemote(scope);
    EXPECT_EQ(Tree(), "A T-(x)");
}

TEST_F(PromoteDemoteTest, InFilterModeDemoteNeedsTheDirectNeighbourAbove)
{
    Build("S-(x) H I");
    host.filterMode = true;
    Find("S")->SetFilterMark(true);
    Find("I")->SetFilterMark(true); // H is hidden between S and I
    lines.Rebuild(root);
    MakeCurrent("I");
    EXPECT_FALSE(CanDemote(scope));
    OnDemote(scope);
    host.filterMode = false;
    EXPECT_EQ(Tree(), "S-(x) H I");
    EXPECT_EQ(GetUndoStepCount(), 0);
}

TEST_F(PromoteDemoteTest, PromotedChildrenOfACloneLeaveEveryMember)
{
    Build("X P+(a b) Y");
    CCollectionData* member = Find("P")->CreateClone()->AsCollection();
    member->SetCaption("M");
    Find("X")->AsCollection();
    root->AppendChild(member);
    // The member joined the root after Build, so the lines are made again before an item becomes
    // current.
    lines.Rebuild(root);
    MakeCurrent("a");
    OnPromote(scope);
    // P and its clone M each began with two children. Promoting a out of P takes its counterpart
    // out of M, so both are left with one.
    EXPECT_EQ(Find("P")->AsCollection()->GetChildCount(1), 1);
    EXPECT_EQ(member->GetChildCount(1), 1) << "the member's copy of the child went too";
    ASSERT_TRUE(DoUndo());
    // Undo has to reach the other member of the clone as well, not only the topic the item was
    // taken from.
    EXPECT_EQ(member->GetChildCount(1), 2);
}

} // namespace
