// The painting tool without a window: the pen width commands, the committed path of a stroke
// with Shift, Control, both and neither, the mask's bounds, the mask applied to the picture and
// the stroke's points and history record.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "images/Dib.h"
#include "images/ImageHistory.h"
#include "images/ImagePaint.h"
#include "images/ImageViewState.h"
#include "support/AssertCounter.h"

namespace {

// The colour at (x, y) counted from the top, as a COLORREF.
COLORREF Pixel(const CDIBitmap& bitmap, LONG x, LONG y)
{
    const DWORD rgb = bitmap.GetPixelRGB(x, bitmap.GetDimensions().cy - 1 - y);
    return COLORREF(((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16));
}

std::vector<std::pair<double, double>> PathOf(const CStrokeGeometry& geometry)
{
    std::vector<std::pair<double, double>> path;
    for (std::size_t i = 0; i < geometry.xs.size(); ++i)
        path.emplace_back(geometry.xs[i], geometry.ys[i]);
    return path;
}

TEST(ImagePaint, PenWidthCommandsAreTheirTable)
{
    const std::pair<int, int> table[] = {{1514, 1}, {1499, 2}, {1500, 3}, {1501, 4}, {1502, 5}, {1503, 6},
                                         {1498, 0}, {1504, 0}, {1496, 0}};
    for (const auto& [command, width] : table) {
        EXPECT_EQ(PenWidthOfCommand(command), width) << command;
        EXPECT_EQ(IsPenWidthCommand(command), width != 0) << command;
    }
    EXPECT_EQ(GetPaintPen().style, 0x10000u);
}

TEST(ImagePaint, TheCommittedPathFollowsShiftAndControl)
{
    // The mouse wanders from (10, 20) over (30, 5) to (50, 60).
    const std::vector<POINT> points = {{10, 20}, {30, 5}, {50, 60}};
    using Path = std::vector<std::pair<double, double>>;
    struct Case {
        const char* name;
        bool shift, control;
        Path path;
    };
    const Case cases[] = {
        {"neither: every point", false, false, {{10, 20}, {10, 20}, {30, 5}, {50, 60}}},
        {"Shift: vertical to the last height", true, false, {{10, 20}, {10, 60}}},
        {"Control: horizontal to the last x", false, true, {{10, 20}, {50, 20}}},
        {"both: straight to the last point", true, true, {{10, 20}, {50, 60}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CStrokeGeometry geometry = GetStrokeGeometry(points, c.shift, c.control, 3, 100, CSize(200, 100));
        EXPECT_EQ(PathOf(geometry), c.path);
        EXPECT_EQ(geometry.width, 3);
    }
}

TEST(ImagePaint, TheMaskSpansTheStrokeAndItsPenNotThePicture)
{
    const CSize picture(4000, 3000);
    struct Case {
        const char* name;
        std::vector<POINT> points;
        bool shift;
        int width;
        CRect bounds;
    };
    const Case cases[] = {
        // A click: the press point twice.
        {"click", {{100, 200}, {100, 200}}, false, 3, CRect(96, 196, 104, 204)},
        {"Shift stroke", {{100, 200}, {900, 150}, {400, 260}}, true, 6, CRect(93, 193, 107, 267)},
        {"freehand", {{100, 200}, {900, 150}, {400, 260}}, false, 1, CRect(98, 148, 902, 262)},
        {"at the corner, cut to the picture", {{0, 0}, {2, 1}}, false, 5, CRect(0, 0, 8, 7)},
        {"at the far edge", {{4000, 3000}}, false, 2, CRect(3997, 2997, 4000, 3000)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CStrokeGeometry geometry = GetStrokeGeometry(c.points, c.shift, false, c.width, 100, picture);
        EXPECT_EQ(geometry.bounds, c.bounds);
    }
}

TEST(ImagePaint, AtAnotherZoomThePathAndPenAreTakenToImagePixels)
{
    // At 200 percent a 3-pixel pen draws 6 display pixels: 3 image pixels; at 20 percent it
    // draws at least one display pixel, 5 image pixels.
    const std::vector<POINT> points = {{20, 40}, {60, 40}};
    const CStrokeGeometry doubled = GetStrokeGeometry(points, false, false, 3, 200, CSize(100, 100));
    EXPECT_EQ(PathOf(doubled), (std::vector<std::pair<double, double>>{{10, 20}, {10, 20}, {30, 20}}));
    EXPECT_EQ(doubled.width, 3);
    const CStrokeGeometry small = GetStrokeGeometry(points, false, false, 3, 20, CSize(1000, 1000));
    EXPECT_EQ(small.width, 5);
    EXPECT_EQ(small.xs.back(), 300);
}

TEST(ImagePaint, EveryMaskPixelThatIsNotWhiteTakesThePenColour)
{
    CDIBitmap image;
    ASSERT_TRUE(image.Create(6, 4, 24));
    image.FillRect(RECT{0, 0, 6, 4}, 0x336699);
    // A 3 x 2 mask at (2, 1): top row white, near-white, black; bottom row grey, white, red.
    const BYTE mask[] = {255, 255, 255, 255, 254, 255, 0, 0, 0, /**/ 128, 128, 128, 255, 255, 255, 255, 0, 0};
    ApplyStrokeMask(image, mask, RECT{2, 1, 5, 3}, 0x0000FF);
    const COLORREF ground = 0x336699, pen = 0x0000FF;
    const COLORREF expected[4][6] = {
        {ground, ground, ground, ground, ground, ground},
        {ground, ground, ground, pen, pen, ground},
        {ground, ground, pen, ground, pen, ground},
        {ground, ground, ground, ground, ground, ground},
    };
    for (LONG y = 0; y < 4; ++y)
        for (LONG x = 0; x < 6; ++x)
            EXPECT_EQ(Pixel(image, x, y), expected[y][x]) << x << "," << y;

    // A white pen paints white: only the mask decides.
    ApplyStrokeMask(image, mask, RECT{2, 1, 5, 3}, 0xFFFFFF);
    EXPECT_EQ(Pixel(image, 4, 1), 0xFFFFFFu);
    EXPECT_EQ(Pixel(image, 3, 2), ground);

    // A mask that does not lie inside the picture changes nothing.
    ApplyStrokeMask(image, mask, RECT{4, 3, 7, 5}, 0x00FF00);
    EXPECT_EQ(Pixel(image, 5, 3), ground);
}

TEST(ImagePaint, APaletteImageTakesTheNearestTableColour)
{
    CDIBitmap image;
    ASSERT_TRUE(image.Create(2, 1, 8));
    image.GetColorTable()[0] = RGBQUAD{255, 255, 255, 0};
    image.GetColorTable()[1] = RGBQUAD{0, 0, 250, 0}; // nearly red
    image.GetColorTable()[2] = RGBQUAD{250, 0, 0, 0}; // nearly blue
    image.SetPixel(2, 0, 0);
    image.SetPixel(2, 1, 0);
    const BYTE mask[] = {0, 0, 0, 255, 255, 255};
    ApplyStrokeMask(image, mask, RECT{0, 0, 2, 1}, 0x0000FF);
    EXPECT_EQ(image.GetPixel(0, 0), 1u);
    EXPECT_EQ(image.GetPixel(1, 0), 2u);
}

class PaintStrokeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        state.Current().image = std::make_unique<CDIBitmap>();
        ASSERT_TRUE(state.Current().image->Create(100, 80, 24));
        state.Current().image->FillRect(RECT{0, 0, 100, 80}, 0xFFFFFF);
        state.Current().zoom = 100;
        state.RecalcDisplaySize();
        // Without a window nothing moves the picture from the window's corner.
        state.Current().originX = state.Current().originY = 0;
        GetPaintPen() = CPaintPen{};
        GetPaintPen().color = 0x0000FF;
    }

    // A mask of the bounds' size with the path's points set black (a stand-in for drawing).
    StrokeMaskRenderer Dots()
    {
        return [this](const CStrokeGeometry& geometry, std::vector<BYTE>& mask) {
            rendered = geometry;
            mask.assign(std::size_t(geometry.bounds.Width()) * geometry.bounds.Height() * 3, 0xFF);
            for (std::size_t i = 0; i < geometry.xs.size(); ++i) {
                const LONG x = LONG(geometry.xs[i]) - geometry.bounds.left;
                const LONG y = LONG(geometry.ys[i]) - geometry.bounds.top;
                if (x >= geometry.bounds.Width() || y >= geometry.bounds.Height())
                    continue; // on the picture's far edge
                std::fill_n(mask.begin() + (std::size_t(y) * geometry.bounds.Width() + x) * 3, 3, 0);
            }
            return true;
        };
    }

    CImageViewState state;
    CPaintStroke stroke{state};
    CStrokeGeometry rendered;
};

TEST_F(PaintStrokeTest, AClickWithoutMovingRecordsOnePaintingAndHoldsThePressPointTwice)
{
    ASSERT_TRUE(stroke.Begin(false, false));
    EXPECT_TRUE(stroke.AddPoint(POINT{30, 40}));
    EXPECT_TRUE(stroke.AddPoint(POINT{30, 40})); // the release
    EXPECT_EQ(stroke.GetPoints().size(), 2u);
    EXPECT_EQ(state.History().GetSize(), 2);
    EXPECT_EQ(state.History().GetUndoKind(), IHK_PAINTING);
    EXPECT_TRUE(stroke.Finish(Dots()));
    EXPECT_FALSE(stroke.IsInProgress());
    EXPECT_TRUE(stroke.GetPoints().empty());
    EXPECT_EQ(Pixel(*state.GetCurrentBitmap(), 30, 40), 0x0000FFu);
    // The record before the stroke keeps the unpainted picture.
    EXPECT_EQ(Pixel(*state.History().At(0).image, 30, 40), 0xFFFFFFu);
}

TEST_F(PaintStrokeTest, PointsOffThePictureAreSkippedAndTheStrokeBeginsAtTheFirstInside)
{
    ASSERT_TRUE(stroke.Begin(true, false));
    EXPECT_FALSE(stroke.AddPoint(POINT{-5, 10}));
    EXPECT_FALSE(stroke.AddPoint(POINT{120, 10}));
    EXPECT_EQ(state.History().GetSize(), 1) << "no record before a point lands on the picture";
    EXPECT_TRUE(stroke.AddPoint(POINT{100, 80})); // the far corner counts as inside
    POINT from{};
    EXPECT_TRUE(stroke.AddPoint(POINT{20, 30}, &from));
    EXPECT_EQ(from.x, 100);
    EXPECT_EQ(from.y, 80);
    EXPECT_FALSE(stroke.AddPoint(POINT{20, 81}));
    EXPECT_TRUE(stroke.Finish(Dots()));
    EXPECT_EQ(state.History().GetSize(), 2);
    // With Shift: from (100, 80) to (100, 30).
    EXPECT_EQ(PathOf(rendered), (std::vector<std::pair<double, double>>{{100, 80}, {100, 30}}));
}

TEST_F(PaintStrokeTest, AStrokeWithoutAPointChangesNothingAndASecondPressIsRefused)
{
    CScopedAssertCounter asserts;
    ASSERT_TRUE(stroke.Begin(false, false));
    EXPECT_FALSE(stroke.Begin(false, false));
    EXPECT_EQ(asserts.Count(), 1);
    EXPECT_FALSE(stroke.AddPoint(POINT{-1, -1}));
    bool asked = false;
    EXPECT_FALSE(stroke.Finish([&](const CStrokeGeometry&, std::vector<BYTE>&) { return asked = true; }));
    EXPECT_FALSE(asked);
    EXPECT_EQ(state.History().GetSize(), 1);
}

TEST_F(PaintStrokeTest, PointsAreKeptRelativeToTheImagesCorner)
{
    // The picture scrolled 20 left and 10 up.
    state.Current().originX = -20;
    state.Current().originY = -10;
    ASSERT_TRUE(stroke.Begin(false, false));
    EXPECT_TRUE(stroke.AddPoint(POINT{5, 5}));
    ASSERT_EQ(stroke.GetPoints().size(), 1u);
    EXPECT_EQ(stroke.GetPoints()[0].x, 25);
    EXPECT_EQ(stroke.GetPoints()[0].y, 15);
    // A mask that is not of the bounds' size leaves the picture alone.
    CScopedAssertCounter asserts;
    EXPECT_FALSE(stroke.Finish([](const CStrokeGeometry&, std::vector<BYTE>& mask) {
        mask.assign(3, 0);
        return true;
    }));
    EXPECT_EQ(Pixel(*state.GetCurrentBitmap(), 25, 15), 0xFFFFFFu);
    EXPECT_EQ(asserts.Count(), 1);
}

} // namespace
