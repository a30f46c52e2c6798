#pragma once
// The raster image in memory: a device-independent bitmap held as a header block (information
// header, optional colour masks, colour table) and a pixel block (rows stored bottom-up).

#include "platform/Types.h"

#include <cstdint>

constexpr DWORD BI_RGB = 0;
constexpr DWORD BI_RLE8 = 1;
constexpr DWORD BI_RLE4 = 2;
constexpr DWORD BI_BITFIELDS = 3;

struct BITMAPINFOHEADER {
    DWORD biSize;
    LONG biWidth;
    LONG biHeight;
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
};
static_assert(sizeof(BITMAPINFOHEADER) == 40);

struct RGBQUAD {
    BYTE rgbBlue;
    BYTE rgbGreen;
    BYTE rgbRed;
    BYTE rgbReserved;
};

// Pictures from files, the clipboard and drops may hold at most this many pixels.
constexpr uint64_t DIB_MAX_PIXELS = uint64_t{1} << 28;
// A colour table never has more entries than this.
constexpr DWORD DIB_MAX_COLORS = 256;

// Whether width × height pixels may be held (both at least 1, at most DIB_MAX_PIXELS in all).
bool IsAcceptableDibSize(int64_t width, int64_t height);

// The parts of a packed bitmap (header, masks, colour table, pixels contiguous) as its header
// declares them.
struct DibLayout {
    DWORD headerSize = 0;     // biSize + masks + colour table
    DWORD stride = 0;         // bytes per row
    DWORD pixelBlockSize = 0; // stride × height
};

// Checks a packed bitmap of length bytes: the information header (biSize at least 40, planes 1,
// BI_RGB or BI_BITFIELDS, a depth of 1, 4, 8, 16, 24 or 32, positive width and height within
// DIB_MAX_PIXELS), the masks (only at 16 and 32 bits, each one run of bits inside the depth, no
// two overlapping), the colour table (at most DIB_MAX_COLORS entries) and the rows must all fit.
bool CheckPackedDib(const void* memory, uint64_t length, DibLayout* layout = nullptr);

// One block of memory: empty (null, 0), owned (non-null, size > 0, from malloc) or borrowed
// (non-null, size 0: someone else's memory, never released here).
class CDIBBlock
{
public:
    CDIBBlock() = default;
    ~CDIBBlock();
    CDIBBlock(const CDIBBlock&) = delete;
    CDIBBlock& operator=(const CDIBBlock&) = delete;

    // Into an empty block; contents undefined. False when the memory is not there.
    bool Allocate(DWORD size);
    // An owned block is freed and left empty.
    void Release();
    // Into an empty block; size 0 borrows.
    void Attach(void* memory, DWORD size);
    // Empties the block without freeing; answers the pointer.
    void* Detach();
    // Forgets pointer and size without freeing.
    void Reset();
    // An owned block keeps its leading bytes. False (block unchanged) without memory.
    bool Resize(DWORD size);
    void Swap(CDIBBlock& other);

    BYTE* Data() const { return m_data; }
    DWORD Size() const { return m_size; }
    bool IsEmpty() const { return m_data == nullptr; }
    bool IsBorrowed() const { return m_data != nullptr && m_size == 0; }

private:
    BYTE* m_data = nullptr;
    DWORD m_size = 0;
};

// Coordinates: x from the left; "row" is a stored row (0 = bottom of the picture); rectangles are
// top-down picture coordinates (left, top, right, bottom; right and bottom exclusive). Pixel RGB
// values are 0x00RRGGBB; colours given by callers are COLORREF values (0x00BBGGRR).
class CDIBitmap
{
public:
    CDIBitmap() = default;
    virtual ~CDIBitmap();
    CDIBitmap(const CDIBitmap&) = delete;
    CDIBitmap& operator=(const CDIBitmap&) = delete;

    // Owned header (colour table of black entries up to 8 bits) and pixel block of undefined
    // contents. False when the size is not acceptable or the memory is not there.
    bool Create(LONG width, LONG height, WORD depth);
    void Clear();
    bool Copy(const CDIBitmap& source);
    bool ConvertTo24Bit(const CDIBitmap& source);
    // A borrowed view of length bytes of a packed bitmap (CheckPackedDib) in 4-byte aligned memory;
    // this must be empty. The memory stays the caller's and must outlive the view; turns, mirrors and
    // the size changes give the bitmap blocks of its own, other changes write into that memory.
    bool AttachPackedDib(const void* memory, uint64_t length);
    // For a borrowed bitmap: the header pointer; both blocks left empty.
    void* DetachPackedDib();
    // Exchanges both blocks with another bitmap.
    void Swap(CDIBitmap& other);

    bool IsEmpty() const { return m_header.IsEmpty(); }
    bool HasPixels() const { return !m_header.IsEmpty() && !m_pixels.IsEmpty(); }
    bool IsBorrowed() const { return m_header.IsBorrowed(); }

    // Derived from the header on each call.
    CSize GetDimensions() const;
    WORD GetDepth() const;
    bool HasColorMasks() const;
    DWORD GetStride() const;
    DWORD GetPixelBlockSize() const;
    DWORD GetHeaderSize() const;
    DWORD GetColorCount() const;

    BITMAPINFOHEADER* GetHeader() const;
    // Red, green, blue masks; null without masks.
    DWORD* GetColorMasks() const;
    // Null without a colour table.
    RGBQUAD* GetColorTable() const;
    BYTE* GetPixels() const { return m_pixels.Data(); }
    BYTE* GetRow(LONG row) const;
    CDIBBlock& HeaderBlock() { return m_header; }
    CDIBBlock& PixelBlock() { return m_pixels; }
    const CDIBBlock& HeaderBlock() const { return m_header; }
    const CDIBBlock& PixelBlock() const { return m_pixels; }

    // The raw pixel: depth/8 bytes little-endian from 8 bits up, else the nibble or the bit.
    DWORD GetPixel(LONG x, LONG row) const;
    void SetPixel(DWORD value, LONG x, LONG row);
    // The pixel's colour as 0x00RRGGBB (colour table, 5-5-5 or masks, or the first three bytes).
    DWORD GetPixelRGB(LONG x, LONG row) const;

    bool SameFormat(const CDIBitmap& other) const;
    bool SameColorTable(const CDIBitmap& other) const;

    // Cutting, pasting and the canvas.
    void CopyRect(const CDIBitmap& source, const RECT& rect);
    void CropTo(const RECT& rect);
    bool Paste(const CDIBitmap& source, LONG x, LONG y);
    bool ChangeCanvas(int top, int bottom, int left, int right, COLORREF color);
    bool AddBorders(int top, int bottom, int left, int right, COLORREF color);
    void FillRect(const RECT& rect, COLORREF color);

    // Colour adjustments, in place.
    void AdjustBrightness(int amount);
    void AdjustContrast(int amount);
    void AdjustBrightnessContrast(int contrast, int brightness);
    void AdjustColors(int red, int green, int blue);
    void MakeBlackAndWhite();

    // Turning (90 clockwise, 180, 270), mirroring left to right and scaling (to 24 bits).
    // False when nothing changed (bad angle or depth, no memory).
    bool Rotate(int angle);
    bool Mirror();
    bool Resize(LONG width, LONG height);

private:
    CDIBBlock m_header;
    CDIBBlock m_pixels;
};
