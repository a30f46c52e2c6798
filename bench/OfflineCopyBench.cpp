// The offline copy of a 1 MB page with 100 pictures written as the temporary page and picture
// files the browser opens. The goal is under 50 ms (Release):
//   taskset -c 2 ./offline_copy_bench

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "attachments/AttachmentData.h"
#include "elements/ElementsHost.h"
#include "foundation/Threads.h"
#include "html/OfflineCopies.h"
#include "platform/TempFolder.h"

namespace {

// The pictures come first, then paragraphs until the text has at least size bytes, so the page
// ends up slightly longer than asked. Pictures that already fill the size leave no room for
// paragraphs.
std::string MakePage(size_t size, int pictures)
{
    std::string html = "<html><head><title>Page</title></head><body>";
    for (int i = 0; i < pictures; ++i)
        html += "<img src=\"KV_TMP\\pic" + std::to_string(i) + ".png\">";
    for (int i = 0; html.size() < size; ++i)
        html += "<p>Paragraph " + std::to_string(i) + " with <b>bold</b> and <a href=\"https://example.org/" +
                std::to_string(i) + "\">a link</a> in a text that runs on for a while.</p>\n";
    return html + "</body></html>";
}

// The library may call this function several times while it looks for an iteration count, so each
// call sets up its own context and folder and undoes them at its end.
void WriteOfflineCopy(benchmark::State& state)
{
    CGlobalData context;
    SetThreadContext(&context);
    RegisterAttachmentItems();
    const std::string folder = "/tmp/kv-offline-bench-" + std::to_string(getpid()) + "/";
    SetPrivateTempFolder(folder);
    {
        // The block destroys the copy while its temporary folder and the thread context are still
        // in place.
        COfflineContent copy;
        copy.SetHtml(MakePage(1 << 20, 100));
        const std::string picture(8 * 1024, '\x7F');
        for (int i = 0; i < 100; ++i) {
            // The same names as in the page's image links, pic0.png to pic99.png.
            const std::string name = "pic" + std::to_string(i) + ".png";
            auto* item = new CAttachmentData;
            item->AttachFileFromPath(name, picture.data(), picture.size());
            item->SetCaption(name);
            copy.GetResources().AppendChild(item);
        }
        // Page and pictures are made once, outside the loop, so only the writing is timed.
        for (auto _ : state) {
            const std::string page = copy.WriteTempPage();
            if (page.empty())
                state.SkipWithError("the page was not written");
            benchmark::DoNotOptimize(page);
        }
    }
    SetPrivateTempFolder(std::string());
    std::filesystem::remove_all(folder);
    ElementsHost().selectorFiles.Uninstall();
    // The context is a local object, so the thread must not keep a pointer to it after the return.
    SetThreadContext(nullptr);
}
BENCHMARK(WriteOfflineCopy)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
