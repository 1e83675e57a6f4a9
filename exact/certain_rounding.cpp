// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
#include "certain_rounding.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

constexpr double kLog10Of2 = 0.30102999566398119521;
// At least two guard digits beyond the n kept, so that the nearest halfway
// point below a power of ten (half a unit of the decade below, 5 x 10^(d-2)
// guard units away) stays beyond the interval too.
constexpr int kFewestGuardDigits = 2;

// Where the guard digits G1 ... Gd stand against the halfway point 50...0:
// 0 on it, 1 one unit beside it (49...9 or 50...01), 2 further.
int DistanceFromHalf(std::string_view guard) {
  const std::string_view rest = guard.substr(1);
  const bool zeros = rest.find_first_not_of('0') == std::string_view::npos;
  if (guard[0] == '5' && zeros) return 0;
  const bool nines = rest.find_first_not_of('9') == std::string_view::npos;
  if (guard[0] == '4' && nines) return 1;
  if (guard[0] == '5' && rest.find_first_not_of('0') == rest.size() - 1 && rest.back() == '1') return 1;
  return 2;
}

}  // namespace

Radius RadiusOfRoundings(double count, mpfr_prec_t p) {
  if (count > 0 && std::log2(count) - static_cast<double>(p) > -10) return INFINITY;
  return 1.01 * count;
}

bool RoundCertainly(mpfr_srcptr value, Radius radius, int n, RoundedDecimal& out, std::string& scratch) {
  if (mpfr_zero_p(value)) {
    if (radius != 0) return false;
    out = ExactZero(n);
    return true;
  }
  if (!std::isfinite(radius)) return false;

  // With d guard digits, the interval is at most E = radius x 2^-p x 10^(n+d)
  // units of the (n+d)-th digit wide on either side, since |y~| <= 10^e where
  // y~ ~ 0.D1...D(n+d) x 10^e. Take as many guard digits as keep E <= 1.
  const mpfr_prec_t p = mpfr_get_prec(value);
  int d = kFewestGuardDigits;
  double error_units = 0;
  if (radius > 0) {
    // log10 of radius x 2^-p x 10^n, with a margin for the rounding of this
    // very computation.
    const double log10_error = std::log10(radius * 1.02) - static_cast<double>(p) * kLog10Of2 + n;
    const double room = std::floor(-log10_error - 1e-9);
    if (room < kFewestGuardDigits) return false;
    d = static_cast<int>(room);
    error_units = std::pow(10.0, log10_error + d);
  }

  // D = y~ rounded to n + d digits: y lies within 1/2 + E units of it, so its
  // rounding is D's unless the guard digits are within that of 50...0. Being
  // integers, they must then be on it, or one unit beside it with E >= 1/2.
  const int length = n + d;
  scratch.resize(static_cast<size_t>(length) + 2);
  mpfr_exp_t e = 0;
  mpfr_get_str(scratch.data(), &e, 10, static_cast<size_t>(length), value, MPFR_RNDN);
  const bool negative = scratch[0] == '-';
  const char* digits = scratch.data() + (negative ? 1 : 0);
  const std::string_view guard(digits + n, static_cast<size_t>(d));
  const int distance = DistanceFromHalf(guard);
  if (distance == 0 || (distance == 1 && error_units >= 0.5)) return false;
  const bool up = guard[0] >= '5';

  out.negative = negative;
  out.digits.assign(digits, static_cast<size_t>(n));
  out.exponent = static_cast<int64_t>(e) - 1;
  if (up) {
    // Up by one unit of the n-th digit; 99...9 becomes 10...0 a decade up.
    int i = n - 1;
    while (i >= 0 && out.digits[static_cast<size_t>(i)] == '9') out.digits[static_cast<size_t>(i--)] = '0';
    if (i >= 0) {
      ++out.digits[static_cast<size_t>(i)];
    } else {
      out.digits[0] = '1';
      ++out.exponent;
    }
  }
  return true;
}

RoundedDecimal ExactZero(int n) { return RoundedDecimal{false, std::string(static_cast<size_t>(n), '0'), 0}; }

RoundedDecimal ExactOne(int n) {
  RoundedDecimal one = ExactZero(n);
  one.digits[0] = '1';
  return one;
}
