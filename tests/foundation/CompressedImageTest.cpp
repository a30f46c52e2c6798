#include "foundation/CompressedImage.h"

#include <gtest/gtest.h>

#include "foundation/Threads.h"
#include "support/RecordBytes.h"

namespace {

using Bytes = std::vector<BYTE>;

// A JPEG start of image, an application segment, then a baseline frame of width by height.
Bytes Jpeg(unsigned width, unsigned height, BYTE frame = 0xC0)
{
    return {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x04, 'J', 'F', 0xFF, frame, 0x00, 0x0B, 8, BYTE(height >> 8), BYTE(height),
            BYTE(width >> 8), BYTE(width), 1, 1, 0x11, 0};
}

Bytes Png(unsigned width, unsigned height)
{
    return {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R', 0, 0, BYTE(width >> 8),
            BYTE(width), 0, 0, BYTE(height >> 8), BYTE(height), 8, 2, 0, 0, 0};
}

Bytes Cut(Bytes bytes, size_t size)
{
    bytes.resize(size);
    return bytes;
}

CCompressedImage Image(Bytes bytes, CCompressedImage::Kind kind)
{
    CCompressedImage image;
    image.SetBytes(std::move(bytes), kind);
    return image;
}

TEST(CompressedImageTest, PixelSizeAndEmptinessComeFromTheHeader)
{
    const struct {
        const char* name;
        CCompressedImage image;
        LONG width, height;
        bool empty;
    } cases[] = {
        {"jpeg", Image(Jpeg(640, 480), CCompressedImage::CI_JPEG), 640, 480, false},
        {"progressive jpeg", Image(Jpeg(3, 2, 0xC2), CCompressedImage::CI_JPEG), 3, 2, false},
        {"png", Image(Png(300, 1), CCompressedImage::CI_PNG), 300, 1, false},
        {"png of 0 by 5", Image(Png(0, 5), CCompressedImage::CI_PNG), 0, 5, false},
        {"png of 0 by 0", Image(Png(0, 0), CCompressedImage::CI_PNG), 0, 0, true},
        {"png bytes as jpeg", Image(Png(4, 4), CCompressedImage::CI_JPEG), 0, 0, true},
        {"cut jpeg", Image(Cut(Jpeg(9, 9), 14), CCompressedImage::CI_JPEG), 0, 0, true},
        {"no bytes", CCompressedImage(), 0, 0, true},
    };
    for (const auto& c : cases) {
        const SIZE size = c.image.GetPixelSize();
        EXPECT_EQ(size.cx, c.width) << c.name;
        EXPECT_EQ(size.cy, c.height) << c.name;
        EXPECT_EQ(c.image.IsEmpty(), c.empty) << c.name;
    }
}

TEST(CompressedImageTest, RecordsCarryTheKindFromFormatJ)
{
    CGlobalData context;
    SetThreadContext(&context);
    CCompressedImage png = Image(Png(2, 2), CCompressedImage::CI_PNG);
    const Bytes current = WriteRecordBytes(png, ']');
    ASSERT_EQ(current.size(), 1 + 4 + Png(2, 2).size());
    EXPECT_EQ(current[0], 2);
    CCompressedImage back;
    ReadRecordBytes(back, current, ']');
    EXPECT_TRUE(back == png);
    EXPECT_EQ(back.GetArchiveSize(), current.size());

    const Bytes old = WriteRecordBytes(png, 'I');
    EXPECT_EQ(old.size(), 4 + Png(2, 2).size());
    ReadRecordBytes(back, old, 'I');
    EXPECT_EQ(back.GetKind(), CCompressedImage::CI_JPEG); // records before 'J' hold JPEG bytes

    // A stated size beyond the record is an archive error, not an allocation.
    const Bytes damaged = {2, 0xF0, 0xFF, 0xFF, 0xFF, 1, 2, 3};
    EXPECT_THROW(ReadRecordBytes(back, damaged, ']'), CArchiveException);
    SetThreadContext(nullptr);
}

TEST(CompressedImageTest, CopiesAreDeepAndAnEmptySourceEmpties)
{
    CCompressedImage jpeg = Image(Jpeg(1, 1), CCompressedImage::CI_JPEG);
    CCompressedImage copy = jpeg;
    EXPECT_TRUE(copy == jpeg);
    copy = CCompressedImage();
    EXPECT_EQ(copy.GetKind(), CCompressedImage::CI_NONE);
    EXPECT_EQ(copy.GetSize(), 0u);
    EXPECT_FALSE(copy == jpeg);
}

} // namespace
