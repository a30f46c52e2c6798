// Find due Text Ticklers in the running program, chosen from the menu by real X input: only the
// note whose caption holds a due text tickler stays in the filter.
#include <gtest/gtest.h>

#include <cstdlib>

#include "ProgramDriver.h"
#include "ProgramFixtureFiles.h"

using namespace program_test;

namespace {

constexpr uint32_t kFilterMark = 1u << 4;

const CTopLevelItem* Item(const std::vector<CTopLevelItem>& items, const std::string& caption)
{
    for (const CTopLevelItem& item : items)
        if (item.caption == caption) return &item;
    return nullptr;
}

} // namespace

TEST(ProgramFindTicklers, OnlyTheItemsWithDueTextTicklersAreShown)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-ticklers-");
    const std::string file = (run.folders.Data() / "Overview.kvb").string();
    ASSERT_TRUE(run.Start() && run.Close()) << "the first run did not end cleanly";
    ASSERT_TRUE(AppendNoteToFile(file, "Plain", "nothing due"));
    ASSERT_TRUE(AppendNoteToFile(file, "Call back ** 1/1/2001", "an old tickler"));
    ASSERT_TRUE(AppendNoteToFile(file, "Later ** 1/1/2099", "not due yet"));
    // Without the search at start-up, which would fill the filter before the command runs.
    SetSettingsKeys(run.folders.Data(), "Calendar", {"TicklerAlarmOnStartup=0"});
    ASSERT_TRUE(run.Start()) << "the main window did not appear";
    WaitForQuiet(run.pid);
    const std::string w = std::to_string(run.window);

    // Selector, "More" (up from the first entry wraps to it), Ticklers, Find due Text Ticklers.
    // "More" closes the menu and opens it again, taller, with all its entries once the program is
    // idle: the next keys go to that menu once it shows.
    EXPECT_TRUE(RunXDo("mousemove --window " + w + " 400 300 key alt+l"));
    EXPECT_TRUE(RunXDo("key Up"));
    const int collapsed = TallestPopup(run.display, run.pid);
    ASSERT_GT(collapsed, 0) << "the Selector menu opens";
    EXPECT_TRUE(XDo("key Return"));
    ASSERT_TRUE(WaitForState([&] { return TallestPopup(run.display, run.pid) > collapsed; }))
        << "\"More\" opens the menu again with all its entries";
    WaitForQuiet(run.pid);
    EXPECT_TRUE(XDo("key r"));
    ASSERT_TRUE(WaitForState([&] { return OpenPopups(run.display, run.pid).size() >= 2; }))
        << "the Ticklers menu opens";
    WaitForQuiet(run.pid);
    for (Window menu : OpenPopups(run.display, run.pid))
        SaveWindowShot("KV_SHOT_MENU", menu);
    EXPECT_TRUE(XDo("key f"));
    EXPECT_TRUE(WaitForNoPopup(run)) << "the command closes the menus";
    SaveWindowShot("KV_SHOT_TICKLERS", run.window);

    ASSERT_TRUE(run.Close()) << "the program did not end cleanly";
    std::vector<CTopLevelItem> items;
    ASSERT_TRUE(ReadTopLevelItems(file, items));
    const CTopLevelItem* due = Item(items, "Call back ** 1/1/2001");
    const CTopLevelItem* later = Item(items, "Later ** 1/1/2099");
    const CTopLevelItem* plain = Item(items, "Plain");
    ASSERT_TRUE(due && later && plain);
    EXPECT_TRUE(due->layoutFlags & kFilterMark) << "the due tickler is shown";
    EXPECT_FALSE(later->layoutFlags & kFilterMark);
    EXPECT_FALSE(plain->layoutFlags & kFilterMark);
}
