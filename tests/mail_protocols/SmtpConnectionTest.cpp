#include "mail_protocols/SmtpConnection.h"

#include <gtest/gtest.h>
#include <openssl/ssl.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "mail_protocols/MimePart.h"
#include "support/ScriptServer.h"
#include "support/SmtpServer.h"
#include "support/TestCertificates.h"

namespace {

void TrustTestCa() { setenv("SSL_CERT_FILE", CTestCertificates::Get().CaFile().c_str(), 1); }

std::unique_ptr<CInternetMessagePart> MakeMessage(const std::string& to, const std::string& cc = "",
                                                  const std::string& bcc = "") {
    auto message = std::make_unique<CInternetMessagePart>();
    message->SetHeader("From", "Ann Sender <ann@korvane.test>");
    message->SetHeader("To", to);
    if (!cc.empty()) message->SetHeader("Cc", cc);
    if (!bcc.empty()) message->SetHeader("Bcc", bcc);
    message->SetHeader("Subject", "Hello");
    message->SetHeader("Content-Type", "text/plain; charset=us-ascii");
    message->SetBody("First line\r\n.a line that begins with a dot\r\n.\r\nLast line");
    return message;
}

// What WriteTo sends, each line as it would reach a server with the dot-stuffing undone.
class CRecordingWriter : public IMailLineWriter {
public:
    bool WriteString(std::string_view text) override {
        m_text.append(text);
        m_text += "\r\n";
        return true;
    }
    std::string Unstuffed() const {
        std::string out;
        size_t at = 0;
        while (at < m_text.size()) {
            size_t end = m_text.find("\r\n", at);
            end = end == std::string::npos ? m_text.size() : end + 2;
            std::string_view line(m_text.data() + at, end - at);
            if (!line.empty() && line[0] == '.') line.remove_prefix(1);
            out.append(line);
            at = end;
        }
        return out;
    }

private:
    std::string m_text;
};

std::string WireText(CInternetMessagePart& message) {
    CRecordingWriter writer;
    EXPECT_TRUE(message.WriteTo(&writer));
    return writer.Unstuffed();
}

std::vector<std::string> Matching(const std::vector<std::string>& lines, const std::string& prefix) {
    std::vector<std::string> found;
    for (const std::string& line : lines)
        if (line.compare(0, prefix.size(), prefix) == 0) found.push_back(line);
    return found;
}

class SmtpAgainstServer : public ::testing::Test {
protected:
    void Start(CSmtpServer::Options options) { ASSERT_TRUE(m_server.Start(options)); }
    bool Connect(CSMTPConnection& connection, bool ssl = false) {
        connection.SetSSL(ssl);
        return connection.Connect("localhost", m_server.Port(), 10000);
    }
    static CSmtpServer::Options WithCertificate(CSmtpServer::Options::Security security,
                                                CTestCertificates::Server which) {
        TrustTestCa();
        CSmtpServer::Options options;
        options.security = security;
        options.certFile = CTestCertificates::Get().CertFile(which);
        options.keyFile = CTestCertificates::Get().KeyFile(which);
        return options;
    }
    CSmtpServer m_server;
};

TEST_F(SmtpAgainstServer, ToCcAndBccEachGetTheMessageAsWriteToWritesIt) {
    Start({});
    CSMTPConnection connection;
    ASSERT_TRUE(Connect(connection)) << connection.GetError() << connection.GetReply();
    EXPECT_TRUE(connection.IsExtended());
    auto message = MakeMessage("Bob <bob@korvane.test>", "carol@korvane.test", "\"Dan, hidden\" <dan@korvane.test>");
    message->SetHeader("X-Korvane-Forward-To", "eve@korvane.test");
    ASSERT_TRUE(connection.SendMessage(*message)) << connection.GetReply();

    ASSERT_EQ(m_server.MessageCount(), 1);
    EXPECT_EQ(Matching(m_server.Envelope(1), "rcpt "),
              (std::vector<std::string>{"rcpt bob@korvane.test", "rcpt carol@korvane.test", "rcpt dan@korvane.test"}));
    EXPECT_EQ(Matching(m_server.Envelope(1), "mail_from "), std::vector<std::string>{"mail_from ann@korvane.test"});
    const std::string stored = m_server.Message(1);
    std::string expected = WireText(*message);
    // The forward header is never on the wire; the recording writer saw it.
    const size_t forward = expected.find("X-Korvane-Forward-To: eve@korvane.test\r\n");
    ASSERT_NE(forward, std::string::npos);
    expected.erase(forward, std::string("X-Korvane-Forward-To: eve@korvane.test\r\n").size());
    EXPECT_EQ(stored, expected);
    EXPECT_EQ(stored.find("Bcc"), std::string::npos);
    EXPECT_EQ(stored.find("dan@"), std::string::npos);
    EXPECT_NE(stored.find("\r\n.a line that begins with a dot\r\n.\r\nLast line\r\n"), std::string::npos);
    EXPECT_FALSE(message->GetHeader("Date").empty());
}

TEST_F(SmtpAgainstServer, ForwardHeaderNamesTheRecipientsOnlyForAFiltersForward) {
    Start({});
    CSMTPConnection connection;
    ASSERT_TRUE(Connect(connection));
    auto message = MakeMessage("bob@korvane.test");
    message->SetHeader("X-Korvane-Forward-To", "eve@korvane.test, frank@korvane.test");
    ASSERT_TRUE(connection.SendMessage(*message, false));
    ASSERT_TRUE(connection.SendMessage(*message, true));
    ASSERT_EQ(m_server.MessageCount(), 2);
    EXPECT_EQ(Matching(m_server.Envelope(1), "rcpt "), std::vector<std::string>{"rcpt bob@korvane.test"});
    EXPECT_EQ(Matching(m_server.Envelope(2), "rcpt "),
              (std::vector<std::string>{"rcpt eve@korvane.test", "rcpt frank@korvane.test"}));
    for (int n : {1, 2}) EXPECT_EQ(m_server.Message(n).find("X-Korvane-Forward-To"), std::string::npos) << n;
    // The send entry keeps its header for another attempt.
    EXPECT_EQ(message->GetHeader("X-Korvane-Forward-To"), "eve@korvane.test, frank@korvane.test");
}

TEST_F(SmtpAgainstServer, RefusedSecondRecipientStopsTheMessageBeforeData) {
    CSmtpServer::Options options;
    options.refuseRcpt = 2;
    Start(options);
    CSMTPConnection connection;
    ASSERT_TRUE(Connect(connection));
    auto message = MakeMessage("bob@korvane.test", "nobody@korvane.test, carol@korvane.test");
    EXPECT_FALSE(connection.SendMessage(*message));
    EXPECT_EQ(GetReplyCode(connection.GetReply()), 550) << connection.GetReply();
    EXPECT_EQ(Matching(m_server.Commands(), "RCPT").size(), 2u);
    EXPECT_FALSE(m_server.HasCommand("DATA"));
    EXPECT_EQ(m_server.MessageCount(), 0);
    // The next message on the same connection is taken.
    auto next = MakeMessage("bob@korvane.test");
    EXPECT_TRUE(connection.SendMessage(*next)) << connection.GetReply();
    EXPECT_EQ(m_server.MessageCount(), 1);
}

TEST_F(SmtpAgainstServer, AuthenticationRequiredThenLogin) {
    CSmtpServer::Options options;
    options.user = "ann";
    options.password = "p\xe4ss w\xf6rd";
    options.authRequired = true;
    Start(options);
    CSMTPConnection connection;
    ASSERT_TRUE(Connect(connection));
    auto message = MakeMessage("bob@korvane.test");
    EXPECT_FALSE(connection.SendMessage(*message));
    EXPECT_EQ(GetReplyCode(connection.GetReply()), 530);
    EXPECT_FALSE(connection.Authenticate("ann", "wrong"));
    // Secure password authentication falls back to the login when the server offers no NTLM.
    EXPECT_TRUE(connection.AuthSspi("ann", "p\xe4ss w\xf6rd", "NTLM")) << connection.GetReply();
    EXPECT_TRUE(connection.SendMessage(*message)) << connection.GetReply();
    EXPECT_EQ(Matching(m_server.Envelope(1), "login "), std::vector<std::string>{"login ann"});
    EXPECT_EQ(Matching(m_server.Commands(), "AUTH"), (std::vector<std::string>{"AUTH LOGIN", "AUTH LOGIN"}));
}

TEST_F(SmtpAgainstServer, CramMd5ComesBeforeLogin) {
    CSmtpServer::Options options;
    options.user = "ann";
    options.password = "secret";
    options.cramMd5 = true;
    Start(options);
    CSMTPConnection connection;
    ASSERT_TRUE(Connect(connection));
    ASSERT_TRUE(connection.HasAuthMechanism("LOGIN") && connection.HasAuthMechanism("CRAM-MD5"))
        << connection.AuthText();
    EXPECT_TRUE(connection.Authenticate("ann", "secret")) << connection.GetReply();
    EXPECT_EQ(Matching(m_server.Commands(), "AUTH"), std::vector<std::string>{"AUTH CRAM-MD5"});
    auto message = MakeMessage("bob@korvane.test");
    ASSERT_TRUE(connection.SendMessage(*message));
    EXPECT_EQ(Matching(m_server.Envelope(1), "login "), std::vector<std::string>{"login ann"});
}

TEST_F(SmtpAgainstServer, DsnWordsOnlyWithAReceiptRequestAndAServerThatOffersDsn) {
    CSmtpServer::Options options;
    options.dsn = true;
    Start(options);
    CSMTPConnection connection;
    ASSERT_TRUE(Connect(connection));
    ASSERT_TRUE(connection.HasExtension("DSN"));
    auto plain = MakeMessage("bob@korvane.test");
    ASSERT_TRUE(connection.SendMessage(*plain));
    auto receipt = MakeMessage("bob@korvane.test", "carol@korvane.test");
    receipt->SetHeader("Return-Receipt-To", "ann@korvane.test");
    ASSERT_TRUE(connection.SendMessage(*receipt));
    EXPECT_EQ(Matching(m_server.Commands(), "MAIL"),
              (std::vector<std::string>{"MAIL FROM:<ann@korvane.test>", "MAIL FROM:<ann@korvane.test> RET=HDRS"}));
    EXPECT_EQ(Matching(m_server.Envelope(2), "rcpt "),
              (std::vector<std::string>{"rcpt bob@korvane.test NOTIFY=FAILURE,DELAY,SUCCESS",
                                        "rcpt carol@korvane.test NOTIFY=FAILURE,DELAY,SUCCESS"}));
    EXPECT_EQ(Matching(m_server.Envelope(1), "rcpt "), std::vector<std::string>{"rcpt bob@korvane.test"});
}

TEST_F(SmtpAgainstServer, NoDsnWordsForAServerWithoutDsn) {
    Start({});
    CSMTPConnection connection;
    ASSERT_TRUE(Connect(connection));
    auto receipt = MakeMessage("bob@korvane.test");
    receipt->SetHeader("Return-Receipt-To", "ann@korvane.test");
    ASSERT_TRUE(connection.SendMessage(*receipt)) << connection.GetReply();
    EXPECT_EQ(Matching(m_server.Commands(), "MAIL"), std::vector<std::string>{"MAIL FROM:<ann@korvane.test>"});
}

TEST_F(SmtpAgainstServer, UnsafeAddressesAreRefusedBeforeAnyCommand) {
    Start({});
    CSMTPConnection connection;
    ASSERT_TRUE(Connect(connection));
    const std::string longAddress = std::string(310, 'x') + "@korvane.test";
    struct Case {
        const char* header;
        std::string value;
    };
    for (const Case& c : std::vector<Case>{{"To", "<bob@korvane.test>>"},
                                           {"To", "bob<@korvane.test"},
                                           {"Cc", longAddress},
                                           {"Bcc", "ok@korvane.test, <a>b@korvane.test>"},
                                           {"From", "Ann <ann@korvane.test>>"}}) {
        auto message = MakeMessage("bob@korvane.test");
        message->SetHeader(c.header, c.value);
        EXPECT_FALSE(connection.SendMessage(*message)) << c.value;
        EXPECT_NE(connection.GetReply().find("Invalid e-mail address"), std::string::npos) << c.value;
        EXPECT_TRUE(connection.IsConnected());
    }
    EXPECT_FALSE(m_server.HasCommand("MAIL"));
    // 320 bytes are still an address.
    auto fits = MakeMessage(std::string(320 - 13, 'y') + "@korvane.test");
    EXPECT_TRUE(connection.SendMessage(*fits)) << connection.GetReply();
}

TEST_F(SmtpAgainstServer, MessageWithoutRecipientsFailsWithAnEmptyReply) {
    Start({});
    CSMTPConnection connection;
    ASSERT_TRUE(Connect(connection));
    auto message = MakeMessage("");
    EXPECT_FALSE(connection.SendMessage(*message));
    EXPECT_EQ(connection.GetReply(), "");
    EXPECT_FALSE(m_server.HasCommand("MAIL"));
}

TEST_F(SmtpAgainstServer, PlainConnectionUpgradesByStartTlsBeforeTheLogin) {
    CSmtpServer::Options options = WithCertificate(CSmtpServer::Options::StartTls, CTestCertificates::Localhost);
    options.user = "ann";
    options.password = "secret";
    Start(options);
    CSMTPConnection connection;
    ASSERT_TRUE(Connect(connection)) << connection.GetError() << " " << connection.GetReply();
    EXPECT_TRUE(connection.IsSecure());
    EXPECT_FALSE(connection.HasExtension("STARTTLS"));  // the list of the second EHLO
    ASSERT_TRUE(connection.Authenticate("ann", "secret"));
    auto message = MakeMessage("bob@korvane.test");
    ASSERT_TRUE(connection.SendMessage(*message));
    const auto commands = m_server.Commands();
    ASSERT_GE(commands.size(), 4u);
    EXPECT_EQ(commands[0].substr(0, 5), "EHLO ");
    EXPECT_EQ(commands[1], "STARTTLS");
    EXPECT_EQ(commands[2].substr(0, 5), "EHLO ");
    EXPECT_EQ(commands[3], "AUTH LOGIN");
    EXPECT_EQ(Matching(m_server.Envelope(1), "tls "), std::vector<std::string>{"tls 1"});
}

TEST_F(SmtpAgainstServer, TlsConnectionNeverSendsStartTls) {
    // TLS from the first byte, and STARTTLS offered all the same.
    CSmtpServer::Options options = WithCertificate(CSmtpServer::Options::Tls, CTestCertificates::Localhost);
    options.startTlsInsideTls = true;
    Start(options);
    CSMTPConnection connection;
    ASSERT_TRUE(Connect(connection, true)) << connection.GetError();
    EXPECT_TRUE(connection.IsSecure());
    auto message = MakeMessage("bob@korvane.test");
    ASSERT_TRUE(connection.SendMessage(*message)) << connection.GetReply();
    EXPECT_FALSE(m_server.HasCommand("STARTTLS"));
    EXPECT_EQ(Matching(m_server.Envelope(1), "tls "), std::vector<std::string>{"tls 1"});
    // The same object connects again with a handshake of its own.
    connection.Close();
    ASSERT_TRUE(Connect(connection, true)) << connection.GetError();
    ASSERT_TRUE(connection.SendMessage(*message)) << connection.GetReply();
    EXPECT_EQ(Matching(m_server.Envelope(2), "tls "), std::vector<std::string>{"tls 1"});
    EXPECT_EQ(Matching(m_server.Commands(), "EHLO").size(), 2u);
}

TEST_F(SmtpAgainstServer, TlsFlagAgainstAPlainServerFailsInTheHandshake) {
    Start({});
    CSMTPConnection connection;
    EXPECT_FALSE(Connect(connection, true));
    EXPECT_FALSE(connection.GetError().empty());
    EXPECT_TRUE(m_server.Commands().empty());
    // A failed connect leaves the object ready for another.
    EXPECT_TRUE(Connect(connection, false)) << connection.GetError();
    auto message = MakeMessage("bob@korvane.test");
    EXPECT_TRUE(connection.SendMessage(*message)) << connection.GetReply();
}

TEST_F(SmtpAgainstServer, BadCertificatesFailWithTheirReason) {
    struct Case {
        CSmtpServer::Options::Security security;
        CTestCertificates::Server certificate;
        const char* reason;
    };
    for (const Case& c : {Case{CSmtpServer::Options::StartTls, CTestCertificates::WrongName, "hostname mismatch"},
                          Case{CSmtpServer::Options::StartTls, CTestCertificates::UnknownCa, "issuer"},
                          Case{CSmtpServer::Options::Tls, CTestCertificates::WrongName, "hostname mismatch"},
                          Case{CSmtpServer::Options::Tls, CTestCertificates::UnknownCa, "issuer"}}) {
        CSmtpServer server;
        CSmtpServer::Options options = WithCertificate(c.security, c.certificate);
        options.user = "ann";
        options.password = "secret";
        ASSERT_TRUE(server.Start(options));
        CSMTPConnection connection;
        connection.SetSSL(c.security == CSmtpServer::Options::Tls);
        EXPECT_FALSE(connection.Connect("localhost", server.Port(), 10000)) << c.reason;
        EXPECT_NE(connection.GetError().find(c.reason), std::string::npos) << connection.GetError();
        EXPECT_FALSE(connection.IsConnected());
        EXPECT_FALSE(server.HasCommand("AUTH"));
        EXPECT_FALSE(server.HasCommand("MAIL"));
    }
}

// A scripted server: greets, answers EHLO, then each command line by the script's table.
struct ScriptedReplies {
    std::string greeting = "220 scripted ready\r\n";
    std::string ehlo = "250-scripted\r\n250 DSN\r\n";
    std::vector<std::string> received;
};

// One line from the client without CR LF; false at the end of the stream.
bool ReceiveLine(int fd, std::string& line) {
    line.clear();
    char c;
    while (recv(fd, &c, 1, 0) == 1) {
        if (c == '\n') return true;
        if (c != '\r') line += c;
    }
    return false;
}

void RunScript(int fd, ScriptedReplies& script, const std::function<bool(int, const std::string&)>& reply) {
    CScriptServer::SendText(fd, script.greeting);
    for (std::string line; ReceiveLine(fd, line);) {
        script.received.push_back(line);
        if (line.rfind("EHLO", 0) == 0) {
            CScriptServer::SendText(fd, script.ehlo);
        } else if (!reply(fd, line)) {
            return;
        }
    }
}

bool Ok(int fd, const std::string& line) {
    if (line == "QUIT") {
        CScriptServer::SendText(fd, "221 bye\r\n");
        return false;
    }
    if (line == "DATA") {
        CScriptServer::SendText(fd, "354 go\r\n");
        std::string text;
        while (ReceiveLine(fd, text) && text != ".") continue;
        return text == "." && CScriptServer::SendText(fd, "250 queued\r\n");
    }
    return CScriptServer::SendText(fd, "250 ok\r\n");
}

TEST(SmtpScripted, MultiLineGreetingIsReadWhole) {
    ScriptedReplies script;
    script.greeting = "220-first line\r\n220-second line\r\n220 ready\r\n";
    {
        CScriptServer server([&](int fd) { RunScript(fd, script, Ok); });
        CSMTPConnection connection;
        ASSERT_TRUE(connection.Connect("127.0.0.1", server.Port(), 5000)) << connection.GetReply();
        EXPECT_TRUE(connection.IsExtended());
        EXPECT_TRUE(connection.HasExtension("dsn"));
    }
    ASSERT_FALSE(script.received.empty());
    EXPECT_EQ(script.received.front().rfind("EHLO ", 0), 0u);
    EXPECT_EQ(script.received.back(), "QUIT");
}

TEST(SmtpScripted, RefusedEhloGetsHeloAndNoDsnWords) {
    ScriptedReplies script;
    script.ehlo = "500 what is EHLO\r\n";
    {
        CScriptServer server([&](int fd) { RunScript(fd, script, Ok); });
        CSMTPConnection connection;
        ASSERT_TRUE(connection.Connect("127.0.0.1", server.Port(), 5000)) << connection.GetReply();
        EXPECT_FALSE(connection.IsExtended());
        auto message = MakeMessage("bob@korvane.test");
        message->SetHeader("Return-Receipt-To", "ann@korvane.test");
        EXPECT_TRUE(connection.SendMessage(*message)) << connection.GetReply();
    }
    ASSERT_GE(script.received.size(), 4u);
    EXPECT_EQ(script.received[1].rfind("HELO ", 0), 0u);
    EXPECT_EQ(script.received[2], "MAIL FROM:<ann@korvane.test>");
    EXPECT_EQ(script.received[3], "RCPT TO:<bob@korvane.test>");
}

TEST(SmtpScripted, AuthEqualsLoginWithoutAnAuthLineStillLogsIn) {
    ScriptedReplies script;
    script.ehlo = "250-scripted\r\n250 AUTH=LOGIN\r\n";
    {
        CScriptServer server([&](int fd) {
            RunScript(fd, script, [](int fd, const std::string& line) {
                if (line == "AUTH LOGIN") return CScriptServer::SendText(fd, "334 VXNlcm5hbWU6\r\n");
                if (line == "YW5u") return CScriptServer::SendText(fd, "334 UGFzc3dvcmQ6\r\n");
                if (line == "c2VjcmV0") return CScriptServer::SendText(fd, "235 ok\r\n");
                return Ok(fd, line);
            });
        });
        CSMTPConnection connection;
        ASSERT_TRUE(connection.Connect("127.0.0.1", server.Port(), 5000));
        EXPECT_FALSE(connection.HasAuthMechanism("LOGIN"));
        EXPECT_TRUE(connection.Authenticate("ann", "secret")) << connection.GetReply();
    }
    EXPECT_EQ(std::count(script.received.begin(), script.received.end(), "AUTH LOGIN"), 1);
}

TEST(SmtpScripted, PlainTextAfterStartTlsFailsTheConnect) {
    TrustTestCa();
    for (const char* afterGoAhead : {"220 go ahead\r\n250 injected\r\n", "220 go ahead\r\n"}) {
        ScriptedReplies script;
        script.ehlo = "250-scripted\r\n250-STARTTLS\r\n250 AUTH LOGIN\r\n";
        CScriptServer server([&](int fd) {
            RunScript(fd, script, [&](int fd, const std::string& line) {
                if (line != "STARTTLS") return Ok(fd, line);
                CScriptServer::SendText(fd, afterGoAhead);
                char buffer[512];
                // A client hello is answered with plain text.
                if (recv(fd, buffer, sizeof buffer, 0) > 0) CScriptServer::SendText(fd, "250 plain text\r\n");
                return false;
            });
        });
        CSMTPConnection connection;
        EXPECT_FALSE(connection.Connect("localhost", server.Port(), 5000)) << afterGoAhead;
        EXPECT_FALSE(connection.GetError().empty());
        EXPECT_FALSE(connection.IsConnected());
        server.Finish();
        EXPECT_EQ(script.received.back(), "STARTTLS");
    }
}

TEST(SmtpScripted, DropOrCloseDuringTheMessageFails) {
    for (bool sayBye : {false, true}) {
        ScriptedReplies script;
        CScriptServer server([&](int fd) {
            RunScript(fd, script, [&](int fd, const std::string& line) {
                if (line != "DATA") return Ok(fd, line);
                CScriptServer::SendText(fd, "354 go\r\n");
                std::string first;
                ReceiveLine(fd, first);
                if (sayBye) CScriptServer::SendText(fd, "421 4.3.2 shutting down\r\n");
                shutdown(fd, SHUT_RDWR);
                return false;
            });
        });
        CSMTPConnection connection;
        ASSERT_TRUE(connection.Connect("127.0.0.1", server.Port(), 5000));
        auto message = MakeMessage("bob@korvane.test");
        message->SetBody(std::string(200000, 'x') + "\r\nend");
        EXPECT_FALSE(connection.SendMessage(*message)) << sayBye;
        EXPECT_FALSE(connection.IsConnected()) << sayBye;
    }
}

TEST(SmtpScripted, ServiceClosingReplyEndsTheConnection) {
    ScriptedReplies script;
    CScriptServer server([&](int fd) {
        RunScript(fd, script, [](int fd, const std::string& line) {
            if (line.rfind("MAIL", 0) == 0) return CScriptServer::SendText(fd, "421 4.7.0 try again later\r\n");
            return Ok(fd, line);
        });
    });
    CSMTPConnection connection;
    ASSERT_TRUE(connection.Connect("127.0.0.1", server.Port(), 5000));
    auto message = MakeMessage("bob@korvane.test");
    EXPECT_FALSE(connection.SendMessage(*message));
    EXPECT_EQ(connection.GetReply(), "421 4.7.0 try again later");
    EXPECT_FALSE(connection.IsConnected());
}

TEST(SmtpReplyCode, LeadingNumberOrZero) {
    struct Case {
        const char* line;
        int code;
    };
    for (const Case& c : {Case{"250 ok", 250}, Case{"550-no", 550}, Case{"", 0}, Case{"ok", 0}, Case{"  235 x", 235},
                          Case{"99999999999999 huge", 999999999}})
        EXPECT_EQ(GetReplyCode(c.line), c.code) << c.line;
}

}  // namespace
