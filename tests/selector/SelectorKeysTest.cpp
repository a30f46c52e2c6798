/*
 * Drives the selector's keyboard handling against a small topic tree and checks what each key
 * changes. The fixture puts the tree into real CSelectorLines over a vector-backed list, and the
 * key handler works on those lines and on a host that only records what it is asked. A test makes
 * an element current, presses a key, then reads the global current element, the current line and
 * column, the multi-selection or the recorded calls. The current element and the current line are
 * separate state, so Activate must bring them together before a key is pressed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Types.h"
#include "selector/SelectorKeys.h"
#include "selector/SelectorLines.h"
#include "support/TestMessageHost.h"
#include "support/VectorSelectorList.h"
#include "topics/TopicFixture.h"

namespace {

// Stands in for the window behind the key handler: commands pile up in the order sent and nothing
// is carried out. A test that presses several keys therefore has to clear the list between them to
// see one key's command alone.
class CRecordingKeyHost : public ISelectorKeyHost
{
public:
    void SendCommand(int command) override { commands.push_back(command); }
    void BeginCaptionEdit() override { ++edits; }
    void OpenInsertMenu() override { ++insertMenus; }
    std::vector<int> commands;
    int edits = 0;
    int insertMenus = 0;
};

class CBeepCountingHost : public CTestTopicHost
{
public:
    void Beep() override { ++beeps; }
    int beeps = 0;
};

// root: [0] A (expanded: a1, a2 with columns), [1] B (collapsed: b1), [2] C. The selector shows
// root, C, B, A, a2, a1: the highest child index first.
class SelectorKeysTest : public TopicTest
{
protected:
    // The base set-up comes first because root is used right after it. The fixture's host then
    // replaces the base one so that beeps are counted, and the lines are filled last, by one
    // Rebuild, once the whole tree and its expanded states are in place.
    void SetUp() override
    {
        TopicTest::SetUp();
        beeps.root = root;
        ElementsHost().application.Install(&beeps);
        InstallSelectorLines(&lines);
        A = NewTopic("A");
        a1 = NewTopic("a1");
        a2 = NewTopic("x\ty\tz");
        A->AppendChild(a1);
        A->AppendChild(a2);
        A->SetExpanded(true);
        B = NewTopic("B");
        b1 = NewTopic("b1");
        B->AppendChild(b1);
        C = NewTopic("C");
        root->AppendChild(A);
        root->AppendChild(B);
        root->AppendChild(C);
        root->SetExpanded(true);
        lines.Rebuild(root);
    }
    // Lines and host were installed by pointer to fixture members, so both are taken back here,
    // while those members still exist and before the base class does its own tear-down.
    void TearDown() override
    {
        InstallSelectorLines(nullptr);
        ElementsHost().application.Install(&host);
        TopicTest::TearDown();
    }

    // MakeCurrent changes the element only; SyncToCurrent then moves the list's line, and with it
    // the column limit, to that element.
    void Activate(CElementData* element)
    {
        element->MakeCurrent(false, false, 0);
        keys.SyncToCurrent();
    }
    // The result tells whether the key was consumed: false leaves it to the list itself, as for a
    // plain Down.
    bool Press(unsigned vk, bool shift = false, bool ctrl = false, bool alt = false)
    {
        return keys.OnKeyDown(CSelectorKey{vk, shift, ctrl, alt});
    }
    std::vector<std::string> Shown() const
    {
        std::vector<std::string> out;
        for (CElementData* e : list.lines)
            out.push_back(e->GetCaption());
        return out;
    }

    CTestUiLoop ui;
    CBeepCountingHost beeps;
    CVectorSelectorList list;
    // Members are built in the order they are declared and destroyed in reverse, so list must stay
    // above lines, and lines and keyHost above keys.
    CSelectorLines lines{list};
    CRecordingKeyHost keyHost;
    CSelectorKeys keys{lines, keyHost};
    CTestMessageHost messages;
    CCollectionData *A = nullptr, *a1 = nullptr, *a2 = nullptr, *B = nullptr, *b1 = nullptr, *C = nullptr;
};

} // namespace

TEST_F(SelectorKeysTest, NavigationKeysFollowTheReversedChildOrder)
{
    struct Case {
        const char* name;
        CElementData* from;
        unsigned vk;
        bool ctrl;
        CElementData* to;
    };
    const Case cases[] = {
        {"Home on a lower sibling goes to the top sibling", A, VK_HOME, false, C},
        {"Home on the top sibling goes to the parent", C, VK_HOME, false, root},
        {"End goes to the bottom sibling (index 0)", C, VK_END, false, A},
        {"End on the bottom sibling goes to the next line", A, VK_END, false, a2},
        {"Ctrl+Home goes to the root", a1, VK_HOME, true, root},
        {"Left on a child at column 0 goes to the parent", a1, VK_LEFT, false, A},
        {"Right on an expanded topic goes to its top child", A, VK_RIGHT, false, a2},
    };
    for (const Case& c : cases) {
        Activate(c.from);
        // Home, End, Left and Right act on caption columns first when there are any to cross, so
        // each case starts from column 0.
        lines.SetCurrentColumn(0);
        EXPECT_TRUE(Press(c.vk, false, c.ctrl)) << c.name;
        EXPECT_EQ(CElementData::CurrentElement, c.to) << c.name;
        EXPECT_EQ(lines.GetCurrentElement(), c.to) << c.name << ": the current line follows";
    }
}

TEST_F(SelectorKeysTest, LeftCollapsesAndRightExpandsATopic)
{
    Activate(A);
    EXPECT_TRUE(Press(VK_LEFT));
    EXPECT_FALSE(A->IsExpanded());
    EXPECT_EQ(CElementData::CurrentElement, A);
    // Left on an expanded topic only folds it; it takes another Left to reach the parent, as the
    // collapsed A is still current here.
    EXPECT_EQ(Shown(), (std::vector<std::string>{"", "C", "B", "A"}));
    Activate(B);
    EXPECT_TRUE(Press(VK_RIGHT));
    EXPECT_TRUE(B->IsExpanded());
    EXPECT_EQ(Shown(), (std::vector<std::string>{"", "C", "B", "b1", "A"}));
    EXPECT_EQ(CElementData::CurrentElement, B);
}

TEST_F(SelectorKeysTest, ColumnKeysWalkTheCaptionColumns)
{
    Activate(a2); // "x\ty\tz": three columns
    EXPECT_TRUE(Press(VK_TAB));
    EXPECT_EQ(lines.GetCurrentColumn(), 1);
    EXPECT_TRUE(Press(VK_END));
    EXPECT_EQ(lines.GetCurrentColumn(), 2);
    EXPECT_EQ(CElementData::CurrentElement, a2) << "End at a middle column moves the column only";
    EXPECT_TRUE(Press(VK_LEFT));
    EXPECT_EQ(lines.GetCurrentColumn(), 1);
    EXPECT_TRUE(Press(VK_TAB, true));
    EXPECT_EQ(lines.GetCurrentColumn(), 0);
    EXPECT_TRUE(Press(VK_TAB, true));
    EXPECT_EQ(beeps.beeps, 1) << "Shift+Tab at column 0 beeps";
    // a2 has no children, so Right goes from column 0 to 1. Home then returns to column 0 and
    // stays on a2; it would leave for a sibling only from column 0.
    EXPECT_TRUE(Press(VK_RIGHT));
    EXPECT_TRUE(Press(VK_HOME));
    EXPECT_EQ(lines.GetCurrentColumn(), 0);
    EXPECT_EQ(CElementData::CurrentElement, a2);

    // Another line clamps the column to its own count.
    lines.SetCurrentColumn(2);
    Activate(a1);
    EXPECT_EQ(lines.GetCurrentColumn(), 0);
}

TEST_F(SelectorKeysTest, TabOnTheLastColumnAsksForAGridAndSendsInsertColumn)
{
    std::vector<std::string> asked;
    int answer = Msg::IdCancel;
    // The lambda holds answer by reference, so changing the variable later changes the reply
    // without installing a new handler.
    messages.showMessage = [&](const std::string& text, unsigned) {
        asked.push_back(text);
        return answer;
    };
    // C's caption has a single column, which makes column 0 also the last one, and the first Tab
    // already asks.
    Activate(C);
    EXPECT_TRUE(Press(VK_TAB));
    ASSERT_EQ(asked, std::vector<std::string>{"Would you like to create a Selector Grid structure?"});
    EXPECT_TRUE(keyHost.commands.empty()) << "Cancel sends nothing";
    answer = Msg::IdOk;
    EXPECT_TRUE(Press(VK_TAB));
    EXPECT_EQ(keyHost.commands, std::vector<int>{SelectorKeyCommand::InsertColumn});

    keyHost.commands.clear();
    asked.clear();
    Activate(root);
    EXPECT_TRUE(Press(VK_TAB));
    EXPECT_TRUE(asked.empty()) << "the root has no columns to make";
}

TEST_F(SelectorKeysTest, CommandKeysAndEnter)
{
    using namespace SelectorKeyCommand;
    struct Case {
        unsigned vk;
        bool shift, ctrl, alt;
        int command;
    };
    const Case cases[] = {
        {VK_DELETE, false, false, false, DeleteSelection}, {VK_UP, false, false, true, Hoist},
        {VK_DOWN, false, false, true, Lower},              {VK_LEFT, false, false, true, Promote},
        {VK_RIGHT, false, false, true, Demote},            {VK_HOME, false, false, true, PlaceToTop},
        {VK_END, false, false, true, PlaceToBottom},       {VK_PRIOR, false, false, true, MoveIntoPriorTopic},
        {VK_NEXT, false, false, true, MoveIntoNextTopic},  {VK_LEFT, false, true, false, FilterBack},
        {VK_RIGHT, false, true, false, FilterForward},     {VK_OEM_4, false, false, false, FilterOffKeepSelected},
        {VK_OEM_4, true, false, false, FilterOffKeepCurrent}, {VK_OEM_6, false, false, false, FilterOn},
        {VK_TAB, false, true, false, FieldRecordView},
    };
    // B is made current again for each row, and the recorded commands are dropped, so that the
    // list must hold exactly the one command of that row.
    for (const Case& c : cases) {
        Activate(B);
        keyHost.commands.clear();
        EXPECT_TRUE(Press(c.vk, c.shift, c.ctrl, c.alt)) << c.command;
        EXPECT_EQ(keyHost.commands, std::vector<int>{c.command});
        EXPECT_EQ(lines.GetCurrentElement(), B) << c.command << ": the line does not move";
    }

    EXPECT_TRUE(Press(VK_INSERT));
    EXPECT_EQ(keyHost.insertMenus, 1);
    EXPECT_TRUE(Press(VK_RETURN));
    EXPECT_EQ(keyHost.edits, 1) << "Enter edits the caption";
    lines.MultiSelection().Extend(lines.FindElementLine(C, 2), true);
    ASSERT_TRUE(lines.MultiSelection().HasMultiSelection());
    EXPECT_TRUE(Press(VK_RETURN));
    EXPECT_EQ(keyHost.edits, 1) << "Enter with a multi-selection does nothing";

    EXPECT_FALSE(Press(VK_DOWN)) << "a plain line move is the list engine's";
    // These two are consumed, unlike Down above: the key handler reports them as handled and the
    // list does not get them.
    EXPECT_TRUE(Press(VK_F5));
    EXPECT_TRUE(Press(VK_NUMPAD3));
}

TEST_F(SelectorKeysTest, ShiftEndAndShiftHomeSelectToTheLastSibling)
{
    Activate(C);
    EXPECT_TRUE(Press(VK_END, true));
    EXPECT_EQ(CElementData::CurrentElement, A);
    EXPECT_EQ(lines.MultiSelection().Count(), 3);
    EXPECT_FALSE(A->IsExpanded()) << "expanded siblings in the run collapse";
    for (CElementData* e : {static_cast<CElementData*>(C), static_cast<CElementData*>(B), static_cast<CElementData*>(A)})
        EXPECT_TRUE(lines.MultiSelection().IsElementSelected(e)) << e->GetCaption();

    EXPECT_TRUE(Press(VK_END, true));
    EXPECT_EQ(lines.MultiSelection().Count(), 3) << "Shift+End on the bottom sibling changes nothing";

    Activate(B);
    EXPECT_TRUE(Press(VK_HOME, true));
    EXPECT_EQ(CElementData::CurrentElement, C);
    // Two, not three: the earlier run from C to A is not carried over into the one that starts at
    // B.
    EXPECT_EQ(lines.MultiSelection().Count(), 2);
    EXPECT_TRUE(lines.MultiSelection().IsElementSelected(B));
    EXPECT_TRUE(lines.MultiSelection().IsElementSelected(C));
}

TEST_F(SelectorKeysTest, CtrlAltSpaceExpandsAndCollapsesAWholeSubtree)
{
    auto* deep = NewTopic("deep");
    deep->AppendChild(NewTopic("deeper"));
    b1->AppendChild(deep);
    Activate(B);
    EXPECT_TRUE(Press(VK_SPACE, false, true, true));
    // All levels open with one key, b1 and deep included, although both were collapsed before. A
    // keeps its own state, being outside B's subtree.
    EXPECT_EQ(Shown(), (std::vector<std::string>{"", "C", "B", "b1", "deep", "deeper", "A", "x\ty\tz", "a1"}));
    EXPECT_EQ(lines.GetCurrentElement(), B);
    EXPECT_EQ(list.locks, 0);
    EXPECT_TRUE(Press(VK_SPACE, false, true, true));
    EXPECT_EQ(Shown(), (std::vector<std::string>{"", "C", "B", "A", "x\ty\tz", "a1"}));
    // The shown lines would be the same if B alone had folded, so the inner topics are asked
    // directly.
    EXPECT_FALSE(b1->IsExpanded());
    EXPECT_FALSE(deep->IsExpanded());
}

TEST_F(SelectorKeysTest, CtrlEnterInsertsANewTopicIntoATopic)
{
    Activate(C);
    EXPECT_TRUE(Press(VK_RETURN, false, true));
    ASSERT_EQ(C->GetChildCount(1), 1);
    EXPECT_EQ(CElementData::CurrentElement, C->GetChild(0, 1));
    // The new child can hold the current line only if C was opened on the way, since children of a
    // collapsed topic have no line.
    EXPECT_EQ(lines.GetCurrentElement(), C->GetChild(0, 1));
}

TEST_F(SelectorKeysTest, CtrlEnterMakesTheNewTopicFromTheDefaultTopicTemplate)
{
    // The template has a child and is read-only, to show that the copy takes the whole subtree but
    // can be edited. It hangs below b1 so that a template moved instead of copied would show by
    // its parent.
    CCollectionData* templ = NewTopic("Project");
    templ->AppendChild(NewTopic("Plan"));
    templ->SetReadOnly(true);
    b1->AppendChild(templ);
    CElementData::DefaultTemplates[DEFTPL_TOPIC] = templ;

    Activate(C);
    EXPECT_TRUE(Press(VK_RETURN, false, true));
    ASSERT_EQ(C->GetChildCount(1), 1);
    CCollectionData* made = C->GetChild(0, 1)->AsCollection();
    ASSERT_NE(made, nullptr);
    EXPECT_NE(made, templ);
    EXPECT_EQ(made->GetCaption(), "Project");
    ASSERT_EQ(made->GetChildCount(1), 1);
    EXPECT_EQ(made->GetChild(0, 1)->GetCaption(), "Plan");
    EXPECT_FALSE(made->IsReadOnly(false));
    EXPECT_EQ(templ->GetParent(), b1) << "the template stays where it is";
    // The template table is static and outlives the fixture, so the entry is emptied before this
    // test's tree goes away.
    CElementData::DefaultTemplates[DEFTPL_TOPIC] = nullptr;
}
