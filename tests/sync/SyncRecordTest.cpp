// The sync record's bytes, identities and counters, the Syncbase rules of topics, the sync
// preferences record and the sync log.

#include "sync/SyncFixture.h"

#include <ctime>
#include <fstream>
#include <sstream>

#include "elements/SyncPrefs.h"

namespace {

template <class T>
std::vector<BYTE> Store(T& object)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        object.Serialize(ar);
        ar.Close();
    }
    return file.Detach();
}

template <class T>
void Load(T& object, const std::vector<BYTE>& bytes)
{
    CMemFile file(bytes.data(), bytes.size());
    CArchive ar(&file, CArchive::load);
    object.Serialize(ar);
}

} // namespace

TEST_F(SyncTest, ARootRecordKeepsAHistoryAbove65535EntriesAndItsCarriedBits)
{
    CSyncItem root(nullptr, true, false);
    root.yearWord |= 0xABC0000u;
    for (uint32_t i = 0; i < 70000; ++i) root.history.push_back({i + 10, i * 3});
    const std::vector<BYTE> bytes = Store(root);
    EXPECT_EQ(size_t(28 + 6 + 8 * 70000), bytes.size());
    EXPECT_EQ(int32_t(bytes.size()), root.GetArchiveSize());
    CSyncItem back;
    Load(back, bytes);
    EXPECT_TRUE(back.IsRoot());
    EXPECT_EQ(root.history, back.history);
    EXPECT_EQ(root.yearWord, back.yearWord);
    back.SetRoot(true);
    EXPECT_EQ(0xABC0000u, back.yearWord & 0xFFFFC000u & ~CSyncItem::kRootFlag);

    CSyncItem empty(nullptr, true, false);
    EXPECT_EQ(30u, Store(empty).size());
}

TEST_F(SyncTest, IdentitiesCountersAndTheIndex)
{
    // Outside a Syncbase: touching gives 1, a fresh identity changes nothing.
    CDocData* loose = Note("loose");
    root->AppendChild(loose);
    loose->SetSyncItem(new CSyncItem(loose, false, false));
    CSyncItem* record = SyncRecordOf(loose);
    record->id = 7;
    record->AssignNewID();
    EXPECT_EQ(7u, record->id);
    record->TouchModified(record->FindRootRecord());
    EXPECT_EQ(1u, record->modCounter);

    CCollectionData* base = Base();
    base->AppendChild(Note("n"));
    CElementData* note = base->GetChild(0, 0);
    CSyncItem* rootRecord = SyncRecordOf(base);
    ASSERT_TRUE(base->RebuildSyncIndex());
    const uint32_t next = rootRecord->id;
    SyncRecordOf(note)->AssignNewID();
    EXPECT_EQ(next, SyncRecordOf(note)->id);
    EXPECT_EQ(next + 1, rootRecord->id);
    EXPECT_EQ(note, rootRecord->FindInIndex(next, rootRecord->syncBaseId));
    EXPECT_EQ(base, rootRecord->FindInIndex(next + 1, rootRecord->syncBaseId));
    // A base never met: modified, not moved.
    CSyncItem other(nullptr, true, false);
    EXPECT_TRUE(SyncRecordOf(note)->IsModifiedSince(&other));
    EXPECT_FALSE(SyncRecordOf(note)->IsMovedSince(&other));
    // A new base ID is raised past every ID met.
    const uint32_t far = uint32_t(std::time(nullptr)) + 100000;
    CSyncItem::NoteSyncBaseId(far);
    EXPECT_GT(CSyncItem::NewSyncBaseId(), far);
}

TEST_F(SyncTest, SyncbasesNeitherNestNorKeepRecordsOutside)
{
    CCollectionData* outer = NewTopic("outer");
    root->AppendChild(outer);
    CCollectionData* inner = NewTopic("inner");
    outer->AppendChild(inner);
    ASSERT_EQ(1, inner->CreateSyncBase());
    EXPECT_EQ(0, outer->CreateSyncBase());
    CCollectionData* below = NewTopic("below");
    inner->AppendChild(below);
    EXPECT_EQ(0, below->CreateSyncBase());
    ASSERT_EQ(2u, shown.size());
    EXPECT_EQ("One or more children of the selected item is a SyncBase. You cannot create a SyncBase that contains "
              "another SyncBase.",
              shown[0]);
    EXPECT_EQ("You cannot create a SyncBase inside another SyncBase.", shown[1]);

    // A Syncbase inserted into a Syncbase becomes a member; a pasted copy gets new identifiers;
    // an item moved out loses its record.
    CCollectionData* other = Base("other");
    root->RemoveChild(other, false);
    inner->AppendChild(other);
    EXPECT_FALSE(other->IsSyncbase());
    EXPECT_TRUE(other->IsInSyncbase());
    CDocData* note = Note("n");
    inner->AppendChild(note);
    CElementData* copy = note->Clone();
    inner->AppendChild(copy);
    EXPECT_FALSE(SyncRecordOf(copy)->IsSameRecord(*SyncRecordOf(note)));
    EXPECT_EQ(nullptr, inner->FindBySyncRecord(note));
    inner->RemoveChild(note, false);
    root->AppendChild(note);
    EXPECT_EQ(nullptr, note->GetSyncItem());
}

TEST_F(SyncTest, SyncPreferencesKeepEveryField)
{
    CSyncPrefs prefs;
    EXPECT_EQ(10, prefs.firstNumber);
    EXPECT_EQ(CSyncPrefs::kInvalid, prefs.secondStatus);
    prefs.flagB = true;
    prefs.first = 46000.25;
    prefs.secondStatus = CSyncPrefs::kNull;
    prefs.second = 12.5;
    prefs.firstNumber = -3;
    prefs.secondNumber = 77;
    const std::vector<BYTE> bytes = Store(prefs);
    ASSERT_EQ(36u, bytes.size());
    EXPECT_EQ(2, bytes[0]);
    CSyncPrefs back;
    Load(back, bytes);
    EXPECT_FALSE(back.flagA);
    EXPECT_TRUE(back.flagB);
    EXPECT_EQ(46000.25, back.first);
    EXPECT_EQ(CSyncPrefs::kNull, back.secondStatus);
    EXPECT_EQ(12.5, back.second);
    EXPECT_EQ(-3, back.firstNumber);
    EXPECT_EQ(77, back.secondNumber);
}

TEST_F(SyncTest, LogMessagesStandOnLinesOfTheirOwn)
{
    ASSERT_TRUE(ResetSyncLog());
    AppendToSyncLog("first");
    AppendToSyncLog("second\nline");
    std::ifstream in(GetSyncLogPath(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ("first\r\nsecond\r\nline", text.str());
    SetSyncLogPath(m_folder + "missing/sync.log");
    EXPECT_FALSE(ResetSyncLog());
    AppendToSyncLog("nowhere"); // no failure reaches the caller
}
