// Opening, loading, creating and closing data files.

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <optional>
#include <thread>

#include "datafiles/DataFilesHost.h"
#include "datafiles/FileData.h"
#include "datafiles/RemoteFile.h"
#include "datafiles/Salvage.h"
#include "datafiles/FileDataInternal.h"
#include "datafiles/FileError.h"
#include "datafiles/FileSaving.h"
#include "elements/ElementModel.h"
#include "elements/ElementsHost.h"
#include "datafiles/FileDataInternal.h"
#include "datafiles/FileList.h"
#include "datafiles/Backup.h"
#include "datafiles/Journal.h"
#include "foundation/AppUtil.h"
#include "foundation/Threads.h"
#include "foundation/UsageRecords.h"
#include "foundation/UtilFiles.h"
#include "foundation/Messages.h"
#include "foundation/WaitCursor.h"
#include "platform/File.h"
#include "platform/ProcessHeap.h"
#include "platform/UiBridge.h"
#include "topics/TopicsHost.h"

namespace {

constexpr int MainThreadListWaitMs = 3000;
constexpr std::uint64_t FourGiB = 4ull << 30;

} // namespace

bool IsSearchRunning() { return IsSearchLoadingFiles() || DataFilesHost().application.Get().IsSearchRunning(); }

namespace {

constexpr int kTitleOpen = 61440;
constexpr int kTitleSaveAs = 61441;
constexpr int kTitleNewFile = 31;

std::string TitleText(int id)
{
    switch (id) {
    case kTitleOpen: return "Open";
    case kTitleSaveAs: return "Save As";
    default: return "New File";
    }
}

bool RunDataFileDialog(CDataFileDialogRequest& request)
{
    return DataFilesHost().application.Get().ShowDataFileDialog(request);
}

bool HoldsInvalidNameCharacter(const std::string& name)
{
    for (unsigned char c : name)
        if (c < 32 || std::strchr("\\/:*?\"<>|", c) != nullptr)
            return true;
    return false;
}

} // namespace

std::string GetDataFileFilter(bool saving, bool olderFormatChoice)
{
    std::string filter = "Korvane Bases (*.kvb)|*.kvb|";
    if (!saving)
        filter += "Korvane (*.zq)|*.zq|Pellmora Files (*.plm)|*.plm|";
    else if (olderFormatChoice)
        filter += "Korvane 8 (*.kvb)|*.kvb|";
    return filter + "|";
}

bool CFileData::ChooseNewPath(int folderKind, bool saving, std::string& extension, bool newFile)
{
    CDataFileDialogRequest request;
    request.saving = saving;
    request.folderKind = folderKind;
    request.title = TitleText(!saving ? kTitleOpen : newFile ? kTitleNewFile : kTitleSaveAs);
    request.filter = GetDataFileFilter(saving, folderKind == 3);
    if (newFile) {
        std::string name = GetFileNamePart(m_strPath);
        StripExtension(name);
        request.path = HoldsInvalidNameCharacter(name) ? std::string() : name;
    } else {
        request.path = GetFullPath();
    }
    request.extension = extension;
    request.readOnly = (GetAttributes() & Attr::ReadOnly) != 0;
    const CElementData* root = CElementModel::GetRootFile();
    const CFileData* rootFile = root ? const_cast<CElementData*>(root)->AsFile() : nullptr;
    for (;;) {
        if (!RunDataFileDialog(request) || request.path.empty())
            return false;
        if (rootFile && rootFile != this && IsSameFileOnDisk(request.path, rootFile->GetFullPath())) {
            SafeMessageBox("This file name is reserved.\nSelect another name.", Msg::IconExclamation);
            continue;
        }
        break;
    }
    if (!saving)
        SetReadOnly(request.readOnly);
    if (folderKind == 3 && request.chosenFilter >= 1)
        m_nGeneration = 10 - request.chosenFilter;
    extension = request.extension;
    SetPath(request.path);
    return true;
}

bool CFileData::ChooseWritablePath(std::string& path, bool readOnly)
{
    CDataFileDialogRequest request;
    request.title = TitleText(kTitleNewFile);
    request.filter = GetDataFileFilter(true, false);
    request.path = path;
    request.extension = "kvb";
    request.readOnly = readOnly;
    for (;;) {
        if (!RunDataFileDialog(request) || request.path.empty())
            return false;
        if (FindOpenFile(request.path, true, this) == nullptr)
            break;
        SafeMessageBox("This file is already in use by Korvane.\nPlease, select another name.", Msg::IconExclamation);
    }
    path = request.path;
    return true;
}

namespace {

// Whether the disk of path has room for the file's estimated size, over what path holds now.
bool RoomForWriting(CFileData& file, const std::string& path)
{
    const std::int64_t estimate = file.GetArchiveSize();
    const std::int64_t free = GetFreeDiskSpace(GetPathRoot(path), GetFileSizeByName(path));
    if (free > 0 && std::uint64_t(free) < FourGiB && free < estimate) {
        TraceOut("Room required: %ld\n", long(estimate));
        return false;
    }
    return true;
}

// The offer to open a file that cannot be opened for writing in the read-only mode.
std::string ReadOnlyQuestion(const std::string& path, bool sharingViolation)
{
    if (!sharingViolation)
        return path + "\n\nThis file cannot be accessed. Check file read-only\nattribute in the file "
                      "properties via explorer.\nClick OK to open in the READ-ONLY mode.";
    std::string holder;
    CUsageRecords* usage = CUsageRecords::GetInstance();
    if (usage != nullptr && usage->FindInUsageFile(path, holder))
        return path + "\n\nThis file cannot be accessed because it is un use\nby " + holder +
               ". Click OK to open in the READ-ONLY\nmode.";
    return path + "\n\nThis file cannot be accessed and may be open\nby someone else. "
                  "Click OK to open in the READ-ONLY\nmode.";
}

} // namespace

FileResult CFileData::OpenFileHandle(std::string& path, bool& readOnly, bool writing, int options)
{
    const int32_t stage = writing ? FE_WRITING : FE_READING;
    if (writing && !path.empty() && path[0] != '\\' && !RoomForWriting(*this, path))
        return FE_DISK_FULL | FE_WRITING;
    if (!writing && FindOpenFile(path, true, this) != nullptr)
        return FE_ALREADY_OPEN | FE_READING;
    if (!m_pFile)
        m_pFile = std::make_unique<CFile>();

    bool noCreate = (options & OF_NO_CREATE) != 0;
    for (;;) {
        UINT mode = readOnly ? (CFile::modeRead | CFile::shareDenyNone)
                             : (CFile::modeReadWrite | CFile::shareDenyWrite);
        if (writing)
            mode = CFile::modeCreate | CFile::modeReadWrite | CFile::shareDenyWrite;
        CFileException error;
        if (m_pFile->Open(path.c_str(), mode, &error)) {
            if (HasFileFlag(FDF_SHARED))
                if (CUsageRecords* usage = CUsageRecords::GetInstance())
                    usage->AddRecord(path, readOnly);
            return 0;
        }
        switch (error.m_cause) {
        case CFileException::fileNotFound: {
            if (writing || readOnly || IsSearchRunning())
                return FE_NO_FILE | stage;
            if (options & OF_RECOVER) {
                SafeMessageBox("File not found:\n" + path, Msg::IconStop);
                std::string source;
                IDataFileHost& host = DataFilesHost().application.Get();
                const int answer = host.AskRecovery(path, GetRecoverySources(this), source);
                if (answer == 0) {
                    // The chosen backup is copied, never used up.
                    if (!FileExists(source) || !CopyWholeFile(source, path))
                        return FE_NO_FILE | stage;
                    continue;
                }
                if (answer != 1)
                    return FE_CANCELED | stage;
                noCreate = false;
            }
            if (noCreate)
                return FE_NO_FILE | stage;
            std::this_thread::yield();
            CFileException created;
            if (m_pFile->Open(path.c_str(), mode | CFile::modeCreate, &created)) {
                SetFileFlag(FDF_CREATED_EMPTY, true);
                return FE_CREATED;
            }
            return FileErrorFromException(created, stage);
        }
        case CFileException::badPath:
            if (writing && (options & (OF_FALLBACK | OF_ASK))) {
                if (options & OF_ASK) {
                    if (SafeMessageBox(GetPathString() + "\nThis path is invalid.\nClick OK to enter a new path",
                                            Msg::OkCancel | Msg::IconQuestion) != Msg::IdOk)
                        return FE_CANCELED | stage;
                }
                if (!ChooseWritablePath(path, GetAttributes() & Attr::ReadOnly))
                    return FE_CANCELED | stage;
                continue;
            }
            return FE_NOT_FOUND | stage;
        case CFileException::tooManyOpenFiles:
            return FE_TOO_MANY_OPEN | stage;
        case CFileException::directoryFull:
        case CFileException::diskFull:
            return FE_DISK_FULL | stage;
        case CFileException::sharingViolation:
        case CFileException::accessDenied: {
            if (error.m_cause == CFileException::sharingViolation && writing)
                return FE_ACCESS_DENIED | stage;
            if (!FileExists(path))
                return FE_NO_FILE | stage;
            if (writing || readOnly || !(options & (OF_FALLBACK | OF_ASK)))
                return FE_ACCESS_DENIED | stage;
            if ((options & OF_ASK) && !IsSearchRunning()) {
                const std::string question = ReadOnlyQuestion(path, error.m_cause == CFileException::sharingViolation);
                if (SafeMessageBox(question, Msg::OkCancel | Msg::IconQuestion) != Msg::IdOk)
                    return FE_CANCELED | stage;
            }
            readOnly = true;
            continue;
        }
        default:
            return FE_GENERIC | stage;
        }
    }
}

FileResult CFileData::OpenFile(bool writing, int options)
{
    const std::string full = GetFullPath();
    const bool opening = GetState() == FileState::Unloaded;
    const bool looking = !IsLoaded() && IsUiThread();
    if (looking)
        SetStatusText("Looking for " + m_strPath + "...");
    bool readOnly = (GetAttributes() & Attr::ReadOnly) != 0 || (GetParent() != nullptr && GetParent()->GetReadOnlySource() != nullptr);
    if (HasFileFlag(FDF_SHARED) && !IsReadOnlyMode() && !IsLoaded() && FileExists(full))
        readOnly = true;
    if (!CloseFile())
        return FE_GENERIC;
    if (opening)
        SetState(FileState::Opening);
    std::string path = full;
    const FileResult code = OpenFileHandle(path, readOnly, writing, options);
    if (looking)
        RestoreStatusText();
    if (code == 0 || code == FE_CREATED) {
        // A damaged item stays damaged until its salvage or a whole read.
        if (GetState() != FileState::Damaged)
            SetState(readOnly ? FileState::ReadOnly : FileState::Loaded);
        if (HasFileFlag(FDF_SHARED))
            WatchFolder();
    } else if (opening) {
        SetState(FileState::Unloaded);
    }
    return code;
}

FileResult CFileData::LoadWithProgress(int options)
{
    CElementLocker lock(this);
    lock.Lock();
    const bool wasLoaded = IsLoaded();
    int32_t code = 0;
    if (!wasLoaded)
        code = OpenFile(false, options);
    if (code >= 0) {
        struct stat st {};
        if (stat(GetFullPath().c_str(), &st) == 0)
            m_RecordedModTime = CTime(DWORD(st.st_mtime));
        m_diskStamp = ReadDiskStamp(GetFullPath());
        m_nPinlessLoadMark = UINT64_MAX;
        const uint64_t pinnedBefore = GetPinnedUpReadCount();
        if (code != FE_CREATED) {
            const FileState opened = GetState();
            {
                std::optional<CLargeReadHeap> largeRead;
                if (uint64_t(st.st_size) >= kLargeReadBytes)
                    largeRead.emplace();
                code = ArchiveFile(false);
            }
            const bool readWhole = code >= 0 && !IsPartlyLoaded();
            if (code < 0 && !wasLoaded)
                code = SalvageCorrupted(code);
            DropDamagedRest();
            // Salvaged in place: the items read and the recovery topic are the file's.
            if (code >= 0 && IsPartlyLoaded())
                SetState(opened == FileState::Damaged ? FileState::Loaded : opened);
            if (IsReadOnlyMode())
                CloseFile();
            if (code < 0) {
                TraceOut("%s: Loading aborted\n  Error = %lx, Size = %d\n", GetPathString().c_str(),
                         static_cast<unsigned long>(uint32_t(code)), GetSubtreeCount());
                if (!wasLoaded) {
                    CloseFile();
                    SetState(FileState::Unloaded);
                    SetExpanded(false);
                }
            } else {
                m_LastActivity = m_LastChange = CTime::GetCurrentTime();
                if (readWhole && !wasLoaded && GetState() != FileState::Damaged)
                    RemoveStaleTempSave();
                if (FileExists(GetJournalPath(this)))
                    GetJournal()->Restore();
                SeriesBackupAfterLoad(this);
                // A file loaded before may hold pinned-up items whose windows were not made.
                if (!wasLoaded && GetPinnedUpReadCount() == pinnedBefore)
                    m_nPinlessLoadMark = pinnedBefore;
                DataFilesHost().application.Get().OnDataFileLoaded(this);
            }
        }
    }
    if (code >= 0)
        m_ArchiveSkipTime = CTime::GetCurrentTime();
    return code;
}

void CFileData::CreateLoadedPinups()
{
    if (m_nPinlessLoadMark == GetPinnedUpReadCount()) {
        CElementData::CreateAllPinups(); // the file item's own
        return;
    }
    CreateAllPinups();
}

FileResult CFileData::CreateNew(bool newFile, const std::string& path)
{
    if (!newFile && !IsLoaded())
        return 0;
    const std::string oldPath = m_strPath;
    if (path.empty()) {
        std::string extension = "kvb";
        if (!ChooseNewPath(newFile ? 1 : 3, true, extension, newFile))
            return FE_CANCELED;
    } else {
        SetPath(path);
    }
    if (!newFile) {
        CloseFile();
        SetState(FileState::Unloaded);
    }
    SetFileFlag(FDF_CREATED_EMPTY, true);
    const uint32_t oldAttributes = GetAttributes();
    SetAttributesRaw(oldAttributes & ~Attr::ReadOnly);
    auto restore = [&] {
        if (!oldPath.empty())
            m_strPath = oldPath;
        if (!newFile) {
            SetAttributesRaw(oldAttributes);
            // The caller reports the failure of the new path. When the old file will not open
            // again its items stay, read-only: without a handle their changes would go unsaved.
            if ((oldAttributes & Attr::ReadOnly) == 0 && OpenFile(false, OF_NO_CREATE) < 0)
                SetState(FileState::ReadOnly);
        }
    };
    int32_t code = OpenFile(false, OF_ASK);
    if (code < 0) {
        restore();
        return code;
    }
    SetModified(false);
    const bool marker = GetAutomaticSaveMarker();
    SetAutomaticSaveMarker(true);
    code = Save(true);
    // A file made for a site goes there at once; a failed upload makes nothing.
    if (code >= 0 && m_pRemote && m_pRemote->m_bConfirmed) {
        SetFileFlag(FDF_CLOSE_ON_STARTUP, true);
        m_pRemote->m_strLocalPath = GetFullPath();
        if (!m_pRemote->Upload(false, true, true, true, IsShared(), IsShared()))
            code = FE_CANCELED;
    }
    if (code < 0) {
        restore();
    } else {
        code = OpenFile(false, OF_NO_CREATE | OF_ASK);
    }
    SetAutomaticSaveMarker(marker);
    if (newFile) {
        if (HasFileFlag(FDF_ENCRYPTED)) {
            m_nIdleMinutes = 5;
            m_nReleaseMode = 1;
        } else {
            m_nIdleMinutes = 3;
            m_nReleaseMode = HasFileFlag(FDF_SHARED) ? 2 : 0;
        }
    }
    return code;
}

bool CFileData::CloseFile()
{
    if (IsHandleOpen()) {
        if (HasFileFlag(FDF_SHARED))
            if (CUsageRecords* usage = CUsageRecords::GetInstance())
                usage->RemoveRecord(GetFullPath());
        try {
            m_pFile->Close();
        } catch (const CFileException&) {
            return false;
        }
    }
    SetFileFlag(FDF_OVERSIZED, false);
    return true;
}

bool CFileData::Close(bool save)
{
    if (!IsLoaded())
        return true;
    // The list's lock first, then the item's: the one order of every thread.
    CKVLock listLock(theFileList.GetLock(), IsUiThread() ? MainThreadListWaitMs : INFINITE_WAIT);
    if (!listLock.IsLocked())
        return false;
    CElementLocker itemLock(this);
    itemLock.Lock();
    if (save && !ISyncSaveAll(this, 0, true, false)) {
        SafeMessageBox("File could not be saved properly.\nAborting operation.", Msg::IconStop);
        return false;
    }
    const FileState before = GetState();
    SetState(FileState::Closing);
    if (!CloseFile()) {
        SetState(before);
        SafeMessageBox("File could not be closed. Aborting.", Msg::IconStop);
        return false;
    }
    const bool archiving = HasFileFlag(FDF_ARCHIVING);
    SetFileFlag(FDF_ARCHIVING, false);
    {
        CModificationLocker noMarks;
        noMarks.Lock();
        DeleteAllChildren();
    }
    SetFileFlag(FDF_ARCHIVING, archiving);
    m_pFileContexts = std::make_unique<CContextIDs>();
    TopicsHost().map.Get().OnTopicChildrenChanged(this);
    SetPassword(nullptr);
    if (m_pMonitor)
        m_pMonitor->Stop();
    SetState(FileState::Unloaded);
    return true;
}

