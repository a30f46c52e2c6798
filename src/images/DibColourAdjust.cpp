// Brightness, contrast, colour shifts and black and white, in place.

#include "images/Dib.h"

#include "foundation/AppUtil.h"
#include "images/DibPixels.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

using namespace dibpixels;

namespace {

// What happens to one channel value; max is 255 for bytes and 31 for 5-bit channels.
struct ChannelChange {
    int contrast = 0;
    int brightness = 0;

    // Contrast moves a value away from the middle (128 for bytes, 16 for 5-bit channels), or
    // towards it when negative. At contrast 50, byte 200 becomes 200 + 50 * 72 / 100 = 236 and
    // byte 100 becomes 86; at -100 every value lands on the middle.
    int Apply(int v, int max) const
    {
        const int middle = (max + 1) / 2;
        int64_t result = v;
        if (contrast != 0) result = std::clamp<int64_t>(v + int64_t{contrast} * (v - middle) / 100, 0, max);
        // A 5-bit step is worth eight byte steps, so brightness is divided by 8 there. The
        // division drops the remainder, so amounts from -7 to 7 leave 5-bit channels as they are.
        const int64_t shift = max == 255 ? brightness : brightness / 8;
        // Works on the contrast result after clamping, so the order shows: byte 200 at contrast
        // 100 and brightness -50 goes 272, 255, 205, not 222.
        if (brightness != 0) result = std::clamp<int64_t>(result + shift, 0, max);
        return static_cast<int>(result);
    }
};

// Blue, green and red changes as look-up tables for bytes and for 5-bit channels.
struct ChangeTables {
    // The first index is the channel in stored byte order: 0 blue, 1 green, 2 red. Adjust relies
    // on this order for colour table entries, 16-bit fields and pixel bytes alike.
    std::array<std::array<BYTE, 256>, 3> bytes{};
    std::array<std::array<WORD, 32>, 3> fives{};

    // Works out every possible channel value once, so the cost of Apply does not grow with the
    // picture.
    explicit ChangeTables(const std::array<ChannelChange, 3>& changes)
    {
        for (int c = 0; c < 3; ++c) {
            for (int v = 0; v < 256; ++v) bytes[c][v] = static_cast<BYTE>(changes[c].Apply(v, 255));
            for (int v = 0; v < 32; ++v) fives[c][v] = static_cast<WORD>(changes[c].Apply(v, 31));
        }
    }
};

void CheckAmount(int amount, int limit)
{
    // Only reports. If the report returns, the adjustment goes on with the amount as given, and
    // the 64-bit arithmetic and clamping in Apply still keep each result within its channel.
    if (amount < -limit || amount > limit) ReportAssertFailure("adjustment amount out of range", __FILE__, __LINE__);
}

// Steps 2 to 5 of every adjustment; changes are blue, green, red.
void Adjust(CDIBitmap& bitmap, const std::array<ChannelChange, 3>& changes, const char* maskTrace)
{
    if (!bitmap.HasPixels()) return;
    const ChangeTables tables(changes);
    if (RGBQUAD* table = bitmap.GetColorTable()) {
        // The cap bounds the walk even when the header declares more entries.
        for (DWORD i = 0, n = std::min(bitmap.GetColorCount(), DIB_MAX_COLORS); i < n; ++i) {
            table[i].rgbBlue = tables.bytes[0][table[i].rgbBlue];
            table[i].rgbGreen = tables.bytes[1][table[i].rgbGreen];
            table[i].rgbRed = tables.bytes[2][table[i].rgbRed];
        }
    }
    const unsigned depth = bitmap.GetDepth();
    // Up to 8 bits the pixels are indexes into the table just changed. Mapping them as well would
    // make them point at other colours.
    if (depth <= 8) return;
    // The loops below assume fixed places for blue, green and red. A bitmap with other masks is
    // reported and its pixels stay untouched.
    if (!HasStandardMasks(bitmap)) {
        TraceOut("%s", maskTrace);
        ReportAssertFailure(maskTrace, __FILE__, __LINE__);
        return;
    }
    const CSize size = bitmap.GetDimensions();
    for (LONG row = 0; row < size.cy; ++row) {
        BYTE* p = bitmap.GetRow(row);
        if (depth == 16) {
            for (LONG x = 0; x < size.cx; ++x, p += 2) {
                const WORD v = static_cast<WORD>(p[0] | (p[1] << 8));
                // Takes the 5-5-5 fields apart, maps each one and keeps the top bit. With
                // brightness 80 the shift is 10, so 0x4210 (16 in each channel) becomes 0x6B5A (26
                // in each).
                const WORD changed = static_cast<WORD>((v & 0x8000) | (tables.fives[2][(v >> 10) & 0x1F] << 10) |
                                                       (tables.fives[1][(v >> 5) & 0x1F] << 5) |
                                                       tables.fives[0][v & 0x1F]);
                p[0] = static_cast<BYTE>(changed);
                p[1] = static_cast<BYTE>(changed >> 8);
            }
        } else if (depth == 24 || depth == 32) {
            // At 32 bits the step passes over the fourth byte, which keeps its value.
            const size_t step = depth / 8;
            for (LONG x = 0; x < size.cx; ++x, p += step) {
                p[0] = tables.bytes[0][p[0]];
                p[1] = tables.bytes[1][p[1]];
                p[2] = tables.bytes[2][p[2]];
            }
        }
    }
}

constexpr const char* MaskedTrace = "Adjusting DIBs with color masks still did not supported";

} // namespace

void CDIBitmap::AdjustBrightness(int amount)
{
    CheckAmount(amount, 255);
    // Amount 0 would map every value to itself, so the tables and the walk over the pixels are
    // skipped.
    if (amount == 0) return;
    const ChannelChange change{0, amount};
    Adjust(*this, {change, change, change}, MaskedTrace);
}

void CDIBitmap::AdjustContrast(int amount)
{
    CheckAmount(amount, 100);
    if (amount == 0) return;
    const ChannelChange change{amount, 0};
    Adjust(*this, {change, change, change}, MaskedTrace);
}

// Gives the same values as AdjustContrast followed by AdjustBrightness, but in one pass over the
// pixels.
void CDIBitmap::AdjustBrightnessContrast(int contrast, int brightness)
{
    CheckAmount(contrast, 100);
    CheckAmount(brightness, 255);
    if (contrast == 0 && brightness == 0) return;
    const ChannelChange change{contrast, brightness};
    Adjust(*this, {change, change, change},
           "Error - CDIBitmap still did not support color adjusting for non-standard masked DIBs");
}

void CDIBitmap::AdjustColors(int red, int green, int blue)
{
    CheckAmount(red, 255);
    CheckAmount(green, 255);
    CheckAmount(blue, 255);
    if (red == 0 && green == 0 && blue == 0) return;
    // The parameters come as red, green, blue, while Adjust takes blue, green, red, hence the
    // reversed order.
    Adjust(*this, {ChannelChange{0, blue}, ChannelChange{0, green}, ChannelChange{0, red}},
           "Adjusting DIBs with color masks still did not supported\n");
}

void CDIBitmap::MakeBlackAndWhite()
{
    if (!HasPixels()) return;
    const unsigned depth = GetDepth();
    // Up to 8 bits the pixels are indexes: the colour table turns grey instead.
    if (depth <= 8) {
        if (RGBQUAD* table = GetColorTable()) {
            for (DWORD i = 0, n = std::min(GetColorCount(), DIB_MAX_COLORS); i < n; ++i) {
                // A plain average without weights: pure green (0, 255, 0) becomes 85. The sum is
                // formed as int and is at most 765, so the result fits a byte.
                const BYTE grey = static_cast<BYTE>((table[i].rgbRed + table[i].rgbGreen + table[i].rgbBlue) / 3);
                table[i].rgbRed = table[i].rgbGreen = table[i].rgbBlue = grey;
            }
        }
        return;
    }
    const CSize size = GetDimensions();
    if (depth == 24 || depth == 32) {
        const size_t step = depth / 8;
        for (LONG row = 0; row < size.cy; ++row) {
            BYTE* p = GetRow(row);
            for (LONG x = 0; x < size.cx; ++x, p += step) {
                const BYTE grey = static_cast<BYTE>((p[0] + p[1] + p[2]) / 3);
                p[0] = p[1] = p[2] = grey;
                // Unlike the adjustments above, this clears the fourth byte.
                if (depth == 32) p[3] = 0;
            }
        }
        return;
    }
    // 16 bits: the grey goes into each channel at that channel's width.
    const DWORD* masks = GetColorMasks();
    // Without masks in the header, 16-bit pixels are read as 5-5-5, and these constants are the
    // masks of that layout.
    const MaskChannel red = MaskChannelOf(masks ? masks[0] : 0x7C00);
    const MaskChannel green = MaskChannelOf(masks ? masks[1] : 0x03E0);
    const MaskChannel blue = MaskChannelOf(masks ? masks[2] : 0x001F);
    auto place = [](DWORD grey, const MaskChannel& c) -> DWORD {
        if (c.width == 0) return 0;
        // Fits the 8-bit grey to the channel's width by its top bits. Grey 200 gives 25 in a 5-bit
        // channel and 50 in a 6-bit one; a channel wider than 8 bits gets zeros below.
        const DWORD v = c.width <= 8 ? (grey >> (8 - c.width)) : (grey << (c.width - 8));
        return (v << c.shift) & c.mask;
    };
    std::array<BYTE, 3> bgr{};
    for (LONG row = 0; row < size.cy; ++row) {
        for (LONG x = 0; x < size.cx; ++x) {
            ReadRowBGR(*this, row, x, 1, bgr.data());
            const DWORD grey = (DWORD{bgr[0]} + bgr[1] + bgr[2]) / 3;
            // The pixel is rebuilt from the three channels alone, so bits outside the masks become
            // 0, such as the top bit of a 5-5-5 pixel.
            SetPixel(place(grey, red) | place(grey, green) | place(grey, blue), x, row);
        }
    }
}
