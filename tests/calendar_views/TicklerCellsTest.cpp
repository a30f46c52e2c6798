// The tickler bar's cells, times, geometry, hit test, framed cell and tips under a fixed clock.

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "calendar_views/TicklerCells.h"
#include "foundation/DateUtil.h"

namespace {

// Checks how the tickler bar turns its settings and a clock time into cells, and the cells into
// times, pixels, a framed cell and tip texts. The current time is passed to CTicklerCells, so
// nothing depends on the real clock. Geometry is computed from the settings alone; the hit test
// then combines it with the cells. Date formats are global state, which the fixture replaces for
// each test and puts back afterwards.
class TicklerCellsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
        tzset();
        // Keeps a copy by value, taken before the next line replaces the global settings; TearDown
        // needs the old ones.
        m_dates = *GetDateTimeSettings();
        SetDateTimeSettings(BuildDateTimeSettings("d.M.yyyy", "dddd, d. MMMM yyyy", 1, ".", true, false, "", "", ":"));
    }
    // Without this, tests running later in the same process would see the formats set here.
    void TearDown() override { SetDateTimeSettings(m_dates); }
    static TicklerBarData Data(int columns, int rows = 1, bool hours = false, bool logarithmic = false, int days = 1)
    {
        TicklerBarData data;
        data.horizontalCells = columns;
        data.verticalCells = rows;
        data.firstEightHours = hours;
        data.logarithmic = logarithmic;
        data.daysPerCell = days;
        return data;
    }
    static CTime At(int month, int day, int hour, int minute = 0) { return CTime(2026, month, day, hour, minute, 0); }
    // Reads the raw cell offsets without a clock, which shows the grouping apart from the dates
    // made of it.
    static std::vector<int> Offsets(const TicklerBarData& data)
    {
        std::vector<int> out;
        for (const CTicklerCage& cage : BuildTicklerCages(data))
            out.push_back(cage.offset);
        return out;
    }
    DateTimeSettings m_dates;
};

TEST_F(TicklerCellsTest, LinearCellsRunFromTomorrowAtMidnight)
{
    // Wednesday 17 June 2026 at 10:15: 30 cells of one day each.
    const CTicklerCells cells(Data(30), At(6, 17, 10, 15));
    ASSERT_EQ(cells.Count(), 30);
    EXPECT_EQ(cells.CellTime(0), At(6, 18, 0));
    EXPECT_EQ(cells.CellTime(29), At(7, 17, 0)) << "30 days from today";
    // A cell stands for the end of its span: with three days each, cell 0 is 20 June and cell 1 is
    // 17 + 2 * 3 = 23 June.
    EXPECT_EQ(CTicklerCells(Data(10, 1, false, false, 3), At(6, 17, 10)).CellTime(1), At(6, 23, 0)) << "3 days a cell";
}

TEST_F(TicklerCellsTest, TheFirstEightHoursAndTheirBase)
{
    // At 22:40 the hour cells are 23:00 .. 06:00; the first day cell is the day after 06:00's date.
    const CTicklerCells cells(Data(30, 1, true), At(6, 17, 22, 40));
    EXPECT_TRUE(cells.IsHourCell(0));
    // The hours start at the next full one, so 22:40 gives 23:00, and the eighth cell is 06:00 on
    // the 18th.
    EXPECT_EQ(cells.CellTime(0), At(6, 17, 23));
    EXPECT_EQ(cells.CellTime(7), At(6, 18, 6));
    EXPECT_FALSE(cells.IsHourCell(8));
    // Day cells count from the date of the last hour cell, the 18th, so the first is the 19th and
    // no date is offered twice.
    EXPECT_EQ(cells.CellTime(8), At(6, 19, 0));
    // Fewer than eight cells: all hours, and the base stays today.
    EXPECT_EQ(CTicklerCells(Data(5, 1, true), At(6, 17, 22, 40)).Count(), 5);
}

TEST_F(TicklerCellsTest, LogarithmicGroups)
{
    const std::vector<int> offsets = Offsets(Data(30, 1, false, true));
    ASSERT_EQ(offsets.size(), 30u);
    // Seven cells go up by 1, seven by 2, seven by 4, and the rest by 8: 7 is followed by 9, 21 by
    // 25 and 49 by 57.
    const std::vector<int> expected = {1,  2,  3,  4,  5,  6,  7,  9,  11, 13, 15, 17, 19, 21, 25,
                                       29, 33, 37, 41, 45, 49, 57, 65, 73, 81, 89, 97, 105, 113, 121};
    EXPECT_EQ(offsets, expected);
    EXPECT_EQ(Offsets(Data(3, 1, false, true)), (std::vector<int>{1, 2, 3})) << "3 day cells stay linear";
    // Hours and days are counted separately, so the offsets start again at 1 after the eight hour
    // cells.
    EXPECT_EQ(Offsets(Data(11, 1, true, true)), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 1, 2, 3}));
    // With logarithmic cells the times come from the offsets.
    EXPECT_EQ(CTicklerCells(Data(30, 1, false, true), At(6, 17, 9)).CellTime(7), At(6, 26, 0));
}

TEST_F(TicklerCellsTest, SettingsOutsideTheLimitsAreClamped)
{
    // Zero columns become 1 and nine rows become 8, which leaves 1 * 8 cells; columns stop at 365.
    const CTicklerCells cells(Data(0, 9), At(6, 17, 10));
    EXPECT_EQ(cells.Data().horizontalCells, 1);
    EXPECT_EQ(cells.Data().verticalCells, 8);
    EXPECT_EQ(cells.Count(), 8);
    EXPECT_EQ(ClampTicklerBarData(Data(400, 0)).horizontalCells, 365);
}

TEST_F(TicklerCellsTest, TheFramedCell)
{
    const CTicklerCells cells(Data(30), At(6, 17, 10, 15));
    EXPECT_EQ(cells.FramedCell(CTime()), -1) << "no tickler";
    EXPECT_EQ(cells.FramedCell(At(6, 17, 9)), 0) << "overdue";
    EXPECT_EQ(cells.FramedCell(At(6, 18, 0)), 0);
    // The frame goes to the first cell that is not before the tickler, so one second past a cell's
    // time moves it on. Noon on 20 June likewise lands on the cell for 21 June, index 3.
    EXPECT_EQ(cells.FramedCell(At(6, 18, 0) + 1), 1);
    EXPECT_EQ(cells.FramedCell(At(6, 20, 12)), 3);
    EXPECT_EQ(cells.FramedCell(At(7, 17, 0)), 29);
    EXPECT_EQ(cells.FramedCell(At(7, 18, 0)), -1) << "after the last cell";
}

TEST_F(TicklerCellsTest, GeometryAndHitTest)
{
    // 30 cells of 3 pixels in 2 rows and the two boxes of 16 pixels: 92 + 32 pixels wide.
    const TicklerBarData data = Data(30, 2);
    // The width is 126. Without the two 16-pixel boxes 94 remain, which gives 3 pixels for each of
    // 30 cells; the 36 beyond pixel 90 are split into two boxes of 18.
    const TicklerGeometry g = ComputeTicklerGeometry(30 * 3 + 20 + 16, 21, data);
    EXPECT_EQ(g.cellWidth, 3);
    EXPECT_EQ(g.rowHeight, 10);
    EXPECT_EQ(g.boxWidth, 36) << "the pixels left over widen the box area";
    EXPECT_EQ(g.clearLeft, 90);
    EXPECT_EQ(g.clearRight, 108);
    EXPECT_EQ(g.topicRight, 126);
    const CTicklerCells cells(data, At(6, 17, 10));
    // Column 7 / 3 = 2 and row 15 / 10 = 1, so the cell index is 1 * 30 + 2 = 32.
    TicklerHit hit = TicklerHitTest(7, 15, g, cells);
    EXPECT_EQ(hit.row, 1);
    EXPECT_EQ(hit.column, 2);
    EXPECT_EQ(hit.time, cells.CellTime(32));
    hit = TicklerHitTest(95, 3, g, cells);
    // The columns after the last cell stand for the boxes, 30 for clearing and 31 for the topic.
    // They carry no time, which is the default CTime.
    EXPECT_EQ(hit.column, 30);
    EXPECT_EQ(hit.time, CTime());
    hit = TicklerHitTest(120, 25, g, cells);
    EXPECT_EQ(hit.column, 31);
    EXPECT_EQ(hit.row, 1) << "the last row reaches the bottom";
    // A bar too narrow: cells stay one pixel wide.
    EXPECT_EQ(ComputeTicklerGeometry(10, 3, Data(30, 8)).cellWidth, 1);
    // Cell and row sizes never reach zero, as the hit test needs them as divisors.
    EXPECT_EQ(ComputeTicklerGeometry(10, 3, Data(30, 8)).rowHeight, 1);
}

TEST_F(TicklerCellsTest, TipTexts)
{
    const TicklerBarData data = Data(30, 1, true);
    const CTicklerCells cells(data, At(6, 17, 10, 40));
    const auto tip = [&](int column) {
        TicklerHit hit;
        hit.column = column;
        // The two box columns get no time, as in a real hit.
        hit.time = column < 30 ? cells.CellTime(column) : CTime();
        return TicklerTipText(hit, cells);
    };
    EXPECT_EQ(tip(0), "Set tickler to 11:00") << "an hour of today";
    // At 10:40 the eight hours end at 18:00 the same day, so the first day cell is tomorrow.
    EXPECT_EQ(tip(8), "Set tickler to Thu, 18.6.2026, 1 day from now");
    EXPECT_EQ(tip(9), "Set tickler to Fri, 19.6.2026, 2 days from now");
    EXPECT_EQ(tip(30), "Clear Tickler");
    EXPECT_EQ(tip(31), "Go to Ticklers topic");
    const CTicklerCells late(data, At(6, 17, 22, 40));
    TicklerHit hit;
    hit.time = late.CellTime(3); // 02:00 tomorrow
    // An hour cell past midnight needs its date as well, since the time alone would read as today.
    EXPECT_EQ(TicklerTipText(hit, late), "Set tickler to Thu, 18.6.2026 2:00");
}

} // namespace
