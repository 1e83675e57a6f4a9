#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The poisson maintainers
"""The exact rows and quantiles by independent means: Python's decimal at a
hundred or more digits beyond those asked for, a^k / k! as exact fractions
where they are small, ln k! by Stirling's series where k is large.

  exact_oracle.py tables DIR     writes DIR/expected_rows.inc and
                                 DIR/expected_quantiles.inc, the tests' tables
  exact_oracle.py runs [EMULATOR ...] DRIVER
                                 runs DRIVER (exact-rows) over whole tables and
                                 compares every row

For the tables each value is computed at two working precisions (N + 100 and
N + 200 digits); they must round alike and stand clear of the halfway point
by far more than the error of either, or the oracle stops. The whole runs
work at N + 2 EXTRA digits and stop on a value nearer than 10^-EXTRA units of
its last digit to a halfway point.
"""
import subprocess
import sys
from decimal import MAX_EMAX, MIN_EMIN, ROUND_CEILING, ROUND_FLOOR, ROUND_HALF_EVEN, Context, Decimal, localcontext
from fractions import Fraction
from math import factorial

EXTRA = 60  # the whole runs' working digits beyond those asked for, halved


def context(precision, rounding=ROUND_HALF_EVEN):
    return Context(prec=precision, Emax=MAX_EMAX, Emin=MIN_EMIN, rounding=rounding)


def read(text, mark="."):
    """The decimal text as the exact number it is written as."""
    return Decimal(text.strip().replace(mark, "."))


# --- ln k! ------------------------------------------------------------------


def bernoulli(count):
    """B_0 ... B_count as fractions (B_1 = -1/2)."""
    b = [Fraction(0)] * (count + 1)
    for m in range(count + 1):
        a = [Fraction(0)] * (m + 1)
        for j in range(m + 1):
            a[j] = Fraction(1, j + 1)
            for jj in range(j, 0, -1):
                a[jj - 1] = jj * (a[jj - 1] - a[jj])
        b[m] = a[0]
    b[1] = -b[1]
    return b


BERNOULLI = bernoulli(60)


def pi(precision):
    """pi by Machin's formula."""
    with localcontext(context(precision + 10)):
        def arctan_inverse(x):
            x = Decimal(x)
            power = 1 / x
            total, n, sign = power, 1, 1
            x2 = x * x
            while True:
                power /= x2
                n += 2
                sign = -sign
                term = power / n
                if term < Decimal(10) ** -(precision + 5):
                    return total
                total += sign * term
        return 16 * arctan_inverse(5) - 4 * arctan_inverse(239)


def ln_factorial(k, precision):
    """ln k! to about `precision` digits."""
    with localcontext(context(precision + 20)):
        if k < 3000:
            return Decimal(factorial(k)).ln()
        n = Decimal(k + 1)  # ln Gamma(n) by Stirling's series
        total = (n - Decimal("0.5")) * n.ln() - n + (2 * pi(precision + 20)).ln() / 2
        for i in range(1, 30):
            b = BERNOULLI[2 * i]
            term = Decimal(b.numerator) / Decimal(b.denominator) / (2 * i * (2 * i - 1)) / n ** (2 * i - 1)
            total += term
            if abs(term) < Decimal(10) ** -(precision + 10) * abs(total):
                return total
        raise RuntimeError("Stirling's series too short")


# --- the law ----------------------------------------------------------------


def term(a, k, precision):
    """P(X = k) = a^k e^-a / k!."""
    with localcontext(context(precision + 20)):
        if a == 0:
            return Decimal(1 if k == 0 else 0)
        if k <= 3000:
            f = Fraction(a) ** k / factorial(k)
            return Decimal(f.numerator) / Decimal(f.denominator) * (-a).exp()
        sign = -1 if a < 0 and k % 2 else 1
        return sign * (k * abs(a).ln() - a - ln_factorial(k, precision + 20)).exp()


def lower_tail(a, k, precision):
    """P(X <= k), summed down from k until the rest is negligible."""
    with localcontext(context(precision + 20)):
        t = term(a, k, precision)
        total, j = t, k
        while j > 0:
            ratio = Decimal(j) / a
            if ratio < 1 and t * ratio / (1 - ratio) < Decimal(10) ** -(precision + 10) * total:
                break
            t = t * j / a
            j -= 1
            total += t
        return total


def upper_tail(a, k, precision):
    """P(X > k), summed up from k + 1 until the rest is negligible."""
    with localcontext(context(precision + 20)):
        t = term(a, k, precision) * a / (k + 1)
        total, j = t, k + 1
        while True:
            ratio = a / (j + 1)
            if ratio < 1 and t * ratio / (1 - ratio) < Decimal(10) ** -(precision + 10) * total:
                return total
            t = t * a / (j + 1)
            j += 1
            total += t


# --- the rounding -----------------------------------------------------------


def digits_of(x, n):
    """x rounded to n significant digits: (negative, digits, exponent), and
    where x stands between the two n-digit neighbours, in units of the last
    digit (0.5 at the halfway point)."""
    if x == 0:
        return (False, "0" * n, 0), Decimal(0)
    with localcontext(context(n, ROUND_FLOOR)):
        down = +abs(x)
    exponent = down.adjusted()
    with localcontext(context(len(x.as_tuple().digits) + 10)):
        unit = Decimal(1).scaleb(exponent - n + 1)
        position = (abs(x) - down) / unit
    with localcontext(context(n, ROUND_HALF_EVEN)):
        rounded = +abs(x)
    sign, d, e = rounded.as_tuple()
    text = "".join(map(str, d)).ljust(n, "0")[:n]
    return (x < 0, text, rounded.adjusted()), position


def scientific(value, mark="."):
    negative, digits, exponent = value
    text = ("-" if negative else "") + digits[0]
    if len(digits) > 1:
        text += mark + digits[1:]
    return text + "E" + ("-" if exponent < 0 else "+") + str(abs(exponent)).rjust(3, "0")


def certain(compute, n):
    """compute(precision) at n + 100 and n + 200 digits, rounded to n digits:
    they must agree and stand clear of the halfway point by far more than
    the first one's error (about 10^-95 units of the last digit)."""
    first, position = digits_of(compute(n + 100), n)
    second, position2 = digits_of(compute(n + 200), n)
    if first != second or abs(position2 - Decimal("0.5")) < Decimal(10) ** -90:
        raise RuntimeError("no certain rounding")
    return second, position2


# --- whole runs, compared with the driver -----------------------------------


def run_rows(a, m, n, cumulative):
    """Every row k = 1 ... m: the terms by the recurrence at n + 2 EXTRA
    digits from e^-a, checked against the direct formula at a few k; the
    lower tail as a running sum, the upper one summed up from m and then
    back, adding each term."""
    precision = n + 2 * EXTRA
    with localcontext(context(precision + 20)):
        terms = [(-a).exp()]
        for k in range(1, m + 1):
            terms.append(terms[-1] * a / k)
        for k in {1, m // 2 + 1, m}:
            direct = term(a, k, precision)
            if abs(direct - terms[k]) > abs(direct) * Decimal(10) ** -(precision - 10):
                raise RuntimeError(f"recurrence and formula differ at k = {k}")
        uppers = {}
        if cumulative:
            u = upper_tail(a, m, precision)
            for k in range(m, 0, -1):
                uppers[k] = u
                u += terms[k]
        rows = []
        lower = terms[0]
        for k in range(1, m + 1):
            lower += terms[k]
            rows.append([terms[k]] + ([lower, uppers[k]] if cumulative else []))
    return rows


RUNS = [
    # a, m, digits, cumulative, mark
    ("1", 1500, 20, True, "."),      # P(X > k) down to 10^-4131, P(X <= k) up to 1 - 10^-30 and on
    ("1000,5", 1300, 25, True, ","),  # both sides of the mean, blocks of the upper tail
    ("-7.25", 60, 40, False, "."),    # alternating signs
    ("3", 40, 1, True, "."),          # one digit
    ("0.1", 25, 300, True, "."),
]


def check_runs(command):
    failures = 0
    for a_text, m, n, cumulative, mark in RUNS:
        args = [a_text, str(m), str(n)] + (["--cumulative"] if cumulative else []) + ["--mark", mark]
        out = subprocess.run(command + args, check=True, capture_output=True, text=True).stdout.splitlines()
        a = read(a_text, mark)
        expected = []
        for k, row in enumerate(run_rows(a, m, n, cumulative), start=1):
            texts = []
            for value in row:
                rounded, position = digits_of(value, n)
                if abs(position - Decimal("0.5")) < Decimal(10) ** -EXTRA:
                    raise RuntimeError(f"row {k} of a = {a_text} too near a halfway point")
                texts.append(scientific(rounded, mark))
            expected.append("m=%4d :  " % k + "  ".join(texts))
        if out != expected:
            failures += 1
            for k, (got, want) in enumerate(zip(out, expected), start=1):
                if got != want:
                    print(f"a = {a_text}, N = {n}: row {k}\n  got  {got}\n  want {want}")
                    break
            else:
                print(f"a = {a_text}, N = {n}: {len(out)} rows, {len(expected)} expected")
        else:
            print(f"a = {a_text}, m = {m}, N = {n}{' cumulative' if cumulative else ''}: {m} rows alike")
    return failures

# --- the tests' tables -------------------------------------------------------


def solve(f, x, precision):
    """A root of f near x by the secant method at `precision` digits."""
    with localcontext(context(precision)):
        x0, x1 = Decimal(x), Decimal(x) * (1 + Decimal("1e-6"))
        f0, f1 = f(x0), f(x1)
        for _ in range(200):
            if f1 == f0:
                break
            x0, x1 = x1, x1 - f1 * (x1 - x0) / (f1 - f0)
            f0, f1 = f1, f(x1)
            if abs(x1 - x0) < abs(x1) * Decimal(10) ** -(precision - 5):
                break
        return x1


def mean_near_halfway(value, halfway, guess, n, significant):
    """A mean, written with `significant` digits, whose value(a) lies within
    about 10^-significant of `halfway` (an n-digit halfway point)."""
    precision = significant + 40
    a = solve(lambda x: value(x, precision) - Decimal(halfway), guess, precision)
    with localcontext(context(significant)):
        return str(+a)


def row_text(a, k, n, cumulative, mark):
    """The row for k, each value certain, with how near the halfway point the
    nearest of them stands (in units of its last digit)."""
    values = [lambda p: term(a, k, p)]
    if cumulative:
        values += [lambda p: lower_at(a, k, p), lambda p: upper_at(a, k, p)]
    texts, nearest = [], Decimal(1)
    for value in values:
        if a == 0:
            rounded, position = digits_of(value(n), n)
        else:
            rounded, position = certain(value, n)
        texts.append(scientific(rounded, mark))
        nearest = min(nearest, abs(position - Decimal("0.5")))
    return "m=%4d :  " % k + "  ".join(texts), nearest


def row_cases():
    """(name, a text, mark, digits, cumulative, first k, k)."""
    t1 = lambda x, p: term(x, 1, p)
    t2 = lambda x, p: term(x, 2, p)
    l1 = lambda x, p: lower_tail(x, 1, p)
    u2 = lambda x, p: upper_tail(x, 2, p)
    minus_t1 = lambda x, p: -term(-x, 1, p)
    cases = [
        ("TinyMeanJustBelowHalf", "1.5E-20", ".", 1, False, 1, 1),
        ("TinierMeanJustBelowHalf", "2.5E-45", ".", 1, False, 1, 1),
        ("TinyMeanUpperTailJustBelowHalf", "1.5E-45", ".", 3, True, 1, 1),
        ("SolvedTermNearHalf", mean_near_halfway(t1, "0.123455", "0.14", 5, 60), ".", 5, False, 1, 1),
        ("SolvedSecondTermNearHalf", mean_near_halfway(t2, "0.20000000005", "0.8", 10, 70).replace(".", ","), ",",
         10, False, 1, 2),
        ("SolvedLowerTailNearHalf", mean_near_halfway(l1, "0.73575", "1", 4, 60), ".", 4, True, 1, 1),
        ("SolvedUpperTailNearHalf", mean_near_halfway(u2, "0.08030145", "1", 6, 60), ".", 6, True, 1, 2),
        ("SolvedTermNearHalfAtThousandDigits",
         mean_near_halfway(t1, "0.3" + "0" * 999 + "5", "0.5", 1000, 1060), ".", 1000, False, 1, 1),
        ("CarryIntoNextDecade", mean_near_halfway(minus_t1, "9.999951", "1.7", 5, 30).join(["-", ""]), ".", 5, False,
         1, 1),
        ("ThousandDigits", "1", ".", 1000, False, 1, 3),
        ("ThousandDigitsCumulative", "2,5", ",", 1000, True, 1, 2),
        ("OneDigitCumulative", "3", ".", 1, True, 1, 4),
        ("MillionMeanFirstRow", "1000000", ".", 5, False, 1, 1),
        ("MillionMeanSecondRow", "1E6", ".", 30, False, 1, 2),
        ("MillionMeanAtTheMean", "1000000", ".", 30, True, 999999, 1000000),
        ("MillionMeanFarAbove", "1000000", ",", 25, True, 1006000, 1006000),
        ("LargestMean", "1E15", ".", 8, True, 1, 1),
        ("LargestNegativeMean", "-1E15", ".", 8, False, 1, 1),
        ("NegativeBeyondTheExtendedRange", "-11346", ".", 20, False, 1, 1),
        ("NegativeBeyondTheExtendedRangeRow100", "-11346", ".", 20, False, 1, 100),
        ("NegativeMillion", "-1000000", ".", 12, False, 1, 1),
        ("UpperTailBelowTenToTheMinus4000", "1", ".", 20, True, 1, 1470),
        ("LowerTailOneMinusTenToTheMinus31", "1", ".", 40, True, 1, 28),
        ("LastRowOfTheLargestTable", "5", ".", 12, True, 2147483647, 2147483647),
        ("DecimalMarkComma", "0,5", ",", 15, True, 1, 10),
        ("ZeroMean", "0", ".", 15, False, 1, 3),
        ("ZeroMeanOneDigitCumulative", "-0", ",", 1, True, 1, 1),
        ("ZeroMeanCommaCumulative", "0,000", ",", 4, True, 1, 2),
    ]
    for name, a_text, mark, n, cumulative, first_k, k in cases:
        text, nearest = row_text(read(a_text, mark), k, n, cumulative, mark)
        print(name, file=sys.stderr, flush=True)
        yield name, a_text, mark, n, cumulative, first_k, k, text, nearest


def lower_at(a, k, precision):
    """P(X <= k), the smaller tail summed, the other as 1 minus it."""
    if a == 0:
        return Decimal(1)
    with localcontext(context(precision + 20)):
        return lower_tail(a, k, precision) if k + 1 < a else 1 - upper_tail(a, k, precision)


def upper_at(a, k, precision):
    """P(X > k), the same way."""
    if a == 0:
        return Decimal(0)
    with localcontext(context(precision + 20)):
        return upper_tail(a, k, precision) if k + 1 >= a else 1 - lower_tail(a, k, precision)


def quantile(p, a):
    """The smallest k >= 0 with P(X <= k) >= p, None for none."""
    if p == 0 or a == 0:
        return 0
    if p == 1:
        return None
    precision = 150

    def holds(k):
        value = lower_at(a, k, precision)
        if abs(value - p) < Decimal(10) ** -(precision - 20) * p:
            raise RuntimeError("quantile comparison too near")
        return value >= p

    hi = max(1, int(a))
    while not holds(hi):
        hi *= 2
    lo = -1
    while hi - lo > 1:
        mid = (lo + hi) // 2
        if mid >= 0 and holds(mid):
            hi = mid
        else:
            lo = mid
    return hi


def probability_near(a, k, places, direction):
    """P(X <= k) cut to `places` decimal places, up or down: within
    10^-places of it, on the side asked."""
    with localcontext(context(200)):
        value = lower_at(a, k, 150)
        return str(value.quantize(Decimal(10) ** -places, rounding=ROUND_CEILING if direction > 0 else ROUND_FLOOR))


def quantile_cases():
    """(name, P text, a text, mark)."""
    million = Decimal(1000000)
    cases = [
        ("ZeroProbability", "0", "1", "."),
        ("ZeroProbabilityMillion", "0", "1000000", "."),
        ("CertaintyHasNoQuantile", "1", "1", "."),
        ("CertaintyOfZeroMean", "1", "0", "."),
        ("ZeroMean", "0.5", "0", "."),
        ("Half", "0.5", "1", "."),
        ("ThirtyNines", "0." + "9" * 30, "1", "."),
        ("ThirtyNinesComma", "0," + "9" * 30, "1", ","),
        ("JustAboveLowerTail", probability_near(Decimal(1), 3, 36, +1), "1", "."),
        ("JustBelowLowerTail", probability_near(Decimal(1), 3, 36, -1), "1", "."),
        ("JustAboveNearOne", probability_near(Decimal(1), 27, 66, +1), "1", "."),
        ("JustBelowNearOne", probability_near(Decimal(1), 27, 66, -1), "1", "."),
        ("MillionHalf", "0.5", "1000000", "."),
        ("MillionJustAbove", probability_near(million, 1000500, 36, +1), "1000000", "."),
        ("MillionJustBelow", probability_near(million, 1000500, 36, -1), "1000000", "."),
        ("MillionJustAboveNearOne", probability_near(million, 1011000, 70, +1), "1000000", "."),
        ("MillionJustBelowNearOne", probability_near(million, 1011000, 70, -1), "1000000", "."),
        ("MillionFarLeft", "1E-4999", "1000000", "."),
        ("HundredMillionHalf", "0.5", "1E8", "."),
        ("TinyMeanNearOne", "0." + "9" * 100, "1E-40", "."),
    ]
    for name, p_text, a_text, mark in cases:
        k = quantile(read(p_text, mark), read(a_text, mark))
        print(name, file=sys.stderr, flush=True)
        yield name, p_text, a_text, mark, k


HEADER = """// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// Written by tests/exact/exact_oracle.py tables tests/exact; do not edit.
"""


def c_string(text):
    return '"' + text + '"'


def write_tables(folder):
    with open(f"{folder}/expected_rows.inc", "w") as out:
        out.write(HEADER)
        out.write("// name, a, mark, digits, cumulative, first k, k, row; and how near the\n"
                  "// nearest value stands to a halfway point, in units of its last digit.\n")
        for name, a_text, mark, n, cumulative, first_k, k, text, nearest in row_cases():
            out.write(f"// {name}: {float(nearest):.1e}\n")
            out.write(f"{{{c_string(name)}, {c_string(a_text)}, '{mark}', {n}, {str(cumulative).lower()}, "
                      f"{first_k}, {k},\n {c_string(text)}}},\n")
    with open(f"{folder}/expected_quantiles.inc", "w") as out:
        out.write(HEADER)
        out.write("// name, P, a, mark, the quantile (-1: none)\n")
        for name, p_text, a_text, mark, k in quantile_cases():
            out.write(f"{{{c_string(name)}, {c_string(p_text)}, {c_string(a_text)}, '{mark}', "
                      f"{-1 if k is None else k}}},\n")


if __name__ == "__main__":
    if sys.argv[1] == "runs":
        sys.exit(1 if check_runs(sys.argv[2:]) else 0)
    write_tables(sys.argv[2])
