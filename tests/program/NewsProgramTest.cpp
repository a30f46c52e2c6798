// Getting news in the running program from a real inn2, by real X input: two newsgroup items,
// News | Get | Get All fills them with the articles' headers, Get Body from an article's context
// menu fetches its body, and News | Abort stops a transfer that does not end by itself.
#include <gtest/gtest.h>

#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "NewsProgramFiles.h"
#include "ProgramDriver.h"
#include "support/InnServer.h"
#include "support/ScriptServer.h"
#include "support/RequiredTool.h"

using namespace program_test;

namespace {

// Counts matches that do not overlap, as each search resumes behind the last match: "aa" occurs
// twice in "aaaa". The text searched for must not be empty, or the position would not advance.
size_t Occurrences(const std::string& text, const std::string& what)
{
    size_t count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++count;
    return count;
}

// A news server that greets, selects any group and then sends overview lines slowly, for ever.
class CEndlessNewsServer
{
public:
    // The handler serves a connection until the client closes it, a send of an overview line fails
    // or m_stop is set. Commands other than GROUP and XOVER get a plain "200 ok", so the client's
    // opening commands do not hold it up.
    CEndlessNewsServer()
        : m_server([this](int fd) {
              CScriptServer::SendText(fd, "200 kvtest ready\r\n");
              std::string line;
              while (!m_stop && ReceiveLine(fd, line)) {
                  // rfind with position 0 matches only at the start of the line. For "GROUP
                  // kv.slow" the name starts at index 6, and the answer is "211 50000 1 50000
                  // kv.slow": the article count, the first and last numbers and the group.
                  if (line.rfind("GROUP ", 0) == 0) {
                      CScriptServer::SendText(fd, "211 50000 1 50000 " + line.substr(6) + "\r\n");
                  } else if (line.rfind("XOVER", 0) == 0) {
                      CScriptServer::SendText(fd, "224 overview follows\r\n");
                      // The line with a single dot that ends an NNTP multi-line answer is never
                      // sent, so the client keeps waiting for more headers. The loop ends only by
                      // m_stop or a failed send.
                      for (uint32_t n = 18000; !m_stop; ++n) {
                          const std::string number = std::to_string(n);
                          // The fields are separated by tabs in overview order: number, subject,
                          // sender, date, message id, references (empty here, hence the two tabs
                          // together), bytes and lines. The number is part of the message id,
                          // which keeps the ids distinct.
                          if (!CScriptServer::SendText(fd, number + "\tSlow " + number + "\tSlow <slow@kvtest.example>\t"
                                                                 "Tue, 4 Feb 2003 09:30:00 GMT\t<" + number +
                                                                 ".slow@kvtest.example>\t\t100\t1\r\n"))
                              return;
                          // The pause limits the flow to about 50 lines a second, and m_stop is
                          // looked at again after each one.
                          std::this_thread::sleep_for(std::chrono::milliseconds(20));
                      }
                  } else {
                      CScriptServer::SendText(fd, "200 ok\r\n");
                  }
              }
          })
    {
    }
    // The flag is set in the destructor's body, which runs before the members are destroyed, so a
    // handler still in its loop can see it while m_server is being taken down.
    ~CEndlessNewsServer() { m_stop = true; }
    uint16_t Port() const { return m_server.Port(); }

private:
    // Reads byte by byte, so nothing behind the newline is taken from the socket and the next
    // command stays there for the next call. Carriage returns are dropped. False means the
    // connection ended or failed; an unfinished line is then ignored by the caller.
    static bool ReceiveLine(int fd, std::string& line)
    {
        line.clear();
        char c;
        while (recv(fd, &c, 1, 0) == 1) {
            if (c == '\n') return true;
            if (c != '\r') line += c;
        }
        return false;
    }
    // Must stay declared before m_server: the handler uses it through this, so it has to be
    // initialised before the server is constructed and destroyed after it.
    std::atomic<bool> m_stop{false};
    CScriptServer m_server;
};

// Builds one account's part of KV.INI. The index has to lie below the Accounts value of the [News]
// section; index 1 with "Slow" and false gives [NewsAccount1] with AccountName=Slow and
// IncludeInAll=0.
std::string NewsAccountSection(int index, const std::string& name, uint16_t port, bool inGetAll)
{
    return "[NewsAccount" + std::to_string(index) + "]\r\nAccountName=" + name +
           "\r\nNNTPServer=127.0.0.1\r\nPort=" + std::to_string(port) + "\r\nIncludeInAll=" + (inGetAll ? "1" : "0") +
           "\r\nTimeout=20000\r\nEMailAddress=kv@kvtest.example\r\n";
}

} // namespace

// Runs three transfers in one session, Get All, Get Body and the aborted one, and uses the number
// of "Log Finished" entries in News.log to tell when each has ended. The data file and KV.INI are
// changed only while the program is closed, and the saved articles are checked after it has closed
// again.
TEST(ProgramNews, GetAllFillsTwoNewsgroupsGetBodyFetchesOneBodyAndAbortStops)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    KV_REQUIRE_TOOL(CInnServer::Available(), "inn2");
    CInnServer inn;
    ASSERT_TRUE(inn.Start({{"kv.test.one", 4, "The first group", true}, {"kv.test.two", 3, "The second group", true}}))
        << inn.Error();
    const uint16_t port = inn.Listen(CInnServer::Open);
    ASSERT_NE(port, 0) << inn.Error();
    CEndlessNewsServer endless;

    CProgramSession run("kv-news-");
    const std::string file = (run.folders.Data() / "Overview.kvb").string();
    // The complexity level that shows the News menu.
    std::filesystem::create_directories(run.folders.Data());
    std::ofstream(run.folders.Data() / "KV.INI", std::ios::binary) << "[Misc]\r\nCurrentComplexityLevel=4\r\n";
    ASSERT_TRUE(run.Start() && run.Close()) << "the first run did not make the data folder";
    // The selector's lines: the root, kv.slow, kv.test.two, kv.test.one (the newest on top).
    ASSERT_TRUE(AppendNewsgroupToFile(file, "One", "kv.test.one"));
    ASSERT_TRUE(AppendNewsgroupToFile(file, "Two", "kv.test.two"));
    ASSERT_TRUE(AppendNewsgroupToFile(file, "Slow", "kv.slow"));
    {
        // The news settings after the first run's own.
        const std::filesystem::path path = run.folders.Data() / "KV.INI";
        // The old text is read before the stream is opened, because opening with trunc empties the
        // file. The enclosing block closes the stream, so the settings are on disk before the
        // program starts.
        const std::string text = ReadText(path);
        std::ofstream ini(path, std::ios::binary | std::ios::trunc);
        // Accounts=3 matches the three sections written below, numbered 0 to 2.
        ini << text << "[News]\r\nAccounts=3\r\nGetMaxHeaders=0\r\nPlaySound=0\r\n"
            << NewsAccountSection(0, "One", port, true) << NewsAccountSection(1, "Slow", endless.Port(), false)
            << NewsAccountSection(2, "Two", port, true);
    }
    ASSERT_TRUE(run.Start()) << "the main window did not appear";
    WaitForQuiet(run.pid);
    const std::filesystem::path log = run.folders.Data() / "News.log";
    // Reads the whole log anew at each call. The count is cumulative, so the waits below expect 1,
    // 2 and then 3.
    auto finishedRuns = [&] { return Occurrences(ReadText(log), "Log Finished"); };

    // News | Get | Get All: the two accounts in Get All, one connection each.
    ASSERT_TRUE(RunXDo("windowactivate --sync " + std::to_string(run.window)));
    ASSERT_TRUE(MenuKeys(run, {"alt+n", "g"}, true));
    SaveWindowPicture("KV_SHOT_NEWS_MENU_OPEN", run.display, DefaultRootWindow(run.display));
    // Checked before back() is called, which needs at least one popup.
    ASSERT_FALSE(OpenPopups(run.display, run.pid).empty()) << "News | Get did not open";
    SaveWindowShot("KV_SHOT_NEWS_GET_MENU", OpenPopups(run.display, run.pid).back());
    ASSERT_TRUE(MenuKeys(run, {"a"}));
    ASSERT_TRUE(WaitForState([&] { return finishedRuns() == 1; }, std::chrono::seconds(30))) << ReadText(log);
    WaitForQuiet(run.pid);
    const std::string first = ReadText(log);
    // Accounts One and Two each have one newsgroup here, so two XOVER commands mean one header
    // request for each.
    EXPECT_EQ(Occurrences(first, "[tx] XOVER"), 2u) << first;
    EXPECT_EQ(Occurrences(first, "[db] Connecting to "), 2u) << "one connection an account";
    EXPECT_EQ(first.find("kv.slow"), std::string::npos) << "the account left out of Get All";
    SaveWindowPicture("KV_SHOT_NEWS_ARTICLES", run.display, run.window);

    // Get Body from the context menu of the newest article of kv.test.two, the line below it.
    const std::string w = std::to_string(run.window);
    // Only builds the xdotool command; the coordinates are relative to the main window, and RunXDo
    // carries it out.
    auto at = [&](int x, int y) { return "mousemove --window " + w + " " + std::to_string(x) + " " + std::to_string(y); };
    EXPECT_TRUE(RunXDo(at(60, 120) + " click 1"));
    EXPECT_TRUE(RunXDo("key Right"));
    EXPECT_TRUE(RunXDo("key Down"));
    SaveWindowPicture("KV_SHOT_NEWS_ARTICLE_CURRENT", run.display, run.window);
    EXPECT_TRUE(RunXDo("key Menu"));
    ASSERT_TRUE(WaitForState([&] { return !OpenPopups(run.display, run.pid).empty(); })) << "no context menu";
    SaveWindowShot("KV_SHOT_NEWS_CONTEXT_MENU", OpenPopups(run.display, run.pid).back());
    // Get Body is the menu's first entry for a received article (Reply, Post, Post & Stay,
    // Get Body): its mnemonic.
    EXPECT_TRUE(RunXDo("key b"));
    ASSERT_TRUE(WaitForState([&] { return finishedRuns() == 2; }, std::chrono::seconds(30))) << ReadText(log);
    // Cuts off the part already logged by Get All, so that only the commands of the second
    // transfer are counted.
    const std::string second = ReadText(log).substr(first.size());
    EXPECT_EQ(Occurrences(second, "[tx] ARTICLE "), 1u) << second;

    // The slow account's own entry, then News | Abort while its headers arrive.
    ASSERT_TRUE(MenuKeys(run, {"alt+n", "g"}, true));
    SaveWindowPicture("KV_SHOT_NEWS_SLOW_MENU", run.display, DefaultRootWindow(run.display));
    // Get All, One, Slow.
    ASSERT_TRUE(RunXDo("key Down Down Return"));
    // The result is kept rather than asserted at once, so that the picture is also taken when the
    // headers do not arrive.
    const bool slowArrives = WaitForState(
        [&] { return ReadText(log).find("224 overview follows") != std::string::npos; }, std::chrono::seconds(20));
    SaveWindowPicture("KV_SHOT_NEWS_SLOW_STARTED", run.display, DefaultRootWindow(run.display));
    ASSERT_TRUE(slowArrives) << ReadText(log);
    // Gives some overview lines time to come in, so the abort meets a transfer that is under way.
    Pause(300);
    ASSERT_TRUE(MenuKeys(run, {"alt+n"}, true));
    ASSERT_FALSE(OpenPopups(run.display, run.pid).empty()) << "News did not open";
    SaveWindowShot("KV_SHOT_NEWS_MENU_ABORT", OpenPopups(run.display, run.pid).back());
    // Taken before the key is sent, so the two-second limit below also covers the key input and
    // the polling of the log. The five-second wait only bounds how long a transfer that goes on
    // can hold up the test.
    const auto aborted = std::chrono::steady_clock::now();
    ASSERT_TRUE(MenuKeys(run, {"o"}));
    ASSERT_TRUE(WaitForState([&] { return finishedRuns() == 3; }, std::chrono::seconds(5))) << ReadText(log);
    EXPECT_LT(std::chrono::steady_clock::now() - aborted, std::chrono::seconds(2));
    // The search is case-sensitive: this entry carries "[DB]", while the connection entries
    // counted above carry "[db]".
    EXPECT_NE(ReadText(log).find("[DB] Aborted by user"), std::string::npos);
    WaitForQuiet(run.pid);
    SaveWindowPicture("KV_SHOT_NEWS_AFTER_ABORT", run.display, run.window);
    ASSERT_TRUE(run.Close()) << "the program did not end cleanly";

    // Read only after the program has closed, when its changes have been saved to the data file.
    std::vector<CSavedArticle> one, two;
    ASSERT_TRUE(ReadNewsgroupArticles(file, "kv.test.one", one));
    ASSERT_TRUE(ReadNewsgroupArticles(file, "kv.test.two", two));
    EXPECT_EQ(one.size(), 4u);
    ASSERT_EQ(two.size(), 3u);
    int withBody = 0;
    for (const CSavedArticle& article : two) {
        // The expected subject is derived from the saved article number, so a subject stored with
        // the wrong number fails even if the count is right.
        EXPECT_EQ(article.subject, CInnServer::Subject("kv.test.two", uint32_t(article.number)));
        withBody += article.hasBody ? 1 : 0;
    }
    // Get All ran for headers only, so the single body in kv.test.two must come from Get Body.
    EXPECT_EQ(withBody, 1) << "one article got its body";
}
