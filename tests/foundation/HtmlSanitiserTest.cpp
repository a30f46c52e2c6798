/*
 * Feeds HTML to the cleaner, the text converter and the parser, and checks the result by
 * substrings, exact text or a flattened tree. Cleaning has to be stable: several tests clean the
 * output again and expect the same bytes. The code page comparison runs in child processes,
 * because the code page comes from an environment variable and must be settled before the child
 * first asks for it.
 */
#include "foundation/HtmlSanitiser.h"
#include "foundation/HtmlTidy.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/CodePage.h"

namespace {

using namespace std::string_literals;

std::string Lower(std::string text)
{
    // The cast matters where char is signed: bytes from 0x80 up would reach tolower as negative
    // values, for which it is undefined.
    for (char& c : text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

struct HostileCase {
    // Becomes the end of the test's name, so it must be unique in the list and made of letters,
    // digits or underscores.
    const char* name;
    // A std::string and not a char pointer, so that a page can hold zero bytes; NulInAttribute
    // needs that and the s suffix on its literal.
    std::string html;
    // Write these in lower case, or they can't match the lowered output.
    std::vector<std::string> forbidden; // none may appear in the lower-cased output
    std::string kept;                   // must appear in the output
};

class HtmlSanitiserHostile : public testing::TestWithParam<HostileCase> {};

TEST_P(HtmlSanitiserHostile, ComesOutWithoutTheAttackAndStable)
{
    const HostileCase& c = GetParam();
    const std::string once = SanitiseHtml(c.html, {});
    const std::string lower = Lower(once);
    for (const std::string& bad : c.forbidden)
        EXPECT_EQ(lower.find(bad), std::string::npos) << bad << " in " << once;
    // Without this check an empty result would pass, as it holds none of the forbidden strings.
    // The search is case-sensitive.
    EXPECT_NE(once.find(c.kept), std::string::npos) << once;
    EXPECT_EQ(SanitiseHtml(once, {}), once);
}

// Some cases hide the word they test. In EntityJavascript &#106; is j and &#58; is a colon, so the
// first link decodes to javascript:alert(1); the second has a tab inside the word. In CssEscape
// \65 is the hex code of e, which makes expression. In NestedScript, taking out the inner tag must
// not join the outer halves into a new one, and the leftover bracket must come out as &gt;.
INSTANTIATE_TEST_SUITE_P(
    Bodies, HtmlSanitiserHostile,
    testing::Values(
        HostileCase{"UnclosedScript", "<body><p>Hello</p><script>alert(1)", {"<script", "alert"}, "Hello"},
        HostileCase{"NestedScript", "<body>x<scr<script>ipt>alert(1)</script>y</body>", {"<script", "<scr"}, "ipt&gt;"},
        HostileCase{"OnError", "<body><img src=x onerror=alert(1)>ok</body>", {"onerror", "<img"}, "ok"},
        HostileCase{"EntityJavascript",
                    "<body><a href=\"&#106;avascript&#58;alert(1)\">l</a><a href=\"java&#x09;script:x\">m</a></body>",
                    {"javascript", "href"}, ">l</a>"},
        HostileCase{"SvgOnload", "<body><svg onload=alert(1)><circle/></svg>after</body>", {"svg", "onload"}, "after"},
        HostileCase{"CssUrl", "<body><div style=\"color: red; background: url(http://x/y.png)\">t</div></body>",
                    {"url("}, "color: red"},
        HostileCase{"CssEscape", "<body><div style=\"width: expr\\65ssion(alert(1))\">t</div></body>",
                    {"expr", "alert"}, ">t</div>"},
        HostileCase{"MetaRefresh",
                    "<html><head><meta http-equiv=\"refresh\" content=\"0;url=http://evil\"></head><body>b</body></html>",
                    {"<meta", "refresh"}, "b"},
        HostileCase{"NulInAttribute", "<body><a href=\"java\0script:alert(1)\" on\0click=\"x\">n</a></body>"s,
                    {"javascript", "click"}, "n</a>"},
        HostileCase{"StyleElement", "<head><style>body{background:url(x)}</style></head><body>s</body>",
                    {"<style", "url("}, "s"},
        HostileCase{"FramesAndForms",
                    "<body><iframe src=\"http://x\"></iframe><form action=\"http://x\"><input value=\"v\">f</form>"
                    "<object data=\"x\"></object><embed src=\"x\"><base href=\"http://x/\"><link rel=stylesheet href=x></body>",
                    {"iframe", "<form", "<input", "object", "embed", "<base", "<link"}, "f"},
        HostileCase{"LocalImage", "<body><img src=\"/etc/passwd\"><img src=\"file:///etc/x\">z</body>", {"<img", "etc"},
                    "z"}),
    [](const testing::TestParamInfo<HostileCase>& info) { return info.param.name; });

// Bodies the parser repairs differently on a second reading unless the cleaner writes them the
// way it will read them.
TEST(HtmlSanitiser, SecondCleaningChangesNothing)
{
    // The entries mix misnested tables and formatting, repeated body tags, spaces written as
    // references and control bytes. The literal is split after \xFF because the a that follows
    // would be read as another hex digit. In the last entry &amp;#37; means the text &#37;;
    // written back without escaping its ampersand, it would turn into a percent sign on the next
    // reading.
    const char* const bodies[] = {
        "<body><tableloa><tr><svg<td>c</td></tr></table>",
        "<body><table><tr></tr></table>",
        "<body><table>text<tr><td>c</td></tr>more</table>",
        "<body><b><a><p>x</p></a></b><b>a<b>b</b></b>",
        "<body>a<!-- c -->  b&#32;&#32;c&#10;d</body>x<img src=cid:a.png>",
        "<body>x<body>y</body></body>",
        "<body><p>&#32;lead and trail&#32;</p><p title=\"a \t  b\">t</p>",
        "<frameset><p></p>",
        "<body>\x01<\xFF" "a href=x> \x02</body>",
        "<p><s>a<svg></s><p>Hi</p>",
        "<body><pre>a&#9;b</pre>",
        "<body><img src=\"http://x/?a=&amp;#37;b\"><p title=\"&amp;amp;&amp;lt;\">t</p>",
    };
    for (const char* body : bodies) {
        const std::string once = SanitiseHtml(body, {});
        EXPECT_EQ(SanitiseHtml(once, {}), once) << body;
    }
}

TEST(HtmlSanitiser, KeepsFormattingLinksAndEscapesText)
{
    const std::string out = SanitiseHtml(
        "<html><body bgcolor=\"#ffffff\" onload=\"x()\"><p align=center><b>Bold</b> &lt;tag&gt; &amp; "
        "<a href=\"https://example.org/?a=1&amp;b=2\" target=_blank>link</a> "
        "<a href=\"mailto:a@b.c\">mail</a></p></body></html>",
        {});
    // The bracket right after the colour shows that onload was dropped. The colour comes out in
    // upper case.
    EXPECT_NE(out.find("<body bgcolor=\"#FFFFFF\">"), std::string::npos) << out;
    EXPECT_NE(out.find("<p align=\"center\"><b>Bold</b> &lt;tag&gt; &amp; "), std::string::npos) << out;
    // target is gone, and the ampersand in the query is escaped again.
    EXPECT_NE(out.find("<a href=\"https://example.org/?a=1&amp;b=2\">link</a>"), std::string::npos) << out;
    EXPECT_NE(out.find("<a href=\"mailto:a@b.c\">mail</a>"), std::string::npos) << out;
}

TEST(HtmlSanitiser, ImagesByOriginAndOptions)
{
    const std::string html = "<body><img src=\"http://web/a.gif\"><img src=\"cid:pic.gif\"><img src=\"cid:other\">"
                             "<img src=\"KV_TMP\\pic.gif\"><img src=\"KV_TMP\\..\\x\"></body>";
    CHtmlSanitiseOptions options;
    // Ids are listed without the cid: prefix: pic.gif lets cid:pic.gif through, while cid:other is
    // not listed and goes.
    options.ownContentIds = {"pic.gif"};
    options.ownImagePaths = {"KV_TMP\\pic.gif"};
    const std::string closed = SanitiseHtml(html, options);
    EXPECT_EQ(closed.find("http://web"), std::string::npos) << closed;
    EXPECT_NE(closed.find("<img src=\"cid:pic.gif\">"), std::string::npos) << closed;
    EXPECT_EQ(closed.find("cid:other"), std::string::npos) << closed;
    EXPECT_NE(closed.find("<img src=\"KV_TMP\\pic.gif\">"), std::string::npos) << closed;
    // The last image shares the KV_TMP prefix of the listed path but is not that path, so it must
    // go.
    EXPECT_EQ(closed.find(".."), std::string::npos) << closed;

    // The same page and lists again; the web image blocked above now stays.
    options.showExternalImages = true;
    EXPECT_NE(SanitiseHtml(html, options).find("<img src=\"http://web/a.gif\">"), std::string::npos);
}

TEST(HtmlSanitiser, InlineStyleKeepsListedDeclarations)
{
    // position and x are dropped by their names, width for its calc() value and -moz-binding with
    // its url(). What stays keeps its own letter case, both color entries survive in order, and
    // the result has no closing semicolon.
    EXPECT_EQ(SanitiseInlineStyle("COLOR: Red; position: fixed; font-family: 'Arial'; color: rgb(1,2,3);"
                                  "x: y; width: calc(1px); -moz-binding: url(x)"),
              "color: Red; font-family: 'Arial'; color: rgb(1,2,3)");
}

TEST(HtmlSanitiser, CharactersOutsideTheCodePageBecomeReferences)
{
    const std::string out = SanitiseHtml("<body>&#x4E2D;&eacute;</body>", {});
    // 0x4E2D is 20013 in decimal. The code page has no such character, so it is written as a
    // number, while the accented e fits in the single byte 0xE9.
    EXPECT_NE(out.find("&#20013;"), std::string::npos) << out;
    EXPECT_NE(out.find("\xE9"), std::string::npos) << out;
}

TEST(HtmlText, TheTreeTextOfBlocksAndBreaks)
{
    std::string text;
    ASSERT_TRUE(ConvertHtmlToDocument("<html><head><title>T</title><style>p{}</style></head><body><p>One  "
                                      "two</p><div>Three<br>Four</div><script>x</script>&amp;</body></html>",
                                      text, 1, 1));
    // The two spaces collapse into one, paragraphs, div and br each end in \r, and title, style
    // and script add no text.
    EXPECT_EQ(text, "One two\rThree\rFour\r&");
}

// The tree as one text: kinds, names, attributes and texts in document order.
void AppendTree(const CHtmlNode& node, std::string& out)
{
    // The brackets mark where each node starts and ends, so the same text under another parent
    // gives another string. A p holding the text hi gives E:p{}(T:{hi}()) if the text node has no
    // name.
    out += node.kind == CHtmlNode::Kind::Element ? "E:" : node.kind == CHtmlNode::Kind::Text ? "T:" : "O:";
    out += node.name;
    for (const auto& [name, value] : node.attributes)
        out += " " + name + "=[" + value + "]";
    out += "{" + node.text + "}(";
    for (const CHtmlNode& child : node.children)
        AppendTree(child, out);
    out += ")";
}

// Runs in a process of its own, which reads KORVANE_CODEPAGE afresh; exits 0 when every page
// of the code page parses into the tree of its UTF-8 form.
[[noreturn]] void CheckCodePagePagesParseAsTheirUtf8(unsigned codePage)
{
    // Starts from the code page itself, so a child that did not take up the variable fails and
    // can't pass by testing the wrong page.
    bool ok = GetSystemCodePage() == codePage;
    // Hand-picked pages: quotes and dashes above 0x7F, bytes that code page 1252 leaves
    // unassigned, and pages that open with the bytes of a byte order mark. The last one has zero
    // bytes, which the loop below leaves out.
    std::vector<std::string> pages = {
        "<p>\x93Quoted\x94 \x80 5 \x85</p><a href=\"caf\xE9\" title=\"\x96\">l</a>",
        "<p>un\x81" "assigned \x8D\x8F\x90\x9D</p>",
        "\xEF\xBB\xBF<p>mark</p>", "\xFE\xFF<p>mark</p>", "\xFF\xFE<p>mark</p>",
        "\0\0\xEF\xBB\xBF<p>nul first</p>"s};
    // Puts each byte from 1 to 255 in quoted and unquoted attribute values, in text, at the very
    // start, in tag names, a comment and a script, and as the number of a character reference.
    for (int byte = 1; byte < 256; ++byte) {
        const std::string b(1, char(byte));
        pages.push_back("<p title=\"x" + b + "\" class=" + b + ">a" + b + "b</p>");
        pages.push_back(b + "<p>first</p>");
        pages.push_back("<" + b + "x>t<x" + b + ">u</x" + b + "><!-- " + b + " --><script>" + b + "</script>");
        pages.push_back("<" + b + "p>" + b + b + "<br>&#" + std::to_string(byte) + ";");
    }
    for (const std::string& page : pages) {
        CHtmlNode fromCodePage, fromUtf8;
        std::string a, b;
        // The && stops at the first failure: later pages are not parsed, and ok stays false.
        ok = ok && ParseHtml(page, fromCodePage) && ParseHtmlUtf8(CodePageToUtf8(page), fromUtf8);
        AppendTree(fromCodePage, a);
        AppendTree(fromUtf8, b);
        ok = ok && a == b;
    }
    // Leaves without running destructors of static objects or exit handlers, so the status the
    // parent sees is this one.
    std::_Exit(ok ? 0 : 1);
}

// Pages of the code page the parser reads as they stand give the tree their conversion gives.
TEST(HtmlTidy, PagesOfTheCodePageParseIntoTheTreeOfTheirUtf8)
{
    // In this style the child starts the test program anew and runs this test up to its own
    // EXPECT_EXIT, where a plain fork would inherit whatever the parent had already read.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const char* saved = std::getenv("KORVANE_CODEPAGE");
    // Copied, because setenv below may invalidate the pointer that getenv returned.
    const std::string previous = saved ? saved : "";
    for (unsigned codePage : {1252u, 1251u}) {
        setenv("KORVANE_CODEPAGE", std::to_string(codePage).c_str(), 1);
        EXPECT_EXIT(CheckCodePagePagesParseAsTheirUtf8(codePage), ::testing::ExitedWithCode(0), "") << codePage;
    }
    if (saved)
        setenv("KORVANE_CODEPAGE", previous.c_str(), 1);
    else
        unsetenv("KORVANE_CODEPAGE");
}

} // namespace

// The parser loops for ever on some broken tables: the parse is abandoned and its memory freed,
// and a large real page still parses whole.
TEST(HtmlTidy, AParseThatWouldNeverEndIsAbandoned)
{
    for (const char* page : {"<tr><dl></table>", "<body><thead><dl></table><p>x</p>", "<tbody<<dl></table>"}) {
        CHtmlNode root;
        // A parse that is given up returns false, and the cleaner then yields an empty string and
        // no partial page.
        EXPECT_FALSE(ParseHtml(page, root)) << page;
        EXPECT_EQ(SanitiseHtml(page, {}), "") << page;
    }
    std::string table = "<body><table>";
    for (int row = 0; row < 20000; ++row)
        table += "<tr><td><b>cell</b> " + std::to_string(row) + "</td><td><a href=\"http://x/\">link</a></td></tr>";
    table += "</table></body>";
    CHtmlNode root;
    ASSERT_TRUE(ParseHtml(table, root));
    // Row 19999 is the last of the 20000, so finding it shows that the end of the table was
    // reached.
    EXPECT_NE(SanitiseHtml(table, {}).find("cell</b> 19999"), std::string::npos);
}

// The parser has decoded the attribute values already: a written reference stays text.
TEST(HtmlSanitiser, AttributeValuesAreDecodedOnce)
{
    // The title &amp;lt;b&amp;gt; stands for the text &lt;b&gt;. Decoding it twice would give a
    // real <b>, so its ampersands must be escaped again on output. &#37; decodes to a percent
    // sign, which needs no escape.
    const std::string page = SanitiseHtml("<body><p title=\"&amp;lt;b&amp;gt; &#37;\">t</p></body>", {});
    EXPECT_NE(page.find("title=\"&amp;lt;b&amp;gt; %\""), std::string::npos) << page;
}
