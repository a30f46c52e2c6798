// Cell text layout on fixed metrics: the base font is 13 pixels high, every byte 6 pixels wide,
// a line 14 pixels with its baseline 10 below the top; a cell gives its text its width less 7.
#include <gtest/gtest.h>

#include "document/DocCmd.h"
#include "foundation/DrawContext.h"
#include "grid/CellPainting.h"
#include "grid/CellTextLayout.h"

#include <tuple>

namespace {

RECT Cell(int width, int height) { return RECT{0, 0, width, height}; }

std::vector<std::string> Lines(const std::string& text, int width, int height = 200, CCellDrawOptions* options = nullptr)
{
    CRecordingDrawContext dc;
    DrawRichCellText(&dc, Cell(width, height), text, options);
    return dc.Texts();
}

std::string FontCommand(const std::string& body) { return std::string("\x01") + "F" + body + "\x02"; }

} // namespace

TEST(CellTextLayout, LineBreaks)
{
    struct Case { std::string text; int textWidth; std::vector<std::string> lines; };
    const Case cases[] = {
        {"ab cd", 24, {"ab", "cd"}},                 // at the blank, which is not drawn
        {"well-known", 36, {"well-", "known"}},      // after the hyphen
        {"SUM(A1)", 24, {"SUM", "(A1)"}},            // before the parenthesis
        {"abcdefgh", 24, {"abcd", "efgh"}},          // no break point: before the first that does not fit
        {"ab", 3, {"a", "b"}},                       // a character wider than the cell stays alone
        {"one\r\ntwo", 200, {"one", "two"}},         // hard line ends
    };
    for (const Case& c : cases)
        EXPECT_EQ(Lines(c.text, c.textWidth + 7), c.lines) << c.text;
}

TEST(CellTextLayout, LinesStopBelowTheCell)
{
    // Two lines fit in 28 pixels; the third passes the bottom, what is left of its word becomes
    // one more line and nothing after it is laid out.
    EXPECT_EQ(Lines("aa bb ccc dd", 12 + 7, 1 + 28), (std::vector<std::string>{"aa", "bb", "cc", "c"}));
}

TEST(CellTextLayout, OneLineCellsAreTruncated)
{
    CCellDrawOptions options;
    options.SetTruncator(std::make_unique<CTruncateText>());
    // Height 15: no more than 14 + 14/4.
    EXPECT_EQ(Lines("abcdefghij", 24 + 7, 1 + 15, &options), (std::vector<std::string>{"a..."}));
    // A taller cell wraps instead.
    EXPECT_EQ(Lines("abcdefghij", 24 + 7, 1 + 40, &options), (std::vector<std::string>{"abcd", "efgh", "ij"}));
}

TEST(CellTextLayout, NumbersLoseDecimalsThenTryTheExponentThenShowHashes)
{
    int widths[256];
    std::fill(std::begin(widths), std::end(widths), 6);
    struct Case { std::string number; int width; std::string shown; };
    const Case cases[] = {
        {"3.14159", 30, "3.142"}, {"3.14159", 18, "3.1"}, {"3.14159", 6, "3"},
        {"2.50000", 60, "2.5"},   {"123456", 24, "####"}, {"123456", 3, "#"},
        {"word word", 36, "wor..."},
    };
    for (const Case& c : cases) {
        CTruncateText truncator;
        std::string out;
        truncator.Truncate(out, c.number, c.width, widths);
        EXPECT_EQ(out, c.shown) << c.number << " in " << c.width;
    }
}

TEST(CellTextLayout, MixedSizesShareABaseline)
{
    CRecordingDrawContext dc;
    CCellDrawOptions options;
    // Size 20: 27 pixels high, ascent 20, a line of 28 with its baseline 21 below the top.
    DrawRichCellText(&dc, Cell(300, 100), "ab" + FontCommand("20-:-") + "CD", &options);
    std::vector<std::pair<std::string, int>> runs;
    for (const auto& call : dc.calls)
        if (call.kind == CRecordingDrawContext::Call::Text)
            runs.emplace_back(call.text, call.y);
    EXPECT_EQ(runs, (std::vector<std::pair<std::string, int>>{{"ab", 1 + 21 - 9}, {"CD", 1 + 21 - 20}}));
    EXPECT_EQ(options.totalHeight, 28);
}

TEST(CellTextLayout, CellBackgroundFlagPaintsOnlyRunsOfAnotherBackground)
{
    CRecordingDrawContext dc;
    CCellDrawOptions options;
    options.flags = CDO_CELL_BACKGROUND;
    options.backColor = RGB(255, 255, 255);
    DrawRichCellText(&dc, Cell(300, 100), "plain" + FontCommand("---b:-") + "marked", &options);
    std::vector<std::pair<std::string, bool>> runs;
    for (const auto& call : dc.calls)
        if (call.kind == CRecordingDrawContext::Call::Text)
            runs.emplace_back(call.text, call.transparent);
    EXPECT_EQ(runs, (std::vector<std::pair<std::string, bool>>{{"plain", true}, {"marked", false}}));
}

TEST(CellTextLayout, MeasureAndHitTestDrawNothing)
{
    CCommentCmd link(CK_HYPERLINK);
    link.SetField("www.example.com", 0);
    const std::string text = "see " + link.GetText();
    CRecordingDrawContext dc;
    CCellDrawOptions options;
    options.flags = CDO_MEASURE;
    DrawRichCellText(&dc, Cell(1000, 1000), text, &options);
    EXPECT_EQ(options.maxLineWidth, (4 + 15) * 6);
    EXPECT_EQ(options.totalHeight, 14);

    struct Case { int x; std::string link; };
    for (const Case& c : {Case{4 + 3 * 6, ""}, Case{4 + 4 * 6 + 1, "www.example.com"}, Case{4 + 19 * 6 - 1, "www.example.com"},
                          Case{4 + 19 * 6 + 1, ""}}) {
        CCellDrawOptions hit;
        hit.flags = CDO_HIT_TEST;
        hit.hitX = c.x;
        hit.hitY = 5;
        DrawRichCellText(&dc, Cell(1000, 1000), text, &hit);
        EXPECT_EQ(hit.link, c.link) << c.x;
    }
    CCellDrawOptions none;
    none.flags = CDO_HIT_TEST;
    DrawRichCellText(&dc, Cell(1000, 1000), "no link", &none);
    EXPECT_EQ(none.maxLineWidth, -1); // no drawing pass without a link
    EXPECT_TRUE(dc.calls.empty());

    CCellDrawOptions empty;
    empty.flags = CDO_MEASURE;
    DrawRichCellText(&dc, Cell(100, 100), "", &empty);
    EXPECT_EQ(empty.maxLineWidth, -1);
    EXPECT_EQ(empty.totalHeight, -1);
}

TEST(CellTextLayout, AlignmentAndBorders)
{
    CRecordingDrawContext dc;
    CCellDrawOptions options;
    options.flags = CDO_ALIGN_RIGHT | CDO_BORDER_LEFT | CDO_BORDER_TOP | CDO_CORNER_MARKS;
    DrawRichCellText(&dc, Cell(107, 30), "ab", &options);
    int fills = 0, lines = 0, textX = -1;
    for (const auto& call : dc.calls) {
        fills += call.kind == CRecordingDrawContext::Call::Fill;
        lines += call.kind == CRecordingDrawContext::Call::Line;
        if (call.kind == CRecordingDrawContext::Call::Text)
            textX = call.x;
    }
    EXPECT_EQ(textX, 4 + 100 - 12);
    EXPECT_EQ(lines, 2);
    EXPECT_EQ(fills, 1); // a corner mark only where both sides are drawn
}

TEST(CellPainting, ImagesKeepTheirAspectInTheCell)
{
    struct Case { RECT cell; unsigned alignment; RECT placed; };
    const Case cases[] = {
        {{0, 0, 300, 50}, 0, {0, 0, 100, 50}},                 // scaled to the height, left
        {{0, 0, 300, 50}, CDO_ALIGN_RIGHT, {200, 0, 300, 50}},
        {{0, 0, 300, 50}, CDO_ALIGN_CENTER, {100, 0, 200, 50}},
        {{10, 20, 70, 70}, CDO_ALIGN_RIGHT, {10, 30, 70, 60}}, // too wide: the width, centred
    };
    for (const Case& c : cases) {
        const RECT placed = PlaceCellImage(200, 100, c.cell, c.alignment);
        EXPECT_EQ(std::make_tuple(placed.left, placed.top, placed.right, placed.bottom),
                  std::make_tuple(c.placed.left, c.placed.top, c.placed.right, c.placed.bottom));
    }
    const RECT none = PlaceCellImage(0, 100, RECT{0, 0, 50, 50}, 0);
    EXPECT_EQ(none.right - none.left, 0);
}
