// Random bytes as an HTML page converted into document text (the first byte chooses text-only).
// Every command must be whole (0x01, a kind letter, up to its 0x02, no 0x01 inside), field
// separators stand only inside commands, no end marker comes from the page, and text-only
// output holds no command byte at all.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzCheck.h"
#include "html/HtmlSupport.h"

namespace {

bool CommandsAreWhole(const std::string& text, bool textOnly)
{
    bool inside = false;
    for (char c : text) {
        if (c == '\x17')
            return false;
        if (textOnly && (c == '\x01' || c == '\x02' || c == '\x03'))
            return false;
        if (c == '\x01') {
            if (inside)
                return false;
            inside = true;
        } else if (c == '\x02') {
            if (!inside)
                return false;
            inside = false;
        } else if (c == '\x03' && !inside) {
            return false;
        }
    }
    return !inside;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Begin(data, size);
    if (size < 1)
        return 0;
    const bool textOnly = (data[0] & 1) != 0;
    CHTMLParsedDocument document(textOnly, true);
    document.SetSourceAddress("http://example.com/dir/page.htm");
    document.ParseText(std::string(reinterpret_cast<const char*>(data + 1), size - 1));
    std::string text;
    document.Convert(text);
    fuzz::Check(CommandsAreWhole(text, textOnly));
    return 0;
}
