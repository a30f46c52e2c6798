# Reference prices and yields of bonds with an odd first period (short or long), computed apart
# from the C++ code: quasi-coupon periods back from the first coupon, each period's share of the
# odd coupon, the accrued share before settlement, discounting from the settlement's quasi period.
import calendar
from datetime import date

def serial(d): return (d - date(1899, 12, 30)).days

def add_months(d, months):
    index = d.year * 12 + d.month - 1 + months
    y, m = divmod(index, 12)
    last = calendar.monthrange(y, m + 1)[1]
    end_rule = d.day == calendar.monthrange(d.year, d.month)[1]
    return date(y, m + 1, last if end_rule else min(d.day, last))

def days(a, b, basis):
    if basis in (0, 4):  # no month-end or February dates in these cases: plain 30/360
        assert a.day <= 30 and b.day <= 30
        return (b.year - a.year) * 360 + (b.month - a.month) * 30 + (b.day - a.day)
    return (b - a).days

def length(start, end, freq, basis):
    if basis == 1: return (end - start).days
    return (365.0 if basis == 3 else 360.0) / freq

def price(s, m, i, fc, rate, yld, rd, freq, basis):
    step = 12 // freq
    quasi = [fc]
    while quasi[-1] > i:
        quasi.append(add_months(fc, -step * len(quasi)))
    quasi.reverse()  # quasi[0] <= issue < quasi[1] ... quasi[-1] = fc
    share = accrued = 0.0
    t = None
    for k in range(len(quasi) - 1):
        start, end = quasi[k], quasi[k + 1]
        L = length(start, end, freq, basis)
        frm = max(start, i)
        share += days(frm, end, basis) / L
        if s > frm: accrued += days(frm, min(s, end), basis) / L
        if start <= s < end: t = (len(quasi) - 2 - k) + days(s, end, basis) / L
    n = 0
    while add_months(m, -step * n) > fc: n += 1
    c = 100 * rate / freq
    y = 1 + yld / freq
    p = rd / y ** (n + t) + c * share / y ** t + sum(c / y ** (k + t) for k in range(1, n + 1))
    return p - c * accrued

def yield_for(target, *a):
    lo, hi = 0.0, 1.0
    for _ in range(200):
        mid = (lo + hi) / 2
        if price(a[0], a[1], a[2], a[3], a[4], mid, *a[5:]) > target: lo = mid
        else: hi = mid
    return (lo + hi) / 2

short = (date(2008, 11, 11), date(2021, 3, 1), date(2008, 10, 15), date(2009, 3, 1), 0.0785, 0.0625, 100, 2, 1)
print("short, basis 1", serial(short[0]), round(price(*short), 10))
cases = {
    "A long 3 quasi, settle in last, basis 1": (date(2008, 11, 11), date(2021, 3, 1), date(2008, 1, 15), date(2009, 3, 1), 0.0785, 0.0625, 100, 2, 1),
    "B long 3 quasi, settle in middle, basis 0": (date(2008, 5, 20), date(2021, 3, 1), date(2008, 1, 15), date(2009, 3, 1), 0.0785, 0.0625, 100, 2, 0),
    "C long quarterly, basis 1": (date(2023, 6, 20), date(2030, 1, 15), date(2023, 2, 10), date(2024, 1, 15), 0.05, 0.06, 100, 4, 1),
    "D long quarterly, basis 2, fc = maturity": (date(2023, 6, 20), date(2024, 1, 15), date(2023, 2, 10), date(2024, 1, 15), 0.05, 0.06, 105, 4, 2),
}
cases["E issue at day 0, month-end coupons"] = (date(9998, 9, 22), date(9999, 12, 31), date(1899, 12, 30), date(9998, 12, 31), 0.05, 0.05, 100, 4, 1)
for name, a in cases.items():
    print(name, [serial(x) for x in a[:4]], a[4:], "price", round(price(*a), 10))
a = cases["A long 3 quasi, settle in last, basis 1"]
print("A yield at price 95", round(yield_for(95, a[0], a[1], a[2], a[3], a[4], a[6], a[7], a[8]), 12))
b = cases["B long 3 quasi, settle in middle, basis 0"]
print("B yield at price 110", round(yield_for(110, b[0], b[1], b[2], b[3], b[4], b[6], b[7], b[8]), 12))
