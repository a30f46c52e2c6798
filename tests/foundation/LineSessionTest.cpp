/*
 * Runs CLineSession against real sockets on this machine: a test hands CScriptServer a script for
 * the remote side of the connection, connects a session to its port and checks both the data and
 * the way a failure is reported. The script runs beside the test body, so the two are kept in step
 * by bytes on the socket or by atomic flags. Many scripts end by reading until the client closes,
 * and so the session has to end before the server can finish. The TLS fixture further down does
 * the same through OpenSSL with test certificates.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "foundation/LineSession.h"
#include "foundation/NetProtocol.h"
#include "support/ScriptServer.h"
#include "support/TestCertificates.h"

namespace {

using Clock = std::chrono::steady_clock;

// The steady clock is not moved by changes to the system time. The cast drops the fraction, so
// 599.9 ms counts as 599 and would fail a lower bound of 600.
long long MsSince(Clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// MSG_NOSIGNAL turns a write to a closed peer into an error instead of a SIGPIPE that would end
// the whole test program. A failed ASSERT leaves only this helper; the script that called it goes
// on.
void SendText(int fd, const std::string& text)
{
    ASSERT_EQ(send(fd, text.data(), text.size(), MSG_NOSIGNAL), ssize_t(text.size()));
}

// Everything the client sends until it closes its side.
std::string ReceiveAll(int fd)
{
    std::string text;
    char buffer[512];
    // recv gives 0 at an orderly close and -1 on an error. Both end the loop, so a reset
    // connection looks the same as a normal end here.
    for (ssize_t n; (n = recv(fd, buffer, sizeof buffer, 0)) > 0;) text.append(buffer, size_t(n));
    return text;
}

// Changes only the timeout; the other options keep their defaults until a test sets them.
CLineSessionOptions Quick(uint32_t timeoutMs = 5000)
{
    CLineSessionOptions options;
    options.timeoutMs = timeoutMs;
    return options;
}

TEST(LineSession, SplitsLinesAtEachKindOfLineEnd)
{
    const std::string longLine(6000, 'x');
    CScriptServer server([&](int fd) {
        // The X is swallowed with the bare carriage return, and "\r\n\r\n" after "four" gives one
        // empty line. "last" has no line end at all.
        SendText(fd, "one\r\ntwo\nthree\rXfour\r\n\r\n" + longLine + "\nlast");
    });
    CLineSession session;
    ASSERT_TRUE(session.Connect("127.0.0.1", server.Port(), Quick()));
    // A bare carriage return takes the byte after it as part of the line end.
    for (const std::string expected : {"one", "two", "three", "four", ""}) {
        std::string line;
        ASSERT_TRUE(session.ReadLine(line));
        EXPECT_EQ(line, expected);
    }
    std::string line;
    ASSERT_TRUE(session.ReadLine(line));
    EXPECT_EQ(line, longLine);
    // The end of the stream closes the last line as a line end would, so this read still succeeds.
    // Only the next one reports the end.
    ASSERT_TRUE(session.ReadLine(line));
    EXPECT_EQ(line, "last");
    EXPECT_FALSE(session.ReadLine(line));
    // Finding the end disconnects the session by itself: no Close was called, yet the write below
    // fails.
    EXPECT_FALSE(session.IsConnected());
    EXPECT_FALSE(session.WriteLine("NOOP"));
}

TEST(LineSession, WritesExactBytesAndReadsCountedRuns)
{
    std::string received;
    std::string run(2500, '\0');
    // The letters repeat every 26 bytes, so a lost or shifted byte shows up in the comparison. The
    // last one, at index 2499, is 2499 % 26 = 3, a 'd'.
    for (size_t i = 0; i < run.size(); ++i) run[i] = char('a' + i % 26);
    CScriptServer server([&](int fd) {
        SendText(fd, run + "tail\r\n");
        // Ends only the direction towards the client. The client can read to the end of the stream
        // and still send the lines that ReceiveAll collects.
        shutdown(fd, SHUT_WR);
        received = ReceiveAll(fd);
    });
    {
        CLineSession session;
        ASSERT_TRUE(session.Connect("127.0.0.1", server.Port(), Quick()));
        std::string bytes(run.size(), '\0');
        EXPECT_EQ(session.ReadBytes(bytes.data(), bytes.size()), run.size());
        EXPECT_EQ(bytes, run);
        char few[3];
        // Raw reads and line reads share one position: three bytes of "tail" are taken here, and
        // ReadLine has to go on at the fourth.
        ASSERT_EQ(session.ReadAvailable(few, sizeof few), 3u);
        EXPECT_EQ(std::string(few, 3), "tai");
        std::string line;
        ASSERT_TRUE(session.ReadLine(line));
        EXPECT_EQ(line, "l");
        // The explicit length keeps the zero byte in the string; built from the pointer alone it
        // would end after "a".
        ASSERT_TRUE(session.WriteLine(std::string("a\0b", 3)));
        ASSERT_TRUE(session.WriteLine("QUIT"));
        // A run cut short by the end of the stream answers what came.
        char more[10];
        EXPECT_EQ(session.ReadBytes(more, sizeof more), 0u);
    }
    // The block above has ended the session by now, which lets ReceiveAll return. The received
    // text may be compared only after the script is done writing it.
    server.Finish();
    // 3 + 2 + 4 + 2 = 11 bytes: each line with its "\r\n", and the zero byte sent as it is.
    EXPECT_EQ(received, std::string("a\0b\r\nQUIT\r\n", 11));
}

// Reads through "\r\n.\r\n" as the POP3 client reads a message: the server sends each piece
// only once the client has read the one before, so that the end may fall across two reads.
TEST(LineSession, ReadingThroughAnEndTakesNoByteBehindItWhereverTheReadsSplitIt)
{
    const std::string end = "\r\n.\r\n";
    // The end has five bytes, so there are six rounds. Split 0 leaves it wholly to the second
    // piece, split 5 completes it in the first, and the four between cut it in two.
    for (size_t split = 0; split <= end.size(); ++split) {
        SCOPED_TRACE("split after " + std::to_string(split) + " bytes of the end");
        // With split 2 the first piece is "one\r\ntwo\r\n" and the rest begins with ".\r\n".
        const std::string first = "one\r\ntwo" + end.substr(0, split);
        // Behind the end: a whole second message and the start of a third, in the same read.
        const std::string rest = end.substr(split) + "second\r\n..dot" + end + "third";
        CScriptServer server([&](int fd) {
            SendText(fd, first);
            char go;
            // Holds the second piece back until the client writes its "g" line. The line end
            // behind the "g" is left for ReceiveAll.
            ASSERT_EQ(recv(fd, &go, 1, 0), 1);
            SendText(fd, rest);
            ReceiveAll(fd);
        });
        CLineSession session;
        ASSERT_TRUE(session.Connect("127.0.0.1", server.Port(), Quick()));
        std::string text = "\r\n"; // as the client starts a message
        bool found = false;
        // Counts what the session handed over, without the two bytes that text starts with.
        size_t taken = 0;
        // The first piece may come in more than one read.
        while (!found && taken < first.size()) {
            // Appends to text and returns how many bytes it added. The loop stops once the first
            // piece is in, because one more call would wait for a server that is itself waiting
            // for the "g".
            const size_t got = session.ReadAvailableThrough(text, end, found);
            ASSERT_GT(got, 0u);
            taken += got;
        }
        ASSERT_EQ(found, split == end.size());
        ASSERT_TRUE(session.WriteLine("g"));
        while (!found) {
            const size_t got = session.ReadAvailableThrough(text, end, found);
            ASSERT_GT(got, 0u);
            taken += got;
        }
        EXPECT_EQ(text, "\r\none\r\ntwo" + end);
        // text holds 2 + 8 + 5 = 15 bytes, of which 13 came from the session.
        EXPECT_EQ(taken, text.size() - 2);
        std::string second;
        // found is still true from the first message, so the call has to stand before the flag in
        // this condition.
        while (session.ReadAvailableThrough(second, end, found) > 0 && !found) {}
        EXPECT_TRUE(found);
        // The doubled dot comes back unchanged: this read looks for the end and does not edit the
        // text.
        EXPECT_EQ(second, "second\r\n..dot" + end);
        char third[5];
        EXPECT_EQ(session.ReadBytes(third, sizeof third), 5u);
        EXPECT_EQ(std::string(third, 5), "third");
        session.Close();
    }
}

// An empty message is its end line alone, right after the status line's end.
TEST(LineSession, AnEndThatBeginsInTheTextAlreadyReadEndsAtItsFirstBytes)
{
    CScriptServer server([&](int fd) {
        SendText(fd, ".\r\nnext");
        ReceiveAll(fd);
    });
    CLineSession session;
    ASSERT_TRUE(session.Connect("127.0.0.1", server.Port(), Quick()));
    std::string text = "\r\n";
    bool found = false;
    // The two bytes already in text count towards the match, so three more complete the end
    // although seven were sent. "next" has to stay for the following read.
    EXPECT_EQ(session.ReadAvailableThrough(text, "\r\n.\r\n", found), 3u);
    EXPECT_TRUE(found);
    EXPECT_EQ(text, "\r\n.\r\n");
    char next[4];
    EXPECT_EQ(session.ReadBytes(next, sizeof next), 4u);
    EXPECT_EQ(std::string(next, 4), "next");
    session.Close();
}

TEST(LineSession, ASilentServerTimesOutAfterTheAskedPeriods)
{
    CScriptServer server([](int fd) { ReceiveAll(fd); });
    CLineSessionOptions options = Quick(300);
    int asked = 0;
    // Asked when a period runs out. It says yes the first time and no the second, so the read
    // lasts two periods of 300 ms, which gives the 600 ms and the count of 2 below.
    options.keepWaiting = [&] { return ++asked == 1; };
    CLineSession session;
    ASSERT_TRUE(session.Connect("127.0.0.1", server.Port(), options));
    const auto start = Clock::now();
    std::string line;
    EXPECT_FALSE(session.ReadLine(line));
    EXPECT_GE(MsSince(start), 600);
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(session.TimedOut());
    EXPECT_FALSE(session.IsConnected());
    session.Close();

    // The same object connects again, and its reads are timed again.
    CScriptServer second([](int fd) { ReceiveAll(fd); });
    // With no callback to prolong it, the wait ends in a timeout again.
    options.keepWaiting = nullptr;
    ASSERT_TRUE(session.Connect("127.0.0.1", second.Port(), options));
    // A new connection clears the timeout left over from the one before.
    EXPECT_FALSE(session.TimedOut());
    EXPECT_FALSE(session.ReadLine(line));
    EXPECT_TRUE(session.TimedOut());
    // The second server was declared after the session and is destroyed before it, so the closing
    // cannot be left to the session's destructor.
    session.Close(); // before the second server waits for the end of its connection
}

// The limit of 400 ms covers the whole line. Were it started again at each byte, a byte every 150
// ms would keep the read alive for the script's full 20 x 150 = 3000 ms, which the bound of 1500
// ms rules out.
TEST(LineSession, ASlowTrickleDoesNotStretchTheTimeOfOneRead)
{
    std::atomic<bool> closed{false};
    CScriptServer server([&](int fd) {
        // One byte every 150 ms, never a line end, until the client gives up.
        for (int i = 0; i < 20 && !closed; ++i) {
            send(fd, "x", 1, MSG_NOSIGNAL);
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
        }
    });
    CLineSession session;
    ASSERT_TRUE(session.Connect("127.0.0.1", server.Port(), Quick(400)));
    const auto start = Clock::now();
    std::string line;
    EXPECT_FALSE(session.ReadLine(line));
    EXPECT_TRUE(session.TimedOut());
    EXPECT_LT(MsSince(start), 1500);
    session.Close();
    // Lets the script leave its loop at the next check instead of sending out the rest of its 20
    // bytes.
    closed = true;
}

TEST(LineSession, AnAbortEndsItsGroupWithinASecondAndSparesOthers)
{
    std::atomic<bool> release{false};
    CScriptServer mailServer([](int fd) { ReceiveAll(fd); });
    CScriptServer newsServer([&](int fd) {
        while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        SendText(fd, "200 still here\r\n");
        ReceiveAll(fd);
    });
    auto mail = std::make_shared<CAbortGroup>();
    auto news = std::make_shared<CAbortGroup>();
    // A minute is far beyond the one second allowed below, so a prompt return cannot come from the
    // timeout.
    CLineSessionOptions mailOptions = Quick(60000), newsOptions = Quick(60000);
    mailOptions.abortGroup = mail;
    newsOptions.abortGroup = news;
    CLineSession mailSession, newsSession;
    ASSERT_TRUE(mailSession.Connect("127.0.0.1", mailServer.Port(), mailOptions));
    ASSERT_TRUE(newsSession.Connect("127.0.0.1", newsServer.Port(), newsOptions));

    std::atomic<bool> reading{false};
    // Not atomic: the aborter writes it before its thread ends, and the test reads it only after
    // the join.
    Clock::time_point abortedAt;
    std::thread aborter([&] {
        while (!reading) std::this_thread::yield();
        std::this_thread::sleep_for(std::chrono::milliseconds(200)); // let the read block
        abortedAt = Clock::now();
        mail->Abort();
    });
    // Set just before the read. The aborter waits for it and then 200 ms more, so that the abort
    // meets a read already waiting for the silent server.
    reading = true;
    std::string line;
    EXPECT_FALSE(mailSession.ReadLine(line));
    aborter.join();
    EXPECT_LT(MsSince(abortedAt), 1000);
    EXPECT_TRUE(mailSession.WasAborted());
    EXPECT_FALSE(mailSession.TimedOut());

    // The news session was connected all through the other group's abort, and its line is sent
    // only now. Receiving it shows that the abort stayed within its group.
    release = true;
    ASSERT_TRUE(newsSession.ReadLine(line));
    EXPECT_EQ(line, "200 still here");
    EXPECT_FALSE(newsSession.WasAborted());
    // An abort also fails the calls that would not have to wait.
    news->Abort();
    EXPECT_FALSE(newsSession.WriteLine("QUIT"));
    EXPECT_TRUE(newsSession.WasAborted());
    EXPECT_FALSE(newsSession.IsConnected());
}

// An abort stays in force until Clear: Connect fails although the server is there, and then
// succeeds with the same group and the same options.
TEST(LineSession, AnAbortedGroupConnectsNoMore)
{
    CScriptServer server([](int fd) { SendText(fd, "+OK\r\n"); });
    auto group = std::make_shared<CAbortGroup>();
    group->Abort();
    CLineSessionOptions options = Quick();
    options.abortGroup = group;
    CLineSession session;
    EXPECT_FALSE(session.Connect("localhost", server.Port(), options));
    EXPECT_TRUE(session.WasAborted());
    group->Clear();
    EXPECT_TRUE(session.Connect("localhost", server.Port(), options)) << session.GetError();
    session.Close();
}

TEST(LineSession, RefusesAConnectionNobodyAccepts)
{
    uint16_t port = 0;
    {
        // This server lives only long enough to lend its port number. Once the block ends nobody
        // listens there, and the connection is refused.
        CScriptServer gone([](int) {});
        port = gone.Port();
    }
    CLineSession session;
    EXPECT_FALSE(session.Connect("127.0.0.1", port, Quick()));
    EXPECT_FALSE(session.GetError().empty());
    EXPECT_FALSE(session.IsConnected());
}

// Scripted TLS servers with the test certificates.
class LineSessionTls : public ::testing::Test
{
protected:
    // Handed to the client as its trustFile. Without it even the Localhost certificate is turned
    // down, as the bad certificate test shows.
    static const std::string& Cert() { return CTestCertificates::Get().CaFile(); }

    // Answers "220 ready" over TLS and echoes the first line back.
    static void TlsScript(int fd) { TlsScriptWith(fd, CTestCertificates::Localhost); }
    // Speaks only when SSL_accept returns 1, that is, after a complete handshake. A client that
    // refuses the certificate breaks the handshake off, and the script goes straight to freeing
    // its objects.
    static void TlsScriptWith(int fd, CTestCertificates::Server which)
    {
        SSL_CTX* context = CTestCertificates::Get().NewServerContext(which);
        SSL* ssl = SSL_new(context);
        // SSL_set_fd does not pass on ownership of the socket: SSL_free leaves the descriptor
        // open.
        SSL_set_fd(ssl, fd);
        if (SSL_accept(ssl) == 1) {
            const std::string greeting = "220 ready\r\n";
            SSL_write(ssl, greeting.data(), int(greeting.size()));
            char buffer[256];
            const int n = SSL_read(ssl, buffer, sizeof buffer);
            if (n > 0) SSL_write(ssl, buffer, n);
            // Sends the TLS closing notice, so the client can tell a proper end from a connection
            // that was cut.
            SSL_shutdown(ssl);
        }
        SSL_free(ssl);
        // SSL_new took a reference of its own on the context, so the one from NewServerContext has
        // to be given back as well.
        SSL_CTX_free(context);
    }
};

TEST_F(LineSessionTls, TalksToATrustedServer)
{
    CScriptServer server(TlsScript);
    CLineSessionOptions options = Quick();
    options.tls = true;
    options.trustFile = Cert();
    CLineSession session;
    // The name matters here: the certificate is checked against the host asked for, so "localhost"
    // is used and not the numeric address.
    ASSERT_TRUE(session.Connect("localhost", server.Port(), options)) << session.GetError();
    std::string line;
    ASSERT_TRUE(session.ReadLine(line));
    EXPECT_EQ(line, "220 ready");
    ASSERT_TRUE(session.WriteLine("EHLO " + CLineSession::LocalHostName()));
    ASSERT_TRUE(session.ReadLine(line));
    EXPECT_EQ(line, "EHLO " + CLineSession::LocalHostName());
}

TEST_F(LineSessionTls, ReadsManySmallRecordsInOrderThroughTheEnd)
{
    // Each line its own record, the last without an end, then the server's close.
    CScriptServer server([](int fd) {
        SSL_CTX* context = CTestCertificates::Get().NewServerContext(CTestCertificates::Localhost);
        SSL* ssl = SSL_new(context);
        SSL_set_fd(ssl, fd);
        if (SSL_accept(ssl) == 1) {
            for (int n = 0; n < 3000; ++n) {
                const std::string line = "line " + std::to_string(n) + "\r\n";
                // A result of 0 or less means the client is gone, and the remaining lines would
                // fail too.
                if (SSL_write(ssl, line.data(), int(line.size())) <= 0) break;
            }
            SSL_write(ssl, "last", 4);
            SSL_shutdown(ssl);
        }
        SSL_free(ssl);
        SSL_CTX_free(context);
    });
    CLineSessionOptions options = Quick();
    options.tls = true;
    options.trustFile = Cert();
    CLineSession session;
    ASSERT_TRUE(session.Connect("localhost", server.Port(), options)) << session.GetError();
    std::string line;
    for (int n = 0; n < 3000; ++n) {
        ASSERT_TRUE(session.ReadLine(line)) << n << ": " << session.GetError();
        // The number in the line shows a lost, repeated or swapped record at once, and ASSERT
        // stops at the first instead of reporting thousands.
        ASSERT_EQ(line, "line " + std::to_string(n));
    }
    ASSERT_TRUE(session.ReadLine(line)) << session.GetError();
    EXPECT_EQ(line, "last");
    EXPECT_FALSE(session.ReadLine(line));
}

TEST_F(LineSessionTls, WritingToAServerThatLeftFailsWithoutASignal)
{
    std::atomic<bool> left{false};
    CScriptServer server([&](int fd) {
        SSL_CTX* context = CTestCertificates::Get().NewServerContext(CTestCertificates::Localhost);
        SSL* ssl = SSL_new(context);
        SSL_set_fd(ssl, fd);
        (void)SSL_accept(ssl);
        // Gone without a word: the client's next writes meet a reset line.
        const linger abrupt = {1, 0};
        // Linger switched on with zero seconds makes the later close of the socket reset the
        // connection.
        setsockopt(fd, SOL_SOCKET, SO_LINGER, &abrupt, sizeof abrupt);
        shutdown(fd, SHUT_RDWR);
        // Set after the shutdown, so the client's first write below cannot come before the server
        // has left.
        left = true;
        SSL_free(ssl);
        SSL_CTX_free(context);
    });
    CLineSessionOptions options = Quick();
    options.tls = true;
    options.trustFile = Cert();
    CLineSession session;
    ASSERT_TRUE(session.Connect("localhost", server.Port(), options)) << session.GetError();
    while (!left) std::this_thread::yield();
    // A write can succeed after the peer has gone, because it only fills the socket's buffer.
    // Hence the loop: 1000 blocks of 64 KiB are about 62 MiB, and a write has to fail before that.
    const std::string block(64 * 1024, 'x');
    int written = 0;
    while (written < 1000 && session.WriteLine(block)) ++written;
    EXPECT_LT(written, 1000);
    EXPECT_FALSE(session.GetError().empty());
    EXPECT_FALSE(session.IsConnected());
}

TEST_F(LineSessionTls, RefusesABadCertificateWithItsReason)
{
    struct Case
    {
        const char* what;
        CTestCertificates::Server server;
        // Tells whether the client gets the trust file, not whether the connection should succeed;
        // all four cases have to fail.
        bool trusted;
        const char* reason;
    };
    for (const Case& c : {Case{"not trusted", CTestCertificates::Localhost, false, "local issuer"},
                          Case{"other name", CTestCertificates::WrongName, true, "hostname mismatch"},
                          Case{"expired", CTestCertificates::Expired, true, "expired"},
                          Case{"unknown CA", CTestCertificates::UnknownCa, true, "local issuer"}}) {
        // The script holds c by reference. That works because the server is destroyed at the end
        // of each round, before c moves on.
        CScriptServer server([&](int fd) { TlsScriptWith(fd, c.server); });
        CLineSessionOptions options = Quick();
        options.tls = true;
        if (c.trusted) options.trustFile = Cert();
        CLineSession session;
        EXPECT_FALSE(session.Connect("localhost", server.Port(), options)) << c.what;
        // Asking for both the word and the reason keeps a refused connection or a timeout from
        // passing as a rejected certificate.
        EXPECT_NE(session.GetError().find("certificate"), std::string::npos) << c.what << ": " << session.GetError();
        EXPECT_NE(session.GetError().find(c.reason), std::string::npos) << c.what << ": " << session.GetError();
        EXPECT_FALSE(session.IsConnected()) << c.what;
    }
}

} // namespace
