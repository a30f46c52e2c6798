// The iCalendar import of a 20 MB file of 132,553 events in no order (a tenth of them weekly),
// target under 2 s; 200 daily events with a COUNT of 1,000,000 each, bounded by the calendar's
// for-ever date rather than walked; and 50,000 tasks added to a calendar one by one, in date
// order and scattered, target under 0.5 s.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>

#include "calendar/CalData.h"
#include "calendar/CalDataTaskList.h"
#include "calendar/ImportICalendar.h"
#include "foundation/Threads.h"

namespace {

// A fixed zone with summer time, so that every run converts the same way.
struct CZone {
    CZone()
    {
        setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
        tzset();
    }
};

// Days in a fixed, scattered order (a multiplicative walk over 11,000 days from 2000).
std::string EventText(int i)
{
    const long day = (long(i) * 7919L) % 11000L;
    std::tm at{};
    at.tm_year = 100;
    at.tm_mon = 0;
    at.tm_mday = 1 + int(day);
    at.tm_hour = 8 + i % 10;
    at.tm_min = (i % 4) * 15;
    at.tm_isdst = -1;
    std::mktime(&at);
    char stamp[40];
    std::snprintf(stamp, sizeof stamp, "%04d%02d%02dT%02d%02d00", at.tm_year + 1900, at.tm_mon + 1, at.tm_mday,
                  at.tm_hour, at.tm_min);
    std::string text = "BEGIN:VEVENT\r\nUID:event-" + std::to_string(i) + "@bench\r\nSUMMARY:Meeting " +
                       std::to_string(i) + " about the quarterly figures\r\nDTSTART:" + stamp + "\r\n";
    stamp[9] = char(stamp[9] + 1);
    text += std::string("DTEND:") + stamp + "\r\n";
    if (i % 10 == 0) text += "RRULE:FREQ=WEEKLY;BYDAY=MO,WE;UNTIL=20351231T000000Z\r\n";
    text += "END:VEVENT\r\n";
    return text;
}

std::string Calendar(int events, const std::string& (*each)(int, std::string&))
{
    std::string text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//bench//EN\r\n";
    std::string one;
    for (int i = 0; i < events; ++i) text += each(i, one);
    text += "END:VCALENDAR\r\n";
    return text;
}

const std::string& Scattered(int i, std::string& out) { return out = EventText(i); }
const std::string& Counted(int i, std::string& out)
{
    return out = "BEGIN:VEVENT\r\nUID:count-" + std::to_string(i) + "@bench\r\nSUMMARY:Daily " + std::to_string(i) +
                 "\r\nDTSTART:20100101T090000\r\nDTEND:20100101T100000\r\nRRULE:FREQ=DAILY;COUNT=1000000\r\nEND:VEVENT\r\n";
}

void Import(benchmark::State& state, const std::string& text, int events)
{
    CZone zone;
    CGlobalData context;
    SetThreadContext(&context);
    for (auto _ : state) {
        CTaskList tasks;
        const CICalendarImport result = CImportICalendar(CCalDate(15, 6, 2026)).ImportText(text, tasks);
        if (!result.error.empty() || int(tasks.GetCount()) != events) state.SkipWithError("events lost");
        state.PauseTiming();
        tasks.RemoveAllTasks(true);
        state.ResumeTiming();
    }
    state.counters["MB"] = double(text.size()) / 1e6;
    SetThreadContext(nullptr);
}

void BM_ImportLargeFile(benchmark::State& state)
{
    static const std::string text = Calendar(132553, Scattered);
    Import(state, text, 132553);
}

void BM_ImportMillionCounts(benchmark::State& state)
{
    static const std::string text = Calendar(200, Counted);
    Import(state, text, 200);
}

// state.range(0): 1 the tasks come in date order, 0 scattered.
void BM_AddTasksToCalendar(benchmark::State& state)
{
    CZone zone;
    CGlobalData context;
    SetThreadContext(&context);
    const CTime first(2010, 1, 1, 8, 0, 0);
    const bool inOrder = state.range(0) != 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto calendar = std::make_unique<CCalendarData>();
        state.ResumeTiming();
        for (int i = 0; i < 50000; ++i) {
            const long hours = inOrder ? long(i) : (long(i) * 7919L) % 87600L;
            auto* task = new CTask(first + 3600L * hours, first + 3600L * (hours + 1));
            task->SetText("Task " + std::to_string(i));
            calendar->AddTask(task, false);
        }
        state.PauseTiming();
        if (calendar->GetTaskList().GetCount() != 50000) state.SkipWithError("tasks lost");
        calendar.reset();
        state.ResumeTiming();
    }
    SetThreadContext(nullptr);
}

} // namespace

BENCHMARK(BM_ImportLargeFile)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ImportMillionCounts)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_AddTasksToCalendar)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
