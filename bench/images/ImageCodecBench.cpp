// Decoding a 24-megapixel JPEG (6,000 x 4,000, target under 250 ms) and making thumbnails in a
// 192-pixel box of 1,000 photos of 2,000 x 1,500 (target under 3 s), each decoded at libjpeg's
// smallest scale that still fills the box and then scaled into it; both on one core. Then the
// same 1,000 thumbnails as the attachments of notes, each note's decoded ahead on the
// attachments' workers while it is laid out, on four cores (target under 1 s), with the processor
// time of that and of four bare threads beside it. Exits non-zero when one is missed.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <thread>
#include <vector>

#include <sched.h>
#include <time.h>

#include "BenchPhoto.h"
#include "BestOfRuns.h"
#include "PinToOneCore.h"
#include "attachments/Attachment.h"
#include "attachments/PictureDecodeQueue.h"
#include "foundation/AppUtil.h"
#include "foundation/FontMetrics.h"
#include "foundation/FontUtil.h"
#include "foundation/Threads.h"
#include "images/AttachmentPictureDecode.h"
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

// The codecs' pictures host with the drawing's step, the scaling into the box, in place of the
// window code's picture.
class CScaledThumbnails final : public CCodecAttachmentPictures
{
public:
    std::shared_ptr<CAttachmentPicture> MakePicture(const CDecodedPicture& decoded) override
    {
        CDIBitmap bitmap;
        if (!bitmap.Copy(static_cast<const CDibDecodedPicture&>(decoded).bitmap))
            return nullptr;
        const double fit = std::min(double(kBox) / decoded.width, double(kBox) / decoded.height);
        if (!bitmap.Resize(std::max<LONG>(1, LONG(decoded.width * fit + 0.5)), std::max<LONG>(1, LONG(decoded.height * fit + 0.5))))
            return nullptr;
        auto picture = std::make_shared<CAttachmentPicture>();
        picture->width = decoded.width;
        picture->height = decoded.height;
        return picture;
    }
};

std::vector<std::unique_ptr<CAttachmentList>> g_notes;

// The 1,000 photos as attachments shown as thumbnails, in notes of as many as a note holds.
void MakeNotes()
{
    const auto& photos = Photos();
    for (int i = 0; i < kPhotos; ++i) {
        if (i % kMaxNoteAttachments == 0)
            g_notes.push_back(std::make_unique<CAttachmentList>());
        auto file = std::make_unique<CFileAttachment>();
        file->SetFileName("photo" + std::to_string(i) + ".jpg");
        const std::vector<BYTE>& jpeg = photos[std::size_t(i) % photos.size()];
        file->SetBytes(std::string(jpeg.begin(), jpeg.end()));
        file->SetThumbnail(true);
        g_notes.back()->AddAttachment(std::move(file));
    }
}

// As each note's layout does: its pictures go to the workers, then each is measured in turn.
bool LayOutThumbnails()
{
    CFixedMetricsContext dc(96);
    int measured = 0;
    for (const auto& note : g_notes) {
        note->DecodePicturesAhead();
        for (CAttachment* attachment : note->Attachments()) {
            if (attachment->Measure(dc) != CAttachmentSize{kBox, kBox * 3 / 4})
                return false;
            ++measured;
        }
    }
    return measured == kPhotos;
}

// The anchor: the same thumbnails made by four bare threads, the floor of four cores.
bool ThumbnailsOnFourThreads()
{
    std::atomic<int> next{0};
    std::atomic<bool> failed{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = next++; i < kPhotos; i = next++)
                if (!Thumbnail(Photos()[std::size_t(i) % Photos().size()]))
                    failed = true;
        });
    for (std::thread& thread : threads)
        thread.join();
    return !failed;
}

const char* Verdict(bool met) { return met ? "met" : "MISSED"; }

// The processor time of the whole process in milliseconds: beside a loaded machine's wall time,
// what the four cores were kept busy with.
double ProcessMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// The processor time of one run of each; false when a run failed.
template <class Run>
double ProcessorTimeOf(Run run)
{
    const double start = ProcessMilliseconds();
    return run() ? ProcessMilliseconds() - start : 1e12;
}

// Lets this thread, and the workers it starts, run on the first count of the cores it was given.
bool UseCores(const cpu_set_t& given, int count)
{
    cpu_set_t some;
    CPU_ZERO(&some);
    for (int i = 0; i < CPU_SETSIZE && count > 0; ++i)
        if (CPU_ISSET(i, &given)) {
            CPU_SET(i, &some);
            --count;
        }
    return count == 0 && sched_setaffinity(0, sizeof some, &some) == 0;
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
    cpu_set_t given;
    CPU_ZERO(&given);
    sched_getaffinity(0, sizeof given, &given);
    if (!PinToOneCore(-1))
        std::printf("could not pin to one core\n");
    AssertEnabled = false;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    int status = 0;
    const double decode = BestOfRuns(5, DecodeBig);
    std::printf("24-megapixel JPEG (%zu bytes) decoded in %.1f ms (target < 250 ms): %s\n", BigPhoto().size(), decode,
                Verdict(decode < 250));
    status |= decode >= 250;
    const double thumbnails = BestOfRuns(2, Thumbnails);
    std::printf("%d thumbnails of 2,000 x 1,500 photos (%zu bytes each) in %.0f ms (target < 3000 ms): %s\n", kPhotos,
                Photos()[0].size(), thumbnails, Verdict(thumbnails < 3000));
    status |= thumbnails >= 3000;

    if (!UseCores(given, 4))
        std::printf("fewer than four cores to run on\n");
    const double floor = BestOfRuns(3, ThumbnailsOnFourThreads);
    SetScreenPixelsPerInch(96); // a 2-inch box of 192 pixels
    CScaledThumbnails pictures;
    AttachmentsHost().pictures.Install(&pictures);
    const double pooled = BestOfRuns(3, LayOutThumbnails, MakeNotes, [] {
        g_notes.clear();
        JoinAdoptedWorkers();
    });
    MakeNotes();
    const double pooledProcessor = ProcessorTimeOf(LayOutThumbnails);
    g_notes.clear();
    JoinAdoptedWorkers();
    const double floorProcessor = ProcessorTimeOf(ThumbnailsOnFourThreads);
    AttachmentsHost().pictures.Uninstall();
    std::printf("%d thumbnails of notes' attachments (%d a note) decoded ahead on %d workers in %.0f ms (target < 1000 ms): %s\n",
                kPhotos, kMaxNoteAttachments, PictureDecodeWorkerLimit(), pooled,
                Verdict(pooled < 1000 && PictureDecodeWorkerLimit() == 4));
    std::printf("  the same thumbnails on four bare threads: %.0f ms (the pool's overhead %.0f%%)\n", floor,
                100 * (pooled - floor) / floor);
    std::printf("  processor time: %.0f ms on the workers, %.0f ms on four bare threads (%.2f ms a thumbnail)\n",
                pooledProcessor, floorProcessor, floorProcessor / kPhotos);
    status |= pooled >= 1000 || PictureDecodeWorkerLimit() != 4;
    return status;
}
