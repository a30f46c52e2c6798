// A note's right-click menu in the running program, driven by real X input: its entries act on
// the text under the mouse and their commands reach the note.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include <X11/Xutil.h>

#include "ProgramDriver.h"
#include "ProgramFixtureFiles.h"

using namespace program_test;

namespace {



void Shot(const char* variable, Window window)
{
    if (const char* path = std::getenv(variable))
        std::system(("xwd -silent -id " + std::to_string(window) + " > " + path).c_str());
}

// Whether each pixel of a rectangle of the window is dark.
std::vector<bool> DarkPixels(Display* display, Window window, int left, int top, int width, int height)
{
    std::vector<bool> dark(size_t(width) * size_t(height), false);
    XImage* image = XGetImage(display, window, left, top, unsigned(width), unsigned(height), AllPlanes, ZPixmap);
    if (!image)
        return dark;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            dark[size_t(y) * size_t(width) + size_t(x)] =
                int((pixel >> 16) & 0xFF) + int((pixel >> 8) & 0xFF) + int(pixel & 0xFF) < 300;
        }
    XDestroyImage(image);
    return dark;
}

// The box around the pixels that turned dark; false when none did.
bool GainedBox(const std::vector<bool>& before, const std::vector<bool>& after, int width, int& left, int& top,
               int& right, int& bottom)
{
    left = top = 1 << 30;
    right = bottom = -1;
    for (size_t i = 0; i < before.size() && i < after.size(); ++i)
        if (after[i] && !before[i]) {
            const int x = int(i % size_t(width)), y = int(i / size_t(width));
            left = std::min(left, x), right = std::max(right, x);
            top = std::min(top, y), bottom = std::max(bottom, y);
        }
    return right >= 0;
}

std::string Escaped(const std::string& text)
{
    std::string out;
    for (unsigned char c : text)
        out += c < 0x20 ? "\\x" + std::to_string(c) + " " : std::string(1, char(c));
    return out;
}

} // namespace

TEST(ProgramNoteMenu, ARightClickOnSelectedTextConvertsItToAHyperlinkThroughTheMenu)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-notemenu-");
    const std::string file = (run.folders.Data() / "Overview.kvb").string();
    ASSERT_TRUE(run.Start() && run.Close());
    ASSERT_TRUE(AppendNoteToFile(file, "Links", "first line"));
    ASSERT_TRUE(run.Start()) << "the main window did not appear";
    WaitForQuiet();
    const Window window = run.window;
    XWindowAttributes attributes{};
    XGetWindowAttributes(run.display, window, &attributes);
    // The workspace lies right of the selector, below the bars.
    const int areaLeft = attributes.width / 4, areaTop = 100;
    const int areaWidth = attributes.width - areaLeft - 20, areaHeight = attributes.height - areaTop - 40;
    const std::string w = std::to_string(window);
    auto at = [&](int x, int y) { return "mousemove --window " + w + " " + std::to_string(x) + " " + std::to_string(y); };

    // The note from the selector; the first click below its text enters it, the second puts the
    // caret on a new line.
    EXPECT_TRUE(RunXDo(at(60, 100) + " click 1"));
    WaitForQuiet();
    EXPECT_TRUE(RunXDo(at(areaLeft + areaWidth / 2, areaTop + areaHeight / 2) + " click 1"));
    EXPECT_TRUE(RunXDo(at(areaLeft + areaWidth / 2, areaTop + areaHeight / 2) + " click 1"));
    const std::vector<bool> before = DarkPixels(run.display, window, areaLeft, areaTop, areaWidth, areaHeight);
    EXPECT_TRUE(RunXDo("type --delay 40 'Visit the example'"));
    int left = 0, top = 0, right = 0, bottom = 0;
    ASSERT_TRUE(GainedBox(before, DarkPixels(run.display, window, areaLeft, areaTop, areaWidth, areaHeight),
                          areaWidth, left, top, right, bottom))
        << "the typed line is drawn";
    const int row = areaTop + (top + bottom) / 2;
    left += areaLeft, right += areaLeft;

    // A drag over the typed words selects them; the right button over the selection keeps it,
    // and the menu's "Convert to &Hyperlink" opens the link dialog, whose OK makes the link.
    for (const std::string& step : {at(left - 2, row) + " mousedown 1", at((left + right) / 2, row),
                                    at(right + 4, row), std::string("mouseup 1")})
        EXPECT_TRUE(RunXDo(step));
    Shot("KV_SHOT_TYPED", window);
    EXPECT_TRUE(XDoUntilPopup(run, at((left + right) / 2, row) + " click 3"));
    const std::vector<Window> menus = OpenPopups(run.display, run.pid);
    ASSERT_FALSE(menus.empty()) << "the right click opens the note's menu";
    for (Window menu : menus)
        Shot("KV_SHOT_NOTE_MENU", menu);
    // Another entry with the same access key only moves the highlight there.
    EXPECT_TRUE(RunXDo("key h"));
    if (!OpenPopups(run.display, run.pid).empty()) {
        EXPECT_TRUE(RunXDo("key Return"));
    }
    WaitForQuiet();
    EXPECT_TRUE(RunXDo("key Return"));
    WaitForQuiet();
    Shot("KV_SHOT_NOTE", window);
    ASSERT_TRUE(run.Close()) << "the program did not end cleanly";

    const std::string text = ReadNoteText(file, "Links");
    EXPECT_NE(text.find("\x01" "CH:Visit the example"), std::string::npos) << Escaped(text);
    EXPECT_EQ(text.find("Visit the example\r"), std::string::npos) << "no key reached the text" << Escaped(text);
}
