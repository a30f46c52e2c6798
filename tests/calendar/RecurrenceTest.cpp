/*
 * Checks which dates a recurrence rule gives, and how rules are excepted, compared, stored and
 * judged for a handheld. Many tests build a rule with Rule and list its dates in one of two ways:
 * Walk steps a cursor from date to date, Scan asks OccursOn about each day in turn. The random
 * test demands that both lists agree, and a table pins single walks. A rule does not hold its
 * start, so the caller passes the start in, and exceptions are kept as day offsets from it.
 */
#include "calendar/CalDataRecurrence.h"

#include <random>

#include "CalendarFixture.h"

namespace {

class RecurrenceTest : public CalendarTest
{
protected:
    // The start is listed before the cursor is asked, so it appears even when the rule does not
    // match it. An empty date from Next ends the walk. The limit counts the start: 3 gives the
    // start and two more.
    static std::vector<CCalDate> Walk(const CTaskRecurrence& rule, const CCalDate& start, size_t limit = 100000)
    {
        std::vector<CCalDate> dates{start};
        CRecurrenceCursor cursor;
        rule.StartCursor(cursor, start, start);
        for (CCalDate d = rule.Next(cursor); !d.IsEmpty() && dates.size() < limit; d = rule.Next(cursor))
            dates.push_back(d);
        return dates;
    }
    // Asks only about days from 1971 to the end of 2036, so a start or an until outside these
    // years would make it differ from Walk.
    static std::vector<CCalDate> Scan(const CTaskRecurrence& rule, const CCalDate& start)
    {
        std::vector<CCalDate> dates;
        for (CCalDate d(1, 1, 1971); d <= CCalDate(31, 12, 2036); ++d)
            if (rule.OccursOn(start, d)) dates.push_back(d);
        return dates;
    }
    static CTaskRecurrence Rule(int kind, int interval, std::uint16_t mask, CCalDate until = CCalDate(1, 1, 2036))
    {
        CTaskRecurrence rule;
        rule.SetRule(kind, interval, mask);
        rule.SetUntil(until);
        return rule;
    }
};

std::string Text(const std::vector<CCalDate>& dates)
{
    std::string text;
    for (const CCalDate& d : dates) text += d.Format("%Y-%m-%d ");
    return text;
}

// Weekday 0 is Sunday. Days({1, 4}) gives 0x02 | 0x10 = 0x12; a shift of 5 puts the weekdays above
// the five week bits of a months-by-week mask, so Days({3}, 5) is 0x100.
constexpr std::uint16_t Days(std::initializer_list<int> weekdays, int shift = 0)
{
    std::uint16_t mask = 0;
    for (int w : weekdays) mask |= static_cast<std::uint16_t>(1u << (w + shift));
    return mask;
}

// The walk equals a day-by-day scan of the occurrence test for rules of every kind.
TEST_F(RecurrenceTest, WalkEqualsTheOccurrenceTest)
{
    // The fixed seed repeats the same draws in each run; an added draw changes the cases after it.
    std::mt19937 random(71);
    const int intervals[] = {1, 2, 3, 5, 12, 31};
    int checked = 0;
    for (int kind = 0; kind <= 5; ++kind) {
        for (int interval : intervals) {
            for (int variant = 0; variant < 3; ++variant) {
                std::uint16_t mask = 0;
                switch (kind) {
                case RK_WEEKS:
                    mask = static_cast<std::uint16_t>(random() & 0x7F);
                    if (variant == 1) mask |= kRecurFirstWeek;
                    if (variant == 2) mask |= kRecurLastWeek | (random() & 1 ? kRecurFirstWeek : 0);
                    break;
                case RK_MONTHS_BY_WEEK:
                    mask = static_cast<std::uint16_t>(random() & 0x3FFF);
                    if (variant == 0) mask = static_cast<std::uint16_t>((1u << 4) | (1u << 5));  // 5th Sunday
                    break;
                // Shorter months have no day 31; there the rule falls on the last day of the
                // month, such as 28 February 2007.
                case RK_MONTHS_ON_DAY: mask = static_cast<std::uint16_t>(variant == 0 ? 31 : 1 + random() % 31); break;
                case RK_YEARS_ON_DATE:
                    // The month takes the low four bits and the day those above: 29 February is 2
                    // | (29 << 4) = 466. Random days stop at 28, which every month has.
                    mask = variant == 0 ? static_cast<std::uint16_t>(2 | (29 << 4))
                                        : static_cast<std::uint16_t>((1 + random() % 12) | ((1 + random() % 28) << 4));
                    break;
                default: break;
                }
                const CCalDate start = CCalDate(1, 1, 1971) + static_cast<int>(random() % (60 * 365));
                // Without the cap the walk could find dates Scan does not reach: a start in
                // December 2030 plus 3999 days lies in 2041.
                const CCalDate until =
                    variant == 2 ? std::min(start + static_cast<int>(random() % 4000), CCalDate(31, 12, 2036)) : CCalDate(1, 1, 2036);
                CTaskRecurrence rule = Rule(kind, interval, mask, until);
                std::vector<CCalDate> plain = Scan(rule, start);
                // Except a few occurrences and a few days that are none.
                for (int e = 0; e < 4 && plain.size() > 2; ++e) {
                    // Index 0 is the start, which cannot be excepted. The size test in the loop
                    // head also keeps the divisor above zero.
                    rule.SetExceptionDate(start, plain[1 + random() % (plain.size() - 1)], true);
                    rule.SetExceptionDate(start, start + static_cast<int>(1 + random() % 900), true);
                }
                const std::vector<CCalDate> scanned = Scan(rule, start);
                const std::vector<CCalDate> walked = Walk(rule, start);
                ASSERT_EQ(Text(walked), Text(scanned))
                    << "kind " << kind << " interval " << interval << " mask " << mask << " start "
                    << start.Format("%Y-%m-%d") << " until " << until.Format("%Y-%m-%d");
                ++checked;
            }
        }
    }
    EXPECT_EQ(checked, 6 * 6 * 3);
}

struct WalkCase {
    const char* name;
    int kind;
    int interval;
    std::uint16_t mask;
    CCalDate start;
    CCalDate until;
    std::vector<CCalDate> first;   // the walk's first dates
};

TEST_F(RecurrenceTest, WalksOfThePartsRules)
{
    // A monthly day 31 moves to the end of a short month, while 29 February yearly skips the years
    // without it. With the last-week bit a weeks rule counts its interval in months: 3 gives
    // January, April, July, October. The fifth Sunday passes over months with only four, so from
    // February 2007 in steps of two it meets April, then December.
    const WalkCase cases[] = {
        {"every 2 days", RK_DAYS, 2, 0, {1, 3, 2007}, {9, 3, 2007},
         {{1, 3, 2007}, {3, 3, 2007}, {5, 3, 2007}, {7, 3, 2007}, {9, 3, 2007}}},
        {"Mon+Thu every 2 weeks from a Wednesday", RK_WEEKS, 2, Days({1, 4}), {7, 3, 2007}, {1, 1, 2036},
         {{7, 3, 2007}, {8, 3, 2007}, {19, 3, 2007}, {22, 3, 2007}, {2, 4, 2007}}},
        {"monthly on day 31", RK_MONTHS_ON_DAY, 1, 31, {31, 1, 2007}, {1, 1, 2036},
         {{31, 1, 2007}, {28, 2, 2007}, {31, 3, 2007}, {30, 4, 2007}}},
        {"day 15 every 12 months", RK_MONTHS_ON_DAY, 12, 15, {15, 12, 2007}, {1, 1, 2036},
         {{15, 12, 2007}, {15, 12, 2008}, {15, 12, 2009}}},
        {"5th Sunday every 2 months from a Thursday", RK_MONTHS_BY_WEEK, 2, (1u << 4) | (1u << 5), {1, 2, 2007},
         {1, 1, 2036}, {{1, 2, 2007}, {29, 4, 2007}, {30, 12, 2007}, {29, 6, 2008}}},
        {"Monday in the last week every 3 months", RK_WEEKS, 3, Days({1}) | kRecurLastWeek, {1, 1, 2007},
         {1, 1, 2036}, {{1, 1, 2007}, {29, 1, 2007}, {30, 4, 2007}, {30, 7, 2007}, {29, 10, 2007}}},
        {"29 February yearly", RK_YEARS_ON_DATE, 1, 2 | (29 << 4), {29, 2, 2004}, {1, 1, 2036},
         {{29, 2, 2004}, {29, 2, 2008}, {29, 2, 2012}, {29, 2, 2016}}},
        {"first and last day monthly", RK_MONTHS_BY_WEEK, 1, kRecurFirstDay | kRecurLastDay, {15, 1, 2007},
         {1, 1, 2036}, {{15, 1, 2007}, {31, 1, 2007}, {1, 2, 2007}, {28, 2, 2007}}},
        {"kind 5", 5, 1, 0, {1, 1, 2007}, {1, 1, 2036}, {{1, 1, 2007}}},
    };
    for (const WalkCase& c : cases) {
        const CTaskRecurrence rule = Rule(c.kind, c.interval, c.mask, c.until);
        // Day rules and kind 5 may return one date more than expected, which shows a walk that
        // does not end: the first row must stop at 5 dates under a limit of 6. Other rows run on
        // and are cut.
        std::vector<CCalDate> walked = Walk(rule, c.start, c.first.size() + (c.kind == RK_DAYS || c.kind == 5));
        if (c.kind != RK_DAYS && c.kind != 5) walked.resize(std::min(walked.size(), c.first.size()));
        EXPECT_EQ(Text(walked), Text(c.first)) << c.name;
    }
}

TEST_F(RecurrenceTest, WalksEndAtTheLastYearADateHolds)
{
    // No date follows 31 December 65535, so a walk has to end there and must not go on from a
    // small year.
    const CCalDate start(1, 1, 65530);
    const CCalDate until(31, 12, 65535);
    const CTaskRecurrence rules[] = {
        Rule(RK_DAYS, 31, 0, until),         Rule(RK_WEEKS, 5, 0x41, until),
        Rule(RK_WEEKS, 7, 0x41 | kRecurLastWeek, until), Rule(RK_MONTHS_BY_WEEK, 11, 0x10 | (1u << 6), until),
        Rule(RK_MONTHS_ON_DAY, 7, 31, until), Rule(RK_YEARS_ON_DATE, 2, 2 | (29 << 4), until),
    };
    for (const CTaskRecurrence& rule : rules) {
        const std::vector<CCalDate> dates = Walk(rule, start);
        EXPECT_LT(dates.size(), 3000u) << rule.Kind();
        EXPECT_LE(dates.back(), until) << rule.Kind();
        EXPECT_GE(dates.back(), start) << rule.Kind();
    }
}

TEST_F(RecurrenceTest, ExceptionsRemoveOneDayAndNeverTheStart)
{
    const CCalDate start(1, 3, 2007);
    CTaskRecurrence rule = Rule(RK_DAYS, 1, 0);
    rule.SetExceptionDate(start, start, true);
    EXPECT_TRUE(rule.Exceptions().empty());
    // Added out of order and one of them twice; the rule keeps them sorted and single, so 2 and 3
    // March become offsets 1 and 2.
    rule.SetExceptionDate(start, CCalDate(3, 3, 2007), true);
    rule.SetExceptionDate(start, CCalDate(2, 3, 2007), true);
    rule.SetExceptionDate(start, CCalDate(3, 3, 2007), true);
    EXPECT_EQ(rule.Exceptions(), (std::vector<std::int32_t>{1, 2}));
    EXPECT_EQ(Text(Walk(rule, start, 3)), Text({start, {4, 3, 2007}, {5, 3, 2007}}));
    EXPECT_TRUE(rule.IsException(start, CCalDate(2, 3, 2007)));
    rule.SetExceptionDate(start, CCalDate(2, 3, 2007), false);
    rule.SetExceptionDate(start, CCalDate(9, 3, 2007), false);
    EXPECT_EQ(rule.Exceptions(), (std::vector<std::int32_t>{2}));
    EXPECT_TRUE(rule.OccursOn(start, CCalDate(2, 3, 2007)));
}

TEST_F(RecurrenceTest, Validity)
{
    EXPECT_TRUE(Rule(RK_WEEKS, 1, 1).IsValid());
    EXPECT_FALSE(Rule(RK_WEEKS, 0, 1).IsValid());
    EXPECT_FALSE(Rule(6, 1, 0).IsValid());
    EXPECT_FALSE(CTaskRecurrence().IsValid());            // fresh: kind 7, no until
    EXPECT_FALSE(Rule(RK_DAYS, 1, 0, CCalDate()).IsValid());
    CTaskRecurrence done = Rule(RK_DAYS, 1, 0);
    // There is no 30 February. A done-through date that was not set passes, as the first check
    // shows.
    done.SetDoneThrough(CCalDate(30, 2, 2007));
    EXPECT_FALSE(done.IsValid());
}

TEST_F(RecurrenceTest, SameRuleComparesTheKindsBits)
{
    // The kind decides which mask bits count: for weeks the first-week bit does and the last-week
    // bit does not, and for a day of the month 0x100 is ignored.
    EXPECT_TRUE(Rule(RK_WEEKS, 1, 0x03).IsSameRule(Rule(RK_WEEKS, 1, 0x03 | kRecurLastWeek)));
    EXPECT_FALSE(Rule(RK_WEEKS, 1, 0x03).IsSameRule(Rule(RK_WEEKS, 1, 0x03 | kRecurFirstWeek)));
    EXPECT_TRUE(Rule(RK_MONTHS_ON_DAY, 1, 5).IsSameRule(Rule(RK_MONTHS_ON_DAY, 1, 5 | 0x100)));
    EXPECT_FALSE(Rule(RK_DAYS, 1, 0).IsSameRule(Rule(RK_DAYS, 2, 0)));
    EXPECT_FALSE(Rule(RK_DAYS, 1, 0).IsSameRule(Rule(RK_DAYS, 1, 0, CCalDate(2, 1, 2036))));
}

TEST_F(RecurrenceTest, OldMonthsByWeekMasks)
{
    // Week bits 0-3, weekdays 4-10, first and last day 11-12.
    const std::uint16_t old = 0x0005 | (0x41 << 4) | (1u << 12);
    // The old form has four week bits and the current one five, so the bits above them move up by
    // one place.
    const std::uint16_t mask = CTaskRecurrence::MaskFromOldMonthsByWeek(old);
    EXPECT_EQ(mask, 0x0005 | (0x41 << 5) | kRecurLastDay);
    EXPECT_EQ(CTaskRecurrence::MaskToOldMonthsByWeek(mask), old);
    // The old form has no bit for the fifth week, which is written as the fourth.
    EXPECT_EQ(CTaskRecurrence::MaskToOldMonthsByWeek(0x10 | (1u << 5)), 0x08 | (1u << 4));
}

TEST_F(RecurrenceTest, StoredFormByVersion)
{
    const CCalDate start(1, 3, 2007);
    CTaskRecurrence rule = Rule(RK_MONTHS_BY_WEEK, 2, 0x0003 | (0x02 << 5), CCalDate(29, 2, 2008));
    rule.SetDoneThrough(CCalDate(1, 4, 2007));
    rule.SetExceptionDate(start, CCalDate(5, 3, 2007), true);
    const std::vector<BYTE> current = Store(rule, 93);
    // Dates are day, month and a two-byte year, low byte first: 0xD8, 7 is 0x07D8 = 2008. The mask
    // 0x43 follows the second date. Then comes an MFC object: new-class tag 0xFFFF, schema 0, name
    // length 11, the class name, a count of 1 and the offset 4 for 5 March.
    const std::vector<BYTE> golden = {0x12, 29, 2, 0xD8, 7, 1, 4, 0xD7, 7, 0x43, 0x00,
                                      0xFF, 0xFF, 0x00, 0x00, 0x0B, 0x00, 'C', 'D', 'W', 'o', 'r', 'd', 'A',
                                      'r', 'r', 'a', 'y', 0x01, 0x00, 0x04, 0x00, 0x00, 0x00};
    EXPECT_EQ(current, golden);
    for (int version : {93, 88, 87, 58, 57, 48}) {
        CTaskRecurrence read;
        // Starts at 1 so that the check for 0 cannot pass on an untouched value.
        ULONGLONG left = 1;
        Load(read, Store(rule, version), version, &left);
        EXPECT_EQ(left, 0u) << version;
        // Holds below version 58 too, where no exceptions come back, so IsSameRule does not
        // compare them.
        EXPECT_TRUE(read.IsSameRule(rule)) << version;
        EXPECT_EQ(read.DoneThrough(), rule.DoneThrough());
        EXPECT_EQ(read.Exceptions().size(), version >= 58 ? 1u : 0u) << version;
    }
    const std::vector<BYTE> old = Store(rule, 80);
    ASSERT_EQ(old.size(), 12u + 6u + 11u + 2u + 4u);
    EXPECT_EQ(old[0], old[1]);
    // Version 80 has the mask in the old layout: 0x03 | 0x20 = 0x23.
    EXPECT_EQ(old[10] | (old[11] << 8), 0x0003 | (0x02 << 4));
}

TEST_F(RecurrenceTest, DamagedExceptionsAreRefused)
{
    CTaskRecurrence rule = Rule(RK_DAYS, 1, 0);
    rule.SetExceptionDate(CCalDate(1, 3, 2007), CCalDate(5, 3, 2007), true);
    rule.SetExceptionDate(CCalDate(1, 3, 2007), CCalDate(9, 3, 2007), true);
    const std::vector<BYTE> good = Store(rule, 93);
    // The offsets 4 and 8 are written last, four bytes each.
    const size_t firstOffset = good.size() - 8;
    struct Damage { const char* name; std::vector<BYTE> bytes; };
    std::vector<Damage> damages;
    // Each call starts from the good bytes. Offsets must be at least 1 and strictly rising, and
    // each pair below breaks that.
    auto set = [&](const char* name, std::int32_t first, std::int32_t second) {
        std::vector<BYTE> bytes = good;
        std::memcpy(&bytes[firstOffset], &first, 4);
        std::memcpy(&bytes[firstOffset + 4], &second, 4);
        damages.push_back({name, bytes});
    };
    set("zero", 0, 4);
    set("negative", -3, 4);
    set("unsorted", 8, 4);
    set("duplicate", 4, 4);
    damages.push_back({"short", std::vector<BYTE>(good.begin(), good.end() - 3)});
    for (const Damage& d : damages) {
        CTaskRecurrence read;
        EXPECT_THROW(Load(read, d.bytes, 93), CArchiveException) << d.name;
    }
}

TEST_F(RecurrenceTest, HandheldCompatibility)
{
    // A Wednesday among the first seven days of its month: the first Wednesday and day 7 fall on
    // it, the second Wednesday (14 March) and day 8 do not.
    const CCalDate wednesday(7, 3, 2007);
    const char* conform =
        "For compability with Palm Datebook task's start date must conform with recurrence settings of this task.";
    const char* first = "For compability with Palm Datebook task's start date must be equal to first occurrence of this task.";
    const std::tuple<CTaskRecurrence, std::string> cases[] = {
        {Rule(RK_DAYS, 3, 0), ""},
        {Rule(RK_WEEKS, 1, Days({3})), ""},
        {Rule(RK_WEEKS, 1, Days({1})), conform},
        {Rule(RK_WEEKS, 1, Days({3}) | kRecurFirstWeek),
         "Palm Datebook doesn't support 1st Day and Last Day in Monthly recurrences."},
        {Rule(RK_WEEKS, 1, Days({3}) | kRecurLastWeek),
         "Palm Datebook doesn't support 1st Day and Last Day in Monthly recurrences."},
        {Rule(RK_WEEKS, 1, Days({3}) | kRecurFirstDay), ""},
        {Rule(RK_MONTHS_BY_WEEK, 1, 0x01 | Days({3}, 5)), ""},
        {Rule(RK_MONTHS_BY_WEEK, 1, 0x02 | Days({3}, 5)), first},
        {Rule(RK_MONTHS_BY_WEEK, 1, 0x03 | Days({3}, 5)),
         "Palm Datebook supports only one day per month in Monthly recurrences!"},
        {Rule(RK_MONTHS_ON_DAY, 1, 7), ""},
        {Rule(RK_MONTHS_ON_DAY, 1, 8), first},
        {Rule(RK_YEARS_ON_DATE, 1, 3 | (7 << 4)), ""},
        {Rule(RK_YEARS_ON_DATE, 1, 3 | (8 << 4)), first},
        {Rule(5, 1, 0), "Recurring events of this type are not supported by Palm Datebook yet."},
    };
    for (const auto& [rule, text] : cases)
        EXPECT_EQ(rule.HandheldCompatibilityText(wednesday), text) << int(rule.Kind()) << " " << rule.Mask();
    // 29 April 2007 is the fifth Sunday of its month, so the start fits the rule, yet the fifth
    // week is refused.
    EXPECT_EQ(Rule(RK_MONTHS_BY_WEEK, 1, 0x10 | Days({0}, 5)).HandheldCompatibilityText(CCalDate(29, 4, 2007)), first);
}

} // namespace
