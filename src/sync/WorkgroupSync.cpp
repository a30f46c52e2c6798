// The attempts of a Workgroup Syncbase: the checks on the master file, its lock, the run against
// the master Syncbase, both saves and the master's close.

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <initializer_list>

#include "app/AppSettings.h"
#include "datafiles/FileData.h"
#include "datafiles/FileList.h"
#include "datafiles/RemoteFile.h"
#include "datafiles/RemoteTransfer.h"
#include "elements/ElementsHost.h"
#include "elements/SyncItem.h"
#include "foundation/Messages.h"
#include "foundation/UsageRecords.h"
#include "foundation/WaitCursor.h"
#include "sync/SyncHost.h"
#include "sync/SyncLog.h"
#include "sync/SyncManager.h"
#include "sync/WorkgroupLock.h"
#include "sync/WorkgroupSyncBase.h"
#include "topics/Undo.h"

namespace {


const char* const kOpenElsewhere =
    "\n\nThe KVB file containing a Master Syncbase is open elsewhere in the Selector. You need to close this file "
    "before synchronization.\nClick OK to be taken to this file location and choose File | Close to close it.";

// The pattern with each "%s" replaced by the next argument.
std::string FormatArgs(const char* pattern, std::initializer_list<std::string> args)
{
    std::string out;
    auto next = args.begin();
    for (const char* c = pattern; *c; ++c) {
        if (c[0] == '%' && c[1] == 's' && next != args.end()) {
            out += *next++;
            ++c;
        } else {
            out += *c;
        }
    }
    return out;
}

void RepaintSelector() { ElementsHost().selector.Get().RedrawSelector(); }

// The code a paste sets while it inserts its items.
constexpr int kPasteOperation = 82;
// The largest master file downloaded from a site (a data file's sizes are 32-bit).
constexpr int64_t kMaxMasterFileBytes = int64_t(1) << 30;

// Asks about the master open as a data file (also when the attempt is not interactive: the user
// has to close that file); OK goes to the file unless a paste is inserting items meanwhile.
void AskAboutOpenMaster(CFileData* open, const std::string& text)
{
    if (SafeMessageBox(text, Msg::OkCancel | Msg::IconExclamation) == Msg::IdOk && open->IsBelowRoot() &&
        GetPendingUndoCode() != kPasteOperation)
        open->MakeCurrent(false, false, 0);
}

// User-interface thread only, as every synchronisation.
// The identity of the item inside the Syncbase that was current when the last run began; -1
// for none.
uint32_t g_workgroupCurrentId = uint32_t(-1);
uint32_t g_workgroupCurrentBaseId = uint32_t(-1);

bool IsInside(const CElementData* item, const CElementData* base)
{
    return item && item != base && item->IsBelow(base);
}

// Taken before the Syncbase is collapsed: the collapse makes it current in place of the item.
void RememberCurrentInside(const CElementData* base)
{
    g_workgroupCurrentId = g_workgroupCurrentBaseId = uint32_t(-1);
    const CElementData* current = CElementData::CurrentElement;
    if (!IsInside(current, base))
        return;
    if (const auto* record = dynamic_cast<const CSyncItem*>(current->GetSyncItem())) {
        g_workgroupCurrentId = record->id;
        g_workgroupCurrentBaseId = record->syncBaseId;
    }
}

} // namespace

IWorkgroupSyncUi& WorkgroupSyncUi() { return SyncHost().workgroupUi.Get(); }

void CWorkgroupSyncBase::Report(const std::string& message, bool repaint)
{
    if (m_bInteractive)
        SafeMessageBox(message, Msg::Ok | Msg::IconStop);
    if (repaint)
        RepaintSelector();
    RecordFailure(message);
}

void CWorkgroupSyncBase::StartSyncWithQuestion()
{
    if (m_bLastAttemptFailed) {
        const int answer = SafeMessageBox(
            "Master Syncbase not found. Check spelling of Syncbases. To sync to a handheld remove any prior "
            "installations of Korvane and do not click on the Syncbase icon - use the cradle button. Click OK if you "
            "are ready to synchronize with master Syncbase.",
            Msg::OkCancel | Msg::IconQuestion);
        if (answer != Msg::IdOk)
            return;
    } else if (theAppSettings.askForWorkgroupSyncStart) {
        bool dontAsk = false;
        if (!WorkgroupSyncUi().ConfirmStart(this, dontAsk))
            return;
        if (dontAsk)
            theAppSettings.askForWorkgroupSyncStart = 0;
    }
    StartSync(true);
}

bool CWorkgroupSyncBase::StartSync(bool interactive)
{
    COurWaitCursor wait;
    if (!interactive && m_bLastAttemptFailed)
        return false;
    if (!GetParent())
        return false;
    // A remote master's attempt still under way: no second one beside it.
    if (m_bTransferPending)
        return false;
    m_bInteractive = interactive;
    m_strWorkingPath = m_strMasterPath;
    RememberCurrentInside(this);
    WorkgroupSyncUi().Collapse(this);
    if (m_pRemote)
        return StartRemoteDownload() == 0;
    return RunLocalSteps();
}

bool CWorkgroupSyncBase::RunLocalSteps()
{
    // A remote master's copy is this attempt's own; the site's lock stands for the lock file.
    const bool remote = m_pRemote != nullptr;
    if (!CheckMasterFileExists() || (!remote && IsMasterFileInUse()) || IsMasterFileOpenElsewhere()) {
        m_lock.reset();
        if (remote)
            EndRemoteAttempt(true, m_failures.empty() ? std::string() : m_failures.back()->m_strMessage);
        return false;
    }
    m_pMasterFile = OpenMasterFile();
    if (!m_pMasterFile) {
        m_lock.reset();
        // Recorded, so that the schedule retries later instead of on every tick.
        const std::string message = FormatArgs("The Master Syncbase file \"%s\" could not be opened.",
                                               {remote ? m_pRemote->m_strURL : m_strWorkingPath});
        RecordFailure(message);
        if (remote)
            EndRemoteAttempt(true, message);
        return false;
    }
    return SyncWithMaster();
}

bool CWorkgroupSyncBase::CheckMasterFileExists()
{
    struct stat st {};
    if (!m_strWorkingPath.empty() && ::stat(m_strWorkingPath.c_str(), &st) == 0 && S_ISREG(st.st_mode))
        return true;
    const std::string message = FormatArgs("The Master Syncbase file \"%s\" is not found.", {m_strWorkingPath});
    if (m_bInteractive)
        SafeMessageBox(message, Msg::Ok | Msg::IconStop);
    else
        Reschedule(false, true);
    RecordFailure(message);
    m_bLastAttemptFailed = true;
    return false;
}

bool CWorkgroupSyncBase::IsMasterFileInUse()
{
    // The master is saved where a link at its name points: one another member put there would
    // have this member's run write over a file of its own.
    struct stat named {};
    if (::lstat(m_strWorkingPath.c_str(), &named) == 0 && S_ISLNK(named.st_mode) && named.st_uid != ::geteuid()) {
        Report(FormatArgs("The Master Syncbase file \"%s\" is a link that another user made: it is not opened.",
                          {m_strWorkingPath}),
               true);
        return true;
    }
    std::string user;
    bool used = FindInUsageFile(m_strWorkingPath, user);
    if (!used && !m_lock) {
        // Held from here until the master is closed, so that no other member starts meanwhile.
        std::string error;
        m_lock = CMasterFileLock::Acquire(m_strWorkingPath, GetWorkgroupHolderName(), user, error);
        used = !m_lock && !user.empty();
        if (!m_lock && !used) {
            Report("Can't lock the Master Syncbase file \"" + m_strWorkingPath + "\": " + error, true);
            return true;
        }
    }
    if (!used)
        return false;
    Report(FormatArgs("The Master Syncbase file \"%s\" is used now by %s", {m_strWorkingPath, user}), true);
    return true;
}

bool CWorkgroupSyncBase::IsMasterFileOpenElsewhere()
{
    CFileData* open = FindOpenFile(m_strWorkingPath, true);
    if (!open)
        return false;
    const std::string text = m_strWorkingPath + kOpenElsewhere;
    AskAboutOpenMaster(open, text);
    RecordFailure(text);
    return true;
}

CFileData* CWorkgroupSyncBase::OpenMasterFile()
{
    CCollectionData* parent = GetParent();
    if (!parent)
        return nullptr;
    auto file = std::make_unique<CFileData>();
    // A remote master's item is its local copy only: the attempt sends it once, under the
    // site's lock, so that no save of the item uploads it on its own.
    file->SetPath(m_strWorkingPath);
    if (file->LoadWithProgress(OF_NO_CREATE) != 0) {
        file->Close(false);
        return nullptr;
    }
    CFileData* item = file.release();
    if (parent->InsertChildWithClones(GetIndexInParent(), item, false, 1, 1) < INSERT_NO_SELECTOR_ROOM) {
        item->Close(false);
        delete item;
        return nullptr;
    }
    return item;
}

bool CWorkgroupSyncBase::SyncWithMaster()
{
    ResetSyncLog();
    CSyncManager manager;
    manager.quiet = !m_bInteractive;
    WorkgroupSyncUi().PrepareRun(manager);
    CCollectionData* counterpart = FindCounterpartSyncbase(this, m_pMasterFile);
    if (!counterpart) {
        const std::string message = FormatArgs("Error. SyncBase \"%s\" was not found in the specified master file: \"%s\".",
                                               {GetCaption(), m_strMasterPath});
        if (m_bInteractive)
            SafeMessageBox(message, Msg::Ok | Msg::IconStop);
        else
            Reschedule(false, true);
        RecordFailure(message);
        return FinishAttempt(this, false, false);
    }

    // The Syncbase is current here also when the collapse before the run took the place of an
    // item inside it; an item current elsewhere is left alone.
    CElementData* current = CElementData::CurrentElement;
    const bool wasCurrent = current == this;
    if (IsInside(current, this))
        RememberCurrentInside(this);
    else if (!wasCurrent)
        g_workgroupCurrentId = g_workgroupCurrentBaseId = uint32_t(-1);
    const bool remembered = g_workgroupCurrentId != uint32_t(-1) || g_workgroupCurrentBaseId != uint32_t(-1);
    if (remembered)
        WorkgroupSyncUi().EndCaptionEdit();

    if (!m_bInteractive && !CSyncManager::NeedsSync(this, counterpart)) {
        Reschedule(false, true);
        return FinishAttempt(this, true, false);
    }
    // A committed run that changed something deletes this item: keep what the result takes over.
    std::unique_ptr<CMasterFileLock> lock = std::move(m_lock);
    CFileData* master = m_pMasterFile;
    const bool interactive = m_bInteractive;
    const std::string workingPath = m_strWorkingPath;
    if (!manager.Synchronize(this, counterpart)) {
        // A failed run leaves both Syncbases as they were: this item is still in place.
        m_lock = std::move(lock);
        RecordFailure("Inner synchronization error.");
        return FinishAttempt(this, false, false);
    }
    CWorkgroupSyncBase* result = manager.resultA ? dynamic_cast<CWorkgroupSyncBase*>(manager.resultA) : this;
    if (!result)
        return false;
    if (result != this) {
        result->m_pMasterFile = master;
        result->m_bInteractive = interactive;
        result->m_strWorkingPath = workingPath;
    }
    result->m_lock = std::move(lock);
    result->m_timeLastSync = WorkgroupNow();
    if (!interactive)
        result->Reschedule(false, true);
    // The run itself makes its result current in place of a current Syncbase.
    if (remembered)
        if (CElementData* again = result->FindBySyncId(g_workgroupCurrentId, g_workgroupCurrentBaseId))
            again->MakeCurrent(false, false, 0);
    return FinishAttempt(result, true, true);
}

bool CWorkgroupSyncBase::FinishAttempt(CWorkgroupSyncBase* item, bool result, bool committed)
{
    const bool masterSaved = item->CloseMasterFile(result && committed);
    item->m_lock.reset();
    item->m_bLastAttemptFailed = !result;
    if (item->m_pRemote) {
        if (result && committed && masterSaved) {
            item->StartRemoteUpload();
        } else if (result && committed) {
            const std::string message =
                FormatArgs("Synchronization error, Can't save remote Master Syncbase file \"%s\"\n",
                           {item->m_pRemote->m_strURL}) +
                "Its local copy could not be written.";
            if (item->m_bInteractive)
                SafeMessageBox(message, Msg::Ok | Msg::IconStop);
            item->RecordFailure(message);
            item->EndRemoteAttempt(true, message);
        } else {
            item->EndRemoteAttempt(true, result || item->m_failures.empty() ? std::string()
                                                                            : item->m_failures.back()->m_strMessage);
        }
    }
    RepaintSelector();
    return result;
}

void CWorkgroupSyncBase::SaveOwnFile()
{
    for (CElementData* p = GetParentElement(); p; p = p->GetParentElement())
        if (CFileData* file = p->AsFile()) {
            if (file->IsLoaded() && file->Save(true) < 0)
                RecordFailure("The data file \"" + file->GetFullPath() + "\" could not be saved after the synchronization.");
            break;
        }
}

bool CWorkgroupSyncBase::CloseMasterFile(bool saveOwnFile)
{
    // The master leaves the tree first, so that the member's file is never written holding it.
    CFileData* master = m_pMasterFile;
    m_pMasterFile = nullptr;
    if (master)
        if (CCollectionData* parent = master->GetParent())
            parent->RemoveChildWithClones(master, false);
    // The member's own file before the master: a kill between the two leaves a history the master
    // never reached, which the next run treats as absent.
    if (saveOwnFile)
        SaveOwnFile();
    bool saved = true;
    if (master) {
        saved = master->Close(true);
        delete master;
    }
    return saved;
}

// ---- A master on an FTP or HTTP site -----------------------------------------------------------
//
// Three pieces joined by the root record's Sync Base ID, which the requests carry: the download
// (with the site's lock), the run on the local copy and the upload under a temporary name, and
// the upload's end. The transfer stays pending until the lock is freed again.

namespace {

// A data-file item holding the address: loaded, or with its transfer under way.
CFileData* FindRemoteFileOpen(const std::string& url)
{
    for (CFileData* item : theFileList.Snapshot())
        if (const CRemoteFile* record = item->GetRemoteFile();
            record && record->m_strURL == url && (item->IsLoaded() || record->m_pRequest))
            return item;
    return nullptr;
}

} // namespace

std::string CWorkgroupSyncBase::GetLocalCopyPath() const
{
    char name[64];
    snprintf(name, sizeof name, "workgroup-%08x-%d.kvb", unsigned(GetRootSyncBaseID()), int(::getpid()));
    return GetRemoteCacheFolder() + name;
}

int CWorkgroupSyncBase::StartRemoteDownload()
{
    CRemoteFile* record = m_pRemote.get();
    if (!record)
        return -1;
    if (!m_bInteractive && theAppSettings.askForWorkgroupSyncStart) {
        int minutes = 0;
        if (!WorkgroupSyncUi().ConfirmRemoteStart(this, minutes)) {
            if (minutes > 0)
                m_timeNextSync = WorkgroupNow() + minutes * 60.0;
            return -1;
        }
    }
    if (CFileData* open = FindRemoteFileOpen(record->m_strURL)) {
        const std::string text = record->m_strURL + kOpenElsewhere;
        AskAboutOpenMaster(open, text);
        RecordFailure(text);
        return -1;
    }
    m_strWorkingPath.clear();
    m_strUnwritten.clear();
    m_bGivenUp = false;
    m_bTransferPending = true;
    record->SetSyncTag(int32_t(GetRootSyncBaseID()));
    record->m_bQuiet = 1;
    // A site that sends without end fills no disk: no master file is larger than this.
    record->m_nMaxDownloadBytes = kMaxMasterFileBytes;
    // A fresh copy every time: one left from an earlier attempt could pass for the site's.
    std::string local = GetLocalCopyPath();
    std::error_code ec;
    std::filesystem::remove(local, ec);
    // On FTP the download takes the site's lock of the file, held until the upload ended.
    if (record->Connect(local, true, record->IsFtp(), false) && record->m_pRequest) {
        m_strWorkingPath = local;
        record->m_strLocalPath = local;
        RepaintSelector();
        return 0;
    }
    m_bTransferPending = false;
    ReportRemoteOpenFailure();
    m_strUnwritten = m_failures.back()->m_strMessage;
    return -1;
}

void CWorkgroupSyncBase::ReportRemoteOpenFailure(const std::string& reason)
{
    const std::string url = m_pRemote ? m_pRemote->m_strURL : m_strMasterPath;
    Report("Can't open remote Master Syncbase file \"" + url + "\" " + reason, true);
}

void CWorkgroupSyncBase::OnTransferDone(CRemoteFileRequest* request, bool failed)
{
    CRemoteFile* record = m_pRemote.get();
    const bool download = request->m_bDownload != 0;
    const std::string error = request->m_strError;
    const std::string owner = request->m_strLockOwner;
    if (record) {
        if (record->m_pRequest == request)
            record->m_pRequest = nullptr;
        record->m_nTransferState = CRemoteFile::RFS_IDLE;
        if (!failed) {
            record->m_timeRemote = CTime(DWORD(request->m_timeRemote));
            if (download) {
                record->m_nDownloadSize = int32_t(request->m_nBytes);
            } else {
                record->m_nUploadSize = int32_t(request->m_nBytes);
                record->m_bUploadFailed = 0;
                record->m_bInSync = 1;
            }
        }
    }
    DeleteRemoteRequest(request);
    if (!download) {
        CloseMasterAfterUpload(failed, error);
        return;
    }
    if (failed || !record) {
        if (!owner.empty()) {
            // Another member holds the site's lock: the schedule tries again later.
            const std::string message =
                FormatArgs("The Master Syncbase file \"%s\" is used now by %s", {m_strMasterPath, owner});
            Report(message, true);
            EndRemoteAttempt(false, message);
        } else {
            ReportRemoteOpenFailure(error);
            EndRemoteAttempt(true, m_failures.back()->m_strMessage);
        }
        return;
    }
    m_bDownloadArrived = true;
    ContinueArrivedDownload();
}

bool CWorkgroupSyncBase::ContinueArrivedDownload()
{
    if (!m_bDownloadArrived)
        return true;
    if (m_bGivenUp) {
        m_bDownloadArrived = false;
        EndRemoteAttempt(true, "The transfer did not end before closing.");
        return true;
    }
    // The news may come while another run pumps its messages: no run inside a run.
    CKVMutex& mutex = SyncMutex();
    if (IsSyncRunning() || mutex.IsLockedByCurrentThread() || !mutex.Lock(0))
        return false;
    m_bDownloadArrived = false;
    if (IsInside(CElementData::CurrentElement, this))
        RememberCurrentInside(this);
    WorkgroupSyncUi().Collapse(this);
    // The run may put another item in this one's place; it goes on with the upload.
    {
        COurWaitCursor wait;
        RunLocalSteps();
    }
    mutex.Unlock();
    return true;
}

bool CWorkgroupSyncBase::StartRemoteUpload()
{
    CRemoteFile* record = m_pRemote.get();
    m_bTransferPending = true;
    record->m_strLocalPath = m_strWorkingPath;
    record->SetSyncTag(int32_t(GetRootSyncBaseID()));
    record->m_bQuiet = 1;
    std::string error;
    bool started = false;
    if (record->IsHttp()) {
        error = "An HTTP site takes no uploads.";
    } else {
        // Under a temporary name, renamed on the site once whole; the lock must still be ours.
        started = record->Upload(true, false, true, true, true);
        if (started && !record->m_pRequest)
            started = false;
    }
    if (started) {
        RepaintSelector();
        return true;
    }
    const std::string message =
        FormatArgs("Synchronization error, Can't save remote Master Syncbase file \"%s\"\n", {record->m_strURL}) + error;
    if (m_bInteractive)
        SafeMessageBox(message, Msg::Ok | Msg::IconStop);
    RecordFailure(message);
    EndRemoteAttempt(true, message);
    return false;
}

void CWorkgroupSyncBase::CloseMasterAfterUpload(bool failed, const std::string& error)
{
    // The master's copy was saved and closed before its upload began; one still open closes now.
    if (m_pMasterFile)
        CloseMasterFile(false);
    std::string message;
    if (failed) {
        message = "Synchronization error: Can't save remote Master Syncbase file.";
        if (!error.empty())
            message += "\n" + error;
        if (m_bInteractive && !m_bGivenUp)
            SafeMessageBox(message, Msg::Ok | Msg::IconStop);
        RecordFailure(message);
    }
    m_lock.reset();
    EndRemoteAttempt(true, message);
}

void CWorkgroupSyncBase::EndRemoteAttempt(bool releaseLock, const std::string& failure)
{
    m_strUnwritten = failure;
    if (!m_strWorkingPath.empty()) {
        // The copy goes with the companions its saves made beside it (the backup).
        const std::filesystem::path copy(m_strWorkingPath);
        const std::string stem = copy.stem().string() + ".";
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(copy.parent_path(), ec))
            if (entry.path().filename().string().rfind(stem, 0) == 0)
                std::filesystem::remove(entry.path(), ec);
        m_strWorkingPath.clear();
    }
    if (m_pRemote)
        m_pRemote->m_strLocalPath.clear();
    if (releaseLock && m_pRemote && m_pRemote->IsFtp()) {
        m_bTransferPending = true;
        const uint32_t id = GetRootSyncBaseID();
        if (m_pRemote->ReleaseLock([id] {
                if (CWorkgroupSyncBase* item = FindWorkgroupBySyncBaseID(id)) {
                    item->SetTransferPending(false);
                    RepaintSelector();
                }
            }))
            return;
    }
    m_bTransferPending = false;
    RepaintSelector();
}

void CWorkgroupSyncBase::GiveUpTransfer()
{
    m_bGivenUp = true;
    if (m_pRemote && m_pRemote->m_pRequest)
        m_pRemote->m_pRequest->Cancel();
}

CWorkgroupSyncBase* FindWorkgroupBySyncBaseID(uint32_t syncBaseId)
{
    for (CWorkgroupSyncBase* item : GetWorkgroupSyncBases())
        if (item->IsBelowRoot() && !item->HasSyncBaseID(syncBaseId))
            return item;
    return nullptr;
}

void OnWorkgroupTransferDone(CRemoteFileRequest* request, bool failed)
{
    if (!request)
        return;
    CWorkgroupSyncBase* item = FindWorkgroupBySyncBaseID(uint32_t(request->m_nSyncTag));
    if (!item) {
        DeleteRemoteRequest(request);
        return;
    }
    item->OnTransferDone(request, failed);
}

void IWorkgroupSyncUi::Collapse(CWorkgroupSyncBase* item)
{
    if (item->IsExpandedInCurrentMode())
        item->SetExpanded(false);
}
