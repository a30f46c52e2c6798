// The image view on a 24-megapixel JPEG (6,000 x 4,000) in a 1,280 x 800 window, through wx under
// a display: the first paint at fit zoom after opening, decoding included (target under 500 ms),
// and a repaint of the whole window after scrolling by a line at 100 % (target under 10 ms).
// Exits non-zero when one is missed.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include <wx/dcmemory.h>
#include <wx/frame.h>

#include "BenchRootHost.h"
#include "BenchPhoto.h"
#include "PinToOneCore.h"
#include "WxBenchMain.h"
#include "images/Dib.h"
#include "images/ImageCodecs.h"
#include "images/ImageData.h"
#include "images/ImagesInstall.h"
#include "images/ui/ImageView.h"

namespace {

constexpr LONG kWidth = 6000;
constexpr LONG kHeight = 4000;
constexpr int kClientWidth = 1280;
constexpr int kClientHeight = 800;

// The slowest of the first paints, in milliseconds; main reads it after the run.
double g_firstPaintMs = 0;
// The mean of the timed scroll repaints, in milliseconds.
double g_scrollRepaintMs = 0;

// One photo item under a bench root, with at most one view on it at a time: each OpenView must be
// matched by a CloseView before the next, because OpenView overwrites the view pointer.
struct Fixture {
    Fixture()
    {
        root = MakeBenchRoot(host);
        InstallImages();
        RegisterImageItems();
        CCompressedImage picture;
        picture.SetBytes(Photo(), CCompressedImage::CI_JPEG);
        item = new CImageData;
        item->SetCompressedImage(picture, false);
        item->SetRectRaw(RECT{0, 0, kClientWidth, kClientHeight});
        root->AppendChild(item);
        frame = new wxFrame(nullptr, wxID_ANY, "bench", wxPoint(0, 0), wxSize(kClientWidth + 40, kClientHeight + 80));
        CElementView::SetWorkspaceWindow(frame);
    }
    // The view goes first, while the item it is attached to still exists, and the root goes last.
    // The item has no delete of its own here, as it was appended to the root.
    ~Fixture()
    {
        CloseView();
        frame->Destroy();
        CElementView::SetWorkspaceWindow(nullptr);
        delete root;
    }
    // Encoded once, when the constructor asks for it, so the cost of making the JPEG stays out of
    // the timed paints.
    static const std::vector<BYTE>& Photo()
    {
        static const std::vector<BYTE> jpeg = BenchPhotoJpeg(kWidth, kHeight, 99);
        return jpeg;
    }
    CImageView* OpenView()
    {
        view = new CImageView;
        view->AttachElement(item);
        item->SetView(view);
        view->CreateViewWindow(nullptr, true);
        view->SetSize(kClientWidth, kClientHeight);
        // The client window gets the full size explicitly, so the area painted matches the target
        // bitmap.
        if (wxWindow* client = view->GetClientWindow())
            client->SetSize(kClientWidth, kClientHeight);
        return view;
    }
    void CloseView()
    {
        if (!view)
            return;
        // The item lets go of the view before the view is destroyed, and the null pointer
        // afterwards makes a second call, such as the destructor's, do nothing.
        item->SetView(nullptr);
        view->Destroy();
        view = nullptr;
    }

    CBenchHost host;
    CCollectionData* root = nullptr;
    CImageData* item = nullptr;
    wxFrame* frame = nullptr;
    CImageView* view = nullptr;
};

Fixture* g_fixture = nullptr;

void FirstPaintAtFitZoom(benchmark::State& state)
{
    wxBitmap target(kClientWidth, kClientHeight, 24);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        CImageView* view = g_fixture->OpenView();
        {
            // The inner block ends the drawing context before the clock is read, which also
            // releases the bitmap: wx allows a bitmap in only one memory context at a time, and
            // the next round selects it again.
            wxMemoryDC dc(target);
            view->PaintImageArea(dc, RECT{0, 0, kClientWidth, kClientHeight});
        }
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        // The worst round counts against the target, not the best or the mean.
        g_firstPaintMs = std::max(g_firstPaintMs, ms);
        state.PauseTiming();
        state.counters["zoom"] = view->GetState().GetZoom();
        g_fixture->CloseView();
        state.ResumeTiming();
    }
}
BENCHMARK(FirstPaintAtFitZoom)->Unit(benchmark::kMillisecond)->Iterations(3);

void RepaintAfterScrollingAtActualSize(benchmark::State& state)
{
    CImageView* view = g_fixture->OpenView();
    view->SetZoom(100, true);
    wxBitmap target(kClientWidth, kClientHeight, 24);
    wxMemoryDC dc(target);
    // An untimed paint at 100 % keeps work done only once at this zoom out of the loop.
    view->PaintImageArea(dc, RECT{0, 0, kClientWidth, kClientHeight});
    LONG step = -10;
    int repaints = 0;
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const CPoint origin = view->GetState().GetOrigin();
        // The origin stays between 1280 - 6000 = -4720 and 0, so the picture always covers the
        // window's width. At -4720 another step of -10 would give -4730, so the step turns to +10
        // and the view scrolls back.
        if (origin.x + step > 0 || origin.x + step < kClientWidth - kWidth)
            step = -step;
        view->SetOrigin(origin.x + step, origin.y);
        view->PaintImageArea(dc, RECT{0, 0, kClientWidth, kClientHeight});
        total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        ++repaints;
    }
    g_scrollRepaintMs = repaints ? total / repaints : 0;
    g_fixture->CloseView();
}
BENCHMARK(RepaintAfterScrollingAtActualSize)->Unit(benchmark::kMillisecond)->Iterations(200);

} // namespace

int main(int argc, char** argv)
{
    PinToOneCore(-1);
    // The fixture is made and deleted in callbacks because its frame and views need wx to be
    // initialised.
    const int status = bench_wx::Run(
        argc, argv, [] { g_fixture = new Fixture; },
        [] {
            delete g_fixture;
            g_fixture = nullptr;
        });
    if (status != 0)
        return status;
    std::printf("first paint at fit zoom: %.1f ms (target 500), repaint after scrolling: %.2f ms (target 10)\n",
                g_firstPaintMs, g_scrollRepaintMs);
    return g_firstPaintMs < 500 && g_scrollRepaintMs < 10 ? 0 : 1;
}
