/*
 * Checks window helpers that mostly compute plain values: rectangles, list text, kind masks,
 * colours, arrow shapes and splitter positions. Arrow rectangles are expanded into single pixels
 * so that coverage and overlap can be counted. Refused arguments and print errors are observed
 * through an assertion counter and a message host, which must exist before the calls they record.
 */
#include <gtest/gtest.h>

#include <set>

#include "foundation/ColorUtil.h"
#include "foundation/WindowUtil.h"
#include "support/AssertCounter.h"
#include "support/TestMessageHost.h"

namespace {

bool SameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST(WindowUtil, CentredRectanglesStayOnTheScreen)
{
    // The window is centred first and then pushed back onto the screen. In the last row the centre
    // is (800, 600), which would give 700 to 900 across; the window moves left to 600 to 800.
    struct Case {
        RECT window, reference, expected;
    } cases[] = {
        {{0, 0, 100, 50}, {100, 100, 500, 300}, {250, 175, 350, 225}},
        // Larger than the 800x600 screen: right and bottom edges end on the screen's edges.
        {{0, 0, 1000, 700}, {10, 10, 210, 110}, {-200, -100, 800, 600}},
        {{0, 0, 200, 100}, {-300, -300, -100, -100}, {0, 0, 200, 100}},
        {{0, 0, 200, 100}, {700, 550, 900, 650}, {600, 500, 800, 600}},
    };
    for (const Case& c : cases) {
        const RECT got = CenteredRectOn(c.window, c.reference, 800, 600);
        EXPECT_TRUE(SameRect(got, c.expected)) << got.left << "," << got.top << " " << got.right << "," << got.bottom;
    }
}

TEST(WindowUtil, ComboListTextSkipsEmptyPiecesAndJoinsWithoutATrailingSeparator)
{
    // Empty pieces are lost, so joining gives "a~b" and not the text that was split.
    const std::vector<std::string> pieces = SplitListText("a~~b~", '~');
    EXPECT_EQ(pieces, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(JoinListText(pieces, '~'), "a~b");
    EXPECT_TRUE(SplitListText("", '~').empty());
    EXPECT_EQ(JoinListText({}, '~'), "");
}

TEST(WindowUtil, TaskbarEdgeFromTheWorkArea)
{
    const RECT screen{0, 0, 1280, 800};
    struct Case {
        RECT work;
        // 0 is bottom, 1 top, 2 right and 3 left, read from the side where the work area falls
        // short of the screen. When nothing is missing the answer is 0.
        int edge;
    } cases[] = {
        {{0, 0, 1280, 760}, 0}, {{0, 40, 1280, 800}, 1}, {{0, 0, 1220, 800}, 2}, {{60, 0, 1280, 800}, 3},
        {{0, 0, 1280, 800}, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TaskbarEdgeOf(screen, c.work), c.edge) << c.work.left << "," << c.work.top;
}

TEST(WindowUtil, KindMasks)
{
    EXPECT_TRUE(KindMatchesMask(kKindMatchesAll, 0, 0));
    uint32_t first = 0, second = 0;
    SetKindInMask(0x10, true, first, second);
    // The top bit selects the second mask and is not stored in it, so 0x80000004 leaves 0x4 there.
    SetKindInMask(0x80000004u, true, first, second);
    EXPECT_EQ(first, 0x10u);
    EXPECT_EQ(second, 0x4u);
    EXPECT_TRUE(KindMatchesMask(0x10, first, second));
    EXPECT_FALSE(KindMatchesMask(0x4, first, second)) << "a kind without the top bit reads the first mask";
    EXPECT_TRUE(KindMatchesMask(0x80000004u, first, second));
    SetKindInMask(0x10, false, first, second);
    EXPECT_FALSE(KindMatchesMask(0x10, first, second));
}

TEST(WindowUtil, TextColourLightnessAndContrast)
{
    EXPECT_EQ(AutoTextColor(0x0000FF), 0xFFFFFFu);
    EXPECT_EQ(AutoTextColor(0x00FF00), 0u);
    EXPECT_EQ(AutoTextColor(0xFFFFFF), 0u);
    EXPECT_EQ(GetColorLightness(0), 0);
    EXPECT_EQ(GetColorLightness(0xFFFFFF), 240);
    EXPECT_EQ(GetColorLightness(0x0000FF), 120);
    EXPECT_TRUE(ColorsContrast(0, 0xFFFFFF));
    EXPECT_TRUE(ColorsContrast(0xFFFFFF, 0));
    // 0x64 is 100 and 0x96 is 150, a difference of 50 in each channel. With 0x97 it is 51, and 6 x
    // 51 = 306 passes the limit.
    EXPECT_FALSE(ColorsContrast(0x646464, 0x969696)) << "6 x 50 = 300 does not exceed 300";
    EXPECT_TRUE(ColorsContrast(0x646464, 0x979797));
}

// The pixels an arrow covers, and how often each is covered.
std::multiset<std::pair<LONG, LONG>> Pixels(const std::vector<RECT>& rects)
{
    // A multiset keeps repeated pixels, so overlapping rectangles show up as a count above 1.
    // Right and bottom edges are exclusive.
    std::multiset<std::pair<LONG, LONG>> pixels;
    for (const RECT& r : rects)
        for (LONG y = r.top; y < r.bottom; ++y)
            for (LONG x = r.left; x < r.right; ++x)
                pixels.insert({x, y});
    return pixels;
}

TEST(WindowUtil, ArrowsInvertEveryPixelOnceAndPointToTheirEnd)
{
    // Inverting a pixel twice restores it, so any overlap between shaft and head would leave a gap
    // in the drawn arrow.
    for (unsigned options : {0u, 1u, 4u, 5u})
        for (int thickness : {0, 1, 3}) {
            const auto pixels = Pixels(ArrowLineRects({10, 10}, {10, 40}, options | ARROW_INVERT, 4, thickness));
            for (const auto& p : pixels)
                EXPECT_EQ(pixels.count(p), 1u) << "options " << options << " thickness " << thickness;
        }
    // A downward arrow, shaft 1 wide at x 10: the head's widest row is 5 above the tip, 4 beyond each side.
    const auto down = Pixels(ArrowLineRects({10, 10}, {10, 40}, 0, 4, 1));
    EXPECT_TRUE(down.count({10, 40}));
    EXPECT_TRUE(down.count({6, 35}) && down.count({14, 35}));
    EXPECT_FALSE(down.count({5, 35}) || down.count({15, 35}));
    // The head narrows towards the tip: 4 to the side at y 35, but only 1 at y 38.
    EXPECT_TRUE(down.count({9, 38}) && !down.count({8, 38}));
    // Mirrored: the same arrow pointing up from (10, 40) to (10, 10).
    const auto up = Pixels(ArrowLineRects({10, 40}, {10, 10}, 0, 4, 1));
    EXPECT_TRUE(up.count({6, 15}) && up.count({14, 15}) && !up.count({6, 35}));
    // Horizontal, half head: only one side grows.
    const auto right = Pixels(ArrowLineRects({10, 10}, {40, 10}, ARROW_HALF_HEAD, 4, 1));
    // For an arrow pointing right, the half head grows towards larger y.
    EXPECT_TRUE(right.count({35, 14}));
    EXPECT_FALSE(right.count({35, 6}));
}

TEST(WindowUtil, ArrowsRefuseBadArguments)
{
    // A slanted line, a head size of 0 and a negative thickness each raise one assertion and give
    // no rectangles. The counter has to be in place before the first call.
    CScopedAssertCounter assertions;
    EXPECT_TRUE(ArrowLineRects({0, 0}, {5, 5}, 0, 3, 1).empty());
    EXPECT_TRUE(ArrowLineRects({0, 0}, {0, 5}, 0, 0, 1).empty());
    EXPECT_TRUE(ArrowLineRects({0, 0}, {0, 5}, 0, 3, -1).empty());
    EXPECT_EQ(assertions.Count(), 3);
}

TEST(WindowUtil, PrintResultsAndTheirMessages)
{
    CTestMessageHost host;
    std::vector<std::string> shown;
    // Stands in for the message box: it keeps the text and answers OK at once, so nothing waits
    // for a user.
    host.showMessage = [&shown](const std::string& text, unsigned) {
        shown.push_back(text);
        return Msg::IdOk;
    };
    EXPECT_TRUE(CheckPrintResult(0));
    EXPECT_TRUE(CheckPrintResult(7));
    EXPECT_FALSE(CheckPrintResult(-2));
    EXPECT_TRUE(shown.empty()) << "a job the program cancelled has no message";
    EXPECT_FALSE(CheckPrintResult(-3));
    EXPECT_FALSE(CheckPrintResult(-4));
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0], "Print job was ended through the Print Manager.");
    EXPECT_EQ(shown[1], "Not enough disk space is currently available for spooling.\nPrint job was terminated.");
    DOCINFO_RECORD info;
    // Set beforehand to prove that InitDocInfo clears what the record held.
    info.output = "x";
    InitDocInfo(info, "Note");
    EXPECT_EQ(info.cbSize, 20);
    EXPECT_EQ(info.docName, "Note");
    EXPECT_TRUE(info.output.empty());
}

} // namespace

TEST(WindowUtil, SplitterPositionsStayInTheirAreaSnapAndCountInThousandths)
{
    // The splitter's own thickness must fit below the upper limit, so 199 becomes 200 - 3 = 197.
    // When the area is too small, as with 10 to 12, the lower limit wins.
    struct Clamp { int coordinate, low, high, thickness, expected; };
    for (const Clamp& c : {Clamp{50, 10, 200, 3, 50}, Clamp{5, 10, 200, 3, 10}, Clamp{199, 10, 200, 3, 197},
                           Clamp{400, 10, 200, 3, 197}, Clamp{20, 10, 12, 3, 10}})
        EXPECT_EQ(ClampSplitterCoordinate(c.coordinate, c.low, c.high, c.thickness), c.expected) << c.coordinate;
    struct Snap { int position, step, expected; };
    // Positions snap down to a multiple of the step; a step of 0 or 1 leaves them as they are.
    for (const Snap& s : {Snap{13, 4, 12}, Snap{12, 4, 12}, Snap{3, 4, 0}, Snap{13, 1, 13}, Snap{13, 0, 13}})
        EXPECT_EQ(SnapSplitterPosition(s.position, s.step), s.expected) << s.position << "/" << s.step;
    EXPECT_EQ(SplitterPerMille(150, 0, 600), 250);
    EXPECT_EQ(SplitterPerMille(12, 0, 37), 324);
    // An empty range has no thousandths, so the position comes back unchanged. Otherwise the
    // fraction is cut: 12 * 1000 / 37 gives 324.
    EXPECT_EQ(SplitterPerMille(70, 5, 5), 70);
}
