// Starts korvane, finds its main window on the display, asks it to close and checks the exit code.
#include <gtest/gtest.h>

#include "ProgramDriver.h"

using namespace program_test;


TEST(ProgramShell, MainWindowOpensAndClosesCleanly)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);

    CProgramFolders folders("kv-shell-");
    pid_t pid = StartProgram(folders, folders.Data());
    ASSERT_GE(pid, 0);
    Window window = WaitForWindow(display, "Korvane", pid, std::chrono::seconds(60));
    int status = 0;
    if (!window) {
        KillProgram(pid);
        XCloseDisplay(display);
        FAIL() << "the main window \"Korvane\" did not appear";
    }
    EXPECT_TRUE(std::filesystem::exists(folders.Data() / "Overview.kvb")) << "an empty folder gets its root file";

    SendDeleteWindow(display, window);
    bool exited = WaitForExit(pid, status, std::chrono::seconds(30));
    if (!exited)
        KillProgram(pid);
    XCloseDisplay(display);
    ASSERT_TRUE(exited) << "the program did not end after its window was closed";
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(std::filesystem::exists(folders.Data() / "KV.INI"));
}
