// Writing and posting a news article in the running program by real X input: New News Article
// (Alt+F12) in a newsgroup item, a subject and a body typed into the article, Post
// (Alt+Shift+F12) to a real inn2; the article reaches the server's spool and is filed into the
// newsgroup's "Posted Items" as posted.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "NewsPostProgramFiles.h"
#include "NewsProgramFiles.h"
#include "ProgramDriver.h"
#include "support/InnServer.h"
#include "support/RequiredTool.h"
#include "support/PrivateDesktop.h"

using namespace program_test;

namespace {

std::string SpooledHeader(const std::string& spooled, const std::string& name)
{
    const std::string head = spooled.substr(0, spooled.find("\n\n"));
    for (size_t at = 0; at < head.size();) {
        const size_t end = std::min(head.find('\n', at), head.size());
        if (head.compare(at, name.size() + 2, name + ": ") == 0)
            return head.substr(at + name.size() + 2, end - at - name.size() - 2);
        at = end + 1;
    }
    return "<none>";
}

} // namespace

TEST(ProgramNewsPost, ANewArticleWrittenFromTheKeysIsPostedAndFiled)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    KV_REQUIRE_TOOL(CInnServer::Available(), "inn2");
    CInnServer inn;
    ASSERT_TRUE(inn.Start({{"kv.test.one", 2, "The first group", true}})) << inn.Error();
    const uint16_t port = inn.Listen(CInnServer::Open);
    ASSERT_NE(port, 0) << inn.Error();

    CProgramSession run("kv-newspost-");
    const std::string file = (run.folders.Data() / "Overview.kvb").string();
    std::filesystem::create_directories(run.folders.Data());
    std::ofstream(run.folders.Data() / "KV.INI", std::ios::binary) << "[Misc]\r\nCurrentComplexityLevel=4\r\n";
    ASSERT_TRUE(run.Start() && run.Close()) << "the first run did not make the data folder";
    // The selector's lines: the root, kv.test.one and its one received article.
    ASSERT_TRUE(AppendNewsgroupWithArticleToFile(file, "One", "kv.test.one", "Received before"));
    // The server's list of groups, so that the post-to chooser asks for no download.
    ASSERT_FALSE(WriteNewsgroupsList(run.folders.Data().string(), "127.0.0.1", 50).empty());
    {
        const std::filesystem::path path = run.folders.Data() / "KV.INI";
        const std::string text = ReadText(path);
        std::ofstream ini(path, std::ios::binary | std::ios::trunc);
        ini << text << "[News]\r\nAccounts=1\r\nPlaySound=0\r\nTextInNew=0\r\n"
            << "[NewsAccount0]\r\nAccountName=One\r\nNNTPServer=127.0.0.1\r\nPort=" << port
            << "\r\nTimeout=20000\r\nUserName=Window Tester\r\nEMailAddress=wt@kvtest.example\r\n";
    }
    ASSERT_TRUE(run.Start()) << "the main window did not appear";
    WaitForQuiet(run.pid);
    ASSERT_TRUE(RunXDo("windowactivate --sync " + std::to_string(run.window)));
    // The received article's line (the new article goes into its newsgroup), then News | New |
    // News Article by its key.
    ASSERT_TRUE(RunXDo("mousemove --window " + std::to_string(run.window) + " 90 99 click 1"));
    ASSERT_TRUE(RunXDo("key Down"));
    SaveWindowPicture("KV_SHOT_NEWSPOST_GROUP", run.display, run.window);
    ASSERT_TRUE(XDoUntilRedrawn(run.display, run.window, "key alt+F12"));
    SaveWindowPicture("KV_SHOT_NEWSPOST_NEW", run.display, run.window);
    // The new article's form beside the newsgroup's fields: its subject, then its message.
    const std::string w = std::to_string(run.window);
    auto at = [&](int x, int y) { return "mousemove --window " + w + " " + std::to_string(x) + " " + std::to_string(y); };
    ASSERT_TRUE(RunXDo(at(830, 160) + " click 1"));
    ASSERT_TRUE(RunXDo("type --delay 20 'Window post'"));
    ASSERT_TRUE(RunXDo(at(760, 400) + " click 1"));
    ASSERT_TRUE(RunXDo("type --delay 20 'Typed body'"));
    SaveWindowPicture("KV_SHOT_NEWSPOST_TYPED", run.display, run.window);
    // News | Edit Newsgroups to Post to...: the chooser opens on the article's account and
    // newsgroups; Cancel leaves them.
    ASSERT_TRUE(MenuKeys(run, {"alt+n", "e"}));
    const Window chooser = run.WaitFor("Choose Newsgroup(s) To Post To...");
    ASSERT_NE(chooser, 0u) << "the post-to chooser did not open";
    WaitForQuiet(run.pid);
    SaveWindowShot("KV_SHOT_NEWSPOST_CHOOSER", chooser);
    ASSERT_TRUE(RunXDo("key Escape"));
    ASSERT_TRUE(WaitForWindowGone(run.display, chooser));

    const size_t before = inn.SpooledPosts().size();
    ASSERT_TRUE(RunXDo("key alt+shift+F12"));
    ASSERT_TRUE(WaitForState([&] { return inn.SpooledPosts().size() == before + 1; }, std::chrono::seconds(30)))
        << ReadText(run.folders.Data() / "News.log");
    const std::filesystem::path log = run.folders.Data() / "News.log";
    ASSERT_TRUE(WaitForState([&] { return ReadText(log).find("Log Finished") != std::string::npos; },
                             std::chrono::seconds(20)));
    WaitForQuiet(run.pid);
    SaveWindowPicture("KV_SHOT_NEWSPOST_POSTED", run.display, run.window);
    const std::string post = inn.SpooledPosts().back();
    EXPECT_EQ(SpooledHeader(post, "Newsgroups"), "kv.test.one") << post;
    EXPECT_EQ(SpooledHeader(post, "From"), "\"Window Tester\" <wt@kvtest.example>") << post;
    EXPECT_EQ(SpooledHeader(post, "X-Newsreader"), "Korvane 2007 (9.00.42)") << post;
    EXPECT_NE(post.find("Typed body"), std::string::npos) << post;
    ASSERT_TRUE(run.Close()) << "the program did not end cleanly";

    std::vector<CPostedArticle> articles;
    ASSERT_TRUE(ReadPostedArticles(file, "kv.test.one", articles));
    ASSERT_EQ(articles.size(), 1u);
    EXPECT_EQ(articles[0].place, "Posted Items");
    EXPECT_TRUE(articles[0].sent);
    EXPECT_TRUE(articles[0].hasPostedField);
    EXPECT_EQ(articles[0].newsgroups, "kv.test.one");
    EXPECT_NE(SpooledHeader(post, "Subject").find(articles[0].subject), std::string::npos) << articles[0].subject;
}

namespace {

// The settings of a start with the splash that shows no other start-up dialog.
const char* const kOfferSettings =
    "[Misc]\r\nCurrentComplexityLevel=4\r\nShowBasics=0\r\nTOTD=0\r\nDontAskMeAgain=4294967292\r\n"
    "[EMail]\r\nAskForDefaultMailProgram=0\r\n";

std::string Output(const std::string& command)
{
    std::string text;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        while (fgets(buffer, sizeof buffer, pipe))
            text += buffer;
        pclose(pipe);
    }
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text;
}

} // namespace

TEST(ProgramNewsPost, TheStartOffersToBecomeTheNewsReaderUntilToldNotTo)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-newsoffer-");
    // The desktop's folders are the test's own, and the machine's news programs are out of sight.
    CPrivateDesktop desktop(run.folders.Base(), run.folders.Config(), run.folders.Runtime());
    const std::string query = "xdg-mime query default x-scheme-handler/news 2>/dev/null";
    ASSERT_TRUE(run.Start() && run.Close());
    std::ofstream(run.folders.Data() / "KV.INI", std::ios::binary | std::ios::trunc) << kOfferSettings;

    // No with "Don't ask me again": nothing is registered and the question is off.
    ASSERT_TRUE(run.Start({}, true, "Set Korvane as default News reader")) << "no offer at the start";
    const Window offer = run.window;
    ASSERT_TRUE(WaitForFocusIn(run.display, offer, std::chrono::seconds(10)));
    SaveWindowShot("KV_SHOT_NEWS_OFFER", offer);
    ASSERT_TRUE(RunXDo("key alt+d"));
    ASSERT_TRUE(RunXDo("key alt+n"));
    ASSERT_TRUE(WaitForWindowGone(run.display, offer)) << "the offer stayed";
    run.window = WaitForWindow(run.display, "Korvane", run.pid, std::chrono::seconds(30));
    ASSERT_NE(run.window, 0u);
    WaitForQuiet(run.pid);
    ASSERT_TRUE(run.Close()) << "the program did not end cleanly";
    EXPECT_EQ(Output(query), "");
    const std::string ini = ReadText(run.folders.Data() / "KV.INI");
    EXPECT_NE(ini.find("AskForDefaultNewsProgram=0"), std::string::npos) << ini;

    // Asked again, Yes registers the program for news links.
    std::ofstream(run.folders.Data() / "KV.INI", std::ios::binary | std::ios::trunc) << kOfferSettings;
    ASSERT_TRUE(run.Start({}, true, "Set Korvane as default News reader")) << "no offer at the start";
    ASSERT_TRUE(WaitForFocusIn(run.display, run.window, std::chrono::seconds(10)));
    ASSERT_TRUE(RunXDo("key alt+y"));
    ASSERT_TRUE(WaitForState([&] { return Output(query) == "korvane-news.desktop"; }))
        << "xdg-mime does not answer the program's desktop file";
    run.window = WaitForWindow(run.display, "Korvane", run.pid, std::chrono::seconds(30));
    ASSERT_NE(run.window, 0u);
    WaitForQuiet(run.pid);
    ASSERT_TRUE(run.Close()) << "the program did not end cleanly";
    EXPECT_EQ(ReadText(run.folders.Data() / "KV.INI").find("AskForDefaultNewsProgram=0"), std::string::npos);
}
