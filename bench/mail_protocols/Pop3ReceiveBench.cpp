// 10,000 messages of 20 KB received over POP3 from a loopback dovecot (plain, no STLS offered) by
// the receive thread, filed into the InBox of a data file and deleted on the server, beside a
// plain Python poplib loop that RETRs every message of the same mailbox on the same server (the
// anchor). In a Release build: ./pop3_receive_bench [core]. The client and poplib run on one core
// (the given one, else the first this process may use); the server keeps the others. Each is run
// three times, on a mailbox the server has indexed, and the best run counts.
// Fails (exit 1) when the receive takes more than 1.3 times the poplib loop.

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "MailReceiveWorld.h"
#include "PinToOneCore.h"
#include "datafiles/FileSaving.h"
#include "mail_protocols/InternetMessage.h"
#include "mail_protocols/Pop3Connection.h"
#include "support/DovecotServer.h"

namespace {

constexpr int kMessages = 10000;
constexpr size_t kMessageBytes = 20 * 1024;
constexpr int kRuns = 3;

using Clock = std::chrono::steady_clock;

// Logs in and lists the mailbox once, so that the server has indexed it before a timed run.
bool IndexMailbox(const CDovecotServer& server, int& count)
{
    CPOP3Connection pop3;
    if (!pop3.Connect("127.0.0.1", server.Port(CDovecotServer::Pop3), 60000) || !pop3.Login("alice", "secret"))
        return false;
    std::string key;
    count = pop3.GetMessageCount();
    const bool listed = count == 0 || (pop3.GetUID(1, key) && pop3.GetSize(1) > 0);
    return pop3.Quit() && listed;
}

// The connection alone as the receive uses it, without filing or deletion: every message planned,
// its header, then the message parsed. Seconds; negative when it failed.
double RunConnection(const CDovecotServer& server)
{
    const auto start = Clock::now();
    CPOP3Connection pop3;
    if (!pop3.Connect("127.0.0.1", server.Port(CDovecotServer::Pop3), 60000) || !pop3.Login("alice", "secret"))
        return -1;
    std::vector<int> numbers;
    for (int n = 1; n <= pop3.GetMessageCount(); ++n) numbers.push_back(n);
    pop3.PlanRetrieves(numbers);
    for (const int n : numbers) {
        const std::unique_ptr<CInternetMessage> top = pop3.RetrieveTop(n, 0);
        const std::unique_ptr<CInternetMessage> message = pop3.Retrieve(n);
        if (!top || !message || message->Body().empty()) return -1;
    }
    if (!pop3.Quit()) return -1;
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The poplib loop's own time from its connect to its QUIT, in seconds; negative when it failed.
double RunPoplib(const CDovecotServer& server)
{
    const std::string script =
        "import poplib, time\n"
        "start = time.perf_counter()\n"
        "p = poplib.POP3('127.0.0.1', " + std::to_string(server.Port(CDovecotServer::Pop3)) + ")\n"
        "p.user('alice')\n"
        "p.pass_('secret')\n"
        "count, size = p.stat()\n"
        "got = 0\n"
        "for n in range(1, count + 1):\n"
        "    got += len(p.retr(n)[1])\n"
        "p.quit()\n"
        "assert count == " + std::to_string(kMessages) + " and got > 0\n"
        "print(time.perf_counter() - start)\n";
    int out[2];
    if (pipe(out) != 0) return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], 1);
        close(out[0]);
        close(out[1]);
        execlp("python3", "python3", "-c", script.c_str(), (char*)nullptr);
        _exit(127);
    }
    close(out[1]);
    std::string text;
    char buffer[256];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) text.append(buffer, size_t(n));
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || text.empty()) return -1;
    return atof(text.c_str());
}

// One receive of the account to its end, in seconds; negative when it did not file every message.
double RunReceive(CTestUiLoop& loop, CReceiveEndWatch& watch, CCollectionData& inBox)
{
    watch.ended = watch.failed = false;
    const auto start = Clock::now();
    StartReceiveMessages(kReceiveFirstAccount, false, false);
    const bool ended = loop.RunUntil([&] { return watch.ended.load(); }, 600000);
    JoinReceiveThread();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    const int filed = inBox.GetChildCount();
    if (!ended || watch.failed || filed != kMessages) {
        fprintf(stderr, "the receive filed %d of %d messages%s\n", filed, kMessages, watch.failed ? " and failed" : "");
        return -1;
    }
    return seconds;
}

} // namespace

int main(int argc, char** argv)
{
    if (!CDovecotServer::Available()) {
        fprintf(stderr, "dovecot is not installed\n");
        return 2;
    }
    // Plain, as poplib talks: a server that offers no STLS.
    CDovecotServer server;
    server.SetTls(false);
    if (!server.Start({{"alice", "secret"}})) {
        fprintf(stderr, "dovecot: %s\n", server.Error().c_str());
        return 2;
    }
    std::vector<std::string> messages;
    for (int n = 0; n < kMessages; ++n) messages.push_back(BenchMailMessage(n, kMessageBytes));
    for (const std::string& text : messages) server.AddMessage("alice", text);
    if (!PinToOneCore(argc > 1 ? atoi(argv[1]) : -1)) return 2;

    CMailReceiveWorld world("kvpop3XXXXXX", "127.0.0.1", server.Port(CDovecotServer::Pop3));
    if (!world.Ready()) return 2;
    CCollectionData* inBox = world.inBox;

    int status = 0;
    double poplib = 1e9, ours = 1e9, connection = 1e9;
    bool pipelined = false;
    for (int run = 0; run < kRuns && status == 0; ++run) {
        int count = 0;
        if (!IndexMailbox(server, count) || count != kMessages) {
            fprintf(stderr, "the mailbox holds %d messages\n", count);
            status = 2;
            break;
        }
        const double anchor = RunPoplib(server);
        if (anchor < 0) {
            fprintf(stderr, "the poplib loop failed\n");
            status = 2;
            break;
        }
        poplib = std::min(poplib, anchor);
        const double alone = RunConnection(server);
        if (alone < 0) {
            fprintf(stderr, "the connection alone failed\n");
            status = 2;
            break;
        }
        connection = std::min(connection, alone);
        if (run == 0) {
            CPOP3Connection pop3;
            pipelined = pop3.Connect("127.0.0.1", server.Port(CDovecotServer::Pop3), 30000) &&
                        pop3.Login("alice", "secret") && (pop3.PlanRetrieves({1, 2}), pop3.Pipelines());
            (void)pop3.Quit();
        }
        const double seconds = RunReceive(*world.loop, world.watch, *inBox);
        if (seconds < 0) {
            status = 2;
            break;
        }
        ours = std::min(ours, seconds);
        // The receive deleted the server copies: the next run gets them again, and an empty InBox.
        while (inBox->GetChildCount() > 0) inBox->RemoveChildAt(inBox->GetChildCount() - 1, true);
        if (run + 1 < kRuns)
            for (const std::string& text : messages) server.AddMessage("alice", text);
    }
    if (status != 0) return status;

    const double ratio = ours / poplib;
    printf("POP3 receive, filing and deletion of %d messages of 20 KB (server pipelines: %s): %.3f s\n", kMessages,
           pipelined ? "yes" : "no", ours);
    printf("of it the connection alone (headers and messages read and parsed, nothing filed or deleted): %.3f s\n",
           connection);
    printf("poplib RETR loop over the same mailbox: %.3f s\n", poplib);
    printf("ratio %.2f (target at most 1.30): %s\n", ratio, ratio <= 1.3 ? "within bounds" : "OUT OF BOUNDS");
    return ratio <= 1.3 ? 0 : 1;
}
