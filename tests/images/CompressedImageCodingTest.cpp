// The compressed image's coding side: compressing, adopting, converting, packed bitmaps and the
// JPEG record written for versions before 'J'.
#include <gtest/gtest.h>

#include "foundation/CompressedImage.h"
#include "foundation/FoundationHost.h"
#include "foundation/Threads.h"
#include "images/BmpFile.h"
#include "images/Dib.h"
#include "images/ImageCodecs.h"
#include "images/ImagesHost.h"
#include "images/ImagesInstall.h"
#include "ImageTestPictures.h"
#include "support/RecordBytes.h"
#include "support/TestMessageHost.h"

namespace {

// Drives the compressed image through the real codecs, with bitmaps made in memory, and checks
// above all that a failed call leaves the holder as it was. SetUp gives the thread its context,
// installs the image codecs and sends message boxes to the shown list, so tests can count the
// errors a user would see. Most checks copy the holder first and compare it after the call. Exact
// pixels are compared only after a trip through PNG, because JPEG changes them.
class CompressedImageCoding : public testing::Test
{
protected:
    void SetUp() override
    {
        SetThreadContext(&m_context);
        InstallImages();
        // Answers 1 at once in place of a user, so a message never stops the run.
        m_messages.showMessage = [this](const std::string& text, unsigned) {
            shown.push_back(text);
            return 1;
        };
        // The largest values are 5 * 40 = 200 and 3 * 60 = 180, so no channel overflows; the last
        // pixel is 0xC8B433.
        Fill24(picture, 6, 4, [](LONG x, LONG y) { return DWORD(x * 40 << 16 | y * 60 << 8 | 0x33); });
    }

    CGlobalData m_context;
    CTestMessageHost m_messages;
    std::vector<std::string> shown;
    CDIBitmap picture;
};

// The table pairs the kind asked for with the kind stored. For JPEG only the kind and size are
// checked; the exact pixel is checked on a separate PNG.
TEST_F(CompressedImageCoding, CompressStoresTheKindAskedForAndNoneMeansJpeg)
{
    struct Case { CCompressedImage::Kind asked; CCompressedImage::Kind stored; };
    for (const Case& c : {Case{CCompressedImage::CI_NONE, CCompressedImage::CI_JPEG},
                          Case{CCompressedImage::CI_JPEG, CCompressedImage::CI_JPEG},
                          Case{CCompressedImage::CI_PNG, CCompressedImage::CI_PNG}}) {
        CCompressedImage image;
        ASSERT_TRUE(image.Compress(picture, c.asked, 100, false));
        EXPECT_EQ(image.GetKind(), c.stored);
        EXPECT_EQ(image.GetPixelSize().cx, 6);
        CDIBitmap back;
        ASSERT_TRUE(image.Decompress(back));
        EXPECT_EQ(back.GetDimensions().cy, 4);
    }
    CCompressedImage png;
    ASSERT_TRUE(png.Compress(picture, CCompressedImage::CI_PNG, 100, false));
    CDIBitmap back;
    ASSERT_TRUE(png.Decompress(back));
    EXPECT_EQ(Rgb24At(back, 5, 3), Rgb24At(picture, 5, 3));
}

TEST_F(CompressedImageCoding, AnEightBitBitmapIsConvertedFirst)
{
    CDIBitmap eight;
    ASSERT_TRUE(eight.Create(4, 4, 8));
    // The members are blue, green, red and a spare byte, so colour 3 is pure red and reads back as
    // 0xFF0000.
    eight.GetColorTable()[3] = RGBQUAD{0, 0, 255, 0};
    // The whole bitmap gets the same index, so the result does not depend on whether rows count
    // from the top or the bottom.
    for (LONG row = 0; row < 4; ++row)
        for (LONG x = 0; x < 4; ++x)
            eight.SetPixel(3, x, row);
    CCompressedImage image;
    ASSERT_TRUE(image.Compress(eight, CCompressedImage::CI_PNG, 100, false));
    CDIBitmap back;
    ASSERT_TRUE(image.Decompress(back));
    EXPECT_EQ(Rgb24At(back, 1, 1), 0xFF0000u);
}

TEST_F(CompressedImageCoding, AdoptKeepsTheOldPictureUntilTheNewBytesDecode)
{
    CCompressedImage image;
    ASSERT_TRUE(image.Compress(picture, CCompressedImage::CI_JPEG, 90, false));
    // A separate copy of the holder, against which each refused call below is compared.
    const CCompressedImage before(image);
    EXPECT_FALSE(image.Adopt({'n', 'o', 'p', 'e'}, CCompressedImage::CI_JPEG));
    EXPECT_TRUE(image.IsEqual(before));
    std::vector<BYTE> png;
    ASSERT_TRUE(WriteDibAsPng(picture, png));
    // These bytes are a good PNG, so decoding alone is not enough: they must also be of the kind
    // the caller names.
    EXPECT_FALSE(image.Adopt(png, CCompressedImage::CI_JPEG)) << "PNG bytes named JPEG";
    EXPECT_TRUE(image.IsEqual(before));
    EXPECT_FALSE(image.LoadFromStream(png.data(), png.size() / 2, CCompressedImage::CI_PNG));
    EXPECT_TRUE(image.IsEqual(before));
    ASSERT_TRUE(image.LoadFromStream(png.data(), png.size(), CCompressedImage::CI_PNG));
    EXPECT_EQ(image.GetKind(), CCompressedImage::CI_PNG);
    // The bytes are kept exactly as given. Encoding them again could give other bytes for the same
    // picture.
    EXPECT_EQ(image.GetBytes(), png);
}

TEST_F(CompressedImageCoding, ConversionsReencodeOnlyWhenTheKindChanges)
{
    CCompressedImage image;
    ASSERT_TRUE(image.Compress(picture, CCompressedImage::CI_JPEG, 80, false));
    const CCompressedImage jpeg(image);
    EXPECT_TRUE(image.ConvertToJpeg());
    // Comparing the whole holder, not only its kind, would show a second encoding, since that
    // generally alters a JPEG.
    EXPECT_TRUE(image.IsEqual(jpeg));
    ASSERT_TRUE(image.ConvertToPng());
    EXPECT_EQ(image.GetKind(), CCompressedImage::CI_PNG);
    EXPECT_EQ(image.GetPixelSize().cx, 6);
    ASSERT_TRUE(image.ConvertToJpeg());
    EXPECT_EQ(image.GetKind(), CCompressedImage::CI_JPEG);
    CCompressedImage empty;
    // With nothing to convert the call succeeds, and the kind stays CI_NONE rather than becoming
    // PNG.
    EXPECT_TRUE(empty.ConvertToPng());
    EXPECT_EQ(empty.GetKind(), CCompressedImage::CI_NONE);
    // Bytes that do not decode: false, and the holder is unchanged.
    CCompressedImage broken;
    // SetBytes takes the cut data without decoding it, which is how a holder can come to have a
    // broken picture. The JPEG must have at least 200 bytes for this range to be valid.
    broken.SetBytes(std::vector<BYTE>(jpeg.GetBytes().begin(), jpeg.GetBytes().begin() + 200), CCompressedImage::CI_JPEG);
    const CCompressedImage brokenBefore(broken);
    EXPECT_FALSE(broken.ConvertToPng());
    EXPECT_TRUE(broken.IsEqual(brokenBefore));
}

TEST_F(CompressedImageCoding, APngWrittenBeforeJIsAJpegRecordAndTheHolderStaysPng)
{
    CCompressedImage image;
    ASSERT_TRUE(image.Compress(picture, CCompressedImage::CI_PNG, 100, false));
    const CCompressedImage before(image);
    // 'I' is the letter just before 'J', the last version whose record has no room for a kind. The
    // PNG is therefore turned into a JPEG on the way out, and the holder must not change through
    // that.
    const std::vector<BYTE> record = WriteRecordBytes(image, 'I');
    EXPECT_TRUE(image.IsEqual(before));
    // Guards the two indexes below: four bytes of count come first, then FF D8, which starts a
    // JPEG.
    ASSERT_GT(record.size(), 6u);
    EXPECT_EQ(record[4], 0xFF) << "no kind byte: the count, then the JPEG's start";
    EXPECT_EQ(record[5], 0xD8);
    CCompressedImage read;
    // Read with the letter it was written with, since the layout depends on it; nothing in the
    // record itself tells the two apart.
    ReadRecordBytes(read, record, 'I');
    EXPECT_EQ(read.GetKind(), CCompressedImage::CI_JPEG);
    CDIBitmap back;
    ASSERT_TRUE(read.Decompress(back));
    EXPECT_EQ(back.GetDimensions().cx, 6);
    // ']' sorts after 'J', so this record starts with the kind and keeps the PNG.
    const std::vector<BYTE> current = WriteRecordBytes(image, ']');
    EXPECT_EQ(current[0], CCompressedImage::CI_PNG);
}

TEST_F(CompressedImageCoding, APackedBitmapIsCompressedWithOrWithoutItsFileHeader)
{
    const std::vector<BYTE> file = BitmapFileBytes(picture, true), packed = BitmapFileBytes(picture, false);
    CCompressedImage image;
    // The last argument says whether the bytes begin with the 14-byte file header, and must match
    // them.
    ASSERT_TRUE(image.CompressGlobalDib(file.data(), file.size(), CCompressedImage::CI_PNG, 100, false, true));
    CDIBitmap back;
    ASSERT_TRUE(image.Decompress(back));
    EXPECT_EQ(Rgb24At(back, 2, 1), Rgb24At(picture, 2, 1));
    EXPECT_TRUE(shown.empty());
    ASSERT_TRUE(image.CompressGlobalDib(packed.data(), packed.size(), CCompressedImage::CI_PNG, 100, false, false));
    const CCompressedImage before(image);
    // The packed bytes start with the bitmap header, not with 'BM', so announcing a file header
    // makes them unreadable. The call fails, shows one message and keeps the picture from the call
    // before.
    EXPECT_FALSE(image.CompressGlobalDib(packed.data(), packed.size(), CCompressedImage::CI_PNG, 100, false, true));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], "Incompatible image format. Operation canceled.");
    // The flag is right this time, but the last row lacks one byte. This failure adds the second
    // message.
    EXPECT_FALSE(image.CompressGlobalDib(packed.data(), packed.size() - 1, CCompressedImage::CI_PNG, 100, false, false));
    EXPECT_TRUE(image.IsEqual(before));
    EXPECT_EQ(shown.size(), 2u);
}

TEST_F(CompressedImageCoding, QuietImageErrorsShowNothing)
{
    struct CQuiet : IImagesEnvironment
    {
        bool IsQuietImageErrors() override { return true; }
    } quiet;
    // Install returns the environment it replaces, which is kept to be put back.
    IImagesEnvironment* previous = ImagesHost().environment.Install(&quiet);
    const std::vector<BYTE> packed = BitmapFileBytes(picture, false);
    CCompressedImage image;
    // The same mismatch as in the test before, which shows a message there. It is an EXPECT, so
    // even a failure goes on to the next line.
    EXPECT_FALSE(image.CompressGlobalDib(packed.data(), packed.size(), CCompressedImage::CI_JPEG, 90, false, true));
    // Must happen before the function ends, or the host would keep a pointer to a local object
    // that is gone.
    ImagesHost().environment.Install(previous);
    EXPECT_TRUE(shown.empty());
}

} // namespace
