// Decoding a 24-megapixel JPEG (6,000 x 4,000, target under 250 ms) and making thumbnails in a
// 192-pixel box of 1,000 photos of 2,000 x 1,500 (target under 3 s), each decoded at libjpeg's
// smallest scale that still fills the box and then scaled into it. Exits non-zero when one is
// missed.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include "BenchPhoto.h"
#include "BestOfRuns.h"
#include "PinToOneCore.h"
#include "foundation/AppUtil.h"
#include "images/Dib.h"
#include "images/ImageCodecs.h"

namespace {

constexpr int kBox = 192;
constexpr int kPhotos = 1000;

const std::vector<BYTE>& BigPhoto()
{
    static const std::vector<BYTE> jpeg = BenchPhotoJpeg(6000, 4000, 7);
    return jpeg;
}

const std::vector<std::vector<BYTE>>& Photos()
{
    static const std::vector<std::vector<BYTE>> photos = [] {
        std::vector<std::vector<BYTE>> made;
        for (uint32_t seed = 1; seed <= 8; ++seed)
            made.push_back(BenchPhotoJpeg(2000, 1500, seed, seed % 7));
        return made;
    }();
    return photos;
}

bool DecodeBig()
{
    CDIBitmap bitmap;
    return DecompressJpeg(BigPhoto().data(), BigPhoto().size(), bitmap);
}

bool Thumbnail(const std::vector<BYTE>& jpeg)
{
    CDIBitmap bitmap;
    if (!DecompressJpegForBox(jpeg.data(), jpeg.size(), kBox, kBox, bitmap))
        return false;
    const CSize size = bitmap.GetDimensions();
    const double fit = std::min(double(kBox) / size.cx, double(kBox) / size.cy);
    return bitmap.Resize(std::max<LONG>(1, LONG(size.cx * fit + 0.5)), std::max<LONG>(1, LONG(size.cy * fit + 0.5)));
}

bool Thumbnails()
{
    const auto& photos = Photos();
    for (int i = 0; i < kPhotos; ++i)
        if (!Thumbnail(photos[std::size_t(i) % photos.size()]))
            return false;
    return true;
}

void BM_Decode24Megapixels(benchmark::State& state)
{
    BigPhoto();
    for (auto _ : state)
        benchmark::DoNotOptimize(DecodeBig());
}
BENCHMARK(BM_Decode24Megapixels)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_Thumbnail(benchmark::State& state)
{
    const auto& photos = Photos();
    std::size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(Thumbnail(photos[i++ % photos.size()]));
}
BENCHMARK(BM_Thumbnail)->Unit(benchmark::kMillisecond)->Iterations(200);

// The decoding alone, at the scale for the box.
void BM_ThumbnailDecode(benchmark::State& state)
{
    const auto& photos = Photos();
    std::size_t i = 0;
    for (auto _ : state) {
        const std::vector<BYTE>& jpeg = photos[i++ % photos.size()];
        CDIBitmap bitmap;
        benchmark::DoNotOptimize(DecompressJpegForBox(jpeg.data(), jpeg.size(), kBox, kBox, bitmap));
    }
}
BENCHMARK(BM_ThumbnailDecode)->Unit(benchmark::kMillisecond)->Iterations(200);

} // namespace

int main(int argc, char** argv)
{
    if (!PinToOneCore(-1))
        std::printf("could not pin to one core\n");
    AssertEnabled = false;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    int status = 0;
    const double decode = BestOfRuns(5, DecodeBig);
    std::printf("24-megapixel JPEG (%zu bytes) decoded in %.1f ms (target < 250 ms)\n", BigPhoto().size(), decode);
    status |= decode >= 250;
    const double thumbnails = BestOfRuns(2, Thumbnails);
    std::printf("%d thumbnails of 2,000 x 1,500 photos (%zu bytes each) in %.0f ms (target < 3000 ms)\n", kPhotos, Photos()[0].size(),
                thumbnails);
    status |= thumbnails >= 3000;
    return status;
}
