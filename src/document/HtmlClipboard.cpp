/*
 * Turns HTML taken from a clipboard into one UTF-8 page for a parser. The bytes first become UTF-8
 * text, through their byte-order mark or as they stand up to a NUL. A text that begins with
 * "Version:" then has its fragment cut out by the offsets in its header, which is looked up only
 * before the first '<'; other text is used whole. No state is kept between calls.
 */
#include "document/HtmlClipboard.h"

#include "foundation/UtilText.h"
#include "platform/CodePage.h"

#include <cstdint>
#include <cstdlib>

namespace {

// UTF-16 after its byte-order mark, up to a NUL, as UTF-8.
std::string Utf16ToUtf8(const std::string& data, bool bigEndian)
{
    std::u16string units;
    units.reserve(data.size() / 2);
    // Starts behind the two bytes of the mark; an odd byte at the end has no partner and is
    // dropped. The bytes 41 00 give 0x0041 when little-endian.
    for (size_t i = 2; i + 1 < data.size(); i += 2) {
        const auto a = static_cast<unsigned char>(data[i]), b = static_cast<unsigned char>(data[i + 1]);
        const char16_t unit = bigEndian ? char16_t(a << 8 | b) : char16_t(b << 8 | a);
        if (unit == 0)
            break;
        units += unit;
    }
    return Utf16ToCodePage(units, CP_UTF8);
}

// A header value ("Name:value" on its own line) before the HTML; false when absent.
bool HeaderValue(const std::string& header, const char* name, std::string& value)
{
    const std::string key = std::string(name) + ":";
    for (size_t at = header.find(key); at != std::string::npos; at = header.find(key, at + 1)) {
        // Only a match at the start of a line counts, so a name that is the tail of a longer one,
        // or part of a value, is passed over.
        if (at != 0 && header[at - 1] != '\n' && header[at - 1] != '\r')
            continue;
        const size_t start = at + key.size();
        const size_t end = header.find_first_of("\r\n", start);
        value = header.substr(start, end == std::string::npos ? std::string::npos : end - start);
        return true;
    }
    return false;
}

// An offset of the header that lies inside the data; -1 otherwise.
long HeaderOffset(const std::string& header, const char* name, size_t size)
{
    std::string value;
    if (!HeaderValue(header, name, value))
        return -1;
    char* end = nullptr;
    const long offset = std::strtol(value.c_str(), &end, 10);
    // Without digits strtol leaves end at the start, which tells a missing number from a real 0.
    // An offset equal to size is valid, as an end offset points behind the last character.
    return end != value.c_str() && offset >= 0 && size_t(offset) <= size ? offset : -1;
}

} // namespace

bool ReadHtmlFormat(const std::string& data, std::string& utf8Page, std::string& sourceAddress)
{
    utf8Page.clear();
    sourceAddress.clear();
    std::string text;
    if (data.size() >= 2 && data[0] == '\xFF' && data[1] == '\xFE')
        text = Utf16ToUtf8(data, false);
    else if (data.size() >= 2 && data[0] == '\xFE' && data[1] == '\xFF')
        text = Utf16ToUtf8(data, true);
    else
        text = data.substr(0, data.find('\0'));
    if (text.rfind("\xEF\xBB\xBF", 0) == 0)
        text.erase(0, 3);

    std::string fragment = text;
    if (text.rfind("Version:", 0) == 0) {
        const size_t firstTag = text.find('<');
        const std::string header = text.substr(0, firstTag);
        HeaderValue(header, "SourceURL", sourceAddress);
        long start = HeaderOffset(header, "StartFragment", text.size());
        long end = HeaderOffset(header, "EndFragment", text.size());
        // A missing end is -1 and so also fails here. The whole HTML is tried next, and after that
        // everything from the first tag.
        if (start < 0 || end < start) {
            start = HeaderOffset(header, "StartHTML", text.size());
            end = HeaderOffset(header, "EndHTML", text.size());
        }
        if (start >= 0 && end >= start)
            fragment = text.substr(size_t(start), size_t(end - start));
        else
            fragment = firstTag == std::string::npos ? std::string() : text.substr(firstTag);
    }
    if (fragment.find_first_not_of(" \t\r\n") == std::string::npos)
        return false;
    utf8Page = FindNoCase("<body", fragment.c_str()) ? fragment : "<html><head></head><body>" + fragment + "</body></html>";
    return true;
}
