#pragma once
// The flat tab bar's measures: tabs hanging from a strip at the top, laid out left to right from
// their text widths, and the colours derived from the button face.

#include <vector>

#include "platform/Types.h"

struct CFlatTabMetrics {
    static constexpr int kLeftMargin = 10;
    static constexpr int kTopMargin = 5;
    static constexpr int kBottomMargin = 5;
    static constexpr int kPadding = 5;
    static constexpr int kTextOffset = 2;

    int textHeight = 0;
    // The height the owner gives the bar's window.
    int BarHeight() const { return kBottomMargin + 2 * kTextOffset + textHeight + kTopMargin; }
    // Each tab's rectangle for its caption's text width, left to right.
    std::vector<RECT> LayOut(const std::vector<int>& textWidths) const;
};

// The first tab whose rectangle holds the point; -1 for none.
int HitTestFlatTabs(const std::vector<RECT>& tabs, int x, int y);
// What a click selects: the tab under the point unless it is already the current one; -1 for
// nothing to tell.
int FlatTabClicked(const std::vector<RECT>& tabs, int current, int x, int y);

// The area below the strip: two thirds of the way from the face to white.
COLORREF FlatTabLightColor(COLORREF face);
// The captions of the other tabs: a third of the face.
COLORREF FlatTabDimColor(COLORREF face);
