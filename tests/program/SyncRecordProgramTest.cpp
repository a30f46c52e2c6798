// Record-level merging in the running program, driven by real X input: two Syncbases of one
// caption share a grid database through Tools | Sync | Synchronize; each then has another record
// edited in the saved file, and a second Synchronize brings both edits into both databases
// without splitting them. The outcome is read from the saved file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "ProgramDriver.h"
#include "SyncRecordProgramFiles.h"

using namespace program_test;

namespace {

// Selects the first Syncbase below the root line and runs Tools | Sync | Synchronize.
void Synchronize(CProgramSession& run, const char* shot)
{
    const std::string w = std::to_string(run.window);
    EXPECT_TRUE(RunXDo("mousemove --window " + w + " 60 80 click 1"));
    EXPECT_TRUE(RunXDo("key Down"));
    EXPECT_TRUE(MenuKeys(run, {"alt+t", "y", "s"}));
    WaitForQuiet(run.pid);
    SaveWindowShot(shot, run.window);
}

std::vector<std::string> Grids(const std::string& file)
{
    std::vector<std::string> grids;
    EXPECT_TRUE(ReadSyncbaseGrids(file, grids));
    return grids;
}

} // namespace

TEST(ProgramSyncRecords, EditsOfOtherRecordsOnBothSidesMeetInOneDatabase)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-syncrec-");
    const std::string file = (run.folders.Data() / "Overview.kvb").string();
    std::ofstream(run.folders.Data() / "KV.INI", std::ios::binary) << "[Misc]\r\nCurrentComplexityLevel=4\r\n";
    ASSERT_TRUE(run.Start()) << "the main window did not appear";
    ASSERT_TRUE(run.Close());
    ASSERT_TRUE(AppendSyncbaseWithGrid(file, {"x", "y", "z"}));
    ASSERT_TRUE(AppendSyncbaseWithGrid(file, {}));

    // The first run gives the empty Syncbase the database.
    ASSERT_TRUE(run.Start()) << "the main window did not appear again";
    WaitForQuiet(run.pid);
    Synchronize(run, "KV_SHOT_SYNCREC_FIRST");
    ASSERT_TRUE(run.Close()) << "the program did not end cleanly";
    ASSERT_EQ((std::vector<std::string>{"x,y,z", "x,y,z"}), Grids(file));

    // Each side edits another record.
    ASSERT_TRUE(EditRecordInFile(file, 0, "y", "y-one"));
    ASSERT_TRUE(EditRecordInFile(file, 1, "z", "z-two"));
    ASSERT_EQ((std::vector<std::string>{"x,y-one,z", "x,y,z-two"}), Grids(file));

    ASSERT_TRUE(run.Start()) << "the main window did not appear a third time";
    WaitForQuiet(run.pid);
    Synchronize(run, "KV_SHOT_SYNCREC_SECOND");
    ASSERT_TRUE(run.Close()) << "the program did not end cleanly the third time";
    EXPECT_EQ((std::vector<std::string>{"x,y-one,z-two", "x,y-one,z-two"}), Grids(file));
}
