/*
 * Holds the calculations behind a month grid of six weeks or a single week: which day stands in
 * which cell, where the cells lie, and where keys and lists move the date. Nearly everything hangs
 * on the first grid day: DayCellRect turns a day's distance from it into a row and column,
 * DayAtPoint goes the other way, and ComputeHolidayMarks counts its cells from it. The geometry
 * made by LayoutDateGrid must be the one the cell and hit calculations receive, or drawing and
 * clicks drift apart. Nothing is remembered between calls.
 */
#include "calendar_views/DateGrid.h"

#include <algorithm>

#include "foundation/DateUtil.h"
#include "foundation/Holidays.h"

// CCalDate takes day, month, year. Day and week moves stop at these two dates, month and year
// moves at kFirstYear and kLastYear, so the two pairs must change together.
const CCalDate kFirstAcceptedDate(1, 1, 1971);
const CCalDate kLastAcceptedDate(31, 12, 2035);

namespace {

constexpr int kFirstYear = 1971;
constexpr int kLastYear = 2035;

// Keeps a day that the target month lacks from making an invalid date: the 31st moved to April
// becomes the 30th.
CCalDate ClippedDate(int day, int month, int year)
{
    return CCalDate(std::min(day, CCalDate::DaysInMonth(month, year)), month, year);
}

} // namespace

int DaysBetween(const CCalDate& a, const CCalDate& b) { return DayNumber(a) - DayNumber(b); }

CCalDate GetFirstGridDay(const CCalDate& anchor, int firstDayOfWeek)
{
    const CCalDate first(1, anchor.Month(), anchor.Year());
    const int weekday = DayNumber(first) % 7;
    int back = weekday - firstDayOfWeek;
    // Fewer than two days of lead-in get a whole extra week, so back lies between 1 and 8. With
    // Sunday first, a month starting on Sunday goes back 7 days, on Monday 8, on Tuesday only 2.
    // Even 8 days plus a month of 31 make 39, which fits the 42 cells.
    if (weekday < firstDayOfWeek + 2)
        back += 7;
    return first - back;
}

CCalDate StepMonth(const CCalDate& date, int delta)
{
    // Months are counted in one number so that steps carry over the year end. 31 January 2024 plus
    // one month is 24289, which splits into year 2024 and remainder 1, February, and the day is
    // clipped to 29.
    long months = static_cast<long>(date.Year()) * 12 + (date.Month() - 1) + delta;
    months = std::clamp<long>(months, kFirstYear * 12L, kLastYear * 12L + 11);
    return ClippedDate(date.Day(), static_cast<int>(months % 12) + 1, static_cast<int>(months / 12));
}

CCalDate StepYear(const CCalDate& date, int delta)
{
    const int year = std::clamp(date.Year() + delta, kFirstYear, kLastYear);
    return ClippedDate(date.Day(), date.Month(), year);
}

CCalDate DateForKey(const CCalDate& current, int virtualKey, bool ctrl, const CCalDate& today)
{
    switch (virtualKey) {
    case VK_HOME:
        return today;
    case VK_LEFT:
        if (ctrl)
            return StepMonth(current, -1);
        return current > kFirstAcceptedDate ? current - 1 : current;
    case VK_UP:
        if (ctrl)
            return StepYear(current, -1);
        // A week step is taken whole or not at all: from 8 January 1971 it reaches the 1st, from
        // the 7th the date stays.
        return current > kFirstAcceptedDate + 6 ? current - 7 : current;
    case VK_RIGHT:
        if (ctrl)
            return StepMonth(current, +1);
        return current < kLastAcceptedDate ? current + 1 : current;
    case VK_DOWN:
        if (ctrl)
            return StepYear(current, +1);
        return current < kLastAcceptedDate - 6 ? current + 7 : current;
    default:
        return current;
    }
}

CCalDate DateForMonthIndex(const CCalDate& shown, int index)
{
    if (index < 0 || index > 11 || shown.IsEmpty())
        return {};
    return ClippedDate(shown.Day(), index + 1, shown.Year());
}

// The list reaches six years to each side and is cut at the range ends: 2033 lists 2027 to 2035.
int FirstListedYear(int shownYear) { return std::max(kFirstYear, shownYear - 6); }
int LastListedYear(int shownYear) { return std::min(kLastYear, shownYear + 6); }

CCalDate DateForYearIndex(const CCalDate& shown, int index)
{
    if (shown.IsEmpty() || index < 0)
        return {};
    // The index counts from the first listed year, so the list must be filled for the same shown
    // year. For 2033, index 8 is 2035 and index 9 gives an empty date.
    const int year = FirstListedYear(shown.Year()) + index;
    if (year > kLastYear)
        return {};
    return ClippedDate(shown.Day(), shown.Month(), year);
}

CCalDate ShownDate(const CCalDate& anchor, const CCalDate& current, const CCalDate& firstGridDay, int weekRow,
                   bool oneWeek, bool preferCurrent)
{
    if (oneWeek) {
        // A negative weekRow counts as the first row.
        const CCalDate weekStart = firstGridDay + 7 * std::max(0, weekRow);
        if (preferCurrent && current.IsWithin(weekStart, weekStart + 6))
            return current;
        return weekStart;
    }
    if (preferCurrent && current.Month() == anchor.Month() && current.Year() == anchor.Year())
        return current;
    return CCalDate(1, anchor.Month(), anchor.Year());
}

bool SelectionOf(const CCalDate& current, const CCalDate& rangeAnchor, CCalDate& first, CCalDate& last)
{
    // A missing date is replaced by the other one, so after these two lines either both are set or
    // both are empty, and testing first alone is enough.
    first = rangeAnchor.IsEmpty() ? current : rangeAnchor;
    last = current.IsEmpty() ? rangeAnchor : current;
    if (last < first)
        std::swap(first, last);
    return !first.IsEmpty();
}

DateGridGeometry LayoutDateGrid(const RECT& rect, int barHeight, int headerHeight, int lineHeight, bool oneWeek)
{
    DateGridGeometry g;
    g.cellWidth = std::max<int>(4, (rect.right - rect.left) / 7);
    const int available = (rect.bottom - rect.top) - headerHeight - barHeight - lineHeight - 2;
    const int rows = oneWeek ? 1 : 6;
    g.cellHeight = std::max(4, available / rows);
    // The pixels that do not divide into rows go above the grid, which keeps its bottom on the
    // rectangle's edge. For a 200 by 150 rectangle with bar 20, header 16 and line height 12, 100
    // pixels remain: six rows of 16, 4 left over, gridTop 54, and 54 + 96 = 150. Below the minimum
    // cell size of 4 the grid runs past the rectangle instead.
    g.topLeftover = std::max(0, available - rows * g.cellHeight);
    g.gridLeft = (rect.right - 7 * g.cellWidth - rect.left) / 2;
    g.gridTop = barHeight + headerHeight + g.topLeftover + lineHeight + 2;
    return g;
}

CRect DayCellRect(const DateGridGeometry& g, const CCalDate& firstGridDay, const CCalDate& day, bool oneWeek)
{
    const int n = DaysBetween(day, firstGridDay);
    // Floor division: days before the grid lie in rows above it.
    const int row = oneWeek ? 0 : (n >= 0 ? n / 7 : (n - 6) / 7);
    // The remainder of a negative number is negative in C++, hence the second step: the day before
    // the grid has n = -1 and lands in column 6 of row -1.
    const int column = ((n % 7) + 7) % 7;
    const int left = g.gridLeft + column * g.cellWidth;
    const int top = g.gridTop + row * g.cellHeight;
    return CRect(left, top, left + g.cellWidth, top + g.cellHeight);
}

CCalDate DayAtPoint(const DateGridGeometry& g, const CRect& client, const CCalDate& firstGridDay, int weekRow,
                    bool oneWeek, CPoint point)
{
    if (point.x < 0 || firstGridDay.IsEmpty())
        return {};
    if (!client.PtInRect(point) || point.y < g.gridTop)
        return {};
    // In one-week mode the single visible row stands for week weekRow of the grid, whatever the
    // height of the point. Row and column are clamped, so the margins beside the centred cells
    // belong to the outer columns.
    const int row = oneWeek ? std::max(0, weekRow) : std::min(5, static_cast<int>((point.y - g.gridTop) / g.cellHeight));
    const int column = std::min(6, static_cast<int>((point.x - g.gridLeft) / g.cellWidth));
    return firstGridDay + (row * 7 + std::max(0, column));
}

std::vector<CRect> RangeRepaintRects(const DateGridGeometry& g, const CRect& client, const CCalDate& firstGridDay,
                                     CCalDate a, CCalDate b, bool oneWeek)
{
    if (b.IsEmpty())
        b = a;
    if (a.IsEmpty())
        return {};
    if (b < a)
        std::swap(a, b);
    // Real week rows, also in one-week mode, where DayCellRect puts each day in row 0; otherwise
    // days of different weeks would pass for one row.
    const auto rowOf = [&](const CCalDate& d) {
        const int n = DaysBetween(d, firstGridDay);
        return n >= 0 ? n / 7 : (n - 6) / 7;
    };
    const int rowA = rowOf(a), rowB = rowOf(b);
    const CRect cellA = DayCellRect(g, firstGridDay, a, oneWeek);
    const CRect cellB = DayCellRect(g, firstGridDay, b, oneWeek);
    if (rowA == rowB)
        return {CRect(cellA.left, cellA.top, cellB.right, cellA.bottom)};
    // Two neighbouring weeks whose parts share no column need only the tail of one row and the
    // head of the next, such as Friday to Monday with Sunday first. Other ranges take full rows.
    if (rowB == rowA + 1 && cellA.left > cellB.left)
        return {CRect(cellA.left, cellA.top, client.right, cellA.bottom),
                CRect(client.left, cellB.top, cellB.right, cellB.bottom)};
    if (oneWeek) // every row is drawn in the same place: the whole row
        return {CRect(client.left, cellA.top, client.right, cellA.bottom)};
    return {CRect(client.left, cellA.top, client.right, cellB.bottom)};
}

namespace {

// A holiday placed by its distance in days from a date that GetHolidayAnchor finds for the year.
// An Easter of 31 March 2024 with offset -46 gives 14 February.
struct TableRule {
    std::uint16_t set;
    HolidayTable table;
    int offset;
    int days;
};
constexpr TableRule kTableRules[] = {
    {kHolidaysJewish, kRoshHashanahTable, -193, 2}, // Purim
    {kHolidaysJewish, kRoshHashanahTable, -113, 2}, // Shavuoth
    {kHolidaysJewish, kPassoverTable, 0, 8},
    {kHolidaysJewish, kRoshHashanahTable, 0, 2},
    {kHolidaysJewish, kRoshHashanahTable, 9, 1},    // Yom Kippur
    {kHolidaysJewish, kRoshHashanahTable, 14, 2},   // Sukkoth
    {kHolidaysJewish, kChanukahTable, 0, 8},
    {kHolidaysCanadian, kEasterTable, 1, 1},        // Easter Monday
    {kHolidaysUS, kEasterTable, 0, 1},
    {kHolidaysUS, kEasterTable, -2, 1},             // Good Friday
    {kHolidaysUS, kEasterTable, -46, 1},            // Ash Wednesday
    {kHolidaysUS, kEasterTable, -7, 1},             // Palm Sunday
};

struct FixedRule {
    std::uint16_t set;
    int month;
    int day;
};
constexpr FixedRule kFixedRules[] = {
    {kHolidaysCanadian, 7, 1},   {kHolidaysCanadian, 12, 26}, {kHolidaysUS, 1, 1},   {kHolidaysUS, 2, 14},
    {kHolidaysUS, 3, 17},        {kHolidaysUS, 7, 4},         {kHolidaysUS, 10, 31}, {kHolidaysUS, 11, 11},
    {kHolidaysUS, 12, 25},
};

// n-th weekday (1 Sunday .. 7 Saturday) of a month, moved by shift days.
struct WeekdayRule {
    std::uint16_t set;
    int month;
    int n;
    int weekday;
    int shift;
};
// Counted from 1 for Sunday, unlike GetFirstGridDay and WeekdayName, which count from 0.
enum { kSun = 1, kMon = 2, kWed = 4, kThu = 5 };
// The shift is added after the weekday is found. First Monday of November plus 1 is not the same
// as first Tuesday: in 2022 it gives the 8th, not the 1st.
constexpr WeekdayRule kWeekdayRules[] = {
    {kHolidaysCanadian, 5, 9, kMon, -7},
    {kHolidaysUS, 1, 3, kMon, 0},  {kHolidaysUS, 2, 3, kMon, 0},  {kHolidaysUS, 3, 2, kSun, 0},
    {kHolidaysUS, 4, 1, kSun, 0},  {kHolidaysUS, 4, 10, kWed, 0}, {kHolidaysUS, 5, 2, kSun, 0},
    {kHolidaysUS, 5, 9, kMon, 0},  {kHolidaysUS, 6, 3, kSun, 0},  {kHolidaysUS, 9, 1, kMon, 0},
    {kHolidaysUS, 10, 2, kMon, 0}, {kHolidaysUS, 10, 9, kSun, 0}, {kHolidaysUS, 11, 1, kSun, 0},
    {kHolidaysUS, 11, 1, kMon, 1}, {kHolidaysUS, 11, 4, kThu, 0},
};

// Days of the holidays that begin on the date (0 when none begins there).
int HolidayLengthStartingOn(const CCalDate& date, std::uint16_t sets)
{
    // When several holidays begin on one date the longest wins, so a one-day rule cannot shorten
    // an eight-day one.
    int length = 0;
    const int year = date.Year();
    for (const TableRule& rule : kTableRules) {
        CCalDate anchor;
        if ((sets & rule.set) && GetHolidayAnchor(rule.table, year, anchor) && anchor + rule.offset == date)
            length = std::max(length, rule.days);
    }
    for (const FixedRule& rule : kFixedRules)
        if ((sets & rule.set) && date.Month() == rule.month && date.Day() == rule.day)
            length = std::max(length, 1);
    for (const WeekdayRule& rule : kWeekdayRules)
        if ((sets & rule.set) && CCalDate(NthWeekdayOfMonth(year, rule.month, rule.n, rule.weekday), rule.month, year) + rule.shift == date)
            length = std::max(length, 1);
    return length;
}

} // namespace

HolidayMarks ComputeHolidayMarks(const CCalDate& firstGridDay, std::uint16_t sets)
{
    HolidayMarks marks{};
    if (firstGridDay.IsEmpty() || sets == 0)
        return marks;
    CCalDate day = firstGridDay;
    for (int cell = 0; cell < kGridDays; ++cell, ++day) {
        const int length = HolidayLengthStartingOn(day, sets);
        // A run is marked forward from its first day and cut at the last cell. Cell 10 is bit 2 of
        // byte 1.
        for (int k = cell; k < std::min(kGridDays, cell + length); ++k)
            marks[k / 8] = static_cast<std::uint8_t>(marks[k / 8] | 1 << (k % 8));
    }
    return marks;
}

std::string WeekdayName(int weekday, int cellWidth, int charWidth)
{
    static const char kNames[] = "SunMonTueWedThuFriSat";
    const int index = ((weekday % 7) + 7) % 7;
    // Three letters need six times charWidth: with 6 that is 36 pixels, and 35 already falls back
    // to one letter.
    const bool threeLetters = cellWidth / (2 * std::max(1, charWidth)) >= 3;
    return std::string(kNames + index * 3, threeLetters ? 3 : 1);
}

std::string DayNumberText(int day)
{
    std::string text = std::to_string(day);
    return text.size() < 2 ? " " + text : text;
}

std::string PrintTitle(bool oneWeek, const CCalDate& weekFirstDay, const CCalDate& current)
{
    return oneWeek ? weekFirstDay.Format("%B %D, %Y") : current.Format("%B, %Y");
}
