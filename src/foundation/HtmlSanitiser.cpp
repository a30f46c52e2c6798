#include "foundation/HtmlSanitiser.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>
#include <unordered_map>

#include "foundation/HtmlTidy.h"
#include "platform/AsciiText.h"
#include "foundation/UtilText.h"

namespace {

bool OneOf(std::string_view name, std::initializer_list<std::string_view> names)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

std::string_view TrimmedView(std::string_view text)
{
    size_t start = 0, end = text.size();
    while (start < end && static_cast<unsigned char>(text[start]) <= ' ')
        ++start;
    while (end > start && static_cast<unsigned char>(text[end - 1]) <= ' ')
        --end;
    return text.substr(start, end - start);
}

std::string Trimmed(std::string_view text) { return std::string(TrimmedView(text)); }

// Byte tests made into tables once, then looked up for every byte of a page.
using CByteTable = std::array<bool, 256>;
template <class Test>
CByteTable MakeByteTable(Test test)
{
    CByteTable table{};
    for (int c = 0; c < 256; ++c)
        table[size_t(c)] = test(static_cast<char>(c));
    return table;
}
bool InTable(const CByteTable& table, char c) { return table[static_cast<unsigned char>(c)]; }

// Whether a C1 control (U+0080 to U+009F) starts at i of UTF-8 text: no text of a page, and a
// reference to one reads back as a code-page 1252 character.
bool IsC1ControlAt(std::string_view text, size_t i)
{
    return static_cast<unsigned char>(text[i]) == 0xC2 && i + 1 < text.size() &&
           static_cast<unsigned char>(text[i + 1]) >= 0x80 && static_cast<unsigned char>(text[i + 1]) <= 0x9F;
}

const CByteTable& BlankBytes()
{
    static const CByteTable kBlanks = MakeByteTable(IsBlankOrLineBreak);
    return kBlanks;
}

// The bytes a text keeps: control bytes other than blanks and line breaks are no text of a page.
const CByteTable& TextBytes()
{
    static const CByteTable kText = MakeByteTable(
        [](char c) { return (static_cast<unsigned char>(c) >= ' ' && c != '\x7F') || IsBlankOrLineBreak(c); });
    return kText;
}

// What the cleaner knows of an element, by name.
enum ElementTrait : unsigned {
    kDroppedWhole = 1u << 0,   // dropped with everything inside it
    kAllowed = 1u << 1,        // written with its allowed attributes
    kHoldsOnlyParts = 1u << 2, // parts of tables and lists stand only in their own parents
    kInline = 1u << 3,
    kPlainEmphasis = 1u << 4, // inside the same emphasis it shows as one
    kBlockLevel = 1u << 5,
    kVoid = 1u << 6,
};

constexpr std::string_view kDroppedWholeNames[] = {
    "script", "style", "iframe", "frame", "frameset", "noframes", "object", "embed", "applet", "param", "meta", "link",
    "base", "svg", "math", "noscript", "noembed", "template", "audio", "video", "source", "track", "canvas", "input",
    "button", "select", "textarea", "option", "optgroup", "keygen", "isindex", "xml", "portal", "dialog"};
constexpr std::string_view kAllowedNames[] = {
    "html", "head", "title", "body", "div", "span", "p", "br", "hr", "b", "i", "u", "s", "strike", "em", "strong",
    "small", "big", "sub", "sup", "font", "blockquote", "pre", "code", "tt", "kbd", "samp", "var", "dfn", "h1", "h2",
    "h3", "h4", "h5", "h6", "ul", "ol", "li", "dl", "dt", "dd", "table", "thead", "tbody", "tfoot", "tr", "td", "th",
    "caption", "colgroup", "col", "a", "img", "center", "address", "abbr", "acronym", "cite", "q", "del", "ins", "nobr",
    "wbr"};
// Elsewhere the parser would build the missing parents on the next reading.
constexpr std::string_view kHoldsOnlyPartsNames[] = {"table", "thead", "tbody", "tfoot", "tr", "colgroup", "ul", "ol", "dl"};
constexpr std::string_view kInlineNames[] = {"b",   "i",   "u",    "s",    "strike", "em",      "strong", "small", "big",
                                             "sub", "sup", "font", "code", "tt",     "kbd",     "samp",   "var",   "dfn",
                                             "cite", "abbr", "acronym", "q", "del",  "ins",     "nobr",   "span",  "a"};
constexpr std::string_view kPlainEmphasisNames[] = {"b",  "i",    "u",   "s",    "strike", "em",  "strong", "tt",
                                                    "code", "kbd", "samp", "var", "dfn",   "cite", "nobr"};
constexpr std::string_view kBlockLevelNames[] = {
    "div", "p", "h1", "h2", "h3", "h4", "h5", "h6", "ul", "ol", "li", "dl", "dt", "dd", "table", "thead", "tbody",
    "tfoot", "tr", "td", "th", "caption", "blockquote", "pre", "hr", "center", "address", "colgroup", "col"};
constexpr std::string_view kVoidNames[] = {"br", "hr", "img", "col", "wbr"};

unsigned Traits(std::string_view name)
{
    static const std::unordered_map<std::string_view, unsigned> kTraits = [] {
        std::unordered_map<std::string_view, unsigned> traits;
        auto add = [&](const auto& names, unsigned trait) {
            for (std::string_view n : names)
                traits[n] |= trait;
        };
        add(kDroppedWholeNames, kDroppedWhole);
        add(kAllowedNames, kAllowed);
        add(kHoldsOnlyPartsNames, kHoldsOnlyParts);
        add(kInlineNames, kInline);
        add(kPlainEmphasisNames, kPlainEmphasis);
        add(kBlockLevelNames, kBlockLevel);
        add(kVoidNames, kVoid);
        return traits;
    }();
    const auto found = kTraits.find(name);
    return found == kTraits.end() ? 0 : found->second;
}

bool IsDroppedWhole(const std::string& name) { return (Traits(name) & kDroppedWhole) != 0; }
bool HoldsOnlyParts(const std::string& parent) { return (Traits(parent) & kHoldsOnlyParts) != 0; }
bool IsInline(const std::string& name) { return (Traits(name) & kInline) != 0; }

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

// Whether a block stands somewhere inside: the parser would carry the inline element into
// every block anew on each reading.
bool HoldsBlock(const CHtmlNode& node, int depth = 0)
{
    if (depth > kMaxHtmlTreeDepth)
        return false;
    for (const CHtmlNode& child : node.children)
        if (child.kind == CHtmlNode::Kind::Element && ((Traits(child.name) & kBlockLevel) || HoldsBlock(child, depth + 1)))
            return true;
    return false;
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
    const std::string_view scheme = std::string_view(url).substr(0, colon);
    if (EqualsNoCaseAscii(scheme, "cid")) {
        const std::string id = url.substr(colon + 1);
        for (const std::string& own : options.ownContentIds)
            if (id == own)
                return url;
        return {};
    }
    if (EqualsNoCaseAscii(scheme, "http") || EqualsNoCaseAscii(scheme, "https"))
        return use == UrlUse::Link || options.showExternalImages ? url : std::string();
    if (EqualsNoCaseAscii(scheme, "mailto") && use == UrlUse::Link)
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

bool IsAllowedCssValue(std::string_view value)
{
    if (value.empty())
        return false;
    const std::string lower = LowerAscii(std::string(value));
    for (char c : lower)
        if (static_cast<unsigned char>(c) < ' ' || std::string_view("\\<>{}@`").find(c) != std::string_view::npos)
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
    const CByteTable& blank = BlankBytes();
    for (char c : value) {
        if (!InTable(blank, c))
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
    CWriter(const CHtmlSanitiseOptions& options, size_t expectedSize) : m_options(options)
    {
        m_out.reserve(expectedSize);
    }

    void WriteChildren(const CHtmlNode& node)
    {
        const std::vector<CHtmlNode>& children = node.children;
        for (size_t i = 0; i < children.size(); ++i) {
            if (children[i].kind == CHtmlNode::Kind::Text) {
                // Neighbouring texts read back as one: they are written as one.
                const size_t first = i;
                while (i + 1 < children.size() && children[i + 1].kind == CHtmlNode::Kind::Text)
                    ++i;
                if (!m_parents.empty() && HoldsOnlyParts(*m_parents.back()))
                    continue;
                // The parser trims blanks at the edges of blocks on the next reading.
                auto isEdge = [&](size_t index, bool exists) {
                    return !exists || children[index].kind != CHtmlNode::Kind::Element || !IsInline(children[index].name);
                };
                m_text.clear();
                for (size_t k = first; k <= i; ++k)
                    AppendTextBytes(m_text, children[k].text);
                const bool leadingEdge = isEdge(first - 1, first > 0);
                const bool trailingEdge = isEdge(i + 1, i + 1 < children.size());
                if (!m_text.empty() && ((InTable(BlankBytes(), m_text.front()) && leadingEdge) ||
                                        (InTable(BlankBytes(), m_text.back()) && trailingEdge)))
                    m_changedTree = true;
                WriteText(m_text, !leadingEdge, !trailingEdge);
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
        if (node.kind != CHtmlNode::Kind::Element)
            return Outcome::Dropped;
        const unsigned traits = Traits(node.name);
        if (traits & kDroppedWhole)
            return Outcome::Dropped;
        auto insideItsKind = [&] {
            return std::any_of(m_parents.begin(), m_parents.end(), [&](const std::string* name) { return *name == node.name; });
        };
        static const std::string kNoParent;
        const std::string& parent = m_parents.empty() ? kNoParent : *m_parents.back();
        if (!(traits & kAllowed) || !FitsParent(node.name, parent) || ((traits & kPlainEmphasis) && insideItsKind()) ||
            ((traits & kInline) && HoldsBlock(node))) {
            // Its content moves up a level, where the parser may place it otherwise.
            m_changedTree = true;
            WriteChildren(node);
            return Outcome::Unwrapped;
        }
        const size_t start = m_out.size();
        m_out += '<';
        m_out += node.name;
        if (!WriteAttributes(node, m_out)) {
            m_out.resize(start);
            return Outcome::Dropped;
        }
        m_out += '>';
        if (traits & kVoid)
            return Outcome::Written;
        // What is written beside head and body, or in the head besides its title, moves on reading.
        if (node.name == "html" || node.name == "head")
            for (const CHtmlNode& child : node.children)
                if (child.kind == CHtmlNode::Kind::Text ||
                    (child.kind == CHtmlNode::Kind::Element && !IsDroppedWhole(child.name) &&
                     !OneOf(child.name, node.name == "html" ? std::initializer_list<std::string_view>{"head", "body"}
                                                            : std::initializer_list<std::string_view>{"title"})))
                    m_changedTree = true;
        // The parser drops an emphasis inside the same emphasis on the next reading, and a
        // block closes the paragraph it stands in.
        if (((traits & kInline) && insideItsKind()) || ((traits & kBlockLevel) && parent == "p"))
            m_changedTree = true;
        auto countChildren = [&](std::string_view name) {
            return std::count_if(node.children.begin(), node.children.end(), [&](const CHtmlNode& child) {
                return child.kind == CHtmlNode::Kind::Element && child.name == name;
            });
        };
        auto hasChild = [&](std::string_view name) { return countChildren(name) > 0; };
        // A second head or body is merged into the first on reading.
        if (node.name == "html" && (countChildren("head") > 1 || countChildren("body") > 1))
            m_changedTree = true;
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
        if (node.name == "tr" && !hasChild("td") && !hasChild("th"))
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
    static void AppendTextBytes(std::string& out, std::string_view text)
    {
        const CByteTable& keep = TextBytes();
        for (size_t i = 0; i < text.size();) {
            const size_t run = i;
            while (i < text.size() && InTable(keep, text[i]) && !IsC1ControlAt(text, i))
                ++i;
            out.append(text, run, i - run);
            while (i < text.size() && (!InTable(keep, text[i]) || IsC1ControlAt(text, i)))
                i += IsC1ControlAt(text, i) ? 2 : 1;
        }
    }

    // The parser folds the blanks of a text as it reads them and keeps those given as
    // references: a blank it would fold is written as a reference, so that the page reads back
    // with the same text.
    // A single blank beside an inline element stays as it is (leadingKept, trailingKept).
    void WriteText(std::string_view raw, bool leadingKept = false, bool trailingKept = false)
    {
        std::string_view text = raw;
        bool allText = true;
        for (size_t i = 0; allText && i < raw.size(); ++i)
            allText = InTable(TextBytes(), raw[i]) && !IsC1ControlAt(raw, i);
        if (!allText) {
            m_filtered.clear();
            AppendTextBytes(m_filtered, raw);
            text = m_filtered;
        }
        const CByteTable& blank = BlankBytes();
        const bool preformatted =
            std::any_of(m_parents.begin(), m_parents.end(), [](const std::string* name) { return *name == "pre"; });
        size_t plain = 0; // where the text not yet written starts
        for (size_t i = 0; i < text.size(); ++i) {
            const char c = text[i];
            if (!InTable(blank, c))
                continue;
            const bool afterText = i > 0 ? !InTable(blank, text[i - 1]) : leadingKept;
            const bool beforeText = i + 1 < text.size() ? !InTable(blank, text[i + 1]) : trailingKept;
            // The parser turns a tab into blanks even in preformatted text: it goes as a reference.
            const bool kept =
                preformatted ? (c == ' ' || (c == '\n' && i > 0)) : c == ' ' && afterText && beforeText;
            if (kept)
                continue;
            AppendEscapedHtml(m_out, text.substr(plain, i - plain));
            plain = i + 1;
            m_out += "&#";
            m_out += std::to_string(int(c));
            m_out += ';';
        }
        AppendEscapedHtml(m_out, text.substr(plain));
    }

    // Appends the allowed attributes; false when the element has to go (an image without an
    // allowed source).
    bool WriteAttributes(const CHtmlNode& node, std::string& out)
    {
        m_written.clear();
        bool hasSource = false;
        for (const auto& [name, decoded] : node.attributes) {
            const std::string& attribute = name; // a lambda takes no structured binding in every compiler
            if (std::any_of(m_written.begin(), m_written.end(),
                            [&attribute](const std::string* done) { return *done == attribute; }))
                continue;
            const std::string& value = WithoutControls(decoded);
            std::string kept;
            if (name == "href" && node.name == "a") {
                kept = CheckUrl(value, UrlUse::Link, m_options);
            } else if (name == "src" && node.name == "img") {
                kept = CheckUrl(value, UrlUse::Image, m_options);
                hasSource = !kept.empty();
            } else if (name == "style" && IsAllowedAttribute(node.name, name)) {
                kept = SanitiseInlineStyle(value);
            } else if (IsAllowedAttribute(node.name, name)) {
                kept.reserve(value.size());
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
            m_written.push_back(&name);
            out += ' ';
            out += name;
            out += "=\"";
            AppendEscapedHtml(out, kept);
            out += '"';
        }
        return node.name != "img" || hasSource;
    }

    // DEL and the C1 controls as blanks, which the trimming and folding may drop.
    const std::string& WithoutControls(const std::string& value)
    {
        bool any = false;
        for (size_t i = 0; !any && i < value.size(); ++i)
            any = value[i] == '\x7F' || IsC1ControlAt(value, i);
        if (!any)
            return value;
        m_value.clear();
        for (size_t i = 0; i < value.size(); ++i) {
            if (IsC1ControlAt(value, i)) {
                m_value += ' ';
                ++i;
            } else {
                m_value += value[i] == '\x7F' ? ' ' : value[i];
            }
        }
        return m_value;
    }

    const CHtmlSanitiseOptions& m_options;
    std::string m_out;
    std::vector<const std::string*> m_parents; // the written elements around the next one
    bool m_changedTree = false;
    // Buffers of one text or one element at a time, kept for the next.
    std::string m_text, m_filtered, m_value;
    std::vector<const std::string*> m_written;
};

// One parse and write; changedTree tells whether the page may parse into another tree.
bool SanitiseOnce(const std::string& html, const CHtmlSanitiseOptions& options, std::string& page, bool& changedTree)
{
    CHtmlNode root;
    if (!ParseHtml(html, root))
        return false;
    CWriter writer(options, html.size() + html.size() / 8);
    // The document type is left out; what else stands beside the html element moves into it on
    // the next reading.
    bool besideHtml = false;
    for (const CHtmlNode& child : root.children)
        if (child.kind != CHtmlNode::Kind::Other) {
            besideHtml = besideHtml || child.kind != CHtmlNode::Kind::Element || child.name != "html";
            (void)writer.Write(child);
        }
    changedTree = writer.ChangedTree() || besideHtml;
    page = Utf8ToCodePageHtml(writer.Out());
    return true;
}

} // namespace

std::string SanitiseInlineStyle(const std::string& style)
{
    std::string out;
    std::string name;
    const std::string_view text(style);
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(';', start);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view declaration = text.substr(start, end - start);
        start = end + 1;
        const size_t colon = declaration.find(':');
        if (colon == std::string_view::npos)
            continue;
        name.assign(TrimmedView(declaration.substr(0, colon)));
        for (char& c : name)
            c = LowerAscii(c);
        const std::string_view value = TrimmedView(declaration.substr(colon + 1));
        if (!IsAllowedCssProperty(name) || !IsAllowedCssValue(value))
            continue;
        if (!out.empty())
            out += "; ";
        out += name;
        out += ": ";
        out += value;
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
