// A 100-page job at 600 dpi: its pages recorded through the print job (sixty lines of text a
// page), then replayed into a PDF file.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>


#include "printing/PrintEnvironments.h"
#include "printing/PrintJob.h"
#include "printing/ui/PageRecorder.h"
#include "views/ui/WxMeasureContext.h"

#include "WxBenchMain.h"

namespace {

// One letter-size printer at 600 dpi whose devices only record.
class RecorderSystem : public IPrinterSystem
{
public:
    // The mode starts zeroed and only size, orientation and quality are set. The 600 here matches
    // the resolution CreateDevice passes when it computes the metrics.
    bool GetDefaultPrinter(std::string& driver, std::string& device, std::string& port, DEVMODE& mode) override
    {
        driver = "Bench";
        device = "Recorder";
        port = "memory";
        mode = DEVMODE{};
        mode.dmPaperSize = DMPAPER_LETTER;
        mode.dmOrientation = DMORIENT_PORTRAIT;
        mode.dmPrintQuality = 600;
        return true;
    }
    // Any printer name is answered with the default printer's mode; the three strings only receive
    // the names and are dropped.
    bool LoadDevMode(const std::string&, DEVMODE& mode) override
    {
        std::string a, b, c;
        return GetDefaultPrinter(a, b, c, mode);
    }
    // Dereferences the environment's devMode, so the environment must have one.
    std::unique_ptr<IPrinterDevice> CreateDevice(const CPrintEnvironment& environment) override
    {
        return std::make_unique<CPageRecorder>(ComputePrinterMetrics(*environment.devMode, 600, {}));
    }
};

constexpr int kPages = 100;

// Prints the job as a preview pass (nothing leaves the recorder) and answers its pages.
std::unique_ptr<IPrinterDevice> RecordJob()
{
    CPrintJob job(GetPrintEnvironment(0));
    // A null answer reaches RecordAndReplay as a failed cast; RecordOnly doesn't look at it.
    if (!job.StartJob("Bench", false, true))
        return nullptr;
    LOGFONT font{};
    font.lfHeight = -81; // 10 points at 600 dpi
    std::strcpy(font.lfFaceName, "Arial");
    IDrawContext* dc = &job.GetDC();
    dc->SelectFont(font);
    const int lineHeight = dc->ReadTextMetrics().tmHeight;
    int line = 0;
    // Runs until page 100 has no room left for a line: below 100 pages the first test keeps it
    // going, on the last page the second.
    while (job.GetPageCount() < kPages || job.y + lineHeight <= job.bottom) {
        // A line that would cross the bottom goes on a new page instead; if NewPage fails, the job
        // ends early with fewer pages.
        if (job.y + lineHeight > job.bottom) {
            if (job.GetPageCount() == kPages || !job.NewPage())
                break;
        }
        // The running number makes each line's text different from the others.
        const std::string text = "Line " + std::to_string(++line) +
                                 ": the quick brown fox jumps over the lazy dog, pack my box with five dozen jugs.";
        job.GetDC().TextOut(job.x, job.y, text);
        job.y += lineHeight;
    }
    // The job is ended before its device is taken out, and the device then outlives the job, which
    // dies on return.
    job.EndJob();
    return job.TakeDevice();
}

void RecordAndReplay(benchmark::State& state)
{
    const std::string pdf = (std::filesystem::temp_directory_path() / "kv_print_bench.pdf").string();
    int pages = 0;
    for (auto _ : state) {
        std::unique_ptr<IPrinterDevice> device = RecordJob();
        auto* recorder = dynamic_cast<CPageRecorder*>(device.get());
        // The cast also gives null for a null device, so a job that didn't start and a device of
        // another type end in the same error.
        if (!recorder || !recorder->WritePdf(pdf)) {
            state.SkipWithError("the job was not recorded or written");
            break;
        }
        pages = recorder->GetPageCount();
    }
    state.counters["pages"] = pages;
    std::remove(pdf.c_str());
}
BENCHMARK(RecordAndReplay)->Unit(benchmark::kMillisecond);

// Leaves out the PDF writing, so the gap to RecordAndReplay is roughly the cost of the replay.
void RecordOnly(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(RecordJob());
}
BENCHMARK(RecordOnly)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Declared ahead of Run because the installed pointer refers to it; the last callback deletes
    // the environments first, then takes the pointer out.
    RecorderSystem printers;
    return bench_wx::Run(
        argc, argv,
        [&printers] {
            InstallWxMeasuring();
            InstallPrinterSystem(&printers);
            CreatePrintEnvironments();
        },
        [] {
            DeletePrintEnvironments();
            InstallPrinterSystem(nullptr);
        });
}
