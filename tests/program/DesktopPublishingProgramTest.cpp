// A desktop-publishing topic in the running program: its notes stand as free frames in its
// window, and the selected frames align with one of them through the right-click menu, kept in
// the saved file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "ProgramDriver.h"
#include "ProgramFixtureFiles.h"
#include "platform/Registry.h"

using namespace program_test;

namespace {

// From the menu's last entry ("Align Bottom") up to "Align Left".
const char* const kToAlignLeft = "Up Up Up Up Up Up";

} // namespace

TEST(ProgramDesktopPublishing, ThreeSelectedFramesAlignTheirLeftEdgesAndKeepThemAfterSaving)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-deskpub-");
    const std::string file = (run.folders.Data() / "Overview.kvb").string();
    const std::vector<std::pair<std::string, RECT>> frames{
        {"Title", RECT{2, 1, 32, 5}}, {"Body", RECT{9, 7, 41, 14}}, {"Footer", RECT{16, 16, 36, 19}}};
    ASSERT_TRUE(run.Start() && run.Close()) << "the first run did not make the root file";
    // The topic's layout is kept in the program's own store, here the started program's.
    SetRegistryStorePath((run.folders.Config() / "korvane" / "registry").string());
    const bool appended = AppendFramesTopicToFile(file, "Page", frames);
    SetRegistryStorePath(std::string());
    ASSERT_TRUE(appended);
    ASSERT_TRUE(run.Start()) << "the main window did not appear";
    WaitForQuiet(run.pid);
    const std::string w = std::to_string(run.window);
    const auto at = [&w](int x, int y) { return "mousemove --window " + w + " " + std::to_string(x) + " " +
                                                std::to_string(y); };

    // Lines: the root, Page, Title, Body, Footer. Page expanded, Body clicked, then Title and
    // Footer added with Ctrl: the last click makes Footer current.
    EXPECT_TRUE(RunXDo(at(13, 100) + " click 1"));
    EXPECT_TRUE(RunXDo(at(650, 600)));
    EXPECT_TRUE(RunXDo(at(70, 140) + " click 1"));
    EXPECT_TRUE(RunXDo("keydown ctrl " + at(70, 120) + " click 1 " + at(70, 160) + " click 1 keyup ctrl"));
    SaveWindowShot("KV_SHOT_BEFORE", run.window);

    // The right button on a selected line: the item's menu with the alignment entries.
    EXPECT_TRUE(RunXDo(at(70, 160) + " click 3"));
    ASSERT_FALSE(OpenPopups(run.display, run.pid).empty()) << "the right click opens the item's menu";
    for (Window menu : OpenPopups(run.display, run.pid))
        SaveWindowShot("KV_SHOT_MENU", menu);
    EXPECT_TRUE(RunXDo(std::string("key --delay 80 ") + kToAlignLeft + " Return"));
    EXPECT_TRUE(OpenPopups(run.display, run.pid).empty());
    WaitForQuiet(run.pid);
    SaveWindowShot("KV_SHOT_AFTER", run.window);
    EXPECT_TRUE(run.Close()) << "the program ended by its window";

    // Every frame's left edge is the current frame's (Footer's); sizes and tops stay.
    for (const auto& [caption, before] : frames) {
        RECT after{};
        ASSERT_TRUE(ReadNoteRect(file, "Page", caption, after)) << caption;
        EXPECT_EQ(after.left, 16) << caption;
        EXPECT_EQ(after.right - after.left, before.right - before.left) << caption;
        EXPECT_EQ(after.top, before.top) << caption;
        EXPECT_EQ(after.bottom, before.bottom) << caption;
    }
}
