/*
 * Links a combo box to a text column of a database and checks that the list shows the column's
 * cells and that the choice follows its record. The fixture puts the database and a form under one
 * root and joins column and list by a unique id alone. Tests change cells or records through the
 * database, mark the source's lookups stale, then read the list again through Values(). The last
 * test uses only the root, to turn a second form into a database.
 */
#include <memory>
#include <string>
#include <vector>

#include "cells/CellsHost.h"
#include "database/ColumnFixture.h"
#include "database/DatabaseConvert.h"
#include "database/RecordData.h"
#include "forms/CheckBoxField.h"
#include "forms/FormData.h"
#include "forms/ListField.h"
#include "support/ScopedHost.h"

namespace {

constexpr std::uint32_t kSourceId = 0x7331;

class ListLookupTest : public ColumnTest
{
protected:
    void SetUp() override
    {
        ColumnTest::SetUp();
        database = AddDatabase({FK_TEXT}, 3);
        source = database->GetColumn(0);
        source->SetUniqueId(kSourceId);
        SetRow(1, "pear");
        SetRow(2, "apple");
        SetRow(3, "fig");
        // Each batch of cell writes or record removals here is followed by this call before the
        // list is read; sorting is the one change tested without it.
        source->MarkLookupsStale();
        form = static_cast<CFormData*>(CreateElementOfType(ET_FORM));
        form->SetCaption("Order");
        EXPECT_GE(root->AppendChild(form), 0);
        list = static_cast<CComboBoxField*>(form->NewComboBoxField(false, "Fruit"));
        list->GetProperty().SetLookupColumn(kSourceId);
    }

    // Rows count from 1 in shown order, so the same number can mean another record after a sort.
    int CellAtRow(int row) { return database->GetRecordCellIndex(database->RecordIndexFromGridRow(row, true)); }
    void SetRow(int row, const std::string& text) { source->SetCellTextValue(CellAtRow(row), text); }
    std::vector<std::string> Values() const
    {
        std::vector<std::string> out;
        for (int i = 0; i < list->GetListCount(); ++i)
            out.push_back(list->GetListItem(i));
        return out;
    }

    CScopedHost<ICellLookups> m_lookups{CellsHost().lookups, &GetColumnLookups()};
    CDatabaseData* database = nullptr;
    CColumnData* source = nullptr;
    CFormData* form = nullptr;
    CComboBoxField* list = nullptr;
};

} // namespace

TEST_F(ListLookupTest, ValuesFollowTheSourceColumnAndTheChoiceNamesItsRecord)
{
    EXPECT_EQ(Values(), (std::vector<std::string>{"pear", "apple", "fig"}));
    list->SetListIndex(1);
    EXPECT_EQ(list->GetText(), "apple");

    // Index 1 was "apple"; after the sort "apple" comes first, so the same choice must read as
    // index 0.
    database->GetRecordMap().Sort(database, source->GetCaption(), true);
    EXPECT_EQ(Values(), (std::vector<std::string>{"apple", "fig", "pear"})) << "sorting the source reorders the values";
    EXPECT_EQ(list->GetListIndex(), 0) << "the choice moves with its record";
    EXPECT_EQ(list->GetText(), "apple");

    // Row 2 now holds "fig", not "apple", because of the sort above, so the chosen record stays
    // untouched.
    SetRow(2, "grape");
    source->MarkLookupsStale();
    EXPECT_EQ(Values(), (std::vector<std::string>{"apple", "grape", "pear"})) << "a changed cell is a changed value";
}

TEST_F(ListLookupTest, DeletingTheChosenRecordLeavesNoChoice)
{
    list->SetListIndex(2);
    ASSERT_EQ(list->GetText(), "fig");
    // The removed record is handed back to the caller, which has to delete it.
    delete database->RemoveRecordByCell(CellAtRow(3), false, false);
    source->MarkLookupsStale();
    EXPECT_EQ(list->GetListIndex(), -1);
    EXPECT_EQ(Values(), (std::vector<std::string>{"pear", "apple"}));
}

TEST_F(ListLookupTest, DeletingACloneOfTheSourceColumnLeavesTheLookupWorking)
{
    std::unique_ptr<CElementData> clone(source->Clone());
    ASSERT_NE(clone, nullptr);
    // Destroying the clone must not cut the link from kSourceId to the source column.
    clone.reset();
    source->MarkLookupsStale();
    EXPECT_EQ(Values(), (std::vector<std::string>{"pear", "apple", "fig"}));
    list->SetListIndex(0);
    EXPECT_EQ(list->GetText(), "pear");
}

// A form of a list field and a check box becomes a database of a list and a check-box column.
TEST_F(ListLookupTest, FormFieldsBecomeListAndCheckBoxColumns)
{
    CFormData* paint = static_cast<CFormData*>(CreateElementOfType(ET_FORM));
    paint->SetCaption("Paint");
    ASSERT_GE(root->AppendChild(paint), 0);
    auto* colour = static_cast<CComboBoxField*>(paint->NewComboBoxField(false, "Colour"));
    colour->SetListValues({"red", "green"});
    colour->SetListIndex(1);
    auto* glossy = static_cast<CCheckBoxField*>(paint->NewCheckBoxField(false, "Glossy"));
    glossy->GetProperty().SetCheck(true, false);
    ASSERT_TRUE(ConvertFormToDatabase(*paint, false));
    CDatabaseData* made = nullptr;
    // The conversion returns only success, so the new database is found by the form's caption.
    for (int i = 0; i < root->GetChildCount(); ++i)
        if (root->GetChildAt(i)->GetCaption() == "Paint")
            made = root->GetChildAt(i)->AsDatabase();
    ASSERT_NE(made, nullptr);
    ASSERT_EQ(made->GetColumnCount(), 2);
    ASSERT_EQ(made->GetRecordCount(), 1);
    const int cell = made->GetRecordCellIndex(0);
    for (int i = 0; i < made->GetColumnCount(); ++i) {
        CColumnData* column = made->GetColumn(i);
        // Columns are told apart by caption, so their order is left open; with the count fixed at
        // 2, the else branch must be "Glossy".
        if (column->GetCaption() == "Colour") {
            EXPECT_EQ(column->GetKind(), FK_LIST);
            EXPECT_EQ(column->GetCellConst(cell).GetListIndex(), 1);
            EXPECT_EQ(column->GetCellConst(cell).GetListCount(), 2);
        } else {
            EXPECT_EQ(column->GetCaption(), "Glossy");
            EXPECT_EQ(column->GetKind(), FK_CHECK);
            EXPECT_TRUE(column->GetCellConst(cell).GetCheck());
        }
    }
}
