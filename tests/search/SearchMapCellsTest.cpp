// The hit map's cell layout and drawing without a window.

#include <gtest/gtest.h>

#include <vector>

#include "search/SearchMapCells.h"

namespace {

// Drives the hit map with no window: the painter installed by the fixture only records each
// rectangle and shade, and the tests compare these records. The client size gives the layout its
// room, SetCellCount chooses cell size and gap, Reset starts a drawing, and AddCell then adds one
// result at a time. Most tests clear the records just before the step they look at, so that
// earlier painting does not count.
struct CFill
{
    RECT rect;
    CSearchMapCells::Shade shade;
};

class SearchMapCellsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        cells.SetClientSize(200, 100);
        cells.SetPainter([this](const RECT& r, CSearchMapCells::Shade s) { fills.push_back({r, s}); });
    }
    CSearchMapCells cells;
    std::vector<CFill> fills;
};

struct CLayoutCase
{
    int cells;
    int width, height, gap;
};

TEST_F(SearchMapCellsTest, LaysOutCellsForTheCount)
{
    const CLayoutCase cases[] = {
        {1000, 3, 3, 1},
        {100000, 1, 1, 0},
        {1, 134, 46, 1}, // one row of the inner height cut in two
        {0, 134, 134, 1},
    };
    for (const CLayoutCase& c : cases) {
        cells.SetCellCount(c.cells, false);
        EXPECT_EQ(cells.GetCellWidth(), c.width) << c.cells;
        EXPECT_EQ(cells.GetCellHeight(), c.height) << c.cells;
        EXPECT_EQ(cells.GetGap(), c.gap) << c.cells;
    }
    cells.SetCellCount(1000, false);
    // 1000 bits fill 125 bytes exactly, and the expected buffer is one byte larger: 1000 / 8 + 1.
    EXPECT_EQ(cells.GetBitBytes(), 126u);
}

TEST_F(SearchMapCellsTest, GapCellsShowTheNewestAsHitAndRecordBits)
{
    cells.SetCellCount(1000, true);
    cells.Reset(false);
    fills.clear();
    cells.AddCell(false, true);
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0].shade, CSearchMapCells::kHit); // newest shown as hit
    EXPECT_EQ(fills[0].rect.left, 3);
    cells.AddCell(true, true);
    ASSERT_EQ(fills.size(), 3u);
    EXPECT_EQ(fills[1].shade, CSearchMapCells::kMiss); // the first one gets its own colour
    EXPECT_EQ(fills[1].rect.left, 3);
    EXPECT_EQ(fills[2].rect.left, 7); // width 3 plus the gap
    // The bits hold the real results and not the shades: the first cell was painted as a hit while
    // it was the newest, yet its bit is clear.
    EXPECT_FALSE(cells.GetBit(0));
    EXPECT_TRUE(cells.GetBit(1));
}

TEST_F(SearchMapCellsTest, CellsWithoutGapMergeIntoRuns)
{
    cells.SetCellCount(100000, true);
    cells.Reset(false);
    fills.clear();
    for (int i = 0; i < 5; ++i) cells.AddCell(true, true);
    cells.AddCell(false, true);
    // With no gap a run is painted when the shade changes or on Flush. The five hits go out as one
    // rectangle when the miss arrives; the miss itself still waits for this call.
    cells.Flush();
    ASSERT_EQ(fills.size(), 2u);
    EXPECT_EQ(fills[0].shade, CSearchMapCells::kHit);
    EXPECT_EQ(fills[0].rect.right - fills[0].rect.left, 5);
    EXPECT_EQ(fills[1].shade, CSearchMapCells::kMiss);
}

TEST_F(SearchMapCellsTest, MoreCellsThanFitStopAtTheBottomOrRestartWithRepaint)
{
    cells.SetCellCount(20, false); // a layout for 20 cells, then drawn with 40
    cells.Reset(false);
    for (int i = 0; i < 20; ++i) cells.AddCell(true, true);
    // Remembers the number of fills, since the 20 cells have painted more than once each.
    const std::size_t drawn = fills.size();
    cells.AddCell(true, true); // past the count without repaint: nothing
    EXPECT_EQ(fills.size(), drawn);
    EXPECT_EQ(cells.GetDrawnCount(), 20);

    // True lets the map start over when it is full: the 21st cell clears it and becomes the first
    // of a new round, so the drawn count is 1.
    cells.Reset(true);
    for (int i = 0; i < 20; ++i) cells.AddCell(false, true);
    fills.clear();
    cells.AddCell(true, true); // restarts from a cleared map
    ASSERT_FALSE(fills.empty());
    EXPECT_EQ(fills[0].shade, CSearchMapCells::kBackground);
    EXPECT_EQ(cells.GetDrawnCount(), 1);
}

TEST_F(SearchMapCellsTest, RedrawPaintsFromTheBitsAndKeepsTheDrawingState)
{
    cells.SetCellCount(1000, false);
    cells.Reset(false);
    const bool bits[] = {true, false, false, true};
    for (bool b : bits) cells.AddCell(b, true);
    fills.clear();
    cells.Redraw();
    ASSERT_EQ(fills.size(), 5u); // the background and each of the four cells
    EXPECT_EQ(fills[0].shade, CSearchMapCells::kBackground);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(fills[static_cast<std::size_t>(i) + 1].shade, bits[i] ? CSearchMapCells::kHit : CSearchMapCells::kMiss) << i;
    EXPECT_EQ(cells.GetDrawnCount(), 4);
    fills.clear();
    cells.AddCell(false, true); // continues after the fourth cell
    ASSERT_GE(fills.size(), 1u);
    // The left margin of 3 plus four cells of width 3 and gap 1, which is 19. The newest cell is
    // painted last, hence back().
    EXPECT_EQ(fills.back().rect.left, 3 + 4 * 4);
}

} // namespace
