/*
 * Runs the news connection and its line parsers against three kinds of input: literal strings,
 * servers scripted inside the test, and a real inn2 over plain and TLS connections. A scripted
 * server answers from its own thread and records what the client sends, while the test works the
 * connection through CreateNNTPConnection. The fixture gathers what the client would show, ask or
 * log, so a test can compare what went over the wire with what the user saw. Scripted tests read
 * the recorded lines after Finish. Settings in m_account must be made before a connection is
 * created from it.
 */
#include "deliveries_news/NNTPConnection.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "deliveries_news/NewsAccount.h"
#include "deliveries_news/NewsLog.h"
#include "mail_protocols/InternetMessage.h"
#include "mail_protocols/MailAuth.h"
#include "mail_protocols/MailIncoming.h"
#include "mail_protocols/MailProtocolsHost.h"
#include "mail_protocols/MimeCodecs.h"
#include "support/InnServer.h"
#include "support/NtlmChallenge.h"
#include "support/ScopedHost.h"
#include "support/ScratchDataFolder.h"
#include "support/ScriptServer.h"
#include "support/TestCertificates.h"
#include "support/TestMessageHost.h"
#include "support/RequiredTool.h"

namespace {

// Reads the whole file as bytes, so the \r\n pairs of the log stay as written. A file that cannot
// be opened gives an empty string, which shows up as a failed comparison in the caller.
std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A news server script: greets, then answers each line the client sends (blank lines included)
// and keeps the lines. An answer "<silent>" answers nothing from then on; one ending in "<close>"
// sends what comes before it and hangs up.
class CNewsScript
{
public:
    using Answer = std::function<std::string(const std::string& line)>;
    // The handler greets first, because in NNTP the server speaks before the client. The answer
    // callback runs on the server's side, so variables it captures by reference are best read by
    // the test once the exchange that sets them is over.
    CNewsScript(std::string greeting, Answer answer)
        : m_server([this, greeting, answer](int fd) {
              CScriptServer::SendText(fd, greeting);
              bool silent = false;
              for (std::string line; ReceiveLine(fd, line);) {
                  {
                      // The lock covers the list alone and is released before the answer is worked
                      // out. A line is recorded before it is answered, so lines sent to a silent
                      // server are kept too.
                      std::lock_guard<std::mutex> hold(m_lock);
                      m_received.push_back(line);
                  }
                  std::string reply = silent ? std::string() : answer(line);
                  // Silence is a lasting state: lines are still read and recorded, but the
                  // callback is not called again. An empty answer differs from it, as it leaves
                  // just that one line without a reply.
                  if (reply == "<silent>") silent = true;
                  if (silent) continue;
                  const size_t close = reply.rfind("<close>");
                  // The marker counts at the very end of the answer, and 7 is its length. For "205
                  // bye\r\n<close>" it is found at 9, and 9 + 7 is the size of 16, so the nine
                  // bytes before it are sent and the handler returns.
                  const bool hangUp = close != std::string::npos && close + 7 == reply.size();
                  if (hangUp) reply.erase(close);
                  CScriptServer::SendText(fd, reply);
                  if (hangUp) return;
              }
          })
    {
    }
    uint16_t Port() const { return m_server.Port(); }
    void Finish() { m_server.Finish(); }
    std::vector<std::string> Received()
    {
        std::lock_guard<std::mutex> hold(m_lock);
        return m_received;
    }

private:
    // Takes one byte per call, so nothing after the line feed is consumed and the next call starts
    // at the next line. A blank line gives true with an empty string; a closed connection or an
    // error gives false, and an unfinished line is dropped.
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
    std::mutex m_lock;
    std::vector<std::string> m_received;
    // Declared last, so it is built after the lock and the list its handler uses, and destroyed
    // before them. Moving it up would let the handler touch members that do not exist yet or any
    // more.
    CScriptServer m_server;
};

// The logon dialog's answers: each question takes the next answer; none left is Cancel.
class CLogonPrompts : public IMailPrompts
{
public:
    struct Answer
    {
        std::string user, password;
        bool remember = false;
    };
    bool AskUserAndPassword(CMailPasswordQuestion& question) override
    {
        // The prompt is recorded before the answers are looked at, so a question that ends in
        // Cancel is counted as well. Tests rely on this to tell a cancelled dialog from one that
        // was not shown.
        prompts.push_back(question.prompt);
        if (answers.empty()) return false;
        question.user = answers.front().user;
        question.password = answers.front().password;
        question.remember = answers.front().remember;
        answers.erase(answers.begin());
        return true;
    }
    std::vector<Answer> answers;
    std::vector<std::string> prompts;
};

// A news account, a log in a scratch folder, the messages shown and the logon prompts.
class NntpTest : public ::testing::Test
{
protected:
    // If an assertion here fails, GoogleTest skips the test body but still calls TearDown, which
    // must then cope with a log that was not opened.
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.Create("kvnntp"));
        m_logPath = m_folder.Path() + kNewsLogName;
        m_log = OpenNewsLogAt(m_logPath);
        ASSERT_TRUE(m_log);
        // The hook reads m_answer when a message is shown, not when it is installed, so a test can
        // change the answer at any time. Tests that need different answers in turn replace the
        // hook.
        m_messages.showMessage = [this](const std::string& text, unsigned) {
            m_shown.push_back(text);
            return m_answer;
        };
        m_account.m_strNNTPServer = "127.0.0.1";
        // The timeout is in milliseconds. Ten seconds leaves room for a slow machine; tests about
        // silence or broken answers lower it so that they end soon.
        m_account.m_nTimeout = 10000;
        m_account.m_strEMailAddress = "ann@kvtest.example";
        // The abort flag is shared by the whole process. It is cleared before and after each test,
        // or an abort asked for in one test would end the reads of the next.
        NewsAbortRequested = false;
    }
    void TearDown() override
    {
        // The log is closed before its folder is removed, since closing still writes the last line
        // to the file.
        CloseNewsLog(m_log);
        m_folder.Remove();
        NewsAbortRequested = false;
    }
    std::string LogText()
    {
        return ReadText(m_logPath);
    }

    CScratchDataFolder m_folder;
    std::string m_logPath;
    NewsLogRef m_log;
    CTestMessageHost m_messages;
    std::vector<std::string> m_shown;
    // OK as the answer to the question about a silent server means to wait again, so a test with
    // such a server has to answer Cancel at some point or abort the read.
    int m_answer = Msg::IdOk;
    CLogonPrompts m_prompts;
    // Puts m_prompts in place as the host's prompts for the life of the fixture. It must stay
    // below m_prompts, whose address it takes and which has to outlive it.
    CScopedHost<IMailPrompts> m_promptsScope{MailProtocolsHost().prompts, &m_prompts};
    CNewsAccount m_account;
};

} // namespace

TEST(NntpParsers, LinesOfTheServer)
{
    // One dot is removed when the line starts with two, and nothing else changes: "..x" becomes
    // ".x", while ".x" and "x.." stay. A single "." must come through intact, as it is the end
    // mark of an answer.
    struct Stuffed { const char* in; const char* out; } stuffed[] = {
        {"..", "."}, {"..x", ".x"}, {".x", ".x"}, {".", "."}, {"x..", "x.."}, {"", ""}};
    for (const auto& c : stuffed) {
        std::string line = c.in;
        UnstuffDotLine(line);
        EXPECT_EQ(line, c.out) << c.in;
    }

    uint32_t count = 0, first = 0, last = 0;
    EXPECT_TRUE(ParseGroupReply("211 3 1 3 kv.test.one", count, first, last));
    EXPECT_EQ(std::vector<uint32_t>({count, first, last}), std::vector<uint32_t>({3, 1, 3}));
    // An empty group may be reported with the first number one above the last, here at the very
    // top of 32 bits. The reply also lacks the group name, which is not required.
    EXPECT_TRUE(ParseGroupReply("211 0 4294967295 4294967294", count, first, last));
    EXPECT_EQ(first, 4294967295u);
    // In turn: a number missing, a code other than 211, a last number one above the 32-bit
    // maximum, no numbers at all, and an empty line. The overflow must be refused rather than
    // wrapped to 0.
    for (const char* bad : {"211 3 1", "411 no such group", "211 3 1 4294967296", "211", ""})
        EXPECT_FALSE(ParseGroupReply(bad, count, first, last)) << bad;

    CNewsListLine entry;
    EXPECT_TRUE(ParseListLine("kv.test.one 0000000003 0000000001 y", entry));
    EXPECT_EQ(entry.name, "kv.test.one");
    EXPECT_TRUE(entry.postingAllowed);
    // Tabs separate fields as well as blanks do, and the status letter counts in either case.
    EXPECT_TRUE(ParseListLine("kv.test.two\t3\t1\tN", entry));
    EXPECT_EQ(entry.name, "kv.test.two");
    EXPECT_FALSE(entry.postingAllowed);
    // A name with no status after it counts as a group that takes posts.
    EXPECT_TRUE(ParseListLine("kv.plain", entry));
    EXPECT_EQ(entry.name, "kv.plain");
    EXPECT_TRUE(entry.postingAllowed);
    EXPECT_TRUE(ParseListLine("kv.test.returnn", entry));
    EXPECT_TRUE(entry.postingAllowed); // "n" that is not a status word
    // A line has to start with the group name, so an empty line and one with a leading blank are
    // both refused.
    EXPECT_FALSE(ParseListLine("", entry));
    EXPECT_FALSE(ParseListLine(" leading", entry));

    std::string name, description;
    // The blanks and tabs between name and description belong to neither. When nothing but blanks
    // follows the name there is no description, and the parser answers false.
    EXPECT_TRUE(ParseListNewsgroupsLine("kv.test.one \t The first group", name, description));
    EXPECT_EQ(name, "kv.test.one");
    EXPECT_EQ(description, "The first group");
    EXPECT_FALSE(ParseListNewsgroupsLine("kv.test.one", name, description));
    EXPECT_FALSE(ParseListNewsgroupsLine("kv.test.one \t ", name, description));

    std::string token;
    // The token ends at the next blank, so words after it are ignored. A bare 281 is also a
    // success and empties the token, whereas a 502 is refused even if a token follows.
    EXPECT_TRUE(ParseGenericTokenReply("381 " + EncodeAuthLine("abc") + " more", token));
    EXPECT_EQ(token, "abc");
    EXPECT_TRUE(ParseGenericTokenReply("281", token));
    EXPECT_EQ(token, "");
    EXPECT_FALSE(ParseGenericTokenReply("502 " + EncodeAuthLine("abc"), token));
    EXPECT_FALSE(ParseGenericTokenReply("no code", token));
}

TEST(NntpParsers, XoverRanges)
{
    // A highest of -1 stands for nothing received yet. With a limit of 300 and articles 1 to 1000
    // the start is 1000 - 300 + 1 = 701. A limit of 0 still shortens a long range: for 100000
    // articles the start lies 32000 below the last, at 68000. After article 3 the range 4 to 5
    // with a limit of 1 becomes just 5.
    struct Case { uint32_t count, first, last; int64_t highest; uint32_t maxHeaders; bool any; uint32_t start; } cases[] = {
        {0, 10, 9, -1, 0, false, 0},          // an empty group
        {100000, 1, 100000, -1, 0, true, 68000},
        {1000, 1, 1000, -1, 300, true, 701},
        {0, 0, 0, -1, 0, false, 0},
        {5, 1, 5, 5, 0, false, 0},            // all received
        {5, 1, 5, 3, 0, true, 4},
        {5, 10, 14, 3, 0, true, 10},          // the server expired what was received
        {5, 1, 5, 3, 1, true, 5},
    };
    for (const Case& c : cases) {
        uint32_t start = 0;
        EXPECT_EQ(XoverRangeFor(c.count, c.first, c.last, c.highest, c.maxHeaders, start), c.any)
            << c.first << "-" << c.last << " after " << c.highest;
        // The start is compared only when there is a range; without one the caller has no use for
        // it.
        if (c.any) {
            EXPECT_EQ(start, c.start) << c.first << "-" << c.last << " after " << c.highest;
        }
    }
}

TEST_F(NntpTest, NewsLogAppendsAfterTheLastRunAndIsTheOwnersAlone)
{
    WriteNewsLog(m_log, "[db] one");
    CloseNewsLog(m_log);
    EXPECT_FALSE(m_log);
    m_log = OpenNewsLogAt(m_logPath);
    ASSERT_TRUE(m_log);
    WriteNewsLog(m_log, "[db] two");
    // The file is read by its path while the log is still open, so each write must have reached
    // the file by the time WriteNewsLog returns. Opening adds an empty line and "Log started", and
    // closing adds "Log Finished".
    EXPECT_EQ(LogText(), "\r\nLog started\r\n[db] one\r\nLog Finished\r\n\r\nLog started\r\n[db] two\r\n");
    struct stat st {};
    ASSERT_EQ(stat(m_logPath.c_str(), &st), 0);
    // Read and write for the owner and nothing for group or others, whatever the log may hold
    // about accounts and groups.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // Past its limit the log starts afresh and keeps the old one beside it.
    CloseNewsLog(m_log);
    // Growing the file to one byte past the limit spares writing that much text. The log was
    // closed first, because its closing line would otherwise change the size that is checked for
    // the old log below.
    std::filesystem::resize_file(m_logPath, kNewsLogRollBytes + 1);
    m_log = OpenNewsLogAt(m_logPath);
    ASSERT_TRUE(m_log);
    EXPECT_EQ(LogText(), "\r\nLog started\r\n");
    EXPECT_EQ(std::filesystem::file_size(m_folder.Path() + kOldNewsLogName), kNewsLogRollBytes + 1);
    EXPECT_TRUE(m_shown.empty());
}

TEST_F(NntpTest, NewsLogThatCannotBeOpenedIsSaidOnceAndNothingIsLogged)
{
    // A directory stands where the log file should be, so opening it for writing fails whatever
    // rights the user running the test has.
    const std::string folder = m_folder.Path() + "blocked";
    std::filesystem::create_directory(folder);
    NewsLogRef log = OpenNewsLogAt(folder);
    EXPECT_FALSE(log);
    ASSERT_EQ(m_shown.size(), 1u);
    EXPECT_EQ(m_shown[0], "Cannot open file " + folder);
    // Writing to and closing a log that did not open must be quiet calls, as callers do not check
    // the log first. The message count below stays at one.
    WriteNewsLog(log, "nothing");
    CloseNewsLog(log);
    EXPECT_EQ(m_shown.size(), 1u);
}

// ---- scripted servers ----

TEST_F(NntpTest, ModeReaderRefusedStillOpensAndA201ForbidsPosting)
{
    // The greeting alone decides here: MODE READER is refused with 500, so it brings no new word
    // about posting and the 201 stands.
    CNewsScript server("201 read only\r\n", [](const std::string& line) -> std::string {
        if (line == "MODE READER") return "500 What?\r\n";
        return "500 What?\r\n";
    });
    m_account.m_nPort = server.Port();
    auto connection = CreateNNTPConnection(m_account, &m_log);
    ASSERT_TRUE(connection);
    EXPECT_FALSE(connection->IsPostingAllowed());
    CInternetMessage article;
    article.SetHeader("Newsgroups", "kv.test.one");
    // Posting is refused before anything is sent, and without a message. The list of received
    // lines below shows no POST.
    EXPECT_FALSE(connection->PostArticle(article));
    connection->Close();
    server.Finish();
    // The list also shows that Close sends no QUIT; a test that wants one sends it as a command.
    EXPECT_EQ(server.Received(), std::vector<std::string>{"MODE READER"});
    EXPECT_TRUE(m_shown.empty());
    // The log marks the program's own notes with [db], lines received with [rx] and lines sent
    // with [tx].
    EXPECT_NE(LogText().find("[db] Connecting to 127.0.0.1 on port " + std::to_string(server.Port()) +
                             "\r\n[rx] 201 read only\r\n[tx] MODE READER\r\n[rx] 500 What?\r\n"),
              std::string::npos)
        << LogText();
}

TEST_F(NntpTest, GreetingOtherThan200Or201IsShownAndFails)
{
    CNewsScript server("502 go away\r\n", [](const std::string&) { return std::string("500\r\n"); });
    m_account.m_nPort = server.Port();
    EXPECT_FALSE(CreateNNTPConnection(m_account, &m_log));
    server.Finish();
    // After such a greeting the client gives up without sending a line, not even MODE READER.
    EXPECT_TRUE(server.Received().empty());
    ASSERT_EQ(m_shown.size(), 1u);
    EXPECT_EQ(m_shown[0], "NNTP server 127.0.0.1 provided the following error message:\n502 go away");
}

// A 480 at MODE READER logs on (the user asked, as the account has no logon) and opens; a 480
// answered to the GROUP sent again after the logon is an unexpected reply.
TEST_F(NntpTest, LogonOn480AndASecond480IsAnError)
{
    bool loggedOn = false;
    CNewsScript server("200 hello\r\n", [&](const std::string& line) -> std::string {
        // The answer depends on loggedOn because the client sends MODE READER again after the
        // logon and must then get a different reply.
        if (line == "MODE READER") return loggedOn ? "200 ok\r\n" : "480 logon first\r\n";
        if (line == "AUTHINFO USER carol") return "381 more\r\n";
        if (line == "AUTHINFO PASS s3cret word") {
            loggedOn = true;
            return "281 ok\r\n";
        }
        if (line.rfind("GROUP ", 0) == 0) return "480 logon first\r\n";
        if (line == "QUIT") return "205 bye\r\n<close>";
        return "500 what\r\n";
    });
    m_account.m_nPort = server.Port();
    // One answer is enough for two logons: the one at GROUP takes the name and password kept in
    // the account. The password contains a blank, which has to reach the server unchanged.
    m_prompts.answers.push_back({"carol", "s3cret word", true});
    auto connection = CreateNNTPConnection(m_account, &m_log);
    ASSERT_TRUE(connection) << LogText();
    ASSERT_EQ(m_prompts.prompts.size(), 1u);
    EXPECT_EQ(m_prompts.prompts[0], "Enter User and Password for NNTP server\n127.0.0.1");
    // The logon is kept, with the password because it is to be remembered.
    EXPECT_EQ(m_account.m_nNNTPLogon, 1);
    EXPECT_EQ(m_account.m_strNNTPUser, "carol");
    EXPECT_EQ(m_account.m_strNNTPPass, "s3cret word");

    // GROUP gets 480, the client logs on and repeats GROUP once, and the second 480 becomes the
    // result. Without that limit a server that keeps answering 480 would hold the client in a
    // loop.
    EXPECT_FALSE(connection->SelectGroup("kv.test.one"));
    EXPECT_EQ(connection->GetReplyCode(), 480);
    EXPECT_TRUE(connection->GetCurrentGroup().empty());
    ASSERT_EQ(m_shown.size(), 1u);
    EXPECT_EQ(m_shown[0], "NNTP server 127.0.0.1 provided the following error message:\n480 logon first");
    EXPECT_TRUE(connection->Command("QUIT"));
    server.Finish();
    EXPECT_EQ(server.Received(),
              (std::vector<std::string>{"MODE READER", "AUTHINFO USER carol", "AUTHINFO PASS s3cret word", "MODE READER",
                                        "GROUP kv.test.one", "AUTHINFO USER carol", "AUTHINFO PASS s3cret word",
                                        "GROUP kv.test.one", "QUIT"}));
    const std::string log = LogText();
    // The password must not appear in any form; the line that carries it is logged with an empty
    // place after AUTHINFO PASS.
    EXPECT_EQ(log.find("s3cret"), std::string::npos) << log;
    EXPECT_NE(log.find("[tx] AUTHINFO USER carol\r\n[rx] 381 more\r\n[tx] AUTHINFO PASS \r\n[rx] 281 ok\r\n"),
              std::string::npos)
        << log;
}

TEST_F(NntpTest, LogonRefusedAsksAgainOn501AndACancelFailsTheCommand)
{
    CNewsScript server("200 hello\r\n", [&](const std::string& line) -> std::string {
        if (line == "MODE READER") return "200 ok\r\n";
        if (line == "AUTHINFO USER bad") return "501 syntax\r\n";
        if (line == "AUTHINFO USER dave") return "381 more\r\n";
        if (line.rfind("AUTHINFO PASS", 0) == 0) return "481 rejected\r\n";
        return "500 what\r\n";
    });
    m_account.m_nPort = server.Port();
    // With this set the client logs on while opening, although the script accepts MODE READER
    // without a logon. The name "bad" gets the 501, the dialog gives "dave", and the 481 after his
    // password ends the attempt.
    m_account.m_nNNTPLogon = 1;
    m_account.m_strNNTPUser = "bad";
    m_prompts.answers.push_back({"dave", "pw", false});
    // 501 brings the dialog back; 481 is the server's word, shown.
    EXPECT_FALSE(CreateNNTPConnection(m_account, &m_log));
    EXPECT_EQ(m_prompts.prompts.size(), 1u);
    ASSERT_EQ(m_shown.size(), 1u);
    EXPECT_EQ(m_shown[0], "NNTP server 127.0.0.1 provided the following error message:\n481 rejected");
    // A logon the server refused is not written back, so the account still has the name it started
    // with.
    EXPECT_EQ(m_account.m_strNNTPUser, "bad");
    server.Finish();

    // Cancel in the dialog fails the operation that needed the logon.
    CNewsScript again("200 hello\r\n", [&](const std::string& line) -> std::string {
        if (line == "MODE READER") return "200 ok\r\n";
        return "480 logon first\r\n";
    });
    m_account.m_nPort = again.Port();
    m_account.m_nNNTPLogon = 0;
    auto connection = CreateNNTPConnection(m_account, &m_log);
    ASSERT_TRUE(connection);
    // No answers are left, so the dialog is cancelled. The command fails, nothing of a logon is
    // sent, and LIST is not repeated, as the received lines show.
    EXPECT_FALSE(connection->Command("LIST"));
    EXPECT_EQ(m_prompts.prompts.size(), 2u);
    connection->Close();
    again.Finish();
    EXPECT_EQ(again.Received(), (std::vector<std::string>{"MODE READER", "LIST"}));
}

TEST_F(NntpTest, PostingAnswersAndNoPostWithoutAnAddress)
{
    int posts = 0;
    CNewsScript server("200 hello\r\n", [&](const std::string& line) -> std::string {
        if (line == "MODE READER") return "200 ok\r\n";
        if (line == "POST") return "340 send it\r\n";
        // The lone "." closes an article, so posts counts complete articles: the first is accepted
        // and the second refused. The lines of the article itself get no reply.
        if (line == ".") return ++posts == 1 ? "240 thanks\r\n" : "441 posting failed\r\n";
        return std::string();
    });
    m_account.m_nPort = server.Port();
    auto connection = CreateNNTPConnection(m_account, &m_log);
    ASSERT_TRUE(connection);
    CInternetMessage article;
    article.SetHeader("From", "ann@kvtest.example");
    article.SetHeader("Newsgroups", "kv.test.one");
    article.SetHeader("Subject", "Hello");
    article.SetBody(".dotted\r\nplain\r\n");
    EXPECT_TRUE(connection->PostArticle(article));
    EXPECT_TRUE(m_shown.empty());
    EXPECT_FALSE(connection->PostArticle(article));
    ASSERT_EQ(m_shown.size(), 1u);
    EXPECT_EQ(m_shown[0], "NNTP server 127.0.0.1 provided the following error message:\n441 posting failed");

    // Without an address the client stops before it sends POST, so the count of POST lines below
    // remains 2 after three calls.
    m_account.m_strEMailAddress.clear();
    EXPECT_FALSE(connection->PostArticle(article));
    ASSERT_EQ(m_shown.size(), 2u);
    EXPECT_NE(m_shown[1].find("Please, specify E-Mail address in the Tools | Options | Newsgroups"), std::string::npos);
    connection->Close();
    server.Finish();
    const auto received = server.Received();
    EXPECT_EQ(std::count(received.begin(), received.end(), "POST"), 2);
    // A body line that starts with a dot travels with a second one. Otherwise a line holding just
    // "." would end the article early.
    EXPECT_NE(std::find(received.begin(), received.end(), "..dotted"), received.end());
}

TEST_F(NntpTest, SilentServerAsksToKeepWaitingAndAnAbortEndsTheReadWithinASecond)
{
    CNewsScript server("200 hello\r\n", [&](const std::string& line) -> std::string {
        if (line == "MODE READER") return "200 ok\r\n";
        return "<silent>";
    });
    m_account.m_nPort = server.Port();
    m_account.m_nTimeout = 1000;
    auto connection = CreateNNTPConnection(m_account, &m_log);
    ASSERT_TRUE(connection);
    m_answer = Msg::IdOk;
    int asked = 0;
    // The first question is answered with OK and the second with Cancel, so the client waits two
    // periods of one second. Both questions must use the question icon.
    m_messages.showMessage = [&](const std::string& text, unsigned style) {
        m_shown.push_back(text);
        EXPECT_EQ(style & Msg::IconMask, Msg::IconQuestion);
        return ++asked < 2 ? Msg::IdOk : Msg::IdCancel;
    };
    EXPECT_FALSE(connection->SendCommand("LIST"));
    EXPECT_TRUE(connection->TimedOut());
    // After Cancel the connection is given up, because a late answer to LIST would be taken for
    // the reply to the next command.
    EXPECT_FALSE(connection->IsConnected());
    ASSERT_EQ(m_shown.size(), 2u);
    EXPECT_EQ(m_shown[0], "Your NNTP server does not response while 1 seconds. Wait for another 1 seconds?");
    connection->Close();
    server.Finish();

    // An abort ends a blocked read at once and is not asked about.
    CNewsScript slow("200 hello\r\n", [&](const std::string& line) -> std::string {
        if (line == "MODE READER") return "200 ok\r\n";
        return "<silent>";
    });
    m_account.m_nPort = slow.Port();
    // Thirty seconds puts the timeout far beyond the limit checked below, so just the abort can
    // end the read in time.
    m_account.m_nTimeout = 30000;
    auto blocked = CreateNNTPConnection(m_account, &m_log);
    ASSERT_TRUE(blocked);
    std::thread aborter([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200)); // the read is blocked by then
        AbortNewsConnections();
    });
    const auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE(blocked->SendCommand("XOVER 1-10"));
    const auto took = std::chrono::steady_clock::now() - started;
    aborter.join();
    // The limit is the 200 ms before the abort plus one second for the blocked read to notice it.
    EXPECT_LT(took, std::chrono::milliseconds(1200));
    EXPECT_TRUE(blocked->WasAborted() || NewsAbortRequested);
    // After an abort the answer is no without a question, so the message count stays at the two
    // from the first part.
    EXPECT_FALSE(blocked->KeepWaiting());
    EXPECT_EQ(m_shown.size(), 2u);
    blocked->Close();
    slow.Finish();
}

// Reading stopped early: the rest of the answer is read to its "." and the next command is in
// step; a server that stops sending mid-answer, or drops the line, leaves no connection.
TEST_F(NntpTest, EarlyXoverEndAndADropMidXover)
{
    CNewsScript server("200 hello\r\n", [&](const std::string& line) -> std::string {
        if (line == "MODE READER") return "200 ok\r\n";
        // The first answer is complete with its end line; the one to XOVER 4-6 lacks it, so the
        // client waits for data that does not come.
        if (line == "XOVER 1-3") return "224 follows\r\n1\ta\tb\tc\t<1@x>\r\n..2\ta\tb\tc\t<2@x>\r\n3\ta\r\n.\r\n";
        if (line == "XOVER 4-6") return "224 follows\r\n4\ta\tb\tc\t<4@x>\r\n";
        if (line == "DATE") return "111 20260101000000\r\n";
        return "500\r\n";
    });
    m_account.m_nPort = server.Port();
    m_account.m_nTimeout = 1000;
    auto connection = CreateNNTPConnection(m_account, &m_log);
    ASSERT_TRUE(connection);
    ASSERT_TRUE(connection->Command("XOVER 1-3"));
    EXPECT_EQ(connection->GetReplyCode(), 224);
    std::string line;
    bool end = false;
    ASSERT_TRUE(connection->ReadDataLine(line, end));
    EXPECT_EQ(line, "1\ta\tb\tc\t<1@x>");
    // Two data lines and the "." are still unread here. Were they left, DATE would get the line of
    // article 2 as its reply.
    EXPECT_TRUE(connection->SkipToEndOfData());
    ASSERT_TRUE(connection->Command("DATE"));
    EXPECT_EQ(connection->GetReply(), "111 20260101000000");

    ASSERT_TRUE(connection->Command("XOVER 4-6"));
    ASSERT_TRUE(connection->ReadDataLine(line, end));
    const auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE(connection->SkipToEndOfData());
    // With a timeout of one second, staying under 1.9 seconds means one wait and no second one.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(1900));
    EXPECT_FALSE(connection->IsConnected());
    EXPECT_TRUE(m_shown.empty()); // nobody is asked to wait for the rest
    server.Finish();

    CNewsScript dropping("200 hello\r\n", [&](const std::string& line) -> std::string {
        if (line == "MODE READER") return "200 ok\r\n";
        return "224 follows\r\n1\ta\tb\tc\t<1@x>\r\n2\ta\tb<close>";
    });
    m_account.m_nPort = dropping.Port();
    auto dropped = CreateNNTPConnection(m_account, &m_log);
    ASSERT_TRUE(dropped);
    ASSERT_TRUE(dropped->Command("XOVER 1-2"));
    ASSERT_TRUE(dropped->ReadDataLine(line, end));
    EXPECT_FALSE(end);
    // The answer never ends: the read fails (the cut line may come first) and the line is gone.
    int reads = 0;
    // The third read is the limit that keeps the loop from running on. Leaving it with fewer than
    // three means that a read failed, which is the result wanted.
    while (reads < 3 && dropped->ReadDataLine(line, end)) {
        EXPECT_FALSE(end);
        ++reads;
    }
    EXPECT_LT(reads, 3);
    EXPECT_FALSE(dropped->IsConnected());
    EXPECT_FALSE(dropped->Command("DATE"));
    dropping.Finish();
}

TEST_F(NntpTest, AnArticleCutShortOrDrippedIsNoArticle)
{
    const std::string head = "220 5 <5@x> article\r\nSubject: cut\r\n\r\n";
    // The 25 bytes count from after the 220 line: 14 for the subject line, 2 for the blank line
    // and 9 for "half a li". The 1.2 seconds are four times the 300 ms timeout set below.
    const struct
    {
        const char* what;
        std::function<void(int fd)> article;
        std::string failure;
    } cases[] = {
        {"the connection closes inside the body",
         [&](int fd) { CScriptServer::SendText(fd, head + "half a li"); },
         "The server stopped sending after 25 bytes of the message, before its end line; the message was not "
         "received."},
        {"the body drips in a byte at a time",
         [&](int fd) {
             // A byte every 10 ms keeps the 300 ms timeout from running out, so a limit on the
             // whole answer has to end it. The loop stops when sending fails because the client
             // has hung up.
             CScriptServer::SendText(fd, head);
             while (CScriptServer::SendText(fd, "d")) std::this_thread::sleep_for(std::chrono::milliseconds(10));
         },
         "The server's answer did not end within 1.2 seconds"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CScriptServer server([&](int fd) {
            CScriptServer::SendText(fd, "200 hello\r\n");
            // Here an empty line also ends the loop, since this form of ReceiveLine returns the
            // text alone and has no other way to tell that the client is gone.
            for (std::string line; !(line = CScriptServer::ReceiveLine(fd)).empty();) {
                if (line == "ARTICLE 5") {
                    c.article(fd);
                    return;
                }
                CScriptServer::SendText(fd, "200 ok\r\n");
            }
        });
        m_account.m_nPort = server.Port();
        m_account.m_nTimeout = 300;
        auto connection = CreateNNTPConnection(m_account, &m_log);
        ASSERT_TRUE(connection);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(connection->RetrieveArticle(5), nullptr);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
        EXPECT_EQ(connection->GetFailure(), c.failure);
        EXPECT_FALSE(connection->IsConnected());
        EXPECT_TRUE(m_shown.empty());
    }
}

TEST_F(NntpTest, CommandsWithALineBreakAreNotSent)
{
    CNewsScript server("200 hello\r\n", [&](const std::string& line) -> std::string {
        if (line == "MODE READER") return "200 ok\r\n";
        return "411 no such group\r\n";
    });
    m_account.m_nPort = server.Port();
    auto connection = CreateNNTPConnection(m_account, &m_log);
    ASSERT_TRUE(connection);
    // Sent as it is, the name would reach the server as two commands, GROUP and POST. The call
    // fails with nothing sent and no message, so the single message below belongs to kv.none.
    EXPECT_FALSE(connection->SelectGroup("kv.test\r\nPOST"));
    EXPECT_FALSE(connection->SelectGroup("kv.none"));
    ASSERT_EQ(m_shown.size(), 1u);
    EXPECT_EQ(m_shown[0], "Newsgroup not found: kv.none");
    connection->Close();
    server.Finish();
    EXPECT_EQ(server.Received(), (std::vector<std::string>{"MODE READER", "GROUP kv.none"}));
}

// Secure password authentication by SASL, framed as AUTHINFO GENERIC: the server's list first,
// then the mechanism and the tokens; the tokens are not logged.
TEST_F(NntpTest, AuthInfoGenericRunsNtlm)
{
    KV_REQUIRE_TOOL(IsSecurityPackageAvailable("NTLM"), "the SASL library's NTLM (libsasl2-modules)");
    std::string negotiate, answer;
    CNewsScript server("200 hello\r\n", [&](const std::string& line) -> std::string {
        if (line == "MODE READER") return "480 logon first\r\n";
        if (line == "AUTHINFO GENERIC") return "281 list follows\r\nPLAIN\r\nNTLM\r\n.\r\n";
        if (line == "AUTHINFO GENERIC NTLM") return "381 go on\r\n";
        // The prefix is 17 characters long, and the token follows it. This test must come after
        // the exact match for the mechanism name, which starts with the same prefix. The first
        // token received is the opening one and the second the reply to the challenge.
        if (line.rfind("AUTHINFO GENERIC ", 0) == 0) {
            const std::string token = DecodeBase64(line.substr(17));
            if (negotiate.empty()) {
                negotiate = token;
                return "381 " + EncodeAuthLine(NtlmChallenge()) + "\r\n";
            }
            answer = token;
            return "281 welcome\r\n";
        }
        return "500 what\r\n";
    });
    m_account.m_nPort = server.Port();
    m_account.m_nUseSPA = 1;
    m_account.m_strNNTPUser = "CORP\\carol";
    m_account.m_strNNTPPass = "pw-secret";
    auto connection = CreateNNTPConnection(m_account, &m_log);
    ASSERT_TRUE(connection) << LogText();
    EXPECT_TRUE(m_shown.empty());
    // The length of 9 is given because the signature contains a zero byte that would end a plain
    // literal. The byte after it is the NTLM message type: 1 opens the exchange and 3 answers the
    // challenge.
    EXPECT_EQ(negotiate.substr(0, 9), std::string("NTLMSSP\0\x01", 9));
    ASSERT_GE(answer.size(), 12u);
    EXPECT_EQ(answer.substr(0, 9), std::string("NTLMSSP\0\x03", 9));
    // The user name is carried in UTF-16 and the password must not be in the answer, since NTLM
    // proves knowledge of it without sending it.
    EXPECT_NE(answer.find(Utf16("carol")), std::string::npos);
    EXPECT_EQ(answer.find("pw-secret"), std::string::npos);
    EXPECT_EQ(m_account.m_nNNTPLogon, 1);
    connection->Close();
    server.Finish();
    const std::string log = LogText();
    // The line naming the mechanism is logged whole; the line with a token is logged with the
    // token left out.
    EXPECT_NE(log.find("[tx] AUTHINFO GENERIC NTLM\r\n[rx] 381 go on\r\n[tx] AUTHINFO GENERIC \r\n"), std::string::npos)
        << log;

    // A server without the command: said once, and no logon.
    CNewsScript plain("200 hello\r\n", [&](const std::string& line) -> std::string {
        if (line == "MODE READER") return "480 logon first\r\n";
        return "500 what\r\n";
    });
    m_account.m_nPort = plain.Port();
    EXPECT_FALSE(CreateNNTPConnection(m_account, &m_log));
    ASSERT_EQ(m_shown.size(), 1u);
    EXPECT_EQ(m_shown[0], "NNTP server 127.0.0.1 is not support secure password authentication.");
    plain.Finish();

    // 502 to the first name asks for another, and the exchange runs again with it.
    int rounds = 0;
    std::string secondAnswer;
    CNewsScript refusing("200 hello\r\n", [&](const std::string& line) -> std::string {
        // rounds counts the exchanges begun. In round 1 any token gets 502, in round 2 the type
        // byte tells the opening token from the final one, and after that MODE READER succeeds.
        if (line == "MODE READER") return rounds == 2 ? "200 ok\r\n" : "480 logon first\r\n";
        if (line == "AUTHINFO GENERIC") return "281 list follows\r\nNTLM\r\n.\r\n";
        if (line == "AUTHINFO GENERIC NTLM") return ++rounds, "381 go on\r\n";
        if (rounds == 1) return "502 who are you\r\n";
        if (DecodeBase64(line.substr(17)).substr(0, 9) == std::string("NTLMSSP\0\x01", 9))
            return "381 " + EncodeAuthLine(NtlmChallenge()) + "\r\n";
        secondAnswer = DecodeBase64(line.substr(17));
        return "281 welcome\r\n";
    });
    m_account.m_nPort = refusing.Port();
    m_account.m_nNNTPLogon = 0;
    m_prompts.answers.push_back({"dave", "other", false});
    auto asked = CreateNNTPConnection(m_account, &m_log);
    ASSERT_TRUE(asked) << LogText();
    EXPECT_EQ(rounds, 2);
    EXPECT_EQ(m_prompts.prompts.size(), 1u);
    EXPECT_NE(secondAnswer.find(Utf16("dave")), std::string::npos);
    EXPECT_EQ(m_account.m_strNNTPUser, "dave");
    // The 502 led to the dialog and not to a message; the one message counted is still that of the
    // server without the command.
    EXPECT_EQ(m_shown.size(), 1u);
    asked->Close();
    refusing.Finish();
}

// ---- a real inn2 ----

namespace {

// Each entry gives the name, the number of articles, the description and whether posting is
// allowed. The tests below count on these figures, such as 60 articles in kv.test.many and fewer
// than 99 in kv.test.one.
const std::vector<CInnServer::Group> kGroups = {
    {"kv.test.one", 5, "The first group", true},
    {"kv.test.many", 60, "Sixty articles", true},
    {"kv.test.closed", 2, "No posting here", false},
    {"kv.test.empty", 0, "", true},
};

CInnServer* g_inn = nullptr;
// A port of 0 means that no server is listening there. The second index is the access value
// itself, so the access kinds must stay within 0 to 2.
uint16_t g_ports[2][3] = {}; // [tls][access]

} // namespace

class NntpInn : public NntpTest, public ::testing::WithParamInterface<bool>
{
protected:
    // The server is started once for the plain and TLS runs together, as both belong to one suite.
    // If the start fails, the object is kept so that SetUp can print its error.
    static void SetUpTestSuite()
    {
        if (!CInnServer::Available()) return;
        g_inn = new CInnServer;
        if (!g_inn->Start(kGroups)) return;
        for (int tls : {0, 1})
            for (auto access : {CInnServer::Open, CInnServer::ReadOnly, CInnServer::Login})
                g_ports[tls][access] = g_inn->Listen(access, tls != 0);
    }
    static void TearDownTestSuite()
    {
        delete g_inn;
        g_inn = nullptr;
    }
    void SetUp() override
    {
        NntpTest::SetUp();
        KV_REQUIRE_TOOL(CInnServer::Available(), "inn2");
        // Login is the last port set for each mode, so a value there shows that the loop got
        // through that mode.
        ASSERT_TRUE(g_inn && g_ports[Tls()][CInnServer::Login]) << (g_inn ? g_inn->Error() : "");
        CTestCertificates::Get().TrustInThisProcess();
        m_account.m_strNNTPServer = Tls() ? "localhost" : "127.0.0.1";
        m_account.m_nNNTPUseSSL = Tls();
    }
    // The number serves both as the first index of g_ports and as the account's TLS setting.
    int Tls() const { return GetParam() ? 1 : 0; }
    // Uses the account as the test left it, so user and password can be set beforehand. A failed
    // connection is passed on as null without a test failure, because a wrong password is expected
    // to end that way.
    std::unique_ptr<CNNTPConnection> Connect(CInnServer::Access access)
    {
        m_account.m_nPort = g_ports[Tls()][access];
        auto connection = CreateNNTPConnection(m_account, &m_log);
        if (connection) {
            EXPECT_EQ(connection->IsSecure(), GetParam());
        }
        return connection;
    }
    // The lines of a multi-line answer.
    static std::vector<std::string> DataLines(CNNTPConnection& connection)
    {
        std::vector<std::string> lines;
        for (std::string line;;) {
            bool end = false;
            if (!connection.ReadDataLine(line, end)) {
                // The failure is added without leaving the test, as the assertions that return
                // cannot be used in a function with a result. The caller gets the lines read so
                // far; the end line is not among them.
                ADD_FAILURE() << "read failed: " << connection.GetError();
                break;
            }
            if (end) break;
            lines.push_back(line);
        }
        return lines;
    }
};

INSTANTIATE_TEST_SUITE_P(PlainAndTls, NntpInn, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Tls" : "Plain"; });

TEST_P(NntpInn, OpenAndReadOnlyAccess)
{
    auto open = Connect(CInnServer::Open);
    ASSERT_TRUE(open) << LogText();
    EXPECT_TRUE(open->IsPostingAllowed());
    auto readOnly = Connect(CInnServer::ReadOnly);
    ASSERT_TRUE(readOnly) << LogText();
    EXPECT_FALSE(readOnly->IsPostingAllowed());
    CInternetMessage article;
    // The article is empty, so it is the server's read-only greeting that has to stop the call,
    // again with no message.
    EXPECT_FALSE(readOnly->PostArticle(article));
    EXPECT_TRUE(readOnly->Command("QUIT"));
    EXPECT_EQ(readOnly->GetReplyCode(), 205);
    EXPECT_TRUE(m_shown.empty());
}

TEST_P(NntpInn, GroupsArticlesAndOverview)
{
    auto connection = Connect(CInnServer::Open);
    ASSERT_TRUE(connection) << LogText();
    ASSERT_TRUE(connection->SelectGroup("kv.test.many"));
    uint32_t count = 0, first = 0, last = 0;
    ASSERT_TRUE(ParseGroupReply(connection->GetReply(), count, first, last)) << connection->GetReply();
    EXPECT_EQ(std::vector<uint32_t>({count, first, last}), std::vector<uint32_t>({60, 1, 60}));
    // The current group is not selected again.
    const std::string logBefore = LogText();
    EXPECT_TRUE(connection->SelectGroup("kv.test.many"));
    // An unchanged log shows that no second GROUP was sent.
    EXPECT_EQ(LogText(), logBefore);

    // The range after article 30 with at most 20 headers: 41-60.
    uint32_t start = 0;
    // After article 30 the range would be 31 to 60, thirty headers; the limit of 20 moves the
    // start to 60 - 20 + 1 = 41.
    ASSERT_TRUE(XoverRangeFor(count, first, last, 30, 20, start));
    ASSERT_TRUE(connection->Command("XOVER " + std::to_string(start) + "-" + std::to_string(last)));
    ASSERT_EQ(connection->GetReplyCode(), 224) << connection->GetReply();
    const auto lines = DataLines(*connection);
    ASSERT_EQ(lines.size(), 20u);
    for (size_t i = 0; i < lines.size(); ++i) {
        CInternetMessage header;
        ASSERT_TRUE(header.ParseOverviewLine(lines[i])) << lines[i];
        const uint32_t number = 41 + uint32_t(i);
        EXPECT_EQ(header.GetHeader("Number"), std::to_string(number));
        EXPECT_EQ(header.GetHeader("Subject"), CInnServer::Subject("kv.test.many", number));
        EXPECT_EQ(header.GetHeader("Message-ID"), CInnServer::MessageId("kv.test.many", number));
    }
    // Nothing new after the last one.
    EXPECT_FALSE(XoverRangeFor(count, first, last, 60, 0, start));

    // Naming another group makes the call select it first, so the current group is kv.test.one
    // from here on and the next call looks for article 99 there.
    auto article = connection->RetrieveArticle(3, "kv.test.one");
    ASSERT_TRUE(article) << connection->GetReply();
    EXPECT_EQ(connection->GetCurrentGroup(), "kv.test.one");
    EXPECT_EQ(article->GetHeader("Message-ID"), CInnServer::MessageId("kv.test.one", 3));
    EXPECT_EQ(article->GetHeader("Subject"), CInnServer::Subject("kv.test.one", 3));
    // The match needs a line break followed by a single dot, so it fails if the second dot added
    // for the transfer were still there.
    EXPECT_NE(article->Body().find("\r\n.A line that starts with a dot"), std::string::npos) << article->Body();
    EXPECT_FALSE(connection->RetrieveArticle(99));
    EXPECT_EQ(connection->GetReplyCode(), 423);
    EXPECT_TRUE(m_shown.empty()); // a missing article is no error to show

    EXPECT_FALSE(connection->SelectGroup("kv.test.nowhere"));
    EXPECT_EQ(connection->GetReplyCode(), 411);
    ASSERT_EQ(m_shown.size(), 1u);
    EXPECT_EQ(m_shown[0], "Newsgroup not found: kv.test.nowhere");
    // A failed selection also drops the group chosen before. Otherwise selecting kv.test.one later
    // would be skipped as already current.
    EXPECT_TRUE(connection->GetCurrentGroup().empty());
}

TEST_P(NntpInn, ListAndListNewsgroups)
{
    auto connection = Connect(CInnServer::Open);
    ASSERT_TRUE(connection) << LogText();
    ASSERT_TRUE(connection->Command("LIST"));
    ASSERT_EQ(connection->GetReplyCode(), 215);
    std::map<std::string, bool> posting;
    for (const std::string& line : DataLines(*connection)) {
        CNewsListLine entry;
        ASSERT_TRUE(ParseListLine(line, entry)) << line;
        posting[entry.name] = entry.postingAllowed;
    }
    // Comparing the whole map also fails on a group too many or too few, not just on a wrong
    // posting flag.
    EXPECT_EQ(posting, (std::map<std::string, bool>{
                           {"kv.test.closed", false}, {"kv.test.empty", true}, {"kv.test.many", true}, {"kv.test.one", true}}));
    ASSERT_TRUE(connection->Command("LIST NEWSGROUPS"));
    ASSERT_EQ(connection->GetReplyCode(), 215);
    std::map<std::string, std::string> descriptions;
    for (const std::string& line : DataLines(*connection)) {
        std::string name, description;
        ASSERT_TRUE(ParseListNewsgroupsLine(line, name, description)) << line;
        descriptions[name] = description;
    }
    EXPECT_EQ(descriptions["kv.test.one"], "The first group");
    EXPECT_EQ(descriptions["kv.test.closed"], "No posting here");
    EXPECT_EQ(descriptions.size(), 4u);
}

TEST_P(NntpInn, LogonWithUserAndPasswordAndNoPasswordInTheLog)
{
    // Without a logon the server wants one: the user is asked, and the command runs again.
    m_prompts.answers.push_back({g_inn->User(), g_inn->Password(), false});
    auto asked = Connect(CInnServer::Login);
    ASSERT_TRUE(asked) << LogText();
    ASSERT_TRUE(asked->SelectGroup("kv.test.one")) << asked->GetReply();
    EXPECT_EQ(m_prompts.prompts.size(), 1u);
    EXPECT_EQ(m_account.m_nNNTPLogon, 1);
    EXPECT_EQ(m_account.m_strNNTPUser, g_inn->User());
    EXPECT_TRUE(m_account.m_strNNTPPass.empty()); // not to be remembered

    // With the account's logon it logs on when it opens.
    m_account.m_strNNTPPass = g_inn->Password();
    auto logged = Connect(CInnServer::Login);
    ASSERT_TRUE(logged) << LogText();
    // The last reply is the one to the password, so the logon is the final exchange when the
    // connection opens.
    EXPECT_EQ(logged->GetReplyCode(), 281);
    EXPECT_TRUE(logged->SelectGroup("kv.test.many"));
    EXPECT_EQ(m_prompts.prompts.size(), 1u);

    // A wrong password is the server's refusal.
    m_account.m_strNNTPPass = "wrong";
    // A 481 is shown as the server's message and does not bring the dialog back, unlike the 501 in
    // the scripted test. The number of messages is one.
    EXPECT_FALSE(Connect(CInnServer::Login));
    ASSERT_EQ(m_shown.size(), 1u);
    EXPECT_NE(m_shown[0].find("\n481 "), std::string::npos) << m_shown[0];
    const std::string log = LogText();
    EXPECT_EQ(log.find(g_inn->Password()), std::string::npos);
    EXPECT_EQ(log.find("wrong"), std::string::npos);
    EXPECT_NE(log.find("[tx] AUTHINFO USER " + g_inn->User() + "\r\n[rx] 381 "), std::string::npos) << log;
    EXPECT_NE(log.find("[tx] AUTHINFO PASS \r\n[rx] 281 "), std::string::npos) << log;
}

TEST_P(NntpInn, PostIsSpooled)
{
    auto connection = Connect(CInnServer::Open);
    ASSERT_TRUE(connection) << LogText();
    ASSERT_TRUE(connection->SelectGroup("kv.test.one"));
    // The plain and TLS runs post to the same server, so the subject names the mode and each run
    // finds its own article.
    const std::string subject = std::string("Posted over ") + (GetParam() ? "TLS" : "plain");
    CInternetMessage article;
    article.SetHeader("From", "Ann <ann@kvtest.example>");
    article.SetHeader("Newsgroups", "kv.test.one");
    article.SetHeader("Subject", subject);
    article.SetBody("Hello.\r\n.dotted line\r\n");
    EXPECT_TRUE(connection->PostArticle(article)) << connection->GetReply();
    EXPECT_EQ(connection->GetReplyCode(), 240);
    EXPECT_TRUE(m_shown.empty());
    bool found = false;
    for (const std::string& text : g_inn->SpooledPosts())
        if (text.find("Subject: " + subject) != std::string::npos) {
            found = true;
            // The stored article has the single dot again: the one added for sending was removed
            // by the server. Looking for "\n" alone matches whichever line ending the spool uses.
            EXPECT_NE(text.find("\n.dotted line"), std::string::npos) << text;
            EXPECT_EQ(text.find("\n..dotted line"), std::string::npos) << text;
        }
    EXPECT_TRUE(found);
}
