#pragma once
// The program's menu icons and toolbar pictures, drawn in code: pictograms for the common
// commands, a tinted tile for the others, and the "NEW" badge of new features.

#include <cstdint>

class wxBitmap;
class wxRect;

// 16 x 16 picture of a menu icon number; an invalid bitmap for 0.
wxBitmap MenuIconBitmap(std::uint32_t icon);
// 16 x 16 picture of a toolbar strip picture; name gives the tile's letter where no pictogram exists.
wxBitmap ToolbarPictureBitmap(int image, const char* name);
// The start-up picture (420 x 260) with a light band at the bottom for the status line, which
// SplashTextRect gives.
wxBitmap SplashPictureBitmap();
wxRect SplashTextRect();
// The program's 32 x 32 icon, as the About box shows it.
wxBitmap ProgramIconBitmap();
