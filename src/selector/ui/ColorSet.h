#pragma once
// The colours of the screen elements from the "ColorSet" rows of the settings: each row holds a
// palette index 0-15, or 16 and above for the row's system colour.

#include <wx/colour.h>
#include <wx/settings.h>

#include "platform/Types.h"

// Rows of the colour set that the selector and its panes paint with.
enum ColorSetRow {
    kColorSelectorBackground = 0,
    kColorSelectorText = 1,
    kColorSelectorHighlight = 2,
    kColorSelectorHighlightText = 3,
    kColorSelectorSizeBar = 6,
    kColorSelectorSizeBarBackground = 7,
    kColorFolderEmptyBackground = 10,
    kColorFolderEmptyText = 11,
    kColorFolderActiveBackground = 12,
    kColorFolderActiveText = 13,
};

// The system colour a row stands for at index 16.
wxSystemColour ColorSetSystemColour(int row);
// The colour a row paints with now: its palette colour, or its system colour.
wxColour ColorSetColour(int row);
COLORREF ColorSetColorRef(int row);
// A palette index 0-15 as a colour; other indexes give the fallback.
wxColour PaletteColourOr(int index, const wxColour& fallback);
// Lightness below 120 of 240: icons on it are drawn with complemented colours.
bool IsDarkColour(const wxColour& colour);
// After a change of the colour set: the mark-up colours, the main selector's icons and colours,
// and a repaint of every window of the program.
void ApplyColorSetToWindows();
