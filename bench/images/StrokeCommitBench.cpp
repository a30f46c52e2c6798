// A painted stroke committed into a 24-megapixel picture (6,000 x 4,000): a scribble of 600
// points over about 1,200 x 900 pixels with a 6-pixel pen, its mask drawn through the graphics
// context and its pixels set in the picture (target under 50 ms). A stroke from corner to
// corner, whose mask is the whole picture, is measured too and only reported.
// Exits non-zero when the target is missed.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "PinToOneCore.h"
#include "WxBenchMain.h"
#include "foundation/AppUtil.h"
#include "images/Dib.h"
#include "images/ImagePaint.h"
#include "images/ImageViewState.h"
#include "images/ui/StrokeMask.h"

namespace {

constexpr LONG kWidth = 6000;
constexpr LONG kHeight = 4000;

double g_scribbleMs = 1e12;
double g_diagonalMs = 1e12;

struct CPicture {
    CImageViewState state;
    CPaintStroke stroke{state};

    CPicture()
    {
        state.Current().image = std::make_unique<CDIBitmap>();
        state.Current().image->Create(kWidth, kHeight, 24);
        state.Current().image->FillRect(RECT{0, 0, kWidth, kHeight}, 0x80C0E0);
        state.Current().zoom = 100;
        state.RecalcDisplaySize();
        state.Current().originX = state.Current().originY = 0;
        GetPaintPen().width = 6;
        GetPaintPen().color = 0x0000FF;
    }

    // The stroke's points added (not timed: the first one takes its history record), then the
    // commit timed. The history goes back to one record after each.
    double Commit(const std::vector<POINT>& points)
    {
        stroke.Begin(false, false);
        for (const POINT& point : points)
            stroke.AddPoint(point);
        const auto start = std::chrono::steady_clock::now();
        stroke.Finish(&RenderStrokeMask);
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        state.History().StepBack();
        return ms;
    }
};

CPicture* g_picture = nullptr;

std::vector<POINT> Scribble()
{
    std::vector<POINT> points;
    for (int i = 0; i < 600; ++i) {
        const double t = i / 600.0;
        points.push_back(POINT{LONG(2400 + 1200 * t + 80 * std::sin(t * 40)), LONG(1500 + 450 * std::sin(t * 9) + 450)});
    }
    return points;
}

void BM_ScribbleCommitted(benchmark::State& state)
{
    const std::vector<POINT> points = Scribble();
    for (auto _ : state) {
        const double ms = g_picture->Commit(points);
        g_scribbleMs = std::min(g_scribbleMs, ms);
        state.SetIterationTime(ms / 1000);
    }
}
BENCHMARK(BM_ScribbleCommitted)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_CornerToCornerCommitted(benchmark::State& state)
{
    const std::vector<POINT> points = {{0, 0}, {kWidth, kHeight}};
    for (auto _ : state) {
        const double ms = g_picture->Commit(points);
        g_diagonalMs = std::min(g_diagonalMs, ms);
        state.SetIterationTime(ms / 1000);
    }
}
BENCHMARK(BM_CornerToCornerCommitted)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    if (!PinToOneCore(-1))
        std::printf("could not pin to one core\n");
    AssertEnabled = false;
    const int status = bench_wx::Run(
        argc, argv, [] { g_picture = new CPicture; },
        [] {
            delete g_picture;
            g_picture = nullptr;
        });
    if (status != 0)
        return status;
    std::printf("a 600-point stroke committed on 24 megapixels in %.1f ms (target < 50 ms); corner to corner %.1f ms\n",
                g_scribbleMs, g_diagonalMs);
    return g_scribbleMs < 50 ? 0 : 1;
}
