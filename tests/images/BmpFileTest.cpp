// BMP files and packed bitmaps: the bytes written, what is read back, and what is refused.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "images/BmpFile.h"
#include "images/Dib.h"
#include "ImageTestPictures.h"
#include "platform/DataSource.h"
#include "platform/File.h"
#include "platform/PlatformHost.h"

namespace {

// Writes a small known bitmap to memory, changes single header fields by byte offset and checks
// what the loaders make of the result. A file here is a 14-byte file header, a 40-byte bitmap
// header and the rows, so an offset written as 14 + n is field n of the bitmap header, and a
// packed bitmap is the same bytes from 14 on. Dword and PutDword read and write those fields low
// byte first. The clipboard test makes the same round trip through a data source, and the
// bit-field test takes its files from ImageMagick's convert command, which must be installed.
DWORD Dword(const std::vector<BYTE>& bytes, std::size_t at)
{
    return DWORD(bytes[at]) | DWORD(bytes[at + 1]) << 8 | DWORD(bytes[at + 2]) << 16 | DWORD(bytes[at + 3]) << 24;
}

// Overwrites four bytes in place and never grows the vector, so at + 4 must lie within it. 0x40000
// becomes 00 00 04 00.
void PutDword(std::vector<BYTE>& bytes, std::size_t at, DWORD value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = BYTE(value >> (8 * i));
}

class BmpFile : public testing::Test
{
protected:
    void SetUp() override
    {
        // The four pixels are 1 to 4 times 0x102030, so each is different. The largest, at 1, 1,
        // is 0x4080C0: no channel overflows into the next.
        Fill24(picture, 2, 2, [](LONG x, LONG y) { return DWORD(0x102030 * (1 + x + 2 * y)); });
    }
    // Goes through a memory file, so the bytes are exactly what a file on disk would receive.
    // Without the header the first 14 bytes are left out.
    std::vector<BYTE> Written(bool withHeader)
    {
        CMemFile file;
        EXPECT_TRUE(WriteBitmapFile(picture, file, withHeader));
        return file.Detach();
    }
    bool Load(const std::vector<BYTE>& bytes, CDIBitmap& into, bool withHeader = true)
    {
        CMemFile file(bytes.data(), bytes.size());
        return LoadBitmapFile(into, file, withHeader);
    }
    CDIBitmap picture;
};

TEST_F(BmpFile, TwoByTwoIsSeventyBytesAndReadsBack)
{
    const std::vector<BYTE> bytes = Written(true);
    // 14 + 40 bytes of headers and two rows of 8: two pixels take 6 bytes, and rows are padded to
    // a multiple of 4. The same sum gives 54 for the start of the rows and 70 - 14 = 56 for the
    // packed form.
    ASSERT_EQ(bytes.size(), 70u);
    EXPECT_EQ(bytes[0], 'B');
    EXPECT_EQ(bytes[1], 'M');
    EXPECT_EQ(Dword(bytes, 2), 70u);
    EXPECT_EQ(Dword(bytes, 6), 0u);
    EXPECT_EQ(Dword(bytes, 10), 54u);
    EXPECT_EQ(bytes, BitmapFileBytes(picture, true));
    CDIBitmap back;
    ASSERT_TRUE(Load(bytes, back));
    for (LONG y = 0; y < 2; ++y)
        for (LONG x = 0; x < 2; ++x)
            EXPECT_EQ(Rgb24At(back, x, y), Rgb24At(picture, x, y));
    const std::vector<BYTE> packed = Written(false);
    EXPECT_EQ(packed.size(), 56u);
    CDIBitmap fromPacked;
    ASSERT_TRUE(Load(packed, fromPacked, false));
    EXPECT_EQ(Rgb24At(fromPacked, 1, 1), Rgb24At(picture, 1, 1));
}

TEST_F(BmpFile, RefusesWhatItCannotTrust)
{
    const std::vector<BYTE> good = Written(true);
    // The planes and depth fields are 16 bits wide and lie side by side. The word flag makes the
    // loop write two bytes, since four would overwrite the neighbour as well and the case would no
    // longer test one field.
    struct Case { const char* name; std::size_t at; DWORD value; bool word; };
    // Each case spoils one rule of a file that is otherwise good. At width 3 a row takes 9 bytes,
    // padded to 12, so two rows need 24 where the file has 16.
    const Case cases[] = {
        {"file size 71", 2, 71, false},
        {"top-down", 14 + 8, DWORD(-2), false},
        {"run-length-encoded", 14 + 16, BI_RLE8, false},
        {"two planes", 14 + 12, 2, true},
        {"depth 0", 14 + 14, 0, true},
        {"header size 12", 14, 12, false},
        {"wider than its rows", 14 + 4, 3, false},
        {"more than 2^28 pixels", 14 + 4, 0x40000, false},
    };
    for (const Case& c : cases) {
        std::vector<BYTE> bad = good;
        if (c.word) {
            bad[c.at] = BYTE(c.value);
            bad[c.at + 1] = BYTE(c.value >> 8);
        } else {
            PutDword(bad, c.at, c.value);
        }
        // The width alone gives only 2^18 * 2 pixels. With a height of 0x2000 it is 2^18 * 2^13 =
        // 2^31, past the limit named in the case.
        if (c.at == 14 + 4 && c.value == 0x40000)
            PutDword(bad, 14 + 8, 0x2000);
        CDIBitmap back;
        EXPECT_FALSE(Load(bad, back)) << c.name;
        EXPECT_TRUE(back.IsEmpty()) << c.name;
        // The stream loader is not held to the file size field, so for that one case either result
        // passes. The others must be refused here too.
        EXPECT_FALSE(LoadBitmapStream(back, bad.data(), bad.size()) && std::string(c.name) != "file size 71")
            << c.name << " from a stream";
        back.Clear();
    }
    // Cut short anywhere: the size field no longer matches, and a packed bitmap lacks its rows.
    for (std::size_t length : {std::size_t(0), std::size_t(13), std::size_t(40), std::size_t(69)}) {
        std::vector<BYTE> shorter(good.begin(), good.begin() + length);
        CDIBitmap back;
        EXPECT_FALSE(Load(shorter, back)) << length;
        EXPECT_FALSE(LoadBitmapStream(back, shorter.data(), shorter.size())) << length;
        // The packed form starts at byte 14, so the lengths 0 and 13 are raised to 14 and give an
        // empty range instead of an end before its beginning. Length 69 leaves 55 bytes, one short
        // of the 56 needed.
        std::vector<BYTE> packed(good.begin() + 14, good.begin() + std::max<std::size_t>(length, 14));
        EXPECT_FALSE(Load(packed, back, false)) << length;
    }
}

TEST_F(BmpFile, TheOffsetFieldIsNotReadAndAPaletteHeaderIsItsColours)
{
    std::vector<BYTE> bytes = Written(true);
    // 9999 lies far past the end of the 70 bytes, so a loader that followed this field could not
    // find the rows.
    PutDword(bytes, 10, 9999);
    CDIBitmap back;
    ASSERT_TRUE(Load(bytes, back));
    EXPECT_EQ(Rgb24At(back, 0, 0), Rgb24At(picture, 0, 0));

    // A packed 8-bit bitmap with 16 colours: a 104-byte header, pixels from byte 104.
    CDIBitmap eight;
    ASSERT_TRUE(eight.Create(4, 1, 8));
    // 40 bytes of header, 16 colours of 4 bytes and one row of four 8-bit pixels: 108 bytes.
    std::vector<BYTE> packed(40 + 16 * 4 + 4, 0);
    std::memcpy(packed.data(), eight.GetHeader(), 40);
    // Field 32 is the number of colours used. At 8 bits a zero there would mean 256 colours, and
    // the rows would be looked for much further on.
    PutDword(packed, 32, 16);
    // A colour is stored as blue, green, red and a spare byte, so + 2 is the red one.
    packed[40 + 5 * 4 + 2] = 0xEE; // colour 5 is red 0xEE
    packed[104 + 2] = 5;
    CDIBitmap fromPacked;
    ASSERT_TRUE(Load(packed, fromPacked, false));
    EXPECT_EQ(fromPacked.GetHeaderSize(), 104u);
    EXPECT_EQ(fromPacked.GetPixelRGB(2, 0), 0xEE0000u);
    // Pixel 1 still has index 0, whose colour was left black, so the palette is really looked up
    // for each pixel.
    EXPECT_EQ(fromPacked.GetPixelRGB(1, 0), 0u);
}

TEST_F(BmpFile, ALongerHeaderInAStreamIsSkippedToItsColours)
{
    // A BITMAPV5-style 124-byte header before the rows.
    std::vector<BYTE> bytes = BitmapFileBytes(picture, true);
    // Adds 84 zero bytes behind the 40 known ones, so the rows move from byte 54 to 138. The
    // offset field keeps its old 54; reading the right pixel shows that the header's own length is
    // used.
    bytes.insert(bytes.begin() + 54, 124 - 40, 0);
    PutDword(bytes, 14, 124);
    // Set after the insertion, as the size is now 70 + 84 = 154.
    PutDword(bytes, 2, DWORD(bytes.size()));
    CDIBitmap back;
    ASSERT_TRUE(LoadBitmapStream(back, bytes.data(), bytes.size()));
    EXPECT_EQ(Rgb24At(back, 1, 0), Rgb24At(picture, 1, 0));
}

TEST_F(BmpFile, TheClipboardCarriesTheWholeBitmapOrTheRectangle)
{
    CDIBitmap big;
    // Each pixel holds its own column and row, so a wrong offset in the copied part shows up as a
    // wrong colour.
    Fill24(big, 5, 4, [](LONG x, LONG y) { return DWORD(x << 16 | y); });
    ASSERT_TRUE(CopyBitmapToClipboard(big, RECT{0, 0, 5, 4}));
    CDIBitmap whole;
    ASSERT_TRUE(PasteBitmapFromClipboard(whole));
    EXPECT_EQ(whole.GetDimensions().cx, 5);
    // Right and bottom are exclusive: columns 1 to 3 and rows 2 to 3, that is 3 by 2. The part's
    // pixel 2, 1 is therefore 3, 3 of the whole.
    ASSERT_TRUE(CopyBitmapToClipboard(big, RECT{1, 2, 4, 4}));
    CDIBitmap part;
    ASSERT_TRUE(PasteBitmapFromClipboard(part));
    ASSERT_EQ(part.GetDimensions().cx, 3);
    ASSERT_EQ(part.GetDimensions().cy, 2);
    EXPECT_EQ(Rgb24At(part, 0, 0), Rgb24At(big, 1, 2));
    EXPECT_EQ(Rgb24At(part, 2, 1), Rgb24At(big, 3, 3));

    auto text = std::make_unique<COleDataSource>();
    text->CacheGlobalData(CF_TEXT, {'h', 'i', 0});
    // Replaces the bitmap from before, so the clipboard now offers text alone and pasting must
    // fail without touching the target.
    ASSERT_TRUE(COleDataSource::SetClipboard(std::move(text)));
    CDIBitmap none;
    EXPECT_FALSE(PasteBitmapFromClipboard(none));
    EXPECT_TRUE(none.IsEmpty());
}


// 16- and 32-bit bit-field files as ImageMagick writes them (a 124-byte header holding the masks),
// and the same cut to a 108-byte header: every pixel reads back as the picture it was made from,
// to the precision of its channels.
TEST_F(BmpFile, BitFieldFilesWithTheMasksInsideALongHeaderRead)
{
    const std::string source = TestScratchFolder() + "bitfields-source.png";
    ASSERT_EQ(std::system(("convert -size 7x5 gradient:'#102030-#f0e0d0' -fill '#ff0000' -draw 'point 1,1' "
                           "-fill '#00ff00' -draw 'point 5,3' '" + source + "' 2>/dev/null").c_str()),
              0);
    // Raw red, green and blue bytes from the top row down, 7 * 5 * 3 = 105 of them, serve as the
    // expected pixels for each variant.
    const std::vector<BYTE> rgb = Convert("'" + source + "' -depth 8", "bitfields-source.rgb");
    ASSERT_EQ(rgb.size(), 7u * 5 * 3);
    struct Variant {
        const char* options;
        WORD depth;
        int tolerance; // a step of the narrowest channel and rounding; two steps where convert dithers
        bool asV4;
    };
    const Variant variants[] = {
        {"-type TrueColor -define bmp:subtype=RGB565", 16, 9, false},
        {"-type TrueColor -define bmp:subtype=RGB555", 16, 9, false},
        {"-type TrueColorAlpha -define bmp:subtype=ARGB4444", 16, 33, false},
        {"-type TrueColorAlpha", 32, 0, false},
        {"-type TrueColor -define bmp:subtype=RGB565", 16, 9, true},
        {"-type TrueColorAlpha", 32, 0, true},
    };
    for (const Variant& variant : variants) {
        SCOPED_TRACE(std::string(variant.options) + (variant.asV4 ? " as V4" : ""));
        std::vector<BYTE> bytes = Convert("'" + source + "' " + variant.options, "bitfields.bmp");
        ASSERT_GT(bytes.size(), 14u + 124);
        // Checks that convert really wrote the long header with masks; otherwise the offsets used
        // below would cut into something else.
        ASSERT_EQ(Dword(bytes, 14), 124u);
        ASSERT_EQ(Dword(bytes, 14 + 16), DWORD(BI_BITFIELDS));
        if (variant.asV4) {
            // Drops the last 16 bytes of the header. The masks sit near its start, at bytes 40 to
            // 55, and stay. The size, offset and header length fields are then brought into line,
            // the size after the cut because it is taken from the vector.
            bytes.erase(bytes.begin() + 14 + 108, bytes.begin() + 14 + 124);
            PutDword(bytes, 2, DWORD(bytes.size()));
            PutDword(bytes, 10, Dword(bytes, 10) - 16);
            PutDword(bytes, 14, 108);
        }
        CDIBitmap read;
        ASSERT_TRUE(Load(bytes, read));
        EXPECT_EQ(read.GetDepth(), variant.depth);
        EXPECT_EQ(read.GetHeaderSize(), variant.asV4 ? 108u : 124u);
        for (LONG y = 0; y < 5; ++y)
            for (LONG x = 0; x < 7; ++x) {
                const BYTE* want = rgb.data() + 3 * (y * 7 + x);
                // The expected bytes count rows from the top and GetPixelRGB from the bottom, so
                // the picture's row 0 is row 4 here.
                const DWORD got = read.GetPixelRGB(x, 4 - y); // rows stored bottom-up
                const int channels[3] = {int(got >> 16 & 0xFF), int(got >> 8 & 0xFF), int(got & 0xFF)};
                for (int c = 0; c < 3; ++c)
                    ASSERT_LE(std::abs(channels[c] - int(want[c])), variant.tolerance)
                        << "pixel " << x << "," << y << " channel " << c;
            }
        // Written and read again, the bitmap keeps its header and masks.
        CDIBitmap again;
        CMemFile file;
        ASSERT_TRUE(WriteBitmapFile(read, file, true));
        const std::vector<BYTE> written = file.Detach();
        ASSERT_TRUE(Load(written, again));
        // The two points drawn into the source: red at 1, 1 is row 4 - 1 = 3 here, and green at 5,
        // 3 is row 1. Strong colours like these would change visibly if the masks were lost or
        // swapped.
        EXPECT_EQ(again.GetPixelRGB(1, 3), read.GetPixelRGB(1, 3));
        EXPECT_EQ(again.GetPixelRGB(5, 1), read.GetPixelRGB(5, 1));
    }
}

} // namespace
