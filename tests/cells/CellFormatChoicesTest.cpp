// The cell format dialog's choices, without a window.

#include "CellFixture.h"

#include "cells/CellFormatChoices.h"
#include "document/DocCmd.h"
#include "foundation/FontUtil.h"

namespace {

class CellFormatChoicesTest : public CellTestBase
{
};

// An unknown name gives -1, which is also the index for no chosen format, so the names in the
// tests must match the rows exactly.
int RowNamed(const char* name)
{
    const std::vector<CCellFormatRow>& rows = CellFormatRows();
    for (size_t i = 0; i < rows.size(); ++i)
        if (std::string(rows[i].name) == name)
            return int(i);
    return -1;
}

TEST_F(CellFormatChoicesTest, OpeningSelectsTheRowOfTheProperty)
{
    const struct {
        int type, format;
        const char* row;
    } cases[] = {{CVT_NUMBER, 0, "Numerical"}, {CVT_NUMBER, NF_PERCENTAGE, "Percentage"},
                 {CVT_NUMBER, NF_CURRENCY, "Currency"}, {CVT_LIST, 0, "Combo"}, {CVT_NONE, 0, "Common"}};
    for (const auto& c : cases)
        EXPECT_EQ(ChoicesFromProperty(TypedCell(c.type, c.format)).format, RowNamed(c.row)) << c.row;
    // A property without a value type selects no row, whereas one explicitly typed CVT_NONE
    // selects "Common".
    EXPECT_EQ(ChoicesFromProperty(CCellProperty()).format, -1);
    ASSERT_EQ(CellFormatRows().size(), 13u);
}

TEST_F(CellFormatChoicesTest, OpeningReadsTheNumberDetails)
{
    CCellProperty money = TypedCell(CVT_NUMBER, NF_CURRENCY);
    CValueType& type = money.GetValueTypeObject();
    type.SetCurrencySymbol(CS_EURO_BEFORE);
    type.SetGroupSize(2);
    type.SetThousandsSeparator('\'');
    type.SetDecimalSeparator(',');
    money.SetAlignment(ALIGN_CENTER);
    const CCellFormatChoices choices = ChoicesFromProperty(money);
    EXPECT_EQ(choices.currency, CS_EURO_BEFORE);
    // This is the index of a choice, not the group size itself. The two agree for 2, but choice 1
    // stands for groups of three digits, as the applying test shows.
    EXPECT_EQ(choices.grouping, 2);
    // The type takes its separators as single characters, while the choices hold them as strings.
    EXPECT_EQ(choices.groupingSymbol, "'");
    EXPECT_EQ(choices.decimalSymbol, ",");
    // The test sets no decimals, so the 2 comes with the currency format.
    EXPECT_EQ(choices.decimals, 2);
    EXPECT_EQ(choices.alignment, ALIGN_CENTER);
    const CCellFormatChoices plain = ChoicesFromProperty(TypedCell(CVT_NUMBER));
    EXPECT_EQ(plain.grouping, 0);
    // A grouping symbol is offered even though grouping is off.
    EXPECT_EQ(plain.groupingSymbol, ",");
    EXPECT_EQ(plain.currency, 0);
    EXPECT_EQ(plain.alignment, 0);
}

TEST_F(CellFormatChoicesTest, ApplyingGivesAFormatWithoutValue)
{
    CCellProperty cell;
    // The cell starts with a value so that the test can show ApplyChoices dropping it along with
    // the old format.
    cell.SetNumberValue(3.5, true);
    CCellFormatChoices choices = ChoicesFromProperty(cell);
    choices.format = RowNamed("Currency");
    choices.currency = CS_DOLLAR_AFTER;
    choices.grouping = 1;
    choices.decimals = 4;
    ApplyChoices(choices, cell);
    EXPECT_FALSE(cell.HasValueResolved());
    const CValueType& type = cell.GetValueTypeObject();
    EXPECT_EQ(type.GetNumberFormat(), NF_CURRENCY);
    EXPECT_EQ(type.GetCurrencySymbol(), CS_DOLLAR_AFTER);
    // Grouping choice 1 became a group size of 3.
    EXPECT_EQ(type.GetGroupSize(), 3);
    EXPECT_EQ(type.GetDecimals(), 4);

    // No format chosen keeps the value type and its details; the alignment still applies.
    CCellProperty kept = cell;
    CCellFormatChoices none;
    none.alignment = ALIGN_RIGHT;
    ApplyChoices(none, kept);
    EXPECT_TRUE(kept.IsSameValueType(cell));
    // The alignment sits in the lowest two bits of the property word.
    EXPECT_EQ(kept.GetPropertyWord() & 0x3, std::uint32_t(ALIGN_RIGHT));
    // An alignment of -1 removes the stored one instead of leaving it alone.
    none.alignment = -1;
    ApplyChoices(none, kept);
    EXPECT_FALSE(kept.HasAlignment());
}

TEST_F(CellFormatChoicesTest, EnabledBoxesByFormat)
{
    // Integer and Percentage are mirror cases: one allows grouping but no decimals, the other
    // decimals but no grouping. Only Currency opens the currency box.
    const struct {
        const char* row;
        bool decimals, grouping, currency;
    } cases[] = {{"Numerical", true, true, false},  {"Exponential", true, true, false},
                 {"Integer", false, true, false},   {"Percentage", true, false, false},
                 {"Fractional", false, false, false}, {"Currency", true, true, true},
                 {"Date", false, false, false}};
    for (const auto& c : cases) {
        const CCellFormatEnables enables = EnablesForFormat(RowNamed(c.row));
        EXPECT_EQ(enables.decimals, c.decimals) << c.row;
        EXPECT_EQ(enables.grouping, c.grouping) << c.row;
        EXPECT_EQ(enables.currency, c.currency) << c.row;
    }
    // With no row chosen all three boxes stay disabled.
    const CCellFormatEnables none = EnablesForFormat(-1);
    EXPECT_FALSE(none.decimals || none.grouping || none.currency);
}

TEST_F(CellFormatChoicesTest, TheExampleShowsTheSampleInTheFormat)
{
    const CCellProperty money = TypedCell(CVT_NUMBER, NF_CURRENCY);
    CCellFormatChoices choices = ChoicesFromProperty(money);
    // The changes are made to the choices alone and money stays as it was, so the example has to
    // follow the choices, not the cell.
    choices.currency = CS_DOLLAR_BEFORE;
    choices.alignment = ALIGN_BY_VALUE;
    CCellFormatExample example = BuildCellFormatExample(money, choices, "1234.5");
    // The two decimals of the currency format pad 1234.5 to 1234.50. No grouping was chosen, so
    // the thousands are not separated.
    EXPECT_EQ(example.text, "$ 1234.50");
    EXPECT_FALSE(example.rightAligned); // by value stays left, even for a number
    choices.alignment = ALIGN_RIGHT;
    EXPECT_TRUE(BuildCellFormatExample(money, choices, "1234.5").rightAligned);
    // Text that is no number gives a message in place of the example, but an empty sample just
    // gives an empty example.
    EXPECT_EQ(BuildCellFormatExample(money, choices, "many").text, "Can't convert");
    EXPECT_EQ(BuildCellFormatExample(money, choices, "").text, "");

    // The literal is split after \x01 because F, 2 and 0 are hex digits too and would be read as
    // part of the escape.
    const std::string big = "\x01" "F20-B:Arial\x02";
    example = BuildCellFormatExample(money, choices, big + "7");
    // The leading font command is separated from the sample and returned on its own.
    EXPECT_EQ(example.font, big);
    const LOGFONT font = CellExampleFont(example.font, 96);
    // The size 20 of the command is not used: 8 * 96 / 72 is 10.67, rounded to 11, and the minus
    // sign asks for character height. The size 6 in the next check is kept.
    EXPECT_EQ(font.lfHeight, -11); // 8 points at 96 pixels an inch
    EXPECT_EQ(CellExampleFont("\x01" "F06-:Arial\x02", 96).lfHeight, PointsToHeight(6));
}

TEST_F(CellFormatChoicesTest, TheListsOfTheBoxes)
{
    EXPECT_EQ(CellDecimalSymbols(), (std::vector<std::string>{".", ","}));
    const std::vector<std::string>& currencies = CellCurrencyNames();
    // An assertion that ends the test, since the lines below index up to entry 4.
    ASSERT_EQ(currencies.size(), 5u);
    EXPECT_EQ(currencies[1], "$ Dollar ($ 123.45)");
    EXPECT_EQ(currencies[4], GetEuroSign() + " Euro (123.45 " + GetEuroSign() + ")");
    EXPECT_EQ(CellGroupSizeOfChoice(2), 2);
}

} // namespace
