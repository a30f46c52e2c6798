#pragma once
// Layout arithmetic and row readers shared by the bitmap's operations (not for other folders).

#include "images/Dib.h"

#include <cstdint>

namespace dibpixels {

inline bool IsSupportedDepth(unsigned depth)
{
    return depth == 1 || depth == 4 || depth == 8 || depth == 16 || depth == 24 || depth == 32;
}

inline uint64_t ColorCountOf(const BITMAPINFOHEADER& h)
{
    if (h.biClrUsed != 0) return h.biClrUsed;
    return h.biBitCount <= 8 ? (uint64_t{1} << h.biBitCount) : 0;
}

inline bool MasksPresentIn(const BITMAPINFOHEADER& h)
{
    return h.biCompression == BI_BITFIELDS && (h.biBitCount == 16 || h.biBitCount == 32);
}

// Headers of 52 bytes and more (up to the V4 and V5 ones) hold the masks at byte 40; the
// 40-byte header is followed by them.
constexpr DWORD kMasksInsideHeader = 52;
inline uint64_t MaskOffsetOf(const BITMAPINFOHEADER& h)
{
    return h.biSize >= kMasksInsideHeader ? 40 : h.biSize;
}

inline uint64_t MaskBytesAfterHeader(const BITMAPINFOHEADER& h)
{
    return MasksPresentIn(h) && h.biSize < kMasksInsideHeader ? 12 : 0;
}

inline uint64_t HeaderSizeOf(const BITMAPINFOHEADER& h)
{
    return uint64_t{h.biSize} + MaskBytesAfterHeader(h) + 4 * ColorCountOf(h);
}

inline uint64_t StrideOf(uint64_t depth, int64_t width)
{
    if (width <= 0) return 0;
    return (depth * static_cast<uint64_t>(width) + 31) / 32 * 4;
}

// Where a mask's channel sits and how many bits it has.
struct MaskChannel {
    unsigned shift = 0;
    unsigned width = 0;
    DWORD mask = 0;
};
MaskChannel MaskChannelOf(DWORD mask);
// The channel widened (or narrowed) to a byte: a w-bit channel fills the top w bits.
inline DWORD ChannelByte(DWORD pixel, const MaskChannel& c)
{
    if (c.width == 0) return 0;
    DWORD v = (pixel & c.mask) >> c.shift;
    v &= c.width >= 32 ? 0xFFFFFFFFu : ((DWORD{1} << c.width) - 1);
    return (c.width <= 8 ? (v << (8 - c.width)) : (v >> (c.width - 8))) & 0xFF;
}

// The 16-bit masks are the 5-5-5 ones (or there are none).
bool IsStandard16(const CDIBitmap& bitmap);
// The masks of a 16- or 32-bit bitmap are the standard ones (or there are none).
bool HasStandardMasks(const CDIBitmap& bitmap);

// count pixels of a stored row from x0 as blue, green, red bytes (3 × count bytes at out).
// Indexes beyond the colour table read as black.
void ReadRowBGR(const CDIBitmap& bitmap, LONG row, LONG x0, LONG count, BYTE* out);

// count 24-bit pixels of the colour (COLORREF).
void PaintRowBGR(BYTE* out, LONG count, COLORREF color);

} // namespace dibpixels
