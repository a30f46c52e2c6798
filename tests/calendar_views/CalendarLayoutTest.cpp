// The calendar view's split limits, states, layout command and pane rectangles.

#include <gtest/gtest.h>

#include "calendar_views/CalendarLayout.h"

namespace {

TEST(CalendarLayoutTest, SplitLimitsAndStates)
{
    // Stacked, 600 high, a 20-pixel bar in the date window, a 4-pixel splitter.
    SplitLimits stacked = ComputeSplitLimits(600, false, 4, 20, 400);
    EXPECT_EQ(stacked.smallest, (20 + 17) * 1000 / 600);
    EXPECT_EQ(stacked.saved, 400);
    EXPECT_EQ(stacked.largest, 1000 - 4000 / 600);
    // Side by side the date window may get no width at all.
    const SplitLimits side = ComputeSplitLimits(800, true, 4, 20, 400);
    EXPECT_EQ(side.smallest, 0);
    EXPECT_EQ(side.largest, 995);
    // A saved position within 10 per mille of the smallest restores to 500.
    EXPECT_EQ(ComputeSplitLimits(600, false, 4, 20, stacked.smallest + 10).saved, 500);
    EXPECT_EQ(ComputeSplitLimits(600, false, 4, 20, stacked.smallest + 11).saved, stacked.smallest + 11);
    EXPECT_EQ(ComputeSplitLimits(0, false, 4, 20, 400).largest, 1000 - 4000) << "an extent of 0 counts as 1";

    const struct { int position; int state; } cases[] = {
        {stacked.largest, kSplitDateOnly},      {stacked.largest - 10, kSplitDateOnly},
        {stacked.largest - 11, kSplitBoth},      {500, kSplitBoth},
        {stacked.smallest + 11, kSplitBoth},     {stacked.smallest + 10, kSplitDailyOnly},
        {stacked.smallest, kSplitDailyOnly},     {0, kSplitDailyOnly},
        {-1, kSplitBoth},                        {stacked.largest + 1, kSplitBoth},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SplitStateOf(c.position, stacked), c.state) << c.position;
}

TEST(CalendarLayoutTest, TheLayoutCommandCyclesDateOnlyDailyOnlyBoth)
{
    const SplitLimits limits = ComputeSplitLimits(600, false, 4, 20, 400);
    int position = 400; // both
    position = NextLayoutPosition(position, limits);
    EXPECT_EQ(position, limits.largest);
    EXPECT_EQ(SplitStateOf(position, limits), kSplitDateOnly);
    position = NextLayoutPosition(position, limits);
    EXPECT_EQ(position, limits.smallest);
    EXPECT_EQ(SplitStateOf(position, limits), kSplitDailyOnly);
    position = NextLayoutPosition(position, limits);
    EXPECT_EQ(position, 400);
    EXPECT_EQ(SplitStateOf(position, limits), kSplitBoth);
}

TEST(CalendarLayoutTest, PaneRectangles)
{
    CalendarViewMetrics m;
    m.width = 800;
    m.height = 600;
    m.baseUnitX = 8;
    m.baseUnitY = 16;
    m.position = 500;
    m.headingsWidth = 300;
    // Stacked: S = 300, T = 4, the daily side from y = 306.
    CalendarViewRects r = LayoutCalendarView(m, kSplitBoth);
    EXPECT_EQ(r.split, 300);
    EXPECT_EQ(r.thickness, 4);
    EXPECT_EQ(CRect(r.dateWindow), CRect(6, 6, 794, 294));
    EXPECT_EQ(CRect(r.splitter), CRect(0, 300, 800, 304));
    EXPECT_EQ(r.originY, 306);
    EXPECT_EQ(CRect(r.header), CRect(0, 306, 800, 336));
    EXPECT_EQ(CRect(r.slider), CRect(6, 338, 30, 594));
    EXPECT_EQ(CRect(r.headings), CRect(38, 342, 338, 361));
    EXPECT_EQ(CRect(r.daily), CRect(36, 361, 794, 594));
    EXPECT_EQ(CRect(r.buttons[0]), CRect(556, 338, 578, 359));
    EXPECT_EQ(r.buttons[9].right, r.daily.right) << "the strip ends with the daily list, inside the window";
    for (size_t k = 1; k < r.buttons.size(); ++k)
        EXPECT_EQ(r.buttons[k].left, r.buttons[k - 1].left + 24) << k;
    EXPECT_TRUE(r.buttonShown[0]);
    // A narrow window hides the buttons that would cover the column headings.
    m.width = 500;
    r = LayoutCalendarView(m, kSplitBoth);
    EXPECT_FALSE(r.buttonShown[0]);
    EXPECT_TRUE(r.buttonShown[9]);
    EXPECT_LE(r.buttons[9].right, m.width);

    // Side by side: S = 400, T = 4; in the daily-only state the handed-over bar tops the daily side.
    m.width = 800;
    m.sideBySide = true;
    m.barInViewHeight = 22;
    r = LayoutCalendarView(m, kSplitBoth);
    EXPECT_EQ(CRect(r.dateWindow), CRect(6, 6, 394, 594));
    EXPECT_EQ(CRect(r.splitter), CRect(400, 0, 404, 600));
    EXPECT_EQ(r.originX, 404);
    EXPECT_EQ(r.originY, 0);
    m.position = 0;
    r = LayoutCalendarView(m, kSplitDailyOnly);
    EXPECT_EQ(r.originX, 4);
    EXPECT_EQ(r.originY, 22);
    EXPECT_EQ(CRect(r.bar), CRect(4, 0, 800, 22));
    EXPECT_LE(r.dateWindow.Width(), 0) << "the date window gets no width";
}

} // namespace
