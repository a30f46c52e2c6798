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

#include "PinToOneCore.h"
#include "app/App.h"
#include "datafiles/FileData.h"
#include "datafiles/FileSaving.h"
#include "document/DocData.h"
#include "elements/ElementModel.h"
#include "email/EMailInstall.h"
#include "forms/FieldData.h"
#include "foundation/AppUtil.h"
#include "foundation/Threads.h"
#include "mail_protocols/InternetMessage.h"
#include "mail_protocols/MailAccount.h"
#include "mail_protocols/MailProtocolsHost.h"
#include "mail_protocols/MailReceive.h"
#include "mail_protocols/Pop3Connection.h"
#include "platform/Registry.h"
#include "platform/UiBridge.h"
#include "support/DovecotServer.h"
#include "topics/CollData.h"

namespace {

constexpr int kMessages = 10000;
constexpr size_t kMessageBytes = 20 * 1024;
constexpr int kRuns = 3;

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
double RunReceive(CTestUiLoop& loop, CEndWatch& watch, CCollectionData& inBox)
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
    for (int n = 0; n < kMessages; ++n) messages.push_back(Message(n));
    for (const std::string& text : messages) server.AddMessage("alice", text);
    if (!PinToOneCore(argc > 1 ? atoi(argv[1]) : -1)) return 2;

    static CGlobalData context;
    SetThreadContext(&context);
    CTestUiLoop loop;
    RegisterDocumentModel();
    RegisterForms();
    RegisterDataFileKinds();
    InstallEMail();
    std::string folder = (std::filesystem::temp_directory_path() / "kvpop3XXXXXX").string();
    if (!mkdtemp(folder.data())) return 2;
    folder += "/";
    SetDataFolder(folder);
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
    account->m_strPOP3Server = "127.0.0.1";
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
        const double seconds = RunReceive(loop, watch, *inBox);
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
    MailProtocolsHost().receiveEvents.Uninstall();
    g_pMailAccounts.Clear();
    CCollectionData::g_pInBox = nullptr;
    SetApp(nullptr);
    CElementModel::SetRootFile(nullptr);
    delete root;
    std::filesystem::remove_all(folder);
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
