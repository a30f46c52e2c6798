// The handheld Address Book and Datebook desktop files: files of the conduit's own layout read
// and written back byte for byte, and damaged files with the error each one gives.

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/File.h"
#include "support/AssertCounter.h"
#include "support/FileSizeLimit.h"
#include "support/HandheldDesktopBytes.h"
#include "sync/CDKAddrTable.h"
#include "sync/CDKDateTable.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Desktop = CHandheldDesktopBytes;

// Builds desktop files as plain bytes with CHandheldDesktopBytes, lets the Address Book and
// Datebook tables read them, and compares fields, error codes or the bytes written back. The
// expected bytes come from the builder and not from the table, so a reading and a writing mistake
// cannot cancel out. A file carries its own path in its head, so the path is chosen before the
// bytes are built and the table is written back to the same name. Several tests share the sample
// data and depend on its order and count.
class HandheldDesktopFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp replaces the six X in the string itself, so the pattern must be writable and end
        // in them; the slash goes on afterwards. Path relies on that slash because it just joins
        // folder and name.
        std::string pattern = std::filesystem::temp_directory_path().string() + "/kv-desktop-XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_folder = pattern + "/";
    }
    void TearDown() override
    {
        // The overload with an error code reports a failure there instead of throwing out of the
        // clean-up.
        std::error_code ec;
        std::filesystem::remove_all(m_folder, ec);
    }

    std::string Path(const std::string& name) const { return m_folder + name; }
    static void Put(const std::string& path, const Bytes& bytes)
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    static Bytes Get(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        // Stream-buffer iterators take the bytes raw, blanks and line ends included. A file that
        // cannot be opened gives an empty vector.
        return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // Fifteen categories besides "Unfiled": the handheld's sixteen.
    static std::vector<CDesktopCategoryBytes> FifteenCategories(bool datebook)
    {
        std::vector<CDesktopCategoryBytes> out;
        // The IDs run from 101 to 115, so index 15 has the ID 115. In the Datebook form the odd
        // indexes carry 16, which the table reads as changed: the round trip finds index 1 changed
        // and index 2 not. The long name of the third has 255 characters; a category name of 256
        // is refused in the damaged files.
        for (int i = 1; i <= 15; ++i)
            out.push_back({i, uint32_t(100 + i), datebook && i % 2 ? 16 : 0, "Cat" + std::to_string(i),
                           i == 3 ? std::string(255, 'L') : "Long " + std::to_string(i)});
        return out;
    }

    static std::vector<CDesktopAddressBytes> Addresses()
    {
        // The first address has all five phones and multi-line text, the second a single phone in
        // the last place, the third no text. Tests fetch them by index, so a new address belongs
        // at the end.
        CDesktopAddressBytes a;
        a.id = 0x00A1B2C3;
        a.status = 0x02;
        a.position = 7;
        a.lastName = "Ames";
        a.firstName = "Ruth";
        a.title = "Dr.";
        a.company = "Acme";
        // Label and number differ by place: place 3 has "555-0103" and label 5, place 4 has
        // "555-0104" and label 6, so a mix-up of two places is noticed.
        for (int i = 0; i < 5; ++i) {
            a.labels[i] = i + 2;
            a.phones[i] = "555-010" + std::to_string(i);
        }
        a.address = "1 Main St\nSuite 4";
        a.city = "Springfield";
        a.state = "OR";
        a.zipCode = "97477";
        a.country = "USA";
        a.note = std::string(255, 'n');
        a.privateFlag = 1;
        a.category = 15;
        for (int i = 0; i < 4; ++i) a.customs[i] = "custom " + std::to_string(i + 1);
        a.displayPhone = 3;

        CDesktopAddressBytes b;
        b.id = 2;
        b.lastName = std::string(254, 'b');
        b.phones[4] = "mobile";
        b.labels[4] = 7;
        b.category = 0;
        b.displayPhone = 5;

        CDesktopAddressBytes empty; // every text empty
        empty.id = 0;
        // The largest signed 32-bit value; the table hands it back as unsigned and unchanged.
        empty.position = 2147483647;
        return {a, b, empty};
    }

    // One event of each repeat class, exceptions, an untimed day, an alarm, extra values.
    static std::vector<CDesktopEventBytes> Events()
    {
        std::vector<CDesktopEventBytes> out;
        CDesktopEventBytes plain;
        plain.id = 10;
        plain.status = 1;
        plain.start = 1700000000;
        plain.end = 1700003600;
        plain.description = "Lunch";
        plain.note = "with\nnotes";
        plain.alarmOn = 1;
        plain.advance = 15;
        plain.unit = 0;
        plain.extra1 = 3;
        plain.extra2 = 1;
        plain.extra3 = 4;
        plain.sequence = 41;
        out.push_back(plain);
        // Kinds 1 to 6 get the IDs 101 to 106, the record indexes 1 to 6 and the intervals 1 to 6,
        // so the tests can check a record by its index alone. Starts lie one day, 86400 seconds,
        // apart. Some values are set for one kind and 0 for the others, such as the mask 0x2A of
        // kind 2 and the month 11 of kind 5.
        for (int kind = 1; kind <= 6; ++kind) {
            CDesktopEventBytes e;
            e.id = 100 + uint32_t(kind);
            e.start = 1700000000 + kind * 86400;
            e.end = e.start + 1800;
            e.description = "Kind " + std::to_string(kind);
            e.untimed = kind == 4 ? 1 : 0;
            e.repeatKind = kind;
            e.interval = kind;
            e.repeatEnd = kind == 2 ? 1956517199 : 1800000000;
            e.repeatExtra = kind == 1 ? 9 : 0;
            e.weekday = kind % 7;
            e.mask = kind == 2 ? 0x2A : 0;
            e.week = kind == 3 ? 4 : 0; // the last week
            e.day = 12;
            e.month = kind == 5 ? 11 : 0;
            e.sequence = 1000 + kind;
            if (kind == 2) e.exceptions = {1700086400 + 7 * 86400, 1700086400 + 14 * 86400};
            out.push_back(e);
        }
        // A second weekly event refers to the class brought in before.
        CDesktopEventBytes again = out[2];
        // out[2] is kind 2, since the event without a repeat stands first. The copy keeps the mask
        // and interval but has its own ID and no exceptions, and brings the total to eight events.
        again.id = 200;
        again.exceptions = {};
        again.sequence = 7;
        out.push_back(again);
        return out;
    }

    std::string m_folder;
};

TEST_F(HandheldDesktopFileTest, AddressBookRoundTripsByteForByte)
{
    const std::string path = Path("address.dat");
    const Desktop file = Desktop::AddressBook(path, "First\nSecond\n", 131, FifteenCategories(false), Addresses());
    Put(path, file.bytes);

    CCDKAddrTable table;
    ASSERT_EQ(table.ReadFromFile(path), 0);
    ASSERT_EQ(table.GetRecordCount(), 3);
    EXPECT_EQ(table.GetTableText(), "First\nSecond\n");
    ASSERT_NE(table.GetCategoryMgr(), nullptr);
    EXPECT_EQ(table.GetCategoryMgr()->GetCount(), 16) << "\"Unfiled\" and the fifteen of the file";
    EXPECT_EQ(table.GetCategoryMgr()->GetByIndex(0)->GetName(), "Unfiled");
    EXPECT_EQ(table.GetCategoryMgr()->GetByIndex(15)->GetID(), 115u);
    // Read from the file and not worked out from the categories, whose highest ID is 115.
    EXPECT_EQ(table.GetCategoryMgr()->GetLastUniqueID(), 131u);
    EXPECT_FALSE(table.GetCategoryMgr()->IsChanged());

    const auto* first = static_cast<const CAddressRecord*>(table.GetCustomRecord(0));
    EXPECT_EQ(first->GetID(), 0x00A1B2C3u);
    EXPECT_EQ(first->GetStatus(), 0x02u);
    EXPECT_EQ(first->GetPosition(), 7u);
    EXPECT_EQ(first->GetCompany(), "Acme");
    EXPECT_EQ(first->GetPhone(3), "555-0103");
    EXPECT_EQ(first->GetPhoneLabel(4), 6);
    EXPECT_EQ(first->GetAddress(), "1 Main St\nSuite 4");
    EXPECT_EQ(first->GetNote().size(), 255u);
    EXPECT_TRUE(first->IsPrivate());
    EXPECT_EQ(first->GetCategory(), 15);
    EXPECT_EQ(first->GetCustom(3), "custom 4");
    EXPECT_EQ(first->GetDisplayPhone(), 3u);
    EXPECT_EQ(static_cast<const CAddressRecord*>(table.GetCustomRecord(1))->GetLastName().size(), 254u);
    EXPECT_EQ(table.GetRecord(2)->GetPosition(), 2147483647u);

    // Written back in place: the same bytes, the file's own path included.
    ASSERT_EQ(table.WriteToFile(path), 0);
    EXPECT_EQ(Get(path), file.bytes);
    EXPECT_FALSE(table.IsFileOpen());
}

TEST_F(HandheldDesktopFileTest, AddressBookEdges)
{
    // An empty file reads as no records and leaves the table as it was.
    const std::string path = Path("a.dat");
    Put(path, {});
    CCDKAddrTable table;
    // No bytes at all counts as success, unlike a file of one or two stray bytes, which gives
    // kCdkNoFileTag in the damaged files.
    EXPECT_EQ(table.ReadFromFile(path), 0);
    EXPECT_EQ(table.GetRecordCount(), 0);
    EXPECT_EQ(table.GetCategoryMgr(), nullptr);

    // A table text of six lines keeps its first four.
    Put(path, Desktop::AddressBook(path, "1\n2\n3\n4\n5\n6\n", 128, {}, {}).bytes);
    ASSERT_EQ(table.ReadFromFile(path), 0);
    EXPECT_EQ(table.GetTableText(), "1\n2\n3\n4\n");

    // Without categories the block is 128 and 0; a written table without a manager says so.
    CCDKAddrTable fresh;
    ASSERT_EQ(fresh.WriteToFile(path), 0);
    EXPECT_EQ(Get(path), Desktop::AddressBook(path, "", 128, {}, {}).bytes);

    // A record wrapping no address record is neither written nor counted.
    CCDKAddrTable holes;
    // One real record and one wrapper without any. The count in the file must leave the wrapper
    // out as well: with a count of two the read would look for a record that was not written and
    // would not return 0.
    holes.AddAddressRecordCopy(CAddressRecord());
    holes.AppendRecord(std::make_unique<CCDKAddrRecord>(std::unique_ptr<CAddressRecord>()));
    ASSERT_EQ(holes.WriteToFile(path), 0);
    CCDKAddrTable back;
    EXPECT_EQ(back.ReadFromFile(path), 0);
    EXPECT_EQ(back.GetRecordCount(), 1);
}

TEST_F(HandheldDesktopFileTest, DatebookRoundTripsInBothVersions)
{
    for (const uint32_t tag : {Desktop::kDateTag, Desktop::kDateTagSequence}) {
        SCOPED_TRACE(tag);
        const std::string path = Path("date.dat");
        const Desktop file = Desktop::Datebook(tag, path, "Datebook", 140, FifteenCategories(true), Events());
        Put(path, file.bytes);

        CCDKDateTable table;
        ASSERT_EQ(table.ReadFromFile(path), 0);
        EXPECT_EQ(table.GetFileTag(), tag);
        ASSERT_EQ(table.GetRecordCount(), 8);
        EXPECT_EQ(table.GetCategoryMgr()->GetCount(), 16);
        EXPECT_TRUE(table.GetCategoryMgr()->GetByIndex(1)->IsChanged());
        EXPECT_FALSE(table.GetCategoryMgr()->GetByIndex(2)->IsChanged());

        const auto& plain = *static_cast<const CDateRecord*>(table.GetCustomRecord(0));
        EXPECT_EQ(plain.GetDescription(), "Lunch");
        EXPECT_EQ(plain.GetNote(), "with\nnotes");
        EXPECT_TRUE(plain.IsAlarmOn());
        EXPECT_EQ(plain.GetAlarmAdvance(), 15);
        EXPECT_EQ(plain.GetRepeatType(), 0);
        // The older layout has no sequence numbers, so a record read from it has 0 although the
        // sample gives 41.
        EXPECT_EQ(table.GetRecord(0)->GetSequenceNumber(), tag == Desktop::kDateTagSequence ? 41 : 0);
        for (int kind = 1; kind <= 6; ++kind) {
            const auto* record = static_cast<const CCDKDateRecord*>(table.GetRecord(kind));
            EXPECT_EQ(record->GetDateRecord()->GetRepeatType(), kind);
            EXPECT_EQ(record->GetClassKind(), kind);
            EXPECT_EQ(record->GetDateRecord()->GetRepeatInterval(), kind);
        }
        const auto& weekly = *static_cast<const CDateRecord*>(table.GetCustomRecord(2));
        EXPECT_EQ(weekly.GetWeekdayMask(), 0x2A);
        EXPECT_EQ(weekly.GetRepeatEnd(), 1956517199);
        ASSERT_EQ(weekly.GetExceptionCount(), 2);
        EXPECT_EQ(weekly.GetException(1), 1700086400 + 14 * 86400);
        EXPECT_EQ(static_cast<const CDateRecord*>(table.GetCustomRecord(3))->GetWeekOfMonth(), 4);
        EXPECT_EQ(static_cast<const CDateRecord*>(table.GetCustomRecord(5))->GetMonthIndex(), 11);
        EXPECT_EQ(static_cast<const CDateRecord*>(table.GetCustomRecord(1))->GetRepeatExtra(), 9);

        ASSERT_EQ(table.WriteToFile(path, tag), 0);
        EXPECT_EQ(Get(path), file.bytes);

        // The other version: the sequence numbers come and go with the tag.
        const uint32_t other = tag == Desktop::kDateTag ? Desktop::kDateTagSequence : Desktop::kDateTag;
        std::vector<CDesktopEventBytes> events = Events();
        // From the older to the newer layout the table has no numbers to write, so 0 is expected.
        // The other way the layout has no place for them, and the sample events can stay as they
        // are.
        if (other == Desktop::kDateTagSequence)
            for (auto& e : events) e.sequence = 0;
        ASSERT_EQ(table.WriteToFile(path, other), 0);
        EXPECT_EQ(Get(path), Desktop::Datebook(other, path, "Datebook", 140, FifteenCategories(true), events).bytes);
    }
}

TEST_F(HandheldDesktopFileTest, DatebookVersionAboveTheNewestIsWrittenAsTheNewest)
{
    const std::string path = Path("date.dat");
    CCDKDateTable table;
    CDateRecord record;
    record.SetID(3);
    record.SetTaskWord(12);
    table.AddDateRecordCopy(record);
    // Writing lowers a tag above the newest to the newest, and the table takes that tag over.
    // Reading is strict: the damaged files expect kCdkWrongFileTag for the same value. The task
    // word 12 comes out as the sequence number.
    ASSERT_EQ(table.WriteToFile(path, Desktop::kDateTagSequence + 1), 0);
    EXPECT_EQ(table.GetFileTag(), Desktop::kDateTagSequence);
    CDesktopEventBytes expected;
    expected.id = 3;
    expected.sequence = 12;
    EXPECT_EQ(Get(path), Desktop::Datebook(Desktop::kDateTagSequence, path, "", 128, {}, {expected}).bytes);
}

TEST_F(HandheldDesktopFileTest, RepeatClassesAreNumberedAsTheFrameworkDoes)
{
    std::vector<CDesktopEventBytes> events(4);
    for (size_t i = 0; i < events.size(); ++i) {
        events[i].id = uint32_t(i + 1);
        events[i].repeatKind = i < 3 ? 1 : 2;
        events[i].interval = 1;
    }
    const std::string path = Path("classes.dat");
    CCDKDateTable table;
    for (const auto& e : events) {
        CDateRecord record;
        record.SetID(e.id);
        record.SetRepeatType(e.repeatKind);
        record.SetRepeatInterval(1);
        table.AddDateRecordCopy(record);
    }
    ASSERT_EQ(table.WriteToFile(path, Desktop::kDateTag), 0);
    const Bytes written = Get(path);
    EXPECT_EQ(written, Desktop::Datebook(Desktop::kDateTag, path, "", 128, {}, events).bytes);

    // The four class tags in file order: a new "CDayName", 0x8001 twice, a new "CWeekly".
    std::vector<uint16_t> tags;
    // The braces list characters, so the string keeps its zero bytes.
    const std::string marker = {8, 0, 0, 0, 0, 0}; // repeat field: type 8, no exceptions
    // The two bytes behind a marker are the class tag, low byte first, and the step of 6 goes past
    // the marker so that it is not found again. 0xFFFF brings in a new class by name; 0x8001 is
    // the class flag 0x8000 with index 1, a reference to the first class.
    for (auto at = written.begin();
         (at = std::search(at, written.end(), marker.begin(), marker.end())) != written.end(); at += 6)
        tags.push_back(uint16_t(at[6] | at[7] << 8));
    EXPECT_EQ(tags, (std::vector<uint16_t>{0xFFFF, 0x8001, 0x8001, 0xFFFF}));

    CCDKDateTable back;
    ASSERT_EQ(back.ReadFromFile(path), 0);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(static_cast<const CDateRecord*>(back.GetCustomRecord(i))->GetRepeatType(), i < 3 ? 1 : 2);
}

// A class index from 0x7FFF on does not fit the short tag: it goes as 0x7FFF and a long, as the
// framework writes large indexes.
TEST_F(HandheldDesktopFileTest, LargeClassIndexesTakeTheLongForm)
{
    CCDKDateTable table;
    CDateRecord record;
    record.SetRepeatType(CDateRecord::repeatDaily);
    // Classes and objects share one numbering. The daily class takes index 1 and its 32768 objects
    // the next ones up to 32769, so the weekly class gets 32770, which is 0x8002 and too large for
    // the short tag.
    for (int i = 0; i < 32768; ++i) {
        record.SetID(uint32_t(i));
        table.AddDateRecordCopy(record);
    }
    record.SetRepeatType(CDateRecord::repeatWeekly);
    record.SetWeekdayMask(0x41);
    // Two weeklies are needed: the first writes the class by name, and the second has to refer to
    // it by its large index.
    for (uint32_t id : {90000u, 90001u}) {
        record.SetID(id);
        table.AddDateRecordCopy(record);
    }
    const std::string path = Path("large.dat");
    ASSERT_EQ(table.WriteToFile(path, Desktop::kDateTag), 0);
    const Bytes written = Get(path);
    // The dailies take the indexes 0 to 32768, the first weekly 32769 and its class 0x8002.
    const Bytes longForm = {0xFF, 0x7F, 0x02, 0x80, 0x00, 0x80};
    EXPECT_NE(std::search(written.begin(), written.end(), longForm.begin(), longForm.end()), written.end());

    CCDKDateTable back;
    ASSERT_EQ(back.ReadFromFile(path), 0);
    ASSERT_EQ(back.GetRecordCount(), 32770);
    const auto* last = static_cast<const CCDKDateRecord*>(back.GetRecord(32769));
    EXPECT_EQ(last->GetClassKind(), CDateRecord::repeatWeekly);
    EXPECT_EQ(last->GetDateRecord()->GetWeekdayMask(), 0x41);
}

TEST_F(HandheldDesktopFileTest, EventsWithoutStartOrEndAreSkippedWithTheirIds)
{
    std::vector<CDesktopEventBytes> events = Events();
    // Indexes 1 and 2 are the events 101 and 102, so six of eight remain. A skipped event must
    // still be read to its end and its class entered in the class table; otherwise the later class
    // references would point to the wrong entry.
    events[1].start = -1;
    events[2].end = -1; // the event that brings in the weekly class
    const std::string path = Path("skip.dat");
    Put(path, Desktop::Datebook(Desktop::kDateTag, path, "", 128, {}, events).bytes);
    CCDKDateTable table;
    ASSERT_EQ(table.ReadFromFile(path), 0);
    EXPECT_EQ(table.GetRecordCount(), 6);
    ASSERT_EQ(table.GetSkippedIdCount(), 2);
    EXPECT_EQ(table.GetSkippedId(0), 101u);
    EXPECT_EQ(table.GetSkippedId(1), 102u);
    EXPECT_EQ(table.FindRecordById(101), nullptr);
    // The weekly class lives on although its event is left out: the second weekly refers to it.
    EXPECT_EQ(static_cast<const CDateRecord*>(table.FindRecordById(200)->GetCustomRecord())->GetRepeatType(), 2);
}

TEST_F(HandheldDesktopFileTest, TwoFailingEventsAreLeftOutTheThirdEndsTheRead)
{
    CScopedAssertCounter asserts;
    // With again set, the class is written by name where a reference is due, which makes the event
    // fail.
    auto daily = [](uint32_t id, bool again) {
        CDesktopEventBytes e;
        e.id = id;
        e.repeatKind = 1;
        e.interval = 1;
        e.introduceAgain = again;
        return e;
    };
    const std::string path = Path("damaged.dat");
    // Events 2 and 3 bring in the class the file holds already.
    std::vector<CDesktopEventBytes> events = {daily(1, false), daily(2, true), daily(3, true), daily(4, false),
                                              daily(5, false)};
    Put(path, Desktop::Datebook(Desktop::kDateTag, path, "", 128, {}, events).bytes);
    CCDKDateTable table;
    EXPECT_EQ(table.ReadFromFile(path), kCdkBadFormat) << "the table is not the file: the read says so";
    // Two failures do not stop the read: it goes on behind the bad events and keeps 1, 4 and 5,
    // yet returns kCdkBadFormat. A caller has to look at the code, since the records alone do not
    // tell that some are missing.
    ASSERT_EQ(table.GetRecordCount(), 3);
    EXPECT_EQ(table.GetRecord(0)->GetRecordId(), 1u);
    EXPECT_EQ(table.GetRecord(1)->GetRecordId(), 4u);
    EXPECT_EQ(table.GetRecord(2)->GetRecordId(), 5u);

    // Event 4 is now the third to fail, so event 5 is not reached and event 1 stays alone. The
    // table still held three records from the read before; a new read replaces them.
    events[3].introduceAgain = true;
    Put(path, Desktop::Datebook(Desktop::kDateTag, path, "", 128, {}, events).bytes);
    EXPECT_EQ(table.ReadFromFile(path), kCdkBadFormat);
    ASSERT_EQ(table.GetRecordCount(), 1) << "the third failing event ends the read";
    EXPECT_FALSE(table.IsFileOpen());
}

// ---- Damaged files ------------------------------------------------------------------------------

struct DamageCase {
    const char* name;
    // Picks the table that reads the bytes, not the kind of file they make up: one case gives a
    // Datebook file to the Address Book.
    bool datebook;
    // A function of the path, because the path is part of the file's head and the folder is not
    // known until the test runs.
    std::function<Bytes(const std::string& path)> bytes;
    int error;
};

// Writes all that comes before the count of values. Some cases use the size of this head as the
// offset of the count in a full file, so it must have the same path, empty text and lack of
// categories as the file they change.
Bytes AddressHead(const std::string& path, uint32_t fields, const std::vector<uint16_t>& types)
{
    Desktop out;
    out.Head(Desktop::kAddressTag, path, "");
    out.Categories(128, {});
    out.Schema(74, fields, types);
    return out.bytes;
}

Bytes DateHead(const std::string& path, uint32_t fields, const std::vector<uint16_t>& types)
{
    Desktop out;
    out.Head(Desktop::kDateTag, path, "");
    out.Categories(128, {});
    out.Schema(54, fields, types);
    return out.bytes;
}

// The codes belong to different stages of the read: tag, path and text, categories, schema, count
// and records. A new case should be valid up to its damaged place, or an earlier stage may answer
// with its own code.
const DamageCase kDamage[] = {
    {"address tag unreadable", false, [](const std::string&) { return Bytes{0x00, 0x01}; }, kCdkNoFileTag},
    {"datebook tag unreadable", true, [](const std::string&) { return Bytes{0x00}; }, kCdkNoFileTag},
    {"datebook tag in an address file", false,
     [](const std::string& p) { return Desktop::Datebook(Desktop::kDateTag, p, "", 128, {}, {}).bytes; },
     kCdkWrongFileTag},
    {"datebook tag above the newest", true,
     [](const std::string& p) { return Desktop::Datebook(Desktop::kDateTagSequence + 1, p, "", 128, {}, {}).bytes; },
     kCdkWrongFileTag},
    {"address path beyond its buffer", false,
     [](const std::string&) { return Desktop::AddressBook(std::string(256, 'p'), "", 128, {}, {}).bytes; },
     kCdkBufferTooSmall},
    {"datebook path beyond its buffer", true,
     [](const std::string&) { return Desktop::Datebook(Desktop::kDateTag, std::string(300, 'p'), "", 128, {}, {}).bytes; },
     kCdkBufferTooSmall},
    {"datebook text beyond its buffer", true,
     [](const std::string& p) { return Desktop::Datebook(Desktop::kDateTag, p, std::string(512, 't'), 128, {}, {}).bytes; },
     kCdkBufferTooSmall},
    {"category name beyond its buffer", false,
     [](const std::string& p) {
         return Desktop::AddressBook(p, "", 128, {{1, 5, 0, std::string(256, 'c'), ""}}, {}).bytes;
     },
     kCdkBufferTooSmall},
    {"seventeen categories", true,
     [](const std::string& p) {
         std::vector<CDesktopCategoryBytes> many;
         // "Unfiled" takes one of the sixteen places, so the sixteenth category here is one too
         // many. The IDs all differ, which keeps kErrDuplicateID out of the way, and i % 16 keeps
         // the index below 16.
         for (int i = 1; i <= 16; ++i) many.push_back({i % 16, uint32_t(i), 0, "c", ""});
         return Desktop::Datebook(Desktop::kDateTag, p, "", 128, many, {}).bytes;
     },
     CPCategoryMgr::kErrFull},
    {"two categories of one ID", false,
     [](const std::string& p) { return Desktop::AddressBook(p, "", 128, {{1, 5, 0, "a", ""}, {2, 5, 0, "b", ""}}, {}).bytes; },
     CPCategoryMgr::kErrDuplicateID},
    {"31 address field types", false,
     [](const std::string& p) {
         std::vector<uint16_t> types = Desktop::AddressTypes();
         // The list grows to 31 types while the field count stays at 30, so it is the length of
         // the list that is refused.
         types.push_back(1);
         return AddressHead(p, 30, types);
     },
     kCdkBadFormat},
    {"16 datebook field types", true,
     [](const std::string& p) {
         std::vector<uint16_t> types = Desktop::DateTypes();
         types.push_back(1);
         return DateHead(p, 15, types);
     },
     kCdkBadFormat},
    {"no address fields per record", false,
     [](const std::string& p) {
         Bytes b = AddressHead(p, 0, Desktop::AddressTypes());
         Desktop tail;
         // A count for one address follows, so the refusal comes from the zero fields and not from
         // a missing count.
         tail.U32(30);
         b.insert(b.end(), tail.bytes.begin(), tail.bytes.end());
         return b;
     },
     kCdkBadFormat},
    {"no datebook fields per record", true, [](const std::string& p) { return DateHead(p, 0, Desktop::DateTypes()); },
     kCdkBadFormat},
    {"address count beyond the file", false,
     [](const std::string& p) {
         Bytes b = Desktop::AddressBook(p, "", 128, {}, {CDesktopAddressBytes{}}).bytes;
         Desktop big;
         // The file counts values, 30 to an address: 1000 addresses are announced where one
         // follows.
         big.U32(30 * 1000);
         const size_t at = AddressHead(p, 30, Desktop::AddressTypes()).size();
         std::copy(big.bytes.begin(), big.bytes.end(), b.begin() + long(at));
         return b;
     },
     kCdkShortRead},
    {"datebook count beyond the file", true,
     [](const std::string& p) {
         Bytes b = DateHead(p, 15, Desktop::DateTypes());
         Desktop big;
         big.U32(0x7FFFFFF0);
         b.insert(b.end(), big.bytes.begin(), big.bytes.end());
         return b;
     },
     kCdkShortRead},
    {"address integer field of another type", false,
     [](const std::string& p) {
         Bytes b = Desktop::AddressBook(p, "", 128, {}, {CDesktopAddressBytes{}}).bytes;
         // The 4 steps over the count to the first field, which begins with its type; 1 is an
         // integer and 3 a date.
         const size_t at = AddressHead(p, 30, Desktop::AddressTypes()).size() + 4;
         b[at] = 3; // the record ID as a date
         return b;
     },
     kCdkBadFormat},
    {"address text field of another type", false,
     [](const std::string& p) {
         Bytes b = Desktop::AddressBook(p, "", 128, {}, {CDesktopAddressBytes{}}).bytes;
         // Behind the count, the three fields before the last name take 8 bytes each, type and
         // integer together.
         const size_t at = AddressHead(p, 30, Desktop::AddressTypes()).size() + 4 + 3 * 8;
         b[at] = 1; // the last name as an integer
         return b;
     },
     kCdkBadFormat},
    {"address schema calls a text field an integer", false,
     [](const std::string& p) {
         std::vector<uint16_t> types = Desktop::AddressTypes();
         // The address below is written as usual; it is the schema in the head that disagrees with
         // it.
         types[4] = 1;
         Desktop out;
         out.Head(Desktop::kAddressTag, p, "");
         out.Categories(128, {});
         out.Schema(74, 30, types);
         out.U32(30);
         out.Address({});
         return out.bytes;
     },
     kCdkBadFormat},
    {"address record cut short", false,
     [](const std::string& p) {
         Bytes b = Desktop::AddressBook(p, "", 128, {}, {CDesktopAddressBytes{}, CDesktopAddressBytes{}}).bytes;
         b.resize(b.size() - 6); // the last field's type and two bytes of its value stay
         return b;
     },
     kCdkShortRead},
    {"datebook class index beyond the table", true,
     [](const std::string& p) {
         CDesktopEventBytes e;
         e.repeatKind = 1;
         Bytes b = Desktop::Datebook(Desktop::kDateTag, p, "", 128, {}, {e}).bytes;
         const std::string name = "CDayName";
         auto at = std::search(b.begin(), b.end(), name.begin(), name.end());
         // The new-class form becomes a reference to index 5 of a table of two entries.
         const long tag = long(at - b.begin()) - 6;
         b.erase(b.begin() + tag + 2, at + long(name.size()));
         b[size_t(tag)] = 0x05;
         b[size_t(tag) + 1] = 0x80;
         return b;
     },
     kCdkBadFormat},
    {"datebook text field of another type", true,
     [](const std::string& p) {
         Bytes b = Desktop::Datebook(Desktop::kDateTag, p, "", 128, {}, {CDesktopEventBytes{}}).bytes;
         // The 4 bytes of the count and five fields of 8 bytes lead to the description. One
         // failing event does not end a read, but its code still comes back.
         const size_t at = DateHead(p, 15, Desktop::DateTypes()).size() + 4 + 5 * 8;
         b[at] = 1; // the description as an integer: the only event fails
         return b;
     },
     kCdkBadFormat},
    {"datebook exceptions beyond the file", true,
     [](const std::string& p) {
         CDesktopEventBytes e;
         e.exceptions = {1, 2};
         Bytes b = Desktop::Datebook(Desktop::kDateTag, p, "", 128, {}, {e}).bytes;
         const size_t at = b.size() - 2 - 8 - 2; // the exception count before two dates and the tag
         // The count becomes 0x7FFF, or 32767 exceptions, where two follow.
         b[at] = 0xFF;
         b[at + 1] = 0x7F;
         return b;
     },
     kCdkShortRead},
};

TEST_F(HandheldDesktopFileTest, DamagedFilesEndTheReadWithTheirCode)
{
    CScopedAssertCounter asserts;
    for (const DamageCase& c : kDamage) {
        SCOPED_TRACE(c.name);
        const std::string path = Path("damaged.dat");
        Put(path, c.bytes(path));
        // A fresh table for each case, so nothing carries over from the one before, and both kinds
        // are read through the base class.
        std::unique_ptr<CCDKTable> table;
        if (c.datebook)
            table = std::make_unique<CCDKDateTable>();
        else
            table = std::make_unique<CCDKAddrTable>();
        EXPECT_EQ(table->ReadFromFile(path), c.error);
        EXPECT_FALSE(table->IsFileOpen());
    }
}

TEST_F(HandheldDesktopFileTest, OpeningAndWritingFailures)
{
    std::vector<std::unique_ptr<CCDKTable>> tables;
    tables.push_back(std::make_unique<CCDKAddrTable>());
    tables.push_back(std::make_unique<CCDKDateTable>());
    for (const auto& table : tables) {
        SCOPED_TRACE(table->GetKindName());
        EXPECT_EQ(table->ReadFromFile(""), kCdkEmptyPath);
        EXPECT_EQ(table->WriteToFile("", 0), kCdkEmptyPath);
        EXPECT_EQ(table->ReadFromFile(Path("missing.dat")), kCdkCannotOpen);
        EXPECT_EQ(table->WriteToFile(Path("no/such/folder.dat"), 0), kCdkCannotOpen);

        // Another opener holds the file: no sharing.
        const std::string held = Path("held.dat");
        ASSERT_EQ(table->WriteToFile(held, 0), 0);
        const Bytes before = Get(held);
        {
            // The other opener denies writing and not reading, yet the read fails too, because the
            // table asks for the file without sharing it. The block closes the other file, so the
            // read after it must succeed.
            CFile other;
            ASSERT_TRUE(other.Open(held.c_str(), CFile::modeRead | CFile::shareDenyWrite));
            EXPECT_EQ(table->ReadFromFile(held), kCdkCannotOpen);
            EXPECT_EQ(table->WriteToFile(held, 0), kCdkCannotOpen);
        }
        // The bytes are compared because an open that truncates before it is refused would leave
        // an empty file.
        EXPECT_EQ(Get(held), before) << "a refused write leaves the file as it was";
        EXPECT_EQ(table->ReadFromFile(held), 0);
    }

    // A full disk.
    CCDKAddrTable table;
    // 2000 notes of 200 characters make 400000 bytes, well past the limit of 102400 set below, so
    // the file can be opened but not written to its end.
    for (int i = 0; i < 2000; ++i) {
        CAddressRecord record;
        record.SetNote(std::string(200, 'x'));
        table.AddAddressRecordCopy(record);
    }
    {
        CFileSizeLimit limit(100 * 1024);
        EXPECT_EQ(table.WriteToFile(Path("full.dat")), kCdkWriteFailed);
    }
    EXPECT_FALSE(table.IsFileOpen());
}

// The table's own line-end copies: no destination is an error of its own.
struct CLineEnds : CCDKAddrTable {
    using CCDKTable::AddCarriageReturns;
    using CCDKTable::AddCarriageReturnsLimited;
    using CCDKTable::RemoveCarriageReturns;
};

TEST_F(HandheldDesktopFileTest, LineEndCopiesOfTheTable)
{
    std::string out;
    EXPECT_EQ(CLineEnds::AddCarriageReturns("a\nb", nullptr, 3), kCdkNoDestination);
    EXPECT_EQ(CLineEnds::AddCarriageReturns("a\nb", &out, 3), 0);
    EXPECT_EQ(out, "a\r\nb");
    // With room for 2, "a" leaves one place and the line end needs two. It is not split, so the
    // result is 1.
    EXPECT_EQ(CLineEnds::AddCarriageReturnsLimited("a\nb", out, 3, 2), 1u);
    // The result counts the 4 characters taken from the source, not the 3 that remain in out.
    EXPECT_EQ(CLineEnds::RemoveCarriageReturns(out, "a\r\nb", 4), 4u);
    EXPECT_EQ(out, "a\nb");
}

TEST_F(HandheldDesktopFileTest, CloneCopiesRecordsSchemaAndCategories)
{
    const std::string path = Path("date.dat");
    Put(path, Desktop::Datebook(Desktop::kDateTagSequence, path, "text", 140, FifteenCategories(true), Events()).bytes);
    CCDKDateTable table;
    ASSERT_EQ(table.ReadFromFile(path), 0);
    std::unique_ptr<CCDKTable> copy = table.Clone();
    ASSERT_NE(dynamic_cast<CCDKDateTable*>(copy.get()), nullptr);
    ASSERT_EQ(copy->GetRecordCount(), table.GetRecordCount());
    for (int i = 0; i < table.GetRecordCount(); ++i) {
        EXPECT_TRUE(copy->GetRecord(i)->IsSameAs(*table.GetRecord(i)));
        // Equal values are not enough: a copy that shared its records would pass IsSameAs and then
        // change along with the original.
        EXPECT_NE(copy->GetCustomRecord(i), table.GetCustomRecord(i)) << "a deep copy";
    }
    EXPECT_NE(copy->GetCategoryMgr(), table.GetCategoryMgr());
    EXPECT_EQ(copy->GetCategoryMgr()->GetCount(), 16);
    // The bytes also cover what the loop does not compare, such as the table text, the categories,
    // and the status and sequence numbers that IsSameAs leaves out.
    ASSERT_EQ(copy->WriteToFile(path, Desktop::kDateTagSequence), 0);
    EXPECT_EQ(Get(path), Desktop::Datebook(Desktop::kDateTagSequence, path, "text", 140, FifteenCategories(true),
                                           Events()).bytes);

    // The same for the Address Book.
    const std::string addressPath = Path("address.dat");
    Put(addressPath, Desktop::AddressBook(addressPath, "t", 131, FifteenCategories(false), Addresses()).bytes);
    CCDKAddrTable addresses;
    ASSERT_EQ(addresses.ReadFromFile(addressPath), 0);
    std::unique_ptr<CCDKTable> addressCopy = addresses.Clone();
    ASSERT_EQ(addressCopy->WriteToFile(addressPath, 0), 0);
    EXPECT_EQ(Get(addressPath), Desktop::AddressBook(addressPath, "t", 131, FifteenCategories(false), Addresses()).bytes);
}

TEST_F(HandheldDesktopFileTest, RecordEquality)
{
    CScopedAssertCounter asserts;
    const std::string path = Path("date.dat");
    Put(path, Desktop::Datebook(Desktop::kDateTag, path, "", 128, {}, Events()).bytes);
    CCDKDateTable dates;
    ASSERT_EQ(dates.ReadFromFile(path), 0);

    struct Case {
        const char* name;
        // Index into Events: 0 has an alarm and no repeat, 1 to 6 are the repeat kinds.
        int record;
        std::function<void(CDateRecord&)> change;
        bool same;
    };
    // Status, position, the first two extras and the sequence number do not count for equality;
    // the third extra does. Alarm unit and advance count while the alarm is on. A repeat value
    // counts for the kinds that use it: the weekday matters to a daily event but not to a weekly
    // one, which goes by its mask, and the interval of an event without a repeat is ignored.
    const Case cases[] = {
        {"status", 0, [](CDateRecord& r) { r.SetStatus(9); }, true},
        {"position", 0, [](CDateRecord& r) { r.SetPosition(9); }, true},
        {"first extra", 0, [](CDateRecord& r) { r.SetExtra1(9); }, true},
        {"second extra", 0, [](CDateRecord& r) { r.SetExtra2(9); }, true},
        {"sequence", 0, [](CDateRecord& r) { r.SetTaskWord(9); }, true},
        {"third extra", 0, [](CDateRecord& r) { r.SetExtra3(9); }, false},
        {"description case", 0, [](CDateRecord& r) { r.SetDescription("lunch"); }, false},
        {"advance with the alarm set", 0, [](CDateRecord& r) { r.SetAlarmAdvance(1); }, false},
        {"unit with the alarm set", 0, [](CDateRecord& r) { r.SetAlarmUnit(1); }, false},
        {"advance without an alarm", 1, [](CDateRecord& r) { r.SetAlarmAdvance(1); }, true},
        {"daily weekday", 1, [](CDateRecord& r) { r.SetWeekday(3); }, false},
        {"daily extra", 1, [](CDateRecord& r) { r.SetRepeatExtra(0); }, false},
        {"weekly mask", 2, [](CDateRecord& r) { r.SetWeekdayMask(1); }, false},
        {"weekly weekday", 2, [](CDateRecord& r) { r.SetWeekday(6); }, true},
        {"weekly exception", 2, [](CDateRecord& r) { r.SetExceptions({1}); }, false},
        {"monthly week", 3, [](CDateRecord& r) { r.SetWeekOfMonth(0); }, false},
        {"monthly day", 4, [](CDateRecord& r) { r.SetDayOfMonth(1); }, false},
        {"yearly month", 5, [](CDateRecord& r) { r.SetMonthIndex(1); }, false},
        {"repeat end", 5, [](CDateRecord& r) { r.SetRepeatEnd(1); }, false},
        {"not repeating: interval", 0, [](CDateRecord& r) { r.SetRepeatInterval(4); }, true},
    };
    for (const Case& c : cases) {
        // Every case starts from a new clone, so changes do not add up and the table's own record
        // stays the reference.
        std::unique_ptr<CCDKRecord> copy = dates.GetRecord(c.record)->Clone();
        c.change(*static_cast<CDateRecord*>(copy->GetCustomRecord()));
        EXPECT_EQ(copy->IsSameAs(*dates.GetRecord(c.record)), c.same) << c.name;
    }

    CCDKAddrRecord address;
    EXPECT_FALSE(address.IsSameAs(*dates.GetRecord(0))) << "another kind";
    std::unique_ptr<CCDKRecord> other = address.Clone();
    // The text is changed and then put back, so the equality at the end rests on the values held
    // and not on whether the record was edited.
    static_cast<CAddressRecord*>(other->GetCustomRecord())->SetCustom(2, "x");
    EXPECT_FALSE(other->IsSameAs(address));
    static_cast<CAddressRecord*>(other->GetCustomRecord())->SetCustom(2, "");
    other->SetStatus(4);
    other->SetPosition(5);
    EXPECT_TRUE(other->IsSameAs(address)) << "status and position are not compared";
}

} // namespace
