#pragma once
// The download of a newer version: the file and its detached signature "<file>.sig" from the
// update site, checked against the maker's key in a private GnuPG home, and the package's own
// version, which must be newer than the running program's; the free file name in the updates
// folder; whether the start-up check is due. The maker's public key is a file installed beside
// the program by its packager; without it there are no updates.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

class CTime;
struct CUpdateDescriptor;

// A free name for path: the last character of the name before the extension becomes "1" to "8",
// then "A" to "Y"; a name of at most 7 characters first gets a blank before the extension. Empty
// when every one is taken. A name counts as taken also when the name with companionSuffix is
// (the signature kept beside the file).
std::string MakeUniqueFileName(const std::string& path, const std::string& companionSuffix = std::string());

// True when lastCheck is 0 or at least periodDays whole days lie between it and now.
bool IsUpdateCheckDue(const CTime& lastCheck, int periodDays, const CTime& now);

// The key whose signature alone makes a download acceptable.
struct CUpdateSigningKey {
    std::string armoredPublicKey;
    std::string fingerprint; // 40 hex digits of the primary key; empty: the one key of the text
    bool IsSet() const { return !armoredPublicKey.empty(); }
};
// Where the maker's public key is installed; the environment variable KORVANE_UPDATE_KEY
// replaces the path.
std::string GetUpdateKeyPath();
// The armoured public key kept in the file at path (a plain file of at most 64 KiB); false with
// the reason when there is none.
bool ReadUpdateSigningKey(const std::string& path, CUpdateSigningKey& key, std::string& error);

// The version a Debian package states for itself ("Version" of its control file).
bool ReadPackageVersion(const std::string& packagePath, std::string& version, std::string& error);
// Whether version (digits and dots, with an optional "-revision") is newer than running; a
// version of another form is never newer.
bool IsNewerPackageVersion(const std::string& version, const std::string& running);

// A private GnuPG home, made when first needed and removed with the object, holding only the
// pinned key. Any thread, one at a time.
class CUpdateSignatureCheck
{
public:
    explicit CUpdateSignatureCheck(CUpdateSigningKey key);
    ~CUpdateSignatureCheck();
    CUpdateSignatureCheck(const CUpdateSignatureCheck&) = delete;
    CUpdateSignatureCheck& operator=(const CUpdateSignatureCheck&) = delete;

    // True when signature is a good, unexpired signature of the file's bytes by the pinned key.
    bool Verify(const std::string& filePath, const std::string& signature, std::string& error);

private:
    bool MakeHome(std::string& error);

    CUpdateSigningKey m_key;
    std::string m_home;
};

// The SHA-256 of a file as 64 lower-case hex digits; empty when it cannot be read.
std::string FileSha256(const std::string& path);

struct CUpdateDownloadOptions {
    std::string userAgent;
    std::string proxy;
    std::size_t maxBytes = std::size_t(512) << 20;
    long stallSeconds = 30;                 // no byte for so long ends the download
    std::function<bool()> stopped;          // asked before every piece
    std::function<void(long long done, long long total)> progress; // total -1 when unknown
    std::string runningVersion;             // the package must be newer; the program's own when empty
};

struct CUpdateDownloadResult {
    bool ok = false;
    std::string error;
    std::string sha256;
};

// Downloads url into target (made new, 0600, never through a link) and its signature from
// url + ".sig" into target + ".sig", then checks the signature and the package's own version.
// Whatever fails leaves neither file.
CUpdateDownloadResult DownloadUpdateFile(const std::string& url, const std::string& target,
                                         CUpdateSignatureCheck& check, const CUpdateDownloadOptions& options);

// The file still is the one downloaded: its hash is sha256 and its signature, read again from
// path + ".sig", is good.
bool IsUpdateFileIntact(const std::string& path, const std::string& sha256, CUpdateSignatureCheck& check,
                        std::string& error);
// Removes the file and its signature.
void RemoveUpdateFile(const std::string& path);
