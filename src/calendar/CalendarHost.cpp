#include "calendar/CalendarHost.h"

CCalendarHost& CalendarHost()
{
    static CCalendarHost host;
    return host;
}
