/*
 * Compares the news number on the maker's site with the one kept in the registry and, when the
 * site's is higher, posts the caller's show callback to the user-interface thread.
 * CNewsChannel::Start reads the date of first use and copies the settings on the calling thread;
 * the worker then runs HasNews, which fetches, parses and stores the number. No network, a failed
 * request or a page without the markers all end as "no news" and leave the stored number alone.
 * Adding the page to the root is a separate step, ShowQuellmarkNewsPage, which the worker does not
 * call itself.
 */
#include "app/NewsChannel.h"

#include <gio/gio.h>

#include <cstdlib>

#include "app/AppHost.h"
#include "app/AppRegistry.h"
#include "app/AppSettings.h"
#include "app/ThreadSettings.h"
#include "elements/ElementModel.h"
#include "foundation/AppUtil.h"
#include "foundation/IniFile.h"
#include "foundation/Threads.h"
#include "platform/HttpGet.h"
#include "platform/UiBridge.h"
#include "topics/CollData.h"

namespace {

constexpr const char* kNewsKey = "Software\\Quellmark\\Korvane\\QMNews";
// Serves as both default text and failure mark: FetchNewsId compares the page with it, so it must
// stay a text that no real page consists of.
constexpr const char* kFailureText = "Error of loading";
constexpr long long kNewsAfterSeconds = 90LL * 86400;
constexpr std::size_t kPageLimit = 1 << 20;

} // namespace

CHttpSession::CHttpSession(std::string userAgent) : m_userAgent(std::move(userAgent)) {}

CHttpSession::~CHttpSession() = default;

std::string CHttpSession::GetPage(const std::string& url)
{
    CHttpRequest request;
    request.url = url;
    request.userAgent = m_userAgent;
    // On the start-up's worker, the settings as they stood when it started.
    const CAppSettings& settings = ThreadAppSettings();
    if (settings.useHttpProxy && !settings.httpProxy.empty())
        request.proxy = settings.httpProxy + ":" + settings.httpProxyPort;
    request.maxBody = kPageLimit;
    request.timeoutSeconds = 60;
    request.lowSpeedSeconds = 20;
    // Asked so that closing the program can end the request; the channel's destructor joins the
    // worker and would otherwise have to wait for it.
    request.stopped = [] { return IsAppClosingDown(); };
    CHttpAnswer answer;
    // A body shorter than its stated length fails the request, so a page is used whole or not at all.
    if (!HttpRequest(request, answer) || answer.status < 200 || answer.status > 299)
        return m_defaultText;
    return answer.body;
}

// Without a monitor the system counts as online, so the fetch is still tried.
bool IsGlobalOffline()
{
    GNetworkMonitor* monitor = g_network_monitor_get_default();
    return monitor && !g_network_monitor_get_network_available(monitor);
}

// "NEWS_ID=15;" and "NEWS_ID=15b;" both give 15, and "NEWS_ID=;" gives 0 with true. When a marker
// is missing, id keeps its old value.
bool ParseNewsId(const std::string& text, std::uint32_t& id)
{
    const size_t word = text.find("NEWS_ID");
    if (word == std::string::npos)
        return false;
    const size_t equals = text.find('=', word + 7);
    if (equals == std::string::npos)
        return false;
    const size_t end = text.find(';', equals + 1);
    if (end == std::string::npos)
        return false;
    std::uint32_t value = 0;
    for (size_t i = equals + 1; i < end && text[i] >= '0' && text[i] <= '9'; ++i)
        value = value * 10 + static_cast<std::uint32_t>(text[i] - '0');
    id = value;
    return true;
}

CQuellmarkCom_News::CQuellmarkCom_News(std::string site, CTime startOfUse, CTime now, std::function<bool()> offline)
    : m_site(std::move(site)), m_startOfUse(startOfUse), m_now(now), m_offline(std::move(offline))
{
}

std::uint32_t CQuellmarkCom_News::GetStoredNewsId() { return ReadRegDword(kNewsKey, "ID", 0); }

bool CQuellmarkCom_News::StoreNewsId(std::uint32_t id) { return WriteRegDword(kNewsKey, "ID", id); }

bool CQuellmarkCom_News::FetchNewsId(std::uint32_t& id)
{
    // An empty offline function counts as being online.
    if (m_offline && m_offline())
        return false;
    SetDefaultText(kFailureText);
    const std::string page = GetPage(NewsIdPageUrl(m_site));
    if (page == kFailureText)
        return false;
    return ParseNewsId(page, id);
}

bool CQuellmarkCom_News::HasNews()
{
    // The signed difference matters when the clock was set back: a first use later than now gives
    // a negative age, which is below the 90 days. No request is made before they are over.
    if (static_cast<long long>(m_now.GetTime()) - static_cast<long long>(m_startOfUse.GetTime()) < kNewsAfterSeconds)
        return false;
    // Must be read before StoreNewsId overwrites it. With 12 stored and 15 fetched, 15 is stored
    // and the answer is true; the next check compares 15 with 15 and finds no news.
    const std::uint32_t stored = GetStoredNewsId();
    std::uint32_t fetched = 0;
    if (!FetchNewsId(fetched))
        return false;
    // A failed store does not change the answer; the same number then counts as news again at the
    // next check.
    if (!StoreNewsId(fetched))
        TraceOut("The news id %u could not be stored\n", fetched);
    return fetched > stored;
}

std::string NewsIdPageUrl(const std::string& site) { return site + "/kv/6/appnewsid.htm"; }

std::string NewsPageUrl(const std::string& site) { return site + "/kv/6/appnews.htm"; }

CTime GetStartOfUse(const CTime& now)
{
    // 0 stands for "not recorded yet", so the first call starts the 90 days and later calls return
    // that same date.
    const std::uint32_t recorded = ReadRegDword(kNewsKey, "FirstUse", 0);
    if (recorded != 0)
        return CTime(recorded);
    WriteRegDword(kNewsKey, "FirstUse", static_cast<std::uint32_t>(now.GetTime()));
    return now;
}

bool IsNewsChannelEnabled()
{
    CSettingsIniFile file(false, GetIniPath().c_str());
    std::string value;
    if (!file.FileExists() || file.SelectSection("Quellmark News") < 0 || !file.FindValue("EnableQM_News", value))
        return true;
    // Text without a leading number reads as 0 and turns the channel off.
    return std::atoi(value.c_str()) != 0;
}

class CNewsWorker : public ThKvw
{
public:
    explicit CNewsWorker(std::function<void()> body) : m_body(std::move(body)) {}
    // Joins here because Run uses m_body, which is destroyed right after this destructor's body.
    ~CNewsWorker() override { Join(); }
    std::string GetThreadClassName() const override { return "CQuellmarkCom_News"; }

protected:
    int Run() override
    {
        m_body();
        return 0;
    }

private:
    std::function<void()> m_body;
};

CNewsChannel::CNewsChannel() = default;

CNewsChannel::~CNewsChannel() { Join(); }

void CNewsChannel::Start(const std::string& site, const CTime& now, std::function<void()> show,
                         std::function<bool()> offline)
{
    if (IsRunning())
        return;
    // A worker that has finished is still held by m_worker; this releases it before a new one is
    // made.
    Join();
    const CTime startOfUse = GetStartOfUse(now);
    // Everything is captured by value, since the worker outlives this call and its reference
    // parameters.
    m_worker = std::make_unique<CNewsWorker>([site, startOfUse, now, show, offline, settings = CopyAppSettings()] {
        // Puts the copied settings in force for this thread, which is where GetPage gets its proxy
        // from.
        CThreadAppSettingsScope inForce(settings);
        CQuellmarkCom_News news(site, startOfUse, now, offline);
        if (news.HasNews())
            PostToUiThread(show);
    });
    m_worker->Start();
}

bool CNewsChannel::IsRunning() const { return m_worker && m_worker->IsRunning(); }

// Does nothing without a worker, so Start, the destructor and callers may each call it, also
// repeatedly. It blocks until the worker has ended.
void CNewsChannel::Join()
{
    if (!m_worker)
        return;
    m_worker->RequestStop();
    m_worker->Join();
    m_worker.reset();
}

bool ShowQuellmarkNewsPage(const std::string& site)
{
    // The root is looked up before the page is made, so no page is left without a parent.
    auto* root = dynamic_cast<CCollectionData*>(CElementModel::GetRootFile());
    if (!root) {
        TraceOut("ShowQuellmarkNewsPage: there is no root topic\n");
        return false;
    }
    CElementData* page = AppHost().webPages.Get().MakeWebPage(NewsPageUrl(site), "Quellmark News");
    if (!page)
        return false;
    root->AppendChildWithClones(page, true);
    return true;
}
