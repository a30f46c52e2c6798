#pragma once
// The activity of a delivery: per day, how many of its e-mails came from the correspondent and
// how many went to them, over the last 365 days; and the month grids that show the counts (three
// columns a weekday: day number, received, sent), with the rules of their cells and scrolling.

#include <cstdint>
#include <vector>

#include "foundation/CalDate.h"

class CCollectionData;
class CDeliveryData;
class CEMailData;

class CDeliveryActivityCounts
{
public:
    static constexpr int kDays = 365;

    explicit CDeliveryActivityCounts(CCalDate today);

    // Every e-mail of the delivery and of its topics, walked from the last child to the first.
    void CountDelivery(CDeliveryData& delivery);
    void CountTopic(CCollectionData& topic, CDeliveryData& delivery);
    // One e-mail: received ones by their "From" and "Time", sent ones by "To" and "Sent"; only
    // when an address of the field belongs to the delivery and the date reads.
    void CountMessage(bool received, CEMailData& email, CDeliveryData& delivery);
    // One message of the date (after ExtendDays); days outside the kept range count nothing.
    void CountDate(bool received, CCalDate date);
    // Brings the days up to today and back to the date, keeping at most 365.
    void ExtendDays(CCalDate date);
    // The counter of the date, -1 outside the kept days (after today too).
    int64_t GetDayCount(bool received, CCalDate date) const;

    int GetLength() const { return int(m_received.size()); }
    CCalDate GetStart() const;
    CCalDate GetToday() const { return m_today; }
    // The months between the oldest kept day and today.
    int GetMonthsAvailable() const;

private:
    CCalDate m_today;
    long m_todayDay;
    long m_startDay;
    // Index 0 is today, index i is i days before; 32 bits, so a busy day never wraps.
    std::vector<uint32_t> m_received;
    std::vector<uint32_t> m_sent;
};

// One month grid: 21 columns, a row a week, Sunday first.
struct CActivityMonth {
    int month = 1;
    int year = 2000;
    int firstColumn = 0; // day-number column of the 1st
    int endColumn = 0;   // day-number column after the last day, in the last row (21 on a Saturday)
    int rows = 0;

    // month may be one step outside 1..12; it is normalised once.
    static CActivityMonth Make(int month, int year);
    // The day shown in the cell's week and weekday, 0 for the cells before the 1st or after the last.
    int DayAt(int row, int column) const;
    bool IsOutside(int row, int column) const;
};

enum class ActivityCell { Outside, DayNumber, Future, NoInformation, NoActivity, Received, Sent };

// What a cell of the grid shows; count is set for Received, Sent and NoActivity.
ActivityCell ClassifyActivityCell(const CActivityMonth& grid, const CDeliveryActivityCounts& counts, int row,
                                  int column, int64_t& count);

// "January" .. "December"; empty outside 1..12.
const char* EnglishMonthName(int month);

// The scroll bar over the months: the position afterwards and how far each grid's month moves.
// For thumb moves the grids take absolute months instead (ActivityThumbMonth).
enum class ActivityScroll { LineUp, LineDown, PageUp, PageDown, Thumb, Other };
struct CActivityScrollStep {
    int position = 0;
    int move = 0;
};
CActivityScrollStep ScrollActivity(ActivityScroll code, int position, int monthsAvailable, int thumb);
// The month (1..12, with its year) grid i (0 bottom, 1 middle, 2 top) shows at thumb position t.
void ActivityThumbMonth(int currentMonth, int currentYear, int monthsAvailable, int thumb, int grid, int& month,
                        int& year);
