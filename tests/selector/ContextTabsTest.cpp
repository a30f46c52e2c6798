/*
 * Lays out rows of slanted tabs from a rectangle, name widths, a row height and the current tab,
 * and checks the resulting positions and outlines. The same layout then answers which tab lies
 * under a point, where a dragged tab would be dropped and where its marker goes. No window is
 * needed, as everything is computed from numbers.
 */
#include "selector/ContextTabs.h"

#include <gtest/gtest.h>

namespace {

constexpr int kRowHeight = 20;

std::vector<int> RowsOf(const CContextTabLayout& layout)
{
    std::vector<int> rows;
    for (const CContextTab& tab : layout.tabs)
        rows.push_back(tab.row);
    return rows;
}

TEST(ContextTabs, TabsOverlapAlongTheirSlantsAndWrapToNewRows)
{
    // 0..200: tabs of 40 take 56 and the next starts 48 further on.
    const CContextTabLayout layout = LayoutContextTabs(CRect(0, 0, 200, 40), {40, 40, 40, 40, 40}, kRowHeight, -1);
    // The tabs start at 0, 48, 96 and 144, and the fourth ends exactly at 200, which still fits. A
    // fifth would run from 192 to 248, so it wraps.
    ASSERT_EQ(layout.tabs.size(), 5u);
    EXPECT_EQ(RowsOf(layout), (std::vector<int>{0, 0, 0, 0, 1}));
    EXPECT_EQ(layout.rows, 2);
    const CContextTab& second = layout.tabs[1];
    EXPECT_EQ(second.left, 48);
    EXPECT_EQ(second.top, 1);
    EXPECT_EQ(second.bottom, 16);
    // The outline starts and ends on the top edge: 48 + 56 = 104 on the right. The last 8 pixels
    // overlap the next tab's left slant.
    EXPECT_EQ(second.outline[0], CPoint(48, 1));
    EXPECT_EQ(second.outline[3], CPoint(104, 1));
    EXPECT_EQ(layout.tabs[4].left, 0);
    EXPECT_EQ(layout.tabs[4].top, 1 + kRowHeight);
}

TEST(ContextTabs, WideNamesAndTheRightEdge)
{
    // The rows list can be shorter than the widths, because a tab that is not shown gets no entry
    // in the layout.
    struct Case { std::vector<int> widths; std::vector<int> rows; int count; };
    const Case cases[] = {
        {{300}, {0}, 1},                 // wider than the pane, alone on the first row
        {{20, 300}, {0, 1}, 2},          // alone on a row of its own
        {{20, 300, 20}, {0, 1}, 2},      // the tab after it starts beyond the edge: not shown
        {{}, {}, 1},                      // no contexts: one row all the same
    };
    for (const Case& c : cases) {
        const CContextTabLayout layout = LayoutContextTabs(CRect(0, 0, 200, 40), c.widths, kRowHeight, -1);
        EXPECT_EQ(RowsOf(layout), c.rows) << c.widths.size();
        EXPECT_EQ(layout.rows, c.count) << c.widths.size();
    }
}

TEST(ContextTabs, TheTabAfterTheCurrentOneIsCutUnlessItStartsARow)
{
    const CContextTabLayout layout = LayoutContextTabs(CRect(0, 0, 200, 40), {40, 40, 40, 40, 40}, kRowHeight, 1);
    EXPECT_EQ(layout.tabs[1].points, 4);
    ASSERT_EQ(layout.tabs[2].points, 5);
    // Tab 2 starts at 96. Its outline begins halfway along the slant, 4 in and at height 8, and
    // reaches the top edge 8 in, which gives it a fifth point.
    EXPECT_EQ(layout.tabs[2].outline[0], CPoint(96 + 4, 8));
    EXPECT_EQ(layout.tabs[2].outline[4], CPoint(96 + 8, 1));
    // The current tab's right slant now belongs to it, not to the cut tab after it.
    EXPECT_EQ(ContextTabAt(layout, CPoint(101, 3)), 1);
    // Tab 3 is the last of the first row, so tab 4 follows the current one but has no neighbour on
    // its left.
    const CContextTabLayout last = LayoutContextTabs(CRect(0, 0, 200, 40), {40, 40, 40, 40, 40}, kRowHeight, 3);
    EXPECT_EQ(last.tabs[4].points, 4) << "a tab that starts a row is never cut";
}

TEST(ContextTabs, HitTestDropTargetAndMarker)
{
    const CContextTabLayout layout = LayoutContextTabs(CRect(0, 0, 300, 40), {40, 40}, kRowHeight, -1);
    EXPECT_EQ(ContextTabAt(layout, CPoint(30, 8)), 0);
    EXPECT_EQ(ContextTabAt(layout, CPoint(70, 8)), 1);
    // The tabs narrow downwards: at height 14 the left slant has moved in further than 2 pixels.
    EXPECT_EQ(ContextTabAt(layout, CPoint(2, 14)), -1) << "outside the left slant";
    EXPECT_EQ(ContextTabAt(layout, CPoint(200, 8)), -1);
    EXPECT_EQ(ContextDropTarget(layout, 2, CPoint(70, 8)), 1);
    EXPECT_EQ(ContextDropTarget(layout, 2, CPoint(200, 8)), 2) << "right of the last tab: the end";
    int x = 0, top = 0;
    ASSERT_TRUE(ContextDropMarker(layout, 1, 2, x, top));
    EXPECT_EQ(x, 48);
    ASSERT_TRUE(ContextDropMarker(layout, 2, 2, x, top));
    // The end marker stands at 96, where a third tab would start.
    EXPECT_EQ(x, 48 + 8 + 40);
    // With two tabs, 2 is still a valid target, meaning the end; -1 and 3 are outside and give no
    // marker.
    EXPECT_FALSE(ContextDropMarker(layout, -1, 2, x, top));
    EXPECT_FALSE(ContextDropMarker(layout, 3, 2, x, top));
}

} // namespace
