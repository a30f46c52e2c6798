// Quarter and half turns and the left-right mirror, at every depth.

#include "images/Dib.h"

#include "foundation/AppUtil.h"
#include "images/DibPixels.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

using namespace dibpixels;

namespace {

// Where new pixel (x, stored row) comes from in the old picture, in stored rows.
enum class Move { Turn90, Turn180, Turn270, Mirror };

struct Geometry {
    LONG oldWidth, oldHeight, newWidth, newHeight;
};

// count pixels of B bytes down a column of the old picture (step bytes apart) into a row. Three-byte
// pixels move as four-byte words, whose extra byte lands on the next pixel before it is written:
// only where the source's fourth byte lies in its own row (wideReads) and, for the row's last
// pixel, not at all.
template <size_t B>
inline void CopyColumn(BYTE* target, const BYTE* source, ptrdiff_t step, LONG count, bool wideReads, bool endsRow)
{
    LONG words = 0;
    if constexpr (B == 3) {
        if (wideReads) words = endsRow ? count - 1 : count;
        for (LONG i = 0; i < words; ++i, target += 3, source += step) {
            uint32_t word;
            std::memcpy(&word, source, 4);
            std::memcpy(target, &word, 4);
        }
    }
    for (LONG i = words; i < count; ++i, target += B, source += step) std::memcpy(target, source, B);
}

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
    const ptrdiff_t step = move == Move::Turn90 ? static_cast<ptrdiff_t>(oldStride) : -static_cast<ptrdiff_t>(oldStride);
    constexpr LONG Tile = 32;
    for (LONG rowStart = 0; rowStart < g.newHeight; rowStart += Tile) {
        const LONG rowEnd = std::min(g.newHeight, rowStart + Tile);
        for (LONG xStart = 0; xStart < g.newWidth; xStart += Tile) {
            const LONG xEnd = std::min(g.newWidth, xStart + Tile);
            for (LONG row = rowStart; row < rowEnd; ++row) {
                const LONG column = move == Move::Turn90 ? g.oldWidth - 1 - row : row;
                const LONG firstOldRow = move == Move::Turn90 ? xStart : g.oldHeight - 1 - xStart;
                CopyColumn<B>(to.GetRow(row) + B * static_cast<size_t>(xStart),
                              oldPixels + B * static_cast<size_t>(column) + oldStride * static_cast<size_t>(firstOldRow),
                              step, xEnd - xStart, column + 1 < g.oldWidth, xEnd == g.newWidth);
            }
        }
    }
}

// Mirror and half turn of whole pixels of B bytes, in place: no block to allocate (and so none
// that could fail), and half the memory traffic. Row padding becomes zero as in a new block.
// to[x] = from[count - 1 - x] for pixels of B bytes. from holds at least one byte more than its
// pixels: three-byte pixels move as overlapping four-byte words, the last one on its own.
template <size_t B>
void ReverseRow(BYTE* to, const BYTE* from, LONG count)
{
    const BYTE* source = from + B * static_cast<size_t>(count - 1);
    if constexpr (B == 3) {
        for (LONG x = 0; x + 1 < count; ++x, to += 3, source -= 3) {
            uint32_t word;
            std::memcpy(&word, source, 4);
            std::memcpy(to, &word, 4);
        }
        std::memcpy(to, source, 3);
    } else {
        for (LONG x = 0; x < count; ++x, to += B, source -= B) std::memcpy(to, source, B);
    }
}

// Mirror and half turn of whole pixels of B bytes, in place through copies of two rows instead of
// a new picture-sized block. Row padding becomes zero as in a new block. False without memory.
template <size_t B>
bool ReverseWholePixels(CDIBitmap& bitmap, Move move)
{
    const CSize size = bitmap.GetDimensions();
    const size_t rowBytes = B * static_cast<size_t>(size.cx);
    CDIBBlock held;
    if (!held.Allocate(static_cast<DWORD>(2 * (rowBytes + 1)))) return false;
    BYTE* first = held.Data();
    BYTE* second = first + rowBytes + 1;
    for (LONG row = 0; row < size.cy; ++row) {
        // The mirror reverses each row; the half turn also exchanges it with its counterpart.
        const LONG other = move == Move::Mirror ? row : size.cy - 1 - row;
        if (other < row) break;
        std::memcpy(first, bitmap.GetRow(row), rowBytes);
        if (other == row) {
            ReverseRow<B>(bitmap.GetRow(row), first, size.cx);
        } else {
            std::memcpy(second, bitmap.GetRow(other), rowBytes);
            ReverseRow<B>(bitmap.GetRow(row), second, size.cx);
            ReverseRow<B>(bitmap.GetRow(other), first, size.cx);
        }
    }
    const size_t stride = bitmap.GetStride();
    for (LONG row = 0; row < size.cy; ++row) std::memset(bitmap.GetRow(row) + rowBytes, 0, stride - rowBytes);
    return true;
}

// One pixel at a time into a zeroed block: bits and nibbles, and the moves of borrowed pictures.
void MoveEachPixel(const CDIBitmap& from, CDIBitmap& to, Move move, const Geometry& g)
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
    // A borrowed picture's memory is someone else's: it gets a new block like any other move.
    const bool inPlace = depth >= 8 && !bitmap.IsBorrowed() && (move == Move::Mirror || move == Move::Turn180);
    if (inPlace) {
        switch (depth) {
        case 8: return ReverseWholePixels<1>(bitmap, move);
        case 16: return ReverseWholePixels<2>(bitmap, move);
        case 24: return ReverseWholePixels<3>(bitmap, move);
        default: return ReverseWholePixels<4>(bitmap, move);
        }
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

    const bool quarterWhole = quarter && depth >= 8;
    switch (quarterWhole ? depth : 0) {
    case 8: MoveWholePixels<1>(bitmap, moved, move, g); break;
    case 16: MoveWholePixels<2>(bitmap, moved, move, g); break;
    case 24: MoveWholePixels<3>(bitmap, moved, move, g); break;
    case 32: MoveWholePixels<4>(bitmap, moved, move, g); break;
    default: MoveEachPixel(bitmap, moved, move, g); break;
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
