/*
 * Turns a task's recurrence record into the editable fields of a selection and packs them back
 * into a 16-bit mask. Fill comes first, since it attaches the record that WriteRecord needs; the
 * checks belong between the two, as WriteRecord tests no field itself. Fill and WriteRecord must
 * agree on the mask's bit layout, which depends on the kind. The free functions work on tasks
 * directly, listing conflicts and editing exception dates.
 */
#include "calendar/RecurrenceSelection.h"

#include <algorithm>
#include <memory>

#include "calendar/CalDataTask.h"
#include "calendar/CalDataTaskList.h"
#include "foundation/DateUtil.h"
#include "foundation/UtilNumbers.h"

namespace {

// An interval of 1 adds nothing, so the text reads "Every Month" without a number.
std::string IntervalPart(int interval)
{
    return interval > 1 ? " " + std::to_string(interval) + OrdinalSuffix(interval) : std::string();
}

bool Any(const bool* values, int count) { return std::any_of(values, values + count, [](bool b) { return b; }); }

} // namespace

CCalDate ForEverDate() { return CCalDate(1, 1, 2036); }

void CRecurrenceSelection::Fill(CTask& working, const CCalDate& today)
{
    repeat = true;
    const CTaskRecurrence* record = working.GetRecurrence();
    if (!record) {
        auto made = std::make_unique<CTaskRecurrence>();
        made->SetRule(RK_DAYS, 1, 0);
        made->SetUntil(ForEverDate());
        // A task already marked done carries that over as a done-through date on its start day.
        if (working.GetFlags() & TF_DONE) made->SetDoneThrough(working.GetStartDate());
        working.SetRecurrence(std::move(made));
        kind = RK_DAYS;
        interval = 1;
        until = ForEverDate();
        onDate = working.GetStartDate();
        return;
    }
    interval = record->Interval();
    until = record->Until();
    // The later of today and the start supplies the month and year into which a stored day is set
    // below.
    onDate = std::max(today, working.GetStartDate());
    // A kind outside 0 to 4 is pulled to the nearer end, so the selection holds no other value.
    kind = std::clamp(record->Kind(), 0, 4);
    const std::uint16_t mask = record->Mask();
    switch (kind) {
    case RK_WEEKS:
        // Bits 0 to 6 are the weekdays from Sunday; Monday and Wednesday give 2 + 8 = 10.
        for (int d = 0; d < 7; ++d) weekdays[size_t(d)] = mask & (1u << d);
        firstWeek = mask & (1u << 7);
        lastWeek = mask & (1u << 8);
        break;
    case RK_MONTHS_BY_WEEK:
        // Weeks take bits 0 to 4 and weekdays bits 5 to 11, so the second Tuesday is 2 + 128 =
        // 130.
        for (int w = 0; w < 5; ++w) weeks[size_t(w)] = mask & (1u << w);
        for (int d = 0; d < 7; ++d) weekdays[size_t(d)] = mask & (1u << (5 + d));
        firstDay = mask & (1u << 12);
        lastDay = mask & (1u << 13);
        break;
    case RK_MONTHS_ON_DAY:
        if (int day = mask & 0x1F; day >= 1 && day <= CCalDate::DaysInMonth(onDate.Month(), onDate.Year()))
            onDate = CCalDate(day, onDate.Month(), onDate.Year());
        break;
    case RK_YEARS_ON_DATE: {
        // The month sits in the low four bits and the day in the next five: 15 March is 3 + 15 *
        // 16 = 243. The month is tested before DaysInMonth is asked about it.
        const int month = mask & 0x0F, day = (mask >> 4) & 0x1F;
        if (month >= 1 && month <= 12 && day >= 1 && day <= CCalDate::DaysInMonth(month, onDate.Year()))
            onDate = CCalDate(day, month, onDate.Year());
        break;
    }
    default: break;
    }
}

void CRecurrenceSelection::WriteRecord(CTask& working) const
{
    CTaskRecurrence* record = working.GetRecurrence();
    if (!record) return;
    std::uint16_t mask = 0;
    switch (kind) {
    case RK_WEEKS:
        for (int d = 0; d < 7; ++d) if (weekdays[size_t(d)]) mask |= std::uint16_t(1u << d);
        if (firstWeek) mask |= 1u << 7;
        if (lastWeek) mask |= 1u << 8;
        break;
    case RK_MONTHS_BY_WEEK:
        for (int w = 0; w < 5; ++w) if (weeks[size_t(w)]) mask |= std::uint16_t(1u << w);
        for (int d = 0; d < 7; ++d) if (weekdays[size_t(d)]) mask |= std::uint16_t(1u << (5 + d));
        if (firstDay) mask |= 1u << 12;
        if (lastDay) mask |= 1u << 13;
        break;
    case RK_MONTHS_ON_DAY: mask = std::uint16_t(onDate.Day() & 0x1F); break;
    case RK_YEARS_ON_DATE: mask = std::uint16_t((onDate.Month() & 0x0F) | ((onDate.Day() & 0x1F) << 4)); break;
    default: break;
    }
    // The modulo keeps the interval below 32, turning 33 into 1; both checks refuse such values
    // beforehand.
    record->SetRule(kind, interval % 32, mask);
    record->SetUntil(until);
}

std::string CRecurrenceSelection::CheckForOk(const CTask& working, bool handheld) const
{
    if (interval >= 32) return "The recurrence interval can not exceed 31 day, please specify the valid interval.";
    if (!repeat) return std::string();
    const bool anyDay = Any(weekdays.data(), 7), anyWeek = Any(weeks.data(), 5);
    if (kind == RK_WEEKS && !anyDay) return "Incomplete entries for days of the week!";
    // Accepts either weekdays together with weeks, or the first or last day alone; a Monday ticked
    // beside the first day is refused.
    if (kind == RK_MONTHS_BY_WEEK && !((anyDay && anyWeek) || ((firstDay || lastDay) && !anyDay && !anyWeek)))
        return "Incomplete entries for month!";
    // Asked last, so gaps in the selection are reported before the handheld's limits.
    if (handheld) return working.GetHandheldCompatibilityText();
    return std::string();
}

std::string CRecurrenceSelection::CheckForUpdate() const
{
    // An interval the record cannot hold makes no sound rule to search with.
    if (interval >= 32) return "The recurrence interval can not exceed 31 day, please specify the valid interval.";
    if (!repeat) return std::string();
    const bool anyDay = Any(weekdays.data(), 7), anyWeek = Any(weeks.data(), 5);
    if (kind == RK_WEEKS && !anyDay) return "Incomplete entries for days of the week.";
    // Looser than the test for OK: a first or last day passes here whatever weekdays and weeks are
    // ticked.
    if (kind == RK_MONTHS_BY_WEEK && !(anyDay && anyWeek) && !firstDay && !lastDay)
        return "Incomplete entries for month.";
    return std::string();
}

std::string CRecurrenceSelection::Summary() const
{
    const int day = onDate.Day();
    if (kind == RK_MONTHS_ON_DAY)
        return "Every" + IntervalPart(interval) + " Month on the " + onDate.Format("%d") + OrdinalSuffix(day);
    if (kind == RK_YEARS_ON_DATE)
        return "Every" + IntervalPart(interval) + " Year On " + onDate.Format("%B %d") + OrdinalSuffix(day);
    return std::string();
}

std::string CRecurrenceSelection::UntilText() const
{
    // Only this exact date reads as endless; 2 January 2036 is formatted as a date.
    if (until == ForEverDate()) return "For Ever ...";
    std::string text;
    FormatCalDateText(until, text, true);
    return text;
}

std::vector<std::string> FindConflictLines(const CTask& working, const CTask* edited, const CTaskList* list)
{
    std::vector<std::string> lines;
    if (!list || working.IsTickler()) return lines;
    for (const CTask* other : list->Tasks()) {
        // The edited task is skipped by address, since the working copy would otherwise be
        // compared with its own entry in the list.
        if (other == edited || other->IsTickler() || other->IsEmpty()) continue;
        CCalDate date;
        if (!working.FindConflict(*other, date)) continue;
        // Cuts at the first carriage return; without one, find gives npos and the whole text
        // stays. Remaining line feeds become blanks, so a task fills one line.
        std::string text = other->GetText().substr(0, other->GetText().find('\r'));
        std::replace(text.begin(), text.end(), '\n', ' ');
        lines.push_back(FormatDate(date, false) + " : " + text);
    }
    return lines;
}

std::vector<CCalDate> ExceptionDates(const CTask& task)
{
    std::vector<CCalDate> dates;
    // Exceptions are stored as day offsets from the start date: with a start on 10 March, an
    // offset of 7 is 17 March.
    if (const CTaskRecurrence* record = task.GetRecurrence())
        for (std::int32_t days : record->Exceptions()) dates.push_back(task.GetStartDate() + int(days));
    return dates;
}

bool AddExceptionDate(CTask& task, const CCalDate& date)
{
    if (!task.OccursOn(date)) return false;
    task.SetExceptionDate(date, true);
    return true;
}

void ResetExceptionDates(CTask& task)
{
    // ExceptionDates returns its own vector, so the loop stays valid while SetExceptionDate
    // changes the record.
    for (const CCalDate& date : ExceptionDates(task)) task.SetExceptionDate(date, false);
}
