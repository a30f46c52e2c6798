// The date window's arithmetic: grid days, moves by keys and lists, geometry, hit tests, range
// repaints and holiday marks.

#include <gtest/gtest.h>

#include "calendar_views/DateGrid.h"
#include "foundation/Holidays.h"

namespace {

// Takes the year first so that the tables read from large to small; the CCalDate constructor wants
// the day first.
CCalDate D(int year, int month, int day) { return CCalDate(day, month, year); }

TEST(DateGridTest, FirstGridDayLiesInThePreviousMonth)
{
    const struct {
        // Any day of the month may serve as anchor; 14 February and 1 February give grids for the
        // same month.
        CCalDate anchor;
        // 0 is Sunday, 1 Monday and 6 Saturday.
        int firstDayOfWeek;
        // January 2026 begins on a Thursday, so with Sunday weeks the grid starts four days
        // earlier, on 28 December. For January 1971 it starts in 1970, so a grid day can lie
        // before the first date that the keys can reach.
        CCalDate expected;
    } cases[] = {
        {D(2026, 2, 14), 0, D(2026, 1, 25)},  // begins on Sunday: a whole week before
        {D(2026, 2, 1), 6, D(2026, 1, 31)},   // Saturday weeks, Sunday start: one day before
        {D(2025, 12, 31), 0, D(2025, 11, 23)}, // begins on Monday: eight days before
        {D(2025, 12, 1), 1, D(2025, 11, 24)},
        {D(2026, 1, 20), 0, D(2025, 12, 28)}, // Thursday start
        {D(1971, 1, 1), 0, D(1970, 12, 27)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetFirstGridDay(c.anchor, c.firstDayOfWeek), c.expected)
            << c.anchor.Format("%d %B %Y") << " week from " << c.firstDayOfWeek;
}

TEST(DateGridTest, StepsByMonthsAndYearsStayInRangeAndClipTheDay)
{
    const struct {
        CCalDate from;
        int months;
        // A value other than 0 selects StepYear and the months are then ignored.
        int years;
        // A day that the target month lacks becomes its last day: 31 January 2024 plus a month is
        // 29 February. A step past the range goes as far as the last month and keeps the day, so
        // 30 November 2035 plus three months is 30 December 2035.
        CCalDate expected;
    } cases[] = {
        {D(2024, 1, 31), 1, 0, D(2024, 2, 29)},
        {D(2023, 1, 31), 1, 0, D(2023, 2, 28)},
        {D(2026, 12, 15), 1, 0, D(2027, 1, 15)},
        {D(2026, 1, 15), -1, 0, D(2025, 12, 15)},
        {D(2035, 12, 20), 1, 0, D(2035, 12, 20)}, // the last month stays
        {D(2035, 11, 30), 3, 0, D(2035, 12, 30)},
        {D(1971, 1, 10), -1, 0, D(1971, 1, 10)},  // the first month stays
        {D(2024, 2, 29), 0, -1, D(2023, 2, 28)},
        {D(2035, 6, 1), 0, 1, D(2035, 6, 1)},
        {D(1971, 6, 1), 0, -1, D(1971, 6, 1)},
        {D(2020, 2, 29), 0, 4, D(2024, 2, 29)},
    };
    for (const auto& c : cases) {
        const CCalDate got = c.years ? StepYear(c.from, c.years) : StepMonth(c.from, c.months);
        EXPECT_EQ(got, c.expected) << c.from.Format("%d %B %Y") << " by " << c.months << " months, " << c.years << " years";
    }
}

TEST(DateGridTest, KeysReachEveryDateUpToTheBounds)
{
    // Only Ctrl+Home uses this date; the other keys work from the starting date.
    const CCalDate today = D(2026, 12, 18);
    const struct {
        CCalDate from;
        int key;
        // Without Ctrl the arrows move by a day or a week, with Ctrl by a month or a year.
        bool ctrl;
        // A move that would leave the range is dropped, not shortened: Down from 25 December 2035
        // would reach 1 January 2036, so the date stays, while Down from the 24th lands exactly on
        // the 31st. A key without a meaning here, such as VK_NEXT, also returns the starting date.
        CCalDate expected;
    } cases[] = {
        {D(2035, 12, 30), VK_RIGHT, false, D(2035, 12, 31)},
        {D(2035, 12, 31), VK_RIGHT, false, D(2035, 12, 31)},
        {D(2035, 12, 24), VK_DOWN, false, D(2035, 12, 31)},
        {D(2035, 12, 25), VK_DOWN, false, D(2035, 12, 25)},
        {D(1971, 1, 1), VK_LEFT, false, D(1971, 1, 1)},
        {D(1971, 1, 2), VK_LEFT, false, D(1971, 1, 1)},
        {D(1971, 1, 7), VK_UP, false, D(1971, 1, 7)},
        {D(1971, 1, 8), VK_UP, false, D(1971, 1, 1)},
        {D(2026, 3, 1), VK_LEFT, false, D(2026, 2, 28)},
        {D(2035, 12, 5), VK_RIGHT, true, D(2035, 12, 5)},
        {D(1971, 1, 5), VK_LEFT, true, D(1971, 1, 5)},
        {D(2024, 2, 29), VK_UP, true, D(2023, 2, 28)},
        {D(2026, 1, 31), VK_RIGHT, true, D(2026, 2, 28)},
        {D(2026, 5, 5), VK_DOWN, true, D(2027, 5, 5)},
        {D(1980, 5, 5), VK_HOME, true, today},
        {D(1980, 5, 5), VK_NEXT, false, D(1980, 5, 5)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DateForKey(c.from, c.key, c.ctrl, today), c.expected)
            << c.from.Format("%d %B %Y") << " key " << c.key << (c.ctrl ? " with Ctrl" : "");
}

TEST(DateGridTest, MonthAndYearListsGiveClippedDatesInRange)
{
    // Month indexes count from 0, so 1 is February and 11 the last valid one; 12 gives an empty
    // date.
    EXPECT_EQ(DateForMonthIndex(D(2024, 1, 31), 1), D(2024, 2, 29));
    EXPECT_EQ(DateForMonthIndex(D(2025, 1, 31), 1), D(2025, 2, 28));
    EXPECT_TRUE(DateForMonthIndex(D(2025, 1, 31), 12).IsEmpty());

    // The list spans six years on either side of the given year, cut at 1971 and 2035. For 2033
    // that is 2027 to 2035, nine entries instead of thirteen.
    EXPECT_EQ(FirstListedYear(1971), 1971);
    EXPECT_EQ(LastListedYear(1971), 1977);
    EXPECT_EQ(FirstListedYear(2033), 2027);
    EXPECT_EQ(LastListedYear(2033), 2035);
    // 2018 + 5 is 2023, which has no 29 February, so the day is clipped to the 28th.
    EXPECT_EQ(DateForYearIndex(D(2024, 2, 29), 5), D(2023, 2, 28)); // first listed 2018
    EXPECT_EQ(DateForYearIndex(D(2033, 3, 3), 8), D(2035, 3, 3));
    // Index 9 would be 2036, past the cut list, so the result is empty.
    EXPECT_TRUE(DateForYearIndex(D(2033, 3, 3), 9).IsEmpty());
}

TEST(DateGridTest, ShownDatePrefersTheCurrentDateOnlyInsideTheShownPart)
{
    const CCalDate first = D(2026, 11, 29); // grid of December 2026
    // The last argument allows the current date to be chosen. If it is false, or that date lies
    // outside the shown part, the first day of the month is returned.
    EXPECT_EQ(ShownDate(D(2026, 12, 7), D(2026, 12, 7), first, 1, false, true), D(2026, 12, 7));
    EXPECT_EQ(ShownDate(D(2026, 12, 7), D(2026, 12, 7), first, 1, false, false), D(2026, 12, 1));
    EXPECT_EQ(ShownDate(D(2026, 12, 7), D(2027, 1, 2), first, 1, false, true), D(2026, 12, 1));
    // In week view the row index picks the week: 29 November + 7 * 1 gives 6 to 12 December. The
    // 9th lies inside and is returned; the 19th does not, so the week's first day is.
    EXPECT_EQ(ShownDate(D(2026, 12, 7), D(2026, 12, 9), first, 1, true, true), D(2026, 12, 9));
    EXPECT_EQ(ShownDate(D(2026, 12, 7), D(2026, 12, 9), first, 1, true, false), D(2026, 12, 6));
    EXPECT_EQ(ShownDate(D(2026, 12, 7), D(2026, 12, 19), first, 1, true, true), D(2026, 12, 6));
}

TEST(DateGridTest, SelectionIsInDateOrder)
{
    CCalDate first, last;
    // Asserted because the checks that follow read the two output dates.
    ASSERT_TRUE(SelectionOf(D(2026, 3, 2), D(2026, 3, 9), first, last));
    EXPECT_EQ(first, D(2026, 3, 2));
    EXPECT_EQ(last, D(2026, 3, 9));
    ASSERT_TRUE(SelectionOf(D(2026, 3, 9), D(2026, 3, 2), first, last));
    EXPECT_EQ(first, D(2026, 3, 2));
    EXPECT_EQ(last, D(2026, 3, 9));
    // With one end empty the selection is a single day; with both empty there is none and the
    // function returns false.
    ASSERT_TRUE(SelectionOf(D(2026, 3, 9), CCalDate(), first, last));
    EXPECT_EQ(first, last);
    EXPECT_FALSE(SelectionOf(CCalDate(), CCalDate(), first, last));
}

// A 7 x 6 grid of 100 x 50 cells under a 30-pixel bar with 14-pixel lines.
struct GridFixture : testing::Test {
    // The height adds up the bar, the weekday line, 2 pixels below it, six rows of 50 and 3 left
    // over. The width is seven columns of 100 and 3 left over.
    const CRect client{0, 0, 703, 30 + 14 + 2 + 300 + 3};
    // Must stay declared after client, because members are initialised in the order of declaration
    // and the layout reads it.
    const DateGridGeometry g = LayoutDateGrid(client, 30, 0, 14, false);
    const CCalDate first = D(2026, 11, 29);
};

TEST_F(GridFixture, LayoutCentresTheGridAndPutsLeftoverAbove)
{
    EXPECT_EQ(g.cellWidth, 100);
    EXPECT_EQ(g.cellHeight, 50);
    EXPECT_EQ(g.topLeftover, 3);
    // Half of the 3 spare pixels, rounded down.
    EXPECT_EQ(g.gridLeft, 1);
    // With the leftover above the weekday line, the grid ends exactly at the client's bottom: 49 +
    // 300 = 349.
    EXPECT_EQ(g.gridTop, 30 + 3 + 14 + 2);

    const DateGridGeometry week = LayoutDateGrid(client, 30, 0, 14, true);
    // One row takes the whole height under the band, 349 - 46 = 303, so nothing is left over.
    EXPECT_EQ(week.cellHeight, 303);
    EXPECT_EQ(week.topLeftover, 0);
    // The band alone is taller than this window, so the computed height would be negative; both
    // cell sizes stop at 4.
    const DateGridGeometry tiny = LayoutDateGrid(CRect(0, 0, 10, 10), 30, 0, 14, false);
    EXPECT_EQ(tiny.cellWidth, 4);
    EXPECT_EQ(tiny.cellHeight, 4);
}

TEST_F(GridFixture, PointsGiveTheDayUnderThem)
{
    const struct {
        CPoint point;
        // Column and row come from the distance to the grid's corner: x 150 gives (150 - 1) / 100
        // = 1 and y 60 gives 60 / 50 = 1, so the day is 7 * 1 + 1 = 8 after the first. At x 702
        // the division gives 7, which is held to the last column, 6.
        CCalDate expected;
    } cases[] = {
        {{1, g.gridTop}, D(2026, 11, 29)},
        {{150, g.gridTop + 60}, D(2026, 12, 7)},
        {{702, g.gridTop + 10}, D(2026, 12, 5)},          // right margin: seventh column
        {{0, g.gridTop + 10}, D(2026, 11, 29)},           // left margin: first column
        {{300, g.gridTop - 1}, CCalDate()},               // weekday band
        {{-1, g.gridTop + 10}, CCalDate()},
        {{300, client.bottom}, CCalDate()},               // below the client
        {{650, client.bottom - 1}, D(2027, 1, 9)},        // last cell
    };
    for (const auto& c : cases)
        EXPECT_EQ(DayAtPoint(g, client, first, 0, false, c.point), c.expected) << c.point.x << "," << c.point.y;
    // One week: every row of the screen is the week row.
    EXPECT_EQ(DayAtPoint(LayoutDateGrid(client, 30, 0, 14, true), client, first, 2, true, {150, 200}), D(2026, 12, 14));
}

TEST_F(GridFixture, DayCellsFollowRowsAndColumns)
{
    EXPECT_EQ(DayCellRect(g, first, D(2026, 12, 7), false), CRect(101, g.gridTop + 50, 201, g.gridTop + 100));
    // In week view the row is ignored and the cell sits at the top. It is 50 high here because the
    // geometry passed in is still the month's.
    EXPECT_EQ(DayCellRect(g, first, D(2026, 12, 7), true), CRect(101, g.gridTop, 201, g.gridTop + 50));
}

TEST_F(GridFixture, RangeRepaintCoversOnlyTheRowsConcerned)
{
    // The second row, 6 to 12 December.
    const int row1 = g.gridTop + 50;
    const struct {
        // The two dates may come in either order; an empty second one means a single day.
        CCalDate a, b;
        // A rectangle that reaches the first or last column extends to the client's edge, so the
        // margins are repainted too: 12 December ends at 703, not 701. For 9 to 25 December the
        // band covers rows 1 to 3, 150 pixels.
        std::vector<CRect> expected;
    } cases[] = {
        {D(2026, 12, 9), D(2026, 12, 7), {CRect(101, row1, 401, row1 + 50)}},
        {D(2026, 12, 9), CCalDate(), {CRect(301, row1, 401, row1 + 50)}},
        // last day of one row to the first of the next: two partial rows
        {D(2026, 12, 12), D(2026, 12, 13), {CRect(601, row1, 703, row1 + 50), CRect(0, row1 + 50, 101, row1 + 100)}},
        // next row but the later cell lies to the right: the band of both rows
        {D(2026, 12, 8), D(2026, 12, 16), {CRect(0, row1, 703, row1 + 100)}},
        {D(2026, 12, 9), D(2026, 12, 25), {CRect(0, row1, 703, row1 + 150)}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RangeRepaintRects(g, client, first, c.a, c.b, false), c.expected)
            << c.a.Format("%d %B") << " .. " << c.b.Format("%d %B");
}

// Whether the date's cell is marked in the grid of its own month.
bool Marked(const CCalDate& date, std::uint16_t sets)
{
    const CCalDate first = GetFirstGridDay(date, 0);
    // Cells are numbered by days from the first grid day, starting at 0.
    return HasHolidayMark(ComputeHolidayMarks(first, sets), DaysBetween(date, first));
}

TEST(DateGridHolidayTest, EverySetMarksItsDaysInAnyYear)
{
    const struct {
        CCalDate date;
        // The sets are bits and can be combined, as in the last case.
        std::uint16_t set;
        // The false cases pin the ends: Passover's eight days run from 20 to 27 April 2000, so the
        // 28th must stay unmarked, as must 2 October after the two days of Rosh Hashanah.
        bool marked;
    } cases[] = {
        {D(2000, 7, 4), kHolidaysUS, true},
        {D(2000, 7, 4), kHolidaysCanadian, false},
        {D(2000, 11, 23), kHolidaysUS, true},   // Thanksgiving
        {D(2000, 11, 7), kHolidaysUS, true},    // Election Day
        {D(2000, 4, 21), kHolidaysUS, true},    // Good Friday
        {D(2000, 3, 8), kHolidaysUS, true},     // Ash Wednesday
        {D(2000, 4, 26), kHolidaysUS, true},    // last Wednesday whose week ends in April
        {D(2000, 4, 24), kHolidaysCanadian, true}, // Easter Monday
        {D(2000, 5, 22), kHolidaysCanadian, true},
        {D(2000, 7, 1), kHolidaysCanadian, true},
        {D(2000, 9, 30), kHolidaysJewish, true}, // Rosh Hashanah, two days
        {D(2000, 10, 1), kHolidaysJewish, true},
        {D(2000, 10, 2), kHolidaysJewish, false},
        {D(2000, 10, 9), kHolidaysJewish, true}, // Yom Kippur
        {D(2000, 4, 20), kHolidaysJewish, true}, // Passover, eight days
        {D(2000, 4, 27), kHolidaysJewish, true},
        {D(2000, 4, 28), kHolidaysJewish, false},
        {D(2000, 12, 22), kHolidaysJewish, true}, // Chanukah
        {D(1971, 4, 11), kHolidaysUS, true},     // Easter outside the old tables' years
        {D(1971, 4, 12), kHolidaysCanadian, true},
        {D(1971, 9, 20), kHolidaysJewish, true},
        {D(1971, 4, 10), kHolidaysJewish, true},
        {D(1971, 11, 25), kHolidaysUS, true},
        {D(2035, 3, 25), kHolidaysUS, true},     // Easter
        {D(2035, 3, 26), kHolidaysCanadian, true},
        {D(2035, 11, 22), kHolidaysUS, true},
        {D(2035, 11, 6), kHolidaysUS, true},
        {D(2035, 5, 21), kHolidaysCanadian, true},
        {D(2035, 5, 22), kHolidaysCanadian, false},
        {D(2035, 12, 25), kHolidaysUS | kHolidaysCanadian, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Marked(c.date, c.set), c.marked) << c.date.Format("%d %B %Y") << " set " << c.set;

    // Jewish holidays of 2035 follow the foundation's calendar.
    CCalDate roshHashanah;
    // The later offsets count from this date as day 0, so the test stops if it cannot be found.
    // Yom Kippur is then + 9, just as 30 September 2000 leads to 9 October.
    ASSERT_TRUE(GetHolidayAnchor(kRoshHashanahTable, 2035, roshHashanah));
    EXPECT_TRUE(Marked(roshHashanah + 9, kHolidaysJewish));
    EXPECT_TRUE(Marked(roshHashanah + 15, kHolidaysJewish));
    EXPECT_FALSE(Marked(roshHashanah + 16, kHolidaysJewish));
}

TEST(DateGridHolidayTest, MarksStayInsideTheGrid)
{
    // Rosh Hashanah 2000 (two days) begins on the last grid day: only that cell.
    HolidayMarks lastOnly{};
    // The last of the 42 cells has offset 41, and its mark is bit 1 of element 5 (41 = 5 * 8 + 1).
    lastOnly[5] = 1 << 1;
    // The grid begins on 20 August, so 1 October, the second day, would have offset 42. Comparing
    // all the marks also shows that it did not land in another cell.
    EXPECT_EQ(ComputeHolidayMarks(D(2000, 9, 30) - 41, kHolidaysJewish), lastOnly);
    // Chanukah 2000 began the day before the grid: nothing.
    EXPECT_EQ(ComputeHolidayMarks(D(2000, 12, 23), kHolidaysJewish), HolidayMarks{});
    // With no set chosen nothing is marked, although 1 and 4 July lie in this grid.
    EXPECT_EQ(ComputeHolidayMarks(D(2000, 6, 25), 0), HolidayMarks{});
}

TEST(DateGridTest, TextsOfBandDaysAndPrintTitle)
{
    EXPECT_EQ(WeekdayName(1, 60, 10), "Mon");
    // At 60 against 10 the three letters still fit; one less leaves a single letter.
    EXPECT_EQ(WeekdayName(1, 59, 10), "M");
    // 7 counts as Sunday again, so a week starting on Monday can number its columns 1 to 7.
    EXPECT_EQ(WeekdayName(7, 60, 10), "Sun");
    // A single digit gets a leading blank to keep two characters.
    EXPECT_EQ(DayNumberText(7), " 7");
    EXPECT_EQ(DayNumberText(31), "31");
    // The day title uses the first of the two dates, the 7th and not the 9th.
    EXPECT_EQ(PrintTitle(true, D(2026, 12, 7), D(2026, 12, 9)), "December 7, 2026");
    EXPECT_EQ(PrintTitle(false, D(2026, 12, 7), D(2026, 12, 9)), "December, 2026");
}

} // namespace
