#include "datafiles/RemoteFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>

#include "datafiles/FileData.h"
#include "datafiles/FileList.h"
#include "datafiles/FileSaving.h"
#include "datafiles/RemoteLock.h"
#include "datafiles/RemoteTransfer.h"
#include "datafiles/RemoteTransferSite.h"
#include "foundation/Messages.h"
#include "foundation/Threads.h"
#include "foundation/UtilFiles.h"
#include "foundation/WaitCursor.h"
#include "platform/Registry.h"
#include "platform/UiBridge.h"
#include "topics/CollData.h"

KV_IMPLEMENT_SERIAL(CRemoteFile, CObject, 0)

namespace {

// Record version 4 adds the passive mode (3 the sync tag, 2 the port, 1 size and remote time).
int RecordVersionFor(int formatVersion) { return formatVersion < KvbFirstCloneMemberVersion ? 2 : 4; }

} // namespace

CRemoteFile::CRemoteFile() : m_timeRemote(1970, 1, 2, 0, 0, 0) {}

CRemoteFile::~CRemoteFile() { WipeSecret(m_strPassword); }

CRemoteFile& CRemoteFile::operator=(const CRemoteFile& other)
{
    if (this == &other)
        return *this;
    m_strURL = other.m_strURL;
    WipeSecret(m_strPassword);
    m_strPassword = other.m_strPassword;
    m_strUserID = other.m_strUserID;
    m_bAnonymousLogin = other.m_bAnonymousLogin;
    m_nSavePassword = other.m_nSavePassword;
    m_bPasswordFromFile = other.m_bPasswordFromFile;
    m_nDownloadSize = other.m_nDownloadSize;
    m_timeRemote = other.m_timeRemote;
    m_nPort = other.m_nPort;
    m_bPassiveMode = other.m_bPassiveMode;
    m_strLocalPath = other.m_strLocalPath;
    return *this;
}

void CRemoteFile::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        const int32_t version = RecordVersionFor(GetWriteVersion());
        // A remembered password lives in the private store; the file carries none.
        if (m_nSavePassword == 1) StorePassword();
        const std::string noPassword;
        ar << version << m_strURL << m_bAnonymousLogin << m_nSavePassword << noPassword << m_strUserID;
        ar << m_nDownloadSize << int32_t(m_timeRemote.GetTime()) << m_nPort;
        if (version >= 3)
            ar << m_nSyncTag;
        if (version >= 4)
            ar << m_bPassiveMode;
        return;
    }
    int32_t version = 0;
    ar >> version >> m_strURL >> m_bAnonymousLogin >> m_nSavePassword;
    WipeSecret(m_strPassword);
    ar >> m_strPassword >> m_strUserID;
    if (version >= 1) {
        int32_t remote = 0;
        ar >> m_nDownloadSize >> remote;
        m_timeRemote = CTime(DWORD(remote));
    }
    if (version >= 2)
        ar >> m_nPort;
    if (version >= 3)
        ar >> m_nSyncTag;
    if (version >= 4)
        ar >> m_bPassiveMode;
    // A file may carry a password (an older program's, or anyone's): it stays with this record
    // and never reaches the private store; a password the user stored for the site comes first.
    m_bPasswordFromFile = !m_strPassword.empty();
    if (m_nSavePassword == 1 && LoadStoredPassword())
        m_bPasswordFromFile = false;
}

// ---- Addresses ----

namespace {

const char* const kSchemes[] = {"ftp://", "ftps://", "http://", "https://"};

size_t SchemeLength(const std::string& address)
{
    for (const char* scheme : kSchemes)
        if (address.rfind(scheme, 0) == 0) return strlen(scheme);
    return 0;
}

const char kPasswordKey[] = "Software\\Korvane\\Remote Passwords";

std::string PasswordName(const CRemoteFile& record) { return record.m_strUserID + " " + record.m_strURL; }

} // namespace

bool CRemoteFile::ParseUrl(const std::string& address)
{
    const size_t p = SchemeLength(address);
    if (p == 0) return false;
    std::string url = address;
    const size_t at = CRemoteAddress::FindLoginEnd(url, p);
    const size_t colon = at == std::string::npos ? std::string::npos : url.find(':', p);
    if (colon != std::string::npos && colon < at) {
        m_strUserID = url.substr(p, colon - p);
        WipeSecret(m_strPassword);
        m_strPassword = url.substr(colon + 1, at - colon - 1);
        m_bAnonymousLogin = 0;
        // The login leaves the address; its copy in url is wiped with it.
        std::fill(url.begin() + long(p), url.begin() + long(at) + 1, '\0');
        url.erase(p, at - p + 1);
    }
    m_strURL = url;
    return true;
}

std::unique_ptr<CRemoteFile> CRemoteFile::FromUrl(const std::string& address)
{
    auto record = std::make_unique<CRemoteFile>();
    if (!record->ParseUrl(address)) return nullptr;
    return record;
}

bool CRemoteFile::IsDownloading() const { return m_pRequest && m_pRequest->m_bDownload; }
bool CRemoteFile::IsUploading() const { return m_pRequest && !m_pRequest->m_bDownload; }

// ---- Passwords ----

void CRemoteFile::StorePassword() const
{
    if (m_strPassword.empty() || m_bPasswordFromFile) return;
    GetRegistryStore().SetValue(kPasswordKey, PasswordName(*this), CRegValue::Text(m_strPassword));
}

void CRemoteFile::ForgetStoredPassword() const { GetRegistryStore().DeleteValue(kPasswordKey, PasswordName(*this)); }

bool CRemoteFile::LoadStoredPassword()
{
    std::optional<CRegValue> value = GetRegistryStore().GetValue(kPasswordKey, PasswordName(*this));
    if (!value || value->type != RegType::String || value->data.empty()) return false;
    WipeSecret(m_strPassword);
    m_strPassword = value->data;
    WipeSecret(value->data);
    return true;
}

void CRemoteFile::ForgetPasswordUnlessKept()
{
    if (m_nSavePassword == 1)
        StorePassword();
    else
        WipeSecret(m_strPassword);
}

bool CRemoteFile::AskLoginIfNeeded()
{
    if (m_bAnonymousLogin != 0 || m_strUserID.empty() || !m_strPassword.empty()) return true;
    if (m_nSavePassword == 1 && LoadStoredPassword()) return true;
    std::string user = m_strUserID;
    std::string password;
    int32_t remember = m_nSavePassword;
    COurWaitCursor wait("Connecting to Remote Site...");
    const int answer = AskOnUiThread("Authentication", [&] {
        return DataFilesHost().remoteTransfers.Get().AskLogin(user, password, remember) ? 1 : 2;
    });
    if (answer != 1) {
        WipeSecret(password);
        return false;
    }
    m_strUserID = user;
    WipeSecret(m_strPassword);
    m_strPassword = password;
    m_bPasswordFromFile = false;
    WipeSecret(password);
    if (m_nSavePassword != -1 || remember != -1) m_nSavePassword = remember;
    return true;
}

// ---- Transfers ----

namespace {

// Another item than the one holding self that has the address open.
bool IsOpenRemotely(const std::string& url, CFileData** found, const CRemoteFile* self)
{
    for (CFileData* item : theFileList.Snapshot()) {
        const CRemoteFile* record = item->GetRemoteFile();
        if (record && record != self && record->m_strURL == url && (item->IsLoaded() || record->m_pRequest)) {
            *found = item;
            return true;
        }
    }
    return false;
}

// Opens the copy for writing without cutting it, to prove that it can be written.
int ProveWritable(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return errno;
    ::close(fd);
    return 0;
}

} // namespace

// Empties the password at the end of an operation unless the record keeps it.
class CRemoteFile::CForgetPassword
{
public:
    explicit CForgetPassword(CRemoteFile* record) : m_record(record) {}
    ~CForgetPassword() { m_record->ForgetPasswordUnlessKept(); }

private:
    CRemoteFile* m_record;
};

CRemoteRequestPtr CRemoteFile::MakeRequest(std::string& localPath, bool noQuestion, bool reportBadAddress) const
{
    return CRemoteFileRequest::Create(m_strURL, m_strUserID, m_strPassword, localPath, m_nPort, m_bPassiveMode,
                                      noQuestion, false, reportBadAddress, false);
}

bool CRemoteFile::Connect(std::string& localPath, bool background, bool shared, bool reportBadAddress)
{
    if (!AskLoginIfNeeded()) return false;
    CForgetPassword forget(this);
    for (int attempt = 0; attempt < 100; ++attempt) {
        CRemoteRequestPtr request = MakeRequest(localPath, true, reportBadAddress);
        if (!request) return false;
        if (!shared) {
            CFileData* open = nullptr;
            if (IsOpenRemotely(m_strURL, &open, this)) {
                open->MakeCurrent(true, false, 0);
                return false;
            }
        }
        CreateFolderPath(GetFolderPart(localPath));
        if (!shared) {
            const int error = ProveWritable(localPath);
            if (error == EACCES || error == EPERM || error == EISDIR || error == EROFS || error == ETXTBSY) {
                MakeUniqueFileName(localPath);
                continue;
            }
            if (error != 0) {
                ReportFileError("Error opening file ...\n", localPath.c_str(), kFileGeneric);
                return false;
            }
        }
        request->m_nSyncTag = m_nSyncTag;
        request->m_bQuiet = m_bQuiet;
        request->m_nMaxBytes = m_nMaxDownloadBytes;
        request->m_bShared = shared;
        request->m_timeRemote = m_timeRemote.GetTime();
        m_nTransferState = RFS_DOWNLOADING;
        const bool ok = request->StartDownload(background);
        if (background && ok) {
            // The worker fills the request's time and size now: the end of the transfer takes them.
            m_bInSync = 1;
            m_timeLastRefresh = CTime::GetCurrentTime();
            m_pRequest = request.release();
            return true;
        }
        if (ok) {
            m_timeRemote = CTime(DWORD(request->m_timeRemote));
            m_bInSync = 1;
            m_timeLastRefresh = CTime::GetCurrentTime();
        }
        m_nDownloadSize = int32_t(request->m_nBytes);
        m_nTransferState = RFS_IDLE;
        return ok;
    }
    return false;
}

bool CRemoteFile::Upload(bool background, bool conflictCheck, bool noQuestion, bool tempName, bool lockRequired,
                         bool)
{
    m_bUploadFailed = 1;
    if (!AskLoginIfNeeded()) return false;
    CForgetPassword forget(this);
    std::string local = m_strLocalPath;
    CRemoteRequestPtr request = MakeRequest(local, noQuestion, true);
    if (!request) return false;
    request->m_nSyncTag = m_nSyncTag;
    request->m_bQuiet = m_bQuiet;
    request->m_timeRemote = m_timeRemote.GetTime();
    request->m_bConflictCheck = conflictCheck;
    CRemoteFileRequest* raw = request.get();
    m_pRequest = raw;
    bool ok = false;
    if (background) {
        ok = request.release()->StartUpload(true, tempName, lockRequired);
        if (!ok) {
            m_pRequest = nullptr;
            DeleteRemoteRequest(raw);
        }
        // A background upload counts as sent only when the main window hears that it ended well.
        return ok;
    }
    ok = request->StartUpload(false, tempName, lockRequired);
    m_pRequest = nullptr;
    if (ok) {
        m_timeRemote = CTime(DWORD(request->m_timeRemote));
        m_nUploadSize = int32_t(request->m_nBytes);
        m_bInSync = 1;
        m_bUploadFailed = 0;
    }
    return ok;
}

bool CRemoteFile::DeleteFromServer(bool reportErrors, bool shared)
{
    if (!AskLoginIfNeeded()) return false;
    CForgetPassword forget(this);
    std::string local = m_strLocalPath;
    CRemoteRequestPtr request = MakeRequest(local, true, true);
    bool ok = false;
    if (request) {
        m_pRequest = request.get();
        request->m_bShared = shared;
        COurWaitCursor wait("Connecting to Remote Site...");
        ok = request->DeleteOnServer(reportErrors);
        m_pRequest = nullptr;
    }
    m_nTransferState = RFS_DELETED;
    return ok;
}

bool CRemoteFile::SaveAndUpload()
{
    CFileData* item = FindOpenFile(m_strLocalPath, true);
    if (!item) return false;
    int32_t code = 0;
    {
        CElementLocker lock(item);
        lock.Lock();
        code = item->SaveInFormat();
    }
    if (code < 0) return false;
    return Upload(true, true, true, true, false);
}

// ---- Locks ----

namespace {

// Refreshes or removes the lock of one record from copies of its fields; it reports to the
// main window by the local path only, so a record closed meanwhile is simply not found.
class ThAccessLogRefresh : public ThKvw
{
public:
    ThAccessLogRefresh(const CRemoteFile& record, bool release, std::function<void()> onReleased = {})
        : m_onReleased(std::move(onReleased)), m_strURL(record.m_strURL), m_strPassword(record.m_strPassword), m_strUserID(record.m_strUserID),
          m_bAnonymousLogin(record.m_bAnonymousLogin), m_strLocalPath(record.m_strLocalPath), m_nRelease(release),
          m_nPort(record.m_nPort), m_bPassiveMode(record.m_bPassiveMode), m_answers(AskRemoteHostAnswers())
    {
    }
    ~ThAccessLogRefresh() override
    {
        Join();
        WipeSecret(m_strPassword);
    }
    std::string GetThreadClassName() const override { return "ThAccessLogRefresh"; }

protected:
    int Run() override
    {
        const int result = Refresh();
        WipeSecret(m_strPassword);
        if (!m_nRelease) {
            const std::string path = m_strLocalPath;
            PostToUiThread([path, result] { DataFilesHost().remoteTransfers.Get().OnLockRefreshed(path, result); });
        } else if (m_onReleased) {
            PostToUiThread(std::move(m_onReleased));
        }
        return 0;
    }

private:
    int Refresh()
    {
        CRemoteAddress address;
        if (!address.Parse(m_strURL) || address.service != CRemoteAddress::FTP) return 1;
        CRemoteLogin login;
        login.scheme = address.scheme;
        login.host = address.host;
        login.port = m_nPort;
        if (!m_bAnonymousLogin) {
            login.user = m_strUserID;
            login.password = m_strPassword;
        }
        login.passive = m_bPassiveMode;
        login.proxy = m_answers.ftpProxy;
        login.agent = m_answers.agent;
        CFtpConnection connection;
        connection.SetCancel([] { return IsCancellingAllTransfers(); });
        if (!connection.Connect(login)) return -1;
        std::string owner;
        uint32_t lockTime = 0;
        const int result = AcquireLock(connection, address.objectPath, owner, lockTime);
        // A release also when the lock could not be taken again because another member holds the
        // guard just then (trying for the lock): RemoveLock deletes the lock only while it is ours.
        if (m_nRelease && result >= 0) RemoveLock(connection, address.objectPath);
        return result;
    }

    std::function<void()> m_onReleased;
    std::string m_strURL, m_strPassword, m_strUserID;
    int32_t m_bAnonymousLogin;
    std::string m_strLocalPath;
    int32_t m_nRelease;
    uint16_t m_nPort;
    uint8_t m_bPassiveMode;
    // Asked of the host where the refresh starts, never on the worker.
    const CRemoteHostAnswers m_answers;
};

} // namespace

bool CRemoteFile::RefreshLockIfDue()
{
    const CTime now = CTime::GetCurrentTime();
    if (m_timeLastRefresh.GetTime() != 0 && (now - m_timeLastRefresh) / 60 < 3) return true;
    if (!IsFtp()) return false;
    if (m_nTransferState != RFS_IDLE || m_bRefreshRunning) return true;
    if (!AskLoginIfNeeded()) return false;
    auto thread = std::make_unique<ThAccessLogRefresh>(*this, false);
    ForgetPasswordUnlessKept();
    m_bRefreshRunning = AdoptWorker(std::move(thread));
    return m_bRefreshRunning;
}

void CRemoteFile::OnLockRefreshed(int result)
{
    const CTime now = CTime::GetCurrentTime();
    if (m_timeLastRefresh.GetTime() == 0) m_timeLastRefresh = now;
    if (result == -1) {
        const int64_t minutes = (now - m_timeLastRefresh) / 60;
        if (minutes < 30) {
            char text[2048];
            snprintf(text, sizeof text,
                     "FTP connection is lost.\nIf you don't reconnect in %d min. the %s file will be made availabe "
                     "for editing to other users",
                     int(30 - minutes), m_strURL.c_str());
            SafeMessageBox(text, Msg::Ok | Msg::IconExclamation);
        }
    } else {
        m_timeLastRefresh = now;
    }
    m_bRefreshRunning = false;
}

bool CRemoteFile::ReleaseLock(std::function<void()> onReleased)
{
    if (!IsFtp()) return false;
    if (!AskLoginIfNeeded()) return false;
    auto thread = std::make_unique<ThAccessLogRefresh>(*this, true, std::move(onReleased));
    ForgetPasswordUnlessKept();
    return AdoptWorker(std::move(thread));
}

bool RefreshRemoteLocks()
{
    for (CFileData* item : theFileList.Snapshot())
        if (CRemoteFile* record = item->GetRemoteFile(); record && item->IsLoaded() && item->HasFileFlag(FDF_SHARED))
            record->RefreshLockIfDue();
    return true;
}

void FinishLockRefresh(const std::string& localPath, int result)
{
    for (CFileData* item : theFileList.Snapshot())
        if (CRemoteFile* record = item->GetRemoteFile(); record && item->GetFullPath() == localPath) {
            record->OnLockRefreshed(result);
            return;
        }
}

// ---- The end of a background transfer ----

void IRemoteSyncTransfers::OnSyncTransferDone(CRemoteFileRequest* request, bool) { DeleteRemoteRequest(request); }

void FinishRemoteTransfer(CRemoteFileRequest* request, bool cancelled)
{
    if (!request) return;
    CFileData* holder = nullptr;
    for (CFileData* item : theFileList.Snapshot())
        if (item->GetRemoteFile() && item->GetRemoteFile()->m_pRequest == request) holder = item;
    if (!holder) {
        // A workgroup's master: its Syncbase finds it by the Sync Base ID.
        if (request->m_nSyncTag != 0)
            DataFilesHost().syncTransfers.Get().OnSyncTransferDone(request, cancelled);
        else
            DeleteRemoteRequest(request);
        return;
    }
    CRemoteFile* record = holder->GetRemoteFile();
    if (request->m_bDownload) {
        (void)holder->OnDownloadFinished(cancelled); // a failure has been shown to the user
        return;
    }
    holder->OnUploadFinished(cancelled);
    if (record->m_pRequest != request)
        return;
    record->m_pRequest = nullptr;
    record->m_nTransferState = CRemoteFile::RFS_IDLE;
    DeleteRemoteRequest(request);
}

// ---- Opening and the cache ----

bool OpenRemoteDataFile(const CRemoteFile& record)
{
    CCollectionData* target = GetInsertionTarget();
    if (!target) return false;
    auto* item = new CFileData();
    if (record.m_bConfirmed) {
        auto copy = std::make_unique<CRemoteFile>(record);
        item->SetRemoteFile(std::move(copy));
        item->SetFileFlag(FDF_CLOSE_ON_STARTUP, true);
    } else {
        item->SetRemoteFile(std::make_unique<CRemoteFile>(record));
    }
    item->SetPath(GetRemoteCachePath(record.m_strURL));
    std::string local;
    if (!item->GetRemoteFile()->Connect(local, true, false, false)) {
        delete item;
        return false;
    }
    item->SetPath(local);
    item->GetRemoteFile()->m_strLocalPath = local;
    item->SetFileFlag(FDF_CLOSE_ON_STARTUP, true);
    const int inserted = InsertChecked(target, item, true, false, false, true);
    if (inserted == 0) {
        item->NotifyParentChanged();
    } else if (inserted != -1) {
        // The transfer still runs: it finds no holder and ends on its own.
        delete item;
        return false;
    }
    return true;
}

void RefreshRemoteFiles()
{
    for (CFileData* item : theFileList.Snapshot()) {
        CRemoteFile* record = item->GetRemoteFile();
        if (!record || item->HasFileFlag(FDF_CLOSE_ON_STARTUP)) continue;
        std::string local = item->GetFullPath();
        record->Connect(local, true, false, false);
    }
}

void ClearRemoteCache()
{
    const std::string folder = GetRemoteCacheFolder();
    std::set<std::string> keep;
    for (CFileData* item : theFileList.Snapshot())
        if (const CRemoteFile* record = item->GetRemoteFile();
            record && (record->m_bUploadFailed || !record->m_bInSync || record->m_pRequest))
            keep.insert(item->GetFullPath());
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        const std::string path = entry.path().string();
        if (keep.count(path)) continue;
        std::filesystem::permissions(path, std::filesystem::perms::owner_write, std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(path, ec);
    }
    if (keep.empty()) std::filesystem::remove(folder, ec);
}

// ---- Saving the local copy ----

bool RemoteCopyNotSent(const CFileData* item)
{
    const CRemoteFile* record = item ? item->GetRemoteFile() : nullptr;
    return record && !record->IsHttp() && !record->m_bInSync && record->m_nTransferState != CRemoteFile::RFS_DELETED;
}

int32_t UploadRemoteCopy(CFileData* item, int32_t result, bool wrote)
{
    CRemoteFile* record = item->GetRemoteFile();
    if (!record) return result;
    if (wrote && result >= 0) {
        record->m_bInSync = 0;
        record->m_nDownloadSize = 0;
        record->m_nUploadSize = 0;
    }
    // A site that takes no uploads, or a copy that is on the site already.
    if (record->IsHttp() || result != 0) return result;
    const bool shared = item->HasFileFlag(FDF_SHARED);
    if (record->m_bInSync) {
        if (record->m_nTransferState != CRemoteFile::RFS_IDLE && shared) record->ReleaseLock();
        return 0;
    }
    if (IsAutomaticSave() || record->m_pRequest || IsAppClosingDown()) return result;
    record->m_strLocalPath = item->GetFullPath();
    record->m_bUploadFailed = 0;
    const int32_t state = record->m_nTransferState;
    int answer = Msg::IdYes;
    if (state == CRemoteFile::RFS_DELETED)
        answer = Msg::IdNo;
    else if (state != CRemoteFile::RFS_UPLOAD_WITHOUT_ASKING)
        answer = Ask(CQuestion::FromStyle("Save file\r\n\r\n" + record->m_strURL + "\r\n\r\nto the remote site?",
                                          Msg::YesNoCancel | Msg::IconQuestion)
                         .Key("RemoteFile_askToSave"));
    if (answer == Msg::IdCancel || answer == 0) {
        record->m_nTransferState = CRemoteFile::RFS_IDLE;
        return FE_CANCELED;
    }
    if (answer != Msg::IdYes) {
        if (shared && state != CRemoteFile::RFS_DELETED) record->ReleaseLock();
        return result;
    }
    const bool background = state != CRemoteFile::RFS_IDLE;
    if (!record->Upload(background, true, true, true, false, shared)) {
        record->m_bUploadFailed = 1;
        return 1;
    }
    return result;
}
