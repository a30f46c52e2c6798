/*
 * Keeps a calendar's tasks as owned pointers in display order and saves, searches, merges and
 * deletes them by date. Insertion compares tasks to find a place, and for long lists starts from
 * remembered positions (the marks) instead of the front. The marks are list iterators: they
 * survive insertions but not erasures, so code that removes nodes must clear m_marksValid. Empty
 * tasks are placeholders without an order, which the sorted searches step over and saving leaves
 * out. Where an owner is set, range deletions go through it, and it hears of changes through the
 * notifications.
 */
#include "calendar/CalDataTaskList.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "foundation/AppUtil.h"
#include "foundation/DateUtil.h"
#include "foundation/Messages.h"

KV_IMPLEMENT_SERIAL(CTaskList, CObject, 0)

namespace {

// The order without the last tie-break by object address: equal tasks keep their places.
int CompareByDayAndTime(const CTask& a, const CTask& b)
{
    // Two timed tasks compare by start, then end; a tickler and a timed task compare by day. A
    // tickler of 5 March comes after a 09:00 task of that day, since the day's midnight is not
    // later than the tickler's start, but before a task of 6 March. Empty tasks sort last among
    // ticklers and first among timed tasks with the same start.
    const bool aTickler = a.IsTickler(), bTickler = b.IsTickler();
    if (aTickler && bTickler) {
        if (a.GetStart() != b.GetStart()) return a.GetStart() < b.GetStart() ? -1 : 1;
        if (a.IsEmpty() != b.IsEmpty()) return a.IsEmpty() ? 1 : -1;
        return 0;
    }
    if (aTickler) return LocalMidnight(b.GetStartDate()) <= a.GetStart() ? 1 : -1;
    if (bTickler) return LocalMidnight(a.GetStartDate()) <= b.GetStart() ? -1 : 1;
    if (a.GetStart() != b.GetStart()) return a.GetStart() < b.GetStart() ? -1 : 1;
    if (a.IsEmpty() != b.IsEmpty()) return a.IsEmpty() ? -1 : 1;
    if (a.GetEnd() != b.GetEnd()) return a.GetEnd() < b.GetEnd() ? -1 : 1;
    return 0;
}

} // namespace

CTaskList::CTaskList(const CTaskList& other) : CObject(), m_owner(other.m_owner)
{
    // Each task is copied, so both lists can delete their own; the owner pointer is shared.
    for (const CTask* task : other.m_tasks)
        if (!task->IsEmpty()) InsertSorted(new CTask(*task));
}

CTaskList::~CTaskList()
{
    for (CTask* task : m_tasks) delete task;
}

int CTaskList::CompareDayAndTime(const CTask& a, const CTask& b) { return CompareByDayAndTime(a, b); }

int CTaskList::CompareTasks(const CTask& a, const CTask& b)
{
    // Different timed tasks with equal times get a fixed order by address and never compare as 0.
    // Equal ticklers do, as does a task with itself.
    const int order = CompareByDayAndTime(a, b);
    if (order || a.IsTickler() || b.IsTickler() || &a == &b) return order;
    return &a < &b ? -1 : 1;
}

void CTaskList::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        for (CTask* task : m_tasks)
            if (!task->IsEmpty()) task->Serialize(ar);
        // A default task has the empty flag set (0x150 contains 0x40), and reading stops at the
        // first empty task. That is why placeholders are skipped above: one written in between
        // would cut off the tasks after it.
        CTask marker;
        marker.Serialize(ar);
        return;
    }
    // Files may hold their tasks out of order; the searches rely on it.
    auto restoreOrder = [this] {
        // The sort leaves out the address tie-break, so tasks with equal times stay in the order
        // of the file. Assigning replaces the nodes, hence the marks are dropped.
        std::vector<CTask*> tasks(m_tasks.begin(), m_tasks.end());
        std::stable_sort(tasks.begin(), tasks.end(),
                         [](const CTask* a, const CTask* b) { return CompareByDayAndTime(*a, *b) < 0; });
        m_tasks.assign(tasks.begin(), tasks.end());
        m_marksValid = false;
    };
    try {
        for (;;) {
            auto task = std::make_unique<CTask>();
            task->Serialize(ar);
            if (task->IsEmpty()) break;
            // A task that is neither valid nor repairable is deleted with its pointer, and reading
            // goes on with the next one.
            if (task->IsValid() || task->Repair()) m_tasks.push_back(task.release());
        }
    } catch (...) {
        restoreOrder();
        throw;
    }
    restoreOrder();
}

int CTaskList::GetArchiveSize() const
{
    // Starts with the size of the end marker, which is written even for an empty list.
    int size = CTask().GetArchiveSize();
    for (const CTask* task : m_tasks)
        if (!task->IsEmpty()) size += task->GetArchiveSize();
    return size;
}

CTaskList::Position CTaskList::FindInsertPosition(const CTask& task, Position from)
{
    // Stops at the first task that compares greater, so a tickler goes behind its equals. A start
    // position past the right place would break the order, as nothing before it is looked at.
    for (Position it = from; it != m_tasks.end(); ++it)
        if (!(*it)->IsEmpty() && CompareTasks(**it, task) > 0) return it;
    return m_tasks.end();
}

CTaskList::Position CTaskList::InsertAt(CTask* task, Position from)
{
    // No check that the task is not listed yet: that walk through the list made every insertion
    // cost as much as the list is long.
    return m_tasks.insert(FindInsertPosition(*task, from), task);
}

bool CTaskList::InsertSorted(CTask* task)
{
    // Tasks mostly come in order: a place after the last one needs no walk through the list.
    const auto last = std::find_if(m_tasks.rbegin(), m_tasks.rend(), [](const CTask* t) { return !t->IsEmpty(); });
    if (last == m_tasks.rend() || CompareTasks(**last, *task) <= 0) {
        m_tasks.push_back(task);
        return true;
    }
    InsertAt(task, SearchStart(*task));
    ++m_insertsSinceMarks;
    return true;
}

CTaskList::Position CTaskList::SearchStart(const CTask& task)
{
    constexpr size_t kStride = 64;
    // Below 128 tasks a walk from the front is short enough to do without marks.
    if (m_tasks.size() < 2 * kStride) return m_tasks.begin();
    // Insertions widen the gaps between marks, so they are taken anew after more than 32
    // insertions per mark: with 10 marks, at the 321st.
    if (!m_marksValid || m_insertsSinceMarks > m_marks.size() * kStride / 2) {
        m_marks.clear();
        size_t index = 0;
        for (Position it = m_tasks.begin(); it != m_tasks.end(); ++it)
            if (!(*it)->IsEmpty() && index++ % kStride == 0) m_marks.push_back(it);
        m_marksValid = true;
        m_insertsSinceMarks = 0;
    }
    // The last mark that does not lie after the task.
    const auto after = std::partition_point(m_marks.begin(), m_marks.end(),
                                            [&task](Position mark) { return CompareTasks(**mark, task) <= 0; });
    return after == m_marks.begin() ? m_tasks.begin() : *(after - 1);
}

bool CTaskList::Remove(CTask* task)
{
    // Searches by pointer, not by contents; the caller owns the task afterwards.
    auto it = std::find(m_tasks.begin(), m_tasks.end(), task);
    if (it == m_tasks.end()) {
        ASSERT_FAILED();
        return false;
    }
    m_tasks.erase(it);
    m_marksValid = false;
    return true;
}

void CTaskList::RemoveAllTasks(bool deleteTasks)
{
    // Without deleteTasks the pointers are only forgotten, and the tasks must have another owner.
    if (deleteTasks)
        for (CTask* task : m_tasks) delete task;
    m_tasks.clear();
    m_marksValid = false;
    NotifyChanged();
}

bool CTaskList::ReplaceTask(CTask* oldTask, CTask* newTask)
{
    // A handheld calendar refuses before anything changes.
    if (newTask && m_owner && m_owner->IsHandheldSyncTarget()) {
        const std::string reason = newTask->GetHandheldCompatibilityText();
        if (!reason.empty()) {
            SafeMessageBox(reason, Msg::Ok | Msg::IconStop);
            return false;
        }
    }
    // At the same day and time the old task keeps its place: it takes the new contents there.
    if (oldTask && newTask && CompareDayAndTime(*oldTask, *newTask) == 0) {
        *oldTask = *newTask;
        // No node moves, so positions and marks stay valid; newTask remains the caller's.
        return true;
    }
    if (oldTask) {
        // The old task is taken out, rewritten and inserted again, so its place fits the new times
        // while pointers to it stay valid.
        if (!Remove(oldTask)) return false;
        if (!newTask) {
            delete oldTask;
            return true;
        }
        *oldTask = *newTask;
        InsertSorted(oldTask);
        return true;
    }
    if (newTask) InsertSorted(newTask);
    return true;
}

void CTaskList::AddTasksFrom(const CTaskList& other)
{
    const bool handheld = m_owner && m_owner->IsHandheldSyncTarget();
    // Each search resumes at the task just inserted, which works because the other list is in
    // order too. A task the handheld refuses is reported and skipped; the rest are still added.
    Position from = m_tasks.begin();
    for (const CTask* task : other.m_tasks) {
        if (task->IsEmpty()) continue;
        if (handheld) {
            const std::string reason = task->GetHandheldCompatibilityText();
            if (!reason.empty()) {
                SafeMessageBox(reason, Msg::Ok | Msg::IconStop);
                continue;
            }
        }
        from = InsertAt(new CTask(*task), from);
    }
}

CTaskList::Position CTaskList::GetFirstTaskPosition()
{
    return std::find_if(m_tasks.begin(), m_tasks.end(), [](const CTask* t) { return !t->IsEmpty(); });
}

CTaskList::Position CTaskList::GetNextTaskPosition(Position position)
{
    if (position == m_tasks.end()) return position;
    return std::find_if(std::next(position), m_tasks.end(), [](const CTask* t) { return !t->IsEmpty(); });
}

CTaskList::Position CTaskList::FindTaskOn(const CCalDate& date, Position from)
{
    const bool today = date == GetToday();
    for (Position it = from; it != m_tasks.end(); ++it) {
        const CTask& task = **it;
        if (task.IsEmpty()) continue;
        // Tasks are ordered by day, so none after this one can have started by the date.
        if (task.GetStartDate() > date) break;
        if (task.OccursOn(date)) return it;
        if (!today || !task.IsTickler()) continue;
        if (const CTaskRecurrence* rule = task.GetRecurrence()) {
            // On today's date an unfinished tickler from an earlier day is found too. With weekly
            // occurrences on 3 and 10 March and today the 12th, one done through the 3rd is
            // returned, one done through the 10th is not.
            const CCalDate done = rule->DoneThrough();
            if (done.IsEmpty() || done < task.LastOccurrenceOnOrBefore(date - 1)) return it;
        } else if (!(task.GetFlags() & TF_DONE)) {
            return it;
        }
    }
    return m_tasks.end();
}

CTaskList::Position CTaskList::FindTaskStartingAt(CTime time, Position from)
{
    // Accepts a later start as well as an exact one, and does not skip placeholders.
    return std::find_if(from, m_tasks.end(), [time](const CTask* t) { return t->GetStart() >= time; });
}

CTaskList::Position CTaskList::FindEqualTask(const CTask& task)
{
    return std::find_if(m_tasks.begin(), m_tasks.end(), [&task](const CTask* t) { return t->Equals(task); });
}

CTaskList::Position CTaskList::FindByHandheldId(std::uint32_t id)
{
    return std::find_if(m_tasks.begin(), m_tasks.end(), [id](const CTask* t) { return t->GetHandheldId() == id; });
}

CTaskList::Position CTaskList::FindByHandheldPosition(std::uint32_t position)
{
    return std::find_if(m_tasks.begin(), m_tasks.end(),
                        [position](const CTask* t) { return t->GetHandheldPosition() == position; });
}

CTaskList::Position CTaskList::FindTaskInDateRange(const CCalDate& from, const CCalDate& to, Position start)
{
    // Looks for dates written in the tasks' text, not for the days the tasks stand on.
    return std::find_if(start, m_tasks.end(), [&](const CTask* t) { return t->MentionsDateIn(from, to); });
}

CCalDate CTaskList::FindNextTaskDateAfter(const CCalDate& date) const
{
    // Serves as "nothing found" and as upper limit: a date from 1 January 2036 on gives the empty
    // date.
    const CCalDate none(1, 1, 2036);
    CCalDate next = none;
    for (const CTask* task : m_tasks) {
        if (task->IsEmpty()) continue;
        const CCalDate start = task->GetStartDate();
        if (start > date) {
            // Later tasks start no earlier, and repeating ones begun by the date were already
            // examined. If one of those gave 15 March and this task starts on the 12th, the 12th
            // wins.
            next = std::min(next, start);
            break;
        }
        const CTaskRecurrence* rule = task->GetRecurrence();
        if (!rule || rule->Until() <= date) continue;
        CRecurrenceCursor cursor;
        for (CCalDate d = task->BeginOccurrences(cursor); !d.IsEmpty() && d < next; d = task->NextOccurrence(cursor)) {
            if (d > date) {
                next = d;
                break;
            }
        }
    }
    return next == none ? CCalDate() : next;
}

void CTaskList::DeleteTask(CTask* task)
{
    if (m_owner) {
        // The owner removes and deletes the task itself, so it must not be touched after this
        // call.
        m_owner->ReplaceTaskOfList(task, nullptr);
        return;
    }
    Remove(task);
    delete task;
}

void CTaskList::DeleteTasksInRange(const CCalDate& from, const CCalDate& to, bool keepEarlier, int mode)
{
    // The owner's replacement changes the list: work from a snapshot.
    std::vector<CTask*> tasks;
    for (CTask* task : m_tasks)
        if (task->GetStartDate() <= to) tasks.push_back(task);
    for (CTask* task : tasks) {
        const CCalDate start = task->GetStartDate();
        if (task->IsRepeating()) {
            // Mode 0 removes repeating tasks whole, so keepEarlier spares those begun before the
            // range. Other modes cut only the range's days out of them, and mode 1 leaves single
            // tasks alone.
            if (keepEarlier && mode == 0 && start < from) continue;
            if (!start.IsWithin(from, to) && !task->FirstOccurrenceOnOrAfter(from).IsWithin(from, to)) continue;
        } else if (start < from || mode == 1) {
            continue;
        }
        if (!task->IsRepeating() || mode == 0 || start >= from) {
            DeleteTask(task);
            continue;
        }
        // The exceptions go into a copy while the cursor runs over the unchanged task, which is
        // then replaced once. For a weekly task begun on 1 March and a range of 10 to 20 March,
        // only the 15th is excepted; the 22nd ends the loop. The owner does not keep the copy, so
        // it may live on the stack.
        CTask copy(*task);
        CRecurrenceCursor cursor;
        for (CCalDate d = task->FirstOccurrenceOnOrAfter(from, &cursor); d.IsWithin(from, to);
             d = task->NextOccurrence(cursor))
            copy.SetExceptionDate(d, true);
        if (m_owner)
            m_owner->ReplaceTaskOfList(task, &copy);
        else
            *task = copy;
    }
    NotifyChanged();
}

void CTaskList::CopyTasksInRange(const CCalDate& from, const CCalDate& to, CTaskList& target, bool keepEarlier) const
{
    for (const CTask* task : m_tasks) {
        if (task->IsEmpty()) continue;
        const CCalDate start = task->GetStartDate();
        if (start > to) continue;
        bool copy = false;
        if (task->IsRepeating())
            copy = (!keepEarlier || start >= from) &&
                   (start.IsWithin(from, to) || task->FirstOccurrenceOnOrAfter(from).IsWithin(from, to));
        else if (task->IsTickler())
            copy = !keepEarlier || start >= from;
        else
            copy = start >= from;
        // Copies are appended in this list's order without a search, so the target is in order
        // only if its own tasks come before them.
        if (copy) target.m_tasks.push_back(new CTask(*task));
    }
}

void CTaskList::NotifyChanged()
{
    if (m_owner) m_owner->OnTasksModified();
}

void CTaskList::NotifyOwnerChanged()
{
    if (m_owner) m_owner->OnTasksChanged();
}
