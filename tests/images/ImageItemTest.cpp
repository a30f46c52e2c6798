// The image item: its record in each format version, filling it from files by extension, the
// bound file, writing it to a file, its information text.
#include "images/ImageItemFixture.h"

#include <memory>

#include "commands/ExternalFileItems.h"

#include <cstring>

#include "foundation/Threads.h"
#include "platform/Archive.h"
#include "support/RecordBytes.h"

namespace {

// Appends the value low byte first, whatever the byte order of the machine: 640 (0x280) becomes 80
// 02 00 00.
void AppendDword(std::vector<BYTE>& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(BYTE(value >> (8 * i)));
}

} // namespace

// The image part of a record is a 32-bit flag, a kind byte from 'J', a 32-bit length, the
// picture's bytes and, from 'T', a 16-bit zoom. Versions are ordered by character code, so ']'
// (93) comes after 'T' (84). 'I' and 'J' stand on either side of the first change, 'S' and 'T' on
// either side of the second.
TEST_F(ImageItemTest, RecordsOfEachVersionByteForByte)
{
    const std::vector<BYTE> jpeg = JpegBytes(4, 3, 0x204080);
    struct Case {
        int version;
        bool kindByte, zoom;
    } const cases[] = {
        {'I', false, false}, {'J', true, false}, {'S', true, false}, {'T', true, true}, {']', true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(char(c.version));
        CImageData image;
        image.SetCaption("Map.jpg");
        CCompressedImage picture;
        picture.SetBytes(jpeg, CCompressedImage::CI_JPEG);
        image.SetCompressedImage(picture, false);
        image.GetImageProperty().SetImageZoom(150);

        // The element part comes from the base class's own serializer, so a change there does not
        // break this test; only the image part is pinned down here.
        std::vector<BYTE> expected = ElementRecordBytes(image, c.version);
        AppendDword(expected, 0); // a picture follows
        if (c.kindByte)
            expected.push_back(BYTE(CCompressedImage::CI_JPEG));
        AppendDword(expected, uint32_t(jpeg.size()));
        expected.insert(expected.end(), jpeg.begin(), jpeg.end());
        if (c.zoom) {
            // The zoom of 150 is 0x0096, stored as two bytes with the low one first.
            expected.push_back(150);
            expected.push_back(0);
        }
        const std::vector<BYTE> record = WriteRecordBytes(image, c.version);
        EXPECT_EQ(record, expected);

        CImageData back;
        ReadRecordBytes(back, record, c.version);
        EXPECT_EQ(back.GetCaption(), "Map.jpg");
        EXPECT_TRUE(back.GetCompressedImage().IsEqual(picture));
        // Versions without the zoom field lose the 150 set above, and the item reads back with -1,
        // meaning no zoom.
        EXPECT_EQ(back.GetImageProperty().GetImageZoom(), c.zoom ? 150 : -1);
        // This also holds below 'T', where the lost zoom is not part of the record.
        EXPECT_EQ(WriteRecordBytes(back, c.version), record);
    }
}

// The flag is 0 when a picture follows and 1 when there is none. With 1, the kind byte, length and
// data are all left out, and the zoom follows the flag directly.
TEST_F(ImageItemTest, AnEmptyPictureWritesTheFlagOneAndReadsBackEmpty)
{
    CImageData image;
    std::vector<BYTE> expected = ElementRecordBytes(image, 'T');
    AppendDword(expected, 1);
    expected.push_back(0xFF); // no zoom stored: -1
    expected.push_back(0xFF);
    const std::vector<BYTE> record = WriteRecordBytes(image, 'T');
    EXPECT_EQ(record, expected);
    CImageData back;
    ReadRecordBytes(back, record, 'T');
    EXPECT_TRUE(back.IsEmptyImage());
    EXPECT_EQ(back.GetImageProperty().GetImageZoom(), -1);
}

// A zoom read from a record is brought into the range 5 to 500, except that -1 passes unchanged
// because it means no zoom. Other negative values count as too small, so -7 becomes 5.
TEST_F(ImageItemTest, AStoredZoomIsClampedOnReading)
{
    struct Case {
        int16_t stored;
        int read;
    } const cases[] = {{3, 5}, {5, 5}, {100, 100}, {500, 500}, {900, 500}, {-1, -1}, {-7, 5}};
    for (const Case& c : cases) {
        CImageData image;
        std::vector<BYTE> record = WriteRecordBytes(image, 'T');
        // The zoom is the last field of a 'T' record, so its two bytes can be overwritten in
        // place. The cast to uint16_t gives the bit pattern to split: -7 is 0xFFF9, stored as F9
        // FF.
        record[record.size() - 2] = BYTE(uint16_t(c.stored));
        record[record.size() - 1] = BYTE(uint16_t(c.stored) >> 8);
        CImageData back;
        ReadRecordBytes(back, record, 'T');
        EXPECT_EQ(back.GetImageProperty().GetImageZoom(), c.read) << c.stored;
    }
}

// Version 'I' has no kind byte, so a reader could not tell a PNG from a JPEG; the picture is
// converted while writing. The bytes therefore differ from the source, and only the kind and the
// pixel size are compared.
TEST_F(ImageItemTest, APngBelowTheKindByteVersionIsWrittenAsJpeg)
{
    CImageData image;
    CCompressedImage png;
    png.SetBytes(PngBytes(5, 4, 0x00FF00), CCompressedImage::CI_PNG);
    image.SetCompressedImage(png, false);
    const std::vector<BYTE> record = WriteRecordBytes(image, 'I');
    CImageData back;
    ReadRecordBytes(back, record, 'I');
    EXPECT_EQ(back.GetCompressedImage().GetKind(), CCompressedImage::CI_JPEG);
    EXPECT_EQ(back.GetCompressedImage().GetPixelSize().cx, 5);
    EXPECT_EQ(back.GetCompressedImage().GetPixelSize().cy, 4);
}

// An image file opened from disk becomes an image item bound to it, its picture read at once;
// one that cannot be read makes no item and says why.
TEST_F(ImageItemTest, AnImageFileOpenedFromDiskIsABoundImageItem)
{
    const std::string path = m_folder + "Opened.png";
    WriteBytes(path, PngBytes(7, 3, 0x00FF00));
    std::string reason;
    std::unique_ptr<CElementData> item(MakeItemForExternalFile(path, -2, true, &reason));
    // Stops the test here on null, since the lines below dereference the item; the reason is
    // printed with the failure.
    ASSERT_NE(item, nullptr) << reason;
    ASSERT_EQ(item->GetTypeCode(), ET_IMAGE);
    // The cast is valid only because the type code was asserted just before.
    auto* image = static_cast<CImageData*>(item.get());
    EXPECT_EQ(item->GetCaption(), "Opened.png");
    EXPECT_EQ(item->GetExternalFileName(), path);
    EXPECT_TRUE(item->IsExternalAttached());
    EXPECT_EQ(image->GetCompressedImage().GetPixelSize().cx, 7);
    EXPECT_EQ(image->GetCompressedImage().GetPixelSize().cy, 3);

    const std::string broken = m_folder + "Broken.jpg";
    // These bytes begin like a JPEG but end before any header that gives a size, so the extension
    // fits while the content cannot be read.
    WriteBytes(broken, std::vector<BYTE>{0xFF, 0xD8, 0xFF});
    // Emptied so that the last check proves the failing call itself wrote a reason.
    reason.clear();
    EXPECT_EQ(MakeItemForExternalFile(broken, -2, true, &reason), nullptr);
    EXPECT_FALSE(reason.empty());
}

// From 'P' the record stores the binding to the file and leaves the picture out; below 'P' it
// holds the picture and no binding. Moving that limit would make records of the versions around it
// unreadable as they stand.
TEST_F(ImageItemTest, ABoundItemKeepsItsPictureInItsFileFromVersionP)
{
    const std::string path = m_folder + "Bound.png";
    const std::vector<BYTE> png = PngBytes(6, 2, 0x0000FF);
    WriteBytes(path, png);
    auto* image = new CImageData;
    image->SetCaption("Bound.png");
    // The image joins the tree before the first ASSERT, so an early return does not leak it.
    root->AppendChild(image);
    ASSERT_TRUE(image->BindExternalFile(path, -2, false));
    ASSERT_TRUE(image->EnsureExternalBodyLoaded());
    // The file's bytes are kept exactly as read, without being encoded again.
    EXPECT_EQ(image->GetCompressedImage().GetBytes(), png);

    for (int version : {int('P'), int('S'), int('T'), int(']')}) {
        SCOPED_TRACE(char(version));
        const std::vector<BYTE> record = WriteRecordBytes(*image, version);
        // The element record, then only the zoom from 'T': no picture block.
        std::vector<BYTE> expected = ElementRecordBytes(*image, version);
        if (version >= 'T') {
            // No zoom was set, so the field holds -1, which is FF FF.
            expected.push_back(0xFF);
            expected.push_back(0xFF);
        }
        EXPECT_EQ(record, expected);
        CImageData back;
        ReadRecordBytes(back, record, version);
        EXPECT_TRUE(back.HasState(State::ExternalInForce));
        EXPECT_EQ(back.GetExternalFilePath(), path);
        EXPECT_EQ(WriteRecordBytes(back, version), record);
        // Until the file is read the item holds a placeholder of one pixel.
        EXPECT_EQ(back.GetImageProperty().GetImage().GetPixelSize().cx, 1);
        // This must come after the placeholder check: asking the item for its picture yields the
        // content of the file, while GetImageProperty().GetImage() gives only what is held at that
        // moment.
        EXPECT_EQ(back.GetCompressedImage().GetBytes(), png);
    }
    // Below 'P' the binding is not stored: the picture goes into the record.
    const std::vector<BYTE> older = WriteRecordBytes(*image, 'O');
    CImageData back;
    ReadRecordBytes(back, older, 'O');
    EXPECT_FALSE(back.HasState(State::ExternalInForce));
    EXPECT_EQ(back.GetCompressedImage().GetBytes(), png);
}

// The extension, in any case, chooses how a file is read, and the content must then match it. JPEG
// and PNG bytes are kept as they are, while a BMP is stored as a JPEG. A refused file leaves the
// item empty with its old caption.
TEST_F(ImageItemTest, FilesAreLoadedByTheirUpperCasedExtension)
{
    const std::vector<BYTE> jpeg = JpegBytes(8, 6, 0x808080);
    const std::vector<BYTE> png = PngBytes(7, 5, 0xFF0000);
    const std::vector<BYTE> bmp = BmpBytes(3, 2, 0x00FF00);
    struct Case {
        const char* name;
        const std::vector<BYTE>* bytes;
        CCompressedImage::Kind kind;
        bool same; // the file's own bytes are kept
        bool loads;
    } const cases[] = {
        {"photo.JPEG", &jpeg, CCompressedImage::CI_JPEG, true, true},
        {"photo.jpe", &jpeg, CCompressedImage::CI_JPEG, true, true},
        {"photo.Jpg", &jpeg, CCompressedImage::CI_JPEG, true, true},
        {"photo.png", &png, CCompressedImage::CI_PNG, true, true},
        {"photo.bmp", &bmp, CCompressedImage::CI_JPEG, false, true},
        // A file named bmp without the BMP signature is refused.
        {"fake.bmp", &png, CCompressedImage::CI_NONE, false, false},
        {"broken.png", &bmp, CCompressedImage::CI_NONE, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = m_folder + c.name;
        WriteBytes(path, *c.bytes);
        CImageData image;
        image.SetCaption("before");
        EXPECT_EQ(image.LoadImageFile(path), c.loads);
        if (!c.loads) {
            EXPECT_TRUE(image.IsEmptyImage());
            EXPECT_EQ(image.GetCaption(), "before");
            continue;
        }
        // The caption becomes the file name as given; the upper-casing serves only to compare the
        // extension.
        EXPECT_EQ(image.GetCaption(), c.name);
        EXPECT_EQ(image.GetCompressedImage().GetKind(), c.kind);
        if (c.same) {
            EXPECT_EQ(image.GetCompressedImage().GetBytes(), *c.bytes);
        }
        EXPECT_FALSE(image.IsEmptyImage());
    }
}

// The extension decides the conversion: .png encodes the JPEG anew, and .JPG writes the stored
// bytes since the kind already matches. A .bmp name causes no conversion, so that file holds JPEG
// data.
TEST_F(ImageItemTest, SavingConvertsToTheKindTheExtensionNames)
{
    CImageData image;
    CCompressedImage picture;
    picture.SetBytes(JpegBytes(9, 9, 0x0000FF), CCompressedImage::CI_JPEG);
    image.SetCompressedImage(picture, false);
    const std::string png = m_folder + "out.png", jpg = m_folder + "out.JPG", bmp = m_folder + "out.bmp";
    ASSERT_TRUE(image.SaveImageToFile(png, false));
    const std::vector<BYTE> written = ReadBytes(png);
    // Guards the memcmp below against reading past the end of a short file.
    ASSERT_GE(written.size(), 8u);
    EXPECT_EQ(std::memcmp(written.data(), "\x89PNG", 4), 0);
    ASSERT_TRUE(image.SaveImageToFile(jpg, false));
    EXPECT_EQ(ReadBytes(jpg), picture.GetBytes());
    // Neither format named: the stored bytes as they are.
    ASSERT_TRUE(image.SaveImageToFile(bmp, false));
    EXPECT_EQ(ReadBytes(bmp), picture.GetBytes());
    EXPECT_FALSE(image.SaveImageToFile("", false));

    // An existing file is overwritten only when the answer is Yes.
    WriteBytes(jpg, {1, 2, 3});
    answer = Msg::IdNo;
    // With true as the second argument an existing file leads to a question. Any refusal returns
    // false and leaves the three bytes on disk untouched.
    EXPECT_FALSE(image.SaveImageToFile(jpg, true));
    EXPECT_EQ(ReadBytes(jpg), (std::vector<BYTE>{1, 2, 3}));
    // shown has collected messages since SetUp, so a count of one also proves that the saves
    // above, made with false, asked nothing.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], jpg + "\n\nThis file already exists. Would you like to overwrite it?");
    answer = Msg::IdYes;
    EXPECT_TRUE(image.SaveImageToFile(jpg, true));
    EXPECT_EQ(ReadBytes(jpg), picture.GetBytes());
}

TEST_F(ImageItemTest, TheInformationTextGivesSizeResolutionAndFormat)
{
    CImageData image;
    image.SetCaption("Scan");
    CCompressedImage picture;
    // 2835 pixels per metre is 2835 * 0.0254 = 72.009, which the text gives as 72.
    picture.SetBytes(JpegBytes(640, 480, 0xFFFFFF, 2835), CCompressedImage::CI_JPEG);
    image.SetCompressedImage(picture, false);
    const std::string resolution = "72 x 72";
    const std::string text = image.GetInfoText();
    EXPECT_NE(text.find("\r\nImage info:\r\n    Dimensions (X x Y): 640 x 480 pixels\r\n    Size in memory: " +
                        std::to_string(picture.GetSize()) + " bytes\r\n    DPI (X x Y): " + resolution +
                        "\r\n    Format: jpeg\r\n"),
              std::string::npos)
        << text;
    // A picture whose header reads but whose data do not decode has no resolution.
    std::vector<BYTE> png = PngBytes(20, 10, 0x00FF00);
    // A PNG starts with an 8-byte signature and a 25-byte header chunk, 33 bytes in all. Cutting
    // at 40 keeps the width and height but none of the pixel data, so the size is reported and the
    // resolution is not.
    png.resize(40);
    CCompressedImage damaged;
    damaged.SetBytes(png, CCompressedImage::CI_PNG);
    image.SetCompressedImage(damaged, false);
    EXPECT_NE(image.GetInfoText().find("    Dimensions (X x Y): 20 x 10 pixels\r\n    Size in memory: 40 bytes\r\n"
                                       "    DPI (X x Y): Error\r\n    Format: png\r\n"),
              std::string::npos);
}

TEST_F(ImageItemTest, TheKindsFixedAnswersAndComparison)
{
    CImageData image;
    EXPECT_EQ(image.GetTypeName(), "Image");
    EXPECT_EQ(image.GetTypeCode(), 22);
    EXPECT_EQ(image.GetSettingsType(), 22);
    EXPECT_EQ(image.GetSearchType(), 1024);
    EXPECT_EQ(image.GetKindIcon(), 65);
    EXPECT_TRUE(image.CanUseExternalFile());
    EXPECT_TRUE(image.HasEditMode());
    EXPECT_TRUE(image.CanBecomeAttachment());
    EXPECT_EQ(image.GetImageProperty().GetValueType(), CVT_IMAGE);
    std::unique_ptr<CElementData> made(CreateElementOfType(ET_IMAGE));
    ASSERT_NE(made, nullptr);
    EXPECT_NE(made->AsImage(), nullptr);

    CCompressedImage one, two;
    // Both pictures measure 2 x 2 and differ only in colour, so the comparison has to look beyond
    // kind and dimensions.
    one.SetBytes(JpegBytes(2, 2, 0), CCompressedImage::CI_JPEG);
    two.SetBytes(JpegBytes(2, 2, 0xFFFFFF), CCompressedImage::CI_JPEG);
    image.SetCompressedImage(one, false);
    std::unique_ptr<CElementData> copy(image.Clone());
    EXPECT_TRUE(image.IsSameAs(copy.get()));
    // Only the clone is changed. The items were equal by content before, though they are separate
    // objects, and the new picture alone makes them differ.
    copy->AsImage()->SetCompressedImage(two, false);
    EXPECT_FALSE(image.IsSameAs(copy.get()));
}

TEST_F(ImageItemTest, ABlankCanvasIsEightHundredBySixHundred)
{
    CImageData image;
    ASSERT_TRUE(image.CreateBlankImage());
    EXPECT_EQ(image.GetCompressedImage().GetKind(), CCompressedImage::CI_JPEG);
    EXPECT_EQ(image.GetCompressedImage().GetPixelSize().cx, 800);
    EXPECT_EQ(image.GetCompressedImage().GetPixelSize().cy, 600);
}
