// Replace All of a word in 10,000 notes (about 20 MB of text with font commands), one core:
// every note selected, so each gets an undo snapshot inside one undo step.

#include <benchmark/benchmark.h>

#include <cstdio>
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

// Topics times notes, 10 * 1000 = 10,000, is also the count of replacements expected, as each note
// gets the word once.
constexpr int kTopics = 10;
constexpr int kNotesPerTopic = 1000;
constexpr std::size_t kNoteBytes = 2000;
// Must not turn up in the generated text: one extra hit would make the total 10,001 and fail the
// run.
const char* const kWord = "quillmark";

// A formatted note with the word once, in plain text after a font command near its middle.
std::string NoteText(CBenchText& words)
{
    std::string text = words.MakeFormatted(kNoteBytes);
    // Looks for the command byte from the middle on. The word goes right behind it, or at the end
    // of the text when there is none.
    const size_t at = text.find('\x02', text.size() / 2);
    text.insert(at == std::string::npos ? text.size() : at + 1, std::string(kWord) + " ");
    return text;
}

// Set when a run's work found or replaced less than it should: the program then fails.
bool g_failed = false;

// Owns the root; the pointers in notes are borrowed from the tree and are used as the selection.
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
                note->SetText(NoteText(words), false);
                topic->AppendChild(note);
                notes.push_back(note);
            }
        }
    }
    ~CTree()
    {
        // The undo step holds snapshots of the notes, so both lists are emptied while the tree
        // still exists.
        ClearUndoList();
        ClearRedoList();
        delete root;
    }
    // As a member it is destroyed after the destructor's body, so it is still there while root is
    // deleted.
    CBenchHost host;
    CCollectionData* root = nullptr;
    std::vector<CElementData*> notes;
};

void BM_ReplaceAllWithUndoSnapshots(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        // Each iteration needs a new tree, since a replace leaves no word to find in the old one.
        // Building and searching it stay outside the timing.
        auto tree = std::make_unique<CTree>();
        auto engine = std::make_unique<CSearch>(tree->root, nullptr);
        CSearch& search = *engine;
        search.SetLookIn(CSearchQuery::SF_CAPTIONS | CSearchQuery::SF_TEXTS);
        search.SetCountAll(true);
        search.SetRespectBarriers(false);
        search.SetSearchString(kWord);
        search.Start(true, false);
        if (search.GetOccurrences() < kTopics * kNotesPerTopic) {
            g_failed = true;
            // SkipWithError doesn't leave the loop by itself, hence the break.
            state.SkipWithError("the search found fewer notes with the word than there are notes");
            break;
        }
        CReplaceTarget target;
        target.selection = true;
        target.items = tree->notes;
        uint32_t options = FRF_TEXTS | FRF_CAPTIONS | FRF_REPLACE_ALL;
        bool cancelled = false;
        state.ResumeTiming();
        // The only timed call. The new word doesn't contain the old one, so replaced text can't
        // match again.
        const int total = RunReplace(search, target, "penmark", options, search.GetOccurrences(), cancelled);
        state.PauseTiming();
        // The search was given the tree's root, so it goes first; the timer is paused for both.
        engine.reset();
        tree.reset();
        // Tests for equality, so too many replacements fail as well as too few.
        if (total != kTopics * kNotesPerTopic) {
            g_failed = true;
            state.SkipWithError("not every note was replaced");
            break;
        }
        state.ResumeTiming();
    }
}

} // namespace

// The count is fixed because the library would otherwise choose it from the timed part alone,
// blind to the cost of building a tree each time.
BENCHMARK(BM_ReplaceAllWithUndoSnapshots)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // A skipped benchmark doesn't change the exit code by itself; the flag carries the failure out
    // to the caller.
    if (g_failed)
        std::fprintf(stderr, "replace_bench: the work found or replaced less than it should (see above); its time is not valid\n");
    return g_failed ? 1 : 0;
}
