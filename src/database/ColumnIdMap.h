#pragma once
// The program-wide map from a column unique id to the column that answers for it and a cached
// list property built from that column's cells, through which lookup lists resolve their
// values. Every column that holds an id is counted in its entry; the entry goes with the last
// of them. The map is guarded by one lock: saving threads read it while they write cells.

#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "cells/CellProperty.h"
#include "cells/CellsHost.h"

class CColumnData;

class CColumnUniqueID_Map : public ICellLookups
{
public:
    class CCellPropertyFromID
    {
    public:
        CColumnData* GetColumn() const { return m_pColumn; }
        const CCellProperty& GetCachedProperty() const { return m_cached; }
        bool IsStale() const { return m_stale; }
        int GetHolderCount() const { return int(m_holders.size()); }
        // The cell id at a list position; 0 outside the list.
        std::uint32_t GetCellIdAt(int position) const;
        // The list position of a cell id; -1 when it has none.
        int GetPosition(std::uint32_t cellId) const;

    private:
        friend class CColumnUniqueID_Map;
        void Rebuild();

        CColumnData* m_pColumn = nullptr;
        CCellProperty m_cached;
        std::unordered_map<std::uint32_t, int> m_positionByCellId;
        std::vector<std::uint32_t> m_cellIdByPosition;
        std::vector<CColumnData*> m_holders; // in the order they registered
        bool m_stale = true;
    };

    CColumnUniqueID_Map() = default;
    CColumnUniqueID_Map(const CColumnUniqueID_Map&) = delete;
    CColumnUniqueID_Map& operator=(const CColumnUniqueID_Map&) = delete;
    ~CColumnUniqueID_Map() override;

    // The column holds the id (it is counted once however often it registers). Of the holders,
    // the last one registered that sits in a database in the tree answers for the id. The entry
    // is created when absent and marked stale.
    void Register(std::uint32_t columnId, CColumnData* column);
    // The column no longer holds the id: another holder answers, and the entry is deleted with
    // the last.
    void Unregister(std::uint32_t columnId, CColumnData* column);
    void MarkStale(std::uint32_t columnId);
    // The holders changed place (one left or re-entered the tree): the answering column is
    // chosen again.
    void Reconsider(std::uint32_t columnId);
    // The entry, rebuilt when stale, its chosen entry set for the cell id; null when the id is
    // unknown or has no column.
    CCellPropertyFromID* Find(std::uint32_t columnId, std::uint32_t cellId);
    bool Contains(std::uint32_t columnId) const;
    int GetHolderCount(std::uint32_t columnId) const;
    int GetCount() const;
    // A fresh column id that no entry has.
    std::uint32_t DrawColumnId() const;

    // The cell model's lookups.
    CCellProperty* FindLookupProperty(std::uint32_t columnId, std::uint32_t cellId) override;
    std::uint32_t GetLookupCellId(std::uint32_t columnId, int position) override;

private:
    mutable std::recursive_mutex m_lock;
    std::unordered_map<std::uint32_t, std::unique_ptr<CCellPropertyFromID>> m_entries;
};

extern CColumnUniqueID_Map g_ColumnUniqueIdMap;

// The map as the cell model's lookups, for the program to install.
ICellLookups& GetColumnLookups();
