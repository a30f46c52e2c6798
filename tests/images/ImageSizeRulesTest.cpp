/*
 * Checks the arithmetic behind resizing a picture, adding borders and placing it on a canvas,
 * without any window or bitmap. Most tests run a table: a row's starting fields go through one
 * rule, and the whole resulting struct is compared with the wanted one, so a field that should
 * have stayed put is checked too. Two rules run through the tables: sides stay within 1 to 32767,
 * and on a canvas the two placements of an axis add up to the canvas size minus the picture size.
 * The last test also sweeps many combinations for that sum.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "images/ImageSizeRules.h"

namespace {

// One percent is 4 columns and 3 rows, so whole percents give whole sides and rounding shows only
// in the rows at the limits.
const CSize kSource(400, 300);

// Sizes come first, then the percents, each with width before height.
CResizeFields Fields(LONG w, LONG h, LONG wp, LONG hp, bool keep) { return CResizeFields{w, h, wp, hp, keep}; }

} // namespace

TEST(ImageSizeRulesTest, TheSideLimitKeepsOneToThirtyTwoThousand)
{
    // The last row needs the limit applied before narrowing: 1LL << 40 cut to 32 bits is 0, which
    // would come out as 1 instead of 32767.
    const struct {
        long long in;
        LONG out;
    } cases[] = {{-5, 1}, {0, 1}, {1, 1}, {200, 200}, {32767, 32767}, {32768, 32767}, {1LL << 40, 32767}};
    for (const auto& c : cases)
        EXPECT_EQ(LimitImageSide(c.in), c.out) << c.in;
    // The slider ends at 100 although a typed percent may be higher, so 150 puts it at its end.
    EXPECT_EQ(PercentSliderPosition(80), 80);
    EXPECT_EQ(PercentSliderPosition(150), 100);
}

TEST(ImageSizeRulesTest, ResizeOpensFromTheStoredPercents)
{
    // With keep on, the width percent also sets the height: stored 50 and 100 open as 50 and 50,
    // which is 200 x 150. Without it each side uses its own, so 70 % of 300 gives 210.
    const struct {
        LONG wp, hp;
        bool keep;
        CResizeFields want;
    } cases[] = {
        {50, 100, true, Fields(200, 150, 50, 50, true)},
        {50, 70, false, Fields(200, 210, 50, 70, false)},
        // 400 x 10000 % and 300 x 0 % give no side in 1..32767: both back to 100.
        {10000, 0, false, Fields(400, 300, 100, 100, false)},
        {10000, 50, true, Fields(400, 300, 100, 100, true)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ResizeFromSettings(kSource, c.wp, c.hp, c.keep), c.want) << c.wp << " " << c.hp;
}

TEST(ImageSizeRulesTest, ResizeEditsSlidersAndKeepProportion)
{
    // Both starts have the same numbers and differ only in keep, so a differing result comes from
    // that flag.
    const CResizeFields half = Fields(200, 150, 50, 50, true);
    const CResizeFields loose = Fields(200, 150, 50, 50, false);
    enum Action { Side, Percent, Slider, Keep };
    // After limiting, the other side follows from the limited side and the percents are worked out
    // again, rounded down. 9000 % of 400 is 36000, limited to 32767; the height is 32767 * 300 /
    // 400 = 24575, and 32767 / 400 gives 8191 %. Taking the height from 8191 % would give 24573.
    // Checking keep with 50 and 70 uses their mean, 60.
    const struct {
        const char* what;
        CResizeFields start;
        Action action;
        bool horizontal;
        long long value;
        CResizeFields want;
    } cases[] = {
        {"percent 80 with keep", half, Percent, true, 80, Fields(320, 240, 80, 80, true)},
        {"percent 150 with keep", half, Percent, true, 150, Fields(600, 450, 150, 150, true)},
        {"percent 0 gives one pixel", half, Percent, true, 0, Fields(1, 1, 0, 0, true)},
        {"percent past the limit", half, Percent, true, 9000, Fields(32767, 24575, 8191, 8191, true)},
        {"width 0 typed", half, Side, true, 0, Fields(1, 1, 0, 0, true)},
        {"width 32768 typed", half, Side, true, 32768, Fields(32767, 24575, 8191, 8191, true)},
        {"width 320 typed", half, Side, true, 320, Fields(320, 240, 80, 80, true)},
        {"width without keep", loose, Side, true, 100, Fields(100, 150, 25, 50, false)},
        {"height without keep", loose, Side, false, 30, Fields(200, 30, 50, 10, false)},
        {"height percent with keep", half, Percent, false, 40, Fields(160, 120, 40, 40, true)},
        {"height slider with keep", half, Slider, false, 40, Fields(160, 120, 40, 40, true)},
        {"width slider without keep", loose, Slider, true, 10, Fields(40, 150, 10, 50, false)},
        {"keep checked 50 and 70", Fields(200, 210, 50, 70, false), Keep, true, 1, Fields(240, 180, 60, 60, true)},
        {"keep checked equal", loose, Keep, true, 1, Fields(200, 150, 50, 50, true)},
        {"keep unchecked", Fields(200, 210, 50, 70, true), Keep, true, 0, Fields(200, 210, 50, 70, false)},
    };
    for (const auto& c : cases) {
        CResizeFields got;
        switch (c.action) {
        case Side:
            got = ResizeSideTyped(kSource, c.start, c.horizontal, c.value);
            break;
        case Percent:
            got = ResizePercentTyped(kSource, c.start, c.horizontal, c.value);
            break;
        case Slider:
            got = ResizeSliderMoved(kSource, c.start, c.horizontal, LONG(c.value));
            break;
        // Keep rows use value as the new state of the box and ignore horizontal.
        case Keep:
            got = ResizeKeepClicked(kSource, c.start, c.value != 0);
            break;
        }
        EXPECT_EQ(got, c.want) << c.what;
    }
}

TEST(ImageSizeRulesTest, BorderValidationByMode)
{
    const CSize source(100, 80);
    // The 15 is the same in input and expectation, so validation has to leave that field alone.
    auto borders = [](bool symmetric, LONG t, LONG b, LONG l, LONG r, int mode) {
        return CBorderFields{symmetric, t, b, l, r, 15, mode};
    };
    // Opposite borders that don't fit the picture are cut in one of two ways. If only one is over
    // half the side, it shrinks to leave one pixel: 80 - 30 - 1 = 49 for the bottom, 100 - 40 - 1
    // = 59 for the left. If both are over half, as 50 and 45 of 80, both become 10. In the last
    // row the order shows: 79 and 79 are cut to 10 before the smallest is taken; taking it first
    // would give 20 everywhere.
    const struct {
        const char* what;
        CBorderFields in;
        CBorderFields want;
        CSize size;
    } cases[] = {
        {"crop, both halves", borders(false, 50, 45, 10, 10, BORDER_CROP), borders(false, 10, 10, 10, 10, BORDER_CROP),
         CSize(100, 80)},
        {"crop, bottom cut", borders(false, 30, 60, 10, 10, BORDER_CROP), borders(false, 30, 49, 10, 10, BORDER_CROP),
         CSize(100, 80)},
        {"reduce, left cut", borders(false, 10, 10, 70, 40, BORDER_REDUCE),
         borders(false, 10, 10, 59, 40, BORDER_REDUCE), CSize(100, 80)},
        {"reduce, room left", borders(false, 10, 10, 60, 30, BORDER_REDUCE),
         borders(false, 10, 10, 60, 30, BORDER_REDUCE), CSize(100, 80)},
        {"grow keeps large widths", borders(false, 50, 45, 0, 40000, BORDER_GROW),
         borders(false, 50, 45, 1, 32767, BORDER_GROW), CSize(100 + 1 + 32767, 80 + 95)},
        {"symmetric takes the smallest", borders(true, 12, 10, 7, 10, BORDER_GROW),
         borders(true, 7, 7, 7, 7, BORDER_GROW), CSize(114, 94)},
        {"symmetric after the cut", borders(true, 79, 79, 20, 20, BORDER_CROP), borders(true, 10, 10, 10, 10, BORDER_CROP),
         CSize(100, 80)},
    };
    for (const auto& c : cases) {
        CBorderFields f = c.in;
        ValidateBorders(f, source);
        EXPECT_EQ(f, c.want) << c.what;
        // Only growing adds the borders to the size; reduce and crop keep 100 x 80.
        EXPECT_EQ(BorderedSize(f, source), c.size) << c.what;
        // Reduce and crop always leave a row and a column of the picture.
        if (f.sizeMode != BORDER_GROW) {
            EXPECT_LT(f.top + f.bottom, source.cy) << c.what;
            EXPECT_LT(f.left + f.right, source.cx) << c.what;
        }
    }
    CBorderFields typed = borders(true, 7, 7, 7, 7, BORDER_GROW);
    // One typed value goes to all four sides, and 0 is raised to 1 in the call after this.
    BordersSymmetricTyped(typed, source, 12);
    EXPECT_EQ(typed, borders(true, 12, 12, 12, 12, BORDER_GROW));
    BordersSymmetricTyped(typed, source, 0);
    EXPECT_EQ(typed, borders(true, 1, 1, 1, 1, BORDER_GROW));
}

TEST(ImageSizeRulesTest, CanvasPlacementRule)
{
    // Centring halves the difference and drops the fraction toward zero, so 101 and 99 both give 0
    // and the odd pixel goes to the far side. Uncentred, a picture starting past the end returns
    // to 0, and one sticking out with room before it moves back: 150 becomes 200 - 100 = 100. At
    // -50 the far side has 150 free, so it moves to 0; at -30 on a canvas of 50 both sides are
    // cut, and it stays.
    const struct {
        const char* what;
        LONG before, newSize, source;
        bool centred, initial;
        LONG wantBefore;
    } cases[] = {
        {"centred grows", 0, 200, 100, true, false, 50},
        {"centred shrinks", 0, 60, 100, true, false, -20},
        {"centred odd", 0, 101, 100, true, false, 0},
        {"centred odd shrink", 0, 99, 100, true, false, 0},
        {"initial", 70, 200, 100, false, true, 0},
        {"past the end", 250, 200, 100, false, false, 0},
        {"sticks out right", 150, 200, 100, false, false, 100},
        {"cut left, room right", -50, 200, 100, false, false, 0},
        {"stays", 30, 200, 100, false, false, 30},
        {"cut both, stays", -30, 50, 100, false, false, -30},
    };
    for (const auto& c : cases) {
        // No row can sum correctly with 12345, so the second check fails if the call leaves after
        // unset.
        LONG before = c.before, after = 12345;
        PlaceCanvasSide(before, after, c.newSize, c.source, c.centred, c.initial);
        EXPECT_EQ(before, c.wantBefore) << c.what;
        EXPECT_EQ(before + after, c.newSize - c.source) << c.what;
    }
}

TEST(ImageSizeRulesTest, CanvasTypingKeepsTheInvariant)
{
    const CSize source(100, 100);
    // The four placements are in the order top, bottom, left, right.
    CCanvasFields f{200, 100, true, true, 0, 0, 0, 0};
    PlaceCanvas(f, source, true);
    EXPECT_EQ(f, (CCanvasFields{200, 100, true, true, 0, 0, 50, 50}));

    // Centring off; left -30 typed.
    f.centreHorizontally = f.centreVertically = false;
    // Holds the fields as they were before the edit; the changed side is found by comparing
    // against it, so it must be copied before a new value is written.
    CCanvasFields applied = f;
    f.left = -30;
    CanvasPlacementTyped(f, applied, source);
    EXPECT_EQ(f.left, -30);
    // The canvas is 100 wider than the picture, so the right side takes 100 - (-30) = 130.
    EXPECT_EQ(f.right, 130);

    // Top -150 for a height of 100 keeps one row of the picture.
    applied = f;
    f.top = -150;
    CanvasPlacementTyped(f, applied, source);
    EXPECT_EQ(f.top, -99);
    EXPECT_EQ(f.bottom, 99);

    // Only the first changed side counts: bottom follows top, the typed bottom is overwritten.
    applied = f;
    f.top = 5;
    f.bottom = 77;
    CanvasPlacementTyped(f, applied, source);
    EXPECT_EQ(f.top, 5);
    EXPECT_EQ(f.bottom, -5);

    // A value past the largest placement is limited first.
    applied = f;
    f.right = 100000;
    CanvasPlacementTyped(f, applied, source);
    EXPECT_EQ(f.right, 32767);
    EXPECT_EQ(f.left, 100 - 32767);

    // Every rule, over many sizes and placements, keeps the sides adding up.
    for (LONG width : {-5L, 0L, 1L, 50L, 99L, 100L, 101L, 300L, 40000L})
        for (LONG height : {0L, 1L, 100L, 250L, 32768L})
            for (LONG side : {-40000L, -150L, -1L, 0L, 3L, 60L, 40000L})
                for (int centre = 0; centre < 4; ++centre) {
                    // Bit 0 of centre switches horizontal centring and bit 1 vertical, giving all
                    // four combinations. Each starting pair sums to 0, which fits only a canvas of
                    // the picture's own size, so for other sizes CanvasSizeTyped has to establish
                    // the sum.
                    CCanvasFields g{width, height, (centre & 1) != 0, (centre & 2) != 0, 7, -7, side, -side};
                    CanvasSizeTyped(g, source);
                    // Compared with g.width, not the loop's width, because values such as -5 and
                    // 40000 lie outside the allowed sides.
                    ASSERT_EQ(g.left + g.right, g.width - source.cx) << width << " " << side;
                    ASSERT_EQ(g.top + g.bottom, g.height - source.cy) << height << " " << side;
                    // Serves both as the state to compare the edit with and as the state to return
                    // to.
                    const CCanvasFields before = g;
                    // Each side is typed alone from the same start. Where the value equals the
                    // present one nothing has changed, and the sums must still hold.
                    for (LONG* typedSide : {&g.top, &g.bottom, &g.left, &g.right}) {
                        *typedSide = side;
                        CanvasPlacementTyped(g, before, source);
                        ASSERT_EQ(g.left + g.right, g.width - source.cx) << width << " " << side;
                        ASSERT_EQ(g.top + g.bottom, g.height - source.cy) << height << " " << side;
                        g = before;
                    }
                }
}
