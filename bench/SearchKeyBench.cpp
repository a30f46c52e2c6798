// The search key's scan over one large note: an absent key, in plain text and in text with a
// font change every few words, and a boolean expression of five terms over the same text; the
// compile of long OR chains, written left to right and nested to the right (linear in length).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

#include "BenchText.h"
#include "elements/RegularExpression.h"
#include "elements/SearchKey.h"

namespace {

constexpr size_t kNoteBytes = 1 << 20;

const std::string& Note(bool withFonts)
{
    static const std::string plain = CBenchText().Make(kNoteBytes);
    static const std::string fonts = [] {
        const std::string text = CBenchText(11).Make(kNoteBytes);
        std::string out;
        size_t words = 0;
        for (char c : text) {
            out += c;
            if (c == ' ' && ++words % 12 == 0) out += words % 24 ? "\x01" "FB--:-\x02" : "\x01" "F---:-\x02";
        }
        out.resize(kNoteBytes);
        return out;
    }();
    return withFonts ? fonts : plain;
}

void AbsentKey(benchmark::State& state)
{
    const std::string& text = Note(state.range(0) != 0);
    CSearchKey key;
    key.SetKey("zqxjvq");
    for (auto _ : state) {
        key.m_nCommandState = -1;
        const int32_t found = key.FindInText(text.data(), int32_t(text.size()), nullptr, false, true);
        if (found >= 0) state.SkipWithError("the key is in the text");
        benchmark::DoNotOptimize(found);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(AbsentKey)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void FiveTermExpression(benchmark::State& state)
{
    const std::string& text = Note(true);
    CRegularExpression e;
    if (!e.Compile("(zqxjvq | qzjxvk) & !(xxqjzv | \"jqz vx\") | vqzqjx")) state.SkipWithError("no compile");
    for (auto _ : state) benchmark::DoNotOptimize(e.Match(text.data(), int32_t(text.size()), nullptr));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(FiveTermExpression)->Unit(benchmark::kMicrosecond);

// "w0 | w1 | ... " (arg 0) or "w0 | (w1 | (w2 ...))" (arg 1) of range(0) terms.
std::string OrChain(int64_t terms, bool nested)
{
    std::string text;
    for (int64_t i = 0; i < terms; ++i) {
        if (i > 0) text += nested ? " | (" : " | ";
        text += "w" + std::to_string(i);
    }
    if (nested) text.append(size_t(std::max<int64_t>(terms - 1, 0)), ')');
    return text;
}

void CompileOrChain(benchmark::State& state)
{
    const std::string text = OrChain(state.range(0), state.range(1) != 0);
    for (auto _ : state) {
        CRegularExpression e;
        if (!e.Compile(text)) state.SkipWithError("no compile");
        benchmark::DoNotOptimize(e.GetTerms().data());
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(CompileOrChain)
    ->ArgsProduct({{3750, 7500, 15000, 30000}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

} // namespace

BENCHMARK_MAIN();
