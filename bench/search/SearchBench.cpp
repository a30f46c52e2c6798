// Searches over a tree of 100,000 notes (about 200 MB of text with font commands), one core:
// a word in captions and texts, a boolean expression of five terms, one more letter typed that
// narrows to the 1 % of hits, the preparation pass, and applying the result as the filter.

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "BenchRootHost.h"
#include "BenchText.h"
#include "document/DocData.h"
#include "elements/ElementsHost.h"
#include "foundation/Threads.h"
#include "search/Search.h"
#include "topics/CollData.h"

namespace {

constexpr int kTopics = 100;
constexpr int kNotesPerTopic = 1000;
constexpr std::size_t kNoteBytes = 2000;
// The word placed in one note of a hundred; its prefix finds the same notes.
const char* const kRareWord = "zqxjvmark";

// Note text holding the rare word in its middle when asked.
std::string NoteText(CBenchText& words, bool rare)
{
    std::string text = words.MakeFormatted(kNoteBytes);
    if (rare) text.insert(text.size() / 2, std::string(" ") + kRareWord + " ");
    return text;
}

struct CTree
{
    CTree()
    {
        root = MakeBenchRoot(host);
        CBenchText words;
        int n = 0;
        for (int t = 0; t < kTopics; ++t) {
            auto* topic = new CCollectionData;
            topic->SetCaption("Topic " + std::to_string(t));
            root->AppendChild(topic);
            for (int i = 0; i < kNotesPerTopic; ++i, ++n) {
                auto* note = new CDocData;
                note->SetCaption(words.Make(30));
                note->SetText(NoteText(words, n % 100 == 0), false);
                topic->AppendChild(note);
            }
        }
        // A word of the vocabulary that the text holds.
        word = words.Make(12).substr(0, 6);
        const std::size_t blank = word.find(' ');
        if (blank != std::string::npos) word.resize(blank);
    }
    CBenchHost host;
    CCollectionData* root = nullptr;
    std::string word;
};

CTree& Tree()
{
    static CTree tree;
    return tree;
}

std::unique_ptr<CSearch> NewSearch(uint16_t type)
{
    auto search = std::make_unique<CSearch>(Tree().root, nullptr);
    search->SetLookIn(CSearchQuery::SF_CAPTIONS | CSearchQuery::SF_TEXTS);
    search->SetSearchType(type);
    return search;
}

void BM_WordInCaptionsAndTexts(benchmark::State& state)
{
    for (auto _ : state) {
        auto search = NewSearch(CSearchQuery::SF_EXACT);
        search->SetSearchString(Tree().word);
        benchmark::DoNotOptimize(search->Start(true, false));
        state.PauseTiming();
        search.reset();
        state.ResumeTiming();
    }
}

void BM_BooleanOfFiveTerms(benchmark::State& state)
{
    for (auto _ : state) {
        auto search = NewSearch(CSearchQuery::SF_REGEXP);
        search->SetSearchString("(alpha AND " + Tree().word + ") OR (zz AND NOT qq) OR " + kRareWord);
        benchmark::DoNotOptimize(search->Start(true, false));
        state.PauseTiming();
        search.reset();
        state.ResumeTiming();
    }
}

void BM_OneMoreLetterNarrows(benchmark::State& state)
{
    const std::string rare = kRareWord;
    for (auto _ : state) {
        state.PauseTiming();
        auto search = NewSearch(CSearchQuery::SF_EXACT);
        search->SetSearchString(rare.substr(0, rare.size() - 1));
        search->Start(true, false);
        state.ResumeTiming();
        search->SetSearchString(rare);
        benchmark::DoNotOptimize(search->Start(true, false));
        state.PauseTiming();
        search.reset();
        state.ResumeTiming();
    }
}

void BM_PreparationPass(benchmark::State& state)
{
    auto search = NewSearch(CSearchQuery::SF_EXACT);
    for (auto _ : state) benchmark::DoNotOptimize(Tree().root->SearchStep(search.get(), false));
}

void BM_ApplyingTheResult(benchmark::State& state)
{
    auto search = NewSearch(CSearchQuery::SF_EXACT);
    search->SetSearchString(kRareWord);
    search->Start(true, false);
    for (auto _ : state) search->ApplyResults(true, false, false);
}

BENCHMARK(BM_WordInCaptionsAndTexts)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BooleanOfFiveTerms)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_OneMoreLetterNarrows)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_PreparationPass)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ApplyingTheResult)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    Tree();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
