/*
 * Runs number parsing and formatting helpers over tables of inputs and expected results, then over
 * single edge cases. The two table functions serve one test in the C locale and one in a German
 * locale, so the same rows show what depends on the locale and what does not. The separator
 * override and the cached locale digits outlast a call, so tests clear, restore or reset them
 * around their checks.
 */
#include "foundation/UtilNumbers.h"

#include "HelperFixture.h"
#include "platform/CodePage.h"
#include "support/RequiredTool.h"

namespace {

struct IntegerCase {
    const char* text;
    std::int32_t value;
    int stop;                                      // where the cursor ends
};

// Stops count from the start of the text, blank and sign included: " -1,234x" ends on the x at 7.
// In "12,,3" no digit follows the first comma, so the cursor stays at 2. A value above 2147483647
// yields kNoInteger, yet the cursor still ends behind its digits.
const IntegerCase kIntegerCases[] = {
    {" -1,234x", -1234, 7},
    {"12,,3", 12, 2},
    {"12,", 12, 2},
    {"+", kNoInteger, 1},
    {"abc", kNoInteger, 0},
    {"1,23,4", 1234, 6},
    {"2147483647", 2147483647, 10},
    {"-2147483647", -2147483647, 11},
    {"2147483648", kNoInteger, 10},
    {"9999999999", kNoInteger, 10},
    {"12345678901", kNoInteger, 11},
};

void ExpectIntegerTable()
{
    for (const IntegerCase& c : kIntegerCases) {
        const char* cursor = c.text;
        EXPECT_EQ(ParseInteger(cursor), c.value) << c.text;
        EXPECT_EQ(cursor - c.text, c.stop) << c.text;
    }
}

// A maxChars of -1 sets no limit. The minus sign is not counted: "-123" fits into 3, "1234" does
// not. Empty text and a lone "-" pass too.
struct NumberTextCase {
    const char* text;
    int maxChars, maxDecimals;
    bool number;
};

// '.' is always a separator; sep stands for the locale's.
void ExpectNumberTables(char sep)
{
    auto local = [sep](std::string text) {
        for (char& c : text)
            if (c == '#') c = sep;
        return text;
    };
    const NumberTextCase textCases[] = {
        {"-12#5", -1, 1, true}, {"-12#5", -1, 0, false}, {"1-2", -1, 2, false}, {"", -1, 2, true},
        {"-", -1, 2, true},     {"12#345", -1, 2, false}, {"1234", 3, 2, false}, {"-123", 3, 2, true},
        {"1.5", -1, 1, true},
    };
    for (const auto& c : textCases)
        EXPECT_EQ(IsNumberText(local(c.text).c_str(), c.maxChars, c.maxDecimals), c.number) << c.text;

    struct ParseCase {
        const char* text;
        double value;
        int decimals;
    } parseCases[] = {
        {" $12#50 ", 12.5, 2}, {"12#5 kg", kNoNumber, 0}, {"", kNoNumber, 0}, {"7$", 7, 0}, {"-3#25", -3.25, 2},
    };
    for (const auto& c : parseCases) {
        // Starts at -1 so that the 0 expected for refused text proves that ParseNumber sets the
        // count on failure as well.
        int decimals = -1;
        EXPECT_EQ(ParseNumber(local(c.text), decimals), c.value) << c.text;
        EXPECT_EQ(decimals, c.decimals) << c.text;
    }
    // Surplus digits are cut, not rounded: 12.345 becomes 12#34. A fraction gets no leading zero,
    // and zero decimals still leave the separator, as in 7#.
    struct FixedCase {
        double value;
        int decimals;
        const char* text;
    } fixedCases[] = {
        {0, 2, "0"}, {0.5, 1, "#5"}, {12.345, 2, "12#34"}, {-2.3, 1, "-2#3"}, {7, 0, "7#"},
        {6e12, 1, "6000000000000#0"},
    };
    for (const auto& c : fixedCases) {
        std::string out;
        FormatFixed(c.value, out, c.decimals);
        EXPECT_EQ(out, local(c.text)) << c.value;
    }
    EXPECT_EQ(FormatByteSize(1536), local("1#5K"));
    EXPECT_EQ(FormatByteSize64(3ull << 30), local("3#0G"));
}

TEST(UtilNumbersTest, ParsingTablesInTheCLocale)
{
    ScopedLocale locale("C");
    // Zero lifts the override, so the separator comes from the locale.
    SetDecimalSeparatorOverride(0);
    EXPECT_EQ(GetDecimalSeparator(), '.');
    ExpectIntegerTable();
    ExpectNumberTables('.');
}

TEST(UtilNumbersTest, ParsingTablesInAGermanLocale)
{
    ScopedLocale locale("de_DE.UTF-8");
    KV_REQUIRE_TOOL(locale.available(), "the de_DE.UTF-8 locale (locales)");
    SetDecimalSeparatorOverride(0);
    EXPECT_EQ(GetDecimalSeparator(), ',');
    ExpectIntegerTable();
    ExpectNumberTables(',');
}

TEST(UtilNumbersTest, SeparatorOverrideWins)
{
    ScopedLocale locale("C");
    char previous = SetDecimalSeparatorOverride(';');
    std::string out;
    FormatFixed(1.25, out, 2);
    EXPECT_EQ(out, "1;25");
    // The setter returns the value it replaces, so this call restores the old state and also
    // proves that ';' was in force.
    EXPECT_EQ(SetDecimalSeparatorOverride(previous), ';');
}

TEST(UtilNumbersTest, Formatting)
{
    ScopedLocale locale("C");
    EXPECT_EQ(FormatWithThousands(999), "999");
    EXPECT_EQ(FormatWithThousands(1000), "1,000");
    EXPECT_EQ(FormatWithThousands(1234567), "1,234,567");
    EXPECT_EQ(FormatWithThousands(-5000), "-5000");
    EXPECT_EQ(FormatByteSize(1024), "1024");
    EXPECT_EQ(FormatByteSize(1025), "1.0K");
    EXPECT_EQ(FormatByteSize64(1536ull << 20), "1.5G");
    EXPECT_EQ(FormatByteSize64(2048ull << 30), "2048.0G");
    char buffer[16] = {};
    EXPECT_EQ(FormatIntFixed(-42, buffer, 4) - buffer, 5);
    EXPECT_EQ(std::string(buffer, 5), "-0042");
    EXPECT_EQ(FormatHexFixed(0xBEEF, buffer, 6) - buffer, 6);
    EXPECT_EQ(std::string(buffer, 6), "00BEEF");
    for (auto [value, suffix] : {std::pair{11, "th"}, {12, "th"}, {13, "th"}, {111, "th"}, {21, "st"},
                                 {101, "st"}, {2, "nd"}, {-3, "rd"}, {4, "th"}})
        EXPECT_STREQ(OrdinalSuffix(value), suffix) << value;
    EXPECT_DOUBLE_EQ(RoundToDecimals(2.675, 1), 2.7);
    EXPECT_DOUBLE_EQ(RoundToDecimals(2.64, 1), 2.6);
    const char* small = "70000";
    EXPECT_EQ(ParseSmallNumber(small), -1);
    const char* notDigit = " 5";
    EXPECT_EQ(ParseSmallNumber(notDigit), -1);
    EXPECT_EQ(DecimalStringToInt("0042"), 42);
    int euroDecimals = -1;
    // The literal is in two pieces because a hex escape takes every hex digit that follows and
    // would swallow the 3.
    EXPECT_EQ(ParseNumber(Utf8ToCodePage("\xE2\x82\xAC" "3.5"), euroDecimals), 3.5);
}

TEST(UtilNumbersTest, FractionDigitsOfTheLocale)
{
    {
        ScopedLocale locale("C");
        // The digits are cached, so a reset has to follow each change of locale; otherwise an
        // earlier locale's value could be returned.
        ResetNumberLocaleCache();
        EXPECT_EQ(GetFractionDigits(1), 2);        // the C locale has none: 2
    }
    ScopedLocale locale("de_DE.UTF-8");
    KV_REQUIRE_TOOL(locale.available(), "the de_DE.UTF-8 locale (locales)");
    ResetNumberLocaleCache();
    EXPECT_EQ(GetFractionDigits(0), 2);
    EXPECT_EQ(GetFractionDigits(1), 2);
    ResetNumberLocaleCache();
}

} // namespace

TEST(UtilNumbersTest, RandomNumbersArePositive31BitValues)
{
    // The range checks alone would pass a generator that fills only the low 30 bits. Over 4000
    // even draws, missing the upper half by chance is practically impossible.
    bool highHalf = false;
    for (int i = 0; i < 4000; ++i) {
        const std::uint32_t value = RandomNumber();
        ASSERT_GE(value, 1u);
        ASSERT_LE(value, 0x7FFFFFFFu);
        highHalf = highHalf || value >= 0x40000000u;
    }
    EXPECT_TRUE(highHalf);  // the whole 31-bit range is used
}
