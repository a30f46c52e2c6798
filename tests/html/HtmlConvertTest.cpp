#include <gtest/gtest.h>

#include <string>

#include "html/HtmlSupport.h"

namespace {

std::string ConvertPage(const std::string& utf8, bool textOnly, const std::string& source = {})
{
    CHTMLParsedDocument document(textOnly, true);
    document.SetSourceAddress(source);
    document.ParseText(utf8);
    std::string out;
    document.Convert(out);
    return out;
}

TEST(HtmlConvert, Probe)
{
    const char* pages[] = {"<p>Hello</p>\n<p>World</p>", "a<br>b", "<center>T</center>x<p>y", "<table><tr><td>a</td><td>b</td></tr></table>z",
                           "<pre>a\nb</pre>", "<b><b>x</b>y</b>z", "<h1>H</h1>x", "<ul><li>one<li>two</ul>"};
    for (const char* p : pages) {
        std::string out = ConvertPage(std::string("<html><body>") + p + "</body></html>", false);
        std::string shown;
        for (char c : out) shown += (unsigned char)c < 32 ? "\\x" + std::to_string(int(c)) : std::string(1, c);
        printf("[%s] -> [%s]\n", p, shown.c_str());
    }
}

} // namespace
