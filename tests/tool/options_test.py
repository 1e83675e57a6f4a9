#!/usr/bin/python3
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The poisson maintainers
"""poisson-table's options against exact arithmetic: each case's expected
text is computed here, when the test runs, with Python's decimal and
fractions (the exact library's oracle, tests/exact/exact_oracle.py), never
taken from the tool.

  options_test.py [EMULATOR ...] TOOL

--cumulative: both tails as the rows write a value (the exact value's
18-digit form, half up on the sixteenth digit); a case must stand clear of
where that text changes by far more than the tails' error (7.4E-18,
relative), or the test stops. The row itself must be the plain run's row.
--digits: every value correctly rounded; the oracle computes it at N + 100
and N + 200 digits. --quantile: the oracle's bisection at 150 digits.
--format: CSV and TSV read back by Python's csv module, each field compared
with the rows' text, and plotted by gnuplot, each point compared with the
field read as a double.
"""
import csv
import io
import os
import subprocess
import sys
import tempfile
from decimal import ROUND_FLOOR, ROUND_HALF_EVEN, ROUND_HALF_UP, Decimal, localcontext
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "exact"))
import exact_oracle as oracle  # noqa: E402

TOOL = sys.argv[1:]
failures = 0


def fail(name, message):
    global failures
    failures += 1
    print(f"FAILED {name}: {message}")


def run(args, locale="C"):
    env = dict(os.environ, LC_ALL=locale)
    done = subprocess.run(TOOL + args, capture_output=True, env=env)
    return done.returncode, done.stdout.decode(), done.stderr.decode()


def lines_of(name, args, locale="C"):
    """The tool's lines for a call that must succeed quietly."""
    status, out, err = run(args, locale)
    if status != 0 or err:
        fail(name, f"poisson-table {' '.join(args)}: exit {status}, {err.strip()}")
        return None
    return out.split("\n")[:-1]


# --- the rows' rule ----------------------------------------------------------


def rows_text(x, mark=".", shift=0):
    """x 10^shift >= 0 with 15 significant digits as the rows write their
    values (shift for values beyond the decimal module's exponents)."""
    if x == 0:
        return "0" + mark + "0" * 14 + "E+000"
    with localcontext(oracle.context(18, ROUND_HALF_EVEN)):
        form = +x
    with localcontext(oracle.context(15, ROUND_HALF_UP)):
        rounded = +form
    with localcontext(oracle.context(15, ROUND_FLOOR)):
        down = +x
    with localcontext(oracle.context(60)):
        halfway = down + Decimal(5).scaleb(down.adjusted() - 15)
        if abs(x - halfway) < Decimal("1E-16") * x:
            raise RuntimeError(f"{x:.20E} too near where its 15-digit text changes")
    digits = "".join(map(str, rounded.as_tuple().digits)).ljust(15, "0")[:15]
    exponent = rounded.adjusted() + shift
    return digits[0] + mark + digits[1:] + "E" + ("-" if exponent < 0 else "+") + str(abs(exponent)).rjust(3, "0")


# --- --cumulative ------------------------------------------------------------

# name, a, m, the k whose rows are checked, locale
CUMULATIVE = [
    ("WorkedRows", "1", 3, [1, 2, 3], "C"),
    ("UpperTailKeepsItsDigits", "1", 30, [28, 30], "C"),          # 4.3E-032 and 4.6E-035; P(X <= k) = 1 - them
    ("LowerTailJustBelowOne", "1", 17, [16, 17], "C"),            # 1 - 1.0E-15 and 1 - 5.7E-17
    ("UpperTailBelowTenToTheMinus4000", "1", 1470, [1470], "C"),  # the row itself is zero
    ("AroundTheMean", "11000", 11001, [10999, 11000, 11001], "C"),
    ("MillionMean", "1E6", 2, [1, 2], "C"),                       # P(X <= k) near 10^-434289
    ("ZeroRowsNonZeroSums", "20000", 2, [1, 2], "C"),
    ("ZeroMean", "0", 3, [1, 3], "C"),
    ("LargestMean", "1E19", 1, [1], "C"),
    ("DecimalComma", "0,5", 3, [1, 3], "ru_RU.UTF-8"),
]


def tails(a, k, mark):
    """The two tails' texts. Beyond a = 10^17 e^-a lies below the decimal
    module's exponents: there, for k < 3 (k < a), P(X <= k) = e^-a (1 + a +
    a^2/2) up to k, from its base-10 logarithm, and P(X > k) prints as 1."""
    if a <= Decimal("1E17"):
        return [rows_text(oracle.lower_at(a, k, 60), mark), rows_text(oracle.upper_at(a, k, 60), mark)]
    assert k < 3
    with localcontext(oracle.context(80)):
        sum_of_powers = sum(a ** j / [1, 1, 2][j] for j in range(k + 1))
        log10 = (sum_of_powers.ln() - a) / Decimal(10).ln()
        exponent = int(log10.to_integral_value(rounding=ROUND_FLOOR))
        significand = Decimal(10) ** (log10 - exponent)
    return [rows_text(significand, mark, exponent), rows_text(Decimal(1), mark)]


def check_cumulative():
    for name, a_text, m, ks, locale in CUMULATIVE:
        mark = "," if locale.startswith("ru") else "."
        a = oracle.read(a_text, mark)
        plain = lines_of(name, [a_text, str(m)], locale)
        got = lines_of(name, ["--cumulative", a_text, str(m)], locale)
        if plain is None or got is None:
            continue
        if len(got) != m:
            fail(name, f"{len(got)} rows, not {m}")
            continue
        for k in ks:
            row, at_most, above = got[k - 1].rsplit("  ", 2)
            want = tails(a, k, mark)
            if row != plain[k - 1] or [at_most, above] != want:
                fail(name, f"row {k}\n  got  {got[k - 1]}\n  want {plain[k - 1]}  {'  '.join(want)}")
        print(f"--cumulative {a_text} {m}: rows {ks} checked")


# --- --quantile --------------------------------------------------------------


def quantile_cases():
    """name, P, a, locale."""
    one = Decimal(1)
    return [
        ("ZeroProbability", "0", "1", "C"),
        ("Certainty", "1", "1", "C"),             # inf
        ("CertaintyOfZeroMean", "1", "0", "C"),
        ("Half", "0.5", "1", "C"),
        ("ThirtyNines", "0." + "9" * 30, "1", "C"),
        ("ThirtyNinesComma", "0," + "9" * 30, "1", "ru_RU.UTF-8"),
        ("JustAbovePOfAtMost3", oracle.probability_near(one, 3, 36, +1), "1", "C"),
        ("JustBelowPOfAtMost3", oracle.probability_near(one, 3, 36, -1), "1", "C"),
        ("JustAboveNearOne", oracle.probability_near(one, 25, 40, +1), "1", "C"),
        ("JustBelowNearOne", oracle.probability_near(one, 25, 40, -1), "1", "C"),
        ("MillionHalf", "0.5", "1000000", "C"),
    ]


def check_quantile():
    for name, p_text, a_text, locale in quantile_cases():
        mark = "," if locale.startswith("ru") else "."
        k = oracle.quantile(oracle.read(p_text, mark), oracle.read(a_text, mark))
        want = ["inf" if k is None else str(k)]
        got = lines_of(name, ["--quantile", p_text, a_text], locale)
        if got != want:
            fail(name, f"--quantile {p_text} {a_text}: got {got}, want {want}")
        else:
            print(f"--quantile {p_text[:40]} {a_text}: {want[0]}")


# --- --digits ----------------------------------------------------------------


def digits_cases():
    """name, a, N, cumulative, m, the k checked, locale, and whether some
    value of those rows lies within 1E-40 units of its last digit from a
    halfway point."""
    near_half = oracle.mean_near_halfway(lambda x, p: oracle.term(x, 1, p), "0.123455", "0.14", 5, 60)
    return [
        ("TinyMeanJustBelowHalf", "1.5E-20", 1, False, 1, [1], "C", False),
        ("TinierMeanJustBelowHalf", "2.5E-45", 1, False, 1, [1], "C", True),
        ("TinyMeanUpperTailJustBelowHalf", "1.5E-45", 3, True, 1, [1], "C", True),
        ("SolvedTermNearHalf", near_half, 5, False, 2, [1], "C", True),
        ("OneDigit", "3", 1, True, 4, [1, 2, 3, 4], "C", False),
        ("ThousandDigits", "2.5", 1000, True, 2, [2], "C", False),
        ("NegativeMeanEveryRow", "-11346", 20, False, 3, [1, 2, 3], "C", False),
        ("NegativeMeanAlternates", "-1", 12, False, 4, [1, 2, 3, 4], "C", False),
        ("ZeroMean", "0", 4, True, 2, [1, 2], "C", False),
        ("MillionMean", "1000000", 30, False, 2, [1, 2], "C", False),
        ("UpperTailBelowTenToTheMinus4000", "1", 20, True, 1470, [1470], "C", False),
        ("LowerTailOneMinusTenToTheMinus31", "1", 40, True, 28, [28], "C", False),
        ("DecimalComma", "2,5", 30, True, 3, [1, 3], "ru_RU.UTF-8", False),
    ]


def check_digits():
    for name, a_text, n, cumulative, m, ks, locale, near in digits_cases():
        mark = "," if locale.startswith("ru") else "."
        a = oracle.read(a_text, mark)
        args = ["--digits", str(n)] + (["--cumulative"] if cumulative else []) + [a_text, str(m)]
        got = lines_of(name, args, locale)
        if got is None:
            continue
        if len(got) != m:
            fail(name, f"{len(got)} rows, not {m}")
            continue
        nearest = Decimal(1)
        for k in ks:
            want, position = oracle.row_text(a, k, n, cumulative, mark)
            nearest = min(nearest, position)
            if got[k - 1] != want:
                fail(name, f"row {k}\n  got  {got[k - 1][:200]}\n  want {want[:200]}")
        if near and nearest >= Decimal("1E-40"):
            raise RuntimeError(f"{name}: no value within 1E-40 of a halfway point ({nearest:.1E})")
        print(f"--digits {n} {a_text[:24]} {m}: rows {ks} checked; nearest a halfway point by {nearest:.1E}")


# --- --format ----------------------------------------------------------------

# name, options beside --format, a, m, locale
FORMATS = [
    ("Rows", [], "1", 5, "C"),
    ("Cumulative", ["--cumulative"], "1", 200, "C"),      # values below the double range, and subnormal ones
    ("CumulativeComma", ["--cumulative"], "0,5", 20, "ru_RU.UTF-8"),
    ("Digits", ["--digits", "20", "--cumulative"], "2.5", 12, "C"),
    ("OneDigitNegative", ["--digits", "1"], "-3", 4, "C"),
    ("DigitsComma", ["--digits", "3"], "1,5", 3, "ru_RU.UTF-8"),
]


def row_values(row, mark):
    """The values of a row of the rows' layout, with '.' for the mark."""
    return [v.replace(mark, ".") for v in row.split(" :  ", 1)[1].split("  ")]


def check_formats(folder):
    for name, options, a_text, m, locale in FORMATS:
        mark = "," if locale.startswith("ru") else "."
        rows = lines_of(name, options + [a_text, str(m)], locale)
        for fmt, delimiter in (("csv", ","), ("tsv", "\t")):
            status, out, err = run([f"--format={fmt}"] + options + [a_text, str(m)], locale)
            if status != 0 or err or rows is None:
                fail(name, f"--format={fmt}: exit {status}, {err.strip()}")
                continue
            if "\r" in out or not out.endswith("\n"):
                fail(name, f"--format={fmt}: line ends other than LF")
            records = list(csv.reader(io.StringIO(out, newline=""), delimiter=delimiter))
            header = ["k", "p"] + (["cdf", "sf"] if "--cumulative" in options else [])
            want = [header] + [[str(k)] + row_values(row, mark) for k, row in enumerate(rows, start=1)]
            if records != want:
                wrong = next(i for i, (r, w) in enumerate(zip(records + [None] * len(want), want)) if r != w)
                fail(name, f"--format={fmt}: record {wrong}: got {records[wrong:wrong + 1]}, want {want[wrong]}")
            check_plot(name, fmt, delimiter, out, want, folder)
        print(f"--format csv and tsv {' '.join(options)} {a_text} {m}: {m} records read back and plotted")


def check_plot(name, fmt, delimiter, text, records, folder):
    """gnuplot plots every column of the values against k; each point it
    takes must be the rows' value (the expected records) read as a double,
    0 where the value lies below the double range."""
    data = Path(folder) / f"{name}.{fmt}"
    data.write_text(text)
    columns = len(records[0])
    plots = ", ".join(f"'{data}' using 1:{c}" for c in range(2, columns + 1))
    table = Path(folder) / f"{name}.{fmt}.table"
    script = (f"set datafile separator '{delimiter}'; set format y '%.17g'; set table '{table}'; plot {plots}; "
              f"unset table; set terminal svg; set output '{folder}/{name}.svg'; plot {plots}")
    gnuplot = os.environ.get("GNUPLOT", "gnuplot")
    done = subprocess.run([gnuplot, "-e", script], capture_output=True, text=True, env=dict(os.environ, LC_ALL="C"))
    if done.returncode != 0:
        fail(name, f"gnuplot {fmt}: {done.stderr.strip()}")
        return
    points = [line.split()[:2] for line in table.read_text().splitlines() if line and not line.startswith("#")]
    want = [[r[0], float(r[c])] for c in range(1, columns) for r in records[1:]]
    got = [[x, float(y)] for x, y in points]
    if got != want:
        wrong = next(i for i, (g, w) in enumerate(zip(got + [None] * len(want), want)) if g != w)
        fail(name, f"gnuplot {fmt}: point {wrong}: got {got[wrong:wrong + 1]}, want {want[wrong]}")


def main():
    if not TOOL:
        print("usage: options_test.py [EMULATOR ...] TOOL", file=sys.stderr)
        return 2
    check_cumulative()
    check_quantile()
    check_digits()
    with tempfile.TemporaryDirectory(prefix="poisson-table-formats-") as folder:
        check_formats(folder)
    print("poisson-table's options: all cases pass" if failures == 0 else f"{failures} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
