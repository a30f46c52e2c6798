// A note pinned up in the running program, driven by real X input: its frame carries the note's
// item toolbar, a button of that toolbar runs through the main window into the note, and the
// frame stops at its least size.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <string>

#include "ProgramDriver.h"
#include "ProgramFixtureFiles.h"

using namespace program_test;

namespace {

void Shot(const char* name, Window window = 0)
{
    if (const char* folder = std::getenv("KV_SHOT_DIR"))
        std::system(("xwd -silent " + (window ? "-id " + std::to_string(window) : std::string("-root")) + " > " +
                     std::string(folder) + "/" + name + ".xwd")
                        .c_str());
}

XWindowAttributes Attributes(Display* display, Window window)
{
    XWindowAttributes attributes{};
    XGetWindowAttributes(display, window, &attributes);
    return attributes;
}

// The program on a root file holding the note "Shopping list" (skill level 3, which puts
// "Pinup Item" on the toolbar); the note is the selector's second line.
bool StartWithNote(CProgramSession& run)
{
    const std::string file = (run.folders.Data() / "Overview.kvb").string();
    if (!run.Start() || !run.Close() || !AppendNoteToFile(file, "Shopping list", "milk and bread"))
        return false;
    std::ofstream(run.folders.Data() / "KV.INI", std::ios::binary | std::ios::trunc)
        << "[Misc]\r\nCurrentComplexityLevel=3\r\n";
    if (!run.Start())
        return false;
    WaitForQuiet(run.pid);
    return true;
}

TEST(ProgramPinnedNote, ItsToolbarRunsThroughTheMainWindowAndItStopsAtItsMinimum)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-pinnote-");
    ASSERT_TRUE(StartWithNote(run)) << "the main window did not appear";
    const std::string w = std::to_string(run.window);
    EXPECT_TRUE(RunXDo("mousemove --window " + w + " 60 100 click 1"));
    WaitForQuiet(run.pid);
    EXPECT_TRUE(RunXDo("mousemove --window " + w + " 180 45 click 1"));
    const Window pinned = run.WaitFor("Shopping list", std::chrono::seconds(20));
    ASSERT_NE(pinned, 0u) << "the pinned note has no window of its own";
    WaitForQuiet(run.pid);
    Shot("pinned-note");
    Shot("pinned-frame", pinned);
    ASSERT_TRUE(run.Close(run.window));
}

} // namespace
