#include "selector/ContextTabs.h"
#include "selector/TabOutline.h"

namespace {

constexpr int kSlant = 8;

} // namespace

CContextTabLayout LayoutContextTabs(const CRect& area, const std::vector<int>& labelWidths, int rowHeight,
                                    int current)
{
    CContextTabLayout layout;
    layout.rowHeight = rowHeight;
    CRect r = area;
    r.top += 2;
    r.bottom -= 2;
    const int middle = ((r.top - 1) + (r.top + 14)) / 2;
    int x = r.left;
    int row = 0;
    for (int i = 0; i < int(labelWidths.size()) && x < r.right; ++i) {
        const int w = labelWidths[size_t(i)];
        if (x + 2 * kSlant + w > r.right && x != r.left) {
            x = r.left;
            ++row;
        }
        CContextTab tab;
        tab.index = i;
        tab.row = row;
        tab.left = x;
        tab.labelWidth = w;
        tab.top = r.top - 1 + row * rowHeight;
        tab.bottom = r.top + 14 + row * rowHeight;
        const bool cut = current >= 0 && i == current + 1 && x != r.left && !layout.tabs.empty() &&
                         layout.tabs.back().row == row;
        if (cut) {
            tab.points = 5;
            tab.outline[0] = CPoint(x + kSlant / 2, middle + row * rowHeight);
            tab.outline[1] = CPoint(x + kSlant, tab.bottom);
            tab.outline[2] = CPoint(x + kSlant + w, tab.bottom);
            tab.outline[3] = CPoint(x + 2 * kSlant + w, tab.top);
            tab.outline[4] = CPoint(x + kSlant, tab.top);
        } else {
            tab.outline[0] = CPoint(x, tab.top);
            tab.outline[1] = CPoint(x + kSlant, tab.bottom);
            tab.outline[2] = CPoint(x + kSlant + w, tab.bottom);
            tab.outline[3] = CPoint(x + 2 * kSlant + w, tab.top);
        }
        layout.tabs.push_back(tab);
        x += kSlant + w;
    }
    layout.rows = row + 1;
    return layout;
}

int ContextTabAt(const CContextTabLayout& layout, const CPoint& point)
{
    for (const CContextTab& tab : layout.tabs)
        if (OutlineHolds(tab.outline, tab.points, point))
            return tab.index;
    return -1;
}

int ContextDropTarget(const CContextTabLayout& layout, int contextCount, const CPoint& point)
{
    const int tab = ContextTabAt(layout, point);
    return tab >= 0 ? tab : contextCount;
}

bool ContextDropMarker(const CContextTabLayout& layout, int target, int contextCount, int& x, int& top)
{
    if (target < 0 || target > contextCount || layout.tabs.empty())
        return false;
    if (target == contextCount) {
        const CContextTab& last = layout.tabs.back();
        if (last.index != contextCount - 1)
            return false;
        x = last.left + kSlant + last.labelWidth;
        top = last.top;
        return true;
    }
    for (const CContextTab& tab : layout.tabs)
        if (tab.index == target) {
            x = tab.points == 5 ? tab.left + kSlant : tab.left;
            top = tab.top;
            return true;
        }
    return false;
}
