/*
 * Keeps the sorted rows of the unfinished tasks list and acts on the tasks chosen there. Each row
 * holds an index into g_UnfinishedTasks, not a copy, so the rows must follow every insertion and
 * removal in that list through InsertEntry and RemoveEntry. CollectUnfinishedTasks looks for due
 * tasks in the open calendars, and StopUnfinishedTasks marks chosen ones done.
 */
#include "dialogs/UnfinishedTasks.h"

#include <algorithm>
#include <cctype>

#include "calendar/CalAlarmState.h"
#include "calendar/CalAlarms.h"
#include "calendar/CalData.h"
#include "calendar/CalDataTask.h"
#include "foundation/AppUtil.h"
#include "platform/AsciiText.h"

namespace {

// The pointer leads into the shared list, so use it before that list changes.
const CUnfinishedTask* Entry(int index)
{
    const auto& entries = g_UnfinishedTasks.Entries();
    if (index < 0 || index >= int(entries.size())) {
        ASSERT_FAILED();
        return nullptr;
    }
    return &entries[std::size_t(index)];
}

std::string CalendarName(const CUnfinishedTask& entry) { return entry.calendar ? entry.calendar->GetCaption() : std::string(); }

} // namespace

void CUnfinishedTaskRows::Fill()
{
    m_rows.clear();
    for (int i = 0; i < int(g_UnfinishedTasks.Entries().size()); ++i) AddLine(i);
}

int CUnfinishedTaskRows::AddLine(int entry)
{
    // Finds the first row that does not sort before the new one, so among equals the newest stands
    // on top.
    const auto at = std::find_if(m_rows.begin(), m_rows.end(), [&](int row) { return CompareEntries(row, entry) >= 0; });
    // Taken before the insertion, which invalidates the iterator.
    const int row = int(at - m_rows.begin());
    m_rows.insert(at, entry);
    return row;
}

// Call it once the entry is in the shared list, as AddLine compares its data. With rows 2, 0, 1
// and a new entry 1, the old ones become 3, 0, 2 before 1 is placed.
int CUnfinishedTaskRows::InsertEntry(int index)
{
    for (int& entry : m_rows)
        if (entry >= index) ++entry;
    return AddLine(index);
}

int CUnfinishedTaskRows::RemoveEntry(int index)
{
    const auto at = std::find(m_rows.begin(), m_rows.end(), index);
    int row = -1;
    if (at != m_rows.end()) {
        row = int(at - m_rows.begin());
        m_rows.erase(at);
    } else {
        ASSERT_FAILED();
    }
    // Closes the gap in the numbering: removing entry 0 from rows 2, 0, 1 returns row 1 and leaves
    // 1, 0. The missing-row case returns -1 but still renumbers.
    for (int& entry : m_rows)
        if (entry > index) --entry;
    return row;
}

void CUnfinishedTaskRows::SortBy(int column)
{
    if (column < 0 || column >= kColumns) return;
    m_sortColumn = column;
    // Each call flips the direction of its column, and every column remembers its own.
    m_reversed[std::size_t(column)] = !m_reversed[std::size_t(column)];
    std::stable_sort(m_rows.begin(), m_rows.end(), [this](int a, int b) { return CompareEntries(a, b) < 0; });
}

int CUnfinishedTaskRows::CompareEntries(int a, int b) const
{
    const CUnfinishedTask* x = Entry(a);
    const CUnfinishedTask* y = Entry(b);
    // A bad index compares as equal, so sorting goes on without reading a missing entry.
    if (!x || !y) return 0;
    int result = 0;
    switch (m_sortColumn) {
    case 0: result = CompareNoCaseAscii(x->task->GetText(), y->task->GetText()); break;
    case 1: result = x->start < y->start ? -1 : y->start < x->start ? 1 : 0; break;
    default: result = CompareNoCaseAscii(CalendarName(*x), CalendarName(*y)); break;
    }
    return m_reversed[std::size_t(m_sortColumn)] ? -result : result;
}

std::string CUnfinishedTaskRows::CellText(int entry, int column)
{
    const CUnfinishedTask* found = Entry(entry);
    if (!found) return std::string();
    switch (column) {
    case 0: {
        // The trimmed copy serves only to detect a blank name; otherwise the text is returned with
        // its trailing blanks.
        std::string note = found->task->GetText();
        while (!note.empty() && (note.back() == ' ' || note.back() == '\t')) note.pop_back();
        return note.empty() ? "<No name>" : found->task->GetText();
    }
    case 1: return FormatTaskWhen(*found->task);
    default: return CalendarName(*found);
    }
}

std::vector<CTask*> TasksOfRows(const std::vector<int>& rows)
{
    std::vector<CTask*> tasks;
    // The numbers are used as entry indexes, not as display positions. A task listed several times
    // is taken once, in the order first met.
    for (int row : rows)
        if (const CUnfinishedTask* entry = Entry(row); entry && std::find(tasks.begin(), tasks.end(), entry->task) == tasks.end())
            tasks.push_back(entry->task);
    return tasks;
}

int StopUnfinishedTasks(const std::vector<CTask*>& tasks)
{
    int stopped = 0;
    for (CTask* task : tasks) {
        const auto& entries = g_UnfinishedTasks.Entries();
        // Searched anew for each task, so no iterator is kept across ReplaceTask. With several
        // entries for one task, the first gives the date to mark.
        const auto at = std::find_if(entries.begin(), entries.end(), [task](const CUnfinishedTask& e) { return e.task == task; });
        if (at == entries.end() || !at->calendar) {
            ASSERT_FAILED();
            continue;
        }
        CCalendarData* calendar = at->calendar;
        CCalDate date;
        date.SetFromTime(std::time_t(at->start.GetTime()));
        CTask copy(*task);
        copy.MarkDone(true, date, true);
        // A copy that did not become done on that date is dropped, so the calendar keeps its task
        // and the count does not rise.
        if (!copy.IsDoneOn(date)) continue;
        if (calendar->ReplaceTask(task, &copy, true, true)) ++stopped;
    }
    return stopped;
}

bool CollectUnfinishedTasks()
{
    const CTime now = CTime::GetCurrentTime();
    bool any = false;
    for (CCalendarData* calendar : GetOpenCalendars()) {
        // Runs for every open calendar, even after any is true, with one shared time. The result
        // also counts entries that were listed before this call.
        FindDueTasks(*calendar, now);
        const auto& entries = g_UnfinishedTasks.Entries();
        any = any || std::any_of(entries.begin(), entries.end(),
                                 [calendar](const CUnfinishedTask& e) { return e.calendar == calendar; });
    }
    return any;
}
