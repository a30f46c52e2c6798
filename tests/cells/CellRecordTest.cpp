// Cell records in the data-file formats 'T', 'U', 'W', 'X' and ']': golden bytes, rewriting,
// downgrades, and damaged records.

#include "CellFixture.h"

#include "cells/CellPropertyInternal.h"
#include "foundation/CompressedImage.h"
#include "support/AllocationCap.h"
#include "support/RecordBytes.h"

namespace {

using Bytes = std::vector<BYTE>;

Bytes Le32(std::uint32_t v) { return {BYTE(v), BYTE(v >> 8), BYTE(v >> 16), BYTE(v >> 24)}; }

Bytes Join(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

Bytes Text(const std::string& text)
{
    Bytes bytes{BYTE(text.size())};
    bytes.insert(bytes.end(), text.begin(), text.end());
    return bytes;
}

// A PNG header of one by one pixel.
Bytes TinyPng()
{
    return {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R', 0, 0, 0, 1, 0, 0, 0, 1,
            8, 2, 0, 0, 0, 0x90, 0x77, 0x53, 0xDE};
}

CCellProperty ImageCell()
{
    CCompressedImage image;
    image.SetBytes(TinyPng(), CCompressedImage::CI_PNG);
    CCellProperty cell;
    cell.SetImage(image, true);
    cell.SetImageZoom(150);
    cell.SetUniqueId(0x11223344);
    return cell;
}

CCellProperty LookupCell()
{
    CCellProperty cell = TypedCell(CVT_LIST);
    cell.SetLookupColumn(77);
    cell.SetLookupRecord(502);
    return cell;
}

CCellProperty Read(const Bytes& bytes, int version)
{
    CCellProperty cell;
    ReadRecordBytes(cell, bytes, version);
    return cell;
}

class CellRecordTest : public CellTestBase
{
protected:
    // Writes the cell at the version, expects the bytes, reads them back and writes them again.
    void ExpectRecord(CCellProperty cell, int version, const Bytes& expected, const char* name)
    {
        const Bytes written = WriteRecordBytes(cell, version);
        EXPECT_EQ(written, expected) << name << " at " << char(version);
        CCellProperty back = Read(written, version);
        EXPECT_EQ(WriteRecordBytes(back, version), written) << name << " rewritten at " << char(version);
        EXPECT_EQ(back.GetArchiveSize() <= written.size() + 8, true) << name;
    }
};

TEST_F(CellRecordTest, GoldenRecords)
{
    const Bytes fresh = Join({Le32(0), Le32(0x400), Le32(1)});
    ExpectRecord(CCellProperty(), ']', fresh, "fresh");
    ExpectRecord(CCellProperty(), 'U', fresh, "fresh");
    ExpectRecord(CCellProperty(), 'T', Join({Le32(0), Le32(0)}), "fresh");
    EXPECT_EQ(fresh.size(), 12u);

    CCellProperty hello;
    hello.SetText("Hello", false);
    ExpectRecord(hello, ']', Join({Le32(0x380), Le32(0x400), Le32(1), {1, 0}, Le32(0), Text("Hello"), {0}}), "text");
    ExpectRecord(hello, 'T', Join({Le32(0x380), Le32(0), {1, 0}, Le32(0), Text("Hello"), Text("Hello"), {0}}), "text");

    CCellProperty date;
    date.SetDateValue(CCalDate(24, 12, 2021), true);
    const Bytes compactDate = Join({Le32(0x280), Le32(0x400), Le32(1), {1, 0}, Le32(2), {0x18, 0x0C, 0xE5, 0x07}});
    ExpectRecord(date, ']', compactDate, "date");
    ExpectRecord(date, 'U', compactDate, "date");
    const std::uint32_t midnight = std::uint32_t(LocalMidnight(CCalDate(24, 12, 2021)));
    ExpectRecord(date, 'T', Join({Le32(0x280), Le32(0), {1, 0}, Le32(2), Le32(midnight), Text("12/24/2021")}), "date");

    CCellProperty formula = TypedCell(CVT_NUMBER);
    formula.SetText("=A1+1", false);
    ExpectRecord(formula, ']', Join({Le32(0x380), Le32(0x400), Le32(0), {1, 0}, Le32(4), Bytes(8, 0), Text("=A1+1"), {0}}),
                 "formula");
    CCellProperty field = TypedCell(CVT_TEXT);
    field.SetAltFont(true);
    field.SetText("=A1+1", false);
    EXPECT_EQ(WriteRecordBytes(field, ']')[8], 1) << "a field's formula text stores no display text";

    const Bytes png = TinyPng();
    const Bytes image = Join({{2}, Le32(std::uint32_t(png.size())), png});
    ExpectRecord(ImageCell(), ']',
                 Join({Le32(0x6280), Le32(0x400), Le32(1), {1, 0}, Le32(7), image, Le32(150), Le32(0x11223344)}), "image");
    ExpectRecord(ImageCell(), 'W', Join({Le32(0x0280), Le32(0x400), Le32(1), {1, 0}, Le32(0), {0}}), "image");

    const Bytes lookup = Join({Le32(0x80), Le32(0x400), Le32(1), {1, 4}, Le32(5), Le32(77), Le32(502)});
    ExpectRecord(LookupCell(), ']', lookup, "lookup");
    ExpectRecord(LookupCell(), 'X', lookup, "lookup");
    ExpectRecord(LookupCell(), 'W', Join({Le32(0x80), Le32(0x400), Le32(1), {1, 0}, Le32(5)}), "lookup");

    CCellProperty list;
    list.SetListValues({"A", "BC"}, true);
    list.SetListDefault(1);
    list.SetHasValue(true);
    ExpectRecord(list, ']',
                 Join({Le32(0x280), Le32(0x400), Le32(1), {0x01, 0x03}, Le32(5), {2, 0}, Text("A"), Text("BC"), Le32(1), Le32(1)}),
                 "list");
}

TEST_F(CellRecordTest, DowngradesLeaveTheCellInMemoryAsItWas)
{
    CCellProperty lookup = LookupCell();
    WriteRecordBytes(lookup, 'W');
    EXPECT_TRUE(lookup.IsLookupList());
    EXPECT_EQ(lookup.GetLookupRecord(), 502u);

    CCellProperty image = ImageCell();
    const CCellProperty before = image;
    const CCellProperty back = Read(WriteRecordBytes(image, 'W'), 'W');
    EXPECT_TRUE(image == before);
    EXPECT_EQ(back.GetValueType(), CVT_NONE);
    EXPECT_TRUE(back.HasValueResolved());
    EXPECT_EQ(back.GetText(0), "");
    EXPECT_FALSE(back.HasUniqueId());
}

TEST_F(CellRecordTest, DatesReadBackInEveryFormat)
{
    for (const char* zone : {"America/New_York", "Australia/Sydney"}) {
        CScopedZone scope(zone);
        for (int version : {'T', 'U', 'W', 'X', ']'}) {
            CCellProperty date;
            date.SetDateValue(CCalDate(1, 7, 1999), true);
            const CCellProperty back = Read(WriteRecordBytes(date, version), version);
            EXPECT_EQ(back.GetRawDate(), CCalDate(1, 7, 1999)) << zone << char(version);
            EXPECT_EQ(back.GetDisplayText(), "7/1/1999") << zone << char(version);
        }
    }
    // Beyond the 32-bit time range the old record holds 0, the empty date.
    CCellProperty far;
    far.SetDateValue(CCalDate(1, 1, 2100), true);
    const Bytes old = WriteRecordBytes(far, 'T');
    EXPECT_EQ(Bytes(old.begin() + 14, old.begin() + 18), Le32(0));
    EXPECT_TRUE(Read(old, 'T').GetRawDate().IsEmpty());
    EXPECT_EQ(Read(WriteRecordBytes(far, 'U'), 'U').GetRawDate(), CCalDate(1, 1, 2100));
}

TEST_F(CellRecordTest, DisplayTextsAreRebuiltFromTheValue)
{
    CCellProperty number = TypedCell(CVT_NUMBER, NF_CURRENCY);
    number.SetText("$ 7.50", false);
    EXPECT_EQ(number.GetDisplayText(), "$ 7.50"); // as typed until written and read
    const CCellProperty back = Read(WriteRecordBytes(number, ']'), ']');
    EXPECT_EQ(back.GetDisplayText(), "7.5");
    EXPECT_EQ(back.GetValueTypeObject().GetCurrencySymbol(), CS_DOLLAR_BEFORE);
}

TEST_F(CellRecordTest, DamagedRecordsAreArchiveErrorsWithoutLargeAllocations)
{
    const struct {
        const char* name;
        Bytes bytes;
    } cases[] = {
        {"list count", Join({Le32(0x80), Le32(0x400), Le32(1), {0x01, 0x01}, Le32(5), {0xFF, 0xFF}, Le32(0x7FFFFFFF), Text("A")})},
        {"image count", Join({Le32(0x280), Le32(0x400), Le32(0), {1, 0}, Le32(7), {2}, Le32(0xFFFFFFF0), Bytes(16, 0)})},
        {"type code 9", Join({Le32(0x280), Le32(0x400), Le32(1), {1, 0}, Le32(9), Le32(0)})},
        {"short text", Join({Le32(0x280), Le32(0x400), Le32(1), {1, 0}, Le32(1), {200, 'a'}})},
        {"short switch", {0x80, 0x02}},
    };
    for (const auto& c : cases) {
        CAllocationCap cap(1 << 20);
        CCellProperty cell;
        cell.SetText("kept", false);
        EXPECT_THROW(ReadRecordBytes(cell, c.bytes, ']'), CArchiveException) << c.name;
        EXPECT_EQ(cap.Refused(), 0u) << c.name;
        EXPECT_EQ(cell.GetText(0), "kept") << c.name;
    }
}

TEST_F(CellRecordTest, ReadRecordsKeepOnlyWhatTheirValuesSay)
{
    // A stored display text of an ordinary cell gives way to the value's text.
    const Bytes number = Join({Le32(0x280), Le32(0), {1, 0}, Le32(4), {0, 0, 0, 0, 0, 0, 0x1E, 0x40}, Text("typed")});
    EXPECT_EQ(Read(number, 'T').GetDisplayText(), "7.5");
    // A compact date that is no calendar date is the empty date.
    const Bytes date = Join({Le32(0x280), Le32(0x400), Le32(1), {1, 0}, Le32(2), {31, 2, 0xE5, 0x07}});
    EXPECT_TRUE(Read(date, ']').GetRawDate().IsEmpty());
    // A value type without its type bit: no value type and no value.
    const Bytes untyped = Join({Le32(0x380), Le32(0x400), Le32(0), {0, 0}, Le32(0), Text(""), Text("=A1"), {0}});
    const CCellProperty cell = Read(untyped, ']');
    EXPECT_FALSE(cell.HasValueType());
    EXPECT_FALSE(cell.HasValueResolved());
    EXPECT_EQ(cell.GetDisplayText(), "");
}

TEST_F(CellRecordTest, UnknownSwitchBitsAreAbsent)
{
    const Bytes record = Join({Le32(0x8040), Le32(0xFFFFF800), Le32(1)});
    const CCellProperty cell = Read(record, ']');
    EXPECT_EQ(cell.GetSwitch(), 0u);
    EXPECT_EQ(WriteRecordBytes(const_cast<CCellProperty&>(cell), ']'), Join({Le32(0), Le32(0x400), Le32(1)}));
}

TEST_F(CellRecordTest, SizesEstimateTheRecord)
{
    CCellProperty hello;
    hello.SetText("Hello", false);
    EXPECT_EQ(hello.GetArchiveSize(), 12u + 6 + 6 + 1);
    EXPECT_EQ(CCellProperty().GetArchiveSize(), 12u);
    EXPECT_EQ(ImageCell().GetArchiveSize(), 12u + 6 + TinyPng().size() + 5 + 4 + 4);
    EXPECT_GE(hello.GetMemorySize(true), sizeof(CCellProperty) + 10);
}

} // namespace

// An image cell whose stored display text looks like a formula (found by fuzzing): it is no
// formula, and what it reads writes back the same bytes twice.
TEST_F(CellRecordTest, ADamagedFormulaRecordRewritesTheSame)
{
    const Bytes bytes{0x80, 0x03, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0x01, 0x00, 0x57,
                      0x04, 0x00, 0xdb, 0x00, 0x00, 0x00, 0x00, 0x00, 0x05, 0x3d, 0x41, 0x31, 0x2b, 0x31, 0x00};
    CCellProperty cell;
    try {
        ReadRecordBytes(cell, bytes, ']');
    } catch (const CArchiveException&) {
        return;
    }
    const Bytes first = WriteRecordBytes(cell, ']');
    CCellProperty again = Read(first, ']');
    EXPECT_FALSE(cell.IsFormula());
    EXPECT_EQ(WriteRecordBytes(again, ']'), first);
}

// A stored font description that is no font command (found by fuzzing a date field) is left out
// on reading, since every text the cell is given would start with it; a sound one is kept.
TEST_F(CellRecordTest, ADamagedFontDescriptionIsLeftOutOnReading)
{
    LOGFONT face{};
    face.lfHeight = -16;
    std::strcpy(face.lfFaceName, "Arial");
    const std::string sound = FormatFontCommand(face, RGB(0, 0, 0));
    struct Case {
        std::string font;
        bool kept;
    };
    const Case cases[] = {
        {std::string("\x01" "F"), false},
        {std::string("\x01" "F\0\0\0\x06\0\0\x01\x02", 11), false},
        {std::string("\x01" "F12-:Arial"), false},
        {sound, true},
    };
    for (const Case& c : cases) {
        CCellProperty cell;
        cell.SetText("Hello", false);
        cell.SetFontDescription(c.font);
        for (int version : {'T', ']'}) {
            const CCellProperty back = Read(WriteRecordBytes(cell, version), version);
            EXPECT_EQ(back.GetFontDescription(), c.kept ? c.font : std::string()) << c.font.size() << char(version);
        }
    }
}

// Text that is no value of a date, time or number cell stays as typed over a write and read in the
// formats with storage flags; the cell has no value. The older formats have no room for it.
TEST_F(CellRecordTest, TextThatIsNoValueIsKeptAsTyped)
{
    struct Case {
        int type;
        int numberFormat;
        const char* text;
    } const cases[] = {
        {CVT_NUMBER, 0, "abc"},       {CVT_NUMBER, NF_CURRENCY, "abc"}, {CVT_NUMBER, NF_PERCENTAGE, "n/a"},
        {CVT_DATE, 0, "abc"},         {CVT_TIME, 0, "later"},           {CVT_NUMBER, NF_INTEGER, "12 apples"},
    };
    for (const Case& c : cases) {
        for (int version : {'T', 'U', 'W', 'X', ']'}) {
            SCOPED_TRACE(std::to_string(c.type) + " " + c.text + " at " + char(version));
            CCellProperty cell = TypedCell(c.type, c.numberFormat);
            cell.SetText(c.text, false);
            EXPECT_FALSE(cell.HasValueResolved());
            EXPECT_EQ(cell.GetText(0), c.text);
            const Bytes written = WriteRecordBytes(cell, version);
            const CCellProperty back = Read(written, version);
            EXPECT_FALSE(back.HasValueResolved());
            EXPECT_EQ(back.GetValueType(), c.type);
            const bool kept = version >= kCellCompactVersion;
            EXPECT_EQ(back.GetText(0), kept ? c.text : "");
            EXPECT_EQ(back.GetDisplayText(), kept ? c.text : "");
            EXPECT_EQ(WriteRecordBytes(const_cast<CCellProperty&>(back), version), written);
            if (version == ']')
                EXPECT_EQ(back.GetArchiveSize(), written.size());
        }
    }
    // The golden record: the typed text follows the value type, flagged by bit 2; the typed cell's font
    // (empty) comes last.
    CCellProperty number = TypedCell(CVT_NUMBER);
    number.SetText("abc", false);
    EXPECT_EQ(WriteRecordBytes(number, ']'), Join({Le32(0x180), Le32(0x400), Le32(5), {1, 0}, Le32(4), Text("abc"), {0}}));
    // A record of an older build, without the flag, still reads as an empty number cell.
    const CCellProperty old = Read(Join({Le32(0x80), Le32(0x400), Le32(1), {1, 0}, Le32(4)}), ']');
    EXPECT_EQ(old.GetValueType(), CVT_NUMBER);
    EXPECT_EQ(old.GetText(0), "");
    // A value typed later replaces the text; clearing the cell drops it.
    number.SetText("42", false);
    EXPECT_TRUE(number.HasValueResolved());
    EXPECT_EQ(number.GetText(0), "42");
    number.SetText("abc", false);
    number.SetText("", false);
    EXPECT_EQ(number.GetText(0), "");
    EXPECT_EQ(WriteRecordBytes(number, ']'), Join({Le32(0x180), Le32(0x400), Le32(1), {1, 0}, Le32(4), {0}}));
    // A number cell changed into a text cell takes the typed text as its value.
    number.SetText("abc", false);
    number.SetValueType(CVT_TEXT, false);
    EXPECT_TRUE(number.HasValueResolved());
    EXPECT_EQ(number.GetText(0), "abc");
}
