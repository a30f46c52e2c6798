/*
 * Exercises the editor behind the list-values dialog, opened on a list field of a form or on a
 * list column of a database. A test builds the element, edits lines, caption, sorting or default
 * through the editor, and calls Apply, which writes the result back to the element. The main
 * concern is what happens to indexes: the chosen entry and the default have to stay with their
 * line when lines are sorted, moved, renamed or deleted, and a column's cells have to follow the
 * new list. The last tests cover the choice of lookup sources, sync counters and adding list
 * columns to a database.
 */
#include <memory>
#include <string>
#include <vector>

#include "cells/CellsHost.h"
#include "database/ColumnFixture.h"
#include "database/ComboValues.h"
#include "elements/SyncItem.h"
#include "forms/FormData.h"
#include "forms/ListField.h"
#include "support/ScopedHost.h"

namespace {

using Lines = std::vector<std::string>;

// The lines as the editor displays them, with " (Default)" behind the default one; Values gives
// the stored texts without that mark.
Lines Shown(const CComboValuesEditor& editor)
{
    Lines out;
    for (int i = 0; i < editor.GetLineCount(); ++i)
        out.push_back(editor.GetDisplayLine(i));
    return out;
}

Lines Values(const CCellProperty& property)
{
    Lines out;
    for (int i = 0; i < property.GetListCount(); ++i)
        out.push_back(property.GetListItem(i));
    return out;
}

class ComboValuesTest : public ColumnTest
{
protected:
    CComboBoxField* AddList(const Lines& values, int chosen, bool sorted)
    {
        // The form is made on the first call and shared by later ones, so tests that loop over
        // cases add one more field to it each time.
        if (!form) {
            form = static_cast<CFormData*>(CreateElementOfType(ET_FORM));
            // EXPECT rather than ASSERT, since the fatal form works only in functions that return
            // void.
            EXPECT_GE(root->AppendChild(form), 0);
        }
        auto* list = static_cast<CComboBoxField*>(form->NewComboBoxField(false, "Size"));
        list->SetSorted(sorted);
        list->SetListValues(values);
        // SetListValues keeps the order given even when the list is marked sorted, so chosen
        // counts in values as passed: {"b", "a"} with 0 chooses "b".
        list->SetListIndex(chosen);
        return list;
    }
    // A database of one list column with the values and a record per chosen entry.
    CColumnData* AddListColumn(const Lines& values, const std::vector<int>& chosen)
    {
        auto* database = static_cast<CDatabaseData*>(CreateElementOfType(ET_DATABASE));
        database->SetCaption("Shop");
        EXPECT_GE(root->AppendChild(database), 0);
        CColumnData* column = database->AddColumn(FK_LIST, "Size", false);
        column->GetDefaultProperty().SetListSorted(false);
        column->GetDefaultProperty().SetListValues(values, false);
        database->AddRecords(int(chosen.size()), false);
        // The cells get the same values in the same order as the column's default property, which
        // makes them cells that follow the column's list. A test that wants a cell with its own
        // list changes it afterwards.
        for (size_t i = 0; i < chosen.size(); ++i) {
            CCellProperty& cell = column->GetCell(int(i));
            cell.SetListSorted(false);
            cell.SetListValues(values, false);
            cell.SetListIndex(chosen[i], false);
        }
        return column;
    }

    CFormData* form = nullptr;
    // Puts the column lookups in the cells host while the fixture lives. The fixture is made anew
    // for each test, so form starts out null as well.
    CScopedHost<ICellLookups> m_lookups{CellsHost().lookups, &GetColumnLookups()};
};

} // namespace

TEST_F(ComboValuesTest, ButtonsFollowSelectionSortingAndDefault)
{
    struct Case {
        const char* name;
        Lines values;
        bool sorted;
        int select;
        int defaultLine; // -1 none
        CComboValueButtons expected;
    };
    // Insert is shown in the unsorted rows alone. Up needs a line above the selection and Down one
    // below, so the middle line has both and an only line neither, and sorting does not switch
    // them off. In the empty list selection and default are both -1 and the label reads "Remove
    // Default"; in the other rows it does so just on the default line.
    const Case cases[] = {
        {"empty", {}, true, -1, -1, {false, false, false, false, "Remove Default"}},
        {"first of three", {"a", "b", "c"}, false, 0, -1, {true, true, false, true, "Set Default"}},
        {"middle", {"a", "b", "c"}, false, 1, -1, {true, true, true, true, "Set Default"}},
        {"last", {"a", "b", "c"}, false, 2, -1, {true, true, true, false, "Set Default"}},
        {"on the default", {"a", "b", "c"}, false, 1, 1, {true, true, true, true, "Remove Default"}},
        {"beside the default", {"a", "b", "c"}, true, 2, 1, {false, true, true, false, "Set Default"}},
        {"only line", {"a"}, true, 0, -1, {false, true, false, false, "Set Default"}},
    };
    for (const Case& c : cases) {
        CComboBoxField* list = AddList(c.values, -1, c.sorted);
        CComboValuesEditor editor(list);
        // ToggleDefault acts on the selected line, so the default has to be set before the
        // selection under test is made.
        if (c.defaultLine >= 0) {
            editor.Select(c.defaultLine);
            editor.ToggleDefault();
        }
        editor.Select(c.select);
        const CComboValueButtons b = editor.GetButtons();
        EXPECT_EQ(b.insertShown, c.expected.insertShown) << c.name;
        EXPECT_EQ(b.deleteEnabled, c.expected.deleteEnabled) << c.name;
        EXPECT_EQ(b.upEnabled, c.expected.upEnabled) << c.name;
        EXPECT_EQ(b.downEnabled, c.expected.downEnabled) << c.name;
        EXPECT_EQ(b.defaultLabel, c.expected.defaultLabel) << c.name;
    }
}

TEST_F(ComboValuesTest, OkStoresTheLinesAndMovesTheChoiceWithItsValue)
{
    struct Case {
        const char* name;
        Lines values;
        int chosen;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        void (*edit)(CComboValuesEditor&);
        Lines stored;
        int chosenAfter;
        int defaultAfter;
    };
    // The chosen and default numbers after Apply count in the stored order. In the first row "b"
    // is chosen at 0, opening sorts the lines to "a", "b", and the choice becomes 1. Deleting the
    // chosen line leaves -1. Two MoveUp calls carry "c" from 2 to 0 because the selection goes
    // along with the line. In the last row the chosen "c" is renamed to "a" and sorts to the
    // front; the choice follows the line, not its old text, and becomes 0.
    const Case cases[] = {
        {"sorted on opening", {"b", "a"}, 0, [](CComboValuesEditor&) {}, {"a", "b"}, 1, -1},
        {"chosen deleted", {"b", "a"}, 0, [](CComboValuesEditor& e) { e.Select(1); e.Delete(); }, {"a"}, -1, -1},
        {"default set and removed", {"a", "b", "c"}, 2,
         [](CComboValuesEditor& e) { e.Select(1); e.ToggleDefault(); e.ToggleDefault(); }, {"a", "b", "c"}, 2, -1},
        {"default moved", {"a", "b", "c"}, 2,
         [](CComboValuesEditor& e) { e.Select(0); e.ToggleDefault(); e.Select(2); e.ToggleDefault(); },
         {"a", "b", "c"}, 2, 2},
        {"moved up unsorted", {"a", "b", "c"}, 2,
         [](CComboValuesEditor& e) { e.SetSorted(false); e.Select(2); e.MoveUp(); e.MoveUp(); }, {"c", "a", "b"}, 0, -1},
        {"added and renamed in place", {"b", "d"}, 1,
         [](CComboValuesEditor& e) { e.SetLineText(e.Add(), "c"); }, {"b", "c", "d"}, 2, -1},
        {"renamed to the front", {"b", "c"}, 1, [](CComboValuesEditor& e) { e.SetLineText(1, "a"); }, {"a", "b"}, 0, -1},
    };
    for (const Case& c : cases) {
        // The fields all start out sorted, which is why the case that moves lines turns sorting
        // off in the editor first.
        CComboBoxField* list = AddList(c.values, c.chosen, true);
        CComboValuesEditor editor(list);
        c.edit(editor);
        ASSERT_TRUE(editor.Apply()) << c.name;
        EXPECT_EQ(Values(list->GetProperty()), c.stored) << c.name;
        EXPECT_EQ(list->GetListIndex(), c.chosenAfter) << c.name;
        EXPECT_EQ(list->GetProperty().GetListDefault(), c.defaultAfter) << c.name;
    }
}

TEST_F(ComboValuesTest, OpeningSortedShowsTheDefaultAndTheCaption)
{
    CComboBoxField* list = AddList({"b", "a"}, -1, true);
    list->GetProperty().SetListDefault(0);
    CComboValuesEditor editor(list);
    EXPECT_EQ(Shown(editor), (Lines{"a", "b (Default)"}));
    EXPECT_EQ(editor.GetCaption(), "Size");
    EXPECT_EQ(editor.GetCaptionLabel(), "Field header");
    EXPECT_EQ(editor.GetSelection(), 0);
    editor.SetCaption("Shoe size");
    ASSERT_TRUE(editor.Apply());
    EXPECT_EQ(list->GetCaption(), "Shoe size");
    EXPECT_EQ(list->GetProperty().GetListDefault(), 1) << "the default moved with its line";
}

// Cells whose list was the column's follow it and keep their entries; a cell with a list of its
// own keeps its value by text.
TEST_F(ComboValuesTest, ColumnCellsFollowTheNewListByEntryOrByText)
{
    CColumnData* column = AddListColumn({"S", "M", "L"}, {0, 2});
    CCellProperty& own = column->GetCell(1);
    // The second cell now differs from the column's list, so Apply has to treat it by its text "L"
    // rather than by its index.
    own.SetListValues({"L", "XL"}, false);
    own.SetListIndex(0, false);
    ASSERT_EQ(own.GetText(0), "L");
    CComboValuesEditor editor(column);
    EXPECT_EQ(editor.GetCaptionLabel(), "Column header");
    ASSERT_EQ(Shown(editor), (Lines{"S", "M", "L"}));
    editor.SetLineText(0, "Small");
    editor.SetLineText(2, "Large");
    ASSERT_TRUE(editor.Apply());
    EXPECT_EQ(Values(column->GetDefaultProperty()), (Lines{"Small", "M", "Large"}));
    EXPECT_EQ(Values(column->GetCellConst(0)), (Lines{"Small", "M", "Large"}));
    EXPECT_EQ(column->GetCellConst(0).GetListIndex(), 0) << "the entry stays";
    // The cell's own list gives way to the new one. "L" is then looked up in "Small", "M", "Large"
    // and not found, hence the -1 below.
    EXPECT_EQ(Values(column->GetCellConst(1)), (Lines{"Small", "M", "Large"}));
    EXPECT_EQ(column->GetCellConst(1).GetListIndex(), -1) << "\"L\" is no longer a value";
}

TEST_F(ComboValuesTest, LookupDataGivesTheSourceAnIdAndTheFieldItsCells)
{
    CDatabaseData* database = AddDatabase({FK_TEXT}, 2);
    CColumnData* source = database->GetColumn(0);
    // Written by grid row, so that "north" belongs to the first record and "south" to the second.
    source->SetCellTextValue(database->GetRecordCellIndex(database->RecordIndexFromGridRow(1, true)), "north");
    source->SetCellTextValue(database->GetRecordCellIndex(database->RecordIndexFromGridRow(2, true)), "south");
    ASSERT_FALSE(source->HasUniqueId());
    CComboBoxField* list = AddList({"x"}, 0, true);
    CComboValuesEditor editor(list);
    ASSERT_TRUE(editor.LookupData(source));
    // The list refers to its source by id, so a column without one is given one as soon as it is
    // picked, before Apply.
    EXPECT_TRUE(source->HasUniqueId());
    EXPECT_EQ(editor.GetLookupId(), source->GetUniqueId());
    EXPECT_EQ(Shown(editor), (Lines{"north", "south"}));
    // The field was sorted; taking lookup data turns sorting off and the lines keep the order of
    // the records.
    EXPECT_FALSE(editor.IsSorted());
    ASSERT_TRUE(editor.Apply());
    EXPECT_TRUE(list->GetProperty().IsLookupList());
    // The chosen "x" is not among the source's texts, so nothing is chosen any more.
    EXPECT_EQ(list->GetListIndex(), -1);
    EXPECT_EQ(Values(list->GetProperty()), (Lines{"north", "south"}));

    // Edited again without Lookup data it stays a lookup list; only the choice moves.
    list->SetListIndex(1);
    CComboValuesEditor again(list);
    again.Select(0);
    again.Delete();
    ASSERT_TRUE(again.Apply());
    EXPECT_TRUE(list->GetProperty().IsLookupList());
    // The deleted line is back: a lookup list takes its values from the source column's cells, not
    // from the edited lines.
    EXPECT_EQ(Values(list->GetProperty()), (Lines{"north", "south"}));
    EXPECT_EQ(list->GetListIndex(), 0);
}

TEST_F(ComboValuesTest, ADeletedElementIsLeftAlone)
{
    CComboBoxField* list = AddList({"a"}, 0, true);
    CComboValuesEditor editor(list);
    // The editor outlives its element here. Apply has to notice that the field is gone before
    // writing to it, and tells so by returning false; list must not be used from here on.
    form->RemoveChild(list, true);
    EXPECT_FALSE(editor.Apply());
}

TEST_F(ComboValuesTest, LookupDatabasesAreListedDepthFirstLastChildFirstAndNoneInsideADatabase)
{
    CDatabaseData* first = AddDatabase({FK_TEXT}, 0);
    first->SetCaption("first");
    auto* topic = static_cast<CCollectionData*>(CreateElementOfType(ET_TOPIC));
    ASSERT_GE(root->AppendChild(topic), 0);
    auto* inner = static_cast<CDatabaseData*>(CreateElementOfType(ET_DATABASE));
    inner->SetCaption("inner");
    ASSERT_GE(topic->AppendChild(inner), 0);
    CDatabaseData* last = AddDatabase({FK_TEXT, FK_TEXT}, 0);
    last->SetCaption("last");
    // An empty caption brings out the "<unnamed>" text checked at the end.
    last->GetColumn(0)->SetCaption("");
    std::vector<std::string> names;
    for (CDatabaseData* d : ListLookupDatabases(root))
        names.push_back(d->GetCaption());
    // Children are visited from the last index to the first.
    std::vector<std::string> expected;
    // Built from the root's actual children rather than from fixed names. The topic stands for the
    // database inside it, so for the three databases added here the order is "last", "inner",
    // "first".
    for (int i = root->GetChildCount() - 1; i >= 0; --i) {
        CElementData* child = root->GetChildAt(i);
        if (child == topic)
            expected.push_back("inner");
        else if (child->AsDatabase())
            expected.push_back(child->GetCaption());
    }
    EXPECT_EQ(names, expected);
    std::vector<std::string> columns;
    // Columns come last to first too: column 1 under its own caption, then column 0.
    for (CColumnData* c : LookupColumns(*last))
        columns.push_back(LookupColumnCaption(*c));
    EXPECT_EQ(columns, (std::vector<std::string>{last->GetColumn(1)->GetCaption(), "<unnamed>"}));
}

// A list column's new values mark its sync record changed, one above its Syncbase's counter.
TEST_F(ComboValuesTest, OkMarksTheColumnsSyncRecordChanged)
{
    struct Case {
        const char* name;
        bool inSyncbase;
        uint32_t expected;
    };
    for (const Case c : {Case{"in a Syncbase", true, 8}, Case{"in no Syncbase", false, 1}}) {
        CColumnData* column = AddListColumn({"S", "M"}, {0});
        if (c.inSyncbase) {
            auto base = std::make_unique<CSyncItem>();
            // The root flag makes the root's item a Syncbase, whose counter of 7 gives the record
            // 7 + 1 = 8.
            base->yearWord = CSyncItem::kRootFlag;
            base->modCounter = 7;
            root->SetSyncItem(base.release());
        }
        auto record = std::make_unique<CSyncItem>();
        // 3 differs from both expected results, so a record that Apply left alone would fail
        // either case. Without a Syncbase the result is 1, not 3 + 1.
        record->modCounter = 3;
        // release() hands the record to the column; this pointer just looks at it and is good for
        // as long as the column keeps it.
        CSyncItem* kept = record.get();
        column->SetSyncItem(record.release());
        CComboValuesEditor editor(column);
        editor.SetLineText(0, "Small");
        ASSERT_TRUE(editor.Apply());
        EXPECT_EQ(kept->modCounter, c.expected) << c.name;
        // Takes the Syncbase off the root again, otherwise the second case would still find it.
        root->SetSyncItem(nullptr);
    }
}

TEST_F(ComboValuesTest, DatabasesAddListAndCheckBoxColumns)
{
    auto* database = static_cast<CDatabaseData*>(CreateElementOfType(ET_DATABASE));
    ASSERT_GE(root->AppendChild(database), 0);
    // The same call makes a form field in AddList; on a database it has to yield a column of the
    // matching kind.
    CElementData* list = database->NewComboBoxField(false, "Size");
    CElementData* box = database->NewCheckBoxField(false, "Paid");
    // The pointers are tested before AsColumn is called on them, and ASSERT ends the test before
    // the kinds are read.
    ASSERT_TRUE(list && list->AsColumn() && box && box->AsColumn()) << "columns, not form fields";
    EXPECT_EQ(list->AsColumn()->GetKind(), FK_LIST);
    EXPECT_EQ(box->AsColumn()->GetKind(), FK_CHECK);
    EXPECT_EQ(database->GetColumnCount(), 2);
}
