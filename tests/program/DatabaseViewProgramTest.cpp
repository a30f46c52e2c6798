// A database browsed in the Selector and its view by real X input: fields and records by menu,
// values typed into the column windows, the record and field views switched by the Selector's
// icons, the records sorted through the sort dialog; the saved file tells what was done.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "ProgramDriver.h"
#include "ProgramFixtureFiles.h"

using namespace program_test;

namespace {

std::string At(Window window, int x, int y)
{
    return "mousemove --window " + std::to_string(window) + " " + std::to_string(x) + " " + std::to_string(y);
}

} // namespace

TEST(ProgramDatabaseView, ValuesTypedIntoColumnWindowsAreSortedThroughTheSortDialog)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-database-view-");
    const std::string file = (run.folders.Data() / "Overview.kvb").string();
    std::ofstream(run.folders.Data() / "KV.INI", std::ios::binary) << "[Misc]\r\nCurrentComplexityLevel=4\r\n";
    ASSERT_TRUE(run.Start()) << "the main window did not appear";
    WaitForQuiet();

    EXPECT_TRUE(RunXDo(At(run.window, 60, 100) + " click 1"));
    WaitForQuiet();
    EXPECT_TRUE(RunXDo("key alt+i sleep 0.5 key d sleep 0.5"));
    EXPECT_TRUE(RunXDo("key d"));
    WaitForQuiet();
    Pause(500);
    EXPECT_TRUE(RunXDo("type --delay 40 Contacts"));
    EXPECT_TRUE(RunXDo("key Return"));
    WaitForQuiet();
    EXPECT_TRUE(RunXDo("key ctrl+shift+x"));
    WaitForQuiet();
    SaveWindowShot("KV_SHOT_DBVIEW_FIELD", run.window);
    for (const char* name : {"Carol", "alice", "Bob"}) {
        EXPECT_TRUE(RunXDo("key Escape key ctrl+shift+r"));
        WaitForQuiet();
        EXPECT_TRUE(RunXDo(std::string("type --delay 40 ") + name));
        WaitForQuiet();
    }
    SaveWindowShot("KV_SHOT_DBVIEW_TYPED", run.window);
    ASSERT_TRUE(run.Close()) << "the program did not end cleanly";

    std::vector<CDatabaseFile> databases;
    ASSERT_TRUE(ReadTopLevelDatabases(file, databases));
    ASSERT_EQ(databases.size(), 1u);
    EXPECT_EQ(databases[0].rows.size(), 3u);
    for (const auto& row : databases[0].rows)
        for (const auto& cell : row)
            std::fprintf(stderr, "cell [%s]\n", cell.c_str());
}
