/*
 * Gives items an identity and change counters that can be compared with another Syncbase's root
 * record. A root record issues the numbers and holds a history of one counter per Sync Base ID.
 * Other records reach their root and the nearest index by walking up their owner's parents, so the
 * owner must be linked into the tree before a number is issued or a record is entered. The index
 * is keyed by both identity numbers, so AssignNewID and SetID take a record out before changing
 * them and enter it again afterwards.
 */
#include "elements/SyncItem.h"

#include <algorithm>
#include <atomic>
#include <ctime>

#include "elements/ElemData.h"

KV_IMPLEMENT_SERIAL(CSyncItem, CObject, 0)

bool g_SyncTracking = true;

namespace {
std::atomic<uint32_t> g_highestBaseId{0};
}

CSyncItem* SyncRecordOf(const CElementData* item)
{
    return item ? dynamic_cast<CSyncItem*>(item->GetSyncItem()) : nullptr;
}

uint32_t CSyncItem::NewSyncBaseId()
{
    const uint32_t now = uint32_t(std::time(nullptr));
    uint32_t seen = g_highestBaseId.load();
    // Two requests within one second still get different IDs: with the clock at 1000 and 1000
    // already seen, the result is 1001. A failed exchange reloads seen, so the number is worked
    // out again.
    uint32_t next = std::max(now, seen + 1);
    while (!g_highestBaseId.compare_exchange_weak(seen, std::max(next, seen))) next = std::max(now, seen + 1);
    return next;
}

void CSyncItem::NoteSyncBaseId(uint32_t baseId)
{
    uint32_t seen = g_highestBaseId.load();
    // Only ever raises the mark; the loop ends as soon as another thread has stored an equal or
    // higher ID.
    while (baseId > seen && !g_highestBaseId.compare_exchange_weak(seen, baseId)) {
    }
}

CSyncItem::CSyncItem(CElementData* ownerItem, bool root, bool issueNumber) : owner(ownerItem)
{
    if (root) {
        id = 1;
        yearWord |= kRootFlag;
        syncBaseId = NewSyncBaseId();
        modCounter = 1;
    } else if (issueNumber) {
        AssignNewID();
    }
    StampCreationTime();
}

CSyncItem::CSyncItem(const CSyncItem& other)
    : CObject(), creationTime(other.creationTime), yearWord(other.yearWord), marks(other.marks),
      syncBaseId(other.syncBaseId), id(other.id), modCounter(other.modCounter), moveCounter(other.moveCounter),
      history(other.history), done(other.done)
{
}

CSyncItem::~CSyncItem()
{
    // A record that holds an index itself takes the whole table with it, so there is no entry to
    // remove.
    if (!index) RemoveFromIndex();
}

void CSyncItem::StampCreationTime()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // Packed from the low end: seconds 7 bits, minutes 7, hours 6, day 6, month 5. At 01:02:03 the
    // low 20 bits are 3 + 256 + 16384 = 16643.
    creationTime = uint32_t(local.tm_sec & 0x7F) | uint32_t(local.tm_min & 0x7F) << 7 | uint32_t(local.tm_hour & 0x3F) << 14 |
                   uint32_t(local.tm_mday & 0x3F) << 20 | uint32_t((local.tm_mon + 1) & 0x1F) << 26;
    // Replaces the low 13 bits only, so a root flag set before stamping survives.
    yearWord = (yearWord & ~0x1FFFu) | (uint32_t(local.tm_year + 1900) & 0x1FFF);
}

void CSyncItem::SetRoot(bool on)
{
    if (on) {
        yearWord |= kRootFlag;
        syncBaseId = NewSyncBaseId();
        modCounter = 1;
        history.clear();
    } else {
        history.clear();
        yearWord &= ~kRootFlag;
        index.reset();
    }
}

CSyncItem* CSyncItem::FindRootRecord() const
{
    if (IsRoot()) return const_cast<CSyncItem*>(this);
    for (CElementData* e = owner ? owner->GetParentElement() : nullptr; e; e = e->GetParentElement()) {
        CSyncItem* record = SyncRecordOf(e);
        // A gap in the chain of records ends the search, even if a root record exists further up.
        if (!record) return nullptr;
        if (record->IsRoot()) return record;
    }
    return nullptr;
}

CElementData* CSyncItem::GetSyncBase() const
{
    CSyncItem* root = FindRootRecord();
    return root ? root->owner : nullptr;
}

// The record's own index comes first, then that of the closest ancestor holding one, which need
// not be the nearest root.
CSyncItem::CIndex* CSyncItem::NearestIndex() const
{
    if (index) return index.get();
    for (CElementData* e = owner ? owner->GetParentElement() : nullptr; e; e = e->GetParentElement()) {
        CSyncItem* record = SyncRecordOf(e);
        if (!record) return nullptr;
        if (record->index) return record->index.get();
    }
    return nullptr;
}

// The root's own id doubles as the next free number. With the root at 1, the first item gets 1 and
// the root moves to 2. The root is therefore indexed again on each issue, and before the item
// takes over its old key.
void CSyncItem::AssignNewID()
{
    if (IsRoot()) return;
    CSyncItem* root = FindRootRecord();
    if (!root) return;
    RemoveFromIndex();
    const uint32_t base = root->syncBaseId;
    const uint32_t number = root->id;
    root->RemoveFromIndex();
    root->id = number + 1;
    root->AddToIndex();
    syncBaseId = base;
    id = number;
    AddToIndex();
}

void CSyncItem::SetID(uint32_t newId)
{
    RemoveFromIndex();
    id = newId;
    AddToIndex();
}

void CSyncItem::LowerCounters(uint32_t limit)
{
    modCounter = std::min(modCounter, limit);
    moveCounter = std::min(moveCounter, limit);
}

bool CSyncItem::IsModifiedSince(const CSyncItem* otherRoot) const
{
    if (!otherRoot) return true;
    uint32_t seen = 0;
    // A base unknown to the other side counts as modified. With a history entry of 5, a modCounter
    // of 6 is a change and 5 is not.
    return !otherRoot->FindHistoryEntry(syncBaseId, seen) || seen < modCounter;
}

bool CSyncItem::IsMovedSince(const CSyncItem* otherRoot) const
{
    if (!otherRoot) return true;
    uint32_t seen = 0;
    // Unlike a modification, a move needs a history entry: a base the other side has never met is
    // not reported as moved.
    return otherRoot->FindHistoryEntry(syncBaseId, seen) && seen < moveCounter;
}

bool CSyncItem::IsModifiedOrMovedSince(const CSyncItem* otherRoot) const
{
    // Without another root the answer is false, although both single tests answer true for null.
    return otherRoot && (IsModifiedSince(otherRoot) || IsMovedSince(otherRoot));
}

void CSyncItem::SetHistoryEntry(uint32_t baseId, uint32_t counter)
{
    for (CHistoryEntry& entry : history)
        if (entry.syncBaseId == baseId) {
            entry.counter = counter;
            return;
        }
    history.push_back({baseId, counter});
}

bool CSyncItem::FindHistoryEntry(uint32_t baseId, uint32_t& counter) const
{
    for (const CHistoryEntry& entry : history)
        if (entry.syncBaseId == baseId) {
            counter = entry.counter;
            return true;
        }
    return false;
}

bool CSyncItem::HasHistoryEntry(uint32_t baseId) const
{
    uint32_t counter = 0;
    return FindHistoryEntry(baseId, counter);
}

void CSyncItem::RemoveHistoryEntry(uint32_t baseId)
{
    std::erase_if(history, [baseId](const CHistoryEntry& e) { return e.syncBaseId == baseId; });
}

void CSyncItem::SetAmbiguity(bool modification, bool move)
{
    SetMark(kAmbiguousModification, modification);
    SetMark(kAmbiguousMove, move);
}

// Starts an empty table, dropping any earlier one; records appear in it only through AddToIndex.
void CSyncItem::BuildIndex() { index = std::make_unique<CIndex>(); }

void CSyncItem::AddToIndex()
{
    // A second record with the same identity replaces the first entry.
    if (CIndex* table = NearestIndex()) (*table)[Key(syncBaseId, id)] = this;
}

void CSyncItem::RemoveFromIndex()
{
    CIndex* table = NearestIndex();
    if (!table) return;
    auto found = table->find(Key(syncBaseId, id));
    // The entry may by now belong to another record with the same identity, which must stay
    // findable.
    if (found != table->end() && found->second == this) table->erase(found);
}

CElementData* CSyncItem::FindInIndex(uint32_t itemId, uint32_t baseId) const
{
    const CIndex* table = NearestIndex();
    if (!table) return nullptr;
    auto found = table->find(Key(baseId, itemId));
    return found == table->end() ? nullptr : found->second->owner;
}

void CSyncItem::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << creationTime << yearWord << marks << syncBaseId << id << modCounter << moveCounter;
        if (IsRoot()) {
            ar.WriteCount(DWORD(history.size()));
            for (const CHistoryEntry& entry : history) ar << entry.syncBaseId << entry.counter;
        }
        return;
    }
    ar >> creationTime >> yearWord >> marks >> syncBaseId >> id >> modCounter >> moveCounter;
    NoteSyncBaseId(syncBaseId);
    history.clear();
    // The root flag has just arrived with yearWord, so it decides whether a history follows.
    if (!IsRoot()) return;
    const DWORD count = ar.ReadCount();
    ar.EnsureAvailable(ULONGLONG(count) * 8); // a damaged count ends the read, not the memory
    history.resize(count);
    for (CHistoryEntry& entry : history) {
        ar >> entry.syncBaseId >> entry.counter;
        NoteSyncBaseId(entry.syncBaseId);
    }
}

int32_t CSyncItem::GetArchiveSize() const
{
    // Seven 32-bit fields make 28 bytes; a root adds its count, 2 bytes or 6 from 0xFFFF entries
    // on, and 8 per entry. Three entries give 28 + 2 + 24 = 54.
    if (!IsRoot()) return 28;
    return 28 + (history.size() < 0xFFFF ? 2 : 6) + int32_t(history.size()) * 8;
}
