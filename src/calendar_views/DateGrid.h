// The arithmetic of the month-grid date window without a window: grid days, cell geometry, hit
// tests, key and list moves, holiday marks and the rectangles a range repaint needs.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/CalDate.h"
#include "platform/Types.h"

extern const CCalDate kFirstAcceptedDate;          // 1971-01-01
extern const CCalDate kLastAcceptedDate;           // 2035-12-31

// Holiday set bits of the date window.
enum : std::uint16_t { kHolidaysJewish = 1, kHolidaysCanadian = 2, kHolidaysUS = 4 };

constexpr int kGridDays = 42;

// Day number of a minus day number of b.
int DaysBetween(const CCalDate& a, const CCalDate& b);
// The day in row 0, column 0 of the six-week grid of the anchor's month; always in the month
// before. firstDayOfWeek 0 Sunday .. 6 Saturday.
CCalDate GetFirstGridDay(const CCalDate& anchor, int firstDayOfWeek);

// delta months from the date's month, the year kept within 1971..2035 and the day clipped to
// the month. At the ends of the range the month stays (no jump back inside the last year).
CCalDate StepMonth(const CCalDate& date, int delta);
// delta years, clamped to 1971..2035, the day clipped (29 February becomes 28 February).
CCalDate StepYear(const CCalDate& date, int delta);

// The date a key gives from the current date (VK_HOME, VK_LEFT, VK_UP, VK_RIGHT, VK_DOWN; with
// ctrl the arrows move by months and years); the current date itself when the key does not move.
CCalDate DateForKey(const CCalDate& current, int virtualKey, bool ctrl, const CCalDate& today);

// The dates the month and year lists give: the shown date with the selected month (index 0..11),
// or with the year from the year list's first year plus index; empty outside the range.
CCalDate DateForMonthIndex(const CCalDate& shown, int index);
int FirstListedYear(int shownYear);
int LastListedYear(int shownYear);
CCalDate DateForYearIndex(const CCalDate& shown, int index);

// The shown date of the grid (see CDateWnd::GetShownDate).
CCalDate ShownDate(const CCalDate& anchor, const CCalDate& current, const CCalDate& firstGridDay, int weekRow,
                   bool oneWeek, bool preferCurrent);

// The smaller and larger of current and rangeAnchor; false when there is neither.
bool SelectionOf(const CCalDate& current, const CCalDate& rangeAnchor, CCalDate& first, CCalDate& last);

// Cell geometry of the grid in a client rectangle.
struct DateGridGeometry {
    int cellWidth = 4;
    int cellHeight = 4;
    int topLeftover = 0;
    int gridLeft = 0;
    int gridTop = 0;           // bar + header + top leftover + line height + 2
};
DateGridGeometry LayoutDateGrid(const RECT& rect, int barHeight, int headerHeight, int lineHeight, bool oneWeek);

// The cell of a day; in one-week mode every day lies in row 0.
CRect DayCellRect(const DateGridGeometry& g, const CCalDate& firstGridDay, const CCalDate& day, bool oneWeek);
// The day under a client point; empty outside the day area of the client rectangle.
CCalDate DayAtPoint(const DateGridGeometry& g, const CRect& client, const CCalDate& firstGridDay, int weekRow,
                    bool oneWeek, CPoint point);

// The rectangles that repaint the days a..b (b empty: a alone).
std::vector<CRect> RangeRepaintRects(const DateGridGeometry& g, const CRect& client, const CCalDate& firstGridDay,
                                     CCalDate a, CCalDate b, bool oneWeek);

// Bit k marks grid cell k (byte k / 8, bit k % 8) as a holiday of one of the sets.
using HolidayMarks = std::array<std::uint8_t, 6>;
HolidayMarks ComputeHolidayMarks(const CCalDate& firstGridDay, std::uint16_t sets);
inline bool HasHolidayMark(const HolidayMarks& marks, int cell)
{
    return cell >= 0 && cell < kGridDays && (marks[cell / 8] >> (cell % 8) & 1) != 0;
}

// Weekday band name of a column's weekday (0 Sunday): three letters when the cell holds them.
std::string WeekdayName(int weekday, int cellWidth, int charWidth);
// Two-character day number, " 1" .. "31".
std::string DayNumberText(int day);
// Title of a printed grid: the week's first day "%B %D, %Y" in one-week mode, else "%B, %Y".
std::string PrintTitle(bool oneWeek, const CCalDate& weekFirstDay, const CCalDate& current);
