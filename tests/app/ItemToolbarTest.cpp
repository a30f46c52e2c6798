// What the item toolbar shows for an item, when its buttons are made anew, and the font list's
// width.
#include "app/ItemToolbar.h"

#include <gtest/gtest.h>

#include "document/DocData.h"
#include "topics/CollData.h"

namespace {

// Asks for the font name box alone, so a plan for it has no button band.
struct CBoxesOnly : CDocData {
    int GetItemToolbarFlags() override { return ITB_FONT_NAME; }
};
// Keeps the flags of an ordinary note but has no buttons to put in the band.
struct CButtonsWithoutButtons : CDocData {
    int GetItemToolbarButtonCount() override { return 0; }
};

TEST(ItemToolbarPlan, PartsFollowTheItemAndButtonsAreRemadeOnlyForAnotherKindOrOtherBits)
{
    CDocData note;
    CCollectionData topic;
    CBoxesOnly boxes;
    CButtonsWithoutButtons empty;
    const CItemToolbarShown none;
    const CItemToolbarPlan first = PlanItemToolbarUpdate(none, &note, true);
    // The button band is bit 0x02: the note without buttons below gets 0x18, which is this value
    // less that bit.
    EXPECT_EQ(first.next.parts, 0x1A);
    EXPECT_EQ(first.next.typeCode, note.GetTypeCode());
    EXPECT_TRUE(first.rebuildButtons);
    EXPECT_FALSE(first.destroyAll);

    // Each plan's "next" is fed in as what is now shown, the way successive updates follow one
    // another.
    const CItemToolbarPlan again = PlanItemToolbarUpdate(first.next, &note, true);
    EXPECT_FALSE(again.rebuildButtons) << "another note keeps the buttons";

    const CItemToolbarPlan onlyBox = PlanItemToolbarUpdate(first.next, &boxes, true);
    EXPECT_EQ(onlyBox.next.parts, ITB_FONT_NAME);
    EXPECT_TRUE(onlyBox.rebuildButtons) << "the button band goes";

    EXPECT_EQ(PlanItemToolbarUpdate(none, &empty, true).next.parts, 0x18) << "no buttons: only the boxes";

    // A topic and no item at all must both clear the toolbar. The casts give the two list elements
    // one common type.
    for (CElementData* nothing : {static_cast<CElementData*>(&topic), static_cast<CElementData*>(nullptr)}) {
        const CItemToolbarPlan plan = PlanItemToolbarUpdate(first.next, nothing, true);
        EXPECT_TRUE(plan.destroyAll);
        EXPECT_EQ(plan.next.parts, 0);
    }
    EXPECT_TRUE(PlanItemToolbarUpdate(first.next, &note, false).destroyAll) << "the item toolbar switched off";
}

TEST(ItemToolbarPlan, AFormulaNoteAsksForNoItemToolbar)
{
    CDocData note;
    // Adds the flag to those already set, so that it alone makes the difference.
    note.SetDocFlags(note.GetDocFlags() | DOCF_CELL_EDITOR);
    EXPECT_EQ(note.GetItemToolbarFlags(), 0);
}

TEST(FontListWidth, TheListStopsAtTheScreensRightEdge)
{
    // The full width is 230. From 100 it ends at 330 and fits; from 1200 it would end at 1430, so
    // only 1280 - 1200 = 80 remain.
    EXPECT_EQ(FontListWidth(15, 80, 120, 100, 1280), 15 + 80 + 15 + 120);
    EXPECT_EQ(FontListWidth(15, 80, 120, 1200, 1280), 80);
}

} // namespace
