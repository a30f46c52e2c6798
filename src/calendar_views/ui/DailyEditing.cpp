// The day's list as the user edits it: texts typed into lines, Ctrl+Z, Insert, the clipboard's
// "Korvane Event" and text, snoozing, the warning menu and the list's context-menu entries. Every
// change goes to the calendar view as a changed copy.

#include <wx/menu.h>
#include <wx/utils.h>

#include "app/AppSettings.h"
#include "calendar/CalAlarms.h"
#include "calendar/CalData.h"
#include "calendar/Exec.h"
#include "calendar/ui/TaskDlgs.h"
#include "calendar_views/CalendarViewSettings.h"
#include "calendar_views/DailyEditing.h"
#include "calendar_views/DailyModel.h"
#include "calendar_views/ui/CalendarMenus.h"
#include "calendar_views/ui/CalendarView.h"
#include "calendar_views/ui/DailyView.h"
#include "calendar_views/ui/MonthlyView.h"
#include "elements/ElemData.h"
#include "foundation/AppUtil.h"
#include "foundation/ClipFormats.h"
#include "foundation/Messages.h"
#include "foundation/WaitCursor.h"
#include "platform/DropFiles.h"
#include "platform/ui/WxCommandId.h"
#include "selector/ui/XEdit.h"
#include "views/ui/Dnd.h"

namespace {

enum : int {
    kCut = 57635, kCopy = 57634, kPaste = 57637, kPastePlain = 1426, kCaptionEdit = 788,
    kSnooze = 1171,
};
constexpr int kDefaultTaskColorSlot = 26; // "Calendar Default Task Color"

} // namespace

int DefaultTaskColorIndex() { return theAppSettings.colorSlots[kDefaultTaskColorSlot]; }

// Connects the mouse, menu and update events to the editing methods. Menu commands that
// RunEditCommand does not take are skipped, so that other handlers can still get them.
void CDailyView::BindEditing()
{
    Bind(wxEVT_LEFT_UP, &CDailyView::OnLeftUp, this);
    Bind(wxEVT_LEAVE_WINDOW, [this](wxMouseEvent& event) {
        event.Skip();
        if (!m_lineDragging)
            ShowColumnHint(-1);
    });
    // The press makes the line under the pointer current, because the menu opened on release works
    // on the current line and not on a position.
    Bind(wxEVT_RIGHT_DOWN, [this](wxMouseEvent& event) {
        if (IsLocked())
            return;
        SetFocus();
        const int line = LineFromPoint(event.GetPosition());
        if (line >= 0 && line != GetCurLine())
            SetCurLine(line);
    });
    Bind(wxEVT_RIGHT_UP, &CDailyView::OnRightUp, this);
    Bind(wxEVT_MENU, [this](wxCommandEvent& event) {
        if (!RunEditCommand(int(WxIdToCommand(event.GetId()))))
            event.Skip();
    });
    Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) {
        const int command = int(WxIdToCommand(event.GetId()));
        // Commands that are not task actions of this list are passed on, leaving their state to
        // other handlers.
        if (ListTaskCommandAction(command) < 0) {
            event.Skip();
            return;
        }
        bool enabled = false, checked = false;
        ListTaskCommandState(command, GetLineTask(GetCurLine()), enabled, checked);
        event.Enable(enabled);
        if (event.IsCheckable())
            event.Check(checked);
    });
}

// A missing view or calendar counts as locked, so callers that stop on a locked list also need no
// separate check for the calendar.
bool CDailyView::IsLocked() const
{
    CCalendarData* calendar = m_view ? m_view->GetCalendar() : nullptr;
    return !calendar || calendar->IsReadOnlyQuick();
}

// ---- the editor ---------------------------------------------------------------------------------------

std::string CDailyView::GetLineText(int line) { return GetLineTextOf(line); }

// The editor covers the text column alone: it starts one pixel after tab stop 8 and keeps the
// line's right edge. For a line at x 0 with width 300 and stop 8 at 120, left is 121 and the width
// 299 + 1 - 121 = 179, so the last pixel is still 299. The height loses one pixel, and both sizes
// stay at least 1.
wxRect CDailyView::GetEditRect()
{
    wxRect rect = GetLineRect(GetEditedLine());
    const int left = SharedTabStops()[8] + 1;
    rect.width = std::max(1, rect.GetRight() + 1 - left);
    rect.x = left;
    rect.height = std::max(1, rect.height - 1);
    return rect;
}

bool CDailyView::OnEditKeyDown(int key, bool shift, bool ctrl)
{
    if (key == WXK_RETURN || key == WXK_NUMPAD_ENTER) {
        if (ctrl) {
            // A new line inside the text.
            if (XEdit* edit = GetEdit())
                edit->WriteText("\n");
            return false;
        }
        // Deferred, so that the editor is not ended while its own key event is still being
        // handled.
        CallAfter([this] { EndEdit(); });
        return false;
    }
    return XListBox::OnEditKeyDown(key, shift, ctrl);
}

// True means that the line had a task to commit to, not that its text changed.
bool CDailyView::SetLineText(int line, const std::string& text)
{
    CTask* task = GetLineTask(line);
    if (!task || !m_view)
        return false;
    CommitLineText(task, text);
    return true;
}

// Stores a typed text: CommitOfLineText decides whether it changes nothing, deletes the task or
// replaces it with a changed copy. The earlier text is read first, since after the replacement the
// task already holds the new one.
void CDailyView::CommitLineText(CTask* task, const std::string& text)
{
    const std::string before = task->GetText();
    switch (CommitOfLineText(*task, text)) {
    case LineCommit::Nothing: return;
    case LineCommit::Delete:
        // The undo pointer is dropped before the deletion, or it would go on naming a task that is
        // gone.
        if (m_undoTask == task)
            m_undoTask = nullptr;
        m_view->DeleteTask(task);
        return;
    case LineCommit::Replace: break;
    }
    CTask copy = CommittedCopy(*task, text, DefaultTaskColorIndex(), GetDefaultTask());
    LockRedraw(false);
    const bool changed = m_view->ReplaceTask(task, &copy, true, true);
    LockRedraw(true);
    // Undo data is recorded after a successful replacement only. This must also stay the last
    // step: when UndoLastEdit calls, text is a reference to m_undoText itself, and assigning
    // earlier would overwrite the text being stored.
    if (changed) {
        // The replaced task keeps its place in memory: it is the one Ctrl+Z swaps back.
        m_undoTask = task;
        m_undoText = before;
    }
}

// One level of undo that also works as redo. After "Call" became "Call Ann", the first Ctrl+Z
// commits "Call" and keeps "Call Ann" as the earlier text, so the next one brings "Call Ann" back.
// An empty earlier text is not restored.
bool CDailyView::UndoLastEdit()
{
    if (!m_undoTask || m_undoText.empty() || IsLocked())
        return false;
    // The remembered pointer is looked up among the lines before it is used, so undo works just
    // while that task is shown in the list.
    CTask* task = GetLineTask(FindTaskLine(m_undoTask));
    if (!task || task->IsEmpty())
        return false;
    // The earlier text is stored as on commit; the present one becomes the earlier.
    CommitLineText(task, m_undoText);
    return true;
}

// ---- keys and mouse -------------------------------------------------------------------------------

bool CDailyView::HandleEditingKey(wxKeyEvent& event)
{
    // Combinations with Alt or Ctrl are left to other handlers; without this, Ctrl+S would run the
    // column action of S.
    if (event.AltDown() || event.ControlDown())
        return false;
    switch (event.GetKeyCode()) {
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
        if (IsLocked())
            wxBell();
        else if (GetCurLine() >= 0)
            BeginEdit();
        return true;
    case WXK_INSERT:
    case WXK_NUMPAD_INSERT: InsertNewTask(); return true;
    case WXK_ESCAPE:
        if (m_view)
            m_view->CloseOnEscape();
        return true;
    default: break;
    }
    // D, M, R, A, E, L, S, W: the actions of the columns 0 to 7 on the current line.
    const int action = ColumnActionOfKey(event.GetKeyCode());
    if (action < 0)
        return false;
    RunColumnAction(GetCurLine(), action);
    return true;
}

// Entry point of the heading's buttons. Unlike a click in the list, a button can be pressed with
// no current line, hence the message.
void CDailyView::RunColumnCommand(int command)
{
    const int action = ColumnActionOfCommand(command);
    if (action < 0)
        return;
    if (GetCurLine() < 0) {
        SafeMessageBox("No line was selected", Msg::Ok | Msg::IconExclamation);
        return;
    }
    RunColumnAction(GetCurLine(), action);
}

// Keys, clicks, heading buttons and menu commands all meet here, so the checks for a task, a view,
// a writable calendar and an active pane stand in one place before the view applies the action.
void CDailyView::RunColumnAction(int line, int action)
{
    CTask* task = GetLineTask(line);
    if (!task || !m_view || IsLocked() || !m_view->IsViewPaneActive())
        return;
    m_view->ApplyColumnAction(task, action);
}

void CDailyView::HandleMotion(wxMouseEvent& event)
{
    // A line being dragged keeps the hint it had.
    if (m_lineDragging || event.Dragging())
        return;
    const int line = LineFromPoint(event.GetPosition());
    ShowColumnHint(line >= 0 ? DailyColumnAt(event.GetPosition().x, SharedTabStops()) : -1);
}

// Shows the hint of a column, or restores the status text for -1. Remembering the column keeps the
// status text from being set again on each mouse move within it.
void CDailyView::ShowColumnHint(int column)
{
    if (column == m_hintColumn)
        return;
    m_hintColumn = column;
    if (column >= 0)
        SetStatusText(DailyColumnHint(column));
    else
        RestoreStatusText();
}

void CDailyView::OnLeftUp(wxMouseEvent& event)
{
    event.Skip();
    // HandleLeftDown has already dealt with this click while waiting for a drag. The flag is used
    // up here, so that the action does not run twice.
    if (m_releaseHandled) {
        m_releaseHandled = false;
        return;
    }
    if (!IsLocked())
        ClickReleased(event.GetPosition());
}

void CDailyView::ClickReleased(const wxPoint& point)
{
    const int line = LineFromPoint(point);
    const int previous = m_lastUpLine;
    m_lastUpLine = GetCurLine();
    if (line < 0 || line != GetCurLine())
        return;
    const int column = DailyColumnAt(point.x, SharedTabStops());
    // A click on the text of the line that was already current opens the editor; any other
    // click runs the action of its column (its dialogs and menus open once the click is over).
    if (line == previous && !IsEditing() && column == 9) {
        CallAfter([this] { BeginEdit(); });
        return;
    }
    // The deferred call carries the task and not the line number, since lines can shift before it
    // runs. The pointer is looked up again first, and the action is dropped if the task is no
    // longer listed.
    const CTask* task = GetLineTask(line);
    CallAfter([this, task, column] {
        const int at = FindTaskLine(task);
        if (at >= 0)
            RunColumnAction(at, column);
    });
}

// Selects the line, then tells a drag from a click. A completed wait without a drag is finished
// here as a click, because OnLeftUp cannot count on seeing that release.
void CDailyView::HandleLeftDown(wxMouseEvent& event)
{
    // Cleared on each press, in case the release expected after the last click never arrived.
    m_releaseHandled = false;
    if (IsLocked())
        return;
    // The base class goes first because the checks below compare the pressed line with the current
    // one.
    XListBox::HandleLeftDown(event);
    const int line = LineFromPoint(event.GetPosition());
    CTask* task = GetCurrentTask(false);
    if (!m_monthlyView || !task || line != GetCurLine() || IsEditing())
        return;
    CDndDropSource wait;
    if (wait.WaitForDragStart()) {
        // The flag spans the whole drag so that mouse movement and leaving the window do not
        // change the hint meanwhile.
        m_lineDragging = true;
        m_monthlyView->DragTaskOut(task, m_shownDate, wait);
        m_lineDragging = false;
        return;
    }
    // The wait took the button's release: the click ends here.
    ClickReleased(ScreenToClient(wxGetMousePosition()));
    m_releaseHandled = true;
}

void CDailyView::HandleLeftDouble(wxMouseEvent& event)
{
    if (IsLocked())
        return;
    XListBox::HandleLeftDouble(event);
    const int line = LineFromPoint(event.GetPosition());
    const CTask* task = GetLineTask(line);
    if (!task || line != GetCurLine())
        return;
    // A free line opens the editor from any column. On a task the double click must fall on column
    // 8 or beyond, as the icon columns have their own click actions.
    if (task->IsEmpty() || DailyColumnAt(event.GetPosition().x, SharedTabStops()) >= 8)
        CallAfter([this] { BeginEdit(); });
}

void CDailyView::OnRightUp(wxMouseEvent& event)
{
    CCalendarData* calendar = m_view ? m_view->GetCalendar() : nullptr;
    if (!calendar || IsLocked())
        return;
    // The focus has to be here before the menu is built: the calendar view lets a pane add its
    // entries only if it has the focus.
    SetFocus();
    const wxPoint screen = ClientToScreen(event.GetPosition());
    calendar->ShowContextMenu(screen.x, screen.y);
}

// ---- Insert ---------------------------------------------------------------------------------------

void CDailyView::InsertNewTask()
{
    if (IsLocked() || !m_view) {
        wxBell();
        return;
    }
    CTask* current = GetCurrentTask(true);
    // A free slot already offers a line to type into, so it is edited in place and no further task
    // is added.
    if (current && current->IsEmpty()) {
        BeginEdit();
        return;
    }
    CTime start, end;
    InsertedTaskTimes(m_shownDate, current, m_rangeBegin, GetIntervalSeconds(CalendarViewSettings().intervalIndex),
                      start, end);
    auto* task = new CTask(start, end);
    ApplyNewTaskDefaults(*task, DefaultTaskColorIndex(), GetDefaultTask());
    // Without the empty flag the new entry counts as a real task and not as a free slot, even
    // before a text is typed.
    task->SetFlags(task->GetFlags() & ~TF_EMPTY);
    // Ownership passes to the calendar on success only; a refused task is deleted here.
    if (!m_view->AddTask(task, true)) {
        delete task;
        return;
    }
    BeginEdit();
}

// ---- the clipboard --------------------------------------------------------------------------------

void CDailyView::CopyCurrentTask()
{
    LogUserAction("Daily view - copy to clipboard");
    if (CTask* task = GetCurrentTask(false))
        task->CopyToClipboard();
}

void CDailyView::CutCurrentTask()
{
    LogUserAction("Daily view - cut to clipboard");
    if (IsLocked()) {
        wxBell();
        return;
    }
    CTask* task = GetCurrentTask(false);
    // The task is deleted only once the clipboard has it, so a failed copy loses nothing.
    if (!task || !task->CopyToClipboard())
        return;
    // The clipboard's copy keeps the link; the deleted task must not take the link along.
    task->SetLinkIdValue(0);
    // The same pointer rule as in CommitLineText: undo must not keep naming a deleted task.
    if (m_undoTask == task)
        m_undoTask = nullptr;
    m_view->DeleteTask(task);
}

void CDailyView::PasteFromClipboard(bool plainOnly)
{
    LogUserAction("Daily view - paste from clipboard");
    if (IsLocked() || !m_view) {
        wxBell();
        return;
    }
    CTask* target = GetCurrentTask(true);
    const COleDataSource data = ReadClipboardDataObject();
    // The pasted task starts with the default task's settings but without its text. An event on
    // the clipboard then fills it in; plain text supplies just the text.
    CTask pasted(GetDefaultTask());
    pasted.SetText(std::string());
    // The event format is preferred over text when both are present, except for a plain paste,
    // which ignores it and takes the text. With neither format nothing happens.
    if (!plainOnly && data.HasFormat(ClipFormats().event)) {
        if (!pasted.PasteFromDataObject(data))
            return;
    } else if (!data.HasFormat(CF_TEXT)) {
        return;
    } else if (target) {
        std::string text;
        if (GetDataObjectText(data, CF_TEXT, text))
            pasted.SetText(TaskTextFromClipboardText(text));
    }
    // Covers the ways that leave nothing to paste, such as clipboard text with no current line to
    // take it.
    if (pasted.IsEmpty())
        return;
    // PlacePastedTask settles whether the task goes into the current free slot or is added beside
    // the existing ones. The slot is replaced from the local copy, while an added task needs a
    // heap copy that the calendar can keep.
    if (PlacePastedTask(pasted, target, m_shownDate) == PastePlacement::ReplacePlaceholder) {
        m_view->ReplaceTask(target, &pasted, true, true);
        return;
    }
    auto* added = new CTask(pasted);
    if (!m_view->AddTask(added, true))
        delete added;
}

// ---- snooze and warning ---------------------------------------------------------------------------

void CDailyView::SnoozeCurrentTask()
{
    LogUserAction("Set/unset snooze flag for calendar's task");
    CCalendarData* calendar = m_view ? m_view->GetCalendar() : nullptr;
    CTask* task = GetCurrentTask(false);
    if (!calendar || !task)
        return;
    SnoozeTask(*calendar, task, CTime::GetCurrentTime());
}

// Offers the warning presets that suit the task, ticks those in force and applies the chosen one.
// The menu is modal, so the task is held by pointer and compared with the current one afterwards.
void CDailyView::ShowWarningMenu()
{
    CTask* task = GetCurrentTask(false);
    const int line = GetCurLine();
    if (!task || line < 0)
        return;
    // The presets' commands (from 0x4000) have no toolkit ids: the menu numbers its entries.
    constexpr int kFirstEntryId = wxID_HIGHEST + 1;
    wxMenu menu;
    for (int entry : WarningMenuEntries(task->IsTickler())) {
        const WarningPreset& preset = GetWarningPreset(entry);
        // Starts a second menu column at this entry.
        if (entry == 8)
            menu.Break();
        menu.AppendCheckItem(kFirstEntryId + entry, wxString::FromUTF8(preset.text));
        menu.Check(kFirstEntryId + entry, IsWarningPresetChecked(entry, *task));
    }
    const wxRect rect = GetLineRect(line);
    const int chosen = GetPopupMenuSelectionFromUser(menu, wxPoint(rect.x + SharedTabStops()[6], rect.y));
    // Undoes the numbering: with wxID_HIGHEST at 5999, entry 3 has id 6003 and comes back as 3. A
    // dismissed menu returns wxID_NONE, which is negative, so the result fails the range check.
    const int entry = chosen - kFirstEntryId;
    if (entry < 0 || entry >= kWarningPresetCount)
        return;
    // The task may have gone while the menu was open.
    if (GetCurrentTask(false) == task)
        SetTaskWarning(task, entry);
}

void CDailyView::SetTaskWarning(CTask* task, int entry)
{
    if (!task || !m_view || entry < 0)
        return;
    if (IsLocked()) {
        wxBell();
        return;
    }
    CTask copy(*task);
    if (GetWarningPreset(entry).unit == WU_CUSTOM) {
        // The start is taken on the shown date, so for a repeating task the dialog deals with the
        // occurrence on screen.
        const CTime alarm = task->GetStartTimeOn(m_shownDate);
        CTime warning;
        if (!AskCustomWarning(this, alarm, task->GetWarningUnit() == WU_CUSTOM ? task->GetCustomWarningSpan() : 0,
                              warning))
            return;
        // What is stored is the distance before the start, not the moment itself: a start at 10:00
        // and a chosen warning at 9:45 give a span of 15 minutes.
        copy.SetCustomWarningSpan(long(alarm - warning));
    } else {
        ApplyWarningPreset(copy, entry);
    }
    m_view->ReplaceTask(task, &copy, true, true);
}

// ---- files and Selector items dropped on a line ---------------------------------------------------------

int CDailyView::DragEnter(const COleDataSource& data, const POINT& point)
{
    XListBox::DragEnter(data, point);
    CCalendarData* calendar = m_view ? m_view->GetCalendar() : nullptr;
    // The grid's rules without its tasks: a usable item or files.
    DateDropOffer offer = CMonthlyView::DropOfferOf(calendar, data);
    // Task events are refused on the list's lines, though the shared offer may contain one. The
    // kind is decided once here and kept in two flags, which DragOver and Drop rely on.
    offer.hasEvent = false;
    const DateDropKind kind = DecideDateDropKind(offer);
    m_filesOver = kind == DateDropKind::Files;
    m_itemOver = kind == DateDropKind::Item;
    return kDropEffectNone;
}

void CDailyView::DragLeave()
{
    m_filesOver = false;
    m_itemOver = false;
    XListBox::DragLeave();
}

int CDailyView::DragOver(const COleDataSource&, const POINT& point)
{
    const DateDropKind kind = m_itemOver ? DateDropKind::Item : m_filesOver ? DateDropKind::Files : DateDropKind::None;
    // The effect depends on a line being under the pointer, so the same drag can be accepted over
    // one spot and refused over another.
    return DateDropEffect(kind, LineFromPoint(wxPoint(point.x, point.y)) >= 0, false);
}

bool CDailyView::Drop(const COleDataSource& data, int, const POINT& point)
{
    const int line = LineFromPoint(wxPoint(point.x, point.y));
    if (m_itemOver) {
        m_itemOver = false;
        // A Selector item is taken from the shared DraggedElement and not from the data object, so
        // this works for drags within the program.
        return line >= 0 && DropItem(CElementData::DraggedElement, line);
    }
    const std::vector<BYTE>* block = data.GetData(CF_HDROP);
    std::vector<std::string> paths;
    std::string cause;
    // Files need a line to land on and a readable list of paths. Further down just the first path
    // is used, however many were dropped.
    if (!m_filesOver || line < 0 || !block || !ReadDropFilesBlock(*block, paths, cause) || paths.empty())
        return false;
    SetCurLine(line);
    CTask* task = GetLineTask(line);
    // The dialog opens once the drop is over; the line may have gone by then.
    CallAfter([this, task, path = paths.front()] {
        CCalendarData* calendar = m_view ? m_view->GetCalendar() : nullptr;
        if (!calendar || FindTaskLine(task) < 0)
            return;
        // The dialog opens with the dropped file filled in as a program to run on the alarm. A
        // free line also gets the file's title as its proposed text; an existing task is passed an
        // empty one.
        CExec exec;
        exec.m_runOnAlarm = true;
        exec.m_program = path;
        calendar->EditTaskProgram(task, task->IsEmpty() ? FileTitleOf(path) : std::string(), &exec);
    });
    return true;
}

bool CDailyView::DropItem(CElementData* item, int line)
{
    CTask* task = GetLineTask(line);
    if (!item || !task || !m_view)
        return false;
    return m_view->LinkTaskToItem(task, item);
}

// ---- commands and the context menu -----------------------------------------------------------------

bool CDailyView::RunEditCommand(int command)
{
    // The list answers only while it is the active pane (the Selector's commands pass it by).
    if (wxWindow::FindFocus() != this && !IsEditing())
        return false;
    // True means the command was taken, even if the list is locked and merely beeps, so that it
    // does not travel on to another handler. False lets the menu binding skip the event.
    switch (command) {
    case kCut: CutCurrentTask(); return true;
    case kCopy: CopyCurrentTask(); return true;
    case kPaste: PasteFromClipboard(false); return true;
    case kPastePlain: PasteFromClipboard(true); return true;
    case kCaptionEdit:
        LogUserAction("Edit calendar's task");
        if (IsLocked())
            wxBell();
        else if (!IsEditing())
            BeginEdit();
        return true;
    case kSnooze: SnoozeCurrentTask(); return true;
    default: break;
    }
    // Task commands leave a free slot alone, whereas the same actions run by key or click may turn
    // it into a task.
    if (const int action = ListTaskCommandAction(command); action >= 0) {
        if (IsLocked())
            wxBell();
        else if (CTask* task = GetLineTask(GetCurLine()); task && !task->IsEmpty())
            RunColumnAction(GetCurLine(), action);
        return true;
    }
    return false;
}

// The entries act on the current line, so without one the list adds nothing and returns false.
bool CDailyView::BuildContextMenu(CKorvaneMenu& menu)
{
    if (GetCurLine() < 0)
        return false;
    AppendMainEditEntries(menu);
    AppendTaskEntries(menu, true);
    return true;
}
