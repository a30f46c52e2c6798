// Program source notes: which notes are source, line classes, and the indentation typed line
// ends, braces, caret moves and leaving edit mode give, undone back to the original bytes.
#include "DocEditSupport.h"
#include "document/DocSourceCode.h"
#include "topics/CollData.h"

namespace {

// Code texts keep '{' and '}' as themselves: '^' marks the caret, the end marker is added.
std::string Code(const std::string& text, int32_t& caret)
{
    std::string t = text;
    const size_t c = t.find('^');
    // The index of the mark is, once the mark is erased, the index of the character that followed
    // it: "a^b" gives caret 1, on b. A text without a mark puts the caret at 0.
    caret = c == std::string::npos ? 0 : static_cast<int32_t>(c);
    if (c != std::string::npos)
        t.erase(c, 1);
    return t + '\x17';
}

std::string Shown(const CDocData& doc)
{
    std::string t = doc.GetTextRef();
    // With the caret on the end marker the '^' lands in front of that marker, so the last byte is
    // still the marker when it is removed below. Command bytes stay raw in the result, so a font
    // command added by an edit makes a comparison fail.
    t.insert(static_cast<size_t>(doc.GetCaret()), 1, '^');
    t.pop_back(); // the end marker
    return t;
}

class SourceCodeTest : public EditTest
{
protected:
    void SetUp() override
    {
        EditTest::SetUp();
        theSourceCodeEdit = true;
        theSourceLineChanged = false;
        theDocEditSettings.spacesPerTab = 4;
    }
    void TearDown() override
    {
        theSourceCodeEdit = false;
        EditTest::TearDown();
    }
    void StartCode(const std::string& text)
    {
        // Start translates '{' and '}' into command bytes, which would destroy the braces of code.
        // It therefore only loads an empty note, and SetRaw then puts in the code unchanged.
        Start("$");
        int32_t caret = 0;
        const std::string raw = Code(text, caret);
        doc.SetRaw(raw, caret);
        theSourceLineChanged = false;
        Restart();
    }
    void Restart()
    {
        // A new undo object drops the steps recorded so far, so undoing stops at the text just
        // loaded. The copy of the text has to be taken after loading, as it is what the undone
        // note is compared with.
        delete theDocUndoRedo;
        theDocUndoRedo = new doc_undo_redo(&doc);
        m_original = doc.GetTextRef();
    }
    // Undoing everything gives the original bytes back.
    void ExpectUndoneToOriginal()
    {
        while (theDocUndoRedo->Undo()) {
        }
        EXPECT_EQ(doc.GetTextRef(), m_original);
    }
    std::string m_original;
};

} // namespace

TEST(SourceCodeDocument, CaptionsOfTheNoteOrOfATopicAboveDecide)
{
    struct Case { const char* note; const char* topic; bool source; };
    const Case cases[] = {
        {"//src/main.cpp", "", true},
        {"main.cpp", "", false},           // no path mark
        {"", "\\include\\util.h", true},   // an empty caption asks the topic
        {"notes", "\\include\\util.h", true},
        {"EXPORT:Lib.Java", "", true},     // extensions in lower case
        {"//a.cpp.txt", "", false},
        {"//a.hpp trailing", "", true},    // cut at the first blank
        {"//readme", "\\x.c", false},      // the first path caption decides
        {"//x.c", "\\readme", true},
        {"", "", false},
    };
    for (const Case& c : cases) {
        // The topic is declared before the note and so outlives it. The parent pointer is set by
        // hand and cleared again at the end of each round, before either object is destroyed.
        CCollectionData topic;
        topic.SetCaption(c.topic);
        CDocData note;
        note.SetCaption(c.note);
        note.SetParentElement(&topic);
        EXPECT_EQ(IsSourceCodeDocument(&note), c.source) << c.note << " in " << c.topic;
        note.SetParentElement(nullptr);
    }
    // The caption alone would make this note source, as the first row of the table shows for a
    // similar one, so the read-only flag decides here.
    CDocData readOnly;
    readOnly.SetCaption("//main.cpp");
    readOnly.SetReadOnly(true);
    EXPECT_FALSE(IsSourceCodeDocument(&readOnly));
    EXPECT_FALSE(IsSourceCodeDocument(nullptr));
}

TEST_F(SourceCodeTest, LinesAreClassedByWhatTheyStartWith)
{
    // The kind says what the line starts with, the effect what it means for indentation. "if (x)"
    // still waits for its statement and indents the next line, "if (x) y = 1;" is complete, and
    // "if (a &&" has an open parenthesis. Semicolons inside parentheses or strings do not complete
    // a statement. The indent counts columns, so a tab and two blanks make 6.
    struct Case { const char* line; int32_t kind, effect, indent; };
    const Case cases[] = {
        {"", SLK_EMPTY, SLE_NONE, 0},
        {"   ", SLK_EMPTY, SLE_NONE, 3},
        {"\t  x;", SLK_STATEMENT, SLE_NONE, 6},
        {"if (x)", SLK_IF, SLE_INDENT_NEXT, 0},
        {"if (x) y = 1;", SLK_IF, SLE_NONE, 0},
        {"if (a &&", SLK_IF, SLE_KEEP_OWN, 0},
        {"else", SLK_IF, SLE_INDENT_NEXT, 0},
        {"for (i = 0; i < n; ++i)", SLK_FOR, SLE_INDENT_NEXT, 0}, // its own semicolons are inside
        {"for (;;) x();", SLK_FOR, SLE_NONE, 0},
        {"while (s == \";\")", SLK_WHILE, SLE_INDENT_NEXT, 0},
        {"{", SLK_OPEN_BRACE, SLE_INDENT_NEXT, 0},
        {"}", SLK_CLOSE_BRACE, SLE_NONE, 0},
        {"case 1:", SLK_LABEL, SLE_LABEL, 0},
        {"public:", SLK_LABEL, SLE_LABEL, 0},
        {"again:", SLK_LABEL, SLE_LABEL, 0},
        {"std::string s;", SLK_STATEMENT, SLE_NONE, 0}, // two colons: a statement
        {"#define X 1", SLK_PREPROCESSOR, SLE_COLUMN_0, 0},
        {"// note", SLK_LINE_COMMENT, SLE_COMMENT, 0},
        {"/* open", SLK_BLOCK_COMMENT, SLE_COLUMN_0, 0},
        {"/* closed */", SLK_BLOCK_COMMENT, SLE_COMMENT, 0},
        {"/* c */ x = 1;", SLK_STATEMENT, SLE_NONE, 0},
        {"*/", SLK_BLOCK_COMMENT, SLE_COLUMN_0, 0},
        {"return 0;", SLK_RETURN, SLE_NONE, 0},
        {"goto out;", SLK_GOTO, SLE_NONE, 0},
        {"ASSERT(p);", SLK_ASSERT, SLE_NONE, 0},
        {"struct A", SLK_CLASS, SLE_NONE, 0},
    };
    for (const Case& c : cases) {
        // A font command precedes every line to show that it counts neither as indentation nor as
        // the start of the code. The literal is split after \x01 because the F would otherwise be
        // read as another hex digit.
        doc.SetRaw(std::string("\x01" "F---:-\x02") + c.line + "\rnext\x17", 0);
        SourceLineClass cls;
        doc.ClassifySourceLine(0, cls);
        EXPECT_EQ(cls.kind, c.kind) << c.line;
        EXPECT_EQ(cls.effect, c.effect) << c.line;
        EXPECT_EQ(cls.indent, c.indent) << c.line;
    }
}

TEST_F(SourceCodeTest, ATypedLineEndIndentsTheNewLineByTheCodeAbove)
{
    // The indentation follows the structure above and not just the previous line. After "if (x)"
    // at 0 and its body at 4, the semicolon ends the whole statement and the new line returns to
    // 0. After a; and b; inside a brace it stays at 4, and after a case label at 0 it goes to 4.
    struct Case { const char* before; const char* after; };
    const Case cases[] = {
        {"    if (x)^", "    if (x)\r        ^"},
        {"    if (x) y = 1;^", "    if (x) y = 1;\r    ^"},
        {"if (x)\r    y = 1;^", "if (x)\r    y = 1;\r^"},
        {"{\r    a;\r    b;^", "{\r    a;\r    b;\r    ^"},
        {"if (x)\r{\r    a;\r}^", "if (x)\r{\r    a;\r}\r^"},
        {"switch (x)\r{\rcase 1:^", "switch (x)\r{\rcase 1:\r    ^"},
        {"    a;\r\r^", "    a;\r\r    \r    ^"},  // the ended empty line too, from the code
        {"    if (x)^ y();", "    if (x)\r        ^y();"}, // the split-off text is indented
        {"// one^ two", "// one\r//  ^two"},           // a split comment goes on
        {"// one two^", "// one two\r^"},
    };
    for (const Case& c : cases) {
        StartCode(c.before);
        Char('\r');
        EXPECT_EQ(Shown(doc), c.after) << c.before;
        ExpectUndoneToOriginal();
    }
}

TEST_F(SourceCodeTest, BracesAndChangedLinesTakeTheIndentationOfTheirStatement)
{
    // An opening brace moves back under the statement it belongs to: from column 8 to 4 below an
    // if at 4, and to the inner if, not the for, when they are nested. A closing brace looks for
    // its partner and passes over pairs already closed, so in the last row it skips the braces at
    // 8 and lands at 0.
    struct Case { const char* before; const char* typed; const char* after; };
    const Case cases[] = {
        {"    if (x)\r        ^", "{", "    if (x)\r    {^"},
        {"    if (x)\r    {^", "\r", "    if (x)\r    {\r        ^"},
        {"  {\r      a;\r      ^", "}", "  {\r      a;\r  }^"},
        {"for (;;)\r    if (x)\r        ^", "{", "for (;;)\r    if (x)\r    {^"},
        {"{\r        {\r        }\r    ^", "}", "{\r        {\r        }\r}^"},
    };
    for (const Case& c : cases) {
        StartCode(c.before);
        Type(c.typed);
        EXPECT_EQ(Shown(doc), c.after) << c.before;
        ExpectUndoneToOriginal();
    }
}

TEST_F(SourceCodeTest, LeavingAChangedLineReindentsOnlyItsKindsOfLines)
{
    struct Case { const char* before; const char* after; };
    const Case cases[] = {
        {"{\r    #define X^\ry", "{\r#define X\r^y"},
        {"switch (x)\r{\r        case 1:^\rz", "switch (x)\r{\rcase 1:\r^z"},
        {"{\r        a = 1;^\rz", "{\r        a = 1;\r^z"}, // statements keep theirs
        {"if (x)\r\ty;\r  #if A^\rz", "if (x)\r\ty;\r#if A\r^z"},
    };
    for (const Case& c : cases) {
        StartCode(c.before);
        // The text was loaded, not typed, so the flag that marks the line as edited has to be set
        // by hand. The caret is at the end of the line, and one step right crosses the line end
        // and leaves it.
        theSourceLineChanged = true;
        Key(VK_RIGHT);
        EXPECT_EQ(Shown(doc), c.after) << c.before;
        ExpectUndoneToOriginal();
    }
    // An unchanged line is left as it is.
    StartCode("{\r    #define X^\ry");
    Key(VK_RIGHT);
    EXPECT_EQ(Shown(doc), "{\r    #define X\r^y");
}

TEST_F(SourceCodeTest, SetLineIndentReplacesBlanksAndTabsAndKeepsTheCaret)
{
    StartCode("a\r\t  ^x\x01" "F---:-\x02;");
    // The result is the change in bytes, not in columns: one tab and two blanks are 3 bytes and
    // become 8 blanks, which gives 5. Going back to no indentation then gives -8. The caret moves
    // along with the x behind it.
    EXPECT_EQ(doc.SetLineIndent(2, 8), 5);
    EXPECT_EQ(Shown(doc), "a\r        ^x\x01" "F---:-\x02;");
    EXPECT_EQ(doc.SetLineIndent(2, 0), -8);
    EXPECT_EQ(Shown(doc), "a\r^x\x01" "F---:-\x02;");
    ExpectUndoneToOriginal();
    // Commands among the blanks stay.
    StartCode(" \x01" "F---:-\x02 ^x");
    // The line has one blank on each side of the command. Both end up in front of it, so the
    // number of bytes does not change and the result is 0.
    EXPECT_EQ(doc.SetLineIndent(0, 2), 0);
    EXPECT_EQ(Shown(doc), "  \x01" "F---:-\x02^x");
}

TEST_F(SourceCodeTest, TheSearchForAStatementsOpenerStopsAfterFiftyLines)
{
    std::string text = "if (x)\r    a;\r";
    // Sixty statements put the if out of reach of the search. Without an opener the new line keeps
    // the indentation of the line above, 4, while the short text below finds the if and returns to
    // 0.
    for (int i = 0; i < 60; ++i)
        text += "    b;\r";
    StartCode(text + "    c;^");
    Char('\r');
    EXPECT_EQ(Shown(doc), text + "    c;\r    ^");
    StartCode("if (x)\r    a;^");
    Char('\r');
    EXPECT_EQ(Shown(doc), "if (x)\r    a;\r^");
}

TEST_F(SourceCodeTest, CommentsAndStatementsAreColouredAsTheyAreTyped)
{
    StartCode("x = 1; ^");
    Type("//");
    const std::string& t = doc.GetTextRef();
    const size_t marker = t.find("//");
    ASSERT_NE(marker, std::string::npos);
    // The search gives the position of a font command in front of the slashes, or a negative value
    // if there is none, which must not be used to read a command.
    const int32_t font = doc.FindCommandBackward('F', static_cast<int32_t>(marker), '?', 0);
    ASSERT_GE(font, 0);
    // Byte 4 of a font command is its colour letter, after the 0x01, the F and two characters for
    // the size.
    EXPECT_EQ(doc.GetCommandAt(font)[4], 'A' + 12) << R(t);
    EXPECT_EQ(doc.GetCaret(), static_cast<int32_t>(marker) + 2);
    ExpectUndoneToOriginal();

    // A third slash or an earlier comment changes nothing.
    StartCode("a; // b /^");
    Type("/");
    EXPECT_EQ(Shown(doc), "a; // b //^");

    StartCode("    return 0^");
    Type(";");
    const std::string& r = doc.GetTextRef();
    const int32_t colour = doc.FindCommandBackward('F', static_cast<int32_t>(r.find("return")), '?', 0);
    ASSERT_GE(colour, 0);
    EXPECT_EQ(doc.GetCommandAt(colour)[4], 'A' + 13) << R(r);
    // The caret has to follow the typed semicolon directly, with no font command in between,
    // although commands were inserted earlier in the line.
    EXPECT_EQ(r[static_cast<size_t>(doc.GetCaret()) - 1], ';') << R(r);
    ExpectUndoneToOriginal();

    StartCode("x = 0^");
    Type(";");
    // Shown keeps command bytes, so equal texts mean that an ordinary assignment got no colour.
    EXPECT_EQ(Shown(doc), "x = 0;^");
}

TEST_F(SourceCodeTest, NotesThatAreNotSourceOnlyContinueTheirNumbering)
{
    theSourceCodeEdit = false;
    // This text goes through Start, so the braces here are command bytes again. The new line takes
    // number 2 between the items, and the old second item is renumbered to 3.
    Start("{CN:1.|7|A|||||1B|1}one^\r{CN:2.|7|A|||||1B|2}two$");
    Char('\r');
    EXPECT_EQ(doc.Shown(), "{CN:1.|7|A|||||1B|1}one\r{CN:2.|7|A|||||1B|2}^\r{CN:3.|7|A|||||1B|3}two$");
    ReplayUndoRedo();

    // No indentation outside program source.
    Start("    if (x)^$");
    Char('\r');
    EXPECT_EQ(doc.Shown(), "    if (x)\r^$");
}

TEST_F(SourceCodeTest, ShiftLineEndStartsAParagraphWithoutFirstLineIndent)
{
    theSourceCodeEdit = false;
    Start("{LL000000+025}ab^cd\rnext$");
    const int32_t p = doc.GetCaret();
    doc.InsertChar('\r');
    // The line end is inserted and reported by hand because the shift state has to be passed
    // along. p was read before the insertion, so it is the position of the new line end. Only the
    // new paragraph loses the first-line indent of 0.25; the one after it gets the old layout
    // written out.
    doc.OnLineEndTyped(p, {.shift = true});
    EXPECT_EQ(doc.Shown(), "{LL000000+025}ab\r{LL000000}^cd\r{LL000000+025}next$");
}

TEST_F(SourceCodeTest, DeleteAndBackspaceFollowTheLinesOfTheCode)
{
    struct Case { const char* before; int key; const char* after; };
    const Case cases[] = {
        {"a;\r  ^  \rb;", VK_DELETE, "a;\r^b;"},                       // an empty line goes whole
        {"// one^\r    //  two\rx", VK_DELETE, "// one^two\rx"},        // comment lines join
        {"// one^\r    x;", VK_DELETE, "// one^    x;"},                // not onto code
        {"{\r    if (x)\r        ^y;", '\b', "{\r    if (x)\r    ^y;"}, // back to the line indented less
        {"{\r    a;\r    // c\r        ^y;", '\b', "{\r    a;\r    // c\r    ^y;"},
        {"{\r    a;\r\r        ^y;", '\b', "{\r    a;\r\r    ^y;"},     // empty lines are passed over
        {"x;\r    a^b", '\b', "x;\r    ^b"},                           // text before the caret
        {"    ^y;", '\b', "   ^y;"},                                   // nothing indented less
    };
    for (const Case& c : cases) {
        StartCode(c.before);
        // Delete arrives as a key and backspace as a character, so each row takes the route its
        // key has in the editor.
        if (c.key == VK_DELETE)
            Key(VK_DELETE);
        else
            Char(c.key);
        EXPECT_EQ(Shown(doc), c.after) << c.before;
        ExpectUndoneToOriginal();
    }
    // Shift keeps the plain keys.
    StartCode("a;\r  ^  \rb;");
    doc.DeleteChar({.shift = true});
    // With shift only the single blank behind the caret goes, where the plain key in the first row
    // removed the whole empty line.
    EXPECT_EQ(Shown(doc), "a;\r  ^ \rb;");
}

TEST_F(SourceCodeTest, EditModeDecidesOnceAndLeavingItTidiesTheCaretLine)
{
    CCollectionData topic;
    topic.SetCaption("\\src\\lib.c");
    doc.SetParentElement(&topic);
    int32_t caret = 0;
    doc.SetRaw(Code("{\r    #if X^\r}", caret), caret);
    // Cleared first, so that the value checked after OnEnterEdit comes from the captions. The note
    // has none of its own here, and the topic's path decides.
    theSourceCodeEdit = false;
    doc.OnEnterEdit();
    EXPECT_TRUE(theSourceCodeEdit);
    doc.SetCaret(caret);
    Char('1');
    // Typing the 1 changed the caret's line, so leaving edit mode moves the directive from column
    // 4 to 0, just as moving the caret off the line would.
    doc.OnExitEdit();
    EXPECT_FALSE(theSourceCodeEdit);
    EXPECT_EQ(doc.GetTextRef(), "{\r#if X1\r}\x17");
    // The note belongs to the fixture and outlives the local topic, so it must not keep pointing
    // to it.
    doc.SetParentElement(nullptr);
}
