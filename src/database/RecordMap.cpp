/*
 * Keeps the order of a database's records as a list in which each position holds a cell index, so
 * records can be reordered without moving the column cells. A second list, the inverse, answers
 * the opposite question and is built when first needed. Methods that change the entries must
 * either update the inverse in step or invalidate it. The current position is stored unchecked and
 * clamped when its cell is read. The sort key functions at the end prepare and compare the cells
 * by which records are ordered.
 */
#include "database/RecordMap.h"

#include <algorithm>
#include <strings.h>

#include "cells/CellProperty.h"
#include "foundation/CalDate.h"
#include "platform/CompactInt.h"

KV_IMPLEMENT_SERIAL(CRecordMap, CObject, 0)

CRecordMap::CRecordMap(const CRecordMap& other)
    : CObject(),
      m_entries(other.m_entries),
      m_bAscending(other.m_bAscending),
      m_strSortColumn(other.m_strSortColumn),
      m_nCurrent(other.m_nCurrent)
{
}

// The inverse is not copied; it is dropped, because the one held here describes the old entries.
CRecordMap& CRecordMap::operator=(const CRecordMap& other)
{
    if (this != &other) {
        m_entries = other.m_entries;
        m_bAscending = other.m_bAscending;
        m_strSortColumn = other.m_strSortColumn;
        m_nCurrent = other.m_nCurrent;
        Invalidate();
    }
    return *this;
}

int CRecordMap::GetAt(int position) const
{
    if (position < 0 || position >= GetSize())
        return -1;
    return m_entries[size_t(position)];
}

// Writes a single entry, so swapping two records takes two calls, between which one cell index is
// held twice.
void CRecordMap::SetAt(int position, int cellIndex)
{
    if (position < 0 || position >= GetSize())
        return;
    m_entries[size_t(position)] = uint16_t(cellIndex);
    Invalidate();
}

// SetCurrent accepts any number, hence the clamp: position 7 in a map of 3 entries answers the
// entry at 2.
int CRecordMap::GetCurrentCellIndex() const
{
    if (m_entries.empty())
        return -1;
    return GetAt(std::clamp(m_nCurrent, 0, GetSize() - 1));
}

// Entries {2, 0, 1} give the inverse {1, 2, 0}. A cell index that no entry holds keeps 0xFFFF, and
// for one held twice the last position wins.
void CRecordMap::BuildInverse() const
{
    m_inverse.assign(m_entries.size(), 0xFFFF);
    for (size_t p = 0; p < m_entries.size(); ++p)
        if (m_entries[p] < m_inverse.size())
            m_inverse[m_entries[p]] = uint16_t(p);
    m_bInverseValid = true;
}

int CRecordMap::GetPositionOfCell(int cellIndex) const
{
    if (cellIndex < 0 || cellIndex >= GetSize())
        return -1;
    if (!m_bInverseValid)
        BuildInverse();
    const uint16_t position = m_inverse[size_t(cellIndex)];
    // With at most 65535 entries the highest position is 65534, so 0xFFFF can only mean that no
    // entry holds the cell.
    return position == 0xFFFF && GetSize() <= 0xFFFF ? -1 : position;
}

int CRecordMap::Append(int count)
{
    for (int i = 0; i < count; ++i) {
        // Each new entry is its own position, and so is its inverse.
        if (m_bInverseValid)
            m_inverse.push_back(uint16_t(m_entries.size()));
        m_entries.push_back(uint16_t(m_entries.size()));
    }
    m_nCurrent = GetSize() - 1;
    return m_nCurrent;
}

// Gives the result of inserting one entry at a time at the same position: {0, 1, 2} with two
// entries at 1 becomes {0, 4, 3, 1, 2}.
void CRecordMap::InsertAt(int position, int count)
{
    position = std::clamp(position, 0, GetSize());
    count = std::max(count, 0);
    const size_t before = m_entries.size();
    // The inserted entries hold the new cell indexes, the last made first.
    std::vector<uint16_t> made(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        made[size_t(i)] = uint16_t(before + size_t(count - 1 - i));
    m_entries.insert(m_entries.begin() + position, made.begin(), made.end());
    // Positions from the insertion point on move up by count, then the new cells are added in
    // rising cell order. In the example {0, 1, 2} becomes {0, 3, 4} and then {0, 3, 4, 2, 1}.
    if (m_bInverseValid) {
        const auto from = uint16_t(position);
        for (uint16_t& at : m_inverse)
            at = uint16_t(at + (at >= from ? count : 0));
        for (int i = count - 1; i >= 0; --i)
            m_inverse.push_back(uint16_t(position + i));
    }
    m_nCurrent = position;
}

// Cell indexes stay without gaps: removing cell 0 from {2, 0, 1} leaves {2, 1}, which is lowered
// to {1, 0}. An index outside the map changes nothing.
void CRecordMap::RemoveCell(int cellIndex)
{
    if (cellIndex < 0 || cellIndex >= GetSize())
        return;
    if (!m_bInverseValid)
        BuildInverse();
    const uint16_t position = m_inverse[size_t(cellIndex)];
    // The entry is checked against the inverse because duplicate or missing cell indexes make the
    // inverse incomplete.
    if (position >= m_entries.size() || m_entries[position] != cellIndex) {
        // Not a permutation: the entry is searched for and the inverse made again.
        auto it = std::find(m_entries.begin(), m_entries.end(), uint16_t(cellIndex));
        if (it == m_entries.end())
            return;
        m_entries.erase(it);
        Invalidate();
    } else {
        m_entries.erase(m_entries.begin() + position);
        m_inverse.erase(m_inverse.begin() + cellIndex);
        for (uint16_t& at : m_inverse)
            at = uint16_t(at - (at > position ? 1 : 0));
    }
    const auto removed = uint16_t(cellIndex);
    for (uint16_t& entry : m_entries)
        entry = uint16_t(entry - (entry > removed ? 1 : 0));
    // The current position is only kept within the entries, 0 when none are left; it does not
    // follow its record when an earlier one goes.
    m_nCurrent = std::max(0, std::min(m_nCurrent, GetSize() - 1));
}

// Removing cells 0 and 2 from {3, 0, 2, 1} drops two entries; 3 has two removed cells below it and
// becomes 1, 1 has one and becomes 0, giving {1, 0}.
void CRecordMap::RemoveCells(const std::vector<int>& cellIndexes)
{
    // below[c]: the removed cell indexes under c.
    std::vector<uint16_t> below(m_entries.size() + 1, 0);
    // Flags make the order of the list and repeated indexes irrelevant, and indexes outside the
    // map are passed over.
    std::vector<bool> removed(m_entries.size(), false);
    for (int cell : cellIndexes)
        if (cell >= 0 && cell < GetSize())
            removed[size_t(cell)] = true;
    uint16_t count = 0;
    for (size_t c = 0; c < removed.size(); ++c) {
        below[c] = count;
        count = uint16_t(count + (removed[c] ? 1 : 0));
    }
    if (count == 0)
        return;
    size_t kept = 0;
    for (uint16_t entry : m_entries) {
        if (entry < removed.size() && removed[entry])
            continue;
        // The entries are closed up in place; the write index does not pass the entry being read.
        m_entries[kept++] = uint16_t(entry < removed.size() ? entry - below[entry] : entry - count);
    }
    m_entries.resize(kept);
    Invalidate();
    m_nCurrent = std::max(0, std::min(m_nCurrent, GetSize() - 1));
}

// The current position keeps its number and so points at another record, unless it is the middle
// one.
void CRecordMap::Reverse()
{
    std::reverse(m_entries.begin(), m_entries.end());
    Invalidate();
}

void CRecordMap::RemoveAll()
{
    m_entries.clear();
    m_nCurrent = 0;
    Invalidate();
}

// A negative count empties the map. The current position and the sort state are left alone.
void CRecordMap::SetIdentity(int count)
{
    m_entries.resize(size_t(std::max(0, count)));
    for (size_t i = 0; i < m_entries.size(); ++i)
        m_entries[i] = uint16_t(i);
    Invalidate();
}

// Only notes the direction and caption; the entries are not reordered here.
void CRecordMap::SetSortState(bool ascending, const std::string& column)
{
    m_bAscending = ascending ? 1 : 0;
    m_strSortColumn = column;
}

// The reading order must mirror the writing order: count, entries, current position in 16 bits,
// direction, caption.
void CRecordMap::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar.WriteCount(DWORD(m_entries.size()));
        for (uint16_t entry : m_entries)
            ar << entry;
        ar << uint16_t(m_nCurrent) << m_bAscending;
        ar.WriteString(m_strSortColumn);
        return;
    }
    const DWORD count = ar.ReadCount();
    // Two bytes per entry must still be there before the entries are made.
    ar.EnsureAvailable(ULONGLONG(count) * 2);
    std::vector<uint16_t> entries(count);
    for (auto& entry : entries) {
        ar >> entry;
        // An entry must be a cell index below the count. The entries are read into a local list,
        // so the map keeps its old ones when this throws.
        if (entry >= count)
            throw CArchiveException(CArchiveException::badIndex);
    }
    uint16_t current = 0;
    ar >> current >> m_bAscending;
    ar.ReadString(m_strSortColumn);
    m_entries = std::move(entries);
    m_nCurrent = current;
    Invalidate();
}

// Must agree with what Serialize writes: the count takes 2 bytes, or 6 from 0xFFFF on, and the
// last 3 are the current position and the direction. Ten entries make 2 + 20 + 3 = 25 bytes plus
// the caption.
int32_t CRecordMap::GetArchiveSize() const
{
    const int32_t countSize = m_entries.size() < 0xFFFF ? 2 : 6;
    const int32_t textSize = int32_t(ArchiveStringSize(m_strSortColumn));
    return textSize + countSize + 2 * int32_t(m_entries.size()) + 3;
}

int64_t CRecordMap::GetMemorySize(bool withObject) const
{
    return int64_t(m_strSortColumn.size()) + (withObject ? int64_t(sizeof(*this)) : 0) +
           int64_t(m_entries.capacity() * sizeof(uint16_t));
}

// Reduces the cell to a type and a number once, so a sort need not read it at each comparison.
// Types compared by text keep the value 0, and their text must be filled in by the caller.
void PrepareRecordSortKey(CRecordSortKey& key)
{
    key.prepared = true;
    key.hasValue = key.cell && key.cell->HasValueResolved();
    key.type = key.hasValue ? key.cell->GetValueType() : CVT_NONE;
    key.value = 0.0;
    if (!key.hasValue)
        return;
    switch (key.type) {
    case CVT_DATE: {
        CCalDate date;
        key.cell->GetDateValue(date);
        key.value = double(CalDateToDays(date));
        break;
    }
    case CVT_TIME: {
        std::time_t time = 0;
        key.cell->GetTimeValue(time);
        key.value = double(time);
        break;
    }
    case CVT_NUMBER:
        key.cell->GetNumberValue(key.value);
        break;
    case CVT_LIST:
        key.value = key.cell->GetListIndex();
        break;
    case CVT_CHECK:
        key.value = key.cell->GetCheck() ? 1 : 0;
        break;
    default:
        break;
    }
}

int CompareRecordEntries(const CRecordSortKey& a, const CRecordSortKey& b)
{
    // The keys are const, so unprepared ones are prepared as copies; the second call finds both
    // ready and goes no deeper.
    if (!a.prepared || !b.prepared) {
        CRecordSortKey x = a, y = b;
        if (!x.prepared)
            PrepareRecordSortKey(x);
        if (!y.prepared)
            PrepareRecordSortKey(y);
        return CompareRecordEntries(x, y);
    }
    // A key without a value comes before any with one, and two without are equal.
    if (a.hasValue != b.hasValue)
        return a.hasValue ? 1 : -1;
    if (!a.hasValue)
        return 0;
    if (a.type != b.type)
        return a.type < b.type ? -1 : 1;
    switch (a.type) {
    case CVT_DATE:
    case CVT_TIME:
    case CVT_NUMBER:
    case CVT_LIST:
    case CVT_CHECK:
        // Compared rather than subtracted, since a difference such as 2.5 - 2.1 would become 0 as
        // an int.
        return a.value < b.value ? -1 : (b.value < a.value ? 1 : 0);
    case CVT_IMAGE:
        return 0;
    default: {
        const int c = strcasecmp(a.text.c_str(), b.text.c_str());
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    }
}
