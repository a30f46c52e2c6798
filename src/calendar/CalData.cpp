/*
 * Keeps a calendar's tasks and diary, its Selector items and its record in the archive. The task
 * list owns the tasks; the items are children in list 1 made from them, so code that changes the
 * list takes items down or refreshes them as well. ReplaceTask does this for one task, while
 * loading, copying and cleaning rebuild the lot with RemoveTaskItems and AddTaskItems. A calendar
 * built on the user-interface thread joins the global list of open calendars in its constructor.
 * One built on a worker waits, outside the list, the alarm state and the views, until
 * JoinPlacedCalendars finds it in the tree. The global list is guarded by a lock, and callers work
 * on a copy of it.
 */
#include "calendar/CalData.h"

#include <algorithm>
#include <memory>
#include <mutex>

#include "calendar/CalAlarmState.h"
#include "calendar/CalTaskData.h"
#include "calendar/CalendarHost.h"
#include "elements/ContextMenu.h"
#include "elements/ElemTickler.h"
#include "foundation/RtfString.h"
#include "foundation/UtilText.h"
#include "elements/ElementsHost.h"
#include "foundation/AppUtil.h"
#include "foundation/DateUtil.h"
#include "foundation/DisplayLine.h"
#include "foundation/IniFile.h"
#include "foundation/Messages.h"
#include "foundation/Threads.h"
#include "platform/UiBridge.h"
#include "topics/ElementFactory.h"

KV_IMPLEMENT_SERIAL(CCalendarData, CCollectionData, 0)

std::atomic<CCalendarData*> g_pMainCalendar{nullptr};
// One calendar at a time holds this mark: TakePendingMarks gives it when it is free and Unregister
// gives it back.
std::atomic<CCalendarData*> g_pHandheldCalendar{nullptr};

namespace {

// The calendars that exist, see GetOpenCalendars.
std::mutex g_openCalendarsLock;
// In order of joining. The front one matters: GetMainCalendar falls back on it and
// ConvertOldTicklers adds to it.
std::vector<CCalendarData*> g_OpenCalendars;

constexpr int kVersionStoredTime = 37;    // '%'
constexpr int kVersionOldTimes = 43;      // '+': two times before it
constexpr int kVersionFlagByte = 44;      // ','
constexpr int kVersionSecondList = 74;    // 'J': also the second split and the handheld mark
constexpr int kVersionDatebookTable = 75; // 'K'
// Also replaces a split outside 0 to 998: 1200 becomes 500, while 0 and 998 stay.
constexpr int kSplitDefault = 500;

CCalendarSettings g_settings;

CTime ReadTime(CArchive& ar)
{
    DWORD value = 0;
    ar >> value;
    return CTime(value);
}

} // namespace

CCalendarSettings& CalendarSettings() { return g_settings; }

CTask& GetDefaultTask()
{
    static CTask task(CTime::GetCurrentTime(), CTime::GetCurrentTime());
    return task;
}

void ApplyNewTaskDefaults(CTask& task)
{
    const CTask& defaults = GetDefaultTask();
    // What the default task decides: color, alarm, the 3-bit warning unit and the 8-bit warning
    // count. Other flags stay as the new task has them.
    constexpr std::uint32_t kTaken = TF_COLOR_MASK | TF_ALARM | (7u << TF_WARNING_UNIT_SHIFT) | (0xFFu << TF_WARNING_COUNT_SHIFT);
    task.SetFlags((task.GetFlags() & ~kTaken) | (defaults.GetFlags() & kTaken));
    if (defaults.GetWarningUnit() == WU_CUSTOM) task.SetCustomWarningSpan(defaults.GetCustomWarningSpan());
    if (const CTaskRecurrence* recurrence = defaults.GetRecurrence())
        task.SetRecurrence(std::make_unique<CTaskRecurrence>(*recurrence));
}

// ---- Construction ----------------------------------------------------------------------------

CCalendarData::CCalendarData() : m_tasks(this), m_diary(this)
{
    m_currentDate = m_selectionFirst = m_selectionLast = GetToday();
    Register();
}

CCalendarData::CCalendarData(const CCalendarData& source)
    : CCollectionData(source, WithoutChildren{}), CCalTopic(), ITaskListOwner(), m_tasks(this), m_diary(this)
{
    // The Selector items are made again for the copied tasks.
    m_currentDate = source.m_currentDate;
    m_selectionFirst = source.m_selectionFirst;
    m_selectionLast = source.m_selectionLast;
    m_weekMode = source.m_weekMode;
    m_firstSplit = source.m_firstSplit;
    m_secondSplit = source.m_secondSplit;
    m_dateOption = source.m_dateOption;
    m_activePane = source.m_activePane;
    m_storedTime = source.m_storedTime;
    // The copy gets tasks, diary and items of its own. The main and handheld marks stay with the
    // source.
    CopyTasksFrom(source);
    Register();
}

void CCalendarData::CopyTasksFrom(const CCalendarData& other)
{
    // Items go before the tasks they stand for. Placeholders of an open view, which are empty
    // tasks, are not copied.
    RemoveTaskItems();
    m_tasks.RemoveAllTasks(true);
    for (const CTask* task : other.m_tasks.Tasks())
        if (!task->IsEmpty()) m_tasks.InsertSorted(new CTask(*task));
    m_diary.Assign(other.m_diary);
    AddTaskItems();
}

CCalendarData::~CCalendarData()
{
    m_linkCursor = nullptr;
    // One a worker deletes before placing it was never in the list nor in the alarm state.
    const bool joined = !m_awaitsPlacement;
    Unregister();
    RemoveTaskItems();
    // Done while the tasks still exist: ending the alarm works on the alarm's task, which
    // RemoveAllTasks below deletes.
    if (joined && g_pAlarmCalendar == this) ClearCurrentAlarm();
    if (joined) g_UnfinishedTasks.RemoveCalendar(this);
    // Without an owner the list and the diary do not call back into a calendar that is half
    // destroyed when the tasks go.
    m_diary.SetOwner(nullptr);
    m_tasks.SetOwner(nullptr);
    m_tasks.RemoveAllTasks(true);
    if (CElementData* owner = GetParentElement()) RefreshCalendarLine(this, owner);
}

void CCalendarData::Register()
{
    // A worker's calendar is still being filled and may be deleted unplaced: it joins later.
    m_awaitsPlacement = !IsUiThread();
    if (m_awaitsPlacement) return;
    TakePendingMarks();
    // Register runs again from JoinPlacedCalendars and PrepareForDeletion, so an address already
    // listed must not go in twice.
    std::lock_guard<std::mutex> lock(g_openCalendarsLock);
    if (std::find(g_OpenCalendars.begin(), g_OpenCalendars.end(), this) == g_OpenCalendars.end())
        g_OpenCalendars.push_back(this);
}

void CCalendarData::TakePendingMarks()
{
    // The first to claim a mark keeps it: a second calendar read with the main flag stays an
    // ordinary one, and its claim is dropped below.
    if ((m_pendingMarks & CF_HANDHELD) && !g_pHandheldCalendar) g_pHandheldCalendar = this;
    if ((m_pendingMarks & CF_MAIN) && !g_pMainCalendar) g_pMainCalendar = this;
    m_pendingMarks = 0;
}

void CCalendarData::Unregister()
{
    if (g_pMainCalendar == this) g_pMainCalendar = nullptr;
    if (g_pHandheldCalendar == this) g_pHandheldCalendar = nullptr;
    std::lock_guard<std::mutex> lock(g_openCalendarsLock);
    g_OpenCalendars.erase(std::remove(g_OpenCalendars.begin(), g_OpenCalendars.end(), this), g_OpenCalendars.end());
}

std::vector<CCalendarData*> GetOpenCalendars()
{
    // A copy, so that callers hold no lock while they work. A calendar may close meanwhile; a
    // longer walk asks IsOpenCalendar before it touches an entry.
    std::lock_guard<std::mutex> lock(g_openCalendarsLock);
    return g_OpenCalendars;
}

void JoinPlacedCalendars(CElementData& item)
{
    // Has to run on the user-interface thread: Register on a worker would just set the waiting
    // mark again.
    if (CCalendarData* calendar = item.AsCalendar(); calendar && calendar->m_awaitsPlacement) calendar->Register();
    if (CCollectionData* topic = item.AsCollection())
        for (int i = 0; i < topic->GetChildCount(); ++i)
            if (CElementData* child = topic->GetChildAt(i)) JoinPlacedCalendars(*child);
}

bool IsOpenCalendar(const CCalendarData* calendar)
{
    // Looks for the address without reading through it, so the pointer of a calendar deleted
    // meanwhile may be asked about.
    std::lock_guard<std::mutex> lock(g_openCalendarsLock);
    return std::find(g_OpenCalendars.begin(), g_OpenCalendars.end(), calendar) != g_OpenCalendars.end();
}

void RefreshCalendarLine(const CCalendarData* calendar, CElementData* element)
{
    if (!element) return;
    if (IsUiThread()) {
        ElementsHost().selector.Get().RefreshSelectorLine(element);
        return;
    }
    if (calendar && calendar->AwaitsPlacement()) return;
    // The element may be gone, or another may sit at its address, when the posted call runs; the
    // serial number tells them apart.
    PostToUiThread([element, serial = element->GetSerial()] {
        if (IsLiveElement(element, serial)) ElementsHost().selector.Get().RefreshSelectorLine(element);
    });
}

bool CCalendarData::PrepareForDeletion(bool reentering)
{
    if (reentering) {
        Register();
    } else {
        Unregister();
        if (!m_awaitsPlacement && g_pAlarmCalendar == this) ClearCurrentAlarm();
    }
    return CCollectionData::PrepareForDeletion(reentering);
}

// ---- Identity ---------------------------------------------------------------------------------

std::string CCalendarData::GetTypeName() const
{
    if (this == g_pHandheldCalendar) return "Palm Synchronzed Calendar";
    if (this == g_pMainCalendar) return "Main Calendar";
    return "Calendar";
}

bool CCalendarData::IsHandheldSyncTarget() const { return this == g_pHandheldCalendar; }

void CCalendarData::AppendKindStatusIcons(std::string& line)
{
    CCollectionData::AppendKindStatusIcons(line);
    DisplayLine::AppendIcon(line, this == g_pMainCalendar ? 91 : 7);
}

bool CCalendarData::IsSameAs(CElementData* other)
{
    if (!CCollectionData::IsSameAs(other)) return false;
    CCalendarData* calendar = other ? other->AsCalendar() : nullptr;
    if (!calendar) return false;
    if (!m_diary.Equals(calendar->m_diary)) return false;
    // Empty tasks (an open view's placeholders) take no part.
    const auto realTasks = [](const CTaskList& list) {
        std::vector<const CTask*> tasks;
        for (const CTask* task : list.Tasks())
            if (!task->IsEmpty()) tasks.push_back(task);
        return tasks;
    };
    const std::vector<const CTask*> mine = realTasks(m_tasks);
    const std::vector<const CTask*> theirs = realTasks(calendar->m_tasks);
    if (mine.size() != theirs.size()) return false;
    for (size_t i = 0; i < mine.size(); ++i)
        if (!mine[i]->Equals(*theirs[i])) return false;
    return true;
}

bool CCalendarData::MergeFrom(CElementData* other)
{
    CCalendarData* calendar = other ? other->AsCalendar() : nullptr;
    if (!calendar) {
        ASSERT_FAILED();
        return false;
    }
    RemoveTaskItems();
    m_tasks.AddTasksFrom(calendar->m_tasks);
    m_diary.AddFrom(calendar->m_diary);
    AddTaskItems();
    SetChanged(true, true);
    return true;
}

void CCalendarData::CopyAttributes(CElementData* other)
{
    CCollectionData::CopyAttributes(other);
    // Copying from itself is left out, since CopyTasksFrom would delete the tasks before reading
    // them.
    if (CCalendarData* calendar = other ? other->AsCalendar() : nullptr; calendar && calendar != this)
        CopyTasksFrom(*calendar);
}

int32_t CCalendarData::GetArchiveSize()
{
    return KeepArchiveSize([](CElementData& element) {
        auto& calendar = static_cast<CCalendarData&>(element);
        // The 11 bytes are the fixed part of WriteRecord in its full form: 2 for the first split,
        // 4 for the stored time, 1 for the flags and 4 for the second split.
        return int32_t(calendar.m_diary.GetArchiveSize(true) + calendar.m_tasks.GetArchiveSize() + 11);
    });
}

int32_t CCalendarData::GetMemorySize(bool countSelf)
{
    int32_t size = m_diary.GetArchiveSize(false) + CElementData::GetMemorySize(false);
    if (countSelf) size += int32_t(sizeof(CCalendarData));
    for (const CTask* task : m_tasks.Tasks()) {
        size += 4 + int32_t(task->GetText().size()) + int32_t(sizeof(CTask));
        if (task->GetRecurrence()) size += int32_t(sizeof(CTaskRecurrence));
    }
    return size;
}

bool CCalendarData::IsOperationAllowed(const COperationQuery& query, bool* answered)
{
    COperationAnswer answer(answered);
    // Split is granted before the topic's rules are asked. For the rest a refusal there ends the
    // query, and the cases below cannot lift it.
    if (query.action == Op::Split) return answer(true);
    const bool topicAnswer = CCollectionData::IsOperationAllowed(query, answer.Flag());
    if (answer.RefusedBy(topicAnswer)) return false;
    // The kinds a calendar never changes into.
    static const int kNoConversion[] = {2, 4, 8, 20, 43, 48, 49};
    switch (query.action) {
    case Op::ChangeInto:
        if (std::find(std::begin(kNoConversion), std::end(kNoConversion), query.arg) != std::end(kNoConversion))
            return answer(false);
        return topicAnswer;
    case Op::HoldChildType:
    case Op::MaximizedFrame2:
        return answer(false);
    case Op::ClearSync:
        return IsHandheldSyncTarget() ? answer(true) : topicAnswer;
    case Op::HandheldTarget:
        return answer(true);
    default:
        return topicAnswer;
    }
}

void CCalendarData::TakeViewState(int firstSplit, int secondSplit, bool weekMode, bool splitMode)
{
    const auto split = [](int value) { return value >= 0 && value <= 998 ? value : kSplitDefault; };
    const std::int32_t first = split(firstSplit);
    const std::int32_t second = split(secondSplit);
    const std::uint8_t week = weekMode ? 1 : 0;
    const std::uint8_t option = splitMode ? 1 : 0;
    // Equal values return here, so the calendar is not marked as changed by a view that reports
    // the same state.
    if (first == m_firstSplit && second == m_secondSplit && week == m_weekMode && option == m_dateOption) return;
    m_firstSplit = first;
    m_secondSplit = second;
    m_weekMode = week;
    m_dateOption = option;
    SetChanged(true, true);
}

// ---- Record -----------------------------------------------------------------------------------

void CCalendarData::Serialize(CArchive& ar)
{
    // An open view lets go of its tasks (its placeholders are in the list) before the element's
    // part forgets the view.
    if (!ar.IsStoring()) BeginBulkChange(false);
    // The collection's own part is passed over: the children are Selector items, which ReadRecord
    // makes again from the tasks. The BeginBulkChange above is matched by the EndBulkChange in
    // ReadRecord.
    CElementData::Serialize(ar);
    if (ar.IsStoring())
        WriteRecord(ar);
    else
        ReadRecord(ar);
}

void CCalendarData::WriteRecord(CArchive& ar)
{
    const int version = GetWriteVersion();
    m_tasks.Serialize(ar);
    // Records of versions 74 and 75 have a second task list at this place. An empty one keeps the
    // order of fields for their readers; other versions have none.
    if (version == kVersionSecondList || version == kVersionDatebookTable) CTaskList().Serialize(ar);
    m_diary.Serialize(ar);
    ar << std::uint16_t(m_firstSplit);
    ar << m_storedTime.GetTime();
    if (version < kVersionFlagByte) return;
    // The second split and the calendar marks came with version 74; older readers stop before them.
    const bool marks = version >= kVersionSecondList;
    // From version 74 on the second-split bit is set whatever the split is, as it tells the reader
    // that the value follows the flags. CF_DATEBOOK_TABLE is not set, so no table is looked for.
    std::uint8_t flags = marks ? CF_SECOND_SPLIT : 0;
    if (m_weekMode) flags |= CF_WEEK_MODE;
    if (marks && this == g_pHandheldCalendar) flags |= CF_HANDHELD;
    if (m_dateOption) flags |= CF_DATE_OPTION;
    if (marks && this == g_pMainCalendar) flags |= CF_MAIN;
    ar << flags;
    if (marks) ar << m_secondSplit;
}

void CCalendarData::ReadRecord(CArchive& ar)
{
    const int version = GetReadVersion();
    RemoveTaskItems();
    m_tasks.RemoveAllTasks(true);
    m_diary.RemoveAll(true);
    // Whatever a damaged record leaves, the tasks read so far are shown.
    struct CAddItemsAtEnd {
        CCalendarData* calendar;
        bool done = false;
        ~CAddItemsAtEnd()
        {
            // An archive exception leaves through this destructor with done still false, and the
            // tasks read so far get their items. On the normal way ReadRecord adds them itself,
            // and just the bulk change is ended here.
            if (!done) calendar->AddTaskItems();
            calendar->EndBulkChange(false);
        }
    } addItems{this};

    m_tasks.Serialize(ar);
    if (version == kVersionSecondList || version == kVersionDatebookTable) CTaskList().Serialize(ar);
    m_diary.Serialize(ar);
    if (version < kVersionOldTimes) {
        ReadTime(ar);
        ReadTime(ar);
    }
    std::uint16_t split = 0;
    ar >> split;
    m_firstSplit = split <= 998 ? split : kSplitDefault;
    if (version >= kVersionStoredTime) m_storedTime = ReadTime(ar);
    std::uint8_t flags = 0;
    if (version >= kVersionFlagByte) ar >> flags;
    m_weekMode = (flags & CF_WEEK_MODE) ? 1 : 0;
    m_dateOption = (flags & CF_DATE_OPTION) ? 1 : 0;
    // Records without a flag byte leave flags at 0, which would read as off; for them the option
    // is on.
    if (version < kVersionFlagByte) m_dateOption = 1;
    // A worker's calendar takes its marks when it joins the open ones.
    m_pendingMarks = static_cast<std::uint8_t>(flags & (CF_HANDHELD | CF_MAIN));
    // A calendar made on the user-interface thread went through Register before its record was
    // read, so it claims its marks now.
    if (!m_awaitsPlacement) TakePendingMarks();
    m_secondSplit = kSplitDefault;
    if (version >= kVersionSecondList && (flags & CF_SECOND_SPLIT)) ar >> m_secondSplit;
    if (version >= kVersionDatebookTable && (flags & CF_DATEBOOK_TABLE)) {
        // The handheld datebook table of older files: a byte array, skipped.
        const DWORD count = ar.ReadCount();
        // Compared before the buffer is made: a damaged count of 4000000000 with 200 bytes left
        // ends in an archive error, not in a huge allocation.
        if (count > ar.GetBytesLeft()) ar.ThrowArchive(CArchiveException::endOfFile);
        std::vector<BYTE> skipped(count);
        if (count && ar.Read(skipped.data(), count) != count) ar.ThrowArchive(CArchiveException::endOfFile);
    }
    // Set before the call, so the destructor does not add the items a second time if something
    // throws from here on.
    addItems.done = true;
    AddTaskItems();
    if (IsClone()) RelinkCloneChildren();
}

namespace {

// Joins each pair of corresponding children of two clone members to one clone group.
bool RelinkChildren(CElementData* mine, CElementData* theirs)
{
    // False means that the trees do not match; pairs joined before that stay joined.
    const int count = mine->GetChildCount();
    if (count != theirs->GetChildCount()) return false;
    bool even = true;
    for (int i = 0; i < count; ++i) {
        CElementData* a = mine->GetChildAt(i);
        CElementData* b = theirs->GetChildAt(i);
        if (!a || !b) return false;
        const bool aTopic = a->AsCollection() != nullptr, bTopic = b->AsCollection() != nullptr;
        if (aTopic != bTopic) return false;
        if (aTopic && a->GetChildCount() == 0 && b->GetChildCount() != 0) continue;
        // The second tree leads: a child without a key gets one there, and its counterpart then
        // takes it over.
        if (!b->GetCloneKey()) {
            b->SetCloneKeyRaw(NewInternedGuid());
            AddToCloneGroup(b);
        }
        if (a->GetCloneKey() != b->GetCloneKey()) {
            // The key changes between leaving the old group and joining the new one, so both calls
            // see the key of the group they work on.
            RemoveFromCloneGroup(a);
            a->SetCloneKeyRaw(b->GetCloneKey());
            AddToCloneGroup(a);
        }
        if (aTopic && !RelinkChildren(a, b)) even = false;
    }
    return even;
}

} // namespace

void CCalendarData::RelinkCloneChildren()
{
    for (CElementData* member : GetCloneList(this)) {
        if (member == this || !member->AsCalendar()) continue;
        if (!RelinkChildren(this, member)) ASSERT_FAILED(); // the walks ended unevenly
        return;
    }
}

bool CCalendarData::BuildContextMenu(CKorvaneMenu* menu)
{
    if (!menu) return false;
    const POINT at = GetContextMenuPoint();
    if (IsBuildingCustomContextMenu() && CalendarHost().views.Get().BuildViewContextMenu(*this, *menu, at.x, at.y))
        return !menu->IsEmpty();
    return CCollectionData::BuildContextMenu(menu);
}

// ---- Tasks ------------------------------------------------------------------------------------

void CCalendarData::EditTaskProgram(CTask* task, const std::string& title, const CExec* exec)
{
    if (!task) return;
    // The title given by the caller wins over the task's text, and the given program over the
    // task's own; a default CExec is the last resort.
    std::string text = title;
    if (text.empty()) text = task->IsEmpty() ? "Untitled" : task->GetText();
    CExec edited;
    if (exec)
        edited = *exec;
    else if (task->GetExec())
        edited = *task->GetExec();
    const int answer = CalendarHost().dialogs.Get().EditTaskProgram(this, text, edited);
    if (answer != 1 && answer != kRemoveTaskProgram) return;
    CTask copy(*task);
    copy.SetText(text);
    copy.SetExec(answer == 1 ? std::make_unique<CExec>(edited) : nullptr);
    // A task in the list goes through ReplaceTask, so that views, items and alarm state follow.
    // One that is not in the list is just overwritten.
    const auto& tasks = m_tasks.Tasks();
    if (std::find(tasks.begin(), tasks.end(), task) != tasks.end())
        ReplaceTask(task, &copy, true, true);
    else
        *task = copy;
}

bool ConvertOldTicklers(const std::string& text, const std::string& caption)
{
    const char marker = GetTicklerOptions().textMarker ? GetTicklerOptions().textMarker : '*';
    const std::string pattern(2, marker);
    bool converted = false;
    // The search goes on two characters after a match, so four markers in a row match twice, at 0
    // and at 2.
    for (std::size_t at = text.find(pattern); at != std::string::npos; at = text.find(pattern, at + 2)) {
        const char* cursor = text.c_str() + at + 2;
        const CCalDate date = ParseTicklerDate(cursor, false);
        if (date.IsEmpty() || !date.IsValid()) continue;
        // Asked again for each dated tickler: once a calendar was made below it is in this list,
        // and later ticklers go there.
        const std::vector<CCalendarData*> calendars = GetOpenCalendars();
        CCalendarData* calendar = calendars.empty() ? nullptr : calendars.front();
        if (!calendar) {
            CElementData* current = CElementData::CurrentElement;
            CElementData* parentElement = current ? current->GetParentElement() : nullptr;
            CCollectionData* parent = parentElement ? parentElement->AsCollection()
                                                    : (current ? current->AsCollection() : nullptr);
            if (!parent) return converted;
            auto made = std::make_unique<CCalendarData>();
            made->SetCaption("Old Ticklers");
            // Owned by made until the tree has taken it; a refused calendar is deleted on return.
            if (parent->AppendChildWithClones(made.get()) < 0 || !made->GetParentElement()) return converted;
            calendar = made.release();
        }
        // The tickler's own words run to the line end.
        const std::size_t lineEnd = std::min(text.find('\r', std::size_t(cursor - text.c_str())), text.size());
        std::string words = text.substr(std::size_t(cursor - text.c_str()), lineEnd - std::size_t(cursor - text.c_str()));
        StripFormattingToLine(words);
        TrimBlanks(words);
        std::string taskText = caption.empty() ? std::string() : "[" + caption + "]";
        if (!words.empty()) taskText += (taskText.empty() ? "" : " ") + words;
        CTask task(LocalMidnight(date), LocalMidnight(date));
        task.SetText(taskText);
        task.SetFlags((task.GetFlags() | TF_TICKLER | TF_ALARM) & ~TF_EMPTY);
        auto added = std::make_unique<CTask>(task);
        // The list owns the new task after a successful insertion; otherwise the unique_ptr still
        // deletes it.
        if (calendar->ReplaceTask(nullptr, added.get(), true, true)) {
            added.release();
            converted = true;
        }
    }
    return converted;
}

bool IsTaskShownInSelector(const CTask* task)
{
    if (!task || task->IsEmpty()) return false;
    // The answer depends on the setting, the task and g_pAlarmTask. Code that changes a task has
    // to compare before and after, as ReplaceTask and FindDueTasks do, to keep the items in step.
    return g_settings.showTasksInSelector != 0 || task->IsShownOn(CCalDate()) || task == g_pAlarmTask;
}

// Without oldTask, newTask is inserted and the list keeps the pointer; without newTask, oldTask is
// removed. With both, oldTask stays in the list at its address and takes over the contents, so
// newTask may be a local copy of the caller, which this method may alter.
bool CCalendarData::ReplaceTask(CTask* oldTask, CTask* newTask, bool undo, bool notify)
{
    (void)undo;   // undo comes with the calendar view
    (void)notify; // the list tells its owner in any case
    if (!oldTask && !newTask) {
        ASSERT_FAILED();
        return false;
    }
    // A handheld calendar refuses before anything changes.
    if (newTask && IsHandheldSyncTarget()) {
        const std::string reason = newTask->GetHandheldCompatibilityText();
        if (!reason.empty()) {
            SafeMessageBox(reason, Msg::Ok | Msg::IconStop);
            return false;
        }
    }
    if (!oldTask) StampNewTask(newTask);
    if (oldTask && oldTask == g_pAlarmTask) {
        // The alarm ends before the contents change. Moved to a later start the task is to sound
        // again: from 10:00 to 11:00 sets TF_ALARM, from 10:00 to 09:00 leaves it as it is.
        ClearCurrentAlarm();
        if (newTask && newTask->GetStart() > oldTask->GetStart()) newTask->SetFlags(newTask->GetFlags() | TF_ALARM);
    }
    if (oldTask && oldTask == g_pLastAlarmTask) g_pLastAlarmTask = nullptr;
    CCalDate firedFrom, firedTo;
    if (oldTask && oldTask->GetFiredDates(firedFrom, firedTo)) {
        if (newTask) {
            // Fired dates belong to the old contents. Cleared, the replacement can be listed as
            // unfinished again when it comes due.
            newTask->SetFiredDates(CCalDate(), CCalDate());
            g_UnfinishedTasks.Remove(newTask);
        }
        g_UnfinishedTasks.Remove(oldTask);
    }
    if (oldTask && oldTask == m_linkCursor && !newTask) m_linkCursor = nullptr;

    // Both answers are taken before the list changes, since oldTask then has the new contents and
    // no longer tells what was shown.
    const bool wasShown = IsTaskShownInSelector(oldTask);
    const bool willShow = IsTaskShownInSelector(newTask);
    if (wasShown && !willShow) RemoveTaskItem(oldTask);

    bool itemRemoved = false, removedWasCurrent = false;
    // The old task takes the new one's contents: its item moves only when its place changes.
    if (wasShown && willShow && CTaskList::CompareDayAndTime(*oldTask, *newTask) != 0) {
        CCalTaskData* item = FindTaskItem(oldTask);
        // Removing the item deletes it, so whether it was the current element is noted here and
        // passed on to the new item later.
        removedWasCurrent = item && item == CElementData::CurrentElement;
        itemRemoved = RemoveTaskItem(oldTask);
    }

    if (newTask && newTask->IsEmpty()) newTask->SetText(" ");
    // An open view changes the list together with its panes.
    // A calendar still awaiting its place has no view.
    const int byView = m_awaitsPlacement ? -1 : CalendarHost().views.Get().ApplyTaskChange(*this, oldTask, newTask);
    // A negative byView means that no view took the change and the list is changed directly; 0
    // means the view changed nothing, other values that it did.
    const bool changed = byView >= 0 ? byView != 0 : m_tasks.ReplaceTask(oldTask, newTask);
    CTask* inList = oldTask ? oldTask : newTask;
    if (changed && newTask) {
        if (wasShown && willShow) {
            if (CCalTaskData* item = itemRemoved ? nullptr : FindTaskItem(inList)) {
                item->UpdateCaptionFromTask();
                RefreshCalendarLine(this, item);
            } else {
                InsertTaskItem(inList);
                if (removedWasCurrent)
                    if (CCalTaskData* made = GetTaskItem(inList)) made->MakeCurrent(false, false, 0);
            }
        } else if (willShow) {
            InsertTaskItem(inList);
        }
    } else if (!changed && itemRemoved) {
        InsertTaskItem(oldTask);
    }
    SetChanged(true, true);
    return changed;
}

void CCalendarData::OnTasksModified()
{
    SetChanged(true, true);
    RefreshCalendarLine(this, this);
}

void CCalendarData::BeginBulkChange(bool removeItems)
{
    if (!m_awaitsPlacement) CalendarHost().views.Get().DropCurrentTask(*this);
    if (removeItems) RemoveTaskItems();
}

void CCalendarData::EndBulkChange(bool readdItems)
{
    if (!m_awaitsPlacement) CalendarHost().views.Get().RebuildLists(*this);
    if (!readdItems) return;
    // Removed once more, so the result is the same whether or not BeginBulkChange took the items
    // down; otherwise they could be there twice.
    RemoveTaskItems();
    AddTaskItems();
}

void CCalendarData::RemoveTaskItems()
{
    // Backwards, because a removal shifts the later indexes. RemoveChildPlain is used since the
    // calendar's RemoveChildAt would also release the tasks behind the items.
    for (int i = GetChildCount(1) - 1; i >= 0; --i) RemoveChildPlain(i, true);
}

void CCalendarData::AddTaskItems()
{
    for (CTask* task : m_tasks.Tasks())
        if (IsTaskShownInSelector(task)) InsertTaskItem(task);
}

CCalTaskData* CCalendarData::GetTaskItem(const CTask* task)
{
    return IsTaskShownInSelector(task) ? FindTaskItem(task) : nullptr;
}

bool CCalendarData::RemoveJunk()
{
    LogUserAction(("Remove Junk for " + GetTypeName()).c_str());
    RemoveTaskItems();
    BeginBulkChange(false);
    bool changed = false;
    std::vector<CTask*> kept;
    std::vector<CTask*> tasks(m_tasks.Tasks().begin(), m_tasks.Tasks().end());
    // Empties the list without deleting; until InsertSorted below, the local vectors are what
    // keeps hold of the tasks.
    m_tasks.RemoveAllTasks(false);
    for (CTask* task : tasks) {
        // A tickler's end is not tested. A start of 0 counts as junk even where it converts to a
        // local time.
        const bool junk = task->IsEmpty() || !ConvertsToLocalTime(task->GetStart()) || task->GetStart().GetTime() == 0 ||
                          (!task->IsTickler() && !ConvertsToLocalTime(task->GetEnd()));
        if (junk) {
            delete task;
            changed = true;
            continue;
        }
        if (task->IsTickler()) {
            // A tickler at 14:30 moves to 00:00 of its day. Its place in the sorted order can
            // change, so the tasks are inserted after this correction.
            const CTime midnight = LocalMidnight(task->GetStartDate());
            if (midnight != task->GetStart()) {
                task->SetTimes(midnight, task->GetEnd());
                changed = true;
            }
        }
        kept.push_back(task);
    }
    for (CTask* task : kept) m_tasks.InsertSorted(task);
    AddTaskItems();
    EndBulkChange(false);
    if (changed) SetChanged(true, true);
    return changed;
}

// ---- The tree ---------------------------------------------------------------------------------

void CCalendarData::RemoveChildPlain(int index, bool deleteIt) { CCollectionData::RemoveChildAt(index, deleteIt, 1); }

int CCalendarData::InsertChildPlain(int index, CElementData* element)
{
    return CCollectionData::InsertChild(index, element, false, 1, 1);
}

bool CCalendarData::RemoveItemAt(int index)
{
    RemoveChildPlain(index, true);
    return true;
}

bool CCalendarData::InsertItemAt(int index, CElementData* element) { return InsertChildPlain(index, element) >= 0; }

bool CCalendarData::CanAcceptChild(CElementData* element)
{
    if (!element) return false;
    if (element->AsCalTask()) return true;
    return element->GetTypeCode() == ET_CALENDAR_TOPIC && CarriesOwnedTasks(element);
}

int CCalendarData::InsertChild(int index, CElementData* element, bool makeCurrent, uint8_t, uint8_t, int*)
{
    // Adding an element to a calendar means taking over its tasks; InsertChildPlain is the way to
    // put in an item alone.
    return TakeTasksFrom(*this, index, element, makeCurrent);
}

void CCalendarData::RemoveChildAt(int index, bool deleteIt, uint8_t notifyMap)
{
    // The child is still needed to find its tasks, so they are released before it is removed.
    if (CElementData* child = GetChild(index, 1)) ReleaseTasksOf(this, child, deleteIt);
    CCollectionData::RemoveChildAt(index, deleteIt, notifyMap);
}

std::string CCalendarData::GetDropRefusal(CElementData* dropped, int dropCode)
{
    if (!IsDropIntoCalendarTopic(dropCode)) return CCollectionData::GetDropRefusal(dropped, dropCode);
    return GetCalendarDropRefusal(*this, dropped);
}

CElementData* CCalendarData::AcceptDrop(CElementData* dropped, int dropCode, int effect)
{
    if (!IsDropIntoCalendarTopic(dropCode)) return CCollectionData::AcceptDrop(dropped, dropCode, effect);
    return AcceptElement(nullptr, dropped, effect);
}

CElementData* CCalendarData::AcceptElement(CElementData*, CElementData* dropped, int effect)
{
    return AcceptCalendarElement(*this, dropped, effect);
}

// ---- Application-wide -------------------------------------------------------------------------

CCalendarData* GetMainCalendar()
{
    // Asking can change state: without a main calendar the first open one is promoted, and its
    // line is refreshed because its icon changes.
    if (!g_pMainCalendar) {
        const std::vector<CCalendarData*> calendars = GetOpenCalendars();
        if (calendars.empty()) return nullptr;
        g_pMainCalendar = calendars.front();
        RefreshCalendarLine(g_pMainCalendar, g_pMainCalendar);
    }
    return g_pMainCalendar;
}

void ApplyShowTasksInSelector() { SetCalShownLevels(g_settings.showTasksInSelector != 0); }

std::string FormatTaskWhen(const CTask& task)
{
    const CCalDate date = task.GetDisplayDate();
    if (task.IsTickler()) return "Tickler - " + FormatDate(date, false);
    CTime start = task.GetStart(), end = task.GetEnd();
    if (task.IsRepeating()) {
        start = task.GetStartTimeOn(date);
        end = task.GetEndTimeOn(date);
    }
    std::string text = FormatDate(date, false) + " " + FormatTimeOfDay(start.GetTime());
    if (!task.IsEmpty()) {
        text += " - ";
        CCalDate startDay, endDay;
        startDay.SetFromTime(start.GetTime());
        endDay.SetFromTime(end.GetTime());
        // The end date is written only when it is a later day: 23:00 to 01:00 shows both dates,
        // 09:00 to 10:00 just the first.
        if (endDay > startDay) text += FormatDate(endDay, false) + " ";
        text += FormatTimeOfDay(end.GetTime());
    }
    return text;
}

void ExchangeCalendarSettings(CSettingsIniFile& file)
{
    CCalendarSettings& s = g_settings;
    file.ExchangeBool("PrintDoneItems", s.printDoneItems, false);
    file.ExchangeBool("PrintTicklerSummary", s.printTicklerSummary, false);
    file.ExchangeBool("PrintDiary", s.printDiary, false);
    file.ExchangeBool("PrintGraphicLayout", s.printGraphicLayout, true);
    // In seconds: 32400 is 09:00, and 28799 more is 16:59:59.
    file.ExchangeTimeSpan("DayBegin", s.dayBegin, 32400);
    file.ExchangeTimeSpan("DaySpan", s.daySpan, 28799);
    file.ExchangeUInt("defTaskATOA", s.defTaskATOA, 1);
    file.ExchangeUInt("defTaskWarnType", s.defTaskWarnType, 2);
    file.ExchangeUInt("defTaskWarnTime", s.defTaskWarnTime, 1);
    file.ExchangeTimeSpan("defTaskCustomWarning", s.defTaskCustomWarning, 0);
    file.ExchangeUInt("defTaskInMonthlyView", s.defTaskInMonthlyView, 1);
    file.ExchangeBool("defTaskEMailByAlarm", s.defTaskEMailByAlarm, false);
    file.ExchangeBool("defShowTaskInSelector", s.defShowTaskInSelector, false);
    // A string, because PlayAlarmSound takes a count such as 3 or the name of a sound file.
    file.ExchangeString("AlarmBeeps", s.alarmBeeps, "3");
    file.ExchangeBool("AlarmTaskBarBlink", s.alarmTaskBarBlink, true);
    file.ExchangeBool("RepeatAlarm", s.repeatAlarm, true);
    file.ExchangeBool("ExecTask", s.execTask, false);
    file.ExchangeBool("ShowUnfinishedTaskOnStartupReserved", s.showUnfinishedTaskOnStartup, false);
    file.ExchangeInt("PrintWhat", s.printWhat, 1);
    file.ExchangeBool("EMailTask", s.eMailTask, false);
    file.ExchangeString("EMailTask_Address", s.eMailTaskAddress, "");
    file.ExchangeString("EMailTask_Subject", s.eMailTaskSubject, "Korvane Calendar Notification");
    file.ExchangeString("EMailTask_MessageBody", s.eMailTaskMessageBody, "@Task\r\n@Time");
    file.ExchangeInt("ShowTasksInSelector", s.showTasksInSelector, 1);
    ApplyNewTaskSettings();
}

void ApplyNewTaskSettings()
{
    const CCalendarSettings& s = g_settings;
    CTask& task = GetDefaultTask();
    std::uint32_t flags = task.GetFlags() & ~(TF_MONTHLY | TF_ALARM | (7u << TF_WARNING_UNIT_SHIFT) |
                                              (0xFFu << TF_WARNING_COUNT_SHIFT));
    // The masks keep a value from the settings file inside its own bits: a warning time of 300
    // becomes 44 instead of spilling into the neighbours.
    flags |= (s.defTaskWarnType & 7u) << TF_WARNING_UNIT_SHIFT;
    flags |= (s.defTaskWarnTime & 0xFFu) << TF_WARNING_COUNT_SHIFT;
    if (s.defTaskATOA) flags |= TF_ALARM;
    if (s.defTaskInMonthlyView) flags |= TF_MONTHLY;
    task.SetFlags(flags);
    if ((s.defTaskWarnType & 7u) == WU_CUSTOM) task.SetCustomWarningSpan(long(s.defTaskCustomWarning));
    // Cleared first, so a setting switched off also goes off in the default task.
    std::uint32_t flags2 = task.GetFlags2() & ~3u;
    if (s.defTaskEMailByAlarm) flags2 |= 1u;
    if (s.defShowTaskInSelector) flags2 |= 2u;
    task.SetFlags2(flags2);
    ApplyShowTasksInSelector();
}

void RegisterCalendars()
{
    // Lets the element factory build the three types by type code; a calendar it builds on a
    // worker waits for its place like others made there.
    RegisterElementCreator(ET_CALENDAR, [] { return static_cast<CElementData*>(new CCalendarData); });
    RegisterElementCreator(ET_CALENDAR_TASK, [] { return static_cast<CElementData*>(new CCalTaskData); });
    RegisterElementCreator(ET_CALENDAR_TOPIC, [] { return static_cast<CElementData*>(new CCalTopicData); });
}
