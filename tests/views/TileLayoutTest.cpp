// The tile search of a topic's child windows.
#include <gtest/gtest.h>

#include <vector>

#include "views/TileLayout.h"

namespace {

// Made-up addresses that serve only as distinct identities; they point at no object and must not
// be dereferenced.
CElementData* Item(int n) { return reinterpret_cast<CElementData*>(0x100 * n); }
// Negative extents mark a tile that has a size but no position yet: 100 by 50 becomes (0, 0, -100,
// -50).
CRect SizeOnly(LONG w, LONG h) { return CRect(0, 0, -w, -h); }
// The huge bottom leaves ample room downwards, so the right edge at 400 is what forces a wrap.
const CRect kArea(5, 5, 400, 65536);

// Results are matched to sizes by index, which relies on the layout keeping its tiles in the order
// they were added.
std::vector<CRect> PlaceSizes(const std::vector<SIZE>& sizes)
{
    CTileLayout layout(10, 10);
    for (size_t i = 0; i < sizes.size(); ++i)
        layout.AddTile(SizeOnly(sizes[i].cx, sizes[i].cy), false, Item(int(i) + 1));
    EXPECT_TRUE(layout.PlaceAll(kArea));
    std::vector<CRect> out;
    for (const CTile& tile : layout.Tiles())
        out.push_back(tile.rect);
    return out;
}

TEST(TileLayout, WindowsGoSideBySideAndWrapBelowAtTheLeft)
{
    // The second left edge is 105 + 10 = 115, taken up to the grid at 120. A fourth window at 340
    // would end at 440, past 400, so it drops to 60 + 10 = 70 and returns to the left edge, 5.
    const std::vector<CRect> placed = PlaceSizes({{100, 50}, {100, 50}, {100, 50}, {100, 50}});
    ASSERT_EQ(placed.size(), 4u);
    EXPECT_EQ(placed[0], CRect(5, 10, 105, 60));
    EXPECT_EQ(placed[1], CRect(120, 10, 220, 60));
    EXPECT_EQ(placed[2], CRect(230, 10, 330, 60));
    EXPECT_EQ(placed[3], CRect(5, 70, 105, 120));
}

TEST(TileLayout, NoTwoPlacedWindowsOverlapAndRetilingAgainMovesNothing)
{
    const std::vector<SIZE> sizes{{180, 40}, {60, 120}, {250, 30}, {90, 90}, {30, 30}, {300, 60}, {45, 200}};
    const std::vector<CRect> first = PlaceSizes(sizes);
    for (size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(first[i].Width(), sizes[i].cx);
        EXPECT_GE(first[i].left, kArea.left);
        for (size_t j = i + 1; j < first.size(); ++j) {
            CRect overlap;
            EXPECT_FALSE(overlap.IntersectRect(first[i], first[j])) << i << " and " << j;
        }
    }
    EXPECT_EQ(PlaceSizes(sizes), first);

    // Windows already standing in free places keep them.
    CTileLayout again(10, 10);
    // This time the tiles carry real positions but are still flagged as unplaced, so the search
    // has to accept each one where it stands.
    for (size_t i = 0; i < first.size(); ++i)
        again.AddTile(first[i], false, Item(int(i) + 1));
    ASSERT_TRUE(again.PlaceAll(kArea));
    for (size_t i = 0; i < first.size(); ++i)
        EXPECT_EQ(again.Tiles()[i].rect, first[i]);
}

TEST(TileLayout, AWindowOverAnotherMovesToTheFirstFreePlace)
{
    std::vector<std::pair<CElementData*, CRect>> moved;
    // The callback records each reported move; the tile added as already placed must not appear in
    // it.
    CTileLayout layout(10, 10, [&](CElementData* e, const CRect& r) { moved.emplace_back(e, r); });
    layout.AddTile(CRect(5, 10, 105, 60), true, Item(1));
    layout.AddTile(CRect(50, 20, 150, 70), false, Item(2));
    ASSERT_TRUE(layout.PlaceAll(kArea));
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(moved[0].first, Item(2));
    EXPECT_EQ(moved[0].second, CRect(120, 10, 220, 60));
    EXPECT_FALSE(layout.PlaceAll(kArea)); // nothing left to place
}

TEST(TileLayout, TooWideForTheRightGoesBelow)
{
    CTileLayout layout(10, 10);
    layout.AddTile(CRect(5, 10, 305, 60), true, Item(1));
    CRect wide = SizeOnly(200, 40);
    // FindPlace writes the position into the rectangle passed in. To the right the window would
    // start at 320 and end at 520, beyond 400, so it goes below.
    ASSERT_TRUE(layout.FindPlace(wide, kArea));
    EXPECT_EQ(wide, CRect(5, 70, 205, 110));
}

TEST(TileLayout, FreeAreaTestsAndTheIgnoredTile)
{
    CTileLayout layout(1, 1);
    layout.AddTile(CRect(0, 0, 100, 100), true, Item(1));
    EXPECT_FALSE(layout.IsAreaFree(CRect(50, 50, 150, 150), false));
    EXPECT_TRUE(layout.IsAreaFree(CRect(50, 50, 150, 150), true));  // a partial overlap
    EXPECT_FALSE(layout.IsAreaFree(CRect(10, 10, 20, 20), true));   // inside the tile
    EXPECT_TRUE(layout.IsAreaFree(CRect(100, 0, 120, 20), false));  // touching only
    // The rectangle refused above becomes free once its only obstacle is ignored. The tile itself
    // stays in the list, so the first removal still finds it.
    layout.SetIgnored(Item(1));
    EXPECT_TRUE(layout.IsAreaFree(CRect(10, 10, 20, 20), false));
    EXPECT_TRUE(layout.RemoveTileOf(Item(1)));
    EXPECT_FALSE(layout.RemoveTileOf(Item(1)));
}

TEST(TileLayout, RectBelowTilesAndGridRounding)
{
    CTileLayout layout(8, 16);
    layout.SetWorkArea(CRect(5, 5, 400, 300));
    layout.AddTile(CRect(5, 5, 100, 40), true, Item(1));
    layout.AddTile(CRect(120, 5, 200, 70), true, Item(2));
    // The lowest bottom is 70; adding the gap of 16 gives 86, rounded up to 96. The left edge
    // comes from the work area.
    EXPECT_EQ(layout.GetRectBelowTiles(SIZE{50, 20}), CRect(5, 96, 55, 116));
    EXPECT_EQ(layout.CollectedRight(), 208);
    EXPECT_EQ(CTileLayout::RoundUp(17, 8), 24);
    EXPECT_EQ(CTileLayout::RoundUp(16, 8), 16);
    EXPECT_EQ(CTileLayout::RoundDown(17, 8), 16);
    // Rounding up a negative value goes towards zero, not away from it.
    EXPECT_EQ(CTileLayout::RoundUp(-3, 8), 0);
}

TEST(TileLayout, ManyWindowsStayWithinTheSearchBudget)
{
    CTileLayout layout(1, 1);
    // A grid of 20 by 20 tiles, 15 wide with gaps of 5, has no hole for a 30 by 30 window; tile
    // 21, for example, covers (20, 20, 35, 35).
    for (int i = 0; i < 400; ++i)
        layout.AddTile(CRect((i % 20) * 20, (i / 20) * 20, (i % 20) * 20 + 15, (i / 20) * 20 + 15), true, Item(i + 1));
    CRect rect = SizeOnly(30, 30);
    layout.FindPlace(rect, CRect(0, 0, 400, 65536)); // ends, found or not
    // A rectangle that is still size-only was given no place, so there is no position to check.
    if (!CTile{rect}.IsSizeOnly()) {
        EXPECT_TRUE(layout.IsAreaFree(rect, false));
    }
}

} // namespace
