// Replace All of a word in 10,000 notes (about 20 MB of text with font commands), one core:
// every note selected, so each gets an undo snapshot inside one undo step.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "BenchRootHost.h"
#include "BenchText.h"
#include "document/DocData.h"
#include "elements/ElementsHost.h"
#include "foundation/Threads.h"
#include "search/Replace.h"
#include "search/Search.h"
#include "topics/CollData.h"
#include "topics/Undo.h"

namespace {

constexpr int kTopics = 10;
constexpr int kNotesPerTopic = 1000;
constexpr std::size_t kNoteBytes = 2000;
const char* const kWord = "quillmark";

struct CTree
{
    CTree()
    {
        root = MakeBenchRoot(host);
        CBenchText words;
        for (int t = 0; t < kTopics; ++t) {
            auto* topic = new CCollectionData;
            topic->SetCaption("Topic " + std::to_string(t));
            root->AppendChild(topic);
            for (int i = 0; i < kNotesPerTopic; ++i) {
                auto* note = new CDocData;
                note->SetCaption(words.Make(30));
                note->SetText(words.MakeFormatted(kNoteBytes), false);
                topic->AppendChild(note);
                notes.push_back(note);
            }
        }
    }
    ~CTree()
    {
        ClearUndoList();
        ClearRedoList();
        delete root;
    }
    CBenchHost host;
    CCollectionData* root = nullptr;
    std::vector<CElementData*> notes;
};

void BM_ReplaceAllWithUndoSnapshots(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto tree = std::make_unique<CTree>();
        auto engine = std::make_unique<CSearch>(tree->root, nullptr);
        CSearch& search = *engine;
        search.SetLookIn(CSearchQuery::SF_CAPTIONS | CSearchQuery::SF_TEXTS);
        search.SetCountAll(true);
        search.SetRespectBarriers(false);
        search.SetSearchString(kWord);
        search.Start(true, false);
        CReplaceTarget target;
        target.selection = true;
        target.items = tree->notes;
        uint32_t options = FRF_TEXTS | FRF_CAPTIONS | FRF_REPLACE_ALL;
        bool cancelled = false;
        state.ResumeTiming();
        const int total = RunReplace(search, target, "penmark", options, search.GetOccurrences(), cancelled);
        state.PauseTiming();
        if (total != kTopics * kNotesPerTopic)
            state.SkipWithError("not every note was replaced");
        engine.reset();
        tree.reset();
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(BM_ReplaceAllWithUndoSnapshots)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
