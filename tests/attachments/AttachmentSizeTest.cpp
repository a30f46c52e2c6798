// The displayed size of a file attachment: thumbnail boxes, devices of other resolutions and the
// icon form's name below the icon.
#include <gtest/gtest.h>

#include "attachments/AttachmentShow.h"
#include "foundation/FontMetrics.h"

namespace {

TEST(AttachmentSizeTest, ThumbnailBoxOnDevices)
{
    struct Case { int w, h, devicePpi; CAttachmentSize expected; };
    const Case cases[] = {
        {1600, 800, 96, {192, 96}},
        {800, 1600, 96, {96, 192}},
        {1600, 800, 600, {1200, 600}}, // a printer
        {1600, 800, 72, {256, 128}},   // a coarser device enlarges too
        {1000, 1000, 96, {192, 192}},
    };
    for (const Case& c : cases) {
        // The limit is 2.0 inches at 96 ppi, or 192 pixels for the longer side: 1600x800 shrinks
        // by 192/1600 to 192x96. At 600 ppi that grows by 600/96 to 1200x600; at 72 ppi it grows
        // by 96/72 to 256x128.
        const CAttachmentSize box = ThumbnailBox(c.w, c.h, 96, 96, 2.0);
        EXPECT_EQ(ScaleToDevice(box, 96, 96, c.devicePpi, c.devicePpi), c.expected) << c.w << "x" << c.h << " @" << c.devicePpi;
    }
    // A picture without a width yields an empty size.
    EXPECT_EQ(ThumbnailBox(0, 50, 96, 96, 2.0), CAttachmentSize{});
}

TEST(AttachmentSizeTest, OnlyPicturesBeyondTheBoxAreLarger)
{
    EXPECT_TRUE(IsLargerThanThumbnailBox(1600, 800, 96, 96, 2.0));
    // One side beyond 192 pixels is enough, here the height of 300.
    EXPECT_TRUE(IsLargerThanThumbnailBox(100, 300, 96, 96, 2.0));
    EXPECT_FALSE(IsLargerThanThumbnailBox(100, 80, 96, 96, 2.0));
    // Exactly 192 still fits the box.
    EXPECT_FALSE(IsLargerThanThumbnailBox(192, 96, 96, 96, 2.0));
    EXPECT_FALSE(IsLargerThanThumbnailBox(0, 0, 96, 96, 2.0));
}

TEST(AttachmentSizeTest, IconFormWrapsALongNameUnderTheIcon)
{
    CFixedMetricsContext dc(96);
    LOGFONT font{};
    font.lfHeight = -16; // 8 pixels a character
    dc.SelectFont(font);
    const int line = dc.ReadTextMetrics().tmHeight;

    EXPECT_EQ(MeasureIconForm(dc, "", 96, 96), (CAttachmentSize{32, 32}));
    const CAttachmentSize shortName = MeasureIconForm(dc, "a.txt", 96, 96);
    EXPECT_EQ(shortName, (CAttachmentSize{dc.TextExtent("a.txt") + 4, 32 + line + 4}));

    const CAttachmentSize longName = MeasureIconForm(dc, "Quarterly financial report for the board.doc", 96, 96);
    // The name wraps within four icon widths, 128 pixels, plus 4 of padding.
    EXPECT_LE(longName.width, 4 * 32 + 4);
    EXPECT_GT(longName.width, 32);
    // The 44 characters take 352 pixels, which needs at least three lines of 128.
    EXPECT_GE(longName.height, 32 + 3 * line + 4);
    // Less the icon's 32 and the padding's 4, the height is whole text lines.
    EXPECT_EQ((longName.height - 36) % line, 0);

    CFixedMetricsContext printer(600);
    printer.SelectFont(font);
    // The icon scales with the device: 32 * 600 / 96 = 200.
    EXPECT_EQ(MeasureIconForm(printer, "", 96, 96), (CAttachmentSize{200, 200}));
}

TEST(AttachmentSizeTest, PictureKinds)
{
    EXPECT_EQ(PictureKindOf("a.PNG"), "png");
    EXPECT_EQ(PictureKindOf("a.jpe"), "jpeg");
    EXPECT_EQ(PictureKindOf("x/a.Jpeg"), "jpeg");
    EXPECT_EQ(PictureKindOf("a.bmp"), "bmp");
    EXPECT_EQ(PictureKindOf("a.gif"), "");
    // Without a dot there is no extension, so the bare word is no picture kind.
    EXPECT_EQ(PictureKindOf("png"), "");
}

} // namespace
