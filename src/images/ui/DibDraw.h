#pragma once
// A bitmap on a wx device context: a rectangle of the picture stretched into a rectangle.

class CDIBitmap;
class wxDC;
class wxImage;
struct RECT;

// The rectangle (top-down, right and bottom exclusive) of the picture as an RGB image; an
// invalid image when the bitmap is empty or the rectangle is not inside it.
wxImage DibToImage(const CDIBitmap& bitmap, const RECT& source);
wxImage DibToImage(const CDIBitmap& bitmap);

// Draws the source rectangle of the bitmap stretched into the destination rectangle, pixel for
// pixel without smoothing. False, drawing nothing, for an empty bitmap, a source rectangle not
// inside the picture (reported) or an empty destination.
bool DrawDib(const CDIBitmap& bitmap, wxDC& dc, const RECT& destination, const RECT& source);
