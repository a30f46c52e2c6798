#pragma once
// The main window's Syncbase commands: Synchronize (1267) under the program-wide sync mutex with
// its queue of CKVSyncAction, the duplicate check (1241), Clear Sync Info (1419), Clear Approval
// Icons (1244) and Insert | Syncbase (1424).

#include <cstdint>
#include <functional>
#include <string>

#include "foundation/Threads.h"
#include "sync/SyncManager.h"

class CCollectionData;
class CElementData;
class ICommandSyncViews;

namespace SyncCmd {
constexpr int Synchronize = 1267;
constexpr int CheckDuplicates = 1241;
constexpr int ClearSyncInfo = 1419;
constexpr int ClearApproval = 1244;
constexpr int NewSyncbase = 1424;
} // namespace SyncCmd


// A synchronisation asked for while another ran: carried out when the mutex is released.
class CKVSyncAction : public CQueuedAction
{
public:
    explicit CKVSyncAction(uint32_t baseId) : m_baseId(baseId) {}
    void Run() override;
    bool IsEqual(const CQueuedAction& other) const override;
    uint32_t GetSyncBaseID() const { return m_baseId; }

private:
    uint32_t m_baseId;
};

// What a run needs of the windows: the Esc question and the progress text.
struct CSyncRunUi {
    std::function<bool()> abortRequested;
    std::function<void(const std::string&)> showStatus;
    std::function<void()> endCaptionEdit;
    std::function<void(CCollectionData*)> collapse;
};
void SetSyncRunUi(const CSyncRunUi& ui);

// The Syncbase of the item's record, null when none.
CCollectionData* SyncbaseOf(CElementData* item);
// 1267 on a Syncbase: run now, or queued when the mutex cannot be taken within 1000 ms (or a run
// is in progress on this thread). Answers true when the run took place and succeeded.
bool SynchronizeSyncbase(CCollectionData* base);
void RunSynchronize(int);
// 1241: the duplicate check of the current Syncbase, its marks shown as the filter.
void RunCheckDuplicates(int);
// What the View by type dialog's "Not Ambiguous" box runs: 1241.
ICommandSyncViews& SyncViewsAnswer();
void RunClearSyncInfo(int);
void RunClearApproval(int);
void RunNewSyncbase(int);
// Enabled when the current item lies in a Syncbase.
bool CanSynchronizeCurrent();
bool CanClearSyncInfo();
