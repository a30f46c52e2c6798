// Typed text into cell values and values back into text, under every set of conventions.

#include "CellFixture.h"

#include <charconv>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "foundation/RtfString.h"

namespace {

// One typed time and the local time it should read as. The four numbers are compared only where
// read is true, so refused rows leave them at zero. dayOffset counts days past the first of
// January.
struct CTimeCase {
    const char* typed;
    bool read;
    int hour, minute, second, dayOffset;
};

// Midnight may be written "24:00" and falls on the next day, but "25:00" is refused. Sixty minutes
// carry, so "9:60" is 10:00, and a colon with nothing after it means no seconds. A lone number, a
// group of three digits and a negative minute give no value.
const CTimeCase kTimeCases[] = {
    {"3:30 pm", true, 15, 30, 0, 0},  {"12:30 PM", true, 12, 30, 0, 0}, {"12:30PM", true, 12, 30, 0, 0},
    {"12:30 AM", true, 0, 30, 0, 0},  {"24:00", true, 0, 0, 0, 1},      {"9:05:07", true, 9, 5, 7, 0},
    {"9:60", true, 10, 0, 0, 0},      {"9:05:", true, 9, 5, 0, 0},      {"25:00", false, 0, 0, 0, 0},
    {"123:00", false, 0, 0, 0, 0},    {"9", false, 0, 0, 0, 0},         {"9:123:00", false, 0, 0, 0, 0},
    {"9:-5", false, 0, 0, 0, 0},
};

// Runs once for each set of conventions, and the table has no conditions on them: "pm" is
// understood under a 24-hour clock and "24:00" under a 12-hour one.
TEST_P(CellConventionsTest, TimeTextsReadAsTimesOfDayOnTheFirstOfJanuary2006)
{
    for (const CTimeCase& c : kTimeCases) {
        CCellProperty cell = TypedCell(CVT_TIME);
        cell.SetText(c.typed, false);
        // An ASSERT, so a mismatch ends the test here and the raw time below is read only from a
        // cell that has one.
        ASSERT_EQ(cell.HasValueResolved(), c.read) << c.typed;
        if (!c.read)
            continue;
        const std::tm parts = LocalParts(cell.GetRawTime());
        // std::tm counts years from 1900 and months from 0, so 106 and 0 are January 2006.
        EXPECT_EQ(parts.tm_year, 106) << c.typed;
        EXPECT_EQ(parts.tm_mon, 0) << c.typed;
        // Days of the month count from 1. For "24:00" the offset of 1 expects 2 January at 0:00.
        EXPECT_EQ(parts.tm_mday, 1 + c.dayOffset) << c.typed;
        EXPECT_EQ(parts.tm_hour, c.hour) << c.typed;
        EXPECT_EQ(parts.tm_min, c.minute) << c.typed;
        EXPECT_EQ(parts.tm_sec, c.second) << c.typed;
    }
}

TEST_P(CellConventionsTest, TimeCellsShowHoursAndMinutesInTheUsersClock)
{
    // Seconds are cut off, not rounded: 3:05:59 shows as 3:05 and not as 3:06. The clock setting
    // changes only the shown text, as "pm" is read under both.
    CCellProperty cell = TypedCell(CVT_TIME);
    cell.SetText("3:05:59 pm", false);
    EXPECT_EQ(cell.GetText(0), m_conventions.clock24 ? "15:05" : "3:05PM");
    // The hour after midnight is where the clocks differ most: 0 without a leading zero in the
    // 24-hour clock, 12 with AM in the other.
    cell.SetText("0:07", false);
    EXPECT_EQ(cell.GetText(0), m_conventions.clock24 ? "0:07" : "12:07AM");
}

// DateText takes day, month and year and writes them in the picture in force. Using it for both
// the typed and the expected text lets one test body serve all the conventions.
TEST_P(CellConventionsTest, DateTextsFollowTheUsersPicture)
{
    CCellProperty cell = TypedCell(CVT_DATE);
    cell.SetText(DateText(29, 2, 2008), false);
    ASSERT_TRUE(cell.HasValueResolved());
    EXPECT_EQ(cell.GetRawDate(), CCalDate(29, 2, 2008));
    EXPECT_EQ(cell.GetText(0), DateText(29, 2, 2008));

    // 2007 has no 29 February. The cell must also give up the 2008 date it held, or a bad entry
    // would look like the old value.
    cell.SetText(DateText(29, 2, 2007), false);
    EXPECT_FALSE(cell.HasValueResolved());
    EXPECT_EQ(cell.GetDisplayText(), DateText(29, 2, 2007)); // kept as typed, no value

    cell.SetText("   ", false); // blanks are the empty date, a value without text
    EXPECT_TRUE(cell.HasValueResolved());
    EXPECT_TRUE(cell.GetRawDate().IsEmpty());
    EXPECT_EQ(cell.GetText(0), "");

    // The whole text has to be a date. A valid date followed by other characters is refused, not
    // read up to the blank.
    cell.SetText(DateText(3, 4, 2020) + " x", false);
    EXPECT_FALSE(cell.HasValueResolved());
}

// value is compared only where read is true, while currency is compared for each row, refused ones
// too.
struct CNumberCase {
    int format;       // number format of the cell, 0 none
    char ownDecimal;  // the cell's own separator, 0 none ('.' in the typed text becomes it)
    const char* typed; // '.' stands for the conventions' separator unless the cell has its own
    bool read;
    double value;
    int currency;     // the currency code afterwards
};

// In a currency cell the side of the sign picks the code; a plain numerical cell accepts the sign
// but records none. A percentage cell divides by 100 with or without the sign, so "50%" and "50"
// are both 0.5, while a cell without a format just drops the sign and reads 50. A cell with its
// own ',' still takes "3.75", but "1.234,5" is refused: no grouping is read.
const CNumberCase kNumberCases[] = {
    {NF_CURRENCY, 0, "$ 12.50", true, 12.5, CS_DOLLAR_BEFORE},
    {NF_CURRENCY, 0, "12.50 $", true, 12.5, CS_DOLLAR_AFTER},
    {NF_NUMERICAL, 0, "$12.50", true, 12.5, CS_NONE},
    {NF_PERCENTAGE, 0, "50%", true, 0.5, CS_NONE},
    {NF_PERCENTAGE, 0, "50", true, 0.5, CS_NONE},
    {0, 0, "50%", true, 50, CS_NONE},
    {0, 0, "12 abc", false, 0, CS_NONE},
    {0, 0, " 12 ", true, 12, CS_NONE},
    {0, 0, "-1.5e3", true, -1500, CS_NONE},
    {0, 0, "", false, 0, CS_NONE},
    {0, ',', "3,75", true, 3.75, CS_NONE},
    {0, ',', "3.75", true, 3.75, CS_NONE},
    {0, ',', "1.234,5", false, 0, CS_NONE},
    // only a decimal number: no words of the C library's reader, one sign
    {0, 0, "inf", false, 0, CS_NONE},
    {0, 0, "nan", false, 0, CS_NONE},
    {0, 0, "infinity", false, 0, CS_NONE},
    {0, 0, "-infinity", false, 0, CS_NONE},
    {0, 0, " +INF ", false, 0, CS_NONE},
    {0, 0, "--5", false, 0, CS_NONE},
    {0, 0, "+-5", false, 0, CS_NONE},
    {0, 0, ".5", true, 0.5, CS_NONE},
    {0, 0, "+7.", true, 7, CS_NONE},
};

TEST_P(CellConventionsTest, NumberTextsReadWithCurrencyAndPercentSigns)
{
    for (const CNumberCase& c : kNumberCases) {
        CCellProperty cell = TypedCell(CVT_NUMBER, c.format);
        if (c.ownDecimal)
            cell.GetValueTypeObject().SetDecimalSeparator(c.ownDecimal);
        // Rows with their own separator are typed exactly as written, so "3.75" reaches a ',' cell
        // with its point. The others get the separator of the conventions under test.
        const std::string typed = c.ownDecimal ? c.typed : Decimal(c.typed);
        cell.SetText(typed, false);
        ASSERT_EQ(cell.HasValueResolved(), c.read) << typed;
        if (c.read) {
            double number = 0;
            EXPECT_TRUE(cell.GetNumberValue(number));
            // Compared within a few units in the last place, since percentages are scaled on the
            // way in.
            EXPECT_DOUBLE_EQ(number, c.value) << typed;
        }
        // Outside the branch on purpose: a refused text such as "12 abc" must not leave a currency
        // code behind either.
        EXPECT_EQ(cell.GetValueTypeObject().GetCurrencySymbol(), c.currency) << typed;
    }
}

// GetText(0) writes the stored number and GetEditText the number as a user would type it. They
// part for percentages: "50" is stored as 0.5, read back as "0.5" and offered for editing as "50".
TEST_P(CellConventionsTest, NumberTextsNeitherFormatNorRound)
{
    CCellProperty percent = TypedCell(CVT_NUMBER, NF_PERCENTAGE);
    percent.SetText("50", false);
    EXPECT_EQ(percent.GetText(0), Decimal("0.5"));
    EXPECT_EQ(percent.GetEditText(0), "50");
    percent.SetText("25", false);
    EXPECT_EQ(percent.GetEditText(0), "25");
    // Typing the edit text back must change nothing. If it held the stored fraction, 0.25 would be
    // divided by 100 again and become 0.0025.
    percent.SetText(percent.GetEditText(0), false);
    double number = 0;
    percent.GetNumberValue(number);
    EXPECT_DOUBLE_EQ(number, 0.25);

    // No currency sign and no padding to two decimals: 12.5 stays "12.5". An endless fraction
    // stops after five decimals, more than a currency cell's usual two.
    CCellProperty money = TypedCell(CVT_NUMBER, NF_CURRENCY);
    money.SetNumberValue(12.5, false);
    EXPECT_EQ(money.GetText(0), Decimal("12.5"));
    money.SetNumberValue(1.0 / 3, false);
    EXPECT_EQ(money.GetText(0), Decimal("0.33333"));

    // An integer cell drops the fraction towards zero, so -12.7 gives -12; rounding would give
    // -13.
    CCellProperty integer = TypedCell(CVT_NUMBER, NF_INTEGER);
    integer.SetNumberValue(-12.7, false);
    EXPECT_EQ(integer.GetText(0), "-12");
}

// Gives the TEST_P bodies above their parameters; a new one on the same fixture joins without a
// change here. GoogleTest needs the generated names to be unique and made of letters, digits and
// underscores, so ConventionsName has to tell the sets apart.
INSTANTIATE_TEST_SUITE_P(Conventions, CellConventionsTest, ::testing::ValuesIn(AllConventions()),
                         [](const auto& info) { return ConventionsName(info.param); });

// Tests that run once, not per set of conventions. Their literals, such as "12.5" or "3/4/2020"
// for 4 March, depend on the settings in force for this fixture.
class CellTextTest : public CellTestBase
{
};

// A list without entries takes the typed text as its first entry. A list that has entries never
// grows this way: a text equal to none of them leaves the cell without a value.
TEST_F(CellTextTest, ListsChooseTheEqualEntry)
{
    CCellProperty empty = TypedCell(CVT_LIST);
    empty.SetText("Apple", false);
    EXPECT_EQ(empty.GetListCount(), 1);
    EXPECT_EQ(empty.GetListIndex(), 0);
    EXPECT_EQ(empty.GetDisplayText(), "Apple");

    CCellProperty fruit;
    fruit.SetListValues({"Apple", "Pear", "Apple"}, true);
    fruit.SetText("Pear", false);
    EXPECT_EQ(fruit.GetListIndex(), 1);
    // "Apple" stands at 0 and 2, and the last equal entry wins. Code that stores the index and
    // finds it again by text can therefore end on another entry.
    fruit.SetText("Apple", false);
    EXPECT_EQ(fruit.GetListIndex(), 2);
    // The index goes to -1 and does not stay at 2 from the text before.
    fruit.SetText("Plum", false);
    EXPECT_FALSE(fruit.HasValueResolved());
    EXPECT_EQ(fruit.GetListIndex(), -1);
    fruit.SetText("", false);
    EXPECT_FALSE(fruit.HasValueResolved());
}

TEST_F(CellTextTest, CheckBoxesAreCheckedUnlessTheTextIsZero)
{
    // Any text but "0" checks the box, even "no", and the cell then shows "1" in place of what was
    // typed. The empty text is a third state: no value, and nothing shown, though GetCheck answers
    // false as it does for "0".
    const struct {
        const char* typed;
        bool read, checked;
        const char* shown;
    } cases[] = {{"0", true, false, "0"}, {"no", true, true, "1"}, {"1", true, true, "1"}, {"", false, false, ""}};
    for (const auto& c : cases) {
        CCellProperty cell = TypedCell(CVT_CHECK);
        cell.SetText(c.typed, false);
        EXPECT_EQ(cell.HasValueResolved(), c.read) << c.typed;
        EXPECT_EQ(cell.GetCheck(), c.checked) << c.typed;
        EXPECT_EQ(cell.GetDisplayText(), c.shown) << c.typed;
    }
}

TEST_F(CellTextTest, FormulasKeepTheirTextOutsideTheFieldsFont)
{
    CCellProperty grid = TypedCell(CVT_NUMBER);
    grid.SetText("=SUM(A1:A3)", false);
    EXPECT_TRUE(grid.HasValueResolved());
    EXPECT_TRUE(grid.IsFormula());
    EXPECT_EQ(grid.GetText(0), "=SUM(A1:A3)");
    // The formula counts as a value while its number is still 0.0, so HasValueResolved alone does
    // not say that the number means anything.
    EXPECT_EQ(grid.GetRawNumber(), 0.0);

    // The same text in a cell with the alternate font is no formula but a number text that can't
    // be read. The font is set first, so it is in place when the text arrives.
    CCellProperty field = TypedCell(CVT_NUMBER);
    field.SetAltFont(true);
    field.SetText("=SUM(A1:A3)", false);
    EXPECT_FALSE(field.HasValueResolved());

    // A date cell takes "@d" as a marker: it counts as a value and its text is kept as typed,
    // though it is no date.
    CCellProperty stamp = TypedCell(CVT_DATE);
    stamp.SetText("@d", false);
    EXPECT_TRUE(stamp.IsStampMarker());
    EXPECT_EQ(stamp.GetText(0), "@d");
}

TEST_F(CellTextTest, TheFirstFontCommandBecomesTheCellsFont)
{
    // The literal is split after \x01 because a hex escape takes in all the hex digits that
    // follow, and F, 1 and 2 are such digits. The "Bye" text below is split after \x02 for its B.
    const std::string bold = "\x01" "F12-B:Arial\x02";
    CCellProperty cell;
    // The font command moves into the cell's font and the end marker is dropped. Argument 0 of
    // GetText asks for the bare text, 1 for the text with the cell's font put back in front.
    cell.SetText(bold + "Hello" + kEndMarker, false);
    EXPECT_EQ(cell.GetFontDescription(), bold);
    EXPECT_EQ(cell.GetText(0), "Hello");
    EXPECT_EQ(cell.GetText(1), bold + "Hello");
    EXPECT_EQ(cell.GetDisplayText(), "Hello");

    // Keeping the cell's font re-fonts the typed text.
    cell.SetText("\x01" "F20-I:Times\x02" "Bye", true);
    EXPECT_EQ(cell.GetText(1), bold + "Bye");

    // In a number cell the command is taken off as well, leaving "7" as the text.
    CCellProperty number = TypedCell(CVT_NUMBER);
    number.SetText(bold + "7", false);
    EXPECT_EQ(number.GetText(1), bold + "7");
    EXPECT_EQ(number.GetText(0), "7");
}

TEST_F(CellTextTest, TypeGuessesGoDateTimeNumber)
{
    const struct {
        const char* text;
        int guess;
    } cases[] = {{"3/4/2020", CVT_DATE}, {"9:30", CVT_TIME}, {"12.5", CVT_NUMBER}, {"words", CVT_NONE}, {"  ", CVT_NONE},
                 {"nan", CVT_NONE}, {"-infinity", CVT_NONE}};
    for (const auto& c : cases) {
        CCellProperty cell;
        cell.SetText(c.text, false);
        // The guess is asked for first, since InferValueType moves the cell to the guessed type.
        // Where nothing fits it returns false and the type stays CVT_NONE.
        EXPECT_EQ(cell.GuessValueType(), c.guess) << c.text;
        EXPECT_EQ(cell.InferValueType(), c.guess != CVT_NONE) << c.text;
        EXPECT_EQ(cell.GetValueType(), c.guess) << c.text;
    }
    CCellProperty date;
    date.SetText("3/4/2020", false);
    date.InferValueType();
    // CCalDate takes the day first, so this is 4 March: the text was read month first.
    EXPECT_EQ(date.GetRawDate(), CCalDate(4, 3, 2020));
}

// Date values are written as the date conventions' formatter writes them, under every short
// picture: two-digit years only from 1950 to 2049, leading zeros where the picture has them,
// month names and odd formats, and nothing for the empty date.
TEST_F(CellTextTest, DateValuesAreWrittenAsTheConventionsWriteThem)
{
    // order tells which part leads: 0 the month, 1 the day, 2 the year. It has to agree with the
    // picture beside it.
    const struct {
        const char* picture;
        int order;
        const char* separator;
    } pictures[] = {
        {"m/d/yy", 0, "/"},     {"mm/dd/yyyy", 0, "/"}, {"d.m.yyyy", 1, "."}, {"dd.mm.yy", 1, "."},
        {"yyyy-mm-dd", 2, "-"}, {"yy/m/d", 2, "/"},     {"dd-mmm-yy", 1, "-"}, {"m d yyyy", 0, " "},
    };
    // Pairs on both sides of the two-digit window, 1949 with 1950 and 2049 with 2050, a leap day,
    // and years of three and four digits.
    const CCalDate dates[] = {
        CCalDate(1, 1, 1900),  CCalDate(31, 12, 1949), CCalDate(1, 1, 1950), CCalDate(9, 9, 2049),
        CCalDate(1, 1, 2050),  CCalDate(29, 2, 2008),  CCalDate(3, 12, 2025), CCalDate(15, 6, 999),
        CCalDate(7, 10, 2005), CCalDate(28, 2, 9999),
    };
    for (const auto& p : pictures) {
        // Both formatters follow the settings in force, so these are replaced before the dates are
        // compared.
        SetDateTimeSettings(BuildDateTimeSettings(p.picture, "dddd, mmmm dd, yyyy", p.order, p.separator, false,
                                                  false, "AM", "PM", ":"));
        for (const CCalDate& date : dates)
            EXPECT_EQ(FormatDateText(date), FormatDate(date, false)) << p.picture << " " << date.Year();
        EXPECT_EQ(FormatDateText(CCalDate()), "") << p.picture;
    }
    // The loop shows only that two formatters agree, which they would also do if both were wrong
    // the same way. These literals fix the result: 2007 shortens to "07", while 1900 lies outside
    // the window and keeps four digits under the same "yy" picture.
    SetDateTimeSettings(BuildDateTimeSettings("mm/dd/yy", "dddd, mmmm dd, yyyy", 0, "/", false, false, "AM", "PM", ":"));
    EXPECT_EQ(FormatDateText(CCalDate(5, 3, 2007)), "03/05/07");
    EXPECT_EQ(FormatDateText(CCalDate(5, 3, 1900)), "03/05/1900");
    SetDateTimeSettings(BuildDateTimeSettings("d.m.yy", "dddd, d. mmmm yyyy", 1, ".", false, false, "AM", "PM", ":"));
    EXPECT_EQ(FormatDateText(CCalDate(5, 3, 2049)), "5.3.49");
    DateTimeSettings odd = *GetDateTimeSettings();
    // Formats a picture would not normally give: a doubled percent sign, letters other than d,
    // four conversions for three date parts, and conversions cut short. What counts is that both
    // formatters write the same text for them.
    for (const char* format : {"%d%%%02d|%d", "%x%d-%d", "%d/%d/%d/%d", "%s %d %d", "%", "%02"}) {
        odd.numericDateFormat = format;
        SetDateTimeSettings(odd);
        EXPECT_EQ(FormatDateText(CCalDate(5, 3, 2007)), FormatDate(CCalDate(5, 3, 2007), false)) << format;
    }
    odd.numericDateFormat = "%d%%%02d|%d";
    SetDateTimeSettings(odd);
    // Day first, from the settings copied above: 5, then %% as one percent sign, the month as 03,
    // the bar, and the two-digit year 07, which a plain %d writes as 7.
    EXPECT_EQ(FormatDateText(CCalDate(5, 3, 2007)), "5%03|7");
}

TEST_F(CellTextTest, FixedPointTexts)
{
    // A group of -1 means no grouping, and a symbol of 0 leaves the choice to the function, which
    // takes ',' beside a '.' separator. Groups are counted from the right, so a size of 2 gives
    // "1,23,45,67,89". Without keepZeros the trailing zeros go, and the separator too if nothing
    // follows it.
    const struct {
        double value;
        char separator;
        int decimals;
        bool keepZeros;
        int group;
        char symbol;
        const char* text;
    } cases[] = {
        {12.5, '.', 3, false, -1, 0, "12.5"},
        {100, '.', 3, false, -1, 0, "100"},
        {12.5, '.', 3, true, -1, 0, "12.500"},
        {1234567, '.', 3, true, 3, 0, "1,234,567.000"},
        {123456789, '.', 0, false, 2, 0, "1,23,45,67,89"},
        {123456789, '.', 0, false, 3, '\'', "123'456'789"},
        {0.001234, ',', 5, false, -1, 0, "0,00123"},
        {-0.0001, '.', 2, false, -1, 0, "0"},
        {2.675, '.', 2, true, -1, 0, "2.67"}, // the double below 2.675, exactly
        {1e20, '.', 0, false, -1, 0, "100000000000000000000"},
        {-3.14159, '.', 2, true, 1, 0, "-3.14"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatFixed(c.value, c.separator, c.decimals, c.keepZeros, c.group, c.symbol), c.text) << c.text;
    // Zeros of the whole part are not trailing decimals and must stay.
    EXPECT_EQ(FormatIntegerText(100), "100");
    EXPECT_EQ(FormatIntegerText(0), "0");
    // The mantissa has six decimals for both 12 and 6 as second argument, and the exponent has a
    // sign and three digits.
    EXPECT_EQ(FormatExponent(1234.5, 12), "1.234500e+003");
    EXPECT_EQ(FormatExponent(-1e-200, 6), "-1.000000e-200");
}

// The digits are the runtime's fixed conversion of the value, whole numbers of units of the last
// decimal and halves, large and tiny values alike.
TEST_F(CellTextTest, FixedPointTextsHoldTheRuntimesFixedDigits)
{
    // The fixed seed gives the same values on each run, so a failure can be repeated. Taking
    // remainders, not library distributions, keeps them the same across standard libraries.
    std::mt19937_64 random(11);
    // Exact halves, numbers around 2^53, where doubles stop holding each whole number, and the
    // smallest positive double.
    std::vector<double> values = {0, 0.5, 2.5, 0.125, 0.1, 1e15, 9007199254740991.0, 9007199254740993.0,
                                  123456789.000001, 1e-7, 5e-324, 4503599627370497.5};
    for (int i = 0; i < 3000; ++i) {
        const double whole = double(random() % 2000000) - 1000000;
        values.push_back(whole);
        // Dividing by a power of two is exact here and yields true ties, such as 0.125 at two
        // decimals. The powers of ten on the next line give values that lie just beside a decimal.
        values.push_back(whole / double(1 << (random() % 12)));
        values.push_back(whole / std::pow(10.0, double(random() % 9)));
        values.push_back(std::ldexp(double(random() >> 11), -int(random() % 70)));
    }
    for (const double value : values)
        for (int decimals = 0; decimals <= 15; ++decimals) {
            // to_chars writes no terminator, hence the string built from both ends. The values do
            // not exceed 2^53, so 16 whole digits, a point and 15 decimals fit easily.
            char digits[400];
            const auto end = std::to_chars(digits, digits + sizeof digits, std::fabs(value), std::chars_format::fixed,
                                           decimals).ptr;
            std::string expected(digits, end);
            // The digits come from the absolute value, so the sign is added here, and only where a
            // digit other than zero is left: -0.25 without decimals is "0", not "-0".
            if (value < 0 && expected.find_first_of("123456789") != std::string::npos)
                expected.insert(0, "-");
            // An ASSERT ends the test at the first mismatch; one mistake could otherwise report
            // many thousands of the roughly 190,000 comparisons.
            ASSERT_EQ(FormatFixed(value, '.', decimals, true, -1, 0), expected) << value << " " << decimals;
        }
}

// Signs, groups and trailing zeros together: the sign before the first group, no group mark
// where the whole part fits one group, no sign where the value rounds to zero.
TEST_F(CellTextTest, FixedPointTextsWithSignsAndGroups)
{
    // Grouping works on the rounded digits: -999999.999 at two decimals becomes -1,000,000 and
    // gains a group. The sign also waits for rounding, so -0.004 loses it and -0.005001 keeps it
    // as -0.01. A group size of 0 means none, like -1.
    const struct {
        double value;
        int decimals;
        bool keepZeros;
        int group;
        const char* text;
    } cases[] = {
        {-1234.5, 2, false, 3, "-1,234.5"},   {-123, 2, true, 3, "-123.00"},   {123456, 0, false, 3, "123,456"},
        {-0.004, 2, false, 3, "0"},          {-0.005001, 2, true, 3, "-0.01"}, {1000, 5, false, 3, "1,000"},
        {-999999.999, 2, false, 3, "-1,000,000"}, {0, 5, true, 3, "0.00000"}, {12, 0, false, 0, "12"},
        {-7.25, 15, false, -1, "-7.25"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatFixed(c.value, '.', c.decimals, c.keepZeros, c.group, ','), c.text) << c.text;
}

} // namespace
