// Saving data files: the automatic and command saves, the save-all walk, and the safe save
// through a temporary file. The safe save keeps these invariants:
//  1. A data file is never written in place (shared files excepted): the new content is written
//     whole to the temporary save file and flushed to disk first.
//  2. The temporary file replaces the data file in one rename, so the data file's name always
//     holds a whole file, old or new.
//  3. The backup is a link or a copy of the old file made before the replacement; the data file
//     itself is never moved away.
//  4. A partly loaded file is never saved over its original.
//  5. A failed save leaves the data file as it was, keeps the journal and reports a failure code.
//  6. A shared file is rewritten in place only while its complete temporary copy exists.

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "datafiles/DataFilesHost.h"
#include "datafiles/FileData.h"
#include "datafiles/FileDataInternal.h"
#include "datafiles/FileError.h"
#include "datafiles/FileFormat.h"
#include "datafiles/FileList.h"
#include "datafiles/FileSaving.h"
#include "datafiles/Journal.h"
#include "datafiles/RemoteFile.h"
#include "datafiles/SavingThreads.h"
#include "elements/ElementModel.h"
#include "elements/ElementsHost.h"
#include "foundation/AppUtil.h"
#include "foundation/ProgressCtrl.h"
#include "foundation/Threads.h"
#include "foundation/UtilFiles.h"
#include "foundation/WaitCursor.h"
#include "platform/File.h"
#include "platform/UiBridge.h"
#include "platform/SafeFile.h"
#include "platform/UiBridge.h"

namespace {

std::atomic<bool> g_autoSaveMarker{false};
std::atomic<DWORD> g_lastSaveTime{0};

constexpr int ItemLockTryMs = 1000;
constexpr int BusyBudget = 30;

bool Fault(SaveFaultStep step)
{
    return DataFilesHost().application.Get().FailSaveStep(step);
}

bool IsInside(CElementData* item, CElementData* scope)
{
    for (CElementData* p = item; p != nullptr; p = p->GetParent())
        if (p == scope)
            return true;
    return false;
}

bool WholeMinutesPassed(CTime since, int minutes)
{
    const DWORD now = CTime::GetCurrentTime().GetTime();
    return now >= since.GetTime() && (now - since.GetTime()) / 60 >= DWORD(minutes);
}

// Whether an automatic save leaves the file alone for now.
bool TooYoungForAutomaticSave(CFileData* file)
{
    return !(file->GetLastActivityTime().GetTime() < file->GetRecordedModificationTime().GetTime()) &&
           !WholeMinutesPassed(file->GetLastActivityTime(), GetSavingOptions().autoSaveMinutes);
}

CTime FileModificationTime(const std::string& path)
{
    struct stat st {};
    if (stat(path.c_str(), &st) != 0)
        return CTime();
    return CTime(DWORD(st.st_mtime));
}

} // namespace

// Copies source to target through a temporary name beside it, so that target is whole or absent.
bool CopyWholeFile(const std::string& source, const std::string& target)
{
    try {
        CFile in(source.c_str(), CFile::modeRead | CFile::shareDenyNone);
        CSafeFile out(target);
        // A copy is as private as its source.
        struct stat st {};
        if (fstat(in.GetHandle(), &st) == 0)
            out.SetMode(st.st_mode);
        if (!out.Create())
            return false;
        std::vector<BYTE> buffer(65536);
        for (UINT n; (n = in.Read(buffer.data(), UINT(buffer.size()))) != 0;)
            out.File().Write(buffer.data(), n);
        return out.Commit();
    } catch (const CFileException&) {
        return false;
    }
}

namespace {

bool SameFileSystem(const std::string& a, const std::string& b)
{
    struct stat sa {}, sb {};
    if (stat(GetFolderPart(a).c_str(), &sa) != 0 || stat(GetFolderPart(b).c_str(), &sb) != 0)
        return true;
    return sa.st_dev == sb.st_dev;
}

} // namespace

void SetAutomaticSaveMarker(bool on) { g_autoSaveMarker = on; }
bool GetAutomaticSaveMarker() { return g_autoSaveMarker.load(); }
CTime GetLastSaveTime() { return CTime(g_lastSaveTime.load()); }

bool IsAutomaticSave()
{
    if (ThGenericSaving* thread = GetCurrentDataThread())
        return thread->GetSaveMode();
    return g_autoSaveMarker.load();
}

// ---- Entry points ----

void CRootFileData::SaveAll()
{
    SetAutomaticSaveMarker(true);
    if (GetSavingOptions().async)
        SaveInBackground(true);
    else
        ISyncSaveAll(this, 0, true, false);
    SetAutomaticSaveMarker(false);
    g_lastSaveTime = CTime::GetCurrentTime().GetTime();
}

bool CRootFileData::OnFileSave(bool automatic)
{
    bool saved = false;
    if (GetSavingOptions().async)
        SaveInBackground(automatic);
    else
        saved = ISyncSaveAll(this, 0, true, false);
    g_lastSaveTime = CTime::GetCurrentTime().GetTime();
    return saved;
}

bool CFileData::SaveInBackground(bool automatic)
{
    if (GetAutomaticSaveMarker()) {
        CKVLock listLock(theFileList.GetLock());
        bool due = false;
        for (CFileData* file : theFileList.Snapshot()) {
            if (!file->IsHandleOpen() || file->GetPathString().empty() || !IsInside(file, this))
                continue;
            if (TooYoungForAutomaticSave(file) || file->IsReadOnlyMode())
                continue;
            if (file->HasFileFlag(FDF_CONTENT_CHANGED)) {
                due = true;
            } else if (file->IsModified(true)) {
                file->SetFileFlag(FDF_CONTENT_CHANGED, true);
                due = true;
            }
        }
        if (!due)
            return false;
    }
    // A field's text typed into a record of a database bound to an outside file goes into its cell
    // here: the saving thread writes that file and must not touch the field's view.
    if (CElementData* current = CElementData::CurrentElement; current && IsUiThread())
        if (CCollectionData* parent = current->GetParent(); parent && parent->HasState(State::ExternalOpen))
            current->CommitPendingEdit();
    if (AdoptWorker(std::make_unique<ThSaveFile>(this, true)))
        return true;
    ISyncSaveAll(this, automatic, true, false);
    return false;
}

// ---- The save-all walk ----

bool ISyncSaveAll(CElementData* scope, int, bool include, bool close)
{
    const bool automatic = IsAutomaticSave();
    TraceOut("ISyncSaveAll started %d\n", automatic ? 1 : 0);
    const auto started = std::chrono::steady_clock::now();
    bool result = true;

    struct Entry
    {
        CFileData* file;
        int depth;
    };
    std::vector<Entry> files;
    {
        CKVLock listLock(theFileList.GetLock());
        for (CFileData* file : theFileList.Snapshot()) {
            // Files outside the scope are never locked: a caller holding a file's lock (closing it)
            // must not reach for its parent's, which a saving thread holds while it takes the child's.
            if (!IsInside(file, scope) || (!include && file == scope))
                continue;
            const int depth = file->GetDepth();
            auto at = std::find_if(files.begin(), files.end(), [&](const Entry& e) { return e.depth <= depth; });
            files.insert(at, Entry{file, depth});
        }
    }

    int budget = BusyBudget;
    std::size_t previousBusy = std::size_t(-1);
    bool ended = false;
    while (!files.empty() && !ended) {
        std::vector<Entry> busy;
        for (const Entry& entry : files) {
            CFileData* file = entry.file;
            // Closing afterwards keeps the list's lock through the save: the order is list, item.
            CKVLock listLock(theFileList.GetLock());
            if (!theFileList.Contains(file))
                continue;
            CElementLocker itemLock(file);
            if (itemLock.Lock(ItemLockTryMs) == nullptr) {
                busy.push_back(entry);
                if (!close)
                    listLock.Unlock();
                std::this_thread::sleep_for(std::chrono::milliseconds(ItemLockTryMs));
                continue;
            }
            if (!close)
                listLock.Unlock();

            const bool candidate = file->IsHandleOpen() && !file->GetPathString().empty() &&
                                   IsInside(file, scope) && (include || file != scope) &&
                                   !(automatic && TooYoungForAutomaticSave(file));
            int32_t code = 0;
            if (candidate && !file->IsReadOnlyMode()) {
                bool save = file->HasFileFlag(FDF_CONTENT_CHANGED) || (!automatic && file->HasFileFlag(FDF_OTHER_CHANGE)) ||
                            (!automatic && RemoteCopyNotSent(file));
                if (!save && file->IsModified(automatic)) {
                    file->SetFileFlag(automatic ? FDF_CONTENT_CHANGED : FDF_OTHER_CHANGE, true);
                    save = true;
                }
                if (save) {
                    code = file->Save(false);
                    if (code != 0) {
                        TraceOut("\nISyncSaveAll error: 0x%lx", static_cast<unsigned long>(uint32_t(code)));
                        if ((code & FE_WRITING) == 0)
                            TraceOut("\nISyncSaveAll saving is not present");
                        code = HandleError(file, code);
                    }
                }
            }
            if (code == 0 && close && busy.empty() && candidate)
                file->Close(false);
            itemLock.Unlock();
            if (code != 0)
                result = false;
            if (code < 0) {
                ended = true;
                break;
            }
        }
        if (busy.empty() || ended)
            break;
        if (busy.size() == previousBusy) {
            if (budget == 0) {
                TraceOut("ISyncSaveAll: %d file(s) busy\n", int(busy.size()));
                break;
            }
            --budget;
        } else {
            budget = BusyBudget;
            close = false;
        }
        previousBusy = busy.size();
        files = std::move(busy);
    }
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
    TraceOut("ISyncSaveAll Done %d %d\n", result ? 1 : 0, int(ms.count()));
    return result;
}

// ---- One file ----

FileResult CFileData::Save(bool takeLock)
{
    CElementLocker lock(this);
    if (takeLock && !IsUiThread()) {
        // A worker does not wait long behind another holder; the caller learns it did not save.
        if (lock.Lock(ItemLockTryMs) == nullptr)
            return FE_ACCESS_DENIED | FE_WRITING;
    } else if (takeLock) {
        lock.Lock();
    }

    bool write = false;
    if (IsHandleOpen() && !IsReadOnlyMode()) {
        if (HasFileFlag(FDF_CONTENT_CHANGED | FDF_OTHER_CHANGE)) {
            write = true;
        } else if (IsModified(false)) {
            SetFileFlag(FDF_OTHER_CHANGE, true);
            write = true;
        }
    }
    struct stat st {};
    if (stat(GetFullPath().c_str(), &st) != 0 || (st.st_mode & 0222) == 0)
        return FE_ACCESS_DENIED | FE_WRITING;
    if (!write) {
        CElementData::ClearModified();
        return m_pRemote ? UploadRemoteCopy(this, 0, false) : 0;
    }
    // A partly read file would replace its complete original with what was read of it.
    if (IsPartlyLoaded())
        return FE_READ_FAILED | FE_WRITING;
    const int32_t result = SaveInFormat();
    return m_pRemote ? UploadRemoteCopy(this, result, true) : result;
}

FileResult CFileData::SaveInFormat()
{
    SetFileFlag(FDF_CONTENT_CHANGED | FDF_OTHER_CHANGE, false);
    CElementData::ClearModified();
    if (m_nGeneration == 6)
        SetFileFlag(FDF_COMPRESSED, false);
    int32_t result = 0;
    {
        CThreadContextScope version(GetWriteVersion, SetWriteVersion, VersionOfGeneration(m_nGeneration));
        CThreadContextScope saving(IsSavingDataFile, SetSavingDataFile, 1);
        CImmediateBackupQueue* journal = GetJournal();
        journal->BeginSave();
        result = SaveThroughTempFile();
        journal->EndSave(result >= 0);
    }
    if (result < 0)
        SetModified(false);
    else
        m_RecordedModTime = FileModificationTime(GetFullPath());
    return result;
}

namespace {

// A worker shows the save in its progress bar, the user-interface thread under a wait cursor.
std::unique_ptr<COurWaitCursor> ShowSaving(CFileData& file)
{
    std::unique_ptr<COurWaitCursor> wait;
    if (XProgressCtrl* progress = GetThreadProgressCtrl()) {
        const int total = std::max<int32_t>(1, file.GetArchiveSize());
        progress->SetRange(0, total);
        progress->SetStep(std::max(1, total / 100));
        progress->SetPos(0);
        progress->SetText(GetFileNamePart(file.GetPathString()));
    } else if (IsUiThread()) {
        const std::string where = file.GetRemoteFile() ? file.GetRemoteFile()->m_strURL : file.GetPathString();
        wait = std::make_unique<COurWaitCursor>("Saving " + where + "  ...");
    }
    return wait;
}

// Whether the disk of F holds the temporary file P moved over and the backup made beside it.
bool RoomForReplacing(const std::string& P, const std::string& F, const std::string& B, bool makeBackup,
                      bool bakExists)
{
    if (SameFileSystem(P, F))
        return true;
    const std::int64_t needed = std::int64_t(GetFileSizeByName(P)) + (makeBackup ? std::int64_t(GetFileSizeByName(F)) : 0);
    const std::int64_t available = GetFreeDiskSpace(F, makeBackup && bakExists ? GetFileSizeByName(B) : 0);
    return !(available >= 0 && available < needed);
}

// The backup B: of a shared file the complete temporary copy P, else the old file R itself.
void MakeBackup(CFileData& file, bool shared, const std::string& R, const std::string& P, const std::string& B,
                bool bakExists)
{
    if (bakExists && !CFile::TryRemove(B))
        TraceOut("failed removing BAK: %#x\n", unsigned(errno));
    if (shared) {
        if (Fault(SF_REPLACE_DATA_FILE) || !CFile::TryReplace(P, B))
            TraceOut("failed renaming to BAK: %#x\n", unsigned(errno));
    } else if (Fault(SF_LINK_BACKUP) || !CFile::TryLink(R, B)) {
        // The old file stays in place until P replaces it; the backup is a link or a copy.
        if (Fault(SF_COPY_BACKUP) || !CopyWholeFile(R, B))
            TraceOut("failed renaming to BAK: %#x\n", unsigned(errno));
    }
    if (FileExists(B))
        file.TagCompanion(CFileData::Companion::Backup, B);
}

// One atomic step puts the complete temporary file in the data file's place, tried twice.
bool CommitReplacing(CSafeFile& writer)
{
    auto replace = [&] { return !Fault(SF_REPLACE_DATA_FILE) && writer.Commit(); };
    if (replace())
        return true;
    TraceOut("failed renaming PLF to KVB: %#x\n", unsigned(errno));
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    if (replace())
        return true;
    TraceOut("failed renaming2 PLF to KVB: %#x\n", unsigned(errno));
    return false;
}

} // namespace

FileResult CFileData::SaveThroughTempFile()
{
    const std::string F = GetFullPath();
    const std::string B = GetBackupPath();
    const bool S = HasFileFlag(FDF_SHARED);
    const bool automatic = IsAutomaticSave();
    if (!FileExists(F))
        return FE_NO_FILE | FE_WRITING;

    // A data file reached through a symbolic link is replaced where the link points, so that the
    // link stays; its temporary file lies beside that file.
    CSafeFile writer(F);
    const std::string R = writer.GetResolvedTarget();
    const std::string P = GetCompanionPathOf(R, Companion::TempSave);
    CFileException created;
    if (!writer.CreateAs(P, &created)) {
        const int32_t code = FileErrorFromException(created, FE_WRITING);
        TraceOut("fe=%lx opening plf\n", static_cast<unsigned long>(uint32_t(code)));
        return code | FE_STAGE_PLF | FE_WRITING;
    }
    // Held until the save is over: a load meanwhile leaves it alone.
    const CCompanionInUse holding(P);
    TagCompanion(Companion::TempSave, P, R);
    writer.File().Abort(); // the item writes it through a handle of its own

    const std::unique_ptr<COurWaitCursor> wait = ShowSaving(*this);

    // Write the whole file into P through the item, its own handle put aside.
    std::unique_ptr<CFile> kept = std::move(m_pFile);
    m_pFile = std::make_unique<CFile>();
    std::string tempPath = P;
    bool readOnly = false;
    int32_t code = OpenFileHandle(tempPath, readOnly, true, OF_NO_CREATE);
    if (code < 0) {
        TraceOut("fe=%lx opening plf\n", static_cast<unsigned long>(uint32_t(code)));
        m_pFile = std::move(kept);
        return code | FE_STAGE_PLF | FE_WRITING;
    }
    code = ArchiveFile(true);
    AbortFile();
    m_pFile = std::move(kept);
    if (code != 0) {
        TraceOut("Error fe=%lx saving PLF\n", static_cast<unsigned long>(uint32_t(code)));
        return code | FE_STAGE_PLF | FE_WRITING;
    }

    if (S) {
        // The shared file is rewritten in place; P stays as the complete copy until it is done.
        if (Fault(SF_REPLACE_DATA_FILE) || !writer.Keep())
            return FE_WRITE_FAILED | FE_STAGE_PLF | FE_WRITING;
        code = ArchiveFile(true);
        if (code != 0) {
            TraceOut("Error fe=%lx saving KVB\n", static_cast<unsigned long>(uint32_t(code)));
            return code < 0 ? (code | FE_WRITING) : (FE_WRITE_FAILED | FE_WRITING);
        }
    }

    const SavingOptions options = GetSavingOptions();
    const bool bakExists = FileExists(B);
    const bool makeBackup = options.createBaks && HasFileFlag(FDF_CREATE_BAK) &&
                            !(automatic && HasFileFlag(FDF_CREATED_EMPTY)) &&
                            (!bakExists || (S ? !automatic : (HasFileFlag(FDF_LAST_SAVE_MANUAL) || options.autoBakOnExit)));
    if (!automatic)
        SetFileFlag(FDF_CREATED_EMPTY, false);

    if (!S) {
        if (!RoomForReplacing(P, F, B, makeBackup, bakExists))
            return FE_DISK_FULL | FE_WRITING;
        CloseFile();
    }

    if (makeBackup)
        MakeBackup(*this, S, R, P, B, bakExists);
    else if (S && !CFile::TryRemove(P))
        TraceOut("failed removing PLF: %#x\n", unsigned(errno));

    if (!S && !CommitReplacing(writer)) {
        // P holds the saved data.
        (void)writer.Keep();
        // The failure is the result; the items stay writable only with their handle.
        if (IsLoaded() && OpenFile(false, OF_NO_CREATE) < 0)
            SetState(FileState::ReadOnly);
        return FE_PATH_INACCESSIBLE | FE_WRITING;
    }
    m_nSaveCounter = m_nPendingCounter;
    // Only now does the file on disk no longer name the copies this write left out.
    DataFilesHost().attachmentFolder.Get().PurgeUnusedFiles(this);

    SetFileFlag(FDF_LAST_SAVE_MANUAL, !automatic);
    if (IsLoaded() && !IsHandleOpen()) {
        code = OpenFile(false, OF_NO_CREATE);
        UpdateSizeLimitFlag();
        if (code != 0)
            return code | FE_WRITING;
    }
    return 0;
}

std::string GetLocalMailFilePath()
{
    CElementData* root = CElementModel::GetRootFile();
    CFileData* file = root ? root->AsFile() : nullptr;
    if (!file)
        return std::string();
    std::string folder = GetDataFolder();
    AddBackslash(folder);
    return folder + "_" + GetFileTitlePart(file->GetFullPath()) + "_EMails.kvb";
}

std::atomic<int32_t>& UnsavedReceivedCount()
{
    static std::atomic<int32_t> count{0};
    return count;
}
