// Calendars in the running program's Selector, driven by real X input: a calendar inserted by the
// user receives a task item cut from another calendar, a day topic dragged onto another day
// moves its tasks, and after saving and a restart both calendars hold what was done.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "ProgramDriver.h"
#include "ProgramFixtureFiles.h"

using namespace program_test;

TEST(ProgramCalendar, TaskItemsCutPastedAndDayTopicsDraggedAreSavedAndReadBack)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-calendar-");
    const std::string file = (run.folders.Data() / "Overview.kvb").string();
    ASSERT_TRUE(run.Start()) << "the main window did not appear";
    ASSERT_TRUE(run.Close());
    ASSERT_TRUE(AppendCalendarToFile(file, "Work", {{"Alpha", 3, 3, 2007, 9}, {"Beta", 3, 3, 2007, 10},
                                                     {"Gamma", 10, 3, 2007, 12}}));
    ASSERT_TRUE(run.Start()) << "the main window did not appear again";
    WaitForQuiet();
    const std::string w = std::to_string(run.window);
    auto at = [&](int x, int y) { return "mousemove --window " + w + " " + std::to_string(x) + " " + std::to_string(y); };
    SaveWindowShot("KV_SHOT_CAL_1", run.window);

    // Lines: the root, Work. With the root current, Insert | Calendar makes Home above Work and
    // edits its caption.
    EXPECT_TRUE(RunXDo(at(60, 81) + " click 1"));
    WaitForQuiet();
    EXPECT_TRUE(MenuKeys(run, {"alt+i", "c"}));
    EXPECT_TRUE(RunXDo("type --delay 40 Home"));
    EXPECT_TRUE(RunXDo("key Return"));
    WaitForQuiet();
    SaveWindowShot("KV_SHOT_CAL_2", run.window);
    // Work's icon expands it; then 2007, March and the 3rd (lines 18 pixels apart, each level
    // further right): Beta and Alpha lie under the 3rd, above the 10th.
    EXPECT_TRUE(RunXDo(at(18, 117) + " click 1"));
    WaitForQuiet();
    SaveWindowShot("KV_SHOT_CAL_3", run.window);
    for (auto [x, y] : {std::pair{29, 135}, {40, 153}, {51, 171}}) {
        EXPECT_TRUE(RunXDo(at(x, y) + " click 1"));
        WaitForQuiet();
    }
    SaveWindowShot("KV_SHOT_CAL_4", run.window);
    // Alpha cut (Edit | Cut) and pasted into Home, expanded (Edit | Paste).
    EXPECT_TRUE(RunXDo(at(100, 207) + " click 1"));
    WaitForQuiet();
    EXPECT_TRUE(MenuKeys(run, {"alt+e", "t"}));
    WaitForQuiet();
    SaveWindowShot("KV_SHOT_CAL_5", run.window);
    EXPECT_TRUE(RunXDo(at(18, 99) + " click 1"));
    WaitForQuiet();
    EXPECT_TRUE(MenuKeys(run, {"alt+e", "p"}));
    WaitForQuiet();
    SaveWindowShot("KV_SHOT_CAL_6", run.window);
    // The day topic of the 3rd dragged in small steps onto the 10th.
    // Each step of the drag once the program has followed the one before.
    EXPECT_TRUE(RunXDo(at(120, 189)));
    EXPECT_TRUE(RunXDo("mousedown 1"));
    for (int step = 1; step <= 6; ++step)
        EXPECT_TRUE(RunXDo(at(120, 189 + (225 - 189) * step / 6)));
    SaveWindowShot("KV_SHOT_CAL_7", run.window);
    EXPECT_TRUE(RunXDo(at(121, 225)));
    EXPECT_TRUE(RunXDo("mouseup 1"));
    WaitForQuiet();
    SaveWindowShot("KV_SHOT_CAL_8", run.window);
    ASSERT_TRUE(run.Close()) << "the program did not end cleanly";

    const std::vector<std::string> home = {"Alpha@3.03.2007 9:00AM"};
    const std::vector<std::string> work = {"Beta@10.03.2007 10:00AM", "Gamma@10.03.2007 12:00PM"};
    std::vector<CCalendarFile> calendars;
    ASSERT_TRUE(ReadTopLevelCalendars(file, calendars));
    ASSERT_EQ(calendars.size(), 2u);
    for (const CCalendarFile& calendar : calendars)
        EXPECT_EQ(calendar.tasks, calendar.caption == "Home" ? home : work) << calendar.caption;

    // After a restart the calendars show what was saved.
    ASSERT_TRUE(run.Start()) << "the main window did not appear a third time";
    WaitForQuiet();
    for (int y : {117, 99}) {
        EXPECT_TRUE(RunXDo(at(18, y) + " click 1"));
        WaitForQuiet();
    }
    SaveWindowShot("KV_SHOT_CAL_9", run.window);
    ASSERT_TRUE(run.Close());
    ASSERT_TRUE(ReadTopLevelCalendars(file, calendars));
    ASSERT_EQ(calendars.size(), 2u);
    for (const CCalendarFile& calendar : calendars)
        EXPECT_EQ(calendar.tasks, calendar.caption == "Home" ? home : work) << calendar.caption;
}
