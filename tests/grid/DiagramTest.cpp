/*
 * Checks chart records, chart lists and chart drawing against a small grid and a draw context that
 * records its calls. A chart is a set of series, each a run of cells given in braces as column,
 * row, byRow and count, with columns and rows numbered from 1. The record tests compare written
 * bytes with bytes built by hand and read them back. The grid tests attach a chart to the
 * fixture's database before asking it for titles or values, and the drawing tests inspect the
 * recorded calls. Cloning and merging databases additionally need the chart support registered
 * first and uninstalled at the end.
 */
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "foundation/DrawContext.h"
#include "grid/Diagram.h"
#include "grid/DiagramDraw.h"
#include "grid/GridFixture.h"
#include "support/AssertCounter.h"
#include "support/RecordBytes.h"

namespace {

using Bytes = std::vector<BYTE>;
using Graph = CDiagramData::CGraph;

// Appends v as four bytes, lowest first, whatever the byte order of the machine: 310 is 0x136 and
// becomes 36 01 00 00. The cast to uint32_t keeps the shifts well defined for negative values, so
// -1 becomes four FF bytes.
void AppendDword(Bytes& out, int32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(BYTE(uint32_t(v) >> (8 * i) & 0xFF));
}

// A chart record as the file holds it.
Bytes ChartBytes(uint32_t flags, RECT r, int type, const std::vector<Graph>& series, int count = -2)
{
    // The fixed part takes 28 bytes (flags, four rectangle edges, type, series count) and each
    // series adds 16, so two series make 60. A count of -2 means "use the real number of series";
    // -1 cannot play that role because a test below writes it as a damaged count.
    Bytes out;
    AppendDword(out, int32_t(flags));
    for (int v : {r.left, r.top, r.right, r.bottom})
        AppendDword(out, v);
    AppendDword(out, type);
    AppendDword(out, count == -2 ? int(series.size()) : count);
    for (const Graph& g : series) {
        // The record puts the direction first, unlike the brace order of a Graph: {2, 2, 0, 6} is
        // written as 0, 2, 2, 6.
        AppendDword(out, g.byRow);
        AppendDword(out, g.column);
        AppendDword(out, g.row);
        AppendDword(out, g.count);
    }
    return out;
}

} // namespace

TEST(DiagramDataTest, BlockFlagFollowsTheSeries)
{
    struct Case {
        const char* name;
        std::vector<Graph> series;
        bool block;
    };
    // A block needs neighbouring series with the same direction, start and count. Column series
    // must step one column to the right each time, row series one row down. The last case steps
    // sideways with row series, so it fails although the columns are adjacent.
    const Case cases[] = {
        {"one column series", {{2, 2, 0, 6}}, true},
        {"adjacent columns", {{2, 2, 0, 6}, {3, 2, 0, 6}, {4, 2, 0, 6}}, true},
        {"adjacent rows", {{1, 3, 1, 4}, {1, 4, 1, 4}}, true},
        {"a column skipped", {{2, 2, 0, 6}, {4, 2, 0, 6}}, false},
        {"another start row", {{2, 2, 0, 6}, {3, 3, 0, 6}}, false},
        {"another count", {{2, 2, 0, 6}, {3, 2, 0, 5}}, false},
        {"another direction", {{2, 2, 0, 6}, {3, 2, 1, 6}}, false},
        {"rows advancing a column", {{1, 3, 1, 4}, {2, 3, 1, 4}}, false},
    };
    for (const Case& c : cases) {
        CDiagramData chart;
        bool block = false;
        // Indexes rise from 0 because each call adds the next series to an empty chart. SetSeries
        // returns the flag for the chart as it stands after that call, so the value left by the
        // last call describes the whole case.
        for (size_t i = 0; i < c.series.size(); ++i)
            block = chart.SetSeries(int(i), c.series[i]);
        EXPECT_EQ(block, c.block) << c.name;
        EXPECT_EQ(chart.IsBlock(), c.block) << c.name;
    }
    CDiagramData chart;
    // Columns 2 and 4 leave a gap. Replacing the second series with column 3 closes it, which must
    // turn the flag back on without adding a third series.
    chart.SetSeries(0, {2, 2, 0, 6});
    chart.SetSeries(1, {4, 2, 0, 6});
    EXPECT_FALSE(chart.IsBlock());
    EXPECT_TRUE(chart.SetSeries(1, {3, 2, 0, 6})) << "overwriting a series recomputes the flag";
    EXPECT_EQ(chart.GetSeriesCount(), 2);
}

TEST(DiagramDataTest, CoversRowsNeedsOneUnbrokenRunPerSeries)
{
    struct Case {
        std::vector<int> rows;
        bool covered;
    };
    CDiagramData chart;
    chart.SetSeries(0, {1, 3, 0, 3});  // rows 3-5
    chart.SetSeries(1, {2, 3, 0, 3});
    // Extra rows around the run do no harm, as in 1, 2, 3, 4, 5, 9. Missing the first, a middle or
    // the last row of 3 to 5 does, and so does an empty list.
    const Case cases[] = {
        {{3, 4, 5}, true}, {{1, 2, 3, 4, 5, 9}, true}, {{3, 5}, false}, {{3, 4}, false}, {{4, 5, 6}, false}, {{}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(chart.CoversRows(c.rows), c.covered) << ::testing::PrintToString(c.rows);
}

TEST(DiagramDataTest, RecordsRoundTripInOneLayoutForEveryVersion)
{
    CDiagramData chart;
    chart.SetSeries(0, {2, 2, 0, 6});
    chart.SetSeries(1, {3, 2, 0, 6});
    chart.SetWindowRect(RECT{10, 20, 310, 220});
    chart.SetType(DIAGRAM_HGANTT);
    // Flags of 1 stand for the block flag, since columns 2 and 3 are adjacent with equal rows and
    // counts. The 6 is DIAGRAM_HGANTT spelled as a number, so renumbering that constant fails here
    // instead of silently changing stored records.
    const Bytes expected = ChartBytes(1, RECT{10, 20, 310, 220}, 6, {{2, 2, 0, 6}, {3, 2, 0, 6}});
    for (int version : {int('E'), int('K'), int('R'), int('X'), 93}) {
        const Bytes bytes = WriteRecordBytes(chart, version);
        EXPECT_EQ(bytes, expected) << version;
        // The announced size must equal the bytes really written, here 28 + 2 * 16 = 60.
        EXPECT_EQ(int(bytes.size()), chart.GetArchiveSize());
        CDiagramData back;
        ReadRecordBytes(back, bytes, version);
        EXPECT_EQ(back.GetSeriesCount(), 2);
        EXPECT_EQ(back.GetSeries(1), (Graph{3, 2, 0, 6}));
        EXPECT_TRUE(back.IsBlock());
        EXPECT_EQ(back.GetType(), 6);
        EXPECT_EQ(back.GetWindowRect().right, 310);
        // Writing the chart that was read back also covers the fields not compared one by one
        // above, such as the other edges of the rectangle.
        EXPECT_EQ(WriteRecordBytes(back, version), expected);
    }
}

TEST(DiagramDataTest, DamagedRecordsAreRefused)
{
    struct Case {
        const char* name;
        Bytes bytes;
        int cause;
    };
    Bytes shortSeries = ChartBytes(0, RECT{}, 3, {{1, 1, 0, 2}});
    // Cuts off the last dword, which is the value count of the only series: 44 bytes become 40,
    // while the record still announces one series.
    shortSeries.resize(shortSeries.size() - 4);
    // Impossible numbers are reported as generic and missing bytes as endOfFile. The count
    // 0x10000000 is positive, but at 16 bytes a series it asks for 2^32 bytes, a product that
    // wraps to 0 in 32 bits; a length check has to allow for that.
    const Case cases[] = {
        {"negative series count", ChartBytes(0, RECT{}, 3, {}, -1), CArchiveException::generic},
        {"count beyond the bytes", ChartBytes(0, RECT{}, 3, {}, 0x10000000), CArchiveException::endOfFile},
        {"negative value count", ChartBytes(0, RECT{}, 3, {{1, 1, 0, -5}}), CArchiveException::generic},
        {"short series record", shortSeries, CArchiveException::endOfFile},
    };
    for (const Case& c : cases) {
        CDiagramData chart;
        try {
            ReadRecordBytes(chart, c.bytes, 93);
            ADD_FAILURE() << c.name << " was read";
        } catch (const CArchiveException& e) {
            EXPECT_EQ(e.m_cause, c.cause) << c.name;
        }
    }
    // A list announcing more charts than its bytes can hold.
    Bytes list;
    // The list starts with a dword 0 and then its count. Nothing follows here, so a million charts
    // are announced with no bytes behind them.
    AppendDword(list, 0);
    AppendDword(list, 1000000);
    CDiagramList charts;
    try {
        ReadRecordBytes(charts, list, 93);
        ADD_FAILURE() << "a list too long for its bytes was read";
    } catch (const CArchiveException& e) {
        EXPECT_EQ(e.m_cause, CArchiveException::endOfFile);
    }
}

class DiagramGridTest : public GridTest
{
protected:
    void SetUp() override
    {
        // The base set-up has to run before the grid is made. The cells "x" and "$30" are there
        // for the value tests: one is no number, the other a number behind a currency sign.
        GridTest::SetUp();
        MakeGrid({"Name", "Sales", "Costs"}, {{"a", "10", "1"}, {"b", "20", "x"}, {"c", "$30", "3"}});
    }
};

TEST_F(DiagramGridTest, TitlesNameBothEnds)
{
    struct Case {
        std::vector<Graph> series;
        std::string title;
    };
    // The title runs from the first cell of the first series to the last cell of the last one. For
    // {2, 2, 1, 2}, two values along row 2 from column 2 end in column 2 + 2 - 1 = 3, which gives
    // Costs[2]. In the third case the last series lies in column 4, past the grid, so that end
    // stays empty.
    const Case cases[] = {
        {{{2, 1, 0, 3}, {3, 1, 0, 3}}, "Diagram (Sales[1]:Costs[3])"},
        {{{2, 2, 1, 2}}, "Diagram (Sales[2]:Costs[2])"},
        {{{3, 1, 0, 2}, {4, 1, 0, 2}}, "Diagram (Costs[1]:)"},
        {{{1, 3, 1, 3}}, "Diagram (Name[3]:Costs[3])"},
    };
    for (const Case& c : cases) {
        CDiagramData chart;
        for (size_t i = 0; i < c.series.size(); ++i)
            chart.SetSeries(int(i), c.series[i]);
        chart.AttachGrid(database);
        EXPECT_EQ(chart.GetTitle(), c.title);
    }
    // A title's end outside the grid names nothing.
    CDiagramData chart;
    chart.SetSeries(0, {0, 1, 0, 2});
    chart.AttachGrid(database);
    EXPECT_EQ(chart.GetTitle(), "Diagram (:)");
    EXPECT_EQ(CDiagramData().GetTitle(), "");
}

TEST_F(DiagramGridTest, ValuesAreReadWithTheFirstSeriesCount)
{
    CDiagramData chart;
    chart.SetSeries(0, {2, 1, 0, 3});
    // The count of 1 is overridden by the first series' count of 3, so that all rows have equal
    // length. The values read are 1, then "x" as a tiny number, then 3.
    chart.SetSeries(1, {3, 1, 0, 1});  // read with three values all the same
    chart.AttachGrid(database);
    std::vector<std::vector<double>> rows;
    double minimum = 0, maximum = 0;
    chart.ReadValues(rows, minimum, maximum);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], (std::vector<double>{10, 20, 30}));
    ASSERT_EQ(rows[1].size(), 3u);
    EXPECT_EQ(rows[1][0], 1);
    EXPECT_LT(rows[1][1], 1e-300) << "letters count as a value near zero";
    EXPECT_EQ(maximum, 30);

    CDiagramDraw draw;
    ASSERT_TRUE(chart.PrepareDraw(draw));
    EXPECT_EQ(draw.GetSeriesCount(), 2);
    EXPECT_EQ(draw.GetValueCount(), 3);

    // A damaged count stops at the grid's edge.
    CDiagramData huge;
    // Two billion values from row 1 would run far past the grid, and adding such a count to a
    // larger start row could overflow an int. Reading has to end after the three existing rows.
    huge.SetSeries(0, {2, 1, 0, 2000000000});
    huge.AttachGrid(database);
    huge.ReadValues(rows, minimum, maximum);
    EXPECT_EQ(rows[0].size(), 3u);

    // A flat series is not printed.
    Fill(database, {"5", "5", "5"}, 2);
    CDiagramData flat;
    flat.SetSeries(0, {2, 1, 0, 3});
    flat.AttachGrid(database);
    CDiagramDraw unset;
    EXPECT_FALSE(flat.PrepareDraw(unset));
    EXPECT_EQ(unset.GetSeriesCount(), 0);
}

TEST_F(DiagramGridTest, ChartListRoundTripsWithTheDatabase)
{
    CDiagramList* list = GetDiagramList(database, true);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(database->GetChartList(), list);
    // The arguments are top row, left column, bottom row and right column. The first chart gets
    // two column series over rows 1 to 3; the second, a single row, gets one row series {1, 2, 1,
    // 3}.
    list->AddChart(MakeDiagramFromRange(1, 2, 3, 3));
    list->AddChart(MakeDiagramFromRange(2, 1, 2, 3));
    list->SetCurrent(list->GetChart(1));
    const Bytes bytes = WriteRecordBytes(*list, 93);
    ASSERT_GE(bytes.size(), 8u);
    EXPECT_EQ(bytes[0] | bytes[4], 2) << "word 0, then the count";

    CDiagramList back;
    ReadRecordBytes(back, bytes, 93);
    ASSERT_EQ(back.GetCount(), 2);
    EXPECT_EQ(back.GetCurrent(), back.GetChart(1));
    EXPECT_EQ(back.GetChart(1)->GetSeries(0), (Graph{1, 2, 1, 3}));
    EXPECT_TRUE(back.GetChart(0)->IsBlock());
    EXPECT_EQ(WriteRecordBytes(back, 93), bytes);

    // A current index past the charts reads back as none.
    Bytes tampered = bytes;
    // The last dword of a list record holds the index of the current chart. Its low byte becomes 5
    // and the rest 0, which is beyond the two charts stored.
    for (int i = 0; i < 4; ++i)
        tampered[tampered.size() - 4 + size_t(i)] = i == 0 ? 5 : 0;
    CDiagramList none;
    ReadRecordBytes(none, tampered, 93);
    EXPECT_EQ(none.GetCurrent(), nullptr);
}

TEST_F(DiagramGridTest, ClosingAChartMarksTheDatabaseChanged)
{
    CDiagramList* list = GetDiagramList(database, true);
    list->AddChart(MakeDiagramFromRange(1, 2, 3, 3));
    // Building the grid and adding a chart may already have marked the database, so the mark is
    // cleared and checked first. Otherwise the final expectation could pass without CloseChart
    // doing anything.
    database->ClearModified(true);
    ASSERT_FALSE(database->IsModified(false));
    list->CloseChart(list->GetChart(0));
    EXPECT_EQ(list->GetCount(), 0);
    EXPECT_TRUE(database->IsModified(false));
}

TEST(DiagramFromRangeTest, SelectionsGiveSeries)
{
    // A range of several rows gives one series per column: columns 2 to 4 make three series of 7 -
    // 2 + 1 = 6 values. A single row gives one row series, and a single cell gives null. The
    // caller owns the result, hence the unique_ptr.
    std::unique_ptr<CDiagramData> chart(MakeDiagramFromRange(2, 2, 7, 4));  // B2:D7
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(chart->GetSeriesCount(), 3);
    EXPECT_EQ(chart->GetSeries(2), (Graph{4, 2, 0, 6}));
    EXPECT_TRUE(chart->IsBlock());
    EXPECT_EQ(chart->GetType(), DIAGRAM_VBAR3D);
    EXPECT_EQ(chart->GetWindowRect().left, 100);
    EXPECT_EQ(chart->GetWindowRect().bottom, 400);
    std::unique_ptr<CDiagramData> row(MakeDiagramFromRange(3, 1, 3, 5));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->GetSeriesCount(), 1);
    EXPECT_EQ(row->GetSeries(0), (Graph{1, 3, 1, 5}));
    EXPECT_EQ(MakeDiagramFromRange(3, 3, 3, 3), nullptr);
}

// ---- Drawing ---------------------------------------------------------------------------------

TEST(DiagramDrawTest, ScaleRoundsToFiveDivisions)
{
    struct Case {
        double minimum, maximum, start, step;
    };
    // The step is a fifth of the range rounded up to a round number, and the start is moved down
    // to fit. For -10 to 10, 20 / 5 = 4 becomes 5, and five divisions from -10 reach 15. For 0.01
    // to 0.09, 0.016 becomes 0.02 and the start drops to 0. Equal ends still give a step above
    // zero, so later divisions by it stay defined.
    const Case cases[] = {
        {0, 100, 0, 20}, {50, 100, 50, 10}, {0.01, 0.09, 0, 0.02}, {-10, 10, -10, 5}, {5, 5, 5, 1}, {0, 0, 0, 0.2},
    };
    for (const Case& c : cases) {
        // Starting from -1 shows that both results are written: none of the cases expects -1.
        double start = -1, step = -1;
        CDiagramDraw::ComputeScale(c.minimum, c.maximum, 5, start, step);
        EXPECT_NEAR(start, c.start, 1e-12) << c.minimum << ".." << c.maximum;
        EXPECT_NEAR(step, c.step, 1e-12) << c.minimum << ".." << c.maximum;
    }
}

TEST(DiagramDrawTest, LayoutFollowsTheExtentOfZero)
{
    CRecordingDrawContext dc;
    // Expected values are built from the context's own text sizes, so the test does not depend on
    // a particular font. The products are kept in the same order as integer division needs: 15 *
    // cx / 2 is not 15 * (cx / 2) for an odd cx.
    const int cx = dc.TextExtent("0");
    const int cy = dc.ReadTextMetrics().tmHeight;
    const RECT big{0, 0, 1000, 600};
    CDiagramDraw::Layout l = CDiagramDraw::ComputeLayout(dc, big, 4, 5);
    EXPECT_EQ(l.w, (1000 - 10 * cx) / 4);
    EXPECT_EQ(l.h, (600 - 3 * cy) / 5);
    EXPECT_EQ(l.x0, 15 * cx / 2);
    EXPECT_EQ(l.y0, 5 * l.h + 3 * cy / 2);
    // Narrower than the minimum: the plot is wider than the rectangle.
    l = CDiagramDraw::ComputeLayout(dc, RECT{10, 10, 20, 20}, 4, 5);
    // The width is raised to 30 * cx and the height to 8 * cy before the margins come off, which
    // leaves w = 5 * cx and h = cy instead of negative sizes.
    EXPECT_EQ(l.w, ((4 + 2) * 5 * cx - 10 * cx) / 4);
    EXPECT_EQ(l.h, ((5 + 3) * cy - 3 * cy) / 5);
}

class DiagramDrawFixture : public ::testing::Test
{
protected:
    // Draws rows with a fresh CDiagramDraw and returns a copy of the calls. The context keeps them
    // too, so a test can ask dc.Texts() afterwards, but just for the latest drawing.
    std::vector<CRecordingDrawContext::Call> Draw(int type, const std::vector<std::vector<double>>& rows,
                                                  RECT rect = RECT{0, 0, 600, 400})
    {
        CDiagramDraw draw;
        draw.SetValues(rows);
        draw.SetLabels({"(1)", "(2)", "(3)"});
        draw.SetType(type);
        // Without this, calls of an earlier drawing in the same test would remain, and the checks
        // for an empty list or for the first call would look at the wrong drawing.
        dc.calls.clear();
        draw.Draw(dc, rect, 1.0);
        return dc.calls;
    }
    static std::vector<CRecordingDrawContext::Call> Fills(const std::vector<CRecordingDrawContext::Call>& calls)
    {
        std::vector<CRecordingDrawContext::Call> out;
        for (const auto& c : calls)
            if (c.kind == CRecordingDrawContext::Call::Fill)
                out.push_back(c);
        return out;
    }
    CRecordingDrawContext dc;
};

TEST_F(DiagramDrawFixture, BarsStandOnTheAxisInSeriesColours)
{
    const auto fills = Fills(Draw(DIAGRAM_VBAR, {{10, 20}, {5, 40}}));
    ASSERT_EQ(fills.size(), 4u);  // category by category, series by series
    // The order is 10, 5, 20, 40, so fills[1] and fills[3] are the two bars of the green series
    // and fills[0] is the first red one.
    EXPECT_EQ(fills[0].colour, RGB(255, 0, 0));
    EXPECT_EQ(fills[1].colour, RGB(0, 255, 0));
    EXPECT_EQ(fills[0].rect.bottom, fills[3].rect.bottom);
    // The bar of 40 is eight times as tall as the bar of 5 (scale from 0).
    EXPECT_EQ((fills[3].rect.bottom - fills[3].rect.top), 8 * (fills[1].rect.bottom - fills[1].rect.top));
    const auto texts = dc.Texts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "40"), texts.end()) << "value labels";
    EXPECT_NE(std::find(texts.begin(), texts.end(), "(2)"), texts.end()) << "category labels";
}

TEST_F(DiagramDrawFixture, ThreeDBarsHaveFacesDrawnBackToFront)
{
    const auto calls = Draw(DIAGRAM_VBAR3D, {{10, 20}, {30, 40}});
    const auto fills = Fills(calls);
    ASSERT_FALSE(fills.empty());
    // The back series (green) is drawn first; its faces are scan lines of its colour too.
    EXPECT_EQ(fills.front().colour, RGB(0, 255, 0));
    EXPECT_EQ(fills.back().colour, RGB(255, 0, 0));
    int oneRowFills = 0;
    // The comparison yields 0 or 1, so this counts the fills that are one pixel high. Front faces
    // are taller rectangles; slanted faces are filled line by line.
    for (const auto& f : fills)
        oneRowFills += f.rect.bottom - f.rect.top == 1;
    EXPECT_GT(oneRowFills, 4) << "the top and side polygons";
}

TEST_F(DiagramDrawFixture, GanttSegmentsTakeThePositionColour)
{
    const auto fills = Fills(Draw(DIAGRAM_VGANTT, {{10, 20}, {5, 5}}));
    // Colours follow the position of a value inside its series, so the second series starts again
    // with red. In a bar chart they would follow the series.
    ASSERT_EQ(fills.size(), 4u);
    EXPECT_EQ(fills[0].colour, RGB(255, 0, 0));
    EXPECT_EQ(fills[1].colour, RGB(0, 255, 0));
    EXPECT_EQ(fills[2].colour, RGB(255, 0, 0));
    EXPECT_EQ(fills[3].colour, RGB(0, 255, 0));
    // y grows downwards and bottom is exclusive, so a bottom of top + 1 means that the upper
    // segment shares one pixel row with the one below and no gap shows between them.
    EXPECT_EQ(fills[1].rect.bottom, fills[0].rect.top + 1) << "segments follow one another";
}

TEST_F(DiagramDrawFixture, TwelfthSeriesUsesTheFirstColourAgain)
{
    CDiagramDraw draw;
    // There are eleven colours, 0 to 10, and the index wraps around: 11 gives colour 0 again.
    EXPECT_EQ(draw.GetSeriesColor(11), draw.GetSeriesColor(0));
    EXPECT_EQ(draw.GetSeriesColor(10), RGB(0, 128, 128));
}

TEST_F(DiagramDrawFixture, EdgeCasesOfTheRectangleAndTheValues)
{
    // Nothing at all may be recorded in these two cases, not even the clip call that opens a
    // normal drawing.
    EXPECT_TRUE(Draw(DIAGRAM_LINE, {{1, 2}}, RECT{0, 0, 100, 1}).empty()) << "one pixel high";
    EXPECT_TRUE(Draw(DIAGRAM_LINE, {{}}).empty()) << "no values";
    // A line chart of one value draws one point (no division by zero).
    const auto calls = Draw(DIAGRAM_LINE, {{7}});
    int coloured = 0;
    // Counts red lines so that axis and grid lines in other colours are left out; red belongs to
    // the first series.
    for (const auto& c : calls)
        coloured += c.kind == CRecordingDrawContext::Call::Line && c.colour == RGB(255, 0, 0);
    EXPECT_EQ(coloured, 1);
    // Labels of 0.01 to 0.09 carry three decimals.
    Draw(DIAGRAM_LINE, {{0.01, 0.05, 0.09}});
    const auto texts = dc.Texts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "0.020"), texts.end());
    // Drawing is clipped to the rectangle and the clip lifted afterwards.
    const auto line = Draw(DIAGRAM_LINE, {{1, 2, 3}}, RECT{5, 5, 300, 200});
    EXPECT_EQ(line.front().kind, CRecordingDrawContext::Call::Clip);
    EXPECT_EQ(line.back().kind, CRecordingDrawContext::Call::Unclip);
}

TEST(DiagramDrawValuesTest, ShortRowsArePadded)
{
    CDiagramDraw draw;
    draw.SetValues({{1, 2, 3}, {4}});
    EXPECT_EQ(draw.GetValueCount(), 3);
    // The padding is the smallest normal positive double, not 0, and is compared exactly. Rows
    // that are all empty leave no series, instead of two series without values.
    EXPECT_EQ(draw.GetValues()[1][2], 2.2250738585072014e-308);
    draw.SetValues({{}, {}});
    EXPECT_EQ(draw.GetSeriesCount(), 0);
}

TEST_F(DiagramGridTest, ACopyOfTheDatabaseCopiesItsCharts)
{
    // Cloning and merging carry charts over through this registration; the list tests above that
    // do neither work without it.
    RegisterGridCharts();
    CDiagramList* list = GetDiagramList(database, true);
    list->AddChart(MakeDiagramFromRange(1, 2, 3, 3));
    list->AddChart(MakeDiagramFromRange(2, 2, 2, 3));
    list->SetCurrent(list->GetChart(1));
    list->GetChart(1)->SetType(DIAGRAM_LINE);

    std::unique_ptr<CDatabaseData> copy(static_cast<CDatabaseData*>(database->Clone()));
    CDiagramList* copied = GetDiagramList(copy.get(), false);
    ASSERT_NE(copied, nullptr);
    ASSERT_EQ(copied->GetCount(), 2);
    EXPECT_NE(copied->GetChart(0), list->GetChart(0)) << "charts of its own";
    // Charts are equal in content but distinct as objects, and the current chart must point into
    // the copy's own list. A pointer carried over from the original would dangle once that chart
    // is closed.
    EXPECT_EQ(copied->GetChart(0)->GetSeries(1), list->GetChart(0)->GetSeries(1));
    EXPECT_EQ(copied->GetCurrent(), copied->GetChart(1));
    EXPECT_EQ(copied->GetChart(1)->GetType(), DIAGRAM_LINE);
    EXPECT_EQ(copied->GetGrid(), copy.get());
    EXPECT_EQ(WriteRecordBytes(*copied, 93), WriteRecordBytes(*list, 93));
    list->CloseChart(list->GetChart(0));
    EXPECT_EQ(copied->GetCount(), 2);
    // The registration is held by DatabaseHost(), not by the fixture, so it has to be taken back
    // here.
    DatabaseHost().chartLists.Uninstall();
}

TEST_F(DiagramGridTest, AMergeMovesTheOtherDatabasesChartsBelowTheRows)
{
    RegisterGridCharts();
    CDatabaseData* other = AddDatabase({"Name", "Sales", "Costs"});
    Fill(other, {"d", "e", "f"});
    Fill(other, {"4", "5", "6"}, 2);
    CDiagramList* theirs = GetDiagramList(other, true);
    // One column series, {2, 1, 0, 3}. The receiver has three rows of its own, so after the merge
    // its start row is 1 + 3 = 4 while column and count stay.
    theirs->AddChart(MakeDiagramFromRange(1, 2, 3, 2));
    theirs->AddChart(new CDiagramData); // no data range: dropped
    GetDiagramList(database, true)->AddChart(MakeDiagramFromRange(1, 3, 2, 3));

    ASSERT_EQ(database->MergeDatabase(other), 1);
    CDiagramList* mine = GetDiagramList(database, false);
    // One own chart plus one taken over; the chart without a series has no range to move and is
    // left out.
    ASSERT_EQ(mine->GetCount(), 2);
    EXPECT_EQ(mine->GetChart(0)->GetSeries(0), (Graph{3, 1, 0, 2})) << "the receiver's own chart stays";
    EXPECT_EQ(mine->GetChart(1)->GetSeries(0), (Graph{2, 4, 0, 3})) << "rows 1 to 3 become rows 4 to 6";
    EXPECT_TRUE(mine->GetChart(1)->CoversRows({4, 5, 6}));
    // The row is shifted in the receiver's copy, so the source chart must still start at row 1.
    EXPECT_EQ(theirs->GetChart(0)->GetSeries(0).row, 1) << "the source keeps its charts";
    DatabaseHost().chartLists.Uninstall();
}
