/*
 * Converts a split position in per mille into pixel rectangles for the panes of the calendar view,
 * and steps that position through three states. ComputeSplitLimits supplies the limits against
 * which SplitStateOf sorts a position, and NextLayoutPosition builds on that state.
 * LayoutCalendarView takes its state from the caller and does not check it against the position.
 */
#include "calendar_views/CalendarLayout.h"

#include <algorithm>

SplitLimits ComputeSplitLimits(int extent, bool sideBySide, int thickness, int barHeight, int storedSaved)
{
    extent = std::max(extent, 1);
    SplitLimits limits;
    // Stacked, a bar of 23 in a height of 400 gives 40 * 1000 / 400 = 100 per mille; side by side
    // the date pane may shrink to nothing.
    limits.smallest = sideBySide ? 0 : (barHeight + 17) * 1000 / extent;
    limits.saved = limits.smallest + 10 < storedSaved ? storedSaved : 500;
    limits.largest = 1000 - thickness * 1000 / extent;
    return limits;
}

int SplitStateOf(int position, const SplitLimits& limits)
{
    // Checked first, so date only wins where the two bands overlap in a small view.
    if (limits.largest - 10 <= position && position <= limits.largest)
        return kSplitDateOnly;
    if (position < 0 || position > limits.smallest + 10)
        return kSplitBoth;
    return kSplitDailyOnly;
}

int NextLayoutPosition(int position, const SplitLimits& limits)
{
    switch (SplitStateOf(position, limits)) {
    case kSplitDateOnly: return limits.smallest;
    case kSplitDailyOnly: return limits.saved;
    default: return limits.largest;
    }
}

int SplitterThickness(const CalendarViewMetrics& m) { return m.sideBySide ? m.baseUnitX / 2 : m.baseUnitY / 4; }

int SplitExtent(const CalendarViewMetrics& m) { return std::max(1, m.sideBySide ? m.width : m.height); }

CalendarViewRects LayoutCalendarView(const CalendarViewMetrics& m, int state)
{
    CalendarViewRects r;
    const int W = m.width, H = m.height;
    const int E = SplitExtent(m);
    const int S = E * m.position / 1000;
    const int T = SplitterThickness(m);
    const int SW = 3 * m.baseUnitX;
    r.split = S;
    r.thickness = T;
    if (m.sideBySide) {
        r.originX = S + T;
        r.originY = state == kSplitDailyOnly ? m.barInViewHeight : 0;
        r.dateWindow = CRect(6, 6, S - 6, H - 6);
        r.splitter = CRect(S, 0, S + T, H);
    } else {
        r.originX = 0;
        r.originY = S + T + 2;
        r.dateWindow = CRect(6, 6, W - 6, S - 6);
        r.splitter = CRect(0, S, W, S + T);
    }
    const int X0 = r.originX, Y0 = r.originY;
    r.header = CRect(X0, Y0, W, Y0 + 30);
    r.slider = CRect(X0 + 6, Y0 + 32, X0 + 6 + SW, H - 6);
    r.headings = CRect(X0 + SW + 14, Y0 + 36, X0 + SW + 14 + m.headingsWidth, Y0 + 55);
    r.daily = CRect(X0 + SW + 12, Y0 + 55, W - 6, H - 6);
    // The strip ends at the daily list's right edge: one button further right, the last would
    // stand mostly past the window's edge.
    for (int k = 0; k < 10; ++k) {
        // With W = 800 the first button spans 556 to 578 and the last 772 to 794, which is W - 6.
        r.buttons[size_t(k)] = CRect(W - 244 + 24 * k, Y0 + 32, W - 222 + 24 * k, Y0 + 53);
        // A button that would touch the headings is hidden, not moved.
        r.buttonShown[size_t(k)] = r.buttons[size_t(k)].left > r.headings.right;
    }
    r.bar = CRect(X0, 0, W, m.barInViewHeight);
    return r;
}
