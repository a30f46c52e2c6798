// The running program paints on a PNG image item and writes text onto it by real X input: a
// 5-pixel pen chosen from the menu, a stroke with Shift held that wanders but lands as a vertical
// line, then a text typed over a selection, shown over the picture with the transparent
// background and merged into it with Escape. The item holds the pixels on screen.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "ProgramDriver.h"
#include "ProgramFixtureFiles.h"
#include "images/Dib.h"
#include "images/ImageCodecs.h"

using namespace program_test;

namespace {

constexpr unsigned long kGround = 0xE0C080; // the picture
constexpr unsigned long kMarker = 0x3080C0; // a 20 x 20 square at (170, 120), to find the picture

std::vector<unsigned char> Png(LONG width, LONG height)
{
    CDIBitmap bitmap;
    EXPECT_TRUE(bitmap.Create(width, height, 24));
    bitmap.GetHeader()->biXPelsPerMeter = bitmap.GetHeader()->biYPelsPerMeter = 3780;
    const auto colour = [](unsigned long rgb) { return COLORREF((rgb >> 16 & 0xFF) | (rgb & 0xFF00) | (rgb & 0xFF) << 16); };
    bitmap.FillRect(RECT{0, 0, width, height}, colour(kGround));
    bitmap.FillRect(RECT{170, 120, 190, 140}, colour(kMarker));
    std::vector<BYTE> png;
    EXPECT_TRUE(WriteDibAsPng(bitmap, png));
    return png;
}

// The colour at (x, y) from the top of a decoded picture, as 0xRRGGBB.
unsigned long PixelOf(const CDIBitmap& bitmap, LONG x, LONG y)
{
    return bitmap.GetPixelRGB(x, bitmap.GetDimensions().cy - 1 - y) & 0xFFFFFF;
}

void Shot(const char* name)
{
    if (const char* folder = std::getenv("KV_SHOT_DIR"))
        std::system(("xwd -root -silent > " + std::string(folder) + "/" + name + ".xwd").c_str());
}

TEST(ProgramImagePaint, AShiftStrokeIsVerticalAndATypedTextIsMergedOverThePicture)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-imagepaint-");
    const std::string file = (run.folders.Data() / "Overview.kvb").string();
    ASSERT_TRUE(run.Start()) << "the main window did not appear";
    ASSERT_TRUE(run.Close());
    ASSERT_TRUE(AppendImageToFile(file, "Picture", Png(200, 150), 2));
    ASSERT_TRUE(run.Start()) << "the main window did not appear again";
    WaitForQuiet();
    ASSERT_TRUE(RunXDo("windowsize " + std::to_string(run.window) + " 1240 1000"));
    WaitForQuiet();
    const std::string w = "--window " + std::to_string(run.window) + " ";
    const auto at = [&](int x, int y) { return "mousemove " + w + std::to_string(x) + " " + std::to_string(y); };
    const auto count = [&](int x, int y, int width, int height, unsigned long rgb, int tolerance = 0) {
        return CountPixels(run.display, run.window, x, y, width, height, rgb, tolerance);
    };

    EXPECT_TRUE(RunXDo(at(60, 100) + " click 1"));
    int mx = 0, my = 0;
    ASSERT_TRUE(WaitForState([&] { return FindColourCentre(run.display, run.window, kMarker, mx, my); }))
        << "the picture is not shown";
    const int left = mx - 179, top = my - 129; // the marker's centre lies at (179, 129)
    Shot("1-opened");

    // Select Brush, 5x5: the painting tool with a 5-pixel pen.
    EXPECT_TRUE(MenuKeys(run, {"alt+t", "a", "u", "5"}));
    // With Shift held the stroke wanders right and down, and lands from (40, 20) to (40, 100).
    EXPECT_TRUE(XDo("keydown shift"));
    EXPECT_TRUE(XDo(at(left + 40, top + 20) + " mousedown 1"));
    for (int step = 1; step <= 8; ++step)
        EXPECT_TRUE(XDo(at(left + 40 + 10 * step, top + 20 + 10 * step)));
    EXPECT_TRUE(XDo("mouseup 1"));
    EXPECT_TRUE(RunXDo("keyup shift"));
    Shot("2-stroke");
    // The pen's colour is the palette's first; what the stroke painted is not the ground.
    ASSERT_TRUE(WaitForState([&] { return count(left + 38, top + 20, 5, 81, kGround, 8) == 0; }))
        << "no vertical line at x = 40";
    EXPECT_EQ(count(left + 60, top + 30, 60, 70, kGround, 8), 60 * 70) << "the mouse's path is not painted";
    EXPECT_EQ(count(left + 44, top + 20, 10, 81, kGround, 8), 10 * 81) << "the line is at most 5 pixels wide";
    EXPECT_EQ(count(left + 35, top + 106, 10, 10, kGround, 8), 100) << "the line ends at the release height";

    // The selecting tool, a band over the right part of the picture, then Insert Text.
    EXPECT_TRUE(MenuKeys(run, {"alt+t", "a", "s"}));
    EXPECT_TRUE(XDo(at(left + 80, top + 20) + " mousedown 1"));
    for (int step = 1; step <= 4; ++step)
        EXPECT_TRUE(XDo(at(left + 80 + 25 * step, top + 20 + 15 * step)));
    EXPECT_TRUE(RunXDo("mouseup 1"));
    EXPECT_TRUE(MenuKeys(run, {"alt+t", "a", "t"}));
    Shot("3-inserted");
    // The text window shows the note's white background over the selection.
    ASSERT_TRUE(WaitForState([&] { return count(left + 85, top + 25, 90, 50, 0xFFFFFF) > 90 * 45; }))
        << "no text window over the selection";
    // A click into the text window places the caret there and keeps the window.
    EXPECT_TRUE(RunXDo(at(left + 120, top + 50) + " click 1"));
    EXPECT_TRUE(RunXDo("type --delay 30 WWWWWW"));
    Shot("3-typed");

    // The transparent background: the note's menu, Background Color, Image.
    EXPECT_TRUE(XDoUntilPopup(run, at(left + 150, top + 60) + " click 3"));
    // The extra entry "Image" closes the colour menu.
    EXPECT_TRUE(MenuKeys(run, {"b"}, true));
    EXPECT_TRUE(RunXDo("key End Return"));
    ASSERT_TRUE(WaitForState([&] { return count(left + 85, top + 25, 90, 50, 0xFFFFFF) < 100; }))
        << "the picture does not show through the text window";
    Shot("4-transparent");
    const int textInWindow = count(left + 80, top + 20, 100, 60, kGround, 24);
    EXPECT_LT(textInWindow, 100 * 60) << "the typed text is not shown";

    // Escape merges the text into the picture, under the one "Insert Text" record: Undo takes
    // the text away and keeps the stroke, Redo brings it back.
    EXPECT_TRUE(RunXDo("key Escape"));
    Shot("5-merged");
    // Inside the selection's frame, which Undo shows again.
    const auto textShown = [&] { return count(left + 82, top + 22, 95, 55, kGround, 24) < 95 * 55; };
    ASSERT_TRUE(WaitForState(textShown)) << "the merged text is not shown";
    EXPECT_TRUE(RunXDo("key ctrl+z"));
    EXPECT_TRUE(WaitForState([&] { return !textShown(); })) << "Undo left the text";
    EXPECT_EQ(count(left + 38, top + 20, 5, 81, kGround, 8), 0) << "Undo took the stroke too";
    EXPECT_TRUE(RunXDo("key ctrl+shift+z"));
    EXPECT_TRUE(WaitForState(textShown)) << "Redo did not bring the text back";
    EXPECT_TRUE(RunXDo("key Escape")); // leaves edit mode
    ASSERT_TRUE(run.Close(run.window));

    std::vector<unsigned char> stored;
    int zoom = 0;
    ASSERT_TRUE(ReadTopLevelImage(file, "Picture", stored, zoom));
    CDIBitmap picture;
    ASSERT_TRUE(ReadPng(stored.data(), stored.size(), picture, 0xFFFFFF));
    ASSERT_EQ(picture.GetDimensions(), CSize(200, 150));
    // The stroke: x = 40 from y = 20 to 100, nothing at the path the mouse took.
    for (LONG y = 20; y <= 100; y += 10)
        EXPECT_NE(PixelOf(picture, 40, y), kGround) << y;
    EXPECT_EQ(PixelOf(picture, 40, 110), kGround);
    EXPECT_EQ(PixelOf(picture, 80, 60), kGround);
    EXPECT_EQ(PixelOf(picture, 46, 60), kGround);
    // The text: inside the selection some pixels are not the ground any more, the rest is the
    // picture (the background was transparent); outside it nothing changed.
    int changed = 0;
    for (LONG y = 20; y < 80; ++y)
        for (LONG x = 80; x < 180; ++x)
            changed += PixelOf(picture, x, y) != kGround && PixelOf(picture, x, y) != kMarker;
    EXPECT_GT(changed, 30) << "the text was not drawn into the picture";
    EXPECT_LT(changed, 100 * 60 / 2) << "the text's background covered the picture";
    EXPECT_EQ(PixelOf(picture, 120, 100), kGround);
    EXPECT_EQ(PixelOf(picture, 179, 129), kMarker);
}

} // namespace
