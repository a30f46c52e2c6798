// The Outline page's values without a window: the indentation in the user's unit with its ranges,
// the page-break level, and what "Use Default" changes in each mode.
#include <gtest/gtest.h>

#include "app/AppSettings.h"
#include "app/OutlineOptions.h"

// One inch is 2.54 cm, so 0.2 becomes 0.508. The float 0.2f is really about 0.200000003, and the
// text must not show that tail.
TEST(OutlineOptions, TheIndentationIsShownInTheUsersUnitAndStoredInInches)
{
    EXPECT_EQ(OutlineIndentText(0.2f, true), "0.508") << "the default shown in centimetres";
    EXPECT_EQ(OutlineIndentText(0.2f, false), "0.2");
    struct Case {
        const char* text;
        bool centimetres;
        bool accepted;
        double inches;
        const char* message;
    };
    // The limit is 5 inches in either unit: 12.7 / 2.54 = 5.0 is just accepted, and 13 cm would be
    // about 5.12. Both ends of the range are allowed, the message names the range in the unit
    // typed, and a comma serves as decimal point, so "1,5" is 1.5.
    const Case cases[] = {
        {"12.7", true, true, 5.0, ""},
        {"0", true, true, 0.0, ""},
        {"13", true, false, 0, "Please enter a number between 0 and 12.7."},
        {"5", false, true, 5.0, ""},
        {"6", false, false, 0, "Please enter a number between 0 and 5."},
        {"-1", false, false, 0, "Please enter a number between 0 and 5."},
        {"1,5", false, true, 1.5, ""},
        {"wide", false, false, 0, "Please enter a number."},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.text);
        // Lies outside the accepted range, so the case "0" passes only if the function really
        // wrote its result.
        double inches = -9;
        std::string message;
        EXPECT_EQ(ReadOutlineIndentText(test.text, test.centimetres, inches, message), test.accepted);
        if (test.accepted)
            EXPECT_NEAR(inches, test.inches, 1e-9);
        else
            EXPECT_EQ(message, test.message);
    }
}

TEST(OutlineOptions, PageBreakLevelsRunFromNoneToEleven)
{
    // Both ends of the range are valid, and blanks around the number are ignored.
    const std::pair<const char*, int> accepted[] = {{"0", 0}, {"11", 11}, {" 2 ", 2}};
    for (const auto& [text, level] : accepted) {
        int read = -1;
        std::string message;
        EXPECT_TRUE(ReadPageBreakLevelText(text, read, message)) << text;
        EXPECT_EQ(read, level);
    }
    const std::pair<const char*, const char*> refused[] = {
        {"12", "Please enter an integer between 0 and 11."},
        {"-1", "Please enter an integer between 0 and 11."},
        {"2.5", "Please enter an integer."},
        {"", "Please enter an integer."},
    };
    for (const auto& [text, expected] : refused) {
        // A valid level that no refused text contains: it must still be there afterwards, so a
        // caller keeps its old value when the input is refused.
        int read = 7;
        std::string message;
        EXPECT_FALSE(ReadPageBreakLevelText(text, read, message)) << text;
        EXPECT_EQ(message, expected);
        EXPECT_EQ(read, 7);
    }
}

// Each mode's defaults leave the other mode's settings as they are.
TEST(OutlineOptions, UseDefaultResetsOnlyTheShownMode)
{
    // Every value set here differs from the default expected for it below, so a reset that is
    // missing or goes too far is seen.
    COutlinePageValues changed;
    changed.captionsOnly = true;
    changed.pageBreakLevel = 3;
    changed.tabCharacters = true;
    changed.indentInches = 1.5;
    changed.bullets = 2;

    // With byPointSize set, the page-break level and captionsOnly are reset, while tabs,
    // indentation and bullets stay. The copy further down leaves byPointSize untouched and gets
    // the opposite result.
    COutlinePageValues points = changed;
    points.byPointSize = true;
    UseOutlineDefaults(points);
    EXPECT_EQ(points.pageBreakLevel, 10);
    EXPECT_FALSE(points.captionsOnly);
    EXPECT_TRUE(points.tabCharacters);
    EXPECT_EQ(points.indentInches, 1.5);
    EXPECT_EQ(points.bullets, 2);

    COutlinePageValues indents = changed;
    UseOutlineDefaults(indents);
    EXPECT_FALSE(indents.tabCharacters);
    // Compared exactly, so the default has to be the double 0.2; one widened from the float 0.2f
    // would fail.
    EXPECT_EQ(indents.indentInches, 0.2);
    EXPECT_EQ(indents.bullets, 0);
    EXPECT_EQ(indents.pageBreakLevel, 3);
    EXPECT_TRUE(indents.captionsOnly);
}

TEST(OutlineOptions, TheValuesAreTheSettings)
{
    // The settings are global and this test has no fixture, so it restores them itself in its last
    // line. The EXPECT checks between do not leave the function, whereas a failing ASSERT would
    // skip the restore.
    const CAppSettings saved = theAppSettings;
    COutlinePageValues values;
    values.byPointSize = true;
    values.captionsOnly = true;
    values.pageBreakLevel = 4;
    values.tabCharacters = true;
    // 0.75 is exact in binary even as a float, so it comes back from the settings unchanged. A
    // value such as 0.2 could return slightly off and fail the exact comparison below.
    values.indentInches = 0.75;
    values.bullets = 1;
    StoreOutlinePageValues(values);
    EXPECT_TRUE(theAppSettings.summaryByPointSize);
    EXPECT_EQ(theAppSettings.summaryPageBreakIncr, 4);
    EXPECT_EQ(theAppSettings.summaryDefaultTabs, 1);
    EXPECT_FLOAT_EQ(theAppSettings.summaryTabInches, 0.75f);
    const COutlinePageValues read = ReadOutlinePageValues();
    EXPECT_EQ(read.captionsOnly, true);
    EXPECT_EQ(read.bullets, 1);
    EXPECT_DOUBLE_EQ(read.indentInches, 0.75);
    theAppSettings = saved;
}
