/*
 * Checks the arithmetic of the image view state without a real window: zoom, fit, scroll bars,
 * origin, painting rectangles and status text, then the pixel functions that render a zoomed
 * region and compare bitmaps. A fake window supplies area, bar sizes and screen resolution and
 * records what the state asks of it. Most numbers follow from three values working together: the
 * zoom in percent, the origin, which is the window position of the image's top left corner, and
 * the client area left by the bars. A test sets the image and the window first, because the zoom
 * and the origin are limited by both.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <stdlib.h>
#include <unistd.h>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "foundation/AppUtil.h"
#include "images/Dib.h"
#include "images/ImageViewState.h"

namespace {

// Width and height of a scroll bar. Several expectations hold the result as plain numbers, for
// example 385 x 285 for a 400 x 300 area with both bars, and have to change along with it.
constexpr int kBar = 15;

// Answers fixed measurements and keeps what it is told: the last scroll bars, the sum of all
// scrolling and the number of redraws.
class CFakeImageWindow final : public IImageViewWindow
{
public:
    CSize GetAreaSize() override { return area; }
    int GetVerticalBarWidth() override { return kBar; }
    int GetHorizontalBarHeight() override { return kBar; }
    // 96 dpi is 3780 pixels a metre, so an image with that resolution has its physical size at 100
    // %.
    int GetScreenDpi() override { return 96; }
    bool IsTransparent() override { return transparent; }
    void ApplyScrollBars(const CImageScrollBars& shown, CSize, CPoint) override { bars = shown; }
    void ScrollContents(LONG dx, LONG dy) override
    {
        scrolledX += dx;
        scrolledY += dy;
    }
    void Redraw() override { ++redraws; }

    CSize area{400, 300};
    bool transparent = false;
    CImageScrollBars bars;
    LONG scrolledX = 0;
    LONG scrolledY = 0;
    int redraws = 0;
};

class ImageViewStateTest : public ::testing::Test
{
protected:
    // Puts a blank image straight into the state, bypassing any item. A resolution of 0 stands for
    // none given.
    void SetImage(LONG width, LONG height, LONG perMetreX = 0, LONG perMetreY = 0)
    {
        auto bitmap = std::make_unique<CDIBitmap>();
        ASSERT_TRUE(bitmap->Create(width, height, 24));
        bitmap->GetHeader()->biXPelsPerMeter = perMetreX;
        bitmap->GetHeader()->biYPelsPerMeter = perMetreY;
        state.Current().image = std::move(bitmap);
        // The display size is derived from the image and does not follow a swapped bitmap by
        // itself.
        state.RecalcDisplaySize();
    }
    void UseWindow(CSize area)
    {
        // The area is set first, so the state finds the new size from the moment it gets the
        // window.
        window.area = area;
        state.SetWindow(&window);
    }

    CImageViewState state;
    CFakeImageWindow window;
};

// The log may be cut to its end on any write, so only its end is looked at.
bool LogEndsWith(const std::string& end)
{
    std::ifstream in(GetLogFilePath(), std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // The size test has to come first: with a log shorter than the text the unsigned subtraction
    // would wrap round. A missing log reads as empty and answers false.
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

} // namespace

TEST_F(ImageViewStateTest, WindowRectanglesBecomeWholeImagePixelsRoundedOutwards)
{
    // Left and top round down, right and bottom round up. At 200 % the edges 3 and 51 are 1.5 and
    // 25.5 and become 1 and 26; at 33 % the edges 10 and 20 are 30.3 and 60.6 and become 30 and
    // 61. An empty rectangle stays empty.
    struct Case {
        int zoom;
        CRect window;
        CRect image;
    } cases[] = {
        {100, {3, 4, 50, 60}, {3, 4, 50, 60}},
        {200, {3, 4, 51, 60}, {1, 2, 26, 30}},
        {300, {1, 1, 2, 2}, {0, 0, 1, 1}},
        {50, {3, 5, 7, 9}, {6, 10, 14, 18}},
        {33, {10, 10, 20, 20}, {30, 30, 61, 61}},
        {150, {0, 0, 0, 0}, {0, 0, 0, 0}},
    };
    SetImage(100, 100);
    for (const Case& c : cases) {
        state.SetZoom(c.zoom, true);
        CRect rect = c.window;
        state.WindowToImageRect(rect);
        EXPECT_EQ(rect, c.image) << c.zoom;
    }
}

TEST_F(ImageViewStateTest, FitZoomTakesTheHorizontalResolutionAndTheAreaWithoutBars)
{
    // The fit is the smallest of three percentages: the physical size, the width and the height.
    // For 1000 x 100 in 400 x 300 these are 100, 40 and 300, which gives 40.
    struct Case {
        LONG width, height, perMetreX, perMetreY;
        CSize area;
        int fit;
    } cases[] = {
        {100, 100, 0, 0, {400, 300}, 100},      // no resolution: 100 fits already
        {3000, 2000, 0, 0, {750, 500}, 25},     // by width and height alike
        {1000, 100, 0, 0, {400, 300}, 40},      // the width decides
        {100, 1000, 0, 0, {400, 300}, 30},      // the height decides
        {100, 100, 7559, 3780, {400, 300}, 50}, // 192 dpi horizontally halves at 96 dpi
        {100, 100, 7559, 0, {400, 300}, 100},   // one resolution alone is ignored
        {100, 100, 3780, 3780, {400, 300}, 100}, // 96.012 dpi rounds to the screen's 100
        {100, 100, 1890, 1890, {400, 300}, 200}, // 199.97 rounded
        {100000, 10, 0, 0, {400, 300}, 5},      // clamped to 5
        {10, 10, 378, 378, {4000, 4000}, 500},  // clamped to 500
    };
    for (const Case& c : cases) {
        // The window is taken away before the image changes, so the area of the previous case
        // plays no part when the new image is set.
        state.SetWindow(nullptr);
        SetImage(c.width, c.height, c.perMetreX, c.perMetreY);
        UseWindow(c.area);
        EXPECT_EQ(state.GetFitZoom(), c.fit) << c.width << "x" << c.height << " " << c.perMetreX;
    }
    state.SetWindow(nullptr);
    SetImage(100, 100, 378, 378);
    EXPECT_EQ(state.GetFitZoom(), 1000); // without a window: unclamped physical size (999.9 rounded)
}

TEST_F(ImageViewStateTest, ZoomStepsStopAtTheFitZoomBothWays)
{
    // The fit zoom acts as one more stop among the fixed steps. With a fit of 73 the way down from
    // 100 is 73, then 50, and the way up from 50 is 73, then 100. At 5 and 500 a further step
    // outwards changes nothing.
    struct Case {
        int from, fit;
        bool in;
        int to;
    } cases[] = {
        {45, 100, true, 50},  {50, 100, true, 100}, {100, 100, true, 150}, {475, 100, true, 500},
        {500, 100, true, 500}, {100, 100, false, 50}, {50, 100, false, 40},  {10, 100, false, 5},
        {5, 100, false, 5},   {100, 73, false, 73}, {50, 73, true, 73},    {73, 73, true, 100},
        {73, 73, false, 50},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CImageViewState::NextStepZoom(c.from, c.fit, c.in), c.to) << c.from << (c.in ? " in" : " out");
}

TEST_F(ImageViewStateTest, StepZoomAnswersFitAsTheSettingOnlyAwayFromHundred)
{
    SetImage(547, 100); // fits 400 pixels at 73 %
    UseWindow({400, 300});
    ASSERT_EQ(state.GetFitZoom(), 73);
    state.SetZoom(100, true);
    // Each step starts where the last one ended: 100, 73, 50, 73, 100. Landing on the fit answers
    // -1 instead of 73, so the setting stays "fit" and not a fixed percentage.
    EXPECT_EQ(state.StepZoom(false), -1);
    EXPECT_EQ(state.GetZoom(), 73);
    EXPECT_EQ(state.StepZoom(false), 50);
    EXPECT_EQ(state.StepZoom(true), -1);
    EXPECT_EQ(state.StepZoom(true), 100);
}

TEST_F(ImageViewStateTest, ZoomOutsideFiveToFiveThousandIsClampedWithATrace)
{
    // The log lies in the data folder, so the test moves that folder to a fresh one for its
    // traces. The name is a writable array because mkdtemp replaces the X characters in place.
    char folder[] = "/tmp/kv-zoom-trace-XXXXXX";
    ASSERT_NE(::mkdtemp(folder), nullptr);
    const std::string previous = GetDataFolder();
    SetDataFolder(folder);
    SetImage(100, 100);
    // SetZoom answers the zoom from before the call, hence 100 here and 5 for the next call, while
    // GetZoom shows the clamped value.
    EXPECT_EQ(state.SetZoom(4, false), 100);
    EXPECT_EQ(state.GetZoom(), 5);
    EXPECT_TRUE(LogEndsWith("Warning - attempt to set zoom less then 5%\r\n"));
    EXPECT_EQ(state.SetZoom(5001, false), 5);
    EXPECT_EQ(state.GetZoom(), 5000);
    EXPECT_TRUE(LogEndsWith("Warning - attempt to set zoom more then 5000%\r\n"));
    EXPECT_EQ(state.GetDisplaySize(), CSize(5000, 5000));
    // The log goes first, because rmdir removes an empty folder only, and before the old data
    // folder returns, because GetLogFilePath would then name the log there.
    std::remove(GetLogFilePath().c_str());
    ::rmdir(folder);
    SetDataFolder(previous);
}

TEST_F(ImageViewStateTest, SetZoomKeepsThePointUnderTheCentre)
{
    SetImage(1000, 1000);
    UseWindow({400, 300});
    state.SetZoom(100, true);
    // Both bars take their room: the client is 385 x 285, its centre (192, 142) over the image
    // point (492, 342).
    state.SetOrigin(-300, -200);
    state.SetZoom(200, false);
    // At 200 % the image point (492, 342) lies at (984, 684) of the display. Taking off the centre
    // (192, 142) leaves 792 and 542, so the origin is (-792, -542).
    EXPECT_EQ(state.GetOrigin(), CPoint(-792, -542));
    EXPECT_EQ(state.WindowToImage(POINT{192, 142}), CPoint(492, 342));
    const int redraws = window.redraws;
    state.SetZoom(200, false); // the same zoom without force does nothing
    EXPECT_EQ(window.redraws, redraws);
}

TEST_F(ImageViewStateTest, ScrollBarsAtTheBorderline)
{
    // One bar can bring on the other. An image of 500 x 290 needs the horizontal bar, which leaves
    // 285 of the 300 pixels in height, so 290 no longer fits and the vertical bar follows.
    struct Case {
        CSize image;
        bool horizontal, vertical;
    } cases[] = {
        {{100, 100}, false, false},
        {{500, 290}, true, true},  // wider, and taller than the area minus the horizontal bar
        {{500, 285}, true, false}, // exactly the height left
        {{500, 280}, true, false},
        {{390, 400}, true, true},  // taller, and wider than the area minus the vertical bar
        {{385, 400}, false, true},
        {{400, 300}, false, false},
    };
    UseWindow({400, 300});
    for (const Case& c : cases) {
        SetImage(c.image.cx, c.image.cy);
        state.SetZoom(100, true);
        EXPECT_EQ(window.bars.horizontal, c.horizontal) << c.image.cx << "x" << c.image.cy;
        EXPECT_EQ(window.bars.vertical, c.vertical) << c.image.cx << "x" << c.image.cy;
        EXPECT_EQ(window.bars.pageWidth, 400 - (c.vertical ? kBar : 0));
        EXPECT_EQ(window.bars.pageHeight, 300 - (c.horizontal ? kBar : 0));
    }
    // A transparent window gets no bars even for an image larger than its area. SetImage alone is
    // enough here, since recalculating the display size also updates the bars.
    window.transparent = true;
    SetImage(1000, 1000);
    EXPECT_FALSE(window.bars.horizontal || window.bars.vertical);
}

TEST_F(ImageViewStateTest, OriginCentresASmallImageAndClampsALargeOne)
{
    UseWindow({400, 300});
    SetImage(100, 100);
    state.SetZoom(100, true);
    state.SetOrigin(-50, 70);
    // An image smaller than the area ignores the origin asked for: (400 - 100) / 2 is 150 and (300
    // - 100) / 2 is 100.
    EXPECT_EQ(state.GetOrigin(), CPoint(150, 100));
    RECT source, destination;
    EXPECT_FALSE(state.GetPaintRects(RECT{0, 0, 100, 100}, source, destination)); // only background there

    SetImage(1000, 800);
    state.SetZoom(100, true);
    // A large image may not leave a gap at any edge, so the origin stays between 0 and the client
    // size less the image size, here -615 and -515.
    struct Case {
        CPoint asked, got;
    } cases[] = {
        {{10, 10}, {0, 0}},
        {{-200, -100}, {-200, -100}},
        {{-5000, -5000}, {385 - 1000, 285 - 800}},
    };
    for (const Case& c : cases) {
        state.SetOrigin(c.asked.x, c.asked.y);
        EXPECT_EQ(state.GetOrigin(), c.got) << c.asked.x;
    }
    // The contents move by what the origin really moved.
    window.scrolledX = window.scrolledY = 0;
    state.SetOrigin(-200, -100);
    state.SetOrigin(-210, -100);
    // The origin starts at -615 from the last case. It moves by 415 to -200, then by -10 to -210,
    // which adds up to 405.
    EXPECT_EQ(window.scrolledX, -210 - (385 - 1000));
}

TEST_F(ImageViewStateTest, PaintRectanglesCoverTheUpdateInWholeImagePixels)
{
    UseWindow({400, 300});
    SetImage(1000, 800);
    state.SetZoom(300, true);
    state.SetOrigin(-31, -62);
    RECT source, destination;
    ASSERT_TRUE(state.GetPaintRects(RECT{0, 0, 10, 10}, source, destination));
    // The update covers 31 to 41 of the display across and 62 to 72 down. Divided by 3 and rounded
    // outwards this is image columns 10 to 14 and rows 20 to 24.
    EXPECT_EQ(CRect(source), CRect(10, 20, 14, 24));
    // The same whole pixels back in the window: 10 * 3 - 31 is -1 and 14 * 3 - 31 is 11. The
    // destination can therefore reach beyond the update rectangle.
    EXPECT_EQ(CRect(destination), CRect(-1, -2, 11, 10));
    RECT visible;
    ASSERT_TRUE(state.GetVisibleImageRect(visible));
    EXPECT_EQ(CRect(visible).left, -1);
}

TEST_F(ImageViewStateTest, StatusTextNamesFitOnlyForTheFitSetting)
{
    SetImage(3000, 2000);
    state.SetZoom(25, true);
    // The argument is the zoom setting, not the zoom: -1 adds "Fit", and the percentage shown is
    // the state's current 25.
    EXPECT_EQ(state.GetStatusText(-1), "Zoom:Fit25% Size:3000x2000");
    state.SetZoom(100, true);
    EXPECT_EQ(state.GetStatusText(100), "Zoom:100% Size:3000x2000");
}

TEST_F(ImageViewStateTest, RenderedRegionsTakeTheNearestPixel)
{
    CDIBitmap bitmap;
    ASSERT_TRUE(bitmap.Create(4, 2, 24));
    for (LONG x = 0; x < 4; ++x) {
        bitmap.SetPixel(DWORD(0x000010 * (x + 1)), x, 1); // top row, blue rises
        bitmap.SetPixel(DWORD(0x100000 * (x + 1)), x, 0); // bottom row, red rises
    }
    // Six columns by two rows of three bytes, red first and without padding, so the second row
    // starts at byte 18.
    std::vector<BYTE> rgb(6 * 2 * 3);
    RenderZoomedRegion(bitmap, 200, RECT{1, 1, 7, 3}, rgb.data());
    // Display column 1 is image column 0, columns 2 and 3 are image column 1 ...
    EXPECT_EQ(rgb[2], 0x10);
    EXPECT_EQ(rgb[3 + 2], 0x20);
    // The sixth column is display column 6, which is image column 3 at 200 %, with a blue of 4 *
    // 0x10.
    EXPECT_EQ(rgb[5 * 3 + 2], 0x40);
    // The second row (display row 2) is image row 1, the bottom one.
    EXPECT_EQ(rgb[6 * 3 + 0], 0x10);
    EXPECT_EQ(rgb[6 * 3 + 5 * 3 + 0], 0x40);
}

TEST_F(ImageViewStateTest, SamePixelsCompareSizeThenBytes)
{
    // At 24 bits three pixels take 9 bytes of a 12-byte row, so every row has padding. The third
    // bitmap has the same colour but one row more, so its size alone makes it differ.
    CDIBitmap a, b, c;
    ASSERT_TRUE(a.Create(3, 3, 24) && b.Create(3, 3, 24) && c.Create(3, 4, 24));
    a.FillRect(RECT{0, 0, 3, 3}, 0x123456);
    b.FillRect(RECT{0, 0, 3, 3}, 0x123456);
    c.FillRect(RECT{0, 0, 3, 4}, 0x123456);
    EXPECT_TRUE(SameBitmapPixels(a, b)); // row padding never enters
    EXPECT_FALSE(SameBitmapPixels(a, c));
    b.SetPixel(0x010203, 2, 2);
    EXPECT_FALSE(SameBitmapPixels(a, b));
}
