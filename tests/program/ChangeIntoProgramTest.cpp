// Items changed into other kinds through Selector | Change Into on the running program: a note
// holding a comma table becomes a database, a topic with notes a Recycle Bin, an empty topic a web
// page (of a loopback address: its view opens); the data file holds the new kinds in their places after closing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "ProgramDriver.h"
#include "ProgramFixtureFiles.h"

using namespace program_test;

namespace {

std::string TypeNameOf(const std::vector<CTopLevelItem>& items, const std::string& caption)
{
    for (const CTopLevelItem& item : items)
        if (item.caption == caption)
            return item.typeName;
    return "(none)";
}

} // namespace

TEST(ProgramChangeInto, ANoteTableATopicAndAnEmptyTopicChangeKindThroughTheMenus)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-changeinto-");
    const std::string file = (run.folders.Data() / "Overview.kvb").string();
    std::ofstream(run.folders.Data() / "KV.INI", std::ios::binary) << "[Misc]\r\nCurrentComplexityLevel=4\r\n";
    ASSERT_TRUE(run.Start()) << "the main window did not appear";
    ASSERT_TRUE(run.Close()) << run.folders.errors.Text();
    // Shown top first: the web page's topic, the note, the topic of notes.
    ASSERT_TRUE(AppendTopicToFile(file, "Old things", {{"first", "one"}, {"second", "two"}}));
    ASSERT_TRUE(AppendNoteToFile(file, "Prices", "Item,Cost\rPen,2\rInk,5"));
    ASSERT_TRUE(AppendTopicToFile(file, "http://127.0.0.1:9/", {}));
    ASSERT_TRUE(run.Start()) << "the main window did not appear again";
    WaitForQuiet();
    const std::string w = std::to_string(run.window);
    const auto click = [&](int y) {
        XDoUntilRedrawn(run.display, run.window, "mousemove --window " + w + " 60 " + std::to_string(y) + " click 1");
        WaitForQuiet();
    };
    SaveWindowShot("KV_SHOT_CHANGEINTO_START", run.window);

    // The note: Change Into, Database / Grid, Database.
    click(117);
    std::size_t before = WindowPixelSum(run.display, run.window);
    EXPECT_TRUE(MenuKeys(run, {"alt+l", "c", "d", "d"}));
    EXPECT_TRUE(WaitForNoPopup(run)) << "Database ends the menus";
    EXPECT_TRUE(WaitForPixelChange(run.display, run.window, before)) << "the database shows";
    WaitForQuiet();
    SaveWindowShot("KV_SHOT_CHANGEINTO_DATABASE", run.window);

    // The topic of notes: Change Into, Recycle Bin.
    click(135);
    before = WindowPixelSum(run.display, run.window);
    EXPECT_TRUE(MenuKeys(run, {"alt+l", "c", "b"}));
    EXPECT_TRUE(WaitForNoPopup(run)) << "Recycle Bin ends the menus";
    EXPECT_TRUE(WaitForPixelChange(run.display, run.window, before)) << "the bin's line shows";
    WaitForQuiet();

    // The empty topic: Change Into, Web Page.
    click(99);
    before = WindowPixelSum(run.display, run.window);
    EXPECT_TRUE(MenuKeys(run, {"alt+l", "c", "w"}));
    EXPECT_TRUE(WaitForNoPopup(run)) << "Web Page ends the menus";
    EXPECT_TRUE(WaitForPixelChange(run.display, run.window, before)) << "the page's line shows";
    WaitForQuiet();
    SaveWindowShot("KV_SHOT_CHANGEINTO_END", run.window);
    ASSERT_TRUE(run.Close()) << run.folders.errors.Text();

    std::vector<CTopLevelItem> items;
    ASSERT_TRUE(ReadTopLevelItems(file, items));
    EXPECT_EQ(TypeNameOf(items, "Prices"), "Database");
    EXPECT_EQ(TypeNameOf(items, "Old things"), "Recycle Bin");
    EXPECT_EQ(TypeNameOf(items, "http://127.0.0.1:9/"), "Web Page");

    std::vector<CDatabaseFile> databases;
    ASSERT_TRUE(ReadTopLevelDatabases(file, databases));
    ASSERT_EQ(databases.size(), 1u);
    EXPECT_EQ(databases[0].caption, "Prices");
    EXPECT_EQ(databases[0].columns, (std::vector<std::string>{"Item", "Cost"}));
    EXPECT_EQ(databases[0].rows, (std::vector<std::vector<std::string>>{{"Pen", "2"}, {"Ink", "5"}}));

    CWebPageFacts page;
    ASSERT_TRUE(ReadWebPage(file, "http://127.0.0.1:9/", page));
}
