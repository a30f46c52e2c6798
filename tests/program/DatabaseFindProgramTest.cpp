// Find inside a database in the running program, driven by real X input: with a record line
// current, Ctrl+F and the key go to the record's cell holding it, the hit selected in its
// column's window (a letter typed replaces it); F3 twice goes on to a later record's cell. The saved
// file tells which cells took the letters and which record ended current. The Selector's
// highlighted line follows each hit to its record.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "ProgramDriver.h"
#include "ProgramFixtureFiles.h"

using namespace program_test;

TEST(ProgramDatabaseFind, CtrlFInADatabaseSelectsTheHitInARecordsCell)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-database-find-");
    const std::string file = (run.folders.Data() / "Overview.kvb").string();
    ASSERT_TRUE(run.Start() && run.Close()) << "the first run did not end cleanly";
    ASSERT_TRUE(AppendNoteToFile(file, "After", "a target past the records"));
    CDatabaseFile staff;
    staff.caption = "Staff";
    staff.columns = {"Name", "Note"};
    staff.rows = {{"Ann", "plain"}, {"Ben", "nothing"}, {"Cid", "has target"}, {"target Dee", "x"}};
    staff.currentRow = 1;
    // The Selector lists: the root, Staff with its four records, After.
    ASSERT_TRUE(AppendDatabaseToFile(file, staff));
    ASSERT_TRUE(run.Start()) << "the main window did not appear";
    WaitForQuiet(run.pid);
    const std::string w = std::to_string(run.window);

    // The database's line, then Down to its first record.
    EXPECT_TRUE(RunXDo("mousemove --window " + w + " 60 100 click 1"));
    WaitForQuiet(run.pid);
    const int staffRow = HighlightedSelectorRow(run);
    EXPECT_TRUE(RunXDo("key Down"));
    WaitForQuiet(run.pid);
    const int annRow = HighlightedSelectorRow(run);
    ASSERT_GT(staffRow, 0) << "the database's line is highlighted";
    ASSERT_GT(annRow, staffRow) << "Down highlights the first record's line";
    // The Selector's lines are of one height: the record n lines below Ann is at annRow + n * line.
    const int line = annRow - staffRow;
    SaveWindowShot("KV_SHOT_DBFIND_START", run.window);
    EXPECT_TRUE(RunXDo("key ctrl+f"));
    const Window dialog = run.WaitFor("Find");
    ASSERT_NE(dialog, 0u) << "Ctrl+F opens the Find dialog";
    EXPECT_TRUE(RunXDo("key ctrl+a type target"));
    EXPECT_TRUE(RunXDo("key Return"));
    EXPECT_TRUE(WaitForWindowDestroyed(run.display, dialog, std::chrono::seconds(10)));
    WaitForQuiet(run.pid);
    SaveWindowShot("KV_SHOT_DBFIND_FIRST", run.window);
    EXPECT_NEAR(HighlightedSelectorRow(run), annRow + 2 * line, 2) << "the highlight is on Cid's line";
    EXPECT_TRUE(RunXDo("type X"));
    WaitForQuiet(run.pid);

    // The first F3 reports the end of Cid's Note cell, the second goes on to Dee's Name cell.
    EXPECT_TRUE(RunXDo("key F3"));
    WaitForQuiet(run.pid);
    EXPECT_TRUE(RunXDo("key F3"));
    WaitForQuiet(run.pid);
    SaveWindowShot("KV_SHOT_DBFIND_SECOND", run.window);
    EXPECT_NEAR(HighlightedSelectorRow(run), annRow + 3 * line, 2) << "the highlight is on Dee's line";
    EXPECT_TRUE(RunXDo("type Y"));
    WaitForQuiet(run.pid);
    // Leaving the column window stores the cell.
    EXPECT_TRUE(RunXDo("key Escape"));
    WaitForQuiet(run.pid);

    ASSERT_TRUE(run.Close()) << "the program did not end cleanly";
    std::vector<CDatabaseFile> databases;
    ASSERT_TRUE(ReadTopLevelDatabases(file, databases));
    ASSERT_EQ(databases.size(), 1u);
    const std::vector<std::vector<std::string>> expected = {
        {"Ann", "plain"}, {"Ben", "nothing"}, {"Cid", "has X"}, {"Y Dee", "x"}};
    EXPECT_EQ(databases[0].rows, expected) << "each typed letter replaced the selected hit in its cell";
    EXPECT_EQ(databases[0].currentRow, 4) << "the record of the last hit is current";
    EXPECT_EQ(ReadNoteText(file, "After"), "a target past the records\x17");
}
