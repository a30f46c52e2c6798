// Statistical and conditional statistical worksheet functions.

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>

#include <boost/math/distributions/fisher_f.hpp>
#include <boost/math/distributions/students_t.hpp>

#include "grid/FormulaFunctionsCommon.h"

namespace formula {
namespace {

// Adds from left to right and gives 0 for an empty list, so callers that divide by the size must
// rule out an empty list themselves.
double Sum(const std::vector<double>& x)
{
    double sum = 0;
    for (double v : x)
        sum += v;
    return sum;
}

// The statistic of a list of numbers by kind; shared by the plain and the conditional functions.
enum class EStat { Avg, Count, Max, Min, Std, StdS, Sum, Var, VarS };

// Kinds that divide guard the divisor first: the population forms need one number, the sample
// forms (VarS, StdS) two, otherwise the result is a division error. For 2 and 4 the squared
// deviations add up to 2, so Var is 2 / 2 = 1 and VarS is 2 / 1 = 2.
V Statistic(EStat kind, const std::vector<double>& x)
{
    const double n = double(x.size());
    switch (kind) {
    case EStat::Count: return Num(n);
    case EStat::Sum: return Num(Sum(x));
    case EStat::Avg: return x.empty() ? Err(EFormulaError::Div0) : Num(Sum(x) / n);
    case EStat::Max: return Num(x.empty() ? 0 : *std::max_element(x.begin(), x.end()));
    case EStat::Min: return Num(x.empty() ? 0 : *std::min_element(x.begin(), x.end()));
    case EStat::Var: return x.empty() ? Err(EFormulaError::Div0) : Num(SumSquaredDeviations(x) / n);
    case EStat::Std: return x.empty() ? Err(EFormulaError::Div0) : Num(std::sqrt(SumSquaredDeviations(x) / n));
    case EStat::VarS: return x.size() < 2 ? Err(EFormulaError::Div0) : Num(SumSquaredDeviations(x) / (n - 1));
    case EStat::StdS:
        return x.size() < 2 ? Err(EFormulaError::Div0) : Num(std::sqrt(SumSquaredDeviations(x) / (n - 1)));
    }
    // Reached only if kind holds a value outside the enumerators. A new enumerator without its own
    // case would end here as a value error.
    return Err(EFormulaError::Value);
}

// The kind is a template argument so that each instantiation is an ordinary function with the
// signature the table at the end stores.
template <EStat kind>
V Plain(Args args, Ctx)
{
    KV_NUMBERS(x, args);
    return Statistic(kind, x);
}

// Averages logarithms instead of multiplying the numbers, since a long product could overflow or
// underflow although the mean itself is representable. For 2 and 8 the logs add up to log 16, half
// of that is log 4, and the result is 4 up to rounding.
V GMean(Args args, Ctx)
{
    KV_NUMBERS(x, args);
    if (x.empty())
        return Err(EFormulaError::Div0);
    double logSum = 0;
    for (double v : x) {
        // The logarithm is finite only above 0, so one zero or negative number makes the whole
        // result a number error.
        if (v <= 0)
            return Err(EFormulaError::Num);
        logSum += std::log(v);
    }
    return Num(std::exp(logSum / double(x.size())));
}

// Divides the count by the sum of reciprocals: for 2 and 6 that is 2 / (1/2 + 1/6) = 3. Only
// positive numbers are accepted, which also rules out a division by zero and terms that cancel
// each other in the sum.
V HMean(Args args, Ctx)
{
    KV_NUMBERS(x, args);
    if (x.empty())
        return Err(EFormulaError::Div0);
    double sum = 0;
    for (double v : x) {
        if (v <= 0)
            return Err(EFormulaError::Num);
        sum += 1 / v;
    }
    return Num(double(x.size()) / sum);
}

V Msq(Args args, Ctx)
{
    KV_NUMBERS(x, args);
    if (x.empty())
        return Err(EFormulaError::Div0);
    double sum = 0;
    for (double v : x)
        sum += v * v;
    return Num(sum / double(x.size()));
}

// Takes the root of what Msq returns. An error from Msq, such as the one for an empty list, is no
// number and is handed on unchanged.
V Rms(Args args, Ctx context)
{
    V mean = Msq(args, context);
    return mean.IsNumber() ? Num(std::sqrt(mean.GetNumber())) : mean;
}

// Has no test for an empty list because nothing is divided; the sum is then 0.
V Ssq(Args args, Ctx)
{
    KV_NUMBERS(x, args);
    double sum = 0;
    for (double v : x)
        sum += v * v;
    return Num(sum);
}

V Sse(Args args, Ctx)
{
    KV_NUMBERS(x, args);
    return Num(SumSquaredDeviations(x));
}

// Compensated summation (Neumaier's form of Kahan's): the rounding error of each addition is kept
// apart and added at the end, so small numbers keep their digits beside large ones.
V VSum(Args args, Ctx)
{
    KV_NUMBERS(x, args);
    double sum = 0, carry = 0;
    for (double v : x) {
        const double t = sum + v;
        // The larger operand must come first in the subtraction, as only then does the difference
        // recover what t lost. With 1e16, 1 and -1e16, adding 1 leaves the sum at 1e16 and puts 1
        // into carry; the sum ends at 0 and the result is 1. A build that lets the compiler
        // reorder floating-point arithmetic would cancel the correction away.
        carry += std::fabs(sum) >= std::fabs(v) ? (sum - t) + v : (v - t) + sum;
        sum = t;
    }
    return Num(sum + carry);
}

V Median(Args args, Ctx)
{
    KV_NUMBERS(x, args);
    if (x.empty())
        return Err(EFormulaError::Num);
    std::sort(x.begin(), x.end());
    const std::size_t n = x.size();
    // For an odd count the middle element is taken: n = 5 gives x[2]. For an even count the two
    // middle ones are averaged: n = 4 uses x[1] and x[2]. Both picks rely on the sort above.
    return Num(n % 2 ? x[n / 2] : (x[n / 2 - 1] + x[n / 2]) / 2);
}

// The most frequent number; among equally frequent ones the smallest. #N/A when none repeats.
V Mode(Args args, Ctx)
{
    KV_NUMBERS(x, args);
    std::map<double, int> counts;
    for (double v : x)
        ++counts[v];
    int best = 1;
    double value = 0;
    for (const auto& [v, count] : counts)
        if (count > best) {
            best = count;
            value = v;
        }
    return best > 1 ? Num(value) : Err(EFormulaError::NA);
}

// Shared by Large and Small; k counts from 1 and equal numbers each take a place of their own. A
// fractional k is rounded up, so 1.2 asks for the second number.
V KthValue(Args args, bool largest)
{
    KV_NUMBERS(x, args.first(1));
    KV_NUMBER_ARG(k, 1);
    const long long index = static_cast<long long>(std::ceil(k));
    if (x.empty() || index < 1 || index > static_cast<long long>(x.size()))
        return Err(EFormulaError::Num);
    std::sort(x.begin(), x.end());
    // After the ascending sort the k-th smallest is at index - 1 and the k-th largest at size -
    // index. With five numbers and k = 2 these are x[1] and x[3].
    return Num(largest ? x[x.size() - std::size_t(index)] : x[std::size_t(index) - 1]);
}

V Large(Args args, Ctx) { return KthValue(args, true); }
V Small(Args args, Ctx) { return KthValue(args, false); }

// Linear interpolation between the closest ranks.
bool PercentileOf(std::vector<double> x, double p, double& result)
{
    // Returns before result is written, so callers may read result only when the function returned
    // true. The list is taken by value, so sorting it leaves the caller's order alone.
    if (x.empty() || p < 0 || p > 1)
        return false;
    std::sort(x.begin(), x.end());
    // Spreads p over the indexes 0 to size - 1. For 10, 20, 30, 40 and p = 0.5 the position is
    // 1.5, so low is 1, high is 2 and the result is 20 + 0.5 * 10 = 25.
    const double position = p * double(x.size() - 1);
    const std::size_t low = std::size_t(std::floor(position));
    // With p = 1 low is already the last index; the cap keeps high inside the list, and the
    // interpolation then adds 0.
    const std::size_t high = std::min(low + 1, x.size() - 1);
    result = x[low] + (position - double(low)) * (x[high] - x[low]);
    return true;
}

V Percentile(Args args, Ctx)
{
    KV_NUMBERS(x, args.first(1));
    KV_NUMBER_ARG(p, 1);
    double result;
    return PercentileOf(x, p, result) ? Num(result) : Err(EFormulaError::Num);
}

V Quartile(Args args, Ctx)
{
    KV_NUMBERS(x, args.first(1));
    KV_NUMBER_ARG(q, 1);
    // The fraction is dropped before the range test, so 1.9 counts as quartile 1, which is
    // percentile 0.25. Quartiles 0 and 4 give the minimum and the maximum.
    q = std::trunc(q);
    double result;
    if (q < 0 || q > 4 || !PercentileOf(x, q / 4, result))
        return Err(EFormulaError::Num);
    return Num(result);
}

// The rank of N among the numbers as a fraction from 0 to 1, interpolated between neighbours and
// cut to three decimals.
V PercentRank(Args args, Ctx)
{
    KV_NUMBERS(x, args.first(1));
    KV_NUMBER_ARG(value, 1);
    if (x.empty())
        return Err(EFormulaError::Num);
    std::sort(x.begin(), x.end());
    // Values outside the range of the list have no neighbours to interpolate between and give
    // #N/A. Past this test the loop below finds either an equal element or an enclosing pair.
    if (value < x.front() || value > x.back())
        return Err(EFormulaError::NA);
    // A single number would make the divisor n - 1 zero, so its rank is fixed at 1.
    if (x.size() == 1)
        return Num(1);
    const double n = double(x.size());
    double rank = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        // Stops at the first equal element, so a repeated number gets the rank of its lowest
        // position.
        if (x[i] == value) {
            rank = double(i) / (n - 1);
            break;
        }
        if (i + 1 < x.size() && x[i] < value && value < x[i + 1]) {
            // The divisor can't be 0, because the test above requires x[i] < value < x[i + 1]. For
            // 1, 2, 4, 5 and the value 3, i is 1 and the rank is (1 + 1/2) / 3 = 0.5.
            rank = (double(i) + (value - x[i]) / (x[i + 1] - x[i])) / (n - 1);
            break;
        }
    }
    // The small addend keeps a product that rounding left just below a whole number from losing a
    // full thousandth in the floor.
    return Num(std::floor(rank * 1000 + 1e-9) / 1000);
}

V Permut(Args args, Ctx)
{
    KV_NUMBER_ARGS(n, k);
    n = std::trunc(n);
    k = std::trunc(k);
    if (n < 0 || k < 0 || k > n)
        return Err(EFormulaError::Num);
    double product = 1;
    // Multiplies only the k largest factors instead of dividing two factorials, which would
    // overflow much sooner. For n = 5 and k = 2 it computes 4 * 5 = 20. The loop also ends once
    // the product is infinite, since further factors can't bring it back.
    for (double i = n - k + 1; i <= n && std::isfinite(product); ++i)
        product *= i;
    return Num(product);
}

// The position of E among the numbers: 1 for the largest unless O is given and not 0.
V Rank(Args args, Ctx)
{
    KV_NUMBER_ARG(value, 0);
    KV_NUMBERS(x, args.subspan(1, 1));
    KV_OPT_NUMBER_ARG(order, 2, 0);
    // The value must equal one of the numbers exactly; otherwise the result is #N/A and not the
    // place it would take.
    if (std::find(x.begin(), x.end(), value) == x.end())
        return Err(EFormulaError::NA);
    int rank = 1;
    // Counts the numbers strictly ahead of the value, so ties share a rank and the following rank
    // is skipped. In 10, 8, 8, 5 both 8s have rank 2 and 5 has rank 4. No sorting is needed.
    for (double v : x)
        if (order == 0 ? v > value : v < value)
            ++rank;
    return Num(rank);
}

// Fills both lists for functions that match elements by index. On true the sizes are equal and at
// least 2, so callers may divide by size - 1; on false error holds the result to return.
bool PairedNumbers(Args args, std::vector<double>& a, std::vector<double>& b, V& error)
{
    int ra, ca, rb, cb;
    if (!MatrixNumbers(args[0], a, ra, ca, error) || !MatrixNumbers(args[1], b, rb, cb, error))
        return false;
    if (a.size() != b.size() || a.size() < 2) {
        error = Err(EFormulaError::Value);
        return false;
    }
    return true;
}

V Corr(Args args, Ctx)
{
    std::vector<double> a, b;
    V error;
    if (!PairedNumbers(args, a, b, error))
        return error;
    const double ma = Mean(a), mb = Mean(b);
    double sab = 0, saa = 0, sbb = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        sab += (a[i] - ma) * (b[i] - mb);
        saa += (a[i] - ma) * (a[i] - ma);
        sbb += (b[i] - mb) * (b[i] - mb);
    }
    // If either list is constant its deviations are all 0 and the denominator would be 0. The test
    // comes before the division for that reason.
    if (saa == 0 || sbb == 0)
        return Err(EFormulaError::Div0);
    return Num(sab / std::sqrt(saa * sbb));
}

// FORECAST(X, KY, KX): the value at X of the least-squares line through the points (KX, KY).
V Forecast(Args args, Ctx)
{
    KV_NUMBER_ARG(x, 0);
    std::vector<double> ys, xs;
    V error;
    // The known Y values come before the X values in the argument list, so the output order here
    // matters: swapping ys and xs would fit the line the other way round.
    if (!PairedNumbers(args.subspan(1), ys, xs, error))
        return error;
    const double mx = Mean(xs), my = Mean(ys);
    double sxy = 0, sxx = 0;
    for (std::size_t i = 0; i < xs.size(); ++i) {
        sxy += (xs[i] - mx) * (ys[i] - my);
        sxx += (xs[i] - mx) * (xs[i] - mx);
    }
    if (sxx == 0)
        return Err(EFormulaError::Div0);
    // The line passes through the two means, so no intercept is needed. For the points (1, 2), (2,
    // 4), (3, 6) the means are 2 and 4 and the slope is 4 / 2 = 2; at X = 5 the result is 4 + 2 *
    // 3 = 10.
    return Num(my + sxy / sxx * (x - mx));
}

// Doubles the upper tail, which is enough because the distribution is symmetric; the sign of t
// therefore doesn't matter. The complement computes the tail directly and keeps digits that 1 -
// cdf would lose for a large t. degrees must be positive and may be fractional.
double StudentTwoTailed(double t, double degrees)
{
    boost::math::students_t dist(degrees);
    return 2 * boost::math::cdf(boost::math::complement(dist, std::fabs(t)));
}

// F(M, N, F): the probability that an F-distributed value with M and N degrees of freedom
// exceeds F.
V FDist(Args args, Ctx)
{
    KV_NUMBER_ARGS(m, n, f);
    // The degrees are tested before the distribution is built, as Boost's default policy throws
    // for degrees that aren't positive. Values from 1 up stay at least 1 after truncation.
    if (m < 1 || n < 1 || f < 0)
        return Err(EFormulaError::Num);
    boost::math::fisher_f dist(std::trunc(m), std::trunc(n));
    return Num(boost::math::cdf(boost::math::complement(dist, f)));
}

// T(N, T): the two-tailed probability of Student's t with N degrees of freedom at T.
V TDist(Args args, Ctx)
{
    KV_NUMBER_ARGS(n, t);
    if (n < 1)
        return Err(EFormulaError::Num);
    return Num(StudentTwoTailed(t, std::trunc(n)));
}

V FTest(Args args, Ctx)
{
    KV_NUMBERS(a, args.first(1));
    KV_NUMBERS(b, args.subspan(1, 1));
    if (a.size() < 2 || b.size() < 2)
        return Err(EFormulaError::Div0);
    const double va = SumSquaredDeviations(a) / double(a.size() - 1);
    const double vb = SumSquaredDeviations(b) / double(b.size() - 1);
    if (va == 0 || vb == 0)
        return Err(EFormulaError::Div0);
    boost::math::fisher_f dist(double(a.size() - 1), double(b.size() - 1));
    const double tail = boost::math::cdf(boost::math::complement(dist, va / vb));
    // Takes the smaller tail twice, so the result doesn't depend on which sample has the larger
    // variance and never exceeds 1.
    return Num(2 * std::min(tail, 1 - tail));
}

// TTEST(R, X): the two-tailed probability that the numbers of R have the mean X.
V TTest(Args args, Ctx)
{
    KV_NUMBERS(x, args.first(1));
    KV_NUMBER_ARG(mu, 1);
    if (x.size() < 2)
        return Err(EFormulaError::Div0);
    const double n = double(x.size());
    const double s = std::sqrt(SumSquaredDeviations(x) / (n - 1));
    // Equal numbers give a standard error of 0, by which the t value can't be divided.
    if (s == 0)
        return Err(EFormulaError::Div0);
    return Num(StudentTwoTailed((Mean(x) - mu) / (s / std::sqrt(n)), n - 1));
}

// Reduces the paired test to a one-sample test of the differences against the mean 0.
// PairedNumbers guarantees at least two pairs, so n - 1 is at least 1.
V PtTest(Args args, Ctx)
{
    std::vector<double> a, b;
    V error;
    if (!PairedNumbers(args, a, b, error))
        return error;
    std::vector<double> d(a.size());
    for (std::size_t i = 0; i < a.size(); ++i)
        d[i] = a[i] - b[i];
    const double n = double(d.size());
    const double s = std::sqrt(SumSquaredDeviations(d) / (n - 1));
    if (s == 0)
        return Err(EFormulaError::Div0);
    return Num(StudentTwoTailed(Mean(d) / (s / std::sqrt(n)), n - 1));
}

V TwoSampleTest(Args args, bool equalVariances)
{
    KV_NUMBERS(a, args.first(1));
    KV_NUMBERS(b, args.subspan(1, 1));
    if (a.size() < 2 || b.size() < 2)
        return Err(EFormulaError::Div0);
    const double na = double(a.size()), nb = double(b.size());
    const double va = SumSquaredDeviations(a) / (na - 1), vb = SumSquaredDeviations(b) / (nb - 1);
    double t, degrees;
    if (equalVariances) {
        // Weights each variance by its degrees of freedom, which treats both samples as estimates
        // of one common variance.
        const double pooled = ((na - 1) * va + (nb - 1) * vb) / (na + nb - 2);
        t = (Mean(a) - Mean(b)) / std::sqrt(pooled * (1 / na + 1 / nb));
        degrees = na + nb - 2;
    } else {
        const double qa = va / na, qb = vb / nb;
        t = (Mean(a) - Mean(b)) / std::sqrt(qa + qb);
        // The Welch-Satterthwaite approximation, which usually gives a fractional number of
        // degrees. With five numbers in each sample and equal variances it gives 8, the same as na
        // + nb - 2.
        degrees = (qa + qb) * (qa + qb) / (qa * qa / (na - 1) + qb * qb / (nb - 1));
    }
    // If both samples are constant, the division above gives infinity or NaN. This test must come
    // before StudentTwoTailed, because degrees is then NaN as well in the unequal case.
    if (!std::isfinite(t))
        return Err(EFormulaError::Div0);
    return Num(StudentTwoTailed(t, degrees));
}

V TTest2Ev(Args args, Ctx) { return TwoSampleTest(args, true); }
V TTest2Uv(Args args, Ctx) { return TwoSampleTest(args, false); }

V Erf(Args args, Ctx)
{
    KV_NUMBER_ARG(lower, 0);
    // An empty second argument counts as one left out and selects the form that integrates from 0
    // to lower.
    if (args.size() < 2 || Scalar(args[1]).IsEmpty())
        return Num(std::erf(lower));
    KV_NUMBER_ARG(upper, 1);
    return Num(std::erf(upper) - std::erf(lower));
}

V Erfc(Args args, Ctx)
{
    KV_NUMBER_ARG(x, 0);
    // Calls erfc directly, because 1 - erf(x) is 0 in double precision once x is large, for
    // instance at 10, where the true value is still positive.
    return Num(std::erfc(x));
}

// The conditional functions take the numbers of their leading arguments where the last argument,
// the condition, holds: a range of the same size whose cells are true (non-zero), or a criterion
// text such as ">100", "<=5", "<>0" or "7" that each number is compared with.
bool MatchesCriterion(double x, const std::string& criterion, bool& valid)
{
    // The two-character operators must stand before "<", ">" and "=". Otherwise "<=5" would match
    // "<" and leave "=5" as the number.
    static const char* const operators[] = {"<=", ">=", "<>", "<", ">", "="};
    std::string op;
    std::string rest = criterion;
    for (const char* candidate : operators)
        if (rest.rfind(candidate, 0) == 0) {
            op = candidate;
            rest = rest.substr(op.size());
            break;
        }
    double y = 0;
    V error;
    // valid tells a criterion without a readable number apart from a comparison that fails, since
    // the return value is false in both cases.
    valid = ToNumber(V::Text(rest), y, error);
    if (!valid)
        return false;
    if (op == "<=") return x <= y;
    if (op == ">=") return x >= y;
    if (op == "<>") return x != y;
    if (op == "<") return x < y;
    if (op == ">") return x > y;
    // Covers "=" and a criterion without an operator, so "7" and "=7" select the same numbers.
    return x == y;
}

template <EStat kind>
V Conditional(Args args, Ctx)
{
    const V& condition = args.back();
    const Args data = args.first(args.size() - 1);
    std::vector<double> chosen;
    // A matrix of one cell holding text is taken as a criterion, not as a range of conditions. A
    // single cell holding anything else stays a range and must pair with exactly one data cell.
    if (condition.IsMatrix() && !(condition.GetMatrix().rows == 1 && condition.GetMatrix().columns == 1 &&
                                  condition.GetMatrix().cells[0].IsText())) {
        // A range of conditions pairs with the cells of the data ranges, in reading order.
        const auto& flags = condition.GetMatrix().cells;
        // The index runs on across all data ranges, so the flags must cover their cells together:
        // two ranges of three cells need six flags.
        std::size_t index = 0;
        for (const V& arg : data) {
            if (!arg.IsMatrix())
                return Err(EFormulaError::Value);
            for (const V& cell : arg.GetMatrix().cells) {
                if (index >= flags.size())
                    return Err(EFormulaError::Value);
                const V& flag = flags[index++];
                // The flag is examined before its data cell, so its error wins when both hold one.
                // An error in a data cell is returned even where the flag is false.
                if (flag.IsError())
                    return flag;
                if (cell.IsError())
                    return cell;
                // Text and empty cells are passed over on either side, but they have already used
                // up their flag, so later pairs stay aligned.
                if (cell.IsNumber() && (flag.IsNumber() || flag.IsBoolean()) && flag.GetNumber() != 0)
                    chosen.push_back(cell.GetNumber());
            }
        }
        // Flags left over mean that the sizes differ, which is an error just like running out of
        // flags in the loop.
        if (index != flags.size())
            return Err(EFormulaError::Value);
    } else {
        std::string criterion;
        V error;
        if (!ToText(condition, criterion, error))
            return error;
        KV_NUMBERS(x, data);
        for (double v : x) {
            bool valid = true;
            if (MatchesCriterion(v, criterion, valid))
                chosen.push_back(v);
            if (!valid)
                return Err(EFormulaError::Value);
        }
    }
    // The chosen list may be empty; Statistic then gives 0 for the count, sum, maximum and
    // minimum, and a division error for the other kinds.
    return Statistic(kind, chosen);
}

// Binds each worksheet name to its function, with the smallest and largest argument counts between
// them; -1 stands with the functions that take a list of any length. Functions index args without
// a test of their own, so the smallest count must cover each argument they read unconditionally.
const CFormulaFunction kFunctions[] = {
    {"AVG", 1, -1, Plain<EStat::Avg>},
    {"CORR", 2, 2, Corr},
    {"F", 3, 3, FDist},
    {"ERF", 1, 2, Erf},
    {"ERFC", 1, 1, Erfc},
    {"FORECAST", 3, 3, Forecast},
    {"FTEST", 2, 2, FTest},
    {"GMEAN", 1, -1, GMean},
    {"HMEAN", 1, -1, HMean},
    {"LARGE", 2, 2, Large},
    {"MAX", 1, -1, Plain<EStat::Max>},
    {"MEDIAN", 1, -1, Median},
    {"MIN", 1, -1, Plain<EStat::Min>},
    {"MODE", 1, -1, Mode},
    {"MSQ", 1, -1, Msq},
    {"PERCENTILE", 2, 2, Percentile},
    {"PERCENTRANK", 2, 2, PercentRank},
    {"PERMUT", 2, 2, Permut},
    {"PTTEST", 2, 2, PtTest},
    {"QUARTILE", 2, 2, Quartile},
    {"RANK", 2, 3, Rank},
    {"RMS", 1, -1, Rms},
    {"SMALL", 2, 2, Small},
    {"SSE", 1, -1, Sse},
    {"SSQ", 1, -1, Ssq},
    {"STD", 1, -1, Plain<EStat::Std>},
    {"STDS", 1, -1, Plain<EStat::StdS>},
    {"T", 2, 2, TDist},
    {"TTEST", 2, 2, TTest},
    {"TTEST2EV", 2, 2, TTest2Ev},
    {"TTEST2UV", 2, 2, TTest2Uv},
    {"VAR", 1, -1, Plain<EStat::Var>},
    {"VARS", 1, -1, Plain<EStat::VarS>},
    {"VSUM", 1, -1, VSum},
    {"CAVG", 2, -1, Conditional<EStat::Avg>},
    {"CCOUNT", 2, -1, Conditional<EStat::Count>},
    {"CMAX", 2, -1, Conditional<EStat::Max>},
    {"CMIN", 2, -1, Conditional<EStat::Min>},
    {"CSTD", 2, -1, Conditional<EStat::Std>},
    {"CSTDS", 2, -1, Conditional<EStat::StdS>},
    {"CSUM", 2, -1, Conditional<EStat::Sum>},
    {"CVAR", 2, -1, Conditional<EStat::Var>},
    {"CVARS", 2, -1, Conditional<EStat::VarS>},
};

} // namespace

// The table has static storage, so the returned span stays valid while the program runs.
std::span<const CFormulaFunction> StatisticsFunctions() { return kFunctions; }

} // namespace formula
