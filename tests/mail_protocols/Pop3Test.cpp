/*
 * Drives CPOP3Connection against scripted servers on the local host that answer line by line, then
 * checks the results and, in many tests, the exact commands received. Standard plays a small
 * mailbox; most scripts override a few commands and pass the rest to it. Where the received lines
 * are checked, the client first quits or closes and Finish is called, and only then are they read.
 * CStlsServer adds the change from plain text to TLS in mid-conversation. The last tests reach the
 * same connection through the factory and the protocol steps.
 */
#include <gtest/gtest.h>

#include <openssl/ssl.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "mail_protocols/ImapConnection.h"
#include "mail_protocols/MailAuth.h"
#include "mail_protocols/MimeCodecs.h"
#include "mail_protocols/Pop3Connection.h"
#include "support/NtlmChallenge.h"
#include "support/ScriptServer.h"
#include "support/TestCertificates.h"
#include "support/RequiredTool.h"

namespace {

using Clock = std::chrono::steady_clock;

// The steady clock does not jump when the system time is set, so the time limits below hold.
long long MsSince(Clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

using CPop3Script = CDialogueServer;

// CAPA offers no STLS, so the conversation stays plain. The lower-case "+ok" makes the client
// accept a status in either case. Bare UIDL and LIST fall through to the "-ERR" at the end, which
// sends the client to the commands for single messages; so do LIST 1 and DELE 1, which serve as
// refusals.
std::string Standard(const std::string& line)
{
    if (line == "CAPA") return "+OK\r\nUSER\r\nUIDL\r\n.\r\n";
    if (line.rfind("USER ", 0) == 0 || line.rfind("PASS ", 0) == 0) return "+ok\r\n";
    if (line == "STAT") return "+OK 2 320\r\n";
    if (line == "UIDL 1") return "+OK 1 abc\r\n";
    if (line == "LIST 2") return "+OK 2 200\r\n";
    if (line == "DELE 2") return "+OK deleted\r\n";
    if (line == "QUIT") return "+OK bye\r\n";
    return "-ERR unknown\r\n";
}

TEST(Pop3, LogsInCountsKeysAndSizes)
{
    CPop3Script server("+ok lower-case greeting\r\n", Standard);
    CPOP3Connection pop3;
    ASSERT_TRUE(pop3.Connect("127.0.0.1", server.Port(), 5000)) << pop3.GetFailure();
    ASSERT_TRUE(pop3.Login("u", "pw"));
    EXPECT_EQ(pop3.GetMessageCount(), 2);
    EXPECT_EQ(pop3.GetTotalSize(), 320);
    std::string key;
    ASSERT_TRUE(pop3.GetUID(1, key));
    // The key is the server's id, then host and port, then the user, with "|" between them.
    EXPECT_EQ(key, "abc|127.0.0.1:" + std::to_string(server.Port()) + "|u");
    // Sends LIST, which is refused, and then LIST 2. The next GetSize sends LIST 1 alone, because
    // the refusal is remembered for the session.
    EXPECT_EQ(pop3.GetSize(2), 200);
    EXPECT_EQ(pop3.GetSize(1), -1);
    EXPECT_TRUE(pop3.Delete(2));
    EXPECT_FALSE(pop3.Delete(1));
    EXPECT_TRUE(pop3.Quit());
    EXPECT_FALSE(pop3.IsConnected());
    server.Finish();
    // The whole-mailbox listings are refused: each message is asked about on its own.
    const std::vector<std::string> expected = {"CAPA",   "USER u", "PASS pw", "STAT",   "UIDL",  "UIDL 1",
                                               "LIST",   "LIST 2", "LIST 1",  "DELE 2", "DELE 1", "QUIT"};
    EXPECT_EQ(server.Received(), expected);
}

// A server that lists the whole mailbox is asked once a session: keys and sizes come from the
// listings (dot-stuffed lines, blanks and bad lines as they may come), a line the listing lacks
// or holds out of bounds from the message's own command, a deleted message is no longer listed.
TEST(Pop3, KeysAndSizesComeFromOneListingASession)
{
    CPop3Script server("+OK\r\n", [](const std::string& line) -> std::string {
        if (line == "STAT") return "+OK 4 1000\r\n";
        // Message 1 is plain and message 2 gives "def" despite two blanks and an extra word. The
        // id of message 3 is 300 characters long, so UIDL 3 is sent instead. The ".." is a stuffed
        // line and not the end, "bad" has no number, and message 4 is missing, which leads to UIDL
        // 4.
        if (line == "UIDL")
            return "+OK\r\n1 abc\r\n2  def extra\r\n3 " + std::string(300, 'u') + "\r\n..\r\nbad\r\n.\r\n";
        // 4294967296 is 2 to the power of 32 and does not fit an int, so LIST 3 is asked and gives
        // 300. The -5 is rejected too, and as Standard refuses LIST 4 the size becomes -1.
        if (line == "LIST") return "+OK 4 messages\r\n1 100\r\n2 200\r\n3 4294967296\r\n4 -5\r\n.\r\n";
        if (line == "UIDL 3") return "+OK 3 ghi\r\n";
        if (line == "UIDL 4") return "+OK 4 jkl\r\n";
        if (line == "LIST 3") return "+OK 3 300\r\n";
        if (line == "DELE 1") return "+OK\r\n";
        // Refused from the start, not only after the deletion. The id and the size of message 1
        // can therefore only have come from the listings.
        if (line == "UIDL 1" || line == "LIST 1") return "-ERR message 1 is deleted\r\n";
        return Standard(line);
    });
    CPOP3Connection pop3;
    ASSERT_TRUE(pop3.Connect("127.0.0.1", server.Port(), 5000)) << pop3.GetFailure();
    ASSERT_TRUE(pop3.Login("u", "pw"));
    const std::string tail = "|127.0.0.1:" + std::to_string(server.Port()) + "|u";
    std::vector<std::string> keys;
    for (int n = 1; n <= 4; ++n) {
        std::string key;
        EXPECT_TRUE(pop3.GetUID(n, key)) << n;
        keys.push_back(key);
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"abc" + tail, "def" + tail, "ghi" + tail, "jkl" + tail}));
    EXPECT_EQ(pop3.GetSize(1), 100);
    EXPECT_EQ(pop3.GetSize(2), 200);
    EXPECT_EQ(pop3.GetSize(3), 300);
    EXPECT_EQ(pop3.GetSize(4), -1);
    // Asked a second time to show that a known size costs no further command; the expected list
    // has no LIST 1 before DELE 1.
    EXPECT_EQ(pop3.GetSize(1), 100);
    EXPECT_TRUE(pop3.Delete(1));
    EXPECT_EQ(pop3.GetSize(1), -1) << "a deleted message has no size";
    std::string key;
    // With the listed id gone, the client tries UIDL 1 and then TOP 1 0 before it gives up; both
    // are refused.
    EXPECT_FALSE(pop3.GetUID(1, key)) << key;
    EXPECT_TRUE(pop3.Quit());
    server.Finish();
    const std::vector<std::string> expected = {"CAPA",   "USER u", "PASS pw", "STAT",   "UIDL",   "UIDL 3",
                                               "UIDL 4", "LIST",   "LIST 3",  "LIST 4", "DELE 1", "LIST 1",
                                               "UIDL 1", "TOP 1 0", "QUIT"};
    EXPECT_EQ(server.Received(), expected);
}

// A listing that never ends is no listing: the connection is closed rather than read forever.
TEST(Pop3, AListingLongerThanTheMailboxEndsTheConnection)
{
    CPop3Script server("+OK\r\n", [](const std::string& line) -> std::string {
        if (line == "STAT") return "+OK 1 10\r\n";
        if (line == "UIDL") {
            std::string reply = "+OK\r\n";
            // STAT announced one message, yet 10002 ids follow before the end line. The client has
            // to stop at a limit of its own below that.
            for (int n = 1; n <= 10002; ++n) reply += std::to_string(n) + " id" + std::to_string(n) + "\r\n";
            return reply + ".\r\n";
        }
        return Standard(line);
    });
    CPOP3Connection pop3;
    ASSERT_TRUE(pop3.Connect("127.0.0.1", server.Port(), 5000));
    ASSERT_TRUE(pop3.Login("u", "pw"));
    std::string key;
    // Standard would answer UIDL 1 with an id, so a false here also shows that the client does not
    // go on to ask for the single message.
    EXPECT_FALSE(pop3.GetUID(1, key));
    EXPECT_FALSE(pop3.IsConnected());
    EXPECT_NE(pop3.GetFailure().find("listing does not end"), std::string::npos) << pop3.GetFailure();
}

TEST(Pop3, NumbersAndIdsOutOfBoundsFailTheCommand)
{
    struct Case
    {
        const char* what;
        const char* command;
        // A std::string and not a C string, because two of the replies contain null bytes that
        // would cut it short.
        std::string reply;
    };
    // Each reply breaks one rule: a number that fits, no negative size, no missing field, an id of
    // limited length in printable ASCII, and the number of the message asked about. The last size,
    // 4294967296, would become 0 if it were cut to 32 bits and would then pass for a real size.
    const Case cases[] = {
        {"count over 32 bits", "STAT", "+OK 99999999999999999999 5\r\n"},
        {"negative size", "STAT", "+OK 3 -5\r\n"},
        {"missing size", "STAT", "+OK 3\r\n"},
        {"long unique id", "UIDL 1", "+OK 1 " + std::string(300, 'u') + "\r\n"},
        {"no unique id", "UIDL 1", "+OK 1\r\n"},
        {"another message's id", "UIDL 1", std::string("+OK 2 \0\0\0+\r\n", 13)},
        {"id of control bytes", "UIDL 1", std::string("+OK 1 \0\0\0+\r\n", 13)},
        {"id of bytes beyond ASCII", "UIDL 1", "+OK 1 caf\xc3\xa9\r\n"},
        {"size beyond int", "LIST 1", "+OK 1 4294967296\r\n"},
    };
    for (const Case& c : cases) {
        const std::string& reply = c.reply;
        CPop3Script server("+OK\r\n", [&](const std::string& line) {
            // The reply under test goes first, so it also replaces STAT when that is the command.
            // Otherwise STAT reports one message, so that number 1 exists, and Standard refuses
            // the bare UIDL and LIST, which brings the client to UIDL 1 or LIST 1.
            return line == c.command ? reply : line == "STAT" ? "+OK 1 10\r\n" : Standard(line);
        });
        CPOP3Connection pop3;
        ASSERT_TRUE(pop3.Connect("127.0.0.1", server.Port(), 5000)) << c.what;
        const bool loggedIn = pop3.Login("u", "pw");
        // Login includes STAT, so a bad count or total fails the login itself, while the other
        // replies show up only in the later call.
        if (std::string(c.command) == "STAT") {
            EXPECT_FALSE(loggedIn) << c.what;
        } else if (std::string(c.command) == "UIDL 1") {
            std::string key;
            EXPECT_FALSE(pop3.GetUID(1, key)) << c.what << ": " << key;
        } else {
            EXPECT_EQ(pop3.GetSize(1), -1) << c.what;
        }
        (void)pop3.Quit();
    }
}

TEST(Pop3, ANameOrPasswordWithALineEndSendsNothing)
{
    // The pairs name std::string so that the last password can hold a null byte, which is refused
    // with the same message as a line end.
    for (const auto& [user, password] : {std::pair<std::string, std::string>{"u\r\nDELE 1", "pw"},
                                         std::pair<std::string, std::string>{"u", "pw\nQUIT"},
                                         std::pair<std::string, std::string>{"u", std::string("p\0w", 3)}}) {
        CPop3Script server("+OK\r\n", Standard);
        CPOP3Connection pop3;
        ASSERT_TRUE(pop3.Connect("127.0.0.1", server.Port(), 5000));
        EXPECT_FALSE(pop3.Login(user, password));
        EXPECT_NE(pop3.GetFailure().find("line end"), std::string::npos) << pop3.GetFailure();
        // Close and not Quit, so that no QUIT appears among the lines received.
        pop3.Close();
        server.Finish();
        // Not even the user name goes out when only the password is bad, so both are checked
        // before USER is sent.
        EXPECT_EQ(server.Received(), std::vector<std::string>{"CAPA"});
    }
}

TEST(Pop3, AQuitAfterAnAbortStillReachesTheServerWithinTwoSeconds)
{
    // The flag is shared by the whole process. It is cleared here and again at the end, so that an
    // abort does not leak from one test into another.
    MailAbortRequested = false;
    CPop3Script server("+OK\r\n", [](const std::string& line) {
        if (line == "LIST 1") return std::string("<silent>");
        return Standard(line);
    });
    CPOP3Connection pop3;
    // With a timeout of a minute, only the abort can end the wait within the limit checked below.
    ASSERT_TRUE(pop3.Connect("127.0.0.1", server.Port(), 60000));
    ASSERT_TRUE(pop3.Login("u", "pw"));
    std::thread aborter([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200)); // the LIST blocks meanwhile
        AbortMailConnections();
    });
    auto start = Clock::now();
    EXPECT_EQ(pop3.GetSize(1), -1);
    aborter.join();
    // The abort comes after 200 ms, which leaves the blocked read about 1.1 seconds to notice it.
    EXPECT_LT(MsSince(start), 1300);
    EXPECT_TRUE(pop3.WasAborted());
    start = Clock::now();
    EXPECT_FALSE(pop3.Quit()); // the silent server never answers
    EXPECT_LT(MsSince(start), 2600);
    // The lower bound shows that Quit really waits for an answer although the abort flag is still
    // set; the upper one that it does not use the minute given to Connect.
    EXPECT_GE(MsSince(start), 1900);
    MailAbortRequested = false;
    server.Finish();
    EXPECT_EQ(server.Received().back(), "QUIT");
}

// A plain greeting and CAPA offering STLS; after "+OK" to STLS the conversation goes on in TLS
// with the given certificate; plain lines and TLS lines are kept apart.
struct CStlsServer
{
    explicit CStlsServer(CTestCertificates::Server certificate)
        : server([this, certificate](int fd) {
              CScriptServer::SendText(fd, "+OK plain\r\n");
              for (std::string line; !(line = CScriptServer::ReceiveLine(fd)).empty();) {
                  plain.push_back(line);
                  if (line == "CAPA") CScriptServer::SendText(fd, "+OK\r\nSTLS\r\nUSER\r\n.\r\n");
                  else if (line == "STLS") break;
                  else CScriptServer::SendText(fd, "+OK\r\n");
              }
              // This answer still goes out in plain text; the handshake starts with the next byte
              // in either direction.
              CScriptServer::SendText(fd, "+OK begin TLS\r\n");
              SSL_CTX* context = CTestCertificates::Get().NewServerContext(certificate);
              SSL* ssl = SSL_new(context);
              SSL_set_fd(ssl, fd);
              // Lines reach secure only after a finished handshake, so it stays empty when the
              // client turns the certificate down.
              if (SSL_accept(ssl) == 1) {
                  std::string pending;
                  char buffer[512];
                  for (int n; (n = SSL_read(ssl, buffer, sizeof buffer)) > 0;) {
                      pending.append(buffer, size_t(n));
                      // A read need not end where a line ends. From "USER u\r\nPA" the loop
                      // answers "USER u" and keeps "PA" until the next read completes it.
                      for (size_t end; (end = pending.find("\r\n")) != std::string::npos;) {
                          const std::string line = pending.substr(0, end);
                          pending.erase(0, end + 2);
                          secure.push_back(line);
                          const std::string reply = Standard(line);
                          SSL_write(ssl, reply.data(), int(reply.size()));
                      }
                  }
              }
              // SSL_set_fd does not hand over the descriptor, so freeing ssl leaves fd open for
              // the code that passed it in.
              SSL_free(ssl);
              SSL_CTX_free(context);
          })
    {
    }
    // Declared before server on purpose: members are built in this order and destroyed in reverse,
    // so both lists exist for as long as the handler can write to them. The handler also holds
    // this, so the object must not be copied or moved.
    std::vector<std::string> plain, secure;
    CScriptServer server;
};

TEST(Pop3, UpgradesByStlsBeforeAnyName)
{
    CTestCertificates::Get().TrustInThisProcess();
    CStlsServer stls(CTestCertificates::Localhost);
    CPOP3Connection pop3;
    // Connects by name and not by address, because the certificate is checked against the host
    // name.
    ASSERT_TRUE(pop3.Connect("localhost", stls.server.Port(), 5000)) << pop3.GetFailure();
    EXPECT_TRUE(pop3.IsSecure());
    ASSERT_TRUE(pop3.Login("u", "pw"));
    EXPECT_TRUE(pop3.Quit());
    stls.server.Finish();
    EXPECT_EQ(stls.plain, (std::vector<std::string>{"CAPA", "STLS"}));
    // CAPA is not repeated inside TLS; the login follows the upgrade directly.
    EXPECT_EQ(stls.secure, (std::vector<std::string>{"USER u", "PASS pw", "STAT", "QUIT"}));
}

TEST(Pop3, AFailedStlsUpgradeSendsNoNameAndSaysWhy)
{
    CTestCertificates::Get().TrustInThisProcess();
    for (const auto& [certificate, reason] : {std::pair{CTestCertificates::WrongName, "hostname mismatch"},
                                              std::pair{CTestCertificates::Expired, "expired"},
                                              std::pair{CTestCertificates::UnknownCa, "issuer"}}) {
        CStlsServer stls(certificate);
        CPOP3Connection pop3;
        // The failure belongs to Connect, so the caller never gets as far as a login with a name
        // to send.
        EXPECT_FALSE(pop3.Connect("localhost", stls.server.Port(), 5000));
        EXPECT_NE(pop3.GetFailure().find(reason), std::string::npos) << pop3.GetFailure();
        EXPECT_FALSE(pop3.IsConnected());
        stls.server.Finish();
        EXPECT_EQ(stls.plain, (std::vector<std::string>{"CAPA", "STLS"}));
        EXPECT_TRUE(stls.secure.empty());
    }
}

// The account's NTLM goes first when the server offers it, or when the server will not say what
// it offers; the user part of "CORP\\carol" travels in the NTLM answer, the password never.
TEST(Pop3, SecureLoginRunsNtlmThroughTheSaslClient)
{
    KV_REQUIRE_TOOL(IsSecurityPackageAvailable("NTLM"), "the SASL library's NTLM (libsasl2-modules)");
    for (const bool listed : {true, false}) {
        // Declared before the server, because its handler writes to them through references.
        std::string negotiate, answer;
        int step = 0;
        CPop3Script server("+OK\r\n", [&](const std::string& line) -> std::string {
            if (line == "AUTH") return listed ? "+OK\r\nCRAM-MD5\r\nNTLM\r\n.\r\n" : "-ERR no list\r\n";
            if (line == "AUTH NTLM") return "+ \r\n";
            if (line == "STAT") return "+OK 4 400\r\n";
            if (line == "QUIT") return "+OK\r\n";
            if (line == "CAPA") return "-ERR\r\n";
            // The fixed commands are handled above, so a line that gets here is base64 of the
            // exchange. The first is the client's opening message and is answered with the
            // challenge; the second is the final answer and completes the login.
            if (step == 0) {
                ++step;
                negotiate = DecodeBase64(line);
                return "+ " + EncodeAuthLine(NtlmChallenge()) + "\r\n";
            }
            answer = DecodeBase64(line);
            return "+OK welcome\r\n";
        });
        CPOP3Connection pop3;
        ASSERT_TRUE(pop3.Connect("127.0.0.1", server.Port(), 5000));
        ASSERT_TRUE(pop3.LoginSecure("CORP\\carol", "pw", "NTLM")) << pop3.GetFailure();
        EXPECT_EQ(pop3.GetMessageCount(), 4);
        EXPECT_TRUE(pop3.Quit());
        server.Finish();
        // An NTLM message begins with an eight-byte signature that ends in a null byte, hence the
        // explicit length of 9. The byte after it is the type: 1 opens the exchange, 3 answers the
        // challenge.
        EXPECT_EQ(negotiate.substr(0, 9), std::string("NTLMSSP\0\x01", 9));
        ASSERT_GE(answer.size(), 12u);
        EXPECT_EQ(answer.substr(0, 9), std::string("NTLMSSP\0\x03", 9));
        EXPECT_NE(answer.find(Utf16("carol")), std::string::npos);
        EXPECT_EQ(answer.find(Utf16("CORP\\carol")), std::string::npos); // the name goes without its domain
        EXPECT_EQ(answer.find("pw"), std::string::npos);
        const std::vector<std::string> received = server.Received();
        // CAPA and the bare AUTH come before it in both rounds, so a refused list does not keep
        // NTLM from being tried.
        EXPECT_EQ(received.at(2), "AUTH NTLM");
        EXPECT_EQ(pop3.GetUser(), "CORP\\carol");
    }
}

TEST(Pop3, SecureLoginNeverFallsBackToPlainText)
{
    // The first list has only mechanisms that send the password readably or use none; the second
    // is empty.
    for (const char* list : {"+OK\r\nPLAIN\r\nLOGIN\r\nANONYMOUS\r\n.\r\n", "+OK\r\n.\r\n"}) {
        CPop3Script server("+OK\r\n", [&](const std::string& line) -> std::string {
            if (line == "AUTH") return list;
            if (line == "CAPA") return "-ERR\r\n";
            return "-ERR\r\n";
        });
        CPOP3Connection pop3;
        ASSERT_TRUE(pop3.Connect("127.0.0.1", server.Port(), 5000));
        // The account's mechanism is no secure one the library has, and the server offers none.
        EXPECT_FALSE(pop3.LoginSecure("u", "pw", "MSN"));
        EXPECT_NE(pop3.GetFailure().find("no secure login"), std::string::npos) << pop3.GetFailure();
        pop3.Close();
        server.Finish();
        // The bare AUTH that asks for the list has no blank behind it and so passes; a command
        // that starts a mechanism would not.
        for (const std::string& line : server.Received()) EXPECT_EQ(line.find("AUTH "), std::string::npos) << line;
    }
}

TEST(Pop3, RunsAsTheStepsOfAProtocol)
{
    CPop3Script server("+OK\r\n", Standard);
    // Declared before ops and run, which work on this connection, so that it outlives both.
    const std::unique_ptr<CPOP3ConnectionBase> connection = CreateIncomingConnection(0);
    CIncomingMailOps ops;
    FillIncomingOps(*connection, ops);
    EXPECT_TRUE(ops.Unanswered().empty());
    CIncomingEndpoint endpoint;
    endpoint.host = "127.0.0.1";
    endpoint.port = server.Port();
    endpoint.user = "u";
    endpoint.password = "pw";
    {
        // The inner block ends the run before the server is asked to finish.
        CProtocolRun<CIncomingMailOps> run(ops);
        ASSERT_TRUE(run.Open(endpoint));
        int count = 0, total = 0;
        ASSERT_TRUE(ops.list(count, total));
        EXPECT_EQ(count, 2);
        std::string key;
        ASSERT_TRUE(ops.key(1, key));
        EXPECT_EQ(key.substr(0, 4), "abc|");
        int size = 0;
        EXPECT_TRUE(ops.size(2, size));
        EXPECT_EQ(size, 200);
        // A refusal comes back as a false reply with the server's line, without its line end. It
        // does not spoil the run: Finish below still succeeds and sends QUIT.
        const CProtocolReply refused = ops.remove(1);
        EXPECT_FALSE(refused);
        EXPECT_EQ(refused.text, "-ERR unknown");
        EXPECT_TRUE(run.Finish());
    }
    server.Finish();
    EXPECT_EQ(server.Received().back(), "QUIT");
}

TEST(Pop3, MakesTheConnectionOfTheProtocol)
{
    EXPECT_EQ(CreateIncomingConnection(0)->GetKind(), CTCPConnection::POP3);
    // The temporary connection lives until the end of the full expression, long enough for the
    // cast; only the resulting pointer is compared.
    EXPECT_NE(dynamic_cast<CPOP3Connection*>(CreateIncomingConnection(0).get()), nullptr);
    EXPECT_NE(dynamic_cast<CIMAPConnection*>(CreateIncomingConnection(3).get()), nullptr);
    // Values between and outside the two known numbers give null, so a caller has to check the
    // result before using it.
    for (int protocol : {1, 2, 4, -1}) EXPECT_EQ(CreateIncomingConnection(protocol), nullptr);
}

} // namespace
