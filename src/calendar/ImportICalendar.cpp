#include "calendar/ImportICalendar.h"

#include <libical/ical.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <fstream>
#include <map>
#include <tuple>
#include <memory>
#include <sstream>
#include <vector>

#include "calendar/CalData.h"
#include "calendar/CalDataTask.h"
#include "calendar/CalDataTaskList.h"
#include "platform/CodePage.h"

namespace {

const CCalDate kForEver(1, 1, 2036);
// Dates before it may begin before time 0 in some zone.
const CCalDate kEpochMargin(3, 1, 1970);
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

// Seconds since 1970 of a wall time, given as seconds counted from 1 January 1970 on the zone's
// clock, in a zone whose UTC offset at an instant offsetAt answers. A time that a clock change
// repeats is its first occurrence; one that a change skips takes the offset from before the
// change, so that it lands as far after the change as it lies after its start (RFC 5545 3.3.5).
template <class OffsetAt>
std::int64_t WallToInstant(std::int64_t wall, const OffsetAt& offsetAt)
{
    // Two changes within a day of each other do not happen.
    const std::int64_t before = offsetAt(wall - 86400), after = offsetAt(wall + 86400);
    bool found = false;
    std::int64_t first = 0;
    for (const std::int64_t offset : {before, after}) {
        const std::int64_t instant = wall - offset;
        if (offsetAt(instant) == offset && (!found || instant < first))
            first = instant, found = true;
    }
    return found ? first : wall - before;
}

std::int64_t WallSeconds(int year, int month, int day, int secondsOfDay)
{
    return (std::int64_t(DayNumber(year, month, day)) - DayNumber(1970, 1, 1)) * 86400 + secondsOfDay;
}

// A wall time of the local zone.
std::int64_t LocalInstant(int year, int month, int day, int secondsOfDay)
{
    return WallToInstant(WallSeconds(year, month, day, secondsOfDay), [](std::int64_t instant) {
        const std::time_t t = std::time_t(instant);
        std::tm local{};
        if (!localtime_r(&t, &local)) return std::int64_t(0);
        return std::int64_t(local.tm_gmtoff);
    });
}

// A wall time of a named zone of the file.
std::int64_t ZonedInstant(const icaltimetype& time, const icaltimezone* zone)
{
    auto* z = const_cast<icaltimezone*>(zone);
    icaltimezone* utc = icaltimezone_get_utc_timezone();
    return WallToInstant(WallSeconds(time.year, time.month, time.day, time.hour * 3600 + time.minute * 60 + time.second),
                         [z, utc](std::int64_t instant) {
                             icaltimetype at = icaltime_from_timet_with_zone(std::time_t(instant), 0, utc);
                             int daylight = 0;
                             return std::int64_t(icaltimezone_get_utc_offset_of_utc_time(z, &at, &daylight));
                         });
}

// A time of the file as the local time it stands for: UTC and zoned times converted, floating
// times taken as they stand in the local zone, dates at local midnight. False for a time the
// task's 32-bit times cannot hold.
bool ToLocalTime(const icaltimetype& time, CTime& out)
{
    std::int64_t seconds = 0;
    if (!time.is_date && icaltime_is_utc(time)) {
        seconds = std::int64_t(icaltime_as_timet(time));
    } else if (!time.is_date && time.zone) {
        seconds = ZonedInstant(time, time.zone);
    } else {
        seconds = LocalInstant(time.year, time.month, time.day,
                               time.is_date ? 0 : time.hour * 3600 + time.minute * 60 + time.second);
    }
    if (seconds < 0 || seconds > 0x7FFFFFFF) return false;
    out = CTime(DWORD(seconds));
    return true;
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

// 0 Sunday .. 6 Saturday, as the task's rules count weekdays.
int WeekdayOf(const CCalDate& date) { return ((DayNumber(date) % 7) + 7) % 7; }
int MonthIndex(const CCalDate& date) { return date.Year() * 12 + date.Month() - 1; }
int SecondsOfDay(const icaltimetype& time) { return time.is_date ? 0 : time.hour * 3600 + time.minute * 60 + time.second; }
CCalDate DateOf(const icaltimetype& time) { return CCalDate(time.day, time.month, time.year); }

// Where the event's wall times stand: the local zone (floating times and dates), UTC or a named zone.
struct CEventZone {
    enum Kind { Floating, Utc, Named } kind = Floating;
    icaltimezone* zone = nullptr;

    static CEventZone Of(const icaltimetype& time)
    {
        CEventZone z;
        if (time.is_date) return z;
        if (icaltime_is_utc(time)) z.kind = Utc;
        else if (time.zone) z.kind = Named, z.zone = const_cast<icaltimezone*>(time.zone);
        return z;
    }
    // Seconds since 1970 of a wall time of the zone.
    std::int64_t Instant(const CCalDate& date, int seconds) const
    {
        if (kind == Utc) return (std::int64_t(DayNumber(date)) - DayNumber(1970, 1, 1)) * 86400 + seconds;
        if (kind == Named) {
            icaltimetype t = icaltime_null_time();
            t.year = date.Year(), t.month = date.Month(), t.day = date.Day();
            t.hour = seconds / 3600, t.minute = seconds / 60 % 60, t.second = seconds % 60;
            t.zone = zone;
            return ZonedInstant(t, zone);
        }
        return LocalInstant(date.Year(), date.Month(), date.Day(), seconds);
    }
    // A time of the file as a wall time of this zone: date and seconds of the day.
    void WallOf(icaltimetype time, CCalDate& date, int& seconds) const
    {
        if (!time.is_date && kind != Floating && (icaltime_is_utc(time) || time.zone)) {
            time = icaltime_convert_to_zone(time, kind == Utc ? icaltimezone_get_utc_timezone() : zone);
        } else if (!time.is_date && kind == Floating && (icaltime_is_utc(time) || time.zone)) {
            CTime at;
            if (ToLocalTime(time, at)) {
                const std::time_t t = std::time_t(at.GetTime());
                std::tm local{};
                localtime_r(&t, &local);
                date = CCalDate(local.tm_mday, local.tm_mon + 1, local.tm_year + 1900);
                seconds = local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
                return;
            }
        }
        date = DateOf(time);
        seconds = time.is_date ? -1 : SecondsOfDay(time);
    }
};

// One rule the task's recurrence holds, in the event zone's dates. An event's rule may need several.
struct CPart {
    int kind = RK_NONE;
    int interval = 1;
    std::uint16_t mask = 0;
    CCalDate first;     // its first occurrence
    int monthStep = 0;  // when set, only months m with (m - 1) % monthStep == monthRest
    int monthRest = 0;
    bool single = false; // only its first day (a start that none of the rule's days is)
};

// The shape of the file's rule that decides which periods are active.
struct CShape {
    icalrecurrencetype_frequency freq = ICAL_NO_RECURRENCE;
    int interval = 1;
    int weekStart = 1; // 0 Sunday .. 6 Saturday
};

bool Matches(const CPart& part, const CCalDate& date)
{
    if (part.monthStep && (date.Month() - 1) % part.monthStep != part.monthRest) return false;
    const int weekday = WeekdayOf(date);
    const int day = date.Day();
    const int length = CCalDate::DaysInMonth(date.Month(), date.Year());
    switch (part.kind) {
    case RK_DAYS: return true;
    case RK_WEEKS:
        if (!(part.mask & (1u << weekday))) return false;
        if (!(part.mask & (kRecurFirstWeek | kRecurLastWeek))) return true;
        return ((part.mask & kRecurFirstWeek) && day <= 7) || ((part.mask & kRecurLastWeek) && length - day <= 6);
    case RK_MONTHS_BY_WEEK:
        if ((part.mask & kRecurFirstDay) && day == 1) return true;
        if ((part.mask & kRecurLastDay) && day == length) return true;
        return (part.mask & (1u << ((day - 1) / 7))) && (part.mask & (1u << (5 + weekday)));
    case RK_MONTHS_ON_DAY: return day == (part.mask & 0x1F);
    case RK_YEARS_ON_DATE: return date.Month() == (part.mask & 0x0F) && day == ((part.mask >> 4) & 0x1F);
    default: return false;
    }
}

// Whether the date lies in a period the file's rule makes active, counted from the start's.
bool Aligned(const CShape& shape, const CCalDate& start, const CCalDate& date)
{
    const int n = shape.interval;
    switch (shape.freq) {
    case ICAL_DAILY_RECURRENCE: return (DayNumber(date) - DayNumber(start)) % n == 0;
    case ICAL_WEEKLY_RECURRENCE:
        return ((DayNumber(date) - shape.weekStart) / 7 - (DayNumber(start) - shape.weekStart) / 7) % n == 0;
    case ICAL_MONTHLY_RECURRENCE: return (MonthIndex(date) - MonthIndex(start)) % n == 0;
    case ICAL_YEARLY_RECURRENCE: return (date.Year() - start.Year()) % n == 0;
    default: return false;
    }
}

CCalDate FirstOccurrence(const CPart& part, const CShape& shape, const CCalDate& start)
{
    const int limit = 366 * 9 * std::min(shape.interval, 4);
    CCalDate date = start;
    for (int i = 0; i < limit; ++i, ++date)
        if (Matches(part, date) && Aligned(shape, start, date)) return date;
    return CCalDate();
}

std::uint16_t WeekdayBits(const icalrecurrencetype& rule)
{
    std::uint16_t mask = 0;
    for (int i = 0; i < CountOf(rule.by_day); ++i)
        mask |= std::uint16_t(1u << (int(icalrecurrencetype_day_day_of_week(rule.by_day[i])) - 1));
    return mask;
}

// The weekday entries of a monthly (or in-month yearly) rule as month-by-week and last-week parts.
bool MonthlyWeekdayParts(const icalrecurrencetype& rule, int interval, std::vector<CPart>& parts)
{
    std::uint16_t bandsOf[7] = {};
    std::uint16_t last = 0;
    for (int i = 0; i < CountOf(rule.by_day); ++i) {
        const int weekday = int(icalrecurrencetype_day_day_of_week(rule.by_day[i])) - 1;
        const int position = icalrecurrencetype_day_position(rule.by_day[i]);
        if (position == 0) bandsOf[weekday] |= 0x1F;
        else if (position >= 1 && position <= 5) bandsOf[weekday] |= std::uint16_t(1u << (position - 1));
        else if (position == -1) last |= std::uint16_t(1u << weekday);
        else return false;
    }
    // Weekdays with the same weeks share one part.
    for (int weekday = 0; weekday < 7; ++weekday) {
        if (!bandsOf[weekday]) continue;
        std::uint16_t weekdays = 0;
        for (int other = weekday; other < 7; ++other)
            if (bandsOf[other] == bandsOf[weekday]) weekdays |= std::uint16_t(1u << other);
        const std::uint16_t bands = bandsOf[weekday];
        for (int other = weekday; other < 7; ++other)
            if (weekdays & (1u << other)) bandsOf[other] = 0;
        parts.push_back({RK_MONTHS_BY_WEEK, interval, std::uint16_t(bands | (weekdays << 5)), {}});
    }
    if (last) parts.push_back({RK_WEEKS, interval, std::uint16_t(last | kRecurLastWeek), {}});
    return true;
}

// Month-day entries (or the start's day) as parts: days as they are, -1 the month's last day.
bool MonthDayParts(const icalrecurrencetype& rule, int day, int interval, int month, std::vector<CPart>& parts)
{
    std::vector<int> days;
    for (int i = 0; i < CountOf(rule.by_month_day); ++i) days.push_back(rule.by_month_day[i]);
    if (days.empty()) days.push_back(day);
    for (int d : days) {
        if (d == -1) parts.push_back({RK_MONTHS_BY_WEEK, month ? interval * 12 : interval, kRecurLastDay, {}, month ? 12 : 0, month - 1});
        else if (d >= 1 && d <= 31)
            parts.push_back(month ? CPart{RK_YEARS_ON_DATE, interval, std::uint16_t(month | (d << 4)), {}}
                                  : CPart{RK_MONTHS_ON_DAY, interval, std::uint16_t(d), {}});
        else return false;
    }
    return true;
}

// The parts that hold the file's rule exactly; false when the task's rules cannot.
bool BuildParts(const icalrecurrencetype& rule, const CCalDate& start, CShape& shape, std::vector<CPart>& parts)
{
    if (CountOf(rule.by_second) || CountOf(rule.by_minute) || CountOf(rule.by_hour) || CountOf(rule.by_year_day) ||
        CountOf(rule.by_week_no) || CountOf(rule.by_set_pos))
        return false;
    shape.freq = rule.freq;
    shape.interval = rule.interval;
    shape.weekStart = rule.week_start == ICAL_NO_WEEKDAY ? 1 : int(rule.week_start) - 1;
    const int n = rule.interval;
    const int monthDays = CountOf(rule.by_month_day), months = CountOf(rule.by_month), days = CountOf(rule.by_day);
    bool positions = false;
    for (int i = 0; i < days; ++i) positions = positions || icalrecurrencetype_day_position(rule.by_day[i]) != 0;
    switch (rule.freq) {
    case ICAL_DAILY_RECURRENCE:
        if (monthDays || months || positions) return false;
        if (!days) parts.push_back({RK_DAYS, n, 0, {}});
        else if (n == 1) parts.push_back({RK_WEEKS, 1, WeekdayBits(rule), {}});
        else return false;
        break;
    case ICAL_WEEKLY_RECURRENCE: {
        if (monthDays || months || positions) return false;
        const std::uint16_t weekdays = days ? WeekdayBits(rule) : std::uint16_t(1u << WeekdayOf(start));
        // Weeks of the rule begin on its week start, the task's on Sunday: the days before Sunday
        // and those from it fall in different weeks of the task's rule.
        const std::uint16_t fromStart = std::uint16_t(weekdays & (0x7F & ~((1u << shape.weekStart) - 1)));
        const std::uint16_t beforeStart = std::uint16_t(weekdays & ~fromStart);
        if (n == 1 || !fromStart || !beforeStart) {
            parts.push_back({RK_WEEKS, n, weekdays, {}});
        } else {
            parts.push_back({RK_WEEKS, n, fromStart, {}});
            parts.push_back({RK_WEEKS, n, beforeStart, {}});
        }
        break;
    }
    case ICAL_MONTHLY_RECURRENCE:
        if (months || (days && monthDays)) return false;
        if (days ? !MonthlyWeekdayParts(rule, n, parts) : !MonthDayParts(rule, start.Day(), n, 0, parts)) return false;
        break;
    case ICAL_YEARLY_RECURRENCE: {
        std::vector<int> list;
        for (int i = 0; i < months; ++i) list.push_back(icalrecurrencetype_month_month(rule.by_month[i]));
        if (list.empty()) list.push_back(start.Month());
        std::sort(list.begin(), list.end());
        if (days && (!months || monthDays)) return false;
        // Months evenly spread over every year make one monthly rule.
        const int step = list.size() > 1 ? list[1] - list[0] : 12;
        bool even = n == 1 && step * int(list.size()) == 12;
        for (size_t i = 1; even && i < list.size(); ++i) even = list[i] - list[i - 1] == step;
        if (even && list.size() > 1) {
            if (days ? !MonthlyWeekdayParts(rule, step, parts) : !MonthDayParts(rule, start.Day(), step, 0, parts))
                return false;
            for (CPart& part : parts) part.monthStep = step, part.monthRest = (list[0] - 1) % step;
            break;
        }
        for (int month : list) {
            const size_t before = parts.size();
            if (days ? !MonthlyWeekdayParts(rule, n * 12, parts) : !MonthDayParts(rule, start.Day(), n, month, parts))
                return false;
            // Each part keeps to its month.
            for (size_t i = before; i < parts.size(); ++i) parts[i].monthStep = 12, parts[i].monthRest = month - 1;
        }
        break;
    }
    default: return false;
    }
    for (const CPart& part : parts)
        if (part.interval < 1 || part.interval > 31) return false;
    return !parts.empty();
}

// The weekdays moved by the days the local zone lies ahead; false when the rule cannot follow.
bool ShiftPart(CPart& part, int shift)
{
    if (shift == 0 || part.kind == RK_DAYS) return true;
    switch (part.kind) {
    case RK_WEEKS: {
        if (part.mask & (kRecurFirstWeek | kRecurLastWeek)) return false;
        std::uint16_t moved = 0;
        int wrapped = 0, kept = 0;
        for (int weekday = 0; weekday < 7; ++weekday) {
            if (!(part.mask & (1u << weekday))) continue;
            const int to = weekday + shift;
            (to < 0 || to > 6 ? wrapped : kept) += 1;
            moved |= std::uint16_t(1u << ((to + 7) % 7));
        }
        if (part.interval > 1 && wrapped && kept) return false;
        part.mask = moved;
        return true;
    }
    case RK_MONTHS_ON_DAY: {
        const int day = (part.mask & 0x1F) + shift;
        if ((part.mask & 0x1F) > 28 || day < 1 || day > 28) return false;
        part.mask = std::uint16_t(day);
        return true;
    }
    case RK_YEARS_ON_DATE: {
        const CCalDate moved = CCalDate((part.mask >> 4) & 0x1F, part.mask & 0x0F, 2001) + shift;
        if (moved.Year() != 2001) return false;
        part.mask = std::uint16_t(moved.Month() | (moved.Day() << 4));
        return true;
    }
    default: return false;
    }
}

// Occurrences that follow one another at the same local time and day shift: one task each.
struct CRun {
    CPart part;            // in the zone's dates
    CCalDate firstLocal;   // local date of the first occurrence
    std::int64_t firstInstant = 0;
    int shift = 0;         // local date minus zone date
    int localSeconds = 0;  // local time of day
    CCalDate lastLocal;
    int count = 0;
    bool open = false;     // the rule goes on past the calendar's for-ever date
    std::vector<CCalDate> exceptions; // local dates
};

struct CWallTime {
    CCalDate date;
    int seconds = -1; // -1: the whole day
    bool operator==(const CWallTime& o) const { return date == o.date && (seconds == o.seconds || o.seconds < 0); }
};

// What the walk of one event needs to know beyond its parts.
struct CWalkLimits {
    int count = 0;                  // 0: no count
    bool hasUntil = false;
    CWallTime until;                // in the event's zone
    std::vector<CWallTime> excluded; // EXDATE and moved occurrences, in the event's zone
};

bool IsExcluded(const CWalkLimits& limits, const CCalDate& date, int seconds)
{
    const CWallTime at{date, seconds};
    return std::any_of(limits.excluded.begin(), limits.excluded.end(), [&](const CWallTime& e) { return at == e; });
}

bool PastUntil(const CWalkLimits& limits, const CCalDate& date, int seconds)
{
    if (!limits.hasUntil) return false;
    if (date != limits.until.date) return date > limits.until.date;
    return limits.until.seconds >= 0 && seconds > limits.until.seconds;
}

// Walks the parts' occurrences together in date order, as the file's rule lists them, up to the
// count, the until time or the calendar's for-ever date, and cuts them into runs.
std::vector<CRun> WalkRuns(const std::vector<CPart>& parts, const CEventZone& zone, int zoneSeconds,
                           const CWalkLimits& limits)
{
    struct CWalker {
        CTaskRecurrence rule;
        CRecurrenceCursor cursor;
        CCalDate next;
        int run = -1; // index of the part's current run
    };
    std::vector<CWalker> walkers(parts.size());
    for (size_t i = 0; i < parts.size(); ++i) {
        walkers[i].rule.SetRule(parts[i].kind, parts[i].interval, parts[i].mask);
        walkers[i].rule.SetUntil(kForEver);
        walkers[i].rule.StartCursor(walkers[i].cursor, parts[i].first, parts[i].first);
        walkers[i].next = parts[i].first;
    }
    std::vector<CRun> runs;
    int counted = 0;
    CCalDate previous;
    bool open = true;
    for (int guard = 0; guard < 400000; ++guard) {
        size_t i = walkers.size();
        for (size_t k = 0; k < walkers.size(); ++k)
            if (!walkers[k].next.IsEmpty() && (i == walkers.size() || walkers[k].next < walkers[i].next)) i = k;
        if (i == walkers.size()) break; // every part reached the for-ever date
        CWalker& walker = walkers[i];
        const CCalDate date = walker.next;
        walker.next = parts[i].single ? CCalDate() : walker.rule.Next(walker.cursor);
        if (PastUntil(limits, date, zoneSeconds)) {
            open = false;
            break;
        }
        // A day the task's rule gives but the file's does not (a short month, a day two parts share).
        const bool real = (date == parts[i].first || Matches(parts[i], date)) && date != previous;
        const bool excluded = !real || IsExcluded(limits, date, zoneSeconds);
        if (real) {
            previous = date;
            ++counted;
        }
        // Floating times need the conversion only near 1970 and for a run's first occurrence.
        const bool floating = zone.kind == CEventZone::Floating;
        const std::int64_t instant =
            !floating || walker.run < 0 || date < kEpochMargin ? zone.Instant(date, zoneSeconds) : 1;
        if (instant > 0x7FFFFFFF) {
            open = false;
            break;
        }
        if (instant > 0 && !excluded) {
            CCalDate localDate = date;
            int localSeconds = zoneSeconds;
            if (zone.kind != CEventZone::Floating) {
                const std::time_t t = std::time_t(instant);
                std::tm local{};
                localtime_r(&t, &local);
                localDate = CCalDate(local.tm_mday, local.tm_mon + 1, local.tm_year + 1900);
                localSeconds = local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
            }
            const int shift = DayNumber(localDate) - DayNumber(date);
            if (walker.run >= 0 && runs[size_t(walker.run)].shift == shift &&
                runs[size_t(walker.run)].localSeconds == localSeconds) {
                CRun& run = runs[size_t(walker.run)];
                run.lastLocal = localDate;
                ++run.count;
            } else {
                CRun run;
                run.part = parts[i];
                run.part.first = date;
                run.firstLocal = run.lastLocal = localDate;
                run.firstInstant = instant;
                run.shift = shift;
                run.localSeconds = localSeconds;
                run.count = 1;
                walker.run = int(runs.size());
                runs.push_back(run);
            }
        } else if (excluded && walker.run >= 0) {
            CRun& run = runs[size_t(walker.run)];
            run.exceptions.push_back(date + run.shift);
        }
        if (limits.count > 0 && counted >= limits.count) {
            open = false;
            break;
        }
    }
    // The runs still going when the walk reached the for-ever date go on for ever.
    if (open)
        for (size_t i = 0; i < walkers.size(); ++i)
            if (walkers[i].run >= 0 && !parts[i].single) runs[size_t(walkers[i].run)].open = true;
    return runs;
}

// Whether the task's rule from the start gives the file's days by itself, with no walk: a floating
// time, one part, no count, no days left out and no month day that shorter months lack.
bool WalkNeeded(const std::vector<CPart>& parts, const CEventZone& zone, const CWalkLimits& limits,
                const CCalDate& start)
{
    if (parts.size() != 1 || zone.kind != CEventZone::Floating || limits.count || !limits.excluded.empty()) return true;
    if (start < kEpochMargin || parts.front().monthStep) return true;
    const CPart& part = parts.front();
    return part.kind == RK_MONTHS_ON_DAY && (part.mask & 0x1F) > 28;
}

// The file's limits of the walk: its count, its until time and the days it leaves out.
CWalkLimits LimitsOf(icalcomponent* event, const icalrecurrencetype& rule, const CEventZone& zone,
                     const std::vector<icaltimetype>& moved)
{
    CWalkLimits limits;
    limits.count = rule.count > 0 ? rule.count : 0;
    if (!limits.count && !icaltime_is_null_time(rule.until)) {
        limits.hasUntil = true;
        zone.WallOf(rule.until, limits.until.date, limits.until.seconds);
    }
    auto exclude = [&](const icaltimetype& time) {
        CWallTime at;
        zone.WallOf(time, at.date, at.seconds);
        limits.excluded.push_back(at);
    };
    for (icalproperty* p = icalcomponent_get_first_property(event, ICAL_EXDATE_PROPERTY); p;
         p = icalcomponent_get_next_property(event, ICAL_EXDATE_PROPERTY))
        exclude(icalproperty_get_datetime_with_component(p, event));
    for (const icaltimetype& time : moved) exclude(time);
    return limits;
}

// One run as a task; a single occurrence keeps the new task's default recurrence when asked.
std::unique_ptr<CTask> TaskOfRun(const CTask& model, const CRun& run, long duration, bool keepDefault,
                                 bool& approximate)
{
    auto task = std::make_unique<CTask>(model);
    const CTime start = task->IsTickler() ? LocalMidnight(run.firstLocal) : CTime(DWORD(run.firstInstant));
    task->SetTimes(start, task->IsTickler() ? start : start + duration);
    if (run.count <= 1 && !run.open) {
        if (!keepDefault) task->SetRecurrence(nullptr);
        return task;
    }
    CPart part = run.part;
    if (!ShiftPart(part, run.shift)) approximate = true;
    auto recurrence = std::make_unique<CTaskRecurrence>();
    recurrence->SetRule(part.kind, part.interval, part.mask);
    recurrence->SetUntil(run.open ? kForEver : std::min(run.lastLocal, kForEver));
    for (const CCalDate& date : run.exceptions)
        if (date > run.firstLocal && date <= recurrence->Until()) recurrence->SetExceptionDate(run.firstLocal, date, true);
    if (!recurrence->IsValid()) return task;
    task->SetRecurrence(std::move(recurrence));
    return task;
}

// The task every task of an event starts from: the new task's defaults with the summary.
CTask ModelTaskOf(const char* summary, bool allDay)
{
    CTask model;
    model.SetFlags(model.GetFlags() & ~TF_TICKLER);
    ApplyNewTaskDefaults(model);
    model.SetText(TaskText(summary));
    if (allDay) model.SetFlags(model.GetFlags() | TF_TICKLER);
    model.SetFlags(model.GetFlags() & 0xFB00F13Fu);
    return model;
}

// The rule's parts from the event's start on, the start itself always one of their
// occurrences; true when the event had no rule that is kept (its single task keeps the new
// task's default recurrence).
bool SettleParts(std::vector<CPart>& parts, const CShape& shape, CWalkLimits& limits, const CCalDate& startDate,
                 bool ruleKept)
{
    for (CPart& part : parts)
        if (part.first.IsEmpty() || part.first < startDate) part.first = FirstOccurrence(part, shape, std::max(part.first, startDate));
    parts.erase(std::remove_if(parts.begin(), parts.end(), [](const CPart& p) { return p.first.IsEmpty(); }), parts.end());
    const bool keepDefault = parts.empty() && !ruleKept;
    if (parts.empty()) {
        parts.push_back({RK_DAYS, 1, 0, startDate});
        limits = CWalkLimits();
        limits.count = 1;
    }
    // The start is always an occurrence. A single part takes it as its own start unless the part
    // counts its months from a month of its own; otherwise it stands alone.
    const auto startsAtStart = [&startDate](const CPart& p) { return p.first == startDate; };
    if (parts.size() == 1 && (!parts.front().monthStep || parts.front().kind == RK_YEARS_ON_DATE))
        parts.front().first = startDate;
    if (std::none_of(parts.begin(), parts.end(), startsAtStart)) {
        CPart alone{RK_DAYS, 1, 0, startDate};
        alone.single = true;
        parts.insert(parts.begin(), alone);
    }
    return keepDefault;
}

// The runs of the parts' occurrences, each a task.
std::vector<CRun> RunsOf(const std::vector<CPart>& parts, const CEventZone& zone, int zoneSeconds,
                         const CWalkLimits& limits, const CCalDate& startDate)
{
    std::vector<CRun> runs;
    if (!WalkNeeded(parts, zone, limits, startDate)) {
        // The task's rule alone lists the file's days: one run, up to the last day before UNTIL.
        CRun run;
        run.part = parts.front();
        run.firstLocal = run.lastLocal = startDate;
        run.firstInstant = zone.Instant(startDate, zoneSeconds);
        run.localSeconds = zoneSeconds;
        run.open = !limits.hasUntil;
        if (limits.hasUntil)
            run.lastLocal = limits.until.seconds >= 0 && limits.until.seconds < zoneSeconds ? limits.until.date - 1
                                                                                              : limits.until.date;
        run.count = run.open || run.lastLocal > startDate ? 2 : 1;
        if (run.firstInstant > 0 && run.firstInstant <= 0x7FFFFFFF) runs.push_back(run);
    } else {
        runs = WalkRuns(parts, zone, zoneSeconds, limits);
    }
    return runs;
}

// The event's tasks: one, or one per part and clock change of its rule.
void ConvertEvent(icalcomponent* event, const CCalDate& today, const std::vector<icaltimetype>& moved,
                  CICalendarImport& result, std::vector<std::unique_ptr<CTask>>& out)
{
    const char* summary = icalcomponent_get_summary(event);
    if (!summary || !*summary) return;
    const icaltimetype start = icalcomponent_get_dtstart(event);
    if (icaltime_is_null_time(start) || !icaltime_is_valid_time(start)) return;
    const bool allDay = start.is_date != 0;

    const CTask model = ModelTaskOf(summary, allDay);

    const CEventZone zone = CEventZone::Of(start);
    const CCalDate startDate = DateOf(start);
    const int zoneSeconds = SecondsOfDay(start);
    long duration = 0;
    int days = 1;
    const icaltimetype end = icalcomponent_get_dtend(event);
    if (!icaltime_is_null_time(end)) {
        if (allDay) {
            days = std::max(1, DayNumber(DateOf(end)) - DayNumber(startDate));
        } else {
            const std::int64_t from = zone.Instant(startDate, zoneSeconds);
            const std::int64_t to = CEventZone::Of(end).Instant(DateOf(end), SecondsOfDay(end));
            if (to < from || to - from > 0x7FFFFFFF) return;
            duration = long(to - from);
        }
    }

    icalproperty* property = icalcomponent_get_first_property(event, ICAL_RRULE_PROPERTY);
    std::vector<CPart> parts;
    CShape shape;
    CWalkLimits limits;
    bool ruleDropped = false;
    bool intervalDropped = false;
    if (property) {
        const icalrecurrencetype rule = icalproperty_get_rrule(property);
        if (rule.interval > 31 && rule.interval <= 999) {
            intervalDropped = true;
        } else if (rule.interval < 1 || rule.interval > 999 || !BuildParts(rule, startDate, shape, parts)) {
            ruleDropped = true;
        } else if (allDay && days > 1) {
            // The task's rule repeats a tickler of one day.
            ++result.losses.daysShortened;
            days = 1;
        }
        if (!parts.empty()) limits = LimitsOf(event, rule, zone, moved);
    }
    if (ruleDropped) ++result.losses.rulesDropped;
    if (icalcomponent_get_first_property(event, ICAL_RDATE_PROPERTY)) ++result.losses.datesDropped;
    if (parts.empty() && allDay && days > 1) {
        // An event of several days: a tickler on each of them.
        parts.push_back({RK_DAYS, 1, 0, {}});
        shape.freq = ICAL_DAILY_RECURRENCE;
        limits.count = days;
    }
    const bool keepDefault = SettleParts(parts, shape, limits, startDate, property && !ruleDropped);

    bool approximate = false;
    std::vector<std::unique_ptr<CTask>> tasks;
    for (const CRun& run : RunsOf(parts, zone, zoneSeconds, limits, startDate)) {
        std::unique_ptr<CTask> task = TaskOfRun(model, run, duration, keepDefault, approximate);
        if (!task->IsValid()) continue;
        tasks.push_back(std::move(task));
    }
    if (approximate) ++result.losses.daysApproximate;
    if (tasks.empty()) {
        if (zone.Instant(startDate, zoneSeconds) <= 0) ++result.losses.beforeEpoch;
        return;
    }
    // Only an event that is imported counts as one whose interval was dropped.
    if (intervalDropped) ++result.intervalsDropped;
    for (auto& task : tasks) {
        ApplyReminder(*task, event, task->GetStart(), task->GetStart() + duration);
        if (task->IsRepeating() && (task->GetFlags() & TF_ALARM)) task->MarkDone(true, today, false);
        out.push_back(std::move(task));
    }
}

// The tasks in the list's order, merged into the list in one pass: a sort on keys computed once
// (day, timed before ticklers, start, end), then each insertion searches on from the one before.
void InsertInOrder(std::vector<std::unique_ptr<CTask>>& tasks, CTaskList& list)
{
    struct CKey {
        std::uint32_t day;
        bool tickler;
        DWORD start, end;
        size_t index;
    };
    std::vector<CKey> keys;
    keys.reserve(tasks.size());
    for (size_t i = 0; i < tasks.size(); ++i) {
        const CTask& task = *tasks[i];
        keys.push_back({task.GetStartDate().Value(), task.IsTickler(), task.GetStart().GetTime(), task.GetEnd().GetTime(), i});
    }
    std::stable_sort(keys.begin(), keys.end(), [](const CKey& a, const CKey& b) {
        return std::tie(a.day, a.tickler, a.start, a.end) < std::tie(b.day, b.tickler, b.start, b.end);
    });
    std::vector<std::unique_ptr<CTask>> ordered;
    ordered.reserve(tasks.size());
    for (const CKey& key : keys) ordered.push_back(std::move(tasks[key.index]));
    tasks = std::move(ordered);
    CTaskList::Position from = list.Begin();
    CTask* previous = nullptr;
    for (auto& task : tasks) {
        if (previous && CTaskList::CompareDayAndTime(*previous, *task) > 0) from = list.Begin();
        from = list.InsertSortedFrom(task.get(), from);
        previous = task.get();
    }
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
    // Occurrences moved by an event of their own (RECURRENCE-ID) leave their master's days.
    std::map<std::string, std::vector<icaltimetype>> moved;
    std::vector<icalcomponent*> events;
    for (icalcomponent* calendar : calendars)
        for (icalcomponent* event = icalcomponent_get_first_component(calendar, ICAL_VEVENT_COMPONENT); event;
             event = icalcomponent_get_next_component(calendar, ICAL_VEVENT_COMPONENT)) {
            events.push_back(event);
            icalproperty* id = icalcomponent_get_first_property(event, ICAL_RECURRENCEID_PROPERTY);
            const char* uid = icalcomponent_get_uid(event);
            if (id && uid) moved[uid].push_back(icalproperty_get_datetime_with_component(id, event));
        }
    static const std::vector<icaltimetype> kNoneMoved;
    std::vector<std::unique_ptr<CTask>> converted;
    for (icalcomponent* event : events) {
        const char* uid = icalcomponent_get_uid(event);
        const bool master = !icalcomponent_get_first_property(event, ICAL_RECURRENCEID_PROPERTY);
        const auto found = master && uid ? moved.find(uid) : moved.end();
        ConvertEvent(event, m_today, found == moved.end() ? kNoneMoved : found->second, result, converted);
    }
    InsertInOrder(converted, tasks);
    result.imported = int(converted.size());
    for (auto& task : converted) task.release();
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

namespace {

std::string Counted(int count, const char* one, const char* many)
{
    return count == 1 ? std::string(one) : std::to_string(count) + many;
}

} // namespace

std::string DescribeImportLosses(const CICalendarImport& result)
{
    const CImportLosses& l = result.losses;
    std::string text = DescribeDroppedIntervals(result);
    auto add = [&text](int count, const char* one, const char* many) {
        if (count == 0) return;
        if (!text.empty()) text += "\n";
        text += Counted(count, one, many);
    };
    add(l.rulesDropped, "1 event was imported without its recurrence: the calendar cannot repeat it as its rule says.",
        " events were imported without their recurrence: the calendar cannot repeat them as their rules say.");
    add(l.datesDropped, "1 event was imported without its extra dates (RDATE).",
        " events were imported without their extra dates (RDATE).");
    add(l.daysShortened, "1 repeating event of several days was imported on its first day only.",
        " repeating events of several days were imported on their first day only.");
    add(l.daysApproximate, "1 event repeats on days near those of its time zone only.",
        " events repeat on days near those of their time zone only.");
    add(l.beforeEpoch, "1 event before 1970 was not imported: the calendar holds no earlier times.",
        " events before 1970 were not imported: the calendar holds no earlier times.");
    return text;
}
