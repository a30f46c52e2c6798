#pragma once
// The selector's icon set, drawn in code: 122 icons of 16 x 16 pixels, icon n (from 1) for the
// marks that items put on their lines (topics expanded or collapsed, notes, links, status marks).

#include <wx/bitmap.h>

#include <vector>

constexpr int kSelectorIconCount = 122;

// Icon n (1 to kSelectorIconCount) with a mask that makes its background transparent.
// Complemented, every colour of the icon but its transparent background is inverted (for a dark
// list background).
wxBitmap SelectorIconBitmap(int icon, bool complemented = false);
std::vector<wxBitmap> SelectorIconSet(bool complemented = false);
// The plain set painted now, ahead of the first selector that shows it.
void PaintSelectorIconsAhead();
