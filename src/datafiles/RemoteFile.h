#pragma once
// The record of a data file kept on an FTP or HTTP site: where it lives, the login and what the
// last transfer saw, and the operations that fetch, send and delete the file and keep its lock.
// It is stored in the file item's entry in its parent file. A remembered password is kept in
// the platform's private store, never in the data file.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/Archive.h"
#include "platform/Time.h"

class CFileData;
class CRemoteFileRequest;
struct CRemoteRequestDeleter;

class CRemoteFile : public CObject
{
    KV_DECLARE_SERIAL(CRemoteFile)

public:
    enum TransferState : int32_t {
        RFS_IDLE = 0,
        RFS_CLOSING = 1,
        RFS_UPLOAD_WITHOUT_ASKING = 2,
        RFS_DELETED = 3,
        RFS_DOWNLOADING = 4,
    };

    CRemoteFile();
    CRemoteFile(const CRemoteFile& other) : CRemoteFile() { *this = other; }
    // Copies the address, login, sizes, remote time, port, passive mode and local path; not the
    // confirmed mark, the transfer state, the refresh time or the sync tag.
    CRemoteFile& operator=(const CRemoteFile& other);
    ~CRemoteFile() override;

    // The stored form: version 4, or 2 for files of a format below 89; reading takes the fields
    // the version read carries and leaves the others.
    void Serialize(CArchive& ar) override;

    // Takes an "ftp://", "ftps://", "http://" or "https://" address; a user name and password
    // before "@" go to the login fields. False leaves the record unchanged.
    bool ParseUrl(const std::string& address);
    static std::unique_ptr<CRemoteFile> FromUrl(const std::string& address);

    bool IsHttp() const { return m_strURL.rfind("http://", 0) == 0 || m_strURL.rfind("https://", 0) == 0; }
    bool IsFtp() const { return m_strURL.rfind("ftp://", 0) == 0 || m_strURL.rfind("ftps://", 0) == 0; }
    bool IsDownloading() const;
    bool IsUploading() const;
    void SetSyncTag(int32_t tag) { m_nSyncTag = tag; }

    // Fetches the local copy into localPath (the cache path when empty; the caller gets the path
    // used). False when the file is open already (that item becomes current) or the fetch failed.
    bool Connect(std::string& localPath, bool background, bool shared, bool reportBadAddress);
    // Sends m_strLocalPath to the site; m_bUploadFailed stays 1 until an upload succeeds.
    bool Upload(bool background, bool conflictCheck, bool noQuestion, bool tempName, bool lockRequired,
                bool spare = false);
    bool DeleteFromServer(bool reportErrors, bool shared);
    // Saves the loaded data file at m_strLocalPath, then uploads it in the background.
    bool SaveAndUpload();

    // Lock upkeep of a shared file: a refresh when the last contact is 3 or more minutes old.
    bool RefreshLockIfDue();
    void OnLockRefreshed(int result);
    // Removes this editor's lock on the site in the background; onReleased, when given, runs on
    // the user-interface thread once that is done (or failed).
    bool ReleaseLock(std::function<void()> onReleased = {});

    // The remembered password in the private store (by address and user). A password that came
    // with a data file is never stored.
    void StorePassword() const;
    void ForgetStoredPassword() const;
    bool LoadStoredPassword();

    std::string m_strURL;
    std::string m_strPassword; // kept only when m_nSavePassword is 1
    std::string m_strUserID;
    uint16_t m_nPort = 21;
    uint8_t m_bPassiveMode = 0;
    int32_t m_bAnonymousLogin = 1;
    int32_t m_nSavePassword = 0;
    bool m_bPasswordFromFile = false; // m_strPassword was read from the data file, not given by the user
    uint8_t m_bConfirmed = 0;
    int32_t m_nDownloadSize = 0;
    CTime m_timeRemote;
    std::string m_strLocalPath;
    uint8_t m_bUploadFailed = 0;
    int32_t m_nTransferState = RFS_IDLE;
    uint8_t m_bInSync = 1;
    int32_t m_nUploadSize = 0;
    CTime m_timeLastRefresh;
    CRemoteFileRequest* m_pRequest = nullptr; // a background transfer; the main window's handler deletes it
    bool m_bRefreshRunning = false;           // a lock refresh runs for this record
    int32_t m_nSyncTag = 0;
    uint8_t m_bQuiet = 0; // transfers keep their failures' texts instead of showing them (not copied)
    int64_t m_nMaxDownloadBytes = 0; // a download larger than this fails; 0: no limit (not copied)

private:
    class CForgetPassword;
    bool AskLoginIfNeeded();
    void ForgetPasswordUnlessKept();
    std::unique_ptr<CRemoteFileRequest, CRemoteRequestDeleter> MakeRequest(std::string& localPath, bool noQuestion,
                                                                           bool reportBadAddress) const;
};

// The open command of a remote data file: a new file item in the insertion target, fetched in
// the background into its cache path. False when nothing was started.
bool OpenRemoteDataFile(const CRemoteFile& record);
// The start-up fetch of every remote data file not marked closed at start-up.
void RefreshRemoteFiles();
// Deletes the cached copies, except those of open files whose changes have not reached the site.
void ClearRemoteCache();
// The main window's handler of a transfer's end, and of a lock refresh's result.
void FinishRemoteTransfer(CRemoteFileRequest* request, bool cancelled);
void FinishLockRefresh(const std::string& localPath, int result);
// The remote step of a save of item's local copy (result: the local save's code; wrote: the copy
// was written): a copy not yet on the site is sent, asking first unless the transfer state says
// otherwise. 1 when the upload failed (the next save sends it again), FE_CANCELED when the user
// cancelled, else result.
int32_t UploadRemoteCopy(CFileData* item, int32_t result, bool wrote);
// Whether item's copy has changes that did not reach the site.
bool RemoteCopyNotSent(const CFileData* item);
// The housekeeping timer's lock upkeep of every open shared remote file.
bool RefreshRemoteLocks();
