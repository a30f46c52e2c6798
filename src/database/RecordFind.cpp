// Find in a database's records: a record's cells are searched in grid order, and a hit shows its
// cell: in record view the record and its column become current and the column's window selects
// the hit; a grid makes the cell its current one.
#include "database/RecordFind.h"

#include <string>

#include "database/ColumnData.h"
#include "database/DatabaseData.h"
#include "database/RecordData.h"
#include "elements/ElementsHost.h"
#include "elements/SearchKey.h"
#include "views/ViewsHost.h"

namespace {

// Kinds whose windows show no text that a hit could be selected in.
bool HoldsSearchableText(int kind) { return kind != FK_LIST && kind != FK_CHECK && kind != FK_IMAGE; }

void ShowCellHit(CDatabaseData& database, CRecordData& record, CColumnData& column, int gridColumn, CSearchKey& key)
{
    if (database.GetCurrentRecord() != &record)
        database.SetCurrentRecordElement(&record);
    database.SetCurrentColumnElement(&column);
    if (database.IsGrid()) {
        database.SetRememberedGridCell(gridColumn, database.GridRowFromRecordIndex(record.GetIndexInParent(), true));
        if (CElementData::CurrentElement != &database)
            database.MakeCurrent(false, false, 0);
        database.ShowInSelector();
        ElementsHost().views.Get().RefreshActiveView();
        if (IDatabaseGridObserver* grid = database.GetGridObserver())
            grid->OnDatabaseRefresh();
        return;
    }
    // The Selector's line goes to the record (its column in field view), then the column's
    // window takes the cell.
    CElementData& line = database.IsRecordView() ? static_cast<CElementData&>(record) : column;
    line.ShowInSelector();
    if (CElementData::CurrentElement != &line)
        line.MakeCurrent(false, false, 0);
    if (CElementData::CurrentElement != &column)
        column.MakeCurrent(false, false, 0);
    ElementsHost().selector.Get().RedrawSelector();
    ElementsHost().views.Get().RefreshActiveView();
    // The column's window now holds the record's cell; its own Find selects the hit there.
    column.FindNextInText(key);
}

class CRecordCellFind final : public IRecordCellFind
{
public:
    bool FindInRecordCells(CElementData* item, CElementData* from, bool includeFrom, CSearchKey& key) override
    {
        CRecordData* record = item ? item->AsRecord() : nullptr;
        CDatabaseData* database = record ? record->GetDatabase() : nullptr;
        if (!database)
            return false;
        const int cell = record->GetCellIndex();
        const int columns = database->GetColumnCount();
        int first = 1;
        if (CColumnData* column = from ? from->AsColumn() : nullptr; column && column->GetDatabase() == database) {
            const int gridColumn = column->GetGridColumn();
            if (gridColumn > 0)
                first = includeFrom ? gridColumn : gridColumn + 1;
        }
        for (int gridColumn = first; gridColumn <= columns; ++gridColumn) {
            CColumnData* column = database->GetColumn(database->ColumnIndexFromGridColumn(gridColumn));
            if (!column || cell < 0 || cell >= column->GetCellCount() || !HoldsSearchableText(column->GetCellKind(cell)))
                continue;
            const std::string text = column->GetCellConst(cell).GetText(1);
            if (text.empty())
                continue;
            key.m_nCommandState = -1;
            if (key.FindInText(text.data(), int32_t(text.size()), column, false, true) < 0)
                continue;
            ShowCellHit(*database, *record, *column, gridColumn, key);
            return true;
        }
        return false;
    }
};

} // namespace

IRecordCellFind& GetRecordCellFind()
{
    static CRecordCellFind find;
    return find;
}
