/*
 * Copies a bitmap into a wx image, whose pixels are red, green, blue with the top row first.
 */
#include "images/ui/WxDib.h"

#include "images/Dib.h"

wxImage DibToWxImage(const CDIBitmap& bitmap)
{
    if (!bitmap.HasPixels())
        return wxImage();
    const CSize size = bitmap.GetDimensions();
    wxImage image(size.cx, size.cy, false);
    unsigned char* out = image.GetData();
    const WORD depth = bitmap.GetDepth();
    for (LONG y = 0; y < size.cy; ++y) {
        // Bitmap rows count from the bottom: with 100 rows, y 0 reads row 99.
        const LONG row = size.cy - 1 - y;
        if (depth == 24 || depth == 32) {
            const BYTE* in = bitmap.GetRow(row);
            const int step = depth / 8;
            for (LONG x = 0; x < size.cx; ++x, in += step, out += 3) {
                // Stored as blue, green, red; at 32 bits the step of 4 passes over the fourth
                // byte.
                out[0] = in[2];
                out[1] = in[1];
                out[2] = in[0];
            }
            continue;
        }
        for (LONG x = 0; x < size.cx; ++x, out += 3) {
            // 0x112233 gives 0x11, 0x22, 0x33.
            const DWORD rgb = bitmap.GetPixelRGB(x, row);
            out[0] = BYTE(rgb >> 16);
            out[1] = BYTE(rgb >> 8);
            out[2] = BYTE(rgb);
        }
    }
    return image;
}
