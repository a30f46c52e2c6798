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

void CgridURO::SwapCellValue(CColumnData& column, int cellIndex, bool undo, const CCellProperty& before,
                             CCellProperty& after)
{
    if (undo) {
        column.GetCellCopy(cellIndex, after);
        column.SetCellValue(cellIndex, before);
    } else {
        column.SetCellValue(cellIndex, after);
    }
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
    if (CColumnData* column = ResolveCell(m_column, m_cellIndex))
        SwapCellValue(*column, m_cellIndex, undo, before, after);
}

int CgridURO_GroupOperation::ColumnSlot(CColumnData* column)
{
    // The last column recorded is the likeliest.
    for (int slot = int(m_columns.size()) - 1; slot >= 0; --slot)
        if (m_columns[size_t(slot)]->Get() == column)
            return slot;
    m_columns.push_back(std::make_unique<CElementRef>(column));
    return int(m_columns.size()) - 1;
}

void CgridURO_GroupOperation::AddCell(CColumnData* column, int cellIndex)
{
    CgridURO_CellData cell;
    cell.cellIndex = cellIndex;
    if (column) {
        cell.columnSlot = ColumnSlot(column);
        column->GetCellCopy(cellIndex, cell.before);
    }
    m_cells.push_back(std::move(cell));
}

void CgridURO_GroupOperation::AddCells(CColumnData* column, const std::vector<int>& cellIndexes,
                                       std::vector<CCellProperty>&& before)
{
    if (!column || before.size() != cellIndexes.size()) {
        ASSERT_FAILED();
        return;
    }
    CCellBlock& block = m_blocks.emplace_back();
    block.columnSlot = ColumnSlot(column);
    block.at = m_cells.size();
    block.cellIndexes = cellIndexes;
    block.before = std::move(before);
    m_blockCells += cellIndexes.size();
}

void CgridURO_GroupOperation::Replay(bool undo, int columnSlot, int cellIndex, CCellProperty& before,
                                     CCellProperty& after)
{
    if (columnSlot < 0)
        return;
    if (CColumnData* column = ResolveCell(*m_columns[size_t(columnSlot)], cellIndex))
        SwapCellValue(*column, cellIndex, undo, before, after);
}

void CgridURO_GroupOperation::Do(bool undo)
{
    auto replayBlock = [this, undo](CCellBlock& block) {
        block.after.resize(block.before.size());
        const size_t n = block.cellIndexes.size();
        for (size_t j = 0; j < n; ++j) {
            const size_t k = undo ? n - 1 - j : j;
            Replay(undo, block.columnSlot, block.cellIndexes[k], block.before[k], block.after[k]);
        }
    };
    // The cells in the order they were recorded, undo last to first.
    if (undo) {
        size_t next = m_blocks.size();
        for (size_t i = m_cells.size();; --i) {
            while (next > 0 && m_blocks[next - 1].at == i)
                replayBlock(m_blocks[--next]);
            if (i == 0)
                break;
            CgridURO_CellData& cell = m_cells[i - 1];
            Replay(true, cell.columnSlot, cell.cellIndex, cell.before, cell.after);
        }
    } else {
        size_t next = 0;
        for (size_t i = 0;; ++i) {
            while (next < m_blocks.size() && m_blocks[next].at == i)
                replayBlock(m_blocks[next++]);
            if (i == m_cells.size())
                break;
            CgridURO_CellData& cell = m_cells[i];
            Replay(false, cell.columnSlot, cell.cellIndex, cell.before, cell.after);
        }
    }
}

void CgridURO_GroupOperation::OnCellRemoved(int removed)
{
    for (auto& cell : m_cells)
        ShiftIndex(cell.cellIndex, removed);
    for (auto& block : m_blocks)
        for (int& index : block.cellIndexes)
            ShiftIndex(index, removed);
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
