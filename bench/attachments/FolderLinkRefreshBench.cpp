// The refresh of a folder link over a tree of 10,000 files in 500 folders: the first refresh
// that makes every item, and a refresh that finds nothing new (the path index alone).
// Target: under 150 ms.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "attachments/FileLinkData.h"
#include "foundation/Threads.h"

namespace {

namespace fs = std::filesystem;
constexpr int kFolders = 500;
constexpr int kFilesPerFolder = 20;

// Makes 500 x 20 = 10,000 empty files on disk and the thread's context. A benchmark declares it
// before its links, so that both outlive them.
struct CRefreshTree
{
    fs::path root = fs::temp_directory_path() / ("kv_refresh_bench_" + std::to_string(getpid()));
    CGlobalData context;

    CRefreshTree()
    {
        SetThreadContext(&context);
        RegisterFileLinks();
        fs::remove_all(root);
        for (int f = 0; f < kFolders; ++f) {
            const fs::path folder = root / ("folder " + std::to_string(f));
            fs::create_directories(folder);
            for (int i = 0; i < kFilesPerFolder; ++i) {
                const std::string path = (folder / ("file " + std::to_string(i) + ".dat")).string();
                const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
                // A file that cannot be made is passed over; it then shows only as a lower items
                // counter.
                if (fd >= 0)
                    ::close(fd);
            }
        }
    }
    ~CRefreshTree()
    {
        fs::remove_all(root);
        // The context is a member and is destroyed after this body, so the thread lets go of its
        // pointer first.
        SetThreadContext(nullptr);
    }
};

void BM_RefreshNewTree(benchmark::State& state)
{
    CRefreshTree tree;
    for (auto _ : state) {
        state.PauseTiming();
        // A fresh link each round has no items yet, so the timed refresh makes all of them; making
        // and deleting the link stay outside the timing.
        auto* link = new CFolderLinkData;
        link->SetFolderPath(tree.root.string());
        state.ResumeTiming();
        benchmark::DoNotOptimize(link->Refresh(true));
        state.PauseTiming();
        delete link;
        state.ResumeTiming();
    }
    auto* check = new CFolderLinkData;
    check->SetFolderPath(tree.root.string());
    check->Refresh(true);
    // Two levels are counted: 500 folders and their 20 files each give 10,500 when the refresh
    // found everything.
    int items = check->GetChildCount();
    for (int i = 0; i < check->GetChildCount(); ++i)
        items += check->GetChildAt(i)->GetChildCount();
    delete check;
    state.counters["items"] = items;
}
BENCHMARK(BM_RefreshNewTree)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_RefreshUnchangedTree(benchmark::State& state)
{
    CRefreshTree tree;
    CFolderLinkData link;
    link.SetFolderPath(tree.root.string());
    // This first refresh makes the items untimed, so the loop measures a tree whose items already
    // exist.
    link.Refresh(true);
    for (auto _ : state)
        benchmark::DoNotOptimize(link.Refresh(true));
    int items = link.GetChildCount();
    for (int i = 0; i < link.GetChildCount(); ++i)
        items += link.GetChildAt(i)->GetChildCount();
    state.counters["items"] = items;
}
BENCHMARK(BM_RefreshUnchangedTree)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
