#pragma once
// Window tests of calendar views: the zone (Central Europe), the date forms and today (17 June
// 2026) fixed, Monday weeks, the calendar kinds and views registered, and the item window with a
// root topic that a calendar "Work" is added to.

#include <cstdlib>
#include <ctime>
#include <string>

#include "calendar/CalData.h"
#include "calendar/CalendarHost.h"
#include "calendar_views/CalendarViewSettings.h"
#include "calendar_views/ui/CalendarView.h"
#include "calendar_views/ui/DateWnd.h"
#include "foundation/AppServices.h"
#include "foundation/DateUtil.h"
#include "foundation/FoundationHost.h"
#include "foundation/Threads.h"
#include "views/ui/ItemViewTestSupport.h"

class CalendarWindowTest : public ItemWindowTest
{
protected:
    struct CFixedToday : IAppServicesHost
    {
        CCalDate GetToday() override { return CCalDate(17, 6, 2026); }
    };

    // Everything before the window: the fixed zone, date forms and today, the calendar kinds.
    void SetUpCalendars()
    {
        setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
        tzset();
        m_dates = *GetDateTimeSettings();
        SetDateTimeSettings(BuildDateTimeSettings("d.M.yyyy", "dddd, d. MMMM yyyy", 1, ".", true, false, "", "", ":"));
        m_previousServices = FoundationHost().appServices.Install(&m_today);
        SetThreadContext(&m_context);
        CalendarViewSettings() = CCalendarViewSettings();
        CalendarViewSettings().firstDayOfWeek = 1; // Monday weeks
        RegisterCalendars();
        RegisterCalendarViews();
        CalendarHost().views.Install(&CalendarViewsHost());
    }
    // The item window with its root topic.
    void OpenCalendarWindow(const std::string& name)
    {
        OpenItemWindow(name, wxSize(900, 760));
        OpenRootTopic();
    }
    // A calendar "Work" in the root topic, showing the date.
    void AddCalendar(const CCalDate& current)
    {
        m_calendar = new CCalendarData;
        m_calendar->SetCaption("Work");
        m_calendar->SetRectRaw(RECT{0, 0, 860, 680});
        m_calendar->SetCurrentDate(current);
        ASSERT_GE(m_root->AppendChild(m_calendar), 0);
    }
    // Puts back what SetUpCalendars changed, once the window is closed (CloseItemWindow).
    void RestoreCalendars()
    {
        CalendarHost().views.Uninstall();
        SetThreadContext(nullptr);
        FoundationHost().appServices.Install(m_previousServices);
        SetDateTimeSettings(m_dates);
        CalendarViewSettings() = CCalendarViewSettings();
        CDateWnd::SetFirstDayOfWeek(0);
    }

    DateTimeSettings m_dates;
    CFixedToday m_today;
    IAppServicesHost* m_previousServices = nullptr;
    CGlobalData m_context;
    CCalendarData* m_calendar = nullptr;
};
