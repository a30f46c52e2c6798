#include "calendar/ImportICalendar.h"

#include <libical/ical.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <fstream>
#include <memory>
#include <sstream>

#include "calendar/CalData.h"
#include "calendar/CalDataTask.h"
#include "calendar/CalDataTaskList.h"
#include "platform/CodePage.h"

namespace {

const CCalDate kForEver(1, 1, 2036);
constexpr long kMaxReminderMinutes = 1000000;

struct CComponentFree {
    void operator()(icalcomponent* component) const { icalcomponent_free(component); }
};
using CComponentPtr = std::unique_ptr<icalcomponent, CComponentFree>;

// The warning choices of the calendar views, in the order the reminder is matched against them.
struct CWarningChoice {
    int unit;
    int count;
    long minutes;
};
constexpr CWarningChoice kWarningChoices[] = {
    {WU_MINUTES, 5, 5},    {WU_MINUTES, 10, 10},  {WU_MINUTES, 15, 15},   {WU_MINUTES, 20, 20},
    {WU_MINUTES, 30, 30},  {WU_MINUTES, 45, 45},  {WU_HOURS, 1, 60},      {WU_HOURS, 2, 120},
    {WU_HOURS, 4, 240},    {WU_HOURS, 8, 480},    {WU_DAYS, 1, 1440},     {WU_DAYS, 2, 2880},
    {WU_DAYS, 4, 5760},    {WU_WEEKS, 1, 10080},
};

// A time of the file as the local time it stands for: UTC and zoned times converted, floating
// times taken as they stand in the local zone, dates at local midnight. False for a time the
// task's 32-bit times cannot hold.
bool ToLocalTime(const icaltimetype& time, CTime& out)
{
    std::int64_t seconds = 0;
    if (!time.is_date && icaltime_is_utc(time)) {
        seconds = std::int64_t(icaltime_as_timet(time));
    } else if (!time.is_date && time.zone) {
        seconds = std::int64_t(icaltime_as_timet_with_zone(time, time.zone));
    } else {
        std::tm local{};
        local.tm_year = time.year - 1900;
        local.tm_mon = time.month - 1;
        local.tm_mday = time.day;
        if (!time.is_date) {
            local.tm_hour = time.hour;
            local.tm_min = time.minute;
            local.tm_sec = time.second;
        }
        local.tm_isdst = -1;
        seconds = std::int64_t(std::mktime(&local));
    }
    if (seconds < 0 || seconds > 0x7FFFFFFF) return false;
    out = CTime(DWORD(seconds));
    return true;
}

CCalDate ToLocalDate(const icaltimetype& time)
{
    if (time.is_date) return CCalDate(time.day, time.month, time.year);
    CTime converted;
    if (!ToLocalTime(time, converted)) return time.year >= 2036 ? kForEver : CCalDate();
    const std::time_t seconds = std::time_t(converted.GetTime());
    std::tm local{};
    localtime_r(&seconds, &local);
    return CCalDate(local.tm_mday, local.tm_mon + 1, local.tm_year + 1900);
}

// The summary's text in the system code page, its lines separated by CR.
std::string TaskText(const char* summary)
{
    std::string text;
    for (const char* c = summary; *c; ++c) {
        if (*c == '\r') continue;
        text += *c == '\n' ? '\r' : *c;
    }
    return Utf8ToCodePage(text);
}

void ApplyReminder(CTask& task, icalcomponent* event, CTime start, CTime end)
{
    icalcomponent* alarm = icalcomponent_get_first_component(event, ICAL_VALARM_COMPONENT);
    if (!alarm) return;
    task.SetFlags(task.GetFlags() | TF_ALARM);
    icalproperty* trigger = icalcomponent_get_first_property(alarm, ICAL_TRIGGER_PROPERTY);
    if (!trigger) return;
    const icaltriggertype value = icalproperty_get_trigger(trigger);
    long minutes = 0;
    if (!icaltime_is_null_time(value.time)) {
        CTime at;
        if (!ToLocalTime(value.time, at)) return;
        minutes = long((start - at) / 60);
    } else {
        long seconds = -long(icaldurationtype_as_int(value.duration));
        icalparameter* related = icalproperty_get_first_parameter(trigger, ICAL_RELATED_PARAMETER);
        if (related && icalparameter_get_related(related) == ICAL_RELATED_END) seconds -= long(end - start);
        minutes = seconds / 60;
    }
    if (minutes <= 0 || minutes >= kMaxReminderMinutes) return;
    for (const CWarningChoice& choice : kWarningChoices) {
        if (choice.minutes != minutes) continue;
        if (task.IsTickler() && (choice.unit == WU_MINUTES || choice.unit == WU_HOURS)) continue;
        task.SetWarning(choice.unit, choice.count);
        return;
    }
    task.SetCustomWarningSpan(minutes * 60);
}

template <std::size_t N>
int CountOf(const short (&values)[N])
{
    int count = 0;
    while (count < int(N) && values[count] != ICAL_RECURRENCE_ARRAY_MAX) ++count;
    return count;
}

// Bits 0-6 Sunday .. Saturday of a BYDAY list (positions ignored).
std::uint16_t WeekdayMask(const icalrecurrencetype& rule)
{
    std::uint16_t mask = 0;
    for (int i = 0; i < CountOf(rule.by_day); ++i)
        mask |= std::uint16_t(1u << (int(icalrecurrencetype_day_day_of_week(rule.by_day[i])) - 1));
    return mask;
}

// A monthly BYDAY list as the record's rule: positions 1-4 the months-by-week rule (every
// position with every weekday, as the record holds them), -1 alone the last-week rule.
bool MonthlyByDay(const icalrecurrencetype& rule, int& kind, std::uint16_t& mask)
{
    std::uint16_t weeks = 0;
    bool last = false;
    const int days = CountOf(rule.by_day);
    for (int i = 0; i < days; ++i) {
        const int position = icalrecurrencetype_day_position(rule.by_day[i]);
        if (position >= 1 && position <= 4) weeks |= std::uint16_t(1u << (position - 1));
        else if (position == -1) last = true;
        else return false;
    }
    const std::uint16_t weekdays = WeekdayMask(rule);
    if (last) {
        if (weeks) return false;
        kind = RK_WEEKS;
        mask = std::uint16_t(weekdays | kRecurLastWeek);
        return true;
    }
    // The record means every chosen weekday in every chosen week: the list must say the same.
    int weekCount = 0, weekdayCount = 0;
    for (int bit = 0; bit < 7; ++bit) {
        weekCount += (weeks >> bit) & 1;
        weekdayCount += (weekdays >> bit) & 1;
    }
    if (weekCount * weekdayCount != days) return false;
    kind = RK_MONTHS_BY_WEEK;
    mask = std::uint16_t(weeks | (weekdays << 5));
    return true;
}

// The rule's kind and mask; false when the record cannot express it.
bool RuleOf(const icalrecurrencetype& rule, const icaltimetype& start, int& kind, std::uint16_t& mask)
{
    if (CountOf(rule.by_second) || CountOf(rule.by_minute) || CountOf(rule.by_hour) || CountOf(rule.by_year_day) ||
        CountOf(rule.by_week_no) || CountOf(rule.by_set_pos))
        return false;
    const int monthDays = CountOf(rule.by_month_day);
    const int months = CountOf(rule.by_month);
    const int day = monthDays == 1 ? rule.by_month_day[0] : start.day;
    switch (rule.freq) {
    case ICAL_DAILY_RECURRENCE:
        if (monthDays || months || CountOf(rule.by_day)) return false;
        kind = RK_DAYS;
        mask = 0;
        return true;
    case ICAL_WEEKLY_RECURRENCE: {
        if (monthDays || months) return false;
        for (int i = 0; i < CountOf(rule.by_day); ++i)
            if (icalrecurrencetype_day_position(rule.by_day[i]) != 0) return false;
        kind = RK_WEEKS;
        mask = CountOf(rule.by_day) ? WeekdayMask(rule) : std::uint16_t(1u << (icaltime_day_of_week(start) - 1));
        return true;
    }
    case ICAL_MONTHLY_RECURRENCE:
        if (months) return false;
        if (CountOf(rule.by_day)) return monthDays == 0 && MonthlyByDay(rule, kind, mask);
        if (monthDays > 1 || day < 1 || day > 31) return false;
        kind = RK_MONTHS_ON_DAY;
        mask = std::uint16_t(day);
        return true;
    case ICAL_YEARLY_RECURRENCE: {
        if (CountOf(rule.by_day) || monthDays > 1 || months > 1) return false;
        const int month = months == 1 ? icalrecurrencetype_month_month(rule.by_month[0]) : start.month;
        if (day < 1 || day > 31 || month < 1 || month > 12) return false;
        kind = RK_YEARS_ON_DATE;
        mask = std::uint16_t(month | (day << 4));
        return true;
    }
    default: return false;
    }
}

// The date of the count-th occurrence, as the file's rule walks from its start.
CCalDate CountedUntil(const icalrecurrencetype& rule, const icaltimetype& start)
{
    icalrecur_iterator* walk = icalrecur_iterator_new(rule, start);
    if (!walk) return CCalDate();
    icaltimetype last = icaltime_null_time();
    for (int i = 0; i < rule.count; ++i) {
        const icaltimetype next = icalrecur_iterator_next(walk);
        if (icaltime_is_null_time(next)) break;
        last = next;
    }
    icalrecur_iterator_free(walk);
    if (icaltime_is_null_time(last)) return CCalDate();
    last.zone = start.zone;
    return ToLocalDate(last);
}

// The event's rule as the task's recurrence; intervals of 32 and more are counted and dropped.
void ApplyRecurrence(CTask& task, icalcomponent* event, const icaltimetype& start, int& intervalsDropped)
{
    icalproperty* property = icalcomponent_get_first_property(event, ICAL_RRULE_PROPERTY);
    if (!property) return;
    const icalrecurrencetype rule = icalproperty_get_rrule(property);
    if (rule.interval < 1 || rule.interval > 999) return;
    if (rule.interval > 31) {
        ++intervalsDropped;
        task.SetRecurrence(nullptr);
        return;
    }
    int kind = RK_NONE;
    std::uint16_t mask = 0;
    if (!RuleOf(rule, start, kind, mask)) return;
    CCalDate until = kForEver;
    if (rule.count > 0) {
        until = CountedUntil(rule, start);
        if (until.IsEmpty()) return;
    } else if (!icaltime_is_null_time(rule.until)) {
        icaltimetype end = rule.until;
        if (!end.is_date && !icaltime_is_utc(end)) end.zone = start.zone;
        until = ToLocalDate(end);
    }
    if (until >= kForEver) until = kForEver;
    auto recurrence = std::make_unique<CTaskRecurrence>();
    recurrence->SetRule(kind, rule.interval, mask);
    recurrence->SetUntil(until);
    if (!recurrence->IsValid()) return;
    task.SetRecurrence(std::move(recurrence));
}

std::unique_ptr<CTask> ConvertEvent(icalcomponent* event, const CCalDate& today, int& intervalsDropped)
{
    const char* summary = icalcomponent_get_summary(event);
    if (!summary || !*summary) return nullptr;
    const icaltimetype start = icalcomponent_get_dtstart(event);
    if (icaltime_is_null_time(start) || !icaltime_is_valid_time(start)) return nullptr;
    const bool allDay = start.is_date != 0;

    auto task = std::make_unique<CTask>();
    task->SetFlags(task->GetFlags() & ~TF_TICKLER);
    ApplyNewTaskDefaults(*task);
    task->SetText(TaskText(summary));
    if (allDay) task->SetFlags(task->GetFlags() | TF_TICKLER);
    CTime startTime;
    if (!ToLocalTime(start, startTime)) return nullptr;
    CTime endTime = startTime;
    if (!allDay) {
        const icaltimetype end = icalcomponent_get_dtend(event);
        if (!icaltime_is_null_time(end) && !ToLocalTime(end, endTime)) return nullptr;
    }
    task->SetTimes(startTime, endTime);
    task->SetFlags(task->GetFlags() & 0xFB00F13Fu);
    if (!task->IsValid()) return nullptr;

    ApplyReminder(*task, event, startTime, endTime);
    ApplyRecurrence(*task, event, start, intervalsDropped);
    if (!task->IsValid()) return nullptr;
    if (task->IsRepeating() && (task->GetFlags() & TF_ALARM)) task->MarkDone(true, today, false);
    return task;
}

// The parser's error marks, but for an empty value (an untitled event writes "SUMMARY:"): that
// property is dropped and the event judged without it.
int CountDamage(icalcomponent* component)
{
    int damage = 0;
    for (icalproperty* p = icalcomponent_get_first_property(component, ICAL_XLICERROR_PROPERTY); p;
         p = icalcomponent_get_next_property(component, ICAL_XLICERROR_PROPERTY)) {
        const char* text = icalproperty_get_xlicerror(p);
        if (!text || std::strncmp(text, "No value for ", 13) != 0) ++damage;
    }
    for (icalcomponent* c = icalcomponent_get_first_component(component, ICAL_ANY_COMPONENT); c;
         c = icalcomponent_get_next_component(component, ICAL_ANY_COMPONENT))
        damage += CountDamage(c);
    return damage;
}

} // namespace

CICalendarImport CImportICalendar::ImportText(const std::string& text, CTaskList& tasks)
{
    CICalendarImport result;
    icalerror_set_errors_are_fatal(0);
    CComponentPtr root(icalparser_parse_string(text.c_str()));
    // Several calendars in one file come under a root of their own.
    std::vector<icalcomponent*> calendars;
    if (root && icalcomponent_isa(root.get()) == ICAL_XROOT_COMPONENT) {
        for (icalcomponent* c = icalcomponent_get_first_component(root.get(), ICAL_ANY_COMPONENT); c;
             c = icalcomponent_get_next_component(root.get(), ICAL_ANY_COMPONENT))
            calendars.push_back(c);
    } else if (root) {
        calendars.push_back(root.get());
    }
    const bool allCalendars = !calendars.empty() && std::all_of(calendars.begin(), calendars.end(), [](icalcomponent* c) {
        return icalcomponent_isa(c) == ICAL_VCALENDAR_COMPONENT;
    });
    if (!allCalendars) {
        result.error = "The file is not an iCalendar file, or it is damaged.";
        return result;
    }
    if (CountDamage(root.get()) > 0) {
        result.error = "The iCalendar file is damaged.";
        return result;
    }
    std::vector<std::unique_ptr<CTask>> converted;
    for (icalcomponent* calendar : calendars)
        for (icalcomponent* event = icalcomponent_get_first_component(calendar, ICAL_VEVENT_COMPONENT); event;
             event = icalcomponent_get_next_component(calendar, ICAL_VEVENT_COMPONENT))
            if (auto task = ConvertEvent(event, m_today, result.intervalsDropped)) converted.push_back(std::move(task));
    for (auto& task : converted)
        if (tasks.InsertSorted(task.get())) {
            task.release();
            ++result.imported;
        }
    return result;
}

CICalendarImport CImportICalendar::ImportFile(const std::string& path, CTaskList& tasks)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        CICalendarImport result;
        result.error = "The file could not be read.";
        return result;
    }
    std::ostringstream text;
    text << file.rdbuf();
    return ImportText(text.str(), tasks);
}

std::string DescribeDroppedIntervals(const CICalendarImport& result)
{
    if (result.intervalsDropped == 0) return std::string();
    if (result.intervalsDropped == 1)
        return "1 event was imported without its recurrence: its interval is longer than 31.";
    return std::to_string(result.intervalsDropped) +
           " events were imported without their recurrence: their interval is longer than 31.";
}
