// The running program's timer, driven by real X input.
#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>

#include "ProgramDriver.h"
#include "ProgramFixtureFiles.h"

using namespace program_test;

namespace {

bool XDo(const std::string& arguments) { return std::system(("xdotool " + arguments).c_str()) == 0; }

void Pause(int milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

void Shot(const char* name)
{
    if (const char* folder = std::getenv("KV_SHOT_DIR"))
        std::system(("xwd -root -silent > " + std::string(folder) + "/" + name + ".xwd").c_str());
}

// Alt+G opens the timer and leaves the keys with the note; Alt+G starts and stops it; the
// timer's Insert button puts the time held into the note at its caret.
TEST(ProgramTimer, AltGStartsAndStopsTheTimerAndInsertPutsItsTimeIntoTheNote)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-timer-");
    const std::string file = (run.folders.Data() / "Overview.kvb").string();
    ASSERT_TRUE(run.Start() && run.Close()) << "the first run did not make the root file";
    ASSERT_TRUE(AppendNoteToFile(file, "Laps", "lap "));
    ASSERT_TRUE(run.Start()) << "the main window did not appear";
    Pause(2000);
    const std::string main = std::to_string(run.window);
    // The note on the line below the root's; Return takes the keys into its text, at its end.
    EXPECT_TRUE(XDo("mousemove --window " + main + " 40 99 click 1"));
    Pause(1500);
    EXPECT_TRUE(XDo("mousemove --window " + main + " 100 400 sleep 0.3 key --delay 300 Return Return"));
    Pause(800);
    EXPECT_TRUE(XDo("key alt+g"));
    const Window timer = run.WaitFor("Timer");
    ASSERT_NE(timer, 0u) << "Alt+G opened no timer";
    Pause(1000);
    EXPECT_TRUE(XDo("key alt+g"));
    Pause(2500);
    EXPECT_TRUE(XDo("key alt+g"));
    Pause(800);
    EXPECT_TRUE(XDo("mousemove --window " + std::to_string(timer) + " 30 20 click 1 sleep 0.8 key alt+i"));
    Pause(1500);
    Shot("timer");
    EXPECT_TRUE(run.Close());
    const std::string text = ReadNoteText(file, "Laps");
    EXPECT_TRUE(std::regex_search(text, std::regex("^lap 00:00:0[2-5]"))) << text;
}

} // namespace
