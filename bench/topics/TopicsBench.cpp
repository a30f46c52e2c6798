// Building, writing and reading a tree of 200,000 items (topics and small file links) in memory:
// the first write of a new tree and later writes apart; reading includes freeing what was read.
// So is the first size of a tree read, as the status bar asks it for a topic.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "foundation/AppUtil.h"
#include "foundation/Threads.h"
#include "platform/File.h"
#include "topics/CollData.h"
#include "topics/ElementFactory.h"
#include "topics/KorvaneArchive.h"

namespace {

constexpr int kTopics = 1000;
constexpr int kLinksPerTopic = 199; // with the topics: 200,000 items

struct CBenchContext {
    CBenchContext()
    {
        SetDataFolder("/tmp/");
        SetThreadContext(&context);
    }
    CGlobalData context;
};

CBenchContext& Context()
{
    static CBenchContext context;
    return context;
}

std::unique_ptr<CCollectionData> BuildTree()
{
    auto root = std::make_unique<CCollectionData>();
    root->SetCaption("root");
    for (int t = 0; t < kTopics; ++t) {
        auto* topic = new CCollectionData;
        topic->SetCaption("Topic " + std::to_string(t));
        for (int i = 0; i < kLinksPerTopic; ++i) {
            auto* link = new CFileLinkData;
            link->SetCaption("Item " + std::to_string(i));
            link->SetPath("/home/user/docs/file" + std::to_string(i) + ".txt");
            topic->AppendChild(link);
        }
        root->AppendChild(topic);
    }
    return root;
}

std::vector<BYTE> WriteTree(CCollectionData* root)
{
    CMemFile file(1 << 20);
    {
        CKorvaneArchive ar(&file, CArchive::store, 1 << 16);
        WriteElement(ar, root, 93);
        ar.Close();
    }
    return file.Detach();
}

void BM_BuildTree(benchmark::State& state)
{
    Context();
    for (auto _ : state) {
        auto root = BuildTree();
        benchmark::DoNotOptimize(root.get());
        state.PauseTiming();
        root.reset();
        state.ResumeTiming();
    }
    state.counters["items/s"] = benchmark::Counter(double(kTopics) * (kLinksPerTopic + 1), benchmark::Counter::kIsIterationInvariantRate);
}

// The first write of a new tree: every item gets its GUID then.
void BM_FirstWriteTree(benchmark::State& state)
{
    Context();
    size_t bytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto root = BuildTree();
        state.ResumeTiming();
        std::vector<BYTE> data = WriteTree(root.get());
        bytes = data.size();
        benchmark::DoNotOptimize(data.data());
        state.PauseTiming();
        root.reset();
        state.ResumeTiming();
    }
    state.counters["items/s"] = benchmark::Counter(double(kTopics) * (kLinksPerTopic + 1), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["bytes"] = double(bytes);
}

// Later writes of a tree written before.
void BM_WriteTree(benchmark::State& state)
{
    Context();
    auto root = BuildTree();
    (void)WriteTree(root.get()); // the first write, with the GUIDs, is measured on its own
    size_t bytes = 0;
    for (auto _ : state) {
        std::vector<BYTE> data = WriteTree(root.get());
        bytes = data.size();
        benchmark::DoNotOptimize(data.data());
    }
    state.counters["items/s"] = benchmark::Counter(double(kTopics) * (kLinksPerTopic + 1), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["bytes"] = double(bytes);
}

void BM_ReadTree(benchmark::State& state)
{
    Context();
    std::vector<BYTE> data;
    {
        auto root = BuildTree();
        data = WriteTree(root.get());
    }
    SetReadVersion(93);
    for (auto _ : state) {
        CMemFile file(data.data(), data.size());
        std::unique_ptr<CElementData> back;
        {
            CKorvaneArchive ar(&file, CArchive::load, 1 << 16);
            back.reset(ReadElement(ar, 93));
        }
        benchmark::DoNotOptimize(back.get());
        state.PauseTiming();
        if (!back || !back->AsCollection() || back->AsCollection()->GetSubtreeCount() != kTopics * (kLinksPerTopic + 1) + 1)
            state.SkipWithError("the tree read back is incomplete");
        state.ResumeTiming();
        back.reset(); // freeing the tree is part of reading it
    }
    SetReadVersion(-1);
    state.counters["items/s"] = benchmark::Counter(double(kTopics) * (kLinksPerTopic + 1), benchmark::Counter::kIsIterationInvariantRate);
}

} // namespace

// The first ask after the tree was read, as the status bar's for the root after start-up.
void BM_ArchiveSizeAfterRead(benchmark::State& state)
{
    Context();
    std::vector<BYTE> data;
    {
        auto root = BuildTree();
        data = WriteTree(root.get());
    }
    SetReadVersion(93);
    for (auto _ : state) {
        state.PauseTiming();
        CMemFile file(data.data(), data.size());
        std::unique_ptr<CElementData> back;
        {
            CKorvaneArchive ar(&file, CArchive::load, 1 << 16);
            back.reset(ReadElement(ar, 93));
        }
        state.ResumeTiming();
        benchmark::DoNotOptimize(back ? back->GetArchiveSize() : 0);
        state.PauseTiming();
        back.reset();
        state.ResumeTiming();
    }
    SetReadVersion(-1);
}

BENCHMARK(BM_BuildTree)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FirstWriteTree)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_WriteTree)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ReadTree)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ArchiveSizeAfterRead)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_MAIN();
