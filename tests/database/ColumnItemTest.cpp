/*
 * Drives one database column at a time the way a user does, by typed characters, Enter and dialog
 * choices, and compares the cell's stored text with the text in the column's window. Scripted date
 * and lookup dialogs are installed in the hosts during set-up and taken out in tear-down, so a
 * test sets the answer first, acts on the column, then reads what the dialog recorded. The lookup
 * tests build on the fixture of the cell tests and add columns filled from a list of texts. Both
 * fixtures change program-wide settings and put the old values back.
 */
#include <string>
#include <vector>

#include "app/AppSettings.h"
#include "database/DatabaseFixture.h"
#include "database/DatabaseHost.h"
#include "forms/FormsHost.h"
#include "foundation/DateUtil.h"
#include "foundation/RtfString.h"
#include "foundation/UtilNumbers.h"
#include "search/Search.h"

namespace {

// Answers the date dialog from its fields: a test sets ok and chosen before the keystroke and
// afterwards reads opened and offered.
class CPickedDate final : public IFieldDialogs
{
public:
    bool SelectDate(CCalDate& date) override
    {
        // Taken before the answer overwrites date, and on Cancel too, so a test sees what the cell
        // proposed.
        offered = date;
        ++opened;
        if (!ok)
            return false;
        date = chosen;
        return true;
    }
    bool ok = true;
    CCalDate chosen;
    CCalDate offered;
    int opened = 0;
};

class ColumnItemTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        // The base fixture comes first here and last in TearDown, so the dialogs and the separator
        // are undone while it still stands.
        DatabaseTest::SetUp();
        FormsHost().dialogs.Install(&m_dates);
        // A fixed comma lets the currency test type "12,3456" whatever the machine's regional
        // settings; the returned value goes back in TearDown.
        m_savedSeparator = SetDecimalSeparatorOverride(',');
    }
    void TearDown() override
    {
        SetDecimalSeparatorOverride(m_savedSeparator);
        FormsHost().dialogs.Uninstall();
        DatabaseTest::TearDown();
    }
    // A database of one column of the kind with one record, the column showing its cell.
    CColumnData* OneCellColumn(int kind)
    {
        CDatabaseData* db = AddDatabase({});
        CColumnData* column = db->AddColumn(kind, "C", false);
        db->AddRecords(1, false);
        // Makes the new record's cell the current one, which the typed characters edit and
        // CellText reads.
        column->RefreshView(db->GetRecordCellIndex(0));
        return column;
    }
    static std::string CellText(CColumnData* column)
    {
        // Asks for the cell's own text, whereas GetTextRef gives the text in the window.
        std::string text = column->GetCellText(column->GetCurrentCell());
        // One trailing end marker is dropped so tests can compare plain strings; back() on an
        // empty string would be undefined.
        if (!text.empty() && text.back() == kEndMarker)
            text.pop_back();
        return text;
    }
    static void Type(CColumnData* column, const std::string& keys)
    {
        // The cast keeps characters above 127 from reaching OnChar as negative numbers where char
        // is signed.
        for (char c : keys)
            column->OnChar(static_cast<unsigned char>(c));
    }

    CPickedDate m_dates;
    char m_savedSeparator = 0;
};

TEST_F(ColumnItemTest, CurrencyCellsKeepTwoDecimals)
{
    CColumnData* column = OneCellColumn(FK_CURRENCY);
    // The 5 and the 6 would be a third and fourth decimal and are dropped, which leaves "12,34"
    // with the caret after its five characters.
    Type(column, "12,3456");
    EXPECT_EQ(column->GetTextRef(), std::string("12,34") + kEndMarker);
    EXPECT_EQ(column->GetCaret(), 5);

    CColumnData* text = OneCellColumn(FK_TEXT);
    Type(text, "12,3456");
    EXPECT_EQ(text->GetTextRef(), std::string("12,3456") + kEndMarker) << "other cells take every character";
}

TEST_F(ColumnItemTest, EnterAndSpaceInDateCells)
{
    CColumnData* column = OneCellColumn(FK_DATE);
    m_dates.ok = false;
    // 13 is the Enter key, which opens the date dialog in a date cell.
    column->OnChar(13);
    EXPECT_EQ(m_dates.opened, 1);
    EXPECT_EQ(m_dates.offered, CCalDate::Today()) << "an empty cell offers today";
    EXPECT_EQ(CellText(column), "") << "Cancel leaves the cell";

    m_dates.ok = true;
    // The constructor takes day, month, year while the cell shows the month first, so 29, 2, 2024
    // becomes "2/29/2024".
    m_dates.chosen = CCalDate(29, 2, 2024);
    column->OnChar(13);
    EXPECT_EQ(CellText(column), "2/29/2024");
    column->OnChar(13);
    EXPECT_EQ(m_dates.offered, CCalDate(29, 2, 2024)) << "a cell with a date offers it";

    column->OnChar(' ');
    EXPECT_EQ(CellText(column), "2/29/2024") << "Space in a date cell with text does nothing";

    // A second column supplies an empty cell, where Space enters today's date without the dialog's
    // answer.
    CColumnData* empty = OneCellColumn(FK_DATE);
    empty->OnChar(' ');
    EXPECT_EQ(CellText(empty), FormatDate(CCalDate::Today(), false));
}

TEST_F(ColumnItemTest, CommittedTextReachesTheCell)
{
    CColumnData* column = OneCellColumn(FK_TEXT);
    Type(column, "typed");
    column->CommitPendingEdit();
    EXPECT_EQ(CellText(column), "typed");
}

TEST_F(ColumnItemTest, ConversionPermissions)
{
    // Of the field types in the table ET_TEXT_FIELD alone is refused, and this column is already
    // FK_TEXT.
    CColumnData* column = OneCellColumn(FK_TEXT);
    struct Case {
        int type;
        bool allowed;
    };
    const Case cases[] = {{ET_NOTE, false},         {ET_DATABASE, false},   {ET_GRID, false},
                          {ET_TEXT_FIELD, false},   {ET_NUMERIC_FIELD, true}, {ET_DATE_FIELD, true},
                          {ET_CURRENCY_FIELD, true}, {ET_LIST_FIELD, true},  {ET_CHECKBOX_FIELD, true}};
    for (const Case& c : cases)
        EXPECT_EQ(column->CanDo(Op::ChangeInto, nullptr, c.type), c.allowed) << c.type;
    EXPECT_FALSE(column->CanDo(Op::Export));
    EXPECT_EQ(column->GetDropRefusal(column, -5), "Item is incompatible");
}

TEST_F(ColumnItemTest, KindIcons)
{
    const std::vector<std::pair<int, int>> cases = {{FK_TEXT, 8},  {FK_NUMERIC, 22},  {FK_DATE, 25}, {FK_LIST, 75},
                                                    {FK_CHECK, 28}, {FK_CURRENCY, 48}, {FK_TIME, 80}};
    for (const auto& [kind, icon] : cases)
        EXPECT_EQ(OneCellColumn(kind)->GetKindIcon(), icon) << kind;
}

// The lookup dialog answering as a user would: it keeps what it was offered.
class CChosenLookup final : public IColumnLookupDialog
{
public:
    bool RunLookupDialog(const std::string& caption, const std::vector<std::string>& texts, std::string& text,
                         bool& asDefault) override
    {
        // Recorded before ok is looked at, so a cancelled dialog still shows what it was offered.
        ++opened;
        offeredCaption = caption;
        offered = texts;
        if (!ok)
            return false;
        text = chosen;
        asDefault = makeDefault;
        return true;
    }
    bool ok = true;
    std::string chosen;
    bool makeDefault = false;
    std::string offeredCaption;
    std::vector<std::string> offered;
    int opened = 0;
};

class ColumnLookupTest : public ColumnItemTest
{
protected:
    void SetUp() override
    {
        ColumnItemTest::SetUp();
        DatabaseHost().lookup.Install(&m_lookup);
        // theAppSettings outlives the fixture, so a threshold set by one test would otherwise
        // carry over into the next.
        m_savedThreshold = theAppSettings.lookUpRange;
    }
    void TearDown() override
    {
        theAppSettings.lookUpRange = m_savedThreshold;
        DatabaseHost().lookup.Uninstall();
        ColumnItemTest::TearDown();
    }
    // A one-column database whose records hold the texts, the first record's cell current.
    CColumnData* ColumnOf(const std::vector<std::string>& texts)
    {
        CDatabaseData* db = AddDatabase({"Town"});
        Fill(db, texts);
        CColumnData* column = db->GetColumn(0);
        column->RefreshView(CellOfRow(db, 1));
        return column;
    }
    static int CellOfRow(CDatabaseData* db, int row)
    {
        // Grid rows count from 1, so row 1 is the first record and row GetRecordCount() the last.
        // The row becomes a record index, and that the cell index the column's calls take.
        return db->GetRecordCellIndex(db->RecordIndexFromGridRow(row, true));
    }
    static std::vector<std::pair<std::string, int>> Counts(const std::vector<CColumnData::CValueCount>& list)
    {
        std::vector<std::pair<std::string, int>> out;
        for (const auto& entry : list)
            out.emplace_back(entry.text, entry.count);
        return out;
    }

    CChosenLookup m_lookup;
    int m_savedThreshold = 0;
};

TEST_F(ColumnLookupTest, ValueListCountsDistinctTextsAtTheThreshold)
{
    CColumnData* column = ColumnOf({"bob", "Ann", "", "ann", "Bob", "Ann", "bob", "Ann", "=1+1", "=1+1"});
    // Makes sure row 10 really became a formula; as plain text "=1+1" would be counted twice in
    // the lists below.
    ASSERT_TRUE(column->IsCellFormula(CellOfRow(column->GetDatabase(), 10)));
    using Counted = std::vector<std::pair<std::string, int>>;
    // Sorted as a list box sorts, case aside; empty cells and formulas are no values.
    EXPECT_EQ(Counts(column->BuildValueCountList(1)), (Counted{{"Ann", 3}, {"ann", 1}, {"Bob", 1}, {"bob", 2}}));
    // The threshold is inclusive: "bob" with 2 stays here and goes at 3. "Ann" with 3 and "ann"
    // with 1 sort together but are counted apart.
    EXPECT_EQ(Counts(column->BuildValueCountList(2)), (Counted{{"Ann", 3}, {"bob", 2}}));
    EXPECT_EQ(Counts(column->BuildValueCountList(3)), (Counted{{"Ann", 3}}));
    EXPECT_TRUE(column->BuildValueCountList(4).empty());

    theAppSettings.lookUpRange = 2;
    EXPECT_EQ(Counts(column->BuildValueCountList()), (Counted{{"Ann", 3}, {"bob", 2}})) << "the program-wide threshold";
}

TEST_F(ColumnLookupTest, AChoiceFillsTheCurrentCellAndMayBecomeTheDefault)
{
    theAppSettings.lookUpRange = 2;
    // Oslo and Bergen occur twice and reach the threshold of 2, Tromso once and does not. The
    // current first cell is empty, so a text in it can come from the lookup alone.
    CColumnData* column = ColumnOf({"", "Oslo", "Bergen", "Oslo", "Bergen", "Tromso"});
    CDatabaseData* db = column->GetDatabase();

    m_lookup.ok = false;
    EXPECT_FALSE(column->RunLookup());
    EXPECT_EQ(m_lookup.offeredCaption, "Town");
    EXPECT_EQ(m_lookup.offered, (std::vector<std::string>{"Bergen", "Oslo"}));
    EXPECT_EQ(CellText(column), "") << "Cancel leaves the cell";

    m_lookup.ok = true;
    m_lookup.chosen = "Oslo";
    EXPECT_TRUE(column->RunLookup());
    EXPECT_EQ(CellText(column), "Oslo");
    EXPECT_EQ(column->GetTextRef(), std::string("Oslo") + kEndMarker) << "the window shows the new text";
    EXPECT_EQ(column->GetDefaultText(), "") << "without \"As default\" the default stays";

    // Row 6 holds "Tromso", so this choice replaces a text where the first one filled an empty
    // cell.
    column->RefreshView(CellOfRow(db, 6));
    m_lookup.chosen = "Bergen";
    m_lookup.makeDefault = true;
    EXPECT_TRUE(column->RunLookup());
    EXPECT_EQ(m_lookup.offered, (std::vector<std::string>{"Bergen", "Oslo"})) << "the first choice counts now: Oslo 3";
    EXPECT_EQ(CellText(column), "Bergen");
    EXPECT_EQ(column->GetDefaultText(), "Bergen");
    EXPECT_TRUE(column->IsModified(true));
    db->AddRecords(1, false);
    EXPECT_EQ(column->GetCellText(CellOfRow(db, db->GetRecordCount())), "Bergen")
        << "a new record takes the default";
}

TEST_F(ColumnLookupTest, AReadOnlyColumnOpensNoLookup)
{
    CColumnData* column = ColumnOf({"Oslo", "Oslo", "Oslo"});
    column->GetDatabase()->SetReadOnly(true);
    m_lookup.chosen = "Oslo";
    EXPECT_FALSE(column->RunLookup());
    // ok is still true, so an opened dialog would have answered; the zero shows that the refusal
    // comes before the dialog.
    EXPECT_EQ(m_lookup.opened, 0);
}

} // namespace
