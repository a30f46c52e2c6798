// A note pinned up in the running program, driven by real X input: its frame carries the note's
// item toolbar, a button of that toolbar runs through the main window into the note, and the
// frame stops at its least size.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <string>
#include <utility>

#include "ProgramDriver.h"
#include "ProgramFixtureFiles.h"

using namespace program_test;

namespace {

void Shot(const char* name, Window window = 0)
{
    if (const char* folder = std::getenv("KV_SHOT_DIR"))
        std::system(("xwd -silent " + (window ? "-id " + std::to_string(window) : std::string("-root")) + " > " +
                     std::string(folder) + "/" + name + ".xwd")
                        .c_str());
}

XWindowAttributes Attributes(Display* display, Window window)
{
    XWindowAttributes attributes{};
    XGetWindowAttributes(display, window, &attributes);
    return attributes;
}

constexpr unsigned long kFontButtonBlue = 0x204A87; // the letters of the font buttons

// The first of the font buttons drawn in blue at the top is Bold.
bool FindBoldButton(Display* display, Window window, int& x, int& y)
{
    const XWindowAttributes a = Attributes(display, window);
    XImage* image = XGetImage(display, window, 0, 0, unsigned(a.width), 30, AllPlanes, ZPixmap);
    if (!image)
        return false;
    int left = -1, row = 0;
    for (int column = 0; column < a.width && left < 0; ++column)
        for (int r = 0; r < 30; ++r)
            if ((XGetPixel(image, column, r) & 0xFFFFFF) == kFontButtonBlue) {
                left = column;
                row = r;
                break;
            }
    XDestroyImage(image);
    x = left + 6;
    y = row + 2;
    return left >= 0;
}

// Where the window's top-left corner lies on the screen.
std::pair<int, int> ScreenOrigin(Display* display, Window window)
{
    int x = 0, y = 0;
    Window child = 0;
    XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child);
    return {x, y};
}

// The program on a root file holding the note "Shopping list" (skill level 3, which puts
// "Pinup Item" on the toolbar); the note is the selector's second line.
bool StartWithNote(CProgramSession& run, const std::string& file)
{
    if (!run.Start() || !run.Close() || !AppendNoteToFile(file, "Shopping list", "milk and bread"))
        return false;
    std::ofstream(run.folders.Data() / "KV.INI", std::ios::binary | std::ios::trunc)
        << "[Misc]\r\nCurrentComplexityLevel=3\r\n";
    if (!run.Start())
        return false;
    WaitForQuiet(run.pid);
    return true;
}

TEST(ProgramPinnedNote, ItsToolbarRunsThroughTheMainWindowAndItStopsAtItsMinimum)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-pinnote-");
    const std::string file = (run.folders.Data() / "Overview.kvb").string();
    ASSERT_TRUE(StartWithNote(run, file)) << "the main window did not appear";
    const std::string w = std::to_string(run.window);
    EXPECT_TRUE(RunXDo("mousemove --window " + w + " 60 100 click 1"));
    WaitForQuiet(run.pid);
    EXPECT_TRUE(RunXDo("mousemove --window " + w + " 180 45 click 1"));
    const Window pinned = run.WaitFor("Shopping list", std::chrono::seconds(20));
    ASSERT_NE(pinned, 0u) << "the pinned note has no window of its own";
    WaitForQuiet(run.pid);
    const auto area = [&] {
        const XWindowAttributes a = Attributes(run.display, pinned);
        return a.width * a.height;
    };
    EXPECT_TRUE(WaitForState([&] {
        return CountPixels(run.display, pinned, 0, 0, Attributes(run.display, pinned).width,
                           Attributes(run.display, pinned).height, 0x000000, 4) < area() / 4;
    })) << "the pinned note is drawn";
    Shot("pinned-note");
    Shot("pinned-frame", pinned);
    const XWindowAttributes opened = Attributes(run.display, pinned);
    // The toolbar across the top: the blue letters of the font buttons; the text below it.
    EXPECT_GT(CountPixels(run.display, pinned, 0, 0, opened.width, 30, kFontButtonBlue, 8), 40)
        << "the pinned note shows its item toolbar";
    EXPECT_EQ(CountPixels(run.display, pinned, 0, opened.height / 2, opened.width, opened.height / 2,
                          kFontButtonBlue, 8),
              0)
        << "the toolbar keeps to the top";

    // A click below the text (the caret goes to its end), then Bold from the frame's toolbar:
    // the command goes through the main window's routing to the note, and the typed word is bold.
    const std::string p = std::to_string(pinned);
    const std::string below = std::to_string(opened.width / 2) + " " + std::to_string(opened.height - 30);
    EXPECT_TRUE(RunXDo("mousemove --window " + p + " " + below + " click 1"));
    WaitForQuiet(run.pid);
    int bx = 0, by = 0;
    ASSERT_TRUE(FindBoldButton(run.display, pinned, bx, by)) << "the Bold button";
    EXPECT_TRUE(RunXDo("mousemove --window " + p + " " + std::to_string(bx) + " " + std::to_string(by) +
                       " click 1"));
    WaitForQuiet(run.pid);
    EXPECT_TRUE(XDo("type --delay 40 ' eggs'"));
    WaitForQuiet(run.pid);
    Shot("pinned-bold", pinned);

    // The frame stops at its least size: 100 by 75 dialog units are more than 100 by 75 pixels.
    EXPECT_TRUE(RunXDo("windowsize " + p + " 40 40"));
    EXPECT_TRUE(WaitForState([&] { return Attributes(run.display, pinned).width < opened.width; }))
        << "the frame took the smaller size as far as it goes";
    WaitForQuiet(run.pid);
    const XWindowAttributes least = Attributes(run.display, pinned);
    EXPECT_GE(least.width, 100);
    EXPECT_GE(least.height, 75);
    Shot("pinned-least", pinned);
    ASSERT_TRUE(run.Close(run.window));

    const std::string text = ReadNoteText(file, "Shopping list");
    const size_t eggs = text.find("eggs");
    ASSERT_NE(eggs, std::string::npos) << text;
    EXPECT_EQ(text.rfind("milk and bread", 0), 0u) << text;
    const size_t font = text.rfind("\x01" "F", eggs);
    ASSERT_NE(font, std::string::npos) << "no font command before the typed word: " << text;
    const std::string command = text.substr(font, text.find('\x02', font) - font);
    EXPECT_NE(command.find('B'), std::string::npos) << "not bold: " << command;
}

// A pinned note moved by the window manager is saved where it was left: after a restart its
// window opens there again.
TEST(ProgramPinnedNote, AMovedPinnedNoteOpensWhereItWasLeftAfterARestart)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-pinmove-");
    const std::string file = (run.folders.Data() / "Overview.kvb").string();
    ASSERT_TRUE(StartWithNote(run, file)) << "the main window did not appear";
    const std::string w = std::to_string(run.window);
    EXPECT_TRUE(RunXDo("mousemove --window " + w + " 60 100 click 1"));
    WaitForQuiet(run.pid);
    EXPECT_TRUE(RunXDo("mousemove --window " + w + " 180 45 click 1"));
    Window pinned = run.WaitFor("Shopping list", std::chrono::seconds(20));
    ASSERT_NE(pinned, 0u) << "the pinned note has no window of its own";
    WaitForQuiet(run.pid);
    const std::pair<int, int> opened = ScreenOrigin(run.display, pinned);
    const int x = opened.first > 400 ? opened.first - 160 : opened.first + 160;
    const int y = opened.second > 400 ? opened.second - 120 : opened.second + 120;
    EXPECT_TRUE(RunXDo("windowmove " + std::to_string(pinned) + " " + std::to_string(x) + " " + std::to_string(y)));
    EXPECT_TRUE(WaitForState([&] { return ScreenOrigin(run.display, pinned) != opened; }))
        << "the window manager moved the frame";
    WaitForQuiet(run.pid);
    const std::pair<int, int> moved = ScreenOrigin(run.display, pinned);
    Shot("pinned-moved");
    ASSERT_TRUE(run.Close(run.window)) << "the program did not end";

    ASSERT_TRUE(run.Start()) << "the main window did not appear again";
    pinned = run.WaitFor("Shopping list", std::chrono::seconds(20));
    ASSERT_NE(pinned, 0u) << "the note is no longer pinned up after the restart";
    WaitForQuiet(run.pid);
    Shot("pinned-restarted");
    const std::pair<int, int> again = ScreenOrigin(run.display, pinned);
    // Places are kept in layout units (a character cell), so within half a cell.
    EXPECT_NEAR(again.first, moved.first, 10) << "first opened at " << opened.first << "," << opened.second;
    EXPECT_NEAR(again.second, moved.second, 10) << "first opened at " << opened.first << "," << opened.second;
    ASSERT_TRUE(run.Close(run.window));
}

} // namespace
