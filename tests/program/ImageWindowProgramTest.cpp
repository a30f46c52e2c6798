// The image window in the running program, driven by real X input: the item toolbar shows the
// image strip, the right-click menu offers the image commands, the Edit menu's Undo names the
// image's step, a database's image cell opens in it, and pinned up it still paints its picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "ProgramDriver.h"
#include "ProgramFixtureFiles.h"
#include "images/Dib.h"
#include "images/ImageCodecs.h"

using namespace program_test;

namespace {

constexpr unsigned long kOrange = 0xE07020;
constexpr unsigned long kBlue = 0x2080E0;

// A PNG of one colour with a dark square in its middle (PNG keeps the colour exact).
std::vector<unsigned char> Picture(int width, int height, unsigned long rgb)
{
    CDIBitmap bitmap;
    EXPECT_TRUE(bitmap.Create(width, height, 24));
    for (LONG row = 0; row < height; ++row) {
        BYTE* pixel = bitmap.GetRow(row);
        for (LONG x = 0; x < width; ++x, pixel += 3) {
            const bool middle = x > width / 3 && x < 2 * width / 3 && row > height / 3 && row < 2 * height / 3;
            pixel[0] = middle ? 0x30 : BYTE(rgb);
            pixel[1] = middle ? 0x30 : BYTE(rgb >> 8);
            pixel[2] = middle ? 0x30 : BYTE(rgb >> 16);
        }
    }
    std::vector<BYTE> png;
    EXPECT_TRUE(WriteDibAsPng(bitmap, png));
    return png;
}

int WindowPixels(Display* display, Window window, unsigned long rgb)
{
    XWindowAttributes attributes{};
    XGetWindowAttributes(display, window, &attributes);
    return CountPixels(display, window, 0, 0, attributes.width, attributes.height, rgb, 4);
}

int WindowArea(Display* display, Window window)
{
    XWindowAttributes attributes{};
    XGetWindowAttributes(display, window, &attributes);
    return attributes.width * attributes.height;
}

void Shot(const char* name, Window window)
{
    if (const char* folder = std::getenv("KV_SHOT_DIR"))
        std::system(("xwd -silent " + (window ? "-id " + std::to_string(window) : std::string("-root")) + " > " +
                     std::string(folder) + "/" + name + ".xwd")
                        .c_str());
}

void Shot(const char* name) { Shot(name, 0); }

// The program started on a root file that holds the image "Photo" (skill level 3, which puts
// "Pinup Item" on the toolbar); the image is the selector's second line.
bool StartWithPhoto(CProgramSession& run, const std::vector<unsigned char>& picture)
{
    const std::string file = (run.folders.Data() / "Overview.kvb").string();
    if (!run.Start() || !run.Close() || !AppendImageToFile(file, "Photo", picture, 2))
        return false;
    std::ofstream(run.folders.Data() / "KV.INI", std::ios::binary | std::ios::trunc)
        << "[Misc]\r\nCurrentComplexityLevel=3\r\n";
    if (!run.Start())
        return false;
    WaitForQuiet(run.pid);
    return true;
}

// The accent colour the image strip's pictures are drawn with, which the main strip's lack.
constexpr unsigned long kStripAccent = 0x1E82C8;

TEST(ProgramImageWindow, TheItemToolbarShowsTheImageStripAndTheRightClickMenuZooms)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-imagemenu-");
    ASSERT_TRUE(StartWithPhoto(run, Picture(120, 90, kOrange))) << "the main window did not appear";
    const std::string w = std::to_string(run.window);
    const int accentBefore = WindowPixels(run.display, run.window, kStripAccent);
    EXPECT_TRUE(RunXDo("mousemove --window " + w + " 60 100 click 1"));
    WaitForQuiet(run.pid);
    ASSERT_TRUE(WaitForState([&] { return WindowPixels(run.display, run.window, kOrange) > 4000; }))
        << "the picture shows in the workspace";
    Shot("image-open");
    // The Zoom, Crop, Mirror, Adjust and Quality buttons draw in the strip's accent colour.
    EXPECT_GT(WindowPixels(run.display, run.window, kStripAccent) - accentBefore, 40)
        << "the item toolbar shows the image strip's pictures";

    // A right click on the picture opens the image's editing menu; its first entry zooms in.
    int x = 0, y = 0;
    ASSERT_TRUE(FindColourCentre(run.display, run.window, 0x303030, x, y)) << "the picture's dark middle";
    const int before = WindowPixels(run.display, run.window, kOrange);
    EXPECT_TRUE(XDoUntilPopup(run, "mousemove --window " + w + " " + std::to_string(x) + " " + std::to_string(y) +
                                       " click 3"))
        << "the right click opens a menu";
    Shot("image-menu");
    // "Zoom &In" shares its mnemonic with "Import &Image...": the first entry is taken by the arrows.
    EXPECT_TRUE(RunXDo("key Down Return"));
    EXPECT_TRUE(WaitForNoPopup(run));
    EXPECT_TRUE(WaitForState([&] { return WindowPixels(run.display, run.window, kOrange) > before * 5 / 4; }))
        << "Zoom In from the menu enlarged the picture: " << before << " orange pixels before, "
        << WindowPixels(run.display, run.window, kOrange) << " after";
    Shot("image-zoomed");
    EXPECT_TRUE(RunXDo("key Escape"));
    ASSERT_TRUE(run.Close(run.window));
}

TEST(ProgramImageWindow, ADatabaseImageCellOpensInTheImageWindow)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-imagecell-");
    const std::string file = (run.folders.Data() / "Overview.kvb").string();
    ASSERT_TRUE(run.Start()) << "the main window did not appear";
    ASSERT_TRUE(run.Close());
    const std::vector<unsigned char> first = Picture(120, 90, kOrange);
    ASSERT_TRUE(AppendImageDatabaseToFile(file, "Album", "Picture", {first, Picture(120, 90, kBlue)}));
    ASSERT_TRUE(run.Start()) << "the main window did not appear again";
    WaitForQuiet(run.pid);
    // The Selector's third line is the database's first record, which shows as a form: the column's
    // window shows the record's picture.
    EXPECT_TRUE(RunXDo("mousemove --window " + std::to_string(run.window) + " 80 117 click 1"));
    WaitForQuiet(run.pid);
    const auto pictured = [&] {
        return WindowPixels(run.display, run.window, kOrange) + WindowPixels(run.display, run.window, kBlue);
    };
    const bool shown = WaitForState([&] { return pictured() > 4000; });
    Shot("album-cell");
    EXPECT_TRUE(shown) << "the current record's picture shows: " << pictured() << " pixels of it";
    ASSERT_TRUE(run.Close(run.window));

    std::vector<std::vector<unsigned char>> cells;
    ASSERT_TRUE(ReadDatabaseImageCells(file, "Album", cells));
    ASSERT_EQ(cells.size(), 2u);
    EXPECT_EQ(cells[0], first) << "looking at the cell leaves its picture as it was";
}

// Columns of the first entry of the program's open menu, between its icon and its shortcut,
// that hold pixels standing out from the entry's ground (lit or not): the width of its text;
// -1 without a menu.
int FirstEntryInk(CProgramSession& run)
{
    const std::vector<Window> popups = OpenPopups(run.display, run.pid);
    if (popups.empty())
        return -1;
    XWindowAttributes attributes{};
    XGetWindowAttributes(run.display, popups.front(), &attributes);
    const int height = std::min(24, attributes.height);
    const int width = attributes.width - 100;
    if (width <= 24)
        return -1;
    XImage* image = XGetImage(run.display, popups.front(), 0, 0, unsigned(width), unsigned(height), AllPlanes, ZPixmap);
    if (!image)
        return -1;
    const auto level = [image](int column, int row) {
        const unsigned long pixel = XGetPixel(image, column, row);
        return int((pixel >> 16) & 0xFF) + int((pixel >> 8) & 0xFF) + int(pixel & 0xFF);
    };
    int columns = 0;
    for (int column = 24; column < width; ++column) {
        const int ground = level(column, 3);
        bool ink = false;
        for (int row = 4; row < height - 2 && !ink; ++row)
            ink = std::abs(level(column, row) - ground) > 150;
        columns += ink;
    }
    XDestroyImage(image);
    return columns;
}

// The Edit menu opened and its first entry's ink once the menu has painted it.
int EditMenuUndoInk(CProgramSession& run)
{
    EXPECT_TRUE(MenuKeys(run, {"alt+e"}, true));
    int ink = -1;
    WaitForState([&] {
        const int now = FirstEntryInk(run);
        const bool settled = now > 10 && now == ink;
        ink = now;
        return settled;
    });
    if (const std::vector<Window> popups = OpenPopups(run.display, run.pid); !popups.empty())
        Shot("edit-menu", popups.front());
    return ink;
}

TEST(ProgramImageWindow, TheEditMenuNamesTheImageStepToUndo)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-imageundo-");
    ASSERT_TRUE(StartWithPhoto(run, Picture(120, 90, kOrange))) << "the main window did not appear";
    const std::string w = std::to_string(run.window);
    EXPECT_TRUE(RunXDo("mousemove --window " + w + " 60 100 click 1"));
    int x = 0, y = 0;
    ASSERT_TRUE(WaitForState([&] { return FindColourCentre(run.display, run.window, 0x303030, x, y); }));
    // The selecting tool enters edit mode; the Edit menu's first entry is the image's Undo.
    EXPECT_TRUE(MenuKeys(run, {"alt+t", "a", "s"}));
    const int plain = EditMenuUndoInk(run);
    Shot("undo-plain");
    EXPECT_TRUE(RunXDo("key Escape"));
    EXPECT_TRUE(WaitForNoPopup(run));

    // Select All, then Crop from the right-click menu.
    EXPECT_TRUE(RunXDo("key ctrl+a"));
    WaitForQuiet(run.pid);
    EXPECT_TRUE(XDoUntilPopup(run, "mousemove --window " + w + " " + std::to_string(x) + " " + std::to_string(y) +
                                       " click 3"));
    // "&Copy" and "&Crop" share their key: the second press reaches Crop.
    EXPECT_TRUE(RunXDo("key c key c key Return"));
    EXPECT_TRUE(WaitForNoPopup(run));
    WaitForQuiet(run.pid);
    const int named = EditMenuUndoInk(run);
    Shot("undo-crop");
    EXPECT_TRUE(RunXDo("key Escape"));
    EXPECT_TRUE(WaitForNoPopup(run));
    // "&Undo Image (Crop)" has the step's name after "&Undo Image".
    EXPECT_GT(named - plain, 15) << plain << " columns of text before the crop, " << named << " after";
    EXPECT_TRUE(RunXDo("key Escape"));
    ASSERT_TRUE(run.Close(run.window));
}

TEST(ProgramImageWindow, APinnedImageShowsItsPicture)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-imagepin-");
    ASSERT_TRUE(StartWithPhoto(run, Picture(120, 90, kOrange))) << "the main window did not appear";
    const std::string w = std::to_string(run.window);
    EXPECT_TRUE(RunXDo("mousemove --window " + w + " 60 100 click 1"));
    WaitForQuiet(run.pid);
    EXPECT_TRUE(WaitForState([&] { return WindowPixels(run.display, run.window, kOrange) > 4000; }))
        << "the picture shows in the workspace";

    EXPECT_TRUE(RunXDo("mousemove --window " + w + " 180 45 click 1"));
    const Window pinned = run.WaitFor("Photo", std::chrono::seconds(20));
    ASSERT_NE(pinned, 0u) << "the pinned image has no window of its own";
    WaitForQuiet(run.pid);
    // The pin-up window's canvas paints the picture at its physical size (it fits).
    const bool shown = WaitForState([&] { return WindowPixels(run.display, pinned, kOrange) > 8000; });
    Shot("pinned", pinned);
    EXPECT_TRUE(shown) << WindowPixels(run.display, pinned, kOrange) << " orange pixels of "
                       << WindowArea(run.display, pinned);
    EXPECT_LT(WindowPixels(run.display, pinned, 0x000000), WindowArea(run.display, pinned) / 4)
        << "the pin-up window is not left black";
    ASSERT_TRUE(run.Close(run.window));
}

} // namespace
