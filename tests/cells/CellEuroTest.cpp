// The euro sign of the currency formats is the system code page's, never a fixed byte.

#include "CellFixture.h"

#include <cstdlib>

#include "platform/CodePage.h"

namespace {

TEST(CellEuroTest, EachCodePageHasItsOwnEuro)
{
    const struct {
        unsigned codePage;
        const char* euro;
    } cases[] = {{1250, "\x80"}, {1251, "\x88"}, {1252, "\x80"}, {1253, "\x80"}, {1254, "\x80"},
                 {1255, "\x80"}, {1256, "\x80"}, {1257, "\x80"}, {1258, "\x80"}, {437, "EUR"}};
    for (const auto& c : cases)
        EXPECT_EQ(EuroSignOfCodePage(c.codePage), c.euro) << c.codePage;
}

// Runs in a process of its own, which reads KORVANE_CODEPAGE afresh; exits 0 when all held.
[[noreturn]] void CheckCurrencyCellsIn(unsigned codePage, const std::string& euro, const std::string& other)
{
    SetDecimalSeparatorOverride('.');
    bool ok = GetSystemCodePage() == codePage && GetEuroSign() == euro;
    CCellProperty cell = TypedCell(CVT_NUMBER, NF_CURRENCY);
    cell.SetText(euro + "12.5", false);
    ok = ok && cell.HasValueResolved() && cell.GetValueTypeObject().GetCurrencySymbol() == CS_EURO_BEFORE;
    cell.GetValueTypeObject().SetCurrencySymbol(CS_EURO_AFTER);
    std::string rich;
    cell.GetRichText(rich, -1);
    ok = ok && rich == "12.50 " + euro;
    int decimals = 0;
    ok = ok && ParseNumber(euro + "3.5", decimals) == 3.5;
    // The other code page's euro byte is plain text here.
    cell.SetText("12.5 " + other, false);
    ok = ok && !cell.HasValueResolved();
    std::_Exit(ok ? 0 : 1);
}

TEST(CellEuroTest, CurrencyCellsUseTheEuroOfTheSystemCodePage)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const char* saved = std::getenv("KORVANE_CODEPAGE");
    const std::string previous = saved ? saved : "";
    setenv("KORVANE_CODEPAGE", "1252", 1);
    EXPECT_EXIT(CheckCurrencyCellsIn(1252, "\x80", "\x88"), ::testing::ExitedWithCode(0), "");
    setenv("KORVANE_CODEPAGE", "1251", 1);
    EXPECT_EXIT(CheckCurrencyCellsIn(1251, "\x88", "\x80"), ::testing::ExitedWithCode(0), "");
    if (saved)
        setenv("KORVANE_CODEPAGE", previous.c_str(), 1);
    else
        unsetenv("KORVANE_CODEPAGE");
}

} // namespace
