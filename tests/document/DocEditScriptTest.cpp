// Edit scripts that once broke a note's text or its undo, kept from the edit fuzzer.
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
        // Deleting over a paragraph start before a font command whose face held a line end.
        {"\xFF\xFF\xFF\xFF\xFF\x0A\x02\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\xFF\xFF_\xC0 F\xD5\xC9\x00\x00\x00\x00\x04\x0D\x01P0\x02\x01LR00000\x01" "F12A:Courier \x00\x0A\x0D" "FFFFFFFFNew\x02\x01\x00\x00\x00\x00\x00\x00\x82\x00\x00" "CN11111111111111\x00\x00\x00\x00\x00\x00\x03\x00.\x01" "F---SU:\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00"s,
         121,
         "tatatat.C^C<tatatatatatatatatatatatatatatatatatat.twp3s0,21,tatat s29,29,s29,29,s29,29,s29,29,s29,29,s29,29,s29,100,s100,29,s29,29,s29,29,s29,29,s29,29,s136,136,fafafafafafafafafafafafafafafafaS^S^S^fafafafafafafafafafafafafafafafafafafafafafafafafafafafafafap3dp3tbs0,132,fmbfot-S<twp3p0tatatatatatatatatat dtat dtaS>tap3p3p0C>C[dddddddwtaC]dddC>c40,ddddwodtwwwwc26,tbt c37,ddddybc37,ddc37,ddddddddddt\x09" "fmoddddddddd"s},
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
