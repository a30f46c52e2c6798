#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "mail_protocols/ImapConnection.h"
#include "mail_protocols/InternetMessage.h"
#include "support/DovecotServer.h"
#include "support/TestCertificates.h"

namespace {

const char* const kUtf8Password = "p\xc3\xa4ssw\xc3\xb6rd\xe2\x9c\x93";

class ImapDovecot : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        if (!CDovecotServer::Available()) return;
        s_server = std::make_unique<CDovecotServer>();
        if (!s_server->Start({{"alice", "secret"}, {"bob", kUtf8Password}, {"CORP\\carol", "c4rol"}, {"erin", "erin"}})) {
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
        CTestCertificates::Get().TrustInThisProcess();
    }
    static void TearDownTestSuite() { s_server.reset(); }
    void SetUp() override
    {
        if (!CDovecotServer::Available()) GTEST_SKIP() << "dovecot is not installed";
        ASSERT_TRUE(s_server) << s_error;
    }
    static std::unique_ptr<CIMAPConnection> Connected(bool tls)
    {
        auto imap = std::make_unique<CIMAPConnection>();
        imap->SetSSL(tls);
        const uint16_t port = s_server->Port(tls ? CDovecotServer::Imaps : CDovecotServer::Imap);
        EXPECT_TRUE(imap->Connect("localhost", port, 10000)) << imap->GetFailure();
        return imap;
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
    const Case cases[] = {
        {"alice", "secret", false, false, 2},   {"alice", "secret", true, true, 2},
        {"bob", kUtf8Password, false, false, 1}, {"bob", kUtf8Password, true, true, 1},
        {"CORP\\carol", "c4rol", true, false, 1}, {"CORP\\carol", "c4rol", false, true, 1},
    };
    for (const Case& c : cases) {
        const std::string what =
            std::string(c.user) + (c.tls ? " TLS" : " STARTTLS") + (c.secure ? " AUTHENTICATE" : " LOGIN");
        auto imap = Connected(c.tls);
        EXPECT_TRUE(imap->IsSecure()) << what;
        EXPECT_TRUE(imap->IsIMAP4()) << what;
        const bool in = c.secure ? imap->LoginSecure(c.user, c.password, "NTLM") : imap->Login(c.user, c.password);
        ASSERT_TRUE(in) << what << ": " << imap->GetFailure();
        EXPECT_TRUE(imap->IsSelected()) << what;
        EXPECT_EQ(imap->GetMessageCount(), c.messages) << what;
        EXPECT_TRUE(imap->Quit()) << what;
    }
    const std::string log = s_server->Log();
    int secureLogins = 0;
    for (size_t at = 0; (at = log.find("Login: user=<", at)) != std::string::npos; ++at)
        if (log.compare(log.find('>', at), 20, ">, method=CRAM-MD5, ") == 0) ++secureLogins;
    EXPECT_EQ(secureLogins, 3) << log;
}

TEST_F(ImapDovecot, KeysSizesAndFetchedTextsMatchTheMaildir)
{
    auto imap = Connected(false);
    ASSERT_TRUE(imap->Login("alice", "secret"));
    ASSERT_EQ(imap->GetMessageCount(), 2);
    std::set<std::string> bodies, expectedBodies;
    long expectedTotal = 0;
    for (const std::string& text : s_server->Messages("alice")) {
        const std::string wire = CDovecotServer::AsWire(text);
        expectedBodies.insert(wire.substr(wire.find("\r\n\r\n") + 4));
        expectedTotal += long(wire.size());
    }
    EXPECT_EQ(imap->GetTotalSize(), expectedTotal);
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

TEST(ImapDovecotTls, BadCertificatesFailWithTheirReason)
{
    if (!CDovecotServer::Available()) GTEST_SKIP() << "dovecot is not installed";
    CTestCertificates::Get().TrustInThisProcess();
    for (const auto& [certificate, reason] : {std::pair{CTestCertificates::WrongName, "hostname mismatch"},
                                              std::pair{CTestCertificates::Expired, "expired"},
                                              std::pair{CTestCertificates::UnknownCa, "issuer"}}) {
        CDovecotServer server;
        ASSERT_TRUE(server.Start({{"alice", "secret"}}, certificate)) << server.Error();
        for (bool tls : {true, false}) {
            CIMAPConnection imap;
            imap.SetSSL(tls);
            EXPECT_FALSE(imap.Connect("localhost", server.Port(tls ? CDovecotServer::Imaps : CDovecotServer::Imap), 10000));
            EXPECT_NE(imap.GetFailure().find(reason), std::string::npos) << imap.GetFailure();
        }
    }
}

} // namespace
