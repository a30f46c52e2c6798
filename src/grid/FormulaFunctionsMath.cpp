// Mathematical worksheet functions.

#include <cmath>
#include <numbers>

#include "grid/FormulaFunctionsCommon.h"

namespace formula {
namespace {

template <typename F>
V Unary(Args args, F f)
{
    KV_NUMBER_ARG(x, 0);
    return f(x);
}

// The lambda captures nothing, so expr may use only its parameter x. The generated function has
// the signature that the table at the end of the file needs.
#define KV_UNARY(name, expr)                                                                       \
    V name(Args args, Ctx) { return Unary(args, [](double x) -> V { return expr; }); }

// Where a function is undefined, its condition is tested before the library call, so Acos(2) gives
// a Num error instead of a NaN. Gamma refuses zero and the negative whole numbers but accepts
// -0.5. Int and Floor both round down while Frac cuts towards zero: for -2.5 they give -3, -3 and
// -0.5.
KV_UNARY(Abs, Num(std::fabs(x)))
KV_UNARY(Acos, x < -1 || x > 1 ? Err(EFormulaError::Num) : Num(std::acos(x)))
KV_UNARY(Asin, x < -1 || x > 1 ? Err(EFormulaError::Num) : Num(std::asin(x)))
KV_UNARY(Atan, Num(std::atan(x)))
KV_UNARY(Ceil, Num(std::ceil(x)))
KV_UNARY(Cos, Num(std::cos(x)))
KV_UNARY(Cosh, Num(std::cosh(x)))
KV_UNARY(Degrees, Num(x * 180.0 / std::numbers::pi))
KV_UNARY(Exp, Num(std::exp(x)))
KV_UNARY(Floor, Num(std::floor(x)))
KV_UNARY(Frac, Num(x - std::trunc(x)))
KV_UNARY(Gamma, x <= 0 && x == std::floor(x) ? Err(EFormulaError::Num) : Num(std::tgamma(x)))
KV_UNARY(Int, Num(std::floor(x)))
KV_UNARY(Ln, x <= 0 ? Err(EFormulaError::Num) : Num(std::log(x)))
KV_UNARY(LnGamma, x <= 0 ? Err(EFormulaError::Num) : Num(std::lgamma(x)))
KV_UNARY(Log10, x <= 0 ? Err(EFormulaError::Num) : Num(std::log10(x)))
KV_UNARY(Log2, x <= 0 ? Err(EFormulaError::Num) : Num(std::log2(x)))
KV_UNARY(Radians, Num(x * std::numbers::pi / 180.0))
KV_UNARY(Sigmoid, Num(1.0 / (1.0 + std::exp(-x))))
KV_UNARY(Sin, Num(std::sin(x)))
KV_UNARY(Sinh, Num(std::sinh(x)))
KV_UNARY(Sqrt, x < 0 ? Err(EFormulaError::Num) : Num(std::sqrt(x)))
KV_UNARY(Tan, Num(std::tan(x)))
KV_UNARY(Tanh, Num(std::tanh(x)))

V Fact(Args args, Ctx)
{
    KV_NUMBER_ARG(n, 0);
    n = std::trunc(n);
    // 170! is the largest factorial a double can hold. The fraction is already gone here, so 5.9
    // counts as 5 and gives 120.
    if (n < 0 || n > 170)
        return Err(EFormulaError::Num);
    // For 0 and 1 the loop does not run and the result stays 1.
    double product = 1;
    for (int i = 2; i <= int(n); ++i)
        product *= i;
    return Num(product);
}

V Atan2(Args args, Ctx)
{
    // The worksheet order is x, then y, the reverse of std::atan2: (0, 1) gives pi/2.
    KV_NUMBER_ARGS(x, y);
    if (x == 0 && y == 0)
        return Err(EFormulaError::Div0);
    return Num(std::atan2(y, x));
}

V Log(Args args, Ctx)
{
    KV_NUMBER_ARG(x, 0);
    KV_OPT_NUMBER_ARG(base, 1, 10);
    // Base 1 has the logarithm 0 and would make the division below one by zero.
    if (x <= 0 || base <= 0 || base == 1)
        return Err(EFormulaError::Num);
    return Num(std::log(x) / std::log(base));
}

// MOD takes the sign of the divisor, MODULUS that of the dividend.
V Mod(Args args, Ctx)
{
    KV_NUMBER_ARGS(x, y);
    if (y == 0)
        return Err(EFormulaError::Div0);
    // Rounding the quotient down gives the divisor's sign: for -7 and 3 the quotient becomes -3
    // and the result is -7 + 9 = 2.
    return Num(x - y * std::floor(x / y));
}

V Modulus(Args args, Ctx)
{
    KV_NUMBER_ARGS(x, y);
    if (y == 0)
        return Err(EFormulaError::Div0);
    // std::fmod cuts the quotient towards zero, so -7 and 3 give -1.
    return Num(std::fmod(x, y));
}

V Pi(Args, Ctx) { return Num(std::numbers::pi); }

V Rand(Args, Ctx context) { return Num(context.Random()); }

// A standard normal number by the Box-Muller transform.
V GRand(Args, Ctx context)
{
    double u = context.Random();
    const double v = context.Random();
    // The logarithm of 0 is minus infinity; the tiny substitute keeps the result finite, at most
    // about 37 in size.
    if (u <= 0)
        u = 1e-300;
    return Num(std::sqrt(-2 * std::log(u)) * std::cos(2 * std::numbers::pi * v));
}

// Coefficients follow x from the constant term upwards: POLY(2, 1, 3, 5) is 1 + 3*2 + 5*4 = 27.
V Poly(Args args, Ctx)
{
    KV_NUMBER_ARG(x, 0);
    std::vector<double> coefficients;
    V error;
    if (!CollectNumbers(args.subspan(1), coefficients, error))
        return error;
    double sum = 0, power = 1;
    for (double c : coefficients) {
        sum += c * power;
        power *= x;
    }
    return Num(sum);
}

V Product(Args args, Ctx)
{
    std::vector<double> numbers;
    V error;
    if (!CollectNumbers(args, numbers, error))
        return error;
    double product = 1;
    for (double x : numbers)
        product *= x;
    // Without any numbers the result is 0, not the 1 the product starts from.
    return Num(numbers.empty() ? 0 : product);
}

V Round(Args args, Ctx)
{
    KV_NUMBER_ARG(x, 0);
    KV_OPT_NUMBER_ARG(digits, 1, 0);
    if (digits > 15)
        return Num(x); // more digits than a double holds
    // For such digits the scale shrinks towards 0, and the last division could become 0/0.
    if (digits < -308)
        return Num(0);
    // Negative digits round to the left of the point: 1234 with -2 is scaled to 12.34, rounded to
    // 12 and returned as 1200.
    const double scale = std::pow(10.0, std::trunc(digits));
    // The nudge below points away from zero, as std::round does with halves, so negative numbers
    // mirror positive ones: 2.5 gives 3 and -2.5 gives -3.
    const double scaled = x * scale;
    // Nudge by the rounding error of the scaling so that 2.675 rounds to 2.68.
    const double rounded = std::round(scaled + (scaled >= 0 ? 1 : -1) * std::fabs(scaled) * 4e-16);
    return Num(rounded / scale);
}

V Sum(Args args, Ctx)
{
    std::vector<double> numbers;
    V error;
    if (!CollectNumbers(args, numbers, error))
        return error;
    double sum = 0;
    for (double x : numbers)
        sum += x;
    return Num(sum);
}

V VecLen(Args args, Ctx)
{
    std::vector<double> numbers;
    V error;
    if (!CollectNumbers(args, numbers, error))
        return error;
    double sum = 0;
    for (double x : numbers)
        sum += x * x;
    return Num(std::sqrt(sum));
}

// DOT pairs the cells of two ranges in reading order; SUMPRODUCT wants equal shapes.
V ProductSum(Args args, bool sameShape)
{
    std::vector<double> a, b;
    int ra, ca, rb, cb;
    V error;
    if (!MatrixNumbers(args[0], a, ra, ca, error) || !MatrixNumbers(args[1], b, rb, cb, error))
        return error;
    // Equal sizes keep b[i] within bounds in the loop. A row of three and a column of three pass
    // for DOT but are a Value error for SUMPRODUCT.
    if (a.size() != b.size() || (sameShape && (ra != rb || ca != cb)))
        return Err(EFormulaError::Value);
    double sum = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        sum += a[i] * b[i];
    return Num(sum);
}

V Dot(Args args, Ctx) { return ProductSum(args, false); }
V SumProduct(Args args, Ctx) { return ProductSum(args, true); }

// Each entry holds the worksheet name, the least and greatest argument counts (-1 for no upper
// limit) and the function. The functions index args relying on these counts.
const CFormulaFunction kFunctions[] = {
    {"ABS", 1, 1, Abs},
    {"ACOS", 1, 1, Acos},
    {"ASIN", 1, 1, Asin},
    {"ATAN", 1, 1, Atan},
    {"ATAN2", 2, 2, Atan2},
    {"CEIL", 1, 1, Ceil},
    {"COS", 1, 1, Cos},
    {"COSH", 1, 1, Cosh},
    {"DEGREES", 1, 1, Degrees},
    {"DOT", 2, 2, Dot},
    {"EXP", 1, 1, Exp},
    {"FACT", 1, 1, Fact},
    {"FLOOR", 1, 1, Floor},
    {"FRAC", 1, 1, Frac},
    {"GAMMA", 1, 1, Gamma},
    {"GRAND", 0, 0, GRand, true},
    {"INT", 1, 1, Int},
    {"LN", 1, 1, Ln},
    {"LNGAMMA", 1, 1, LnGamma},
    {"LOG", 1, 2, Log},
    {"LOG10", 1, 1, Log10},
    {"LOG2", 1, 1, Log2},
    {"MOD", 2, 2, Mod},
    {"MODULUS", 2, 2, Modulus},
    {"PI", 0, 0, Pi},
    {"POLY", 1, -1, Poly},
    {"PRODUCT", 1, -1, Product},
    {"RADIANS", 1, 1, Radians},
    {"RAND", 0, 0, Rand, true},
    {"ROUND", 1, 2, Round},
    {"SIGMOID", 1, 1, Sigmoid},
    {"SIN", 1, 1, Sin},
    {"SINH", 1, 1, Sinh},
    {"SQRT", 1, 1, Sqrt},
    {"SUM", 1, -1, Sum},
    {"SUMPRODUCT", 2, 2, SumProduct},
    {"TAN", 1, 1, Tan},
    {"TANH", 1, 1, Tanh},
    {"VECLEN", 1, -1, VecLen},
};

} // namespace

// The span only points at the static table, which lives as long as the program, so callers may
// keep it.
std::span<const CFormulaFunction> MathFunctions() { return kFunctions; }

} // namespace formula
