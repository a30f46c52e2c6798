// The tickler bar of the running program, by real X input: the note chosen in the Selector, a
// click on the bar's first cell sets its tickler to tomorrow's midnight, kept in the data file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "ProgramDriver.h"
#include "ProgramFixtureFiles.h"

using namespace program_test;

TEST(ProgramTicklerBar, AClickOnTheFirstCellGivesTheChosenNoteTomorrowsTickler)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-tickler-bar-");
    const std::string file = (run.folders.Data() / "Overview.kvb").string();
    ASSERT_TRUE(run.Start() && run.Close()) << "the first run did not end cleanly";
    ASSERT_TRUE(AppendNoteToFile(file, "Alpha", "first"));
    ASSERT_TRUE(run.Start()) << "the main window did not appear";
    WaitForQuiet(run.pid);
    const std::string w = std::to_string(run.window);
    // Lines: the root, Alpha. The bar stands right of the toolbar, in its row.
    EXPECT_TRUE(RunXDo("mousemove --window " + w + " 60 99 click 1"));
    WaitForQuiet(run.pid);
    EXPECT_TRUE(RunXDo("mousemove --window " + w + " 250 37 sleep 0.3 click 1"));
    WaitForQuiet(run.pid);
    SaveWindowShot("KV_SHOT_TICKLER_PROGRAM", run.window);
    ASSERT_TRUE(run.Close()) << "the program did not end cleanly";

    std::time_t now = std::time(nullptr);
    std::tm tomorrow{};
    localtime_r(&now, &tomorrow);
    tomorrow.tm_mday += 1;
    tomorrow.tm_hour = tomorrow.tm_min = tomorrow.tm_sec = 0;
    tomorrow.tm_isdst = -1;
    const auto midnight = static_cast<uint32_t>(std::mktime(&tomorrow));
    std::vector<CTopLevelItem> items;
    ASSERT_TRUE(ReadTopLevelItems(file, items));
    const CTopLevelItem* alpha = nullptr;
    for (const CTopLevelItem& item : items)
        if (item.caption == "Alpha")
            alpha = &item;
    ASSERT_NE(alpha, nullptr);
    EXPECT_EQ(alpha->tickler, midnight);
}
