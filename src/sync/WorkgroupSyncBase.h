#pragma once
// CWorkgroupSyncBase: a Syncbase topic that remembers where its workgroup's master Syncbase lies
// (a data file in a shared folder or on an FTP or HTTP site) and when to synchronise with it; its
// record, schedule, failure list and display. The attempts themselves are in
// WorkgroupSync.cpp: find the master file, hold its lock, open it beside this item, run the
// two-sided synchronisation, save both files and close the master.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "sync/OleDateTime.h"
#include "topics/CollData.h"

class CFileData;
class CRemoteFile;
class CRemoteFileRequest;
class CMasterFileLock;
class CSyncManager;

// One failed attempt: its message and when it happened.
class CNetCollisionInfo
{
public:
    CNetCollisionInfo() = default;
    CNetCollisionInfo(std::string message, COleDateTime time) : m_strMessage(std::move(message)), m_time(time) {}
    std::string m_strMessage;
    COleDateTime m_time;
};

inline constexpr int kWorkgroupSyncBaseIcon = 47;

class CWorkgroupSyncBase : public CCollectionData
{
    KV_DECLARE_SERIAL(CWorkgroupSyncBase)

public:
    enum Unit : int32_t { UnitMinutes = 0, UnitHours = 1, UnitDays = 2 };
    // Flags of the record.
    static constexpr uint8_t kFlagAutomatic = 0x1;
    static constexpr uint8_t kFlagSyncOnExit = 0x2;
    // More than this many failure records drop the oldest kFailuresDropped before the next.
    static constexpr size_t kMaxFailures = 100;
    static constexpr size_t kFailuresDropped = 49;
    // A recorded failure retries this many seconds later when automatic is on.
    static constexpr int kRetrySeconds = 30;
    // The data-file format that added the remote description ('J').
    static constexpr int kRemoteDescriptionVersion = 'J';

    CWorkgroupSyncBase();
    CWorkgroupSyncBase(const CWorkgroupSyncBase& source);
    ~CWorkgroupSyncBase() override;

    // ---- Element operations -------------------------------------------------------------------
    void Serialize(CArchive& ar) override;
    int32_t GetArchiveSize() override;
    CElementData* Clone() const override { return new CWorkgroupSyncBase(*this); }
    CElementData* CreateSameType() const override;
    std::string GetTypeName() const override { return "Workgroup SyncBase"; }
    int GetTypeCode() const override { return ET_WORKGROUP_SYNCBASE; }
    int GetTypeGroup() const override { return EG_CONTAINER; }
    int GetKindIcon() override { return kWorkgroupSyncBaseIcon; }
    void AppendKindStatusIcons(std::string& line) override;
    int BuildSelectorLine(char* buffer, int room) override;
    std::string GetInfoText() override;
    bool BuildContextMenu(CKorvaneMenu* menu) override;
    // The status codes '1', '9' and 'F' start the synchronisation of the current Syncbase.
    bool OnSelectorKey(int key) override;
    // Once its sync records are cleared, a plain topic with copies of its children takes its place.
    int ChangeIntoTopic() override;

    // Copies the settings of source (not its children); transfer pending is cleared.
    void CopySettingsFrom(const CWorkgroupSyncBase& source);

    // ---- Settings -----------------------------------------------------------------------------
    const std::string& GetMasterPath() const { return m_strMasterPath; }
    void SetMasterPath(const std::string& path) { m_strMasterPath = path; }
    bool IsAutomatic() const { return m_bAutomatic; }
    void SetAutomatic(bool on) { m_bAutomatic = on; }
    bool IsSyncOnExit() const { return m_bSyncOnExit; }
    void SetSyncOnExit(bool on) { m_bSyncOnExit = on; }
    const COleDateTime& GetNextSync() const { return m_timeNextSync; }
    void SetNextSync(const COleDateTime& when) { m_timeNextSync = when; }
    const COleDateTime& GetLastSync() const { return m_timeLastSync; }
    void SetLastSync(const COleDateTime& when) { m_timeLastSync = when; }
    int32_t GetInterval() const { return m_nInterval; }
    void SetInterval(int32_t interval) { m_nInterval = interval; }
    int32_t GetUnit() const { return m_nUnit; }
    void SetUnit(int32_t unit) { m_nUnit = unit; }
    bool HasLastAttemptFailed() const { return m_bLastAttemptFailed; }
    void SetLastAttemptFailed(bool failed) { m_bLastAttemptFailed = failed; }
    // Present when the master lies on an FTP or HTTP site.
    CRemoteFile* GetRemoteDescription() const { return m_pRemote.get(); }
    void SetRemoteDescription(std::unique_ptr<CRemoteFile> remote);
    // The state of the current or last attempt.
    bool IsInteractive() const { return m_bInteractive; }
    const std::string& GetWorkingPath() const { return m_strWorkingPath; }
    CFileData* GetMasterFileItem() const { return m_pMasterFile; }
    bool IsTransferPending() const { return m_bTransferPending; }
    void SetTransferPending(bool pending) { m_bTransferPending = pending; }
    // Why the last attempt on a remote master did not write it (empty when it did, or had no
    // need to).
    const std::string& GetUnwrittenReason() const { return m_strUnwritten; }
    // Oldest first.
    const std::vector<std::unique_ptr<CNetCollisionInfo>>& GetFailures() const { return m_failures; }
    void ClearFailures() { m_failures.clear(); }

    // ---- Schedule and failures ----------------------------------------------------------------
    // Last sync := now; with schedule, next sync moves on by the interval (to now plus the
    // interval when it would stay in the past, or always with force).
    void Reschedule(bool force, bool schedule = true);
    void RecordFailure(const std::string& message);
    // The span of one interval in seconds (0 for an interval below 1).
    double GetIntervalSeconds() const;

    // ---- Attempts (WorkgroupSync.cpp) ---------------------------------------------------------
    void StartSyncWithQuestion();
    // True when the run completed or the remote download started.
    bool StartSync(bool interactive);
    bool CheckMasterFileExists();
    bool IsMasterFileInUse();
    bool IsMasterFileOpenElsewhere();
    CFileData* OpenMasterFile();
    bool SyncWithMaster();
    // A remote master: the download starts in the background (the site's lock taken with it);
    // OnTransferDone goes on when it ends.
    int StartRemoteDownload();
    void ReportRemoteOpenFailure(const std::string& reason = std::string());
    // The end of the upload: reported when it failed; the site's lock is freed.
    void CloseMasterAfterUpload(bool failed, const std::string& error = std::string());
    // The remote layer's news that this item's download or upload ended; it takes the request.
    void OnTransferDone(CRemoteFileRequest* request, bool failed);
    // Closing does not wait any longer: the running transfer is cancelled and its end only
    // frees the lock.
    void GiveUpTransfer();
    // A download that arrived while another run held the synchronisation: its run follows once
    // the mutex is free (the timer and the exit wait call it); false while it still waits.
    bool HasArrivedDownload() const { return m_bDownloadArrived; }
    bool ContinueArrivedDownload();
    // The tree walk's callback: false for the item whose root record has the ID (the walk stops).
    bool HasSyncBaseID(uint32_t syncBaseId) const;
    uint32_t GetRootSyncBaseID() const;

private:
    void Report(const std::string& message, bool repaint);
    // Takes the master out of the tree, saves the member's file when asked, then saves and
    // closes the master; false when the master could not be saved.
    bool CloseMasterFile(bool saveOwnFile);
    bool RunLocalSteps();
    // After the run: the saved local copy of a remote master goes up under a temporary name.
    bool StartRemoteUpload();
    // The end of an attempt on a remote master: the local copy goes, the site's lock is freed
    // (transfer pending until then); failure says why the master was not written.
    void EndRemoteAttempt(bool releaseLock, const std::string& failure = std::string());
    std::string GetLocalCopyPath() const;
    // Ends an attempt on item (this one or the run's result): after a committed run the
    // member's own data file is saved, then the master is saved and closed; the lock is freed.
    static bool FinishAttempt(CWorkgroupSyncBase* item, bool result, bool committed);
    void SaveOwnFile();

    std::string m_strMasterPath;
    bool m_bAutomatic = false;
    bool m_bSyncOnExit = false;
    COleDateTime m_timeNextSync;
    COleDateTime m_timeLastSync;
    int32_t m_nInterval = 1;
    int32_t m_nUnit = UnitHours;
    bool m_bLastAttemptFailed = false;
    std::unique_ptr<CRemoteFile> m_pRemote;
    bool m_bInteractive = true;
    std::string m_strWorkingPath;
    CFileData* m_pMasterFile = nullptr;
    bool m_bTransferPending = false;
    bool m_bGivenUp = false;   // closing stopped waiting for the transfer
    bool m_bDownloadArrived = false; // the copy is here; the run waits for the mutex
    std::string m_strUnwritten; // why the remote master was not written
    std::vector<std::unique_ptr<CNetCollisionInfo>> m_failures;
    std::unique_ptr<CMasterFileLock> m_lock; // held from the checks until the master is closed
};

// What an attempt asks of the windows (the sync folder's window part installs it). Every method
// is MAY.
class IWorkgroupSyncUi
{
public:
    virtual ~IWorkgroupSyncUi() = default;
    // MAY: the "Confirm Synchronization" dialog: true for Yes, dontAsk its box; by default Yes
    // with the box clear.
    virtual bool ConfirmStart(CWorkgroupSyncBase* /*item*/, bool& dontAsk)
    {
        dontAsk = false;
        return true;
    }
    // MAY: collapses the item in the selector when it is expanded; by default its expanded flag
    // of the current mode is cleared.
    virtual void Collapse(CWorkgroupSyncBase* item);
    // MAY: ends the selector's caption edit; by default there is none.
    virtual void EndCaptionEdit() {}
    // MAY: gives the run the windows' Esc question and progress text; by default none.
    virtual void PrepareRun(CSyncManager& /*manager*/) {}
    // MAY: the question before a scheduled or exit attempt on a remote master: true to
    // synchronise now; false postpones it by postponeMinutes (0: not at all). By default now.
    virtual bool ConfirmRemoteStart(CWorkgroupSyncBase* /*item*/, int& /*postponeMinutes*/) { return true; }
    // MAY: waits, with progress and Cancel, until finished() holds or timeoutMs passed, while
    // the calls posted to the user-interface thread run; true when finished() came true. By
    // default there is no window to wait in: it answers finished() at once.
    virtual bool WaitForTransfers(const std::function<bool()>& finished, int /*timeoutMs*/) { return finished(); }
};
IWorkgroupSyncUi& WorkgroupSyncUi(); // SyncHost().workgroupUi

// Every live Workgroup Syncbase, in the order they were made.
const std::vector<CWorkgroupSyncBase*>& GetWorkgroupSyncBases();
// The housekeeping timer's step: the due automatic items start (not interactive).
void OnWorkgroupTimer();
// A data file closes (or the program exits, with the root data file): its items with sync on
// exit start (not interactive); a remote master's transfers are waited for up to
// kExitTransferWaitMs, and the user is told of a master that was not written.
void SyncWorkgroupsOnExit(CElementData* file);
inline constexpr int kExitTransferWaitMs = 60000;
// The remote layer's end of a transfer that carries a Sync Base ID: the Workgroup Syncbase below
// the root data file with that ID goes on with it; it takes the request.
void OnWorkgroupTransferDone(CRemoteFileRequest* request, bool failed);
// The Workgroup Syncbase below the root data file whose root record has the Sync Base ID.
CWorkgroupSyncBase* FindWorkgroupBySyncBaseID(uint32_t syncBaseId);
// Whether the timer and exit hooks may start the item: below the root data file and not in a
// Recycle Bin other than the root's own.
bool IsWorkgroupStartable(CWorkgroupSyncBase* item);
// Registers the kind with the element factory.
void RegisterWorkgroupSyncBases();
