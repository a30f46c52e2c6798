// The running program's Sorting Bin, driven by real X input: its toolbar button makes the bin at
// the end of the root and shows it as a pin-up; the data file keeps it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "ProgramDriver.h"
#include "ProgramFixtureFiles.h"

using namespace program_test;

namespace {

TEST(ProgramSortingBin, TheToolbarButtonMakesTheBinOnceAndShowsItAsAPinUp)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-sortbin-");
    // "View Sorting Bin" as the toolbar's only button.
    std::ofstream(run.folders.Data() / "KV.INI", std::ios::binary) << "[Bars]\r\nButtonsV91=<66,>\r\n";
    ASSERT_TRUE(run.Start()) << "the main window did not appear";
    WaitForQuiet();
    const std::string w = std::to_string(run.window);
    EXPECT_TRUE(XDo("mousemove --window " + w + " 14 45 click 1"));
    const Window pinUp = run.WaitFor("Sorting Bin");
    EXPECT_NE(pinUp, 0u) << "the bin shows as a pin-up window";
    WaitForQuiet();
    if (pinUp)
        SaveWindowShot("KV_SHOT", pinUp);
    // A second press shows the same bin.
    EXPECT_TRUE(XDo("mousemove --window " + w + " 14 45 click 1"));
    WaitForQuiet();
    ASSERT_TRUE(run.Close(run.window));

    std::vector<CTopLevelItem> items;
    ASSERT_TRUE(ReadTopLevelItems((run.folders.Data() / "Overview.kvb").string(), items));
    int bins = 0;
    for (const CTopLevelItem& item : items)
        bins += item.caption == "Sorting Bin" && item.topic;
    EXPECT_EQ(bins, 1);
    ASSERT_FALSE(items.empty());
    EXPECT_EQ(items.back().caption, "Sorting Bin") << "made at the end of the root";
}

} // namespace
