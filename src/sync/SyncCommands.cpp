/*
 * Carries out the Syncbase and workgroup commands, mostly on the current element. A
 * synchronisation goes through SynchronizeSyncbase, which takes the sync mutex and hands the base
 * to RunLocked, or queues a CKVSyncAction that comes back to SynchronizeSyncbase later. The queued
 * action carries only the base's ID and finds the base again from the root topic. The window
 * callbacks in g_ui have to be set before a run, because each ordinary run copies them into its
 * own CSyncManager. The workgroup functions move values between a CWorkgroupSetup and a
 * CWorkgroupSyncBase, and create the master file that workstations share.
 */
#include "sync/SyncCommands.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

#include "calendar/CalData.h"
#include "commands/CommandFrame.h"
#include "commands/CommandsHost.h"
#include "commands/InsertCommands.h"
#include "database/DatabaseData.h"
#include "datafiles/FileData.h"
#include "datafiles/FileError.h"
#include "datafiles/FileSaving.h"
#include "datafiles/RemoteFile.h"
#include "elements/ElemData.h"
#include "elements/ElementModel.h"
#include "elements/ElementsHost.h"
#include "elements/SyncItem.h"
#include "foundation/AppUtil.h"
#include "foundation/Messages.h"
#include "foundation/UtilFiles.h"
#include "foundation/WaitCursor.h"
#include "sync/PalmGate.h"
#include "sync/SyncLog.h"
#include "platform/AsciiText.h"
#include "sync/SyncManager.h"
#include "sync/WorkgroupSyncBase.h"
#include "topics/CollData.h"
#include "topics/TopicFilter.h"
#include "topics/Undo.h"
#include "views/ItemCreation.h"

namespace {

// User-interface thread only.
CSyncRunUi g_ui;

// Null when no root file is open or the root is not a collection.
CCollectionData* RootTopic()
{
    CElementData* root = CElementModel::GetRootFile();
    return root ? root->AsCollection() : nullptr;
}

void RedrawSelector() { ElementsHost().selector.Get().RedrawSelector(); }

// Runs while the mutex is held; true on success.
bool RunLocked(CCollectionData* base)
{
    // A Workgroup Syncbase runs its own exchange; the CSyncManager below serves the other bases.
    if (auto* workgroup = dynamic_cast<CWorkgroupSyncBase*>(base)) {
        TraceCommand("Synchronize Workgroup Syncbase ", workgroup);
        // A run puts a new item in this one's place: it is found again by its Sync Base ID.
        const CSyncItem* record = SyncRecordOf(workgroup);
        // Read before the run, since the item may no longer exist afterwards; 0 stands for an item
        // without a record.
        const uint32_t baseId = record ? record->syncBaseId : 0;
        workgroup->StartSyncWithQuestion();
        RedrawSelector();
        // A base that can't be found again counts as a failed run, just as a failed last attempt
        // does.
        auto* after = dynamic_cast<CWorkgroupSyncBase*>(FindSyncbaseById(RootTopic(), baseId));
        return after && !after->HasLastAttemptFailed();
    }
    ResetSyncLog();
    CSyncManager manager;
    manager.abortRequested = g_ui.abortRequested;
    manager.showStatus = g_ui.showStatus;
    manager.endCaptionEdit = g_ui.endCaptionEdit;
    manager.collapse = g_ui.collapse;
    // With no root file there is nothing to save, and that counts as success.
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
const CSyncRunUi& GetSyncRunUi() { return g_ui; }

void CKVSyncAction::Run()
{
    // The base may have been deleted or replaced while the request waited, in which case nothing
    // runs. If the mutex is busy again, SynchronizeSyncbase queues a new request.
    if (CCollectionData* base = FindSyncbaseById(RootTopic(), m_baseId)) SynchronizeSyncbase(base);
}

bool CKVSyncAction::IsEqual(const CQueuedAction& other) const
{
    // Actions of another class give a null cast and so compare unequal; two requests for the same
    // base are equal whatever pointers led to them.
    const auto* action = dynamic_cast<const CKVSyncAction*>(&other);
    return action && action->m_baseId == m_baseId;
}

// Goes from the item's sync record to the record's base; a missing record, a missing base or a
// base that is no collection all end in null.
CCollectionData* SyncbaseOf(CElementData* item)
{
    const CSyncItem* record = SyncRecordOf(item);
    CElementData* base = record ? record->GetSyncBase() : nullptr;
    return base ? base->AsCollection() : nullptr;
}

// False covers three outcomes: not a Syncbase, queued for later, and run but failed. A caller
// can't take it as proof of an error.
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
    // The holder may have released the mutex between the failed lock and the posting. This lock
    // doesn't wait, and its unlock sets the queue going, so the request need not sit until some
    // later run ends.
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
    // Cancel doesn't stop the check: duplicates are still searched for and shown, but not
    // corrected.
    const bool correct = SafeMessageBox("Autocorrect duplicate items?", Msg::OkCancel | Msg::IconQuestion) == Msg::IdOk;
    CSyncManager manager;
    manager.correctDuplicates = correct;
    {
        // The block ends the wait cursor before the result message appears.
        COurWaitCursor wait;
        // The previous filter goes first, so that the filter entered below shows the marks of this
        // check.
        ClearFilterAndLeave();
        // One manager sees every visited item, so its findings and its corrected count add up over
        // the whole base.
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
    // Built on the first call and kept until the program ends, so the reference can be stored.
    static CSyncViews views;
    return views;
}

namespace {

// The handheld's address book or calendar, whose exchange the command starts anew.
bool IsHandheldTarget(CElementData* item)
{
    // The null test comes first because the handheld globals may be null too, and a null item
    // would then match them.
    return item && (item == g_pHandheldAddressBook || item == g_pHandheldCalendar);
}

} // namespace

bool CanClearSyncInfo()
{
    CElementData* current = CElementData::CurrentElement;
    // The handheld's address book and calendar qualify even when they don't offer ClearSync
    // themselves.
    return current && (current->CanDo(Op::ClearSync) || IsHandheldTarget(current));
}

void RunClearSyncInfo(int)
{
    CElementData* current = CElementData::CurrentElement;
    // Handheld items are dealt with through their gate and return here; the Syncbase steps below
    // don't apply to them. The unique_ptr deletes the gate once the flag is cleared.
    if (IsHandheldTarget(current)) {
        // The next exchange with the handheld is a first one.
        if (std::unique_ptr<CPalmGate> gate{current->GetPalmGate()})
            gate->ClearSyncFlag();
        return;
    }
    CCollectionData* base = SyncbaseOf(current);
    if (!base) return;
    TraceCommand("Clear Sync Info for ", current);
    if (base->IsReadOnly(true)) return;
    base->SetExpanded(false);
    // Only the answer 1 from ClearSyncbase makes the topic a Syncbase again; after any other
    // answer it is left as the clearing left it.
    if (base->ClearSyncbase() == 1) base->CreateSyncBase();
    RedrawSelector();
}

namespace {

CElementData* HandheldMarkTarget()
{
    // The mark belongs to a single item, so the command is off while several are selected.
    if (HasMultiSelection()) return nullptr;
    CElementData* target = GetContextOrCurrentTarget();
    return target && target->CanDo(Op::HandheldTarget) ? target : nullptr;
}

} // namespace

bool CanMarkHandheldSync() { return HandheldMarkTarget() != nullptr; }

bool IsMarkedHandheldSync()
{
    CElementData* target = GetContextOrCurrentTarget();
    return target && target->IsHandheldSyncTarget();
}

void RunMarkHandheldSync(int)
{
    CElementData* target = HandheldMarkTarget();
    if (!target) return;
    LogUserAction(("Mark " + target->GetTypeName() + "\" as Synchronized with Palm").c_str());
    // An item inside a Syncbase passes the mark to the base. The switch must come before the
    // toggle, which reads and flips the state of the same target.
    if (CCollectionData* base = SyncbaseOf(target)) target = base;
    target->SetHandheldSyncTarget(!target->IsHandheldSyncTarget());
    RedrawSelector();
}

void RunClearApproval(int)
{
    CCollectionData* base = SyncbaseOf(CElementData::CurrentElement);
    if (!base) return;
    // Anything but OK, closing the box included, leaves the icons alone.
    if (SafeMessageBox("Clear all approval icons in this SyncBase?", Msg::OkCancel | Msg::IconQuestion) != Msg::IdOk)
        return;
    TraceCommand("Clear approval icons in the SyncBase ", base);
    base->ClearSyncApproval();
    base->SetChanged(true, false);
    RedrawSelector();
}

void RunNewSyncbase(int) { InsertNewTopic(true, nullptr); }

// ---- Workgroup commands -------------------------------------------------------------------------

CWorkgroupSetup::CWorkgroupSetup() = default;
CWorkgroupSetup::~CWorkgroupSetup() = default;

bool IsRemoteAddress(const std::string& path)
{
    for (const char* scheme : {"ftp://", "ftps://", "http://", "https://"})
        if (path.size() > std::strlen(scheme) && EqualsNoCaseAscii(path.substr(0, std::strlen(scheme)), scheme))
            return true;
    return false;
}

void CWorkgroupSetup::MatchRemoteToPath()
{
    if (!IsRemoteAddress(masterPath)) {
        remote.reset();
        return;
    }
    // The scheme in small letters, as the remote layer reads it.
    const size_t schemeEnd = masterPath.find("://");
    masterPath = LowerAscii(masterPath.substr(0, schemeEnd)) + masterPath.substr(schemeEnd);
    // Parsing works on a copy of the present description, so what the address doesn't set is
    // carried over. When the parse fails, remote becomes null rather than half changed.
    auto parsed = remote ? std::make_unique<CRemoteFile>(*remote) : std::make_unique<CRemoteFile>();
    if (parsed->ParseUrl(masterPath))
        remote = std::move(parsed);
    else
        remote.reset();
}

bool CWorkgroupSetup::SendsPasswordInClear() const
{
    if (!remote || !remote->IsFtp() || !EqualsNoCaseAscii(remote->m_strURL.substr(0, 6), "ftp://"))
        return false;
    // An anonymous login counts as well once a password has been entered for it.
    return !remote->m_bAnonymousLogin || !remote->m_strPassword.empty();
}

void ReadWorkgroupSetup(const CWorkgroupSyncBase& item, CWorkgroupSetup& setup)
{
    setup.masterPath = item.GetMasterPath();
    // GetCaption can't be called on a const item, hence the cast.
    setup.caption = const_cast<CWorkgroupSyncBase&>(item).GetCaption();
    setup.schedule = item.IsAutomatic() ? 1 : 0;
    setup.syncOnClose = item.IsSyncOnExit();
    setup.interval = item.GetInterval();
    setup.unit = item.GetUnit();
    setup.role = CWorkgroupSetup::Workstation;
    if (const CRemoteFile* remote = item.GetRemoteDescription()) {
        // The setup gets its own copy, so editing it leaves the item untouched until
        // ApplyWorkgroupSetup.
        setup.remote = std::make_unique<CRemoteFile>(*remote);
        // For a remote master the URL replaces the path read above.
        setup.masterPath = remote->m_strURL;
    } else {
        setup.remote.reset();
    }
}

namespace {

// Must run while setup.remote is still in place, because it decides whether the path is kept as an
// address or resolved as a local one.
void TakeSchedule(CWorkgroupSyncBase& item, const CWorkgroupSetup& setup)
{
    // A shared folder stands for the master file made inside it.
    item.SetMasterPath(setup.remote ? setup.masterPath : MasterSyncbaseFileAt(setup.masterPath));
    item.SetAutomatic(setup.IsAutomatic());
    // A manual schedule stores false here even if the syncOnClose box is still ticked.
    item.SetSyncOnExit(setup.SyncsOnExit());
    item.SetUnit(setup.unit);
    item.SetInterval(setup.interval);
}

} // namespace

void ApplyWorkgroupSetup(CWorkgroupSyncBase& item, CWorkgroupSetup& setup)
{
    TakeSchedule(item, setup);
    item.SetCaption(setup.caption);
    // The description leaves the setup here, so the setup can't be applied a second time with its
    // remote intact.
    item.SetRemoteDescription(std::move(setup.remote));
    item.Reschedule(true, true);
    item.SetChanged(true, false);
    RedrawSelector();
}

CWorkgroupSyncBase* CreateWorkgroupSyncbase(CCollectionData* topic, CWorkgroupSetup& setup)
{
    if (!topic)
        return nullptr;
    auto* item = new CWorkgroupSyncBase();
    TakeSchedule(*item, setup);
    item->SetCaption(setup.caption);
    item->Reschedule(true, true);
    // Results below INSERT_NO_SELECTOR_ROOM are failures; that value itself still counts as
    // inserted. On failure setup keeps its remote, which is handed over only after the insertion.
    if (InsertElementHere(item, topic, true) < INSERT_NO_SELECTOR_ROOM) {
        SafeMessageBox("Can't insert a Workgroup Syncbase into Selector", Msg::IconStop);
        return nullptr;
    }
    item->CreateSyncBase();
    item->SetRemoteDescription(std::move(setup.remote));
    item->SetExpanded(false);
    item->SetChanged(true, false);
    RedrawSelector();
    return item;
}

std::string MasterSyncbaseFileAt(const std::string& path)
{
    // With the error_code overload a missing or unreadable path answers false instead of throwing,
    // and the text is then returned as typed.
    std::error_code error;
    if (path.empty() || !std::filesystem::is_directory(path, error))
        return path;
    return (std::filesystem::path(path) / kMasterSyncbaseFileName).string();
}

bool CanHoldMasterSyncbaseFile(const std::string& path)
{
    if (path.empty())
        return false;
    if (FileExists(path))
        return true;
    std::error_code error;
    std::filesystem::path folder = std::filesystem::path(path).parent_path();
    // A bare name such as "Team.kvb" has no parent part and is looked for in the current
    // directory.
    if (folder.empty())
        folder = ".";
    return std::filesystem::is_directory(folder, error);
}

bool CreateMasterSyncbaseFile(const std::string& typed, const std::string& caption)
{
    const std::string path = MasterSyncbaseFileAt(typed);
    // A file the user did not name is replaced only when the user agrees.
    std::error_code folderCheck;
    // The path differs from the typed text only when a folder was typed and the master file name
    // was added, so only then is the user asked.
    if (path != typed && FileExists(path) && !std::filesystem::is_directory(path, folderCheck) &&
        SafeMessageBox(path + "\n\nThis file already exists. Would you like to overwrite it?",
                       Msg::YesNo | Msg::IconQuestion) != Msg::IdYes)
        return false;
    // A folder at the path is never removed in place of a file.
    if (FileExists(path) && (std::filesystem::is_directory(path, folderCheck) || std::remove(path.c_str()) != 0)) {
        SafeMessageBox("Unable to overwrite the existing file.", Msg::IconStop);
        return false;
    }
    CFileData file;
    file.SetCaption(GetFileTitlePart(path));
    int32_t code = file.CreateNew(true, path);
    if (code >= 0) {
        auto base = std::make_unique<CCollectionData>();
        base->SetCaption(caption);
        // Until AppendChild succeeds the unique_ptr owns the base and deletes it on failure; after
        // that the file owns it, hence the release.
        if (!base->CreateSyncBase() || file.AppendChild(base.get()) < 0) {
            code = FE_WRITE_FAILED;
        } else {
            base.release();
            file.SetChanged(true, false);
            code = file.Save(true);
        }
    }
    // Failures of creating, filling and saving all meet here as a negative code. The file is
    // closed on both outcomes.
    if (code < 0) {
        HandleError(&file, code);
        file.Close(false);
        return false;
    }
    file.Close(false);
    SafeMessageBox("Master Syncbase file was created successfully", Msg::IconInformation);
    return true;
}

// The saving check comes first and only beeps; the read-only and nesting refusals each show their
// reason.
CCollectionData* GetWorkgroupInsertTopic(const char* readOnly)
{
    CCollectionData* topic = GetInsertTopic();
    if (!topic)
        return nullptr;
    if (ElementsHost().dataFiles.Get().RaiseSavingPriority(topic)) {
        ElementsHost().application.Get().Beep();
        return nullptr;
    }
    TraceCommand("Create Workgroup Syncbase inside ", topic);
    if (topic->IsReadOnly(true)) {
        SafeMessageBox(readOnly, Msg::IconStop);
        return nullptr;
    }
    if (topic->IsSyncbase() || topic->IsInSyncbase()) {
        SafeMessageBox("Can not create a Workgroup Syncbase inside a Syncbase", Msg::IconStop);
        return nullptr;
    }
    return topic;
}

CWorkgroupSyncBase* GetCurrentWorkgroupSyncBase()
{
    CElementData* current = CElementData::CurrentElement;
    if (auto* item = dynamic_cast<CWorkgroupSyncBase*>(current))
        return item;
    // The current item may also lie inside a Workgroup Syncbase; an ordinary Syncbase, or none,
    // gives null.
    return dynamic_cast<CWorkgroupSyncBase*>(SyncbaseOf(current));
}
