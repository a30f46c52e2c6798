/*
 * Works out what the daily list of one date shows: which tasks belong to it, how its lines are
 * ordered, what the time and warning columns say, and which free slots lie between the tasks.
 * ComputeFreeSlots walks the day's lines and hands the gaps to FillGap, which cuts them at
 * interval boundaries. The functions keep no state between calls; the shown date and today come in
 * as arguments, so repeating tasks and carried ticklers are judged for the page at hand.
 */
#include "calendar_views/DailyModel.h"

#include <algorithm>

#include "calendar/CalDataTask.h"
#include "foundation/DateUtil.h"

long GetIntervalSeconds(int intervalIndex)
{
    switch (intervalIndex) {
    case 1: return 1800;
    case 2: return 3600;
    default: return 900;
    }
}

// The gap is clipped to the working hours and then cut at boundaries counted from the full hour of
// rangeBegin, so a task ending at an odd minute makes one short slot and the later ones stay
// aligned. With hours from 28800, an interval of 900 and a gap of 33000..36000 the first boundary
// is 33300, which gives 33000..33300, 33300..34200, 34200..35100 and 35100..36000.
std::vector<FreeSlot> FillGap(long from, long to, long rangeBegin, long rangeEnd, long interval)
{
    std::vector<FreeSlot> slots;
    // The boundary loop below would not end with a step of 0.
    if (interval <= 0)
        return slots;
    from = std::max(from, rangeBegin);
    to = std::min(to, rangeEnd);
    if (from >= to)
        return slots;
    // Seconds are dropped: the default range's last slot ends at 16:59.
    const long t1 = from / 60 * 60;
    const long t2 = to / 60 * 60;
    long boundary = rangeBegin / 3600 * 3600;
    while (boundary <= t1)
        boundary += interval;
    for (long start = t1; start < t2; boundary += interval) {
        const long end = std::min(start + interval, std::min(boundary, t2));
        slots.push_back(FreeSlot{start, end, -1});
        start = boundary;
    }
    return slots;
}

std::vector<FreeSlot> ComputeFreeSlots(const std::vector<SlotScanLine>& lines, long rangeBegin, long rangeEnd,
                                       long interval)
{
    std::vector<FreeSlot> slots;
    if (interval <= 0)
        return slots;
    long previousEnd = rangeBegin;
    int lastHandled = -1;
    const auto fill = [&](long to) {
        for (FreeSlot slot : FillGap(previousEnd, to, rangeBegin, rangeEnd, interval)) {
            slot.afterLine = lastHandled;
            slots.push_back(slot);
        }
    };
    for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
        const SlotScanLine& line = lines[size_t(i)];
        if (line.tickler)
            continue; // ticklers may stand among the lines: they take no time
        if (line.start > previousEnd)
            fill(line.start);
        // Keeping the later end means a short task inside a long one opens no gap: after 9:00 to
        // 10:00, a task from 9:15 to 9:30 leaves it at 10:00.
        previousEnd = std::max(previousEnd, line.end);
        // Set after the fill, so slots before this line still point at the task before it.
        lastHandled = i;
    }
    fill(rangeEnd);
    return slots;
}

namespace {

int Sign(long long v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

bool SpansDaysAsShown(const CTask& task) { return !task.IsTickler() && task.SpansDays(); }

} // namespace

int CompareTasksOnDate(const CTask& a, const CTask& b, const CCalDate& shown, bool ticklersOnTop)
{
    if (&a == &b)
        return 0;
    const bool aMulti = SpansDaysAsShown(a), bMulti = SpansDaysAsShown(b);
    if (aMulti != bMulti)
        return aMulti ? -1 : 1;
    if (a.IsTickler() != b.IsTickler()) {
        const int ticklerFirst = ticklersOnTop ? -1 : 1;
        return a.IsTickler() ? ticklerFirst : -ticklerFirst;
    }
    if (a.IsTickler()) {
        if (const int byStart = Sign(a.GetStart() - b.GetStart()))
            return byStart;
        if (a.IsEmpty() != b.IsEmpty())
            return a.IsEmpty() ? 1 : -1; // the tickler placeholder below the real ones
        return 0;
    }
    // One repeating task is enough to take both times on the shown date, so that the two are
    // measured on the same day.
    const bool recurring = a.IsRepeating() || b.IsRepeating();
    const CTime aStart = recurring ? a.GetStartTimeOn(shown) : a.GetStart();
    const CTime bStart = recurring ? b.GetStartTimeOn(shown) : b.GetStart();
    if (const int byStart = Sign(aStart - bStart))
        return byStart;
    if (a.IsEmpty() != b.IsEmpty())
        return a.IsEmpty() ? -1 : 1; // an empty slot above a task at the same start
    const CTime aEnd = recurring ? a.GetEndTimeOn(shown) : a.GetEnd();
    const CTime bEnd = recurring ? b.GetEndTimeOn(shown) : b.GetEnd();
    return Sign(aEnd - bEnd);
}

bool OccursOnDailyDate(const CTask& task, const CCalDate& date, const CCalDate& today)
{
    if (task.OccursOn(date))
        return true;
    if (!task.IsTickler() || date != today || task.GetStartDate() > today)
        return false;
    // A series is carried while its latest occurrence before today is not done. With occurrences
    // on the 3rd and 10th and today the 12th, done through the 3rd still shows it, done through
    // the 10th does not.
    if (const CTaskRecurrence* rule = task.GetRecurrence()) {
        const CCalDate done = rule->DoneThrough();
        return done.IsEmpty() || done < task.LastOccurrenceOnOrBefore(today - 1);
    }
    return !(task.GetFlags() & TF_DONE);
}

std::string GetTimeText(const CTask& task, const CCalDate& shown, const CCalDate& today)
{
    if (task.IsTickler()) {
        CCalDate date = task.GetStartDate();
        if (task.IsRepeating()) {
            date = shown;
            // A carried series shows the date of the missed occurrence, not today's.
            if (shown == today && !task.OccursOn(today))
                date = task.LastOccurrenceOnOrBefore(today - 1);
        }
        return "Tickler - " + FormatDate(date, false);
    }
    const bool multi = task.SpansDays();
    std::string text;
    if (multi) {
        CCalDate start;
        start.SetFromTime(task.GetStartTimeOn(shown).GetTime());
        text += FormatDate(start, false) + " ";
    }
    // The dates come from the occurrence on the shown page, the times of day from the task itself.
    text += FormatTimeOfDay(task.GetStart().GetTime());
    if (task.IsEmpty())
        return text;
    text += " - ";
    if (multi) {
        CCalDate end;
        end.SetFromTime(task.GetEndTimeOn(shown).GetTime());
        text += FormatDate(end, false) + " ";
    }
    return text + FormatTimeOfDay(task.GetEnd().GetTime());
}

std::string FormatMomentText(std::time_t moment, const CCalDate& reference)
{
    CCalDate day;
    day.SetFromTime(moment);
    std::string text;
    const bool midnight = moment == DateOnly(moment);
    if (day != reference) {
        text = FormatDate(day, false);
        if (midnight)
            return text;
        text += " ";
    }
    // On the reference day even midnight is written as a time, since the text would otherwise be
    // empty.
    return text + FormatTimeOfDay(moment);
}

std::string GetWarningText(const CTask& task, const CCalDate& shown)
{
    const int unit = task.GetWarningUnit();
    if (unit == WU_NONE)
        return std::string();
    if (unit >= WU_MINUTES && unit <= WU_WEEKS)
        return "-" + std::to_string(task.GetWarningCount()) + std::string(1, " mhdw"[unit]);
    if (unit != WU_CUSTOM)
        return std::string();
    const CTime start = task.GetStartTimeOn(shown);
    // The span is in seconds: a 9:00 start with a span of 5400 gives 7:30 without a date, while
    // 86400 gives 9:00 with the date of the day before.
    const std::time_t moment = static_cast<std::time_t>(start.GetTime()) - task.GetCustomWarningSpan();
    CCalDate startDay;
    startDay.SetFromTime(start.GetTime());
    return FormatMomentText(moment, startDay);
}
