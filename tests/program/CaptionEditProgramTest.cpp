// The selector's caption edit in the running program driven by real X input: the stamp keys
// each put one stamp into the caption; the result is read from the saved file.
#include <gtest/gtest.h>

#include <cstdlib>

#include "ProgramDriver.h"
#include "ProgramFixtureFiles.h"

using namespace program_test;

TEST(ProgramCaptionEdit, TheCountStampKeyPutsOneStampEachIntoTheCaption)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-capstamp-");
    const std::string file = (run.folders.Data() / "Overview.kvb").string();
    ASSERT_TRUE(run.Start()) << "the main window did not appear";
    ASSERT_TRUE(run.Close());
    ASSERT_TRUE(AppendTopicToFile(file, "Plan", {}));
    ASSERT_TRUE(run.Start()) << "the main window did not appear again";
    WaitForQuiet();
    const std::string w = std::to_string(run.window);

    // Lines: the root, Plan. Enter edits the current line's caption.
    EXPECT_TRUE(RunXDo("mousemove --window " + w + " 60 100 click 1"));
    EXPECT_TRUE(RunXDo("key Return"));
    EXPECT_TRUE(RunXDo("mousemove --window " + w + " 120 100 key End"));
    EXPECT_TRUE(RunXDo("key ctrl+k"));
    EXPECT_TRUE(RunXDo("key ctrl+k"));
    EXPECT_TRUE(RunXDo("type x"));
    SaveWindowShot("KV_SHOT_CAPTION_STAMP", run.window);
    EXPECT_TRUE(RunXDo("key Return"));

    ASSERT_TRUE(run.Close()) << "the program did not end cleanly";
    std::vector<CTopLevelItem> items;
    ASSERT_TRUE(ReadTopLevelItems(file, items));
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].caption, "Plan1 2 x") << "one count stamp per key, with the default suffix";
}
