#include "grid/GridUndo.h"

#include "database/ColumnData.h"
#include "database/DatabaseData.h"
#include "foundation/AppUtil.h"

namespace GridUndoRedo {

CgridURO::CgridURO(CColumnData* column, int cellIndex) : m_column(column), m_cellIndex(cellIndex) {}

CColumnData* CgridURO::GetColumn() const
{
    CElementData* element = m_column.Get();
    return element ? element->AsColumn() : nullptr;
}

void CgridURO::ShiftIndex(int& index, int removed)
{
    if (index < 0 || removed < 0)
        return;
    if (index == removed)
        index = -1;
    else if (index > removed)
        --index;
}

CColumnData* CgridURO::ResolveCell(const CElementRef& column, int cellIndex) const
{
    CElementData* element = column.Get();
    CColumnData* data = element ? element->AsColumn() : nullptr;
    if (!data || !manager || cellIndex < 0 || cellIndex >= data->GetCellCount())
        return nullptr;
    CDatabaseData* database = manager->GetDatabase();
    if (!database || database->IndexOf(data, CDatabaseData::MODE_COLUMNS) < 0)
        return nullptr;
    return data;
}

CgridURO_CellTyping::CgridURO_CellTyping(CColumnData* column, int cellIndex) : CgridURO(column, cellIndex) {}

void CgridURO_CellTyping::Do(bool undo)
{
    CColumnData* column = ResolveCell(m_column, m_cellIndex);
    if (!column)
        return;
    if (undo) {
        column->GetCellCopy(m_cellIndex, after);
        column->SetCellValue(m_cellIndex, before);
    } else {
        column->SetCellValue(m_cellIndex, after);
    }
}

void CgridURO_GroupOperation::AddCell(CColumnData* column, int cellIndex)
{
    CgridURO_CellData cell;
    cell.cellIndex = cellIndex;
    if (column) {
        int slot = int(m_columns.size()) - 1;
        while (slot >= 0 && m_columns[size_t(slot)]->Get() != column)
            --slot;
        if (slot < 0) {
            m_columns.push_back(std::make_unique<CElementRef>(column));
            slot = int(m_columns.size()) - 1;
        }
        cell.columnSlot = slot;
        column->GetCellCopy(cellIndex, cell.before);
    }
    m_cells.push_back(std::move(cell));
}

void CgridURO_GroupOperation::Do(bool undo)
{
    auto replay = [this, undo](CgridURO_CellData& cell) {
        if (cell.columnSlot < 0)
            return;
        CColumnData* column = ResolveCell(*m_columns[size_t(cell.columnSlot)], cell.cellIndex);
        if (!column)
            return;
        if (undo) {
            column->GetCellCopy(cell.cellIndex, cell.after);
            column->SetCellValue(cell.cellIndex, cell.before);
        } else {
            column->SetCellValue(cell.cellIndex, cell.after);
        }
    };
    if (undo)
        for (auto it = m_cells.rbegin(); it != m_cells.rend(); ++it)
            replay(*it);
    else
        for (auto& cell : m_cells)
            replay(cell);
}

void CgridURO_GroupOperation::OnCellRemoved(int removed)
{
    for (auto& cell : m_cells)
        ShiftIndex(cell.cellIndex, removed);
}

void CgridURO_Manager::Push(std::unique_ptr<CgridURO> step)
{
    if (!step)
        return;
    step->manager = this;
    m_undoList.push_front(std::move(step));
    ClearRedo();
}

void CgridURO_Manager::Undo()
{
    LogUserAction("Perform undo in grid");
    if (m_undoList.empty())
        return;
    m_redoList.splice(m_redoList.begin(), m_undoList, m_undoList.begin());
    m_redoList.front()->Do(true);
    Replayed();
}

void CgridURO_Manager::Redo()
{
    LogUserAction("Perform redo in grid");
    if (m_redoList.empty())
        return;
    m_undoList.splice(m_undoList.begin(), m_redoList, m_redoList.begin());
    m_undoList.front()->Do(false);
    Replayed();
}

void CgridURO_Manager::OnCellRemoved(int removed)
{
    for (auto& step : m_undoList)
        step->OnCellRemoved(removed);
    for (auto& step : m_redoList)
        step->OnCellRemoved(removed);
}

void CgridURO_Manager::Replayed()
{
    if (onReplayed)
        onReplayed();
}

} // namespace GridUndoRedo
