// Delete, Backspace, Tab and the word and line deletions next to commands, at paragraph ends,
// in overwrite mode, with their undo steps.
#include "DocEditSupport.h"

namespace {

using DeleteTest = EditTest;

TEST_F(DeleteTest, DeleteOnAHyperlinkSelectsItFirst)
{
    // '^' is the caret and '~' the anchor. The first Delete only selects the whole command, and
    // the second removes the selection, so a link is not lost with one key.
    Start("a^{CH:x.org|x.org}b$");
    Key(VK_DELETE);
    EXPECT_EQ(doc.Shown(), "a^{CH:x.org|x.org}~b$");
    Key(VK_DELETE);
    EXPECT_EQ(doc.Shown(), "a^b$");
    ReplayUndoRedo();
}

TEST_F(DeleteTest, BackspaceAfterALinkShownAsItself)
{
    Start("{CH:abcdefgh|abcdefgh}^$");
    Char('\b');
    // While the shown text equals the target, Backspace shortens both parts together, here from 8
    // letters to 7. The next Backspace selects the link, with the anchor behind it, instead of
    // shortening it again. The {CR:jo@|jo@} link is selected at once.
    EXPECT_EQ(doc.Shown(), "{CH:abcdefg|abcdefg}^$");
    Char('\b');
    EXPECT_EQ(doc.Shown(), "^{CH:abcdefg|abcdefg}~$");
    ReplayUndoRedo();

    Start("{CR:jo@|jo@}^$");
    Char('\b');
    EXPECT_EQ(doc.Shown(), "^{CR:jo@|jo@}~$");
}

TEST_F(DeleteTest, JoiningParagraphsDropsTheSecondParagraphsCommands)
{
    // The joined paragraph keeps the first paragraph's commands. Paragraph and layout commands at
    // the start of the second go away with the break, but {F---B:-} stays because it formats the
    // letters that follow. Delete from the end of the first paragraph must give the same text as
    // Backspace from the start of the second.
    struct Case { const char* before; int key; const char* after; };
    const Case cases[] = {
        {"{LC000000}ab\r{LR000000}^cd$", '\b', "{LC000000}ab^cd$"},
        {"c\r{P0}{LR000000}^x$", '\b', "c^x$"},
        {"c\r{P0}^x$", '\b', "c^x$"},
        {"{P1}c\r{P0}{LR000000}{F---B:-}^x$", '\b', "{P1}c{F---B:-}^x$"},
        {"c^\r{P0}{LR000000}x$", VK_DELETE, "c^x$"},
    };
    for (const Case& c : cases) {
        Start(c.before);
        if (c.key == VK_DELETE)
            Key(VK_DELETE);
        else
            Char(c.key);
        EXPECT_EQ(doc.Shown(), c.after) << c.before;
        ReplayUndoRedo();
    }
}

TEST_F(DeleteTest, BackspaceInOverwriteMode)
{
    theOverwriteMode = true;
    Start("x\rabc^$");
    Char('\b');
    // Overwriting puts a blank in place of the letter, so the rest of the line does not move. At
    // the start of a paragraph the caret just steps back over the break, from 2 to 1, and the
    // paragraphs stay separate.
    EXPECT_EQ(doc.Shown(), "x\rab^ $");
    doc.SetCaret(2);
    Char('\b');
    EXPECT_EQ(doc.Shown(), "x^\rab $");
    ReplayUndoRedo();
}

TEST_F(DeleteTest, BackspacesFuseAndDeletesStaySeparate)
{
    Start("abcdef^$");
    Char('\b');
    Char('\b');
    Char('\b');
    EXPECT_EQ(UndoCount(), 1u);
    ASSERT_TRUE(theDocUndoRedo->Undo());
    // One undo brings back the three letters, selected from 3 to 6.
    EXPECT_EQ(doc.Shown(), "abc~def^$");

    Start("^abcdef$");
    for (int i = 0; i < 3; ++i)
        Key(VK_DELETE);
    EXPECT_EQ(doc.Shown(), "^def$");
    EXPECT_EQ(UndoCount(), 3u);
    ReplayUndoRedo();
    // The replay ends with the text fully redone, so this undo takes back the third Delete alone
    // and returns c.
    ASSERT_TRUE(theDocUndoRedo->Undo()); // the character and the caret come back
    EXPECT_EQ(doc.Shown(), "^cdef$");
}

TEST_F(DeleteTest, DeleteJoinsParagraphsUnderTheFirstOnesCommands)
{
    Start("{P1}{LC000000}ab^\r{P2}{LR000000}cd\ref$");
    Key(VK_DELETE);
    // The second paragraph's {LR000000} moves on to "ef". Without it, "ef" would come under
    // {LC000000} of the joined paragraph.
    EXPECT_EQ(doc.Shown(), "{P1}{LC000000}ab^cd\r{LR000000}ef$");
    ReplayUndoRedo();
    Start("ab^$");
    // In front of the end marker there is nothing to delete: the marker stays and no undo step is
    // recorded.
    Key(VK_DELETE);
    EXPECT_EQ(doc.Shown(), "ab^$");
    EXPECT_EQ(UndoCount(), 0u);
}

TEST_F(DeleteTest, DeleteStepsOverFontCommands)
{
    Start("a^{F12A:-}bc$");
    Key(VK_DELETE);
    // Delete passes over the font command and takes b, so c keeps its size.
    EXPECT_EQ(doc.Text(), "a{F12A:-}c$");
    ReplayUndoRedo();
}

TEST_F(DeleteTest, TabAsBlanksFillsToTheNextStop)
{
    theDocEditSettings.tabType = 1;
    theDocEditSettings.spacesPerTab = 4;
    struct Case { const char* before; const char* after; };
    // Columns count visible characters from the start of the line. In the first case "abc" is at
    // column 3, despite the command and the paragraph before, and gets one blank. At column 4,
    // already a stop, a full 4 are added.
    for (const Case& c : {Case{"x\rab{F12A:-}c^$", "x\rab{F12A:-}c ^$"}, Case{"abcd^$", "abcd    ^$"},
                          Case{"^$", "    ^$"}}) {
        doc.Set(c.before);
        Char('\t');
        EXPECT_EQ(doc.Shown(), c.after) << c.before;
    }
    theDocEditSettings.tabType = 0;
    doc.Set("a^$");
    Char('\t');
    EXPECT_EQ(doc.Shown(), "a\t^$");
}

TEST_F(DeleteTest, WordDeletions)
{
    struct Case { const char* before; bool previous; const char* after; };
    // DeleteWord takes the blank after a whole word, but from inside a word it leaves that blank.
    // A comma counts as a word of its own, and a run of blanks goes at once.
    const Case cases[] = {
        {"one two^ three$", true, "one^ three$"}, // a blank at the caret takes the one before
        {"one two ^three$", true, "one ^three$"},
        {"one ^two three$", false, "one ^three$"},
        {"one t^wo three$", false, "one t^ three$"},
        {"one ^, two$", false, "one ^ two$"},
        {"one ^   two$", false, "one ^two$"},
    };
    for (const Case& c : cases) {
        Start(c.before);
        if (c.previous)
            doc.DeletePreviousWord();
        else
            doc.DeleteWord();
        Snap();
        EXPECT_EQ(doc.Shown(), c.after) << c.before;
        ReplayUndoRedo();
    }
}

TEST_F(DeleteTest, DeleteLineTakesTheLaidOutLine)
{
    host.width = 4;
    Start("abcde^fgh\rxy$"); // lines: abcd | efgh | xy
    doc.DeleteLine();
    Snap();
    // The caret's line is "efgh", and its paragraph end goes with it, which joins "abcd" and "xy".
    // The last line has no such end, so below, the break before it stays.
    EXPECT_EQ(doc.Text(), "abcdxy$");
    ReplayUndoRedo();
    Start("ab\rx^y$");
    doc.DeleteLine();
    EXPECT_EQ(doc.Text(), "ab\r$");
}

TEST_F(DeleteTest, ReadOnlyItemRefusesTheDeletingKeys)
{
    host.readOnly = true;
    doc.Set("ab^c$");
    Char('\b');
    doc.DeleteWord();
    EXPECT_EQ(doc.Text(), "abc$");
    // The typed key and the direct call must each be refused with a beep.
    EXPECT_GE(host.beeps, 2);
}

} // namespace
