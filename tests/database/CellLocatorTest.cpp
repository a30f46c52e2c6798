/*
 * Checks how a locator turns one way of naming a cell into the others: grid row and column, record
 * and column index, or column pointer and cell index. The tests bind a locator, ask it for
 * coordinates, text and validity, and compare the answers with the database's column array and
 * record map. A coordinate is worked out at its first read and then kept, so the order of reads
 * and map changes matters. The last test follows a refused value type change through its messages
 * to the filter marks.
 */
#include <memory>
#include <string>
#include <vector>

#include "app/AppSettings.h"
#include "database/CellLocator.h"
#include "database/ColumnFixture.h"
#include "database/RecordData.h"
#include "support/TestMessageHost.h"

TEST_F(ColumnTest, GridColumnsRunAgainstTheColumnArray)
{
    CDatabaseData* database = AddDatabase({FK_TEXT, FK_TEXT, FK_TEXT, FK_TEXT, FK_TEXT}, 1);
    // With five columns, grid column g has index 5 - g: 1 gives 4 and 5 gives 0. Grid columns 6
    // and 0 fall outside and give -1, yet binding to them succeeds, so a true from BindToGridCell
    // does not mean that the cell exists.
    struct Case {
        int gridColumn;
        int columnIndex;
        bool valid;
    } const cases[] = {{1, 4, true}, {5, 0, true}, {6, -1, false}, {0, -1, false}};
    for (const Case& c : cases) {
        CCellLocator locator;
        ASSERT_TRUE(locator.BindToGridCell(database, 1, c.gridColumn, 0));
        EXPECT_EQ(locator.GetColumnIndex(), c.columnIndex) << c.gridColumn;
        EXPECT_EQ(locator.IsValid(), c.valid) << c.gridColumn;
        EXPECT_EQ(locator.GetColumn(), c.valid ? database->GetColumn(c.columnIndex) : nullptr);
    }
}

TEST_F(ColumnTest, LocatorWorksOutEachCoordinateOnce)
{
    CDatabaseData* database = AddDatabase({FK_TEXT}, 10);
    CCellLocator byRow;
    byRow.BindToGridCell(database, 1, 1, 1);
    EXPECT_EQ(byRow.GetRecordIndex(), 9);
    // This read has to come before the map changes, because it fixes the cell index that byRow
    // keeps.
    const int cell = byRow.GetCellIndex();
    EXPECT_EQ(cell, database->GetRecordCellIndex(9));

    // Later changes of the map are not seen by a locator already worked out.
    database->GetRecordMap().SetAt(9, (cell + 1) % 10);
    EXPECT_EQ(byRow.GetCellIndex(), cell);
    CCellLocator fresh;
    fresh.BindToGridCell(database, 1, 1, 1);
    EXPECT_EQ(fresh.GetRecordIndex(), 9);
    EXPECT_EQ(fresh.GetCellIndex(), (cell + 1) % 10);

    CCellLocator byRecord;
    byRecord.BindToRecordColumn(database, 7, 0, 1);
    // Among ten records, record 7 stands in grid row 10 - 7 = 3.
    EXPECT_EQ(byRecord.GetGridRow(), 3);
    EXPECT_EQ(byRecord.GetGridColumn(), 1);
    EXPECT_EQ(byRecord.GetRecord(), database->GetRecord(7));
}

TEST_F(ColumnTest, UnresolvableCellsReadEmptyAndWriteNothing)
{
    CDatabaseData* database = AddDatabase({FK_TEXT}, 2);
    CColumnData* column = database->GetColumn(0);
    column->SetCellTextValue(0, "kept");
    CCellLocator outside;
    outside.BindToGridCell(database, 3, 1, 1);
    EXPECT_FALSE(outside.IsValid());
    EXPECT_EQ(outside.GetText(), "");
    outside.SetText("lost");
    CCellProperty typed;
    typed.SetText("lost", false);
    EXPECT_FALSE(outside.SetProperty(typed, MERGE_ASSIGN));
    // The addresses are compared, not the values: an unresolved locator hands out the one shared
    // empty property.
    EXPECT_EQ(&outside.GetPropertyConst(), &CCellLocator::EmptyPropertyConst());
    EXPECT_EQ(CellTexts(*column), (std::vector<std::string>{"kept", ""}));
    EXPECT_EQ(outside.GetShownText(), "");
    EXPECT_FALSE(outside.GetShownProperty().HasValueResolved());
    CCellLocator inside;
    inside.BindToColumnCell(database, column, 0, 1);
    EXPECT_EQ(inside.GetShownText(), "kept");
    EXPECT_EQ(inside.GetShownProperty().GetText(1), "kept");

    // Bound to a column and a cell, a locator needs no database.
    std::unique_ptr<CColumnData> lone(MakeColumn(FK_TEXT, 1));
    lone->SetCellTextValue(0, "alone");
    CCellLocator own;
    own.BindToColumnCell(nullptr, lone.get(), 0, 0, true);
    EXPECT_TRUE(own.IsValid());
    EXPECT_EQ(own.GetText(), "alone");
}

// Cancel keeps every cell and shows the records that would lose data through the filter.
TEST_F(ColumnTest, CancelledConversionFilterMarksTheOffendingRecords)
{
    for (const bool warningOn : {true, false}) {
        CTestMessageHost messages;
        std::vector<std::string> shown;
        messages.showMessage = [&](const std::string& text, unsigned) {
            shown.push_back(text);
            return int(Msg::IdCancel);
        };
        theAppSettings.warnWrongDataNumbers = warningOn ? 1 : 0;
        CDatabaseData* database = AddDatabase({FK_TEXT}, 3);
        CColumnData* column = database->GetColumn(0);
        column->SetCellTextValue(0, "1/2/2025");
        column->SetCellTextValue(1, "abc");
        // An empty cell is no wrong date, so only "abc" in cell 1 gets its record marked.
        column->SetCellTextValue(2, "");
        CCellProperty::CValueType date;
        date.SetType(CVT_DATE);
        EXPECT_FALSE(column->ChangeValueType(date));
        EXPECT_EQ(column->GetKind(), FK_TEXT);
        EXPECT_EQ(CellTexts(*column), (std::vector<std::string>{"1/2/2025", "abc", ""}));
        for (int r = 0; r < 3; ++r)
            EXPECT_EQ(database->GetRecord(r)->IsFilterMarked(), database->GetRecordCellIndex(r) == 1) << r;
        EXPECT_TRUE(database->IsFilterMarked());
        EXPECT_TRUE(root->IsFilterMarked()) << "filter mode is on";
        // With the warning off the question is left out, but the change is still refused and the
        // filter message still comes.
        ASSERT_EQ(shown.size(), warningOn ? 2u : 1u);
        if (warningOn) {
            EXPECT_EQ(shown[0], "Some of the records contain data which cannot be converted to dates.\nProceeding will "
                                "cause a loss of data.");
        }
        EXPECT_EQ(shown.back(), "The offending records were placed into the filter.");
        // AddDatabase appended the database as the last child; it is taken out so that the second
        // pass starts without it.
        root->RemoveChildAt(root->GetChildCount() - 1, true, 0);
    }
    theAppSettings.warnWrongDataNumbers = 1;
}
