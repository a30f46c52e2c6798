// Editing in a calendar's window with real X input: text typed into a free slot and into a task,
// Ctrl+Z swapping it back and forth, Insert, a copied task pasted onto a slot, the context
// menus' entries, a task dragged to another date of the grid (and copied with Ctrl), and a file
// dropped on a date from another window (Cancel adds nothing, OK a tickler that runs it) and on a
// free slot of the day's list.

#include <gtest/gtest.h>

#include <unistd.h>

#include <wx/frame.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <thread>

#include <fstream>
#include <string>

#include "calendar/CalData.h"
#include "calendar/CalTaskData.h"
#include "calendar/CalendarHost.h"
#include "calendar/Exec.h"
#include "calendar/ui/TaskDlgs.h"
#include "foundation/ui/FlatButton.h"
#include "calendar_views/CalendarViewSettings.h"
#include "calendar_views/ui/CalendarView.h"
#include "calendar_views/ui/ColumnHeading.h"
#include "calendar_views/ui/HeadingBar.h"
#include "calendar_views/ui/DailyView.h"
#include "calendar_views/ui/MonthlyView.h"
#include "app/MenuMgr.h"
#include "commands/CommandsHost.h"
#include "elements/ContextMenu.h"
#include "elements/ElementsHost.h"
#include "elements/ElemTypes.h"
#include "foundation/AppServices.h"
#include "foundation/CommandIds.h"
#include "foundation/DateUtil.h"
#include "foundation/FoundationHost.h"
#include "foundation/Threads.h"
#include "platform/PlatformHost.h"
#include "platform/ui/WxClipboard.h"
#include "platform/ui/WxCommandId.h"
#include "selector/ui/XEdit.h"
#include "support/RecordingStatusBar.h"
#include "support/ScopedHost.h"
#include "support/ScreenCapture.h"
#include "support/TestMessageHost.h"
#include "support/WxFileDragSource.h"
#include "support/DialogSteps.h"
#include "support/WxTestLoop.h"
#include "calendar_views/ui/CalendarWindowTest.h"
#include "views/ui/ItemViewTestSupport.h"
#include "document/DocData.h"
#include "topics/CollData.h"
#include "support/ElementHosts.h"

namespace {

CCalDate D(int day) { return CCalDate(day, 6, 2026); }
CTime T(int day, int hour, int minute = 0) { return CTime(2026, 6, day, hour, minute, 0); }

// The execute-options dialog: what it was given, and the answer it gives.
class ProgramDialog : public ICalendarDialogs
{
public:
    int EditTaskProgram(CCalendarData*, std::string& text, CExec& exec) override
    {
        ++calls;
        shownText = text;
        shownProgram = exec.m_program;
        shownRunOnAlarm = exec.m_runOnAlarm;
        return answer;
    }
    bool AskSnooze(CCalendarData*, CTime, long offered, long& chosen) override
    {
        ++snoozes;
        chosen = offered + 600;
        return true;
    }
    bool EditTaskTimes(CCalendarData*, const CCalDate& occurrence, CTask& working, const CTask* edited) override
    {
        ++timeDialogs;
        shownOccurrence = occurrence;
        shownStart = working.GetStart();
        shownEnd = working.GetEnd();
        shownText = working.GetText();
        shownEdited = edited;
        if (!timesText.empty())
            working.SetText(timesText);
        return timesOk;
    }
    int EditDiary(CCalendarData*, const CCalDate& date, std::string& text, bool readOnly) override
    {
        ++diaries;
        diaryDate = date;
        shownDiary = text;
        shownReadOnly = readOnly;
        if (realDiary)
            return EditDiaryText(nullptr, date, text, readOnly);
        if (diaryAnswer == 1)
            text = diaryText;
        return diaryAnswer;
    }
    int answer = 2;
    int timeDialogs = 0;
    bool timesOk = true;
    std::string timesText;
    CCalDate shownOccurrence;
    CTime shownStart, shownEnd;
    const CTask* shownEdited = nullptr;
    int diaries = 0;
    bool realDiary = false;
    int diaryAnswer = 2;
    std::string diaryText, shownDiary;
    CCalDate diaryDate;
    bool shownReadOnly = false;
    int snoozes = 0;
    int calls = 0;
    std::string shownText, shownProgram;
    bool shownRunOnAlarm = false;
};

// The context menu as it would open, and the main menu's edit texts.
class MenuRecorder : public IContextMenuHost
{
public:
    int TrackContextMenu(const CKorvaneMenu& menu, POINT) override
    {
        texts.clear();
        for (const CKorvaneMenu::CEntry& entry : menu.Entries())
            texts.push_back(entry.type == CKorvaneMenu::CEntry::Separator ? "-" : entry.text);
        ++shown;
        return 0;
    }
    std::string GetMainMenuText(int command) override
    {
        return command == 57634 ? "&Copy" : command == 57637 ? "&Paste" : std::string();
    }
    std::vector<std::string> texts;
    int shown = 0;
};

class CalendarEditingTest : public CalendarWindowTest
{
protected:
    void SetUp() override
    {
        SetUpCalendars();
        m_previousDialogs = CalendarHost().dialogs.Install(&m_dialog);
        m_previousMenus = ElementsHost().contextMenu.Install(&m_menus);
        m_previousClipboard = PlatformHost().clipboard.Uninstall();
        InstallWxClipboard();
        OpenCalendarWindow("kv-calendar-editing");
        AddCalendar(D(17));
        if (HasFatalFailure())
            return;
        m_lunch = Add(13, 14, "Lunch");
        m_view = dynamic_cast<CCalendarView*>(m_calendar->CreateView());
        ASSERT_NE(m_view, nullptr);
        ASSERT_TRUE(WaitUntilPlaced(m_view));
        RunEventsFor(300);
        m_daily = m_view->GetDailyList();
        m_grid = m_view->GetDateWindow();
    }
    void TearDown() override
    {
        CloseItemWindow();
        PlatformHost().clipboard.Install(m_previousClipboard);
        ElementsHost().contextMenu.Install(m_previousMenus);
        CalendarHost().dialogs.Install(m_previousDialogs);
        RestoreCalendars();
    }
    CTask* Add(int h1, int h2, const char* text, int day = 17)
    {
        auto* task = new CTask(T(day, h1), T(day, h2));
        task->SetText(text);
        EXPECT_TRUE(m_calendar->AddTask(task, false));
        return task;
    }
    // The screen point of a line's text column.
    wxPoint LineAt(int line, int x = 300)
    {
        const wxRect rect = m_daily->GetLineRect(line);
        return m_daily->ClientToScreen(wxPoint(x, rect.y + rect.height / 2));
    }
    int SlotLine(int hour, int day = 17)
    {
        for (int line = 0; line < m_daily->GetLineCount(); ++line)
            if (const CTask* task = m_daily->GetLineTask(line);
                task->IsEmpty() && !task->IsTickler() && task->GetStart() == T(day, hour))
                return line;
        return -1;
    }
    CTask* Find(const std::string& text)
    {
        for (CTask* task : m_calendar->GetTaskList().Tasks())
            if (!task->IsEmpty() && task->GetText() == text)
                return task;
        return nullptr;
    }
    size_t RealTasks()
    {
        size_t n = 0;
        for (const CTask* task : m_calendar->GetTaskList().Tasks())
            n += !task->IsEmpty();
        return n;
    }
    wxPoint CellCentre(const CCalDate& day)
    {
        const wxRect cell = m_grid->GetDayRect(day);
        return m_grid->ClientToScreen(wxPoint(cell.x + cell.width / 2, cell.y + cell.height - 6));
    }
    // The middle of a date's first task line.
    wxPoint TaskLineCentre(const CCalDate& day)
    {
        const CMonthlyView::CTasksRect* record = m_grid->GetTasksRect(day);
        if (!record)
            return wxPoint();
        return m_grid->ClientToScreen(
            wxPoint(record->rect.x + record->rect.width / 2, record->rect.y + record->lineHeight / 2));
    }
    static void Shot(const char* variable)
    {
        if (!std::getenv(variable))
            return;
        WaitForUiQuiet();
        RunEventsFor(300);
        SaveCaptureIfAsked(CaptureScreen(wxRect(0, 0, 1280, 800)), variable);
    }
    void SendCommand(int command)
    {
        wxCommandEvent event(wxEVT_MENU, CommandToWxId(std::uint32_t(command)));
        event.SetEventObject(m_view);
        m_view->GetEventHandler()->ProcessEventLocally(event);
    }

    ICalendarDialogs* m_previousDialogs = nullptr;
    IContextMenuHost* m_previousMenus = nullptr;
    IClipboardHost* m_previousClipboard = nullptr;
    ProgramDialog m_dialog;
    MenuRecorder m_menus;
    CCalendarView* m_view = nullptr;
    CDailyView* m_daily = nullptr;
    CMonthlyView* m_grid = nullptr;
    CTask* m_lunch = nullptr;
};

TEST_F(CalendarEditingTest, TypingIntoSlotsAndTasksCtrlZAndInsert)
{
    // The 10:00 slot clicked, Enter, a text typed and Enter: a task from 10:00 to the slot's end.
    const int slot = SlotLine(10);
    ASSERT_GE(slot, 0);
    ASSERT_TRUE(RunStepsUntil(ClickAtScreen(LineAt(slot)),
                              [&] { return m_daily->GetCurLine() == slot && m_daily->HasFocus(); }));
    ASSERT_TRUE(RunInputUntil("xdotool key Return", [&] { return m_daily->IsEditing(); }));
    ASSERT_TRUE(RunInputUntil("xdotool type --delay 30 'Call Anna' && xdotool key Return",
                              [&] { return Find("Call Anna") != nullptr && !m_daily->IsEditing(); }));
    CTask* call = Find("Call Anna");
    EXPECT_EQ(call->GetStart(), T(17, 10));
    EXPECT_EQ(call->GetEnd(), T(17, 11));
    EXPECT_EQ(call->GetFlags() & TF_COLOR_MASK, 16u) << "the default task colour";
    EXPECT_EQ(m_daily->GetCurrentTask(false), call);
    Shot("KV_SHOT_CALEDIT_TYPED");

    // Lunch's text replaced in place; Ctrl+Z puts the earlier text back, a second one the new.
    const int lunchLine = m_daily->FindTaskLine(m_lunch);
    ASSERT_TRUE(RunStepsUntil(ClickAtScreen(LineAt(lunchLine)),
                              [&] { return m_daily->GetCurLine() == lunchLine; }));
    ASSERT_TRUE(RunInputUntil("xdotool key Return", [&] { return m_daily->IsEditing(); }));
    ASSERT_TRUE(RunInputUntil("xdotool key ctrl+a BackSpace && xdotool type --delay 30 'Dinner' && xdotool key Return",
                              [&] { return m_lunch->GetText() == "Dinner" && !m_daily->IsEditing(); }));
    ASSERT_TRUE(RunInputUntil("xdotool key ctrl+z", [&] { return m_lunch->GetText() == "Lunch"; }));
    ASSERT_TRUE(RunInputUntil("xdotool key ctrl+z", [&] { return m_lunch->GetText() == "Dinner"; }));

    // Insert on Dinner: a task at its start for one slot, the editor open on it.
    const size_t before = RealTasks();
    ASSERT_TRUE(RunInputUntil("xdotool key Insert", [&] { return RealTasks() == before + 1 && m_daily->IsEditing(); }));
    ASSERT_TRUE(RunInputUntil("xdotool type --delay 30 'Extra' && xdotool key Return",
                              [&] { return Find("Extra") != nullptr && !m_daily->IsEditing(); }));
    EXPECT_EQ(Find("Extra")->GetStart(), T(17, 13));
    EXPECT_EQ(Find("Extra")->GetEnd(), T(17, 14));

    // A whole text erased in place deletes the task without a question.
    const int extraLine = m_daily->FindTaskLine(Find("Extra"));
    ASSERT_TRUE(RunStepsUntil(ClickAtScreen(LineAt(extraLine)),
                              [&] { return m_daily->GetCurLine() == extraLine; }));
    ASSERT_TRUE(RunInputUntil("xdotool key Return", [&] { return m_daily->IsEditing(); }));
    ASSERT_TRUE(RunInputUntil("xdotool key ctrl+a BackSpace Return", [&] { return Find("Extra") == nullptr; }));
    EXPECT_EQ(RealTasks(), before);
}

TEST_F(CalendarEditingTest, ACopiedTaskPastedOntoASlotAndTheContextMenus)
{
    m_lunch->SetWarning(WU_MINUTES, 5);
    ASSERT_TRUE(RunStepsUntil(ClickAtScreen(LineAt(m_daily->FindTaskLine(m_lunch))),
                              [&] { return m_daily->GetCurrentTask(false) == m_lunch; }));
    SendCommand(57634);
    const int slot = SlotLine(15);
    ASSERT_GE(slot, 0);
    ASSERT_TRUE(RunStepsUntil(ClickAtScreen(LineAt(slot)),
                              [&] { return m_daily->GetCurLine() == slot; }));
    SendCommand(57637);
    CTask* pasted = nullptr;
    for (CTask* task : m_calendar->GetTaskList().Tasks())
        if (task != m_lunch && task->GetText() == "Lunch")
            pasted = task;
    ASSERT_NE(pasted, nullptr);
    EXPECT_EQ(pasted->GetStart(), T(17, 15));
    EXPECT_EQ(pasted->GetEnd(), T(17, 16));
    EXPECT_EQ(pasted->GetWarningCount(), 5) << "the copied task's own settings";
    EXPECT_EQ(SlotLine(15), -1) << "the slot became the task";

    // The right button on a line: the list's entries (the main menu's edit texts first).
    ASSERT_TRUE(RunStepsUntil(ClickAtScreen(LineAt(m_daily->FindTaskLine(m_lunch)), "click 3"),
                              [&] { return m_menus.shown == 1; }));
    EXPECT_EQ(m_menus.texts, (std::vector<std::string>{"&Copy", "&Paste", "-", "&Task Color", "-", "&Task properties...",
                                                        "&Execute Task...", "Locate task in Selector"}));
    EXPECT_EQ(m_daily->GetCurrentTask(false), m_lunch);
    // On an empty part of a date of the grid: no task entries.
    ASSERT_TRUE(RunStepsUntil(ClickAtScreen(CellCentre(D(24)), "click 3"),
                              [&] { return m_menus.shown == 2; }));
    EXPECT_EQ(m_menus.texts, (std::vector<std::string>{"&Copy", "&Paste", "-", "Cop&y Diary",
                                                        "Delete &recurrent tasks in the selected date range"}));
    EXPECT_EQ(m_view->GetCurrentDate(), D(24));
    EXPECT_EQ(m_grid->GetCurrentTask(), nullptr);
}

TEST_F(CalendarEditingTest, SnoozeAndTheCustomWarningOpenFromTheList)
{
    // The letter keys act while the view is the active pane.
    ElementsHost().application.Get().SetActivePane(2);
    ASSERT_TRUE(RunStepsUntil(ClickAtScreen(LineAt(m_daily->FindTaskLine(m_lunch))),
                              [&] { return m_daily->GetCurrentTask(false) == m_lunch; }));
    SendCommand(1171);
    EXPECT_EQ(m_dialog.snoozes, 1);
    EXPECT_GT(m_lunch->GetSnoozeDelay(), 0);
    EXPECT_TRUE(m_lunch->GetFlags() & TF_ALARM);
    // W opens the warning menu; "Custom..." (its second entry) the "Customize Warning" dialog,
    // ended by a click on its OK: a custom warning at the alarm.
    std::vector<DialogStep> steps{"key w", DialogStep(OwnPopupShown, "key Down key Down key Return")};
    for (DialogStep& step : ClickCentreOnceShown([] { return TopLevelTakingInput("Customize Warning") != nullptr; }, [] {
             wxTopLevelWindow* dialog = TopLevelTakingInput("Customize Warning");
             return dialog ? dialog->FindWindow(wxID_OK) : nullptr;
         }))
        steps.push_back(std::move(step));
    ASSERT_TRUE(RunStepsUntil(std::move(steps), [&] { return m_lunch->GetWarningUnit() == WU_CUSTOM; }));
    EXPECT_EQ(m_lunch->GetCustomWarningSpan(), 0);
    // A preset: "1 Hour", the ninth entry.
    std::string downs;
    for (int i = 0; i < 9; ++i)
        downs += "key Down ";
    ASSERT_TRUE(RunStepsUntil({"key w", DialogStep(OwnPopupShown, downs + "key Return")},
                              [&] { return m_lunch->GetWarningUnit() == WU_HOURS; }));
    EXPECT_EQ(m_lunch->GetWarningCount(), 1);
}

TEST_F(CalendarEditingTest, ATaskDraggedToAnotherDateMovesAndWithCtrlCopies)
{
    const wxPoint from = TaskLineCentre(D(17));
    ASSERT_NE(from, wxPoint());
    ASSERT_TRUE(RunInputUntil("xdotool " + DragGesture(from, CellCentre(D(24))),
                              [&] { return m_lunch->GetStartDate() == D(24); }));
    EXPECT_EQ(m_lunch->GetStart(), T(24, 13)) << "the times of day stay";
    EXPECT_EQ(m_lunch->GetEnd(), T(24, 14));
    EXPECT_EQ(RealTasks(), 1u);
    EXPECT_EQ(m_view->GetCurrentDate(), D(24)) << "the view follows the task";
    Shot("KV_SHOT_CALEDIT_MOVED");
    // With Ctrl held at the drop a copy goes to the 25th and the task stays.
    RunEventsFor(300);
    const wxPoint again = TaskLineCentre(D(24));
    ASSERT_TRUE(RunInputUntil("xdotool " + DragGesture(again, CellCentre(D(25)), "", "ctrl"),
                              [&] { return RealTasks() == 2; }));
    EXPECT_EQ(m_lunch->GetStart(), T(24, 13));
    CTask* copy = nullptr;
    for (CTask* task : m_calendar->GetTaskList().Tasks())
        if (task != m_lunch && task->GetText() == "Lunch")
            copy = task;
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetStart(), T(25, 13));
    // The copy's line of the day's list dragged onto the 26th.
    RunEventsFor(300);
    ASSERT_EQ(m_daily->GetShownDate(), D(25));
    const int line = m_daily->FindTaskLine(copy);
    ASSERT_GE(line, 0);
    const wxRect rect = m_daily->GetLineRect(line);
    const wxPoint lineText = m_daily->ClientToScreen(wxPoint(300, rect.y + rect.height / 2));
    ASSERT_TRUE(RunInputUntil("xdotool " + DragGesture(lineText, CellCentre(D(26))),
                              [&] { return copy->GetStartDate() == D(26); }));
    EXPECT_EQ(copy->GetStart(), T(26, 13));
    EXPECT_EQ(RealTasks(), 2u);
}

TEST_F(CalendarEditingTest, AFileDroppedOnADateMakesATicklerThatRunsIt)
{
    const std::string path = "/tmp/kv-caledit-" + std::to_string(::getpid()) + " Budget.ods";
    std::ofstream(path) << "sheet";
    auto* other = new wxFrame(nullptr, wxID_ANY, "Files", wxPoint(640, 420), wxSize(120, 120));
    auto* source = new CFileDragSource(other, {path});
    source->SetSize(0, 0, 120, 120);
    other->Show();
    ASSERT_TRUE(RunEventsUntil([&] { return other->IsShownOnScreen(); }));
    WaitForUiQuiet();
    RunEventsFor(300);
    const wxPoint start = source->ClientToScreen(wxPoint(60, 60));
    // Cancel in the execute-options dialog: nothing added.
    m_dialog.answer = 2;
    ASSERT_TRUE(RunInputUntil("xdotool " + DragGesture(start, CellCentre(D(24))), [&] { return m_dialog.calls == 1; }));
    RunEventsFor(200);
    EXPECT_EQ(RealTasks(), 1u);
    const std::string title = "kv-caledit-" + std::to_string(::getpid()) + " Budget";
    EXPECT_EQ(m_dialog.shownText, title);
    EXPECT_EQ(m_dialog.shownProgram, path);
    EXPECT_TRUE(m_dialog.shownRunOnAlarm);
    // OK: a tickler at 08:00 on the date named after the file, running it.
    m_dialog.answer = 1;
    ASSERT_TRUE(RunInputUntil("xdotool " + DragGesture(start, CellCentre(D(24))), [&] { return RealTasks() == 2; }));
    CTask* tickler = Find(title);
    ASSERT_NE(tickler, nullptr);
    EXPECT_TRUE(tickler->IsTickler());
    EXPECT_EQ(tickler->GetStart(), T(24, 8));
    EXPECT_TRUE(tickler->GetFlags() & TF_ALARM);
    ASSERT_NE(tickler->GetExec(), nullptr);
    EXPECT_EQ(tickler->GetExec()->m_program, path);
    // Onto the day's 10:00 slot: the slot's task runs it, named after the file.
    m_dialog.calls = 0;
    const int slot = SlotLine(10, 24);
    ASSERT_GE(slot, 0);
    const wxRect rect = m_daily->GetLineRect(slot);
    ASSERT_TRUE(RunInputUntil("xdotool " + DragGesture(start, m_daily->ClientToScreen(wxPoint(300, rect.y + rect.height / 2))),
                              [&] { return RealTasks() == 3; }));
    EXPECT_EQ(m_dialog.calls, 1);
    EXPECT_EQ(m_dialog.shownText, title);
    CTask* slotTask = nullptr;
    for (CTask* task : m_calendar->GetTaskList().Tasks())
        if (!task->IsEmpty() && task->GetStart() == T(24, 10))
            slotTask = task;
    ASSERT_NE(slotTask, nullptr);
    EXPECT_EQ(slotTask->GetText(), title);
    EXPECT_EQ(slotTask->GetEnd(), T(24, 11));
    ASSERT_NE(slotTask->GetExec(), nullptr);
    EXPECT_EQ(slotTask->GetExec()->m_program, path);
    other->Destroy();
    std::remove(path.c_str());
    Shot("KV_SHOT_CALEDIT_FILE");
}

TEST_F(CalendarEditingTest, TheHeadingsClicksAndKeysRunTheColumnActionsAndTheListHintsAtThem)
{
    ElementsHost().application.Get().SetActivePane(2);
    CRecordingBarScope status;
    CTestMessageHost messages;
    std::vector<std::string> boxes;
    messages.showMessage = [&](const std::string& text, unsigned) {
        boxes.push_back(text);
        return 1;
    };
    const auto centre = [](wxWindow* window) {
        const wxRect r = window->GetScreenRect();
        return wxPoint(r.x + r.width / 2, r.y + r.height / 2);
    };
    CColumnHeading* headings = m_view->GetColumnHeading();
    ASSERT_NE(headings, nullptr);
    EXPECT_EQ(headings->GetName(), "Headings");
    // Each button over its column of the list: the seven marks and the warning column.
    const std::vector<int>& stops = CDailyView::SharedTabStops();
    const int listLeft = m_daily->ClientToScreen(wxPoint(0, 0)).x;
    for (int k = 0; k < 8; ++k) {
        const wxRect button = headings->GetButton(k)->GetScreenRect();
        const int middle = button.x + button.width / 2 - listLeft;
        EXPECT_EQ(m_daily->GetLineCount() > 0 ? DailyColumnAt(middle, stops) : -1, k) << k;
        EXPECT_EQ(headings->GetButton(k)->GetToolTipText(), GetColumnHeadingButton(k).tip) << k;
    }
    Shot("KV_SHOT_CALEDIT_HEADINGS");

    // With Lunch current: "D" marks it done on the day, "A" turns its alarm off and on, "M"
    // shows it in the grid or not.
    const int lunchLine = m_daily->FindTaskLine(m_lunch);
    ASSERT_TRUE(RunStepsUntil(ClickAtScreen(LineAt(lunchLine)),
                              [&] { return m_daily->GetCurrentTask(false) == m_lunch; }));
    ASSERT_TRUE(RunStepsUntil(ClickAtScreen(centre(headings->GetButton(0))),
                              [&] { return m_lunch->IsDoneOn(D(17)); }));
    m_lunch->SetFlags(m_lunch->GetFlags() | TF_ALARM);
    ASSERT_TRUE(RunStepsUntil(ClickAtScreen(centre(headings->GetButton(3))),
                              [&] { return !(m_lunch->GetFlags() & TF_ALARM); }));
    const bool monthly = m_lunch->GetFlags() & TF_MONTHLY;
    ASSERT_TRUE(RunStepsUntil(ClickAtScreen(centre(headings->GetButton(1))),
                              [&] { return bool(m_lunch->GetFlags() & TF_MONTHLY) != monthly; }));
    EXPECT_EQ(m_daily->GetCurrentTask(false), m_lunch) << "the line stays current";

    // A click on a line's icon column runs that column's action: column 3 the alarm again.
    const wxRect lunchRect = m_daily->GetLineRect(m_daily->FindTaskLine(m_lunch));
    const auto column = [&](int line, int k) {
        const wxRect rect = m_daily->GetLineRect(line);
        const int x = (k == 0 ? 0 : stops[size_t(k - 1)]) + 7;
        return m_daily->ClientToScreen(wxPoint(x, rect.y + rect.height / 2));
    };
    ASSERT_TRUE(RunStepsUntil(ClickAtScreen(column(m_daily->FindTaskLine(m_lunch), 3)),
                              [&] { return bool(m_lunch->GetFlags() & TF_ALARM); }));
    // The keys: S shows it in the Selector on alarm; L sends it by e-mail, with the notice that
    // the calendar's option is off.
    const std::uint32_t flags2 = m_lunch->GetFlags2();
    ASSERT_TRUE(RunInputUntil("xdotool key s", [&] { return (m_lunch->GetFlags2() & 2u) != (flags2 & 2u); }));
    ASSERT_TRUE(RunInputUntil("xdotool key L", [&] { return (m_lunch->GetFlags2() & 1u) != (flags2 & 1u); }));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("When an Alarm occurs send Task info to"), std::string::npos);
    // Column 8 opens the task's time dialog on the shown day.
    ASSERT_TRUE(RunStepsUntil(ClickAtScreen(column(m_daily->FindTaskLine(m_lunch), 8)),
                              [&] { return m_dialog.timeDialogs == 1; }));
    EXPECT_EQ(m_dialog.shownOccurrence, D(17));
    EXPECT_EQ(m_dialog.shownEdited, m_lunch);

    // Column 0 of the free 15:00 slot: an "Untitled" task there, done.
    const int slot = SlotLine(15);
    ASSERT_GE(slot, 0);
    ASSERT_TRUE(RunStepsUntil(ClickAtScreen(column(slot, 0)),
                              [&] { return Find("Untitled") != nullptr; }));
    EXPECT_EQ(Find("Untitled")->GetStart(), T(17, 15));
    EXPECT_TRUE(Find("Untitled")->IsDoneOn(D(17)));
    EXPECT_EQ(Find("Untitled")->GetFlags() & TF_COLOR_MASK, 16u) << "the default task colour";

    // The status bar names the column under the mouse, once a column; off the list the idle text.
    const int line = m_daily->FindTaskLine(m_lunch);
    ASSERT_TRUE(RunStepsUntil({PointerMoveTo(column(line, 3))}, [&] {
        return status.bar.statusLine == "Click to toggle alarm at the time of event";
    }));
    const size_t shown = status.bar.shown.size();
    const wxPoint inside = m_daily->ClientToScreen(wxPoint(stops[2] + 3, lunchRect.y + 3));
    RunStepsUntil({PointerMoveTo(inside)}, [] { return true; });
    RunEventsFor(300);
    EXPECT_EQ(status.bar.shown.size(), shown) << "the same column: no new hint";
    ASSERT_TRUE(RunStepsUntil({PointerMoveTo(LineAt(line))},
                              [&] { return status.bar.statusLine == "Click to edit this task"; }));
    ASSERT_TRUE(RunStepsUntil({PointerMoveTo(column(line, 8))},
                              [&] { return status.bar.statusLine == "When this event occurs"; }));
    ASSERT_TRUE(RunStepsUntil({PointerMoveTo(centre(m_view->GetDailyHeader()))},
                              [&] { return status.bar.statusLine == "Ready"; }));

    // Without a current line a heading says so.
    m_daily->SelectTask(nullptr);
    ASSERT_EQ(m_daily->GetCurLine(), -1);
    ASSERT_TRUE(RunStepsUntil(ClickAtScreen(centre(headings->GetButton(0))),
                              [&] { return boxes.size() == 2; }));
    EXPECT_EQ(boxes[1], "No line was selected");
    RunStepsUntil({PointerMoveTo(LineAt(0))}, [] { return true; });
}

// Another window that drags an item of the program, as the Selector does.
class CItemDragSource : public wxWindow
{
public:
    CItemDragSource(wxWindow* parent) : wxWindow(parent, wxID_ANY)
    {
        Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent&) {
            if (item)
                result = RunItemDrag(item, DropEffect::Copy | DropEffect::Link);
        });
    }
    CElementData* item = nullptr;
    int result = 0;
};

TEST_F(CalendarEditingTest, SelectorItemsDroppedOnTheDaysLinesLinkThem)
{
    CTestMessageHost messages;
    int questions = 0;
    messages.askWithButtons = [&](const std::string&, const std::vector<CMessageButton>&) {
        ++questions;
        return Msg::IdNo; // Link Together
    };
    const auto note = [&](const char* caption) {
        auto* doc = new CDocData;
        doc->SetCaption(caption);
        EXPECT_GE(m_root->AppendChild(doc), 0);
        return doc;
    };
    RegisterDocumentModel();
    CDocData* alpha = note("Alpha");
    auto* other = new wxFrame(nullptr, wxID_ANY, "Items", wxPoint(640, 420), wxSize(120, 120));
    auto* source = new CItemDragSource(other);
    source->SetSize(0, 0, 120, 120);
    other->Show();
    ASSERT_TRUE(RunEventsUntil([&] { return other->IsShownOnScreen(); }));
    WaitForUiQuiet();
    RunEventsFor(300);
    const wxPoint start = source->ClientToScreen(wxPoint(60, 60));
    const auto onLine = [&](int line) {
        const wxRect rect = m_daily->GetLineRect(line);
        return m_daily->ClientToScreen(wxPoint(300, rect.y + rect.height / 2));
    };

    // A note without a link on the free 14:00 slot: a task named after it there, both in a new chain.
    source->item = alpha;
    const int slot = SlotLine(14);
    ASSERT_GE(slot, 0);
    ASSERT_TRUE(RunInputUntil("xdotool " + DragGesture(start, onLine(slot)), [&] { return Find("Alpha") != nullptr; }));
    CTask* task = Find("Alpha");
    EXPECT_EQ(task->GetStart(), T(17, 14));
    EXPECT_EQ(task->GetEnd(), T(17, 15));
    EXPECT_EQ(task->GetFlags() & TF_COLOR_MASK, 16u) << "the new-task defaults";
    ASSERT_NE(alpha->GetLinkId(), 0u);
    EXPECT_TRUE(alpha->HasAttr(Attr::Linked));
    EXPECT_EQ(task->GetLinkId(), alpha->GetLinkId());
    EXPECT_EQ(CElementData::CurrentLinkId, alpha->GetLinkId());
    Shot("KV_SHOT_CALEDIT_ITEM");

    // Beta, unlinked, on Lunch, unlinked: a new chain again; then Alpha on Lunch asks which
    // chain, and Link Together moves Lunch's whole chain (Beta too) onto Alpha's.
    CDocData* beta = note("Beta");
    source->item = beta;
    ASSERT_TRUE(RunInputUntil("xdotool " + DragGesture(start, onLine(m_daily->FindTaskLine(m_lunch))),
                              [&] { return m_lunch->GetLinkId() != 0; }));
    EXPECT_EQ(m_lunch->GetLinkId(), beta->GetLinkId());
    EXPECT_EQ(m_lunch->GetText(), "Lunch") << "a task keeps its text";
    EXPECT_EQ(questions, 0);
    source->item = alpha;
    ASSERT_TRUE(RunInputUntil("xdotool " + DragGesture(start, onLine(m_daily->FindTaskLine(m_lunch))),
                              [&] { return questions == 1; }));
    RunEventsFor(200);
    m_lunch = Find("Lunch");
    ASSERT_NE(m_lunch, nullptr);
    EXPECT_EQ(m_lunch->GetLinkId(), alpha->GetLinkId());
    EXPECT_EQ(beta->GetLinkId(), alpha->GetLinkId());
    EXPECT_EQ(m_daily->GetCurrentTask(false), m_lunch);
    // The same chain again: nothing asked, nothing changed.
    const std::uint32_t chain = m_lunch->GetLinkId();
    RunInputUntil("xdotool " + DragGesture(start, onLine(m_daily->FindTaskLine(m_lunch))), [] { return true; });
    RunEventsFor(300);
    EXPECT_EQ(questions, 1);
    EXPECT_EQ(m_lunch->GetLinkId(), chain);
    other->Destroy();
    CElementData::CurrentLinkId = 0;
}

TEST_F(CalendarEditingTest, ATaskDraggedIntoAnotherCalendarsWindowMovesThere)
{
    // Two calendar windows side by side: Work on the left, Home on the right.
    m_frame->SetSize(1270, 760);
    RunEventsFor(200);
    m_view->SetSize(0, 0, 620, 680);
    auto* home = new CCalendarData;
    home->SetCaption("Home");
    home->SetRectRaw(RECT{630, 0, 1260, 680});
    home->SetCurrentDate(D(24));
    ASSERT_GE(m_root->AppendChild(home), 0);
    auto* homeView = dynamic_cast<CCalendarView*>(home->CreateView());
    ASSERT_NE(homeView, nullptr);
    ASSERT_TRUE(WaitUntilPlaced(homeView));
    homeView->SetSize(630, 0, 630, 680);
    RunEventsFor(500);
    CMonthlyView* homeGrid = homeView->GetDateWindow();
    const wxRect cell = homeGrid->GetDayRect(D(24));
    const wxPoint target = homeGrid->ClientToScreen(wxPoint(cell.x + cell.width / 2, cell.y + cell.height - 6));
    const wxPoint from = TaskLineCentre(D(17));
    ASSERT_NE(from, wxPoint());
    ASSERT_TRUE(m_grid->GetScreenRect().Contains(from));
    ASSERT_TRUE(homeGrid->GetScreenRect().Contains(target));
    // Another calendar takes the task as it is (its own date and times), and this one lets it go.
    ASSERT_TRUE(RunInputUntil("xdotool " + DragGesture(from, target), [&] { return RealTasks() == 0; }));
    const CTask* moved = nullptr;
    int homeTasks = 0;
    for (const CTask* task : home->GetTaskList().Tasks())
        if (!task->IsEmpty()) {
            ++homeTasks;
            moved = task;
        }
    ASSERT_EQ(homeTasks, 1);
    EXPECT_EQ(moved->GetText(), "Lunch");
    EXPECT_EQ(moved->GetStart(), T(17, 13));
    EXPECT_EQ(moved->GetEnd(), T(17, 14));
    EXPECT_EQ(homeView->GetCurrentDate(), D(17)) << "the other window follows the task";
    EXPECT_EQ(m_daily->FindTaskLine(m_lunch), -1);
    Shot("KV_SHOT_CALEDIT_OTHER");
}

} // namespace

TEST_F(CalendarEditingTest, TheStripMakesTasksLinksAndTheDayDiary)
{
    ElementsHost().application.Get().SetActivePane(2);
    const auto centre = [](wxWindow* window) {
        const wxRect r = window->GetScreenRect();
        return wxPoint(r.x + r.width / 2, r.y + r.height / 2);
    };
    const auto click = [&](int button) { return ClickAtScreen(centre(m_view->GetStripButton(button))); };

    // "Create Task" on the free 10:00 slot: the task dialog gets the slot's times as "New Task";
    // its OK adds the task it ends with.
    const int slot = SlotLine(10);
    ASSERT_GE(slot, 0);
    ASSERT_TRUE(RunStepsUntil(ClickAtScreen(LineAt(slot)),
                              [&] { return m_daily->GetCurLine() == slot; }));
    m_dialog.timesText = "Planning";
    ASSERT_TRUE(RunStepsUntil(click(5), [&] { return Find("Planning") != nullptr; }));
    EXPECT_EQ(m_dialog.timeDialogs, 1);
    EXPECT_EQ(m_dialog.shownText, "New Task");
    EXPECT_EQ(m_dialog.shownOccurrence, D(17));
    EXPECT_EQ(m_dialog.shownStart, T(17, 10));
    EXPECT_EQ(m_dialog.shownEnd, T(17, 11));
    EXPECT_EQ(m_dialog.shownEdited, nullptr);
    CTask* planning = Find("Planning");
    EXPECT_EQ(planning->GetStart(), T(17, 10));
    EXPECT_FALSE(planning->IsEmpty());
    EXPECT_EQ(planning->GetFlags() & TF_COLOR_MASK, 16u) << "the default task colour";
    // Cancel adds nothing.
    const size_t before = RealTasks();
    m_dialog.timesOk = false;
    ASSERT_TRUE(RunStepsUntil(click(5), [&] { return m_dialog.timeDialogs == 2; }));
    RunEventsFor(200);
    EXPECT_EQ(RealTasks(), before);

    // "Create Link" with a pending link: Lunch takes it; an empty slot becomes an "Untitled" task.
    bool enabled = true, checked = false;
    int index = -1;
    CElementData::CurrentLinkId = 0;
    ASSERT_TRUE(RunStepsUntil(ClickAtScreen(LineAt(m_daily->FindTaskLine(m_lunch))),
                              [&] { return m_daily->GetCurrentTask(false) == m_lunch; }));
    ASSERT_TRUE(m_view->UpdateTaskCommand(925, enabled, checked, index));
    EXPECT_FALSE(enabled) << "no pending link";
    CElementData::CurrentLinkId = 5150;
    ASSERT_TRUE(m_view->UpdateTaskCommand(925, enabled, checked, index));
    EXPECT_TRUE(enabled);
    ASSERT_TRUE(RunStepsUntil(click(7), [&] { return m_lunch->GetLinkId() == 5150u; }));
    EXPECT_EQ(m_lunch->GetText(), "Lunch");
    const int freeSlot = SlotLine(15);
    ASSERT_GE(freeSlot, 0);
    ASSERT_TRUE(RunStepsUntil(ClickAtScreen(LineAt(freeSlot)),
                              [&] { return m_daily->GetCurLine() == freeSlot; }));
    CElementData::CurrentLinkId = 5151;
    ASSERT_TRUE(RunStepsUntil(click(7), [&] { return Find("Untitled") != nullptr; }));
    EXPECT_EQ(Find("Untitled")->GetLinkId(), 5151u);
    EXPECT_EQ(Find("Untitled")->GetStart(), T(17, 15));

    // Link Start on a task without a link gives it one and makes it the pending link.
    ASSERT_TRUE(RunStepsUntil(ClickAtScreen(LineAt(m_daily->FindTaskLine(planning))),
                              [&] { return m_daily->GetCurrentTask(false) == planning; }));
    SendCommand(1046);
    planning = Find("Planning");
    ASSERT_NE(planning, nullptr);
    EXPECT_NE(planning->GetLinkId(), 0u);
    EXPECT_EQ(CElementData::CurrentLinkId, planning->GetLinkId());

    // Properties on the current task: the dialog edits a copy, OK replaces the task.
    m_dialog.timesOk = true;
    m_dialog.timesText = "Planning v2";
    SendCommand(1551);
    EXPECT_EQ(m_dialog.timeDialogs, 3);
    ASSERT_NE(Find("Planning v2"), nullptr);
    EXPECT_NE(m_dialog.shownEdited, nullptr);
    // Execute options open the calendar's program dialog on the task's text.
    SendCommand(1355);
    EXPECT_EQ(m_dialog.calls, 1);
    EXPECT_EQ(m_dialog.shownText, "Planning v2");
    // Locate in Selector makes the task's own item current.
    CCalTaskData* item = m_calendar->GetTaskItem(Find("Planning v2"));
    ASSERT_NE(item, nullptr);
    SendCommand(1358);
    EXPECT_EQ(CElementData::CurrentElement, item);
    ElementsHost().application.Get().SetActivePane(2);
    ASSERT_TRUE(m_view->UpdateTaskCommand(872, enabled, checked, index));
    EXPECT_FALSE(enabled) << "Change Into DB is never the calendar's";

    // The diary button: the day's (empty) text; OK stores it, Delete removes it.
    m_dialog.diaryAnswer = 1;
    m_dialog.diaryText = "Dentist at 9\rCall Bob";
    ASSERT_TRUE(RunStepsUntil(click(0), [&] { return m_calendar->GetDiary().FindEntry(D(17)) != nullptr; }));
    EXPECT_EQ(m_dialog.diaryDate, D(17));
    EXPECT_EQ(m_dialog.shownDiary, "");
    EXPECT_FALSE(m_dialog.shownReadOnly);
    EXPECT_EQ(m_calendar->GetDiary().FindEntry(D(17))->GetText(), "Dentist at 9\rCall Bob");
    m_dialog.diaryAnswer = 1133;
    ASSERT_TRUE(RunStepsUntil(click(0), [&] { return m_calendar->GetDiary().FindEntry(D(17)) == nullptr; }));
    EXPECT_EQ(m_dialog.shownDiary, "Dentist at 9\rCall Bob");

    // The real diary dialog: two lines typed, OK by its mnemonic.
    m_dialog.realDiary = true;
    std::vector<DialogStep> steps = click(0);
    steps.emplace_back(TopModalDialogTakesInput, "type --delay 40 Gym");
    steps.emplace_back([] { return FocusedTextValue() == "Gym"; }, "key Return");
    steps.emplace_back([] { return FocusedTextValue() == "Gym\n"; }, "type --delay 40 Swim");
    steps.emplace_back([] { return FocusedTextValue() == "Gym\nSwim"; }, [] {
        SaveWindowIfAsked(TopModalDialog(), "KV_SHOT_DIARY_DIALOG");
        return std::string("key alt+o");
    });
    ASSERT_TRUE(RunStepsUntil(std::move(steps), [&] { return m_calendar->GetDiary().FindEntry(D(17)) != nullptr; }));
    EXPECT_EQ(m_calendar->GetDiary().FindEntry(D(17))->GetText(), "Gym\rSwim");
    CElementData::CurrentLinkId = 0;
}

namespace {

// The main window's "Link to" popup as the commands reach it.
class LinkToWindow : public ICommandWindow
{
public:
    const CBuiltMenu* GetLinkToMenu() override { return &menu; }
    CBuiltMenu menu;
};

} // namespace

TEST_F(CalendarEditingTest, ALinkToEntrySplitDeleteSelectionAndEscFollowTheViewsOwnRules)
{
    // A click on the list's line: the calendar enters edit mode, so the item pane is active.
    ASSERT_TRUE(RunStepsUntil(ClickAtScreen(LineAt(m_daily->FindTaskLine(m_lunch))),
                              [&] { return m_daily->GetCurrentTask(false) == m_lunch; }));
    RunEventsFor(200);
    IElementHost& host = ElementsHost().application.Get();
    ASSERT_EQ(host.GetActivePane(), 2) << "the pane's focus enters edit mode";
    ASSERT_EQ(CElementData::CurrentElement, m_calendar);

    // An entry of the popup links the current task to the item it names, not to the pending link.
    LinkToWindow window;
    window.menu.AppendItem("\"Alpha\"", 0, ID_LINK_TO_FIRST + 1);
    window.menu.entries.back().data = 4711;
    CScopedHost scope(CommandsHost().window, &window);
    CElementData::CurrentLinkId = 99;
    EXPECT_TRUE(m_view->CanCreateLink());
    SendCommand(ID_LINK_TO_FIRST + 1);
    EXPECT_EQ(m_lunch->GetLinkId(), 4711u);
    SendCommand(ID_LINK_TO_FIRST); // no such entry: nothing
    EXPECT_EQ(m_lunch->GetLinkId(), 4711u);

    bool enabled = false, checked = false;
    int index = -1;
    ASSERT_TRUE(m_view->UpdateTaskCommand(739, enabled, checked, index));
    EXPECT_TRUE(enabled) << "a calendar can be split";
    // Delete Selection: the view keeps it off while the calendar itself is current in its pane, or
    // while the calendar is locked; otherwise it leaves the command to the next handler.
    enabled = true;
    ASSERT_TRUE(m_view->UpdateTaskCommand(737, enabled, checked, index));
    EXPECT_FALSE(enabled);
    m_calendar->SetStateBits(State::HoldsLockSlot, true);
    host.SetActivePane(1);
    EXPECT_TRUE(m_view->UpdateTaskCommand(737, enabled, checked, index)) << "locked";
    m_calendar->SetStateBits(State::HoldsLockSlot, false);
    EXPECT_FALSE(m_view->UpdateTaskCommand(737, enabled, checked, index)) << "passed on";

    // Esc in the day's list of the main window's pane asks the calendar to leave edit mode.
    host.SetActivePane(2);
    m_daily->SetFocus();
    RunEventsFor(100);
    ASSERT_FALSE(IsExitEditModeRequested());
    ASSERT_TRUE(RunInputUntil("xdotool key Escape", [] { return IsExitEditModeRequested(); }));
    CarryOutEditModeRequest();
    EXPECT_EQ(host.GetActivePane(), 1) << "the calendar left edit mode";
    CElementData::CurrentLinkId = 0;
}
