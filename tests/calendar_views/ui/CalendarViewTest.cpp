// A calendar's window in a frame: the month grid with its bars beside the day's list, driven by
// real X input (days clicked, Shift-click and drag ranges, Page Up, the splitter dragged), the
// layout command cycling the split states, task changes reaching both panes in place or by a
// rebuild, and a month and a week printed to PDF. The zone, the date forms and today are fixed.

#include <gtest/gtest.h>

#include <unistd.h>

#include <wx/dcgraph.h>
#include <wx/dcsvg.h>
#include <wx/frame.h>
#include <wx/graphics.h>
#include <wx/image.h>
#include <wx/menu.h>
#include <wx/settings.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>

#include <fstream>
#include <sstream>

#include "calendar/CalData.h"
#include "calendar/CalDataRecurrence.h"
#include "calendar/DiaryData.h"
#include "calendar/CalTaskData.h"
#include "calendar/CalendarHost.h"
#include "calendar_views/CalendarViewSettings.h"
#include "calendar_views/ui/CalendarView.h"
#include "calendar_views/ui/DailyView.h"
#include "foundation/ui/FlatButton.h"
#include "calendar_views/ui/HeadingBar.h"
#include "calendar_views/ui/TimeSlider.h"
#include "calendar_views/ui/MonthlyView.h"
#include "elements/ElementsHost.h"
#include "foundation/AppServices.h"
#include "foundation/DateUtil.h"
#include "foundation/FoundationHost.h"
#include "foundation/ui/WxMessageHost.h"
#include "foundation/Threads.h"
#include "foundation/ui/Splitter.h"
#include "platform/PlatformHost.h"
#include "platform/ui/WxClipboard.h"
#include "platform/ui/WxCommandId.h"
#include "platform/Archive.h"
#include "support/DialogSteps.h"
#include "support/PdfText.h"
#include "support/ScreenCapture.h"
#include "support/WxTestLoop.h"
#include "calendar_views/ui/CalendarWindowTest.h"
#include "views/ui/ItemViewTestSupport.h"
#include "topics/CollData.h"
#include "support/ElementHosts.h"

#include <cairo-pdf.h>

namespace {

// Exercises a calendar's window, the month grid beside the daily list and its time slider, from
// real input through to the stored calendar and the printed page. The fixture opens a calendar on
// 17 June 2026 with five tasks; tests reach the panes through the view and compare task pointers,
// dates and shown texts. Input goes out as steps that wait for a visible state, so the calendar
// must be open and placed before any screen point is worked out. Tests that replace the message or
// clipboard host put the previous one back at their end. Dates are written here as year, month,
// day, although CCalDate takes the day first.
CCalDate D(int year, int month, int day) { return CCalDate(day, month, year); }

class CalendarViewTest : public CalendarWindowTest
{
protected:
    void SetUp() override
    {
        SetUpCalendars();
        OpenCalendarWindow("kv-calendar-view");
        AddCalendar(D(2026, 6, 17));
        // A fatal failure inside AddCalendar leaves only that helper, not SetUp. Without this
        // check the tasks below would be added to a calendar that may not exist.
        if (HasFatalFailure())
            return;
        // A bar from Friday 12 to Sunday 14 June, a second one over it from Saturday to Monday, and
        // tasks on the 17th.
        m_fair = Add(D(2026, 6, 11), 8, D(2026, 6, 12), 9, "Fair");
        m_bar = Add(D(2026, 6, 12), 10, D(2026, 6, 14), 18, "Conference");
        m_second = Add(D(2026, 6, 13), 9, D(2026, 6, 15), 12, "Trip");
        m_meeting = Add(D(2026, 6, 17), 10, D(2026, 6, 17), 11, "Meeting");
        m_lunch = Add(D(2026, 6, 17), 13, D(2026, 6, 17), 14, "Lunch");
    }
    void TearDown() override
    {
        CloseItemWindow();
        RestoreCalendars();
    }
    // Makes a task from whole hours on two days and returns the pointer. The calendar keeps this
    // very object in its list, so tests can compare panes and lists by pointer.
    CTask* Add(const CCalDate& d1, int h1, const CCalDate& d2, int h2, const char* text)
    {
        auto* task = new CTask(CTime(d1.Year(), d1.Month(), d1.Day(), h1, 0, 0), CTime(d2.Year(), d2.Month(), d2.Day(), h2, 0, 0));
        task->SetText(text);
        EXPECT_TRUE(m_calendar->AddTask(task, false));
        return task;
    }
    // Returns null after noting the failure, so each test checks the result itself. The events run
    // a while longer after placing because cell and button positions are read right afterwards.
    CCalendarView* Open()
    {
        auto* view = dynamic_cast<CCalendarView*>(m_calendar->CreateView());
        EXPECT_NE(view, nullptr);
        if (!view)
            return nullptr;
        EXPECT_TRUE(WaitUntilPlaced(view));
        RunEventsFor(300);
        return view;
    }
    wxPoint ScreenPoint(CDateWnd* window, const CCalDate& day)
    {
        // Gives the middle of the day's cell in screen coordinates as it lies now. The point has
        // to be taken again after anything that moves or resizes the grid.
        const wxRect cell = window->GetDayRect(day);
        return window->ClientToScreen(wxPoint(cell.x + cell.width / 2, cell.y + cell.height / 2));
    }
    static void Shot(const char* variable)
    {
        const char* path = std::getenv(variable);
        // Without the variable the function returns before the waiting, so ordinary runs lose no
        // time on captures.
        if (!path)
            return;
        WaitForUiQuiet();
        RunEventsFor(300);
        SaveCaptureIfAsked(CaptureScreen(wxRect(0, 0, 920, 800)), variable);
    }
    std::vector<std::string> DailyTexts(CDailyView* daily)
    {
        std::vector<std::string> texts;
        for (int line = 0; line < daily->GetLineCount(); ++line) {
            const CTask* task = daily->GetLineTask(line);
            // Placeholder lines have no text of their own to compare, so they appear as
            // "[tickler]" or "[slot]". A test can then state the whole day as one list of strings.
            texts.push_back(task->IsEmpty() ? (task->IsTickler() ? "[tickler]" : "[slot]") : task->GetText());
        }
        return texts;
    }
    void SendCommand(CCalendarView* view, int command)
    {
        // The event is offered to the view and not passed up to its parents, so a command works
        // here only if the view itself handles it. The handler has finished by the time this
        // returns.
        wxCommandEvent event(wxEVT_MENU, CommandToWxId(std::uint32_t(command)));
        event.SetEventObject(view);
        view->GetEventHandler()->ProcessEventLocally(event);
    }

    CTask* m_fair = nullptr;
    CTask* m_bar = nullptr;
    CTask* m_second = nullptr;
    CTask* m_meeting = nullptr;
    CTask* m_lunch = nullptr;
};

TEST_F(CalendarViewTest, TheCalendarOpensItsWindowWithTheDayAndItsFreeSlots)
{
    CCalendarView* view = Open();
    ASSERT_NE(view, nullptr);
    CMonthlyView* grid = view->GetDateWindow();
    CDailyView* daily = view->GetDailyList();
    ASSERT_NE(grid, nullptr);
    ASSERT_NE(daily, nullptr);
    // The opening state of the split: both panes are visible and agree on the calendar's date.
    EXPECT_EQ(view->GetSplitState(), kSplitBoth);
    EXPECT_EQ(grid->GetCurrentDate(), D(2026, 6, 17));
    EXPECT_EQ(daily->GetShownDate(), D(2026, 6, 17));
    // Ticklers on top (the default).
    EXPECT_EQ(DailyTexts(daily), (std::vector<std::string>{"[tickler]", "[slot]", "Meeting", "[slot]", "[slot]", "Lunch",
                                                           "[slot]", "[slot]", "[slot]"}));
    // Placeholders are in the calendar's list but never in its file.
    size_t empties = 0;
    for (const CTask* task : m_calendar->GetTaskList().Tasks())
        empties += task->IsEmpty();
    // Seven is the tickler line plus six free hours: of the eight hours from 9:00 to 17:00,
    // Meeting takes 10:00 and Lunch takes 13:00.
    EXPECT_EQ(empties, 7u);
    // The lanes of the week of Monday 8 June: Fair 0, Conference 1, Trip 2; so Saturday shows a
    // blank line above Conference, and Monday 15 (the next week) starts Trip on line 0.
    std::vector<CTask*> list;
    // The position in the list is the lane. Saturday's lane 0 is null because Fair ended on
    // Friday, yet Conference must stay on the line it had there, or the bar would jump between
    // cells.
    grid->CollectDayTasks(D(2026, 6, 13), list);
    EXPECT_EQ(list, (std::vector<CTask*>{nullptr, m_bar, m_second}));
    // The same vector is filled again for each day, and its old contents do not remain. On Friday
    // the first two lanes are taken and the list ends with the last one in use.
    grid->CollectDayTasks(D(2026, 6, 12), list);
    EXPECT_EQ(list, (std::vector<CTask*>{m_fair, m_bar}));
    grid->CollectDayTasks(D(2026, 6, 15), list);
    EXPECT_EQ(list, (std::vector<CTask*>{m_second}));
    Shot("KV_SHOT_CALVIEW");
    // The bar is unbroken from Friday to Sunday: its colour runs across the cell borders.
    const wxRect fri = grid->GetDayRect(D(2026, 6, 12)), sat = grid->GetDayRect(D(2026, 6, 13));
    const CMonthlyView::CTasksRect* record = grid->GetTasksRect(D(2026, 6, 12));
    ASSERT_NE(record, nullptr);
    const int y = record->rect.y + record->lineHeight; // the top row of Conference's line, above its text
    WaitForUiQuiet();
    RunEventsFor(300);
    const wxPoint origin = grid->ClientToScreen(wxPoint(fri.x, y));
    // One row of pixels across three cells, from Friday's left edge to Sunday's right edge. The
    // helper below subtracts fri.x because the picture starts at 0 while the cell positions are in
    // grid coordinates.
    const wxImage row = CaptureScreen(wxRect(origin.x, origin.y, 3 * fri.width, 1));
    ASSERT_TRUE(row.IsOk());
    const auto pixel = [&](int x) {
        x -= fri.x;
        return wxColour(row.GetRed(x, 0), row.GetGreen(x, 0), row.GetBlue(x, 0));
    };
    // The reference colour is taken 8 pixels inside Friday's cell, away from its border.
    const wxColour slice = pixel(fri.x + 8);
    int breaks = 0;
    std::string seen;
    // At each of the two borders the last pixel of one cell and the first of the next must have
    // the bar's colour. A drawn grid line or a gap in either place counts as a break.
    for (const int border : {fri.GetRight(), sat.GetRight()}) {
        breaks += pixel(border) != slice || pixel(border + 1) != slice;
        seen += pixel(border).GetAsString(wxC2S_HTML_SYNTAX).ToStdString() + "/" +
                pixel(border + 1).GetAsString(wxC2S_HTML_SYNTAX).ToStdString() + " ";
    }
    seen += "tops " + std::to_string(record->rect.y) + " " + std::to_string(grid->GetTasksRect(D(2026, 6, 13))->rect.y) + " " +
            std::to_string(grid->GetTasksRect(D(2026, 6, 14))->rect.y) + " lh " + std::to_string(record->lineHeight) + " xs " +
            std::to_string(fri.x) + " " + std::to_string(sat.x) + " w " + std::to_string(fri.width) + " slice " + slice.GetAsString(wxC2S_HTML_SYNTAX).ToStdString() + " y " + std::to_string(y);
    EXPECT_EQ(breaks, 0) << "the bar runs across the borders of its cells: " << seen;
}

TEST_F(CalendarViewTest, TheTimeSliderPicksMovesAndStretchesTheDaysTasks)
{
    CCalendarView* view = Open();
    ASSERT_NE(view, nullptr);
    CDailyView* daily = view->GetDailyList();
    CDailyTimeSlider* slider = view->GetTimeSlider();
    ASSERT_NE(slider, nullptr);
    EXPECT_TRUE(slider->IsShown());
    EXPECT_EQ(slider->GetTimeRange().range, 480) << "9:00 for 8 hours";
    EXPECT_EQ(slider->GetTimeRange().firstHour, 9);
    EXPECT_EQ(slider->GetTimeRange().lastHour, 16);
    ASSERT_EQ(slider->Model().GetSlabCount(), 2);
    // Slab values are minutes from the slider's first hour, not from midnight: 60 after 9:00 is
    // 10:00 and 240 is 13:00.
    EXPECT_EQ(slider->Model().GetSlab(0).start, 60) << "Meeting from 10:00";
    EXPECT_EQ(slider->Model().GetSlab(1).start, 240) << "Lunch from 13:00";
    const wxSize size = slider->GetClientSize();
    // Turns such a value into a screen point. The x leaves out 14 pixels at the left and takes the
    // middle of the rest, so the point falls within the slab's width.
    const auto point = [&](int value) { return slider->ClientToScreen(wxPoint(14 + (size.x - 14) / 2, slider->ValueToY(value))); };

    // A click on a slab makes its task's line current.
    ASSERT_TRUE(RunStepsUntil(ClickAtScreen((point(90))),
                              [&] { return daily->GetCurrentTask(false) == m_meeting; }));
    // The model's position is the index of the current slab, and Meeting comes first in the day.
    EXPECT_EQ(slider->Model().GetPosition(), 0);
    Shot("KV_SHOT_CALVIEW_SLIDER");
    WaitForUiQuiet();
    RunEventsFor(300);

    // Dragged from its middle an hour down: 11:00 to 12:00.
    // A drag with the mouse: each move once the slider has taken the press, each next one and the
    // release once the pointer is there.
    const auto drag = [&](const std::vector<wxPoint>& points, const std::string& before = "") {
        // Press, moves and release are separate steps, each held back until the one before has
        // taken effect. The optional command is sent after the last move while the button is still
        // down, which lets a test interrupt a drag.
        std::vector<DialogStep> steps{PointerMoveTo(points[0]), DialogStep(PointerIsAt(points[0]), "mousedown 1")};
        for (size_t i = 1; i < points.size(); ++i)
            steps.emplace_back(
                [points, i, slider] { return (i > 1 || slider->HasCapture()) && wxGetMousePosition() == points[i - 1]; },
                PointerMoveTo(points[i]));
        if (!before.empty())
            steps.emplace_back(PointerIsAt(points.back()), before);
        steps.emplace_back(PointerIsAt(points.back()), "mouseup 1");
        return steps;
    };
    // The drag goes from 97 to 157, which is 60 minutes. Meeting moves from 10:00 to 11:00, and
    // its end moves along because the slab was taken near its middle and not at an edge.
    ASSERT_TRUE(RunStepsUntil(drag({point(97), point(127), point(157)}),
                              [&] { return m_meeting->GetStart() == CTime(2026, 6, 17, 11, 0, 0); }));
    EXPECT_EQ(m_meeting->GetEnd(), CTime(2026, 6, 17, 12, 0, 0));
    EXPECT_EQ(daily->GetCurrentTask(false), m_meeting) << "the moved task stays current";
    // Looked up through the current position, so the check also shows that the moved slab is still
    // the chosen one. It starts at 120, two hours after 9:00.
    EXPECT_EQ(slider->Model().GetSlab(slider->Model().GetPosition()).start, 120);

    // Lunch stretched from its bottom edge by half an hour.
    const wxPoint bottom = point(300) - wxPoint(0, 2);
    ASSERT_TRUE(RunStepsUntil(ClickAtScreen((point(270))),
                              [&] { return daily->GetCurrentTask(false) == m_lunch; }));
    // The target is given as the pixel distance of 30 minutes added to the starting point, so the
    // two-pixel offset is the same at both ends and the result is exactly 14:30.
    ASSERT_TRUE(RunStepsUntil(drag({bottom, bottom + wxPoint(0, slider->ValueToY(330) - slider->ValueToY(300))}),
                              [&] { return m_lunch->GetEnd() == CTime(2026, 6, 17, 14, 30, 0); }));
    EXPECT_EQ(m_lunch->GetStart(), CTime(2026, 6, 17, 13, 0, 0));

    // The right button during a drag puts the slab back; the task is left alone.
    ASSERT_TRUE(RunStepsUntil(drag({point(157), point(217)}, "click 3"),
                              [&] { return slider->Model().GetDragMode() == kDragNone && !slider->HasCapture(); }));
    // The button has been released by now. Running events further gives a late change of the task
    // time to show up before the checks.
    RunEventsFor(300);
    EXPECT_EQ(m_meeting->GetStart(), CTime(2026, 6, 17, 11, 0, 0));
    EXPECT_EQ(slider->Model().GetSlab(0).start, 120);
    EXPECT_EQ(daily->GetCurrentTask(false), m_meeting);
}

TEST_F(CalendarViewTest, UpAndDownWithModifiersStepTheDailyListsTask)
{
    CCalendarView* view = Open();
    ASSERT_NE(view, nullptr);
    CDailyView* daily = view->GetDailyList();
    m_frame->Raise();
    // The pointer, where a test before left it, rests off the view (a pane under it can take the
    // focus when it moves).
    const wxPoint corner = wxPoint(wxGetDisplaySize().x - 1, wxGetDisplaySize().y - 1);
    ASSERT_TRUE(RunStepsUntil({PointerMoveTo(corner)}, PointerIsAt(corner)));
    daily->SelectTask(m_meeting, true);
    // Pane 1 is the daily list, as the wait for its focus below confirms. Pane 0 is the grid,
    // which other tests choose before commands that work on days.
    view->SetFocusPane(1);
    // The keys reach the list once the frame holds the X server's keyboard focus too.
    ASSERT_TRUE(RunEventsUntil([&] { return daily->HasFocus() && HasKeyboardFocus(wxGetTopLevelParent(daily)->GetHandle()); }))
        << FocusedWindowName();
    // One change a press: Ctrl+Down lengthens by five minutes once.
    ASSERT_TRUE(RunInputUntil("xdotool key ctrl+Down", [&] { return m_meeting->GetEnd() == CTime(2026, 6, 17, 11, 5, 0); }));
    // The wait ends at the first change. Running on shows whether the one press acts a second
    // time, which would give 11:10.
    RunEventsFor(200);
    EXPECT_EQ(m_meeting->GetEnd(), CTime(2026, 6, 17, 11, 5, 0));
    EXPECT_EQ(m_meeting->GetStart(), CTime(2026, 6, 17, 10, 0, 0));
    // Ctrl+Shift+Up moves the whole task: 10:00 to 11:05 becomes 9:55 to 11:00. The next key,
    // Shift+Down, moves the start alone, back to 10:00, so the task ends as 10:00 to 11:00.
    ASSERT_TRUE(RunInputUntil("xdotool key ctrl+shift+Up", [&] { return m_meeting->GetStart() == CTime(2026, 6, 17, 9, 55, 0); }));
    EXPECT_EQ(m_meeting->GetEnd(), CTime(2026, 6, 17, 11, 0, 0));
    ASSERT_TRUE(RunInputUntil("xdotool key shift+Down", [&] { return m_meeting->GetStart() == CTime(2026, 6, 17, 10, 0, 0); }));
    EXPECT_EQ(daily->GetCurrentTask(false), m_meeting) << "the stepped task stays current";
    // Slab values are counted from 9:00, so 60 and 120 are the task's 10:00 and 11:00.
    EXPECT_EQ(view->GetTimeSlider()->Model().GetSlab(0).start, 60) << "its slab follows";
    EXPECT_EQ(view->GetTimeSlider()->Model().GetSlab(0).end, 120);
    // The tickler line is left alone: the keys go on to the list.
    daily->SelectTask(daily->GetTicklerPlaceholder(), true);
    // Noted before the key press, since the check is that this time does not change.
    const CTime ticklerStart = daily->GetTicklerPlaceholder()->GetStart();
    // There is no state to wait for when nothing should happen, so the condition is true at once
    // and the events run on for a fixed time.
    RunInputUntil("xdotool key ctrl+Down", [] { return true; });
    RunEventsFor(200);
    EXPECT_EQ(m_meeting->GetStart(), CTime(2026, 6, 17, 10, 0, 0));
    // The placeholder is asked for again and not kept from before, because a rebuilt list may hold
    // another object.
    ASSERT_NE(daily->GetTicklerPlaceholder(), nullptr);
    EXPECT_EQ(daily->GetTicklerPlaceholder()->GetStart(), ticklerStart);
}

TEST_F(CalendarViewTest, TheDailyHeadingBarNamesTheDayAndSteps)
{
    CCalendarView* view = Open();
    ASSERT_NE(view, nullptr);
    CBlackDailyHeader* header = view->GetDailyHeader();
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->GetDateButton()->GetLabel(), "Wednesday, June 17, 2026");
    // The button's label stays general while its tip names the exact day it leads to.
    EXPECT_EQ(header->GetNextButton()->GetToolTipText(), "Thursday, June 18, 2026");
    EXPECT_FALSE(header->IsCompact());
    EXPECT_EQ(header->GetNextButton()->GetLabel(), "Next Day");
    // One click must move both panes: the wait is on the daily list, and the grid's date is
    // checked after it.
    ASSERT_TRUE(RunStepsUntil(ClickAtScreen(ScreenCentreOf(header->GetNextButton())),
                              [&] { return view->GetDailyList()->GetShownDate() == D(2026, 6, 18); }));
    EXPECT_EQ(header->GetDateButton()->GetLabel(), "Thursday, June 18, 2026");
    EXPECT_EQ(view->GetDateWindow()->GetCurrentDate(), D(2026, 6, 18));
    // Too narrow for the texts: the arrows only.
    m_frame->SetSize(300, 760);
    // The heading learns its new width through events, so the compact state is awaited. The date
    // keeps its text; the step button loses its own.
    ASSERT_TRUE(RunEventsUntil([&] { return header->IsCompact(); }));
    EXPECT_EQ(header->GetNextButton()->GetLabel(), "");
    EXPECT_EQ(header->GetDateButton()->GetLabel(), "Thursday, June 18, 2026");
}

TEST_F(CalendarViewTest, TheMonthlyHeadingBarStepsAndChoosesPeriodsFromItsMenu)
{
    CCalendarView* view = Open();
    ASSERT_NE(view, nullptr);
    CMonthlyView* grid = view->GetDateWindow();
    CBlackMonthlyHeader* header = grid->GetMonthlyHeader();
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->GetDateButton()->GetLabel(), "June, 2026");
    EXPECT_EQ(header->GetNextButton()->GetLabel(), "Next Month");
    EXPECT_EQ(header->GetNextButton()->GetToolTipText(), "July, 2026");
    // The heading lies directly under the navigation bar, so its top equals the bar's height.
    EXPECT_EQ(header->GetPosition().y, grid->GetBarHeight());
    EXPECT_EQ(grid->GetHeaderHeight(), 30);
    const auto centre = ScreenCentreOf;
    ASSERT_TRUE(RunStepsUntil(ClickAtScreen(centre(header->GetNextButton())),
                              [&] { return view->GetCurrentDate().Month() == 7; }));
    EXPECT_EQ(header->GetDateButton()->GetLabel(), "July, 2026");
    EXPECT_EQ(view->GetDailyList()->GetShownDate(), view->GetCurrentDate());
    // Remembered because the choice from the menu below keeps the day number while changing the
    // month.
    const int day = view->GetCurrentDate().Day();
    // The period menu: April to October, July checked; the second entry is May.
    std::vector<DialogStep> steps = ClickAtScreen(centre(header->GetDateButton()));
    // The keys are sent once the menu is open. The first Down reaches April and the second May,
    // and Return chooses it.
    steps.emplace_back(OwnPopupShown, "key Down key Down key Return");
    ASSERT_TRUE(RunStepsUntil(std::move(steps),
                              [&] { return view->GetCurrentDate() == D(2026, 5, day); }));
    wxMenu* menu = header->GetPeriodMenu();
    ASSERT_NE(menu, nullptr);
    // Seven entries are three months on each side of the one shown when the menu was opened, so
    // July gives April to October. The menu is still that one, although the heading already shows
    // May.
    ASSERT_EQ(menu->GetMenuItemCount(), 7u);
    EXPECT_EQ(menu->FindItemByPosition(0)->GetItemLabelText(), "April, 2026");
    EXPECT_EQ(menu->FindItemByPosition(6)->GetItemLabelText(), "October, 2026");
    EXPECT_EQ(header->GetDateButton()->GetLabel(), "May, 2026");
    Shot("KV_SHOT_MONTHLY_HEADER");
    // One week shown (the week of 1 May): week texts and tips.
    ASSERT_EQ(day, 1) << "the month's shown date is its first day";
    view->ShowWeekly(grid->IsSplitMode());
    ASSERT_TRUE(RunEventsUntil([&] { return header->IsWeekly(); }));
    // 1 May 2026 is a Friday, so its week with Monday first runs from 27 April to 3 May. A week
    // that crosses months names both.
    EXPECT_EQ(header->GetDateButton()->GetLabel(), "April 27 - May 3, 2026");
    EXPECT_EQ(header->GetDateButton()->GetToolTipText(), "Click here to change week");
    EXPECT_EQ(header->GetNextButton()->GetLabel(), "Next Week");
}

TEST_F(CalendarViewTest, TheDeleteQuestionRemovesALinkOnlyAndTheStripGoesToBracketedLinks)
{
    // The real message host is needed here, since the test answers an actual modal dialog. The
    // previous host is kept for the end of the test.
    IMessageHost* previousMessages = FoundationHost().messages.Uninstall();
    InstallWxMessageHost();
    // A link id other than 0 marks the task as linked, which is what makes Delete Task ask. After
    // "Link Only" the id must be 0 again.
    m_meeting->SetLinkIdValue(4242);
    m_lunch->SetText("Lunch [Bob] now");
    // The element that the bracketed text "[Bob]" is expected to find by its caption.
    auto* bob = new CCollectionData;
    bob->SetCaption("Bob");
    ASSERT_GE(m_root->AppendChild(bob), 0);
    CCalendarView* view = Open();
    ASSERT_NE(view, nullptr);
    ElementsHost().application.Get().SetActivePane(2);
    CDailyView* daily = view->GetDailyList();
    CDailyTimeSlider* slider = view->GetTimeSlider();
    const wxSize size = slider->GetClientSize();
    const auto slab = [&](int value) { return slider->ClientToScreen(wxPoint(14 + (size.x - 14) / 2, slider->ValueToY(value))); };
    const auto centre = ScreenCentreOf;
    ASSERT_TRUE(RunStepsUntil(ClickAtScreen(slab(90)),
                              [&] { return daily->GetCurrentTask(false) == m_meeting; }));
    // Delete Task on a linked task: "Link Only" is the default answer; Enter keeps the task.
    // The question is modal: the script answers it (and, when asked, the screen is kept first).
    std::vector<DialogStep> steps = ClickAtScreen(centre(view->GetStripButton(6)));
    // The question runs its own event loop inside the click, so its answer is part of the script
    // and is sent when the dialog is ready for input. Return takes the default button.
    steps.emplace_back(TopModalDialogTakesInput, [] {
        SaveWindowIfAsked(TopModalDialog(), "KV_SHOT_DELETE_QUESTION");
        return std::string("key Return");
    });
    ASSERT_TRUE(RunStepsUntil(std::move(steps),
                              [&] { return m_meeting->GetLinkId() == 0; }));
    EXPECT_EQ(daily->FindTaskLine(m_meeting) >= 0, true) << "the task stays";
    EXPECT_EQ(m_meeting->GetText(), "Meeting");
    // Go To Link on the strip looks for the bracketed text in the captions: the topic and the
    // task's own Selector item make two hits, which become the Selector's filter.
    ASSERT_TRUE(RunStepsUntil(ClickAtScreen(slab(270)),
                              [&] { return daily->GetCurrentTask(false) == m_lunch; }));
    // The calendar fills the root's area, which needs no scroll bars beside it, and the whole
    // strip lies inside the calendar's window.
    EXPECT_TRUE(ViewOf(m_calendar)->IsMaximized());
    EXPECT_FALSE(m_root->HasVertScrollBar());
    EXPECT_FALSE(m_root->HasHorzScrollBar());
    wxWindow* panes = view->GetChildArea();
    const wxRect inside(panes->GetScreenPosition(), panes->GetClientSize());
    for (int k = 0; k < kStripButtonCount; ++k)
        EXPECT_TRUE(inside.Contains(view->GetStripButton(k)->GetScreenRect())) << "button " << k;
    // The strip's buttons follow the current task, and the view's scroll bars its size, once the
    // events in hand are done: the click waits until Go To Link is enabled and stays in place.
    CFlatButton* goTo = view->GetStripButton(9);
    auto at = std::make_shared<wxPoint>(-1, -1);
    // Holds the button's place at the previous look. The step goes ahead when two looks in a row
    // find the same rectangle and the button is enabled, so the click cannot aim at a place the
    // button is about to leave.
    auto seen = std::make_shared<wxRect>();
    std::vector<DialogStep> goToClick{
        DialogStep([goTo, seen] {
                       const wxRect rect = goTo->GetScreenRect();
                       const bool settled = rect == *seen;
                       *seen = rect;
                       return settled && goTo->IsEnabled();
                   },
                   [goTo, at] {
                       const wxRect rect = goTo->GetScreenRect();
                       *at = wxPoint(rect.x + rect.width / 2, rect.y + rect.height / 2);
                       return PointerMoveTo(*at);
                   }),
        DialogStep([at] { return wxGetMousePosition() == *at; }, "click 1")};
    // The filter mark on the topic is the first visible effect of the search. With two hits the
    // current element must not change to the topic.
    ASSERT_TRUE(RunStepsUntil(std::move(goToClick), [&] { return bob->IsFilterMarked(); }));
    EXPECT_EQ(CElementData::CurrentElement != bob, true) << "two hits: a filter, not a jump";
    // Remove Link cuts the bracketed part with its brackets (the filter took the calendar out of
    // edit mode: its pane is made active again).
    ElementsHost().application.Get().SetActivePane(2);
    bool enabled = false, checked = false;
    int index = -1;
    // Returns whether the view knows the command and fills in its state. The same question is
    // asked after the command has run, when the text no longer has brackets.
    ASSERT_TRUE(view->UpdateTaskCommand(852, enabled, checked, index));
    EXPECT_TRUE(enabled);
    SendCommand(view, 852);
    // The text loses the brackets and what is between them but nothing around them, so the two
    // spaces that stood on either side remain.
    EXPECT_EQ(m_lunch->GetText(), "Lunch  now");
    ASSERT_TRUE(view->UpdateTaskCommand(852, enabled, checked, index));
    EXPECT_FALSE(enabled) << "nothing left to remove";
    // Put back at the very end, as the modal question above needed the real host.
    FoundationHost().messages.Install(previousMessages);
}

TEST_F(CalendarViewTest, TheGridsRecurrentDeleteDiaryCopyAndTheirEnabling)
{
    // A daily series begun on the 1st and a single task, both in 22..24 June.
    CTask* series = Add(D(2026, 6, 1), 8, D(2026, 6, 1), 9, "Standup");
    {
        // The rule is set on a copy and handed over through ReplaceTask. The copy ends with this
        // block, while series stays the task in the calendar and carries the rule from here on, so
        // later checks can go on using that pointer.
        CTask copy(*series);
        auto rule = std::make_unique<CTaskRecurrence>();
        rule->SetRule(RK_DAYS, 1, 0);
        // The end lies years after the days checked below, so a day without the series can come
        // only from the deletion.
        rule->SetUntil(D(2035, 12, 31));
        copy.SetRecurrence(std::move(rule));
        ASSERT_TRUE(m_calendar->ReplaceTask(series, &copy, false, true));
    }
    CTask* single = Add(D(2026, 6, 23), 14, D(2026, 6, 23), 15, "Dentist");
    CCalendarView* view = Open();
    ASSERT_NE(view, nullptr);
    CMonthlyView* grid = view->GetDateWindow();
    // Day 22 becomes current, then the anchor, and then day 24 becomes current: the selected range
    // is everything between anchor and current date, here three days.
    grid->SetCurrentDate(D(2026, 6, 22), true);
    grid->SetRangeAnchor(D(2026, 6, 22));
    grid->SetCurrentDate(D(2026, 6, 24), true);
    // With no current task and the grid in focus, the commands below work on the selected days and
    // not on one task.
    grid->SetCurrentTask(nullptr, true);
    view->SetFocusPane(0);
    const auto enabled = [&](int command) {
        wxUpdateUIEvent update(CommandToWxId(std::uint32_t(command)));
        update.SetEventObject(view);
        // A command's state is asked with the event the framework uses for menus. The check on the
        // return value matters because an event nobody handled would read as disabled too.
        EXPECT_TRUE(view->GetEventHandler()->ProcessEventLocally(update)) << command;
        return update.GetEnabled();
    };
    // Copy diary is offered only with an entry in the range; the view asks the grid.
    EXPECT_FALSE(enabled(1342));
    m_calendar->GetDiary().SetText(D(2026, 6, 23), "Sunny\nwarm");
    EXPECT_TRUE(enabled(1342));
    EXPECT_TRUE(enabled(1720));
    EXPECT_TRUE(enabled(737));
    COleDataSource data;
    // Copies into a data object of the test's own, so the contents can be read without a
    // clipboard.
    ASSERT_TRUE(view->CopyDiaryRange(D(2026, 6, 22), D(2026, 6, 24), data));
    const std::vector<BYTE>* text = data.GetData(CF_TEXT);
    ASSERT_NE(text, nullptr);
    // The buffer is plain bytes; building the string from both ends takes its whole length.
    const std::string plain(text->begin(), text->end());
    EXPECT_NE(plain.find("Diary for "), std::string::npos) << plain;
    EXPECT_NE(plain.find("Sunnywarm"), std::string::npos) << "line feeds removed: " << plain;
    // Without an entry in the days asked for, the function reports false.
    EXPECT_FALSE(view->CopyDiaryRange(D(2026, 6, 25), D(2026, 6, 26), data)) << "no entry there";
    // Delete recurrent tasks: the series loses its three days, the single task stays.
    SendCommand(view, 1720);
    // The series loses the day inside the range but keeps the 21st and the 25th on either side.
    // This shows that days were taken out and the series was not cut off at the 22nd.
    EXPECT_FALSE(series->OccursOn(D(2026, 6, 23)));
    EXPECT_TRUE(series->OccursOn(D(2026, 6, 21)));
    EXPECT_TRUE(series->OccursOn(D(2026, 6, 25)));
    const std::list<CTask*>& tasks = m_calendar->GetTaskList().Tasks();
    EXPECT_NE(std::find(tasks.begin(), tasks.end(), single), tasks.end());
}

TEST_F(CalendarViewTest, ADateRangeCopiedIsReadFromOutsideAndPastedAWeekLater)
{
    // A real clipboard is installed because a separate program reads it below. The previous host
    // is put back at the end.
    IClipboardHost* previous = PlatformHost().clipboard.Uninstall();
    InstallWxClipboard();
    CTask* a = Add(D(2026, 6, 22), 9, D(2026, 6, 22), 10, "Copied A");
    Add(D(2026, 6, 23), 14, D(2026, 6, 23), 15, "Copied B");
    m_calendar->GetDiary().SetText(D(2026, 6, 22), "Rainy");
    CCalendarView* view = Open();
    ASSERT_NE(view, nullptr);
    CMonthlyView* grid = view->GetDateWindow();
    // The two days selected with real clicks, then Copy in the grid.
    ASSERT_TRUE(RunStepsUntil(ClickAtScreen(ScreenPoint(grid, D(2026, 6, 22))),
                              [&] { return view->GetCurrentDate() == D(2026, 6, 22); }));
    // Shift is held for this click alone and released in the same command, so it does not affect
    // later input. The range then runs from the 22nd to the 23rd.
    ASSERT_TRUE(RunStepsUntil(ClickAtScreen(ScreenPoint(grid, D(2026, 6, 23)), "keydown shift click 1 keyup shift"),
                              [&] { return view->GetCurrentDate() == D(2026, 6, 23); }));
    grid->SetCurrentTask(nullptr, true);
    view->SetFocusPane(0);
    // 57634 is the Copy command and 57637, further down, is Paste.
    SendCommand(view, 57634);
    // Another program reads the listing and the block.
    const std::string text = "/tmp/kv-calview-clip-" + std::to_string(::getpid()) + ".txt";
    const std::string block = text + ".events";
    // On X11 the program that owns the clipboard supplies the data when another one asks for it.
    // This process therefore has to handle events while xclip waits.
    ASSERT_TRUE(RunInputUntil("xclip -o -selection clipboard > " + text + "; xclip -o -selection clipboard -t 'Korvane Events' > " + block,
                              [] { return true; }));
    std::stringstream listing;
    listing << std::ifstream(text).rdbuf();
    EXPECT_NE(listing.str().find("22 Mon 9:00 - 10:00  Copied A"), std::string::npos) << listing.str();
    EXPECT_NE(listing.str().find("Copied B"), std::string::npos);
    EXPECT_NE(listing.str().find("Diary Summary"), std::string::npos);
    // Meeting lies on the 17th, outside the copied days.
    EXPECT_EQ(listing.str().find("Meeting"), std::string::npos) << "only the range";
    std::ifstream events(block, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(events)), std::istreambuf_iterator<char>());
    ASSERT_GE(bytes.size(), 4u);
    // Day and month take one byte each and the year two, low byte first: 0x16 is 22, and 0x07ea is
    // 2026.
    EXPECT_EQ(bytes.substr(0, 4), std::string("\x16\x06\xea\x07", 4)) << "the range start 22.6.2026";
    std::remove(text.c_str());
    std::remove(block.c_str());

    // Pasted on the 29th: both tasks a week later, the diary entry with them, the originals stay.
    ASSERT_TRUE(RunStepsUntil(ClickAtScreen(ScreenPoint(grid, D(2026, 6, 29))),
                              [&] { return view->GetCurrentDate() == D(2026, 6, 29); }));
    grid->SetCurrentTask(nullptr, true);
    view->SetFocusPane(0);
    // Counts tasks without the placeholders. The number of placeholders depends on the day shown,
    // so it would blur the difference made by the paste.
    const auto real = [&] {
        size_t n = 0;
        for (const CTask* task : m_calendar->GetTaskList().Tasks())
            n += !task->IsEmpty();
        return n;
    };
    const size_t before = real();
    // A single day is selected here, and the paste goes in without a question. The first copied
    // day lands on the 29th and the second keeps its distance, on the 30th.
    SendCommand(view, 57637);
    RunEventsFor(200);
    std::vector<std::string> pasted;
    // No other task of this test starts on or after the 29th, so this filter finds exactly what
    // was pasted.
    for (const CTask* task : m_calendar->GetTaskList().Tasks())
        if (!task->IsEmpty() && task->GetStartDate() >= D(2026, 6, 29))
            pasted.push_back(task->GetText());
    EXPECT_EQ(pasted.size(), 2u);
    EXPECT_EQ(real(), before + 2);
    CTask* moved = nullptr;
    // The pasted task has the same text as its original, so the original is left out by pointer.
    for (CTask* task : m_calendar->GetTaskList().Tasks())
        if (task->GetText() == "Copied A" && task != a)
            moved = task;
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved->GetStart(), CTime(2026, 6, 29, 9, 0, 0));
    ASSERT_NE(m_calendar->GetDiary().FindEntry(D(2026, 6, 29)), nullptr);
    EXPECT_EQ(m_calendar->GetDiary().FindEntry(D(2026, 6, 29))->GetText(), "Rainy");
    EXPECT_EQ(a->GetStart(), CTime(2026, 6, 22, 9, 0, 0));
    EXPECT_EQ(DailyTexts(view->GetDailyList())[1], "Copied A") << "the day shown again with the pasted task";
    Shot("KV_SHOT_CALVIEW_PASTE");
    PlatformHost().clipboard.Install(previous);
}

TEST_F(CalendarViewTest, ARangePastedOverAnotherRangeAsksAndReplacesItsDays)
{
    IClipboardHost* previous = PlatformHost().clipboard.Uninstall();
    InstallWxClipboard();
    IMessageHost* previousMessages = FoundationHost().messages.Uninstall();
    InstallWxMessageHost();
    Add(D(2026, 6, 22), 9, D(2026, 6, 22), 10, "Copied A");
    Add(D(2026, 6, 23), 14, D(2026, 6, 23), 15, "Copied B");
    Add(D(2026, 6, 30), 11, D(2026, 6, 30), 12, "Old");
    Add(D(2026, 7, 1), 11, D(2026, 7, 1), 12, "Next day");
    CCalendarView* view = Open();
    ASSERT_NE(view, nullptr);
    CMonthlyView* grid = view->GetDateWindow();
    // Selects a range with a click and a Shift-click, then drops the current task and gives the
    // grid the focus so that a command works on the days. It records failures without stopping, so
    // the checks after it run as well.
    const auto select = [&](const CCalDate& first, const CCalDate& last) {
        EXPECT_TRUE(RunStepsUntil(ClickAtScreen(ScreenPoint(grid, first)),
                                  [&] { return view->GetCurrentDate() == first; }));
        EXPECT_TRUE(RunStepsUntil(ClickAtScreen(ScreenPoint(grid, last), "keydown shift click 1 keyup shift"),
                                  [&] { return view->GetCurrentDate() == last; }));
        grid->SetCurrentTask(nullptr, true);
        view->SetFocusPane(0);
    };
    // Gives the texts of real tasks that start in the days given, both ends included, in the order
    // of the calendar's list.
    const auto texts = [&](const CCalDate& first, const CCalDate& last) {
        std::vector<std::string> found;
        for (const CTask* task : m_calendar->GetTaskList().Tasks())
            if (!task->IsEmpty() && task->GetStartDate().IsWithin(first, last))
                found.push_back(task->GetText());
        return found;
    };
    select(D(2026, 6, 22), D(2026, 6, 23));
    SendCommand(view, 57634);
    select(D(2026, 6, 29), D(2026, 6, 30));
    // The paste asks first (its question is modal: the script answers it). Cancel changes nothing.
    grid->CallAfter([&] { SendCommand(view, 57637); });
    // The paste was queued and not called directly: a direct call would not return until the
    // dialog is closed, and the script that closes it would never start. Escape is sent once the
    // dialog takes input, and the wait ends when no modal dialog is left.
    ASSERT_TRUE(RunStepsUntil({DialogStep(TopModalDialogTakesInput, "key Escape")}, [] { return !TopModalDialog(); }));
    RunEventsFor(300);
    EXPECT_EQ(texts(D(2026, 6, 29), D(2026, 6, 30)), std::vector<std::string>{"Old"});
    // OK: the two days are emptied, then take the copied days; the day after stays.
    grid->CallAfter([&] { SendCommand(view, 57637); });
    // Before the answer the two days hold one task, "Old". Once they are emptied and filled they
    // hold two, which is the state waited for.
    ASSERT_TRUE(RunStepsUntil({DialogStep(TopModalDialogTakesInput,
                                          [] {
                                              SaveWindowIfAsked(TopModalDialog(), "KV_SHOT_PASTE_OVER");
                                              return std::string("key Return");
                                          })},
                              [&] { return texts(D(2026, 6, 29), D(2026, 6, 30)).size() == 2; }));
    EXPECT_EQ(texts(D(2026, 6, 29), D(2026, 6, 30)), (std::vector<std::string>{"Copied A", "Copied B"}));
    // 1 July is the day right after the pasted range, so an emptying that went one day too far
    // would show here.
    EXPECT_EQ(texts(D(2026, 7, 1), D(2026, 7, 1)), std::vector<std::string>{"Next day"});
    EXPECT_EQ(texts(D(2026, 6, 22), D(2026, 6, 23)), (std::vector<std::string>{"Copied A", "Copied B"}));
    // Looks over both months, so "Old" would also be found if it had been moved and not removed.
    const std::vector<std::string> all = texts(D(2026, 6, 1), D(2026, 7, 31));
    EXPECT_EQ(std::count(all.begin(), all.end(), "Old"), 0) << "the day's own task is gone";
    FoundationHost().messages.Install(previousMessages);
    PlatformHost().clipboard.Install(previous);
}

TEST_F(CalendarViewTest, DaysClickedRangesAndPageUpReachTheDailyList)
{
    CCalendarView* view = Open();
    ASSERT_NE(view, nullptr);
    CMonthlyView* grid = view->GetDateWindow();
    CDailyView* daily = view->GetDailyList();
    ASSERT_TRUE(RunStepsUntil(ClickAtScreen(ScreenPoint(grid, D(2026, 6, 12))),
                              [&] { return daily->GetShownDate() == D(2026, 6, 12); }));
    EXPECT_EQ(view->GetCurrentDate(), D(2026, 6, 12));
    EXPECT_EQ(DailyTexts(daily)[0], "Fair") << "tasks of several days on top";
    EXPECT_EQ(DailyTexts(daily)[1], "Conference");
    // The plain click on the 12th set the anchor. The Shift-click keeps it and moves the current
    // day, so the selection is the 12th to the 18th while the list shows the 18th.
    ASSERT_TRUE(RunStepsUntil(ClickAtScreen(ScreenPoint(grid, D(2026, 6, 18)), "keydown shift click 1 keyup shift"),
                              [&] { return daily->GetShownDate() == D(2026, 6, 18); }));
    CCalDate first, last;
    ASSERT_TRUE(grid->GetSelection(first, last));
    EXPECT_EQ(first, D(2026, 6, 12));
    EXPECT_EQ(last, D(2026, 6, 18));
    // A new drag starts its own range and the earlier anchor no longer counts. The daily list
    // follows the day where the drag ends.
    ASSERT_TRUE(RunInputUntil("xdotool " + DragGesture(ScreenPoint(grid, D(2026, 6, 22)), ScreenPoint(grid, D(2026, 6, 24))),
                              [&] { return daily->GetShownDate() == D(2026, 6, 24); }));
    ASSERT_TRUE(grid->GetSelection(first, last));
    EXPECT_EQ(first, D(2026, 6, 22));
    EXPECT_EQ(last, D(2026, 6, 24));
    // Prior is the X name of the Page Up key, which switches the grid to a single week.
    ASSERT_TRUE(RunInputUntil("xdotool key Prior", [&] { return grid->IsOneWeekMode(); }));
    Shot("KV_SHOT_CALVIEW_WEEK");
}

TEST_F(CalendarViewTest, TheTipShowsTheTaskUnderTheMouse)
{
    CCalendarView* view = Open();
    ASSERT_NE(view, nullptr);
    CMonthlyView* grid = view->GetDateWindow();
    const CMonthlyView::CTasksRect* record = grid->GetTasksRect(D(2026, 6, 17));
    ASSERT_NE(record, nullptr);
    ASSERT_GT(record->lineHeight, 0);
    const auto tip = [&] { return grid->GetToolTipText().ToStdString(); };
    // The second line of the 17th is Lunch; the pointer comes from an empty day (a move to where it
    // already is makes no motion).
    const wxPoint lunch = grid->ClientToScreen(wxPoint(record->rect.x + 10, record->rect.y + record->lineHeight * 3 / 2));
    // The point is tested against the grid's own hit test first. A wrong point would otherwise
    // look like a tip that does not appear.
    ASSERT_EQ(grid->TaskAtPoint(grid->ScreenToClient(lunch)), m_lunch);
    const wxPoint empty = ScreenPoint(grid, D(2026, 6, 24));
    // On a display just started, the first motion over a window mapped under the pointer can go
    // unreported: the gesture starts again from outside the window.
    bool shown = false;
    for (int attempt = 0; attempt < 3 && !shown; ++attempt)
        shown = RunStepsUntil({"mousemove 0 0", DialogStep(PointerIsAt(wxPoint(0, 0)), PointerMoveTo(empty)),
                               DialogStep(PointerIsAt(empty), PointerMoveTo(lunch))},
                              [&] { return tip() == "Lunch"; });
    ASSERT_TRUE(shown) << tip();
    // Moving to a day without tasks must also clear the tip, not merely stop changing it.
    ASSERT_TRUE(RunStepsUntil({PointerMoveTo(empty)}, [&] { return tip().empty(); })) << tip();
}

// The texts one cell of the grid draws on the screen, in drawing order (read from an SVG picture).
std::vector<std::string> DrawnTexts(CMonthlyView& grid, const CCalDate& day)
{
    const wxRect cell = grid.GetDayRect(day);
    const std::string path = "/tmp/kv-calcell-" + std::to_string(getpid()) + ".svg";
    {
        // The inner block matters: the picture is completed when the drawing context is destroyed,
        // so the file must not be read before that.
        wxSVGFileDC dc(path, grid.GetClientSize().x, grid.GetClientSize().y);
        grid.DrawDay(dc, day, cell, nullptr, day, day);
    }
    std::ifstream in(path);
    std::stringstream svg;
    svg << in.rdbuf();
    std::remove(path.c_str());
    std::vector<std::string> texts;
    const std::string all = svg.str();
    // A plain text search is enough here: each round takes what stands between the end of the
    // opening tag and the closing tag. The search goes on one character later and stops at an
    // element that is not closed.
    for (size_t at = all.find("<text"); at != std::string::npos; at = all.find("<text", at + 1)) {
        const size_t open = all.find('>', at);
        const size_t close = all.find("</text>", open);
        if (open == std::string::npos || close == std::string::npos)
            break;
        std::string text = all.substr(open + 1, close - open - 1);
        // Apostrophes are written escaped in the picture and are turned back. The loop ends
        // because the replacement no longer contains the sequence searched for. Other escaped
        // characters stay as written.
        for (size_t amp; (amp = text.find("&apos;")) != std::string::npos;)
            text.replace(amp, 6, "'");
        texts.push_back(text);
    }
    return texts;
}

TEST_F(CalendarViewTest, ACellShowsATextWholeWhereItHasRoomAndEndsACutOneWithAnEllipsis)
{
    CCalendarView* view = Open();
    ASSERT_NE(view, nullptr);
    CMonthlyView* grid = view->GetDateWindow();
    const CCalDate day = D(2026, 6, 25);
    const wxRect cell = grid->GetDayRect(day);
    // Measured as the picture the cell is drawn on measures (the measuring picture is not kept).
    auto measure = std::make_unique<wxSVGFileDC>("/dev/null", 10, 10);
    // The width depends on the font, so the grid's own font is set before any text is measured.
    measure->SetFont(grid->GetNormalFont());
    const auto extent = [&](const std::string& text) { return measure->GetTextExtent(wxString::FromUTF8(text)).x; };
    // A text as wide as the cell, past the day number's column: the whole of it fits the line.
    const std::string sentence = "Christmas Day with the whole family at the lake house";
    // Room for the day number is taken as three average characters, with at least one pixel for
    // each.
    const int numberColumn = 3 * std::max(1, measure->GetFontMetrics().averageWidth);
    std::string fits;
    for (char c : sentence) {
        fits += c;
        // Grows the text until it is just wider than the line beside the day number. With a cell
        // of 120 and an average of 7 the column is 21 and the limit 97, so the text ends at the
        // first character beyond 97.
        if (extent(fits) > cell.width - numberColumn - 2)
            break;
    }
    // Both conditions are about the test itself: the short text must fit the cell and the long one
    // must not. On a window of another size they fail here with a clear message.
    ASSERT_LE(extent(fits), cell.width - 4) << "the cell is too narrow for the case";
    ASSERT_GT(extent(sentence), cell.width) << "the cell is too wide for the case";
    for (const std::string& text : {fits, sentence}) {
        // Start and end are the same midnight and the flag makes the task a tickler. Both texts
        // land on the same day, so one drawing shows both cases.
        auto* tickler = new CTask(LocalMidnight(day), LocalMidnight(day));
        tickler->SetFlags(tickler->GetFlags() | TF_TICKLER);
        tickler->SetText(text);
        ASSERT_TRUE(m_calendar->AddTask(tickler, false));
    }
    // The tasks went straight into the calendar, so the grid is told to gather its day lists
    // again.
    grid->OnTaskChanged();
    RunEventsFor(200);
    const std::vector<std::string> texts = DrawnTexts(*grid, day);
    EXPECT_NE(std::find(texts.begin(), texts.end(), fits), texts.end()) << ::testing::PrintToString(texts);
    // The ellipsis character as UTF-8, three bytes long. The length test below keeps a shorter
    // text from being compared with it.
    const std::string ellipsis = "\xE2\x80\xA6";
    const auto cut = std::find_if(texts.begin(), texts.end(), [&](const std::string& text) {
        return text.size() > ellipsis.size() && text.compare(text.size() - ellipsis.size(), ellipsis.size(), ellipsis) == 0;
    });
    ASSERT_NE(cut, texts.end()) << "the long text ends without an ellipsis: " << ::testing::PrintToString(texts);
    const std::string stem = cut->substr(0, cut->size() - ellipsis.size());
    // What stands before the ellipsis must be the unchanged beginning of the sentence.
    EXPECT_EQ(sentence.compare(0, stem.size(), stem), 0) << stem;
    EXPECT_LE(extent(*cut), cell.width) << *cut;
    // The cut text may be at most three characters shorter than the one that fitted whole, so
    // cutting far too early fails as well.
    EXPECT_GE(stem.size() + 3, fits.size()) << "as much of it as fits: " << stem;
}

TEST_F(CalendarViewTest, TheSplitterAndTheLayoutCommandMoveTheSplit)
{
    CCalendarView* view = Open();
    ASSERT_NE(view, nullptr);
    CSplitter* splitter = view->GetSplitter();
    const int before = view->GetSplitPosition();
    const wxRect bar = splitter->GetScreenRect();
    const wxPoint from(bar.x + bar.width / 2, bar.y + bar.height / 2);
    ASSERT_TRUE(RunInputUntil("xdotool " + DragGesture(from, wxPoint(from.x, from.y + 120)),
                              [&] { return view->GetSplitPosition() != before; }));
    EXPECT_GT(view->GetSplitPosition(), before);
    EXPECT_EQ(view->GetSplitState(), kSplitBoth);
    // GetBottom is the last row that belongs to the grid, so one is added to get the row after it.
    // The grid ends six pixels above the splitter.
    EXPECT_EQ(view->GetDateWindow()->GetRect().GetBottom() + 1, view->GetSplitter()->GetRect().y - 6);

    // The limits and the dragged position are read before the layout command changes anything. The
    // command goes from both panes to the grid alone, then to the list alone, then back to both.
    const SplitLimits limits = view->GetSplitLimits();
    const int saved = view->GetSplitPosition();
    SendCommand(view, 505);
    EXPECT_EQ(view->GetSplitState(), kSplitDateOnly);
    EXPECT_EQ(view->GetSplitPosition(), limits.largest);
    // The list counts as gone either when it is hidden or when it has no height.
    EXPECT_FALSE(view->GetDailyList()->IsShownOnScreen() && view->GetDailyList()->GetSize().y > 0);
    SendCommand(view, 505);
    EXPECT_EQ(view->GetSplitState(), kSplitDailyOnly);
    EXPECT_EQ(view->GetSplitPosition(), limits.smallest);
    SendCommand(view, 505);
    EXPECT_EQ(view->GetSplitState(), kSplitBoth);
    // The third command returns to the position the user had dragged to, not to a default one.
    EXPECT_EQ(view->GetSplitPosition(), saved);
}

TEST_F(CalendarViewTest, TaskChangesReachBothPanesInPlaceOrByARebuild)
{
    CCalendarView* view = Open();
    ASSERT_NE(view, nullptr);
    CDailyView* daily = view->GetDailyList();
    CMonthlyView* grid = view->GetDateWindow();
    ASSERT_TRUE(view->SelectTask(m_lunch));
    const int lunchLine = daily->FindTaskLine(m_lunch);
    ASSERT_EQ(daily->GetCurLine(), lunchLine);
    EXPECT_EQ(grid->GetCurrentTask(), m_lunch);
    // Noted along with the current line, because a rebuilt list could lose its scroll position
    // even where the lines look the same.
    const int top = daily->GetTopLine();

    // Renamed as the Selector renames it: the line changes in place.
    CCalTaskData* item = m_calendar->GetTaskItem(m_lunch);
    ASSERT_NE(item, nullptr);
    const int lines = daily->GetLineCount();
    item->SetCaption("Long lunch");
    EXPECT_EQ(m_lunch->GetText(), "Long lunch");
    EXPECT_EQ(daily->GetLineCount(), lines);
    EXPECT_EQ(daily->GetCurLine(), lunchLine) << "in place: the current line stays";
    EXPECT_EQ(daily->GetTopLine(), top);
    EXPECT_EQ(daily->GetLineTask(lunchLine), m_lunch);
    EXPECT_NE(daily->GetDisplayLine(lunchLine).find("Long lunch"), std::string::npos);
    EXPECT_EQ(grid->GetCurrentTask(), m_lunch);

    // A new start rebuilds the list: the 13:00 slot comes back and the 15:00 one goes.
    CTask moved(*m_lunch);
    moved.SetTimes(CTime(2026, 6, 17, 15, 0, 0), CTime(2026, 6, 17, 16, 0, 0));
    ASSERT_TRUE(view->ReplaceTask(m_lunch, &moved, false, true));
    // By the hour: 9 free, 10 Meeting, 11 to 14 free, 15 Long lunch, 16 free. With the tickler
    // line that is nine lines, as many as before the move.
    EXPECT_EQ(DailyTexts(daily), (std::vector<std::string>{"[tickler]", "[slot]", "Meeting", "[slot]", "[slot]", "[slot]",
                                                           "[slot]", "Long lunch", "[slot]"}));
    EXPECT_EQ(daily->GetCurrentTask(false), m_lunch) << "the noted current task keeps its line";

    // A task added with follow on another day moves the calendar there and selects it in both panes.
    auto* later = new CTask(CTime(2026, 6, 25, 9, 0, 0), CTime(2026, 6, 25, 10, 0, 0));
    later->SetText("Review");
    ASSERT_TRUE(view->AddTask(later, true));
    EXPECT_EQ(view->GetCurrentDate(), D(2026, 6, 25));
    EXPECT_EQ(daily->GetShownDate(), D(2026, 6, 25));
    EXPECT_EQ(grid->GetCurrentDate(), D(2026, 6, 25));
    EXPECT_EQ(daily->GetCurrentTask(false), later);
    EXPECT_EQ(grid->GetCurrentTask(), later);

    // Deleting the date window's current task leaves it without one.
    ASSERT_TRUE(view->DeleteTask(later));
    EXPECT_EQ(grid->GetCurrentTask(), nullptr);
    // From here on the pointer is only compared and never followed, since the task has been
    // deleted.
    EXPECT_EQ(daily->FindTaskLine(later), -1);
    for (const CTask* task : m_calendar->GetTaskList().Tasks())
        EXPECT_NE(task, later);
}

TEST_F(CalendarViewTest, SideBySideTheDailyOnlyStateTakesTheNavigationBarIntoTheView)
{
    // Set before the window opens, so the view is laid out side by side from the start.
    CalendarViewSettings().sideBySide = true;
    CCalendarView* view = Open();
    ASSERT_NE(view, nullptr);
    CMonthlyView* grid = view->GetDateWindow();
    ASSERT_EQ(view->GetSplitState(), kSplitBoth);
    EXPECT_EQ(grid->GetBar()->GetParent(), grid);
    EXPECT_EQ(view->GetSplitLimits().smallest, 0);
    Shot("KV_SHOT_CALVIEW_SIDE");
    SendCommand(view, 505); // date window only
    SendCommand(view, 505); // daily list only
    ASSERT_EQ(view->GetSplitState(), kSplitDailyOnly);
    RunEventsFor(200);
    // The bar is normally a child of the grid, and a child window cannot be seen when its parent
    // is hidden or has no width. Without the change of parent there would be no navigation beside
    // the daily list.
    EXPECT_EQ(grid->GetBar()->GetParent(), view->GetPaneWindow()) << "the bar stands at the top of the daily side";
    EXPECT_EQ(grid->GetBar()->GetPosition().y, 0);
    EXPECT_GE(view->GetDailyList()->GetPosition().y, grid->GetBar()->GetSize().y);
    EXPECT_LE(view->GetSplitter()->GetPosition().x, 8) << "the splitter at the left edge";
    EXPECT_LT(view->GetDailyList()->GetPosition().x, 60);
    SendCommand(view, 505); // both again: the bar goes home
    RunEventsFor(200);
    // The bar must return to the grid, or the grid would be laid out without it.
    EXPECT_EQ(grid->GetBar()->GetParent(), grid);
}

// Colours of the painted day, as the grid's painting sets them.
class CColourProbe : public CMonthlyView
{
public:
    wxColour NumberColourOf(const CCalDate& day, bool holiday)
    {
        // Sets the two values that painting would set for a cell and then asks for the colour, so
        // the choice can be tested without drawing anything.
        m_paintedDay = day;
        m_paintedHoliday = holiday;
        return GetDayNumberColor();
    }
};

TEST_F(CalendarViewTest, OnlySelectedDaysTakeTheSelectionTextColour)
{
    // The probe belongs to no frame and is never shown; the colour choice needs just its date,
    // range and system colours.
    CColourProbe probe;
    probe.SetCurrentDate(D(2026, 6, 17), false);
    probe.Realign(true);
    const wxColour selected = probe.GetCurrentSelectionTextColor();
    const wxColour plain = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT);
    // If the two colours were the same, every comparison below would pass without proving
    // anything.
    ASSERT_NE(selected, plain);
    EXPECT_EQ(probe.NumberColourOf(D(2026, 6, 17), false), selected);
    EXPECT_EQ(probe.NumberColourOf(D(2026, 6, 16), false), plain);
    EXPECT_EQ(probe.NumberColourOf(D(2026, 6, 16), true), probe.GetHolidayTextColor());
    // The current day is still the 17th, so an anchor on the 15th selects the 15th to the 17th and
    // the 16th now lies inside.
    probe.SetRangeAnchor(D(2026, 6, 15));
    EXPECT_EQ(probe.NumberColourOf(D(2026, 6, 16), false), selected) << "inside the selected range";
}

// Prints the view's month (or week) onto one A4 page of a PDF file; the words on it.
std::vector<std::string> PrintedWords(CDateWnd& view)
{
    const std::string path = "/tmp/kv-calview-" + std::to_string(getpid()) + ".pdf";
    // The size is in points of 1/72 inch: 595 by 842 is A4.
    cairo_surface_t* pdf = cairo_pdf_surface_create(path.c_str(), 595, 842);
    cairo_t* cr = cairo_create(pdf);
    {
        // The drawing context works on cr, so it has to be destroyed before cairo_destroy. The
        // block sees to that order.
        wxGCDC dc(wxGraphicsRenderer::GetCairoRenderer()->CreateContextFromNativeContext(cr));
        // The rectangle leaves a margin of 36 points on each side: 36 + 523 + 36 is 595 and 36 +
        // 770 + 36 is 842.
        EXPECT_TRUE(view.Print(dc, wxRect(36, 36, 523, 770)));
    }
    cairo_destroy(cr);
    // Finishing the surface writes the rest of the PDF, so the file can be read only after this.
    cairo_surface_finish(pdf);
    cairo_surface_destroy(pdf);
    std::vector<std::string> words;
    for (const PdfWord& word : ReadPdfWords(path))
        words.push_back(word.text);
    std::remove(path.c_str());
    return words;
}

bool Has(const std::vector<std::string>& words, const std::string& word)
{
    // Compares whole words, punctuation included: the heading gives "June," and a search for
    // "June" would not match it.
    return std::find(words.begin(), words.end(), word) != words.end();
}

TEST_F(CalendarViewTest, AMonthAndAWeekPrintWithTheirTasks)
{
    // The first day of the week is shared by all date windows, so it is set before either of the
    // two below works out its first day.
    CDateWnd::SetFirstDayOfWeek(1);
    CMonthlyView month;
    // The grid is given the calendar's own list and not a copy. No view is open in this test, so
    // the list has no placeholder lines in it.
    month.SetTaskList(&m_calendar->GetTaskList());
    month.SetCurrentDate(D(2026, 6, 17), false);
    // The date was set without a view to lay out, so the first day of the grid is worked out
    // explicitly before printing.
    month.UpdateFirstDay(true);
    const std::vector<std::string> words = PrintedWords(month);
    ASSERT_GE(words.size(), 2u);
    // The heading is "June, 2026", and words are split at the space.
    EXPECT_EQ(words[0], "June,");
    EXPECT_TRUE(Has(words, "Meeting"));
    EXPECT_TRUE(Has(words, "Lunch"));
    EXPECT_TRUE(Has(words, "Conference"));

    CMonthlyView week;
    week.SetTaskList(&m_calendar->GetTaskList());
    week.SetCurrentDate(D(2026, 6, 12), false);
    // The mode is set before the first day is worked out, because a week begins on its own Monday.
    // For the 12th that gives 8 to 14 June, which holds Conference and the start of Trip.
    week.SetWeekMode(true);
    week.UpdateFirstDay(true);
    const std::vector<std::string> weekWords = PrintedWords(week);
    EXPECT_TRUE(Has(weekWords, "Conference"));
    EXPECT_TRUE(Has(weekWords, "Trip"));
    EXPECT_FALSE(Has(weekWords, "Meeting")) << "the 17th lies in the next week";
}

} // namespace

namespace {

std::vector<BYTE> StoreCalendar(CCalendarData& calendar)
{
    // The write version is process-wide and is set before the archive writes anything.
    SetWriteVersion(KvbCurrentVersion);
    CMemFile file;
    {
        // The archive is closed and destroyed before the length is read. Data still in its buffer
        // would otherwise be missing from the result.
        CArchive ar(&file, CArchive::store);
        calendar.Serialize(ar);
        ar.Close();
    }
    std::vector<BYTE> bytes(static_cast<size_t>(file.GetLength()));
    // Writing left the position at the end of the file, so it goes back to the start before the
    // bytes are read.
    file.SeekToBegin();
    file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    return bytes;
}

void LoadCalendar(CCalendarData& calendar, const std::vector<BYTE>& bytes)
{
    SetReadVersion(KvbCurrentVersion);
    // The memory file takes a pointer to writable bytes, but the archive is opened for loading.
    // The vector must outlive this function's use of it, as the file works on its memory.
    CMemFile file(const_cast<BYTE*>(bytes.data()), UINT(bytes.size()));
    CArchive ar(&file, CArchive::load);
    calendar.Serialize(ar);
    // The read version is process-wide as well and is reset after loading, so it does not carry
    // over to later reads.
    SetReadVersion(-1);
}

size_t CountPlaceholders(const CTaskList& tasks)
{
    size_t count = 0;
    for (const CTask* task : tasks.Tasks())
        count += task->IsEmpty() ? 1 : 0;
    return count;
}

} // namespace

TEST_F(CalendarViewTest, TheSplitsTheGridAndTheSplitModeComeBackWithTheSavedCalendar)
{
    CCalendarView* view = Open();
    ASSERT_NE(view, nullptr);
    CMonthlyView* grid = view->GetDateWindow();
    // The starting state is checked because the test turns both settings around and expects the
    // new values to come back.
    ASSERT_FALSE(grid->IsOneWeekMode());
    ASSERT_TRUE(grid->IsSplitMode());

    // The splitter dragged and the split-mode button turned off with real input, then the weekly
    // command: the split goes to the largest position, the dragged one stays saved.
    const int before = view->GetSplitPosition();
    const wxRect bar = view->GetSplitter()->GetScreenRect();
    const wxPoint from(bar.x + bar.width / 2, bar.y + bar.height / 2);
    ASSERT_TRUE(RunInputUntil("xdotool " + DragGesture(from, wxPoint(from.x, from.y + 100)),
                              [&] { return view->GetSplitPosition() != before; }));
    const int dragged = view->GetSplitPosition();
    ASSERT_EQ(view->GetSplitState(), kSplitBoth);
    EXPECT_EQ(m_calendar->GetFirstSplit(), dragged);
    // A drag sets both stored positions. From here on they part: the first follows the splitter
    // and the second keeps what was dragged.
    EXPECT_EQ(m_calendar->GetSecondSplit(), dragged);

    wxWindow* splitButton = grid->FindWindow(kIdSplitMode);
    ASSERT_NE(splitButton, nullptr);
    // The button is clicked with real input, so its own handling runs and not just a setter.
    ASSERT_TRUE(RunInputUntil("xdotool " + ClickCentreOf(splitButton), [&] { return !grid->IsSplitMode(); }));
    SendCommand(view, kIdToWeeklyView);
    ASSERT_TRUE(grid->IsOneWeekMode());
    const SplitLimits limits = view->GetSplitLimits();
    EXPECT_EQ(view->GetSplitPosition(), limits.largest);
    EXPECT_TRUE(m_calendar->IsWeekMode());
    // The weekly command moved the splitter to its largest position and the first split followed.
    // The second still holds the dragged place, as the loaded calendar shows below.
    EXPECT_EQ(m_calendar->GetFirstSplit(), limits.largest);

    m_calendar->DestroyView();
    RunEventsFor(100);
    EXPECT_FALSE(m_calendar->IsSplitMode());

    const std::vector<BYTE> bytes = StoreCalendar(*m_calendar);
    auto* reopened = new CCalendarData;
    LoadCalendar(*reopened, bytes);
    // The loaded calendar gets an area of its own before it joins the root, so its window has room
    // to open in.
    reopened->SetRectRaw(RECT{0, 0, 860, 680});
    ASSERT_GE(m_root->AppendChild(reopened), 0);
    EXPECT_EQ(reopened->GetFirstSplit(), limits.largest);
    EXPECT_EQ(reopened->GetSecondSplit(), dragged);
    EXPECT_TRUE(reopened->IsWeekMode());
    EXPECT_FALSE(reopened->IsSplitMode());

    auto* again = dynamic_cast<CCalendarView*>(reopened->CreateView());
    ASSERT_NE(again, nullptr);
    ASSERT_TRUE(WaitUntilPlaced(again));
    RunEventsFor(300);
    EXPECT_EQ(again->GetSplitPosition(), limits.largest);
    // The largest position leaves no room for the daily list, so the reopened window comes up with
    // the grid alone.
    EXPECT_EQ(again->GetSplitState(), kSplitDateOnly);
    EXPECT_TRUE(again->GetDateWindow()->IsOneWeekMode());
    EXPECT_FALSE(again->GetDateWindow()->IsSplitMode());
    Shot("KV_SHOT_CALENDAR_REOPENED");
    // The saved split came back too: the layout command goes to the daily list, then to it.
    SendCommand(again, 505);
    SendCommand(again, 505);
    // Reaching the dragged position shows that the second split was not just stored but is used
    // again by the layout command.
    EXPECT_EQ(again->GetSplitPosition(), dragged);
}

// Operations that replace the whole list let the open daily list drop its placeholder lines first
// and take the day again afterwards; a freed placeholder is reported by the sanitizer.
TEST_F(CalendarViewTest, ReplacingTheWholeListKeepsTheDailyListsPlaceholdersValid)
{
    CCalendarView* view = Open();
    ASSERT_NE(view, nullptr);
    CDailyView* daily = view->GetDailyList();
    const std::vector<std::string> shown = DailyTexts(daily);
    // Without placeholders in the list the test would pass without touching the case it is about.
    ASSERT_GT(CountPlaceholders(m_calendar->GetTaskList()), 0u);

    m_calendar->ClearModified();
    EXPECT_FALSE(m_calendar->RemoveJunk()); // the placeholders are no junk of the calendar
    EXPECT_EQ(DailyTexts(daily), shown);
    // The repaints make both panes go through their lines again, so a pointer to a freed
    // placeholder would be used here.
    daily->Refresh();
    view->GetDateWindow()->Refresh();
    RunEventsFor(200);

}

// A copy taken while the window is open holds only the real tasks and compares equal.
TEST_F(CalendarViewTest, PlaceholdersStayOutOfCopiesAndComparisons)
{
    CCalendarView* view = Open();
    ASSERT_NE(view, nullptr);
    ASSERT_GT(CountPlaceholders(m_calendar->GetTaskList()), 0u);
    // The unique pointer owns the clone; AsCalendar gives a plain pointer to the same object,
    // valid as long as the owner.
    std::unique_ptr<CElementData> copy(m_calendar->Clone());
    CCalendarData* clone = copy->AsCalendar();
    ASSERT_NE(clone, nullptr);
    // Five is the number of tasks added in SetUp, none of them a placeholder.
    EXPECT_EQ(clone->GetTaskList().GetCount(), 5u);
    EXPECT_EQ(CountPlaceholders(clone->GetTaskList()), 0u);
    // Asked in both directions, because only one of the two lists holds placeholders and each side
    // may be the one doing the comparison.
    EXPECT_TRUE(m_calendar->IsSameAs(clone));
    EXPECT_TRUE(clone->IsSameAs(m_calendar));
    // Copying the list by itself must leave the placeholders out too, not just cloning the whole
    // calendar.
    const CTaskList listCopy(m_calendar->GetTaskList());
    EXPECT_EQ(listCopy.GetCount(), 5u);

    // The change in the clone must make the two differ. If they shared their task objects, the
    // text would change in both and they would still compare equal.
    clone->GetTaskList().Tasks().front()->SetText("Changed");
    EXPECT_FALSE(m_calendar->IsSameAs(clone));
}
