// The recurrence record of a repeating task: kind and interval, until and done-through dates, a
// mask whose meaning depends on the kind, and the exception days; the occurrence test and the
// cursor walk that steps from one occurrence to the next.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/CalDate.h"

class CArchive;

enum RecurrenceKind : int {
    RK_DAYS = 0,
    RK_WEEKS = 1,
    RK_MONTHS_BY_WEEK = 2,
    RK_MONTHS_ON_DAY = 3,
    RK_YEARS_ON_DATE = 4,
    RK_NONE = 7,
};

// Weekly masks: bits 0-6 Sunday .. Saturday, then the first and last week of the month.
constexpr std::uint16_t kRecurFirstWeek = 1u << 7;
constexpr std::uint16_t kRecurLastWeek = 1u << 8;
// Months-by-week masks: bits 0-4 the week bands, 5-11 the weekdays, then the first and last day.
constexpr std::uint16_t kRecurFirstDay = 1u << 12;
constexpr std::uint16_t kRecurLastDay = 1u << 13;

// Where a walk stands: the current occurrence and the start date it counts from.
struct CRecurrenceCursor {
    CCalDate date;
    CCalDate start;
};

class CTaskRecurrence {
public:
    int Kind() const { return m_kindByte & 0x07; }
    int Interval() const { return m_kindByte >> 3; }
    std::uint8_t KindByte() const { return m_kindByte; }
    void SetRule(int kind, int interval, std::uint16_t mask);
    void SetKindByte(std::uint8_t kindByte) { m_kindByte = kindByte; }
    std::uint16_t Mask() const { return m_mask; }
    const CCalDate& Until() const { return m_until; }
    void SetUntil(const CCalDate& until) { m_until = until; }
    const CCalDate& DoneThrough() const { return m_doneThrough; }
    void SetDoneThrough(const CCalDate& date) { m_doneThrough = date; }
    // Day-number distances from the start date, ascending, unique, positive.
    const std::vector<std::int32_t>& Exceptions() const { return m_exceptions; }

    // The stored form for the archive's format version (read or write version of the thread).
    void Serialize(CArchive& ar);
    bool IsValid() const;
    bool IsSameRule(const CTaskRecurrence& other) const;

    // The start date always occurs; other days by the rule, within the until date.
    bool OccursOn(const CCalDate& start, const CCalDate& date) const;
    void StartCursor(CRecurrenceCursor& cursor, const CCalDate& start, const CCalDate& date) const;
    // Moves to the next occurrence and answers it; the empty date when there is none.
    CCalDate Next(CRecurrenceCursor& cursor) const;

    bool IsException(const CCalDate& start, const CCalDate& date) const;
    // Adds or removes one exception day; the start date is never an exception.
    void SetExceptionDate(const CCalDate& start, const CCalDate& date, bool add);
    // Empty when the handheld datebook can hold the rule, else the reason.
    std::string HandheldCompatibilityText(const CCalDate& start) const;

    // Months-by-week masks of files before version 88 have four week bits.
    static std::uint16_t MaskFromOldMonthsByWeek(std::uint16_t old);
    static std::uint16_t MaskToOldMonthsByWeek(std::uint16_t mask);

private:
    bool IsExceptionOffset(std::int32_t offset) const;
    CCalDate Step(const CCalDate& current) const;
    CCalDate StepWeeks(const CCalDate& current) const;
    CCalDate StepMonthScan(const CCalDate& current) const;
    CCalDate StepMonthsOnDay(const CCalDate& current) const;
    CCalDate StepYears(const CCalDate& current) const;
    bool MonthDayMatches(const CCalDate& date) const;

    std::uint8_t m_kindByte = 0x0F;
    CCalDate m_until;
    CCalDate m_doneThrough;
    std::uint16_t m_mask = 0;
    std::vector<std::int32_t> m_exceptions;
};
