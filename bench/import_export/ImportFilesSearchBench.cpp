// The import-files search on one core with a warm cache: 100,000 files in 5,000 folders give
// their first hits within 100 ms and the whole search ends under 1 s; a folder of 20,000
// entries is listed for its tree branch (sorted, each subfolder asked for children) under
// 150 ms. Exits non-zero when one is missed.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "BestOfRuns.h"
#include "PinToOneCore.h"
#include "import_export/ImportFilesSearch.h"

namespace {

namespace fs = std::filesystem;

// These counts also fix what main expects to find: 5,000 * 20 / 4 = 25,000 hits. kFilesPerFolder
// has to stay a multiple of 4; with 21 each folder would get 6 ".txt" files, while main's division
// allows 5.25 a folder.
constexpr int kFolders = 5000;
constexpr int kFilesPerFolder = 20;
constexpr int kWideEntries = 20000;

// The process id keeps two runs at the same time apart. Both trees live below this folder, so the
// one remove_all in main clears them.
fs::path Folder()
{
    static const fs::path folder = [] {
        fs::path made = fs::temp_directory_path() / ("kv-importfiles-bench-" + std::to_string(getpid()));
        fs::create_directories(made);
        return made;
    }();
    return folder;
}

// 5,000 folders in 50 groups of 100, each with 20 files, one in four a ".txt".
const fs::path& DeepTree()
{
    static const fs::path root = [] {
        const fs::path made = Folder() / "deep";
        for (int folder = 0; folder < kFolders; ++folder) {
            // Folder 4999 lands in g49/f4999, so every hit lies two levels below the root.
            const fs::path at = made / ("g" + std::to_string(folder / 100)) / ("f" + std::to_string(folder));
            fs::create_directories(at);
            // n0, n4, n8, n12 and n16 become ".txt", the other fifteen ".dat".
            for (int file = 0; file < kFilesPerFolder; ++file)
                std::ofstream(at / ("n" + std::to_string(file) + (file % 4 ? ".dat" : ".txt")));
        }
        return made;
    }();
    return root;
}

// Half subfolders (each with one file), half files.
const fs::path& WideFolder()
{
    static const fs::path root = [] {
        const fs::path made = Folder() / "wide";
        for (int entry = 0; entry < kWideEntries; ++entry) {
            if (entry % 2) {
                // The file put inside makes the subfolder non-empty but gives it no subfolder of
                // its own; ExpandWide expects such a folder to count as childless.
                fs::create_directories(made / ("Sub" + std::to_string(entry)));
                std::ofstream(made / ("Sub" + std::to_string(entry)) / "x.txt");
            } else {
                fs::create_directories(made);
                std::ofstream(made / ("file" + std::to_string(entry) + ".txt"));
            }
        }
        return made;
    }();
    return root;
}

struct CSearchTimes
{
    // Both times start far above their targets: std::min in main takes the first real time, and a
    // search without a hit keeps 1e12 and so misses the 100 ms.
    double firstHitMs = 1e12;
    double endMs = 1e12;
    size_t found = 0;
};

// The dialog's way: a worker searches, the list is drained as it is filled.
CSearchTimes SearchOnce()
{
    CSearchTimes times;
    CImportSearch search;
    const auto start = std::chrono::steady_clock::now();
    const auto since = [&] {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    };
    // The files end in ".txt", so the count main expects is reached only when the pattern matches
    // without regard to case.
    search.Launch(DeepTree().string() + "/*.TXT", true);
    for (bool ended = false; !ended;) {
        std::vector<std::string> more;
        // A false return skips the bookkeeping, but continue still tests ended, so the loop stops
        // if the call has set it.
        if (!search.Drain(more, ended, std::chrono::milliseconds(100)))
            continue;
        // Has to come before found is raised: a zero there marks the first non-empty batch.
        if (!more.empty() && times.found == 0)
            times.firstHitMs = since();
        times.found += more.size();
        // The pause leaves the core to the worker. It is skipped after the last batch, so that
        // endMs does not include it.
        if (!ended)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    times.endMs = since();
    return times;
}

bool ExpandWide()
{
    const CTreeFolderListing listing = ListTreeFolder(WideFolder().string(), false);
    size_t withChildren = 0;
    // Each of the 10,000 subfolders is asked in turn, so the measured time covers the listing and
    // all these questions.
    for (const std::string& folder : listing.folders)
        withChildren += TreeFolderHasChildren(folder, false) ? 1 : 0;
    return listing.folders.size() == kWideEntries / 2 && withChildren == 0;
}

void BM_SearchDeepTree(benchmark::State& state)
{
    // Builds the tree before the timed loop; SearchOnce then gets the cached path.
    DeepTree();
    for (auto _ : state)
        benchmark::DoNotOptimize(SearchOnce().found);
}
BENCHMARK(BM_SearchDeepTree)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ExpandWideFolder(benchmark::State& state)
{
    WideFolder();
    for (auto _ : state)
        benchmark::DoNotOptimize(ExpandWide());
}
BENCHMARK(BM_ExpandWideFolder)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

// The registered benchmarks only report their times; the exit code comes from the separate runs
// after them. A failed pinning is printed and the run goes on.
int main(int argc, char** argv)
{
    if (!PinToOneCore(-1))
        std::printf("could not pin to one core\n");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    int status = 0;
    CSearchTimes best;
    for (int run = 0; run < 3; ++run) {
        const CSearchTimes times = SearchOnce();
        if (times.found != size_t(kFolders) * kFilesPerFolder / 4)
            status = 1;
        // The minima are taken separately, so the two printed times may come from different runs.
        // When a benchmark filter leaves BM_SearchDeepTree out, the first run also builds the
        // tree, and the minimum drops that time.
        best.firstHitMs = std::min(best.firstHitMs, times.firstHitMs);
        best.endMs = std::min(best.endMs, times.endMs);
        best.found = times.found;
    }
    std::printf("%d files in %d folders: first hits in %.1f ms (target < 100 ms), %zu found in %.0f ms "
                "(target < 1000 ms)\n",
                kFolders * kFilesPerFolder, kFolders, best.firstHitMs, best.found, best.endMs);
    // The comparison gives 0 or 1, so or-ing it in keeps the 1 of an earlier wrong count. Exactly
    // 100 ms or 1000 ms already counts as missed.
    status |= best.firstHitMs >= 100 || best.endMs >= 1000;
    const double expand = BestOfRuns(3, ExpandWide);
    std::printf("A folder of %d entries listed for its branch in %.0f ms (target < 150 ms)\n", kWideEntries, expand);
    status |= expand >= 150;
    // Has to come last: DeepTree and WideFolder keep returning their cached paths and would not
    // build the trees again.
    fs::remove_all(Folder());
    return status;
}
