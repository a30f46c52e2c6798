// The data-file item's answers to the read-only rules of its items, and write access to shared
// files: released while nobody changes anything, regained (reloading when another user wrote the
// file meanwhile) when a change begins.

#include <fcntl.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

#include "datafiles/FileData.h"
#include "datafiles/FileList.h"
#include "datafiles/FileSaving.h"
#include "datafiles/FolderWatch.h"
#include "datafiles/PreviousFormat.h"
#include "datafiles/RemoteFile.h"
#include "datafiles/RemoteTransfer.h"
#include "elements/ElementModel.h"
#include "elements/ElementsHost.h"
#include "foundation/AppUtil.h"
#include "foundation/DisplayLine.h"
#include "foundation/Threads.h"
#include "foundation/UtilFiles.h"
#include "platform/UiBridge.h"
#include "topics/TopicsHost.h"

namespace {

constexpr int kUiWaitSliceMs = 5000;
constexpr int kMainThreadListWaitMs = 3000;
constexpr int kSharedIcon = 62;
constexpr int kAvailableIcon = 88;

bool IsCurrentInside(CFileData* file)
{
    CElementData* current = CElementData::CurrentElement;
    return current && (current == file || current->IsBelow(file));
}

void EndEditingInside(CFileData* file)
{
    if (!IsCurrentInside(file))
        return;
    CElementData::CurrentElement->ExitEditMode();
}

// Child indexes from the file down to item.
std::vector<int> PathBelow(CFileData* file, CElementData* item)
{
    std::vector<int> path;
    for (CElementData* e = item; e && e != file; e = e->GetParentElement())
        path.insert(path.begin(), e->GetIndexInParent());
    return path;
}

CElementData* FindByPathBelow(CFileData* file, const std::vector<int>& path)
{
    CElementData* e = file;
    for (int index : path) {
        if (!e || index < 0 || index >= e->GetChildCount())
            return nullptr;
        e = e->GetChildAt(index);
    }
    return e;
}

void RefreshLine(CFileData* file) { ElementsHost().selector.Get().RefreshSelectorLine(file); }

} // namespace

CElementData* CFileData::GetReadOnlySource()
{
    if (CElementData* source = CCollectionData::GetReadOnlySource())
        return source;
    return IsReadOnlyMode() ? this : nullptr;
}

int CFileData::GetReadOnlyCode()
{
    // At the top of the tree only the file's own mode counts; nothing is regained there.
    if (!GetParentElement())
        return IsReadOnlyMode() ? 1 : 0;
    // A source at the item or above it (Read-Only property, foreign Recycle Bin, a read-only parent).
    if (CCollectionData::GetReadOnlySource())
        return 1;
    if (IsBeingSaved() && !IsUiThread())
        return 1;
    if (m_pRemote && m_pRemote->m_nTransferState != 0)
        return 1;
    if (!IsReadOnlyMode())
        return 0;
    CElementLocker lock(this);
    lock.Lock();
    // Items reloaded from a newer copy are not the ones the change was asked for.
    const bool reloads = HasChangedOnDisk() || m_pRemote != nullptr;
    const int32_t code = TryGainWriteAccess(this, false);
    if (reloads && code >= 0)
        return FE_STILL_READ_ONLY;
    return code;
}

// ---- Write access ----

CFileData::DiskStamp CFileData::ReadDiskStamp(const std::string& path)
{
    DiskStamp stamp;
    struct stat st {};
    if (stat(path.c_str(), &st) != 0)
        return stamp;
    stamp.mtimeNs = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    if (stamp.mtimeNs == 0)
        stamp.mtimeNs = 1;
    stamp.size = int64_t(st.st_size);
    stamp.inode = uint64_t(st.st_ino);
    return stamp;
}

// The time alone misses a second save within the clock's step; a save through a temporary file
// also gives a new inode.
bool CFileData::HasChangedOnDisk() const
{
    if (m_diskStamp.mtimeNs == 0)
        return true;
    return !(ReadDiskStamp(GetFullPath()) == m_diskStamp);
}

bool CFileData::ReleaseWriteAccess()
{
    if (!IsLoaded() || !GetParentElement())
        return true;
    if (IsReadOnlyMode())
        return true;
    CKVLock listLock(theFileList.GetLock(), IsUiThread() ? kMainThreadListWaitMs : INFINITE_WAIT);
    if (!listLock.IsLocked())
        return false;
    CElementLocker lock(this);
    lock.Lock();
    EndEditingInside(this);
    if (!ISyncSaveAll(this, 0, true, false))
        return false;
    if (!CloseFile())
        return false;
    const std::string full = GetFullPath();
    m_diskStamp = ReadDiskStamp(full);
    m_RecordedModTime = CTime(DWORD(m_diskStamp.mtimeNs / 1000000000));
    SetState(FileState::ReadOnly);
    RefreshLine(this);
    return true;
}

FileResult CFileData::RegainWriteAccess(bool background)
{
    TraceOut("\nRegainWriteAccess");
    if (m_pRemote && m_pRemote->m_nTransferState != 0) {
        RefreshLine(this);
        return FE_CANCELED;
    }
    // A remote file gets the site's copy first; a fetch left running in the background loads
    // the copy when it ends (OnDownloadFinished).
    if (m_pRemote) {
        std::string local = GetFullPath();
        if (!m_pRemote->Connect(local, background, IsLoaded() && IsShared(), false))
            return FE_CANCELED;
        if (local != GetFullPath())
            SetPath(local);
        m_pRemote->m_strLocalPath = local;
        if (m_pRemote->m_pRequest)
            return FE_CANCELED;
    }
    CKVLock listLock(theFileList.GetLock(), IsUiThread() ? kMainThreadListWaitMs : INFINITE_WAIT);
    if (!listLock.IsLocked())
        return FE_CANCELED;
    CElementLocker lock(this);
    lock.Lock();
    m_LastActivity = m_LastChange = CTime::GetCurrentTime();

    if (IsLoaded() && !HasChangedOnDisk()) {
        // The items stay; only the handle opens again, for writing where the file allows it.
        const FileResult code = OpenFile(false, OF_NO_CREATE);
        if (code < 0) {
            SetState(FileState::ReadOnly);
            return code & ~FE_READING;
        }
        // Another user may have written between the test and the open; now the file is ours.
        if (!HasChangedOnDisk()) {
            RefreshLine(this);
            return code;
        }
        if (!CloseFile())
            return FE_GENERIC;
        SetState(FileState::ReadOnly);
    }
    return ReloadForWriting();
}

FileResult CFileData::ReloadForWriting()
{
    std::vector<int> remembered;
    bool haveRemembered = false;
    if (IsCurrentInside(this) && CElementData::CurrentElement != this) {
        remembered = PathBelow(this, CElementData::CurrentElement);
        haveRemembered = true;
    }
    const bool wasLoaded = IsLoaded();
    const bool wasExpanded = IsExpanded();
    SetExpanded(false);
    CloseView(0);
    // The old items wait here until the new ones are read; a failed read gives them back.
    CCollectionData kept;
    kept.TakeAllChildren(this);
    auto giveBack = [&] {
        DeleteAllChildren();
        TakeAllChildren(&kept);
        if (wasLoaded)
            SetState(FileState::ReadOnly);
    };
    if (!CloseFile()) {
        giveBack();
        return FE_GENERIC;
    }
    SetState(FileState::Unloaded);
    int32_t code = LoadWithProgress(OF_RECOVER | OF_ASK | OF_NO_CREATE);
    if (code < 0) {
        // Any failure, not only a cancel: the items shown before are a true copy of the file.
        giveBack();
    } else {
        kept.DeleteAllChildren();
        RefreshLine(this);
        code = 0;
    }
    if (haveRemembered) {
        if (CElementData* item = FindByPathBelow(this, remembered); item && item != this && CElementModel::GetRootFile())
            item->MakeCurrent(false, false, 0);
    } else if (wasExpanded && IsLoaded()) {
        SetExpanded(true);
    }
    if (code >= 0 && IsReadOnlyMode())
        code = FE_STILL_READ_ONLY;
    return code;
}

void CFileData::SetReadOnlyMode(bool readOnly)
{
    if (!IsLoaded())
        return;
    if (readOnly) {
        if (!IsReadOnlyMode() && ReleaseWriteAccess())
            EndEditingInside(this);
        return;
    }
    if (IsReadOnlyMode())
        HandleError(this, RegainWriteAccess(false));
}

void CFileData::SetReadOnly(bool on)
{
    CCollectionData::SetReadOnly(on);
    SetReadOnlyMode(on);
}

FileResult CFileData::RevertFrom(const std::string& source, bool keepOld)
{
    CElementLocker lock(this);
    lock.Lock();
    m_LastActivity = m_LastChange = CTime::GetCurrentTime();
    const FileState before = GetState();
    const bool readOnly = IsReadOnlyMode();
    const std::string full = GetFullPath();
    if ((!source.empty() && !FileExists(source)) || !FileExists(full))
        return FE_NO_FILE | FE_READING;
    const bool wasLoaded = IsLoaded();
    // The items kept in memory become the file's again. A handle that will not open for writing
    // leaves them read-only: a loaded file without its handle would drop its changes unsaved.
    auto giveBack = [&] {
        SetState(before);
        if (!readOnly && OpenFile(false, OF_NO_CREATE) < 0)
            SetState(FileState::ReadOnly);
    };
    if (wasLoaded) {
        if (!CloseFile())
            return FE_GENERIC | FE_READING;
        SetState(FileState::Unloaded);
    }
    if (!source.empty()) {
        IElementDiskFiles& host = ElementsHost().diskFiles.Get();
        const std::string aside = GetTempSavePath();
        bool moved = true;
        // The two names are exchanged in one step where the file system can; otherwise through a
        // third name, so that neither file is lost on the way.
        const bool exchanged = keepOld && CFile::TryExchange(full, source);
        if (!exchanged) {
            if (keepOld)
                moved = host.RenameDiskFile(full, aside);
            else
                moved = TopicsHost().fileLinks.Get().MoveToTrash(full); // the replaced data file stays in the Trash
            if (moved && !host.RenameDiskFile(source, full)) {
                if (keepOld)
                    host.RenameDiskFile(aside, full);
                moved = false;
            }
            if (moved && keepOld)
                moved = host.RenameDiskFile(aside, source);
        }
        if (!moved) {
            if (wasLoaded)
                giveBack();
            return FE_ACCESS_DENIED | FE_READING;
        }
    }
    const bool wasExpanded = IsExpanded();
    CloseView(0);
    RefreshLine(this);
    SetExpanded(false);
    CCollectionData kept;
    kept.TakeAllChildren(this);
    const int32_t code = LoadWithProgress(OF_RECOVER | OF_ASK | OF_NO_CREATE);
    if (code < 0) {
        DeleteAllChildren();
        TakeAllChildren(&kept);
        if (wasLoaded && !HasFileFlag(FDF_ENCRYPTED))
            giveBack();
        return code;
    }
    kept.DeleteAllChildren();
    SetFileFlag(FDF_CREATED_EMPTY, true);
    SetModified(true);
    if (wasExpanded)
        SetExpanded(true);
    return code;
}

void CFileData::WatchFolder()
{
    if (!m_pMonitor) {
        m_pMonitor = std::make_unique<CFileMonitor>();
        m_pMonitor->SetObserver(this);
    }
    m_pMonitor->SetPath(GetFullPath());
    m_pMonitor->Start();
}

void CFileData::AppendKindStatusIcons(std::string& line)
{
    if (IsShared()) {
        DisplayLine::AppendIcon(line, kSharedIcon);
        if (m_nAvailableMark)
            DisplayLine::AppendIcon(line, kAvailableIcon);
    }
    CCollectionData::AppendKindStatusIcons(line);
}

void CFileData::OnFileChangedOnDisk(bool writable, bool readable)
{
    (void)readable;
    if (!IsLoaded() || !IsShared())
        return;
    m_nAvailableMark = writable ? 1 : 0;
    RefreshLine(this);
}

// ---- The entry of read-only tests ----

namespace {

struct CUiWait
{
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    int32_t result = E_FAIL;
};

// A worker hands the attempt to the user-interface thread. It never waits while it holds an item
// lock: that thread may need the lock to get there.
int32_t GainOnUiThread(CFileData* item, bool background)
{
    if (ThreadHoldsElementLock()) {
        TraceOut("TryGainWriteAccess: refused on a thread that holds an item lock\n");
        return E_FAIL;
    }
    auto wait = std::make_shared<CUiWait>();
    const uint64_t serial = item->GetSerial();
    PostToUiThread([item, serial, background, wait] {
        const int32_t result = IsLiveElement(item, serial) ? int32_t(TryGainWriteAccess(item, background)) : E_FAIL;
        std::lock_guard lock(wait->mutex);
        wait->result = result;
        wait->finished = true;
        wait->done.notify_all();
    });
    std::unique_lock lock(wait->mutex);
    while (!wait->done.wait_for(lock, std::chrono::milliseconds(kUiWaitSliceMs), [&] { return wait->finished; }))
        TraceOut("TryGainWriteAccess: still waiting for the user-interface thread\n");
    return wait->result;
}

} // namespace

FileResult TryGainWriteAccess(CFileData* item, bool background)
{
    if (!item)
        return E_FAIL;
    if (!IsUiThread())
        return GainOnUiThread(item, background);
    int32_t code;
    if (item->IsLoaded()) {
        CElementData* parent = item->GetParentElement();
        if (!item->IsReadOnlyMode() || (parent && parent->GetReadOnlySource()))
            return E_FAIL;
        code = item->RegainWriteAccess(background);
        // A fetch still running reloads the file itself when it ends.
        const CRemoteFile* record = item->GetRemoteFile();
        if (code < 0 && background && !(record && record->m_pRequest))
            code = item->RevertFrom(std::string(), true);
        code = HandleError(item, code);
    } else if (item->GetRemoteFile() || ConfirmFormatUpgrade(item->GetFullPath(), -1)) {
        code = HandleError(item, item->RegainWriteAccess(background));
    } else {
        return E_FAIL;
    }
    if (code >= 0) {
        item->SetAvailableMark(IsFileWritable(item->GetFullPath()) ? 1 : 0);
        ElementsHost().selector.Get().RefreshSelectorLine(item);
    }
    return code;
}

void ReleaseWriteAccessBelow(CElementData* topic)
{
    for (CFileData* file : theFileList.Snapshot())
        if (theFileList.Contains(file) && file != topic && file->IsLoaded() && file->IsBelow(topic) &&
            !file->IsReadOnlyMode())
            file->ReleaseWriteAccess();
}

bool IsSharedFileAtPath(const std::string& path)
{
    CFileData probe;
    probe.SetPath(path);
    return probe.ReadHeader() >= 0 && probe.IsShared();
}

void CFileData::OnUploadFinished(bool failed)
{
    CRemoteFile* record = m_pRemote.get();
    if (!record || !GetParentElement())
        return;
    const int32_t state = record->m_nTransferState;
    CElementLocker lock(this);
    lock.Lock();
    // A background upload ends the use the release or the closing started.
    if (!failed && state != CRemoteFile::RFS_IDLE && CloseFile()) {
        if (m_nReleaseMode == 2 && !IsReadOnlyMode() && state == CRemoteFile::RFS_UPLOAD_WITHOUT_ASKING) {
            SetState(FileState::ReadOnly);
            EndEditingInside(this);
        } else {
            SetState(FileState::Unloaded);
            CModificationLocker noMarks;
            noMarks.Lock();
            DeleteAllChildren();
        }
        if (IsShared())
            record->ReleaseLock();
        ElementsHost().selector.Get().RefreshSelectorLine(this);
    }
    record->m_nTransferState = CRemoteFile::RFS_IDLE;
    if (CRemoteFileRequest* request = record->m_pRequest) {
        if (!failed) {
            record->m_timeRemote = CTime(DWORD(request->m_timeRemote));
            record->m_nUploadSize = int32_t(request->m_nBytes);
            record->m_bInSync = 1;
            record->m_bUploadFailed = 0;
        }
        // A failed upload leaves the record out of sync, so the next save sends the copy again.
        record->m_pRequest = nullptr;
        DeleteRemoteRequest(request);
    }
}


FileResult CFileData::OnDownloadFinished(bool failed)
{
    CRemoteFile* record = m_pRemote.get();
    if (!record)
        return FE_CANCELED;
    CRemoteFileRequest* request = record->m_pRequest;
    record->m_pRequest = nullptr;
    record->m_nTransferState = CRemoteFile::RFS_IDLE;
    int32_t code = FE_CANCELED;
    if (!failed && ConfirmFetchedCopyUpgrade(GetFullPath())) {
        if (IsLoaded()) {
            // The items in memory stay until the fetched copy is read; a failed read keeps them.
            CKVLock listLock(theFileList.GetLock(), kMainThreadListWaitMs);
            if (listLock.IsLocked()) {
                CElementLocker lock(this);
                lock.Lock();
                code = ReloadForWriting();
            }
            if (code < 0 && GetFileErrorCause(code) != FE_CANCELED)
                ShowFileError(GetFullPath(), code);
        } else {
            const bool wasExpanded = IsExpanded();
            code = HandleError(this, Load(true));
            if (code >= 0 && wasExpanded && IsLoaded() && !IsExpanded()) {
                SetExpanded(true);
                ElementsHost().selector.Get().RefreshOutline();
            }
        }
    }
    if (code >= 0) {
        if (request) {
            record->m_timeRemote = CTime(DWORD(request->m_timeRemote));
            record->m_nDownloadSize = int32_t(request->m_nBytes);
        }
        record->m_bInSync = 1;
        record->m_timeLastRefresh = CTime::GetCurrentTime();
        if (IsShared() && !IsReadOnlyMode())
            ReleaseWriteAccess();
    }
    RefreshLine(this);
    if (request)
        DeleteRemoteRequest(request);
    return code;
}
