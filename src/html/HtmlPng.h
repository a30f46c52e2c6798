#pragma once
// Pictures of the HTML export as PNG data.

#include <string>

struct CRgbBitmap;

// False (out unchanged) for an empty bitmap or when the encoder fails.
bool WriteBitmapAsPng(const CRgbBitmap& bitmap, std::string& out);
