/*
 * Runs the news check against an HTTP server inside the test process and looks at three results:
 * the answer of HasNews, the id left in the registry and the requests that reached the server. The
 * fixture points the registry at its scratch folder and switches the proxy off in the global
 * settings, then puts both back. One test runs the check on its worker through CNewsChannel, and
 * the last feeds ParseNewsId directly, without server or fixture.
 */
#include <gtest/gtest.h>

#include "app/AppFixture.h"
#include "app/AppRegistry.h"
#include "app/AppSettings.h"
#include "app/LoopbackHttpServer.h"
#include "app/NewsChannel.h"
#include "platform/Registry.h"
#include "platform/Time.h"
#include "platform/UiBridge.h"

namespace {

const char* const kIdPage = "/kv/6/appnewsid.htm";

class NewsChannel : public AppModelTest
{
protected:
    void SetUp() override
    {
        AppModelTest::SetUp();
        SetRegistryStorePath(m_scratch.Path() + "registry");
        m_saved = theAppSettings;
        theAppSettings.useHttpProxy = 0;
    }
    void TearDown() override
    {
        theAppSettings = m_saved;
        SetRegistryStorePath("");
        AppModelTest::TearDown();
    }
    // A news check on the 100th day of use.
    CQuellmarkCom_News News(bool offline = false, long long daysOfUse = 100)
    {
        // One reading of the clock serves both dates, so the distance is exactly daysOfUse * 86400
        // seconds, 8640000 for 100 days. Two readings could differ by a second and upset the 89
        // and 90 day cases.
        const CTime now = CTime::GetCurrentTime();
        return CQuellmarkCom_News(m_server.Address(), CTime(static_cast<DWORD>(now.GetTime() - daysOfUse * 86400)), now,
                                  [offline] { return offline; });
    }

    CLoopbackHttpServer m_server;
    CAppSettings m_saved;
};

TEST_F(NewsChannel, OnlyANumberAboveTheStoredOneIsNewsAndEveryNumberIsStored)
{
    struct Case {
        const char* page;
        std::uint32_t stored;
        bool news;
        std::uint32_t storedAfter;
    } cases[] = {
        {"<html>NEWS_ID=12;</html>", 0, true, 12},
        {"<html>NEWS_ID=12;</html>", 12, false, 12},
        {"<html>NEWS_ID=5;</html>", 12, false, 5},
        {"x NEWS_ID = 13 ; NEWS_ID=99;", 12, false, 0}, // " 13 " has no leading digit: 0
        {"NEWS_ID=13;", 12, true, 13},
        {"<html>no number here</html>", 3, false, 3},
        {"NEWS_ID=12", 3, false, 3},
        {"NEWS_ID 12;", 3, false, 3},
    };
    // The id is stored anew for each case, so no case depends on the one before. A lower number is
    // no news but still replaces the stored one: 5 over 12 leaves 5. A page without a complete
    // "=...;" leaves the stored id alone, as "NEWS_ID=12" over 3 leaves 3.
    for (const auto& c : cases) {
        m_server.SetPage(kIdPage, {200, c.page});
        ASSERT_TRUE(CQuellmarkCom_News::StoreNewsId(c.stored));
        EXPECT_EQ(News().HasNews(), c.news) << c.page << " over " << c.stored;
        EXPECT_EQ(CQuellmarkCom_News::GetStoredNewsId(), c.storedAfter) << c.page;
    }
}

TEST_F(NewsChannel, BeforeNinetyDaysAndOfflineNothingIsAsked)
{
    m_server.SetPage(kIdPage, {200, "NEWS_ID=12;"});
    EXPECT_FALSE(News(false, 89).HasNews());
    EXPECT_FALSE(News(true).HasNews());
    // Has to stand before the 90-day check, which does send a request. An empty list shows that
    // the two refusals came before any contact with the site.
    EXPECT_TRUE(m_server.Requests().empty());
    EXPECT_TRUE(News(false, 90).HasNews());
    EXPECT_EQ(m_server.Requests(), std::vector<std::string>{std::string("GET ") + kIdPage});
}

TEST_F(NewsChannel, APageIsTakenWholeOrNotAtAll)
{
    CHttpSession session;
    session.SetDefaultText("Error of loading");
    m_server.SetPage("/big", {200, std::string(2 << 20, 'a')});
    m_server.SetPage("/short", {200, "NEWS_ID=12;", 1000});
    m_server.SetPage("/ok", {200, "NEWS_ID=12;"});
    EXPECT_EQ(session.GetPage(m_server.Address() + "/big"), "Error of loading");
    EXPECT_EQ(session.GetPage(m_server.Address() + "/short"), "Error of loading");
    EXPECT_EQ(session.GetPage(m_server.Address() + "/missing"), "Error of loading");
    EXPECT_EQ(session.GetPage(m_server.Address() + "/ok"), "NEWS_ID=12;");
    EXPECT_EQ(session.GetPage("http://127.0.0.1:1/"), "Error of loading");
    // A 2 MB id page is no news.
    m_server.SetPage(kIdPage, {200, "NEWS_ID=12;" + std::string(2 << 20, ' ')});
    // The number stands at the front of the page, so a page cut off at some size would still give
    // 12 and count as news.
    EXPECT_FALSE(News().HasNews());
}

// The options change on the user-interface thread while the start-up's check runs (a proxy that
// answers nothing, written again and again): the check reads the settings it started with and
// asks the site itself.
TEST_F(NewsChannel, OptionsChangedWhileTheCheckRunsAreNotReadByItsWorker)
{
    CTestUiLoop loop;
    m_server.SetPage(kIdPage, {200, "NEWS_ID=12;"});
    ASSERT_TRUE(CQuellmarkCom_News::StoreNewsId(3));
    const CTime now = CTime::GetCurrentTime();
    // Start is given no date of first use, so the date goes into the registry, 100 days back and
    // past the 90-day limit.
    ASSERT_TRUE(WriteRegDword("Software\\Quellmark\\Korvane\\QMNews", "FirstUse",
                              static_cast<std::uint32_t>(now.GetTime() - 100 * 86400)));
    CAppSettings changed = theAppSettings;
    changed.useHttpProxy = 1;
    changed.httpProxyPort = "1";
    int writes = 0;
    bool shown = false;
    CNewsChannel channel;
    channel.Start(m_server.Address(), now, [&] { shown = true; }, [] { return false; });
    while (channel.IsRunning()) {
        // The number of trailing blanks runs 1, 2, 3, 4, 0 and round again, so each write gives
        // the string another length than the write before.
        changed.httpProxy = "127.0.0.1" + std::string(size_t(++writes % 5), ' ');
        theAppSettings = changed;
        loop.RunPending();
    }
    // The worker has ended before the last pass of the loop, so a call it queued at its very end
    // still runs before shown is read.
    channel.Join();
    loop.RunPending();
    EXPECT_GT(writes, 0);
    EXPECT_TRUE(shown) << "the check asked the site without the proxy";
    EXPECT_EQ(m_server.Requests(), std::vector<std::string>{std::string("GET ") + kIdPage});
    EXPECT_EQ(CQuellmarkCom_News::GetStoredNewsId(), 12u);
}

// The number is read from the first character after the first equals sign and stops at the first
// non-digit: "4x2" gives 4, while "=7" and a line feed before the 9 give 0. 4294967295 is the
// largest value 32 bits hold.
TEST(NewsId, TheNumberBetweenEqualsAndSemicolon)
{
    struct Case {
        const char* text;
        bool found;
        std::uint32_t id;
    } cases[] = {
        {"NEWS_ID=12;", true, 12}, {"aNEWS_ID==7;", true, 0},   {"NEWS_ID=;", true, 0},
        {"NEWS_ID=4x2;", true, 4}, {"NEWS_ID=12", false, 0},    {"=3; NEWS_ID", false, 0},
        {"", false, 0},            {"NEWS_ID\n=\n9\n;", true, 0}, {"NEWS_ID=4294967295;", true, 4294967295u},
    };
    for (const auto& c : cases) {
        // No case expects 77, so a found number that was not written to id would show up.
        std::uint32_t id = 77;
        EXPECT_EQ(ParseNewsId(c.text, id), c.found) << c.text;
        if (c.found) {
            EXPECT_EQ(id, c.id) << c.text;
        }
    }
}

} // namespace
