#include "sync/SyncCommands.h"

#include <cstdio>

#include "commands/CommandFrame.h"
#include "commands/CommandsHost.h"
#include "commands/InsertCommands.h"
#include "datafiles/FileSaving.h"
#include "elements/ElemData.h"
#include "elements/ElementModel.h"
#include "elements/ElementsHost.h"
#include "elements/SyncItem.h"
#include "foundation/Messages.h"
#include "foundation/WaitCursor.h"
#include "sync/SyncLog.h"
#include "sync/SyncManager.h"
#include "topics/CollData.h"
#include "topics/TopicFilter.h"
#include "topics/Undo.h"
#include "views/ItemCreation.h"

namespace {

CSyncRunUi g_ui;

CCollectionData* RootTopic()
{
    CElementData* root = CElementModel::GetRootFile();
    return root ? root->AsCollection() : nullptr;
}

void RedrawSelector() { ElementsHost().selector.Get().RedrawSelector(); }

// Runs while the mutex is held; true on success.
bool RunLocked(CCollectionData* base)
{
    ResetSyncLog();
    CSyncManager manager;
    manager.abortRequested = g_ui.abortRequested;
    manager.showStatus = g_ui.showStatus;
    manager.endCaptionEdit = g_ui.endCaptionEdit;
    manager.collapse = g_ui.collapse;
    manager.saveFiles = [] {
        CElementData* root = CElementModel::GetRootFile();
        return !root || ISyncSaveAll(root, 0, true, false);
    };
    const bool ok = manager.SyncWithCounterpart(base);
    if (!ok) SafeMessageBox("An error has occured during synchronization. Process stopped.", Msg::IconStop);
    RedrawSelector();
    return ok;
}

} // namespace

void SetSyncRunUi(const CSyncRunUi& ui) { g_ui = ui; }

void CKVSyncAction::Run()
{
    if (CCollectionData* base = FindSyncbaseById(RootTopic(), m_baseId)) SynchronizeSyncbase(base);
}

bool CKVSyncAction::IsEqual(const CQueuedAction& other) const
{
    const auto* action = dynamic_cast<const CKVSyncAction*>(&other);
    return action && action->m_baseId == m_baseId;
}

CCollectionData* SyncbaseOf(CElementData* item)
{
    const CSyncItem* record = SyncRecordOf(item);
    CElementData* base = record ? record->GetSyncBase() : nullptr;
    return base ? base->AsCollection() : nullptr;
}

bool SynchronizeSyncbase(CCollectionData* base)
{
    if (!base || !base->IsSyncbase()) return false;
    CKVMutex& mutex = SyncMutex();
    // A request that arrives while a run is in progress waits for it, never nests.
    if (!IsSyncRunning() && !mutex.IsLockedByCurrentThread() && mutex.Lock(1000)) {
        const bool ok = RunLocked(base);
        mutex.Unlock();
        return ok;
    }
    mutex.PostOnUnlock(new CKVSyncAction(SyncRecordOf(base)->syncBaseId), true);
    if (!mutex.IsLockedByCurrentThread() && mutex.Lock(0)) mutex.Unlock(); // posts the queue when free
    return false;
}

void RunSynchronize(int)
{
    if (CCollectionData* base = SyncbaseOf(CElementData::CurrentElement)) SynchronizeSyncbase(base);
}

bool CanSynchronizeCurrent() { return SyncbaseOf(CElementData::CurrentElement) != nullptr; }

void RunCheckDuplicates(int)
{
    CElementData* current = CElementData::CurrentElement;
    TraceCommand("Display all non-ambiguous items in syncbases", nullptr);
    CCollectionData* base = current ? current->AsCollection() : nullptr;
    if (!base || !base->IsSyncbase()) return;
    const bool correct = SafeMessageBox("Autocorrect duplicate items?", Msg::OkCancel | Msg::IconQuestion) == Msg::IdOk;
    CSyncManager manager;
    manager.correctDuplicates = correct;
    {
        COurWaitCursor wait;
        ClearFilterAndLeave();
        base->VisitSync([&manager](CElementData* item) { return manager.VisitForDuplicates(item); });
        if (manager.duplicatesFound) EnterFilterMode(false, true, true);
    }
    if (manager.corrected > 0) base->SetChanged(true, false); // the new identities are saved
    if (manager.duplicatesFound) {
        char text[96];
        std::snprintf(text, sizeof text, "Warning! Duplicate items were found. Corrected:%d", manager.corrected);
        SafeMessageBox(text, Msg::IconStop);
    } else {
        SafeMessageBox("No duplicate Items found.", Msg::IconInformation);
    }
    RedrawSelector();
}

ICommandSyncViews& SyncViewsAnswer()
{
    struct CSyncViews final : ICommandSyncViews {
        void CheckDuplicates() override { RunCheckDuplicates(SyncCmd::CheckDuplicates); }
    };
    static CSyncViews views;
    return views;
}

bool CanClearSyncInfo()
{
    CElementData* current = CElementData::CurrentElement;
    return current && current->CanDo(Op::ClearSync);
}

void RunClearSyncInfo(int)
{
    CElementData* current = CElementData::CurrentElement;
    CCollectionData* base = SyncbaseOf(current);
    if (!base) return;
    TraceCommand("Clear Sync Info for ", current);
    if (base->IsReadOnly(true)) return;
    base->SetExpanded(false);
    if (base->ClearSyncbase() == 1) base->CreateSyncBase();
    RedrawSelector();
}

void RunClearApproval(int)
{
    CCollectionData* base = SyncbaseOf(CElementData::CurrentElement);
    if (!base) return;
    if (SafeMessageBox("Clear all approval icons in this SyncBase?", Msg::OkCancel | Msg::IconQuestion) != Msg::IdOk)
        return;
    TraceCommand("Clear approval icons in the SyncBase ", base);
    base->ClearSyncApproval();
    base->SetChanged(true, false);
    RedrawSelector();
}

void RunNewSyncbase(int)
{
    CCollectionData* topic = GetWritableInsertTopic();
    if (!topic) return;
    TraceCommand("Create new syncbase \" inside ", topic);
    if (topic->GetSyncItem() || topic->IsInSyncbase()) {
        SafeMessageBox("You cannot create a SyncBase inside another SyncBase.", Msg::IconStop);
        return;
    }
    CCollectionData* base = NewTopicElement();
    if (!base) return;
    if (!base->CreateSyncBase()) {
        delete base;
        return;
    }
    if (InsertElementHere(base, topic, true) < INSERT_NO_SELECTOR_ROOM) return;
    CreateUndoRecord(base, nullptr, -1, kUndoInsertTopic, false, nullptr);
    base->SetExpanded(false);
}
