#pragma once
// Shared by the worksheet function files: argument conversion, number collection, date serials
// and the per-category tables that FormulaFunctions.cpp joins into one.

#include <cmath>
#include <span>
#include <string>
#include <vector>

#include "grid/FormulaValue.h"

namespace formula {

using Args = std::span<const CFormulaValue>;
using Ctx = const IFormulaCallContext&;
using V = CFormulaValue;

inline V Err(EFormulaError error) { return V::Error(error); }
// A number result; NaN and infinities become #NUM!.
inline V Num(double x) { return std::isfinite(x) ? V::Number(x) : V::Error(EFormulaError::Num); }

// Scalar conversions. A one-cell matrix stands for its cell; empty is 0 or ""; a text converts to
// a number when it is one in full. On failure the error to return is left in error.
bool ToNumber(const V& value, double& number, V& error);
bool ToInteger(const V& value, long long& number, V& error); // truncates toward zero
bool ToText(const V& value, std::string& text, V& error);
bool ToBool(const V& value, bool& flag, V& error);
// The text of a number as the sheet writes it (up to 15 significant digits).
std::string NumberText(double x);
// The scalar an argument stands for (a one-cell matrix gives its cell).
const V& Scalar(const V& value);

// Arguments 0, 1, ... as numbers, in order; false at the first that is not one, its error in error.
template <class... Numbers>
bool ReadNumbers(Args args, V& error, Numbers&... numbers)
{
    std::size_t i = 0;
    return (ToNumber(args[i++], numbers, error) && ...);
}

// Every number of the arguments: numbers and booleans given directly, numbers in matrices (empty
// cells, texts and booleans in matrices are skipped). The first error met is returned in error.
bool CollectNumbers(Args args, std::vector<double>& numbers, V& error);
// The cells of one argument as numbers, row by row, every cell counted (non-numbers give an error).
bool MatrixNumbers(const V& value, std::vector<double>& numbers, int& rows, int& columns, V& error);
V MakeMatrix(int rows, int columns, const std::vector<double>& numbers);

// Day serials: days since 1899-12-30, the time of day as fraction.
long long DaysFromCivil(long long year, unsigned month, unsigned day);
void CivilFromDays(long long days, long long& year, unsigned& month, unsigned& day);
bool IsLeapYear(long long year);
int DaysInMonth(long long year, unsigned month);
// The date serial of a month offset from a date, with the day clipped to the month's end.
long long AddMonths(long long serial, int months);
// A date, "2024-03-15" or "3/15/2024" (month first), as a day serial; a time of day, "14:30",
// "14:30:15" or "2:30 PM", as a fraction. False for any other text.
bool ReadDateText(const std::string& text, double& serial);
bool ReadTimeText(const std::string& text, double& fraction);
// Years between two dates by day-count basis 0 (US 30/360), 1 (actual/actual), 2 (actual/360),
// 3 (actual/365), 4 (European 30/360); false for another basis.
bool YearFraction(long long start, long long end, int basis, double& fraction);
// Days between two dates in a year of twelve 30-day months: DAYS360's US method, the US 30/360
// of day-count basis 0 (they differ at the ends of February) and the European method.
enum class E360Method { UsDays360, UsBasis0, European };
int Days360(long long start, long long end, E360Method method);

// Statistics helpers on plain numbers.
double Mean(const std::vector<double>& x);
double SumSquaredDeviations(const std::vector<double>& x);

std::span<const CFormulaFunction> MathFunctions();
std::span<const CFormulaFunction> StatisticsFunctions();
std::span<const CFormulaFunction> TextFunctions();
std::span<const CFormulaFunction> LogicFunctions();
std::span<const CFormulaFunction> FinancialFunctions();
std::span<const CFormulaFunction> DateTimeFunctions();
std::span<const CFormulaFunction> LookupFunctions();
std::span<const CFormulaFunction> MatrixFunctions();

} // namespace formula

// Reads argument i as a number into a local of that name, returning its error from the function.
#define KV_NUMBER_ARG(var, i)                                                                      \
    double var = 0;                                                                                \
    {                                                                                              \
        ::formula::V kvError;                                                                      \
        if (!::formula::ToNumber(args[i], var, kvError))                                           \
            return kvError;                                                                        \
    }
// Arguments 0, 1, ... as numbers into locals of those names, returning the first error from the
// function: KV_NUMBER_ARGS(cost, salvage, life).
#define KV_NUMBER_ARGS(...)                                                                        \
    double __VA_ARGS__;                                                                            \
    {                                                                                              \
        ::formula::V kvError;                                                                      \
        if (!::formula::ReadNumbers(args, kvError, __VA_ARGS__))                                   \
            return kvError;                                                                        \
    }
// Every number of the arguments in from (see CollectNumbers) into a local vector of that name.
#define KV_NUMBERS(var, from)                                                                      \
    std::vector<double> var;                                                                       \
    {                                                                                              \
        ::formula::V kvError;                                                                      \
        if (!::formula::CollectNumbers(from, var, kvError))                                        \
            return kvError;                                                                        \
    }
#define KV_OPT_NUMBER_ARG(var, i, fallback)                                                        \
    double var = fallback;                                                                         \
    if (args.size() > (i) && !::formula::Scalar(args[i]).IsEmpty()) {                              \
        ::formula::V kvError;                                                                      \
        if (!::formula::ToNumber(args[i], var, kvError))                                           \
            return kvError;                                                                        \
    }
#define KV_TEXT_ARG(var, i)                                                                        \
    std::string var;                                                                               \
    {                                                                                              \
        ::formula::V kvError;                                                                      \
        if (!::formula::ToText(args[i], var, kvError))                                             \
            return kvError;                                                                        \
    }
