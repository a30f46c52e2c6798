#pragma once
// The web page view's toolbar band: which of its buttons show when the band is narrower than
// the row, the rest going to the chevron's menu.

#include <vector>

struct CBandFit {
    int shown = 0;        // the leading buttons that lie fully inside the band
    bool chevron = false; // the chevron shows (not every button fits)
};

// Buttons of the widths, in order from the band's left edge with gap pixels after each, in a
// band room pixels wide; when they do not all fit, the band ends with a chevron of chevronWidth.
CBandFit FitBandButtons(const std::vector<int>& widths, int gap, int room, int chevronWidth);
