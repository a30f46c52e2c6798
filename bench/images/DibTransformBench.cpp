// A 24-megapixel 24-bit picture (6,000 × 4,000) turned by 90 degrees, mirrored and halved.
// Targets: under 150 ms, 50 ms and 60 ms. Exits non-zero when one is missed.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>

#include "BestOfRuns.h"
#include "PinToOneCore.h"
#include "foundation/AppUtil.h"
#include "images/Dib.h"

namespace {

// Runs three whole-picture operations on copies of one generated picture, which Photo() fills once
// and hands out read-only. The library's benchmarks run first and only report; main then times
// each operation again through BestOfFive and compares the best run with its limit to set the exit
// code.
constexpr LONG kWidth = 6000;
constexpr LONG kHeight = 4000;

const CDIBitmap& Photo()
{
    static CDIBitmap photo;
    if (!photo.HasPixels()) {
        photo.Create(kWidth, kHeight, 24);
        uint32_t seed = 12345;
        BYTE* p = photo.GetPixels();
        // The start value is fixed, so each run of the program gets the same noise. The top byte
        // is taken because the low bits of such a generator, which wraps at 32 bits, repeat after
        // short cycles.
        for (DWORD i = 0; i < photo.GetPixelBlockSize(); ++i) {
            seed = seed * 1664525u + 1013904223u;
            p[i] = static_cast<BYTE>(seed >> 24);
        }
    }
    return photo;
}

void BM_Rotate90(benchmark::State& state)
{
    CDIBitmap bitmap;
    bitmap.Copy(Photo());
    // The same bitmap is turned on and on, so its sides swap each time: 6,000 x 4,000, then 4,000
    // x 6,000, and back.
    for (auto _ : state) benchmark::DoNotOptimize(bitmap.Rotate(90));
}
BENCHMARK(BM_Rotate90)->Unit(benchmark::kMillisecond)->Iterations(8);

void BM_Mirror(benchmark::State& state)
{
    CDIBitmap bitmap;
    bitmap.Copy(Photo());
    for (auto _ : state) benchmark::DoNotOptimize(bitmap.Mirror());
}
BENCHMARK(BM_Mirror)->Unit(benchmark::kMillisecond)->Iterations(8);

void BM_Halve(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        CDIBitmap bitmap;
        // A fresh copy for each iteration, made with the clock stopped: the first halving leaves
        // 3,000 x 2,000, and a second call on that would have nothing left to shrink.
        bitmap.Copy(Photo());
        state.ResumeTiming();
        benchmark::DoNotOptimize(bitmap.Resize(kWidth / 2, kHeight / 2));
    }
}
BENCHMARK(BM_Halve)->Unit(benchmark::kMillisecond)->Iterations(8);

// Best of five runs of one operation on a fresh copy each time, in milliseconds.
double BestOfFive(const std::function<bool(CDIBitmap&)>& operation)
{
    CDIBitmap bitmap;
    return BestOfRuns(5, [&] { return operation(bitmap); }, [&] { bitmap.Copy(Photo()); }, [] {});
}

} // namespace

int main(int argc, char** argv)
{
    if (!PinToOneCore(-1)) std::printf("could not pin to one core\n");
    AssertEnabled = false;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    struct Target {
        const char* name;
        double limit;
        std::function<bool(CDIBitmap&)> operation;
    };
    const Target targets[] = {
        {"turned by 90", 150, [](CDIBitmap& b) { return b.Rotate(90); }},
        {"mirrored", 50, [](CDIBitmap& b) { return b.Mirror(); }},
        {"halved", 60, [](CDIBitmap& b) { return b.Resize(kWidth / 2, kHeight / 2); }},
    };
    int status = 0;
    for (const Target& target : targets) {
        const double ms = BestOfFive(target.operation);
        std::printf("24-megapixel picture %s in %.1f ms (target < %.0f ms)\n", target.name, ms, target.limit);
        // A time equal to the limit counts as missed. The loop goes on after a miss, so all three
        // figures are printed.
        if (ms >= target.limit) status = 1;
    }
    return status;
}
