// The calendar window's commands on its current task: delete with its occurrence choices, the
// task's link (start, create, to an item of the Link to menu, remove, go to), its warning and its
// colour; splitting the calendar and Esc.

#include <wx/frame.h>
#include <wx/utils.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "app/LinkToMenu.h"
#include "calendar/CalData.h"
#include "calendar/CalendarHost.h"
#include "calendar/CalDataTask.h"
#include "calendar/CalTaskData.h"
#include "calendar/DiaryData.h"
#include "calendar/ui/TaskDlgs.h"
#include "calendar_views/TaskCommands.h"
#include "calendar_views/ui/CalendarView.h"
#include "calendar_views/ui/DailyView.h"
#include "calendar_views/ui/MonthlyView.h"
#include "commands/CommandsHost.h"
#include "document/DocData.h"
#include "elements/ElemData.h"
#include "elements/ElemTypes.h"
#include "elements/ElementModel.h"
#include "elements/ElementsHost.h"
#include "foundation/AppUtil.h"
#include "foundation/DateUtil.h"
#include "foundation/Threads.h"
#include "foundation/Messages.h"
#include "foundation/WaitCursor.h"
#include "search/Search.h"
#include "views/ItemCommands.h"

namespace {
// Command numbers, except for kSelectorPane and kViewPane, which number panes of the application
// window, and kDiaryDeleted, which is an answer of the diary dialog.
constexpr int kRemoveLink = 852;
constexpr int kGoToLink = 929;
constexpr int kCreateLink = 925;
constexpr int kLinkStart = 1046;
constexpr int kTaskProperties = 1551;
constexpr int kTaskExecOptions = 1355;
constexpr int kLocateInSelector = 1358;
constexpr int kSelectorPane = 1;
constexpr int kChangeIntoDb = 872;
constexpr int kDiary = 61507;
// Compared with the result of EditDiary in OnDiary, where it makes the entry of the current date
// go away.
constexpr int kDiaryDeleted = 1133;
constexpr int kSelectionColor = 1526;
constexpr int kViewPane = 2;
constexpr int kSplitCalendar = 739;
constexpr int kDeleteSelection = 737;

// Both ends count as inside, so a range of n commands starting at base is tested with base + n - 1
// as its last.
bool InRange(int value, int first, int last) { return value >= first && value <= last; }
}

// The link commands use this to choose their target: the current task when the calendar's pane is
// active, otherwise the calendar item itself through the item commands.
bool CCalendarView::IsViewPaneActive() const { return ElementsHost().application.Get().GetActivePane() == kViewPane; }

// Having no calendar counts as read-only, so a command that has passed this test may use
// GetCalendar() without a null test of its own.
bool CCalendarView::IsCurrentItemReadOnly() const
{
    CCalendarData* calendar = GetCalendar();
    return !calendar || calendar->IsReadOnlyQuick();
}

// Gives true only when one of the three deleting answers was carried out. Any other answer, a null
// task or a placeholder leaves the calendar as it is and gives false.
bool CCalendarView::AskDeleteTask(CTask* task)
{
    if (!task || task->IsEmpty())
        return false;
    const int answer = SafeAsk("Delete Task?", DeleteTaskButtons(*task, m_currentDate));
    if (answer == Msg::IdYes)
        return DeleteTask(task);
    if (answer == kDeleteLinkOnly)
        return DeleteTaskLink(task);
    if (answer == kDeleteOnlyThisDate) {
        // Removing one date is an edit of the task, not a deletion: a copy that excepts the
        // current date takes the task's place. With a daily task and 5 March current, 5 March
        // drops out and the other days stay.
        CTask copy(*task);
        copy.SetExceptionDate(m_currentDate, true);
        return ReplaceTask(task, &copy, true, true);
    }
    return false;
}

// True means that there was a link to remove. RemoveTaskLink works on a copy, so a task without a
// link is never replaced and no change is passed on.
bool CCalendarView::DeleteTaskLink(CTask* task)
{
    if (!task || task->IsEmpty())
        return false;
    CTask copy(*task);
    if (!RemoveTaskLink(copy))
        return false;
    ReplaceTask(task, &copy, true, true);
    return true;
}

void CCalendarView::OnTaskDeleteLink()
{
    LogUserAction("Command: CCalendarView::OnTaskDeleteLink");
    if (IsCurrentItemReadOnly()) {
        wxBell();
        return;
    }
    if (IsViewPaneActive())
        DeleteTaskLink(GetCurrentTask(false));
    else
        RunItemCommand(GetCalendar(), ItemCmd::RemoveLink);
}

void CCalendarView::OnGoToLink()
{
    LogUserAction("Go to link");
    if (IsCurrentItemReadOnly()) {
        wxBell();
        return;
    }
    if (!IsViewPaneActive()) {
        RunItemCommand(GetCalendar(), ItemCmd::GoToLink);
        return;
    }
    // A placeholder line is accepted here, because the pending link can be followed from it even
    // though it has no link or text of its own.
    CTask* task = GetCurrentTask(true);
    CCalendarData* calendar = GetCalendar();
    if (!task || !calendar)
        return;
    // The target is chosen in a fixed order: the task's own link id, then the bracketed text, then
    // the link id used last. A task with id 7 goes to 7 whatever its text says; a placeholder has
    // neither, so it takes CurrentLinkId. If that is 0 as well, GoToLinkText receives empty text
    // and returns without searching.
    std::uint32_t link = task->GetLinkId();
    const std::string text = task->IsEmpty() ? std::string() : BracketedLinkText(task->GetText());
    if (!link && text.empty())
        link = CElementData::CurrentLinkId;
    if (link)
        GoToLinkId(link);
    else
        GoToLinkText(text);
}

// Needs a non-zero id and an existing calendar; OnGoToLink checks both before calling.
void CCalendarView::GoToLinkId(std::uint32_t link)
{
    CCalendarData* calendar = GetCalendar();
    COurWaitCursor wait("Looking for link ...");
    bool passed = false;
    // The search goes on from the calendar first, and only when that yields nothing is the whole
    // tree searched from its root. The passed flag goes into the second search as the first one
    // left it.
    CElementData* found = calendar->FindNextByLinkId(link, calendar, &passed);
    if (!found)
        if (CElementData* root = CElementModel::GetRootFile())
            found = root->FindNextByLinkId(link, nullptr, &passed);
    // Remembered before the result is tested, so the id stays the pending link even when nothing
    // carries it.
    CElementData::CurrentLinkId = link;
    if (!found) {
        wxBell();
        return;
    }
    // The calendar gives up its own window only when the jump leads to another item.
    if (found != calendar)
        calendar->UnpinIfPinned();
    found->MakeCurrent(true, false, 0);
}

// One hit is opened directly, several are shown through the Selector's filter, and none brings a
// message with the text that was looked for.
void CCalendarView::GoToLinkText(const std::string& text)
{
    CCalendarData* calendar = GetCalendar();
    CElementData* root = CElementModel::GetRootFile();
    if (!root || text.empty())
        return;
    COurWaitCursor wait("Looking for link ...");
    auto search = std::make_unique<CSearch>(root, text.c_str());
    search->SetLookIn(CSearchQuery::SF_CAPTIONS);
    // The last hit is static and would otherwise still hold the result of an earlier search, which
    // could then be opened as if it belonged to this one.
    CSearch::g_pLastSearchHit = nullptr;
    const int hits = search->Start(true, false);
    CElementData* hit = CSearch::g_pLastSearchHit;
    // A count of one without a hit pointer is treated as not found, because the single-hit branch
    // below dereferences the pointer.
    if (hits <= 0 || (hits == 1 && !hit)) {
        SafeMessageBox(text + "\nLink not found!", Msg::IconInformation);
        return;
    }
    calendar->UnpinIfPinned();
    if (hits == 1) {
        hit->MakeCurrent(true, false, 0);
        return;
    }
    // The hits' marks are the Selector's filter; the search itself is not needed after it.
    search->ApplyResults(true, true, false);
}

void CCalendarView::OnTaskWarning(int row)
{
    LogUserAction("Edit calendar's task alarm duration");
    if (IsCurrentItemReadOnly()) {
        wxBell();
        return;
    }
    CTask* task = GetCurrentTask(false);
    if (!task || !WarningRowApplies(*task, row))
        return;
    // All changes go into the copy. Cancelling the custom dialog returns before ReplaceTask, so
    // the task keeps its old warning.
    CTask copy(*task);
    ApplyWarningRow(copy, row);
    if (row == 1) {
        // The dialog works with points in time, while the task stores a span. They are converted
        // using the occurrence on the current date: an alarm at 10:00 with a warning at 9:45
        // stores a quarter of an hour.
        const CTime alarm = task->GetStartTimeOn(m_currentDate);
        CTime warning = task->GetWarningTime(alarm);
        if (!AskCustomWarning(this, alarm, task->GetDuration(), warning))
            return;
        copy.SetCustomWarningSpan(long(alarm - warning));
    }
    ReplaceTask(task, &copy, true, true);
}

void CCalendarView::OnTaskColor(int command, int paletteColor)
{
    LogUserAction("Set calendar's task color");
    // Only the selection colour command uses paletteColor; other commands carry the index in their
    // number, so 12288 + 3 gives 3. A negative index changes nothing.
    const int index = command == kSelectionColor ? paletteColor : ColorIndexOfCommand(command);
    CCalendarData* calendar = GetCalendar();
    if (!calendar || calendar->IsReadOnlyQuick()) {
        wxBell();
        return;
    }
    if (index >= 0)
        SetTaskColor(GetCurrentTask(false), index);
}

void CCalendarView::SetTaskColor(CTask* task, int index)
{
    if (!task || task->IsEmpty())
        return;
    CTask copy(*task);
    SetTaskColorIndex(copy, index);
    ReplaceTask(task, &copy, true, true);
}

void CCalendarView::OnNewTask()
{
    if (IsCurrentItemReadOnly()) {
        wxBell();
        return;
    }
    CCalendarData* calendar = GetCalendar();
    // The current line serves as the template even when it is a placeholder. The dialog edits this
    // local value, so cancelling leaves nothing to undo.
    CTask working = NewTaskFromTemplate(GetCurrentTask(true), m_currentDate, long(CalendarSettings().dayBegin),
                                        DefaultTaskColorIndex(), GetDefaultTask());
    if (!CalendarHost().dialogs.Get().EditTaskTimes(calendar, m_currentDate, working, nullptr))
        return;
    // The calendar's list needs a task that outlives this call, so it is allocated here. When
    // AddTask gives false the task was not taken over and is still ours to delete.
    auto* task = new CTask(working);
    if (!AddTask(task, true))
        delete task;
}

void CCalendarView::OnLinkStart()
{
    LogUserAction("Start link");
    if (IsCurrentItemReadOnly()) {
        wxBell();
        return;
    }
    if (!IsViewPaneActive()) {
        RunItemCommand(GetCalendar(), ItemCmd::LinkStart);
        return;
    }
    CTask* task = GetCurrentTask(false);
    if (!task)
        return;
    // A task that is already linked keeps its id and chain; that id merely becomes the pending one
    // for the next Create Link.
    if (task->GetLinkId()) {
        CElementData::CurrentLinkId = task->GetLinkId();
        return;
    }
    CTask copy(*task);
    copy.SetLinkId();
    // The id is read from the copy before the replacement, so what becomes pending does not depend
    // on what ReplaceTask does with either task.
    const std::uint32_t link = copy.GetLinkId();
    ReplaceTask(task, &copy, true, true);
    CElementData::CurrentLinkId = link;
}

void CCalendarView::OnLinkTaskToSelector()
{
    LogUserAction("Create a link from a Calendar task to an item in the Selector");
    // Focus moves first because the link commands look at the active pane to decide between the
    // task and the calendar item.
    SetViewFocus();
    const CTask* task = GetCurrentTask(true);
    RunCommand(task && task->GetLinkId() ? kGoToLink : kCreateLink);
}

// Gives 1 when the task ends up with the link, including when it had it already, and 0 when the
// user cancels or there is no link id or task.
int CCalendarView::CreateLinkFrom(std::uint32_t link)
{
    LogUserAction("Create link");
    if (IsCurrentItemReadOnly()) {
        wxBell();
        return 0;
    }
    if (!IsViewPaneActive())
        return LinkToListedItem(link) ? 1 : 0;
    CTask* task = GetCurrentTask(true);
    if (link == 0 || !task)
        return 0;
    if (task->GetLinkId() == link)
        return 1;
    if (task->GetLinkId() != 0) {
        // Take a task with id 5 that is given 9. No moves every member of chain 5 to 9, this task
        // included, so nothing more is replaced. Yes goes on below and gives 9 to this task alone,
        // leaving the rest on 5. Any other answer changes nothing.
        const int answer = AskReplaceLinkChain();
        if (answer == Msg::IdNo) {
            // Link together: the whole old chain takes the new id.
            JoinLinkChains(task->GetLinkId(), link);
            return 1;
        }
        if (answer != Msg::IdYes)
            return 0;
    }
    // The current line may be a placeholder, which is why the default colour and the default task
    // are handed over too.
    CTask copy = LinkedTaskCopy(*task, link, DefaultTaskColorIndex(), GetDefaultTask());
    ReplaceTask(task, &copy, true, true);
    return 1;
}

void CCalendarView::OnLinkToItem(int command)
{
    const CBuiltMenu* menu = CommandsHost().window.Get().GetLinkToMenu();
    if (menu)
        CreateLinkFrom(LinkIdOfLinkToEntry(menu, command));
}

bool CCalendarView::CanCreateLink()
{
    if (!IsViewPaneActive())
        return CElementView::CanCreateLink();
    return GetCurrentTask(false) != nullptr && !IsCurrentItemReadOnly();
}

void CCalendarView::OnSplitCalendar()
{
    LogUserAction("Split the calendar");
    if (CCalendarData* calendar = GetCalendar(); calendar && !calendar->IsReadOnly(true))
        calendar->SplitBefore(m_currentDate);
}

void CCalendarView::OnEscapeKeyUp()
{
    // A pinned-up calendar has a frame of its own; its close takes the calendar out of it.
    if (wxFrame* own = GetPinWindow())
        own->Close();
}

void CCalendarView::CloseOnEscape()
{
    // A calendar in its own window closes that window whichever pane is active; edit mode is left
    // only when the calendar's pane has the focus.
    if (GetPinWindow())
        OnEscapeKeyUp();
    else if (IsViewPaneActive())
        RequestExitEditMode();
}

void CCalendarView::OnTaskProperties()
{
    LogUserAction("Calendar task properties...");
    CCalendarData* calendar = GetCalendar();
    if (!calendar || calendar->IsReadOnlyQuick()) {
        wxBell();
        return;
    }
    CTask* task = GetCurrentTask(false);
    if (!task)
        return;
    // The dialog edits a copy and also receives the original task, which stays untouched unless
    // the dialog is confirmed.
    CTask working(*task);
    if (CalendarHost().dialogs.Get().EditTaskTimes(calendar, m_currentDate, working, task))
        ReplaceTask(task, &working, true, true);
}

void CCalendarView::OnTaskExecOptions()
{
    LogUserAction("Calendar task options...");
    CCalendarData* calendar = GetCalendar();
    if (!calendar || calendar->IsReadOnlyQuick()) {
        wxBell();
        return;
    }
    EditExecOptions(GetCurrentTask(false), std::string(), nullptr);
}

void CCalendarView::EditExecOptions(CTask* task, const std::string& text, const CExec* exec)
{
    if (CCalendarData* calendar = GetCalendar(); calendar && task)
        calendar->EditTaskProgram(task, text, exec);
}

void CCalendarView::OnLocateTaskInSelector()
{
    CCalendarData* calendar = GetCalendar();
    if (!calendar || calendar->IsReadOnlyQuick()) {
        wxBell();
        return;
    }
    CTask* task = GetCurrentTask(false);
    CCalTaskData* item = task ? calendar->GetTaskItem(task) : nullptr;
    if (!item)
        return;
    CalendarHost().alarms.Get().ShowAndBringToTop();
    if (calendar->IsPinnedUp())
        calendar->ExitEditMode();
    // The item is made current before the panes switch, and the focus call comes last because it
    // acts on whichever pane has just been made active.
    item->MakeCurrent(true, false, 0);
    IElementHost& host = ElementsHost().application.Get();
    host.SetActivePane(kSelectorPane);
    host.FocusActivePane();
}

void CCalendarView::OnDiary()
{
    LogUserAction("Open diary view");
    CCalendarData* calendar = GetCalendar();
    if (!calendar || calendar->IsReadOnly(true))
        return;
    CDiaryArray& diary = calendar->GetDiary();
    const COneDayDiaryEntry* entry = diary.FindEntry(m_currentDate);
    std::string text = entry ? entry->GetText() : std::string();
    // The dialog edits a copy of the text, empty when the date has no entry. The quick read-only
    // state does not stop the command here; it is passed on to the dialog.
    const int answer = CalendarHost().dialogs.Get().EditDiary(calendar, m_currentDate, text, calendar->IsReadOnlyQuick());
    if (answer == 1)
        diary.SetText(m_currentDate, text);
    else if (answer == kDiaryDeleted)
        diary.DeleteRange(m_currentDate, CCalDate());
    else
        return;
    // Reached only after the entry was stored or deleted; every other answer has returned, so
    // closing the dialog without a change does not mark the calendar as changed.
    calendar->SetChanged(true, true);
    m_dateWindow->Refresh();
    UpdateButtons();
}

// The output values are written only where they apply: checked for the warning rows, checkIndex
// for the colour. The caller must therefore set them beforehand, and must look elsewhere for the
// state when the result is false.
bool CCalendarView::UpdateTaskCommand(int command, bool& enabled, bool& checked, int& checkIndex)
{
    CTask* task = GetCurrentTask(false);
    const bool real = task && !task->IsEmpty();
    if (command == kChangeIntoDb) {
        enabled = false;
        return true;
    }
    if (command == kDiary) {
        CCalendarData* calendar = GetCalendar();
        // A read-only calendar still offers the diary on a date that has an entry, so it can be
        // read.
        enabled = calendar && (!IsCurrentItemReadOnly() || calendar->GetDiary().FindEntry(m_currentDate) != nullptr);
        return true;
    }
    if (command == kTaskProperties || command == kTaskExecOptions || command == kLocateInSelector) {
        enabled = task && !IsCurrentItemReadOnly();
        return true;
    }
    if (command == kLinkStart) {
        if (!IsViewPaneActive())
            return false;
        enabled = real && !IsCurrentItemReadOnly();
        return true;
    }
    if (command == kCreateLink) {
        if (!IsViewPaneActive())
            return false;
        enabled = CanCreateLink() && CElementData::CurrentLinkId != 0;
        return true;
    }
    if (command == kSplitCalendar) {
        CCalendarData* calendar = GetCalendar();
        enabled = PassesCommandGate(command) && calendar && calendar->CanDo(Op::Split);
        return true;
    }
    if (command == kDeleteSelection) {
        // Deleting the calendar item itself is the Selector's; a locked calendar deletes nothing.
        CCalendarData* calendar = GetCalendar();
        const bool itemPane = calendar && calendar == CElementData::CurrentElement && IsViewPaneActive();
        if (!calendar || !(itemPane || calendar->HasState(State::HoldsLockSlot)))
            return false;
        enabled = false;
        return true;
    }
    if (command == kRemoveLink || command == kGoToLink) {
        if (!IsViewPaneActive())
            return false;
        enabled = real && HasTaskLink(*task) && (command == kGoToLink || !IsCurrentItemReadOnly());
        return true;
    }
    if (InRange(command, kWarningCommandBase, kWarningCommandBase + kWarningRowCount - 1)) {
        enabled = real;
        // The row is the command's distance from the base, so base + 2 is compared with row 2.
        // Unit and count must both match, since rows may share one of them.
        checked = real && task->GetWarningUnit() == WarningRow(command - kWarningCommandBase).kind &&
                  task->GetWarningCount() == WarningRow(command - kWarningCommandBase).amount;
        return true;
    }
    if (command == kSelectionColor) {
        enabled = real;
        checkIndex = real ? int(task->GetFlags() & TF_COLOR_MASK) : kDefaultTaskColorIndex;
        return true;
    }
    return false;
}

bool CCalendarView::CopyDiaryRange(const CCalDate& first, const CCalDate& last, COleDataSource& target)
{
    CCalendarData* calendar = GetCalendar();
    if (!calendar)
        return false;
    std::vector<const COneDayDiaryEntry*> entries;
    const CDiaryArray& diary = calendar->GetDiary();
    for (int i = 0; i < diary.GetSize(); ++i)
        if (diary.GetAt(i)->GetDate().IsWithin(first, last))
            entries.push_back(diary.GetAt(i));
    if (entries.empty())
        return false;
    // The order of the diary array is not relied on; the copied text runs from the earliest date
    // to the latest. The pointers still belong to the diary.
    std::sort(entries.begin(), entries.end(),
              [](const COneDayDiaryEntry* a, const COneDayDiaryEntry* b) { return a->GetDate() < b->GetDate(); });
    // 14-point Times New Roman, the date bold and underlined, then the default font.
    std::string text;
    for (const COneDayDiaryEntry* entry : entries) {
        std::string body = entry->GetText();
        // Lines in this text end with a carriage return alone, so "a\r\nb" becomes "a\rb".
        body.erase(std::remove(body.begin(), body.end(), '\n'), body.end());
        // The literals are split on purpose: a hex escape takes in every hex digit that follows,
        // so "\x01" joined to "F14" or "\x02" joined to "Diary" would be read as a different
        // character.
        text += "\x01" "F14-:Times New Roman" "\x02" "Diary for " "\x01" "F14NBU:Times New Roman" "\x02" +
                FormatDate(entry->GetDate(), false) + "\x01" "F---:-" "\x02" "\r" + body + "\r\r";
    }
    // A temporary document turns the marked-up text into clipboard formats. It copies only its
    // selection, hence SelectAll first.
    CDocData document;
    document.SetText(text, false);
    document.SelectAll();
    SetCopying(1);
    // The result is kept in a variable so that the copying state is reset before returning,
    // whether or not the copy succeeded.
    const bool copied = document.CopySelectionToDataSource(target);
    SetCopying(0);
    return copied;
}
