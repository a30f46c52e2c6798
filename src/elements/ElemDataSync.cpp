// The sync record hooks of a plain item; topics pass most of them on to their children.

#include "elements/ElemData.h"
#include <algorithm>

#include "elements/SyncItem.h"

// Keeps the sync record of a single item and answers questions about it. The touch methods raise
// changes through the root record, while the Mark methods test the record and show the outcome as
// the item's filter mark. Nearly all of them treat an item without a record as having nothing to
// do, and several leave root records out.
bool CElemSyncOps::IsInSyncbase()
{
    const CSyncItem* record = SyncRecordOf(Self());
    return record && record->GetSyncBase() != nullptr;
}

CObject* CElemSyncOps::CreateSyncItem()
{
    // A record left from before is dropped first, so the item starts with fresh counters and
    // marks.
    DeleteSyncItem();
    auto* record = new CSyncItem(Self(), false, true);
    Self()->SetSyncItem(record);
    // Touched after it is attached to the item, so the new record counts as modified from the
    // start.
    record->TouchModified(record->FindRootRecord());
    return record;
}

void CElemSyncOps::DeleteSyncItem() { Self()->SetSyncItem(nullptr); }

void CElemSyncOps::SyncItemTouch()
{
    CSyncItem* record = SyncRecordOf(Self());
    // A root record is not touched as an item, and nothing is recorded while g_SyncTracking is
    // off.
    if (!record || record->IsRoot() || !g_SyncTracking) return;
    record->TouchModified(record->FindRootRecord());
}

void CElemSyncOps::MarkSyncMoved()
{
    CSyncItem* record = SyncRecordOf(Self());
    if (!record || record->IsRoot() || !g_SyncTracking) return;
    record->TouchMoved(record->FindRootRecord());
}

void CElemSyncOps::AssignNewSyncId()
{
    CSyncItem* record = SyncRecordOf(Self());
    if (!record || record->IsRoot() || !g_SyncTracking) return;
    record->AssignNewID();
}

void CElemSyncOps::RegisterSyncIndex()
{
    if (CSyncItem* record = SyncRecordOf(Self())) record->AddToIndex();
}

void CElemSyncOps::UnregisterSyncIndex()
{
    if (CSyncItem* record = SyncRecordOf(Self())) record->RemoveFromIndex();
}

// The qualified call bypasses any override in a derived kind, so just the part common to all
// elements is compared.
bool CElemSyncOps::IsSyncEqual(CElementData* other) { return other && Self()->CElementData::IsSameAs(other); }

// Gives 0 for equal and 1 for different or null; it is no ordering and cannot be used to sort.
int CElemSyncOps::CompareForSync(CElementData* other)
{
    // A kind without a comparison of its own compares as a whole.
    return other && IsSyncEqual(other) && IsSameAs(other) ? 0 : 1;
}

bool CElemSyncOps::IsSyncSamePlace(CElementData* other)
{
    auto& self = *Self();
    if (!other || !SyncRecordOf(&self) || !SyncRecordOf(other)) return false;
    CElementData* mine = self.GetParentElement();
    CElementData* theirs = other->GetParentElement();
    // When either item has no parent, the parents are not compared and the index alone decides.
    if (mine && theirs) {
        const CSyncItem* a = SyncRecordOf(mine);
        const CSyncItem* b = SyncRecordOf(theirs);
        if (!a || !b) return false;
        // Two root parents count as the same place even if their records differ, so two bases can
        // be compared with each other.
        const bool bothBases = a->IsRoot() && b->IsRoot();
        if (!bothBases && !a->IsSameRecord(*b)) return false;
    }
    return self.GetIndexInParent() == other->GetIndexInParent();
}

bool CElemSyncOps::MarkSyncChangesSince(uint32_t counter)
{
    const CSyncItem* record = SyncRecordOf(Self());
    // Strictly newer: with counter 40, a modification or move at 41 sets the mark and one at 40
    // does not. A false result leaves an existing mark alone.
    if (!record || (record->modCounter <= counter && record->moveCounter <= counter)) return false;
    Self()->SetFilterMark(true);
    return true;
}

bool CElemSyncOps::MarkSyncAmbiguities()
{
    const CSyncItem* record = SyncRecordOf(Self());
    if (!record || !record->NeedsAttention()) return false;
    Self()->SetFilterMark(true);
    return true;
}

bool CElemSyncOps::MarkWaitingForApproval()
{
    const CSyncItem* record = SyncRecordOf(Self());
    if (!record || !record->HasMark(CSyncItem::kAdded)) return false;
    Self()->SetFilterMark(true);
    return true;
}

bool CElemSyncOps::MarkIfSyncbase()
{
    if (!IsSyncbase()) return false;
    Self()->SetFilterMark(true);
    return true;
}

void CElemSyncOps::ClearSyncApproval()
{
    // Both marks that await approval: placed by a run, and deletion.
    if (CSyncItem* record = SyncRecordOf(Self())) {
        record->SetMark(CSyncItem::kAdded, false);
        record->SetMark(CSyncItem::kDeletionPending, false);
    }
}

void CElemSyncOps::ResetSyncApproval()
{
    // Unlike ClearSyncApproval this also resets done, and it leaves a pending deletion marked.
    if (CSyncItem* record = SyncRecordOf(Self())) {
        record->done = false;
        record->SetMark(CSyncItem::kAdded, false);
    }
}

void CElemSyncOps::LowerSyncCounters(uint32_t limit)
{
    if (CSyncItem* record = SyncRecordOf(Self()); record && !record->IsRoot()) record->LowerCounters(limit);
}

bool CElemSyncOps::GetMaxSyncCounter(uint32_t& value)
{
    const CSyncItem* record = SyncRecordOf(Self());
    if (!record) return false;
    // Takes the caller's value into account, so one variable can be carried over many items: 10
    // with counters 12 and 7 becomes 12. Without a record it stays as it was.
    value = std::max({value, record->modCounter, record->moveCounter});
    return true;
}

CElementData* CElemSyncOps::FindBySyncId(uint32_t itemId, uint32_t baseId)
{
    const CSyncItem* record = SyncRecordOf(Self());
    // Both ids must agree, since an item id is told apart by its base; a root record is not found
    // this way.
    return record && !record->IsRoot() && record->id == itemId && record->syncBaseId == baseId ? Self() : nullptr;
}

bool CElemSyncOps::SumSyncIds(uint32_t& value)
{
    const CSyncItem* record = SyncRecordOf(Self());
    if (!record) return false;
    // Unsigned addition wraps at 2^32, and the sum does not depend on the order in which items are
    // visited.
    value += record->syncBaseId + record->id;
    return true;
}

bool CElemSyncOps::VisitSync(const std::function<bool(CElementData*)>& visit) { return visit(Self()); }

const CObject* CElemSyncOps::GetSyncPrefs() const { return Self()->m_pSyncPrefs; }
CObject* CElemSyncOps::GetSyncPrefs() { return Self()->m_pSyncPrefs; }
bool CElemSyncOps::GetSyncFlag() const { return (Self()->m_nRecordFlags & RecFlag::Sync) != 0; }
void CElemSyncOps::ClearSyncFlag() { SetSyncFlag(false); }
bool CElemSyncOps::HasAttachedObject() const { return Self()->m_pAttachedObject != nullptr; }
CObject* CElemSyncOps::GetAttachedObject() { return Self()->m_pAttachedObject; }
// A plain item has no children to pass this on to, so its subtree is the item itself.
void CElemSyncOps::SyncTouchSubtree() { SyncItemTouch(); }
