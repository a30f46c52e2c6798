#include "app/UpdateCheck.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <sys/stat.h>

#include <filesystem>

#include "app/AppHost.h"
#include "app/AppRegistry.h"
#include "app/AppSettings.h"
#include "foundation/CommandIds.h"
#include "platform/Desktop.h"
#include "foundation/AppUtil.h"
#include "foundation/FoundationHost.h"
#include "foundation/Messages.h"
#include "foundation/ProgressCtrl.h"
#include "foundation/Threads.h"
#include "platform/CodePage.h"
#include "platform/HttpGet.h"
#include "platform/Time.h"
#include "platform/UiBridge.h"
#include "foundation/ProductVersion.h"
#include "platform/AsciiText.h"

namespace {

const char* const kDefaultUpdateSite = "https://www.quellmark.example";
const char* const kProductVersionText = "Korvane 2007 (" KV_VERSION_TEXT ")";
constexpr int kMessagePageLimit = 1000; // pages walked at most, against a site that answers every number
constexpr int kLastMinor = 50;
constexpr int kMinorsAfterLastHit = 5;
constexpr long long kInstallerMinimumLength = 0xFFFFF;
constexpr int kWeekSeconds = 604800;
const char* const kUpdateRegKey = "Software\\Quellmark\\Korvane\\Update";
const char* const kUpdateHashValue = "FileSha256";

std::string Trimmed(std::string text)
{
    while (!text.empty() && text.back() == '/')
        text.pop_back();
    return text;
}

bool IsUtf8(const std::string& text)
{
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const int length = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (length == 0 || i + length > text.size())
            return false;
        for (int k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(text[i + k]) >> 6) != 2)
                return false;
        i += length;
    }
    return true;
}

void AppendCodePoint(std::string& out, unsigned long cp)
{
    if (cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        cp = '?';
    AppendUtf8(out, char32_t(cp));
}

// Decodes the reference at text[i] ('&'); answers the bytes used, 0 when it is none.
size_t DecodeReference(const std::string& text, size_t i, std::string& out)
{
    // A reference is short: its ';' is looked for in the next ten bytes only, so that a page of
    // '&' is read in one pass.
    const size_t end = text.substr(i, 11).find(';');
    if (end == std::string::npos)
        return 0;
    const std::string name = text.substr(i + 1, end - 1);
    static const struct { const char* name; unsigned long cp; } kNamed[] = {
        {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}, {"nbsp", ' '}, {"copy", 0xA9},
    };
    for (const auto& named : kNamed)
        if (name == named.name) {
            AppendCodePoint(out, named.cp);
            return end + 1;
        }
    if (name.size() < 2 || name[0] != '#')
        return 0;
    const bool hex = name[1] == 'x' || name[1] == 'X';
    const std::string digits = name.substr(hex ? 2 : 1);
    if (digits.empty() || digits.find_first_not_of(hex ? "0123456789abcdefABCDEF" : "0123456789") != std::string::npos)
        return 0;
    AppendCodePoint(out, std::strtoul(digits.c_str(), nullptr, hex ? 16 : 10));
    return end + 1;
}

bool TagStartsWith(const std::string& tag, const char* name)
{
    const size_t length = std::strlen(name);
    if (tag.size() < length || strncasecmp(tag.c_str(), name, length) != 0)
        return false;
    return tag.size() == length || !std::isalnum(static_cast<unsigned char>(tag[length]));
}

bool IsBreakingTag(const std::string& tag)
{
    static const char* const kBreaking[] = {"br", "p", "/p", "div", "/div", "li", "/li", "tr", "/tr",
                                            "h1", "/h1", "h2", "/h2", "h3", "/h3", "h4", "/h4", "pre", "/pre"};
    for (const char* name : kBreaking)
        if (TagStartsWith(tag, name))
            return true;
    return false;
}

} // namespace

std::string GetUpdateSite()
{
    const char* given = std::getenv("KORVANE_UPDATE_SITE");
    return Trimmed(given && *given ? given : kDefaultUpdateSite);
}

std::string GetUpdateSiteHost()
{
    std::string site = GetUpdateSite();
    const size_t scheme = site.find("://");
    if (scheme != std::string::npos)
        site.erase(0, scheme + 3);
    return site.substr(0, site.find_first_of("/:"));
}

SiteFetcher MakeSiteFetcher(std::function<bool()> stopped)
{
    std::string proxy;
    if (theAppSettings.useHttpProxy && !theAppSettings.httpProxy.empty())
        proxy = theAppSettings.httpProxy + ":" + theAppSettings.httpProxyPort;
    return [proxy, stopped](const std::string& url, bool headOnly, CHttpAnswer& answer) {
        CHttpRequest request;
        request.url = url;
        request.userAgent = kProductVersionText;
        request.proxy = proxy;
        request.headers = {"Accept: text/*"};
        request.headOnly = headOnly;
        request.stopped = stopped;
        return HttpRequest(request, answer);
    };
}

std::string CUpdateDescriptor::InstallerFileName() const
{
    char name[64];
    std::snprintf(name, sizeof name, "%s%d%s%02d%s", prefix.c_str(), major, "_00_", minor, extension.c_str());
    return name;
}

CUpdateDescriptor MakeUpdateDescriptor(const std::string& site)
{
    CUpdateDescriptor descriptor;
    descriptor.baseAddress = Trimmed(site) + "/ftp/kv/2007/";
    return descriptor;
}

CMessageChannelResult ReadUpdateMessages(const std::string& site, int lastIndex, const SiteFetcher& fetch)
{
    CMessageChannelResult result;
    result.lastIndex = lastIndex;
    int newest = lastIndex;
    bool found = false;
    for (int request = 0; request < kMessagePageLimit; ++request) {
        const int page = found ? newest : newest + 1;
        CHttpAnswer answer;
        if (!fetch(Trimmed(site) + "/update_files/9." + std::to_string(page) + ".htm", false, answer))
            return result;
        if (answer.status > 399) {
            if (found || lastIndex >= newest)
                return result;
            result.lastIndex = newest;
            found = true;
            continue;
        }
        if (found) {
            result.text = answer.body;
            return result;
        }
        newest = page;
    }
    return result;
}

CUpdateProbeResult ProbeForUpdate(const CUpdateDescriptor& descriptor, const SiteFetcher& fetch,
                                  const std::function<bool()>& stopped)
{
    CUpdateProbeResult result;
    int lastHit = descriptor.minor;
    for (int minor = descriptor.minor + 1; minor < kLastMinor && minor <= lastHit + kMinorsAfterLastHit; ++minor) {
        if (stopped && stopped())
            break;
        CUpdateDescriptor probe = descriptor;
        probe.minor = minor;
        CHttpAnswer answer;
        if (!fetch(probe.InstallerAddress(), true, answer)) {
            result.error = answer.error;
            break;
        }
        result.answered = true;
        if (answer.status >= 200 && answer.status <= 299 && answer.contentLength > kInstallerMinimumLength) {
            lastHit = minor;
            result.newestMinor = minor;
        }
    }
    return result;
}

std::string MessagePageText(const std::string& page)
{
    std::string utf8;
    const std::string source = IsUtf8(page) ? page : CodePageToUtf8(page, 1252);
    std::string lower = source;
    for (char& ch : lower)
        ch = LowerAscii(ch);
    for (size_t i = 0; i < source.size();) {
        const char c = source[i];
        if (c == '<') {
            const size_t close = source.find('>', i);
            if (close == std::string::npos)
                break;
            const std::string tag = source.substr(i + 1, close - i - 1);
            i = close + 1;
            for (const char* skipped : {"script", "style", "head"}) {
                if (!TagStartsWith(tag, skipped))
                    continue;
                const size_t end = lower.find(std::string("</") + skipped, i);
                i = end == std::string::npos ? source.size() : source.find('>', end);
                i = i == std::string::npos ? source.size() : i + 1;
            }
            if (IsBreakingTag(tag) && !utf8.empty() && utf8.back() != '\n')
                utf8 += '\n';
            continue;
        }
        if (c == '&') {
            const size_t used = DecodeReference(source, i, utf8);
            if (used) {
                i += used;
                continue;
            }
        }
        if (c == '\r') {
            ++i;
            continue;
        }
        utf8 += c;
        ++i;
    }
    while (!utf8.empty() && (utf8.back() == '\n' || utf8.back() == ' '))
        utf8.pop_back();
    std::string text = Utf8ToCodePage(utf8);
    std::string withReturns;
    for (char ch : text) {
        if (ch == '\n')
            withReturns += '\r';
        withReturns += ch;
    }
    return withReturns;
}

// A worker that runs one body with a stop question of its own and of the close-down.
class CUpdateWorker : public ThKvw
{
public:
    using Body = std::function<void(const std::function<bool()>& stopped)>;
    explicit CUpdateWorker(std::string name) : m_name(std::move(name)) {}
    ~CUpdateWorker() override { Join(); }
    std::string GetThreadClassName() const override { return m_name; }
    void SetBody(Body body) { m_body = std::move(body); }
    void Stop() { m_stop = true; }
    bool Stopped() const { return m_stop || IsStopRequested(); }

protected:
    int Run() override
    {
        m_body([this] { return Stopped(); });
        return 0;
    }

private:
    std::string m_name;
    Body m_body;
    std::atomic<bool> m_stop{false};
};

namespace {

// A new worker in slot, after the one it held (ended) has been joined.
CUpdateWorker& NewWorker(std::unique_ptr<CUpdateWorker>& slot, const char* name)
{
    if (slot)
        slot->Join();
    slot = std::make_unique<CUpdateWorker>(name);
    return *slot;
}

} // namespace

void IUpdateDialogs::ShowHtmlMessage(const std::string& html)
{
    FoundationHost().messages.Get().ShowMessage(MessagePageText(html), Msg::IconInformation);
}

unsigned UpdateVersionNumber(const CUpdateDescriptor& descriptor)
{
    return static_cast<unsigned>(descriptor.major) * 10000u + static_cast<unsigned>(descriptor.minor);
}

unsigned RunningUpdateVersion() { return UpdateVersionNumber(CUpdateDescriptor{}); }

CUpdateService::CUpdateService() : CUpdateService(Setup()) {}

CUpdateService::CUpdateService(Setup setup)
    : m_signatureLock(std::make_shared<std::mutex>()),
      m_launcher(std::move(setup.launcher)),
      m_maxDownload(setup.maxDownload),
      m_stallSeconds(setup.stallSeconds)
{
    CUpdateSigningKey key;
    m_updatesAvailable = ReadUpdateSigningKey(setup.keyPath, key, m_keyError);
    m_signatures = std::make_shared<CUpdateSignatureCheck>(std::move(key));
    if (!m_updatesAvailable)
        TraceOut("Updates are not available: %s\n", m_keyError.c_str());
    if (!m_launcher)
        m_launcher = [](const std::string& path) { return OpenWithDesktop(path); };
}

CUpdateService::~CUpdateService() { JoinWorkers(); }

void CUpdateService::JoinWorkers()
{
    for (auto* worker : {&m_channel, &m_check, &m_download})
        if (*worker) {
            (*worker)->Stop();
            (*worker)->Join();
            worker->reset();
        }
    m_news.Join();
}

void CUpdateService::SetMessagePageViewer(std::function<void(const std::string& text)> viewer)
{
    m_viewer = std::move(viewer);
}

void CUpdateService::StartMessageChannel()
{
    if (m_channel && m_channel->IsRunning())
        return;
    const std::string site = GetUpdateSite();
    const int lastIndex = theAppSettings.lastMessageIndex;
    CUpdateWorker& worker = NewWorker(m_channel, "CCheck4UpdateThread");
    const SiteFetcher fetch = MakeSiteFetcher([&worker] { return worker.Stopped(); });
    worker.SetBody([this, site, lastIndex, fetch](const std::function<bool()>& stopped) {
        CMessageChannelResult result = ReadUpdateMessages(site, lastIndex, fetch);
        if (!stopped())
            PostToUiThread([this, result] { OnMessagesRead(result); });
    });
    worker.Start();
}

void CUpdateService::OnMessagesRead(const CMessageChannelResult& result)
{
    theAppSettings.lastMessageIndex = result.lastIndex;
    if (result.text.empty())
        return;
    if (m_viewer)
        m_viewer(result.text);
    else
        AppHost().updateDialogs.Get().ShowHtmlMessage(result.text);
}

void CUpdateService::StartUpdateCheck(bool automatic)
{
    if (IsUpdateCheckRunning())
        return;
    if (!m_updatesAvailable) {
        if (!automatic)
            ShowPopupInfo("Updates are not available for this installation.");
        return;
    }
    const CUpdateDescriptor descriptor = MakeUpdateDescriptor(GetUpdateSite());
    CUpdateWorker& worker = NewWorker(m_check, "CCheckUpdateThread");
    const SiteFetcher fetch = MakeSiteFetcher([&worker] { return worker.Stopped(); });
    worker.SetBody([this, descriptor, fetch, automatic](const std::function<bool()>& stopped) {
        const CUpdateProbeResult result = ProbeForUpdate(descriptor, fetch, stopped);
        const bool wasStopped = stopped();
        PostToUiThread([this, descriptor, result, automatic, wasStopped] {
            OnUpdateProbed(descriptor, result, automatic, wasStopped);
        });
    });
    worker.Start();
}

bool CUpdateService::IsWorking() const
{
    return IsUpdateCheckRunning() || IsUpdateDownloadRunning() || (m_channel && m_channel->IsRunning()) ||
           m_news.IsRunning();
}

bool CUpdateService::IsUpdateCheckRunning() const { return m_check && m_check->IsRunning(); }

void CUpdateService::StopUpdateCheck()
{
    if (!IsUpdateCheckRunning())
        return;
    TraceOut("Terminating updates check...\n");
    m_check->Stop();
}

bool CUpdateService::IsUpdateCheckStopping() const { return IsUpdateCheckRunning() && m_check->Stopped(); }

bool CUpdateService::IsUpdateDownloadRunning() const { return m_download && m_download->IsRunning(); }

bool CUpdateService::IsUpdateDownloadStopping() const { return IsUpdateDownloadRunning() && m_download->Stopped(); }

void CUpdateService::StopUpdateDownload()
{
    if (!IsUpdateDownloadRunning())
        return;
    // The worker shows "Terminating update download..." in its pane when it sees the request.
    m_download->Stop();
}

void CUpdateService::OnCheckForUpdatesCommand()
{
    if (!IsCheckCommandEnabled())
        return;
    if (IsUpdateCheckRunning())
        StopUpdateCheck();
    else if (IsUpdateDownloadRunning())
        StopUpdateDownload();
    else
        StartUpdateCheck(false);
}

bool CUpdateService::IsCheckCommandEnabled() const { return !IsUpdateCheckStopping() && !IsUpdateDownloadStopping(); }

void CUpdateService::OnUpdateProbed(const CUpdateDescriptor& descriptor, const CUpdateProbeResult& result,
                                    bool automatic, bool stopped)
{
    if (stopped)
        return;
    if (result.answered)
        theAppSettings.lastCheckForUpdate = CTime::GetCurrentTime();
    if (result.newestMinor > descriptor.minor) {
        CUpdateDescriptor found = descriptor;
        found.minor = result.newestMinor;
        OnUpdateFound(found);
        return;
    }
    if (!automatic)
        OnUpdateCheckFailed(result.error);
}

void CUpdateService::OnUpdateCheckFailed(const std::string& error)
{
    if (error.empty()) {
        ShowPopupInfo("There are no new updates.");
        return;
    }
    CMessageOptions options;
    options.icon = Msg::IdiHand;
    options.title = "Error";
    FoundationHost().messages.Get().AskWithButtons("An error has occured while checking for update: \n" + error,
                                                   {{"OK", Msg::IdOk, true}}, options);
}

void CUpdateService::OnUpdateFound(const CUpdateDescriptor& descriptor)
{
    char text[256];
    std::snprintf(text, sizeof text,
                  "A new update is available: version %d(%d).\nDo you wish to download and install it now?",
                  descriptor.major, descriptor.minor);
    CMessageOptions options;
    options.icon = Msg::IdiQuestion;
    options.title = "New update found";
    if (FoundationHost().messages.Get().AskWithButtons(text, {{"&Yes", Msg::IdYes, true}, {"&No", Msg::IdNo}},
                                                       options) != Msg::IdYes)
        return;
    std::string folder = theAppSettings.updatesDir;
    for (;;) {
        std::error_code error;
        const bool exists = !folder.empty() && std::filesystem::is_directory(folder, error);
        if (exists) {
            if (folder.back() != '/')
                folder += '/';
            std::string target = folder + descriptor.InstallerFileName();
            // The signature is kept beside the file: both names must be free, and neither is
            // ever written through a link someone put there.
            if (std::filesystem::exists(std::filesystem::symlink_status(target, error)) ||
                std::filesystem::exists(std::filesystem::symlink_status(target + ".sig", error)))
                target = MakeUniqueFileName(target, ".sig");
            StartUpdateDownload(descriptor, target);
            return;
        }
        if (!folder.empty()) {
            CMessageOptions warning;
            warning.icon = Msg::IdiExclamation;
            warning.title = "Warning";
            FoundationHost().messages.Get().AskWithButtons("Directory " + folder + " does not exist.",
                                                           {{"OK", Msg::IdOk, true}}, warning);
        }
        folder = std::filesystem::temp_directory_path(error).string();
        if (!AppHost().updateDialogs.Get().ChooseUpdateFolder(folder))
            return;
    }
}

void CUpdateService::StartUpdateDownload(const CUpdateDescriptor& descriptor, const std::string& target)
{
    if (IsUpdateDownloadRunning())
        return;
    if (!m_updatesAvailable) {
        OnUpdateDownloadFailed(m_keyError);
        return;
    }
    theAppSettings.updateVersion = UpdateVersionNumber(descriptor);
    CUpdateWorker& worker = NewWorker(m_download, "CDownloadUpdateThread");
    std::string proxy;
    if (theAppSettings.useHttpProxy && !theAppSettings.httpProxy.empty())
        proxy = theAppSettings.httpProxy + ":" + theAppSettings.httpProxyPort;
    const std::string url = descriptor.InstallerAddress();
    auto signatures = m_signatures;
    auto lock = m_signatureLock;
    const std::size_t maxBytes = m_maxDownload;
    const long stall = m_stallSeconds;
    worker.SetBody([this, &worker, url, target, proxy, signatures, lock, maxBytes, stall](
                       const std::function<bool()>& stopped) {
        worker.AddStatusPane(true);
        XProgressCtrl* progress = worker.GetProgressCtrl();
        if (progress)
            progress->SetText("Downloading the update");
        CUpdateDownloadOptions options;
        options.userAgent = kProductVersionText;
        options.proxy = proxy;
        options.maxBytes = maxBytes;
        options.stallSeconds = stall;
        options.stopped = [&stopped, progress, told = false]() mutable {
            const bool stop = stopped();
            if (stop && !told && progress)
                progress->SetText("Terminating update download...");
            told = told || stop;
            return stop;
        };
        int lastKb = -1;
        options.progress = [progress, &lastKb](long long done, long long total) {
            if (!progress)
                return;
            const int kb = static_cast<int>(done >> 10);
            if (lastKb < 0)
                progress->SetRange(0, total > 0 ? static_cast<int>(total >> 10) : 0);
            if (kb != lastKb)
                progress->SetPos(kb);
            lastKb = kb;
        };
        CUpdateDownloadResult result;
        {
            std::lock_guard<std::mutex> held(*lock);
            result = DownloadUpdateFile(url, target, *signatures, options);
        }
        worker.RemoveStatusPane();
        if (result.ok)
            PostToUiThread([this, target, sha = result.sha256] { OnUpdateDownloaded(target, sha); });
        else
            PostToUiThread([this, error = result.error] { OnUpdateDownloadFailed(error); });
    });
    worker.Start();
}

void CUpdateService::OnUpdateDownloaded(const std::string& path, const std::string& sha)
{
    theAppSettings.updateFile = path;
    WriteRegString(kUpdateRegKey, kUpdateHashValue, sha);
    bool install = true, closeNow = true;
    if (!AppHost().updateDialogs.Get().ShowUpdateDownloaded(path, install, closeNow) || !install)
        return;
    m_installAtExit = true;
    GetSettingsFileState().installUpdateAtExit = true;
    if (closeNow)
        AppHost().closing.Get().PostCommand(ID_APP_EXIT);
}

void CUpdateService::OnUpdateDownloadFailed(const std::string& error)
{
    if (error.empty())
        return;
    CMessageOptions options;
    options.icon = Msg::IdiHand;
    options.title = "Error";
    FoundationHost().messages.Get().AskWithButtons("Update download failed:\n" + error, {{"OK", Msg::IdOk, true}},
                                                   options);
}

void CUpdateService::OfferPendingUpdateInstall()
{
    if (theAppSettings.updateFile.empty() || m_installAtExit)
        return;
    CQuestion question;
    question.text = "New Korvane update has been downloaded, but not installed.\nStart installation after closing "
                    "Korvane?";
    question.buttons = {{"&Yes", Msg::IdYes, true}, {"&No", Msg::IdNo}, {"&Help", 0, false, 263}};
    question.escapeAnswer = Msg::IdNo;
    question.dontAskKey = "UpdateInstallAtExit";
    const CAnswer answer = FoundationHost().messages.Get().Ask(question);
    if (answer.id == Msg::IdYes) {
        m_installAtExit = true;
        GetSettingsFileState().installUpdateAtExit = true;
    }
    if (answer.dontAskAgain && answer.id != Msg::IdCancel)
        theAppSettings.updateFile.clear();
}

void CUpdateService::InstallPendingUpdateAtExit()
{
    if (!m_installAtExit || theAppSettings.updateFile.empty())
        return;
    JoinWorkers();
    const std::string path = theAppSettings.updateFile;
    theAppSettings.updateFile.clear();
    std::string error;
    bool intact = false;
    {
        std::lock_guard<std::mutex> held(*m_signatureLock);
        intact = IsUpdateFileIntact(path, ReadRegString(kUpdateRegKey, kUpdateHashValue, ""), *m_signatures, error);
    }
    DeleteRegValue(kUpdateRegKey, kUpdateHashValue);
    if (!intact) {
        TraceOut("The update %s is not installed: %s\n", path.c_str(), error.c_str());
        return;
    }
    if (!m_launcher(path))
        TraceOut("The update %s could not be handed to the desktop\n", path.c_str());
}

void CUpdateService::ShowAutoUpdateParams()
{
    int checkOnStart = theAppSettings.checkUpdatesOnStart;
    int period = theAppSettings.autoUpdatePeriod;
    if (!AppHost().updateDialogs.Get().EditAutoUpdateParams(checkOnStart, period))
        return;
    theAppSettings.checkUpdatesOnStart = checkOnStart ? 1 : 0;
    theAppSettings.autoUpdatePeriod = std::min(100, std::max(1, period));
}

void CUpdateService::EnableStartupUpdateCheck()
{
    theAppSettings.checkUpdatesOnStart = 1;
    theAppSettings.autoUpdatePeriod = 7;
    ShowAutoUpdateParams();
}

void CUpdateService::RunStartupChecks(const CTime& now)
{
    CAppSettings& settings = theAppSettings;
    if (static_cast<long long>(now.GetTime()) >= static_cast<long long>(settings.lastUpdateMessageTime) + kWeekSeconds) {
        settings.lastUpdateMessageTime = static_cast<int>(now.GetTime());
        StartMessageChannel();
    }
    if (IsNewsChannelEnabled()) {
        const std::string site = GetUpdateSite();
        m_news.Start(site, now, [site] { ShowQuellmarkNewsPage(site); });
    }
    // A download that is not newer than the running program is forgotten.
    if (!settings.updateFile.empty() && settings.updateVersion <= RunningUpdateVersion())
        settings.updateFile.clear();
    if (settings.checkUpdatesOnStart && IsUpdateCheckDue(settings.lastCheckForUpdate, settings.autoUpdatePeriod, now))
        StartUpdateCheck(true);
}

CUpdateService& GetUpdateService()
{
    static CUpdateService service;
    return service;
}
