/*
 * Runs the browse, bookmark, expand and indent commands against a small tree and checks which item
 * becomes current, or whether a command is enabled or checked. Run and State look a command up by
 * its identifier in the main command table, so the lookup and the handler are tested together.
 * CElementData::CurrentElement is the shared state: a test sets it with MakeCurrent, a command
 * moves it, and the next command starts where the last one stopped, so the order of the steps
 * matters. The browse and expand-all tests also need selector lines, which they offer to the
 * commands through a window installed for the length of the test.
 */
#include <gtest/gtest.h>

#include <string>

#include "MainCommandFixture.h"
#include "commands/NavigationCommands.h"
#include "commands/CommandSupport.h"
#include "elements/ElemTypes.h"
#include "support/ScopedHost.h"
#include "support/VectorSelectorList.h"

namespace {

class NavigationCommandsTest : public MainCommandTest
{
protected:
    void SetUp() override
    {
        MainCommandTest::SetUp();
        topic = AddTopic(root, "topic");
        // The selector shows the higher index on top: n3, n2, n1, n0.
        for (int i = 0; i < 4; ++i)
            notes[i] = AddNote(topic, "n" + std::to_string(i));
    }
    bool Run(int command)
    {
        const CMainCommand* entry = FindMainCommand(command);
        // EXPECT_NE reports a missing command but does not end the function, so the return line
        // still has to test the pointer before using it.
        EXPECT_NE(entry, nullptr) << command;
        return entry && RunMainCommand(*entry);
    }
    CItemCommandState State(int command)
    {
        const CMainCommand* entry = FindMainCommand(command);
        EXPECT_NE(entry, nullptr) << command;
        return entry ? UpdateMainCommand(*entry) : CItemCommandState{};
    }
    std::string Current() const
    {
        // With no current item this gives "(none)", so a command that loses the item shows up as a
        // caption mismatch instead of a null dereference.
        return CElementData::CurrentElement ? CElementData::CurrentElement->GetCaption() : std::string("(none)");
    }

    CCollectionData* topic = nullptr;
    CDocData* notes[4] = {};
};

TEST_F(NavigationCommandsTest, BookmarksAreSetAndFoundDownwardsAndUpwardsRoundTheTree)
{
    MakeCurrent(notes[2]);
    ASSERT_TRUE(Run(ID_SET_BOOKMARK));
    EXPECT_TRUE(notes[2]->HasAttr(Attr::Bookmark));
    EXPECT_TRUE(State(ID_SET_BOOKMARK).checked);
    MakeCurrent(notes[0]);
    Run(ID_SET_BOOKMARK);
    MakeCurrent(notes[3]);

    // The marks are on n2 and n0, and the walk starts on n3. Downwards it meets n2, then n0, then
    // passes the end and comes to n2 again; upwards from n2 it passes the top and reaches n0, then
    // n2. It ends on n2, which the toggle after the loop relies on.
    const struct {
        int command;
        const char* reached;
    } steps[] = {
        {ID_NEXT_BOOKMARK, "n2"}, {ID_NEXT_BOOKMARK, "n0"}, {ID_NEXT_BOOKMARK, "n2"}, // round from the bottom
        {ID_PREVIOUS_BOOKMARK, "n0"},                                                 // round from the top
        {ID_PREVIOUS_BOOKMARK, "n2"},
    };
    for (const auto& step : steps) {
        Run(step.command);
        EXPECT_EQ(Current(), step.reached) << step.command;
    }

    // Set again, the mark goes; a divider takes none.
    Run(ID_SET_BOOKMARK);
    EXPECT_FALSE(notes[2]->HasAttr(Attr::Bookmark));
    EXPECT_FALSE(State(ID_SET_BOOKMARK).checked);
    // Going round the end of the tree counts as a normal find, so the host was never asked to
    // beep.
    EXPECT_EQ(host.beeps, 0);
}

TEST_F(NavigationCommandsTest, PageDownSkipsTheChildrenWithOpenWindowsAndPageUpComesBack)
{
    // A child with a window is only looked at, never dereferenced here.
    alignas(8) static char fakeView[64];
    notes[2]->SetView(reinterpret_cast<CElementView*>(fakeView));
    MakeCurrent(notes[3]);
    Run(ID_BROWSE_PAGE_DOWN);
    // From n3 the next line down is n2, but its view pointer is set, so the walk passes it and
    // stops on n1.
    EXPECT_EQ(Current(), "n1");
    Run(ID_BROWSE_PAGE_UP);
    EXPECT_EQ(Current(), "n3") << "n2 has its window open";
    // Every child below has a window: the last one looked at.
    notes[1]->SetView(reinterpret_cast<CElementView*>(fakeView));
    notes[0]->SetView(reinterpret_cast<CElementView*>(fakeView));
    // The current item is n3 again, and n2, n1 and n0 all have a view. With no free child left the
    // walk returns the last one it passed, n0, and not null.
    EXPECT_EQ(PageThroughWindows(topic, true), notes[0]);
    for (CDocData* note : notes)
        note->SetView(nullptr);
    // From the topic itself the walk starts at its top line; with nothing above, nothing moves.
    MakeCurrent(topic);
    EXPECT_EQ(PageThroughWindows(topic, true), notes[3]);
    EXPECT_EQ(PageThroughWindows(topic, false), nullptr);
}

TEST_F(NavigationCommandsTest, NextAndPreviousFieldWrapRoundTheTopic)
{
    // The lines run n3, n2, n1, n0, so next goes from n1 to n0 and then wraps to n3, and previous
    // wraps back from n3 to n0.
    MakeCurrent(notes[1]);
    Run(ID_NEXT_FIELD);
    EXPECT_EQ(Current(), "n0");
    Run(ID_NEXT_FIELD);
    EXPECT_EQ(Current(), "n3") << "from the bottom line to the top";
    Run(ID_PREVIOUS_FIELD);
    EXPECT_EQ(Current(), "n0");
    // A topic with a single child has no other field.
    CCollectionData* lone = AddTopic(root, "lone");
    CDocData* only = AddNote(lone, "only");
    MakeCurrent(only);
    // Wrapping would lead back to the same note, so the answer is null and not the note itself.
    EXPECT_EQ(NextFieldOf(lone, true), nullptr);
}

// The main window as the commands see it: only its selector's lines.
class CLinesWindow : public ICommandWindow
{
public:
    explicit CLinesWindow(CSelectorLines& lines) : m_lines(lines), m_scope(CommandsHost().window, this) {}
    CSelectorLines* GetSelectorLines() override { return &m_lines; }

private:
    CSelectorLines& m_lines;
    // Declared after m_lines, so the window is put into the host only once its lines reference is
    // bound. Its destructor ends the installation together with the window.
    CScopedHost<ICommandWindow> m_scope;
};

TEST_F(NavigationCommandsTest, BrowseUpAndDownStepThroughTheSelectorLines)
{
    CVectorSelectorList list;
    CSelectorLines lines(list);
    CLinesWindow window(lines);
    lines.Rebuild(root); // Overview, topic, n3, n2, n1, n0
    MakeCurrent(notes[3]);
    const struct {
        int command;
        const char* reached;
    } steps[] = {{ID_BROWSE_DOWN, "n2"}, {ID_BROWSE_DOWN, "n1"}, {ID_BROWSE_UP, "n2"}, {ID_BROWSE_UP, "n3"},
                 {ID_BROWSE_UP, "topic"}, {ID_BROWSE_UP, "Overview"}, {ID_BROWSE_UP, "Overview"}};
    for (const auto& step : steps) {
        Run(step.command);
        EXPECT_EQ(Current(), step.reached) << step.command;
    }
    // Unlike the bookmark and field commands, browsing does not wrap: it stays on Overview at the
    // top and on n0 at the bottom.
    MakeCurrent(notes[0]);
    Run(ID_BROWSE_DOWN);
    EXPECT_EQ(Current(), "n0") << "the last line";
}

TEST_F(NavigationCommandsTest, ExpandCollapseAllOpensEveryTopicBelowAndClosesThemAgain)
{
    // The child appended last stands on top, so inner comes above n3, and inside it empty comes
    // above deep.
    CCollectionData* inner = AddTopic(topic, "inner", false);
    AddNote(inner, "deep");
    CCollectionData* empty = AddTopic(inner, "empty", false);
    topic->SetExpanded(false);
    CVectorSelectorList list;
    CSelectorLines lines(list);
    CLinesWindow window(lines);
    lines.Rebuild(root);
    // Reads the selector's lines and not the tree, so the later checks also prove that the command
    // brought the lines up to date by itself.
    const auto captions = [&] {
        std::string out;
        for (CElementData* e : list.lines)
            out += e->GetCaption() + " ";
        return out;
    };
    ASSERT_EQ(captions(), "Overview topic ");
    MakeCurrent(notes[1]); // the current item's topic is the one opened
    Run(ID_EXPAND_COLLAPSE_ALL);
    EXPECT_TRUE(topic->IsExpanded());
    EXPECT_TRUE(inner->IsExpanded());
    EXPECT_FALSE(empty->IsExpanded()) << "a topic without children stays closed";
    EXPECT_EQ(captions(), "Overview topic inner empty deep n3 n2 n1 n0 ");
    // The current item moved from n1 to the topic that was opened, so the second run acts on the
    // same topic and closes it.
    EXPECT_EQ(CElementData::CurrentElement, topic);
    Run(ID_EXPAND_COLLAPSE_ALL);
    EXPECT_FALSE(topic->IsExpanded());
    EXPECT_FALSE(inner->IsExpanded());
    EXPECT_EQ(captions(), "Overview topic ");
}

TEST_F(NavigationCommandsTest, ToggleChildrenOpensAndClosesTheCurrentTopic)
{
    MakeCurrent(topic);
    ASSERT_TRUE(topic->IsExpanded());
    Run(ID_TOGGLE_CHILDREN);
    EXPECT_FALSE(topic->IsExpanded());
    Run(ID_TOGGLE_CHILDREN);
    EXPECT_TRUE(topic->IsExpanded());
}

TEST_F(NavigationCommandsTest, ParagraphIndentWantsAWritableNoteInTheItemWindows)
{
    MakeCurrent(notes[0]);
    host.SetActivePane(1);
    EXPECT_FALSE(State(ID_INDENT_PARAGRAPH).enabled) << "the selector is active";
    // The same note is current in both checks; only the active pane differs, so the pane alone
    // decides here.
    host.SetActivePane(2);
    EXPECT_TRUE(State(ID_INDENT_PARAGRAPH).enabled);
    EXPECT_TRUE(State(ID_UNINDENT_PARAGRAPH).enabled);
    MakeCurrent(topic);
    EXPECT_FALSE(State(ID_INDENT_PARAGRAPH).enabled) << "a topic has no paragraphs";
}

} // namespace
