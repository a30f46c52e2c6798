#pragma once
// The Internet client behind remote data files: site addresses, and one FTP connection (or HTTP
// request) to a site through libcurl. Every call answers false on failure and leaves the site's
// error text in GetError(); passwords go to the library only, never into a URL or a log.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// A site address as the platform's parser splits it: scheme, optional login, host, port, path.
struct CRemoteAddress
{
    enum Service : int32_t { NONE = 0, FTP = 1, HTTP = 3 };

    Service service = NONE;
    bool secure = false;    // ftps:// or https://
    std::string scheme;     // "ftp", "ftps", "http", "https"
    std::string host;
    uint16_t port = 0;      // the scheme's default when the address names none
    bool portGiven = false;
    std::string user, password;
    std::string objectPath; // from the "/" after the host on; "/" when there is none

    // False (and nothing kept) for an address that is not ftp, ftps, http or https with a host.
    bool Parse(const std::string& address);

    // The "@" that ends the login of the address whose host part begins at authorityStart: the
    // last one before the path ("/" or "\\"), npos when there is none.
    static size_t FindLoginEnd(const std::string& address, size_t authorityStart);
};

// What a connection logs in with. The password buffer is wiped when the login ends.
struct CRemoteLogin
{
    CRemoteLogin() = default;
    CRemoteLogin(const CRemoteLogin&) = default;
    CRemoteLogin& operator=(const CRemoteLogin&) = default;
    ~CRemoteLogin();

    std::string scheme = "ftp";
    std::string host;
    uint16_t port = 21;
    std::string user;     // empty: anonymous
    std::string password;
    bool passive = false;
    std::string proxy;    // "host:port"; empty: the system's configured access
    std::string agent;    // HTTP user agent
};

// One entry of a folder listing or a file looked up on the site.
struct CRemoteEntry
{
    std::string name;
    bool isFolder = false;
    int64_t size = 0;
    uint32_t modified = 0; // seconds since 1970 UTC, 0 when the site gave none
};

// The entries of a site's machine listing of a folder (MLSD): one a line, facts then a space and
// the name; the folder itself and its parent are left out.
std::vector<CRemoteEntry> ReadFolderListing(const std::string& text);
// The entries of a Unix-style folder listing (LIST) of a site without MLSD: permissions, links,
// owner, group, size, "Mon dd HH:MM" or "Mon dd  YYYY", name. Times are minutes in UTC; one without
// a year falls in the year that puts it at most a day after now.
std::vector<CRemoteEntry> ReadUnixListing(const std::string& text, uint32_t now);

// Time limits of the client (seconds); tests shorten them.
struct CRemoteTimeouts
{
    long connect = 30;
    long stalled = 60; // a transfer moving no byte for this long fails
};
void SetRemoteTimeouts(const CRemoteTimeouts& timeouts);
CRemoteTimeouts GetRemoteTimeouts();

// Answers true to stop a running call (checked between blocks and before each step).
using CRemoteCancel = std::function<bool()>;
// Receives each block read; false stops the transfer.
using CRemoteSink = std::function<bool(const char* data, size_t size)>;
// Fills up to size bytes and answers how many (0 at the end); -1 stops the transfer.
using CRemoteSource = std::function<long(char* data, size_t size)>;

class CFtpConnection
{
public:
    CFtpConnection();
    ~CFtpConnection();
    CFtpConnection(const CFtpConnection&) = delete;
    CFtpConnection& operator=(const CFtpConnection&) = delete;

    void SetCancel(CRemoteCancel cancel) { m_cancel = std::move(cancel); }

    // Logs in and reads the login folder.
    bool Connect(const CRemoteLogin& login);
    const std::string& GetError() const { return m_error; }
    bool WasCancelled() const { return m_cancelled; }
    // The last call failed because the site could not be reached or the connection broke (not
    // because the site refused the command).
    bool LostConnection() const;

    // Paths are absolute on the site ("/dir/name.kvb"); GetCurrentFolder answers the login folder
    // or the last one entered ("/" for the root).
    const std::string& GetCurrentFolder() const { return m_currentFolder; }
    bool SetCurrentFolder(const std::string& folder);
    bool FolderExists(const std::string& folder);

    // A fresh look-up of one file; false with an empty error when it (or its folder) is not there.
    bool FindFile(const std::string& path, CRemoteEntry& entry);
    bool ListFolder(const std::string& folder, std::vector<CRemoteEntry>& entries);

    bool ReadFile(const std::string& path, const CRemoteSink& sink, int64_t resumeFrom = 0);
    bool WriteFile(const std::string& path, const CRemoteSource& source, int64_t size);
    bool Rename(const std::string& from, const std::string& to);
    bool Delete(const std::string& path);
    bool CreateFolder(const std::string& folder);
    bool RemoveFolder(const std::string& folder);

private:
    struct Handle;
    // MDTM through the library: the file's time on the site, 0 when it gives none.
    bool ModificationTime(const std::string& path, uint32_t& seconds);
    // Whether the site answered the last command as unknown (500 to 502).
    bool RefusedLastCommand() const;
    bool Perform(const std::string& path, const std::function<void(Handle&)>& setup);
    bool Commands(const std::vector<std::string>& commands);
    std::string UrlFor(const std::string& path) const;

    std::unique_ptr<Handle> m_handle;
    CRemoteLogin m_login;
    std::string m_currentFolder = "/";
    std::string m_error;
    int m_code = 0; // the library's code of the last call
    bool m_cancelled = false;
    bool m_noMachineListing = false; // the site refused MLSD: LIST and MDTM stand in
    CRemoteCancel m_cancel;
};

// One GET of an HTTP(S) address. status is the site's answer (0 when none came); the body goes to
// sink from resumeFrom on; contentLength is -1 when the site gives none.
struct CHttpResult
{
    long status = 0;
    int64_t contentLength = -1;
    bool complete = false; // every announced byte arrived
    std::string error;
    bool cancelled = false;
};
CHttpResult HttpGet(const CRemoteLogin& login, const std::string& objectPath, const CRemoteSink& sink,
                    int64_t resumeFrom, const CRemoteCancel& cancel,
                    const std::function<void(int64_t contentLength)>& onHeaders = {});

// The cancel of every transfer of the application: set by CancelAllTransfers, cleared when a
// transfer thread starts; every running transfer and lock operation stops at its next check.
void CancelAllTransfers();
void ClearCancelAllTransfers();
bool IsCancellingAllTransfers();

// Empties a string holding a secret so that its bytes do not stay in freed memory.
void WipeSecret(std::string& secret);
