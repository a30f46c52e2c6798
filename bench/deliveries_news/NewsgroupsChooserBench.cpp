// The newsgroup chooser over 100,000 newsgroups on one core: the shown list refilled for a find
// text (target under 50 ms) and the list's ".gps" file read (target under 100 ms), each the best
// of five runs in Release. Exits 1 when a target is missed. The first argument names the core
// (default: the first allowed).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>
#include <string>

#include "PinToOneCore.h"
#include "deliveries_news/NewsAccount.h"
#include "deliveries_news/NewsgroupsArray.h"
#include "deliveries_news/NewsgroupsChooser.h"
#include "foundation/AppUtil.h"

namespace {

// Generated newsgroups feed two measurements: refilling an open chooser whose find text is already
// set, and reading back a list file. The chooser and the account are made on first use and kept,
// so repeated calls work on the same data. main sets the data folder and writes the file before
// anything reads it, lets the benchmark library run, then times both jobs itself and judges by
// those times.
constexpr int kGroups = 100000;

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

// Hierarchical names with descriptions, as a server's list has them; about one in nine begins
// with "comp.".
void FillList(CNewsgroupsArray& list)
{
    // The fixed seed yields the same names in every run, which keeps timings and the shown count
    // comparable.
    std::mt19937 random(172);
    const char* tops[] = {"alt", "comp", "de", "fr", "misc", "news", "rec", "sci", "soc"};
    for (int i = 0; i < kGroups; ++i) {
        std::string name = tops[random() % 9];
        // One to three further levels of three to eight letters each.
        for (int level = 1 + int(random() % 3); level > 0; --level) {
            name += '.';
            for (int n = 3 + int(random() % 6); n > 0; --n) name += char('a' + random() % 26);
        }
        // The index keeps names distinct even when the random letters repeat, so the 17th index
        // ends in ".17".
        name += "." + std::to_string(i);
        std::string description = "Discussion of ";
        for (int n = 10 + int(random() % 30); n > 0; --n) description += char('a' + random() % 26);
        list.Append(std::make_unique<CNewsgroupsListFileData>(name, description, true));
    }
}

// The callback supplies the generated list, so the chooser needs no server. The first call also
// pays for building it; in main's own timing the best of five discards such a slow run.
CNewsgroupsChooser& Chooser()
{
    static CNewsgroupsChooser* chooser = [] {
        auto* made = new CNewsgroupsChooser([](int, CNewsgroupsArray& list, bool) { FillList(list); }, true, 0);
        made->Open({"Bench"}, "Bench", "");
        made->SetFindText(" comp. ");
        return made;
    }();
    return *chooser;
}

std::size_t Refill()
{
    Chooser().Refill();
    return Chooser().Shown().size();
}

// A new array for each call makes the count that of this read alone. A failed read gives -1, which
// can never equal kGroups, so main then reports a miss.
int ReadFile()
{
    CNewsgroupsArray read;
    return Account().ReadNewsgroupsListFile(read) ? read.GetSize() : -1;
}

void BM_RefillWithFindText(benchmark::State& state)
{
    for (auto _ : state) benchmark::DoNotOptimize(Refill());
    state.SetItemsProcessed(state.iterations() * kGroups);
}
BENCHMARK(BM_RefillWithFindText)->Unit(benchmark::kMillisecond);

void BM_ReadListFile(benchmark::State& state)
{
    for (auto _ : state) benchmark::DoNotOptimize(ReadFile());
    state.SetItemsProcessed(state.iterations() * kGroups);
}
BENCHMARK(BM_ReadListFile)->Unit(benchmark::kMillisecond);

// Keeps the shortest of five times, in seconds, because other load on the machine can only
// lengthen a run: 48, 41, 43, 40 and 45 ms give 0.040.
double BestOfFive(const std::function<void()>& run)
{
    double best = 1e9;
    for (int i = 0; i < 5; ++i) {
        const auto start = std::chrono::steady_clock::now();
        run();
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

} // namespace

int main(int argc, char** argv)
{
    // A first argument starting with a dash is left for the benchmark library and the default core
    // is used; "3" selects core 3. Exit code 2 means the measurement could not be set up, as
    // opposed to a missed target.
    if (!PinToOneCore(argc > 1 && argv[1][0] != '-' ? std::atoi(argv[1]) : -1)) return 2;
    // The process id keeps runs at the same time out of each other's folder.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("kv-chooser-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    SetDataFolder(folder.string() + "/");
    {
        // The block frees this list before anything is measured.
        CNewsgroupsArray list;
        FillList(list);
        if (!Account().WriteNewsgroupsListFile(list)) return 2;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::size_t shown = 0;
    int read = 0;
    const double refill = BestOfFive([&] { shown = Refill(); });
    const double file = BestOfFive([&] { read = ReadFile(); });
    // Only after the last read, since every ReadFile call needs the file.
    std::filesystem::remove_all(folder);
    std::printf("refilled %zu of %d newsgroups for \"comp.\" in %.1f ms (target < 50 ms)\n", shown, kGroups,
                refill * 1000);
    std::printf("read %d newsgroups from the .gps file in %.1f ms (target < 100 ms)\n", read, file * 1000);
    // The times are in seconds here, so 0.05 and 0.1 are the 50 ms and 100 ms targets. The counts
    // guard against a quick run that found or read too little.
    return shown > 0 && read == kGroups && refill < 0.05 && file < 0.1 ? 0 : 1;
}
