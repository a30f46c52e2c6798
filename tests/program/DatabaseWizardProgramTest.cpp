// The database wizard of the running program (Insert | Database / Grid | Database Wizard...) by
// real keys and clicks: a database from the constructor, one from the samples and one imported
// from a comma-separated file with its records, all saved and read back from the data file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "ProgramDriver.h"
#include "ProgramFixtureFiles.h"

using namespace program_test;

namespace {

constexpr int kText = 2, kNumeric = 3, kDate = 4;

// Window points of the sheet's controls (the page's client; fixed fonts of the test display).
struct CPoint {
    int x, y;
};
constexpr CPoint kWaySample{38, 79}, kWayImport{38, 155};
constexpr CPoint kTableClients{80, 191}, kTableBooks{40, 260}, kFieldNotes{176, 346};
constexpr CPoint kAddField{321, 185}, kAddAll{321, 223}, kNewFieldThird{376, 203};
constexpr CPoint kImportButton{62, 146}, kStructureOnly{30, 180};

std::string Click(Window window, CPoint at)
{
    return "mousemove --window " + std::to_string(window) + " " + std::to_string(at.x) + " " + std::to_string(at.y) +
           " click 1";
}

} // namespace

TEST(ProgramDatabaseWizard, EachWayBuildsADatabaseThatIsSaved)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-dbwizard-");
    const std::string file = (run.folders.Data() / "Overview.kvb").string();
    std::ofstream(run.folders.Data() / "KV.INI", std::ios::binary) << "[Misc]\r\nCurrentComplexityLevel=4\r\n";
    const std::string csv = (run.folders.Base() / "Stock list.csv").string();
    std::ofstream(csv, std::ios::binary) << "Item,Count,Bought\r\nPen,3,1/2/2024\r\nInk,12,3/4/2024\r\n";
    ASSERT_TRUE(run.Start()) << "the main window did not appear";
    WaitForQuiet();
    const std::string w = std::to_string(run.window);
    // At the root: the first time by a click on its line, later by Home in the selector (a click
    // on the new database's line there would start editing its caption).
    bool first = true;
    auto openWizard = [&] {
        EXPECT_TRUE(RunXDo(first ? "mousemove --window " + w + " 60 100 click 1" : std::string("key Home")));
        first = false;
        EXPECT_TRUE(MenuKeys(run, {"alt+i", "d", "w"}));
        return run.WaitFor("Database Wizard");
    };

    // The constructor: Next without a field is refused with a message, then two fields, the
    // second made numeric in its type cell, and a name typed over the suggested one.
    Window wizard = openWizard();
    ASSERT_NE(wizard, 0u) << "no wizard";
    SaveWindowShot("KV_SHOT_DBWIZARD_START", wizard);
    EXPECT_TRUE(RunXDo("key Return"));
    EXPECT_TRUE(RunXDo("key Return"));
    EXPECT_TRUE(RunXDo("key alt+n"));
    EXPECT_NE(WaitForMessageBox(run), 0u) << "no message for no field";
    EXPECT_FALSE(WaitForFocusIn(run.display, wizard, std::chrono::seconds(1))) << "no message for no field";
    EXPECT_TRUE(RunXDo("key Return"));
    EXPECT_TRUE(WaitForFocusIn(run.display, wizard, std::chrono::seconds(5)));
    EXPECT_TRUE(RunXDo("key alt+a"));
    EXPECT_TRUE(RunXDo("type --delay 40 Item"));
    EXPECT_TRUE(RunXDo("key Return"));
    EXPECT_TRUE(RunXDo("key alt+a"));
    EXPECT_TRUE(RunXDo("type --delay 40 Count"));
    for (const char* key : {"Tab", "F2", "Down", "Return"})
        EXPECT_TRUE(RunXDo(std::string("key ") + key));
    SaveWindowShot("KV_SHOT_DBWIZARD_CONSTRUCTOR", wizard);
    EXPECT_TRUE(RunXDo("key alt+n"));
    EXPECT_TRUE(RunXDo("type --delay 40 Stock"));
    EXPECT_TRUE(RunXDo("key Return"));
    EXPECT_TRUE(RunXDo("key Return"));
    EXPECT_TRUE(WaitForWindowDestroyed(run.display, wizard, std::chrono::seconds(10)));

    // The samples: "Notes" of "Clients", then all of "Books" (its "Notes" too), the third field
    // renamed in place; the suggested name is the first table's.
    wizard = openWizard();
    ASSERT_NE(wizard, 0u);
    EXPECT_TRUE(RunXDo("key Return"));
    EXPECT_TRUE(RunXDo(Click(wizard, kWaySample)));
    EXPECT_TRUE(RunXDo("key Return"));
    EXPECT_TRUE(RunXDo(Click(wizard, kTableClients)));
    EXPECT_TRUE(RunXDo(Click(wizard, kFieldNotes)));
    EXPECT_TRUE(RunXDo(Click(wizard, kAddField)));
    EXPECT_TRUE(RunXDo(Click(wizard, kTableBooks)));
    EXPECT_TRUE(RunXDo(Click(wizard, kAddAll)));
    EXPECT_TRUE(RunXDo(Click(wizard, kNewFieldThird)));
    EXPECT_TRUE(RunXDo("key F2"));
    EXPECT_TRUE(RunXDo("key ctrl+a"));
    EXPECT_TRUE(RunXDo("type --delay 40 Heading"));
    EXPECT_TRUE(RunXDo("key Return"));
    SaveWindowShot("KV_SHOT_DBWIZARD_SAMPLES", wizard);
    EXPECT_TRUE(RunXDo("key alt+n"));
    EXPECT_TRUE(RunXDo("key alt+n"));
    EXPECT_TRUE(RunXDo("key Return"));
    EXPECT_TRUE(WaitForWindowDestroyed(run.display, wizard, std::chrono::seconds(10)));

    // The import: the file chosen in the file dialog, with its records.
    wizard = openWizard();
    ASSERT_NE(wizard, 0u);
    EXPECT_TRUE(RunXDo("key Return"));
    EXPECT_TRUE(RunXDo(Click(wizard, kWayImport)));
    EXPECT_TRUE(RunXDo("key Return"));
    EXPECT_TRUE(RunXDo(Click(wizard, kImportButton)));
    const Window chooser = run.WaitFor("Import");
    ASSERT_NE(chooser, 0u) << "no file dialog";
    EXPECT_TRUE(TypeIntoFileChooser(run, chooser, csv));
    EXPECT_TRUE(RunXDo("key Return"));
    EXPECT_TRUE(WaitForFocusIn(run.display, wizard, std::chrono::seconds(10)));
    EXPECT_TRUE(RunXDo(Click(wizard, kStructureOnly)));
    SaveWindowShot("KV_SHOT_DBWIZARD_IMPORT", wizard);
    EXPECT_TRUE(RunXDo("key alt+n"));
    EXPECT_TRUE(RunXDo("key alt+n"));
    EXPECT_TRUE(RunXDo("key Return"));
    EXPECT_TRUE(WaitForWindowDestroyed(run.display, wizard, std::chrono::seconds(10)));
    SaveWindowShot("KV_SHOT_DBWIZARD_DONE", run.window);
    ASSERT_TRUE(run.Close()) << "the program did not end cleanly";

    std::vector<CDatabaseFile> databases;
    ASSERT_TRUE(ReadTopLevelDatabases(file, databases));
    ASSERT_EQ(databases.size(), 3u);
    std::map<std::string, CDatabaseFile> byName;
    for (const CDatabaseFile& database : databases)
        byName[database.caption] = database;
    std::map<std::string, std::vector<int>> kinds;
    ASSERT_TRUE(ReadTopLevelDatabaseKinds(file, kinds));

    ASSERT_EQ(byName.count("Stock"), 1u);
    const CDatabaseFile& stock = byName["Stock"];
    EXPECT_EQ(stock.columns, (std::vector<std::string>{"Item", "Count"}));
    EXPECT_EQ(kinds["Stock"], (std::vector<int>{kText, kNumeric}));
    EXPECT_EQ(stock.rows.size(), 1u);

    ASSERT_EQ(byName.count("Clients"), 1u);
    const CDatabaseFile& clients = byName["Clients"];
    EXPECT_EQ(clients.columns, (std::vector<std::string>{"Notes", "Book code", "Heading", "Writer", "ISBN",
                                                         "Publication date", "Publisher", "Translator", "Edition",
                                                         "Number of pages", "Notes"}));
    ASSERT_EQ(kinds["Clients"].size(), 11u);
    EXPECT_EQ(kinds["Clients"][5], kDate);
    EXPECT_EQ(kinds["Clients"][9], kNumeric);
    EXPECT_EQ(clients.rows.size(), 1u);

    ASSERT_EQ(byName.count("Stock list"), 1u);
    const CDatabaseFile& imported = byName["Stock list"];
    EXPECT_EQ(imported.columns, (std::vector<std::string>{"Item", "Count", "Bought"}));
    EXPECT_EQ(kinds["Stock list"], (std::vector<int>{kText, kNumeric, kDate}));
    ASSERT_EQ(imported.rows.size(), 3u);
    // The empty record is appended to the record array, the top of the grid.
    EXPECT_EQ(imported.rows[0], (std::vector<std::string>{"", "", ""}));
    EXPECT_EQ(imported.rows[1][0], "Pen");
    EXPECT_EQ(imported.rows[2][0], "Ink");
    EXPECT_EQ(imported.rows[2][1], "12");
}
