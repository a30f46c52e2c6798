/*
 * Lays out whole databases as layouts from 31 to 82 hold them, reads them into a CDatabaseData and
 * checks records, columns and view settings. The input is TopicPart followed by DatabasePart;
 * below 49 both are built by hand, from 49 on the first comes from the program's own writer. What
 * was read is saved in 93, 69 and 78, read again and saved once more, which must give the same
 * bytes. Another test cuts the input inside a column, and the last sends date and list columns
 * through the element entry.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "database/DatabaseFixture.h"
#include "database/OldColumns.h"
#include "database/RecordBuilder.h"
#include "support/RecordBytes.h"
#include "support/ScopedHost.h"
#include "topics/KorvaneArchive.h"
#include "topics/TopicsHost.h"

namespace {

using Bytes = std::vector<BYTE>;

// Written through the program's archive, which keeps the older column objects until it closes.
Bytes WriteDatabase(CDatabaseData& db, int version)
{
    CThreadContextScope scope(GetWriteVersion, SetWriteVersion, version);
    CMemFile file;
    {
        CKorvaneArchive ar(&file, CArchive::store);
        db.Serialize(ar);
        ar.Close();
    }
    return file.Detach();
}

size_t FirstDifference(const Bytes& a, const Bytes& b)
{
    size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i])
        ++i;
    return i == a.size() && i == b.size() ? a.size() : i;
}

const std::vector<std::string> kNames = {"x", "y", "z"};
const std::vector<std::string> kFolders = {"Work", "", "Home"};
constexpr int kFlagsByteFrom = 39, kFormPartFrom = 48, kHeadersFrom = 52;

// From 39 to 51 the folder names are a text column in the database part; from 52 on each record
// has a header instead. Of the tested versions 45 and 50 fall in that range, so folders are
// checked for those alone.
bool HasFolderColumn(int version) { return version >= kFlagsByteFrom && version < kHeadersFrom; }

// The oldest element record (below 49) of an item without a document.
Bytes OldestElement(int version, const std::string& caption)
{
    CRecord r;
    r.Word(0).String(caption).Zeros(12).Word(0).Dword(0).String("");
    if (version >= 38)
        r.Byte(0);
    return r.bytes;
}

// The document part of an older column, written the way that version lays it out.
Bytes ColumnDocPart(int version, const std::string& caption)
{
    CDocData doc;
    doc.SetCaption(caption);
    // Below 49 the layout 69 record serves only for its flags byte, second from the end.
    Bytes current = WriteRecordBytes(doc, version < 49 ? 69 : version);
    if (version >= 49)
        return current;
    CRecord r;
    r.Raw(OldestElement(version, caption)).Word(0).String("");
    if (version < 45)
        r.Byte(0);
    return r.Byte(current[current.size() - 2]).bytes;
}

// The common part and the rich texts of a CStringCol.
Bytes TextColumn(int version, const std::string& caption, const std::vector<std::string>& texts)
{
    CRecord r;
    r.Raw(ColumnDocPart(version, caption));
    if (version >= 39)
        r.Byte(0);
    if (version >= 59)
        r.Dword(0xFFFFFFFF);
    if (version >= 74)
        r.Strings(texts).Strings(std::vector<std::string>(texts.size()));
    if (version < 39)
        r.Word(0);
    return r.Strings(texts).bytes;
}

Bytes NumberColumn(int version, const std::string& caption, const std::vector<double>& numbers)
{
    CRecord r;
    r.Raw(ColumnDocPart(version, caption));
    if (version >= 39)
        r.Byte(0);
    if (version >= 59)
        r.Dword(0xFFFFFFFF);
    if (version >= 74)
        r.Strings({"1", "2", "3"}).Strings({"", "", ""});
    // Before 39 numbers are unsigned double words, so only whole numbers from 0 up can be passed;
    // from 39 on they are doubles.
    if (version < 39) {
        r.Word(0).Word(int(numbers.size()));
        for (double d : numbers)
            r.Dword(uint32_t(d));
    } else {
        r.Word(int(numbers.size()));
        for (double d : numbers)
            r.Double(d);
    }
    return r.bytes;
}

// The tag an MFC archive puts before the first object of a class: 0xFFFF, a schema word of 0, the
// length of the name and the name without a terminator. CStringCol gives FF FF 00 00 0A 00 and ten
// characters. A second object of the same class would take a back reference instead.
Bytes NewClass(const char* name)
{
    CRecord r;
    r.Word(0xFFFF).Word(0).Word(int(std::string(name).size()));
    return r.Raw(Bytes(name, name + std::string(name).size())).bytes;
}

// Position i holds i, so the records keep their order: for 3 the words are 3, 0, 1, 2, before the
// closing fields.
Bytes IdentityMap(int n)
{
    CRecord r;
    r.Word(n);
    for (int i = 0; i < n; ++i)
        r.Word(i);
    return r.Word(0).Byte(1).String("").bytes;
}

// The database part from the tables of the older formats: three records, record view, current
// field 1.
Bytes DatabasePart(int version)
{
    CRecord r;
    // Up to 32 a filter comes first and no record view is stored, which is why the test expects
    // record view only above 32.
    if (version <= 32) {
        r.Word(0).Word(1).Word(2).Word(3).String("a").String("b"); // a filter
        r.Raw(IdentityMap(3));
        r.Word(2).Dword(7).Dword(9).Dword(1); // reference numbers
        r.Word(3).Zeros(4).Zeros(16).Dword(1).Zeros(12);
        return r.bytes;
    }
    if (version < kFlagsByteFrom) {
        r.Raw(IdentityMap(3)).Word(3).Byte(0x01).Zeros(16).Dword(1).Zeros(12);
        return r.bytes;
    }
    r.Raw(IdentityMap(3)).Word(3);
    // Bit 0x01 is record view. 0x04, 0x20 and 0x100 each announce a double word at the end of the
    // part. 0x100 does not fit in a byte, so 0x80 says that the flags themselves take a double
    // word: 82 gives 0x1A5 in four bytes, 78 gives 0x05 in one.
    uint32_t flags = 0x01;
    if (version >= 75)
        flags |= 0x04;
    if (version >= 80)
        flags |= 0x20 | 0x80 | 0x100;
    if (flags & 0x80)
        r.Dword(flags);
    else
        r.Byte(int(flags));
    r.Word(1);
    if (version >= kHeadersFrom) {
        for (int i = 0; i < 3; ++i) {
            const uint32_t created = 0x40, handheld = 0x80;
            // The header's bits announce the fields at the end of the record, so the two must
            // agree. At 78 the header is 0xC0 and the record takes 4+4+1+4+1+1+4+8 = 27 bytes; at
            // 72 it is 0 and the record takes 15.
            uint32_t header = version >= 75 ? created : 0;
            if (version >= 77)
                header |= handheld;
            r.Dword(header).Dword(0).String("");
            if (version >= 59)
                r.Dword(0xFFFFFFFF);
            if (version >= 69)
                r.Byte(0);
            if (version >= 72)
                r.Byte(0);
            if (header & created)
                r.Dword(0);
            if (header & handheld)
                r.Dword(0).Dword(0);
        }
    } else {
        r.Raw(TextColumn(version, "", kFolders));
    }
    if (flags & 0x04)
        r.Dword(0);
    if (flags & 0x20)
        r.Dword(0xFFFFFFFF);
    if (flags & 0x100)
        r.Dword(0xFFFFFFFF);
    return r.bytes;
}

class OldDatabaseTest : public DatabaseTest, public ::testing::WithParamInterface<int>
{
protected:
    CScopedHost<ITopicKinds> kinds{TopicsHost().kinds, &GetDatabaseTopicKinds()};

    // The record part in front of the database part: from 49 on the program's own writer gives
    // it (the columns go out in their older classes), below that the test lays it out.
    Bytes TopicPart(int version)
    {
        if (version < 49) {
            CRecord r;
            r.Raw(OldestElement(version, "Db")).Byte(0).Word(2);
            r.Raw(NewClass("CStringCol")).Raw(TextColumn(version, "Name", kNames));
            r.Raw(NewClass("CNumericCol")).Raw(NumberColumn(version, "Qty", {1, 2, 3}));
            return r.bytes;
        }
        CDatabaseData* db = AddDatabase({"Name"});
        CColumnData* qty = db->AddColumn(FK_NUMERIC, "Qty", false);
        db->AddRecords(3, false);
        for (int i = 0; i < 3; ++i) {
            // Qty, though added later, sits at index 0, so Name is column 1 here.
            db->GetColumn(1)->SetCellTextValue(i, kNames[size_t(i)]);
            qty->GetCell(i).SetNumberValue(i + 1, true);
        }
        // The qualified Serialize call below stops short of the database's own part, which
        // DatabasePart supplies.
        CThreadContextScope scope(GetWriteVersion, SetWriteVersion, version);
        CMemFile file;
        {
            CKorvaneArchive ar(&file, CArchive::store);
            if (version >= kFormPartFrom)
                db->CFormData::Serialize(ar);
            else
                db->CCollectionData::Serialize(ar);
            ar.Close();
        }
        return file.Detach();
    }

    // Looks up by caption, so the checks do not depend on the column order; gives null when the
    // caption is missing, which the callers test.
    static CColumnData* ColumnNamed(CDatabaseData& db, const std::string& caption)
    {
        for (int i = 0; i < db.GetColumnCount(); ++i)
            if (db.GetColumn(i)->GetCaption() == caption)
                return db.GetColumn(i);
        return nullptr;
    }

    // What the test checks of a database read from any generation.
    static void ExpectContent(CDatabaseData& db, int version, bool folders, bool recordView)
    {
        ASSERT_EQ(db.GetRecordCount(), 3) << version;
        ASSERT_EQ(db.GetColumnCount(), 2) << version;
        CColumnData* name = ColumnNamed(db, "Name");
        CColumnData* qty = ColumnNamed(db, "Qty");
        ASSERT_TRUE(name && qty) << version;
        EXPECT_EQ(qty->GetKind(), FK_NUMERIC) << version;
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(name->GetCellValueText(db.GetRecordCellIndex(i)), kNames[size_t(i)]) << version;
            double number = 0;
            EXPECT_TRUE(qty->GetCellConst(db.GetRecordCellIndex(i)).GetNumberValue(number)) << version;
            EXPECT_EQ(number, i + 1) << version;
            if (folders) {
                EXPECT_EQ(db.GetRecord(i)->GetFolders(), kFolders[size_t(i)]) << version;
            }
        }
        EXPECT_EQ(db.IsRecordView(), recordView) << version;
        EXPECT_EQ(db.GetCurrentFieldIndex(), 1) << version;
        EXPECT_NE(db.GetCurrentColumn(), nullptr) << version;
    }
};

// The values fall on both sides of the layout steps: 32 and 35 around the filter, 45 and 50 around
// the element record of 49, 50 and 59 around the headers of 52, 73 and 74 around the added texts,
// 78 and 82 around the wide flags.
INSTANTIATE_TEST_SUITE_P(Formats, OldDatabaseTest, ::testing::Values(31, 32, 35, 45, 50, 59, 72, 73, 74, 78, 82));

TEST_P(OldDatabaseTest, ReadsAndSavesBackInEveryGeneration)
{
    const int version = GetParam();
    Bytes bytes = TopicPart(version);
    const Bytes part = DatabasePart(version);
    bytes.insert(bytes.end(), part.begin(), part.end());

    CDatabaseData db;
    ReadRecordBytes(db, bytes, version);
    ExpectContent(db, version, HasFolderColumn(version), version > 32);
    // The expectations follow the version first read, not the target: record view absent in 31
    // stays off in 93, and folders read from 45 must come back from each target.
    for (int target : {93, 69, 78}) {
        const Bytes saved = WriteDatabase(db, target);
        CDatabaseData back;
        ReadRecordBytes(back, saved, target);
        ExpectContent(back, target, HasFolderColumn(version), version > 32);
        EXPECT_EQ(WriteDatabase(back, target), saved) << version << " saved in " << target;
    }
    if (version >= 69) { // the program writes these generations itself: the same bytes again
        const Bytes again = WriteDatabase(db, version);
        const size_t at = FirstDifference(again, bytes);
        EXPECT_EQ(at, again.size()) << version << " of " << bytes.size() << ": "
                                    << (at < again.size() ? int(again[at]) : -1) << " for "
                                    << (at < bytes.size() ? int(bytes[at]) : -1);
    }
}

TEST_P(OldDatabaseTest, DamageInAColumnKeepsWhatCameBefore)
{
    const int version = GetParam();
    Bytes bytes = TopicPart(version);
    // In the hand-laid parts six bytes reach into the last double from 39 on, leaving two of its
    // eight; below 39 they take the last double word and half of the one before.
    bytes.resize(bytes.size() - 6); // into the values of the last column in the file, Qty
    CDatabaseData db;
    bool threw = false;
    try {
        ReadRecordBytes(db, bytes, version);
    } catch (const CArchiveException&) {
        threw = true;
    }
    // Damage may surface as an exception or as an error code kept by the data file host; either
    // counts.
    EXPECT_TRUE(threw || TopicsHost().dataFiles.Get().GetArchiveErrorCode() != 0) << version;
    // The code lives in the shared host, so it is cleared before it can reach the next test.
    TopicsHost().dataFiles.Get().SetArchiveErrorCode(0);
    ASSERT_GE(db.GetColumnCount(), 1) << version;
    EXPECT_NE(ColumnNamed(db, "Name"), nullptr) << version << ": the column before the damage";
}

} // namespace

namespace {

// Through the topics' element entry, as a data file saved in an older format holds it: the
// columns go out as older classes and come back as column elements of the same kinds.
TEST_F(DatabaseTest, ElementEntryInTheSaveAsFormatsKeepsColumnKinds)
{
    CScopedHost<ITopicKinds> kinds{TopicsHost().kinds, &GetDatabaseTopicKinds()};
    CDatabaseData* db = AddDatabase({"Name"});
    CColumnData* when = db->AddColumn(FK_DATE, "When", false);
    CColumnData* pick = db->AddColumn(FK_LIST, "Pick", false);
    pick->GetDefaultProperty().SetListValues({"a", "b"}, true);
    db->AddRecords(2, false);
    for (int i = 0; i < 2; ++i) {
        when->GetCell(i).SetDateValue(CCalDate(i + 1, 3, 1999), true);
        // The default property is copied first because it carries the list; then 1 - i picks "b"
        // for record 0 and "a" for record 1.
        pick->GetCell(i) = pick->GetDefaultProperty();
        pick->GetCell(i).SetListIndex(1 - i, true);
    }
    for (int version : {69, 78}) {
        const std::vector<BYTE> bytes = Write(db, version);
        std::unique_ptr<CElementData> back(Read(bytes, version));
        ASSERT_NE(back, nullptr) << version;
        CDatabaseData* read = back->AsDatabase();
        ASSERT_NE(read, nullptr) << version;
        ASSERT_EQ(read->GetColumnCount(), 3) << version;
        // Columns added later take the lower index: Pick is 0, When 1 and Name 2.
        CColumnData* date = read->GetColumn(1);
        ASSERT_EQ(date->GetCaption(), "When") << version;
        EXPECT_EQ(date->GetKind(), FK_DATE) << version;
        CCalDate value;
        ASSERT_TRUE(date->GetCellConst(read->GetRecordCellIndex(1)).GetDateValue(value)) << version;
        EXPECT_EQ(value.Value(), CCalDate(2, 3, 1999).Value()) << version;
        CColumnData* list = read->GetColumn(0);
        ASSERT_EQ(list->GetCaption(), "Pick") << version;
        if (version < 72) {
            EXPECT_EQ(list->GetKind(), FK_TEXT) << "a list goes out as text before 72";
            EXPECT_EQ(list->GetCellValueText(read->GetRecordCellIndex(0)), "b");
        } else {
            EXPECT_EQ(list->GetKind(), FK_LIST);
            EXPECT_EQ(list->GetCellConst(read->GetRecordCellIndex(0)).GetListIndex(), 1);
        }
        EXPECT_EQ(Write(back.get(), version), bytes) << version;
    }
}

} // namespace
