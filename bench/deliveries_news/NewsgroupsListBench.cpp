// 100,000 newsgroups of a LIST reply (in the server's order) put into a list with their
// LIST NEWSGROUPS descriptions, the list's ".gps" file written and read back, on one core.
// Target: under 300 ms (Release), the best of three runs. Exits 1 when missed. A list sent out
// of order is measured too. The first argument names the core (default: the first allowed).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "PinToOneCore.h"
#include "deliveries_news/NewsAccount.h"
#include "deliveries_news/NewsgroupsArray.h"
#include "foundation/AppUtil.h"

namespace {

constexpr int kGroups = 100000;

struct CListEntry {
    std::string name;
    std::string description;
    bool posting;
};

// Hierarchical names as servers have them, sorted as a server that keeps its list in order
// sends them.
const std::vector<CListEntry>& ServerList()
{
    static const std::vector<CListEntry> list = [] {
        std::mt19937 random(100000);
        const char* tops[] = {"alt", "comp", "de", "fr", "misc", "news", "rec", "sci", "soc", "talk", "uk"};
        std::vector<CListEntry> entries;
        for (int i = 0; i < kGroups; ++i) {
            std::string name = tops[random() % 11];
            for (int level = 1 + int(random() % 3); level > 0; --level) {
                name += '.';
                for (int n = 3 + int(random() % 6); n > 0; --n) name += char('a' + random() % 26);
            }
            name += "." + std::to_string(i);
            std::string description = "Discussion of ";
            for (int n = 10 + int(random() % 30); n > 0; --n) description += char('a' + random() % 26);
            entries.push_back({name, description, random() % 10 != 0});
        }
        std::sort(entries.begin(), entries.end(), [](const CListEntry& a, const CListEntry& b) { return a.name < b.name; });
        return entries;
    }();
    return list;
}

const CNewsAccount& Account()
{
    static const CNewsAccount account = [] {
        CNewsAccount a;
        a.m_strAccountName = "Bench";
        a.m_strNNTPServer = "news.bench.example";
        return a;
    }();
    return account;
}

// The download and the file: answers the entries read back.
int FillWriteRead(const std::vector<CListEntry>& entries)
{
    CNewsgroupsArray list;
    for (const CListEntry& entry : entries) list.Add(entry.name, std::string(), entry.posting);
    for (const CListEntry& entry : entries) list.SetDescription(entry.name, entry.description);
    if (!Account().WriteNewsgroupsListFile(list)) return -1;
    CNewsgroupsArray read;
    if (!Account().ReadNewsgroupsListFile(read)) return -1;
    return read.GetSize();
}

void BM_ListInOrder(benchmark::State& state)
{
    for (auto _ : state) benchmark::DoNotOptimize(FillWriteRead(ServerList()));
    state.SetItemsProcessed(state.iterations() * kGroups);
}
BENCHMARK(BM_ListInOrder)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ListShuffled(benchmark::State& state)
{
    std::vector<CListEntry> shuffled = ServerList();
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(7));
    for (auto _ : state) benchmark::DoNotOptimize(FillWriteRead(shuffled));
    state.SetItemsProcessed(state.iterations() * kGroups);
}
BENCHMARK(BM_ListShuffled)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

int main(int argc, char** argv)
{
    if (!PinToOneCore(argc > 1 && argv[1][0] != '-' ? std::atoi(argv[1]) : -1)) return 2;
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("kv-newsgroups-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    SetDataFolder(folder.string() + "/");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ServerList();
    int read = 0;
    double seconds = 1e9;
    for (int run = 0; run < 3; ++run) {
        const auto start = std::chrono::steady_clock::now();
        read = FillWriteRead(ServerList());
        seconds = std::min(seconds, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    std::filesystem::remove_all(folder);
    std::printf("%d newsgroups listed, written and read back in %.3f s (target < 0.3 s)\n", read, seconds);
    return read == kGroups && seconds < 0.3 ? 0 : 1;
}
