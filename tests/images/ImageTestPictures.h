#pragma once
// Pictures for the image tests: bitmaps of known pixels, PNG files written by libpng with the
// chunks a test asks for, and files made by ImageMagick's convert.

#include <png.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "images/Dib.h"

// A w x h 24-bit bitmap whose pixel (x, top-down y) is pixel(x, y) as 0x00RRGGBB.
template <class Pixel>
inline void Fill24(CDIBitmap& bitmap, LONG w, LONG h, Pixel pixel)
{
    ASSERT_TRUE(bitmap.Create(w, h, 24));
    for (LONG y = 0; y < h; ++y) {
        BYTE* row = bitmap.GetRow(h - 1 - y);
        for (LONG x = 0; x < w; ++x) {
            const DWORD rgb = pixel(x, y);
            row[3 * x] = BYTE(rgb);
            row[3 * x + 1] = BYTE(rgb >> 8);
            row[3 * x + 2] = BYTE(rgb >> 16);
        }
    }
}

// The 24-bit pixel at x, top-down y as 0x00RRGGBB.
inline DWORD Rgb24At(const CDIBitmap& bitmap, LONG x, LONG y)
{
    const BYTE* p = bitmap.GetRow(bitmap.GetDimensions().cy - 1 - y) + 3 * x;
    return DWORD(p[2]) << 16 | DWORD(p[1]) << 8 | p[0];
}

// What a test PNG holds: rows of samples as the colour type and depth pack them.
struct CTestPng
{
    int width = 1;
    int height = 1;
    int colorType = PNG_COLOR_TYPE_RGB;
    int depth = 8;
    bool interlaced = false;
    std::vector<std::vector<BYTE>> rows;
    std::vector<png_color> palette;
    std::vector<BYTE> paletteAlpha;       // tRNS of a palette picture
    const png_color_16* background = nullptr; // bKGD
};

inline void AppendPngBytes(png_structp png, png_bytep data, png_size_t length)
{
    auto* out = static_cast<std::vector<BYTE>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

inline std::vector<BYTE> MakePng(const CTestPng& spec)
{
    std::vector<BYTE> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, &AppendPngBytes, nullptr);
    png_set_IHDR(png, info, spec.width, spec.height, spec.depth, spec.colorType,
                 spec.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (!spec.palette.empty())
        png_set_PLTE(png, info, spec.palette.data(), int(spec.palette.size()));
    if (!spec.paletteAlpha.empty())
        png_set_tRNS(png, info, spec.paletteAlpha.data(), int(spec.paletteAlpha.size()), nullptr);
    if (spec.background)
        png_set_bKGD(png, info, spec.background);
    std::vector<png_bytep> rows;
    for (const auto& row : spec.rows)
        rows.push_back(const_cast<png_bytep>(row.data()));
    png_set_rows(png, info, rows.data());
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

inline std::vector<BYTE> ReadFileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<BYTE>(std::istreambuf_iterator<char>(in), {});
}

// Runs ImageMagick's convert with the arguments into a file of the temporary folder and answers
// its bytes (empty when convert failed).
// A folder of this test program's own for the files it makes: fixed names in the shared temporary
// folder would meet another run's files, or another user's. Removed when the program ends.
inline const std::string& TestScratchFolder()
{
    struct CFolder {
        std::string path;
        CFolder()
        {
            std::string pattern = testing::TempDir() + "kvimages_XXXXXX";
            path = ::mkdtemp(pattern.data()) ? pattern + "/" : testing::TempDir();
        }
        ~CFolder()
        {
            std::error_code ignored;
            if (path != testing::TempDir())
                std::filesystem::remove_all(path, ignored);
        }
    };
    static const CFolder folder;
    return folder.path;
}

inline std::vector<BYTE> Convert(const std::string& arguments, const std::string& outName)
{
    const std::string path = TestScratchFolder() + outName;
    const std::string command = "convert " + arguments + " '" + path + "' 2>/dev/null";
    if (std::system(command.c_str()) != 0)
        return {};
    std::vector<BYTE> bytes = ReadFileBytes(path);
    std::remove(path.c_str());
    return bytes;
}
