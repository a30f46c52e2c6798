// Financial worksheet functions. Dates are day serials; B is the day-count basis (0 US 30/360,
// 1 actual/actual, 2 actual/360, 3 actual/365, 4 European 30/360). Annuities (FV, PV, PMT, TERM,
// RATE, CTERM) give positive amounts; the payment-schedule functions (IPMT, PPMT, CUMIPMT,
// CUMPRINC) keep the sign convention of cash paid out being negative.

#include <algorithm>
#include <cmath>
#include <functional>

#include "grid/FormulaFunctionsCommon.h"

namespace formula {
namespace {

#define KV_DAY_ARG(var, i)                                                                         \
    KV_NUMBER_ARG(var##Serial, i);                                                                 \
    if (var##Serial < 0)                                                                           \
        return Err(EFormulaError::Num);                                                            \
    const long long var = static_cast<long long>(std::floor(var##Serial));
#define KV_BASIS_ARG(var, i)                                                                       \
    KV_OPT_NUMBER_ARG(var##Number, i, 0);                                                          \
    const int var = int(std::trunc(var##Number));                                                  \
    if (var < 0 || var > 4)                                                                        \
        return Err(EFormulaError::Num);

double YearFrac(long long start, long long end, int basis)
{
    double fraction = 0;
    YearFraction(start, end, basis, fraction);
    return fraction;
}

// Solves f(x) = 0 from a guess by Newton's method with a numeric derivative, then by bisection
// over a wide bracket when Newton does not settle.
bool Solve(const std::function<double(double)>& f, double guess, double& root, double low = -0.999999, double high = 1e4)
{
    double x = guess;
    for (int i = 0; i < 100; ++i) {
        const double fx = f(x);
        if (!std::isfinite(fx))
            break;
        if (std::fabs(fx) < 1e-12) {
            root = x;
            return true;
        }
        const double h = std::max(1e-7, std::fabs(x) * 1e-7);
        const double derivative = (f(x + h) - fx) / h;
        if (derivative == 0 || !std::isfinite(derivative))
            break;
        const double next = x - fx / derivative;
        if (std::fabs(next - x) < 1e-13 * std::max(1.0, std::fabs(x))) {
            root = next;
            return std::fabs(f(next)) < 1e-7;
        }
        x = next;
    }
    double fl = f(low), fh = f(high);
    if (!std::isfinite(fl) || !std::isfinite(fh) || fl * fh > 0)
        return false;
    for (int i = 0; i < 300; ++i) {
        const double mid = (low + high) / 2;
        const double fm = f(mid);
        if ((fm < 0) == (fl < 0)) {
            low = mid;
            fl = fm;
        } else
            high = mid;
    }
    root = (low + high) / 2;
    return true;
}

// Payment, future value and interest of a loan: pv now, fv at the end, type 1 paying at the
// start of each period.
double Payment(double r, double n, double pv, double fv, int type)
{
    if (r == 0)
        return -(pv + fv) / n;
    const double term = std::pow(1 + r, n);
    const double payment = -(fv * r / (term - 1) + pv * r / (1 - 1 / term));
    return type ? payment / (1 + r) : payment;
}

double FutureValue(double r, double n, double payment, double pv, int type)
{
    if (r == 0)
        return -(pv + payment * n);
    const double term = std::pow(1 + r, n);
    return -(pv * term + payment * (type ? 1 + r : 1) * (term - 1) / r);
}

double InterestPayment(double r, double period, double n, double pv, double fv, int type)
{
    const double payment = Payment(r, n, pv, fv, type);
    double interest;
    if (period == 1)
        interest = type ? 0 : -pv;
    else if (type)
        interest = FutureValue(r, period - 2, payment, pv, 1) - payment;
    else
        interest = FutureValue(r, period - 1, payment, pv, 0);
    return interest * r;
}

// IPMT and PPMT(R, PER, N, PV, FV[, TYPE]): the interest, or the principal, of one payment.
template <bool principal>
V PeriodPayment(Args args, Ctx)
{
    KV_NUMBER_ARGS(r, period, n, pv, fv);
    KV_OPT_NUMBER_ARG(type, 5, 0);
    if (n <= 0 || period < 1 || period > n)
        return Err(EFormulaError::Num);
    const double interest = InterestPayment(r, period, n, pv, fv, type != 0);
    return Num(principal ? Payment(r, n, pv, fv, type != 0) - interest : interest);
}

V Cumulative(Args args, bool interest)
{
    KV_NUMBER_ARGS(r, n, pv, start, end, type);
    start = std::trunc(start);
    end = std::trunc(end);
    // A schedule longer than any loan would only keep the sheet busy.
    if (r <= 0 || n <= 0 || pv <= 0 || start < 1 || end < start || end > n || end - start > 1e6 ||
        (type != 0 && type != 1))
        return Err(EFormulaError::Num);
    const double payment = Payment(r, n, pv, 0, int(type));
    double sum = 0;
    for (double p = start; p <= end; ++p) {
        const double i = InterestPayment(r, p, n, pv, 0, int(type));
        sum += interest ? i : payment - i;
    }
    return Num(sum);
}

V CumIpmt(Args args, Ctx) { return Cumulative(args, true); }
V CumPrinc(Args args, Ctx) { return Cumulative(args, false); }

// FV(P, R, N): what N payments of P grow to at the rate R; PV(P, R, N): what they are worth now.
template <bool future>
V Annuity(Args args, Ctx)
{
    KV_NUMBER_ARGS(p, r, n);
    if (r == 0)
        return Num(p * n);
    if (r <= -1)
        return Err(EFormulaError::Num);
    return Num(future ? p * (std::pow(1 + r, n) - 1) / r : p * (1 - std::pow(1 + r, -n)) / r);
}

// PMT(PV, R, N): the payment that pays off PV in N periods at the rate R.
V Pmt(Args args, Ctx)
{
    KV_NUMBER_ARGS(pv, r, n);
    if (n == 0)
        return Err(EFormulaError::Div0);
    if (r == 0)
        return Num(pv / n);
    if (r <= -1)
        return Err(EFormulaError::Num);
    return Num(pv * r / (1 - std::pow(1 + r, -n)));
}

// RATE(FV, PV, N): the rate per period that grows PV to FV in N periods.
V Rate(Args args, Ctx)
{
    KV_NUMBER_ARGS(fv, pv, n);
    if (n == 0 || pv == 0 || fv / pv < 0)
        return Err(EFormulaError::Num);
    return Num(std::pow(fv / pv, 1 / n) - 1);
}

// TERM(P, R, FV): the number of payments of P at the rate R that reach FV.
V Term(Args args, Ctx)
{
    KV_NUMBER_ARGS(p, r, fv);
    if (p == 0)
        return Err(EFormulaError::Div0);
    if (r == 0)
        return Num(fv / p);
    if (r <= -1 || 1 + fv * r / p <= 0)
        return Err(EFormulaError::Num);
    return Num(std::log(1 + fv * r / p) / std::log(1 + r));
}

// CTERM(R, FV, PV): the periods that PV needs to grow to FV at the rate R.
V CTerm(Args args, Ctx)
{
    KV_NUMBER_ARGS(r, fv, pv);
    if (r <= 0 || pv == 0 || fv / pv <= 0)
        return Err(EFormulaError::Num);
    return Num(std::log(fv / pv) / std::log(1 + r));
}

V FvSchedule(Args args, Ctx)
{
    KV_NUMBER_ARG(p, 0);
    KV_NUMBERS(rates, args.subspan(1));
    for (double r : rates)
        p *= 1 + r;
    return Num(p);
}

// EFFECT(R, N) turns a nominal yearly rate compounded N times into the effective one; NOMINAL back.
template <bool effective>
V CompoundedRate(Args args, Ctx)
{
    KV_NUMBER_ARGS(rate, periods);
    periods = std::trunc(periods);
    if (rate <= 0 || periods < 1)
        return Err(EFormulaError::Num);
    return Num(effective ? std::pow(1 + rate / periods, periods) - 1 : periods * (std::pow(1 + rate, 1 / periods) - 1));
}

// DOLLARDE(X, F) reads the fraction of X as counted in F-ths into a decimal one; DOLLARFR back.
template <bool toDecimal>
V DollarFraction(Args args, Ctx)
{
    KV_NUMBER_ARGS(x, f);
    f = std::trunc(f);
    if (f < 1)
        return Err(EFormulaError::Div0);
    const double whole = std::trunc(x);
    const double scale = std::pow(10.0, std::ceil(std::log10(f)));
    const double part = x - whole;
    return Num(whole + (toDecimal ? part * scale / f : part * f / scale));
}

// Depreciation.
V Sln(Args args, Ctx)
{
    KV_NUMBER_ARGS(cost, salvage, life);
    if (life == 0)
        return Err(EFormulaError::Div0);
    return Num((cost - salvage) / life);
}

V Syd(Args args, Ctx)
{
    KV_NUMBER_ARGS(cost, salvage, life, period);
    if (life <= 0 || period < 1 || period > life)
        return Err(EFormulaError::Num);
    return Num((cost - salvage) * (life - period + 1) * 2 / (life * (life + 1)));
}

// Fixed-declining balance with the rate rounded to three decimals; M months in the first year.
V Db(Args args, Ctx)
{
    KV_NUMBER_ARGS(cost, salvage, life, period);
    KV_OPT_NUMBER_ARG(months, 4, 12);
    life = std::trunc(life);
    period = std::trunc(period);
    if (cost <= 0 || salvage < 0 || life < 1 || life > 10000 || period < 1 || months < 1 || months > 12 ||
        period > life + (months < 12 ? 1 : 0))
        return Err(EFormulaError::Num);
    const double rate = std::round((1 - std::pow(salvage / cost, 1 / life)) * 1000) / 1000;
    double total = cost * rate * months / 12;
    double depreciation = total;
    for (int p = 2; p <= int(period); ++p) {
        depreciation = p == int(life) + 1 ? (cost - total) * rate * (12 - months) / 12 : (cost - total) * rate;
        total += depreciation;
    }
    return Num(depreciation);
}

// The double-declining balance of each whole period, switching to straight line where that is
// more, never below the salvage value.
std::vector<double> DecliningSchedule(double cost, double salvage, double life, bool switchToLine)
{
    std::vector<double> schedule;
    double book = cost;
    const int periods = int(std::ceil(life));
    for (int i = 1; i <= periods; ++i) {
        double depreciation = book * 2 / life;
        if (switchToLine)
            depreciation = std::max(depreciation, (book - salvage) / (life - (i - 1)));
        depreciation = std::max(0.0, std::min(depreciation, book - salvage));
        schedule.push_back(depreciation);
        book -= depreciation;
    }
    return schedule;
}

V Ddb(Args args, Ctx)
{
    KV_NUMBER_ARGS(cost, salvage, life, period);
    if (cost < 0 || salvage < 0 || life < 1 || life > 10000 || period < 1 || period > life)
        return Err(EFormulaError::Num);
    const auto schedule = DecliningSchedule(cost, salvage, life, false);
    return Num(schedule[std::size_t(std::ceil(period)) - 1]);
}

// VDB(C, S, L, S, E): the depreciation from period start to period end, parts of periods
// counting in proportion.
V Vdb(Args args, Ctx)
{
    KV_NUMBER_ARGS(cost, salvage, life, start, end);
    if (cost < 0 || salvage < 0 || life < 1 || life > 10000 || start < 0 || end < start || end > life)
        return Err(EFormulaError::Num);
    const auto schedule = DecliningSchedule(cost, salvage, life, true);
    double sum = 0;
    for (std::size_t i = 0; i < schedule.size(); ++i) {
        const double overlap = std::min(end, double(i + 1)) - std::max(start, double(i));
        if (overlap > 0)
            sum += schedule[i] * overlap;
    }
    return Num(sum);
}

// Cash flows.
double PresentValue(const std::vector<double>& flows, double r)
{
    double sum = 0, factor = 1;
    for (double flow : flows) {
        sum += flow / factor;
        factor *= 1 + r;
    }
    return sum;
}

V Irr(Args args, Ctx)
{
    KV_NUMBERS(flows, args.first(1));
    KV_OPT_NUMBER_ARG(guess, 1, 0.1);
    if (flows.size() < 2)
        return Err(EFormulaError::Num);
    double root;
    if (!Solve([&](double r) { return PresentValue(flows, r); }, guess, root))
        return Err(EFormulaError::Num);
    return Num(root);
}

V Mirr(Args args, Ctx)
{
    KV_NUMBERS(flows, args.first(1));
    KV_NUMBER_ARG(financeRate, 1);
    KV_NUMBER_ARG(reinvestRate, 2);
    const double n = double(flows.size());
    std::vector<double> positive, negative;
    for (double flow : flows) {
        positive.push_back(flow > 0 ? flow : 0);
        negative.push_back(flow < 0 ? flow : 0);
    }
    const double pvNegative = PresentValue(negative, financeRate);
    const double fvPositive = PresentValue(positive, reinvestRate) * std::pow(1 + reinvestRate, n - 1);
    if (n < 2 || pvNegative == 0 || fvPositive == 0)
        return Err(EFormulaError::Div0);
    return Num(std::pow(-fvPositive / pvNegative, 1 / (n - 1)) - 1);
}

bool DatedFlows(Args args, std::vector<double>& values, std::vector<double>& dates, V& error)
{
    if (!CollectNumbers(args.first(1), values, error) || !CollectNumbers(args.subspan(1, 1), dates, error))
        return false;
    if (values.size() != dates.size() || values.empty()) {
        error = Err(EFormulaError::Num);
        return false;
    }
    return true;
}

double DatedPresentValue(const std::vector<double>& values, const std::vector<double>& dates, double r)
{
    double sum = 0;
    for (std::size_t i = 0; i < values.size(); ++i)
        sum += values[i] / std::pow(1 + r, (dates[i] - dates[0]) / 365);
    return sum;
}

V Xnpv(Args args, Ctx)
{
    KV_NUMBER_ARG(r, 0);
    std::vector<double> values, dates;
    V error;
    if (!DatedFlows(args.subspan(1), values, dates, error))
        return error;
    if (r <= -1)
        return Err(EFormulaError::Num);
    return Num(DatedPresentValue(values, dates, r));
}

V Xirr(Args args, Ctx)
{
    KV_NUMBER_ARG(guess, 0);
    std::vector<double> values, dates;
    V error;
    if (!DatedFlows(args.subspan(1), values, dates, error))
        return error;
    double root;
    if (!Solve([&](double r) { return DatedPresentValue(values, dates, r); }, guess, root))
        return Err(EFormulaError::Num);
    return Num(root);
}

// Coupon dates: counted back from maturity by whole periods; a maturity on a month's last day keeps
// its coupons on last days.
struct CCoupons
{
    long long previous = 0, next = 0;
    int count = 0;
};

long long CouponDate(long long maturity, int periodsBack, int frequency)
{
    const long long date = AddMonths(maturity, -periodsBack * (12 / frequency));
    long long year;
    unsigned month, day;
    CivilFromDays(maturity, year, month, day);
    if (int(day) != DaysInMonth(year, month))
        return date;
    CivilFromDays(date, year, month, day);
    return DaysFromCivil(year, month, unsigned(DaysInMonth(year, month)));
}

CCoupons CouponsOf(long long settlement, long long maturity, int frequency)
{
    CCoupons coupons;
    int k = 0;
    while (CouponDate(maturity, k + 1, frequency) > settlement)
        ++k;
    coupons.next = CouponDate(maturity, k, frequency);
    coupons.previous = CouponDate(maturity, k + 1, frequency);
    coupons.count = k + 1;
    return coupons;
}

double DaysBetween(long long from, long long to, int basis)
{
    if (basis == 0)
        return Days360(from, to, E360Method::UsBasis0);
    if (basis == 4)
        return Days360(from, to, E360Method::European);
    return double(to - from);
}

double PeriodDays(const CCoupons& coupons, int frequency, int basis)
{
    if (basis == 1)
        return double(coupons.next - coupons.previous);
    return (basis == 3 ? 365.0 : 360.0) / frequency;
}

struct CBondArgs
{
    long long settlement, maturity;
    int frequency, basis;
};

#define KV_FREQUENCY_ARG(var, i)                                                                   \
    KV_NUMBER_ARG(var##Number, i);                                                                 \
    const int var = int(std::trunc(var##Number));                                                  \
    if (var != 1 && var != 2 && var != 4)                                                          \
        return Err(EFormulaError::Num);
#define KV_BOND_ARGS(var, si, mi, fi, bi)                                                          \
    KV_DAY_ARG(var##S, si);                                                                        \
    KV_DAY_ARG(var##M, mi);                                                                        \
    KV_FREQUENCY_ARG(var##F, fi);                                                                  \
    KV_BASIS_ARG(var##B, bi);                                                                      \
    if (var##S >= var##M)                                                                          \
        return Err(EFormulaError::Num);                                                            \
    const CBondArgs var{var##S, var##M, var##F, var##B};

enum class ECoupon { DayBs, Days, Ncd, Num, Pcd };

template <ECoupon kind>
V Coupon(Args args, Ctx)
{
    KV_BOND_ARGS(bond, 0, 1, 2, 3);
    const CCoupons coupons = CouponsOf(bond.settlement, bond.maturity, bond.frequency);
    switch (kind) {
    case ECoupon::DayBs: return Num(DaysBetween(coupons.previous, bond.settlement, bond.basis));
    case ECoupon::Days: return Num(PeriodDays(coupons, bond.frequency, bond.basis));
    case ECoupon::Ncd: return Num(double(coupons.next));
    case ECoupon::Num: return Num(coupons.count);
    case ECoupon::Pcd: return Num(double(coupons.previous));
    }
    return Err(EFormulaError::Value);
}

// The clean price per 100 of face value of a bond paying a coupon rate at the frequency.
double BondPrice(const CBondArgs& bond, double rate, double yield, double redemption)
{
    const CCoupons coupons = CouponsOf(bond.settlement, bond.maturity, bond.frequency);
    const double e = PeriodDays(coupons, bond.frequency, bond.basis);
    const double a = DaysBetween(coupons.previous, bond.settlement, bond.basis);
    const double dsc = (bond.basis == 0 || bond.basis == 4) ? e - a : double(coupons.next - bond.settlement);
    const double coupon = 100 * rate / bond.frequency;
    const double y = yield / bond.frequency;
    if (coupons.count == 1)
        return (redemption + coupon) / (1 + dsc / e * y) - a / e * coupon;
    double price = redemption / std::pow(1 + y, coupons.count - 1 + dsc / e);
    for (int k = 1; k <= coupons.count; ++k)
        price += coupon / std::pow(1 + y, k - 1 + dsc / e);
    return price - coupon * a / e;
}

double MacaulayDuration(const CBondArgs& bond, double rate, double yield)
{
    const CCoupons coupons = CouponsOf(bond.settlement, bond.maturity, bond.frequency);
    const double e = PeriodDays(coupons, bond.frequency, bond.basis);
    const double a = DaysBetween(coupons.previous, bond.settlement, bond.basis);
    const double dsc = (bond.basis == 0 || bond.basis == 4) ? e - a : double(coupons.next - bond.settlement);
    const double coupon = 100 * rate / bond.frequency;
    const double y = yield / bond.frequency;
    double weighted = 0, total = 0;
    for (int k = 1; k <= coupons.count; ++k) {
        const double t = k - 1 + dsc / e;
        const double flow = coupon + (k == coupons.count ? 100 : 0);
        const double value = flow / std::pow(1 + y, t);
        weighted += t * value;
        total += value;
    }
    return weighted / total / bond.frequency;
}

// The price of a bond at a yield, or the yield at a price: args[at] is the yield or the price,
// args[at - 1] the coupon rate, args[at + 1] the redemption.
template <bool yield>
V PriceOrYield(const std::function<double(double rate, double y, double redemption)>& priceAt, Args args, int at)
{
    KV_NUMBER_ARG(rate, at - 1);
    KV_NUMBER_ARG(given, at);
    KV_NUMBER_ARG(redemption, at + 1);
    if (rate < 0 || (yield ? given <= 0 : given < 0) || redemption <= 0)
        return Err(EFormulaError::Num);
    if (!yield)
        return Num(priceAt(rate, given, redemption));
    double root;
    if (!Solve([&](double y) { return priceAt(rate, y, redemption) - given; }, rate > 0 ? rate : 0.05, root, 0, 10))
        return Err(EFormulaError::Num);
    return Num(root);
}

// PRICE(S, M, R, Y, RD, F[, B]); YIELD the same with the price PR in place of Y.
template <bool yield>
V BondPriceOrYield(Args args, Ctx)
{
    KV_BOND_ARGS(bond, 0, 1, 5, 6);
    return PriceOrYield<yield>([&](double r, double y, double rd) { return BondPrice(bond, r, y, rd); }, args, 3);
}

// DURATION(S, M, R, Y, F[, B]); MDURATION the modified duration.
template <bool modified>
V BondDuration(Args args, Ctx)
{
    KV_BOND_ARGS(bond, 0, 1, 4, 5);
    KV_NUMBER_ARG(rate, 2);
    KV_NUMBER_ARG(yield, 3);
    if (rate < 0 || yield < 0)
        return Err(EFormulaError::Num);
    const double duration = MacaulayDuration(bond, rate, yield);
    return Num(modified ? duration / (1 + yield / bond.frequency) : duration);
}

// A bond with an odd first period from issue to the first coupon, short or long.
struct COddFirst
{
    CBondArgs bond;
    long long issue, firstCoupon;
};

// The odd period is cut into quasi-coupon periods counted back from the first coupon; the earliest
// holds the issue. Its coupon is the sum of each quasi period's share after the issue, the accrued
// interest the share before the settlement; the settlement's quasi period gives the discounting.
double OddFirstPrice(const COddFirst& odd, double rate, double yield, double redemption)
{
    const CBondArgs& bond = odd.bond;
    int quasiPeriods = 1;
    while (CouponDate(odd.firstCoupon, quasiPeriods, bond.frequency) > odd.issue)
        ++quasiPeriods;
    double share = 0, accrued = 0, toFirstCoupon = 0;
    for (int k = quasiPeriods; k >= 1; --k) {
        const CCoupons quasi{CouponDate(odd.firstCoupon, k, bond.frequency),
                             CouponDate(odd.firstCoupon, k - 1, bond.frequency), 1};
        const double length = PeriodDays(quasi, bond.frequency, bond.basis);
        const long long from = std::max(quasi.previous, odd.issue);
        share += DaysBetween(from, quasi.next, bond.basis) / length;
        if (bond.settlement > from)
            accrued += DaysBetween(from, std::min(bond.settlement, quasi.next), bond.basis) / length;
        if (bond.settlement >= quasi.previous && bond.settlement < quasi.next)
            toFirstCoupon = k - 1 + DaysBetween(bond.settlement, quasi.next, bond.basis) / length;
    }
    const int n = odd.firstCoupon < bond.maturity ? CouponsOf(odd.firstCoupon, bond.maturity, bond.frequency).count : 0;
    const double coupon = 100 * rate / bond.frequency;
    const double y = 1 + yield / bond.frequency;
    double price = redemption / std::pow(y, n + toFirstCoupon) + coupon * share / std::pow(y, toFirstCoupon);
    for (int k = 1; k <= n; ++k)
        price += coupon / std::pow(y, k + toFirstCoupon);
    return price - coupon * accrued;
}

// ODDFPRICE(S, M, I, FC, R, Y, RD, F[, B]); ODDFYIELD the same with the price PR in place of Y.
bool ReadOddFirst(Args args, COddFirst& odd, V& error)
{
    double s, m, i, fc, f, b = 0;
    if (!ToNumber(args[0], s, error) || !ToNumber(args[1], m, error) || !ToNumber(args[2], i, error) ||
        !ToNumber(args[3], fc, error) || !ToNumber(args[7], f, error) ||
        (args.size() > 8 && !ToNumber(args[8], b, error)))
        return false;
    odd.bond = {static_cast<long long>(s), static_cast<long long>(m), int(f), int(b)};
    odd.issue = static_cast<long long>(i);
    odd.firstCoupon = static_cast<long long>(fc);
    const bool valid = (odd.bond.frequency == 1 || odd.bond.frequency == 2 || odd.bond.frequency == 4) && b >= 0 &&
                       b <= 4 && odd.issue >= 0 && odd.issue < odd.bond.settlement &&
                       odd.bond.settlement < odd.firstCoupon && odd.firstCoupon <= odd.bond.maturity;
    if (!valid)
        error = Err(EFormulaError::Num);
    return valid;
}

template <bool yield>
V OddFirstPriceOrYield(Args args, Ctx)
{
    COddFirst odd;
    V error;
    if (!ReadOddFirst(args, odd, error))
        return error;
    return PriceOrYield<yield>([&](double r, double y, double rd) { return OddFirstPrice(odd, r, y, rd); }, args, 5);
}

// Securities paying interest at maturity or sold at a discount.
V AccrInt(Args args, Ctx)
{
    KV_DAY_ARG(issue, 0);
    KV_DAY_ARG(firstInterest, 1);
    KV_DAY_ARG(settlement, 2);
    KV_NUMBER_ARG(rate, 3);
    KV_NUMBER_ARG(par, 4);
    KV_FREQUENCY_ARG(frequency, 5);
    KV_BASIS_ARG(basis, 6);
    (void)firstInterest;
    (void)frequency;
    if (rate <= 0 || par <= 0 || issue >= settlement)
        return Err(EFormulaError::Num);
    return Num(par * rate * YearFrac(issue, settlement, basis));
}

V AccrIntM(Args args, Ctx)
{
    KV_DAY_ARG(issue, 0);
    KV_DAY_ARG(settlement, 1);
    KV_NUMBER_ARG(rate, 2);
    KV_NUMBER_ARG(par, 3);
    KV_BASIS_ARG(basis, 4);
    if (rate <= 0 || par <= 0 || issue >= settlement)
        return Err(EFormulaError::Num);
    return Num(par * rate * YearFrac(issue, settlement, basis));
}

#define KV_SECURITY_ARGS(basisIndex)                                                               \
    KV_DAY_ARG(settlement, 0);                                                                     \
    KV_DAY_ARG(maturity, 1);                                                                       \
    KV_BASIS_ARG(basis, basisIndex);                                                               \
    if (settlement >= maturity)                                                                    \
        return Err(EFormulaError::Num);                                                            \
    const double years = YearFrac(settlement, maturity, basis);

// DISC(S, M, PR, RD[, B]), INTRATE(S, M, INV, RD[, B]), PRICEDISC(S, M, D, RD[, B]) and
// RECEIVED(S, M, INV, D[, B]): two positive amounts and the years between settlement and maturity.
// A formula answers NaN where its amounts allow no result, which Num turns into the error.
using SecurityFormula = double (*)(double first, double second, double years);

template <SecurityFormula formula>
V DiscountSecurity(Args args, Ctx)
{
    KV_SECURITY_ARGS(4);
    KV_NUMBER_ARG(first, 2);
    KV_NUMBER_ARG(second, 3);
    if (first <= 0 || second <= 0)
        return Err(EFormulaError::Num);
    return Num(formula(first, second, years));
}

double DiscountRate(double price, double redemption, double years) { return (redemption - price) / redemption / years; }
double InterestRate(double investment, double redemption, double years)
{
    return (redemption - investment) / investment / years;
}
double DiscountedPrice(double discount, double redemption, double years) { return redemption * (1 - discount * years); }
double AmountReceived(double investment, double discount, double years)
{
    return discount * years >= 1 ? std::nan("") : investment / (1 - discount * years);
}

// PRICEMAT(S, M, I, R, Y[, B]) and YIELDMAT(S, M, I, R, PR[, B]) of a security paying its interest
// at maturity.
template <bool yield>
V AtMaturity(Args args, Ctx)
{
    KV_SECURITY_ARGS(5);
    KV_DAY_ARG(issue, 2);
    KV_NUMBER_ARG(rate, 3);
    KV_NUMBER_ARG(given, 4);
    if (rate < 0 || (yield ? given <= 0 : given < 0) || issue > settlement)
        return Err(EFormulaError::Num);
    const double issueToMaturity = YearFrac(issue, maturity, basis);
    const double issueToSettlement = YearFrac(issue, settlement, basis);
    if (!yield)
        return Num((100 + issueToMaturity * rate * 100) / (1 + years * given) - issueToSettlement * rate * 100);
    const double paid = given / 100 + issueToSettlement * rate;
    return Num((1 + issueToMaturity * rate - paid) / paid / years);
}

// Treasury bills: settlement and maturity at most a year apart, D the discount rate (TBILLEQ) or
// the price per 100 (TBILLYIELD).
template <bool fromPrice>
V TreasuryBill(Args args, Ctx)
{
    KV_DAY_ARG(settlement, 0);
    KV_DAY_ARG(maturity, 1);
    KV_NUMBER_ARG(given, 2);
    const double days = double(maturity - settlement);
    if (days <= 0 || days > 366 || given <= 0)
        return Err(EFormulaError::Num);
    return Num(fromPrice ? (100 - given) / given * 360 / days : 365 * given / (360 - given * days));
}

const CFormulaFunction kFunctions[] = {
    {"ACCRINT", 6, 7, AccrInt},
    {"ACCRINTM", 4, 5, AccrIntM},
    {"COUPDAYBS", 3, 4, Coupon<ECoupon::DayBs>},
    {"COUPDAYS", 3, 4, Coupon<ECoupon::Days>},
    {"COUPNCD", 3, 4, Coupon<ECoupon::Ncd>},
    {"COUPNUM", 3, 4, Coupon<ECoupon::Num>},
    {"COUPPCD", 3, 4, Coupon<ECoupon::Pcd>},
    {"CTERM", 3, 3, CTerm},
    {"CUMIPMT", 6, 6, CumIpmt},
    {"CUMPRINC", 6, 6, CumPrinc},
    {"DB", 4, 5, Db},
    {"DDB", 4, 4, Ddb},
    {"DISC", 4, 5, DiscountSecurity<DiscountRate>},
    {"DOLLARDE", 2, 2, DollarFraction<true>},
    {"DOLLARFR", 2, 2, DollarFraction<false>},
    {"DURATION", 5, 6, BondDuration<false>},
    {"EFFECT", 2, 2, CompoundedRate<true>},
    {"FV", 3, 3, Annuity<true>},
    {"FVSCHEDULE", 2, 2, FvSchedule},
    {"INTRATE", 4, 5, DiscountSecurity<InterestRate>},
    {"IPMT", 5, 6, PeriodPayment<false>},
    {"IRR", 1, 2, Irr},
    {"MDURATION", 5, 6, BondDuration<true>},
    {"MIRR", 3, 3, Mirr},
    {"NOMINAL", 2, 2, CompoundedRate<false>},
    {"ODDFPRICE", 8, 9, OddFirstPriceOrYield<false>},
    {"ODDFYIELD", 8, 9, OddFirstPriceOrYield<true>},
    {"PMT", 3, 3, Pmt},
    {"PPMT", 5, 6, PeriodPayment<true>},
    {"PRICE", 6, 7, BondPriceOrYield<false>},
    {"PRICEDISC", 4, 5, DiscountSecurity<DiscountedPrice>},
    {"PRICEMAT", 5, 6, AtMaturity<false>},
    {"PV", 3, 3, Annuity<false>},
    {"RATE", 3, 3, Rate},
    {"RECEIVED", 4, 5, DiscountSecurity<AmountReceived>},
    {"SLN", 3, 3, Sln},
    {"SYD", 4, 4, Syd},
    {"TBILLEQ", 3, 3, TreasuryBill<false>},
    {"TBILLYIELD", 3, 3, TreasuryBill<true>},
    {"TERM", 3, 3, Term},
    {"VDB", 5, 5, Vdb},
    {"XIRR", 3, 3, Xirr},
    {"XNPV", 3, 3, Xnpv},
    {"YIELD", 6, 7, BondPriceOrYield<true>},
    {"YIELDMAT", 5, 6, AtMaturity<true>},
};

} // namespace

std::span<const CFormulaFunction> FinancialFunctions() { return kFunctions; }

} // namespace formula
