// The arithmetic of the monthly view's task layer without a window: the slice of a multi-day bar
// that one cell paints, the time bars and the lanes that keep multi-day bars on one line across a
// week row.
#pragma once

#include <array>
#include <vector>

#include "foundation/CalDate.h"

// The whole bar of a multi-day task in a week row and the part of it that one cell paints.
struct BarSlice {
    int barLeft = 0;
    int barRight = 0;
    int sliceLeft = 0;
    int sliceRight = 0;
};
// rowLeft..rowRight spans daysInRow columns from rowFirst to rowLast; the task runs from
// taskFirst to taskLast (its dates on this day); date is the painted cell's day.
BarSlice MultiDayBarSlice(int rowLeft, int rowRight, int daysInRow, const CCalDate& rowFirst, const CCalDate& rowLast,
                          const CCalDate& taskFirst, const CCalDate& taskLast, const CCalDate& date);

// The part of the time-bar strip that a task covers, from its start and end offsets (seconds
// after the day begin) within the day span; false when the task lies outside the window.
bool TimeBarSpan(int stripLeft, int stripWidth, long startOffset, long endOffset, long daySpan, int& left, int& right);

// Lanes of the multi-day tasks of a week: spans hold each task's first and last day (0..6) inside
// the week, in list order; holidays the holiday count of each day, taking the top lines. Answers
// each task's lane; after the call counters holds the lines each day uses.
std::vector<int> AssignWeekLanes(const std::vector<std::pair<int, int>>& spans, const std::array<int, 7>& holidays,
                                 std::array<int, 7>& counters);

// One entry of a day's task list for the lane alignment.
struct DayLine {
    bool multiDay = false;
    int lane = -1;          // lane of a multi-day task collected for the week, -1 otherwise
};
// The day's entries with blank lines (-1) inserted so that each collected multi-day task sits on
// its lane; the other values are the indexes of lines. extra: lines the day's lanes use beyond
// its holidays.
std::vector<int> AlignDayLines(const std::vector<DayLine>& lines, int holidays, int extra);
