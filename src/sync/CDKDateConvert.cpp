// The Datebook table and the handheld calendar: date records built from the calendar's tasks and
// diary days, and written back as tasks, with the checks of what either side cannot hold.

#include <algorithm>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "calendar/CalData.h"
#include "calendar/CalDataTask.h"
#include "calendar/DiaryData.h"
#include "commands/InsertCommands.h"
#include "datafiles/SavingThreads.h"
#include "elements/ElementModel.h"
#include "foundation/AppUtil.h"
#include "foundation/Messages.h"
#include "foundation/UtilText.h"
#include "sync/CDKDateTable.h"
#include "sync/CDKRecordIndex.h"
#include "sync/LinearTree.h"
#include "topics/CollData.h"

namespace {

// Joins description and note in a task's single text. TaskToRecord splits at its first occurrence
// and RecordToTask puts it back.
const std::string kNoteSeparator = "\r--\r";
constexpr std::uint32_t kUntilForEver = 0x07F40101; // 2036-01-01
// The three bits of the task flags that hold the warning unit.
constexpr int kAlarmBits = 7 << TF_WARNING_UNIT_SHIFT;

// The calendar's date for a repeat without end. FillRepeat turns it into kNoEndTime and
// ApplyRepeat turns that back, so the two must use the same date.
CCalDate ForEver() { return CCalDate::FromValue(kUntilForEver); }

// Seconds since 1970 as the record keeps them.
std::int32_t Seconds(CTime time) { return std::int32_t(time.GetTime()); }

// Shifts a day number that starts at 1 to one that starts at 0; the maximum keeps a day number of
// 0 from becoming -1.
int WeekdayOf(const CCalDate& date) { return std::max(0, date.DayOfWeek() - 1); }

CCalDate LocalDateOf(std::int32_t seconds)
{
    // The seconds are taken as unsigned, so a negative value means a time past the signed 32-bit
    // range: -1 stands for 4294967295, not for the second before 1970.
    CCalDate date;
    date.SetFromTime(std::time_t(std::uint32_t(seconds)));
    return date;
}

// An empty date gives 0 and is not passed on to LocalMidnight.
std::int32_t MidnightOf(const CCalDate& date) { return date.IsEmpty() ? 0 : Seconds(LocalMidnight(date)); }

// The highest set bit of the bits from first, count wide; none when none is set.
int HighestBit(std::uint32_t mask, int first, int count, int none)
{
    // The result counts from first, not from bit 0: with first 5 and count 7, a mask with bits 6
    // and 8 set gives 3.
    for (int bit = count - 1; bit >= 0; --bit)
        if (mask & (1u << (first + bit)))
            return bit;
    return none;
}

void FillRepeat(const CTask& task, CDateRecord& record)
{
    // The record may be a clone of one from an earlier sync, so its old rule and exceptions must
    // go before any of the early returns below.
    record.SetRepeatType(CDateRecord::repeatNone);
    record.SetExceptions({});
    const CTaskRecurrence* recurrence = task.GetRecurrence();
    const CCalDate startDate = task.GetStartDate();
    if (!recurrence) {
        if (!task.IsTickler() && startDate != task.GetEndDate()) {
            // A task over several days goes as a daily event up to its end.
            record.SetRepeatType(CDateRecord::repeatDaily);
            record.SetRepeatInterval(1);
            record.SetWeekday(WeekdayOf(startDate));
            // The repeat end equals the event's own end time. IsSpanOfTask looks for this equality
            // to tell such an event from a real daily repeat.
            record.SetRepeatEnd(Seconds(task.GetEnd()));
            record.SetRepeatExtra(0);
        }
        return;
    }
    // The meaning of the mask depends on the kind: weekdays for weeks, week and weekday bits for
    // months by week, a day number for months by day, and month plus day for years.
    const std::uint16_t mask = recurrence->Mask();
    switch (recurrence->Kind()) {
    case RK_DAYS:
        record.SetRepeatType(CDateRecord::repeatDaily);
        record.SetWeekday(WeekdayOf(startDate));
        break;
    case RK_WEEKS:
        record.SetRepeatType(CDateRecord::repeatWeekly);
        record.SetWeekdayMask(std::uint8_t(mask & 0xFF));
        break;
    case RK_MONTHS_BY_WEEK:
        record.SetRepeatType(CDateRecord::repeatMonthlyByWeekday);
        // Bits 0 to 4 are the weeks and bits 5 to 11 the weekdays. The record has room for one of
        // each, so the highest wins: mask 0x50 has bits 4 and 6, giving week 4 and weekday 1.
        record.SetWeekOfMonth(HighestBit(mask, 0, 5, 0));
        record.SetWeekday(HighestBit(mask, 5, 7, 1));
        break;
    case RK_MONTHS_ON_DAY:
        record.SetRepeatType(CDateRecord::repeatMonthlyByDate);
        record.SetDayOfMonth(mask & 0x1F);
        break;
    case RK_YEARS_ON_DATE:
        record.SetRepeatType(CDateRecord::repeatYearlyByDate);
        // The low four bits hold the month from 1 and the next five the day. 25 December is 0x19C:
        // 0xC is 12, so index 11, and 0x19C >> 4 is 25.
        record.SetMonthIndex(int(mask & 0x0F) - 1);
        record.SetDayOfMonth((mask >> 4) & 0x1F);
        break;
    default:
        // An unknown kind leaves the record as it was set at the top, a single event without
        // repeat.
        ASSERT_FAILED();
        return;
    }
    record.SetRepeatInterval(recurrence->Interval());
    record.SetRepeatExtra(0);
    const CCalDate& until = recurrence->Until();
    // An ordinary last day goes out as its local midnight.
    record.SetRepeatEnd(until == ForEver() ? CPCustomRecord::kNoEndTime : MidnightOf(until));
    std::vector<std::int32_t> dates;
    dates.reserve(recurrence->Exceptions().size());
    // The task keeps exceptions as day offsets from its start date, the record as times: a start
    // on 10 May with offset 7 becomes midnight of 17 May.
    for (const std::int32_t offset : recurrence->Exceptions())
        dates.push_back(MidnightOf(startDate + offset));
    record.SetExceptions(std::move(dates));
}

void TaskToRecord(const CTask& task, CDateRecord& record)
{
    record.SetID(task.GetHandheldId());
    // FillFromElement numbers the task just before this runs, so the record carries the task's
    // place in that export. RecordToTask gives the number back to the task.
    record.SetTaskWord(std::int32_t(task.GetHandheldPosition()));
    record.SetStatus(0);
    record.SetPosition(0);
    record.SetExtra3(0);
    record.SetStartTime(Seconds(task.GetStart()));
    record.SetUntimed(task.IsTickler());
    // An untimed event has no length, so its end repeats its start.
    record.SetEndTime(task.IsTickler() ? Seconds(task.GetStart()) : Seconds(task.GetEnd()));
    const std::string& text = task.GetText();
    // Only the first separator splits; a later one stays inside the note. Without a separator the
    // note is emptied, which also clears the note of a cloned record.
    const std::size_t separator = text.find(kNoteSeparator);
    record.SetDescription(separator == std::string::npos ? text : text.substr(0, separator));
    record.SetNote(separator == std::string::npos ? std::string() : text.substr(separator + kNoteSeparator.size()));

    const int kind = task.GetWarningUnit();
    const int advance = task.GetWarningCount();
    record.SetAlarmOn(kind != WU_NONE);
    switch (kind) {
    case WU_NONE: record.SetAlarmUnit(0), record.SetAlarmAdvance(0); break;
    case WU_MINUTES: record.SetAlarmUnit(0), record.SetAlarmAdvance(advance); break;
    case WU_HOURS: record.SetAlarmUnit(1), record.SetAlarmAdvance(advance); break;
    case WU_DAYS: record.SetAlarmUnit(2), record.SetAlarmAdvance(advance); break;
    // The record's units go no further than days, so 2 weeks leave as 14 days. AlarmOfRecord makes
    // weeks of them again.
    case WU_WEEKS: record.SetAlarmUnit(2), record.SetAlarmAdvance(7 * advance); break;
    default: record.SetAlarmUnit(0), record.SetAlarmAdvance(0); break;
    }
    FillRepeat(task, record);
}

// The warning unit and count of a record's alarm; an advance beyond one byte takes the largest
// unit that holds it exactly (300 minutes: 5 hours).
void AlarmOfRecord(const CDateRecord& record, int& unit, int& count)
{
    // A negative advance counts as 0.
    const std::int32_t advance = std::max<std::int32_t>(0, record.GetAlarmAdvance());
    switch (record.GetAlarmUnit()) {
    case 0: unit = WU_MINUTES, count = advance; break;
    case 1: unit = WU_HOURS, count = advance; break;
    default:
        // Whole weeks are preferred: 14 days become 2 weeks, while 10 days stay 10 days.
        if (advance % 7 == 0)
            unit = WU_WEEKS, count = advance / 7;
        else
            unit = WU_DAYS, count = advance;
        break;
    }
    // The task flags keep the count in eight bits, so anything up to 255 fits as it is.
    if (count <= 255)
        return;
    static const long unitSeconds[] = {0, 60, 3600, 86400, 604800};
    // The array is indexed by the warning unit, so its entries must follow the values of
    // WU_MINUTES to WU_WEEKS. For 300 minutes the span handed over is 300 * 60 = 18000 seconds.
    CustomSpanToUnitAndCount(long(count) * unitSeconds[unit], unit, count);
}

// A daily event the export made of a task over several days, coming back to that task.
bool IsSpanOfTask(const CDateRecord& record, const CTask& task)
{
    // Every condition must hold against the task as it was before the import. If the times were
    // changed on the handheld, the match fails and the event comes back as a daily repeating task.
    return record.GetRepeatType() == CDateRecord::repeatDaily && record.GetRepeatInterval() == 1 &&
           record.GetExceptionCount() == 0 && record.GetRepeatEnd() == record.GetEndTime() && !task.IsRepeating() &&
           task.GetHandheldId() == record.GetID() && Seconds(task.GetStart()) == record.GetStartTime() &&
           Seconds(task.GetEnd()) == record.GetEndTime() && !record.IsUntimed();
}

void ApplyRepeat(const CDateRecord& record, CTask& task, bool spanOfTask)
{
    // A recognised span loses its daily rule here, since the task's start and end already cover
    // the days.
    if (record.GetRepeatType() == CDateRecord::repeatNone || spanOfTask) {
        task.SetRecurrence(nullptr);
        return;
    }
    // A fresh record keeps only what the Datebook does not carry (the done-through date).
    auto recurrence = std::make_unique<CTaskRecurrence>();
    // Gives the new rule a defined starting state before the old kind byte is laid over it.
    recurrence->SetRule(RK_NONE, 1, 0);
    if (const CTaskRecurrence* old = task.GetRecurrence()) {
        // The old kind matters only for a repeat type that the switch below cannot convert; the
        // other cases replace it.
        recurrence->SetKindByte(old->KindByte());
        recurrence->SetDoneThrough(old->DoneThrough());
    }
    // An interval of 0 becomes 1 and one of 45 becomes 31. In ApplyToElement values above 31 get
    // this far only when automatic conversion has skipped CheckRecords.
    const int interval = std::clamp<std::int32_t>(record.GetRepeatInterval(), 1, 31);
    int kind = recurrence->Kind();
    std::uint16_t mask = recurrence->Mask();
    switch (record.GetRepeatType()) {
    case CDateRecord::repeatDaily: kind = RK_DAYS, mask = 0; break;
    case CDateRecord::repeatWeekly: kind = RK_WEEKS, mask = record.GetWeekdayMask(); break;
    case CDateRecord::repeatMonthlyByWeekday: {
        std::int32_t weekday = record.GetWeekday();
        if (weekday < 0 || weekday > 6) {
            ASSERT_FAILED();
            weekday = 0;
        }
        // Weeks 0 to 3 and the last week (4) keep their own bits.
        const int week = std::clamp<std::int32_t>(record.GetWeekOfMonth(), 0, 4);
        kind = RK_MONTHS_BY_WEEK;
        // This is the layout FillRepeat takes apart: week 4 and weekday 1 give 0x10 | 0x40 = 0x50.
        mask = std::uint16_t((1u << week) | (1u << (5 + weekday)));
        break;
    }
    case CDateRecord::repeatMonthlyByDate: {
        // Days above 31 become 31 and negative ones 0, so the value fits the five bits FillRepeat
        // reads.
        std::int32_t day = record.GetDayOfMonth();
        if (day > 31) {
            ASSERT_FAILED();
            day = 31;
        }
        kind = RK_MONTHS_ON_DAY;
        mask = std::uint16_t(std::max(0, day) & 0x1F);
        break;
    }
    case CDateRecord::repeatYearlyByDate: {
        const std::int32_t index = record.GetMonthIndex();
        // The record counts months from 0 and the mask from 1. An index outside 0 to 11 is taken
        // as December.
        const int month = index >= 0 && index <= 11 ? index + 1 : 12;
        const int day = std::clamp<std::int32_t>(record.GetDayOfMonth(), 0, 31);
        kind = RK_YEARS_ON_DATE;
        // The day sits above the four month bits: month 12 and day 25 give 12 | 400 = 412, which
        // is 0x19C.
        mask = std::uint16_t(month | day << 4);
        break;
    }
    default:
        ASSERT_FAILED();  // yearly by weekday: the kind stays as it was
        break;
    }
    recurrence->SetRule(kind, interval, mask);
    // The reverse of the export: no end becomes the far date, and any other end is cut to its
    // local day.
    recurrence->SetUntil(record.GetRepeatEnd() == CPCustomRecord::kNoEndTime ? ForEver()
                                                                               : LocalDateOf(record.GetRepeatEnd()));
    task.SetRecurrence(std::move(recurrence));
    // Exceptions come last because they are set through the task, which by now has its new rule
    // and, from RecordToTask, its new start date.
    for (const std::int32_t date : record.GetExceptions())
        task.SetExceptionDate(LocalDateOf(date), true);
}

void RecordToTask(const CDateRecord& record, CTask& task)
{
    // Must be decided before the task changes: once the id and times below are copied over, those
    // comparisons would hold for any record.
    const bool spanOfTask = IsSpanOfTask(record, task);
    std::uint32_t flags = task.GetFlags() & ~TF_EMPTY;
    flags = record.IsUntimed() ? flags | TF_TICKLER : flags & ~TF_TICKLER;
    task.SetFlags(flags);
    task.SetHandheldId(record.GetID());
    task.SetHandheldPosition(std::uint32_t(record.GetTaskWord()));
    // The casts read the stored times as unsigned, as LocalDateOf does.
    task.SetTimes(CTime(DWORD(record.GetStartTime())), CTime(DWORD(record.GetEndTime())));
    std::string text = record.GetDescription();
    if (!record.GetNote().empty()) {
        text += kNoteSeparator + record.GetNote();
        // Trailing blanks and line breaks are cut only when a note was added; a description alone
        // is kept as it came.
        while (!text.empty() && IsBlankOrLineBreak(text.back()))
            text.pop_back();
    }
    task.SetText(text);
    // SetText marks an empty text; a record is never an empty task.
    task.SetFlags(task.GetFlags() & ~TF_EMPTY);

    // Unit, count and alarm flag are cleared together, so a task copied from an old one does not
    // keep part of its former warning.
    const std::uint32_t noAlarm = task.GetFlags() & ~std::uint32_t(kAlarmBits) & ~(0xFFu << TF_WARNING_COUNT_SHIFT) & ~TF_ALARM;
    task.SetFlags(noAlarm);
    if (record.IsAlarmOn()) {
        task.SetFlags(noAlarm | TF_ALARM);
        // An alarm with advance 0 sets TF_ALARM alone, without a warning unit or count.
        if (record.GetAlarmAdvance() != 0) {
            int unit = 0, count = 0;
            AlarmOfRecord(record, unit, count);
            task.SetWarning(unit, count);
        }
    }
    // Runs after SetTimes, because exception dates relate to the task's start date.
    ApplyRepeat(record, task, spanOfTask);
}

bool IsDiaryTask(const CTask& task)
{
    // A diary day travels as an untimed event whose text begins with this marker, compared without
    // regard to case. ApplyToElement uses the test to send such events to the diary and not to the
    // task list.
    const std::string marker = kDiaryMarker;
    return task.IsTickler() && task.GetText().size() >= marker.size() &&
           EqualsByUpperChar(std::string_view(task.GetText()).substr(0, marker.size()), marker);
}

// Gives the first thing the calendar cannot hold, or an empty text. The limits match those
// ApplyRepeat forces when the check is skipped. The opening quote before the description is closed
// by each message's own ending.
std::string RecordProblem(const CDateRecord& r)
{
    const std::string head = "Palm Datebook Record \"" + r.GetDescription();
    switch (r.GetRepeatType()) {
    // Without a repeat the interval and the other rule fields do not matter, so they are not
    // checked.
    case CDateRecord::repeatNone: return {};
    case CDateRecord::repeatYearlyByWeekday: return head + "\" uses yearly-by-day recurring type.";
    default: break;
    }
    if (r.GetRepeatInterval() > 31)
        return head + "\" has recurring interval more than 31.";
    switch (r.GetRepeatType()) {
    case CDateRecord::repeatMonthlyByWeekday:
        // The last week (4) is the calendar's own last-week rule.
        if (r.GetWeekOfMonth() > 4)
            return head + "\" recurs on the last week.";
        if (r.GetWeekday() > 6)
            return head + "\" has invalid recurring day index.";
        break;
    case CDateRecord::repeatMonthlyByDate:
        if (r.GetDayOfMonth() > 31)
            return head + "\" has invalid recurring day number.";
        break;
    case CDateRecord::repeatYearlyByDate:
        if (r.GetMonthIndex() < 0 || r.GetMonthIndex() > 11)
            return head + "\" has invalid recurring month index.";
        if (r.GetDayOfMonth() > 31)
            return head + "\" has invalid recurring day number.";
        break;
    default: break;
    }
    return {};
}

} // namespace

// ---- Records -------------------------------------------------------------------------------------

int CCDKDateRecord::FromElementItem(CObject* item, CCDKTable*)
{
    CDateRecord* record = GetDateRecord();
    const auto* task = dynamic_cast<const CTask*>(item);
    // Fails with -1 if the wrapper holds no date record or the item is not a task; nothing is
    // changed then.
    if (!record || !task)
        return -1;
    TaskToRecord(*task, *record);
    return 0;
}

int CCDKDateRecord::ToElementItem(CObject* item, CCDKTable*)
{
    const CDateRecord* record = GetDateRecord();
    auto* task = dynamic_cast<CTask*>(item);
    if (!record || !task)
        return -1;
    RecordToTask(*record, *task);
    return 0;
}

std::string CCDKDateRecord::CheckCompatibility() const
{
    const CDateRecord* record = GetDateRecord();
    // A wrapper without a date record is itself a problem, so the caller gets a text and not an
    // empty result.
    return record ? RecordProblem(*record) : "Invalid Palm Datebook Record";
}

bool CCDKDateRecord::RefreshFromElement(CElementData* element)
{
    // RaiseSavingPriority is reached only for a sync target that has a parent element; a nonzero
    // result from it ends the refresh. False means that the record was left alone.
    CCalendarData* calendar = element ? element->AsCalendar() : nullptr;
    if (!calendar || !calendar->IsHandheldSyncTarget() || !calendar->GetParentElement() ||
        RaiseSavingPriority(calendar) || !GetDateRecord())
        return false;
    CTaskList& tasks = calendar->GetTaskList();
    const CTaskList::Position found = tasks.FindByHandheldId(GetRecordId());
    if (found == tasks.End())
        return false;
    // The table argument can be null because FromElementItem of this class ignores it.
    return FromElementItem(*found, nullptr) == 0;
}

// ---- The table -------------------------------------------------------------------------------------

int CCDKDateTable::FillFromElement(CElementData* element, const CCDKTable* previous, bool skipCompatibility)
{
    CCalendarData* calendar = element ? element->AsCalendar() : nullptr;
    if (!calendar)
        return -1;
    // A nonzero code goes back to the caller unchanged, before the table is touched.
    if (const int code = CheckSyncTarget(*calendar, false))
        return code;
    if (!skipCompatibility)
        if (const std::string problem = calendar->GetHandheldCompatibilityText(); !problem.empty()) {
            SafeMessageBox("KVW Calendar was not synchronized with Palm Datebook because:\n" + problem + "\n" +
                               "To remove incompatible data and perform synchronization please choose \n"
                               "\"At time of sync, convert data to Palm compatibility...\" on Synchronization page \n"
                               "of Tools | Options form.",
                           Msg::Ok | Msg::IconStop);
            return -5;
        }
    // Comes after all the refusals, so a sync that is turned down keeps the table's former
    // records.
    RemoveAllRecords();
    // Tasks come first and diary days after them, in one list, so that a single run of numbers
    // covers both.
    std::vector<CTask*> visit;
    for (CTask* task : calendar->GetTaskList().Tasks())
        visit.push_back(task);
    CDiaryArray& diary = calendar->GetDiary();
    for (int i = 0; i < diary.GetSize(); ++i)
        visit.push_back(diary.GetAt(i)->GetTask());
    m_records.reserve(visit.size());
    const CCDKRecordIndex previousRecords(previous);
    std::uint32_t sequence = 0;
    for (CTask* task : visit) {
        // Empty tasks get a number too, though they make no record. With 3 tasks and 2 diary days
        // the numbers are 1 to 3 and 4 to 5; 0 is left to mean that a task has none.
        task->SetHandheldPosition(++sequence);
        if (task->IsEmpty())
            continue;
        std::unique_ptr<CCDKRecord> made;
        // Starting from the earlier record keeps whatever TaskToRecord does not set. A clone of
        // another kind is replaced by a new date record below.
        if (const CCDKRecord* old = previousRecords.Find(task->GetHandheldId()))
            made = old->Clone();
        if (!made || !dynamic_cast<CCDKDateRecord*>(made.get()))
            made = std::make_unique<CCDKDateRecord>();
        if (made->FromElementItem(task, this) == 0)
            AppendRecord(std::move(made));
    }
    SetCategoryMgr(nullptr);
    return 0;
}

std::string CCDKDateTable::CheckRecords(CElementData*)
{
    // Stops at the first record with a problem, so the message shown to the user names just one.
    for (const auto& record : m_records)
        if (std::string problem = record->CheckCompatibility(); !problem.empty())
            return problem;
    return {};
}

std::string CCDKDateTable::CheckElement(CElementData* element)
{
    if (!element)
        return "Invalid item";
    CCalendarData* calendar = element->AsCalendar();
    if (!calendar)
        return "Item type is incompatible with Palm Datebook";
    // An empty text from here means that the calendar can be exported as it is.
    return calendar->GetHandheldCompatibilityText();
}

int CCDKDateTable::ApplyToElement(CElementData* element)
{
    CCalendarData* calendar = element ? element->AsCalendar() : nullptr;
    if (!calendar)
        return -1;
    if (const int code = CheckSyncTarget(*calendar, true))
        return code;
    // With automatic conversion on, the check is skipped and ApplyRepeat brings values that are
    // out of range within the calendar's limits.
    if (!IsAutoConvertToPP())
        if (const std::string problem = CheckRecords(calendar); !problem.empty()) {
            SafeMessageBox("Palm Datebook was not synchronized with Korvane Calendar because:\n" + problem + "\n" +
                               "To correct this issue please check Tools | Options | Synchronization\n"
                               "| At time of sync, convert data to Palm compatibility option.",
                           Msg::Ok | Msg::IconStop);
            return -5;
        }

    // The old tasks and diary days by the sequence numbers the export gave them.
    std::unordered_map<std::uint32_t, const CTask*> oldTasks;
    // Tasks numbered 0 are left out because they have no counterpart in an export. If two share a
    // number, emplace keeps the first.
    for (const CTask* task : calendar->GetTaskList().Tasks())
        if (task->GetHandheldPosition() != 0)
            oldTasks.emplace(task->GetHandheldPosition(), task);
    std::unordered_map<std::uint32_t, const CTask*> oldDiary;
    CDiaryArray& diary = calendar->GetDiary();
    for (int i = 0; i < diary.GetSize(); ++i)
        if (const CTask* task = diary.GetAt(i)->GetTask(); task->GetHandheldPosition() != 0)
            oldDiary.emplace(task->GetHandheldPosition(), task);

    // The new tasks and days are made apart; the calendar changes only when all of them converted.
    std::vector<std::unique_ptr<CTask>> tasks;
    std::vector<std::unique_ptr<COneDayDiaryEntry>> days;
    tasks.reserve(m_records.size());
    for (const auto& record : m_records) {
        // The calendar is refilled only from what this loop collects, so passing over a deleted
        // record is what removes its task.
        if (record->GetStatus() & kCdkDeleted)
            continue;
        const auto sequence = std::uint32_t(record->GetSequenceNumber());
        const CTask* old = nullptr;
        if (sequence != 0) {
            const auto task = oldTasks.find(sequence);
            const auto day = oldDiary.find(sequence);
            // The task list is searched before the diary. A number found in neither gives null,
            // and the record becomes a new task.
            old = task != oldTasks.end() ? task->second : day != oldDiary.end() ? day->second : nullptr;
        }
        // Copying the old task keeps what a record does not carry, such as the done-through date.
        // The copy also leaves the original whole in case a later record fails.
        auto task = old ? std::make_unique<CTask>(*old) : std::make_unique<CTask>();
        if (record->ToElementItem(task.get(), this) != 0)
            return -5;
        // A diary event becomes a day entry, and the continue keeps it from also appearing as a
        // task.
        if (IsDiaryTask(*task)) {
            auto entry = std::make_unique<COneDayDiaryEntry>();
            if (entry->SetFromTask(*task))
                days.push_back(std::move(entry));
            continue;
        }
        tasks.push_back(std::move(task));
    }
    // Sorting first lets the insertion below move forward only; the stable sort keeps tasks with
    // equal day and time in record order.
    std::stable_sort(tasks.begin(), tasks.end(), [](const std::unique_ptr<CTask>& a, const std::unique_ptr<CTask>& b) {
        return CTaskList::CompareDayAndTime(*a, *b) < 0;
    });

    calendar->BeginBulkChange(true);
    CTaskList& list = calendar->GetTaskList();
    // Both old maps point at tasks owned by the calendar, so they must not be used once the lists
    // are emptied.
    list.RemoveAllTasks(true);
    diary.RemoveAll(true);
    CTaskList::Position at = list.Begin();
    // Each search starts where the last task went in, which works only because the tasks are
    // sorted. The release hands the task over to the list.
    for (std::unique_ptr<CTask>& task : tasks)
        at = list.InsertSortedFrom(task.release(), at);
    for (std::unique_ptr<COneDayDiaryEntry>& day : days)
        diary.Insert(day.release());
    // Closes the bracket opened before the lists were emptied; the clean-up and the change mark
    // follow once the new contents are in place.
    calendar->EndBulkChange(true);
    calendar->RemoveJunk();
    calendar->SetChanged(true, true);
    return 0;
}

CElementData* CCDKDateTable::CreateSyncElement() { return CreatePalmDatebook(false); }

CElementData* CCDKDateTable::GetSyncElement(bool create)
{
    // A calendar is made only when there is none and the caller asks for it; without create the
    // result may be null.
    if (!g_pHandheldCalendar && create)
        return CreateSyncElement();
    return g_pHandheldCalendar;
}
