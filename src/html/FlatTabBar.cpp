/*
 * Turns caption widths into tab rectangles and answers clicks against such rectangles, so one
 * layout can serve both drawing and hit testing. The colours are mixed channel by channel from the
 * face colour.
 */
#include "html/FlatTabBar.h"

std::vector<RECT> CFlatTabMetrics::LayOut(const std::vector<int>& textWidths) const
{
    std::vector<RECT> tabs;
    int x = kLeftMargin;
    for (const int width : textWidths) {
        // Padding goes on both sides: widths 20 and 30 give tabs from 10 to 40 and from 40 to 80.
        const int right = x + width + 2 * kPadding;
        tabs.push_back(RECT{x, kTopMargin, right, BarHeight() - kBottomMargin});
        x = right;
    }
    return tabs;
}

int HitTestFlatTabs(const std::vector<RECT>& tabs, int x, int y)
{
    for (size_t i = 0; i < tabs.size(); ++i) {
        const RECT& r = tabs[i];
        // Right and bottom edges are excluded, so x = 40 between two touching tabs belongs to the
        // second alone.
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom)
            return int(i);
    }
    return -1;
}

int FlatTabClicked(const std::vector<RECT>& tabs, int current, int x, int y)
{
    const int hit = HitTestFlatTabs(tabs, x, y);
    return hit == current ? -1 : hit;
}

COLORREF FlatTabLightColor(COLORREF face)
{
    const int r = GetRValue(face), g = GetGValue(face), b = GetBValue(face);
    // A channel of 192 becomes 192 + 126 / 3 = 234; 255 stays 255.
    return RGB(r + 2 * (255 - r) / 3, g + 2 * (255 - g) / 3, b + 2 * (255 - b) / 3);
}

COLORREF FlatTabDimColor(COLORREF face) { return RGB(GetRValue(face) / 3, GetGValue(face) / 3, GetBValue(face) / 3); }
