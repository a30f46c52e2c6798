#include "platform/AsciiText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The letters next to the ASCII ranges ('@', '[', '`', '{') and the code page's own letters stay.
TEST(AsciiText, OnlyAsciiLettersChangeCase)
{
    EXPECT_EQ(LowerAscii(std::string("@AZ[`az{ 09\xC4\xE4\xFF")), "@az[`az{ 09\xC4\xE4\xFF");
    EXPECT_EQ(UpperAscii(std::string("@AZ[`az{ 09\xC4\xE4\xFF")), "@AZ[`AZ{ 09\xC4\xE4\xFF");
    for (int b = 0; b < 256; ++b) {
        const char c = static_cast<char>(b);
        EXPECT_EQ(IsAsciiDigit(c), b >= '0' && b <= '9') << b;
        if (b >= 0x80) {
            EXPECT_EQ(LowerAscii(c), c) << b;
            EXPECT_EQ(UpperAscii(c), c) << b;
        }
    }
}

TEST(AsciiText, ComparisonsIgnoreTheCaseOfAsciiLettersOnly)
{
    struct Case {
        const char* a;
        const char* b;
        int order;  // the sign of the comparison
    };
    const Case cases[] = {
        {"Content-Type", "content-TYPE", 0},
        {"", "", 0},
        {"ab", "abc", -1},
        {"abd", "ABC", 1},
        {"[", "a", -1},              // lowered order: '[' comes before 'a'
        {"z", "\xE4", -1},           // bytes above 0x7F order after ASCII, as unsigned
        {"\xC4", "\xE4", -1},        // never folded: not ASCII letters
    };
    for (const Case& test : cases) {
        const int order = CompareNoCaseAscii(test.a, test.b);
        EXPECT_EQ((order > 0) - (order < 0), test.order) << test.a << " | " << test.b;
        EXPECT_EQ((CompareNoCaseAscii(test.b, test.a) > 0) - (CompareNoCaseAscii(test.b, test.a) < 0), -test.order);
        EXPECT_EQ(EqualsNoCaseAscii(test.a, test.b), test.order == 0) << test.a << " | " << test.b;
    }
}

// LF and CRLF end lines; a last line without an end counts, an empty text has none, and a lone
// CR inside a line stays.
TEST(AsciiText, TextLinesSplitAtLfAndCrLf)
{
    struct Case {
        const char* text;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"", {}},
        {"\n", {""}},
        {"a\r\nb\nc", {"a", "b", "c"}},
        {"a\n\nb\r\n", {"a", "", "b"}},
        {"a\rb\r\r\n", {"a\rb\r"}},
    };
    for (const Case& test : cases) {
        std::vector<std::string> lines;
        CTextLines reader(test.text);
        for (std::string line; reader.Next(line);)
            lines.push_back(line);
        EXPECT_EQ(lines, test.lines) << test.text;
    }
}

} // namespace
