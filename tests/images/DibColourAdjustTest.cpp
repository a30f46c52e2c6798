/*
 * Runs the colour adjustments of CDIBitmap on small bitmaps and compares the results with values
 * worked out by hand. Byte channels are tried through a single 24-bit pixel, then come five-bit
 * channels, colour tables up to 8 bits and the fourth byte at 32 bits. The last test covers 16-bit
 * masks: a 5-6-5 layout has to leave the pixels alone, raise one assertion and add a line to the
 * log read back through the scratch folder, while 5-5-5 masks are adjusted normally.
 */
#include "images/Dib.h"

#include "images/DibPictures.h"
#include "support/AssertCounter.h"
#include "support/ScratchDataFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace {

// One 24-bit pixel given as blue, green, red, adjusted, read back as blue, green, red.
struct Bgr {
    // The order matches a 24-bit pixel in memory, and three BYTE members leave no padding, so
    // three bytes can be copied straight in and out.
    BYTE b, g, r;
    bool operator==(const Bgr&) const = default;
};

Bgr Adjusted24(Bgr pixel, const std::function<void(CDIBitmap&)>& adjust)
{
    CDIBitmap bitmap;
    // EXPECT is used because the ASSERT macros return void and do not compile in a function that
    // returns a value.
    EXPECT_TRUE(bitmap.Create(1, 1, 24));
    std::memcpy(bitmap.GetPixels(), &pixel, 3);
    adjust(bitmap);
    Bgr out;
    std::memcpy(&out, bitmap.GetPixels(), 3);
    return out;
}

TEST(DibColourAdjustTest, BrightnessContrastAndShiftsOnBytes)
{
    struct Case {
        const char* name;
        Bgr in;
        std::function<void(CDIBitmap&)> adjust;
        Bgr out;
    };
    // Contrast scales the distance from 128: at 50, 200 becomes 128 + 72 * 1.5 = 236 and 100
    // becomes 86. The combined call clamps between its two steps: 200 at contrast 100 gives 272,
    // cut to 255, and 10 less is 245. Colour shifts are passed as red, green, blue, the reverse of
    // Bgr. Grey is the truncated mean, 61 / 3 = 20.
    const Case cases[] = {
        {"brightness 50", {10, 200, 250}, [](CDIBitmap& b) { b.AdjustBrightness(50); }, {60, 250, 255}},
        {"brightness -30", {10, 200, 250}, [](CDIBitmap& b) { b.AdjustBrightness(-30); }, {0, 170, 220}},
        {"contrast 50", {200, 100, 128}, [](CDIBitmap& b) { b.AdjustContrast(50); }, {236, 86, 128}},
        {"contrast -100", {0, 77, 255}, [](CDIBitmap& b) { b.AdjustContrast(-100); }, {128, 128, 128}},
        {"contrast then brightness", {200, 200, 200}, [](CDIBitmap& b) { b.AdjustBrightnessContrast(100, -10); },
         {245, 245, 245}},
        {"both, contrast 0", {10, 200, 250}, [](CDIBitmap& b) { b.AdjustBrightnessContrast(0, 50); }, {60, 250, 255}},
        {"both, brightness 0", {200, 100, 128}, [](CDIBitmap& b) { b.AdjustBrightnessContrast(50, 0); }, {236, 86, 128}},
        {"colour shifts", {5, 5, 250}, [](CDIBitmap& b) { b.AdjustColors(10, 0, -10); }, {0, 5, 255}},
        {"nothing", {1, 2, 3}, [](CDIBitmap& b) { b.AdjustColors(0, 0, 0); }, {1, 2, 3}},
        {"black and white", {10, 20, 31}, [](CDIBitmap& b) { b.MakeBlackAndWhite(); }, {20, 20, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Adjusted24(c.in, c.adjust), c.out);
    }
}

TEST(DibColourAdjustTest, FiveBitChannelsKeepBitFifteen)
{
    struct Case {
        const char* name;
        WORD in;
        std::function<void(CDIBitmap&)> adjust;
        WORD out;
    };
    const WORD all = (31 << 10) | (16 << 5) | 1;
    // Contrast pivots on 16 here: 20 becomes 16 + 4 * 1.5 = 22 and 10 becomes 7. Shifts arrive on
    // the byte scale and count in steps of 8, so 7 does nothing, -8 lowers by one and 16 raises by
    // two.
    const Case cases[] = {
        {"contrast 50 at 31", 0x7FFF, [](CDIBitmap& b) { b.AdjustContrast(50); }, 0x7FFF},
        {"contrast 50", (20 << 10) | (10 << 5) | 16, [](CDIBitmap& b) { b.AdjustContrast(50); },
         (22 << 10) | (7 << 5) | 16},
        {"brightness 7 is nothing", all, [](CDIBitmap& b) { b.AdjustBrightness(7); }, all},
        {"brightness -8 lowers by one", 0x8000 | all, [](CDIBitmap& b) { b.AdjustBrightness(-8); },
         0x8000 | (30 << 10) | (15 << 5) | 0},
        {"red up by two", (3 << 10), [](CDIBitmap& b) { b.AdjustColors(16, 0, 0); }, (5 << 10)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDIBitmap bitmap;
        ASSERT_TRUE(bitmap.Create(3, 1, 16));
        for (LONG x = 0; x < 3; ++x) bitmap.SetPixel(c.in, x, 0);
        c.adjust(bitmap);
        for (LONG x = 0; x < 3; ++x) EXPECT_EQ(bitmap.GetPixel(x, 0), c.out);
    }
}

TEST(DibColourAdjustTest, UpToEightBitsOnlyTheColourTableChanges)
{
    for (const DibFormat& format : {AllDibFormats()[0], AllDibFormats()[1], AllDibFormats()[2]}) {
        SCOPED_TRACE(format.name);
        CDIBitmap bitmap;
        ASSERT_TRUE(MakePatternBitmap(bitmap, 13, 3, format));
        // A non-zero reserved byte shows whether an adjustment writes more than the three colours
        // of an entry.
        bitmap.GetColorTable()[1].rgbReserved = 0x77;
        const std::vector<BYTE> pixels(bitmap.GetPixels(), bitmap.GetPixels() + bitmap.GetPixelBlockSize());
        bitmap.AdjustBrightness(50);
        EXPECT_EQ(std::vector<BYTE>(bitmap.GetPixels(), bitmap.GetPixels() + bitmap.GetPixelBlockSize()), pixels);
        const RGBQUAD entry = bitmap.GetColorTable()[1];
        // TableColor(1) is 0x16FE04, so adding 50 gives blue 54, green 255 after clamping and red
        // 72. Their mean, checked further down, is 381 / 3 = 127.
        const DWORD was = TableColor(1);
        EXPECT_EQ(entry.rgbBlue, std::min<DWORD>(255, (was & 0xFF) + 50));
        EXPECT_EQ(entry.rgbGreen, std::min<DWORD>(255, ((was >> 8) & 0xFF) + 50));
        EXPECT_EQ(entry.rgbRed, std::min<DWORD>(255, (was >> 16) + 50));
        EXPECT_EQ(entry.rgbReserved, 0x77);

        bitmap.MakeBlackAndWhite();
        EXPECT_EQ(std::vector<BYTE>(bitmap.GetPixels(), bitmap.GetPixels() + bitmap.GetPixelBlockSize()), pixels);
        const RGBQUAD grey = bitmap.GetColorTable()[1];
        EXPECT_EQ(grey.rgbRed, (entry.rgbRed + entry.rgbGreen + entry.rgbBlue) / 3);
        EXPECT_EQ(grey.rgbGreen, grey.rgbRed);
        EXPECT_EQ(grey.rgbBlue, grey.rgbRed);
    }
}

TEST(DibColourAdjustTest, ThirtyTwoBitsKeepTheFourthByteExceptInBlackAndWhite)
{
    CDIBitmap bitmap;
    ASSERT_TRUE(bitmap.Create(2, 1, 32));
    bitmap.SetPixel(0xAB102030, 0, 0);
    bitmap.SetPixel(0xCD405060, 1, 0);
    bitmap.AdjustBrightness(1);
    EXPECT_EQ(bitmap.GetPixel(0, 0), 0xAB112131u);
    // Both pixels shift, so pixel 0 now ends in 0x32 and its grey is (50 + 33 + 17) / 3 = 33,
    // which is 0x21.
    bitmap.AdjustColors(0, 0, 1);
    EXPECT_EQ(bitmap.GetPixel(1, 0), 0xCD415162u);
    bitmap.MakeBlackAndWhite();
    EXPECT_EQ(bitmap.GetPixel(0, 0), 0x00212121u); // (0x31 + 0x21 + 0x11) / 3
}

TEST(DibColourAdjustTest, OtherMasksLeaveThePixelsAndWriteTheTrace)
{
    CScratchDataFolder folder;
    ASSERT_TRUE(folder.Create("kv-dib-"));
    struct Case {
        std::function<void(CDIBitmap&)> adjust;
        const char* trace;
    };
    const Case cases[] = {
        {[](CDIBitmap& b) { b.AdjustBrightness(20); }, "Adjusting DIBs with color masks still did not supported"},
        {[](CDIBitmap& b) { b.AdjustContrast(20); }, "Adjusting DIBs with color masks still did not supported"},
        {[](CDIBitmap& b) { b.AdjustBrightnessContrast(20, 20); },
         "Error - CDIBitmap still did not support color adjusting for non-standard masked DIBs"},
        {[](CDIBitmap& b) { b.AdjustColors(20, 0, 0); }, "Adjusting DIBs with color masks still did not supported\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.trace);
        CDIBitmap bitmap, before;
        ASSERT_TRUE(MakePatternBitmap(bitmap, 4, 4, AllDibFormats()[4]));
        ASSERT_TRUE(before.Copy(bitmap));
        // Several cases expect the same text, so the search starts at the old end of the log and
        // an earlier case cannot satisfy it.
        const std::string logBefore = folder.LogText();
        {
            CScopedAssertCounter asserts;
            c.adjust(bitmap);
            EXPECT_EQ(asserts.Count(), 1);
        }
        EXPECT_EQ(PixelDifference(bitmap, before), "");
        EXPECT_NE(folder.LogText().find(c.trace, logBefore.size()), std::string::npos) << folder.LogText();
    }
    // The standard masks are adjusted like plain pixels.
    DibFormat standard{"16-555", 16, BI_BITFIELDS, {0x7C00, 0x03E0, 0x001F}};
    CDIBitmap bitmap;
    ASSERT_TRUE(MakePatternBitmap(bitmap, 1, 1, standard));
    // 0x0421 holds 1 in each five-bit channel, and brightness 8 adds one to each, giving 0x0842.
    bitmap.SetPixel(0x0421, 0, 0);
    bitmap.AdjustBrightness(8);
    EXPECT_EQ(bitmap.GetPixel(0, 0), 0x0842u);
    folder.Remove();
}

} // namespace
