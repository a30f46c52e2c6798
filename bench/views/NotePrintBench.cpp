// Paginating a 1 MB note for a 600 dpi printer: the measuring pass of the print engine (the
// screen layout recording the tab stops, the layout at the printer's width, the page breaks),
// with fixed metrics and without a display. The target is under 300 ms.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "document/DocData.h"
#include "support/TestPrintContext.h"
#include "views/DCPool.h"
#include "views/DocLayout.h"
#include "views/DocViewHosts.h"

#include "BenchNote.h"

namespace {

constexpr size_t kNoteBytes = 1 << 20;

class BenchNote : public CDocData
{
public:
    void Fill(size_t bytes)
    {
        m_strText = MakeStyledNoteText(bytes, "\t");
        SetWrapMode(DOC_WRAP_PRINTER);
    }
};

void PaginateAt600Dpi(benchmark::State& state)
{
    TheDCPool().SetMeasuringContext(std::make_unique<CFixedMetricsContext>(96));
    LOGFONT& font = DocumentDefaultFonts().note;
    font = LOGFONT{};
    font.lfHeight = -13;
    font.lfWeight = FW_NORMAL;
    RegisterNoteViews();
    AllocatePrintEnvironments();
    BenchNote note;
    note.Fill(kNoteBytes);
    CDocLayout view;
    view.SetClientArea(800, 600);
    view.AttachElement(&note);
    int pages = 0;
    for (auto _ : state) {
        CTestPrintContext job(*GetPrintEnvironment(0), 600, 5100, 6600, 300);
        job.StartMeasure(false);
        CLineArray pageBreaks;
        if (!view.PrintNote(job, &pageBreaks))
            state.SkipWithError("the measuring pass stopped");
        pages = job.GetPageCount();
    }
    state.counters["pages"] = pages;
    FreePrintEnvironments();
}
BENCHMARK(PaginateAt600Dpi)->Unit(benchmark::kMillisecond);

} // namespace
