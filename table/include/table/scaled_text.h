// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// The text of a ScaledValue in the rows' style, and base-10 logarithms of
// Extended values and of ScaledValues, for charts. Integer code and double
// arithmetic of their own: every build gives the same bytes and bits, and
// they need no floating-point mode but the fallback's own.
//   WriteScaledText({1, 0})          -> "1.00000000000000E+000"
//   WriteScaledText({1, -5565709})   -> "1.00000000000000E-5565709"
//   Log10Of(smallest subnormal)      -> -4950.6008...
#pragma once

#include <cstddef>
#include <string>

#include "table/scaled_value.h"
#include "table/table.h"

// Room for any text of WriteScaledText: "9" mark 14 digits "E-" and 19
// exponent digits.
inline constexpr size_t kScaledTextCapacity = 40;

// The value with 15 significant digits as the rows write theirs: the first
// digit, the mark, 14 digits, "E", the exponent's sign and at least three of
// its digits. Rounded half up on its 18-digit form, as the rows are; the
// 18 digits come from the exact product of the significand with a 128-bit
// power of ten, so that they are the value's own.
//   {1, 0}         -> "1.00000000000000E+000"     {+0, 0} -> "0.00000000000000E+000"
//   {4.618..., -35} -> "4.61804746102719E-035"    {1, -5565709} -> "1.00000000000000E-5565709"
//   {250, -5}      -> "2.50000000000000E-003"
// Writes into `out` (kScaledTextCapacity bytes) and returns the length.
size_t WriteScaledText(char* out, ScaledValue value, char mark);
// The same with DecimalMark().
std::string ScaledText(ScaledValue value);

// The ScaledValue of a finite Extended value p >= 0 (subnormals included),
// its significand rounded once.
ScaledValue ScaledValueOf(Extended p);

// log10 |x| as a double, from the Extended value itself (a subnormal x
// included, where a double would be 0): -infinity for a zero, +infinity for
// an infinity, NaN for a NaN. Within a unit or two of the double's last
// place, and within 1e-16 where |x| is near 1. Computed in integer code and
// double arithmetic of its own (no libm), so that every build and machine
// gives the same bits.
double Log10Of(Extended x);
// log10 of a ScaledValue: its exponent plus log10 of its significand;
// -infinity for 0.
double Log10Of(ScaledValue value);
