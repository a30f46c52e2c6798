#pragma once
// The main function of a benchmark that measures and paints through wx: include it in one file of
// the benchmark. setUp runs once wx stands, tearDown before it goes.

#include <benchmark/benchmark.h>

#include <functional>

#include <wx/app.h>
#include <wx/init.h>

namespace bench_wx {

class BenchApp : public wxApp
{
public:
    bool OnInit() override { return true; }
};

inline int Run(int argc, char** argv, const std::function<void()>& setUp, const std::function<void()>& tearDown = {})
{
    benchmark::Initialize(&argc, argv);
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit())
        return 2;
    if (setUp)
        setUp();
    benchmark::RunSpecifiedBenchmarks();
    if (tearDown)
        tearDown();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return 0;
}

} // namespace bench_wx

wxIMPLEMENT_APP_NO_MAIN(bench_wx::BenchApp);
