#pragma once
// The main window's Syncbase commands: Synchronize (1267) under the program-wide sync mutex with
// its queue of CKVSyncAction, the duplicate check (1241), Clear Sync Info (1419), Clear Approval
// Icons (1244) and Insert | Syncbase (1424); and the workgroup commands' model steps: the master
// Syncbase file and the Workgroup Syncbase made from the Workgroup Syncbase dialog (1249), the
// properties written back (1250).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "foundation/Threads.h"
#include "sync/SyncManager.h"

class CCollectionData;
class CElementData;
class CRemoteFile;
class CWorkgroupSyncBase;
class ICommandSyncViews;

namespace SyncCmd {
constexpr int Synchronize = 1267;
constexpr int CheckDuplicates = 1241;
constexpr int ClearSyncInfo = 1419;
constexpr int ClearApproval = 1244;
constexpr int ConvertForHandheld = 1247;
constexpr int NewSyncbase = 1424;
constexpr int CreateWorkgroup = 1249;
constexpr int WorkgroupProperties = 1250;
constexpr int LanSyncWizard = 1546;
constexpr int RemoteSyncWizard = 61547;
constexpr int MarkHandheld = 1404;
} // namespace SyncCmd

// The values of the Workgroup Syncbase dialog.
struct CWorkgroupSetup {
    enum Role { Server = 0, Workstation = 1 };
    enum { kLeastInterval = 1, kMostInterval = 48 };
    std::string masterPath; // a path or the URL of a file on an FTP or HTTP site
    std::string caption;
    int schedule = 0; // 0 manual, 1 automatic
    int interval = 1;
    int unit = 1; // 0 minutes, 1 hours, 2 days
    bool syncOnClose = false;
    int role = Server;
    std::unique_ptr<CRemoteFile> remote;

    CWorkgroupSetup();
    ~CWorkgroupSetup();
    CWorkgroupSetup(const CWorkgroupSetup&) = delete;
    CWorkgroupSetup& operator=(const CWorkgroupSetup&) = delete;

    bool IsAutomatic() const { return schedule == 1; }
    bool SyncsOnExit() const { return schedule == 1 && syncOnClose; }
    // The remote description made to match the path: parsed again when the path is an address
    // (ftp://, ftps://, http://, https://), dropped when it is not.
    void MatchRemoteToPath();
    // True when the master's address sends a password unencrypted (ftp:// with a login).
    bool SendsPasswordInClear() const;
};
// Whether the text is the address of a file on a site.
bool IsRemoteAddress(const std::string& path);

// The values of an existing Workgroup Syncbase, for its properties; the role is workstation.
void ReadWorkgroupSetup(const CWorkgroupSyncBase& item, CWorkgroupSetup& setup);
// After OK on the properties: the item takes the values and the remote description, is
// rescheduled with force and reports the change.
void ApplyWorkgroupSetup(CWorkgroupSyncBase& item, CWorkgroupSetup& setup);
// 1249 with the workstation role: a new Workgroup Syncbase of the values inserted into topic and
// made a Syncbase; null when refused (the message shown).
CWorkgroupSyncBase* CreateWorkgroupSyncbase(CCollectionData* topic, CWorkgroupSetup& setup);
// The name the master file takes inside a shared folder given in place of a file.
inline constexpr const char* kMasterSyncbaseFileName = "Master.kvb";
// Where the master file of a typed path goes: inside the folder under kMasterSyncbaseFileName
// when the path names a folder, else the path itself.
std::string MasterSyncbaseFileAt(const std::string& path);
// The path names an existing file or folder, or a new file in an existing folder.
bool CanHoldMasterSyncbaseFile(const std::string& path);
// 1249 with the server role: a new data file at path (inside it when it is a folder) holding a
// Syncbase of the caption, saved and closed; a file at the path is replaced, one in a folder
// only when the user agrees. False when it failed (the message shown).
bool CreateMasterSyncbaseFile(const std::string& path, const std::string& caption);
inline constexpr const char* kWorkgroupReadOnlyParent = "Can not create Workgroup  Syncbase as it's parent is read only.";
inline constexpr const char* kLanSyncReadOnlyParent =
    "Can not create a Workgroup Syncbase as it's parent is marked as read only.";
// The refusals of 1249 and 1546: the topic that may receive a Workgroup Syncbase, else null (a
// beep while its file is being saved, otherwise the reason shown; readOnly names a read-only one).
CCollectionData* GetWorkgroupInsertTopic(const char* readOnly = kWorkgroupReadOnlyParent);
// 1250 is offered for a current Workgroup Syncbase.
CWorkgroupSyncBase* GetCurrentWorkgroupSyncBase();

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
const CSyncRunUi& GetSyncRunUi();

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
// Synchronized with Palm (1404): the context or current item becomes the handheld's database or
// calendar, or stops being it.
void RunMarkHandheldSync(int);
bool CanMarkHandheldSync();
bool IsMarkedHandheldSync();
