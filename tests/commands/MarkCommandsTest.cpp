#include "CommandFixture.h"

#include "commands/CommandsHost.h"
#include "commands/MarkCommands.h"
#include "platform/Time.h"
#include "support/ScopedHost.h"
#include "topics/Undo.h"

namespace {

using MarkCommandsTest = TreeCommandTest;

// The items of the tree with a ToDo mark, in line order.
std::string Marked(CCollectionData* topic)
{
    std::string out;
    // The last child is the top line, so counting down gives line order.
    for (int i = topic->GetChildCount(1) - 1; i >= 0; --i) {
        CElementData* child = topic->GetChild(i, 1);
        if (child->HasAttr(Attr::Todo))
            out += (out.empty() ? "" : " ") + child->GetCaption();
        // Goes into collapsed topics too, so a mark left behind in a hidden line would show up in
        // the result.
        if (CCollectionData* sub = child->AsCollection()) {
            const std::string below = Marked(sub);
            // A space is added only between two non-empty parts; a topic without marks below it
            // leaves no double or trailing space.
            out += (out.empty() || below.empty() ? "" : " ") + below;
        }
    }
    return out;
}

// Asks through the command table, the same way the other tests here read a state.
CItemCommandState Enabling()
{
    const CMainCommand* command = FindMainCommand(ID_REMOVE_TODO_MARKS);
    EXPECT_NE(command, nullptr);
    return command ? UpdateMainCommand(*command) : CItemCommandState{};
}

TEST_F(MarkCommandsTest, ClearsTheTopicAndEverythingBelowItCollapsedTopicsTooAndUndoesOneItemAtATime)
{
    Build("x T+(a S-(b c) d) y");
    for (const char* caption : {"x", "T", "a", "S", "b", "c", "y"})
        Find(caption)->SetTodo(true);
    // Made read-only after it received its mark, so the command meets a marked item that it has to
    // spare.
    Find("c")->SetReadOnly(true);
    MakeCurrent("T");
    // Only the difference is compared later, so steps recorded while the tree was being prepared
    // do not matter.
    const int stepsBefore = GetUndoStepCount();
    EXPECT_TRUE(Enabling().enabled);
    ASSERT_EQ(RemoveToDoMarksTarget(), Find("T"));
    RemoveToDoMarks(Find("T")->AsCollection());
    EXPECT_EQ(Marked(root), "x c y") << "the read-only item and the items outside keep theirs";
    EXPECT_EQ(Tree(), "x T+(a S-(b c) d) y") << "collapsed stays collapsed";

    // d had no mark and c is read-only, so neither adds a step.
    ASSERT_EQ(GetUndoStepCount() - stepsBefore, 4) << "one step an item: T, a, S and b";
    ASSERT_TRUE(DoUndo());
    EXPECT_EQ(Marked(root), "x b c y") << "the last one cleared comes back first";
    // The three steps left are those of S, a and T; after them all seven marks are back.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(DoUndo());
    EXPECT_EQ(Marked(root), "x T a S b c y");
}

TEST_F(MarkCommandsTest, WorksOnTopicsOnlyAndNotWithSeveralLinesSelected)
{
    Build("T+(a b) U-(c)");
    MakeCurrent("a");
    EXPECT_FALSE(Enabling().enabled) << "an item that is no topic";
    MakeCurrent("U");
    EXPECT_TRUE(Enabling().enabled);
    // U is still the current item and was enabled a moment ago, so the change comes from the
    // selection alone.
    commandSelector.selector.selected = {Find("T"), Find("U")};
    EXPECT_FALSE(Enabling().enabled);
    // Without this the read-only check below would pass because of the selection and prove
    // nothing.
    commandSelector.selector.selected.clear();
    Find("U")->SetReadOnly(true);
    EXPECT_FALSE(Enabling().enabled) << "a read-only topic";
}

// The caption colours of the tree in line order, "caption:index".
std::string Colours(CCollectionData* topic)
{
    std::string out;
    for (int i = topic->GetChildCount(1) - 1; i >= 0; --i) {
        CElementData* child = topic->GetChild(i, 1);
        out += (out.empty() ? "" : " ") + child->GetCaption() + ":" + std::to_string(child->GetCaptionColorIndex());
        // An empty topic is not entered, since it would add only a trailing space.
        if (CCollectionData* sub = child->AsCollection(); sub && sub->GetChildCount(1) > 0)
            out += " " + Colours(sub);
    }
    return out;
}

TEST_F(MarkCommandsTest, PaletteColourOnAnExpandedTopicAsksAndColoursTheChosenItems)
{
    struct Case {
        int answer; // 1 the children, 2 all descendants, 0 cancel
        const char* colours;
    };
    const Case cases[] = {
        {1, "T:0 a:5 S:5 b:0 c:0 U:0 d:0"},
        {2, "T:0 a:5 S:5 b:5 c:5 U:0 d:0"},
        {0, "T:0 a:0 S:0 b:0 c:0 U:0 d:0"},
    };
    Build("T+(a S-(b c)) U-(d)");
    for (const Case& c : cases) {
        // The tree is built once for all cases, so the colours of the previous case are wiped
        // first.
        for (const char* caption : {"T", "a", "S", "b", "c", "U", "d"})
            Find(caption)->SetCaptionColorIndex(0);
        topicHost.questions.clear();
        topicHost.answer = c.answer;
        MakeCurrent("T");
        SetSelectionColor(5);
        ASSERT_EQ(topicHost.questions.size(), 1u);
        EXPECT_EQ(topicHost.questions[0], "Set caption color?");
        EXPECT_EQ(Colours(root), c.colours) << "answer " << c.answer;
    }

    // U is collapsed: its own caption takes the colour and the hidden d keeps 0, with nothing
    // asked.
    topicHost.questions.clear();
    MakeCurrent("U");
    SetSelectionColor(7);
    EXPECT_TRUE(topicHost.questions.empty()) << "a collapsed topic is one item";
    EXPECT_EQ(Find("U")->GetCaptionColorIndex(), 7);
    EXPECT_EQ(Find("d")->GetCaptionColorIndex(), 0);
}

TEST_F(MarkCommandsTest, PaletteColourOfSeveralSelectedItemsSparesTheReadOnlyOnesWithoutAQuestion)
{
    Build("a b c");
    Find("b")->SetReadOnly(true);
    // Read before the command runs, so the expectation does not depend on which colour a read-only
    // item reports.
    const int readOnlyColour = Find("b")->GetCaptionColorIndex();
    MakeCurrent("a");
    commandSelector.selector.selected = {Find("a"), Find("b"), Find("c")};
    SetSelectionColor(3);
    // Questions about topics and message boxes are recorded in different places, so both are
    // checked.
    EXPECT_TRUE(topicHost.questions.empty());
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(Colours(root), "a:3 b:" + std::to_string(readOnlyColour) + " c:3");
}

// The toolbar's palette and tickler box as the commands read them.
class CToolbarValues : public ICommandWindow
{
public:
    int GetPaletteColor() override { return colour; }
    bool GetTicklerBoxTime(CTime& value, bool& none) override
    {
        value = due;
        // A default CTime stands for an empty box, which is how a test asks for the tickler to be
        // removed. The call itself succeeds either way.
        none = due == CTime();
        return true;
    }
    void ShowPaletteColor(int shown) override { shownColour = shown; }
    // A null pointer means that no time is to be shown; it is stored as a default CTime so that
    // the test can compare it.
    void ShowTicklerTime(const CTime* shown) override { shownDue = shown ? *shown : CTime(); }

    int colour = -1;
    CTime due;
    // Starts at -2 because -1 is a real result, shown for an expanded topic; -2 would mean that
    // nothing was ever shown.
    int shownColour = -2;
    CTime shownDue;
};

TEST_F(MarkCommandsTest, TicklerBoxSetsAndRemovesTheTicklerAndTheBarsShowTheCurrentItemsValues)
{
    Build("T+(a b) c");
    CToolbarValues bars;
    // bars is declared before this, so it is destroyed later and its address stays valid for as
    // long as it is installed.
    CScopedHost<ICommandWindow> installed(CommandsHost().window, &bars);
    const CMainCommand* colour = FindMainCommand(ID_SET_SELECTION_COLOR);
    const CMainCommand* tickler = FindMainCommand(ID_SET_SELECTION_TICKLER);
    ASSERT_TRUE(colour && tickler);

    bars.due = CTime(2027, 3, 1, 9, 0, 0);
    bars.colour = 4;
    MakeCurrent("c");
    EXPECT_TRUE(RunMainCommand(*tickler));
    EXPECT_TRUE(RunMainCommand(*colour));
    CTime due;
    ASSERT_TRUE(Find("c")->GetTicklerTime(due));
    EXPECT_EQ(due, bars.due);
    EXPECT_EQ(Find("c")->GetCaptionColorIndex(), 4);
    // Asking for the state has a second effect: it also passes the current item's colour or time
    // to the bar, which the two checks on bars below rely on.
    EXPECT_TRUE(UpdateMainCommand(*colour).enabled);
    EXPECT_TRUE(UpdateMainCommand(*tickler).enabled);
    EXPECT_EQ(bars.shownColour, 4);
    EXPECT_EQ(bars.shownDue, bars.due);

    MakeCurrent("T");
    // Called only for what they show; the previous values 4 and bars.due have to be replaced when
    // an expanded topic becomes current.
    UpdateMainCommand(*colour);
    UpdateMainCommand(*tickler);
    EXPECT_EQ(bars.shownColour, -1) << "an expanded topic shows no colour";
    EXPECT_EQ(bars.shownDue, CTime());

    // Answer 1 chooses the children, so both a and b must get the time.
    topicHost.answer = 1;
    EXPECT_TRUE(RunMainCommand(*tickler));
    ASSERT_EQ(topicHost.questions.size(), 1u);
    EXPECT_EQ(topicHost.questions[0], "Set tickler for?");
    EXPECT_TRUE(Find("a")->GetTicklerTime(due) && Find("b")->GetTicklerTime(due));

    bars.due = CTime();
    // c still has the time set at the start of the test, so there is a tickler to remove.
    MakeCurrent("c");
    EXPECT_TRUE(RunMainCommand(*tickler));
    EXPECT_FALSE(Find("c")->GetTicklerTime(due)) << "no time removes the tickler";

    Find("c")->SetReadOnly(true);
    EXPECT_FALSE(UpdateMainCommand(*colour).enabled);
    EXPECT_FALSE(UpdateMainCommand(*tickler).enabled);
}

} // namespace
