// Cutting out, cropping, pasting, the canvas, borders and filling.

#include "images/Dib.h"

#include "foundation/AppUtil.h"
#include "images/DibPixels.h"

#include <algorithm>
#include <cstring>

using namespace dibpixels;

namespace {

// Rounds up to whole bytes: three 4-bit pixels are 12 bits and take 2 bytes. The product is formed
// in 64 bits, so wide rows do not overflow.
size_t BytesFor(unsigned depth, int64_t pixels)
{
    return static_cast<size_t>((uint64_t{depth} * static_cast<uint64_t>(pixels) + 7) / 8);
}

// count pixels of a 1- or 4-bit row starting at bit firstBit, into target (stride bytes, all
// written). Reads only the stride bytes of source.
void CopyShiftedBits(const BYTE* source, size_t sourceStride, uint64_t firstBit, unsigned depth, LONG count,
                     BYTE* target, size_t targetStride)
{
    const size_t first = static_cast<size_t>(firstBit / 8);
    // The first wanted pixel may start inside a byte. Each target byte is then joined from two
    // neighbours: with 4-bit pixels from pixel 1 on, s is 4 and source bytes 0x12 0x34 give 0x23.
    const unsigned s = static_cast<unsigned>(firstBit % 8);
    const size_t bytes = BytesFor(depth, count);
    for (size_t k = 0; k < bytes; ++k) {
        const BYTE here = first + k < sourceStride ? source[first + k] : 0;
        if (s == 0) {
            target[k] = here;
            continue;
        }
        // The last wanted byte can be the last of the row; its missing neighbour counts as 0
        // instead of being read past the end.
        const BYTE next = first + k + 1 < sourceStride ? source[first + k + 1] : 0;
        target[k] = static_cast<BYTE>((here << s) | (next >> (8 - s)));
    }
    const unsigned usedBits = static_cast<unsigned>((uint64_t{depth} * static_cast<uint64_t>(count)) % 8);
    // Clears the bits after the last pixel, which still hold source pixels outside the cut. Three
    // 4-bit pixels leave usedBits at 4, so the mask is 0xF0.
    if (usedBits != 0) target[bytes - 1] &= static_cast<BYTE>(0xFF << (8 - usedBits));
    std::memset(target + bytes, 0, targetStride - bytes);
}

} // namespace

// The result keeps the source's depth, masks and colour table. It has no return value: callers
// learn of a failure by finding this bitmap without pixels, as CropTo does.
void CDIBitmap::CopyRect(const CDIBitmap& source, const RECT& rect)
{
    if (!IsEmpty() || !source.HasPixels()) {
        ReportAssertFailure("copying a rectangle into a full bitmap or from an empty one", __FILE__, __LINE__);
        return;
    }
    const CSize size = source.GetDimensions();
    if (!(rect.left >= 0 && rect.left < size.cx && rect.right >= 1 && rect.right <= size.cx && rect.top >= 0 &&
          rect.top < size.cy && rect.bottom >= 1 && rect.bottom <= size.cy && rect.left < rect.right &&
          rect.top < rect.bottom))
        ReportAssertFailure("rectangle outside the bitmap", __FILE__, __LINE__);
    CRect cut;
    // If the report above returns, a rectangle that overhangs is cut down to the part inside the
    // picture; one wholly outside leaves this bitmap empty.
    if (!cut.IntersectRect(rect, CRect(0, 0, size.cx, size.cy))) return;

    const DWORD headerSize = source.GetHeaderSize();
    if (!m_header.Allocate(headerSize)) return;
    std::memcpy(m_header.Data(), source.m_header.Data(), headerSize);
    // The new size must be in the header before the pixel block is allocated, because block size
    // and stride are derived from the header on each call.
    GetHeader()->biWidth = cut.Width();
    GetHeader()->biHeight = cut.Height();
    if (!m_pixels.Allocate(GetPixelBlockSize())) {
        // Gives the header back too, so that no header without pixels is left behind.
        Clear();
        return;
    }
    const unsigned depth = GetDepth();
    const size_t stride = GetStride();
    const size_t sourceStride = source.GetStride();
    // Rectangles count from the top, stored rows from the bottom. In a picture 100 high, a cut
    // from top 10 to bottom 30 starts at stored row 70 and ends with row 89.
    const LONG firstSourceRow = size.cy - cut.bottom;
    for (LONG row = 0; row < cut.Height(); ++row) {
        const BYTE* from = source.GetRow(firstSourceRow + row);
        BYTE* to = GetRow(row);
        const uint64_t firstBit = uint64_t{depth} * static_cast<uint64_t>(cut.left);
        if (depth >= 8) {
            const size_t bytes = BytesFor(depth, cut.Width());
            std::memcpy(to, from + firstBit / 8, bytes);
            // The new block has undefined contents, so the padding at the row's end is written as
            // well.
            std::memset(to + bytes, 0, stride - bytes);
        } else {
            CopyShiftedBits(from, sourceStride, firstBit, depth, cut.Width(), to, stride);
        }
    }
}

void CDIBitmap::CropTo(const RECT& rect)
{
    if (!HasPixels()) return;
    const CSize size = GetDimensions();
    CRect cut;
    if (!cut.IntersectRect(rect, CRect(0, 0, size.cx, size.cy))) return;
    // Cropping to the whole picture does no work, and a borrowed bitmap stays borrowed.
    if (cut == CRect(0, 0, size.cx, size.cy)) return;
    CDIBitmap part;
    part.CopyRect(*this, cut);
    // The part is complete before anything here is given up, so running out of memory leaves the
    // picture as it was.
    if (!part.HasPixels()) return;
    Clear();
    Swap(part);
}

bool CDIBitmap::Paste(const CDIBitmap& source, LONG x, LONG y)
{
    if (!HasPixels() || !source.HasPixels()) {
        ReportAssertFailure("pasting with an empty bitmap", __FILE__, __LINE__);
        return false;
    }
    const CSize size = GetDimensions();
    const CSize from = source.GetDimensions();
    // The source must fit completely; nothing is clipped. The sums are 64-bit so that a large x or
    // y cannot wrap round and pass the test.
    if (x < 0 || y < 0 || int64_t{x} + from.cx > size.cx || int64_t{y} + from.cy > size.cy) {
        ReportAssertFailure("pasted picture does not fit", __FILE__, __LINE__);
        return false;
    }
    const LONG firstRow = size.cy - y - from.cy;
    const unsigned depth = GetDepth();
    // Raw pixel values carry over only when both sides read them alike, which for indexed pictures
    // includes equal colour tables.
    if (SameFormat(source) && SameColorTable(source)) {
        if (depth >= 8) {
            const size_t bytes = BytesFor(depth, from.cx);
            const size_t offset = static_cast<size_t>(uint64_t{depth} * static_cast<uint64_t>(x) / 8);
            // The ranges may overlap, for instance when a bitmap is pasted onto itself, which
            // memmove permits and memcpy does not.
            for (LONG r = 0; r < from.cy; ++r)
                std::memmove(GetRow(firstRow + r) + offset, source.GetRow(r), bytes);
        } else {
            // Below 8 bits a pixel can start inside a byte, so pixels are moved one at a time and
            // their neighbours in shared bytes survive.
            for (LONG r = 0; r < from.cy; ++r)
                for (LONG i = 0; i < from.cx; ++i)
                    SetPixel(source.GetPixel(i, r), x + i, firstRow + r);
        }
        return true;
    }
    // With differing formats, only a 24-bit target can take the converted colours; otherwise the
    // answer is false and nothing has been written.
    if (depth != 24 || !IsSupportedDepth(source.GetDepth())) return false;
    for (LONG r = 0; r < from.cy; ++r)
        ReadRowBGR(source, r, 0, from.cx, GetRow(firstRow + r) + 3 * static_cast<size_t>(x));
    return true;
}

// Positive amounts add space at an edge, negative ones cut it off. The result has 24 bits whatever
// the depth was before, even when all amounts are 0, and this bitmap changes only once the new
// canvas is complete.
bool CDIBitmap::ChangeCanvas(int top, int bottom, int left, int right, COLORREF color)
{
    if (!HasPixels()) return false;
    CDIBitmap converted;
    const CDIBitmap* old = this;
    if (GetDepth() != 24) {
        if (!converted.ConvertTo24Bit(*this)) return false;
        old = &converted;
    }
    const CSize oldSize = old->GetDimensions();
    const int64_t width = int64_t{oldSize.cx} + left + right;
    const int64_t height = int64_t{oldSize.cy} + top + bottom;
    if (width < 1 || height < 1) {
        ReportAssertFailure("canvas smaller than one pixel", __FILE__, __LINE__);
        return false;
    }
    if (!IsAcceptableDibSize(width, height)) return false;
    CDIBitmap canvas;
    if (!canvas.Create(static_cast<LONG>(width), static_cast<LONG>(height), 24)) return false;
    // The new header does not come from the old one, so the resolution is carried over by hand.
    canvas.GetHeader()->biXPelsPerMeter = old->GetHeader()->biXPelsPerMeter;
    canvas.GetHeader()->biYPelsPerMeter = old->GetHeader()->biYPelsPerMeter;

    const size_t stride = canvas.GetStride();
    const size_t rowBytes = 3 * static_cast<size_t>(width);
    // If any edge grows, the whole canvas gets the colour first: one row is painted, then copied
    // to the others. If none does, the old picture covers every pixel and only the row padding
    // needs writing.
    if (top > 0 || bottom > 0 || left > 0 || right > 0) {
        BYTE* first = canvas.GetRow(0);
        PaintRowBGR(first, static_cast<LONG>(width), color);
        std::memset(first + rowBytes, 0, stride - rowBytes);
        for (LONG row = 1; row < height; ++row)
            std::memcpy(canvas.GetRow(row), first, stride);
    } else {
        for (LONG row = 0; row < height; ++row)
            std::memset(canvas.GetRow(row) + rowBytes, 0, stride - rowBytes);
    }

    // Amounts as 64-bit numbers: an edge moved inwards by more than the picture keeps nothing.
    auto inwards = [](int amount) { return std::max<int64_t>(0, -int64_t{amount}); };
    auto outwards = [](int amount) { return std::max<int64_t>(0, amount); };
    const int64_t rows = int64_t{oldSize.cy} - inwards(top) - inwards(bottom);
    // With 100 columns, left -20 and right 30, the canvas is 110 wide and 80 columns are kept: old
    // columns 20 to 99 land at 0 to 79, and 80 to 109 show the colour.
    const int64_t pixels = int64_t{oldSize.cx} - inwards(left) - inwards(right);
    if (rows > 0 && pixels > 0) {
        // Stored rows start at the bottom, so the bottom amount sets both starting rows. The top
        // amount acts only through the number of rows.
        const LONG fromRow = static_cast<LONG>(inwards(bottom));
        const size_t fromOffset = 3 * static_cast<size_t>(inwards(left));
        const LONG toRow = static_cast<LONG>(outwards(bottom));
        const size_t toOffset = 3 * static_cast<size_t>(outwards(left));
        for (LONG i = 0; i < rows; ++i)
            std::memcpy(canvas.GetRow(toRow + i) + toOffset, old->GetRow(fromRow + i) + fromOffset,
                        3 * static_cast<size_t>(pixels));
    }
    // Must come after the copying, since old may point to this very bitmap.
    Clear();
    Swap(canvas);
    return true;
}

bool CDIBitmap::AddBorders(int top, int bottom, int left, int right, COLORREF color)
{
    if (top <= 0 || bottom <= 0 || left <= 0 || right <= 0) {
        ReportAssertFailure("border widths must be above 0", __FILE__, __LINE__);
        // Negative widths are refused here, as ChangeCanvas would crop with them. A width of 0 is
        // only reported and, if the report returns, adds nothing at that edge.
        if (top < 0 || bottom < 0 || left < 0 || right < 0) return false;
    }
    return ChangeCanvas(top, bottom, left, right, color);
}

void CDIBitmap::FillRect(const RECT& rect, COLORREF color)
{
    if (!HasPixels() || GetDepth() != 24) return;
    const CRect wanted(rect);
    // An empty rectangle ends here, before the bounds test, so it is not reported wherever it
    // lies.
    if (wanted.IsRectEmpty()) return;
    const CSize size = GetDimensions();
    CRect fill;
    if (wanted.left < 0 || wanted.top < 0 || wanted.right > size.cx || wanted.bottom > size.cy)
        ReportAssertFailure("rectangle outside the bitmap", __FILE__, __LINE__);
    if (!fill.IntersectRect(wanted, CRect(0, 0, size.cx, size.cy))) return;
    const size_t offset = 3 * static_cast<size_t>(fill.left);
    const size_t bytes = 3 * static_cast<size_t>(fill.Width());
    const LONG firstRow = size.cy - fill.bottom;
    // Paints the lowest row of the area once and copies just those bytes to the rows above,
    // leaving pixels to the left and right and the row padding alone.
    BYTE* first = GetRow(firstRow) + offset;
    PaintRowBGR(first, fill.Width(), color);
    for (LONG row = firstRow + 1; row < size.cy - fill.top; ++row)
        std::memcpy(GetRow(row) + offset, first, bytes);
}
