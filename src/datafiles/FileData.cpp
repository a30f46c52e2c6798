/*
 * Implements a collection whose children live in a file of their own. Serialize handles the record
 * kept in the parent (path, flag word, idle minutes), while ArchiveFileData handles the archiving
 * settings and the contexts. Both branch on the format version, and their reading halves must
 * mirror the writing halves field by field. Each constructor enters the item in theFileList and
 * the destructor takes it out. The saving options and the remembered passwords are process-wide,
 * each under a mutex of its own.
 */
#include "datafiles/FileData.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <mutex>
#include <vector>

#include "datafiles/Backup.h"
#include "datafiles/FileFormat.h"
#include "datafiles/FilePasswords.h"
#include "datafiles/FileSaving.h"
#include "datafiles/PasswordCopy.h"
#include "datafiles/Journal.h"
#include "datafiles/FileDataInternal.h"
#include "datafiles/FileList.h"
#include "datafiles/RemoteFile.h"
#include "datafiles/compression.h"
#include "foundation/AppUtil.h"
#include "foundation/Threads.h"
#include "platform/Archive.h"
#include "platform/File.h"
#include "topics/ElementFactory.h"

KV_IMPLEMENT_SERIAL(CFileData, CCollectionData, 0)
KV_IMPLEMENT_SERIAL(CRootFileData, CFileData, 0)

namespace {

// Guards g_options, which is copied in and out whole, so no reader sees a half-changed set.
std::mutex g_optionsMutex;
SavingOptions g_options;
// Starts true, so a program that never reports a start-up phase counts as started.
std::atomic<bool> g_startupFinished{true};

// Record word of the item in its parent (b is its low byte).
constexpr uint16_t RW_LOADED = 1u << 1;
constexpr uint16_t RW_KEEP_GENERATION = 1u << 2;
constexpr uint16_t RW_MANUAL_SAVE = 1u << 4;
constexpr uint16_t RW_ENCRYPTED = 1u << 5;
constexpr uint16_t RW_CREATE_BAK = 1u << 6;
constexpr uint16_t RW_CLOSE_ON_STARTUP = 1u << 7;
// Bits 8 to 10 hold the release mode, so only 0 to 7 fit: mode 2 is stored as 0x0200.
constexpr int RW_RELEASE_SHIFT = 8;
constexpr uint16_t RW_RELEASE_MASK = 7u << RW_RELEASE_SHIFT;
constexpr uint16_t RW_SHARED = 1u << 11;
constexpr uint16_t RW_ALLOW_SENDING = 1u << 12;
constexpr uint16_t RW_REMOTE = 1u << 13;
// Set in each word written here. It tells the reader that bit 15 carries the local-mail flag;
// without it that flag follows the sending bit.
constexpr uint16_t RW_NEW_FORM = 1u << 14;
constexpr uint16_t RW_LOCAL_MAIL = 1u << 15;

} // namespace

SavingOptions GetSavingOptions()
{
    std::lock_guard<std::mutex> lock(g_optionsMutex);
    return g_options;
}

void SetSavingOptions(const SavingOptions& options)
{
    std::lock_guard<std::mutex> lock(g_optionsMutex);
    g_options = options;
}

void SetStartupFinished(bool finished) { g_startupFinished = finished; }
bool IsStartupFinished() { return g_startupFinished.load(); }

// ---- Construction ----

CFileData::CFileData()
{
    InitFileFields();
    theFileList.Add(this);
}

CFileData::CFileData(const CCollectionData& topic) : CCollectionData(topic, true)
{
    // Only the topic part is copied; the fields of the file start from their defaults.
    InitFileFields();
    theFileList.Add(this);
}

CFileData::CFileData(const CFileData& source) : CCollectionData(source, true)
{
    InitFileFields();
    // The settings a copy shares with its source. Flags outside this mask, such as FDF_WAS_LOADED
    // and FDF_OVERSIZED, describe the single item and are not taken over.
    const uint32_t taken = FDF_LAST_SAVE_MANUAL | FDF_CREATE_BAK | FDF_CLOSE_ON_STARTUP |
                           FDF_ENCRYPTED | FDF_SHARED | FDF_ALLOW_SENDING | FDF_AUTO_ARCHIVE |
                           FDF_ARCHIVE_SKIP_MARKED | FDF_NO_ARCHIVE_AFTER_LOAD | FDF_COMPRESSED |
                           FDF_KEEP_GENERATION | FDF_CONTENT_CHANGED | FDF_OTHER_CHANGE;
    // Bits in the mask come from the source even when clear there, so a source without
    // FDF_CREATE_BAK also switches off the default InitFileFields has just set.
    m_dwFileFlags = (m_dwFileFlags.load() & ~taken) | (source.m_dwFileFlags.load() & taken);
    m_RecordedModTime = source.m_RecordedModTime;
    m_strPath = source.m_strPath;
    m_nReleaseMode = source.m_nReleaseMode;
    m_nIdleMinutes = source.m_nIdleMinutes;
    m_nArchiveSizeThreshold = source.m_nArchiveSizeThreshold;
    m_nArchiveAge = source.m_nArchiveAge;
    m_nArchiveInterval = source.m_nArchiveInterval;
    m_strArchiveLocation = source.m_strArchiveLocation;
    // The copy gets its own text, so wiping one item's password leaves the other's intact.
    m_password = CPasswordCopy(source.m_password.Get());
    m_nGeneration = source.m_nGeneration;
    m_nCurrentContext = source.m_nCurrentContext;
    // Contexts and the remote record are cloned, not shared, because each item renumbers and frees
    // its own.
    if (source.m_pFileContexts)
        m_pFileContexts = std::make_unique<CContextIDs>(*source.m_pFileContexts);
    if (source.m_pRemote)
        m_pRemote = std::make_unique<CRemoteFile>(*source.m_pRemote);
    SetDisplayState(GetDisplayState() & ~(DS_EXPANDED | DS_EXPANDED_FILTER));
    // Entered last, when the fields are filled, because the list makes the item reachable from
    // elsewhere.
    theFileList.Add(this);
}

void CFileData::InitFileFields()
{
    uint32_t flags = FDF_ARCHIVE_SKIP_MARKED | FDF_NO_ARCHIVE_AFTER_LOAD;
    if (GetSavingOptions().createBaks)
        flags |= FDF_CREATE_BAK;
    m_dwFileFlags = flags;
    m_LastActivity = m_LastChange = m_ArchiveSkipTime = CTime::GetCurrentTime();
    // The list exists from construction on, and the context methods call it without a null test.
    m_pFileContexts = std::make_unique<CContextIDs>();
}

CFileData::~CFileData()
{
    m_pJournal.reset();
    // Stays locked to the end of the body, so nothing done while tearing down marks elements as
    // modified.
    CModificationLocker noMarks;
    noMarks.Lock();
    m_password.Wipe();
    // Leaves the list before the stream and the handle go, so nobody finds an item half taken
    // apart.
    theFileList.Remove(this);
    m_pBodyStream.reset();
    AbortFile();
}

CElementData* CFileData::Clone() const
{
    // A duplicate made for archiving becomes a plain topic; otherwise a second item would stand
    // for the same file path.
    if (IsDuplicating() && IsArchivingElement())
        return new CCollectionData(*this, true);
    return new CFileData(*this);
}

// ---- Element operations ----

void CFileData::SetRemoteFile(std::unique_ptr<CRemoteFile> record) { m_pRemote = std::move(record); }

bool CFileData::IsOnHttpSite() const { return m_pRemote && m_pRemote->IsHttp(); }

int CFileData::GetKindIcon()
{
    return IsReadOnlyMode() ? 84 : 26;
}

bool CFileData::CanAcceptChild(CElementData* element)
{
    // Children belong to the body of the file, so an item that is not loaded takes none.
    return IsLoaded() && CCollectionData::CanAcceptChild(element);
}

bool CFileData::ContainsOversizedFile() const
{
    return CCollectionData::ContainsOversizedFile() || HasFileFlag(FDF_OVERSIZED);
}

void CFileData::ClearModified(bool recursive)
{
    // With the handle open, even a recursive call clears just this item's own mark, and the
    // children keep theirs.
    if (IsHandleOpen() || !recursive)
        CElementData::ClearModified();
    else
        CCollectionData::ClearModified(true);
}

CElementData::CElementContext* CFileData::NewContext() const { return new CFileContext; }

void CFileData::CFileContext::CopyFrom(const CElementContext& other)
{
    CCollectionContext::CopyFrom(other);
    // A context of another kind has no mark to give, so the present one stays.
    if (auto* fileContext = dynamic_cast<const CFileContext*>(&other))
        loadedMark = fileContext->loadedMark;
}

void CFileData::CFileContext::Serialize(CArchive& ar, CElementData* item, int version)
{
    CCollectionContext::Serialize(ar, item, version);
    if (ar.IsStoring())
        ar << loadedMark;
    else
        ar >> loadedMark;
}

// The extra 1 is the byte of loadedMark that Serialize puts after the base part. A field added
// there must be counted here too.
int32_t CFileData::CFileContext::GetArchiveSize() const { return CCollectionContext::GetArchiveSize() + 1; }

int32_t CFileData::CFileContext::GetMemorySize(bool countSelf) const
{
    return countSelf ? int32_t(sizeof(*this)) : 0;
}

void CFileData::CFileContext::Capture(CElementData* item)
{
    CCollectionContext::Capture(item);
    // A file the record names as loaded but which is not open yet counts as loaded; otherwise a
    // capture before its restore would lose that it should be opened.
    if (CFileData* file = item ? item->AsFile() : nullptr)
        loadedMark = uint8_t((file->IsLoaded() || file->HasFileFlag(FDF_WAS_LOADED)) ? 1 : 0);
}

void CFileData::ArchiveChildren(CArchive&, int)
{
    // The record in the parent never carries the children: they live in the item's own file.
}

void CFileData::Serialize(CArchive& ar)
{
    CCollectionData::Serialize(ar);
    const int v = ar.IsStoring() ? GetWriteVersion() : GetReadVersion();
    if (ar.IsStoring()) {
        ar << m_strPath;
        const uint32_t f = GetFileFlags();
        // A loaded, automatically saved file with backups and release mode 2 and no other option
        // gives 0x4000 + 0x0002 + 0x0040 + 0x0200 = 0x4242.
        uint16_t w = RW_NEW_FORM;
        if (IsLoaded())
            w |= RW_LOADED;
        if (v >= 78 && (f & FDF_KEEP_GENERATION))
            w |= RW_KEEP_GENERATION;
        if (!IsAutomaticSave())
            w |= RW_MANUAL_SAVE;
        if (f & FDF_ENCRYPTED)
            w |= RW_ENCRYPTED;
        if (f & FDF_CREATE_BAK)
            w |= RW_CREATE_BAK;
        if (f & FDF_CLOSE_ON_STARTUP)
            w |= RW_CLOSE_ON_STARTUP;
        w |= uint16_t((m_nReleaseMode & 7u) << RW_RELEASE_SHIFT);
        if (f & FDF_SHARED)
            w |= RW_SHARED;
        if (f & FDF_ALLOW_SENDING)
            w |= RW_ALLOW_SENDING;
        if (f & FDF_LOCAL_MAIL)
            w |= RW_LOCAL_MAIL;
        // The bit and the record go together: the reader expects a remote record exactly when the
        // bit is set.
        const bool remote = m_pRemote && v >= 68;
        if (remote)
            w |= RW_REMOTE;
        // Up to version 60 only the low byte is written; 61 to 66 add mode and minutes as fields
        // of their own; from 67 the full word carries the mode. The bits above 7 are therefore
        // lost in the older forms.
        if (v <= 60) {
            ar << uint8_t(w);
        } else if (v <= 66) {
            ar << uint8_t(w) << m_nReleaseMode << m_nIdleMinutes;
        } else {
            ar << w << m_nIdleMinutes;
            if (remote)
                m_pRemote->Serialize(ar);
            // Only version 88 keeps the contexts in this record as well. Testing for a later
            // version here would shift all that is read after it.
            if (v == 88) {
                ar << int32_t(m_nCurrentContext);
                m_pFileContexts->Serialize(ar, v);
            }
        }
        return;
    }

    ar >> m_strPath;
    uint16_t w = 0;
    if (v <= 66) {
        uint8_t b = 0;
        ar >> b;
        w = b;
        if (v >= 61)
            ar >> m_nReleaseMode >> m_nIdleMinutes;
    } else {
        ar >> w >> m_nIdleMinutes;
        m_nReleaseMode = uint8_t((w & RW_RELEASE_MASK) >> RW_RELEASE_SHIFT);
    }
    // The bit becomes a wish, not a state: reading the record opens no file, and
    // CFileContext::Capture and Restore deal with the flag.
    SetFileFlag(FDF_WAS_LOADED, (w & RW_LOADED) != 0);
    if (v >= 78)
        SetFileFlag(FDF_KEEP_GENERATION, (w & RW_KEEP_GENERATION) != 0);
    // Before version 64 the bit is ignored and the flag stays as it was.
    if (v >= 64)
        SetFileFlag(FDF_LAST_SAVE_MANUAL, (w & RW_MANUAL_SAVE) != 0);
    SetFileFlag(FDF_ENCRYPTED, (w & RW_ENCRYPTED) != 0);
    SetFileFlag(FDF_CLOSE_ON_STARTUP, (w & RW_CLOSE_ON_STARTUP) != 0);
    if (v >= 67) {
        SetFileFlag(FDF_SHARED, (w & RW_SHARED) != 0);
        SetFileFlag(FDF_ALLOW_SENDING, (w & RW_ALLOW_SENDING) != 0);
        SetFileFlag(FDF_LOCAL_MAIL, (w & RW_NEW_FORM) ? (w & RW_LOCAL_MAIL) != 0 : (w & RW_ALLOW_SENDING) != 0);
        if ((w & RW_REMOTE) != 0 && v >= 68) {
            auto record = std::make_unique<CRemoteFile>();
            record->Serialize(ar);
            m_pRemote = std::move(record);
        } else {
            // An item read a second time must not keep a remote record that the new data lacks.
            m_pRemote.reset();
        }
        if (v == 88) {
            int32_t index = -1;
            ar >> index;
            // The index is stored in 32 bits but held in 16; -1 for no context survives the cast.
            m_nCurrentContext = int16_t(index);
            m_pFileContexts->Serialize(ar, v);
        }
    } else if (v <= 60) {
        // Versions up to 60 store neither value, so both are derived: an encrypted file gets 5
        // minutes and mode 1, another 3 minutes and mode 2 or 0. FDF_SHARED is whatever the item
        // already had, as its bit does not fit the single byte.
        m_nIdleMinutes = (w & RW_ENCRYPTED) ? 5 : 3;
        m_nReleaseMode = (w & RW_ENCRYPTED) ? 1 : (HasFileFlag(FDF_SHARED) ? 2 : 0);
    }
    // Idle time counts from the reading, not from whatever the fields held before.
    m_LastActivity = m_LastChange = CTime::GetCurrentTime();
}

void CFileData::ArchiveFileData(CArchive& ar)
{
    const int v = ar.IsStoring() ? GetWriteVersion() : GetReadVersion();
    if (ar.IsStoring()) {
        const uint32_t f = GetFileFlags();
        ar << m_dwLastArchiveCheck;
        // Up to KvbFirstTypeCodeVersion a 32-bit word holds the automatic archiving flag alone.
        // Later versions pack three flags into a byte: archiving on, marked items not skipped,
        // none after a load gives 1 + 4 = 5.
        if (v <= KvbFirstTypeCodeVersion)
            ar << uint32_t((f & FDF_AUTO_ARCHIVE) ? 1 : 0);
        else
            ar << uint8_t(((f & FDF_AUTO_ARCHIVE) ? 1 : 0) | ((f & FDF_ARCHIVE_SKIP_MARKED) ? 2 : 0) |
                          ((f & FDF_NO_ARCHIVE_AFTER_LOAD) ? 4 : 0));
        ar << m_nArchiveSizeThreshold << m_nArchiveAge << m_nArchiveInterval;
        if (v >= 89) {
            // From 89 up to the first type-code version the two other flags follow as bytes of
            // their own; later they are already in the packed byte.
            if (v <= KvbFirstTypeCodeVersion)
                ar << uint8_t((f & FDF_ARCHIVE_SKIP_MARKED) ? 1 : 0) << uint8_t((f & FDF_NO_ARCHIVE_AFTER_LOAD) ? 1 : 0);
            ar << m_strArchiveLocation;
        }
        if (v >= 88) {
            // The width of the index changes from 32 to 16 bits at this version. The reader must
            // branch at the same point, or the list after it is read from the wrong place.
            if (v <= KvbFirstTypeCodeVersion)
                ar << int32_t(m_nCurrentContext);
            else
                ar << m_nCurrentContext;
            m_pFileContexts->Serialize(ar, v);
        }
        return;
    }
    ar >> m_dwLastArchiveCheck;
    if (v <= KvbFirstTypeCodeVersion) {
        uint32_t autoArchive = 0;
        ar >> autoArchive;
        SetFileFlag(FDF_AUTO_ARCHIVE, (autoArchive & 1) != 0);
    } else {
        uint8_t bits = 0;
        ar >> bits;
        SetFileFlag(FDF_AUTO_ARCHIVE, (bits & 1) != 0);
        SetFileFlag(FDF_ARCHIVE_SKIP_MARKED, (bits & 2) != 0);
        SetFileFlag(FDF_NO_ARCHIVE_AFTER_LOAD, (bits & 4) != 0);
    }
    ar >> m_nArchiveSizeThreshold >> m_nArchiveAge >> m_nArchiveInterval;
    // For versions before 89 the two skip flags and the archive location are not in the data and
    // keep their present values.
    if (v >= 89) {
        if (v <= KvbFirstTypeCodeVersion) {
            uint8_t skip = 0, noArchive = 0;
            ar >> skip >> noArchive;
            SetFileFlag(FDF_ARCHIVE_SKIP_MARKED, skip != 0);
            SetFileFlag(FDF_NO_ARCHIVE_AFTER_LOAD, noArchive != 0);
        }
        ar >> m_strArchiveLocation;
    }
    if (v >= 88) {
        if (v <= KvbFirstTypeCodeVersion) {
            int32_t index = -1;
            ar >> index;
            m_nCurrentContext = int16_t(index);
        } else {
            ar >> m_nCurrentContext;
        }
        m_pFileContexts->Serialize(ar, v);
    }
}

// ---- Paths and state ----

void CFileData::SetPath(const std::string& path)
{
    m_strPath = path;
    // Items below the root keep a path relative to the data folder, which GetFullPath expands
    // again; the root keeps its path as given.
    if (!IsRoot())
        MakeDataFolderRelative(m_strPath);
}

std::string CFileData::GetPathString() const
{
    return m_strPath;
}

std::string CFileData::GetFullPath() const
{
    // Works on a copy, so the stored path keeps its short form.
    std::string full = m_strPath;
    MakeAbsolutePath(full);
    return full;
}

void CFileData::SetFileFlag(uint32_t bits, bool on)
{
    // Each branch is one atomic operation, so threads changing different bits do not undo each
    // other's change.
    if (on)
        m_dwFileFlags |= bits;
    else
        m_dwFileFlags &= ~bits;
}

const char* GetFileStateName(FileState s)
{
    // The order must follow the values of FileState, since the value is the index and is not
    // checked.
    static const char* const names[] = {"unloaded", "opening", "loaded", "read-only", "saving", "closing", "damaged"};
    return names[static_cast<int>(s)];
}

void CFileData::SetState(FileState next)
{
    const FileState from = m_state.load();
    if (!IsAllowedFileTransition(from, next)) {
        TraceOut("%s: refused state change %s -> %s\n", m_strPath.c_str(), GetFileStateName(from), GetFileStateName(next));
        ASSERT_FAILED();
    }
    m_state = next;
}

bool CFileData::IsHandleOpen() const
{
    return m_pFile && m_pFile->IsOpen();
}

void CFileData::SetPassword(const char* password)
{
    // The move assignment wipes the old text before taking the new one; null or an empty string
    // leaves no password.
    m_password = CPasswordCopy(password);
}

void CFileData::AbortFile() noexcept
{
    if (m_pFile)
        m_pFile->Abort();
}

// ---- Remembered passwords ----

CPasswordCopy::CPasswordCopy(const char* password)
{
    // Null and empty both mean no password and leave m_text null.
    if (password == nullptr || password[0] == '\0')
        return;
    const std::size_t n = std::strlen(password);
    m_text = std::make_unique<char[]>(n + 1);
    std::memcpy(m_text.get(), password, n + 1);
}

CPasswordCopy& CPasswordCopy::operator=(CPasswordCopy&& other) noexcept
{
    // Without this test, assigning an object to itself would wipe the very text it is to keep.
    if (this != &other) {
        Wipe();
        m_text = std::move(other.m_text);
    }
    return *this;
}

void CPasswordCopy::Wipe() noexcept
{
    if (!m_text)
        return;
    // Volatile keeps the compiler from dropping writes to memory that is freed right after. The
    // loop ends at the terminating zero, so the whole text is overwritten.
    volatile char* p = m_text.get();
    while (*p != '\0')
        *p++ = '\0';
    m_text.reset();
}

namespace {
std::mutex g_passwordsMutex;
// Newest first. The list owns its copies: whatever ends it, each is wiped.
std::vector<CPasswordCopy> g_passwords;
} // namespace

void RememberPassword(const char* password)
{
    if (password == nullptr || password[0] == '\0')
        return;
    std::lock_guard<std::mutex> lock(g_passwordsMutex);
    // A known password moves to the front instead of being stored twice: A, B, C becomes C, A, B
    // when C is used again.
    for (auto it = g_passwords.begin(); it != g_passwords.end(); ++it)
        if (std::strcmp(it->Get(), password) == 0) {
            std::rotate(g_passwords.begin(), it, it + 1);
            return;
        }
    CPasswordCopy copy(password);
    g_passwords.insert(g_passwords.begin(), std::move(copy));
}

void ForgetAllPasswords()
{
    std::lock_guard<std::mutex> lock(g_passwordsMutex);
    g_passwords.clear();
}

CPasswordCopy TryRememberedPasswords(const std::function<bool(const char*)>& tryOne)
{
    // The lock is held while tryOne runs, so tryOne must not call RememberPassword,
    // ForgetAllPasswords or this function: the mutex is not recursive.
    std::lock_guard<std::mutex> lock(g_passwordsMutex);
    for (const CPasswordCopy& p : g_passwords)
        if (tryOne(p.Get()))
            return CPasswordCopy(p.Get());
    return CPasswordCopy();
}

namespace {
CElementData* NewFileData() { return new CFileData; }
} // namespace

void RegisterDataFileKinds()
{
    // Lets the element factory make an empty CFileData for ET_FILE; InstallDataFiles calls this at
    // installation.
    RegisterElementCreator(ET_FILE, &NewFileData);
}
