// Recognising a phone number in a 100 KB note without a caret (the number near its end), and
// blending a 1920 x 1080 see-through view over what lies beneath it; one core.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "BenchText.h"
#include "PinToOneCore.h"
#include "dialogs/PhoneSpec.h"
#include "views/TransparentViewBuffer.h"

namespace {

void RecognizeInLargeNote(benchmark::State& state)
{
    CPhoneSpecList list;
    list.InstallDefaults();
    std::string note = CBenchText().Make(100 * 1024 - 40);
    note += " call 1 (201) 555-1234 today";
    const CPhoneLocation location{"1", "201"};
    for (auto _ : state) {
        CPhoneMatch match;
        const bool found = RecognizePhoneNumber(list, note, -1, true, location, match);
        benchmark::DoNotOptimize(found);
        if (!found || match.number != "+1 (201) 555-1234")
            state.SkipWithError("the number was not found");
    }
}
BENCHMARK(RecognizeInLargeNote)->Unit(benchmark::kMillisecond);

void BlendFullHdView(benchmark::State& state)
{
    constexpr size_t kPixels = 1920 * 1080;
    std::vector<uint32_t> alpha(kPixels), colour(kPixels), background(kPixels, 0x336699), composite(kPixels);
    // A third of the pixels opaque, a third see-through, a third half covered.
    for (size_t i = 0; i < kPixels; ++i) {
        alpha[i] = i % 3 == 0 ? 0xFFFFFF : i % 3 == 1 ? 0 : 0x808080;
        colour[i] = 0x404040 + (i & 0x3F);
    }
    for (auto _ : state) {
        composite = background;
        BlendTransparentPixels(alpha.data(), colour.data(), composite.data(), kPixels);
        benchmark::DoNotOptimize(composite.data());
    }
}
BENCHMARK(BlendFullHdView)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (!PinToOneCore(-1))
        return 2;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
