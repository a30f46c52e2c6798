/*
 * Keeps a bitmap as two blocks, one for the header with its masks and colour table and one for the
 * pixel rows, and derives sizes, offsets and pointers from the header each time they are asked
 * for. A block either owns its memory or borrows it, and a recorded size of 0 beside a pointer
 * marks the borrowed case, which is not freed. Create, Copy and ConvertTo24Bit build owned blocks,
 * while AttachPackedDib points both into one outside memory after CheckPackedDib has accepted it.
 * The row functions at the end read each supported depth as blue, green, red bytes, and conversion
 * and single-pixel colour reads go through them.
 */
#include "images/Dib.h"

#include "foundation/AppUtil.h"
#include "images/DibPixels.h"

#include <bit>
#include <cstdlib>
#include <cstring>
#include <utility>

#include <sys/mman.h>

using namespace dibpixels;

namespace {

// Copies the fields out, so the memory may lie at any address.
BITMAPINFOHEADER ReadInfoHeader(const void* memory)
{
    BITMAPINFOHEADER h;
    std::memcpy(&h, memory, sizeof h);
    return h;
}

DWORD ReadDword(const BYTE* p)
{
    return DWORD{p[0]} | (DWORD{p[1]} << 8) | (DWORD{p[2]} << 16) | (DWORD{p[3]} << 24);
}

// One run of set bits inside the depth; 0 is allowed (the channel reads as 0).
bool IsUsableMask(DWORD mask, unsigned depth)
{
    if (mask == 0) return true;
    if (depth == 16 && mask > 0xFFFF) return false;
    // Shifted down to bit 0, a single run of ones has no bit in common with itself plus one.
    // 0x07E0 becomes 0x3F, and 0x3F & 0x40 is 0, so it passes; 0x0500 becomes 5, and 5 & 6 is 4,
    // so it is refused.
    const DWORD run = mask >> std::countr_zero(mask);
    return (run & (run + 1)) == 0;
}

// A large picture's block is written through once, right after it is allocated: on huge pages
// each 2 MB costs one page fault instead of 512. Only advice; nothing depends on it.
void AdviseHugePages(BYTE* data, size_t size)
{
#ifdef MADV_HUGEPAGE
    constexpr uintptr_t huge = uintptr_t{2} << 20;
    // From 4 MB on, at least one whole 2 MB page lies inside the block wherever it starts.
    if (size < 2 * huge) return;
    // The start is rounded up and the end down, so no memory outside the block is advised. A block
    // from 3 MB to 9 MB gives the range from 4 MB to 8 MB.
    const uintptr_t begin = (reinterpret_cast<uintptr_t>(data) + huge - 1) & ~(huge - 1);
    const uintptr_t end = (reinterpret_cast<uintptr_t>(data) + size) & ~(huge - 1);
    if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#else
    (void)data;
    (void)size;
#endif
}

} // namespace

bool IsAcceptableDibSize(int64_t width, int64_t height)
{
    if (width < 1 || height < 1) return false;
    // Each side is limited on its own first, so the product below cannot overflow.
    if (width > static_cast<int64_t>(DIB_MAX_PIXELS) || height > static_cast<int64_t>(DIB_MAX_PIXELS)) return false;
    return static_cast<uint64_t>(width) * static_cast<uint64_t>(height) <= DIB_MAX_PIXELS;
}

// Accepts a packed bitmap only if its header, masks, colour table and rows all lie within length.
// The layout is filled in on success alone, and may be null when the caller wants just the answer.
bool CheckPackedDib(const void* memory, uint64_t length, DibLayout* layout)
{
    if (memory == nullptr || length < sizeof(BITMAPINFOHEADER)) return false;
    const BITMAPINFOHEADER h = ReadInfoHeader(memory);
    // A header size that is a multiple of 4 keeps the masks and colour table behind it aligned for
    // access in place.
    if (h.biSize < 40 || h.biSize % 4 != 0 || h.biSize > length) return false;
    if (h.biPlanes != 1 || !IsSupportedDepth(h.biBitCount)) return false;
    if (h.biCompression != BI_RGB && h.biCompression != BI_BITFIELDS) return false;
    if (h.biCompression == BI_BITFIELDS && h.biBitCount != 16 && h.biBitCount != 32) return false;
    if (!IsAcceptableDibSize(h.biWidth, h.biHeight)) return false;
    if (ColorCountOf(h) > DIB_MAX_COLORS) return false;
    const uint64_t headerSize = HeaderSizeOf(h);
    if (headerSize > length) return false;
    if (MasksPresentIn(h)) {
        const BYTE* masks = static_cast<const BYTE*>(memory) + MaskOffsetOf(h);
        const DWORD red = ReadDword(masks), green = ReadDword(masks + 4), blue = ReadDword(masks + 8);
        for (DWORD mask : {red, green, blue})
            if (!IsUsableMask(mask, h.biBitCount)) return false;
        // No bit may belong to two channels.
        if ((red & green) != 0 || (red & blue) != 0 || (green & blue) != 0) return false;
    }
    const uint64_t stride = StrideOf(h.biBitCount, h.biWidth);
    const uint64_t pixelSize = stride * static_cast<uint64_t>(h.biHeight);
    // The header size was checked against length above, so this subtraction cannot wrap.
    if (pixelSize == 0 || pixelSize > length - headerSize) return false;
    if (layout) {
        layout->headerSize = static_cast<DWORD>(headerSize);
        layout->stride = static_cast<DWORD>(stride);
        // The casts lose nothing: a padded row takes at most 4 bytes per pixel, so the pixel limit
        // keeps the block within 32 bits.
        layout->pixelBlockSize = static_cast<DWORD>(pixelSize);
    }
    return true;
}

// ---- CDIBBlock

CDIBBlock::~CDIBBlock()
{
    // A size of 0 means the block is empty or its memory belongs to someone else.
    if (m_size != 0) std::free(m_data);
}

bool CDIBBlock::Allocate(DWORD size)
{
    // A full block is refused, not replaced, so that its old memory cannot be lost.
    if (m_data != nullptr || size == 0) {
        ReportAssertFailure("allocating into a full block or zero bytes", __FILE__, __LINE__);
        return false;
    }
    m_data = static_cast<BYTE*>(std::malloc(size));
    if (m_data == nullptr) return false;
    m_size = size;
    AdviseHugePages(m_data, size);
    return true;
}

void CDIBBlock::Release()
{
    // Borrowed memory must not be freed here; CDIBitmap::Clear uses Reset for it.
    if (IsBorrowed()) {
        ReportAssertFailure("releasing a borrowed block", __FILE__, __LINE__);
        return;
    }
    std::free(m_data);
    m_data = nullptr;
    m_size = 0;
}

// With size 0 the block borrows the memory. With any other size it takes ownership, and the memory
// must then come from malloc, because it ends in free or realloc.
void CDIBBlock::Attach(void* memory, DWORD size)
{
    if (m_data != nullptr) {
        ReportAssertFailure("attaching into a full block", __FILE__, __LINE__);
        return;
    }
    m_data = static_cast<BYTE*>(memory);
    m_size = memory ? size : 0;
}

// Nothing is freed: whoever receives an owned pointer has to free it.
void* CDIBBlock::Detach()
{
    void* memory = m_data;
    Reset();
    return memory;
}

void CDIBBlock::Reset()
{
    m_data = nullptr;
    m_size = 0;
}

bool CDIBBlock::Resize(DWORD size)
{
    if (IsBorrowed() || size == 0) {
        ReportAssertFailure("resizing a borrowed block or to zero bytes", __FILE__, __LINE__);
        return false;
    }
    // On failure realloc leaves the old memory alone, so the block keeps its data and size. An
    // empty block passes null, which allocates afresh. Bytes gained by growing are not
    // initialised.
    BYTE* grown = static_cast<BYTE*>(std::realloc(m_data, size));
    if (grown == nullptr) return false;
    m_data = grown;
    m_size = size;
    return true;
}

void CDIBBlock::Swap(CDIBBlock& other)
{
    std::swap(m_data, other.m_data);
    std::swap(m_size, other.m_size);
}

// ---- CDIBitmap: life

CDIBitmap::~CDIBitmap()
{
    // Owned blocks are freed by their own destructors afterwards.
    if (IsBorrowed()) {
        m_header.Reset();
        m_pixels.Reset();
    }
}

void CDIBitmap::Clear()
{
    // Resetting just forgets the pointers; the borrowed memory stays with its owner.
    if (IsBorrowed()) {
        m_header.Reset();
        m_pixels.Reset();
        return;
    }
    m_pixels.Release();
    m_header.Release();
}

void CDIBitmap::Swap(CDIBitmap& other)
{
    m_header.Swap(other.m_header);
    m_pixels.Swap(other.m_pixels);
}

bool CDIBitmap::Create(LONG width, LONG height, WORD depth)
{
    Clear();
    if (!IsAcceptableDibSize(width, height) || !IsSupportedDepth(depth)) {
        ReportAssertFailure("bitmap size or depth not supported", __FILE__, __LINE__);
        return false;
    }
    // Up to 8 bits a full colour table of 4-byte entries follows the header: 48 bytes in all for
    // depth 1, 104 for depth 4 and 1064 for depth 8. Deeper bitmaps get the 40 bytes alone.
    const DWORD headerSize = 40 + (depth <= 8 ? 4u << depth : 0u);
    if (!m_header.Allocate(headerSize)) return false;
    // Zeroing also makes each colour table entry black, until the caller fills the table in.
    std::memset(m_header.Data(), 0, headerSize);
    BITMAPINFOHEADER* h = GetHeader();
    h->biSize = 40;
    h->biWidth = width;
    h->biHeight = height;
    h->biPlanes = 1;
    h->biBitCount = depth;
    h->biCompression = BI_RGB;
    // The pixels are not cleared, so the caller has to write them before reading.
    return m_pixels.Allocate(static_cast<DWORD>(StrideOf(depth, width) * static_cast<uint64_t>(height)));
}

bool CDIBitmap::Copy(const CDIBitmap& source)
{
    // Without this test, Clear would destroy the source of a self-copy.
    if (&source == this) return true;
    Clear();
    if (source.IsEmpty()) return true;
    const DWORD headerSize = source.GetHeaderSize();
    if (!m_header.Allocate(headerSize)) return false;
    std::memcpy(m_header.Data(), source.m_header.Data(), headerSize);
    // A source with a header but no pixels is copied as just that and counts as success.
    if (source.m_pixels.IsEmpty()) return true;
    const DWORD pixelSize = source.GetPixelBlockSize();
    if (!m_pixels.Allocate(pixelSize)) {
        Clear();
        return false;
    }
    std::memcpy(m_pixels.Data(), source.m_pixels.Data(), pixelSize);
    return true;
}

bool CDIBitmap::ConvertTo24Bit(const CDIBitmap& source)
{
    if (&source == this) {
        // Converts into a second bitmap first, so on failure this one still has its old picture.
        CDIBitmap converted;
        if (!converted.ConvertTo24Bit(*this)) return false;
        Clear();
        Swap(converted);
        return true;
    }
    Clear();
    if (!source.HasPixels()) return false;
    const CSize size = source.GetDimensions();
    if (!Create(size.cx, size.cy, 24)) return false;
    // Create has zeroed the resolution, so it is carried over by hand.
    GetHeader()->biXPelsPerMeter = source.GetHeader()->biXPelsPerMeter;
    GetHeader()->biYPelsPerMeter = source.GetHeader()->biYPelsPerMeter;
    // Rows keep their index, so the order of the rows does not change.
    for (LONG row = 0; row < size.cy; ++row)
        ReadRowBGR(source, row, 0, size.cx, GetRow(row));
    return true;
}

bool CDIBitmap::AttachPackedDib(const void* memory, uint64_t length)
{
    if (!m_header.IsEmpty() || !m_pixels.IsEmpty()) {
        ReportAssertFailure("attaching into a bitmap that is not empty", __FILE__, __LINE__);
        return false;
    }
    // The header is read in place: it must be aligned for its fields.
    if (reinterpret_cast<uintptr_t>(memory) % alignof(DWORD) != 0) return false;
    DibLayout layout;
    if (!CheckPackedDib(memory, length, &layout)) return false;
    // The cast drops const because blocks hold plain pointers. The memory may be read-only, so a
    // bitmap attached this way must not be written to.
    BYTE* bytes = static_cast<BYTE*>(const_cast<void*>(memory));
    // Size 0 marks both blocks as borrowed.
    m_header.Attach(bytes, 0);
    m_pixels.Attach(bytes + layout.headerSize, 0);
    return true;
}

void* CDIBitmap::DetachPackedDib()
{
    if (!IsBorrowed()) {
        ReportAssertFailure("detaching a bitmap that is not borrowed", __FILE__, __LINE__);
        return nullptr;
    }
    m_pixels.Reset();
    // The header block starts where the packed memory does, so this returns the address that was
    // attached.
    return m_header.Detach();
}

// ---- derived values

BITMAPINFOHEADER* CDIBitmap::GetHeader() const
{
    return reinterpret_cast<BITMAPINFOHEADER*>(m_header.Data());
}

CSize CDIBitmap::GetDimensions() const
{
    ASSERT(HasPixels());
    if (IsEmpty()) return {};
    return {GetHeader()->biWidth, GetHeader()->biHeight};
}

WORD CDIBitmap::GetDepth() const
{
    return IsEmpty() ? 0 : GetHeader()->biBitCount;
}

bool CDIBitmap::HasColorMasks() const
{
    return !IsEmpty() && MasksPresentIn(*GetHeader());
}

DWORD CDIBitmap::GetStride() const
{
    if (IsEmpty()) return 0;
    return static_cast<DWORD>(StrideOf(GetHeader()->biBitCount, GetHeader()->biWidth));
}

DWORD CDIBitmap::GetPixelBlockSize() const
{
    // A height of 0 or below gives 0 here, where the cast to unsigned would turn a negative one
    // into a huge size.
    if (IsEmpty() || GetHeader()->biHeight <= 0) return 0;
    return static_cast<DWORD>(uint64_t{GetStride()} * static_cast<uint64_t>(GetHeader()->biHeight));
}

DWORD CDIBitmap::GetHeaderSize() const
{
    return IsEmpty() ? 0 : static_cast<DWORD>(HeaderSizeOf(*GetHeader()));
}

DWORD CDIBitmap::GetColorCount() const
{
    return IsEmpty() ? 0 : static_cast<DWORD>(ColorCountOf(*GetHeader()));
}

DWORD* CDIBitmap::GetColorMasks() const
{
    if (!HasColorMasks()) return nullptr;
    return reinterpret_cast<DWORD*>(m_header.Data() + MaskOffsetOf(*GetHeader()));
}

RGBQUAD* CDIBitmap::GetColorTable() const
{
    if (IsEmpty() || GetColorCount() == 0) return nullptr;
    // The table follows the header and any masks stored after it: behind a 40-byte header and 12
    // bytes of masks it starts at offset 52.
    return reinterpret_cast<RGBQUAD*>(m_header.Data() + GetHeader()->biSize + MaskBytesAfterHeader(*GetHeader()));
}

// Rows count in memory order. With the positive heights accepted here, row 0 is the bottom of the
// picture. The row is not checked, so callers keep it in range.
BYTE* CDIBitmap::GetRow(LONG row) const
{
    return m_pixels.Data() + uint64_t{GetStride()} * static_cast<uint64_t>(row);
}

// ---- pixels

DWORD CDIBitmap::GetPixel(LONG x, LONG row) const
{
    if (!HasPixels()) return 0;
    const CSize size = GetDimensions();
    if (x < 0 || x >= size.cx || row < 0 || row >= size.cy) {
        ReportAssertFailure("pixel outside the bitmap", __FILE__, __LINE__);
        return 0;
    }
    const BYTE* line = GetRow(row);
    switch (GetDepth()) {
    // The leftmost pixel is the highest bit: x = 10 is in byte 1, shifted right by 7 - 2 = 5. At 4
    // bits the even pixel has the upper half of the byte.
    case 1: return (line[x / 8] >> (7 - x % 8)) & 1;
    case 4: return (x % 2 == 0) ? (line[x / 2] >> 4) : (line[x / 2] & 0x0F);
    case 8: return line[x];
    case 16: return DWORD{line[2 * x]} | (DWORD{line[2 * x + 1]} << 8);
    case 24: {
        const BYTE* p = line + 3 * static_cast<size_t>(x);
        // Blue is stored first and ends up in the low byte, which gives 0xRRGGBB, the reverse of a
        // COLORREF.
        return DWORD{p[0]} | (DWORD{p[1]} << 8) | (DWORD{p[2]} << 16);
    }
    case 32: return ReadDword(line + 4 * static_cast<size_t>(x));
    default:
        ReportAssertFailure("pixel depth not supported", __FILE__, __LINE__);
        return 0;
    }
}

// Takes the value in the form GetPixel returns: a table index up to 8 bits, the stored pixel value
// above that.
void CDIBitmap::SetPixel(DWORD value, LONG x, LONG row)
{
    if (!HasPixels()) return;
    const CSize size = GetDimensions();
    if (x < 0 || x >= size.cx || row < 0 || row >= size.cy) {
        ReportAssertFailure("pixel outside the bitmap", __FILE__, __LINE__);
        return;
    }
    BYTE* line = GetRow(row);
    switch (GetDepth()) {
    case 1: {
        const BYTE bit = static_cast<BYTE>(0x80 >> (x % 8));
        // Any value other than 0 sets the bit; its seven neighbours in the byte are kept.
        line[x / 8] = value ? (line[x / 8] | bit) : (line[x / 8] & ~bit);
        return;
    }
    case 4: {
        ASSERT(value < 16);
        BYTE& b = line[x / 2];
        b = (x % 2 == 0) ? static_cast<BYTE>((b & 0x0F) | ((value & 0x0F) << 4))
                         : static_cast<BYTE>((b & 0xF0) | (value & 0x0F));
        return;
    }
    case 8: line[x] = static_cast<BYTE>(value); return;
    case 16:
        line[2 * x] = static_cast<BYTE>(value);
        line[2 * x + 1] = static_cast<BYTE>(value >> 8);
        return;
    case 24:
    case 32: {
        BYTE* p = line + static_cast<size_t>(GetDepth() / 8) * static_cast<size_t>(x);
        // Writes 3 or 4 bytes, low byte first, so at depth 24 the top byte of the value is
        // ignored.
        for (int i = 0; i < GetDepth() / 8; ++i)
            p[i] = static_cast<BYTE>(value >> (8 * i));
        return;
    }
    default: ReportAssertFailure("pixel depth not supported", __FILE__, __LINE__);
    }
}

DWORD CDIBitmap::GetPixelRGB(LONG x, LONG row) const
{
    BYTE bgr[3] = {0, 0, 0};
    // Without pixels the size is 0 by 0, so any position fails the range test below.
    const CSize size = HasPixels() ? GetDimensions() : CSize();
    if (x < 0 || x >= size.cx || row < 0 || row >= size.cy) {
        ReportAssertFailure("pixel outside the bitmap", __FILE__, __LINE__);
        return 0;
    }
    ReadRowBGR(*this, row, x, 1, bgr);
    return DWORD{bgr[0]} | (DWORD{bgr[1]} << 8) | (DWORD{bgr[2]} << 16);
}

// Compares how pixels are stored, not dimensions or resolution. Two empty bitmaps count as the
// same, an empty and a filled one do not.
bool CDIBitmap::SameFormat(const CDIBitmap& other) const
{
    if (IsEmpty() || other.IsEmpty()) return IsEmpty() == other.IsEmpty();
    const BITMAPINFOHEADER& a = *GetHeader();
    const BITMAPINFOHEADER& b = *other.GetHeader();
    return a.biSize == b.biSize && a.biPlanes == b.biPlanes && a.biBitCount == b.biBitCount &&
           a.biCompression == b.biCompression && a.biClrUsed == b.biClrUsed &&
           a.biClrImportant == b.biClrImportant;
}

bool CDIBitmap::SameColorTable(const CDIBitmap& other) const
{
    const DWORD count = GetColorCount();
    if (count != other.GetColorCount() || HasColorMasks() != other.HasColorMasks()) return false;
    // Compares all 4 bytes of each entry, so entries that differ just in the reserved byte count
    // as different.
    if (count != 0 && std::memcmp(GetColorTable(), other.GetColorTable(), 4 * size_t{count}) != 0) return false;
    return !HasColorMasks() || std::memcmp(GetColorMasks(), other.GetColorMasks(), 12) == 0;
}

// ---- shared row work

namespace dibpixels {

MaskChannel MaskChannelOf(DWORD mask)
{
    MaskChannel c;
    // A mask of 0 keeps the default channel. Its count of trailing zeros would be 32, and a shift
    // by that is undefined.
    if (mask == 0) return c;
    c.mask = mask;
    c.shift = static_cast<unsigned>(std::countr_zero(mask));
    // For 0x07E0 the shift is 5 and the run of ones above it is 6 bits wide.
    c.width = static_cast<unsigned>(std::countr_one(mask >> c.shift));
    return c;
}

bool IsStandard16(const CDIBitmap& bitmap)
{
    const DWORD* m = bitmap.GetColorMasks();
    // Without masks a 16-bit pixel has 5 bits for each channel, so no masks and these three mean
    // the same.
    return m == nullptr || (m[0] == 0x7C00 && m[1] == 0x03E0 && m[2] == 0x001F);
}

bool HasStandardMasks(const CDIBitmap& bitmap)
{
    const DWORD* m = bitmap.GetColorMasks();
    if (m == nullptr) return true;
    if (bitmap.GetDepth() == 16) return IsStandard16(bitmap);
    return m[0] == 0xFF0000 && m[1] == 0x00FF00 && m[2] == 0x0000FF;
}

// Writes 3 * count bytes to out. The caller must keep the row and the range from x0 to x0 + count
// inside the bitmap, since nothing here checks them.
void ReadRowBGR(const CDIBitmap& bitmap, LONG row, LONG x0, LONG count, BYTE* out)
{
    const BYTE* line = bitmap.GetRow(row);
    const unsigned depth = bitmap.GetDepth();
    switch (depth) {
    case 1:
    case 4:
    case 8: {
        const RGBQUAD* table = bitmap.GetColorTable();
        const DWORD colors = bitmap.GetColorCount();
        for (LONG i = 0; i < count; ++i, out += 3) {
            const uint64_t bit = uint64_t{depth} * static_cast<uint64_t>(x0 + i);
            // One formula serves depths 1, 4 and 8. For depth 4 and x = 3 the bit offset is 12, so
            // byte 1 is shifted by 8 - 4 - 4 = 0 and masked with 15, giving its lower half.
            const unsigned index = (line[bit / 8] >> (8 - depth - bit % 8)) & ((1u << depth) - 1);
            if (index < colors) {
                out[0] = table[index].rgbBlue;
                out[1] = table[index].rgbGreen;
                out[2] = table[index].rgbRed;
            } else {
                // The table may be shorter than the depth allows; an index past its end reads as
                // black.
                out[0] = out[1] = out[2] = 0;
            }
        }
        return;
    }
    case 16: {
        const BYTE* p = line + 2 * static_cast<size_t>(x0);
        if (IsStandard16(bitmap)) {
            for (LONG i = 0; i < count; ++i, p += 2, out += 3) {
                const DWORD v = DWORD{p[0]} | (DWORD{p[1]} << 8);
                // The 5 bits move to the top of the byte and the low 3 stay 0, so the full value
                // 31 becomes 248 and not 255.
                out[0] = static_cast<BYTE>((v & 0x1F) << 3);
                out[1] = static_cast<BYTE>(((v >> 5) & 0x1F) << 3);
                out[2] = static_cast<BYTE>(((v >> 10) & 0x1F) << 3);
            }
            return;
        }
        const DWORD* m = bitmap.GetColorMasks();
        const MaskChannel red = MaskChannelOf(m[0]), green = MaskChannelOf(m[1]), blue = MaskChannelOf(m[2]);
        for (LONG i = 0; i < count; ++i, p += 2, out += 3) {
            const DWORD v = DWORD{p[0]} | (DWORD{p[1]} << 8);
            out[0] = static_cast<BYTE>(ChannelByte(v, blue));
            out[1] = static_cast<BYTE>(ChannelByte(v, green));
            out[2] = static_cast<BYTE>(ChannelByte(v, red));
        }
        return;
    }
    case 24: std::memcpy(out, line + 3 * static_cast<size_t>(x0), 3 * static_cast<size_t>(count)); return;
    case 32: {
        const BYTE* p = line + 4 * static_cast<size_t>(x0);
        // The fourth byte of each pixel is dropped.
        for (LONG i = 0; i < count; ++i, p += 4, out += 3) {
            out[0] = p[0];
            out[1] = p[1];
            out[2] = p[2];
        }
        return;
    }
    default:
        ReportAssertFailure("pixel depth not supported", __FILE__, __LINE__);
        // Fills the output even on failure, so callers do not go on with uninitialised bytes.
        std::memset(out, 0, 3 * static_cast<size_t>(count));
    }
}

// A COLORREF has red in its low byte while the rows begin with blue, hence the reversed order.
void PaintRowBGR(BYTE* out, LONG count, COLORREF color)
{
    for (LONG i = 0; i < count; ++i, out += 3) {
        out[0] = GetBValue(color);
        out[1] = GetGValue(color);
        out[2] = GetRValue(color);
    }
}

} // namespace dibpixels
