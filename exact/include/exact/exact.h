// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// The law's values exact to the last digit asked for: P(X = k), P(X <= k) and
// P(X > k) for the mean a as the decimal it is written as, each rounded
// correctly to N significant digits, and the quantile. Computed with GNU MPFR
// at a precision that grows until the rounding is certain; docs/exact.md
// gives the method and its error bounds.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "table/table.h"

// ---------------------------------------------------------------------------
// Failures beyond EConvertError. Each is a value the computation does not take;
// the command-line tool answers every one with its usage exit code.

class EExactArgument : public Exception {
 public:
  using Exception::Exception;
};
// |a| beyond the bound of kLargestMean (or a nonzero |a| below 10^-100000000).
class EMeanOutOfRange : public EExactArgument {
 public:
  using EExactArgument::EExactArgument;
};
// a < 0 where a probability law is needed: the sums and the quantile.
class ENegativeMean : public EExactArgument {
 public:
  using EExactArgument::EExactArgument;
};
// A probability outside [0, 1].
class EProbabilityOutOfRange : public EExactArgument {
 public:
  using EExactArgument::EExactArgument;
};
// A count of significant digits outside [kFewestDigits, kMostDigits].
class EDigitsOutOfRange : public EExactArgument {
 public:
  using EExactArgument::EExactArgument;
};

inline constexpr int kFewestDigits = 1;
inline constexpr int kMostDigits = 1000;
// The largest |a| taken: e^-a and the terms of a negative a stay far inside
// the exponent range MPFR is widened to (2^-(2^62 - 1) ... 2^(2^62 - 1)).
inline constexpr std::string_view kLargestMean = "1E15";

// ---------------------------------------------------------------------------
// An exact decimal, (-1)^negative x digits x 10^exponent, as it was written.

struct ExactDecimal {
  std::string text;    // the text it was read from, for the messages
  bool negative = false;
  std::string digits;  // no leading or trailing '0'; empty for zero
  int64_t exponent = 0;
  bool IsZero() const { return digits.empty(); }
};

// Reads the texts TextToReal reads, with the same DecimalMark, and refuses the
// same texts with the same EConvertError; the value is the decimal itself,
// not its 80-bit reading. With DecimalMark ',':
//   "  2,5  " -> {false, "25", -1}    "-1,50E+2" -> {true, "15", 1}
//   "0,000"   -> {false, "", 0}       "0,999999999999999999999999999999" -> {false, "999...9" (30), -30}
//   "0.5", "1E4933"  -> EConvertError
ExactDecimal ReadExactDecimal(std::string_view text);

// ---------------------------------------------------------------------------
// A value rounded to N significant digits: (-1)^negative x D1.D2...DN x 10^exponent.
// Zero has N '0' digits and exponent 0.

struct RoundedDecimal {
  bool negative = false;
  std::string digits;
  int64_t exponent = 0;
};

// Appends the value as the rows write it, widened to its N digits: D1, the
// mark and D2 ... DN (no mark when N = 1), "E", the exponent's sign and at
// least three digits of it:
//   {false, "367879", -1}, '.'  -> "3.67879E-001"
//   {true, "4", 434289}, ','    -> "-4E+434289"
//   {false, "000", 0}, '.'      -> "0.00E+000"
void AppendScientific(std::string& out, const RoundedDecimal& value, char mark);

// ---------------------------------------------------------------------------
// The rows: for k = first_k ... last_k in turn, P(X = k) and, when asked, the
// two tails, each correctly rounded to `digits` significant digits: the
// nearest N-digit decimal. No tie rule is needed: for a != 0 no value is a
// halfway point (they are irrational), and a = 0's values are exact.

struct ExactRow {
  int64_t k = 0;
  RoundedDecimal term;   // P(X = k)
  RoundedDecimal lower;  // P(X <= k), with `cumulative` only
  RoundedDecimal upper;  // P(X > k), with `cumulative` only
};

class ExactRows {
 public:
  // Throws EDigitsOutOfRange, EMeanOutOfRange, and ENegativeMean when
  // `cumulative` and a < 0; needs 1 <= first_k. The rows of a = 0 are exact
  // zeros (and the sums 1 and 0) at once.
  ExactRows(const ExactDecimal& a, int digits, bool cumulative, int64_t last_k, int64_t first_k = 1);
  ~ExactRows();
  ExactRows(const ExactRows&) = delete;
  ExactRows& operator=(const ExactRows&) = delete;

  // Moves on to the next k (first_k on the first call) and computes its row.
  // Valid until the next call.
  const ExactRow& Next();

 private:
  class Engine;
  std::unique_ptr<Engine> engine_;
};

// Appends "m=" + k right-aligned in four places + " :  " + the term, and with
// `cumulative` two blanks and P(X <= k), two blanks and P(X > k):
//   a = 1, N = 3, k = 1, '.' -> "m=   1 :  3.68E-001"
//   the same, cumulative      -> "m=   1 :  3.68E-001  7.36E-001  2.64E-001"
void AppendRowText(std::string& out, const ExactRow& row, bool cumulative, char mark);

// ---------------------------------------------------------------------------
// The quantile: the smallest k >= 0 with P(X <= k) >= probability; none (the
// text "inf") for probability 1 and a > 0. Probability 0, or a = 0, gives 0.
// Throws ENegativeMean, EProbabilityOutOfRange, EMeanOutOfRange.
//   (0.5, 1) -> 1     (0.999999999999999999999999999999, 1) -> 28     (1, 1) -> none
std::optional<uint64_t> PoissonQuantile(const ExactDecimal& probability, const ExactDecimal& a);
