// Random bytes as a packed bitmap (clipboard or drop): attached only when header, masks, colour
// table and rows fit; what is accepted goes through the conversions and transforms.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "FuzzCheck.h"
#include "foundation/AppUtil.h"
#include "images/Dib.h"

namespace {

void Exercise(const CDIBitmap& packed, uint64_t length)
{
    const CSize size = packed.GetDimensions();
    fuzz::Check(uint64_t{packed.GetHeaderSize()} + packed.GetPixelBlockSize() <= length);
    fuzz::Check(IsAcceptableDibSize(size.cx, size.cy));

    CDIBitmap copy;
    fuzz::Check(copy.Copy(packed));
    fuzz::Check(copy.SameFormat(packed) && copy.SameColorTable(packed));

    CDIBitmap colours;
    fuzz::Check(colours.ConvertTo24Bit(packed));
    for (LONG row : {LONG{0}, size.cy - 1})
        for (LONG x : {LONG{0}, size.cx - 1}) fuzz::Check(colours.GetPixel(x, row) == packed.GetPixelRGB(x, row));

    CDIBitmap part;
    part.CopyRect(packed, RECT{size.cx / 3, 0, size.cx, size.cy});
    fuzz::Check(part.HasPixels());
    fuzz::Check(part.GetPixel(0, 0) == packed.GetPixel(size.cx / 3, 0));

    fuzz::Check(copy.Rotate(90) && copy.Rotate(270) && copy.Mirror() && copy.Mirror());
    for (LONG row = 0; row < size.cy; ++row)
        for (LONG x = 0; x < size.cx; ++x) fuzz::Check(copy.GetPixel(x, row) == packed.GetPixel(x, row));

    copy.AdjustBrightnessContrast(30, -20);
    copy.AdjustColors(5, -5, 10);
    copy.MakeBlackAndWhite();
    fuzz::Check(colours.Paste(packed, 0, 0));
    fuzz::Check(colours.ChangeCanvas(1, -1, 2, 0, RGB(1, 2, 3)));
    fuzz::Check(colours.Resize(size.cx / 2 + 1, size.cy * 2));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Begin(data, size);
    AssertEnabled = false;
    // The bitmap reads its header in place: aligned memory, as the clipboard hands it over.
    std::vector<uint32_t> words((size + 3) / 4);
    if (size != 0) std::memcpy(words.data(), data, size);
    CDIBitmap packed;
    const bool accepted = packed.AttachPackedDib(words.data(), size);
    fuzz::Check(accepted == CheckPackedDib(words.data(), size));
    if (accepted) Exercise(packed, size);
    fuzz::Check(!accepted || packed.DetachPackedDib() == words.data());
    return 0;
}
