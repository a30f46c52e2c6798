#include "document/HtmlClipboard.h"

#include <cctype>
#include <cstdint>
#include <cstdlib>

namespace {

std::string Utf16ToUtf8(const std::string& data, bool bigEndian)
{
    std::string out;
    out.reserve(data.size() / 2);
    auto unit = [&](size_t i) {
        const auto a = static_cast<unsigned char>(data[i]), b = static_cast<unsigned char>(data[i + 1]);
        return bigEndian ? uint32_t(a << 8 | b) : uint32_t(b << 8 | a);
    };
    for (size_t i = 2; i + 1 < data.size(); i += 2) {
        uint32_t code = unit(i);
        if (code >= 0xD800 && code < 0xDC00 && i + 3 < data.size() && unit(i + 2) >= 0xDC00 && unit(i + 2) < 0xE000) {
            code = 0x10000 + ((code - 0xD800) << 10) + (unit(i + 2) - 0xDC00);
            i += 2;
        } else if (code >= 0xD800 && code < 0xE000) {
            code = 0xFFFD;
        }
        if (code == 0)
            break;
        if (code < 0x80) {
            out += char(code);
        } else if (code < 0x800) {
            out += char(0xC0 | (code >> 6));
            out += char(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            out += char(0xE0 | (code >> 12));
            out += char(0x80 | ((code >> 6) & 0x3F));
            out += char(0x80 | (code & 0x3F));
        } else {
            out += char(0xF0 | (code >> 18));
            out += char(0x80 | ((code >> 12) & 0x3F));
            out += char(0x80 | ((code >> 6) & 0x3F));
            out += char(0x80 | (code & 0x3F));
        }
    }
    return out;
}

bool ContainsNoCase(const std::string& text, const char* word)
{
    std::string lower = text;
    for (char& c : lower)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return lower.find(word) != std::string::npos;
}

// A header value ("Name:value" on its own line) before the HTML; false when absent.
bool HeaderValue(const std::string& header, const char* name, std::string& value)
{
    const std::string key = std::string(name) + ":";
    for (size_t at = header.find(key); at != std::string::npos; at = header.find(key, at + 1)) {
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
    utf8Page = ContainsNoCase(fragment, "<body") ? fragment : "<html><head></head><body>" + fragment + "</body></html>";
    return true;
}
