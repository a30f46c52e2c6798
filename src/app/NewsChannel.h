#pragma once
// The maker's news channel: after 90 days of use, a start-up worker reads the number of the
// maker's latest news; a number above the one stored adds the news page as a web-page item to
// the root and makes it current.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/Time.h"

// One web session that reads pages as text.
class CHttpSession
{
public:
    explicit CHttpSession(std::string userAgent = "Korvane");
    virtual ~CHttpSession();

    // The page's text, read to its end; the default text when it cannot be had whole, or when it
    // is longer than 1 MB.
    std::string GetPage(const std::string& url);
    void SetDefaultText(std::string text) { m_defaultText = std::move(text); }

protected:
    std::string m_userAgent;
    std::string m_defaultText;
};

// True when the system reports no network (GIO's network monitor).
bool IsGlobalOffline();

// The number after "NEWS_ID", "=" and before ";" (leading digits; none gives 0); false without them.
bool ParseNewsId(const std::string& text, std::uint32_t& id);

class CQuellmarkCom_News : public CHttpSession
{
public:
    // site: scheme and host of the maker's site; offline: the network question.
    CQuellmarkCom_News(std::string site, CTime startOfUse, CTime now, std::function<bool()> offline = IsGlobalOffline);

    // True when the site's news id is above the stored one; the fetched id is stored either way.
    bool HasNews();
    bool FetchNewsId(std::uint32_t& id);
    static std::uint32_t GetStoredNewsId();
    static bool StoreNewsId(std::uint32_t id);

private:
    std::string m_site;
    CTime m_startOfUse;
    CTime m_now;
    std::function<bool()> m_offline;
};

// The pages on the maker's site.
std::string NewsIdPageUrl(const std::string& site);
std::string NewsPageUrl(const std::string& site);
// The date of the first use, recorded at the first start.
CTime GetStartOfUse(const CTime& now);
// Whether "EnableQM_News" of the settings file's "Quellmark News" section is on (default on).
bool IsNewsChannelEnabled();

// The worker of the start-up; its finding reaches show on the user-interface thread.
class CNewsWorker;
class CNewsChannel
{
public:
    CNewsChannel();
    ~CNewsChannel();
    // Starts the check when enabled; show runs on the user-interface thread when there is news.
    void Start(const std::string& site, const CTime& now, std::function<void()> show,
               std::function<bool()> offline = IsGlobalOffline);
    bool IsRunning() const;
    void Join();

private:
    std::unique_ptr<CNewsWorker> m_worker;
};

// Appends the "Quellmark News" web page of site to the root and makes it current; false when
// there is no root or no web page could be made.
bool ShowQuellmarkNewsPage(const std::string& site);
