#pragma once
// Pictures of every depth with known pixels and colours, and packed bitmaps built byte by byte.

#include "images/Dib.h"

#include <cstring>
#include <string>
#include <vector>

// One format a table of cases runs over.
struct DibFormat {
    const char* name;
    WORD depth;
    DWORD compression;
    DWORD masks[3]; // red, green, blue when compression is BI_BITFIELDS
};

inline const std::vector<DibFormat>& AllDibFormats()
{
    static const std::vector<DibFormat> formats = {
        {"1", 1, BI_RGB, {}},
        {"4", 4, BI_RGB, {}},
        {"8", 8, BI_RGB, {}},
        {"16", 16, BI_RGB, {}},
        {"16-565", 16, BI_BITFIELDS, {0xF800, 0x07E0, 0x001F}},
        {"24", 24, BI_RGB, {}},
        {"32", 32, BI_RGB, {}},
    };
    return formats;
}

// A packed bitmap in DWORD-aligned memory.
struct PackedDib {
    std::vector<DWORD> words;
    size_t length = 0;

    BYTE* Bytes() { return reinterpret_cast<BYTE*>(words.data()); }
    BITMAPINFOHEADER& Header() { return *reinterpret_cast<BITMAPINFOHEADER*>(words.data()); }
};

inline DWORD TableColor(unsigned index)
{
    // RGB 0x00RRGGBB, all entries apart.
    return ((index * 5 + 17) % 256) << 16 | ((255 - index) % 256) << 8 | ((index * 3 + 1) % 256);
}

// Header, masks (with BI_BITFIELDS), 2^depth colours up to 8 bits, then zeroed rows.
inline PackedDib MakePackedDib(LONG width, LONG height, const DibFormat& format, DWORD colorsUsed = 0)
{
    PackedDib dib;
    const bool masks = format.compression == BI_BITFIELDS;
    const DWORD colors = colorsUsed ? colorsUsed : (format.depth <= 8 ? (1u << format.depth) : 0);
    const size_t header = 40 + (masks ? 12 : 0) + 4 * size_t{colors};
    const size_t stride = (size_t{format.depth} * static_cast<size_t>(width) + 31) / 32 * 4;
    dib.length = header + stride * static_cast<size_t>(height);
    dib.words.assign((dib.length + 3) / 4, 0);
    BITMAPINFOHEADER& h = dib.Header();
    h.biSize = 40;
    h.biWidth = width;
    h.biHeight = height;
    h.biPlanes = 1;
    h.biBitCount = format.depth;
    h.biCompression = format.compression;
    h.biClrUsed = colorsUsed;
    if (masks) std::memcpy(dib.Bytes() + 40, format.masks, 12);
    BYTE* table = dib.Bytes() + 40 + (masks ? 12 : 0);
    for (DWORD i = 0; i < colors; ++i) {
        const DWORD c = TableColor(i);
        std::memcpy(table + 4 * i, &c, 4);
    }
    return dib;
}

// A raw pixel value that uses every bit the depth has.
inline DWORD PatternPixel(const DibFormat& format, LONG x, LONG row)
{
    const DWORD v = static_cast<DWORD>(x) * 2654435761u ^ static_cast<DWORD>(row) * 40503u ^ 0x5A5A5A5Au;
    switch (format.depth) {
    case 1: return (static_cast<DWORD>(x) * 3 + static_cast<DWORD>(row)) % 2;
    case 4: return (static_cast<DWORD>(x) * 7 + static_cast<DWORD>(row) * 3) % 16;
    case 8: return (static_cast<DWORD>(x) * 31 + static_cast<DWORD>(row) * 17) % 256;
    case 16: return v & 0xFFFF;
    case 24: return v & 0xFFFFFF;
    default: return v;
    }
}

// The colour of a raw pixel, as 0x00RRGGBB, worked out apart from the bitmap code.
inline DWORD ExpectedRGB(const DibFormat& format, DWORD pixel)
{
    switch (format.depth) {
    case 1:
    case 4:
    case 8: return TableColor(pixel);
    case 16:
        if (format.compression == BI_RGB)
            return (((pixel >> 10) & 31) << 19) | (((pixel >> 5) & 31) << 11) | ((pixel & 31) << 3);
        return (((pixel >> 11) & 31) << 19) | (((pixel >> 5) & 63) << 10) | ((pixel & 31) << 3);
    default: return pixel & 0xFFFFFF;
    }
}

// An owned bitmap of the format with the pattern in every pixel.
inline bool MakePatternBitmap(CDIBitmap& bitmap, LONG width, LONG height, const DibFormat& format)
{
    PackedDib packed = MakePackedDib(width, height, format);
    CDIBitmap view;
    if (!view.AttachPackedDib(packed.Bytes(), packed.length)) return false;
    if (!bitmap.Copy(view)) return false;
    for (LONG row = 0; row < height; ++row)
        for (LONG x = 0; x < width; ++x) bitmap.SetPixel(PatternPixel(format, x, row), x, row);
    return true;
}

// Both bitmaps hold the same size and raw pixels.
inline std::string PixelDifference(const CDIBitmap& a, const CDIBitmap& b)
{
    const CSize sa = a.GetDimensions(), sb = b.GetDimensions();
    if (!(sa == sb)) return "sizes differ";
    for (LONG row = 0; row < sa.cy; ++row)
        for (LONG x = 0; x < sa.cx; ++x)
            if (a.GetPixel(x, row) != b.GetPixel(x, row))
                return "pixel " + std::to_string(x) + "," + std::to_string(row) + " differs";
    return {};
}

// A 24-bit bitmap from top-down rows of RGB values (0x00RRGGBB).
inline bool Make24(CDIBitmap& bitmap, const std::vector<std::vector<DWORD>>& topDown)
{
    const LONG height = static_cast<LONG>(topDown.size());
    const LONG width = static_cast<LONG>(topDown.front().size());
    if (!bitmap.Create(width, height, 24)) return false;
    for (LONG y = 0; y < height; ++y)
        for (LONG x = 0; x < width; ++x) bitmap.SetPixel(topDown[static_cast<size_t>(y)][static_cast<size_t>(x)], x, height - 1 - y);
    return true;
}
