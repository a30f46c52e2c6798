// Starts korvane, finds its main window on the display, asks it to close and checks the exit code.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <thread>

#include "ProgramDriver.h"

using namespace program_test;

namespace {

// The main window's place and size on the screen, once it stands there.
bool WaitForGeometry(Display* display, Window window, int x, int y, int width, int height)
{
    for (int wait = 0; wait < 100; ++wait) {
        XWindowAttributes attributes{};
        Window child;
        int rootX = 0, rootY = 0;
        if (XGetWindowAttributes(display, window, &attributes) &&
            XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &rootX, &rootY, &child) &&
            rootX == x && rootY == y && attributes.width == width && attributes.height == height)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

// Waits until the window's maximised state is the one asked for.
bool WaitForMaximized(Display* display, Window window, bool maximized)
{
    for (int wait = 0; wait < 100; ++wait) {
        if (WindowHasAtom(display, window, "_NET_WM_STATE", "_NET_WM_STATE_MAXIMIZED_HORZ") == maximized)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

std::string ReadIni(const CProgramFolders& folders)
{
    std::ifstream file(folders.Data() / "KV.INI", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

} // namespace

// The first start in an empty folder makes the root file and the settings file and shows the
// window maximised, with the first normal rectangle kept for later.
TEST(ProgramShell, MainWindowOpensAndClosesCleanly)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-shell-");
    run.placeWindow = false;
    ASSERT_TRUE(run.Start()) << "the main window \"Korvane\" did not appear";
    EXPECT_TRUE(std::filesystem::exists(run.folders.Data() / "Overview.kvb")) << "an empty folder gets its root file";
    // The window manager's state follows the window's showing: give it a moment.
    bool maximized = false;
    for (int i = 0; i < 50 && !maximized; ++i) {
        maximized = WindowHasAtom(run.display, run.window, "_NET_WM_STATE", "_NET_WM_STATE_MAXIMIZED_HORZ");
        if (!maximized)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_TRUE(maximized);
    ASSERT_TRUE(run.Close()) << "the program did not end with 0 after its window was closed";
    const std::string ini = ReadIni(run.folders);
    EXPECT_NE(ini.find("\nrestored=50,500,50,500\r\n"), std::string::npos) << ini.substr(0, 2000);
    EXPECT_EQ(ini.find("\nmaximized="), std::string::npos) << "maximised is the default and not written";
}

// A double click on the title bar of the window the first start shows maximised gives it back its
// normal rectangle, and the program rests there.
TEST(ProgramShell, AWindowStartedMaximisedComesBackAtItsNormalSizeAndRests)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-unmax-");
    run.placeWindow = false;
    ASSERT_TRUE(run.Start());
    ASSERT_TRUE(WaitForMaximized(run.display, run.window, true));
    WaitForQuiet(run.pid); // the maximised size follows the state
    XWindowAttributes attributes{};
    Window child;
    int x = 0, y = 0;
    ASSERT_TRUE(XGetWindowAttributes(run.display, run.window, &attributes));
    ASSERT_TRUE(XTranslateCoordinates(run.display, run.window, DefaultRootWindow(run.display), 0, 0, &x, &y, &child));
    ASSERT_GT(y, 8) << "the window manager draws a title bar above the window";
    EXPECT_TRUE(RunXDo("mousemove " + std::to_string(x + attributes.width / 2) + " " + std::to_string(y - 8) +
                       " click --repeat 2 --delay 80 1"));
    ASSERT_TRUE(WaitForMaximized(run.display, run.window, false)) << "the double click restores the window";
    WaitForQuiet(run.pid);
    ASSERT_TRUE(XGetWindowAttributes(run.display, run.window, &attributes));
    // The first normal rectangle is 450 pixels square, title bar and edges included.
    EXPECT_GE(attributes.width, 400);
    EXPECT_GE(attributes.height, 380) << "more than the menu bar is left";

    const double before = ProcessorSeconds(run.pid);
    std::this_thread::sleep_for(std::chrono::seconds(3));
    const double used = ProcessorSeconds(run.pid) - before;
    EXPECT_GE(before, 0.0);
    EXPECT_LT(used, 1.5) << "the program keeps working in the restored window";
    EXPECT_TRUE(run.Close());
}

// The window comes back where the user left it: moved and sized, closed, started again.
TEST(ProgramShell, TheMainWindowStartsWhereItWasLeft)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-place-");
    ASSERT_TRUE(run.Start());
    EXPECT_FALSE(WindowHasAtom(run.display, run.window, "_NET_WM_STATE", "_NET_WM_STATE_MAXIMIZED_HORZ"));
    ASSERT_TRUE(WaitForGeometry(run.display, run.window, 0, 0, 900, 640)) << "the saved normal rectangle";
    WaitForQuiet();
    XMoveResizeWindow(run.display, run.window, 30, 40, 800, 600);
    XFlush(run.display);
    ASSERT_TRUE(WaitForGeometry(run.display, run.window, 30, 40, 800, 600));
    WaitForQuiet();
    ASSERT_TRUE(run.Close());
    const std::string ini = ReadIni(run.folders);
    EXPECT_NE(ini.find("\nrestored=30,830,40,640\r\n"), std::string::npos) << ini.substr(0, 2000);
    EXPECT_NE(ini.find("\nmaximized=0\r\n"), std::string::npos);

    ASSERT_TRUE(run.Start());
    EXPECT_TRUE(WaitForGeometry(run.display, run.window, 30, 40, 800, 600)) << "placed as it was left";
    EXPECT_TRUE(run.Close());
}

// A look at a window that has just gone (a closing dialog) fails only that look: Xlib's default
// handler would end the test and leave the program running.
TEST(ProgramDriver, ALookAtAWindowThatHasGoneFailsOnlyThatLook)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-driver-");
    ASSERT_NE(run.display, nullptr);
    Display* other = XOpenDisplay(nullptr);
    ASSERT_NE(other, nullptr);
    const Window gone = XCreateSimpleWindow(other, DefaultRootWindow(other), 0, 0, 10, 10, 0, 0, 0);
    XStoreName(other, gone, "Korvane");
    XSync(other, False);
    XDestroyWindow(other, gone);
    XSync(other, False);
    EXPECT_EQ(WindowName(run.display, gone), "");
    EXPECT_EQ(WindowPid(run.display, gone), 0);
    XCloseDisplay(other);
}
