#pragma once
// CCellPropertyList: the cells of a column, one property per record in cell-index order, with
// the column that owns them. Written in the record order of the column's database; also used
// as a plain temporary array of cells.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "cells/CellProperty.h"
#include "database/CellChunks.h"
#include "platform/Archive.h"

class CColumnData;

class CCellPropertyList : public CObject
{
    KV_DECLARE_SERIAL(CCellPropertyList)

public:
    CCellPropertyList() = default;
    CCellPropertyList(const CCellPropertyList&) = delete;
    CCellPropertyList& operator=(const CCellPropertyList&) = delete;
    ~CCellPropertyList() override;

    // The inline flag, the count and the cells in the database's record order.
    void Serialize(CArchive& ar) override;
    virtual int GetArchiveSize() const;
    std::size_t GetMemorySize() const;

    int GetSize() const { return int(m_cells.size()); }
    // Resizes to n cells; new cells are copies of the template, and a copy that carries a unique
    // id gets a fresh one, unlike any id in the list. The cells grow in chunks of their own, so
    // the grow step has no effect.
    void SetSize(int n, int growStep, const CCellProperty& templ);
    void SetSize(int n) { SetSize(n, -1, CCellProperty()); }
    // No range check: callers check.
    CCellProperty* GetAt(int i) { return &m_cells[std::size_t(i)]; }
    const CCellProperty* GetAt(int i) const { return &m_cells[std::size_t(i)]; }
    void InsertAt(int i, const CCellProperty& cell);
    void RemoveAt(int i);
    // Removes the cells at the ascending indexes in one pass.
    void RemoveAt(const std::vector<int>& indexes);
    void RemoveAll();
    // Trades the cells with the other list's; each list keeps its owner.
    void SwapCells(CCellPropertyList& other) noexcept { m_cells.swap(other.m_cells); }

    CColumnData* GetOwner() const { return m_pOwner; }
    void SetOwner(CColumnData* owner) { m_pOwner = owner; }

    // The cell order written: the owner's database's, else every cell in index order.
    std::vector<int> GetWriteOrder() const;

private:
    void WriteCells(CArchive& ar);
    void ReadCells(CArchive& ar);

    CCellChunks m_cells;
    std::deque<CCellProperty> m_writtenCopies;
    CColumnData* m_pOwner = nullptr;
};

// A fresh unique id from the strong random source, drawn again while it is 0 or taken.
std::uint32_t DrawUniqueId(const std::function<bool(std::uint32_t)>& isTaken);
