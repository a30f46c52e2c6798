/*
 * Checks that a record map stays a permutation of cell indices through inserts, removals, appends
 * and reversal, and that it survives being stored and read back. A map leads from a record's
 * position to its cell index, and GetPositionOfCell leads back through an inverse that must agree
 * with the entries after every change. Small helpers turn plain lists into maps and maps into
 * lists, so the cases can be written as lists. The last test covers the comparison that puts sort
 * keys made from cells in order.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "cells/CellProperty.h"
#include "database/RecordMap.h"
#include "support/RecordBytes.h"

namespace {

std::vector<int> EntriesOf(const CRecordMap& map) { return {map.Entries().begin(), map.Entries().end()}; }

CRecordMap MapOf(const std::vector<int>& entries)
{
    CRecordMap map;
    // The identity gives the map its size, and SetAt then replaces entry after entry. In between a
    // cell index may occur twice, so nothing should be looked up before the loop is done; the list
    // itself must hold each index from 0 to its size less one once.
    map.SetIdentity(int(entries.size()));
    for (size_t i = 0; i < entries.size(); ++i)
        map.SetAt(int(i), entries[i]);
    return map;
}

TEST(RecordMapTest, InsertAndRemoveKeepAPermutation)
{
    struct Case {
        std::vector<int> before;
        char op; // 'i' insert (position, count), 'r' remove cell (cell)
        int a, b;
        std::vector<int> after;
        int current;
    };
    // In the first case two cells go in at position 3 of ten records. They get the next free
    // indices, 10 and 11, with the higher one first, so position 3 holds 11 and position 4 holds
    // 10. An insert makes its position the current one.
    const Case cases[] = {
        {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 'i', 3, 2, {0, 1, 2, 11, 10, 3, 4, 5, 6, 7, 8, 9}, 3},
        {{2, 0, 1}, 'i', 0, 1, {3, 2, 0, 1}, 0},
        {{2, 0, 1}, 'i', 3, 1, {2, 0, 1, 3}, 3},
        {{2, 0, 1}, 'r', 2, 0, {0, 1}, 1},       // the highest cell: the others stay
        {{2, 0, 1}, 'r', 0, 0, {1, 0}, 1},       // cell 0: every entry drops by one
        {{2, 0, 1}, 'r', 7, 0, {2, 0, 1}, 2},    // no such cell
    };
    // Each case with the inverse unknown and with it known before the change.
    for (const bool inverseKnown : {false, true}) {
        for (const Case& c : cases) {
            CRecordMap map = MapOf(c.before);
            // Starting at the last position shows the clamping: when a removal leaves two entries,
            // current 2 falls back to 1.
            map.SetCurrent(int(c.before.size()) - 1);
            // The lookup is what makes the inverse known; the change that follows then has to
            // update or discard it.
            if (inverseKnown)
                ASSERT_EQ(map.GetPositionOfCell(c.before.front()), 0);
            if (c.op == 'i')
                map.InsertAt(c.a, c.b);
            else
                map.RemoveCell(c.a);
            EXPECT_EQ(EntriesOf(map), c.after) << c.op << c.a << " inverse known " << inverseKnown;
            EXPECT_EQ(map.GetCurrent(), c.current) << c.op << c.a;
            for (int p = 0; p < map.GetSize(); ++p)
                EXPECT_EQ(map.GetPositionOfCell(map.GetAt(p)), p) << c.op << c.a << " inverse known " << inverseKnown;
        }
    }
}

TEST(RecordMapTest, AppendMakesTheLastCurrentAndTheInverseFollowsChanges)
{
    CRecordMap map;
    EXPECT_EQ(map.GetCurrentCellIndex(), -1);
    // Three entries are added to an empty map, and the result is the position of the last one, 2.
    EXPECT_EQ(map.Append(3), 2);
    EXPECT_EQ(map.GetPositionOfCell(2), 2);
    map.Reverse();
    EXPECT_EQ(map.GetPositionOfCell(2), 0) << "the inverse is rebuilt after a change";
    EXPECT_EQ(map.GetPositionOfCell(-1), -1);
    EXPECT_EQ(map.GetPositionOfCell(3), -1);
    EXPECT_EQ(map.GetAt(3), -1);
    // The entries are now 2, 1, 0, 3, 4: the reversed part keeps its order and the new cells
    // follow it.
    map.Append(2);
    EXPECT_EQ(map.GetPositionOfCell(4), 4) << "appended entries join the known inverse";
    EXPECT_EQ(map.GetPositionOfCell(0), 2);
}

TEST(RecordMapTest, RecordIsCountEntriesCurrentFlagAndCaption)
{
    CRecordMap map = MapOf({2, 0, 1});
    map.SetCurrent(1);
    map.SetSortState(true, "Name");
    const std::vector<BYTE> bytes = WriteRecordBytes(map, ']');
    // Numbers are two bytes, low byte first: count 3, entries 2, 0, 1, then current 1. The sort
    // flag is one byte, and the caption has its length, 4, in front, which makes 16 bytes in all.
    const std::vector<BYTE> expected = {3, 0, 2, 0, 0, 0, 1, 0, 1, 0, 1, 4, 'N', 'a', 'm', 'e'};
    EXPECT_EQ(bytes, expected);
    EXPECT_EQ(map.GetArchiveSize(), int32_t(expected.size()));

    CRecordMap back;
    ReadRecordBytes(back, bytes, ']');
    EXPECT_EQ(EntriesOf(back), (std::vector<int>{2, 0, 1}));
    EXPECT_EQ(back.GetCurrent(), 1);
    EXPECT_EQ(back.GetSortColumn(), "Name");
    // Comparing the bytes again also covers the sort flag, which is not checked by itself.
    EXPECT_EQ(WriteRecordBytes(back, ']'), bytes);
}

TEST(RecordMapTest, DamagedRecordsAreArchiveErrors)
{
    // In the first record entry 3 is out of range, since a count of 3 allows 0 to 2. In the second
    // the word 0xFFFF announces a four-byte count, 0x7FFFFFFF. The third promises two entries and
    // holds one.
    const std::vector<std::vector<BYTE>> damaged = {
        {3, 0, 2, 0, 3, 0, 1, 0, 0, 0, 1, 0},    // an entry beyond the count
        {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 0}, // a count past the stream
        {2, 0, 1, 0},                            // cut short
    };
    for (const auto& bytes : damaged) {
        CRecordMap map;
        EXPECT_THROW(ReadRecordBytes(map, bytes, ']'), CArchiveException);
    }
}

TEST(RecordMapTest, CompareRecordEntriesOrdersEmptyThenTypeThenValue)
{
    auto number = [](double v) {
        auto cell = std::make_unique<CCellProperty>();
        cell->SetNumberValue(v, true);
        return cell;
    };
    auto text = [](const std::string& v) {
        auto cell = std::make_unique<CCellProperty>();
        cell->SetStringValue(v, true);
        return cell;
    };
    const auto empty = std::make_unique<CCellProperty>();
    const auto n2 = number(2), n10 = number(10), apple = text("apple"), Apple = text("APPLE"), pear = text("pear");
    // A key keeps a bare pointer to its cell, so the cells above must outlive the keys.
    auto key = [](const CCellProperty* cell) { return CRecordSortKey{cell, cell->GetText(0)}; };
    struct Case {
        const CCellProperty* a;
        const CCellProperty* b;
        int expected;
    };
    // Numbers compare by value: 2 comes before 10, though as text "10" would come first. Texts
    // ignore case, and for mixed types the order of the value types decides.
    const Case cases[] = {
        {empty.get(), n2.get(), -1},    {n2.get(), empty.get(), 1},   {empty.get(), empty.get(), 0},
        {n2.get(), n10.get(), -1},      {n10.get(), n2.get(), 1},     {apple.get(), Apple.get(), 0},
        {apple.get(), pear.get(), -1},  {apple.get(), n2.get(), apple->GetValueType() < n2->GetValueType() ? -1 : 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CompareRecordEntries(key(c.a), key(c.b)), c.expected) << c.a->GetText(0) << " vs " << c.b->GetText(0);
}

} // namespace
