/*
 * Runs the column commands on the children of one topic, whose captions are split into columns by
 * tabs. The fixture builds the topic from rows written with '|' for a tab and reads them back in
 * the same form, so a case is plain text before and after. A table takes the commands that change
 * columns through run, undo and redo; single tests cover enabling, a read-only child, sorting and
 * summing. Rows are listed from the top line down while child indexes count from the bottom, so
 * the last row is child 0.
 */
#include "CommandFixture.h"

#include "commands/ColumnCommands.h"

namespace {

class ColumnCommandsTest : public TreeCommandTest
{
protected:
    // A topic T whose children carry the captions given in line order ('|' for a tab), with the
    // top child current and the current column set.
    CCollectionData* Columns(std::vector<std::string> captions, int column)
    {
        // Cleared first, because a test may call this several times and the current item can be
        // one of the children deleted next.
        CElementData::CurrentElement = nullptr;
        root->DeleteAllChildren();
        // The children start with placeholder names, as in "T+(c0 c1)", and get their real
        // captions afterwards: the tree notation splits names at blanks, so a caption such as "ab
        // |cd" could not be written in it.
        std::string tree = "T+(";
        for (size_t i = 0; i < captions.size(); ++i)
            tree += (i ? " c" : "c") + std::to_string(i);
        Build(tree + ")");
        CCollectionData* topic = Find("T")->AsCollection();
        for (size_t i = 0; i < captions.size(); ++i) {
            std::replace(captions[i].begin(), captions[i].end(), '|', '\t');
            Find("c" + std::to_string(i))->SetCaption(captions[i]);
        }
        CElementData* top = topic->GetChild(topic->GetChildCount(1) - 1, 1);
        top->MakeCurrent(false, false, 0);
        CElementData::CurrentElement = top;
        lines.SetCurrentColumn(column);
        return topic;
    }
    static std::vector<std::string> Captions(CCollectionData* topic)
    {
        std::vector<std::string> out;
        for (int i = topic->GetChildCount(1) - 1; i >= 0; --i) {
            std::string caption = topic->GetChild(i, 1)->GetCaption();
            std::replace(caption.begin(), caption.end(), '\t', '|');
            out.push_back(caption);
        }
        return out;
    }
};

// One row of the change table. Columns count from 0, and the name becomes part of the test's name,
// so it must be unique and hold only characters allowed there.
struct ColumnCase {
    const char* name;
    int command;
    std::vector<std::string> before;
    int column;
    std::vector<std::string> after;
    int columnAfter;
};

class ColumnChangeTest : public ColumnCommandsTest, public ::testing::WithParamInterface<ColumnCase>
{
};

// Short rows are filled up where a column is added: inserting at 1 turns "c" into "c|", and adding
// after the widest row's two columns turns it into "c||". A move leaves a row without the second
// column alone, as "e" shows. A current column of 5 in a two-column topic acts as the last one, 1.
// Joining "ab |cd" adds no second blank.
const ColumnCase kColumnChanges[] = {
    {"InsertMakesTheCurrentColumnEmpty", ID_INSERT_COLUMN, {"a|b", "c"}, 1, {"a||b", "c|"}, 1},
    {"InsertAtTheLastColumn", ID_INSERT_COLUMN, {"a|b", "c"}, 5, {"a||b", "c|"}, 1},
    {"AddAppendsAnEmptyLastColumn", ID_ADD_COLUMN, {"a|b", "c"}, 0, {"a|b|", "c||"}, 2},
    {"DeleteBeyondTheLastRemainingColumnStepsLeft", ID_DELETE_COLUMN, {"a|b", "c"}, 1, {"a", "c"}, 0},
    {"DeleteKeepsTheColumnWhileOneIsLeftThere", ID_DELETE_COLUMN, {"a|b|x", "c|d"}, 1, {"a|x", "c"}, 1},
    {"ClearKeepsTheTab", ID_CLEAR_COLUMN, {"a|b", "c|d"}, 0, {"|b", "|d"}, 0},
    {"MoveRight", ID_MOVE_COLUMN_RIGHT, {"a|b", "c|d", "e"}, 0, {"b|a", "d|c", "e"}, 1},
    {"MoveLeft", ID_MOVE_COLUMN_LEFT, {"a|b", "c|d"}, 1, {"b|a", "d|c"}, 0},
    {"JoinPutsOneBlankBetween", ID_JOIN_COLUMNS, {"ab|cd", "ab |cd", "x"}, 0, {"ab cd", "ab cd", "x"}, 0},
};

TEST_P(ColumnChangeTest, ChangesEveryChildAsOneUndoStep)
{
    const ColumnCase& c = GetParam();
    CCollectionData* topic = Columns(c.before, c.column);
    EXPECT_TRUE(OnUpdateColumnCommand(scope, c.command));
    OnColumnCommand(scope, c.command);
    EXPECT_EQ(Captions(topic), c.after);
    EXPECT_EQ(lines.GetCurrentColumn(), c.columnAfter);
    // All rows change in a single step, and building the topic has left no step of its own.
    EXPECT_EQ(GetUndoStepCount(), 1);
    ASSERT_TRUE(DoUndo());
    EXPECT_EQ(Captions(topic), c.before);
    ASSERT_TRUE(DoRedo());
    EXPECT_EQ(Captions(topic), c.after);
}

INSTANTIATE_TEST_SUITE_P(Columns, ColumnChangeTest, ::testing::ValuesIn(kColumnChanges),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ColumnCommandsTest, EnablingFollowsTheCurrentAndTheWidestColumn)
{
    struct Case {
        std::vector<std::string> captions;
        int column;
        int command;
        bool enabled;
    };
    // 99 tabs make 100 columns, the width at which Insert and Add are refused below.
    const std::string hundred(99, '|');
    // Moving needs a neighbour on that side and joining needs one on the right. With a single
    // column, Delete and Clear are off.
    const Case cases[] = {
        {{"a|b", "c"}, 0, ID_MOVE_COLUMN_LEFT, false},
        {{"a|b", "c"}, 1, ID_MOVE_COLUMN_LEFT, true},
        {{"a|b", "c"}, 1, ID_MOVE_COLUMN_RIGHT, false},
        {{"a|b", "c"}, 0, ID_MOVE_COLUMN_RIGHT, true},
        {{"a|b", "c"}, 1, ID_JOIN_COLUMNS, false},
        {{"a", "c"}, 0, ID_DELETE_COLUMN, false},
        {{"a", "c"}, 0, ID_CLEAR_COLUMN, false},
        {{"a", "c"}, 0, ID_INSERT_COLUMN, true}, // the selector's Tab asks to make the first grid column
        {{"a" + hundred, "c"}, 0, ID_INSERT_COLUMN, false},
        {{"a" + hundred, "c"}, 0, ID_ADD_COLUMN, false},
    };
    for (const Case& c : cases) {
        Columns(c.captions, c.column);
        EXPECT_EQ(OnUpdateColumnCommand(scope, c.command), c.enabled) << c.command << " at " << c.column;
    }
}

TEST_F(ColumnCommandsTest, AReadOnlyChildLeavesTheTopicAsItWas)
{
    CCollectionData* topic = Columns({"a|b", "c|d", "e|f"}, 0);
    topic->GetChild(0, 1)->SetReadOnly(true); // the bottom line, reached last
    const std::vector<std::string> before = Captions(topic);
    // The writable rows come first, so a command that changed rows one by one without regard to
    // the last would leave "|b" and "|d" behind.
    OnColumnCommand(scope, ID_CLEAR_COLUMN);
    EXPECT_EQ(Captions(topic), before);
    EXPECT_EQ(GetUndoStepCount(), 0);
}

TEST_F(ColumnCommandsTest, SortOrdersTheTopicByTheCurrentColumn)
{
    CCollectionData* topic = Columns({"b|2", "a|3", "c|1"}, 1);
    EXPECT_TRUE(OnUpdateSortColumn(scope));
    OnSortColumn(scope);
    EXPECT_EQ(Captions(topic), (std::vector<std::string>{"c|1", "b|2", "a|3"}));
    ASSERT_TRUE(DoUndo());
    EXPECT_EQ(Captions(topic), (std::vector<std::string>{"b|2", "a|3", "c|1"}));
    Columns({"b|2", "a|3"}, 1);
    EXPECT_FALSE(OnUpdateSortColumn(scope)); // two children
}

TEST_F(ColumnCommandsTest, SumWritesTheNumbersAboveIntoTheCurrentColumnWithUndo)
{
    struct Case {
        std::vector<std::string> captions; // the last one is summed into
        std::vector<std::string> asked;
        const char* result;
    };
    // The first case adds 1.5 and 2 and leaves the text cell out of the count. In the second the
    // old 9 is replaced, not added: 2 + 3 = 5. In the third nothing is counted, although a 2
    // stands above the empty cell, and the total stays empty.
    const Case cases[] = {
        {{"x|1.5", "y|2", "z|x", "total|"}, {"Sum 2 cells?"}, "total|3.5"},
        {{"x|2", "y|3", "total|9"}, {"Sum 2 cells?"}, "total|5"},
        {{"x|2", "y|", "z|123456", "total|"}, {"There are no cells to sum!"}, "total|"},
    };
    for (const Case& c : cases) {
        CCollectionData* topic = Columns(c.captions, 1);
        CElementData* total = topic->GetChild(0, 1);
        // Columns made the top child current, but the sum goes into the current item, so the
        // bottom line has to take over.
        total->MakeCurrent(false, false, 0);
        CElementData::CurrentElement = total;
        // The messages and the undo list would otherwise carry over from the case before.
        asked.clear();
        ClearUndoList();
        EXPECT_TRUE(OnUpdateSumColumn(scope));
        OnSumColumn(scope);
        EXPECT_EQ(asked, c.asked);
        std::string caption = total->GetCaption();
        std::replace(caption.begin(), caption.end(), '\t', '|');
        EXPECT_EQ(caption, c.result);
        // Only a case that summed has a step to undo; the one that ends with a message wrote
        // nothing.
        if (c.asked.front().starts_with("Sum")) {
            ASSERT_TRUE(DoUndo());
            EXPECT_EQ(Captions(topic).back(), c.captions.back());
        }
    }
}

} // namespace
