/*
 * Cuts the marked fragment out of pasted data and puts it into the body of the page that the
 * data's header offsets point to. When that page or its body cannot be found, a minimal page is
 * built around the fragment instead.
 */
#include "topics/PastedHtmlPage.h"
#include "platform/AsciiText.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace {

// The decimal number after the key, as the data's header writes it; false when none follows.
bool ReadOffset(const std::string& lower, const char* key, long& value)
{
    // The key must be given in lower case, since the text searched is. For "starthtml:0097" the
    // value is 97.
    const size_t at = lower.find(key);
    if (at == std::string::npos)
        return false;
    const char* start = lower.c_str() + at + std::char_traits<char>::length(key);
    char* end = nullptr;
    value = std::strtol(start, &end, 10);
    return end != start;
}

} // namespace

bool BuildPastedHtmlPage(const std::string& raw, std::string& page)
{
    const size_t marker = raw.find("<!--StartFragment");
    if (marker == std::string::npos)
        return false;
    const size_t open = raw.find('>', marker);
    const size_t close = open == std::string::npos ? std::string::npos : raw.find("<!--EndFragment", open + 1);
    if (close == std::string::npos)
        return false;
    const std::string fragment = raw.substr(open + 1, close - open - 1);

    page.clear();
    const std::string lowerRaw = LowerAscii(raw);
    long first = 0;
    long last = 0;
    // Offsets outside the data (or the wrong way round) give no page of its own.
    if (ReadOffset(lowerRaw, "starthtml:", first) && ReadOffset(lowerRaw, "endhtml:", last) && first >= 0 &&
        first <= last && size_t(last) <= raw.size())
        page = raw.substr(size_t(first), size_t(last - first));

    std::string lower = LowerAscii(page);
    const size_t html = lower.find("<html");
    // Both strings lose the same front part, because positions found in the lower-case copy are
    // used to cut the page.
    if (html != std::string::npos && html > 0) {
        page.erase(0, html);
        lower.erase(0, html);
    }
    const size_t body = lower.find("<body");
    const size_t bodyEnd = body == std::string::npos ? std::string::npos : lower.find('>', body);
    const size_t bodyClose = bodyEnd == std::string::npos ? std::string::npos : lower.find("</body", bodyEnd);
    // The whole old body content is replaced, but its tag stays: with fragment F, <body
    // id="a">xFy</body> becomes <body id="a">F</body>.
    if (bodyClose != std::string::npos)
        page = page.substr(0, bodyEnd + 1) + fragment + page.substr(bodyClose);
    else
        page = "<html><head></head><body>" + fragment + "</body>";
    return true;
}
