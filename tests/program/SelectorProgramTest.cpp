// The running program's selector painted in the colours of the settings' colour set.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "ProgramDriver.h"
#include "ProgramFixtureFiles.h"

using namespace program_test;

namespace {


} // namespace

TEST(ProgramSelector, TheColourSetOfTheSettingsPaintsTheSelectorAndIsKept)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-selectorcolours-");
    // Palette index 12 is blue, 9 red.
    std::ofstream(run.folders.Data() / "KV.INI", std::ios::binary)
        << "[Shooter]\r\nShowShooter=0\r\n[ColorSet]\r\nSelector Background=12\r\nSelector Text=9\r\n";
    ASSERT_TRUE(run.Start()) << "the main window did not appear";
    ASSERT_TRUE(run.Close());
    // A second line, not current, shows the text colour.
    ASSERT_TRUE(AppendTopicToFile((run.folders.Data() / "Overview.kvb").string(), "Plan", {}));
    ASSERT_TRUE(run.Start()) << "the main window did not appear again";
    WaitForQuiet();
    SaveWindowPicture("KV_SHOT_COLOURS", run.display, run.window);

    // The selector fills the left of the main window below the bars.
    const int blue = CountPixels(run.display, run.window, 4, 120, 120, 300, 0x0000FF);
    const int red = CountPixels(run.display, run.window, 4, 60, 200, 400, 0xFF0000, 60);
    EXPECT_GT(blue, 120 * 300 / 2) << "Selector Background";
    EXPECT_GT(red, 5) << "the caption of Plan in Selector Text";

    ASSERT_TRUE(run.Close()) << "the program did not end cleanly";
    const std::string ini = ReadText(run.folders.Data() / "KV.INI");
    EXPECT_NE(ini.find("Selector Background=12\r\n"), std::string::npos);
    EXPECT_NE(ini.find("Selector Text=9\r\n"), std::string::npos);
}

TEST(ProgramSelector, ACellChosenOnTheColorPageRepaintsTheSelectorAtOnceAndOkKeepsIt)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-colorpage-");
    std::ofstream(run.folders.Data() / "KV.INI", std::ios::binary) << "[Shooter]\r\nShowShooter=0\r\n";
    ASSERT_TRUE(run.Start()) << "the main window did not appear";
    ASSERT_TRUE(run.Close());
    ASSERT_TRUE(AppendTopicToFile((run.folders.Data() / "Overview.kvb").string(), "Plan", {}));
    ASSERT_TRUE(run.Start()) << "the main window did not appear again";
    WaitForQuiet(); // the start-up stages have run in the program's idle time
    const std::string main = std::to_string(run.window);
    const int before = CountPixels(run.display, run.window, 4, 120, 120, 300, 0x000080);
    EXPECT_EQ(before, 0);

    // Tools | Options; Color is chosen in the page tree by typing its name from the first page, so
    // that pages added around it do not move the choice.
    EXPECT_TRUE(RunXDo("mousemove --window " + main + " 400 300 click 1"));
    EXPECT_TRUE(MenuKeys(run, {"alt+t", "o"}));
    const Window options = run.WaitFor("Options");
    ASSERT_NE(options, 0u) << "Tools | Options opened no dialog";
    WaitForQuiet();
    EXPECT_TRUE(RunXDo("mousemove --window " + std::to_string(options) + " 20 20 key --delay 300 Home type Color"));
    WaitForQuiet();
    SaveWindowPicture("KV_SHOT_COLOR_OPEN", run.display, options);
    // Selector Background is selected: the palette's navy cell (index 4) gives it.
    int x = 0, y = 0;
    ASSERT_TRUE(FindColourCentre(run.display, options, 0x000080, x, y)) << "the Color page's palette";
    EXPECT_TRUE(RunXDo("mousemove --window " + std::to_string(options) + " " + std::to_string(x) + " " +
                       std::to_string(y) + " click 1"));
    SaveWindowPicture("KV_SHOT_COLOR_PAGE", run.display, options);
    // The dialog moved off the selector, which it covers (no window manager keeps its pixels).
    EXPECT_TRUE(RunXDo("windowmove " + std::to_string(options) + " 400 300"));
    SaveWindowPicture("KV_SHOT_COLOR_SELECTOR", run.display, run.window);
    const int navy = CountPixels(run.display, run.window, 4, 120, 80, 300, 0x000080);
    EXPECT_GT(navy, 80 * 300 / 2) << "the selector took the colour while the dialog is open";
    // The empty topic's folder, (245,225,170), complemented on the dark background.
    EXPECT_GT(CountPixels(run.display, run.window, 4, 60, 80, 60, 0x0A1E55), 0);
    EXPECT_TRUE(RunXDo("mousemove --window " + std::to_string(options) + " 20 20 key Return"));
    for (int wait = 0; wait < 50 && FindWindow(run.display, DefaultRootWindow(run.display), "Options", run.pid); ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(FindWindow(run.display, DefaultRootWindow(run.display), "Options", run.pid)) << "OK closed it";

    ASSERT_TRUE(run.Close()) << "the program did not end cleanly";
    EXPECT_NE(ReadText(run.folders.Data() / "KV.INI").find("Selector Background=4\r\n"), std::string::npos);
}

// With AnimatedSelector on, the selector takes the width of the active item's kind: the long
// width for a topic, the short one for a note, and the long one again back on the topic.
TEST(ProgramSelector, TheSelectorsWidthFollowsTheKindOfTheActiveItem)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-animated-");
    std::ofstream(run.folders.Data() / "KV.INI", std::ios::binary)
        << "[Shooter]\r\nShowShooter=0\r\n[ColorSet]\r\nSelector Background=12\r\n[Misc]\r\nAnimatedSelector=1\r\n"
           "ShortSelectorType=-3\r\nLongSelectorType=-3\r\nShortSelectorWidth=150\r\nLongSelectorWidth=500\r\n";
    ASSERT_TRUE(StartWithTwoNotes(run)) << "the main window did not appear";
    const std::string main = std::to_string(run.window);
    // The selector's width: its blue pixels on a row below its lines (the row as wide as the window
    // that the window manager's frame leaves).
    XWindowAttributes attributes{};
    ASSERT_TRUE(XGetWindowAttributes(run.display, run.window, &attributes));
    const auto width = [&run, &attributes] {
        return CountPixels(run.display, run.window, 0, 420, attributes.width, 1, 0x0000FF);
    };

    const int topic = width();
    SaveWindowPicture("KV_SHOT_ANIMATED_TOPIC", run.display, run.window);
    EXPECT_GT(topic, 420) << "the root, a topic, is current: the long width";
    EXPECT_LT(topic, 560);

    // A click below the lines gives the selector the focus; Down makes Beta, a note, current.
    EXPECT_TRUE(RunXDo("mousemove --window " + main + " 40 420 click 1"));
    EXPECT_TRUE(RunXDo("key Down"));
    // The selector's width changes in steps of a timer.
    WaitForState([&] { return width() > 110 && width() < 190; });
    WaitForQuiet();
    const int note = width();
    SaveWindowPicture("KV_SHOT_ANIMATED_NOTE", run.display, run.window);
    EXPECT_GT(note, 110) << "Beta, a note, is current: the short width";
    EXPECT_LT(note, 190);

    EXPECT_TRUE(RunXDo("mousemove --window " + main + " 40 420 click 1"));
    EXPECT_TRUE(RunXDo("key Up"));
    WaitForState([&] { return width() == topic; }); // the width's timer steps
    WaitForQuiet();
    EXPECT_EQ(width(), topic) << "the root again: the long width comes back";
    ASSERT_TRUE(run.Close()) << "the program did not end cleanly";
}

// A drag from the selector shows the dragged line beside the pointer: the picture that moves
// with it holds the line's caption, not an empty box.
TEST(ProgramSelector, TheDragPictureShowsTheDraggedLine)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-dragpicture-");
    ASSERT_TRUE(StartWithTwoNotes(run)) << "the main window did not appear";
    const std::string main = std::to_string(run.window);

    // A click below the lines gives the selector the keys; Down makes Beta current.
    EXPECT_TRUE(RunXDo("mousemove --window " + main + " 40 420 click 1"));
    EXPECT_TRUE(RunXDo("key Down"));
    int top = -1, bottom = -1;
    WaitForState([&] {
        for (int y = 60; y < 200; ++y)
            if (CountPixels(run.display, run.window, 24, y, 40, 1, 0x3584E4, 8) > 20) {
                top = top < 0 ? y : top;
                bottom = y;
            }
        return top >= 0;
    });
    ASSERT_GT(top, 0) << "no current line";
    const std::string line = std::to_string((top + bottom) / 2);

    // Pressed on Beta and moved down: the drag runs while the button is held.
    EXPECT_TRUE(XDo("mousemove --window " + main + " 50 " + line + " mousedown 1"));
    for (int step = 0; step < 8; ++step)
        EXPECT_TRUE(XDo("mousemove_relative --sync 0 8"));
    // The toolkit first shows the drag in a window of its own, which the program's picture then
    // replaces: the picture is the small popup that comes to hold the caption's dark pixels.
    const auto smallPopups = [&run] {
        std::vector<Window> found;
        for (Window popup : OpenPopups(run.display, run.pid)) {
            XWindowAttributes attributes{};
            if (XGetWindowAttributes(run.display, popup, &attributes) && attributes.height < 60)
                found.push_back(popup);
        }
        return found;
    };
    int nudges = 0; // the drag starts once the pointer has moved far enough; at most 100 pixels more
    ASSERT_TRUE(WaitForState([&] {
        if (!smallPopups().empty())
            return true;
        if (nudges++ < 50)
            XDo("mousemove_relative --sync 0 2");
        return false;
    })) << "no drag picture appeared";
    Window picture = 0;
    int dark = 0;
    WaitForState([&] {
        for (Window popup : smallPopups()) {
            XWindowAttributes attributes{};
            if (!XGetWindowAttributes(run.display, popup, &attributes))
                continue;
            const int count = CountPixels(run.display, popup, 0, 0, attributes.width, attributes.height, 0x000000, 90);
            if (count >= dark) {
                dark = count;
                picture = popup;
            }
        }
        return dark > 10;
    }, std::chrono::seconds(5));
    SaveWindowPicture("KV_SHOT_DRAG_PICTURE", run.display, picture);
    SaveWindowShot("KV_SHOT_DRAG_SCREEN", DefaultRootWindow(run.display));
    EXPECT_GT(dark, 10) << "the drag picture holds no caption";

    // Escape ends the drag where it started; nothing moves.
    EXPECT_TRUE(XDo("key Escape"));
    EXPECT_TRUE(XDo("mouseup 1"));
    WaitForQuiet();
    ASSERT_TRUE(run.Close()) << "the program did not end cleanly";
    std::vector<CTopLevelItem> items;
    ASSERT_TRUE(ReadTopLevelItems((run.folders.Data() / "Overview.kvb").string(), items));
    ASSERT_EQ(items.size(), 2u);
}
