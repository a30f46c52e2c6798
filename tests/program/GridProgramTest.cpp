// Grids reached from the menus of the running program on a fresh data file: Insert | Spreadsheet
// makes one, shown beside a selector that leaves it half the window; formulas typed into its cells
// compute, and Insert | Database / Grid | Chart charts the selected cells. And a database's record
// form, where Tab goes to the next field.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "ProgramDriver.h"
#include "ProgramFixtureFiles.h"

using namespace program_test;

namespace {

constexpr unsigned long kSelectorBlue = 0x0000FF; // palette index 12, the settings' selector background

// The settings of a new user, but for the selector painted blue to be measured.
void WriteBlueSelectorSettings(const CProgramSession& run, const std::string& misc = std::string())
{
    std::ofstream(run.folders.Data() / "KV.INI", std::ios::binary)
        << "[Shooter]\r\nShowShooter=0\r\n[ColorSet]\r\nSelector Background=12\r\n[Misc]\r\nAnimatedSelector=1\r\n"
        << misc;
}

// The top of the selector's blue pane in the main window, and its width on a row well below it.
bool MeasureSelector(CProgramSession& run, int& top, int& width)
{
    for (top = 0; top < 300; ++top)
        if (CountPixels(run.display, run.window, 100, top, 1, 1, kSelectorBlue) == 1)
            break;
    width = CountPixels(run.display, run.window, 0, top + 300, 898, 1, kSelectorBlue);
    return top < 300 && width > 0;
}

// Waits until the selector's width has stopped changing (it follows the active item in steps).
int SettledSelectorWidth(CProgramSession& run, int& top)
{
    int width = -1, last = -2;
    for (int i = 0; i < 50 && width != last; ++i) {
        last = width;
        WaitForQuiet();
        Pause(100);
        MeasureSelector(run, top, width);
    }
    return width;
}

} // namespace

TEST(ProgramGrid, InsertSpreadsheetShowsAGridWhoseFormulasComputeAndWhoseCellsChart)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-grid-");
    const std::string file = (run.folders.Data() / "Overview.kvb").string();
    WriteBlueSelectorSettings(run);
    ASSERT_TRUE(run.Start()) << "the main window did not appear";
    WaitForQuiet();
    const std::string w = std::to_string(run.window);

    // The root current; the Insert menu's More shows every entry; Insert | Spreadsheet.
    EXPECT_TRUE(RunXDo("mousemove --window " + w + " 60 100 click 1"));
    EXPECT_TRUE(MenuKeys(run, {"alt+i", "Up Return"}));
    EXPECT_TRUE(MenuKeys(run, {"alt+i", "p"}));
    EXPECT_TRUE(RunXDo("type --delay 40 Sheet"));
    EXPECT_TRUE(RunXDo("key Return"));
    int top = 0;
    const int selector = SettledSelectorWidth(run, top);
    SaveWindowPicture("KV_SHOT_GRID_INSERTED", run.display, run.window);
    // The grid is current, and its window has half the work area beside the selector.
    EXPECT_GT(selector, 200);
    EXPECT_LE(selector, 900 / 2) << "the grid's window is squeezed beside the long selector";

    // A click on the top-left cell (beside the row numbers, under the column captions); two
    // formulas, the second referring to the first.
    const int cellX = selector + 3 + 50 + 38, cellY = top + 34;
    EXPECT_TRUE(RunXDo("mousemove --window " + w + " " + std::to_string(cellX) + " " + std::to_string(cellY) +
                       " click 1"));
    EXPECT_TRUE(RunXDo("type --delay 60 =2*3"));
    EXPECT_TRUE(RunXDo("key Tab"));
    EXPECT_TRUE(RunXDo("type --delay 60 =A1+1"));
    EXPECT_TRUE(RunXDo("key Return"));
    // The two cells selected; Insert | Database / Grid | Chart.
    EXPECT_TRUE(RunXDo("key shift+Left"));
    const int redBefore = CountPixels(run.display, run.window, 0, 0, 898, 600, 0xFF0000);
    // The menus by the mouse: the grid keeps the menus' Alt keys for itself.
    EXPECT_TRUE(RunXDo("mousemove --window " + w + " 168 11 click 1"));
    EXPECT_TRUE(RunXDo("sleep 0.7 mousemove --window " + w + " 200 187 sleep 0.7 mousemove --window " + w +
                       " 400 187 sleep 0.3 mousemove --window " + w + " 393 337 sleep 0.5 click 1"));
    const auto red = [&run] { return CountPixels(run.display, run.window, 0, 0, 898, 600, 0xFF0000); };
    for (int i = 0; i < 100 && red() <= redBefore + 5000; ++i)
        WaitForQuiet(), Pause(50);
    SaveWindowPicture("KV_SHOT_GRID_CHART", run.display, run.window);
    EXPECT_GT(red(), redBefore + 5000)
        << "the chart's bars stand as high as the formulas' results";
    ASSERT_TRUE(run.Close()) << "the program did not end cleanly";

    std::vector<CGridFile> grids;
    ASSERT_TRUE(ReadTopLevelGrids(file, grids));
    ASSERT_EQ(grids.size(), 1u);
    EXPECT_EQ(grids[0].caption, "Sheet");
    EXPECT_TRUE(grids[0].grid);
    EXPECT_EQ(grids[0].columns, (std::vector<std::string>{"Field 1", "Field 2", "Field 3"}));
    ASSERT_EQ(grids[0].shown.size(), 3u);
    EXPECT_EQ(grids[0].shown[0], (std::vector<std::string>{"6", "7", ""}));
    EXPECT_EQ(grids[0].charts, 1);
}

// A database's own window (and a calendar's) keeps half the window beside the long selector of
// the kinds that are topics, until the user drags the splitter.
TEST(ProgramGrid, ACalendarsWindowKeepsHalfTheWorkArea)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-calendarwidth-");
    WriteBlueSelectorSettings(run);
    ASSERT_TRUE(run.Start()) << "the main window did not appear";
    WaitForQuiet();
    const std::string w = std::to_string(run.window);
    EXPECT_TRUE(RunXDo("mousemove --window " + w + " 60 100 click 1"));
    int top = 0;
    const int topic = SettledSelectorWidth(run, top);
    EXPECT_GT(topic, 700) << "the root, a topic, has the long selector";
    // Insert | Calendar; its caption is edited in the selector.
    EXPECT_TRUE(MenuKeys(run, {"alt+i", "c"}));
    EXPECT_TRUE(RunXDo("type --delay 40 Days"));
    EXPECT_TRUE(RunXDo("key Return"));
    const int calendar = SettledSelectorWidth(run, top);
    SaveWindowPicture("KV_SHOT_CALENDAR_WIDTH", run.display, run.window);
    EXPECT_GT(calendar, 200);
    EXPECT_LE(calendar, 900 / 2) << "the calendar's window is squeezed beside the long selector";
    ASSERT_TRUE(run.Close()) << "the program did not end cleanly";
}

TEST(ProgramGrid, TabInARecordFormGoesToTheNextField)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-recordtab-");
    const std::string file = (run.folders.Data() / "Overview.kvb").string();
    // The skill level whose Insert menu shows Database / Grid | Database.
    std::ofstream(run.folders.Data() / "KV.INI", std::ios::binary) << "[Misc]\r\nCurrentComplexityLevel=4\r\n";
    ASSERT_TRUE(run.Start()) << "the main window did not appear";
    WaitForQuiet();
    const std::string w = std::to_string(run.window);
    EXPECT_TRUE(RunXDo("mousemove --window " + w + " 60 100 click 1"));
    EXPECT_TRUE(MenuKeys(run, {"alt+i", "d", "d"}));
    EXPECT_TRUE(RunXDo("type --delay 40 People"));
    EXPECT_TRUE(RunXDo("key Return"));
    // Two text fields (Ctrl+Shift+X), then a record (Ctrl+Shift+R) whose form takes the typing.
    for (int i = 0; i < 2; ++i)
        EXPECT_TRUE(RunXDo("key ctrl+shift+x"));
    EXPECT_TRUE(RunXDo("key Escape key ctrl+shift+r"));
    EXPECT_TRUE(RunXDo("type --delay 60 one"));
    EXPECT_TRUE(RunXDo("key Tab"));
    EXPECT_TRUE(RunXDo("type --delay 60 two"));
    SaveWindowShot("KV_SHOT_RECORD_TAB", run.window);
    EXPECT_TRUE(RunXDo("key Escape"));
    ASSERT_TRUE(run.Close()) << "the program did not end cleanly";

    std::vector<CDatabaseFile> databases;
    ASSERT_TRUE(ReadTopLevelDatabases(file, databases));
    ASSERT_EQ(databases.size(), 1u);
    ASSERT_EQ(databases[0].rows.size(), 1u);
    const std::vector<std::string>& cells = databases[0].rows[0];
    EXPECT_EQ(std::set<std::string>(cells.begin(), cells.end()), (std::set<std::string>{"one", "two"}))
        << "Tab typed into the field: " << cells[0] << " | " << (cells.size() > 1 ? cells[1] : "");
}

// Insert | Spreadsheet shares its command with Database / Grid | Grid in Workspace above it; both
// entries follow the command's state: enabled with the root current, greyed with the grid (which
// takes no grid inside it).
TEST(ProgramGrid, InsertSpreadsheetIsGreyedWhereNoGridCanGo)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-gridentry-");
    WriteBlueSelectorSettings(run);
    ASSERT_TRUE(run.Start()) << "the main window did not appear";
    WaitForQuiet();
    const std::string w = std::to_string(run.window);
    EXPECT_TRUE(RunXDo("mousemove --window " + w + " 60 100 click 1"));
    EXPECT_TRUE(MenuKeys(run, {"alt+i", "Up Return"}));
    // Black text in the row of Spreadsheet, the ninth entry of the Insert menu; greyed text has none.
    const auto spreadsheetText = [&run] {
        std::vector<Window> popups;
        for (int i = 0; i < 100 && popups.size() != 1; ++i, Pause(50))
            popups = OpenPopups(run.display, run.pid);
        WaitForQuiet();
        return popups.size() == 1 ? CountPixels(run.display, popups[0], 24, 203, 150, 15, 0x000000, 60) : -1;
    };
    EXPECT_TRUE(RunXDo("key alt+i"));
    EXPECT_GT(spreadsheetText(), 20) << "enabled with the root current";
    EXPECT_TRUE(RunXDo("key p"));
    EXPECT_TRUE(RunXDo("type --delay 40 Sheet"));
    EXPECT_TRUE(RunXDo("key Return"));
    int top = 0;
    SettledSelectorWidth(run, top);
    EXPECT_TRUE(RunXDo("mousemove --window " + w + " 168 11 click 1"));
    EXPECT_EQ(spreadsheetText(), 0) << "greyed with the grid current";
    EXPECT_TRUE(RunXDo("key Escape"));
    ASSERT_TRUE(run.Close()) << "the program did not end cleanly";
}
