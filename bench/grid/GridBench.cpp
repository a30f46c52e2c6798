// The grid window over a database of 65,535 records (the most the format holds) in 10 columns of
// mixed kinds, under a display: opening to the first paint, scrolling one page (one repaint, as
// the display's frames pace it and done at once) and the best fit of a column. Run it on one core:
// taskset -c 0 ./grid_bench [records]

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/init.h>

#include "BenchDatabase.h"
#include "BenchRootHost.h"
#include "grid/ui/STGridView.h"

namespace {

// The program's own processor time, which a busy machine does not stretch.
double CpuMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1000.0 + double(now.tv_nsec) / 1e6;
}

class BenchApp : public wxApp
{
public:
    bool OnInit() override { return true; }
};

} // namespace

wxIMPLEMENT_APP_NO_MAIN(BenchApp);

int main(int argc, char** argv)
{
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit())
        return 2;
    CBenchHost host;
    CCollectionData* root = MakeBenchRoot(host);
    SetUpBenchDatabases();
    // An argument gives fewer records (for profiling the paint).
    const int records = argc > 1 ? std::clamp(std::atoi(argv[1]), 1000, kMaxDatabaseRecords) : kMaxDatabaseRecords;
    CDatabaseData* database = MakeBenchDatabase(root, records);

    auto* frame = new wxFrame(nullptr, wxID_ANY, "grid bench", wxPoint(0, 0), wxSize(1280, 800));
    frame->Show();
    wxTheApp->Yield();

    // A paint is over when the grid window's paint event has been served.
    int paints = 0;
    CSTGridView* grid = nullptr;
    auto repaint = [&] {
        const int before = paints;
        const BenchClock::time_point until = BenchClock::now() + std::chrono::seconds(2);
        while (paints == before && BenchClock::now() < until)
            wxTheApp->Yield();
    };

    BenchClock::time_point start = BenchClock::now();
    grid = new CSTGridView(frame, database);
    grid->GetGridWindow()->Bind(wxEVT_PAINT, [&paints](wxPaintEvent& event) {
        event.Skip();
        ++paints;
    });
    frame->SendSizeEvent();
    repaint();
    std::printf("open to first paint: %.1f ms\n", BenchMilliseconds(start));
    wxTheApp->Yield();

    double worst = 0, total = 0;
    // A third argument scrolls that many pages (for profiling the scroll).
    const int pages = argc > 3 ? std::clamp(std::atoi(argv[3]), 1, 2000) : 20;
    const double cpuStart = CpuMilliseconds();
    for (int page = 1; page <= pages; ++page) {
        start = BenchClock::now();
        grid->SetTopRow(1 + (page * 30) % std::max(1, records - 60));
        repaint();
        const double took = BenchMilliseconds(start);
        worst = std::max(worst, took);
        total += took;
    }
    const double cpu = CpuMilliseconds() - cpuStart;
    std::printf("scroll one page: %.2f ms per repaint (worst %.2f ms; %.2f ms of processor time)\n", total / pages,
                worst, cpu / pages);

    // The same scrolls with their repaints done at once: the work of a page scroll, without the
    // wait for the display's next frame that paces the figure above (about 16.7 ms a frame).
    double forced = 0, forcedWorst = 0;
    for (int page = 1; page <= pages; ++page) {
        start = BenchClock::now();
        grid->SetTopRow(1 + ((page + 7) * 30) % std::max(1, records - 60));
        grid->GetGridWindow()->Update();
        grid->GetGridRowLabelWindow()->Update();
        const double took = BenchMilliseconds(start);
        forcedWorst = std::max(forcedWorst, took);
        forced += took;
    }
    std::printf("scroll one page, repainted at once: %.2f ms (worst %.2f ms)\n", forced / pages, forcedWorst);

    // The paint alone: the whole visible page drawn again at once.
    double painted = 0;
    // A second argument paints that many times (for profiling the paint).
    const int paintCount = argc > 2 ? std::clamp(std::atoi(argv[2]), 1, 10000) : pages;
    for (int page = 0; page < paintCount; ++page) {
        start = BenchClock::now();
        grid->GetGridWindow()->Refresh(false);
        grid->GetGridWindow()->Update();
        painted += BenchMilliseconds(start);
    }
    std::printf("paint of one page: %.2f ms (%d rows x %d columns shown)\n", painted / paintCount,
                grid->GetGridWindow()->GetClientSize().y / std::max(1, grid->GetDefaultRowSize()), 10);

    start = BenchClock::now();
    const bool fitted = grid->GetModel().StoreColumnWidth(1, -1);
    std::printf("best fit of a column: %.1f ms (%s, width %d)\n", BenchMilliseconds(start), fitted ? "stored" : "refused",
                grid->GetModel().GetColumnWidth(1));

    frame->Destroy();
    wxTheApp->Yield();
    delete root;
    wxTheApp->OnExit();
    wxEntryCleanup();
    return 0;
}
