/*
 * Checks the text that HTML pages turn into, in a formatted mode where control bytes carry font,
 * alignment and link commands, and in a text-only mode without them. Table rows go through
 * ConvertBody, which wraps a fragment in a whole page, and both result and expectation pass
 * through Shown so that a mismatch prints readably. Further tests feed in broken and very large
 * pages and look up names in the tag, colour and charset tables. The last test runs the conversion
 * through the foundation's entry, and it alone installs the converter and takes it out again.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/DocumentHost.h"
#include "foundation/FoundationHost.h"
#include "html/HtmlFetch.h"
#include "html/HtmlSupport.h"

namespace {

// The literal is in two pieces because F is a hexadecimal digit: written together, \x01F would be
// the single byte 0x1F. The splits after \x01 further down have the same reason.
constexpr const char* kDefaultFont = "\x01" "F---:-\x02";

// The page carries a title that no expected text contains, so each case also shows that the title
// stays out of the result.
std::string ConvertBody(const std::string& body, bool textOnly, const std::string& source = {})
{
    CHTMLParsedDocument document(textOnly, true);
    // The address is set before parsing. With it, a link to #top comes out as the page's address
    // followed by #top.
    document.SetSourceAddress(source);
    document.ParseText("<html><head><title>Title</title></head><body>" + body + "</body></html>");
    std::string out;
    EXPECT_TRUE(document.Convert(out));
    return out;
}

// Bytes below 0x20 become a backslash, an x and two digits, so a carriage return, 0x0D, prints as
// \x0D: 13 >> 4 picks '0' and 13 & 15 picks 'D'. Other bytes pass unchanged. The loop variable is
// unsigned so that bytes from 0x80 up don't count as negative and land in the escape branch.
std::string Shown(const std::string& text)
{
    std::string shown;
    for (unsigned char c : text)
        shown += c < 0x20 ? "\\x" + std::string(1, "0123456789ABCDEF"[c >> 4]) + "0123456789ABCDEF"[c & 15]
                          : std::string(1, char(c));
    return shown;
}

// One fragment with its expected text in each mode; what names the row when a comparison fails.
struct ConversionCase {
    const char* what;
    std::string body;
    std::string formatted;
    std::string textOnly;
};

class HtmlConversionTable : public testing::TestWithParam<ConversionCase> {};

TEST_P(HtmlConversionTable, GivesTheDocumentTextInBothModes)
{
    const ConversionCase& c = GetParam();
    EXPECT_EQ(Shown(ConvertBody(c.body, false, "http://example.com/page.htm")), Shown(c.formatted)) << c.what;
    EXPECT_EQ(Shown(ConvertBody(c.body, true, "http://example.com/page.htm")), Shown(c.textOnly)) << c.what;
}

// A std::string, so that the rows can join it to literals with +, which two plain char pointers
// don't allow.
const std::string F = kDefaultFont;

// Frames a font command: Font("---B:-") gives the byte 1, F---B:- and the byte 2.
std::string Font(const std::string& body) { return "\x01" "F" + body + "\x02"; }

// Sizes are held between 08 and 36: a size of 3 gives 12, and -3 inside it gives 08 rather than
// nothing, with 12 restored when the inner element closes. The huge relative sizes must end at the
// same limits instead of overflowing. A bold element inside another writes no second command, and
// only the outermost end restores the default font. Bytes 1 to 3 frame commands, so the same
// values arriving as page text must turn into spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, HtmlConversionTable,
    testing::Values(
        ConversionCase{"two paragraphs", "<p>Hello</p>\n<p>World</p>", "\rHello\rWorld", "\rHello\rWorld"},
        ConversionCase{"line break", "a<br>b", "a\rb", "a\rb"},
        ConversionCase{"list item owes one break", "<ul><li>one</li><li>two</li></ul>", "\r - one\r - two",
                       "\rone\rtwo"},
        ConversionCase{"centred line", "<center>T</center>x<p>y</p>",
                       "\r\x01LC000000\x02Tx\r\x01LL000000\x02y", "\rTx\ry"},
        ConversionCase{"one-row table", "<table><tr><td>a</td><td>b</td></tr></table>z", " \ra  b \rz", " \ra  b \rz"},
        ConversionCase{"preformatted", "<pre>a\nb</pre>", "\r" + Font("---:Courier New") + "a\rb" + F, "\ra\rb"},
        ConversionCase{"style weights",
                       "<span style=\"font-weight: normal\">n</span><span style=\"font-weight:600\">b</span>",
                       F + "n" + F + Font("---B:-") + "b" + F, "nb"},
        ConversionCase{"style sizes", "<span style=\"font-size:18px\">p</span><span style=\"x:1; font-size: 9pt\">q</span>",
                       Font("10-:-") + "p" + F + Font("09-:-") + "q" + F, "pq"},
        ConversionCase{"unreadable size is no style", "<span style=\"font-size: big\">s</span>", "s", "s"},
        ConversionCase{"colour name", "<font color=\"lightgray\">g</font>", Font("--I:-") + "g" + F, "g"},
        ConversionCase{"hexadecimal colour", "<span style=\"color:#FF0000\">r</span>", Font("--J:-") + "r" + F, "r"},
        ConversionCase{"functional colour", "<span style=\"color: rgb(255,0,0)\">r</span>", Font("--A:-") + "r" + F, "r"},
        ConversionCase{"white as window text", "<font color=\"white\">w</font>", Font("--A:-") + "w" + F, "w"},
        ConversionCase{"bold in bold", "<b><b>x</b>y</b>z", Font("---B:-") + "xy" + F + "z", "xyz"},
        ConversionCase{"bold started again inside bold", "<b>x<b>y</b>z</b>w", Font("---B:-") + "xyz" + F + "w",
                       "xyzw"},
        ConversionCase{"italic started again inside italic", "<i>x<i>y</i>z</i>w", Font("---I:-") + "xyz" + F + "w",
                       "xyzw"},
        ConversionCase{"underline started again inside underline", "<u>x<u>y</u>z</u>w",
                       Font("---U:-") + "xyz" + F + "w", "xyzw"},
        ConversionCase{"strong started again inside strong", "<strong>x<strong>y</strong>z</strong>w",
                       Font("---B:-") + "xyz" + F + "w", "xyzw"},
        ConversionCase{"font size 5", "<font size=\"5\">s</font>", Font("18-:-") + "s" + F, "s"},
        ConversionCase{"font sizes 0 and 9", "<font size=\"0\">a</font><font size=\"9\">b</font>",
                       Font("08-:-") + "a" + F + Font("36-:-") + "b" + F, "ab"},
        ConversionCase{"relative size", "<font size=\"3\"><font size=\"-3\">x</font></font>",
                       Font("12-:-") + Font("08-:-") + "x" + Font("12-:-") + F, "x"},
        ConversionCase{"relative sizes past the long range", "<font size=\"+9223372036854775807\">a</font>"
                       "<font size=\"-9223372036854775807\">b</font>",
                       Font("36-:-") + "a" + F + Font("08-:-") + "b" + F, "ab"},
        ConversionCase{"first face", "<font face=\"Arial, Helvetica\">f</font>", Font("---:Arial") + "f" + F, "f"},
        ConversionCase{"heading", "<p>a</p><h1>H</h1>x<p>y</p>",
                       "\ra" + Font("20-B:Times New Roman") + "\rH" + F + "x\ry", "\ra\rHx\ry"},
        ConversionCase{"mailto link", "<a href=\"mailto:joe@example.com\">Joe</a>",
                       "\x01" "CR:Joe\x03joe@example.com\x02", "Joe"},
        ConversionCase{"page link", "<a href=\"#top\">Up</a>", "\x01" "CH:Up\x03http://example.com/page.htm#top\x02", "Up"},
        ConversionCase{"bold inside a link comes first", "<a href=\"http://a.example/\"><b>L</b></a>",
                       Font("---B:-") + F + "\x01" "CH:L\x03http://a.example/\x02", "L"},
        ConversionCase{"script link dropped with its text", "<a href=\"JavaScript:go()\">J</a>k", "k", "Jk"},
        ConversionCase{"link without address", "<a name=\"n\">plain</a>", "plain", "plain"},
        ConversionCase{"script, frame and title text", "a<script>s()</script><iframe>f</iframe>b", "ab", "ab"},
        ConversionCase{"command bytes blanked", "a&#1;b\x17" "c<a href=\"http://x.example/&#2;y\">t&#3;</a>",
                       "a bc\x01" "CH:t \x03http://x.example/ y\x02", "a bct "}));

TEST(HtmlConversion, TextOutsideBodyIsNeverWritten)
{
    CHTMLParsedDocument document;
    document.ParseText("<html><head><title>Only a title</title><style>p{}</style></head></html>");
    // The old content must be gone afterwards, which shows that Convert replaces the string even
    // when the page has no text to give.
    std::string out = "stale";
    document.Convert(out);
    EXPECT_EQ(out, "");
}

struct BadInputCase {
    const char* what;
    std::string page;
    // Only this beginning of the result is compared; how much of the damaged rest survives is left
    // open.
    std::string expectedStart;
};

class HtmlBadInput : public testing::TestWithParam<BadInputCase> {};

TEST_P(HtmlBadInput, ConvertsAsFarAsValid)
{
    const BadInputCase& c = GetParam();
    CHTMLParsedDocument document;
    document.ParseText(c.page);
    std::string out;
    document.Convert(out);
    EXPECT_EQ(Shown(out.substr(0, c.expectedStart.size())), Shown(c.expectedStart)) << c.what;
    // The cast matters where char is signed: a byte such as 0xE9 would be negative and fail the
    // comparison with 0x20. Only the first 4096 bytes are looked at.
    for (char b : out.substr(0, 4096))
        EXPECT_TRUE(b == '\r' || static_cast<unsigned char>(b) >= 0x20) << c.what;
}

// The spans are never closed, so the parser has to end all of them itself. A walk that recursed
// once per level would need 100,000 stack frames for the row below.
std::string Nested(int depth)
{
    std::string page = "<html><body>start";
    for (int i = 0; i < depth; ++i)
        page += "<span>";
    page += "deep";
    return page + "</body></html>";
}

// The UTF-8 row holds three kinds of damage: 0xFF, which is never valid, 0xC3 followed by a
// bracket instead of a continuation byte, and a three-byte sequence cut off after two.
INSTANTIATE_TEST_SUITE_P(Cases, HtmlBadInput,
                         testing::Values(BadInputCase{"100,000 nested tags", Nested(100000), "start"},
                                         BadInputCase{"broken UTF-8", "<html><body>a\xFF\xC3(b\xE2\x82</body></html>", "a"},
                                         BadInputCase{"raw control bytes", "<html><body>x\x01y\x02z\x03</body></html>",
                                                      "x"}));

TEST(HtmlConversion, HugeTextNodeIsKeptWhole)
{
    const std::string text(50u << 20, 'w');
    CHTMLParsedDocument document;
    document.ParseText("<html><body><p>" + text + "</p></body></html>");
    std::string out;
    document.Convert(out);
    // The text is 50 << 20, or 52,428,800 bytes, and the one extra byte is the paragraph's line
    // break. The search below therefore starts at index 1.
    EXPECT_EQ(out.size(), text.size() + 1);
    EXPECT_EQ(out.find_first_not_of('w', 1), std::string::npos);
}

TEST(HtmlTables, FindNamesInAnyCase)
{
    ASSERT_NE(FindHtmlTag("h1"), nullptr);
    EXPECT_STREQ(FindHtmlTag("h1")->name, "H1");
    EXPECT_NE(FindHtmlTag("Blockquote"), nullptr);
    EXPECT_EQ(FindHtmlTag("blink"), nullptr);
    EXPECT_EQ(ParseHtmlColor("LightGray"), 0xD3D3D3u);
    EXPECT_EQ(ParseHtmlColor("cornflower"), 0x6495EDu);
    // An unknown name gives 0, the same value as black, so the result alone doesn't tell the two
    // apart.
    EXPECT_EQ(ParseHtmlColor("nosuchcolour"), 0u);
    EXPECT_EQ(HtmlColorLetter(ParseHtmlColor("lightgray")), 'I');
}

TEST(HtmlCharset, MetaNamesTheCharset)
{
    // Capitals, blanks around the equals sign and single quotes are all accepted, and the name
    // comes back in lower case.
    EXPECT_EQ(FindHtmlCharset("<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; Charset = "
                              "'ISO-8859-2'\"></head><body>x</body></html>"),
              "iso-8859-2");
    EXPECT_EQ(FindHtmlCharset("<html><head><meta name=\"a\" content=\"b\"></head><body>x</body></html>"), "");
    EXPECT_EQ(FindHtmlCharset(""), "");
    EXPECT_EQ(FindHtmlFileCharset("/nonexistent/page.htm"), "");
}

} // namespace

namespace {

TEST(HtmlConversion, InstalledConverterServesTheFoundationsEntry)
{
    InstallHtmlConversion();
    std::string text;
    ASSERT_TRUE(ConvertHtmlToDocument("<html><body><b>x</b>&nbsp;y</body></html>", text, 1, 0));
    // The non-breaking space arrives as the single byte 0xA0, not as the UTF-8 pair C2 A0.
    EXPECT_EQ(text, "\x01" "F---B:-\x02x" + std::string(kDefaultFont) + "\xA0y");
    // The last argument is now 1 and the font commands are gone. The string still held the first
    // result, so getting just "x" also shows that it is replaced, not appended to.
    ASSERT_TRUE(ConvertHtmlToDocument("<html><body><b>x</b></body></html>", text, 1, 1));
    EXPECT_EQ(text, "x");
    // The converter and the reader sit in two different hosts, so each slot is emptied separately.
    FoundationHost().htmlConverter.Uninstall();
    DocumentHost().htmlReader.Uninstall();
}

} // namespace
