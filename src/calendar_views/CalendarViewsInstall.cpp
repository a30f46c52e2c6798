/*
 * Registers a settings handler with the application host that exchanges the calendar's own
 * settings first and the view settings after them.
 */
#include "calendar_views/CalendarViewsInstall.h"

#include "app/AppHost.h"
#include "calendar/CalData.h"
#include "calendar_views/CalendarViewSettings.h"
#include "foundation/IniFile.h"

namespace {

class CCalendarSettingsHost final : public ICalendarSettings
{
public:
    void ExchangeCalendarSettings(CSettingsIniFile& file) override
    {
        ::ExchangeCalendarSettings(file);
        ExchangeCalendarViewSettings(file);
    }
};

} // namespace

void InstallCalendarViews()
{
    // Static because the host is given its address, which must stay valid after this function
    // returns.
    static CCalendarSettingsHost calendarSettings;
    AppHost().calendarSettings.Install(&calendarSettings);
}
