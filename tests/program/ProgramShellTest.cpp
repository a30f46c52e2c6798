// Starts korvane, finds its main window on the display, asks it to close and checks the exit code.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>

#include "ProgramDriver.h"

using namespace program_test;

namespace {

// Whether the window asks the desktop to show it maximised (its _NET_WM_STATE).
bool AsksForMaximized(Display* display, Window window)
{
    Atom state = XInternAtom(display, "_NET_WM_STATE", False);
    Atom horizontal = XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_HORZ", False);
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    bool found = false;
    if (XGetWindowProperty(display, window, state, 0, 64, False, XA_ATOM, &type, &format, &count, &after, &data) ==
            Success && data) {
        const Atom* atoms = reinterpret_cast<const Atom*>(data);
        for (unsigned long i = 0; i < count; ++i)
            found = found || atoms[i] == horizontal;
        XFree(data);
    }
    return found;
}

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
        maximized = AsksForMaximized(run.display, run.window);
        if (!maximized)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_TRUE(maximized);
    ASSERT_TRUE(run.Close()) << "the program did not end with 0 after its window was closed";
    const std::string ini = ReadIni(run.folders);
    EXPECT_NE(ini.find("\nrestored=50,500,50,500\r\n"), std::string::npos) << ini.substr(0, 2000);
    EXPECT_EQ(ini.find("\nmaximized="), std::string::npos) << "maximised is the default and not written";
}

// The window comes back where the user left it: moved and sized, closed, started again.
TEST(ProgramShell, TheMainWindowStartsWhereItWasLeft)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-place-");
    ASSERT_TRUE(run.Start());
    EXPECT_FALSE(AsksForMaximized(run.display, run.window));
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
