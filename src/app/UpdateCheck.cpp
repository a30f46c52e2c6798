#include "app/UpdateCheck.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "app/AppSettings.h"
#include "foundation/AppUtil.h"
#include "foundation/FoundationHost.h"
#include "foundation/Messages.h"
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
constexpr int kDaySeconds = 86400;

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

CUpdateService::CUpdateService() = default;

CUpdateService::~CUpdateService() { JoinWorkers(); }

void CUpdateService::JoinWorkers()
{
    for (auto* worker : {&m_channel, &m_check})
        if (*worker) {
            (*worker)->Stop();
            (*worker)->Join();
            worker->reset();
        }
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
        // The page becomes text here, not on the user-interface thread.
        if (!result.text.empty())
            result.text = MessagePageText(result.text);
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
    const std::string& text = result.text;
    if (m_viewer)
        m_viewer(text);
    else
        FoundationHost().messages.Get().ShowMessage(text, Msg::IconInformation);
}

void CUpdateService::StartUpdateCheck(bool automatic)
{
    if (IsUpdateCheckRunning())
        return;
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
    return IsUpdateCheckRunning() || (m_channel && m_channel->IsRunning());
}

bool CUpdateService::IsUpdateCheckRunning() const { return m_check && m_check->IsRunning(); }

void CUpdateService::StopUpdateCheck()
{
    if (!IsUpdateCheckRunning())
        return;
    TraceOut("Terminating updates check...\n");
    m_check->Stop();
}

void CUpdateService::OnCheckForUpdatesCommand()
{
    if (IsUpdateCheckRunning())
        StopUpdateCheck();
    else
        StartUpdateCheck(false);
}

void CUpdateService::OnUpdateProbed(const CUpdateDescriptor& descriptor, const CUpdateProbeResult& result,
                                    bool automatic, bool stopped)
{
    if (stopped)
        return;
    if (result.answered)
        theAppSettings.lastCheckForUpdate = CTime::GetCurrentTime();
    if (result.newestMinor > descriptor.minor) {
        char text[256];
        std::snprintf(text, sizeof text,
                      "A new update is available: version %d(%d).\nInstall it through your system's package manager.",
                      descriptor.major, result.newestMinor);
        CMessageOptions options;
        options.icon = Msg::IdiAsterisk;
        options.title = "New update found";
        FoundationHost().messages.Get().AskWithButtons(text, {{"OK", Msg::IdOk, true}}, options);
        return;
    }
    if (automatic)
        return;
    if (!result.error.empty()) {
        CMessageOptions options;
        options.icon = Msg::IdiHand;
        options.title = "Error";
        FoundationHost().messages.Get().AskWithButtons("An error has occured while checking for update: \n" + result.error,
                                        {{"OK", Msg::IdOk, true}}, options);
        return;
    }
    ShowPopupInfo("There are no new updates.");
}

void CUpdateService::RunStartupChecks(const CTime& now)
{
    CAppSettings& settings = theAppSettings;
    if (static_cast<long long>(now.GetTime()) >= static_cast<long long>(settings.lastUpdateMessageTime) + kWeekSeconds) {
        settings.lastUpdateMessageTime = static_cast<int>(now.GetTime());
        StartMessageChannel();
    }
    const bool due = settings.lastCheckForUpdate.GetTime() == 0 ||
                     now - settings.lastCheckForUpdate >= static_cast<long long>(settings.autoUpdatePeriod) * kDaySeconds;
    if (settings.checkUpdatesOnStart && due)
        StartUpdateCheck(true);
}

CUpdateService& GetUpdateService()
{
    static CUpdateService service;
    return service;
}
