// Quarter and half turns and the left-right mirror, at every depth.

#include "images/Dib.h"

#include "foundation/AppUtil.h"
#include "images/DibPixels.h"

#include <algorithm>
#include <cstring>

using namespace dibpixels;

namespace {

// Where new pixel (x, stored row) comes from in the old picture, in stored rows.
enum class Move { Turn90, Turn180, Turn270, Mirror };

struct Geometry {
    LONG oldWidth, oldHeight, newWidth, newHeight;
};

// Quarter turns of whole pixels of B bytes, walking tiles so that both pictures stay in the cache.
template <size_t B>
void MoveWholePixels(const CDIBitmap& from, CDIBitmap& to, Move move, const Geometry& g)
{
    const size_t oldStride = from.GetStride();
    const BYTE* oldPixels = from.GetPixels();
    const size_t newStride = to.GetStride();
    const size_t rowBytes = B * static_cast<size_t>(g.newWidth);
    for (LONG row = 0; row < g.newHeight; ++row)
        std::memset(to.GetRow(row) + rowBytes, 0, newStride - rowBytes);

    // Turn90: new (x, row) = old (column W - 1 - row, stored row x); Turn270: old (row, H - 1 - x).
    constexpr LONG Tile = 64;
    for (LONG rowStart = 0; rowStart < g.newHeight; rowStart += Tile) {
        const LONG rowEnd = std::min(g.newHeight, rowStart + Tile);
        for (LONG xStart = 0; xStart < g.newWidth; xStart += Tile) {
            const LONG xEnd = std::min(g.newWidth, xStart + Tile);
            for (LONG row = rowStart; row < rowEnd; ++row) {
                BYTE* target = to.GetRow(row) + B * static_cast<size_t>(xStart);
                if (move == Move::Turn90) {
                    const BYTE* source = oldPixels + B * static_cast<size_t>(g.oldWidth - 1 - row) +
                                         oldStride * static_cast<size_t>(xStart);
                    for (LONG x = xStart; x < xEnd; ++x, target += B, source += oldStride)
                        std::memcpy(target, source, B);
                } else {
                    const BYTE* source = oldPixels + B * static_cast<size_t>(row) +
                                         oldStride * static_cast<size_t>(g.oldHeight - 1 - xStart);
                    for (LONG x = xStart; x < xEnd; ++x, target += B, source -= oldStride)
                        std::memcpy(target, source, B);
                }
            }
        }
    }
}

// Mirror and half turn of whole pixels of B bytes, in place: no block to allocate (and so none
// that could fail), and half the memory traffic. Row padding becomes zero as in a new block.
template <size_t B>
inline void SwapPixel(BYTE* a, BYTE* b)
{
    BYTE held[B];
    std::memcpy(held, a, B);
    std::memcpy(a, b, B);
    std::memcpy(b, held, B);
}

template <size_t B>
void SwapWholePixels(CDIBitmap& bitmap, Move move)
{
    const CSize size = bitmap.GetDimensions();
    const size_t rowBytes = B * static_cast<size_t>(size.cx);
    for (LONG row = 0; row < size.cy; ++row) {
        // The mirror reverses each row; the half turn also exchanges row with its counterpart.
        const LONG other = move == Move::Mirror ? row : size.cy - 1 - row;
        if (other < row) break;
        BYTE* a = bitmap.GetRow(row);
        BYTE* b = bitmap.GetRow(other) + rowBytes - B;
        if (other == row) {
            for (; a < b; a += B, b -= B) SwapPixel<B>(a, b);
        } else {
            for (LONG x = 0; x < size.cx; ++x, a += B, b -= B) SwapPixel<B>(a, b);
        }
    }
    const size_t stride = bitmap.GetStride();
    for (LONG row = 0; row < size.cy; ++row) std::memset(bitmap.GetRow(row) + rowBytes, 0, stride - rowBytes);
}

// Bits and nibbles, one pixel at a time into a zeroed block.
void MoveSmallPixels(const CDIBitmap& from, CDIBitmap& to, Move move, const Geometry& g)
{
    std::memset(to.GetPixels(), 0, to.GetPixelBlockSize());
    for (LONG row = 0; row < g.newHeight; ++row) {
        for (LONG x = 0; x < g.newWidth; ++x) {
            LONG oldX = 0, oldRow = 0;
            switch (move) {
            case Move::Turn90: oldX = g.oldWidth - 1 - row; oldRow = x; break;
            case Move::Turn180: oldX = g.oldWidth - 1 - x; oldRow = g.oldHeight - 1 - row; break;
            case Move::Turn270: oldX = row; oldRow = g.oldHeight - 1 - x; break;
            case Move::Mirror: oldX = g.oldWidth - 1 - x; oldRow = row; break;
            }
            to.SetPixel(from.GetPixel(oldX, oldRow), x, row);
        }
    }
}

bool MovePixels(CDIBitmap& bitmap, Move move)
{
    if (!bitmap.HasPixels()) return false;
    const unsigned depth = bitmap.GetDepth();
    if (!IsSupportedDepth(depth)) {
        ReportAssertFailure("turning a bitmap of this depth is not supported", __FILE__, __LINE__);
        return false;
    }
    const bool whole = depth >= 8;
    if (whole && (move == Move::Mirror || move == Move::Turn180)) {
        switch (depth) {
        case 8: SwapWholePixels<1>(bitmap, move); break;
        case 16: SwapWholePixels<2>(bitmap, move); break;
        case 24: SwapWholePixels<3>(bitmap, move); break;
        default: SwapWholePixels<4>(bitmap, move); break;
        }
        return true;
    }
    const CSize size = bitmap.GetDimensions();
    const bool quarter = move == Move::Turn90 || move == Move::Turn270;
    const Geometry g{size.cx, size.cy, quarter ? size.cy : size.cx, quarter ? size.cx : size.cy};

    // Same header (format, colour table, masks, resolution), sizes exchanged for quarter turns.
    CDIBitmap moved;
    const DWORD headerSize = bitmap.GetHeaderSize();
    if (!moved.HeaderBlock().Allocate(headerSize)) return false;
    std::memcpy(moved.HeaderBlock().Data(), bitmap.HeaderBlock().Data(), headerSize);
    moved.GetHeader()->biWidth = g.newWidth;
    moved.GetHeader()->biHeight = g.newHeight;
    if (!moved.PixelBlock().Allocate(moved.GetPixelBlockSize())) return false;

    switch (depth) {
    case 8: MoveWholePixels<1>(bitmap, moved, move, g); break;
    case 16: MoveWholePixels<2>(bitmap, moved, move, g); break;
    case 24: MoveWholePixels<3>(bitmap, moved, move, g); break;
    case 32: MoveWholePixels<4>(bitmap, moved, move, g); break;
    default: MoveSmallPixels(bitmap, moved, move, g); break;
    }
    bitmap.Clear();
    bitmap.Swap(moved);
    return true;
}

} // namespace

bool CDIBitmap::Rotate(int angle)
{
    switch (angle) {
    case 90: return MovePixels(*this, Move::Turn90);
    case 180: return MovePixels(*this, Move::Turn180);
    case 270: return MovePixels(*this, Move::Turn270);
    default:
        ReportAssertFailure("turning angle must be 90, 180 or 270", __FILE__, __LINE__);
        return false;
    }
}

bool CDIBitmap::Mirror()
{
    return MovePixels(*this, Move::Mirror);
}
