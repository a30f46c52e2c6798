/*
 * Keeps the Selector tree of date topics and task items in step with the tasks of a calendar.
 * Insertion and lookup go down from a topic, at each level choosing the child whose period holds
 * the task's start day, until they reach the level that holds task items; insertion creates
 * missing topics on the way. The calendar and the date topics share this code through CCalTopic,
 * with GetTopic giving the collection to work on. The table of shown levels decides which topics
 * are created and how they are titled.
 */
#include "calendar/CalTopic.h"

#include "calendar/CalData.h"
#include "calendar/CalTaskData.h"
#include "calendar/CalDataTaskList.h"
#include "elements/ElementsHost.h"
#include "foundation/AppUtil.h"

// Set from the options and read by the Selector's lines: user-interface thread only.
std::array<bool, kCalLevelCount> g_CalShownLevels = {true, true, true, false, true};

void SetCalShownLevels(bool showTasksInSelector)
{
    // Changes the table alone: topics already built keep their level until the tree is built
    // again. With false only entry 0 stays on, so no date level follows the calendar.
    g_CalShownLevels = {true, showTasksInSelector, showTasksInSelector, false, showTasksInSelector};
}

// With the tasks shown, level 2 leads to 4 because entry 3 is off, and 4 leads to -1, the end.
int NextShownCalLevel(int level)
{
    for (int next = level + 1; next < kCalLevelCount; ++next)
        if (g_CalShownLevels[size_t(next)]) return next;
    return -1;
}

CCalTopic* AsCalTopic(CElementData* element)
{
    if (!element) return nullptr;
    if (CCalendarData* calendar = element->AsCalendar()) return calendar;
    // Date topics alone have the kind's type code.
    if (element->GetTypeCode() != ET_CALENDAR_TOPIC) return nullptr;
    // The cast is unchecked and rests on the type code. It goes through CCalTopicData because
    // CCalTopic is a second base, at another address than the element.
    return static_cast<CCalTopicData*>(element);
}

namespace {
// The task counts in the titles of the topics above changed.
void RefreshTitlesFrom(CElementData* element)
{
    CCalendarData* calendar = nullptr;
    // The calendar is found first, as refreshing even the lowest line needs it.
    for (CElementData* at = element; at && !calendar; at = at->GetParentElement()) calendar = at->AsCalendar();
    for (CElementData* at = element; at; at = at->GetParentElement()) {
        RefreshCalendarLine(calendar, at);
        if (at->AsCalendar()) break;
    }
}
} // namespace

CCalendarData* CCalTopic::GetCalendar()
{
    CCollectionData* topic = GetTopic();
    // Climbs one topic at a time. A date topic that is not in a calendar's tree gives null, which
    // callers must expect.
    CCalTopic* above = topic ? AsCalTopic(topic->GetParentElement()) : nullptr;
    if (!above) {
        ASSERT_FAILED();
        return nullptr;
    }
    return above->GetCalendar();
}

bool CCalTopic::InsertTaskItem(CTask* task)
{
    if (!task) return false;
    if (GetLevel() == CL_CALENDAR && !task->IsValid()) {
        ASSERT_FAILED();
        return false;
    }
    // The start day once: each date topic on the way compares it with its period.
    CCalDate day;
    if (task->GetStart().GetTime() != 0) day = task->GetStartDate();
    return InsertTaskItemOn(task, day);
}

bool CCalTopic::InsertTaskItemOn(CTask* task, const CCalDate& day)
{
    CCollectionData* topic = GetTopic();
    if (HoldsTaskItems()) {
        // Task items earliest first: after the last one that orders at or before the task.
        int place = 0;
        for (int i = topic->GetChildCount(1) - 1; i >= 0; --i) {
            CElementData* child = topic->GetChild(i, 1);
            CCalTaskData* item = child ? child->AsCalTask() : nullptr;
            // Equal tasks count as "at or before", so a new one goes after those already there. If
            // it equals the item at index 1 of three, its place is 2.
            if (item && item->GetTask() && CTaskList::CompareTasks(*task, *item->GetTask()) >= 0) {
                place = i + 1;
                break;
            }
        }
        auto* item = new CCalTaskData;
        // The item borrows the task, so deleting it after a failed insertion leaves the task to
        // the caller.
        item->SetTask(task, false);
        if (!InsertItemAt(place, item)) {
            delete item;
            return false;
        }
        RefreshTitlesFrom(topic);
        return true;
    }
    // Date topics latest first.
    int place = 0;
    for (int i = topic->GetChildCount(1) - 1; i >= 0; --i) {
        CCalTopic* child = AsCalTopic(topic->GetChild(i, 1));
        if (!child) continue;
        // The walk starts at the earliest topic. With 2024 and 2022 present and a day in 2023,
        // 2022 gives 1 and is passed, 2024 gives -1 and the place becomes 1, between the two.
        const int order = child->CompareDay(day);
        if (order == 0) return child->InsertTaskItemOn(task, day);
        if (order < 0) {
            place = i + 1;
            break;
        }
    }
    const int level = NextShownCalLevel(GetLevel());
    const CCalDate date = day;
    if (level < 0 || !date.IsValid()) {
        ASSERT_FAILED();
        return false;
    }
    auto* dateTopic = new CCalTopicData(level, date);
    // The new topic joins the tree before it is filled, so that the title refresh at the end can
    // climb from it to the calendar.
    if (!InsertItemMarked(place, dateTopic)) {
        delete dateTopic;
        return false;
    }
    return dateTopic->InsertTaskItemOn(task, day);
}

CCalTaskData* CCalTopic::FindTaskItem(const CTask* task)
{
    if (!task) return nullptr;
    // The start day once: each date topic on the way compares it with its period.
    CCalDate day;
    if (task->GetStart().GetTime() != 0) day = task->GetStartDate();
    return FindTaskItemOn(task, day);
}

CCalTaskData* CCalTopic::FindTaskItemOn(const CTask* task, const CCalDate& day)
{
    // The search follows the task's present start day, so an item must be looked up before that
    // day is changed; afterwards the walk would go down the wrong branch.
    if (CompareDay(day) != 0) return nullptr;
    CCollectionData* topic = GetTopic();
    if (HoldsTaskItems()) {
        for (int i = 0; i < topic->GetChildCount(1); ++i) {
            CElementData* child = topic->GetChild(i, 1);
            CCalTaskData* item = child ? child->AsCalTask() : nullptr;
            if (item && item->GetTask() == task) return item;
        }
        return nullptr;
    }
    for (int i = 0; i < topic->GetChildCount(1); ++i)
        if (CCalTopic* child = AsCalTopic(topic->GetChild(i, 1)); child && child->CompareDay(day) == 0)
            return child->FindTaskItemOn(task, day);
    return nullptr;
}

bool CCalTopic::RemoveTaskItem(const CTask* task)
{
    CCalTaskData* item = FindTaskItem(task);
    if (!item) return false;
    CCollectionData* parent = item->GetParent();
    CCalTopic* holder = AsCalTopic(parent);
    if (!holder) return false;
    holder->RemoveItemAt(parent->IndexOf(item, 1));
    // A date topic left without items goes too, and so do the ones above it.
    while (holder->GetLevel() != CL_CALENDAR && parent->GetChildCount(1) == 0) {
        // Read before the removal, which deletes the topic that parent points to. Removing the
        // only task of a year takes its day, month and year topics in turn and stops at the
        // calendar.
        CCollectionData* above = parent->GetParent();
        CCalTopic* aboveTopic = AsCalTopic(above);
        if (!aboveTopic) break;
        aboveTopic->RemoveItemAt(above->IndexOf(parent, 1));
        parent = above;
        holder = aboveTopic;
    }
    // By now parent is the lowest topic that remains, so no deleted one is touched.
    RefreshTitlesFrom(parent);
    return true;
}

void CCalTopic::RemoveEmptyDateTopics()
{
    CCollectionData* topic = GetTopic();
    // Goes backwards because a removal shifts the indexes after it. Each child is tidied before it
    // is counted.
    for (int i = topic->GetChildCount(1) - 1; i >= 0; --i) {
        CElementData* child = topic->GetChild(i, 1);
        CCalTopic* childTopic = AsCalTopic(child);
        if (!childTopic) continue;
        childTopic->RemoveEmptyDateTopics();
        if (childTopic->CountTaskItems() == 0) RemoveItemAt(i);
    }
}

void CCalTopic::CollectTaskItems(std::vector<CCalTaskData*>& items)
{
    CCollectionData* topic = GetTopic();
    // Backwards order gives the earliest topics first but the latest task first within a day. The
    // last item collected is thus the first task of the latest topic.
    for (int i = topic->GetChildCount(1) - 1; i >= 0; --i) {
        CElementData* child = topic->GetChild(i, 1);
        if (auto* item = dynamic_cast<CCalTaskData*>(child))
            items.push_back(item);
        else if (CCalTopic* below = AsCalTopic(child))
            below->CollectTaskItems(items);
    }
}

int CCalTopic::CountTaskItems()
{
    int count = 0;
    CCollectionData* topic = GetTopic();
    for (int i = 0; i < topic->GetChildCount(1); ++i) {
        CElementData* child = topic->GetChild(i, 1);
        if (dynamic_cast<CCalTaskData*>(child))
            ++count;
        else if (CCalTopic* below = AsCalTopic(child))
            count += below->CountTaskItems();
    }
    return count;
}

// Goes by the table of levels, not by the actual parent, so it also works for a topic not yet
// inserted.
int CCalTopic::GetLevelAbove() const
{
    for (int level = GetLevel() - 1; level >= 0; --level)
        if (g_CalShownLevels[size_t(level)]) return level;
    return -1;
}

bool CCalTopic::MoveTaskToBeginDate(CTask* task)
{
    const CCalDate begin = GetBeginDate();
    // With an empty first day the task keeps its date.
    if (task && !begin.IsEmpty()) task->MoveToDate(begin);
    return true;
}

bool CCalTopic::ShiftTasks(const std::vector<CCalTaskData*>& items, const CCalDate& reference)
{
    const CCalDate begin = GetBeginDate();
    if (begin.IsEmpty() || reference.IsEmpty()) return true;
    // One shift for all tasks keeps their distances. From 1 March to 1 April it is 31 days: 5
    // March becomes 5 April, and 31 March becomes 1 May.
    const long days = CalDateToDays(begin) - CalDateToDays(reference);
    for (CCalTaskData* item : items) {
        CTask* task = item->GetTask();
        // Stops at the first item without an owned task, with those before it already moved.
        // TakeTasksFrom has ruled this out beforehand through CanAcceptChild.
        if (!task || !item->OwnsTask()) return false;
        task->MoveToDate(task->GetStartDate() + int(days));
    }
    return true;
}
