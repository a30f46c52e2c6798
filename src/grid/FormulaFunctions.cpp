/*
 * Turns worksheet arguments into plain C++ numbers, texts and flags, does the calendar arithmetic
 * on day serials, and joins the per-category function tables into one searchable list. The scalar
 * conversions first reduce a one-cell matrix to its cell, then switch on the kind; a failure
 * returns false and leaves an error value for the caller to hand back. The date helpers rest on
 * one pair of inverse conversions between serials and year, month and day, on which month offsets
 * and day counts are built. The joined table is the only lasting state, built at its first use.
 */
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "grid/FormulaFunctionsCommon.h"
#include "platform/AsciiText.h"

namespace formula {

// Returns a reference into the argument, with no copy, so the result may be used only while the
// argument lives. A larger matrix comes back unchanged, and the scalar conversions then answer it
// with #VALUE!.
const V& Scalar(const V& value)
{
    if (value.IsMatrix()) {
        const CFormulaMatrix& matrix = value.GetMatrix();
        if (matrix.rows == 1 && matrix.columns == 1)
            return matrix.At(0, 0);
    }
    return value;
}

// Accepts blanks around the number but nothing else: strtod must stop exactly at the end, so "12
// a3" fails at the blank. The output may already be overwritten when the result is false.
static bool ParseNumber(const std::string& text, double& number)
{
    std::size_t begin = text.find_first_not_of(" \t");
    std::size_t end = text.find_last_not_of(" \t");
    if (begin == std::string::npos)
        return false;
    const std::string trimmed = text.substr(begin, end - begin + 1);
    if (!std::isdigit(static_cast<unsigned char>(trimmed.back())) && trimmed.back() != '.')
        return false; // strtod would take "inf", "nan" and hexadecimal forms
    char* stop = nullptr;
    number = std::strtod(trimmed.c_str(), &stop);
    // "0x10" ends in a digit and so gets past the check of the last character, and strtod reads it
    // as 16; the letters x and p give such forms away.
    if (trimmed.find_first_of("xXpP") != std::string::npos)
        return false;
    return stop && *stop == 0;
}

bool ToNumber(const V& value, double& number, V& error)
{
    const V& scalar = Scalar(value);
    switch (scalar.Kind()) {
    case V::EKind::Empty: number = 0; return true;
    case V::EKind::Number:
    case V::EKind::Boolean: number = scalar.GetNumber(); return true;
    case V::EKind::Text:
        if (ParseNumber(scalar.GetText(), number))
            return true;
        error = Err(EFormulaError::Value);
        return false;
    case V::EKind::Error: error = scalar; return false;
    case V::EKind::Matrix: break;
    }
    error = Err(EFormulaError::Value);
    return false;
}

bool ToInteger(const V& value, long long& number, V& error)
{
    double x = 0;
    if (!ToNumber(value, x, error))
        return false;
    // Written as a negated comparison so that NaN fails too. The bound lies just under 2^53, where
    // doubles still hold every whole number exactly, and it keeps the cast below within range.
    if (!(std::fabs(x) < 9e15)) {
        error = Err(EFormulaError::Num);
        return false;
    }
    number = static_cast<long long>(std::trunc(x));
    return true;
}

std::string NumberText(double x)
{
    // Catches negative zero as well, which would otherwise be printed as "-0".
    if (x == 0)
        return "0";
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.15g", x);
    return buffer;
}

bool ToText(const V& value, std::string& text, V& error)
{
    const V& scalar = Scalar(value);
    switch (scalar.Kind()) {
    case V::EKind::Empty: text.clear(); return true;
    case V::EKind::Number: text = NumberText(scalar.GetNumber()); return true;
    case V::EKind::Boolean: text = scalar.GetBoolean() ? "TRUE" : "FALSE"; return true;
    case V::EKind::Text: text = scalar.GetText(); return true;
    case V::EKind::Error: error = scalar; return false;
    case V::EKind::Matrix: break;
    }
    error = Err(EFormulaError::Value);
    return false;
}

// The words are tried first, in any letter case; other text must convert to a number, so "2" is
// true and "abc" gives #VALUE!.
bool ToBool(const V& value, bool& flag, V& error)
{
    const V& scalar = Scalar(value);
    if (scalar.IsText()) {
        std::string upper = scalar.GetText();
        for (char& c : upper)
            c = UpperAscii(c);
        if (upper == "TRUE" || upper == "FALSE") {
            flag = upper == "TRUE";
            return true;
        }
    }
    double x = 0;
    if (!ToNumber(value, x, error))
        return false;
    flag = x != 0;
    return true;
}

// Appends to the vector without clearing it; after an error, the numbers gathered so far remain in
// it.
bool CollectNumbers(Args args, std::vector<double>& numbers, V& error)
{
    for (const V& arg : args) {
        switch (arg.Kind()) {
        case V::EKind::Number:
        case V::EKind::Boolean: numbers.push_back(arg.GetNumber()); break;
        case V::EKind::Error: error = arg; return false;
        // A text given directly must be a number, so "12" counts as 12 and "abc" ends the
        // collection with #VALUE!, while the same texts inside a matrix are passed over.
        case V::EKind::Text: {
            double x = 0;
            if (!ToNumber(arg, x, error))
                return false;
            numbers.push_back(x);
            break;
        }
        case V::EKind::Matrix:
            for (const V& cell : arg.GetMatrix().cells) {
                if (cell.IsError()) {
                    error = cell;
                    return false;
                }
                if (cell.IsNumber())
                    numbers.push_back(cell.GetNumber());
            }
            break;
        case V::EKind::Empty: break;
        }
    }
    return true;
}

// Unlike CollectNumbers, this skips no cell, so that position r * columns + c in the result
// belongs to row r, column c. A text inside a matrix is refused even when it reads as a number; a
// lone text is converted.
bool MatrixNumbers(const V& value, std::vector<double>& numbers, int& rows, int& columns, V& error)
{
    numbers.clear();
    if (!value.IsMatrix()) {
        double x = 0;
        if (!ToNumber(value, x, error))
            return false;
        numbers.push_back(x);
        rows = columns = 1;
        return true;
    }
    const CFormulaMatrix& matrix = value.GetMatrix();
    rows = matrix.rows;
    columns = matrix.columns;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            const V& cell = matrix.At(r, c);
            if (cell.IsError()) {
                error = cell;
                return false;
            }
            if (!cell.IsNumber() && !cell.IsBoolean() && !cell.IsEmpty()) {
                error = Err(EFormulaError::Value);
                return false;
            }
            numbers.push_back(cell.GetNumber());
        }
    return true;
}

// The numbers must come in the order the matrix stores its cells, rows * columns of them. A single
// NaN or infinity turns the whole result into #NUM!.
V MakeMatrix(int rows, int columns, const std::vector<double>& numbers)
{
    CFormulaMatrix matrix;
    matrix.rows = rows;
    matrix.columns = columns;
    matrix.cells.reserve(numbers.size());
    for (double x : numbers) {
        if (!std::isfinite(x))
            return Err(EFormulaError::Num);
        matrix.cells.push_back(V::Number(x));
    }
    return V::Matrix(std::move(matrix));
}

// Civil-calendar conversions by the days-from-civil algorithm, shifted so that day 0 is 1899-12-30.

long long DaysFromCivil(long long year, unsigned month, unsigned day)
{
    // Years are counted from March, which puts the leap day at the very end of the year, so
    // January and February belong to the year before.
    year -= month <= 2;
    // Division rounds toward zero, so negative years are shifted first to round down: year -1
    // falls in era -1, which keeps the year of the era within 0 to 399.
    const long long era = (year >= 0 ? year : year - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(year - era * 400);
    // Months from March run in groups of five with 153 days, which this formula spreads without a
    // table. For 1970-01-01 the year is 1969 and the month number 10, giving day 306 of the year,
    // day 135080 of era 4 and finally serial 25569.
    const unsigned doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468 + 25569; // 1970-01-01 is serial 25569
}

void CivilFromDays(long long serial, long long& year, unsigned& month, unsigned& day)
{
    long long z = serial - 25569 + 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // Takes the leap days out of the day count before dividing by 365. Serial 25569 gives day
    // 135080 of the era, hence year 369, day 306 and month number 10, which is 1 January 1970.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    day = doy - (153 * mp + 2) / 5 + 1;
    month = mp < 10 ? mp + 3 : mp - 9;
    year = static_cast<long long>(yoe) + era * 400 + (month <= 2);
}

bool IsLeapYear(long long year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(long long year, unsigned month)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : days[(month - 1) % 12];
}

long long AddMonths(long long serial, int months)
{
    long long year;
    unsigned month, day;
    CivilFromDays(serial, year, month, day);
    // Counts months from year 0 so that the offset carries across years. 2024-01-31 plus one month
    // gives 24289, that is year 2024, month 2, with the day cut to 29; minus one month gives
    // 24287, December 2023.
    long long index = year * 12 + (month - 1) + months;
    long long newYear = index >= 0 ? index / 12 : (index - 11) / 12;
    unsigned newMonth = static_cast<unsigned>(index - newYear * 12) + 1;
    unsigned newDay = std::min<unsigned>(day, unsigned(DaysInMonth(newYear, newMonth)));
    return DaysFromCivil(newYear, newMonth, newDay);
}

// The two US methods can differ by a day: from 2023-02-28 to 2023-03-31 UsDays360 gives 30, since
// the start moved to the 30th pulls the end back too, while UsBasis0 gives 31, since only its
// start moves.
int Days360(long long start, long long end, E360Method method)
{
    long long y1, y2;
    unsigned m1, d1, m2, d2;
    CivilFromDays(start, y1, m1, d1);
    CivilFromDays(end, y2, m2, d2);
    int day1 = int(d1), day2 = int(d2);
    const bool lastOfFeb1 = m1 == 2 && day1 == DaysInMonth(y1, 2);
    const bool lastOfFeb2 = m2 == 2 && day2 == DaysInMonth(y2, 2);
    switch (method) {
    case E360Method::European:
        day1 = std::min(day1, 30);
        day2 = std::min(day2, 30);
        break;
    case E360Method::UsDays360:
        // The start's last of the month counts as the 30th; an end on the 31st only after a 30th.
        if (day1 == 31 || lastOfFeb1)
            day1 = 30;
        if (day2 == 31 && day1 == 30)
            day2 = 30;
        break;
    case E360Method::UsBasis0:
        // The first rule that applies, in this order; February's only when no 31st is involved.
        if (day1 == 31 && day2 == 31)
            day1 = day2 = 30;
        else if (day1 == 31)
            day1 = 30;
        else if (day1 == 30 && day2 == 31)
            day2 = 30;
        else if (lastOfFeb1 && lastOfFeb2)
            day1 = day2 = 30;
        else if (lastOfFeb1)
            day1 = 30;
        break;
    }
    // The months are unsigned, so they are widened to signed before subtracting: from 2023-11-30
    // to 2024-02-15 the sum is 360 - 270 - 15 = 75.
    return int((y2 - y1) * 360 + (static_cast<long long>(m2) - static_cast<long long>(m1)) * 30 + (day2 - day1));
}

bool YearFraction(long long start, long long end, int basis, double& fraction)
{
    // The order of the dates does not matter; the fraction is never negative.
    if (start > end)
        std::swap(start, end);
    switch (basis) {
    case 0: fraction = Days360(start, end, E360Method::UsBasis0) / 360.0; return true;
    case 4: fraction = Days360(start, end, E360Method::European) / 360.0; return true;
    case 2: fraction = double(end - start) / 360.0; return true;
    case 3: fraction = double(end - start) / 365.0; return true;
    case 1: {
        long long y1, y2;
        unsigned m1, d1, m2, d2;
        CivilFromDays(start, y1, m1, d1);
        CivilFromDays(end, y2, m2, d2);
        double yearLength;
        // True for spans of at most one year, an exact anniversary included. Longer spans divide
        // by the average length of all calendar years they touch: 2023 to 2025 gives 1096 / 3
        // days.
        if (y1 == y2 || (y2 == y1 + 1 && (m1 > m2 || (m1 == m2 && d1 >= d2)))) {
            // Within one year: 366 when the span touches a 29 February.
            bool leap = false;
            // Inside one calendar year the year alone decides, so 2024-03-01 to 2024-04-01 is 31 /
            // 366.
            if (y1 == y2)
                leap = IsLeapYear(y1);
            else {
                // -1 stands for a year without a 29 February and lies outside every span that
                // starts at serial 0 or later. From 2023-07-01 to 2024-03-01 the leap day is
                // inside, giving 244 / 366.
                const long long feb1 = IsLeapYear(y1) ? DaysFromCivil(y1, 2, 29) : -1;
                const long long feb2 = IsLeapYear(y2) ? DaysFromCivil(y2, 2, 29) : -1;
                leap = (feb1 >= start && feb1 <= end) || (feb2 >= start && feb2 <= end);
            }
            yearLength = leap ? 366 : 365;
        } else {
            const long long days = DaysFromCivil(y2 + 1, 1, 1) - DaysFromCivil(y1, 1, 1);
            yearLength = double(days) / double(y2 - y1 + 1);
        }
        fraction = double(end - start) / yearLength;
        return true;
    }
    default: return false;
    }
}

// An empty list gives 0 rather than a division by zero, so a caller that must report an error for
// no data has to check for it beforehand.
double Mean(const std::vector<double>& x)
{
    double sum = 0;
    for (double v : x)
        sum += v;
    return x.empty() ? 0 : sum / double(x.size());
}

double SumSquaredDeviations(const std::vector<double>& x)
{
    const double mean = Mean(x);
    double sum = 0;
    for (double v : x)
        sum += (v - mean) * (v - mean);
    return sum;
}

} // namespace formula

namespace {

bool SameName(std::string_view a, std::string_view b)
{
    // The sizes are compared first because std::equal takes the length from the first range alone
    // and would otherwise read past a shorter second one.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return UpperAscii(x) == UpperAscii(y);
           });
}

// The list is filled once and not changed afterwards, so pointers and spans into it stay valid
// until the program's static objects are destroyed.
const std::vector<CFormulaFunction>& AllFunctions()
{
    static const std::vector<CFormulaFunction> all = [] {
        std::vector<CFormulaFunction> functions;
        for (auto part : {formula::MathFunctions(), formula::StatisticsFunctions(), formula::TextFunctions(),
                          formula::LogicFunctions(), formula::FinancialFunctions(), formula::DateTimeFunctions(),
                          formula::LookupFunctions(), formula::MatrixFunctions()})
            functions.insert(functions.end(), part.begin(), part.end());
        return functions;
    }();
    return all;
}

} // namespace

// Searches the joined table in order, ignoring ASCII case, so the earliest category wins if two
// share a name; null means the name is unknown.
const CFormulaFunction* FindFormulaFunction(std::string_view name)
{
    for (const CFormulaFunction& function : AllFunctions())
        if (SameName(function.name, name))
            return &function;
    return nullptr;
}

std::span<const CFormulaFunction> FormulaFunctions()
{
    return AllFunctions();
}
