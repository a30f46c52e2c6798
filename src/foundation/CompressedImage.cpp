/*
 * Holds one compressed picture as bytes with a kind, and finds its pixel size from the JPEG or PNG
 * header without decoding the picture. IsEmpty relies on that size, so bytes whose header cannot
 * be read count as empty too. Serialize makes the record layout depend on the archive version, and
 * its loading and storing halves must keep to the same layout.
 */
#include "foundation/CompressedImage.h"

#include <algorithm>

#include "foundation/AppUtil.h"
#include "foundation/FoundationHost.h"
#include "foundation/Threads.h"
#include "platform/Archive.h"

namespace {

constexpr int kKindByteVersion = 'J';

unsigned BigEndian16(const BYTE* p) { return (unsigned(p[0]) << 8) | p[1]; }
std::uint32_t BigEndian32(const BYTE* p) { return (std::uint32_t(BigEndian16(p)) << 16) | BigEndian16(p + 2); }

// Start-of-frame markers carry the size; 0xC4 (Huffman tables), 0xC8 and 0xCC do not.
bool IsFrameMarker(BYTE marker)
{
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

} // namespace

// Walks from marker to marker until a frame header turns up; out is written only on success.
bool ReadJpegPixelSize(const BYTE* bytes, std::size_t size, SIZE& out)
{
    if (size < 4 || bytes[0] != 0xFF || bytes[1] != 0xD8)
        return false;
    std::size_t at = 2;
    while (at + 4 <= size) {
        if (bytes[at] != 0xFF)
            return false;
        const BYTE marker = bytes[at + 1];
        if (marker == 0xFF) { // fill byte
            // Moves one byte only, because the second 0xFF may itself begin the next marker.
            ++at;
            continue;
        }
        if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) { // no length
            at += 2;
            continue;
        }
        const unsigned length = BigEndian16(bytes + at + 2);
        // The length includes its own two bytes, so less than 2 is malformed. A segment at offset
        // 2 with length 16 is followed by the next marker at 2 + 2 + 16 = 20.
        if (length < 2)
            return false;
        if (IsFrameMarker(marker)) {
            // Length, precision, height and width take 2 + 1 + 2 + 2 = 7 bytes; with the marker,
            // the last byte read is at + 8.
            if (length < 7 || at + 9 > size)
                return false;
            // The frame header stores height before width.
            out.cy = static_cast<LONG>(BigEndian16(bytes + at + 5));
            out.cx = static_cast<LONG>(BigEndian16(bytes + at + 7));
            return true;
        }
        if (marker == 0xD9 || marker == 0xDA) // end of image, start of scan: no frame before
            return false;
        at += 2 + length;
    }
    return false;
}

bool ReadPngPixelSize(const BYTE* bytes, std::size_t size, SIZE& out)
{
    static const BYTE kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    // 24 bytes cover the signature (8), the chunk length (4), the name IHDR (4), width (4) and
    // height (4), so the reads below stay inside the buffer.
    if (size < 24 || !std::equal(kSignature, kSignature + 8, bytes) || !std::equal(bytes + 12, bytes + 16, "IHDR"))
        return false;
    const std::uint32_t width = BigEndian32(bytes + 16), height = BigEndian32(bytes + 20);
    // LONG is signed, and a larger value would turn negative in the cast.
    if (width > 0x7FFFFFFF || height > 0x7FFFFFFF)
        return false;
    out.cx = static_cast<LONG>(width);
    out.cy = static_cast<LONG>(height);
    return true;
}

void CCompressedImage::Clear()
{
    m_bytes.clear();
    // clear() alone keeps the capacity; this asks for the memory of a large picture to be given
    // back.
    m_bytes.shrink_to_fit();
    m_kind = CI_NONE;
}

void CCompressedImage::CopyFrom(const CCompressedImage& other)
{
    if (&other == this)
        return;
    if (other.m_bytes.empty()) {
        Clear();
        return;
    }
    m_bytes = other.m_bytes;
    m_kind = other.m_kind;
}

void CCompressedImage::SetBytes(std::vector<BYTE> bytes, Kind kind)
{
    m_bytes = std::move(bytes);
    // Empty bytes take the kind CI_NONE whatever the caller passed, as in Clear, so IsEqual finds
    // two emptied holders equal.
    m_kind = m_bytes.empty() ? CI_NONE : kind;
}

bool CCompressedImage::IsEqual(const CCompressedImage& other) const
{
    return m_kind == other.m_kind && m_bytes == other.m_bytes;
}

SIZE CCompressedImage::GetPixelSize() const
{
    SIZE size{0, 0};
    if (m_bytes.empty())
        return size;
    bool read = false;
    if (m_kind == CI_JPEG)
        read = ReadJpegPixelSize(m_bytes.data(), m_bytes.size(), size);
    else if (m_kind == CI_PNG)
        read = ReadPngPixelSize(m_bytes.data(), m_bytes.size(), size);
    else
        ReportAssertFailure(__FILE__, __LINE__);
    return read ? size : SIZE{0, 0};
}

bool CCompressedImage::IsEmpty() const
{
    if (m_bytes.empty() || m_kind == CI_NONE)
        return true;
    const SIZE size = GetPixelSize();
    return size.cx == 0 && size.cy == 0;
}

// A record is a kind byte (from version 'J' on), a DWORD byte count and the bytes.
void CCompressedImage::Serialize(CArchive& ar)
{
    if (ar.IsLoading()) {
        const int version = GetReadVersion();
        Clear();
        Kind kind = CI_JPEG;
        // A negative read version is treated like a current one and has the kind byte; older
        // records have none and are taken as JPEG.
        if (version < 0 || version >= kKindByteVersion) {
            BYTE stored = 0;
            ar >> stored;
            kind = static_cast<Kind>(stored);
        }
        DWORD count = 0;
        ar >> count;
        // The stated size is outside input: only what the stream still holds is allocated.
        ar.EnsureAvailable(count);
        std::vector<BYTE> bytes(count);
        if (count)
            ar.ReadExact(bytes.data(), count);
        // The holder was cleared at the start and is filled only here, so a read that throws
        // leaves it empty rather than half loaded.
        m_bytes = std::move(bytes);
        m_kind = kind;
        return;
    }
    const int version = GetWriteVersion();
    if (IsEmpty())
        ReportAssertFailure(__FILE__, __LINE__);
    if (version >= kKindByteVersion) {
        ar << static_cast<BYTE>(m_kind);
    } else if (m_kind != CI_JPEG && !IsEmpty()) {
        // Records before 'J' hold JPEG only: a copy at quality 100, the holder stays as it is.
        std::vector<BYTE> jpeg;
        if (FoundationHost().imageCoder.Get().EncodeAsJpeg(*this, jpeg)) {
            ar << static_cast<DWORD>(jpeg.size());
            ar.Write(jpeg.data(), jpeg.size());
            return;
        }
    }
    ar << static_cast<DWORD>(m_bytes.size());
    if (!m_bytes.empty())
        ar.Write(m_bytes.data(), m_bytes.size());
}
