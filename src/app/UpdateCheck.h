#pragma once
// The maker's site: the numbered message pages, shown as plain text, and the check for a newer
// version. Nothing is saved to disk and nothing is run: a newer version is only reported (the
// system's packages update the program). The workers read the site; what they find is handled
// on the user-interface thread, which alone shows messages and writes settings.

#include <functional>
#include <memory>
#include <string>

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
    std::string extension = ".exe";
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

class CUpdateWorker;

// The application's side of the site workers. User-interface thread only.
class CUpdateService
{
public:
    CUpdateService();
    ~CUpdateService();
    CUpdateService(const CUpdateService&) = delete;
    CUpdateService& operator=(const CUpdateService&) = delete;

    // The message channel; at start-up once a week (LastUpdateMessageTime).
    void StartMessageChannel();
    // The check for a newer version; an automatic one reports nothing when none is found.
    void StartUpdateCheck(bool automatic);
    bool IsUpdateCheckRunning() const;
    void StopUpdateCheck();
    // The Check for Updates command: stops a running check, else starts one.
    void OnCheckForUpdatesCommand();
    // The start-up's share: the weekly message channel and the automatic check when it is due.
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

private:
    std::unique_ptr<CUpdateWorker> m_channel;
    std::unique_ptr<CUpdateWorker> m_check;
    std::function<void(const std::string&)> m_viewer;
};

// The program's one service.
CUpdateService& GetUpdateService();
