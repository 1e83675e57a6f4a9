// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// An MPFR number that frees itself, and the few facts about MPFR the exact
// computation shares.
#pragma once

#include <mpfr.h>

#include <cstdint>
#include <utility>

#include "exact/exact.h"

class BigFloat {
 public:
  explicit BigFloat(mpfr_prec_t precision) { mpfr_init2(value_, precision); }
  ~BigFloat() {
    if (value_->_mpfr_d != nullptr) mpfr_clear(value_);
  }
  BigFloat(BigFloat&& other) noexcept {
    *value_ = *other.value_;
    other.value_->_mpfr_d = nullptr;
  }
  BigFloat& operator=(BigFloat&& other) noexcept {
    std::swap(*value_, *other.value_);
    return *this;
  }
  BigFloat(const BigFloat&) = delete;
  BigFloat& operator=(const BigFloat&) = delete;

  mpfr_ptr get() { return value_; }
  mpfr_srcptr get() const { return value_; }
  mpfr_prec_t Precision() const { return mpfr_get_prec(value_); }

 private:
  mpfr_t value_;
};

// Widens MPFR's exponent range to the largest it has (2^62 - 1 either way on
// 64-bit machines), where the default (2^30 - 1) would hold e^-a only up to
// a of about 7.4 x 10^8. Every entry point calls it first.
void WidenExponentRange();

// The decimal rounded to the precision of x in the direction asked: MPFR's
// reading of a decimal string is correctly rounded whatever its length.
void SetDecimal(mpfr_ptr x, const ExactDecimal& d, mpfr_rnd_t rounding);

// Refuses a mean outside the range the computation holds (EMeanOutOfRange).
void CheckMeanRange(const ExactDecimal& a);

// An upper bound of log2 |a| + 1 for the decimal a (0 for zero), from its
// digit count and exponent.
int64_t BitsAboveOne(const ExactDecimal& a);
