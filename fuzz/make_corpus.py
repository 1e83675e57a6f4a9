#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The poisson maintainers
"""Writes the seed corpora of the fuzz targets into fuzz/corpus/<target>/.

The seeds are the edge cases that the readers and the row format are known to
meet; the fuzzers start from them. Values that need an exact 80-bit pattern are
rounded here from exact rationals. Run again after changing a case; the output
is committed.
"""
import pathlib
import shutil
from fractions import Fraction

HERE = pathlib.Path(__file__).resolve().parent
CORPUS = HERE / "corpus"

COMMA, POINT = 0x01, 0x00  # bit 0 of the first byte: the decimal mark


def caller_mode(rounding, precision, kind):
    """Bit 1 set: a caller's mode. See CallerModeFrom in fuzz_support.h."""
    return 0x02 | rounding << 2 | precision << 4 | kind << 6


# Texts for TextToReal, written with the mark ",".
REAL_TEXTS = [
    "0,5", "  2,5  ", "+7", "-1,5E+2", "1e5", "5,", ",5", "-,5", ",", "-,", "-0", "1E", "1e-",
    ",E7", "0000000000001", "1E00000000004", "0.5", "", "   ", "+", "-", "E5", "- 5", "1 E5",
    "1E 5", "1 2", "1 000", "\t5", "5\t", "1,2,3", "0x10", "INF", "NAN", "1\xc55", "1\xe55",
    "1E4932", "1E4933", "1E4999", "0E4999", "1E5000", "0E5000", "1E-5000", "1E-4999", "2E-4951",
    "1E-4951", "0,1", "2,3", "1E33", "1E-30", "3,14159265358979323846",
    "1,18973149535723176502E4932", "1,18973149535723176503E4932", "11897314953572317650E4913",
    "3,36210314311209350626E-4932", "1E499", "1E0500", "1E-0499", "18446744073709551616",
    "18446744073709551617", "99999999999999999999999", "'1'", "1\xa05",
    "1" * 5000, "," + "1" * 5000, "," + "0" * 5119 + "1", "-," + "0" * 5119 + "7",
    "9" * 4932, "9" * 4933,
]

INTEGER_TEXTS = [
    "5", "  5", "5 ", " 5 ", "+5", "-5", "--5", "+-5", "- 5", "", "   ", "+", "-", "0", "-0", "00012",
    "0123", "2147483647", "2147483648", "-2147483648", "-2147483649", "9999999999",
    "00000000000000000000002147483647", "$1a", "x1A", "X1a", "0x1A", "0X1a", "-$10", "+0x10",
    "$7FFFFFFF", "$80000000", "-$80000000", "$FFFFFFFF", "-$FFFFFFFF", "$0000000001", "$100000000",
    "$", "x", "0x", "00x5", "0$10", "1x5", "1A", "12abc", "1e3", "1,0", "1.0", "$G", "$ 1", "$-5",
    "\t5", " 12 ", "4294967296", "-0x0", "$fffffffff",
]


def nearest_extended(x):
    """The fields (sign, exponent field, significand) of the Extended value
    nearest to the rational x (ties to even), for x in the normal range."""
    sign = x < 0
    x = abs(Fraction(x))
    def times_power_of_two(n):
        return x * 2**n if n >= 0 else x / 2**-n

    shift = 63 - (x.numerator.bit_length() - x.denominator.bit_length())
    while times_power_of_two(shift) >= 2**64:
        shift -= 1
    while times_power_of_two(shift) < 2**63:
        shift += 1
    scaled = times_power_of_two(shift)
    significand = scaled.numerator // scaled.denominator
    rest = scaled - significand
    if rest > Fraction(1, 2) or (rest == Fraction(1, 2) and significand % 2 == 1):
        significand += 1
    if significand == 2**64:
        significand, shift = 2**63, shift - 1
    return sign, 63 - shift + 16383, significand


def e_closely():
    # Sum of 1/n! to far beyond 64 bits.
    total, term = Fraction(0), Fraction(1)
    for n in range(1, 60):
        total += term
        term /= n
    return total


PATTERNS = {
    "plus_zero": (False, 0, 0),
    "minus_zero": (True, 0, 0),
    "smallest_subnormal": (False, 0, 1),
    "largest_subnormal": (False, 0, 2**63 - 1),
    "minus_subnormal": (True, 0, 12345),
    "pseudo_denormal_smallest": (False, 0, 2**63),
    "pseudo_denormal_largest": (True, 0, 2**64 - 1),
    "smallest_normal": (False, 1, 2**63),
    "largest_finite": (False, 0x7FFE, 2**64 - 1),
    "minus_largest_finite": (True, 0x7FFE, 2**64 - 1),
    "one": (False, 0x3FFF, 2**63),
    "hundred": (False, 0x4005, 0xC8 << 56),
    "nearest_tenth": nearest_extended(Fraction(1, 10)),
    "minus_e": nearest_extended(-e_closely()),
    "nearest_1e1000": nearest_extended(Fraction(10**1000)),
    "nearest_1e-1000": nearest_extended(Fraction(1, 10**1000)),
    "half_up_not_exact": nearest_extended(Fraction(10000000000000049997, 10**19)),
    "carry_through_all_digits": nearest_extended(Fraction(9999999999999995, 10**15)),
    "plus_infinity": (False, 0x7FFF, 2**63),
    "minus_infinity": (True, 0x7FFF, 2**63),
    "pseudo_infinity": (False, 0x7FFF, 0),
    "minus_pseudo_infinity": (True, 0x7FFF, 0),
    "pseudo_nan": (False, 0x7FFF, 2**62),
    "quiet_nan": (False, 0x7FFF, 0xC000000000000001),
    "indefinite_nan": (True, 0x7FFF, 0xC000000000000000),
    "signaling_nan": (False, 0x7FFF, 0x8000000000000001),
    "minus_signaling_nan": (True, 0x7FFF, 0xBFFFFFFFFFFFFFFF),
    "unnormal_half": (False, 0x3FFF, 2**62),
    "unnormal_zero_significand": (False, 0x3FFF, 0),
    "unnormal_below_normal": (False, 1, 2**62),
    "unnormal_largest_exponent": (True, 0x7FFE, 1),
    "unnormal_at_smallest_normal": (False, 64, 1),
}

# (raw k, mark and precision byte, caller's mode byte)
ROW_VARIANTS = [
    (0, POINT | 13 << 1, 0),                        # k = 1, precision 15
    (9, COMMA | 16 << 1, 0),                        # k = 10, precision 18
    (9998, POINT, caller_mode(3, 2, 3)),            # k = 9999, precision 2
    (9999, COMMA | 3 << 1, caller_mode(1, 0, 2)),   # k = 10000, precision 5
    (2147483646, POINT | 7 << 1, caller_mode(2, 3, 1)),  # k = 2147483647
]


# The operations of fuzz_arithmetic, by their selector byte.
OPERATIONS = ["add", "subtract", "multiply", "divide", "scale", "compare", "compare_quiet",
              "round_to_integer", "negate", "two_to_the_power_minus_one"]


def write(target, name, data):
    folder = CORPUS / target
    folder.mkdir(parents=True, exist_ok=True)
    (folder / name).write_bytes(data)


def main():
    shutil.rmtree(CORPUS, ignore_errors=True)
    for i, text in enumerate(REAL_TEXTS):
        raw = text.encode("latin-1")
        write("fuzz_text_to_real", f"comma_{i:02}", bytes([COMMA]) + raw)
        write("fuzz_text_to_real", f"point_{i:02}", bytes([POINT]) + raw.replace(b",", b"."))
        if b"," in raw:
            write("fuzz_text_to_real", f"point_with_comma_{i:02}", bytes([POINT]) + raw)
    for i, (mode, text) in enumerate([(caller_mode(0, 3, 3), "1E4932"), (caller_mode(0, 3, 2), "1E4933"),
                                      (caller_mode(2, 2, 1), ",1"), (caller_mode(3, 0, 0), "2E-4951"),
                                      (caller_mode(1, 3, 3), "3,14159265358979323846")]):
        write("fuzz_text_to_real", f"caller_mode_{i}", bytes([mode | COMMA]) + text.encode())

    for i, text in enumerate(INTEGER_TEXTS):
        write("fuzz_text_to_integer", f"text_{i:02}", b"\x00" + text.encode("latin-1"))
    write("fuzz_text_to_integer", "caller_mode", bytes([caller_mode(0, 3, 3)]) + b"-$80000000")

    for name, (sign, exponent, significand) in PATTERNS.items():
        pattern = significand.to_bytes(8, "little") + (exponent | sign << 15).to_bytes(2, "little")
        for i, (k, mark, mode) in enumerate(ROW_VARIANTS):
            write("fuzz_row_format", f"{name}_{i}", pattern + k.to_bytes(4, "little") + bytes([mark, mode]))

    # Each pattern with a partner seven places further on, for every operation.
    patterns = list(PATTERNS.items())
    for selector, operation in enumerate(OPERATIONS):
        for i, (name, (sign, exponent, significand)) in enumerate(patterns):
            _, (partner_sign, partner_exponent, partner_significand) = patterns[(i + 7) % len(patterns)]
            first = significand.to_bytes(8, "little") + (exponent | sign << 15).to_bytes(2, "little")
            second = partner_significand.to_bytes(8, "little") + (
                partner_exponent | partner_sign << 15).to_bytes(2, "little")
            write("fuzz_arithmetic", f"{operation}_{name}", bytes([selector]) + first + second)


if __name__ == "__main__":
    main()
