// A database made, given fields and records through the menus of the running program, saved,
// and read back after a restart.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "ProgramDriver.h"
#include "ProgramFixtureFiles.h"

using namespace program_test;

namespace {

bool ReadDatabases(const std::string& file, std::vector<CDatabaseFile>& databases)
{
    return ReadTopLevelDatabases(file, databases);
}

} // namespace

TEST(ProgramDatabase, FieldsAndRecordsAddedByMenuAreSavedAndReadBack)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-database-");
    const std::string file = (run.folders.Data() / "Overview.kvb").string();
    // The skill level whose Insert menu shows the database entries.
    std::ofstream(run.folders.Data() / "KV.INI", std::ios::binary) << "[Misc]\r\nCurrentComplexityLevel=4\r\n";
    ASSERT_TRUE(run.Start()) << "the main window did not appear";
    WaitForQuiet();
    const std::string w = std::to_string(run.window);

    // Insert | Database / Grid | Database: the new database's caption is edited at once.
    EXPECT_TRUE(RunXDo("mousemove --window " + w + " 60 100 click 1"));
    WaitForQuiet();
    EXPECT_TRUE(MenuKeys(run, {"alt+i", "d"}, true));
    EXPECT_TRUE(RunXDo("key d"));
    EXPECT_TRUE(RunXDo("type --delay 40 Contacts"));
    EXPECT_TRUE(RunXDo("key Return"));
    WaitForQuiet();
    // Two text fields (Insert | Field | Text, Ctrl+Shift+X).
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(RunXDo("key ctrl+shift+x"));
        WaitForQuiet();
    }
    SaveWindowShot("KV_SHOT_DATABASE_FIELDS", run.window);
    // Two records (Insert | Database / Grid | Record, Ctrl+Shift+R).
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(RunXDo("key Escape key ctrl+shift+r"));
        WaitForQuiet();
    }
    SaveWindowShot("KV_SHOT_DATABASE_RECORDS", run.window);
    ASSERT_TRUE(run.Close()) << "the program did not end cleanly";

    std::vector<CDatabaseFile> databases;
    ASSERT_TRUE(ReadDatabases(file, databases));
    ASSERT_EQ(databases.size(), 1u);
    EXPECT_EQ(databases[0].caption, "Contacts");
    EXPECT_EQ(databases[0].columns.size(), 2u);
    EXPECT_EQ(databases[0].rows.size(), 2u);

    // After a restart the database is there as it was saved.
    ASSERT_TRUE(run.Start()) << "the main window did not appear again";
    WaitForQuiet();
    SaveWindowShot("KV_SHOT_DATABASE_RESTART", run.window);
    ASSERT_TRUE(run.Close());
    std::vector<CDatabaseFile> again;
    ASSERT_TRUE(ReadDatabases(file, again));
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0].columns, databases[0].columns);
    EXPECT_EQ(again[0].rows, databases[0].rows);
}
