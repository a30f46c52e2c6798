/*
 * Keeps one day of a calendar as a sorted list: tasks of the shown date mixed with placeholder
 * lines for free time. ShowDate drives the cycle: UnloadDay locks redraw and drops the lines, then
 * LoadDay inserts the tasks, computes placeholders from them, sizes the columns and rebuilds the
 * slider's slabs. The lines point at tasks held in the calendar's task list, so that list must
 * outlive them or the lines must be dropped without touching it. Selection changes pass through
 * OnCurrentLineChanged to the slider and the calendar view. Text is drawn from command bytes that
 * GetDisplayLine builds against tab stops shared by the daily lists.
 */
#include "calendar_views/ui/DailyView.h"

#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/settings.h>

#include <algorithm>
#include <map>

#include "app/AppSettings.h"
#include "calendar/CalData.h"
#include "calendar_views/CalendarViewSettings.h"
#include "calendar_views/DailyModel.h"
#include "calendar_views/TaskSteps.h"
#include "calendar_views/ui/CalendarView.h"
#include "calendar_views/ui/MonthlyView.h"
#include "calendar_views/ui/TimeSlider.h"
#include "elements/ElementsHost.h"
#include "foundation/AppUtil.h"
#include "foundation/DateUtil.h"
#include "foundation/DisplayLine.h"
#include "platform/ui/WxColour.h"
#include "platform/ui/WxText.h"
#include "selector/ui/ColorSet.h"
#include "views/ui/Dnd.h"

namespace {

// Indices handed to ColorSetColour and ColorSetColorRef, so the numbers have to agree with the
// order of the colour set.
enum : int {
    kBackground = 14, kDailyText = 16, kHighlight = 17, kHighlightText = 18, kInactiveHighlight = 19,
    kInactiveHighlightText = 20, kButtonOutline = 22, kTicklerBackground = 24, kDefaultTask = 26,
};
constexpr int kViewPane = 2;

// The marks of the columns, 11 by 11, drawn anew: 1 check, 2 arrow, 3 arrow with square, 4 bell,
// 5 grid, 6 chain link, 7 EXE, 8 dimmed bell, 9 envelope, 10 S.
std::vector<wxBitmap> MakeMarkImages()
{
    std::vector<wxBitmap> images;
    for (int n = 1; n <= 10; ++n) {
        wxBitmap bitmap(11, 11, 32);
        {
            // The inner block ends the DC's life before the bitmap is converted; while a memory DC
            // still has it selected, the bitmap must not be used elsewhere.
            wxMemoryDC dc(bitmap);
            dc.SetBackground(*wxWHITE_BRUSH);
            dc.Clear();
            const wxColour ink = n == 8 ? wxColour(160, 160, 160) : wxColour(0, 0, 0);
            dc.SetPen(wxPen(ink));
            dc.SetBrush(*wxTRANSPARENT_BRUSH);
            switch (n) {
            case 1: {
                dc.SetPen(wxPen(wxColour(0, 128, 0), 2));
                dc.DrawLine(1, 5, 4, 9);
                dc.DrawLine(4, 9, 10, 1);
                break;
            }
            case 2:
            case 3:
                dc.DrawArc(9, 5, 5, 1, 5, 5);
                dc.DrawLine(5, 1, 7, 0);
                dc.DrawLine(5, 1, 7, 3);
                if (n == 3)
                    dc.DrawRectangle(7, 7, 4, 4);
                break;
            case 4:
            case 8:
                dc.DrawEllipticArc(2, 1, 7, 10, 0, 180);
                dc.DrawLine(2, 5, 2, 8);
                dc.DrawLine(8, 5, 8, 8);
                dc.DrawLine(1, 8, 10, 8);
                dc.DrawPoint(5, 9);
                break;
            case 5:
                dc.DrawRectangle(0, 1, 11, 9);
                dc.DrawLine(0, 4, 11, 4);
                dc.DrawLine(0, 7, 11, 7);
                dc.DrawLine(4, 1, 4, 10);
                dc.DrawLine(7, 1, 7, 10);
                break;
            case 6:
                dc.DrawRoundedRectangle(0, 3, 6, 4, 1);
                dc.DrawRoundedRectangle(5, 4, 6, 4, 1);
                break;
            case 7:
            case 10: {
                wxFont font(wxFontInfo(5).Family(wxFONTFAMILY_SWISS).Bold());
                dc.SetFont(font);
                dc.SetTextForeground(ink);
                const wxString text = n == 7 ? "EXE" : "S";
                const wxSize extent = dc.GetTextExtent(text);
                dc.DrawText(text, (11 - extent.x) / 2, (11 - extent.y) / 2);
                break;
            }
            case 9:
                dc.DrawRectangle(0, 2, 11, 7);
                dc.DrawLine(0, 2, 5, 6);
                dc.DrawLine(10, 2, 5, 6);
                break;
            }
        }
        wxImage image = bitmap.ConvertToImage();
        // White turns transparent, so a mark can't use pure white as ink. The line's own
        // background shows through instead.
        image.SetMaskColour(255, 255, 255);
        images.emplace_back(image);
    }
    return images;
}

// One mutable table for the daily lists. UpdateTabStops rewrites entries 7 and 8 from the text
// widths and leaves the others alone, so a change made by one list is seen by whoever reads
// SharedTabStops.
std::vector<int>& TabStopTable()
{
    static std::vector<int> stops{15, 30, 45, 60, 75, 90, 105, 175, 215, 0};
    return stops;
}

// A display line is plain text with single command bytes mixed in. An icon is two bytes, the
// command and then the mark's number counted from 1.
std::string Cmd(DrawLineCmd command) { return std::string(1, char(command)); }
std::string Icon(int n) { return Cmd(DLC_ICON) + char(n); }

} // namespace

const std::vector<int>& CDailyView::SharedTabStops() { return TabStopTable(); }

CDailyView::CDailyView() { m_shownDate = GetToday(); }

CDailyView::~CDailyView()
{
    if (m_dropTarget)
        RevokeDndDropTarget(this);
    // The engine frees the lines after this class is gone: the placeholders go here.
    const bool alive = IsListAlive();
    // With the task list alive, FreeLineData also erases the placeholders from it. With the list
    // gone, the task pointers may dangle, so just the Line records are deleted and no task is
    // read. ForgetLinesUnfreed then keeps the base class from freeing the same records again.
    for (int line = GetLineCount() - 1; line >= 0; --line) {
        auto* data = static_cast<Line*>(GetLineData(line));
        if (alive)
            FreeLineData(data);
        else
            delete data;
    }
    ForgetLinesUnfreed();
}

// Without a task list there is nothing to free into. Without a calendar set, the list is taken to
// be alive; otherwise it lives as long as its calendar is open.
bool CDailyView::IsListAlive() const
{
    if (!m_tasks)
        return false;
    if (!m_calendar)
        return true;
    return IsOpenCalendar(m_calendar);
}

bool CDailyView::Create(wxWindow* parent, int id, const wxRect& rect, CTaskList* tasks)
{
    m_tasks = tasks;
    if (!XListBox::Create(parent, id, rect.GetPosition(), rect.GetSize()))
        return false;
    SetIcons(MakeMarkImages(), {});
    // The order matters: the line height comes from the metrics of the font set here, and
    // UpdateTabStops measures with that same font.
    SetListFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    m_lineHeight = m_metrics.fontHeight + 4;
    UpdateTabStops();
    Bind(wxEVT_SET_FOCUS, &CDailyView::OnFocusChanged, this);
    // Up and Down with modifiers step the current timed task; taken here, before the main
    // window's accelerators (Ctrl+Up and Ctrl+Down are its bookmark keys), once a press.
    Bind(wxEVT_CHAR_HOOK, &CDailyView::OnCharHook, this);
    Bind(wxEVT_KEY_UP, [this](wxKeyEvent& event) {
        if (event.GetKeyCode() == m_heldStepKey)
            m_heldStepKey = 0;
        event.Skip();
    });
    // A key released after the focus has moved sends its key-up to another window. Without this
    // reset the held key would stay noted and its next press would be ignored.
    Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
        m_heldStepKey = 0;
        event.Skip();
    });
    BindEditing();
    m_dropTarget = RegisterDndDropTarget(*this, this);
    return true;
}

// Both values are seconds from midnight: a begin of 32400 and a span of 28799 give an end of
// 61199, that is 9:00:00 to 16:59:59. The placeholders already listed stay as they are until
// RebuildEmptySlots runs.
void CDailyView::SetDayRange(long begin, long span)
{
    m_rangeBegin = begin;
    m_rangeEnd = begin + span;
    if (m_monthlyView)
        m_monthlyView->SetDayTimeRange(m_rangeBegin, m_rangeEnd);
}

void CDailyView::ShowDate(const CCalDate& date)
{
    // An open edit is finished while the line it belongs to still exists; UnloadDay would take
    // that line away.
    if (IsEditing())
        EndEdit();
    if (m_loaded)
        UnloadDay();
    m_shownDate = date;
    LoadDay();
}

bool CDailyView::OccursOnDate(const CTask& task) const { return OccursOnDailyDate(task, m_shownDate, GetToday()); }

// Expects an unloaded day, as a second load would list the tasks twice. Task lines go in before
// RebuildEmptySlots, which finds the gaps by reading them, and the slabs come last because they
// are made from the finished lines.
void CDailyView::LoadDay()
{
    ASSERT(!m_loaded);
    m_loaded = true;
    if (m_slider)
        m_slider->SetDate(m_shownDate);
    if (m_tasks) {
        std::vector<void*> lines;
        for (auto it = m_tasks->FindTaskOn(m_shownDate, m_tasks->Begin()); it != m_tasks->End();
             it = m_tasks->FindTaskOn(m_shownDate, std::next(it)))
            InsertTaskLine(*it);
    }
    if (m_view)
        m_view->UpdateButtons();
    RebuildEmptySlots();
    // A placeholder at the top becomes the current line. When a real task is first, or there are
    // no lines, no line is current.
    const CTask* first = GetLineTask(0);
    if (first && first->IsEmpty())
        SetCurLineQuiet(0);
    else
        SetCurLineQuiet(-1);
    UpdateTabStops();
    RebuildSlabs();
    // Releases the lock UnloadDay took, so the switch from one day to the next is painted once. On
    // the very first load there is no such lock and the flag keeps this from releasing one too
    // many.
    if (m_unloadLocked) {
        m_unloadLocked = false;
        LockRedraw(true);
    }
}

// Leaves redraw locked on return; the next LoadDay releases it. The flag keeps repeated unloads
// from stacking up locks.
void CDailyView::UnloadDay()
{
    ASSERT(m_loaded);
    m_loaded = false;
    if (!m_unloadLocked) {
        m_unloadLocked = true;
        LockRedraw(false);
    }
    DeleteAllLines();
    if (m_slider)
        m_slider->RemoveAllSlabs();
}

CTask* CDailyView::GetLineTask(int line) const
{
    const Line* data = LineAt(line);
    return data ? data->task : nullptr;
}

std::string CDailyView::GetLineTextOf(int line) const
{
    const CTask* task = GetLineTask(line);
    return task ? task->GetText() : std::string();
}

// Returns null when there is no current line, and also for a placeholder unless the caller asks
// for those.
CTask* CDailyView::GetCurrentTask(bool includePlaceholders) const
{
    CTask* task = GetLineTask(GetCurLine());
    return task && (includePlaceholders || !task->IsEmpty()) ? task : nullptr;
}

int CDailyView::FindTaskLine(const CTask* task) const
{
    if (!task)
        return -1;
    for (int line = 0; line < GetLineCount(); ++line)
        if (GetLineTask(line) == task)
            return line;
    return -1;
}

// A null task, or one without a line here, gives line -1 and so clears the selection. When the
// line is already current nothing is announced, which also stops a selection echoed back by the
// view from going round again.
void CDailyView::SelectTask(CTask* task, bool takeFocus)
{
    if (takeFocus)
        SetFocus();
    const int line = FindTaskLine(task);
    if (line != GetCurLine()) {
        SetCurLineQuiet(line);
        OnCurrentLineChanged();
    }
}

// Counts real tasks from 0 and passes over placeholders. With lines placeholder, A, placeholder, B
// the results are -1, 0, 0, 1: a placeholder gets the ordinal of the nearest real task above it.
int CDailyView::RealLineOrdinal(int line) const
{
    if (!IsValidLine(line))
        return -1;
    int count = 0;
    for (int i = 0; i <= line; ++i)
        if (const CTask* task = GetLineTask(i); task && !task->IsEmpty())
            ++count;
    return count - 1;
}

int CDailyView::SelectNthRealLine(int n)
{
    n = std::max(n, 0);
    int found = -1, previous = -1, seen = -1;
    for (int line = 0; line < GetLineCount(); ++line) {
        const CTask* task = GetLineTask(line);
        if (!task || task->IsEmpty())
            continue;
        ++seen;
        if (seen == n - 1)
            previous = line;
        if (seen == n) {
            found = line;
            break;
        }
    }
    int line = found >= 0 ? found : (n > 0 && previous >= 0 ? previous : 0);
    if (!IsValidLine(line))
        line = -1;
    SetCurLineQuiet(line);
    OnCurrentLineChanged();
    return line;
}

CTask* CDailyView::GetTicklerPlaceholder() const
{
    for (int line = 0; line < GetLineCount(); ++line)
        if (CTask* task = GetLineTask(line); task && task->IsEmpty() && task->IsTickler())
            return task;
    return nullptr;
}

// The serial breaks ties, so two different lines never compare equal and tasks that sort alike
// keep the order in which their lines were made.
int CDailyView::CompareData(const Line& a, const Line& b) const
{
    if (const int order = CompareTasksOnDate(*a.task, *b.task, m_shownDate, theAppSettings.shouldTicklersGoOnTop != 0))
        return order;
    return a.serial < b.serial ? -1 : (a.serial > b.serial ? 1 : 0);
}

int CDailyView::CompareLines(int a, int b) const
{
    const Line* x = LineAt(a);
    const Line* y = LineAt(b);
    return x && y ? CompareData(*x, *y) : 0;
}

// Relies on the lines already being in CompareData order. With three lines and a new one belonging
// between the second and third, low and high go 0,3 to 2,3 to 2,2, and it is inserted at 2. On
// failure the Line record is deleted and the task is left untouched.
int CDailyView::InsertTaskLine(CTask* task)
{
    if (!task)
        return -1;
    auto* line = new Line{task, {}, m_nextSerial++};
    // Binary search for the first line that sorts after the new one.
    int low = 0, high = GetLineCount();
    while (low < high) {
        const int mid = (low + high) / 2;
        if (CompareData(*LineAt(mid), *line) <= 0)
            low = mid + 1;
        else
            high = mid;
    }
    if (!InsertLineRange(low, {line})) {
        delete line;
        return -1;
    }
    return low;
}

int CDailyView::AddPlaceholder(CTask* task, CTaskList::Position before)
{
    // The task enters the task list first and the position returned is kept in the line, because
    // FreeLineData needs it to erase the placeholder again.
    auto* line = new Line{task, m_tasks->InsertEmptyBefore(before, task), m_nextSerial++};
    int low = 0, high = GetLineCount();
    while (low < high) {
        const int mid = (low + high) / 2;
        if (CompareData(*LineAt(mid), *line) <= 0)
            low = mid + 1;
        else
            high = mid;
    }
    InsertLineRange(low, {line});
    return low;
}

bool CDailyView::DeleteTaskLine(int line)
{
    if (!IsValidLine(line))
        return false;
    return DeleteLine(line) >= 0;
}

// Ends a line's life. A placeholder leaves the task list together with its line, while a real task
// stays in the calendar. The task is read here, so it must still exist when its line is freed.
void CDailyView::FreeLineData(void* datum)
{
    auto* line = static_cast<Line*>(datum);
    if (!line)
        return;
    if (line->task && line->task->IsEmpty() && m_tasks)
        m_tasks->EraseEmpty(line->node);
    delete line;
}

// Drops the old placeholders and makes new ones from the gaps between the remaining task lines.
// Call it again when tasks, the day range or the interval change.
void CDailyView::RebuildEmptySlots()
{
    if (!m_tasks)
        return;
    LockRedraw(false);
    // Runs from the bottom up, so a deletion doesn't shift the lines still to be visited. What
    // remains is real tasks, which the scan below depends on.
    for (int line = GetLineCount() - 1; line >= 0; --line)
        if (const CTask* task = GetLineTask(line); task && task->IsEmpty())
            DeleteLineRange(line, 1);
    const CTime midnight = LocalMidnight(m_shownDate);
    std::vector<SlotScanLine> scan;
    for (int line = 0; line < GetLineCount(); ++line) {
        const CTask* task = GetLineTask(line);
        SlotScanLine entry;
        // Ticklers have no place in the day's hours, so their entry carries the mark and no times.
        // The others are given in seconds from the shown day's midnight: a task from 9:00 to 10:30
        // becomes 32400 to 37800.
        entry.tickler = task->IsTickler();
        if (!entry.tickler) {
            entry.start = long(task->GetStartTimeOn(m_shownDate) - midnight);
            entry.end = long(task->GetEndTimeOn(m_shownDate) - midnight);
        }
        scan.push_back(entry);
    }
    // Placeholders go after the shown day's tasks in the task list.
    const CTime nextMidnight = LocalMidnight(m_shownDate + 1);
    // Looked up after the old placeholders are erased, so the position can't refer to one of them.
    // It serves for every insertion below.
    CTaskList::Position dayEnd = m_tasks->FindTaskStartingAt(nextMidnight, m_tasks->Begin());
    const long interval = GetIntervalSeconds(CalendarViewSettings().intervalIndex);
    for (const FreeSlot& slot : ComputeFreeSlots(scan, m_rangeBegin, m_rangeEnd, interval)) {
        auto* task = new CTask(midnight + slot.start, midnight + slot.end);
        task->SetText(std::string());
        // The empty bit has to be set before the line is made: it is what marks the task as a
        // placeholder for drawing, for counting and for FreeLineData.
        task->SetFlags(task->GetFlags() | TF_EMPTY);
        AddPlaceholder(task, dayEnd);
    }
    // The tickler placeholder is added even when the day has no free slot. It starts and ends at
    // midnight and so takes up no time.
    auto* tickler = new CTask(midnight, midnight);
    tickler->SetText(std::string());
    tickler->SetFlags(tickler->GetFlags() | TF_EMPTY | TF_TICKLER);
    AddPlaceholder(tickler, dayEnd);
    LockRedraw(true);
}

// Widens the warning and time columns to their longest text, using the lines now present. With a
// stop of 105 before the warnings, a widest warning of 50 and a time width of 40, the next stops
// are 105 + 50 + 4 = 159 and 159 + 40 + 4 = 203.
void CDailyView::UpdateTabStops()
{
    std::vector<int>& stops = TabStopTable();
    wxClientDC dc(this);
    dc.SetFont(GetListFont());
    // Digits are as wide as each other in the list fonts: texts of one shape are measured once.
    std::map<std::string, int> widths;
    const auto width = [&](std::string text) {
        // Turns each digit into 0 to form the cache key, so 10:45 and 09:30 are both measured as
        // 00:00.
        for (char& c : text)
            if (c >= '0' && c <= '9')
                c = '0';
        auto found = widths.find(text);
        if (found == widths.end())
            found = widths.emplace(text, int(dc.GetTextExtent(CodePageToWx(text)).x)).first;
        return found->second;
    };
    // Minimum widths, which keep the columns usable on a day without warnings or with short times.
    int warningWidth = 7 * std::max(1, int(dc.GetCharWidth()));
    int timeWidth = 40;
    const CCalDate today = GetToday();
    for (int line = 0; line < GetLineCount(); ++line) {
        const CTask* task = GetLineTask(line);
        if (!task)
            continue;
        if (!task->IsEmpty())
            if (const std::string warning = GetWarningText(*task, m_shownDate); !warning.empty())
                warningWidth = std::max(warningWidth, width(warning));
        timeWidth = std::max(timeWidth, width(GetTimeText(*task, m_shownDate, today)));
    }
    const int headingsEnd = stops[7];
    stops[7] = stops[6] + warningWidth + 4;
    stops[8] = stops[7] + timeWidth + 4;
    m_metrics.tabStops.assign(stops.begin(), stops.begin() + 9);
    Refresh(false);
    // The column headings end with the warning column.
    if (stops[7] != headingsEnd && m_view)
        m_view->RecalcLayout();
}

// Builds the line column by column. The number of tabs must match the nine tab stops: seven lead
// to the warning, the eighth to the time and the ninth to the text. A column without a mark still
// emits its tab, or everything after it would slide left.
std::string CDailyView::GetDisplayLine(int line)
{
    const CTask* task = GetLineTask(line);
    if (!task)
        return std::string();
    const CCalDate today = GetToday();
    const std::string tab = Cmd(DLC_TAB) + Cmd(DLC_VLINE);
    std::string out = Cmd(DLC_BOTTOM_RULE) + Cmd(DLC_TAB_SETS_INDENT);
    if (task->IsEmpty()) {
        // Eight tabs bring a placeholder's time under the times of the real tasks.
        for (int column = 1; column <= 8; ++column)
            out += tab;
        return out + GetTimeText(*task, m_shownDate, today);
    }
    const std::uint32_t flags = task->GetFlags();
    if (task->IsDoneOn(m_shownDate))
        out += Icon(1);
    out += tab;
    if (flags & TF_MONTHLY)
        out += Icon(5);
    out += tab;
    // A repeating task shows mark 3 on the date it starts and mark 2 on its later dates.
    if (task->IsRepeating())
        out += Icon(task->GetStartDate() == m_shownDate ? 3 : 2);
    out += tab;
    // The bell stays steady while IsShownOn is false for the date. Once it is true, the bell is
    // drawn in one blink phase and left out in the other, so the line has to be redrawn when the
    // phase changes.
    if ((flags & TF_ALARM) && (!task->IsShownOn(m_shownDate) || CCalendarView::IsBlinkPhaseOn()))
        out += Icon(4);
    out += tab;
    if (task->GetExec())
        out += Icon(7);
    out += tab;
    if (task->GetFlags2() & 1u)
        out += Icon(9);
    out += tab;
    if (task->GetFlags2() & 2u)
        out += Icon(10);
    out += tab + GetWarningText(*task, m_shownDate);
    out += tab + GetTimeText(*task, m_shownDate, today);
    out += tab;
    if (task->GetLinkId())
        out += Icon(6);
    std::string text = task->GetText();
    // Only the first line of the text fits the row. Without a line break find_first_of returns
    // npos and the whole text is kept.
    text = text.substr(0, text.find_first_of("\r\n"));
    out += text;
    if (task->GetSnoozeDelay() > 0) {
        // The delay is in minutes: a task starting at 9:00 with a delay of 15 is shown as snoozed
        // for 9:15.
        const std::time_t moment = std::time_t(task->GetStartTimeOn(m_shownDate).GetTime()) + 60L * task->GetSnoozeDelay();
        CCalDate start;
        start.SetFromTime(task->GetStartTimeOn(m_shownDate).GetTime());
        out += " ( Snoozed for:" + FormatMomentText(moment, start) + ")";
    }
    return out;
}

bool CDailyView::CanSelectLine(int line)
{
    if (!XListBox::CanSelectLine(line))
        return false;
    // Deferred because the engine is still asking whether the line may be selected. Announcing it
    // now would read the old current line.
    CallAfter([this] { OnCurrentLineChanged(); });
    return true;
}

// Ticklers and placeholders get no slab. The colour is the palette index held in the task's flags,
// with the default task colour as the fallback.
void CDailyView::AddTaskSlab(const CTask* task, bool select)
{
    if (!m_slider || !task || task->IsTickler() || task->IsEmpty())
        return;
    const COLORREF colour =
        FromWxColour(PaletteColourOr(int(task->GetFlags() & TF_COLOR_MASK), ColorSetColour(kDefaultTask)));
    m_slider->AddTaskSlab(task->GetStartTimeOn(m_shownDate), task->GetEndTimeOn(m_shownDate), colour, task);
    if (select)
        m_slider->SelectTaskSlab(task);
}

// On an unloaded day this just clears the slider. A current placeholder passes null to
// SelectTaskSlab, since it has no slab.
void CDailyView::RebuildSlabs()
{
    if (!m_slider)
        return;
    m_slider->RemoveAllSlabs();
    if (!m_loaded)
        return;
    m_slider->SetDate(m_shownDate);
    for (int line = 0; line < GetLineCount(); ++line)
        AddTaskSlab(GetLineTask(line), false);
    m_slider->SelectTaskSlab(GetCurrentTask(false));
}

void CDailyView::MoveTaskBySlider(CTask* task, CTime start, CTime end)
{
    // FindTaskLine compares addresses without reading the task, so a pointer that no longer has a
    // line here is dropped before it is used.
    if (!task || !m_view || FindTaskLine(task) < 0)
        return;
    if (IsEditing())
        EndEdit();
    const CTime startOn = task->GetStartTimeOn(m_shownDate);
    const CTime endOn = task->GetEndTimeOn(m_shownDate);
    CTask copy(*task);
    // Shifts the stored times by the distance dragged instead of storing the new ones, because a
    // repeating task's own start may lie on another date. If it began on Monday at 9:00 and is
    // dragged on Wednesday from 9:00 to 10:00, it is stored as Monday 10:00.
    copy.SetTimes(task->GetStart() + (start - startOn), task->GetEnd() + (end - endOn));
    m_view->ReplaceTask(task, &copy, true, true);
}

void CDailyView::SelectTaskFromSlider(CTask* task)
{
    // The old value is restored, rather than true being set, so a call nested in another one
    // doesn't switch following back on too early.
    const bool follows = m_sliderFollows;
    m_sliderFollows = false;
    SelectTask(task);
    m_sliderFollows = follows;
}

void CDailyView::OnCharHook(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    const CTask* task = GetCurrentTask(false);
    const bool ctrl = event.ControlDown(), shift = event.ShiftDown();
    // Ctrl+Z is the main window's Undo key too: the list takes it first.
    if (key == 'Z' && ctrl && !shift && !event.AltDown() && !IsEditing()) {
        UndoLastEdit();
        return;
    }
    // Keys that don't apply are skipped on to normal handling. A repeat of a held step key is
    // swallowed further down without a skip, so it can't reach the accelerators either.
    if ((key != WXK_UP && key != WXK_DOWN) || !m_view || !task || task->IsTickler() || event.AltDown() ||
        (!ctrl && !shift) || IsEditing()) {
        event.Skip();
        return;
    }
    // Held down, the key repeats: only its first press counts (the toolkit's repeat flag is not
    // set reliably, so the list notes the key until it goes up).
    if (m_heldStepKey == key)
        return;
    m_heldStepKey = key;
    const bool up = key == WXK_UP;
    int step = 0;
    // The modifiers are read at the first press: Ctrl with Shift changes the time, Ctrl alone the
    // duration, Shift alone the start. Changing them while the key stays down starts no new step.
    if (ctrl && shift)
        step = up ? kStepDecreaseTime : kStepIncreaseTime;
    else if (ctrl)
        step = up ? kStepDecreaseDuration : kStepIncreaseDuration;
    else
        step = up ? kStepExtendStart : kStepShortenFromStart;
    m_view->RunTaskStep(step);
}

// The slider is told null for a placeholder, while the view receives the placeholder task itself.
// The slider is left out when the selection came from it.
void CDailyView::OnCurrentLineChanged()
{
    if (m_slider && m_sliderFollows)
        m_slider->SelectTaskSlab(GetCurrentTask(false));
    if (m_view)
        m_view->SelectTask(GetLineTask(GetCurLine()));
}

void CDailyView::OnLineClicked(int line, bool ctrl, bool shift)
{
    XListBox::OnLineClicked(line, ctrl, shift);
}

bool CDailyView::HandleListKey(wxKeyEvent& event)
{
    // Editing keys come first, so Tab moves to the date window only if the editing code has not
    // used it.
    if (HandleEditingKey(event))
        return true;
    if (event.GetKeyCode() == WXK_TAB && m_view) {
        m_view->FocusDateWindow();
        return true;
    }
    return false;
}

void CDailyView::OnFocusChanged(wxFocusEvent& event)
{
    event.Skip();
    // The line of the last button-up is forgotten, so a click after the focus returns is not
    // matched with one made before it left.
    m_lastUpLine = -1;
    if (!m_view)
        return;
    m_view->SetFocusPane(1);
    // The current calendar is being worked on in its window: the view is the active pane.
    CCalendarData* calendar = m_view->GetCalendar();
    IElementHost& host = ElementsHost().application.Get();
    // The pane is switched just when this calendar is the current element and another pane is
    // active, which avoids activating the same pane again on every focus change.
    if (calendar && CElementData::CurrentElement == calendar && host.GetActivePane() != kViewPane)
        host.SetActivePane(kViewPane);
}

COLORREF CDailyView::GetBackgroundColor() const { return ColorSetColorRef(kBackground); }

COLORREF CDailyView::GetTextColor() const { return ColorSetColorRef(kDefaultTask); }

COLORREF CDailyView::GetHighlightColor() const
{
    return ColorSetColorRef(HasFocus() ? kHighlight : kInactiveHighlight);
}

COLORREF CDailyView::GetHighlightTextColor() const
{
    return ColorSetColorRef(HasFocus() ? kHighlightText : kInactiveHighlightText);
}

// Paints the row's background from the DC's origin across its full width, then leaves the text
// colour and outline pen set on the DC. On the current line the highlight colours replace both the
// task's own colour and the tickler background.
void CDailyView::DrawLineExtras(wxDC& dc, const RECT&, int line)
{
    const CTask* task = GetLineTask(line);
    if (!task)
        return;
    const bool current = line == GetCurLine();
    const wxSize size = dc.GetSize();
    wxColour back = ColorSetColour(task->IsTickler() ? kTicklerBackground : kBackground);
    wxColour text = task->IsEmpty() ? ColorSetColour(kDailyText)
                                    : PaletteColourOr(int(task->GetFlags() & TF_COLOR_MASK), ColorSetColour(kDefaultTask));
    if (current) {
        back = ColorSetColour(HasFocus() ? kHighlight : kInactiveHighlight);
        text = ColorSetColour(HasFocus() ? kHighlightText : kInactiveHighlightText);
    }
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(back));
    dc.DrawRectangle(0, 0, size.x, m_lineHeight);
    dc.SetTextForeground(text);
    dc.SetPen(wxPen(ColorSetColour(kButtonOutline)));
}

void CDailyView::DrawFocus(wxDC& dc, const wxRect& rect, bool selected)
{
    // The frame has to differ from the fill under it: highlight text colour on a focused row, the
    // active highlight colour on a row filled with the inactive one. An unselected row gets the
    // list background, which blends the frame in.
    const int row = selected ? (HasFocus() ? kHighlightText : kHighlight) : kBackground;
    dc.SetPen(wxPen(ColorSetColour(row)));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRectangle(rect.x, rect.y, rect.width, rect.height - 1);
}
