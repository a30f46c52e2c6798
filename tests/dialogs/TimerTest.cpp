#include "dialogs/Timer.h"

#include <gtest/gtest.h>

namespace {

// A clock that the test moves by hand.
class TimerState : public testing::Test
{
protected:
    CHighResTime At(double seconds) const
    {
        return start + CHighResTimeSpan(static_cast<std::int64_t>(seconds * kHighTimeUnitsPerSecond));
    }
    static CHighResTimeSpan Length(int hours, int minutes, int seconds)
    {
        CHighResTimeSpan span;
        span.SetSpan(0, hours, minutes, seconds);
        return span;
    }

    const CHighResTime start = CHighResTime::FromParts({2026, 12, 16, 10, 0, 0});
    CTimerState timer;
};

TEST_F(TimerState, StoppingHoldsTheSecondReachedAndStartingGoesOnFromIt)
{
    timer.Reset(At(0));
    EXPECT_EQ(timer.GetDisplayText(At(3)), "00:00:00.0") << "not running";
    timer.StartStop(At(0));
    EXPECT_EQ(timer.GetDisplayText(At(7.95)), "00:00:07.9");
    timer.StartStop(At(7.95));
    EXPECT_FALSE(timer.IsRunning());
    EXPECT_EQ(timer.GetDisplayText(At(20)), "00:00:07.0");
    EXPECT_EQ(timer.GetCopyText(At(20)), "00:00:07");
    timer.StartStop(At(20));
    EXPECT_EQ(timer.GetDisplayText(At(22.5)), "00:00:09.5");
    // Reset while running starts again from zero, still running.
    timer.Reset(At(30));
    EXPECT_TRUE(timer.IsRunning());
    EXPECT_EQ(timer.GetDisplayText(At(31.25)), "00:00:01.2");
    // A day and more shows the hours of the day.
    EXPECT_EQ(timer.GetCopyText(At(30 + 25 * 3600 + 61)), "01:01:01");
}

TEST_F(TimerState, ACountdownEndsAtZeroWithItsAlarmAndReloadsOnTheNextStart)
{
    timer.SetCountdownLength(Length(0, 0, 5));
    timer.SetCountdown(true, At(0));
    timer.Reset(At(0));
    EXPECT_EQ(timer.GetDisplayText(At(0)), "00:00:05.0");
    timer.StartStop(At(0));
    EXPECT_EQ(timer.GetDisplayText(At(1.5)), "00:00:03.5");
    EXPECT_FALSE(timer.IsAlarmDue(At(3.9)));
    EXPECT_TRUE(timer.IsAlarmDue(At(4.2))) << "no whole second left";
    EXPECT_EQ(timer.GetDisplayText(At(60)), "00:00:00.0") << "never below zero";
    EXPECT_TRUE(timer.IsAlarmDue(At(60)));
    timer.StartStop(At(60));
    EXPECT_FALSE(timer.IsAlarmDue(At(61))) << "stopped";
    // Start after the end reloads the picker's length, which may have changed.
    timer.SetCountdownLength(Length(0, 1, 0));
    timer.StartStop(At(70));
    EXPECT_EQ(timer.GetDisplayText(At(71)), "00:00:59.0");
}

TEST_F(TimerState, AnEmptyCountdownIsInItsAlarmAtOnce)
{
    timer.SetCountdown(true, At(0));
    timer.Reset(At(0));
    timer.StartStop(At(0));
    EXPECT_TRUE(timer.IsAlarmDue(At(0)));
}

TEST_F(TimerState, SwitchingToCountdownWhileRunningCountsDownFromTheSecondReached)
{
    timer.Reset(At(0));
    timer.StartStop(At(0));
    timer.SetCountdown(true, At(12.7));
    EXPECT_TRUE(timer.IsRunning());
    EXPECT_EQ(timer.GetDisplayText(At(12.7)), "00:00:12.0");
    EXPECT_EQ(timer.GetDisplayText(At(14.7)), "00:00:10.0");
    timer.SetCountdown(false, At(14.7));
    EXPECT_EQ(timer.GetDisplayText(At(15.7)), "00:00:11.0");
}

TEST(TimerAlarm, StepsAtMostOncePerSecondRedInOddSeconds)
{
    CTimerAlarm alarm;
    const CHighResTime even = CHighResTime::FromParts({2026, 12, 16, 10, 0, 4});
    bool red = true;
    ASSERT_TRUE(alarm.Step(even, red));
    EXPECT_FALSE(red);
    EXPECT_FALSE(alarm.Step(even + CHighResTimeSpan(9'000'000), red)) << "the same second";
    ASSERT_TRUE(alarm.Step(even + CHighResTimeSpan(10'000'000), red));
    EXPECT_TRUE(red);
}

TEST(CounterDisplay, CharactersArePlacedByTheColonRules)
{
    const CCounterMetrics metrics = ComputeCounterMetrics(50, false, 10);
    EXPECT_EQ(metrics.thickness, 3);
    EXPECT_EQ(metrics.length, 17);
    EXPECT_EQ(ComputeCounterMetrics(58, true, 10).length, 17) << "the bar's height less 2 is left out";
    EXPECT_EQ(ComputeCounterMetrics(2, false, 10).thickness, 1);
    const int t = 3, l = 17;
    // "12:05.3": after a digit L + 4t, a colon t + L, after a colon L + 1.
    const std::vector<int> expected = {0, l + 4 * t, 2 * l + 5 * t, 3 * l + 5 * t + 1, 4 * l + 9 * t + 1,
                                       5 * l + 13 * t + 1, 6 * l + 17 * t + 1};
    EXPECT_EQ(CounterCharacterPositions("12:05.3", metrics), expected);
    EXPECT_EQ(CounterCharacterCode('8'), kCounterAllSegments);
    EXPECT_EQ(CounterCharacterCode(' '), 0);
    EXPECT_EQ(CounterCharacterCode('x'), 0);
    EXPECT_EQ(PadCounterText("42", 5), "   42");
    EXPECT_EQ(PadCounterText("123456", 5), "123456");
}

TEST(CounterDisplay, SegmentsPointAndColonHaveTheirLines)
{
    const CCounterMetrics metrics{2, 10};
    // "1" lights b and c.
    const std::vector<CCounterLine> one = {{22, 4, 22, 14}, {22, 18, 22, 26}};
    EXPECT_EQ(CounterLines(CounterCharacterCode('1'), 10, metrics), one);
    EXPECT_EQ(CounterLines(CounterCharacterCode('-'), 0, metrics), (std::vector<CCounterLine>{{4, 16, 10, 16}}));
    EXPECT_EQ(CounterLines(kCounterAllSegments, 0, metrics).size(), 7u);
    EXPECT_EQ(CounterLines(kCounterPoint, 0, metrics), (std::vector<CCounterLine>{{4, 28, 5, 28}}));
    EXPECT_EQ(CounterLines(kCounterColon, 0, metrics),
              (std::vector<CCounterLine>{{8, 10, 9, 10}, {8, 22, 9, 22}}));
}

TEST(CounterDisplay, TheMouseChangesTheNumberWithinItsLimits)
{
    CCounterNumber number;
    number.Click(false);
    EXPECT_EQ(number.number, 0.0) << "a left click at the minimum";
    number.Click(true);
    EXPECT_EQ(number.number, 1.0);
    number.Drag(50, true);
    EXPECT_DOUBLE_EQ(number.number, 1.5);
    number.Drag(500, false);
    EXPECT_EQ(number.number, 100.0);
    number.decimal = true;
    number.Click(false);
    EXPECT_DOUBLE_EQ(number.number, 99.99);
}

} // namespace
