// What a user types right after making an item, driven by real X input in the running program:
// a click that enters a note adds no empty line below its text (a click below the text of the
// note being edited adds one), and a new field's caption is typed at once after its key.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "ProgramDriver.h"
#include "ProgramFixtureFiles.h"

using namespace program_test;

TEST(ProgramNewItemTyping, AClickIntoANoteAddsNoEmptyLine)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-noteclick-");
    ASSERT_TRUE(run.Start()) << "the main window did not appear";
    WaitForQuiet();
    const std::string w = std::to_string(run.window);
    const auto at = [&w](int x, int y) { return "mousemove --window " + w + " " + std::to_string(x) + " " +
                                                std::to_string(y); };

    // F7, the caption, then a click below the (empty) text ends the caption and enters the note.
    EXPECT_TRUE(RunXDo("key F7"));
    EXPECT_TRUE(RunXDo("type Plan"));
    EXPECT_TRUE(RunXDo(at(700, 500) + " click 1"));
    EXPECT_TRUE(RunXDo("type abc"));
    EXPECT_TRUE(RunXDo("key ctrl+End"));
    EXPECT_TRUE(RunXDo("type Z"));
    // The root, the note again in the Selector, then into the note below its text, Ctrl+End.
    EXPECT_TRUE(RunXDo(at(40, 80) + " click 1"));
    EXPECT_TRUE(RunXDo(at(60, 100) + " click 1"));
    EXPECT_TRUE(RunXDo(at(700, 500) + " click 1"));
    EXPECT_TRUE(RunXDo("key ctrl+End"));
    EXPECT_TRUE(RunXDo("type Q"));
    SaveWindowShot("KV_SHOT_NOTE_CLICK", run.window);
    // A click below the text of the note being edited opens one new line there.
    EXPECT_TRUE(RunXDo(at(700, 500) + " click 1"));
    EXPECT_TRUE(RunXDo("type R"));

    ASSERT_TRUE(run.Close()) << "the program did not end cleanly";
    EXPECT_EQ(ReadNoteText((run.folders.Data() / "Overview.kvb").string(), "Plan"), "abcZQ\rR\x17");
}

TEST(ProgramNewItemTyping, TheCaptionTypedAfterTheNumberFieldKeyNamesTheField)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-fieldcaption-");
    ASSERT_TRUE(run.Start()) << "the main window did not appear";
    WaitForQuiet();
    const std::string w = std::to_string(run.window);
    const std::string centre = "mousemove --window " + w + " 400 300";

    // Insert, "More" (up from the first entry wraps to it), then Insert, Form, named Order.
    EXPECT_TRUE(RunXDo(centre + " key alt+i"));
    EXPECT_TRUE(RunXDo("key Up Return"));
    EXPECT_TRUE(RunXDo(centre + " key alt+i"));
    EXPECT_TRUE(RunXDo("key m"));
    EXPECT_TRUE(RunXDo("type Order"));
    EXPECT_TRUE(RunXDo("key Return"));
    // Insert > Field > Number by its key, its caption typed at once; then a text field the same way.
    EXPECT_TRUE(RunXDo("key shift+ctrl+n"));
    EXPECT_TRUE(RunXDo("type Amount"));
    EXPECT_TRUE(RunXDo("key Return"));
    EXPECT_TRUE(RunXDo("key shift+ctrl+x"));
    EXPECT_TRUE(RunXDo("type Name"));
    EXPECT_TRUE(RunXDo("key Return"));
    SaveWindowShot("KV_SHOT_FIELD_CAPTION", run.window);

    ASSERT_TRUE(run.Close()) << "the program did not end cleanly";
    std::vector<CFormFieldValue> fields;
    ASSERT_TRUE(ReadFormFields((run.folders.Data() / "Overview.kvb").string(), "Order", fields));
    ASSERT_EQ(fields.size(), 2u);
    EXPECT_EQ(fields[0].caption, "Name");
    EXPECT_EQ(fields[0].typeCode, 10);
    EXPECT_EQ(fields[1].caption, "Amount");
    EXPECT_EQ(fields[1].typeCode, 11);
}
