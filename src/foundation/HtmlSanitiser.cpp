#include "foundation/HtmlSanitiser.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "foundation/HtmlTidy.h"
#include "platform/AsciiText.h"
#include "foundation/UtilText.h"

namespace {

bool OneOf(std::string_view name, std::initializer_list<std::string_view> names)
{
    return std::find(names.begin(), names.end(), name) != names.end();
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

// Parts of tables and lists stand only in their own parents; elsewhere the parser would build
// the missing ones on the next reading.
bool HoldsOnlyParts(const std::string& parent)
{
    return OneOf(parent, {"table", "thead", "tbody", "tfoot", "tr", "colgroup", "ul", "ol", "dl"});
}

bool FitsParent(const std::string& name, const std::string& parent)
{
    if (parent == "table" && !OneOf(name, {"caption", "colgroup", "col", "thead", "tbody", "tfoot", "tr"}))
        return false;
    if (OneOf(parent, {"thead", "tbody", "tfoot"}) && name != "tr")
        return false;
    if (parent == "tr" && name != "td" && name != "th")
        return false;
    if (parent == "colgroup" && name != "col")
        return false;
    if ((parent == "ul" || parent == "ol") && name != "li")
        return false;
    if (parent == "dl" && name != "dt" && name != "dd")
        return false;
    if (name == "html")
        return parent.empty();
    if (name == "head" || name == "body")
        return parent == "html";
    if (name == "title")
        return parent == "head";
    if (name == "tr")
        return OneOf(parent, {"table", "thead", "tbody", "tfoot"});
    if (name == "td" || name == "th")
        return parent == "tr";
    if (OneOf(name, {"thead", "tbody", "tfoot", "caption", "colgroup"}))
        return parent == "table";
    if (name == "col")
        return parent == "table" || parent == "colgroup";
    if (name == "li")
        return parent == "ul" || parent == "ol";
    if (name == "dt" || name == "dd")
        return parent == "dl";
    return true;
}

bool IsInline(const std::string& name)
{
    return OneOf(name, {"b", "i", "u", "s", "strike", "em", "strong", "small", "big", "sub", "sup", "font", "code",
                        "tt", "kbd", "samp", "var", "dfn", "cite", "abbr", "acronym", "q", "del", "ins", "nobr",
                        "span", "a"});
}

// An emphasis inside the same emphasis shows as one.
bool IsPlainEmphasis(const std::string& name)
{
    return OneOf(name, {"b", "i", "u", "s", "strike", "em", "strong", "tt", "code", "kbd", "samp", "var", "dfn",
                        "cite", "nobr"});
}

bool IsBlockLevel(const std::string& name)
{
    return OneOf(name, {"div", "p", "h1", "h2", "h3", "h4", "h5", "h6", "ul", "ol", "li", "dl", "dt", "dd", "table",
                        "thead", "tbody", "tfoot", "tr", "td", "th", "caption", "blockquote", "pre", "hr", "center",
                        "address", "colgroup", "col"});
}

// Whether a block stands somewhere inside: the parser would carry the inline element into
// every block anew on each reading.
bool HoldsBlock(const CHtmlNode& node, int depth = 0)
{
    if (depth > kMaxHtmlTreeDepth)
        return false;
    for (const CHtmlNode& child : node.children)
        if (child.kind == CHtmlNode::Kind::Element && (IsBlockLevel(child.name) || HoldsBlock(child, depth + 1)))
            return true;
    return false;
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
        if (EqualsNoCaseAscii(url, own))
            return url;
    const size_t colon = url.find(':');
    const size_t stop = url.find_first_of("/?#\\");
    if (colon == std::string::npos || (stop != std::string::npos && stop < colon))
        return {}; // relative addresses point at local files
    const std::string scheme = LowerAscii(url.substr(0, colon));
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
    const std::string lower = LowerAscii(value);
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


// An attribute value as the parser keeps it: runs of blanks one blank, none at the ends.
std::string FoldBlanks(const std::string& value)
{
    std::string out;
    out.reserve(value.size());
    for (char c : value) {
        if (!IsBlankOrLineBreak(c))
            out += c;
        else if (!out.empty() && out.back() != ' ')
            out += ' ';
    }
    if (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out;
}

class CWriter
{
public:
    explicit CWriter(const CHtmlSanitiseOptions& options) : m_options(options) {}

    void WriteChildren(const CHtmlNode& node)
    {
        const std::vector<CHtmlNode>& children = node.children;
        for (size_t i = 0; i < children.size(); ++i) {
            if (children[i].kind == CHtmlNode::Kind::Text) {
                // Neighbouring texts read back as one: they are written as one.
                const size_t first = i;
                std::string text = children[i].text;
                while (i + 1 < children.size() && children[i + 1].kind == CHtmlNode::Kind::Text)
                    text += children[++i].text;
                if (!m_parents.empty() && HoldsOnlyParts(*m_parents.back()))
                    continue;
                // The parser trims blanks at the edges of blocks on the next reading.
                auto isEdge = [&](size_t index, bool exists) {
                    return !exists || children[index].kind != CHtmlNode::Kind::Element || !IsInline(children[index].name);
                };
                text.erase(std::remove_if(text.begin(), text.end(),
                                          [](char c) { return (static_cast<unsigned char>(c) < ' ' && !IsBlankOrLineBreak(c)) || c == '\x7F'; }),
                           text.end());
                const bool leadingEdge = isEdge(first - 1, first > 0);
                const bool trailingEdge = isEdge(i + 1, i + 1 < children.size());
                if (!text.empty() &&
                    ((IsBlankOrLineBreak(text.front()) && leadingEdge) || (IsBlankOrLineBreak(text.back()) && trailingEdge)))
                    m_changedTree = true;
                WriteText(text, !leadingEdge, !trailingEdge);
                continue;
            }
            if (Write(children[i]) != Outcome::Dropped)
                continue;
            // Texts that meet where something was left out may be parsed as one.
            if (i > 0 && i + 1 < children.size() && children[i - 1].kind == CHtmlNode::Kind::Text &&
                children[i + 1].kind == CHtmlNode::Kind::Text)
                m_changedTree = true;
        }
    }
    enum class Outcome { Written, Dropped, Unwrapped };
    Outcome Write(const CHtmlNode& node)
    {
        if (node.kind == CHtmlNode::Kind::Text) {
            // Text between the rows of a table or the items of a list would move on reading.
            if (!m_parents.empty() && HoldsOnlyParts(*m_parents.back()))
                return Outcome::Dropped;
            WriteText(node.text);
            return Outcome::Written;
        }
        if (node.kind != CHtmlNode::Kind::Element || IsDroppedWhole(node.name))
            return Outcome::Dropped;
        const bool repeated =
            IsPlainEmphasis(node.name) &&
            std::any_of(m_parents.begin(), m_parents.end(), [&](const std::string* name) { return *name == node.name; });
        if (!IsAllowedElement(node.name) || !FitsParent(node.name, m_parents.empty() ? std::string() : *m_parents.back()) ||
            repeated || (IsInline(node.name) && HoldsBlock(node))) {
            // Its content moves up a level, where the parser may place it otherwise.
            m_changedTree = true;
            WriteChildren(node);
            return Outcome::Unwrapped;
        }
        std::string attributes;
        if (!WriteAttributes(node, attributes))
            return Outcome::Dropped;
        m_out += '<';
        m_out += node.name;
        m_out += attributes;
        m_out += '>';
        if (IsVoidElement(node.name))
            return Outcome::Written;
        // What is written beside head and body, or in the head besides its title, moves on reading.
        if (node.name == "html" || node.name == "head")
            for (const CHtmlNode& child : node.children)
                if (child.kind == CHtmlNode::Kind::Text ||
                    (child.kind == CHtmlNode::Kind::Element && !IsDroppedWhole(child.name) &&
                     !OneOf(child.name, node.name == "html" ? std::initializer_list<std::string_view>{"head", "body"}
                                                            : std::initializer_list<std::string_view>{"title"})))
                    m_changedTree = true;
        // The parser drops an emphasis inside the same emphasis on the next reading.
        if (IsInline(node.name) &&
            std::any_of(m_parents.begin(), m_parents.end(), [&](const std::string* name) { return *name == node.name; }))
            m_changedTree = true;
        auto hasChild = [&](const char* name) {
            return std::any_of(node.children.begin(), node.children.end(), [&](const CHtmlNode& child) {
                return child.kind == CHtmlNode::Kind::Element && child.name == name;
            });
        };
        // The parts the parser adds to every document when they are missing.
        if (node.name == "html" && !hasChild("head"))
            m_out += "<head><title></title></head>";
        if (node.name == "head" && !hasChild("title"))
            m_out += "<title></title>";
        m_parents.push_back(&node.name);
        WriteChildren(node);
        m_parents.pop_back();
        if (node.name == "html" && !hasChild("body"))
            m_out += "<body></body>";
        // A row without cells gets the empty cell the parser would give it on the next reading.
        if (node.name == "tr" && std::none_of(node.children.begin(), node.children.end(), [](const CHtmlNode& child) {
                return child.kind == CHtmlNode::Kind::Element && (child.name == "td" || child.name == "th");
            }))
            m_out += "<td></td>";
        m_out += "</";
        m_out += node.name;
        m_out += '>';
        return Outcome::Written;
    }
    std::string& Out() { return m_out; }
    // Whether what was left out may make the parser build the written page differently from
    // the tree it was written from.
    bool ChangedTree() const { return m_changedTree; }

private:
    // The parser folds the blanks of a text as it reads them and keeps those given as
    // references: a blank it would fold is written as a reference, so that the page reads back
    // with the same text.
    // A single blank beside an inline element stays as it is (leadingKept, trailingKept).
    void WriteText(const std::string& raw, bool leadingKept = false, bool trailingKept = false)
    {
        std::string text;
        text.reserve(raw.size());
        for (char c : raw)
            if ((static_cast<unsigned char>(c) >= ' ' && c != '\x7F') || IsBlankOrLineBreak(c))
                text += c;
        const bool preformatted =
            std::any_of(m_parents.begin(), m_parents.end(), [](const std::string* name) { return *name == "pre"; });
        std::string plain;
        for (size_t i = 0; i < text.size(); ++i) {
            const char c = text[i];
            if (!IsBlankOrLineBreak(c)) {
                plain += c;
                continue;
            }
            const bool afterText = i > 0 ? !IsBlankOrLineBreak(text[i - 1]) : leadingKept;
            const bool beforeText = i + 1 < text.size() ? !IsBlankOrLineBreak(text[i + 1]) : trailingKept;
            const bool kept =
                preformatted ? (c == ' ' || c == '\t' || (c == '\n' && i > 0)) : c == ' ' && afterText && beforeText;
            if (kept) {
                plain += c;
                continue;
            }
            AppendEscapedHtml(m_out, plain);
            plain.clear();
            m_out += "&#" + std::to_string(int(c)) + ";";
        }
        AppendEscapedHtml(m_out, plain);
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
            kept = FoldBlanks(kept);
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
    std::vector<const std::string*> m_parents; // the written elements around the next one
    bool m_changedTree = false;
};

// One parse and write; changedTree tells whether the page may parse into another tree.
bool SanitiseOnce(const std::string& html, const CHtmlSanitiseOptions& options, std::string& page, bool& changedTree)
{
    CHtmlNode root;
    if (!ParseHtml(html, root))
        return false;
    CWriter writer(options);
    // The document type and what else stands beside the html element are left out as they are.
    for (const CHtmlNode& child : root.children)
        if (child.kind != CHtmlNode::Kind::Other)
            (void)writer.Write(child);
    changedTree = writer.ChangedTree();
    page = Utf8ToCodePageHtml(writer.Out());
    return true;
}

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
        const std::string name = LowerAscii(Trimmed(std::string_view(declaration).substr(0, colon)));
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
    // What was left out can leave a structure the parser repairs anew (a row without its
    // table, texts that meet); the page is cleaned again until it stands as written.
    constexpr int kMostPasses = 4;
    std::string page;
    bool changedTree = false;
    if (!SanitiseOnce(html, options, page, changedTree))
        return {};
    for (int pass = 1; changedTree && pass < kMostPasses; ++pass) {
        std::string again;
        if (!SanitiseOnce(page, options, again, changedTree))
            break;
        if (again == page)
            break;
        page = std::move(again);
    }
    return page;
}
