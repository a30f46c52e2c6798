// The monthly view's bar slices, time bars and lanes.

#include <gtest/gtest.h>

#include "calendar_views/MonthlyLayout.h"

namespace {

CCalDate D(int year, int month, int day) { return CCalDate(day, month, year); }

TEST(MonthlyLayoutTest, AMultiDayBarIsOneBarMadeOfCellSlices)
{
    // Friday 11 to Sunday 13 December 2026 in a 700-pixel row.
    const CCalDate fri = D(2026, 12, 11), sat = D(2026, 12, 12), sun = D(2026, 12, 13);
    const struct {
        const char* what;
        CCalDate rowFirst, rowLast, date;
        BarSlice expected;
    } cases[] = {
        // Monday weeks: the row holds all three days, one bar 5 pixels in from both ends.
        {"Mon row, Fri", D(2026, 12, 7), sun, fri, {405, 695, 405, 500}},
        {"Mon row, Sat", D(2026, 12, 7), sun, sat, {405, 695, 500, 600}},
        {"Mon row, Sun", D(2026, 12, 7), sun, sun, {405, 695, 600, 695}},
        // Sunday weeks: the bar breaks at the row's end and Sunday starts a bar of its own.
        {"Sun row, Fri", D(2026, 12, 6), sat, fri, {505, 695, 505, 600}},
        {"Sun row, Sat", D(2026, 12, 6), sat, sat, {505, 695, 600, 695}},
        {"next row, Sun", sun, D(2026, 12, 19), sun, {5, 95, 5, 95}},
    };
    for (const auto& c : cases) {
        const BarSlice got = MultiDayBarSlice(0, 700, 7, c.rowFirst, c.rowLast, fri, sun, c.date);
        EXPECT_EQ(got.barLeft, c.expected.barLeft) << c.what;
        EXPECT_EQ(got.barRight, c.expected.barRight) << c.what;
        EXPECT_EQ(got.sliceLeft, c.expected.sliceLeft) << c.what;
        EXPECT_EQ(got.sliceRight, c.expected.sliceRight) << c.what;
    }
}

TEST(MonthlyLayoutTest, TimeBarsCoverTheTaskInsideTheDayWindow)
{
    const long span = 8 * 3600; // 09:00 .. 17:00
    const struct {
        long start, end;
        bool shown;
        int left, right;
    } cases[] = {
        {3600, 7200, true, 12, 25},       // 10:00 - 11:00
        {-3600, 3600, true, 0, 12},       // from before the window
        {7 * 3600, 10 * 3600, true, 87, 100},
        {-7200, -1, false, 0, 0},
        {span, span + 60, false, 0, 0},
        {0, span, true, 0, 100},
    };
    for (const auto& c : cases) {
        int left = 0, right = 0;
        ASSERT_EQ(TimeBarSpan(0, 100, c.start, c.end, span, left, right), c.shown) << c.start << ".." << c.end;
        if (c.shown) {
            EXPECT_EQ(left, c.left) << c.start;
            EXPECT_EQ(right, c.right) << c.start;
        }
    }
    int left = 0, right = 0;
    EXPECT_FALSE(TimeBarSpan(0, 100, 0, 10, 0, left, right)) << "an empty window shows no bar";
}

TEST(MonthlyLayoutTest, OverlappingBarsKeepTheirLanesAroundAHoliday)
{
    // A on days 0-2, B on days 1-4, a holiday on day 1.
    std::array<int, 7> counters{};
    const std::vector<int> lanes = AssignWeekLanes({{0, 2}, {1, 4}}, {0, 1, 0, 0, 0, 0, 0}, counters);
    EXPECT_EQ(lanes, (std::vector<int>{1, 2}));
    EXPECT_EQ(counters, (std::array<int, 7>{2, 3, 3, 3, 3, 0, 0}));

    const DayLine a{true, 1}, b{true, 2}, single{};
    const struct {
        const char* day;
        std::vector<DayLine> lines;
        int holidays, extra;
        std::vector<int> expected;
    } cases[] = {
        {"day 0: A one line down, level with day 1", {a, single}, 0, 2, {-1, 0, 1}},
        {"day 1: the holiday takes the top line", {a, b, single}, 1, 2, {0, 1, 2}},
        {"day 3: B on its lane", {b, single}, 0, 3, {-1, -1, 0, 1}},
        {"day 5: no lanes", {single, single}, 0, 0, {0, 1}},
        {"single-day list under lanes", {single}, 0, 2, {-1, -1, 0}},
        // Bars that were not collected push a collected one below its lane; the next one is not
        // moved further down than that.
        {"pushed down", {{true, -1}, {true, -1}, {true, 0}, {true, 2}}, 0, 3, {0, 1, 2, 3}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AlignDayLines(c.lines, c.holidays, c.extra), c.expected) << c.day;
}

} // namespace
