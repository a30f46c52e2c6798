#include "calendar_views/ui/CalendarPrintPages.h"

#include <wx/dc.h>

#include <algorithm>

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
    // The view sizes its fonts by the context's resolution, which a page context made from a
    // graphics context does not know: the page's own resolution comes in as the user scale.
    const int known = std::max(1, dc->GetPPI().y);
    const double scale = double(std::max(1, context.GetDC().PixelsPerInchY())) / known;
    double oldX = 1, oldY = 1;
    dc->GetUserScale(&oldX, &oldY);
    dc->SetUserScale(oldX * scale, oldY * scale);
    const wxRect logical(int(rect.left / scale), int(rect.top / scale), int((rect.right - rect.left) / scale),
                         int((rect.bottom - rect.top) / scale));
    const bool printed = view.Print(*dc, logical);
    dc->SetUserScale(oldX, oldY);
    return printed;
}
