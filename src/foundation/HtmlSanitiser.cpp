#include "foundation/HtmlSanitiser.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "foundation/HtmlTidy.h"

namespace {

bool OneOf(std::string_view name, std::initializer_list<std::string_view> names)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

std::string Lower(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return text;
}

std::string Trimmed(std::string_view text)
{
    size_t start = 0, end = text.size();
    while (start < end && static_cast<unsigned char>(text[start]) <= ' ')
        ++start;
    while (end > start && static_cast<unsigned char>(text[end - 1]) <= ' ')
        --end;
    return std::string(text.substr(start, end - start));
}

// Elements dropped with everything inside them.
bool IsDroppedWhole(const std::string& name)
{
    return OneOf(name, {"script", "style", "iframe", "frame", "frameset", "noframes", "object", "embed", "applet",
                        "param", "meta", "link", "base", "svg", "math", "noscript", "noembed", "template", "audio",
                        "video", "source", "track", "canvas", "input", "button", "select", "textarea", "option",
                        "optgroup", "keygen", "isindex", "xml", "portal", "dialog"});
}

bool IsAllowedElement(const std::string& name)
{
    return OneOf(name, {"html", "head", "title", "body", "div", "span", "p", "br", "hr", "b", "i", "u", "s",
                        "strike", "em", "strong", "small", "big", "sub", "sup", "font", "blockquote", "pre", "code",
                        "tt", "kbd", "samp", "var", "dfn", "h1", "h2", "h3", "h4", "h5", "h6", "ul", "ol", "li", "dl",
                        "dt", "dd", "table", "thead", "tbody", "tfoot", "tr", "td", "th", "caption", "colgroup", "col",
                        "a", "img", "center", "address", "abbr", "acronym", "cite", "q", "del", "ins", "nobr", "wbr"});
}

bool IsVoidElement(const std::string& name)
{
    return OneOf(name, {"br", "hr", "img", "col", "wbr"});
}

bool IsAllowedAttribute(const std::string& element, const std::string& name)
{
    if (element == "html")
        return OneOf(name, {"lang", "dir"});
    if (element == "head" || element == "title")
        return false;
    if (element == "body" && OneOf(name, {"bgcolor", "text", "link", "vlink", "alink"}))
        return true;
    if (element == "a" && name == "name")
        return true;
    if (element == "img" && OneOf(name, {"alt", "hspace", "vspace"}))
        return true;
    return OneOf(name, {"align", "valign", "width", "height", "bgcolor", "color", "face", "size", "border",
                        "cellpadding", "cellspacing", "colspan", "rowspan", "nowrap", "title", "dir", "lang", "start",
                        "type", "clear", "class", "id", "span", "style"});
}

bool EqualsNoCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return (x >= 'A' && x <= 'Z' ? x - 'A' + 'a' : x) == (y >= 'A' && y <= 'Z' ? y - 'A' + 'a' : y);
           });
}

enum class UrlUse { Link, Image };

// The address as it may stand, or empty when it may not. value is decoded UTF-8.
std::string CheckUrl(const std::string& value, UrlUse use, const CHtmlSanitiseOptions& options)
{
    // Browsers ignore tabs and line breaks anywhere in an address and blanks around it.
    std::string url;
    for (char c : value)
        if (c != '\t' && c != '\n' && c != '\r')
            url += c;
    url = Trimmed(url);
    if (url.empty() || std::any_of(url.begin(), url.end(), [](char c) { return static_cast<unsigned char>(c) < ' '; }))
        return {};
    for (const std::string& own : options.ownImagePaths)
        if (EqualsNoCase(url, own))
            return url;
    const size_t colon = url.find(':');
    const size_t stop = url.find_first_of("/?#\\");
    if (colon == std::string::npos || (stop != std::string::npos && stop < colon))
        return {}; // relative addresses point at local files
    const std::string scheme = Lower(url.substr(0, colon));
    if (scheme == "cid") {
        const std::string id = url.substr(colon + 1);
        for (const std::string& own : options.ownContentIds)
            if (id == own)
                return url;
        return {};
    }
    if (scheme == "http" || scheme == "https")
        return use == UrlUse::Link || options.showExternalImages ? url : std::string();
    if (scheme == "mailto" && use == UrlUse::Link)
        return url;
    return {};
}

bool IsAllowedCssProperty(const std::string& name)
{
    return OneOf(name,
                 {"color", "background-color", "font", "font-family", "font-size", "font-weight", "font-style",
                  "font-variant", "text-decoration", "text-align", "text-indent", "text-transform", "line-height",
                  "letter-spacing", "word-spacing", "vertical-align", "white-space", "margin", "margin-top",
                  "margin-right", "margin-bottom", "margin-left", "padding", "padding-top", "padding-right",
                  "padding-bottom", "padding-left", "border", "border-top", "border-right", "border-bottom",
                  "border-left", "border-color", "border-style", "border-width", "border-collapse", "border-spacing",
                  "width", "height", "min-width", "max-width", "min-height", "max-height", "list-style-type", "float",
                  "clear", "direction", "display", "table-layout", "caption-side", "empty-cells"});
}

bool IsAllowedCssValue(const std::string& value)
{
    if (value.empty())
        return false;
    const std::string lower = Lower(value);
    for (char c : lower)
        if (static_cast<unsigned char>(c) < ' ' || OneOf(std::string_view(&c, 1), {"\\", "<", ">", "{", "}", "@", "`"}))
            return false;
    if (lower.find("/*") != std::string::npos || lower.find("url") != std::string::npos ||
        lower.find("expression") != std::string::npos || lower.find("script") != std::string::npos ||
        lower.find("behavior") != std::string::npos || lower.find("binding") != std::string::npos)
        return false;
    if (std::count(lower.begin(), lower.end(), '"') % 2 != 0 || std::count(lower.begin(), lower.end(), '\'') % 2 != 0)
        return false;
    // Only colour functions may stand in a value.
    for (size_t open = lower.find('('); open != std::string::npos; open = lower.find('(', open + 1)) {
        size_t start = open;
        while (start > 0 && (std::isalpha(static_cast<unsigned char>(lower[start - 1])) || lower[start - 1] == '-'))
            --start;
        if (!OneOf(std::string_view(lower).substr(start, open - start), {"rgb", "rgba", "hsl", "hsla"}))
            return false;
    }
    return true;
}

class CWriter
{
public:
    explicit CWriter(const CHtmlSanitiseOptions& options) : m_options(options) {}

    void WriteChildren(const CHtmlNode& node)
    {
        for (const CHtmlNode& child : node.children)
            Write(child);
    }
    std::string& Out() { return m_out; }

private:
    void Write(const CHtmlNode& node)
    {
        if (node.kind == CHtmlNode::Kind::Text) {
            m_out += EscapeHtmlText(node.text);
            return;
        }
        if (node.kind != CHtmlNode::Kind::Element || IsDroppedWhole(node.name))
            return;
        if (!IsAllowedElement(node.name)) {
            WriteChildren(node);
            return;
        }
        std::string attributes;
        if (!WriteAttributes(node, attributes))
            return;
        m_out += '<';
        m_out += node.name;
        m_out += attributes;
        m_out += '>';
        if (IsVoidElement(node.name))
            return;
        WriteChildren(node);
        m_out += "</";
        m_out += node.name;
        m_out += '>';
    }

    // False when the element has to go (an image without an allowed source).
    bool WriteAttributes(const CHtmlNode& node, std::string& out)
    {
        std::vector<std::string> written;
        bool hasSource = false;
        for (const auto& [name, rawValue] : node.attributes) {
            if (std::find(written.begin(), written.end(), name) != written.end())
                continue;
            const std::string value = DecodeHtmlReferences(rawValue);
            std::string kept;
            if (name == "href" && node.name == "a") {
                kept = CheckUrl(value, UrlUse::Link, m_options);
            } else if (name == "src" && node.name == "img") {
                kept = CheckUrl(value, UrlUse::Image, m_options);
                hasSource = !kept.empty();
            } else if (name == "style" && IsAllowedAttribute(node.name, name)) {
                kept = SanitiseInlineStyle(value);
            } else if (IsAllowedAttribute(node.name, name)) {
                for (char c : value)
                    kept += static_cast<unsigned char>(c) < ' ' ? ' ' : c;
                if (kept.empty() && !OneOf(name, {"nowrap", "alt", "title"}))
                    continue;
            } else {
                continue;
            }
            if (kept.empty() && name != "alt" && name != "title" && name != "nowrap")
                continue;
            written.push_back(name);
            out += ' ';
            out += name;
            out += "=\"";
            out += EscapeHtmlText(kept);
            out += '"';
        }
        return node.name != "img" || hasSource;
    }

    const CHtmlSanitiseOptions& m_options;
    std::string m_out;
};

} // namespace

std::string SanitiseInlineStyle(const std::string& style)
{
    std::string out;
    size_t start = 0;
    while (start <= style.size()) {
        size_t end = style.find(';', start);
        if (end == std::string::npos)
            end = style.size();
        const std::string declaration = style.substr(start, end - start);
        start = end + 1;
        const size_t colon = declaration.find(':');
        if (colon == std::string::npos)
            continue;
        const std::string name = Lower(Trimmed(std::string_view(declaration).substr(0, colon)));
        std::string value = Trimmed(std::string_view(declaration).substr(colon + 1));
        if (!IsAllowedCssProperty(name) || !IsAllowedCssValue(value))
            continue;
        if (!out.empty())
            out += "; ";
        out += name + ": " + value;
    }
    return out;
}

std::string SanitiseHtml(const std::string& html, const CHtmlSanitiseOptions& options)
{
    CHtmlNode root;
    if (!ParseHtml(html, root))
        return {};
    CWriter writer(options);
    writer.WriteChildren(root);
    return Utf8ToCodePageHtml(writer.Out());
}
