// The grid's keys and mouse: a task picked up and dragged to another date or calendar, the right
// button's highlight and context menu, and what a date takes when dropped on it (a task, an item
// as a linked tickler, a file as a tickler that runs it).

#include <wx/utils.h>

#include "calendar/CalData.h"
#include "calendar/CalendarHost.h"
#include "calendar/Exec.h"
#include "calendar_views/DailyEditing.h"
#include "calendar_views/ui/CalendarMenus.h"
#include "calendar_views/ui/CalendarView.h"
#include "calendar_views/ui/DailyView.h"
#include "calendar_views/ui/MonthlyView.h"
#include "elements/ContextMenu.h"
#include "elements/ElemData.h"
#include "foundation/AppUtil.h"
#include "foundation/ClipFormats.h"
#include "platform/DropFiles.h"
#include "views/ui/Dnd.h"

namespace {
// The same two ids as in MonthlyClipboard.cpp, whose RunDateCommand carries out these menu
// entries; the values must agree.
constexpr int kCopyDiary = 1342, kDeleteRecurrent = 1720;
}

void CMonthlyView::BindMouseAndDrops() { Bind(wxEVT_RIGHT_DOWN, &CMonthlyView::OnRightDown, this); }

// ---- keys -------------------------------------------------------------------------------------------

void CMonthlyView::OnKeyDown(wxKeyEvent& event)
{
    CDailyView* daily = m_calendarView ? m_calendarView->GetDailyList() : nullptr;
    switch (event.GetKeyCode()) {
    case WXK_TAB:
        if (m_calendarView) {
            // Leaving the grid gives up the range selection. The return keeps the Tab key from the
            // base class.
            SetRangeAnchor(CCalDate());
            m_calendarView->FocusDailyList();
            return;
        }
        break;
    case WXK_ESCAPE:
        if (CCalendarData* calendar = Calendar(); m_calendarView && calendar) {
            // A locked calendar only takes the key's release.
            if (calendar->HasState(State::HoldsLockSlot)) {
                m_calendarView->OnEscapeKeyUp();
                return;
            }
            SetRangeAnchor(CCalDate());
            m_calendarView->CloseOnEscape();
        }
        break;
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
        // Enter edits in the daily list, not in the grid, and a read-only calendar just beeps. The
        // base class still gets the key afterwards.
        if (daily) {
            CCalendarData* calendar = Calendar();
            if (!calendar || calendar->IsReadOnlyQuick())
                wxBell();
            else
                daily->BeginEdit();
        }
        break;
    default: break;
    }
    CSrDateWnd::OnKeyDown(event);
}

// ---- mouse -------------------------------------------------------------------------------------------

void CMonthlyView::OnLeftDown(wxMouseEvent& event)
{
    if (m_calendarView)
        m_calendarView->SetFocusPane(0);
    const wxPoint point = event.GetPosition();
    const CCalDate date = DateFromPoint(point);
    const CTasksRect* record = date.IsEmpty() ? nullptr : GetTasksRect(date);
    // Anything but a plain press on a day's task lines goes to the base class, including each
    // press with Shift. Otherwise the press may start a drag.
    if (!record || record->lineHeight <= 0 || !record->rect.Contains(point) || event.ShiftDown()) {
        CSrDateWnd::OnLeftDown(event);
        // Runs after the base class has dealt with the press, so the task is chosen last.
        // TaskAtPoint may find none, which clears the current task.
        if (IsInDayArea(point) && !event.ShiftDown())
            SetCurrentTask(TaskAtPoint(point), false);
        return;
    }
    // On a task line: the date becomes current, its task is picked up.
    m_mouseTracking = 0;
    SetFocus();
    SetRangeAnchor(CCalDate());
    if (date != m_currentDate)
        SetCurrentDateHeld(date, true);
    CTask* task = TaskAtPoint(point);
    SetCurrentTask(task, false);
    if (!task)
        return;
    CDndDropSource wait;
    // Waits to see whether the press becomes a drag; a plain click ends here with the task
    // selected. The same object is then handed to the drag itself.
    if (wait.WaitForDragStart())
        DragTaskOut(task, date, wait);
}

// Runs the whole drag and cleans up after it. There are three outcomes: dropped on this grid,
// where DropOnDate has done the work; moved elsewhere, where the task is deleted here; copied or
// cancelled, where it stays.
void CMonthlyView::DragTaskOut(CTask* task, const CCalDate& from, CDndDropSource& wait)
{
    COleDataSource source;
    if (!task || !task->PutOnDragSource(source))
        return;
    // Set before the drag starts, because DragOver and DropOnDate recognise the grid's own task by
    // it while RunDragDrop is running.
    SetDragTask(task);
    m_dragDate = from;
    m_droppedHere = false;
    const int effect = RunDragDrop(source, kDropEffectCopy | kDropEffectMove, &wait);
    // Taken back before any of the returns below: SetDragTask asserts that no task is left from an
    // earlier drag.
    CTask* dragged = TakeDragTask();
    // Without this test, a move from one date to another inside the grid would go on to delete the
    // task that was just moved.
    if (m_droppedHere) {
        m_droppedHere = false;
        return;
    }
    if (effect != kDropEffectMove || !m_calendarView)
        return;
    CCalendarData* calendar = Calendar();
    if (!calendar || calendar->IsReadOnly(false)) {
        wxBell();
        return;
    }
    // Moved into another calendar: it leaves this one.
    m_calendarView->DeleteTask(dragged);
}

void CMonthlyView::OnLeftDClick(wxMouseEvent& event)
{
    CDailyView* daily = m_calendarView ? m_calendarView->GetDailyList() : nullptr;
    if (daily && TaskAtPoint(event.GetPosition())) {
        CCalendarData* calendar = Calendar();
        if (!calendar || calendar->IsReadOnlyQuick())
            wxBell();
        else
            daily->BeginEdit();
        return;
    }
    CSrDateWnd::OnLeftDClick(event);
}

void CMonthlyView::OnRightDown(wxMouseEvent& event)
{
    CCalendarData* calendar = Calendar();
    if (!calendar || !m_calendarView)
        return;
    SetFocus();
    m_calendarView->SetFocusPane(0);
    const wxPoint point = event.GetPosition();
    const CCalDate date = DateFromPoint(point);
    CCalDate first, last;
    GetSelection(first, last);
    // A right click outside the selection moves to that date and drops the range. Inside the
    // selection the range stays, so the menu's commands apply to all of it.
    if (!date.IsEmpty() && date != m_currentDate && !date.IsWithin(first, last)) {
        SetCurrentDateHeld(date, true);
        SetRangeAnchor(CCalDate());
    }
    // Read again, since the lines above may have changed the selection.
    GetSelection(first, last);
    CTask* task = TaskAtPoint(point);
    if (first == last && !date.IsEmpty()) {
        if (task)
            SetRangeAnchor(CCalDate());
        SetCurrentTask(task, false);
    }
    // OnDeleteRecurrentTasks reads this highlight, so it has to be set before the menu opens. A
    // click on anything but a repeating task clears an old one.
    SetHighlightedRecurrentTask(task && task->IsRepeating() ? task : nullptr);
    const wxPoint screen = ClientToScreen(point);
    calendar->ShowContextMenu(screen.x, screen.y);
}

bool CMonthlyView::BuildContextMenu(const wxPoint& point, CKorvaneMenu& menu)
{
    // No date under the point means no menu from this view.
    if (DateFromPoint(point).IsEmpty())
        return false;
    AppendMainEditEntries(menu);
    menu.AppendItem("Cop&y Diary", kCopyDiary);
    menu.AppendItem("Delete &recurrent tasks in the selected date range", kDeleteRecurrent);
    if (m_currentTask) {
        menu.AppendSeparator();
        AppendTaskEntries(menu, false);
    }
    return true;
}

// ---- drag and drop -----------------------------------------------------------------------------------

void CMonthlyView::SetDragTask(CTask* task)
{
    ASSERT(!m_dragTask);
    m_dragTask = task;
}

CTask* CMonthlyView::TakeDragTask()
{
    ASSERT(m_dragTask);
    CTask* task = m_dragTask;
    m_dragTask = nullptr;
    return task;
}

DateDropOffer CMonthlyView::DropOfferOf(CCalendarData* calendar, const COleDataSource& data)
{
    DateDropOffer offer;
    // No notice here: a message box inside the desktop's drag would hold the drag up.
    offer.readOnly = !calendar || calendar->IsReadOnly(false);
    if (CElementData* item = CElementData::DraggedElement) {
        offer.itemDragged = true;
        // A read-only item can still be dropped if it already has a link id; otherwise DropOnDate
        // would have to start a link on it.
        offer.itemUsable = !item->IsReadOnlyQuick() || item->GetLinkId() != 0;
    }
    offer.hasEvent = data.HasFormat(ClipFormats().event);
    offer.hasFiles = data.HasFormat(CF_HDROP);
    return offer;
}

// The kind of drop is decided once, on entry, and kept for DragOver and Drop. The effect is left
// at none here because it depends on the date under the pointer, which DragOver works out.
int CMonthlyView::DragEnter(const COleDataSource& data, const POINT&)
{
    m_dropKind = int(DecideDateDropKind(DropOfferOf(Calendar(), data)));
    return kDropEffectNone;
}

void CMonthlyView::DragLeave() { m_dropKind = int(DateDropKind::None); }

int CMonthlyView::DragOver(const COleDataSource&, const POINT& point)
{
    const CCalDate date = DateFromPoint(wxPoint(point.x, point.y));
    bool ownStart = false;
    if (m_dragTask && !date.IsEmpty())
        ownStart = (m_dragTask->IsRepeating() ? m_dragDate : m_dragTask->GetStartDate()) == date;
    return DateDropEffect(DateDropKind(m_dropKind), !date.IsEmpty(), ownStart);
}

bool CMonthlyView::Drop(const COleDataSource& data, int effect, const POINT& point)
{
    const CCalDate date = DateFromPoint(wxPoint(point.x, point.y));
    const bool dropped = !date.IsEmpty() && DropOnDate(data, effect, date);
    // Cleared after DropOnDate has read it, whether or not the drop succeeded.
    m_dropKind = int(DateDropKind::None);
    return dropped;
}

bool CMonthlyView::DropOnDate(const COleDataSource& data, int effect, const CCalDate& date)
{
    CCalendarData* calendar = Calendar();
    if (!calendar || !m_calendarView)
        return false;
    switch (DateDropKind(m_dropKind)) {
    case DateDropKind::None: return false;
    case DateDropKind::Task: {
        if (m_dragTask) {
            // Set before the move is tried, so that even a failed move keeps DragTaskOut from
            // deleting the task.
            m_droppedHere = true;
            return m_calendarView->MoveTaskToDate(m_dragTask, date, effect != kDropEffectMove);
        }
        // A task of another calendar comes as it is, with its own dates.
        auto task = std::make_unique<CTask>();
        if (!task->PasteFromDataObject(data) || task->IsEmpty())
            return false;
        // The task is released only once AddTask has accepted it; on refusal the unique_ptr
        // deletes it.
        if (!m_calendarView->AddTask(task.get(), true))
            return false;
        task.release();
        return true;
    }
    case DateDropKind::Item: {
        CElementData* item = CElementData::DraggedElement;
        if (!item)
            return false;
        // A link is started only when the item has none yet; if that fails, nothing is added.
        if (!item->GetLinkId() && !item->StartLink())
            return false;
        // An item without a caption counts as dropped, but no tickler is made for it.
        if (item->GetCaption().empty())
            return true;
        auto task = std::make_unique<CTask>(NewTicklerTaskOn(date, GetDefaultTask()));
        task->SetText(item->GetCaption());
        task->SetLinkIdValue(item->GetLinkId());
        if (!m_calendarView->AddTask(task.get(), true))
            return false;
        task.release();
        return true;
    }
    case DateDropKind::Files: {
        const std::vector<BYTE>* block = data.GetData(CF_HDROP);
        std::vector<std::string> paths;
        std::string cause;
        if (!block || !ReadDropFilesBlock(*block, paths, cause) || paths.empty())
            return false;
        // The dialog opens once the drop is over (the desktop's drag waits for its end).
        CallAfter([this, date, path = paths.front()] { AddFileTicklerOn(date, path); });
        return true;
    }
    }
    return false;
}

void CMonthlyView::AddFileTicklerOn(const CCalDate& date, const std::string& path)
{
    // This runs some time after the drop, so calendar and view are checked again.
    CCalendarData* calendar = Calendar();
    if (!calendar || !m_calendarView)
        return;
    CExec exec;
    exec.m_runOnAlarm = true; // the leading flag byte of a new record
    exec.m_program = path;
    std::string title = FileTitleOf(path);
    // Cancel adds nothing.
    if (CalendarHost().dialogs.Get().EditTaskProgram(calendar, title, exec) != 1)
        return;
    auto task = std::make_unique<CTask>(NewTicklerTaskOn(date, GetDefaultTask()));
    // A title emptied in the dialog falls back to the file's own title, so the tickler is not left
    // without that text.
    task->SetText(title.empty() ? FileTitleOf(path) : title);
    task->SetExec(std::make_unique<CExec>(exec));
    if (m_calendarView->AddTask(task.get(), true))
        task.release();
}
