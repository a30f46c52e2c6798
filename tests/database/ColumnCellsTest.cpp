/*
 * Checks how a column fills, converts, sums up and stores its cells. Most tests build a column
 * outside any database, put texts into it, make one call and compare the cells' texts, kind or
 * value types with a table of expected results. Where a conversion may ask the user, a message
 * host counts the questions and answers OK, so the tests cover both the result and whether a
 * question came. The last test needs a whole database, because a choice goes through the current
 * record's cell and the undo steps.
 */
#include <memory>
#include <string>
#include <vector>

#include "app/AppSettings.h"
#include "database/CellChoice.h"
#include "database/ColumnFixture.h"
#include "topics/Undo.h"
#include "foundation/CalDate.h"
#include "support/TestMessageHost.h"

namespace {

// One row of the fill table: the column's settings and old cells, then the texts and the counter
// expected once the new cells are added. A counter of -1 in these rows stays -1, even where the
// new cells get numbers.
struct FillCase {
    const char* name;
    int kind;
    std::uint32_t options;
    int counter;
    const char* defaultText;
    std::vector<std::string> before; // texts of the cells already there
    int added;
    std::vector<std::string> after; // texts of every cell
    int counterAfter;
};

// The incremental row hands out 5, 6 and 7 and leaves its counter at 8. A unique key goes on from
// the largest cell, so 4 and 9 are followed by 10 and 11. With only -4 and -9 the largest plus one
// would be -3, but the numbering does not start below 1.
const FillCase kFillCases[] = {
    {"incremental from its counter", FK_NUMERIC, CColumnData::CO_INCREMENTAL, 5, "", {}, 3, {"5", "6", "7"}, 8},
    {"unique key after the largest", FK_NUMERIC, CColumnData::CO_UNIQUE_KEY, -1, "", {"4", "9"}, 2,
     {"4", "9", "10", "11"}, -1},
    {"unique key starts at 1", FK_NUMERIC, CColumnData::CO_UNIQUE_KEY, -1, "", {}, 2, {"1", "2"}, -1},
    {"unique key over negatives starts at 1", FK_NUMERIC, CColumnData::CO_UNIQUE_KEY, -1, "", {"-4", "-9"}, 1,
     {"-4", "-9", "1"}, -1},
    {"no nulls numbers empty text cells", FK_TEXT, CColumnData::CO_NO_NULLS, -1, "", {"3"}, 2, {"3", "4", "5"}, -1},
    {"no nulls keeps a default text", FK_TEXT, CColumnData::CO_NO_NULLS, -1, "7", {}, 1, {"7"}, -1},
    {"default text alone", FK_TEXT, 0, -1, "n/a", {"x"}, 2, {"x", "n/a", "n/a"}, -1},
    {"plain column stays empty", FK_TEXT, 0, -1, "", {}, 2, {"", ""}, -1},
};

// Joins the column fixture with the parameter interface that TEST_P needs, so a table row runs
// with the database kinds registered.
class ColumnFillTest : public ColumnTest, public ::testing::WithParamInterface<FillCase>
{
};

} // namespace

INSTANTIATE_TEST_SUITE_P(Options, ColumnFillTest, ::testing::ValuesIn(kFillCases));

TEST_P(ColumnFillTest, NewCellsAreFilledByTheOptions)
{
    const FillCase& c = GetParam();
    std::unique_ptr<CColumnData> column(MakeColumn(c.kind));
    // The old cells go in before the options are set, so they hold exactly the texts of the row
    // and only the added cells show what the options do.
    for (const std::string& text : c.before)
        column->AppendCellText(text);
    column->SetOptions(c.options);
    column->SetCounter(c.counter);
    column->SetDefaultText(c.defaultText);
    column->AddCells(c.added);
    EXPECT_EQ(CellTexts(*column), c.after) << c.name;
    EXPECT_EQ(column->GetCounter(), c.counterAfter) << c.name;
}

TEST_F(ColumnTest, NewCellsOfDateListAndCheckColumns)
{
    std::unique_ptr<CColumnData> dates(MakeColumn(FK_DATE));
    dates->SetOptions(CColumnData::CO_CURRENT_DATE);
    dates->AddCells(2);
    CCalDate date;
    ASSERT_TRUE(dates->GetCellConst(1).GetDateValue(date));
    EXPECT_EQ(date, CCalDate::Today());

    std::unique_ptr<CColumnData> list(MakeColumn(FK_LIST));
    list->GetDefaultProperty().SetListValues({"red", "green"}, true);
    // List indexes count from 0, so the default here is "green".
    list->GetDefaultProperty().SetListDefault(1);
    list->AddCells(1);
    EXPECT_EQ(list->GetCellConst(0).GetListIndex(), 1);

    std::unique_ptr<CColumnData> checks(MakeColumn(FK_CHECK));
    checks->AddCells(1);
    // An unchecked box is a value of its own: the new cell is resolved although its check is
    // false.
    EXPECT_TRUE(checks->GetCellConst(0).HasValueResolved());
    EXPECT_FALSE(checks->GetCellConst(0).GetCheck());
}

TEST_F(ColumnTest, PlainConstructorStartsEmptyAndCellCountMakesCellZeroCurrent)
{
    CColumnData none;
    EXPECT_EQ(none.GetKind(), FK_NONE);
    EXPECT_EQ(none.GetCounter(), -1);
    EXPECT_EQ(none.GetWidth(), -1);
    // The current cell is 0 even in a column made without a cell count, so the index alone does
    // not prove that there is a cell.
    EXPECT_EQ(none.GetCurrentCell(), 0);
    EXPECT_TRUE(none.IsFilterMarked());
    CColumnData three(3);
    EXPECT_EQ(three.GetCellCount(), 3);
    EXPECT_EQ(three.GetCurrentCell(), 0);
}

// An incremental column's numbered cells are not edited, and saying so is false.
TEST_F(ColumnTest, SetCellOnAnIncrementalColumnStoresNothingAndAnswersFalse)
{
    std::unique_ptr<CColumnData> column(MakeColumn(FK_NUMERIC));
    column->SetOptions(CColumnData::CO_INCREMENTAL);
    column->SetCounter(5);
    column->AddCells(3);
    // The edit starts from a copy of the cell showing "6", so the column is still unchanged when
    // SetCell refuses it.
    CCellProperty typed(column->GetCellConst(1));
    typed.SetText("99", false);
    EXPECT_FALSE(column->SetCell(1, typed, MERGE_ASSIGN));
    EXPECT_EQ(CellTexts(*column), (std::vector<std::string>{"5", "6", "7"}));
}

TEST_F(ColumnTest, StoringADateIntoATextColumnMakesItsKindNone)
{
    std::unique_ptr<CColumnData> column(MakeColumn(FK_TEXT, 2));
    CCellProperty date;
    // The store itself succeeds. What changes is the kind: cell 0 now holds a date while the
    // column was one of texts, so the column no longer claims a single kind.
    date.SetDateValue(CCalDate(2025, 3, 14), true);
    EXPECT_TRUE(column->SetCell(0, date, MERGE_ASSIGN));
    EXPECT_EQ(column->GetKind(), FK_NONE);
}

TEST_F(ColumnTest, SetKindToListCollectsValuesFromTheLastCellDown)
{
    // Values are gathered from the last cell to the first, and a repeated one is skipped. For b,
    // a, b and an empty cell that gives the empty text, then b from cell 2, then a; the b in cell
    // 0 is already there. Case counts, so "Case" and "case" are two values.
    struct Case {
        std::vector<std::string> cells;
        std::vector<std::string> values;
    } const cases[] = {
        {{"b", "a", "b", ""}, {"", "b", "a"}},
        {{"x", "y", "z"}, {"z", "y", "x"}},
        {{"same", "same"}, {"same"}},
        {{"Case", "case"}, {"case", "Case"}},
    };
    for (const Case& c : cases) {
        std::unique_ptr<CColumnData> column(MakeColumn(FK_TEXT));
        for (const std::string& text : c.cells)
            column->AppendCellText(text);
        EXPECT_TRUE(column->SetKind(FK_LIST));
        CStringList values;
        column->GetDefaultProperty().GetListValues(values);
        EXPECT_EQ(values, c.values) << c.cells.front();
        EXPECT_EQ(column->GetCellConst(0).GetValueType(), CVT_LIST);
    }
}

TEST_F(ColumnTest, SetKindToCheckGivesEveryCellTheUncheckedState)
{
    std::unique_ptr<CColumnData> column(MakeColumn(FK_TEXT, 2));
    EXPECT_TRUE(column->SetKind(FK_CHECK));
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(column->GetCellConst(i).GetValueType(), CVT_CHECK);
        EXPECT_TRUE(column->GetCellConst(i).HasValueResolved());
        EXPECT_FALSE(column->GetCellConst(i).GetCheck());
    }
}

TEST_F(ColumnTest, ConversionsThatAskNothing)
{
    CTestMessageHost messages;
    int asked = 0;
    // Any message raises the count, so a final 0 proves that none of the three conversions asked,
    // not even "abc" to a time.
    messages.showMessage = [&](const std::string&, unsigned) {
        ++asked;
        return int(Msg::IdOk);
    };
    struct Case {
        int kind;
        const char* text;
        int type;
    } const cases[] = {{FK_TEXT, "abc", CVT_TIME}, {FK_TEXT, "abc", CVT_LIST}, {FK_NUMERIC, "12", CVT_TEXT}};
    for (const Case& c : cases) {
        std::unique_ptr<CColumnData> column(MakeColumn(c.kind));
        column->AppendCellText(c.text);
        CCellProperty::CValueType type;
        type.SetType(c.type);
        EXPECT_TRUE(column->ChangeValueType(type)) << c.type;
        EXPECT_EQ(column->GetKind(), type.GetKind()) << c.type;
    }
    EXPECT_EQ(asked, 0);
}

// A change to dates or numbers gives the cells, the default and the kind that SetKind gives;
// only a column with a cell that does not convert asks first.
TEST_F(ColumnTest, ChangesToDatesAndNumbersEndAsSetKindEnds)
{
    CTestMessageHost messages;
    int asked = 0;
    messages.showMessage = [&](const std::string&, unsigned) {
        ++asked;
        return int(Msg::IdOk);
    };
    theAppSettings.warnWrongDataNumbers = 1;
    // The literal is split after \x01 because a hex escape takes in all hex digits that follow,
    // and F is one.
    const std::string font = "\x01" "F-B-:-\x02";
    // The asks column holds the number of questions expected. Spaces are not treated alike: a date
    // with a trailing space converts silently, while one with a leading space asks. For numbers "
    // 8 " converts silently, but an empty cell asks.
    struct Case {
        int kind;
        std::vector<std::string> texts;
        int asks;
    } const cases[] = {
        {FK_DATE, {"3/4/2020", "12/31/1999 ", "3/4/20", "1/2/1950", "   ", font + "7/8/2021", "=1+2", "@d"}, 0},
        {FK_DATE, {"3/4/2020", "not a date"}, 1},
        {FK_DATE, {" 12/31/1999", "3/4/2020"}, 1},
        {FK_NUMERIC, {"1.50", "-0", "1e3", "0012", "$5", "7%", " 8 ", font + "9.25", "=2*3", "-123456.789"}, 0},
        {FK_NUMERIC, {"4", ""}, 1},
        {FK_NUMERIC, {"4", "four"}, 1},
    };
    for (const Case& c : cases) {
        // Two columns get the same texts; one goes through ChangeValueType and the other through
        // SetKind, which serves as the model for the result.
        std::unique_ptr<CColumnData> changed(MakeColumn(FK_TEXT));
        std::unique_ptr<CColumnData> set(MakeColumn(FK_TEXT));
        for (const std::string& text : c.texts) {
            changed->AppendCellText(text);
            set->AppendCellText(text);
        }
        asked = 0;
        EXPECT_TRUE(changed->ChangeValueType(MakeValueTypeForKind(c.kind))) << c.texts.back();
        // However many questions came, they were answered OK, so the change goes through even for
        // "four" or "not a date".
        EXPECT_EQ(asked, c.asks) << c.texts.back();
        ASSERT_TRUE(set->SetKind(c.kind));
        EXPECT_EQ(changed->GetKind(), c.kind);
        // Writes the cells and the default property at format version 93. Comparing bytes also
        // finds differences in stored state that equal texts would hide.
        auto cells = [](CColumnData& column) {
            return BytesOf(93, [&](CArchive& ar) {
                const_cast<CCellPropertyList&>(column.GetCells()).Serialize(ar);
                column.GetDefaultProperty().Serialize(ar);
            });
        };
        EXPECT_EQ(cells(*changed), cells(*set)) << c.texts.back();
        EXPECT_EQ(CellTexts(*changed), CellTexts(*set)) << c.texts.back();
        for (int i = 0; i < set->GetCellCount(); ++i)
            EXPECT_EQ(changed->GetCellConst(i).GetDisplayText(), set->GetCellConst(i).GetDisplayText()) << c.texts[i];
    }
}

TEST_F(ColumnTest, NumberSummaryCountsOnlyTheNumberCells)
{
    // Kind FK_NONE lets numbers and words stand in one column. Only 4, 1.5 and -2 count: the sum
    // is 3.5, and the average divides by 3, not by the 5 cells, giving 1.167.
    std::unique_ptr<CColumnData> column(MakeColumn(FK_NONE));
    for (const char* text : {"4", "x", "1.5", "", "-2"})
        column->AppendCellText(text);
    std::string sum, average, minimum, maximum;
    column->GetNumberSummary(sum, average, minimum, maximum);
    EXPECT_EQ(sum, "3.5");
    EXPECT_EQ(average, "1.167");
    EXPECT_EQ(minimum, "-2");
    EXPECT_EQ(maximum, "4");

    std::unique_ptr<CColumnData> texts(MakeColumn(FK_TEXT));
    texts->AppendCellText("none");
    texts->GetNumberSummary(sum, average, minimum, maximum);
    // The strings still held the first column's results. With no number cell they are overwritten,
    // and joined they make four spaces, not zeros.
    EXPECT_EQ(sum + average + minimum + maximum, "    ");
}

TEST_F(ColumnTest, ColumnsMadeFromFieldsAndNotesHoldOneCell)
{
    struct Case {
        int typeCode;
        const char* text;
        int kind;
    } const cases[] = {
        {ET_TEXT_FIELD, "Ann Lee", FK_TEXT},
        {ET_NUMERIC_FIELD, "42", FK_NUMERIC},
        {ET_DATE_FIELD, "3/14/2025", FK_DATE},
    };
    for (const Case& c : cases) {
        std::unique_ptr<CElementData> field(CreateElementOfType(c.typeCode));
        ASSERT_NE(field, nullptr);
        field->SetCaption("Due");
        field->AsDocument()->SetText(c.text, false);
        CColumnData column(*field->AsField());
        EXPECT_EQ(column.GetKind(), c.kind) << c.text;
        EXPECT_EQ(column.GetCaption(), "Due");
        EXPECT_EQ(CellTexts(column), (std::vector<std::string>{c.text}));
        // The field's text goes into the single cell, while the default property that new cells
        // are made from stays without a value.
        EXPECT_FALSE(column.GetDefaultProperty().HasValueResolved()) << "the template holds no value";
        EXPECT_FALSE(column.GetCellConst(0).GetAltFont());
    }
    CDocData note;
    note.SetText("plain words", false);
    CColumnData fromNote(note);
    EXPECT_EQ(fromNote.GetKind(), FK_TEXT);
    ASSERT_EQ(fromNote.GetCellCount(), 1);
    EXPECT_EQ(fromNote.GetCellConst(0).GetValueType(), CVT_TEXT);
    EXPECT_EQ(fromNote.GetCellConst(0).GetText(1), "plain words");
}

// A choice in a column's list or check-box window is one undo step each, which brings the cell's
// value back.
TEST_F(ColumnTest, ChoicesInAColumnsListAndCheckBoxWindowsAreUndoneOneByOne)
{
    CDatabaseData* database = AddDatabase({FK_LIST, FK_CHECK}, 0);
    // Finds a column by its kind. The tests below call it again after DoUndo instead of using the
    // old pointers, since an undo may put other column objects in place.
    const auto ofKind = [database](int kind) {
        for (int i = 0; i < database->GetColumnCount(); ++i)
            if (database->GetColumn(i)->GetKind() == kind)
                return database->GetColumn(i);
        return static_cast<CColumnData*>(nullptr);
    };
    CColumnData* list = ofKind(FK_LIST);
    CColumnData* check = ofKind(FK_CHECK);
    ASSERT_TRUE(list && check);
    // The list values are set before the records are added, so the new cells are made from a
    // default that already has them.
    list->GetDefaultProperty().SetListValues({"red", "green", "blue"}, true);
    ASSERT_TRUE(database->AddRecords(2, false));
    database->SetCurrentRecord(1);
    const int cell = list->GetCurrentCell();
    ASSERT_GE(cell, 0);
    // The starting index is read, not assumed, so that the second undo can be compared with it.
    const int listBefore = list->GetCell(cell).GetListIndex();

    // The choice is made on a copy, so the cell still holds its old value when
    // StoreChosenCellValue is called.
    CCellProperty chosen(list->GetCell(cell));
    chosen.SetListIndex(2, false);
    ASSERT_TRUE(StoreChosenCellValue(*list, chosen));
    CCellProperty ticked(check->GetCell(check->GetCurrentCell()));
    ticked.SetCheck(true, false);
    ASSERT_TRUE(StoreChosenCellValue(*check, ticked));
    EXPECT_EQ(list->GetCell(cell).GetListIndex(), 2);
    EXPECT_TRUE(check->GetCell(check->GetCurrentCell()).GetCheck());
    // The same value again is no step of its own.
    ASSERT_TRUE(StoreChosenCellValue(*check, ticked));

    // Two steps are expected from three stores. Had the repeated tick made a step, this undo would
    // take back only that one and the box would still be checked.
    ASSERT_TRUE(DoUndo());
    CColumnData* checkNow = ofKind(FK_CHECK);
    EXPECT_FALSE(checkNow->GetCell(checkNow->GetCurrentCell()).GetCheck()) << "the tick went back";
    CColumnData* listNow = ofKind(FK_LIST);
    EXPECT_EQ(listNow->GetCell(listNow->GetCurrentCell()).GetListIndex(), 2) << "one step only";
    ASSERT_TRUE(DoUndo());
    listNow = ofKind(FK_LIST);
    EXPECT_EQ(listNow->GetCell(listNow->GetCurrentCell()).GetListIndex(), listBefore);
}
