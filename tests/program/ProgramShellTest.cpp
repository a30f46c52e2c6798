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
