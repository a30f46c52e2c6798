// Display texts fitted to a width; every byte is one pixel wide here, the check glyphs two.

#include "CellFixture.h"

#include "document/DocCmd.h"
#include "foundation/RtfString.h"

namespace {

// The rich text without its font command, and whether it fitted.
std::pair<std::string, bool> Shown(const CCellProperty& cell, int width)
{
    std::string rich;
    const bool fitted = cell.GetRichText(rich, width);
    StripFormatting(rich);
    return {rich, fitted};
}

CCellProperty NumberCell(double value, int format, int decimals = -1, int currency = CS_NONE)
{
    CCellProperty cell = TypedCell(CVT_NUMBER, format);
    CValueType& type = cell.GetValueTypeObject();
    if (decimals >= 0)
        type.SetDecimals(decimals);
    if (currency != CS_NONE)
        type.SetCurrencySymbol(currency);
    cell.SetNumberValue(value, false);
    return cell;
}

TEST_P(CellConventionsTest, NumbersLoseDecimalsThenTakeTheExponentThenMarks)
{
    const CCellProperty pi = NumberCell(3.14159, NF_NUMERICAL, 3);
    const struct {
        int width;
        const char* shown;
        bool fitted;
    } cases[] = {{-1, "3.142", true}, {5, "3.142", true}, {4, "3.14", true}, {3, "3.1", true},
                 {1, "3", true},      {0, "#", false}};
    for (const auto& c : cases) {
        const auto [shown, fitted] = Shown(pi, c.width);
        EXPECT_EQ(shown, c.fitted ? Decimal(c.shown) : c.shown) << c.width;
        EXPECT_EQ(fitted, c.fitted) << c.width;
    }
    const auto [narrow, fitted] = Shown(NumberCell(31.4159, NF_NUMERICAL, 3), 1);
    EXPECT_EQ(narrow, "#");
    EXPECT_FALSE(fitted);
}

TEST_P(CellConventionsTest, NumberDisplayForms)
{
    const struct {
        double value;
        int format, decimals, group, currency;
        const char* shown; // '.' is the conventions' separator
    } cases[] = {
        {12.5, 0, 3, 0, CS_NONE, "12.5"},
        {100, 0, 3, 0, CS_NONE, "100"},
        {12.5, NF_NUMERICAL, 3, 3, CS_NONE, "12.500"},
        {1234567, NF_FRACTIONAL, 3, 3, CS_NONE, "1,234,567.000"},
        {12.7, NF_INTEGER, -1, 0, CS_NONE, "12"},
        {1234567.8, NF_INTEGER, -1, 3, CS_NONE, "1,234,567"},
        {0.125, NF_PERCENTAGE, 1, 0, CS_NONE, "12.5%"},
        {0.5, NF_PERCENTAGE, 3, 0, CS_NONE, "50.000%"},
        {1234.5, NF_EXPONENTIAL, -1, 0, CS_NONE, "1.234500e+003"},
        {-12.5, NF_CURRENCY, 2, 0, CS_DOLLAR_BEFORE, "-$ 12.50"},
        {12.5, NF_CURRENCY, 2, 0, CS_DOLLAR_AFTER, "12.50 $"},
    };
    for (const auto& c : cases) {
        CCellProperty cell = NumberCell(c.value, c.format, c.decimals, c.currency);
        if (c.group)
            cell.GetValueTypeObject().SetGroupSize(c.group);
        std::string expected = c.shown;
        if (c.format != NF_EXPONENTIAL)
            expected = Decimal(expected);
        EXPECT_EQ(Shown(cell, -1).first, expected) << c.shown;
    }
}

TEST_P(CellConventionsTest, DatesAndTimesFitAtTheirLengthOrFill)
{
    CCellProperty date;
    date.SetDateValue(CCalDate(24, 12, 2021), true);
    const std::string text = DateText(24, 12, 2021);
    const int length = int(text.size());
    EXPECT_EQ(Shown(date, length), std::make_pair(text, true));
    EXPECT_EQ(Shown(date, length - 1), std::make_pair(std::string(size_t(length - 2), '#'), false));
    CCellProperty time = TypedCell(CVT_TIME);
    time.SetText("21:15", false);
    const std::string clock = m_conventions.clock24 ? "21:15" : "9:15PM";
    EXPECT_EQ(Shown(time, int(clock.size())), std::make_pair(clock, true));
    EXPECT_FALSE(Shown(time, int(clock.size()) - 1).second);
}

TEST_F(CellTestBase, WideNumbersTakeTheExponentForm)
{
    const CCellProperty big = NumberCell(1e20, 0);
    EXPECT_EQ(Shown(big, -1).first, "100000000000000000000");
    EXPECT_EQ(Shown(big, 14).first, "1.000000e+020");
    // Own decimals start the exponent's field at 6; the form is 13 wide at the least.
    EXPECT_EQ(Shown(NumberCell(1234.5, NF_EXPONENTIAL, 0), 12).first, std::string(11, '#'));
    // Wider own decimals pad the form with spaces as far as the width takes them.
    const CCellProperty padded = NumberCell(1234.5, NF_EXPONENTIAL, 15);
    EXPECT_EQ(Shown(padded, 20), std::make_pair(std::string("  1.234500e+003"), true));
    EXPECT_EQ(Shown(padded, 14), std::make_pair(std::string(" 1.234500e+003"), true));
    EXPECT_EQ(Shown(padded, 13), std::make_pair(std::string("1.234500e+003"), true));
    EXPECT_FALSE(Shown(padded, 12).second);
}

TEST_F(CellTestBase, CurrencyIsNeverShortened)
{
    const CCellProperty money = NumberCell(1234.5, NF_CURRENCY, 2, CS_EURO_AFTER);
    EXPECT_EQ(Shown(money, -1).first, "1234.50 " + GetEuroSign());
    const auto [shown, fitted] = Shown(money, 8);
    EXPECT_EQ(shown, "#######");
    EXPECT_FALSE(fitted);
}

TEST_F(CellTestBase, DatesTimesAndIntegersFitOrFill)
{
    CCellProperty date;
    date.SetDateValue(CCalDate(24, 12, 2021), true);
    EXPECT_EQ(Shown(date, 10), std::make_pair(std::string("12/24/2021"), true));
    EXPECT_EQ(Shown(date, 9), std::make_pair(std::string("########"), false));
    EXPECT_EQ(Shown(date, 0), std::make_pair(std::string("#"), false));
    CCellProperty time = TypedCell(CVT_TIME);
    time.SetText("9:15", false);
    EXPECT_EQ(Shown(time, 6).first, "9:15AM");
    EXPECT_EQ(Shown(time, -5).first, "9:15AM");
    EXPECT_EQ(Shown(time, 0).first, "#");
}

TEST_F(CellTestBase, UntypedTextIsShownByWhatItReadsAs)
{
    const struct {
        const char* text;
        const char* shown;
    } cases[] = {{"3.50", "3.5"}, {"03/04/2020", "3/4/2020"}, {"some words", "some words"}};
    for (const auto& c : cases) {
        CCellProperty cell;
        cell.SetText(c.text, false);
        EXPECT_EQ(Shown(cell, -1).first, c.shown) << c.text;
    }
    CCellProperty words;
    words.SetText("some words", false);
    EXPECT_EQ(Shown(words, 2), std::make_pair(std::string("some words"), true));
    CCellProperty text = TypedCell(CVT_TEXT);
    text.SetText("far too wide for the cell", false);
    EXPECT_EQ(Shown(text, 3), std::make_pair(std::string("far too wide for the cell"), true));
}

TEST_F(CellTestBase, CheckBoxesShowWingdingsGlyphsOrMarks)
{
    CCellProperty box = TypedCell(CVT_CHECK);
    box.SetCheck(true, false);
    std::string rich;
    EXPECT_TRUE(box.GetRichText(rich, 2));
    const std::string font = GetFirstFontCommand(rich, true);
    EXPECT_EQ(FontCmdGetFaceName(font), "Wingdings");
    EXPECT_EQ(rich.substr(font.size()), "\xFE");
    box.SetCheck(false, false);
    EXPECT_TRUE(box.GetRichText(rich, -1));
    EXPECT_EQ(rich.back(), '\xA8');
    box.SetCheck(true, false);
    EXPECT_FALSE(box.GetRichText(rich, 1));
    EXPECT_NE(FontCmdGetFaceName(GetFirstFontCommand(rich, true)), "Wingdings");
    StripFormatting(rich);
    EXPECT_EQ(rich, "#");
}

TEST_F(CellTestBase, MarksFillStrictlyInsideTheWidth)
{
    CCharWidthTable widths;
    int table[256];
    for (int& w : table)
        w = 3;
    widths.Assign(table);
    EXPECT_EQ(FillWithMarks("#", 10, widths), "###");
    EXPECT_EQ(FillWithMarks("#", 9, widths), "##");
    EXPECT_EQ(FillWithMarks("", 2, widths), "#");
    EXPECT_EQ(FillWithMarks("ab", 10, widths), "aba");
    CCharWidthTable none;
    EXPECT_EQ(FillWithMarks("ab", 10, none), "ab"); // no width: one pass
}

TEST_F(CellTestBase, WithoutAValueOnlyTheFontCommandComes)
{
    CCellProperty number = TypedCell(CVT_NUMBER);
    number.SetFontDescription("\x01" "F10-:Arial\x02");
    std::string rich;
    EXPECT_FALSE(number.GetRichText(rich, 50));
    EXPECT_EQ(rich, "\x01" "F10-:Arial\x02");
    number.SetNumberValue(2, false);
    EXPECT_TRUE(number.GetRichText(rich, 50));
    EXPECT_EQ(rich, "\x01" "F10-:Arial\x02" "2");
}

} // namespace
