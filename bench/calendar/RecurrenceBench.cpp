// Stepping 100,000 occurrences of a weekly rule (Monday, Wednesday, Friday) with an exception on
// every tenth occurrence, one core. Target: under 50 ms. Also reading a task list of 50,000 tasks,
// validated and put in order, and a calendar record of as many tasks with its Selector items
// (years, months, days and one item per task). Target: under 200 ms.

#include <benchmark/benchmark.h>

#include "calendar/CalDataRecurrence.h"
#include "calendar/CalData.h"
#include "calendar/CalDataTaskList.h"
#include "calendar/CalTaskData.h"
#include "foundation/Threads.h"

namespace {

// Times the stepping of a recurrence cursor through a rule full of exceptions, and the loading of
// a task list and of a whole calendar from bytes in memory. Both loading benchmarks take their
// content from FillTasks and their bytes from Stored, and need a thread context and a read version
// set before they load. A wrong count is reported as an error.
constexpr int kOccurrences = 100000;

void BM_StepWeeklyWithExceptions(benchmark::State& state)
{
    // This date is a Friday, so the start is itself a day of the rule.
    const CCalDate start(1, 1, 1971);
    CTaskRecurrence rule;
    // Bits 1, 3 and 5 stand for Monday, Wednesday and Friday: 2 + 8 + 32 = 42, the same mask as
    // the 0x2A in FillTasks.
    rule.SetRule(RK_WEEKS, 1, (1u << 1) | (1u << 3) | (1u << 5));
    rule.SetUntil(CCalDate(31, 12, 9999));
    CRecurrenceCursor cursor;
    rule.StartCursor(cursor, start, start);
    // i runs to 109,999, so every tenth date from i = 10 to 109,990 is made an exception, 10,999
    // in all, each just after Next has returned it.
    for (int i = 1; i < kOccurrences * 11 / 10; ++i) {
        const CCalDate next = rule.Next(cursor);
        if (i % 10 == 0) rule.SetExceptionDate(start, next, true);
    }
    for (auto _ : state) {
        rule.StartCursor(cursor, start, start);
        int count = 0;
        // The start counts as the first occurrence. An empty date means that the rule has run out,
        // which the check below reports.
        for (CCalDate d = start; !d.IsEmpty() && count < kOccurrences; d = rule.Next(cursor)) ++count;
        benchmark::DoNotOptimize(cursor.date);
        if (count < kOccurrences) state.SkipWithError("the rule ended early");
    }
    state.counters["exceptions"] = static_cast<double>(rule.Exceptions().size());
}

void FillTasks(CTaskList& list)
{
    const CTime first(2010, 1, 1, 8, 0, 0);
    for (int i = 0; i < 50000; ++i) {
        // Start times repeat after 9,000 tasks: tasks 0, 9000 and 18000 all begin at the same
        // hour, so the sorted list has to deal with ties as well as with tasks that arrive out of
        // order.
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
}

template <class T>
std::vector<BYTE> Stored(T& object)
{
    SetWriteVersion(KvbCurrentVersion);
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        object.Serialize(ar);
        // The archive buffers its output, so it is closed before the file's length is taken.
        ar.Close();
    }
    std::vector<BYTE> bytes(static_cast<size_t>(file.GetLength()));
    // Writing left the position at the end; without the rewind the read would find nothing.
    file.SeekToBegin();
    file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    return bytes;
}

void BM_LoadTaskList(benchmark::State& state)
{
    CGlobalData context;
    SetThreadContext(&context);
    CTaskList list;
    FillTasks(list);
    const std::vector<BYTE> bytes = Stored(list);
    SetReadVersion(KvbCurrentVersion);
    for (auto _ : state) {
        CMemFile in(bytes.data(), bytes.size());
        CArchive ar(&in, CArchive::load);
        // Local to the loop body, so its destruction is part of the measured time, unlike that of
        // the calendar below.
        CTaskList read;
        read.Serialize(ar);
        if (read.GetCount() != 50000) state.SkipWithError("tasks lost");
    }
    SetThreadContext(nullptr);
}

void BM_LoadCalendarWithItems(benchmark::State& state)
{
    CGlobalData context;
    SetThreadContext(&context);
    std::vector<BYTE> bytes;
    {
        CCalendarData calendar;
        FillTasks(calendar.GetTaskList());
        bytes = Stored(calendar);
    }
    SetReadVersion(KvbCurrentVersion);
    for (auto _ : state) {
        CMemFile in(bytes.data(), bytes.size());
        CArchive ar(&in, CArchive::load);
        // Held by pointer so that it can be destroyed at a chosen point, while the timer is
        // paused.
        auto read = std::make_unique<CCalendarData>();
        read->Serialize(ar);
        state.PauseTiming();
        if (read->GetTaskList().GetCount() != 50000 || read->CountTaskItems() != 50000)
            state.SkipWithError("tasks or items lost");
        read.reset();
        state.ResumeTiming();
    }
    SetThreadContext(nullptr);
}

} // namespace

BENCHMARK(BM_StepWeeklyWithExceptions)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadTaskList)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadCalendarWithItems)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
