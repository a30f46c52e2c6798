// Insert | Database / Grid | Database Totals on a database of the running program: the totals
// note stands before the database in the saved file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "ProgramDriver.h"
#include "ProgramFixtureFiles.h"

using namespace program_test;

TEST(ProgramDatabaseTotals, TotalsNoteOfTheCurrentDatabase)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-dbtotals-");
    const std::string file = (run.folders.Data() / "Overview.kvb").string();
    ASSERT_TRUE(run.Start() && run.Close());
    // The skill level whose Insert menu shows the database entries.
    std::ofstream(run.folders.Data() / "KV.INI", std::ios::binary) << "[Misc]\r\nCurrentComplexityLevel=4\r\n";
    ASSERT_TRUE(AppendDatabaseToFile(file, {"Stock", {"Item", "Shelf"}, {{"nut", "A1"}, {"bolt", "B2"}}}));
    ASSERT_TRUE(run.Start()) << "the main window did not appear";
    WaitForQuiet(run.pid);
    const std::string w = std::to_string(run.window);
    // The Selector's lines: Overview, Stock, then its records.
    EXPECT_TRUE(RunXDo("mousemove --window " + w + " 50 99 click 1"));
    WaitForQuiet(run.pid);
    EXPECT_TRUE(MenuKeys(run, {"alt+i", "d", "b"}));
    WaitForQuiet(run.pid);
    SaveWindowShot("KV_SHOT_DBTOTALS", run.window);
    ASSERT_TRUE(run.Close()) << "the program did not end cleanly";

    std::vector<CTopLevelItem> items;
    ASSERT_TRUE(ReadTopLevelItems(file, items));
    std::vector<std::string> captions;
    for (const CTopLevelItem& item : items)
        captions.push_back(item.caption);
    const auto note = std::find(captions.begin(), captions.end(), "Stock totals");
    const auto database = std::find(captions.begin(), captions.end(), "Stock");
    ASSERT_NE(note, captions.end()) << "no totals note";
    ASSERT_NE(database, captions.end());
    EXPECT_EQ(note + 1, database) << "the note stands just before the database";
    const std::string text = ReadNoteText(file, "Stock totals");
    EXPECT_NE(text.find("Name      Min       Max       Ave       Total\rItem      "), std::string::npos) << text;
    EXPECT_NE(text.find("\rShelf     "), std::string::npos) << text;
}
