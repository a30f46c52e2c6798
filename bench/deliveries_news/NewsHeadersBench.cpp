// 100,000 overview lines of four newsgroups (one XOVER takes at most 32,001 numbers) read by the
// news thread from a loopback server, made into news articles and hung into their newsgroups by
// the user-interface side, on one core. Target: under 3 s (Release). Exits 1 when missed.
#include <benchmark/benchmark.h>

#include <sys/socket.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "PinToOneCore.h"
#include "deliveries_news/DeliveriesNewsInstall.h"
#include "deliveries_news/NewsAccount.h"
#include "deliveries_news/NewsCommands.h"
#include "deliveries_news/NewsOptions.h"
#include "deliveries_news/NewsQueue.h"
#include "deliveries_news/NewsThread.h"
#include "deliveries_news/NewsgroupData.h"
#include "document/DocData.h"
#include "email/EMailData.h"
#include "forms/FieldData.h"
#include "foundation/AppUtil.h"
#include "foundation/Threads.h"
#include "platform/UiBridge.h"
#include "support/ScriptServer.h"
#include "topics/ElementFactory.h"

namespace {

// A scripted loopback server replays prepared GROUP and XOVER replies. FetchAll points one news
// account at it, adds four empty newsgroups under a shared root, starts the fetch and pumps the
// test loop until the news thread has stopped. The context, data folder, registrations, root and
// loop are made once and kept, while a round number gives each run its own server and group names.
// main lets the benchmark library run first, then times one more run itself, and only that run
// decides the exit code.
constexpr uint32_t kPerGroup = 25000;
constexpr int kGroups = 4;

// The tab-separated fields follow the XOVER order: number, subject, sender, date, Message-ID, an
// empty References, bytes and lines. Senders repeat after 97, so articles 1 and 98 both come from
// poster1. Each line starts with a digit, so none needs dot-stuffing, and the lone dot ends the
// reply.
std::string OverviewBlock(const std::string& group)
{
    std::string block;
    for (uint32_t n = 1; n <= kPerGroup; ++n)
        block += std::to_string(n) + "\tSubject of article " + std::to_string(n) + " in " + group +
                 "\tPoster <poster" + std::to_string(n % 97) + "@kvtest.example>\tTue, 4 Feb 2003 09:30:00 GMT\t<" +
                 std::to_string(n) + "." + group + "@kvtest.example>\t\t1200\t20\r\n";
    return block + ".\r\n";
}

// Reads one byte per call, so nothing after the line end is taken from the next command. False
// means the peer closed or the read failed; an unfinished line then counts as none.
bool ReceiveLine(int fd, std::string& line)
{
    line.clear();
    char c;
    while (recv(fd, &c, 1, 0) == 1) {
        if (c == '\n') return true;
        if (c != '\r') line += c;
    }
    return false;
}

// One connection: GROUP and XOVER for any group, the overview text made before the client asks.
std::unique_ptr<CScriptServer> StartServer(int round)
{
    // The handler outlives this function inside the returned server, so it shares ownership of the
    // blocks instead of referring to a local.
    auto blocks = std::make_shared<std::vector<std::string>>();
    for (int g = 0; g < kGroups; ++g) blocks->push_back(OverviewBlock("kv.bench." + std::to_string(round) + "." + std::to_string(g)));
    return std::make_unique<CScriptServer>([blocks, round](int fd) {
        CScriptServer::SendText(fd, "200 bench ready\r\n");
        size_t current = 0;
        for (std::string line; ReceiveLine(fd, line);) {
            if (line.rfind("GROUP ", 0) == 0) {
                // The last digit of the group name picks the block: "kv.bench.0.3" gives block 3.
                // This tells groups apart only while there are at most ten.
                current = size_t(line.back() - '0') % blocks->size();
                // Count, first and last number are written out here and must change together with
                // kPerGroup.
                CScriptServer::SendText(fd, "211 25000 1 25000 " + line.substr(6) + "\r\n");
            } else if (line.rfind("XOVER", 0) == 0) {
                CScriptServer::SendText(fd, "224 overview follows\r\n");
                // The requested range is ignored and the whole block sent. That fits a client
                // asking for all 25,000 numbers at once, which the limit of 32,001 permits.
                CScriptServer::SendText(fd, (*blocks)[current]);
            } else if (line == "QUIT") {
                CScriptServer::SendText(fd, "205 bye\r\n");
                return;
            } else {
                CScriptServer::SendText(fd, "200 ok\r\n");
            }
        }
        (void)round;
    });
}

struct CWorld {
    CCollectionData* root = nullptr;
    std::unique_ptr<CTestUiLoop> loop;
};

CWorld& World()
{
    static CWorld world = [] {
        CWorld w;
        // Static because the thread keeps using the context after this initialiser has returned.
        static CGlobalData context;
        SetThreadContext(&context);
        const std::string folder = (std::filesystem::temp_directory_path() / "kvnewsbench/").string();
        std::filesystem::create_directories(folder);
        SetDataFolder(folder);
        RegisterDocumentModel();
        RegisterForms();
        RegisterEMail();
        InstallDeliveriesNews();
        w.root = new CCollectionData;
        w.loop = std::make_unique<CTestUiLoop>();
        TheNewsOptions().m_nGetMaxHeaders = 0;
        TheNewsOptions().m_nPlaySound = 0;
        return w;
    }();
    return world;
}

// Part of every group name, so no two runs in one process share a newsgroup name or a Message-ID.
int g_round = 0;

// One run: 100,000 headers from a fresh server into four fresh newsgroups; the articles filed.
size_t FetchAll()
{
    CWorld& world = World();
    const int round = g_round++;
    std::unique_ptr<CScriptServer> server = StartServer(round);
    TheNewsOptions().Reset();
    // Set again after Reset, not before it, so that Reset cannot undo them.
    TheNewsOptions().m_nGetMaxHeaders = 0;
    TheNewsOptions().m_nPlaySound = 0;
    auto account = std::make_unique<CNewsAccount>();
    account->m_strAccountName = "Bench";
    account->m_strNNTPServer = "127.0.0.1";
    account->m_nPort = server->Port();
    TheNewsOptions().AddAccount(std::move(account));
    std::vector<CNewsgroupData*> groups;
    for (int g = 0; g < kGroups; ++g) {
        // Must end in the same digit as the name StartServer used, or the server would answer with
        // another group's lines.
        auto* group = new CNewsgroupData("Bench", "kv.bench." + std::to_string(round) + "." + std::to_string(g), "");
        world.root->AppendChild(group);
        groups.push_back(group);
    }
    GetNewsForAccount(0, false);
    // Articles are filed by work that runs in this loop, so this thread has to pump it rather than
    // simply block until the news thread ends.
    world.loop->RunUntil([] { return !IsNewsThreadRunning(); }, 600000);
    // Work posted just before the thread was seen to stop may still be queued; it has to run
    // before the articles are counted.
    world.loop->RunPending();
    WaitForNewsThread(10000);
    size_t filed = 0;
    for (CNewsgroupData* group : groups) filed += size_t(group->GetChildCount());
    return filed;
}

void BM_NewsHeadersIntoArticles(benchmark::State& state)
{
    World();
    for (auto _ : state) benchmark::DoNotOptimize(FetchAll());
    state.SetItemsProcessed(state.iterations() * kPerGroup * kGroups);
}
BENCHMARK(BM_NewsHeadersIntoArticles)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

int main(int argc, char** argv)
{
    PinToOneCore(-1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // A benchmark filter may have skipped the run above, so the setup is forced here to keep it
    // out of the timed run.
    World();
    const auto start = std::chrono::steady_clock::now();
    const size_t filed = FetchAll();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%zu of %u headers filed as articles in %.3f s (target < 3 s)\n", filed, kPerGroup * kGroups, seconds);
    // Both conditions count: a fast run that files 99,999 articles still fails.
    return filed == kPerGroup * kGroups && seconds < 3.0 ? 0 : 1;
}
