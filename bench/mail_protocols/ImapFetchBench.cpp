// 10,000 messages of 20 KB fetched from a loopback dovecot over IMAP and parsed, plain and TLS,
// beside isync's mbsync pulling the same mailbox into a Maildir (an anchor only). In a Release
// build: ./imap_fetch_bench [core]. The client and mbsync run on one core (the given one, else the
// first this process may use); the server keeps the others.
// Fails (exit 1) when the plain fetch takes 3 s or more or TLS takes more than 1.3 times as long.

#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "PinToOneCore.h"
#include "mail_protocols/ImapConnection.h"
#include "mail_protocols/InternetMessage.h"
#include "support/DovecotServer.h"
#include "support/TestCertificates.h"

namespace {

constexpr int kMessages = 10000;
constexpr size_t kMessageBytes = 20 * 1024;

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// The processor time this process has used, user and system.
double CpuSeconds()
{
    rusage usage = {};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

std::string Message(int n)
{
    std::string text = "From: Sender " + std::to_string(n) + " <sender@example.org>\nTo: alice@example.org\n"
                       "Subject: Message number " + std::to_string(n) + "\nMessage-Id: <" + std::to_string(n) +
                       "@bench.example.org>\nDate: Tue, 29 Dec 2026 10:00:00 +0000\nMIME-Version: 1.0\n"
                       "Content-Type: text/plain; charset=utf-8\n\n";
    const std::string line = "The quick brown fox jumps over the lazy dog, line after line of a plain body.\n";
    while (text.size() + line.size() <= kMessageBytes) text += line;
    return text;
}

// Connect, log in (SELECT and one FETCH of all sizes and UIDs), fetch and parse every message.
bool FetchAll(const CDovecotServer& server, bool tls, double& seconds, double& cpu, size_t& bytes)
{
    const auto start = Clock::now();
    const double cpuBefore = CpuSeconds();
    CIMAPConnection imap;
    imap.SetSSL(tls);
    if (!imap.Connect("localhost", server.Port(tls ? CDovecotServer::Imaps : CDovecotServer::Imap), 30000) ||
        !imap.Login("alice", "secret")) {
        fprintf(stderr, "login failed: %s\n", imap.GetFailure().c_str());
        return false;
    }
    bytes = 0;
    // As the receive loop does: every message is planned, so the fetches run ahead of the calls.
    std::vector<int> numbers;
    for (int n = 1; n <= imap.GetMessageCount(); ++n) numbers.push_back(n);
    imap.PlanRetrieves(numbers);
    for (int n = 1; n <= imap.GetMessageCount(); ++n) {
        const std::unique_ptr<CInternetMessage> message = imap.Retrieve(n);
        if (!message || message->GetHeader("Subject").empty()) {
            fprintf(stderr, "message %d failed: %s\n", n, imap.GetFailure().c_str());
            return false;
        }
        bytes += message->Body().size();
    }
    (void)imap.Quit();
    seconds = SecondsSince(start);
    cpu = CpuSeconds() - cpuBefore;
    return true;
}

double RunMbsync(const CDovecotServer& server, const std::string& folder)
{
    const std::string config = folder + "/mbsyncrc";
    std::filesystem::create_directories(folder + "/near");
    std::ofstream(config) << "IMAPAccount bench\nHost 127.0.0.1\nPort " << server.Port(CDovecotServer::Imap)
                          << "\nUser alice\nPass secret\nSSLType None\nAuthMechs LOGIN\n\n"
                          << "IMAPStore far\nAccount bench\n\n"
                          << "MaildirStore near\nPath " << folder << "/near/\nInbox " << folder << "/near/INBOX\n\n"
                          << "Channel bench\nFar :far:\nNear :near:\nPatterns INBOX\nSync Pull\nCreate Near\n"
                          << "SyncState *\n";
    const auto start = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        execlp("mbsync", "mbsync", "-q", "-c", config.c_str(), "-a", (char*)nullptr);
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    const double seconds = SecondsSince(start);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? seconds : -1;
}

} // namespace

int main(int argc, char** argv)
{
    CTestCertificates::Get().TrustInThisProcess();
    // The plain run has a server of its own that offers no STARTTLS, so that it stays plain.
    CDovecotServer server, plainServer;
    plainServer.SetTls(false);
    for (CDovecotServer* one : {&server, &plainServer}) {
        if (!one->Start({{"alice", "secret"}})) {
            fprintf(stderr, "dovecot: %s\n", one->Error().c_str());
            return 2;
        }
        for (int n = 0; n < kMessages; ++n) one->AddMessage("alice", Message(n));
    }
    if (!PinToOneCore(argc > 1 ? atoi(argv[1]) : -1)) return 2;
    double seconds = 0, cpu = 0;
    size_t bytes = 0;
    // Each dovecot builds its index once.
    if (!FetchAll(plainServer, false, seconds, cpu, bytes) || !FetchAll(server, true, seconds, cpu, bytes)) return 2;
    double plain = 0, tls = 0, plainCpu = 0, tlsCpu = 0;
    if (!FetchAll(plainServer, false, plain, plainCpu, bytes) || !FetchAll(server, true, tls, tlsCpu, bytes)) return 2;
    std::string folder = (std::filesystem::temp_directory_path() / "kvmbsyncXXXXXX").string();
    if (!mkdtemp(folder.data())) return 2;
    const double mbsync = RunMbsync(plainServer, folder);
    std::filesystem::remove_all(folder);

    printf("IMAP fetch and parse of %d messages (%zu body bytes): plain %.3f s (client processor %.3f s), "
           "TLS %.3f s (client processor %.3f s, %.2fx)\n",
           kMessages, bytes, plain, plainCpu, tls, tlsCpu, tls / plain);
    if (mbsync >= 0)
        printf("mbsync pull of the same mailbox: %.3f s (ours %.2fx of it)\n", mbsync, plain / mbsync);
    else
        printf("mbsync did not run\n");
    const bool ok = plain < 3.0 && tls <= 1.3 * plain;
    printf("%s\n", ok ? "within bounds" : "OUT OF BOUNDS (plain under 3 s, TLS within 1.3x)");
    return ok ? 0 : 1;
}
