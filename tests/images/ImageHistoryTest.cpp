/*
 * Checks the undo history of the image editor on its own, without a view or an item. A history
 * starts with one empty record; Push adds a copy of the live record and makes it current, StepBack
 * and StepOn move the index, and a push after stepping back drops the records ahead. A mark in the
 * first pixel byte tells which change a record belongs to, so the tests can see which states
 * survive the limits on count and bytes.
 */
#include <gtest/gtest.h>

#include <memory>

#include "foundation/CompressedImage.h"
#include "images/Dib.h"
#include "images/ImageHistory.h"

namespace {

// The live record's image becomes a picture whose first pixel says which change made it.
void Change(CProfileItemArray& history, int kind, BYTE mark, LONG side = 8)
{
    // Push comes first so that the state before the change stays in the older record. Only the
    // image is replaced afterwards; the other fields keep what Push copied from that record.
    ASSERT_TRUE(history.Push(kind));
    auto bitmap = std::make_unique<CDIBitmap>();
    ASSERT_TRUE(bitmap->Create(side, side, 24));
    bitmap->FillRect(RECT{0, 0, side, side}, 0);
    bitmap->GetPixels()[0] = mark;
    history.Current().image = std::move(bitmap);
}

// A record without an image answers 0, which is why the marks used in the tests start at 1.
BYTE MarkOf(const CProfileItem& record) { return record.image ? record.image->GetPixels()[0] : 0; }

} // namespace

TEST(ImageHistoryTest, SixtyChangesKeepFiftyRecordsAndFortyNineUndos)
{
    CProfileItemArray history;
    for (int i = 1; i <= 60; ++i)
        Change(history, IHK_ROTATE, BYTE(i));
    // The empty first record and 60 changes make 61 records. The oldest 11 are dropped, which
    // leaves the marks 11 to 60 at the indexes 0 to 49.
    EXPECT_EQ(history.GetSize(), 50);
    EXPECT_EQ(history.GetCurrentIndex(), 49);
    EXPECT_EQ(MarkOf(history.Current()), 60);
    for (int i = 0; i < 49; ++i)
        ASSERT_TRUE(history.StepBack()) << i;
    EXPECT_EQ(MarkOf(history.Current()), 11);
    // At the oldest record StepBack answers false and stays where it is.
    EXPECT_FALSE(history.StepBack());
    EXPECT_EQ(history.GetUndoKind(), IHK_NONE);
    EXPECT_EQ(history.GetRedoKind(), IHK_ROTATE);
}

TEST(ImageHistoryTest, UndoAndRedoKindsFollowTheIndexAndANewChangeDropsTheRedoStates)
{
    CProfileItemArray history;
    Change(history, IHK_CROP, 1);
    Change(history, IHK_ROTATE, 2);
    // The undo kind is that of the current record, the change that led to it; the redo kind is
    // that of the record after it.
    EXPECT_EQ(history.GetUndoKind(), IHK_ROTATE);
    EXPECT_EQ(history.GetRedoKind(), IHK_NONE);
    ASSERT_TRUE(history.StepBack());
    EXPECT_EQ(history.GetUndoKind(), IHK_CROP);
    EXPECT_EQ(history.GetRedoKind(), IHK_ROTATE);
    EXPECT_EQ(MarkOf(history.Current()), 1);
    ASSERT_TRUE(history.StepBack());
    // Two changes allow two steps back to the empty first record, and no third.
    EXPECT_FALSE(history.StepBack());
    ASSERT_TRUE(history.StepOn());
    EXPECT_EQ(history.GetUndoKind(), IHK_CROP);
    Change(history, IHK_MIRROR, 3);
    EXPECT_FALSE(history.CanRedo());
    // The empty record, the crop and the mirror remain; the rotation ahead of the index is gone.
    EXPECT_EQ(history.GetSize(), 3);
    EXPECT_STREQ(GetImageHistoryKindName(IHK_CROP), "Crop");
    EXPECT_STREQ(GetImageHistoryKindName(IHK_ADJUST_COLOR_INTENSITY), "Adjust Color Intensity");
    EXPECT_STREQ(GetImageHistoryKindName(IHK_NONE), "");
}

TEST(ImageHistoryTest, RecordsAreDeepCopiesWithTheFloatingImageAndTheCompressedBytes)
{
    CProfileItemArray history;
    Change(history, IHK_PASTE, 7);
    // This reference is used only up to the next Change, since a push may move the records in
    // memory.
    CProfileItem& pasted = history.Current();
    pasted.floating = std::make_unique<CDIBitmap>();
    ASSERT_TRUE(pasted.floating->Create(2, 2, 24));
    pasted.floating->GetPixels()[0] = 42;
    pasted.tracker.rect = CRect(1, 2, 3, 4);
    pasted.compressed = std::make_unique<CCompressedImage>();
    pasted.compressed->SetBytes({1, 2, 3}, CCompressedImage::CI_PNG);
    pasted.zoom = 250;
    pasted.backgroundIndex = 9;
    Change(history, IHK_DELETE, 8);
    // The new record has these two objects only because Push copied them. Writing to them would
    // also change the older record if the copies shared their data.
    history.Current().floating->GetPixels()[0] = 99;
    history.Current().compressed->SetBytes({9}, CCompressedImage::CI_JPEG);
    ASSERT_TRUE(history.StepBack());
    const CProfileItem& back = history.Current();
    ASSERT_TRUE(back.floating);
    EXPECT_EQ(back.floating->GetPixels()[0], 42);
    EXPECT_EQ(back.tracker.rect, CRect(1, 2, 3, 4));
    EXPECT_EQ(back.compressed->GetBytes(), (std::vector<BYTE>{1, 2, 3}));
    EXPECT_EQ(back.zoom, 250);
    EXPECT_EQ(back.backgroundIndex, 9);
    EXPECT_EQ(MarkOf(back), 7);
}

TEST(ImageHistoryTest, TheByteBoundForgetsOldStatesButKeepsTheLiveRecordAndOneUndoStep)
{
    // Each 64 x 64 record holds 12,288 pixel bytes and a 40-byte header.
    const uint64_t record = 64 * 64 * 3 + 40;
    // The second argument bounds the bytes: 3 * 12,328 = 36,984, room for three of these pictures.
    CProfileItemArray history(50, record * 3);
    for (int i = 1; i <= 6; ++i)
        Change(history, IHK_ADJUST, BYTE(i), 64);
    EXPECT_EQ(history.GetSize(), 3);
    EXPECT_LE(history.GetBitmapBytes(), record * 3);
    // Of the six changes the last three stay, so the oldest record carries mark 4.
    EXPECT_EQ(MarkOf(history.At(0)), 4);

    // A bound below even two records still keeps the live record and the state before it.
    CProfileItemArray tight(50, record);
    for (int i = 1; i <= 4; ++i)
        Change(tight, IHK_ADJUST, BYTE(i), 64);
    // Two records exceed the bound of one, yet both are kept: mark 4 as the live record and mark 3
    // for the undo step.
    EXPECT_EQ(tight.GetSize(), 2);
    ASSERT_TRUE(tight.StepBack());
    EXPECT_EQ(MarkOf(tight.Current()), 3);
}

TEST(ImageHistoryTest, DetachParksEveryRecordAndTakeOverBringsThemBack)
{
    CProfileItemArray history;
    Change(history, IHK_CROP, 1);
    Change(history, IHK_ROTATE, 2);
    ASSERT_TRUE(history.StepBack());
    // The records move out together with the current index, and the history is left with a single
    // empty record, ready for use.
    std::unique_ptr<CProfileItemArray> parked = history.Detach();
    EXPECT_EQ(history.GetSize(), 1);
    EXPECT_EQ(history.Current().image, nullptr);
    EXPECT_EQ(parked->GetSize(), 3);
    CProfileItemArray again;
    again.TakeOver(*parked);
    EXPECT_EQ(again.GetSize(), 3);
    // The index was 1 when the records were parked, so the rotation can still be redone after
    // taking over.
    EXPECT_EQ(again.GetCurrentIndex(), 1);
    EXPECT_EQ(MarkOf(again.Current()), 1);
    EXPECT_EQ(again.GetRedoKind(), IHK_ROTATE);
}

TEST(ImageHistoryTest, SnapshotAndRestoreTakeBackAPreview)
{
    CProfileItemArray history;
    Change(history, IHK_ADJUST, 5);
    std::unique_ptr<CProfileItem> before = history.Snapshot();
    ASSERT_TRUE(before);
    // Changes the live pixels in place. The snapshot has an image of its own, so its mark stays 5.
    history.Current().image->GetPixels()[0] = 77;
    ASSERT_TRUE(history.RestoreCurrent(*before));
    EXPECT_EQ(MarkOf(history.Current()), 5);
    // Restoring overwrites the current record and adds none: the empty one and the adjusted one.
    EXPECT_EQ(history.GetSize(), 2);
}
