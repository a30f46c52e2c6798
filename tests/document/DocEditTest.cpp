// Editing primitives: insertion and replacement with paragraph commands, range deletion that
// keeps the state commands carry, overwriting, and the selection that follows the text.
#include "DocEditSupport.h"

namespace {

using PrimitiveTest = EditTest;

TEST_F(PrimitiveTest, TypingReservesRoomWhenTheBufferIsFull)
{
    doc.Set("a note longer than the short-string buffer^$");
    doc.ShrinkToFit();
    const size_t before = doc.Capacity();
    doc.InsertChar('d');
    EXPECT_GE(doc.Capacity(), before + 100);
    const size_t grown = doc.Capacity();
    doc.InsertChar('e');
    EXPECT_EQ(doc.Capacity(), grown);
}

TEST_F(PrimitiveTest, ReplacingASelectedWordKeepsItsBlank)
{
    struct Case { const char* before; const char* text; const char* after; };
    const Case cases[] = {
        {"a ~word ^b$", "new", "a new^ b$"},
        {"a ~word ^b$", "new ", "a new ^b$"},
        {"a ~word ^b$", "new.", "a new.^b$"},
        {"a ~w ^b$", "x", "a x^b$"},
    };
    for (const Case& c : cases) {
        Start(c.before);
        doc.ReplaceSelection(c.text);
        Snap();
        EXPECT_EQ(doc.Shown(), c.after) << c.before << " / " << c.text;
        ReplayUndoRedo();
    }
}

TEST_F(PrimitiveTest, InsertedParagraphCommandsMergeIntoTheParagraph)
{
    Start("{P1}{LL000000}ab^c$");
    doc.ReplaceSelection(D("{P2}{LC000000}X"));
    Snap();
    EXPECT_EQ(doc.Shown(), "{P2}{LC000000}abX^c$");
    ReplayUndoRedo();
    Start("ab^c$");
    EXPECT_EQ(doc.InsertTextAt(D("{LR000000}XY"), 1, true), 3 + 10);
    EXPECT_EQ(doc.Text(), "{LR000000}aXYbc$");
    EXPECT_EQ(doc.GetSelectionStart(), 11);
    EXPECT_EQ(doc.GetSelectionEnd(), 13);
}

// The merge reads the paragraph's commands again after each command it put in.
TEST_F(PrimitiveTest, ParagraphCommandsMergeAfterAnEarlierOneChangedTheText)
{
    struct Case { const char* before; const char* text; const char* after; };
    const Case cases[] = {
        {"{LL000000}ab^c$", "{P2}{LC000000}X", "{P2}{LC000000}abX^c$"},
        {"{LL000000+050}ab^c$", "{P2}{LC000000}X", "{P2}{LC000000}abX^c$"},
        {"x\r{LL000000}ab^c$", "{P2}{LR000000}X", "x\r{P2}{LR000000}abX^c$"},
        {"{P1}{LL000000+050}ab^c$", "{P2}{LC000000}X", "{P2}{LC000000}abX^c$"},
        {"{P1}ab^c$", "{P2}{LC000000}X", "{P2}{LC000000}abX^c$"},
    };
    for (const Case& c : cases) {
        Start(c.before);
        doc.ReplaceSelection(D(c.text));
        Snap();
        EXPECT_EQ(doc.Shown(), c.after) << c.before << " / " << c.text;
        ReplayUndoRedo();
    }
}

TEST_F(PrimitiveTest, OverwritingNeverTakesLineEnds)
{
    Start("ab^\rcd$");
    doc.TypeOverwrite('X');
    EXPECT_EQ(doc.Shown(), "abX^\rcd$");
    Start("a^bc\rd$");
    doc.TypeOverwriteText("12345");
    Snap();
    EXPECT_EQ(doc.Shown(), "a12345^\rd$");
    ReplayUndoRedo();
}

TEST_F(PrimitiveTest, RangesThatAreNotDeleted)
{
    doc.Set("ab^c$");
    doc.DeleteRange(1, 3, 0); // the end marker
    doc.DeleteRange(2, 1, 0);
    doc.DeleteRange(-1, 0, 0);
    doc.SetReadOnly(true);
    doc.DeleteRange(0, 0, 0);
    doc.SetReadOnly(false);
    EXPECT_EQ(doc.Text(), "abc$");
    EXPECT_EQ(UndoCount(), 0u);
}

TEST_F(PrimitiveTest, DeletionKeepsTheStateItsCommandsCarried)
{
    struct Case { const char* before; int first; int last; const char* after; };
    const Case cases[] = {
        // Joining two paragraphs under the first one's layout.
        {"{LC000000}ab\r{LR000000}cd\rx$", 12, 23, "{LC000000}abd\r{LR000000}x$"},
        // A whole paragraph from its first text position: the next one's commands stay.
        {"{LC000000}ab\r{LR000000}cd$", 10, 12, "{LR000000}cd$"},
        // A font command inside the deleted text still holds after it.
        {"ab{F12A:-}cd$", 1, 10, "a{F12A:-}d$"},
        // A layout command inside goes to the next paragraph without one.
        {"ab{LC000000}c\rd$", 1, 12, "a\r{LC000000}d$"},
        // At the end of the text an empty last paragraph takes it.
        {"ab{LC000000}cd$", 1, 12, "ad\r{LC000000}$"},
    };
    for (const Case& c : cases) {
        Start(c.before);
        doc.DeleteRange(c.first, c.last, 0);
        Snap();
        EXPECT_EQ(doc.Text(), c.after) << c.before << " " << c.first << ".." << c.last;
        ReplayUndoRedo();
    }
}

TEST_F(PrimitiveTest, SelectionAfterADeletedRangeKeepsItsCharacters)
{
    doc.Set("abcdef~gh^ij$");
    doc.DeleteRange(1, 3, 0);
    EXPECT_EQ(doc.Shown(), "aef~gh^ij$");
    doc.Set("ab~cdef^gh$");
    doc.DeleteRange(3, 6, 0);
    EXPECT_EQ(doc.Shown(), "ab~c^h$");
    doc.Set("ab~cd^efgh$");
    doc.DeleteRange(1, 5, 0);
    EXPECT_EQ(doc.Shown(), "a^gh$");
}

TEST_F(PrimitiveTest, MovingTheCaretWithShiftSelects)
{
    doc.Set("ab^cdef$");
    doc.MoveCaretTo(4, false, {.shift = true});
    EXPECT_EQ(doc.Shown(), "ab~cd^ef$");
    doc.MoveCaretTo(5, false);
    EXPECT_EQ(doc.Shown(), "abcde^f$");
    doc.Set("ab^{F12A:-}c$");
    doc.MoveCaretTo(9, false);
    EXPECT_EQ(doc.GetCaret(), 10);
}

} // namespace

namespace {

TEST_F(PrimitiveTest, FontChangesAtTheCaretAndOverSelections)
{
    struct Case { const char* before; uint32_t change; const char* after; };
    const Case cases[] = {
        // At the caret: the changed font, then the old one again, the caret between them.
        {"ab^cd$", FC_BOLD, "ab{F---B:-}^{F---:-}cd$"},
        // A selection right after a font command changes that command.
        {"a{F12A:-}~bc^{F---:-}d$", FC_ITALIC, "a{F12AI:-}~bc^{F---:-}d$"},
        // At a paragraph start the font command goes behind the layout command.
        {"{LC000000}~ab^c$", FC_BOLD, "{LC000000}{F---B:-}~ab^{F---:-}c$"},
        // All bold: bold comes off, and the redundant command with it.
        {"x{F---B:-}~ab^{F---:-}c$", FC_BOLD, "x~ab^c$"},
        // A selection ending after a line end: the old font comes back behind the next
        // paragraph's layout command.
        {"~ab\r^{LC000000}x$", FC_BOLD, "{F---B:-}~ab\r^{LC000000}{F---:-}x$"},
        {"~ab\r^{P1}{LC000000}x$", FC_SIZE, "{F09-:-}~ab\r^{P1}{LC000000}{F---:-}x$"},
        // Bold off a command with an empty face keeps a valid command.
        {"{F---B:}a~b^$", FC_BOLD, "{F---B:}a{F---:-}~b^$"},
        {"{F---B:}a~b^$", FC_RESET | FC_BOLD, "{F---B:}a{F---:-}~b^$"},
    };
    for (const Case& c : cases) {
        Start(c.before);
        doc.ApplyFontChange(c.change, c.change == FC_SIZE ? -1 : 0, std::string(), true);
        Snap();
        EXPECT_EQ(doc.Shown(), c.after) << c.before;
        EXPECT_TRUE(RepairKeeps(doc.GetTextRef())) << c.before;
        EXPECT_EQ(theDocUndoRedo->GetUndoName(), "font formatting");
        ReplayUndoRedo();
    }
}

} // namespace
