// The image item on the clipboard (its bitmap, its own format, its file), filled from pasted
// bitmaps, pictures pasted into a topic and into a note, and the import of picture files.
#include "images/ImageItemFixture.h"

#include <cstring>

#include "document/DocText.h"
#include "foundation/ClipFormats.h"
#include "platform/DataSource.h"
#include "platform/DropFiles.h"

namespace {

// Registering a name that is already known gives the same number again, so this can be called
// wherever the format is needed.
UINT FileContents() { return RegisterClipboardFormat("FileContents"); }

// A packed bitmap of one colour, optionally as a whole BMP file.
std::vector<BYTE> PackedDib(LONG width, LONG height, COLORREF color, bool withFileHeader)
{
    // The function returns a value, so a failed Create can only be reported with EXPECT_TRUE;
    // ASSERT_TRUE would not compile here.
    CDIBitmap bitmap;
    EXPECT_TRUE(bitmap.Create(width, height, 24));
    bitmap.FillRect(RECT{0, 0, width, height}, color);
    return BitmapFileBytes(bitmap, withFileHeader);
}

} // namespace

// Covers both a filled and an empty item, because what is offered depends on whether there is a
// picture to give.
TEST_F(ImageItemTest, CopyingOffersTheBitmapTheFileAndTheItem)
{
    const std::vector<BYTE> png = PngBytes(9, 5, 0x0000FF);
    // The caption ends in .jpeg although the bytes are a PNG. The offered file must follow the
    // stored kind, so the name expected below is Holiday.png.
    CImageData* image = AddImage("Holiday.jpeg", png, CCompressedImage::CI_PNG);
    COleDataSource source;
    ASSERT_TRUE(image->PutIntoDataSource(source));
    EXPECT_TRUE(source.HasFormat(ClipFormats().element));
    ASSERT_TRUE(source.HasFormat(CF_DIB));
    // This refers to the block held by the data source, which has to outlive the view attached to
    // it.
    const std::vector<BYTE>& dib = *source.GetData(CF_DIB);
    CPackedDibView view;
    ASSERT_TRUE(view.Attach(dib.data(), dib.size()));
    EXPECT_EQ(view.Bitmap().GetDimensions().cx, 9);
    EXPECT_EQ(view.Bitmap().GetDimensions().cy, 5);
    // The colour was given as 0x0000FF with red in the low byte; GetPixelRGB answers with red in
    // the high byte.
    EXPECT_EQ(view.Bitmap().GetPixelRGB(4, 2), 0xFF0000u) << "red stays red";
    // The picture as a file named after the caption and the stored kind.
    ASSERT_TRUE(source.HasFormat(FileContents()));
    // The file is the item's own bytes, not a picture encoded again.
    EXPECT_EQ(*source.GetData(FileContents()), png);
    const std::vector<BYTE>* group = source.GetData(RegisterClipboardFormat("FileGroupDescriptor"));
    ASSERT_NE(group, nullptr);
    // The descriptor block is binary and may contain zero bytes. Building the string from
    // iterators keeps its full length, so the search does not stop at the first zero.
    const std::string entries(group->begin(), group->end());
    EXPECT_NE(entries.find("Holiday.png"), std::string::npos);

    // An empty item offers neither the bitmap nor the file, but still itself.
    CImageData* empty = AddImage("", {}, CCompressedImage::CI_NONE);
    COleDataSource emptySource;
    // Having no picture is not a failure: the call still answers true.
    ASSERT_TRUE(empty->PutIntoDataSource(emptySource));
    EXPECT_TRUE(emptySource.HasFormat(ClipFormats().element));
    EXPECT_FALSE(emptySource.HasFormat(CF_DIB));
    EXPECT_FALSE(emptySource.HasFormat(FileContents()));
}

TEST_F(ImageItemTest, TheOwnImageFormatIsTheItemsRecord)
{
    CImageData* image = AddImage("Plan", JpegBytes(3, 3, 0x00FF00), CCompressedImage::CI_JPEG);
    COleDataSource source;
    ASSERT_TRUE(image->RenderClipboardData(source, ClipFormats().image));
    ASSERT_TRUE(source.HasFormat(ClipFormats().image));
    int32_t type = 0;
    // The item's type travels next to the record in a format of its own, so a reader can tell what
    // the record holds.
    ASSERT_TRUE(ReadDataSourceInt(*source.GetData(ClipFormats().type), type));
    EXPECT_EQ(type, ET_IMAGE);
    CImageData back;
    // Reading into a fresh item shows that the record alone carries both the caption and the
    // picture.
    ReadRecordBytesOf(back, *source.GetData(ClipFormats().image));
    EXPECT_EQ(back.GetCaption(), "Plan");
    EXPECT_TRUE(back.GetCompressedImage().IsEqual(image->GetCompressedImage()));
}

TEST_F(ImageItemTest, AVirtualFileEntryPerImage)
{
    const std::vector<BYTE> jpeg = JpegBytes(4, 4, 0x112233);
    CImageData* image = AddImage("", jpeg, CCompressedImage::CI_JPEG);
    COleDataSource source;
    // The caller provides room for one descriptor. RenderAsVirtualFile fills it and puts the
    // contents into the source under the given index, here 3.
    std::vector<BYTE> entry(kFileDescriptorSize, 0);
    ASSERT_TRUE(image->CanRenderAsFile());
    ASSERT_TRUE(image->RenderAsVirtualFile(source, entry.data(), 3));
    EXPECT_EQ(*source.GetData(FileContents(), 3), jpeg);
    // With no caption the name falls back to Image, and the extension comes from the JPEG kind.
    EXPECT_NE(std::string(entry.begin(), entry.end()).find("Image.jpg"), std::string::npos);
    CImageData* empty = AddImage("x", {}, CCompressedImage::CI_NONE);
    // An item without a picture refuses and so takes up no entry.
    EXPECT_FALSE(empty->RenderAsVirtualFile(source, entry.data(), 4));
}

TEST_F(ImageItemTest, PastingABitmapMakesAJpegOfQualityHundred)
{
    // The answer and the filled state are kept apart because they can differ: an empty block is
    // accepted but leaves the image empty, while a damaged one is refused.
    struct Case {
        const char* what;
        std::vector<BYTE> block;
        bool answer, filled;
    } const cases[] = {
        {"packed bitmap", PackedDib(6, 4, 0x00FF00, false), true, true},
        {"BMP file", PackedDib(6, 4, 0x00FF00, true), true, true},
        {"nothing", {}, true, false},
        {"damaged", {40, 0, 0, 0, 1, 2, 3}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        COleDataSource data;
        // The block goes in as it is, so the two good rows differ only in the file header in front
        // of the bitmap.
        data.CacheGlobalData(CF_DIB, c.block);
        CImageData image;
        EXPECT_EQ(image.PasteFromData(data, CF_DIB), c.answer);
        EXPECT_EQ(!image.IsEmptyImage(), c.filled);
        if (c.filled) {
            EXPECT_EQ(image.GetCompressedImage().GetKind(), CCompressedImage::CI_JPEG);
            // The width of 6 shows that the JPEG can be read back and was made from the pasted
            // bitmap.
            EXPECT_EQ(image.GetCompressedImage().GetPixelSize().cx, 6);
        }
    }
    COleDataSource own;
    own.CacheGlobalData(ClipFormats().image, {1, 2, 3});
    CImageData image;
    // The item's own image format is not taken by this route; the call answers false for this
    // block.
    EXPECT_FALSE(image.PasteFromData(own, ClipFormats().image));
}

TEST_F(ImageItemTest, ABitmapPastedIntoATopicBecomesAnImageItem)
{
    auto* topic = NewTopic("Pictures");
    // The topic is hung under the root before anything is pasted into it.
    root->AppendChild(topic);
    COleDataSource data;
    data.CacheGlobalData(CF_DIB, PackedDib(8, 8, 0x0000FF, false));
    CElementData* made = topic->CreateItemsFromData(data, -1, 0, 0, false);
    // The null checks come first because the lines after them use the pointer.
    ASSERT_NE(made, nullptr);
    ASSERT_NE(made->AsImage(), nullptr);
    EXPECT_EQ(topic->GetChildCount(1), 1);
    EXPECT_EQ(made->AsImage()->GetCompressedImage().GetPixelSize().cx, 8);

    COleDataSource damaged;
    damaged.CacheGlobalData(CF_DIB, {40, 0, 0});
    // The block ends after three bytes, before a bitmap header is complete. The paste gives null,
    // and the count below shows that no half-made child stays behind.
    EXPECT_EQ(topic->CreateItemsFromData(damaged, -1, 0, 0, false), nullptr);
    EXPECT_EQ(topic->GetChildCount(1), 1) << "nothing made of a damaged bitmap";
}

TEST_F(ImageItemTest, APicturePastedIntoANoteBecomesAThumbnail)
{
    CDocData note;
    note.SetText("Before", false);
    // Caret and anchor at the same place mean that nothing is selected, so the paste inserts and
    // replaces no text.
    note.SetCaret(0);
    note.SetAnchor(0);
    COleDataSource data;
    data.CacheGlobalData(CF_DIB, PackedDib(300, 200, 0x808000, false));
    UINT format = 0;
    // The format chosen here is handed on to InsertDataObject, so both calls have to work on the
    // same data.
    ASSERT_TRUE(note.ChoosePasteFormat(&data, &format));
    EXPECT_EQ(format, CF_DIB);
    ASSERT_TRUE(note.InsertDataObject(&data, format, -1, false));
    IDocAttachmentList* list = note.GetAttachments();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetCount(), 1);
    // Attachments are addressed by this number, in the list as well as in the text.
    const int number = list->GetIds().front();
    std::string name;
    EXPECT_TRUE(list->GetFileName(number, name));
    // A bare bitmap has no caption, so the general name is used.
    EXPECT_EQ(name, "Image.jpg");
    EXPECT_TRUE(list->IsShownAsImage(number));
    CFileAttachment* file = dynamic_cast<CAttachmentList*>(list)->FindFile(number);
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(file->GetFlags() & CAttachment::AF_THUMBNAIL) << "InsertImageAsThumbnail is on by default";
    // The attachment appears in the note through a command in its text that carries the same
    // number. Without it the list would hold a file that the text does not show.
    EXPECT_NE(note.GetTextRef().find(FormatAttachmentCommand(number)), std::string::npos);

    // A copied image item goes in under its caption.
    CImageData* image = AddImage("Map", PngBytes(5, 5, 0xFF), CCompressedImage::CI_PNG);
    COleDataSource copied;
    ASSERT_TRUE(image->PutIntoDataSource(copied));
    ASSERT_TRUE(note.ChoosePasteFormat(&copied, &format));
    // The copied item offers a bitmap as well. Choosing the element format is what lets the
    // caption survive, giving Map.png and not Image.jpg.
    EXPECT_EQ(format, UINT(ClipFormats().element));
    ASSERT_TRUE(note.InsertDataObject(&copied, format, -1, false));
    ASSERT_EQ(list->GetCount(), 2);
    // The newest attachment stands last in the list of numbers.
    EXPECT_TRUE(list->GetFileName(list->GetIds().back(), name));
    EXPECT_EQ(name, "Map.png");
}

TEST_F(ImageItemTest, TheImportLoadsEveryChosenFileAndTellsTheFailuresOnce)
{
    const std::string good1 = m_folder + "one.png", good2 = m_folder + "two.jpg", bad = m_folder + "three.png";
    WriteBytes(good1, PngBytes(2, 3, 0xFF));
    WriteBytes(good2, JpegBytes(4, 5, 0xFF00));
    // Starts like a PNG but ends after six bytes, so the file can be read while its picture
    // cannot.
    WriteBytes(bad, {0x89, 'P', 'N', 'G', 1, 2});
    std::vector<CImageData*> items;
    LoadImageFiles({good1, good2, bad}, items);
    // One bad file does not stop the others. The items keep the order of the given paths, which
    // the captions below rely on.
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0]->GetCaption(), "one.png");
    EXPECT_EQ(items[1]->GetCaption(), "two.jpg");
    // Checked first because back() on an empty list is undefined.
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back(), "Some of the files could not be opened. Make sure\nthey are not used by an other program "
                            "or person\nand try again.");
    std::vector<CCompressedImage*> pictures;
    // The pictures pass to the caller and the list of items is emptied. From here on the test owns
    // them and has to delete them itself.
    TakeCompressedImages(items, pictures);
    EXPECT_TRUE(items.empty());
    ASSERT_EQ(pictures.size(), 2u);
    EXPECT_EQ(pictures[1]->GetPixelSize().cy, 5);
    for (CCompressedImage* picture : pictures)
        delete picture;

    // Cleared so that the message found below can only come from the second import.
    shown.clear();
    // With no file loaded at all the wording changes from "some" to the whole selection.
    LoadImageFiles({bad}, items);
    EXPECT_TRUE(items.empty());
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back(), "Could not open selected file(s). Make sure they\nare not used by an other program or "
                            "person\nand try again.");
}
