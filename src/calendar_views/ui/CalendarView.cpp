/*
 * Shows one calendar in a window that holds a date window (monthly or weekly) and a daily list,
 * with a splitter, time slider, headings and button strip around them, and keeps both panes on the
 * same date and task. Calendar items reach the open window through one host object, which looks up
 * the live view for each call. A task edit goes from the view to the calendar's ReplaceTask, with
 * the follow and slab wishes waiting in pending flags, and ApplyTaskChange then updates the task
 * list and both panes. The split position decides which panes show and is written back to the
 * calendar with the mode and selection.
 */
#include "calendar_views/ui/CalendarView.h"

#include <wx/settings.h>
#include <wx/utils.h>

#include <algorithm>

#include "calendar/CalData.h"
#include "calendar/CalendarHost.h"
#include "calendar_views/CalendarViewSettings.h"
#include "calendar_views/DailyModel.h"
#include "calendar_views/TaskCommands.h"
#include "calendar_views/TaskSteps.h"
#include "calendar_views/ui/CalendarPrintPages.h"
#include "calendar_views/ui/ColumnHeading.h"
#include "calendar_views/ui/DailyView.h"
#include "foundation/ui/FlatButton.h"
#include "calendar_views/ui/HeadingBar.h"
#include "calendar_views/ui/MonthlyView.h"
#include "calendar_views/ui/TimeSlider.h"
#include "commands/CommandsHost.h"
#include "elements/ElemTypes.h"
#include "foundation/AppUtil.h"
#include "foundation/CommandIds.h"
#include "foundation/DateUtil.h"
#include "foundation/ui/Splitter.h"
#include "platform/ui/WxColour.h"
#include "platform/ui/WxCommandId.h"
#include "selector/ui/ColorSet.h"

namespace {

// Child window ids come back in notifications: OnDateNotify and OnSplitterMoved ignore events from
// other ids.
constexpr int kDateWindowId = 75;
constexpr int kDailyListId = 84;
constexpr int kTimeSliderId = 80;
constexpr int kSplitterId = 404;
// Command numbers from here on are the application's own, not wx ids; WxIdToCommand and
// CommandToWxId convert at the event boundary.
constexpr int kChangeLayout = 505;
constexpr int kGoToToday = 112;
constexpr int kSplitCalendar = 739;
constexpr int kRemoveLinkCommand = 852;
constexpr int kDeleteTaskCommand = 127;
constexpr int kGoToLinkCommand = 929;
constexpr int kNewTaskCommand = 128;
constexpr int kLinkStartCommand = 1046;
constexpr int kCreateLinkCommand = 925;
constexpr int kLinkTaskToSelectorCommand = 988;
constexpr int kTaskPropertiesCommand = 1551;
constexpr int kTaskExecOptionsCommand = 1355;
constexpr int kLocateInSelectorCommand = 1358;
constexpr int kDiaryCommand = 61507;
constexpr int kSelectionColorCommand = 1526;
constexpr int kColorButtonBackground = 21;

// The button strip above the daily list, left to right; 2 to 5 repeat while held.
struct StripButton {
    // The command in its application number; CreateButtonStrip turns it into the wx id of the
    // button.
    int command;
    int image;
    const char* tip;
};
// The order matters beyond the layout: UpdateButtons addresses entry 0 (diary) and entry 8
// (snooze) by index, and CreateButtonStrip gives auto-repeat to entries 1 to 4. Moving an entry
// means changing those indexes too.
constexpr StripButton kStripButtons[kStripButtonCount] = {
    {61507, 7, "Diary"},         {135, 0, "Decrease Time"}, {131, 1, "Increase Time"},
    {139, 2, "Decrease Duration"}, {138, 3, "Increase Duration"}, {128, 22, "Create Task / Multi Day Task"},
    {127, 23, "Delete Task"},    {988, 5, "Create Link"},   {1171, 6, "Snooze"},
    {929, 9, "Go To Link"},
};
// Replaces the diary button's normal image 7 while the current date has a diary entry.
constexpr int kDiaryImageWithEntry = 8;

// User-interface thread only.
// Stops a selection in one pane from selecting again through the other pane.
bool g_selectGuard = false;
// Shared by all calendar views; SetBlinkPhase keeps the monthly view's own phase equal to it.
bool g_blinkPhase = true;

// Holds g_selectGuard for one scope, so that it is released on every way out. The destructor
// clears the flag instead of restoring its earlier value, so an inner guard would end the
// protection of an outer one.
class CGuard
{
public:
    CGuard() { g_selectGuard = true; }
    ~CGuard() { g_selectGuard = false; }
};

// Null unless the calendar has a live view of this class whose daily list exists. The last test
// matters because CreatePanes can stop before it makes the daily list, and the host's calls rely
// on both panes.
CCalendarView* OpenViewOf(CCalendarData& calendar)
{
    CElementView* view = calendar.GetView();
    if (!view || !CElementView::IsLiveView(view))
        return nullptr;
    auto* calendarView = dynamic_cast<CCalendarView*>(view);
    return calendarView && calendarView->GetDailyList() ? calendarView : nullptr;
}

// The calendar items reach their open window here.
class CCalendarViewsHost final : public ICalendarViews
{
public:
    // Returns -1 when no window is open for the calendar, 1 when the view made the change and 0
    // when it did not. The caller can thus tell "nobody took it" from "refused".
    int ApplyTaskChange(CCalendarData& calendar, CTask* oldTask, CTask* newTask) override
    {
        CCalendarView* view = OpenViewOf(calendar);
        if (!view)
            return -1;
        // Both flags are taken before the change. Taking resets them to their defaults, so a later
        // change that comes in without ReplaceTask finds follow off and slabs on.
        const bool follow = view->TakePendingFollow();
        const bool slabs = view->TakePendingSlabs();
        return view->ApplyTaskChange(oldTask, newTask, follow, slabs) ? 1 : 0;
    }
    void DropCurrentTask(CCalendarData& calendar) override
    {
        if (CCalendarView* view = OpenViewOf(calendar))
            view->DropCurrentTask();
    }
    void RebuildLists(CCalendarData& calendar) override
    {
        if (CCalendarView* view = OpenViewOf(calendar))
            view->RebuildLists();
    }
    void ShowDate(CCalendarData& calendar, const CCalDate& date) override
    {
        if (CCalendarView* view = OpenViewOf(calendar))
            view->SetCurrentDate(date);
    }
    void TakeViewState(CCalendarData& calendar) override
    {
        if (CCalendarView* view = OpenViewOf(calendar))
            view->WriteStateBack();
    }
    void RepaintFiredTasks(CCalendarData& calendar, bool phase) override
    {
        // The phase is set even when this calendar has no open view, because the other views share
        // it.
        CCalendarView::SetBlinkPhase(phase);
        if (CCalendarView* view = OpenViewOf(calendar))
            view->RepaintShownDateRanges();
    }
    bool SelectAndFocusTask(CCalendarData& calendar, CTask* task) override
    {
        CCalendarView* view = OpenViewOf(calendar);
        return view && view->SelectAndFocusTask(task);
    }
    CTask* GetDailyListTask(CCalendarData& calendar) override
    {
        CCalendarView* view = OpenViewOf(calendar);
        CDailyView* list = view ? view->GetDailyList() : nullptr;
        // The daily list's own task, whichever pane has the focus; the view's GetCurrentTask goes
        // by the focus pane instead.
        return list ? list->GetCurrentTask(false) : nullptr;
    }
    int CompareOnDay(const CTask& a, const CTask& b, const CCalDate& day) override
    {
        return CompareTasksOnPrintedDay(a, b, day);
    }
    bool PrintWallCalendar(CCalendarData& calendar, CPrintContext& context, const CCalDate& date, bool weekMode,
                           const RECT& rect) override
    {
        return PrintMonthlyPage(calendar, context, date, weekMode, rect);
    }
    bool BuildViewContextMenu(CCalendarData& calendar, CKorvaneMenu& menu, int x, int y) override
    {
        CCalendarView* view = OpenViewOf(calendar);
        return view && view->BuildContextMenu(menu, x, y);
    }
};

} // namespace

ICalendarViews& CalendarViewsHost()
{
    // Made at the first call and shared by all calendars; it holds no state, since each call names
    // its calendar.
    static CCalendarViewsHost host;
    return host;
}

void RegisterCalendarViews()
{
    RegisterElementViewMaker(ET_CALENDAR, []() -> CElementView* { return new CCalendarView; });
}

bool CCalendarView::IsBlinkPhaseOn() { return g_blinkPhase; }

void CCalendarView::SetBlinkPhase(bool on)
{
    g_blinkPhase = on;
    CMonthlyView::SetBlinkPhase(on);
}

CCalendarView::CCalendarView() = default;

CCalendarView::~CCalendarView()
{
    // Set first, so that from here on GetBarHostFor offers no host and a pending focus callback
    // does not enter edit mode.
    m_destroying = true;
    // An open edit is ended while the panes and the calendar can still take its result.
    if (m_dailyList && m_dailyList->IsEditing())
        m_dailyList->EndEdit();
    if (CCalendarData* calendar = GetCalendar())
        if (!m_currentDate.IsEmpty())
            calendar->SetCurrentDate(m_currentDate);
    WriteStateBack();
    // The panes are child windows and are destroyed after this body has run, so they must let go
    // of the view first.
    if (m_dateWindow)
        m_dateWindow->SetCalendarView(nullptr);
    if (m_dailyList)
        m_dailyList->SetCalendarView(nullptr);
}

// Can be null, so callers test the result before they use it.
CCalendarData* CCalendarView::GetCalendar() const { return m_element ? m_element->AsCalendar() : nullptr; }

COLORREF CCalendarView::GetBackgroundColor() { return ColorSetColorRef(kColorButtonBackground); }

wxWindow* CCalendarView::CreateClientWindow()
{
    m_panes = new wxWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxCLIP_CHILDREN | wxBORDER_NONE);
    m_panes->SetBackgroundColour(ColorSetColour(kColorButtonBackground));
    // The panes are made before the handlers below are bound, so size, focus and splitter events
    // raised during creation do not run them on half-built panes. CreatePanes does the first
    // layout itself.
    CreatePanes();
    m_panes->Bind(wxEVT_SIZE, &CCalendarView::OnPanesSize, this);
    m_panes->Bind(kvEVT_DATEWND_NOTIFY, &CCalendarView::OnDateNotify, this);
    m_panes->Bind(kvEVT_SPLITTER_MOVED, &CCalendarView::OnSplitterMoved, this);
    m_panes->Bind(wxEVT_BUTTON, &CCalendarView::OnBarButton, this);
    m_panes->Bind(wxEVT_CHILD_FOCUS, &CCalendarView::OnPaneFocus, this);
    Bind(wxEVT_MENU, &CCalendarView::OnMenu, this);
    Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) {
        // The pane that has the focus answers first, as for the commands themselves.
        wxWindow* pane = m_focusPane == 0 ? static_cast<wxWindow*>(m_dateWindow) : m_dailyList;
        // A pane that handles the update ends the search here; otherwise the view fills in the
        // state.
        if (pane && pane->GetEventHandler()->ProcessEventLocally(event))
            return;
        const int command = int(WxIdToCommand(event.GetId()));
        bool enabled = false, checked = false;
        int checkIndex = -1;
        // Changing the layout and going to today need no task, so they are enabled regardless of
        // the selection.
        if (command == kChangeLayout || command == kGoToToday) {
            event.Enable(true);
        } else if (UpdateTaskCommand(command, enabled, checked, checkIndex)) {
            event.Enable(enabled);
            if (event.IsCheckable())
                event.Check(checked);
            // An index of 0 or more is a task colour to show in the main window's palette; -1
            // leaves the palette as it is.
            if (checkIndex >= 0)
                CommandsHost().window.Get().ShowPaletteColor(checkIndex);
        } else {
            // Commands the view does not know go on to the handlers further up.
            event.Skip();
        }
    });
    return m_panes;
}

// Makes the child windows in the order of their dependencies: the daily list needs the date
// window, the slider and the headings need the daily list. Without a calendar nothing is made, and
// the member pointers stay null, which is why other methods test them.
void CCalendarView::CreatePanes()
{
    CCalendarData* calendar = GetCalendar();
    if (!calendar)
        return;
    const CCalendarViewSettings& settings = CalendarViewSettings();
    m_tasks = &calendar->GetTaskList();
    m_splitPosition = calendar->GetFirstSplit();
    // Positions are in thousandths of the extent. A stored value outside 0 to 998, such as -1 or
    // 1000, becomes 500, the middle.
    if (m_splitPosition < 0 || m_splitPosition > 998)
        m_splitPosition = 500;
    m_savedSplit = calendar->GetSecondSplit();
    m_currentDate = calendar->GetCurrentDate();
    // A calendar without a usable stored date opens on today.
    if (m_currentDate.IsEmpty() || !m_currentDate.IsValid())
        m_currentDate = GetToday();
    // The first day of the week belongs to the CDateWnd class, not to one window, so it is set
    // before the window lays out its days.
    CDateWnd::SetFirstDayOfWeek(settings.firstDayOfWeek);

    m_dateWindow = new CMonthlyView;
    m_dateWindow->SetTaskList(m_tasks);
    m_dateWindow->SetDiary(&calendar->GetDiary());
    m_dateWindow->SetCalendarView(this);
    m_dateWindow->SetCurrentDate(m_currentDate, false);
    m_dateWindow->Realign(true);
    m_dateWindow->SetHolidaySets(std::uint16_t(CalendarHolidaySets()));
    // Without a date window the daily list is not made either. OpenViewOf then treats the calendar
    // as having no open view.
    if (!m_dateWindow->Create(0, wxRect(6, 6, 200, 200), m_panes, kDateWindowId)) {
        m_dateWindow = nullptr;
        return;
    }
    m_dateWindow->SetWeekMode(calendar->IsWeekMode());
    m_dateWindow->SetSplitMode(calendar->IsSplitMode());

    m_dailyList = new CDailyView;
    m_dailyList->SetCalendarView(this);
    m_dailyList->SetMonthlyView(m_dateWindow);
    m_dailyList->SetCalendar(calendar);
    m_dailyList->Create(m_panes, kDailyListId, wxRect(0, 220, 200, 200), m_tasks);
    m_dailyHeader = new CBlackDailyHeader;
    m_dailyHeader->Create(m_panes, wxRect(0, 220, 200, 30));
    m_dailyHeader->SetOwner(this);
    m_dailyHeader->SetDate(m_currentDate);

    m_slider = new CDailyTimeSlider;
    m_slider->Create(m_panes, kTimeSliderId, wxRect(0, 220, 24, 200), m_dailyList);
    m_slider->SetDayRange(long(CalendarSettings().dayBegin), long(CalendarSettings().daySpan));
    // The slider and the list refer to each other: the slider got the list at its creation, the
    // list gets the slider here. Both receive the same day range before the first date is shown.
    m_dailyList->SetTimeSlider(m_slider);
    m_dailyList->SetDayRange(long(CalendarSettings().dayBegin), long(CalendarSettings().daySpan));
    m_dailyList->ShowDate(m_currentDate);

    m_splitter = new CSplitter;
    m_splitter->Create(m_panes, CRect(0, 210, 200, 214), settings.sideBySide, kSplitterId);
    m_headings = new CColumnHeading;
    m_headings->Create(m_panes, wxRect(0, 220, 200, 19), m_dailyList);
    CreateButtonStrip();

    // The state depends on the date window's bar height and on the saved split, so it can be asked
    // for only after both are in place.
    const int state = GetSplitState();
    // With both panes visible split mode must be on, even if the calendar was stored without it.
    if (state == kSplitBoth && !calendar->IsSplitMode())
        m_dateWindow->SetSplitMode(true);
    // View type 2 is the daily view, 1 the weekly and 0 the monthly. The daily type wins over the
    // stored week mode when only the daily list shows.
    m_dateWindow->SetViewType(state == kSplitDailyOnly ? 2 : (calendar->IsWeekMode() ? 1 : 0));
    RecalcLayout();
}

// Brings the open window in line with changed options. Nothing happens before both panes exist,
// since CreatePanes reads the same settings.
void CCalendarView::ApplyCalendarOptions(bool fontChanged)
{
    if (!m_dateWindow || !m_dailyList)
        return;
    CDateWnd::SetFirstDayOfWeek(CalendarViewSettings().firstDayOfWeek);
    // The fonts come first, as the realignment and the layout below work with the new sizes.
    if (fontChanged)
        m_dateWindow->PrepareWindow();
    m_dateWindow->SetHolidaySets(std::uint16_t(CalendarHolidaySets()));
    const long begin = long(CalendarSettings().dayBegin);
    const long span = long(CalendarSettings().daySpan);
    if (m_slider)
        m_slider->SetDayRange(begin, span);
    m_dailyList->SetDayRange(begin, span);
    // The same date is shown again on purpose, so that the list picks up the new day range;
    // SetCurrentDate would return early for an unchanged date.
    m_dailyList->ShowDate(m_currentDate);
    m_dateWindow->SetCurrentDate(m_currentDate, false);
    m_dateWindow->Realign(true);
    RecalcLayout();
    m_panes->Refresh();
}

// Collects the input of the layout calculations. Before the panes exist the default metrics are
// returned.
CalendarViewMetrics CCalendarView::GetMetrics() const
{
    CalendarViewMetrics m;
    if (!m_panes)
        return m;
    const wxSize client = m_panes->GetClientSize();
    m.width = client.x;
    m.height = client.y;
    m.sideBySide = CalendarViewSettings().sideBySide;
    // Four by eight dialog units are one average character cell of the panes' font. The lower
    // bound of 1 keeps the units usable when the conversion gives 0.
    const wxSize units = m_panes->ConvertDialogToPixels(wxSize(4, 8));
    m.baseUnitX = std::max(1, units.x);
    m.baseUnitY = std::max(1, units.y);
    m.position = m_splitPosition;
    const std::vector<int>& stops = CDailyView::SharedTabStops();
    // The icon columns and the warning column.
    m.headingsWidth = stops.size() > 7 ? stops[7] : 0;
    return m;
}

SplitLimits CCalendarView::GetSplitLimits() const
{
    const CalendarViewMetrics m = GetMetrics();
    // The date window's bar takes height only, so it limits the split just when the panes lie one
    // above the other.
    const int barHeight = m_dateWindow && !m.sideBySide ? m_dateWindow->GetBarHeight() : 0;
    return ComputeSplitLimits(SplitExtent(m), m.sideBySide, SplitterThickness(m), barHeight, m_savedSplit);
}

// Worked out from the position at each call and not stored, so it follows a resized window or a
// changed orientation by itself.
int CCalendarView::GetSplitState() const { return SplitStateOf(m_splitPosition, GetSplitLimits()); }

// Side by side with only the daily list visible, the date window is hidden and would hide its bar
// with it; the bar then lives in the common parent window. In the other layouts null is returned.
wxWindow* CCalendarView::GetBarHostFor(CDateWnd*)
{
    if (!m_panes || m_destroying)
        return nullptr;
    return CalendarViewSettings().sideBySide && GetSplitState() == kSplitDailyOnly ? m_panes : nullptr;
}

void CCalendarView::RecalcLayout()
{
    // Placing windows can raise events that ask for a layout again; m_inLayout drops those nested
    // calls.
    if (!m_panes || !m_dateWindow || !m_dailyList || !m_splitter || m_inLayout)
        return;
    m_inLayout = true;
    CalendarViewMetrics m = GetMetrics();
    const int state = SplitStateOf(m_splitPosition, GetSplitLimits());
    wxWindow* bar = m_dateWindow->GetBar();
    // In this layout the bar sits above the daily list, so its height has to be known before the
    // rectangles are computed.
    if (m.sideBySide && state == kSplitDailyOnly && bar)
        m.barInViewHeight = bar->GetSize().y;
    const CalendarViewRects r = LayoutCalendarView(m, state);
    const auto place = [](wxWindow* window, const CRect& rect) {
        // An empty rectangle means the window is not part of this layout: it is hidden and keeps
        // its old size.
        const bool visible = rect.Width() > 0 && rect.Height() > 0;
        window->Show(visible);
        if (visible)
            window->SetSize(rect.left, rect.top, rect.Width(), rect.Height());
    };
    place(m_dateWindow, r.dateWindow);
    m_dateWindow->Layout(m_dateWindow->GetClientRect());
    // The parent is tested after the date window's own layout. A bar in the common window is
    // placed from originX to the right edge and raised, so that its siblings do not cover it.
    if (bar && bar->GetParent() == m_panes) {
        bar->SetSize(r.originX, 0, std::max(1, m.width - r.originX), bar->GetSize().y);
        bar->Show();
        bar->Raise();
    }
    m_splitter->SetVertical(m.sideBySide);
    place(m_splitter, r.splitter);
    place(m_dailyList, r.daily);
    if (m_slider)
        place(m_slider, r.slider);
    if (m_dailyHeader)
        place(m_dailyHeader, r.header);
    if (m_headings) {
        place(m_headings, r.headings);
        m_headings->LayoutButtons();
    }
    for (std::size_t k = 0; k < m_strip.size(); ++k)
        if (m_strip[k]) {
            place(m_strip[k], r.buttons[k]);
            // Comes after place, which shows a button whenever its rectangle is not empty;
            // buttonShown has the last word.
            m_strip[k]->Show(r.buttonShown[k]);
        }
    m_panes->Refresh();
    m_inLayout = false;
}

void CCalendarView::SetSplitPosition(int position)
{
    // The position is stored first because GetSplitState reads it. The saved split changes only if
    // both panes show, so a move to a single pane keeps the last divided position: with 400 saved,
    // going to day mode leaves 400 for the return to split mode.
    m_splitPosition = position;
    if (GetSplitState() == kSplitBoth)
        m_savedSplit = position;
    RecalcLayout();
    WriteStateBack();
}

// Hands split, mode and selection to the calendar. Does nothing without a date window, so a view
// whose panes were not made leaves the stored state alone.
void CCalendarView::WriteStateBack()
{
    CCalendarData* calendar = GetCalendar();
    if (!calendar || !m_dateWindow)
        return;
    calendar->TakeViewState(m_splitPosition, m_savedSplit, m_dateWindow->IsOneWeekMode(), m_dateWindow->IsSplitMode());
    CCalDate first, last;
    // With no selection in the date window, the current date is stored as a selection of one day.
    if (!m_dateWindow->GetSelection(first, last))
        first = last = m_currentDate;
    calendar->SetSelection(first, last);
}

void CCalendarView::OnPanesSize(wxSizeEvent& event)
{
    event.Skip();
    RecalcLayout();
}

void CCalendarView::OnChangeLayout()
{
    LogUserAction("Change calendar view layout");
    const SplitLimits limits = GetSplitLimits();
    // The state before the move decides where the focus goes: from the date window alone to the
    // daily list, from both panes to the date window. Coming from the daily list alone, the focus
    // is not moved.
    const int state = SplitStateOf(m_splitPosition, limits);
    SetSplitPosition(NextLayoutPosition(m_splitPosition, limits));
    if (state == kSplitDateOnly)
        m_dailyList->SetFocus();
    else if (state == kSplitBoth)
        m_dateWindow->SetFocus();
    // Here the state is asked for again, as the view type belongs to the new layout.
    m_dateWindow->SetViewType(GetSplitState() == kSplitDailyOnly ? 2 : (m_dateWindow->IsOneWeekMode() ? 1 : 0));
}

void CCalendarView::OnDayMode()
{
    LogUserAction("Set calendar to Day mode");
    // The smallest position leaves the room to the daily list.
    SetSplitPosition(GetSplitLimits().smallest);
    m_dateWindow->SetViewType(2);
    m_dailyList->SetFocus();
}

// Goes to the saved divided position, or to the largest one, which favours the date window; that
// window then also gets the focus. With apply false nothing changes.
void CCalendarView::ApplySplitMode(bool splitMode, bool apply)
{
    if (!apply)
        return;
    const SplitLimits limits = GetSplitLimits();
    SetSplitPosition(splitMode ? limits.saved : limits.largest);
    if (!splitMode)
        m_dateWindow->SetFocus();
}

void CCalendarView::ShowWeekly(bool splitMode)
{
    // Mode and type are set before the split, because ApplySplitMode ends in WriteStateBack, which
    // stores the week mode.
    m_dateWindow->SetWeekMode(true);
    m_dateWindow->SetViewType(1);
    ApplySplitMode(splitMode, true);
}

void CCalendarView::ShowMonthly(bool splitMode)
{
    m_dateWindow->SetWeekMode(false);
    m_dateWindow->SetViewType(0);
    ApplySplitMode(splitMode, true);
}

void CCalendarView::OnSplitterMoved(wxCommandEvent& event)
{
    if (event.GetId() != kSplitterId)
        return;
    CCalendarData* calendar = GetCalendar();
    // Dragging in a read-only calendar is not taken over into the position or the stored state.
    if (!calendar || calendar->IsReadOnly())
        return;
    // Taken before the position is overwritten, since the state is derived from it.
    const int before = GetSplitState();
    m_splitPosition = std::max(0, m_splitter->GetPositionPerMille());
    const int after = GetSplitState();
    if (after == kSplitBoth)
        m_savedSplit = m_splitPosition;
    // Dragging a hidden pane open again turns split mode on and replaces the daily view type by
    // weekly or monthly.
    if (before != kSplitBoth && after == kSplitBoth) {
        m_dateWindow->SetSplitMode(true);
        m_dateWindow->SetViewType(m_dateWindow->IsOneWeekMode() ? 1 : 0);
    }
    RecalcLayout();
    WriteStateBack();
}

// Fills the strip from kStripButtons, with equal indexes in both, and ends with UpdateButtons, so
// the current date and both panes must already be set.
void CCalendarView::CreateButtonStrip()
{
    for (std::size_t k = 0; k < m_strip.size(); ++k) {
        const StripButton& entry = kStripButtons[k];
        auto* button = new CFlatButton;
        button->Create(m_panes, CommandToWxId(std::uint32_t(entry.command)), wxRect(0, 220, 22, 21));
        button->SetImageList(CHeadingBar::ButtonImages(), entry.image);
        button->SetToolTip(entry.tip);
        // The four time and duration steps repeat while the mouse button is held; the others act
        // once per click.
        button->autoRepeat = k >= 1 && k <= 4;
        button->SetOwnerWindow(this);
        m_strip[k] = button;
    }
    Bind(wxEVT_BUTTON, &CCalendarView::OnStripButton, this);
    UpdateButtons();
}

void CCalendarView::OnStripButton(wxCommandEvent& event)
{
    // The sender is found by its pointer, not by its id, so a button elsewhere with the same
    // command is passed on.
    const auto strip = std::find_if(m_strip.begin(), m_strip.end(),
                                    [&](const CFlatButton* b) { return b && b == event.GetEventObject(); });
    if (strip == m_strip.end()) {
        event.Skip();
        return;
    }
    // The strip's commands take the way of the menu's: the focus pane first, then the view.
    wxCommandEvent command(wxEVT_MENU, event.GetId());
    command.SetEventObject(this);
    OnMenu(command);
}

void CCalendarView::UpdateButtons()
{
    // The strip is filled in one go, so its first button stands for all of them; calls before that
    // do nothing.
    if (!m_strip[0])
        return;
    CCalendarData* calendar = GetCalendar();
    const bool diary = calendar && calendar->GetDiary().FindEntry(m_currentDate) != nullptr;
    m_strip[0]->SetImageList(CHeadingBar::ButtonImages(), diary ? kDiaryImageWithEntry : kStripButtons[0].image);
    const CTask* task = GetCurrentTask(false);
    CFlatButton* snooze = m_strip[8];
    const bool snoozed = task && task->GetSnoozeDelay() > 0;
    // Repainted only when the latch changes, as this method runs at each change of date or
    // selection.
    if (snooze->latched != snoozed) {
        snooze->latched = snoozed;
        snooze->Refresh();
    }
}

void CCalendarView::OnBarButton(wxCommandEvent& event)
{
    switch (event.GetId()) {
    case kIdToDailyView: OnDayMode(); break;
    case kIdToWeeklyView: ShowWeekly(m_dateWindow->IsSplitMode()); break;
    case kIdToMonthlyView: ShowMonthly(m_dateWindow->IsSplitMode()); break;
    // Other buttons, such as those of the strip, are left to the handlers further up.
    default: event.Skip(); break;
    }
}

// True means the command belongs to this view, even if it had nothing to do, for example a delete
// in a read-only calendar. False lets OnMenu pass the command on.
bool CCalendarView::RunCommand(int command)
{
    switch (command) {
    case kChangeLayout: OnChangeLayout(); return true;
    case kIdToDailyView: OnDayMode(); return true;
    case kIdToWeeklyView: ShowWeekly(m_dateWindow->IsSplitMode()); return true;
    case kIdToMonthlyView: ShowMonthly(m_dateWindow->IsSplitMode()); return true;
    case kStepIncreaseTime:
    case kStepDecreaseTime:
    case kStepIncreaseDuration:
    case kStepDecreaseDuration: RunTaskStep(command); return true;
    case kSplitCalendar: OnSplitCalendar(); return true;
    case kDeleteTaskCommand:
        // The daily list's delete: its current task, the list then has the focus.
        if (CCalendarData* calendar = GetCalendar(); calendar && !calendar->IsReadOnly(true)) {
            m_dailyList->SetFocus();
            AskDeleteTask(m_dailyList->GetCurrentTask(false));
        }
        return true;
    case kRemoveLinkCommand: OnTaskDeleteLink(); return true;
    case kNewTaskCommand: OnNewTask(); return true;
    case kLinkStartCommand: OnLinkStart(); return true;
    case kCreateLinkCommand: CreateLinkFrom(CElementData::CurrentLinkId); return true;
    case kLinkTaskToSelectorCommand: OnLinkTaskToSelector(); return true;
    case kTaskPropertiesCommand: OnTaskProperties(); return true;
    case kTaskExecOptionsCommand: OnTaskExecOptions(); return true;
    case kLocateInSelectorCommand: OnLocateTaskInSelector(); return true;
    case kDiaryCommand: OnDiary(); return true;
    case kGoToLinkCommand: OnGoToLink(); return true;
    case kSelectionColorCommand:
        // With the Selector active the main window colours the selected items.
        if (!IsViewPaneActive())
            return false;
        OnTaskColor(command, CommandsHost().window.Get().GetPaletteColor());
        return true;
    case kGoToToday:
        LogUserAction("Calendar - go to Today");
        // The range anchor is emptied first, so that the jump to today does not extend an earlier
        // range.
        m_dateWindow->SetRangeAnchor(CCalDate());
        SetCurrentDate(GetToday());
        return true;
    default: break;
    }
    // Both ends of the link range belong to it.
    if (command >= ID_LINK_TO_FIRST && command <= ID_LINK_TO_LAST) {
        OnLinkToItem(command);
        return true;
    }
    // The upper end is exclusive here: kWarningCommandBase gives row 0 and the last command gives
    // row kWarningRowCount - 1.
    if (command >= kWarningCommandBase && command < kWarningCommandBase + kWarningRowCount) {
        OnTaskWarning(command - kWarningCommandBase);
        return true;
    }
    // The upper end is inclusive, so the default colour's index counts as well. The -1 says that
    // the colour comes from the command and not from the palette. Without the focus in this view
    // the command is passed on.
    if (command >= kColorCommandBase && command <= kColorCommandBase + kDefaultTaskColorIndex && IsViewPaneActive()) {
        OnTaskColor(command, -1);
        return true;
    }
    return false;
}

void CCalendarView::OnMenu(wxCommandEvent& event)
{
    // The pane that has the focus first, then the view.
    wxWindow* pane = m_focusPane == 0 ? static_cast<wxWindow*>(m_dateWindow) : m_dailyList;
    if (pane && pane->GetEventHandler()->ProcessEventLocally(event))
        return;
    // A pane that passed the command on left it marked skipped: the view decides again.
    event.Skip(false);
    if (!RunCommand(int(WxIdToCommand(event.GetId()))))
        event.Skip();
}

// ---- dates and focus ----------------------------------------------------------------------------

void CCalendarView::GiveDate(const CCalDate& date)
{
    // The date is stored before the panes are told. When one of them reports the new date back,
    // OnDateNotify and SetCurrentDate find it equal and stop there.
    m_currentDate = date;
    m_dailyList->ShowDate(date);
    if (m_dailyHeader)
        m_dailyHeader->SetDate(date);
    // Needs the new date for the diary image and the newly shown day for the snooze state.
    UpdateButtons();
    // The date window is often the source of the change and then has the date already.
    if (m_dateWindow->GetCurrentDate() != date)
        m_dateWindow->SetCurrentDate(date, false);
    if (CCalendarData* calendar = GetCalendar())
        calendar->SetCurrentDate(date);
}

void CCalendarView::SetCurrentDate(const CCalDate& date)
{
    // Setting the current date again is ignored, which also ends notification loops between the
    // panes.
    if (date == m_currentDate || !m_dailyList || !m_dateWindow)
        return;
    GiveDate(date);
}

void CCalendarView::OnDateNotify(wxCommandEvent& event)
{
    if (event.GetId() != kDateWindowId || !m_dateWindow)
        return;
    // Notification 1 reports a changed date, 2 asks for the day's tickler placeholder to be
    // selected in the daily list.
    if (event.GetInt() == 1) {
        const CCalDate date = m_dateWindow->GetCurrentDate();
        if (date != m_currentDate)
            GiveDate(date);
    } else if (event.GetInt() == 2) {
        m_dailyList->SelectTask(m_dailyList->GetTicklerPlaceholder(), true);
    }
}

void CCalendarView::OnPaneFocus(wxChildFocusEvent& event)
{
    event.Skip();
    wxWindow* pane = event.GetWindow();
    if (pane != m_dailyList && pane != m_dateWindow)
        return;
    // Either pane taking the focus puts the calendar into edit mode, once the focus has settled.
    CallAfter([this] {
        // Asked for anew, because the focus may have moved on before the deferred call runs. A
        // descendant of the daily list, such as an edit field inside it, counts as the list.
        wxWindow* focus = wxWindow::FindFocus();
        const bool inPane = focus && (focus == m_dailyList || focus == m_dateWindow ||
                                      (m_dailyList && m_dailyList->IsDescendant(focus)));
        if (CCalendarData* calendar = GetCalendar(); calendar && inPane && !m_destroying)
            calendar->EnterEditMode();
    });
}

// Gives the focus back to the pane that had it last. While the daily list is editing nothing is
// done, as focusing the list would take the focus from the edit.
void CCalendarView::SetViewFocus()
{
    if (m_focusPane == 0 && m_dateWindow)
        m_dateWindow->SetFocus();
    else if (m_focusPane == 1 && m_dailyList && !m_dailyList->IsEditing())
        m_dailyList->SetFocus();
}

void CCalendarView::FocusDateWindow()
{
    // A hidden window cannot usefully take the focus, so the layout is opened for the date window
    // first.
    if (GetSplitState() == kSplitDailyOnly)
        SetSplitPosition(GetSplitLimits().largest);
    m_dateWindow->Realign(true);
    m_dateWindow->SetFocus();
}

void CCalendarView::FocusDailyList()
{
    if (GetSplitState() == kSplitDateOnly)
        SetSplitPosition(GetSplitLimits().smallest);
    m_dailyList->SetFocus();
    // Without a current task the first real line is selected, so that keyboard commands have a
    // line to work on.
    if (!m_dailyList->GetCurrentTask(false))
        m_dailyList->SelectNthRealLine(0);
}

// ---- tasks ----------------------------------------------------------------------------------------

bool CCalendarView::TakePendingFollow()
{
    // Reading resets the wish, so it counts for one change only.
    const bool follow = m_pendingFollow;
    m_pendingFollow = false;
    return follow;
}

void CCalendarView::RunTaskStep(int step)
{
    // A step with an empty trace text is carried out without a log entry.
    if (*TaskStepTraceText(step))
        LogUserAction(TaskStepTraceText(step));
    CCalendarData* calendar = GetCalendar();
    CTask* task = GetCurrentTask(false);
    if (!calendar || !task)
        return;
    if (calendar->IsReadOnly(true)) {
        wxBell();
        return;
    }
    // The step works on a copy, because ApplyTaskChange must compare old and new values and take
    // the task out of the list under its old ones. If the step changes nothing, the copy is
    // dropped and no replacement happens.
    CTask copy(*task);
    if (ApplyTaskStep(copy, step))
        ReplaceTask(task, &copy, true, true);
}

// Starts a series of insertions in which each search continues from the place of the previous one.
// The gain is greatest when the tasks arrive in the list's order.
void CCalendarView::BeginInsertRun()
{
    m_insertRun = m_tasks != nullptr;
    if (m_tasks)
        m_insertHint = m_tasks->Begin();
}

bool CCalendarView::TakePendingSlabs()
{
    const bool slabs = m_pendingSlabs;
    // The default is true: a change that says nothing about slabs rebuilds them.
    m_pendingSlabs = true;
    return slabs;
}

bool CCalendarView::ReplaceTask(CTask* oldTask, CTask* newTask, bool follow, bool slabs)
{
    CCalendarData* calendar = GetCalendar();
    if (!calendar)
        return false;
    // The calendar's ReplaceTask has no parameters for these wishes; they wait here until the
    // host's ApplyTaskChange takes them.
    SetPendingFlags(follow, slabs);
    const bool changed = calendar->ReplaceTask(oldTask, newTask, true, true);
    // Back to the defaults, in case the calendar made no change and nobody took the flags.
    SetPendingFlags(false, true);
    return changed;
}

CTask* CCalendarView::GetCurrentTask(bool includeEmpty) const
{
    // Pane 0 is the date window, 1 the daily list; any other value gives null. The parameter
    // matters for the daily list only.
    if (m_focusPane == 0)
        return m_dateWindow ? m_dateWindow->GetCurrentTask() : nullptr;
    if (m_focusPane == 1)
        return m_dailyList ? m_dailyList->GetCurrentTask(includeEmpty) : nullptr;
    return nullptr;
}

bool CCalendarView::SelectTask(CTask* task)
{
    // A pane that reports its new selection back while the guard is held gets false here, and the
    // round ends.
    if (g_selectGuard || !m_dateWindow || !m_dailyList)
        return false;
    CGuard guard;
    m_dateWindow->SetCurrentTask(task, false);
    m_dailyList->SelectTask(task);
    UpdateButtons();
    return true;
}

bool CCalendarView::SelectAndFocusTask(CTask* task)
{
    // The focus stays where it is if the selection was refused.
    if (!SelectTask(task))
        return false;
    m_dailyList->SetFocus();
    return true;
}

namespace {

// A changed task whose line stays where it is: of the same kind, at the same times and in the
// same order among the shown day's tasks.
bool KeepsItsPlace(const CTask& oldTask, const CTask& newTask, const CCalDate& shownDate)
{
    // The order is compared with ticklers on top and without, so the answer holds for either
    // setting. A task moved from 9:00 to 9:15 already fails on its start, even if no other task
    // lies between.
    return oldTask.IsTickler() == newTask.IsTickler() && oldTask.GetStart() == newTask.GetStart() &&
           oldTask.GetEnd() == newTask.GetEnd() && CTaskList::CompareDayAndTime(oldTask, newTask) == 0 &&
           CompareTasksOnDate(oldTask, newTask, shownDate, true) == 0 &&
           CompareTasksOnDate(oldTask, newTask, shownDate, false) == 0;
}

} // namespace

// The task into the calendar's list (unless it kept its place there) and into the shown day.
void CCalendarView::PutInChangedTask(CTask* task, bool inPlace, bool newShown)
{
    CDailyView& daily = *m_dailyList;
    if (!inPlace) {
        if (m_insertRun) {
            // The search only runs forward from the hint. If the hint is at the end or its task
            // sorts after the new one, the right place may lie before it, so the search starts
            // again at the beginning; otherwise it goes on from the hint.
            if (m_insertHint == m_tasks->End() || CTaskList::CompareTasks(**m_insertHint, *task) > 0)
                m_insertHint = m_tasks->Begin();
            m_insertHint = m_tasks->InsertSortedFrom(task, m_insertHint);
        } else {
            m_tasks->InsertSorted(task);
        }
    }
    // The task is in the calendar's list by now, so loading the day again can pick it up even
    // though its single line could not be inserted.
    if (newShown && !inPlace && daily.InsertTaskLine(task) < 0) {
        // The task stays the calendar's: the list is built anew around it.
        ReportAssertFailure("daily list line not inserted; the day is loaded again", __FILE__, __LINE__);
        daily.UnloadDay();
        daily.LoadDay();
    }
    m_dateWindow->OnTaskListChanged(task, false);
    m_dateWindow->InvalidateTaskCells(task);
}

// Without an old task this inserts, without a new one it deletes, with both it changes. An
// inserted task object goes into the list itself and must stay alive; for a change the contents
// are copied into the old object, so a temporary copy will do. False means that no task was given
// or that the old line could not be removed.
bool CCalendarView::ApplyTaskChange(CTask* oldTask, CTask* newTask, bool follow, bool slabs)
{
    if (!oldTask && !newTask)
        return false;
    // The slider's slabs follow the day's lines once the change is made.
    struct SlabRebuild {
        // Works through its destructor, so the slabs are rebuilt at every return below, after the
        // lines have settled.
        CDailyView* daily;
        bool on;
        ~SlabRebuild()
        {
            if (on)
                daily->RebuildSlabs();
        }
    } slabRebuild{m_dailyList, slabs};
    CDailyView& daily = *m_dailyList;
    const bool loaded = daily.IsLoaded();
    const int oldLine = daily.FindTaskLine(oldTask);
    const bool oldShown = oldTask && loaded && oldLine >= 0;
    const bool newShown = newTask && loaded && daily.OccursOnDate(*newTask);
    // Position, task and top line are noted before the change, so that the list can be put back
    // afterwards.
    const int ordinal = daily.RealLineOrdinal(daily.GetCurLine());
    CTask* noted = daily.GetCurrentTask(true);
    // A task about to be deleted must not be looked up later; the ordinal then decides which line
    // becomes current.
    if (noted == oldTask && !newTask)
        noted = nullptr;
    const bool dateWindowLost = oldTask && oldTask == m_dateWindow->GetCurrentTask() && !newTask;
    const int top = daily.GetTopLine();

    const bool inPlace = oldShown && newShown && KeepsItsPlace(*oldTask, *newTask, daily.GetShownDate());
    // Redraw is held only if lines will move. Each return after this has to release it again.
    const bool lock = !inPlace && (oldShown || newShown || (newTask && follow && loaded));
    if (lock)
        daily.LockRedraw(false);

    CTask* task = newTask;
    bool deleted = false;
    if (oldTask) {
        // The old task leaves the sorted list while it still has the values it was sorted by; the
        // new contents are copied in afterwards.
        if (!inPlace) {
            if (oldShown) {
                oldTask->SetFlags(oldTask->GetFlags() & ~TF_EMPTY);
                if (!daily.DeleteTaskLine(oldLine)) {
                    daily.LockRedraw(true);
                    return false;
                }
            }
            m_tasks->Remove(oldTask);
        }
        // The date window is told while the task still has its old dates, so the cells it leaves
        // are repainted. PutInChangedTask does the same for the new dates.
        m_dateWindow->OnTaskListChanged(oldTask, true);
        m_dateWindow->InvalidateTaskCells(oldTask);
        if (oldTask == m_dateWindow->GetHighlightedRecurrentTask())
            m_dateWindow->SetHighlightedRecurrentTask(nullptr);
        if (!newTask) {
            // The date window drops its pointers before the object is freed.
            m_dateWindow->ForgetTask(oldTask);
            delete oldTask;
            deleted = true;
            task = nullptr;
        } else {
            *oldTask = *newTask;
            // The old object lives on with new contents, so pointers to it held elsewhere stay
            // valid.
            task = oldTask;
        }
    }
    if (task)
        PutInChangedTask(task, inPlace, newShown);
    (void)deleted;

    // Nothing moved, so one line is repainted and selection and scroll position remain.
    if (inPlace) {
        const int line = daily.FindTaskLine(task);
        if (follow)
            daily.SelectTask(task);
        daily.InvalidateLine(line);
        daily.UpdateTabStops();
    } else if (oldShown || newShown || (task && follow && loaded)) {
        daily.RebuildEmptySlots();
        // A followed task that left the shown day takes the view along: moved from the 5th to the
        // 6th, it makes the 6th the current date.
        const bool followedAway = follow && task && !newShown && task->GetStartDate() != m_currentDate;
        if (follow && task) {
            if (followedAway)
                GiveDate(task->GetStartDate());
            // Both panes are set here directly; the guard stops their reports from starting
            // another selection through SelectTask.
            CGuard guard;
            m_dateWindow->SetCurrentTask(task, false);
            daily.SelectTask(task);
            UpdateButtons();
        } else {
            if (dateWindowLost)
                m_dateWindow->SetCurrentTask(nullptr, false);
            // The task that was current before is looked for first. If its line is gone, the line
            // now at the same ordinal is selected: after deleting the line with ordinal 2, the one
            // that moved up into its place.
            const int line = daily.FindTaskLine(noted);
            if (line >= 0)
                daily.SetCurLineQuiet(line);
            else
                daily.SelectNthRealLine(ordinal);
        }
        daily.UpdateTabStops();
        if (lock)
            daily.LockRedraw(true);
        // The old scroll position makes sense only for the same day, and only if the list still
        // has that many lines.
        if (!followedAway && top < daily.GetLineCount())
            daily.SetTopLine(top);
        return true;
    } else if (dateWindowLost) {
        // The shown day was not touched, but the date window's current task was deleted.
        m_dateWindow->SetCurrentTask(nullptr, false);
    }
    if (lock)
        daily.LockRedraw(true);
    return true;
}

// Lets both panes go of their task pointers, so that the tasks can be exchanged. RebuildLists is
// the counterpart that loads them again.
void CCalendarView::DropCurrentTask()
{
    if (m_dailyList && m_dailyList->IsLoaded())
        m_dailyList->UnloadDay();
    if (m_dateWindow) {
        m_dateWindow->ForgetTask(m_dateWindow->GetCurrentTask());
        m_dateWindow->SetHighlightedRecurrentTask(nullptr);
    }
}

void CCalendarView::RebuildLists()
{
    // A list that is still loaded is left alone; only one emptied by DropCurrentTask is filled.
    if (m_dailyList && !m_dailyList->IsLoaded())
        m_dailyList->LoadDay();
    if (m_dateWindow)
        m_dateWindow->OnTaskChanged();
}

// Repaints the days of fired tasks, so that they show the current blink phase.
void CCalendarView::RepaintShownDateRanges()
{
    if (!m_tasks || !m_dateWindow)
        return;
    for (const CTask* task : m_tasks->Tasks()) {
        CCalDate from, to;
        if (!task->GetFiredDates(from, to))
            continue;
        // An empty end date stands for a single day: from the 3rd to empty repaints the 3rd alone.
        // The same rule decides below whether the shown day is concerned.
        m_dateWindow->InvalidateDays(from, to.IsEmpty() ? from : to);
        const CCalDate shown = m_dailyList->GetShownDate();
        if (shown.IsWithin(from, to.IsEmpty() ? from : to))
            m_dailyList->Refresh(false);
    }
}
