// The caret keys of the editor view over lines of a fixed number of characters: Home, End,
// Up, Down and the page keys through the note's caret primitives, each step undone and redone.
#include <string>

#include "document/DocEditScript.h"
#include "document/DocEditSupport.h"
#include "views/DocEditor.h"
#include "views/DocLayout.h"

namespace {

using namespace std::string_literals;

// The editor over the lines of FixedWidthHost (a page is one line); its layout only names the note.
struct NoteLayout
{
    CDocLayout layout;
};

class FixedWidthEditor : private NoteLayout, public CDocEditor
{
public:
    FixedWidthEditor(CDocData& doc, FixedWidthHost& host) : CDocEditor(layout), m_host(host), m_doc(doc)
    {
        layout.AttachElement(&doc);
    }

protected:
    bool MakeCaretLineVisible() override { return true; }
    void HideCaret() override {}
    int32_t CaretLineStart() override { return m_host.CaretLineStart(&m_doc); }
    int32_t CaretLineEnd() override { return m_host.CaretLineEnd(&m_doc); }
    int32_t PositionOnLineAbove() override { return m_host.PositionOnLineAbove(&m_doc); }
    int32_t PositionOnLineBelow() override { return m_host.PositionOnLineBelow(&m_doc); }
    bool IsCaretOnLastLine() override { return m_host.IsCaretOnLastLine(&m_doc); }
    int32_t PositionPageUp() override { return PositionOnLineAbove(); }
    int32_t PositionPageDown() override { return PositionOnLineBelow(); }
    void CaretToFirstVisibleLine() override {}

private:
    FixedWidthHost& m_host;
    CDocData& m_doc;
};

class EditorTest : public EditTest
{
protected:
    void Key(int vk, bool shift = false, bool ctrl = false)
    {
        const CDocKeyState keys{shift, ctrl};
        if (!doc.PreTranslateKey(vk, false, 0, keys))
            editor.OnKeyDown(vk, keys);
        Snap();
    }

    FixedWidthEditor editor{doc, host};
};

// The edit scripts with the line keys of the editor.
class EditorMachine : public EditScript::Machine
{
public:
    void PressKey(int vk, const CDocKeyState& keys) override { editor.OnKeyDown(vk, keys); }

private:
    FixedWidthEditor editor{doc, host};
};

TEST_F(EditorTest, TypingIntoAndNextToFontCommands)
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

TEST_F(EditorTest, DownOnTheLastLineAppendsALineEnd)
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

TEST_F(EditorTest, LineKeysGoThroughTheViewsLayout)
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
    editor.ScrollPageForward();
    EXPECT_EQ(doc.Shown(), "abcdefgh\r^xy$");
}

// Random keystrokes over a note with every kind of command: every undo step goes back to the
// bytes before it, and the caret never ends inside a command; every third round tracks changes.
TEST_F(EditorTest, RandomKeystrokesUndoBackToTheOriginalBytes)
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

using EditorScriptTest = DocTest;

TEST_F(EditorScriptTest, EditScriptsStayValidAndUndoToTheirStart)
{
    struct Case { std::string note; int32_t caret; std::string script; };
    const Case cases[] = {
        // Deleting over a paragraph start before a font command whose face held a line end.
        {"\xFF\xFF\xFF\xFF\xFF\x0A\x02\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\xFF\xFF_\xC0 F\xD5\xC9\x00\x00\x00\x00\x04\x0D\x01P0\x02\x01LR00000\x01" "F12A:Courier \x00\x0A\x0D" "FFFFFFFFNew\x02\x01\x00\x00\x00\x00\x00\x00\x82\x00\x00" "CN11111111111111\x00\x00\x00\x00\x00\x00\x03\x00.\x01" "F---SU:\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00"s,
         121,
         "tatatat.C^C<tatatatatatatatatatatatatatatatatatat.twp3s0,21,tatat s29,29,s29,29,s29,29,s29,29,s29,29,s29,29,s29,100,s100,29,s29,29,s29,29,s29,29,s29,29,s136,136,fafafafafafafafafafafafafafafafaS^S^S^fafafafafafafafafafafafafafafafafafafafafafafafafafafafafafap3dp3tbs0,132,fmbfot-S<twp3p0tatatatatatatatatat dtat dtaS>tap3p3p0C>C[dddddddwtaC]dddC>c40,ddddwodtwwwwc26,tbt c37,ddddybc37,ddc37,ddddddddddt\x09" "fmoddddddddd"s},
    };
    for (const Case& c : cases) {
        EditorMachine machine;
        machine.Load(c.note, c.caret);
        EXPECT_TRUE(machine.Run(c.script) && machine.UndoAll()) << c.script << ": " << machine.Failure();
    }
}

} // namespace
