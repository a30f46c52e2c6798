/*
 * Runs CIMAPConnection against scripted servers on the local host and compares its results, and
 * often the exact command lines it sent, with fixed expectations. CImapScript answers from a table
 * of command prefixes; tests that need exact timing, split sends or TLS write the server's side as
 * a lambda. The usual path is Connect, then Login, which also selects the mailbox and reads the
 * message sizes, then Retrieve or Delete, then Quit or Close. What the server side gathered is
 * compared after Finish. The two abort tests share the global MailAbortRequested and clear it at
 * both ends.
 */
#include <gtest/gtest.h>

#include <openssl/ssl.h>

#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "mail_protocols/ImapConnection.h"
#include "mail_protocols/InternetMessage.h"
#include "mail_protocols/MailAuth.h"
#include "mail_protocols/MimeCodecs.h"
#include "support/AllocationCap.h"
#include "support/NtlmChallenge.h"
#include "support/ScriptServer.h"
#include "support/TestCertificates.h"
#include "support/RequiredTool.h"

namespace {

// A tag is one letter and a hexadecimal number. Up to 0x19FFF the letter counts blocks of 4096 and
// three digits follow, which gives 26 * 4096 = 106,496 tags. From 0x1A000 on the letter stands for
// the bits above the low 16 and four digits follow: 0x1A000 splits into 1 and A000, hence "A" and
// "A000", and 0x20000 into 2 and 0000, hence "B0000". The extra digit keeps the later tags apart
// from the earlier ones.
TEST(Imap, TagsRunFromA000ThroughZFFFThenTakeFourDigits)
{
    const std::pair<uint32_t, const char*> cases[] = {
        {0, "A000"},       {1, "A001"},       {4095, "AFFF"},    {4096, "B000"},
        {0x19FFF, "ZFFF"}, {0x1A000, "AA000"}, {0x1A001, "AA001"}, {0x20000, "B0000"},
    };
    for (const auto& [counter, tag] : cases) EXPECT_EQ(MakeIMAPTag(counter), tag) << counter;
    EXPECT_EQ(MakeIMAPTag(106496), "AA000"); // the 106497th command
}

TEST(Imap, ClassifiesResponsesInTableOrder)
{
    // Letter case and extra blanks behind the number make no difference. EXISTS must stand behind
    // its number to count, so "EXISTS 12" is IMAP_OTHER. An OK with UIDVALIDITY has to be
    // recognised before the plain OK, which would match it too; another bracketed code such as
    // UIDNEXT stays a plain OK.
    const std::pair<const char*, int> cases[] = {
        {"OK [UIDVALIDITY 42] UIDs valid", IMAP_OK_UIDVALIDITY},
        {"ok [uidvalidity 42]", IMAP_OK_UIDVALIDITY},
        {"OK [UIDNEXT 5] next", IMAP_OK},
        {"OK done", IMAP_OK},
        {"NO denied", IMAP_NO},
        {"BAD syntax", IMAP_BAD},
        {"BYE server going down", IMAP_BYE},
        {"PREAUTH welcome", IMAP_PREAUTH},
        {"CAPABILITY IMAP4rev1", IMAP_CAPABILITY},
        {"12 EXISTS", IMAP_EXISTS},
        {"3   recent", IMAP_RECENT},
        {"1 FETCH (UID 5)", IMAP_FETCH},
        {"2 EXPUNGE", IMAP_OTHER},
        {"FLAGS (\\Seen)", IMAP_OTHER},
        {"EXISTS 12", IMAP_OTHER},
        {"", IMAP_OTHER},
    };
    for (const auto& [text, code] : cases) EXPECT_EQ(ClassifyIMAPResponse(text), code) << text;
}

// An IMAP server by a table of commands (the text behind the tag) to untagged lines; each command
// gets its untagged lines, then "<tag> OK done". A literal announced at the end of a line gets "+ go".
class CImapScript
{
public:
    using Table = std::map<std::string, std::string>;
    // The handler given to m_server captures this and uses m_table and m_pending, so an object
    // must stay where it was built for as long as its server lives.
    CImapScript(const std::string& greeting, Table table)
        : m_table(std::move(table)), m_server(greeting, [this](const std::string& line) { return Answer(line); })
    {
    }
    uint16_t Port() const { return m_server.Port(); }
    std::vector<std::string> Received() { return m_server.Received(); }
    void Finish() { m_server.Finish(); }

private:
    // Gathers a command that comes in several lines because of its literals, and passes it to
    // Reply as one. With user "u" and password "p", "A001 LOGIN {1}" is kept and gets "+ go", "u
    // {1}" is appended and gets "+ go", and "p" completes it: Reply sees "A001 LOGIN {1} u {1} p".
    std::string Answer(const std::string& line)
    {
        if (!m_pending.empty()) {
            m_pending += " " + line;
            // Only a closing brace at the end says that another literal follows; the announced
            // byte count is not looked at here. An empty line completes the command as well.
            if (line.empty() || line.back() != '}') {
                // The copy is needed because m_pending must be empty again before the next line
                // comes, or that line would be taken as part of this command.
                const std::string command = m_pending;
                m_pending.clear();
                return Reply(command);
            }
            return "+ go\r\n";
        }
        if (!line.empty() && line.back() == '}') {
            m_pending = line;
            return "+ go\r\n";
        }
        return Reply(line);
    }
    // Builds the full answer to one command. A command that matches no prefix in the table still
    // completes with OK, so a table needs entries only where untagged lines or a failure matter.
    std::string Reply(const std::string& line)
    {
        const size_t blank = line.find(' ');
        const std::string tag = line.substr(0, blank);
        const std::string command = blank == std::string::npos ? "" : line.substr(blank + 1);
        std::string untagged;
        // The last match wins. The map is sorted, so a longer key comes after a shorter one that
        // it extends and overrides it.
        for (const auto& [prefix, lines] : m_table)
            if (command.compare(0, prefix.size(), prefix) == 0) untagged = lines;
        // These texts go out without a tagged line, so the command stays unfinished from the
        // client's view. "<close>" may stand anywhere in the text, behind a partial response for
        // example, while "<silent>" must be the whole entry.
        if (untagged.find("<close>") != std::string::npos || untagged == "<silent>") return untagged;
        // "<NO>" at the end: the command completes with NO.
        if (untagged.size() >= 4 && untagged.compare(untagged.size() - 4, 4, "<NO>") == 0)
            return untagged.substr(0, untagged.size() - 4) + tag + " NO [EXPUNGEISSUED] gone\r\n";
        return untagged + tag + " OK done\r\n";
    }
    Table m_table;
    // The lines of a command whose literals are still coming, joined by blanks; empty between
    // commands.
    std::string m_pending;
    // Declared last on purpose of order: members are built from top to bottom and destroyed in
    // reverse, so the table and the pending text exist before the server can call the handler and
    // outlive it.
    CDialogueServer m_server;
};

const char* const kGreeting = "* OK [CAPABILITY IMAP4rev1 AUTH=CRAM-MD5] ready\r\n";

// A mailbox of two messages that tests copy and change entry by entry. The number in braces must
// be the exact byte count of the text behind it, line ends included: "Subject: hi", two line ends,
// "body" and a line end are 11 + 4 + 4 + 2 = 21. The two size lines name their items in different
// orders, so the client has to find them by name. The EXPUNGE line in the SELECT answer must not
// lower the count of 2.
CImapScript::Table Mailbox()
{
    return {
        {"CAPABILITY", "* CAPABILITY IMAP4rev1 AUTH=CRAM-MD5\r\n"},
        {"SELECT INBOX", "* 2 EXISTS\r\n* 0 RECENT\r\n* OK [UIDVALIDITY 42] UIDs valid\r\n* 1 EXPUNGE\r\n"},
        {"FETCH 1:*", "* 1 FETCH (FLAGS (\\Seen) RFC822.SIZE 120 UID 17)\r\n* 2 FETCH (UID 18 RFC822.SIZE 7 FLAGS ())\r\n"},
        {"FETCH 1 (RFC822)", "* 1 FETCH (RFC822 {21}\r\nSubject: hi\r\n\r\nbody\r\n FLAGS (\\Seen))\r\n"},
        {"FETCH 2 (RFC822.HEADER)", "* 2 FETCH (RFC822.HEADER {14}\r\nSubject: x\r\n\r\n)\r\n"},
        {"STORE 2", "* 2 FETCH (FLAGS (\\Deleted))\r\n"},
        {"LOGOUT", "* BYE bye\r\n"},
    };
}

TEST(Imap, LogsInWithByteCountedLiteralsAndLearnsTheMailbox)
{
    CImapScript server(kGreeting, Mailbox());
    CIMAPConnection imap;
    ASSERT_TRUE(imap.Connect("127.0.0.1", server.Port(), 5000)) << imap.GetFailure();
    EXPECT_TRUE(imap.IsIMAP4());
    // Characters outside ASCII make bytes and characters differ: the user is 6 characters but 7
    // bytes, the password 5 characters but 8 bytes. The literals must announce 7 and 8.
    const std::string user = "j\xc3\xbcrgen", password = "p\xc3\xa4ss\xe2\x9c\x93";
    ASSERT_TRUE(imap.Login(user, password)) << imap.GetFailure();
    EXPECT_EQ(imap.GetMessageCount(), 2);
    // The sum of the two reported sizes, 120 + 7; no message has been fetched yet.
    EXPECT_EQ(imap.GetTotalSize(), 127);
    EXPECT_EQ(imap.GetSize(1), 120);
    // There is no message 3, and the answer is -1 rather than a size of 0.
    EXPECT_EQ(imap.GetSize(3), -1);
    std::string key;
    ASSERT_TRUE(imap.GetUID(1, key));
    // The key joins UID and UIDVALIDITY with the server, port and user. A UID alone is unique only
    // within one mailbox and one UIDVALIDITY.
    EXPECT_EQ(key, "17:42|127.0.0.1:" + std::to_string(server.Port()) + "|" + user);
    const std::unique_ptr<CInternetMessage> message = imap.Retrieve(1);
    ASSERT_TRUE(message);
    EXPECT_EQ(message->GetHeader("Subject"), "hi");
    const std::unique_ptr<CInternetMessage> top = imap.RetrieveTop(2, 0);
    ASSERT_TRUE(top);
    EXPECT_EQ(top->GetHeader("Subject"), "x");
    EXPECT_TRUE(imap.Delete(2));
    EXPECT_TRUE(imap.Quit());
    server.Finish();
    // One string for each line on the wire: the single LOGIN command takes three, since each
    // literal waits for the server's "+", and only the first carries a tag. Login accounts for
    // A001 to A003, and Quit sends CLOSE before LOGOUT. Any extra or missing command shifts the
    // tags and fails the comparison.
    const std::vector<std::string> expected = {
        "A000 CAPABILITY",
        "A001 LOGIN {" + std::to_string(user.size()) + "}",
        user + " {" + std::to_string(password.size()) + "}",
        password,
        "A002 SELECT INBOX",
        "A003 FETCH 1:* (FLAGS RFC822.SIZE UID)",
        "A004 FETCH 1 (RFC822)",
        "A005 FETCH 2 (RFC822.HEADER)",
        "A006 STORE 2 +FLAGS (\\Deleted)",
        "A007 CLOSE",
        "A008 LOGOUT",
    };
    EXPECT_EQ(server.Received(), expected);
}

// A PREAUTH greeting means the session is already authenticated, so Login goes straight to SELECT
// and the user passed to it is not kept. With 0 messages there is nothing for "1:*" to name, so
// the size FETCH is left out.
TEST(Imap, PreauthSkipsLoginAndAnEmptyMailboxAsksNoFetch)
{
    CImapScript::Table table = Mailbox();
    table["SELECT INBOX"] = "* 0 EXISTS\r\n* OK [UIDVALIDITY 7] ok\r\n";
    CImapScript server("* PREAUTH [CAPABILITY IMAP4rev1] hello\r\n", table);
    CIMAPConnection imap;
    ASSERT_TRUE(imap.Connect("127.0.0.1", server.Port(), 5000));
    ASSERT_TRUE(imap.Login("ignored", "ignored"));
    EXPECT_EQ(imap.GetMessageCount(), 0);
    EXPECT_TRUE(imap.GetUser().empty());
    EXPECT_TRUE(imap.Quit());
    server.Finish();
    EXPECT_EQ(server.Received(), (std::vector<std::string>{"A000 CAPABILITY", "A001 SELECT INBOX", "A002 CLOSE",
                                                           "A003 LOGOUT"}));
}

TEST(Imap, AGreetingOfTwoLinesIsOneGreeting)
{
    // The client must take both lines before it goes on. The message count checked below shows
    // that the later answers were still matched to their commands.
    CImapScript server("* OK Waiting for authentication process to respond..\r\n* OK [CAPABILITY IMAP4rev1] ready\r\n",
                       Mailbox());
    CIMAPConnection imap;
    ASSERT_TRUE(imap.Connect("127.0.0.1", server.Port(), 5000));
    ASSERT_TRUE(imap.Login("u", "p")) << imap.GetFailure();
    EXPECT_EQ(imap.GetMessageCount(), 2);
    EXPECT_TRUE(imap.Quit());
}

// Without IMAP4 the client does not ask for UIDs, and GetUID fetches the header of the message and
// takes its Message-Id as the first part of the key.
TEST(Imap, WithoutIMAP4TheKeysComeFromTheHeaders)
{
    CImapScript::Table table = Mailbox();
    // The answer to CAPABILITY decides, not the greeting: kGreeting names IMAP4rev1, yet with
    // XIMAP in front here IsIMAP4 is false.
    table["CAPABILITY"] = "* CAPABILITY XIMAP IMAP4rev1\r\n";
    table["FETCH 1:*"] = "* 1 FETCH (RFC822.SIZE 120)\r\n* 2 FETCH (RFC822.SIZE 7)\r\n";
    table["FETCH 1 (RFC822.HEADER)"] = "* 1 FETCH (RFC822.HEADER {27}\r\nMessage-Id: <m@x>\r\nA: b\r\n\r\n)\r\n";
    table["FETCH 2 (RFC822.HEADER)"] = "* 2 FETCH (RFC822.HEADER {8}\r\nA: b\r\n\r\n)\r\n";
    CImapScript server(kGreeting, table);
    CIMAPConnection imap;
    ASSERT_TRUE(imap.Connect("127.0.0.1", server.Port(), 5000));
    EXPECT_FALSE(imap.IsIMAP4());
    EXPECT_FALSE(imap.LoginSecure("u", "p", "NTLM")); // only with an IMAP4 server
    ASSERT_TRUE(imap.Login("u", "p"));
    std::string key;
    ASSERT_TRUE(imap.GetUID(1, key));
    EXPECT_EQ(key, "<m@x>|127.0.0.1:" + std::to_string(server.Port()) + "|u");
    // Message 2 has a header but no Message-Id, so there is no key for it.
    EXPECT_FALSE(imap.GetUID(2, key));
    (void)imap.Quit();
    server.Finish();
    // Index 5 because LOGIN with its two literals fills entries 1 to 3 and SELECT entry 4. The tag
    // A003 also shows that the refused LoginSecure sent no command.
    EXPECT_EQ(server.Received().at(5), "A003 FETCH 1:* (FLAGS RFC822.SIZE)");
}

// When the length of a literal cannot be accepted, the client cannot tell where the next response
// begins, so the conversation has to end. A wrong message number with a sound literal leaves the
// position known: the 4 bytes are skipped, only that Retrieve fails and the connection stays
// usable.
TEST(Imap, BadLiteralsByeAndADroppedLineFailTheCommand)
{
    struct Case
    {
        // Names the case in failure messages, since the checks run in a loop.
        const char* what;
        std::string fetch;
        // Whether the connection can still be used once Retrieve has failed.
        bool connectedAfter;
    };
    const Case cases[] = {
        {"literal of -1", "* 1 FETCH (RFC822 {-1}\r\n", false},
        {"literal of 2^32", "* 1 FETCH (RFC822 {4294967296}\r\n", false},
        {"literal over the cap", "* 1 FETCH (RFC822 {" + std::to_string(CIMAPConnection::kMaxLiteralBytes + 1) + "}\r\n",
         false},
        {"message number out of range", "* 9 FETCH (RFC822 {4}\r\nabcd)\r\n", true},
        {"BYE in the middle", "* BYE shutting down\r\n", false},
        {"drop inside the literal", "* 1 FETCH (RFC822 {1000}\r\n" + std::string(500, 'x') + "<close>", false},
        {"drop inside a line", "* 1 FETCH (FLAGS (\\Seen<close>", false},
    };
    // Each case gets its own server and connection, because most of them end the conversation.
    for (const Case& c : cases) {
        CImapScript::Table table = Mailbox();
        table["FETCH 1 (RFC822)"] = c.fetch;
        CImapScript server(kGreeting, table);
        CIMAPConnection imap;
        ASSERT_TRUE(imap.Connect("127.0.0.1", server.Port(), 5000)) << c.what;
        ASSERT_TRUE(imap.Login("u", "p")) << c.what;
        EXPECT_EQ(imap.Retrieve(1), nullptr) << c.what;
        // A conversation that cannot go on fails the next command at once.
        if (!c.connectedAfter) {
            EXPECT_FALSE(imap.Delete(2)) << c.what;
        }
        EXPECT_EQ(imap.IsConnected(), c.connectedAfter) << c.what;
        imap.Close();
    }
}

TEST(Imap, AQuitAfterAnAbortTakesTwoSecondsAtMost)
{
    // The flag is global, so a value left by earlier code would end this test's connection at
    // once; it is cleared again at the end for the tests that follow.
    MailAbortRequested = false;
    CImapScript::Table table = Mailbox();
    table["FETCH 1 (RFC822)"] = "<silent>";
    CImapScript server(kGreeting, table);
    CIMAPConnection imap;
    // The limit of 60 s is far above the times checked below, so an ordinary timeout cannot pass
    // for the abort.
    ASSERT_TRUE(imap.Connect("127.0.0.1", server.Port(), 60000));
    ASSERT_TRUE(imap.Login("u", "p"));
    std::thread aborter([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200)); // the FETCH blocks meanwhile
        AbortMailConnections();
    });
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(imap.Retrieve(1), nullptr);
    aborter.join();
    // Captures start by reference, so setting start again below begins a new measurement with the
    // same lambda.
    auto ms = [&] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    };
    // The 200 ms before the abort plus about a second for the blocked read to notice it.
    EXPECT_LT(ms(), 1300);
    start = std::chrono::steady_clock::now();
    EXPECT_FALSE(imap.Quit()); // CLOSE goes out, nothing answers, and no time is left for LOGOUT
    EXPECT_LT(ms(), 2600);
    EXPECT_FALSE(imap.IsConnected());
    MailAbortRequested = false;
    server.Finish();
    const std::vector<std::string> received = server.Received();
    // Cuts off the four characters of the tag and the blank. CLOSE as the last line proves that
    // LOGOUT was not sent.
    EXPECT_EQ(received.back().substr(5), "CLOSE");
}

// Builds a FETCH response up to the end of its literal, with the byte count taken from the text.
// The closing parenthesis and line end are left to the caller, so that further items can follow
// the literal or the response can be cut there.
std::string FetchLiteral(int n, const std::string& text)
{
    return "* " + std::to_string(n) + " FETCH (RFC822 {" + std::to_string(text.size()) + "}\r\n" + text;
}

// Without a blank, find gives npos and the whole line is returned.
std::string TagOf(const std::string& line) { return line.substr(0, line.find(' ')); }

// The server answers nothing before both planned fetches of the window are in, then holds the
// second literal half-sent until the next fetch comes: only a client that fetches ahead, and
// fetches more once it took a message, gets through.
TEST(Imap, PlannedFetchesRunAheadAndALiteralInPiecesArrivesWhole)
{
    // The window is filled by the sizes the server reports, not by the real texts, which are far
    // smaller. Two messages make 4/5 of kAheadBytes and three 6/5, so the first batch must be 1:2.
    const long long reported = CIMAPConnection::kAheadBytes * 2 / 5; // two fit the window, three not
    const std::string first = "Subject: one\r\nFrom: a@example.org\r\n\r\nfirst\r\n";
    // Lines of a message that look like responses stay its text.
    const std::string second = "Subject: two\r\n\r\n* 3 FETCH (RFC822 {5}\r\nA004 OK done\r\n" +
                               std::string(9000, 'b') + "\r\n";
    const std::string third = "Subject: three\r\n\r\nthird\r\n";
    std::vector<std::string> received;
    // Starts as true so that the test fails if the server's side never gets as far as the check.
    bool sentBeyondTheWindow = true;
    // The lambda writes to received and sentBeyondTheWindow, so both are declared before the
    // server and compared after Finish.
    CScriptServer server([&](int fd) {
        auto next = [&] {
            received.push_back(CScriptServer::ReceiveLine(fd));
            return received.back();
        };
        CScriptServer::SendText(fd, "* PREAUTH [CAPABILITY IMAP4rev1] hello\r\n");
        std::string line = next();
        CScriptServer::SendText(fd, "* CAPABILITY IMAP4rev1\r\n" + TagOf(line) + " OK\r\n");
        line = next();
        CScriptServer::SendText(fd, "* 3 EXISTS\r\n* OK [UIDVALIDITY 9] ok\r\n" + TagOf(line) + " OK\r\n");
        line = next();
        std::string sizes;
        for (int n = 1; n <= 3; ++n)
            sizes += "* " + std::to_string(n) + " FETCH (RFC822.SIZE " + std::to_string(reported) + " UID " +
                     std::to_string(10 + n) + ")\r\n";
        CScriptServer::SendText(fd, sizes + TagOf(line) + " OK\r\n");
        const std::string batch = next();
        char more;
        // Looks for bytes behind the batch without waiting for them or taking them off the socket,
        // so a command found here would still be read by next().
        sentBeyondTheWindow = recv(fd, &more, 1, MSG_PEEK | MSG_DONTWAIT) > 0;
        const std::string secondResponse = FetchLiteral(2, second) + " FLAGS (\\Seen))\r\n";
        // The second literal holds more than 9000 bytes, so a cut after 5000 falls inside it. The
        // client gets message 1 whole and message 2 in part.
        CScriptServer::SendText(fd, FetchLiteral(1, first) + ")\r\n" + secondResponse.substr(0, 5000));
        // Waits here for the fetch of message 3. A client that first wanted the rest of message 2
        // would leave both sides waiting.
        const std::string topUp = next();
        // The batch is completed under its own tag before the answer to the later fetch begins, so
        // the client must match each completion to the command it belongs to.
        CScriptServer::SendText(fd, secondResponse.substr(5000) + TagOf(batch) + " OK\r\n" + FetchLiteral(3, third) +
                                        ")\r\n" + TagOf(topUp) + " OK\r\n");
        // An empty line ends the loop, but next() has recorded it by then, which is why the
        // expected list closes with an empty entry.
        for (line = next(); !line.empty(); line = next())
            CScriptServer::SendText(fd, (line.find("LOGOUT") != std::string::npos ? "* BYE\r\n" : "") + TagOf(line) +
                                            " OK\r\n");
    });
    CIMAPConnection imap;
    ASSERT_TRUE(imap.Connect("127.0.0.1", server.Port(), 5000)) << imap.GetFailure();
    ASSERT_TRUE(imap.Login("u", "p")) << imap.GetFailure();
    imap.PlanRetrieves({1, 2, 3});
    // The header of a planned message comes from its whole text, with no fetch of its own.
    const std::unique_ptr<CInternetMessage> top = imap.RetrieveTop(1, 0);
    ASSERT_TRUE(top) << imap.GetFailure();
    EXPECT_EQ(top->GetHeader("Subject"), "one");
    EXPECT_EQ(top->GetHeader("From"), "a@example.org");
    EXPECT_TRUE(top->Body().empty());
    for (const auto& [n, text] : {std::pair{1, first}, std::pair{2, second}, std::pair{3, third}}) {
        const std::unique_ptr<CInternetMessage> message = imap.Retrieve(n);
        ASSERT_TRUE(message) << n << ": " << imap.GetFailure();
        // The body is what follows the first blank line; the 4 skips the two line ends that mark
        // it.
        EXPECT_EQ(message->Body(), text.substr(text.find("\r\n\r\n") + 4)) << n;
    }
    EXPECT_TRUE(imap.Quit());
    server.Finish();
    EXPECT_FALSE(sentBeyondTheWindow);
    EXPECT_EQ(received, (std::vector<std::string>{"A000 CAPABILITY", "A001 SELECT INBOX",
                                                  "A002 FETCH 1:* (FLAGS RFC822.SIZE UID)", "A003 FETCH 1:2 (RFC822)",
                                                  "A004 FETCH 3 (RFC822)", "A005 CLOSE", "A006 LOGOUT", ""}));
}

// Three messages of 20 bytes each, small enough together that a plan for all of them goes out as
// the single command "FETCH 1:3 (RFC822)".
CImapScript::Table ThreeMessages()
{
    CImapScript::Table table = Mailbox();
    table["SELECT INBOX"] = "* 3 EXISTS\r\n* OK [UIDVALIDITY 42] ok\r\n";
    table["FETCH 1:*"] = "* 1 FETCH (RFC822.SIZE 20 UID 1)\r\n* 2 FETCH (RFC822.SIZE 20 UID 2)\r\n"
                         "* 3 FETCH (RFC822.SIZE 20 UID 3)\r\n";
    return table;
}

// All three messages share one command, so a fault has to be charged to the right one. Message 1
// arrived before the fault and must be delivered in each case. Message 3 comes only if the
// responses can still be told apart behind the fault.
TEST(Imap, AFailureInThePipelineFailsItsMessageOrTheConversation)
{
    const std::string one = FetchLiteral(1, "Subject: 1\r\n\r\none\r\n") + ")\r\n";
    const std::string three = FetchLiteral(3, "Subject: 3\r\n\r\nthree\r\n") + ")\r\n";
    struct Case
    {
        const char* what;
        std::string fetch;
        bool goesOn; // the third message comes and the conversation can go on
        // A part of the text GetFailure must hold after the second Retrieve. Where the server
        // merely left the message out, that is its completion line, "OK done" included.
        const char* failure;
    };
    // In the last case "Subject: 2" is 10 bytes, which gives the 10 of 100 in the message.
    const Case cases[] = {
        {"the second message gone", one + three + "<NO>", true, "NO [EXPUNGEISSUED]"},
        {"no text for the second message", one + "* 2 FETCH (FLAGS (\\Seen) RFC822 NIL)\r\n" + three, true, "OK done"},
        {"a literal of -1", one + "* 2 FETCH (RFC822 {-1}\r\n" + three, false, "outside 0"},
        {"an untagged BAD", one + "* BAD what\r\n" + three, false, "* BAD what"},
        {"another tag's completion", one + "Z123 OK what\r\n" + three, false, "Z123 OK what"},
        {"BYE in the middle", one + "* BYE going\r\n<close>", false, ""},
        {"drop inside the literal", one + "* 2 FETCH (RFC822 {100}\r\nSubject: 2<close>", false,
         "The server sent 10 of the 100 bytes it announced for the message"},
    };
    for (const Case& c : cases) {
        CImapScript::Table table = ThreeMessages();
        table["FETCH 1:3 (RFC822)"] = c.fetch;
        CImapScript server(kGreeting, table);
        CIMAPConnection imap;
        ASSERT_TRUE(imap.Connect("127.0.0.1", server.Port(), 5000)) << c.what;
        ASSERT_TRUE(imap.Login("u", "p")) << c.what;
        imap.PlanRetrieves({1, 2, 3});
        const std::unique_ptr<CInternetMessage> first = imap.Retrieve(1);
        ASSERT_TRUE(first) << c.what;
        EXPECT_EQ(first->GetHeader("Subject"), "1") << c.what;
        EXPECT_EQ(imap.Retrieve(2), nullptr) << c.what;
        EXPECT_NE(imap.GetFailure().find(c.failure), std::string::npos) << c.what << ": " << imap.GetFailure();
        const std::unique_ptr<CInternetMessage> third = imap.Retrieve(3);
        EXPECT_EQ(third != nullptr, c.goesOn) << c.what;
        if (third) {
            EXPECT_EQ(third->Body(), "three\r\n") << c.what;
        }
        EXPECT_EQ(imap.IsConnected(), c.goesOn) << c.what;
        // The table has no entry for STORE 3, so the server completes it with a plain OK; the
        // result depends only on whether the conversation goes on.
        EXPECT_EQ(imap.Delete(3), c.goesOn) << c.what;
        imap.Close();
    }
}

TEST(Imap, AHostileServerCostsOnlyWhatItSendsAndSaysWhatWasWrong)
{
    // A count of 16,777,215 messages allocates nothing by itself: records come with the responses.
    CImapScript::Table table = Mailbox();
    table["SELECT INBOX"] = "* 16777215 EXISTS\r\n* OK [UIDVALIDITY 42] ok\r\n";
    // Only message 1 is described, although 16,777,215 were announced.
    table["FETCH 1:*"] = "* 1 FETCH (RFC822.SIZE 20 UID 1)\r\n";
    {
        CImapScript server(kGreeting, table);
        CIMAPConnection imap;
        ASSERT_TRUE(imap.Connect("127.0.0.1", server.Port(), 5000));
        // Set after Connect, so it covers the login and the planning. The braces end its life
        // before the cases below.
        CAllocationCap cap(16 << 20);
        ASSERT_TRUE(imap.Login("u", "p")) << imap.GetFailure();
        EXPECT_EQ(imap.GetMessageCount(), 16777215);
        EXPECT_EQ(imap.GetTotalSize(), 20);
        // A number within the announced count but without a record gives -1, as one outside the
        // mailbox does.
        EXPECT_EQ(imap.GetSize(16777215), -1);
        std::string key;
        ASSERT_TRUE(imap.GetUID(1, key));
        EXPECT_EQ(key.rfind("1:42|", 0), 0u);
        // Planning numbers that have no record, the highest one included, must not make the client
        // allocate for the whole range.
        imap.PlanRetrieves({1, 2, 16777215});
        EXPECT_EQ(cap.Refused(), 0u);
        // Even a single byte for each announced message would need a block of nearly 16 MiB, far
        // over this limit of 1 MiB.
        EXPECT_LT(cap.Largest(), size_t(1) << 20);
    }

    // A literal cut short, and a FETCH line that cannot be read: no message, and the reason.
    const std::string shortText = "Subject: short\r\n\r\nbody";
    // The text is compared whole here, so the wording and the count matter: the short text has 14
    // + 4 + 4 = 22 bytes. The unreadable FETCH line is a complete line with the tagged OK behind
    // it, so that connection stays usable.
    const struct
    {
        const char* what;
        std::string fetch;
        std::string failure;
        bool connected;
    } cases[] = {
        {"a literal shorter than announced", "* 1 FETCH (RFC822 {200}\r\n" + shortText + "<close>",
         "The server sent " + std::to_string(shortText.size()) + " of the 200 bytes it announced for the message",
         false},
        {"a FETCH line that cannot be read", "* 1 FETCH (RFC822.SIZE x)\r\n",
         "The server's FETCH response cannot be read: * 1 FETCH (RFC822.SIZE x)", true},
    };
    for (const auto& c : cases) {
        CImapScript::Table mailbox = Mailbox();
        mailbox["FETCH 1 (RFC822)"] = c.fetch;
        CImapScript server(kGreeting, mailbox);
        CIMAPConnection imap;
        ASSERT_TRUE(imap.Connect("127.0.0.1", server.Port(), 5000)) << c.what;
        ASSERT_TRUE(imap.Login("u", "p")) << c.what;
        EXPECT_EQ(imap.Retrieve(1), nullptr) << c.what;
        EXPECT_EQ(imap.GetFailure(), c.failure) << c.what;
        EXPECT_EQ(imap.IsConnected(), c.connected) << c.what;
        imap.Close();
    }
}

// Like the abort test above, but the blocked command was sent ahead of the Retrieve that waits for
// it.
TEST(Imap, AnAbortEndsAWaitForAFetchAheadWithinASecond)
{
    MailAbortRequested = false;
    CImapScript::Table table = ThreeMessages();
    // The first message alone fills most of the window; the other two go together once it is taken.
    table["FETCH 1:*"] = "* 1 FETCH (RFC822.SIZE " + std::to_string(CIMAPConnection::kAheadBytes - 10) +
                         " UID 1)\r\n* 2 FETCH (RFC822.SIZE 20 UID 2)\r\n* 3 FETCH (RFC822.SIZE 20 UID 3)\r\n";
    table["FETCH 1 (RFC822)"] = FetchLiteral(1, "Subject: 1\r\n\r\none\r\n") + ")\r\n";
    table["FETCH 2:3 (RFC822)"] = "<silent>";
    CImapScript server(kGreeting, table);
    CIMAPConnection imap;
    ASSERT_TRUE(imap.Connect("127.0.0.1", server.Port(), 60000));
    ASSERT_TRUE(imap.Login("u", "p"));
    imap.PlanRetrieves({1, 2, 3});
    ASSERT_TRUE(imap.Retrieve(1)) << imap.GetFailure();
    std::thread aborter([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200)); // the wait for message 2 blocks meanwhile
        AbortMailConnections();
    });
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(imap.Retrieve(2), nullptr);
    aborter.join();
    auto ms = [&] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    };
    EXPECT_LT(ms(), 1300);
    EXPECT_NE(imap.GetFailure().find("aborted"), std::string::npos) << imap.GetFailure();
    start = std::chrono::steady_clock::now();
    EXPECT_FALSE(imap.Quit()); // CLOSE waits behind the silent fetch until the 2 s are gone
    EXPECT_LT(ms(), 2600);
    EXPECT_FALSE(imap.IsConnected());
    MailAbortRequested = false;
    server.Finish();
    const std::vector<std::string> received = server.Received();
    // Counted from the end: message 1 alone, then the other two in one command, then CLOSE with no
    // LOGOUT behind it.
    EXPECT_EQ(received.at(received.size() - 3), "A004 FETCH 1 (RFC822)");
    EXPECT_EQ(received.at(received.size() - 2), "A005 FETCH 2:3 (RFC822)");
    EXPECT_EQ(received.back(), "A006 CLOSE");
}

// AUTHENTICATE with the account's NTLM (offered beside CRAM-MD5), through the SASL client.
TEST(Imap, SecureLoginAuthenticatesWithNtlm)
{
    KV_REQUIRE_TOOL(IsSecurityPackageAvailable("NTLM"), "the SASL library's NTLM (libsasl2-modules)");
    std::string answer;
    // Counts the untagged lines of the exchange: the first is the client's opening message and
    // gets the challenge, the next is its answer to that challenge.
    int step = 0;
    CDialogueServer server("* OK [CAPABILITY IMAP4rev1 AUTH=CRAM-MD5 AUTH=NTLM AUTH=PLAIN] ready\r\n",
                           [&](const std::string& line) -> std::string {
                               const std::string tag = line.substr(0, line.find(' '));
                               if (line == "A000 CAPABILITY")
                                   return "* CAPABILITY IMAP4rev1 AUTH=CRAM-MD5 AUTH=NTLM AUTH=PLAIN\r\nA000 OK\r\n";
                               // An empty challenge invites the client to send its first message,
                               // since the command itself carried none.
                               if (line == "A001 AUTHENTICATE NTLM") return "+ \r\n";
                               if (line.find("SELECT") != std::string::npos)
                                   return "* 0 EXISTS\r\n* OK [UIDVALIDITY 3] ok\r\n" + tag + " OK\r\n";
                               if (line.find("CLOSE") != std::string::npos || line.find("LOGOUT") != std::string::npos)
                                   return tag + " OK\r\n";
                               // The lines of the exchange are bare base64 without a tag, so they
                               // are recognised by matching none of the checks above.
                               if (step++ == 0) return "+ " + EncodeAuthLine(NtlmChallenge()) + "\r\n";
                               answer = DecodeBase64(line);
                               return "A001 OK authenticated\r\n";
                           });
    CIMAPConnection imap;
    ASSERT_TRUE(imap.Connect("127.0.0.1", server.Port(), 5000));
    ASSERT_TRUE(imap.LoginSecure("CORP\\dora", "pw", "NTLM")) << imap.GetFailure();
    EXPECT_TRUE(imap.IsSelected());
    EXPECT_TRUE(imap.Quit());
    server.Finish();
    // The length of 9 is given because the text contains a zero byte, which would otherwise end
    // it. An NTLM message starts with "NTLMSSP" and that zero; the type follows, and 3 is the
    // client's final answer.
    EXPECT_EQ(answer.substr(0, 9), std::string("NTLMSSP\0\x03", 9));
    // The user name travels in UTF-16 and without the CORP domain in front.
    EXPECT_NE(answer.find(Utf16("dora")), std::string::npos);
    EXPECT_EQ(server.Received().at(1), "A001 AUTHENTICATE NTLM");
}

// Serves the encrypted half of a STARTTLS session on a socket that has already carried plain text.
// It adds each line to secure, answers CAPABILITY and refuses anything else with NO. If the
// handshake fails, secure stays as it was.
void TlsImapPart(int fd, CTestCertificates::Server which, std::vector<std::string>& secure)
{
    SSL_CTX* context = CTestCertificates::Get().NewServerContext(which);
    SSL* ssl = SSL_new(context);
    SSL_set_fd(ssl, fd);
    if (SSL_accept(ssl) == 1) {
        std::string pending;
        char buffer[512];
        // Ends when SSL_read gives 0 or less, as it does once the client has closed.
        for (int n; (n = SSL_read(ssl, buffer, sizeof buffer)) > 0;) {
            pending.append(buffer, size_t(n));
            // One read may bring part of a line or several lines, so complete lines are cut from
            // pending and the rest waits for the next read.
            for (size_t end; (end = pending.find("\r\n")) != std::string::npos;) {
                const std::string line = pending.substr(0, end);
                pending.erase(0, end + 2);
                secure.push_back(line);
                const std::string tag = line.substr(0, line.find(' '));
                const std::string reply = line.find("CAPABILITY") != std::string::npos
                                              ? "* CAPABILITY IMAP4rev1 AUTH=PLAIN\r\n" + tag + " OK\r\n"
                                              : tag + " NO not here\r\n";
                SSL_write(ssl, reply.data(), int(reply.size()));
            }
        }
    }
    // SSL_set_fd leaves the descriptor with the caller, so freeing the connection does not close
    // it.
    SSL_free(ssl);
    SSL_CTX_free(context);
}

TEST(Imap, StartTlsBeforeTheLoginAndNeverPlainTextBehindIt)
{
    // The test certificates must be trusted first, so that the wrong name is the only reason left
    // for the second case to fail.
    CTestCertificates::Get().TrustInThisProcess();
    struct Case
    {
        const char* what;
        CTestCertificates::Server certificate;
        bool injected;
        const char* reason; // empty: the upgrade succeeds
    };
    for (const Case& c : {Case{"upgrade", CTestCertificates::Localhost, false, ""},
                          Case{"wrong name", CTestCertificates::WrongName, false, "hostname mismatch"},
                          Case{"plain text after STARTTLS", CTestCertificates::Localhost, true, "plain text"}}) {
        std::vector<std::string> plain, secure;
        CScriptServer server([&](int fd) {
            CScriptServer::SendText(fd, "* OK ready\r\n");
            for (std::string line; !(line = CScriptServer::ReceiveLine(fd)).empty();) {
                plain.push_back(line);
                const std::string tag = line.substr(0, line.find(' '));
                if (line.find("STARTTLS") != std::string::npos) {
                    // The injected line goes out together with the OK, before the handshake, so
                    // the client finds it in plain text where TLS should begin.
                    CScriptServer::SendText(fd, tag + " OK begin\r\n" + (c.injected ? "* OK injected\r\n" : ""));
                    // From here on the socket belongs to TLS; another ReceiveLine would take bytes
                    // of the handshake.
                    break;
                }
                CScriptServer::SendText(fd, "* CAPABILITY IMAP4rev1 STARTTLS LOGINDISABLED\r\n" + tag + " OK\r\n");
            }
            TlsImapPart(fd, c.certificate, secure);
        });
        CIMAPConnection imap;
        const bool connected = imap.Connect("localhost", server.Port(), 5000);
        EXPECT_EQ(connected, !*c.reason) << c.what << ": " << imap.GetFailure();
        if (connected) {
            EXPECT_TRUE(imap.IsSecure());
            EXPECT_EQ(imap.GetCapabilities(), "IMAP4rev1 AUTH=PLAIN"); // asked again behind TLS
            // TlsImapPart answers LOGIN with NO. The call is there so that the command shows up in
            // secure.
            EXPECT_FALSE(imap.Login("u", "p"));
        } else {
            EXPECT_NE(imap.GetFailure().find(c.reason), std::string::npos) << c.what << ": " << imap.GetFailure();
        }
        // Closed before Finish, because the server's side stays in its SSL_read loop until the
        // client is gone.
        imap.Close();
        server.Finish();
        // In each case nothing but these two commands travelled unencrypted, and no LOGIN among
        // them.
        EXPECT_EQ(plain, (std::vector<std::string>{"A000 CAPABILITY", "A001 STARTTLS"})) << c.what;
        if (connected) {
            // Entry 0 is the repeated CAPABILITY with tag A002; the tags go on counting across the
            // upgrade.
            EXPECT_EQ(secure.at(1).substr(0, 10), "A003 LOGIN") << c.what;
        }
    }
}

} // namespace
