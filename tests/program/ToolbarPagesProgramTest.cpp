// The Toolbars pages of the Options dialog in the running program, by real X input: each click
// changes the main window's bars at once and Cancel puts them back.
#include <gtest/gtest.h>

#include <X11/Xutil.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "ProgramDriver.h"

using namespace program_test;

namespace {

constexpr int kBandRow = 37; // a row through the toolbar and the tickler band beside it

// The pixels of a rectangle of the window; empty when it could not be read.
std::vector<unsigned long> Pixels(Display* display, Window window, int x, int y, int width, int height)
{
    std::vector<unsigned long> pixels;
    XImage* image = XGetImage(display, window, x, y, static_cast<unsigned>(width), static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (!image)
        return pixels;
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column)
            pixels.push_back(XGetPixel(image, column, row));
    XDestroyImage(image);
    return pixels;
}

// The rightmost pixel of the tickler band's yellow "L" box in the row; -1 without one.
int TicklerBandRightEnd(Display* display, Window window)
{
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, window, &attributes))
        return -1;
    for (int x = attributes.width - 1; x >= 0; --x)
        if (CountPixels(display, window, x, kBandRow, 1, 1, 0xFFFF00) == 1)
            return x;
    return -1;
}

// The toolbar's strip left of the tickler band.
std::vector<unsigned long> ToolbarStrip(Display* display, Window window)
{
    return Pixels(display, window, 0, kBandRow - 10, 200, 20);
}

// Opens the Options dialog and moves it to top (default: below the bars, which it would cover).
Window OpenOptions(CProgramSession& run, int top = 420)
{
    XDo("mousemove --window " + std::to_string(run.window) + " 400 300 click 1");
    WaitForQuiet(run.pid);
    MenuKeys(run, {"alt+t", "o"});
    const Window options = run.WaitFor("Options");
    if (options) {
        // Below the bars, which it would cover.
        RunXDo("windowmove " + std::to_string(options) + " 100 " + std::to_string(top));
        WaitForQuiet(run.pid);
    }
    return options;
}

bool ClickIn(Window window, int x, int y)
{
    return RunXDo("mousemove --window " + std::to_string(window) + " " + std::to_string(x) + " " + std::to_string(y) +
                  " click 1");
}

bool ClickCancel(Display* display, Window dialog)
{
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, dialog, &attributes))
        return false;
    return ClickIn(dialog, attributes.width - 145, attributes.height - 26);
}

} // namespace

TEST(ProgramToolbarPages, CutAddedAndMovedUpThenCancelRestoresTheToolbar)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-toolbar-buttons-");
    std::ofstream(run.folders.Data() / "KV.INI", std::ios::binary) << "[Misc]\r\nLastOptionPropSheet=20\r\n";
    ASSERT_TRUE(run.Start()) << "the main window did not appear";
    WaitForQuiet(run.pid);
    const int end = TicklerBandRightEnd(run.display, run.window);
    ASSERT_GT(end, 100) << "the tickler band stands right of the toolbar";
    const std::vector<unsigned long> original = ToolbarStrip(run.display, run.window);
    ASSERT_FALSE(original.empty());

    const Window options = OpenOptions(run);
    ASSERT_NE(options, 0u) << "Tools | Options opened no dialog";
    // From the tree to the available buttons; typed letters find Cut, and Add puts it after
    // the selected first active line.
    EXPECT_TRUE(RunXDo("key --delay 300 Tab"));
    EXPECT_TRUE(RunXDo("type --delay 150 cut"));
    EXPECT_TRUE(ClickIn(options, 524, 78));
    EXPECT_TRUE(WaitForState([&] { return TicklerBandRightEnd(run.display, run.window) == end + 24; }))
        << "one button more moves the band by a button's width";
    const std::vector<unsigned long> added = ToolbarStrip(run.display, run.window);
    EXPECT_NE(added, original);
    SaveWindowShot("KV_SHOT_TOOLBAR_ADDED", run.window);
    // The active list takes the focus, Cut's line (the second) is chosen, and Up moves it to the front.
    EXPECT_TRUE(ClickIn(options, 650, 80));
    EXPECT_TRUE(RunXDo("key --delay 200 Home Down"));
    EXPECT_TRUE(ClickIn(options, 524, 158));
    EXPECT_TRUE(WaitForState([&] { return ToolbarStrip(run.display, run.window) != added; })) << "Cut moved up";
    EXPECT_EQ(TicklerBandRightEnd(run.display, run.window), end + 24);
    SaveWindowShot("KV_SHOT_TOOLBAR_PAGE", options);
    SaveWindowShot("KV_SHOT_TOOLBAR_MOVED", run.window);

    EXPECT_TRUE(ClickCancel(run.display, options));
    EXPECT_TRUE(WaitForState([&] { return ToolbarStrip(run.display, run.window) == original; }))
        << "Cancel rebuilds the toolbar as it was";
    EXPECT_EQ(TicklerBandRightEnd(run.display, run.window), end);
    ASSERT_TRUE(run.Close());
    const std::string ini = ReadText(run.folders.Data() / "KV.INI");
    const std::size_t buttons = ini.find("ButtonsV91=<");
    ASSERT_NE(buttons, std::string::npos) << ini;
    const std::string list = ini.substr(buttons, ini.find('>', buttons) - buttons);
    EXPECT_EQ(list.find(",26,"), std::string::npos) << "Cut is not kept: " << list;
}

TEST(ProgramToolbarPages, PaletteShowsTheBandAndTimeAddsTheClockPane)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-toolbars-general-");
    std::ofstream(run.folders.Data() / "KV.INI", std::ios::binary)
        << "[Misc]\r\nLastOptionPropSheet=19\r\n[Bars]\r\nDisplayDateOnStatusBar=0\r\n";
    ASSERT_TRUE(run.Start()) << "the main window did not appear";
    WaitForQuiet(run.pid);
    XWindowAttributes main{};
    ASSERT_TRUE(XGetWindowAttributes(run.display, run.window, &main));
    // The palette's pure blue cell, which no bar of the first row shows without it.
    const auto blue = [&] { return CountPixels(run.display, run.window, 0, kBandRow - 8, main.width, 16, 0x0000FF, 8); };
    // The clock pane's text: dark pixels of the panes right of the message pane. The clock pane
    // pushes the indicator panes left, so the strip holds all of them, and not the message
    // pane's text, which the dialog changes.
    const auto clockText = [&] {
        return CountPixels(run.display, run.window, main.width / 2, main.height - 18, main.width / 2 - 60, 14, 0x000000,
                           90);
    };
    ASSERT_EQ(blue(), 0);
    const int clockBefore = clockText();

    // Below the main window: the status bar stays in sight.
    Window child;
    int left = 0, top = 0;
    ASSERT_TRUE(XTranslateCoordinates(run.display, run.window, DefaultRootWindow(run.display), 0, 0, &left, &top, &child));
    const Window options = OpenOptions(run, top + main.height + 40);
    ASSERT_NE(options, 0u);
    // Toolbar, Context bar, Folders, Palette.
    EXPECT_TRUE(RunXDo("key --delay 300 Tab Tab Tab Tab space"));
    EXPECT_TRUE(WaitForState([&] { return blue() > 10; })) << "Palette shows the band";
    // Context pane, the date, the time.
    EXPECT_TRUE(RunXDo("key --delay 300 Tab Tab Tab space"));
    EXPECT_TRUE(WaitForState([&] { return clockText() > clockBefore + 20; })) << "Time adds the clock pane";
    SaveWindowShot("KV_SHOT_TOOLBARS_GENERAL", options);
    SaveWindowShot("KV_SHOT_TOOLBARS_PALETTE", run.window);

    EXPECT_TRUE(RunXDo("key Escape"));
    EXPECT_TRUE(WaitForState([&] { return blue() == 0; })) << "Cancel takes the band off";
    EXPECT_TRUE(WaitForState([&] { return clockText() <= clockBefore + 5; })) << "and the clock pane";
    ASSERT_TRUE(run.Close());
    const std::string ini = ReadText(run.folders.Data() / "KV.INI");
    EXPECT_EQ(ini.find("DisplayTimeOnStatusBar=1"), std::string::npos) << ini;
    EXPECT_EQ(ini.find("726C6F63"), std::string::npos) << "no palette band is kept: " << ini;
}
