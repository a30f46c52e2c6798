// The unfinished-task window at start-up in the running program: with the calendar's option on,
// a task whose alarm passed is listed; View Calendar (F6) answers the alarm, its row goes and the
// window with it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>
#include <string>

#include "ProgramDriver.h"
#include "ProgramFixtureFiles.h"

using namespace program_test;

TEST(ProgramUnfinishedTasks, ADueTaskIsListedAtStartUpAndAnsweringItClosesTheWindow)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-unfinished-");
    const std::string file = (run.folders.Data() / "Overview.kvb").string();
    ASSERT_TRUE(run.Start()) << "the main window did not appear";
    ASSERT_TRUE(run.Close());
    // An hour before now, today or (just after midnight) yesterday.
    const std::time_t earlier = std::time(nullptr) - 3600;
    std::tm start{};
    localtime_r(&earlier, &start);
    ASSERT_TRUE(AppendCalendarToFile(file, "Work", {{"Quarterly report", start.tm_mday, start.tm_mon + 1,
                                                     start.tm_year + 1900, start.tm_hour, true}}));
    // The calendar's start-up option on, in the settings the first run wrote.
    const auto ini = run.folders.Data() / "KV.INI";
    std::string settings;
    if (std::ifstream in{ini, std::ios::binary}) settings.assign(std::istreambuf_iterator<char>(in), {});
    const std::string key = "ShowUnfinishedTaskOnStartupReserved=";
    if (const auto at = settings.find(key); at != std::string::npos)
        settings.replace(at + key.size(), 1, "1");
    else if (const auto section = settings.find("[Calendar]\r\n"); section != std::string::npos)
        settings.insert(section + 12, key + "1\r\n");
    else
        settings += "\r\n[Calendar]\r\n" + key + "1\r\n";
    std::ofstream(ini, std::ios::binary) << settings;
    ASSERT_TRUE(run.Start()) << "the main window did not appear again";
    const Window window = run.WaitFor("Unfinished tasks");
    ASSERT_NE(window, 0u) << "no unfinished-task window at start-up";
    WaitForQuiet();
    SaveWindowPicture("KV_SHOT_UNFINISHED_1", run.display, DefaultRootWindow(run.display));

    // F6 in the main window: the current alarm is answered and leaves the list.
    const std::string w = std::to_string(run.window);
    EXPECT_TRUE(RunXDo("windowactivate --sync " + w));
    EXPECT_TRUE(WaitForFocusIn(run.display, run.window, std::chrono::seconds(10))) << "the main window has no keys";
    EXPECT_TRUE(RunXDo("key F6"));
    EXPECT_TRUE(WaitForWindowDestroyed(run.display, window, std::chrono::seconds(10)))
        << "the window stayed after its last row went";
    WaitForQuiet();
    SaveWindowPicture("KV_SHOT_UNFINISHED_2", run.display, DefaultRootWindow(run.display));
    ASSERT_TRUE(run.Close()) << "the program did not end cleanly";
}
