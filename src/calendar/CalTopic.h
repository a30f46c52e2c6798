// The tree the calendar item and its date topics share: which date levels are shown, where a
// task's item goes (date topics made on the way), finding, removing, collecting and counting task
// items, and moving tasks dropped on a date.
#pragma once

#include <array>
#include <vector>

#include "foundation/CalDate.h"

class CCalendarData;
class CCalTaskData;
class CCollectionData;
class CElementData;
class CTask;

// Levels: 0 the calendar, 1 year, 2 month, 3 week, 4 day.
enum CalLevel : int { CL_CALENDAR = 0, CL_YEAR = 1, CL_MONTH = 2, CL_WEEK = 3, CL_DAY = 4 };
constexpr int kCalLevelCount = 5;

// Which levels hold date topics or task items; level 0 is always on.
extern std::array<bool, kCalLevelCount> g_CalShownLevels;
// ShowTasksInSelector on: every level but the week; off: the calendar alone.
void SetCalShownLevels(bool showTasksInSelector);
// The first shown level below the level, -1 when none.
int NextShownCalLevel(int level);

class CCalTopic {
public:
    virtual ~CCalTopic() = default;

    // The calendar above (the calendar answers itself).
    virtual CCalendarData* GetCalendar();
    // -1 when the start date lies before the period, 1 after it, 0 inside.
    virtual int CompareStartDate(const CCalDate& start) const = 0;
    // The same for the task's start date.
    int CompareDate(const CTask& task) const;
    virtual int GetLevel() const = 0;
    virtual CCalDate GetBeginDate() const { return CCalDate(); }
    virtual CCalDate GetEndDate() const { return CCalDate(); }
    // The plain topic removal (with deletion) and insertion, past the kinds' overrides.
    virtual bool RemoveItemAt(int index) = 0;
    virtual bool InsertItemAt(int index, CElementData* element) = 0;
    // The topic this tree node is.
    virtual CCollectionData* GetTopic() = 0;
    // As InsertItemAt; a filter-marked element marks the ancestors up to the calendar.
    virtual bool InsertItemMarked(int index, CElementData* element) = 0;

    bool InsertTaskItem(CTask* task);
    CCalTaskData* FindTaskItem(const CTask* task);
    // Removes the task's item and the date topics it leaves empty.
    bool RemoveTaskItem(const CTask* task);
    void CollectTaskItems(std::vector<CCalTaskData*>& items);
    int CountTaskItems();
    int GetLevelAbove() const;
    bool MoveTaskToBeginDate(CTask* task);
    bool ShiftTasks(const std::vector<CCalTaskData*>& items, const CCalDate& reference);
    // Removes every date topic below that holds no task item.
    void RemoveEmptyDateTopics();

protected:
    bool HoldsTaskItems() const { return NextShownCalLevel(GetLevel()) < 0; }

private:
    // The task's start date is taken once for the whole way down.
    bool InsertTaskItemOn(CTask* task, const CCalDate& start);
};

// The tree node an element is (a calendar or a date topic), null for others.
CCalTopic* AsCalTopic(CElementData* element);
