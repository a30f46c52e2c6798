// Random bytes as a JPEG and as a PNG file: a decoded picture has the size its header states,
// within the pixel limit and at most 1,024 pixels a byte of a JPEG; a refused one leaves the bitmap
// empty; what decodes encodes again.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "FuzzCheck.h"
#include "foundation/AppUtil.h"
#include "foundation/Threads.h"
#include "images/Dib.h"
#include "images/ImageCodecs.h"

namespace {

void CheckDecoded(bool decoded, const CDIBitmap& bitmap, SIZE header)
{
    if (!decoded) {
        fuzz::Check(bitmap.IsEmpty());
        return;
    }
    const CSize size = bitmap.GetDimensions();
    fuzz::Check(bitmap.GetDepth() == 24);
    fuzz::Check(IsAcceptableDibSize(size.cx, size.cy));
    fuzz::Check(size.cx == header.cx && size.cy == header.cy);
}

void Reencode(const CDIBitmap& bitmap)
{
    if (bitmap.IsEmpty() || uint64_t(bitmap.GetDimensions().cx) * bitmap.GetDimensions().cy > 4096)
        return;
    std::vector<BYTE> jpeg, png;
    fuzz::Check(CompressJpeg(bitmap, 75, false, jpeg));
    fuzz::Check(WriteDibAsPng(bitmap, png));
    CDIBitmap again;
    fuzz::Check(DecompressJpeg(jpeg.data(), jpeg.size(), again));
    fuzz::Check(ReadPng(png.data(), png.size(), again, 0xFFFFFF));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Begin(data, size);
    AssertEnabled = false;
    static CGlobalData context; // the PNG reader's messages need the thread's context
    SetThreadContext(&context);
    CDIBitmap jpeg;
    CheckDecoded(DecompressJpeg(data, size, jpeg), jpeg, GetJpegPixelSize(data, size));
    // A decoded JPEG's pixels are bounded by its bytes (the work and memory with them).
    fuzz::Check(jpeg.IsEmpty() || uint64_t(jpeg.GetDimensions().cx) * uint64_t(jpeg.GetDimensions().cy) <= 1024 * size);
    Reencode(jpeg);
    CDIBitmap thumbnail;
    if (DecompressJpegForBox(data, size, 64, 64, thumbnail)) {
        const SIZE full = GetJpegPixelSize(data, size);
        fuzz::Check(thumbnail.GetDimensions().cx <= full.cx && thumbnail.GetDimensions().cy <= full.cy);
    } else {
        fuzz::Check(thumbnail.IsEmpty());
    }
    CDIBitmap png;
    CheckDecoded(ReadPng(data, size, png, 0xFFFFFF), png, ReadPngSize(data, size));
    Reencode(png);
    return 0;
}
