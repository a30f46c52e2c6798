#pragma once
// CSyncItem: the sync record an item inside a Syncbase carries (the Syncbase itself the root
// record with its history), stored inside the element record.

#include <cstdint>
#include <vector>

#include "platform/Archive.h"

class CSyncItem : public CObject
{
    KV_DECLARE_SERIAL(CSyncItem)

public:
    struct CHistoryEntry {
        uint32_t syncBaseId = 0;
        uint32_t counter = 0;
        bool operator==(const CHistoryEntry&) const = default;
    };
    static constexpr uint32_t kRootFlag = 0x2000; // in the year word

    CSyncItem() = default;
    CSyncItem(const CSyncItem& other);
    CSyncItem& operator=(const CSyncItem&) = delete;

    bool IsRoot() const { return (yearWord & kRootFlag) != 0; }
    // Two records name the same item when both numbers are equal.
    bool IsSameRecord(const CSyncItem& other) const { return syncBaseId == other.syncBaseId && id == other.id; }
    // The change mark: the modification counter one above the Syncbase's generation counter
    // (its root record's), 1 when the item lies in no Syncbase (root null).
    void TouchModified(const CSyncItem* root) { modCounter = root ? root->modCounter + 1 : 1; }
    // The 28 bytes, then for a root record its history.
    void Serialize(CArchive& ar) override;
    int32_t GetArchiveSize() const;

    uint32_t creationTime = 0;
    uint32_t yearWord = 0; // bits 0-12 the year, bit 13 the root flag, the rest carried
    uint32_t marks = 0;
    uint32_t syncBaseId = 0;
    uint32_t id = 0;
    uint32_t modCounter = 0;
    uint32_t moveCounter = 0;
    std::vector<CHistoryEntry> history; // root records only
    bool done = false;                  // in memory only
};
