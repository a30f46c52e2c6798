#pragma once
// The arithmetic of the heading bars without a window: periods shifted by months or weeks, the
// period texts and the three buttons' layout.

#include <string>
#include <vector>

#include "foundation/CalDate.h"
#include "platform/Types.h"

// The date moved by periods: 7 days each (weekly) or months carrying into the year, the day
// cut to the month's last day.
CCalDate ShiftPeriod(const CCalDate& date, bool weekly, int periods);
// "%B, %Y" of the shifted month; weekly the week from the shifted date to six days later.
std::string PeriodText(const CCalDate& date, bool weekly, int offset);
// The monthly bar's period commands 20589..20595: offset = command - 20592.
constexpr int kPeriodCommandBase = 20592;
struct PeriodMenuEntry {
    int command = 0;
    std::string text;
    bool isDefault = false;
};
// Offsets -3..+3 in order, those whose shifted date lies outside first..last left out; the shown
// period (offset 0) is the default entry.
std::vector<PeriodMenuEntry> PeriodMenuEntries(const CCalDate& date, bool weekly, const CCalDate& first,
                                               const CCalDate& last);
// The daily bar's caption of a day.
std::string DayHeadingText(const CCalDate& date);

struct HeadingLayout {
    bool compact = false;
    CRect previous;
    CRect date;
    CRect next;
};
// idealPrevious/idealNext: the buttons' widths with their texts; compact*: with the arrows only.
HeadingLayout LayoutHeading(int width, int height, int idealPrevious, int idealDate, int idealNext,
                            int compactPrevious, int compactNext);
