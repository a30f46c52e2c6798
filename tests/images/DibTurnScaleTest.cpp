/*
 * Turns, mirrors and resizes small bitmaps and checks the results pixel by pixel. The tests fill a
 * bitmap with a pattern or with listed values, change a copy or the bitmap itself, then compare it
 * with a formula, a table of expected values or the untouched original. Positions are written
 * top-down and go through At, which converts them to the bitmap's bottom-up rows. Refused calls
 * are checked too: the pixel block must stay where it was.
 */
#include "images/Dib.h"

#include "images/DibPictures.h"
#include "support/AssertCounter.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The raw pixel at top-down (x, y).
DWORD At(const CDIBitmap& b, LONG x, LONG y)
{
    // Row 0 is the bottom row, so in a picture 5 pixels high the top-down y = 1 is row 3.
    return b.GetPixel(x, b.GetDimensions().cy - 1 - y);
}

// Copies the header block and blanks the two fields that a quarter turn must change, so that the
// headers before and after a move can be compared byte for byte. Whatever else the block holds,
// the resolution included, has to match.
std::vector<BYTE> HeaderBytes(const CDIBitmap& b)
{
    std::vector<BYTE> bytes(b.HeaderBlock().Data(), b.HeaderBlock().Data() + b.GetHeaderSize());
    std::memset(bytes.data() + 4, 0, 8); // width and height
    return bytes;
}

TEST(DibTurnScaleTest, TurnsAndMirrorsMoveWholePixelsAtEveryDepth)
{
    for (const DibFormat& format : AllDibFormats()) {
      // At depths below 8 a width of 13 or 5 ends in the middle of a byte, while 8 pixels fill
      // whole bytes.
      for (const CSize dims : {CSize(13, 5), CSize(8, 6)}) {
        SCOPED_TRACE(std::string(format.name) + " bits, height " + std::to_string(dims.cy));
        const LONG w = dims.cx, h = dims.cy;
        CDIBitmap old;
        ASSERT_TRUE(MakePatternBitmap(old, w, h, format));
        // A value that a freshly built header is unlikely to hold: the header comparison below
        // then shows that a move carries the resolution over, and that a quarter turn leaves it in
        // the same field.
        old.GetHeader()->biXPelsPerMeter = 1234;
        struct Move {
            int angle; // 0: mirror
            LONG newWidth, newHeight;
            std::function<DWORD(LONG, LONG)> source; // old top-down pixel for new (x, y)
        };
        // Each formula goes from the new position back to the old one. For 90 degrees and a 13 x 5
        // picture the result is 5 x 13, and its top right pixel (4, 0) comes from old (0, 5 - 1 -
        // 4) = (0, 0): a clockwise turn.
        const Move moves[] = {
            {90, h, w, [&](LONG x, LONG y) { return At(old, y, h - 1 - x); }},
            {180, w, h, [&](LONG x, LONG y) { return At(old, w - 1 - x, h - 1 - y); }},
            {270, h, w, [&](LONG x, LONG y) { return At(old, w - 1 - y, x); }},
            {0, w, h, [&](LONG x, LONG y) { return At(old, w - 1 - x, y); }},
        };
        for (const Move& move : moves) {
            SCOPED_TRACE(move.angle);
            CDIBitmap moved;
            ASSERT_TRUE(moved.Copy(old));
            ASSERT_TRUE(move.angle ? moved.Rotate(move.angle) : moved.Mirror());
            ASSERT_EQ(moved.GetDimensions(), CSize(move.newWidth, move.newHeight));
            EXPECT_EQ(HeaderBytes(moved), HeaderBytes(old));
            for (LONG y = 0; y < move.newHeight; ++y)
                for (LONG x = 0; x < move.newWidth; ++x) ASSERT_EQ(At(moved, x, y), move.source(x, y)) << x << "," << y;
            // The bytes between the last pixel and the stride must be zero. At 24 bits and 5
            // pixels, 15 bytes are used and the 16th is checked. Below 8 bits, depth / 8 would be
            // 0 and the loop would take pixels for padding.
            if (format.depth >= 8) {
                const size_t used = size_t{format.depth} / 8 * static_cast<size_t>(move.newWidth);
                for (LONG row = 0; row < move.newHeight; ++row)
                    for (size_t i = used; i < moved.GetStride(); ++i) ASSERT_EQ(moved.GetRow(row)[i], 0);
            }
        }
      }
    }
}

TEST(DibTurnScaleTest, FourQuarterTurnsTwoHalfTurnsAndTwoMirrorsGiveThePictureBack)
{
    for (const DibFormat& format : AllDibFormats()) {
        SCOPED_TRACE(format.name);
        CDIBitmap old, bitmap;
        ASSERT_TRUE(MakePatternBitmap(old, 70, 9, format)); // wider than a turning tile
        ASSERT_TRUE(bitmap.Copy(old));
        // Each step starts from the result of the one before, which should equal the original
        // again. An early failure therefore shows up in the later comparisons as well.
        for (int i = 0; i < 4; ++i) ASSERT_TRUE(bitmap.Rotate(90));
        EXPECT_EQ(PixelDifference(bitmap, old), "");
        for (int i = 0; i < 2; ++i) ASSERT_TRUE(bitmap.Rotate(180));
        EXPECT_EQ(PixelDifference(bitmap, old), "");
        ASSERT_TRUE(bitmap.Rotate(90));
        ASSERT_TRUE(bitmap.Rotate(270));
        EXPECT_EQ(PixelDifference(bitmap, old), "");
        for (int i = 0; i < 2; ++i) ASSERT_TRUE(bitmap.Mirror());
        EXPECT_EQ(PixelDifference(bitmap, old), "");
    }
}

TEST(DibTurnScaleTest, MovingABorrowedPictureLeavesTheForeignMemoryAlone)
{
    for (const DibFormat& format : AllDibFormats()) {
        SCOPED_TRACE(format.name);
        CDIBitmap owned;
        ASSERT_TRUE(MakePatternBitmap(owned, 9, 4, format));
        PackedDib packed = MakePackedDib(9, 4, format);
        // In a packed DIB the pixels follow the header block directly, so the header size is also
        // their offset. This gives the packed picture the same pattern as the owned one.
        std::memcpy(packed.Bytes() + owned.GetHeaderSize(), owned.GetPixels(), owned.GetPixelBlockSize());
        const std::vector<DWORD> before = packed.words;
        // As above, 0 stands for the mirror. The same packed memory serves all three moves, so a
        // write by one of them would also spoil the next one's source.
        for (int angle : {0, 180, 90}) {
            CDIBitmap borrowed, expected;
            ASSERT_TRUE(borrowed.AttachPackedDib(packed.Bytes(), packed.length));
            ASSERT_TRUE(expected.Copy(owned));
            ASSERT_TRUE(angle ? borrowed.Rotate(angle) : borrowed.Mirror());
            ASSERT_TRUE(angle ? expected.Rotate(angle) : expected.Mirror());
            // The move has to give the bitmap pixels of its own, as the result may not be written
            // into the attached memory.
            EXPECT_FALSE(borrowed.IsBorrowed());
            EXPECT_EQ(PixelDifference(borrowed, expected), "") << angle;
            EXPECT_EQ(packed.words, before) << angle;
        }
    }
}

TEST(DibTurnScaleTest, QuarterTurnsOfAThreeByTwoPicture)
{
    CDIBitmap bitmap;
    ASSERT_TRUE(Make24(bitmap, {{1, 2, 3}, {4, 5, 6}}));
    ASSERT_TRUE(bitmap.Rotate(90));
    ASSERT_EQ(bitmap.GetDimensions(), CSize(2, 3));
    EXPECT_EQ(At(bitmap, 1, 0), 1u); // old top-left at the top right
    EXPECT_EQ(At(bitmap, 0, 0), 4u);
    EXPECT_EQ(At(bitmap, 0, 2), 6u);

    // Built again, because the bitmap now holds the turned picture. Turned by 270, the rows become
    // 3 6, 2 5 and 1 4.
    ASSERT_TRUE(Make24(bitmap, {{1, 2, 3}, {4, 5, 6}}));
    ASSERT_TRUE(bitmap.Rotate(270));
    EXPECT_EQ(At(bitmap, 0, 2), 1u); // old top-left at the bottom left
    EXPECT_EQ(At(bitmap, 0, 0), 3u);

    // An angle that is no quarter turn fails with exactly one assert. The pixel pointer is taken
    // beforehand to show that the block was not replaced.
    CScopedAssertCounter asserts;
    const BYTE* pixels = bitmap.GetPixels();
    EXPECT_FALSE(bitmap.Rotate(45));
    EXPECT_EQ(asserts.Count(), 1);
    EXPECT_EQ(bitmap.GetPixels(), pixels);
}

TEST(DibTurnScaleTest, ScalingShrinksByRunsAndGrowsByRepeating)
{
    // Source and expected pictures top-down; values are 24-bit RGB.
    struct Case {
        const char* name;
        std::vector<std::vector<DWORD>> source;
        LONG width, height;
        std::vector<std::vector<DWORD>> expected;
    };
    // Averages are taken per channel and rounded down: 0x0B and 0x00 give 0x05, and 0x00FF00 with
    // 0x010000 gives 0x007F00, nothing carried between channels. Five pixels to three form the
    // runs 1 2, 3 4 and 5, from which 2, 4 and 5 are taken.
    const Case cases[] = {
        {"4x4 to 2x2 takes the pixel at (1, 1) of each block from its bottom left",
         {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {13, 14, 15, 16}}, 2, 2, {{2, 4}, {10, 12}}},
        {"4x1 to 2x3 averages horizontal pairs", {{0x102030, 0x305070, 0x000000, 0x0A0B0C}}, 2, 3,
         {{0x203850, 0x050506}, {0x203850, 0x050506}, {0x203850, 0x050506}}},
        {"1x4 to 3x2 averages vertical pairs", {{0x000010}, {0x000020}, {0x00FF00}, {0x010000}}, 3, 2,
         {{0x000018, 0x000018, 0x000018}, {0x007F00, 0x007F00, 0x007F00}}},
        {"2x2 to 4x4 repeats pixels", {{1, 2}, {3, 4}}, 4, 4, {{1, 1, 2, 2}, {1, 1, 2, 2}, {3, 3, 4, 4}, {3, 3, 4, 4}}},
        {"5x1 to 3x1 takes the middle of uneven runs", {{1, 2, 3, 4, 5}}, 3, 1, {{2, 4, 5}}},
        {"3x1 to 3x1 copies", {{7, 8, 9}}, 3, 1, {{7, 8, 9}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDIBitmap bitmap;
        ASSERT_TRUE(Make24(bitmap, c.source));
        // Set to a value other than 0 so that the check after Resize proves the resolution was
        // cleared, even when the size stays the same.
        bitmap.GetHeader()->biXPelsPerMeter = 3780;
        ASSERT_TRUE(bitmap.Resize(c.width, c.height));
        ASSERT_EQ(bitmap.GetDimensions(), CSize(c.width, c.height));
        EXPECT_EQ(bitmap.GetHeader()->biXPelsPerMeter, 0);
        for (LONG y = 0; y < c.height; ++y)
            for (LONG x = 0; x < c.width; ++x)
                EXPECT_EQ(At(bitmap, x, y), c.expected[static_cast<size_t>(y)][static_cast<size_t>(x)]) << x << "," << y;
    }
}

TEST(DibTurnScaleTest, ScalingGivesTwentyFourBitsAndRefusesEmptySizes)
{
    for (const DibFormat& format : AllDibFormats()) {
        SCOPED_TRACE(format.name);
        CDIBitmap bitmap, colours;
        ASSERT_TRUE(MakePatternBitmap(bitmap, 6, 4, format));
        // Must come before Resize, which replaces the pixels this copy is made from. Resizing to
        // the same 6 x 4 must then change nothing but the format.
        ASSERT_TRUE(colours.ConvertTo24Bit(bitmap));
        ASSERT_TRUE(bitmap.Resize(6, 4));
        EXPECT_EQ(bitmap.GetDepth(), 24);
        EXPECT_EQ(bitmap.GetHeaderSize(), 40u);
        EXPECT_EQ(PixelDifference(bitmap, colours), "");
    }
    CDIBitmap bitmap;
    ASSERT_TRUE(bitmap.Create(3, 3, 24));
    const BYTE* pixels = bitmap.GetPixels();
    CScopedAssertCounter asserts;
    EXPECT_FALSE(bitmap.Resize(0, 3));
    EXPECT_FALSE(bitmap.Resize(3, -1));
    // At 24 bits this would take 30,000,000,000 bytes, more than a 32-bit size can state.
    EXPECT_FALSE(bitmap.Resize(100000, 100000));
    EXPECT_EQ(bitmap.GetPixels(), pixels);
    EXPECT_EQ(bitmap.GetDimensions(), CSize(3, 3));
}

} // namespace
