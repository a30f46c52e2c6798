// The unfinished-task window's buttons in the running program by real X input: Show Calendar
// keeps the list, Snooze... asks for the delay and the snoozed task's line goes, Stop All stops the
// rest and the window goes with its last line.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>
#include <string>

#include "ProgramDriver.h"
#include "ProgramFixtureFiles.h"

using namespace program_test;

namespace {

void SwitchUnfinishedTasksOn(const std::filesystem::path& ini)
{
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
}

CCalendarTaskFile DueTask(const char* text, int hoursAgo)
{
    const std::time_t then = std::time(nullptr) - hoursAgo * 3600;
    std::tm start{};
    localtime_r(&then, &start);
    return {text, start.tm_mday, start.tm_mon + 1, start.tm_year + 1900, start.tm_hour, true};
}

// A click at a point of the window's client area.
bool ClickIn(Window window, int x, int y)
{
    return RunXDo("mousemove --window " + std::to_string(window) + " " + std::to_string(x) + " " + std::to_string(y) +
                  " click 1");
}

} // namespace

TEST(ProgramUnfinishedTaskButtons, ShowCalendarSnoozeAndStopAll)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-unfinished-buttons-");
    const std::string file = (run.folders.Data() / "Overview.kvb").string();
    ASSERT_TRUE(run.Start() && run.Close());
    // Within today: an hour and two hours back, or one hour and a minute when it is early.
    std::time_t now = std::time(nullptr);
    std::tm today{};
    localtime_r(&now, &today);
    const int back = today.tm_hour >= 3 ? 2 : 0;
    ASSERT_TRUE(AppendCalendarToFile(file, "Work", {DueTask("Quarterly report", back), DueTask("Call the bank", back ? 1 : 0)}));
    SwitchUnfinishedTasksOn(run.folders.Data() / "KV.INI");
    ASSERT_TRUE(run.Start()) << "the main window did not appear again";
    const Window list = run.WaitFor("Unfinished tasks");
    ASSERT_NE(list, 0u) << "no unfinished-task window at start-up";
    WaitForQuiet(run.pid);
    SaveWindowShot("KV_SHOT_UNFINISHED_BUTTONS_1", list);
    // The buttons' row under the list: Stop, Stop All, Snooze..., Show Calendar.
    XWindowAttributes box{};
    XGetWindowAttributes(run.display, list, &box);
    const int buttonsY = box.height - 43, stopAllX = 138, snoozeX = 225, showX = 347;

    // Show Calendar: the first line's calendar becomes the current item; the list stays.
    EXPECT_TRUE(ClickIn(list, showX, buttonsY));
    WaitForQuiet(run.pid);
    SaveWindowShot("KV_SHOT_UNFINISHED_BUTTONS_2", run.window);
    XWindowAttributes still{};
    EXPECT_TRUE(XGetWindowAttributes(run.display, list, &still) && still.map_state == IsViewable)
        << "Show Calendar closed the list";

    // Snooze...: the delay asked, OK; the snoozed task's line goes.
    EXPECT_TRUE(ClickIn(list, snoozeX, buttonsY));
    const Window snooze = run.WaitFor("Snooze Task");
    ASSERT_NE(snooze, 0u) << "Snooze... asked nothing";
    WaitForQuiet(run.pid);
    SaveWindowShot("KV_SHOT_UNFINISHED_BUTTONS_3", snooze);
    EXPECT_TRUE(RunXDo("key Return"));
    EXPECT_TRUE(WaitForWindowDestroyed(run.display, snooze, std::chrono::seconds(10)));
    WaitForQuiet(run.pid);
    SaveWindowShot("KV_SHOT_UNFINISHED_BUTTONS_4", list);

    // Stop All: the last line stopped, the window goes with it.
    EXPECT_TRUE(ClickIn(list, stopAllX, buttonsY));
    EXPECT_TRUE(WaitForWindowDestroyed(run.display, list, std::chrono::seconds(10)))
        << "the window stayed after its last line went";
    WaitForQuiet(run.pid);
    ASSERT_TRUE(run.Close()) << "the program did not end cleanly";
}
