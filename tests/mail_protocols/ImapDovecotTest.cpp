/*
 * Runs CIMAPConnection against a real Dovecot server on localhost and compares what it fetches
 * with the mail files on the server's disk. One server serves the whole ImapDovecot fixture, and
 * the tests that remove mail have a user of their own, so they can run in any order. A test
 * connects, logs in, may plan its fetches, reads headers and messages, and quits, which is also
 * when marked messages go. The certificate test stands apart and starts a server for each bad
 * certificate.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "mail_protocols/ImapConnection.h"
#include "mail_protocols/InternetMessage.h"
#include "support/DovecotServer.h"
#include "support/TestCertificates.h"
#include "support/RequiredTool.h"

namespace {

// Holds two-byte and three-byte UTF-8 sequences, so the logins have to carry bytes above 127. A
// hex escape takes in every hex digit that follows it, so a digit or a letter from a to f must not
// come right after one within the same literal.
const char* const kUtf8Password = "p\xc3\xa4ssw\xc3\xb6rd\xe2\x9c\x93";

class ImapDovecot : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Without Dovecot s_server stays null, and SetUp deals with the missing tool before it
        // looks at the pointer.
        if (!CDovecotServer::Available()) return;
        s_server = std::make_unique<CDovecotServer>();
        if (!s_server->Start({{"alice", "secret"},
                              {"bob", kUtf8Password},
                              {"CORP\\carol", "c4rol"},
                              {"erin", "erin"},
                              {"dave", "dave"},
                              {"frank", "frank"},
                              {"gina", "gina"}})) {
            // The text has to be copied before the reset destroys the server that holds it. SetUp
            // then shows it in each test.
            s_error = s_server->Error();
            s_server.reset();
            return;
        }
        s_server->AddMessage("alice", "From: s@example.org\nSubject: one\nMessage-Id: <one@example.org>\n\nHello\n.dot\n");
        s_server->AddMessage("alice", "From: s@example.org\nSubject: two\n\n" + std::string(30000, 'z') + "\n");
        s_server->AddMessage("bob", "Subject: for bob\n\nbody\n");
        s_server->AddMessage("CORP\\carol", "Subject: for carol\n\nbody\n");
        s_server->AddMessage("erin", "Subject: keep\n\nbody\n");
        s_server->AddMessage("erin", "Subject: remove\n\nbody\n");
        s_server->AddMessage("erin", "Subject: remove\n\nagain\n");
        // Sizes around the bounds of the fetches ahead: small ones, some over a quarter of the
        // window, one larger than the whole window.
        for (int i = 1; i <= 40; ++i) {
            // Message 13 gets one and a half windows and every fourth message 0.3 of one, so three
            // of these fit together (0.9) and a fourth does not (1.2). The others stay between 200
            // and 7800 bytes.
            const size_t size = i == 13 ? size_t(CIMAPConnection::kAheadBytes) * 3 / 2
                                : i % 4 == 0 ? size_t(CIMAPConnection::kAheadBytes) * 3 / 10
                                             : size_t(200 * i);
            s_server->AddMessage("dave", Numbered("dave", i, size));
        }
        for (int i = 1; i <= 6; ++i) s_server->AddMessage("frank", Numbered("frank", i, 100));
        // Forty messages of an eighth of the window each come to five windows, so most of them
        // cannot be fetched ahead at once.
        for (int i = 1; i <= 40; ++i)
            s_server->AddMessage("gina", Numbered("gina", i, size_t(CIMAPConnection::kAheadBytes) / 8));
        // The connections of these tests check the server's certificate, so the test authority has
        // to be trusted before the first of them.
        CTestCertificates::Get().TrustInThisProcess();
    }
    static void TearDownTestSuite() { s_server.reset(); }
    void SetUp() override
    {
        KV_REQUIRE_TOOL(CDovecotServer::Available(), "dovecot-imapd and dovecot-pop3d");
        ASSERT_TRUE(s_server) << s_error;
    }
    // Connects with TLS from the first byte on the Imaps port, or on the plain port, where the
    // connection turns secure by STARTTLS. A failure is only recorded, because ASSERT cannot be
    // used in a function that returns a value; the caller still gets an object, and its login
    // check stops the test.
    static std::unique_ptr<CIMAPConnection> Connected(bool tls)
    {
        auto imap = std::make_unique<CIMAPConnection>();
        imap->SetSSL(tls);
        const uint16_t port = s_server->Port(tls ? CDovecotServer::Imaps : CDovecotServer::Imap);
        EXPECT_TRUE(imap->Connect("localhost", port, 10000)) << imap->GetFailure();
        return imap;
    }

    // Whole lines are added until the size is reached, so the text can be a little longer than
    // asked. Each line names its offset and its message, so a body that is shifted, cut or mixed
    // with another one does not compare equal.
    static std::string Numbered(const std::string& user, int i, size_t size)
    {
        std::string text = "From: s@example.org\nSubject: " + user + " " + std::to_string(i) + "\n\n";
        while (text.size() < size) text += "line " + std::to_string(text.size()) + " of message " + std::to_string(i) + "\n";
        return text;
    }
    // The subjects and header texts of the user's messages by number, fetched one at a time.
    static void Headers(const std::string& user, std::vector<std::string>& subjects, std::vector<std::string>& headers)
    {
        auto imap = Connected(false);
        ASSERT_TRUE(imap->Login(user, user)) << imap->GetFailure();
        // One more than the count, so that the message number is the index; entry 0 stays empty.
        // The tests look messages up by subject through this table and need not assume that the
        // server numbers them in the order they were added.
        subjects.assign(size_t(imap->GetMessageCount()) + 1, std::string());
        headers = subjects;
        for (int n = 1; n <= imap->GetMessageCount(); ++n) {
            const std::unique_ptr<CInternetMessage> top = imap->RetrieveTop(n, 0);
            ASSERT_TRUE(top) << imap->GetFailure();
            subjects[size_t(n)] = top->GetHeader("Subject");
            headers[size_t(n)] = top->GetHeader("From") + "|" + top->GetHeader("Subject");
        }
        EXPECT_TRUE(imap->Quit());
    }
    // The bodies on the wire of the user's messages by subject, read while no session renames
    // the files.
    static std::map<std::string, std::string> WireBodies(const std::string& user)
    {
        std::map<std::string, std::string> bodies;
        for (const std::string& text : s_server->Messages(user)) {
            // 10 is the length of the searched text with its line break. The break in front means
            // that the subject must not be the first line, which holds for the texts made by
            // Numbered.
            const size_t subject = text.find("\nSubject: ") + 10;
            const std::string wire = CDovecotServer::AsWire(text);
            // The body starts 4 characters after the start of the blank line's "\r\n\r\n". Two
            // messages with the same subject would overwrite each other here, so the subjects have
            // to be unique.
            bodies[text.substr(subject, text.find('\n', subject) - subject)] = wire.substr(wire.find("\r\n\r\n") + 4);
        }
        return bodies;
    }

    static std::unique_ptr<CDovecotServer> s_server;
    static std::string s_error;
};
std::unique_ptr<CDovecotServer> ImapDovecot::s_server;
std::string ImapDovecot::s_error;

TEST_F(ImapDovecot, LogsInOverTlsAfterStartTlsAndByCramMd5)
{
    struct Case
    {
        const char* user;
        const char* password;
        bool tls;
        bool secure;
        int messages;
    };
    // Each user logs in once over each kind of connection. Three of the six cases use LoginSecure,
    // which is the number looked for in the log at the end.
    const Case cases[] = {
        {"alice", "secret", false, false, 2},   {"alice", "secret", true, true, 2},
        {"bob", kUtf8Password, false, false, 1}, {"bob", kUtf8Password, true, true, 1},
        {"CORP\\carol", "c4rol", true, false, 1}, {"CORP\\carol", "c4rol", false, true, 1},
    };
    for (const Case& c : cases) {
        const std::string what =
            std::string(c.user) + (c.tls ? " TLS" : " STARTTLS") + (c.secure ? " AUTHENTICATE" : " LOGIN");
        auto imap = Connected(c.tls);
        // Holds for both values of tls: the plain port must have been upgraded by the time Connect
        // returns, before a password is sent.
        EXPECT_TRUE(imap->IsSecure()) << what;
        EXPECT_TRUE(imap->IsIMAP4()) << what;
        // NTLM is passed as the method, yet the server's log must show CRAM-MD5 for these logins.
        const bool in = c.secure ? imap->LoginSecure(c.user, c.password, "NTLM") : imap->Login(c.user, c.password);
        ASSERT_TRUE(in) << what << ": " << imap->GetFailure();
        EXPECT_TRUE(imap->IsSelected()) << what;
        EXPECT_EQ(imap->GetMessageCount(), c.messages) << what;
        EXPECT_TRUE(imap->Quit()) << what;
    }
    const std::string log = s_server->Log();
    int secureLogins = 0;
    // Stepping one past each hit keeps find from returning it again. The 20 is the length of the
    // compared text and has to change with it. The log belongs to the shared server, so a secure
    // login in another test of this fixture would add to the count.
    for (size_t at = 0; (at = log.find("Login: user=<", at)) != std::string::npos; ++at)
        if (log.compare(log.find('>', at), 20, ">, method=CRAM-MD5, ") == 0) ++secureLogins;
    EXPECT_EQ(secureLogins, 3) << log;
}

TEST_F(ImapDovecot, KeysSizesAndFetchedTextsMatchTheMaildir)
{
    auto imap = Connected(false);
    ASSERT_TRUE(imap->Login("alice", "secret"));
    ASSERT_EQ(imap->GetMessageCount(), 2);
    // Sets, because the order of the files on disk need not be the order of the message numbers.
    std::set<std::string> bodies, expectedBodies;
    long expectedTotal = 0;
    for (const std::string& text : s_server->Messages("alice")) {
        const std::string wire = CDovecotServer::AsWire(text);
        expectedBodies.insert(wire.substr(wire.find("\r\n\r\n") + 4));
        // Sizes are counted as on the wire, header and body together, where each line ends in two
        // characters and not in one as in the file.
        expectedTotal += long(wire.size());
    }
    EXPECT_EQ(imap->GetTotalSize(), expectedTotal);
    // What follows the first colon of a key is the same for the whole mailbox: with validity 7 and
    // port 2000 it would be ":7|localhost:2000|alice". The part before the colon tells the
    // messages apart, which the count of distinct keys checks below.
    const std::string suffix = ":" + imap->GetUidValidity() + "|localhost:" +
                               std::to_string(s_server->Port(CDovecotServer::Imap)) + "|alice";
    std::set<std::string> keys;
    for (int n = 1; n <= 2; ++n) {
        std::string key;
        ASSERT_TRUE(imap->GetUID(n, key));
        EXPECT_EQ(key.substr(key.find(':')), suffix);
        keys.insert(key);
        const std::unique_ptr<CInternetMessage> top = imap->RetrieveTop(n, 0);
        ASSERT_TRUE(top);
        const std::unique_ptr<CInternetMessage> message = imap->Retrieve(n);
        ASSERT_TRUE(message) << imap->GetFailure();
        EXPECT_EQ(top->GetHeader("Subject"), message->GetHeader("Subject"));
        bodies.insert(message->Body());
    }
    EXPECT_EQ(keys.size(), 2u);
    EXPECT_EQ(bodies, expectedBodies);
    EXPECT_TRUE(imap->Quit());
}

TEST_F(ImapDovecot, StoreAndCloseRemoveTheMarkedMessages)
{
    auto imap = Connected(true);
    ASSERT_TRUE(imap->Login("erin", "erin"));
    ASSERT_EQ(imap->GetMessageCount(), 3);
    // Delete only marks a message, so the numbers of those after it do not move and the loop can
    // go on to 3.
    for (int n = 1; n <= 3; ++n) {
        const std::unique_ptr<CInternetMessage> top = imap->RetrieveTop(n, 0);
        ASSERT_TRUE(top);
        if (top->GetHeader("Subject") == "remove") {
            EXPECT_TRUE(imap->Delete(n));
        }
    }
    EXPECT_EQ(s_server->Messages("erin").size(), 3u); // marked, not yet removed
    EXPECT_TRUE(imap->Quit());                        // CLOSE, then LOGOUT
    const std::vector<std::string> left = s_server->Messages("erin");
    ASSERT_EQ(left.size(), 1u);
    EXPECT_NE(left[0].find("Subject: keep"), std::string::npos);
}

// The receive loop's pattern: header, then the whole message; some messages passed over, some
// deleted while fetches are ahead.
TEST_F(ImapDovecot, PlannedFetchesKeepTheOrderThroughHeadersSkipsAndDeletes)
{
    std::vector<std::string> subjects, headers;
    Headers("dave", subjects, headers);
    ASSERT_EQ(subjects.size(), 41u);
    std::map<std::string, std::string> bodies = WireBodies("dave");
    ASSERT_EQ(bodies.size(), 40u);
    auto imap = Connected(false);
    ASSERT_TRUE(imap->Login("dave", "dave"));
    std::vector<int> all;
    for (int n = 1; n <= 40; ++n) all.push_back(n);
    // The plan names all forty, also those the loop will pass over, so replies that nobody asks
    // for arrive between the wanted ones.
    imap->PlanRetrieves(all);
    size_t deleted = 0;
    for (int n = 1; n <= 40; ++n) {
        // Leaves out 3, 10, 17, 24, 31 and 38. Their planned fetches must not be handed out as the
        // answer for the next number.
        if (n % 7 == 3) continue;
        const std::unique_ptr<CInternetMessage> top = imap->RetrieveTop(n, 0);
        ASSERT_TRUE(top) << n << ": " << imap->GetFailure();
        EXPECT_EQ(top->GetHeader("From") + "|" + top->GetHeader("Subject"), headers[size_t(n)]) << n;
        const std::unique_ptr<CInternetMessage> message = imap->Retrieve(n);
        ASSERT_TRUE(message) << n << ": " << imap->GetFailure();
        EXPECT_EQ(message->GetHeader("Subject"), subjects[size_t(n)]) << n;
        EXPECT_EQ(message->Body(), bodies[subjects[size_t(n)]]) << n;
        // Of the eight multiples of 5, message 10 was passed over above, so seven are deleted and
        // 33 remain after Quit.
        if (n % 5 == 0) {
            EXPECT_TRUE(imap->Delete(n)) << n << ": " << imap->GetFailure();
            ++deleted;
        }
    }
    EXPECT_TRUE(imap->Quit());
    EXPECT_EQ(s_server->Messages("dave").size(), 40u - deleted);
}

TEST_F(ImapDovecot, AMessageGoneInThePipelineFailsAloneAndTheRestFollow)
{
    std::vector<std::string> subjects, headers;
    Headers("frank", subjects, headers);
    ASSERT_EQ(subjects.size(), 7u);
    auto imap = Connected(false);
    ASSERT_TRUE(imap->Login("frank", "frank"));
    // Another client takes message 3 away underneath this session.
    size_t removed = 0;
    // The session has already counted six messages when the file goes, so its number 3 now points
    // at nothing. A Maildir keeps mail in "new" until a client has seen it and in "cur"
    // afterwards, so both are searched. The file is found by the subject the server gave for
    // number 3, and exactly one must match.
    for (const char* folder : {"/new", "/cur"})
        for (const auto& entry : std::filesystem::directory_iterator(s_server->Maildir("frank") + folder)) {
            std::ifstream in(entry.path(), std::ios::binary);
            const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            if (text.find("\nSubject: " + subjects[3] + "\n") != std::string::npos)
                removed += std::filesystem::remove(entry.path()) ? 1 : 0;
        }
    ASSERT_EQ(removed, 1u);
    imap->PlanRetrieves({1, 2, 3, 4, 5, 6});
    for (int n = 1; n <= 6; ++n) {
        const std::unique_ptr<CInternetMessage> message = imap->Retrieve(n);
        if (n == 3) {
            // Only this fetch fails: the server's answer ends up in the failure text, the
            // connection stays up, and the replies for 4 to 6 must still go to their own numbers.
            EXPECT_EQ(message, nullptr);
            EXPECT_NE(imap->GetFailure().find("EXPUNGEISSUED"), std::string::npos) << imap->GetFailure();
            EXPECT_TRUE(imap->IsConnected());
            continue;
        }
        ASSERT_TRUE(message) << n << ": " << imap->GetFailure();
        EXPECT_EQ(message->GetHeader("Subject"), subjects[size_t(n)]) << n;
    }
    EXPECT_TRUE(imap->Quit()) << imap->GetFailure();
}

TEST_F(ImapDovecot, AnAbortWithFetchesAheadLeavesAPromptCleanGoodbye)
{
    // The flag outlives a single connection, so it is cleared here and again before the second
    // session.
    MailAbortRequested = false;
    auto imap = Connected(false);
    ASSERT_TRUE(imap->Login("gina", "gina"));
    ASSERT_EQ(imap->GetMessageCount(), 40);
    std::vector<int> all;
    for (int n = 1; n <= 40; ++n) all.push_back(n);
    imap->PlanRetrieves(all);
    // Gets the fetches ahead going, so that the abort meets a connection with replies still to
    // come.
    ASSERT_TRUE(imap->Retrieve(1)) << imap->GetFailure();
    AbortMailConnections();
    auto start = std::chrono::steady_clock::now();
    // Takes start by reference, so setting start anew below restarts the clock for Quit.
    auto ms = [&] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    };
    // Past the window (eight messages fill it): its fetch cannot go out any more.
    EXPECT_EQ(imap->Retrieve(30), nullptr);
    EXPECT_NE(imap->GetFailure().find("aborted"), std::string::npos) << imap->GetFailure();
    // The abort has to end the call at once and not let it wait for a timeout.
    EXPECT_LT(ms(), 1000);
    start = std::chrono::steady_clock::now();
    EXPECT_TRUE(imap->Quit()) << imap->GetFailure(); // the fetches ahead are read off, then CLOSE and LOGOUT
    EXPECT_LT(ms(), 2000);
    MailAbortRequested = false;
    auto again = Connected(false);
    ASSERT_TRUE(again->Login("gina", "gina"));
    // The aborted session marked nothing, so its CLOSE must have removed nothing.
    EXPECT_EQ(again->GetMessageCount(), 40);
    EXPECT_TRUE(again->Quit());
}

TEST(ImapDovecotTls, BadCertificatesFailWithTheirReason)
{
    KV_REQUIRE_TOOL(CDovecotServer::Available(), "dovecot-imapd and dovecot-pop3d");
    // With the test authority trusted, the wrong name and the expired date are what fails, and not
    // an unknown issuer, which is left to the third certificate.
    CTestCertificates::Get().TrustInThisProcess();
    for (const auto& [certificate, reason] : {std::pair{CTestCertificates::WrongName, "hostname mismatch"},
                                              std::pair{CTestCertificates::Expired, "expired"},
                                              std::pair{CTestCertificates::UnknownCa, "issuer"}}) {
        // A server has one certificate from its start, so each round starts its own, and it is
        // destroyed at the end of the round.
        CDovecotServer server;
        ASSERT_TRUE(server.Start({{"alice", "secret"}}, certificate)) << server.Error();
        // The certificate must be refused both with TLS from the start and after STARTTLS, and
        // already in Connect, before any login.
        for (bool tls : {true, false}) {
            CIMAPConnection imap;
            imap.SetSSL(tls);
            EXPECT_FALSE(imap.Connect("localhost", server.Port(tls ? CDovecotServer::Imaps : CDovecotServer::Imap), 10000));
            EXPECT_NE(imap.GetFailure().find(reason), std::string::npos) << imap.GetFailure();
        }
    }
}

} // namespace
