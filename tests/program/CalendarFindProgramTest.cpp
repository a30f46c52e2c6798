// The calendar's Find in the running program, driven by real X input: with the calendar's window
// active, Ctrl+F opens "Find Task", the text typed and Return go to the day of the first hit after
// the shown day, F3 to the next one.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "ProgramDriver.h"
#include "ProgramFixtureFiles.h"

using namespace program_test;

namespace {

CCalendarTaskFile InDays(const char* text, int days)
{
    const std::time_t at = std::time(nullptr) + std::time_t(days) * 86400;
    std::tm local{};
    localtime_r(&at, &local);
    return {text, local.tm_mday, local.tm_mon + 1, local.tm_year + 1900, 10};
}

// Dark pixels where the daily list draws a task's icon on its 10 o'clock line: none on a day
// without tasks.
int TaskIconPixels(Display* display, Window window)
{
    XImage* image = XGetImage(display, window, 322, 426, 16, 14, AllPlanes, ZPixmap);
    if (!image) return -1;
    int dark = 0;
    for (int y = 0; y < 14; ++y)
        for (int x = 0; x < 16; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            if (((pixel >> 16) & 0xFF) + ((pixel >> 8) & 0xFF) + (pixel & 0xFF) < 300) ++dark;
        }
    XDestroyImage(image);
    return dark;
}

} // namespace

TEST(ProgramCalendarFind, FindTaskByKeysGoesToTheHitsDay)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-calfind-");
    const std::string file = (run.folders.Data() / "Overview.kvb").string();
    ASSERT_TRUE(run.Start()) << "the main window did not appear";
    ASSERT_TRUE(run.Close());
    ASSERT_TRUE(AppendCalendarToFile(file, "Work", {InDays("Standup", 3), InDays("Budget review", 10),
                                                     InDays("Budget plan", 20)}));
    ASSERT_TRUE(run.Start()) << "the main window did not appear again";
    WaitForQuiet();
    const std::string w = std::to_string(run.window);
    auto at = [&](int x, int y) { return "mousemove --window " + w + " " + std::to_string(x) + " " + std::to_string(y); };
    // Lines: the root, Work. Work chosen: its window opens; a click on its hour ruler makes it active.
    EXPECT_TRUE(RunXDo(at(60, 99) + " click 1"));
    WaitForQuiet();
    EXPECT_TRUE(RunXDo(at(283, 480) + " click 1"));
    WaitForQuiet();
    SaveWindowPicture("KV_SHOT_CALFIND_1", run.display, run.window);
    EXPECT_EQ(TaskIconPixels(run.display, run.window), 0) << "today has no task";

    EXPECT_TRUE(RunXDo("key ctrl+f"));
    const Window dialog = run.WaitFor("Find Task");
    ASSERT_NE(dialog, 0u) << "Ctrl+F did not open Find Task";
    EXPECT_TRUE(RunXDo("key ctrl+a"));
    EXPECT_TRUE(RunXDo("type --delay 40 budget"));
    SaveWindowPicture("KV_SHOT_CALFIND_2", run.display, dialog);
    EXPECT_TRUE(RunXDo("key Return"));
    EXPECT_TRUE(WaitForWindowDestroyed(run.display, dialog, std::chrono::seconds(10)));
    WaitForState([&] { return TaskIconPixels(run.display, run.window) > 0; });
    WaitForQuiet();
    SaveWindowPicture("KV_SHOT_CALFIND_3", run.display, run.window);
    EXPECT_GT(TaskIconPixels(run.display, run.window), 0) << "the list does not show the hit's day";
    EXPECT_TRUE(XDoUntilRedrawn(run.display, run.window, "key F3")) << "F3 shows the next hit";
    WaitForState([&] { return TaskIconPixels(run.display, run.window) > 0; });
    SaveWindowPicture("KV_SHOT_CALFIND_4", run.display, run.window);
    EXPECT_GT(TaskIconPixels(run.display, run.window), 0) << "the list does not show the next hit's day";
    ASSERT_TRUE(run.Close()) << "the program did not end cleanly";
}
