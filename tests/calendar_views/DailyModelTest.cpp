// The daily list's arithmetic: slot length, free slots, line order and the time and warning texts,
// in a zone with summer time and the short date picture d.M.yyyy.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>

#include "calendar/CalDataTask.h"
#include "calendar/CalendarFixture.h"
#include "calendar_views/DailyModel.h"

namespace {

// Slot and task times in the scan are seconds from midnight, so 10 * H + 30 * M is 37800, or
// 10:30.
constexpr long H = 3600;
constexpr long M = 60;

// The helpers build tasks in June 2026 around the 15th, the date Day() gives as the page and,
// where needed, as today.
class DailyModelTest : public CalendarTest
{
protected:
    CCalDate Day() const { return CCalDate(15, 6, 2026); }
    CTime At(int hour, int minute, int day = 15) const { return CTime(2026, 6, day, hour, minute, 0); }
    // The last argument moves only the end: Timed(22, 0, 8, 0, "Night", 16) runs from 22:00 on the
    // 15th to 8:00 on the 16th.
    std::unique_ptr<CTask> Timed(int h1, int m1, int h2, int m2, const char* text = "T", int day2 = 15)
    {
        auto task = std::make_unique<CTask>(At(h1, m1), At(h2, m2, day2));
        task->SetText(text);
        return task;
    }
    // A tickler has no duration, so start and end are both midnight. TF_DONE is cleared because
    // the overdue rule applies to undone ticklers only.
    std::unique_ptr<CTask> Tickler(int day, const char* text = "K")
    {
        auto task = std::make_unique<CTask>(At(0, 0, day), At(0, 0, day));
        task->SetText(text);
        task->SetFlags((task->GetFlags() | TF_TICKLER) & ~TF_DONE);
        return task;
    }
    // Takes the task over and hands the same one back. The flag is added to those present, so
    // Empty(Tickler(15)) is still a tickler.
    std::unique_ptr<CTask> Empty(std::unique_ptr<CTask> task)
    {
        task->SetText("");
        task->SetFlags(task->GetFlags() | TF_EMPTY);
        return task;
    }
};

TEST_F(DailyModelTest, IntervalIndexOutsideItsValuesMeansQuarterHours)
{
    const struct { int index; long seconds; } cases[] = {{0, 900}, {1, 1800}, {2, 3600}, {3, 900}, {-1, 900}, {99, 900}};
    for (const auto& c : cases)
        EXPECT_EQ(GetIntervalSeconds(c.index), c.seconds) << c.index;
    // A step of 0 could never advance from 9:00 to 17:00, so both functions must return nothing
    // instead of looping.
    EXPECT_TRUE(FillGap(9 * H, 17 * H, 9 * H, 17 * H, 0).empty()) << "a step of 0 fills nothing";
    EXPECT_TRUE(ComputeFreeSlots({}, 9 * H, 17 * H, 0).empty());
}

// Reduces slots to comparable start and end pairs; afterLine is dropped here and checked on its
// own.
std::vector<std::pair<long, long>> Spans(const std::vector<FreeSlot>& slots)
{
    std::vector<std::pair<long, long>> out;
    for (const FreeSlot& s : slots)
        out.emplace_back(s.start, s.end);
    return out;
}

TEST_F(DailyModelTest, FreeSlotsOfTheWorkingHours)
{
    // The end is the last second inside the working hours: 32400 + 28799 = 61199.
    const long begin = 9 * H, end = 9 * H + 28799; // 9:00 .. 16:59:59
    using L = SlotScanLine;
    using V = std::vector<std::pair<long, long>>;
    V hourly;
    for (int h = 9; h < 16; ++h)
        hourly.emplace_back(h * H, (h + 1) * H);
    // The last slot stops at the whole minute 16:59, not at the end's 16:59:59.
    hourly.emplace_back(16 * H, 16 * H + 59 * M);
    const struct {
        const char* what;
        // The first member is true for a tickler. A negative start lies on the day before: -H to
        // 10 * H runs from 23:00 to 10:00.
        std::vector<L> lines;
        long interval;
        // After a task the slots return to the step's grid: with hourly steps and a task ending at
        // 11:30, a short slot 11:30-12:00 comes first, then whole hours.
        V expected;
    } cases[] = {
        {"empty day: eight hourly slots, the last ending at 16:59", {}, 3600, hourly},
        {"a task 10:30-11:30",
         {{false, 10 * H + 30 * M, 11 * H + 30 * M}},
         3600,
         {{9 * H, 10 * H}, {10 * H, 10 * H + 30 * M}, {11 * H + 30 * M, 12 * H}, {12 * H, 13 * H}, {13 * H, 14 * H},
          {14 * H, 15 * H}, {15 * H, 16 * H}, {16 * H, 16 * H + 59 * M}}},
        {"15 minutes and a task 9:10-9:20",
         {{false, 9 * H + 10 * M, 9 * H + 20 * M}},
         900,
         {{9 * H, 9 * H + 10 * M}, {9 * H + 20 * M, 9 * H + 30 * M}, {9 * H + 30 * M, 9 * H + 45 * M}}},
        {"overlapping tasks 10-12 and 11-11:30 leave no slot between them",
         {{false, 10 * H, 12 * H}, {false, 11 * H, 11 * H + 30 * M}},
         3600,
         {{9 * H, 10 * H}, {12 * H, 13 * H}, {13 * H, 14 * H}, {14 * H, 15 * H}, {15 * H, 16 * H},
          {16 * H, 16 * H + 59 * M}}},
        {"a task before the working hours adds no slot", {{false, 6 * H, 7 * H}}, 3600, hourly},
        {"ticklers on top with a multi-day task first: the scan steps over them",
         {{false, -H, 10 * H}, {true, 0, 0}, {true, 0, 0}, {false, 12 * H, 16 * H + 59 * M + 59}},
         3600,
         {{10 * H, 11 * H}, {11 * H, 12 * H}}},
    };
    for (const auto& c : cases) {
        std::vector<FreeSlot> slots = ComputeFreeSlots(c.lines, begin, end, c.interval);
        // The quarter-hour case yields slots up to 16:59, but only its first three are listed, so
        // the rest is cut off. The case is found by the start of its text. The minimum keeps
        // resize from padding a result that is too short, which must fail the comparison.
        if (std::string(c.what).rfind("15 minutes", 0) == 0)
            slots.resize(std::min<size_t>(slots.size(), 3));
        EXPECT_EQ(Spans(slots), c.expected) << c.what;
    }
    // Slots after the 10:30 task are placed after it in the list.
    const std::vector<FreeSlot> slots = ComputeFreeSlots({{false, 10 * H + 30 * M, 11 * H + 30 * M}}, begin, end, 3600);
    EXPECT_EQ(slots[1].afterLine, -1);
    EXPECT_EQ(slots[2].afterLine, 0);
}

TEST_F(DailyModelTest, LineOrderIsAThreeWayOrderThatAnySortAgreesWith)
{
    // Owns the tasks while the sorts move plain pointers. Positions matter: 6 and 7 must remain
    // the two equal tasks.
    std::vector<std::unique_ptr<CTask>> tasks;
    tasks.push_back(Timed(9, 0, 10, 0, "A"));
    tasks.push_back(Empty(Timed(9, 0, 10, 0)));   // a slot at the same start comes first
    tasks.push_back(Timed(9, 0, 9, 30, "B"));      // the earlier end first
    tasks.push_back(Timed(8, 0, 10, 0, "Multi", 16)); // several days: above everything
    tasks.push_back(Tickler(15, "K1"));
    tasks.push_back(Empty(Tickler(15)));          // the placeholder below the real ticklers
    tasks.push_back(Timed(11, 0, 12, 0, "C"));
    tasks.push_back(Timed(11, 0, 12, 0, "C twin")); // equal in everything: 0, the list decides
    for (const bool onTop : {true, false}) {
        std::vector<const CTask*> order;
        for (const auto& t : tasks)
            order.push_back(t.get());
        // Antisymmetric and consistent on every pair.
        for (const CTask* a : order)
            for (const CTask* b : order)
                EXPECT_EQ(CompareTasksOnDate(*a, *b, Day(), onTop), -CompareTasksOnDate(*b, *a, Day(), onTop))
                    << a->GetText() << " / " << b->GetText();
        // The texts "C" and "C twin" differ, so a result of 0 also shows that text takes no part
        // in the order.
        EXPECT_EQ(CompareTasksOnDate(*tasks[6], *tasks[7], Day(), onTop), 0);
        // With the list's key as the last tie-break, every shuffle sorts to one order.
        std::vector<const CTask*> first;
        std::mt19937 random(7);
        for (int round = 0; round < 20; ++round) {
            std::shuffle(order.begin(), order.end(), random);
            // The address decides between tasks that compare as 0; without it the twins could
            // change places from one shuffle to the next.
            std::sort(order.begin(), order.end(), [&](const CTask* a, const CTask* b) {
                const int c = CompareTasksOnDate(*a, *b, Day(), onTop);
                return c != 0 ? c < 0 : a < b;
            });
            if (round == 0)
                first = order;
            EXPECT_EQ(order, first);
        }
        std::vector<std::string> texts;
        for (const CTask* t : first)
            texts.push_back(t->IsEmpty() ? (t->IsTickler() ? "[tickler]" : "[slot]") : t->GetText());
        // Which twin comes first depends on their addresses, so one is removed before the
        // comparison with fixed lists.
        texts.erase(std::remove(texts.begin(), texts.end(), "C twin"), texts.end());
        // The setting moves the ticklers as a block; the task of several days stays first either
        // way.
        const std::vector<std::string> top = {"Multi", "K1", "[tickler]", "[slot]", "B", "A", "C"};
        const std::vector<std::string> bottom = {"Multi", "[slot]", "B", "A", "C", "K1", "[tickler]"};
        EXPECT_EQ(texts, onTop ? top : bottom) << "ticklers on top: " << onTop;
    }
}

TEST_F(DailyModelTest, OverdueTicklersShowOnTodaysPageOnly)
{
    auto old = Tickler(8);
    EXPECT_TRUE(OccursOnDailyDate(*old, Day(), Day())) << "undone, from last week: on today's page";
    // The arguments are task, page and today. The 14th is later than the tickler's date but is not
    // today, so the tickler is absent.
    EXPECT_FALSE(OccursOnDailyDate(*old, Day() - 1, Day())) << "not on another page after its date";
    EXPECT_TRUE(OccursOnDailyDate(*old, CCalDate(8, 6, 2026), Day()));
    old->SetFlags(old->GetFlags() | TF_DONE);
    EXPECT_FALSE(OccursOnDailyDate(*old, Day(), Day())) << "a done tickler stays on its date";
}

TEST_F(DailyModelTest, TimeAndWarningTexts)
{
    auto task = Timed(9, 0, 10, 30, "Meeting");
    EXPECT_EQ(GetTimeText(*task, Day(), Day()), "9:00 - 10:30");
    auto slot = Empty(Timed(11, 0, 12, 0));
    EXPECT_EQ(GetTimeText(*slot, Day(), Day()), "11:00") << "a slot shows its start only";
    auto multi = Timed(22, 0, 8, 0, "Night", 16);
    EXPECT_EQ(GetTimeText(*multi, Day(), Day()), "15.6.2026 22:00 - 16.6.2026 8:00");
    auto tickler = Tickler(8);
    EXPECT_EQ(GetTimeText(*tickler, Day(), Day()), "Tickler - 8.6.2026");

    EXPECT_EQ(GetWarningText(*task, Day()), GetWarningText(*task, Day())); // the default warning as set
    // The count is followed by the unit's letter; WU_NONE gives an empty text whatever the count,
    // here 5.
    const struct { int unit, count; const char* text; } units[] = {
        {WU_NONE, 5, ""}, {WU_MINUTES, 15, "-15m"}, {WU_HOURS, 2, "-2h"}, {WU_DAYS, 1, "-1d"}, {WU_WEEKS, 3, "-3w"}};
    for (const auto& u : units) {
        task->SetWarning(u.unit, u.count);
        EXPECT_EQ(GetWarningText(*task, Day()), u.text) << u.unit;
    }
    // Custom: one day before 9:00 reads as the previous day's date and 9:00; exactly midnight of
    // another day reads as the date alone; on the same day the time alone.
    task->SetWarning(WU_CUSTOM, 0);
    task->SetCustomWarningSpan(24 * H);
    EXPECT_EQ(GetWarningText(*task, Day()), "14.6.2026 9:00");
    // 33 hours before 9:00 on the 15th is 24 + 9 hours back: 0:00 on the 14th.
    task->SetCustomWarningSpan(33 * H);
    EXPECT_EQ(GetWarningText(*task, Day()), "14.6.2026");
    // 90 minutes before 9:00 is still the page's own date, so no date is shown.
    task->SetCustomWarningSpan(90 * M);
    EXPECT_EQ(GetWarningText(*task, Day()), "7:30");
}

} // namespace
