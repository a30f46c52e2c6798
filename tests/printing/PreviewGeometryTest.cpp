/*
 * Checks the arithmetic behind a print preview without opening a window: the zoom steps and their
 * scale fraction, the placing and scrolling of a page along one axis, and the gathering of wheel
 * movement into lines. The objects keep their state in public members, so the tests set or read
 * sizes and positions directly between calls.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "printing/PreviewGeometry.h"

namespace {

TEST(PreviewZoom, FourStepsOutAndBackNeverAboveFullSize)
{
    CPreviewZoom zoom(816, 1056); // letter at 96 pixels per inch
    // Each size is three quarters of the rounded one before it, halves going up: 1056 gives 792,
    // 594, 445.5 as 446, then 334.5 as 335.
    const std::vector<std::pair<int, int>> out = {{612, 792}, {459, 594}, {344, 446}, {258, 335}};
    for (const auto& [width, height] : out) {
        ASSERT_TRUE(zoom.ZoomOut());
        EXPECT_EQ(std::pair(zoom.width, zoom.height), std::pair(width, height)) << zoom.steps;
    }
    EXPECT_FALSE(zoom.CanZoomOut());
    EXPECT_FALSE(zoom.ZoomOut());
    EXPECT_EQ(zoom.width, 258);
    while (zoom.ZoomIn())
        EXPECT_LE(zoom.width, 816);
    EXPECT_EQ(std::pair(zoom.width, zoom.height), std::pair(816, 1056));
    EXPECT_FALSE(zoom.CanZoomIn());
}

TEST(PreviewZoom, ScaleFollowsTheAxisThatShrankMore)
{
    CPreviewZoom zoom(800, 1000);
    int numerator = 0, denominator = 0;
    zoom.GetScale(numerator, denominator);
    EXPECT_EQ(numerator, denominator);
    zoom.width = 600;
    zoom.height = 800;
    zoom.GetScale(numerator, denominator);
    EXPECT_EQ(std::pair(numerator, denominator), std::pair(600, 800)); // width 0.75 < height 0.8
    zoom.width = 700;
    // The width is now at 700/800 = 0.875, above the height's 0.8, so the height's fraction is
    // returned.
    zoom.GetScale(numerator, denominator);
    EXPECT_EQ(std::pair(numerator, denominator), std::pair(800, 1000));
}

TEST(PreviewAxis, PlacementAndScrolling)
{
    struct Case { int view, page, offset, maximum; };
    const Case cases[] = {
        {1000, 800, 100, 0},  // room: centred
        {839, 800, 20, 21},   // less than page + 40: at 20; range page + 60
        {500, 800, 20, 360},  // range 860 less the view
    };
    for (const Case& c : cases) {
        CPreviewAxis axis;
        axis.position = 7;
        axis.Place(c.view, c.page);
        EXPECT_EQ(axis.offset, c.offset) << c.view;
        EXPECT_EQ(axis.maximum, c.maximum) << c.view;
        EXPECT_EQ(axis.position, 0);
    }
    CPreviewAxis axis;
    axis.Place(500, 800);
    EXPECT_EQ(axis.ScrollBy(CPreviewAxis::kPage), 200);
    // A second step of 200 would reach 400, past the maximum of 860 - 500 = 360, so the position
    // stops there.
    EXPECT_EQ(axis.ScrollBy(CPreviewAxis::kPage), 360);
    EXPECT_EQ(axis.ScrollBy(-1000), 0);
}

TEST(WheelLines, EachFullTurnIsOneLineAndStartsAgain)
{
    CWheelLines wheel;
    EXPECT_EQ(wheel.Add(60), 0);
    EXPECT_EQ(wheel.Add(60), -1);
    EXPECT_EQ(wheel.Add(-60), 0); // the sum started again at 0
    EXPECT_EQ(wheel.Add(-60), 1);
    EXPECT_EQ(wheel.Add(360), -1); // one line however far the turn went
    // The 240 beyond the first 120 were dropped; had they been kept, this 100 would have given
    // another line.
    EXPECT_EQ(wheel.Add(100), 0);
}

} // namespace
