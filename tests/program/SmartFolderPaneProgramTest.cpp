// The running program's smart-folders pane, driven by real X input: a folder made through the
// pane's menu, tabs dragged, Space adding the current note, a click showing a folder; the order,
// the members and the shown folder come back after a restart.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "ProgramDriver.h"
#include "ProgramFixtureFiles.h"

using namespace program_test;

namespace {

// The toolbar's band, then the folder band in a row of its own; three folders of an earlier run,
// the first with a search condition.
constexpr const char* kSettings =
    // The tickler band hidden: the tabs' row stays the folders' alone.
    "[Bars]\r\nRebarV90=<72616274090000000000000072646C660000000001000000646E6C630000000000000000>\r\n"
    "TicklerBar_Show=0\r\n"
    "[Folders]\r\nNumberOfFolders=3\r\nActiveFolder=-1\r\n"
    "[Folder0]\r\nName=<Work>\r\nNumberOfConditions=1\r\n"
    "[Folder0C0]\r\nFlags=9\r\nOpMode=2\r\nSearchString=<needle>\r\nParams=811264\r\n"
    "[Folder1]\r\nName=<Home>\r\nNumberOfConditions=0\r\n"
    "[Folder2]\r\nName=<Later>\r\nNumberOfConditions=0\r\n";

// Points on the main window: the tabs in the folder band's row (each tab's middle, left to right)
// and the selector's lines.
constexpr int kTabRow = 65;
constexpr int kTabX[] = {28, 66, 106, 146};
constexpr int kBesideTabs = 400;
constexpr int kAlphaLine = 142;

std::string At(const CProgramSession& run, int x, int y)
{
    return "mousemove --window " + std::to_string(run.window) + " " + std::to_string(x) + " " + std::to_string(y);
}

TEST(ProgramSmartFolders, TabsAreMadeDraggedFilledAndShownAndKeptAfterARestart)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-folderpane-");
    const std::string file = (run.folders.Data() / "Overview.kvb").string();
    std::ofstream(run.folders.Data() / "KV.INI", std::ios::binary) << kSettings;
    ASSERT_TRUE(run.Start() && run.Close());
    ASSERT_TRUE(AppendNoteToFile(file, "Alpha", "first") && AppendNoteToFile(file, "Beta", "second"));
    ASSERT_TRUE(run.Start()) << "the main window did not appear";
    WaitForQuiet();

    // Beside the tabs the menu makes a new folder at the end.
    EXPECT_TRUE(RunXDo(At(run, kBesideTabs, kTabRow) + " click 3"));
    EXPECT_TRUE(RunXDo("key n"));
    const Window dialog = run.WaitFor("New Smart Folder", std::chrono::seconds(10));
    ASSERT_NE(dialog, 0u) << "the pane's New... opens the folder dialog";
    EXPECT_TRUE(RunXDo("type Fresh"));
    EXPECT_TRUE(RunXDo("key Return"));

    // Work dragged onto Later lands between Home and Later.
    EXPECT_TRUE(RunXDo(At(run, kTabX[0], kTabRow) + " mousedown 1"));
    for (int x = kTabX[0] + 10; x <= kTabX[2]; x += 10) XDo(At(run, x, kTabRow));
    EXPECT_TRUE(RunXDo(At(run, kTabX[2], kTabRow) + " mouseup 1"));

    // Alpha current, then a click on the empty Home folder asks first (No), Space adds Alpha to
    // it, and a second click shows it.
    EXPECT_TRUE(RunXDo(At(run, 60, kAlphaLine) + " click 1"));
    EXPECT_TRUE(RunXDo(At(run, kTabX[0], kTabRow) + " click 1"));
    EXPECT_TRUE(RunXDo("key Return"));
    EXPECT_TRUE(RunXDo("key space"));
    EXPECT_TRUE(RunXDo(At(run, kTabX[0], kTabRow) + " click 1"));
    ASSERT_TRUE(run.Close());

    const auto check = [&](const char* when) {
        const std::string ini = ReadText(run.folders.Data() / "KV.INI");
        EXPECT_NE(ini.find("[Folders]\r\nNumberOfFolders=4\r\nActiveFolder=0\r\n"), std::string::npos) << when << ini;
        EXPECT_NE(ini.find("[Folder0]\r\nName=<Home>\r\n"), std::string::npos) << when;
        EXPECT_NE(ini.find("[Folder1]\r\nName=<Work>\r\nNumberOfConditions=1\r\n"), std::string::npos) << when;
        EXPECT_NE(ini.find("[Folder1C0]\r\nFlags=9\r\nOpMode=2\r\nSearchString=<needle>\r\n"), std::string::npos)
            << when;
        EXPECT_NE(ini.find("[Folder2]\r\nName=<Later>\r\n"), std::string::npos) << when;
        EXPECT_NE(ini.find("[Folder3]\r\nName=<Fresh>\r\n"), std::string::npos) << when;
        std::vector<CTopLevelItem> items;
        ASSERT_TRUE(ReadTopLevelItems(file, items)) << when;
        for (const CTopLevelItem& item : items)
            EXPECT_EQ(item.folders, item.caption == "Alpha" ? std::string("Home") : std::string()) << when << item.caption;
    };
    check("after the first run: ");
    ASSERT_TRUE(run.Start()) << "the main window did not appear again";
    WaitForQuiet();
    SaveWindowShot("KV_SHOT", run.window);
    ASSERT_TRUE(run.Close());
    check("after a restart: ");
}

} // namespace
