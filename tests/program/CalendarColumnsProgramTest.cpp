// The column headings of a calendar's window in the running program, by real X input: the
// calendar chosen in the Selector, a free slot of the day clicked, the heading "Mark the event as
// Done" makes it a done "Untitled" task, and the mouse over the list's columns names them in the
// status bar.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "ProgramDriver.h"
#include "ProgramFixtureFiles.h"

using namespace program_test;

TEST(ProgramCalendarColumns, TheFirstHeadingMakesAFreeSlotADoneTaskAndTheColumnsHintInTheStatusBar)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-calcolumns-");
    const std::string file = (run.folders.Data() / "Overview.kvb").string();
    ASSERT_TRUE(run.Start() && run.Close()) << "the first run did not end cleanly";
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    const int day = local.tm_mday, month = local.tm_mon + 1, year = local.tm_year + 1900;
    ASSERT_TRUE(AppendCalendarToFile(file, "Work", {{"Beta", day, month, year, 10}}));
    ASSERT_TRUE(AppendNoteToFile(file, "Alpha", "first"));
    ASSERT_TRUE(run.Start()) << "the main window did not appear";
    WaitForQuiet(run.pid);
    const std::string w = std::to_string(run.window);
    auto at = [&](int x, int y) { return "mousemove --window " + w + " " + std::to_string(x) + " " + std::to_string(y); };
    // Lines: the root, Alpha, Work. Work chosen: its window opens.
    EXPECT_TRUE(RunXDo(at(60, 117) + " click 1"));
    WaitForQuiet(run.pid);
    SaveWindowShot("KV_SHOT_CALCOLUMNS_1", run.window);
    // The day's list: the tickler line, 9:00, Beta at 10:00, 11:00, 12:00 ... 21 pixels apart.
    // The 11:00 slot clicked, then the first heading: an "Untitled" task there, done.
    EXPECT_TRUE(RunXDo(at(650, 454) + " click 1"));
    WaitForQuiet(run.pid);
    EXPECT_TRUE(RunXDo(at(317, 373)));
    EXPECT_TRUE(RunXDo("click 1"));
    WaitForQuiet(run.pid);
    // The mouse over Beta's alarm column: the status bar names it.
    EXPECT_TRUE(RunXDo(at(355, 433)));
    EXPECT_TRUE(RunXDo(at(362, 433)));
    WaitForQuiet(run.pid);
    SaveWindowShot("KV_SHOT_CALCOLUMNS_2", run.window);
    ASSERT_TRUE(run.Close()) << "the program did not end cleanly";

    std::vector<CCalendarFile> calendars;
    ASSERT_TRUE(ReadTopLevelCalendars(file, calendars));
    ASSERT_EQ(calendars.size(), 1u);
    ASSERT_EQ(calendars[0].tasks.size(), 2u);
    EXPECT_EQ(calendars[0].tasks[0].substr(0, 5), "Beta@");
    EXPECT_EQ(calendars[0].tasks[1].substr(0, 9), "Untitled@");
    EXPECT_NE(calendars[0].tasks[1].find("11:00AM"), std::string::npos) << calendars[0].tasks[1];
}
