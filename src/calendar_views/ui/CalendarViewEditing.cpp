// The calendar window's moves of a task to another date and its panes' context-menu entries.

#include <wx/window.h>

#include "calendar/CalAlarmState.h"
#include "calendar/CalData.h"
#include "calendar/CalendarHost.h"
#include "calendar/ui/TaskDlgs.h"
#include "calendar_views/DailyEditing.h"
#include "calendar_views/ui/CalendarMenus.h"
#include "calendar_views/ui/CalendarView.h"
#include "calendar_views/ui/DailyView.h"
#include "calendar_views/ui/MonthlyView.h"
#include "elements/ContextMenu.h"
#include "elements/ElemData.h"
#include "elements/ElementModel.h"
#include "elements/ElementsHost.h"
#include "foundation/Messages.h"
#include "foundation/WaitCursor.h"

namespace {
enum : int {
    kCut = 57635, kCopy = 57634, kPaste = 57637, kDeleteSelection = 737, kTaskProperties = 1551, kExecuteTask = 1355,
    kLocateTask = 1358, kTaskColorFirst = 12288,
};
constexpr uint32_t kCutImage = 1235, kCopyImage = 1233, kPasteImage = 1237;
} // namespace

// Fills in the edit commands with the wording the main menu uses for them, so both menus read
// alike. A command for which the host gives no text is left out, while the separator is added in
// any case.
void AppendMainEditEntries(CKorvaneMenu& menu)
{
    IContextMenuHost& host = ElementsHost().contextMenu.Get();
    const struct { int command; uint32_t image; } edits[] = {
        {kCut, kCutImage}, {kCopy, kCopyImage}, {kPaste, kPasteImage}, {kDeleteSelection, 0}};
    for (const auto& edit : edits)
        if (const std::string text = host.GetMainMenuText(edit.command); !text.empty())
            menu.AppendItem(text, edit.command, edit.image);
    menu.AppendSeparator();
}

// Adds the entries that act on the task itself. The flag lets a caller choose whether the colour
// popup stands apart from the entries below it; the day's list passes true.
void AppendTaskEntries(CKorvaneMenu& menu, bool separatorAfterColor)
{
    menu.AppendColorPopup("&Task Color", kTaskColorFirst, 0);
    if (separatorAfterColor)
        menu.AppendSeparator();
    menu.AppendItem("&Task properties...", kTaskProperties);
    menu.AppendItem("&Execute Task...", kExecuteTask);
    menu.AppendItem("Locate task in Selector", kLocateTask);
}

// Puts a task on another date, either as a second task (copy) or by replacing the original with a
// moved copy. The original is not altered here directly: both paths work on a CTask copy. False
// means that nothing was added or replaced, be it for a null task, an empty date, a Cancel or a
// refusal by AddTask or ReplaceTask.
bool CCalendarView::MoveTaskToDate(CTask* task, const CCalDate& date, bool copy)
{
    if (!task || date.IsEmpty())
        return false;
    if (copy) {
        // The copy is on the heap because the calendar keeps it once AddTask succeeds. When
        // AddTask fails, it still belongs to this method and is deleted here.
        auto* added = new CTask(*task);
        added->MoveToDate(date);
        if (!AddTask(added, true)) {
            delete added;
            return false;
        }
        return true;
    }
    // The question is asked for a repeating task whose start date really changes. A series
    // starting on 3 June and dropped on 10 June asks; dropped on 3 June it goes straight on.
    // Cancel is the default button, so a stray Enter does not erase occurrences.
    if (task->IsRepeating() && task->GetStartDate() != date) {
        const std::string question =
            "\"" + task->GetText() + "\"\n\nThis task has earlier occurrences which would be erased.\n\nClick OK to continue.";
        if (SafeMessageBox(question, Msg::OkCancel | Msg::IconQuestion | Msg::DefButton2) != Msg::IdOk)
            return false;
    }
    CTask moved(*task);
    moved.MoveToDate(date);
    return ReplaceTask(task, &moved, true, true);
}

// Hands the request to the pane that m_focusPane names, provided that pane also holds the keyboard
// focus. The daily list works from its current line and needs no point, while the date grid needs
// the screen position turned into its own client coordinates. False tells the caller that no pane
// added entries.
bool CCalendarView::BuildContextMenu(CKorvaneMenu& menu, int x, int y)
{
    // Only a pane that has the focus (the calendar's menu opened elsewhere, as in the Selector,
    // stays the item's).
    wxWindow* focus = wxWindow::FindFocus();
    if (m_focusPane == 1 && m_dailyList && focus == m_dailyList)
        return m_dailyList->BuildContextMenu(menu);
    if (m_focusPane == 0 && m_dateWindow && focus == m_dateWindow)
        return m_dateWindow->BuildContextMenu(m_dateWindow->ScreenToClient(wxPoint(x, y)), menu);
    return false;
}

// ---- the column actions -------------------------------------------------------------------------

void CCalendarView::ApplyColumnAction(CTask* task, int action)
{
    CCalendarData* calendar = GetCalendar();
    if (!task || !calendar || action < 0 || !IsViewPaneActive() || IsCurrentItemReadOnly())
        return;
    // Toggles share one path: build a changed copy, deal with the side effects, then replace the
    // task. The remaining actions open a dialog or a menu, or select a line, and so have cases of
    // their own below.
    if (IsToggleAction(action)) {
        // Remembered because a toggle on a free slot makes a task of it. The Done check below must
        // not drop that new task, even when its done state equals the slot's.
        const bool made = task->IsEmpty();
        CTask copy = ToggledTaskCopy(*task, action, m_currentDate, true, DefaultTaskColorIndex(), GetDefaultTask());
        if (action == kActionDone && !made && copy.IsDoneOn(m_currentDate) == task->IsDoneOn(m_currentDate))
            return; // a question answered with Cancel
        // Toggling the alarm invalidates what the alarm globals hold about this very task. They
        // are compared by pointer and cleared before the replacement.
        if (action == kActionAlarm) {
            if (task == g_pAlarmTask)
                ClearCurrentAlarm();
            if (task == g_pLastAlarmTask)
                g_pLastAlarmTask = nullptr;
        }
        // The hint appears when this toggle turns e-mail on while the matching option is off. The
        // toggle is still carried out afterwards.
        if (action == kActionEMail && SendsByEMail(copy) && !SendsByEMail(*task) && !CalendarSettings().eMailTask)
            SafeMessageBox("To send calendar tasks on Alarm enable the Tools | Options | Calendar | E-mail Task "
                           "|\"When an Alarm occurs send Task info to\"",
                           Msg::Ok | Msg::IconInformation);
        ReplaceTask(task, &copy, action != kActionDone, true);
        return;
    }
    switch (action) {
    // A free slot is first turned into an untitled task so that the dialog has something to edit.
    // The dialog works on the copy and also gets the original task; unless it is accepted, the
    // calendar stays as it was.
    case kActionRecurrence: {
        CTask copy = task->IsEmpty() ? UntitledTaskFrom(*task, DefaultTaskColorIndex(), GetDefaultTask()) : CTask(*task);
        if (EditRecurrence(m_panes, copy, task, m_tasks, calendar->IsHandheldSyncTarget()))
            ReplaceTask(task, &copy, true, true);
        return;
    }
    case kActionExec: {
        // An existing task is passed directly to EditExecOptions, with no ReplaceTask here, unlike
        // the free slot below, whose working copy has to be stored by this method.
        if (!task->IsEmpty()) {
            EditExecOptions(task, std::string(), nullptr);
            return;
        }
        // A free slot's task is made only when the dialog gives it a program.
        CTask working = UntitledTaskFrom(*task, DefaultTaskColorIndex(), GetDefaultTask());
        calendar->EditTaskProgram(&working, std::string(), nullptr);
        if (working.GetExec())
            ReplaceTask(task, &working, true, true);
        return;
    }
    // The menu does not receive the task: ShowWarningMenu takes the list's current one, so the
    // clicked line must already be current. A free slot that is a tickler gets no menu.
    case kActionWarning:
        if (!(task->IsEmpty() && task->IsTickler()))
            m_dailyList->ShowWarningMenu();
        return;
    case kActionTimes: {
        if (task->IsEmpty()) {
            // A free slot: the new task of its times.
            OnNewTask();
            return;
        }
        CTask working(*task);
        if (CalendarHost().dialogs.Get().EditTaskTimes(calendar, m_currentDate, working, task))
            ReplaceTask(task, &working, true, true);
        return;
    }
    // This action just makes the task's line current. An open editor is ended first, so its text
    // is committed before the selection moves away from its line.
    case kActionText:
        if (task != m_dailyList->GetCurrentTask(true)) {
            if (m_dailyList->IsEditing())
                m_dailyList->EndEdit();
            SelectTask(task);
        }
        return;
    default: return;
    }
}

// ---- a Selector item dropped on a line -------------------------------------------------------------

void CCalendarView::JoinLinkChains(std::uint32_t oldId, std::uint32_t newId)
{
    // Renames the chain oldId to newId in the whole element tree, then removes the calendar's task
    // items and adds them again. The rename comes first so that the items are rebuilt after the
    // ids have changed.
    COurWaitCursor wait("Updating Links ...");
    if (CElementData* root = CElementModel::GetRootFile())
        root->ReplaceLinkId(oldId, newId);
    if (CCalendarData* calendar = GetCalendar()) {
        calendar->RemoveTaskItems();
        calendar->AddTaskItems();
    }
}

// Ties a task and a Selector item together by giving both the same link id. Four cases arise: both
// have an id (the user decides), just the item has one (the task takes it), just the task has one
// (the item takes it), or neither has (a new chain is started on the item). False means that no
// link was made.
bool CCalendarView::LinkTaskToItem(CTask* task, CElementData* item)
{
    if (!task || !item)
        return false;
    const std::uint32_t taskLink = task->GetLinkId();
    const std::uint32_t itemLink = item->GetLinkId();
    if (taskLink != 0 && itemLink != 0) {
        if (taskLink == itemLink)
            return false;
        // Say the task has link 5 and the item 9. No turns every 5 into 9 and finishes here; Yes
        // goes on below, where this task alone changes to 9 and the rest of chain 5 stays. Any
        // other answer cancels.
        const int answer = AskReplaceLinkChain();
        if (answer == Msg::IdNo) {
            // Link together: the task's chain takes the item's id.
            JoinLinkChains(taskLink, itemLink);
            m_dailyList->SelectTask(task);
            CElementData::CurrentLinkId = itemLink;
            return true;
        }
        if (answer != Msg::IdYes)
            return false;
    }
    CTask copy(*task);
    if (task->IsEmpty()) {
        // A free line becomes a task named after the item.
        if (item->GetCaption().empty())
            return false;
        copy = UntitledTaskFrom(*task, DefaultTaskColorIndex(), GetDefaultTask());
        copy.SetText(item->GetCaption());
    }
    if (itemLink != 0) {
        copy.SetLinkIdValue(itemLink);
    } else if (taskLink != 0) {
        // The item joins the task's chain. Unlike StartLink below, setting the id by hand needs
        // the Linked attribute, the changed mark and the redrawn Selector line added explicitly.
        item->SetLinkId(taskLink);
        item->SetAttributesRaw(item->GetAttributes() | Attr::Linked);
        item->SetChanged(true, true);
        ElementsHost().selector.Get().RefreshSelectorLine(item);
    } else {
        // A new chain: StartLink marks the item changed and refreshes its line.
        if (item->StartLink() == 0)
            return false;
        copy.SetLinkIdValue(item->GetLinkId());
    }
    // By now the item has its final id in all the cases that reach this line, so it can be read
    // from the item.
    CElementData::CurrentLinkId = item->GetLinkId();
    return ReplaceTask(task, &copy, true, true);
}
