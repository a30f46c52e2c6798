#include "calendar_views/CalendarViewsInstall.h"

#include "calendar/CalendarHost.h"
#include "calendar_views/ui/CalendarView.h"

void InstallCalendarViewsWindows()
{
    RegisterCalendarViews();
    CalendarHost().views.Install(&CalendarViewsHost());
}
