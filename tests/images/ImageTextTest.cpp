// The image text note: its kind and fixed answers, parked in the holding Recycle Bin outside the
// tree while it is typed and gone when discarded, and its edit mode records no undo step.
#include "ImageItemFixture.h"

#include "attachments/RecycleBin.h"
#include "images/ImageText.h"
#include "topics/Undo.h"

namespace {

// Adds the recycle bin code to the image fixture, since a parked text has a bin as its parent and
// GetRecycleBin must be able to find it.
class ImageTextTest : public ImageItemTest
{
protected:
    void SetUp() override
    {
        ImageItemTest::SetUp();
        InstallRecycleBinConcern();
        RegisterRecycleBins();
    }
    void TearDown() override
    {
        // The current element is a static that outlives the test, so it is cleared before the bin
        // and the base fixture are torn down, in the reverse order of SetUp.
        CElementData::CurrentElement = nullptr;
        ReleaseRecycleBin();
        ImageItemTest::TearDown();
    }
};

TEST_F(ImageTextTest, ANewTextIsKind52WithTheNotesButtonsAndNoCaption)
{
    CImageData* image = AddImage("Picture", PngBytes(20, 10, 0xFFFFFF), CCompressedImage::CI_PNG);
    CImageText text(image);
    EXPECT_EQ(text.GetTypeCode(), 52);
    EXPECT_EQ(text.GetOwner(), image);
    EXPECT_EQ(text.GetItemToolbarFlags(), 25);
    EXPECT_EQ(text.GetItemToolbarButtonCount(), 24);
    EXPECT_EQ(text.GetItemToolbarButton(6)->command, 702);
    // Indexes start at 0, so with 24 buttons index 23 is the last one.
    EXPECT_EQ(text.GetItemToolbarButton(23)->command, 715);
    EXPECT_TRUE(text.GetLayoutFlags() & LayoutFlag::FilterMark);
    EXPECT_FALSE(text.GetLayoutFlags() & LayoutFlag::Maximized);
    EXPECT_EQ(text.GetCaptionPosition(), 0);
    // Clone hands over a new object that the caller owns. The copy points at the same picture, not
    // at a copy of it.
    std::unique_ptr<CElementData> copy(text.Clone());
    EXPECT_EQ(copy->GetTypeCode(), 52);
    EXPECT_EQ(static_cast<CImageText*>(copy.get())->GetOwner(), image);
}

TEST_F(ImageTextTest, TheTextIsParkedInTheHoldingBinOutsideTheTreeAndDiscarded)
{
    CImageData* image = AddImage("Picture", PngBytes(20, 10, 0xFFFFFF), CCompressedImage::CI_PNG);
    CImageText* text = ParkNewImageText(image);
    ASSERT_NE(text, nullptr);
    CRecycleBin* holding = GetRecycleBin(false);
    ASSERT_NE(holding, nullptr);
    EXPECT_EQ(text->GetParentElement(), holding);
    EXPECT_EQ(root->IndexOfChild(holding), -1) << "the holding bin is not in the tree";
    for (int i = 0; i < root->GetChildCount(); ++i)
        EXPECT_NE(root->GetChild(i)->GetTypeCode(), 52);
    // The link runs one way: the text names the bin as its parent, yet the bin does not count it
    // as a child, so a walk over the bin's children does not meet it.
    EXPECT_EQ(holding->GetChildCount(), 0);
    DiscardImageText(text);
    EXPECT_EQ(GetRecycleBin(false), holding) << "the bin stays for the next text";
}

TEST_F(ImageTextTest, EnteringTheTextsEditModeRecordsNoUndoStep)
{
    CImageData* image = AddImage("Picture", PngBytes(20, 10, 0xFFFFFF), CCompressedImage::CI_PNG);
    CImageText* text = ParkNewImageText(image);
    ASSERT_NE(text, nullptr);
    // Emptied here, after the picture and the text exist, so the count of 0 below speaks for
    // EnterEditMode alone.
    ClearUndoList();
    text->EnterEditMode();
    EXPECT_EQ(UndoSuspendCount, 0) << "the suspension ends with the call";
    EXPECT_EQ(GetUndoRecordCount(), 0);
    text->ExitEditMode();
    DiscardImageText(text);
}

} // namespace
