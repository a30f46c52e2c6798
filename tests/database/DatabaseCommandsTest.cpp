// The databases' side of the main window's database commands, and what the column dialogs store.

#include <string>
#include <vector>

#include "database/DatabaseCommands.h"
#include "commands/CommandFrame.h"
#include "commands/TestCommandSelector.h"
#include "database/DatabaseFixture.h"
#include "views/ItemCommands.h"

namespace {

// These numbers go to the command object as they are, so they must equal the ids it acts on.
constexpr int kCurrentDate = 1557, kFieldsView = 1412, kRecordsView = 1411, kNextField = 1413, kViewGrid = 1106,
              kPrintWithoutFirst = 1427;

class DatabaseCommandsTest : public DatabaseTest
{
protected:
    // Each query starts from a fresh state, so nothing left by an earlier command can pass for an
    // answer.
    CItemCommandState Update(CElementData* target, int command)
    {
        CItemCommandState state;
        commands.UpdateDatabaseCommand(target, command, state);
        return state;
    }
    CDatabaseCommands commands;
};

TEST_F(DatabaseCommandsTest, CurrentDateForNewRecordsTogglesOnDateColumnsOnly)
{
    CDatabaseData* db = AddDatabase({"Name"});
    CColumnData* date = db->AddColumn(FK_DATE, "Born", false);
    // Looked up by grid position once the date column exists, since a column's index differs from
    // its place in the grid. The caption check confirms the right one was found.
    CColumnData* text = db->GetColumn(db->ColumnIndexFromGridColumn(1));
    ASSERT_EQ(text->GetCaption(), "Name");
    struct Step {
        CElementData* target;
        bool enabled, checked;
        uint32_t dateOptions;
    };
    // The steps build on each other and must keep this order: the first turns the option on, the
    // second turns it off, and the last two show that a text column or the database itself leaves
    // it at 0.
    const Step steps[] = {
        {date, true, true, CColumnData::CO_CURRENT_DATE},
        {date, true, false, 0},
        {text, false, false, 0},
        {db, false, false, 0},
    };
    for (const Step& step : steps) {
        // The command runs even for targets where it is disabled, so the handler has to ignore
        // them by itself and not rely on a greyed menu item.
        commands.RunDatabaseCommand(step.target, kCurrentDate);
        const CItemCommandState state = Update(step.target, kCurrentDate);
        EXPECT_EQ(state.enabled, step.enabled);
        EXPECT_EQ(state.checked, step.checked);
        EXPECT_EQ(date->GetOptions(), step.dateOptions);
        EXPECT_EQ(text->GetOptions(), 0u);
    }
}

TEST_F(DatabaseCommandsTest, GridSwitchAndPrintingWithoutTheFirstColumn)
{
    CDatabaseData* db = AddDatabase({"Name", "No"});
    CRecordData* record = nullptr;
    // Without records and not a grid the grid command is off; the print switch needs a grid.
    EXPECT_FALSE(Update(db, kViewGrid).enabled);
    EXPECT_FALSE(Update(db, kPrintWithoutFirst).enabled);
    // Run in spite of being disabled: on a database that is no grid the switch must stay off.
    commands.RunDatabaseCommand(db, kPrintWithoutFirst);
    EXPECT_FALSE(db->GetPrintWithoutFirstColumn());

    commands.RunDatabaseCommand(db, kViewGrid);
    ASSERT_TRUE(db->IsGrid());
    EXPECT_EQ(db->GetRecordCount(), 1) << "a grid gets a record to show";
    record = db->GetRecord(0);
    const CItemCommandState grid = Update(record, kViewGrid);
    EXPECT_TRUE(grid.enabled && grid.checked);

    // A record and a column stand for their database.
    commands.RunDatabaseCommand(record, kPrintWithoutFirst);
    EXPECT_TRUE(db->GetPrintWithoutFirstColumn());
    EXPECT_TRUE(Update(db->GetColumn(0), kPrintWithoutFirst).checked);
    commands.RunDatabaseCommand(db->GetColumn(0), kPrintWithoutFirst);
    EXPECT_FALSE(db->GetPrintWithoutFirstColumn());

    commands.RunDatabaseCommand(db, kViewGrid);
    EXPECT_FALSE(db->IsGrid());
    // Switching back keeps the record that turning the grid on had added.
    EXPECT_EQ(db->GetRecordCount(), 1);
    EXPECT_FALSE(Update(db, kViewGrid).checked);
}

TEST_F(DatabaseCommandsTest, NextFieldStepsDownAndWrapsAndViewsSwitch)
{
    CDatabaseData* db = AddDatabase({"A", "B", "C"});
    db->SetCurrentFieldIndex(1, false);
    std::vector<int> seen;
    for (int i = 0; i < 4; ++i) {
        commands.RunDatabaseCommand(db, kNextField);
        seen.push_back(db->GetCurrentFieldIndex());
    }
    // Each step lowers the index by one, and 0 wraps to the highest. From 1 with three columns
    // that gives 0, 2, 1, 0.
    EXPECT_EQ(seen, (std::vector<int>{0, 2, 1, 0}));
    EXPECT_EQ(db->GetCurrentColumn(), db->GetColumn(0));
    // At index 0 this call stays put, where the command would have wrapped to 2.
    SelectPreviousField(*db, true);
    EXPECT_EQ(db->GetCurrentFieldIndex(), 0);

    // The views switch for every listed database.
    auto* other = static_cast<CDatabaseData*>(CreateElementOfType(ET_DATABASE));
    ASSERT_GE(root->AppendChild(other), 0);
    for (const bool records : {true, false}) {
        // Record view is requested through a column and field view through the database, which
        // covers both kinds of target. The cast gives the two branches of the conditional a common
        // pointer type.
        commands.RunDatabaseCommand(records ? static_cast<CElementData*>(db->GetColumn(1)) : db,
                                    records ? kRecordsView : kFieldsView);
        EXPECT_EQ(db->IsRecordView(), records);
        EXPECT_EQ(other->IsRecordView(), records);
    }
}

TEST_F(DatabaseCommandsTest, IncrementalValuesNumberTheRecordsOnceAndUniqueKeysTakeNoDefault)
{
    CDatabaseData* db = AddDatabase({"Code"});
    Fill(db, {"e", "d", "c", "b", "a"});
    CColumnData* column = db->GetColumn(0);
    // A default is set beforehand so that its removal by the incremental choice can be observed.
    column->SetDefaultText("none");

    CColumnPropertyChoice choice = ReadColumnProperties(*column);
    EXPECT_EQ(choice.header, "Code");
    EXPECT_EQ(choice.radio, CColumnPropertyChoice::Regular);
    EXPECT_TRUE(choice.enableDefault);
    EXPECT_EQ(choice.defaultText, "none");

    choice.radio = CColumnPropertyChoice::Incremental;
    choice.header = "No";
    // Asked before the choice is applied, because afterwards the column is already incremental and
    // the answer would be false.
    ASSERT_TRUE(ChoiceRenumbers(*column, choice));
    ApplyColumnProperties(*column, choice);
    std::vector<std::string> numbers;
    // Numbers are read in record order through the record map, since a cell's position in the
    // column need not equal its record's position.
    for (int r = 0; r < db->GetRecordCount(); ++r)
        numbers.push_back(column->GetCellText(db->GetRecordCellIndex(r)));
    EXPECT_EQ(numbers, (std::vector<std::string>{"1", "2", "3", "4", "5"}));
    // The counter holds the next number to hand out: five records took 1 to 5, so 6 remains.
    EXPECT_EQ(column->GetCounter(), 6);
    EXPECT_EQ(column->GetCaption(), "No");
    EXPECT_EQ(column->GetOptions(), CColumnData::CO_INCREMENTAL);
    EXPECT_EQ(column->GetDefaultText(), "");

    // Already incremental: OK again renumbers nothing.
    CColumnPropertyChoice again = ReadColumnProperties(*column);
    EXPECT_EQ(again.radio, CColumnPropertyChoice::Incremental);
    EXPECT_FALSE(ChoiceRenumbers(*column, again));

    // The copy deliberately carries an enabled default text, which a unique key must drop when it
    // is applied.
    CColumnPropertyChoice unique = again;
    unique.radio = CColumnPropertyChoice::UniqueKey;
    unique.enableDefault = true;
    unique.defaultText = "x";
    unique.allowNulls = false;
    ApplyColumnProperties(*column, unique);
    // Comparing the whole option set also proves that the incremental bit is gone, while the
    // refused nulls add their own bit.
    EXPECT_EQ(column->GetOptions(), CColumnData::CO_UNIQUE_KEY | CColumnData::CO_NO_NULLS);
    EXPECT_EQ(column->GetDefaultText(), "");
    EXPECT_FALSE(column->GetDefaultProperty().HasValueResolved());
}

TEST_F(DatabaseCommandsTest, DateAndCheckDialogsStoreTheirSwitches)
{
    CDatabaseData* db = AddDatabase({"Name"});
    CColumnData* date = db->AddColumn(FK_DATE, "Born", false);
    // A stored default date gives the next call something to clear.
    date->GetDefaultProperty().SetDateValue(CCalDate(5, 3, 2024), true);
    ApplyDateColumnProperties(*date, "Birthday", true, true);
    EXPECT_EQ(date->GetCaption(), "Birthday");
    EXPECT_EQ(date->GetOptions(), CColumnData::CO_CURRENT_DATE);
    EXPECT_FALSE(date->GetDefaultProperty().HasValueResolved()) << "the current date takes the default's place";
    ApplyDateColumnProperties(*date, "Birthday", false, false);
    EXPECT_EQ(date->GetOptions(), 0u);

    CColumnData* check = db->AddColumn(FK_CHECK, "Done", false);
    // True comes first, so the second pass shows that a stored check is overwritten and not merely
    // set once.
    for (const bool checked : {true, false}) {
        ApplyCheckColumnProperties(*check, checked);
        EXPECT_EQ(check->GetDefaultProperty().GetCheck(), checked);
    }
}

} // namespace

// Ctrl+Shift+X on the current database: the caption typed next names the new column, so the
// selector's caption editor opens on the column, not on the database.
TEST_F(DatabaseCommandsTest, ANewTextFieldOfTheCurrentDatabaseIsTheOneWhoseCaptionIsEdited)
{
    CInstalledTestSelector installed;
    CDatabaseData* database = AddDatabase({"Name"});
    database->SetCaption("Contacts");
    // The command below is run without a target and works on the current element, so the database
    // has to be made current first.
    database->MakeCurrent(false, false, 0);
    ASSERT_EQ(CElementData::CurrentElement, database);
    const CMainCommand* command = FindMainCommand(778);
    // The pointer is dereferenced on the next line, so an unknown id must end the test here.
    ASSERT_NE(command, nullptr);
    ASSERT_TRUE(RunMainCommand(*command));
    ASSERT_EQ(database->GetColumnCount(), 2);
    ASSERT_EQ(installed.selector.captionEdits.size(), 1u);
    // The recorded element must be the new column: not the database, but a child of it. The
    // unchanged database caption at the end confirms that the edit did not land there.
    CElementData* edited = installed.selector.captionEdits[0];
    EXPECT_NE(edited, database);
    ASSERT_NE(edited->AsColumn(), nullptr);
    EXPECT_EQ(edited->GetParentElement(), database);
    EXPECT_EQ(database->GetCaption(), "Contacts");
}
