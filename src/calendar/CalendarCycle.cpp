#include "calendar/CalendarCycle.h"

#include <algorithm>

#include "calendar/CalAlarmState.h"
#include "calendar/CalAlarms.h"
#include "calendar/CalData.h"
#include "elements/ElementsHost.h"
#include "foundation/AppUtil.h"

namespace {

// The item's place from the root down: its index in each parent, root end first.
std::vector<int> IndexPath(CElementData* item)
{
    std::vector<int> path;
    for (CElementData* node = item; node && node->GetParent(); node = node->GetParent())
        path.push_back(node->GetParent()->IndexOf(node, 1));
    std::reverse(path.begin(), path.end());
    return path;
}

// Children are kept in the reverse of display order: the higher index is the higher line.
bool IsHigherInTree(const std::vector<int>& a, const std::vector<int>& b)
{
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i)
        if (a[i] != b[i]) return a[i] > b[i];
    return false;
}

} // namespace

std::vector<CCalendarData*> SortCalendars()
{
    std::vector<CCalendarData*> calendars;
    for (CCalendarData* calendar : GetOpenCalendars())
        if (calendar->GetParent()) calendars.push_back(calendar);
    std::vector<std::vector<int>> paths;
    for (CCalendarData* calendar : calendars) paths.push_back(IndexPath(calendar));
    std::vector<std::size_t> order(calendars.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        const bool aMain = calendars[a] == g_pMainCalendar, bMain = calendars[b] == g_pMainCalendar;
        if (aMain != bMain) return aMain;
        return IsHigherInTree(paths[a], paths[b]);
    });
    std::vector<CCalendarData*> sorted;
    for (std::size_t i : order) sorted.push_back(calendars[i]);
    return sorted;
}

bool IsAnyCalendarPinnedUp()
{
    const std::vector<CCalendarData*> calendars = GetOpenCalendars();
    return std::any_of(calendars.begin(), calendars.end(),
                       [](CCalendarData* calendar) { return calendar->IsPinnedUp(); });
}

CCalendarCycle ViewNextCalendar(bool shiftHeld, CTime now)
{
    LogUserAction("View next Calendar");
    CElementData* current = CElementData::CurrentElement;
    if (!current) return CCalendarCycle::Done;
    if (g_pAlarmTask) {
        OnAlarmIconClick(now);
        return CCalendarCycle::Done;
    }
    const std::vector<CCalendarData*> list = SortCalendars();
    if (list.empty()) return CCalendarCycle::NoCalendar;
    const bool pinUp = !shiftHeld;
    CCalendarData* taken = nullptr;
    const auto at = std::find(list.begin(), list.end(), current);
    if ((current->IsPinnedUp() || shiftHeld) && at != list.end()) {
        const std::size_t i = std::size_t(at - list.begin());
        std::size_t j = i + 1;
        if (j == list.size()) {
            // The cycle ran through.
            if (current->IsPinnedUp()) {
                current->UnpinNearest(true);
                return CCalendarCycle::Done;
            }
            j = 0;
        }
        if (j == i) return CCalendarCycle::Done;
        if (current->IsPinnedUp()) current->UnpinNearest(true);
        taken = list[j];
    } else {
        const auto pinned = std::find_if(list.begin(), list.end(), [](CCalendarData* c) { return c->IsPinnedUp(); });
        if (pinned == list.end()) {
            taken = list.front();
        } else {
            (*pinned)->UnpinNearest(true);
            if (pinned + 1 == list.end()) return CCalendarCycle::Done;
            taken = *(pinned + 1);
        }
    }
    if (!g_pMainCalendar) g_pMainCalendar = taken;
    if (pinUp) taken->PinUp();
    taken->Activate();
    RequestEnterEditMode(false);
    return CCalendarCycle::Done;
}
