#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The poisson maintainers
"""The exact tails P(X <= k) and P(X > k) of the Poisson law for the cases of
tests/table/tails_test.cpp, written to tails_cases.inc beside this script.

Independent of the program: the mean is the exact value of its Extended
encoding (a Fraction), and everything else is Python's decimal arithmetic at
110 significant digits with an exponent range of 10^15:

  ln t_k = -a + k ln a - ln k!       ln k! by Stirling's series (Bernoulli
                                     numbers as Fractions), shifted up to
                                     z >= 1000 where it is far more exact;
  P(X <= k) = t_k (1 + k/a + k(k-1)/a^2 + ...)     for k < a,
  P(X > k)  = t_k (a/(k+1) + a^2/((k+1)(k+2)) + ...) for k >= a,

each series summed until its terms fall below 10^-60 of the sum, and the
other tail as 1 minus it (never near 1 - 1 at 110 digits). Each case gives the
15-digit texts the rows' rule makes of the exact values (rounded to 18 digits,
then half up on the sixteenth), 30 digits of each value, and whether the
exact value lies within 10^-17 (relative) of where its 15-digit text changes.

    tests/table/tails_cases.py            # writes tails_cases.inc
    tests/table/tails_cases.py --check    # fails if tails_cases.inc differs
"""

import sys
from decimal import Decimal, localcontext, Context, ROUND_FLOOR, ROUND_HALF_EVEN
from fractions import Fraction
from pathlib import Path

PRECISION = 110
CONTEXT = Context(prec=PRECISION, Emin=-10**15, Emax=10**15, rounding=ROUND_HALF_EVEN)

# ---------------------------------------------------------------------------
# Extended values.


def nearest_extended(x):
    """The Extended value nearest to the Fraction x > 0 (ties to even), as
    (significand, power) with value significand x 2^power, subnormals
    included."""
    e = x.numerator.bit_length() - x.denominator.bit_length() - 64
    while x / Fraction(2) ** e >= 2**64:
        e += 1
    while x / Fraction(2) ** e < 2**63:
        e -= 1
    e = max(e, -16382 - 63)  # below: subnormal, fewer bits
    y = x / Fraction(2) ** e
    s = y.numerator // y.denominator
    rest = y - s
    if rest > Fraction(1, 2) or (rest == Fraction(1, 2) and s % 2 == 1):
        s += 1
    if s == 2**64:
        s //= 2
        e += 1
    assert e + 63 + 16383 < 0x7FFF
    return s, e


def extended_from_text(text):
    if Fraction(text) == 0:
        return 0, 0
    return nearest_extended(Fraction(text))


# ---------------------------------------------------------------------------
# ln k! and the tails.


def bernoulli(n):
    """B_0 ... B_n as Fractions (B_1 = -1/2)."""
    b = [Fraction(0)] * (n + 1)
    a = [Fraction(0)] * (n + 1)
    for m in range(n + 1):
        a[m] = Fraction(1, m + 1)
        for j in range(m, 0, -1):
            a[j - 1] = j * (a[j - 1] - a[j])
        b[m] = a[0]
    b[1] = -b[1]  # the recurrence gives +1/2
    return b


BERNOULLI = bernoulli(60)


def decimal_of(fraction):
    return CONTEXT.divide(Decimal(fraction.numerator), Decimal(fraction.denominator))


def pi():
    """pi by Machin's formula."""
    with localcontext(CONTEXT) as c:
        c.prec = PRECISION + 10

        def arctan_of_inverse(x):
            x = Decimal(x)
            term = 1 / x
            total = term
            n = 1
            while True:
                term /= -x * x
                n += 2
                if abs(term / n) < Decimal(10) ** -(c.prec + 5):
                    return total
                total += term / n

        return +(4 * (4 * arctan_of_inverse(5) - arctan_of_inverse(239)))


HALF_LN_TWO_PI = CONTEXT.divide(CONTEXT.ln(2 * pi()), 2)
LN_TEN = CONTEXT.ln(Decimal(10))


def ln_factorial(k):
    """ln k! = ln Gamma(k + 1)."""
    with localcontext(CONTEXT) as c:
        z = k + 1
        shift = Decimal(0)
        while z < 1000:  # ln Gamma(z) = ln Gamma(z + 1) - ln z
            shift += Decimal(z).ln()
            z += 1
        zd = Decimal(z)
        total = (zd - Decimal("0.5")) * zd.ln() - zd + HALF_LN_TWO_PI
        power = zd
        for j in range(1, 30):
            term = decimal_of(BERNOULLI[2 * j] / (2 * j * (2 * j - 1))) / power
            total += term
            power *= zd * zd
        return total - shift


def tails(a, k):
    """(P(X <= k), P(X > k)) as (Decimal m, int e) pairs, value m x 10^e
    with 1 <= m < 10 (or m = 0), for the Fraction a >= 0. The exponents
    reach beyond what a Decimal holds (about -4.3E18 for a = 1E19)."""
    with localcontext(CONTEXT):
        if a == 0:
            return (Decimal(1), 0), (Decimal(0), 0)
        ad = decimal_of(a)
        ln_t = -ad + k * ad.ln() - ln_factorial(k)
        log10_t = ln_t / LN_TEN
        e = int(log10_t.to_integral_value(rounding=ROUND_FLOOR))
        t = ((log10_t - e) * LN_TEN).exp()  # t_k = t x 10^e
        limit = Decimal(10) ** -60
        total = Decimal(0)
        if k < a:
            term = Decimal(1)
            j = 0
            while True:
                total += term
                if k - j == 0:
                    break
                term = term * (k - j) / ad
                j += 1
                if term < limit * total:
                    break
            lower = normalized(t * total, e)
            return lower, complement(lower)
        term = Decimal(1)
        j = 1
        while True:
            term = term * ad / (k + j)
            total += term
            j += 1
            if term < limit * total:
                break
        upper = normalized(t * total, e)
        return complement(upper), upper


def normalized(m, e):
    shift = m.adjusted()
    return m.scaleb(-shift), e + shift


def complement(value):
    """1 - value, for value <= 1."""
    m, e = value
    if m == 0:
        return Decimal(1), 0
    if e < -PRECISION:  # 1 - value is 1 to every digit kept
        return Decimal(1), 0
    return normalized(1 - m.scaleb(e), 0)


# ---------------------------------------------------------------------------
# Texts.


def row_text(value):
    """The value with 15 digits by the rows' rule: its nearest 18-digit
    form, then half up on the sixteenth digit; and how far (relative) the
    exact value lies from where that text changes."""
    m, e = value
    if m == 0:
        return "0.00000000000000E+000", None
    with localcontext(CONTEXT):
        scaled = m.scaleb(17)
        q = int(scaled.to_integral_value(rounding=ROUND_HALF_EVEN))
        if q == 10**18:
            q //= 10
            e += 1
        kept = q // 1000 + (1 if q // 100 % 10 >= 5 else 0)
        if kept == 10**15:
            kept //= 10
            e += 1
        # The text changes where the 18-digit form crosses ...499|500, that
        # is where m x 10^17 crosses n x 1000 + 499.5 for some n.
        boundary = (scaled - Decimal("499.5")) / 1000
        distance = abs(boundary - boundary.to_integral_value(rounding=ROUND_HALF_EVEN)) * 1000 / scaled
    digits = str(kept)
    sign = "-" if e < 0 else "+"
    return f"{digits[0]}.{digits[1:]}E{sign}{abs(e):03d}", distance


def thirty_digits(value):
    m, e = value
    if m == 0:
        return "0"
    with localcontext(CONTEXT) as c:
        c.prec = 30
        mantissa, shift = f"{+m:.29e}".split("e")
    return f"{mantissa}E{e + int(shift)}"


# ---------------------------------------------------------------------------
# The cases: a as the text whose nearest Extended value it is, and k.

CASES = [
    ("AOneKOne", "1", 1),
    ("AOneKThree", "1", 3),
    ("AOneKThirty", "1", 30),  # P(X > k) near 4.6E-35 where 1 - P(X <= k) is 0
    ("AOneKTwentySix", "1", 26),  # P(X <= k) = 1 - 10^-28.5
    ("AOneKTwentySeven", "1", 27),  # P(X <= k) = 1 - 10^-29.9
    ("AOneKAHundred", "1", 100),
    ("AHalfKOne", "0.5", 1),
    ("AHalfKTen", "0.5", 10),
    ("ATwoAndAHalfKTwo", "2.5", 2),
    ("ATwoAndAHalfKThree", "2.5", 3),
    ("AFiveKOne", "5", 1),
    ("AFiveKFour", "5", 4),
    ("AFiveKFive", "5", 5),
    ("AFiveKSixteen", "5", 16),
    ("AFiveKThousand", "5", 1000),
    ("AFiveKAMillion", "5", 1000000),
    ("AFiveKLargest", "5", 2147483647),
    ("ATenthKOne", "0.1", 1),
    ("ATenthKFifty", "0.1", 50),
    ("ATinyKOne", "1E-100", 1),
    ("ATinyKTwenty", "1E-100", 20),
    ("ATinyKFarOut", "1E-100", 100000),  # a stream that starts far out, a far below 1
    ("AHalfKFarOut", "0.5", 100000),
    ("ASubnormalKOne", "1E-4940", 1),
    ("ASubnormalKThree", "1E-4940", 3),
    ("AElevenThousandKOne", "11000", 1),
    ("AElevenThousandKHalf", "11000", 5500),
    ("AElevenThousandKBelowMean", "11000", 10999),
    ("AElevenThousandKMean", "11000", 11000),
    ("AElevenThousandKAboveMean", "11000", 11001),
    ("AElevenThousandKFourSigmaUp", "11000", 11420),
    ("AElevenThousandKLastNonZeroRow", "11000", 30248),
    ("ANearSixteenHundredKOne", "1640", 1),  # e^-a near 10^-712: beyond the powers' table, not yet 10^-722
    ("ATwentyThousandKOne", "20000", 1),  # every row of the table is zero
    ("ATwentyThousandKFarBelow", "20000", 13000),
    ("ATwentyThousandKBelow", "20000", 19800),
    ("ATwentyThousandKMean", "20000", 20000),
    ("ATwentyThousandKFarAbove", "20000", 40000),
    ("AMillionKOne", "1000000", 1),
    ("AMillionKDeepBelow", "1000000", 900000),
    ("AMillionKBelowMode", "1000000", 999000),
    ("AMillionKMode", "1000000", 999999),
    ("AMillionKMean", "1000000", 1000000),
    ("AMillionKAboveMode", "1000000", 1001000),
    ("AMillionKFarAbove", "1000000", 1010000),
    ("AMillionKTwice", "1000000", 2000000),
    ("AMillionKLargest", "1000000", 2147483647),
    ("ABillionKOne", "1E9", 1),
    ("ABillionKMean", "1E9", 1000000000),
    ("ABillionKAbove", "1E9", 1000200000),
    ("ALargestRowKBelowMean", "2147483647", 2147400000),
    ("ALargestRowKLargest", "2147483647", 2147483647),
    ("APastTheRowsKLargest", "3E9", 2147483647),
    ("ALargestMeanKOne", "1E19", 1),
    ("ALargestMeanKLargest", "1E19", 2147483647),
    ("AZeroKOne", "0", 1),
    ("AZeroKLargest", "0", 2147483647),
]

# Rows of one stream from k = 1, each checked on the way: the terms'
# recurrence and its anchors over a long run, not a fresh start per row.
STREAMS = [
    ("1", [1, 2, 3, 26, 30, 100]),
    ("5", [1, 4, 5, 16, 1000, 31000, 1000000]),
    ("11000", [1, 5500, 10999, 11000, 11001, 11420, 30248]),
    ("20000", [1, 13000, 19800, 20000, 20001, 21000, 40000]),
    ("1000000", [1, 900000, 999000, 999999, 1000000, 1001000, 1010000]),
]


def case_line(name, text, k):
    s, power = extended_from_text(text)
    a = Fraction(s) * Fraction(2) ** power
    lower, upper = tails(a, k)
    lines = []
    for label, v in (("at_most", lower), ("above", upper)):
        t, distance = row_text(v)
        near = distance is not None and distance < Decimal("1e-17")
        lines.append((t, thirty_digits(v), near))
    (lt, lv, ln), (ut, uv, un) = lines
    return (f'    {{"{name}", 0x{s:016X}, {power}, {k}, '
            f'{{"{lt}", "{lv}", {str(ln).lower()}}}, {{"{ut}", "{uv}", {str(un).lower()}}}}},')


def render():
    out = [
        "// SPDX-License-Identifier: MIT",
        "// SPDX-FileCopyrightText: 2026 The poisson maintainers",
        "// Written by tails_cases.py from exact arithmetic; do not edit.",
        "// {name, significand, power (a = significand x 2^power), k,",
        "//  P(X <= k) {text, 30 digits, near a text boundary}, P(X > k) {...}}",
        "",
        "const TailCase kTailCases[] = {",
    ]
    for name, text, k in CASES:
        out.append(case_line(name, text, k))
    out.append("};")
    out.append("")
    out.append("const TailCase kStreamRows[] = {")
    for text, ks in STREAMS:
        for k in ks:
            out.append(case_line(f"A{text.replace('.', '_')}K{k}", text, k))
    out.append("};")
    return "\n".join(out) + "\n"


def main():
    path = Path(__file__).with_name("tails_cases.inc")
    text = render()
    if "--check" in sys.argv[1:]:
        if path.read_text() != text:
            print(f"{path} is not what tails_cases.py writes", file=sys.stderr)
            return 1
        return 0
    path.write_text(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
