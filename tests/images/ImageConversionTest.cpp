// The image item changed into a note, an Attachment item and an embedded image, each undone; the
// names its picture gets; what it may become where it stands; an Attachment item of a picture
// changed into an image; Insert Image from files.
#include "images/ImageItemFixture.h"

#include <algorithm>

#include "commands/CommandFrame.h"
#include "commands/CommandsHost.h"
#include "commands/TestCommandSelector.h"
#include "document/DocText.h"
#include "foundation/CommandIds.h"
#include "support/ScopedHost.h"
#include "forms/FormData.h"

// In a note the caption is kept if it already ends in the right extension in either case,
// otherwise the extension is added. As a file, a known picture extension is replaced by the right
// one in lower case. So "Map.jpg" holding a PNG is "Map.jpg.png" in the note and "Map.png" as a
// file. An empty caption gives "Image".
TEST_F(ImageItemTest, TheNamesThePictureGetsAsAFile)
{
    struct Case {
        const char* caption;
        CCompressedImage::Kind kind;
        const char* inNote;     // the note's attachment
        const char* asFile;     // the Attachment item's file and the virtual file
    } const cases[] = {
        {"Map.JPG", CCompressedImage::CI_JPEG, "Map.JPG", "Map.jpg"},
        {"Map", CCompressedImage::CI_JPEG, "Map.jpg", "Map.jpg"},
        {"Map.jpg", CCompressedImage::CI_PNG, "Map.jpg.png", "Map.png"},
        {"Holiday.jpeg", CCompressedImage::CI_PNG, "Holiday.jpeg.png", "Holiday.png"},
        {"", CCompressedImage::CI_JPEG, "Image.jpg", "Image.jpg"},
        {"", CCompressedImage::CI_PNG, "Image.png", "Image.png"},
        {"shot.PNG", CCompressedImage::CI_PNG, "shot.PNG", "shot.png"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ImageNoteAttachmentName(c.caption, c.kind), c.inNote) << c.caption;
        EXPECT_EQ(ImageFileName(c.caption, c.kind), c.asFile) << c.caption;
    }
    // Without a picture there is no extension to give, and the name is empty even though there is
    // a caption.
    EXPECT_EQ(ImageFileName("x", CCompressedImage::CI_NONE), "");
}

// The note takes over the caption, the stamp and the place of the image, and holds the picture as
// an attachment shown inside its text.
TEST_F(ImageItemTest, IntoANoteShowingThePictureAndUndoneBack)
{
    root->AppendChild(NewTopic("below"));
    const std::vector<BYTE> jpeg = JpegBytes(30, 20, 0x00FFFF);
    CImageData* image = AddImage("Map.JPG", jpeg, CCompressedImage::CI_JPEG);
    // Neighbours on both sides show that the note takes the image's place and is not appended at
    // the end.
    root->AppendChild(NewTopic("above"));
    const uint32_t stamp = image->GetStamp();
    ASSERT_TRUE(image->CanChangeInto(ET_NOTE));
    EXPECT_EQ(image->ChangeInto(ET_NOTE, 0), 1);
    CDocData* note = root->GetChild(1, 1)->AsDocument();
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->GetCaption(), "Map.JPG");
    EXPECT_EQ(note->GetStamp(), stamp);
    IDocAttachmentList* list = note->GetAttachments();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetCount(), 1);
    const int number = list->GetIds().front();
    // The text refers to the attachment by its number, so the number in the list and the one in
    // the text have to agree.
    EXPECT_NE(note->GetTextRef().find(FormatAttachmentCommand(number)), std::string::npos);
    std::string name;
    EXPECT_TRUE(list->GetFileName(number, name));
    EXPECT_EQ(name, "Map.JPG");
    EXPECT_TRUE(list->IsShownAsImage(number));
    CFileAttachment* file = dynamic_cast<CAttachmentList*>(list)->FindFile(number);
    ASSERT_NE(file, nullptr);
    // The stored JPEG bytes are passed on unchanged; encoding again would lose quality.
    EXPECT_EQ(*file->GetBytes(), std::string(jpeg.begin(), jpeg.end()));

    ASSERT_TRUE(DoUndo());
    // Undo puts back the very same object, not a copy, so the pointer from before the change is
    // valid again.
    EXPECT_EQ(root->GetChild(1, 1), image);
    EXPECT_EQ(Captions(root), (std::vector<std::string>{"below", "Map.JPG", "above"}));
}

// Here the extension moves from the caption to the file: "Map.JPG" becomes an item called "Map"
// with the file "Map.jpg". The stamp and the bytes stay the same.
TEST_F(ImageItemTest, IntoAnAttachmentItemNamedAfterTheCaption)
{
    const std::vector<BYTE> jpeg = JpegBytes(10, 10, 0xFF00FF);
    CImageData* image = AddImage("Map.JPG", jpeg, CCompressedImage::CI_JPEG);
    const uint32_t stamp = image->GetStamp();
    ASSERT_TRUE(image->CanChangeInto(ET_ATTACHMENT));
    EXPECT_EQ(image->ChangeInto(ET_ATTACHMENT, 0), 1);
    CAttachmentData* item = root->GetChild(0, 1)->AsAttachment();
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetCaption(), "Map");
    EXPECT_EQ(item->GetStamp(), stamp);
    ASSERT_NE(item->GetAttachment(), nullptr);
    EXPECT_EQ(item->GetAttachment()->GetFileName(), "Map.jpg");
    EXPECT_EQ(*item->GetAttachment()->GetBytes(), std::string(jpeg.begin(), jpeg.end()));
    ASSERT_TRUE(DoUndo());
    EXPECT_EQ(root->GetChild(0, 1), image);

    // An empty image stays as it is.
    auto* empty = new CImageData;
    root->AppendChild(empty);
    // The answer is 1 although nothing changes, so it does not tell whether an Attachment item was
    // made.
    EXPECT_EQ(empty->ConvertToAttachment(), 1);
    EXPECT_EQ(root->GetChild(1, 1), empty);
}

// The parent decides. Under a topic the image may become a note but no field; in a form it may
// become one of the fields but no note. An embedded image cannot become an image again.
TEST_F(ImageItemTest, WhatTheImageMayBecomeWhereItStands)
{
    CImageData* inTopic = AddImage("a", JpegBytes(2, 2, 0), CCompressedImage::CI_JPEG);
    auto* form = static_cast<CFormData*>(CreateElementOfType(ET_FORM));
    root->AppendChild(form);
    CImageData* inForm = AddImage("b", JpegBytes(2, 2, 0), CCompressedImage::CI_JPEG, form);
    struct Case {
        int kind;
        bool inTopic, inForm;
    } const cases[] = {
        {ET_NOTE, true, false},          {ET_TOPIC, false, false},        {ET_DATABASE, false, false},
        {ET_GRID, false, false},         {ET_TEXT_FIELD, false, true},    {ET_NUMERIC_FIELD, false, true},
        {ET_DATE_FIELD, false, true},    {ET_CURRENCY_FIELD, false, true}, {ET_LIST_FIELD, false, true},
        {ET_CHECKBOX_FIELD, false, true}, {ET_IMAGE, false, false},
    };
    for (const Case& c : cases) {
        // Both images are asked about the same type, and the message names the place and the type
        // code that failed.
        EXPECT_EQ(inTopic->CanChangeInto(c.kind), c.inTopic) << "in a topic into " << c.kind;
        EXPECT_EQ(inForm->CanChangeInto(c.kind), c.inForm) << "in a form into " << c.kind;
    }
    // Into a field the picture stays behind; the field takes the caption and the place.
    const uint32_t stamp = inForm->GetStamp();
    EXPECT_EQ(inForm->ChangeInto(ET_NUMERIC_FIELD, 0), 1);
    CElementData* field = form->GetChild(0, 1);
    EXPECT_EQ(field->GetTypeCode(), ET_NUMERIC_FIELD);
    EXPECT_EQ(field->GetCaption(), "b");
    EXPECT_EQ(field->GetStamp(), stamp);
    ASSERT_TRUE(DoUndo());
    // The image returns with its picture, since undo restores the old object and not the field's
    // content.
    EXPECT_EQ(form->GetChild(0, 1), inForm);
}

// Changing an image into an image means giving up the link to its file and keeping the file's
// picture inside the item. Without a link there is nothing to do, so the change is not offered and
// ConvertToImage answers 0.
TEST_F(ImageItemTest, ABoundImageBecomesEmbeddedWithItsFilesPicture)
{
    const std::string path = m_folder + "Never loaded.png";
    const std::vector<BYTE> png = PngBytes(4, 4, 0x123456);
    // The file has to exist before the item is bound to it, and its bytes are the ones expected in
    // the item at the end.
    WriteBytes(path, png);
    auto* image = new CImageData;
    root->AppendChild(image);
    EXPECT_FALSE(image->CanChangeInto(ET_IMAGE)) << "not bound";
    EXPECT_EQ(image->ConvertToImage(), 0);
    ASSERT_TRUE(image->BindExternalFile(path, -2, false));
    ASSERT_TRUE(image->CanChangeInto(ET_IMAGE));
    // Never loaded: the item holds the placeholder until the unbinding reads the file.
    image->CloseForExternalFile();
    // The placeholder is 1 pixel wide and the file's picture 4, so this shows that the picture is
    // not loaded yet.
    EXPECT_EQ(image->GetImageProperty().GetImage().GetPixelSize().cx, 1);
    EXPECT_EQ(image->ChangeInto(ET_IMAGE, 0), 1);
    EXPECT_FALSE(image->HasState(State::ExternalInForce));
    // The item holds the file's exact bytes, read during the change and not encoded again.
    EXPECT_EQ(image->GetCompressedImage().GetBytes(), png);
    // The item stays the same object, unlike a change into a note or a field, which puts a new
    // element in its place.
    EXPECT_EQ(root->GetChild(0, 1), image);
}

// The way back from an Attachment item: the caption is kept, and the kind and the bytes of the
// picture come from the attached file.
TEST_F(ImageItemTest, AnAttachmentItemOfAPictureBecomesAnImage)
{
    const std::vector<BYTE> png = PngBytes(12, 7, 0xABCDEF);
    auto* item = new CAttachmentData;
    item->SetCaption("Plan");
    // No file is written at this path; the content is passed in along with the name.
    ASSERT_TRUE(item->AttachFileFromPath("/from/plan.png", png.data(), png.size()));
    root->AppendChild(item);
    ASSERT_TRUE(item->CanChangeInto(ET_IMAGE));
    EXPECT_EQ(item->ChangeInto(ET_IMAGE, 0), 1);
    CImageData* image = root->GetChild(0, 1)->AsImage();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetCaption(), "Plan");
    EXPECT_EQ(image->GetCompressedImage().GetKind(), CCompressedImage::CI_PNG);
    EXPECT_EQ(image->GetCompressedImage().GetBytes(), png);

    // A damaged picture changes nothing.
    auto* damaged = new CAttachmentData;
    const std::string junk = "not a picture";
    ASSERT_TRUE(damaged->AttachFileFromPath("/from/bad.png", junk.data(), junk.size()));
    root->AppendChild(damaged);
    // The answer 0 means that the bytes could not be read as a picture, and the item stays where
    // it was although its name ends in .png.
    EXPECT_EQ(damaged->ChangeInto(ET_IMAGE, 0), 0);
    EXPECT_EQ(root->GetChild(1, 1), damaged);
}

namespace {

// Stands in for the file dialog. An empty list counts as a cancelled dialog and answers false.
class CImageFileChooser : public ICommandFiles
{
public:
    bool ChooseImageFiles(std::vector<std::string>& paths) override
    {
        paths = chosen;
        return !paths.empty();
    }
    std::vector<std::string> chosen;
};

// The program's answer, as the images' window entry installs it.
class CCommandImages : public ICommandImages
{
public:
    // The leading :: is needed: without it the name would find this method itself and the call
    // would never end.
    CElementData* NewImageFromFile(const std::string& path) override { return ::NewImageFromFile(path); }
};

} // namespace

// Files that can be read become images under the current topic and the others are reported once at
// the end, with one text if some were opened and another if none was.
TEST_F(ImageItemTest, InsertImageFromFileMakesAnImagePerPictureFile)
{
    CCollectionData* topic = NewTopic("Pictures");
    root->AppendChild(topic);
    topic->SetExpanded(true);
    // The command inserts into the current element, so the images land in this topic.
    CElementData::CurrentElement = topic;
    const std::string png = m_folder + "a.png", jpg = m_folder + "b.jpg", bad = m_folder + "c.bmp";
    WriteBytes(png, PngBytes(3, 3, 0xFF));
    WriteBytes(jpg, JpegBytes(3, 3, 0xFF00));
    // It begins like a bitmap but its five bytes are shorter than the 14 byte file header, so it
    // cannot be opened.
    WriteBytes(bad, {'B', 'M', 1, 2, 3});
    CImageFileChooser chooser;
    // The chooser is declared before the host entry that points to it and so outlives it. The
    // selector and the maker below follow the same order.
    CScopedHost<ICommandFiles> installed{CommandsHost().files, &chooser};
    CTestCommandSelector selector;
    CScopedHost<ICommandSelector> installedSelector{CommandsHost().selector, &selector};
    CCommandImages maker;
    CScopedHost<ICommandImages> installedMaker{CommandsHost().images, &maker};
    const CMainCommand* command = FindMainCommand(ID_INSERT_IMAGE_FROM_FILE);
    ASSERT_NE(command, nullptr);

    chooser.chosen = {png, jpg, bad};
    RunMainCommand(*command);
    std::vector<std::string> images;
    for (int i = 0; i < topic->GetChildCount(1); ++i)
        if (CImageData* image = topic->GetChild(i, 1)->AsImage())
            images.push_back(image->GetCaption());
    // Sorted because the order in which the images are inserted is not what is checked here.
    std::sort(images.begin(), images.end());
    EXPECT_EQ(images, (std::vector<std::string>{"a.png", "b.jpg"}));
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back(), "Some of the files could not be opened. Make sure\nthey are not used by another program or "
                            "person\nand try again.");

    // Cleared so that the message of the first run cannot pass for one of the second.
    shown.clear();
    chooser.chosen = {bad};
    RunMainCommand(*command);
    // Still the two images from the first run, so the bad file left no empty item behind in either
    // run.
    EXPECT_EQ(topic->GetChildCount(1), 2);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back(), "Could not open the selected file(s). Make sure they\nare not used by another program or "
                            "person\nand try again.");
}
