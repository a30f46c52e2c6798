// Date and time worksheet functions on day serials (days since 1899-12-30, time as fraction).

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <set>

#include "grid/FormulaEngine.h"
#include "grid/FormulaFunctionsCommon.h"
#include "platform/AsciiText.h"

namespace formula {
namespace {

// Turns worksheet arguments into day serials, computes on them, and returns either a number or an
// error value. Arguments pass through the range check in ToSerial, or through the text parsers,
// before any calendar arithmetic. Whole-day work cuts the time with Day and then goes through
// civil dates or day counting, while time functions work on seconds of the day. The functions are
// stateless and reach the rest of the program through the table at the end; the two parsers are
// also exported.
constexpr double kMaxSerial = 2958465; // 9999-12-31

// The upper limit lies a day past kMaxSerial so that a time on the last day still passes:
// 2958465.75 is accepted. On failure the error is filled in and the caller must return it.
bool ToSerial(const V& value, double& serial, V& error)
{
    if (!ToNumber(value, serial, error))
        return false;
    if (serial < 0 || serial > kMaxSerial + 1) {
        error = Err(EFormulaError::Num);
        return false;
    }
    return true;
}

// Returns from the enclosing function on a bad argument. The variable stays outside the inner
// braces so later code can use it; kvError stays inside so the macro can appear twice in one
// function.
#define KV_SERIAL_ARG(var, i)                                                                      \
    double var = 0;                                                                                \
    {                                                                                              \
        V kvError;                                                                                 \
        if (!ToSerial(args[i], var, kvError))                                                      \
            return kvError;                                                                        \
    }

long long Day(double serial) { return static_cast<long long>(std::floor(serial)); }

// DATE(Y, M, D): months and days past their ranges carry into the next unit, as OpenFormula says.
V Date(Args args, Ctx)
{
    KV_NUMBER_ARGS(y, m, d);
    y = std::trunc(y);
    m = std::trunc(m);
    d = std::trunc(d);
    // Years 0 to 1899 count from 1900, so 99 becomes 1999.
    if (y >= 0 && y < 1900)
        y += 1900;
    // The limits on months and days are checked before the int conversion below, which needs a
    // value in range.
    if (y < 1583 || y > 9999 || std::fabs(m) > 120000 || std::fabs(d) > 3e6)
        return Err(EFormulaError::Num);
    // Starts from January 1 and adds months, then days. DATE(2024, 14, 1) adds 13 months and gives
    // 2025-02-01; DATE(2024, 3, 0) steps back a day from March 1 to 2024-02-29.
    const long long first = AddMonths(DaysFromCivil(static_cast<long long>(y), 1, 1), int(m) - 1);
    const double serial = double(first) + d - 1;
    if (serial < 0 || serial > kMaxSerial)
        return Err(EFormulaError::Num);
    return Num(serial);
}

// Reads at most maxDigits digits and leaves i on the first character not taken. A longer run of
// digits is not an error here; the caller's next check meets the leftover digit. The small limits
// passed by the callers also keep value from overflowing.
bool ReadNumber(const std::string& s, std::size_t& i, int& value, int maxDigits)
{
    int digits = 0;
    value = 0;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])) && digits < maxDigits) {
        value = value * 10 + (s[i++] - '0');
        ++digits;
    }
    return digits > 0;
}

// "2024-03-15" or "3/15/2024" (month first); false for anything else.
bool ParseDate(const std::string& s, double& serial)
{
    std::size_t i = 0;
    int a, b, c;
    if (!ReadNumber(s, i, a, 4) || i >= s.size())
        return false;
    const char separator = s[i++];
    // The tests run left to right, so the size check guards s[i++]. Both separators must match:
    // "2024-03/15" is refused.
    if ((separator != '-' && separator != '/') || !ReadNumber(s, i, b, 2) || i >= s.size() || s[i++] != separator ||
        !ReadNumber(s, i, c, 4))
        return false;
    int year, month, day;
    if (separator == '-') {
        year = a, month = b, day = c;
    } else {
        // Two-digit years pivot at 30: 29 gives 2029 and 30 gives 1930. This applies to the slash
        // form only.
        month = a, day = b, year = c < 100 ? c + (c < 30 ? 2000 : 1900) : c;
    }
    // The month is checked first because DaysInMonth needs a valid one.
    if (month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, unsigned(month)) || year < 1899)
        return false;
    const std::string rest = s.substr(i);
    if (rest.find_first_not_of(' ') != std::string::npos)
        return false;
    serial = double(DaysFromCivil(year, unsigned(month), unsigned(day)));
    // Dates in 1899 before December 30 pass the year test but give a negative serial, which is
    // refused here. The output is already written by then, so callers may use it only on true.
    return serial >= 0;
}

// "14:30", "14:30:15", "2:30 PM"; false for anything else.
bool ParseTime(const std::string& s, double& fraction)
{
    std::size_t i = 0;
    int h, m, sec = 0;
    if (!ReadNumber(s, i, h, 2) || i >= s.size() || s[i++] != ':' || !ReadNumber(s, i, m, 2))
        return false;
    if (i < s.size() && s[i] == ':') {
        ++i;
        if (!ReadNumber(s, i, sec, 2))
            return false;
    }
    while (i < s.size() && s[i] == ' ')
        ++i;
    std::string suffix = s.substr(i);
    for (char& ch : suffix)
        ch = UpperAscii(ch);
    if (suffix == "AM" || suffix == "PM") {
        if (h < 1 || h > 12)
            return false;
        // The remainder maps 12 to 0 before the afternoon is added: 12:05 AM is hour 0, 12:05 PM
        // hour 12, and 2:30 PM hour 14.
        h = h % 12 + (suffix == "PM" ? 12 : 0);
    } else if (!suffix.empty())
        return false;
    if (h > 23 || m > 59 || sec > 59)
        return false;
    // 14:30 is 52200 seconds, or about 0.6042 of a day.
    fraction = (h * 3600 + m * 60 + sec) / 86400.0;
    return true;
}

V DateValue(Args args, Ctx)
{
    KV_TEXT_ARG(s, 0);
    double serial = 0;
    return ParseDate(s, serial) ? Num(serial) : Err(EFormulaError::Value);
}

V TimeValue(Args args, Ctx)
{
    KV_TEXT_ARG(s, 0);
    double fraction = 0;
    return ParseTime(s, fraction) ? Num(fraction) : Err(EFormulaError::Value);
}

V Days360Function(Args args, Ctx)
{
    KV_SERIAL_ARG(start, 0);
    KV_SERIAL_ARG(end, 1);
    return Num(Days360(Day(start), Day(end), E360Method::UsDays360));
}

enum class EPart { Year, Month, Day };

// One body serves YEAR, MONTH and DAY; the template argument picks which part of the civil date is
// returned.
template <EPart part>
V DatePart(Args args, Ctx)
{
    KV_SERIAL_ARG(serial, 0);
    long long year;
    unsigned month, day;
    CivilFromDays(Day(serial), year, month, day);
    return Num(part == EPart::Year ? double(year) : part == EPart::Month ? double(month) : double(day));
}

// The whole seconds of the time of day, cut as the hour and the minute are.
int SecondsOfDay(double serial)
{
    long long day = 0;
    int seconds = 0;
    SplitDaySerial(serial, day, seconds);
    return seconds;
}

V Hour(Args args, Ctx)
{
    KV_SERIAL_ARG(serial, 0);
    return Num(double(SecondsOfDay(serial) / 3600));
}

V Minute(Args args, Ctx)
{
    KV_SERIAL_ARG(serial, 0);
    // With 52200 seconds, the division gives 870 minutes and the remainder 30.
    return Num(double(SecondsOfDay(serial) / 60 % 60));
}

// The second rounds to the nearest, within its minute.
V Second(Args args, Ctx)
{
    KV_SERIAL_ARG(serial, 0);
    return Num(double(std::llround((serial - std::floor(serial)) * 86400) % 60));
}

V Time(Args args, Ctx)
{
    KV_NUMBER_ARGS(h, m, s);
    const double seconds = std::trunc(h) * 3600 + std::trunc(m) * 60 + std::trunc(s);
    // Only the total must not be negative, so TIME(1, -30, 0) is valid and gives 00:30.
    if (seconds < 0)
        return Err(EFormulaError::Num);
    // Whole days are dropped: TIME(25, 0, 0) is 90000 seconds, which wraps to 3600, or 01:00.
    return Num(std::fmod(seconds, 86400) / 86400);
}

V EDate(Args args, Ctx)
{
    KV_SERIAL_ARG(start, 0);
    KV_NUMBER_ARG(months, 1);
    // Bounds the value before it is converted to int.
    if (std::fabs(months) > 120000)
        return Err(EFormulaError::Num);
    const double serial = double(AddMonths(Day(start), int(std::trunc(months))));
    return serial < 0 || serial > kMaxSerial ? Err(EFormulaError::Num) : Num(serial);
}

V EOMonth(Args args, Ctx)
{
    KV_SERIAL_ARG(start, 0);
    KV_NUMBER_ARG(months, 1);
    if (std::fabs(months) > 120000)
        return Err(EFormulaError::Num);
    long long year;
    unsigned month, day;
    CivilFromDays(AddMonths(Day(start), int(std::trunc(months))), year, month, day);
    // The shifted day is ignored; only its year and month matter. 2024-01-15 plus one month gives
    // 2024-02-29.
    const double serial = double(DaysFromCivil(year, month, unsigned(DaysInMonth(year, month))));
    return serial < 0 || serial > kMaxSerial ? Err(EFormulaError::Num) : Num(serial);
}

// 1 for Sunday to 7 for Saturday; serial 0, 1899-12-30, was a Saturday.
int WeekdayOf(long long serial) { return int(((serial + 6) % 7 + 7) % 7) + 1; }

V Weekday(Args args, Ctx)
{
    KV_SERIAL_ARG(serial, 0);
    return Num(WeekdayOf(Day(serial)));
}

// A missing holiday argument succeeds and leaves the set empty. The set absorbs duplicates, and
// times are cut so that lookups by whole day match.
bool Holidays(Args args, std::size_t index, std::set<long long>& days, V& error)
{
    if (args.size() <= index)
        return true;
    std::vector<double> numbers;
    if (!CollectNumbers(args.subspan(index, 1), numbers, error))
        return false;
    for (double x : numbers)
        days.insert(Day(x));
    return true;
}

bool IsWorkday(long long day, const std::set<long long>& holidays)
{
    const int weekday = WeekdayOf(day);
    return weekday != 1 && weekday != 7 && !holidays.count(day);
}

// Working days from S to E, both counted; negative when E comes first.
V NetworkDays(Args args, Ctx)
{
    KV_SERIAL_ARG(start, 0);
    KV_SERIAL_ARG(end, 1);
    std::set<long long> holidays;
    V error;
    if (!Holidays(args, 2, holidays, error))
        return error;
    long long from = Day(start), to = Day(end);
    // The sign is taken before the swap, since the loop only runs forward. Monday 2024-03-11 to
    // Sunday 2024-03-17 gives 5, and the reverse gives -5.
    const int sign = from <= to ? 1 : -1;
    if (sign < 0)
        std::swap(from, to);
    long long count = 0;
    for (long long day = from; day <= to; ++day)
        count += IsWorkday(day, holidays);
    return Num(double(sign * count));
}

// The date D working days after (or before, when negative) S.
V Workday(Args args, Ctx)
{
    KV_SERIAL_ARG(start, 0);
    KV_NUMBER_ARG(days, 1);
    std::set<long long> holidays;
    V error;
    if (!Holidays(args, 2, holidays, error))
        return error;
    long long n = static_cast<long long>(std::trunc(days));
    if (std::llabs(n) > 2600000)
        return Err(EFormulaError::Num);
    long long day = Day(start);
    const int step = n >= 0 ? 1 : -1;
    // The start day itself is never counted, and only working days reduce what is left: one day
    // after Friday 2024-03-15 passes the weekend and ends on Monday 2024-03-18. With zero days the
    // loop is skipped and the start comes back even if it is a weekend or holiday.
    for (long long left = std::llabs(n); left > 0;) {
        day += step;
        if (day < 0 || day > kMaxSerial)
            return Err(EFormulaError::Num);
        if (IsWorkday(day, holidays))
            --left;
    }
    return Num(double(day));
}

V Now(Args, Ctx context) { return Num(context.Now()); }
V Today(Args, Ctx context) { return Num(std::floor(context.Now())); }

V YearFrac(Args args, Ctx)
{
    KV_SERIAL_ARG(start, 0);
    KV_SERIAL_ARG(end, 1);
    KV_OPT_NUMBER_ARG(basis, 2, 0);
    double fraction = 0;
    // An omitted basis is 0; a false result from YearFraction becomes the Num error.
    if (!YearFraction(Day(start), Day(end), int(basis), fraction))
        return Err(EFormulaError::Num);
    return Num(fraction);
}

// The functions index args without checking its size, so the argument counts here must agree with
// what each body reads. Only NOW and TODAY, which read the context's clock instead of arguments,
// set the last field.
const CFormulaFunction kFunctions[] = {
    {"DATE", 3, 3, Date},
    {"DATEVALUE", 1, 1, DateValue},
    {"DAYS360", 2, 2, Days360Function},
    {"DAY", 1, 1, DatePart<EPart::Day>},
    {"EDATE", 2, 2, EDate},
    {"EOMONTH", 2, 2, EOMonth},
    {"HOUR", 1, 1, Hour},
    {"MINUTE", 1, 1, Minute},
    {"MONTH", 1, 1, DatePart<EPart::Month>},
    {"NETWORKDAYS", 2, 3, NetworkDays},
    {"NOW", 0, 0, Now, true},
    {"SECOND", 1, 1, Second},
    {"TIME", 3, 3, Time},
    {"TIMEVALUE", 1, 1, TimeValue},
    {"TODAY", 0, 0, Today, true},
    {"WEEKDAY", 1, 1, Weekday},
    {"WORKDAY", 2, 3, Workday},
    {"YEAR", 1, 1, DatePart<EPart::Year>},
    {"YEARFRAC", 2, 3, YearFrac},
};

} // namespace

bool ReadDateText(const std::string& text, double& serial) { return ParseDate(text, serial); }
bool ReadTimeText(const std::string& text, double& fraction) { return ParseTime(text, fraction); }

// The span refers to the static table, so it stays valid for the whole run and the caller owns
// nothing.
std::span<const CFormulaFunction> DateTimeFunctions() { return kFunctions; }

} // namespace formula
