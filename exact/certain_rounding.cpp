// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
#include "certain_rounding.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

constexpr double kLog10Of2 = 0.30102999566398119521;
// Guard digits beyond the n kept: three more than the error leaves room for,
// so that D's own rounding (half a unit) is small against the error bound E,
// which is then at most 10^3 units. With at least five, the nearest halfway
// point below a power of ten (half a unit of the decade below, 5 x 10^(d-2)
// guard units away) also stays beyond the interval.
constexpr int kGuardDigitsBeyondTheError = 3;
constexpr int kFewestGuardDigits = 5;
// The distance from the halfway point is read from the last six guard
// digits; further than 10^6 units is far enough for any E <= 10^3.
constexpr int kNearDigits = 6;
constexpr uint64_t kFar = 1000000;

uint64_t DigitsValue(std::string_view digits) {
  uint64_t v = 0;
  for (char c : digits) v = v * 10 + static_cast<uint64_t>(c - '0');
  return v;
}

// |G - 50...0| for the guard digits G, or kFar when it is at least that.
uint64_t DistanceFromHalf(std::string_view guard) {
  const size_t d = guard.size();
  if (d <= static_cast<size_t>(kNearDigits)) {
    const uint64_t g = DigitsValue(guard);
    uint64_t half = 5;
    for (size_t i = 1; i < d; ++i) half *= 10;
    return g > half ? g - half : half - g;
  }
  const std::string_view head = guard.substr(0, d - kNearDigits);
  const std::string_view rest = head.substr(1);
  const uint64_t last = DigitsValue(guard.substr(d - kNearDigits));
  if (head[0] == '5' && rest.find_first_not_of('0') == std::string_view::npos) return last;
  if (head[0] == '4' && rest.find_first_not_of('9') == std::string_view::npos) return kFar - last;
  return kFar;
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
  // y~ ~ 0.D1...D(n+d) x 10^e. Take as many guard digits as keep E <= 10^3.
  const mpfr_prec_t p = mpfr_get_prec(value);
  int d = kFewestGuardDigits;
  double error_units = 0;
  if (radius > 0) {
    // log10 of radius x 2^-p x 10^n, with a margin for the rounding of this
    // very computation.
    const double log10_error = std::log10(radius * 1.02) - static_cast<double>(p) * kLog10Of2 + n;
    const double room = std::floor(-log10_error - 1e-9) + kGuardDigitsBeyondTheError;
    if (room < kFewestGuardDigits) return false;
    d = static_cast<int>(room);
    error_units = std::pow(10.0, log10_error + d);
  }

  // D = y~ rounded to n + d digits: y lies within 1/2 + E units of it, so its
  // rounding is D's unless the guard digits are within that of 50...0.
  const int length = n + d;
  scratch.resize(static_cast<size_t>(length) + 2);
  mpfr_exp_t e = 0;
  mpfr_get_str(scratch.data(), &e, 10, static_cast<size_t>(length), value, MPFR_RNDN);
  const bool negative = scratch[0] == '-';
  const char* digits = scratch.data() + (negative ? 1 : 0);
  const std::string_view guard(digits + n, static_cast<size_t>(d));
  if (static_cast<double>(DistanceFromHalf(guard)) <= 0.5 + error_units) return false;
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
