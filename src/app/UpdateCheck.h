#pragma once
// The maker's site: the numbered message pages, shown in the HTML message window, the check for
// a newer version and its download. A download counts only with a good signature by the maker's
// key, installed beside the program (without it there are no updates), and as a release newer
// than the running one; at exit it is handed to the desktop (the package installer), never run
// by the program. The workers read the site; what they find is posted to the user-interface thread as
// copies, and that thread alone shows messages and writes settings.

#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "app/NewsChannel.h"
#include "app/UpdateDialogs.h"
#include "app/UpdateDownload.h"

struct CHttpAnswer;
class CTime;

// The maker's site (scheme and host); the environment variable KORVANE_UPDATE_SITE replaces it.
std::string GetUpdateSite();
// Its host name, for the closing questions.
std::string GetUpdateSiteHost();

// One request to the site: true when the server answered, with its status and body.
using SiteFetcher = std::function<bool(const std::string& url, bool headOnly, CHttpAnswer& answer)>;
// Fetches through the program's HTTP client with the product's agent name, the settings' proxy
// (read now, on the calling thread) and the stop question.
SiteFetcher MakeSiteFetcher(std::function<bool()> stopped);

// Which installer names would mark a newer version: "kv2007_00_43.exe" for minor 43.
struct CUpdateDescriptor {
    std::string baseAddress;
    std::string prefix = "kv";
    std::string extension = ".deb";
    int major = 2007;
    int minor = 42;
    std::string InstallerFileName() const;
    std::string InstallerAddress() const { return baseAddress + InstallerFileName(); }
};
CUpdateDescriptor MakeUpdateDescriptor(const std::string& site);

// The message channel from the page after lastIndex: the newest page there is, and its text.
struct CMessageChannelResult {
    int lastIndex = 0;
    std::string text; // the newest page's text; empty when nothing new was found
};
CMessageChannelResult ReadUpdateMessages(const std::string& site, int lastIndex, const SiteFetcher& fetch);

// The probe for newer versions: minors from descriptor.minor + 1 while below 50, until 5
// numbers after the last hit; a hit is a 2xx answer longer than 0xFFFFF bytes. Headers only.
struct CUpdateProbeResult {
    bool answered = false; // the site answered at least once
    int newestMinor = -1;  // -1 when no newer version was found
    std::string error;
};
CUpdateProbeResult ProbeForUpdate(const CUpdateDescriptor& descriptor, const SiteFetcher& fetch,
                                  const std::function<bool()>& stopped);

// A message page as plain text in the code page: tags and scripts dropped, line breaks kept,
// character references decoded.
std::string MessagePageText(const std::string& page);

// The messages the workers post to the user-interface thread, each with copies of its values.
enum : int {
    WM_UPDATE_CHECK_FAILED = 3045,
    WM_UPDATE_DOWNLOADED = 3046,
    WM_UPDATE_DOWNLOAD_FAILED = 3047,
    WM_UPDATE_FOUND = 3049,
};

// The version a download stores and the stale test compares: major x 10000 + minor.
unsigned UpdateVersionNumber(const CUpdateDescriptor& descriptor);
// The running program's.
unsigned RunningUpdateVersion();

class CUpdateWorker;

// The application's side of the site workers. User-interface thread only.
class CUpdateService
{
public:
    using Launcher = std::function<bool(const std::string& path)>;
    struct Setup {
        std::string keyPath = GetUpdateKeyPath();   // the key whose signature a download needs
        Launcher launcher;                          // hands the checked file on; default xdg-open
        std::size_t maxDownload = std::size_t(512) << 20;
        long stallSeconds = 30;                     // a download without a byte for so long fails
    };
    CUpdateService();
    explicit CUpdateService(Setup setup);
    ~CUpdateService();
    CUpdateService(const CUpdateService&) = delete;
    CUpdateService& operator=(const CUpdateService&) = delete;

    // The message channel; at start-up once a week (LastUpdateMessageTime).
    void StartMessageChannel();
    // The check for a newer version; an automatic one reports nothing when none is found.
    // Without the maker's key there is nothing to check: none is made.
    void StartUpdateCheck(bool automatic);
    bool AreUpdatesAvailable() const { return m_updatesAvailable; }
    bool IsUpdateCheckRunning() const;
    void StopUpdateCheck();
    // The Check for Updates command: stops a running check, else a running download, else starts
    // a check; not while a stop is pending.
    void OnCheckForUpdatesCommand();
    bool IsCheckCommandEnabled() const;
    // The download of a found update into target.
    void StartUpdateDownload(const CUpdateDescriptor& descriptor, const std::string& target);
    bool IsUpdateDownloadRunning() const;
    void StopUpdateDownload();
    bool IsUpdateCheckStopping() const;
    bool IsUpdateDownloadStopping() const;
    // The close-time question about a downloaded update not yet installed.
    void OfferPendingUpdateInstall();
    // At exit, after the close: the checked update file goes to the launcher.
    void InstallPendingUpdateAtExit();
    bool IsInstallAtExit() const { return m_installAtExit; }
    // The start-up check's settings dialog; EnableStartupUpdateCheck first switches it on.
    void ShowAutoUpdateParams();
    void EnableStartupUpdateCheck();
    // The start-up's share: the weekly message channel, the news channel and the automatic check
    // when it is due.
    void RunStartupChecks(const CTime& now);
    // Whether a worker still runs; JoinWorkers stops them and waits for their end.
    bool IsWorking() const;
    void JoinWorkers();

    // Where the message page's text is shown; the default is an information box.
    void SetMessagePageViewer(std::function<void(const std::string& text)> viewer);

    // The workers' results, on the user-interface thread.
    void OnMessagesRead(const CMessageChannelResult& result);
    void OnUpdateProbed(const CUpdateDescriptor& descriptor, const CUpdateProbeResult& result, bool automatic,
                        bool stopped);
    void OnUpdateFound(const CUpdateDescriptor& descriptor);                  // 3049
    void OnUpdateCheckFailed(const std::string& error);                       // 3045
    void OnUpdateDownloaded(const std::string& path, const std::string& sha); // 3046
    void OnUpdateDownloadFailed(const std::string& error);                    // 3047

private:
    std::unique_ptr<CUpdateWorker> m_channel;
    std::unique_ptr<CUpdateWorker> m_check;
    std::unique_ptr<CUpdateWorker> m_download;
    CNewsChannel m_news;
    std::function<void(const std::string&)> m_viewer;
    std::shared_ptr<CUpdateSignatureCheck> m_signatures;
    std::shared_ptr<std::mutex> m_signatureLock;
    Launcher m_launcher;
    bool m_updatesAvailable = false;
    std::string m_keyError;
    bool m_installAtExit = false;
    std::size_t m_maxDownload;
    long m_stallSeconds;
};

// The program's one service.
CUpdateService& GetUpdateService();
