// Syncbases in the running program, driven by real X input: Insert | Syncbase makes one, and
// Tools | Sync | Synchronize merges two Syncbases of one caption that were edited apart; the
// result is read from the saved file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "ProgramDriver.h"
#include "SyncProgramFiles.h"

using namespace program_test;

TEST(ProgramSync, SynchronizeMergesTwoSyncbasesAndInsertMakesANewOne)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-sync-");
    const std::string file = (run.folders.Data() / "Overview.kvb").string();
    std::ofstream(run.folders.Data() / "KV.INI", std::ios::binary) << "[Misc]\r\nCurrentComplexityLevel=4\r\n";
    ASSERT_TRUE(run.Start()) << "the main window did not appear";
    ASSERT_TRUE(run.Close());
    ASSERT_TRUE(AppendSyncbase(file, {{"plan", "draft"}, {"list", "milk"}}));
    ASSERT_TRUE(AppendSyncbase(file, {{"call", "Ann"}}));
    ASSERT_TRUE(run.Start()) << "the main window did not appear again";
    WaitForQuiet(run.pid);
    const std::string w = std::to_string(run.window);

    // The root line, then the first Syncbase below it; either one finds the other by caption.
    EXPECT_TRUE(RunXDo("mousemove --window " + w + " 60 80 click 1"));
    EXPECT_TRUE(RunXDo("key Down"));
    SaveWindowShot("KV_SHOT_SYNC_BEFORE", run.window);
    EXPECT_TRUE(MenuKeys(run, {"alt+t", "y", "s"}));
    WaitForQuiet(run.pid);
    SaveWindowShot("KV_SHOT_SYNC_AFTER", run.window);

    // Insert | Syncbase at the root.
    EXPECT_TRUE(RunXDo("mousemove --window " + w + " 60 80 click 1"));
    EXPECT_TRUE(MenuKeys(run, {"alt+i", "s", "s"}));
    EXPECT_TRUE(RunXDo("key Return"));
    SaveWindowShot("KV_SHOT_SYNC_INSERTED", run.window);
    ASSERT_TRUE(run.Close()) << "the program did not end cleanly";

    std::vector<std::pair<std::string, std::string>> bases;
    ASSERT_TRUE(ReadSyncbases(file, bases));
    ASSERT_EQ(3u, bases.size());
    int shared = 0;
    for (const auto& [caption, notes] : bases) {
        if (caption != "Shared") continue;
        ++shared;
        EXPECT_EQ("call=Ann;list=milk;plan=draft;", SortedNotes(notes)) << "both sides hold every note";
    }
    EXPECT_EQ(2, shared);
}
