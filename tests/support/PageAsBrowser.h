#pragma once
// A page as a browser reads it: its bytes decoded by the charset its head declares (windows-1252
// when it declares none, as browsers guess), then parsed; the body's text in UTF-8.

#include <cctype>
#include <cstdint>
#include <string>

#include "foundation/HtmlTidy.h"
#include "html/HtmlSupport.h"
#include "platform/CodePage.h"

namespace page_as_browser {

// The charset a reader takes from a page's head: a META whose HTTP-EQUIV is "Content-Type"
// naming one in its CONTENT, or a META CHARSET; lower case, empty when none is declared.
inline std::string DeclaredCharset(const CHtmlNode& node)
{
    auto lower = [](std::string text) {
        for (char& c : text)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        return text;
    };
    if (node.kind == CHtmlNode::Kind::Element && node.name == "meta") {
        if (const std::string* charset = node.FindAttribute("charset"))
            return lower(*charset);
        const std::string* equiv = node.FindAttribute("http-equiv");
        const std::string* content = node.FindAttribute("content");
        if (equiv && content && lower(*equiv) == "content-type") {
            const std::string value = lower(*content);
            const size_t at = value.find("charset=");
            if (at != std::string::npos)
                return value.substr(at + 8, value.find_first_of("; \"", at + 8) - at - 8);
        }
    }
    for (const CHtmlNode& child : node.children)
        if (const std::string found = DeclaredCharset(child); !found.empty())
            return found;
    return std::string();
}

inline void CollectText(const CHtmlNode& node, std::string& out)
{
    if (node.kind == CHtmlNode::Kind::Text)
        out += node.text;
    if (node.name == "head" || node.name == "script" || node.name == "style")
        return;
    for (const CHtmlNode& child : node.children)
        CollectText(child, out);
}

inline bool IsUtf8(const std::string& bytes)
{
    return CodePageToUtf8(Utf8ToCodePage(bytes, CP_UTF8), CP_UTF8) == bytes &&
           bytes.find("\xEF\xBF\xBD") == std::string::npos;
}

struct CReadPage {
    std::string charset;
    std::string text;
};
inline CReadPage ReadAsBrowser(const std::string& page)
{
    CReadPage read;
    CHtmlNode declared;
    ParseHtmlUtf8(CodePageToUtf8(page, 1252), declared);
    read.charset = DeclaredCharset(declared);
    const int32_t codePage = read.charset.empty() ? 1252 : CharsetToCodePage(read.charset);
    const std::string utf8 = codePage == int32_t(CP_UTF8) ? page : CodePageToUtf8(page, UINT(codePage));
    CHtmlNode root;
    ParseHtmlUtf8(utf8, root);
    CollectText(root, read.text);
    return read;
}

} // namespace page_as_browser
