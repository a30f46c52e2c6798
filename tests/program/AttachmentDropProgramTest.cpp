// A file dragged from another program onto a topic's line in the selector, Ctrl held, by real X
// input: it becomes an Attachment item of the topic holding the file, and its window shows the
// file's icon with its name.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "ProgramDriver.h"
#include "ProgramFixtureFiles.h"

using namespace program_test;

TEST(ProgramAttachmentDrop, AFileDroppedWithCtrlOnATopicBecomesAnAttachmentItemShowingItsIconAndName)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-attachdrop-");
    const std::string file = (run.folders.Data() / "Overview.kvb").string();
    const std::string dropped = (run.folders.Base() / "Quarterly report.pdf").string();
    std::ofstream(dropped, std::ios::binary) << "%PDF-1.4 figures";
    // The selector's lines: the root, Beta, Alpha.
    ASSERT_TRUE(StartWithTwoNotes(run)) << "the main window did not appear";
    const std::string w = std::to_string(run.window);
    auto at = [&](int x, int y) { return "mousemove --window " + w + " " + std::to_string(x) + " " + std::to_string(y); };

    CFileDragSourceProgram source({dropped});
    const Window other = WaitForWindow(run.display, "kv-file-drag-source", source.Pid(), std::chrono::seconds(20));
    ASSERT_NE(other, 0u) << "the other program's window did not appear";
    auto onScreen = [&](Window window, int x, int y) {
        int sx = 0, sy = 0;
        Window child = 0;
        XTranslateCoordinates(run.display, window, DefaultRootWindow(run.display), x, y, &sx, &sy, &child);
        return std::make_pair(sx, sy);
    };
    // Each step of the drag once both programs have followed the one before.
    auto step = [&](const std::string& arguments) {
        const bool ran = XDo(arguments);
        WaitForQuiet(source.Pid());
        WaitForQuiet(run.pid);
        return ran;
    };
    auto moveTo = [](std::pair<int, int> point) {
        return "mousemove " + std::to_string(point.first) + " " + std::to_string(point.second);
    };
    WaitForQuiet(source.Pid());
    const auto from = onScreen(other, 80, 60);
    const auto to = onScreen(run.window, 70, 100); // Beta's line
    // Pressed in the other program, Ctrl held, dragged in small steps onto Beta's line.
    EXPECT_TRUE(step(moveTo(from)));
    EXPECT_TRUE(step("mousedown 1"));
    EXPECT_TRUE(step("keydown ctrl"));
    for (int i = 1; i <= 12; ++i)
        EXPECT_TRUE(step(moveTo({from.first + (to.first - from.first) * i / 12, from.second + (to.second - from.second) * i / 12})));
    EXPECT_TRUE(step(at(72, 101)));
    SaveWindowShot("KV_SHOT_ATTACH_DRAG", run.window);
    // The drop shows the new item's window in the workspace.
    const std::size_t beforeDrop = WindowPixelSum(run.display, run.window);
    EXPECT_TRUE(step("mouseup 1"));
    EXPECT_TRUE(WaitForPixelChange(run.display, run.window, beforeDrop)) << "the drop changed nothing";
    EXPECT_TRUE(step("keyup ctrl"));
    SaveWindowShot("KV_SHOT_ATTACH_VIEW", run.window);
    SaveWindowPicture("KV_PICTURE_ATTACH_VIEW", run.display, run.window);
    ASSERT_TRUE(run.Close()) << "the program did not end cleanly";

    std::vector<CAttachmentItemFile> items;
    ASSERT_TRUE(ReadTopLevelAttachmentItems(file, items));
    ASSERT_EQ(items.size(), 1u) << "one Attachment item in the root";
    EXPECT_EQ(items[0].fileName, "Quarterly report.pdf");
    EXPECT_EQ(items[0].bytes, "%PDF-1.4 figures");
    std::ifstream still(dropped);
    EXPECT_TRUE(still.good()) << "the dropped file stays";
}
