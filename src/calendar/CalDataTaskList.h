// The ordered, owning list of a calendar's tasks: display order (day, timed before ticklers,
// time), its record with the end marker, and the searches, range copies and deletions.
#pragma once

#include <list>
#include <string>
#include <vector>

#include "calendar/CalDataTask.h"

// What a list asks of the item that owns it (the calendar item).
class ITaskListOwner
{
public:
    virtual ~ITaskListOwner() = default;
    // MUST: the owner's tasks changed; it marks itself modified and refreshes its Selector line.
    virtual void OnTasksModified() = 0;
    // MAY: the owner's change notification and Selector refresh; by default as OnTasksModified.
    virtual void OnTasksChanged() { OnTasksModified(); }
    // MAY: whether the owner is synchronised with the handheld datebook; by default not.
    virtual bool IsHandheldSyncTarget() const { return false; }
    // MUST: replaces or (newTask null) deletes a task of the list with undo and notification; the
    // new task stays the caller's.
    virtual bool ReplaceTaskOfList(CTask* oldTask, CTask* newTask) = 0;
};

class CTaskList : public CObject {
    KV_DECLARE_SERIAL(CTaskList)
public:
    using Position = std::list<CTask*>::iterator;

    explicit CTaskList(ITaskListOwner* owner = nullptr) : m_owner(owner) {}
    CTaskList(const CTaskList& other);
    CTaskList& operator=(const CTaskList&) = delete;
    ~CTaskList() override;

    // Reading keeps the tasks read before a damaged record (and throws); it restores the order.
    void Serialize(CArchive& ar) override;
    virtual int GetArchiveSize() const;

    ITaskListOwner* GetOwner() const { return m_owner; }
    void SetOwner(ITaskListOwner* owner) { m_owner = owner; }
    size_t GetCount() const { return m_tasks.size(); }
    Position Begin() { return m_tasks.begin(); }
    Position End() { return m_tasks.end(); }
    const std::list<CTask*>& Tasks() const { return m_tasks; }

    static int CompareTasks(const CTask& a, const CTask& b);
    // The order without the last tie-break by object: 0 for two tasks that stand at one place.
    static int CompareDayAndTime(const CTask& a, const CTask& b);
    // The list takes the task.
    bool InsertSorted(CTask* task);
    // As InsertSorted, searching from a position at or before the task's place (runs of tasks
    // added in order).
    Position InsertSortedFrom(CTask* task, Position from) { return m_tasks.insert(FindInsertPosition(*task, from), task); }
    Position FindInsertPosition(const CTask& task, Position from);
    // Takes the task out without deleting it; false when it is not in the list.
    bool Remove(CTask* task);
    void RemoveAllTasks(bool deleteTasks);
    // Empty placeholder tasks of a view go where the view puts them (no order holds among them);
    // the list takes the task, and erasing deletes it.
    Position InsertEmptyBefore(Position before, CTask* task) { return m_tasks.insert(before, task); }
    void EraseEmpty(Position position)
    {
        delete *position;
        m_tasks.erase(position);
        m_marksValid = false;
    }
    // Without an old task the list takes the new one; otherwise the old one takes its contents.
    bool ReplaceTask(CTask* oldTask, CTask* newTask);
    void AddTasksFrom(const CTaskList& other);

    Position GetFirstTaskPosition();
    Position GetNextTaskPosition(Position position);
    // Searches from the given position (inclusive); End() for none.
    Position FindTaskOn(const CCalDate& date, Position from);
    Position FindTaskStartingAt(CTime time, Position from);
    Position FindEqualTask(const CTask& task);
    Position FindByHandheldId(std::uint32_t id);
    Position FindByHandheldPosition(std::uint32_t position);
    virtual Position FindTaskInDateRange(const CCalDate& from, const CCalDate& to, Position start);
    CCalDate FindNextTaskDateAfter(const CCalDate& date) const;

    void DeleteTasksInRange(const CCalDate& from, const CCalDate& to, bool keepEarlier, int mode);
    void CopyTasksInRange(const CCalDate& from, const CCalDate& to, CTaskList& target, bool keepEarlier) const;

    void NotifyChanged();
    void NotifyOwnerChanged();

private:
    Position InsertAt(CTask* task, Position from);
    void DeleteTask(CTask* task);

    // A place at or before the task's own from which a search finds it in few steps.
    Position SearchStart(const CTask& task);

    ITaskListOwner* m_owner = nullptr;
    std::list<CTask*> m_tasks;
    // Every so many tasks of the list (empty ones left out), in order. Erasing makes them invalid;
    // insertions only widen their gaps, and they are taken anew when those grew wide.
    std::vector<Position> m_marks;
    size_t m_insertsSinceMarks = 0;
    bool m_marksValid = false;
};
