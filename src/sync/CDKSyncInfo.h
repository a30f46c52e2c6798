#pragma once
// CCDKSyncInfo: handheld tables by key, kept as the extra object of a handheld sync-target
// item and written back unchanged. Several keys may share one table.

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/Archive.h"
#include "elements/AttachedObject.h"

class CCDKTable;

class CCDKSyncInfo : public CObject, public CArchiveSizeEstimate
{
    KV_DECLARE_SERIAL(CCDKSyncInfo)
public:
    CCDKSyncInfo() = default;
    CCDKSyncInfo(const CCDKSyncInfo&) = delete;
    CCDKSyncInfo& operator=(const CCDKSyncInfo&) = delete;
    // Deletes each distinct table once.
    ~CCDKSyncInfo() override;

    void Serialize(CArchive& ar) override;
    // 8 bytes and 8 a key; the tables are not counted.
    int32_t GetArchiveSize() const override;

    int GetCount() const { return int(m_tables.size()); }
    // Null for a key without a table.
    CCDKTable* Lookup(uint32_t key) const;
    // The map owns the table, which other keys may share; a new key goes last.
    void SetAt(uint32_t key, CCDKTable* table);
    using CEntry = std::pair<uint32_t, CCDKTable*>;
    const std::vector<CEntry>& GetEntries() const { return m_tables; }

private:
    void DeleteAll();

    std::vector<CEntry> m_tables; // in archive order; a key may hold no table
};

// Links the handheld table classes in, so that the element record and the tables' archives can
// make them by name.
void RegisterHandheldTables();
