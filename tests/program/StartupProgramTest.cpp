// A second start hands its file to the running program and ends.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "ProgramDriver.h"

#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

using namespace program_test;


TEST(ProgramStartup, ASecondStartHandsItsFileToTheRunningProgram)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-handoff-");
    const CProgramFolders& folders = run.folders;
    ASSERT_TRUE(run.Start()) << "the first program's window did not appear";

    // A data file elsewhere, named relative to the second start's folder.
    const auto elsewhere = folders.Base() / "elsewhere";
    std::filesystem::create_directories(elsewhere);
    std::filesystem::copy_file(folders.Data() / "Overview.kvb", elsewhere / "handed.kvb");
    const pid_t second = StartProgram(folders, elsewhere, {"handed.kvb"});
    int status = 0;
    const bool secondEnded = WaitForExit(second, status, std::chrono::seconds(60));
    if (!secondEnded)
        KillProgram(second);
    EXPECT_TRUE(secondEnded) << "the second start ends after handing over";
    EXPECT_FALSE(std::filesystem::exists(elsewhere / "Overview.kvb")) << "the second start made no root of its own";

    // The first program took the file into its tree: its root, saved at the end, names it.
    WaitForQuiet();
    ASSERT_TRUE(run.Close());
    EXPECT_NE(ReadText(folders.Data() / "Overview.kvb").find("handed.kvb"), std::string::npos);
}

TEST(ProgramStartup, ARunKilledWithoutClosingLeadsToTheSafeModeQuestion)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-crash-");
    ASSERT_TRUE(run.Start()) << "the first program's window did not appear";
    KillProgram(run.pid);
    run.pid = 0;
    const std::string root = ReadText(run.folders.Data() / "Overview.kvb");

    ASSERT_TRUE(run.Start({}, false, "Safe Mode")) << "no safe-mode question after the killed run";
    // Closing the question is "Do not run Korvane": the start ends without a main window.
    SendDeleteWindow(run.display, run.window);
    int status = 0;
    const bool ended = WaitForExit(run.pid, status, std::chrono::seconds(30));
    if (ended)
        run.pid = 0;
    EXPECT_TRUE(ended);
    EXPECT_EQ(ReadText(run.folders.Data() / "Overview.kvb"), root) << "the data file is left as it was";
}

// The SHIFT probe's second runs beside the start's other work: SHIFT held from the start through
// both looks still leads to the safe-mode question.
TEST(ProgramStartup, ShiftHeldThroughTheStartLeadsToTheSafeModeQuestion)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-shift-");
    ASSERT_TRUE(run.Start()) << "the first program's window did not appear";
    ASSERT_TRUE(run.Close());
    const std::string root = ReadText(run.folders.Data() / "Overview.kvb");

    const KeyCode shift = XKeysymToKeycode(run.display, XK_Shift_L);
    ASSERT_NE(shift, 0);
    struct CHeldShift
    {
        Display* display;
        KeyCode key;
        ~CHeldShift()
        {
            XTestFakeKeyEvent(display, key, False, CurrentTime);
            XFlush(display);
        }
    };
    bool asked = false;
    {
        ASSERT_TRUE(XTestFakeKeyEvent(run.display, shift, True, CurrentTime));
        const CHeldShift held{run.display, shift};
        XFlush(run.display);
        asked = run.Start({}, false, "Safe Mode");
    }
    ASSERT_TRUE(asked) << "no safe-mode question with SHIFT held";
    // Closing the question is "Do not run Korvane": the start ends without a main window.
    SendDeleteWindow(run.display, run.window);
    int status = 0;
    const bool ended = WaitForExit(run.pid, status, std::chrono::seconds(30));
    if (ended)
        run.pid = 0;
    EXPECT_TRUE(ended) << "closing the question ends the start";
    EXPECT_EQ(ReadText(run.folders.Data() / "Overview.kvb"), root) << "the data file is left as it was";
}
