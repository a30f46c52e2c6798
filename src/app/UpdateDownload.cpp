/*
 * Fetches an update package over HTTP and keeps it only when its detached signature comes from the
 * pinned key and its own version is above the running one. DownloadUpdateFile drives this in
 * order: create the target, stream the body while hashing it, fetch and verify the signature, then
 * read the version through dpkg-deb; a step that fails removes what was written before it. The
 * returned hash is what IsUpdateFileIntact later needs to repeat the hash and signature checks on
 * the stored file. Both share a CUpdateSignatureCheck, whose GnuPG home is built by the first
 * Verify and reused afterwards.
 */
#include "app/UpdateDownload.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gpgme.h>
#include <openssl/evp.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <vector>

#include "foundation/ProductVersion.h"
#include "platform/AsciiText.h"
#include "platform/HttpGet.h"
#include "platform/ProcessRun.h"
#include "platform/SafeFile.h"
#include "platform/TempFolder.h"
#include "platform/Time.h"

namespace {

constexpr long long kDaySeconds = 86400;
constexpr std::size_t kSignatureLimit = 64 << 10;
constexpr std::size_t kKeyFileLimit = 64 << 10;
constexpr std::chrono::seconds kVersionReadLimit{30};

// gpgme wants gpgme_check_version called before its other functions, and call_once makes that
// happen a single time even when two threads arrive together. The outcome stays in the static
// flag, so a failed start is not tried again and later calls report the same error.
bool InitGpgme(std::string& error)
{
    static std::once_flag once;
    static bool ready = false;
    std::call_once(once, [] {
        ready = gpgme_check_version(nullptr) != nullptr;
        if (ready)
            gpgme_set_locale(nullptr, LC_CTYPE, std::setlocale(LC_CTYPE, nullptr));
    });
    if (!ready)
        error = "The signature check is not available.";
    return ready;
}

// Lets unique_ptr release gpgme's opaque handle, so the early returns in NewContext and Verify
// need no cleanup of their own.
struct CContextDeleter {
    void operator()(gpgme_ctx_t ctx) const { gpgme_release(ctx); }
};
using CContext = std::unique_ptr<gpgme_context, CContextDeleter>;
struct CDataDeleter {
    void operator()(gpgme_data_t data) const { gpgme_data_release(data); }
};
using CData = std::unique_ptr<gpgme_data, CDataDeleter>;

// Makes a context tied to the given home folder, so the user's own keyring plays no part in a
// check. Null means failure, with the reason in error.
CContext NewContext(const std::string& home, std::string& error)
{
    gpgme_ctx_t raw = nullptr;
    if (const gpgme_error_t e = gpgme_new(&raw)) {
        error = gpgme_strerror(e);
        return nullptr;
    }
    // Ownership passes to ctx before the remaining setup, so a failing engine call below still
    // releases the handle.
    CContext ctx(raw);
    gpgme_set_protocol(raw, GPGME_PROTOCOL_OpenPGP);
    if (const gpgme_error_t e = gpgme_ctx_set_engine_info(raw, GPGME_PROTOCOL_OpenPGP, nullptr, home.c_str())) {
        error = gpgme_strerror(e);
        return nullptr;
    }
    // Offline mode and the two flags keep gpg from looking up or importing keys during a check.
    // Otherwise a key named by the signature could join the home next to the pinned one.
    gpgme_set_offline(raw, 1);
    gpgme_set_ctx_flag(raw, "auto-key-retrieve", "0");
    gpgme_set_ctx_flag(raw, "auto-key-import", "0");
    return ctx;
}

// An unreadable file gives an empty string, not an error. The callers rely on that:
// ReadPackageVersion refuses empty text, and Verify refuses an empty signature.
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Writes the whole buffer; false on a write error.
bool WriteAllTo(int fd, const char* data, std::size_t size)
{
    // write may take only part of the buffer, so the loop moves on by what was accepted; a call
    // interrupted by a signal is simply repeated.
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

// O_EXCL makes the call fail when the name exists, even as a dangling link, so nothing already
// there is overwritten. Mode 0600 lets only the owner read or write the file. Returns -1 with
// errno set on failure.
int CreateNewFile(const std::string& path)
{
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
}

// Each byte gives two digits, high half first: 0xAF becomes "af", so a 32-byte SHA-256 gives 64
// characters.
std::string HexOf(const unsigned char* digest, unsigned length)
{
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    for (unsigned i = 0; i < length; ++i) {
        out += kHex[digest[i] >> 4];
        out += kHex[digest[i] & 15];
    }
    return out;
}

struct CDigestDeleter {
    void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
};

} // namespace

// Replaces the last character before the extension instead of appending a counter:
// "/u/kv2007_00_43.deb" is tried as "/u/kv2007_00_41.deb", then "/u/kv2007_00_42.deb" and so on.
// The name is only free at the moment of the test; the exclusive create in DownloadUpdateFile
// settles a race.
std::string MakeUniqueFileName(const std::string& path, const std::string& companionSuffix)
{
    namespace fs = std::filesystem;
    const size_t slash = path.find_last_of('/');
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    size_t dot = path.find_last_of('.');
    // A dot inside a folder name is no extension: for "/a.b/file" the last dot lies before the
    // name, so the end of the path is used instead.
    if (dot == std::string::npos || dot < nameStart)
        dot = path.size();
    std::string candidate = path;
    // The blank gives a short name a character to spend on the mark. "abc.deb" becomes "abc .deb"
    // and then "abc1.deb", so "abc" stays whole.
    if (dot - nameStart <= 7) {
        candidate.insert(dot, " ");
        ++dot;
    }
    if (dot == nameStart)
        return std::string();
    const size_t last = dot - 1;
    static const char kMarks[] = "12345678ABCDEFGHIJKLMNOPQRSTUVWXY";
    for (const char* mark = kMarks; *mark; ++mark) {
        candidate[last] = *mark;
        std::error_code error;
        // symlink_status looks at the link itself, so a dangling link counts as taken, in line
        // with the exclusive create, which would fail on it.
        if (!fs::exists(fs::symlink_status(candidate, error)) &&
            (companionSuffix.empty() || !fs::exists(fs::symlink_status(candidate + companionSuffix, error))))
            return candidate;
    }
    return std::string();
}

bool IsUpdateCheckDue(const CTime& lastCheck, int periodDays, const CTime& now)
{
    if (lastCheck.GetTime() == 0)
        return true;
    // The division drops the part of a day: with a period of 7, a gap of 6 days 23 hours is 601200
    // / 86400 = 6 and not due, while 604800 seconds gives 7 and is due. When the last check lies
    // in the future the difference is negative, so a positive period is not due.
    const long long seconds = static_cast<long long>(now.GetTime()) - static_cast<long long>(lastCheck.GetTime());
    return seconds / kDaySeconds >= periodDays;
}

// A variable that is set but empty counts as not set, so the installed path is used.
std::string GetUpdateKeyPath()
{
    const char* given = std::getenv("KORVANE_UPDATE_KEY");
    return given && *given ? given : KV_UPDATE_KEY_INSTALL_PATH;
}

bool ReadUpdateSigningKey(const std::string& path, CUpdateSigningKey& key, std::string& error)
{
    // Clearing the key first means a failed read leaves IsSet false instead of an older key. The
    // fingerprint stays empty here; MakeHome fills it in from the imported key.
    key = CUpdateSigningKey();
    // O_NONBLOCK keeps the open from hanging when the path is a FIFO. The type and size are then
    // taken from the open descriptor, so they describe the very file that is read, and an empty or
    // oversized one is refused before any memory is set aside for it.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat info {};
    if (fd < 0 || ::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size <= 0 ||
        static_cast<std::size_t>(info.st_size) > kKeyFileLimit) {
        if (fd >= 0)
            ::close(fd);
        error = "There is no key to check updates with (" + path + ").";
        return false;
    }
    std::string text(static_cast<std::size_t>(info.st_size), '\0');
    const ssize_t got = ::read(fd, text.data(), text.size());
    ::close(fd);
    if (got != static_cast<ssize_t>(text.size())) {
        error = "The key to check updates with could not be read (" + path + ").";
        return false;
    }
    key.armoredPublicKey = std::move(text);
    return true;
}

// Asks dpkg-deb for the field without installing anything. The program's output goes to a private
// temporary file, which is read back and then deleted whether or not the program succeeded.
bool ReadPackageVersion(const std::string& packagePath, std::string& version, std::string& error)
{
    version.clear();
    const std::string output = CreateExclusiveFile(GetPrivateTempFolder(), "kvupdate-version.txt");
    if (output.empty()) {
        error = "The version of the update could not be read.";
        return false;
    }
    const CProcessOutcome outcome =
        RunProgramToEnd({"dpkg-deb", "--field", packagePath, "Version"}, output, kVersionReadLimit);
    // A program that did not start or ended with an error leaves the text empty, which the test
    // below turns into the error. Whatever it may have printed is ignored.
    std::string text = outcome.started && outcome.status == 0 ? ReadAll(output) : std::string();
    ::unlink(output.c_str());
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
        text.pop_back();
    // The line end that dpkg-deb prints is already trimmed, so a line break still inside means
    // more than one line, which is not taken as a version.
    if (text.empty() || text.find_first_of("\r\n") != std::string::npos) {
        error = "The update is no package whose version can be read.";
        return false;
    }
    version = text;
    return true;
}

namespace {

// "9.00.43-2" -> {9, 0, 43} and {2}; false for any other form.
bool SplitVersion(const std::string& text, std::vector<unsigned long>& upstream, std::vector<unsigned long>& revision)
{
    upstream.clear();
    revision.clear();
    // Only the first dash separates the two parts; a second one lands in the revision and fails
    // the digit test there.
    const size_t dash = text.find('-');
    auto numbers = [](const std::string& part, std::vector<unsigned long>& out) {
        if (part.empty() || part.size() > 64)
            return false;
        size_t at = 0;
        // The bound includes the end of the text so that a trailing dot is caught: for "9." the
        // second round starts at 2, finds no digits and returns false. For "9" the position jumps
        // to 2, past the size of 1, and the loop ends.
        while (at <= part.size()) {
            const size_t dot = std::min(part.find('.', at), part.size());
            const std::string digits = part.substr(at, dot - at);
            // At most 9 digits keeps each part at 999999999 or less, which fits an unsigned long
            // even when that has 32 bits, so strtoul cannot overflow.
            if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos)
                return false;
            out.push_back(std::strtoul(digits.c_str(), nullptr, 10));
            at = dot + 1;
        }
        return true;
    };
    return numbers(text.substr(0, dash), upstream) &&
           (dash == std::string::npos || numbers(text.substr(dash + 1), revision));
}

} // namespace

// A version that cannot be split, on either side, answers false, so an odd form leads to a refused
// update. The parts are compared as numbers, which puts 9.0.100 above 9.0.43.
bool IsNewerPackageVersion(const std::string& version, const std::string& running)
{
    std::vector<unsigned long> upstream, revision, runningUpstream, runningRevision;
    if (!SplitVersion(version, upstream, revision) || !SplitVersion(running, runningUpstream, runningRevision))
        return false;
    // Missing trailing parts count as 0: "9.0.43" equals "9.00.43.0".
    auto compare = [](std::vector<unsigned long> a, std::vector<unsigned long> b) {
        // Both lists are padded with zeros to the longer length, because vector comparison would
        // otherwise rank {9, 0, 43} below {9, 0, 43, 0}.
        a.resize(std::max(a.size(), b.size()));
        b.resize(a.size());
        return a < b ? -1 : b < a ? 1 : 0;
    };
    const int order = compare(upstream, runningUpstream);
    // The revision counts only when the main numbers are equal: "9.00.43-2" is newer than
    // "9.0.43", as {2} is compared with a padded {0}, but "9.0.42-5" is not.
    return order > 0 || (order == 0 && compare(revision, runningRevision) > 0);
}

CUpdateSignatureCheck::CUpdateSignatureCheck(CUpdateSigningKey key) : m_key(std::move(key)) {}

// An empty m_home means no check ever got as far as a working home, so there is nothing to delete.
// The error_code form keeps remove_all from throwing out of the destructor.
CUpdateSignatureCheck::~CUpdateSignatureCheck()
{
    if (m_home.empty())
        return;
    std::error_code error;
    std::filesystem::remove_all(m_home, error);
}

// Builds the home and imports the key once. m_home is set only at the very end and the failing
// paths remove the folder, so a non-empty m_home means a usable home, and a failed attempt is made
// afresh by the next Verify.
bool CUpdateSignatureCheck::MakeHome(std::string& error)
{
    if (!m_home.empty())
        return true;
    if (!InitGpgme(error))
        return false;
    std::error_code ignored;
    std::string pattern = (std::filesystem::temp_directory_path(ignored) / "kvupdate-keyXXXXXX").string();
    // mkdtemp replaces the X characters in the string itself and creates the folder for the owner
    // only, so the final name is known only after this call.
    if (!mkdtemp(pattern.data())) {
        error = "The signature check could not make its key folder.";
        return false;
    }
    const std::string home = pattern;
    // Reading a signature needs neither the agent nor the network.
    if (!WriteWholeFile(home + "/gpg.conf", "no-autostart\nno-auto-key-locate\nno-auto-key-retrieve\n")) {
        std::filesystem::remove_all(home, ignored);
        error = "The signature check could not make its key folder.";
        return false;
    }
    CContext ctx = NewContext(home, error);
    gpgme_data_t raw = nullptr;
    bool imported = false;
    // The final 0 tells gpgme not to copy the text, so m_key has to outlive keyData, which it does
    // as a member.
    if (ctx && gpgme_data_new_from_mem(&raw, m_key.armoredPublicKey.data(), m_key.armoredPublicKey.size(), 0) == 0) {
        CData keyData(raw);
        if (gpgme_op_import(ctx.get(), keyData.get()) == 0) {
            gpgme_import_result_t result = gpgme_op_import_result(ctx.get());
            std::vector<std::string> keys;
            // The import list can name the same key more than once, so repeats are skipped;
            // otherwise a file with one key could seem to hold several and fail the single-key
            // rule below.
            for (gpgme_import_status_t status = result ? result->imports : nullptr; status; status = status->next)
                if (status->fpr && status->result == 0 &&
                    std::find(keys.begin(), keys.end(), UpperAscii(status->fpr)) == keys.end())
                    keys.push_back(UpperAscii(status->fpr));
            // A key file names the maker's key by holding it alone.
            if (m_key.fingerprint.empty() && keys.size() == 1)
                m_key.fingerprint = keys.front();
            // With a fingerprint given, the file must contain that key. With none given and two or
            // more keys in the file, the fingerprint is still empty here and the import counts as
            // failed instead of picking one.
            imported = !m_key.fingerprint.empty() &&
                       std::find(keys.begin(), keys.end(), UpperAscii(m_key.fingerprint)) != keys.end();
        }
    }
    if (!imported) {
        if (error.empty())
            error = "The signing key could not be read.";
        std::filesystem::remove_all(home, ignored);
        return false;
    }
    m_home = home;
    return true;
}

// The steps run from the home to the signature's reading, its state and finally its signer; the
// first that fails returns false with its reason. The signature passed in is the raw content of
// the ".sig" file, detached from the data it covers.
bool CUpdateSignatureCheck::Verify(const std::string& filePath, const std::string& signature, std::string& error)
{
    if (!MakeHome(error))
        return false;
    CContext ctx = NewContext(m_home, error);
    if (!ctx)
        return false;
    gpgme_data_t rawSig = nullptr;
    gpgme_data_t rawFile = nullptr;
    if (gpgme_data_new_from_mem(&rawSig, signature.data(), signature.size(), 0) != 0) {
        error = "The signature could not be read.";
        return false;
    }
    CData sigData(rawSig);
    if (gpgme_data_new_from_file(&rawFile, filePath.c_str(), 1) != 0) {
        error = "The downloaded file could not be read.";
        return false;
    }
    CData fileData(rawFile);
    // An error here means the operation itself failed. A bad signature can still come back as a
    // successful call, which is why the result is examined below.
    if (const gpgme_error_t e = gpgme_op_verify(ctx.get(), sigData.get(), fileData.get(), nullptr)) {
        error = std::string("The signature could not be checked: ") + gpgme_strerror(e);
        return false;
    }
    gpgme_verify_result_t result = gpgme_op_verify_result(ctx.get());
    gpgme_signature_t sig = result ? result->signatures : nullptr;
    // Exactly one is required because only the first entry is examined; a second signature would
    // otherwise pass without a look.
    if (!sig || sig->next) {
        error = "The file does not carry exactly one signature.";
        return false;
    }
    // The home assigns no trust to its key, so even a good signature is not marked fully valid.
    // The test therefore looks for an error status and for the marks of a bad, revoked or expired
    // state, not for a green one.
    if (gpgme_err_code(sig->status) != GPG_ERR_NO_ERROR ||
        (sig->summary & (GPGME_SIGSUM_RED | GPGME_SIGSUM_KEY_REVOKED | GPGME_SIGSUM_KEY_EXPIRED | GPGME_SIGSUM_SIG_EXPIRED))) {
        error = "The file's signature is not valid.";
        return false;
    }
    // The key that made it, found among the one key of the home, must be the pinned one.
    gpgme_key_t key = nullptr;
    bool pinned = false;
    if (sig->fpr && gpgme_get_key(ctx.get(), sig->fpr, &key, 0) == 0 && key) {
        // The first entry in a key's subkey list is its primary key. Comparing that one, not
        // sig->fpr, lets a signature made by a signing subkey of the pinned key pass too.
        pinned = key->subkeys && key->subkeys->fpr && UpperAscii(key->subkeys->fpr) == UpperAscii(m_key.fingerprint);
        gpgme_key_unref(key);
    }
    if (!pinned) {
        error = "The file is not signed by the maker's key.";
        return false;
    }
    return true;
}

// Reads in pieces of 64 KiB, so a large package is not held in memory. O_NOFOLLOW refuses a link
// as the last part of the path, which then gives an empty result like any other failure.
std::string FileSha256(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return std::string();
    std::unique_ptr<EVP_MD_CTX, CDigestDeleter> ctx(EVP_MD_CTX_new());
    bool ok = ctx && EVP_DigestInit_ex(ctx.get(), EVP_sha256(), nullptr) == 1;
    char buffer[65536];
    while (ok) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        // A read of 0 bytes is the normal end and keeps ok true; a negative one is a real error,
        // as interruptions were already repeated above.
        if (got <= 0) {
            ok = got == 0;
            break;
        }
        ok = EVP_DigestUpdate(ctx.get(), buffer, static_cast<size_t>(got)) == 1;
    }
    ::close(fd);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned length = 0;
    // The order matters: ok is false when the context could not be made, so the final call is not
    // reached with a null one.
    if (!ok || EVP_DigestFinal_ex(ctx.get(), digest, &length) != 1)
        return std::string();
    return HexOf(digest, length);
}

void RemoveUpdateFile(const std::string& path)
{
    if (path.empty())
        return;
    ::unlink(path.c_str());
    ::unlink((path + ".sig").c_str());
}

namespace {

// Writes the body at url to the new file fd and closes it, with its sha256 into hash; false with
// error when anything failed (the caller removes the file).
bool DownloadBody(const std::string& url, const std::string& target, int fd, const CUpdateDownloadOptions& options,
                  std::string& hash, std::string& error)
{
    bool written = true;
    std::unique_ptr<EVP_MD_CTX, CDigestDeleter> digest(EVP_MD_CTX_new());
    EVP_DigestInit_ex(digest.get(), EVP_sha256(), nullptr);
    long long done = 0;
    long long total = -1;

    CHttpRequest request;
    request.url = url;
    request.userAgent = options.userAgent;
    request.proxy = options.proxy;
    request.maxBody = options.maxBytes;
    request.timeoutSeconds = 0;
    request.lowSpeedSeconds = options.stallSeconds;
    request.stopped = options.stopped;
    // Hashing the pieces as they are written makes the hash describe the bytes received, with no
    // second read of the file. Returning false ends the transfer; the written flag tells a local
    // write failure apart from a stop.
    request.sink = [&](const char* data, std::size_t size) {
        if (options.stopped && options.stopped())
            return false;
        if (!WriteAllTo(fd, data, size) || EVP_DigestUpdate(digest.get(), data, size) != 1) {
            written = false;
            return false;
        }
        done += static_cast<long long>(size);
        if (options.progress)
            options.progress(done, total);
        return true;
    };
    CHttpAnswer answer;
    bool ok = HttpRequest(request, answer);
    // An error page is also a complete answer with a body, which the sink has already put into the
    // file, so the status must be checked before the file can count.
    if (ok && (answer.status < 200 || answer.status > 299)) {
        ok = false;
        answer.error = "The server answered " + std::to_string(answer.status) + ".";
    }
    // A negative length means the server did not state one, and then nothing can be compared.
    // Otherwise 1000 announced and 900 received is a failure, even though the request itself ended
    // well.
    if (ok && answer.contentLength >= 0 && answer.contentLength != done) {
        ok = false;
        answer.error = "The file arrived incomplete.";
    }
    // Some write errors, such as a full disk, may show only at fsync or close, so both results
    // count. The close runs on failure too, which is why the caller must not close fd again.
    if (ok && ::fsync(fd) != 0)
        written = false;
    if (::close(fd) != 0)
        written = false;
    if (!written && answer.error.empty())
        answer.error = "The file " + target + " could not be written.";
    // Asked last so that a stop overrides whatever error the broken transfer produced, and so that
    // a stop arriving after the last piece still discards the file.
    if (options.stopped && options.stopped()) {
        ok = false;
        answer.error = "The download was stopped.";
    }
    if (!ok || !written) {
        error = answer.error;
        return false;
    }
    unsigned char bytes[EVP_MAX_MD_SIZE];
    unsigned length = 0;
    EVP_DigestFinal_ex(digest.get(), bytes, &length);
    hash = HexOf(bytes, length);
    return true;
}

// The signature at url + ".sig", checked against the file and kept beside it; the error, or
// empty.
std::string FetchSignature(const std::string& url, const std::string& target, CUpdateSignatureCheck& check,
                           const CUpdateDownloadOptions& options)
{
    CHttpRequest sigRequest;
    sigRequest.url = url + ".sig";
    sigRequest.userAgent = options.userAgent;
    sigRequest.proxy = options.proxy;
    sigRequest.maxBody = kSignatureLimit;
    sigRequest.timeoutSeconds = 60;
    sigRequest.lowSpeedSeconds = options.stallSeconds;
    sigRequest.stopped = options.stopped;
    CHttpAnswer sigAnswer;
    std::string error;
    if (!HttpRequest(sigRequest, sigAnswer))
        error = "The signature could not be downloaded: " + sigAnswer.error;
    else if (sigAnswer.status < 200 || sigAnswer.status > 299)
        error = "The signature could not be downloaded: the server answered " + std::to_string(sigAnswer.status) + ".";
    else if (check.Verify(target, sigAnswer.body, error)) {
        // Reached only after Verify succeeded, so a signature that failed the check is not stored.
        // If the name is already in use the create fails, and that existing file is left alone
        // because only a file opened here is unlinked.
        const int sigFd = CreateNewFile(target + ".sig");
        bool kept = sigFd >= 0 && WriteAllTo(sigFd, sigAnswer.body.data(), sigAnswer.body.size());
        if (sigFd >= 0) {
            // close stands first in the expression so that it runs even when the write has already
            // failed.
            kept = ::close(sigFd) == 0 && kept;
            if (!kept)
                ::unlink((target + ".sig").c_str());
        }
        if (!kept)
            error = "The signature could not be kept beside the file.";
    }
    return error;
}

} // namespace

CUpdateDownloadResult DownloadUpdateFile(const std::string& url, const std::string& target,
                                         CUpdateSignatureCheck& check, const CUpdateDownloadOptions& options)
{
    CUpdateDownloadResult result;
    if (target.empty()) {
        result.error = "There is no free file name for the update.";
        return result;
    }
    // The target is created before any request, so a taken name or an unwritable folder costs no
    // download. On failure nothing is unlinked, because a file at that path belongs to someone
    // else.
    const int fd = CreateNewFile(target);
    if (fd < 0) {
        result.error = "The file " + target + " could not be made: " + std::strerror(errno);
        return result;
    }
    std::string hash;
    if (!DownloadBody(url, target, fd, options, hash, result.error)) {
        ::unlink(target.c_str());
        return result;
    }
    std::string error = FetchSignature(url, target, check, options);
    // Only the package is removed here: FetchSignature deletes its own incomplete file, and any
    // other ".sig" at that name was there before.
    if (!error.empty()) {
        ::unlink(target.c_str());
        result.error = error;
        return result;
    }
    // The signature says who made the file, not which release it is: an older release would
    // carry a good one too.
    std::string version;
    const std::string running = options.runningVersion.empty() ? kProductVersion : options.runningVersion;
    // A failed read has already put its reason into error and skips the comparison. With 9.0.43
    // running, a package stating 9.0.43 is refused as well, since equal is not newer.
    if (ReadPackageVersion(target, version, error) && !IsNewerPackageVersion(version, running))
        error = "The update's own version " + version + " is not newer than this program's " + running + ".";
    if (!error.empty()) {
        // By now the signature is stored too, so both files have to go.
        RemoveUpdateFile(target);
        result.error = error;
        return result;
    }
    result.ok = true;
    result.sha256 = hash;
    return result;
}

bool IsUpdateFileIntact(const std::string& path, const std::string& sha256, CUpdateSignatureCheck& check,
                        std::string& error)
{
    // lstat does not follow links, so a link put in the file's place is not a regular file and is
    // refused.
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        error = "The update file is gone.";
        return false;
    }
    // The test for an empty hash is needed because FileSha256 returns an empty string on failure;
    // without it an unreadable file would match a missing hash.
    if (sha256.empty() || FileSha256(path) != sha256) {
        error = "The update file was changed after its download.";
        return false;
    }
    // A missing ".sig" file reads as empty text, which Verify does not accept, so the stored
    // signature must stay beside the package until it is used.
    return check.Verify(path, ReadAll(path + ".sig"), error);
}
