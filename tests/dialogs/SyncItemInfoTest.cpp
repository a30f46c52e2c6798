/*
 * Pins down how a sync record is turned into the strings of an info dialog and how an element's
 * record is looked up. SyncItemInfoTexts reads a CSyncItem and returns finished texts, and
 * FindSyncRecord returns the record set on an element or null.
 */
#include <gtest/gtest.h>

#include "dialogs/SyncItemInfo.h"
#include "elements/ElemData.h"
#include "elements/SyncItem.h"

TEST(SyncItemInfo, TheRecordsNumbersAndMarksBecomeTheDialogsTexts)
{
    CSyncItem record;
    record.syncBaseId = 1000000000;
    record.id = 42;
    record.modCounter = 7;
    record.moveCounter = 3;
    // Bit 0x1 shows up as the move mark, 0x2 as mod and 0x8 as del. Bit 0x4 shows in none of them,
    // so it alone gives three zeros.
    const struct {
        unsigned marks;
        const char *del, *mod, *move;
    } cases[] = {
        {0x0, "0", "0", "0"}, {0x1, "0", "0", "1"}, {0x2, "0", "1", "0"},
        {0x4, "0", "0", "0"}, {0x8, "1", "0", "0"}, {0xF, "1", "1", "1"},
    };
    for (const auto& c : cases) {
        record.marks = c.marks;
        const CSyncItemInfoTexts texts = SyncItemInfoTexts(record);
        // The base id is written in hexadecimal with an h behind it, the other numbers in decimal.
        EXPECT_EQ(texts.syncBaseId, "3B9ACA00h");
        EXPECT_EQ(texts.id, "42");
        EXPECT_EQ(texts.modCounter, "7");
        EXPECT_EQ(texts.moveCounter, "3");
        EXPECT_EQ(texts.ambiguousDel, c.del) << c.marks;
        EXPECT_EQ(texts.ambiguousMod, c.mod) << c.marks;
        EXPECT_EQ(texts.ambiguousMove, c.move) << c.marks;
        EXPECT_FALSE(texts.showHistory) << "an item's record has no history";
    }
}

TEST(SyncItemInfo, OnlyARootRecordShowsItsHistoryEvenWhenEmpty)
{
    CSyncItem root;
    // The flag shares the word with the number 2007, so it has to be found by its bit, not by
    // comparing the whole word.
    root.yearWord = CSyncItem::kRootFlag | 2007;
    CSyncItemInfoTexts texts = SyncItemInfoTexts(root);
    EXPECT_TRUE(texts.showHistory);
    EXPECT_TRUE(texts.history.empty());

    root.history = {{0x1A2B, 5}, {1, 0}};
    texts = SyncItemInfoTexts(root);
    ASSERT_EQ(texts.history.size(), 2u);
    // The first number of a pair is hexadecimal without leading zeros, the second decimal.
    EXPECT_EQ(texts.history[0], std::make_pair(std::string("1A2Bh"), std::string("5")));
    EXPECT_EQ(texts.history[1], std::make_pair(std::string("1h"), std::string("0")));
}

TEST(SyncItemInfo, AnItemWithoutARecordHasNone)
{
    CElementData item;
    EXPECT_EQ(FindSyncRecord(nullptr), nullptr);
    EXPECT_EQ(FindSyncRecord(&item), nullptr);
    auto* record = new CSyncItem;
    item.SetSyncItem(record);
    EXPECT_EQ(FindSyncRecord(&item), record);
}
