// An HTML field with a 1 MB body of formatted paragraphs, tables, links and images is written
// as the page a browser shows: cleaned by the whitelist and written into the private
// temporary folder. The goal is under 100 ms a page on one core (Release):
//   taskset -c 2 ./html_field_bench

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "forms/HtmlField.h"
#include "foundation/HtmlSanitiser.h"
#include "foundation/Threads.h"
#include "platform/TempFolder.h"

namespace {

std::string MakeBody(size_t size)
{
    std::string html = "<html><head><title>Report</title><style>p { margin: 0 }</style></head><body bgcolor=\"#ffffff\">";
    for (int i = 0; html.size() < size; ++i) {
        // The byte E9 in the text stands alone, so the body is not valid UTF-8; saving this
        // literal as a two-byte character would change what is measured.
        html += "<p style=\"color: #333333; font-family: 'Arial'; font-size: 12px\">Paragraph " + std::to_string(i) +
                " with <b>bold</b>, <i>italic</i> and <a href=\"https://example.org/item?id=" + std::to_string(i) +
                "&amp;view=1\">a link</a> &amp; some caf\xE9 text that runs on for a while.</p>\r\n";
        // Paragraphs 0, 25, 50 and so on are followed by a table and an image. The name after
        // "cid:" is the one SanitiseOneMegabyte lists in ownContentIds, so the two must change
        // together.
        if (i % 25 == 0)
            html += "<table border=\"1\" cellpadding=\"2\"><tr><td>Cell</td><td align=\"right\">" + std::to_string(i) +
                    "</td></tr></table><img src=\"cid:logo.png\" alt=\"logo\">\r\n";
    }
    return html + "</body></html>";
}

// Keeps the thread's context and the private temporary folder set for one scope. The context is a
// member, so it exists before the constructor's body sets it and until the destructor's body has
// cleared it.
class CBenchFolder
{
public:
    CBenchFolder() : m_folder("/tmp/kv-html-bench-" + std::to_string(getpid()) + "/")
    {
        SetThreadContext(&m_context);
        SetPrivateTempFolder(m_folder);
    }
    ~CBenchFolder()
    {
        SetPrivateTempFolder(std::string());
        // The constructor only names the folder and does not create it; remove_all takes a missing
        // folder as nothing to remove, not as an error.
        std::filesystem::remove_all(m_folder);
        SetThreadContext(nullptr);
    }

private:
    std::string m_folder;
    CGlobalData m_context;
};

void SanitiseOneMegabyte(benchmark::State& state)
{
    const std::string body = MakeBody(1 << 20);
    CHtmlSanitiseOptions options;
    options.ownContentIds = {"logo.png"};
    for (auto _ : state)
        benchmark::DoNotOptimize(SanitiseHtml(body, options));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(body.size()));
}
BENCHMARK(SanitiseOneMegabyte)->Unit(benchmark::kMillisecond);

void WriteOneMegabytePage(benchmark::State& state)
{
    // Declared before the field and so destroyed after it: the field is made, used and destroyed
    // while the context and the folder are set.
    CBenchFolder folder;
    CHTMLField field;
    field.SetHtml(MakeBody(1 << 20));
    std::string path;
    std::vector<std::string> files;
    for (auto _ : state)
        if (!WriteItemAsHtmlFile(field, path, files, false, false))
            state.SkipWithError("the page could not be written");
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(field.GetHtml().size()));
}
BENCHMARK(WriteOneMegabytePage)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
