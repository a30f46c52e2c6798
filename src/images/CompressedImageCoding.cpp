// The decoding and encoding side of the compressed image: the holder itself is the foundation's.
#include "foundation/CompressedImage.h"

#include <cstring>

#include "foundation/AppUtil.h"
#include "images/BmpFile.h"
#include "images/Dib.h"
#include "images/ImageCodecs.h"
#include "images/ImagesHost.h"

namespace {

// Gives pixels only for JPEG and PNG. Any other kind is reported as a caller's error and fails,
// which is why Adopt can use this as its test of new data.
bool DecodeBytes(const BYTE* bytes, std::size_t size, CCompressedImage::Kind kind, CDIBitmap& bitmap)
{
    switch (kind) {
    case CCompressedImage::CI_JPEG:
        return DecompressJpeg(bytes, size, bitmap);
    case CCompressedImage::CI_PNG:
        return ReadPng(bytes, size, bitmap, ImagesHost().environment.Get().GetWindowColor());
    default:
        ReportAssertFailure(__FILE__, __LINE__);
        return false;
    }
}

// Encodes a 24-bit bitmap; kind none means JPEG.
bool EncodeBitmap(const CDIBitmap& bitmap, CCompressedImage::Kind kind, int quality, bool greyscale,
                  std::vector<BYTE>& out, CCompressedImage::Kind& written)
{
    if (kind == CCompressedImage::CI_NONE)
        kind = CCompressedImage::CI_JPEG;
    // Reports the kind really used, so that a request for none is stored as JPEG; Adopt would
    // refuse none.
    written = kind;
    switch (kind) {
    case CCompressedImage::CI_JPEG:
        return CompressJpeg(bitmap, quality, greyscale, out);
    case CCompressedImage::CI_PNG:
        return WriteDibAsPng(bitmap, out);
    default:
        ReportAssertFailure(__FILE__, __LINE__);
        return false;
    }
}

} // namespace

// The target is emptied first, so it does not keep an old picture when there is nothing to decode.
bool CCompressedImage::Decompress(CDIBitmap& bitmap) const
{
    bitmap.Clear();
    if (m_bytes.empty())
        return false;
    return DecodeBytes(m_bytes.data(), m_bytes.size(), m_kind, bitmap);
}

bool CCompressedImage::Adopt(std::vector<BYTE> bytes, Kind kind)
{
    if (bytes.empty() || kind == CI_NONE) {
        ReportAssertFailure(__FILE__, __LINE__);
        return false;
    }
    // The old picture stays until the new bytes are known to decode.
    CDIBitmap check;
    // A full decode whose pixels are thrown away, so each adoption costs the time and memory of
    // one decoded picture.
    if (!DecodeBytes(bytes.data(), bytes.size(), kind, check))
        return false;
    m_bytes = std::move(bytes);
    m_kind = kind;
    return true;
}

// Brings the bitmap to 24 bits if needed, encodes it, and hands the result to Adopt, which decodes
// it once more before it replaces the old bytes. A failure at any of these steps leaves the held
// picture as it was.
bool CCompressedImage::Compress(const CDIBitmap& bitmap, Kind kind, int quality, bool greyscale)
{
    if (!bitmap.HasPixels()) {
        ReportAssertFailure(__FILE__, __LINE__);
        return false;
    }
    CDIBitmap converted;
    // Points at the caller's bitmap or at the converted one, so a 24-bit bitmap is encoded without
    // being copied.
    const CDIBitmap* source = &bitmap;
    if (bitmap.GetDepth() != 24) {
        if (!converted.ConvertTo24Bit(bitmap)) {
            ShowIncompatibleImageFormat();
            return false;
        }
        source = &converted;
    }
    std::vector<BYTE> encoded;
    Kind written = CI_NONE;
    if (!EncodeBitmap(*source, kind, quality, greyscale, encoded, written))
        return false;
    return Adopt(std::move(encoded), written);
}

bool CCompressedImage::CompressGlobalDib(const BYTE* memory, std::size_t size, Kind kind, int quality,
                                         bool greyscale, bool requireFileHeader)
{
    if (!memory) {
        ReportAssertFailure(__FILE__, __LINE__);
        return false;
    }
    // The two letters cannot be the start of a valid packed bitmap. They would make the low half
    // of its header size 0x4D42, which leaves 2 when divided by 4, and CheckPackedDib wants a
    // multiple of 4.
    if (size >= 2 && memory[0] == 'B' && memory[1] == 'M') {
        if (size < kBmpFileHeaderSize) {
            ShowIncompatibleImageFormat();
            return false;
        }
        // Behind the 14 bytes the header may lie at an unaligned address, which the view below
        // copes with by copying.
        memory += kBmpFileHeaderSize;
        size -= kBmpFileHeaderSize;
    } else if (requireFileHeader) {
        ShowIncompatibleImageFormat();
        return false;
    }
    CPackedDibView view;
    if (!view.Attach(memory, size)) {
        ShowIncompatibleImageFormat();
        return false;
    }
    return Compress(view.Bitmap(), kind, quality, greyscale);
}

bool CCompressedImage::LoadFromStream(const BYTE* bytes, std::size_t size, Kind kind)
{
    if (kind == CI_NONE) {
        ReportAssertFailure(__FILE__, __LINE__);
        return false;
    }
    if (!bytes || size == 0)
        return false;
    // Works on a copy, so the caller keeps its buffer and may free it after the call.
    return Adopt(std::vector<BYTE>(bytes, bytes + size), kind);
}

namespace {

// True also when there is nothing to do: no bytes, the target kind already, or a picture of size 0
// by 0. On false the image still holds its old bytes and kind.
bool ConvertKind(CCompressedImage& image, CCompressedImage::Kind target)
{
    if (image.GetBytes().empty() || image.GetKind() == CCompressedImage::CI_NONE || image.GetKind() == target)
        return true;
    const SIZE size = image.GetPixelSize();
    if (size.cx == 0 && size.cy == 0)
        return true;
    CDIBitmap bitmap;
    if (!image.Decompress(bitmap))
        return false;
    return image.Compress(bitmap, target, 100, false);
}

} // namespace

bool CCompressedImage::ConvertToPng() { return ConvertKind(*this, CI_PNG); }
bool CCompressedImage::ConvertToJpeg() { return ConvertKind(*this, CI_JPEG); }
