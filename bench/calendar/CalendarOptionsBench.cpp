// OK on the calendar's General options page with "Show in selector" switched, under a display:
// ten calendars of 10,000 tasks each, every one expanded in a real selector, and the last one
// (argument 1) or all of them stacked (argument 10) open in their windows. OK rebuilds the task
// kinds, collapses each calendar, makes its task items again, expands it, refreshes every open
// view, and the frame is painted. Target: under 300 ms both ways.
// Run it on one core: build-release/bench/calendar/calendar_options_bench (it pins itself).

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include <wx/choice.h>
#include <wx/frame.h>

#include "BenchRootHost.h"
#include "PinToOneCore.h"
#include "WxBenchMain.h"
#include "app/ui/OptionsDlg.h"
#include "calendar/CalData.h"
#include "calendar/CalendarHost.h"
#include "calendar_views/ui/CalendarOptionsPages.h"
#include "calendar_views/ui/CalendarView.h"
#include "commands/CommandsHost.h"
#include "foundation/DateUtil.h"
#include "selector/ui/Selector.h"

namespace {

constexpr int kCalendars = 10;
constexpr int kTasksEach = 10000;
constexpr int kGeneralPage = 49;
constexpr int kShowInSelector = 1586;

CBenchHost g_host;
wxFrame* g_frame = nullptr;
CSelectorBox* g_selector = nullptr;
CCollectionData* g_root = nullptr;
std::vector<CCalendarData*> g_calendars;

// The main window's selector as the commands see it.
struct CBenchWindow : ICommandWindow {
    CSelectorLines* GetSelectorLines() override { return g_selector ? &g_selector->Selector().Lines() : nullptr; }
} g_window;

// 10,000 tasks from January 2026 on, 14 a day, every fifth with an alarm that fired.
CCalendarData* NewCalendar(int number)
{
    auto* calendar = new CCalendarData;
    calendar->SetCaption("Calendar " + std::to_string(number));
    calendar->SetCurrentDate(CCalDate(17, 6, 2026));
    calendar->SetRectRaw(RECT{0, 0, 860, 720});
    CTaskList& tasks = calendar->GetTaskList();
    int n = 0;
    for (CCalDate day(1, 1, 2026); n < kTasksEach; ++day)
        for (int k = 0; k < 14 && n < kTasksEach; ++k, ++n) {
            auto* task = new CTask(CTime(day.Year(), day.Month(), day.Day(), 8, 40 * k, 0),
                                   CTime(day.Year(), day.Month(), day.Day(), 8, 40 * k + 30, 0));
            task->SetText("Task " + std::to_string(number) + "." + std::to_string(n));
            if (n % 5 == 0) {
                task->SetFlags(task->GetFlags() | TF_ALARM);
                task->SetFiredDates(day, day);
            }
            tasks.InsertSorted(task);
        }
    return calendar;
}

void SetUp()
{
    setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
    tzset();
    if (!PinToOneCore(-1))
        std::fprintf(stderr, "could not pin to one core\n");
    g_root = MakeBenchRoot(g_host);
    RegisterCalendars();
    InstallItemViewHosts();
    RegisterCalendarViews();
    CalendarHost().views.Install(&CalendarViewsHost());
    RegisterCalendarOptionsPages();
    CommandsHost().window.Install(&g_window);
    CalendarSettings().showTasksInSelector = 1;
    ApplyShowTasksInSelector();

    g_frame = new wxFrame(nullptr, wxID_ANY, "calendar options bench", wxPoint(0, 0), wxSize(1200, 800));
    g_selector = new CSelectorBox;
    g_selector->Create(g_frame, wxRect(0, 0, 300, 780));
    auto* workspace = new wxWindow(g_frame, wxID_ANY, wxPoint(300, 0), wxSize(900, 780));
    g_frame->Show();
    CElementView::SetWorkspaceWindow(workspace);
    g_root->CreateView();
    for (int i = 0; i < kCalendars; ++i) {
        CCalendarData* calendar = NewCalendar(i + 1);
        g_root->AppendChild(calendar);
        calendar->RemoveTaskItems();
        calendar->AddTaskItems();
        g_calendars.push_back(calendar);
    }
    g_root->SetExpanded(true);
    g_selector->Rebuild();
    CSelectorLines& lines = g_selector->Selector().Lines();
    for (CCalendarData* calendar : g_calendars)
        lines.Expand(calendar);
}

// The last calendars open in their windows, the others closed.
void OpenViews(int count)
{
    for (int i = 0; i < kCalendars; ++i) {
        CCalendarData* calendar = g_calendars[size_t(i)];
        if (i >= kCalendars - count && !calendar->GetView())
            calendar->CreateView();
        else if (i < kCalendars - count && calendar->GetView())
            calendar->CloseView(0);
    }
    for (int i = 0; i < 20; ++i)
        wxYield();
}

int CountItems()
{
    int items = 0;
    for (CCalendarData* calendar : g_calendars)
        items += calendar->CountTaskItems();
    return items;
}

bool AllExpanded()
{
    for (CCalendarData* calendar : g_calendars)
        if (!calendar->IsExpanded())
            return false;
    return true;
}

// OK of the General page with "Show in selector" set to shown (0 alarmed tasks, 1 all tasks);
// the dialog is made and destroyed outside the timing, and so is the whole press unless timed.
bool PressOk(benchmark::State& state, int shown, bool timed)
{
    if (timed)
        state.PauseTiming();
    auto* dialog = new CGlobalOptionsDialog(g_frame, kGeneralPage);
    COptionsPage* page = dialog->GetPage(kGeneralPage);
    auto* choice = page ? dynamic_cast<wxChoice*>(page->FindWindow(kShowInSelector)) : nullptr;
    if (choice) {
        choice->SetSelection(shown);
        if (timed)
            state.ResumeTiming();
        page->OnOK();
        g_frame->Update();
        if (timed)
            state.PauseTiming();
    }
    dialog->Destroy();
    wxYield();
    if (timed)
        state.ResumeTiming();
    return choice != nullptr;
}

void SwitchOnOk(benchmark::State& state, int shown)
{
    OpenViews(int(state.range(0)));
    const auto open = std::count_if(g_calendars.begin(), g_calendars.end(),
                                    [](CCalendarData* calendar) { return calendar->GetView() != nullptr; });
    if (open != state.range(0)) {
        state.SkipWithError("the calendars' windows did not open");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        const bool back = PressOk(state, 1 - shown, false);
        state.ResumeTiming();
        if (!back || !PressOk(state, shown, true)) {
            state.SkipWithError("the General page has no \"Show in selector\"");
            return;
        }
    }
    const int items = CountItems();
    const int expected = shown ? kCalendars * kTasksEach : kCalendars * kTasksEach / 5;
    if (!AllExpanded() || items != expected)
        state.SkipWithError("OK did not re-expand the calendars with their new items");
    state.counters["task_items"] = items;
}

void BM_OkSwitchesToAlarmedTasks(benchmark::State& state) { SwitchOnOk(state, 0); }
void BM_OkSwitchesToAllTasks(benchmark::State& state) { SwitchOnOk(state, 1); }
BENCHMARK(BM_OkSwitchesToAlarmedTasks)->Arg(1)->Arg(kCalendars)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_OkSwitchesToAllTasks)->Arg(1)->Arg(kCalendars)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return bench_wx::Run(argc, argv, SetUp, [] {
        g_frame->Destroy();
        wxYield();
    });
}
