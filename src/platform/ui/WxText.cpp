/*
 * Converts in both directions by way of UTF-8, leaving code-page knowledge to CodePage.
 */
#include "platform/ui/WxText.h"

#include "platform/CodePage.h"

#include <wx/string.h>

wxString CodePageToWx(std::string_view text, UINT codePage) {
    std::string utf8 = CodePageToUtf8(text, codePage);
    // Passing the length keeps embedded zero characters.
    return wxString::FromUTF8(utf8.data(), utf8.size());
}

std::string WxToCodePage(const wxString& text, UINT codePage) {
    wxScopedCharBuffer utf8 = text.utf8_str();
    return Utf8ToCodePage(std::string_view(utf8.data(), utf8.length()), codePage);
}
