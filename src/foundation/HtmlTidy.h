#pragma once
// HTML parsed by libtidy into a small tree of our own, so that no caller sees tidy's types.
// Input and output texts are in the system code page; the tree holds UTF-8.

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct CHtmlNode
{
    enum class Kind { Element, Text, Other };
    Kind kind = Kind::Other;
    std::string name; // an element's name, lower-case
    // Lower-case names; values with their references decoded, as the parser reads them.
    std::vector<std::pair<std::string, std::string>> attributes;
    std::string text; // a text node's characters, references decoded
    std::vector<CHtmlNode> children;

    // The attribute's value; null when the element has none of that name.
    const std::string* FindAttribute(const std::string& attributeName) const;
};

// Deeper elements are cut off: the tree's walks recurse once a level.
inline constexpr int kMaxHtmlTreeDepth = 400;

// The document's tree (tidy's html, head and body always present, unless parsing failed: then
// false and an empty root). NUL bytes are dropped before parsing.
bool ParseHtml(const std::string& html, CHtmlNode& root);
// The same for a text that is UTF-8 already.
bool ParseHtmlUtf8(const std::string& utf8, CHtmlNode& root);

// Character references (&amp;, &#106;, &#x6A;, and the few named ones HTML writers use)
// replaced by UTF-8; unknown ones stay as written.
std::string DecodeHtmlReferences(const std::string& text);
// '&', '<', '>' and '"' as references, for text and for attribute values in double quotes;
// control bytes other than tabs and line breaks are left out.
std::string EscapeHtmlText(const std::string& text);
void AppendEscapedHtml(std::string& out, std::string_view text);
// UTF-8 into the system code page; a character the code page lacks becomes a numeric reference.
std::string Utf8ToCodePageHtml(const std::string& utf8);

// The text a reader sees: no head, script or style; block ends and <br> as CR; blanks collapsed
// outside <pre>. In the system code page, without a trailing CR.
std::string HtmlTreeText(const CHtmlNode& root);
// HTML (system code page) into document text through the installed converter
// (FoundationHost().htmlConverter): offline, nothing is fetched; textOnly, no commands are written.
bool ConvertHtmlToDocument(const std::string& html, std::string& documentText, int offline, int textOnly);

// The conversion that the HTML subsystem installs.
class IHtmlDocumentConverter
{
public:
    virtual ~IHtmlDocumentConverter() = default;
    // MAY: the document text of html; by default the parsed tree's text (HtmlTreeText), whatever
    // the flags.
    virtual bool Convert(const std::string& html, std::string& documentText, bool offline, bool textOnly);
};
