// One alarm pass over a calendar of 50,000 tasks with alarms, 10,000 of them repeating daily or
// weekly since 2015 and done through their last occurrence before today, the rest spread over the
// years around now; one core. Target: under 50 ms.

#include <benchmark/benchmark.h>

#include <memory>

#include "calendar/CalAlarmState.h"
#include "calendar/CalAlarms.h"
#include "calendar/CalData.h"
#include "foundation/Threads.h"

namespace {

void FillAlarmTasks(CCalendarData& calendar, CTime now)
{
    CCalDate today;
    today.SetFromTime(now.GetTime());
    const CTime since(2015, 1, 5, 8, 0, 0);
    for (int i = 0; i < 50000; ++i) {
        CTime start = since + 3600L * 24 * (i % 4400) + 60L * (i % 600);
        auto* task = new CTask(start, start + 1800);
        task->SetText("Review " + std::to_string(i));
        task->SetFlags(task->GetFlags() | TF_ALARM);
        if (i % 5 == 0) {
            auto rule = std::make_unique<CTaskRecurrence>();
            rule->SetRule(i % 2 ? RK_DAYS : RK_WEEKS, 1, i % 2 ? 0 : 0x2A);
            rule->SetUntil(CCalDate(1, 1, 2036));
            task->SetTimes(since, since + 1800);
            task->SetRecurrence(std::move(rule));
            // Done through the last occurrence before today, as marking it done leaves it.
            task->GetRecurrence()->SetDoneThrough(task->LastOccurrenceOnOrBefore(today - 1));
        } else if (start < now) {
            // Passed ones are done: they were dealt with.
            task->SetFlags(task->GetFlags() | TF_DONE);
        }
        calendar.GetTaskList().InsertSorted(task);
    }
}

void BM_AlarmPass(benchmark::State& state)
{
    CGlobalData context;
    SetThreadContext(&context);
    // Before the repeating tasks' hour, so that nothing fires and every pass does the same work.
    const CTime now(2026, 6, 15, 7, 0, 0);
    auto calendar = std::make_unique<CCalendarData>();
    FillAlarmTasks(*calendar, now);
    for (auto _ : state) {
        const bool fired = FindDueTasks(*calendar, now);
        benchmark::DoNotOptimize(fired);
        if (fired || g_pAlarmTask) state.SkipWithError("a task fired");
    }
    calendar.reset();
    SetThreadContext(nullptr);
}

} // namespace

BENCHMARK(BM_AlarmPass)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
