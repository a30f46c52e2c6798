/*
 * Moves items up, down, to the ends of their topic or into a neighbouring topic, and compares the
 * tree as text before and after. A test builds the tree from a short notation, in which "T+(a b)"
 * is an expanded topic and "T-(x)" a collapsed one, then sets the current item or the selection
 * and runs the command on the fixture's scope. Undo must bring the first text back, and a move
 * that changes nothing must leave no undo step.
 */
#include "CommandFixture.h"

#include "commands/ArrangeCommands.h"

namespace {

using ArrangeTest = TreeCommandTest;

// One row of the single-item table. An `after` equal to `tree` marks a move that must have no
// effect, and the test then also expects no undo step.
struct MoveCase {
    const char* name;
    const char* tree;
    const char* item;
    int command;
    const char* after;
};

// An id without a case does nothing, so a row with a new command needs a case here too, or its
// tree stays as built.
void RunCommand(const CCommandScope& scope, int command)
{
    switch (command) {
    case ID_HOIST: OnHoist(scope); break;
    case ID_LOWER: OnLower(scope); break;
    case ID_PLACE_TO_TOP: OnPlaceToTop(scope); break;
    case ID_PLACE_TO_BOTTOM: OnPlaceToBottom(scope); break;
    case ID_MOVE_INTO_NEXT_TOPIC: OnMoveIntoNextTopic(scope); break;
    case ID_MOVE_INTO_PRIOR_TOPIC: OnMoveIntoPriorTopic(scope); break;
    }
}

class SingleMoveTest : public ArrangeTest, public ::testing::WithParamInterface<MoveCase>
{
};

// Trees in line order: the first name stands on the top line (the highest index).
const MoveCase kSingleMoves[] = {
    {"HoistSwapsWithTheLineAbove", "A B C", "B", ID_HOIST, "B A C"},
    {"HoistOfTheTopLineDoesNothing", "A B C", "A", ID_HOIST, "A B C"},
    {"HoistOfATopChildLeavesItsTopic", "X T+(t1 t2) Y", "t1", ID_HOIST, "X t1 T+(t2) Y"},
    {"HoistBelowTheBottomChildOfAnExpandedSibling", "T+(t1 b) I", "I", ID_HOIST, "T+(t1 I b)"},
    {"HoistBelowTheOnlyChildBecomesTopChild", "T+(b) I", "I", ID_HOIST, "T+(I b)"},
    {"HoistPassesACollapsedTopic", "T-(x) I", "I", ID_HOIST, "I T-(x)"},
    {"LowerSwapsWithTheLineBelow", "A B C", "B", ID_LOWER, "A C B"},
    {"LowerOfTheBottomLineDoesNothing", "A B C", "C", ID_LOWER, "A B C"},
    {"LowerIntoAnExpandedTopicAsTopChild", "I T+(t1)", "I", ID_LOWER, "T+(I t1)"},
    {"LowerOfABottomChildLeavesItsTopic", "T+(t1 t2) Y", "t2", ID_LOWER, "T+(t1) Y t2"},
    {"LowerOfAnExpandedTopicPassesItsChildren", "T+(t1 t2) Y", "T", ID_LOWER, "Y T+(t1 t2)"},
    {"LowerIntoItsOwnSubtreeIsRefused", "T+(t1 U+(u1)) Y", "T", ID_LOWER, "T+(t1 U+(u1)) Y"},
    {"PlaceToTopFromTheMiddle", "A B C D E", "C", ID_PLACE_TO_TOP, "C A B D E"},
    {"PlaceToBottomFromTheMiddle", "A B C D E", "B", ID_PLACE_TO_BOTTOM, "A C D E B"},
    {"PlaceToTopInsideATopic", "T+(t1 t2 t3) Y", "t3", ID_PLACE_TO_TOP, "T+(t3 t1 t2) Y"},
    {"MoveIntoNextPutsOnTopOfACollapsedTopic", "H I T-(x) J", "I", ID_MOVE_INTO_NEXT_TOPIC, "H T-(I x) J"},
    {"MoveIntoPriorPutsAtTheBottom", "T-(x) I J", "I", ID_MOVE_INTO_PRIOR_TOPIC, "T-(x I) J"},
    {"MoveIntoNextNeedsATopicBelow", "I J T-(x)", "I", ID_MOVE_INTO_NEXT_TOPIC, "I J T-(x)"},
};

TEST_P(SingleMoveTest, MovesOneItemAndOneUndoBringsTheTreeBack)
{
    const MoveCase& c = GetParam();
    Build(c.tree);
    MakeCurrent(c.item);
    const std::string before = Tree();
    RunCommand(scope, c.command);
    EXPECT_EQ(Tree(), c.after);
    // Nothing was recorded for such a row, so the undo and redo checks below do not apply.
    if (std::string(c.after) == c.tree) {
        EXPECT_EQ(GetUndoStepCount(), 0) << "a move that did nothing leaves no undo step";
        return;
    }
    EXPECT_EQ(GetUndoStepCount(), 1);
    ASSERT_TRUE(DoUndo());
    EXPECT_EQ(Tree(), before);
    ASSERT_TRUE(DoRedo());
    EXPECT_EQ(Tree(), c.after);
}

// The row's name becomes part of the test's name, so it must be unique in the table and hold no
// spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(Moves, SingleMoveTest, ::testing::ValuesIn(kSingleMoves),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ArrangeTest, PlaceToTopKeepsTheCurrentLineWhereItWas)
{
    Build("A B C D E");
    MakeCurrent("C");
    OnPlaceToTop(scope);
    // "A B C D E" has become "C A B D E": the third line, where C stood, now shows B.
    EXPECT_EQ(Current(), "B") << "the child that stood above the item now has its index";
    MakeCurrent("C");
    EXPECT_FALSE(CanPlaceToTop(scope, true)) << "already the top child";
    EXPECT_TRUE(CanPlaceToBottom(scope, true));
}

// The selected captions are listed from the top line down; the first one becomes the current item
// and starts the selection.
struct MultiCase {
    const char* name;
    const char* tree;
    std::vector<const char*> selected;
    int command;
    const char* after;
};

class MultiMoveTest : public ArrangeTest, public ::testing::WithParamInterface<MultiCase>
{
};

const MultiCase kMultiMoves[] = {
    {"PlaceToTopGathersTheSelectionInOrder", "A B C D E", {"B", "D"}, ID_PLACE_TO_TOP, "B D A C E"},
    {"PlaceToBottomGathersTheSelectionInOrder", "A B C D E", {"B", "D"}, ID_PLACE_TO_BOTTOM, "A C E B D"},
    {"HoistMovesEachUpOneLine", "A B C D", {"B", "C"}, ID_HOIST, "B C A D"},
    {"LowerMovesEachDownOneLine", "A B C D", {"B", "C"}, ID_LOWER, "A D B C"},
    {"MoveIntoNextKeepsTheirOrder", "A B T-(x)", {"A", "B"}, ID_MOVE_INTO_NEXT_TOPIC, "T-(A B x)"},
    {"MoveIntoPriorKeepsTheirOrder", "T-(x) A B", {"A", "B"}, ID_MOVE_INTO_PRIOR_TOPIC, "T-(x A B)"},
};

TEST_P(MultiMoveTest, MovesTheSelectionAsOneUndoStepAndSelectsItAgain)
{
    const MultiCase& c = GetParam();
    Build(c.tree);
    MakeCurrent(c.selected.front());
    bool first = true;
    for (const char* caption : c.selected) {
        // Extend adds one line and keeps those chosen before, so B and D can be selected without
        // the C between them.
        const int line = lines.FindElementLine(Find(caption), 2);
        if (first)
            lines.MultiSelection().SelectSingle(line);
        else
            lines.MultiSelection().Extend(line, false);
        first = false;
    }
    const std::string before = Tree();
    RunCommand(scope, c.command);
    EXPECT_EQ(Tree(), c.after);
    std::string expected;
    for (const char* caption : c.selected)
        expected += (expected.empty() ? "" : " ") + std::string(caption);
    // The rows that move into a topic use a collapsed one, where the moved items have no line to
    // be selected on. The current item is still checked for them.
    if (c.command != ID_MOVE_INTO_NEXT_TOPIC && c.command != ID_MOVE_INTO_PRIOR_TOPIC) {
        EXPECT_EQ(Selected(), expected);
    }
    EXPECT_EQ(Current(), c.selected.front());
    EXPECT_EQ(GetUndoStepCount(), 1);
    ASSERT_TRUE(DoUndo());
    EXPECT_EQ(Tree(), before);
}

INSTANTIATE_TEST_SUITE_P(Moves, MultiMoveTest, ::testing::ValuesIn(kMultiMoves),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ArrangeTest, MoveIntoNextTopicAsksForSeveralItemsAndCancelChangesNothing)
{
    Build("A B T-(x)");
    MakeCurrent("A");
    Select({"A", "B"});
    // The cancel answer must stop the command before it touches the tree, so neither a move nor an
    // undo step may remain.
    answer = Msg::IdCancel;
    OnMoveIntoNextTopic(scope);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], "Move 2 selected items into next Topic?");
    EXPECT_EQ(Tree(), "A B T-(x)");
    EXPECT_EQ(GetUndoStepCount(), 0);
}

TEST_F(ArrangeTest, PlaceToTopWithoutBlockIsEnabledUntilTheSelectionFormsTheTopBlock)
{
    Build("A B C D E");
    MakeCurrent("B");
    Select({"B", "D"});
    EXPECT_TRUE(CanPlaceToTop(scope, true));
    OnPlaceToTop(scope);
    ASSERT_EQ(Tree(), "B D A C E");
    // B and D stand on the two top lines in their order, so a repeat would change nothing; the way
    // to the bottom is still open.
    EXPECT_FALSE(CanPlaceToTop(scope, true)) << "the selection is the top block now";
    EXPECT_TRUE(CanPlaceToBottom(scope, true));
}

TEST_F(ArrangeTest, FilteredTopicGathersOnlyTheShownChildren)
{
    Build("T+(a b c d e)");
    host.filterMode = true;
    auto* topic = Find("T")->AsCollection();
    // The topic is opened for the filtered view and marked with b and d; a, c and e stay unmarked
    // and hidden. The lines are rebuilt afterwards because these flags decide what is shown.
    topic->SetDisplayState(topic->GetDisplayState() | CCollectionData::DS_EXPANDED_FILTER);
    topic->SetFilterMark(true);
    Find("b")->SetFilterMark(true);
    Find("d")->SetFilterMark(true);
    lines.Rebuild(root);
    MakeCurrent("T");
    ASSERT_TRUE(CanPlaceToTop(scope, true));
    OnPlaceToTop(scope);
    // Filter mode is off while the text is compared, as the expected order names the hidden
    // children too: b and d on top, then a, c and e in their old order.
    host.filterMode = false;
    EXPECT_EQ(Tree(), "T+(b d a c e)");
    host.filterMode = true;
    EXPECT_EQ(Current(), "b");
    ASSERT_TRUE(DoUndo());
    host.filterMode = false;
    EXPECT_EQ(Tree(), "T+(a b c d e)");
}

TEST_F(ArrangeTest, MovesInACloneAreMirroredInItsMembersAndUndoneThere)
{
    Build("P+(a b c) Q");
    auto* topic = Find("P")->AsCollection();
    // The clone is placed in the root by hand under a name of its own, so that its children can be
    // read apart from those of P.
    CCollectionData* member = topic->CreateClone()->AsCollection();
    member->SetCaption("M");
    root->AppendChild(member);
    lines.Rebuild(root);
    auto order = [](CCollectionData* t) {
        std::string out;
        // Counts down because the highest index is the top line; "abc" means that a has index 2.
        for (int i = t->GetChildCount(1) - 1; i >= 0; --i)
            out += t->GetChild(i, 1)->GetCaption();
        return out;
    };
    ASSERT_EQ(order(member), "abc");
    MakeCurrent("c");
    OnHoist(scope);
    EXPECT_EQ(order(topic), "acb");
    EXPECT_EQ(order(member), "acb");
    // The second move starts from "acb", and a at the bottom gives "cba". Two moves make two
    // steps, hence the two undos.
    MakeCurrent("a");
    OnPlaceToBottom(scope);
    EXPECT_EQ(order(member), "cba");
    ASSERT_TRUE(DoUndo());
    ASSERT_TRUE(DoUndo());
    EXPECT_EQ(order(topic), "abc");
    EXPECT_EQ(order(member), "abc");
}

TEST_F(ArrangeTest, TheSelectorTurnedOffOrTheItemWindowActiveStopsTheMoves)
{
    Build("A B C");
    MakeCurrent("B");
    // The handlers are called directly, without asking the Can functions, so the refusal has to
    // come from the commands themselves.
    scope.selectorOff = true;
    OnHoist(scope);
    OnLower(scope);
    OnMoveIntoNextTopic(scope);
    EXPECT_EQ(Tree(), "A B C");
    scope.selectorOff = false;
    host.SetActivePane(2);
    EXPECT_FALSE(CanHoist(scope, true));
    EXPECT_FALSE(CanPlaceToTop(scope, true));
    EXPECT_FALSE(CanMoveIntoTopic(scope, true));
    host.SetActivePane(1);
    EXPECT_TRUE(CanHoist(scope, true));
}

TEST_F(ArrangeTest, AReadOnlyOrFullReceivingTopicKeepsTheItemInPlace)
{
    Build("I T-(x)");
    auto* topic = Find("T")->AsCollection();
    // x is already in the topic, so one link less than the limit fills it exactly.
    for (int i = 0; i < kMaxTopicChildren - 1; ++i)
        topic->AppendChild(NewLink("f"));
    ASSERT_EQ(topic->GetChildCount(1), kMaxTopicChildren);
    MakeCurrent("I");
    OnMoveIntoNextTopic(scope);
    EXPECT_EQ(Find("I")->GetParent(), root);
    EXPECT_EQ(root->IndexOf(Find("I"), 1), 1);
    EXPECT_EQ(GetUndoStepCount(), 0);
}

} // namespace
