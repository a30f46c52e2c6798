// A long styled note (its paragraph repeated, over a thousand pages with page headers) printed
// through the print engine into a PDF file on "Print to File" (letter paper): the whole job, its
// pages laid out, recorded and written, in under 3 s. Needs a display (Xvfb). Reports the pages
// and how many text runs were shaped for them: the repeated runs come from the shaped-text cache,
// so a few a page (the header's page number) at most. Fails when the note printed short, the
// cache missed or the time is over. Run it on one core:
// taskset -c 0 ./note_pdf_bench
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include <wx/app.h>
#include <wx/frame.h>

#include "BenchNote.h"
#include "document/DocData.h"
#include "foundation/Threads.h"
#include "support/PdfPrinting.h"
#include "support/PdfText.h"
#include "topics/CollData.h"
#include "WxBenchMain.h"

namespace {

constexpr size_t kNoteBytes = 4 << 20;
constexpr int kLeastPages = 1000;
bool g_failed = false;

void PrintLongNote(benchmark::State& state)
{
    const std::string pdf = (std::filesystem::temp_directory_path() / "kv_note_pdf_bench.pdf").string();
    CGlobalData context;
    SetThreadContext(&context);
    RegisterDocumentModel();
    InstallPdfPrinting(pdf);
    LOGFONT& font = DocumentDefaultFonts().note;
    font = LOGFONT{};
    font.lfHeight = -16;
    font.lfWeight = FW_NORMAL;
    std::snprintf(font.lfFaceName, LF_FACESIZE, "Arial");
    auto* frame = new wxFrame(nullptr, wxID_ANY, "kv-note-pdf-bench");
    wxTheApp->SetTopWindow(frame);
    CCollectionData root;
    auto* note = new CDocData;
    note->SetCaption("Long");
    note->SetText(MakeStyledNoteText(kNoteBytes, "\t"), false);
    root.AppendChild(note);
    int pages = 0;
    size_t shaped = 0;
    double seconds = 0;
    for (auto _ : state) {
        const size_t before = GetShapedTextCounts().shaped;
        ThePageHeader().printPageHeader = 1;
        CPrintJob job(&PrintToFileEnvironment(0, {true, true}));
        const auto start = std::chrono::steady_clock::now();
        if (!job.StartJob("Long", false) || !note->Print(job) || !job.EndJob()) {
            g_failed = true;
            state.SkipWithError("the note was not printed");
            break;
        }
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        shaped = GetShapedTextCounts().shaped - before;
        state.PauseTiming();
        pages = PdfPages(pdf);
        state.ResumeTiming();
    }
    state.counters["pages"] = pages;
    state.counters["shaped"] = double(shaped);
    if (pages < kLeastPages) {
        g_failed = true;
        state.SkipWithError("the PDF file holds fewer pages than the note prints");
    } else if (shaped > size_t(pages) * 3) {
        g_failed = true;
        state.SkipWithError("the shaped-text cache missed: runs were shaped again for every page");
    }
    std::printf("%d pages printed to PDF in %.2f s (limit 3), %zu runs shaped\n", pages, seconds, shaped);
    if (seconds >= 3.0) {
        g_failed = true;
        std::printf("OUTSIDE THE LIMIT\n");
    }
    wxTheApp->SetTopWindow(nullptr);
    frame->Destroy();
    RemovePdfPrinting();
    SetThreadContext(nullptr);
    std::filesystem::remove(pdf);
}
BENCHMARK(PrintLongNote)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    const int result = bench_wx::Run(argc, argv, {}, {});
    return result != 0 ? result : (g_failed ? 1 : 0);
}
