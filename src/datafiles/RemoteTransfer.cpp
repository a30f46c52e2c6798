/*
 * Carries out download, upload and delete requests for remote files, one request holding a batch
 * of files that share user, password and service. Execute goes through the batch; DownloadFtp and
 * DownloadHttp each fill a set of steps that the common Download runs, while UploadFile finds the
 * target folder, checks for conflicts and leaves the sending to PutFile. For shared files the lock
 * is taken before data moves, and m_lockTime and m_timeRemote carry what was seen on the site from
 * one step to the next. New data first goes to a separate local copy, or to a temporary name on
 * the site where the request asks for it, and replaces the old file once it is complete. An empty
 * failure text means that nothing is left to report.
 */
#include "datafiles/RemoteTransfer.h"

#include <openssl/evp.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

#include "datafiles/RemoteFetch.h"
#include "datafiles/RemoteLock.h"
#include "datafiles/RemoteTransferSite.h"
#include "foundation/AppUtil.h"
#include "foundation/Messages.h"
#include "foundation/ProgressCtrl.h"
#include "foundation/Threads.h"
#include "foundation/UtilFiles.h"
#include "platform/UiBridge.h"
#include "foundation/ProductVersion.h"
#include "platform/SafeFile.h"

namespace {

// Data is counted and reported in pieces of at most this many bytes, so the progress display moves
// in small steps.
constexpr size_t kBlock = 1024;
const char kNoBreakSpace[] = "\xA0";

std::string AfterLastSlash(const std::string& text)
{
    const size_t slash = text.rfind('/');
    return slash == std::string::npos ? text : text.substr(slash + 1);
}

// Addresses may come with backslashes; the searches for "/" in this code rely on this change.
std::string Slashed(std::string text)
{
    for (char& c : text)
        if (c == '\\') c = '/';
    return text;
}

std::string JoinPath(const std::string& folder, const std::string& name)
{
    // The root already is the slash, so adding another would give "//name".
    if (folder.empty() || folder == "/") return "/" + name;
    return folder + "/" + name;
}

// name.kvb -> name.tkv (the marker letter, then the extension without its last character).
std::string MarkedName(const std::string& name, char marker)
{
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos) return name + "." + marker;
    std::string extension = name.substr(dot + 1);
    // Dropping the last character keeps the extension's length: "kvb" with 't' becomes "tkv". A
    // name without a dot just gets ".t", and one that ends in a dot gets the marker alone.
    if (!extension.empty()) extension.pop_back();
    return name.substr(0, dot) + "." + marker + extension;
}

std::string FormatSiteTime(uint32_t seconds)
{
    // The site's seconds are shown in this computer's time zone.
    const time_t t = time_t(seconds);
    struct tm local = {};
    localtime_r(&t, &local);
    char text[80] = {};
    strftime(text, sizeof text, "%B %d, %Y  %H:%M:%S", &local);
    return text;
}

std::string UnknownPrivilegesQuestion(const std::string& name)
{
    return "Due to a server error, the edit privileges of the " + name + " file are currently unknown.\n" +
           "Do you want to save your data with a possible risk of overwriting?\n" +
           "changes made by another user of this file?\n" + "If not, your changes will be lost.\n" +
           "The safest action is to copy your changes to Notepad;\n" + "choose No; and add your changes later.";
}

std::string DeniedInUse(bool withStop)
{
    return std::string("Access to the file is denied.") + kNoBreakSpace +
           (withStop ? "The file is probably in use." : "The file is probably in use");
}

// A failure of the FTP library as a reply: empty after a cancel (nothing to report).
CProtocolReply FtpFailure(const CFtpConnection& connection, bool cancelled)
{
    if (cancelled) return CProtocolReply::Failure({});
    // An empty library error needs a text of its own here, because an empty reply would pass for a
    // cancel and nobody would be told.
    return CProtocolReply::Failure(connection.GetError().empty() ? "Unknown error" : connection.GetError());
}

// The FTP connect step; the library logs in while it connects.
std::function<CProtocolReply(const CRemoteLogin&)> FtpConnectStep(CFtpConnection& connection,
                                                                  std::function<bool()> cancelled)
{
    // The connection is held by reference and must outlive the returned step; the cancel test is
    // copied into it.
    return [&connection, cancelled](const CRemoteLogin& site) {
        return connection.Connect(site) ? CProtocolReply::Success() : FtpFailure(connection, cancelled());
    };
}

} // namespace

std::string IRemoteTransferHost::GetAgentName() { return "Korvane " KV_VERSION_TEXT; }

// The request is handed over for deletion, so callers must not use it after this call.
void IRemoteTransferHost::OnTransferFinished(CRemoteFileRequest* request, bool) { DeleteRemoteRequest(request); }

std::string GetRemoteCacheFolder()
{
    std::string folder = GetDataFolder();
    AddBackslash(folder);
    folder += "Temporary Internet Files/";
    // A failure is not reported here; it shows when a file in the folder is opened.
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    return folder;
}

// The same address gives the same path each time, whichever slashes it was written with. The name
// is made of the first 16 bytes of a SHA-256 digest as 32 hex digits, then "_" and the tail of the
// address if any is left, which makes at most 97 characters. The digest keeps files of the same
// name from different sites apart.
std::string GetRemoteCachePath(const std::string& address)
{
    unsigned char digest[EVP_MAX_MD_SIZE] = {};
    unsigned int length = 0;
    const std::string key = Slashed(address);
    EVP_Digest(key.data(), key.size(), digest, &length, EVP_sha256(), nullptr);
    static const char hex[] = "0123456789abcdef";
    std::string name;
    for (unsigned int i = 0; i < 16 && i < length; ++i) {
        name += hex[digest[i] >> 4];
        name += hex[digest[i] & 15];
    }
    // The address's own name, reduced to harmless characters, keeps the copy recognisable.
    std::string tail;
    for (char c : AfterLastSlash(key))
        if (isalnum((unsigned char)c) || c == '.' || c == '-' || c == '_') tail += c;
    while (!tail.empty() && tail[0] == '.') tail.erase(0, 1);
    // The start is cut rather than the end, so the extension survives: a tail of 70 characters
    // loses its first 6.
    if (tail.size() > 64) tail.erase(0, tail.size() - 64);
    if (!tail.empty()) name += "_" + tail;
    return GetRemoteCacheFolder() + name;
}

CRemoteFileRequest::~CRemoteFileRequest()
{
    // The password is wiped before its memory is given back.
    WipeSecret(m_strPassword);
}

// Builds a request for one file; more can follow through AddRequest. An empty localPath is filled
// with the cache path, so the caller learns where the copy will be. A bad address gives null, with
// a message only if reportBadAddress is set, and leaves localPath as it was.
CRemoteRequestPtr CRemoteFileRequest::Create(const std::string& address, const std::string& user,
                                                               const std::string& password, std::string& localPath,
                                                               uint16_t port, bool passive, bool noQuestion,
                                                               bool resume, bool reportBadAddress, bool deleteLocal)
{
    CRemoteAddress parsed;
    if (!parsed.Parse(address)) {
        if (reportBadAddress) SafeMessageBox("Please specify a valid URL", Msg::Ok | Msg::IconExclamation);
        return nullptr;
    }
    CRemoteRequestPtr request(new CRemoteFileRequest());
    // Service and server are taken from this first address and hold for the whole batch;
    // BeginDownload refuses a later file whose address has another service.
    request->m_nService = parsed.service;
    request->m_strServer = parsed.host;
    if (localPath.empty()) localPath = GetRemoteCachePath(address);
    request->AddRequest(address, localPath, port, passive, noQuestion, resume, deleteLocal);
    request->m_strUserID = user;
    request->m_strPassword = password;
    return request;
}

void CRemoteFileRequest::AddRequest(const std::string& address, const std::string& localPath, uint16_t port,
                                    bool passive, bool noQuestion, bool resume, bool deleteLocal)
{
    // Port, passive mode and the other options are kept per file, so files of one batch may differ
    // in them.
    auto file = std::make_unique<Request>();
    file->m_strURL = Slashed(address);
    file->m_strLocalPath = localPath;
    file->m_bNoQuestion = noQuestion;
    file->m_bResume = resume;
    file->m_nPort = port;
    file->m_bDeleteLocal = deleteLocal;
    file->m_bPassive = passive;
    m_arrRequests.push_back(std::move(file));
}

bool CRemoteFileRequest::IsStopping() const { return IsCancellingAllTransfers(); }

void CRemoteFileRequest::PostProgress(int code, int64_t number, const std::string& text)
{
    // Without a receiver progress is dropped. An empty status is dropped too, so that it does not
    // blank the line shown.
    if (!m_pProgress) return;
    if (code == TP_STATUS && text.empty()) return;
    m_pProgress->Post(TransferProgressCode(code), number, text);
}

void CRemoteFileRequest::Report(const std::string& error)
{
    const std::string text = error.empty() ? "Unknown error" : error;
    // The text is kept even for a quiet request, so its caller can still read why it failed.
    // Otherwise it goes either to the progress receiver or to a message box, not to both.
    m_strError = text;
    if (m_bQuiet) return;
    if (m_pProgress)
        PostProgress(TP_ERROR, 0, text);
    else
        SafeMessageBox(text, Msg::Ok | Msg::IconExclamation);
}

CRemoteHostAnswers AskRemoteHostAnswers()
{
    IRemoteTransferHost& host = DataFilesHost().remoteTransfers.Get();
    // The answers are gathered into one value, so a transfer can keep them unchanged while it
    // runs.
    return {host.GetFtpProxy(), host.GetHttpProxy(), host.GetAgentName()};
}

void CRemoteFileRequest::MakeLogin(CRemoteLogin& login, const CRemoteAddress& address, uint16_t port,
                                   bool passive) const
{
    // On a transfer worker, the answers taken when it started; else the host's now.
    const CRemoteHostAnswers* started = RemoteHostAnswersInForce();
    const CRemoteHostAnswers answers = started ? *started : AskRemoteHostAnswers();
    login.scheme = address.scheme;
    login.host = address.host;
    // The port comes from the caller and not from the address, because an upload may use the
    // record's port instead.
    login.port = port;
    login.user = m_strUserID;
    login.password = m_strPassword;
    login.passive = passive;
    // The proxy follows the service of the address, so a secure scheme uses the same proxy as its
    // plain one.
    login.proxy = address.service == CRemoteAddress::HTTP ? answers.httpProxy : answers.ftpProxy;
    login.agent = answers.agent;
}

bool CRemoteFileRequest::Execute()
{
    m_nBytes = 0;
    if (!m_bDownload) {
        const std::string name = m_arrRequests.empty() ? std::string() : AfterLastSlash(m_arrRequests[0]->m_strURL);
        int64_t total = 0;
        // The total covers the whole batch, while the name shown is that of its first file.
        for (const auto& file : m_arrRequests) total += int64_t(GetFileSizeByName(file->m_strLocalPath));
        if (XProgressCtrl* progress = GetThreadProgressCtrl()) {
            progress->SetText("Uploading " + name);
            // The progress control counts in int, so a total of 3000000000 bytes is shown as a
            // range of 2147483647. Positions are cut in the same way.
            progress->SetRange(0, int(std::min<int64_t>(total, INT32_MAX)));
        }
        PostProgress(TP_FILE_NAME, 0, name);
        PostProgress(TP_STATUS, 0, "Connecting to " + m_strServer + " ...");
        PostProgress(TP_TOTAL, total);
    }
    // One file after the other, in either direction; the first failure ends the batch.
    for (size_t i = 0; i < m_arrRequests.size(); ++i) {
        if (IsCancelled()) return false;
        const Request& file = *m_arrRequests[i];
        int64_t bytes = 0;
        bool ok = false;
        if (!m_bDownload) {
            ok = UploadFile(file, file.m_nPort, bytes); // each file to its own site port
        } else if (m_nService == CRemoteAddress::FTP) {
            ok = DownloadFtp(file, bytes);
        } else if (m_nService == CRemoteAddress::HTTP) {
            ok = DownloadHttp(file, bytes);
        } else {
            SafeMessageBox("Please specify a valid URL", Msg::Ok | Msg::IconExclamation);
            return false;
        }
        // Added before the result is looked at, so the bytes of a file that failed part way count
        // as well.
        m_nBytes += bytes;
        if (!ok) return false;
    }
    // A cancel that came during the last file still makes the batch fail.
    return !IsCancelled();
}

namespace {

// A local file written in blocks; a new copy is complete only once Commit put it in place.
class CDownloadTarget
{
public:
    // m_whole decides the mode for the other methods: set for a new copy, null for a resumed one.
    // Write and Commit may be called only after Open has answered true.
    bool Open(const std::string& path, bool resume, int64_t& resumeAt)
    {
        resumeAt = 0;
        std::error_code ec;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
        if (resume) {
            // Append mode creates a missing file, so resuming where nothing was kept simply begins
            // with an empty one.
            m_file = fopen(path.c_str(), "ab");
            if (m_file) resumeAt = int64_t(ftell(m_file));
            return m_file != nullptr;
        }
        // The old copy stays until the new one has arrived whole.
        m_whole = std::make_unique<CSafeFile>(path);
        return m_whole->Create();
    }
    bool Write(const char* data, size_t size)
    {
        if (!m_whole) return fwrite(data, 1, size, m_file) == size;
        try {
            m_whole->File().Write(data, UINT(size));
            // The exception is turned into false here, so both modes report a failed write in the
            // same way and no exception passes through the transfer library's callback.
            return true;
        } catch (const CFileException&) {
            return false;
        }
    }
    bool Commit()
    {
        if (m_whole) return m_whole->Commit();
        // Closing writes out what is still buffered, so a full disk may show only here. m_file is
        // cleared afterwards, or the destructor would close it a second time.
        const bool flushed = fclose(m_file) == 0;
        m_file = nullptr;
        return flushed;
    }
    ~CDownloadTarget()
    {
        // Reached with an open file when a resumed transfer fails; what has arrived stays on disk
        // and can be resumed again.
        if (m_file) fclose(m_file);
    }

private:
    std::unique_ptr<CSafeFile> m_whole;  // a new copy, removed unless committed
    FILE* m_file = nullptr;              // a resumed copy, appended to in place
};

} // namespace

bool CRemoteFileRequest::ReportFailure(const CProtocolReply& reply)
{
    // Silent after a cancel and for an empty text, which means that the cause was reported
    // already. Long server replies are cut to 1024 characters. The result is false in either case,
    // so callers can return it directly.
    if (!IsCancelled() && !reply.text.empty()) Report(reply.text.substr(0, 1024));
    return false;
}

bool CRemoteFileRequest::Download(CRemoteFetchOps& ops, const CRemoteLogin& login, const Request& file,
                                  const std::string& path, int64_t& bytes)
{
    XProgressCtrl* progress = GetThreadProgressCtrl();
    // The steps must come in this order: open, prepare, retrieve, put the copy in place, finish.
    // Each step may fail or be cancelled, and up to the commit that leaves a whole older copy in
    // place when the file is not being resumed.
    CProtocolRun<CRemoteFetchOps> run(ops);
    if (const CProtocolReply reply = run.Open(login); !reply) return ReportFailure(reply);
    if (IsCancelled()) return false;
    const CProtocolReply prepared = ops.prepare(path);
    if (!prepared) return ReportFailure(prepared);
    // The local copy is already the current one: nothing is transferred, and bytes stays 0.
    if (prepared.code == kRemoteCopyCurrent) return true;
    if (IsCancelled()) return false;

    // The local copy, written in blocks as they arrive.
    struct Sink : IRemoteFetchSink
    {
        // The sink holds the target, so leaving Download early destroys it and discards a new copy
        // that was not committed. The flags record which step refused, because the library only
        // learns that a callback answered no.
        CRemoteFileRequest& request;
        const Request& file;
        XProgressCtrl* progress;
        int64_t& bytes;
        CDownloadTarget target;
        bool opened = false, openFailed = false, written = true, tooLarge = false;
        int64_t expectedEnd = -1;

        Sink(CRemoteFileRequest& r, const Request& f, XProgressCtrl* p, int64_t& b)
            : request(r), file(f), progress(p), bytes(b)
        {
        }
        int64_t Open() override
        {
            int64_t at = 0;
            opened = target.Open(file.m_strLocalPath, file.m_bResume, at);
            openFailed = !opened;
            return opened ? at : -1;
        }
        void Begin(int64_t from, int64_t end, int64_t total) override
        {
            // bytes is a position in the file and not the amount received: resuming at 300 of 1000
            // starts it at 300, so that it can be compared with expectedEnd. An end of -1 means
            // that the length is unknown.
            bytes = from;
            expectedEnd = end;
            request.PostProgress(TP_TOTAL, total);
            if (progress) {
                progress->SetRange(0, int(std::clamp<int64_t>(total, 0, INT32_MAX)));
                progress->SetPos(0);
            }
        }
        bool Take(const char* data, size_t count) override
        {
            // Tested before anything is written: with a limit of 1000 and 900 bytes present, a
            // chunk of 200 is refused whole. A limit of 0 means none, and resumed bytes count
            // towards it.
            if (request.m_nMaxBytes > 0 && bytes + int64_t(count) > request.m_nMaxBytes) {
                tooLarge = true;
                return false;
            }
            // A chunk of 2500 bytes is written as 1024, 1024 and 452.
            for (size_t at = 0; at < count; at += kBlock) {
                const size_t n = std::min(kBlock, count - at);
                if (!opened || !target.Write(data + at, n)) {
                    written = false;
                    return false;
                }
                bytes += int64_t(n);
                request.PostProgress(TP_BYTES, int64_t(n));
                if (progress) progress->SetPos(int(std::min<int64_t>(bytes, INT32_MAX)));
            }
            // Answering false after a cancel ends the retrieval between two chunks.
            return !request.IsCancelled();
        }
    } sink(*this, file, progress, bytes);

    const CProtocolReply retrieved = ops.retrieve(path, sink);
    // The order of these tests matters. A cancel, a file too large, a failed open and a failed
    // write can each make the retrieval itself fail, so they are looked at before its reply, which
    // would name a less exact cause.
    if (IsCancelled()) return false;
    if (sink.tooLarge) {
        Report("The file is larger than " + std::to_string(m_nMaxBytes) + " bytes and was not downloaded.");
        return false;
    }
    if (sink.openFailed) {
        ReportFileError("Error opening file ...\n", file.m_strLocalPath.c_str(), kFileAccessDenied);
        return false;
    }
    if (!sink.written) {
        ReportFileError("Error opening file ...\n", file.m_strLocalPath.c_str(), kFileDiskFull);
        return false;
    }
    if (!retrieved) return ReportFailure(retrieved);
    // A copy that stopped short is no copy: the old one stays.
    if (sink.expectedEnd >= 0 && bytes != sink.expectedEnd) {
        Report("The connection was lost before the whole file arrived.");
        return false;
    }
    // Commit needs an opened target, so a retrieval that succeeded without opening one is stopped
    // first.
    if (!sink.opened || !sink.target.Commit()) {
        ReportFileError("Error opening file ...\n", file.m_strLocalPath.c_str(), kFileAccessDenied);
        return false;
    }
    if (const CProtocolReply reply = run.Finish(); !reply) return ReportFailure(reply);
    return !IsCancelled();
}

bool CRemoteFileRequest::BeginDownload(const Request& file, int32_t service, const char* invalidUrl,
                                       CRemoteAddress& address, int64_t& bytes)
{
    // Common start of both downloads. Each file's address is parsed again, since a batch holds
    // several; invalidUrl is the text for one that cannot be parsed or belongs to the other
    // service.
    bytes = 0;
    const std::string name = AfterLastSlash(file.m_strURL);
    PostProgress(TP_FILE_NAME, 0, name);
    if (XProgressCtrl* progress = GetThreadProgressCtrl()) progress->SetText("Downloading " + name);
    if (!address.Parse(file.m_strURL) || address.service != service) {
        Report(invalidUrl);
        return false;
    }
    return !IsCancelled();
}

bool CRemoteFileRequest::DownloadFtp(const Request& file, int64_t& bytes)
{
    CRemoteAddress address;
    if (!BeginDownload(file, CRemoteAddress::FTP, "Please specify a valid FTP URL", address, bytes)) return false;
    CFtpConnection connection;
    // Set before connecting, so that a cancel can also end a slow connect.
    connection.SetCancel([this] { return IsCancelled(); });
    CRemoteLogin login;
    MakeLogin(login, address, address.port, file.m_bPassive);
    // Remembered before prepare overwrites m_timeRemote; it tells whether the local copy still
    // matches the site.
    const uint32_t knownTime = m_timeRemote;
    int64_t size = 0;
    auto siteFailure = [&] { return FtpFailure(connection, IsCancelled()); };

    CRemoteFetchOps ops;
    ops.connect = [&, connect = FtpConnectStep(connection, [this] { return IsCancelled(); })](
                      const CRemoteLogin& site) {
        PostProgress(TP_STATUS, 0, "Connecting to " + address.host + " ...");
        return connect(site);
    };
    ops.prepare = [&](const std::string& path) {
        CRemoteEntry entry;
        // Not found without an error is no failure here: size stays 0 and the retrieval decides.
        if (connection.FindFile(path, entry)) {
            size = entry.size;
            m_timeRemote = entry.modified;
        } else if (!connection.GetError().empty()) {
            return siteFailure();
        }
        if (IsCancelled()) return CProtocolReply::Failure({});
        PostProgress(TP_STATUS, 0, "Loading file from " + address.host + "...");
        // Only shared files need the lock; the others go straight on to the retrieval.
        if (!m_bShared) return CProtocolReply::Success();
        std::string owner;
        const int lock = AcquireLock(connection, path, owner, m_lockTime);
        // 0 names the holder for the caller through m_strLockOwner, which lets it tell a file in
        // use from a site that failed.
        if (lock == 0) {
            m_strLockOwner = owner;
            return CProtocolReply::Failure("This file cannot be accessed and may be opened by " + owner);
        }
        if (lock < 0) {
            // Refused while another took the lock, unless the site went away.
            if (!connection.LostConnection() && !IsCancelled()) m_strLockOwner = owner;
            return CProtocolReply::Failure(DeniedInUse(false));
        }
        // The path is copied because the call runs later on the user-interface thread, when this
        // request may be gone.
        const std::string localPath = file.m_strLocalPath;
        PostToUiThread([localPath] { DataFilesHost().remoteTransfers.Get().OnLockRefreshed(localPath, 1); });
        // The file as it is now that the lock is ours: the last holder may have replaced it
        // after the look before.
        if (connection.FindFile(path, entry)) {
            size = entry.size;
            m_timeRemote = entry.modified;
        } else if (!connection.GetError().empty()) {
            return siteFailure();
        }
        // Only reached with the lock held, so no editor who respects locks can change the file
        // between this comparison and its use. The local file must exist as well, as equal times
        // alone would leave nothing to open.
        if (m_timeRemote == knownTime && FileExists(file.m_strLocalPath))
            return CProtocolReply::Success(kRemoteCopyCurrent);
        return CProtocolReply::Success();
    };
    ops.retrieve = [&](const std::string& path, IRemoteFetchSink& sink) {
        int64_t resumeAt = sink.Open();
        // The failure carries no text, because Download reports an open that failed from the
        // sink's own flag.
        if (resumeAt < 0 || IsCancelled()) return CProtocolReply::Failure({});
        if (!(file.m_bResume && resumeAt > 0 && resumeAt < size)) resumeAt = 0;
        // A size of 0 may also mean that it is unknown, so the end is then -1 and the length is
        // not checked.
        sink.Begin(resumeAt, size > 0 ? size : -1, size);
        if (!connection.ReadFile(path, [&sink](const char* data, size_t count) { return sink.Take(data, count); },
                                 resumeAt))
            return siteFailure();
        return CProtocolReply::Success();
    };
    ops.done = [&] {
        // A changed time means that someone rewrote the lock during the transfer, so the file can
        // no longer be counted as ours.
        if (m_bShared && !LockTimeUnchanged(connection, address.objectPath, m_lockTime))
            return CProtocolReply::Failure("This file cannot be accessed and may be opened by someone else");
        return CProtocolReply::Success();
    };
    ops.disconnect = [] {}; // the connection closes with its object
    return Download(ops, login, file, address.objectPath, bytes);
}

bool CRemoteFileRequest::DownloadHttp(const Request& file, int64_t& bytes)
{
    CRemoteAddress address;
    if (!BeginDownload(file, CRemoteAddress::HTTP, "Please specify a valid HTTP URL", address, bytes)) return false;
    CRemoteLogin login;
    MakeLogin(login, address, address.port, false);
    // Login data inside the address is used only when the request has no user of its own.
    if (login.user.empty() && !address.user.empty()) {
        login.user = address.user;
        login.password = address.password;
    }

    // The request is one GET: the library connects and logs in as part of it.
    CRemoteFetchOps ops;
    ops.connect = [&](const CRemoteLogin&) {
        PostProgress(TP_STATUS, 0, "Connecting to " + address.host + "...");
        return CProtocolReply::Success();
    };
    ops.retrieve = [&](const std::string& path, IRemoteFetchSink& sink) {
        // The kept part's size is asked for before the request goes out, since the request must
        // name the place to resume from.
        const int64_t resumeFrom = file.m_bResume ? int64_t(GetFileSizeByName(file.m_strLocalPath)) : 0;
        bool started = false;
        // The local file is opened only when the length is announced. Until then started is false
        // and data is refused, so nothing can be written to a target that is not open.
        const CHttpResult result = HttpGet(
            login, path, [&](const char* data, size_t count) { return started && sink.Take(data, count); },
            resumeFrom, [this] { return IsCancelled(); },
            [&](int64_t length) {
                PostProgress(TP_STATUS, 0, "Loading file from " + address.host + "...");
                const int64_t at = sink.Open();
                started = at >= 0;
                // With 300 bytes kept and 700 announced, the expected end is 1000. A negative
                // length means unknown: no end to check, and a total of 0.
                if (started) sink.Begin(at, length >= 0 ? at + length : -1, length < 0 ? 0 : length);
            });
        if (result.cancelled) return CProtocolReply::Failure({});
        // A status outside 200 to 299 gives an empty text, so the user sees no message; the status
        // itself is kept as the reply's code. Status 0 means that no answer came, and falls
        // through to the library's own error.
        if (result.status != 0 && (result.status < 200 || result.status > 299)) {
            TraceOut("HTTP Query Failed\n");
            return CProtocolReply::Failure({}, int(result.status));
        }
        if (!result.complete) return CProtocolReply::Failure(result.error, int(result.status));
        return CProtocolReply::Success(int(result.status));
    };
    ops.disconnect = [] {};
    return Download(ops, login, file, address.objectPath, bytes);
}

bool CRemoteFileRequest::UploadFile(const Request& file, uint16_t port, int64_t& bytes)
{
    bytes = 0;
    CRemoteAddress address;
    if (!address.Parse(file.m_strURL) || address.service != CRemoteAddress::FTP) {
        Report("Please enter a valid FTP URL");
        return false;
    }
    CFtpConnection connection;
    connection.SetCancel([this] { return IsCancelled(); });
    CRemoteLogin login;
    // A port the address names is the site's, as for the download; else the record's.
    if (address.portGiven) port = address.port;
    MakeLogin(login, address, port == 0 ? uint16_t(address.secure ? 990 : 21) : port, file.m_bPassive);

    CRemoteStoreOps ops;
    ops.connect = FtpConnectStep(connection, [this] { return IsCancelled(); });
    ops.prepare = [&](const std::string& path, std::string& fileName) {
        if (PrepareUploadTarget(connection, path, file.m_bNoQuestion, fileName) && !IsCancelled())
            return CProtocolReply::Success();
        // A refusal or a declined question has been reported; a lost connection is reported here.
        return FtpFailure(connection, IsCancelled() || !connection.LostConnection());
    };
    ops.store = [&](const std::string& fileName) {
        // PutFile reports its own failures, hence the empty text.
        return PutFile(file.m_strLocalPath, connection, fileName, true, bytes) ? CProtocolReply::Success()
                                                                              : CProtocolReply::Failure({});
    };
    ops.disconnect = [] {}; // the connection closes with its object
    CProtocolRun<CRemoteStoreOps> run(ops);
    if (const CProtocolReply reply = run.Open(login); !reply) return ReportFailure(reply);
    // run handles only the opening and the end; the two steps between are called here, because
    // prepare yields the file name that store needs.
    std::string fileName;
    if (const CProtocolReply reply = ops.prepare(address.objectPath, fileName); !reply) return ReportFailure(reply);
    if (const CProtocolReply reply = ops.store(fileName); !reply) return ReportFailure(reply);
    return bool(run.Finish());
}

// Walks the folders of objectPath and creates those that are missing. Folders that repeat the
// login folder are taken as entered: logged in at "/home/ed", the path "/home/ed/data/a.kvb"
// passes "home" and "ed" without asking and looks only for "/home/ed/data". m_strCurLocation then
// holds the real folder on the site, which PutFile needs, while m_strCurFolder and m_strCurName
// hold the parts as the address wrote them.
bool CRemoteFileRequest::EnterRemoteFolder(CFtpConnection& connection, const std::string& objectPath,
                                           bool& folderExisted)
{
    std::string path = objectPath.empty() ? std::string() : objectPath.substr(1);
    m_strCurFolder.clear();
    m_strCurName.clear();
    folderExisted = true;
    std::string current = Slashed(connection.GetCurrentFolder());
    if (!current.empty() && current[0] == '/') current.erase(0, 1);
    const bool startedInside = !current.empty();
    std::string location = connection.GetCurrentFolder();
    for (;;) {
        const size_t slash = path.find('/');
        if (slash == std::string::npos) break;
        const std::string component = path.substr(0, slash);
        path.erase(0, slash + 1);
        bool entered = false;
        if (startedInside && !current.empty()) {
            const size_t end = current.find('/');
            const std::string first = current.substr(0, end);
            if (first == component) {
                current = end == std::string::npos ? std::string() : current.substr(end + 1);
                entered = true;
            } else {
                // The first difference ends the comparison; from here on folders are looked up
                // below location.
                current.clear();
            }
        }
        if (!entered && !component.empty()) {
            const std::string next = JoinPath(location, component);
            // Once one folder was missing, those below it cannot exist, so they are created
            // without looking.
            if (folderExisted && !connection.FolderExists(next)) {
                // A lost connection is left to the caller to report, so only a refusal by the site
                // gets a message here.
                if (connection.LostConnection()) return false;
                folderExisted = false;
            }
            if (!folderExisted && !connection.CreateFolder(next)) {
                if (!connection.LostConnection()) Report("Can't create the directory");
                return false;
            }
            location = next;
        }
        // An empty part, as in "a//b", makes no folder but is still recorded.
        m_strCurFolder += component + "/";
    }
    m_strCurName = path;
    m_strCurLocation = location;
    return true;
}

bool CRemoteFileRequest::PrepareUploadTarget(CFtpConnection& connection, const std::string& objectPath,
                                             bool noQuestion, std::string& fileName)
{
    if (IsCancelled()) return false;
    bool folderExisted = true;
    if (!EnterRemoteFolder(connection, objectPath, folderExisted)) return false;
    fileName = AfterLastSlash(objectPath);
    // A folder that was just created cannot hold an older file, so there is nothing to ask about.
    // Without questions, the look is needed only for the conflict check.
    if ((noQuestion && !m_bConflictCheck) || !folderExisted) return true;
    CRemoteEntry entry;
    // Not found without an error means that the name is free; any other failure stops the upload.
    if (!connection.FindFile(JoinPath(m_strCurLocation, fileName), entry)) return connection.GetError().empty();
    // An empty file on the site is overwritten without a question, as no data can be lost.
    if (IsCancelled() || entry.size == 0) return true;
    const uint32_t when = entry.modified;
    if (!noQuestion) {
        char sizeText[64];
        snprintf(sizeText, sizeof sizeText, "\r\n\t%lld bytes", (long long)entry.size);
        const std::string question = "The file " + objectPath + sizeText + "\r\n\tmodified: " + FormatSiteTime(when) +
                                     "\r\n\r\nalready exists on " + m_strServer + ".\r\n\r\n" +
                                     "Would you like to overwrite the existing file?\r\n\t";
        if (SafeMessageBox(question, Msg::YesNo | Msg::IconQuestion) != Msg::IdYes) {
            Report("File transfer canceled");
            return false;
        }
        return true;
    }
    // m_timeRemote is the time seen at the last transfer. The same time means that nobody has
    // changed the file since; any other, earlier or later, leads to a question even when questions
    // are off.
    if (when != m_timeRemote) {
        std::string question;
        if (m_bShared) {
            question = UnknownPrivilegesQuestion(objectPath);
        } else {
            question = "File on the Remote Site was changed by another user.\nOverwrite it?";
        }
        if (SafeMessageBox(question, Msg::YesNo | Msg::IconQuestion) != Msg::IdYes) {
            Report("File transfer canceled");
            return false;
        }
    }
    return true;
}

// The lock of the file on the site (or, for a shared file without one, the user's word to write it).
bool CRemoteFileRequest::LockForUpload(CFtpConnection& connection, const std::string& target,
                                       const std::string& fileName, const std::string& localPath)
{
    std::string owner;
    // A required lock this editor holds already is read back, not taken again: taking needs
    // the guard, which another member trying for the lock may hold just then.
    int lock = m_bLockRequired && HoldsLock(connection, target) ? 1 : AcquireLock(connection, target, owner, m_lockTime);
    // Two takers writing the same temporary name in one second both fail once, and no owner is
    // named: a required lock is tried again once that second has passed.
    for (int again = 0; again < 3 && lock != 1 && m_bLockRequired && owner == "someone else" &&
                        !connection.LostConnection() && !IsCancelled();
         ++again) {
        // More than a second, so that the next try gets another temporary name. Three tries add at
        // most about 3.3 seconds of waiting.
        std::this_thread::sleep_for(std::chrono::milliseconds(1100));
        lock = AcquireLock(connection, target, owner, m_lockTime);
    }
    // A failure ends the upload even when the lock was not required; only a lock held by another
    // can be passed over by asking.
    if (lock < 0) {
        Report("Cannot save " + fileName + " file to server\nFTP connection is lost.");
        return false;
    }
    if (lock == 1) {
        PostToUiThread([localPath] { DataFilesHost().remoteTransfers.Get().OnLockRefreshed(localPath, 1); });
    } else if (m_bLockRequired) {
        Report(DeniedInUse(false));
        return false;
    } else {
        // The file is shared but the lock is not required, so the user may decide to write without
        // it.
        const std::string question = UnknownPrivilegesQuestion(fileName);
        if (SafeMessageBox(question, Msg::YesNo | Msg::IconQuestion) != Msg::IdYes) {
            Report("File transfer cancelled");
            return false;
        }
    }
    return true;
}

// A site that will not rename over a file: the old copy steps aside first and comes back
// when the new one cannot take its place.
bool CRemoteFileRequest::RenameOverTarget(CFtpConnection& connection, const std::string& written,
                                          const std::string& target, const std::string& fileName)
{
    const std::string aside = JoinPath(m_strCurLocation, MarkedName(fileName, 'o'));
    // A copy left from an earlier upload would stand in the way of the rename below.
    connection.Delete(aside);
    const bool movedAside = connection.Rename(target, aside);
    if (!connection.Rename(written, target)) {
        // Read before the rename back, which may replace it with an error of its own.
        const std::string error = connection.GetError();
        if (movedAside) connection.Rename(aside, target);
        Report(error);
        return false;
    }
    // Deleted only now that the new file has its name; until then it is the one whole copy under
    // the site's control.
    if (movedAside) connection.Delete(aside);
    return true;
}

bool CRemoteFileRequest::PutFile(const std::string& localPath, CFtpConnection& connection,
                                 const std::string& fileName, bool wantRemoteTime, int64_t& bytes)
{
    bytes = 0;
    if (IsCancelled()) return false;
    if (!FileExists(localPath)) {
        Report("The file " + localPath + " doesn't exist");
        return false;
    }
    // The upload reads a copy, so that the data file may stay open.
    const std::string copy = MakeTempFileName();
    std::error_code ec;
    if (copy.empty() ||
        !std::filesystem::copy_file(localPath, copy, std::filesystem::copy_options::overwrite_existing, ec) ||
        IsCancelled()) {
        if (!copy.empty()) remove(copy.c_str());
        return false;
    }
    // Removes the copy at each return below, whether the upload went well or not.
    struct RemoveCopy
    {
        std::string path;
        ~RemoveCopy() { remove(path.c_str()); }
    } removeCopy{copy};

    const std::string target = JoinPath(m_strCurLocation, fileName);
    // Asked before the lock is tried, because AcquireLock answers a missing name with -1, which
    // LockForUpload would report as a lost connection.
    if (m_bLockRequired && !EnsureRemoteIdentificationName()) {
        Report("File transfer canceled");
        return false;
    }
    // The lock comes before the first byte is written, so a refused lock leaves the site's file as
    // it was.
    if ((m_bLockRequired || m_bShared) && !LockForUpload(connection, target, fileName, localPath))
        return false;

    FILE* in = fopen(copy.c_str(), "rb");
    if (!in || IsCancelled()) {
        if (in) fclose(in);
        Report(DeniedInUse(true));
        return false;
    }
    const int64_t size = int64_t(GetFileSizeByName(copy));
    // With m_bTempName set, "name.kvb" is sent as "name.tkv" and readers see the old file until
    // the rename; otherwise the target is written directly.
    const std::string written = m_bTempName ? JoinPath(m_strCurLocation, MarkedName(fileName, 't')) : target;
    PostProgress(TP_STATUS, 0, "Loading file to " + m_strServer + " ...");
    XProgressCtrl* progress = GetThreadProgressCtrl();
    const bool sent = connection.WriteFile(
        written,
        [&](char* data, size_t room) -> long {
            // -1 breaks the transfer off, while 0 from the read below marks the normal end of the
            // data.
            if (IsCancelled()) return -1;
            const size_t n = fread(data, 1, std::min(room, kBlock), in);
            if (n > 0) {
                bytes += int64_t(n);
                PostProgress(TP_BYTES, int64_t(n));
                if (progress) progress->SetPos(int(std::min<int64_t>(bytes, INT32_MAX)));
            }
            return long(n);
        },
        size);
    fclose(in);
    if (IsCancelled()) {
        if (m_bTempName) connection.Delete(written);
        return false;
    }
    // The copy on the site must be whole before it takes the data file's name.
    CRemoteEntry entry;
    // Three sizes must agree: what was read, the local copy and the file on the site. The
    // library's success alone is not enough.
    if (!sent || bytes != size || !connection.FindFile(written, entry) || entry.size != size) {
        const bool lost = !sent && connection.LostConnection();
        // Only a temporary file is deleted, and not over a connection that is gone. Without a
        // temporary name, deleting would remove the data file itself.
        if (m_bTempName && !lost) connection.Delete(written);
        Report(lost ? "Cannot save " + fileName + " file to server\nFTP connection is lost." : "FTP Query Failed");
        if (!lost) TraceOut("FTP Query Failed\n");
        return false;
    }
    // The plain rename is tried first; setting the old file aside is the way for sites that refuse
    // it.
    if (m_bTempName && !connection.Rename(written, target) && !RenameOverTarget(connection, written, target, fileName))
        return false;
    // The upload's own time becomes the known one; otherwise the next conflict check would take it
    // for another user's change.
    if (wantRemoteTime && connection.FindFile(target, entry)) m_timeRemote = entry.modified;
    return !IsCancelled();
}

bool CRemoteFileRequest::DeleteOnServer(bool reportErrors)
{
    // Works for a request of exactly one file. These early refusals give no message, even with
    // reportErrors set.
    if (m_arrRequests.size() != 1) return false;
    const Request& file = *m_arrRequests[0];
    CRemoteAddress address;
    if (!address.Parse(file.m_strURL) || address.service != CRemoteAddress::FTP) return false;
    CFtpConnection connection;
    CRemoteLogin login;
    MakeLogin(login, address, address.port, file.m_bPassive);
    // A lost connection is shown in the library's words, any other failure in a fixed text; the
    // result is false either way.
    auto failure = [&] {
        if (reportErrors) {
            if (connection.LostConnection())
                SafeMessageBox(connection.GetError(), Msg::Ok | Msg::IconExclamation);
            else
                SafeMessageBox("Unknown error.\nCan't delete the file from server.", Msg::Ok | Msg::IconExclamation);
        }
        return false;
    };
    if (!connection.Connect(login)) return failure();
    if (m_bShared) {
        std::string owner;
        // A shared file is deleted only with its lock held. Being refused the lock is silent, so
        // the caller must tell the user if that matters.
        if (AcquireLock(connection, address.objectPath, owner, m_lockTime) != 1) return false;
    }
    // RemoveLock deletes the lock only if it bears this editor's name, so for a file that is not
    // shared another editor's lock stays.
    RemoveLock(connection, address.objectPath);
    if (!connection.Delete(address.objectPath)) return failure();
    return true;
}

void CRemoteFileRequest::Cancel()
{
    // This only sets the flag; the running transfer stops at its next test of IsCancelled.
    m_bCancel = true;
    PostProgress(TP_STATUS, 0, "File transfer canceled");
}

void CRemoteFileRequest::DeleteLocalFiles(bool onlyFlagged)
{
    for (const auto& file : m_arrRequests)
        if (!onlyFlagged || file->m_bDeleteLocal) remove(file->m_strLocalPath.c_str());
}

void CRemoteFileRequest::AppendToBatch(CRemoteFileRequest* request)
{
    // The batch holds plain pointers and deletes none of them, so a request must stay alive until
    // it has been taken out.
    std::lock_guard<std::mutex> lock(m_batchLock);
    m_batch.push_back(request);
}

CRemoteFileRequest* CRemoteFileRequest::TakeFirstFromBatch()
{
    std::lock_guard<std::mutex> lock(m_batchLock);
    // Looking and removing happen under one lock, so two threads cannot take the same request.
    // Requests leave in the order they were added, and null means that none is waiting.
    if (m_batch.empty()) return nullptr;
    CRemoteFileRequest* first = m_batch.front();
    m_batch.erase(m_batch.begin());
    return first;
}

bool CRemoteFileRequest::IsBatchEmpty() const
{
    // The answer may be out of date as soon as the lock is released; to get a request, call
    // TakeFirstFromBatch and test for null.
    std::lock_guard<std::mutex> lock(m_batchLock);
    return m_batch.empty();
}
