// Turning a 24-megapixel JPEG image item a quarter in its view, with the write-back into the item
// (encoded anew at quality 100; target under 1 s), and one undo step of it (the stored bytes
// written back; target under 30 ms). Exits non-zero when one is missed.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include "BenchRootHost.h"
#include "BenchPhoto.h"
#include "BestOfRuns.h"
#include "PinToOneCore.h"
#include "foundation/AppUtil.h"
#include "foundation/CompressedImage.h"
#include "images/Dib.h"
#include "images/ImageCodecs.h"
#include "images/ImageCommands.h"
#include "images/ImageData.h"
#include "images/ImageViewState.h"

namespace {

// An image item of the photo in a tree, shown in a view state without a window.
struct CEditedPhoto {
    CBenchHost host;
    CCollectionData* root = MakeBenchRoot(host);
    CImageData* image = new CImageData;
    CImageViewState state;
    CImageEditCommands commands{state};

    CEditedPhoto()
    {
        CCompressedImage picture;
        picture.SetBytes(BenchPhotoJpeg(6000, 4000, 7), CCompressedImage::CI_JPEG);
        image->SetCompressedImage(picture, false);
        root->AppendChild(image);
        state.AttachItem(image);
        state.LoadFromItem();
    }
};

CEditedPhoto& Photo()
{
    static CEditedPhoto* photo = new CEditedPhoto;
    return *photo;
}

// A turn followed by its undo keeps the history at two records.
bool RotateOnce() { return Photo().commands.Rotate(); }
bool UndoOnce() { return !Photo().state.Undo().empty(); }

void BM_RotateWithWriteBack(benchmark::State& state)
{
    Photo();
    for (auto _ : state) {
        benchmark::DoNotOptimize(RotateOnce());
        state.PauseTiming();
        UndoOnce();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RotateWithWriteBack)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_UndoStep(benchmark::State& state)
{
    Photo();
    for (auto _ : state) {
        state.PauseTiming();
        RotateOnce();
        state.ResumeTiming();
        benchmark::DoNotOptimize(UndoOnce());
    }
}
BENCHMARK(BM_UndoStep)->Unit(benchmark::kMillisecond)->Iterations(3);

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
    const double rotate = BestOfRuns(3, RotateOnce, [] {}, UndoOnce);
    std::printf("24-megapixel JPEG turned and written back in %.1f ms (target < 1000 ms)\n", rotate);
    status |= rotate >= 1000;
    RotateOnce();
    const double undo = BestOfRuns(3, UndoOnce, [] {}, RotateOnce);
    std::printf("its undo step in %.1f ms (target < 30 ms)\n", undo);
    status |= undo >= 30;
    return status;
}
