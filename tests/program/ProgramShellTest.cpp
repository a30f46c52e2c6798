// Starts korvane, finds its main window on the display, asks it to close and checks the exit code.
#include <gtest/gtest.h>

#include "ProgramDriver.h"

using namespace program_test;

TEST(ProgramShell, MainWindowOpensAndClosesCleanly)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-shell-");
    ASSERT_TRUE(run.Start()) << "the main window \"Korvane\" did not appear";
    EXPECT_TRUE(std::filesystem::exists(run.folders.Data() / "Overview.kvb")) << "an empty folder gets its root file";
    ASSERT_TRUE(run.Close()) << "the program did not end with 0 after its window was closed";
    EXPECT_TRUE(std::filesystem::exists(run.folders.Data() / "KV.INI"));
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
