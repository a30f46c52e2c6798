// Paragraph operations of notes as tables over texts: indents by layout and by text, tab stops,
// joining lines, case, print commands, line drawing and layout changes, each undone and redone
// back to the original bytes; and the editor's font commands.
#include "DocEditSupport.h"
#include "foundation/CommandIds.h"

namespace {

// A view link that says the note is in edit mode and counts ruler updates.
class EditingLink : public IDocViewLink
{
public:
    // ChangeCase and ParagraphCommand do nothing and return 0 while no link is installed, so the
    // tests below need this answer to reach the operations at all.
    bool IsInEditMode(CDocData*) override { return true; }
    void UpdateRuler(CDocData*) override { ++rulerUpdates; }
    int rulerUpdates = 0;
};

class ParagraphTest : public EditTest
{
protected:
    void SetUp() override
    {
        EditTest::SetUp();
        DocumentHost().viewLink.Install(&link);
        // Indent works on the text when this global is set and on the layout command when it is
        // not. It is cleared before and after each test because one test below switches it on.
        theSourceCodeEdit = false;
    }
    void TearDown() override
    {
        // The host holds the address of a member of this fixture, so it has to let go before the
        // fixture is destroyed. Tests that uninstall the link themselves come through here a
        // second time.
        DocumentHost().viewLink.Uninstall();
        theSourceCodeEdit = false;
        EditTest::TearDown();
    }
    // Runs one operation on the readable text and checks the result, the repair invariant and
    // that undo and redo walk back to the original bytes.
    template <class F> void Check(const char* before, F op, const char* after)
    {
        // In the readable texts '^' is the caret and '~' the other end of a selection. Shown()
        // writes both back, so each expected text also fixes where the caret and the selection end
        // up.
        Start(before);
        op();
        Snap();
        EXPECT_EQ(doc.Shown(), after) << before;
        EXPECT_TRUE(RepairKeeps(doc.GetTextRef())) << before;
        ReplayUndoRedo();
    }
    EditingLink link;
};

TEST_F(ParagraphTest, TabStopsAfterAndBeforeAPosition)
{
    // Positions are in inches, while layout commands hold hundredths: three digits for the left
    // indent, three for the right, then a signed first-line indent or the tab stops. With stops at
    // 0.30 and 1.20, the next stop after 1.2 is 1.5, because the default steps take over behind
    // the last explicit one. The floor is the width of the hang: with -025 the left indent stops
    // at 0.25, since less would put the first line left of zero.
    struct Case { const char* text; double x; double next; double previous; };
    const Case cases[] = {
        {"^a$", 0, 0.5, 0},                        // default steps of 0.5 inch
        {"^a$", 0.5, 1.0, 0},
        {"^a$", 1.2, 1.5, 1.0},
        {"{LL000000030 120 }^a$", 0, 0.3, 0},      // explicit stops first
        {"{LL000000030 120 }^a$", 0.3, 1.2, 0},
        {"{LL000000030 120 }^a$", 1.2, 1.5, 0.3},
        {"{LL050000-025}^a$", 0.5, 1.0, 0.25},     // a hanging first line is the floor
        {"{LL025000-025}^a$", 0.25, 0.5, 0.25},
    };
    for (const Case& c : cases) {
        doc.Set(c.text);
        EXPECT_DOUBLE_EQ(doc.NextTabStop(doc.GetCaret(), c.x), c.next) << c.text << " " << c.x;
        EXPECT_DOUBLE_EQ(doc.PrevTabStop(doc.GetCaret(), c.x), c.previous) << c.text << " " << c.x;
    }
}

TEST_F(ParagraphTest, IndentAndUnindentChangeTheLayoutAndKeepTheFollowingParagraphs)
{
    // The left indent moves from stop to stop while the tab list stays: 0, 0.30, 1.20, then 1.50.
    // A layout holds until the next layout command, so indenting only b writes LL100000 before b
    // and LL050000 again before c. Unindenting b makes both commands redundant, and both
    // disappear.
    struct Case { const char* before; bool indent; const char* after; };
    const Case cases[] = {
        {"^a$", true, "{LL050000}^a$"},
        {"{LL050000}^a$", true, "{LL100000}^a$"},
        {"{LL000000030 120 }^a$", true, "{LL030000030 120 }^a$"},
        {"{LL030000030 120 }^a$", true, "{LL120000030 120 }^a$"},
        {"{LL120000030 120 }^a$", true, "{LL150000030 120 }^a$"},
        {"{LL120000030 120 }^a$", false, "{LL030000030 120 }^a$"},
        {"{LL050000-025}^a$", false, "{LL025000-025}^a$"},
        // One paragraph in the middle of an inherited layout: the next keeps the old one.
        {"{LL050000}a\r^b\rc$", true, "{LL050000}a\r{LL100000}^b\r{LL050000}c$"},
        {"{LL050000}a\r{LL100000}^b\r{LL050000}c$", false, "{LL050000}a\r^b\rc$"},
        // A print command stays first.
        {"{P0}^a$", true, "{P0}{LL050000}^a$"},
        // A selection over two paragraphs that differ.
        {"~a\r{LL050000}b^\rc$", true, "{LL050000}~a\r{LL100000}b^\r{LL050000}c$"},
    };
    for (const Case& c : cases)
        Check(c.before, [&] { c.indent ? doc.Indent() : doc.Unindent(); }, c.after);
    Start("^a$");
    doc.Indent();
    EXPECT_EQ(theDocUndoRedo->GetUndoName(), "indent");
}

TEST_F(ParagraphTest, UnindentByTextAndIndentOfSourceByText)
{
    Check("\tab^c$", [&] { doc.Unindent(); }, "ab^c$");
    // Leading blanks are taken out before any layout is touched: six become two here. In the next
    // row the font command in front of the tab is stepped over and kept.
    Check("      ab^c$", [&] { doc.Unindent(); }, "  ab^c$");
    Check("{F---B:-}\t^a$", [&] { doc.Unindent(); }, "{F---B:-}^a$");
    theSourceCodeEdit = true;
    theDocEditSettings.tabType = 1;
    theDocEditSettings.spacesPerTab = 4;
    // Each selected line gets four blanks of its own, but the preprocessor line stays at column 0.
    // With tabType 0, the row after this one gets a tab character instead.
    Check("~int a;\r#if X\rb;^\rc$", [&] { doc.Indent(); }, "~    int a;\r#if X\r    b;^\rc$");
    theDocEditSettings.tabType = 0;
    Check("^x$", [&] { doc.Indent(); }, "\t^x$");
}

TEST_F(ParagraphTest, IndentingANumberedItemMovesItOneLevelDeeper)
{
    // List 7, legal type: level 2 item 2 becomes level 3 and numbers after the item at level 3.
    const std::string list = "{CN:1.1.|7|A|||||1B|1|1}a\r{CN:1.1.1.|7|A|||||3B|1|1|1}b\r"
                             "{CN:1.2.|7|A|||||2B|1|2}^c$";
    Start(list);
    doc.Indent();
    Snap();
    const std::string& t = doc.GetTextRef();
    const int32_t numbering = doc.FindParagraphNumbering(doc.GetCaret());
    // The position is used to read a command from the text, so a negative result, meaning none was
    // found, has to end the test here.
    ASSERT_GE(numbering, 0);
    const CNumberCmd cmd(DocText::GetCommandAt(t, numbering));
    EXPECT_EQ(cmd.GetLevel(), 3);
    // The item was 1.2. and follows 1.1.1., so one level deeper it becomes 1.1.2.: the counter of
    // level 3 goes on from the item above to 2, and the counter of level 2 falls from 2 back to 1.
    EXPECT_EQ(cmd.GetCounter(3), 2);
    EXPECT_EQ(cmd.GetCounter(2), 1);
    ReplayUndoRedo();
}

TEST_F(ParagraphTest, JoiningLines)
{
    Check("ab^c   \r   def\rg$", [&] { doc.JoinLines(); }, "ab^c def\rg$");
    Check("abc\r^last$", [&] { doc.JoinLines(); }, "abc\r^last$");
    // With no caret mark in the text the caret is at 0. The single joining blank goes in front of
    // the font commands, and both commands survive in their order although no text is left between
    // them.
    Check("a{F---B:-}  \r{F---:-}b$", [&] { doc.JoinLines(); }, "^a {F---B:-}{F---:-}b$");
    // An empty line separates paragraphs, so the two line ends before c shrink to one instead of a
    // blank; only a and b are joined.
    Check("~a\rb\r\rc^$", [&] { doc.JoinLines(); }, "~a b\rc^$");
    host.readOnly = false;
    Start("ab^c\rd$");
    // The host allows changes at this point, so the refusal comes from the note's own read-only
    // flag.
    doc.SetReadOnly(true);
    doc.JoinLines();
    EXPECT_EQ(doc.Text(), "abc\rd$");
    doc.SetReadOnly(false);
}

TEST_F(ParagraphTest, ChangingCase)
{
    // Without a selection the character after the caret changes and the caret steps over it, so
    // repeated calls walk through a word. On the end marker there is nothing to change and the
    // caret stays.
    Check("^ab$", [&] { doc.ChangeCase(ID_MAKE_UPPER_CASE); }, "A^b$");
    Check("a^$", [&] { doc.ChangeCase(ID_MAKE_UPPER_CASE); }, "a^$");
    Check("~aB{F---B:-}c\xe9^d$", [&] { doc.ChangeCase(ID_MAKE_UPPER_CASE); }, "~AB{F---B:-}C\xc9^d$");
    Check("~AB\xc9^$", [&] { doc.ChangeCase(ID_MAKE_LOWER_CASE); }, "~ab\xe9^$");
    DocumentHost().viewLink.Uninstall();
    Start("^ab$");
    EXPECT_EQ(doc.ChangeCase(ID_MAKE_UPPER_CASE), 0);
    EXPECT_EQ(doc.Text(), "ab$");
}

TEST_F(ParagraphTest, PrintCommands)
{
    // A print command has to stand at the start of a paragraph. In the middle of one a line end is
    // inserted first; at the end of one, as in the page break row, the existing line end is used
    // and the command goes behind it. A print command already at the front is replaced.
    Check("ab^cd$", [&] { doc.InsertPrintCommand(ID_PRINT_ON); }, "ab\r{P1}^cd$");
    Check("x\r{P0}^ab$", [&] { doc.InsertPrintCommand(ID_PRINT_ON); }, "x\r{P1}^ab$");
    Check("ab^\rcd$", [&] { doc.InsertPrintCommand(ID_INSERT_PAGE_BREAK); }, "ab\r{PE}^cd$");
    Start("~ab^$");
    EXPECT_EQ(doc.InsertPrintCommand(ID_PRINT_OFF), 0);
    doc.Set("a{P1}b\r{P0}c$");
    // Both ends of the range are inclusive and count raw bytes, with -1 for the end of the text. A
    // command takes four bytes, so {P1} lies at 1 to 4, b at 5, the line end at 6 and {P0} starts
    // at 7. The range 3 to 2 is empty.
    EXPECT_TRUE(doc.HasPrintCommandIn(0, -1));
    EXPECT_FALSE(doc.HasPrintCommandIn(0, 0));
    EXPECT_TRUE(doc.HasPrintCommandIn(7, 7));
    EXPECT_FALSE(doc.HasPrintCommandIn(3, 2));
}

TEST_F(ParagraphTest, OldLineDrawingBytesBecomeAscii)
{
    Start("\xda\xc4\xbf\r\xb3 \xb3\r\xc0\xc4\xd9\xe9$");
    // Each drawing byte is replaced by one ASCII character, so the length and all positions stay
    // the same. The letter \xe9 is not a drawing byte and remains, and the conversion leaves no
    // undo step.
    doc.ConvertLineDraw();
    EXPECT_EQ(doc.Text(), "+-+\r| |\r+-+\xe9$");
    EXPECT_EQ(UndoCount(), 0u);
}

TEST_F(ParagraphTest, LayoutChangesKeepTheLayoutOfTheFollowingParagraphs)
{
    auto center = [&] { doc.ParagraphCommand(ID_CENTER); };
    auto left = [&] { doc.ParagraphCommand(ID_LEFT_JUSTIFY); };
    Check("{LL050000}a\r^b\rc$", center, "{LL050000}a\r{LC050000}^b\r{LL050000}c$");
    // The first paragraph had no layout command, so the one after it gets the default LL000000
    // written out; otherwise it would inherit the centering. The next row needs no such command
    // because b is the last paragraph.
    Check("{P0}^a\rb$", center, "{P0}{LC000000}^a\r{LL000000}b$");
    Check("a\r^b$", center, "a\r{LC000000}^b$");
    // Over a selection: a second paragraph that comes out equal loses its own command.
    Check("{LC050000}~a\r{LL050000}b^\rc$", left, "{LL050000}~a\rb^\rc$");
    Check("~a\rb^$", center, "{LC000000}~a\rb^$");

    // Already left-aligned: nothing changes and no step is recorded.
    Start("{LL050000}^a$");
    doc.ParagraphCommand(ID_LEFT_JUSTIFY);
    EXPECT_EQ(doc.Text(), "{LL050000}a$");
    EXPECT_EQ(UndoCount(), 0u);

    DocumentHost().viewLink.Uninstall();
    Start("^a$");
    EXPECT_EQ(doc.ParagraphCommand(ID_CENTER), 0);
    // Without the link the command would return 0 before it came to the read-only check, which
    // answers 1 with one beep.
    DocumentHost().viewLink.Install(&link);
    host.readOnly = true;
    Start("^a$");
    EXPECT_EQ(doc.ParagraphCommand(ID_CENTER), 1);
    EXPECT_EQ(doc.Text(), "a$");
    EXPECT_EQ(host.beeps, 1);
}

TEST_F(ParagraphTest, ResetIndentsAndTheCombinedLayout)
{
    Start("{LC100050-025}~a\r{LL050000}b^$");
    CLayoutCmd first, combination;
    doc.GetLayoutOfRange(first, combination);
    EXPECT_EQ(first.GetText(), D("{LC100050-025}"));
    EXPECT_TRUE(combination.IsMixed(LA_ALIGNMENT));
    EXPECT_TRUE(combination.IsMixed(LA_LEFT));
    doc.ResetParagraphIndents();
    Snap();
    // The reset clears the left, right and first-line indents but keeps the alignment, so the two
    // paragraphs still differ and both commands remain.
    EXPECT_EQ(doc.Shown(), "{LC000000}~a\r{LL000000}b^$");
    ReplayUndoRedo();
}

// A dialog that answers OK with the values a test gives.
class DialogHost : public FixedWidthHost
{
public:
    bool EditParagraph(CDocData*, CLayoutCmd& layout) override
    {
        layout.SetRightIndent(1.0);
        return true;
    }
    bool EditTabs(CDocData*, CLayoutCmd& layout, int selected) override
    {
        selectedTab = selected;
        layout.SetTabs({{1.0, ' '}});
        return true;
    }
    bool ChooseFont(CDocData*, CFontCmd& font) override
    {
        // A mixed attribute is left as it is in the text, so only italic is applied and bold text
        // becomes BI. The loop has to run first, as it marks italic as mixed too.
        for (int i = 0; i < FA_COUNT; ++i)
            font.StateAt(i) = FS_MIXED;
        font.SetAttribute(FA_ITALIC, 1);
        return true;
    }
    int selectedTab = -2;
};

TEST_F(ParagraphTest, DialogsApplyTheirResultAtTheCaretAndOverTheSelection)
{
    DialogHost dialogs;
    DocumentHost().editor.Install(&dialogs);
    Check("a\r^b\rc$", [&] { doc.ParagraphCommand(ID_PARAGRAPH_DIALOG); }, "a\r{LL000100}^b\r{LL000000}c$");
    Check("{LL000000050 }a\tb\t^c$", [&] { doc.TabsCommand(); }, "{LL000000100 }a\tb\t^c$");
    // Two tab characters stand before the caret, so the dialog is asked about index 1, counted
    // from 0, although the layout has a single explicit stop.
    EXPECT_EQ(dialogs.selectedTab, 1);
    Check("{F---B:-}~ab^c$", [&] { doc.FontCommand(ID_FONT_DIALOG); }, "~{F---BI:-}ab^{F---B:-}c$");
    // The host must not keep a pointer to the local dialogs object after this test returns.
    DocumentHost().editor.Install(&host);
}

TEST_F(ParagraphTest, FontCommands)
{
    // Without a selection a pair of font commands is inserted with the caret between them, so
    // typed text comes out bold while c keeps its old font.
    Check("ab^c$", [&] { doc.FontCommand(ID_BOLD); }, "ab{F---B:-}^{F---:-}c$");
    Check("~ab^c$", [&] { doc.FontCommand(ID_COLOR_FIRST + 3); }, "{F--D:-}~ab^{F---:-}c$");
    // The last colour id takes the colour away, written as '-'. The first colour id stands for
    // 'A', so adding 3 gave 'D' in the row above.
    Check("{F---B:-}~a{F--D:-}b^c$", [&] { doc.FontCommand(ID_COLOR_LAST); },
          "{F---B:-}~a{F---:-}b^{F--D:-}c$");
    Start("{F99-:-}a^b$");
    doc.FontCommand(ID_INCREASE_FONT_SIZE);
    EXPECT_EQ(doc.Text(), "{F99-:-}ab$");
    // A change of 0 leaves the size alone and returns it. The size is kept in two digits and stops
    // at 99 and at 01.
    EXPECT_EQ(doc.ChangeFontSize(0), 99);
    Start("{F01-:-}a^b$");
    doc.FontCommand(ID_DECREASE_FONT_SIZE);
    EXPECT_EQ(doc.Text(), "{F01-:-}ab$");
    Start("^a$");
    EXPECT_EQ(doc.FontCommand(1), 0);
    EXPECT_EQ(FailedAssertions(), 1);
    host.readOnly = true;
    Start("~a^$");
    EXPECT_EQ(doc.FontCommand(ID_BOLD), 1);
    EXPECT_EQ(doc.Text(), "a$");
    EXPECT_EQ(host.beeps, 1);
}

TEST_F(ParagraphTest, RemoveFormattingWithTheDefaultWordChangesNoAttribute)
{
    Check("{F12-B:-}~ab^c$", [&] { doc.RemoveFormatting(0); }, "{F12-B:-}~ab^c$");
    // The argument 0 makes RemoveFormatting take its word from this setting. With this value bold
    // and the layout command go, the size 12 stays, and c gets its bold font back behind the
    // selection.
    theDocEditSettings.defaultAttributes = FC_RESET | FC_BOLD | 0x4000;
    Check("{LL050000}{F12-B:-}~ab^c$", [&] { doc.RemoveFormatting(0); }, "{F12-:-}~ab^{F12-B:-}c$");
}

} // namespace

namespace {

TEST_F(ParagraphTest, SumOfAColumnOrASelectionIsAskedAndInserted)
{
    struct Case { const char* before; const char* after; const char* question; };
    const Case cases[] = {
        // The column above the caret, from the bottom up; the caret on the end marker gets a blank.
        {"12\r3.5\r^$", "12\r3.5\r15.5 ^ $", "Sum 2 Items ?"},
        // A rule line is passed; a whole sum ends with a point.
        {"10\r--\r5\r^$", "10\r--\r5\r15. ^ $", "Sum 2 Items ?"},
        {"x ~1 2 -3.25^ y$", "x 1 2 -3.25-0.25 ^ y$", "Sum 3 Items ?"},
    };
    for (const Case& c : cases) {
        // The host collects the questions over all rows, so without clearing them the count of one
        // would fail from the second row on.
        host.questions.clear();
        Start(c.before);
        doc.SumNumbers();
        Snap();
        EXPECT_EQ(doc.Shown(), c.after) << c.before;
        ASSERT_EQ(host.questions.size(), 1u);
        EXPECT_EQ(host.questions[0], c.question);
        ReplayUndoRedo();
    }
    host.answer = 2; // Cancel
    Start("1\r2\r^x$");
    // The question comes before the insertion, so cancelling leaves both text and caret as they
    // were.
    doc.SumNumbers();
    EXPECT_EQ(doc.Shown(), "1\r2\r^x$");
}

} // namespace
