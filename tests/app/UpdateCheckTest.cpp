/*
 * Drives the update code against a web server on the loopback address, so a test decides which
 * message pages and installers exist and then reads back the exact requests made. The fixture
 * points the code at that server and at a generated signing key through two environment variables,
 * and restores the global settings afterwards. Some tests call the walking and probing functions
 * directly with a fetcher; others go through the service, whose results arrive only while the
 * test's UI loop is being run. The last tests feed page text straight to the HTML converter and
 * need no server.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

#include "app/AppFixture.h"
#include "app/AppSettings.h"
#include "app/LoopbackHttpServer.h"
#include "app/UpdateCheck.h"
#include "platform/CodePage.h"
#include "platform/HttpGet.h"
#include "platform/Time.h"
#include "platform/UiBridge.h"
#include "support/GnuPgHome.h"
#include "support/TestMessageHost.h"

namespace {

std::string MessagePage(int number) { return "/update_files/9." + std::to_string(number) + ".htm"; }

// The number is not padded, so 43 gives "/ftp/kv/2007/kv2007_00_43.deb" while 5 would end in
// "_5.deb".
std::string Installer(int minor) { return "/ftp/kv/2007/kv2007_00_" + std::to_string(minor) + ".deb"; }

// The loopback site, a signing key installed as a packager would, and the settings the update
// code reads, put back afterwards.
class UpdateSite : public AppModelTest
{
protected:
    // The key is made once and shared by the tests of the suite. Its public half is exported to a
    // file because the update code is given a path, not a key.
    static void SetUpTestSuite()
    {
        s_key.Make("Test Releases <releases@example.org>", "");
        s_keyFile = (s_key.folder / "update-signing-key.asc").string();
        ASSERT_EQ(s_key.RunGpg({"--armor", "--output", s_keyFile, "--export", s_key.fingerprint}), 0);
    }
    static void TearDownTestSuite() { s_key.Remove(); }
    void SetUp() override
    {
        AppModelTest::SetUp();
        ASSERT_GT(m_server.Port(), 0);
        // The settings are global and the service writes to them, so they must be copied before
        // the first change below; TearDown puts this copy back.
        m_saved = theAppSettings;
        setenv("KORVANE_UPDATE_KEY", s_keyFile.c_str(), 1);
        setenv("KORVANE_UPDATE_SITE", m_server.Address().c_str(), 1);
        theAppSettings.useHttpProxy = 0;
    }
    void TearDown() override
    {
        unsetenv("KORVANE_UPDATE_SITE");
        unsetenv("KORVANE_UPDATE_KEY");
        theAppSettings = m_saved;
        AppModelTest::TearDown();
    }
    void AddMessagePages(std::initializer_list<int> numbers)
    {
        for (int n : numbers)
            m_server.SetPage(MessagePage(n), {200, "<html><body><p>Message " + std::to_string(n) + "</p></body></html>"});
    }
    // The body stays empty and only the announced length is set, 3 << 20 or 3,145,728 bytes by
    // default. That is enough for the probe, which asks with HEAD and judges an installer by its
    // headers.
    void AddInstaller(int minor, long long length = 3 << 20) { m_server.SetPage(Installer(minor), {200, "", length}); }
    // Builds the expected request log, one "GET /path" or "HEAD /path" entry for each path. It is
    // compared as a whole vector with the server's log, so order, repeats and extra requests all
    // count.
    std::vector<std::string> Requested(const char* method, std::initializer_list<std::string> paths)
    {
        std::vector<std::string> out;
        for (const std::string& path : paths)
            out.push_back(std::string(method) + " " + path);
        return out;
    }

    CLoopbackHttpServer m_server;
    CAppSettings m_saved;
    static gnupg_test::CGnuPgHome s_key;
    static std::string s_keyFile;
};
gnupg_test::CGnuPgHome UpdateSite::s_key;
std::string UpdateSite::s_keyFile;

TEST_F(UpdateSite, MessageChannelWalksToTheNewestPageAndShowsIt)
{
    AddMessagePages({4, 5, 6});
    const SiteFetcher fetch = MakeSiteFetcher({});
    // The 3 is the last page already seen, so the walk starts at 4. Pages 4, 5 and 6 answer, 7
    // does not and ends the walk, and 6 is then fetched once more for its text, which makes the
    // five requests expected below.
    CMessageChannelResult result = ReadUpdateMessages(GetUpdateSite(), 3, fetch);
    EXPECT_EQ(result.lastIndex, 6);
    EXPECT_NE(result.text.find("Message 6"), std::string::npos);
    EXPECT_EQ(m_server.Requests(), Requested("GET", {MessagePage(4), MessagePage(5), MessagePage(6), MessagePage(7),
                                                     MessagePage(6)}));

    // A week later nothing is new: one request, nothing shown.
    m_server.ClearRequests();
    result = ReadUpdateMessages(GetUpdateSite(), 6, fetch);
    EXPECT_EQ(result.lastIndex, 6);
    EXPECT_TRUE(result.text.empty());
    EXPECT_EQ(m_server.Requests(), Requested("GET", {MessagePage(7)}));
}

TEST_F(UpdateSite, MessageChannelWithoutTheNextPageMakesOneRequest)
{
    AddMessagePages({1, 2, 3});
    const CMessageChannelResult result = ReadUpdateMessages(GetUpdateSite(), 3, MakeSiteFetcher({}));
    EXPECT_EQ(result.lastIndex, 3);
    EXPECT_TRUE(result.text.empty());
    EXPECT_EQ(m_server.Requests(), Requested("GET", {MessagePage(4)}));
}

TEST_F(UpdateSite, MessageChannelOfAnUnreachableSiteEndsSilently)
{
    // Port 1 stands for a site where nothing listens. The failed connection must look like no
    // news: the index handed in comes back unchanged, so a later run starts from the same page.
    const CMessageChannelResult result = ReadUpdateMessages("http://127.0.0.1:1", 3, MakeSiteFetcher({}));
    EXPECT_EQ(result.lastIndex, 3);
    EXPECT_TRUE(result.text.empty());
}

TEST_F(UpdateSite, ServiceShowsTheNewestPageAsHtmlAndRemembersItsNumber)
{
    const std::string page = "<html><head><title>t</title></head><body><p>New &amp; better</p>"
                             "<script>document.write('x')</script><p>Bye</p></body></html>";
    m_server.SetPage(MessagePage(1), {200, "<p>old</p>"});
    m_server.SetPage(MessagePage(2), {200, page});
    theAppSettings.lastMessageIndex = 0;
    // The loop is declared before the service so that it outlives it: locals are destroyed in
    // reverse order, and the service reports through the loop.
    CTestUiLoop loop;
    CUpdateService service;
    std::vector<std::string> shown;
    service.SetMessagePageViewer([&](const std::string& html) { shown.push_back(html); });
    service.StartMessageChannel();
    ASSERT_TRUE(loop.RunUntil([&] { return !shown.empty(); }, 10000));
    // The viewer must get the page exactly as served, with script and entities untouched. Only the
    // text route, tested next, strips and decodes it.
    EXPECT_EQ(shown, (std::vector<std::string>{page}));
    EXPECT_EQ(theAppSettings.lastMessageIndex, 2);
}

TEST_F(UpdateSite, WithoutAMessageWindowThePageIsShownAsText)
{
    // No page viewer is set here, so the message host receives converted text: the entity is
    // decoded, the script is dropped with its content, and the paragraph end becomes "\r\n".
    m_server.SetPage(MessagePage(1), {200, "<p>New &amp; better</p><script>alert(1)</script><p>Bye</p>"});
    theAppSettings.lastMessageIndex = 0;
    CTestUiLoop loop;
    CTestMessageHost messages;
    std::vector<std::string> shown;
    messages.showMessage = [&](const std::string& text, unsigned) {
        shown.push_back(text);
        return Msg::IdOk;
    };
    CUpdateService service;
    service.StartMessageChannel();
    ASSERT_TRUE(loop.RunUntil([&] { return !shown.empty(); }, 10000));
    EXPECT_EQ(shown, (std::vector<std::string>{"New & better\r\nBye"}));
}

TEST_F(UpdateSite, ProbeFindsTheNewestInstallerFromItsHeadersAlone)
{
    AddInstaller(43);
    AddInstaller(45);
    AddInstaller(44, 1000); // too short to be an installer
    // The running release is 42, so the probe begins at 43. The short file at 44 is passed over
    // without ending the search, and the hit at 45 carries it on to 49, four numbers further,
    // where it stops for want of anything newer.
    const CUpdateProbeResult result = ProbeForUpdate(MakeUpdateDescriptor(GetUpdateSite()), MakeSiteFetcher({}), {});
    EXPECT_TRUE(result.answered);
    EXPECT_EQ(result.newestMinor, 45);
    EXPECT_EQ(m_server.Requests(), Requested("HEAD", {Installer(43), Installer(44), Installer(45), Installer(46),
                                                      Installer(47), Installer(48), Installer(49)}));
}

TEST_F(UpdateSite, ProbeWithoutANewerInstallerStopsFiveNumbersOn)
{
    // The running release's own installer is on the site but is not asked for. The five misses
    // from 43 to 47 still count as answers, so the result is "answered, nothing newer", with -1 as
    // the number, and not an error.
    AddInstaller(42);
    const CUpdateProbeResult result = ProbeForUpdate(MakeUpdateDescriptor(GetUpdateSite()), MakeSiteFetcher({}), {});
    EXPECT_TRUE(result.answered);
    EXPECT_EQ(result.newestMinor, -1);
    EXPECT_EQ(m_server.Requests(),
              Requested("HEAD", {Installer(43), Installer(44), Installer(45), Installer(46), Installer(47)}));
}

TEST_F(UpdateSite, CheckResultsAreReportedOnTheUserInterfaceThread)
{
    // Crosses what the site holds with who asked. A newer release is put as a question either way,
    // whereas "nothing new" and an error are told only to a user who started the check by hand.
    struct Case {
        const char* name;
        bool newer;
        bool automatic;
        bool reachable;
        const char* question; // the box's text begins so; empty for none
        const char* notice;   // the popup notice; empty for none
    } cases[] = {
        {"newer, manual", true, false, true, "A new update is available: version 2007(43).\nDo you wish", ""},
        {"newer, automatic", true, true, true, "A new update is available: version 2007(43).\nDo you wish", ""},
        {"not newer, manual", false, false, true, "", "There are no new updates."},
        {"not newer, automatic", false, true, true, "", ""},
        {"unreachable, manual", false, false, false, "An error has occured while checking for update: \n", ""},
        {"unreachable, automatic", false, true, false, "", ""},
    };
    for (const Case& c : cases) {
        // Each case has its own server, hiding the fixture's, so an installer published for one
        // case cannot be found by the next.
        CLoopbackHttpServer server;
        if (c.newer)
            server.SetPage(Installer(43), {200, "", 3 << 20});
        setenv("KORVANE_UPDATE_SITE", c.reachable ? server.Address().c_str() : "http://127.0.0.1:1", 1);
        // A default CTime counts as zero, so a nonzero time after the run shows that the check was
        // recorded.
        theAppSettings.lastCheckForUpdate = CTime();
        CTestMessageHost messages;
        std::vector<std::string> questions;
        messages.askWithButtons = [&](const std::string& text, const std::vector<CMessageButton>&) {
            EXPECT_TRUE(IsUiThread());
            questions.push_back(text);
            // The answer is IdOk and not IdYes, the answer the download tests use to accept an
            // update.
            return Msg::IdOk;
        };
        CTestUiLoop loop;
        CUpdateService service;
        service.StartUpdateCheck(c.automatic);
        ASSERT_TRUE(loop.RunUntil([&] { return !service.IsUpdateCheckRunning(); }, 10000)) << c.name;
        // Whatever is still queued for the user interface is run before the checks below,
        // otherwise an unwanted box could come too late to be noticed.
        loop.RunPending();
        if (*c.question) {
            ASSERT_EQ(questions.size(), 1u) << c.name;
            // rfind with position 0 can match only at the start, so this is a prefix test.
            EXPECT_EQ(questions[0].rfind(c.question, 0), 0u) << c.name << ": " << questions[0];
        } else {
            EXPECT_TRUE(questions.empty()) << c.name;
        }
        if (*c.notice) {
            ASSERT_EQ(messages.notices.size(), 1u) << c.name;
            EXPECT_EQ(messages.notices[0].second, c.notice) << c.name;
        } else {
            EXPECT_TRUE(messages.notices.empty()) << c.name;
        }
        // Only a check that reached the site is stamped. After a failed one the old time stays,
        // and the check remains due.
        EXPECT_EQ(theAppSettings.lastCheckForUpdate.GetTime() != 0, c.reachable) << c.name;
    }
}

TEST_F(UpdateSite, StartupRunsTheChannelWeeklyAndTheCheckWhenDue)
{
    AddMessagePages({1});
    const CTime now = CTime::GetCurrentTime();
    // The two jobs are timed separately: the message channel by its own age limit of 604800
    // seconds, which is seven days, and the check by its switch and a period in days. Each limit
    // is tried at the exact second and one second short of it.
    struct Case {
        long long messageAge;
        int checkOnStart;
        long long checkAge; // seconds since the last check; -1 for never
        bool channel, check;
    } cases[] = {
        {604800, 0, -1, true, false},
        {604799, 0, -1, false, false},
        {0, 1, -1, false, true},
        {0, 1, 7 * 86400, false, true},
        {0, 1, 7 * 86400 - 1, false, false},
    };
    for (const Case& c : cases) {
        m_server.ClearRequests();
        const int messageTime = static_cast<int>(now.GetTime() - c.messageAge);
        theAppSettings.lastUpdateMessageTime = messageTime;
        // Page 1 counts as seen, so a channel run asks for page 2, finds none and shows nothing,
        // yet leaves a request to detect.
        theAppSettings.lastMessageIndex = 1;
        theAppSettings.checkUpdatesOnStart = c.checkOnStart;
        theAppSettings.autoUpdatePeriod = 7;
        theAppSettings.lastCheckForUpdate = c.checkAge < 0 ? CTime() : CTime(static_cast<DWORD>(now.GetTime() - c.checkAge));
        CTestUiLoop loop;
        {
            CUpdateService service;
            service.RunStartupChecks(now);
            // The new time is expected as soon as RunStartupChecks returns, before the wait for
            // the background work, so it does not depend on the channel's outcome.
            EXPECT_EQ(theAppSettings.lastUpdateMessageTime, c.channel ? static_cast<int>(now.GetTime()) : messageTime);
            EXPECT_TRUE(loop.RunUntil([&] { return !service.IsWorking(); }, 10000));
        }
        bool channelAsked = false, checkAsked = false;
        for (const std::string& request : m_server.Requests()) {
            channelAsked |= request.find("/update_files/") != std::string::npos;
            checkAsked |= request.find("/ftp/") != std::string::npos;
        }
        EXPECT_EQ(channelAsked, c.channel) << c.messageAge;
        EXPECT_EQ(checkAsked, c.check) << c.checkAge;
    }
}

TEST(MessagePageText, PagesBecomePlainText)
{
    // Block ends and <br> become one "\r\n" between lines, with none left at the end. An unknown
    // entity and a bare ampersand stay as written, script and style go with their content whatever
    // the case of the tag, and an unclosed tag is dropped.
    const struct {
        const char* page;
        const char* text;
    } cases[] = {
        {"<html><body><h1>News</h1><p>One<br>Two</p></body></html>", "News\r\nOne\r\nTwo"},
        {"a &lt;b&gt; &amp; &quot;c&quot; &#65;&#x42; &bogus; &", "a <b> & \"c\" AB &bogus; &"},
        {"<script type='text/javascript'>alert('x')</script>safe<SCRIPT>more()</SCRIPT>", "safe"},
        {"<style>p{}</style><p onclick=\"run()\">click</p>", "click"},
        {"unclosed <b", "unclosed"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MessagePageText(c.page), c.text) << c.page;
    // UTF-8 comes into the code page; a page that is not UTF-8 is taken as Western European.
    EXPECT_EQ(MessagePageText("caf\xC3\xA9"), Utf8ToCodePage("caf\xC3\xA9"));
    // A lone 0xE9 announces a longer UTF-8 sequence that never comes, so the page is not valid
    // UTF-8 and the byte is read as the Western European e acute, the same letter as C3 A9 above.
    EXPECT_EQ(MessagePageText("caf\xE9"), Utf8ToCodePage("caf\xC3\xA9"));
}

TEST(MessagePageText, APageOfAmpersandsIsReadInOnePass)
{
    // With 1,048,576 ampersands, a search for the closing ";" that starts afresh at each one and
    // runs to the end would take quadratic time. The second tail puts a ";" at the very end, where
    // such a search would find it. The five seconds are a generous bound on elapsed time.
    for (const std::string tail : {"", ";"}) {
        const std::string page = std::string(1 << 20, '&') + tail;
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(MessagePageText(page), page);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    }
}

} // namespace
