// Dates and times in the user's conventions, read from the locale: short and long pictures,
// date order, separators, 12- or 24-hour clock and the AM/PM designators.
#pragma once

#include <ctime>
#include <memory>
#include <string>

#include "foundation/CalDate.h"

struct DateTimeSettings {
    std::string shortPicture = "m/d/yy";
    int dateOrder = 0;                   // 0 month-day-year, 1 day-month-year, 2 year-month-day
    std::string dateSeparator = "/";
    char dateSeparatorChar = '/';
    std::string numericDateFormat = "%02d/%02d/%02d";
    bool monthAsName = false;
    bool twoDigitYear = true;
    std::string longDateFormat = "%A, %b \x02" "d, \x02" "d";
    int longOrder = 0;
    bool longMonthNumeric = false;
    bool longTwoDigitYear = false;
    bool clock24 = false;
    bool leadingZero = false;
    std::string amDesignator = "AM";
    std::string pmDesignator = "PM";
    std::string timeSeparator = ":";
    char timeSeparatorChar = ':';
    std::string timeFormat;
    std::string longPicture;             // the long picture the long format was built from
};

// The current record; an immutable snapshot that stays valid while held, on any thread.
std::shared_ptr<const DateTimeSettings> GetDateTimeSettings();
// Fills the record from the user's locale (LC_TIME); call at start-up and on settings changes.
void LoadDateTimeFormats();
// The start-up's load: the user's locale as the environment names it (LC_ALL, else LC_TIME, else
// LANG), unless that is the C (POSIX) locale, which names no convention of a user: then the
// record keeps the program's own. True when the locale was read.
bool LoadUserDateTimeFormats();
// Builds a record from pictures and clock values (what LoadDateTimeFormats does with the
// locale's values); installs it when install is set.
DateTimeSettings BuildDateTimeSettings(const std::string& shortPicture, const std::string& longPicture,
                                       int dateOrder, const std::string& dateSeparator, bool clock24,
                                       bool leadingZero, const std::string& am, const std::string& pm,
                                       const std::string& timeSeparator);
void SetDateTimeSettings(const DateTimeSettings& settings);

void FormatCalDateText(CCalDate date, std::string& out, bool longForm);
std::string FormatDate(CCalDate date, bool longForm);
std::string FormatTimeOfDay(std::time_t time);
CCalDate ParseDate(const char*& cursor);
CCalDate ParseDateExpression(const char*& cursor);
// Blanks and line breaks skipped, then the date-stamp marker (today) or a date; the empty date
// when there is none.
CCalDate ParseDateAt(const char*& cursor);
// A text tickler's date at the cursor after blanks: two or three numbers joined by "-" or "/",
// day and month in the order of the month-first option, a two-digit year in the current century,
// no year the current one (with rollForward the next one when the month lies more than two months
// back). The cursor moves past the date; the empty date, cursor unmoved, when there is none.
CCalDate ParseTicklerDate(const char*& cursor, bool rollForward);
int MonthFromName(const char* text);
int NthWeekdayOfMonth(int year, int month, int n, int weekday); // weekday 1 Sunday .. 7 Saturday
bool IsValidTime(std::time_t time);
std::time_t DateOnly(std::time_t time);

// The calendar's today (application services). What later subsystems set: the date-order option
// of the application (month first) and the date-stamp marker of the note settings.
CCalDate GetToday();
void SetMonthFirstOption(bool monthFirst);
bool GetMonthFirstOption();
void SetStampDateMarker(const std::string& marker);
std::string GetStampDateMarker();
// Forgets the cached month names (for tests switching locales).
void ResetMonthNames();
