// A calendar's own window in the running program, driven by real X input: the calendar chosen in
// the Selector opens its month grid above the day's list, the splitter is dragged, a task of the
// day is renamed in the Selector (both panes show the new text), the grid's day-mode button leaves the
// daily list alone, and the saved file holds the renamed task and none of the list's placeholders.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "ProgramDriver.h"
#include "ProgramFixtureFiles.h"

using namespace program_test;

TEST(ProgramCalendarView, TheCalendarOpensItsWindowAndATaskRenamedInTheSelectorIsSaved)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    // The program runs in a zone with summer time; the test's own zone comes back at the end.
    struct CZone {
        CZone()
        {
            if (const char* tz = std::getenv("TZ")) saved = tz, had = true;
            setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
            tzset();
        }
        ~CZone()
        {
            if (had) setenv("TZ", saved.c_str(), 1); else unsetenv("TZ");
            tzset();
        }
        std::string saved;
        bool had = false;
    } zone;
    CProgramSession run("kv-calview-");
    const std::string file = (run.folders.Data() / "Overview.kvb").string();
    ASSERT_TRUE(run.Start()) << "the main window did not appear";
    ASSERT_TRUE(run.Close());
    // Two tasks today: the window opens on today's date.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    const int day = local.tm_mday, month = local.tm_mon + 1, year = local.tm_year + 1900;
    ASSERT_TRUE(AppendCalendarToFile(file, "Work", {{"Alpha", day, month, year, 10}, {"Beta", day, month, year, 13}}));
    ASSERT_TRUE(run.Start()) << "the main window did not appear again";
    WaitForQuiet();
    const std::string w = std::to_string(run.window);
    auto at = [&](int x, int y) { return "mousemove --window " + w + " " + std::to_string(x) + " " + std::to_string(y); };
    // Lines: the root, Work. Work chosen: its window opens.
    EXPECT_TRUE(RunXDo(at(60, 99) + " click 1"));
    WaitForQuiet();
    SaveWindowShot("KV_SHOT_CALVIEW_1", run.window);
    // The splitter (below the grid) dragged up.
    for (const std::string& step : {at(585, 325), std::string("mousedown 1"), at(585, 300), at(585, 260),
                                    std::string("mouseup 1")})
        EXPECT_TRUE(RunXDo(step));
    WaitForQuiet();
    SaveWindowShot("KV_SHOT_CALVIEW_3", run.window);
    // Work's icon expands it; then the year, the month and today (each level further right): Alpha
    // and Beta lie under today, Beta listed first. Alpha clicked twice is renamed Gamma.
    EXPECT_TRUE(RunXDo(at(18, 99) + " click 1"));
    WaitForQuiet();
    for (auto [x, y] : {std::pair{29, 117}, {40, 135}, {51, 153}}) {
        EXPECT_TRUE(RunXDo(at(x, y) + " click 1"));
        WaitForQuiet();
    }
    EXPECT_TRUE(RunXDo(at(110, 189) + " click 1"));
    WaitForQuiet();
    // The second click after the double-click time (two clicks within it are a double click); the
    // caption editor opens once that time has passed again, over Alpha's line.
    Pause(800);
    const auto alphaLine = [&] { return WindowPixelSum(run.display, run.window, 60, 181, 150, 16); };
    const std::size_t line = alphaLine();
    EXPECT_TRUE(RunXDo(at(110, 189) + " click 1"));
    EXPECT_TRUE(WaitForState([&] { return alphaLine() != line; })) << "the caption editor did not open";
    WaitForQuiet();
    EXPECT_TRUE(RunXDo("key ctrl+a"));
    EXPECT_TRUE(RunXDo("type --delay 40 Gamma"));
    EXPECT_TRUE(RunXDo("key Return"));
    WaitForQuiet();
    SaveWindowShot("KV_SHOT_CALVIEW_2", run.window);
    // The grid's "To Daily view" button (the second from the right of its bar): the daily list only.
    EXPECT_TRUE(RunXDo(at(835, 97) + " click 1"));
    WaitForQuiet();
    SaveWindowShot("KV_SHOT_CALVIEW_4", run.window);
    ASSERT_TRUE(run.Close()) << "the program did not end cleanly";

    std::vector<CCalendarFile> calendars;
    ASSERT_TRUE(ReadTopLevelCalendars(file, calendars));
    ASSERT_EQ(calendars.size(), 1u);
    ASSERT_EQ(calendars[0].tasks.size(), 2u) << "no placeholder reaches the file";
    EXPECT_EQ(calendars[0].tasks[0].substr(0, 6), "Gamma@");
    EXPECT_EQ(calendars[0].tasks[1].substr(0, 5), "Beta@");
}
