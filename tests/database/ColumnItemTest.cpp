#include <string>
#include <vector>

#include "database/DatabaseFixture.h"
#include "forms/FormsHost.h"
#include "foundation/DateUtil.h"
#include "foundation/RtfString.h"
#include "foundation/UtilNumbers.h"
#include "search/Search.h"

namespace {

class CPickedDate final : public IFieldDialogs
{
public:
    bool SelectDate(CCalDate& date) override
    {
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
        DatabaseTest::SetUp();
        FormsHost().dialogs.Install(&m_dates);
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
        column->RefreshView(db->GetRecordCellIndex(0));
        return column;
    }
    static std::string CellText(CColumnData* column)
    {
        std::string text = column->GetCellText(column->GetCurrentCell());
        if (!text.empty() && text.back() == kEndMarker)
            text.pop_back();
        return text;
    }
    static void Type(CColumnData* column, const std::string& keys)
    {
        for (char c : keys)
            column->OnChar(static_cast<unsigned char>(c));
    }

    CPickedDate m_dates;
    char m_savedSeparator = 0;
};

TEST_F(ColumnItemTest, CurrencyCellsKeepTwoDecimals)
{
    CColumnData* column = OneCellColumn(FK_CURRENCY);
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
    column->OnChar(13);
    EXPECT_EQ(m_dates.opened, 1);
    EXPECT_EQ(m_dates.offered, CCalDate::Today()) << "an empty cell offers today";
    EXPECT_EQ(CellText(column), "") << "Cancel leaves the cell";

    m_dates.ok = true;
    m_dates.chosen = CCalDate(29, 2, 2024);
    column->OnChar(13);
    EXPECT_EQ(CellText(column), "2/29/2024");
    column->OnChar(13);
    EXPECT_EQ(m_dates.offered, CCalDate(29, 2, 2024)) << "a cell with a date offers it";

    column->OnChar(' ');
    EXPECT_EQ(CellText(column), "2/29/2024") << "Space in a date cell with text does nothing";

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

} // namespace
