// A note pinned up in the running program, driven by real X input: its frame carries the note's
// item toolbar, a button of that toolbar runs through the main window into the note, and the
// frame stops at its least size.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <string>
#include <utility>
#include <vector>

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

// Selects the note and presses "Pinup Item"; the pinned note's frame, 0 when none comes.
Window PinTheNote(CProgramSession& run)
{
    const std::string w = std::to_string(run.window);
    EXPECT_TRUE(RunXDo("mousemove --window " + w + " 60 100 click 1"));
    WaitForQuiet(run.pid);
    EXPECT_TRUE(RunXDo("mousemove --window " + w + " 180 45 click 1"));
    return run.WaitFor("Shopping list", std::chrono::seconds(20));
}

// A click below the text of the pinned note puts the caret at its end.
void ClickBelowTheText(CProgramSession& run, Window pinned)
{
    const XWindowAttributes a = Attributes(run.display, pinned);
    EXPECT_TRUE(RunXDo("mousemove --window " + std::to_string(pinned) + " " + std::to_string(a.width / 2) + " " +
                       std::to_string(a.height - 30) + " click 1"));
    WaitForQuiet(run.pid);
}

TEST(ProgramPinnedNote, ItsToolbarRunsThroughTheMainWindowAndItStopsAtItsMinimum)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-pinnote-");
    const std::string file = (run.folders.Data() / "Overview.kvb").string();
    ASSERT_TRUE(StartWithNote(run, file)) << "the main window did not appear";
    const Window pinned = PinTheNote(run);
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
    ClickBelowTheText(run, pinned);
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

struct CField
{
    int left, top, right, bottom;
};

// The white fields of the frame's top half (its item toolbar's boxes), in reading order; white
// that reaches the half's lower edge is the note's page, not a field.
std::vector<CField> ToolbarFields(Display* display, Window window)
{
    const XWindowAttributes a = Attributes(display, window);
    const int rows = a.height / 2;
    std::vector<CField> fields;
    XImage* image = XGetImage(display, window, 0, 0, unsigned(a.width), unsigned(rows), AllPlanes, ZPixmap);
    if (!image)
        return fields;
    std::vector<CField> open;
    for (int row = 0; row < rows; ++row) {
        std::vector<CField> next;
        for (int column = 0; column < a.width;) {
            int end = column;
            while (end < a.width && (XGetPixel(image, end, row) & 0xFFFFFF) == 0xFFFFFF)
                ++end;
            if (end - column >= 20) {
                CField run{column, row, end, row};
                for (const CField& above : open)
                    if (above.left < end && column < above.right) {
                        run = {std::min(above.left, column), above.top, std::max(above.right, end), row};
                        break;
                    }
                next.push_back(run);
            }
            column = end + 1;
        }
        for (const CField& above : open) {
            const bool continued = std::any_of(next.begin(), next.end(), [&](const CField& f) { return f.top == above.top && f.left <= above.left; });
            if (!continued && above.bottom - above.top >= 10)
                fields.push_back(above);
        }
        open = std::move(next);
    }
    XDestroyImage(image);
    std::sort(fields.begin(), fields.end(), [](const CField& x, const CField& y) {
        return x.bottom < y.top || (x.top < y.bottom && x.left < y.left);
    });
    return fields;
}

// Dark pixels inside a field: its text.
int TextPixels(Display* display, Window window, const CField& field)
{
    int dark = 0;
    XImage* image = XGetImage(display, window, field.left, field.top, unsigned(field.right - field.left),
                              unsigned(field.bottom - field.top + 1), AllPlanes, ZPixmap);
    if (!image)
        return 0;
    for (int y = 0; y <= field.bottom - field.top; ++y)
        for (int x = 0; x < field.right - field.left; ++x)
            if ((XGetPixel(image, x, y) & 0xFF) < 0x80)
                ++dark;
    XDestroyImage(image);
    return dark;
}

// The pinned frame's own font boxes belong to its note: they show the font at the caret, and a
// size entered in its size box (its old text selected with Ctrl+A) sets the size of what is
// typed next.
TEST(ProgramPinnedNote, ItsFontBoxesShowAndSetTheNotesFont)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-pinfont-");
    const std::string file = (run.folders.Data() / "Overview.kvb").string();
    ASSERT_TRUE(StartWithNote(run, file)) << "the main window did not appear";
    const Window pinned = PinTheNote(run);
    ASSERT_NE(pinned, 0u) << "the pinned note has no window of its own";
    WaitForQuiet(run.pid);
    const std::string p = std::to_string(pinned);
    ClickBelowTheText(run, pinned);
    std::vector<CField> fields;
    EXPECT_TRUE(WaitForState([&] {
        fields = ToolbarFields(run.display, pinned);
        return fields.size() >= 2 && TextPixels(run.display, pinned, fields[0]) > 20 &&
               TextPixels(run.display, pinned, fields[1]) > 10;
    })) << "the name and size boxes show the font at the caret";
    Shot("pinned-font-boxes", pinned);
    ASSERT_GE(fields.size(), 2u) << "the font boxes of the pinned frame";

    const CField& size = fields[1];
    EXPECT_TRUE(RunXDo("mousemove --window " + p + " " + std::to_string(size.left + 10) + " " +
                       std::to_string((size.top + size.bottom) / 2) + " click 1"));
    WaitForQuiet(run.pid);
    // Select All there selects the box's text, not the note's.
    EXPECT_TRUE(XDo("key --delay 60 ctrl+a 2 0 Return"));
    WaitForQuiet(run.pid);
    EXPECT_TRUE(XDo("type --delay 40 ' eggs'"));
    WaitForQuiet(run.pid);
    Shot("pinned-font-size", pinned);

    // Then 36 chosen from the box's list (its 19th of 21 equal rows), which has the focus while open.
    EXPECT_TRUE(RunXDo("mousemove --window " + p + " " + std::to_string(size.right + 8) + " " +
                       std::to_string((size.top + size.bottom) / 2) + " click 1"));
    std::vector<Window> lists;
    EXPECT_TRUE(WaitForState([&] { return !(lists = OpenPopups(run.display, run.pid)).empty(); })) << "no list";
    if (!lists.empty()) {
        const XWindowAttributes list = Attributes(run.display, lists.front());
        EXPECT_TRUE(RunXDo("mousemove " + std::to_string(list.x + list.width / 2) + " " +
                           std::to_string(list.y + list.height * 37 / 42) + " click 1"));
        EXPECT_TRUE(XDo("type --delay 40 ' ham'"));
        WaitForQuiet(run.pid);
    }
    Shot("pinned-font-list", pinned);
    ASSERT_TRUE(run.Close(run.window));

    const std::string text = ReadNoteText(file, "Shopping list");
    const auto sizeBefore = [&](const char* word) {
        const size_t at = text.find(word);
        const size_t font = at == std::string::npos ? at : text.rfind("\x01" "F", at);
        return font == std::string::npos ? std::string("none") : text.substr(font + 2, 2);
    };
    EXPECT_EQ(sizeBefore("eggs"), "20") << "the size entered in the pinned frame: " << text;
    EXPECT_EQ(sizeBefore("ham"), "36") << "the size chosen from its list: " << text;
}

// A pinned note moved by the window manager is saved where it was left: after a restart its
// window opens there again.
TEST(ProgramPinnedNote, AMovedPinnedNoteOpensWhereItWasLeftAfterARestart)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-pinmove-");
    const std::string file = (run.folders.Data() / "Overview.kvb").string();
    ASSERT_TRUE(StartWithNote(run, file)) << "the main window did not appear";
    Window pinned = PinTheNote(run);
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
