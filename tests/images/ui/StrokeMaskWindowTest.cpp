// Strokes committed through the graphics context's mask: with Shift a vertical line, with
// Control a horizontal one, with both a straight one, a click a round dot of the pen's width;
// the mask is no larger than the stroke's bounds and no smoothing leaves pale pixels.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "images/Dib.h"
#include "images/ImagePaint.h"
#include "images/ImageViewState.h"
#include "images/ui/StrokeMask.h"

namespace {

constexpr COLORREF kGround = 0xFFFFFF;
constexpr COLORREF kPen = 0x0000FF;

class StrokeMaskTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        state.Current().image = std::make_unique<CDIBitmap>();
        ASSERT_TRUE(state.Current().image->Create(120, 100, 24));
        state.Current().image->FillRect(RECT{0, 0, 120, 100}, kGround);
        state.Current().zoom = 100;
        state.RecalcDisplaySize();
        state.Current().originX = state.Current().originY = 0;
        GetPaintPen() = CPaintPen{};
        GetPaintPen().color = kPen;
    }

    void Stroke(const std::vector<POINT>& points, bool shift, bool control, int width)
    {
        GetPaintPen().width = width;
        ASSERT_TRUE(stroke.Begin(shift, control));
        for (const POINT& point : points)
            stroke.AddPoint(point);
        ASSERT_TRUE(stroke.Finish([this](const CStrokeGeometry& geometry, std::vector<BYTE>& mask) {
            bounds = geometry.bounds;
            return RenderStrokeMask(geometry, mask);
        }));
    }

    COLORREF At(LONG x, LONG y) const
    {
        const CDIBitmap& image = *state.GetCurrentBitmap();
        const DWORD rgb = image.GetPixelRGB(x, image.GetDimensions().cy - 1 - y);
        return COLORREF(((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16));
    }

    // Every pixel is the pen's or the ground's; painted ones lie inside the mask's bounds.
    int CountPainted() const
    {
        int painted = 0;
        for (LONG y = 0; y < 100; ++y)
            for (LONG x = 0; x < 120; ++x) {
                const COLORREF c = At(x, y);
                EXPECT_TRUE(c == kPen || c == kGround) << x << "," << y;
                if (c == kPen) {
                    ++painted;
                    EXPECT_TRUE(x >= bounds.left && x < bounds.right && y >= bounds.top && y < bounds.bottom);
                }
            }
        return painted;
    }

    CImageViewState state;
    CPaintStroke stroke{state};
    CRect bounds;
};

// The mouse goes from (20, 20) right and down in a zigzag to (80, 70).
const std::vector<POINT> kWander = {{20, 20}, {40, 60}, {60, 25}, {70, 50}, {80, 70}};

TEST_F(StrokeMaskTest, ShiftPaintsAVerticalLineFromThePressToTheReleaseHeight)
{
    Stroke(kWander, true, false, 1);
    for (LONG y = 20; y <= 70; ++y)
        EXPECT_EQ(At(20, y), kPen) << y;
    EXPECT_EQ(At(20, 75), kGround);
    EXPECT_EQ(At(40, 60), kGround) << "the path the mouse took is not painted";
    EXPECT_EQ(CountPainted(), 51);
}

TEST_F(StrokeMaskTest, ControlPaintsAHorizontalLineAndBothAStraightOne)
{
    Stroke(kWander, false, true, 1);
    for (LONG x = 20; x <= 80; ++x)
        EXPECT_EQ(At(x, 20), kPen) << x;
    EXPECT_EQ(CountPainted(), 61);

    state.Current().image->FillRect(RECT{0, 0, 120, 100}, kGround);
    Stroke({{10, 10}, {90, 5}, {50, 90}}, true, true, 1);
    EXPECT_EQ(At(10, 10), kPen);
    EXPECT_EQ(At(30, 50), kPen);
    EXPECT_EQ(At(50, 90), kPen);
    EXPECT_EQ(At(90, 5), kGround);
    EXPECT_EQ(At(10, 90), kGround);
    CountPainted();
}

TEST_F(StrokeMaskTest, AClickPaintsARoundDotOfThePensWidth)
{
    Stroke({{50, 50}, {50, 50}}, false, false, 5);
    EXPECT_EQ(At(50, 50), kPen);
    EXPECT_EQ(At(48, 50), kPen);
    EXPECT_EQ(At(50, 52), kPen);
    EXPECT_EQ(At(53, 50), kGround);
    EXPECT_EQ(At(52, 52), kGround) << "round, not square";
    const int painted = CountPainted();
    EXPECT_GE(painted, 13);
    EXPECT_LE(painted, 25);
}

TEST_F(StrokeMaskTest, AFreehandStrokePassesEveryPointAndItsWidthIsThePens)
{
    Stroke(kWander, false, false, 3);
    for (const POINT& point : kWander)
        EXPECT_EQ(At(point.x, point.y), kPen) << point.x << "," << point.y;
    // Across the first segment's middle (30, 40) the line is three pixels wide.
    int across = 0;
    for (LONG x = 24; x <= 36; ++x)
        across += At(x, 40) == kPen;
    EXPECT_GE(across, 3);
    EXPECT_LE(across, 4);
    CountPainted();
}

} // namespace
