// Purging the Recycle Bins before a save: 50,000 items in bins, either all expired (every one
// deleted) or none (the walk alone). Target: under 50 ms.

#include <benchmark/benchmark.h>

#include "attachments/RecycleBin.h"
#include "elements/ElementModel.h"
#include "elements/ElementsHost.h"
#include "foundation/Threads.h"
#include "topics/CollData.h"

namespace {

constexpr int kItems = 50000;
constexpr int kBins = 5;
constexpr uint32_t kDay = 86400;

class CBenchHost : public IElementHost {};

// A clock that stands still until a benchmark moves it, so a month passes without waiting.
class CBenchClock : public IElementSources
{
public:
    uint32_t CurrentSeconds() override { return now; }
    uint32_t now = 1'700'000'000;
};

struct CBins
{
    CGlobalData context;
    CBenchHost host;
    CBenchClock clock;
    CCollectionData* root = new CCollectionData;
    std::vector<CRecycleBin*> bins;

    CBins()
    {
        SetThreadContext(&context);
        ElementsHost().application.Install(&host);
        InstallRecycleBinConcern();
        RegisterRecycleBins();
        ElementsHost().sources.Install(&clock);
        CElementModel::SetRootFile(root);
        for (int b = 0; b < kBins; ++b) {
            auto* bin = new CRecycleBin;
            root->InsertChild(0, bin, false, 0, 0);
            bins.push_back(bin);
        }
        SetAutoDeleteDays(30);
    }
    // Undoes the installs while the host, clock and context still exist: they are members and are
    // destroyed after this body.
    ~CBins()
    {
        ReleaseRecycleBin();
        delete root;
        CElementModel::SetRootFile(nullptr);
        SetAutoDeleteDays(0);
        ElementsHost().sources.Uninstall();
        ElementsHost().application.Uninstall();
        SetThreadContext(nullptr);
    }
    // The items go in now; the clock then stands before or after their expiry.
    void Fill()
    {
        // Dealt out in turn by i % 5, so each bin gets 10,000 items.
        for (int i = 0; i < kItems; ++i)
            bins[size_t(i % kBins)]->InsertChild(0, new CCollectionData, false, 0, 0);
    }
};

void BM_PurgeAllExpired(benchmark::State& state)
{
    CBins bins;
    const uint32_t start = bins.clock.now;
    for (auto _ : state) {
        state.PauseTiming();
        // Back to the same start before filling, so the clock does not creep 31 days further with
        // each round.
        bins.clock.now = start;
        bins.Fill();
        // 31 days is 2,678,400 seconds, one day past the 30-day limit set in CBins, so the items
        // just filled in have expired.
        bins.clock.now = start + 31 * kDay;
        state.ResumeTiming();
        CRecycleBin::PurgeExpired();
    }
    // The constant number filled in per round, not a count of what the purge deleted.
    state.counters["items"] = kItems;
}
BENCHMARK(BM_PurgeAllExpired)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_PurgeNoneExpired(benchmark::State& state)
{
    CBins bins;
    // One fill serves all rounds, since a purge that deletes nothing leaves the bins as they were.
    bins.Fill();
    // 29 days is one short of the limit, so the items are still kept.
    bins.clock.now += 29 * kDay;
    for (auto _ : state)
        CRecycleBin::PurgeExpired();
    state.counters["items"] = kItems;
}
BENCHMARK(BM_PurgeNoneExpired)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
