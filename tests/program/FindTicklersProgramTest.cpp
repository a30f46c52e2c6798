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
    ASSERT_TRUE(run.Start()) << "the main window did not appear";
    WaitForQuiet(run.pid);
    const std::string w = std::to_string(run.window);

    // Selector, "More" (up from the first entry wraps to it; the menu closes, and opens again
    // with all its entries), Ticklers, Find due Text Ticklers.
    EXPECT_TRUE(RunXDo("mousemove --window " + w + " 400 300 key alt+l"));
    EXPECT_TRUE(RunXDo("key Up"));
    EXPECT_TRUE(RunXDo("key Return"));
    EXPECT_TRUE(RunXDo("mousemove --window " + w + " 400 300 key alt+l"));
    EXPECT_TRUE(RunXDo("key r"));
    for (Window menu : OpenPopups(run.display, run.pid))
        SaveWindowShot("KV_SHOT_MENU", menu);
    EXPECT_TRUE(RunXDo("key f"));
    WaitForQuiet(run.pid);
    SaveWindowShot("KV_SHOT_TICKLERS", run.window);
    // "More" opens the widened menu again once the program is idle, which can come after the
    // keys above: close what is left open.
    for (int i = 0; i < 5 && !OpenPopups(run.display, run.pid).empty(); ++i) {
        EXPECT_TRUE(RunXDo("key Escape"));
        WaitForQuiet(run.pid);
    }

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
