#pragma once
// The data-file item: a topic whose children are kept in a ".kvb" file of its own, and the root
// of the tree. Loading, saving, closing and opening of data files.
//
// Life cycle of a data file (CFileData::GetState, changed only through CFileData::SetState):
//
//   +----------+   OpenFile    +---------+
//   | Unloaded |-------------->| Opening |
//   |          |<--------------|         |
//   +----------+  not opened   +---------+
//     ^   ^  |                   |     |
//     |   |  | give back         |     | read-only
//     |   |  |          writable v     v
//     |   |  +-------------> +--------+ release  +----------+
//     |   |                  | Loaded |<-------->| ReadOnly |
//     |   |                  +--------+  regain  +----------+
//     |   |                    ^    |  damaged     |    ^
//     |   |           salvaged |    v  read        v    | salvaged
//     |   |                  +---------------------------+
//     |   +------------------|          Damaged          |
//     |  failed read, reload +---------------------------+
//     |  (also from Loaded, ReadOnly)
//     |
//     |   +---------+
//     +---| Closing |<-- Loaded, ReadOnly, Damaged: Close, after its save
//         +---------+    (a handle that would not close goes back)
//
//   Saving: Loaded, ReadOnly, Damaged -> Saving -> the state it came from, while ArchiveFile
//   writes the content (the data file, or a backup copy of it).
//
// Allowed transitions (setting the present state again is always allowed):
//   Unloaded -> Opening                     a load (or an opening of the handle) begins
//   Unloaded -> Loaded, ReadOnly, Damaged   a failed reload gives back the items kept aside
//   Opening  -> Loaded, ReadOnly            the handle is open for writing, or for reading only
//   Opening  -> Unloaded                    the file could not be opened
//   Loaded  <-> ReadOnly                    write access released or regained
//   Loaded, ReadOnly -> Damaged             a read stopped on damaged data (partly loaded)
//   Damaged  -> Loaded, ReadOnly            salvaged, or read again whole
//   Loaded, ReadOnly, Damaged -> Saving -> Loaded, ReadOnly, Damaged
//   Loaded, ReadOnly, Damaged -> Closing -> Unloaded (or back, when the handle would not close)
//   Loaded, ReadOnly, Damaged -> Unloaded   a failed read or a reload drops the file at once
// Everything else (an Opening that saves or closes, a Saving that closes or unloads, a Closing
// that saves ...) is refused.

#include <cstdint>
#include <ctime>
#include <memory>
#include <set>
#include <string>

#include "datafiles/FileDataPaths.h"
#include "datafiles/FileError.h"
#include "datafiles/FolderWatch.h"
#include "datafiles/PasswordCopy.h"
#include "datafiles/PreviousFormat.h"
#include "platform/Time.h"
#include "topics/CollData.h"

class CFile;
class CImmediateBackupQueue;
class CRemoteFile;
class CSeriesBackupState;
class CZFileBase;
class ThSaveFile;

// Flag word of a data-file item.
constexpr uint32_t FDF_WAS_LOADED = 0x1;
constexpr uint32_t FDF_SHARED = 0x2;
constexpr uint32_t FDF_LAST_SAVE_MANUAL = 0x4;
constexpr uint32_t FDF_CREATED_EMPTY = 0x8;
constexpr uint32_t FDF_CREATE_BAK = 0x10;
constexpr uint32_t FDF_CLOSE_ON_STARTUP = 0x20;
constexpr uint32_t FDF_ENCRYPTED = 0x40;
constexpr uint32_t FDF_ALLOW_SENDING = 0x80;
constexpr uint32_t FDF_LOCAL_MAIL = 0x100;
constexpr uint32_t FDF_COMPRESSED = 0x200;
constexpr uint32_t FDF_KEEP_GENERATION = 0x400;
constexpr uint32_t FDF_OVERSIZED = 0x800;
// 0x1000, read-only mode, is the file's state (FileState::ReadOnly), not a flag.
constexpr uint32_t FDF_HAS_OLE_OBJECTS = 0x2000;
// Changes are not journalled: set while ArchiveFile runs, a salvage, or the journal's replay.
constexpr uint32_t FDF_ARCHIVING = 0x4000;
constexpr uint32_t FDF_AUTO_ARCHIVE = 0x8000;
constexpr uint32_t FDF_ARCHIVE_SKIP_MARKED = 0x10000;
constexpr uint32_t FDF_NO_ARCHIVE_AFTER_LOAD = 0x20000;
constexpr uint32_t FDF_MAIL_TRANSPORT = 0x40000;
constexpr uint32_t FDF_SEARCH_STATE_MASK = 0x180000;
constexpr uint32_t FDF_CONTENT_CHANGED = 0x200000;
constexpr uint32_t FDF_OTHER_CHANGE = 0x400000;

// The life cycle drawn at the top of this header.
enum class FileState : uint8_t { Unloaded, Opening, Loaded, ReadOnly, Saving, Closing, Damaged };

constexpr bool IsAllowedFileTransition(FileState from, FileState to)
{
    using S = FileState;
    if (from == to)
        return true;
    const bool loadedTo = to == S::Loaded || to == S::ReadOnly || to == S::Damaged;
    switch (from) {
    case S::Unloaded: return to == S::Opening || loadedTo;
    case S::Opening: return to == S::Loaded || to == S::ReadOnly || to == S::Unloaded;
    case S::Loaded:
    case S::ReadOnly: return loadedTo || to == S::Saving || to == S::Closing || to == S::Unloaded;
    case S::Damaged: return loadedTo || to == S::Saving || to == S::Closing || to == S::Unloaded;
    case S::Saving: return loadedTo;
    case S::Closing: return loadedTo || to == S::Unloaded;
    }
    return false;
}

// Its children are the items read from the file (also while it is written).
constexpr bool IsLoadedState(FileState s)
{
    return s == FileState::Loaded || s == FileState::ReadOnly || s == FileState::Saving || s == FileState::Damaged;
}

const char* GetFileStateName(FileState s);

// Answers the password of an encrypted file before the user is asked (empty for none).
class IPasswordProvider
{
public:
    virtual ~IPasswordProvider() = default;
    virtual std::string GetPassword(CFileData* item) = 0;
};

class CFileData : public CCollectionData, public IFileMonitorObserver
{
    KV_DECLARE_SERIAL(CFileData)

public:
    class CFileContext;

    CFileData();
    explicit CFileData(const CCollectionData& topic);
    CFileData(const CFileData& source);
    ~CFileData() override;

    // ---- Element operations ----
    void Serialize(CArchive& ar) override;
    CElementData* Clone() const override;
    CElementData* CreateSameType() const override { return new CFileData; }
    CFileData* AsFile() override { return this; }
    std::string GetTypeName() const override { return "File"; }
    int GetTypeCode() const override { return ET_FILE; }
    int GetSearchType() const override { return int(0x80000040u); }
    // The category of files a search may open: 0x80000001 loaded (not by the search), else
    // 0x80000004 shared (0x8 added when encrypted), 0x80000008 encrypted, 0x80000002 closed.
    uint32_t GetSearchCategory() const;
    // A closed file whose category the search may open is loaded for it (search state 1).
    int SearchStep(CSearchQuery* search, bool markedOnly) override;
    int GetKindIcon() override;
    // A shared file shows icon 62, and 88 while another user's release makes it available.
    void AppendKindStatusIcons(std::string& line) override;
    bool CanAcceptChild(CElementData* element) override;
    bool ContainsOversizedFile() const override;
    void ClearModified(bool recursive) override;
    void ArchiveChildren(CArchive& ar, int version) override;
    CElementContext* NewContext() const override;

    // ---- Contexts: the parent file's contexts (by position) mapped onto this file's own list
    // by GUID; the root file's list holds the contexts the user sees ----
    int Context_Select(int number, bool restore) override;
    void InsertContext(int number) override;
    void DeleteContext(int number) override;
    bool Context_Move(int number, int before) override;
    // Inserts a copy of the descriptor into the own list (at the end outside it), makes it current
    // and selects it.
    void InsertContextAt(int index, const CContextID& descriptor);
    CContextID* GetContext(int index) const;
    CContextID* GetCurrentContext() const { return GetContext(m_nCurrentContext); }
    int GetCurrentContextIndex() const { return m_nCurrentContext; }
    void SetCurrentContextIndex(int index) { m_nCurrentContext = int16_t(index); }
    int GetContextCount() const { return m_pFileContexts ? m_pFileContexts->GetCount() : 0; }
    CContextIDs* GetFileContextIDs() const { return m_pFileContexts.get(); }
    void SetFileContextIDs(CContextIDs* ids); // takes ownership
    int IndexOfContext(const CContextID* descriptor) const;
    // The first index other than skip whose name is name, or -1.
    int FindContextByName(const std::string& name, int skip) const;
    // Read-only rules: a file open in read-only mode makes its items read-only.
    CElementData* GetReadOnlySource() override;
    int GetReadOnlyCode() override;
    std::string GetReadOnlyReasonText(bool forItemInside) override;

    // ---- Shared files: write access is held only while the user changes something ----
    bool IsShared() const { return HasFileFlag(FDF_SHARED); }
    // Saves, closes the handle and enters read-only mode; false leaves the file writable.
    bool ReleaseWriteAccess();
    // Reopens for writing, reloading first when the file changed on disk. 0, FE_STILL_READ_ONLY
    // when the items were reloaded, or a failure code.
    FileResult RegainWriteAccess(bool background);
    bool HasChangedOnDisk() const;
    void SetReadOnlyMode(bool readOnly);
    void SetReadOnly(bool on) override;
    // Reloads the file; with a source that file takes the data file's place first (keepOld: the
    // two exchange names).
    FileResult RevertFrom(const std::string& source, bool keepOld);
    // The folder watch's note on the file (user-interface thread): the available-for-editing
    // mark of a loaded shared file becomes writable.
    void OnFileChangedOnDisk(bool writable, bool readable) override;
    CFileMonitor* GetFileMonitor() const { return m_pMonitor.get(); }
    uint8_t GetAvailableMark() const { return m_nAvailableMark.load(); }
    void SetAvailableMark(uint8_t mark) { m_nAvailableMark = mark; }
    // The end of a background upload of the remote copy: a release or closing that started it
    // makes the file read-only or unloads it; the record takes the request's results.
    void OnUploadFinished(bool failed);
    // The end of a background download of the remote copy: the copy is loaded (a loaded file is
    // reloaded), asking first when its format is converted. 0 or FE_STILL_READ_ONLY when loaded.
    FileResult OnDownloadFinished(bool failed);
    // Reads the header of the file at the stored path into this item (the thread's read version
    // is left at the file's); the version, or a failure code.
    FileResult ReadHeader();

    // ---- The item in its parent: permissions, deleting, notices and tips ----
    bool IsOperationAllowed(const COperationQuery& query, bool* answered) override;
    bool DeleteItem(const char* prompt = nullptr, bool noByDefault = false) override;
    // "Convert <path> into <kind>?": Msg::IdYes, Msg::IdNo or Msg::IdCancel.
    int ConfirmConvertInto(const std::string& kind);
    // A file not loaded stays as it is.
    int ChangeIntoSyncbase() override;
    // An item path starts with the file's full path and a zero byte; the rest is matched by
    // its shown children.
    bool GetPath(std::string& path) override;
    bool MatchPathComponent(std::string_view& rest, CElementData*& item) override;
    void OnMovedToRecycleBin() override;
    void NotifyParentChanged() override;
    void NotifyParentChangedEx(int contentChanged) override;
    int GetIconCount() override;
    std::string GetIconTip(int icon) override;
    std::string GetExternalFileName() override { return GetFullPath(); }
    bool IsSameAs(CElementData* other) override;
    bool CanJoinWith(CElementData* other) override;
    // While its element lock is held the item is being saved.
    bool IsBeingSaved() const { return HasState(State::HoldsLockSlot); }

    // ---- Paths ----
    void SetPath(const std::string& path); // relative to the data folder except for the root
    std::string GetPathString() const;
    std::string GetFullPath() const;
    // Companion files. Each has the name of the file-name rules unless that name is the data file
    // itself or another data file of the list, or another listed data file has the same
    // companion name and comes first (a ".kvb" file, then by path), or a file stands there that
    // the program did not write (and tag) as this file's companion of that kind; then "title 2",
    // "title 3" ... take its place, so that loading finds the same name again.
    enum class Companion { TempSave, Journal, Backup };
    std::string GetCompanionPath(Companion kind) const;
    // The same for the data file at own (the file a link of this item's path leads to).
    std::string GetCompanionPathOf(const std::string& own, Companion kind) const;
    // Tags a companion just written at path as this item's (or owner's, when given).
    void TagCompanion(Companion kind, const std::string& path, const std::string& owner = {}) const;
    // Removes the temporary save file of a save that a program did not live to finish, once
    // the data file was read whole; one that a running save holds stays.
    void RemoveStaleTempSave() const;
    // Opens the windows of the pinned-up items after a load. The walk over every item is left
    // out when the load read no pinned-up item and none has been read since.
    void CreateLoadedPinups();
    std::string GetTempSavePath() const { return GetCompanionPath(Companion::TempSave); }
    std::string GetBackupPath() const { return GetCompanionPath(Companion::Backup); }
    virtual bool IsRoot() const { return false; }

    // ---- State ----
    uint32_t GetFileFlags() const { return m_dwFileFlags.load(); }
    bool HasFileFlag(uint32_t bits) const { return (m_dwFileFlags.load() & bits) != 0; }
    void SetFileFlag(uint32_t bits, bool on);
    FileState GetState() const { return m_state.load(); }
    // The one way to change the state: a transition the life cycle refuses is a fault.
    void SetState(FileState next);
    bool IsLoaded() const { return IsLoadedState(m_state.load()); }
    // Loaded in read-only mode: its handle is closed after reading and it is never saved.
    bool IsReadOnlyMode() const { return m_state.load() == FileState::ReadOnly; }
    bool IsHandleOpen() const;
    // Sets or clears the too-large mark from the file's size against the maximum file size.
    void UpdateSizeLimitFlag();
    int GetFormatGeneration() const { return m_nGeneration; }
    void SetFormatGeneration(int generation) { m_nGeneration = generation; }
    int32_t GetSaveCounter() const { return m_nSaveCounter; }
    CTime GetLastActivityTime() const { return m_LastActivity; }
    void SetLastActivityTime(CTime t) { m_LastActivity = t; }
    CTime GetRecordedModificationTime() const { return m_RecordedModTime; }
    CTime GetLastChangeTime() const { return m_LastChange; }
    void SetLastChangeTime(CTime t) { m_LastChange = t; }
    // Release after idle minutes: mode 0 none, 1 close the file, 2 make it read-only.
    uint8_t GetReleaseMode() const { return m_nReleaseMode; }
    int GetIdleMinutes() const { return uint16_t(m_nIdleMinutes); }
    void SetReleaseSettings(uint8_t mode, int idleMinutes)
    {
        m_nReleaseMode = mode;
        m_nIdleMinutes = int16_t(idleMinutes);
    }
    // ---- Automatic archiving (the settings are stored in the file itself) ----
    struct AutoArchiveSettings {
        bool allow = false;
        bool keepMarked = false;     // items marked ToDo or with a tickler stay
        bool noRunAfterLoad = false;
        int32_t sizeMb = 50;         // megabytes of 1,000,000 bytes
        int32_t ageDays = 30;
        int32_t everyDays = 7;
        std::string location;        // empty: DefaultArchivePath of the file
    };
    AutoArchiveSettings GetAutoArchiveSettings() const;
    void SetAutoArchiveSettings(const AutoArchiveSettings& settings);
    // The trimmed location, or the one derived from the file's path when it is empty.
    std::string GetArchiveLocation() const;
    // The housekeeping pass's archiving check at the clock reading now.
    void AutoArchive(time_t now);
    // The estimated size of the whole file in bytes (0 while the item stays locked 100 ms).
    int64_t GetFileSizeEstimate();
    uint32_t GetLastArchiveCheck() const { return m_dwLastArchiveCheck; }
    void SetLastArchiveCheck(uint32_t when) { m_dwLastArchiveCheck = when; }
    void SetArchiveSkipTime(CTime when) { m_ArchiveSkipTime = when; }
    // A load that stopped on damaged data leaves the item partly read; it is never saved over
    // its complete original until it is loaded again.
    bool IsPartlyLoaded() const { return m_state.load() == FileState::Damaged; }

    // ---- Remote file (the record kept in the parent; null for a local file) ----
    CRemoteFile* GetRemoteFile() const { return m_pRemote.get(); }
    void SetRemoteFile(std::unique_ptr<CRemoteFile> record);
    bool IsOnHttpSite() const;

    // ---- Passwords ----
    void SetPassword(const char* password); // null or empty for none; zero-filled when replaced
    bool HasPassword() const { return !m_password.Empty(); }
    const char* GetKeptPassword() const { return m_password.Get(); }

    // ---- Power-loss journal and secondary backups (made on first use) ----
    CImmediateBackupQueue* GetJournal();
    CSeriesBackupState& GetSeriesBackupState();
    // The present content written from memory to target, the data file left alone.
    bool WriteBackupFile(const std::string& target);
    // Adds an unattached item: a loaded file takes it as its last child, a closed one gets it
    // appended on disk (the item is then deleted). 0, or -5 when it stays with the caller.
    int AppendToFile(CElementData* item, bool makeCurrent);
    // A read that met damaged data: the file is replaced by its ".bak" when there is one, the
    // damaged file kept aside; a "Data Recovery" topic lists what was saved. 0 when salvaged.
    FileResult SalvageCorrupted(int32_t code);
    int AddSeriesBackups(CCollectionData* recoveryTopic);
    void SetPasswordProvider(IPasswordProvider* provider) { m_pPasswordProvider = provider; }

    // ---- Copies in the attachment folder ----
    // The copies that the write now running stores by their path (full paths in capitals); the
    // set is emptied when an archive pass begins.
    void RegisterAttachmentCopy(const std::string& upperPath) { m_attachmentRegister.insert(upperPath); }
    const std::set<std::string>& GetAttachmentRegister() const { return m_attachmentRegister; }

    // ---- The file format ----
    FileResult ArchiveFile(bool store);
    FileResult ArchiveHeaderTag(bool store);
    FileResult ArchiveVersion(bool store);
    FileResult ArchiveFlags(bool store);
    FileResult AttachStream(bool store);
    FileResult ReadAppendedItems();
    void ArchiveFileData(CArchive& ar);

    // ---- Saving ----
    bool SaveInBackground(bool automatic); // true when a saving thread started
    FileResult Save(bool takeLock);
    FileResult SaveInFormat();
    FileResult SaveThroughTempFile();

    // ---- Loading and opening ----
    // Loads a closed item by the kind its stored path names: a file of the previous format or of
    // the older product is translated and saved as a new ".kvb" beside it or in the data folder.
    FileResult Load(bool interactive);
    FileResult Translate(DataFileKind kind);
    FileResult OpenFile(bool writing, int options);
    FileResult LoadWithProgress(int options);
    // With newFile the item gets a new file on disk; without, the loaded item is written under a
    // new path (save as). An empty path lets the user choose one.
    FileResult CreateNew(bool newFile, const std::string& path);
    // Lets the user choose a new path in the data-file dialog and stores it; false when cancelled.
    // Folder kind 3 (save as with the older-format choice) also sets the format generation.
    bool ChooseNewPath(int folderKind, bool saving, std::string& extension, bool newFile);
    FileResult OpenFileHandle(std::string& path, bool& readOnly, bool writing, int options);

    // ---- Closing ----
    bool CloseFile();
    // The open handle, for a caller that writes on through it; the item is left without one.
    std::unique_ptr<CFile> TakeFileHandle() { return std::move(m_pFile); }
    bool Close(bool save);

protected:
    void InitFileFields();

private:
    struct KeptPlace;
    FileResult ReloadForWriting();
    FileResult LoadTranslated(DataFileKind kind, bool interactive);
    FileResult TranslatePreviousFormat();
    FileResult TranslateOlderProduct();
    void WatchFolder();
    FileResult AttachReadingStream();
    FileResult TryKeptPassword(bool oldForm);
    // The save dialog after a bad path: a path no loaded data file holds, or false.
    bool ChooseWritablePath(std::string& path, bool readOnly);
    FileResult TryPassword(const char* password, bool oldForm);
    void AbortFile() noexcept;

    // Locks: every field below is read and written with the item's element lock held
    // (CElementLocker), except where a line says otherwise. Loading, saving, closing and the
    // backup writer take that lock after the save lock and the file list's lock.
    std::set<std::string> m_attachmentRegister;
    int32_t m_nArchiveSizeThreshold = 50;
    int32_t m_nArchiveAge = 30;
    int32_t m_nArchiveInterval = 7;
    std::string m_strArchiveLocation;
    CPasswordCopy m_password;
    std::string m_strPath;
    std::unique_ptr<CFile> m_pFile;
    int m_nGeneration = 9;
    CTime m_LastActivity;
    CTime m_LastChange;
    CTime m_RecordedModTime;
    struct DiskStamp
    {
        int64_t mtimeNs = 0; // 0: none recorded
        int64_t size = 0;
        uint64_t inode = 0;
        bool operator==(const DiskStamp&) const = default;
    };
    static DiskStamp ReadDiskStamp(const std::string& path);
    DiskStamp m_diskStamp;
    // The count of pinned-up items read when a load that read none ended; the maximum otherwise.
    uint64_t m_nPinlessLoadMark = UINT64_MAX;
    std::atomic<uint8_t> m_nAvailableMark{0}; // set by the folder watch's thread
    std::unique_ptr<CZFileBase> m_pBodyStream;
    int32_t m_nSaveCounter = 0;
    int32_t m_nPendingCounter = 0; // the counter written by the archive now running
    std::unique_ptr<CContextIDs> m_pFileContexts;
    int16_t m_nCurrentContext = -1;
    int16_t m_nIdleMinutes = 3;
    uint8_t m_nReleaseMode = 0;
    std::atomic<FileState> m_state{FileState::Unloaded}; // atomic: read without the lock by lookups and the timer
    std::atomic<uint32_t> m_dwFileFlags{0}; // atomic: flags are tested without the lock
    IPasswordProvider* m_pPasswordProvider = nullptr;
    uint32_t m_dwLastArchiveCheck = 0;
    CTime m_ArchiveSkipTime;
    std::unique_ptr<CImmediateBackupQueue> m_pJournal;     // made under a creation mutex; its queue locks itself
    std::unique_ptr<CSeriesBackupState> m_pSeriesState;    // made under the series-backup state mutex
    std::unique_ptr<CRemoteFile> m_pRemote;
    std::unique_ptr<CFileMonitor> m_pMonitor; // made at the first opening of a shared file
};

// The data-file item's context: the topic's, and whether the file was loaded in it.
class CFileData::CFileContext : public CCollectionData::CCollectionContext
{
public:
    void CopyFrom(const CElementContext& other) override;
    // The topic context's record, then the loaded mark as one byte.
    void Serialize(CArchive& ar, CElementData* item, int version) override;
    int32_t GetArchiveSize() const override;
    int32_t GetMemorySize(bool countSelf) const override;
    void Capture(CElementData* item) override;
    // Loads or closes the file as the context says.
    void Restore(CElementData* item) override;

    uint8_t loadedMark = 0; // bit 0: the file was loaded
};

class CRootFileData : public CFileData
{
    KV_DECLARE_SERIAL(CRootFileData)

public:
    CRootFileData() = default;
    bool IsRoot() const override { return true; }
    CElementData* CreateSameType() const override { return new CRootFileData; }

    // Switches the whole program to context number (-1: the current one).
    int Context_Select(int number, bool restore) override;
    bool Context_Move(int number, int before) override;
    // The current state into the current context; withPath also the current item's path.
    void CaptureContext(int withPath) override;
    // Stores path (or the current item's) into the current context; false while a switch runs or
    // the root is busy.
    bool CaptureCurrentItemPath(bool force, const CGuidPath* path);
    void SetContextFolder(const std::string& name);

    // The automatic save of every open data file (the housekeeping timer).
    void SaveAll();
    // The File Save command.
    // True when the files were saved here and now (a background save reports false).
    bool OnFileSave(bool automatic);
};

// Whether the file at path is a data file marked shared in its header.
bool IsSharedFileAtPath(const std::string& path);

// A search loads data files while one of these lives: failures stay silent, the password
// prompt offers Skip and Skip All, and those answers last for the search.
class CSearchFileLoading
{
public:
    CSearchFileLoading();
    ~CSearchFileLoading();
    CSearchFileLoading(const CSearchFileLoading&) = delete;
    CSearchFileLoading& operator=(const CSearchFileLoading&) = delete;
};
bool IsSearchLoadingFiles();
// The search's answers to the password prompt and to a damaged file: Skip All (no more encrypted,
// or damaged, files), Cancel (the search stops). A new search (a folder's activation) forgets them.
bool IsSearchSkippingEncrypted();
bool IsSearchStopRequested();
void ResetSearchPasswordAnswers();
// The entry of read-only tests and commands into CFileData::RegainWriteAccess; on a worker the
// user-interface thread runs it. 0, FE_STILL_READ_ONLY, E_FAIL or a failure code.
FileResult TryGainWriteAccess(CFileData* item, bool background);
// Every loaded, writable data file inside topic gives up its write access (before the topic is
// made read-only).
void ReleaseWriteAccessBelow(CElementData* topic);

// The filter list of the data-file dialog.
std::string GetDataFileFilter(bool saving, bool olderFormatChoice);

// Appends item's portable archive to the closed data file at path (an encrypted file is loaded,
// given the item and saved, so that nothing is stored in the clear). 0 or a result code.
int32_t AppendElementToFile(const std::string& path, CElementData* item);

// Lets the element factory make data-file items; called at start-up.
void RegisterDataFileKinds();
