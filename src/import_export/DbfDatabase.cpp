/*
 * Builds a database in memory from parsed dBASE records: first one column per usable field, then
 * the records, then the cell values. The unique_ptr frees the half-built database when a step
 * fails.
 */
#include "import_export/DbfDatabase.h"

#include "database/ColumnData.h"
#include "database/DatabaseData.h"
#include "import_export/DbfTable.h"

// Needs first <= last <= table.records.size(), and a cell for each field in every record read.
std::unique_ptr<CDatabaseData> BuildDbfDatabase(const CDbfTable& table, size_t first, size_t last,
                                                const std::string& caption)
{
    auto database = std::make_unique<CDatabaseData>();
    database->SetCaption(caption);
    database->LockRedraw();
    // With fields 0, 1 and 2, where 1 is an unread memo, this holds {0, 2}, so grid column 2 takes
    // its values from field 2.
    std::vector<size_t> shown; // the field of each grid column
    for (size_t f = 0; f < table.fields.size(); ++f) {
        const CDbfField& field = table.fields[f];
        if (field.type == 'M' && !table.memosRead)
            continue;
        const int kind = field.type == 'D' ? FK_DATE : (field.type == 'N' || field.type == 'I') ? FK_NUMERIC : FK_TEXT;
        CColumnData* column = database->AddColumn(kind, field.name, false);
        if (!column) {
            database->UnlockRedraw();
            return nullptr;
        }
        database->SetCurrentColumnElement(column);
        shown.push_back(f);
    }
    const int count = int(last - first);
    // An empty range gives a database with columns and no records.
    if (count > 0 && !database->AddRecords(count, false)) {
        database->UnlockRedraw();
        return nullptr;
    }
    for (int row = 1; row <= count; ++row) {
        const std::vector<CDbfCell>& cells = table.records[first + size_t(row - 1)];
        for (size_t g = 0; g < shown.size(); ++g) {
            const CDbfCell& value = cells[shown[g]];
            CColumnData* column = nullptr;
            int cell = -1;
            if (value.kind == CDbfCell::Empty || !database->ResolveGridCell(row, int(g) + 1, false, column, cell))
                continue;
            if (value.kind == CDbfCell::Text) {
                column->SetCellTextValue(cell, value.text);
                continue;
            }
            // A copy is changed and then stored by SetCellValue.
            CCellProperty property = column->GetCellConst(cell);
            if (value.kind == CDbfCell::Number)
                property.SetNumberValue(value.number, true);
            else
                property.SetDateValue(value.date, true);
            column->SetCellValue(cell, property);
        }
    }
    database->UnlockRedraw();
    // The loop over the fields left the last added column current.
    database->SetCurrentColumn(database->ColumnIndexFromGridColumn(1));
    return database;
}

