// The time-step commands: each one's change, the limits, ticklers and placeholders left alone.

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "calendar/CalDataTask.h"
#include "calendar_views/TaskSteps.h"

namespace {

// Runs the time-step commands over a table of start and end times on 17 June 2026. ApplyTaskStep
// edits the task in place and returns whether it changed, so a fresh task is built for each row.
CTime T(int hour, int minute, int second = 0) { return CTime(2026, 6, 17, hour, minute, second); }

TEST(TaskStepsTest, EachStepAndItsLimits)
{
    // T builds local times, so the zone has to be set before the table below is filled.
    setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
    tzset();
    // Each step is five minutes. Shortening needs a task longer than that: at exactly five minutes
    // it is refused, at six it leaves one minute. An unknown step number changes nothing and
    // returns false.
    const struct { int step; CTime start, end; bool changed; CTime newStart, newEnd; } cases[] = {
        {kStepIncreaseTime, T(10, 0), T(11, 0), true, T(10, 5), T(11, 5)},
        {kStepDecreaseTime, T(10, 0), T(11, 0), true, T(9, 55), T(10, 55)},
        {kStepIncreaseDuration, T(10, 0), T(11, 0), true, T(10, 0), T(11, 5)},
        {kStepDecreaseDuration, T(10, 0), T(11, 0), true, T(10, 0), T(10, 55)},
        {kStepDecreaseDuration, T(10, 0), T(10, 5), false, T(10, 0), T(10, 5)}, // one step long
        {kStepDecreaseDuration, T(10, 0), T(10, 6), true, T(10, 0), T(10, 1)},  // six minutes: one left
        {kStepShortenFromStart, T(10, 0), T(10, 5), false, T(10, 0), T(10, 5)},
        {kStepShortenFromStart, T(10, 0), T(10, 6), true, T(10, 5), T(10, 6)},
        {kStepExtendStart, T(10, 0), T(11, 0), true, T(9, 55), T(11, 0)},
        {999, T(10, 0), T(11, 0), false, T(10, 0), T(11, 0)},
    };
    for (const auto& c : cases) {
        CTask task(c.start, c.end);
        task.SetText("Task");
        EXPECT_EQ(ApplyTaskStep(task, c.step), c.changed) << c.step;
        EXPECT_EQ(task.GetStart(), c.newStart) << c.step;
        EXPECT_EQ(task.GetEnd(), c.newEnd) << c.step;
    }
    CTask tickler(T(0, 0), T(0, 0));
    tickler.SetFlags(TF_TICKLER);
    CTask slot(T(10, 0), T(11, 0));
    slot.SetFlags(TF_EMPTY);
    // Here false alone would not prove much, so the slot's start is checked as well.
    for (const int step : {kStepIncreaseTime, kStepDecreaseTime, kStepIncreaseDuration, kStepExtendStart}) {
        EXPECT_FALSE(ApplyTaskStep(tickler, step));
        EXPECT_FALSE(ApplyTaskStep(slot, step));
        EXPECT_EQ(slot.GetStart(), T(10, 0));
    }
    EXPECT_STREQ(TaskStepTraceText(kStepDecreaseDuration), "Decrease calendar's task duration");
    // A step without a trace text gives an empty string, not a null pointer, so it can be compared
    // and printed directly.
    EXPECT_STREQ(TaskStepTraceText(kStepExtendStart), "");
}

} // namespace
