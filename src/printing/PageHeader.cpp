/*
 * Keeps the one set of page header settings, exchanges it with the settings file and turns the
 * format into the printed line. Reading, writing and resetting all work on the object that
 * ThePageHeader returns, so a reference held elsewhere sees the change. The overload that takes a
 * clock time only collects the date and time texts and leaves the macros to the other one.
 */
#include "printing/PageHeader.h"

#include <cctype>
#include <cstring>

#include "foundation/CalDate.h"
#include "foundation/DateUtil.h"
#include "foundation/IniFile.h"
#include "platform/AsciiText.h"

LOGFONT CPageHeaderSettings::DefaultFont()
{
    LOGFONT font{};
    std::strcpy(font.lfFaceName, "Arial");
    return font;
}

CPageHeaderSettings& ThePageHeader()
{
    static CPageHeaderSettings settings;
    return settings;
}

void ExchangePageHeaderSettings(CSettingsIniFile& file)
{
    CPageHeaderSettings& s = ThePageHeader();
    const CPageHeaderSettings defaults;
    file.ExchangeInt("PrintPageHeader", s.printPageHeader, defaults.printPageHeader);
    file.ExchangeBool("PageHeaderOnTop", s.onTop, defaults.onTop);
    file.ExchangeString("PageHeaderFmt", s.format, defaults.format.c_str());
    file.ExchangeInt("NonScaledPageHeaderFontSize", s.fontSize, defaults.fontSize);
    // Taken over only when it was read: a missing key keeps the value held.
    int align = s.align;
    file.ExchangeInt("PageHeaderAlign", align, file.IsWriteMode() ? defaults.align : s.align);
    s.align = align;
    // The height is cleared before the exchange so that none is written, and again afterwards so
    // that one read from the file is dropped.
    s.font.lfHeight = 0;
    file.ExchangeFont("PageHeaderFont", s.font, defaults.font);
    s.font.lfHeight = 0;
}

void ResetPageHeaderSettings() { ThePageHeader() = CPageHeaderSettings(); }

std::string ExpandPageHeaderFormat(const std::string& format, int page, const std::string& date,
                                   const std::string& time)
{
    std::string out;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') {
            out += format[i];
            continue;
        }
        // Steps onto the character after the %, so for page 3 "page %p" gives "page 3", and "%%"
        // gives a single %.
        if (++i == format.size())
            break;
        switch (UpperAscii(format[i])) {
        case 'D': out += date; break;
        case 'T': out += time; break;
        case 'P': out += std::to_string(page); break;
        default: out += format[i]; break;
        }
    }
    return out;
}

std::string ExpandPageHeaderFormat(const std::string& format, int page, std::time_t now)
{
    std::string date;
    std::string time;
    // Only what the format asks for is read from the clock.
    if (format.find_first_of("dD") != std::string::npos) {
        const CCalDate today = CCalDate::Today();
        if (!today.IsEmpty())
            date = FormatDate(today, false);
    }
    if (format.find_first_of("tT") != std::string::npos)
        time = FormatTimeOfDay(now);
    return ExpandPageHeaderFormat(format, page, date, time);
}
