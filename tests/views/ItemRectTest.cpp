// The item rectangle: stored layout units to window pixels and back, maximised frames and
// pin-ups without windows.
#include <gtest/gtest.h>

#include "elements/ElemData.h"
#include "elements/ElementsHost.h"
#include "document/DocData.h"
#include "topics/CollData.h"

namespace {

// An item whose sizes are kept in pixels.
class PixelItem : public CElementData
{
public:
    PixelItem() { SetLayoutFlagsRaw(0); }
    bool KeepsUnits() const override { return false; }
};

// A note in a topic, its frame not maximised.
CDocData* NoteIn(CCollectionData& topic)
{
    auto* note = new CDocData;
    note->SetLayoutFlagsRaw(0);
    EXPECT_EQ(topic.AppendChild(note), 0);
    return note;
}

class ItemRect : public testing::Test
{
protected:
    void SetUp() override
    {
        RegisterDocumentModel();
        CElementData::SetLayoutCell(8, 16);
    }
    void TearDown() override { CElementData::SetLayoutCell(1, 1); }
};

TEST_F(ItemRect, StoredRectangleToFramePixelsAndBack)
{
    PixelItem item;
    item.SetCaptionPosition(0);
    item.SetRectRaw(RECT{2, 3, 102, 53});
    const CRect frame = item.GetFrameRect();
    EXPECT_EQ(frame, CRect(19, 51, 123, 105)); // 21 - 2, 53 - 2, 21 + 100 + 2, 53 + 50 + 2
    item.SetRectRaw(RECT{0, 0, 0, 0});
    item.SetRectFromWindow(frame);
    EXPECT_EQ(CRect(item.GetRect()), CRect(2, 3, 102, 53));
}

TEST_F(ItemRect, PixelsRoundHalfAwayFromZero)
{
    PixelItem item;
    EXPECT_EQ(item.PixelsToStoredHorz(5 - 4), -1);
    EXPECT_EQ(item.PixelsToStoredHorz(5 + 4), 1);
    EXPECT_EQ(item.PixelsToStoredHorz(5 + 3), 0);
    EXPECT_EQ(item.PixelsToStoredVert(5 - 7), 0);
    EXPECT_EQ(item.PixelsToStoredVert(5 - 8), -1);
}

TEST_F(ItemRect, CaptionOnTopWithSizesInUnitsRoundTrips)
{
    CCollectionData topic;
    CElementData* item = NoteIn(topic);
    item->SetCaptionPosition(1);
    item->SetRectRaw(RECT{3, 1, 13, 5});
    const CRect frame = item->GetFrameRect();
    // 3 * 8 + 5 - 2, 1 * 16 + 5 - 2 - the caption band of 16; 10 units wide plus the edges and
    // the grip bar of notes, 4 units high.
    EXPECT_EQ(frame, CRect(27, 3, 27 + 2 + 80 + 2 + CElementData::FormFrameExtra, 21 + 64 + 2));
    item->SetRectRaw(RECT{0, 0, 0, 0});
    item->SetRectFromWindow(frame);
    EXPECT_EQ(CRect(item->GetRect()), CRect(3, 1, 13, 5));
    // Half a unit more or less comes back to the same rectangle.
    item->SetRectFromWindow(CRect(frame.left + 3, frame.top - 7, frame.right + 3, frame.bottom - 7));
    EXPECT_EQ(CRect(item->GetRect()), CRect(3, 1, 13, 5));
}

TEST_F(ItemRect, MaximisedItemsStoreNothingAndComputeByParent)
{
    CCollectionData topic;
    CElementData* item = NoteIn(topic);
    item->SetRectRaw(RECT{1, 1, 5, 5});
    item->SetLayoutFlagsRaw(LayoutFlag::Maximized);
    EXPECT_TRUE(item->ComputeMaximized());
    item->SetRectFromWindow(RECT{100, 100, 300, 300});
    EXPECT_EQ(CRect(item->GetRect()), CRect(1, 1, 5, 5));
    item->RestoreFrame();
    EXPECT_FALSE(item->IsFrameMaximized());
    EXPECT_FALSE(item->IsMaximizedNow());
}

TEST_F(ItemRect, PinningAndUnpinningReturnsToTheSamePlace)
{
    CCollectionData topic;
    CElementData* item = NoteIn(topic);
    item->SetRectRaw(RECT{4, 2, 24, 12});
    ASSERT_TRUE(item->CanPinUp());
    item->TogglePinup();
    ASSERT_TRUE(item->IsPinnedUp());
    EXPECT_EQ(item->GetSavedPos().x, 4);
    EXPECT_EQ(item->GetSavedPos().y, 2);
    const RECT pinned = item->GetRect();
    EXPECT_EQ(pinned.right - pinned.left, 20); // the size is kept
    item->TogglePinup();
    EXPECT_FALSE(item->IsPinnedUp());
    EXPECT_EQ(CRect(item->GetRect()), CRect(4, 2, 24, 12));
    // The pin-up's own place is kept for the next time.
    EXPECT_EQ(item->GetSavedPos().x, pinned.left);
    item->TogglePinup();
    EXPECT_EQ(CRect(item->GetRect()), CRect(pinned));
}

TEST_F(ItemRect, RollingUpOnlyForPinups)
{
    CCollectionData topic;
    CElementData* item = NoteIn(topic);
    item->SetPinupRolledUp(true);
    EXPECT_FALSE(item->IsPinupRolledUp());
    item->TogglePinup();
    item->RollUpPinup();
    EXPECT_TRUE(item->IsPinupRolledUp());
    item->RestorePinupSize();
    EXPECT_FALSE(item->IsPinupRolledUp());
    EXPECT_TRUE(item->IsPinnedUp());
}

} // namespace
