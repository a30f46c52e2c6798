// Searches over a tree of 100,000 notes (about 200 MB of text with font commands), one core:
// a word in captions and texts, a boolean expression of five terms, one more letter typed that
// narrows to the 1 % of hits, the preparation pass, and applying the result as the filter. Then the
// word's search in pairs beside grep -c -i -F over the same captions and texts in one file.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "BenchRootHost.h"
#include "BenchText.h"
#include "PinToOneCore.h"
#include "TimedCommand.h"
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
// The word's search at most this share of grep's time.
constexpr double kGoal = 0.4;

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
        // The same captions and texts, a line each, for grep.
        std::ofstream plain(plainFile, std::ios::binary);
        int n = 0;
        for (int t = 0; t < kTopics; ++t) {
            auto* topic = new CCollectionData;
            topic->SetCaption("Topic " + std::to_string(t));
            root->AppendChild(topic);
            for (int i = 0; i < kNotesPerTopic; ++i, ++n) {
                auto* note = new CDocData;
                note->SetCaption(words.Make(30));
                note->SetText(NoteText(words, n % 100 == 0), false);
                plain << note->GetCaption() << '\n' << note->GetTextRef() << '\n';
                topic->AppendChild(note);
            }
        }
        // A word of the vocabulary that the text holds.
        word = words.Make(12).substr(0, 6);
        const std::size_t blank = word.find(' ');
        if (blank != std::string::npos) word.resize(blank);
    }
    ~CTree() { std::filesystem::remove(plainFile); }
    const std::string plainFile =
        (std::filesystem::temp_directory_path() / ("kv-search-bench-" + std::to_string(getpid()) + ".txt")).string();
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

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// The word's search and grep's count of it, alternately; the ratio of the medians' pairs.
int CompareWithGrep(int pairs)
{
    if (!HaveCommand("grep")) {
        std::printf("no grep: the comparison is left out\n");
        return 0;
    }
    std::vector<double> ours, theirs, ratios;
    for (int i = 0; i < pairs + 1; ++i) { // the first pair warms up
        const std::string count = Tree().plainFile + ".count";
        const double grep = TimedCommand({"grep", "-c", "-i", "-F", Tree().word, Tree().plainFile}, count.c_str());
        std::filesystem::remove(count);
        if (grep < 0) {
            std::printf("grep failed\n");
            return 2;
        }
        auto search = NewSearch(CSearchQuery::SF_EXACT);
        search->SetSearchString(Tree().word);
        const auto start = std::chrono::steady_clock::now();
        search->Start(true, false);
        const double own = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (i == 0)
            continue;
        ours.push_back(own);
        theirs.push_back(grep);
        ratios.push_back(own / grep);
    }
    const double ratio = Median(ratios);
    std::printf("The word \"%s\" over %d notes, %d pairs on one core\n", Tree().word.c_str(), kTopics * kNotesPerTopic,
                pairs);
    std::printf("  search           median %.3f s\n", Median(ours));
    std::printf("  grep -c -i -F    median %.3f s\n", Median(theirs));
    std::printf("  ratio            median %.3f (goal at most %.2f): %s\n", ratio, kGoal, ratio <= kGoal ? "met" : "MISSED");
    return ratio <= kGoal ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    PinToOneCore(-1);
    Tree();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return CompareWithGrep(5);
}
