#pragma once
// The arithmetic of the calendar view without a window: the split limits and states, the step of
// the layout command and the rectangles of the panes.

#include <array>

#include "platform/Types.h"

// Split positions in per mille of the view's extent along the split.
struct SplitLimits {
    int smallest = 0;
    int saved = 500;
    int largest = 1000;
};
enum SplitState : int { kSplitDateOnly = 0, kSplitDailyOnly = 1, kSplitBoth = 2 };

// extent: the view's width (side by side) or height, at least 1; thickness: the splitter's;
// barHeight: the date window's navigation bar while it lies inside the date window (else 0).
SplitLimits ComputeSplitLimits(int extent, bool sideBySide, int thickness, int barHeight, int storedSaved);
int SplitStateOf(int position, const SplitLimits& limits);
// The split position the layout command goes to from the state of position (date window only ->
// daily list only -> both -> date window only).
int NextLayoutPosition(int position, const SplitLimits& limits);

struct CalendarViewMetrics {
    int width = 0;            // client width W
    int height = 0;           // client height H
    bool sideBySide = false;
    int baseUnitX = 8;        // cx
    int baseUnitY = 16;       // cy
    int position = 500;       // P
    int barInViewHeight = 0;  // the navigation bar handed to the view (state 1 side by side)
    int headingsWidth = 0;    // HW, the daily list's leading columns
};
struct CalendarViewRects {
    int split = 0;        // S
    int thickness = 0;    // T
    int originX = 0;      // X0, Y0 of the daily side
    int originY = 0;
    CRect dateWindow;
    CRect splitter;
    CRect header;
    std::array<CRect, 10> buttons{};
    std::array<bool, 10> buttonShown{};
    CRect slider;
    CRect headings;
    CRect daily;
    CRect bar;            // where a handed-over navigation bar stands
};
int SplitterThickness(const CalendarViewMetrics& m);
int SplitExtent(const CalendarViewMetrics& m);
CalendarViewRects LayoutCalendarView(const CalendarViewMetrics& m, int state);
