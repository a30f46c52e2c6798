// Checking the spelling of a 1 MB note from start to end, every misspelled word answered with
// Ignore: English text with one misspelled word in about forty, and text of made-up words
// (every word misspelled). Needs the en_US Hunspell dictionary.
#include <benchmark/benchmark.h>

#include <string>

#include "../BenchText.h"
#include "document/DocData.h"
#include "document/DocText.h"
#include "views/NoteSpelling.h"
#include "views/Speller.h"

namespace {

constexpr size_t kNoteBytes = 1 << 20;

class BenchNote : public CDocData
{
public:
    // The end marker is added by hand because the text goes straight into m_strText.
    void SetText(std::string text)
    {
        text += kEndMarker;
        m_strText = std::move(text);
    }
};

std::string EnglishText(size_t bytes)
{
    // The literals are split after "\x01" because a hex escape takes in every hex digit that
    // follows: "\x01F12J" would read F12 as part of the escape. "recieve" is the misspelled word,
    // once in each paragraph.
    const std::string paragraph =
        "The quick brown fox jumps over the lazy dog while the five boxing wizards jump quickly. "
        "\x01" "F12J:-" "\x02" "Pack my box with five dozen liquor jugs, " "\x01" "F---B:-" "\x02"
        "then sphinx of black quartz, judge my vow. How vexingly quick daft zebras jump! We recieve "
        "letters from friends who don't write often, and their news is always welcome.\r";
    std::string text;
    text.reserve(bytes + paragraph.size());
    // Only whole paragraphs are added, so the result stays shorter than bytes, and is empty if
    // bytes is no larger than one paragraph.
    while (text.size() + paragraph.size() < bytes)
        text += paragraph;
    return text;
}

void CheckWholeNote(benchmark::State& state, const std::string& text)
{
    CSpeller speller;
    if (!speller.Open(1)) {
        state.SkipWithError("the en_US dictionary is not installed");
        return;
    }
    BenchNote note;
    note.SetText(text);
    int64_t asked = 0;
    for (auto _ : state) {
        // A new run for each iteration starts the check over on the same note.
        CItemSpellCheck run(speller, &note, false, false);
        for (SpellStep step = run.Next(); step == SpellStep::Asking; step = run.Answer(SpellAnswer::Ignore, ""))
            ++asked;
        run.Finish();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
    // asked adds up over all iterations, so it is divided by their number to give the questions of
    // one pass.
    state.counters["asked"] = benchmark::Counter(static_cast<double>(asked) / static_cast<double>(state.iterations()));
}

void BM_CheckEnglishNote(benchmark::State& state) { CheckWholeNote(state, EnglishText(kNoteBytes)); }
// The text is made before CheckWholeNote is entered, so making it is not timed.
void BM_CheckMadeUpWords(benchmark::State& state) { CheckWholeNote(state, CBenchText().Make(kNoteBytes)); }

BENCHMARK(BM_CheckEnglishNote)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CheckMadeUpWords)->Unit(benchmark::kMillisecond);

} // namespace
