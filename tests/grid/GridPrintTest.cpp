/*
 * Checks how a grid is laid out and drawn on paper, and how a picture is fitted into a cell. The
 * grid tests build a table with MakeTable, start a job on a CTestPrintContext and run
 * PrintTableAndCharts, then read the recorded draw calls back through PageOf and Count. Where the
 * layout itself is checked, CollectPrintRows comes first because it fills the CGridPrintTable that
 * MeasurePrintTable then adds sizes to. StartJob must have succeeded before anything is measured
 * or printed with that job. The picture test needs no grid and compares plain rectangles.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "database/RecordData.h"
#include "grid/Diagram.h"
#include "grid/GridFixture.h"
#include "grid/GridPrint.h"
#include "support/TestPrintContext.h"

namespace {

class GridPrintTest : public GridTest
{
protected:
    // columns text columns C1..Cn of rows records, cell (r, c) holding "rRcC".
    void MakeTable(int columns, int rows)
    {
        std::vector<std::string> captions;
        // The two letters are c / 26 and c % 26 counted from 'A', so captions start at "FieldAB"
        // for column 1 and column 40 gives 1 and 14, "FieldBO". Tests look captions up by these
        // names.
        for (int c = 1; c <= columns; ++c)
            captions.push_back(std::string("Field") + char('A' + c / 26) + char('A' + c % 26));
        std::vector<std::vector<std::string>> cells;
        for (int r = 1; r <= rows; ++r) {
            cells.emplace_back();
            for (int c = 1; c <= columns; ++c)
                cells.back().push_back("r" + std::to_string(r) + "c" + std::to_string(c));
        }
        MakeGrid(captions, cells);
        database->SetGridFlag(true);
        // About an inch each: four or five columns to a page.
        for (int c = 0; c < database->GetColumnCount(); ++c)
            database->GetColumn(c)->SetWidth(96);
    }
    // The page each text was drawn on (0 when never drawn), first drawing.
    int PageOf(const CTestPrintContext& job, const std::string& text) const
    {
        for (size_t i = 0; i < job.dc.calls.size(); ++i)
            if (job.dc.calls[i].kind == CRecordingDrawContext::Call::Text && job.dc.calls[i].text == text)
                return job.PageOfCall(i);
        return 0;
    }
    // Counts text calls whose whole text matches, so looking for "2" does not find "r2c2".
    int Count(const CTestPrintContext& job, const std::string& text) const
    {
        int n = 0;
        for (const auto& call : job.dc.calls)
            n += call.kind == CRecordingDrawContext::Call::Text && call.text == text;
        return n;
    }
    // As a fixture member it outlives the print jobs, which are locals of the test bodies.
    CPrintEnvironment environment;
};

} // namespace

TEST_F(GridPrintTest, WideTablesPrintInColumnStripsThenRowBands)
{
    MakeTable(40, 120);
    CTestPrintContext job(environment, 96, 816, 1056, 48);
    ASSERT_TRUE(job.StartJob("Table", false));
    // The cancelled run further down returns 1 as well, so this value alone does not show that the
    // whole table was printed.
    EXPECT_EQ(PrintTableAndCharts(job, database), 1);
    CGridPrintTable table;
    ASSERT_TRUE(CollectPrintRows(database, {}, table));
    ASSERT_TRUE(MeasurePrintTable(database, job, table));
    ASSERT_GT(table.totalWidth, job.right - job.left) << "wider than the page";
    // One width more than the 40 columns, for the record numbers at index 0, and one height more
    // than the 120 rows, for the captions.
    ASSERT_EQ(table.columnWidths.size(), 41u);
    EXPECT_EQ(table.rowHeights.size(), 121u);
    ASSERT_GT(table.totalHeight, job.bottom - job.top) << "longer than the page";

    // The first strip's columns for the first band, then the next strip of the same band.
    const int first = PageOf(job, "r1c1");
    const int nextStrip = PageOf(job, "r1c40");
    // Column 40 of row 1 must come before column 1 of row 120. If the pages ran down all rows
    // first, this order would be reversed.
    const int nextBand = PageOf(job, "r120c1");
    EXPECT_EQ(first, 1);
    EXPECT_GT(nextStrip, first);
    EXPECT_GT(nextBand, nextStrip);
    EXPECT_EQ(PageOf(job, "FieldBO"), nextStrip) << "captions head the first band's strips";

    EXPECT_EQ(PageOf(job, "r120c40"), job.GetPageCount());
    // Samples rows 1, 18, ... 120 and columns 1, 14, 27, 40, which includes the four corners. A
    // count of 1 shows that a cell at a page break is neither lost nor repeated.
    for (int r = 1; r <= 120; r += 17)
        for (int c = 1; c <= 40; c += 13)
            EXPECT_EQ(Count(job, "r" + std::to_string(r) + "c" + std::to_string(c)), 1) << r << "," << c;
}

TEST_F(GridPrintTest, WithoutFirstColumnTheRecordNumbersAreNeitherPrintedNorCounted)
{
    MakeTable(2, 3);
    CGridPrintTable table;
    CTestPrintContext job(environment, 96, 816, 1056, 48);
    ASSERT_TRUE(job.StartJob("Table", false));
    ASSERT_TRUE(CollectPrintRows(database, {}, table));
    ASSERT_TRUE(MeasurePrintTable(database, job, table));
    EXPECT_EQ(table.totalWidth, table.columnWidths[0] + table.columnWidths[1] + table.columnWidths[2]);
    database->SetPrintWithoutFirstColumn(true);
    // Measured again because the flag takes effect on the total only here. The record-number width
    // keeps its place at index 0, so the data columns stay at 1 and 2.
    ASSERT_TRUE(MeasurePrintTable(database, job, table));
    EXPECT_EQ(table.totalWidth, table.columnWidths[1] + table.columnWidths[2]);
    PrintTableAndCharts(job, database);
    EXPECT_EQ(Count(job, "2"), 0) << ::testing::PrintToString(job.dc.Texts());
    EXPECT_EQ(Count(job, "FieldAB"), 1);
    EXPECT_EQ(Count(job, "r2c2"), 1);
}

TEST_F(GridPrintTest, SelectedRecordsOnlyAndTheChartsOfTheirRows)
{
    MakeTable(2, 6);
    // Replaces the "rRc2" texts of column 2 with numbers for the charts to plot.
    Fill(database, {"1", "2", "3", "4", "5", "6"}, 2);
    CDiagramList* list = GetDiagramList(database, true);
    list->AddChart(MakeDiagramFromRange(2, 2, 3, 2));  // rows 2-3
    list->AddChart(MakeDiagramFromRange(4, 2, 6, 2));  // rows 4-6
    std::vector<CElementData*> selected;
    // Selections are records, not rows, so the grid row is turned into a record index first.
    for (int row : {2, 3})
        selected.push_back(database->GetRecord(database->RecordIndexFromGridRow(row, true)));
    CGridPrintTable table;
    ASSERT_TRUE(CollectPrintRows(database, selected, table));
    EXPECT_EQ(table.gridRows, (std::vector<int>{2, 3}));

    CTestPrintContext job(environment, 96, 816, 1056, 48);
    ASSERT_TRUE(job.StartJob("Table", false));
    PrintTableAndCharts(job, database, selected);
    EXPECT_EQ(Count(job, "r2c1"), 1);
    EXPECT_EQ(Count(job, "r1c1"), 0);
    EXPECT_EQ(Count(job, "r4c1"), 0);
    // The first chart is drawn after the table: its category labels "(1)" and "(2)".
    EXPECT_EQ(Count(job, "(2)"), 1);
    EXPECT_EQ(Count(job, "(3)"), 0) << "the chart of rows 4-6 was not printed";
}

TEST_F(GridPrintTest, ACancelledJobEndsTheTable)
{
    MakeTable(40, 10);
    CTestPrintContext job(environment, 96, 816, 1056, 48);
    // Forty columns need more than one strip, so the job fails on the way to the second. What the
    // first page already holds stays drawn.
    job.failNewPageAt = 1;
    ASSERT_TRUE(job.StartJob("Table", false));
    EXPECT_EQ(PrintTableAndCharts(job, database), 1);
    EXPECT_EQ(Count(job, "r1c40"), 0);
    EXPECT_EQ(Count(job, "r1c1"), 1);
}

TEST_F(GridPrintTest, NothingPrintsWithoutAGrid)
{
    MakeTable(2, 2);
    database->SetGridFlag(false);
    CGridPrintTable table;
    EXPECT_FALSE(CollectPrintRows(database, {}, table));
    CTestPrintContext job(environment, 96, 816, 1056, 48);
    ASSERT_TRUE(job.StartJob("Table", false));
    PrintTableAndCharts(job, database);
    EXPECT_TRUE(job.dc.calls.empty());
}

TEST(GridPrintPictureTest, PicturesFitTheCellKeepingTheirShape)
{
    struct Case {
        RECT cell;
        int width, height;
        RECT fitted;
    };
    // A 200x100 picture in a 100x100 cell is halved to 100x50, leaving 25 above and below. Small
    // pictures grow too: 40x20 fills 100x50. A 3000x1 picture scales to less than one unit high
    // and becomes an empty strip at the middle, while a zero width gives an all-zero rectangle.
    const Case cases[] = {
        {{0, 0, 100, 100}, 200, 100, {0, 25, 100, 75}},   // wide: full width, centred down
        {{0, 0, 100, 100}, 50, 100, {25, 0, 75, 100}},    // tall: full height, centred across
        {{10, 20, 110, 70}, 40, 20, {10, 20, 110, 70}},   // same shape
        {{0, 0, 30, 30}, 3000, 1, {0, 15, 30, 15}},       // a line stays inside
        {{0, 0, 100, 100}, 0, 10, {0, 0, 0, 0}},          // no picture
    };
    for (const Case& c : cases) {
        const RECT r = FitPictureRect(c.cell, c.width, c.height);
        EXPECT_EQ(r.left, c.fitted.left) << c.width << "x" << c.height;
        EXPECT_EQ(r.top, c.fitted.top) << c.width << "x" << c.height;
        EXPECT_EQ(r.right, c.fitted.right) << c.width << "x" << c.height;
        EXPECT_EQ(r.bottom, c.fitted.bottom) << c.width << "x" << c.height;
    }
}
