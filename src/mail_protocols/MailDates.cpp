/*
 * Converts between mail or news header text and usable values, without any state kept between
 * calls. Dates are read into UT seconds through the zone table and a calendar calculation,
 * independent of the computer's zone, while writing a date uses the local zone. ParseAddress cuts
 * one item off a list and hands back the remainder, so a caller walks the list by passing that
 * remainder in again. Overview lines are split at tabs and stored as ordinary headers.
 */
#include "mail_protocols/MailDates.h"

#include "mail_protocols/MimePart.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <strings.h>

namespace {

constexpr const char* kMonths[] = {"jan", "feb", "mar", "apr", "may", "jun", "jul", "aug", "sep", "oct", "nov", "dec"};
// Fixed English names, because header dates must not follow the user's locale as strftime would.
constexpr const char* kMonthNames[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr const char* kDayNames[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

struct NamedZone {
    const char* name;
    // Offset east of UT, so EST is -300.
    int minutes;
};
constexpr NamedZone kZones[] = {{"UT", 0},     {"GMT", 0},    {"Z", 0},      {"EST", -300}, {"EDT", -240}, {"CST", -360},
                                {"CDT", -300}, {"MST", -420}, {"MDT", -360}, {"PST", -480}, {"PDT", -420}};

// Days from 1970-01-01 to the first of a month of the proleptic Gregorian calendar.
std::int64_t DaysFromCivil(std::int64_t year, unsigned month) {
    // Counts years from March, which puts the leap day at the end: January and February belong to
    // the year before.
    year -= month <= 2;
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const std::int64_t yoe = year - era * 400;
    // Days from 1 March to the first of the month: 0 for March, 31 for April, 306 for January.
    const std::int64_t doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 400 years have 146097 days, and 719468 moves day 0 from 1 March of year 0 to 1970-01-01. For
    // January 1970: 4 * 146097 + 135080 - 719468 = 0.
    return era * 146097 + doe - 719468;
}

// Tries the names, then a signed hhmm number. Division and remainder both keep the sign: "-0530"
// gives -30 + -300 = -330. An unknown word counts as UT.
int ZoneMinutes(const char* word) {
    for (const NamedZone& zone : kZones) {
        if (strcasecmp(word, zone.name) == 0) return zone.minutes;
    }
    int number = 0;
    if (std::sscanf(word, "%d", &number) != 1) number = 0;
    return number % 100 + number / 100 * 60;
}

std::string Trim(std::string_view text, std::string_view drop) {
    while (!text.empty() && drop.find(text.front()) != std::string_view::npos) text.remove_prefix(1);
    while (!text.empty() && drop.find(text.back()) != std::string_view::npos) text.remove_suffix(1);
    return std::string(text);
}

constexpr std::string_view kWhiteSpace = " \t\r\n";

}  // namespace

bool ParseRfc822Date(std::string_view text, std::time_t& time) {
    std::string copy(text);
    const size_t comma = copy.find(',');
    // The weekday is skipped unchecked.
    const char* start = copy.c_str() + (comma == std::string::npos ? 0 : comma + 1);
    int day = 0, year = 0;
    char month[32], clock[32], zone[32];
    // The widths leave room for the NUL in the 32-byte arrays. All five items are needed, so a
    // date without a zone is refused; text after the zone is ignored.
    if (std::sscanf(start, "%d %31s %d %31s %31s", &day, month, &year, clock, zone) != 5) return false;
    // 03 becomes 2003 and 95 becomes 1995; years from 100 to 1969 fall to the range check below.
    if (year >= 0 && year <= 69) year += 2000;
    else if (year >= 70 && year <= 99) year += 1900;
    int monthIndex = -1;
    for (int m = 0; m < 12; ++m) {
        if (strcasecmp(month, kMonths[m]) == 0) monthIndex = m;
    }
    if (monthIndex < 0 || year < 1970 || year > 2038 || day < 1 || day > 31) return false;
    int hour = 0, minute = 0, second = 0;
    // A clock without seconds, such as "14:05", leaves second at 0.
    std::sscanf(clock, "%d:%d:%d", &hour, &minute, &second);
    // The zone is subtracted to reach UT: 14:05 +0100 is 13:05 UT. The 64-bit sum can pass the
    // 32-bit range, so the check below sees the true value.
    const std::int64_t seconds = (DaysFromCivil(year, static_cast<unsigned>(monthIndex + 1)) + day - 1) * 86400 +
                                 std::int64_t{hour} * 3600 + std::int64_t{minute} * 60 + second -
                                 std::int64_t{ZoneMinutes(zone)} * 60;
    // The moment must fit the 32-bit time of the records that keep it.
    if (seconds > INT32_MAX) return false;
    time = static_cast<std::time_t>(seconds);
    return true;
}

std::string FormatRfc822Date(std::time_t time) {
    std::tm local{};
    localtime_r(&time, &local);
    const long offset = local.tm_gmtoff / 60;
    // The sign is printed separately, so hours and minutes come from the absolute value: -330
    // becomes "-0530".
    const long absolute = offset < 0 ? -offset : offset;
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%s, %02d %s %04d %02d:%02d:%02d %c%02ld%02ld", kDayNames[local.tm_wday % 7],
                  local.tm_mday, kMonthNames[local.tm_mon % 12], local.tm_year + 1900, local.tm_hour, local.tm_min,
                  local.tm_sec, offset < 0 ? '-' : '+', absolute / 60, absolute % 60);
    return buffer;
}

std::string FormatRfc822Date() { return FormatRfc822Date(std::time(nullptr)); }

std::string ParseAddress(std::string_view text, std::string* displayName, std::optional<std::string_view>* rest,
                         bool stripComments) {
    if (displayName) displayName->clear();
    size_t itemEnd = text.size();
    bool quoted = false;
    for (size_t i = 0; i < text.size(); ++i) {
        // Skips the escaped character, so that \" does not end a quoted name and expose its
        // commas.
        if (text[i] == '\\') {
            ++i;
        } else if (text[i] == '"') {
            quoted = !quoted;
        } else if (text[i] == ',' && !quoted) {
            itemEnd = i;
            break;
        }
    }
    // A view into the caller's text, valid only as long as that text. A trailing comma gives an
    // empty rest, not nothing.
    if (rest) *rest = itemEnd < text.size() ? std::optional(text.substr(itemEnd + 1)) : std::nullopt;
    const std::string_view item = text.substr(0, itemEnd);

    std::string address(item);
    // Without a '>' the whole item is the address and the display name stays empty.
    const size_t close = item.rfind('>');
    if (close != std::string_view::npos) {
        const size_t open = item.rfind('<');
        if (open == std::string_view::npos) {
            address.clear();
        } else {
            if (displayName) {
                const std::string name = Trim(item.substr(0, open), " \t\"\r\n");
                // Drops the escaping backslashes and keeps the character after each.
                for (size_t i = 0; i < name.size(); ++i) {
                    if (name[i] != '\\') *displayName += name[i];
                    else if (i + 1 < name.size()) *displayName += name[++i];
                }
            }
            // With the brackets in reverse order the length would wrap around, so the address is
            // empty instead.
            address = open < close ? std::string(item.substr(open + 1, close - open - 1)) : std::string();
        }
    }
    return stripComments ? StripAddressComments(address) : Trim(address, kWhiteSpace);
}

std::string StripAddressComments(std::string_view text) {
    std::string out;
    int depth = 0;
    bool quoted = false;
    for (char c : text) {
        // Counts nesting, so "a (b (c)) d" loses the whole outer comment. Parentheses inside
        // quotes are kept as text.
        if (depth > 0) {
            if (c == '(') ++depth;
            else if (c == ')') --depth;
            continue;
        }
        if (c == '"') quoted = !quoted;
        else if (c == '(' && !quoted) {
            depth = 1;
            continue;
        }
        out += c;
    }
    return Trim(out, kWhiteSpace);
}

bool ParseOverviewLine(std::string_view line, CMimeHeaderMap& headers) {
    static constexpr const char* kFields[] = {"Number", "Subject", "From", "Date", "Message-ID", "References"};
    const auto store = [&headers](const char* name, std::string_view value) {
        headers.Set(name, Trim(value, kWhiteSpace));
    };
    const size_t first = line.find('\t');
    if (first == std::string_view::npos) return false;
    store(kFields[0], line.substr(0, first));
    const size_t second = line.find('\t', first + 1);
    if (second == std::string_view::npos) return false;
    store(kFields[1], line.substr(first + 1, second - first - 1));
    // Number and Subject are already stored when this returns false.
    if (second + 1 >= line.size()) return false;
    size_t start = second + 1;
    for (int field = 2; field < 6 && start <= line.size(); ++field) {
        // The last field ends with the line; start then lies past the end and stops the loop.
        // Fields after the sixth are ignored.
        const size_t end = std::min(line.find('\t', start), line.size());
        store(kFields[field], line.substr(start, end - start));
        start = end + 1;
    }
    return true;
}
