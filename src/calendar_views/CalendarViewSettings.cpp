/*
 * Holds the one shared set of calendar view options, exchanges it with the settings file and
 * passes the holiday and week values on to the foundation's globals. Code that changes those
 * options directly must call ApplyCalendarViewSettings for the globals to follow.
 */
#include "calendar_views/CalendarViewSettings.h"

#include "calendar_views/DateGrid.h"
#include "foundation/CalDate.h"
#include "foundation/Holidays.h"
#include "foundation/IniFile.h"

CCalendarViewSettings& CalendarViewSettings()
{
    static CCalendarViewSettings settings;
    return settings;
}

unsigned CalendarHolidaySets()
{
    const CCalendarViewSettings& s = CalendarViewSettings();
    // Canadian and US holidays together give 2 | 4 = 6.
    return (s.jewishHolidays ? unsigned(kHolidaysJewish) : 0u) | (s.canadianHolidays ? unsigned(kHolidaysCanadian) : 0u) |
           (s.usHolidays ? unsigned(kHolidaysUS) : 0u);
}

void ExchangeCalendarViewSettings(CSettingsIniFile& file)
{
    CCalendarViewSettings& s = CalendarViewSettings();
    // The last arguments repeat the member initialisers of CCalendarViewSettings; change both
    // together.
    file.ExchangeInt("IntervalIndex", s.intervalIndex, 2);
    file.ExchangeBool("mvShowBars", s.showBars, true);
    file.ExchangeBool("JewishHolidays", s.jewishHolidays, false);
    file.ExchangeBool("CanadianHolidays", s.canadianHolidays, false);
    file.ExchangeBool("USHolidays", s.usHolidays, true);
    file.ExchangeBool("mvShowText", s.showText, true);
    file.ExchangeBool("SideBySide", s.sideBySide, false);
    file.ExchangeInt("FirstDayOfWeek", s.firstDayOfWeek, 0);
    file.ExchangeInt("FirstWeekOfYear", s.firstWeekOfYear, 0);
    // Runs after the last key, so the globals take the complete set.
    ApplyCalendarViewSettings();
}

void ApplyCalendarViewSettings()
{
    const CCalendarViewSettings& s = CalendarViewSettings();
    JewishHolidays = s.jewishHolidays;
    CanadianHolidays = s.canadianHolidays;
    USHolidays = s.usHolidays;
    SetCalendarWeekSettings(s.firstDayOfWeek, s.firstWeekOfYear);
}
