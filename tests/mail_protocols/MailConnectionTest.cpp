/*
 * Runs the mail connection classes against small scripted servers in this process, over real local
 * sockets. A script plays the server's side of one conversation while the test drives the client
 * and checks lines, error texts and elapsed times. The short time-outs given to Connect, mostly
 * 200 or 300 ms, keep the deadline tests quick, and the upper time bounds leave room for a busy
 * machine. The abort flag and the trust in the test authority are shared by the whole process, so
 * tests that abort clear the flag and TLS tests set up trust before they connect.
 */
#include <gtest/gtest.h>

#include <openssl/ssl.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "mail_protocols/MailConnection.h"
#include "mail_protocols/MailIncoming.h"
#include "mail_protocols/SmtpConnection.h"
#include "support/ScriptServer.h"
#include "support/TestCertificates.h"

namespace {

using Clock = std::chrono::steady_clock;

long long MsSince(Clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// Needed before a handshake that should succeed: the test certificates come from an authority of
// the tests' own.
void TrustTestCa() { CTestCertificates::Get().TrustInThisProcess(); }

// Counts the periods it is asked about and waits as many more as it was told to.
class CPatientConnection : public CTCPConnection
{
public:
    CPatientConnection(int kind, int periods) : CTCPConnection(kind), m_periods(periods) {}
    // The count rises before the comparison. With 2 periods the first two questions get true and
    // the third false, so asked ends at 3.
    bool KeepWaiting() override { return ++asked <= m_periods; }
    int asked = 0;

private:
    int m_periods;
};

TEST(MailConnection, ASilentServerIsAskedAboutEachPeriodThenTimesOut)
{
    // Reads until the client goes away and sends nothing, so the client's wait can only end by its
    // own time-out.
    CScriptServer server([](int fd) { CScriptServer::ReceiveAll(fd); });
    CPatientConnection connection(CTCPConnection::POP3, 2);
    ASSERT_TRUE(connection.Connect("127.0.0.1", server.Port(), 200)) << connection.GetError();
    const auto start = Clock::now();
    std::string line;
    EXPECT_FALSE(connection.ReadLine(line));
    // The first period and the two granted on request make 3 x 200 ms.
    EXPECT_GE(MsSince(start), 600);
    EXPECT_EQ(connection.asked, 3);
    EXPECT_TRUE(connection.TimedOut());
    EXPECT_FALSE(connection.IsConnected());
    connection.Close();
    connection.Close(); // a second Close does nothing

    // The same object connects again and its reads are timed again.
    CScriptServer second([](int fd) { CScriptServer::ReceiveAll(fd); });
    // The count must start again at 0, or the second server would be given no further periods.
    connection.asked = 0;
    ASSERT_TRUE(connection.Connect("127.0.0.1", second.Port(), 200));
    EXPECT_FALSE(connection.TimedOut());
    EXPECT_FALSE(connection.ReadLine(line));
    EXPECT_TRUE(connection.TimedOut());
    connection.Close();
}

TEST(MailConnection, ReadsLinesRunsAndWritesExactBytes)
{
    // Exactly the longest line allowed, which must still be read whole.
    const std::string megabyte(CTCPConnection::kMaxLineBytes, 'm');
    std::string received;
    CScriptServer server([&](int fd) {
        CScriptServer::SendText(fd, "+OK one\rXtwo\r\n" + megabyte + "\r\n0123456789tail");
        // Closes only the sending half: the client meets the end of the data after "tail", while
        // the script can still receive what the client writes.
        shutdown(fd, SHUT_WR);
        received = CScriptServer::ReceiveAll(fd);
    });
    {
        // The inner block destroys the connection before Finish is called. ReceiveAll in the
        // script returns only once the client's side is closed.
        CTCPConnection connection(CTCPConnection::SMTP);
        ASSERT_TRUE(connection.Connect("localhost", server.Port(), 5000));
        std::string line;
        // A bare carriage return takes the character after it as part of the line end.
        ASSERT_TRUE(connection.ReadLine(line));
        EXPECT_EQ(line, "+OK one");
        ASSERT_TRUE(connection.ReadLine(line));
        EXPECT_EQ(line, "two");
        ASSERT_TRUE(connection.ReadLine(line));
        EXPECT_EQ(line.size(), megabyte.size());
        char digits[10];
        ASSERT_EQ(connection.ReadBytes(digits, sizeof digits), sizeof digits);
        EXPECT_EQ(std::string(digits, 10), "0123456789");
        // The server dropped the line inside a line: what came is the last line, then the end.
        ASSERT_TRUE(connection.ReadLine(line));
        EXPECT_EQ(line, "tail");
        // The explicit length carries the NUL byte through; a plain literal would end at "A".
        ASSERT_TRUE(connection.WriteString(std::string_view("A\0B", 3)));
        ASSERT_TRUE(connection.WriteString("QUIT"));
        // With "tail" handed out nothing is left, so this read finds the end and drops the
        // connection. The NOOP below is therefore refused and must not show up in what the server
        // received.
        EXPECT_FALSE(connection.ReadLine(line));
        EXPECT_FALSE(connection.IsConnected());
        EXPECT_FALSE(connection.WriteString("NOOP"));
    }
    // Wait for the script to end before looking at received, which it fills on its own side.
    server.Finish();
    // 3 bytes and a line end, then 4 bytes and a line end: 11 in all. WriteString adds the line
    // ends itself.
    EXPECT_EQ(received, std::string("A\0B\r\nQUIT\r\n", 11));
}

TEST(MailConnection, ALineOverAMegabyteFailsClearly)
{
    CScriptServer server([](int fd) {
        const std::string chunk(64 * 1024, 'x');
        // Offers 2 MB without a line end and stops early once the client has hung up and sending
        // fails.
        for (int i = 0; i < 32 && CScriptServer::SendText(fd, chunk); ++i) {}
        CScriptServer::SendText(fd, "\r\n+OK after\r\n");
    });
    CTCPConnection connection(CTCPConnection::IMAP);
    ASSERT_TRUE(connection.Connect("127.0.0.1", server.Port(), 5000));
    std::string line;
    EXPECT_FALSE(connection.ReadLine(line));
    EXPECT_NE(connection.GetError().find("line longer than"), std::string::npos) << connection.GetError();
    // The limit may be overrun by at most 4096 bytes before the read gives up, so an endless line
    // can't fill the memory.
    EXPECT_LE(line.size(), CTCPConnection::kMaxLineBytes + 4096);
    EXPECT_FALSE(connection.IsConnected());
    connection.Close();
}

// Sends one block every pauseMs until the client goes away.
void Drip(int fd, const std::string& block, int pauseMs)
{
    while (CScriptServer::SendText(fd, block)) std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
}

TEST(MailConnection, EachResponseHasAnOverallDeadlineAndSize)
{
    // Every read comes well within the time-out, but the answer never ends: four time-outs, and
    // one more for each 64 KB the command expects.
    const struct
    {
        // With a 200 ms time-out, nothing expected gives 4 x 200 = 800 ms. Twice
        // kResponseBytesPerTimeout adds two more time-outs, which makes 1200 ms.
        uint64_t expected;
        long long deadlineMs;
        const char* error;
    } drips[] = {
        {0, 800, "The server's answer did not end within 0.8 seconds"},
        {2 * CTCPConnection::kResponseBytesPerTimeout, 1200, "The server's answer did not end within 1.2 seconds"},
    };
    for (const auto& d : drips) {
        // A byte each 10 ms keeps every single read far below the 200 ms time-out, so only the
        // deadline for the whole answer can stop it.
        CScriptServer server([](int fd) { Drip(fd, "d", 10); });
        CTCPConnection connection(CTCPConnection::POP3);
        ASSERT_TRUE(connection.Connect("127.0.0.1", server.Port(), 200));
        ASSERT_TRUE(connection.WriteString("RETR 1"));
        // Comes after the command is written, because each command starts a new answer with its
        // own allowance.
        connection.ExpectResponseBytes(d.expected);
        const auto start = Clock::now();
        char buffer[100];
        size_t total = 0;
        for (size_t got; (got = connection.ReadAvailable(buffer, sizeof buffer)) > 0;) total += got;
        const long long took = MsSince(start);
        // The clock here starts a little after the command went out, hence the 50 ms of tolerance
        // below the deadline.
        EXPECT_GE(took, d.deadlineMs - 50) << d.expected;
        EXPECT_LT(took, d.deadlineMs + 400) << d.expected;
        EXPECT_GT(total, 0u);
        EXPECT_EQ(connection.GetError(), d.error);
        EXPECT_FALSE(connection.IsConnected());
    }

    // An answer that comes fast but never ends stops at its size, read by lines or in runs.
    for (const bool byLines : {true, false}) {
        CScriptServer server([byLines](int fd) { Drip(fd, byLines ? "250-more\r\n" : std::string(4096, 'x'), 0); });
        CTCPConnection connection(CTCPConnection::IMAP);
        ASSERT_TRUE(connection.Connect("127.0.0.1", server.Port(), 5000));
        ASSERT_TRUE(connection.WriteString("A001 SELECT INBOX"));
        // Sets a ceiling in bytes. The 5 second time-out puts the overall deadline far off, so the
        // size is what ends this answer.
        connection.LimitResponseBytes(100000);
        size_t total = 0;
        std::string line;
        char buffer[1000];
        for (;;) {
            // ReadLine strips the line end, so 2 is added to count what really came: "250-more" is
            // 8 characters but 10 bytes.
            const size_t got = byLines ? (connection.ReadLine(line) ? line.size() + 2 : 0)
                                       : connection.ReadAvailable(buffer, sizeof buffer);
            if (got == 0) break;
            total += got;
        }
        EXPECT_LE(total, 100000u) << byLines;
        // The lower bound shows that the answer was cut near its limit and not long before it.
        EXPECT_GE(total, 90000u) << byLines;
        EXPECT_EQ(connection.GetError(), "The server's answer is larger than 100000 bytes") << byLines;
        EXPECT_FALSE(connection.IsConnected());
    }

    // Each command starts its answer's clock anew: a slow conversation of quick answers goes on.
    CDialogueServer quick("+OK hi\r\n", [](const std::string&) {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        return std::string("+OK\r\n");
    });
    CTCPConnection connection(CTCPConnection::POP3);
    ASSERT_TRUE(connection.Connect("127.0.0.1", quick.Port(), 200));
    std::string line;
    ASSERT_TRUE(connection.ReadLine(line));
    // Eight answers of 150 ms take 1200 ms together, more than the 800 ms one answer may last. The
    // loop passes only if each command restarts the clock.
    for (int i = 0; i < 8; ++i) {
        ASSERT_TRUE(connection.WriteString("NOOP"));
        ASSERT_TRUE(connection.ReadLine(line)) << i << " " << connection.GetError();
    }
}

TEST(MailConnection, AnEhloThatNeverEndsFailsInTimeAndSaysWhy)
{
    CScriptServer server([](int fd) {
        CScriptServer::SendText(fd, "220 hi\r\n");
        CScriptServer::ReceiveLine(fd);
        // The dash after 250 announces a further line, so the client has to go on reading and the
        // EHLO answer never completes.
        Drip(fd, "250-AUTH LOGIN\r\n", 20);
    });
    CSMTPConnection smtp;
    const auto start = Clock::now();
    EXPECT_FALSE(smtp.Connect("127.0.0.1", server.Port(), 300));
    EXPECT_LT(MsSince(start), 3000);
    const std::string text = FormatServerError(smtp, "h");
    // Four time-outs of 300 ms make the 1.2 seconds. Comparing rfind from position 0 with 0
    // demands that the text starts with the reason, ahead of the general advice.
    EXPECT_EQ(text.rfind("The server's answer did not end within 1.2 seconds\r\nIf this error", 0), 0u) << text;
}

TEST(MailConnection, AMailAbortEndsABlockedReadAndSparesNews)
{
    // Holds back the news server's line until the abort is over, so that reading it proves the
    // news connection survived.
    std::atomic<bool> release{false};
    CScriptServer mailServer([](int fd) { CScriptServer::ReceiveAll(fd); });
    CScriptServer newsServer([&](int fd) {
        while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        CScriptServer::SendText(fd, "200 still here\r\n");
        CScriptServer::ReceiveAll(fd);
    });
    // The flag is global and stays set after an abort, so the test starts by clearing it.
    MailAbortRequested = false;
    CTCPConnection mail(CTCPConnection::POP3), news(CTCPConnection::NNTP);
    // With a time-out of a minute, a read that ends within a second of the abort can't have ended
    // by timing out.
    ASSERT_TRUE(mail.Connect("127.0.0.1", mailServer.Port(), 60000));
    ASSERT_TRUE(news.Connect("127.0.0.1", newsServer.Port(), 60000));

    std::atomic<bool> reading{false};
    // Needs no atomic: the aborter writes it and the test reads it only after join.
    Clock::time_point abortedAt;
    std::thread aborter([&] {
        while (!reading) std::this_thread::yield();
        std::this_thread::sleep_for(std::chrono::milliseconds(200)); // the read blocks meanwhile
        abortedAt = Clock::now();
        AbortMailConnections();
    });
    // Set just before the blocking read. The aborter waits for it and then sleeps 200 ms, which
    // gives the read time to begin.
    reading = true;
    std::string line;
    EXPECT_FALSE(mail.ReadLine(line));
    aborter.join();
    EXPECT_LT(MsSince(abortedAt), 1000);
    EXPECT_TRUE(mail.WasAborted());
    EXPECT_TRUE(MailAbortRequested);
    EXPECT_FALSE(mail.WriteString("QUIT"));

    release = true;
    ASSERT_TRUE(news.ReadLine(line));
    EXPECT_EQ(line, "200 still here");
    EXPECT_TRUE(news.WriteString("QUIT"));

    // A connection made after the abort is not born cancelled.
    MailAbortRequested = false;
    CScriptServer next([](int fd) { CScriptServer::SendText(fd, "+OK again\r\n"); });
    CTCPConnection again(CTCPConnection::SMTP);
    ASSERT_TRUE(again.Connect("127.0.0.1", next.Port(), 5000));
    ASSERT_TRUE(again.ReadLine(line));
    EXPECT_EQ(line, "+OK again");
    news.Close();
}

TEST(MailConnection, WaitingBetweenAttemptsEndsOnAMailAbort)
{
    MailAbortRequested = false;
    // Times count in whole seconds here, so 999 ms returns true at once.
    EXPECT_TRUE(WaitSecondsUnlessAborted(999)); // no whole second: no wait
    std::thread aborter([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        AbortMailConnections();
    });
    const auto start = Clock::now();
    // False means the wait was cut short. The abort comes after 300 ms, and the 2500 ms bound
    // leaves time for the waiting code to notice it.
    EXPECT_FALSE(WaitSecondsUnlessAborted(30000));
    aborter.join();
    EXPECT_LT(MsSince(start), 2500);
    // Cleared again so that the abort doesn't reach into the tests that follow.
    MailAbortRequested = false;
}

// A plain greeting, "+OK" to the upgrade command, then what the step does with the socket.
void UpgradeScript(int fd, const std::function<void(int)>& afterAgreement)
{
    CScriptServer::SendText(fd, "+OK ready\r\n");
    // The line arrives without its line end. On any other command the script simply ends, and the
    // client's next read fails.
    if (CScriptServer::ReceiveLine(fd) != "STLS") return;
    afterAgreement(fd);
}

// Takes the server's part of a handshake on a socket already in use, sends a greeting and echoes
// one read. SSL_set_fd leaves the socket's ownership with the caller, so SSL_free does not close
// it.
void TlsEcho(int fd, CTestCertificates::Server which)
{
    SSL_CTX* context = CTestCertificates::Get().NewServerContext(which);
    SSL* ssl = SSL_new(context);
    SSL_set_fd(ssl, fd);
    // When the client rejects the certificate the handshake fails, and the script goes straight to
    // freeing its objects.
    if (SSL_accept(ssl) == 1) {
        const std::string greeting = "+OK secure\r\n";
        SSL_write(ssl, greeting.data(), int(greeting.size()));
        char buffer[256];
        const int n = SSL_read(ssl, buffer, sizeof buffer);
        if (n > 0) SSL_write(ssl, buffer, n);
        SSL_shutdown(ssl);
    }
    SSL_free(ssl);
    SSL_CTX_free(context);
}

TEST(MailConnection, UpgradesToTlsAfterTheServerAgrees)
{
    TrustTestCa();
    CScriptServer server([](int fd) {
        UpgradeScript(fd, [](int fd) {
            // The agreement still travels in plain text; the handshake follows on the same socket.
            CScriptServer::SendText(fd, "+OK begin TLS\r\n");
            TlsEcho(fd, CTestCertificates::Localhost);
        });
    });
    CTCPConnection connection(CTCPConnection::POP3);
    ASSERT_TRUE(connection.Connect("localhost", server.Port(), 5000));
    std::string line;
    ASSERT_TRUE(connection.ReadLine(line));
    ASSERT_TRUE(connection.WriteString("STLS"));
    // The agreement must be read before StartTls, since plain text still waiting at that point
    // makes the upgrade fail.
    ASSERT_TRUE(connection.ReadLine(line));
    // The server's consent alone secures nothing; only the handshake does.
    EXPECT_FALSE(connection.IsSecure());
    ASSERT_TRUE(connection.StartTls()) << connection.GetError();
    EXPECT_TRUE(connection.IsSecure());
    ASSERT_TRUE(connection.ReadLine(line));
    EXPECT_EQ(line, "+OK secure");
    ASSERT_TRUE(connection.WriteString("NOOP"));
    ASSERT_TRUE(connection.ReadLine(line));
    // The echo returns "NOOP" with the line end that WriteString added, so it reads as a full line
    // and shows that both directions work under TLS.
    EXPECT_EQ(line, "NOOP");
    EXPECT_FALSE(connection.StartTls()); // never twice
}

TEST(MailConnection, AFailedUpgradeGivesItsReason)
{
    TrustTestCa();
    struct Case
    {
        const char* what;
        // Runs only after the client's STLS has arrived, and begins with the agreement itself.
        std::function<void(int)> server;
        const char* reason;
    };
    const Case cases[] = {
        {"plain text behind the agreement",
         // One send: the agreement and the text behind it arrive in one read.
         [](int fd) { CScriptServer::SendText(fd, "+OK begin TLS\r\n+OK injected\r\n"); }, "plain text"},
        {"plain text in place of the handshake",
         [](int fd) {
             CScriptServer::SendText(fd, "+OK begin TLS\r\n");
             char buffer[512];
             // Waiting for the client's first handshake bytes keeps this case apart from the one
             // before: the text now arrives as the reply to the handshake, not behind the
             // agreement.
             if (recv(fd, buffer, sizeof buffer, 0) > 0) CScriptServer::SendText(fd, "-ERR what?\r\n");
         },
         "secure connection failed"},
        {"wrong name",
         [](int fd) {
             CScriptServer::SendText(fd, "+OK begin TLS\r\n");
             TlsEcho(fd, CTestCertificates::WrongName);
         },
         "hostname mismatch"},
        {"expired",
         [](int fd) {
             CScriptServer::SendText(fd, "+OK begin TLS\r\n");
             TlsEcho(fd, CTestCertificates::Expired);
         },
         "expired"},
    };
    for (const Case& c : cases) {
        // The script refers to c. The server is local to the loop body, so it is gone before c
        // moves to the next case.
        CScriptServer server([&](int fd) { UpgradeScript(fd, c.server); });
        CTCPConnection connection(CTCPConnection::POP3);
        ASSERT_TRUE(connection.Connect("localhost", server.Port(), 5000)) << c.what;
        std::string line;
        ASSERT_TRUE(connection.ReadLine(line)) << c.what;
        ASSERT_TRUE(connection.WriteString("STLS")) << c.what;
        ASSERT_TRUE(connection.ReadLine(line)) << c.what;
        EXPECT_FALSE(connection.StartTls()) << c.what;
        EXPECT_NE(connection.GetError().find(c.reason), std::string::npos) << c.what << ": " << connection.GetError();
        // A failed upgrade drops the connection, so the caller can't carry on in plain text by
        // mistake.
        EXPECT_FALSE(connection.IsConnected()) << c.what;
        connection.Close();
    }
}

TEST(MailConnection, TlsFromTheFirstByteVerifiesTheServer)
{
    TrustTestCa();
    struct Case
    {
        CTestCertificates::Server server;
        bool ok;
        const char* reason;
    };
    // One object throughout: each connect runs a handshake of its own.
    CTCPConnection connection(CTCPConnection::IMAP);
    // Must precede Connect, which then performs the handshake itself, without a greeting or
    // command in plain text.
    connection.SetSSL(true);
    // The good server comes again at the end to show that two refusals leave nothing behind in the
    // object that would spoil a later connect.
    for (const Case& c : {Case{CTestCertificates::Localhost, true, ""}, Case{CTestCertificates::UnknownCa, false, "issuer"},
                          Case{CTestCertificates::Expired, false, "expired"}, Case{CTestCertificates::Localhost, true, ""}}) {
        CScriptServer server([&](int fd) { TlsEcho(fd, c.server); });
        EXPECT_EQ(connection.Connect("localhost", server.Port(), 5000), c.ok) << connection.GetError();
        // An empty reason is found in whatever text there is, so for the accepted servers this
        // line checks nothing; the result of Connect and the greeting do.
        EXPECT_NE(connection.GetError().find(c.reason), std::string::npos) << connection.GetError();
        if (c.ok) {
            std::string line;
            ASSERT_TRUE(connection.ReadLine(line));
            EXPECT_EQ(line, "+OK secure");
        }
        connection.Close();
    }
}

} // namespace
