#pragma once
// Layout of the contexts pane's tabs: trapezoids hanging from rows of the pane, the tab after
// the current one cut so that the current tab stays in front, hit-testing and the drop marker.
// One routine serves painting and measuring (which only counts rows).

#include <vector>

#include "platform/Types.h"

struct CContextTab
{
    CPoint outline[5];
    int points = 4;   // 5 for a tab cut by the current one before it
    int index = 0;    // the context's index
    int row = 0;
    int left = 0;     // x where the tab starts
    int labelWidth = 0;
    int top = 0;      // the row's top line, where the label is drawn
    int bottom = 0;
};

struct CContextTabLayout
{
    std::vector<CContextTab> tabs; // in context order; contexts after a cut-off row are missing
    int rows = 1;
    int rowHeight = 0;
};

// area: the client rectangle (painting) or 0 to the reserved width - 4 (measuring); current:
// the current context's index, -1 for none.
CContextTabLayout LayoutContextTabs(const CRect& area, const std::vector<int>& labelWidths, int rowHeight,
                                    int current);

// The index of the first tab whose outline holds the point, or -1.
int ContextTabAt(const CContextTabLayout& layout, const CPoint& point);

// The drop target for a pointer inside the pane: the tab under it, or the context count (the end).
int ContextDropTarget(const CContextTabLayout& layout, int contextCount, const CPoint& point);

// The drop marker's x (its line is drawn at x + 4) and row top for a target; false when no tab
// gives it a place.
bool ContextDropMarker(const CContextTabLayout& layout, int target, int contextCount, int& x, int& top);
