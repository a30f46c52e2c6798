// A folder dragged from another program onto the selector by real X input becomes a file
// manager beside the line it was dropped on, opens on the folder's files, and the data file
// keeps it.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "ProgramDriver.h"
#include "ProgramFixtureFiles.h"

using namespace program_test;

TEST(ProgramFileManagerDrop, AFolderDroppedOnTheSelectorBecomesAFileManager)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-managerdrop-");
    const std::string file = (run.folders.Data() / "Overview.kvb").string();
    const std::string folder = (run.folders.Base() / "Shared docs").string();
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    std::ofstream(folder + "/plan.doc") << "plan";
    ASSERT_TRUE(StartWithTwoNotes(run)) << "the main window did not appear";
    const std::string w = std::to_string(run.window);
    auto at = [&](int x, int y) { return "mousemove --window " + w + " " + std::to_string(x) + " " + std::to_string(y); };

    CFileDragSourceProgram source({folder});
    const Window other = WaitForWindow(run.display, "kv-file-drag-source", source.Pid(), std::chrono::seconds(20));
    ASSERT_NE(other, 0u) << "the other program's window did not appear";
    // Onto Beta's line.
    EXPECT_TRUE(DragFromAnotherProgram(run, source.Pid(), other, 80, 60, run.window, 71, 100));
    WaitForQuiet();
    SaveWindowShot("KV_SHOT_MANAGER_DROP", run.window);
    // Its expand mark opens it on the folder's contents.
    EXPECT_TRUE(RunXDo(at(18, 117)));
    EXPECT_TRUE(RunXDo("click 1"));
    SaveWindowShot("KV_SHOT_MANAGER_OPEN", run.window);
    // A file made by this other process shows at the program's next idle moment.
    std::ofstream(folder + "/later.doc") << "later";
    EXPECT_TRUE(RunXDo(at(400, 300)));
    EXPECT_TRUE(RunXDo("mousemove --window " + w + " 410 300"));
    SaveWindowShot("KV_SHOT_MANAGER_CHANGED", run.window);
    ASSERT_TRUE(run.Close()) << "the program did not end cleanly";

    std::vector<CTopLevelItem> items;
    ASSERT_TRUE(ReadTopLevelItems(file, items));
    int managers = 0;
    for (const CTopLevelItem& item : items)
        if (item.typeName == "File Manager") {
            ++managers;
            EXPECT_EQ(item.caption, "Shared docs");
        }
    EXPECT_EQ(managers, 1) << "one file manager in the root";
}
