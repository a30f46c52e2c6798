#pragma once
// The calendar views' keys of the "Calendar" settings section.

class CSettingsIniFile;

struct CCalendarViewSettings {
    int intervalIndex = 2;     // daily-list slot length (GetIntervalSeconds)
    bool showBars = true;      // mvShowBars
    bool showText = true;      // mvShowText
    bool jewishHolidays = false;
    bool canadianHolidays = false;
    bool usHolidays = true;
    bool sideBySide = false;
    int firstDayOfWeek = 0;
    int firstWeekOfYear = 0;
};
CCalendarViewSettings& CalendarViewSettings();
// The holiday sets as the date window takes them (bit 0 Jewish, 1 Canadian, 2 US).
unsigned CalendarHolidaySets();
// Reads or writes the keys inside the selected section; reading also sets the foundation's
// holiday switches and the week rules.
void ExchangeCalendarViewSettings(CSettingsIniFile& file);
// Sets the foundation's holiday switches and the week rules from the settings.
void ApplyCalendarViewSettings();
