/*
 * Pins down the bytes of a stored column for a range of record versions. The expected record is
 * put together by hand from the column's fields and compared with what the column writes; the
 * bytes are then read into a fresh column and written again, which must change nothing. Further
 * tests damage a cell count or the kind, or cut the record short, and check that loading recovers
 * or throws an archive exception.
 */
#include <memory>
#include <string>
#include <vector>

#include "database/ColumnFixture.h"

namespace {

// One version letter with the column's settings and the flags its record must carry. Letters
// compare by character code, so '[', '\\' and ']' come after 'X'. Settings a version cannot hold
// are set all the same: 'S' has options and a default text but expects flags 0x0. With a default
// text 'X' gives 0x2 + 0x4 + 0x8 = 0xE; ']' with a hit mark and no default text gives 0x1 + 0x2 +
// 0x4 = 0x7.
struct ColumnRecordCase {
    int version;
    std::uint32_t options;
    const char* defaultText;
    bool hitMark;
    std::uint32_t flags; // expected
};

// Flag 0x2 and the options from 'V', 0x4 (and 0x8 for a default text) from 'X'; the counter only
// for an incremental column.
const ColumnRecordCase kRecordCases[] = {
    {'S', CColumnData::CO_INCREMENTAL, "x", false, 0x0},
    {'U', 0, "", true, 0x1},
    {'V', CColumnData::CO_INCREMENTAL, "x", false, 0x2},
    {'W', CColumnData::CO_UNIQUE_KEY, "", false, 0x2},
    {'X', CColumnData::CO_INCREMENTAL, "x", false, 0xE},
    {'[', 0, "", false, 0x6},
    {'\\', CColumnData::CO_UNIQUE_KEY, "x", false, 0xE},
    {']', CColumnData::CO_INCREMENTAL | CColumnData::CO_NO_NULLS, "", true, 0x7},
};

class ColumnRecordTest : public ColumnTest, public ::testing::WithParamInterface<ColumnRecordCase>
{
};

// The cells as the list writes them: inline from 'U', object records of "CCellProperty" before.
std::vector<BYTE> ExpectedCells(const CColumnData& column, int version)
{
    std::vector<BYTE> out;
    const bool inlined = version >= 'U';
    PutDword(out, inlined ? 1 : 0);
    PutDword(out, std::uint32_t(column.GetCellCount()));
    for (int i = 0; i < column.GetCellCount(); ++i) {
        CCellProperty cell(column.GetCellConst(i));
        // MFC's archive form of a first object: the new-class tag 0xFFFF, a schema word of 0, the
        // name's length of 13 as a word, then the name without a terminator.
        if (!inlined && i == 0) {
            const std::string name = "CCellProperty";
            PutBytes(out, {0xFF, 0xFF, 0x00, 0x00, BYTE(name.size()), 0x00});
            out.insert(out.end(), name.begin(), name.end());
        } else if (!inlined) {
            // Little-endian 0x8001: the high bit marks a class reference, and 1 is the index the
            // class got with the first cell.
            PutBytes(out, {0x01, 0x80}); // the class written first
        }
        PutBytes(out, WriteRecordBytes(cell, version));
    }
    return out;
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Versions, ColumnRecordTest, ::testing::ValuesIn(kRecordCases));

TEST_P(ColumnRecordTest, ColumnRecordMatchesItsFieldsAndIsRewrittenByteForByte)
{
    const ColumnRecordCase& c = GetParam();
    std::unique_ptr<CColumnData> column(MakeColumn(FK_TEXT, 2));
    column->SetCaption("Qty");
    column->SetCellTextValue(0, "apple");
    column->SetCellTextValue(1, "pear");
    column->SetWidth(120);
    column->SetCounter(41);
    column->SetOptions(c.options);
    column->SetDefaultText(c.defaultText);
    column->SetStateBits(State::SearchHit1, c.hitMark);

    // The qualified call writes the base part alone. It is taken over as it is, so the comparison
    // tests the fields the column adds.
    const std::vector<BYTE> docPart = BytesOf(c.version, [&](CArchive& ar) { column->CDocData::Serialize(ar); });
    CCellProperty defaultProperty(column->GetDefaultProperty());
    std::vector<BYTE> expected = docPart;
    PutDword(expected, c.flags);
    // Optional fields sit between fixed ones, so their order matters: flags, options, width,
    // counter, default text, kind. 'S' has neither options, counter nor default text.
    if (c.flags & CColumnData::CF_OPTIONS)
        PutDword(expected, c.options);
    PutDword(expected, 120);
    if ((c.flags & CColumnData::CF_EXTENDED) && (c.options & CColumnData::CO_INCREMENTAL))
        PutDword(expected, 41);
    // A length byte of 1, then the single character.
    if (c.flags & CColumnData::CF_DEFAULT_TEXT)
        PutBytes(expected, {0x01, 'x'});
    PutDword(expected, FK_TEXT);
    PutBytes(expected, WriteRecordBytes(defaultProperty, c.version));
    PutBytes(expected, ExpectedCells(*column, c.version));

    const std::vector<BYTE> written = WriteRecordBytes(*column, c.version);
    // -1 means equal. Otherwise the index less the size of the document part tells which column
    // field is off.
    ASSERT_EQ(FirstDifference(written, expected), -1)
        << written.size() << " bytes written, " << expected.size() << " expected, column part from "
        << docPart.size();

    CColumnData back;
    ReadRecordBytes(back, written, c.version);
    EXPECT_EQ(back.GetKind(), FK_TEXT);
    EXPECT_EQ(back.GetWidth(), 120);
    // What the version left out comes back as 0 or an empty text, not as the value set above.
    EXPECT_EQ(back.GetOptions(), (c.flags & CColumnData::CF_OPTIONS) ? c.options : 0u);
    EXPECT_EQ(back.GetDefaultText(), (c.flags & CColumnData::CF_DEFAULT_TEXT) ? "x" : "");
    EXPECT_EQ(CellTexts(back), (std::vector<std::string>{"apple", "pear"}));
    EXPECT_EQ(back.HasState(State::SearchHit1), c.hitMark);
    const std::vector<BYTE> again = WriteRecordBytes(back, c.version);
    const long at = FirstDifference(again, written);
    EXPECT_EQ(at, -1) << "doc part " << docPart.size() << ": " << (at >= 0 ? int(again[std::size_t(at)]) : 0) << " for "
                      << (at >= 0 ? int(written[std::size_t(at)]) : 0);
}

TEST_F(ColumnTest, DamagedCellCountsAreArchiveErrors)
{
    struct Case {
        std::int32_t inlined;
        std::int32_t count;
    } const cases[] = {{1, -1}, {1, 1000000}, {0, 70000}};
    for (const Case& c : cases) {
        std::vector<BYTE> bytes;
        PutDword(bytes, std::uint32_t(c.inlined));
        PutDword(bytes, std::uint32_t(c.count));
        // Four bytes are all that follows the count, far too few for a million cells.
        PutBytes(bytes, {0, 0, 0, 0});
        // Declared outside the EXPECT_THROW so that its size can still be looked at after the
        // exception.
        CCellPropertyList list;
        EXPECT_THROW(ReadRecordBytes(list, bytes, ']'), CArchiveException) << c.count;
        EXPECT_LE(list.GetSize(), 1) << "nothing allocated for a count past the stream";
    }
}

TEST_F(ColumnTest, DamagedKindIsTakenFromTheDefaultProperty)
{
    std::unique_ptr<CColumnData> column(MakeColumn(FK_DATE, 1));
    const std::size_t docPart = BytesOf(']', [&](CArchive& ar) { column->CDocData::Serialize(ar); }).size();
    std::vector<BYTE> bytes = WriteRecordBytes(*column, ']');
    // 4 + 4 + 4 bytes. A counter or default text in the record would shift the kind, which the
    // ASSERT below would catch.
    const std::size_t kindAt = docPart + 12; // after flags, options and width
    ASSERT_EQ(bytes[kindAt], BYTE(FK_DATE));
    bytes[kindAt] = 99;
    CColumnData back;
    ReadRecordBytes(back, bytes, ']');
    EXPECT_EQ(back.GetKind(), FK_DATE);
    EXPECT_EQ(back.GetCellCount(), 1);
}

// Every cut of a column record is an archive error, never a crash or a read past the end.
TEST_F(ColumnTest, TruncatedColumnRecordsAreArchiveErrors)
{
    // 'S' stores the cells as object records and ']' inline, so both layouts are cut.
    for (const int version : {'S', ']'}) {
        std::unique_ptr<CColumnData> column(MakeColumn(FK_TEXT, 3));
        column->SetUniqueId(0x0BAD);
        column->SetDefaultText("d");
        column->SetCellTextValue(1, "middle");
        const std::vector<BYTE> bytes = WriteRecordBytes(*column, version);
        // Runs from an empty stream to one byte short of the whole record.
        for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
            const std::vector<BYTE> part(bytes.begin(), bytes.begin() + long(cut));
            CColumnData back;
            EXPECT_THROW(ReadRecordBytes(back, part, version), CArchiveException) << version << " cut at " << cut;
        }
    }
}
