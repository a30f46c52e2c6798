#pragma once
// The page header: one line on every page, above or below the body, with the page number, the
// date and the time. One set of settings for the whole program, kept in "Printer Environments".

#include <ctime>
#include <string>

#include "foundation/LogFont.h"

class CSettingsIniFile;

enum { PAGE_HEADER_LEFT = 0, PAGE_HEADER_CENTER = 1, PAGE_HEADER_RIGHT = 2 };

struct CPageHeaderSettings
{
    int printPageHeader = 0;    // PrintPageHeader
    bool onTop = false;         // PageHeaderOnTop
    std::string format = "page %p";
    int fontSize = 10;          // NonScaledPageHeaderFontSize, screen logical units
    int align = PAGE_HEADER_CENTER;
    LOGFONT font = DefaultFont(); // its height is always 0: the size is fontSize

    static LOGFONT DefaultFont();
};

CPageHeaderSettings& ThePageHeader();

// Reads or writes the six keys in the current section (after the environments).
void ExchangePageHeaderSettings(CSettingsIniFile& file);
void ResetPageHeaderSettings();

// The format with its macros expanded: %D the date, %T the time, %P the page; any other
// character after % is itself, a % at the end adds nothing.
std::string ExpandPageHeaderFormat(const std::string& format, int page, const std::string& date,
                                   const std::string& time);
// The same with the date and time of now.
std::string ExpandPageHeaderFormat(const std::string& format, int page, std::time_t now);
