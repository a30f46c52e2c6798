// One stored picture: the bytes of a JPEG or PNG file and the kind that says which. The pixel
// size is read from the file's header each time; decoding and encoding belong to the images.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/Types.h"

class CArchive;
class CDIBitmap;

class CCompressedImage
{
public:
    enum Kind : std::int32_t { CI_NONE = 0, CI_JPEG = 1, CI_PNG = 2 };

    CCompressedImage() = default;
    CCompressedImage(const CCompressedImage& other) { CopyFrom(other); }
    CCompressedImage& operator=(const CCompressedImage& other)
    {
        CopyFrom(other);
        return *this;
    }
    virtual ~CCompressedImage() = default;

    void Clear();
    void CopyFrom(const CCompressedImage& other);
    // Takes the bytes of a picture file of the kind (no check that they decode).
    void SetBytes(std::vector<BYTE> bytes, Kind kind);

    bool IsEqual(const CCompressedImage& other) const;
    bool operator==(const CCompressedImage& other) const { return IsEqual(other); }

    Kind GetKind() const { return m_kind; }
    const std::vector<BYTE>& GetBytes() const { return m_bytes; }
    std::size_t GetSize() const { return m_bytes.size(); }
    // Empty without bytes, with kind none, or when the header gives 0 by 0 pixels.
    bool IsEmpty() const;
    // Width and height from the JPEG or PNG header; 0 by 0 when it cannot be read.
    SIZE GetPixelSize() const;

    // Decoding and encoding, defined by the images folder (link kv_images to use them). Decoders
    // give 24-bit bitmaps; PNG transparency is blended onto the window colour.
    bool Decompress(CDIBitmap& bitmap) const;
    // Encodes the bitmap (converted to 24 bits first) as JPEG (also for CI_NONE) or PNG. The old
    // picture stays when encoding fails.
    bool Compress(const CDIBitmap& bitmap, Kind kind, int quality, bool greyscale);
    // Compresses a packed bitmap in memory, optionally preceded by a BMP file header (required
    // when requireFileHeader is set).
    bool CompressGlobalDib(const BYTE* memory, std::size_t size, Kind kind, int quality, bool greyscale,
                           bool requireFileHeader);
    // Takes the bytes of a JPEG or PNG file when they decode; otherwise the old picture stays.
    bool Adopt(std::vector<BYTE> bytes, Kind kind);
    bool LoadFromStream(const BYTE* bytes, std::size_t size, Kind kind);
    // Re-encode the picture in the other kind at quality 100; true when there is nothing to do.
    bool ConvertToPng();
    bool ConvertToJpeg();

    virtual void Serialize(CArchive& ar);
    virtual std::size_t GetArchiveSize() const { return m_bytes.size() + 5; }
    virtual std::size_t GetMemorySize(bool withObject) const
    {
        return m_bytes.size() + (withObject ? sizeof *this : 0);
    }

private:
    Kind m_kind = CI_NONE;
    std::vector<BYTE> m_bytes;
};

// The pixel size written in a JPEG (start-of-frame segment) or PNG (IHDR) header.
bool ReadJpegPixelSize(const BYTE* bytes, std::size_t size, SIZE& out);
bool ReadPngPixelSize(const BYTE* bytes, std::size_t size, SIZE& out);

// How the holder's record reaches the image coders, which live above the foundation: a record
// written for a version before 'J' holds JPEG bytes only.
class ICompressedImageCoder
{
public:
    virtual ~ICompressedImageCoder() = default;
    // MAY: the picture as JPEG bytes at quality 100; false when it cannot be converted (by
    // default: no coders, the bytes go out as they are).
    virtual bool EncodeAsJpeg(const CCompressedImage& /*image*/, std::vector<BYTE>& /*jpeg*/) { return false; }
};
