/*
 * Moves a date by whole months or weeks and turns the result into heading texts, menu entries and
 * button rectangles. The texts and the menu both go through ShiftPeriod, so an entry's range check
 * and its caption refer to the same date. Nothing is stored between calls.
 */
#include "calendar_views/HeadingBars.h"

#include <algorithm>

CCalDate ShiftPeriod(const CCalDate& date, bool weekly, int periods)
{
    if (weekly)
        return date + 7 * periods;
    int month = date.Month() + periods;
    int year = date.Year();
    while (month < 1) {
        month += 12;
        --year;
    }
    while (month > 12) {
        month -= 12;
        ++year;
    }
    // The cut to the month's length loses the day: 31 March back one month is 28 or 29 February,
    // and forward again 28 or 29 March. Shift from the original date, not step by step.
    const int day = std::min(date.Day(), CCalDate::DaysInMonth(month, year));
    return CCalDate(day, month, year);
}

std::string PeriodText(const CCalDate& date, bool weekly, int offset)
{
    const CCalDate first = ShiftPeriod(date, weekly, offset);
    if (!weekly)
        return first.Format("%B, %Y");
    const CCalDate last = first + 6;
    if (first.Year() != last.Year())
        return first.Format("%B %D, %Y") + " - " + last.Format("%B %D, %Y");
    if (first.Month() != last.Month())
        return first.Format("%B %D") + " - " + last.Format("%B %D, %Y");
    return first.Format("%B %D") + " - " + last.Format("%D, %Y");
}

std::vector<PeriodMenuEntry> PeriodMenuEntries(const CCalDate& date, bool weekly, const CCalDate& first,
                                               const CCalDate& last)
{
    std::vector<PeriodMenuEntry> entries;
    for (int offset = -3; offset <= 3; ++offset) {
        const CCalDate shifted = ShiftPeriod(date, weekly, offset);
        // Just the shifted date is tested, so a week that starts before first is left out even if
        // it reaches into the range.
        if (shifted < first || shifted > last)
            continue;
        entries.push_back({kPeriodCommandBase + offset, PeriodText(date, weekly, offset), offset == 0});
    }
    return entries;
}

std::string DayHeadingText(const CCalDate& date) { return date.Format("%A, %B %D, %Y"); }

HeadingLayout LayoutHeading(int width, int height, int idealPrevious, int idealDate, int idealNext,
                            int compactPrevious, int compactNext)
{
    HeadingLayout layout;
    int previous = idealPrevious;
    int next = idealNext;
    if (width < idealPrevious + idealDate + idealNext) {
        layout.compact = true;
        previous = compactPrevious;
        next = compactNext;
    }
    layout.previous = CRect(0, 0, previous, height);
    layout.next = CRect(width - next, 0, width, height);
    // The date button takes the remaining width; max keeps it from turning negative on a narrow
    // bar.
    layout.date = CRect(previous, 0, std::max(previous, width - next), height);
    return layout;
}
