// 2,000 messages of 20 KB received from a loopback dovecot over POP3 by the receive thread and
// filed into the InBox of a data file, each backed up in the received-mail backup file and
// recorded in the application's crash record, on one core (the given one, else the first this
// process may use; the server keeps the others). In a Release build: ./receive_filing_bench [core]. Target: under 4 s. Exits 1 when missed.

#include <sched.h>
#include <unistd.h>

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
#include "email/EMailData.h"
#include "support/DovecotServer.h"
#include "support/TestCertificates.h"

namespace {

constexpr int kMessages = 2000;
constexpr size_t kMessageBytes = 20 * 1024;

using Clock = std::chrono::steady_clock;

// The e-mail folder's store, timed: how much of the run the filing takes.
class CTimedStore final : public IReceivedMailStore
{
public:
    explicit CTimedStore(IReceivedMailStore& store) : m_store(store) {}
    bool FindReceivedMessage(const std::string& key, CTime& at) override { return m_store.FindReceivedMessage(key, at); }
    void BeginAccountReceive(CMailAccount& account) override { m_store.BeginAccountReceive(account); }
    void EndAccountReceive(CMailAccount& account, bool anyIntoInBox) override
    {
        m_store.EndAccountReceive(account, anyIntoInBox);
    }
    CReceivedMailFiling FileReceivedMessage(CMailAccount& account, const std::string& key, CTime at,
                                            CInternetMessage& message) override
    {
        const auto start = Clock::now();
        CReceivedMailFiling filing = m_store.FileReceivedMessage(account, key, at, message);
        seconds += std::chrono::duration<double>(Clock::now() - start).count();
        return filing;
    }
    double seconds = 0;

private:
    IReceivedMailStore& m_store;
};

} // namespace

int main(int argc, char** argv)
{
    CTestCertificates::Get().TrustInThisProcess();
    CDovecotServer server;
    if (!server.Start({{"alice", "secret"}})) {
        fprintf(stderr, "dovecot: %s\n", server.Error().c_str());
        return 2;
    }
    for (int n = 0; n < kMessages; ++n) server.AddMessage("alice", BenchMailMessage(n, kMessageBytes));
    if (!PinToOneCore(argc > 1 ? atoi(argv[1]) : -1)) return 2;

    CMailReceiveWorld world("kvfilingXXXXXX", "localhost", server.Port(CDovecotServer::Pop3));
    if (!world.Ready()) return 2;
    CReceiveEndWatch& watch = world.watch;
    CTimedStore timed(MailProtocolsHost().receivedMail.Get());
    MailProtocolsHost().receivedMail.Install(&timed);

    const auto start = Clock::now();
    StartReceiveMessages(kReceiveFirstAccount, false, false);
    const bool ended = world.loop->RunUntil([&] { return watch.ended.load(); }, 600000);
    JoinReceiveThread();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();

    const int filed = world.inBox->GetChildCount();
    std::error_code error;
    const auto backupBytes = std::filesystem::file_size(GetLocalMailFilePath(), error);
    printf("POP3 receive and filing of %d messages of 20 KB: %.3f s, of which filing %.3f s (%d in the InBox, "
           "backup file %llu bytes)\n",
           kMessages, seconds, timed.seconds, filed, error ? 0ull : static_cast<unsigned long long>(backupBytes));
    MailProtocolsHost().receivedMail.Uninstall();
    if (!ended || watch.failed || filed != kMessages) {
        printf("the receive did not file every message\n");
        return 2;
    }
    const bool ok = seconds < 4.0;
    printf("%s\n", ok ? "within bounds" : "OUT OF BOUNDS (under 4 s)");
    return ok ? 0 : 1;
}
