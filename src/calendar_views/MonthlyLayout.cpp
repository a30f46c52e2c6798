/*
 * Computes where the monthly view draws multi-day bars, time bars and blank lines. AssignWeekLanes
 * gives each multi-day task one line for the whole week row, and AlignDayLines then pads a single
 * day's list so that its tasks land on those lines. MultiDayBarSlice cuts the bar into the pieces
 * of the cells.
 */
#include "calendar_views/MonthlyLayout.h"

#include <algorithm>

#include "calendar_views/DateGrid.h"

BarSlice MultiDayBarSlice(int rowLeft, int rowRight, int daysInRow, const CCalDate& rowFirst, const CCalDate& rowLast,
                          const CCalDate& taskFirst, const CCalDate& taskLast, const CCalDate& date)
{
    BarSlice slice;
    const int columnWidth = (rowRight - rowLeft) / std::max(1, daysInRow);
    const CCalDate s = std::max(taskFirst, rowFirst);
    const CCalDate e = std::min(taskLast, rowLast);
    // With 100-pixel columns from 0 and a task on the third to fifth day, the bar is 205..495 and
    // its slices are 205..300, 300..400 and 400..495.
    slice.barLeft = rowLeft + columnWidth * DaysBetween(s, rowFirst) + 5;
    slice.barRight = rowLeft + columnWidth * (DaysBetween(e, rowFirst) + 1) - 5;
    const int cellLeft = rowLeft + columnWidth * DaysBetween(date, rowFirst);
    slice.sliceLeft = cellLeft + (date == s ? 5 : 0);
    slice.sliceRight = cellLeft + columnWidth - (date == e ? 5 : 0);
    return slice;
}

bool TimeBarSpan(int stripLeft, int stripWidth, long startOffset, long endOffset, long daySpan, int& left, int& right)
{
    if (daySpan <= 0 || startOffset >= daySpan || endOffset < 0)
        return false;
    left = stripLeft;
    right = stripLeft + stripWidth;
    // A 48-pixel strip over 86400 seconds puts a start at 32400 on pixel 18. A start before the
    // window keeps the strip's left edge.
    if (startOffset >= 0)
        left = stripLeft + static_cast<int>(stripWidth * startOffset / daySpan);
    if (endOffset < daySpan)
        right = stripLeft + static_cast<int>(stripWidth * endOffset / daySpan);
    return true;
}

std::vector<int> AssignWeekLanes(const std::vector<std::pair<int, int>>& spans, const std::array<int, 7>& holidays,
                                 std::array<int, 7>& counters)
{
    counters = holidays;
    std::vector<int> lanes;
    lanes.reserve(spans.size());
    for (auto [a, b] : spans) {
        a = std::clamp(a, 0, 6);
        b = std::clamp(b, a, 6);
        // The lane is the highest count among the task's days, so lower gaps on single days stay
        // unused. With one holiday on day 1, span 0..2 gets lane 1 and span 2..3 then lane 2.
        const int lane = *std::max_element(counters.begin() + a, counters.begin() + b + 1);
        lanes.push_back(lane);
        std::fill(counters.begin() + a, counters.begin() + b + 1, lane + 1);
    }
    return lanes;
}

std::vector<int> AlignDayLines(const std::vector<DayLine>& lines, int holidays, int extra)
{
    std::vector<int> out;
    if (extra <= 0) {
        for (int i = 0; i < static_cast<int>(lines.size()); ++i)
            out.push_back(i);
        return out;
    }
    int line = holidays;
    bool walking = true;
    for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
        const DayLine& entry = lines[i];
        if (walking && i == 0 && !entry.multiDay) {
            // No multi-day task on this day: the lanes of the week sit above its tasks.
            out.insert(out.end(), extra, -1);
            walking = false;
        } else if (walking && entry.multiDay && entry.lane >= 0) {
            // With one holiday and lanes 2 and 4 the result is -1, 0, -1, 1: one blank before each
            // bar.
            out.insert(out.end(), std::max(0, entry.lane - line), -1);
            // The line below this bar; a bar already pushed down by earlier lines is not moved up.
            line = std::max(line, entry.lane) + 1;
        } else if (walking) {
            ++line;
        }
        out.push_back(i);
    }
    return out;
}
