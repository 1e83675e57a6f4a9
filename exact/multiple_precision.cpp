// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
#include "multiple_precision.h"

#include <cmath>
#include <cstdint>
#include <string>

namespace {

// 10^-100000000: below it, a^k for k up to 2^31 would need binary exponents
// near -7 x 10^17, still inside the range but no longer far from it.
constexpr int64_t kSmallestMeanExponent = -100000000;

// The position of the leading digit: |d| lies in [10^(n-1), 10^n).
int64_t DecimalLength(const ExactDecimal& d) { return static_cast<int64_t>(d.digits.size()) + d.exponent; }

}  // namespace

void WidenExponentRange() {
  mpfr_set_emin(mpfr_get_emin_min());
  mpfr_set_emax(mpfr_get_emax_max());
}

void SetDecimal(mpfr_ptr x, const ExactDecimal& d, mpfr_rnd_t rounding) {
  if (d.IsZero()) {
    mpfr_set_zero(x, 1);
    return;
  }
  const std::string text = (d.negative ? "-" : "") + d.digits + "e" + std::to_string(d.exponent);
  mpfr_set_str(x, text.c_str(), 10, rounding);
}

void CheckMeanRange(const ExactDecimal& a) {
  if (a.IsZero()) return;
  // kLargestMean is 1 x 10^15: beyond it whenever the leading digit stands
  // further left, or at the same place with any digit after it.
  const int64_t n = DecimalLength(a);
  const bool too_large = n > 16 || (n == 16 && a.digits != "1");
  const bool too_small = n - 1 < kSmallestMeanExponent;
  if (too_large || too_small) {
    throw EMeanOutOfRange("The mean '" + a.text + "' is beyond the range of the exact computation (|a| from 1E" +
                          std::to_string(kSmallestMeanExponent) + " to " + std::string(kLargestMean) + ")");
  }
}

int64_t BitsAboveOne(const ExactDecimal& a) {
  if (a.IsZero()) return 0;
  const int64_t n = DecimalLength(a);
  if (n <= 0) return 1;
  // |a| < 10^n < 2^(3.33 n)
  return static_cast<int64_t>(std::ceil(static_cast<double>(n) * 3.3219280948873623)) + 1;
}
