#pragma once
// The program's menu icons and toolbar pictures: toolbar pictures are icons of the Tango theme
// or pictograms drawn in code, some with a small badge; menu icons are pictograms for the
// common commands and a tinted tile for the others; and the "NEW" badge of new features.

#include <cstdint>

class wxBitmap;
class wxColour;
class wxDC;
class wxRect;

// 16 x 16 picture of a menu icon number; an invalid bitmap for 0.
wxBitmap MenuIconBitmap(std::uint32_t icon);
// 16 x 16 picture of a toolbar strip picture; name gives the letter of the tile that stands in
// for a picture number without a picture (or whose theme icon is not installed).
wxBitmap ToolbarPictureBitmap(int image, const char* name);
// Whether a toolbar strip picture has its own picture here (its theme icon installed).
bool HasToolbarPicture(int image);
// Paints every toolbar picture of its own and every pictogram menu icon into their caches.
void PaintPicturesAhead();
// The start-up picture (420 x 260) with a light band at the bottom for the status line, which
// SplashTextRect gives.
wxBitmap SplashPictureBitmap();
wxRect SplashTextRect();
// The program's 32 x 32 icon, as the About box shows it.
wxBitmap ProgramIconBitmap();
// The envelope of waiting mail, 16 x 16, filled with `fill` (the toolbar's and the notification
// area's take two reds, so that each can be told apart).
void DrawMailEnvelope(wxDC& dc, const wxColour& fill);
