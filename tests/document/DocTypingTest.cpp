// Keystroke scripts over notes with commands, each undone and redone step by step back to the
// original bytes; typing keys, ESC commands, numeric fields and address recognition.
#include "DocEditSupport.h"

namespace {

using TypingTest = EditTest;

TEST_F(TypingTest, TypingFusesIntoOneStepUntilTheCaretMoves)
{
    Start("^xy$");
    Type("abc");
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
    EXPECT_EQ(UndoCount(), 2u);
    ReplayUndoRedo();
}

TEST_F(TypingTest, TypingIntoAndNextToFontCommands)
{
    // Right after a font command the text takes that font; before one it keeps the old.
    Start("a^{F12A:-}b{F---:-}c$");
    Type("1");
    EXPECT_EQ(doc.Shown(), "a1^{F12A:-}b{F---:-}c$");
    Key(VK_RIGHT); // over the command only
    EXPECT_EQ(doc.Shown(), "a1{F12A:-}^b{F---:-}c$");
    Key(VK_RIGHT);
    Type("2");
    Key(VK_RIGHT);
    Type("3");
    EXPECT_EQ(doc.Shown(), "a1{F12A:-}b2{F---:-}3^c$");
    Key(VK_HOME);
    Type("0");
    EXPECT_EQ(doc.Text(), "0a1{F12A:-}b2{F---:-}3c$");
    ReplayUndoRedo();
}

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
    Type("XYZ");
    EXPECT_EQ(doc.Shown(), "XY{F12A:-}Z^d\rz$");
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
    EXPECT_EQ(doc.GetSelectionStart(), 4);
}

TEST_F(TypingTest, DownOnTheLastLineAppendsALineEnd)
{
    Start("ab^c$");
    Key(VK_DOWN);
    EXPECT_EQ(doc.Shown(), "abc\r^$");
    ReplayUndoRedo();
    host.readOnly = true;
    doc.Set("ab^c$");
    Key(VK_DOWN);
    EXPECT_EQ(doc.Text(), "abc$");
    EXPECT_EQ(host.beeps, 1);
}

TEST_F(TypingTest, LineKeysGoThroughTheViewsLayout)
{
    host.width = 4;
    doc.Set("abcdef^gh\rxy$"); // lines: abcd | efgh | xy
    Key(VK_UP);
    EXPECT_EQ(doc.Shown(), "ab^cdefgh\rxy$");
    Key(VK_DOWN);
    Key(VK_DOWN);
    EXPECT_EQ(doc.Shown(), "abcdefgh\rxy^$");
    Key(VK_HOME);
    EXPECT_EQ(doc.Shown(), "abcdefgh\r^xy$");
    Key(VK_UP);
    Key(VK_END);
    EXPECT_EQ(doc.Shown(), "abcdefgh^\rxy$");
    Key(VK_HOME, true, true);
    EXPECT_EQ(doc.Shown(), "^abcdefgh~\rxy$");
    Key(VK_NEXT); // the test layout's page is one line
    EXPECT_EQ(doc.Shown(), "abcd^efgh\rxy$");
    doc.ScrollPageForward();
    EXPECT_EQ(doc.Shown(), "abcdefgh\r^xy$");
}

TEST_F(TypingTest, EscCommandsWithDoubleEscape)
{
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
    EXPECT_EQ(host.leftEditMode, 2);
}

TEST_F(TypingTest, ControlBytesAndReadOnlyItemsBeep)
{
    doc.Set("^a$");
    for (int ch : {0x01, 0x02, 0x17})
        Char(ch);
    host.readOnly = true;
    Char('x');
    EXPECT_EQ(host.beeps, 4);
    EXPECT_EQ(doc.Text(), "a$");
}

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
    ASSERT_EQ(UndoCount(), 1u);
    ASSERT_TRUE(theDocUndoRedo->Undo());
    EXPECT_EQ(doc.Text(), "$");
}

TEST_F(TypingTest, FontSizeKeysStopAt99)
{
    doc.Set("{F98A:-}ab^c$");
    host.ctrl = true;
    EXPECT_TRUE(doc.PreTranslateKey(VK_OEM_PERIOD, false, 0));
    EXPECT_EQ(doc.Text(), "{F98A:-}ab{F99A:-}{F98A:-}c$");
    const std::string before = doc.Text();
    EXPECT_TRUE(doc.PreTranslateKey(VK_OEM_PERIOD, false, 0));
    EXPECT_EQ(doc.Text(), before);
    host.ctrl = false;
}

TEST_F(TypingTest, WebAddressBecomesALinkThatTypingExtends)
{
    Start("see ^$");
    Type("www.example.com ");
    EXPECT_EQ(doc.Shown(), "see {CH:www.example.com|www.example.com} ^$");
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
    EXPECT_EQ(doc.FindBlockEnd(0, '{'), 16);
    EXPECT_EQ(doc.FindBlockEnd(4, '('), 8);
    EXPECT_EQ(doc.FindBlockStart(16, '}'), 0);
    EXPECT_EQ(doc.FindBlockEnd(5, 'x'), 16); // anything else counts as "{"
    EXPECT_EQ(doc.FindBlockStart(13, ']'), -1);
    doc.Set("#if A\rx\r#else\ry\r#endif\r$");
    EXPECT_EQ(doc.FindBlockEnd(0, '#'), 8);
    EXPECT_EQ(doc.FindBlockStart(16, '#'), 8);

    doc.Set("ab^cdef$");
    host.ctrl = host.shift = true;
    doc.PreTranslateKey('1', false, 0);
    host.shift = false;
    doc.SetCaret(5);
    doc.PreTranslateKey('1', false, 0);
    host.ctrl = false;
    EXPECT_EQ(doc.GetCaret(), 2);
}

} // namespace

namespace {

// Random keystrokes over a note with every kind of command: every undo step goes back to the
// bytes before it, and the caret never ends inside a command; every third round tracks changes.
TEST_F(TypingTest, RandomKeystrokesUndoBackToTheOriginalBytes)
{
    const std::string original =
        "{P1}{LC000000}one {F12A:-}two{F---:-}, three\r{CN:1.}four {CH:x.org|x.org} five\r\rsix^ seven$";
    host.width = 8;
    unsigned seed = 12345;
    auto next = [&seed](unsigned n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % n;
    };
    for (int round = 0; round < 60; ++round) {
        Start(original);
        doc.SetTrackChanges(round % 3 == 2);
        for (int i = 0; i < 100; ++i) {
            const unsigned pick = next(14);
            const bool shift = next(4) == 0;
            switch (pick) {
            case 0: Key(VK_LEFT, shift, next(2) == 0); break;
            case 1: Key(VK_RIGHT, shift, next(2) == 0); break;
            case 2: Key(VK_UP, shift); break;
            case 3: Key(VK_DOWN, shift); break;
            case 4: Key(VK_HOME, shift, next(3) == 0); break;
            case 5: Key(VK_END, shift, next(3) == 0); break;
            case 6: Key(VK_DELETE); break;
            case 7: Char('\b'); break;
            case 8: Char('\r'); break;
            case 9: Key(VK_INSERT); break;
            case 10: doc.DeleteWord(); Snap(); break;
            case 11: doc.DeletePreviousWord(); Snap(); break;
            default: Type(std::string(1, static_cast<char>("ab ,.x"[next(6)]))); break;
            }
            const std::string& t = doc.GetTextRef();
            ASSERT_EQ(t.back(), '\x17') << round << " " << i;
            ASSERT_FALSE(doc.IsInsideCommand(doc.GetCaret())) << doc.Shown();
        }
        theOverwriteMode = false;
        EXPECT_GT(UndoCount(), 5u) << round;
        ReplayUndoRedo();
        while (theDocUndoRedo->Undo()) {
        }
        ASSERT_EQ(doc.Text(), R(D(original)).erase(R(D(original)).find('^'), 1)) << round;
    }
}

} // namespace
