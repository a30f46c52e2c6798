// Deleting into a Recycle Bin and restoring from it in the running program, driven by real X
// input; the result is read from the saved file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

// The model before the driver: Xlib's macros would spoil its names.
#include "attachments/GridHeader.h"
#include "attachments/RecycleBin.h"
#include "datafiles/FileData.h"

#include "ProgramDriver.h"
#include "ProgramFixtureFiles.h"

using namespace program_test;

namespace {

// The captions of the root's items, each followed by its children's in brackets.
std::string ReadTree(const std::string& path)
{
    std::vector<CTopLevelItem> unused;
    ReadTopLevelItems(path, unused); // prepares the model
    RegisterRecycleBins();
    RegisterGridHeaders();
    CFileData file;
    file.SetPath(path);
    if (file.LoadWithProgress(OF_NO_CREATE) != 0)
        return "unreadable";
    std::string out;
    for (int i = file.GetChildCount() - 1; i >= 0; --i) {
        CElementData* child = file.GetChildAt(i);
        out += (out.empty() ? "" : ", ") + child->GetCaption();
        if (child->GetTypeCode() == ET_RECYCLE_BIN)
            out += "*";
        if (CCollectionData* topic = child->AsCollection(); topic && FindGridHeader(*topic))
            out += " grid(" + FindGridHeader(*topic)->GetColumns() + ")";
        if (child->GetChildCount() > 0) {
            out += " [";
            for (int k = child->GetChildCount() - 1; k >= 0; --k)
                out += (k == child->GetChildCount() - 1 ? "" : ", ") + child->GetChildAt(k)->GetCaption();
            out += "]";
        }
    }
    file.Close(false);
    return out;
}

} // namespace

TEST(ProgramRecycleBin, ADeletedTopicGoesIntoTheBinAndIsRestoredToItsPlace)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-recycle-");
    const std::string file = (run.folders.Data() / "Overview.kvb").string();
    ASSERT_TRUE(run.Start()) << "the main window did not appear";
    ASSERT_TRUE(run.Close());
    ASSERT_TRUE(AppendTopicToFile(file, "Plan", {{"Steps", "one"}}));
    ASSERT_TRUE(AppendTopicToFile(file, "Keep", {}));
    ASSERT_TRUE(run.Start()) << "the main window did not appear again";
    WaitForQuiet();
    // The main window of the program started last.
    auto at = [&](int x, int y) {
        return "mousemove --window " + std::to_string(run.window) + " " + std::to_string(x) + " " + std::to_string(y);
    };

    // Lines: the root, Keep, Plan. Delete asks with "Send to Recycle Bin", ticked by its key.
    EXPECT_TRUE(RunXDo(at(60, 119) + " click 1"));
    EXPECT_TRUE(RunXDo("key Delete"));
    Window box = 0;
    WaitForState([&] { return (box = FindWindow(run.display, DefaultRootWindow(run.display), "Delete", run.pid)) != 0; },
                 std::chrono::seconds(5));
    ASSERT_NE(box, Window(0)) << "the delete confirmation did not appear";
    EXPECT_TRUE(RunXDo("key alt+r"));
    SaveWindowShot("KV_SHOT_DELETE_TO_BIN", box);
    EXPECT_TRUE(RunXDo("key Return"));
    WaitForQuiet();
    SaveWindowShot("KV_SHOT_IN_BIN", run.window);
    ASSERT_TRUE(run.Close()) << "the program did not end cleanly";
    EXPECT_EQ(ReadTree(file), "Recycle Bin* [Plan], Keep");

    // Lines: the root, the bin, Keep. The bin opens by its expand mark, its item restores from
    // its menu; the pointer leaves the icons between the clicks so that no tip is in the way.
    ASSERT_TRUE(run.Start()) << "the main window did not appear a third time";
    WaitForQuiet();
    EXPECT_TRUE(RunXDo(at(13, 100) + " click 1"));
    EXPECT_TRUE(RunXDo(at(650, 600)));
    SaveWindowShot("KV_SHOT_BIN_OPEN", run.window);
    EXPECT_TRUE(XDoUntilPopup(run, at(60, 119) + " click 3")) << "the item's menu shows";
    for (Window popup : OpenPopups(run.display, run.pid))
        SaveWindowShot("KV_SHOT_BIN_MENU", popup);
    EXPECT_TRUE(RunXDo("key o"));
    // Another entry with the same access key leaves the menu open with Restore highlighted.
    if (!OpenPopups(run.display, run.pid).empty()) {
        EXPECT_TRUE(RunXDo("key Return"));
    }
    WaitForQuiet();
    SaveWindowShot("KV_SHOT_RESTORED", run.window);
    ASSERT_TRUE(run.Close()) << "the program did not end cleanly";
    EXPECT_EQ(ReadTree(file), "Recycle Bin*, Keep, Plan [Steps]") << "back at its place below Keep";
}

TEST(ProgramRecycleBin, TheSelectorGridDialogPutsAHeaderIntoTheTopic)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-grid-");
    const std::string file = (run.folders.Data() / "Overview.kvb").string();
    ASSERT_TRUE(run.Start()) << "the main window did not appear";
    ASSERT_TRUE(run.Close());
    ASSERT_TRUE(AppendTopicToFile(file, "Mail", {{"Hello", "text"}}));
    ASSERT_TRUE(run.Start()) << "the main window did not appear again";
    WaitForQuiet();

    // Lines: the root, Mail. The topic's menu offers the grid by its access key.
    EXPECT_TRUE(XDoUntilPopup(run, "mousemove --window " + std::to_string(run.window) + " 60 100 click 3"))
        << "the topic's menu shows";
    EXPECT_TRUE(RunXDo("key g"));
    if (!OpenPopups(run.display, run.pid).empty()) {
        EXPECT_TRUE(RunXDo("key Return"));
    }
    Window box = 0;
    WaitForState([&] { return (box = FindWindow(run.display, DefaultRootWindow(run.display), "E-mail Selector Grid", run.pid)) != 0; },
                 std::chrono::seconds(5));
    ASSERT_NE(box, Window(0)) << "the grid dialog did not appear";
    // Its first box, focused, switches the grid on.
    EXPECT_TRUE(XDoUntilRedrawn(run.display, box, "key space")) << "the box is ticked";
    SaveWindowShot("KV_SHOT_GRID_DIALOG", box);
    EXPECT_TRUE(RunXDo("key Return"));
    WaitForQuiet();
    SaveWindowShot("KV_SHOT_GRID_ON", run.window);
    ASSERT_TRUE(run.Close()) << "the program did not end cleanly";
    EXPECT_EQ(ReadTree(file), "Mail grid(" + std::string(kDefaultGridColumns) + ") [Subject\tFrom\tTo\tTime\tSent, Hello]")
        << "the header above the topic's item, captioned with the shown columns";
}

// A bin made from the Insert menu in a file the program made: the first deletion afterwards has
// "Send to Recycle Bin" ticked, so that Enter puts the item into the bin instead of deleting it.
TEST(ProgramRecycleBin, WithABinInTheFileThePlainEnterOfTheFirstDeleteSendsTheItemThere)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-bindefault-");
    const std::string file = (run.folders.Data() / "Overview.kvb").string();
    std::ofstream(run.folders.Data() / "KV.INI", std::ios::binary) << "[Misc]\r\nCurrentComplexityLevel=4\r\n";
    ASSERT_TRUE(run.Start()) << "the main window did not appear";
    ASSERT_TRUE(run.Close());
    ASSERT_TRUE(AppendTopicToFile(file, "Plan", {}));
    ASSERT_TRUE(AppendTopicToFile(file, "Keep", {}));
    ASSERT_TRUE(run.Start()) << "the main window did not appear again";
    WaitForQuiet();

    // Insert | Recycle Bin inside the root, then the last line (Plan) and Delete.
    EXPECT_TRUE(RunXDo("mousemove --window " + std::to_string(run.window) + " 650 600 key alt+i"));
    EXPECT_TRUE(RunXDo("key b"));
    if (!OpenPopups(run.display, run.pid).empty()) { // another entry with the key: Enter takes it
        EXPECT_TRUE(RunXDo("key Return"));
    }
    EXPECT_TRUE(RunXDo("key Escape")); // the new bin's caption stays as it is
    EXPECT_TRUE(RunXDo("key End"));
    EXPECT_TRUE(RunXDo("key Delete"));
    Window box = 0;
    WaitForState([&] { return (box = FindWindow(run.display, DefaultRootWindow(run.display), "Delete", run.pid)) != 0; },
                 std::chrono::seconds(5));
    ASSERT_NE(box, Window(0)) << "the delete confirmation did not appear";
    SaveWindowShot("KV_SHOT_DELETE_DEFAULT", box);
    EXPECT_TRUE(RunXDo("key Return"));
    ASSERT_TRUE(WaitForWindowDestroyed(run.display, box, std::chrono::seconds(20)));
    WaitForQuiet();
    ASSERT_TRUE(run.Close()) << "the program did not end cleanly";
    EXPECT_EQ(ReadTree(file), "Recycle Bin* [Plan], Keep") << "Enter deleted the item for good";
}
