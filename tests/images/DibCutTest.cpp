/*
 * Cuts, pastes, extends and fills bitmaps, then compares every resulting pixel with the one it
 * should have come from. Rectangles and paste positions count rows from the top, while GetPixel
 * and GetRow count stored rows from the bottom, so most expectations convert between the two.
 * Sources are filled with a position-dependent pattern, and a copy taken before the operation
 * serves as the reference for what had to stay. Refused operations are checked for leaving their
 * target unchanged or for raising an assertion.
 */
#include "images/Dib.h"

#include "images/DibPictures.h"
#include "support/AssertCounter.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// A borrowed pattern picture whose last stored row ends exactly where its memory ends, so that
// a read past any row's end is caught by the address sanitizer.
struct TightPicture {
    // The bitmap only borrows this memory. Members are destroyed in reverse order, so declaring
    // the memory first keeps it alive longer than the bitmap.
    PackedDib packed;
    CDIBitmap bitmap;

    TightPicture(LONG width, LONG height, const DibFormat& format) : packed(MakePackedDib(width, height, format))
    {
        // This may move the words to a new allocation, so it has to come before the bitmap takes
        // their address.
        packed.words.shrink_to_fit();
        // A constructor cannot report failure here, so the bitmap stays empty and the test checks
        // HasPixels before going on.
        if (!bitmap.AttachPackedDib(packed.Bytes(), packed.length)) return;
        for (LONG row = 0; row < height; ++row)
            for (LONG x = 0; x < width; ++x) bitmap.SetPixel(PatternPixel(format, x, row), x, row);
    }
};

TEST(DibCutTest, CopyRectTakesThePixelsAtAnyLeftEdgeAndClearsTheRestOfEachRow)
{
    const LONG height = 9;
    // 64 pixels fill whole rows at 1, 4 and 8 bits: no padding to hide a read past the row.
    for (const DibFormat& format : AllDibFormats()) {
      for (LONG width : {37, 64}) {
        TightPicture source(width, height, format);
        ASSERT_TRUE(source.bitmap.HasPixels());
        // At 1 bit, 1, 2, 3 and 5 start inside the first byte, 8 starts on a byte boundary and 13
        // starts five bits into the second byte. At 4 bits the odd values start on the low half of
        // a byte.
        for (LONG left : {0, 1, 2, 3, 5, 8, 13}) {
            SCOPED_TRACE(std::string(format.name) + " bits, width " + std::to_string(width) + " from x " +
                         std::to_string(left));
            // The bottom two rows are cut off. They are stored first, so row 0 of the copy is
            // stored row 2 of the source.
            const RECT rect{left, 0, width, height - 2};
            CDIBitmap copy;
            copy.CopyRect(source.bitmap, rect);
            ASSERT_TRUE(copy.HasPixels());
            const CSize size = copy.GetDimensions();
            ASSERT_EQ(size.cx, width - left);
            ASSERT_EQ(size.cy, height - 2);
            EXPECT_TRUE(copy.SameFormat(source.bitmap));
            EXPECT_TRUE(copy.SameColorTable(source.bitmap));
            for (LONG row = 0; row < size.cy; ++row) {
                for (LONG x = 0; x < size.cx; ++x)
                    ASSERT_EQ(copy.GetPixel(x, row), source.bitmap.GetPixel(x + left, row + 2)) << x << "," << row;
                // Everything after the last pixel's bits is zero.
                const size_t usedBits = size_t{format.depth} * static_cast<size_t>(size.cx);
                // With 37 pixels at 1 bit, byte 4 holds five pixels and its low three bits (0xFF
                // >> 5) must be zero; bytes 5 to 7 are padding and must be zero as well.
                const BYTE* line = copy.GetRow(row);
                if (usedBits % 8 != 0) {
                    EXPECT_EQ(line[usedBits / 8] & (0xFF >> (usedBits % 8)), 0);
                }
                for (size_t i = (usedBits + 7) / 8; i < copy.GetStride(); ++i) ASSERT_EQ(line[i], 0) << i;
            }
        }
      }
    }
}

TEST(DibCutTest, OneBitCopyFromTheFourthPixelShiftsTheBits)
{
    PackedDib packed = MakePackedDib(12, 1, AllDibFormats()[0]);
    CDIBitmap source;
    ASSERT_TRUE(source.AttachPackedDib(packed.Bytes(), packed.length));
    BYTE* row = source.GetRow(0);
    // The leftmost pixel is the highest bit. Starting at pixel 3, the low five bits 10110 are
    // followed by the top three bits 101 of the next byte, which makes 1011'0101.
    row[0] = 0b0001'0110;
    row[1] = 0b1011'0000;
    row[2] = row[3] = 0xFF; // padding: never copied
    CDIBitmap copy;
    copy.CopyRect(source, RECT{3, 0, 12, 1});
    ASSERT_TRUE(copy.HasPixels());
    EXPECT_EQ(copy.GetRow(0)[0], 0b1011'0101);
    EXPECT_EQ(copy.GetRow(0)[1], 0b1000'0000); // the 9th pixel, then cleared bits
    EXPECT_EQ(copy.GetRow(0)[2], 0);
    EXPECT_EQ(copy.GetRow(0)[3], 0);
}

TEST(DibCutTest, CropKeepsTheFormatAndIgnoresARectangleLargerThanThePicture)
{
    CDIBitmap bitmap, before;
    ASSERT_TRUE(MakePatternBitmap(bitmap, 9, 6, AllDibFormats()[1]));
    ASSERT_TRUE(before.Copy(bitmap));
    const BYTE* pixels = bitmap.GetPixels();
    // The rectangle is clipped to the picture, which leaves all of it, and the unchanged pointer
    // shows that the pixels were not even reallocated.
    bitmap.CropTo(RECT{-3, -3, 20, 20});
    EXPECT_EQ(bitmap.GetPixels(), pixels);
    EXPECT_EQ(PixelDifference(bitmap, before), "");

    bitmap.CropTo(RECT{3, 1, 7, 4});
    ASSERT_EQ(bitmap.GetDimensions(), CSize(4, 3));
    EXPECT_EQ(bitmap.GetDepth(), 4);
    EXPECT_TRUE(bitmap.SameColorTable(before));
    // Top-down rows 1..3 are stored rows 4..2 of the old picture.
    for (LONG row = 0; row < 3; ++row)
        for (LONG x = 0; x < 4; ++x) EXPECT_EQ(bitmap.GetPixel(x, row), before.GetPixel(x + 3, row + 2));

    const BYTE* kept = bitmap.GetPixels();
    bitmap.CropTo(RECT{10, 10, 12, 12}); // nothing in common: unchanged
    EXPECT_EQ(bitmap.GetPixels(), kept);
}

TEST(DibCutTest, PasteIntoTheSameFormatCopiesRawPixels)
{
    for (const DibFormat& format : AllDibFormats()) {
        SCOPED_TRACE(format.name);
        CDIBitmap target, source;
        ASSERT_TRUE(MakePatternBitmap(target, 20, 10, format));
        ASSERT_TRUE(MakePatternBitmap(source, 7, 4, format));
        // The source repeats the target's pattern eight columns and one row away from where it
        // will land. At 1, 4 and 8 bits that makes each pasted pixel differ from the one it
        // covers, so a skipped pixel cannot pass unnoticed.
        for (LONG row = 0; row < 4; ++row)
            for (LONG x = 0; x < 7; ++x) source.SetPixel(PatternPixel(format, x + 11, row + 5), x, row);
        CDIBitmap before;
        ASSERT_TRUE(before.Copy(target));
        ASSERT_TRUE(target.Paste(source, 3, 2)); // stored rows 10 - 2 - 4 = 4 .. 7
        for (LONG row = 0; row < 10; ++row)
            for (LONG x = 0; x < 20; ++x) {
                const bool inside = x >= 3 && x < 10 && row >= 4 && row < 8;
                const DWORD expected = inside ? source.GetPixel(x - 3, row - 4) : before.GetPixel(x, row);
                ASSERT_EQ(target.GetPixel(x, row), expected) << x << "," << row;
            }
    }
}

TEST(DibCutTest, PasteAcrossFormatsWritesColoursIntoTwentyFourBits)
{
    for (const DibFormat& format : AllDibFormats()) {
        SCOPED_TRACE(format.name);
        CDIBitmap target, source;
        ASSERT_TRUE(target.Create(9, 6, 24));
        std::memset(target.GetPixels(), 0x11, target.GetPixelBlockSize());
        ASSERT_TRUE(MakePatternBitmap(source, 5, 3, format));
        // Five columns from x 4 end exactly at the right edge of 9, and three rows from the top
        // are stored rows 3 to 5.
        ASSERT_TRUE(target.Paste(source, 4, 0));
        for (LONG row = 0; row < 6; ++row)
            for (LONG x = 0; x < 9; ++x) {
                const bool inside = x >= 4 && row >= 3;
                const DWORD expected = inside ? ExpectedRGB(format, PatternPixel(format, x - 4, row - 3)) : 0x111111;
                ASSERT_EQ(target.GetPixel(x, row), expected) << x << "," << row;
            }
    }
}

TEST(DibCutTest, PasteRefusesOtherTablesOtherTargetsAndPlacementsThatDoNotFit)
{
    CDIBitmap eight, otherEight, sixteen, small24;
    ASSERT_TRUE(MakePatternBitmap(eight, 8, 8, AllDibFormats()[2]));
    ASSERT_TRUE(MakePatternBitmap(otherEight, 2, 2, AllDibFormats()[2]));
    // One changed colour is enough for a refusal: raw indexes would show other colours under the
    // target's table.
    otherEight.GetColorTable()[0].rgbBlue ^= 0xFF;
    ASSERT_TRUE(MakePatternBitmap(sixteen, 8, 8, AllDibFormats()[3]));
    ASSERT_TRUE(MakePatternBitmap(small24, 2, 2, AllDibFormats()[5]));
    CDIBitmap before;
    ASSERT_TRUE(before.Copy(eight));
    EXPECT_FALSE(eight.Paste(otherEight, 0, 0));
    EXPECT_FALSE(eight.Paste(small24, 0, 0));
    EXPECT_FALSE(sixteen.Paste(small24, 0, 0));
    EXPECT_EQ(PixelDifference(eight, before), "");
    // Counting starts after the three format refusals, so the 3 below belongs to the placements
    // that do not fit.
    CScopedAssertCounter asserts;
    CDIBitmap big;
    ASSERT_TRUE(big.Create(4, 4, 24));
    EXPECT_FALSE(big.Paste(small24, 3, 0));
    EXPECT_FALSE(big.Paste(small24, -1, 0));
    // Adding the source height to this top would overflow a 32-bit LONG, so the fit check must not
    // wrap round.
    EXPECT_FALSE(big.Paste(small24, 0, 0x7FFFFFFF));
    EXPECT_EQ(asserts.Count(), 3);
}

TEST(DibCutTest, ChangeCanvasGrowsWithTheColourAndShrinksWithoutPainting)
{
    CDIBitmap bitmap;
    ASSERT_TRUE(MakePatternBitmap(bitmap, 100, 50, AllDibFormats()[5]));
    CDIBitmap before;
    ASSERT_TRUE(before.Copy(bitmap));
    // A COLORREF keeps red in its lowest byte, while pixels read back as 0x00RRGGBB, hence
    // 0x102030 below.
    const COLORREF color = RGB(0x10, 0x20, 0x30);
    // The amounts are given as top, bottom, left, right. Ten new rows at the bottom are stored
    // first and move the picture up to stored row 10.
    ASSERT_TRUE(bitmap.ChangeCanvas(0, 10, 0, 20, color));
    ASSERT_EQ(bitmap.GetDimensions(), CSize(120, 60));
    for (LONG row = 0; row < 60; ++row)
        for (LONG x = 0; x < 120; ++x) {
            const bool picture = x < 100 && row >= 10;
            const DWORD expected = picture ? before.GetPixel(x, row - 10) : 0x102030;
            ASSERT_EQ(bitmap.GetPixel(x, row), expected) << x << "," << row;
        }

    ASSERT_TRUE(before.Copy(bitmap));
    // Removing rows at the top drops the last stored ones, so the remaining rows keep their
    // numbers.
    ASSERT_TRUE(bitmap.ChangeCanvas(-5, 0, 0, 0, color));
    ASSERT_EQ(bitmap.GetDimensions(), CSize(120, 55));
    for (LONG row = 0; row < 55; ++row)
        for (LONG x = 0; x < 120; ++x) ASSERT_EQ(bitmap.GetPixel(x, row), before.GetPixel(x, row));

    // Every edge inwards and outwards at once, from a 4-bit picture.
    CDIBitmap nibbles;
    ASSERT_TRUE(MakePatternBitmap(nibbles, 10, 8, AllDibFormats()[1]));
    CDIBitmap colours;
    ASSERT_TRUE(colours.ConvertTo24Bit(nibbles));
    // The width becomes 10 + 4 - 1 = 13 and the height 8 - 2 + 3 = 9. The reference was converted
    // beforehand because the result comes back with 24 bits.
    ASSERT_TRUE(nibbles.ChangeCanvas(-2, 3, 4, -1, color));
    ASSERT_EQ(nibbles.GetDepth(), 24);
    ASSERT_EQ(nibbles.GetDimensions(), CSize(13, 9));
    for (LONG row = 0; row < 9; ++row)
        for (LONG x = 0; x < 13; ++x) {
            const bool picture = x >= 4 && row >= 3;
            const DWORD expected = picture ? colours.GetPixel(x - 4, row - 3) : 0x102030;
            ASSERT_EQ(nibbles.GetPixel(x, row), expected) << x << "," << row;
        }

    CScopedAssertCounter asserts;
    // Nine rows less than nine leaves no height, so the call fails and the size stays.
    EXPECT_FALSE(nibbles.ChangeCanvas(-9, 0, 0, 0, color));
    EXPECT_EQ(nibbles.GetDimensions(), CSize(13, 9));
    // An edge moved in past the whole picture while the other grows: only the new colour is left.
    ASSERT_TRUE(nibbles.ChangeCanvas(0x7FFFFFFF - 5, -0x7FFFFFFF - 1, 0, 0, color));
    // The height is 9 + 2147483642 - 2147483648 = 3. Added in that order, the sum passes the
    // 32-bit range on the way, so it needs wider arithmetic.
    ASSERT_EQ(nibbles.GetDimensions(), CSize(13, 3));
    for (LONG row = 0; row < 3; ++row)
        for (LONG x = 0; x < 13; ++x) ASSERT_EQ(nibbles.GetPixel(x, row), 0x102030u);
}

TEST(DibCutTest, BordersSurroundThePicture)
{
    CDIBitmap bitmap;
    ASSERT_TRUE(Make24(bitmap, {{0x010203, 0x040506}, {0x070809, 0x0A0B0C}}));
    ASSERT_TRUE(bitmap.AddBorders(1, 1, 1, 1, RGB(0xFF, 0, 0)));
    ASSERT_EQ(bitmap.GetDimensions(), CSize(4, 4));
    const DWORD r = 0xFF0000;
    // Written as seen on screen, top row first, which is why the loop reads stored row 3 - y.
    const DWORD expected[4][4] = {{r, r, r, r}, {r, 0x010203, 0x040506, r}, {r, 0x070809, 0x0A0B0C, r}, {r, r, r, r}};
    for (LONG y = 0; y < 4; ++y)
        for (LONG x = 0; x < 4; ++x) EXPECT_EQ(bitmap.GetPixel(x, 3 - y), expected[y][x]) << x << "," << y;
}

TEST(DibCutTest, FillRectPaintsOnlyTwentyFourBitPictures)
{
    CDIBitmap eight, before;
    ASSERT_TRUE(MakePatternBitmap(eight, 5, 5, AllDibFormats()[2]));
    ASSERT_TRUE(before.Copy(eight));
    eight.FillRect(RECT{0, 0, 5, 5}, RGB(1, 2, 3));
    EXPECT_EQ(PixelDifference(eight, before), "");
    EXPECT_TRUE(eight.SameColorTable(before));

    CDIBitmap bitmap;
    ASSERT_TRUE(bitmap.Create(6, 4, 24));
    std::memset(bitmap.GetPixels(), 0, bitmap.GetPixelBlockSize());
    // Right and bottom are exclusive: columns 1 to 3 and the top two rows, stored as rows 3 and 2.
    bitmap.FillRect(RECT{1, 0, 4, 2}, RGB(0xAA, 0xBB, 0xCC));
    bitmap.FillRect(RECT{2, 2, 2, 4}, RGB(1, 1, 1)); // empty
    for (LONG row = 0; row < 4; ++row)
        for (LONG x = 0; x < 6; ++x) {
            const bool inside = x >= 1 && x < 4 && row >= 2;
            EXPECT_EQ(bitmap.GetPixel(x, row), inside ? 0xAABBCCu : 0u) << x << "," << row;
        }
}

} // namespace
