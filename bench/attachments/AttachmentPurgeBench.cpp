// The purge of an attachment folder after a save: 10,000 copies in the folder, either all still
// used by the data file (the scan alone) or none (every one deleted). Target: under 100 ms.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "attachments/AttachmentDirectory.h"
#include "datafiles/FileData.h"
#include "foundation/AppUtil.h"

namespace {

namespace fs = std::filesystem;
constexpr int kCopies = 10000;

struct CPurgeFolder
{
    fs::path root = fs::temp_directory_path() / ("kv_purge_bench_" + std::to_string(getpid()));
    fs::path folder = root / "Overview_kvb_files";
    CFileData file;

    CPurgeFolder()
    {
        fs::remove_all(root);
        fs::create_directories(folder);
        SetDataFolder(root.string() + "/");
        file.SetPath((root / "Overview.kvb").string());
    }
    ~CPurgeFolder() { fs::remove_all(root); }

    // Writes the copies again; the used ones are registered as the last write's.
    void Fill(bool used)
    {
        for (int i = 0; i < kCopies; ++i) {
            const std::string path = (folder / ("Attachment(" + std::to_string(i) + ").doc")).string();
            const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (fd >= 0)
                ::close(fd);
            CAttachmentDirectory::NoteOwnCopy(path);
            if (used)
                file.RegisterAttachmentCopy(AttachmentCopyKey(path));
        }
    }
};

void BM_PurgeAllUsed(benchmark::State& state)
{
    CPurgeFolder purge;
    purge.Fill(true);
    for (auto _ : state)
        benchmark::DoNotOptimize(CAttachmentDirectory::PurgeUnusedFiles(&purge.file));
    state.counters["copies"] = kCopies;
}
BENCHMARK(BM_PurgeAllUsed)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_PurgeAllUnused(benchmark::State& state)
{
    CPurgeFolder purge;
    int deleted = 0;
    for (auto _ : state) {
        state.PauseTiming();
        purge.Fill(false);
        state.ResumeTiming();
        deleted = CAttachmentDirectory::PurgeUnusedFiles(&purge.file);
    }
    state.counters["deleted"] = deleted;
}
BENCHMARK(BM_PurgeAllUnused)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
