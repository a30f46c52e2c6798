// The attempts of a Workgroup Syncbase: the checks on the master file, its lock, the run against
// the master Syncbase, both saves and the master's close.

#include <sys/stat.h>

#include <initializer_list>

#include "app/AppSettings.h"
#include "datafiles/FileData.h"
#include "datafiles/FileList.h"
#include "datafiles/RemoteFile.h"
#include "elements/ElementsHost.h"
#include "elements/SyncItem.h"
#include "foundation/Messages.h"
#include "foundation/UsageRecords.h"
#include "sync/SyncHost.h"
#include "sync/SyncLog.h"
#include "sync/SyncManager.h"
#include "sync/WorkgroupLock.h"
#include "sync/WorkgroupSyncBase.h"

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

// The identity of the item inside the Syncbase that was current when the last run began; -1
// for none.
uint32_t g_workgroupCurrentId = uint32_t(-1);
uint32_t g_workgroupCurrentBaseId = uint32_t(-1);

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
    if (!interactive && m_bLastAttemptFailed)
        return false;
    if (!GetParent())
        return false;
    m_bInteractive = interactive;
    m_strWorkingPath = m_strMasterPath;
    WorkgroupSyncUi().Collapse(this);
    if (m_pRemote)
        return StartRemoteDownload() == 0;
    return RunLocalSteps();
}

bool CWorkgroupSyncBase::RunLocalSteps()
{
    if (!CheckMasterFileExists() || IsMasterFileInUse() || IsMasterFileOpenElsewhere()) {
        m_lock.reset();
        return false;
    }
    m_pMasterFile = OpenMasterFile();
    if (!m_pMasterFile) {
        m_lock.reset();
        // Recorded, so that the schedule retries later instead of on every tick.
        RecordFailure(FormatArgs("The Master Syncbase file \"%s\" could not be opened.", {m_strWorkingPath}));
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
    // Asked also when the attempt is not interactive: the user has to close that file.
    if (SafeMessageBox(text, Msg::OkCancel | Msg::IconExclamation) == Msg::IdOk && open->IsBelowRoot())
        open->MakeCurrent(false, false, 0);
    RecordFailure(text);
    return true;
}

CFileData* CWorkgroupSyncBase::OpenMasterFile()
{
    CCollectionData* parent = GetParent();
    if (!parent)
        return nullptr;
    auto file = std::make_unique<CFileData>();
    file->SetPath(m_strWorkingPath);
    if (m_pRemote)
        file->SetRemoteFile(std::make_unique<CRemoteFile>(*m_pRemote));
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

    CElementData* current = CElementData::CurrentElement;
    bool remembered = false;
    g_workgroupCurrentId = g_workgroupCurrentBaseId = uint32_t(-1);
    if (current && current != this && current->IsBelow(this)) {
        if (const auto* record = dynamic_cast<const CSyncItem*>(current->GetSyncItem())) {
            g_workgroupCurrentId = record->id;
            g_workgroupCurrentBaseId = record->syncBaseId;
            remembered = true;
            WorkgroupSyncUi().EndCaptionEdit();
        }
    }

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
    if (remembered)
        if (CElementData* again = result->FindBySyncId(g_workgroupCurrentId, g_workgroupCurrentBaseId))
            again->MakeCurrent(false, false, 0);
    return FinishAttempt(result, true, true);
}

bool CWorkgroupSyncBase::FinishAttempt(CWorkgroupSyncBase* item, bool result, bool committed)
{
    item->CloseMasterFile(result && committed);
    item->m_lock.reset();
    item->m_bLastAttemptFailed = !result;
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

void CWorkgroupSyncBase::CloseMasterFile(bool saveOwnFile)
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
    if (master) {
        master->Close(true);
        delete master;
    }
}

void CWorkgroupSyncBase::CloseMasterAfterUpload(bool failed)
{
    if (!m_pMasterFile)
        return;
    if (failed)
        SafeMessageBox("Synchronization error: Can't save remote Master Syncbase file.", Msg::Ok | Msg::IconStop);
    CloseMasterFile(false);
    m_lock.reset();
}

int CWorkgroupSyncBase::StartRemoteDownload()
{
    // The remote master is not reached yet: the attempt reports that it cannot open it.
    ReportRemoteOpenFailure();
    return -1;
}

void CWorkgroupSyncBase::ReportRemoteOpenFailure()
{
    const std::string url = m_pRemote ? m_pRemote->m_strURL : m_strMasterPath;
    m_bTransferPending = false;
    Report("Can't open remote Master Syncbase file \"" + url + "\" ", true);
}

void IWorkgroupSyncUi::Collapse(CWorkgroupSyncBase* item)
{
    if (item->IsExpandedInCurrentMode())
        item->SetExpanded(false);
}
