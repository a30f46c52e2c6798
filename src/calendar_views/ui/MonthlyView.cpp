/*
 * Paints the days of a month or single-week grid, with their holidays, task lines, multi-day bars,
 * time bars and diary marks, on screen or on paper, and maps mouse positions back to tasks.
 * UpdateFirstDay finds the first task that matters to the grid, and CollectDayTasks starts from it
 * to build a day's list, lined up by the lanes that LanesOfWeek caches. DrawDay draws that list
 * and records where its lines stand, which TaskAtPoint later reads. A change in the tasks must
 * therefore drop the cache and renew the first task before lists are collected again. The views
 * hold plain task pointers, so a vanishing task has to pass through ForgetTask.
 */
#include "calendar_views/ui/MonthlyView.h"

#include <wx/dcclient.h>
#include <wx/dcscreen.h>
#include <wx/settings.h>

#include <algorithm>

#include "app/AppSettings.h"
#include "calendar/CalData.h"
#include "calendar/DiaryData.h"
#include "calendar_views/CalendarViewSettings.h"
#include "calendar_views/DailyModel.h"
#include "calendar_views/MonthlyLayout.h"
#include "calendar_views/ui/CalendarView.h"
#include "calendar_views/ui/CellClip.h"
#include "elements/ElementsHost.h"
#include "foundation/ColorUtil.h"
#include "foundation/DateUtil.h"
#include "foundation/Holidays.h"
#include "foundation/ui/FontDialog.h"
#include "platform/ui/WxColour.h"
#include "platform/ui/WxKeys.h"
#include "platform/ui/WxText.h"
#include "selector/ui/ColorSet.h"

namespace {

// Rows of the colour set.
enum : int {
    // The values are positions handed to ColorSetColour, so renumbering one silently picks another
    // colour.
    kBackground = 14, kMonthlyText = 15, kHighlight = 17, kHighlightText = 18, kInactiveHighlight = 19,
    kInactiveHighlightText = 20, kButtonBackground = 21, kButtonOutline = 22, kHotButton = 23, kHoliday = 25,
    kDefaultTask = 26, kTextDisabled = 27,
};

// User-interface thread only.
bool g_blinkOn = true;

wxColour Sys(wxSystemColour colour) { return wxSystemSettings::GetColour(colour); }

// Keeps a text colour that contrasts with its background and otherwise inverts each channel: white
// text (255, 255, 255) on a pale cell turns into black (0, 0, 0).
wxColour Readable(const wxColour& text, const wxColour& back)
{
    if (ColorsContrast(FromWxColour(back), FromWxColour(text)))
        return text;
    return wxColour(255 - text.Red(), 255 - text.Green(), 255 - text.Blue());
}

// The first line of a task's text.
std::string FirstLine(const std::string& text) { return text.substr(0, text.find_first_of("\r\n")); }

// The text cut to a width: whole when it fits, else as many leading characters as fit with an
// ellipsis after them (without the ellipsis when not even it fits). The cut is searched by
// halving, with whole extents only, so that any device measures it alike.
wxString FitText(wxDC& dc, const wxString& text, int width)
{
    if (width <= 0)
        return wxString();
    if (dc.GetTextExtent(text).x <= width)
        return text;
    const wxString ellipsis = wxString::FromUTF8("\xE2\x80\xA6");
    // Measured once, because shown() needs the answer for every trial cut. When the ellipsis
    // itself is too wide, the cuts are bare leading characters.
    const bool withEllipsis = dc.GetTextExtent(ellipsis).x <= width;
    const auto shown = [&](size_t n) {
        wxString cut = text.Left(n);
        if (withEllipsis) {
            // Trailing blanks go before the ellipsis is added, so that it follows the last word
            // directly.
            cut.Trim(true);
            cut += ellipsis;
        }
        return cut;
    };
    // The longest lead that fits lies in [low, high).
    size_t low = 0, high = text.length();
    // With 10 characters of which 4 fit, the trials are 5 (too wide), 2, 3 and 4 (all fit), which
    // leaves low at 4 and high at 5. The full length is already known not to fit, so it can serve
    // as the excluded upper end.
    while (high - low > 1) {
        const size_t middle = low + (high - low) / 2;
        if (dc.GetTextExtent(shown(middle)).x <= width)
            low = middle;
        else
            high = middle;
    }
    // With low at 0 the result is the ellipsis alone, or nothing when there is no room for that
    // either.
    return low == 0 && !withEllipsis ? wxString() : shown(low);
}

// Column 0 to 6 of a date in its week row. The remainder of a negative number is negative in C++,
// hence the added 7 and the second remainder: weekday 0 with weeks starting on day 1 gives -1,
// then 6.
int WeekColumn(const CCalDate& date)
{
    return ((DayNumber(date) % 7 - CDateWnd::GetFirstDayOfWeek()) % 7 + 7) % 7;
}

} // namespace

CMonthlyView::CMonthlyView()
{
    SetMonthlyVariant(true);
    // One record for each day of the grid. GetTasksRect and DrawDay index this vector after
    // checking only against kGridDays, so its size must not shrink.
    m_hitRects.resize(kGridDays);
    BindDateCommands();
    BindMouseAndDrops();
}

CMonthlyView::~CMonthlyView() { m_currentDayList.clear(); }

// The phase is shared by all monthly views and takes effect at the next painting; nothing is
// invalidated here.
void CMonthlyView::SetBlinkPhase(bool on) { g_blinkOn = on; }

void CMonthlyView::PrepareWindow()
{
    CDateWnd::PrepareWindow();
    // The task font: mvTaskFont, else the grid's own.
    const LOGFONT& font = theAppSettings.taskFont;
    // A zero height together with an empty face name means that no task font is set, and the font
    // from the base class stays.
    if (font.lfHeight != 0 || font.lfFaceName[0]) {
        const wxFont taskFont = FontFromLogFont(font, wxScreenDC().GetPPI().y);
        if (taskFont.IsOk())
            SetFont(taskFont, false);
    }
}

// The calendar view may name another window for this view's bars; without a calendar view, or when
// it names none, the view hosts them itself.
wxWindow* CMonthlyView::GetBarHost()
{
    if (m_calendarView)
        if (wxWindow* host = m_calendarView->GetBarHostFor(this))
            return host;
    return this;
}

// ---- colours --------------------------------------------------------------------------------------

wxColour CMonthlyView::GetFaceColor() const { return ColorSetColour(kButtonBackground); }
wxColour CMonthlyView::GetHeaderBackColor() const { return ColorSetColour(kButtonBackground); }
wxColour CMonthlyView::GetHighlightColor() const { return ColorSetColour(kHotButton); }
wxColour CMonthlyView::GetHeaderTextColor() const { return ColorSetColour(kMonthlyText); }
wxColour CMonthlyView::GetSelectionColor() const { return ColorSetColour(kHighlight); }
wxColour CMonthlyView::GetSelectionTextColor() const { return ColorSetColour(kHighlightText); }
wxColour CMonthlyView::GetInactiveSelectionColor() const { return ColorSetColour(kInactiveHighlight); }
wxColour CMonthlyView::GetInactiveSelectionTextColor() const { return ColorSetColour(kInactiveHighlightText); }
wxColour CMonthlyView::GetGrayTextColor() const { return ColorSetColour(kTextDisabled); }
wxColour CMonthlyView::GetHolidayTextColor() const { return ColorSetColour(kHoliday); }
wxColour CMonthlyView::GetShadowColor() const { return ColorSetColour(kButtonOutline); }
wxColour CMonthlyView::GetCalendarBackColor() const { return ColorSetColour(kBackground); }
wxColour CMonthlyView::GetMonthlyTextColor() const { return ColorSetColour(kMonthlyText); }

// Like the other day colours, this reads m_paintedDay and not a parameter, so that member must
// already hold the date being drawn when DrawDay runs. In one-week mode the month plays no part,
// and each day has the window colour.
wxColour CMonthlyView::GetDayColor() const
{
    if (m_oneWeekMode || m_paintedDay.Month() == m_anchorDate.Month())
        return Sys(wxSYS_COLOUR_WINDOW);
    return Sys(wxSYS_COLOUR_SCROLLBAR);
}

wxColour CMonthlyView::GetDayFillColor() const
{
    return IsDaySelected() && !m_printing ? GetCurrentSelectionColor() : GetDayColor();
}

// Holidays outside the anchor month do not count as such in the month grid, so they get neither
// the holiday colour nor their names.
bool CMonthlyView::IsHolidayDay() const
{
    return m_paintedHoliday && (m_oneWeekMode || m_paintedDay.Month() == m_anchorDate.Month());
}

// The holiday colour wins over the selection text colour, so a selected holiday is still
// recognisable. Paper shows no selection.
wxColour CMonthlyView::GetDayNumberColor() const
{
    if (IsHolidayDay())
        return GetHolidayTextColor();
    // Only a selected day's number takes the selection text colour.
    if (IsDaySelected() && !m_printing)
        return GetCurrentSelectionTextColor();
    return Sys(wxSYS_COLOUR_WINDOWTEXT);
}

wxColour CMonthlyView::GetDayTextColor() const
{
    return IsHolidayDay() ? GetHolidayTextColor() : Sys(wxSYS_COLOUR_WINDOWTEXT);
}

wxColour CMonthlyView::GetSelectedTaskBackColor() const
{
    return m_printing ? GetDayColor() : GetCurrentSelectionColor();
}

// The flag bits under TF_COLOR_MASK are the index of the task's palette colour; the default task
// colour is passed along as the fallback.
wxColour CMonthlyView::TaskColour(const CTask& task) const
{
    const int index = int(task.GetFlags() & TF_COLOR_MASK);
    return PaletteColourOr(index, ColorSetColour(kDefaultTask));
}

// ---- dates and tasks --------------------------------------------------------------------------------

void CMonthlyView::SetCurrentDate(const CCalDate& day, bool notify)
{
    // Cleared while the old state still stands, so that the cells of the highlighted series are
    // invalidated.
    SetHighlightedRecurrentTask(nullptr);
    CSrDateWnd::SetCurrentDate(day, notify);
    if (IsCreated()) {
        // The list must belong to the new date before SetCurrentTask runs, since that looks the
        // task up in it. A task that also lies on the new day stays current; another one is
        // dropped.
        CollectDayTasks(m_currentDate, m_currentDayList);
        SetCurrentTask(m_currentTask, false);
    }
}

// Both the old and the new task are read to find their cells, so the old pointer must still be
// valid here; ForgetTask clears it for a task that goes away.
void CMonthlyView::SetHighlightedRecurrentTask(CTask* task)
{
    if (task == m_highlightedTask)
        return;
    if (m_highlightedTask)
        InvalidateTaskCells(m_highlightedTask);
    m_highlightedTask = task;
    if (task)
        InvalidateTaskCells(task);
}

// Keeps the start and the length of the time range that DrawTimeBars maps to the width of a cell.
// Without a first task there are no bars to redraw.
void CMonthlyView::SetDayTimeRange(long begin, long end)
{
    m_dayBegin = begin;
    m_daySpan = end - begin;
    if (m_hasFirst && IsCreated())
        Refresh();
}

// With any false, a task that is not in the current day's list is treated as no task. The result
// tells whether the current task changed; when it did not, nothing is repainted or reported.
bool CMonthlyView::SetCurrentTask(CTask* task, bool any)
{
    if (!any && task && std::find(m_currentDayList.begin(), m_currentDayList.end(), task) == m_currentDayList.end())
        task = nullptr;
    if (task == m_currentTask)
        return false;
    SetHighlightedRecurrentTask(nullptr);
    // A multi-day task is highlighted in each of its cells, a single-day one only in the cell of
    // the current date, so that much is enough to erase the old highlight.
    if (m_currentTask && IsMultiDay(*m_currentTask))
        InvalidateTaskCells(m_currentTask);
    else
        InvalidateDay(m_currentDate);
    m_currentTask = task;
    if (task)
        InvalidateTaskCells(task);
    // Choosing a task of the day ends a date range that is being selected.
    if (task && !any && !GetRangeAnchor().IsEmpty())
        SetRangeAnchor(CCalDate());
    // Comes after m_currentTask is set, so a nested call with the same arguments ends at the
    // comparison above instead of recursing.
    if (m_calendarView)
        m_calendarView->SelectTask(task);
    return true;
}

// Finds the first task that can appear in the grid and keeps its position as the starting point of
// later searches. The search runs when the grid moved or when forced, and force is needed after a
// change in the list, as m_first may then be stale. Returns whether the grid or its first task
// changed.
bool CMonthlyView::UpdateFirstDay(bool force)
{
    const bool changed = CDateWnd::UpdateFirstDay();
    if (!changed && !force)
        return false;
    m_laneCache.clear();
    const bool had = m_hasFirst;
    // Used only for a pointer comparison at the end, so it may name a task that has been removed
    // meanwhile.
    const CTask* before = had ? m_firstTask : nullptr;
    m_hasFirst = false;
    if (m_tasks && !m_firstGridDay.IsEmpty()) {
        const CCalDate first = m_firstGridDay;
        const CCalDate end = m_firstGridDay + kGridDays;
        for (auto it = m_tasks->Begin(); it != m_tasks->End(); ++it) {
            const CTask& task = **it;
            if (task.IsEmpty())
                continue;
            // A task counts when it starts or ends on or after the grid's first day, or when its
            // series has an occurrence inside the grid. With a grid from 30 March, a task from 25
            // March to 2 April is found by its end, while a single one on 28 March is passed over.
            const bool found = task.GetStartDate() >= first || task.GetEndDate() >= first ||
                               (task.IsRepeating() && [&] {
                                   const CCalDate next = task.FirstOccurrenceOnOrAfter(first);
                                   return !next.IsEmpty() && next < end;
                               }());
            if (!found)
                continue;
            // The list runs by start date, so when the first match starts beyond the grid, so do
            // those after it, and the grid has no first task.
            if (task.GetStartDate() < end) {
                m_first = it;
                m_firstTask = *it;
                m_hasFirst = true;
            }
            break;
        }
    }
    if (IsCreated())
        Refresh();
    return had != m_hasFirst || (m_hasFirst && before != m_firstTask) || changed;
}

// Works out, once per week, the line that each multi-day bar keeps in all its cells. The result is
// keyed by the week's first day and lives until m_laneCache is cleared, so the returned reference
// must not be held across a change of tasks.
const CMonthlyView::WeekLanes& CMonthlyView::LanesOfWeek(const CCalDate& weekFirst)
{
    auto found = m_laneCache.find(weekFirst.Value());
    if (found != m_laneCache.end())
        return found->second;
    WeekLanes& week = m_laneCache[weekFirst.Value()];
    for (int d = 0; d < 7; ++d)
        week.holidays[size_t(d)] = GetHolidays(weekFirst + d, nullptr);
    const CCalDate weekLast = weekFirst + 6;
    std::vector<std::pair<int, int>> spans;
    std::vector<const CTask*> collected;
    if (m_hasFirst) {
        // m_hasFirst is set only while there is a task list, so m_tasks needs no test of its own
        // here.
        for (auto it = m_first; it != m_tasks->End(); ++it) {
            const CTask& task = **it;
            if (task.IsEmpty())
                continue;
            // Relies on the list being ordered by start date: the tasks that follow start later
            // still.
            if (task.GetStartDate() > weekLast)
                break;
            // Bars of tasks the grid does not show, and of series, take no lane.
            if (!task.SpansDays() || task.IsRepeating() || !(task.GetFlags() & TF_MONTHLY) ||
                task.GetEndDate() < weekFirst)
                continue;
            // Columns of the bar in this week, cut to 0 to 6. For a week from the 6th to the 12th,
            // a task from the 4th to the 8th gives -2 and 2, stored as 0 and 2.
            const int a = std::max(0, DaysBetween(task.GetStartDate(), weekFirst));
            const int b = std::min(6, DaysBetween(task.GetEndDate(), weekFirst));
            spans.emplace_back(a, b);
            collected.push_back(&task);
        }
    }
    // The lanes come back in the order of spans, so lanes[i] belongs to collected[i]; both vectors
    // must be filled together. The counters are filled here too and include each day's holidays.
    const std::vector<int> lanes = AssignWeekLanes(spans, week.holidays, week.counters);
    for (size_t i = 0; i < collected.size(); ++i)
        week.lanes[collected[i]] = lanes[i];
    return week;
}

// Builds the list of a day in display order, one entry per text line. On screen it can contain
// null entries, which are blank lines that hold a bar at its height, so users of the list must
// test for null. The list is emptied even when there is nothing to collect.
void CMonthlyView::CollectDayTasks(const CCalDate& date, std::vector<CTask*>& list)
{
    list.clear();
    if (!m_hasFirst || !m_tasks || date.IsEmpty())
        return;
    const CCalDate today = GetToday();
    const bool ticklersOnTop = theAppSettings.shouldTicklersGoOnTop != 0;
    for (auto it = m_tasks->FindTaskOn(date, m_first); it != m_tasks->End(); it = m_tasks->FindTaskOn(date, std::next(it))) {
        CTask* task = *it;
        if (!(task->GetFlags() & TF_MONTHLY))
            continue;
        if (m_printing && task->IsDoneOn(date) && !CalendarSettings().printDoneItems)
            continue;
        // A tickler dated another day that the search reports for today is left out, unless its
        // series really occurs today.
        if (task->IsTickler() && task->GetStartDate() != date && date == today &&
            !(task->IsRepeating() && task->OccursOn(date)))
            continue;
        // Display order: after the last entry that sorts before it; a bar never below a single-day task.
        const bool multi = IsMultiDay(*task);
        size_t at = 0;
        // Searched from the end, so equal tasks keep the order in which they were found. A bar
        // steps over single-day entries: with bar A and singles B and C in the list, a bar that
        // sorts after A goes to position 1, between A and B.
        for (size_t k = list.size(); k-- > 0;) {
            const CTask* entry = list[k];
            if (multi && !IsMultiDay(*entry))
                continue;
            if (CompareTasksOnDate(*entry, *task, date, ticklersOnTop) <= 0) {
                at = k + 1;
                break;
            }
        }
        list.insert(list.begin() + std::ptrdiff_t(at), task);
    }
    // Paper uses the plain order, without blank lines for lanes.
    if (m_printing || list.empty())
        return;
    // Lanes: each bar on the line it has in every cell of its week.
    const int w = WeekColumn(date);
    const WeekLanes& week = LanesOfWeek(date - w);
    const int holidays = week.holidays[size_t(w)];
    // The lines that bars take up on this day, without the holiday names above them. At zero no
    // bar with a lane crosses the day, and the order stands as it is.
    const int extra = week.counters[size_t(w)] - holidays;
    if (extra <= 0)
        return;
    std::vector<DayLine> lines;
    for (CTask* task : list) {
        DayLine line;
        line.multiDay = IsMultiDay(*task);
        // A repeating multi-day task has no lane in the cache and keeps the line's default one.
        if (auto found = week.lanes.find(task); found != week.lanes.end())
            line.lane = found->second;
        lines.push_back(line);
    }
    std::vector<CTask*> aligned;
    // AlignDayLines answers with indexes into list; a negative index is a blank line and becomes a
    // null entry.
    for (int index : AlignDayLines(lines, holidays, extra))
        aligned.push_back(index < 0 ? nullptr : list[size_t(index)]);
    list.swap(aligned);
}

// Null for a date outside the grid. Inside it, the record is the one left by the last painting of
// that day.
const CMonthlyView::CTasksRect* CMonthlyView::GetTasksRect(const CCalDate& date) const
{
    if (m_firstGridDay.IsEmpty() || date.IsEmpty())
        return nullptr;
    const int index = DaysBetween(date, m_firstGridDay);
    return index >= 0 && index < kGridDays ? &m_hitRects[size_t(index)] : nullptr;
}

// Turns the height inside the recorded rectangle into a list index: with lines of 14 starting at y
// 100, a point at y 130 gives 30 / 14 = 2, the third entry. That entry may be a blank line, so
// null is a normal answer even inside the rectangle.
CTask* CMonthlyView::TaskAtPoint(const wxPoint& point)
{
    const CCalDate date = DateFromPoint(point);
    const CTasksRect* record = GetTasksRect(date);
    // The line height is the divisor below, so a record without one must be turned away first.
    if (!record || record->lineHeight <= 0 || !record->rect.Contains(point))
        return nullptr;
    std::vector<CTask*> other;
    if (date != m_currentDate)
        CollectDayTasks(date, other);
    const std::vector<CTask*>& list = date == m_currentDate ? m_currentDayList : other;
    const size_t line = size_t((point.y - record->rect.y) / record->lineHeight);
    return line < list.size() ? list[line] : nullptr;
}

// Marks for repainting the cells of the grid that show the task; with onlyMultiDay, single-day
// tasks are ignored.
void CMonthlyView::InvalidateTaskCellsOf(const CTask* task, bool onlyMultiDay)
{
    if (!task || !IsCreated() || m_firstGridDay.IsEmpty() || !(task->GetFlags() & TF_MONTHLY))
        return;
    if (onlyMultiDay && !IsMultiDay(*task))
        return;
    const CCalDate first = m_firstGridDay, last = m_firstGridDay + (kGridDays - 1);
    if (task->IsRepeating()) {
        // Steps from one occurrence to the next by asking again from the following day, until the
        // series ends or leaves the grid.
        for (CCalDate d = task->FirstOccurrenceOnOrAfter(first); !d.IsEmpty() && d <= last;
             d = task->FirstOccurrenceOnOrAfter(d + 1))
            InvalidateDay(d);
        return;
    }
    const CCalDate from = std::max(task->GetStartDate(), first);
    // A tickler is shown on its own date only. If that lies before the grid, from becomes the
    // grid's first day and exceeds to, so nothing is invalidated.
    const CCalDate to = task->IsTickler() ? task->GetStartDate() : std::min(task->GetEndDate(), last);
    if (from <= to)
        InvalidateDays(from, to);
}

void CMonthlyView::InvalidateTaskCells(const CTask* task) { InvalidateTaskCellsOf(task, false); }

// For a removed task the pointer is only compared, not followed. For the others, the search for
// the first task is repeated only when the change can affect it, and the current day's list is
// then collected anew.
void CMonthlyView::OnTaskListChanged(const CTask* task, bool removed)
{
    m_laneCache.clear();
    if (removed) {
        // Removing the first task leaves m_first without a valid element, so the search must start
        // over before anything walks from it.
        if (!m_hasFirst || m_firstTask == task)
            UpdateFirstDay(true);
        return;
    }
    if (!task || !(task->GetFlags() & TF_MONTHLY))
        return;
    // The test of m_hasFirst must come first, because the last comparison follows m_firstTask. A
    // task that sorts before the first one may have to take its place.
    if (!m_hasFirst || task->IsRepeating() || m_firstTask == task || CTaskList::CompareTasks(*task, *m_firstTask) < 0)
        UpdateFirstDay(true);
    if (IsCreated())
        CollectDayTasks(m_currentDate, m_currentDayList);
}

// Drops the pointers to a task from the selection, the highlight, the day list and the lane cache,
// without following the pointer or repainting.
void CMonthlyView::ForgetTask(const CTask* task)
{
    if (!task)
        return;
    if (task == m_currentTask)
        m_currentTask = nullptr;
    if (task == m_highlightedTask)
        m_highlightedTask = nullptr;
    // Replaced by null and not erased, so the entries below keep their line numbers and
    // TaskAtPoint still matches what is on screen.
    std::replace(m_currentDayList.begin(), m_currentDayList.end(), const_cast<CTask*>(task), static_cast<CTask*>(nullptr));
    m_laneCache.clear();
}

void CMonthlyView::OnTaskChanged()
{
    UpdateFirstDay(true);
    if (IsCreated()) {
        CollectDayTasks(m_currentDate, m_currentDayList);
        if (std::find(m_currentDayList.begin(), m_currentDayList.end(), m_currentTask) == m_currentDayList.end())
            m_currentTask = nullptr;
        Refresh();
    }
}

// ---- painting -------------------------------------------------------------------------------------

int CMonthlyView::DrawCellHeader(wxDC& dc, const CCalDate& date, const wxRect& cell, int& width, int& headerHeight)
{
    width = cell.width;
    int rightEdge = cell.GetRight();
    const bool today = !m_printing && date == GetToday();
    if (!m_printing) {
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(GetDayColor()));
        dc.DrawRectangle(cell);
    }
    if (today) {
        rightEdge -= 1;
        width -= 1;
    }
    std::string names;
    const int holidayCount = IsHolidayDay() ? GetHolidays(date, &names) : 0;
    const int weekday = DayNumber(date) % 7;
    const bool weekend = (weekday == 0 || weekday == 6) && (m_oneWeekMode || date.Month() == m_anchorDate.Month());
    const bool bold = m_printing || holidayCount > 0 || weekend;
    // The header is as tall in every cell (the taller of the two fonts), so that the task lines,
    // and with them the bars, stand at one height across a week row.
    dc.SetFont(bold ? m_normalFont : m_boldFont);
    const wxFontMetrics other = dc.GetFontMetrics();
    dc.SetFont(bold ? m_boldFont : m_normalFont);
    const wxFontMetrics metrics = dc.GetFontMetrics();
    // With font heights of 15 and 17, each header is 17 + 2 = 19 high, whether its number is bold
    // or not.
    const int H = std::max(metrics.height, other.height);
    int top = cell.y + std::max(metrics.externalLeading, other.externalLeading) / 2;
    // The day number stands alone in the header band: the lines below it take the cell's width.
    width -= 2;
    headerHeight = H + 2;
    if (IsDaySelected() && !m_printing) {
        const wxRect band(cell.x, cell.y, cell.width, H + 2);
        dc.SetBrush(wxBrush(GetDayFillColor()));
        dc.DrawRectangle(band);
        dc.SetPen(wxPen(Sys(wxSYS_COLOUR_3DDKSHADOW)));
        // wxDC leaves out the end point of a line, hence the + 1 to reach the corner. Dark lines
        // at the right and bottom and light ones at the top and left make the band look raised.
        dc.DrawLine(band.GetRight(), band.y, band.GetRight(), band.GetBottom() + 1);
        dc.DrawLine(band.x, band.GetBottom(), band.GetRight() + 1, band.GetBottom());
        dc.SetPen(wxPen(Sys(wxSYS_COLOUR_BTNHIGHLIGHT)));
        dc.DrawLine(band.x, band.y, band.GetRight(), band.y);
        dc.DrawLine(band.x, band.y, band.x, band.GetBottom());
    }
    // The number stands on the selection band but the names below stand on the day colour, so each
    // text is checked against its own background.
    const wxColour back = IsDaySelected() && !m_printing ? GetDayFillColor() : GetDayColor();
    dc.SetTextForeground(PrintsBlackAndWhite() ? *wxBLACK : Readable(GetDayNumberColor(), back));
    const wxString number = DayNumberText(date.Day());
    dc.DrawText(number, rightEdge - 1 - dc.GetTextExtent(number).x, top);
    int y = top + H + 2;
    dc.SetTextForeground(PrintsBlackAndWhite() ? *wxBLACK : Readable(GetDayTextColor(), GetDayColor()));
    // The names arrive in one string, parted by zero bytes. For "A\0B" the first pass takes A and
    // moves to index 2, the second finds no further zero and takes the rest. Both the count and
    // the string's end stop the loop.
    for (size_t at = 0, k = 0; k < size_t(holidayCount) && at < names.size(); ++k) {
        const size_t end = names.find('\0', at);
        const std::string name = names.substr(at, end == std::string::npos ? std::string::npos : end - at);
        dc.DrawText(FitText(dc, CodePageToWx(name), width), cell.x + 2, y);
        y += H;
        if (m_printing)
            width = cell.width;
        at = end == std::string::npos ? names.size() : end + 1;
    }
    if (bold && m_printing)
        y += 4;
    dc.SetFont(m_normalFont);
    return y;
}

void CMonthlyView::DrawCellBorder(wxDC& dc, const CCalDate& date, const wxRect& cell)
{
    const int index = m_firstGridDay.IsEmpty() ? 0 : DaysBetween(date, m_firstGridDay);
    if (!m_printing) {
        const wxPen pen(Sys(wxSYS_COLOUR_3DDKSHADOW));
        dc.SetPen(pen);
        if (date == GetToday()) {
            dc.SetBrush(*wxTRANSPARENT_BRUSH);
            // Three overlapping frames form one that is two pixels thick: for a cell 100 wide at x
            // 0 they cover columns 0 and 1 on the left and 98 and 99 on the right.
            wxRect r = cell;
            dc.DrawRectangle(r);
            r.width -= 1;
            r.height -= 1;
            dc.DrawRectangle(r);
            r.x += 1;
            r.y += 1;
            r.width -= 1;
            r.height -= 1;
            dc.DrawRectangle(r);
            return;
        }
        dc.DrawLine(cell.GetRight(), cell.y, cell.GetRight(), cell.GetBottom() + 1);
        // Indexes from 35 on are the sixth week row, which gets no line at its bottom; the single
        // row of one-week mode does.
        if (index < 35 || m_oneWeekMode)
            dc.DrawLine(cell.GetRight(), cell.GetBottom(), cell.x - 1, cell.GetBottom());
        return;
    }
    // The pen scales with the printer: 600 dots per inch give 600 / 32 = 18, and a coarse device
    // still gets 1.
    const int u = std::max(1, dc.GetPPI().y / 32);
    dc.SetPen(wxPen(*wxBLACK, u));
    const int corner = cell.GetRight() - 3 * std::max(1, dc.GetCharWidth());
    const int cornerY = cell.y + dc.GetCharHeight();
    dc.DrawLine(cell.GetRight(), cornerY, corner, cornerY);
    dc.DrawLine(corner, cell.y, corner, cornerY);
    // Cells share their right and bottom lines with their neighbours, so a top line is added only
    // in the first seven days of a month, and a left line only on the 1st and in the first column.
    if (date.Day() <= 7)
        dc.DrawLine(cell.x, cell.y, cell.GetRight(), cell.y);
    dc.DrawLine(cell.GetRight(), cell.y, cell.GetRight(), cell.GetBottom());
    dc.DrawLine(cell.x, cell.GetBottom(), cell.GetRight(), cell.GetBottom());
    if (date.Day() == 1 || WeekColumn(date) == 0)
        dc.DrawLine(cell.x, cell.y, cell.x, cell.GetBottom());
}

bool CMonthlyView::PrintsBlackAndWhite() const
{
    return m_printing && ElementsHost().printing.Get().PrintColorsAsBlack();
}

// Draws one line per list entry and returns true when a task would start below the area, which
// DrawDay shows as an arrow. A last line that is merely cut off does not count.
bool CMonthlyView::DrawTaskLines(wxDC& dc, const CCalDate& date, const std::vector<CTask*>& list, const wxRect& area,
                                 const wxRect& cell, const CCalDate& rowFirst, const CCalDate& rowLast)
{
    dc.SetFont(m_normalFont);
    const int lineHeight = std::max(1, m_lineHeight);
    CCalDate selFirst, selLast;
    const bool hasSelection = GetSelection(selFirst, selLast);
    const wxColour cellBack = GetDayColor();
    int y = area.y;
    for (CTask* task : list) {
        // Blank lines are passed before the overflow test, so they alone never report hidden
        // tasks.
        if (!task) {
            y += lineHeight;
            continue;
        }
        const bool multi = IsMultiDay(*task);
        const bool selected = !m_printing && (((date == m_currentDate || multi) && task == m_currentTask) ||
                                              (task == m_highlightedTask && hasSelection && date.IsWithin(selFirst, selLast)));
        if (y > area.GetBottom())
            return true;
        std::string text;
        if (!task->IsTickler()) {
            CCalDate start;
            start.SetFromTime(task->GetStartTimeOn(date).GetTime());
            // The start date is added when the time alone would mislead: for an occurrence begun
            // on another day, and for each multi-day task.
            if (start != date || multi)
                text += FormatDate(start, false) + " ";
            text += FormatTimeOfDay(task->GetStart().GetTime()) + " ";
        }
        text += FirstLine(task->GetText());
        // In the off phase only the text is left out; the bar or selection behind it stays, and
        // the line keeps its place.
        const bool hidden = !m_printing && task->IsShownOn(date) && !g_blinkOn;
        const wxString shown = CodePageToWx(text);
        const int bottom = std::min(y + lineHeight, area.GetBottom() + 1);
        if (multi) {
            CCalDate taskFirst, taskLast;
            taskFirst.SetFromTime(task->GetStartTimeOn(date).GetTime());
            taskLast.SetFromTime(task->GetEndTimeOn(date).GetTime());
            // The row's left edge and column width from this cell.
            const int column = DaysBetween(date, rowFirst);
            const int cellLeft = area.x - 1;
            const int columnWidth = m_geometry.cellWidth;
            // Finds the row's left edge from this cell alone: a cell at x 301 in column 3 with
            // columns of 100 gives 301 - 300 = 1.
            const int left = cellLeft - column * columnWidth;
            const BarSlice slice = MultiDayBarSlice(left, left + 7 * columnWidth, 7, rowFirst, rowLast, taskFirst,
                                                    taskLast, date);
            // A slice spans its whole cell (the day-number column too), so that the bar runs on
            // unbroken into the next cell.
            const wxRect sliceRect =
                wxRect(slice.sliceLeft, y, slice.sliceRight - slice.sliceLeft, bottom - y).Intersect(cell);
            CCellClip sliceClip(dc, sliceRect);
            const bool blackAndWhite = PrintsBlackAndWhite();
            dc.SetPen(blackAndWhite ? *wxBLACK_PEN : *wxTRANSPARENT_PEN);
            const wxColour barBack =
                blackAndWhite ? *wxWHITE : selected ? GetSelectedTaskBackColor() : TaskColour(*task);
            dc.SetBrush(wxBrush(barBack));
            dc.DrawRectangle(sliceRect);
            if (!hidden) {
                // The text is fitted to the bar's whole extent in this row, not to the slice, so
                // each cell computes the same text.
                const wxString fitted = FitText(dc, shown, slice.barRight - slice.barLeft);
                const int textWidth = dc.GetTextExtent(fitted).x;
                dc.SetTextForeground(blackAndWhite ? *wxBLACK
                                                   : Readable(selected ? cellBack : GetMonthlyTextColor(), barBack));
                // Each cell draws the full text at the same centred place and its clip keeps only
                // its own part, so the pieces join up. On a bar from x 101 to 401, a text 60 wide
                // starts at 221 in each of the cells.
                dc.DrawText(fitted, slice.barLeft + (slice.barRight - slice.barLeft - textWidth) / 2, y);
            }
        } else {
            CCellClip lineClip(dc, area);
            if (selected) {
                const wxRect line(area.x, y, area.width, bottom - y);
                dc.SetPen(wxPen(ColorSetColour(kButtonBackground)));
                dc.SetBrush(wxBrush(GetSelectedTaskBackColor()));
                dc.DrawRectangle(line);
            }
            if (!hidden) {
                const wxColour back = selected ? GetSelectedTaskBackColor() : cellBack;
                // Here the task's colour is the text colour, whereas for a bar it fills the
                // background.
                dc.SetTextForeground(PrintsBlackAndWhite() ? *wxBLACK : Readable(TaskColour(*task), back));
                dc.DrawText(FitText(dc, shown, area.width), area.x, y);
            }
        }
        y += lineHeight;
    }
    return false;
}

void CMonthlyView::DrawTimeBars(wxDC& dc, const CCalDate& date, const std::vector<CTask*>& list, const wxRect& strip)
{
    const long midnight = long(LocalMidnight(date).GetTime());
    dc.SetPen(*wxTRANSPARENT_PEN);
    for (const CTask* task : list) {
        if (!task || task->IsTickler())
            continue;
        // Offsets from the start of the time range: with m_dayBegin at 28800, a task that starts
        // 32400 after midnight gets 3600. Values below zero or past m_daySpan are possible and are
        // left to TimeBarSpan.
        const long start = long(task->GetStartTimeOn(date).GetTime()) - midnight - m_dayBegin;
        const long end = long(task->GetEndTimeOn(date).GetTime()) - midnight - m_dayBegin;
        int left = 0, right = 0;
        if (!TimeBarSpan(strip.x, strip.width, start, end, m_daySpan, left, right))
            continue;
        if (PrintsBlackAndWhite()) {
            dc.SetPen(*wxBLACK_PEN);
            dc.SetBrush(*wxWHITE_BRUSH);
        } else {
            dc.SetPen(*wxTRANSPARENT_PEN);
            dc.SetBrush(wxBrush(Readable(TaskColour(*task), GetDayColor())));
        }
        // A very short task still gets one pixel. All bars share the strip, so later entries cover
        // earlier ones where they overlap.
        dc.DrawRectangle(left, strip.y, std::max(1, right - left), strip.height);
    }
}

// Paints one cell and, on screen, also renews the state that mouse handling depends on: the hit
// record and, for the current date, the day list. Printing leaves that state alone. hotRects may
// be null; otherwise it receives the visible part of the diary mark.
void CMonthlyView::DrawDay(wxDC& dc, const CCalDate& date, const wxRect& cell, std::vector<wxRect>* hotRects,
                           const CCalDate& rowFirst, const CCalDate& rowLast)
{
    int width = cell.width, headerHeight = 0;
    const int taskTop = DrawCellHeader(dc, date, cell, width, headerHeight);
    const bool outside = !m_oneWeekMode && date.Month() != m_anchorDate.Month();
    if (m_printing && outside) {
        DrawCellBorder(dc, date, cell);
        return;
    }
    std::vector<CTask*> list;
    CollectDayTasks(date, list);
    const CCalendarViewSettings& settings = CalendarViewSettings();
    const bool showBars = settings.showBars && !m_printing;
    const bool showText = settings.showText || m_printing;
    const wxRect strip(cell.x + 2, cell.GetBottom() - 4, width, 4);
    // Keeps the text clear of the time bars. For a cell whose bottom is 99, the strip covers rows
    // 95 to 98 and the text area ends above it.
    const int areaBottom = showBars ? cell.GetBottom() - 5 : cell.GetBottom() - 1;
    const wxRect area(cell.x + 1, taskTop, width, std::max(0, areaBottom - taskTop));
    if (!m_printing && !m_firstGridDay.IsEmpty()) {
        const int index = DaysBetween(date, m_firstGridDay);
        if (index >= 0 && index < kGridDays) {
            CTasksRect& record = m_hitRects[size_t(index)];
            if (settings.showText) {
                // The record ends after the last entry or at the area's end: three lines of 14
                // from y 20 reach 62, so a click further down hits no task.
                const int bottom = std::min(taskTop + m_lineHeight * int(list.size()), area.GetBottom() + 1);
                record.rect = wxRect(area.x, taskTop, area.width, std::max(0, bottom - taskTop));
                record.lineHeight = m_lineHeight;
            } else {
                // With the text hidden there are no lines to hit, so the record of an earlier
                // painting must not remain.
                record = CTasksRect();
            }
        }
        if (date == m_currentDate) {
            // Keeps the list in step with what is being drawn, and settles m_currentTask before
            // DrawTaskLines uses it for the highlight.
            m_currentDayList = list;
            if (std::find(list.begin(), list.end(), m_currentTask) == list.end())
                m_currentTask = nullptr;
        }
    }
    DrawCellBorder(dc, date, cell);
    int arrowHeight = 0;
    if (showText && DrawTaskLines(dc, date, list, area, cell, rowFirst, rowLast)) {
        wxFont symbol(wxFontInfo(6).FaceName("DejaVu Sans"));
        dc.SetFont(symbol);
        const wxString arrow = wxString::FromUTF8("\xE2\x86\x93"); // the down arrow of "Symbol" 0xAF
        const wxSize extent = dc.GetTextExtent(arrow);
        dc.SetTextForeground(GetDayTextColor());
        dc.DrawText(arrow, cell.GetRight() - 1 - extent.x, cell.GetBottom() - extent.y);
        // Moves the diary mark up, so that it stands above the arrow and does not cover it.
        arrowHeight = extent.y;
        dc.SetFont(m_normalFont);
    }
    if (showBars)
        DrawTimeBars(dc, date, list, strip);
    if (!m_printing && m_diary && m_diary->FindEntry(date)) {
        wxFont page(wxFontInfo(12).FaceName("DejaVu Sans"));
        dc.SetFont(page);
        const wxString mark = wxString::FromUTF8("\xF0\x9F\x97\x8F"); // the page of "Wingdings" "2"
        wxSize extent = dc.GetTextExtent(mark);
        // Limits the mark to the space below the header and above the arrow, so in a low cell it
        // is cut off and does not run over the day number.
        const wxRect clipRect(area.x, cell.y + headerHeight, std::max(0, cell.GetRight() - 1 - area.x),
                              std::max(0, cell.GetBottom() - arrowHeight - cell.y - headerHeight));
        const wxRect markRect(cell.GetRight() - 1 - extent.x, cell.GetBottom() - arrowHeight - extent.y, extent.x,
                              extent.y);
        {
            CCellClip markClip(dc, clipRect);
            dc.SetTextForeground(GetHolidayTextColor());
            dc.DrawText(mark, markRect.x, markRect.y);
        }
        if (hotRects)
            hotRects->push_back(markRect.Intersect(clipRect));
        dc.SetFont(m_normalFont);
    }
}

// ---- mouse (the rest in MonthlyMouse.cpp) ---------------------------------------------------------------------------------

void CMonthlyView::OnMotion(wxMouseEvent& event)
{
    CSrDateWnd::OnMotion(event);
    // The tip shows the whole text of the task under the mouse; over anything else it hides.
    const CTask* task = m_mouseTracking ? nullptr : TaskAtPoint(event.GetPosition());
    const std::string text = task ? task->GetText() : std::string();
    // Mouse moves come in great numbers; the tip is touched only when its text changes.
    if (text == m_tipText)
        return;
    m_tipText = text;
    if (text.empty())
        UnsetToolTip();
    else
        SetToolTip(CodePageToWx(text));
}

// Handles both gaining and losing focus. Only a gain reports pane 0 to the calendar view, and it
// does so before the base class handles the event.
void CMonthlyView::OnFocusChange(wxFocusEvent& event)
{
    if (event.GetEventType() == wxEVT_SET_FOCUS && m_calendarView)
        m_calendarView->SetFocusPane(0);
    CSrDateWnd::OnFocusChange(event);
}
