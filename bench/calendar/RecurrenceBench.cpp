// Stepping 100,000 occurrences of a weekly rule (Monday, Wednesday, Friday) with an exception on
// every tenth occurrence, one core. Target: under 50 ms.

#include <benchmark/benchmark.h>

#include "calendar/CalDataRecurrence.h"

namespace {

constexpr int kOccurrences = 100000;

void BM_StepWeeklyWithExceptions(benchmark::State& state)
{
    const CCalDate start(1, 1, 1971);
    CTaskRecurrence rule;
    rule.SetRule(RK_WEEKS, 1, (1u << 1) | (1u << 3) | (1u << 5));
    rule.SetUntil(CCalDate(31, 12, 9999));
    CRecurrenceCursor cursor;
    rule.StartCursor(cursor, start, start);
    for (int i = 1; i < kOccurrences * 11 / 10; ++i) {
        const CCalDate next = rule.Next(cursor);
        if (i % 10 == 0) rule.SetExceptionDate(start, next, true);
    }
    for (auto _ : state) {
        rule.StartCursor(cursor, start, start);
        int count = 0;
        for (CCalDate d = start; !d.IsEmpty() && count < kOccurrences; d = rule.Next(cursor)) ++count;
        benchmark::DoNotOptimize(cursor.date);
        if (count < kOccurrences) state.SkipWithError("the rule ended early");
    }
    state.counters["exceptions"] = static_cast<double>(rule.Exceptions().size());
}

} // namespace

BENCHMARK(BM_StepWeeklyWithExceptions)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
