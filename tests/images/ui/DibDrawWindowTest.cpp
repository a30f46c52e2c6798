// Bitmaps drawn on a wx memory context: the source rectangle stretched without smoothing, rows
// bottom-up turned top-down, bad source rectangles refused.
#include <gtest/gtest.h>

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

#include "images/Dib.h"
#include "images/ui/DibDraw.h"
#include "support/AssertCounter.h"

namespace {

// A 3 × 2 8-bit picture: top row red, green, blue; bottom row white, black, grey.
void MakePicture(CDIBitmap& bitmap)
{
    // A failed assertion here leaves only this helper; the calling test carries on with the bitmap
    // as it is.
    ASSERT_TRUE(bitmap.Create(3, 2, 8));
    const DWORD colours[] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0x000000, 0x808080};
    for (int i = 0; i < 6; ++i) {
        RGBQUAD& entry = bitmap.GetColorTable()[i];
        // RGBQUAD begins with blue, so the low byte of the colour goes first: 0xFF0000 becomes
        // blue 0, green 0, red 255.
        entry = {static_cast<BYTE>(colours[i]), static_cast<BYTE>(colours[i] >> 8), static_cast<BYTE>(colours[i] >> 16), 0};
    }
    for (LONG x = 0; x < 3; ++x) {
        // Row 0 is the lowest row of the bitmap, so the top colours, entries 0 to 2, go into row
        // 1.
        bitmap.SetPixel(static_cast<DWORD>(x), x, 1);
        bitmap.SetPixel(static_cast<DWORD>(3 + x), x, 0);
    }
}

wxImage Drawn(const CDIBitmap& bitmap, const RECT& destination, const RECT& source, bool* drawn)
{
    wxBitmap canvas(20, 20, 24);
    {
        // The context has a block of its own so that it lets go of the canvas before
        // ConvertToImage reads the pixels.
        wxMemoryDC dc(canvas);
        dc.SetBackground(*wxYELLOW_BRUSH);
        dc.Clear();
        *drawn = DrawDib(bitmap, dc, destination, source);
    }
    return canvas.ConvertToImage();
}

TEST(DibDraw, TheSourceRectangleIsStretchedPixelForPixel)
{
    CDIBitmap bitmap;
    MakePicture(bitmap);
    bool drawn = false;
    // 3 × 2 pixels on 9 × 6 make blocks of 3 × 3, with the right and bottom edges exclusive. Probe
    // (7, 9) falls in column (7 - 2) / 3 = 1 and row (9 - 4) / 3 = 1, which is black; (11, 5) is
    // just past the right edge and stays yellow.
    const wxImage image = Drawn(bitmap, RECT{2, 4, 11, 10}, RECT{0, 0, 3, 2}, &drawn);
    ASSERT_TRUE(drawn);
    struct Probe {
        int x, y;
        unsigned char r, g, b;
    };
    const Probe probes[] = {
        {2, 4, 255, 0, 0},     {4, 6, 255, 0, 0},   {5, 4, 0, 255, 0},   {10, 6, 0, 0, 255},
        {2, 7, 255, 255, 255}, {7, 9, 0, 0, 0},     {10, 9, 128, 128, 128},
        {1, 4, 255, 255, 0},   {11, 5, 255, 255, 0}, {5, 10, 255, 255, 0},
    };
    for (const Probe& p : probes) {
        SCOPED_TRACE(std::to_string(p.x) + "," + std::to_string(p.y));
        EXPECT_EQ(image.GetRed(p.x, p.y), p.r);
        EXPECT_EQ(image.GetGreen(p.x, p.y), p.g);
        EXPECT_EQ(image.GetBlue(p.x, p.y), p.b);
    }

    // Only the right-hand column, unstretched.
    const wxImage column = Drawn(bitmap, RECT{0, 0, 1, 2}, RECT{2, 0, 3, 2}, &drawn);
    ASSERT_TRUE(drawn);
    EXPECT_EQ(column.GetBlue(0, 0), 255);
    EXPECT_EQ(column.GetRed(0, 0), 0);
    EXPECT_EQ(column.GetRed(0, 1), 128);
    EXPECT_EQ(column.GetRed(1, 0), 255); // yellow beside it
}

TEST(DibDraw, SourceRectanglesOutsideThePictureAreRefused)
{
    CDIBitmap bitmap;
    MakePicture(bitmap);
    CScopedAssertCounter asserts;
    bool drawn = true;
    // In order: no width, past the right edge, left of the picture, no height, left and right
    // swapped, past the bottom.
    const RECT bad[] = {{3, 0, 3, 2}, {0, 0, 4, 2}, {-1, 0, 2, 2}, {0, 1, 3, 1}, {2, 0, 1, 2}, {0, 0, 3, 3}};
    for (const RECT& source : bad) {
        const wxImage image = Drawn(bitmap, RECT{0, 0, 10, 10}, source, &drawn);
        EXPECT_FALSE(drawn);
        EXPECT_EQ(image.GetBlue(5, 5), 0); // still yellow
    }
    // One assertion for each bad rectangle, counted before the refusals below can add to it.
    EXPECT_EQ(asserts.Count(), 6);
    CDIBitmap empty;
    wxBitmap canvas(4, 4, 24);
    wxMemoryDC dc(canvas);
    EXPECT_FALSE(DrawDib(empty, dc, RECT{0, 0, 1, 1}, RECT{0, 0, 1, 1}));
    EXPECT_FALSE(DrawDib(bitmap, dc, RECT{2, 2, 2, 4}, RECT{0, 0, 1, 1})); // empty destination
    EXPECT_FALSE(DibToImage(empty).IsOk());
    const wxImage whole = DibToImage(bitmap);
    ASSERT_TRUE(whole.IsOk());
    EXPECT_EQ(whole.GetWidth(), 3);
    // Green at (1, 0) also proves the row order: with the rows unturned, black would be there.
    EXPECT_EQ(whole.GetGreen(1, 0), 255);
}

} // namespace
