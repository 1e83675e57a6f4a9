// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// A run of the table replayed in MPFR, without the table library: every value
// has the Extended format's 64-bit significand and exponent range, subnormals
// included, and each step rounds to nearest even exactly where the run rounds.
// The rows come from a printer of its own, so they are an account of a run that
// owes nothing to the code under test.
#pragma once

#include <mpfr.h>

#include <cstdint>
#include <string>

// An MPFR number with the 64-bit significand of an Extended value, kept in the
// object itself: a replay makes millions of them, and none allocates.
class Real {
 public:
  Real() {
    mpfr_custom_init(limbs_, 64);
    mpfr_custom_init_set(value_, MPFR_NAN_KIND, 0, 64, limbs_);
  }
  Real(const Real&) = delete;
  Real& operator=(const Real&) = delete;
  mpfr_ptr get() { return value_; }
  mpfr_srcptr get() const { return value_; }

 private:
  mp_limb_t limbs_[(64 + GMP_NUMB_BITS - 1) / GMP_NUMB_BITS];
  mpfr_t value_;
};

// Where the replay takes 2^f - 1 from.
enum class PowerOfTwoMinusOne {
  kCorrectlyRounded,  // the exact value, rounded once
  kUnit,              // the x87's f2xm1; only where HasUnit()
};

// True where the processor has an x87 unit to ask.
bool HasUnit();

// How t = -a log2 e is split into an integer n and a fraction f = t - n.
enum class Reduction {
  kToNearest,   // the run's: n is t rounded to nearest, ties to even
  kTowardZero,  // a wrong one, to tell which a would notice it
};

// e^-a by the run's steps: t = -a x log2 e rounded, n and f = t - n, then
// 2^f - 1, plus one, times 2^n. False when t or e^-a is beyond the range.
bool ReplayExpOfMinus(mpfr_srcptr a, PowerOfTwoMinusOne source, Reduction reduction, mpfr_ptr result);

// What a run does: whether it gets as far as clearing the output area, the rows
// it writes and whether it then stops by an overflow. A row's text is k
// right-aligned in four characters and p with 15 digits by the 18-digit
// decimal form (scaled through the three tables of powers of ten), rounded
// half up.
struct ReplayedRun {
  bool cleared = false;
  std::string rows;  // each row's text followed by '\n'
  int32_t count = 0;
  bool overflow = false;
};

// The run for a (an Extended value) and m rows, from e^-a as given.
ReplayedRun ReplayRows(mpfr_srcptr a, mpfr_srcptr exp_of_minus_a, int32_t m, char mark);
