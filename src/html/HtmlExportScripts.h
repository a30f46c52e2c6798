#pragma once
// The fixed texts of a folder export: the calendar script library and bar pages, the selector
// page's head and the script of the item pages.

#include <string>
#include <vector>

struct CHtmlFixedFile {
    const char* name;
    const char* text;
};
// "calendar.js", "TopBar.htm", "NsTopBar.htm", "MonthBar.htm", "NsMonthBar.htm", "DayBar.htm",
// "NsDayBar.htm", in the order they are written.
const std::vector<CHtmlFixedFile>& HtmlFixedFiles();

// The selector page's head and body tag; fonts, colours, the expand pictures' names and the
// charset line filled in.
struct CSelectorTemplateFill {
    std::string selectorFont, activeFont, cellFont, noBorderFont, activeCellFont;
    std::string cellBorderLeft, cellBorder, noBorderColor, activeBorderColor;
    std::string expanded, collapsed, empty, emptyExpanded;
    std::string charsetLine, background;
};
std::string SelectorPageHead(const CSelectorTemplateFill& fill);
// The item pages' shared script with the highlight colour of field cells.
std::string DataScript(const std::string& highlightColor);
// The calendar data page around the task and diary calls.
struct CCalendarDataFill {
    std::string highlight, highlightText, background, ticklerBackground;
    std::string tasks, diary;
    int startYear = 0, startMonth = 0, startDay = 0;
    bool usHolidays = true, canadianHolidays = false, jewishHolidays = false;
    std::string charsetLine;
};
std::string CalendarDataPage(const CCalendarDataFill& fill);
