// The handheld storage file read from bytes made by the conduit's own layout and written back.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/Archive.h"
#include "support/AllocationCap.h"
#include "support/HandheldStorageBytes.h"
#include "support/TestMessageHost.h"
#include "sync/PPStorage.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Checks the storage class on its own, in memory: HandheldStorageFile builds a file's bytes for a
// given version, Read loads them into a storage, and Write gives back what that storage stores.
// Reading a file sets the shared format version and approval flag, and writing follows them, so
// both are reset before and after each test. Messages are caught in shown instead of being
// displayed, while damaged input comes out of Read as a CArchiveException.
class PPStorageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetPPStorageVersion(CPPSBDataStorage::kNewestVersion);
        SetPPStorageApproval(false);
        // Answering IdOk at once lets the code under test continue without a user.
        messages.showMessage = [this](const std::string& text, unsigned) {
            shown.push_back(text);
            return Msg::IdOk;
        };
    }
    void TearDown() override
    {
        SetPPStorageVersion(CPPSBDataStorage::kNewestVersion);
        SetPPStorageApproval(false);
    }

    static void Read(CPPSBDataStorage& storage, const Bytes& bytes)
    {
        CMemFile file(bytes.data(), bytes.size());
        CArchive ar(&file, CArchive::load);
        storage.Serialize(ar);
    }
    static Bytes Write(CPPSBDataStorage& storage)
    {
        CMemFile file;
        {
            CArchive ar(&file, CArchive::store);
            storage.Serialize(ar);
            // The archive buffers its output, so it must be closed before Detach takes the bytes;
            // otherwise the end of the file could be missing.
            ar.Close();
        }
        return file.Detach();
    }

    // A root record with history, a nested topic, a note with a long caption and a tickler, a
    // record with garbage above the root flag, and one without a sync block.
    static std::vector<CHandheldRecordBytes> Sample()
    {
        CHandheldRecordBytes root;
        root.caption = "Handheld";
        root.expanded = 1;
        root.days = 45000.5;
        root.sync = true;
        root.syncWords[0] = 1;
        root.syncWords[1] = 0;
        root.syncWords[2] = 1700000000;
        root.syncWords[3] = 0;
        root.syncWords[4] = 7;
        root.syncWords[5] = 3;
        // A history entry is a time and a counter; the field test reads the 9 back as the second
        // entry's counter.
        root.history = {{1600000000, 5}, {1650000000, 9}};

        CHandheldRecordBytes topic;
        topic.caption = "Topic";
        topic.level = 1;
        topic.templateMark = 1;
        topic.readOnly = 1;
        topic.days = 44000.25;
        topic.sync = true;
        topic.syncWords[0] = 0xFFFFFFFE; // bits 1-31 carry nothing
        topic.syncWords[1] = 4;
        topic.syncWords[2] = 1700000000;
        topic.syncWords[3] = 12;
        topic.syncWords[4] = 2;
        topic.syncWords[5] = 1;

        CHandheldRecordBytes note;
        // A single length byte cannot hold 300, so the length is stored as FF 2C 01, with 0x012C
        // low byte first.
        note.caption = std::string(300, 'c'); // the 0xFF + 16-bit length form
        note.level = 2;
        note.todo = 1;
        note.ticklerPresent = 1;
        note.due = CPPItem::kTicklerEpoch + 86400;
        // Status 1 has to read back as COleDateTime::invalid, so this record has no usable
        // modification time.
        note.timeStatus = 1;
        note.text = "First line\r\nsecond line";
        note.sync = true;
        note.syncWords[0] = 0x80000000; // not a root: no history even with garbage
        note.syncWords[2] = 1700000000;
        note.syncWords[3] = 13;

        CHandheldRecordBytes plain;
        plain.caption = "";
        plain.level = 1;
        plain.timeStatus = 2;
        plain.text = std::string(70000, 't'); // the 32-bit length form
        return {root, topic, note, plain};
    }

    CTestMessageHost messages;
    std::vector<std::string> shown;
};

TEST_F(PPStorageTest, EveryVersionIsWrittenBackAsItWasReadButTheSyncBlockBits)
{
    for (int32_t version = 0; version <= 4; ++version) {
        SCOPED_TRACE(version);
        // The value set here always differs from the file's version: 0 before a version 4 file, 4
        // before the others. The version check below can therefore pass only if the read took the
        // version from the file.
        SetPPStorageVersion(version == 4 ? 0 : 4); // the file decides, not what was before
        const Bytes file = HandheldStorageFile(version, Sample(), 1);
        CPPSBDataStorage storage;
        Read(storage, file);
        ASSERT_EQ(storage.GetCount(), 4);
        EXPECT_EQ(GetPPStorageVersion(), version);
        EXPECT_TRUE(GetPPStorageApproval());
        // The last argument false builds the expected file without the unused bits of word 0. The
        // topic's 0xFFFFFFFE and the note's 0x80000000 both become 0, while the root's 1 stays.
        EXPECT_EQ(Write(storage), HandheldStorageFile(version, Sample(), 1, false));
        EXPECT_TRUE(shown.empty());
    }
}

TEST_F(PPStorageTest, FieldsReadAsTheVersionHoldsThem)
{
    for (int32_t version = 0; version <= 4; ++version) {
        SCOPED_TRACE(version);
        CPPSBDataStorage storage;
        Read(storage, HandheldStorageFile(version, Sample()));
        const CPPItem* root = storage.GetItem(0);
        const CPPItem* topic = storage.GetItem(1);
        const CPPItem* note = storage.GetItem(2);
        // The checks below dereference these pointers, so a missing record has to end the test
        // here.
        ASSERT_TRUE(root && topic && note);
        // Four records have the indexes 0 to 3, so 4 is the first one past the end. An index
        // outside the range on either side gives null.
        EXPECT_EQ(storage.GetItem(4), nullptr);
        EXPECT_EQ(storage.GetItem(-1), nullptr);
        EXPECT_EQ(root->GetCaption(), "Handheld");
        EXPECT_TRUE(root->IsExpanded());
        ASSERT_TRUE(root->GetSyncBlock() && root->GetHistory());
        EXPECT_TRUE(root->GetSyncBlock()->IsRoot());
        EXPECT_EQ(root->GetHistory()->size(), 2u);
        EXPECT_EQ((*root->GetHistory())[1].counter, 9u);
        EXPECT_EQ(root->GetModificationDateTime(), COleDateTime(45000.5));
        EXPECT_EQ(topic->GetLevel(), 1);
        EXPECT_TRUE(topic->IsTemplate());
        EXPECT_EQ(topic->IsReadOnly(), version >= 4);
        EXPECT_EQ(topic->GetSyncBlock()->words[3], 12u);
        // All bits but bit 0 are set in this record's word 0, so a test for nonzero instead of for
        // that bit would wrongly make it a root.
        EXPECT_FALSE(topic->GetSyncBlock()->IsRoot());
        EXPECT_EQ(topic->GetHistory(), nullptr);
        EXPECT_EQ(note->GetCaption().size(), 300u);
        EXPECT_EQ(note->IsTodo(), version >= 3);
        EXPECT_EQ(note->GetTicklerBlock() != nullptr, version >= 3);
        // Older versions give no tickler block, so the pointer is null there and must not be
        // followed.
        if (version >= 3) {
            EXPECT_EQ(note->GetTicklerBlock()->due, CPPItem::kTicklerEpoch + 86400);
        }
        EXPECT_EQ(note->GetText(), version >= 1 ? "First line\r\nsecond line" : "");
        EXPECT_EQ(note->GetModificationDateTime().GetStatus(), COleDateTime::invalid);
        EXPECT_EQ(storage.GetItem(3)->GetText().size(), version >= 1 ? 70000u : 0u);
    }
}

TEST_F(PPStorageTest, OlderVersionsLeaveOutWhatTheyCannotHold)
{
    // Made in memory with everything set, written as version 2: no tickler flag or block, no
    // todo or read-only mark; the text is there.
    SetPPStorageVersion(2);
    CPPSBDataStorage storage;
    // The storage keeps the new item, and later changes through the pointer are part of what Write
    // stores.
    CPPItem* item = storage.AddNew();
    item->SetCaption("N");
    item->SetText("body");
    item->SetTodo(true);
    item->SetReadOnly(true);
    item->SetTicklerBlock({CPPItem::kTicklerEpoch, 0});
    item->SetModificationTime(COleDateTime(40000.0));
    CHandheldRecordBytes expected;
    expected.caption = "N";
    expected.text = "body";
    expected.days = 40000.0;
    EXPECT_EQ(Write(storage), HandheldStorageFile(2, {expected}));
}

TEST_F(PPStorageTest, ASyncBlockWithoutTheRootFlagCarriesNoHistory)
{
    CPPSBDataStorage storage;
    CPPItem* item = storage.AddNew();
    item->SetCaption("N");
    CSyncItem record;
    record.syncBaseId = 11;
    record.id = 12;
    record.marks = 4;
    record.modCounter = 5;
    record.moveCounter = 6;
    item->SetSyncData(record, 0);
    // The item does have a history, but word 0 of its sync block is 0, so the history must not be
    // written. Writing it anyway would add bytes that a reader, seeing no root flag, would take
    // for the next field.
    item->SetHistory({{1, 2}});
    CHandheldRecordBytes expected;
    expected.caption = "N";
    expected.days = COleDateTime::FromTime(0).GetDays();
    expected.sync = true;
    // This is the order of the words in the file: the root flag, marks 4, Syncbase id 11, record
    // id 12, modification counter 5 and move counter 6.
    const uint32_t words[6] = {0, 4, 11, 12, 5, 6};
    std::copy(std::begin(words), std::end(words), expected.syncWords);
    EXPECT_EQ(Write(storage), HandheldStorageFile(4, {expected}));
    EXPECT_EQ(item->GetModificationTime(), 0);
}

// A time the file gives as no number or as one past any calendar reads as no time, and is written
// back as it came.
TEST_F(PPStorageTest, ATimeBeyondTheCalendarIsNoTime)
{
    // Not a number, far out on both sides, just past the end, and infinity. The last day of the
    // year 9999 is day 2958465 of this calendar, so 3.1e6 lies beyond it although it is an
    // ordinary number.
    for (const double days : {std::nan(""), 1e279, -1e279, 3.1e6, HUGE_VAL}) {
        CHandheldRecordBytes record;
        record.caption = "N";
        record.days = days;
        const Bytes file = HandheldStorageFile(4, {record});
        CPPSBDataStorage storage;
        Read(storage, file);
        ASSERT_EQ(storage.GetCount(), 1);
        EXPECT_EQ(storage.GetItem(0)->GetModificationTime(), 0) << days;
        // The stored number itself must be kept, since the 0 returned above could not restore it.
        // Comparing bytes also works for the NaN, which is not equal to itself as a number.
        EXPECT_EQ(Write(storage), file) << days;
    }
}

TEST_F(PPStorageTest, ANewerVersionIsRefusedAndReadsNothing)
{
    // A value other than the newest version shows below that the refused file neither put its 5
    // here nor reset the setting.
    SetPPStorageVersion(3);
    CPPSBDataStorage storage;
    Read(storage, HandheldStorageFile(5, Sample(), 1));
    EXPECT_EQ(storage.GetCount(), 0);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], "Can not read newer format of Palm Organizer data. Please install a newer version of Korvane for "
                        "Windows.");
    // What is written next stays readable.
    EXPECT_EQ(GetPPStorageVersion(), 3);
    // The file was built with the approval flag set, so the refusal must come before that flag is
    // taken over.
    EXPECT_FALSE(GetPPStorageApproval());
}

TEST_F(PPStorageTest, EveryShortFileThrowsAndKeepsWhatWasRead)
{
    const Bytes whole = HandheldStorageFile(4, Sample());
    // Lengths 0 to 400 are all tried, which cuts the header and the first fields at every byte.
    // After that the step is 997, because the 70000-character text would make single steps slow.
    // The length stays below the full size, so every file tried really is short.
    for (size_t length = 0; length < whole.size(); length += (length < 400 ? 1 : 997)) {
        SCOPED_TRACE(length);
        const Bytes cut(whole.begin(), whole.begin() + long(length));
        CPPSBDataStorage storage;
        EXPECT_THROW(Read(storage, cut), CArchiveException);
        // Records read before the cut may remain, but never more than the file holds.
        EXPECT_LE(storage.GetCount(), 4);
    }
}

TEST_F(PPStorageTest, DamagedHeadersAndCountsEndTheReadBeforeTheMemory)
{
    // Writes a 32-bit value low byte first, as the file stores it. The bytes are passed by value,
    // so whole stays intact for the other cases. Offset 0 is the version and offset 4 the record
    // count.
    auto patched = [](Bytes bytes, size_t at, uint32_t value) {
        for (int i = 0; i < 4; ++i) bytes[at + size_t(i)] = uint8_t(value >> (8 * i));
        return bytes;
    };
    const Bytes whole = HandheldStorageFile(4, Sample());
    // The root record's history count sits after its caption, level, four flags, time, the sync
    // flag and block: 1 + 8 + 2 + 20 + 12 + 4 + 24 bytes after the 8-byte header.
    const size_t historyCount = 8 + 1 + 8 + 2 + 20 + 12 + 4 + 24;
    // The sum above comes to 79. Finding the sample's two history entries there confirms the
    // offset before it is patched.
    ASSERT_EQ(whole[historyCount], 2);
    Bytes hugeHistory = whole;
    // FF FF in the 16-bit count announces a 32-bit one, and the four inserted bytes make it
    // 0x0FFFFFF0, about 268 million entries.
    hugeHistory[historyCount] = 0xFF;
    hugeHistory[historyCount + 1] = 0xFF;
    hugeHistory.insert(hugeHistory.begin() + long(historyCount) + 2, {0xF0, 0xFF, 0xFF, 0x0F});
    Bytes hugeString = whole;
    hugeString[8] = 0xFF; // the root's caption length becomes 0xFF + 16-bit, then 32-bit
    // The length now reads FF, then FF FF, then 0x7FFFFFF0, which claims a caption of nearly 2 GB
    // in front of the eight characters that are really there.
    hugeString.insert(hugeString.begin() + 9, {0xFF, 0xFF, 0xF0, 0xFF, 0xFF, 0x7F});

    const struct {
        const char* name;
        Bytes bytes;
    } cases[] = {
        {"negative version", patched(whole, 0, 0xFFFFFFFF)},
        {"negative count", patched(whole, 4, 0x80000000)},
        {"count beyond the file", patched(whole, 4, 0x7FFFFFFF)},
        {"one record more than stored", patched(whole, 4, 5)},
        {"history count beyond the file", hugeHistory},
        {"caption length beyond the file", hugeString},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CPPSBDataStorage storage;
        // The limit grows with the input, so memory in proportion to the file is allowed, but not
        // memory in proportion to a false count.
        CAllocationCap cap(2 * c.bytes.size() + 4096); // a long string grows by doubling
        EXPECT_THROW(Read(storage, c.bytes), CArchiveException);
        // No allocation may have hit the cap: the read has to notice the bad count itself, not
        // fail because memory was denied.
        EXPECT_EQ(cap.Refused(), 0u);
        EXPECT_LE(storage.GetCount(), 4);
    }
    // Damage is reported by the exception alone; the message is kept for newer versions.
    EXPECT_TRUE(shown.empty());
}

} // namespace
