#pragma once
// The undo history of a database shown as a grid: one step per typed cell, one per command that
// changes several cells. Steps name their column by a weak reference and follow the cell indexes
// when a record leaves the database, so a replay never writes into another record.

#include <functional>
#include <list>
#include <memory>
#include <vector>

#include "cells/CellProperty.h"
#include "elements/ElemData.h"

class CColumnData;
class CDatabaseData;

namespace GridUndoRedo {

class CgridURO_Manager;

class CgridURO
{
public:
    CgridURO(CColumnData* column, int cellIndex);
    virtual ~CgridURO() = default;
    // Reverts the step (undo) or applies it again.
    virtual void Do(bool undo) { (void)undo; }
    // The cell at index removed left every column.
    virtual void OnCellRemoved(int removed) { ShiftIndex(m_cellIndex, removed); }

    CColumnData* GetColumn() const;
    int GetCellIndex() const { return m_cellIndex; }
    CgridURO_Manager* manager = nullptr;

    // Moves a stored index past a removed cell; the removed cell itself becomes -1.
    static void ShiftIndex(int& index, int removed);

protected:
    // The column when it still belongs to the manager's database and holds the cell.
    CColumnData* ResolveCell(const CElementRef& column, int cellIndex) const;
    // Undo puts before back and keeps the cell's value in after; redo stores after.
    static void SwapCellValue(CColumnData& column, int cellIndex, bool undo, const CCellProperty& before,
                              CCellProperty& after);

    CElementRef m_column;
    int m_cellIndex;
};

// One typed cell.
class CgridURO_CellTyping : public CgridURO
{
public:
    CgridURO_CellTyping(CColumnData* column, int cellIndex);
    void Do(bool undo) override;

    CCellProperty before;
    CCellProperty after;
};

struct CgridURO_CellData
{
    // The column among the group's columns.
    int columnSlot = -1;
    int cellIndex = -1;
    CCellProperty before;
    CCellProperty after;
};

// The cells one command changed, in the order of the changes.
class CgridURO_GroupOperation : public CgridURO
{
public:
    CgridURO_GroupOperation() : CgridURO(nullptr, -1) {}
    // Records the cell as it is now, before the command stores into it.
    void AddCell(CColumnData* column, int cellIndex);
    // Many cells of one column, as they were before the command stored into them.
    void AddCells(CColumnData* column, const std::vector<int>& cellIndexes, std::vector<CCellProperty>&& before);
    // Undo walks the cells last to first, redo first to last.
    void Do(bool undo) override;
    void OnCellRemoved(int removed) override;
    size_t GetCellCount() const { return m_cells.size() + m_blockCells; }

private:
    // Each changed column once: a command over a large block holds few of them.
    std::vector<std::unique_ptr<CElementRef>> m_columns;
    std::vector<CgridURO_CellData> m_cells;
    // Blocks of one column's cells, each after the first `at` single cells.
    struct CCellBlock
    {
        int columnSlot = -1;
        size_t at = 0;
        std::vector<int> cellIndexes;
        std::vector<CCellProperty> before, after;
    };
    std::vector<CCellBlock> m_blocks;
    size_t m_blockCells = 0;
    // The column's index in m_columns, added when new.
    int ColumnSlot(CColumnData* column);
    void Replay(bool undo, int columnSlot, int cellIndex, CCellProperty& before, CCellProperty& after);
};

class CgridURO_Manager
{
public:
    explicit CgridURO_Manager(CDatabaseData* database) : m_database(database) {}
    virtual ~CgridURO_Manager() = default;

    CDatabaseData* GetDatabase() const { return m_database; }
    // Takes the step, puts it at the head of the undo list and empties the redo list.
    void Push(std::unique_ptr<CgridURO> step);
    void ClearRedo() { m_redoList.clear(); }
    bool CanUndo() const { return !m_undoList.empty(); }
    bool CanRedo() const { return !m_redoList.empty(); }
    void Undo();
    void Redo();
    // Every stored step follows the removal of a record's cell.
    void OnCellRemoved(int removed);
    // Called after a step was replayed (the grid redraws).
    std::function<void()> onReplayed;
    size_t GetUndoCount() const { return m_undoList.size(); }
    size_t GetRedoCount() const { return m_redoList.size(); }

private:
    void Replayed();

    CDatabaseData* m_database;
    std::list<std::unique_ptr<CgridURO>> m_undoList; // newest first
    std::list<std::unique_ptr<CgridURO>> m_redoList; // most recently undone first
};

} // namespace GridUndoRedo
