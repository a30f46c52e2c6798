/*
 * Prints a bitmap at a scale worked out from the printer's resolution, the space left on the page
 * or a given target rectangle, and splits it over several pages when it is larger than the area.
 * PrintImage chooses the area, MakeImagePrintGeometry the scale, and PrintImageTiles walks the
 * tiles and hands each one to a drawing callback. A picture that belongs to no item takes the same
 * path through a temporary item and view. A result of true also covers the cases where there was
 * nothing to print; false comes from the print context refusing a new page or the closing
 * paragraph.
 */
#include "images/ImagePrint.h"

#include <algorithm>
#include <cstdint>

#include "elements/ElemData.h"
#include "elements/PrintContext.h"
#include "foundation/AppUtil.h"
#include "images/Dib.h"
#include "images/ImageData.h"
#include "images/ImageViewState.h"
#include "images/ImagesHost.h"
#include "images/PictureLoader.h"

namespace {

// The zoom at which the image shows at its recorded physical size (100 without a resolution).
int PhysicalZoom(const CDIBitmap& bitmap)
{
    const BITMAPINFOHEADER* header = bitmap.GetHeader();
    if (!header || header->biXPelsPerMeter == 0 || header->biYPelsPerMeter == 0)
        return 100;
    // 0.0254 metres make an inch, so the divisor is the image's pixels per inch. An image with
    // 11811 pixels per metre has about 300, which gives a zoom of a third of the screen
    // resolution's number. Only the horizontal resolution enters the result.
    return int(kImagePrintScreenDpi * 100 / (header->biXPelsPerMeter * 0.0254));
}

} // namespace

CImagePrintGeometry MakeImagePrintGeometry(const CDIBitmap& bitmap, SIZE screenDpi, SIZE printDpi, const RECT& area,
                                           bool fit, bool hasTarget)
{
    CImagePrintGeometry geometry;
    // The geometry keeps only a pointer, so the bitmap must outlive it.
    geometry.bitmap = &bitmap;
    const CSize size = bitmap.GetDimensions();
    const LONG width = size.cx, height = size.cy;
    ASSERT(width > 0 && height > 0);
    geometry.source = CRect(0, 0, width, height);
    if (width <= 0 || height <= 0)
        return geometry;
    const CRect frame(area);
    // With a target each axis gets its own scale, so the whole image fills the frame even if its
    // proportions change; the resolutions and fit play no part.
    if (hasTarget) {
        geometry.scaleX = float(frame.Width()) / float(width);
        geometry.scaleY = float(frame.Height()) / float(height);
    } else {
        // One image pixel counts as one screen pixel. With 96 on screen and 600 in print the scale
        // is 6.25, so 800 columns print 5000 dots wide. The lower limit of 1 prevents a division
        // by zero.
        geometry.scaleX = float(printDpi.cx) / float(std::max<LONG>(screenDpi.cx, 1));
        geometry.scaleY = float(printDpi.cy) / float(std::max<LONG>(screenDpi.cy, 1));
        if (fit) {
            // The smaller ratio serves both axes, which keeps the proportions and lets the image
            // fit both ways. If 5000 dots meet a frame 4000 wide and the height has room, the
            // factor is 0.8. It can also be above 1, which enlarges a small image.
            const float factor = std::min(float(frame.Width()) / (geometry.scaleX * float(width)),
                                          float(frame.Height()) / (geometry.scaleY * float(height)));
            geometry.scaleX *= factor;
            geometry.scaleY *= factor;
        }
    }
    geometry.printedWidth = LONG(float(width) * geometry.scaleX);
    geometry.printedHeight = LONG(float(height) * geometry.scaleY);
    return geometry;
}

bool PrintImageTiles(CPrintContext& context, const CImagePrintGeometry& geometry, const RECT& area,
                     const ImageTileDrawer& draw)
{
    const CRect frame(area);
    const LONG areaWidth = frame.Width(), areaHeight = frame.Height();
    ASSERT(areaWidth > 0 && areaHeight > 0);
    ASSERT(!geometry.source.IsRectEmpty());
    // The printed size is cut to whole dots, so a tiny image at a small scale can come out as 0.
    // Such a case, like an empty area or source, only ends the paragraph.
    if (areaWidth <= 0 || areaHeight <= 0 || geometry.source.IsRectEmpty() || geometry.printedWidth <= 0 ||
        geometry.printedHeight <= 0)
        return context.AdvanceParagraph(false);

    const LONG sourceWidth = geometry.source.Width();
    LONG sx = geometry.source.left, sy = geometry.source.top;
    // What remains is counted twice, in image pixels (rw, rh) and in printed dots (pw, ph). The
    // image pixels decide when a row of tiles and the whole image are done.
    LONG rw = sourceWidth, rh = geometry.source.Height();
    LONG pw = geometry.printedWidth, ph = geometry.printedHeight;
    LONG lastHeight = 0;
    for (;;) {
        // A remainder that fits takes all columns left, so rounding never loses any. With 1000
        // columns at scale 2 and an area 800 wide, the tiles take 400, 400 and 200 columns and
        // print 800, 800 and 400 dots wide.
        LONG tileWidth = pw, tileColumns = rw;
        if (pw > areaWidth) {
            tileWidth = areaWidth;
            // At least one column a tile, and never more than remain.
            tileColumns = std::clamp(LONG(float(areaWidth) / geometry.scaleX), LONG{1}, rw);
        }
        pw -= tileWidth;
        rw -= tileColumns;
        LONG tileHeight = ph, tileRows = rh;
        if (ph > areaHeight) {
            tileHeight = areaHeight;
            tileRows = std::clamp(LONG(float(areaHeight) / geometry.scaleY), LONG{1}, rh);
        }
        // Every tile starts at the frame's top left corner, since each one after the first has a
        // page of its own.
        const RECT destination{frame.left, frame.top, frame.left + tileWidth, frame.top + tileHeight};
        const RECT source{sx, sy, sx + tileColumns, sy + tileRows};
        if (draw)
            draw(destination, source);
        context.x = destination.right;
        context.y = destination.bottom;
        lastHeight = tileHeight;
        // Tiles go from left to right first; the next row of tiles begins only when no columns
        // remain.
        if (rw > 0) {
            sx += tileColumns;
            if (!context.NewPage())
                return false;
            continue;
        }
        rh -= tileRows;
        if (rh <= 0)
            break;
        sy += tileRows;
        // A new row of tiles starts again at the left edge with the full width, both in image
        // pixels and in dots.
        sx = geometry.source.left;
        rw = sourceWidth;
        pw = geometry.printedWidth;
        ph -= tileHeight;
        if (!context.NewPage())
            return false;
    }
    // Only the last tile's height counts here, because the earlier tiles are on pages already
    // left.
    context.PadItemHeight(lastHeight);
    return context.AdvanceParagraph(false);
}

int ImagePrintFitZoom(SIZE image, int physicalZoom, LONG width, LONG height)
{
    // An empty image has nothing to fit and would divide by zero below, so the zoom comes back
    // unchanged and unclamped.
    if (image.cx <= 0 || image.cy <= 0)
        return physicalZoom;
    int widthZoom = physicalZoom;
    if (int64_t(physicalZoom) * image.cx / 100 > width)
        widthZoom = int(int64_t(width) * 100 / image.cx);
    int heightZoom = physicalZoom;
    if (int64_t(physicalZoom) * image.cy / 100 > height)
        heightZoom = int(int64_t(height) * 100 / image.cy);
    // The tighter side decides. An image of 1000 by 500 at physical zoom 100 in a space of 400 by
    // 400 gives 40 for the width and 80 for the height, so 40 is used if the view's limits allow
    // it.
    return std::clamp(std::min(widthZoom, heightZoom), CImageViewState::kMinZoom, CImageViewState::kMaxStepZoom);
}

bool PrintImage(CImageViewState& view, CPrintContext& context, const RECT* target)
{
    CDIBitmap* bitmap = view.GetCurrentBitmap();
    if (!bitmap || !bitmap->HasPixels() || bitmap->GetDimensions().cx <= 0 || bitmap->GetDimensions().cy <= 0)
        return true;
    CRect area;
    if (target) {
        CElementData* item = view.GetItem();
        const CRect display = item ? CRect(item->GetDisplayRect()) : CRect();
        const LONG w = display.Width(), h = display.Height();
        if (w <= 0 || h <= 0)
            return true;
        const int setting = view.GetZoomSetting();
        // A positive stored zoom is used as it is; anything else, such as -1 for fit, is worked
        // out from the item's display size. The zoom is set on the view passed in and is not put
        // back afterwards.
        const int zoom = setting > 0 ? setting
                                     : ImagePrintFitZoom(view.GetImageSize(), PhysicalZoom(*bitmap), w, h);
        view.SetZoom(zoom, false);
        view.RecalcDisplaySize();
        const CSize shown = view.GetDisplaySize();
        const LONG width = std::min(shown.cx, w), height = std::min(shown.cy, h);
        // Centres the shown part in the item's display: 200 pixels shown in a width of 400 run
        // from 100 to 300.
        CRect inside((w - width) / 2, (h - height) / 2, (w - width) / 2 + width, (h - height) / 2 + height);
        inside.IntersectRect(inside, CRect(0, 0, w, h));
        if (inside.IsRectEmpty())
            return true;
        const CPoint origin = view.GetOrigin();
        RECT snapped{inside.left - origin.x, inside.top - origin.y, inside.right - origin.x, inside.bottom - origin.y};
        view.WindowToImageRect(snapped);
        const int current = view.GetZoom();
        // Back from image pixels to display pixels at the current zoom, so that the printed edges
        // follow whole image pixels.
        const CRect s(LONG(int64_t(snapped.left) * current / 100) + origin.x,
                      LONG(int64_t(snapped.top) * current / 100) + origin.y,
                      LONG(int64_t(snapped.right) * current / 100) + origin.x,
                      LONG(int64_t(snapped.bottom) * current / 100) + origin.y);
        if (s.IsRectEmpty())
            return true;
        const CRect t(*target);
        const double tw = t.Width(), th = t.Height();
        // Carries the shown part over to the target in proportion. If it runs from 100 to 300 in a
        // display 400 wide, and the target starts at 50 and is 200 wide, the area runs from 100 to
        // 200.
        area = CRect(t.left + LONG(tw * s.left / w), t.top + LONG(th * s.top / h), t.left + LONG(tw * s.right / w),
                     t.top + LONG(th * s.bottom / h));
    } else {
        // Without a target the image gets the space from the current print position down to the
        // bottom of the page.
        area = CRect(context.left, context.y, context.right, context.bottom);
    }
    if (area.IsRectEmpty())
        return true;
    IDrawContext& dc = context.GetDC();
    const CPrintEnvironment& environment = context.GetEnvironment();
    const CImagePrintGeometry geometry =
        MakeImagePrintGeometry(*bitmap, SIZE{kImagePrintScreenDpi, kImagePrintScreenDpi},
                               SIZE{dc.PixelsPerInchX(), dc.PixelsPerInchY()}, area, environment.fitImageToPage,
                               target != nullptr);
    IImagesEnvironment& host = ImagesHost().environment.Get();
    return PrintImageTiles(context, geometry, area, [&](const RECT& destination, const RECT& source) {
        host.DrawPrintedTile(context, *bitmap, destination, source);
    });
}

bool PrintPictureAsImageItem(CPrintContext& context, const std::string& bytes, const std::string& kind)
{
    CDIBitmap bitmap;
    // A picture that cannot be decoded counts as nothing to print, so the caller receives true and
    // no failure.
    if (bytes.empty() || !DecodePictureFile(bitmap, reinterpret_cast<const BYTE*>(bytes.data()), bytes.size(), kind) ||
        !bitmap.HasPixels())
        return true;
    CCompressedImage compressed;
    if (!compressed.Compress(bitmap, CCompressedImage::CI_JPEG, 100, false))
        return true;
    // The item is declared before the view that is attached to it, so the view is destroyed first
    // and never outlives its item.
    CImageData image;
    image.SetCompressedImage(compressed, false);
    CImageViewState view;
    view.AttachItem(&image);
    view.LoadFromItem();
    return PrintImage(view, context, nullptr);
}
