#pragma once
// A transfer request: one job of moving files between the local disk and one FTP or HTTP site
// (download into a local copy, upload with the folder walk, the overwrite and conflict questions
// and the lock of a shared file, or deletion on the site). Execute runs on a transfer worker and
// reports to its progress dialog; what the application supplies (proxies, the main window's
// handlers, the login prompt) comes through DataFilesHost().remoteTransfers.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "datafiles/DataFilesHost.h"
#include "platform/Time.h"

class CFtpConnection;
class CKVEvent;
class CRemoteFileRequest;
struct CProtocolReply;
struct CRemoteFetchOps;
struct CRemoteLogin;

// Deletes a request, or lets its worker delete it when it ends (a cancel that stopped waiting).
void DeleteRemoteRequest(CRemoteFileRequest* request);
struct CRemoteRequestDeleter
{
    void operator()(CRemoteFileRequest* request) const { DeleteRemoteRequest(request); }
};
using CRemoteRequestPtr = std::unique_ptr<CRemoteFileRequest, CRemoteRequestDeleter>;

class CRemoteFileRequest
{
public:
    struct Request
    {
        std::string m_strURL; // "\" turned into "/"
        std::string m_strLocalPath;
        uint8_t m_bNoQuestion = 0;
        uint8_t m_bResume = 0;
        uint16_t m_nPort = 21;
        uint8_t m_bDeleteLocal = 0;
        uint8_t m_bPassive = 0;
    };

    ~CRemoteFileRequest();
    CRemoteFileRequest(const CRemoteFileRequest&) = delete;
    CRemoteFileRequest& operator=(const CRemoteFileRequest&) = delete;

    // Null for an address that is not FTP or HTTP ("Please specify a valid URL" when report is
    // set). An empty localPath becomes the cache path of the address.
    static CRemoteRequestPtr Create(const std::string& address, const std::string& user,
                                                      const std::string& password, std::string& localPath,
                                                      uint16_t port, bool passive, bool noQuestion, bool resume,
                                                      bool reportBadAddress, bool deleteLocal);
    void AddRequest(const std::string& address, const std::string& localPath, uint16_t port, bool passive,
                    bool noQuestion, bool resume, bool deleteLocal);

    // Runs every file; worker thread.
    bool Execute();
    bool DownloadFtp(const Request& file, int64_t& bytes);
    bool DownloadHttp(const Request& file, int64_t& bytes);
    bool UploadFile(const Request& file, uint16_t port, int64_t& bytes);
    bool EnterRemoteFolder(CFtpConnection& connection, const std::string& objectPath, bool& folderExisted);
    bool PrepareUploadTarget(CFtpConnection& connection, const std::string& objectPath, bool noQuestion,
                             std::string& fileName);
    bool PutFile(const std::string& localPath, CFtpConnection& connection, const std::string& fileName,
                 bool wantRemoteTime, int64_t& bytes);

    // Deletes the one file of an FTP request on the site; calling thread.
    bool DeleteOnServer(bool reportErrors);

    // Asks a running request to stop.
    void Cancel();
    void DeleteLocalFiles(bool onlyFlagged);

    // The start of a transfer, modal or in the background.
    bool StartDownload(bool background);
    bool StartUpload(bool background, bool tempName, bool lockRequired);

    bool IsCancelled() const { return m_bCancel.load() || IsStopping(); }
    size_t GetFileCount() const { return m_arrRequests.size(); }
    const Request& GetFile(size_t i) const { return *m_arrRequests[i]; }

    // The batch the transfer worker runs (in the program it holds this request).
    void AppendToBatch(CRemoteFileRequest* request);
    CRemoteFileRequest* TakeFirstFromBatch();
    bool IsBatchEmpty() const;

    std::vector<std::unique_ptr<Request>> m_arrRequests;
    std::string m_strServer;
    int32_t m_nService = 0; // 1 FTP, 3 HTTP
    uint32_t m_timeRemote = 0;
    int64_t m_nBytes = 0;
    uint8_t m_bDownload = 1;
    uint8_t m_bTempName = 0;
    std::string m_strCurFolder, m_strCurName;
    // The event the worker signals when it stops after a cancel; shared by both threads.
    void SetCancelEvent(std::shared_ptr<CKVEvent> event);
    std::shared_ptr<CKVEvent> GetCancelEvent() const;
    IRemoteTransferProgress* m_pProgress = nullptr; // the dialog; null for none
    std::shared_ptr<IRemoteTransferProgress> m_pProgressHold; // keeps m_pProgress alive with the request
    uint8_t m_bLockRequired = 0;
    uint8_t m_bShared = 0;
    uint8_t m_bConflictCheck = 0;
    int32_t m_nSyncTag = 0;
    // Quiet: a failure's text is kept in m_strError and not shown (the caller reports it).
    uint8_t m_bQuiet = 0;
    // A download that would pass this many bytes stops and fails, its old copy kept; 0: no limit.
    int64_t m_nMaxBytes = 0;
    std::string m_strError;     // the text of the last failure reported
    std::string m_strLockOwner; // who holds the lock that refused a shared download
    std::atomic<bool> m_bCancel{false};
    // Under the transfer workers' lock: a worker runs for the request; it deletes it when done.
    bool m_bWorkerRunning = false;
    bool m_bOrphaned = false;

private:
    CRemoteFileRequest() = default;
    bool IsStopping() const;
    void Report(const std::string& error);
    void PostProgress(int code, int64_t number, const std::string& text = {});
    void MakeLogin(CRemoteLogin& login, const struct CRemoteAddress& address, uint16_t port, bool passive) const;
    // Reports a failed step's text unless it is empty (reported already) or the request is cancelled.
    bool ReportFailure(const CProtocolReply& reply);
    // The start every download shares: progress names the file, and the address must be of the service.
    bool BeginDownload(const Request& file, int32_t service, const char* invalidUrl, struct CRemoteAddress& address,
                       int64_t& bytes);
    // The one download loop: runs the protocol's steps into the file's local copy.
    bool Download(CRemoteFetchOps& ops, const CRemoteLogin& login, const Request& file, const std::string& path,
                  int64_t& bytes);
    // The two steps of PutFile around the write of the copy.
    bool LockForUpload(CFtpConnection& connection, const std::string& target, const std::string& fileName,
                       const std::string& localPath);
    bool RenameOverTarget(CFtpConnection& connection, const std::string& written, const std::string& target,
                          const std::string& fileName);
    std::string m_strUserID;
    std::string m_strPassword;
    std::string m_strCurLocation; // absolute folder the walk ended in
    uint32_t m_lockTime = 0;
    mutable std::mutex m_batchLock;
    std::vector<CRemoteFileRequest*> m_batch;
    std::shared_ptr<CKVEvent> m_hCancelDone;
};

// What a transfer's login takes from the host (the proxies come from the options, which the
// user-interface thread changes): asked of the host when a worker starts, and used by the worker.
struct CRemoteHostAnswers
{
    std::string ftpProxy, httpProxy, agent;
};
// The host's answers as they stand now (the starter's thread asks).
CRemoteHostAnswers AskRemoteHostAnswers();
// The answers a transfer worker started with, on that worker; else null.
const CRemoteHostAnswers* RemoteHostAnswersInForce();

// Running transfer workers; the close check reads it (a count, not one flag).
int GetRunningTransferCount();
bool IsTransferRunning();
// Starts the worker that runs the request's batch. At its end it signals the request's cancel
// event when one was set, and otherwise calls onDone (on the worker) with the last result.
bool StartTransferWorker(CRemoteFileRequest& request, std::function<void(bool succeeded)> onDone);

// Local copies of remote files live in "Temporary Internet Files/" of the data folder, each named
// by a hash of its whole address and the address's file name, so that no address chooses the path
// and two sites never share a copy.
std::string GetRemoteCacheFolder();
std::string GetRemoteCachePath(const std::string& address);
