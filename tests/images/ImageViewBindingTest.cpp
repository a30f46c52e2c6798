/*
 * Checks how a view state and the picture item behind it stay in step: the item is attached,
 * loaded into the state, edited as a bitmap and written back in its own format. Two kinds of undo
 * are kept apart, the state's own history of edits and the program's undo list, which gains at
 * most one step per stay in edit mode. The editing marker and the parked history are shared by all
 * states, so a history can pass from one state to another, and tests that touch them must end the
 * stay.
 */
#include "ImageItemFixture.h"

#include <gtest/gtest.h>

#include "images/ImageViewState.h"
#include "topics/Undo.h"

namespace {

class ImageViewBindingTest : public ImageItemTest
{
protected:
    // The view's state of a new item of the picture, loaded.
    CImageData* Open(const std::vector<BYTE>& bytes, CCompressedImage::Kind kind)
    {
        // The item has to be attached first, because LoadFromItem takes no argument and reads from
        // the attached item.
        CImageData* image = AddImage("Picture", bytes, kind);
        state.AttachItem(image);
        state.LoadFromItem();
        return image;
    }
    // One change as the editing commands make it: a record pushed, the bitmap changed, the
    // picture written back.
    template <class Edit>
    void Change(int kind, Edit edit)
    {
        // The record is pushed before the bitmap is touched, as undo has to lead back to the
        // picture before the edit. A failed ASSERT leaves this helper but not the calling test,
        // which runs on.
        ASSERT_TRUE(state.History().Push(kind));
        edit(*state.GetCurrentBitmap());
        ASSERT_TRUE(state.CommitToItem(true));
    }

    CImageViewState state;
};

// A picture with some structure, so that JPEG re-encoding would change its bytes.
std::vector<BYTE> Photo(CCompressedImage::Kind kind)
{
    // Red grows with x, green with y, blue with both: pixel (10, 20) is 40, 100, 90. Blue reaches
    // 330 at the far corner, so it is masked to 74 there to keep it from spilling into green.
    CDIBitmap bitmap;
    EXPECT_TRUE(bitmap.Create(64, 48, 24));
    for (LONG y = 0; y < 48; ++y)
        for (LONG x = 0; x < 64; ++x)
            bitmap.SetPixel(DWORD((x * 4) << 16 | (y * 5) << 8 | ((x + y) * 3 & 0xFF)), x, y);
    std::vector<BYTE> out;
    EXPECT_TRUE(kind == CCompressedImage::CI_PNG ? WriteDibAsPng(bitmap, out) : CompressJpeg(bitmap, 85, false, out));
    return out;
}

} // namespace

TEST_F(ImageViewBindingTest, LoadingTakesThePictureFormatAndZoomAndAWriteKeepsTheZoomSetting)
{
    CImageData* image = Open(Photo(CCompressedImage::CI_JPEG), CCompressedImage::CI_JPEG);
    EXPECT_EQ(state.GetImageSize(), CSize(64, 48));
    EXPECT_EQ(state.Current().format, CCompressedImage::CI_JPEG);
    // -1 is the setting for fit, while GetZoom gives the percentage that results from it.
    EXPECT_EQ(state.GetZoomSetting(), -1);
    EXPECT_EQ(state.GetZoom(), 100); // fit without a window: the physical size
    state.PutZoomSetting(250);
    Change(IHK_MIRROR, [](CDIBitmap& bitmap) { bitmap.Mirror(); });
    EXPECT_EQ(image->GetImageProperty().GetImageZoom(), 250);
    EXPECT_EQ(state.GetStorageSize(), image->GetCompressedImage().GetSize());
    state.LoadFromItem();
    EXPECT_EQ(state.GetZoom(), 250);
}

TEST_F(ImageViewBindingTest, AnEmptyPictureShowsOneWhitePixel)
{
    Open({}, CCompressedImage::CI_NONE);
    EXPECT_EQ(state.GetImageSize(), CSize(1, 1));
}

TEST_F(ImageViewBindingTest, FourTurnsOrUndoingToTheStartGiveTheOriginalJpegBytes)
{
    // Encoding a JPEG again would change its bytes, so equal bytes after the fourth turn show that
    // the original data came back, not a new encoding of the same pixels.
    const std::vector<BYTE> original = Photo(CCompressedImage::CI_JPEG);
    CImageData* image = Open(original, CCompressedImage::CI_JPEG);
    Change(IHK_ROTATE, [](CDIBitmap& bitmap) { bitmap.Rotate(90); });
    EXPECT_NE(image->GetCompressedImage().GetBytes(), original);
    for (int i = 0; i < 3; ++i)
        Change(IHK_ROTATE, [](CDIBitmap& bitmap) { bitmap.Rotate(90); });
    EXPECT_EQ(image->GetCompressedImage().GetBytes(), original);

    Change(IHK_MIRROR, [](CDIBitmap& bitmap) { bitmap.Mirror(); });
    EXPECT_NE(image->GetCompressedImage().GetBytes(), original);
    // The call in the condition does the work: Undo answers an empty string once nothing is left.
    // Four turns and one mirroring make five records, so the index falls from 5 to 0.
    while (!state.Undo().empty()) {
    }
    EXPECT_EQ(image->GetCompressedImage().GetBytes(), original);
    EXPECT_EQ(state.History().GetCurrentIndex(), 0);
    EXPECT_EQ(state.Redo(), "Rotate");
    EXPECT_EQ(state.History().GetCurrentIndex(), 1);
}

TEST_F(ImageViewBindingTest, APngPictureStaysPixelExactThroughEveryEdit)
{
    CImageData* image = Open(Photo(CCompressedImage::CI_PNG), CCompressedImage::CI_PNG);
    Change(IHK_ROTATE, [](CDIBitmap& bitmap) { bitmap.Rotate(90); });
    Change(IHK_DELETE, [](CDIBitmap& bitmap) { bitmap.FillRect(RECT{2, 2, 9, 9}, 0x00FF00); });
    Change(IHK_MIRROR, [](CDIBitmap& bitmap) { bitmap.Mirror(); });
    EXPECT_EQ(image->GetCompressedImage().GetKind(), CCompressedImage::CI_PNG);
    CDIBitmap stored;
    // The comparison is between the item's decoded bytes and the bitmap in the view. PNG is
    // lossless, so a difference could not be put down to the encoding.
    ASSERT_TRUE(image->GetCompressedImage().Decompress(stored));
    EXPECT_TRUE(SameBitmapPixels(stored, *state.GetCurrentBitmap()));
}

TEST_F(ImageViewBindingTest, AStayInEditModeWithoutAChangeLeavesNoUndoStep)
{
    CImageData* image = Open(Photo(CCompressedImage::CI_JPEG), CCompressedImage::CI_JPEG);
    // This is the program's undo list, not state.History(). The count is a baseline, as opening
    // the picture may have recorded steps of its own.
    const int steps = GetUndoRecordCount();
    state.BeginEditStay();
    EXPECT_EQ(CImageViewState::GetEditingMarker(), image);
    state.EndEditStay();
    EXPECT_EQ(GetUndoRecordCount(), steps);
    EXPECT_EQ(CImageViewState::GetEditingMarker(), nullptr);

    // A change, even one undone again inside the view, leaves one step.
    state.BeginEditStay();
    Change(IHK_MIRROR, [](CDIBitmap& bitmap) { bitmap.Mirror(); });
    state.EndEditStay();
    EXPECT_EQ(GetUndoRecordCount(), steps + 1);
}

TEST_F(ImageViewBindingTest, AParkedHistoryGoesOnlyToTheItemBeingEdited)
{
    Open(Photo(CCompressedImage::CI_JPEG), CCompressedImage::CI_JPEG);
    state.BeginEditStay();
    Change(IHK_MIRROR, [](CDIBitmap& bitmap) { bitmap.Mirror(); });
    state.ParkHistory();
    // Parking leaves the record count of the state that parked it unchanged.
    EXPECT_EQ(state.History().GetSize(), 1);
    // Not in edit mode (no active item pane): the parked history is dropped and the marker cleared.
    EXPECT_FALSE(state.TakeParkedHistory());
    EXPECT_EQ(CImageViewState::GetEditingMarker(), nullptr);
    state.EndEditStay();

    // The current item in edit mode takes its history over.
    CElementData* image = state.GetItem();
    state.LoadFromItem();
    // Two things set this half apart from the refused case above: the picture is made the current
    // element, and pane 2 is made active before the stay begins.
    CElementData::CurrentElement = image;
    ElementsHost().application.Get().SetActivePane(2);
    state.BeginEditStay();
    Change(IHK_MIRROR, [](CDIBitmap& bitmap) { bitmap.Mirror(); });
    const int count = state.History().GetSize();
    state.ParkHistory();
    // A second state on the same item, attached but not loaded, starts without edits of its own,
    // so the records it reports afterwards can come from the parked history alone.
    CImageViewState again;
    again.AttachItem(image);
    EXPECT_TRUE(again.TakeParkedHistory());
    EXPECT_EQ(again.History().GetSize(), count);
    EXPECT_EQ(again.History().GetUndoKind(), IHK_MIRROR);
    again.EndEditStay();
    // Pane and current element outlive the test, so both are put back for the next one.
    ElementsHost().application.Get().SetActivePane(1);
    CElementData::CurrentElement = nullptr;
}
