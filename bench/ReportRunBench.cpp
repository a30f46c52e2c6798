// Report runs over a database of 10 fields: 10,000 records to the Selector, one document a record
// in a new topic (under 1 s) and joined into one document (under 500 ms); 1,000 records printed
// one a page into a PDF file through the print engine (under 3 s). Needs a display (Xvfb) for the
// printing. Pins itself to one core; fails when a run made nothing or took too long:
// ./report_run_bench
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include <wx/app.h>
#include <wx/frame.h>

#include "BenchDatabase.h"
#include "BenchRootHost.h"
#include "PinToOneCore.h"
#include "forms/ListField.h"
#include "grid/EReport.h"
#include "grid/ReportRun.h"
#include "support/PdfPrinting.h"
#include "support/PdfText.h"
#include "WxBenchMain.h"

namespace {

// Set by Fail and CheckLimit and turned into the exit code by main, so that a missed limit fails
// the program even when the library reports no error.
bool g_failed = false;

// The list entries of a report's "Destination".
constexpr int kPrinterEntry = 0;
constexpr int kSelectorEntry = 1;

// The model one benchmark call works on: a root with a filled database and one report. The host is
// declared first and so outlives the destructor's body, which deletes the root.
struct CReportBench {
    CBenchHost host;
    CCollectionData* root = nullptr;
    CDatabaseData* database = nullptr;
    // RunReport takes the report's position in the global list, not a pointer; -1 until the
    // constructor has found it.
    int report = -1;

    CReportBench(int records, int destinationEntry)
    {
        root = MakeBenchRoot(host);
        SetUpBenchDatabases();
        RegisterReports();
        database = MakeBenchDatabase(root, records);
        CReportData* made = NewReportElement(nullptr);
        root->AppendChild(made);
        // A heading and one line per column, with the caption as label and again in braces as the
        // field to fill in: a column "City" would give "City: {City}".
        std::string pattern = "Record\r";
        for (const CBenchColumn& column : kBenchColumns)
            pattern += std::string(column.caption) + ": {" + column.caption + "}\r";
        made->SetReportText(pattern);
        // Children that are not list fields answer null and are skipped; each list field gets the
        // same entry.
        for (int i = 0; i < made->GetChildCount(); ++i)
            if (CComboBoxField* list = made->GetChildAt(i)->AsListField())
                list->SetListIndex(destinationEntry);
        for (int i = 0; i < GetReportCount(); ++i)
            if (GetReportAt(i) == made)
                report = i;
        // The run replaces this global with its result, so ToTheSelector sets it back after each
        // run.
        CElementData::CurrentElement = database;
    }
    // The globals are cleared before the root is deleted, so neither is left pointing at freed
    // elements.
    ~CReportBench()
    {
        CElementData::CurrentElement = nullptr;
        CElementModel::SetRootFile(nullptr);
        delete root;
        ElementsHost().application.Uninstall();
    }
};

// Records the failure for the library and for the exit code. It does not leave the benchmark's
// loop; the callers break out themselves.
void Fail(benchmark::State& state, const char* why)
{
    g_failed = true;
    state.SkipWithError(why);
}

// The limit itself already fails: 500 ms against a limit of 500 is outside.
void CheckLimit(const char* what, double milliseconds, double limit)
{
    std::printf("%s: %.0f ms (limit %.0f ms)\n", what, milliseconds, limit);
    if (milliseconds >= limit) {
        g_failed = true;
        std::printf("OUTSIDE THE LIMIT\n");
    }
}

// Times the run with its own clock and keeps the fastest iteration, which is what the limit is
// checked against.
void ToTheSelector(benchmark::State& state, bool join)
{
    CReportBench bench(10000, kSelectorEntry);
    double best = 1e12;
    for (auto _ : state) {
        const int before = bench.root->GetChildCount();
        const auto start = std::chrono::steady_clock::now();
        const bool made = RunReport(bench.database, bench.report, join, false, nullptr);
        best = std::min(best, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        // The checks and the removal of the result stay out of the library's time as well.
        state.PauseTiming();
        // The result is the current item, in the root.
        CElementData* result = CElementData::CurrentElement;
        // Joined, the result must itself be a document and counts as 1; otherwise it must be a
        // collection, whose children are counted. No result counts as 0.
        const int documents = !result ? 0 : join ? (result->AsDocument() ? 1 : 0)
                                                 : (result->AsCollection() ? result->AsCollection()->GetChildCount() : 0);
        // In both modes the root gains exactly one child: the joined document or the new topic.
        if (!made || bench.root->GetChildCount() != before + 1 || documents != (join ? 1 : 10000)) {
            Fail(state, "the run did not make its documents");
            break;
        }
        // Each run starts from the same root. The current item still points at the removed result,
        // so it goes back to the database.
        bench.root->RemoveChild(result, true);
        CElementData::CurrentElement = bench.database;
        state.ResumeTiming();
    }
    CheckLimit(join ? "10,000 x 10 to the Selector, joined" : "10,000 x 10 to the Selector, a document a record",
               best, join ? 500 : 1000);
}

void ReportToSelector(benchmark::State& state) { ToTheSelector(state, false); }
void ReportJoinedToSelector(benchmark::State& state) { ToTheSelector(state, true); }

void ReportToPdf(benchmark::State& state)
{
    const std::string pdf = (std::filesystem::temp_directory_path() / "kv_report_run_bench.pdf").string();
    CReportBench bench(1000, kPrinterEntry);
    InstallPdfPrinting(pdf);
    auto* frame = new wxFrame(nullptr, wxID_ANY, "kv-report-run-bench");
    wxTheApp->SetTopWindow(frame);
    // Stays this high when the first run fails, so CheckLimit then reports a miss too.
    double best = 1e12;
    int pages = 0;
    for (auto _ : state) {
        CPrintJob job(&PrintToFileEnvironment(0, {false, true}));
        const auto start = std::chrono::steady_clock::now();
        // The report runs only if the job has started; starting it is part of the measured time.
        if (!job.StartJob("Report", false) || !RunReport(bench.database, bench.report, false, false, &job)) {
            Fail(state, "the report was not printed");
            break;
        }
        best = std::min(best, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        state.PauseTiming();
        // Overwritten by each run, so the check after the loop sees the last run's file, or 0 when
        // no run succeeded.
        pages = PdfPages(pdf);
        state.ResumeTiming();
    }
    state.counters["pages"] = pages;
    if (pages != 1000)
        Fail(state, "the PDF file does not hold a page a record");
    CheckLimit("1,000 x 10 printed to PDF, a record a page", best, 3000);
    // The application lets go of the frame before it is destroyed.
    wxTheApp->SetTopWindow(nullptr);
    frame->Destroy();
    RemovePdfPrinting();
    std::filesystem::remove(pdf);
}

// Fixed counts keep the library from repeating these long runs until its minimum time is reached.
BENCHMARK(ReportToSelector)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(ReportJoinedToSelector)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(ReportToPdf)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

int main(int argc, char** argv)
{
    // Pinned before the runner starts, because threads created later inherit the core.
    PinToOneCore(-1);
    const int result = bench_wx::Run(argc, argv, {}, {});
    // The runner's own error code goes first; a failed check gives 1.
    return result != 0 ? result : (g_failed ? 1 : 0);
}
