// The tickler bar of the running program, by real X input: the note chosen in the Selector, a
// click on the bar's first cell sets its tickler to tomorrow's midnight, kept in the data file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <algorithm>
#include <ctime>
#include <fstream>
#include <string>

#include "ProgramDriver.h"
#include "ProgramFixtureFiles.h"

using namespace program_test;

namespace {

// The right end of the tickler band in its row: the rightmost pixel of the yellow "L" box, which
// nothing right of the band shares; -1 when the row has none (the band hidden).
int TicklerBandRightEnd(Display* display, Window window, int row)
{
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, window, &attributes))
        return -1;
    for (int x = attributes.width - 1; x >= 0; --x)
        if (CountPixels(display, window, x, row, 1, 1, 0xFFFF00) == 1)
            return x;
    return -1;
}

// Waits until the band's right end is where it is expected (or gone, for -1); answers the last one seen.
int WaitForBandRightEnd(Display* display, Window window, int row, int expected)
{
    int seen = -1;
    for (int wait = 0; wait < 50; ++wait) {
        seen = TicklerBandRightEnd(display, window, row);
        if (seen == expected)
            break;
        Pause(100);
    }
    return seen;
}

// A point of the band's first cell: the leftmost day colour (yellow, or red on a weekend)
// within the band's width left of its right end; -1 when there is none.
int TicklerFirstCellPoint(Display* display, Window window, int row)
{
    const int right = TicklerBandRightEnd(display, window, row);
    for (int x = std::max(0, right - 160); right > 0 && x < right; ++x)
        if (CountPixels(display, window, x, row, 1, 1, 0xFFFF00) == 1 || CountPixels(display, window, x, row, 1, 1, 0xFF0000) == 1)
            return x;
    return -1;
}

bool WaitForMaximised(Display* display, Window window, bool maximised)
{
    for (int wait = 0; wait < 100; ++wait) {
        if (WindowHasAtom(display, window, "_NET_WM_STATE", "_NET_WM_STATE_MAXIMIZED_HORZ") == maximised)
            return WaitForQuiet();
        Pause(100);
    }
    return false;
}

} // namespace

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
    const int first = TicklerFirstCellPoint(run.display, run.window, 37);
    ASSERT_GT(first, 0) << "the band's cells show their colours";
    EXPECT_TRUE(RunXDo("mousemove --window " + w + " " + std::to_string(first) + " 37"));
    EXPECT_TRUE(RunXDo("click 1"));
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


// The band takes its own width, horizontal cells x 3 + 20, whatever the row's width: the Options
// dialog's Tickler Bar page changes the cells and the band follows at once, hides and shows it,
// and OK keeps the record in the settings file.
TEST(ProgramTicklerBar, TheOptionsPageSizesHidesAndShowsTheBand)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-tickler-page-");
    // The dialog opens at the Tickler Bar page.
    std::ofstream(run.folders.Data() / "KV.INI", std::ios::binary) << "[Misc]\r\nLastOptionPropSheet=22\r\n";
    ASSERT_TRUE(run.Start()) << "the main window did not appear";
    WaitForQuiet(run.pid);
    constexpr int kRow = 37;
    const int start = TicklerBandRightEnd(run.display, run.window, kRow);
    ASSERT_GT(start, 200) << "the band stands right of the toolbar";
    XWindowAttributes attributes{};
    ASSERT_TRUE(XGetWindowAttributes(run.display, run.window, &attributes));
    EXPECT_LT(start, attributes.width - 200) << "the band keeps its own width instead of the row's rest";

    // Maximised and restored, the band keeps its width.
    Window child;
    int x = 0, y = 0;
    ASSERT_TRUE(XTranslateCoordinates(run.display, run.window, DefaultRootWindow(run.display), 0, 0, &x, &y, &child));
    const std::string title = std::to_string(x + attributes.width / 2) + " " + std::to_string(y - 8);
    EXPECT_TRUE(RunXDo("mousemove " + title + " click --repeat 2 --delay 80 1"));
    ASSERT_TRUE(WaitForMaximised(run.display, run.window, true)) << "the title bar's double click maximises";
    EXPECT_EQ(WaitForBandRightEnd(run.display, run.window, kRow, start), start);
    SaveWindowShot("KV_SHOT_TICKLER_MAXIMISED", run.window);
    ASSERT_TRUE(XTranslateCoordinates(run.display, run.window, DefaultRootWindow(run.display), 0, 0, &x, &y, &child));
    ASSERT_TRUE(XGetWindowAttributes(run.display, run.window, &attributes));
    EXPECT_TRUE(RunXDo("mousemove " + std::to_string(x + attributes.width / 2) + " " + std::to_string(y - 8) +
                       " click --repeat 2 --delay 80 1"));
    ASSERT_TRUE(WaitForMaximised(run.display, run.window, false)) << "and a second one restores";
    EXPECT_EQ(WaitForBandRightEnd(run.display, run.window, kRow, start), start);

    const std::string w = std::to_string(run.window);
    EXPECT_TRUE(RunXDo("mousemove --window " + w + " 400 300 click 1"));
    EXPECT_TRUE(MenuKeys(run, {"alt+t", "o"}));
    const Window options = run.WaitFor("Options");
    ASSERT_NE(options, 0u) << "Tools | Options opened no dialog";
    // Moved below the band's row, which the dialog would cover.
    EXPECT_TRUE(RunXDo("windowmove " + std::to_string(options) + " 100 420"));
    WaitForQuiet(run.pid);
    // The keys go to the dialog only once it has the focus (a loaded machine gives it late).
    ASSERT_TRUE(WaitForFocusIn(run.display, options, std::chrono::seconds(20))) << "the dialog never took the focus";
    // From the tree: the show box, then the horizontal cells.
    EXPECT_TRUE(RunXDo("key --delay 300 Tab Tab ctrl+a"));
    EXPECT_TRUE(RunXDo("type --delay 200 60"));
    EXPECT_EQ(WaitForBandRightEnd(run.display, run.window, kRow, start + 90), start + 90)
        << "60 cells make the band 90 pixels wider than 30";
    SaveWindowShot("KV_SHOT_TICKLER_PAGE", options);
    SaveWindowShot("KV_SHOT_TICKLER_WIDER", run.window);
    // Typed over, 4 and 40 cells are taken; 400 is refused with a message and the band keeps 40.
    EXPECT_TRUE(RunXDo("key ctrl+a"));
    EXPECT_TRUE(RunXDo("type --delay 200 400"));
    const Window refusal = WaitForMessageBox(run);
    ASSERT_NE(refusal, 0u) << "400 cells are refused with a message";
    EXPECT_EQ(WaitForBandRightEnd(run.display, run.window, kRow, start + 30), start + 30);
    if (std::getenv("KV_SHOT_TICKLER_REFUSAL")) {
        WaitForQuiet(run.pid);
        SaveWindowShot("KV_SHOT_TICKLER_REFUSAL", DefaultRootWindow(run.display));
    }
    EXPECT_TRUE(RunXDo("key Return"));
    WaitForState([&] { return !FindMessageBox(run.display, DefaultRootWindow(run.display), run.pid); },
                 std::chrono::seconds(5));
    // The refused number stays selected in its field: typing replaces it.
    EXPECT_TRUE(RunXDo("type --delay 200 60"));
    EXPECT_EQ(WaitForBandRightEnd(run.display, run.window, kRow, start + 90), start + 90);
    // The show box off hides the band, on shows it again.
    EXPECT_TRUE(RunXDo("key --delay 300 shift+Tab space"));
    EXPECT_EQ(WaitForBandRightEnd(run.display, run.window, kRow, -1), -1) << "the band is hidden";
    EXPECT_TRUE(RunXDo("key space"));
    EXPECT_EQ(WaitForBandRightEnd(run.display, run.window, kRow, start + 90), start + 90) << "the band is back";
    EXPECT_TRUE(RunXDo("key Return"));
    WaitForState([&] { return !FindWindow(run.display, DefaultRootWindow(run.display), "Options", run.pid); },
                 std::chrono::seconds(5));
    EXPECT_FALSE(FindWindow(run.display, DefaultRootWindow(run.display), "Options", run.pid)) << "OK closed the dialog";
    // Opened again: 90 cells, then Cancel gives the band its 60 cells back.
    EXPECT_TRUE(RunXDo("mousemove --window " + w + " 400 300 click 1"));
    EXPECT_TRUE(MenuKeys(run, {"alt+t", "o"}));
    const Window again = run.WaitFor("Options");
    ASSERT_NE(again, 0u);
    EXPECT_TRUE(RunXDo("windowmove " + std::to_string(again) + " 100 420"));
    WaitForQuiet(run.pid);
    ASSERT_TRUE(WaitForFocusIn(run.display, again, std::chrono::seconds(20))) << "the dialog never took the focus";
    EXPECT_TRUE(RunXDo("key --delay 300 Tab Tab ctrl+a"));
    EXPECT_TRUE(RunXDo("type --delay 200 90"));
    EXPECT_EQ(WaitForBandRightEnd(run.display, run.window, kRow, start + 180), start + 180);
    XWindowAttributes dialog{};
    ASSERT_TRUE(XGetWindowAttributes(run.display, again, &dialog));
    // Cancel, the middle of the three buttons at the bottom right.
    EXPECT_TRUE(RunXDo("mousemove --window " + std::to_string(again) + " " + std::to_string(dialog.width - 145) + " " +
                       std::to_string(dialog.height - 26) + " click 1"));
    EXPECT_EQ(WaitForBandRightEnd(run.display, run.window, kRow, start + 90), start + 90) << "Cancel restores the bar";
    ASSERT_TRUE(run.Close());
    const std::string ini = ReadText(run.folders.Data() / "KV.INI");
    EXPECT_NE(ini.find("\r\nTicklerBar_SizeDimension=60,1\r\n"), std::string::npos) << ini;
    EXPECT_EQ(ini.find("TicklerBar_Show=0"), std::string::npos) << "the band was shown again before OK";
}
