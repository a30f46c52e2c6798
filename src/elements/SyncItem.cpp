#include "elements/SyncItem.h"

KV_IMPLEMENT_SERIAL(CSyncItem, CObject, 0)

CSyncItem::CSyncItem(const CSyncItem& other)
    : CObject(), creationTime(other.creationTime), yearWord(other.yearWord), marks(other.marks),
      syncBaseId(other.syncBaseId), id(other.id), modCounter(other.modCounter), moveCounter(other.moveCounter),
      history(other.history), done(other.done)
{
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
    history.clear();
    if (!IsRoot()) return;
    const DWORD count = ar.ReadCount();
    ar.EnsureAvailable(ULONGLONG(count) * 8); // a damaged count ends the read, not the memory
    history.resize(count);
    for (CHistoryEntry& entry : history) ar >> entry.syncBaseId >> entry.counter;
}

int32_t CSyncItem::GetArchiveSize() const
{
    if (!IsRoot()) return 28;
    return 28 + (history.size() < 0xFFFF ? 2 : 6) + int32_t(history.size()) * 8;
}
