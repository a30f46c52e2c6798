#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "database/DatabaseFixture.h"
#include "platform/Guid.h"
#include "support/AssertCounter.h"
#include "support/RecordBytes.h"

namespace {

using Bytes = std::vector<BYTE>;

void Append(Bytes& out, std::initializer_list<int> bytes)
{
    for (int b : bytes)
        out.push_back(BYTE(b));
}
void AppendDword(Bytes& out, uint32_t v) { Append(out, {int(v & 0xFF), int(v >> 8 & 0xFF), int(v >> 16 & 0xFF), int(v >> 24)}); }

GUID GuidOf(int seed)
{
    GUID guid{};
    auto* bytes = reinterpret_cast<BYTE*>(&guid);
    for (int i = 0; i < 16; ++i)
        bytes[i] = BYTE(seed + i);
    return guid;
}

// The record header the file holds for a record made by MakeDatabase at a version.
Bytes Header(int version, uint32_t flags, int colour, uint32_t created, uint32_t h1, uint32_t h2, int guidSeed)
{
    Bytes out;
    AppendDword(out, flags);
    AppendDword(out, 0);              // link id
    Append(out, {0});                 // folders
    AppendDword(out, 0xFFFFFFFF);     // record tag: none
    Append(out, {0, colour});         // no sync record, the caption colour
    AppendDword(out, created);
    AppendDword(out, h1);
    AppendDword(out, h2);
    if (version >= 'X')
        AppendDword(out, 0);          // no clone key
    if (version >= '\\') {
        const GUID guid = GuidOf(guidSeed);
        const auto* bytes = reinterpret_cast<const BYTE*>(&guid);
        out.insert(out.end(), bytes, bytes + 16);
    }
    return out;
}

class DatabaseArchiveTest : public DatabaseTest, public ::testing::WithParamInterface<int>
{
protected:
    // Two text columns, three records shown as "x", "y", "z" over "1", "2", "3"; the map is
    // 2, 0, 1 after a sort, the second record bookmarked, the third with handheld values.
    CDatabaseData* MakeDatabase()
    {
        CDatabaseData* db = AddDatabase({"Name", "No"});
        Fill(db, {"z", "x", "y"});
        Fill(db, {"3", "1", "2"}, 2);
        db->GetRecordMap().Sort(db, "Name", true);
        for (int i = 0; i < db->GetRecordCount(); ++i) {
            CRecordData* record = db->GetRecord(i);
            record->SetCreatedTimeRaw(CTime(0x01020304 + i));
            record->SetGuidRaw(GuidOf(0x10 * (i + 1)));
            record->SetAttributesRaw((record->GetAttributes() & ~Attr::CaptionColorMask) |
                                     uint32_t(i + 1) << Attr::CaptionColorShift);
        }
        db->GetRecord(1)->SetAttributesRaw(db->GetRecord(1)->GetAttributes() | Attr::Bookmark);
        db->GetRecord(2)->SetHandheldValues(5, 6);
        db->SetCurrentRecord(1);
        return db;
    }
};

INSTANTIATE_TEST_SUITE_P(Versions, DatabaseArchiveTest, ::testing::Values('S', 'U', 'V', 'W', 'X', '[', '\\', ']'));

TEST_P(DatabaseArchiveTest, DatabasePartMatchesTheFormatAndIsRewrittenByteForByte)
{
    const int version = GetParam();
    CDatabaseData* db = MakeDatabase();
    ASSERT_EQ(db->GetRecordCellIndex(0), 2) << "a map 2, 0, 1";
    ASSERT_EQ(db->GetRecordCellIndex(1), 0);
    ASSERT_EQ(db->GetRecordCellIndex(2), 1);

    Bytes expected;
    Append(expected, {3, 0, 0, 0, 1, 0, 2, 0}); // the written map is the identity
    Append(expected, {1, 0, 1, 4, 'N', 'a', 'm', 'e'}); // current 1, ascending, "Name"
    Append(expected, {3, 0});                           // records
    AppendDword(expected, 0x1A4);                       // current column, widths, DWORD
    Append(expected, {0, 0});                           // current field index
    const Bytes h2 = Header(version, 0xC0, 3, 0x01020306, 5, 6, 0x30);
    const Bytes h1 = Header(version, 0x4C0, 2, 0x01020305, 0, 0, 0x20);
    const Bytes h0 = Header(version, 0xC0, 1, 0x01020304, 0, 0, 0x10);
    for (const Bytes* h : {&h2, &h1, &h0})
        expected.insert(expected.end(), h->begin(), h->end());
    AppendDword(expected, 1);          // the current column's child index
    AppendDword(expected, 0xFFFFFFFF); // row-header width: the grid's default
    AppendDword(expected, 0xFFFFFFFF); // header-row height

    const Bytes first = WriteRecordBytes(*db, version);
    ASSERT_GE(first.size(), expected.size());
    const Bytes tail(first.end() - std::ptrdiff_t(expected.size()), first.end());
    for (size_t i = 0; i < expected.size(); ++i)
        ASSERT_EQ(int(tail[i]), int(expected[i])) << "byte " << i << " of the database part";

    CDatabaseData back;
    ReadRecordBytes(back, first, version);
    EXPECT_EQ(back.GetRecordCount(), 3);
    EXPECT_EQ(ShownColumn(&back), (std::vector<std::string>{"x", "y", "z"}));
    EXPECT_EQ(ShownColumn(&back, 2), (std::vector<std::string>{"1", "2", "3"}));
    for (int p = 0; p < 3; ++p)
        EXPECT_EQ(back.GetRecordCellIndex(p), p);
    EXPECT_EQ(back.GetCurrentRecordIndex(), 1);
    EXPECT_TRUE(back.GetRecord(1)->GetAttributes() & Attr::Bookmark);
    EXPECT_EQ(back.GetRecord(2)->GetCaptionColorIndex(), 3);
    EXPECT_EQ(back.GetRecord(2)->GetHandheldValue1(), 5u);
    EXPECT_EQ(back.GetRecord(0)->GetParentElement(), &back);
    EXPECT_EQ(back.GetCurrentColumn(), back.GetColumn(1));
    EXPECT_EQ(WriteRecordBytes(back, version), first);
}

// Older files may hold the handheld address table's image after the current column: a byte
// array (count, then the bytes of a desktop file), read and dropped.
TEST_P(DatabaseArchiveTest, AStoredHandheldTableImageIsReadAndDropped)
{
    const int version = GetParam();
    CDatabaseData* db = MakeDatabase();
    const Bytes plain = WriteRecordBytes(*db, version);
    // The flags DWORD (0x1A4 as written) and the place after the current column's index.
    const Bytes flags = {0xA4, 0x01, 0x00, 0x00};
    auto at = std::find_end(plain.begin(), plain.end(), flags.begin(), flags.end());
    ASSERT_NE(at, plain.end());
    for (const size_t imageSize : {size_t(5), size_t(70000)}) {
        SCOPED_TRACE(imageSize);
        Bytes withImage = plain;
        withImage[size_t(at - plain.begin())] |= 0x10;
        Bytes image;
        if (imageSize < 0xFFFF) {
            Append(image, {int(imageSize & 0xFF), int(imageSize >> 8)});
        } else {
            Append(image, {0xFF, 0xFF});
            AppendDword(image, uint32_t(imageSize));
        }
        for (size_t i = 0; i < imageSize; ++i) image.push_back(BYTE(i == 0 ? 0x00 : i));
        withImage.insert(withImage.end() - 8, image.begin(), image.end());

        CDatabaseData back;
        ReadRecordBytes(back, withImage, version);
        EXPECT_EQ(ShownColumn(&back), (std::vector<std::string>{"x", "y", "z"}));
        EXPECT_EQ(back.GetCurrentColumn(), back.GetColumn(1));
        EXPECT_EQ(WriteRecordBytes(back, version), plain) << "saved again without it";

        // A count beyond the record is a damaged record.
        withImage.resize(withImage.size() - 9);
        CDatabaseData damaged;
        EXPECT_THROW(ReadRecordBytes(damaged, withImage, version), CArchiveException);
    }
}

TEST_P(DatabaseArchiveTest, ElementEntryRoundTripsThroughTheTopicReader)
{
    const int version = GetParam();
    CDatabaseData* db = MakeDatabase();
    const Bytes first = Write(db, version);
    std::unique_ptr<CElementData> back(Read(first, version));
    ASSERT_NE(back, nullptr);
    ASSERT_NE(back->AsDatabase(), nullptr);
    EXPECT_EQ(ShownColumn(back->AsDatabase()), (std::vector<std::string>{"x", "y", "z"}));
    EXPECT_EQ(Write(back.get(), version), first);
}

TEST_F(DatabaseTest, RecordHeaderFieldsFollowTheVersion)
{
    CRecordData record;
    record.SetAttributesRaw(Attr::Todo | Attr::Bookmark | Attr::CheckmarkShown);
    record.SetCreatedTimeRaw(CTime(7));
    record.SetHandheldValues(1, 2);
    struct Case {
        int version;
        size_t size;
        uint32_t flags;
    };
    // Below 'K' only the filter and link bits; from 'K' the marks and the creation time; from
    // 'M' the handheld values.
    const Case cases[] = {{'E', 14, 0x0}, {'K', 14 + 1 + 4, 0x44C}, {'M', 14 + 1 + 4 + 8, 0x4CC}};
    for (const Case& c : cases) {
        SetWriteVersion(c.version);
        CMemFile file;
        {
            CArchive ar(&file, CArchive::store);
            record.WriteRecordHeader(ar);
            ar.Close();
        }
        const Bytes bytes = file.Detach();
        ASSERT_EQ(bytes.size(), c.size) << char(c.version);
        EXPECT_EQ(bytes[0] | bytes[1] << 8, int(c.flags)) << char(c.version);
    }
    SetWriteVersion(93);
}

TEST_F(DatabaseTest, RecordTagZeroReadsAsNone)
{
    Bytes bytes;
    AppendDword(bytes, 0);
    AppendDword(bytes, 0);
    Append(bytes, {0});
    AppendDword(bytes, 0); // tag 0
    Append(bytes, {0, 0});
    SetReadVersion('W');
    CMemFile file(bytes.data(), bytes.size());
    CArchive ar(&file, CArchive::load);
    CRecordData record;
    record.ReadRecordHeader(ar);
    EXPECT_EQ(record.GetRecordTag(), -1);
    SetReadVersion(-1);
}

// Damage in the database part: an archive error for what cannot be read, a repair for counts
// that disagree, and nothing else lost.
TEST_F(DatabaseTest, DamagedDatabasePartsAreRepairedOrRefused)
{
    CDatabaseData* db = AddDatabase({"Name"});
    Fill(db, {"c", "b", "a"});
    const Bytes good = WriteRecordBytes(*db, ']');
    // Offset of the database part: the map's count comes right after the form part.
    CDatabaseData empty;
    const size_t formPart = good.size() - (12 + 2 + 4 + 2 + 3 * Header(']', 0xC0, 0, 0, 0, 0, 0).size() + 12);
    ASSERT_LT(formPart, good.size());
    ASSERT_EQ(good[formPart], 3);

    struct Case {
        const char* what;
        size_t offset;
        std::vector<BYTE> replacement;
        bool readable;
    };
    const Case cases[] = {
        {"map entry out of range", formPart + 2, {9, 0}, false},
        {"repeated map entry", formPart + 2, {1, 0}, true},
        {"record count past the stream", formPart + 12, {0xF0, 0xFF}, false},
        {"record count above the map", formPart + 12, {4, 0}, false},
        {"record count below the map", formPart + 12, {2, 0}, false},
    };
    for (const Case& c : cases) {
        Bytes bytes = good;
        std::copy(c.replacement.begin(), c.replacement.end(), bytes.begin() + std::ptrdiff_t(c.offset));
        CScopedAssertCounter asserts;
        CDatabaseData back;
        bool read = true;
        try {
            ReadRecordBytes(back, bytes, ']');
        } catch (const CArchiveException&) {
            read = false;
        }
        if (!c.readable) {
            EXPECT_FALSE(read && back.GetRecordCount() == 3 && back.GetColumn(0)->GetCellCount() == 3 &&
                         back.GetRecordMapConst().GetSize() == 3 && bytes == good)
                << c.what;
            if (read) {
                EXPECT_EQ(back.GetColumn(0)->GetCellCount(), back.GetRecordCount()) << c.what;
                EXPECT_EQ(back.GetRecordMapConst().GetSize(), back.GetRecordCount()) << c.what;
            }
            continue;
        }
        ASSERT_TRUE(read) << c.what;
        EXPECT_EQ(back.GetRecordCount(), 3) << c.what;
        std::vector<std::string> texts = ShownColumn(&back);
        std::sort(texts.begin(), texts.end());
        EXPECT_EQ(texts, (std::vector<std::string>{"a", "b", "c"})) << c.what << ": no value lost";
    }
}

TEST_F(DatabaseTest, OlderFormatsWaitForTheirReader)
{
    CDatabaseData* db = AddDatabase({"Name"});
    Fill(db, {"a"});
    const Bytes bytes = WriteRecordBytes(*db, 'S');
    CDatabaseData back;
    EXPECT_THROW(ReadRecordBytes(back, bytes, 'R'), CArchiveException);
}

} // namespace

namespace {

// Only columns are children of a database: a record holding anything else is an archive error.
TEST_F(DatabaseTest, AChildThatIsNoColumnIsAnArchiveError)
{
    CDatabaseData empty;
    const Bytes emptyBytes = WriteRecordBytes(empty, ']');
    constexpr size_t kDatabasePart = 6 + 2 + 4 + 2 + 12; // empty map, count, flags, field, three DWORDs
    ASSERT_GT(emptyBytes.size(), kDatabasePart);

    CFormData* form = AddForm("Not a database");
    form->AppendChild(CreateElementOfType(ET_NOTE));
    Bytes bytes = WriteRecordBytes(*form, ']');
    bytes.insert(bytes.end(), emptyBytes.end() - std::ptrdiff_t(kDatabasePart), emptyBytes.end());
    CDatabaseData back;
    EXPECT_THROW(ReadRecordBytes(back, bytes, ']'), CArchiveException);
}

} // namespace
