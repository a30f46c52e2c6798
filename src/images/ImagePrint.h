#pragma once
// Printing a picture: the printed scale of its pixels and the tiles it takes over pages, each
// drawn at the same place of the print area.

#include <functional>
#include <string>

#include "platform/Types.h"

class CDIBitmap;
class CImageViewState;
class CPrintContext;

// The screen resolution image pixels are measured against when no window says otherwise.
inline constexpr int kImagePrintScreenDpi = 96;

struct CImagePrintGeometry {
    const CDIBitmap* bitmap = nullptr;
    float scaleX = 1.0f; // printed device pixels per image pixel
    float scaleY = 1.0f;
    CRect source;        // image pixels
    LONG printedWidth = 0;
    LONG printedHeight = 0;
};

// The whole image into area: stretched to it with a target, else an image pixel as large as a
// screen pixel (printDpi over screenDpi), enlarged or reduced to fill the area with fit.
CImagePrintGeometry MakeImagePrintGeometry(const CDIBitmap& bitmap, SIZE screenDpi, SIZE printDpi, const RECT& area,
                                           bool fit, bool hasTarget);

// Draws one tile: the source rectangle (image pixels) into the destination (device pixels).
using ImageTileDrawer = std::function<void(const RECT& destination, const RECT& source)>;

// The tiles of the printed image over as many pages as it needs, each at the area's top-left
// corner; false as soon as a new page is refused (the job was cancelled), else the answer of the
// paragraph advance after it.
bool PrintImageTiles(CPrintContext& context, const CImagePrintGeometry& geometry, const RECT& area,
                     const ImageTileDrawer& draw);

// The view's image on the job: into the part of target that the picture takes of its item, or
// without one from the cursor to the body's right and bottom edges. True when nothing had to be
// printed; false when the job was cancelled.
bool PrintImage(CImageViewState& view, CPrintContext& context, const RECT* target);
// The fit zoom of an image of the size in an item of W x H at the physical-size zoom.
int ImagePrintFitZoom(SIZE image, int physicalZoom, LONG width, LONG height);

// A picture of another item (an Attachment item's file; kind as DecodePictureFile takes it)
// printed as an image item prints its own: a temporary image item holds it as JPEG at quality
// 100 and a view without a window prints it from the cursor over the pages it needs. True when
// the bytes hold no picture; false when the job was cancelled.
bool PrintPictureAsImageItem(CPrintContext& context, const std::string& bytes, const std::string& kind);
