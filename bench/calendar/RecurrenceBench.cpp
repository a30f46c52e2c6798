// Stepping 100,000 occurrences of a weekly rule (Monday, Wednesday, Friday) with an exception on
// every tenth occurrence, one core. Target: under 50 ms. Also reading a task list of 50,000 tasks,
// validated and put in order (the calendar's Selector items are not part of it yet).

#include <benchmark/benchmark.h>

#include "calendar/CalDataRecurrence.h"
#include "calendar/CalDataTaskList.h"
#include "foundation/Threads.h"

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

void BM_LoadTaskList(benchmark::State& state)
{
    CGlobalData context;
    SetThreadContext(&context);
    CTaskList list;
    const CTime first(2010, 1, 1, 8, 0, 0);
    for (int i = 0; i < 50000; ++i) {
        auto* task = new CTask(first + 3600L * (i % 9000) * 7, first + 3600L * ((i % 9000) * 7 + 1));
        task->SetText("Meeting about the quarterly figures " + std::to_string(i));
        if (i % 5 == 0) {
            auto rule = std::make_unique<CTaskRecurrence>();
            rule->SetRule(RK_WEEKS, 1, 0x2A);
            rule->SetUntil(CCalDate(1, 1, 2036));
            task->SetRecurrence(std::move(rule));
        }
        list.InsertSorted(task);
    }
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        list.Serialize(ar);
        ar.Close();
    }
    std::vector<BYTE> bytes(static_cast<size_t>(file.GetLength()));
    file.SeekToBegin();
    file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    SetReadVersion(KvbCurrentVersion);
    for (auto _ : state) {
        CMemFile in(bytes.data(), bytes.size());
        CArchive ar(&in, CArchive::load);
        CTaskList read;
        read.Serialize(ar);
        if (read.GetCount() != 50000) state.SkipWithError("tasks lost");
    }
    SetThreadContext(nullptr);
}

} // namespace

BENCHMARK(BM_StepWeeklyWithExceptions)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadTaskList)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
