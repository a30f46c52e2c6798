// A 300-dpi colour scan of a letter page (2,550 x 3,300) stored after its last read: the frame
// turned into a bitmap and put into an empty image item as JPEG at the default quality (target
// under 300 ms). Exits non-zero when it is missed.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "BenchRootHost.h"
#include "BestOfRuns.h"
#include "PinToOneCore.h"
#include "foundation/AppUtil.h"
#include "images/Dib.h"
#include "images/ImageData.h"
#include "images/ScanEngine.h"
#include "images/ScanFrame.h"

namespace {

constexpr LONG kWidth = 2550;
constexpr LONG kHeight = 3300;
constexpr int kQuality = 75;

// The rows of a page as a scanner sends them: paper white with lines of dark print and a
// coloured picture, and the grain of the sensor.
std::unique_ptr<CScanFrameAssembler> ReadPage()
{
    auto assembler = std::make_unique<CScanFrameAssembler>();
    std::string error;
    const CScanFrameParameters p{SCAN_FRAME_RGB, true, kWidth * 3, kWidth, kHeight, 8};
    if (!assembler->BeginFrame(p, error))
        return nullptr;
    uint32_t seed = 7;
    std::vector<BYTE> row(std::size_t(kWidth) * 3);
    for (LONG y = 0; y < kHeight; ++y) {
        const bool print = (y / 40) % 2 == 0 && y % 40 < 24;
        for (LONG x = 0; x < kWidth; ++x) {
            seed = seed * 1664525u + 1013904223u;
            const int grain = int(seed >> 29) - 4;
            BYTE* px = &row[std::size_t(x) * 3];
            if (y > 2000 && y < 2900 && x > 400 && x < 2100) {
                px[0] = BYTE(std::clamp(int(128 + 100 * std::sin(x * 0.01)) + grain, 0, 255));
                px[1] = BYTE(std::clamp(int(128 + 100 * std::cos(y * 0.01)) + grain, 0, 255));
                px[2] = BYTE(std::clamp(int(x * 255 / kWidth) + grain, 0, 255));
            } else {
                const int level = print && (x / 7) % 3 != 0 && x > 300 && x < 2250 ? 30 : 245;
                px[0] = px[1] = px[2] = BYTE(std::clamp(level + grain, 0, 255));
            }
        }
        std::size_t offset = 0;
        while (offset < row.size()) {
            std::size_t room = 0;
            BYTE* to = assembler->Room(room, error);
            if (!to)
                return nullptr;
            const std::size_t n = std::min(room, row.size() - offset);
            std::memcpy(to, row.data() + offset, n);
            assembler->Commit(n);
            offset += n;
        }
    }
    if (!assembler->EndFrame(error))
        return nullptr;
    return assembler;
}

struct CScanTarget {
    CBenchHost host;
    CCollectionData* root = MakeBenchRoot(host);
    std::unique_ptr<CScanFrameAssembler> page = ReadPage();
};

CScanTarget& Target()
{
    static CScanTarget* target = new CScanTarget;
    return *target;
}

// The stored picture's bytes; 0 when nothing was stored.
std::size_t StoreOnce(CImageData* empty)
{
    CDIBitmap bitmap;
    std::string error;
    if (!Target().page || !Target().page->Finish(bitmap, 300, error))
        return 0;
    if (DeliverScannedImage(bitmap, kQuality, false, empty) != empty)
        return 0;
    return empty->GetCompressedImage().GetBytes().size();
}

CImageData* NewEmptyImage()
{
    auto* image = new CImageData;
    Target().root->AppendChild(image);
    return image;
}

void BM_StoreScannedPage(benchmark::State& state)
{
    Target();
    for (auto _ : state) {
        state.PauseTiming();
        CImageData* image = NewEmptyImage();
        state.ResumeTiming();
        benchmark::DoNotOptimize(StoreOnce(image));
    }
}
BENCHMARK(BM_StoreScannedPage)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    if (!PinToOneCore(-1))
        std::printf("could not pin to one core\n");
    AssertEnabled = false;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    CImageData* image = nullptr;
    const double best = BestOfRuns(3, [&] { return StoreOnce(image) != 0; }, [&] { image = NewEmptyImage(); }, [] {});
    if (best >= 1e12) {
        std::printf("the scanned page was not stored\n");
        return 1;
    }
    std::printf("300-dpi colour page stored after its last read in %.1f ms (target < 300 ms)\n", best);
    return best >= 300;
}
