// Keystroke scripts over notes with commands, each undone and redone step by step back to the
// original bytes; typing keys, ESC commands, numeric fields and address recognition.
#include "DocEditSupport.h"

namespace {

using TypingTest = EditTest;

TEST_F(TypingTest, TypingFusesIntoOneStepUntilTheCaretMoves)
{
    Start("^xy$");
    Type("abc");
    // Shown() includes the caret as ^, Text() leaves it out.
    EXPECT_EQ(doc.Shown(), "abc^xy$");
    EXPECT_EQ(UndoCount(), 1u);
    EXPECT_EQ(theDocUndoRedo->GetUndoName(), "typing");
    ASSERT_TRUE(theDocUndoRedo->Undo());
    EXPECT_EQ(doc.Text(), "xy$");

    Start("^xy$");
    Type("ab");
    Key(VK_RIGHT);
    Type("c");
    EXPECT_EQ(doc.Text(), "abxcy$");
    // The Right key ends the first run of typing: "ab" is one step and "c", typed behind the x, is
    // another.
    EXPECT_EQ(UndoCount(), 2u);
    ReplayUndoRedo();
}

// Print and layout commands belong to the paragraph they open. A letter goes behind them, next to
// the y, but a line end goes in front, so that they stay with the y and the new empty paragraph
// gets none.
TEST_F(TypingTest, TypedTextGoesBehindParagraphCommandsButALineEndInFront)
{
    Start("x\r^{P1}{LC000000}y$");
    Type("a");
    EXPECT_EQ(doc.Shown(), "x\r{P1}{LC000000}a^y$");
    Start("x\r^{P1}{LC000000}y$");
    Type("\r");
    EXPECT_EQ(doc.Text(), "x\r\r{P1}{LC000000}y$");
    ReplayUndoRedo();
}

TEST_F(TypingTest, OverwriteModeReplacesButNeverLineEnds)
{
    Start("^ab{F12A:-}cd\rz$");
    Key(VK_INSERT);
    ASSERT_TRUE(theOverwriteMode);
    // X and Y replace a and b; Z steps over the font command and replaces c.
    Type("XYZ");
    EXPECT_EQ(doc.Shown(), "XY{F12A:-}Z^d\rz$");
    // U replaces d. V meets the line end and is inserted in front of it, so the two paragraphs are
    // not joined.
    Type("UV");
    EXPECT_EQ(doc.Shown(), "XY{F12A:-}ZUV^\rz$");
    EXPECT_EQ(theDocUndoRedo->GetUndoName(), "typing");
    ReplayUndoRedo();
    Key(VK_INSERT);
    EXPECT_FALSE(theOverwriteMode);
}

TEST_F(TypingTest, BackspaceOverCommandsDeletesTheCharacterBeforeThem)
{
    Start("ab{F12A:-}^c$");
    Char('\b');
    // The caret stays behind the font command although the b in front of it is gone, so text typed
    // next still takes that font.
    EXPECT_EQ(doc.Shown(), "a{F12A:-}^c$");
    Char('\b');
    EXPECT_EQ(doc.Shown(), "{F12A:-}^c$");
    EXPECT_EQ(UndoCount(), 1u); // Backspace presses fuse
    Type("z");
    EXPECT_EQ(doc.Text(), "{F12A:-}zc$");
    ReplayUndoRedo();
}

TEST_F(TypingTest, WordMovesAcrossPunctuationAndCommands)
{
    Start("^alpha, {F12A:-}beta{F---:-} gamma$");
    // The flags of Key are Shift, then Ctrl. The first word move stops at the comma, the second
    // takes the comma and its blank as a stop of their own, and the third crosses beta, its
    // closing command and the blank.
    Key(VK_RIGHT, false, true);
    EXPECT_EQ(doc.Shown(), "alpha^, {F12A:-}beta{F---:-} gamma$");
    Key(VK_RIGHT, false, true);
    EXPECT_EQ(doc.Shown(), "alpha, ^{F12A:-}beta{F---:-} gamma$");
    Key(VK_RIGHT, false, true);
    EXPECT_EQ(doc.Shown(), "alpha, {F12A:-}beta{F---:-} ^gamma$");
    Type("new ");
    Key(VK_LEFT, false, true);
    Key(VK_LEFT, false, true);
    Type("X");
    Key(VK_LEFT, false, true);
    EXPECT_EQ(doc.Text(), "alpha, {F12A:-}Xbeta{F---:-} new gamma$");
    Key(VK_RIGHT, true, true); // Shift extends over the word, its commands and the blank
    EXPECT_TRUE(doc.HasSelection());
    Type("Y");
    // Y replaces "Xbeta" and the blank, but the {F---:-} inside the selection survives; otherwise
    // the font of beta would run on into "new gamma".
    EXPECT_EQ(doc.Text(), "alpha, {F12A:-}Y{F---:-}new gamma$");
    ReplayUndoRedo();
}

TEST_F(TypingTest, TypingOverASelectionIsOneStep)
{
    Start("one ~two^ three$");
    Type("2");
    EXPECT_EQ(doc.Shown(), "one 2^ three$");
    EXPECT_EQ(UndoCount(), 1u);
    ASSERT_TRUE(theDocUndoRedo->Undo());
    EXPECT_EQ(doc.Text(), "one two three$");
    // Undo brings back the selection as well as the text: "two" starts at 4, behind "one ".
    EXPECT_EQ(doc.GetSelectionStart(), 4);
}

TEST_F(TypingTest, EscCommandsWithDoubleEscape)
{
    // With this setting one Escape only opens a command. The next key decides: d posts a command
    // to the host, a second Escape leaves edit mode, and X, which is no command here, is typed as
    // text.
    theDocEditSettings.doubleEscape = true;
    doc.Set("^$");
    Char(27);
    Char('d');
    EXPECT_EQ(host.posted, std::vector<int>{713});
    Char(27);
    Char(27);
    EXPECT_EQ(host.leftEditMode, 1);
    Char(27);
    Char('X');
    EXPECT_EQ(doc.Text(), "X$");
    theDocEditSettings.doubleEscape = false;
    Char(27);
    // The counter runs on from the 1 above: with the setting off, a single Escape is enough to
    // leave.
    EXPECT_EQ(host.leftEditMode, 2);
}

TEST_F(TypingTest, ControlBytesAndReadOnlyItemsBeep)
{
    doc.Set("^a$");
    // 0x01 and 0x02 enclose commands and 0x17 ends the text, so typing one of them into a note
    // would break its structure.
    for (int ch : {0x01, 0x02, 0x17})
        Char(ch);
    host.readOnly = true;
    Char('x');
    // Three beeps for the control bytes and one for the x in the read-only item.
    EXPECT_EQ(host.beeps, 4);
    EXPECT_EQ(doc.Text(), "a$");
}

// The counterpart of SwitchingOnEndsOverwriteMode, where a running overwrite mode is ended by
// switching track changes on.
TEST_F(TypingTest, InsertKeyDoesNothingUnderTrackChanges)
{
    doc.Set("^a$");
    doc.SetTrackChanges(true);
    Key(VK_INSERT);
    EXPECT_FALSE(theOverwriteMode);
}

TEST_F(TypingTest, NumericFieldRefusesALetterWithoutAnUndoTrace)
{
    doc.SetDocFlags(doc.GetDocFlags() | DOCF_NUMERIC_ONLY);
    Start("^$");
    Type("12a");
    EXPECT_EQ(doc.Text(), "12$");
    // The refused a leaves no record of its own, and 1 and 2 fuse, so a single Undo empties the
    // field.
    ASSERT_EQ(UndoCount(), 1u);
    ASSERT_TRUE(theDocUndoRedo->Undo());
    EXPECT_EQ(doc.Text(), "$");
}

TEST_F(TypingTest, FontSizeKeysStopAt99)
{
    doc.Set("{F98A:-}ab^c$");
    const CDocKeyState ctrl{.ctrl = true};
    EXPECT_TRUE(doc.PreTranslateKey(VK_OEM_PERIOD, false, 0, ctrl));
    // The new size starts at the caret, and {F98A:-} behind it gives c its old size back.
    EXPECT_EQ(doc.Text(), "{F98A:-}ab{F99A:-}{F98A:-}c$");
    const std::string before = doc.Text();
    // At 99 the key still counts as handled, though the text does not change.
    EXPECT_TRUE(doc.PreTranslateKey(VK_OEM_PERIOD, false, 0, ctrl));
    EXPECT_EQ(doc.Text(), before);
}

TEST_F(TypingTest, WebAddressBecomesALinkThatTypingExtends)
{
    Start("see ^$");
    // The blank behind the address triggers the recognition; the address fills both fields of the
    // link.
    Type("www.example.com ");
    EXPECT_EQ(doc.Shown(), "see {CH:www.example.com|www.example.com} ^$");
    // Left moves back over the blank to just behind the link. Text typed there goes into both
    // fields, so target and shown text stay equal.
    Key(VK_LEFT);
    Type("/a");
    EXPECT_EQ(doc.Text(), "see {CH:www.example.com/a|www.example.com/a} $");
    ReplayUndoRedo();
}

TEST_F(TypingTest, MailAddressBecomesARecipientLink)
{
    Start("^$");
    Type("mailto:jo@host.org ");
    EXPECT_EQ(doc.Text(), "{CR:mailto:jo@host.org|mailto:jo@host.org} $");
    Start("^$");
    // A host without a dot is not taken for a mail address.
    Type("jo@localhost ");
    EXPECT_EQ(doc.Text(), "jo@localhost $");
}

TEST(AddressTest, Recognition)
{
    struct Case { const char* text; int length; bool mail; };
    const Case cases[] = {
        {"www.example.com rest", 15, false},
        {"http://a.b/c?d=1).", 16, false},
        {"HTTPS://Example.org", 19, false},
        {"ftp.)", 0, false},
        {"ftp.x", 0, false},
        {"jo@host.org,", 11, true},
        {"mailto:jo@host.org", 18, true},
        {"jo@host", 0, false},
        {"@host.org", 0, false},
        {"file://c/x.txt;", 14, false},
        {"file:// ", 0, false},
        {"www.x", 5, false}, // the dot of the prefix counts
        {"-www.example.com", 0, false},
        {"plain", 0, false},
    };
    for (const Case& c : cases) {
        int32_t length = 0;
        bool mail = false;
        const std::string text = c.text;
        const bool found = DetectAddressAt(text.data(), text.data() + text.size(), length, mail);
        EXPECT_EQ(found, c.length > 0) << c.text << " " << length;
        if (found) {
            EXPECT_EQ(length, c.length) << c.text;
            EXPECT_EQ(mail, c.mail) << c.text;
        }
    }
}

TEST_F(TypingTest, BracketJumpsAndTheMark)
{
    doc.SetRaw("{ a ( b ) { c } }\x17", 0);
    // The inner pair at 10 and 14 is skipped, so the brace at 0 is matched by the one at 16.
    EXPECT_EQ(doc.FindBlockEnd(0, '{'), 16);
    EXPECT_EQ(doc.FindBlockEnd(4, '('), 8);
    EXPECT_EQ(doc.FindBlockStart(16, '}'), 0);
    EXPECT_EQ(doc.FindBlockEnd(5, 'x'), 16); // anything else counts as "{"
    // There is no "[" to be found, hence -1.
    EXPECT_EQ(doc.FindBlockStart(13, ']'), -1);
    doc.Set("#if A\rx\r#else\ry\r#endif\r$");
    // #else at 8 ends the block of #if and starts the one that #endif at 16 closes, so both
    // searches stop there.
    EXPECT_EQ(doc.FindBlockEnd(0, '#'), 8);
    EXPECT_EQ(doc.FindBlockStart(16, '#'), 8);

    doc.Set("ab^cdef$");
    // Ctrl+Shift+1 sets the mark at 2, and Ctrl+1 brings the caret back to it from 5.
    doc.PreTranslateKey('1', false, 0, {.shift = true, .ctrl = true});
    doc.SetCaret(5);
    doc.PreTranslateKey('1', false, 0, {.ctrl = true});
    EXPECT_EQ(doc.GetCaret(), 2);
}

// Keys in the middle of a large note work where the last one did: the text behind the caret is
// not moved into one piece again, whatever the keys (letters, blanks after words, Backspace).
TEST_F(TypingTest, TypingInTheMiddleOfALargeNoteLeavesTheTextBehindTheCaretInPlace)
{
    std::string body;
    for (int i = 0; body.size() < 200000; ++i)
        body += "word" + std::to_string(i) + (i % 9 == 8 ? "\r" : " ");
    const int32_t middle = static_cast<int32_t>(body.size() / 2);
    doc.SetRaw(body + "\x17", middle);
    std::string expected = body.substr(0, size_t(middle));
    uint64_t closes = 0;
    for (int i = 1; i <= 500; ++i) {
        // Every 37th key is a Backspace, tested first, so key 259, a multiple of both 37 and 7, is
        // one too. By key 37 there is enough typed text to delete, so the original front half is
        // not touched.
        const char key = i % 37 == 0 ? '\b' : i % 7 == 0 ? ' ' : char('a' + i % 26);
        doc.OnChar(key);
        if (key == '\b')
            expected.pop_back();
        else
            expected += key;
        if (i == 1)
            closes = doc.GetGapText().GetGapCloseCount(); // the first key opens the gap
    }
    EXPECT_EQ(doc.GetGapText().GetGapCloseCount(), closes);
    // expected holds the front half and what was typed, so its length is also the caret position.
    EXPECT_EQ(doc.GetCaret(), static_cast<int32_t>(expected.size()));
    EXPECT_EQ(doc.GetTextRef(), expected + body.substr(size_t(middle)) + "\x17");
}

} // namespace
