/*
 * Carries a tickler from the dialog's opening to its effect on the item and the calendar.
 * OpenTicklerManager builds the state from the item and the last choices, GetTicklerControls
 * derives the enabled boxes from it, and after OK CreateTicklerTask applies it. There are two
 * modes: setting a tickler on an item, with an optional task in the main calendar, or editing a
 * tickler task picked in a calendar's view, which leaves the item's own tickler alone. The
 * editingTask flag separates them throughout.
 */
#include "dialogs/TicklerManager.h"

#include <memory>

#include "calendar/CalData.h"
#include "calendar/CalDataTask.h"
#include "elements/ElemData.h"
#include "elements/ElemTickler.h"
#include "elements/ElementModel.h"
#include "elements/ElementsHost.h"
#include "foundation/AppUtil.h"
#include "foundation/Messages.h"
#include "topics/CollData.h"

namespace {

constexpr const char* kNoCalendar = "Calendar not found. Insert a new Calendar first via Insert | Calendar.";

// Midnight counts as no time of day, so a tickler due at exactly 00:00:00 reopens with the picker
// at "none".
bool HasTimeOfDay(CTime time) { return time.GetHour() != 0 || time.GetMinute() != 0 || time.GetSecond() != 0; }

void ShowTimeOf(CTicklerManagerState& state, CTime time)
{
    state.timeShown = true;
    state.hour = time.GetHour();
    state.minute = time.GetMinute();
    state.second = time.GetSecond();
}

// The topic itself does not count as inside, and without such a topic the answer is false.
bool IsInsideTicklerItems(CElementData* item)
{
    CCollectionData* topic = CCollectionData::g_pTicklerItems;
    return topic && item != topic && item->IsBelow(topic);
}

} // namespace

CTime CTicklerManagerState::GetDueTime() const
{
    if (dueDate.IsEmpty()) return CTime();
    return CTime(dueDate.Year(), dueDate.Month(), dueDate.Day(), timeShown ? hour : 0, timeShown ? minute : 0,
                 timeShown ? second : 0);
}

// Sets the date alone. The time fields need ShowTimeOf as well, otherwise GetDueTime answers
// midnight.
void CTicklerManagerState::SetDueTime(CTime due) { dueDate.SetFromTime(std::time_t(due.GetTime())); }

CTicklerManagerState OpenTicklerManager(CElementData* item, CTask* viewTask, const CTicklerChoices& last, CTime now)
{
    CTicklerManagerState state;
    state.item = item;
    state.hide = last.hide;
    state.moveTop = last.moveTop;
    state.includeInCalendar = last.includeInCalendar;
    if (!item) return state;

    CTime due = now;
    item->GetCaptionText(state.note, -1, false);
    // Editing needs both a calendar item and a tickler task in its view; any other task leaves the
    // dialog setting a tickler on the calendar item itself.
    if (item->AsCalendar() && viewTask && viewTask->IsTickler()) {
        state.editingTask = true;
        state.theTask = viewTask;
        state.note = viewTask->GetText();
        due = viewTask->GetStart();
        state.includeInCalendar = true;
        // Hiding and moving to the top concern the item, not the task, so remembered choices must
        // not leak into this mode.
        state.hide = state.moveTop = false;
    }
    state.hasMainCalendar = GetMainCalendar() != nullptr;
    if (!state.hasMainCalendar) state.includeInCalendar = false;

    if (!state.editingTask) {
        CTime ticklerDue;
        if (item->GetTicklerTime(ticklerDue)) {
            state.hasTickler = true;
            due = ticklerDue;
            // An existing tickler's own setting replaces the remembered one.
            if (const auto* tickler = dynamic_cast<const CElemTickler*>(item->GetTickler())) state.moveTop = tickler->moveToTop != 0;
        }
        if (IsInsideTicklerItems(item)) {
            state.hide = true;
            // Keeps the Hide box ticked but disabled, and stops CreateTicklerTask from moving the
            // item a second time.
            state.alreadyHidden = true;
        }
        CCollectionData* parent = item->GetParent();
        state.canMoveTop = parent && parent != CCollectionData::g_pOutBox && !item->AsRecord() && !item->AsField();
        if (!state.canMoveTop) state.moveTop = false;
    }

    state.SetDueTime(due);
    // A stored due time decides by itself whether the picker shows a time; the remembered choice
    // counts only for a new tickler, which then starts from the present time.
    if (state.hasTickler || state.editingTask) {
        if (HasTimeOfDay(due)) ShowTimeOf(state, due);
    } else if (last.showTime) {
        ShowTimeOf(state, now);
    }
    return state;
}

CTicklerControls GetTicklerControls(const CTicklerManagerState& state)
{
    CTicklerControls controls;
    controls.note = state.includeInCalendar;
    controls.hide = !state.editingTask && !state.alreadyHidden;
    controls.moveTop = !state.editingTask && state.canMoveTop;
    controls.include = !state.editingTask && state.hasMainCalendar;
    controls.remove = state.hasTickler;
    return controls;
}

CTicklerChoices TicklerChoicesOf(const CTicklerManagerState& state)
{
    // Filled by position, so the order must follow the fields of CTicklerChoices.
    return CTicklerChoices{state.hide, state.moveTop, state.includeInCalendar, state.timeShown};
}

void RemoveTickler(CTicklerManagerState& state)
{
    LogUserAction("Delete tickler");
    CElementData* item = state.item;
    if (!item || !state.hasTickler) return;
    item->SetTickler(nullptr);
    item->SetChanged(true, true);
    // Disables the remove button through GetTicklerControls and makes a second call stop at the
    // check above.
    state.hasTickler = false;
    IElementSelectorHost& selector = ElementsHost().selector.Get();
    selector.RefreshSelectorLine(item);
    selector.RedrawSelector();
}

// Every return of false comes before the item's tickler is touched. The calendar part runs first
// for that reason: a missing link or calendar leaves the old tickler in place.
bool CreateTicklerTask(const CTicklerManagerState& state)
{
    CElementData* item = state.item;
    if (!item || !item->IsBelowRoot()) {
        ASSERT(false);
        return false;
    }
    const CTime due = state.GetDueTime();

    if (state.includeInCalendar) {
        CCalendarData* calendar = nullptr;
        if (state.editingTask) {
            // The task lives in the calendar whose view it came from.
            calendar = item->AsCalendar();
            if (!calendar || !state.theTask) return false;
        } else {
            // The new task refers to the item by link id, so one must exist before the task is
            // built.
            if (item->GetLinkId() == 0 && item->StartLink() == 0) return false;
            calendar = GetMainCalendar();
            if (!calendar) {
                SafeMessageBox(kNoCalendar, Msg::Ok | Msg::IconStop);
                return false;
            }
        }
        // Editing works on a copy, because ReplaceTask needs the task still in the calendar as
        // well as its new form.
        auto task = state.editingTask ? std::make_unique<CTask>(*state.theTask) : std::make_unique<CTask>(due, due);
        task->SetText(state.note);
        task->SetTimes(due, due);
        // Clearing the done mark lets a finished tickler count again at its new time.
        task->SetFlags((task->GetFlags() & ~(TF_EMPTY | TF_DONE)) | TF_TICKLER | TF_ALARM);
        if (!state.editingTask) task->SetLinkIdValue(item->GetLinkId());
        task->SetRecurrence(nullptr);
        if (state.editingTask) {
            calendar->ReplaceTask(state.theTask, task.get(), true, true);
        } else if (calendar->GetTaskList().FindEqualTask(*task) == calendar->GetTaskList().End()) {
            // The calendar takes ownership only when AddTask succeeds; otherwise the unique_ptr
            // destroys the task.
            if (calendar->AddTask(task.get(), true)) task.release();
        }
    }

    if (!state.editingTask) {
        CElemTickler tickler;
        tickler.due = due;
        tickler.moveToTop = state.moveTop ? 1 : 0;
        item->SetTickler(&tickler);
        item->SetChanged(true, true);
        IElementSelectorHost& selector = ElementsHost().selector.Get();
        // The redraw stays locked while the line and the to-do mark change, so both appear in one
        // redraw after unlocking.
        selector.LockSelectorRedraw(true);
        selector.RefreshSelectorLine(item);
        if (item->HasAttr(Attr::Todo)) {
            item->SetTodo(false);
            item->SetAttributesRaw(item->GetAttributes() & ~Attr::Bit29);
        }
        selector.LockSelectorRedraw(false);
        selector.RedrawSelector();
        if (state.hide && !state.alreadyHidden) item->MoveToTicklerItems();
    }
    return true;
}
