// Random bytes as an HTML body (the first byte chooses whether network images show). The cleaned
// page must hold no script, style, frame, object, form, meta, link or base element, no event
// attribute and no url() in a style, and cleaning it again must change nothing.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzCheck.h"
#include "foundation/HtmlSanitiser.h"

namespace {

std::string Lower(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return text;
}

// Every tag of the page: no forbidden element, no attribute name starting with "on", no url() in
// its style.
bool TagsAreClean(const std::string& page)
{
    static const char* const kForbidden[] = {"<script", "<style", "<iframe", "<frame", "<object", "<embed",
                                             "<form", "<meta", "<link", "<base", "<svg", "<math"};
    for (size_t open = page.find('<'); open != std::string::npos; open = page.find('<', open + 1)) {
        const size_t close = page.find('>', open);
        if (close == std::string::npos)
            return false;
        const std::string tag = page.substr(open, close - open);
        for (const char* bad : kForbidden)
            if (tag.rfind(bad, 0) == 0)
                return false;
        const size_t style = tag.find(" style=\"");
        if (style != std::string::npos && tag.substr(style, tag.find('"', style + 8) - style).find("url(") != std::string::npos)
            return false;
        bool quoted = false;
        for (size_t i = 0; i < tag.size(); ++i) {
            if (tag[i] == '"')
                quoted = !quoted;
            else if (!quoted && tag[i] == ' ' && tag.compare(i + 1, 2, "on") == 0)
                return false;
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Begin(data, size);
    if (size < 1)
        return 0;
    CHtmlSanitiseOptions options;
    options.showExternalImages = (data[0] & 1) != 0;
    options.ownContentIds = {"a.png"};
    options.ownImagePaths = {"KV_TMP\\a.png"};
    const std::string html(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::string page = SanitiseHtml(html, options);
    fuzz::Check(TagsAreClean(Lower(page)));
    if (!page.empty())
        fuzz::Check(SanitiseHtml(page, options) == page);
    return 0;
}
