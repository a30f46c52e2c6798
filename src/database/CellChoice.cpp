/*
 * Writes a chosen value into the column's current cell, recording undo only when something
 * differs.
 */
#include "database/CellChoice.h"

#include "database/ColumnData.h"
#include "topics/Undo.h"

namespace {

constexpr int kCellChoiceUndoCode = 5; // a change of the item's content

} // namespace

bool StoreChosenCellValue(CColumnData& column, const CCellProperty& value)
{
    const int i = column.GetCurrentCell();
    if (i < 0 || i >= column.GetCellCount())
        return false;
    const CCellProperty& before = column.GetCell(i);
    // An unchanged value still counts as success.
    if (before.GetListIndex() == value.GetListIndex() && before.GetCheck() == value.GetCheck() &&
        before.GetKind() == value.GetKind())
        return true;
    // The snapshot must come before SetCellValue(), or undo would restore the new value.
    RecordUndoSnapshot(&column, kCellChoiceUndoCode);
    column.SetCellValue(i, value);
    column.SetChanged(true, true);
    return true;
}
