// JPEG and PNG to and from bitmaps: colours, resolution, the PNG transformations, CMYK JPEGs,
// scaled decoding for thumbnails and their look, and damaged files.
#include <gtest/gtest.h>

#include <zlib.h>

#include <cmath>
#include <cstdlib>
#include <utility>

#include <jpeglib.h>

#include "foundation/Threads.h"
#include "images/Dib.h"
#include "images/ImageCodecs.h"
#include "ImageTestPictures.h"
#include "support/TestMessageHost.h"

namespace {

// Returns the largest difference of one channel, not the sum: 0x1E140A against 0x1F140C gives 2.
// The tolerances below are thus limits for each channel alone.
int Distance(DWORD a, DWORD b)
{
    int most = 0;
    for (int shift : {0, 8, 16})
        most = std::max(most, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
    return most;
}

// Messages shown while it lives.
struct CShownMessages
{
    // The members are already built when this body runs, context first and host second. The
    // handler keeps a pointer to this object, so the object must stay where it is while messages
    // can arrive.
    CShownMessages()
    {
        SetThreadContext(&context);
        host.showMessage = [this](const std::string& text, unsigned style) {
            shown.push_back(text);
            // Checked for each message as it arrives, so a test that only counts messages still
            // fails on one of another kind.
            EXPECT_EQ(style & 0xF0u, 16u) << text;
            return 1;
        };
    }
    CGlobalData context;
    CTestMessageHost host;
    std::vector<std::string> shown;
};

// An encoding failure is recorded but doesn't stop the test; the caller goes on with whatever is
// in the vector.
std::vector<BYTE> Jpeg(const CDIBitmap& bitmap, int quality = 90, bool grey = false)
{
    std::vector<BYTE> out;
    EXPECT_TRUE(CompressJpeg(bitmap, quality, grey, out));
    return out;
}

// The JFIF segment's unit and densities.
void JfifDensity(const std::vector<BYTE>& jpeg, int& unit, int& x, int& y)
{
    // A failed assertion leaves only this function, and the caller goes on with the zeros it put
    // into the outputs. Assertions of this kind need a void function, hence the reference
    // parameters.
    ASSERT_GE(jpeg.size(), 20u);
    ASSERT_EQ(jpeg[2], 0xFF);
    ASSERT_EQ(jpeg[3], 0xE0);
    ASSERT_EQ(std::string(reinterpret_cast<const char*>(&jpeg[6]), 4), "JFIF");
    // The two-byte start marker, the segment's marker and length, the five-byte name and the
    // version fill bytes 0 to 12. The densities are big-endian: 300 is stored as 1 and 44.
    unit = jpeg[13];
    x = jpeg[14] << 8 | jpeg[15];
    y = jpeg[16] << 8 | jpeg[17];
}

TEST(JpegCodec, OnePixelKeepsItsColourInBlueGreenRedOrder)
{
    CDIBitmap bitmap;
    Fill24(bitmap, 1, 1, [](LONG, LONG) { return DWORD(0x1E140A); }); // red 30, green 20, blue 10
    const std::vector<BYTE> jpeg = Jpeg(bitmap, 100);
    CDIBitmap back;
    ASSERT_TRUE(DecompressJpeg(jpeg.data(), jpeg.size(), back));
    EXPECT_EQ(back.GetDepth(), 24);
    // JPEG loses a little even at quality 100. Red and blue swapped would give a distance of 20,
    // well beyond the 3 allowed.
    EXPECT_LE(Distance(Rgb24At(back, 0, 0), 0x1E140A), 3);
    EXPECT_EQ(GetJpegPixelSize(jpeg.data(), jpeg.size()).cx, 1);
}

TEST(JpegCodec, RowsRunTopDownAndTheDensityIsInDotsPerInchBothWays)
{
    CDIBitmap bitmap;
    // Top half red, bottom half blue.
    Fill24(bitmap, 16, 16, [](LONG, LONG y) { return y < 8 ? DWORD(0xFF0000) : DWORD(0x0000FF); });
    // Read back, the density is pixels per metre again (72 dpi reads as 2835).
    struct Case { LONG perMetre; int dpi; LONG readBack; };
    // Both conversions must round to the nearest number: 11811 per metre is 299.9994 dpi, which
    // cutting off would make 299, and 72 dpi is 2834.6 per metre. A resolution of 0 stays 0,
    // though the unit is still written as 1.
    for (const Case& c : {Case{3780, 96, 3780}, Case{11811, 300, 11811}, Case{2835, 72, 2835}, Case{0, 0, 0}}) {
        bitmap.GetHeader()->biXPelsPerMeter = c.perMetre;
        bitmap.GetHeader()->biYPelsPerMeter = c.perMetre;
        const std::vector<BYTE> jpeg = Jpeg(bitmap);
        int unit = 0, x = 0, y = 0;
        JfifDensity(jpeg, unit, x, y);
        EXPECT_EQ(unit, 1);
        EXPECT_EQ(x, c.dpi) << c.perMetre;
        EXPECT_EQ(y, c.dpi) << c.perMetre;
        CDIBitmap back;
        ASSERT_TRUE(DecompressJpeg(jpeg.data(), jpeg.size(), back));
        // Rows 2 and 13 lie well away from the edge at row 8, where the lossy coding may mix the
        // colours. A picture read upside down would have red and blue exchanged here.
        EXPECT_LE(Distance(Rgb24At(back, 4, 2), 0xFF0000), 8);
        EXPECT_LE(Distance(Rgb24At(back, 4, 13), 0x0000FF), 8);
        EXPECT_EQ(back.GetHeader()->biXPelsPerMeter, c.readBack) << c.perMetre;
        EXPECT_EQ(back.GetHeader()->biYPelsPerMeter, c.readBack) << c.perMetre;
    }
}

TEST(JpegCodec, GreyscaleWritesOneComponentOfTheWeightedSum)
{
    CDIBitmap bitmap;
    Fill24(bitmap, 13, 5, [](LONG, LONG) { return DWORD(0x40C020); }); // 0.299*64+0.587*192+0.114*32 = 135
    const std::vector<BYTE> jpeg = Jpeg(bitmap, 100, true);
    CDIBitmap back;
    ASSERT_TRUE(DecompressJpeg(jpeg.data(), jpeg.size(), back));
    const DWORD pixel = Rgb24At(back, 6, 2);
    // The channels must be exactly equal, since one grey value fills all three; only its level has
    // a tolerance. A plain mean of the channels would be 96 instead of 135.
    EXPECT_EQ(pixel & 0xFF, (pixel >> 8) & 0xFF);
    EXPECT_EQ(pixel & 0xFF, (pixel >> 16) & 0xFF);
    EXPECT_LE(std::abs(int(pixel & 0xFF) - 135), 2);
}

TEST(JpegCodec, CmykAndYcckFromImageMagickBecomeRgb)
{
    for (const char* type : {"", "-type ColorSeparation "}) {
        // Runs ImageMagick's convert to make the file, so this test depends on that program being
        // installed; an empty result is reported as its absence.
        const std::vector<BYTE> jpeg =
            Convert(std::string("-size 8x6 xc:'rgb(220,30,40)' ") + type + "-colorspace CMYK -quality 95", "cmyk.jpg");
        ASSERT_FALSE(jpeg.empty()) << "convert (imagemagick) is needed";
        CDIBitmap back;
        ASSERT_TRUE(DecompressJpeg(jpeg.data(), jpeg.size(), back)) << type;
        EXPECT_EQ(back.GetDimensions().cx, 8);
        // 0xDC1E28 is the 220, 30, 40 of the command. The tolerance is wide because the colour
        // passes through CMYK and lossy coding, yet inks read inverted would miss it by far.
        EXPECT_LE(Distance(Rgb24At(back, 3, 3), 0xDC1E28), 24) << std::hex << Rgb24At(back, 3, 3);
    }
}

TEST(JpegCodec, ThumbnailsDecodeAtTheSmallestScaleThatStillFillsTheBox)
{
    CDIBitmap bitmap;
    Fill24(bitmap, 2000, 1500, [](LONG x, LONG y) { return DWORD((x & 0xFF) << 8 | (y & 0xFF)); });
    const std::vector<BYTE> jpeg = Jpeg(bitmap, 75);
    struct Case { int box; LONG width; LONG height; };
    // The scales are 1/8, 1/4, 1/2 and 1, with parts of a pixel rounded up: 1500 / 8 = 187.5 gives
    // 188. The longer side decides: 250 pixels are enough for a box of 250 although the height is
    // only 188, while a box of 251 needs the next scale.
    for (const Case& c : {Case{192, 250, 188}, Case{300, 500, 375}, Case{600, 1000, 750}, Case{1200, 2000, 1500},
                          Case{250, 250, 188}, Case{251, 500, 375}}) {
        CDIBitmap small;
        ASSERT_TRUE(DecompressJpegForBox(jpeg.data(), jpeg.size(), c.box, c.box, small)) << c.box;
        EXPECT_EQ(small.GetDimensions().cx, c.width) << c.box;
        EXPECT_EQ(small.GetDimensions().cy, c.height) << c.box;
    }
}

// The mean difference of each channel between a reduced decode and the whole picture decoded and
// averaged over blocks of scale x scale pixels.
double MeanDifferenceFromBlockAverages(const CDIBitmap& whole, const CDIBitmap& reduced, int scale)
{
    // The whole picture must hold scale times the reduced size in both directions, as a block cut
    // off at the edge would be read out of range. That is why the caller's 1200 x 896 picture
    // divides evenly by 8.
    const CSize size = reduced.GetDimensions();
    double total = 0;
    for (LONG y = 0; y < size.cy; ++y)
        for (LONG x = 0; x < size.cx; ++x) {
            const BYTE* got = reduced.GetRow(size.cy - 1 - y) + 3 * x;
            int sums[3] = {0, 0, 0};
            for (int dy = 0; dy < scale; ++dy) {
                // Both pictures are walked top-down. With 896 rows, scale 8, y = 1 and dy = 2,
                // this is top-down row 10, stored as row 885.
                const BYTE* p = whole.GetRow(whole.GetDimensions().cy - 1 - (y * scale + dy)) + 3 * x * scale;
                // Runs over the bytes of one block row; i % 3 keeps the three channels apart.
                for (int i = 0; i < 3 * scale; ++i)
                    sums[i % 3] += p[i];
            }
            for (int c = 0; c < 3; ++c)
                total += std::abs(double(sums[c]) / (scale * scale) - got[c]);
        }
    return total / (3.0 * size.cx * size.cy);
}

TEST(JpegCodec, ThumbnailsLookLikeTheWholePictureReduced)
{
    // Red across, green down, blue in rings, and solid patches with hard edges: a thumbnail that
    // lost a channel's order, a row's place or its sharpness differs by far more than the limit.
    CDIBitmap bitmap;
    Fill24(bitmap, 1200, 896, [](LONG x, LONG y) {
        if (x > 200 && x < 520 && y > 160 && y < 400)
            return DWORD(0xF03010);
        if ((x / 96 + y / 96) % 7 == 0)
            return DWORD(0x102080);
        // Runs from 0 to 1 with the distance from (800, 500), one ring about every 251 pixels.
        const double ring = 0.5 + 0.5 * std::sin(std::hypot(x - 800.0, y - 500.0) / 40);
        return DWORD(x * 255 / 1200) << 16 | DWORD(y * 255 / 896) << 8 | DWORD(ring * 255);
    });
    const std::vector<BYTE> jpeg = Jpeg(bitmap, 85);
    CDIBitmap whole;
    ASSERT_TRUE(DecompressJpeg(jpeg.data(), jpeg.size(), whole));
    struct Case { int box; int scale; };
    // Each box is exactly the reduced width, 1200 / 8 = 150 and so on, so the smallest scale that
    // fills it is the one listed.
    for (const Case& c : {Case{150, 8}, Case{300, 4}, Case{600, 2}}) {
        CDIBitmap small;
        ASSERT_TRUE(DecompressJpegForBox(jpeg.data(), jpeg.size(), c.box, c.box, small)) << c.box;
        ASSERT_EQ(small.GetDimensions().cx, 1200 / c.scale) << c.box;
        EXPECT_LT(MeanDifferenceFromBlockAverages(whole, small, c.scale), 2.0) << c.box;
    }
}

// A JPEG made by libjpeg with the luma sampling and restart interval given (1 component: grey).
std::vector<BYTE> SampledJpeg(LONG width, LONG height, int components, int across, int down, unsigned restart)
{
    jpeg_compress_struct info;
    jpeg_error_mgr error;
    // The standard handler ends the process on a fatal error, so no return codes are checked
    // below.
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // The library allocates the buffer and may replace it as it grows. The pointer and size hold
    // the final picture only after jpeg_finish_compress, and freeing it is left to the caller.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = components;
    info.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    // Needs the input colour space set above, and must come before the quality, sampling and
    // restart settings, which it would otherwise reset.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 85, TRUE);
    // Only the first component is changed; the others stay at the default of 1 x 1. With 2 x 2
    // here, colour therefore has half the resolution of luma in both directions.
    info.comp_info[0].h_samp_factor = across;
    info.comp_info[0].v_samp_factor = down;
    info.restart_interval = restart;
    jpeg_start_compress(&info, TRUE);
    std::vector<BYTE> row(std::size_t(width) * std::size_t(components));
    unsigned seed = 7;
    while (info.next_scanline < info.image_height) {
        const LONG y = LONG(info.next_scanline);
        for (LONG x = 0; x < width; ++x)
            for (int c = 0; c < components; ++c) {
                // A fixed seed and wrapping unsigned arithmetic give the same grain on each run.
                // The top four bits, 0 to 15, are added below.
                seed = seed * 1664525u + 1013904223u;
                // Shading, a hard-edged patch and grain: coefficients of every kind.
                const int shade = c == 0 ? int(x * 255 / width) : c == 1 ? int(y * 255 / height) : int((x + y) % 97 * 2);
                const int patch = (x / 40 + y / 24) % 5 == 0 ? 90 : 0;
                // The sum can leave the range of a byte: 200 + 90 - 45 + 15 = 260 becomes 255, and
                // 0 + 0 - 45 + 5 = -40 becomes 0.
                row[std::size_t(x) * std::size_t(components) + std::size_t(c)] =
                    BYTE(std::clamp(shade + patch - 45 + int(seed >> 28), 0, 255));
            }
        JSAMPROW pointer = row.data();
        jpeg_write_scanlines(&info, &pointer, 1);
    }
    jpeg_finish_compress(&info);
    // Copied before the free, and only after finishing, which writes out the last blocks and the
    // end marker.
    std::vector<BYTE> out(buffer, buffer + size);
    std::free(buffer);
    jpeg_destroy_compress(&info);
    return out;
}

// The same picture with a comment between its scan and its end: what follows a scan is read by
// libjpeg, which then decodes the picture itself.
std::vector<BYTE> WithCommentAfterScan(std::vector<BYTE> jpeg)
{
    // A comment segment: its marker, then a length of 4 that counts its own two bytes and the two
    // letters.
    const std::vector<BYTE> comment = {0xFF, 0xFE, 0x00, 0x04, 'k', 'v'};
    // The last two bytes are the end marker, so the picture passed in must be complete. The scan
    // itself stays as it was, which makes both versions decode to the same pixels.
    jpeg.insert(jpeg.end() - 2, comment.begin(), comment.end());
    return jpeg;
}

// The largest difference of a channel between two bitmaps of one size.
int LargestDifference(const CDIBitmap& a, const CDIBitmap& b)
{
    // Takes the size from the first bitmap only, so callers compare the dimensions beforehand.
    // Both must have 24 bits; padding after 3 * cx bytes is not compared.
    const CSize size = a.GetDimensions();
    int largest = 0;
    for (LONG y = 0; y < size.cy; ++y)
        for (LONG x = 0; x < 3 * size.cx; ++x)
            largest = std::max(largest, std::abs(int(a.GetRow(y)[x]) - int(b.GetRow(y)[x])));
    return largest;
}

TEST(JpegCodec, AnEighthOfEverySamplingAndRestartIntervalMatchesLibjpegsOwnReduction)
{
    struct Case { LONG width; LONG height; int components; int across; int down; unsigned restart; };
    // Most sides are no multiple of 8, so the last blocks are only partly filled, and the
    // intervals put restarts at various places in a row of blocks.
    for (const Case& c : {Case{333, 117, 3, 2, 2, 0}, Case{333, 117, 3, 2, 2, 7}, Case{200, 161, 3, 2, 1, 1},
                          Case{121, 200, 3, 1, 2, 3}, Case{99, 64, 3, 1, 1, 2}, Case{333, 117, 1, 1, 1, 5},
                          Case{98, 71, 1, 2, 2, 0}}) {
        const std::string label = std::to_string(c.width) + "x" + std::to_string(c.height) + " " +
                                  std::to_string(c.components) + " " + std::to_string(c.across) + "x" +
                                  std::to_string(c.down) + " restart " + std::to_string(c.restart);
        const std::vector<BYTE> jpeg = SampledJpeg(c.width, c.height, c.components, c.across, c.down, c.restart);
        CDIBitmap read, libjpegs;
        // Even the smallest eighth here, 13 x 8 from 99 x 64, still fills a box of 8, so an eighth
        // is the scale chosen for each case.
        ASSERT_TRUE(DecompressJpegForBox(jpeg.data(), jpeg.size(), 8, 8, read)) << label;
        const std::vector<BYTE> commented = WithCommentAfterScan(jpeg);
        ASSERT_TRUE(DecompressJpegForBox(commented.data(), commented.size(), 8, 8, libjpegs)) << label;
        ASSERT_EQ(read.GetDimensions(), libjpegs.GetDimensions()) << label;
        EXPECT_EQ(read.GetDimensions(), CSize((c.width + 7) / 8, (c.height + 7) / 8)) << label;
        // The same pixels; colour in quarters of a block may round a level apart (two in red or blue).
        EXPECT_LE(LargestDifference(read, libjpegs), c.components == 3 && c.across == 2 && c.down == 2 ? 2 : 0)
            << label;
    }
}

// A grey JPEG coded with the standard tables, two codes of one length in each swapped by the
// variants given (0: as they stand): tables of their own, each as valid as the standard's.
std::vector<BYTE> GreyJpegWithTables(int dcVariant, int acVariant)
{
    jpeg_compress_struct info;
    jpeg_error_mgr error;
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = 160;
    info.image_height = 96;
    info.input_components = 1;
    info.in_color_space = JCS_GRAYSCALE;
    jpeg_set_defaults(&info);
    // Finds the first code length with more than variant codes and swaps its first symbol with the
    // one variant places on. The counts per length stay, so the table remains valid. The standard
    // DC table has 0, 1 and 5 codes of lengths 1 to 3: variant 1 skips the first two and swaps
    // symbols 1 and 2. No DC length has more than 5 codes, so a variant of 5 or more would change
    // nothing there.
    const auto swap = [](JHUFF_TBL& table, int variant) {
        int start = 0;
        for (int length = 1; variant && length <= 16; start += table.bits[length++])
            if (table.bits[length] > variant) {
                std::swap(table.huffval[start], table.huffval[start + variant]);
                return;
            }
    };
    // The tables exist only once the defaults are set, and must be changed before compression
    // starts, which writes them into the file. Optimized coding stays off, or the library would
    // build tables of its own.
    swap(*info.dc_huff_tbl_ptrs[0], dcVariant);
    swap(*info.ac_huff_tbl_ptrs[0], acVariant);
    jpeg_start_compress(&info, TRUE);
    std::vector<BYTE> row(160);
    while (info.next_scanline < info.image_height) {
        for (int x = 0; x < 160; ++x)
            row[std::size_t(x)] = BYTE((x * 7 + int(info.next_scanline) * 13) % 251);
        JSAMPROW pointer = row.data();
        jpeg_write_scanlines(&info, &pointer, 1);
    }
    jpeg_finish_compress(&info);
    std::vector<BYTE> out(buffer, buffer + size);
    std::free(buffer);
    jpeg_destroy_compress(&info);
    return out;
}

// The reduced decode keeps the tables of the last pictures; one that a picture already holds is
// not replaced while the same picture builds another.
TEST(JpegCodec, AnEighthKeepsThePicturesOwnTablesWhileItBuildsMore)
{
    CDIBitmap read;
    // Four pictures of two tables each: every kept table taken, the oldest first to go.
    for (int variant = 0; variant < 4; ++variant) {
        // Each variant gives a DC and an AC table that no earlier picture had, so none of these
        // decodes can make do with kept tables alone.
        const std::vector<BYTE> jpeg = GreyJpegWithTables(variant, variant);
        ASSERT_TRUE(DecompressJpegForBox(jpeg.data(), jpeg.size(), 8, 8, read)) << variant;
    }
    // The oldest DC table again, with an AC table not kept.
    const std::vector<BYTE> jpeg = GreyJpegWithTables(0, 4);
    ASSERT_TRUE(DecompressJpegForBox(jpeg.data(), jpeg.size(), 8, 8, read));
    const std::vector<BYTE> commented = WithCommentAfterScan(jpeg);
    CDIBitmap libjpegs;
    ASSERT_TRUE(DecompressJpegForBox(commented.data(), commented.size(), 8, 8, libjpegs));
    ASSERT_EQ(read.GetDimensions(), libjpegs.GetDimensions());
    // Had the new AC table taken the place of the DC table in use, the scan would be read with
    // wrong codes. Grey has no colour rounding, so not even one level of difference is allowed.
    EXPECT_EQ(LargestDifference(read, libjpegs), 0);
}

// A damaged scan decodes as libjpeg decodes it, or fails as it fails.
TEST(JpegCodec, AnEighthOfADamagedScanIsLibjpegsOwn)
{
    const std::vector<BYTE> jpeg = SampledJpeg(160, 96, 1, 1, 1, 4);
    std::size_t scan = 0;
    // Coded data follows an 0xFF byte with 0x00 or a restart marker, so this pair can't turn up
    // inside the scan and the match is the scan header.
    for (std::size_t i = 0; i + 1 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xDA)
            scan = i;
    ASSERT_GT(scan, 0u);
    // The scan header of a grey picture takes 10 bytes with its marker, so the damage begins 10
    // bytes into the coded data. The end marker is spared, as the comment is inserted in front of
    // it.
    for (std::size_t at = scan + 20; at < jpeg.size() - 2; at += 37) {
        // One bit, four bits and all eight. As none of the masks is zero, the byte does change
        // each time; it may also become or cease to be part of a marker.
        for (BYTE flip : {BYTE(0x01), BYTE(0x5A), BYTE(0xFF)}) {
            std::vector<BYTE> damaged = jpeg;
            damaged[at] ^= flip;
            const std::vector<BYTE> commented = WithCommentAfterScan(damaged);
            CDIBitmap read, libjpegs;
            const bool decoded = DecompressJpegForBox(damaged.data(), damaged.size(), 8, 8, read);
            // Success itself must agree first; pixels are compared only where both versions
            // decoded.
            ASSERT_EQ(decoded, DecompressJpegForBox(commented.data(), commented.size(), 8, 8, libjpegs)) << at;
            if (decoded)
                EXPECT_EQ(LargestDifference(read, libjpegs), 0) << at << " " << int(flip);
        }
    }
}

TEST(JpegCodec, DamagedAndTruncatedFilesFailAndLeaveTheBitmapEmpty)
{
    CDIBitmap bitmap;
    Fill24(bitmap, 64, 64, [](LONG x, LONG y) { return DWORD(x * 4 << 16 | y * 4); });
    const std::vector<BYTE> jpeg = Jpeg(bitmap);
    // From nothing at all, through a bare start marker and a cut header, to a file that lacks only
    // its end marker and the last two bytes before it.
    for (std::size_t length : {std::size_t(0), std::size_t(2), std::size_t(20), jpeg.size() / 3, jpeg.size() - 4}) {
        CDIBitmap back;
        EXPECT_FALSE(DecompressJpeg(jpeg.data(), length, back)) << length;
        EXPECT_TRUE(back.IsEmpty()) << length;
        EXPECT_FALSE(DecompressJpegForBox(jpeg.data(), length, 8, 8, back)) << length;
        EXPECT_TRUE(back.IsEmpty()) << length;
    }
    const std::vector<BYTE> text = {'n', 'o', 't', ' ', 'a', ' ', 'j', 'p', 'e', 'g'};
    CDIBitmap back;
    EXPECT_FALSE(DecompressJpeg(text.data(), text.size(), back));
    EXPECT_EQ(GetJpegPixelSize(text.data(), text.size()).cx, 0);
}

// A header that declares far more pixels than the file's bytes can code: 11,016 x 10,178 CMYK
// pixels in 277 bytes, its scan one-bit codes padded by the decoder. Refused at once, like any
// picture of more than 1,024 pixels a byte; one just within that decodes.
std::vector<BYTE> DeclaredJpeg(int width, int height, size_t total)
{
    auto segment = [](int marker, const std::vector<BYTE>& body) {
        // The stated length covers its own two bytes but not the marker: a body of 12 bytes gives
        // 14, high byte first.
        std::vector<BYTE> out = {0xFF, BYTE(marker), BYTE((body.size() + 2) >> 8), BYTE(body.size() + 2)};
        out.insert(out.end(), body.begin(), body.end());
        return out;
    };
    std::vector<BYTE> file = {0xFF, 0xD8};
    auto add = [&](const std::vector<BYTE>& bytes) { file.insert(file.end(), bytes.begin(), bytes.end()); };
    add(segment(0xEE, {'A', 'd', 'o', 'b', 'e', 0, 100, 0, 0, 0, 0, 0}));
    // One byte for the table's number and precision, then 64 steps of 1.
    std::vector<BYTE> table(65, 1);
    table[0] = 0;
    add(segment(0xDB, table));
    // The height comes before the width, both with the high byte first: 10178 is written as 0x27,
    // 0xC2.
    std::vector<BYTE> frame = {8, BYTE(height >> 8), BYTE(height), BYTE(width >> 8), BYTE(width), 4};
    std::vector<BYTE> scan = {4};
    for (BYTE c = 1; c <= 4; ++c) {
        frame.insert(frame.end(), {c, 0x11, 0});
        scan.insert(scan.end(), {c, 0});
    }
    scan.insert(scan.end(), {0, 63, 0});
    add(segment(0xC0, frame));
    // A class and number byte, 16 counts of codes per length and one symbol, 0. The same body
    // serves twice: first as DC table 0, then as AC table 0 once its first byte is 0x10.
    std::vector<BYTE> code(18, 0);
    code[1] = 1; // one symbol of a one-bit code
    add(segment(0xC4, code));
    code[0] = 0x10;
    add(segment(0xC4, code));
    add(segment(0xDA, scan));
    // The headers take 169 bytes, so a total below 171 would cut into them. With 277, 106 zero
    // bytes are left as the scan; each zero bit is the one code there is, and two of them make up
    // a flat block.
    file.resize(total - 2, 0);
    add({0xFF, 0xD9});
    return file;
}

TEST(JpegCodec, APictureItsBytesCannotFillIsRefusedAtOnce)
{
    const std::vector<BYTE> huge = DeclaredJpeg(11016, 10178, 277);
    ASSERT_EQ(huge.size(), 277u);
    // The size is still reported, since the header can be read; only decoding is refused. The file
    // declares 112,120,848 pixels, about 404,768 for each byte.
    EXPECT_EQ(GetJpegPixelSize(huge.data(), huge.size()).cx, 11016);
    CDIBitmap back;
    EXPECT_FALSE(DecompressJpeg(huge.data(), huge.size(), back));
    EXPECT_FALSE(DecompressJpegForBox(huge.data(), huge.size(), 64, 64, back));
    EXPECT_TRUE(back.IsEmpty());
    // 283,648 pixels in 277 bytes, the most they may declare.
    const std::vector<BYTE> within = DeclaredJpeg(1024, 277, 277);
    ASSERT_TRUE(DecompressJpeg(within.data(), within.size(), back));
    EXPECT_EQ(back.GetDimensions().cx, 1024);
    // One column more makes 283,925 pixels, just above 277 * 1,024, so the limit is tested from
    // both sides.
    const std::vector<BYTE> beyond = DeclaredJpeg(1025, 277, 277);
    EXPECT_FALSE(DecompressJpeg(beyond.data(), beyond.size(), back));
}

TEST(PngCodec, WritesRgbWithTheResolutionAndReadsItBack)
{
    CDIBitmap bitmap;
    Fill24(bitmap, 5, 3, [](LONG x, LONG y) { return DWORD(x * 50 << 16 | y * 100 << 8 | 7); });
    // Two different densities, so that exchanged directions would be noticed.
    bitmap.GetHeader()->biXPelsPerMeter = 3780;
    bitmap.GetHeader()->biYPelsPerMeter = 2000;
    std::vector<BYTE> png;
    ASSERT_TRUE(WriteDibAsPng(bitmap, png));
    // The signature takes 8 bytes, the header chunk's length and name 8 more, width and height
    // another 8. The depth is then byte 24 and the colour type byte 25.
    EXPECT_EQ(png[25], PNG_COLOR_TYPE_RGB);
    EXPECT_EQ(png[24], 8);
    const SIZE size = ReadPngSize(png.data(), png.size());
    EXPECT_EQ(size.cx, 5);
    EXPECT_EQ(size.cy, 3);
    CDIBitmap back;
    ASSERT_TRUE(ReadPng(png.data(), png.size(), back, 0));
    for (LONG y = 0; y < 3; ++y)
        for (LONG x = 0; x < 5; ++x)
            EXPECT_EQ(Rgb24At(back, x, y), Rgb24At(bitmap, x, y));
    EXPECT_EQ(back.GetHeader()->biXPelsPerMeter, 3780);
    EXPECT_EQ(back.GetHeader()->biYPelsPerMeter, 2000);
    // pHYs: the two densities and the unit metre.
    const std::string bytes(png.begin(), png.end());
    const std::size_t at = bytes.find("pHYs");
    ASSERT_NE(at, std::string::npos);
    // The data starts after the four-byte name, each density being four bytes with the high byte
    // first. Both values fit into the low two: 3780 is 0x0E, 0xC4. The cast keeps a signed char
    // from spoiling the sum.
    EXPECT_EQ(BYTE(bytes[at + 4 + 2]) << 8 | BYTE(bytes[at + 4 + 3]), 3780);
    EXPECT_EQ(BYTE(bytes[at + 8 + 2]) << 8 | BYTE(bytes[at + 8 + 3]), 2000);
    EXPECT_EQ(bytes[at + 12], 1);
}

TEST(PngCodec, AnEightBitBitmapIsWrittenAsRgb)
{
    CDIBitmap bitmap;
    ASSERT_TRUE(bitmap.Create(3, 2, 8));
    // The order is blue, green, red, so this entry reads back as 0x1E140A. All six pixels use it,
    // and the writer has to look the colour up.
    bitmap.GetColorTable()[1] = RGBQUAD{10, 20, 30, 0};
    for (LONG row = 0; row < 2; ++row)
        for (LONG x = 0; x < 3; ++x)
            bitmap.SetPixel(1, x, row);
    std::vector<BYTE> png;
    ASSERT_TRUE(WriteDibAsPng(bitmap, png));
    EXPECT_EQ(png[25], PNG_COLOR_TYPE_RGB);
    CDIBitmap back;
    ASSERT_TRUE(ReadPng(png.data(), png.size(), back, 0));
    EXPECT_EQ(Rgb24At(back, 2, 1), 0x1E140Au);
}

TEST(PngCodec, TransparencyBlendsOntoTheGivenColourUnlessTheFileNamesItsBackground)
{
    CTestPng spec;
    spec.width = 2;
    spec.colorType = PNG_COLOR_TYPE_RGB_ALPHA;
    spec.rows = {{255, 0, 0, 0, /**/ 0, 0, 255, 255}}; // a clear red pixel, an opaque blue one
    const std::vector<BYTE> plain = MakePng(spec);
    // The fields are palette index, red, green, blue and grey. The spec keeps only a pointer, so
    // this must live until MakePng has run.
    const png_color_16 green{0, 0, 255, 0, 0};
    spec.background = &green;
    const std::vector<BYTE> withBackground = MakePng(spec);
    struct Case { const std::vector<BYTE>* png; COLORREF given; DWORD clear; };
    // RGB puts red into the lowest byte while pixels are compared with red highest; the unequal
    // channels of the second case would reveal a mix-up. In the third the file's green wins over
    // the white passed in.
    for (const Case& c : {Case{&plain, RGB(255, 255, 255), 0xFFFFFF}, Case{&plain, RGB(0x10, 0x20, 0x30), 0x102030},
                          Case{&withBackground, RGB(255, 255, 255), 0x00FF00}}) {
        CDIBitmap back;
        ASSERT_TRUE(ReadPng(c.png->data(), c.png->size(), back, c.given));
        EXPECT_EQ(back.GetDepth(), 24);
        EXPECT_EQ(Rgb24At(back, 0, 0), c.clear);
        EXPECT_EQ(Rgb24At(back, 1, 0), 0x0000FFu);
    }
}

TEST(PngCodec, GreyPaletteSixteenBitAndInterlacedPicturesDecode)
{
    CTestPng grey16;
    grey16.width = 2;
    grey16.colorType = PNG_COLOR_TYPE_GRAY;
    grey16.depth = 16;
    grey16.rows = {{0x80, 0x00, 0xFF, 0xFF}};
    CTestPng grey2;
    grey2.width = 4;
    grey2.colorType = PNG_COLOR_TYPE_GRAY;
    grey2.depth = 2;
    // 0x1B is 00 01 10 11 in bits. Each step of a 2-bit grey is worth 85, which gives 0x00, 0x55,
    // 0xAA and 0xFF.
    grey2.rows = {{0x1B}}; // 0, 1, 2, 3
    CTestPng palette;
    palette.width = 3;
    palette.colorType = PNG_COLOR_TYPE_PALETTE;
    palette.palette = {{10, 20, 30}, {200, 100, 50}};
    // One alpha per palette entry. The second entry is fully clear, so its own colour must not
    // appear; the black passed to ReadPng shows instead.
    palette.paletteAlpha = {255, 0};
    palette.rows = {{0, 1, 0}};
    struct Case { const char* name; const CTestPng* spec; std::vector<DWORD> pixels; };
    for (const Case& c : {Case{"16-bit grey", &grey16, {0x808080, 0xFFFFFF}},
                          Case{"2-bit grey", &grey2, {0x000000, 0x555555, 0xAAAAAA, 0xFFFFFF}},
                          Case{"palette with transparency", &palette, {0x0A141E, 0x000000, 0x0A141E}}}) {
        const std::vector<BYTE> png = MakePng(*c.spec);
        CDIBitmap back;
        ASSERT_TRUE(ReadPng(png.data(), png.size(), back, 0)) << c.name;
        for (std::size_t x = 0; x < c.pixels.size(); ++x)
            EXPECT_EQ(Rgb24At(back, LONG(x), 0), c.pixels[x]) << c.name << " x " << x;
    }
    CTestPng interlaced;
    interlaced.width = 9;
    interlaced.height = 7;
    for (int y = 0; y < 7; ++y) {
        std::vector<BYTE> row;
        for (int x = 0; x < 9; ++x)
            row.insert(row.end(), {BYTE(x * 20), BYTE(y * 30), BYTE(x * y)});
        interlaced.rows.push_back(row);
    }
    // The same rows are written twice, differing only in the interlacing. A width of 9 goes one
    // past the 8 x 8 pattern in which interlaced pixels are spread over the passes.
    const std::vector<BYTE> flat = MakePng(interlaced);
    interlaced.interlaced = true;
    const std::vector<BYTE> adam7 = MakePng(interlaced);
    CDIBitmap a, b;
    ASSERT_TRUE(ReadPng(flat.data(), flat.size(), a, 0));
    ASSERT_TRUE(ReadPng(adam7.data(), adam7.size(), b, 0));
    for (LONG y = 0; y < 7; ++y)
        for (LONG x = 0; x < 9; ++x)
            EXPECT_EQ(Rgb24At(b, x, y), Rgb24At(a, x, y)) << x << "," << y;
    // Checked against plain numbers as well, 8 * 20, 6 * 30 and 8 * 6, because two pictures read
    // wrongly in the same way would still match each other.
    EXPECT_EQ(Rgb24At(b, 8, 6), DWORD(160 << 16 | 180 << 8 | 48));
}

TEST(PngCodec, NoSignatureFailsQuietlyAndADamagedFileSaysSo)
{
    // Has to exist before the first read, so that a message shown by mistake for the wrong
    // signature is caught too.
    CShownMessages messages;
    const std::vector<BYTE> text = {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0};
    CDIBitmap back;
    EXPECT_FALSE(ReadPng(text.data(), text.size(), back, 0));
    EXPECT_TRUE(messages.shown.empty());

    CDIBitmap bitmap;
    Fill24(bitmap, 40, 30, [](LONG x, LONG y) { return DWORD(x * y); });
    std::vector<BYTE> png;
    ASSERT_TRUE(WriteDibAsPng(bitmap, png));
    std::vector<BYTE> damaged = png;
    damaged[16] ^= 0x40; // the header chunk's width: its CRC no longer matches
    EXPECT_FALSE(ReadPng(damaged.data(), damaged.size(), back, 0));
    ASSERT_EQ(messages.shown.size(), 1u);
    // A search from the end limited to position 0 finds the text only at the very start, so this
    // tests the beginning of the message and leaves the rest open.
    EXPECT_EQ(messages.shown[0].rfind("Cannot read PNG format:\n", 0), 0u) << messages.shown[0];
    // Only the signature, a header chunk cut short (it ends at byte 33), half the file, and a file
    // without its closing chunk of 12 bytes and the byte before it.
    for (std::size_t length : {std::size_t(8), std::size_t(30), png.size() / 2, png.size() - 13}) {
        EXPECT_FALSE(ReadPng(png.data(), length, back, 0)) << length;
        EXPECT_TRUE(back.IsEmpty());
    }
}

TEST(PngCodec, PicturesAboveTheLimitAreRefusedFromTheHeader)
{
    CTestPng spec;
    spec.width = 1;
    spec.rows = {{1, 2, 3}};
    std::vector<BYTE> png = MakePng(spec);
    // A header that claims 65,536 x 8,192 pixels (2^29), its CRC made right.
    png[16] = 0, png[17] = 1, png[18] = 0, png[19] = 0;
    png[20] = 0, png[21] = 0, png[22] = 0x20, png[23] = 0;
    // The checksum covers the chunk's name and its 13 data bytes, 17 in all from byte 12, but not
    // the length. It is stored high byte first in bytes 29 to 32. Without it the header would be
    // refused as damaged, whatever its size.
    const uLong crc = crc32(crc32(0, nullptr, 0), png.data() + 12, 17);
    for (int i = 0; i < 4; ++i)
        png[29 + i] = BYTE(crc >> (24 - 8 * i));
    CShownMessages messages;
    CDIBitmap back;
    EXPECT_FALSE(ReadPng(png.data(), png.size(), back, 0));
    EXPECT_EQ(ReadPngSize(png.data(), png.size()).cx, 65536);
}

TEST(PngCodec, AChunkLongerThanTheFileIsRefusedAndRowsWiderThanAChunkStillDecode)
{
    CShownMessages messages;
    CDIBitmap bitmap;
    Fill24(bitmap, 40, 30, [](LONG x, LONG y) { return DWORD(x + y); });
    std::vector<BYTE> png;
    ASSERT_TRUE(WriteDibAsPng(bitmap, png));
    // After the header chunk, a text chunk stating 1.6 GB of data that the file does not hold.
    const BYTE text[] = {0x61, 0x05, 0x00, 0x00, 't', 'E', 'X', 't', 'd', 'a', 't', 'e'};
    // The signature's 8 bytes and the header chunk's 25 make 33. The rest of the good file follows
    // the false chunk, so its stated length is what is wrong here.
    std::vector<BYTE> claimed(png.begin(), png.begin() + 33);
    claimed.insert(claimed.end(), std::begin(text), std::end(text));
    claimed.insert(claimed.end(), png.begin() + 33, png.end());
    CDIBitmap back;
    EXPECT_FALSE(ReadPng(claimed.data(), claimed.size(), back, 0));
    EXPECT_TRUE(back.IsEmpty());

    // A row of a million 16-bit RGBA pixels takes more than a chunk may.
    CTestPng spec;
    spec.width = 1000000;
    spec.colorType = PNG_COLOR_TYPE_RGB_ALPHA;
    spec.depth = 16;
    spec.rows.assign(1, std::vector<BYTE>(std::size_t(spec.width) * 8, 0xFF));
    // Marks the far end of the row: reading 0x40FFFF there shows that all 8,000,000 bytes arrived
    // and that the high byte of each 16-bit channel counts. The alpha is full, so nothing is
    // blended.
    spec.rows[0][std::size_t(spec.width - 1) * 8] = 0x40; // the last pixel's red
    png = MakePng(spec);
    ASSERT_TRUE(ReadPng(png.data(), png.size(), back, 0));
    EXPECT_EQ(back.GetDimensions().cx, spec.width);
    EXPECT_EQ(Rgb24At(back, spec.width - 1, 0), DWORD(0x40FFFF));
}

} // namespace
