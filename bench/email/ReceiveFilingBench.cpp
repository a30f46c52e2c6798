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

#include "PinToOneCore.h"
#include "app/App.h"
#include "datafiles/FileData.h"
#include "datafiles/FileSaving.h"
#include "document/DocData.h"
#include "elements/ElementModel.h"
#include "email/EMailData.h"
#include "email/EMailInstall.h"
#include "forms/FieldData.h"
#include "foundation/AppUtil.h"
#include "foundation/Threads.h"
#include "mail_protocols/MailAccount.h"
#include "mail_protocols/MailProtocolsHost.h"
#include "mail_protocols/MailReceive.h"
#include "platform/Registry.h"
#include "platform/UiBridge.h"
#include "support/DovecotServer.h"
#include "support/TestCertificates.h"
#include "topics/CollData.h"

namespace {

constexpr int kMessages = 2000;
constexpr size_t kMessageBytes = 20 * 1024;

using Clock = std::chrono::steady_clock;

std::string Message(int n)
{
    std::string text = "From: Sender " + std::to_string(n) + " <sender" + std::to_string(n % 50) +
                       "@example.org>\nTo: alice@example.org\nSubject: Message number " + std::to_string(n) +
                       "\nMessage-Id: <" + std::to_string(n) + "@bench.example.org>\n"
                       "Date: Tue, 29 Dec 2026 10:00:00 +0000\nMIME-Version: 1.0\n"
                       "Content-Type: text/plain; charset=us-ascii\n\n";
    const std::string line = "The quick brown fox jumps over the lazy dog, line after line of a plain body.\n";
    while (text.size() + line.size() <= kMessageBytes) text += line;
    return text;
}

class CEndWatch final : public IMailReceiveEvents
{
public:
    void ReceiveEnded(bool error) override
    {
        failed = error;
        ended = true;
    }
    void AccountDownloadsEnded() override {}
    std::atomic<bool> ended{false};
    std::atomic<bool> failed{false};
};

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
    for (int n = 0; n < kMessages; ++n) server.AddMessage("alice", Message(n));
    if (!PinToOneCore(argc > 1 ? atoi(argv[1]) : -1)) return 2;

    static CGlobalData context;
    SetThreadContext(&context);
    CTestUiLoop loop;
    RegisterDocumentModel();
    RegisterForms();
    RegisterDataFileKinds();
    InstallEMail();
    std::string folder = (std::filesystem::temp_directory_path() / "kvfilingXXXXXX").string();
    if (!mkdtemp(folder.data())) return 2;
    folder += "/";
    SetDataFolder(folder);
    // The application's crash record goes to a registry store of the run's own.
    SetRegistryStorePath(folder + "registry");
    CRegistryAppValues registry;
    IAppUi ui;
    CApp app(ui, registry);
    SetApp(&app);
    auto* root = new CFileData;
    root->SetCaption("Overview");
    if (root->CreateNew(true, folder + "Overview.kvb") != 0) return 2;
    CElementModel::SetRootFile(root);
    auto* inBox = new CCollectionData;
    inBox->SetCaption("InBox");
    root->AppendChild(inBox);
    CCollectionData::g_pInBox = inBox;

    auto account = std::make_unique<CMailAccount>();
    account->m_strName = "Bench";
    account->m_strPOP3Server = "localhost";
    account->m_nPOP3Port = server.Port(CDovecotServer::Pop3);
    account->m_strPOP3ServerUser = "alice";
    account->m_strPOP3ServerPassword = "secret";
    account->m_nPOP3RememberPassword = 1;
    account->m_nTimeout = 30000;
    std::vector<std::unique_ptr<CMailAccount>> accounts;
    accounts.push_back(std::move(account));
    g_pMailAccounts.Replace(std::move(accounts), 0);
    CEndWatch watch;
    MailProtocolsHost().receiveEvents.Install(&watch);
    CTimedStore timed(MailProtocolsHost().receivedMail.Get());
    MailProtocolsHost().receivedMail.Install(&timed);

    const auto start = Clock::now();
    StartReceiveMessages(kReceiveFirstAccount, false, false);
    const bool ended = loop.RunUntil([&] { return watch.ended.load(); }, 600000);
    JoinReceiveThread();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();

    const int filed = inBox->GetChildCount();
    std::error_code error;
    const auto backupBytes = std::filesystem::file_size(GetLocalMailFilePath(), error);
    printf("POP3 receive and filing of %d messages of 20 KB: %.3f s, of which filing %.3f s (%d in the InBox, "
           "backup file %llu bytes)\n",
           kMessages, seconds, timed.seconds, filed, error ? 0ull : static_cast<unsigned long long>(backupBytes));
    MailProtocolsHost().receiveEvents.Uninstall();
    MailProtocolsHost().receivedMail.Uninstall();
    g_pMailAccounts.Clear();
    CCollectionData::g_pInBox = nullptr;
    SetApp(nullptr);
    CElementModel::SetRootFile(nullptr);
    delete root;
    std::filesystem::remove_all(folder);
    if (!ended || watch.failed || filed != kMessages) {
        printf("the receive did not file every message\n");
        return 2;
    }
    const bool ok = seconds < 4.0;
    printf("%s\n", ok ? "within bounds" : "OUT OF BOUNDS (under 4 s)");
    return ok ? 0 : 1;
}
