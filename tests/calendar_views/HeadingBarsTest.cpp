// The heading bars' periods, texts and compact layout.

#include <gtest/gtest.h>

#include "calendar_views/HeadingBars.h"

namespace {

// Pins the date arithmetic, texts, menu entries and pixel layout of the heading bars against
// literal values. The tests call free functions and share no state, so they can run in any order.
// Dates go in as day, month, year, and a bool picks weeks over months.
TEST(HeadingBarsTest, ShiftPeriod)
{
    // A month step keeps the day unless the target month is too short, and then takes that month's
    // last day: 31 January becomes 29 February in 2000 but 28 February in 2100, which is no leap
    // year. A weekly step is seven days, so two back from 5 January 2009 is 22 December 2008.
    const struct { CCalDate date; bool weekly; int periods; CCalDate expected; } cases[] = {
        {CCalDate(31, 1, 2009), false, 1, CCalDate(28, 2, 2009)},
        {CCalDate(31, 1, 2008), false, 1, CCalDate(29, 2, 2008)},
        {CCalDate(31, 1, 2000), false, 1, CCalDate(29, 2, 2000)},
        {CCalDate(31, 1, 1900 + 200), false, 1, CCalDate(28, 2, 2100)},
        {CCalDate(15, 2, 2009), false, -3, CCalDate(15, 11, 2008)},
        {CCalDate(15, 11, 2009), false, 3, CCalDate(15, 2, 2010)},
        {CCalDate(29, 12, 2008), true, 1, CCalDate(5, 1, 2009)},
        {CCalDate(5, 1, 2009), true, -2, CCalDate(22, 12, 2008)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ShiftPeriod(c.date, c.weekly, c.periods), c.expected) << c.date.Format("%d.%m.%Y") << " " << c.periods;
}

TEST(HeadingBarsTest, PeriodTexts)
{
    EXPECT_EQ(PeriodText(CCalDate(31, 1, 2009), false, 0), "January, 2009");
    EXPECT_EQ(PeriodText(CCalDate(31, 1, 2009), false, -1), "December, 2008");
    // A week's text names the month and the year once when both ends share them, and repeats only
    // what differs.
    EXPECT_EQ(PeriodText(CCalDate(2, 3, 2009), true, 0), "March 2 - 8, 2009");
    EXPECT_EQ(PeriodText(CCalDate(23, 2, 2009), true, 0), "February 23 - March 1, 2009");
    EXPECT_EQ(PeriodText(CCalDate(29, 12, 2008), true, 0), "December 29, 2008 - January 4, 2009");
    EXPECT_EQ(PeriodText(CCalDate(22, 12, 2008), true, 1), "December 29, 2008 - January 4, 2009");
    EXPECT_EQ(DayHeadingText(CCalDate(5, 1, 2009)), "Monday, January 5, 2009");
}

TEST(HeadingBarsTest, PeriodMenuListsThreeBeforeAndAfterWithinTheRange)
{
    const CCalDate first(1, 1, 1971), last(31, 12, 2035);
    // Folds command id, default mark and text into one string, so a single comparison also checks
    // the order.
    const auto texts = [](const std::vector<PeriodMenuEntry>& entries) {
        std::vector<std::string> out;
        for (const PeriodMenuEntry& e : entries)
            out.push_back(std::to_string(e.command) + (e.isDefault ? "*" : "") + " " + e.text);
        return out;
    };
    // The id follows the distance from the current period, 20592 plus the offset. Omitted entries
    // do not renumber the others, so the list for February 1971 starts at 20591.
    EXPECT_EQ(texts(PeriodMenuEntries(CCalDate(31, 1, 2009), false, first, last)),
              (std::vector<std::string>{"20589 October, 2008", "20590 November, 2008", "20591 December, 2008",
                                        "20592* January, 2009", "20593 February, 2009", "20594 March, 2009",
                                        "20595 April, 2009"}));
    // At the ends of the accepted range the months outside it are left out.
    EXPECT_EQ(texts(PeriodMenuEntries(CCalDate(15, 2, 1971), false, first, last)),
              (std::vector<std::string>{"20591 January, 1971", "20592* February, 1971", "20593 March, 1971",
                                        "20594 April, 1971", "20595 May, 1971"}));
    // The week's first day decides: 29 December 2035 is in range although the week ends in 2036.
    // The next week starts in 2036 and drops out, leaving three before, the current one and one
    // after.
    EXPECT_EQ(texts(PeriodMenuEntries(CCalDate(22, 12, 2035), true, first, last)).back(),
              "20593 December 29, 2035 - January 4, 2036");
    EXPECT_EQ(PeriodMenuEntries(CCalDate(22, 12, 2035), true, first, last).size(), 5u);
}

TEST(HeadingBarsTest, CompactLayout)
{
    // The ideal widths add up to 90 + 180 + 80 = 350, so 400 pixels fit and the date button takes
    // everything between the outer two.
    HeadingLayout l = LayoutHeading(400, 20, 90, 180, 80, 24, 24);
    EXPECT_FALSE(l.compact);
    EXPECT_EQ(l.previous.right, 90);
    EXPECT_EQ(l.next.left, 320);
    EXPECT_EQ(l.date.left, 90);
    EXPECT_EQ(l.date.right, 320);
    EXPECT_EQ(l.date.Height(), 20);
    l = LayoutHeading(349, 20, 90, 180, 80, 24, 24);
    EXPECT_TRUE(l.compact) << "narrower than the three ideal widths";
    EXPECT_EQ(l.previous.right, 24);
    EXPECT_EQ(l.next.left, 325);
    EXPECT_EQ(l.date.Width(), 301);
    // The two compact buttons alone need 48 pixels, so a plain subtraction would give the date a
    // width of -18.
    l = LayoutHeading(30, 20, 90, 180, 80, 24, 24);
    EXPECT_GE(l.date.Width(), 0) << "never a negative date button";
}

} // namespace
