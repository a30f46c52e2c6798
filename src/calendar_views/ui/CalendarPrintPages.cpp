#include "calendar_views/ui/CalendarPrintPages.h"

#include <wx/dc.h>

#include "app/AppSettings.h"
#include "calendar/CalData.h"
#include "calendar_views/CalendarViewSettings.h"
#include "calendar_views/DailyModel.h"
#include "calendar_views/ui/MonthlyView.h"
#include "elements/PrintContext.h"

int CompareTasksOnPrintedDay(const CTask& a, const CTask& b, const CCalDate& day)
{
    if (const int order = CompareTasksOnDate(a, b, day, theAppSettings.shouldTicklersGoOnTop != 0)) return order;
    return CTaskList::CompareTasks(a, b);
}

bool PrintMonthlyPage(CCalendarData& calendar, CPrintContext& context, const CCalDate& date, bool weekMode,
                      const RECT& rect)
{
    wxDC* dc = context.GetWxDC();
    if (!dc) return false;
    // Never created: the view lays itself out for the page only.
    CMonthlyView view;
    view.SetTaskList(&calendar.GetTaskList());
    view.SetDiary(&calendar.GetDiary());
    view.SetHolidaySets(std::uint16_t(CalendarHolidaySets()));
    view.SetWeekMode(weekMode);
    view.SetCurrentDate(date, false);
    return view.Print(*dc, wxRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top));
}
