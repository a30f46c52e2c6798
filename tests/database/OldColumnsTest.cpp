/*
 * Checks the conversion of older columns in both directions. CRecord builds a record by hand
 * behind an element and document part from DocPart, ReadRecordBytes fills an older column object
 * from it, and a CColumnData is constructed from that object. MakeOldColumn then gives an older
 * object again, whose bytes or class are compared. The column record holds no class name, so each
 * test picks the class to read into.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "database/DatabaseFixture.h"
#include "database/OldColumns.h"
#include "database/RecordBuilder.h"
#include "foundation/CalDate.h"
#include "foundation/DateUtil.h"
#include "support/RecordBytes.h"

namespace {

using Bytes = std::vector<BYTE>;

// Declared ahead because the two builders call each other: OldestDocPart asks for layout 69, which
// is not below 49, so the calls end there.
Bytes DocPart(int version, const char* caption);

// Below 49 the element record has its oldest layout: head word, caption, rectangle and position,
// a word, the modified time, folders, the icon from 38; then the caret, the text and the flags
// byte (a pad byte before it below 45).
Bytes OldestDocPart(int version, const char* caption)
{
    // Layout 69 is written only to borrow its flags byte, the second from the end; the rest of the
    // old record is built by hand.
    const Bytes current = DocPart(69, caption);
    CRecord r;
    r.Word(0).String(caption).Raw(Bytes(12, 0)).Word(0).Dword(0).String("");
    if (version >= 38)
        r.Byte(0);
    r.Word(0).String("");
    if (version < 45)
        r.Byte(0);
    return r.Byte(current[current.size() - 2]).bytes;
}

// The element and document part of a column named caption, as that version holds it.
Bytes DocPart(int version, const char* caption)
{
    if (version < 49)
        return OldestDocPart(version, caption);
    CDocData doc;
    doc.SetCaption(caption);
    return WriteRecordBytes(doc, version);
}

// The element and document part a column itself writes.
Bytes DocPartOf(CColumnData& column, int version)
{
    CThreadContextScope scope(GetWriteVersion, SetWriteVersion, version);
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        // Naming the base class passes over the column's own override, so only its document part
        // goes out.
        column.CDocData::Serialize(ar);
        ar.Close();
    }
    return file.Detach();
}

// Seconds at local midnight in the machine's time zone, so the value depends on where the test
// runs. For 1, 1, 2000 the fields are mday 1, mon 0 and year 100; an isdst of -1 leaves mktime to
// find out whether summer time holds.
uint32_t LocalMidnight(int day, int month, int year)
{
    std::tm local{};
    local.tm_mday = day;
    local.tm_mon = month - 1;
    local.tm_year = year - 1900;
    local.tm_isdst = -1;
    return uint32_t(std::mktime(&local));
}

class OldColumnsTest : public DatabaseTest
{
};

TEST_F(OldColumnsTest, NumericColumnOf78KeepsTheEmptyMarker)
{
    const Bytes bytes = CRecord()
                            .Raw(DocPart(78, "Price"))
                            .Byte(0)
                            .Dword(120)
                            .Strings({"1.5", ""})
                            .Strings({"", ""})
                            .Word(2)
                            .Double(1.5)
                            .Double(CColData::kEmptyNumber)
                            .bytes;
    CNumericCol old;
    ReadRecordBytes(old, bytes, 78);
    // The text comes from the stored double, not from the "1.5" in the record, hence the exponent
    // form; the empty marker gives an empty text.
    EXPECT_EQ(old.GetValueText(0, 8), "1.500000e+00");
    EXPECT_EQ(old.GetValueText(1, 8), "");

    CColumnData column(old);
    EXPECT_EQ(column.GetKind(), FK_NUMERIC);
    EXPECT_EQ(column.GetCaption(), "Price");
    EXPECT_EQ(column.GetWidth(), 120);
    ASSERT_EQ(column.GetCellCount(), 2);
    double number = 0;
    ASSERT_TRUE(column.GetCellConst(0).GetNumberValue(number));
    EXPECT_EQ(number, 1.5);
    std::unique_ptr<CColData> back(column.MakeOldColumn(false));
    ASSERT_NE(dynamic_cast<CNumericCol*>(back.get()), nullptr);
    EXPECT_EQ(WriteRecordBytes(*back, 78), bytes);

    // A currency column has the same record; its class gives the kind.
    CCurrencyCol money;
    ReadRecordBytes(money, bytes, 78);
    CColumnData currency(money);
    EXPECT_EQ(currency.GetKind(), FK_CURRENCY);
    std::unique_ptr<CColData> moneyBack(currency.MakeOldColumn(false));
    EXPECT_EQ(moneyBack->GetRuntimeClass(), KV_RUNTIME_CLASS(CCurrencyCol));
    EXPECT_EQ(WriteRecordBytes(*moneyBack, 78), bytes);
}

TEST_F(OldColumnsTest, DatesBefore47AreLocalTimes)
{
    // Layout 45 has neither a width nor texts: after the hit mark come a count of 2, the local
    // midnight and a 0 for the cell without a date.
    const Bytes bytes = CRecord()
                            .Raw(DocPart(45, "When"))
                            .Byte(1)
                            .Dwords({LocalMidnight(1, 1, 2000), 0})
                            .bytes;
    CDateCol old;
    ReadRecordBytes(old, bytes, 45);
    // The reader turns the local time into a calendar value, leaves 0 as 0 and makes the texts
    // from the dates, since the record brings none.
    EXPECT_EQ(old.m_Dates, (std::vector<uint32_t>{CCalDate(1, 1, 2000).Value(), 0}));
    EXPECT_EQ(old.m_Texts, (std::vector<std::string>{FormatDate(CCalDate(1, 1, 2000), false), ""}));
    EXPECT_TRUE(old.m_bHitMark);

    CColumnData column(old);
    EXPECT_EQ(column.GetKind(), FK_DATE);
    CCalDate date;
    ASSERT_TRUE(column.GetCellConst(0).GetDateValue(date));
    EXPECT_EQ(date.Value(), CCalDate(1, 1, 2000).Value());
    EXPECT_TRUE(!column.GetCellConst(1).GetDateValue(date) || date.IsEmpty());

    EXPECT_EQ(column.GetCaption(), "When");
    std::unique_ptr<CColData> back(column.MakeOldColumn(true));
    // Layout 69 takes calendar values, so no local time is written back. The width, which layout
    // 45 does not hold, goes out as 0xFFFFFFFF.
    const Bytes expected = CRecord()
                               .Raw(DocPartOf(column, 69))
                               .Byte(1)
                               .Dword(0xFFFFFFFF)
                               .Dwords({CCalDate(1, 1, 2000).Value(), 0})
                               .bytes;
    EXPECT_EQ(WriteRecordBytes(*back, 69), expected);
}

TEST_F(OldColumnsTest, ListColumnOf73TakesValuesIndexesAndFonts)
{
    // The list values come first, then an index per cell. Index 1 picks "b"; index 5 lies outside
    // the two values, so that cell reads as empty.
    const Bytes bytes = CRecord()
                            .Raw(DocPart(73, "Pick"))
                            .Byte(0)
                            .Dword(0xFFFFFFFF)
                            .Strings({"a", "b"})
                            .Dwords({1, 5})
                            .Strings({"", ""})
                            .bytes;
    CComboCol old;
    ReadRecordBytes(old, bytes, 73);
    EXPECT_EQ(old.m_Texts, (std::vector<std::string>{"b", ""}));

    CColumnData column(old);
    EXPECT_EQ(column.GetKind(), FK_LIST);
    EXPECT_EQ(column.GetCellConst(0).GetListIndex(), 1);
    EXPECT_EQ(column.GetCellConst(1).GetListIndex(), -1) << "the cell keeps no index outside its list";
    CStringList values;
    column.GetDefaultProperty().GetListValues(values);
    EXPECT_EQ(values, (CStringList{"a", "b"}));

    std::unique_ptr<CColData> as78(column.MakeOldColumn(false));
    // Layout 78 puts the cell texts in front of the list values, and the index 5 that was dropped
    // goes out as 0xFFFFFFFF, which is -1.
    const Bytes expected78 = CRecord()
                                 .Raw(DocPart(78, "Pick"))
                                 .Byte(0)
                                 .Dword(0xFFFFFFFF)
                                 .Strings({"b", ""})
                                 .Strings({"", ""})
                                 .Strings({"a", "b"})
                                 .Dwords({1, 0xFFFFFFFF})
                                 .bytes;
    EXPECT_EQ(WriteRecordBytes(*as78, 78), expected78);
    // For layouts before 72 a list becomes a text column, which carries what the cell displays in
    // place of its index.
    std::unique_ptr<CColData> as69(column.MakeOldColumn(true));
    auto* text = dynamic_cast<CStringCol*>(as69.get());
    ASSERT_NE(text, nullptr);
    std::string display;
    column.GetCellDisplayText(0, display, 4);
    EXPECT_EQ(text->m_RichTexts, (std::vector<std::string>{display, std::string()}));
}

TEST_F(OldColumnsTest, TextColumnsBefore39SkipTwoBytes)
{
    // The cases step through the layouts: at 30 a word sits where 39 has the hit mark byte, 59
    // adds the width after it, and 74 puts the texts and a second list of strings in front of the
    // rich texts.
    struct Case {
        int version;
        Bytes bytes;
        bool hit;
    } cases[] = {
        {30, CRecord().Raw(DocPart(30, "T")).Word(0).Strings({"x", "y"}).bytes, false},
        {39, CRecord().Raw(DocPart(39, "T")).Byte(1).Strings({"x", "y"}).bytes, true},
        {59, CRecord().Raw(DocPart(59, "T")).Byte(0).Dword(7).Strings({"x", "y"}).bytes, false},
        {74, CRecord().Raw(DocPart(74, "T")).Byte(0).Dword(7).Strings({"x", "y"}).Strings({"", ""}).Strings({"x", "y"}).bytes, false},
    };
    for (const Case& c : cases) {
        CStringCol old;
        ReadRecordBytes(old, c.bytes, c.version);
        EXPECT_EQ(old.m_Texts, (std::vector<std::string>{"x", "y"})) << c.version;
        EXPECT_EQ(old.m_bHitMark, c.hit) << c.version;
        CColumnData column(old);
        EXPECT_EQ(column.GetCellValueText(1), "y") << c.version;
        EXPECT_EQ(column.GetCaption(), "T");
        std::unique_ptr<CColData> back(column.MakeOldColumn(false));
        if (c.version >= 49) { // older element records are only read
            EXPECT_EQ(WriteRecordBytes(*back, c.version), c.bytes) << c.version;
            continue;
        }
        CStringCol again;
        ReadRecordBytes(again, WriteRecordBytes(*back, 69), 69);
        EXPECT_EQ(again.m_RichTexts, old.m_RichTexts) << c.version;
    }
}

TEST_F(OldColumnsTest, OlderClassFollowsTheKind)
{
    // The list kind appears twice because its class depends on before72: CComboCol without it,
    // CStringCol with it. Check and time columns become CStringCol.
    struct Case {
        int kind;
        bool before72;
        const CRuntimeClass* cls;
    } cases[] = {
        {FK_TEXT, false, KV_RUNTIME_CLASS(CStringCol)},     {FK_NUMERIC, false, KV_RUNTIME_CLASS(CNumericCol)},
        {FK_CURRENCY, true, KV_RUNTIME_CLASS(CCurrencyCol)}, {FK_DATE, false, KV_RUNTIME_CLASS(CDateCol)},
        {FK_LIST, false, KV_RUNTIME_CLASS(CComboCol)},      {FK_LIST, true, KV_RUNTIME_CLASS(CStringCol)},
        {FK_CHECK, false, KV_RUNTIME_CLASS(CStringCol)}, {FK_TIME, false, KV_RUNTIME_CLASS(CStringCol)},
    };
    for (const Case& c : cases) {
        CColumnData column(2);
        column.SetKind(c.kind);
        std::unique_ptr<CColData> old(column.MakeOldColumn(c.before72));
        EXPECT_EQ(old->GetRuntimeClass(), c.cls) << c.kind;
        EXPECT_EQ(old->m_Texts.size(), 2u);
    }
}

TEST_F(OldColumnsTest, ShortRecordIsAnArchiveError)
{
    // The count promises three doubles, 24 bytes, but only 8 follow, so reading runs past the end
    // and must throw.
    Bytes bytes = CRecord().Raw(DocPart(78, "N")).Byte(0).Dword(1).Strings({"1"}).Strings({""}).Word(3).Double(1).bytes;
    CNumericCol old;
    EXPECT_THROW(ReadRecordBytes(old, bytes, 78), CArchiveException);
    bytes = CRecord().Raw(DocPart(78, "S")).Byte(0).Dword(1).Word(60000).bytes;
    CStringCol text;
    EXPECT_THROW(ReadRecordBytes(text, bytes, 78), CArchiveException);
}

} // namespace
