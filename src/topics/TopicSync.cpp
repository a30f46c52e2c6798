// A topic's share of synchronisation: becoming a Syncbase, the records of inserted children,
// the identity index, and the item hooks passed on to the children.

#include "elements/SyncItem.h"
#include "foundation/Messages.h"
#include "topics/CollData.h"

namespace {

constexpr int kChildren = 0;

// Visits from the highest index down, so a callback that removes the child it was given leaves the
// indexes still to come unchanged.
template <class F>
void ForEachSyncChild(CCollectionData& topic, F&& f)
{
    for (int i = topic.GetChildCount(kChildren) - 1; i >= 0; --i)
        if (CElementData* child = topic.GetChild(i, kChildren)) f(child);
}

// Visits the children from the first; stops at the first that answers true.
template <class F>
bool AnySyncChild(CCollectionData& topic, F&& f)
{
    // The count is read once, so the callback must not add or remove children.
    const int count = topic.GetChildCount(kChildren);
    for (int i = 0; i < count; ++i)
        if (CElementData* child = topic.GetChild(i, kChildren); child && f(child)) return true;
    return false;
}

} // namespace

// Returns 1 on success and 0 when refused. Both checks come before the first change, so a refusal
// leaves the topic as it was. The second one looks through the whole subtree.
int CCollectionData::CreateSyncBase()
{
    if (GetSyncItem()) {
        SafeMessageBox("You cannot create a SyncBase inside another SyncBase.", Msg::IconStop);
        return 0;
    }
    if (ContainsSyncBase()) {
        SafeMessageBox("One or more children of the selected item is a SyncBase. You cannot create a SyncBase that "
                       "contains another SyncBase.",
                       Msg::IconStop);
        return 0;
    }
    SetSyncItem(new CSyncItem(this, true, false));
    ForEachSyncChild(*this, [](CElementData* child) { child->CreateSyncItem(); });
    SetChanged(true, false);
    return 1;
}

// Answers 1 also for a topic that was no Syncbase, without asking; 0 means the user did not
// confirm. DeleteSyncItem then reaches the children's records too.
int CCollectionData::ClearSyncbase()
{
    if (!IsSyncbase()) return 1;
    const std::string question = GetCaption() + "\nWarning: internal synchronization information will be cleared. Proceed?";
    if (SafeMessageBox(question, Msg::OkCancel | Msg::IconQuestion) != Msg::IdOk) return 0;
    DeleteSyncItem();
    SetChanged(true, false);
    return 1;
}

// The topic itself counts as well, which is what lets the recursion report a nested Syncbase: each
// level tests itself and passes the question to its child topics.
bool CCollectionData::ContainsSyncBase()
{
    if (IsSyncbase()) return true;
    return AnySyncChild(*this, [](CElementData* child) {
        CCollectionData* topic = child->AsCollection();
        return topic && topic->ContainsSyncBase();
    });
}

// Searches depth first for another element with the same record as the given one. The topic itself
// is not compared; the answer is null when either of the two has no record.
CElementData* CCollectionData::FindBySyncRecord(CElementData* element)
{
    const CSyncItem* wanted = SyncRecordOf(element);
    if (!wanted || !SyncRecordOf(this)) return nullptr;
    CElementData* found = nullptr;
    AnySyncChild(*this, [&](CElementData* child) {
        const CSyncItem* record = SyncRecordOf(child);
        // A child without a record is passed over together with everything below it.
        if (!record) return false;
        // The element may already be in this tree, as when SyncOnChildInserted asks, and would
        // otherwise match itself.
        if (child != element && record->IsSameRecord(*wanted)) {
            found = child;
            return true;
        }
        CCollectionData* topic = child->AsCollection();
        found = topic ? topic->FindBySyncRecord(element) : nullptr;
        return found != nullptr;
    });
    return found;
}

bool CCollectionData::HasUnsyncableItems()
{
    return AnySyncChild(*this, [](CElementData* child) {
        if (child->IsUnsyncable()) return true;
        CCollectionData* topic = child->AsCollection();
        return topic && topic->HasUnsyncableItems();
    });
}

bool CCollectionData::RemoveUnsyncableItems()
{
    bool removed = false;
    // Runs downwards because a removal shifts only the higher indexes: taking out 3 of 0 to 4
    // moves 4 to 3, while 2, 1 and 0 stay where they are.
    for (int i = GetChildCount(kChildren) - 1; i >= 0; --i) {
        CElementData* child = GetChild(i, kChildren);
        if (!child) continue;
        if (child->IsUnsyncable()) {
            RemoveChildAtWithClones(i, true);
            removed = true;
        } else if (CCollectionData* topic = child->AsCollection()) {
            // The call stands first in the condition so that the subtree is still cleaned when
            // something has been removed already.
            removed = topic->RemoveUnsyncableItems() || removed;
        }
    }
    return removed;
}

bool CCollectionData::RebuildSyncIndex()
{
    CSyncItem* record = SyncRecordOf(this);
    if (!record) return false;
    record->BuildIndex();
    RegisterSyncIndex();
    return true;
}

bool CCollectionData::FreeSyncIndex()
{
    CSyncItem* record = SyncRecordOf(this);
    if (!record) return false;
    record->FreeIndex();
    return true;
}

// Brings the record of a newly inserted child in line with its new parent. Under a parent with a
// record the child needs one too; under a parent without one, a child that is no Syncbase loses
// its record, while a Syncbase keeps its own.
void CCollectionData::SyncOnChildInserted(CElementData* element)
{
    if (!element) return;
    CSyncItem* own = SyncRecordOf(this);
    if (g_SyncTracking) {
        if (!element->IsSyncbase() && own) {
            if (SyncRecordOf(element)) {
                // A record that came along means a copy or a move. If the Syncbase still holds
                // another element with the same record, the child is a copy and its subtree gets
                // new ids; if none is found, as after cutting and pasting, it is marked as moved.
                CSyncItem* root = own->FindRootRecord();
                CCollectionData* base = root ? root->GetOwner()->AsCollection() : nullptr;
                if (base && base->FindBySyncRecord(element)) {
                    element->AssignNewSyncId();
                    element->SyncTouchSubtree();
                } else {
                    element->MarkSyncMoved();
                }
            } else {
                element->CreateSyncItem();
            }
        } else if (!element->IsSyncbase() && !own) {
            if (SyncRecordOf(element)) element->DeleteSyncItem();
        } else if (element->IsSyncbase() && own) {
            element->CreateSyncItem();
        }
    }
    // Runs with tracking off too, and comes last because the branches above may create, delete or
    // renumber the record.
    if (SyncRecordOf(element)) element->RegisterSyncIndex();
}

CObject* CCollectionData::CreateSyncItem()
{
    CObject* record = CElementData::CreateSyncItem();
    ForEachSyncChild(*this, [](CElementData* child) { child->CreateSyncItem(); });
    return record;
}

void CCollectionData::DeleteSyncItem()
{
    CElementData::DeleteSyncItem();
    ForEachSyncChild(*this, [](CElementData* child) { child->DeleteSyncItem(); });
}

void CCollectionData::AssignNewSyncId()
{
    CElementData::AssignNewSyncId();
    ForEachSyncChild(*this, [](CElementData* child) { child->AssignNewSyncId(); });
}

void CCollectionData::RegisterSyncIndex()
{
    // A topic without a record ends the walk here; its children are not visited.
    if (!SyncRecordOf(this)) return;
    CElementData::RegisterSyncIndex();
    ForEachSyncChild(*this, [](CElementData* child) { child->RegisterSyncIndex(); });
}

void CCollectionData::UnregisterSyncIndex()
{
    if (!SyncRecordOf(this)) return;
    CElementData::UnregisterSyncIndex();
    ForEachSyncChild(*this, [](CElementData* child) { child->UnregisterSyncIndex(); });
}

int CCollectionData::CompareForSync(CElementData* other)
{
    CCollectionData* topic = other ? other->AsCollection() : nullptr;
    if (!topic || !IsSyncEqual(other)) return 1;
    // A plain topic's children are compared as items of their own; other kinds move whole.
    if (GetTypeCode() == ET_TOPIC) return IsSameAs(other, true) ? 0 : 1;
    return IsSameAs(other) ? 0 : 1;
}

void CCollectionData::MarkSyncMoved()
{
    CElementData::MarkSyncMoved();
    ForEachSyncChild(*this, [](CElementData* child) { child->MarkSyncMoved(); });
}

namespace {

// The children's marks first; a topic holding a marked item shows it expanded in filter mode.
template <class F>
bool MarkTopic(CCollectionData& topic, bool own, F&& mark, uint32_t& displayState, uint32_t expandedBit)
{
    bool inChild = false;
    const int count = topic.GetChildCount(kChildren);
    // There is no stop at the first hit, because the calls themselves set the marks further down.
    for (int i = 0; i < count; ++i)
        if (CElementData* child = topic.GetChild(i, kChildren); child && mark(child)) inChild = true;
    // Only a topic without a mark of its own is marked on behalf of its children. It then answers
    // true, so its parent does the same: one hit three levels down expands each unmarked topic
    // above it.
    if (inChild && !own) {
        topic.SetFilterMark(true);
        displayState |= expandedBit;
    }
    return own || inChild;
}

} // namespace

bool CCollectionData::MarkSyncChangesSince(uint32_t counter)
{
    // A Syncbase is not tested for changes itself; it can be marked only through its children.
    const bool own = !IsSyncbase() && CElementData::MarkSyncChangesSince(counter);
    return MarkTopic(*this, own, [counter](CElementData* c) { return c->MarkSyncChangesSince(counter); },
                     m_dwDisplayState, DS_EXPANDED_FILTER);
}

bool CCollectionData::MarkSyncAmbiguities()
{
    const bool own = CElementData::MarkSyncAmbiguities();
    return MarkTopic(*this, own, [](CElementData* c) { return c->MarkSyncAmbiguities(); }, m_dwDisplayState,
                     DS_EXPANDED_FILTER);
}

bool CCollectionData::MarkWaitingForApproval()
{
    const bool own = CElementData::MarkWaitingForApproval();
    return MarkTopic(*this, own, [](CElementData* c) { return c->MarkWaitingForApproval(); }, m_dwDisplayState,
                     DS_EXPANDED_FILTER);
}

bool CCollectionData::MarkIfSyncbase()
{
    const bool own = CElementData::MarkIfSyncbase();
    return MarkTopic(*this, own, [](CElementData* c) { return c->MarkIfSyncbase(); }, m_dwDisplayState,
                     DS_EXPANDED_FILTER);
}

void CCollectionData::ClearSyncApproval()
{
    CElementData::ClearSyncApproval();
    ForEachSyncChild(*this, [](CElementData* child) { child->ClearSyncApproval(); });
}

void CCollectionData::ResetSyncApproval()
{
    CElementData::ResetSyncApproval();
    ForEachSyncChild(*this, [](CElementData* child) { child->ResetSyncApproval(); });
}

void CCollectionData::LowerSyncCounters(uint32_t limit)
{
    if (!SyncRecordOf(this)) return;
    CElementData::LowerSyncCounters(limit);
    ForEachSyncChild(*this, [limit](CElementData* child) { child->LowerSyncCounters(limit); });
}

bool CCollectionData::CanBeSyncMember() const
{
    auto& self = const_cast<CCollectionData&>(*this);
    return !AnySyncChild(self, [](CElementData* child) { return !child->CanBeSyncMember(); });
}

// One value is passed by reference through the whole walk. An empty Syncbase answers true and
// leaves it untouched, so the caller must set it beforehand. The first child that fails ends the
// walk, so after false the value may cover only part of the subtree.
bool CCollectionData::GetMaxSyncCounter(uint32_t& value)
{
    if (!SyncRecordOf(this)) return false;
    if (!IsSyncbase() && !CElementData::GetMaxSyncCounter(value)) return false;
    return !AnySyncChild(*this, [&value](CElementData* child) { return !child->GetMaxSyncCounter(value); });
}

CElementData* CCollectionData::FindBySyncId(uint32_t itemId, uint32_t baseId)
{
    if (CElementData* own = CElementData::FindBySyncId(itemId, baseId)) return own;
    CElementData* found = nullptr;
    AnySyncChild(*this, [&](CElementData* child) {
        if (!SyncRecordOf(child)) return true;
        found = child->FindBySyncId(itemId, baseId);
        return found != nullptr;
    });
    return found;
}

// Leaves out a Syncbase's own id but goes on to its children; one failing child makes the whole
// answer false.
bool CCollectionData::SumSyncIds(uint32_t& value)
{
    if (!SyncRecordOf(this)) return false;
    if (!IsSyncbase() && !CElementData::SumSyncIds(value)) return false;
    return !AnySyncChild(*this, [&value](CElementData* child) { return !child->SumSyncIds(value); });
}

// The answer is the topic's own. The children are visited whatever it is, and their answers are
// dropped.
bool CCollectionData::VisitSync(const std::function<bool(CElementData*)>& visit)
{
    const bool own = CElementData::VisitSync(visit);
    ForEachSyncChild(*this, [&visit](CElementData* child) { child->VisitSync(visit); });
    return own;
}

void CCollectionData::SyncTouchSubtree()
{
    SyncItemTouch();
    ForEachSyncChild(*this, [](CElementData* child) { child->SyncTouchSubtree(); });
}
