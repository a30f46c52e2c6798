#include "foundation/DateUtil.h"

#include <langinfo.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "foundation/AppServices.h"
#include "foundation/AppUtil.h"
#include "foundation/FoundationHost.h"
#include "foundation/LocaleInfo.h"
#include "foundation/UtilNumbers.h"
#include "foundation/UtilText.h"
#include "platform/AsciiText.h"

namespace {

// The compact date's picture names are English; the user's long form takes the locale's.
std::string WithLocaleNames(const std::string& picture, CCalDate date)
{
    static const nl_item kDays[] = {DAY_1, DAY_2, DAY_3, DAY_4, DAY_5, DAY_6, DAY_7};
    static const nl_item kAbDays[] = {ABDAY_1, ABDAY_2, ABDAY_3, ABDAY_4, ABDAY_5, ABDAY_6, ABDAY_7};
    static const nl_item kMonths[] = {MON_1, MON_2, MON_3, MON_4,  MON_5,  MON_6,
                                      MON_7, MON_8, MON_9, MON_10, MON_11, MON_12};
    static const nl_item kAbMonths[] = {ABMON_1, ABMON_2, ABMON_3, ABMON_4,  ABMON_5,  ABMON_6,
                                        ABMON_7, ABMON_8, ABMON_9, ABMON_10, ABMON_11, ABMON_12};
    if (!date.IsValid()) return picture;
    const int weekday = date.DayOfWeek() - 1;
    const int month = date.Month() - 1;
    std::string out;
    for (std::size_t i = 0; i < picture.size(); ++i) {
        const char code = i + 1 < picture.size() && picture[i] == '%' ? picture[i + 1] : 0;
        nl_item item = 0;
        switch (code) {
        case 'A': item = kDays[weekday]; break;
        case 'a': item = kAbDays[weekday]; break;
        case 'B': item = kMonths[month]; break;
        case 'b': item = kAbMonths[month]; break;
        default: break;
        }
        if (!item) {
            out += picture[i];
            if (code) out += picture[++i];
            continue;
        }
        for (char c : UserLocaleString(item)) {
            out += c;
            if (c == '%') out += '%';
        }
        ++i;
    }
    return out;
}

std::mutex g_settingsMutex;
std::shared_ptr<const DateTimeSettings> g_settings;

std::mutex g_hooksMutex;
bool g_monthFirst = true;
std::string g_stampDateMarker = "@d";

std::mutex g_monthMutex;
bool g_monthNamesRead = false;
std::array<std::string, 12> g_monthNames;
// The names of three characters in capitals (UpperChar), for matching; others empty.
std::array<std::string, 12> g_monthCapitals;


int CountRun(const std::string& text, std::size_t pos, char letter)
{
    int count = 0;
    while (pos + count < text.size() && text[pos + count] == letter) ++count;
    return count;
}

bool IsPictureLetter(char c) { return c == 'd' || c == 'm' || c == 'y'; }

// A literal of the long picture: up to the next d, m or y; quotes are dropped, a doubled quote
// gives one.
std::string ReadLiteral(const std::string& picture, std::size_t& pos)
{
    std::string out;
    while (pos < picture.size() && !IsPictureLetter(picture[pos])) {
        if (picture[pos] == '\'') {
            if (pos + 1 < picture.size() && picture[pos + 1] == '\'') {
                out += '\'';
                pos += 2;
            } else {
                ++pos;
            }
            continue;
        }
        out += picture[pos++];
    }
    return out;
}

// Fills the three number codes of format ("%d", "%02d" or "%s") in order.
std::string FillFormat(const std::string& format, const std::array<std::string, 3>& texts,
                       const std::array<int, 3>& numbers, int count)
{
    std::string out;
    int next = 0;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%' || i + 1 >= format.size()) {
            out += format[i];
            continue;
        }
        if (format[i + 1] == '%') {
            out += '%';
            ++i;
            continue;
        }
        const char* rest = format.c_str() + i + 1;
        int width = 0;
        std::size_t used = 0;
        if (std::strncmp(rest, "02d", 3) == 0) width = 2, used = 3;
        else if (*rest == 'd') used = 1;
        else if (*rest == 's') used = 1, width = -1;
        if (!used || next >= count) {
            out += format[i];
            continue;
        }
        if (width < 0 || !texts[next].empty()) {
            out += texts[next];
        } else {
            char number[16];
            const auto [end, error] = std::to_chars(number, number + sizeof number, numbers[next]);
            (void)error;
            if (width == 2 && end - number < 2)
                out += '0';
            out.append(number, end);
        }
        ++next;
        i += used;
    }
    return out.size() > 255 ? out.substr(0, 255) : out;
}

// A glibc date format ("%d.%m.%Y") as a picture ("dd.mm.yyyy").
std::string PictureFromFormat(const char* format)
{
    std::string out;
    for (const char* p = format; p && *p; ++p) {
        if (*p != '%' || !p[1]) {
            out += *p;
            continue;
        }
        ++p;
        while (*p == '-' || *p == '_' || *p == '0' || *p == 'E' || *p == 'O') ++p;
        switch (*p) {
        case 'd': out += "dd"; break;
        case 'e': out += "d"; break;
        case 'm': out += "mm"; break;
        case 'b': case 'h': out += "mmm"; break;
        case 'B': out += "mmmm"; break;
        case 'y': out += "yy"; break;
        case 'Y': out += "yyyy"; break;
        case 'D': out += "mm/dd/yy"; break;
        case 'F': out += "yyyy-mm-dd"; break;
        case 'a': out += "ddd"; break;
        case 'A': out += "dddd"; break;
        default: break;
        }
    }
    return out;
}

// With g_monthMutex held.
void ReadMonthNamesLocked()
{
    static const nl_item kAbMonths[] = {ABMON_1, ABMON_2, ABMON_3, ABMON_4,  ABMON_5,  ABMON_6,
                                        ABMON_7, ABMON_8, ABMON_9, ABMON_10, ABMON_11, ABMON_12};
    if (g_monthNamesRead) return;
    for (int i = 0; i < 12; ++i) {
        std::string name = UserLocaleString(kAbMonths[i]);
        if (name.size() > 3) name.resize(3);
        std::string capitals;
        if (name.size() == 3)
            for (const char c : name) capitals += UpperChar(c);
        g_monthNames[static_cast<std::size_t>(i)] = name;
        g_monthCapitals[static_cast<std::size_t>(i)] = capitals;
    }
    g_monthNamesRead = true;
}

void ReadMonthNames()
{
    std::lock_guard<std::mutex> lock(g_monthMutex);
    ReadMonthNamesLocked();
}

std::string MonthAbbreviation(int month)
{
    ReadMonthNames();
    std::lock_guard<std::mutex> lock(g_monthMutex);
    return month >= 1 && month <= 12 ? g_monthNames[static_cast<std::size_t>(month - 1)] : std::string();
}

int ReadDigits(const char*& p, bool& any)
{
    any = IsAsciiDigit(*p);
    long value = 0;
    while (IsAsciiDigit(*p)) {
        if (value < 100000) value = value * 10 + (*p - '0');
        ++p;
    }
    return static_cast<int>(value);
}

} // namespace

DateTimeSettings BuildDateTimeSettings(const std::string& shortPicture, const std::string& longPicture,
                                       int dateOrder, const std::string& dateSeparator, bool clock24,
                                       bool leadingZero, const std::string& am, const std::string& pm,
                                       const std::string& timeSeparator)
{
    DateTimeSettings s;
    s.shortPicture = LowerAscii(shortPicture).substr(0, 31);
    s.longPicture = LowerAscii(longPicture);
    s.dateOrder = dateOrder;
    s.dateSeparator = dateSeparator.substr(0, 4);
    s.dateSeparatorChar = s.dateSeparator.empty() ? '\0' : s.dateSeparator[0];

    const std::string& pic = s.shortPicture;
    std::string day = pic.find("dd") != std::string::npos ? "%02d" : "%d";
    s.monthAsName = pic.find("mmm") != std::string::npos;
    std::string month = s.monthAsName ? "%s" : pic.find("mm") != std::string::npos ? "%02d" : "%d";
    std::string year = "%02d";
    s.twoDigitYear = pic.find("yyyy") == std::string::npos;
    const std::string& sep = s.dateSeparator;
    switch (dateOrder) {
    case 1: s.numericDateFormat = day + sep + month + sep + year; break;
    case 2: s.numericDateFormat = year + sep + month + sep + day; break;
    default:
        if (dateOrder != 0) {
            ReportAssertFailure(__FILE__, __LINE__);
            s.dateOrder = 0;
        }
        s.numericDateFormat = month + sep + day + sep + year;
    }

    // Long form.
    const std::string& lp = s.longPicture;
    std::size_t pos = 0;
    std::string longFormat;
    int leadingDays = CountRun(lp, 0, 'd');
    if (leadingDays >= 3) {
        longFormat = leadingDays == 3 ? "%a" : "%A";
        pos = static_cast<std::size_t>(leadingDays);
        longFormat += ReadLiteral(lp, pos);
    }
    char letter = pos < lp.size() ? lp[pos] : '\0';
    s.longOrder = letter == 'y' ? 2 : letter == 'm' ? 0 : 1;
    static const char kOrders[3][3] = {{'m', 'd', 'y'}, {'d', 'm', 'y'}, {'y', 'm', 'd'}};
    s.longMonthNumeric = false;
    s.longTwoDigitYear = false;
    for (int piece = 0; piece < 3; ++piece) {
        char kind = kOrders[s.longOrder][piece];
        int count = pos < lp.size() && lp[pos] == kind ? CountRun(lp, pos, kind) : 0;
        pos += static_cast<std::size_t>(count);
        if (kind == 'd') {
            longFormat += count <= 1 ? "\x02" "d" : "\x02" "02d";
        } else if (kind == 'm') {
            longFormat += count == 2 ? "\x02" "02d" : count == 3 ? "%b" : count == 4 ? "%B" : "\x02" "d";
            s.longMonthNumeric = count < 3;
        } else {
            longFormat += "\x02" "d";
            s.longTwoDigitYear = count == 2;
        }
        if (piece < 2) longFormat += ReadLiteral(lp, pos);
    }
    s.longDateFormat = longFormat;

    s.clock24 = clock24;
    s.leadingZero = leadingZero;
    s.amDesignator = am.substr(0, 15);
    s.pmDesignator = clock24 ? std::string() : pm.substr(0, 15);
    s.timeSeparator = timeSeparator.substr(0, 4);
    s.timeSeparatorChar = s.timeSeparator.empty() ? '\0' : s.timeSeparator[0];
    s.timeFormat = std::string(clock24 ? "%H" : "%I") + s.timeSeparator + "%M";
    return s;
}

void SetDateTimeSettings(const DateTimeSettings& settings)
{
    auto snapshot = std::make_shared<const DateTimeSettings>(settings);
    std::lock_guard<std::mutex> lock(g_settingsMutex);
    g_settings = std::move(snapshot);
}

std::shared_ptr<const DateTimeSettings> GetDateTimeSettings()
{
    std::lock_guard<std::mutex> lock(g_settingsMutex);
    if (!g_settings) {
        g_settings = std::make_shared<const DateTimeSettings>();
    }
    return g_settings;
}

bool LoadUserDateTimeFormats()
{
    const char* name = nullptr;
    for (const char* variable : {"LC_ALL", "LC_TIME", "LANG"}) {
        name = std::getenv(variable);
        if (name && *name)
            break;
    }
    const std::string locale = name ? std::string(name).substr(0, std::string(name).find_first_of(".@")) : "";
    if (locale.empty() || locale == "C" || locale == "POSIX")
        return false;
    LoadDateTimeFormats();
    return true;
}

void LoadDateTimeFormats()
{
    std::string shortPicture = PictureFromFormat(UserLocaleString(D_FMT).c_str());
    std::string lower = LowerAscii(shortPicture);
    std::size_t d = lower.find('d'), m = lower.find('m'), y = lower.find('y');
    int order = 0;
    if (y != std::string::npos && (d == std::string::npos || y < d) && (m == std::string::npos || y < m))
        order = 2;
    else if (d != std::string::npos && m != std::string::npos && d < m)
        order = 1;
    // The separator: the first character between the first two parts.
    std::string separator = "/";
    std::size_t firstEnd = lower.find_first_not_of(lower.empty() ? ' ' : lower[0]);
    if (firstEnd != std::string::npos) {
        std::size_t nextPart = lower.find_first_of("dmy", firstEnd);
        separator = lower.substr(firstEnd, nextPart == std::string::npos ? 1 : nextPart - firstEnd);
    }
    // glibc has no long date picture; it is built from the date order and the locale's names.
    std::string longPicture;
    switch (order) {
    case 1: longPicture = separator == "." ? "dddd, d. mmmm yyyy" : "dddd, d mmmm yyyy"; break;
    case 2: longPicture = "yyyy mmmm d"; break;
    default: longPicture = "dddd, mmmm dd, yyyy";
    }
    std::string timeFormat = UserLocaleString(T_FMT);
    if (timeFormat == "%r") timeFormat = UserLocaleString(T_FMT_AMPM);
    bool clock24 = timeFormat.find("%I") == std::string::npos && timeFormat.find("%l") == std::string::npos;
    bool leadingZero = timeFormat.find("%k") == std::string::npos && timeFormat.find("%l") == std::string::npos;
    std::string timeSeparator = ":";
    std::size_t hour = timeFormat.find_first_of("HIkl");
    if (hour != std::string::npos && hour + 1 < timeFormat.size() && timeFormat[hour + 1] != '%')
        timeSeparator = timeFormat.substr(hour + 1, 1);
    SetDateTimeSettings(BuildDateTimeSettings(shortPicture, longPicture, order, separator, clock24, leadingZero,
                                              UserLocaleString(AM_STR), UserLocaleString(PM_STR), timeSeparator));
    ResetMonthNames();
}

void FormatCalDateText(CCalDate date, std::string& out, bool longForm)
{
    if (date.IsEmpty()) date = CCalDate::Today();
    auto s = GetDateTimeSettings();
    std::array<std::string, 3> texts;
    std::array<int, 3> numbers{};
    // Two digits only where the date reader takes them back as the same year; any other year
    // (a three-digit one, or one the reader would put in the other century) is written whole.
    auto reduced = [](int year) { return year >= 1950 && year < 2050 ? year % 100 : year; };
    if (!longForm) {
        int year = s->twoDigitYear ? reduced(date.Year()) : date.Year();
        std::string month = s->monthAsName ? MonthAbbreviation(date.Month()) : std::string();
        switch (s->dateOrder) {
        case 1: texts = {"", month, ""}; numbers = {date.Day(), date.Month(), year}; break;
        case 2: texts = {"", month, ""}; numbers = {year, date.Month(), date.Day()}; break;
        default: texts = {month, "", ""}; numbers = {date.Month(), date.Day(), year};
        }
        out = FillFormat(s->numericDateFormat, texts, numbers, 3);
        return;
    }
    std::string format = date.Format(WithLocaleNames(s->longDateFormat, date).c_str());
    std::replace(format.begin(), format.end(), '\x02', '%');
    std::string year;
    char buffer[16];
    if (s->longTwoDigitYear) {
        std::snprintf(buffer, sizeof buffer, "%02d", reduced(date.Year()));
        year = buffer;
    } else {
        year = std::to_string(date.Year());
    }
    int count = 3;
    if (!s->longMonthNumeric) {
        count = 2;
        if (s->longOrder == 2) texts = {year, "", ""}, numbers = {0, date.Day(), 0};
        else texts = {"", year, ""}, numbers = {date.Day(), 0, 0};
    } else {
        switch (s->longOrder) {
        case 1: texts = {"", "", year}; numbers = {date.Day(), date.Month(), 0}; break;
        case 2: texts = {year, "", ""}; numbers = {0, date.Month(), date.Day()}; break;
        default: texts = {"", "", year}; numbers = {date.Month(), date.Day(), 0};
        }
    }
    out = FillFormat(format, texts, numbers, count);
}

std::string FormatDate(CCalDate date, bool longForm)
{
    std::string text;
    FormatCalDateText(date, text, longForm);
    return text;
}

std::string FormatTimeOfDay(std::time_t time)
{
    struct tm local {};
    if (!localtime_r(&time, &local)) return std::string();
    auto s = GetDateTimeSettings();
    int hour = local.tm_hour;
    if (!s->clock24) {
        hour %= 12;
        if (hour == 0) hour = 12;
    }
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%02d%s%02d", hour, s->timeSeparator.c_str(), local.tm_min);
    std::string text = buffer;
    text += (s->clock24 || local.tm_hour >= 12) ? s->pmDesignator : s->amDesignator;
    if (!s->leadingZero && !text.empty() && text[0] == '0') text.erase(0, 1);
    return text;
}

int MonthFromName(const char* text)
{
    if (!text || !text[0] || !text[1] || !text[2]) return 0;
    const char capitals[3] = {UpperChar(text[0]), UpperChar(text[1]), UpperChar(text[2])};
    std::lock_guard<std::mutex> lock(g_monthMutex);
    ReadMonthNamesLocked();
    for (int i = 0; i < 12; ++i) {
        const std::string& name = g_monthCapitals[static_cast<std::size_t>(i)];
        if (name.size() == 3 && name[0] == capitals[0] && name[1] == capitals[1] && name[2] == capitals[2])
            return i + 1;
    }
    return 0;
}

CCalDate ParseDate(const char*& cursor)
{
    auto s = GetDateTimeSettings();
    const std::string& pic = s->shortPicture;
    const char* p = cursor;
    int day = 0, month = 0, year = 0;
    bool haveDay = false, haveMonth = false, haveYear = false;
    std::size_t pos = 0;
    while (pos < pic.size()) {
        char letter = pic[pos];
        bool any = false;
        if (letter == 'd') {
            day = ReadDigits(p, any);
            if (day < 1 || day > 31) return CCalDate();
            haveDay = true;
        } else if (letter == 'm') {
            if (int named = MonthFromName(p)) {
                month = named;
                p += 3;
            } else {
                month = ReadDigits(p, any);
            }
            if (month < 1 || month > 12) return CCalDate();
            haveMonth = true;
        } else if (letter == 'y') {
            year = ReadDigits(p, any);
            if (!any || year > 3000) return CCalDate();
            if (year < 100) year += year < 50 ? 2000 : 1900;
            haveYear = true;
        } else {
            ReportAssertFailure(__FILE__, __LINE__);
            return CCalDate();
        }
        pos += static_cast<std::size_t>(CountRun(pic, pos, letter));
        if (pos >= pic.size() || *p != pic[pos]) break;
        ++p;
        ++pos;
    }
    if (!haveDay || !haveMonth) return CCalDate();
    if (!haveYear) {
        // The text must end after day and month.
        if (*p && !IsBlankOrLineBreak(*p)) return CCalDate();
        year = GetToday().Year();
    }
    if (day > CCalDate::DaysInMonth(month, year)) return CCalDate();
    cursor = p;
    return CCalDate(day, month, year);
}

CCalDate ParseDateAt(const char*& cursor)
{
    while (IsBlankOrLineBreak(*cursor)) ++cursor;
    const std::string marker = GetStampDateMarker();
    if (!marker.empty() && std::strncmp(cursor, marker.c_str(), marker.size()) == 0) {
        cursor += marker.size();
        return GetToday();
    }
    return ParseDate(cursor);
}

CCalDate ParseDateExpression(const char*& cursor)
{
    CCalDate date = ParseDateAt(cursor);
    if (date.IsEmpty()) return date;
    const char* afterDate = cursor;
    const char* p = cursor;
    while (*p == ' ') ++p;
    int sign = 1;
    if (*p == '+' || *p == '-') sign = *p++ == '-' ? -1 : 1;
    while (*p == ' ') ++p;
    if (IsAsciiDigit(*p)) {
        std::int32_t days = ParseInteger(p);
        if (days != kNoInteger) {
            date += sign * days;
            cursor = p;
            return date;
        }
    }
    cursor = afterDate;
    return date;
}

int NthWeekdayOfMonth(int year, int month, int n, int weekday)
{
    const int first = CCalDate(1, month, year).DayOfWeek();
    auto occurrence = [&](int k) { return k * 7 + weekday - first + 1 - (weekday >= first ? 7 : 0); };
    if (n >= 1 && n <= 4) return occurrence(n);
    const int length = CCalDate::DaysInMonth(month, year);
    int last = occurrence(5) <= length ? occurrence(5) : occurrence(4);
    if (n == 10) {
        int saturday = last + (7 - weekday);
        return saturday <= length ? last : last - 7;
    }
    return last;
}

bool IsValidTime(std::time_t time)
{
    struct tm local {};
    return localtime_r(&time, &local) != nullptr;
}

std::time_t DateOnly(std::time_t time)
{
    struct tm local {};
    if (!localtime_r(&time, &local)) return 0;
    local.tm_hour = local.tm_min = local.tm_sec = 0;
    local.tm_isdst = -1;
    return std::mktime(&local);
}

CCalDate GetToday() { return FoundationHost().appServices.Get().GetToday(); }

CCalDate ParseTicklerDate(const char*& cursor, bool rollForward)
{
    const char* p = cursor;
    while (*p == ' ' || *p == '\t') ++p;
    int numbers[3] = {0, 0, 0};
    int count = 0;
    int yearDigits = 0;
    while (count < 3) {
        const char* start = p;
        bool any = false;
        numbers[count] = ReadDigits(p, any);
        if (!any) {
            if (count > 0) --p; // the separator belongs to the text after the date
            break;
        }
        if (count == 2) yearDigits = int(p - start);
        ++count;
        if (count == 3 || (*p != '-' && *p != '/')) break;
        ++p;
    }
    if (count < 2) return CCalDate();
    const bool monthFirst = GetMonthFirstOption();
    const int month = monthFirst ? numbers[0] : numbers[1];
    const int day = monthFirst ? numbers[1] : numbers[0];
    const CCalDate today = GetToday();
    int year = today.Year();
    if (count == 3) {
        year = numbers[2];
        if (yearDigits <= 2) year += today.Year() / 100 * 100;
    } else if (rollForward && month + 2 < today.Month()) {
        ++year;
    }
    if (month < 1 || month > 12 || day < 1 || year < 1 || year > 9999 || day > CCalDate::DaysInMonth(month, year))
        return CCalDate();
    cursor = p;
    return CCalDate(day, month, year);
}

void SetMonthFirstOption(bool monthFirst)
{
    std::lock_guard<std::mutex> lock(g_hooksMutex);
    g_monthFirst = monthFirst;
}

bool GetMonthFirstOption()
{
    std::lock_guard<std::mutex> lock(g_hooksMutex);
    return g_monthFirst;
}

void SetStampDateMarker(const std::string& marker)
{
    std::lock_guard<std::mutex> lock(g_hooksMutex);
    g_stampDateMarker = marker;
}

std::string GetStampDateMarker()
{
    std::lock_guard<std::mutex> lock(g_hooksMutex);
    return g_stampDateMarker;
}

void ResetMonthNames()
{
    std::lock_guard<std::mutex> lock(g_monthMutex);
    g_monthNamesRead = false;
}
