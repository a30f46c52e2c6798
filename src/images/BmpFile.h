#pragma once
// Bitmaps across the program's borders: BMP files and packed bitmaps (the clipboard's CF_DIB),
// the clipboard itself, and pictures of other formats through the picture loader. Everything
// read is checked against its length: top-down and run-length-encoded bitmaps, colour tables
// above 256 entries and pictures of more than 2^28 pixels are refused. Nothing here shows a
// message; failures are false and leave the bitmap empty.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "images/Dib.h"

class CFile;

inline constexpr std::size_t kBmpFileHeaderSize = 14;

// Writes the bitmap as a BMP file (with the 14-byte file header) or a packed bitmap (without)
// from the start of the file, which is set to that length.
bool WriteBitmapFile(const CDIBitmap& bitmap, CFile& file, bool withFileHeader);
// The same bytes in memory.
std::vector<BYTE> BitmapFileBytes(const CDIBitmap& bitmap, bool withFileHeader);
// Reads a BMP file (its file-size field must equal the file's length) or a packed bitmap from
// the start of the file into an empty bitmap. The pixels follow the colour table; the file
// header's offset field is not read.
bool LoadBitmapFile(CDIBitmap& bitmap, CFile& file, bool withFileHeader);
// Reads a BMP file held in memory (header longer than 40 bytes allowed, nothing read beyond
// size) into the bitmap, whose old picture is released.
bool LoadBitmapStream(CDIBitmap& bitmap, const BYTE* bytes, std::size_t size);

// A read-only view of a packed bitmap at any address (CDIBitmap::AttachPackedDib), copied to
// aligned memory first when the address does not suit its fields.
class CPackedDibView
{
public:
    CPackedDibView() = default;
    ~CPackedDibView();
    CPackedDibView(const CPackedDibView&) = delete;
    CPackedDibView& operator=(const CPackedDibView&) = delete;
    bool Attach(const BYTE* memory, std::uint64_t length);
    const CDIBitmap& Bitmap() const { return m_view; }

private:
    std::vector<std::uint32_t> m_aligned;
    CDIBitmap m_view;
};

// Puts the whole bitmap (a rectangle in top-down picture coordinates that covers it) or the
// rectangle's part of it on the clipboard as CF_DIB; the desktop sees image/png and image/bmp.
bool CopyBitmapToClipboard(const CDIBitmap& bitmap, const RECT& rectangle);
// Reads the clipboard's CF_DIB into an empty bitmap; false without opening the clipboard when
// it offers none.
bool PasteBitmapFromClipboard(CDIBitmap& bitmap);
