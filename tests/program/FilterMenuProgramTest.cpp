// The selector's right-click menu, the Insert key's menu and a view-by-type filter in the running
// program, driven by real X input.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "ProgramDriver.h"
#include "ProgramFixtureFiles.h"

using namespace program_test;

namespace {

constexpr uint32_t kCheckmarkShown = 1u << 26;
constexpr uint32_t kFilterMark = 1u << 4;

const CTopLevelItem* Item(const std::vector<CTopLevelItem>& items, const std::string& caption)
{
    for (const CTopLevelItem& item : items)
        if (item.caption == caption)
            return &item;
    return nullptr;
}

} // namespace

TEST(ProgramFilterMenus, ARightClickMarksAnItemAndViewByTypeShowsOnlyIt)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-filter-");
    ASSERT_TRUE(StartWithTwoNotes(run)) << "the main window did not appear";
    const std::string file = (run.folders.Data() / "Overview.kvb").string();
    const std::string w = std::to_string(run.window);

    // Lines: the root, Beta, Alpha. The right button on Alpha opens its menu; "&Checkmark".
    EXPECT_TRUE(RunXDo("mousemove --window " + w + " 60 120 click 3"));
    EXPECT_GT(TallestPopup(run.display, run.pid), 150) << "the right click opens the item's menu";
    for (Window menu : OpenPopups(run.display, run.pid))
        SaveWindowShot("KV_SHOT_MENU", menu);
    EXPECT_TRUE(RunXDo("key c"));
    EXPECT_TRUE(OpenPopups(run.display, run.pid).empty());

    // The Insert key in the selector (Beta's line clicked) opens the Insert menu below that line.
    EXPECT_TRUE(RunXDo("mousemove --window " + w + " 60 100 click 1"));
    EXPECT_TRUE(RunXDo("key Insert"));
    EXPECT_GT(TallestPopup(run.display, run.pid), 150) << "Insert opens the Insert menu";
    for (Window menu : OpenPopups(run.display, run.pid))
        SaveWindowShot("KV_SHOT_INSERT", menu);
    EXPECT_TRUE(RunXDo("key Escape"));
    EXPECT_TRUE(OpenPopups(run.display, run.pid).empty());

    // View, By Type...: only Checkmarks.
    EXPECT_TRUE(RunXDo("mousemove --window " + w + " 400 300 key alt+v"));
    EXPECT_TRUE(RunXDo("key b"));
    const Window dialog = run.WaitFor("View by type", std::chrono::seconds(10));
    ASSERT_NE(dialog, 0u) << "the View by type dialog did not open";
    EXPECT_TRUE(RunXDo("mousemove --window " + std::to_string(dialog) + " 20 20 key alt+e"));
    SaveWindowShot("KV_SHOT_DIALOG", dialog);
    EXPECT_TRUE(RunXDo("key Return"));
    WaitForQuiet();
    SaveWindowShot("KV_SHOT_FILTER", run.window);

    ASSERT_TRUE(run.Close()) << "the program did not end cleanly";
    std::vector<CTopLevelItem> items;
    ASSERT_TRUE(ReadTopLevelItems(file, items));
    const CTopLevelItem* alpha = Item(items, "Alpha");
    const CTopLevelItem* beta = Item(items, "Beta");
    ASSERT_TRUE(alpha && beta);
    EXPECT_TRUE(alpha->attributes & kCheckmarkShown) << "the menu's Checkmark";
    EXPECT_FALSE(beta->attributes & kCheckmarkShown);
    EXPECT_TRUE(alpha->layoutFlags & kFilterMark) << "the filter shows the item with a checkmark";
    EXPECT_FALSE(beta->layoutFlags & kFilterMark);
}
