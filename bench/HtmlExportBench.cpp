// A tree of 10,000 notes in 500 topics exported as a folder of HTML pages, as the Export command
// writes it. The goal is under 4 s an export on one core (Release):
//   taskset -c 2 ./html_export_bench

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "document/DocData.h"
#include "foundation/Threads.h"
#include "html/HtmlExport.h"
#include "topics/CollData.h"

namespace {

namespace fs = std::filesystem;

void ExportTenThousandNotes(benchmark::State& state)
{
    CGlobalData context;
    SetThreadContext(&context);
    RegisterDocumentModel();
    CCollectionData root;
    root.SetCaption("Notes");
    for (int t = 0; t < 500; ++t) {
        auto* topic = new CCollectionData;
        topic->SetCaption("Topic " + std::to_string(t));
        for (int n = 0; n < 20; ++n) {
            auto* note = new CDocData;
            note->SetCaption("Note " + std::to_string(t * 20 + n) + " <of the tree>");
            note->SetText("\x01" "F12-B:Arial\x02" "Heading " + std::to_string(n) + "\r\x01" "F---:-\x02" +
                              "Some text with a link \x01" "CH:site\x03" "example.org\x02 and more words "
                              "to fill a line or two of an ordinary note. " + std::string(200, 'x'),
                          false);
            topic->AppendChild(note);
        }
        root.AppendChild(topic);
    }
    const fs::path folder = fs::temp_directory_path() / ("kv-html-export-bench-" + std::to_string(getpid()));
    fs::create_directories(folder);
    for (auto _ : state) {
        CHTMLExport exporter(&root, (folder / "My notes.htm").string(), nullptr);
        if (!exporter.ExportToFile())
            state.SkipWithError("the export failed");
        state.PauseTiming();
        fs::remove_all(folder / "My_notes_htm_files");
        state.ResumeTiming();
    }
    fs::remove_all(folder);
    root.DeleteAllChildren();
    SetThreadContext(nullptr);
}
BENCHMARK(ExportTenThousandNotes)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
