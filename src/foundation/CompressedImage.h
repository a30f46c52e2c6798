// One stored picture: the bytes of a JPEG or PNG file and the kind that says which. The pixel
// size is read from the file's header each time; decoding and encoding belong to the images.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/Types.h"

class CArchive;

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
