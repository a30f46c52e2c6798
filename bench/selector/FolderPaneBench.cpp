// The smart-folders pane without a window: a pane of 200 folders laid out as its paint does
// (the measuring pass for the band's rows, the paint pass with the tab outlines and the drop
// marker) and every tab hit-tested once. Target: under 2 ms.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "selector/FolderTabs.h"

namespace {

std::vector<CFolderTabInput> Folders(int count)
{
    std::vector<CFolderTabInput> tabs;
    for (int i = 0; i < count; ++i)
        // Names of 4 to 19 characters at 7 pixels; every fifth folder holds the current item.
        tabs.push_back(CFolderTabInput{7 * (4 + (i * 7) % 16), i % 5 == 0});
    return tabs;
}

void BM_LayOutPaneOf200Folders(benchmark::State& state)
{
    const std::vector<CFolderTabInput> tabs = Folders(200);
    const CRect rebar(0, 0, 1272, 200);
    for (auto _ : state) {
        const int height = FolderBandHeight(rebar, 16, 13, tabs);
        const CFolderTabLayout layout = LayoutFolderTabs(CRect(0, 0, 1272, height), 16, 13, tabs, 100);
        int hits = 0;
        for (const CFolderTab& tab : layout.tabs)
            hits += FolderTabAt(layout, CPoint(tab.textX + 2, tab.bottom - 4)) >= 0;
        benchmark::DoNotOptimize(hits);
    }
}
BENCHMARK(BM_LayOutPaneOf200Folders)->Unit(benchmark::kMicrosecond);

} // namespace
