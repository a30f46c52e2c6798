// The unfinished-task window of the running program can be made as small as 50 by 25 dialog units
// and no smaller: it asks the window manager for that least size, and a resize to a few pixels
// stops there.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>
#include <string>

#include "ProgramDriver.h"
#include "ProgramFixtureFiles.h"

using namespace program_test;

namespace {

// The window manager's frame around the window: left + right, top + bottom (zero without one).
bool FrameExtents(Display* display, Window window, int& across, int& down)
{
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const Atom extents = XInternAtom(display, "_NET_FRAME_EXTENTS", False);
    if (XGetWindowProperty(display, window, extents, 0, 4, False, XA_CARDINAL, &type, &format, &count, &after,
                           &data) != Success)
        return false;
    across = down = 0;
    if (data && count == 4 && format == 32) {
        const auto* sides = reinterpret_cast<const long*>(data);
        across = int(sides[0] + sides[1]);
        down = int(sides[2] + sides[3]);
    }
    if (data)
        XFree(data);
    return true;
}

} // namespace

TEST(ProgramUnfinishedTaskSize, TheWindowShrinksToItsLeastSizeAndNoFurther)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-unfinished-size-");
    const std::string file = (run.folders.Data() / "Overview.kvb").string();
    ASSERT_TRUE(run.Start() && run.Close()) << "the first run did not end cleanly";
    // A task with an alarm an hour ago, and the calendar's start-up option on.
    const std::time_t earlier = std::time(nullptr) - 3600;
    std::tm start{};
    localtime_r(&earlier, &start);
    ASSERT_TRUE(AppendCalendarToFile(file, "Work", {{"Quarterly report", start.tm_mday, start.tm_mon + 1,
                                                     start.tm_year + 1900, start.tm_hour, true}}));
    const auto ini = run.folders.Data() / "KV.INI";
    std::string settings = ReadText(ini);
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
    WaitForQuiet(run.pid);

    XWindowAttributes shown{};
    ASSERT_TRUE(XGetWindowAttributes(run.display, window, &shown));
    // 50 by 25 dialog units for the whole window with its frame, as the system measures a window:
    // a quarter of the average character width by an eighth of the character height, so some 60
    // to 130 by 35 to 80 pixels with the desktop's font.
    XSizeHints hints{};
    long supplied = 0;
    ASSERT_TRUE(XGetWMNormalHints(run.display, window, &hints, &supplied));
    ASSERT_TRUE(hints.flags & PMinSize) << "no least size asked of the window manager";
    int across = 0, down = 0;
    ASSERT_TRUE(FrameExtents(run.display, window, across, down));
    const int leastWidth = hints.min_width + across, leastHeight = hints.min_height + down;
    EXPECT_GE(leastWidth, 60);
    EXPECT_LE(leastWidth, 130);
    EXPECT_GE(leastHeight, 35);
    EXPECT_LE(leastHeight, 80);
    EXPECT_LT(hints.min_width, shown.width) << "the least size is smaller than the laid-out window";

    // Resized to 10 by 10 pixels, it stops at its least size.
    EXPECT_TRUE(XDo("windowsize " + std::to_string(window) + " 10 10"));
    XWindowAttributes small{};
    EXPECT_TRUE(WaitForState([&] {
        return XGetWindowAttributes(run.display, window, &small) && small.width < shown.width &&
               small.height < shown.height;
    })) << "the window kept its size";
    WaitForQuiet(run.pid);
    ASSERT_TRUE(XGetWindowAttributes(run.display, window, &small));
    SaveWindowShot("KV_SHOT_UNFINISHED_SMALL", window);
    EXPECT_EQ(small.width, hints.min_width);
    EXPECT_EQ(small.height, hints.min_height);
    ASSERT_TRUE(run.Close()) << "the program did not end cleanly";
}
