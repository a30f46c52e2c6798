// One brightness and contrast preview of a 24-megapixel picture in its view: the picture copied
// from the dialog's source and changed (target under 80 ms). Exits non-zero when missed.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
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
#include "images/ImageDialogs.h"
#include "images/ImageViewState.h"

namespace {

// The brightness and contrast dialog open on a 6000 x 4000 image item.
struct CAdjustedPhoto {
    CBenchHost host;
    CCollectionData* root = MakeBenchRoot(host);
    CImageData* image = new CImageData;
    CImageViewState state;
    CImageEditCommands commands{state};
    std::unique_ptr<CBrightnessContrastCore> dialog;
    int step = 0;

    CAdjustedPhoto()
    {
        CCompressedImage picture;
        picture.SetBytes(BenchPhotoJpeg(6000, 4000, 7), CCompressedImage::CI_JPEG);
        image->SetCompressedImage(picture, false);
        root->AppendChild(image);
        state.AttachItem(image);
        state.LoadFromItem();
        dialog = std::make_unique<CBrightnessContrastCore>(state, commands);
        dialog->Initialise();
    }
};

CAdjustedPhoto& Photo()
{
    static CAdjustedPhoto* photo = new CAdjustedPhoto;
    return *photo;
}

// Each preview has new values, as while a slider is dragged.
bool PreviewOnce()
{
    CAdjustedPhoto& photo = Photo();
    ++photo.step;
    photo.dialog->m_brightness = 10 + photo.step % 100;
    photo.dialog->m_contrast = 5 + photo.step % 50;
    photo.dialog->Apply(false);
    return photo.state.GetCurrentBitmap() && photo.state.GetCurrentBitmap()->HasPixels();
}

void BM_BrightnessContrastPreview(benchmark::State& state)
{
    Photo();
    for (auto _ : state)
        benchmark::DoNotOptimize(PreviewOnce());
}
BENCHMARK(BM_BrightnessContrastPreview)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    if (!PinToOneCore(-1))
        std::printf("could not pin to one core\n");
    AssertEnabled = false;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const double best = BestOfRuns(5, PreviewOnce);
    std::printf("24-megapixel brightness and contrast preview in %.1f ms (target < 80 ms)\n", best);
    return best >= 80;
}
