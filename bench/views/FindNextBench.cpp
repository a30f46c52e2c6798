// Find Next from the top of a tree of 100,000 notes (100 topics of 1,000, about 1 KB of text
// with font commands each) to the only hit, in the last note of the display order. One core.

#include <benchmark/benchmark.h>

#include <string>

#include "BenchRootHost.h"
#include "BenchText.h"
#include "document/DocData.h"
#include "elements/ElementsHost.h"
#include "elements/SearchKey.h"
#include "foundation/Threads.h"
#include "topics/CollData.h"
#include "views/ItemFind.h"

namespace {

constexpr int kTopics = 100;
constexpr int kNotesPerTopic = 1000;
constexpr std::size_t kNoteBytes = 1000;
const char* const kOnlyWord = "zqxjvfound";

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
            topic->SetStateBits(State::InSelector, true);
            for (int i = 0; i < kNotesPerTopic; ++i) {
                auto* note = new CDocData;
                note->SetCaption(words.Make(30));
                std::string text = words.MakeFormatted(kNoteBytes);
                // The selector lists the last child first: topic 0's child 0 is shown last.
                if (t == 0 && i == 0) text.insert(text.size() / 2, std::string(" ") + kOnlyWord + " ");
                note->SetText(text, false);
                topic->AppendChild(note);
                note->SetStateBits(State::InSelector, true);
            }
        }
        top = root->GetChild(kTopics - 1, 1);
        last = root->GetChild(0, 1)->AsCollection()->GetChild(0, 1);
    }
    CBenchHost host;
    CCollectionData* root = nullptr;
    CElementData* top = nullptr;
    CElementData* last = nullptr;
};

CTree& Tree()
{
    static CTree tree;
    return tree;
}

void BM_FindNextToTheLastNote(benchmark::State& state)
{
    CTree& tree = Tree();
    g_findKey.SetKey(kOnlyWord);
    for (auto _ : state) {
        CElementData::CurrentElement = tree.top;
        CItemFind find;
        const FindResult result = find.Run(tree.top);
        if (result != FindResult::Found || CElementData::CurrentElement != tree.last)
            state.SkipWithError("the hit was not reached");
    }
}

} // namespace

BENCHMARK(BM_FindNextToTheLastNote)->Unit(benchmark::kMillisecond)->Iterations(5);

BENCHMARK_MAIN();
