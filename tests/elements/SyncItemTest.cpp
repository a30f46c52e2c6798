// The sync record inside the element record: its 28 bytes, a root record's history, and what
// copies and damaged records do with it.

#include "ElemFixture.h"

#include "elements/SyncItem.h"

namespace {

// Closing the archive flushes its buffer into the file; detaching earlier could return a short
// record.
std::vector<BYTE> WriteRecord(CSyncItem& record)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        record.Serialize(ar);
        ar.Close();
    }
    return file.Detach();
}

// The caller owns the returned record: the tests hold it in a unique_ptr or hand it to a note.
CSyncItem* MakeRoot()
{
    auto* root = new CSyncItem;
    root->yearWord = 2026u | CSyncItem::kRootFlag | 0xABCD0000u; // the high bits are carried
    root->syncBaseId = 1800000000u;
    root->id = 17;
    root->modCounter = 4;
    root->history = {{1700000000u, 3}, {1600000000u, 9}};
    return root;
}

} // namespace

TEST_F(ElementTest, SyncRecordsKeepTheirBytesAndARootItsHistory)
{
    struct Case {
        const char* name;
        std::vector<CSyncItem::CHistoryEntry> history;
        bool root;
        // The fixed part is 28 bytes. A root adds a 2-byte count, present even when it is zero,
        // and 8 bytes for each entry: 28 + 2 + 2 * 8 = 46.
        size_t bytes;
    } cases[] = {
        {"member", {}, false, 28},
        {"root without history", {}, true, 30},
        {"root with two entries", {{1700000000u, 3}, {1600000000u, 9}}, true, 46},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<CSyncItem> record(MakeRoot());
        // A member stores no history, so the next line empties the list too; otherwise the
        // comparison after reading would fail.
        if (!c.root) record->yearWord &= ~CSyncItem::kRootFlag;
        record->history = c.root ? c.history : std::vector<CSyncItem::CHistoryEntry>{};
        const std::vector<BYTE> bytes = WriteRecord(*record);
        ASSERT_EQ(bytes.size(), c.bytes);
        EXPECT_EQ(record->GetArchiveSize(), int32_t(c.bytes));
        CMemFile file(bytes.data(), bytes.size());
        CArchive ar(&file, CArchive::load);
        CSyncItem back;
        back.Serialize(ar);
        EXPECT_EQ(back.yearWord, record->yearWord);
        EXPECT_EQ(back.history, record->history);
        EXPECT_TRUE(back.IsSameRecord(*record));
    }
}

TEST_F(ElementTest, AnItemWithASyncRecordIsReadBackAndItsCopyOwnsAnother)
{
    TestNote note;
    note.SetSyncItem(MakeRoot());
    // Writing and reading must be given the same number, here 93.
    auto back = Read(Write(note, 93), 93);
    auto* record = dynamic_cast<CSyncItem*>(back->GetSyncItem());
    ASSERT_NE(record, nullptr);
    EXPECT_TRUE(record->IsRoot());
    EXPECT_EQ(record->history.size(), 2u);

    std::unique_ptr<CElementData> copy(back->Clone());
    auto* copied = dynamic_cast<CSyncItem*>(copy->GetSyncItem());
    ASSERT_NE(copied, nullptr);
    // Equal content in a different object shows that Clone copies the record and does not share
    // the pointer.
    EXPECT_NE(copied, record);
    EXPECT_TRUE(copied->IsSameRecord(*record));
}

TEST_F(ElementTest, AHistoryCountBeyondTheRecordEndsTheRead)
{
    std::unique_ptr<CSyncItem> record(MakeRoot());
    std::vector<BYTE> bytes = WriteRecord(*record);
    // The count follows the 28 fixed bytes, low byte first. It claims 65534 entries of 8 bytes
    // while only 16 bytes remain, so reading must end in an exception.
    bytes[28] = 0xFE; // the count: 0xFFFE entries, far more than follow
    bytes[29] = 0xFF;
    CMemFile file(bytes.data(), bytes.size());
    CArchive ar(&file, CArchive::load);
    CSyncItem back;
    EXPECT_THROW(back.Serialize(ar), CArchiveException);
}
