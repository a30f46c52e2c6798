/*
 * Checks how the selector turns a topic tree into a flat list of lines and keeps the two in step.
 * The fixture installs a CSelectorLines over a vector-backed list, so that tree changes reach the
 * lines and the tests can read or set the current line, top line, page size and repaint records
 * directly. One group follows lines through expanding, editing, searching and repainting, another
 * follows the multi-selection, and a third decodes the command bytes of a line's text to check
 * icons, columns and highlight. Tests that look at the list must call Rebuild first, since the
 * fixture only builds the tree; tests of a line's text alone can do without.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "elements/BrowseHistory.h"
#include "elements/ElementsHost.h"
#include "foundation/DisplayLine.h"
#include "selector/SelectorLines.h"
#include "support/VectorSelectorList.h"
#include "topics/TopicFixture.h"

namespace {

class SelectorLinesTest : public TopicTest
{
protected:
    void SetUp() override
    {
        TopicTest::SetUp();
        InstallSelectorLines(&selector);
        // root: [0] A (expanded: a1, a2), [1] B (collapsed: b1), [2] C
        A = NewTopic("A");
        a1 = NewTopic("a1");
        a2 = NewTopic("a2");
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
    }
    void TearDown() override
    {
        // The installed pointer refers to a fixture member, so it is cleared before the base
        // tear-down and before that member is destroyed.
        InstallSelectorLines(nullptr);
        TopicTest::TearDown();
    }

    std::vector<std::string> Shown() const
    {
        std::vector<std::string> out;
        for (CElementData* e : list.lines)
            out.push_back(e->GetCaption());
        return out;
    }
    // Gives the topmost line with this caption, or -1 when none is shown, so captions have to be
    // unique within a test that uses it. Callers that index the list with the result must know the
    // line exists.
    int LineOf(const std::string& caption) const
    {
        for (size_t i = 0; i < list.lines.size(); ++i)
            if (list.lines[i]->GetCaption() == caption)
                return int(i);
        return -1;
    }

    CTestUiLoop ui;
    CVectorSelectorList list;
    // Built on list, which therefore has to be declared before it.
    CSelectorLines selector{list};
    CCollectionData *A = nullptr, *a1 = nullptr, *a2 = nullptr, *B = nullptr, *b1 = nullptr, *C = nullptr;
};

// Tabs at the start stand for the depth in the tree: 0 for the root, 1 for its children. A line of
// nothing but tabs gives its full length.
int LeadingTabs(const std::string& line)
{
    return int(std::find_if(line.begin(), line.end(), [](char c) { return c != char(DLC_TAB); }) - line.begin());
}

// Reads the number in the byte after the first icon command, or -1 when the indentation is
// followed by something else or the line ends too early. The cast through uint8_t matters where
// char is signed: icon 200 would otherwise come out as -56 and could be taken for a missing one.
int KindIcon(const std::string& line)
{
    const size_t at = size_t(LeadingTabs(line));
    return at + 1 < line.size() && line[at] == char(DLC_ICON) ? int(uint8_t(line[at + 1])) : -1;
}

} // namespace

TEST_F(SelectorLinesTest, RebuildShowsTheHighestChildFirstIndentedWithExpandMarks)
{
    EXPECT_EQ(selector.Rebuild(root), 6);
    struct Row {
        const char* caption;
        int tabs;
        int icon;
    };
    // The kind icon tells the state of a topic: 9 is expanded, 2 is collapsed with children, 10
    // has no children. B has b1 below it but is closed, so it shows 2 and b1 gets no line, which
    // leaves six lines for seven elements.
    const Row rows[] = {{"", 0, 9}, {"C", 1, 10}, {"B", 1, 2}, {"A", 1, 9}, {"a2", 2, 10}, {"a1", 2, 10}};
    ASSERT_EQ(list.lines.size(), std::size(rows));
    for (size_t i = 0; i < std::size(rows); ++i) {
        const std::string line = list.lines[i]->GetIndentedText(CSelectorLineContext{});
        EXPECT_EQ(list.lines[i]->GetCaption(), rows[i].caption) << "line " << i;
        EXPECT_EQ(LeadingTabs(line), rows[i].tabs) << "line " << i;
        EXPECT_EQ(KindIcon(line), rows[i].icon) << "line " << i;
        EXPECT_TRUE(list.lines[i]->IsInSelector());
    }
    EXPECT_FALSE(b1->IsInSelector());
    EXPECT_EQ(list.locks, 0);
    EXPECT_FALSE(selector.IsRebuildPending());
}

TEST_F(SelectorLinesTest, ExpandInsertsTheSubtreeAndCollapseRemovesItKeepingTheCurrentLine)
{
    selector.Rebuild(root);
    list.cur = LineOf("a1");
    CElementData::CurrentElement = a1;
    EXPECT_TRUE(selector.Expand(B));
    EXPECT_EQ(Shown(), (std::vector<std::string>{"", "C", "B", "b1", "A", "a2", "a1"}));
    EXPECT_EQ(list.cur, LineOf("a1")) << "the current line moved down with its item";

    // False comes back although the collapse succeeds, as the next line shows, so the result
    // cannot be read as a success flag.
    EXPECT_FALSE(selector.Collapse(A));
    EXPECT_EQ(Shown(), (std::vector<std::string>{"", "C", "B", "b1", "A"}));
    EXPECT_FALSE(a1->IsInSelector());
    EXPECT_EQ(list.cur, LineOf("A")) << "the current item was inside: the topic takes its place";
    EXPECT_FALSE(A->IsExpanded());
    EXPECT_EQ(KindIcon(A->GetIndentedText({})), 2);

    selector.ToggleExpand(A);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"", "C", "B", "b1", "A", "a2", "a1"}));
}

// No Rebuild follows the changes: the installed selector hears of each one and edits its lines in
// place.
TEST_F(SelectorLinesTest, TreeChangesReachTheLines)
{
    selector.Rebuild(root);
    root->AppendChild(NewTopic("D"));        // highest index: first below the root
    A->InsertChild(1, NewTopic("between")); // between a1 (0) and a2 (now 2)
    B->AppendChild(NewTopic("hidden"));     // B is collapsed
    EXPECT_EQ(Shown(), (std::vector<std::string>{"", "D", "C", "B", "A", "a2", "between", "a1"}));

    root->RemoveChild(A, true); // A and its children go
    EXPECT_EQ(Shown(), (std::vector<std::string>{"", "D", "C", "B"}));
    // The children are now B 0, C 1, D 2. Moving index 0 to 2 gives C, D, B, which the selector
    // shows from the highest index down as B, D, C.
    root->MoveChild(0, 2); // B becomes the top child
    EXPECT_EQ(Shown(), (std::vector<std::string>{"", "B", "D", "C"}));
}

TEST_F(SelectorLinesTest, FindElementLineInItsFourModes)
{
    selector.Rebuild(root);
    EXPECT_EQ(selector.FindElementLine(b1, 0), -1);
    EXPECT_EQ(selector.FindElementLine(nullptr, 2), -1);
    // The mode decides only where a search begins, not what it can find, so each shown element is
    // found in all of these modes, 7 included. The probe counts below tell the modes apart.
    for (int mode : {0, 1, 2, 3, 7})
        for (CElementData* e : std::vector<CElementData*>{root, C, B, A, a2, a1})
            EXPECT_EQ(selector.FindElementLine(e, mode), LineOf(e->GetCaption())) << "mode " << mode;

    // Searches start near the last line found: mode 3 looks above it first, mode 0 below.
    ASSERT_EQ(selector.FindElementLine(a2, 2), 4);
    list.probes = 0;
    EXPECT_EQ(selector.FindElementLine(A, 3), 3);
    EXPECT_EQ(list.probes, 2);
    ASSERT_EQ(selector.FindElementLine(a2, 2), 4);
    list.probes = 0;
    EXPECT_EQ(selector.FindElementLine(A, 0), 3);
    EXPECT_EQ(list.probes, 3) << "forward to the end (4, 5), then back to 3";
    list.top = 5;
    list.probes = 0;
    EXPECT_EQ(selector.FindElementLine(a1, 1), 5);
    EXPECT_EQ(list.probes, 2) << "from one line above the top";
}

TEST_F(SelectorLinesTest, RefreshFromAWorkerOnlyMarksAndTheIdleRepaintDrawsIt)
{
    selector.Rebuild(root);
    list.invalidated.clear();
    std::thread worker([&] { selector.RefreshElement(a2, true); });
    // Joining first means the worker's mark is complete when it is read, and that the list is
    // examined by one thread only.
    worker.join();
    EXPECT_TRUE(list.invalidated.empty()) << "a worker never touches the window";
    EXPECT_TRUE(a2->HasState(SelectorRepaintMark()));

    selector.RefreshElement(C, false);
    EXPECT_TRUE(list.invalidated.empty()) << "without force the line waits for the idle repaint";
    EXPECT_EQ(selector.RepaintDirtyLines(), 2);
    EXPECT_EQ(list.invalidated, (std::vector<int>{1, 4}));
    EXPECT_FALSE(a2->HasState(SelectorRepaintMark()));

    selector.RefreshElement(B, true);
    EXPECT_EQ(list.invalidated.back(), 2) << "forced on the user-interface thread: at once";
    list.invalidated.clear();
    list.top = 4;
    selector.MarkSubtreeLinesDirty(A);
    EXPECT_EQ(selector.RepaintDirtyLines(), 2) << "A is above the visible lines; its children are marked";
    EXPECT_EQ(list.invalidated, (std::vector<int>{4, 5}));
}

// Multi-selection over the root's children C, B, A (lines 1, 2, 3) and more siblings.
class MultiSelectionTest : public SelectorLinesTest
{
protected:
    // A is closed and all six siblings are present before the rebuild, so they take neighbouring
    // lines with no children between: G 1, F 2, E 3, C 4, B 5, A 6. The tests below count on these
    // positions.
    void SetUp() override
    {
        SelectorLinesTest::SetUp();
        A->SetExpanded(false);
        for (const char* caption : {"E", "F", "G"}) // indexes 3, 4, 5: above C
            root->AppendChild(NewTopic(caption));
        selector.Rebuild(root); // root, G, F, E, C, B, A
    }
    // Entries come in line order, not in the order of the clicks, so the expected lists always
    // read from top to bottom.
    std::vector<std::string> Selected()
    {
        std::vector<std::string> out;
        for (const auto& entry : multi.Entries())
            out.push_back(entry.element->GetCaption());
        return out;
    }
    CMultieSelection& multi = selector.MultiSelection();
};

TEST_F(MultiSelectionTest, ShiftClicksExtendShrinkAndRestartTheRun)
{
    multi.SelectSingle(LineOf("F"));
    EXPECT_TRUE(multi.Extend(LineOf("C"), true));
    EXPECT_EQ(Selected(), (std::vector<std::string>{"F", "E", "C"}));
    EXPECT_EQ(multi.GetAnchor(), LineOf("F"));
    EXPECT_EQ(multi.GetCaret(), LineOf("C"));
    EXPECT_TRUE(multi.IsContiguous(true));

    EXPECT_TRUE(multi.Extend(LineOf("A"), true)) << "below the anchor after a downward run";
    EXPECT_EQ(Selected(), (std::vector<std::string>{"F", "E", "C", "B", "A"}));
    EXPECT_TRUE(multi.Extend(LineOf("E"), true)) << "inside the run";
    EXPECT_EQ(Selected(), (std::vector<std::string>{"F", "E"}));
    EXPECT_TRUE(multi.Extend(LineOf("G"), true)) << "above the anchor: restart at the anchor";
    EXPECT_EQ(Selected(), (std::vector<std::string>{"G", "F"}));
    EXPECT_TRUE(multi.HasMultiSelection());
}

TEST_F(MultiSelectionTest, CtrlClicksToggleAndShiftAfterThemKeepsTheCaretRange)
{
    multi.SelectSingle(LineOf("G"));
    EXPECT_TRUE(multi.Extend(LineOf("C"), false));
    EXPECT_TRUE(multi.Extend(LineOf("A"), false));
    EXPECT_EQ(Selected(), (std::vector<std::string>{"G", "C", "A"}));
    EXPECT_FALSE(multi.IsContiguous(false));
    EXPECT_TRUE(multi.Extend(LineOf("B"), true)) << "no run: from the caret (A) to B";
    EXPECT_EQ(Selected(), (std::vector<std::string>{"B", "A"}));

    multi.SelectSingle(LineOf("E"));
    // Toggling the only selected line would leave nothing selected, so it stays.
    EXPECT_TRUE(multi.Extend(LineOf("E"), false)) << "Ctrl-click on the only line";
    EXPECT_EQ(Selected(), (std::vector<std::string>{"E"}));
    EXPECT_EQ(multi.GetAnchor(), LineOf("E"));

    EXPECT_FALSE(multi.Extend(0, false)) << "the root is under no parent of the selection";
    // The list has seven lines, so 99 is out of range. A refused call leaves the earlier selection
    // as it was.
    EXPECT_FALSE(multi.Extend(99, true));
    EXPECT_EQ(Selected(), (std::vector<std::string>{"E"}));
}

TEST_F(MultiSelectionTest, AnExpandedTopicEnteringTheSelectionIsCollapsed)
{
    A->SetExpanded(true);
    selector.Rebuild(root); // root, G, F, E, C, B, A, a2, a1
    B->AppendChild(NewTopic("b2"));
    selector.Expand(B); // ..., B, b2, b1, A, a2, a1
    multi.SelectSingle(LineOf("A"));
    EXPECT_TRUE(multi.Extend(LineOf("C"), false));
    EXPECT_EQ(Shown(), (std::vector<std::string>{"", "G", "F", "E", "C", "B", "b2", "b1", "A"}));
    EXPECT_EQ(multi.Entries().front().line, LineOf("C"));
    EXPECT_EQ(multi.Entries().back().line, LineOf("A")) << "A's line stayed above its removed children";
    // B folds as it joins the selection and its two child lines vanish. The stored line of A has
    // to drop from 8 to 6 with them, or the entry would point past its element.
    EXPECT_TRUE(multi.Extend(LineOf("B"), false));
    EXPECT_EQ(Shown(), (std::vector<std::string>{"", "G", "F", "E", "C", "B", "A"}));
    EXPECT_EQ(multi.Entries().back().line, LineOf("A")) << "entries below B moved up";
    EXPECT_EQ(multi.GetAnchor(), LineOf("B"));
}

TEST_F(MultiSelectionTest, AnItemDeletedWhileSelectedDropsOut)
{
    multi.SelectSingle(LineOf("F"));
    multi.Extend(LineOf("C"), true);
    CElementData* E = list.lines[size_t(LineOf("E"))];
    root->RemoveChild(E, true);
    EXPECT_EQ(Selected(), (std::vector<std::string>{"F", "C"}));
    // A removed item must not leave an empty entry behind, which a null element would match.
    EXPECT_FALSE(multi.IsElementSelected(nullptr));
    for (const auto& entry : multi.Entries())
        EXPECT_EQ(list.lines[size_t(entry.line)], entry.element.Get()) << "lines follow the deletion";
}

TEST_F(MultiSelectionTest, SelectAllCollapsesExpandedSiblingsAndSelectsEveryOne)
{
    A->SetExpanded(true);
    selector.Rebuild(root); // root, G, F, E, C, B, A, a2, a1
    EXPECT_FALSE(selector.SelectAll(root)) << "the root has no siblings";
    EXPECT_TRUE(selector.SelectAll(C));
    EXPECT_FALSE(A->IsExpanded());
    EXPECT_EQ(Shown(), (std::vector<std::string>{"", "G", "F", "E", "C", "B", "A"}));
    EXPECT_EQ(Selected(), (std::vector<std::string>{"G", "F", "E", "C", "B", "A"}));
    EXPECT_TRUE(multi.IsContiguous(true));
    EXPECT_EQ(list.locks, 0);
}

namespace {
// The icon numbers of a line's icon commands, in order.
std::vector<int> Icons(const std::string& line)
{
    std::vector<int> icons;
    CDisplayLineReader reader(line);
    CDisplayLinePiece piece;
    while (reader.Next(piece))
        if (piece.kind == CDisplayLinePiece::Command && (piece.code == DLC_ICON || piece.code == DLC_OVERLAY_ICON))
            icons.push_back(piece.SignedParam());
    return icons;
}
// Reduces a line to its structure: each stretch of text becomes 'T' and each command its bare
// code. Captions, icon numbers and widths drop out, so expected sequences hold whatever those are.
std::vector<int> Codes(const std::string& line)
{
    std::vector<int> codes;
    CDisplayLineReader reader(line);
    CDisplayLinePiece piece;
    while (reader.Next(piece))
        codes.push_back(piece.kind == CDisplayLinePiece::Text ? 'T' : piece.code);
    return codes;
}
} // namespace

TEST_F(SelectorLinesTest, LinesCarryMarksCaptionColumnsAndTheHighlight)
{
    auto* todo = NewTopic("todo");
    todo->SetAttributesRaw(todo->GetAttributes() | Attr::Todo);
    B->AppendChild(todo);
    EXPECT_EQ(Icons(B->GetIndentedText({})), (std::vector<int>{2, ';'})) << "a to-do below a collapsed topic";
    B->SetExpanded(true);
    // Once B is open the to-do has a line of its own, so B no longer carries the mark for it.
    EXPECT_EQ(Icons(B->GetIndentedText({})), (std::vector<int>{9}));

    C->SetAttributesRaw(C->GetAttributes() | Attr::Bookmark | Attr::HotSpot | Attr::CheckmarkShown);
    // After the kind icon 10 come the check box 74, the hot spot 33 and the bookmark 119. The
    // order is fixed by the line, not by the order in which the attributes are combined.
    EXPECT_EQ(Icons(C->GetIndentedText({})), (std::vector<int>{10, 74, 33, 119})) << "the marks in their order";

    C->SetCaption("one\ttwo");
    CSelectorLineContext context;
    context.highlighted = true;
    const std::vector<int> separator{DLC_SPACE, DLC_VLINE, DLC_SPACE};
    // What both expected lines begin with: one tab as C is directly below the root, four icon
    // commands for the kind and the three marks set above, then the gap, the column origin and the
    // first rule.
    std::vector<int> caption{DLC_TAB, DLC_ICON, DLC_ICON, DLC_ICON, DLC_ICON, DLC_SPACE, DLC_COLUMN_ORIGIN};
    caption.insert(caption.end(), separator.begin(), separator.end());
    // Copied while only the common beginning is in place; from here on the two sequences differ in
    // which column has the highlight.
    std::vector<int> second = caption;
    // A column is padded to the widest one of the topic's children instead of a Tab.
    caption.insert(caption.end(), {DLC_HIGHLIGHT_ON, DLC_FOCUS_START, 'T', DLC_FOCUS_END, DLC_HIGHLIGHT_OFF, DLC_SPACE});
    caption.insert(caption.end(), separator.begin(), separator.end());
    caption.push_back('T');
    EXPECT_EQ(Codes(C->GetIndentedText(context)), caption) << "the current column alone is highlighted";
    second.insert(second.end(), {'T', DLC_SPACE});
    second.insert(second.end(), separator.begin(), separator.end());
    second.insert(second.end(), {DLC_HIGHLIGHT_ON, DLC_FOCUS_START, 'T', DLC_FOCUS_END, DLC_HIGHLIGHT_OFF});
    context.currentColumn = 1;
    EXPECT_EQ(Codes(C->GetIndentedText(context)), second);
    context.currentColumn = 0;
    context.editing = true;
    const std::vector<int> editing = Codes(C->GetIndentedText(context));
    EXPECT_EQ(std::count(editing.begin(), editing.end(), DLC_HIGHLIGHT_ON), 0) << "no highlight while editing";
    // The focus commands remain while editing, so the place of the current column can still be
    // found in the line.
    EXPECT_EQ(std::count(editing.begin(), editing.end(), DLC_FOCUS_START), 1);

    // The limit is in bytes and covers commands as well as text. Cutting blindly at the twelfth
    // byte could split a command from its parameter, which the reader would report as Truncated.
    context.room = 12;
    const std::string cut = C->GetIndentedText(context);
    EXPECT_LE(cut.size(), 12u);
    CDisplayLineReader reader(cut);
    CDisplayLinePiece piece;
    while (reader.Next(piece))
        EXPECT_NE(piece.kind, CDisplayLinePiece::Truncated) << "a cut line keeps its commands whole";
}

TEST_F(SelectorLinesTest, IconTipsByCode)
{
    CFileLinkData* link = NewLink("link", "/home/user/report.txt");
    C->AppendChild(link);
    struct Case {
        CElementData* item;
        int icon;
        std::string tip;
    };
    // The icon number decides the tip, not the kind of the item: A is a topic and still answers 4
    // with the note text. Number 5 on the link is different, as it gives that item's own path.
    const Case cases[] = {
        {A, 9, "Topic: The building block of an outline - a collection of objects. Click on icon to collapse the Topic."},
        {A, 4, "Note: A simple free-form text document."},
        {link, 67, "File Link: Shortcut to a file or a directory on disk."},
        {link, 5, "/home/user/report.txt"},
        {a1, 22,
         "Numeric field: A field on a Form, Grid, or Database for storing numeric values. Double-click to choose "
         "Record view. Press the + or - keys to browse through Records."},
        {A, 13, "Linked item: Click on icon to go to the next link in chain."},
        {A, 50, "Ambiguous Modification: The item was modified in two Syncbases. Click on the icon to clear."},
        {A, 19, "Selector Icon."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.item->GetIconTip(c.icon), c.tip) << c.icon;
}

TEST_F(SelectorLinesTest, IconClicksTickTheCheckBoxAndLeadToTheToDoBelow)
{
    selector.Rebuild(root);
    CElementData::CurrentElement = C;
    C->SetAttributesRaw(C->GetAttributes() | Attr::CheckmarkShown);
    // Clicking the empty box, 74, ticks it, and the line then shows 73 in its place.
    EXPECT_TRUE(C->OnSelectorKey(74));
    EXPECT_TRUE(C->HasAttr(Attr::CheckmarkChecked));
    EXPECT_EQ(Icons(C->GetIndentedText({})), (std::vector<int>{10, 73}));

    auto* todo = NewTopic("todo");
    todo->SetAttributesRaw(todo->GetAttributes() | Attr::Todo);
    b1->AppendChild(todo);
    ASSERT_FALSE(B->IsExpanded());
    // The same code, 59 or ';', does two things. On B, which merely has a to-do somewhere below,
    // it leads there and opens the topics on the way; on the to-do itself, further down, it
    // removes the mark.
    EXPECT_TRUE(B->OnSelectorKey(';'));
    EXPECT_EQ(CElementData::CurrentElement, todo) << "the to-do two levels below becomes current";
    EXPECT_GE(selector.FindElementLine(todo, 2), 0) << "and gets its line";
    EXPECT_TRUE(B->IsExpanded());

    EXPECT_TRUE(todo->OnSelectorKey(59));
    EXPECT_FALSE(todo->HasAttr(Attr::Todo)) << "a click on the item's own to-do mark clears it";
}

// A visit keeps the selector's top line, and Back brings the list there again.
TEST_F(SelectorLinesTest, AVisitKeepsTheTopLineThatBackRestores)
{
    selector.Rebuild(root);
    IElementSelectorHost& host = ElementsHost().selector.Get();
    list.top = 2;
    EXPECT_EQ(host.GetSelectorPosition(), 2);
    // Valid top lines are 0 to 5 here. One below and one past the end are both ignored, so a stale
    // position cannot scroll the list outside its lines.
    for (int refused : {-1, int(list.lines.size())}) {
        host.SetSelectorPosition(refused);
        EXPECT_EQ(list.top, 2) << refused;
    }

    // The history is not part of the fixture, so it is emptied both before the visits, to make the
    // single step back lead to A, and at the end for the tests that follow.
    ClearBrowseHistory();
    A->MakeCurrent(false, false, 0);
    RecordVisit(A, host.GetSelectorPosition());
    list.top = 0;
    C->MakeCurrent(false, false, 0);
    RecordVisit(C, host.GetSelectorPosition());
    ASSERT_EQ(GoBack(), 1);
    EXPECT_EQ(CElementData::CurrentElement, A);
    EXPECT_EQ(list.top, 2);
    ClearBrowseHistory();
}

// The current line comes back to its place on the page: the same place on a page of the same
// size, the difference of the sizes shared above and below, and always on the page.
TEST(SelectorScrollTest, TheCurrentLineKeepsItsPlaceOnThePage)
{
    struct Case {
        int current, page, offset, extent, top;
    };
    // The top is the current line less its offset on the page: 40 - 3 = 37. Offset and extent
    // together give the old page size, so 3 and 7 mean ten lines. On a page of 20 half of the ten
    // extra lines goes above, and 40 - (3 + 5) = 32; on a page of 6 it is 40 - (3 - 2) = 39. An
    // extent of -1 means the old size is unknown and the offset is used as it is. A missing
    // current line, offset or page gives -1.
    const Case cases[] = {
        {40, 10, 3, -1, 37}, {40, 10, 3, 7, 37}, {40, 10, 0, -1, 40},
        {40, 20, 3, 7, 32},  // five more lines above and below
        {40, 6, 3, 7, 39},   // two fewer above and below
        {2, 10, 5, -1, 0},   // not above the first line
        {40, 10, 15, -1, 31}, // the current line stays on the page: its last line
        {40, 10, -1, 5, -1}, {-1, 10, 0, 0, -1}, {40, 0, 3, -1, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScrollTopForCurrentLine(c.current, c.page, c.offset, c.extent), c.top)
            << c.current << " " << c.page << " " << c.offset << " " << c.extent;
}

// A rebuild request keeps the pending scroll a later request leaves at -1; applying it once
// forgets it.
TEST_F(SelectorLinesTest, APendingScrollIsKeptAcrossRequestsAndAppliedOnce)
{
    selector.Rebuild(root);
    selector.RequestRebuild(1, -1);
    // A value of -1 means nothing to say about that part, so this request adds the extent 2 and
    // leaves the offset 1 from the one before.
    selector.RequestRebuild(-1, 2);
    EXPECT_TRUE(selector.IsRebuildPending());
    EXPECT_EQ(selector.GetPendingScrollOffset(), 1);
    EXPECT_EQ(selector.GetPendingScrollExtent(), 2);
    selector.Rebuild(root);
    // Offset 1 and extent 2 describe a page of three lines, the same size as here, so nothing is
    // shared out and the top is 5 - 1 = 4.
    list.page = 3;
    list.cur = 5;
    list.top = 0;
    EXPECT_TRUE(selector.ApplyPendingScroll());
    EXPECT_EQ(list.top, 4);
    list.top = 0;
    EXPECT_FALSE(selector.ApplyPendingScroll()) << "applied once";
    EXPECT_EQ(list.top, 0);
    EXPECT_EQ(selector.GetPendingScrollOffset(), -1);
}

namespace {

// Where each column rule of a line stands, counting from the kind's icon: 17 pixels an icon,
// spaces as wide as they say, 8 pixels a byte of text (the test list's measure).
std::vector<int> RuleXs(const std::string& line)
{
    std::vector<int> rules;
    int x = 0;
    bool started = false;
    CDisplayLinePiece piece;
    for (CDisplayLineReader reader(line); reader.Next(piece);) {
        if (piece.kind == CDisplayLinePiece::Text) {
            x += 8 * int(piece.text.size());
            continue;
        }
        if (piece.code == DLC_ICON) {
            started = true;
            x += 17;
        } else if (piece.code == DLC_SPACE) {
            x += piece.UnsignedParam();
        } else if (piece.code == DLC_VLINE && started) {
            rules.push_back(x);
        }
    }
    return rules;
}

} // namespace

TEST_F(SelectorLinesTest, GridColumnsLineUpAcrossTheTopicsChildren)
{
    auto* grid = NewTopic("grid");
    // Three columns against two in wide and none in plain, and two marks that the others lack: the
    // differences that would push the columns out of line if each caption were laid out alone.
    auto* marked = NewTopic("a\tbbbb\tc");
    marked->SetAttributesRaw(marked->GetAttributes() | Attr::HotSpot | Attr::Bookmark);
    auto* wide = NewTopic("cccccc\td");
    auto* plain = NewTopic("plain");
    for (CCollectionData* child : {plain, wide, marked})
        grid->AppendChild(child);
    C->AppendChild(grid);

    const std::vector<int> rules = RuleXs(marked->GetIndentedText({}));
    ASSERT_EQ(rules.size(), 3u);
    EXPECT_EQ(RuleXs(wide->GetIndentedText({})), (std::vector<int>{rules[0], rules[1]}))
        << "fewer marks are made up with space, and each column starts where its siblings' does";
    // The first column is set by "cccccc", 6 * 8 + 9 = 57 pixels, and the second by "bbbb", 4 * 8
    // + 9 = 41. Each width comes from a different child, so it has to be taken over all of them.
    EXPECT_EQ(rules[1] - rules[0], 6 * 8 + 9) << "a column is as wide as its widest text and nine pixels";
    EXPECT_EQ(rules[2] - rules[1], 4 * 8 + 9);
    EXPECT_TRUE(RuleXs(plain->GetIndentedText({})).empty()) << "a caption without columns draws no rules";

    // Only wide changes, yet the line of marked is measured: its first column must grow from 57 to
    // 89 pixels.
    wide->SetCaption("cccccccccc\td");
    const std::vector<int> wider = RuleXs(marked->GetIndentedText({}));
    ASSERT_EQ(wider.size(), 3u);
    EXPECT_EQ(wider[1] - wider[0], 10 * 8 + 9) << "a changed caption widens its column for every sibling";
}

TEST_F(SelectorLinesTest, AnItemWithACloneInTheTreeCarriesTheCloneMark)
{
    auto* item = NewTopic("item");
    item->SetAttributesRaw(item->GetAttributes() | Attr::CheckmarkShown | Attr::HotSpot);
    A->AppendChild(item);
    EXPECT_EQ(Icons(item->GetIndentedText({})), (std::vector<int>{10, 74, 33}));

    CElementData* clone = item->CreateClone();
    ASSERT_NE(clone, nullptr);
    C->AppendChild(clone);
    // The clone mark 12 appears on both members and goes between the check box 74 and the hot spot
    // 33. The clone shows the same attributes as the item it was made from.
    EXPECT_EQ(Icons(item->GetIndentedText({})), (std::vector<int>{10, 74, 12, 33})) << "after the check box";
    EXPECT_EQ(Icons(clone->GetIndentedText({})), (std::vector<int>{10, 74, 12, 33}));
    EXPECT_EQ(item->GetIconCount(), 4);

    // The mark depends on another member being in the tree, so removing the clone must also change
    // the line of the item that stays.
    C->RemoveChild(clone, true);
    EXPECT_EQ(Icons(item->GetIndentedText({})), (std::vector<int>{10, 74, 33})) << "no other member in the tree";
}
