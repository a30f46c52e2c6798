// The RTF reader over small RTF texts, its buffered output and its defences against damaged
// input. Results are readable texts ('{' 0x01, '}' 0x02, '|' 0x03).
#include <gtest/gtest.h>

#include <string>

#include "document/DocCmd.h"
#include "document/DocReadable.h"
#include "document/RtfReader.h"

namespace {

// Runs one RTF text through the reader and returns it in readable form. A small bufferSize makes
// the reader deliver its output in several pieces, which ReadAllRtf joins.
std::string Read(const std::string& rtf, bool tables = false, size_t bufferSize = 65536)
{
    CRTFPtrImport reader(rtf);
    reader.SetCharFilter(&CRTFImport::DocumentCharFilter);
    reader.SetTablesAsMarks(tables);
    bool truncated = false;
    return R(ReadAllRtf(reader, 1 << 20, truncated, bufferSize));
}

TEST(RtfReaderTest, FormattingBecomesFontAndLayoutCommands)
{
    // \fs counts half points, so \fs24 becomes size 12. A closing brace brings back the font from
    // before its group, as the two bold cases show with the same result. An unknown word drops its
    // group only when \* stands before it; otherwise the text inside is kept.
    const struct { const char* rtf; const char* text; } cases[] = {
        {R"({\rtf1{\fonttbl{\f0\froman\fcharset0 Times New Roman;}}\f0\fs24 Hi\par})", "{F12-\xC0:Times New Roman}Hi\r"},
        {R"({\rtf1 \b x\b0 y})", "{F---B:-}x{F---:-}y"},
        {R"({\rtf1 {\b x}y})", "{F---B:-}x{F---:-}y"},
        {R"({\rtf1 \qc\li1440 a\par\pard b})", "{LC100000}a\r{LL000000}b"},
        {R"({\rtf1{\colortbl;\red255\green0\blue0;}\cf1 r\cf0 d})", "{F--J:-}r{F---:-}d"},
        {R"({\rtf1 {\*\unknown text}x})", "x"},
        {R"({\rtf1 {\unknown text}x})", "textx"},
        {R"({\rtf1 \{\}\\ \'e9\'00 \u8364?})", "{}\\ \xE9 \x80"},
        {R"({\rtf1 a\tab b\line c})", "a\tb\nc"},
        {R"({\rtf1 \lquote q\rquote})", "\x91q\x92"},
        {R"({\rtf1 x}trailing)", "x"},
    };
    // The expected text goes through D and R as well, so both sides use the same spelling for
    // control bytes and a case may write \r or \xC0 directly.
    for (const auto& c : cases)
        EXPECT_EQ(Read(c.rtf), R(D(c.text))) << c.rtf;
}

// \uN in the system code page (1252 here) with its \ucN fallback passed over: plain characters,
// "\'hh" and control words count, a group ends the fallback; characters the code page lacks are
// '?'; a surrogate pair is one character; \emdash, \endash, \bullet and \~ as the code page has them.
TEST(RtfReaderTest, UnicodeCharactersAndTheirFallbacks)
{
    const struct { const char* rtf; const char* text; } cases[] = {
        {R"({\rtf1 Caf\u233\'3f na\u239?ve})", "Caf\xE9 na\xEFve"},
        {R"({\rtf1 \uc2 \u8212\'81\'5c dash})", "\x97 dash"},
        {R"({\rtf1 \uc2 a\u945\'83\'bf\u946\'83\'c0 b})", "a?? b"},
        {R"({\rtf1 \uc0 \u8364 x})", "\x80x"},
        {R"({\rtf1 \u-3?x})", "?x"},
        {R"({\rtf1 \uc1 {\uc3 \u8364 abcd}\u8364 ef})", "\x80" "d\x80" "f"},
        {R"({\rtf1 \u8364\par x})", "\x80x"},
        {R"({\rtf1 {\u8364}x})", "\x80x"},
        {R"({\rtf1 \u-10179?\u-8704? end})", "? end"},
        {R"({\rtf1 a\emdash b\endash c\bullet d\~e})", "a\x97" "b\x96" "c\x95" "d\xA0" "e"},
        {R"({\rtf1{\fonttbl{\f0 Caf\u233?;}}\f0 x})", "{F---:Caf\xE9}x"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Read(c.rtf), R(D(c.text))) << c.rtf;
}

TEST(RtfReaderTest, TabStopsStaySortedAndTbClearsThem)
{
    // Positions are in twips, 1440 to the inch, so 720 and 360 become 0.5 and 0.25. The second
    // \tx720 adds no further stop. D turns the readable text back into command bytes, which the
    // search for 0x02 needs.
    const std::string a = D(Read(R"({\rtf1 \tx720\tx360\tx720 a})"));
    // This takes everything up to the first 0x02, so it relies on the layout command being the
    // first thing in the text.
    CLayoutCmd layout(a.substr(0, a.find('\x02') + 1));
    CTabArray tabs;
    layout.GetTabs(tabs);
    ASSERT_EQ(tabs.size(), 2u) << R(a);
    EXPECT_DOUBLE_EQ(tabs[0].position, 0.25);
    EXPECT_DOUBLE_EQ(tabs[1].position, 0.5);

    const std::string b = D(Read(R"({\rtf1 \tx720\tb1440\tx2160 a})"));
    CLayoutCmd only(b.substr(0, b.find('\x02') + 1));
    // The array still holds the two stops from above. A size of 1 therefore also shows that
    // GetTabs replaces the contents and does not append.
    only.GetTabs(tabs);
    ASSERT_EQ(tabs.size(), 1u) << R(b);
    EXPECT_DOUBLE_EQ(tabs[0].position, 1.5);
}

TEST(RtfReaderTest, HyperlinksAndTableMarks)
{
    // A link is kept for a target like "page.htm". A target without a dot is dropped, and so is a
    // javascript: one in spite of its dot, and the shown word "click" goes with it.
    EXPECT_EQ(Read(R"({\rtf1 {\field{\*\fldinst HYPERLINK "page.htm"}{\fldrslt click}}})"), "{CH:click|page.htm}");
    EXPECT_EQ(Read(R"({\rtf1 {\field{\*\fldinst HYPERLINK "javascript:x.y"}{\fldrslt click}}})"), "");
    EXPECT_EQ(Read(R"({\rtf1 {\field{\*\fldinst HYPERLINK "bookmark"}{\fldrslt click}}})"), "");
    // The same row is read twice: with marks, cells and rows end in commands; without them a cell
    // ends in a tab and the row in \r.
    EXPECT_EQ(Read(R"({\rtf1 \trowd a\cell b\cell\row})", true), "{CT:StartRow}a{CT:EndCell}b{CT:EndCell}{CT:EndRow}");
    EXPECT_EQ(Read(R"({\rtf1 \trowd a\cell b\cell\row})", false), "a\tb\t\r");
}

TEST(RtfReaderTest, PicturesAndPlaceholdersGoThroughTheObjectHandler)
{
    // The line break inside the hex digits is intended: 41 42 43 must still join to "ABC". The two
    // placeholders differ in their trailing spaces, and both have to be recognised.
    const std::string rtf = R"({\rtf1 a{\pict\pngblip 4142
43}b{\*\objattph  }c{\*\objattph }d})";
    CRTFPtrImport reader(rtf);
    std::vector<int> kinds;
    std::string picture;
    reader.SetObjectHandler(
        [&](int kind, std::string& text, std::string* data) {
            kinds.push_back(kind);
            // Only the picture comes with data; for a placeholder the pointer is null, so it must
            // be tested before it is read.
            if (data)
                picture = *data;
            text = data ? "[P]" : "[O]";
            return true;
        },
        true);
    bool truncated = false;
    EXPECT_EQ(ReadAllRtf(reader, 1000, truncated), "a[P]b[O]c[O]d");
    EXPECT_EQ(picture, "ABC");
    // For a picture the kind is its format, while the placeholders arrive as 0 and 1 in the order
    // they stand in the text.
    EXPECT_EQ(kinds, (std::vector<int>{CRTFImport::PK_PNG, 0, 1}));
}

TEST(RtfReaderTest, ASmallBufferGivesTheSameTextAsALargeOne)
{
    // The outer group is left open here, because the list paragraphs are appended inside it and
    // the brace is added after the loop.
    std::string rtf = R"({\rtf1{\fonttbl{\f0 Arial;}}\f0\fs20 The quick {\b brown} fox\par\qc jumps {\i over} the lazy dog\par)";
    std::string expected = "The quick brown fox\rjumps over the lazy dog\r";
    // List paragraphs: the bullets wait until the paragraph's first text.
    for (int i = 1; i <= 30; ++i) {
        rtf += "{\\pntext\\f0 " + std::to_string(i) + ".\\tab}item " + std::to_string(i) + "\\par ";
        expected += std::to_string(i) + ".\titem " + std::to_string(i) + "\r";
    }
    rtf += "}";
    const std::string whole = Read(rtf);
    // The expected text has 386 characters, more than one buffer of 256 holds, so the reading has
    // to stop and resume at least once.
    const std::string pieces = Read(rtf, false, 256);
    // Later pieces repeat the layout and font in effect; without commands both read the same.
    std::string a = D(whole), b = D(pieces);
    RemoveAllCommands(a);
    RemoveAllCommands(b);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a, expected);
}

TEST(RtfReaderTest, DamagedInputIsReadAsFarAsItGoes)
{
    // The " after" shows that the reader still knows its level once 100000 groups have been closed
    // again; a lost count would end the text early or drop the word.
    const std::string deep = "{\\rtf1 " + std::string(100000, '{') + "deep" + std::string(100000, '}') + " after}";
    EXPECT_EQ(Read(deep), "deep after");
    const std::string longWord = "{\\rtf1 \\" + std::string(100000, 'x') + "1234567890123 a}";
    EXPECT_EQ(Read(longWord), "a");
    EXPECT_EQ(Read("}"), "");
    EXPECT_EQ(Read("{\\rtf1 cut \\b"), "cut ");
    // Each of the three control bytes becomes a space, and the zero byte ends the reading, so "c"
    // is not seen. The literal is split because "b" would otherwise count as a digit of \x17, and
    // the zero byte needs an explicit length to get into the string.
    std::string binary = "{\\rtf1 a\x01\x02\x17" "b";
    binary += std::string("\0c", 2);
    EXPECT_EQ(Read(binary), "a   b");
    // The announced length is far greater than the three bytes that follow, and the picture is
    // dropped without reading beyond them.
    EXPECT_EQ(Read("{\\rtf1 {\\pict\\bin99999999 xyz"), "");
    // The number does not fit into 32 bits; the size comes out as 99 and the text after it is
    // kept.
    EXPECT_EQ(Read("{\\rtf1 \\fs999999999999 big}"), "{F99-:-}big");
}

} // namespace
