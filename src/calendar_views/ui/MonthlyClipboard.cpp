// The grid's date commands: delete dates, cut, copy and paste of whole date ranges as
// "Korvane Events" with a text listing, or of the current task alone as "Korvane Event".

#include <wx/utils.h>

#include <algorithm>
#include <memory>

#include "calendar/CalData.h"
#include "calendar/CalDataTask.h"
#include "calendar/CalDataRecurrence.h"
#include "calendar/DiaryData.h"
#include "calendar_views/DatesClipboard.h"
#include "calendar_views/ui/CalendarView.h"
#include "calendar_views/ui/DailyView.h"
#include "calendar_views/ui/MonthlyView.h"
#include "foundation/AppUtil.h"
#include "foundation/ClipFormats.h"
#include "foundation/DateUtil.h"
#include "foundation/Messages.h"
#include "platform/ui/WxCommandId.h"

namespace {
// A command added here also needs its case in IsDateCommand, IsDateCommandEnabled and
// RunDateCommand. Left out of the first, its menu state is never set by this view.
constexpr int kDeleteDates = 790;
constexpr int kCut = 57635;
constexpr int kCopy = 57634;
constexpr int kPaste = 57637;
constexpr int kDeleteSelection = 737;
constexpr int kCopyDiary = 1342;
constexpr int kDeleteRecurrent = 1720;

bool ClipboardHasEvents()
{
    const COleDataSource data = ReadClipboardDataObject();
    return data.HasFormat(ClipFormats().events) || data.HasFormat(ClipFormats().event);
}
}

// Null while the grid has no calendar view, or when the view returns no calendar. The commands
// test for it before they touch any data.
CCalendarData* CMonthlyView::Calendar() const { return m_calendarView ? m_calendarView->GetCalendar() : nullptr; }

// Both handlers are bound without an id range and so see every menu command that reaches the grid.
// Skip passes on the ones that are not date commands; without it they would end here.
void CMonthlyView::BindDateCommands()
{
    Bind(wxEVT_MENU, [this](wxCommandEvent& event) {
        if (!RunDateCommand(int(WxIdToCommand(event.GetId()))))
            event.Skip();
    });
    Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) {
        const int command = int(WxIdToCommand(event.GetId()));
        if (IsDateCommand(command))
            event.Enable(IsDateCommandEnabled(command));
        else
            event.Skip();
    });
}

bool CMonthlyView::IsDateCommand(int command)
{
    switch (command) {
    case kDeleteDates:
    case kCut:
    case kCopy:
    case kPaste:
    case kDeleteSelection:
    case kCopyDiary:
    case kDeleteRecurrent: return true;
    default: return false;
    }
}

bool CMonthlyView::IsDateCommandEnabled(int command) const
{
    CCalendarData* calendar = Calendar();
    if (!calendar)
        return false;
    switch (command) {
    case kDeleteDates:
    case kCopy:
    case kDeleteRecurrent: return true;
    case kCut:
    // Cutting and deleting change the calendar, so they are greyed when it is read-only; copying
    // stays available.
    case kDeleteSelection: return !calendar->IsReadOnlyQuick();
    case kPaste: return !calendar->IsReadOnlyQuick() && ClipboardHasEvents();
    // Enabled when at least one diary entry lies in the selected dates; the search stops at the
    // first one found.
    case kCopyDiary: {
        CCalDate first, last;
        GetSelection(first, last);
        const CDiaryArray& diary = calendar->GetDiary();
        for (int i = 0; i < diary.GetSize(); ++i)
            if (diary.GetAt(i)->GetDate().IsWithin(first, last))
                return true;
        return false;
    }
    default: return false;
    }
}

// True means the command belongs to this view, even if its handler then did nothing. False lets
// the caller pass the event on.
bool CMonthlyView::RunDateCommand(int command)
{
    switch (command) {
    case kDeleteDates: {
        LogUserAction("Delete calendar's dates");
        CCalDate first, last;
        GetSelection(first, last);
        DeleteDates(first, last);
        return true;
    }
    case kCopy: OnCopy(); return true;
    case kCut: OnCut(); return true;
    case kPaste: OnPaste(); return true;
    case kDeleteSelection: OnDeleteSelection(); return true;
    case kDeleteRecurrent: OnDeleteRecurrentTasks(); return true;
    case kCopyDiary: OnCopyDiary(); return true;
    default: return false;
    }
}

void CMonthlyView::OnDeleteSelection()
{
    LogUserAction("Calendar monthly view - delete task");
    CCalendarData* calendar = Calendar();
    if (!calendar || !m_calendarView || calendar->IsReadOnlyQuick()) {
        wxBell();
        return;
    }
    // A current task takes precedence over the selected dates: just that task is offered for
    // deletion, and the rest of the day stays.
    if (CTask* task = GetCurrentTask()) {
        m_calendarView->AskDeleteTask(task);
        return;
    }
    CCalDate first, last;
    GetSelection(first, last);
    const std::string question =
        first == last ? "Are you sure you want to delete all information on " + FormatDate(first, false) + " ?"
                      : "Are you sure you want to delete all information between " + FormatDate(first, false) +
                            " and " + FormatDate(last, false) + ", inclusive ?";
    if (SafeMessageBox(question, Msg::OkCancel | Msg::IconQuestion) != Msg::IdOk)
        return;
    DeleteDates(first, last);
    // Drops the range selection, whose contents are now gone.
    SetRangeAnchor(CCalDate());
    Refresh();
}

// Works in one of two ways. If a repeating task was highlighted by the right button, just that
// series loses its days in the selection. Otherwise the task list deletes over the whole range.
void CMonthlyView::OnDeleteRecurrentTasks()
{
    LogUserAction("Delete Recurrent tasks");
    CCalendarData* calendar = Calendar();
    if (!calendar || !m_calendarView)
        return;
    CCalDate first, last;
    GetSelection(first, last);
    // The highlight is taken and cleared before anything changes, so the grid does not keep a
    // pointer to a task that may be replaced below.
    CTask* highlighted = GetHighlightedRecurrentTask();
    SetHighlightedRecurrentTask(nullptr);
    calendar->BeginBulkChange(true);
    const std::list<CTask*>& listed = calendar->GetTaskList().Tasks();
    // The pointer is looked up in the task list by address, without being followed. A task deleted
    // since the highlight was set is therefore not read.
    const bool inCalendar = highlighted && std::find(listed.begin(), listed.end(), highlighted) != listed.end();
    if (inCalendar && highlighted->IsRepeating()) {
        // The exceptions are collected in a copy while the walk runs over the unchanged original.
        // A weekly series with days on the 3rd, 10th and 17th and a selection from the 8th to the
        // 20th gets exceptions for the 10th and 17th; the walk ends at the first date outside the
        // selection.
        CTask copy(*highlighted);
        CRecurrenceCursor cursor;
        for (CCalDate d = highlighted->FirstOccurrenceOnOrAfter(first, &cursor); d.IsWithin(first, last);
             d = highlighted->NextOccurrence(cursor))
            copy.SetExceptionDate(d, true);
        m_calendarView->ReplaceTask(highlighted, &copy, false, true);
    } else {
        calendar->GetTaskList().DeleteTasksInRange(first, last, false, 1);
    }
    calendar->EndBulkChange(true);
    OnTaskChanged();
    Refresh();
}

void CMonthlyView::OnCopyDiary()
{
    LogUserAction("Copy diary to clipboard");
    if (!m_calendarView)
        return;
    CCalDate first, last;
    GetSelection(first, last);
    auto source = std::make_unique<COleDataSource>();
    // The clipboard is replaced only if CopyDiaryRange succeeded; otherwise its old contents
    // remain.
    if (m_calendarView->CopyDiaryRange(first, last, *source))
        COleDataSource::SetClipboard(std::move(source));
}

// Asks nothing itself: OnDeleteSelection and PasteDates put their question first. An empty first
// date means there is no range, and nothing is done. The changes sit between BeginBulkChange and
// EndBulkChange, so no return may be added between the two.
void CMonthlyView::DeleteDates(const CCalDate& first, const CCalDate& last)
{
    CCalendarData* calendar = Calendar();
    if (!calendar || first.IsEmpty())
        return;
    calendar->BeginBulkChange(true);
    // Tasks starting in the range go, a series begun before it gets exceptions for its days there,
    // tasks begun before it stay.
    calendar->GetTaskList().DeleteTasksInRange(first, last, false, 2);
    calendar->GetDiary().DeleteRange(first, last);
    calendar->EndBulkChange(true);
    OnTaskChanged();
    Refresh();
}

// Returns true only when the clipboard has taken the data. OnCut relies on this and deletes
// nothing after a failed copy.
bool CMonthlyView::CopyDates(const CCalDate& first, const CCalDate& last)
{
    CCalendarData* calendar = Calendar();
    if (!calendar || first.IsEmpty())
        return false;
    const CClipFormats& formats = ClipFormats();
    CTaskList copied;
    calendar->GetTaskList().CopyTasksInRange(first, last, copied, true);
    // These pointers refer to the calendar's own entries, so the diary must not change until the
    // block and the listing are written.
    std::vector<const COneDayDiaryEntry*> entries;
    const CDiaryArray& diary = calendar->GetDiary();
    for (int i = 0; i < diary.GetSize(); ++i)
        if (diary.GetAt(i)->GetDate().IsWithin(first, last))
            entries.push_back(diary.GetAt(i));
    auto source = std::make_unique<COleDataSource>();
    // A missing version does not stop the copy; PasteDates then falls back to
    // kDatesVersionWithoutEntry.
    if (!PutArchiveVersionOnSource(*source, -1))
        TraceOut("can't put archive version on source\n");
    std::vector<BYTE> block;
    if (!WriteDatesBlock(first, copied, entries, block))
        return false;
    source->CacheGlobalData(formats.events, std::move(block));
    // The printDoneItems setting is passed to the text listing alone; the block written above does
    // not depend on it.
    PutTextOnDataSource(*source, DatesListingText(copied, entries, first, last, CalendarSettings().printDoneItems));
    return COleDataSource::SetClipboard(std::move(source));
}

void CMonthlyView::OnCopy()
{
    LogUserAction("Monthly view - copy to clipboard");
    if (CTask* task = GetCurrentTask()) {
        task->CopyToClipboard();
        return;
    }
    CCalDate first, last;
    GetSelection(first, last);
    CopyDates(first, last);
}

void CMonthlyView::OnCut()
{
    LogUserAction("Monthly view - cut to clipboard");
    CCalendarData* calendar = Calendar();
    if (!calendar || calendar->IsReadOnly(false)) {
        wxBell();
        return;
    }
    if (CTask* task = GetCurrentTask()) {
        // The copy has to succeed first, or the task would be lost from both places.
        if (!task->CopyToClipboard())
            return;
        // The link stays with the copy on the clipboard: the deleted task must not take it along.
        task->SetLinkIdValue(0);
        m_calendarView->DeleteTask(task);
        return;
    }
    CCalDate first, last;
    GetSelection(first, last);
    if (!CopyDates(first, last))
        return;
    DeleteDates(first, last);
    SetRangeAnchor(CCalDate());
}

void CMonthlyView::OnPaste()
{
    LogUserAction("Monthly view - paste from clipboard");
    CCalendarData* calendar = Calendar();
    if (!calendar || calendar->IsReadOnly(false)) {
        wxBell();
        return;
    }
    CCalDate first, last;
    GetSelection(first, last);
    PasteDates(ReadClipboardDataObject(), first, last);
}

// Takes either a range of dates or a single task; the range format wins when both are present. A
// refusal returns false, and up to the user's consent nothing in the calendar has been touched.
bool CMonthlyView::PasteDates(const COleDataSource& data, const CCalDate& first, const CCalDate& last)
{
    CCalendarData* calendar = Calendar();
    const CClipFormats& formats = ClipFormats();
    if (!calendar || !m_calendarView || first.IsEmpty())
        return false;
    const bool range = data.HasFormat(formats.events);
    if (!range && !data.HasFormat(formats.event))
        return false;
    // The data is read (and refused when damaged) before anything of the calendar changes.
    CCalDate rangeStart;
    CTaskList tasks;
    CDiaryArray diary;
    CTask single;
    if (range) {
        // Data without a version entry is read as this version; an entry that is present but
        // unreadable refuses the paste.
        std::int32_t version = kDatesVersionWithoutEntry;
        if (const std::vector<BYTE>* carried = data.GetData(formats.archiveVersion))
            if (!ReadDataSourceInt(*carried, version))
                return false;
        if (!ReadDatesBlock(*data.GetData(formats.events), version, rangeStart, tasks, diary))
            return false;
    } else if (!single.PasteFromDataObject(data) || single.IsEmpty()) {
        return false;
    }
    // Only a selection of several days is cleared, after a question. Pasting on a single day adds
    // to what is there.
    if (first != last) {
        const std::string question = "Paste OVER dates " + FormatDate(first, false) + " to " +
                                     FormatDate(last, false) + ", inclusive ?";
        if (SafeMessageBox(question, Msg::OkCancel | Msg::IconQuestion) != Msg::IdOk)
            return false;
        DeleteDates(first, last);
    }
    CDailyView* daily = m_calendarView->GetDailyList();
    if (!range) {
        auto* task = new CTask(single);
        // A single task goes to the view's current date, not to the first day of the selection.
        task->MoveToDate(m_calendarView->GetCurrentDate());
        if (!m_calendarView->AddTask(task, false))
            delete task;
        return true;
    }
    // The daily list gives up its day before tasks are added, and loads it again once tasks and
    // diary are complete.
    if (daily && daily->IsLoaded())
        daily->UnloadDay();
    // One offset shifts everything, so the spacing between days is kept: with an offset of 7, a
    // task of 12 March lands on 19 March and a diary entry of 14 March on 21 March.
    const int offset = int(PasteOffsetDays(rangeStart, first));
    std::vector<CTask*> pasted(tasks.Tasks().begin(), tasks.Tasks().end());
    // Empties the temporary list without deleting the tasks, which are still needed through the
    // pointers just copied. From here each task is either accepted by AddTask or deleted in the
    // loop.
    tasks.RemoveAllTasks(false);
    m_calendarView->BeginInsertRun();
    for (CTask* task : pasted) {
        task->MoveToDate(task->GetStartDate() + offset);
        if (!m_calendarView->AddTask(task, false))
            delete task;
    }
    m_calendarView->EndInsertRun();
    for (int i = 0; i < diary.GetSize(); ++i) {
        const COneDayDiaryEntry* entry = diary.GetAt(i);
        // A new entry is made because the date has to change and the one read belongs to the
        // temporary diary.
        calendar->GetDiary().Insert(new COneDayDiaryEntry(entry->GetDate() + offset, entry->GetText()));
    }
    if (daily && !daily->IsLoaded())
        daily->LoadDay();
    OnTaskChanged();
    Refresh();
    return true;
}
