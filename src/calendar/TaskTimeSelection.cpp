/*
 * Carries a task's times, type, done state and flags into editable fields and writes the edits
 * back. Fill loads the fields, MoveStart, SetEnd and OnDoneClicked adjust them, and Apply stores
 * them. Days and times of day are combined in local time through CombineDayAndTime.
 */
#include "calendar/TaskTimeSelection.h"

#include "calendar/CalDataTask.h"

namespace {

constexpr std::uint32_t kFlags2EMail = 1u << 0;
constexpr std::uint32_t kFlags2ShowInSelector = 1u << 1;
constexpr long kHour = 3600;

bool LocalTm(CTime time, std::tm& out) { return time.GetLocalTm(out); }

bool SameDay(CTime a, CTime b)
{
    std::tm x{}, y{};
    return LocalTm(a, x) && LocalTm(b, y) && x.tm_year == y.tm_year && x.tm_yday == y.tm_yday;
}

} // namespace

// Seconds are dropped: 5 March with 14:30:45 gives 14:30:00 that day. If either time has no local
// form, the result is a default CTime.
CTime CombineDayAndTime(CTime day, CTime timeOfDay)
{
    std::tm d{}, t{};
    if (!LocalTm(day, d) || !LocalTm(timeOfDay, t)) return CTime();
    return CTime(d.tm_year + 1900, d.tm_mon + 1, d.tm_mday, t.tm_hour, t.tm_min, 0);
}

bool IsWarningTimeValid(CTime warning, CTime alarm) { return warning <= alarm; }

void CTaskTimeSelection::Fill(const CTask& task, const CCalDate& occurrence)
{
    const std::uint32_t flags = task.GetFlags();
    alarm = (flags & TF_ALARM) != 0;
    done = task.IsDoneOn(occurrence);
    warning = task.GetWarningUnit() != WU_NONE;
    eMail = (task.GetFlags2() & kFlags2EMail) != 0;
    showInSelector = (task.GetFlags2() & kFlags2ShowInSelector) != 0;
    start = task.GetStart();
    if (task.IsTickler())
        type = TT_TICKLER;
    else
        type = SameDay(task.GetStart(), task.GetEnd()) ? TT_REGULAR : TT_MULTI_DAY;
    // A tickler gets an hour here, so switching its type starts with a usable length.
    end = task.IsTickler() ? task.GetStart() + kHour : task.GetEnd();
    note = task.GetText();
}

void CTaskTimeSelection::Apply(CTask& task, const CCalDate& occurrence) const
{
    std::uint32_t flags = task.GetFlags();
    if (type == TT_TICKLER) flags |= TF_TICKLER; else flags &= ~TF_TICKLER;
    task.SetFlags(flags);
    const CTime newStart = CombineDayAndTime(start, start);
    CCalDate startDay;
    startDay.SetFromTime(newStart.GetTime());
    // Moving the start past the until date pulls the latter along, so the recurrence does not end
    // before it begins.
    if (CTaskRecurrence* recurrence = task.GetRecurrence(); recurrence && recurrence->Until() < startDay)
        recurrence->SetUntil(startDay);
    CTime newEnd = CombineDayAndTime(type == TT_MULTI_DAY ? end : start, end);
    // For a regular task from 15:00 to 14:00, the end becomes 16:00.
    if (newEnd < newStart) newEnd = newStart + kHour;
    // A tickler has no length: its end is its start.
    if (type == TT_TICKLER) newEnd = newStart;
    task.SetTimes(newStart, newEnd);
    task.SetText(note);
    // Comes after SetTimes, so the occurrence is tested against the new start.
    if (!task.IsRepeating() || task.OccursOn(occurrence)) task.MarkDone(done, occurrence, false);
    // Read again because MarkDone may have changed the flags; the older copy would overwrite that.
    flags = task.GetFlags();
    if (alarm) flags |= TF_ALARM; else flags &= ~TF_ALARM;
    task.SetFlags(flags);
    std::uint32_t flags2 = task.GetFlags2() & ~(kFlags2EMail | kFlags2ShowInSelector);
    if (eMail) flags2 |= kFlags2EMail;
    if (showInSelector) flags2 |= kFlags2ShowInSelector;
    task.SetFlags2(flags2);
}

void CTaskTimeSelection::MoveStart(CTime newStart)
{
    // The end moves before start is overwritten, as the shift needs the old value: 10:00 to 11:30
    // moved to 14:00 ends at 15:30.
    end = end + (newStart - start);
    start = newStart;
}

bool CTaskTimeSelection::SetEnd(CTime newEnd)
{
    const CTime candidate = CombineDayAndTime(type == TT_MULTI_DAY ? newEnd : start, newEnd);
    // An end equal to the start is refused too, and the old end stays.
    if (candidate <= CombineDayAndTime(start, start)) return false;
    end = newEnd;
    return true;
}

void CTaskTimeSelection::OnDoneClicked(bool checked, bool repeating)
{
    done = checked;
    // A repeating task keeps its alarm, as further occurrences may follow.
    if (!repeating) alarm = false;
}
