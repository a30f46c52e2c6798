// Holiday names of a date from three sets (Jewish, Canadian, US), and the short-date parser of
// the calendar.
#pragma once

#include <string>

#include "foundation/CalDate.h"

enum HolidayTable { kEasterTable, kPassoverTable, kRoshHashanahTable, kChanukahTable };
constexpr int kFirstHolidayYear = 1970;
constexpr int kLastHolidayYear = 9999;

// The calendar settings that switch the sets (defaults 0, 0, 1).
extern bool JewishHolidays;
extern bool CanadianHolidays;
extern bool USHolidays;

// The anchor day of a table in a year (false outside the years the tables cover).
bool GetHolidayAnchor(HolidayTable table, int year, CCalDate& anchor);
// Number of holidays on the date; names (when given) receives each name followed by a NUL.
int GetHolidays(CCalDate date, std::string* names);
bool MatchHolidaySpan(CCalDate date, HolidayTable table, const char* name, std::string* names,
                      int offset, int length);
// Day and month with an optional year; today's date when the text is not a valid date.
void ParseShortDate(CCalDate& out, const char*& cursor, bool forward);
