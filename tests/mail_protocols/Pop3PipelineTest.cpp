#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "mail_protocols/InternetMessage.h"
#include "mail_protocols/Pop3Connection.h"
#include "support/ScriptServer.h"

namespace {

// A mailbox served line by line: each command is answered in the order it came, as a server that
// pipelines does. A RETR answer is "+OK" and the wire text (dot-stuffed, with its end line), or
// the text itself when it is a negative reply.
struct CMailbox
{
    std::vector<std::string> wires;
    std::vector<long long> listed; // LIST sizes; the wire sizes when empty
    bool pipelining = true;

    long long Listed(size_t i) const { return listed.empty() ? (long long)wires[i].size() : listed[i]; }
    std::string Answer(const std::string& line) const
    {
        if (line == "CAPA")
            return std::string("+OK\r\nTOP\r\nUIDL\r\n") + (pipelining ? "PIPELINING\r\n" : "") + "USER\r\n.\r\n";
        if (line.rfind("USER ", 0) == 0 || line.rfind("PASS ", 0) == 0 || line.rfind("DELE ", 0) == 0)
            return "+OK\r\n";
        if (line == "STAT") return "+OK " + std::to_string(wires.size()) + " 1000\r\n";
        if (line == "QUIT") return "+OK bye\r\n<close>";
        if (line == "UIDL" || line == "LIST") {
            std::string reply = "+OK\r\n";
            for (size_t i = 0; i < wires.size(); ++i)
                reply += std::to_string(i + 1) + " " + (line == "UIDL" ? "id" + std::to_string(i + 1) : std::to_string(Listed(i))) + "\r\n";
            return reply + ".\r\n";
        }
        for (size_t i = 0; i < wires.size(); ++i) {
            const std::string n = std::to_string(i + 1);
            if (line == "LIST " + n) return "+OK " + n + " " + std::to_string(Listed(i)) + "\r\n";
            if (line == "RETR " + n) return wires[i].rfind("-ERR", 0) == 0 ? wires[i] : "+OK\r\n" + wires[i];
            if (line == "TOP " + n + " 0") {
                if (wires[i].rfind("-ERR", 0) == 0) return wires[i];
                const size_t end = wires[i].find("\r\n\r\n");
                return "+OK\r\n" + (end == std::string::npos ? std::string() : wires[i].substr(0, end + 4)) + ".\r\n";
            }
        }
        return "-ERR unknown\r\n";
    }
};

std::string Wire(const std::string& subject, const std::string& body)
{
    return "From: s@example.org\r\nSubject: " + subject + "\r\n\r\n" + body + ".\r\n";
}

std::vector<int> Numbers(int count)
{
    std::vector<int> numbers;
    for (int n = 1; n <= count; ++n) numbers.push_back(n);
    return numbers;
}

// What one retrieve gave: the header text and body, or the failure.
struct CGot
{
    std::string header, body, subject;
    bool operator==(const CGot&) const = default;
};

// The messages of the mailbox as the receive asks for them: planned, each header, then each message.
std::vector<CGot> RetrieveAll(const CMailbox& box, std::vector<std::string>& received, bool& pipelined)
{
    CDialogueServer server("+OK ready\r\n", [&box](const std::string& line) { return box.Answer(line); });
    CPOP3Connection pop3;
    std::vector<CGot> got;
    EXPECT_TRUE(pop3.Connect("127.0.0.1", server.Port(), 5000)) << pop3.GetFailure();
    EXPECT_TRUE(pop3.Login("u", "pw"));
    pop3.PlanRetrieves(Numbers(int(box.wires.size())));
    pipelined = pop3.Pipelines();
    for (int n = 1; n <= int(box.wires.size()); ++n) {
        const std::unique_ptr<CInternetMessage> top = pop3.RetrieveTop(n, 0);
        const std::unique_ptr<CInternetMessage> message = pop3.Retrieve(n);
        CGot one;
        if (message) {
            one = {message->GetHeaderText(), message->Body(), message->GetHeader("Subject")};
            EXPECT_TRUE(top) << n;
            if (top) EXPECT_EQ(top->GetHeaderText(), message->GetHeaderText()) << n;
        } else {
            one.header = "failed: " + pop3.GetReply();
        }
        got.push_back(one);
    }
    EXPECT_TRUE(pop3.Quit());
    server.Finish();
    received = server.Received();
    return got;
}

// Awkward messages come out of the pipeline as they come one at a time: an empty one, stuffed
// lines, a line of one "." the server did not stuff (the rest belongs to the message), "+OK" at
// the start of body lines, a RETR refused, and one too large to send ahead.
TEST(Pop3Pipeline, GivesTheMessagesThatOneCommandAtATimeGives)
{
    CMailbox box;
    box.wires = {
        Wire("one", "body\r\n"),
        ".\r\n",
        Wire("dots", "..leading\r\n...\r\n.. \r\n"),
        Wire("bare", "before\r\n.\r\nafter\r\n"),
        Wire("status-like", "+OK not a reply\r\n-ERR nor this\r\n"),
        "-ERR no such message\r\n",
        Wire("large", std::string(1500000, 'L') + "\r\n"),
        Wire("eight", "8\r\n"),
        Wire("nine", "9\r\n"),
        Wire("ten", "10\r\n"),
        Wire("eleven", "11\r\n"),
        Wire("last", "12\r\n"),
    };
    std::vector<std::string> single, piped;
    bool pipelined = true;
    box.pipelining = false;
    const std::vector<CGot> expected = RetrieveAll(box, single, pipelined);
    EXPECT_FALSE(pipelined);
    box.pipelining = true;
    const std::vector<CGot> got = RetrieveAll(box, piped, pipelined);
    EXPECT_TRUE(pipelined);
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], expected[i]) << "message " << i + 1;
    EXPECT_EQ(got[0].body, "body\r\n");
    EXPECT_EQ(got[1], CGot{});
    EXPECT_EQ(got[3].body, "before\r\n\r\nafter\r\n"); // as unstuffed
    EXPECT_EQ(got[4].body, "+OK not a reply\r\n-ERR nor this\r\n");
    EXPECT_EQ(got[5].header, "failed: -ERR no such message");
    EXPECT_EQ(got[6].body.size(), 1500002u);
    EXPECT_EQ(got[11].subject, "last");

    // One at a time: each RETR waits for the one before.
    const auto first = std::find(single.begin(), single.end(), "RETR 1");
    ASSERT_NE(first, single.end());
    EXPECT_NE(*(first + 1), "RETR 2");
    // Pipelined: the first eight planned (not the large one) leave together.
    const auto ahead = std::find(piped.begin(), piped.end(), "RETR 1");
    ASSERT_LE(ahead + 8, piped.end());
    EXPECT_EQ(std::vector<std::string>(ahead, ahead + 8),
              (std::vector<std::string>{"RETR 1", "RETR 2", "RETR 3", "RETR 4", "RETR 5", "RETR 6", "RETR 8", "RETR 9"}));
    int retrs = 0;
    for (const std::string& line : piped) retrs += line.rfind("RETR ", 0) == 0;
    EXPECT_EQ(retrs, 12) << "each message is asked for once";
}

// The commands ahead stay within the window: eight messages, and by their listed sizes 1 MB.
TEST(Pop3Pipeline, SendsAheadWithinTheWindowOnly)
{
    struct Case
    {
        const char* what;
        long long listed;
        bool pipelining;
        int ahead; // RETR commands the server read before the DELE of the first message
    };
    const Case cases[] = {
        {"small messages", 100, true, 8},
        {"300 KB listed", 300000, true, 3},
        {"over 1 MB listed", 2000000, true, 1},
        {"no PIPELINING", 100, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CMailbox box;
        for (int n = 1; n <= 20; ++n) {
            box.wires.push_back(Wire("m" + std::to_string(n), "x\r\n"));
            box.listed.push_back(c.listed);
        }
        box.pipelining = c.pipelining;
        CDialogueServer server("+OK\r\n", [&box](const std::string& line) { return box.Answer(line); });
        CPOP3Connection pop3;
        ASSERT_TRUE(pop3.Connect("127.0.0.1", server.Port(), 5000));
        ASSERT_TRUE(pop3.Login("u", "pw"));
        pop3.PlanRetrieves(Numbers(20));
        for (int n = 1; n <= 20; ++n) {
            const std::unique_ptr<CInternetMessage> message = pop3.Retrieve(n);
            ASSERT_TRUE(message) << n << ": " << pop3.GetFailure();
            EXPECT_EQ(message->GetHeader("Subject"), "m" + std::to_string(n));
            ASSERT_TRUE(pop3.Delete(n));
        }
        EXPECT_TRUE(pop3.Quit());
        server.Finish();
        const std::vector<std::string> received = server.Received();
        const auto dele = std::find(received.begin(), received.end(), "DELE 1");
        EXPECT_EQ(std::count_if(received.begin(), dele, [](const std::string& l) { return l.rfind("RETR ", 0) == 0; }),
                  c.ahead);
        if (c.ahead == 8) {
            // The window is refilled four commands at a time, once half of it is free.
            const auto next = std::find(received.begin(), received.end(), "RETR 9");
            ASSERT_LE(next + 4, received.end());
            EXPECT_EQ(std::vector<std::string>(next - 1, next + 4),
                      (std::vector<std::string>{"DELE 4", "RETR 9", "RETR 10", "RETR 11", "RETR 12"}));
        }
        // Every message once, every deletion after its message.
        for (int n = 1; n <= 20; ++n) {
            const auto retr = std::find(received.begin(), received.end(), "RETR " + std::to_string(n));
            const auto del = std::find(received.begin(), received.end(), "DELE " + std::to_string(n));
            EXPECT_LT(retr, del) << n;
            EXPECT_EQ(std::count(received.begin(), received.end(), "RETR " + std::to_string(n)), 1) << n;
        }
    }
}

// A connection cut inside a message ahead: the messages that came whole before it are given, the
// one cut short and all behind it are not, and nothing more goes to the server.
TEST(Pop3Pipeline, ACutInsideTheResponsesGivesOnlyTheWholeMessages)
{
    CScriptServer server([](int fd) {
        CMailbox box;
        for (int n = 1; n <= 6; ++n) box.wires.push_back(Wire("m" + std::to_string(n), "body\r\n"));
        CScriptServer::SendText(fd, "+OK\r\n");
        for (std::string line; !(line = CScriptServer::ReceiveLine(fd)).empty();) {
            if (line == "RETR 3") {
                CScriptServer::SendText(fd, "+OK\r\nSubject: m3\r\n\r\nhalf of it");
                // An end of the stream, not a reset: the commands still unread are read.
                shutdown(fd, SHUT_WR);
                CScriptServer::ReceiveAll(fd);
                return;
            }
            CScriptServer::SendText(fd, box.Answer(line));
        }
    });
    CPOP3Connection pop3;
    ASSERT_TRUE(pop3.Connect("127.0.0.1", server.Port(), 5000));
    ASSERT_TRUE(pop3.Login("u", "pw"));
    pop3.PlanRetrieves(Numbers(6));
    ASSERT_TRUE(pop3.Pipelines());
    std::unique_ptr<CInternetMessage> message = pop3.Retrieve(1);
    ASSERT_TRUE(message);
    EXPECT_EQ(message->GetHeader("Subject"), "m1");
    // The status line of message 3 came: message 2 is whole, although the stream broke behind it.
    message = pop3.Retrieve(2);
    ASSERT_TRUE(message) << pop3.GetFailure();
    EXPECT_EQ(message->Body(), "body\r\n");
    EXPECT_FALSE(pop3.Retrieve(3));
    EXPECT_NE(pop3.GetReply().find("before its end line"), std::string::npos) << pop3.GetReply() << pop3.GetFailure();
    EXPECT_FALSE(pop3.IsConnected());
    for (int n = 4; n <= 6; ++n) EXPECT_FALSE(pop3.Retrieve(n)) << n;
    EXPECT_FALSE(pop3.Delete(2));
}

} // namespace
