/*
 * Converts between the handheld calendar's tasks and the rows of a datebook table, in both
 * directions. FillTable runs the export, which ends in WriteRecord for a task that is not empty;
 * ImportTable runs the import, where ReadRecord turns rows into tasks that then go into the
 * calendar. The handheld ID ties the two sides together: export makes it unique, and import uses
 * it to find the earlier task whose other data is to be kept. GetOrCreateTarget must run before
 * m_targetNew is tested, because it sets that flag. The gate's own steps answer 0 for success and
 * 1 for failure.
 */
#include "sync/CalPPGate.h"

#include <algorithm>
#include <unordered_map>

#include "calendar/CalData.h"
#include "calendar/CalDataRecurrence.h"
#include "calendar/CalDataTask.h"
#include "calendar/CalDataTaskList.h"
#include "datafiles/SavingThreads.h"
#include "foundation/AppUtil.h"
#include "foundation/UtilNumbers.h"
#include "topics/CollData.h"

using namespace TableLib;

namespace {

// The three unit bits and eight count bits of a task's flag word. ReadRecord clears them so that a
// copied task does not keep its earlier advance.
constexpr std::uint32_t kAlarmFields = (7u << TF_WARNING_UNIT_SHIFT) | (0xFFu << TF_WARNING_COUNT_SHIFT);

int32_t Seconds(CTime time)
{
    return int32_t(time.GetTime());
}

CCalDate LocalDateOf(int32_t seconds)
{
    CCalDate date;
    // The cast through uint32_t reads the value as unsigned, so a time beyond the signed range,
    // which Seconds narrows to a negative number, still gives the right date: -1 stands for
    // 4294967295, not for a moment in 1969.
    date.SetFromTime(std::time_t(uint32_t(seconds)));
    return date;
}

int32_t MidnightOf(const CCalDate& date)
{
    return date.IsEmpty() ? 0 : Seconds(LocalMidnight(date));
}

CCalDate ForeverDate()
{
    return LocalDateOf(CCalendarPPGate::kForeverTime);
}

// The number of the highest set bit among count bits from first; none when none is set.
int HighestBit(uint32_t mask, int first, int count, int none)
{
    // Searching from the top makes the highest bit win, and the answer counts from first: mask
    // 0x60 with first 5 and count 7 has bits 5 and 6 set and gives 1.
    for (int bit = count - 1; bit >= 0; --bit)
        if (mask & (1u << (first + bit)))
            return bit;
    return none;
}

bool CanWrite(CElementData& item)
{
    // An item without a parent is refused. The saving priority is raised before the read-only
    // test, so that call takes effect even when the answer is false.
    CCollectionData* parent = item.GetParent();
    return parent && !RaiseSavingPriority(parent) && !parent->IsReadOnly(true);
}

int SendRepeat(const CTask& task, const CTaskRecurrence& rule, CDateBkRecord& record)
{
    // The end has three forms: kNoEnd for the forever date, 0 for no until date, otherwise local
    // midnight of the until day. ReadRecord reverses all three.
    const CCalDate& until = rule.Until();
    int32_t end = 0;
    if (until == ForeverDate())
        end = CCalendarPPGate::kNoEnd;
    else if (!until.IsEmpty())
        end = MidnightOf(until);
    const int interval = rule.Interval();
    const uint16_t mask = rule.Mask();
    switch (rule.Kind()) {
    case RK_DAYS:
        // The record side counts weekdays from 0, hence the subtraction; max keeps a DayOfWeek of
        // 0 from becoming -1.
        return record.SetRepDaily(CDayName(std::max(0, task.GetStartDate().DayOfWeek() - 1), interval, end));
    case RK_WEEKS:
        // The weekdays only: the week-of-month marks above them are no weekdays.
        return record.SetRepWeekly(CWeekly(uint8_t(mask & 0x7F), interval, end));
    // Bits 0 to 4 hold the week and bits 5 to 11 the weekday, so mask 0x104 gives week 2 and
    // weekday 3. The record takes one of each: with several bits set only the highest is sent, and
    // with none week 0 or weekday 1.
    case RK_MONTHS_BY_WEEK:
        // Week 4 is the last week of the month on both sides.
        return record.SetRepMonthlyByDay(
            CDayOfMonth(HighestBit(mask, 0, 5, 0), HighestBit(mask, 5, 7, 1), interval, end));
    case RK_MONTHS_ON_DAY:
        return record.SetRepMonthlyByDate(CDateOfMonth(mask & 0x1F, interval, end));
    case RK_YEARS_ON_DATE:
        // The low four bits hold the month from 1 and the next five the day; the record wants the
        // month from 0. Mask 0x193 gives month index 2 and day 25.
        return record.SetRepYearlyByDate(CDateOfYear(int(mask & 0x0F) - 1, (mask >> 4) & 0x1F, interval, end));
    case 5:
        // Sent as a plain monthly rule for day 28, so ReadRecord cannot tell it from
        // RK_MONTHS_ON_DAY when it comes back.
        return record.SetRepMonthlyByDate(CDateOfMonth(28, interval, end));
    default:
        return kOk;
    }
}

// The warning unit code and count of an alarm advance in a handheld unit; an advance beyond one
// byte takes the largest unit that holds it exactly.
void AlarmOfAdvance(int32_t advance, int32_t handheldUnit, int& unit, int& count)
{
    unit = WU_NONE;
    count = 0;
    // The caller sets TF_ALARM regardless, so an advance of 0 or less leaves an alarm with WU_NONE
    // and count 0.
    if (advance <= 0)
        return;
    switch (handheldUnit) {
    case 0: unit = WU_MINUTES; break;
    case 1: unit = WU_HOURS; break;
    case 2: unit = WU_DAYS; break;
    default: return;
    }
    // The cap is 24855, the most days whose seconds (2147472000) fit a signed 32-bit long, so the
    // product below cannot overflow.
    count = int(std::min<int32_t>(advance, 0x7FFFFFFF / 86400));
    if (count <= 255)
        return;
    static const long unitSeconds[] = {0, 60, 3600, 86400};
    // The unit code indexes the array, so the entries must stay in step with the WU_ codes. An
    // advance of 300 minutes is passed on as 18000 seconds, which is exactly 5 hours.
    CustomSpanToUnitAndCount(long(count) * unitSeconds[unit], unit, count);
}

} // namespace

CElementData* CCalendarPPGate::GetTarget()
{
    return g_pHandheldCalendar;
}

std::unique_ptr<CBaseRecord> CCalendarPPGate::CreateRecord(CBaseTable& table)
{
    return std::make_unique<CDateBkRecord>(table);
}

std::unique_ptr<CBaseTable> CCalendarPPGate::CreateTable()
{
    return std::make_unique<CDateBkTable>();
}

CCalendarData* CCalendarPPGate::GetOrCreateTarget()
{
    if (g_pHandheldCalendar)
        return g_pHandheldCalendar;
    // The new calendar is picked up through the global, which can still be null afterwards;
    // callers test the pointer before relying on m_targetNew.
    CreatePalmDatebook(true);
    m_targetNew = true;
    return g_pHandheldCalendar;
}

CTask* CCalendarPPGate::FindTaskById(uint32_t id, const CTaskList& tasks)
{
    for (CTask* task : tasks.Tasks())
        if (task->GetHandheldId() == id)
            return task;
    return nullptr;
}

int CCalendarPPGate::FillTable()
{
    // Nothing to export counts as success and leaves the table as it is.
    if (IsFirstSync() || !HasTarget())
        return 0;
    CCalendarData* calendar = GetOrCreateTarget();
    if (!calendar)
        return 1;
    if (m_targetNew)
        return 0;
    // Export needs write access too, since ExportRecords sets handheld IDs on the calendar's own
    // tasks.
    if (!CanWrite(*calendar))
        return 1;
    return ExportTarget(*calendar) == 0 ? 0 : 1;
}

int CCalendarPPGate::ExportTarget(CCalendarData& calendar)
{
    return ExportRecords(calendar.GetTaskList()) == 0 ? 0 : 1;
}

int CCalendarPPGate::ExportRecords(CTaskList& tasks)
{
    if (!m_table) {
        ASSERT_FAILED();
        return 1;
    }
    CDateBkRecord record(*m_table);
    std::unordered_map<uint32_t, bool> used;
    used.reserve(tasks.GetCount());
    for (CTask* task : tasks.Tasks()) {
        if (task->IsEmpty())
            continue;
        // The result is acted on only after the task has received its ID.
        const bool appended = m_table->AppendBlankRecord(record) == kOk;
        uint32_t id = task->GetHandheldId();
        // The first task with an ID keeps it. With IDs 7, 7 and 0, the second and third draw
        // random numbers until one is neither 0 nor used.
        while (id == 0 || used.count(id))
            id = RandomNumber();
        task->SetHandheldId(id);
        used.emplace(id, true);
        if (!appended)
            return 1;
        if (WriteRecord(*task, record) != 0)
            return 1;
    }
    return 0;
}

int CCalendarPPGate::WriteRecord(CTask& task, CDateBkRecord& record)
{
    // The codes are joined with a bitwise or, which does not short-circuit: all setters run, and
    // the sum only tells whether any failed.
    int failed = record.SetRecordId(task.GetHandheldId()) | record.SetStatus(kStatusAdded) |
                 record.SetPlacementPos(-1) | record.SetCategoryId(0);
    const bool untimed = task.IsTickler();
    const int32_t start = Seconds(task.GetStart());
    failed |= record.SetStartTime(start) | record.SetUnTimedFlag(untimed) |
              record.SetEndTime(untimed ? start : Seconds(task.GetEnd()));
    // The whole text goes into the description and the note is emptied; ReadRecord joins the two
    // again.
    failed |= record.SetDescription(task.GetText()) | record.SetNote(std::string());
    if (task.GetFlags() & TF_ALARM) {
        int unit = 0;
        int advance = 0;
        const int count = task.GetWarningCount();
        switch (task.GetWarningUnit()) {
        case WU_MINUTES: unit = 0, advance = count; break;
        case WU_HOURS: unit = 1, advance = count; break;
        case WU_DAYS: unit = 2, advance = count; break;
        // The handheld units used here stop at days, so 2 weeks go out as 14 days and come back as
        // days.
        case WU_WEEKS: unit = 2, advance = 7 * count; break;
        default: break;
        }
        failed |= record.SetAlarmFlag(true) | record.SetAlarmAdvUnit(unit) | record.SetAlarmAdvTime(advance);
    } else {
        failed |= record.SetAlarmFlag(false) | record.SetAlarmAdvTime(0);
    }
    const CTaskRecurrence* rule = task.GetRecurrence();
    if (!rule)
        return failed ? 1 : 0;
    failed |= SendRepeat(task, *rule, record);
    const CCalDate startDate = task.GetStart().GetTime() ? task.GetStartDate() : CCalDate();
    // Exceptions are day offsets from the start date: offset 7 becomes local midnight one week
    // after the start day.
    for (const int32_t offset : rule->Exceptions())
        failed |= record.AddException(startDate.IsEmpty() ? 0 : MidnightOf(startDate + offset));
    return failed ? 1 : 0;
}

int CCalendarPPGate::ReadRecord(CDateBkRecord& record, CTask& task)
{
    task.SetHandheldId(record.GetRecordId());
    task.SetTimes(CTime(DWORD(uint32_t(record.GetStartTime()))), CTime(DWORD(uint32_t(record.GetEndTime()))));
    std::string text = record.GetDescription() + " " + record.GetNote();
    // Also removes the joining space when the note is empty. For text of blanks only, npos + 1
    // wraps to 0 and everything is erased.
    text.erase(text.find_last_not_of(" \t\r\n") + 1);
    task.SetText(text);
    uint32_t flags = task.GetFlags() & ~TF_EMPTY;
    flags = record.IsUnTimed() ? flags | TF_TICKLER : flags & ~TF_TICKLER;
    flags &= ~(kAlarmFields | TF_ALARM);
    task.SetFlags(flags);
    if (record.IsAlarmSet()) {
        int unit = WU_NONE;
        int count = 0;
        AlarmOfAdvance(record.GetAlarmAdvTime(), record.GetAlarmAdvUnit(), unit, count);
        task.SetFlags(task.GetFlags() | TF_ALARM);
        task.SetWarning(unit, count);
    }
    if (!record.IsRepeatingEvt()) {
        task.SetRecurrence(nullptr);
        return 0;
    }
    std::unique_ptr<CRepeateDayInfo> info = record.GetRepeateInfo();
    if (!info)
        return 1;
    // An interval of 0 would never step on.
    const int interval = std::clamp<int32_t>(info->GetInterval(), 1, 31);
    int kind = RK_NONE;
    uint16_t mask = 0;
    // The brand decides which class the static_cast assumes, so each case must match the kit's
    // class for that brand.
    switch (info->GetMyBrand()) {
    case 1: kind = RK_DAYS; break;
    case 2:
        kind = RK_WEEKS;
        mask = static_cast<const CWeekly&>(*info).GetWeekDays() & 0x7F;
        break;
    case 3: {
        const auto& rule = static_cast<const CDayOfMonth&>(*info);
        // A weekday outside 0 to 6 fails the record, and with it the whole import.
        if (rule.GetWeekDay() < 0 || rule.GetWeekDay() >= 7)
            return 1;
        // Weeks 0 to 3 and the last week (4) keep their own bits.
        const int week = std::clamp(rule.GetWeekNum(), 0, 4);
        kind = RK_MONTHS_BY_WEEK;
        mask = uint16_t((1u << week) | (1u << (5 + rule.GetWeekDay())));
        break;
    }
    case 4:
        kind = RK_MONTHS_ON_DAY;
        mask = uint16_t(std::clamp(static_cast<const CDateOfMonth&>(*info).GetDayNumber(), 0, 31));
        break;
    case 5: {
        const auto& rule = static_cast<const CDateOfYear&>(*info);
        const int month = rule.GetMonthIndex() >= 0 && rule.GetMonthIndex() <= 11 ? rule.GetMonthIndex() + 1 : 12;
        kind = RK_YEARS_ON_DATE;
        mask = uint16_t(month | std::clamp(rule.GetDayNumber(), 0, 31) << 4);
        break;
    }
    default: break;
    }
    auto recurrence = std::make_unique<CTaskRecurrence>();
    recurrence->SetRule(kind, interval, mask);
    // kForeverTime yields the very date that SendRepeat compares with, so an endless rule survives
    // the round trip.
    const int32_t end = info->GetEndDate() == kNoEnd ? kForeverTime : info->GetEndDate();
    // A rule sent without an until date (end 0) comes back without one.
    recurrence->SetUntil(end == 0 ? CCalDate() : LocalDateOf(end));
    recurrence->SetDoneThrough(CCalDate::Today());
    task.SetRecurrence(std::move(recurrence));
    int32_t exception = 0;
    // Exceptions are held by the recurrence, so it must already be in the task.
    for (int found = record.FindFirstException(exception); found == kOk; found = record.FindNextException(exception))
        task.SetExceptionDate(LocalDateOf(exception), true);
    task.SetFlags(task.GetFlags() & ~TF_DONE);
    return 0;
}

int CCalendarPPGate::ImportRecords(CCalendarData& calendar, const CTaskList& earlier)
{
    if (!m_table) {
        ASSERT_FAILED();
        return 1;
    }
    std::unordered_map<uint32_t, const CTask*> byId;
    byId.reserve(earlier.GetCount());
    for (const CTask* task : earlier.Tasks())
        byId.emplace(task->GetHandheldId(), task);  // the first task of an ID stays

    // The new tasks are made apart; the calendar changes only when every record converted.
    std::vector<std::unique_ptr<CTask>> tasks;
    tasks.reserve(size_t(m_table->GetRecordCount()));
    CDateBkRecord record(*m_table);
    CBaseIterator rows(*m_table);
    int found = rows.FindFirst(record);
    for (; found == kOk; found = rows.FindNext(record)) {
        // Skipped rows yield no task, so outside a first sync their earlier tasks disappear with
        // the removal below.
        if (record.IsArchived() || record.IsDeleted())
            continue;
        const auto old = byId.find(record.GetRecordId());
        // Starting from a copy keeps whatever the record does not carry; ReadRecord overwrites the
        // rest.
        auto task = old != byId.end() ? std::make_unique<CTask>(*old->second) : std::make_unique<CTask>();
        if (ReadRecord(record, *task) != 0)
            return 1;
        tasks.push_back(std::move(task));
    }
    // kNotFound is the normal end of the rows; another code stops the import while the calendar is
    // still untouched.
    if (found != kNotFound)
        return 1;
    std::stable_sort(tasks.begin(), tasks.end(), [](const std::unique_ptr<CTask>& a, const std::unique_ptr<CTask>& b) {
        return CTaskList::CompareDayAndTime(*a, *b) < 0;
    });

    calendar.BeginBulkChange(true);
    CTaskList& list = calendar.GetTaskList();
    // A first sync adds to the tasks already there. Otherwise they are removed, and since earlier
    // may be this same list, neither it nor byId may be used from here on.
    if (!IsFirstSync())
        list.RemoveAllTasks(true);
    CTaskList::Position at = list.Begin();
    for (std::unique_ptr<CTask>& task : tasks)
        at = list.InsertSortedFrom(task.release(), at);
    calendar.EndBulkChange(true);
    calendar.RemoveJunk();
    calendar.SetChanged(true, true);
    return 0;
}

int CCalendarPPGate::ImportTable()
{
    CCalendarData* calendar = GetOrCreateTarget();
    if (!calendar || !CanWrite(*calendar))
        return 1;
    // The earlier tasks are read before any is removed: no copy of the list is needed.
    return ImportRecords(*calendar, calendar->GetTaskList());
}

void SerializeDateTableImage(CArchive& ar)
{
    // The table lives only for this call: storing writes a newly made table, and nothing loaded is
    // handed to the caller.
    CDateBkTable table;
    CBaseTable* image = &table;
    ArchivePalmTable(&image, ar);
}
