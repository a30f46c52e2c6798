#pragma once
// The records of a handheld table by record ID, the first of each ID as the table's own search
// finds it, for conversions that look up every record of a large table.

#include <cstdint>
#include <unordered_map>

#include "sync/CDKTable.h"

class CCDKRecordIndex {
public:
    explicit CCDKRecordIndex(const CCDKTable* table)
    {
        if (!table)
            return;
        m_records.reserve(std::size_t(table->GetRecordCount()));
        for (int i = 0; i < table->GetRecordCount(); ++i)
            if (const CCDKRecord* record = table->GetRecord(i))
                m_records.emplace(record->GetRecordId(), record);
    }
    const CCDKRecord* Find(std::uint32_t id) const
    {
        const auto found = m_records.find(id);
        return found == m_records.end() ? nullptr : found->second;
    }

private:
    std::unordered_map<std::uint32_t, const CCDKRecord*> m_records;
};
