/*
 * Checks the foundations of CDIBitmap: sizes derived from the header, pixel access, conversion to
 * 24 bits, validation of packed bitmaps and ownership of memory. Most tests build a packed bitmap
 * in DWORD memory, attach it as a borrowed view or copy it into an owned bitmap, and compare with
 * values computed separately in the test helpers. Validation tests spoil one property of a good
 * bitmap at a time and expect a refusal. The final test exercises CDIBBlock directly, including
 * what it does with memory it only borrows.
 */
#include "images/Dib.h"

#include "images/DibPictures.h"
#include "support/AssertCounter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace {

// Rounds the bits of a row up to whole DWORDs. Five pixels at 24 bits are 120 bits: (120 + 31) /
// 32 = 4 DWORDs, or 16 bytes.
DWORD ExpectedStride(WORD depth, LONG width)
{
    return (DWORD{depth} * static_cast<DWORD>(width) + 31) / 32 * 4;
}

TEST(DibTest, DerivedSizesFollowTheHeaderAtEveryDepth)
{
    for (const DibFormat& format : AllDibFormats()) {
        // The widths fall on different sides of the DWORD boundary; at 1 bit, 33 pixels need one
        // bit of a second DWORD and the stride goes from 4 to 8.
        for (LONG width : {1, 3, 5, 13, 33}) {
            SCOPED_TRACE(std::string(format.name) + " bits, width " + std::to_string(width));
            CDIBitmap bitmap;
            ASSERT_TRUE(MakePatternBitmap(bitmap, width, 7, format));
            const DWORD colors = format.depth <= 8 ? (1u << format.depth) : 0;
            EXPECT_EQ(bitmap.GetColorCount(), colors);
            // The pixels follow the header, the three masks and the colours, so at 8 bits the
            // total is 40 + 4 * 256 = 1064 bytes.
            EXPECT_EQ(bitmap.GetHeaderSize(), 40 + (format.compression == BI_BITFIELDS ? 12 : 0) + 4 * colors);
            EXPECT_EQ(bitmap.GetStride(), ExpectedStride(format.depth, width));
            EXPECT_EQ(bitmap.GetPixelBlockSize(), ExpectedStride(format.depth, width) * 7);
            EXPECT_EQ(bitmap.HasColorMasks(), format.compression == BI_BITFIELDS);
            // The header is read again on each call: a changed width changes the stride.
            bitmap.GetHeader()->biWidth = width + 32;
            EXPECT_EQ(bitmap.GetStride(), ExpectedStride(format.depth, width + 32));
            // The width is put back so that the header again describes the block that was really
            // allocated.
            bitmap.GetHeader()->biWidth = width;
        }
    }
}

TEST(DibTest, ConvertTo24BitWritesEveryPixelsColour)
{
    for (const DibFormat& format : AllDibFormats()) {
        SCOPED_TRACE(format.name);
        CDIBitmap source;
        ASSERT_TRUE(MakePatternBitmap(source, 11, 5, format));
        // Two different resolutions reveal a conversion that drops or swaps them.
        source.GetHeader()->biXPelsPerMeter = 3780;
        source.GetHeader()->biYPelsPerMeter = 2835;
        CDIBitmap converted;
        ASSERT_TRUE(converted.ConvertTo24Bit(source));
        EXPECT_EQ(converted.GetDepth(), 24);
        // A bare 40 bytes means that neither the colour table nor the masks came along.
        EXPECT_EQ(converted.GetHeaderSize(), 40u);
        EXPECT_EQ(converted.GetHeader()->biXPelsPerMeter, 3780);
        EXPECT_EQ(converted.GetHeader()->biYPelsPerMeter, 2835);
        for (LONG row = 0; row < 5; ++row)
            for (LONG x = 0; x < 11; ++x) {
                const DWORD expected = ExpectedRGB(format, PatternPixel(format, x, row));
                ASSERT_EQ(converted.GetPixel(x, row), expected) << x << "," << row;
                ASSERT_EQ(source.GetPixelRGB(x, row), expected) << x << "," << row;
            }
        // Converting a bitmap into itself works too.
        ASSERT_TRUE(source.ConvertTo24Bit(source));
        // With source and target the same object, the old pixels and colours have to be read
        // before they are replaced.
        EXPECT_EQ(PixelDifference(source, converted), "");
    }
}

TEST(DibTest, StridesHeadersAndSixteenBitColours)
{
    CDIBitmap b;
    ASSERT_TRUE(b.Create(1, 1, 24));
    EXPECT_EQ(b.GetStride(), 4u);
    EXPECT_EQ(b.GetHeaderSize(), 40u);
    ASSERT_TRUE(b.Create(3, 1, 24));
    // Three pixels take 9 bytes, rounded up to 12.
    EXPECT_EQ(b.GetStride(), 12u);
    ASSERT_TRUE(b.Create(5, 1, 1));
    EXPECT_EQ(b.GetStride(), 4u);
    ASSERT_TRUE(b.Create(2, 2, 8));
    EXPECT_EQ(b.GetHeaderSize(), 1064u);
    EXPECT_EQ(b.HeaderBlock().Size(), 1064u);
    const BYTE* table = reinterpret_cast<const BYTE*>(b.GetColorTable());
    EXPECT_TRUE(std::all_of(table, table + 1024, [](BYTE v) { return v == 0; }));

    CDIBitmap plain;
    ASSERT_TRUE(plain.Create(1, 1, 16));
    plain.SetPixel(0x7FFF, 0, 0);
    // Each channel holds 31, shifted up to 31 * 8 = 0xF8. The low three bits stay zero, so white
    // does not become 0xFF.
    EXPECT_EQ(plain.GetPixelRGB(0, 0), 0xF8F8F8u);

    PackedDib packed = MakePackedDib(1, 1, AllDibFormats()[4]);
    CDIBitmap masked;
    ASSERT_TRUE(masked.AttachPackedDib(packed.Bytes(), packed.length));
    masked.SetPixel(0xFFFF, 0, 0);
    // Green has six bits under these masks, so its maximum is 63 * 4 = 0xFC while red and blue
    // stay at 0xF8.
    EXPECT_EQ(masked.GetPixelRGB(0, 0), 0xF8FCF8u);

    ASSERT_TRUE(b.Create(3, 2, 24));
    b.SetPixel(0x123456, 0, 0);
    b.SetPixel(0xABCDEF, 2, 1);
    // The bytes of a pixel are stored blue first.
    EXPECT_EQ(b.GetRow(0)[0], 0x56); // stored row 0 first: the bottom-left pixel
    EXPECT_EQ(b.GetPixel(0, 0), 0x123456u);
    EXPECT_EQ(b.GetPixel(2, 1), 0xABCDEFu);
}

TEST(DibTest, SixteenBitMasksFillTheTopBitsOfEachChannelWhateverTheirWidth)
{
    struct Case {
        DWORD masks[3];
        DWORD pixel;
        DWORD rgb;
    };
    // A channel is moved so that its highest mask bit lands on bit 7 of the byte. Three bits of 7
    // give 0xE0, and 0x8001 in a 16-bit channel keeps its top byte, 0x80. A zero mask is accepted
    // and yields 0.
    const Case cases[] = {
        {{0x7C00, 0x03E0, 0x001F}, 0x7FFF, 0xF8F8F8},
        {{0xF800, 0x07E0, 0x001F}, 0x07E0, 0x00FC00},
        {{0x0F00, 0x00F0, 0x000F}, 0x0F5A, 0xF050A0},  // 4-4-4: each nibble fills the top of its byte
        {{0xFFC0, 0x0038, 0x0007}, 0xFFFF, 0xFFE0E0},  // a 10-bit channel keeps its top 8 bits
        {{0xFFFF, 0x0000, 0x0000}, 0x8001, 0x800000},  // 16 bits in one channel, the others 0
        {{0x0000, 0x0000, 0x0000}, 0xFFFF, 0x000000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pixel);
        DibFormat format{"16 masked", 16, BI_BITFIELDS, {c.masks[0], c.masks[1], c.masks[2]}};
        PackedDib packed = MakePackedDib(1, 1, format);
        CDIBitmap bitmap;
        ASSERT_TRUE(bitmap.AttachPackedDib(packed.Bytes(), packed.length));
        bitmap.SetPixel(c.pixel, 0, 0);
        EXPECT_EQ(bitmap.GetPixelRGB(0, 0), c.rgb);
    }
}

TEST(DibTest, PackedBitmapsAreRefusedUnlessHeaderMasksColoursAndRowsFit)
{
    const DibFormat eight{"8", 8, BI_RGB, {}};
    const DibFormat masked{"16-565", 16, BI_BITFIELDS, {0xF800, 0x07E0, 0x001F}};
    struct Case {
        const char* name;
        DibFormat format;
        std::function<void(PackedDib&)> change;
    };
    // Some limits need exact numbers: 65536 * 4097 is just over 2^28 pixels, the mask 0x0FE0
    // shares bit 11 with 0xF800, and 48 bytes end before the masks do at 52. Four bytes for each
    // of 0xFFFFFFFF colours does not fit in 32 bits, so the table size must not be computed there.
    const Case cases[] = {
        {"one byte short", eight, [](PackedDib& d) { d.length -= 1; }},
        {"shorter than a header", eight, [](PackedDib& d) { d.length = 39; }},
        {"header size 39", eight, [](PackedDib& d) { d.Header().biSize = 39; }},
        {"header size beyond the block", eight, [](PackedDib& d) { d.Header().biSize = 0x7FFFFFF0; }},
        {"header size not whole words", eight, [](PackedDib& d) { d.Header().biSize = 42; }},
        {"depth 0", eight, [](PackedDib& d) { d.Header().biBitCount = 0; }},
        {"depth 2", eight, [](PackedDib& d) { d.Header().biBitCount = 2; }},
        {"two planes", eight, [](PackedDib& d) { d.Header().biPlanes = 2; }},
        {"run-length encoded", eight, [](PackedDib& d) { d.Header().biCompression = BI_RLE8; }},
        {"top-down", eight, [](PackedDib& d) { d.Header().biHeight = -4; }},
        {"no width", eight, [](PackedDib& d) { d.Header().biWidth = 0; }},
        {"negative width", eight, [](PackedDib& d) { d.Header().biWidth = -4; }},
        {"more than 2^28 pixels", eight, [](PackedDib& d) { d.Header().biWidth = 65536; d.Header().biHeight = 4097; }},
        {"rows overflowing 32 bits", eight, [](PackedDib& d) { d.Header().biWidth = 0x7FFFFFFF; d.Header().biHeight = 0x7FFFFFFF; }},
        {"257 colours", eight, [](PackedDib& d) { d.Header().biClrUsed = 257; }},
        {"colour table beyond the block", eight, [](PackedDib& d) { d.Header().biClrUsed = 0xFFFFFFFF; }},
        {"masks at 8 bits", eight, [](PackedDib& d) { d.Header().biCompression = BI_BITFIELDS; }},
        {"overlapping masks", masked, [](PackedDib& d) { reinterpret_cast<DWORD*>(d.Bytes() + 40)[1] = 0x0FE0; }},
        {"mask in two runs", masked, [](PackedDib& d) { reinterpret_cast<DWORD*>(d.Bytes() + 40)[2] = 0x0011; }},
        {"mask above 16 bits", masked, [](PackedDib& d) { reinterpret_cast<DWORD*>(d.Bytes() + 40)[0] = 0x1F800; }},
        {"masks cut off", masked, [](PackedDib& d) { d.Header().biHeight = 1; d.length = 48; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PackedDib packed = MakePackedDib(4, 4, c.format);
        CDIBitmap intact;
        // The unspoiled bitmap has to attach first; otherwise the refusal below could have a cause
        // other than the change.
        ASSERT_TRUE(intact.AttachPackedDib(packed.Bytes(), packed.length));
        c.change(packed);
        CScopedAssertCounter asserts;
        CDIBitmap bitmap;
        EXPECT_FALSE(bitmap.AttachPackedDib(packed.Bytes(), packed.length));
        EXPECT_TRUE(bitmap.IsEmpty());
        // The free function must give the same verdict as attaching does.
        EXPECT_FALSE(CheckPackedDib(packed.Bytes(), packed.length));
    }
}

TEST(DibTest, AShortColourTableSetsWhereThePixelsStart)
{
    PackedDib packed = MakePackedDib(3, 2, {"8", 8, BI_RGB, {}}, 16);
    // The header and 16 colours take 40 + 64 = 104 bytes, and two rows of three pixels are padded
    // to 4 bytes each. Assuming 256 colours would place the pixels far beyond the block.
    ASSERT_EQ(packed.length, 104u + 8);
    packed.Bytes()[104] = 5;
    packed.Bytes()[105] = 200; // beyond the 16 colours: black, never read past the table
    CDIBitmap bitmap;
    ASSERT_TRUE(bitmap.AttachPackedDib(packed.Bytes(), packed.length));
    EXPECT_EQ(bitmap.GetHeaderSize(), 104u);
    EXPECT_EQ(bitmap.GetPixels(), packed.Bytes() + 104);
    EXPECT_EQ(bitmap.GetPixelRGB(0, 0), TableColor(5));
    EXPECT_EQ(bitmap.GetPixelRGB(1, 0), 0u);
}

TEST(DibTest, ABorrowedBitmapNeverReleasesOrChangesTheForeignMemory)
{
    PackedDib packed = MakePackedDib(5, 3, {"24", 24, BI_RGB, {}});
    // Filling the rows with varying bytes makes a stray write or an incomplete copy show up in the
    // comparisons.
    for (size_t i = 40; i < packed.length; ++i) packed.Bytes()[i] = static_cast<BYTE>(i);
    const std::vector<DWORD> before = packed.words;
    CDIBitmap copy;
    {
        CDIBitmap borrowed;
        ASSERT_TRUE(borrowed.AttachPackedDib(packed.Bytes(), packed.length));
        EXPECT_TRUE(borrowed.IsBorrowed());
        // The copy gets its own memory, so it is still readable after the borrowed bitmap has gone
        // out of scope.
        ASSERT_TRUE(copy.Copy(borrowed));
        CScopedAssertCounter asserts;
        CDIBitmap other;
        EXPECT_FALSE(borrowed.AttachPackedDib(packed.Bytes(), packed.length)); // not empty
        EXPECT_EQ(asserts.Count(), 1);
    }
    // Compared after the borrowed bitmap's destructor has run, so a change made on release would
    // be seen too.
    EXPECT_EQ(packed.words, before);
    EXPECT_FALSE(copy.IsBorrowed());
    EXPECT_EQ(copy.HeaderBlock().Size(), 40u);
    EXPECT_EQ(std::memcmp(copy.GetPixels(), packed.Bytes() + 40, copy.GetPixelBlockSize()), 0);

    CDIBitmap detached;
    ASSERT_TRUE(detached.AttachPackedDib(packed.Bytes(), packed.length));
    // Detaching hands back the address that was attached and leaves the bitmap empty.
    EXPECT_EQ(detached.DetachPackedDib(), packed.Bytes());
    EXPECT_TRUE(detached.IsEmpty());
    EXPECT_EQ(detached.GetPixels(), nullptr);

    CDIBitmap unaligned;
    // One byte further on, the address is no longer DWORD-aligned and the header fields read from
    // there would be shifted.
    EXPECT_FALSE(unaligned.AttachPackedDib(packed.Bytes() + 1, packed.length - 1));
}

TEST(DibTest, CreateRefusesSizesBeyondTheLimit)
{
    // The limit is on the product and includes its bound: 16384 * 16384 is exactly 2^28.
    EXPECT_TRUE(IsAcceptableDibSize(16384, 16384));
    EXPECT_FALSE(IsAcceptableDibSize(16384, 16385));
    EXPECT_FALSE(IsAcceptableDibSize(0, 10));
    EXPECT_FALSE(IsAcceptableDibSize(int64_t{1} << 40, 1));
    CScopedAssertCounter asserts;
    CDIBitmap bitmap;
    // 70000 * 70000 is 4.9 billion, more than 32 bits can hold, so the pixel count needs a wider
    // type.
    EXPECT_FALSE(bitmap.Create(70000, 70000, 32));
    EXPECT_FALSE(bitmap.Create(0, 4, 24));
    EXPECT_FALSE(bitmap.Create(4, 4, 2));
    EXPECT_FALSE(bitmap.HasPixels());
}

TEST(DibTest, PixelsOutsideTheBitmapAreReportedAndLeftAlone)
{
    CDIBitmap bitmap;
    ASSERT_TRUE(bitmap.Create(2, 2, 8));
    std::memset(bitmap.GetPixels(), 0, bitmap.GetPixelBlockSize());
    CScopedAssertCounter asserts;
    // Column 2 lies in the row's padding, so the memory exists; it is the width that has to rule
    // it out. The call reports and returns 0.
    EXPECT_EQ(bitmap.GetPixel(2, 0), 0u);
    bitmap.SetPixel(9, 0, -1);
    bitmap.SetPixel(9, 0, 2);
    EXPECT_EQ(asserts.Count(), 3);
    // Eight bytes are both rows of 4 with their padding, which also catches a write just beside
    // the pixels.
    EXPECT_TRUE(std::all_of(bitmap.GetPixels(), bitmap.GetPixels() + 8, [](BYTE v) { return v == 0; }));
}

TEST(DibTest, FormatAndColourTableComparisons)
{
    CDIBitmap a, b;
    ASSERT_TRUE(MakePatternBitmap(a, 3, 3, AllDibFormats()[2]));
    ASSERT_TRUE(MakePatternBitmap(b, 5, 2, AllDibFormats()[2]));
    // Neither comparison looks at width or height.
    EXPECT_TRUE(a.SameFormat(b));
    EXPECT_TRUE(a.SameColorTable(b));
    // A single bit in the last entry shows that the comparison reaches the end of the table.
    b.GetColorTable()[255].rgbRed ^= 1;
    EXPECT_TRUE(a.SameFormat(b));
    EXPECT_FALSE(a.SameColorTable(b));

    CDIBitmap plain, masked;
    ASSERT_TRUE(MakePatternBitmap(plain, 2, 2, AllDibFormats()[3]));
    ASSERT_TRUE(MakePatternBitmap(masked, 2, 2, AllDibFormats()[4]));
    // Both have 16 bits per pixel, but 5-6-5 masks lay the channels out differently from plain
    // 5-5-5, so raw pixels are not interchangeable.
    EXPECT_FALSE(plain.SameFormat(masked));
    EXPECT_FALSE(plain.SameColorTable(masked));
}

TEST(DibTest, BlocksKeepTheirContentsWhenGrownAndNeverFreeBorrowedMemory)
{
    CDIBBlock block;
    ASSERT_TRUE(block.Allocate(4));
    std::memcpy(block.Data(), "abcd", 4);
    ASSERT_TRUE(block.Resize(4096));
    EXPECT_EQ(std::memcmp(block.Data(), "abcd", 4), 0);
    EXPECT_EQ(block.Size(), 4096u);

    CScopedAssertCounter asserts;
    // A block that already holds memory refuses a second allocation and reports it.
    EXPECT_FALSE(block.Allocate(8)); // full
    char foreign[8] = {};
    CDIBBlock borrowed;
    // Even with a size of 0 the block counts as borrowed, so the size cannot be what decides
    // ownership.
    borrowed.Attach(foreign, 0);
    EXPECT_TRUE(borrowed.IsBorrowed());
    borrowed.Release(); // reported, nothing freed
    EXPECT_EQ(borrowed.Data(), reinterpret_cast<BYTE*>(foreign));
    EXPECT_EQ(asserts.Count(), 2);
    // Reset lets go of the pointer without freeing it. The array lives on the stack, so handing it
    // to the heap would be an error.
    borrowed.Reset();
    EXPECT_TRUE(borrowed.IsEmpty());
}

} // namespace
