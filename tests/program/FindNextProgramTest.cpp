// Find and Find Next in the running program, driven by real X input: Ctrl+F opens the Find
// dialog, the key typed and Find go to the first note holding it, F3 passes the end of that
// note's text and moves on to the next one. Each hit is marked by a letter typed at it.
#include <gtest/gtest.h>

#include <cstdlib>

#include "ProgramDriver.h"
#include "ProgramFixtureFiles.h"

using namespace program_test;

TEST(ProgramFindNext, FindAndF3GoFromItemToItem)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-findnext-");
    const std::string file = (run.folders.Data() / "Overview.kvb").string();
    ASSERT_TRUE(run.Start() && run.Close()) << "the first run did not end cleanly";
    // The selector lists them as: the root, Start, Hit one, Hit two.
    ASSERT_TRUE(AppendNoteToFile(file, "Hit two", "another target here"));
    ASSERT_TRUE(AppendNoteToFile(file, "Hit one", "a target word"));
    ASSERT_TRUE(AppendNoteToFile(file, "Start", "nothing to see"));
    ASSERT_TRUE(run.Start()) << "the main window did not appear";
    WaitForQuiet(run.pid);
    const std::string w = std::to_string(run.window);

    EXPECT_TRUE(RunXDo("mousemove --window " + w + " 60 100 click 1"));
    WaitForQuiet(run.pid);
    EXPECT_TRUE(RunXDo("key ctrl+f"));
    const Window dialog = run.WaitFor("Find");
    ASSERT_NE(dialog, 0u) << "Ctrl+F opens the Find dialog";
    EXPECT_TRUE(RunXDo("key ctrl+a type target"));
    SaveWindowShot("KV_SHOT_FIND_DIALOG", dialog);
    EXPECT_TRUE(RunXDo("key Return"));
    WaitForQuiet(run.pid);
    EXPECT_TRUE(RunXDo("type X"));
    WaitForQuiet(run.pid);
    SaveWindowShot("KV_SHOT_FIND_FIRST", run.window);

    // The first F3 reports the end of this note's text, the second goes on to the next note.
    EXPECT_TRUE(RunXDo("key F3"));
    WaitForQuiet(run.pid);
    EXPECT_TRUE(RunXDo("key F3"));
    WaitForQuiet(run.pid);
    EXPECT_TRUE(RunXDo("type Y"));
    WaitForQuiet(run.pid);
    SaveWindowShot("KV_SHOT_FIND_SECOND", run.window);

    ASSERT_TRUE(run.Close()) << "the program did not end cleanly";
    EXPECT_EQ(ReadNoteText(file, "Start"), "nothing to see\x17") << "the note without the key stays as it was";
    EXPECT_NE(ReadNoteText(file, "Hit one").find("a Xtarget word"), std::string::npos) << ReadNoteText(file, "Hit one");
    EXPECT_NE(ReadNoteText(file, "Hit two").find("another Ytarget here"), std::string::npos)
        << ReadNoteText(file, "Hit two");
}
