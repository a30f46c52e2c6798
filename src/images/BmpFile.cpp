/*
 * Moves bitmaps between CDIBitmap and their flat form, a header block followed by the pixel rows,
 * in memory, in a file or on the clipboard. The writers put out the two blocks as they stand, with
 * a file header in front on request. The readers check the first fields, then attach a borrowed
 * view that accepts only a consistent layout, and finally copy it into memory the target owns.
 * Pasting wraps the clipboard's bytes in a memory file and so passes the same checks as a file.
 */
#include "images/BmpFile.h"

#include <algorithm>
#include <cstring>

#include "foundation/AppUtil.h"
#include "images/Dib.h"
#include "platform/DataSource.h"
#include "platform/File.h"
#include "platform/PlatformHost.h"

namespace {

constexpr WORD kBmpType = 0x4D42; // "BM"

// Writes the low byte first, whatever the address: the file header's fields at offsets 2, 6 and 10
// are not aligned for a DWORD.
void PutWord(BYTE* at, WORD value)
{
    at[0] = BYTE(value);
    at[1] = BYTE(value >> 8);
}

void PutDword(BYTE* at, DWORD value)
{
    for (int i = 0; i < 4; ++i)
        at[i] = BYTE(value >> (8 * i));
}

DWORD GetDword(const BYTE* at) { return DWORD(at[0]) | DWORD(at[1]) << 8 | DWORD(at[2]) << 16 | DWORD(at[3]) << 24; }

// The total must already be known to fit 32 bits, as both callers check. The last field is the
// offset of the pixels: 14 + 40 = 54 for a 24-bit bitmap with a plain 40-byte header.
void FillFileHeader(BYTE* header, std::uint64_t total, DWORD headerSize)
{
    PutWord(header, kBmpType);
    PutDword(header + 2, DWORD(total));
    PutDword(header + 6, 0);
    PutDword(header + 10, DWORD(kBmpFileHeaderSize + headerSize));
}

// The first checks of an information header read from outside.
bool IsReadableInfoHeader(const BITMAPINFOHEADER& header)
{
    return header.biSize >= sizeof(BITMAPINFOHEADER) && header.biBitCount != 0 &&
           (header.biCompression == BI_RGB || header.biCompression == BI_BITFIELDS) && header.biHeight >= 1 &&
           header.biPlanes == 1;
}

// An owned copy of a packed bitmap of length bytes that CheckPackedDib accepts.
bool CopyPackedDib(CDIBitmap& bitmap, const BYTE* memory, std::uint64_t length)
{
    // The view only borrows the memory; the copy below is what lets the bitmap outlive it.
    CPackedDibView view;
    if (!view.Attach(memory, length))
        return false;
    const bool copied = bitmap.Copy(view.Bitmap());
    if (!copied)
        bitmap.Clear();
    return copied;
}

} // namespace

// The memory belongs to the caller or to m_aligned, so the view lets go of it and does not free
// it.
CPackedDibView::~CPackedDibView()
{
    if (m_view.IsBorrowed())
        m_view.DetachPackedDib();
}

// May be called again, which drops the earlier view first. Suitably aligned memory is used in
// place and must outlive the view; otherwise the view reads its own copy.
bool CPackedDibView::Attach(const BYTE* memory, std::uint64_t length)
{
    if (m_view.IsBorrowed())
        m_view.DetachPackedDib();
    if (!memory || length < sizeof(BITMAPINFOHEADER) || length > 0xFFFFFFFFu)
        return false;
    if (reinterpret_cast<std::uintptr_t>(memory) % alignof(std::uint32_t) != 0) {
        // CheckPackedDib reads at any address, so bad input is refused here before memory is spent
        // on a copy.
        if (!CheckPackedDib(memory, length))
            return false;
        // Whole 32-bit words give the alignment, rounded up: 54 bytes take (54 + 3) / 4 = 14
        // words.
        m_aligned.assign(std::size_t((length + 3) / 4), 0);
        std::memcpy(m_aligned.data(), memory, std::size_t(length));
        memory = reinterpret_cast<const BYTE*>(m_aligned.data());
    }
    return m_view.AttachPackedDib(memory, length);
}

std::vector<BYTE> BitmapFileBytes(const CDIBitmap& bitmap, bool withFileHeader)
{
    std::vector<BYTE> bytes;
    if (!bitmap.HasPixels())
        return bytes;
    const DWORD headerSize = bitmap.GetHeaderSize(), pixelSize = bitmap.GetPixelBlockSize();
    const std::size_t prefix = withFileHeader ? kBmpFileHeaderSize : 0;
    const std::uint64_t total = std::uint64_t(prefix) + headerSize + pixelSize;
    // The file header's size field has 32 bits. A larger bitmap gives the same empty result as one
    // without pixels.
    if (total > 0xFFFFFFFFu)
        return bytes;
    bytes.resize(std::size_t(total));
    if (withFileHeader)
        FillFileHeader(bytes.data(), total, headerSize);
    std::memcpy(bytes.data() + prefix, bitmap.GetHeader(), headerSize);
    std::memcpy(bytes.data() + prefix + headerSize, bitmap.GetPixels(), pixelSize);
    return bytes;
}

bool WriteBitmapFile(const CDIBitmap& bitmap, CFile& file, bool withFileHeader)
{
    if (!bitmap.HasPixels())
        return false;
    const DWORD headerSize = bitmap.GetHeaderSize(), pixelSize = bitmap.GetPixelBlockSize();
    const std::uint64_t total = std::uint64_t(headerSize) + pixelSize + (withFileHeader ? kBmpFileHeaderSize : 0);
    if (total > 0xFFFFFFFFu)
        return false;
    try {
        // Sets the exact length first, so no old bytes remain behind a shorter bitmap. If a later
        // write throws, the file is left resized and incomplete.
        file.SetLength(total);
        file.SeekToBegin();
        if (withFileHeader) {
            BYTE header[kBmpFileHeaderSize];
            FillFileHeader(header, total, headerSize);
            file.Write(header, sizeof header);
        }
        file.Write(bitmap.GetHeader(), headerSize);
        file.Write(bitmap.GetPixels(), pixelSize);
    } catch (const CException&) {
        return false;
    }
    return true;
}

bool LoadBitmapFile(CDIBitmap& bitmap, CFile& file, bool withFileHeader)
{
    if (!bitmap.IsEmpty()) {
        ReportAssertFailure(__FILE__, __LINE__);
        return false;
    }
    try {
        const std::uint64_t length = file.GetLength();
        file.SeekToBegin();
        std::uint64_t packedLength = length;
        if (withFileHeader) {
            BYTE header[kBmpFileHeaderSize];
            if (length < kBmpFileHeaderSize || file.Read(header, sizeof header) != sizeof header)
                return false;
            // The size field must match the real length, so a truncated file or one with bytes
            // appended is refused.
            if ((header[0] | header[1] << 8) != kBmpType || GetDword(header + 2) != length)
                return false;
            packedLength -= kBmpFileHeaderSize;
        }
        BITMAPINFOHEADER info;
        if (packedLength < sizeof info || file.Read(&info, sizeof info) != sizeof info || !IsReadableInfoHeader(info))
            return false;
        // Nothing beyond what the header can describe is read: the largest header (masks and
        // a full colour table) and the rows, sized in 64 bits.
        if (!IsAcceptableDibSize(info.biWidth, info.biHeight) || info.biSize > packedLength)
            return false;
        // Rows are padded to 4 bytes: 5 pixels of 24 bits are 120 bits, and (120 + 31) / 32 * 4
        // gives 16 bytes. The depth is not yet checked at this point, but even 65535 bits per
        // pixel stay within 64 bits.
        const std::uint64_t stride = (std::uint64_t(info.biBitCount) * std::uint64_t(info.biWidth) + 31) / 32 * 4;
        const std::uint64_t largest = std::uint64_t(info.biSize) + 12 + 4 * std::uint64_t(DIB_MAX_COLORS) +
                                      stride * std::uint64_t(info.biHeight);
        const std::uint64_t toRead = std::min(packedLength, largest);
        if (toRead > 0xFFFFFFFFu)
            return false;
        DibLayout layout;
        std::vector<BYTE> packed(static_cast<std::size_t>(toRead));
        // The information header has already been taken from the file, so it is put in front and
        // only the remainder is read after it.
        std::memcpy(packed.data(), &info, sizeof info);
        const std::size_t rest = packed.size() - sizeof info;
        if (rest && file.Read(packed.data() + sizeof info, UINT(rest)) != rest)
            return false;
        if (!CheckPackedDib(packed.data(), packed.size(), &layout))
            return false;
        // Passes on just the bytes the layout accounts for; spare bytes read after the rows are
        // left behind.
        return CopyPackedDib(bitmap, packed.data(), std::uint64_t(layout.headerSize) + layout.pixelBlockSize);
    } catch (const CException&) {
        bitmap.Clear();
        return false;
    } catch (const std::bad_alloc&) {
        bitmap.Clear();
        return false;
    }
}

bool LoadBitmapStream(CDIBitmap& bitmap, const BYTE* bytes, std::size_t size)
{
    if (!bytes || size < kBmpFileHeaderSize + sizeof(BITMAPINFOHEADER) || (bytes[0] | bytes[1] << 8) != kBmpType)
        return false;
    bitmap.Clear();
    BITMAPINFOHEADER info;
    // Copied out because a header at offset 14 need not be aligned for its fields.
    std::memcpy(&info, bytes + kBmpFileHeaderSize, sizeof info);
    if (!IsReadableInfoHeader(info))
        return false;
    try {
        return CopyPackedDib(bitmap, bytes + kBmpFileHeaderSize, size - kBmpFileHeaderSize);
    } catch (const std::bad_alloc&) {
        bitmap.Clear();
        return false;
    }
}

bool CopyBitmapToClipboard(const CDIBitmap& bitmap, const RECT& rectangle)
{
    if (!bitmap.HasPixels())
        return false;
    const CSize size = bitmap.GetDimensions();
    std::vector<BYTE> packed;
    // A rectangle with the bitmap's own extent takes the whole, which saves copying a part first.
    if (rectangle.right - rectangle.left == size.cx && rectangle.bottom - rectangle.top == size.cy) {
        packed = BitmapFileBytes(bitmap, false);
    } else {
        CDIBitmap part;
        part.CopyRect(bitmap, rectangle);
        packed = BitmapFileBytes(part, false);
    }
    // Reached with no bytes when the part has no pixels or is too large; the clipboard is then
    // left untouched.
    if (packed.empty())
        return false;
    auto source = std::make_unique<COleDataSource>();
    source->CacheGlobalData(CF_DIB, std::move(packed));
    return PlatformHost().clipboard.Get().SetClipboard(std::move(source));
}

bool PasteBitmapFromClipboard(CDIBitmap& bitmap)
{
    if (!bitmap.IsEmpty()) {
        ReportAssertFailure(__FILE__, __LINE__);
        return false;
    }
    IClipboardHost& clipboard = PlatformHost().clipboard.Get();
    if (!clipboard.IsClipboardFormatAvailable(CF_DIB))
        return false;
    std::vector<BYTE> packed;
    if (!clipboard.GetClipboardData(CF_DIB, packed) || packed.empty())
        return false;
    // The memory file works on the vector's bytes, which stay alive until the load has copied
    // them.
    CMemFile file(packed.data(), packed.size());
    return LoadBitmapFile(bitmap, file, false);
}
