// The handheld tables inside data files: the table map with its tables and records in the
// framework's object form, byte for byte against the layout written by hand, and the map as the
// extra object of the handheld address-book database's element record.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/Archive.h"
#include "support/AssertCounter.h"
#include "support/HandheldStorageBytes.h"
#include "sync/CDKAddrTable.h"
#include "sync/CDKDateTable.h"
#include "sync/CDKSyncInfo.h"
#include "sync/SyncDatabaseFixture.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Framework archive bytes: little-endian numbers and archive strings.
struct CArchiveBytes : CHandheldStorageBytes {
    // Writes the tag with which an archive introduces a class: 0xFFFF, schema 0, the length of the
    // name and its characters without a terminator. "CCDKSyncInfo" has 12 characters, so its tag
    // takes 2 + 2 + 2 + 12 = 18 bytes. A class is introduced once; later objects of it refer back
    // by number.
    void NewClass(const std::string& name)
    {
        U16(0xFFFF);
        U16(0);
        U16(uint16_t(name.size()));
        bytes.insert(bytes.end(), name.begin(), name.end());
    }
    void Append(const Bytes& more) { bytes.insert(bytes.end(), more.begin(), more.end()); }
};

// Puts the objects into one archive, so they share its numbering of classes and objects. The inner
// block ends the archive's life before Detach() takes the bytes from the file beneath it.
Bytes Store(const std::vector<const CObject*>& objects)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        for (const CObject* object : objects) ar.WriteObject(object);
        ar.Close();
    }
    return file.Detach();
}

// Reads one map and hands its ownership to the caller. A stream that breaks the format leaves
// through the exception of ReadObject, before a pointer is made.
std::unique_ptr<CCDKSyncInfo> Load(const Bytes& bytes)
{
    CMemFile file(bytes.data(), bytes.size());
    CArchive ar(&file, CArchive::load);
    return std::unique_ptr<CCDKSyncInfo>(static_cast<CCDKSyncInfo*>(ar.ReadObject(KV_RUNTIME_CLASS(CCDKSyncInfo))));
}

CAddressRecord Address(uint32_t id, const std::string& last)
{
    CAddressRecord r;
    r.SetID(id);
    r.SetStatus(0x11);
    r.SetPosition(4);
    r.SetLastName(last);
    r.SetFirstName("Ruth");
    r.SetPhoneLabel(1, 3);
    r.SetPhone(1, "555");
    r.SetCity("Bern");
    r.SetNote(std::string(300, 'n'));
    r.SetPrivate(true);
    r.SetCategory(2);
    r.SetDisplayPhone(2);
    r.SetCustom(0, "not archived");
    // Set a second time because it comes after the other setters: whatever they do to the status,
    // the record ends with the 0x11 that the expected bytes hold.
    r.SetStatus(0x11);
    return r;
}

// An address table with two categories and two records, shared by keys 7 and 9; a date table
// without categories under key 11; key 13 without a table.
std::unique_ptr<CCDKSyncInfo> Sample(CCDKAddrTable*& addresses)
{
    // The map owns the tables put into it; the pointer given back through the parameter is good
    // for as long as the map lives.
    auto map = std::make_unique<CCDKSyncInfo>();
    addresses = new CCDKAddrTable;
    auto manager = std::make_unique<CPCategoryMgr>();
    manager->AddUnfiled();
    // The name of 255 characters is chosen for its length: an archive string has a one-byte length
    // up to 254 and a longer prefix from 255 on. The note of 300 characters in Address() takes the
    // longer form too.
    manager->Add(CPCategory(2, 130, "Business", std::string(255, 'L')));
    manager->Add(CPCategory(5, 131, "Personal", "", CPCategory::kChangedFlag));
    manager->SetLastUniqueID(131);
    addresses->SetCategoryMgr(std::move(manager));
    addresses->SetTableText("Text");
    addresses->AddAddressRecordCopy(Address(1, "Ames"));
    addresses->AddAddressRecordCopy(Address(2, "Bold"));
    map->SetAt(7, addresses);
    // The same pointer under a second key: this is what the archive must write as a reference and
    // what the map must delete once.
    map->SetAt(9, addresses);

    auto* dates = new CCDKDateTable;
    CDateRecord event;
    event.SetID(77);
    event.SetStartTime(1700000000);
    event.SetEndTime(1700003600);
    event.SetDescription("Dentist");
    event.SetExtra4(5); // not archived
    event.SetExceptions({1700086400, 1700172800});
    event.SetRepeatType(CDateRecord::repeatWeekly);
    event.SetRepeatInterval(2);
    event.SetRepeatEnd(CPCustomRecord::kNoEndTime);
    event.SetWeekdayMask(0x22);
    event.SetTaskWord(99); // not archived
    dates->AddDateRecordCopy(event);
    map->SetAt(11, dates);
    // A key may stand without a table; it still counts as one of the map's four entries.
    map->SetAt(13, nullptr);
    return map;
}

// The same as the framework writes it, by hand.
Bytes SampleBytes()
{
    // Classes and objects share one running count, in the order in which they are first written:
    // class 1 and map 2, class 3 and table 4, class 5 with records 6 and 7, class 8 and table 9,
    // class 10 and record 11. The references further down use these numbers, so an object added in
    // the middle shifts those after it.
    CArchiveBytes b;
    b.NewClass("CCDKSyncInfo"); // class 1, map 2
    b.U32(0);
    b.U32(4);

    // An entry is its key and a word that tells whether a table follows. Here 7 and 1, then the
    // table itself.
    b.U32(7);
    b.U32(1);
    b.NewClass("CCDKAddrTable"); // class 3, table 4
    b.U32(1);                    // categories follow
    b.U32(0x41420100);
    b.Text("");
    b.U32(0);
    b.U32(131);
    // Two categories are counted although the manager holds three: the one from AddUnfiled() is
    // not written and is there again after loading, where GetCount() gives 3.
    b.U32(2);
    for (const auto& [index, id, changed, name, longName] :
         {std::tuple<int, int, int, std::string, std::string>{2, 130, 0, "Business", std::string(255, 'L')},
          {5, 131, 16, "Personal", ""}}) {
        b.U32(uint32_t(index));
        b.U32(uint32_t(id));
        b.U32(uint32_t(changed));
        b.Text(name);
        b.Text(longName);
        b.U32(uint32_t(changed));
    }
    b.U32(1); // the manager's changed flag: categories were added
    b.U32(0);
    b.U32(2);
    for (const auto& [id, last] : {std::pair<int, std::string>{1, "Ames"}, {2, "Bold"}}) {
        // The first record introduces its class. The second names it by number with the high bit
        // set, 0x8000 + 5 = 0x8005, which sets a class reference apart from an object reference.
        if (id == 1)
            b.NewClass("CCDKAddrRecord"); // class 5, records 6 and 7
        else
            b.U16(0x8005);
        b.U32(0);
        b.U32(0);
        b.U32(uint32_t(id));
        b.U32(0x11);
        b.U32(4);
        for (const std::string& text : {last, std::string("Ruth"), std::string(), std::string()}) b.Text(text);
        // Five pairs of label and number. Address() fills index 1 with label 3 and "555"; the
        // other four are 0 and an empty string.
        for (int i = 0; i < 5; ++i) {
            b.U32(i == 1 ? 3 : 0);
            b.Text(i == 1 ? "555" : "");
        }
        for (const std::string& text : {std::string(), std::string("Bern"), std::string(), std::string(), std::string(),
                                         std::string(300, 'n')})
            b.Text(text);
        // The private flag, then the category and the display phone, which are both 2. The custom
        // field set in Address() leaves no bytes here.
        b.U32(1);
        b.U32(2);
        b.U32(2);
    }
    b.U32(0);
    b.Text("Text");
    for (uint32_t v : {74u, 30u, 0u, 1u, 2u}) b.U32(v);
    // The 16-bit count of the list of types that follows: 30 values for an address table, 15 for
    // the date table below. The list and its count must be changed together.
    b.U16(30);
    for (int t : {1, 1, 1, 5, 5, 5, 5, 1, 5, 1, 5, 1, 5, 1, 5, 1, 5, 5, 5, 5, 5, 5, 5, 6, 1, 5, 5, 5, 5, 1})
        b.U16(uint16_t(t));

    b.U32(9);
    b.U32(1);
    // An object reference has no high bit: 4 is the number of the table itself. These two bytes
    // stand in place of a second copy of the table and its records.
    b.U16(0x0004); // the table written for key 7

    b.U32(11);
    b.U32(1);
    b.NewClass("CCDKDateTable"); // class 8, table 9
    b.U32(0);
    b.U32(0x44420100);
    b.Text("");
    b.U32(0);
    b.U32(1);
    b.NewClass("CCDKDateRecord"); // class 10, record 11
    b.U32(0);
    b.U32(0);
    b.U32(77);
    b.U32(0);
    b.U32(0);
    b.U32(1700000000);
    b.U32(1700003600);
    b.Text("Dentist");
    b.U32(0);
    b.Text("");
    for (int i = 0; i < 7; ++i) b.U32(0); // untimed, extras 2 and 3, alarm, advance, unit, class kind
    // The count of exceptions has 16 bits, while the two times after it have 32 each.
    b.U16(2);
    b.U32(1700086400);
    b.U32(1700172800);
    b.U32(2);
    b.U32(2);
    b.U32(1956517199);
    b.U32(0);
    b.U32(0);
    // The weekday mask is a single byte, unlike the 32-bit words around it; a wider value here
    // would shift the rest of the stream.
    b.U8(0x22);
    b.U32(0);
    b.U32(0);
    b.U32(0);
    b.U32(0);
    b.Text("");
    for (uint32_t v : {54u, 15u, 0u, 1u, 2u}) b.U32(v);
    b.U16(15);
    for (int t : {1, 1, 1, 3, 1, 5, 1, 5, 6, 6, 1, 6, 1, 1, 8}) b.U16(uint16_t(t));
    b.U32(0);

    b.U32(13);
    // Key 13 has no table: the word is 0 and nothing follows it.
    b.U32(0);
    return b.bytes;
}

// Checks writing and reading apart from each other: the map's bytes are compared with those made
// by hand, and the loading starts from the hand-made bytes, so an error made alike in both
// directions would still show.
TEST(HandheldTableArchiveTest, TwoKeysShareOneTableWrittenOnce)
{
    CCDKAddrTable* addresses = nullptr;
    std::unique_ptr<CCDKSyncInfo> map = Sample(addresses);
    // Two words for the map and two for each key, 8 + 8 * 4 = 40 bytes. The tables' own bytes are
    // not part of this size.
    EXPECT_EQ(map->GetArchiveSize(), 8 + 8 * 4);
    const Bytes expected = SampleBytes();
    const Bytes written = Store({map.get()});
    ASSERT_EQ(written.size(), expected.size());
    // Compared one by one so that a failure names the first differing byte. The sizes are asserted
    // equal before, which keeps the index inside both vectors.
    for (size_t i = 0; i < expected.size(); ++i) ASSERT_EQ(int(written[i]), int(expected[i])) << "byte " << i;

    std::unique_ptr<CCDKSyncInfo> back = Load(expected);
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->GetCount(), 4);
    auto* table = dynamic_cast<CCDKAddrTable*>(back->Lookup(7));
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(back->Lookup(9), table) << "one table for both keys";
    EXPECT_EQ(back->Lookup(13), nullptr);
    EXPECT_EQ(table->GetTableText(), "Text");
    ASSERT_NE(table->GetCategoryMgr(), nullptr);
    EXPECT_EQ(table->GetCategoryMgr()->GetCount(), 3);
    EXPECT_EQ(table->GetCategoryMgr()->GetByIndex(2)->GetLongName(), std::string(255, 'L'));
    EXPECT_FALSE(table->GetCategoryMgr()->GetByIndex(2)->IsChanged());
    EXPECT_TRUE(table->GetCategoryMgr()->GetByIndex(5)->IsChanged());
    EXPECT_TRUE(table->GetCategoryMgr()->IsChanged());
    ASSERT_EQ(table->GetRecordCount(), 2);
    const auto* first = static_cast<const CAddressRecord*>(table->GetCustomRecord(0));
    EXPECT_EQ(first->GetCustom(0), "") << "the custom fields are not archived";
    CAddressRecord expectedFirst = Address(1, "Ames");
    // The expected record is made by the same builder, so its custom field must be emptied before
    // the comparison: the archive does not carry it.
    expectedFirst.SetCustom(0, "");
    EXPECT_TRUE(table->GetRecord(0)->IsSameAs(CCDKAddrRecord(std::make_unique<CAddressRecord>(expectedFirst))));
    EXPECT_EQ(first->GetStatus(), 0x11u);

    auto* dates = dynamic_cast<CCDKDateTable*>(back->Lookup(11));
    ASSERT_NE(dates, nullptr);
    EXPECT_EQ(dates->GetCategoryMgr(), nullptr) << "archived without categories";
    const auto* event = static_cast<const CDateRecord*>(dates->GetCustomRecord(0));
    EXPECT_EQ(event->GetExceptionCount(), 2);
    EXPECT_EQ(event->GetWeekdayMask(), 0x22);
    // The sample had 99 here and 5 in the extra field below. Neither is archived, so both come
    // back as 0.
    EXPECT_EQ(event->GetTaskWord(), 0);
    EXPECT_EQ(event->GetExtra4(), 0);

    EXPECT_EQ(Store({back.get()}), expected) << "written back unchanged";
    // Keys 7 and 9 hold the same table, so a map that deleted by key would delete it twice here.
    back.reset(); // the shared table goes once
    map.reset();
}

// An archive can name an object again by number, but a table owns its records and a map its
// tables. Loading must throw where such a reference would end in a double delete.
TEST(HandheldTableArchiveTest, ReferencesThatWouldGiveAnObjectTwoOwnersAreRefused)
{
    // A record slot that names the record before it.
    Bytes bytes = SampleBytes();
    const std::string name = "CCDKAddrRecord";
    auto at = std::search(bytes.begin(), bytes.end(), name.begin(), name.end());
    ASSERT_NE(at, bytes.end());
    // 0x8005 as it lies in the stream, low byte first. The search begins at the class name, so the
    // match is the tag of the second address record.
    const Bytes marker = {0x05, 0x80};
    auto second = std::search(at, bytes.end(), marker.begin(), marker.end());
    ASSERT_NE(second, bytes.end());
    // Turns the tag into 0x0006, the number of the first record: the second slot now names an
    // object that the first slot already owns.
    second[0] = 0x06;
    second[1] = 0x00;
    EXPECT_THROW(Load(bytes), CArchiveException);

    // A second map naming a table of the first.
    CArchiveBytes both;
    // Both maps lie in one stream, and the count of classes and objects runs on from the first to
    // the second, so 0x8001 and 0x0004 still mean the first map's class and address table.
    both.Append(SampleBytes());
    both.U16(0x8001); // the map's class
    both.U32(0);
    both.U32(1);
    both.U32(1);
    both.U32(1);
    both.U16(0x0004); // the first map's address table
    CMemFile file(both.bytes.data(), both.bytes.size());
    // One archive reads both maps, because the numbering belongs to it; a new archive would not
    // know object 4.
    CArchive ar(&file, CArchive::load);
    // Kept alive during the second read: it owns the table that the second map tries to name.
    std::unique_ptr<CObject> firstBack(ar.ReadObject(KV_RUNTIME_CLASS(CCDKSyncInfo)));
    ASSERT_NE(firstBack, nullptr);
    EXPECT_THROW(ar.ReadObject(KV_RUNTIME_CLASS(CCDKSyncInfo)), CArchiveException);
}

TEST(HandheldTableArchiveTest, ReplacingAKeysTableDeletesItOnlyWhenNoKeyHoldsIt)
{
    CCDKSyncInfo map;
    auto* shared = new CCDKDateTable;
    map.SetAt(1, shared);
    map.SetAt(2, shared);
    // Key 1 gives up the shared table, which must outlive this because key 2 still has it.
    map.SetAt(1, new CCDKDateTable);
    EXPECT_EQ(map.Lookup(2), shared) << "still held by key 2";
    map.SetAt(2, nullptr); // deletes it: the leak checker sees any miss
    // Setting nullptr empties the entry and leaves the key in the map, so two keys are counted.
    EXPECT_EQ(map.GetCount(), 2);
}

class HandheldTableRecordTest : public SyncDatabaseTest
{
protected:
    void TearDown() override
    {
        // The tests set this global to elements of their own, so it is cleared before the base
        // fixture takes them down, also when a test stops early at an ASSERT.
        g_pHandheldAddressBook = nullptr;
        SyncDatabaseTest::TearDown();
    }
};

TEST_F(HandheldTableRecordTest, TheAddressBookDatabaseKeepsItsTablesInItsRecord)
{
    CDatabaseData* database = Grid(root, {"a", "b"});
    const Bytes plain = Write(database, 93);
    const int32_t plainSize = database->GetRecordArchiveSize();

    CCDKAddrTable* addresses = nullptr;
    // release() hands the map over to the database.
    database->SetAttachedObject(Sample(addresses).release());
    EXPECT_EQ(Write(database, 93), plain) << "only a handheld sync target writes its tables";
    EXPECT_EQ(database->GetRecordArchiveSize(), plainSize);

    g_pHandheldAddressBook = database;
    // The announced size must grow by the map's own 40 bytes as soon as the database is the
    // partner, in step with what Write() puts out.
    EXPECT_EQ(database->GetRecordArchiveSize(), plainSize + 8 + 8 * 4);
    const Bytes written = Write(database, 93);
    const std::string name = "CCDKSyncInfo";
    ASSERT_NE(std::search(written.begin(), written.end(), name.begin(), name.end()), written.end());

    std::unique_ptr<CElementData> back(Read(written, 93));
    ASSERT_NE(back, nullptr);
    auto* tables = dynamic_cast<CCDKSyncInfo*>(back->GetAttachedObject());
    ASSERT_NE(tables, nullptr);
    EXPECT_EQ(tables->Lookup(7), tables->Lookup(9));
    // The loaded database must become the partner first, as it would otherwise be written without
    // its tables and differ from the bytes read.
    g_pHandheldAddressBook = static_cast<CDatabaseData*>(back.get());
    EXPECT_EQ(Write(back.get(), 93), written) << "written back unchanged";
    // The local pointer deletes the loaded database at the end of the test, so the global must let
    // go of it before.
    g_pHandheldAddressBook = nullptr;
}

} // namespace
