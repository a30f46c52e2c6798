// The delivery's activity counts: which e-mails count on which day, the 365 kept days, a busy
// day past one byte, the month grids and their cells, and the scroll rules.
#include <gtest/gtest.h>

#include <string>

#include "deliveries_news/DeliveriesFixture.h"
#include "deliveries_news/Delivery.h"
#include "deliveries_news/DeliveryActivity.h"
#include "foundation/DateUtil.h"

namespace {

// Checks the activity counts and the month view drawn from them against a fixed today, so the
// results do not depend on the clock. AddMail files dated messages under a delivery, CountDelivery
// then tallies those present, and ClassifyActivityCell combines the tally with a month's grid to
// decide what a cell shows. Mail therefore has to be added before the counting call. The grid and
// scroll tests work on plain numbers and need no fixture.
const CCalDate kToday(15, 3, 2024);

class DeliveryActivityTest : public DeliveriesTest
{
protected:
    void SetUp() override
    {
        DeliveriesTest::SetUp();
        delivery = new CDeliveryData("Ann Lee", "ann@example.org", false);
        delivery->SetCaption("Ann Lee");
        ASSERT_GE(root->AppendChild(delivery), 0);
    }
    // An e-mail in the topic: received from, or sent to, the address on the date.
    CEMailData* AddMail(CCollectionData* topic, bool received, const std::string& address, CCalDate date,
                        bool dated = true)
    {
        CEMailData* mail = AddEMail(received);
        // AddEMail leaves the message under the root. It is detached without being destroyed,
        // since the same pointer goes into the topic next.
        root->RemoveChild(mail, false);
        EXPECT_GE(topic->AppendChild(mail), 0);
        mail->SetFlag(CEMailData::EF_RECEIVED, received);
        // The correspondent is the sender of received mail and the addressee of sent mail. The
        // display name differs from the delivery's caption, so a match has to come from the
        // address.
        SetFieldTextOf(mail, received ? "From" : "To", "\"Somebody\" <" + address + ">");
        // Fetched while the caption is still Time; the lines below rename it.
        CElementData* time = Child(mail, "Time");
        if (!received)
            time->SetCaption("Sent");
        // An undated message keeps the child but under another caption and without a date text, so
        // it offers no day to count.
        if (dated)
            time->AsDocument()->SetText(FormatDate(date, false) + " at 10:15", false);
        else
            time->SetCaption("Noted");
        return mail;
    }

    CDeliveryData* delivery = nullptr;
};

TEST_F(DeliveryActivityTest, CountsOnlyMailOfTheCorrespondentWithinTheKeptDays)
{
    // A topic inside the delivery, to show that mail further down is counted as well.
    auto* sub = new CCollectionData;
    sub->SetCaption("Old mail");
    ASSERT_GE(delivery->AppendChild(sub), 0);
    // The capitals check that addresses match regardless of case.
    AddMail(delivery, true, "ANN@example.org", kToday);
    AddMail(delivery, false, "ann@example.org", kToday);
    AddMail(delivery, false, "ann@example.org", kToday);
    AddMail(sub, true, "ann@example.org", kToday - 364);
    AddMail(sub, true, "ann@example.org", kToday - 365);   // a day too old
    AddMail(delivery, true, "ann@example.org", kToday + 1); // after today
    AddMail(delivery, true, "bob@example.org", kToday - 2); // filed by hand
    AddMail(delivery, true, "ann@example.org", kToday - 3, false);

    CDeliveryActivityCounts counts(kToday);
    counts.CountDelivery(*delivery);

    EXPECT_EQ(counts.GetLength(), 365);
    // The kept days include today, so 365 of them reach back to today - 364.
    EXPECT_EQ(counts.GetStart(), kToday - 364);
    // A count of -1 means a day outside the known range, 0 a known day without matching mail.
    // Today - 2 gives 0 because its mail is from another address, and today - 3 because its mail
    // has no date.
    struct Case {
        bool received;
        CCalDate date;
        int64_t count;
    } cases[] = {
        {true, kToday, 1},       {false, kToday, 2},      {true, kToday - 364, 1}, {true, kToday - 365, -1},
        {true, kToday + 1, -1},  {true, kToday - 2, 0},   {true, kToday - 3, 0},   {false, kToday - 364, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(counts.GetDayCount(c.received, c.date), c.count)
            << (c.received ? "received " : "sent ") << FormatDate(c.date, false);
    // Months before the current one, not months shown: 364 days before 15 March 2024 is 17 March
    // 2023, twelve months back.
    EXPECT_EQ(counts.GetMonthsAvailable(), 12);
}

TEST_F(DeliveryActivityTest, ABusyDayCountsPastOneByte)
{
    // 300 is more than the 255 a byte can hold; a byte counter would wrap to 44.
    for (int i = 0; i < 300; ++i)
        AddMail(delivery, true, "ann@example.org", kToday - 1);
    CDeliveryActivityCounts counts(kToday);
    counts.CountDelivery(*delivery);
    EXPECT_EQ(counts.GetDayCount(true, kToday - 1), 300);
    EXPECT_EQ(counts.GetDayCount(false, kToday - 1), 0);
    // The range begins at the oldest counted message, here yesterday, so it holds two days and not
    // the full 365. Both lie in March, hence no earlier month.
    EXPECT_EQ(counts.GetLength(), 2);
    EXPECT_EQ(counts.GetMonthsAvailable(), 0);
}

TEST_F(DeliveryActivityTest, NoMailLeavesEveryDayWithoutInformation)
{
    CDeliveryActivityCounts counts(kToday);
    counts.CountDelivery(*delivery);
    // Without counted mail the range is empty, so even today answers -1 and not 0.
    EXPECT_EQ(counts.GetLength(), 0);
    EXPECT_EQ(counts.GetDayCount(true, kToday), -1);
    EXPECT_EQ(counts.GetMonthsAvailable(), 0);
    // A day takes three columns: its number, received, sent. With Sunday as day 0, Friday the 1st
    // begins at 5 * 3 = 15.
    const CActivityMonth march = CActivityMonth::Make(3, 2024);
    int64_t count = 0;
    // 1 March 2024 is a Friday: its received cell is column 16 of the first row.
    EXPECT_EQ(ClassifyActivityCell(march, counts, 0, 16, count), ActivityCell::NoInformation);
}

// A grid row has 21 columns, seven days of three from Sunday on. The end column lies just past the
// last day in the last row. February 2000 starts on a Tuesday, so its first column is 6; two blank
// days and 29 dates make 31 places, which need 5 rows, and the 3 places in the last row end at
// column 9.
TEST(DeliveryActivityMonthTest, GridsFollowTheCalendar)
{
    // Months 0 and 13 roll over into December of the year before and January of the year after.
    // 2000 and 1900 test the century rule for leap years.
    struct Case {
        int month, year;
        int shownMonth, shownYear, firstColumn, endColumn, rows, days;
    } cases[] = {
        {2, 2000, 2, 2000, 3 * 2, 3 * 3, 5, 29},  // Tuesday 1st, 29 days to a Tuesday
        {2, 1900, 2, 1900, 3 * 4, 3 * 4, 5, 28},  // Thursday to a Wednesday
        {2, 2004, 2, 2004, 3 * 0, 3 * 1, 5, 29},  // Sunday to a Sunday
        {0, 2024, 12, 2023, 3 * 5, 3 * 1, 6, 31}, // December 2023: Friday to a Sunday
        {13, 2023, 1, 2024, 3 * 1, 3 * 4, 5, 31}, // January 2024: Monday to a Wednesday
        {8, 2026, 8, 2026, 3 * 6, 3 * 2, 6, 31},  // Saturday 1st, 31 days to a Monday
        {10, 2026, 10, 2026, 3 * 4, 21, 5, 31},   // ends on a Saturday
    };
    for (const Case& c : cases) {
        const CActivityMonth grid = CActivityMonth::Make(c.month, c.year);
        SCOPED_TRACE(std::to_string(c.month) + "/" + std::to_string(c.year));
        EXPECT_EQ(grid.month, c.shownMonth);
        EXPECT_EQ(grid.year, c.shownYear);
        EXPECT_EQ(grid.firstColumn, c.firstColumn);
        EXPECT_EQ(grid.endColumn, c.endColumn);
        EXPECT_EQ(grid.rows, c.rows);
        EXPECT_EQ(grid.DayAt(0, grid.firstColumn), 1);
        // Three columns back from the end is the number column of the last day.
        EXPECT_EQ(grid.DayAt(grid.rows - 1, grid.endColumn - 3), c.days);
        // For October 2026 the end column is 21, past the row itself, and must still count as
        // outside.
        EXPECT_TRUE(grid.IsOutside(grid.rows - 1, grid.endColumn)) << (grid.endColumn < 21);
    }
}

TEST_F(DeliveryActivityTest, CellsShowDayNumbersCountsAndTheFuture)
{
    AddMail(delivery, true, "ann@example.org", CCalDate(12, 3, 2024));
    AddMail(delivery, false, "ann@example.org", CCalDate(12, 3, 2024));
    // The oldest message, so the known days begin on 10 March.
    AddMail(delivery, true, "ann@example.org", CCalDate(10, 3, 2024));
    CDeliveryActivityCounts counts(kToday);
    counts.CountDelivery(*delivery);
    const CActivityMonth march = CActivityMonth::Make(3, 2024); // Friday 1st: first column 15
    // Row and column of a day: 12 March is a Tuesday in the third row.
    struct Case {
        int row, column;
        ActivityCell cell;
        int64_t count;
    } cases[] = {
        {0, 0, ActivityCell::Outside, 0},        {0, 15, ActivityCell::DayNumber, 0},
        {2, 7, ActivityCell::Received, 1},       {2, 8, ActivityCell::Sent, 1},
        {2, 1, ActivityCell::Received, 1},       {2, 2, ActivityCell::NoActivity, 0},
        {1, 16, ActivityCell::NoInformation, -1}, {2, 16, ActivityCell::NoActivity, 0},
        {2, 19, ActivityCell::Future, 0},        {5, 3, ActivityCell::Outside, 0},
    };
    for (const Case& c : cases) {
        int64_t count = 0;
        EXPECT_EQ(ClassifyActivityCell(march, counts, c.row, c.column, count), c.cell) << c.row << "," << c.column;
        EXPECT_EQ(count, c.count) << c.row << "," << c.column;
    }
}

TEST(DeliveryActivityScrollTest, TheWindowNeverPassesTheCurrentMonth)
{
    const int a = 8;
    // Positions run from 0 to a - 2 = 6, and a page is 3. The move is the distance really gone
    // after clipping: a page down from 4 stops at 6 and moves 2.
    struct Case {
        ActivityScroll code;
        int position;
        int after, move;
    } cases[] = {
        {ActivityScroll::LineUp, 0, 0, 0},   {ActivityScroll::LineUp, 4, 3, -1},  {ActivityScroll::LineDown, 6, 6, 0},
        {ActivityScroll::LineDown, 5, 6, 1}, {ActivityScroll::PageUp, 2, 0, -2},  {ActivityScroll::PageUp, 5, 2, -3},
        {ActivityScroll::PageDown, 3, 6, 3}, {ActivityScroll::PageDown, 4, 6, 2}, {ActivityScroll::Other, 4, 4, 0},
    };
    for (const Case& c : cases) {
        const CActivityScrollStep step = ScrollActivity(c.code, c.position, a, 0);
        EXPECT_EQ(step.position, c.after) << int(c.code) << " at " << c.position;
        EXPECT_EQ(step.move, c.move) << int(c.code) << " at " << c.position;
    }
    int month = 0, year = 0;
    ActivityThumbMonth(3, 2024, a, a - 2, 0, month, year); // the largest position: the current month
    EXPECT_EQ(month * 10000 + year, 3 * 10000 + 2024);
    // Position 0 lies 6 months before the largest position, and the last argument 2 adds two more:
    // March 2024 less 8 months is July 2023.
    ActivityThumbMonth(3, 2024, a, 0, 2, month, year);
    EXPECT_EQ(month * 10000 + year, 7 * 10000 + 2023);
}

} // namespace
