/*
 * Samples a rectangle of a bitmap into a wxImage by nearest pixel and paints it on a device
 * context. Conversion and drawing share one scaling helper: it cuts the rectangle out unless it is
 * the whole picture, converts the cut to 24 bits and copies it sample by sample. The copy turns
 * the rows from bottom-up to top-down and BGR into RGB. Failures come back as an invalid image or
 * as false.
 */
#include "images/ui/DibDraw.h"

#include "foundation/AppUtil.h"
#include "images/Dib.h"

#include <wx/bitmap.h>
#include <wx/dc.h>
#include <wx/image.h>

#include <cstdint>
#include <vector>

namespace {

// Right and bottom are exclusive, so they may equal the width and height, which left and top may
// not.
bool IsInside(const CDIBitmap& bitmap, const RECT& r)
{
    const CSize size = bitmap.GetDimensions();
    return r.left >= 0 && r.left < size.cx && r.right >= 1 && r.right <= size.cx && r.top >= 0 && r.top < size.cy &&
           r.bottom >= 1 && r.bottom <= size.cy && r.top < r.bottom && r.left < r.right;
}

// The source rectangle as an RGB image of width × height: pixel (x, y) takes the source pixel
// (x × source width / width, y × source height / height), so that whole factors repeat pixels.
wxImage ScaledImage(const CDIBitmap& bitmap, const RECT& source, LONG width, LONG height)
{
    if (!bitmap.HasPixels() || !IsInside(bitmap, source) || width <= 0 || height <= 0) return {};
    const CSize size = bitmap.GetDimensions();
    CDIBitmap part;
    const CDIBitmap* picture = &bitmap;
    if (!(CRect(source) == CRect(0, 0, size.cx, size.cy))) {
        part.CopyRect(bitmap, source);
        if (!part.HasPixels()) return {};
        picture = &part;
    }
    CDIBitmap colours;
    if (!colours.ConvertTo24Bit(*picture)) return {};
    const CSize from = colours.GetDimensions();
    wxImage image(width, height, false);
    if (!image.IsOk()) return {};
    // Byte offset of the source column for each destination x, worked out once for all rows: 2
    // pixels drawn 4 wide give 0, 0, 3, 3.
    std::vector<size_t> columns(static_cast<size_t>(width));
    for (LONG x = 0; x < width; ++x)
        columns[static_cast<size_t>(x)] = 3 * static_cast<size_t>(int64_t{x} * from.cx / width);
    unsigned char* rgb = image.GetData();
    for (LONG y = 0; y < height; ++y) {
        const LONG topDown = static_cast<LONG>(int64_t{y} * from.cy / height);
        // Bitmap rows count from the bottom: in a picture of 10 rows, top-down row 0 is GetRow(9).
        const BYTE* row = colours.GetRow(from.cy - 1 - topDown);
        for (LONG x = 0; x < width; ++x, rgb += 3) {
            const BYTE* bgr = row + columns[static_cast<size_t>(x)];
            rgb[0] = bgr[2];
            rgb[1] = bgr[1];
            rgb[2] = bgr[0];
        }
    }
    return image;
}

} // namespace

wxImage DibToImage(const CDIBitmap& bitmap, const RECT& source)
{
    // A target as large as the source gives a scale of 1.
    const CRect r(source);
    return ScaledImage(bitmap, source, r.Width(), r.Height());
}

wxImage DibToImage(const CDIBitmap& bitmap)
{
    if (!bitmap.HasPixels()) return {};
    const CSize size = bitmap.GetDimensions();
    return DibToImage(bitmap, RECT{0, 0, size.cx, size.cy});
}

bool DrawDib(const CDIBitmap& bitmap, wxDC& dc, const RECT& destination, const RECT& source)
{
    if (!bitmap.HasPixels()) return false;
    if (!IsInside(bitmap, source)) {
        ReportAssertFailure("source rectangle outside the bitmap", __FILE__, __LINE__);
        return false;
    }
    const CRect target(destination);
    if (target.Width() <= 0 || target.Height() <= 0) return false;
    const wxImage image = ScaledImage(bitmap, source, target.Width(), target.Height());
    if (!image.IsOk()) return false;
    const wxBitmap drawn(image);
    if (!drawn.IsOk()) return false;
    dc.DrawBitmap(drawn, target.left, target.top, false);
    return true;
}
