#pragma once
// CRecordMap: record position to cell index for a database, the current record position and
// the direction and column caption of the last sort.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Archive.h"

class CCellProperty;
class CDatabaseData;

// The most records a database holds: cell indexes and the record count are 16 bits in the file.
constexpr int kMaxDatabaseRecords = 65535;

class CRecordMap : public CObject
{
    KV_DECLARE_SERIAL(CRecordMap)

public:
    CRecordMap() = default;
    CRecordMap(const CRecordMap& other);
    CRecordMap& operator=(const CRecordMap& other);
    ~CRecordMap() override = default;

    int GetSize() const { return int(m_entries.size()); }
    // -1 for a position outside the entries.
    int GetAt(int position) const;
    void SetAt(int position, int cellIndex);
    int GetCurrent() const { return m_nCurrent; }
    void SetCurrent(int position) { m_nCurrent = position; }
    // The current position's cell index, -1 without entries.
    int GetCurrentCellIndex() const;
    // The position holding the cell index, -1 for an index outside 0 .. n-1.
    int GetPositionOfCell(int cellIndex) const;

    // Appends count entries, each its own position; the current position becomes the last one,
    // which is answered.
    int Append(int count);
    // Inserts count entries at position, each the entry count at its insertion.
    void InsertAt(int position, int count);
    // Removes the entry holding cellIndex and lowers the entries above it.
    void RemoveCell(int cellIndex);
    // Removes the ascending cell indexes in one pass; higher cell indexes drop to close the gaps.
    void RemoveCells(const std::vector<int>& cellIndexes);
    void Reverse();
    void RemoveAll();
    // Entries 0 .. count-1 in order.
    void SetIdentity(int count);

    // Sorts the records of the database by the column of that caption (the current column when
    // none has it); -1 when the database has no current record.
    int Sort(CDatabaseData* database, const std::string& columnCaption, bool ascending);
    // The map of a copy of the source database (see CDatabaseData::GetCellOrder).
    void CopyFrom(const CRecordMap& other, const CDatabaseData* source);

    bool IsSortAscending() const { return m_bAscending != 0; }
    const std::string& GetSortColumn() const { return m_strSortColumn; }
    void SetSortState(bool ascending, const std::string& column);

    void Serialize(CArchive& ar) override;
    int32_t GetArchiveSize() const;
    int64_t GetMemorySize(bool withObject) const;

    const std::vector<uint16_t>& Entries() const { return m_entries; }

private:
    void Invalidate() { m_bInverseValid = false; }
    void BuildInverse() const;

    std::vector<uint16_t> m_entries;
    uint8_t m_bAscending = 1;
    std::string m_strSortColumn;
    int32_t m_nCurrent = 0;
    mutable std::vector<uint16_t> m_inverse;
    mutable bool m_bInverseValid = false;
};

// A sort key of a record: a cell as the grid shows it and its text. Empty cells first, then by
// value type code, then by value; -1, 0 or 1.
struct CRecordSortKey {
    const CCellProperty* cell = nullptr;
    std::string text;
    // Worked out once by PrepareRecordSortKey: whether the cell has a value, its value type and
    // the value as a number for the types compared by value.
    bool prepared = false;
    bool hasValue = false;
    int type = 0;
    double value = 0.0;
};
void PrepareRecordSortKey(CRecordSortKey& key);
int CompareRecordEntries(const CRecordSortKey& a, const CRecordSortKey& b);
