// Two Syncbases of 10,000 items (100 topics of 99 notes): a run with 2 % of the items changed
// on each side, 20 of them on both, and 50 moves; NeedsSync on two synchronised bases; the
// duplicate test of one. One core: ./sync_bench [core]. Targets: under 300 ms, 5 ms and 20 ms.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <random>
#include <string>

#include "PinToOneCore.h"
#include "app/AppSettings.h"
#include "document/DocData.h"
#include "document/DocumentInstall.h"
#include "elements/SyncItem.h"
#include "foundation/Threads.h"
#include "sync/SyncManager.h"
#include "topics/CollData.h"

namespace {

constexpr int kTopics = 100;
constexpr int kNotes = 99;

CDocData* Note(const std::string& caption)
{
    auto* note = new CDocData;
    note->SetCaption(caption);
    note->SetText("Text of " + caption, false);
    return note;
}

struct CPair {
    std::unique_ptr<CCollectionData> root;
    CCollectionData* a = nullptr;
    CCollectionData* b = nullptr;
};

// A synchronised pair under a root of its own.
CPair MakeSyncedPair()
{
    CPair pair;
    pair.root = std::make_unique<CCollectionData>();
    auto* base = new CCollectionData;
    base->SetCaption("Base");
    for (int t = 0; t < kTopics; ++t) {
        auto* topic = new CCollectionData;
        topic->SetCaption("T" + std::to_string(t));
        for (int n = 0; n < kNotes; ++n) topic->AppendChild(Note("n" + std::to_string(t) + "-" + std::to_string(n)));
        base->AppendChild(topic);
    }
    base->CreateSyncBase();
    pair.root->AppendChild(base);
    auto* other = new CCollectionData;
    other->SetCaption("Base");
    other->CreateSyncBase();
    pair.root->AppendChild(other);
    CSyncManager manager;
    manager.quiet = true;
    if (!manager.Synchronize(base, other)) std::abort();
    pair.a = manager.resultA;
    pair.b = manager.resultB;
    return pair;
}

CElementData* NoteAt(CCollectionData* base, int t, int n) { return base->GetChild(t, 0)->AsCollection()->GetChild(n, 0); }

void Edit(CElementData* item, const std::string& text)
{
    item->AsDocument()->SetText(text, false);
    item->SetChanged(true, true);
}

// 200 edits a side (20 of them the same items on both), 50 moves on A.
void ChangeBothSides(CPair& pair, unsigned seed)
{
    std::mt19937 random(seed);
    for (int i = 0; i < 200; ++i) {
        const int t = int(random() % kTopics), n = int(random() % (kNotes - 1));
        Edit(NoteAt(pair.a, t, n), "A" + std::to_string(i));
        if (i < 20)
            Edit(NoteAt(pair.b, t, n), "B" + std::to_string(i));
        else
            Edit(NoteAt(pair.b, int(random() % kTopics), int(random() % (kNotes - 1))), "B" + std::to_string(i));
    }
    for (int i = 0; i < 50; ++i) {
        CCollectionData* from = pair.a->GetChild(int(random() % kTopics), 0)->AsCollection();
        CCollectionData* to = pair.a->GetChild(int(random() % kTopics), 0)->AsCollection();
        if (from == to || from->GetChildCount(0) < 2) continue;
        CElementData* item = from->GetChild(from->GetChildCount(0) - 1, 0);
        from->RemoveChild(item, false);
        to->AppendChild(item);
    }
}

void BM_SyncRun(benchmark::State& state)
{
    unsigned seed = 1;
    for (auto _ : state) {
        state.PauseTiming();
        CPair pair = MakeSyncedPair();
        ChangeBothSides(pair, seed++);
        CSyncManager manager;
        manager.quiet = true;
        state.ResumeTiming();
        if (!manager.Synchronize(pair.a, pair.b)) state.SkipWithError("the run failed");
        state.PauseTiming();
        pair.root.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SyncRun)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_NeedsSync(benchmark::State& state)
{
    CPair pair = MakeSyncedPair();
    for (auto _ : state) {
        const bool needed = CSyncManager::NeedsSync(pair.a, pair.b);
        if (needed) state.SkipWithError("synchronised bases need a run");
        benchmark::DoNotOptimize(needed);
    }
}
BENCHMARK(BM_NeedsSync)->Unit(benchmark::kMillisecond);

void BM_DuplicateTest(benchmark::State& state)
{
    CPair pair = MakeSyncedPair();
    for (auto _ : state) {
        CSyncManager manager;
        manager.quiet = true;
        if (!manager.TestSyncbase(pair.a)) state.SkipWithError("duplicates found");
    }
}
BENCHMARK(BM_DuplicateTest)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (!PinToOneCore(argc > 1 && argv[1][0] != '-' ? std::atoi(argv[1]) : -1)) return 2;
    CGlobalData context;
    SetThreadContext(&context);
    InstallDocument();
    theAppSettings.syncApprovalMode = 0;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    SetThreadContext(nullptr);
    return 0;
}
