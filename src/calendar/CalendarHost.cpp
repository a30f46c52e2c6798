#include "calendar/CalendarHost.h"

#include "calendar/CalData.h"
#include "foundation/AppUtil.h"

CCalendarHost& CalendarHost()
{
    static CCalendarHost host;
    return host;
}

int ICalendarViews::CompareOnDay(const CTask& a, const CTask& b, const CCalDate&) { return CTaskList::CompareTasks(a, b); }

void IAlarmHost::ShowCalendar(CCalendarData* calendar)
{
    if (calendar) calendar->Activate();
}

bool IAlarmHost::BuildPlainMessage(const std::string&, const std::string&, const std::string&)
{
    static bool logged = false;
    if (!logged) {
        logged = true;
        TraceOut("Calendar: the alarm e-mail is not sent; this program sends no mail yet.\n");
    }
    return false;
}
