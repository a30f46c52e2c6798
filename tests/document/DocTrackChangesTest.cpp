// Track changes: inserted and deleted marks, accepting and rejecting.
#include "DocEditSupport.h"

namespace {

// The expected strings spell the marks out: {F--Y:-} opens inserted text, {F--ZX:-} opens deleted
// text and {F---:-} ends either.
class TrackChangesTest : public EditTest
{
protected:
    void SetUp() override
    {
        EditTest::SetUp();
        SetMarkupColorIndexes(7, 8);
    }
    // Matches the front of the command alone, so the mark is found whatever follows the Y.
    static bool HasInsertedMark(const std::string& text) { return text.find("{F--Y") != std::string::npos; }
};

TEST_F(TrackChangesTest, TypedTextIsMarkedAndDeletingItRemovesIt)
{
    Start("ab^cd$");
    doc.SetTrackChanges(true);
    Type("XY");
    const std::string typed = doc.Text();
    EXPECT_TRUE(HasInsertedMark(typed)) << typed;
    Char('\b');
    Char('\b');
    // Plain() leaves the commands out, so "abcd" shows that X and Y are really gone. Text merely
    // marked deleted would still be there, as in the next test.
    EXPECT_EQ(doc.Plain(), "abcd");
    ReplayUndoRedo();
}

TEST_F(TrackChangesTest, DeletingOtherTextMarksItAndDeletingAgainUnmarks)
{
    Start("ab^cd$");
    doc.SetTrackChanges(true);
    Key(VK_DELETE);
    const std::string marked = doc.Text();
    EXPECT_NE(marked.find("Z"), std::string::npos) << marked;
    EXPECT_NE(marked.find("X"), std::string::npos) << marked;
    EXPECT_EQ(marked, "ab{F--ZX:-}c{F---:-}d$");
    EXPECT_EQ(doc.Plain(), "abcd"); // still there
    // The mark in front of c has moved it from index 2, so its place is looked up again. Both ends
    // of a selection are inclusive: c..c holds one character.
    const int32_t c = static_cast<int32_t>(doc.GetTextRef().find('c'));
    doc.SetSelection(c, c, false);
    doc.DeleteSelection(0);
    // A direct call on doc is followed by Snap() before ReplayUndoRedo(); Key, Char and Type go
    // without it.
    Snap();
    EXPECT_EQ(doc.Text().find("X"), std::string::npos) << doc.Text();
    ReplayUndoRedo();
}

TEST_F(TrackChangesTest, LineEndsAloneAreDeletedForReal)
{
    doc.Set("ab~\r\r^cd$");
    doc.SetTrackChanges(true);
    doc.DeleteSelection(0);
    EXPECT_EQ(doc.Text(), "abcd$");
}

TEST_F(TrackChangesTest, MixedColoursAreWrappedAndInsertedTextDropped)
{
    doc.Set("~a{F--Y:-}b{F---:-}c^$");
    doc.SetTrackChanges(true);
    doc.DeleteSelection(0);
    // a and c are wrapped as deleted, while b was itself an insertion and goes for real. Its
    // {F--Y:-} stays but colours nothing, as the next command follows at once.
    EXPECT_EQ(doc.Text(), "{F--ZX:-}a{F--Y:-}{F--ZX:-}c{F---:-}$");
}

// The marks go where font commands may stand, so that no print or layout command is left
// behind a font command or inside a paragraph.
TEST_F(TrackChangesTest, MarksStayOutOfParagraphCommands)
{
    // The action is D for the Delete key, S for deleting the selection, T for typing X and P for
    // replacing the selection with X.
    struct Case { const char* before; char action; const char* after; };
    const Case cases[] = {
        // A lone line end marked deleted: the closing mark behind the next layout command.
        {"{LC000000}ab^\r{LR000000}x$", 'D', "{LC000000}ab{F--ZX:-}\r^{LR000000}{F---:-}x$"},
        {"ab~\r^{P1}{LR000000}x$", 'S', "ab{F--ZX:-}\r^{P1}{LR000000}{F---:-}x$"},
        // Mixed colours from a print command on, typed or pasted over.
        {"a\r~{P1}b{F--A:-}c^d$", 'T', "a\r{P1}{F--ZX:-}b{F--ZX:-}c{F--Y:-}X^{F--A:-}d$"},
        {"a\r~{P1}{LC000000}b{F--A:-}c^d$", 'P', "a\r{P1}{LC000000}{F--ZX:-}b{F--ZX:-}c{F--Y:-}X^{F--A:-}d$"},
        // Mixed colours up to a line end.
        {"~a{F--A:-}b\r^{LC000000}x$", 'S', "{F--ZX:-}a{F--ZX:-}b\r{LC000000}{F--A:-}^x$"},
    };
    for (const Case& c : cases) {
        // Tracking is still on from the previous case, so it is switched off before the next text
        // is loaded.
        doc.SetTrackChanges(false);
        Start(c.before);
        doc.SetTrackChanges(true);
        switch (c.action) {
        case 'D': Key(VK_DELETE); break;
        case 'S': doc.DeleteSelection(0); Snap(); break;
        case 'T': Type("X"); break;
        default: doc.ReplaceSelection("X"); Snap(); break;
        }
        EXPECT_EQ(doc.Shown(), c.after) << c.before;
        EXPECT_TRUE(RepairKeeps(doc.GetTextRef())) << c.before;
        ReplayUndoRedo();
    }
}

TEST_F(TrackChangesTest, AcceptAndRejectAllMarks)
{
    const std::string marked = "a{F--Y:-}new{F---:-}b{F--ZX:-}old{F---:-}c$";
    struct Case { bool accept; const char* result; };
    // Accepting keeps "new" and drops "old", rejecting does the reverse. The opening marks go in
    // both cases, while the two {F---:-} behind them stay.
    for (const Case& c : {Case{true, "anew{F---:-}b{F---:-}c$"}, Case{false, "a{F---:-}bold{F---:-}c$"}}) {
        Start(marked);
        doc.SetCaret(5);
        EXPECT_EQ(doc.AcceptOrRejectTrackChanges(c.accept), 1);
        Snap();
        EXPECT_EQ(doc.Text(), c.result) << c.accept;
        EXPECT_EQ(doc.GetCaret(), 0);
        EXPECT_EQ(theDocUndoRedo->GetUndoName(), c.accept ? "Accept Track Changes" : "Reject Track Changes");
        ReplayUndoRedo();
    }
    // The call returns the host's answer, and with 2 the text keeps its marks.
    host.answer = 2;
    Start(marked);
    EXPECT_EQ(doc.AcceptOrRejectTrackChanges(true), 2);
    EXPECT_EQ(doc.Text(), marked.substr(0, marked.size() - 1) + "$");
    host.answer = 1;
    Start("plain$");
    doc.AcceptOrRejectTrackChanges(true);
    // Without marks there is nothing to accept, and no empty undo step may be left.
    EXPECT_EQ(UndoCount(), 0u);
}

TEST_F(TrackChangesTest, SwitchingOnEndsOverwriteMode)
{
    theOverwriteMode = true;
    doc.Set("^a$");
    doc.SetTrackChanges(true);
    EXPECT_FALSE(theOverwriteMode);
}

TEST_F(TrackChangesTest, BackspaceMarksAndMovesLeft)
{
    doc.Set("abc^$");
    doc.SetTrackChanges(true);
    Char('\b');
    // The caret ends between the mark and the c, so that the next Backspace goes on with b.
    EXPECT_EQ(doc.Shown(), "ab{F--ZX:-}^c$");
}

} // namespace
