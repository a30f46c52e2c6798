// 100,000 overview lines of one group fetched from a loopback inn2 with XOVER: read, dot-unstuffed,
// parsed into headers and checked (number and Message-ID), plain and TLS. In a Release build:
// ./xover_bench [core]. The client runs on one core (the given one, else the first this process
// may use); the server keeps the others. Fails (exit 1) when the plain fetch takes 1 s or more on
// average (the client's own processor time is the CPU column).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "PinToOneCore.h"
#include "deliveries_news/NNTPConnection.h"
#include "deliveries_news/NewsAccount.h"
#include "mail_protocols/InternetMessage.h"
#include "support/InnServer.h"
#include "support/TestCertificates.h"

namespace {

constexpr uint32_t kArticles = 100000;
constexpr const char* kGroup = "kv.bench.many";

CInnServer* g_server = nullptr;
uint16_t g_ports[2] = {};
double g_plainSeconds = 0;
int g_plainRuns = 0;

// One XOVER of the whole group; false when a line is missing or wrong.
bool FetchOverview(bool tls, uint32_t& lines)
{
    CNewsAccount account;
    account.m_strNNTPServer = tls ? "localhost" : "127.0.0.1";
    account.m_nPort = g_ports[tls];
    account.m_nTimeout = 30000;
    account.m_nNNTPUseSSL = tls;
    auto connection = CreateNNTPConnection(account, nullptr);
    if (!connection || !connection->SelectGroup(kGroup)) return false;
    if (!connection->Command("XOVER 1-" + std::to_string(kArticles)) || connection->GetReplyCode() != 224) return false;
    lines = 0;
    for (std::string line;;) {
        bool end = false;
        if (!connection->ReadDataLine(line, end)) return false;
        if (end) break;
        CInternetMessage header;
        ++lines;
        if (!header.ParseOverviewLine(line) || header.GetHeader("Number") != std::to_string(lines) ||
            header.GetHeader("Message-ID") != CInnServer::MessageId(kGroup, lines))
            return false;
    }
    connection->Command("QUIT");
    return lines == kArticles;
}

void BM_Xover(benchmark::State& state)
{
    const bool tls = state.range(0) != 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        uint32_t lines = 0;
        if (!FetchOverview(tls, lines)) {
            state.SkipWithError("the overview did not arrive whole");
            return;
        }
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        if (!tls) {
            g_plainSeconds += seconds;
            ++g_plainRuns;
        }
        state.counters["lines"] = lines;
    }
}
BENCHMARK(BM_Xover)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    CTestCertificates::Get().TrustInThisProcess();
    CInnServer server;
    if (!server.Start({{kGroup, kArticles, "Many articles", true}})) {
        fprintf(stderr, "inn2: %s\n", server.Error().c_str());
        return 2;
    }
    g_server = &server;
    g_ports[0] = server.Listen(CInnServer::Open, false);
    g_ports[1] = server.Listen(CInnServer::Open, true);
    if (!g_ports[0] || !g_ports[1]) {
        fprintf(stderr, "nnrpd: %s\n", server.Error().c_str());
        return 2;
    }
    int core = -1;
    if (argc > 1 && argv[1][0] != '-') {
        core = atoi(argv[1]);
        --argc;
        ++argv;
    }
    if (!PinToOneCore(core)) return 2;
    uint32_t lines = 0;
    if (!FetchOverview(false, lines)) { // the server's pages are warm afterwards
        fprintf(stderr, "the overview did not arrive whole (%u lines)\n", lines);
        return 2;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const double mean = g_plainRuns ? g_plainSeconds / g_plainRuns : 0;
    const bool ok = g_plainRuns > 0 && mean < 1.0;
    printf("XOVER of %u lines, plain fetch %.3f s on average: %s\n", kArticles, mean,
           ok ? "within bounds" : "OUT OF BOUNDS (under 1 s)");
    return ok ? 0 : 1;
}
