// The symbol picker's table and the text its choices give.
#include <gtest/gtest.h>

#include "dialogs/InsertSymbols.h"

TEST(InsertSymbols, ChosenEntriesGiveTheirCharactersInListOrder)
{
    ASSERT_EQ(SymbolTable().size(), 31u);
    EXPECT_STREQ(SymbolTable()[16].name, "Plus or minus"); // the right column starts at the 17th
    // Section (7th) and Cents (2nd), chosen in either order.
    EXPECT_EQ(SymbolsText({6, 1}), "\xA2\xA7");
    EXPECT_EQ(SymbolsText({30, -1, 31}), "\xA0");
    EXPECT_EQ(SymbolsText({}), "");
    RememberSymbol(1);
    EXPECT_EQ(GetRememberedSymbol(), 1);
    RememberSymbol(99);
    EXPECT_EQ(GetRememberedSymbol(), 30);
    RememberSymbol(0);
}

TEST(InsertSymbols, TheOptionalHyphenIsTheSoftHyphenAndTheOrdinalIsNamed)
{
    // "Optional hyphen" (21st) inserts the soft hyphen; 0xAC would be the "not" sign.
    EXPECT_STREQ(SymbolTable()[20].name, "Optional hyphen");
    EXPECT_EQ(SymbolTable()[20].code, 0xAD);
    EXPECT_EQ(SymbolsText({20}), "\xAD");
    EXPECT_EQ(SymbolTable()[15].code, 0xBA);
    EXPECT_STREQ(SymbolTable()[15].name, "Masculine ordinal");
    EXPECT_STREQ(SymbolTable()[14].name, "Degrees");
}
