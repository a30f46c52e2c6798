// A 1 MB page of formatted paragraphs, lists, tables and links converted into note text, as a
// paste of a browser's copy is. The goal is under 300 ms a page on one core (Release):
//   taskset -c 2 ./html_convert_bench

#include <benchmark/benchmark.h>

#include <string>

#include "html/HtmlSupport.h"

namespace {

std::string MakePage(size_t size)
{
    std::string html = "<html><head><title>Page</title></head><body>";
    for (int i = 0; html.size() < size; ++i) {
        html += "<p style=\"color: #333333; font-family: Arial; font-size: 12px\">Paragraph " + std::to_string(i) +
                " with <b>bold</b>, <i>italic</i>, <font size=\"+1\" color=\"navy\">larger</font> and <a "
                "href=\"https://example.org/item?id=" + std::to_string(i) + "&amp;view=1\">a link</a>.</p>\n";
        if (i % 20 == 0)
            html += "<ul><li>one</li><li>two</li></ul><table><tr><td>Cell</td><td>" + std::to_string(i) +
                    "</td></tr></table><center><h2>Heading</h2></center><pre>a\nb</pre>\n";
    }
    return html + "</body></html>";
}

void ConvertOneMegabyte(benchmark::State& state)
{
    const std::string page = MakePage(1 << 20);
    for (auto _ : state) {
        CHTMLParsedDocument document(false, true);
        document.ParseText(page);
        std::string text;
        document.Convert(text);
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(page.size()));
}
BENCHMARK(ConvertOneMegabyte)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
