#pragma once
// The 19 pictures of the image item's own button strip (bitmap 163), drawn in code.

#include <wx/bitmap.h>

#include "app/AppHost.h"

// 16 x 16 picture number image (0..18) of the strip; invalid for any other number.
wxBitmap ImageToolbarPicture(int image);
class CImageToolbarStrip final : public IItemToolbarStrips
{
public:
    bool GetStripPicture(int strip, int image, wxBitmap& picture) override;
};
