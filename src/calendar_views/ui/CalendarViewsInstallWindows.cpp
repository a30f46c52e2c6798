/*
 * Registers the calendar's views and options pages, then installs the views host in the calendar
 * host.
 */
#include "calendar_views/CalendarViewsInstall.h"

#include "calendar/CalendarHost.h"
#include "calendar_views/ui/CalendarOptionsPages.h"
#include "calendar_views/ui/CalendarView.h"

void InstallCalendarViewsWindows()
{
    RegisterCalendarViews();
    RegisterCalendarOptionsPages();
    CalendarHost().views.Install(&CalendarViewsHost());
}
