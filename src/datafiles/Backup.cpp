/*
 * Makes two kinds of backup: a rotating series for each data file in a folder from the settings,
 * where .ba1 is the newest, and single copies to a backup path or a chosen target. For the series,
 * IsDue compares the age of each slot with a table of hours and notes the slot to give up; Rotate
 * shifts the files to free slot 1, and the new backup is written there. StartSecondaryBackup does
 * the check on its own thread and leaves rotation and writing to a worker, with the result passed
 * on in each item's series state. One mutex guards the settings, and the worker runs under the
 * save lock.
 */
#include "datafiles/Backup.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>

#include "datafiles/DataFilesHost.h"
#include "datafiles/FileData.h"
#include "datafiles/FileDataInternal.h"
#include "datafiles/FileFormat.h"
#include "datafiles/FileList.h"
#include "datafiles/SavingThreads.h"
#include "elements/ElementsHost.h"
#include "foundation/AppUtil.h"
#include "foundation/Messages.h"
#include "foundation/ProgressCtrl.h"
#include "foundation/Threads.h"
#include "foundation/UtilFiles.h"
#include "foundation/WaitCursor.h"
#include "platform/File.h"
#include "platform/SafeFile.h"
#include "platform/UiBridge.h"

namespace {

// The series settings: set on the user-interface thread, read by the backup worker.
std::mutex g_settingsLock;
// Empty means that series backups are off; otherwise it ends with "/".
std::string g_folder;
int g_count = 10;
int g_oldestDays = 180;
// Ages in hours, strictly ascending; entry i belongs to slot i + 1.
std::vector<uint32_t> g_thresholds;
std::string g_settingsFile;
// Guards only the creation of a file's series state, not its contents.
std::mutex g_stateLock;

constexpr uint32_t kMainThreadSaveLockMs = 500;
// Names the data file a series folder belongs to, so that series of same-titled files never mix.
constexpr const char* kOwnerFileName = "kv_owner.txt";

int64_t Now() { return DataFilesHost().application.Get().GetBackupClock(); }

bool IsFolder(const std::string& path)
{
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool StatFile(const std::string& path, struct stat& st) { return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode); }

std::string ReadOwner(const std::string& folder)
{
    // A missing owner file reads as an empty name, which SeriesFolderFor treats as a folder
    // without an owner.
    std::ifstream in(folder + kOwnerFileName);
    std::string owner;
    std::getline(in, owner);
    return owner;
}

void WriteOwner(const std::string& folder, const std::string& fullPath)
{
    // Best effort, as before: a folder without its owner's name is taken for a new one.
    static_cast<void>(WriteWholeFile(folder + kOwnerFileName, fullPath + '\n'));
}

// The series folder of a data file, with its final "/": the title, followed by a number when a
// folder of that title belongs to another data file. Empty without a series folder setting.
std::string SeriesFolderFor(const std::string& fullPath, bool create)
{
    std::string root;
    {
        std::lock_guard<std::mutex> lock(g_settingsLock);
        root = g_folder;
    }
    if (root.empty())
        return {};
    const std::string title = GetFileTitlePart(fullPath);
    // With root "/bak/", a first Notes.kvb gets "/bak/Notes/" and a Notes.kvb from another folder
    // gets "/bak/Notes_2/". The search ends at the first free name, so removing a numbered folder
    // hides the higher ones from it.
    for (int n = 1; n < 1000; ++n) {
        const std::string folder = root + title + (n == 1 ? std::string() : "_" + std::to_string(n)) + "/";
        if (!IsFolder(folder)) {
            // When only asking, a missing first folder still gives its path, where the caller
            // finds no files; a missing numbered one means that this file has no series yet.
            if (!create)
                return n == 1 ? folder : std::string();
            CreateFolderPath(folder);
            if (!IsFolder(folder))
                return {};
            WriteOwner(folder, fullPath);
            return folder;
        }
        const std::string owner = ReadOwner(folder);
        if (owner.empty()) {
            // A folder made before owners were noted is taken by the first file that asks.
            if (create)
                WriteOwner(folder, fullPath);
            return folder;
        }
        if (SameDataPath(owner, fullPath))
            return folder;
    }
    return {};
}

std::string FormatExt(int k)
{
    char ext[16];
    snprintf(ext, sizeof ext, ".ba%d", k);
    return ext;
}

// Locks the save lock as the backup writer does: 500 ms on the main thread, else without limit.
class CSaveLockHolder
{
public:
    CSaveLockHolder() : m_locked(GetSaveLock().Lock(IsUiThread() ? kMainThreadSaveLockMs : INFINITE_WAIT)) {}
    ~CSaveLockHolder()
    {
        if (m_locked)
            GetSaveLock().Unlock();
    }
    // Must be checked before writing: on the main thread the wait can run out, and the destructor
    // then unlocks nothing.
    bool IsLocked() const { return m_locked; }

private:
    bool m_locked;
};

} // namespace

void SetSecondaryBackupSettings(const std::string& folderText, int count, int oldestDays)
{
    std::string folder = folderText;
    if (!folder.empty()) {
        MakeFullPath(folder);
        AddBackslash(folder);
    }
    std::lock_guard<std::mutex> lock(g_settingsLock);
    g_folder = folder;
    g_count = count;
    g_oldestDays = oldestDays;
    // The table has one entry for each slot, all zero until the values below are worked out.
    g_thresholds.assign(count > 0 ? size_t(count) : 0, 0);
    if (folder.empty() || count <= 0 || oldestDays <= 0)
        return;
    const int N = count;
    const long double D = oldestDays;
    // The ages form a geometric row: the last slot gets the full number of days, and each slot
    // before it gets r times the next one. One half is the ratio for one or two slots.
    long double r = 0.5L;
    if (N >= 3) {
        for (long k = 1;; ++k) {
            const long double candidate = (long double)k / (long double)(k + 1);
            // Takes the smallest ratio of 1/2, 2/3, 3/4 and so on that leaves slot 2 at least an
            // hour. For 10 slots and 180 days, 4320 hours / 256 is about 16.9, so 1/2 will do; 20
            // slots need 2/3. The loop ends because the ratio approaches 1 and the days are at
            // least 1.
            if (powl(candidate, N - 2) * 24.0L * D >= 1.0L) {
                r = candidate;
                break;
            }
        }
    }
    const float rf = float(r);
    for (int i = 0; i < N; ++i) {
        const double d = double(oldestDays) * std::pow(double(rf), N - 1 - i);
        // Ages from a day up are cut to whole days, shorter ones to whole hours. The defaults of
        // 10 and 180 give 8, 16, 24, 48, 120, 264, 528, 1080, 2160 and 4320 hours.
        uint32_t entry = d >= 1.0 ? uint32_t(std::floor(d)) * 24u : uint32_t(std::floor(d * 24.0));
        if (entry == 0)
            entry = 1;
        if (i > 0) {
            const uint32_t previous = g_thresholds[size_t(i - 1)];
            // Rounding can make neighbours equal, so the later one is pushed on: after 24 comes
            // 48, after 5 comes 6.
            if (previous >= entry)
                entry = previous > 23 ? previous + 24 : previous + 1;
        }
        g_thresholds[size_t(i)] = entry;
    }
}

std::string GetSeriesBackupFolder()
{
    std::lock_guard<std::mutex> lock(g_settingsLock);
    return g_folder;
}

bool IsSeriesBackupFolderSet()
{
    std::lock_guard<std::mutex> lock(g_settingsLock);
    return !g_folder.empty();
}

int GetSeriesBackupCount()
{
    std::lock_guard<std::mutex> lock(g_settingsLock);
    return g_count;
}

const std::vector<uint32_t>& GetSeriesBackupThresholds() { return g_thresholds; }

void SetSettingsFilePath(const std::string& path)
{
    std::lock_guard<std::mutex> lock(g_settingsLock);
    g_settingsFile = path;
}

// ---- The series state ---------------------------------------------------------------------------

void CSeriesBackupState::SetPaths(const std::string& /*storedPath*/, const std::string& fullPath)
{
    // Also creates the series folder and its owner note when they are missing. If that fails the
    // base path stays empty, and IsDue then answers false.
    m_strDataFilePath = fullPath;
    const std::string folder = SeriesFolderFor(fullPath, true);
    // For Notes.kvb the base is "/bak/Notes/Notes", so slot 1 is "/bak/Notes/Notes.ba1" and its
    // settings copy "/bak/Notes/kv_ini.ba1".
    m_strBasePath = folder.empty() ? std::string() : folder + GetFileTitlePart(fullPath);
}

std::string CSeriesBackupState::BackupPath(int k) const { return m_strBasePath + FormatExt(k); }

std::string CSeriesBackupState::SettingsCopyPath(int k) const
{
    return GetFolderPart(m_strBasePath) + "kv_ini" + FormatExt(k);
}

// Leaves its findings for the later steps: m_nDueIndex tells Rotate which slot to give up, and
// m_bCopyFromDisk tells WriteSeriesBackup where the data comes from. Once m_bUpToDate is set, it
// answers false until ClearSeriesBackupMarks resets the mark.
bool CSeriesBackupState::IsDue(bool unsaved)
{
    m_nDueIndex = 0;
    if (m_bUpToDate)
        return false;
    int N, D;
    std::vector<uint32_t> thresholds;
    {
        // The settings are copied out so that the file checks below run without holding the lock.
        std::lock_guard<std::mutex> lock(g_settingsLock);
        if (g_folder.empty() || g_oldestDays == 0 || g_count == 0)
            return false;
        N = g_count;
        D = g_oldestDays;
        thresholds = g_thresholds;
    }
    (void)D;
    if (m_strBasePath.empty())
        return false;
    // Without unsaved changes the file on disk is complete and can simply be copied.
    m_bCopyFromDisk = !unsaved;
    struct stat first {};
    // Without a newest backup one is due at once, whatever the ages of the others.
    if (!StatFile(BackupPath(1), first)) {
        m_nDueIndex = 1;
        return true;
    }
    struct stat data {};
    // The newest backup is no older than the saved file, so there is nothing new to keep.
    if (!unsaved && stat(m_strDataFilePath.c_str(), &data) == 0 && first.st_mtime >= data.st_mtime) {
        m_bUpToDate = true;
        return false;
    }
    const int64_t now = Now();
    // The oldest slot is tried first, and the first one that has reached its age is given up. By
    // the default table, slot 1 is due at 28800 seconds, while 28799 make only 7 whole hours. A
    // backup dated after the present clock is passed over.
    for (int k = std::min<int>(N, int(thresholds.size())); k >= 1; --k) {
        struct stat st {};
        if (StatFile(BackupPath(k), st) && now >= st.st_mtime && (now - st.st_mtime) / 3600 >= int64_t(thresholds[size_t(k - 1)])) {
            m_nDueIndex = k;
            return true;
        }
    }
    return false;
}

// Frees slot 1 and answers whether a new backup may be written there. It relies on the slot noted
// by IsDue and does nothing without one.
bool CSeriesBackupState::Rotate()
{
    const int d = m_nDueIndex;
    if (d < 1)
        return false;
    const int N = GetSeriesBackupCount();
    if (!FileExists(BackupPath(d))) {
        // No file in slot 1 means a first backup, with nothing to move. A higher slot that has
        // vanished since the check stops the rotation.
        if (d == 1) {
            m_nDueIndex = 0;
            return true;
        }
        return false;
    }
    int t;
    // A free slot behind the due one lets the series grow: with slot 3 due and slot 4 empty, 3
    // moves to 4, 2 to 3 and 1 to 2, and nothing is deleted. With slot 4 taken, slot 3 is deleted
    // and only 2 and 1 move.
    if (d < N && !FileExists(BackupPath(d + 1))) {
        t = d + 1;
    } else {
        if (!CFile::TryRemove(BackupPath(d)))
            TraceOut("failed removing %s\n", BackupPath(d).c_str());
        if (FileExists(SettingsCopyPath(d)) && !CFile::TryRemove(SettingsCopyPath(d)))
            TraceOut("failed removing %s\n", SettingsCopyPath(d).c_str());
        t = d;
    }
    // Runs from the high slots down, so each file moves into a place already vacated; the other
    // way round, slot 1 would be carried over all the rest.
    for (int k = t; k >= 2; --k) {
        if (!FileExists(BackupPath(k - 1)))
            continue;
        if (!CFile::TryReplace(BackupPath(k - 1), BackupPath(k)))
            continue;
        // The settings copy follows only after its backup has moved, which keeps the pair under
        // one number.
        if (FileExists(SettingsCopyPath(k - 1)) && !CFile::TryReplace(SettingsCopyPath(k - 1), SettingsCopyPath(k)))
            TraceOut("failed moving %s\n", SettingsCopyPath(k - 1).c_str());
    }
    // Used up here, so a second call without a new IsDue leaves the files alone.
    m_nDueIndex = 0;
    return true;
}

CSeriesBackupState& CFileData::GetSeriesBackupState()
{
    // The user-interface thread and the worker can both ask first; the lock keeps them from
    // creating two states.
    std::lock_guard<std::mutex> lock(g_stateLock);
    if (!m_pSeriesState)
        m_pSeriesState = std::make_unique<CSeriesBackupState>();
    return *m_pSeriesState;
}

// ---- Usable backups -----------------------------------------------------------------------------

bool HasUsableSeriesBackup(const std::string& path)
{
    const int N = GetSeriesBackupCount();
    if (N <= 0)
        return false;
    std::string full = path;
    MakeAbsolutePath(full);
    // Asks without creating, so a mere question makes no folder and writes no owner note.
    const std::string folder = SeriesFolderFor(full, false);
    if (folder.empty())
        return false;
    const std::string base = folder + GetFileTitlePart(full);
    for (int k = 1; k <= N; ++k) {
        struct stat st {};
        // A file of 50 bytes or fewer does not count as a backup.
        if (StatFile(base + FormatExt(k), st) && st.st_size > 50)
            return true;
    }
    return false;
}

bool HasAnyUsableBackup(const std::string& path)
{
    return HasUsableBackup(path) || HasUsableTempSave(path) || HasUsableSalvageCopy(path) ||
           HasUsableSeriesBackup(path);
}

// ---- Writing backups ----------------------------------------------------------------------------

bool CFileData::WriteBackupFile(const std::string& target)
{
    // The worker already holds the save lock when it arrives here through MakeAllSeriesBackups, so
    // that lock must be re-entrant.
    CSaveLockHolder saveLock;
    if (!saveLock.IsLocked()) {
        TraceOut("BF\n");
        return false;
    }
    CElementLocker lock(this);
    lock.Lock();
    XProgressCtrl* progress = GetThreadProgressCtrl();
    std::unique_ptr<COurWaitCursor> wait;
    if ((!progress || !IsLoaded()) && IsUiThread())
        wait = std::make_unique<COurWaitCursor>("Backup saving " + m_strPath + " ...");
    if (progress && IsLoaded()) {
        progress->SetStep(10);
        progress->SetRange(0, std::max(1, GetSubtreeCount()));
        progress->SetPos(0);
        progress->SetText(GetFileTitlePart(m_strPath) + " backup saving...");
    }
    // An item that is not loaded has nothing in memory to write, so its file is copied as it
    // stands.
    if (!IsLoaded()) {
        const bool copied = CopyWholeFile(GetFullPath(), target);
        if (!copied)
            TraceOut("Error on copy BAK\n");
        return copied;
    }
    // The backup goes to a new file beside the target first: an older backup there stays whole
    // until its replacement is complete.
    CSafeFile out(target);
    // The backup takes over the data file's permission bits when they can be read.
    struct stat st {};
    if (stat(GetFullPath().c_str(), &st) == 0)
        out.SetMode(st.st_mode);
    if (!out.Create()) {
        TraceOut("fe=%lx opening BAK\n", static_cast<unsigned long>(uint32_t(FE_PATH_INACCESSIBLE)));
        return false;
    }
    out.File().Abort(); // the item writes it through a handle of its own
    std::string temp = out.GetTempPath();
    // ArchiveFile writes through m_pFile, so the item's own handle is set aside while a second one
    // is open on the temporary file. It has to be put back on failure as well as on success, or
    // the item would lose its data file.
    std::unique_ptr<CFile> kept = std::move(m_pFile);
    m_pFile = std::make_unique<CFile>();
    bool readOnly = false;
    int32_t code = OpenFileHandle(temp, readOnly, true, OF_NO_CREATE);
    bool ok = false;
    if (code < 0) {
        TraceOut("fe=%lx opening BAK\n", static_cast<unsigned long>(uint32_t(code)));
    } else {
        // The item's save counter stays as it is: only a save of the data file itself raises it,
        // so that the journal kept beside the file still matches it.
        {
            CThreadContextScope version(GetWriteVersion, SetWriteVersion, VersionOfGeneration(m_nGeneration));
            code = ArchiveFile(true);
        }
        if (code != 0)
            TraceOut("Error fe=%lx saving BAK\n", static_cast<unsigned long>(uint32_t(code)));
        ok = code == 0;
    }
    AbortFile();
    m_pFile = std::move(kept);
    if (ok && !out.Commit()) {
        TraceOut("Error on copy BAK\n");
        ok = false;
    }
    return ok;
}

bool WriteSeriesBackup(CFileData* item, const std::string& target)
{
    CSeriesBackupState& state = item->GetSeriesBackupState();
    // The source was chosen by IsDue, which must have run for this item beforehand.
    const bool written = state.m_bCopyFromDisk ? CopyWholeFile(item->GetFullPath(), target) : item->WriteBackupFile(target);
    // A failed copy leaves the backup due for the next attempt.
    if (!written)
        return false;
    state.m_bUpToDate = true;
    std::string settings;
    {
        std::lock_guard<std::mutex> lock(g_settingsLock);
        settings = g_settingsFile;
    }
    if (!settings.empty() && FileExists(settings)) {
        // The settings copy gets the same extension as the backup, such as kv_ini.ba1 beside
        // Notes.ba1, because Rotate looks for it under that name.
        const bool copied = CopyWholeFile(settings, GetFolderPart(target) + "kv_ini." + GetExtension(target));
        ASSERT(copied);
        (void)copied;
    }
    return true;
}

void MakeSeriesBackup(CFileData* item)
{
    try {
        CSeriesBackupState& state = item->GetSeriesBackupState();
        // Ends here for an item that is not due. If the write below fails after the rotation, slot
        // 1 stays empty, and the next IsDue therefore reports slot 1 as due again.
        if (!state.Rotate())
            return;
        CElementLocker lock(item);
        lock.Lock();
        WriteSeriesBackup(item, state.BackupPath(1));
    } catch (...) {
        // Exceptions stop here, so one failing file does not keep MakeAllSeriesBackups from
        // reaching the next.
        TraceOut("catch in MakeSeriesBackup\n");
    }
}

std::string GetSeriesBasePath(CFileData* item)
{
    CSeriesBackupState& state = item->GetSeriesBackupState();
    state.SetPaths(item->GetPathString(), item->GetFullPath());
    return state.m_strBasePath;
}

bool IsSeriesBackupDue(CFileData* item)
{
    bool unsaved = false;
    if (item->IsHandleOpen() && !item->IsReadOnlyMode()) {
        if (item->HasFileFlag(FDF_CONTENT_CHANGED))
            unsaved = true;
        else if (item->IsModified(true)) {
            // The finding is stored in the flag, so later checks need not ask IsModified again.
            item->SetFileFlag(FDF_CONTENT_CHANGED, true);
            unsaved = true;
        }
    }
    CSeriesBackupState& state = item->GetSeriesBackupState();
    state.SetPaths(item->GetPathString(), item->GetFullPath());
    return state.IsDue(unsaved);
}

bool FindDueSeriesBackups()
{
    if (GetSeriesBackupFolder().empty())
        return false;
    bool any = false;
    CKVLock list(theFileList.GetLock());
    for (CFileData* item : theFileList.Snapshot()) {
        if (!item->IsLoaded() || !item->IsHandleOpen() || item->IsReadOnlyMode() ||
            item->HasFileFlag(FDF_LOCAL_MAIL | FDF_MAIL_TRANSPORT))
            continue;
        // The loop does not stop at the first hit: each call also leaves the due slot in the
        // item's state, and the worker needs it for all of them.
        if (IsSeriesBackupDue(item))
            any = true;
    }
    return any;
}

void MakeAllSeriesBackups()
{
    CKVLock list(theFileList.GetLock());
    // Goes through every open file and relies on Rotate to turn away those that
    // FindDueSeriesBackups did not mark.
    for (CFileData* item : theFileList.Snapshot())
        if (item->IsHandleOpen())
            MakeSeriesBackup(item);
}

void ClearSeriesBackupMarks(CFileData* innermost)
{
    if (GetSeriesBackupFolder().empty())
        return;
    // A change in an inner file also counts for the files around it, so the mark is cleared all
    // the way up.
    for (CElementData* e = innermost; e; e = e->GetParentElement())
        if (CFileData* file = e->AsFile())
            file->GetSeriesBackupState().m_bUpToDate = false;
}

// ---- Copies of the last safe data -------------------------------------------------------------

namespace {

int32_t CopyDataFile(CFileData* item, const std::string& target)
{
    const std::string source = item->GetFullPath();
    if (!FileExists(source))
        return FE_NO_FILE | FE_WRITING;
    const std::uint64_t existing = FileExists(target) ? GetFileSizeByName(target) : 0;
    const std::int64_t free = GetFreeDiskSpace(target, existing);
    // A negative figure does not block the copy; only a known shortage is reported as a full disk.
    if (free >= 0 && std::uint64_t(free) < GetFileSizeByName(source))
        return FE_DISK_FULL | FE_WRITING;
    // The copy goes through a temporary file: the old target stays until the copy is whole.
    if (!CopyWholeFile(source, target))
        return FE_PATH_INACCESSIBLE | FE_WRITING;
    return 0;
}

} // namespace

int32_t CreateBackupCopy(CFileData* item)
{
    const std::string backup = item->GetBackupPath();
    const int32_t code = CopyDataFile(item, backup);
    // The backup is tagged as the item's companion only once it has been copied whole.
    if (code == 0)
        item->TagCompanion(CFileData::Companion::Backup, backup);
    return code;
}

int32_t CreateCopyAs(CFileData* item, const std::string& target)
{
    if (!FileExists(item->GetFullPath()))
        return FE_NO_FILE | FE_WRITING;
    if (target.empty())
        return 0; // the user cancelled
    return CopyDataFile(item, target);
}

// ---- Background secondary backups ---------------------------------------------------------------

namespace {

class ThSaveFileBackup : public ThGenericSaving
{
public:
    // Joins in this class, while the object that Run works on is still complete.
    ~ThSaveFileBackup() override { Join(); }

protected:
    int Run() override
    {
        CProgressCloser closer(this);
        SetPriority(5); // below normal
        // Held for the whole run, so other savers that take this lock wait until all backups are
        // written.
        LockWithDiagnostics(GetSaveLock(), INFINITE_WAIT);
        AddStatusPane(true);
        // A standard exception must not skip the unlock below, or every later save would wait for
        // this lock.
        try {
            MakeAllSeriesBackups();
        } catch (const std::exception& e) {
            TraceOut("ThSaveFileBackup: %s\n", e.what());
        }
        GetSaveLock().Unlock();
        return 0;
    }
};

std::mutex g_workerLock;
std::unique_ptr<ThSaveFileBackup> g_worker;
// User-interface thread only: the idle work and the housekeeping start the backups.
bool g_invalidFolderShown = false;
// Negative means no start yet, so the first call is not held back.
int64_t g_lastStart = -1;
int64_t g_lastBackupTime = 0;

// The series folder setting names no folder: said once per run.
bool CheckSeriesFolder()
{
    const std::string folder = GetSeriesBackupFolder();
    if (folder.empty())
        return false;
    if (IsFolder(folder))
        return true;
    if (!g_invalidFolderShown) {
        g_invalidFolderShown = true;
        SafeMessageBox("Path specified for secondary backup files is invalid.\nPlease, choose Tools | Options | "
                            "Saving and enter the correct path for storing secondary backup files.",
                            Msg::Ok);
    }
    return false;
}

} // namespace

bool StartSecondaryBackup()
{
    if (GetSeriesBackupFolder().empty())
        return false;
    const int64_t now = Now();
    // At most one attempt in 300 seconds: after a start at 1000, calls before 1300 are refused.
    // The time is noted before the checks, so attempts that find nothing due are spaced out too.
    if (g_lastStart >= 0 && now - g_lastStart < 300)
        return false;
    g_lastStart = now;
    // The due check runs here, before the worker exists, because the worker acts only on the slots
    // it leaves behind.
    if (!CheckSeriesFolder() || !FindDueSeriesBackups())
        return false;
    std::lock_guard<std::mutex> lock(g_workerLock);
    // A running worker is left to finish; replacing it would run its destructor, which joins and
    // would block this thread.
    if (g_worker && g_worker->IsRunning())
        return false;
    g_worker = std::make_unique<ThSaveFileBackup>();
    // If the thread cannot be started, the backups are made right here instead.
    if (!g_worker->Start()) {
        g_worker.reset();
        MakeAllSeriesBackups();
    }
    g_lastBackupTime = now;
    return true;
}

void WaitForSecondaryBackup()
{
    // Held during the join, so the worker's Run must not take this lock itself.
    std::lock_guard<std::mutex> lock(g_workerLock);
    if (g_worker)
        g_worker->Join();
    g_worker.reset();
}

int64_t GetLastBackupTime() { return g_lastBackupTime; }

void ResetSecondaryBackupTimer()
{
    // Lets the next start go ahead at once and allows the invalid-folder message to be shown
    // again.
    g_lastStart = -1;
    g_invalidFolderShown = false;
}

void SeriesBackupAfterLoad(CFileData* item)
{
    if (item->IsReadOnlyMode() || item->HasFileFlag(FDF_LOCAL_MAIL | FDF_MAIL_TRANSPORT) || !item->IsHandleOpen())
        return;
    // Runs on the calling thread, without the worker and without the 300-second limit.
    if (CheckSeriesFolder() && IsSeriesBackupDue(item))
        MakeSeriesBackup(item);
}

// ---- Copies of every open file after a critical error -----------------------------------------

namespace {


// Walks up through the parents to a root file. An item cut off from such a tree answers false and
// is not copied.
bool IsAtOrBelowRoot(CFileData* item)
{
    for (CElementData* e = item; e; e = e->GetParentElement())
        if (CFileData* file = e->AsFile(); file && file->IsRoot())
            return true;
    return false;
}

void CopyEveryFile(bool backup)
{
    // The list is locked only for the snapshot and the check in each round, not while copying or
    // asking for a target. An item may therefore leave the list in between, and Contains has to
    // come before its first use.
    for (CFileData* item : [] {
             CKVLock list(theFileList.GetLock());
             return theFileList.Snapshot();
         }()) {
        {
            CKVLock list(theFileList.GetLock());
            if (!theFileList.Contains(item) || !item->IsHandleOpen() || item->GetPathString().empty() ||
                !IsAtOrBelowRoot(item))
                continue;
        }
        int32_t code = 0;
        if (backup) {
            code = CreateBackupCopy(item);
        } else {
            if (!FileExists(item->GetFullPath())) {
                code = FE_NO_FILE | FE_WRITING;
            } else {
                // For "/home/a/Notes.kvb" the suggestion is "/home/a/Notes_ls". An empty answer
                // makes CreateCopyAs return 0, so a cancelled choice shows no message.
                const std::string suggested = GetFolderPart(item->GetFullPath()) + GetFileTitlePart(item->GetFullPath()) + "_ls";
                const std::string target = DataFilesHost().application.Get().ChooseCopyTarget(item, suggested);
                code = CreateCopyAs(item, target);
            }
        }
        const std::string P = item->GetFullPath();
        // The codes also carry the writing stage; with those bits removed, FE_NO_FILE | FE_WRITING
        // matches its case. A missing file is only traced, while the other two errors are shown to
        // the user.
        switch (code & ~FE_STAGE_MASK) {
        case FE_NO_FILE:
            TraceOut(backup ? "\nBackup KVB file: The \"%s\" file not found." : "\nCreate KVB file copy: The \"%s\" file not found.",
                     P.c_str());
            break;
        case FE_DISK_FULL:
            SafeMessageBox((backup ? "Insufficient disk space to backup the " : "Insufficient disk space to create a copy of  ") + P,
                                Msg::IconStop);
            break;
        case FE_PATH_INACCESSIBLE:
            SafeMessageBox((backup ? "Unable to create a backup for " : "Unable to create a copy of ") + P, Msg::IconStop);
            break;
        default:
            break;
        }
    }
}

} // namespace

void BackupAllFiles() { CopyEveryFile(true); }
void CopyAllFiles() { CopyEveryFile(false); }
