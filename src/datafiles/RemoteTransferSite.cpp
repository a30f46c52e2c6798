/*
 * Talks to FTP and HTTP sites through libcurl: it takes addresses apart, reads folder listings and
 * moves file data through the caller's sink and source callbacks. CFtpConnection keeps one curl
 * handle from a successful Connect on; its later operations go through Perform, which resets the
 * options, sets the shared ones and then applies the operation's own. HttpGet opens a fresh handle
 * for each call. A cancel is polled from libcurl's progress callback and leaves the error text
 * empty, so that callers can tell it from a failure. The timeouts and the cancel-all flag are
 * shared by all threads.
 */
#include "datafiles/RemoteTransferSite.h"
#include "platform/File.h"
#include "platform/AsciiText.h"

#include <curl/curl.h>

#include <atomic>
#include <cstring>
#include <ctime>
#include <mutex>
#include <vector>

namespace {

// Guards g_timeouts, which one thread may replace while another is starting a transfer.
std::mutex g_timeoutLock;
CRemoteTimeouts g_timeouts;

// curl_global_init must not run twice at the same time, so call_once makes later and concurrent
// callers wait for the first. Both ways into libcurl, the CFtpConnection constructor and HttpGet,
// pass through here.
void InitCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The last return serves "https": Parse has refused every scheme but the four before it asks.
uint16_t DefaultPort(const std::string& scheme)
{
    if (scheme == "ftp") return 21;
    if (scheme == "ftps") return 990;
    if (scheme == "http") return 80;
    return 443;
}

// The path as a URL: every segment escaped, "/" kept; an absolute path starts with "%2F" for FTP.
std::string EscapePath(CURL* curl, const std::string& path)
{
    std::string out;
    size_t start = 0;
    // "<=" lets a path that ends in "/" finish with an empty segment, which adds nothing. Example:
    // "a b/c" gives "a%20b/c"; escaping the whole path at once would turn its "/" into "%2F".
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        if (slash == std::string::npos) slash = path.size();
        const std::string segment = path.substr(start, slash - start);
        if (!segment.empty()) {
            char* escaped = curl_easy_escape(curl, segment.data(), int(segment.size()));
            out += escaped ? escaped : "";
            curl_free(escaped);
        }
        if (slash < path.size()) out += '/';
        start = slash + 1;
    }
    return out;
}

// "modify=20240102030405" of a machine listing, in UTC.
uint32_t ParseListingTime(const std::string& text)
{
    // The shortest valid value has 14 digits; a fraction of a second after them is ignored. 0
    // stands for an unknown time.
    if (text.size() < 14) return 0;
    struct tm t = {};
    if (sscanf(text.c_str(), "%4d%2d%2d%2d%2d%2d", &t.tm_year, &t.tm_mon, &t.tm_mday, &t.tm_hour, &t.tm_min,
               &t.tm_sec) != 6)
        return 0;
    // struct tm counts years from 1900 and months from 0: "20240102030405" becomes year 124, month
    // 0, day 2, 03:04:05. timegm reads that as UTC, whatever the machine's time zone.
    t.tm_year -= 1900;
    t.tm_mon -= 1;
    const time_t seconds = timegm(&t);
    return seconds < 0 ? 0 : uint32_t(seconds);
}

// Reads one line such as "type=file;size=12;modify=20240102030405; a b.txt". The first blank ends
// the facts, so the name keeps its own blanks. Fact names and the type are compared without regard
// to case, and unknown facts are skipped.
bool ParseListingLine(const std::string& line, CRemoteEntry& entry)
{
    const size_t space = line.find(' ');
    if (space == std::string::npos) return false;
    entry = CRemoteEntry();
    entry.name = line.substr(space + 1);
    std::string facts = line.substr(0, space);
    size_t start = 0;
    std::string type;
    while (start < facts.size()) {
        size_t end = facts.find(';', start);
        if (end == std::string::npos) end = facts.size();
        const std::string fact = facts.substr(start, end - start);
        const size_t eq = fact.find('=');
        if (eq != std::string::npos) {
            const std::string key = LowerAscii(fact.substr(0, eq));
            const std::string value = fact.substr(eq + 1);
            if (key == "type") {
                type = LowerAscii(value);
            } else if (key == "size") {
                entry.size = strtoll(value.c_str(), nullptr, 10);
            } else if (key == "modify") {
                entry.modified = ParseListingTime(value);
            }
        }
        start = end + 1;
    }
    // The listed folder itself and its parent come as entries too; a walk that took them for
    // subfolders would go round in circles. An entry without a type fact counts as a file.
    if (type == "cdir" || type == "pdir" || entry.name == "." || entry.name == "..") return false;
    entry.isFolder = type == "dir";
    return !entry.name.empty();
}

// Owns a curl string list. libcurl keeps the pointer and makes no copy, so the list must stay in
// scope until the transfer that uses it has ended.
struct CurlList
{
    curl_slist* list = nullptr;
    ~CurlList() { curl_slist_free_all(list); }
    void Add(const std::string& text) { list = curl_slist_append(list, text.c_str()); }
};

// The cancel state of one transfer, reached by OnProgress through a raw pointer. A null cancel, or
// one that points to an empty function, means that the transfer cannot be cancelled.
struct TransferContext
{
    const CRemoteCancel* cancel = nullptr;
    bool cancelled = false;
};

// libcurl calls this regularly during a transfer, also while no data flows. A nonzero result
// aborts the transfer; the flag lets the caller tell this abort from a network error.
int OnProgress(void* data, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    auto* context = static_cast<TransferContext*>(data);
    if (context->cancel && *context->cancel && (*context->cancel)()) {
        context->cancelled = true;
        return 1;
    }
    return 0;
}

// Sets what FTP and HTTP transfers share. The handle keeps the addresses of context and
// errorBuffer, so both must outlive the transfer; the strings are copied by libcurl.
void SetCommonOptions(CURL* curl, const CRemoteLogin& login, TransferContext& context, char* errorBuffer)
{
    const CRemoteTimeouts timeouts = GetRemoteTimeouts();
    // Without this libcurl may use signals for its timeouts, which does not work in a program with
    // several threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, timeouts.connect);
    // No limit is set on the total time, as a large file may take long. A transfer that stays
    // below 1 byte per second for timeouts.stalled seconds is ended.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, timeouts.stalled);
    // The progress callback is off by default, and without it no cancel would be noticed during a
    // transfer.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &context);
    // Limits the handle to the four schemes Parse knows; a redirect may lead only to HTTP or
    // HTTPS, so a web site cannot send the transfer on to an FTP address.
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "ftp,ftps,http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    // With no user set, libcurl logs in to an FTP site as anonymous, and the password is not
    // passed on.
    if (!login.user.empty()) {
        curl_easy_setopt(curl, CURLOPT_USERNAME, login.user.c_str());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, login.password.c_str());
    }
    if (!login.proxy.empty())
        curl_easy_setopt(curl, CURLOPT_PROXY, login.proxy.c_str());
    if (!login.agent.empty())
        curl_easy_setopt(curl, CURLOPT_USERAGENT, login.agent.c_str());
}

// libcurl does not fill the buffer for every error; the general text of the code then takes its
// place, so a failure has some text.
std::string ErrorText(CURLcode code, const char* buffer)
{
    if (buffer && buffer[0]) return buffer;
    return curl_easy_strerror(code);
}

} // namespace

// A transfer reads the timeouts when it starts, so a change here does not reach one that is
// already running.
void SetRemoteTimeouts(const CRemoteTimeouts& timeouts)
{
    std::lock_guard<std::mutex> lock(g_timeoutLock);
    g_timeouts = timeouts;
}

CRemoteTimeouts GetRemoteTimeouts()
{
    std::lock_guard<std::mutex> lock(g_timeoutLock);
    return g_timeouts;
}

namespace {
// Only a flag: OnProgress does not read it, so a transfer stops for it only if its own cancel
// function asks IsCancellingAllTransfers. It stays set until ClearCancelAllTransfers.
std::atomic<bool> g_cancelAll{false};
}

void CancelAllTransfers() { g_cancelAll = true; }
void ClearCancelAllTransfers() { g_cancelAll = false; }
bool IsCancellingAllTransfers() { return g_cancelAll.load(); }

// The writes go through a volatile pointer because the compiler could otherwise drop them as
// useless just before clear(), which itself leaves the characters in memory.
void WipeSecret(std::string& secret)
{
    volatile char* p = secret.data();
    for (size_t i = 0; i < secret.size(); ++i) p[i] = '\0';
    secret.clear();
}

CRemoteLogin::~CRemoteLogin() { WipeSecret(password); }

size_t CRemoteAddress::FindLoginEnd(const std::string& address, size_t authorityStart)
{
    const size_t path = address.find_first_of("/\\", authorityStart);
    const size_t at = address.rfind('@', path);
    return at == std::string::npos || at < authorityStart ? std::string::npos : at;
}

bool CRemoteAddress::Parse(const std::string& address)
{
    const size_t colon = address.find("://");
    if (colon == std::string::npos) return false;
    CRemoteAddress parsed;
    parsed.scheme = address.substr(0, colon);
    parsed.scheme = LowerAscii(std::move(parsed.scheme));
    if (parsed.scheme == "ftp" || parsed.scheme == "ftps")
        parsed.service = FTP;
    else if (parsed.scheme == "http" || parsed.scheme == "https")
        parsed.service = HTTP;
    else
        return false;
    parsed.secure = parsed.scheme == "ftps" || parsed.scheme == "https";
    const size_t at = FindLoginEnd(address, colon + 3);
    const size_t hostStart = at == std::string::npos ? colon + 3 : at + 1;
    std::string rest = address.substr(hostStart);
    for (char& c : rest)
        if (c == '\\') c = '/';
    const size_t slash = rest.find('/');
    std::string authority = rest.substr(0, slash);
    parsed.objectPath = slash == std::string::npos ? "/" : rest.substr(slash);
    if (at != std::string::npos) {
        const std::string userInfo = address.substr(colon + 3, at - colon - 3);
        // The first colon separates user and password, so a password may hold colons while a user
        // name may not.
        const size_t sep = userInfo.find(':');
        parsed.user = userInfo.substr(0, sep);
        if (sep != std::string::npos) parsed.password = userInfo.substr(sep + 1);
    }
    const size_t portColon = authority.rfind(':');
    parsed.port = DefaultPort(parsed.scheme);
    if (portColon != std::string::npos) {
        const std::string digits = authority.substr(portColon + 1);
        // At most five digits reach strtol, so the number cannot overflow before the range check.
        // "host:" with nothing after the colon is refused and does not fall back to the default
        // port.
        if (digits.empty() || digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string::npos)
            return false;
        const long number = strtol(digits.c_str(), nullptr, 10);
        if (number <= 0 || number > 65535) return false;
        parsed.port = uint16_t(number);
        parsed.portGiven = true;
        authority = authority.substr(0, portColon);
    }
    if (authority.empty()) return false;
    parsed.host = authority;
    // The old password is overwritten before the move replaces it, since the assignment need not
    // clear its characters.
    WipeSecret(password);
    *this = std::move(parsed);
    return true;
}

// One curl handle with the buffers it points into. They live together on the heap, so their
// addresses hold as long as the handle does. libcurl allows a handle to be used by one thread at a
// time.
struct CFtpConnection::Handle
{
    CURL* curl = nullptr;
    TransferContext context;
    char error[CURL_ERROR_SIZE] = {};
    std::string replies; // control replies of the last call
    ~Handle()
    {
        if (curl) curl_easy_cleanup(curl);
    }
};

namespace {

// Appends to the string behind user; it gathers control replies as well as listing text. A return
// value other than the number of bytes given would make libcurl fail the transfer.
size_t CollectReplies(char* data, size_t size, size_t count, void* user)
{
    static_cast<std::string*>(user)->append(data, size * count);
    return size * count;
}

// Perform's default for data nobody asked for; without a write function libcurl would print it to
// standard output.
size_t DiscardData(char*, size_t size, size_t count, void*) { return size * count; }

} // namespace

CFtpConnection::CFtpConnection() { InitCurlOnce(); }

// Defined here, where Handle is a complete type, so that destroying m_handle can run its
// destructor.
CFtpConnection::~CFtpConnection() = default;

std::string CFtpConnection::UrlFor(const std::string& path) const
{
    std::string url = m_login.scheme + "://" + m_login.host + ":" + std::to_string(m_login.port) + "/";
    if (path.empty() || path == "/") return url;
    // "%2F" makes the path absolute on the site rather than below the login folder.
    url += "%2F";
    url += EscapePath(m_handle->curl, path[0] == '/' ? path.substr(1) : path);
    return url;
}

// Runs one transfer and returns when it has ended, so setup may hand libcurl pointers to the
// caller's locals. On failure m_error has the text, or is empty with m_cancelled set after a
// cancel.
bool CFtpConnection::Perform(const std::string& path, const std::function<void(Handle&)>& setup)
{
    m_error.clear();
    m_cancelled = false;
    if (!m_handle) {
        m_error = "Not connected";
        return false;
    }
    Handle& h = *m_handle;
    if (m_cancel && m_cancel()) {
        m_cancelled = true;
        return false;
    }
    // Clears the options of the previous call, such as an upload or a custom command, but keeps
    // the open connection, so the next operation needs no new login.
    curl_easy_reset(h.curl);
    h.error[0] = '\0';
    h.replies.clear();
    h.context = TransferContext{&m_cancel, false};
    SetCommonOptions(h.curl, m_login, h.context, h.error);
    // "-" asks for active mode with this machine's default address. Passive mode is libcurl's
    // default and is in force again after the reset; "ftps" stays passive whatever the login says.
    if (m_login.scheme == "ftp" && !m_login.passive)
        curl_easy_setopt(h.curl, CURLOPT_FTPPORT, "-");
    const std::string url = UrlFor(path);
    curl_easy_setopt(h.curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(h.curl, CURLOPT_HEADERFUNCTION, CollectReplies);
    curl_easy_setopt(h.curl, CURLOPT_HEADERDATA, &h.replies);
    curl_easy_setopt(h.curl, CURLOPT_WRITEFUNCTION, DiscardData);
    curl_easy_setopt(h.curl, CURLOPT_FTP_RESPONSE_TIMEOUT, GetRemoteTimeouts().stalled);
    // Runs after the defaults so that an operation can replace them, as ListFolder and ReadFile do
    // with the write function.
    setup(h);
    const CURLcode code = curl_easy_perform(h.curl);
    m_cancelled = h.context.cancelled;
    m_code = int(code);
    if (code == CURLE_OK) return true;
    m_error = m_cancelled ? std::string() : ErrorText(code, h.error);
    return false;
}

// Sends raw control commands in order, without a data transfer. The first one refused ends the
// call with CURLE_QUOTE_ERROR and the rest are not sent. Paths in them go out as they stand,
// without the escaping of UrlFor.
bool CFtpConnection::Commands(const std::vector<std::string>& commands)
{
    CurlList list;
    for (const std::string& command : commands) list.Add(command);
    return Perform("/", [&](Handle& h) {
        curl_easy_setopt(h.curl, CURLOPT_NOBODY, 1L);
        curl_easy_setopt(h.curl, CURLOPT_QUOTE, list.list);
    });
}

// Logs in and learns the login folder. A failure drops the handle, so later calls end with "Not
// connected". Connecting again replaces the handle and with it the old connection.
bool CFtpConnection::Connect(const CRemoteLogin& login)
{
    m_login = login;
    m_handle = std::make_unique<Handle>();
    m_handle->curl = curl_easy_init();
    if (!m_handle->curl) {
        m_handle.reset();
        m_error = "Out of memory";
        return false;
    }
    CurlList list;
    list.Add("PWD");
    // The login folder: the URL without a path stays where the login put the connection.
    m_error.clear();
    Handle& h = *m_handle;
    h.context = TransferContext{&m_cancel, false};
    SetCommonOptions(h.curl, m_login, h.context, h.error);
    if (m_login.scheme == "ftp" && !m_login.passive)
        curl_easy_setopt(h.curl, CURLOPT_FTPPORT, "-");
    const std::string url = m_login.scheme + "://" + m_login.host + ":" + std::to_string(m_login.port) + "/";
    curl_easy_setopt(h.curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(h.curl, CURLOPT_NOBODY, 1L);
    curl_easy_setopt(h.curl, CURLOPT_QUOTE, list.list);
    curl_easy_setopt(h.curl, CURLOPT_HEADERFUNCTION, CollectReplies);
    curl_easy_setopt(h.curl, CURLOPT_HEADERDATA, &h.replies);
    const CURLcode code = curl_easy_perform(h.curl);
    if (code != CURLE_OK) {
        m_cancelled = h.context.cancelled;
        m_error = m_cancelled ? std::string() : ErrorText(code, h.error);
        m_handle.reset();
        return false;
    }
    // "/" stays when the site's answer to PWD cannot be read. From a reply such as 257 "/home/me"
    // the five characters up to the first quote are skipped, and the text up to the next quote,
    // /home/me, is taken.
    m_currentFolder = "/";
    const size_t reply = h.replies.find("257 \"");
    if (reply != std::string::npos) {
        const size_t end = h.replies.find('"', reply + 5);
        if (end != std::string::npos && end > reply + 5) m_currentFolder = h.replies.substr(reply + 5, end - reply - 5);
    }
    return true;
}

// Tells a site that answered with a refusal from a connection that failed. The listed codes are
// answers, so the connection can still be used; other errors count as a loss, except after a
// cancel. False therefore does not mean that the last call succeeded.
bool CFtpConnection::LostConnection() const
{
    switch (m_code) {
    case CURLE_OK:
    case CURLE_REMOTE_ACCESS_DENIED:
    case CURLE_REMOTE_FILE_NOT_FOUND:
    case CURLE_UPLOAD_FAILED:
    case CURLE_QUOTE_ERROR:
    case CURLE_FTP_COULDNT_RETR_FILE:
    case CURLE_LOGIN_DENIED:
        return false;
    default:
        return !m_cancelled;
    }
}

bool CFtpConnection::FolderExists(const std::string& folder)
{
    // The "/" at the end makes libcurl treat the path as a folder and change into it; without it
    // the last part would be taken for a file. With NOBODY nothing is listed. A network error or a
    // cancel also gives false.
    const std::string path = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    return Perform(path, [](Handle& h) { curl_easy_setopt(h.curl, CURLOPT_NOBODY, 1L); });
}

// A relative name is joined to the current folder: "sub" in "/pub" gives "/pub/sub", and in "/"
// gives "/sub". Slashes at the end are dropped, except for the root itself. The current folder
// changes only after the site has let us in.
bool CFtpConnection::SetCurrentFolder(const std::string& folder)
{
    std::string absolute = folder.empty() ? "/" : folder;
    if (absolute[0] != '/') absolute = (m_currentFolder == "/" ? "/" : m_currentFolder + "/") + absolute;
    while (absolute.size() > 1 && absolute.back() == '/') absolute.pop_back();
    if (!FolderExists(absolute)) return false;
    m_currentFolder = absolute;
    return true;
}

// False has three meanings: no such file (m_error empty), a cancel (m_cancelled set) or a failure
// (text in m_error). Callers that take false for "absent" must look at these first. The name has
// to match in case, too.
bool CFtpConnection::FindFile(const std::string& path, CRemoteEntry& entry)
{
    // A listing of the parent folder: a look-up of one name by SIZE and MDTM would also answer
    // for a folder of that name.
    std::vector<CRemoteEntry> entries;
    if (!ListFolder(ParentFolderOrRoot(path), entries)) {
        // A folder that cannot be entered holds no such file; other failures stay failures.
        if (m_code == CURLE_REMOTE_ACCESS_DENIED) m_error.clear();
        return false;
    }
    const std::string name = NameOf(path);
    for (const CRemoteEntry& e : entries)
        if (!e.isFolder && e.name == name) {
            entry = e;
            // A plain listing gives minutes only; the lock files need the site's seconds.
            if (m_noMachineListing) {
                uint32_t seconds = 0;
                // A failure here gives false although entry already holds the listing's values.
                if (!ModificationTime(path, seconds)) return false;
                entry.modified = seconds;
            }
            return true;
        }
    return false;
}

bool CFtpConnection::ModificationTime(const std::string& path, uint32_t& seconds)
{
    curl_off_t time = -1;
    const bool ok = Perform(path, [](Handle& h) {
        curl_easy_setopt(h.curl, CURLOPT_NOBODY, 1L);
        curl_easy_setopt(h.curl, CURLOPT_FILETIME, 1L);
    });
    if (!ok) return false;
    // The time belongs to the transfer just made, so it must be read before another Perform resets
    // the handle. libcurl gives -1 when the site names no time; seconds is then 0 and the result
    // still true.
    curl_easy_getinfo(m_handle->curl, CURLINFO_FILETIME_T, &time);
    seconds = time > 0 && time <= curl_off_t(UINT32_MAX) ? uint32_t(time) : 0;
    return true;
}

bool CFtpConnection::RefusedLastCommand() const
{
    // The last reply line with a code: 500 to 502 mean the site does not know the command.
    if (!m_handle) return false;
    std::string last;
    size_t start = 0;
    const std::string& replies = m_handle->replies;
    // Each line that starts with three digits replaces the one before, so the last wins: "227
    // Entering..." followed by "500 Unknown command" leaves "500".
    while (start < replies.size()) {
        size_t end = replies.find('\n', start);
        if (end == std::string::npos) end = replies.size();
        if (end - start >= 3 && IsAsciiDigit(replies[start]) && IsAsciiDigit(replies[start + 1]) &&
            IsAsciiDigit(replies[start + 2]))
            last = replies.substr(start, 3);
        start = end + 1;
    }
    return last == "500" || last == "501" || last == "502";
}

// Asks for a machine listing (MLSD) first and falls back to the plain LIST when the site does not
// know that command. On success entries is replaced, not added to; on failure it is left alone.
bool CFtpConnection::ListFolder(const std::string& folder, std::vector<CRemoteEntry>& entries)
{
    std::string text;
    const std::string path = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    if (!m_noMachineListing) {
        const bool ok = Perform(path, [&](Handle& h) {
            curl_easy_setopt(h.curl, CURLOPT_CUSTOMREQUEST, "MLSD");
            curl_easy_setopt(h.curl, CURLOPT_WRITEFUNCTION, CollectReplies);
            curl_easy_setopt(h.curl, CURLOPT_WRITEDATA, &text);
        });
        if (ok) {
            entries = ReadFolderListing(text);
            return true;
        }
        // Only an unknown command leads to the fallback; a lost connection or a refused folder
        // must be reported as it is. The answer is remembered, so later listings go straight to
        // LIST.
        if (m_code != CURLE_FTP_COULDNT_RETR_FILE || !RefusedLastCommand()) return false;
        m_noMachineListing = true;
        text.clear();
    }
    // No custom command this time: Perform's reset has removed MLSD, and libcurl sends LIST for a
    // path that ends in "/".
    const bool ok = Perform(path, [&](Handle& h) {
        curl_easy_setopt(h.curl, CURLOPT_WRITEFUNCTION, CollectReplies);
        curl_easy_setopt(h.curl, CURLOPT_WRITEDATA, &text);
    });
    if (!ok) return false;
    entries = ReadUnixListing(text, uint32_t(time(nullptr)));
    return true;
}

namespace {

// The entries of the listing's lines (CR LF or LF) that parse reads.
template <class Parse>
std::vector<CRemoteEntry> ReadListingLines(const std::string& text, Parse parse)
{
    std::vector<CRemoteEntry> entries;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        CRemoteEntry entry;
        // Lines that parse refuses, such as the "total 12" heading of a plain listing, are passed
        // over without failing the listing. A last line without a line end is still read.
        if (parse(line, entry)) entries.push_back(entry);
        start = end + 1;
    }
    return entries;
}

} // namespace

std::vector<CRemoteEntry> ReadFolderListing(const std::string& text)
{
    return ReadListingLines(text,
                            [](const std::string& line, CRemoteEntry& entry) { return ParseListingLine(line, entry); });
}

namespace {

// "Dec" -> 0..11, -1 for no month name.
int MonthIndex(const std::string& name)
{
    static const char* const kMonths[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                          "jul", "aug", "sep", "oct", "nov", "dec"};
    const std::string lower = LowerAscii(name);
    for (int i = 0; i < 12; ++i)
        if (lower == kMonths[i]) return i;
    return -1;
}

// 18 digits always fit a signed 64-bit number, so a size that passes cannot overflow strtoll. A
// sign or a blank fails the test.
bool AllDigits(const std::string& text)
{
    return !text.empty() && text.size() <= 18 && text.find_first_not_of("0123456789") == std::string::npos;
}

// One line: eight fields separated by blanks, then the name (which may hold blanks).
bool ParseUnixLine(const std::string& line, uint32_t now, CRemoteEntry& entry)
{
    // "-rw-r--r-- 1 me grp 1234 Jan 02 03:04 a b.txt" gives size 1234 from field 4, the date from
    // fields 5 to 7 and the name "a b.txt". entry is written only at the end, so a refused line
    // leaves it untouched.
    std::vector<std::string> fields;
    size_t at = 0;
    while (fields.size() < 8) {
        while (at < line.size() && line[at] == ' ') ++at;
        if (at >= line.size()) return false;
        const size_t end = line.find(' ', at);
        if (end == std::string::npos) return false;
        fields.push_back(line.substr(at, end - at));
        at = end;
    }
    if (at >= line.size() || line[at] != ' ') return false;
    // Skipping just one blank keeps a name that itself begins with blanks.
    ++at; // the one blank before the name
    std::string name = line.substr(at);
    const char type = fields[0].empty() ? '\0' : fields[0][0];
    if (fields[0].size() != 10 || (type != '-' && type != 'd' && type != 'l')) return false;
    if (!AllDigits(fields[4])) return false;
    const int month = MonthIndex(fields[5]);
    if (month < 0 || !AllDigits(fields[6])) return false;
    const int day = atoi(fields[6].c_str());
    if (day < 1 || day > 31) return false;
    // A link is listed as "name -> target"; only the name belongs to this folder. The entry counts
    // as a file, since the line does not tell what the target is.
    if (type == 'l') {
        const size_t arrow = name.find(" -> ");
        if (arrow != std::string::npos) name.erase(arrow);
    }
    if (name.empty() || name == "." || name == "..") return false;

    struct tm t = {};
    t.tm_mon = month;
    t.tm_mday = day;
    const std::string& when = fields[7];
    const size_t colon = when.find(':');
    // Recent files show a time instead of a year, so the year has to be worked out; older ones
    // show four digits and get midnight.
    if (colon != std::string::npos) {
        const std::string hours = when.substr(0, colon), minutes = when.substr(colon + 1);
        if (!AllDigits(hours) || !AllDigits(minutes) || hours.size() > 2 || minutes.size() != 2) return false;
        t.tm_hour = atoi(hours.c_str());
        t.tm_min = atoi(minutes.c_str());
        if (t.tm_hour > 23 || t.tm_min > 59) return false;
        const time_t reference = time_t(now);
        struct tm today = {};
        gmtime_r(&reference, &today);
        t.tm_year = today.tm_year;
        // A date more than a day ahead must be last year's: on 5 January 2024 "Dec 30 12:00" first
        // gives December 2024 and then becomes 2023. The day of tolerance allows for a site whose
        // clock or time zone is ahead of UTC.
        if (timegm(&t) > reference + 86400) t.tm_year -= 1;
    } else {
        if (!AllDigits(when) || when.size() != 4) return false;
        t.tm_year = atoi(when.c_str()) - 1900;
        if (t.tm_year < 70) return false;
    }
    const time_t seconds = timegm(&t);
    entry = CRemoteEntry();
    entry.name = name;
    entry.isFolder = type == 'd';
    entry.size = strtoll(fields[4].c_str(), nullptr, 10);
    entry.modified = seconds < 0 || seconds > time_t(UINT32_MAX) ? 0 : uint32_t(seconds);
    return true;
}

} // namespace

// now is passed in, since lines without a year are dated relative to it.
std::vector<CRemoteEntry> ReadUnixListing(const std::string& text, uint32_t now)
{
    return ReadListingLines(
        text, [now](const std::string& line, CRemoteEntry& entry) { return ParseUnixLine(line, now, entry); });
}

namespace {

// Links libcurl's write callback to the caller's sink and remembers whether the sink ended the
// transfer. It borrows the sink, which must live until the transfer ends.
struct SinkContext
{
    const CRemoteSink* sink;
    bool stopped = false;
};

size_t ToSink(char* data, size_t size, size_t count, void* user)
{
    auto* context = static_cast<SinkContext*>(user);
    if (!(*context->sink)(data, size * count)) {
        context->stopped = true;
        // Fewer bytes than were offered makes libcurl end the transfer with a write error.
        return 0;
    }
    return size * count;
}

struct SourceContext
{
    const CRemoteSource* source;
    bool stopped = false;
};

size_t FromSource(char* data, size_t size, size_t count, void* user)
{
    auto* context = static_cast<SourceContext*>(user);
    const long got = (*context->source)(data, size * count);
    // The sign must be tested before the conversion, where -1 would become a huge count. 0 is
    // passed on and tells libcurl that the data has ended.
    if (got < 0) {
        context->stopped = true;
        return CURL_READFUNC_ABORT;
    }
    return size_t(got);
}

} // namespace

// With resumeFrom above 0 the sink gets only the bytes from that offset on, so it must add them to
// what the caller already has.
bool CFtpConnection::ReadFile(const std::string& path, const CRemoteSink& sink, int64_t resumeFrom)
{
    SinkContext context{&sink};
    const bool ok = Perform(path, [&](Handle& h) {
        curl_easy_setopt(h.curl, CURLOPT_WRITEFUNCTION, ToSink);
        curl_easy_setopt(h.curl, CURLOPT_WRITEDATA, &context);
        if (resumeFrom > 0) curl_easy_setopt(h.curl, CURLOPT_RESUME_FROM_LARGE, curl_off_t(resumeFrom));
    });
    // Text that libcurl gave is kept; this fills in only when there is none. A cancel stays
    // without text.
    if (context.stopped && m_error.empty() && !m_cancelled) m_error = "The transfer was stopped";
    return ok && !context.stopped;
}

bool CFtpConnection::WriteFile(const std::string& path, const CRemoteSource& source, int64_t size)
{
    SourceContext context{&source};
    const bool ok = Perform(path, [&](Handle& h) {
        curl_easy_setopt(h.curl, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(h.curl, CURLOPT_READFUNCTION, FromSource);
        curl_easy_setopt(h.curl, CURLOPT_READDATA, &context);
        curl_easy_setopt(h.curl, CURLOPT_UPLOAD_BUFFERSIZE, 16384L);
        // A negative size means unknown: the upload then runs until the source returns 0.
        if (size >= 0) curl_easy_setopt(h.curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(size));
    });
    if (context.stopped && m_error.empty() && !m_cancelled) m_error = "The transfer was stopped";
    return ok && !context.stopped;
}

// The site links RNTO to the RNFR just before it, so both go in one call on the same connection.
// If RNFR is refused, RNTO is not sent.
bool CFtpConnection::Rename(const std::string& from, const std::string& to)
{
    return Commands({"RNFR " + from, "RNTO " + to});
}

bool CFtpConnection::Delete(const std::string& path) { return Commands({"DELE " + path}); }

bool CFtpConnection::CreateFolder(const std::string& folder) { return Commands({"MKD " + folder}); }

bool CFtpConnection::RemoveFolder(const std::string& folder) { return Commands({"RMD " + folder}); }

// Gets one object with a handle of its own. onHeaders is called once, before any data, with the
// length or -1 if unknown. A status outside 200 to 299 keeps the body from the sink and leaves
// error empty, as status tells the reason.
CHttpResult HttpGet(const CRemoteLogin& login, const std::string& objectPath, const CRemoteSink& sink,
                    int64_t resumeFrom, const CRemoteCancel& cancel,
                    const std::function<void(int64_t)>& onHeaders)
{
    InitCurlOnce();
    CHttpResult result;
    CURL* curl = curl_easy_init();
    if (!curl) {
        result.error = "Out of memory";
        return result;
    }
    char error[CURL_ERROR_SIZE] = {};
    TransferContext context{&cancel, false};
    SetCommonOptions(curl, login, context, error);
    std::string url = login.scheme + "://" + login.host + ":" + std::to_string(login.port) + "/";
    url += EscapePath(curl, objectPath.empty() || objectPath[0] != '/' ? objectPath : objectPath.substr(1));
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    // Follows at most five redirects. The bodies of those answers are not passed on, so the write
    // function first sees the final one.
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    if (resumeFrom > 0) curl_easy_setopt(curl, CURLOPT_RESUME_FROM_LARGE, curl_off_t(resumeFrom));

    // The body reaches the sink only for a success status; the headers are seen first.
    struct Body
    {
        CURL* curl;
        const CRemoteSink* sink;
        const std::function<void(int64_t)>* onHeaders;
        bool started = false;
        bool refused = false;
        bool stopped = false;
    } body{curl, &sink, &onHeaders};
    auto write = [](char* data, size_t size, size_t count, void* user) -> size_t {
        auto* b = static_cast<Body*>(user);
        if (!b->started) {
            b->started = true;
            long status = 0;
            curl_easy_getinfo(b->curl, CURLINFO_RESPONSE_CODE, &status);
            // 206, the answer to a resumed request, lies in this range too. Returning 0 ends the
            // transfer at once, so an error page is never taken for the file.
            if (status < 200 || status > 299) {
                b->refused = true;
                return 0;
            }
            curl_off_t length = -1;
            curl_easy_getinfo(b->curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
            if (*b->onHeaders) (*b->onHeaders)(length);
        }
        if (!(*b->sink)(data, size * count)) {
            b->stopped = true;
            return 0;
        }
        return size * count;
    };
    // The "+" turns the lambda into a plain function pointer; curl_easy_setopt takes variable
    // arguments and would otherwise be passed the lambda object.
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, +write);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    const CURLcode code = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &result.status);
    curl_off_t length = -1;
    curl_easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    result.contentLength = length;
    result.cancelled = context.cancelled;
    // The write function need not run for an answer without data, so the caller is told of the
    // headers here; the started flag prevents a second call.
    if (code == CURLE_OK && !body.started && result.status >= 200 && result.status <= 299 && onHeaders)
        onHeaders(length); // an empty body
    result.complete = code == CURLE_OK && !body.refused && !body.stopped;
    if (!result.complete && !body.refused && !result.cancelled)
        result.error = body.stopped ? "The transfer was stopped" : ErrorText(code, error);
    // Comes after the last curl_easy_getinfo, which needs the handle, and before error, context
    // and body go out of scope.
    curl_easy_cleanup(curl);
    return result;
}
