// "Disable Field Moving/Deleting" reached from the item properties palette of the running
// program, by real X input: it locks the current form's fields, the file keeps the lock, and the
// box of the next start frees them again.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "FieldMovingProgramFiles.h"
#include "ProgramDriver.h"
#include "ProgramFixtureFiles.h"

using namespace program_test;

namespace {

// The form on the selector's second line becomes current and the palette opens from the Selector
// menu (skill level 3); the palette's window, 0 when it did not open.
Window OpenPropertiesOfForm(CProgramSession& run)
{
    const std::string main = std::to_string(run.window);
    EXPECT_TRUE(RunXDo("mousemove --window " + main + " 60 100 click 1"));
    // The pointer stays off the menu, whose entry under it would open a submenu taking the keys.
    EXPECT_TRUE(RunXDo("mousemove --window " + main + " 100 450 key alt+l"));
    EXPECT_TRUE(XDo("key p"));
    const Window palette = run.WaitFor("Item properties - \"Order\"", std::chrono::seconds(10));
    WaitForQuiet();
    return palette;
}

} // namespace

TEST(ProgramFieldMoving, ThePropertiesPaletteLocksTheFormsFieldsAndFreesThemAgain)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-fieldlock-");
    const std::string file = (run.folders.Data() / "Overview.kvb").string();
    std::ofstream(run.folders.Data() / "KV.INI", std::ios::binary) << "[Misc]\r\nCurrentComplexityLevel=3\r\n";
    ASSERT_TRUE(run.Start() && run.Close()) << "the first run made the root file";
    ASSERT_TRUE(AppendFormToFile(file, "Order", {{"Name", "Ann"}, {"City", "Oslo"}}));
    bool locked = true;
    ASSERT_TRUE(ReadFormFieldLock(file, "Order", locked));
    ASSERT_FALSE(locked) << "a new form's fields move";

    ASSERT_TRUE(run.Start()) << "the main window did not appear";
    WaitForQuiet();
    Window palette = OpenPropertiesOfForm(run);
    ASSERT_NE(palette, 0u) << "Selector, Properties... opened no palette for the form";
    EXPECT_TRUE(RunXDo("mousemove --window " + std::to_string(palette) + " 10 10 key alt+m"));
    SaveWindowShot("KV_SHOT_FIELD_LOCK_ON", palette);
    ASSERT_TRUE(run.Close()) << "the program did not end cleanly";
    ASSERT_TRUE(ReadFormFieldLock(file, "Order", locked));
    EXPECT_TRUE(locked) << "the palette's box locked the form's fields";

    ASSERT_TRUE(run.Start()) << "the main window did not appear again";
    WaitForQuiet();
    palette = OpenPropertiesOfForm(run);
    ASSERT_NE(palette, 0u) << "the palette did not open again";
    SaveWindowShot("KV_SHOT_FIELD_LOCK_SHOWN", palette);
    EXPECT_TRUE(RunXDo("mousemove --window " + std::to_string(palette) + " 10 10 key alt+m"));
    ASSERT_TRUE(run.Close()) << "the program did not end cleanly";
    ASSERT_TRUE(ReadFormFieldLock(file, "Order", locked));
    EXPECT_FALSE(locked) << "the box freed the fields again";
}
