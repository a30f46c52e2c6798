#pragma once
// CSyncItem: the sync record an item inside a Syncbase carries (the Syncbase itself the root
// record with its history), stored inside the element record.

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/Archive.h"

class CElementData;

// Off while a synchronisation applies the other side's changes: edits, moves and insertions
// then leave the records as they are.
extern bool g_SyncTracking;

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
    // State marks.
    static constexpr uint32_t kAmbiguousMove = 0x1;
    static constexpr uint32_t kAmbiguousModification = 0x2;
    static constexpr uint32_t kAdded = 0x4;
    static constexpr uint32_t kDeletionPending = 0x8;

    CSyncItem() = default;
    // A record of owner: a root record (a fresh Sync Base ID, generation 1) or an item record,
    // with a fresh identity inside the owner's Syncbase when issueNumber is set.
    CSyncItem(CElementData* owner, bool root, bool issueNumber);
    // The 28 bytes, the done mark and the history; no owner and no index.
    CSyncItem(const CSyncItem& other);
    CSyncItem& operator=(const CSyncItem&) = delete;
    ~CSyncItem() override;

    bool IsRoot() const { return (yearWord & kRootFlag) != 0; }
    // Root on: a fresh Sync Base ID, generation 1, an empty history; off: no history.
    void SetRoot(bool on);
    // Two records name the same item when both numbers are equal.
    bool IsSameRecord(const CSyncItem& other) const { return syncBaseId == other.syncBaseId && id == other.id; }

    CElementData* GetOwner() const { return owner; }
    void SetOwner(CElementData* element) { owner = element; }
    // The root record above (or of) the item, null when a record is missing on the way.
    CSyncItem* FindRootRecord() const;
    // The Syncbase that holds the item, null when none.
    CElementData* GetSyncBase() const;
    // A fresh identity from the Syncbase's root record; outside a Syncbase nothing changes.
    void AssignNewID();
    // Re-enters the record in the nearest index under the new ID.
    void SetID(uint32_t newId);

    // The change marks: one above the Syncbase's generation, 1 in no Syncbase (root null).
    void TouchModified(const CSyncItem* root) { modCounter = root ? root->modCounter + 1 : 1; }
    uint32_t TouchMoved(const CSyncItem* root) { return moveCounter = root ? root->modCounter + 1 : 1; }
    void LowerCounters(uint32_t limit);
    // Against the other Syncbase's root record (null: no Syncbase there).
    bool IsModifiedSince(const CSyncItem* otherRoot) const;
    bool IsMovedSince(const CSyncItem* otherRoot) const;
    bool IsModifiedOrMovedSince(const CSyncItem* otherRoot) const;

    // History of a root record.
    void SetHistoryEntry(uint32_t baseId, uint32_t counter);
    bool FindHistoryEntry(uint32_t baseId, uint32_t& counter) const;
    bool HasHistoryEntry(uint32_t baseId) const;
    void RemoveHistoryEntry(uint32_t baseId);

    // State marks.
    void SetAmbiguity(bool modification, bool move);
    void SetMark(uint32_t mark, bool on) { marks = on ? (marks | mark) : (marks & ~mark); }
    bool HasMark(uint32_t mark) const { return (marks & mark) != 0; }
    bool NeedsAttention() const { return (marks & (kAmbiguousMove | kAmbiguousModification | kDeletionPending)) != 0; }
    void ClearMarks() { marks &= ~0xFu; }

    // The identity index of a root record; the nearest one above is used by the others.
    void BuildIndex();
    void FreeIndex() { index.reset(); }
    bool HasIndex() const { return index != nullptr; }
    void AddToIndex();
    void RemoveFromIndex();
    CElementData* FindInIndex(uint32_t itemId, uint32_t baseId) const;

    // The 28 bytes, then for a root record its history.
    void Serialize(CArchive& ar) override;
    int32_t GetArchiveSize() const;

    // A new Sync Base ID: the time in seconds, raised past every ID met so far.
    static uint32_t NewSyncBaseId();
    static void NoteSyncBaseId(uint32_t baseId);

    uint32_t creationTime = 0;
    uint32_t yearWord = 0; // bits 0-12 the year, bit 13 the root flag, the rest carried
    uint32_t marks = 0;
    uint32_t syncBaseId = 0;
    uint32_t id = 0;
    uint32_t modCounter = 0;
    uint32_t moveCounter = 0;
    std::vector<CHistoryEntry> history; // root records only
    bool done = false;                  // in memory only

private:
    using CIndex = std::unordered_map<uint64_t, CSyncItem*>;
    static uint64_t Key(uint32_t baseId, uint32_t itemId) { return uint64_t(baseId) << 32 | itemId; }
    CIndex* NearestIndex() const;
    void StampCreationTime();

    CElementData* owner = nullptr;
    std::unique_ptr<CIndex> index;
};

// The record of an item, null when it has none.
CSyncItem* SyncRecordOf(const CElementData* item);
