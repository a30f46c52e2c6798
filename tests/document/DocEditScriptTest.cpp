// Edit scripts that once broke a note's text or its undo, kept from the edit fuzzer (those with
// the line keys run in the editor view's tests).
#include "DocEditScript.h"
#include "DocTestSupport.h"

namespace {

using namespace std::string_literals;
using EditScriptTest = DocTest;

TEST_F(EditScriptTest, TextStaysValidAndUndoesToItsStart)
{
    struct Case { std::string note; int32_t caret; std::string script; };
    const Case cases[] = {
        // Delete after a paragraph pasted over a selection running back to the text start.
        {""s, 0, "tap5s9,0,fcd"s},
        // Typing with track changes over a selection that ends between a print and a layout
        // command, over inserted text and over mixed marks.
        {""s, 0, "Tp5c0,tbs0,22,ta"s},
        {""s, 0, "p5p5p5s20,0,wTfhtadwc30,ws20,64,tb"s},
    };
    for (const Case& c : cases) {
        EditScript::Machine machine;
        machine.Load(c.note, c.caret);
        EXPECT_TRUE(machine.Run(c.script) && machine.UndoAll()) << c.script << ": " << machine.Failure();
    }
}

TEST_F(EditScriptTest, ChecksCatchABrokenText)
{
    EditScript::Machine machine;
    machine.Load(D("ab{LC000000}c"), 0);
    machine.doc.SetRaw(D("ab{LC000000}c$"), 0); // a layout command inside a paragraph
    EXPECT_FALSE(machine.Run(">"));
    machine.doc.SetRaw(D("a{F---:-}b$"), 3); // the caret inside a command
    EXPECT_FALSE(machine.Run("s0,0,"));
    EXPECT_FALSE(machine.UndoAll()); // not the loaded text
}

} // namespace
