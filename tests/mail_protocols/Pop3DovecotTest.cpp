/*
 * Runs CPOP3Connection against a live dovecot and compares what it returns with the messages the
 * server object reports for the same user. The fixture fills the mailboxes of five users once,
 * before the first login, and its tests then connect, log in, read, sometimes delete, and quit. As
 * the server is shared, a test that deletes changes what a later login of that user would see. The
 * refused login and the bad certificates start servers outside the fixture.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "mail_protocols/InternetMessage.h"
#include "mail_protocols/Pop3Connection.h"
#include "support/DovecotServer.h"
#include "support/TestCertificates.h"
#include "support/RequiredTool.h"

namespace {

// UTF-8 bytes written as escapes, so the password does not hang on the encoding of the source
// file. A hex escape swallows each hex digit that follows it, so a letter from a to f must not
// come directly after one; here "s" and "r" end them.
const char* const kUtf8Password = "p\xc3\xa4ssw\xc3\xb6rd\xe2\x9c\x93";

// The texts use bare line feeds; AsWire turns them into the form that is compared with what POP3
// delivers. They cover lines that begin with full stops, one line of 20000 characters and a
// message without a Message-Id. Tests expect alice to have exactly three messages.
std::vector<std::string> SampleMessages()
{
    return {
        "From: Sender <s@example.org>\nTo: alice@example.org\nSubject: one\nMessage-Id: <one@example.org>\n\n"
        "Hello\n.a line that begins with a full stop\n..and one with two\n",
        "From: s@example.org\nSubject: two\nX-UIDL: kept-id\n\n" + std::string(20000, 'b') + "\n",
        "From: s@example.org\nSubject: three\n\nshort\n",
    };
}

// Messages of many sizes, one too large to be asked for ahead, some with lines of full stops.
constexpr int kErinMessages = 40;
// The size is a lower bound, since whole lines are added until it is reached. With n = 4 it is 4 *
// 9000 + 10 = 36010 bytes; with n = 5 it is 10, which the header already exceeds, so the body
// stays empty. The number in the subject makes each text different.
std::string ErinMessage(int n)
{
    std::string text = "From: s@example.org\nSubject: erin " + std::to_string(n) + "\n\n";
    // Holds for 3, 10, 17, 24, 31 and 38, so the very large message 17 has these lines too. A line
    // of one "." would end the message on the wire if it were not stuffed.
    if (n % 7 == 3) text += ".\n..\n.leading\n";
    const size_t size = n == 17 ? 1500000 : size_t(n % 5) * 9000 + 10;
    while (text.size() < size) text += "line " + std::to_string(text.size()) + " of message " + std::to_string(n) + "\n";
    return text;
}

// One dovecot for the suite; the tests that delete use users of their own.
class Pop3Dovecot : public ::testing::Test
{
protected:
    // Leaves s_server null both when dovecot is missing and when it does not start. SetUp tells
    // the two apart for each test.
    static void SetUpTestSuite()
    {
        if (!CDovecotServer::Available()) return;
        s_server = std::make_unique<CDovecotServer>();
        if (!s_server->Start({{"alice", "secret"}, {"bob", kUtf8Password}, {"CORP\\carol", "c4rol"}, {"dave", "dave"}, {"erin", "erin"}})) {
            // The text is copied first, because reset() destroys the object that gives it.
            s_error = s_server->Error();
            s_server.reset();
            return;
        }
        for (const std::string& text : SampleMessages()) s_server->AddMessage("alice", text);
        s_server->AddMessage("bob", "Subject: for bob\n\nbody\n");
        s_server->AddMessage("CORP\\carol", "Subject: for carol\n\nbody\n");
        s_server->AddMessage("dave", "Subject: keep\n\nbody\n");
        s_server->AddMessage("dave", "Subject: remove\n\nbody\n");
        for (int n = 0; n < kErinMessages; ++n) s_server->AddMessage("erin", ErinMessage(n));
        // Connections check the certificate, also after STLS on the plain port, so this has to
        // come before the first Connect.
        CTestCertificates::Get().TrustInThisProcess();
    }
    static void TearDownTestSuite() { s_server.reset(); }
    void SetUp() override
    {
        // Must come before the assertion: without dovecot s_error is empty and would explain
        // nothing.
        KV_REQUIRE_TOOL(CDovecotServer::Available(), "dovecot-imapd and dovecot-pop3d");
        ASSERT_TRUE(s_server) << s_error;
    }

    // The TLS setting and the port have to agree, and both are fixed before Connect. A failure is
    // reported with EXPECT_TRUE because the ASSERT macros return without a value, which a function
    // with a result cannot do.
    static std::unique_ptr<CPOP3Connection> Connected(bool tls)
    {
        auto pop3 = std::make_unique<CPOP3Connection>();
        pop3->SetSSL(tls);
        const uint16_t port = s_server->Port(tls ? CDovecotServer::Pop3s : CDovecotServer::Pop3);
        EXPECT_TRUE(pop3->Connect("localhost", port, 10000)) << pop3->GetFailure();
        return pop3;
    }

    static std::unique_ptr<CDovecotServer> s_server;
    static std::string s_error;
};
std::unique_ptr<CDovecotServer> Pop3Dovecot::s_server;
std::string Pop3Dovecot::s_error;

TEST_F(Pop3Dovecot, LogsInPlainAndSecurelyOverTlsAndAfterStls)
{
    struct Case
    {
        const char* user;
        const char* password;
        bool tls;
        bool secure;
        int messages;
    };
    const Case cases[] = {
        {"alice", "secret", false, false, 3},       {"alice", "secret", true, false, 3},
        {"alice", "secret", false, true, 3},        {"bob", kUtf8Password, true, false, 1},
        {"bob", kUtf8Password, false, true, 1},     {"CORP\\carol", "c4rol", false, false, 1},
        {"CORP\\carol", "c4rol", true, true, 1},
    };
    for (const Case& c : cases) {
        const std::string what = std::string(c.user) + (c.tls ? " TLS" : " STLS") + (c.secure ? " CRAM-MD5" : " USER");
        auto pop3 = Connected(c.tls);
        // The plain listener offers STLS: the connection is TLS before the name goes out.
        EXPECT_TRUE(pop3->IsSecure()) << what;
        // NTLM is only the mechanism named by the account. The count in the log below shows that
        // these logins end up with CRAM-MD5.
        const bool in = c.secure ? pop3->LoginSecure(c.user, c.password, "NTLM") : pop3->Login(c.user, c.password);
        ASSERT_TRUE(in) << what << ": " << pop3->GetFailure();
        EXPECT_EQ(pop3->GetMessageCount(), c.messages) << what;
        EXPECT_TRUE(pop3->Quit()) << what;
    }
    const std::string log = s_server->Log();
    int secureLogins = 0;
    // Each hit is checked from the ">" behind the user name, so the length of the name does not
    // matter; the 20 characters are the length of the text compared. The three cases with secure
    // set must give exactly three hits.
    for (size_t at = 0; (at = log.find("Login: user=<", at)) != std::string::npos; ++at)
        if (log.compare(log.find('>', at), 20, ">, method=CRAM-MD5, ") == 0) ++secureLogins;
    EXPECT_EQ(secureLogins, 3) << log;
}

TEST_F(Pop3Dovecot, KeysSizesAndBodiesMatchTheMaildir)
{
    auto pop3 = Connected(false);
    ASSERT_TRUE(pop3->Login("alice", "secret"));
    ASSERT_EQ(pop3->GetMessageCount(), 3);
    std::set<std::string> keys;
    // Sets, because the order in which the server numbers the messages need not be the order of
    // the files.
    std::set<std::string> wires, expected;
    long total = 0;
    for (const std::string& text : s_server->Messages("alice")) expected.insert(CDovecotServer::AsWire(text));
    const std::string suffix = "|localhost:" + std::to_string(s_server->Port(CDovecotServer::Pop3)) + "|alice";
    for (int n = 1; n <= 3; ++n) {
        std::string key;
        ASSERT_TRUE(pop3->GetUID(n, key));
        EXPECT_EQ(key.substr(key.find('|')), suffix);
        keys.insert(key);
        const int size = pop3->GetSize(n);
        total += size;
        const std::unique_ptr<CInternetMessage> message = pop3->Retrieve(n);
        ASSERT_TRUE(message) << pop3->GetFailure();
        // The blank line belongs to neither part, so it is put back before the length is compared
        // with the listed size.
        const std::string wire = message->GetHeaderText() + "\r\n" + message->Body();
        EXPECT_EQ(long(wire.size()), size) << "message " << n;
        wires.insert(wire);
        const std::unique_ptr<CInternetMessage> top = pop3->RetrieveTop(n, 0);
        ASSERT_TRUE(top);
        EXPECT_EQ(top->GetHeaderText(), message->GetHeaderText());
        EXPECT_EQ(top->GetHeader("Subject"), message->GetHeader("Subject"));
    }
    EXPECT_EQ(keys.size(), 3u);
    EXPECT_EQ(wires, expected);
    EXPECT_EQ(total, pop3->GetTotalSize());
    EXPECT_TRUE(pop3->Quit());

    // The same messages have the same keys on the next connection.
    auto again = Connected(true);
    ASSERT_TRUE(again->Login("alice", "secret"));
    std::set<std::string> keysAgain;
    for (int n = 1; n <= 3; ++n) {
        std::string key;
        ASSERT_TRUE(again->GetUID(n, key));
        // This connection uses the TLS port, so the tail of the key with host, port and user
        // differs from the first one. Only the id before the first "|" can be compared.
        keysAgain.insert(key.substr(0, key.find('|')));
    }
    std::set<std::string> ids;
    for (const std::string& key : keys) ids.insert(key.substr(0, key.find('|')));
    EXPECT_EQ(keysAgain, ids);
    EXPECT_TRUE(again->Quit());
}

TEST_F(Pop3Dovecot, DeletedMessagesLeaveTheMaildirAtQuit)
{
    auto pop3 = Connected(false);
    ASSERT_TRUE(pop3->Login("dave", "dave"));
    ASSERT_EQ(pop3->GetMessageCount(), 2);
    int removed = 0;
    for (int n = 1; n <= 2; ++n) {
        // The message is found by its subject and not by a fixed number, so the test does not
        // depend on the order in the mailbox.
        const std::unique_ptr<CInternetMessage> top = pop3->RetrieveTop(n, 0);
        ASSERT_TRUE(top);
        if (top->GetHeader("Subject") == "remove") {
            EXPECT_TRUE(pop3->Delete(n));
            removed = n;
        }
    }
    ASSERT_NE(removed, 0);
    EXPECT_EQ(s_server->Messages("dave").size(), 2u); // POP3 deletes at QUIT
    EXPECT_TRUE(pop3->Quit());
    const std::vector<std::string> left = s_server->Messages("dave");
    ASSERT_EQ(left.size(), 1u);
    EXPECT_NE(left[0].find("Subject: keep"), std::string::npos);
}

// Dovecot pipelines: planned messages come ahead of the calls, each the same as in the Maildir,
// with deletions between them, and the deletions take effect at QUIT.
TEST_F(Pop3Dovecot, PipelinedRetrievesMatchTheMaildirAndDeletionsBetweenThemHold)
{
    // A multiset, so that a message delivered twice in place of another is noticed.
    std::multiset<std::string> expected;
    for (const std::string& text : s_server->Messages("erin")) expected.insert(CDovecotServer::AsWire(text));
    auto pop3 = Connected(false);
    ASSERT_TRUE(pop3->Login("erin", "erin"));
    ASSERT_EQ(pop3->GetMessageCount(), kErinMessages);
    std::vector<int> numbers;
    for (int n = 1; n <= kErinMessages; ++n) numbers.push_back(n);
    pop3->PlanRetrieves(numbers);
    EXPECT_TRUE(pop3->Pipelines());
    std::multiset<std::string> wires;
    for (int n = 1; n <= kErinMessages; ++n) {
        const std::unique_ptr<CInternetMessage> top = pop3->RetrieveTop(n, 0);
        const std::unique_ptr<CInternetMessage> message = pop3->Retrieve(n);
        ASSERT_TRUE(top && message) << n << ": " << pop3->GetFailure();
        EXPECT_EQ(top->GetHeaderText(), message->GetHeaderText());
        const std::string wire = message->GetHeaderText() + "\r\n" + message->Body();
        // The size is asked for before the deletion, since a deleted message no longer has one.
        EXPECT_EQ(long(wire.size()), pop3->GetSize(n)) << "message " << n;
        wires.insert(wire);
        if (n % 3 == 0) EXPECT_TRUE(pop3->Delete(n)) << n;
    }
    EXPECT_EQ(wires, expected);
    EXPECT_TRUE(pop3->Quit());
    // Numbers 3, 6 and so on to 39 are deleted: 40 / 3 gives 13, so 27 remain.
    EXPECT_EQ(s_server->Messages("erin").size(), size_t(kErinMessages - kErinMessages / 3));
}

// Failed logins slow later ones down (dovecot's penalty): a server of their own.
TEST(Pop3DovecotRefusal, AWrongPasswordFailsEveryLogin)
{
    KV_REQUIRE_TOOL(CDovecotServer::Available(), "dovecot-imapd and dovecot-pop3d");
    CTestCertificates::Get().TrustInThisProcess();
    CDovecotServer server;
    ASSERT_TRUE(server.Start({{"alice", "secret"}})) << server.Error();
    CPOP3Connection pop3;
    ASSERT_TRUE(pop3.Connect("localhost", server.Port(CDovecotServer::Pop3), 10000));
    EXPECT_FALSE(pop3.Login("alice", "wrong"));
    EXPECT_FALSE(pop3.IsLoggedIn());
    // Runs on the same connection, so a refused plain login must not keep the secure one from
    // being tried and refused too.
    EXPECT_FALSE(pop3.LoginSecure("alice", "wrong", "NTLM"));
    EXPECT_NE(pop3.GetReply().find("-ERR"), std::string::npos) << pop3.GetReply();
}

TEST(Pop3DovecotTls, BadCertificatesFailWithTheirReason)
{
    KV_REQUIRE_TOOL(CDovecotServer::Available(), "dovecot-imapd and dovecot-pop3d");
    CTestCertificates::Get().TrustInThisProcess();
    // std::pair deduces const char* from each literal, whatever its length, so the three pairs
    // have one type and can form a list.
    for (const auto& [certificate, reason] : {std::pair{CTestCertificates::WrongName, "hostname mismatch"},
                                              std::pair{CTestCertificates::Expired, "expired"},
                                              std::pair{CTestCertificates::UnknownCa, "issuer"}}) {
        CDovecotServer server;
        ASSERT_TRUE(server.Start({{"alice", "secret"}}, certificate)) << server.Error();
        // Covers TLS from the first byte and the upgrade by STLS. In both, Connect itself has to
        // fail, which is before a login could send the name.
        for (bool tls : {true, false}) {
            CPOP3Connection pop3;
            pop3.SetSSL(tls);
            EXPECT_FALSE(pop3.Connect("localhost", server.Port(tls ? CDovecotServer::Pop3s : CDovecotServer::Pop3), 10000));
            EXPECT_NE(pop3.GetFailure().find(reason), std::string::npos) << pop3.GetFailure();
        }
        EXPECT_EQ(server.Log().find("user=<alice>"), std::string::npos) << "a name went out";
    }
}

} // namespace
