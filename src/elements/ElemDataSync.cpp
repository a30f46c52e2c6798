// The sync record hooks of a plain item; topics pass most of them on to their children.

#include "elements/ElemData.h"
#include <algorithm>

#include "elements/SyncItem.h"

bool CElementData::IsInSyncbase()
{
    const CSyncItem* record = SyncRecordOf(this);
    return record && record->GetSyncBase() != nullptr;
}

CObject* CElementData::CreateSyncItem()
{
    DeleteSyncItem();
    auto* record = new CSyncItem(this, false, true);
    SetSyncItem(record);
    record->TouchModified(record->FindRootRecord());
    return record;
}

void CElementData::DeleteSyncItem() { SetSyncItem(nullptr); }

void CElementData::SyncItemTouch()
{
    CSyncItem* record = SyncRecordOf(this);
    if (!record || record->IsRoot() || !g_SyncTracking) return;
    record->TouchModified(record->FindRootRecord());
}

void CElementData::MarkSyncMoved()
{
    CSyncItem* record = SyncRecordOf(this);
    if (!record || record->IsRoot() || !g_SyncTracking) return;
    record->TouchMoved(record->FindRootRecord());
}

void CElementData::AssignNewSyncId()
{
    CSyncItem* record = SyncRecordOf(this);
    if (!record || record->IsRoot() || !g_SyncTracking) return;
    record->AssignNewID();
}

void CElementData::RegisterSyncIndex()
{
    if (CSyncItem* record = SyncRecordOf(this)) record->AddToIndex();
}

void CElementData::UnregisterSyncIndex()
{
    if (CSyncItem* record = SyncRecordOf(this)) record->RemoveFromIndex();
}

bool CElementData::IsSyncEqual(CElementData* other) { return other && CElementData::IsSameAs(other); }

int CElementData::CompareForSync(CElementData* other)
{
    // A kind without a comparison of its own compares as a whole.
    return other && IsSyncEqual(other) && IsSameAs(other) ? 0 : 1;
}

bool CElementData::IsSyncSamePlace(CElementData* other)
{
    if (!other || !SyncRecordOf(this) || !SyncRecordOf(other)) return false;
    CElementData* mine = GetParentElement();
    CElementData* theirs = other->GetParentElement();
    if (mine && theirs) {
        const CSyncItem* a = SyncRecordOf(mine);
        const CSyncItem* b = SyncRecordOf(theirs);
        if (!a || !b) return false;
        const bool bothBases = a->IsRoot() && b->IsRoot();
        if (!bothBases && !a->IsSameRecord(*b)) return false;
    }
    return GetIndexInParent() == other->GetIndexInParent();
}

bool CElementData::MarkSyncChangesSince(uint32_t counter)
{
    const CSyncItem* record = SyncRecordOf(this);
    if (!record || (record->modCounter <= counter && record->moveCounter <= counter)) return false;
    SetFilterMark(true);
    return true;
}

bool CElementData::MarkSyncAmbiguities()
{
    const CSyncItem* record = SyncRecordOf(this);
    if (!record || !record->NeedsAttention()) return false;
    SetFilterMark(true);
    return true;
}

bool CElementData::MarkWaitingForApproval()
{
    const CSyncItem* record = SyncRecordOf(this);
    if (!record || !record->HasMark(CSyncItem::kAdded)) return false;
    SetFilterMark(true);
    return true;
}

bool CElementData::MarkIfSyncbase()
{
    if (!IsSyncbase()) return false;
    SetFilterMark(true);
    return true;
}

void CElementData::ClearSyncApproval()
{
    // Both marks that await approval: placed by a run, and deletion.
    if (CSyncItem* record = SyncRecordOf(this)) {
        record->SetMark(CSyncItem::kAdded, false);
        record->SetMark(CSyncItem::kDeletionPending, false);
    }
}

void CElementData::ResetSyncApproval()
{
    if (CSyncItem* record = SyncRecordOf(this)) {
        record->done = false;
        record->SetMark(CSyncItem::kAdded, false);
    }
}

void CElementData::LowerSyncCounters(uint32_t limit)
{
    if (CSyncItem* record = SyncRecordOf(this); record && !record->IsRoot()) record->LowerCounters(limit);
}

bool CElementData::GetMaxSyncCounter(uint32_t& value)
{
    const CSyncItem* record = SyncRecordOf(this);
    if (!record) return false;
    value = std::max({value, record->modCounter, record->moveCounter});
    return true;
}

CElementData* CElementData::FindBySyncId(uint32_t itemId, uint32_t baseId)
{
    const CSyncItem* record = SyncRecordOf(this);
    return record && !record->IsRoot() && record->id == itemId && record->syncBaseId == baseId ? this : nullptr;
}

bool CElementData::SumSyncIds(uint32_t& value)
{
    const CSyncItem* record = SyncRecordOf(this);
    if (!record) return false;
    value += record->syncBaseId + record->id;
    return true;
}

bool CElementData::VisitSync(const std::function<bool(CElementData*)>& visit) { return visit(this); }
