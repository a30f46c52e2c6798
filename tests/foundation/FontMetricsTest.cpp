#include "foundation/FontMetrics.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "foundation/FontUtil.h"
#include "foundation/LogFont.h"
#include "support/FoundationTestHosts.h"

namespace {

// Narrow "i", wide "m" and "W", blanks of 3, everything else 5 pixels; average 5.
class CTableContext : public IMeasureContext
{
public:
    CTableContext()
    {
        for (int& w : m_widths)
            w = 5;
        m_widths[static_cast<unsigned char>('i')] = 2;
        m_widths[static_cast<unsigned char>('m')] = 8;
        m_widths[static_cast<unsigned char>('W')] = 40;
        m_widths[static_cast<unsigned char>(' ')] = 3;
    }
    void SelectFont(const LOGFONT&) override {}
    TEXTMETRIC ReadTextMetrics() override
    {
        TEXTMETRIC m;
        m.tmAveCharWidth = 5;
        return m;
    }
    const int* CharWidths() override { return m_widths; }
    int PixelsPerInchX() const override { return 96; }
    int PixelsPerInchY() const override { return 96; }

private:
    int m_widths[256];
};

bool IsWordEndAt(const std::string& text, int count)
{
    return count == int(text.size()) || (text[count - 1] != ' ' && text[count] == ' ');
}

TEST(FitTextToWidth, AnywhereGivesTheLongestPrefixThatFits)
{
    CTableContext dc;
    std::mt19937 rng(7);
    const char alphabet[] = "aim W\t";
    for (int round = 0; round < 400; ++round) {
        std::string text(1 + rng() % 30, ' ');
        for (char& c : text)
            c = alphabet[rng() % (sizeof alphabet - 1)];
        const int width = int(rng() % 150);
        int expected = 0;
        while (expected < int(text.size()) &&
               TabbedTextExtent(dc, text.data(), expected + 1, nullptr, 0) <= width)
            ++expected;
        int used = -1;
        const int got = FitTextToWidth(dc, width, text.c_str(), -1, nullptr, &used, FIT_ANYWHERE);
        ASSERT_EQ(got, expected) << '"' << text << "\" in " << width;
        EXPECT_EQ(used, TabbedTextExtent(dc, text.data(), got, nullptr, 0));
    }
}

TEST(FitTextToWidth, WordModesEndAtAWordEndThatFits)
{
    CTableContext dc;
    std::mt19937 rng(11);
    const char alphabet[] = "aaim  ";
    for (int round = 0; round < 400; ++round) {
        std::string text(2 + rng() % 40, ' ');
        for (char& c : text)
            c = alphabet[rng() % (sizeof alphabet - 1)];
        const int width = 10 + int(rng() % 120);
        for (int mode : {FIT_WORDS_ELSE_CHARS, FIT_WHOLE_WORDS}) {
            int used = 0;
            const int got = FitTextToWidth(dc, width, text.c_str(), int(text.size()), nullptr, &used, mode);
            ASSERT_LE(used, width);
            if (got > 0 && mode == FIT_WHOLE_WORDS) {
                EXPECT_TRUE(IsWordEndAt(text, got)) << '"' << text << "\" in " << width << ": " << got;
            }
        }
    }
}

TEST(FitTextToWidth, EdgeCases)
{
    CTableContext dc;
    struct Case {
        const char* text;
        int width;
        int mode;
        int count;
        int used;
    } cases[] = {
        {"aaaa", 20, FIT_ANYWHERE, 4, 20},            // exactly as wide as the width
        {"aaaa", 20, FIT_WHOLE_WORDS, 4, 20},
        {"aaaaaaaa bb", 22, FIT_WHOLE_WORDS, 0, 0},   // first word wider than the width
        {"aaaaaaaa bb", 22, FIT_WORDS_ELSE_CHARS, 4, 20},
        {"ab  ", 40, FIT_ANYWHERE, 4, 16},            // whole text fits: trailing blanks too
        {"ab  ", 40, FIT_WORDS_ELSE_CHARS, 4, 16},
        {"ab  ", 40, FIT_WHOLE_WORDS, 4, 16},
        {"Wa", 30, FIT_ANYWHERE, 0, 0},               // first character too wide
        {"Wa", 30, FIT_WORDS_ELSE_CHARS, 0, 0},
        {"Wa", 30, FIT_WHOLE_WORDS, 0, 0},
        {"", 30, FIT_ANYWHERE, 0, 0},
        {"aa aa aa", 30, FIT_WHOLE_WORDS, 5, 23},     // "aa aa"
        {"a\tb", 50, FIT_ANYWHERE, 3, 45},            // tab to 40, then b
        {"a\tb", 44, FIT_ANYWHERE, 2, 40},
    };
    for (const Case& c : cases) {
        int used = -1;
        EXPECT_EQ(FitTextToWidth(dc, c.width, c.text, -1, nullptr, &used, c.mode), c.count)
            << '"' << c.text << "\" " << c.width << " mode " << c.mode;
        EXPECT_EQ(used, c.used) << '"' << c.text << "\" " << c.width << " mode " << c.mode;
    }
    const TabStops every12 = {12};
    const TabStops listed = {7, 30};
    EXPECT_EQ(TabbedTextExtent(dc, "a\tb\tc", 5, &every12, 0), 29);
    EXPECT_EQ(TabbedTextExtent(dc, "a\tb\tc\td", 7, &listed, 0), 43); // past the last stop: a blank
}

TEST(WrapTextToWidth, BreaksAfterBlanksAndInsideLongWords)
{
    CTableContext dc;
    struct Case {
        const char* in;
        int width;
        const char* out;
        int lines;
    } cases[] = {
        {"aa bb\r\ncc", 100, "aa bb\rcc", 2},          // CR LF keeps one CR
        {"aa bb cc", 30, "aa bb \rcc", 2},              // blank stays at the piece's end
        {"aaaaaaaaaa", 20, "aaaa\raaaa\raa", 3},        // a long word is cut inside
        {"aa\r\rbb", 100, "aa\r\rbb", 3},               // an empty line stays
        {"", 100, "", 1},
    };
    for (const Case& c : cases) {
        std::string text = c.in;
        EXPECT_EQ(WrapTextToWidth(text, c.width, dc, nullptr), c.lines) << c.in;
        EXPECT_EQ(text, c.out);
    }
}

TEST(FontHelpers, PointsHeightsAndFontRecords)
{
    SetScreenPixelsPerInch(96);
    EXPECT_EQ(PointsToHeight(10), -13);
    EXPECT_EQ(HeightToPoints(PointsToHeight(10)), 10);
    EXPECT_EQ(MulDiv(-3, 1, 2), -2); // half away from zero
    EXPECT_EQ(MulDiv(3, 1, 2), 2);
    EXPECT_EQ(MulDiv(5, 3, 0), -1);

    LOGFONT a, b;
    MakeLogFont(a, "Arial", 12, 120);
    EXPECT_EQ(a.lfHeight, -20);
    EXPECT_EQ(a.lfWeight, FW_NORMAL);
    EXPECT_EQ(a.lfCharSet, DEFAULT_CHARSET);
    MakeLogFont(b, "arial", 12, 120);
    EXPECT_FALSE(SameLogFont(a, b)); // the face name's case counts
    MakeLogFont(b, "Arial", 12, 120);
    EXPECT_TRUE(SameLogFont(a, b));
    b.lfItalic = 1;
    EXPECT_FALSE(SameLogFont(a, b));
    MakeLogFont(a, "A face name longer than thirty-one characters", 10, 96);
    EXPECT_EQ(std::string(a.lfFaceName), "A face name longer than thirty-");
}

std::vector<CInstalledFont> TwoFaces(const std::string& face)
{
    if (face == "Mixed")
        return {{FIXED_PITCH, true}, {VARIABLE_PITCH, false}, {VARIABLE_PITCH, true}};
    if (face == "Outline")
        return {{VARIABLE_PITCH, true}};
    return {};
}

TEST(FontHelpers, InstalledFamiliesDecidePitchAndTrueType)
{
    CScopedFontLister fonts(TwoFaces);
    EXPECT_TRUE(IsTrueTypeFamily("Outline"));
    EXPECT_FALSE(IsTrueTypeFamily("Mixed")); // stops at the first that is not
    EXPECT_FALSE(IsTrueTypeFamily("Missing"));
    LOGFONT font;
    MakeLogFont(font, "Mixed", 10, 96);
    font.lfCharSet = ANSI_CHARSET;
    font.lfPitchAndFamily = 0x22;
    PrepareLogFont(font, false);
    EXPECT_EQ(font.lfCharSet, DEFAULT_CHARSET);
    EXPECT_EQ(font.lfPitchAndFamily, DEFAULT_PITCH);
    PrepareLogFont(font, true);
    EXPECT_EQ(font.lfPitchAndFamily, FIXED_PITCH);
}

} // namespace

namespace {

// Shift_JIS text: bytes of 5 pixels, each two-byte character 12, its bytes 5 when measured apart.
class CDoubleByteContext : public CTableContext
{
public:
    UINT DoubleByteCodePage() override { return 932; }
    int DoubleByteWidth(const char*) override { return 12; }
};

} // namespace

// A two-byte character is measured whole and a fit never ends between its bytes, whatever the
// mode; the second byte of one (here "a", "b" and 0x96) is no character of its own.
TEST(FontMetrics, TwoByteCharactersAreMeasuredAndFittedWhole)
{
    CDoubleByteContext dc;
    // "x", U+65E5 (0x93 0xFA), U+672C (0x96 0x7B), " ", U+8A9E (0x8C 0xEA), "a" as a trail: 0x82 0x61.
    const std::string text = "x\x93\xFA\x96\x7B \x8C\xEA\x82\x61";
    EXPECT_EQ(dc.TextExtent(text), 5 + 12 + 12 + 3 + 12 + 12);
    EXPECT_EQ(dc.TextExtent(text.data(), 2), 5 + 5) << "a lead byte alone is one byte";
    struct Case
    {
        int width, mode, count, used;
    };
    const Case cases[] = {
        {4, FIT_ANYWHERE, 0, 0},         {16, FIT_ANYWHERE, 1, 5},       {17, FIT_ANYWHERE, 3, 17},
        {28, FIT_ANYWHERE, 3, 17},       {29, FIT_ANYWHERE, 5, 29},      {40, FIT_ANYWHERE, 6, 32},
        {44, FIT_ANYWHERE, 8, 44},       {55, FIT_ANYWHERE, 8, 44},      {56, FIT_ANYWHERE, 10, 56},
        {40, FIT_WORDS_ELSE_CHARS, 5, 29}, {20, FIT_WORDS_ELSE_CHARS, 3, 17}, {20, FIT_WHOLE_WORDS, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "width " << c.width << " mode " << c.mode);
        int used = -1;
        EXPECT_EQ(FitTextToWidth(dc, c.width, text.data(), int(text.size()), nullptr, &used, c.mode), c.count);
        EXPECT_EQ(used, c.used);
    }
    std::string wrapped = "\x93\xFA\x96\x7B\x8C\xEA";
    EXPECT_EQ(WrapTextToWidth(wrapped, 26, dc, nullptr), 2);
    EXPECT_EQ(wrapped, "\x93\xFA\x96\x7B\r\x8C\xEA");
}
