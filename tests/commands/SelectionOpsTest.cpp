/*
 * Tests the commands that work on several selected items: promote and demote, styles, read-only,
 * colours, ticklers, filter marks and deletion. Trees are written as text, where parentheses hold
 * a topic's children, + marks an open topic and - a closed one; Tree() gives that form back, while
 * Structure() leaves the open state out. A test builds a tree, selects items, runs an operation
 * and then compares the tree, the selection, the questions in asked and the undo steps. The
 * selection lives both in the selector lines and in the commands' selector, and SelectAll keeps
 * the two in agreement.
 */
#include "CommandFixture.h"

#include "commands/PromoteDemote.h"
#include "commands/SelectionOps.h"
#include "support/ScopedHost.h"
#include "platform/Time.h"
#include "topics/TopicsHost.h"

namespace {

// The main window's selector lines, for the commands that take them from the window.
class CLinesWindow : public ICommandWindow
{
public:
    explicit CLinesWindow(CSelectorLines& lines) : m_lines(lines) {}
    CSelectorLines* GetSelectorLines() override { return &m_lines; }

private:
    // A reference to the fixture's lines, so the window must not outlive them.
    CSelectorLines& m_lines;
};

class SelectionOpsTest : public TreeCommandTest
{
protected:
    void SetUp() override
    {
        TreeCommandTest::SetUp();
        InstallSelectionFilterUndo();
    }
    void TearDown() override
    {
        TopicsHost().selector.Uninstall();
        TreeCommandTest::TearDown();
    }
    // Selects the items in the model and in the commands' view of the selector.
    void SelectAll(std::initializer_list<const char*> captions)
    {
        Select(captions);
        commandSelector.selector.selected.clear();
        for (const char* caption : captions)
            commandSelector.selector.selected.push_back(Find(caption));
    }
    // Gives one digit per caption in the order asked, 1 for an item marked for the filter: "1101"
    // for a, b, c, P means that just c is unmarked.
    std::string Marked(std::initializer_list<const char*> captions)
    {
        std::string out;
        for (const char* caption : captions)
            out += Find(caption)->IsFilterMarked() ? '1' : '0';
        return out;
    }

    // Must be declared before windowScope, which takes its address. Members are destroyed in
    // reverse order, so the scope ends while the window still exists.
    CLinesWindow window{lines};
    CScopedHost<ICommandWindow> windowScope{CommandsHost().window, &window};
};

// The moved items land directly after their old topic and before Y, keeping the order b, c. After
// the undo Structure() is compared, so the check covers the places of the items and not whether T
// is open.
TEST_F(SelectionOpsTest, PromoteMovesTheSelectionBelowItsTopicInOrderAndUndoesAsOneStep)
{
    Build("X T+(a b c d) Y");
    MakeCurrent("b");
    SelectAll({"b", "c"});
    EXPECT_TRUE(CanPromote(scope));
    OnPromote(scope);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], "Promote 2 selected items?");
    EXPECT_EQ(Tree(), "X T+(a d) b c Y");
    EXPECT_EQ(Selected(), "b c") << "the moved items stay selected";
    EXPECT_EQ(Current(), "b");
    EXPECT_EQ(GetUndoStepCount(), 1);
    ASSERT_TRUE(DoUndo());
    EXPECT_EQ(Structure(), "X T(a b c d) Y");
}

// S is closed and already holds x, so the test shows both that the items go behind existing
// children and that the target is opened.
TEST_F(SelectionOpsTest, DemoteMovesTheSelectionIntoTheTopicAboveBelowItsChildren)
{
    Build("S-(x) a b c");
    SelectAll({"a", "b"});
    EXPECT_TRUE(CanDemote(scope));
    OnDemote(scope);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], "Demote 2 selected items?");
    EXPECT_EQ(Tree(), "S+(x a b) c") << "the target opens to show them";
    EXPECT_EQ(Selected(), "a b");
    EXPECT_EQ(GetUndoStepCount(), 1);
    ASSERT_TRUE(DoUndo());
    EXPECT_EQ(Structure(), "S(x) a b c");
}

TEST_F(SelectionOpsTest, CancelledPromoteOrDemoteChangesNothing)
{
    Build("S-(x) T+(a b c)");
    SelectAll({"a", "b"});
    // Promoting a and b would be possible, as the first case of kEnableCases shows, so it is the
    // cancelled question that keeps them in place.
    answer = Msg::IdCancel;
    OnPromote(scope);
    OnDemote(scope);
    EXPECT_EQ(Tree(), "S-(x) T+(a b c)");
    EXPECT_EQ(GetUndoStepCount(), 0);
}

// One selection with the expected state of both commands. The name becomes part of the test's
// name, so it must be unique and made of letters and digits.
struct EnableCase {
    const char* name;
    const char* tree;
    std::vector<const char*> selected;
    bool promote;
    bool demote;
};

class SelectionEnableTest : public SelectionOpsTest, public ::testing::WithParamInterface<EnableCase>
{
};

// Promoting needs a topic around the items, and demoting needs a topic directly above an unbroken
// run of them. In "S-(x) a b" the items follow S and can be demoted; with n between a and b, or
// with n in place of S, they cannot.
const EnableCase kEnableCases[] = {
    {"ChildrenOfATopic", "S-(x) T+(a b c)", {"a", "b"}, true, false},
    {"AdjacentBelowATopic", "S-(x) a b", {"a", "b"}, false, true},
    {"AboveIsNoTopic", "n a b", {"a", "b"}, false, false},
    {"NotAdjacent", "S-(x) a n b", {"a", "b"}, false, false},
    {"TopLineHasNothingAbove", "a b S-(x)", {"a", "b"}, false, false},
};

TEST_P(SelectionEnableTest, FollowsTheSelectionsPlace)
{
    const EnableCase& c = GetParam();
    Build(c.tree);
    bool first = true;
    for (const char* caption : c.selected) {
        const int line = lines.FindElementLine(Find(caption), 2);
        // The first line starts a new selection and the others extend it. The cast gives both
        // branches the type void, which the conditional operator needs when one of them is void.
        first ? lines.MultiSelection().SelectSingle(line) : (void)lines.MultiSelection().Extend(line, false);
        first = false;
    }
    EXPECT_EQ(CanPromoteSelection(scope), c.promote);
    EXPECT_EQ(CanDemoteSelection(scope), c.demote);
}

INSTANTIATE_TEST_SUITE_P(Selection, SelectionEnableTest, ::testing::ValuesIn(kEnableCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The same tree and selection can be demoted in the AdjacentBelowATopic case, so the read-only
// flag of S is what refuses it here.
TEST_F(SelectionOpsTest, DemoteIsRefusedByAReadOnlyTarget)
{
    Build("S-(x) a b");
    SelectAll({"a", "b"});
    Find("S")->SetReadOnly(true);
    EXPECT_FALSE(CanDemoteSelection(scope));
}

// The items start in different states, so a command that set one common value would fail: a goes
// from bold to plain while b goes from plain to bold, and one undo reverses both.
TEST_F(SelectionOpsTest, BoldInvertsEachItemByItselfAndSkipsReadOnlyOnes)
{
    Build("a b c");
    Find("a")->SetBold(true);
    Find("c")->SetReadOnly(true);
    SelectAll({"a", "b", "c"});
    ASSERT_TRUE(ApplyStyleToSelection(scope, ID_BOLD));
    EXPECT_FALSE(Find("a")->IsBold());
    EXPECT_TRUE(Find("b")->IsBold());
    EXPECT_FALSE(Find("c")->IsBold()) << "read-only items are left alone";
    EXPECT_EQ(GetUndoStepCount(), 1);
    ASSERT_TRUE(DoUndo());
    EXPECT_TRUE(Find("a")->IsBold());
    EXPECT_FALSE(Find("b")->IsBold());
}

TEST_F(SelectionOpsTest, StyleCommandsReachTheSelectionThroughTheCommandTable)
{
    Build("a b");
    SelectAll({"a", "b"});
    MakeCurrent("a");
    // The selection is made once, before the loop, so it has to survive each command for all three
    // styles to reach both items.
    for (int command : {ID_ITALIC, ID_UNDERLINE, ID_STRIKEOUT}) {
        const CMainCommand* entry = FindMainCommand(command);
        ASSERT_NE(entry, nullptr);
        ASSERT_TRUE(RunMainCommand(*entry)) << command;
    }
    for (const char* caption : {"a", "b"}) {
        EXPECT_TRUE(Find(caption)->IsItalic()) << caption;
        EXPECT_TRUE(Find(caption)->IsUnderline()) << caption;
        EXPECT_TRUE(Find(caption)->IsStrikeout()) << caption;
    }
}

// Unlike the style commands, this one must not skip read-only items, or a selection of them could
// not be made writable again.
TEST_F(SelectionOpsTest, ReadOnlyTogglesReadOnlyItemsToo)
{
    Build("a b");
    Find("a")->SetReadOnly(true);
    Find("b")->SetReadOnly(true);
    SelectAll({"a", "b"});
    ASSERT_TRUE(ToggleAttributeOnSelection(scope, ItemCmd::ReadOnly));
    EXPECT_FALSE(Find("a")->IsReadOnly(false));
    EXPECT_FALSE(Find("b")->IsReadOnly(false));
    ASSERT_TRUE(DoUndo());
    EXPECT_TRUE(Find("a")->IsReadOnly(false));
    EXPECT_TRUE(Find("b")->IsReadOnly(false));
}

// Nothing has been selected, so the operations report that they did not handle the command, and
// the items stay as they were.
TEST_F(SelectionOpsTest, AttributeOperationsAnswerFalseWithoutASelection)
{
    Build("a b");
    EXPECT_FALSE(ToggleAttributeOnSelection(scope, ItemCmd::ReadOnly));
    EXPECT_FALSE(ApplyStyleToSelection(scope, ID_BOLD));
    EXPECT_FALSE(SetSelectionBackgroundColor(scope, ID_COLOR_FIRST + 3));
    EXPECT_FALSE(Find("a")->IsReadOnly(false));
}

TEST_F(SelectionOpsTest, BackgroundColourAsksAndColoursEverySelectedItem)
{
    Build("a b c");
    SelectAll({"a", "b"});
    // The colour index is the distance of the command from ID_COLOR_FIRST, so adding 9 gives index
    // 9.
    ASSERT_TRUE(SetSelectionBackgroundColor(scope, ID_COLOR_FIRST + 9));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], "Set background color for 2 selected items?");
    // Taken from c, which is not selected, as the colour a new item has. It must differ from 9, or
    // the checks on a and b would prove nothing.
    const int untouched = Find("c")->GetBackgroundColorIndex();
    EXPECT_EQ(Find("a")->GetBackgroundColorIndex(), 9);
    EXPECT_EQ(Find("b")->GetBackgroundColorIndex(), 9);
    EXPECT_NE(untouched, 9);
    EXPECT_EQ(Selected(), "") << "the selection is cleared";
    ASSERT_TRUE(DoUndo());
    EXPECT_EQ(Find("a")->GetBackgroundColorIndex(), untouched);
}

TEST_F(SelectionOpsTest, BackgroundColourFromAnItemsMenuIsPassedOn)
{
    Build("a b");
    SelectAll({"a", "b"});
    // While an item's own menu is open the selection does not take the command: the answer is
    // false, no question is asked and no colour changes.
    ContextMenuItem = Find("a");
    EXPECT_FALSE(SetSelectionBackgroundColor(scope, ID_COLOR_FIRST + 9));
    // This global outlives the test, so it is cleared before the checks.
    ContextMenuItem = nullptr;
    EXPECT_TRUE(asked.empty());
    EXPECT_NE(Find("b")->GetBackgroundColorIndex(), 9);
}

TEST_F(SelectionOpsTest, CaptionColourAndTicklerGoToTheItemsThatAreNotReadOnly)
{
    Build("a b c");
    Find("c")->SetReadOnly(true);
    SelectAll({"a", "b", "c"});
    ASSERT_TRUE(SetSelectionCaptionColor(scope, 12));
    EXPECT_EQ(Find("a")->GetCaptionColorIndex(), 12);
    EXPECT_EQ(Find("b")->GetCaptionColorIndex(), 12);
    EXPECT_NE(Find("c")->GetCaptionColorIndex(), 12);

    const CTime due(2027, 3, 1, 9, 30, 0);
    // The answer is the number of selected items, 3, although the read-only c gets no tickler, as
    // the check on c shows.
    EXPECT_EQ(SetSelectionTickler(scope, &due), 3);
    CTime got;
    ASSERT_TRUE(Find("a")->GetTicklerTime(got));
    EXPECT_EQ(got.GetTime(), due.GetTime());
    EXPECT_FALSE(Find("c")->GetTicklerTime(got));
    SetSelectionTickler(scope, nullptr);
    EXPECT_FALSE(Find("a")->GetTicklerTime(got)) << "no time removes the tickler";
}

TEST_F(SelectionOpsTest, FilterAddAndRemoveOfASelectionWithUndo)
{
    Build("P+(a b c)");
    SelectAll({"a", "b"});
    AddSelectionToFilter(scope);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], "Add 2 selected items to filter?");
    EXPECT_EQ(Marked({"a", "b", "c", "P"}), "1101") << "the topic on their path is marked too";
    EXPECT_EQ(Selected(), "") << "added items leave the selection";
    ASSERT_TRUE(DoUndo());
    EXPECT_EQ(Marked({"a", "b", "c", "P"}), "0000");

    ASSERT_TRUE(DoRedo());
    // Adding emptied the selection and the redo did not have to restore it, so the items are
    // selected again.
    SelectAll({"a", "b"});
    RemoveSelectionFromFilter(scope);
    EXPECT_EQ(asked.back(), "Remove 2 selected items from filter?");
    EXPECT_EQ(Marked({"a", "b", "P"}), "000") << "a topic left without filtered children leaves as well";
    ASSERT_TRUE(DoUndo());
    EXPECT_EQ(Marked({"a", "b", "P"}), "111");
}

// Each call answers 1 for the item itself, even where the topic P is marked along with it. P keeps
// its mark because b is still in the filter.
TEST_F(SelectionOpsTest, RemovingOneOfTwoFilteredChildrenKeepsTheirTopic)
{
    Build("P+(a b)");
    MakeCurrent("a");
    ASSERT_EQ(PlaceItemIntoFilter(scope, Find("a"), false), 1);
    ASSERT_EQ(PlaceItemIntoFilter(scope, Find("b"), false), 1);
    ASSERT_EQ(RemoveItemFromFilter(scope, Find("a"), false), 1);
    EXPECT_EQ(Marked({"a", "b", "P"}), "011");
}

TEST_F(SelectionOpsTest, CancelledFilterQuestionsChangeNothing)
{
    Build("P+(a b)");
    SelectAll({"a", "b"});
    answer = Msg::IdCancel;
    AddSelectionToFilter(scope);
    EXPECT_EQ(Marked({"a", "b", "P"}), "000");
    EXPECT_EQ(Selected(), "a b");
    // The question about an open topic goes through the topic host and has its own answer, apart
    // from the one for the selection's message.
    topicHost.answer = 0;
    EXPECT_EQ(PlaceItemIntoFilter(scope, Find("P"), false), 0) << "the expanded topic's question was cancelled";
    EXPECT_EQ(Marked({"a", "b", "P"}), "000");
    EXPECT_EQ(GetUndoStepCount(), 0);
}

TEST_F(SelectionOpsTest, FilterCommandsRunOnTheSelection)
{
    Build("P+(a b c)");
    SelectAll({"b", "c"});
    const CMainCommand* entry = FindMainCommand(ID_FILTER_FORWARD);
    ASSERT_NE(entry, nullptr);
    ASSERT_TRUE(RunMainCommand(*entry)) << "enabled while several lines are selected";
    EXPECT_EQ(Marked({"a", "b", "c"}), "011");
}

// Two neighbouring counts must end alike: no children, the topic open, and one undo that brings
// all of them back.
TEST_F(SelectionOpsTest, DeletingManyItemsLeavesTheirTopicOpenAndUndoes)
{
    for (int count : {100, 101}) {
        Build("P+()");
        // Counted while P is still empty, which is the number of lines expected again after the
        // delete.
        const int shown = list.GetLineCount();
        CCollectionData* topic = Find("P")->AsCollection();
        for (int i = 0; i < count; ++i)
            topic->AppendChild(NewLink("n" + std::to_string(i)));
        // The children were appended straight to the topic, so the lines have to be rebuilt to
        // show them.
        lines.Rebuild(root);
        std::vector<CElementData*> all;
        // Collects the children from last to first; for 100 items the list runs from n99 down to
        // n0.
        for (int i = topic->GetChildCount(1) - 1; i >= 0; --i)
            all.push_back(topic->GetChild(i, 1));
        DeleteItemsSilently(all, 0);
        EXPECT_EQ(topic->GetChildCount(1), 0) << count;
        EXPECT_TRUE(topic->IsExpanded()) << count << ": a topic closed for the delete is opened again";
        EXPECT_EQ(list.GetLineCount(), shown) << count;
        ASSERT_TRUE(DoUndo());
        EXPECT_EQ(topic->GetChildCount(1), count);
        // Removes this round's topic and its undo records, so the next count starts without them.
        root->RemoveChild(topic, true);
        lines.Rebuild(root);
        ClearUndoList();
    }
}

} // namespace
