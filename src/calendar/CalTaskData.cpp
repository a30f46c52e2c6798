/*
 * Implements the Selector elements of a calendar: items that show one task each, and date topics
 * that group them by year, month, week or day. Items placed by the tree code borrow the calendar's
 * task, while items read from an archive or cloned own theirs. Inserting an element therefore
 * hands its owned tasks to the calendar and deletes the element that carried them; removal turns
 * borrowed tasks back into owned copies or drops them. Text and time edits go through a copy of
 * the task and the calendar's ReplaceTask, whereas folders and filter marks are written straight
 * into the task.
 */
#include "calendar/CalTaskData.h"

#include <ctime>
#include <memory>

#include "calendar/CalAlarmState.h"
#include "calendar/CalData.h"
#include "calendar/CalDataTask.h"
#include "calendar/CalendarHost.h"
#include "elements/ElementsHost.h"
#include "elements/SearchQuery.h"
#include "foundation/AppUtil.h"
#include "foundation/DisplayLine.h"
#include "foundation/RtfString.h"
#include "foundation/Threads.h"
#include "platform/UiBridge.h"

KV_IMPLEMENT_SERIAL(CCalTaskData, CElementData, 0)
KV_IMPLEMENT_SERIAL(CCalTopicData, CCollectionData, 0)

namespace {

// Runs in the constructors of both element classes, the copying ones included, so that no item or
// date topic starts out with either capability.
void ClearMarkCapabilities(CElementData& element)
{
    element.SetStateBits(State::MayBeHotSpot | State::MayBeTodo, false);
}

// Null gives false, so callers may test a dropped element without checking it first.
bool IsCalendarKind(CElementData* element)
{
    return element && (element->AsCalTask() || element->GetTypeCode() == ET_CALENDAR_TOPIC);
}

// The caption swapped in while the base composes the Selector line.
class CCaptionSwap
{
public:
    // Only a reference to the caption is kept, so the element must outlive this object. The old
    // text is moved to m_saved before the new one is stored.
    CCaptionSwap(std::string& caption, std::string shown) : m_caption(caption), m_saved(std::move(caption))
    {
        m_caption = std::move(shown);
    }
    // Restoring in the destructor covers each way out of the caller, an exception from the base
    // included; otherwise the decorated line would stay behind as the stored caption.
    ~CCaptionSwap() { m_caption = std::move(m_saved); }
    CCaptionSwap(const CCaptionSwap&) = delete;
    CCaptionSwap& operator=(const CCaptionSwap&) = delete;

private:
    std::string& m_caption;
    std::string m_saved;
};

// A negative length means no limit: -1 leaves "January" whole, 5 cuts it to "Janua" and 0 empties
// it.
void CutTo(std::string& text, int maxLength)
{
    if (maxLength >= 0 && size_t(maxLength) < text.size()) text.resize(size_t(maxLength));
}

} // namespace

// ---- Task items -------------------------------------------------------------------------------

CCalTaskData::CCalTaskData() { ClearMarkCapabilities(*this); }

// A borrowed task stays alive, since the calendar still holds it.
CCalTaskData::~CCalTaskData()
{
    if (m_ownsTask) delete m_task;
}

void CCalTaskData::SetTask(CTask* task, bool owns)
{
    // Passing the pointer already held must not delete it; such a call only changes who owns it.
    if (m_ownsTask && m_task != task) delete m_task;
    m_task = task;
    m_ownsTask = owns && task;
    // Clearing the task ends here, so the item keeps the caption, folders and marks it had.
    if (!task) return;
    UpdateCaptionFromTask();
    SetFoldersRaw(task->GetFolderText());
    // The qualified call skips this class's override. That one would run MirrorMarksToTask and
    // overwrite the task's TF_FILTER_HIT from the item's old layout flag before the next line has
    // read it.
    CElementData::SetFilterMark((task->GetFlags() & TF_FILTER) != 0);
    const bool hit = (task->GetFlags() & TF_FILTER_HIT) != 0;
    SetLayoutFlagsRaw(hit ? GetLayoutFlags() | LayoutFlag::LastFilterResult
                          : GetLayoutFlags() & ~LayoutFlag::LastFilterResult);
}

// Without a task the stored caption becomes empty, because GetCaption clears its output before
// looking at the task.
void CCalTaskData::UpdateCaptionFromTask()
{
    std::string caption;
    GetCaption(caption);
    m_strCaption = caption;
}

// The caller must delete the result or pass it on, as TakeTasksFrom does. A borrowed task is just
// forgotten here and null returned, so that nobody frees what the calendar holds.
CTask* CCalTaskData::ReleaseTask()
{
    CTask* task = m_ownsTask ? m_task : nullptr;
    m_task = nullptr;
    m_ownsTask = false;
    return task;
}

// Null for a detached item or one inside another kind of collection, so callers test the result
// before using it.
CCalendarData* CCalTaskData::GetItemCalendar() const
{
    CCollectionData* parent = GetParent();
    if (!parent) return nullptr;
    if (CCalendarData* calendar = parent->AsCalendar()) return calendar;
    CCalTopic* topic = AsCalTopic(parent);
    return topic ? topic->GetCalendar() : nullptr;
}

void CCalTaskData::Serialize(CArchive& ar)
{
    CElementData::Serialize(ar);
    if (ar.IsStoring()) {
        // An item without a task (a damaged record's) writes a null task, read back as it was.
        ar.WriteObject(m_task);
        return;
    }
    // The item owns what it reads: a reference to a task read before would give it two owners.
    std::unique_ptr<CObject> read(ar.ReadNewObject(KV_RUNTIME_CLASS(CTask)));
    // For a moment both pointers hold the same object, so nothing that can throw may come between
    // this cast and read.release(). If the object is of another class, task stays empty and read
    // alone frees it.
    std::unique_ptr<CTask> task(dynamic_cast<CTask*>(read.get()));
    if (read && !task) ar.ThrowArchive(CArchiveException::badClass);
    read.release();
    // Runs after the base has read its part, so the caption, folders and filter marks taken from
    // the task win over the archived ones. A null task leaves the item without one, and SetTask
    // then clears the ownership too.
    SetTask(task.release(), true);
}

// The copy owns its task even when the source only borrowed it. That is what lets a clone pass
// CarriesOwnedTasks and be inserted into a calendar.
CCalTaskData::CCalTaskData(const CCalTaskData& source) : CElementData(source)
{
    ClearMarkCapabilities(*this);
    if (source.m_task) SetTask(new CTask(*source.m_task), true);
}

CElementData* CCalTaskData::Clone() const { return new CCalTaskData(*this); }

void CCalTaskData::GetCaption(std::string& out) const
{
    out.clear();
    if (!m_task) return;
    out = m_task->GetText();
    StripFormatting(out);
}

void CCalTaskData::GetCaptionText(std::string& out, int maxLength, bool decorated)
{
    (void)decorated;
    out.clear();
    if (!m_task) return;
    GetCaptionPrefix(out);
    std::string text = m_task->GetText();
    StripFormattingToLine(text);
    // The cast matters where char is signed: bytes from 128 up would be negative there, count as
    // below 32 and turn into blanks.
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 32) c = ' ';
    out += text + " (" + FormatTaskWhen(*m_task) + ")";
    // The limit applies to the finished line, so a short one cuts the time in brackets before it
    // reaches the text.
    CutTo(out, maxLength);
}

std::string CCalTaskData::GetIndentedText(const CSelectorLineContext& context)
{
    std::string shown;
    GetCaptionText(shown, -1, true);
    // The base builds the line from m_strCaption, so the uncut text with the time stands in for it
    // during the call. The swap ends after the result has been made.
    CCaptionSwap swap(m_strCaption, shown);
    return CElementData::GetIndentedText(context);
}

void CCalTaskData::SetCaption(const std::string& text)
{
    // An item without a task has no text to change.
    if (!m_task) return;
    // A change of text has to go through the calendar, so an item outside one cannot be renamed.
    CCalendarData* calendar = GetItemCalendar();
    if (!calendar) {
        ASSERT_FAILED();
        return;
    }
    CTask copy(*m_task);
    // The text alone keeps the task's place, so this item stays; an empty text would make the
    // task an empty one, which the calendar gives a blank.
    copy.SetText(text.empty() ? " " : text);
    calendar->ReplaceTask(m_task, &copy, true, true);
}

// The measure is the task's archive size, not the number of characters in the caption.
int CCalTaskData::GetTextLength() { return m_task ? m_task->GetArchiveSize() : 0; }

int32_t CCalTaskData::GetArchiveSize()
{
    return KeepArchiveSize([](CElementData& element) {
        // The cast is unchecked, so this function must be run on task items only.
        const CTask* task = static_cast<CCalTaskData&>(element).m_task;
        return int32_t(task ? task->GetArchiveSize() : 0);
    });
}

bool CCalTaskData::GetPath(std::string& path)
{
    CCollectionData* parent = GetParent();
    if (!parent) {
        ASSERT_FAILED();
        return false;
    }
    // The task is named after its calendar's component, past the day topics it is shown in.
    CCalendarData* calendar = GetItemCalendar();
    if (!m_task || m_task->IsEmpty() || !calendar)
        return parent->GetPath(path);
    // The path grows from its end towards the front: the task's components go before what the
    // caller passed in, and the calendar then carries on from there.
    path.insert(0, CCalendarData::TaskPathComponents(*m_task));
    return calendar->GetPath(path);
}

void CCalTaskData::AppendKindStatusIcons(std::string& line)
{
    // The alarm task is compared by address only and never read through g_pAlarmTask. Either
    // condition alone is enough for icon 101.
    const bool fired = m_task && (m_task->IsShownOn(CCalDate()) || m_task == g_pAlarmTask);
    DisplayLine::AppendIcon(line, fired ? 101 : 100);
}

std::string CCalTaskData::GetIconTip(int icon)
{
    if (icon == 100) return "Calendar task";
    if (icon == 101) return "Calendar task (Alarm)";
    return CElementData::GetIconTip(icon);
}

int CCalTaskData::MatchSearch(CSearchQuery* search)
{
    if (!search || !m_task || !m_task->IsValid()) return 0;
    // The text is searched as stored, without the stripping that GetCaption applies for display.
    return search->CountMatches(m_task->GetText(), this, false);
}

bool CCalTaskData::MatchCaptionDate(CSearchQuery* search, CCalDate from, CCalDate to)
{
    // Dates in a task's text count only for a search that has SF_TEXTS set; other searches get no
    // match here.
    if (!search || !m_task || !(search->GetFlags() & CSearchQuery::SF_TEXTS)) return false;
    return m_task->MentionsDateIn(from, to);
}

bool CCalTaskData::IsOperationAllowed(const COperationQuery& query, bool* answered)
{
    COperationAnswer answer(answered);
    // The base is asked first and its refusal stands. The operations listed below are refused on
    // top of that, and the rest keep the base's answer.
    const bool elementAnswer = CElementData::IsOperationAllowed(query, answer.Flag());
    if (answer.RefusedBy(elementAnswer)) return false;
    switch (query.action) {
    case Op::ChangeInto: case Op::Export: case Op::MaximizedFrame: case Op::Move:
        return answer(false);
    default:
        break;
    }
    return elementAnswer;
}

int CCalTaskData::MeasureSelectorColumns(std::vector<int>* widths)
{
    // Callers may pass null when they want only the result. The zero agrees with
    // GetSelectorColumnWidth, which gives 0 for each column.
    if (widths) widths->clear();
    return 0;
}

// Writes into the task in place instead of replacing it, so the pointer held by this item stays
// the one that FindTaskItem looks for.
void CCalTaskData::MirrorFoldersToTask()
{
    if (!m_task) return; // no task to follow the item
    if (!m_task->IsValid()) {
        ASSERT_FAILED();
        return;
    }
    m_task->SetFolderText(GetFolders());
}

void CCalTaskData::MirrorMarksToTask()
{
    if (!m_task) return; // the item is being built
    if (!m_task->IsValid()) {
        ASSERT_FAILED();
        return;
    }
    // Both marks are cleared and then rebuilt from the item, leaving the task's other flags as
    // they were. With an unmarked item that still has LastFilterResult, a task that had both marks
    // ends with TF_FILTER_HIT alone.
    std::uint32_t flags = m_task->GetFlags() & ~(TF_FILTER | TF_FILTER_HIT);
    if (IsFilterMarked()) flags |= TF_FILTER;
    if (GetLayoutFlags() & LayoutFlag::LastFilterResult) flags |= TF_FILTER_HIT;
    m_task->SetFlags(flags);
}

void CCalTaskData::AddToFolder(const std::string& name)
{
    // The base changes the item's list first, because the mirror copies the finished result of
    // GetFolders; the other way round the task would lag one change behind. The four overrides
    // below follow the same order.
    CElementData::AddToFolder(name);
    MirrorFoldersToTask();
}

void CCalTaskData::RemoveFromFolder(const std::string& name)
{
    CElementData::RemoveFromFolder(name);
    MirrorFoldersToTask();
}

void CCalTaskData::RemoveFromFolders(const std::string& list)
{
    CElementData::RemoveFromFolders(list);
    MirrorFoldersToTask();
}

void CCalTaskData::ToggleFolder(const std::string& name, int mode)
{
    CElementData::ToggleFolder(name, mode);
    MirrorFoldersToTask();
}

void CCalTaskData::RenameFolder(const std::string& oldName, const std::string& newName)
{
    CElementData::RenameFolder(oldName, newName);
    MirrorFoldersToTask();
}

void CCalTaskData::SetFilterMark(bool on)
{
    CElementData::SetFilterMark(on);
    MirrorMarksToTask();
}

// Overridden beside SetFilterMark so that the task follows whichever of the two setters is called.
void CCalTaskData::SetFilterMarkRaw(bool on)
{
    CElementData::SetFilterMarkRaw(on);
    MirrorMarksToTask();
}

// ---- Date topics ------------------------------------------------------------------------------

CCalTopicData::CCalTopicData() { ClearMarkCapabilities(*this); }

// Widens the date to the whole period around it, both ends included. For 15 February 2024 a month
// topic gets 1 to 29 February and a year topic 1 January to 31 December.
CCalTopicData::CCalTopicData(int kind, const CCalDate& date) : m_kind(kind)
{
    ClearMarkCapabilities(*this);
    switch (kind) {
    case CL_YEAR:
        m_first = CCalDate(1, 1, date.Year());
        m_last = CCalDate(31, 12, date.Year());
        break;
    case CL_MONTH:
        m_first = CCalDate(1, date.Month(), date.Year());
        m_last = CCalDate(CCalDate::DaysInMonth(date.Month(), date.Year()), date.Month(), date.Year());
        break;
    case CL_WEEK: {
        // The week that holds the date, from the first day of the week setting's week.
        const int firstDay = GetCalendarFirstDayOfWeek();
        // Days to go back to the week's start. DayOfWeek counts from 1 and the setting from 0: day
        // 4 with setting 1 gives (4 - 1 - 1 + 7) % 7 = 2. Adding 7 keeps the remainder from going
        // negative: day 1 with setting 1 gives 6, the last day of its week.
        const int offset = (date.DayOfWeek() - 1 - firstDay + 7) % 7;
        m_first = date - offset;
        m_last = m_first + 6;
        break;
    }
    default:
        m_first = m_last = date;
        break;
    }
    // Comes last because the title is made from m_kind and m_first. It also depends on the levels
    // shown at this moment, which is why the line's text is composed anew on display.
    GetCaption(m_strCaption);
}

CCalTopicData::CCalTopicData(const CCalTopicData& source)
    : CCollectionData(source), CCalTopic(), m_kind(source.m_kind), m_first(source.m_first), m_last(source.m_last)
{
    ClearMarkCapabilities(*this);
}

void CCalTopicData::Serialize(CArchive& ar)
{
    CCollectionData::Serialize(ar);
    if (ar.IsStoring()) {
        // The reading side below takes the same three values in the same order and widths; a
        // change to one needs the same change to the other.
        ar << std::int32_t(m_kind) << m_first.Value() << m_last.Value();
        return;
    }
    std::int32_t kind = 0;
    std::uint32_t first = 0, last = 0;
    ar >> kind >> first >> last;
    m_kind = kind;
    m_first = CCalDate::FromValue(first);
    m_last = CCalDate::FromValue(last);
}

std::string CCalTopicData::GetTypeName() const
{
    switch (m_kind) {
    case CL_YEAR: return "Year";
    case CL_MONTH: return "Month";
    case CL_WEEK: return "Week";
    case CL_DAY: return "Day";
    default: return std::string();
    }
}

int CCalTopicData::CompareDate(const CTask& task) const
{
    CCalDate date;
    // A task with no start time is compared as a default CCalDate, the same day that
    // InsertTaskItem and FindTaskItem use for it.
    if (task.GetStart().GetTime() != 0) date = task.GetStartDate();
    return CompareDay(date);
}

// The sign steers the tree walk in InsertTaskItemOn. For a topic of February 2024, 31 January
// gives -1, 29 February 0 and 1 March 1.
int CCalTopicData::CompareDay(const CCalDate& day) const
{
    if (day < m_first) return -1;
    if (day > m_last) return 1;
    return 0;
}

bool CCalTopicData::RemoveItemAt(int index)
{
    // The qualified call avoids this class's RemoveChildAt, which would have the calendar remove
    // the tasks as well. Here just the element is deleted, and tasks its items borrow live on.
    CCollectionData::RemoveChildAt(index, true, 1);
    return true;
}

bool CCalTopicData::InsertItemAt(int index, CElementData* element)
{
    // Calls the base directly, because this class's InsertChild would take the element apart and
    // delete it instead of placing it.
    return CCollectionData::InsertChild(index, element, false, 1, 1) >= 0;
}

bool CCalTopicData::InsertItemMarked(int index, CElementData* element)
{
    if (!InsertItemAt(index, element)) return false;
    if (element->IsFilterMarked()) {
        // A marked child marks this topic and those above it, up to and including the calendar. A
        // topic that has no parent yet marks nothing.
        for (CElementData* up = GetParentElement() ? static_cast<CElementData*>(this) : nullptr; up;
             up = up->GetParentElement()) {
            up->SetFilterMark(true);
            if (up->AsCalendar()) break;
        }
    }
    return true;
}

// Leaves out what the level above already says. In English, 29 February 2024 reads "Thursday, 29"
// below a week, "29, Thursday" below a month, "29 February, Thursday" below a year and "29
// February 2024, Thursday" otherwise.
void CCalTopicData::GetCaption(std::string& out) const
{
    const int above = GetLevelAbove();
    switch (m_kind) {
    case CL_YEAR:
        out = m_first.Format("%Y");
        break;
    case CL_MONTH:
        out = m_first.Format(above == CL_CALENDAR ? "%Y, %B" : "%B");
        break;
    case CL_WEEK:
        out = std::to_string(m_first.WeekNumber());
        break;
    case CL_DAY:
        out = m_first.Format(above == CL_WEEK    ? "%A, %d"
                             : above == CL_MONTH ? "%d, %A"
                             : above == CL_YEAR  ? "%d %B, %A"
                                                 : "%d %B %Y, %A");
        break;
    default:
        out.clear();
        break;
    }
}

void CCalTopicData::GetCaptionText(std::string& out, int maxLength, bool decorated)
{
    (void)decorated;
    GetCaptionPrefix(out);
    std::string title;
    GetCaption(title);
    out += title;
    if (!title.empty()) out += " - ";
    const int count = CountTaskItems();
    // Only a count of one is singular: "2024 - (1 Task)", but "(0 Tasks)" and "(3 Tasks)". The
    // count takes in the items at every depth below.
    out += "(" + std::to_string(count) + " Task" + (count == 1 ? ")" : "s)");
    CutTo(out, maxLength);
}

std::string CCalTopicData::GetIndentedText(const CSelectorLineContext& context)
{
    std::string shown;
    GetCaptionText(shown, -1, true);
    CCaptionSwap swap(m_strCaption, shown);
    return CCollectionData::GetIndentedText(context);
}

int CCalTopicData::GetKindIcon()
{
    // 108 is a collapsed topic with children and 109 an expanded one; 110 and 111 are the same
    // pair for a topic without children.
    return 108 + (GetChildCount(2) == 0 ? 2 : 0) + (IsExpandedInCurrentMode() ? 1 : 0);
}

std::string CCalTopicData::GetIconTip(int icon)
{
    switch (icon) {
    case 102: return "Calendar year";
    case 103: return "Calendar month";
    case 104: return "Calendar week";
    case 105: return "Calendar day";
    default: return CCollectionData::GetIconTip(icon);
    }
}

bool CCalTopicData::IsOperationAllowed(const COperationQuery& query, bool* answered)
{
    COperationAnswer answer(answered);
    const bool topicAnswer = CCollectionData::IsOperationAllowed(query, answer.Flag());
    if (answer.RefusedBy(topicAnswer)) return false;
    switch (query.action) {
    case Op::ChangeInto: case Op::HoldChildType: case Op::Export: case Op::MaximizedFrame:
    case Op::MaximizedFrame2: case Op::Move:
        return answer(false);
    default:
        return topicAnswer;
    }
}

bool CCalTopicData::CanAcceptChild(CElementData* element)
{
    if (!element) return false;
    if (element->AsCalTask()) return true;
    return element->GetTypeCode() == ET_CALENDAR_TOPIC && CarriesOwnedTasks(element);
}

int CCalTopicData::InsertChild(int index, CElementData* element, bool makeCurrent, uint8_t, uint8_t, int*)
{
    // The element itself never becomes a child: on success it has been deleted, so the caller must
    // not use its pointer again. The notification arguments and the output index are not used.
    return TakeTasksFrom(*this, index, element, makeCurrent);
}

void CCalTopicData::RemoveChildAt(int index, bool deleteIt, uint8_t notifyMap)
{
    CCalendarData* calendar = GetCalendar();
    // Must come before the removal, while the child can still be reached. The items let go of
    // their tasks first, so the calendar's own removal does not find them and the index stays good
    // for the next line.
    if (CElementData* child = GetChild(index, 1)) ReleaseTasksOf(calendar, child, deleteIt);
    CCollectionData::RemoveChildAt(index, deleteIt, notifyMap);
    // The caller may still hold this topic: an empty one goes once the removal is over.
    if (calendar && GetChildCount(1) == 0) {
        // The calendar is looked up again when the posted work runs, since it may be gone by then.
        CElementRef kept(calendar);
        PostToUiThread([kept] {
            if (CElementData* element = kept.Get())
                if (CCalendarData* owner = element->AsCalendar()) owner->RemoveEmptyDateTopics();
        });
    }
}

std::string CCalTopicData::GetDropRefusal(CElementData* dropped, int dropCode)
{
    if (!IsDropIntoCalendarTopic(dropCode)) return CCollectionData::GetDropRefusal(dropped, dropCode);
    return GetCalendarDropRefusal(*this, dropped);
}

CElementData* CCalTopicData::AcceptDrop(CElementData* dropped, int dropCode, int effect)
{
    if (!IsDropIntoCalendarTopic(dropCode)) return CCollectionData::AcceptDrop(dropped, dropCode, effect);
    return AcceptElement(nullptr, dropped, effect);
}

CElementData* CCalTopicData::AcceptElement(CElementData*, CElementData* dropped, int effect)
{
    // The anchor is ignored because the tasks' dates decide where they appear.
    return AcceptCalendarElement(*this, dropped, effect);
}

// ---- Moving tasks in and out ------------------------------------------------------------------

bool CarriesOwnedTasks(CElementData* element)
{
    if (!element) return false;
    if (CCalTaskData* item = element->AsCalTask()) return item->GetTask() && item->OwnsTask();
    CCalTopic* topic = dynamic_cast<CCalTopicData*>(element);
    if (!topic) return false;
    std::vector<CCalTaskData*> items;
    topic->CollectTaskItems(items);
    // One item that has no task or merely borrows it rules out the whole topic. A topic with no
    // items passes.
    for (CCalTaskData* item : items)
        if (!item->GetTask() || !item->OwnsTask()) return false;
    return true;
}

int TakeTasksFrom(CCalTopic& receiver, int index, CElementData* element, bool makeCurrent)
{
    CCalendarData* calendar = receiver.GetCalendar();
    // The refusals come before any change, so the caller still has the element after one. An
    // element with a parent is turned away because it is deleted at the end, which would leave
    // that parent a dangling child.
    if (!calendar || !element || element->GetParentElement() || !receiver.GetTopic()->CanAcceptChild(element))
        return INSERT_REFUSED;
    std::vector<CCalTaskData*> items;
    if (CCalTaskData* item = element->AsCalTask()) {
        // Index -1 keeps the task's own date; any other index means it was put at a place in this
        // topic and takes the topic's first day.
        if (index != -1) receiver.MoveTaskToBeginDate(item->GetTask());
        items.push_back(item);
    } else {
        auto* topic = dynamic_cast<CCalTopicData*>(element);
        topic->CollectTaskItems(items);
        if (index != -1) receiver.ShiftTasks(items, topic->GetBeginDate());
    }
    CTask* last = nullptr;
    for (CCalTaskData* item : items) {
        // The item must give up the task before the element is deleted, or its destructor would
        // free a task the calendar now holds. If the calendar refuses the task, it has no owner
        // left and is deleted here.
        CTask* task = item->ReleaseTask();
        if (!calendar->ReplaceTask(nullptr, task, false, true)) {
            delete task;
            continue;
        }
        last = task;
    }
    if (makeCurrent && last)
        if (CCalTaskData* shown = receiver.FindTaskItem(last)) shown->MakeCurrent(false, false, 0);
    delete element;
    return INSERT_OK;
}

void ReleaseTasksOf(CCalendarData* calendar, CElementData* child, bool deleteIt)
{
    std::vector<CCalTaskData*> items;
    if (CCalTaskData* item = child->AsCalTask())
        items.push_back(item);
    else if (CCalTopic* topic = dynamic_cast<CCalTopicData*>(child))
        topic->CollectTaskItems(items);
    for (CCalTaskData* item : items) {
        CTask* task = item->GetTask();
        // Owned tasks are skipped because they are the item's own and not the calendar's.
        if (!task || item->OwnsTask()) continue;
        // The item lets go first, so that the calendar does not remove it a second time.
        if (deleteIt)
            item->SetTask(nullptr, false);
        else
            item->SetTask(new CTask(*task), true);
        // The pointer is still good here: the item only borrowed the task, so SetTask did not
        // delete it.
        if (calendar) calendar->ReplaceTask(task, nullptr, true, true);
    }
}

// A negative code is not tested for flags and counts as a drop into the topic.
bool IsDropIntoCalendarTopic(int dropCode)
{
    // A drop on a calendar's or date topic's line goes into it, wherever on the line it falls.
    return !(dropCode >= 0 && DropCode::Has(dropCode, DropCode::Out | DropCode::Above));
}

std::string GetCalendarDropRefusal(CCalTopic& receiver, CElementData* dropped)
{
    CCollectionData* topic = receiver.GetTopic();
    // Also turns away null, so the checks below can use the element freely.
    if (!IsCalendarKind(dropped)) return "Item is incompatible";
    if (dropped == topic || topic->IsBelow(dropped)) return "Can't drag parent into a child";
    if (dropped->GetParentElement() == topic) return "Item is incompatible";
    if (CElementData* source = topic->GetReadOnlySource(); source && !source->AsFile()) return "Read-Only";
    return std::string();
}

CElementData* AcceptCalendarElement(CCalTopic& receiver, CElementData* dropped, int effect)
{
    CCollectionData* topic = receiver.GetTopic();
    CCalendarData* calendar = receiver.GetCalendar();
    if (!calendar || !dropped) return nullptr;
    if (topic->GetReadOnlySource()) {
        ASSERT_FAILED();
        return nullptr;
    }
    if (!IsCalendarKind(dropped)) return nullptr;
    CCollectionData* from = dropped->GetParent();
    CCalendarData* sourceCalendar = nullptr;
    // Looked up before the element leaves its parent, since the way to the source calendar is lost
    // afterwards.
    if (CCalTopic* fromTopic = AsCalTopic(from)) sourceCalendar = fromTopic->GetCalendar();
    CElementData* placed = nullptr;
    // A move takes the element itself, but only from a parent that can be modified; otherwise it
    // becomes a copy, like the other effects.
    if (effect == DropEffect::Move && from && from->CanModify()) {
        from->RemoveChildWithClones(dropped, false);
        placed = dropped;
    } else {
        placed = dropped->Clone();
    }
    if (!placed) return nullptr;
    // Remembered before the insertion, because TakeTasksFrom deletes the placed element while its
    // task lives on in the calendar.
    CTask* shown = nullptr;
    if (CCalTaskData* item = placed->AsCalTask()) {
        shown = item->GetTask();
    } else if (CCalTopic* placedTopic = dynamic_cast<CCalTopicData*>(placed)) {
        std::vector<CCalTaskData*> items;
        placedTopic->CollectTaskItems(items);
        // The last collected item matches the one TakeTasksFrom would make current, as both go
        // through CollectTaskItems.
        if (!items.empty()) shown = items.back()->GetTask();
    }
    if (topic->AppendChildWithClones(placed, false) < INSERT_NO_SELECTOR_ROOM) {
        if (placed != dropped) delete placed;
        return nullptr;
    }
    CElementData::DropHandledHere = true;
    // A move can empty date topics in the calendar it came from, so a different source calendar is
    // tidied as well as the receiving one.
    if (sourceCalendar && sourceCalendar != calendar) sourceCalendar->RemoveEmptyDateTopics();
    calendar->RemoveEmptyDateTopics();
    return calendar->GetTaskItem(shown);
}

bool CCalTaskData::OnSelectorKey(int key)
{
    // The key codes are the icon numbers that AppendKindStatusIcons adds. The key counts as
    // handled even when the dialog is cancelled.
    if (key == 100 || key == 101) {
        EditTaskTimes();
        return true;
    }
    return CElementData::OnSelectorKey(key);
}

bool CCalTaskData::EditTaskTimes()
{
    CCalendarData* calendar = GetItemCalendar();
    if (!m_task || !calendar) {
        ASSERT_FAILED();
        return false;
    }
    // The dialog edits this copy, so cancelling leaves the task untouched.
    CTask working(*m_task);
    CCalDate today;
    today.SetFromTime(std::time(nullptr));
    const CCalDate occurrence = m_task->GetOccurrenceFor(today);
    if (!CalendarHost().dialogs.Get().EditTaskTimes(calendar, occurrence, working, m_task))
        return false;
    // New times can put the task under another date topic and cost this item its place, so no
    // member is used after the call.
    return calendar->ReplaceTask(m_task, &working, true, true);
}
