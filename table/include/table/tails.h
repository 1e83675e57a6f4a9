// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// The law's two tails, P(X <= k) and P(X > k), each computed on its own
// side to full accuracy, for k = 1, 2, ... in turn; their text in the row's
// style; and base-10 logarithms of Extended and of wider values, for charts.
//
// The tails reach far beyond the Extended range (a = 5, k = 10^6 gives
// P(X > k) near 10^-5565709; a = 10^6 gives P(X <= 1) near 10^-434288), so
// they are ScaledValues: an Extended significand with a decimal exponent of
// its own.
//
//   a = 1,  k = 30:  P(X <= k) -> "1.00000000000000E+000"
//                    P(X > k)  -> "4.61804746102719E-035"
//   a = 5,  k = 1:   P(X <= k) -> "4.04276819945128E-002"
//                    P(X > k)  -> "9.59572318005487E-001"
//   a = 0,  any k:   P(X <= k) -> "1.00000000000000E+000", P(X > k) -> "0.00000000000000E+000"
//   Log10Of(ScaledValue{1, -5565709}) -> -5565709.0
//
// Everything here runs in the program's floating-point mode: hold a
// ProgramFloatingPointMode (table/floating_point.h) while a Tails object is
// built and read, as the run does around its rows. The x87 and the software
// arithmetic give the same bits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "table/table.h"

// significand x 10^exponent, the significand +0 (the value 0) or positive
// and finite, not necessarily in [1, 10): the tails come with the exponent
// of the anchor their terms started from, and their text and logarithm put
// the significand into [1, 10) themselves.
struct ScaledValue {
  Extended significand;
  int64_t exponent;
};

// The tails of one k.
struct TailPair {
  ScaledValue at_most;  // P(X <= k)
  ScaledValue above;    // P(X > k)
};

// The means the tails take: 0 <= a <= 10^19 (not a NaN). Beyond 10^19 the
// decimal exponent of e^-a, about -0.434 a, no longer fits 64 bits with room
// to spare; a negative mean makes no probability law. Callers refuse the
// others before building a Tails.
bool IsTailMean(Extended a);
// 10^19, exactly.
Extended LargestTailMean();

// The tails for k = first, first + 1, ... up to 2147483647 (first from 1 to
// 2147483647, the rows' k), one pair per call of Next. Each is within about 1e-17 of its exact value, relative, whatever k:
// the smaller tail is summed from its own side (the lower one for k < a, the
// upper one from k >= a on) and the other is 1 minus it. a = 0 gives exactly
// 1 and 0. Starting at a large k costs about as much as a few thousand rows,
// not k rows.
class Tails {
 public:
  // Throws Exception for a mean IsTailMean refuses, or a first beyond the rows' k.
  explicit Tails(Extended a, int64_t first = 1);
  ~Tails();
  Tails(const Tails&) = delete;
  Tails& operator=(const Tails&) = delete;

  // The tails of the next k; the first call gives those of `first`.
  TailPair Next();

 private:
  class Stream;
  std::unique_ptr<Stream> stream_;
};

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
