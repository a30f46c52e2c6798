#pragma once
// Bitmaps at the wx boundary.

#include <wx/image.h>

class CDIBitmap;

// The bitmap's picture (any depth) as a wx image; not ok for an empty bitmap.
wxImage DibToWxImage(const CDIBitmap& bitmap);
