// A calendar inside a Syncbase: the stamps of its tasks, the two-way merge of two copies, the
// plain topics of the linear tree, and the calendar's share of the handheld datebook.

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "calendar/CalData.h"
#include "calendar/CalendarHost.h"
#include "calendar/Exec.h"
#include "commands/InsertCommands.h"
#include "elements/ElementModel.h"
#include "elements/ElementsHost.h"
#include "elements/SyncItem.h"
#include "foundation/AppUtil.h"
#include "foundation/Messages.h"
#include "topics/CollData.h"
#include "topics/ElementFactory.h"

// User-interface thread only, as every synchronisation.
bool g_SyncBookkeepingOn = false;

namespace {

// Stamp words.
constexpr int kStampTime = 0;
constexpr int kStampYear = 1;
// Words 3 and 4 form a task's identity: the Syncbase that issued the number, and the number
// itself. Word 5 is the generation, which is compared with the counters other Syncbases remember.
constexpr int kStampBase = 3;
constexpr int kStampNumber = 4;
constexpr int kStampGeneration = 5;

const CSyncItem* RecordOf(const CElementData* item)
{
    return item ? dynamic_cast<const CSyncItem*>(item->GetSyncItem()) : nullptr;
}

// The Syncbase holding the item: the first root record up the tree; none when a record is missing
// on the way.
CElementData* SyncbaseOf(CElementData* item)
{
    for (CElementData* e = item; e; e = e->GetParentElement()) {
        const CSyncItem* record = RecordOf(e);
        if (!record) return nullptr;
        if (record->IsRoot()) return e;
    }
    return nullptr;
}

// The words of a stamp made now: local time packed into word 0, the year into word 1.
CSyncStamp FreshStamp()
{
    CSyncStamp stamp{};
    const CTime now = CTime::GetCurrentTime();
    // Second, minute, hour, day and month start at bits 0, 7, 14, 20 and 26: 14:30:05 on March 9
    // gives 0x0C938F05. Apart from the year the other words stay 0, so the stamp has no identity
    // yet.
    stamp[kStampTime] = DWORD(now.GetSecond()) | DWORD(now.GetMinute()) << 7 | DWORD(now.GetHour()) << 14 |
                        DWORD(now.GetDay()) << 20 | DWORD(now.GetMonth()) << 26;
    stamp[kStampYear] = DWORD(now.GetYear()) & 0x1FFF;
    return stamp;
}

void SetStampWord(CTask* task, int word, DWORD value)
{
    CSyncStamp stamp = *task->GetSyncStamp();
    stamp[size_t(word)] = value;
    task->SetSyncStamp(&stamp);
}

// "%H:%M %A, %B %d, %Y" with the English names of the compact date.
std::string FormatStart(CTime time)
{
    char clock[8];
    std::snprintf(clock, sizeof clock, "%02d:%02d ", time.GetHour(), time.GetMinute());
    CCalDate date;
    date.SetFromTime(time.GetTime());
    return clock + date.Format("%A, %B %d, %Y");
}

DWORD StampWord(const CTask* task, int word) { return (*task->GetSyncStamp())[size_t(word)]; }

std::vector<CTask*> RealTasks(CTaskList& list)
{
    std::vector<CTask*> tasks;
    for (CTask* task : list.Tasks())
        if (!task->IsEmpty()) tasks.push_back(task);
    return tasks;
}

// Both words count, since two Syncbases issue their numbers independently and may both have
// reached 7. Both tasks must be stamped.
bool SameIdentity(const CTask* a, const CTask* b)
{
    return StampWord(a, kStampBase) == StampWord(b, kStampBase) && StampWord(a, kStampNumber) == StampWord(b, kStampNumber);
}

std::uint32_t GenerationOf(const CElementData* calendar)
{
    const CSyncItem* record = RecordOf(calendar);
    return record ? record->modCounter : 0;
}

// A copy of the task, its generation one above the calendar's record when raise is set (the
// copy goes to the other side). A program that came from the other side keeps its definition but
// never starts on an alarm here.
std::unique_ptr<CTask> CopyFor(const CTask* task, const CCalendarData* calendar, bool raise)
{
    // The copy keeps its identity words, which lets the next merge pair the two sides again. The
    // calendar passed in is the one that receives the copy.
    auto copy = std::make_unique<CTask>(*task);
    if (raise) {
        SetStampWord(copy.get(), kStampGeneration, GenerationOf(calendar) + 1);
        if (CExec* exec = copy->GetExec()) exec->m_runOnAlarm = false;
    }
    return copy;
}

// Every non-empty task stamped and no identity held twice.
void PrepareForMerge(CCalendarData& calendar)
{
    // Of two tasks with one identity, the one met first gets a new number; when the loop reaches
    // the other, no twin is left and it keeps the old one.
    for (CTask* task : RealTasks(calendar.GetTaskList())) {
        if (!task->GetSyncStamp())
            calendar.StampTask(task, true);
        else if (calendar.FindTaskWithSameIds(task))
            calendar.AssignSyncIds(task);
    }
}

// The merged list in place of the calendar's tasks; tasks without an item number are dropped.
void ReplaceAllTasks(CCalendarData& calendar, std::vector<std::unique_ptr<CTask>>& tasks)
{
    calendar.BeginBulkChange(true);
    CTaskList& list = calendar.GetTaskList();
    list.RemoveAllTasks(true);
    // The list takes over each inserted task through release(); the skipped ones stay with their
    // unique_ptr and are freed with the vector.
    for (std::unique_ptr<CTask>& task : tasks)
        if (task->GetSyncStamp() && StampWord(task.get(), kStampNumber) != 0) list.InsertSorted(task.release());
    calendar.EndBulkChange(true);
    calendar.SetChanged(true, true);
}

} // namespace

// The fresh stamp goes on first, since AssignSyncIds and SetStampWord both need one to work on. A
// generation one above the calendar's counter makes the task count as changed for a Syncbase that
// last saw that counter.
void CCalendarData::StampTask(CTask* task, bool newIdentity)
{
    if (!task) return;
    const CSyncStamp stamp = FreshStamp();
    task->SetSyncStamp(&stamp);
    if (newIdentity) AssignSyncIds(task);
    const CSyncItem* record = RecordOf(this);
    ASSERT(record);
    if (record) SetStampWord(task, kStampGeneration, record->modCounter + 1);
}

void CCalendarData::StampNewTask(CTask* task)
{
    if (!task || task->GetSyncStamp() || !g_SyncBookkeepingOn) return;
    const CSyncItem* record = RecordOf(this);
    CElementData* syncbase = record ? SyncbaseOf(GetParentElement()) : nullptr;
    if (!syncbase) return;
    // This sets the generation from the calendar's counter alone, and the next statement lifts it
    // over the Syncbase's as well: counters of 4 and 9 give 10.
    StampTask(task, true);
    // Above every generation the other side has seen of this Syncbase.
    SetStampWord(task, kStampGeneration, std::max(record->modCounter, RecordOf(syncbase)->modCounter) + 1);
}

void CCalendarData::AssignSyncIds(CTask* task)
{
    ASSERT(RecordOf(this) && task && task->GetSyncStamp());
    if (!RecordOf(this) || !task || !task->GetSyncStamp()) return;
    CElementData* syncbase = SyncbaseOf(GetParentElement());
    if (!syncbase) return;
    auto* root = dynamic_cast<CSyncItem*>(syncbase->GetSyncItem());
    // The root record's ID is the next number it issues.
    const std::uint32_t number = root->id++;
    SetStampWord(task, kStampNumber, number);
    SetStampWord(task, kStampBase, root->syncBaseId);
    // The counter in the root record has moved, so the Syncbase is marked changed; were the new
    // value lost, the same number would be issued again.
    syncbase->SetChanged(true, false);
}

bool CCalendarData::HasTaskStamps(const CTask* task) const { return RecordOf(this) && task && task->GetSyncStamp(); }

// Answers true when the question can't be settled: no record, no stamp, no Syncbase on the other
// side or no history entry. The merge takes false for a task without a partner as a deletion, so
// doubt has to keep the task.
bool CCalendarData::IsTaskChangedSince(const CTask* task, CElementData* syncbase) const
{
    const CSyncItem* record = RecordOf(this);
    ASSERT(record && task && task->GetSyncStamp());
    if (!record || !task || !task->GetSyncStamp()) return true;
    const CSyncItem* other = RecordOf(syncbase);
    if (!other || !other->IsRoot()) return true;
    // The other base remembers this calendar's base by its Sync Base ID.
    const CElementData* ownBase = SyncbaseOf(const_cast<CCalendarData*>(this));
    const std::uint32_t ownId = ownBase ? RecordOf(ownBase)->syncBaseId : record->syncBaseId;
    // The entry holds the counter the other side last saw. With 5 there, generation 6 counts as
    // changed and generation 5 doesn't.
    for (const CSyncItem::CHistoryEntry& entry : other->history)
        if (entry.syncBaseId == ownId) return entry.counter < StampWord(task, kStampGeneration);
    return true;
}

CTask* CCalendarData::FindTaskWithSameIds(const CTask* task)
{
    ASSERT(RecordOf(this));
    if (!task || !task->GetSyncStamp()) return nullptr;
    for (CTask* other : m_tasks.Tasks())
        if (other != task && !other->IsEmpty() && other->GetSyncStamp() && SameIdentity(other, task)) return other;
    return nullptr;
}

// Pairs the tasks by identity and builds two new lists from copies, which replace the old ones at
// the end. The first loop settles A's tasks and their partners, the second what is left in B. True
// means that a task was copied across, deleted or renumbered.
bool CCalendarData::SyncTasksWith(CCalendarData& other)
{
    CCalendarData& a = *this;
    CCalendarData& b = other;
    if (&a == &b || !RecordOf(&a) || !RecordOf(&b)) {
        ASSERT_FAILED();
        return false;
    }
    CElementData* baseA = SyncbaseOf(a.GetParentElement());
    CElementData* baseB = SyncbaseOf(b.GetParentElement());
    // Has to come before the snapshots and the pairing, which rely on an identity being held once
    // per calendar.
    PrepareForMerge(a);
    PrepareForMerge(b);
    const std::vector<CTask*> listA = RealTasks(a.m_tasks);
    const std::vector<CTask*> listB = RealTasks(b.m_tasks);
    std::vector<std::unique_ptr<CTask>> newA, newB;
    bool changed = false;

    for (CTask* t : listA) {
        if (!t->GetSyncStamp()) {
            ASSERT_FAILED();
            continue;
        }
        CTask* p = nullptr;
        // Number 0 marks a B task that is already settled, so it can't be paired twice.
        for (CTask* candidate : listB)
            if (candidate->GetSyncStamp() && StampWord(candidate, kStampNumber) != 0 && SameIdentity(candidate, t)) {
                p = candidate;
                break;
            }
        const bool changedInA = a.IsTaskChangedSince(t, baseB);
        if (!p) {
            // Unchanged since B last saw it: B deleted it.
            changed = true;
            if (!changedInA) continue;
            newA.push_back(CopyFor(t, &a, false));
            newB.push_back(CopyFor(t, &b, true));
            continue;
        }
        const bool changedInB = b.IsTaskChangedSince(p, baseA);
        const bool equal = t->Equals(*p);
        // Equal content needs no transfer even if both sides were edited; each keeps its own copy
        // and generation.
        if ((!changedInA && !changedInB) || equal) {
            newA.push_back(CopyFor(t, &a, false));
            newB.push_back(CopyFor(p, &b, false));
        } else if (!changedInA) {
            newA.push_back(CopyFor(p, &a, true));
            newB.push_back(CopyFor(p, &b, false));
            changed = true;
        } else if (!changedInB) {
            newA.push_back(CopyFor(t, &a, false));
            newB.push_back(CopyFor(t, &b, true));
            changed = true;
        } else {
            // Both changed differently: A's version under a new identity in both, B's stays.
            auto mine = CopyFor(t, &a, false);
            // Say number 7 was edited on both sides and A's Syncbase issues 20 next. A's version
            // becomes 20 in both lists. B's task stays 7 and, because the continue below skips the
            // clearing of its number, the second loop copies it to A, so both calendars end with
            // both versions.
            a.AssignSyncIds(mine.get());
            // Copied before the move below, which empties mine.
            newB.push_back(CopyFor(mine.get(), &b, true));
            newA.push_back(std::move(mine));
            changed = true;
            continue;
        }
        // Must follow the copies of p, which would otherwise carry number 0 and be dropped by
        // ReplaceAllTasks. Only the old task in B's list is altered, and that list is about to be
        // replaced.
        SetStampWord(p, kStampNumber, 0);
    }

    for (CTask* p : listB) {
        if (!p->GetSyncStamp() || StampWord(p, kStampNumber) == 0) continue;
        changed = true;
        // Unchanged since A last saw it: A deleted it.
        if (!b.IsTaskChangedSince(p, baseA)) continue;
        newA.push_back(CopyFor(p, &a, true));
        newB.push_back(CopyFor(p, &b, false));
    }

    // Both lists are replaced even when nothing changed, because the paired tasks in B's old list
    // have lost their numbers.
    ReplaceAllTasks(a, newA);
    ReplaceAllTasks(b, newB);
    return changed;
}

// The base makes the record first, as StampTask reads its counter. The non-empty tasks then get a
// new identity, even those stamped before.
CObject* CCalendarData::CreateSyncItem()
{
    // Only the calendar's own record: its day topics are its layout, its tasks carry stamps.
    CObject* record = CElementData::CreateSyncItem();
    if (RecordOf(this))
        for (CTask* task : RealTasks(m_tasks)) StampTask(task, true);
    return record;
}

void CCalendarData::DeleteSyncItem()
{
    CCollectionData::DeleteSyncItem();
    for (CTask* task : RealTasks(m_tasks)) task->SetSyncStamp(nullptr);
}

// Caps the calendar's counter and the task generations at the given value; lower ones stay. With
// 5, a task at 8 drops to 5 and counts as unchanged for a Syncbase that remembers 5.
void CCalendarData::LowerTaskGenerations(std::uint32_t generation)
{
    ASSERT(RecordOf(this));
    if (!RecordOf(this)) return;
    if (auto* record = dynamic_cast<CSyncItem*>(GetSyncItem()); record->modCounter > generation) record->modCounter = generation;
    for (CTask* task : RealTasks(m_tasks))
        if (task->GetSyncStamp() && StampWord(task, kStampGeneration) > generation)
            SetStampWord(task, kStampGeneration, generation);
}

// Lifts the stamped tasks over the calendar's counter, so they count as changed for a Syncbase
// that remembers that counter. The base runs first, and the counter is read after it.
void CCalendarData::SyncItemTouch()
{
    if (!g_SyncBookkeepingOn) return;
    CCollectionData::SyncItemTouch();
    const CSyncItem* record = RecordOf(this);
    if (!record) return;
    for (CTask* task : RealTasks(m_tasks))
        if (task->GetSyncStamp()) SetStampWord(task, kStampGeneration, record->modCounter + 1);
}

void CCalendarData::AssignNewSyncId()
{
    if (!g_SyncBookkeepingOn) return;
    CCollectionData::AssignNewSyncId();
    if (!RecordOf(this)) return;
    for (CTask* task : RealTasks(m_tasks))
        if (task->GetSyncStamp()) AssignSyncIds(task);
}

int CCalendarData::CompareForSync(CElementData* other)
{
    const int result = CCollectionData::CompareForSync(other);
    if (result != 0) return result;
    return IsSameAs(other) ? 0 : 1;
}

// Writes the open tasks as plain topics, captioned with start and text, under a new topic in the
// calendar's parent. The calendar itself stays in place. Until an insert succeeds the new element
// belongs to this method, which is why a failed insert deletes it.
CCollectionData* CCalendarData::ConvertToSyncTopic()
{
    CCollectionData* parent = GetParent();
    ASSERT(RecordOf(this) && parent);
    if (!RecordOf(this) || !parent) return nullptr;
    auto* topic = static_cast<CCollectionData*>(CreateElementOfType(ET_TOPIC));
    if (!topic) return nullptr;
    topic->SetCaption(GetCaption());
    for (const CTask* task : m_tasks.Tasks()) {
        if (task->GetFlags() & TF_DONE) continue;
        if (task->IsEmpty()) continue;
        auto* child = static_cast<CCollectionData*>(CreateElementOfType(ET_TOPIC));
        child->SetCaption(FormatStart(task->GetStart()) + ": " + task->GetText());
        if (topic->InsertChild(0, child) < 0) delete child;
    }
    if (parent->InsertChildWithClones(parent->IndexOf(this, 1), topic, false) < 0) {
        delete topic;
        return nullptr;
    }
    topic->CreateSyncItem();
    return topic;
}

std::string CCalendarData::GetHandheldCompatibilityText() const
{
    for (const CTask* task : m_tasks.Tasks()) {
        if (task->IsEmpty()) continue;
        std::string text = task->GetHandheldCompatibilityText();
        if (!text.empty()) return text;
    }
    return {};
}

void CCalendarData::ForgetHandheldIds()
{
    // The saving state is not asked: items are saved from a snapshot here.
    if (IsReadOnlyQuick() || FindRecycleBinAncestor()) return;
    CElementData* root = CElementModel::GetRootFile();
    if (!root || !IsBelow(root)) return;
    for (CTask* task : m_tasks.Tasks()) {
        if (!task->IsEmpty()) task->SetHandheldId(0);
        task->SetHandheldPosition(0);
    }
}

// A declined question returns false before the target or the changed state is touched.
bool CCalendarData::SetHandheldSyncTarget(bool on)
{
    if (g_pHandheldCalendar &&
        SafeMessageBox("Are you sure you want to synchronize the current Calendar with the Palm Datebook?\n(You should "
                       "cancel and backup your file before proceeding as this step\nwill result in changes to your "
                       "Calendar.)",
                       Msg::OkCancel | Msg::IconQuestion) != Msg::IdOk)
        return false;
    if (!GetHandheldCompatibilityText().empty() &&
        SafeMessageBox("Some recurring tasks may be modified when synchronizing with a Palm Organizer.\nAre you sure "
                       "you want to synchronize the current Calendar with the Palm?\n(You should cancel and backup "
                       "your file before proceeding.)",
                       Msg::OkCancel | Msg::IconQuestion) != Msg::IdOk)
        return false;
    // Switching off clears the target only if it is this calendar, so another calendar's link
    // survives.
    if (on)
        g_pHandheldCalendar = this;
    else if (g_pHandheldCalendar == this)
        g_pHandheldCalendar = nullptr;
    SetChanged(true, true);
    return true;
}

CCalendarData* CreatePalmDatebook(bool fromGate)
{
    CElementData* root = CElementModel::GetRootFile();
    CCollectionData* topic = root ? root->AsCollection() : nullptr;
    if (!topic || ElementsHost().dataFiles.Get().RaiseSavingPriority(root) || root->IsReadOnly(fromGate))
        return nullptr;
    CElementData* made = NewCalendarElement();
    CCalendarData* calendar = made ? made->AsCalendar() : nullptr;
    if (!calendar) {
        delete made;
        return nullptr;
    }
    // Caption and target are set only after the insert, since a refusal has already destroyed the
    // calendar. The new calendar replaces an earlier target without the questions of
    // SetHandheldSyncTarget.
    if (InsertElementHere(calendar, topic, true) < INSERT_NO_SELECTOR_ROOM)
        return nullptr;  // refused: the calendar is gone
    calendar->SetCaption("Palm Datebook");
    g_pHandheldCalendar = calendar;
    return calendar;
}

CPalmGate* CCalendarData::GetPalmGate()
{
    return CalendarHost().handheld.Get().NewPalmGate();
}
