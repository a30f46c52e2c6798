// Logins that never send a password in the clear, and certificates the user judges: scripted
// servers on loopback record every line they receive.
#include <gtest/gtest.h>

#include <openssl/ssl.h>
#include <poll.h>

#include <atomic>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "mail_protocols/ImapConnection.h"
#include "mail_protocols/MailAccount.h"
#include "mail_protocols/MailAuth.h"
#include "mail_protocols/MailProtocolsHost.h"
#include "mail_protocols/MailReceive.h"
#include "mail_protocols/Pop3Connection.h"
#include "mail_protocols/SmtpConnection.h"
#include "platform/UiBridge.h"
#include "support/ScopedHost.h"
#include "support/ScriptServer.h"
#include "support/TestCertificates.h"
#include "support/TestMessageHost.h"

namespace {

constexpr const char* kPassword = "s3cret-pw";

// Whether any line the server received holds the password, as it is or in base64.
bool PasswordReached(const std::vector<std::string>& lines)
{
    // The base64 form is looked for as well, since AUTH LOGIN sends the password encoded on a line
    // of its own, where the plain text would not be found.
    const std::string encoded = EncodeAuthLine(kPassword);
    for (const std::string& line : lines)
        if (line.find(kPassword) != std::string::npos || line.find(encoded) != std::string::npos) return true;
    return false;
}

bool AnyLineStartsWith(const std::vector<std::string>& lines, const std::string& start)
{
    for (const std::string& line : lines)
        if (line.rfind(start, 0) == 0) return true;
    return false;
}

std::string ImapTag(const std::string& line) { return line.substr(0, line.find(' ')); }

// An IMAP server with the given capabilities that takes any login.
CDialogueServer::Answer ImapAnswers(const std::string& capabilities)
{
    return [capabilities](const std::string& line) -> std::string {
        const std::string tag = ImapTag(line);
        // The smaller of the two keeps substr in range for a line that is only a tag: for "a1" the
        // start is 2, not 3, and the command is empty.
        const std::string command = line.substr(std::min(line.size(), tag.size() + 1));
        if (command == "CAPABILITY") return "* CAPABILITY " + capabilities + "\r\n" + tag + " OK done\r\n";
        // A client that sends a name or password as a literal announces it with a brace and waits
        // for a line starting with "+" before it goes on.
        if (command.rfind("LOGIN ", 0) == 0 || line.find('{') != std::string::npos) return "+ go on\r\n";
        if (command == "LOGOUT") return "* BYE\r\n" + tag + " OK bye\r\n<close>";
        return tag + " OK\r\n";
    };
}

// Shared by the plain and the TLS servers below. CAPA lists no STLS, which is what makes the plain
// server look like one whose offer was taken out. The close mark asks the server to end the talk
// after the reply; the TLS servers here cut it off before sending.
std::string Pop3Answers(const std::string& line)
{
    if (line == "CAPA") return "+OK\r\nUSER\r\nUIDL\r\n.\r\n";
    if (line.rfind("USER ", 0) == 0 || line.rfind("PASS ", 0) == 0) return "+OK\r\n";
    if (line == "STAT") return "+OK 0 0\r\n";
    if (line == "QUIT") return "+OK bye\r\n<close>";
    return "-ERR unknown\r\n";
}

// EHLO offers CRAM-MD5 and LOGIN but no STARTTLS. The response to the CRAM-MD5 challenge matches
// no branch and falls to the 535 at the end, so that method fails and a client willing to fall
// back would go on to AUTH LOGIN.
std::string SmtpAnswers(const std::string& line)
{
    if (line.rfind("EHLO ", 0) == 0) return "250-mail.example\r\n250 AUTH CRAM-MD5 LOGIN\r\n";
    if (line == "AUTH CRAM-MD5") return "334 PDEyMzQ1LjY3ODlAbWFpbC5leGFtcGxlPg==\r\n";
    if (line == "AUTH LOGIN") return "334 VXNlcm5hbWU6\r\n";
    if (line == EncodeAuthLine("u")) return "334 UGFzc3dvcmQ6\r\n"; // the password would come next
    if (line == "QUIT") return "221 bye\r\n<close>";
    return "535 authentication refused\r\n";
}

// A server that no longer offers STARTTLS (someone between took the offer out) gets no password
// from an account that requires TLS: the connect fails with the reason, before any login.
TEST(LoginSecurity, AStrippedTlsOfferGetsNoPassword)
{
    struct Case
    {
        const char* what;
        const char* greeting;
        CDialogueServer::Answer answers;
        // make and logIn of a row name the same class, which is what makes the static_cast from
        // the base valid; a new row must keep to that.
        std::function<std::unique_ptr<CTCPConnection>()> make;
        std::function<bool(CTCPConnection&)> logIn;
    };
    const Case cases[] = {
        {"POP3", "+OK ready\r\n", Pop3Answers, [] { return std::make_unique<CPOP3Connection>(); },
         [](CTCPConnection& c) { return static_cast<CPOP3Connection&>(c).Login("u", kPassword); }},
        {"IMAP", "* OK ready\r\n", ImapAnswers("IMAP4rev1 AUTH=PLAIN"), [] { return std::make_unique<CIMAPConnection>(); },
         [](CTCPConnection& c) { return static_cast<CIMAPConnection&>(c).Login("u", kPassword); }},
        {"SMTP", "220 mail.example\r\n", SmtpAnswers, [] { return std::make_unique<CSMTPConnection>(); },
         [](CTCPConnection& c) { return static_cast<CSMTPConnection&>(c).Authenticate("u", kPassword); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Required: the connect itself fails and says why.
        {
            CDialogueServer server(c.greeting, c.answers);
            auto connection = c.make();
            // Set before Connect, so the missing offer is found while connecting. The login tried
            // afterwards on the failed connection must be refused too.
            connection->SetRequireTls(true);
            EXPECT_FALSE(connection->Connect("127.0.0.1", server.Port(), 5000));
            EXPECT_TRUE(connection->TlsWasMissing());
            EXPECT_EQ(connection->GetReply(), kTlsMissingText);
            EXPECT_FALSE(c.logIn(*connection));
            // The client goes first, so the record read after Finish covers whatever it sent up to
            // its end.
            connection.reset();
            server.Finish();
            EXPECT_FALSE(PasswordReached(server.Received()));
            for (const std::string& line : server.Received())
                EXPECT_EQ(line.find("LOGIN"), std::string::npos) << line;
            EXPECT_FALSE(AnyLineStartsWith(server.Received(), "USER")) << "not even the user name";
        }
        // A login asked for on a plain line that must be secure is refused before it starts.
        {
            CDialogueServer server(c.greeting, c.answers);
            auto connection = c.make();
            ASSERT_TRUE(connection->Connect("127.0.0.1", server.Port(), 5000)) << connection->GetError();
            // Set only after a plain connect has succeeded, so the refusal has to come from the
            // login itself and not from Connect.
            connection->SetRequireTls(true);
            EXPECT_FALSE(c.logIn(*connection));
            EXPECT_EQ(connection->GetReply(), kTlsMissingText);
            connection.reset();
            server.Finish();
            EXPECT_FALSE(PasswordReached(server.Received()));
        }
    }
}

// The scripted server would go along with a LOGIN, as its answers do not look at the capabilities;
// the refusal must therefore come from the client, before such a line is sent.
TEST(LoginSecurity, ImapSendsNoLoginWhenTheServerDisablesIt)
{
    CDialogueServer server("* OK ready\r\n", ImapAnswers("IMAP4rev1 LOGINDISABLED AUTH=GSSAPI"));
    CIMAPConnection imap;
    ASSERT_TRUE(imap.Connect("127.0.0.1", server.Port(), 5000)) << imap.GetFailure();
    EXPECT_TRUE(imap.HasCapability("logindisabled"));
    // Capabilities compare as whole words and without regard to case: LOGIN is no match for the
    // start of LOGINDISABLED.
    EXPECT_FALSE(imap.HasCapability("LOGIN"));
    EXPECT_FALSE(imap.Login("u", kPassword));
    EXPECT_NE(imap.GetReply().find("LOGINDISABLED"), std::string::npos) << imap.GetReply();
    imap.Close();
    server.Finish();
    EXPECT_FALSE(PasswordReached(server.Received()));
    for (const std::string& line : server.Received()) EXPECT_EQ(line.find("LOGIN"), std::string::npos) << line;
}

// CRAM-MD5 refused on a plain line: the password itself (AUTH LOGIN) never follows.
TEST(LoginSecurity, SmtpOnAPlainLineNeverFallsBackFromARefusedCramMd5)
{
    CDialogueServer server("220 mail.example\r\n", SmtpAnswers);
    {
        CSMTPConnection smtp;
        ASSERT_TRUE(smtp.Connect("127.0.0.1", server.Port(), 5000)) << smtp.GetError();
        EXPECT_FALSE(smtp.Authenticate("u", kPassword));
        // The server's own refusal reaches the caller. The code alone does not tell which method
        // was tried, as AUTH LOGIN would end in 535 too; the record below does.
        EXPECT_EQ(GetReplyCode(smtp.GetReply()), 535);
        EXPECT_FALSE(smtp.AuthSspi("u", kPassword, "NTLM")); // falls to the same rule
    }
    server.Finish();
    // Proves that a login was tried at all; without it the two checks below would pass for a
    // client that sent nothing.
    EXPECT_TRUE(AnyLineStartsWith(server.Received(), "AUTH CRAM-MD5"));
    EXPECT_FALSE(AnyLineStartsWith(server.Received(), "AUTH LOGIN"));
    EXPECT_FALSE(PasswordReached(server.Received()));
}

// A POP3 server that upgrades by STLS to TLS with the given certificate, then answers a login.
void Pop3WithStls(int fd, CTestCertificates::Server certificate, std::vector<std::string>& secureLines)
{
    CScriptServer::SendText(fd, "+OK ready\r\n");
    if (CScriptServer::ReceiveLine(fd) != "CAPA") return;
    CScriptServer::SendText(fd, "+OK\r\nSTLS\r\nUSER\r\n.\r\n");
    if (CScriptServer::ReceiveLine(fd) != "STLS") return;
    CScriptServer::SendText(fd, "+OK begin TLS\r\n");
    SSL_CTX* context = CTestCertificates::Get().NewServerContext(certificate);
    SSL* ssl = SSL_new(context);
    SSL_set_fd(ssl, fd);
    if (SSL_accept(ssl) == 1) {
        std::string line;
        char c;
        while (SSL_read(ssl, &c, 1) == 1) {
            if (c == '\r') continue;
            if (c != '\n') {
                line += c;
                continue;
            }
            secureLines.push_back(line);
            const std::string reply = line == "CAPA" ? "+OK\r\nUSER\r\n.\r\n" : Pop3Answers(line);
            line.clear();
            const bool last = reply.find("<close>") != std::string::npos;
            const std::string text = last ? reply.substr(0, reply.find("<close>")) : reply;
            SSL_write(ssl, text.data(), int(text.size()));
            if (last) break;
        }
        SSL_shutdown(ssl);
    }
    // SSL_set_fd leaves the socket with the caller, so freeing the SSL does not close it.
    SSL_free(ssl);
    SSL_CTX_free(context);
}

// Once STARTTLS succeeded with a server, the account requires TLS there: a later connection whose
// offer was stripped fails before the user name.
TEST(LoginSecurity, TlsOnceNegotiatedIsRequiredFromThenOn)
{
    CTestCertificates::Get().TrustInThisProcess();
    CMailAccount account;
    account.m_strName = "Learns";
    EXPECT_EQ(account.m_nPOP3RequireTLS, 0);
    {
        // Declared before the server whose thread fills it, so it outlives that thread, and read
        // only after Finish.
        std::vector<std::string> secure;
        CScriptServer server([&](int fd) { Pop3WithStls(fd, CTestCertificates::Localhost, secure); });
        CPOP3Connection pop3;
        account.PrepareConnectionSecurity(pop3, true);
        ASSERT_TRUE(pop3.Connect("localhost", server.Port(), 5000)) << pop3.GetFailure();
        EXPECT_TRUE(pop3.IsSecure());
        EXPECT_TRUE(pop3.Login("u", kPassword)) << pop3.GetFailure();
        // Hands the result of the connection to the account: the flag goes from 0 to 1, and the
        // next PrepareConnectionSecurity passes it on as a requirement.
        account.NoteConnectionSecurity(pop3, true);
        EXPECT_TRUE(pop3.Quit());
        server.Finish();
        EXPECT_TRUE(AnyLineStartsWith(secure, "PASS ")) << "the password went inside TLS";
    }
    EXPECT_EQ(account.m_nPOP3RequireTLS, 1);
    EXPECT_EQ(account.m_nSMTPRequireTLS, 0) << "the outgoing server is another one";

    CDialogueServer stripped("+OK ready\r\n", Pop3Answers);
    CPOP3Connection pop3;
    account.PrepareConnectionSecurity(pop3, true);
    EXPECT_FALSE(pop3.Connect("localhost", stripped.Port(), 5000));
    EXPECT_TRUE(pop3.TlsWasMissing());
    pop3.Close();
    stripped.Finish();
    // The whole record is compared, so anything after CAPA fails the test, be it USER or QUIT.
    EXPECT_EQ(stripped.Received(), std::vector<std::string>{"CAPA"});
}

// A POP3 server over TLS from the first byte that serves one connection after the other, each
// with the certificate chosen at its accept; it records what arrived inside TLS.
class CTlsPop3Server
{
public:
    // Port 0 in the zeroed address lets the system choose a free one, which getsockname reads
    // back. The thread starts last, when socket and port are set, and a client may connect at once
    // since the socket already listens.
    explicit CTlsPop3Server(CTestCertificates::Server certificate) : m_certificate(certificate)
    {
        m_listen = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(m_listen, reinterpret_cast<sockaddr*>(&address), sizeof address);
        listen(m_listen, 4);
        socklen_t length = sizeof address;
        getsockname(m_listen, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { Serve(); });
    }
    // The order matters: the flag ends the loop, join waits for it, and only then is the listening
    // socket closed, which the thread polls until then. A client still connected holds up the
    // join, because Converse reads until the other end closes or quits.
    ~CTlsPop3Server()
    {
        m_stop = true;
        m_thread.join();
        close(m_listen);
    }
    uint16_t Port() const { return m_port; }
    // Takes effect at the next accept, where a new context is made; a connection already running
    // keeps its certificate. The member is atomic, as the test's thread writes it while the
    // server's thread reads.
    void Use(CTestCertificates::Server certificate) { m_certificate = certificate; }
    // Returns a copy taken under the lock, so the caller can go through it while the server
    // records more.
    std::vector<std::string> Lines()
    {
        std::lock_guard<std::mutex> hold(m_lock);
        return m_lines;
    }

private:
    void Serve()
    {
        while (!m_stop) {
            pollfd entry = {m_listen, POLLIN, 0};
            // Wakes after 50 ms without a client to look at m_stop; a plain accept would block for
            // good when none comes. Time-outs and errors alike just go round again.
            if (poll(&entry, 1, 50) <= 0) continue;
            const int fd = accept(m_listen, nullptr, nullptr);
            if (fd < 0) continue;
            SSL_CTX* context = CTestCertificates::Get().NewServerContext(m_certificate);
            SSL* ssl = SSL_new(context);
            SSL_set_fd(ssl, fd);
            // After a failed handshake Converse is skipped, so no line is recorded for a client
            // that broke off over the certificate.
            if (SSL_accept(ssl) == 1) Converse(ssl);
            SSL_free(ssl);
            SSL_CTX_free(context);
            close(fd);
        }
    }
    void Converse(SSL* ssl)
    {
        const std::string greeting = "+OK secure\r\n";
        SSL_write(ssl, greeting.data(), int(greeting.size()));
        std::string line;
        char c;
        while (SSL_read(ssl, &c, 1) == 1) {
            if (c == '\r') continue;
            if (c != '\n') {
                line += c;
                continue;
            }
            {
                std::lock_guard<std::mutex> hold(m_lock);
                m_lines.push_back(line);
            }
            std::string reply = Pop3Answers(line);
            line.clear();
            // This local hides the socket call of the same name inside the loop. The mark is cut
            // off and the rest sent before the loop ends, so QUIT still gets its +OK.
            const size_t close = reply.find("<close>");
            if (close != std::string::npos) reply.erase(close);
            SSL_write(ssl, reply.data(), int(reply.size()));
            if (close != std::string::npos) break;
        }
        SSL_shutdown(ssl);
    }

    int m_listen = -1;
    uint16_t m_port = 0;
    std::atomic<CTestCertificates::Server> m_certificate;
    std::atomic<bool> m_stop{false};
    std::mutex m_lock;
    std::vector<std::string> m_lines;
    std::thread m_thread;
};

// Worked out here from the certificate itself, to compare with what the account code reports.
// Upper-case hex pairs are joined by colons: bytes 0A and FF give "0A:FF", and the 32 bytes of
// SHA-256 make 95 characters.
std::string Fingerprint(X509* certificate)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    X509_digest(certificate, EVP_sha256(), digest, &size);
    std::string text;
    char pair[4];
    for (unsigned int i = 0; i < size; ++i) {
        snprintf(pair, sizeof pair, i ? ":%02X" : "%02X", digest[i]);
        text += pair;
    }
    return text;
}

// Answers the certificate question from a list (refusing once it is used up) and records it.
class CCertificatePrompts : public IMailPrompts
{
public:
    bool AskAcceptCertificate(CMailCertificateQuestion& question) override
    {
        onUiThread = onUiThread && IsUiThread();
        // Stored before the answer is looked up, so a question that was not expected still shows
        // in the count, and is refused when no answer is left.
        asked.push_back(question);
        if (answers.empty()) return false;
        const bool answer = answers.front();
        answers.erase(answers.begin());
        return answer;
    }
    bool AskUserAndPassword(CMailPasswordQuestion& question) override
    {
        passwordPrompts.push_back(question.prompt);
        // An empty list acts as a user who cancels. The prompt is recorded before that, so
        // unwanted questions can be counted.
        if (passwords.empty()) return false;
        question.password = passwords.front();
        question.remember = false;
        passwords.erase(passwords.begin());
        return true;
    }
    std::vector<bool> answers;
    std::vector<CMailCertificateQuestion> asked;
    std::vector<std::string> passwords;
    std::vector<std::string> passwordPrompts;
    bool onUiThread = true;
};

class LoginSecurityEngine : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CTestCertificates::Get().TrustInThisProcess();
        m_messages.showMessage = [this](const std::string& text, unsigned) {
            m_shown.push_back(text);
            return 1;
        };
        m_account.m_strName = "Pinned";
        m_account.m_strPOP3Server = "localhost";
        m_account.m_strPOP3ServerUser = "u";
        m_account.m_strPOP3ServerPassword = kPassword;
        m_account.m_nTimeout = 5000;
    }
    // The account's connect and login on a worker, as the receive thread makes it, while this
    // thread answers the questions.
    bool ConnectOnWorker(uint16_t port, bool ssl)
    {
        m_account.m_nPOP3Port = port;
        m_account.m_nPOP3UseSSL = ssl;
        // done is atomic because both threads use it while the worker runs; connected is a plain
        // bool, as it is read only after join.
        std::atomic<bool> done{false};
        bool connected = false;
        std::thread worker([&] {
            CPOP3Connection pop3;
            pop3.SetSSL(ssl);
            connected = m_account.ConnectIncoming(pop3, nullptr);
            if (connected) pop3.Quit();
            done = true;
        });
        // The loop must run while the worker connects: the worker's questions are answered on this
        // thread, so joining straight away would leave each waiting for the other.
        EXPECT_TRUE(m_loop.RunUntil([&] { return done.load(); }, 30000));
        worker.join();
        return connected;
    }

    CTestUiLoop m_loop;
    CTestMessageHost m_messages;
    std::vector<std::string> m_shown;
    CCertificatePrompts m_prompts;
    // Members are destroyed in reverse order, so the scope lets go of the prompts before m_prompts
    // itself is gone. It must stay declared after it.
    CScopedHost<IMailPrompts> m_promptsScope{MailProtocolsHost().prompts, &m_prompts};
    CMailAccount m_account;
};

// The refused certificate is put to the user with its particulars; accepted, it is kept with the
// account and only it is taken after; a changed one is asked about again.
TEST_F(LoginSecurityEngine, ACertificateAcceptedOnceIsPinnedAndAChangedOneAsksAgain)
{
    CTlsPop3Server server(CTestCertificates::UnknownCa);
    m_prompts.answers = {true};
    ASSERT_TRUE(ConnectOnWorker(server.Port(), true));
    ASSERT_EQ(m_prompts.asked.size(), 1u);
    EXPECT_TRUE(m_prompts.onUiThread);
    // A reference into asked, which may move when another question is added, so it is used only
    // until the next connect.
    const CMailCertificateQuestion& first = m_prompts.asked[0];
    const std::string accepted = Fingerprint(CTestCertificates::Get().Cert(CTestCertificates::UnknownCa));
    EXPECT_EQ(first.certificate.sha256, accepted);
    EXPECT_EQ(first.server, "localhost:" + std::to_string(server.Port()));
    EXPECT_NE(first.certificate.subject.find("localhost"), std::string::npos) << first.certificate.subject;
    EXPECT_NE(first.certificate.issuer.find("Unknown Test CA"), std::string::npos) << first.certificate.issuer;
    EXPECT_FALSE(first.certificate.notBefore.empty());
    EXPECT_FALSE(first.certificate.notAfter.empty());
    EXPECT_NE(first.certificate.reason.find("issuer"), std::string::npos) << first.certificate.reason;
    EXPECT_FALSE(first.changed);
    const std::string text = DescribeRefusedCertificate(first);
    for (const std::string& part : {std::string("not trusted"), first.certificate.reason, first.certificate.subject,
                                    first.certificate.issuer, first.certificate.notAfter, accepted})
        EXPECT_NE(text.find(part), std::string::npos) << part << " in " << text;
    EXPECT_EQ(m_account.m_strPOP3AcceptedCertificate, accepted);
    EXPECT_TRUE(AnyLineStartsWith(server.Lines(), "PASS "));
    EXPECT_TRUE(m_shown.empty());

    // The same certificate again: taken without a question.
    ASSERT_TRUE(ConnectOnWorker(server.Port(), true));
    EXPECT_EQ(m_prompts.asked.size(), 1u);

    // Another untrusted certificate: asked again, and refused it keeps the old one.
    server.Use(CTestCertificates::Expired);
    const size_t linesBefore = server.Lines().size();
    // The single yes was used up by the first connect, so this question is refused.
    EXPECT_FALSE(ConnectOnWorker(server.Port(), true));
    ASSERT_EQ(m_prompts.asked.size(), 2u);
    // changed is set because a different fingerprint is already kept; the refusal leaves that one
    // in place.
    EXPECT_TRUE(m_prompts.asked[1].changed);
    EXPECT_EQ(m_prompts.asked[1].certificate.sha256,
              Fingerprint(CTestCertificates::Get().Cert(CTestCertificates::Expired)));
    EXPECT_NE(m_prompts.asked[1].certificate.reason.find("expired"), std::string::npos);
    EXPECT_EQ(m_account.m_strPOP3AcceptedCertificate, accepted);
    EXPECT_EQ(server.Lines().size(), linesBefore) << "nothing went to a certificate refused";
    EXPECT_TRUE(m_shown.empty()) << "no time-out advice for a certificate";

    // A trusted certificate is taken as always.
    server.Use(CTestCertificates::Localhost);
    EXPECT_TRUE(ConnectOnWorker(server.Port(), true));
    // This certificate differs from the kept fingerprint and yet raises no question: what is kept
    // adds to the normal trust and does not replace it.
    EXPECT_EQ(m_prompts.asked.size(), 2u);
}

class CEndOfReceive : public IMailReceiveEvents
{
public:
    void ReceiveEnded(bool) override { ended = true; }
    std::atomic<bool> ended{false};
};

// An automatic check asks nothing: it says why the certificate is refused and how to judge it.
TEST_F(LoginSecurityEngine, AnAutomaticCheckAsksNothingAboutACertificate)
{
    CTlsPop3Server server(CTestCertificates::UnknownCa);
    // The global list takes over this copy, so the result is read from g_pMailAccounts[0] below
    // and m_account stays as it was.
    auto account = std::make_unique<CMailAccount>(m_account);
    account->m_nPOP3Port = server.Port();
    account->m_nPOP3UseSSL = 1;
    std::vector<std::unique_ptr<CMailAccount>> accounts;
    accounts.push_back(std::move(account));
    g_pMailAccounts.Replace(std::move(accounts), 0);
    CEndOfReceive events;
    CScopedHost<IMailReceiveEvents> eventsScope(MailProtocolsHost().receiveEvents, &events);
    // A yes is ready on purpose: if a question were asked after all, it would be accepted, and the
    // kept fingerprint and the recorded lines would give it away.
    m_prompts.answers = {true};
    StartReceiveMessages(kReceiveFirstAccount, true, false);
    EXPECT_TRUE(m_loop.RunUntil([&] { return events.ended.load(); }, 30000));
    // First the thread is joined, then what it left for the UI thread is run, so the notice has
    // arrived when it is counted.
    JoinReceiveThread();
    m_loop.RunPending();
    EXPECT_TRUE(m_prompts.asked.empty());
    EXPECT_EQ(g_pMailAccounts[0]->m_strPOP3AcceptedCertificate, "");
    ASSERT_EQ(m_messages.notices.size(), 1u);
    const std::string& notice = m_messages.notices[0].second;
    EXPECT_NE(notice.find("not trusted"), std::string::npos) << notice;
    EXPECT_NE(notice.find(Fingerprint(CTestCertificates::Get().Cert(CTestCertificates::UnknownCa))), std::string::npos);
    EXPECT_NE(notice.find("by hand"), std::string::npos) << notice;
    EXPECT_TRUE(server.Lines().empty());
    // The list is global; it is emptied so that this account does not reach a later test.
    g_pMailAccounts.Clear();
}

// No TLS where the account requires it: the user is told why, no password is asked or sent.
TEST_F(LoginSecurityEngine, AStrippedOfferEndsTheLoginWithItsReason)
{
    CDialogueServer server("+OK ready\r\n", Pop3Answers);
    m_account.m_nPOP3RequireTLS = 1;
    EXPECT_FALSE(ConnectOnWorker(server.Port(), false));
    server.Finish();
    // The single message has to carry the real reason; advice to raise the time-out belongs to
    // other failures and would mislead here.
    ASSERT_EQ(m_shown.size(), 1u);
    EXPECT_NE(m_shown[0].find(kTlsMissingText), std::string::npos) << m_shown[0];
    EXPECT_EQ(m_shown[0].find("increase the Timeout"), std::string::npos) << m_shown[0];
    EXPECT_TRUE(m_prompts.passwordPrompts.empty());
    EXPECT_FALSE(PasswordReached(server.Received()));
}

// A password not remembered is asked once a run of the program, and again only when it failed.
TEST_F(LoginSecurityEngine, APasswordNotRememberedIsAskedOnceARun)
{
    CTlsPop3Server server(CTestCertificates::Localhost);
    m_account.m_nPOP3RememberPassword = 0;
    m_account.m_strPOP3ServerPassword.clear();
    // One password for two connects: a second prompt would find the list empty, act as a cancel
    // and fail the second connect. The fake also answers with remember off, so the account's flag
    // must still be 0 at the end.
    m_prompts.passwords = {kPassword};
    ASSERT_TRUE(ConnectOnWorker(server.Port(), true));
    ASSERT_TRUE(ConnectOnWorker(server.Port(), true));
    EXPECT_EQ(m_prompts.passwordPrompts.size(), 1u);
    EXPECT_EQ(m_account.m_nPOP3RememberPassword, 0);
    int passes = 0;
    // Adds 1 for each line that is exactly PASS with the password; two mean that the second login
    // sent it again without asking.
    for (const std::string& line : server.Lines()) passes += line == std::string("PASS ") + kPassword;
    EXPECT_EQ(passes, 2);
}

} // namespace
