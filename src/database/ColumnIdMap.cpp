#include "database/ColumnIdMap.h"

#include <algorithm>

#include "database/CellList.h"
#include "database/CellLocator.h"
#include "database/ColumnData.h"
#include "database/DatabaseData.h"
#include "foundation/AppUtil.h"
#include "foundation/RtfString.h"

CColumnUniqueID_Map g_ColumnUniqueIdMap;

ICellLookups& GetColumnLookups() { return g_ColumnUniqueIdMap; }

namespace {

// The last holder that sits in a database in the tree; none while every copy is outside it
// (deleted, or an undo copy), so that lookups then answer unresolved.
CColumnData* ChooseAnsweringColumn(const std::vector<CColumnData*>& holders)
{
    for (auto it = holders.rbegin(); it != holders.rend(); ++it)
        if ((*it)->CanAnswerLookups())
            return *it;
    return nullptr;
}

} // namespace

std::uint32_t CColumnUniqueID_Map::CCellPropertyFromID::GetCellIdAt(int position) const
{
    return position >= 0 && position < int(m_cellIdByPosition.size()) ? m_cellIdByPosition[std::size_t(position)] : 0;
}

int CColumnUniqueID_Map::CCellPropertyFromID::GetPosition(std::uint32_t cellId) const
{
    auto it = m_positionByCellId.find(cellId);
    return it == m_positionByCellId.end() ? -1 : it->second;
}

void CColumnUniqueID_Map::CCellPropertyFromID::Rebuild()
{
    m_cellIdByPosition.clear();
    m_positionByCellId.clear();
    m_cached.SetValueType(CVT_LIST, false);
    CStringList values;
    CColumnData* column = m_pColumn;
    CDatabaseData* database = column->GetDatabase();
    if (!database)
        ReportAssertFailure(__FILE__, __LINE__);
    const int gridColumn = column->GetGridColumn();
    const int count = column->GetCellCount();
    for (int row = 1; row <= count; ++row) {
        const CCellProperty* cell = nullptr;
        if (database) {
            CCellLocator locator;
            locator.BindToGridCell(database, row, gridColumn, 1);
            cell = &locator.GetPropertyConst();
        } else {
            cell = &column->GetCellConst(row - 1);
        }
        if (!cell->HasUniqueId())
            continue;
        const int position = int(m_cellIdByPosition.size());
        m_cellIdByPosition.push_back(cell->GetUniqueId());
        m_positionByCellId.emplace(cell->GetUniqueId(), position);
        std::string text;
        if (!cell->IsLookupList()) { // no lookup through lookups
            text = cell->GetText(0);
            StripFormattingToLine(text);
        }
        values.push_back(std::move(text));
    }
    m_cached.SetListValues(values, true);
    m_stale = false;
}

CColumnUniqueID_Map::~CColumnUniqueID_Map()
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (!m_entries.empty())
        ReportAssertFailure(__FILE__, __LINE__);
}

void CColumnUniqueID_Map::Register(std::uint32_t columnId, CColumnData* column)
{
    if (columnId == 0 || !column)
        return;
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    std::unique_ptr<CCellPropertyFromID>& entry = m_entries[columnId];
    if (!entry)
        entry = std::make_unique<CCellPropertyFromID>();
    auto& holders = entry->m_holders;
    holders.erase(std::remove(holders.begin(), holders.end(), column), holders.end());
    holders.push_back(column);
    entry->m_pColumn = ChooseAnsweringColumn(holders);
    entry->m_stale = true;
}

void CColumnUniqueID_Map::Unregister(std::uint32_t columnId, CColumnData* column)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    auto it = m_entries.find(columnId);
    if (it == m_entries.end() || !it->second) {
        ReportAssertFailure(__FILE__, __LINE__);
        return;
    }
    CCellPropertyFromID& entry = *it->second;
    auto& holders = entry.m_holders;
    holders.erase(std::remove(holders.begin(), holders.end(), column), holders.end());
    if (holders.empty()) {
        m_entries.erase(it);
        return;
    }
    entry.m_pColumn = ChooseAnsweringColumn(holders);
    entry.m_stale = true;
}

void CColumnUniqueID_Map::MarkStale(std::uint32_t columnId)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    auto it = m_entries.find(columnId);
    if (it == m_entries.end())
        return;
    if (!it->second) {
        ReportAssertFailure(__FILE__, __LINE__);
        return;
    }
    it->second->m_stale = true;
}

void CColumnUniqueID_Map::Reconsider(std::uint32_t columnId)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    auto it = m_entries.find(columnId);
    if (it == m_entries.end() || !it->second)
        return;
    it->second->m_pColumn = ChooseAnsweringColumn(it->second->m_holders);
    it->second->m_stale = true;
}

CColumnUniqueID_Map::CCellPropertyFromID* CColumnUniqueID_Map::Find(std::uint32_t columnId, std::uint32_t cellId)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    auto it = m_entries.find(columnId);
    if (it == m_entries.end() || !it->second || !it->second->m_pColumn)
        return nullptr;
    CCellPropertyFromID& entry = *it->second;
    if (entry.m_stale)
        entry.Rebuild();
    const int position = cellId ? entry.GetPosition(cellId) : -1;
    entry.m_cached.SetListIndex(position, false);
    return &entry;
}

bool CColumnUniqueID_Map::Contains(std::uint32_t columnId) const
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return m_entries.count(columnId) != 0;
}

int CColumnUniqueID_Map::GetHolderCount(std::uint32_t columnId) const
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    auto it = m_entries.find(columnId);
    return it == m_entries.end() || !it->second ? 0 : it->second->GetHolderCount();
}

int CColumnUniqueID_Map::GetCount() const
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return int(m_entries.size());
}

std::uint32_t CColumnUniqueID_Map::DrawColumnId() const
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return DrawUniqueId([this](std::uint32_t id) { return m_entries.count(id) != 0; });
}

CCellProperty* CColumnUniqueID_Map::FindLookupProperty(std::uint32_t columnId, std::uint32_t cellId)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    CCellPropertyFromID* entry = Find(columnId, cellId);
    return entry ? &entry->m_cached : nullptr;
}

std::uint32_t CColumnUniqueID_Map::GetLookupCellId(std::uint32_t columnId, int position)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    CCellPropertyFromID* entry = Find(columnId, 0);
    return entry ? entry->GetCellIdAt(position) : 0;
}
