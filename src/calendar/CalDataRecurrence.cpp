/*
 * Stores a task's repeat rule in an archive, tests whether a day belongs to it, and walks from one
 * occurrence to the next. Kind and interval share one byte, and the kind decides how the mask bits
 * are read. OccursOn judges a single day by its distance from the start date. Next works on a
 * cursor filled by StartCursor, lets Step pick the routine for the kind, and passes over exception
 * days until the until date is behind it. Both paths read the same mask, so a changed rule has to
 * change in both.
 */
#include "calendar/CalDataRecurrence.h"

#include <algorithm>
#include <bit>
#include <memory>

#include "foundation/Threads.h"
#include "platform/Archive.h"
#include "platform/DWordArray.h"

namespace {

constexpr int kVersionOneKindByte = 88;   // 'X'
constexpr int kVersionExceptions = 58;    // ':'
constexpr std::uint16_t kWeekdayBits = 0x7F;

int Weekday(const CCalDate& date) { return DayNumber(date) % 7; }
int MonthLength(const CCalDate& date) { return CCalDate::DaysInMonth(date.Month(), date.Year()); }
int MonthDistance(const CCalDate& from, const CCalDate& to)
{
    return (to.Year() - from.Year()) * 12 + to.Month() - from.Month();
}

// Day 1 of the month n months after the date's month; empty beyond the last year a date holds.
CCalDate FirstOfMonthAfter(const CCalDate& date, int months)
{
    // The month is made zero-based for the division: November plus 3 gives m = 14, so the year
    // grows by 13 / 12 = 1 and the month is 13 % 12 + 1 = 2.
    const int m = date.Month() + months;
    const int year = date.Year() + (m - 1) / 12;
    if (year > 0xFFFF) return CCalDate();
    return CCalDate(1, (m - 1) % 12 + 1, year);
}

std::uint32_t ReadWord(CArchive& ar)
{
    std::uint32_t value = 0;
    ar >> value;
    return value;
}

} // namespace

// Packs the kind into the low three bits and the interval into the upper five: every 2 weeks is 1
// | 2 << 3 = 17. The interval holds 0 to 31, and 0 yields nothing beyond the start date.
void CTaskRecurrence::SetRule(int kind, int interval, std::uint16_t mask)
{
    m_kindByte = static_cast<std::uint8_t>((kind & 0x07) | ((interval & 0x1F) << 3));
    m_mask = mask;
}

// Opens a gap at bit 4 for the fifth week by moving the weekday and day bits up one place. Old
// 0x18, fourth week on Sunday, becomes 0x28.
std::uint16_t CTaskRecurrence::MaskFromOldMonthsByWeek(std::uint16_t old)
{
    return static_cast<std::uint16_t>(((old >> 4) << 5) | (old & 0x0F));
}

// The old form has no bit for the fifth week, so it is folded into the fourth: 0x30, fifth week on
// Sunday, is written as 0x18 and reads back as 0x28. The 0x7FF0 keeps shifted week bits from
// landing on the unshifted ones.
std::uint16_t CTaskRecurrence::MaskToOldMonthsByWeek(std::uint16_t mask)
{
    std::uint16_t old = static_cast<std::uint16_t>(((mask >> 1) & 0x7FF0) | (mask & 0x0F));
    if (mask & 0x10) old |= 0x08;
    return old;
}

// Reading and writing must keep the same field order and version tests. The kind byte comes first
// because Kind() decides whether the mask needs converting. Before version 88 it stands twice, and
// the second copy is read only to move past it.
void CTaskRecurrence::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        const int version = GetWriteVersion();
        ar << m_kindByte;
        if (version < kVersionOneKindByte) ar << m_kindByte;
        ar << m_until.Value() << m_doneThrough.Value();
        std::uint16_t mask = m_mask;
        if (version < kVersionOneKindByte && Kind() == RK_MONTHS_BY_WEEK) mask = MaskToOldMonthsByWeek(mask);
        ar << mask;
        if (version >= kVersionExceptions) {
            if (m_exceptions.empty()) {
                ar.WriteObject(nullptr);
            } else {
                CDWordArray array;
                array.m_values.assign(m_exceptions.begin(), m_exceptions.end());
                ar.WriteObject(&array);
            }
        }
        return;
    }
    const int version = GetReadVersion();
    ar >> m_kindByte;
    if (version < kVersionOneKindByte) {
        std::uint8_t copy = 0;
        ar >> copy;
    }
    m_until = CCalDate::FromValue(ReadWord(ar));
    m_doneThrough = CCalDate::FromValue(ReadWord(ar));
    ar >> m_mask;
    if (version < kVersionOneKindByte && Kind() == RK_MONTHS_BY_WEEK) m_mask = MaskFromOldMonthsByWeek(m_mask);
    m_exceptions.clear();
    if (version < kVersionExceptions) return;
    std::unique_ptr<CObject> object(ar.ReadNewObject(KV_RUNTIME_CLASS(CDWordArray)));
    if (!object) return;
    const auto& values = static_cast<CDWordArray*>(object.get())->m_values;
    std::vector<std::int32_t> offsets;
    offsets.reserve(values.size());
    for (DWORD value : values) {
        const auto offset = static_cast<std::int32_t>(value);
        // Offsets must be positive and strictly rising, because IsExceptionOffset does a binary
        // search. A stored 0xFFFFFFFF becomes -1 and is refused, as is a repeated value.
        if (offset <= 0 || (!offsets.empty() && offset <= offsets.back())) ar.ThrowArchive(CArchiveException::generic);
        offsets.push_back(offset);
    }
    m_exceptions = std::move(offsets);
}

bool CTaskRecurrence::IsValid() const
{
    return Interval() != 0 && Kind() <= 5 && m_until.IsValid() && (m_doneThrough.IsEmpty() || m_doneThrough.IsValid());
}

// The done-through date and the exceptions don't count as part of the rule. For daily rules the
// compared bits stay 0, so the masks don't matter.
bool CTaskRecurrence::IsSameRule(const CTaskRecurrence& other) const
{
    if (m_kindByte != other.m_kindByte || m_until != other.m_until) return false;
    std::uint16_t compared = 0;
    switch (Kind()) {
    case RK_WEEKS: compared = 0xFF; break;
    case RK_MONTHS_BY_WEEK: compared = 0xFFFF; break;
    case RK_MONTHS_ON_DAY: compared = 0x1F; break;
    case RK_YEARS_ON_DATE: compared = 0x1FF; break;
    default: break;
    }
    return (m_mask & compared) == (other.m_mask & compared);
}

bool CTaskRecurrence::IsExceptionOffset(std::int32_t offset) const
{
    return std::binary_search(m_exceptions.begin(), m_exceptions.end(), offset);
}

bool CTaskRecurrence::IsException(const CCalDate& start, const CCalDate& date) const
{
    return !m_exceptions.empty() && IsExceptionOffset(DayNumber(date) - DayNumber(start));
}

// The lower_bound position keeps the list sorted, so adding a day twice or removing an absent one
// changes nothing. Offsets count from the start passed in, so moving the start moves the
// exceptions along.
void CTaskRecurrence::SetExceptionDate(const CCalDate& start, const CCalDate& date, bool add)
{
    const std::int32_t offset = DayNumber(date) - DayNumber(start);
    if (offset == 0) return;
    auto place = std::lower_bound(m_exceptions.begin(), m_exceptions.end(), offset);
    const bool present = place != m_exceptions.end() && *place == offset;
    if (add && !present) m_exceptions.insert(place, offset);
    if (!add && present) m_exceptions.erase(place);
    if (m_exceptions.empty()) m_exceptions.shrink_to_fit();
}

// Whether a day of an active month qualifies under the weekly first/last-week rule or the
// months-by-week rule.
bool CTaskRecurrence::MonthDayMatches(const CCalDate& date) const
{
    const int day = date.Day();
    const int length = MonthLength(date);
    const int weekday = Weekday(date);
    if (Kind() == RK_WEEKS) {
        if (!(m_mask & (1u << weekday))) return false;
        // The first week is days 1 to 7 and the last week the final seven days: in a 30-day month
        // the 24th qualifies, since 30 - 24 = 6, but the 23rd doesn't.
        return ((m_mask & kRecurFirstWeek) && day <= 7) || ((m_mask & kRecurLastWeek) && length - day <= 6);
    }
    if ((m_mask & kRecurFirstDay) && day == 1) return true;
    if ((m_mask & kRecurLastDay) && day == length) return true;
    // Bands are blocks of seven days from the 1st, not calendar weeks. The third Tuesday lies
    // between the 15th and the 21st, which is band 2, and needs mask bits 2 and 5 + 2 = 7.
    const int band = (day - 1) / 7;
    return (m_mask & (1u << band)) && (m_mask & (1u << (5 + weekday)));
}

bool CTaskRecurrence::OccursOn(const CCalDate& start, const CCalDate& date) const
{
    // An undated tickler has no day to repeat from.
    if (start.IsEmpty()) return false;
    // Comes before the until, exception and interval tests, so the start date occurs even when it
    // doesn't fit the rule.
    if (date == start) return true;
    if (date < start || date > m_until) return false;
    const int offset = DayNumber(date) - DayNumber(start);
    if (!m_exceptions.empty() && IsExceptionOffset(offset)) return false;
    const int interval = Interval();
    if (interval == 0) return false;
    switch (Kind()) {
    case RK_DAYS:
        return offset % interval == 0;
    case RK_WEEKS:
        if (m_mask & (kRecurFirstWeek | kRecurLastWeek))
            return MonthDistance(start, date) % interval == 0 && MonthDayMatches(date);
        // Weeks count from the Sunday of the start's week, not from the start itself. With a
        // Wednesday start and interval 2, the Sunday 4 days later gives (4 + 3) / 7 = 1 and is
        // out; the one 11 days later gives 2 and can match.
        return ((offset + Weekday(start)) / 7) % interval == 0 && (m_mask & (1u << Weekday(date)));
    case RK_MONTHS_BY_WEEK:
        return MonthDistance(start, date) % interval == 0 && MonthDayMatches(date);
    case RK_MONTHS_ON_DAY:
        return date.Day() == std::min<int>(m_mask & 0x1F, MonthLength(date)) &&
               MonthDistance(start, date) % interval == 0;
    case RK_YEARS_ON_DATE:
        return date.Month() == (m_mask & 0x0F) && date.Day() == ((m_mask >> 4) & 0x1F) &&
               (date.Year() - start.Year()) % interval == 0;
    default:
        return false;
    }
}

void CTaskRecurrence::StartCursor(CRecurrenceCursor& cursor, const CCalDate& start, const CCalDate& date) const
{
    cursor.start = start;
    cursor.date = date;
}

// Steps count from the cursor's date, so it has to be an occurrence for the interval to stay in
// phase; cursor.start serves only the exception test. A skipped exception day is still the base of
// the next step. Interval 0 is turned away because the month and year loops would not advance. At
// the end the date is emptied, so further calls keep answering the empty date.
CCalDate CTaskRecurrence::Next(CRecurrenceCursor& cursor) const
{
    if (cursor.date.IsEmpty() || Interval() == 0) return CCalDate();
    CCalDate candidate = cursor.date;
    for (;;) {
        candidate = Step(candidate);
        if (candidate.IsEmpty() || candidate > m_until) {
            cursor.date = CCalDate();
            return cursor.date;
        }
        if (!IsException(cursor.start, candidate)) break;
    }
    cursor.date = candidate;
    return candidate;
}

// The earliest day after current that the rule (without exceptions) accepts; may lie after the
// until date, empty when the rule has no further day at all.
CCalDate CTaskRecurrence::Step(const CCalDate& current) const
{
    switch (Kind()) {
    case RK_DAYS:
        return current + Interval();
    case RK_WEEKS:
        if (m_mask & (kRecurFirstWeek | kRecurLastWeek)) return StepMonthScan(current);
        return StepWeeks(current);
    case RK_MONTHS_BY_WEEK:
        return StepMonthScan(current);
    case RK_MONTHS_ON_DAY:
        return StepMonthsOnDay(current);
    case RK_YEARS_ON_DATE:
        return StepYears(current);
    default:
        return CCalDate();
    }
}

CCalDate CTaskRecurrence::StepWeeks(const CCalDate& current) const
{
    const unsigned weekdays = m_mask & kWeekdayBits;
    if (!weekdays) return CCalDate();
    const int weekday = Weekday(current);
    // Clears the bits up to and including today's weekday. On a Wednesday with Monday and Friday
    // chosen, 0x22 & ~0x0F leaves Friday, 5 - 3 = 2 days on.
    const unsigned later = weekdays & ~((2u << weekday) - 1);
    if (later) return current + (std::countr_zero(later) - weekday);
    // Goes back to this week's Sunday, on by the interval, then to the first chosen weekday. From
    // Friday to Monday with interval 2 that is 14 - 5 + 1 = 10 days.
    return current + (7 * Interval() - weekday + std::countr_zero(weekdays));
}

// Scans the rest of the current month day by day, then the months interval apart, until a day
// qualifies or the scan passes the until date.
CCalDate CTaskRecurrence::StepMonthScan(const CCalDate& current) const
{
    // A mask that can match no day ends the scan at once instead of walking month by month to the
    // until date.
    const bool anyChoice = Kind() == RK_WEEKS
                               ? (m_mask & kWeekdayBits) != 0
                               : (m_mask & (kRecurFirstDay | kRecurLastDay)) || ((m_mask & 0x1F) && (m_mask & 0xFE0));
    if (!anyChoice) return CCalDate();
    CCalDate day = current;
    const int length = MonthLength(day);
    for (int d = day.Day() + 1; d <= length; ++d) {
        const CCalDate candidate(d, day.Month(), day.Year());
        if (MonthDayMatches(candidate)) return candidate;
    }
    for (CCalDate month = FirstOfMonthAfter(current, Interval()); !month.IsEmpty() && month <= m_until;
         month = FirstOfMonthAfter(month, Interval())) {
        const int monthLength = MonthLength(month);
        for (int d = 1; d <= monthLength; ++d) {
            const CCalDate candidate(d, month.Month(), month.Year());
            if (MonthDayMatches(candidate)) return candidate;
        }
    }
    return CCalDate();
}

CCalDate CTaskRecurrence::StepMonthsOnDay(const CCalDate& current) const
{
    const int day = m_mask & 0x1F;
    if (day == 0) return CCalDate();
    // The day comes from the mask at each step, so a short month leaves no trace: day 31 goes from
    // January 31 to February 28 to March 31.
    const int here = std::min(day, MonthLength(current));
    if (current.Day() < here) return CCalDate(here, current.Month(), current.Year());
    const CCalDate month = FirstOfMonthAfter(current, Interval());
    if (month.IsEmpty()) return month;
    return CCalDate(std::min(day, MonthLength(month)), month.Month(), month.Year());
}

CCalDate CTaskRecurrence::StepYears(const CCalDate& current) const
{
    const int month = m_mask & 0x0F;
    const int day = (m_mask >> 4) & 0x1F;
    // 2000 is a leap year, so February 29 passes as a rule day and the loop below skips the years
    // without it: with interval 1, 2024 leads to 2028.
    if (month < 1 || month > 12 || day < 1 || day > CCalDate::DaysInMonth(month, 2000)) return CCalDate();
    const CCalDate thisYear(day, month, current.Year());
    if (thisYear.IsValid() && thisYear > current) return thisYear;
    for (int year = current.Year() + Interval(); year <= m_until.Year(); year += Interval()) {
        const CCalDate candidate(day, month, year);
        if (candidate.IsValid()) return candidate;
    }
    return CCalDate();
}

std::string CTaskRecurrence::HandheldCompatibilityText(const CCalDate& start) const
{
    static const char* const kStartMustConform =
        "For compability with Palm Datebook task's start date must conform with recurrence settings of this task.";
    static const char* const kStartMustBeFirst =
        "For compability with Palm Datebook task's start date must be equal to first occurrence of this task.";
    switch (Kind()) {
    case RK_DAYS:
        return {};
    case RK_WEEKS:
        // An undated tickler has no weekday to conform.
        if (start.IsEmpty() || !(m_mask & (1u << Weekday(start)))) return kStartMustConform;
        if (m_mask & (kRecurFirstWeek | kRecurLastWeek))
            return "Palm Datebook doesn't support 1st Day and Last Day in Monthly recurrences.";
        return {};
    case RK_MONTHS_BY_WEEK: {
        const unsigned weeks = m_mask & 0x1F;
        const unsigned weekdays = (m_mask >> 5) & kWeekdayBits;
        // A rule made of just the first or last day of the month has no week and no weekday, so it
        // is refused here too.
        if (std::popcount(weeks) != 1 || std::popcount(weekdays) != 1)
            return "Palm Datebook supports only one day per month in Monthly recurrences!";
        // Days 29 to 31 give band 4 and are refused even when the fifth week is chosen.
        const unsigned band = static_cast<unsigned>(start.Day() - 1) / 7;
        if (band > 3 || !(weeks & (1u << band))) return kStartMustBeFirst;
        return {};
    }
    case RK_MONTHS_ON_DAY:
        return start.Day() == (m_mask & 0x1F) ? std::string() : kStartMustBeFirst;
    case RK_YEARS_ON_DATE:
        return start.Month() == (m_mask & 0x0F) && start.Day() == ((m_mask >> 4) & 0x1F) ? std::string()
                                                                                         : kStartMustBeFirst;
    default:
        return "Recurring events of this type are not supported by Palm Datebook yet.";
    }
}
