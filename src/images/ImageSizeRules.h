#pragma once
// The rules of the resize, add-borders and canvas-size dialogs on their values, without
// windows: what the edits show after a value was typed, a slider moved or a box checked.
// Sizes stay within 1..32767.

#include "platform/Types.h"

// 1 for x <= 0, 32767 above 32767, else x.
LONG LimitImageSide(long long x);
// A percent slider's position: the percent but at most 100.
inline LONG PercentSliderPosition(LONG percent) { return percent < 100 ? percent : 100; }

// ---- Resize ----
struct CResizeFields {
    LONG width = 0;          // new width in pixels
    LONG height = 0;         // new height in pixels
    LONG widthPercent = 100;
    LONG heightPercent = 100;
    bool keep = true;
    bool operator==(const CResizeFields&) const = default;
};

// The stored percents and keep, each percent reset to 100 when it gives no side in 1..32767.
CResizeFields ResizeFromSettings(CSize source, LONG widthPercent, LONG heightPercent, bool keep);
// A number typed into the pixel edit, into the percent edit, or the percent slider moved; of
// the width (horizontal) or the height.
CResizeFields ResizeSideTyped(CSize source, CResizeFields fields, bool horizontal, long long typed);
CResizeFields ResizePercentTyped(CSize source, CResizeFields fields, bool horizontal, long long typed);
CResizeFields ResizeSliderMoved(CSize source, CResizeFields fields, bool horizontal, LONG position);
// "Keep proportion" clicked into the state checked.
CResizeFields ResizeKeepClicked(CSize source, CResizeFields fields, bool checked);

// ---- Add borders ----
enum EBorderSizeMode : int { BORDER_GROW = 0, BORDER_REDUCE = 1, BORDER_CROP = 2 };

struct CBorderFields {
    bool symmetric = true;
    LONG top = 10;
    LONG bottom = 10;
    LONG left = 10;
    LONG right = 10;
    int colorIndex = 15;
    int sizeMode = BORDER_GROW;
    bool operator==(const CBorderFields&) const = default;
};

// Each width limited; with reduce and crop the two opposite widths leave at least one row
// or column of the picture; symmetric makes all four the smallest.
void ValidateBorders(CBorderFields& fields, CSize source);
// A width typed while symmetric: the typed one (limited) becomes all four, then validation.
void BordersSymmetricTyped(CBorderFields& fields, CSize source, long long typed);
// The picture's size after the borders with the mode.
CSize BorderedSize(const CBorderFields& fields, CSize source);

// ---- Canvas size ----
struct CCanvasFields {
    LONG width = 0;  // new width
    LONG height = 0; // new height
    bool centreHorizontally = true;
    bool centreVertically = true;
    // Space added on each side; negative for space cut away.
    LONG top = 0;
    LONG bottom = 0;
    LONG left = 0;
    LONG right = 0;
    bool operator==(const CCanvasFields&) const = default;
};

// Where the picture lies along one direction: the space before it (first) and after it
// (second) so that both add up to newSize - sourceSize.
void PlaceCanvasSide(LONG& before, LONG& after, LONG newSize, LONG sourceSize, bool centred, bool initial);
void PlaceCanvas(CCanvasFields& fields, CSize source, bool initial);
// A new width or height typed (both limited, then placed).
void CanvasSizeTyped(CCanvasFields& fields, CSize source);
// One placement value typed: the first of top, bottom, left and right that differs from
// applied is kept within the new size and its opposite side follows.
void CanvasPlacementTyped(CCanvasFields& fields, const CCanvasFields& applied, CSize source);
