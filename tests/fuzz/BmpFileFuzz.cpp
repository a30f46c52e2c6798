// Random bytes as a BMP file, a packed bitmap and a BMP stream: what is read fits the bytes and
// the pixel limit and is written back as the same header and rows; what is refused leaves the
// bitmap empty.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "FuzzCheck.h"
#include "foundation/AppUtil.h"
#include "images/BmpFile.h"
#include "images/Dib.h"
#include "platform/File.h"

namespace {

void CheckRead(bool read, const CDIBitmap& bitmap, const uint8_t* packed, size_t length)
{
    if (!read) {
        fuzz::Check(bitmap.IsEmpty());
        return;
    }
    const CSize size = bitmap.GetDimensions();
    fuzz::Check(IsAcceptableDibSize(size.cx, size.cy));
    const uint64_t used = uint64_t(bitmap.GetHeaderSize()) + bitmap.GetPixelBlockSize();
    fuzz::Check(used <= length);
    const std::vector<BYTE> again = BitmapFileBytes(bitmap, false);
    fuzz::Check(again.size() == used && std::memcmp(again.data(), packed, again.size()) == 0);
    const std::vector<BYTE> file = BitmapFileBytes(bitmap, true);
    CMemFile view(file.data(), file.size());
    CDIBitmap back;
    fuzz::Check(LoadBitmapFile(back, view, true));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Begin(data, size);
    AssertEnabled = false;
    {
        CMemFile file(data, size);
        CDIBitmap bitmap;
        CheckRead(LoadBitmapFile(bitmap, file, false), bitmap, data, size);
    }
    if (size >= kBmpFileHeaderSize) {
        CMemFile file(data, size);
        CDIBitmap bitmap;
        CheckRead(LoadBitmapFile(bitmap, file, true), bitmap, data + kBmpFileHeaderSize, size - kBmpFileHeaderSize);
        CDIBitmap streamed;
        CheckRead(LoadBitmapStream(streamed, data, size), streamed, data + kBmpFileHeaderSize,
                  size - kBmpFileHeaderSize);
    }
    return 0;
}
