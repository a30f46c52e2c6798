/*
 * Ends the use of open data files in two ways. The housekeeping pass walks the file list under its
 * lock, lets each file archive itself and then closes it, makes it read-only or uploads it if it
 * has been idle long enough. Separately, a two-bit search state in each file's flag word marks
 * files opened by a search, and the release functions save and close the marked ones, inner files
 * before the files that hold them.
 */
#include "datafiles/AutoClose.h"

#include "datafiles/FileData.h"
#include "datafiles/FileList.h"
#include "datafiles/FileSaving.h"
#include "datafiles/Journal.h"
#include "datafiles/RemoteFile.h"
#include "datafiles/SavingThreads.h"
#include "foundation/AppUtil.h"
#include "foundation/Threads.h"

namespace {

constexpr uint32_t kListWaitMs = 200;
constexpr time_t kTraceAfterSeconds = 600;
// Must match the position of FDF_SEARCH_STATE_MASK: state 1 is stored as 1 << 19, or 524288.
constexpr int kSearchStateShift = 19;

// User-interface thread only (the housekeeping tick).
time_t g_lastPass = 0;

// A null scope takes in every file; a file never counts as inside itself.
bool IsStrictlyInside(CFileData* file, CElementData* scope) { return !scope || (file != scope && file->IsBelow(scope)); }

void ReleaseIfIdle(CFileData* file, time_t now)
{
    const uint8_t mode = file->GetReleaseMode();
    if (mode == 0 || !file->GetParentElement())
        return;
    const time_t idle = now - time_t(file->GetLastChangeTime().GetTime());
    // Whole minutes are compared: with 3 minutes set, 179 idle seconds give 2 and the file stays,
    // 180 give 3 and it is released.
    if (idle / 60 < file->GetIdleMinutes())
        return;
    CRemoteFile* remote = file->GetRemoteFile();
    if (remote && !file->IsReadOnlyMode()) {
        // A writable remote file is released by an upload; its end decides what follows.
        if (remote->m_nTransferState != CRemoteFile::RFS_IDLE)
            return;
        CElementLocker lock(file);
        lock.Lock();
        // Set before the save starts, so the next housekeeping pass sees a transfer under way and
        // does not begin another.
        remote->m_nTransferState = CRemoteFile::RFS_UPLOAD_WITHOUT_ASKING;
        if (CElementData* current = CElementData::CurrentElement)
            current->ExitEditMode();
        ISyncSaveAll(file, 0, true, false);
        return;
    }
    if (mode == 1)
        file->Close(true);
    else if (mode == 2 && !file->IsReadOnlyMode())
        file->SetReadOnlyMode(true);
}

} // namespace

uint32_t GetSearchState(const CFileData* file) { return (file->GetFileFlags() & FDF_SEARCH_STATE_MASK) >> kSearchStateShift; }

void SetSearchState(CFileData* file, uint32_t state)
{
    // Both bits are cleared first because setting a flag only adds bits: going from state 3 to 1
    // would otherwise leave 3.
    file->SetFileFlag(FDF_SEARCH_STATE_MASK, false);
    file->SetFileFlag((state << kSearchStateShift) & FDF_SEARCH_STATE_MASK, true);
}

bool AutoCloseInactiveFiles(time_t now)
{
    // The first call starts the count, so a blocked first pass is not measured from 1970.
    if (g_lastPass == 0)
        g_lastPass = now;
    const bool saving = IsSavingThreadRunning();
    CKVMutex& listLock = theFileList.GetLock();
    if (saving || !LockWithDiagnostics(listLock, kListWaitMs)) {
        if (now - g_lastPass > kTraceAfterSeconds) {
            if (saving) {
                TraceOut("AutoCloseInactiveFiles timeout - OperationStarted\n");
                TraceActiveSavingThreads();
            } else {
                TraceOut("AutoCloseInactiveFiles timeout - FileListLocked\n");
            }
            // Restarting the count limits the trace to about one in ten minutes while the passes
            // stay blocked.
            g_lastPass = now;
        }
        return false;
    }
    g_lastPass = now;
    // AutoArchive switches the warning off and does not restore it, so the earlier setting is kept
    // here and put back after the loop.
    const bool warningAllowed = SetJournalSizeWarningAllowed(false);
    for (CFileList::POSITION at = theFileList.GetNext(0, true); at != 0; at = theFileList.GetNext(at, true))
        if (CFileData* file = theFileList.GetFile(at)) {
            file->AutoArchive(now);
            ReleaseIfIdle(file, now);
        }
    SetJournalSizeWarningAllowed(warningAllowed);
    listLock.Unlock();
    return true;
}

namespace {

bool ShowsResults(CFileData* file) { return file->GetVisibleCount() > 0; }

// Closes one marked file (and first the marked files inside it); answers whether it went.
void CloseMarked(CFileData* file, bool keepHits, bool reset)
{
    ReleaseMarkedFilesInside(file, keepHits, reset);
    // Saved in every case: a file the search only read has nothing to write, and one the user
    // changed meanwhile keeps its changes.
    if (file->Close(true))
        SetSearchState(file, FSS_NONE);
}

void ReleaseOne(CFileData* file, bool keepHits, bool reset)
{
    if (GetSearchState(file) == FSS_NONE)
        return;
    // Turns kept files (3) back into closable ones; unmarked files have already returned above.
    if (reset)
        SetSearchState(file, FSS_LOADED_BY_SEARCH);
    if (GetSearchState(file) != FSS_LOADED_BY_SEARCH)
        return;
    if (keepHits && ShowsResults(file))
        return;
    CloseMarked(file, keepHits, reset);
}

} // namespace

void ReleaseMarkedFiles(bool keepHits, bool reset, CElementData* scope)
{
    // The inner release takes this lock again on the same thread, so it must be re-entrant.
    // Closing a file can change the list, hence the walk over a snapshot; Contains must come
    // before any use of the pointer, since an earlier round may have closed that file.
    CKVLock lock(theFileList.GetLock());
    for (CFileData* file : theFileList.Snapshot())
        if (theFileList.Contains(file) && file->IsLoaded() && IsStrictlyInside(file, scope))
            ReleaseOne(file, keepHits, reset);
}

void ReleaseMarkedFilesInside(CFileData* file, bool keepHits, bool reset)
{
    CKVLock lock(theFileList.GetLock());
    for (CFileData* inside : theFileList.Snapshot())
        if (inside != file && theFileList.Contains(inside) && inside->IsLoaded() && inside->IsBelow(file) &&
            GetSearchState(inside) != FSS_NONE)
            ReleaseOne(inside, keepHits, reset);
}

void KeepMarkedFiles(CElementData* scope)
{
    CKVLock lock(theFileList.GetLock());
    for (CFileData* file : theFileList.Snapshot())
        if (theFileList.Contains(file) && file->IsLoaded() && IsStrictlyInside(file, scope))
            SetSearchState(file, GetSearchState(file) != FSS_NONE ? FSS_KEPT : FSS_NONE);
}

bool IsArchiveFileItem(const CElementData* file)
{
    std::string caption;
    const_cast<CElementData*>(file)->GetCaption(caption);
    return caption.find("Archive for ") != std::string::npos && caption.find(" - Archived on: ") != std::string::npos;
}

void ReleaseFilterFiles(CElementData* keep)
{
    // Clearing the marks from keep upwards comes first, or the release below could close the very
    // files that hold it.
    for (CElementData* up = keep; up; up = up->GetParentElement())
        if (CFileData* file = up->AsFile())
            SetSearchState(file, FSS_NONE);
    ReleaseMarkedFiles(false, false, nullptr);
}
