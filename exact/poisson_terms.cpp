// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
#include "poisson_terms.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

namespace {

// Up to here k! comes from MPFR's product, which is quick for such k; beyond,
// from ln Gamma(k + 1), whose cost hardly grows with k.
constexpr uint64_t kLargestProductFactorial = 2000;

constexpr double kLn10 = 2.302585092994045684;

// Whether the rest of a series of positive terms, after `term`, is below
// 2^-bits of `sum`, when every ratio of a later term to the one before is at
// most `ratio` < 1: the rest is then at most term x ratio / (1 - ratio). The
// computed term stands for the exact one with a factor 2 to spare, and the
// exponents bound the values from above (term < 2^e) and below (sum >= 2^(e-1)).
bool RestIsBelow(mpfr_srcptr term, double ratio, mpfr_srcptr sum, mpfr_prec_t bits) {
  if (mpfr_zero_p(term) || ratio <= 0) return true;
  if (ratio >= 1 - 1e-9) return false;
  const double factor = 2 * ratio / (1 - ratio);
  const auto factor_bits = static_cast<mpfr_exp_t>(std::ceil(std::log2(factor) + 1e-9));
  return mpfr_get_exp(term) + factor_bits <= mpfr_get_exp(sum) - 1 - bits;
}

// The rest left out counts as a fraction of a rounding: at most 2^-(p+2)
// of the sum, so a quarter, and a little for the conversion.
constexpr double kRestRoundings = 0.3;

// |x| < 2^result, for a nonzero x.
double MagnitudeBound(mpfr_srcptr x) { return mpfr_zero_p(x) ? 0 : std::ldexp(1.0, static_cast<int>(mpfr_get_exp(x))); }

}  // namespace

MeanBounds BoundsOf(const ExactDecimal& a) {
  BigFloat x(64);
  SetDecimal(x.get(), a, MPFR_RNDD);
  mpfr_abs(x.get(), x.get(), MPFR_RNDD);
  const double below = mpfr_get_d(x.get(), MPFR_RNDD);
  SetDecimal(x.get(), a, MPFR_RNDU);
  mpfr_abs(x.get(), x.get(), MPFR_RNDU);
  return MeanBounds{below, mpfr_get_d(x.get(), MPFR_RNDU)};
}

Counted DirectTerm(const ExactDecimal& a, uint64_t k, mpfr_prec_t p) {
  Counted t(p);
  if (a.IsZero()) {
    mpfr_set_ui(t.value.get(), k == 0 ? 1 : 0, MPFR_RNDN);
    return t;
  }
  const int64_t bits = BitsAboveOne(a);  // |a| < 2^bits
  const int k_bits = std::bit_width(k);   // k < 2^k_bits

  if (k <= kLargestProductFactorial) {
    // a~ = a(1 + d) with |d| <= 2^-q: a~^k is k roundings off, e^-a~ is off by
    // the factor e^(a d), |a d| < 2^(bits-q); then four roundings at q and one
    // to p.
    const mpfr_prec_t q = p + bits + k_bits + 4;
    BigFloat aq(q), power(q), exponential(q), factorial(q);
    SetDecimal(aq.get(), a, MPFR_RNDN);
    mpfr_pow_ui(power.get(), aq.get(), k, MPFR_RNDN);
    mpfr_neg(exponential.get(), aq.get(), MPFR_RNDN);
    mpfr_exp(exponential.get(), exponential.get(), MPFR_RNDN);
    mpfr_fac_ui(factorial.get(), k, MPFR_RNDN);
    mpfr_mul(power.get(), power.get(), exponential.get(), MPFR_RNDN);
    mpfr_div(t.value.get(), power.get(), factorial.get(), MPFR_RNDN);
    t.count = 1 + std::ldexp(static_cast<double>(k) + 4 + std::ldexp(1.0, static_cast<int>(bits)),
                             -static_cast<int>(q - p));
    return t;
  }

  // ln|t| = X = k ln|a| - a - ln Gamma(k + 1), each step rounded at q: the
  // error of X is absolute, at most 2^-q times the sum of the magnitudes of
  // the values formed, and becomes the relative error of e^X. M bounds that
  // sum from a's decimal length n (|ln|a|| <= (|n| + 1) ln 10) and k.
  const double n = static_cast<double>(a.digits.size()) + static_cast<double>(a.exponent);
  const double log_bound = (std::fabs(n) + 1) * kLn10;
  const double kd = static_cast<double>(k);
  const double m = kd * (log_bound + 2) + 2 * (kd + 1) * std::log(kd + 1) + std::ldexp(1.0, static_cast<int>(bits)) + 4;
  const mpfr_prec_t q = p + static_cast<mpfr_prec_t>(std::ceil(std::log2(m))) + 6;
  BigFloat aq(q), x(q), lgamma(q);
  SetDecimal(aq.get(), a, MPFR_RNDN);
  mpfr_abs(x.get(), aq.get(), MPFR_RNDN);
  mpfr_log(x.get(), x.get(), MPFR_RNDN);
  const double log_a = MagnitudeBound(x.get());
  mpfr_mul_ui(x.get(), x.get(), k, MPFR_RNDN);
  const double k_log_a = MagnitudeBound(x.get());
  mpfr_set_ui(lgamma.get(), k, MPFR_RNDN);
  mpfr_add_ui(lgamma.get(), lgamma.get(), 1, MPFR_RNDN);
  int sign = 0;
  mpfr_lgamma(lgamma.get(), &sign, lgamma.get(), MPFR_RNDN);
  const double log_factorial = MagnitudeBound(lgamma.get());
  mpfr_sub(x.get(), x.get(), lgamma.get(), MPFR_RNDN);
  const double first_difference = MagnitudeBound(x.get());
  mpfr_sub(x.get(), x.get(), aq.get(), MPFR_RNDN);
  const double exponent = MagnitudeBound(x.get());
  // ln|a~| is 1.01 x 2^-q off through a~'s own rounding and |ln a~| 2^-q
  // through its own; k times that; then one rounding of each value formed,
  // and |a| 2^-q for a~ in the last difference.
  const double error = kd * (1.01 + log_a) + k_log_a + log_factorial + first_difference +
                       std::ldexp(1.0, static_cast<int>(bits)) + exponent;
  mpfr_exp(t.value.get(), x.get(), MPFR_RNDN);
  if (a.negative && (k & 1) != 0) mpfr_neg(t.value.get(), t.value.get(), MPFR_RNDN);
  t.count = 1 + std::ldexp(1.01 * error + 1, -static_cast<int>(q - p));
  return t;
}

TermRecurrence::TermRecurrence(const ExactDecimal& a, uint64_t k0, mpfr_prec_t p)
    : a_p_(p), term_(DirectTerm(a, k0, p)), k_(k0) {
  SetDecimal(a_p_.get(), a, MPFR_RNDN);
}

void TermRecurrence::Step() {
  ++k_;
  mpfr_mul(term_.value.get(), term_.value.get(), a_p_.get(), MPFR_RNDN);
  mpfr_div_ui(term_.value.get(), term_.value.get(), static_cast<unsigned long>(k_), MPFR_RNDN);
  term_.count += 3;
}

void LowerRatio(mpfr_srcptr a_p, double a_below, uint64_t k, Counted& out) {
  // c_0 = 1, c_(j+1) = c_j (k - j) / a: each term three roundings further
  // (the product, the quotient, a_p), and the sum one more than the larger
  // of its two parts at each addition.
  const mpfr_prec_t p = out.value.Precision();
  BigFloat c(p);
  mpfr_set_ui(c.get(), 1, MPFR_RNDN);
  mpfr_set_ui(out.value.get(), 1, MPFR_RNDN);
  double term_count = 0, sum_count = 0;
  bool rest_left_out = false;
  for (uint64_t j = 0; j < k; ++j) {
    // Every later ratio (k - i) / a, i >= j, is at most this one.
    const double ratio = static_cast<double>(k - j) / a_below;
    if (RestIsBelow(c.get(), ratio, out.value.get(), p + 2)) {
      rest_left_out = true;
      break;
    }
    mpfr_mul_ui(c.get(), c.get(), k - j, MPFR_RNDN);
    mpfr_div(c.get(), c.get(), a_p, MPFR_RNDN);
    term_count += 3;
    mpfr_add(out.value.get(), out.value.get(), c.get(), MPFR_RNDN);
    sum_count = std::max(sum_count, term_count) + 1;
  }
  out.count = sum_count + (rest_left_out ? kRestRoundings : 0);
}

void UpperRatio(mpfr_srcptr a_p, double a_above, uint64_t k, Counted& out) {
  // d_1 = a / (k + 1), d_(j+1) = d_j a / (k + j + 1).
  const mpfr_prec_t p = out.value.Precision();
  BigFloat d(p);
  mpfr_div_ui(d.get(), a_p, k + 1, MPFR_RNDN);
  double term_count = 2;
  mpfr_set(out.value.get(), d.get(), MPFR_RNDN);
  double sum_count = term_count;
  for (uint64_t j = 1;; ++j) {
    // Every later ratio a / (k + i + 1), i >= j, is at most this one.
    const double ratio = a_above / (static_cast<double>(k) + static_cast<double>(j) + 1);
    if (RestIsBelow(d.get(), ratio, out.value.get(), p + 2)) break;
    mpfr_mul(d.get(), d.get(), a_p, MPFR_RNDN);
    mpfr_div_ui(d.get(), d.get(), k + j + 1, MPFR_RNDN);
    term_count += 3;
    mpfr_add(out.value.get(), out.value.get(), d.get(), MPFR_RNDN);
    sum_count = std::max(sum_count, term_count) + 1;
  }
  out.count = sum_count + kRestRoundings;
}

void Complement(const Bounded& small, Bounded& other) {
  // |other - (1 - s~)| = |s - s~| <= r 2^-p s~, and the subtraction rounds
  // once more: relative to other~, r s~/other~ + 1.01 units.
  mpfr_ui_sub(other.value.get(), 1, small.value.get(), MPFR_RNDN);
  const double s = mpfr_get_d(small.value.get(), MPFR_RNDU);
  const double o = mpfr_get_d(other.value.get(), MPFR_RNDD);
  other.radius = o > 0 ? small.radius * (s / o) * (1 + 0x1p-50) + 1.01 : INFINITY;
}

void DirectTails(const ExactDecimal& a, uint64_t k, Tails& out) {
  const mpfr_prec_t p = out.lower.value.Precision();
  const MeanBounds bounds = BoundsOf(a);
  BigFloat a_p(p);
  SetDecimal(a_p.get(), a, MPFR_RNDN);
  const Counted t = DirectTerm(a, k, p);
  Counted ratio(p);
  const bool lower_smaller = LowerTailIsSmaller(bounds, k);
  if (lower_smaller) {
    LowerRatio(a_p.get(), bounds.below, k, ratio);
  } else {
    UpperRatio(a_p.get(), bounds.above, k, ratio);
  }
  Bounded& small = lower_smaller ? out.lower : out.upper;
  Bounded& other = lower_smaller ? out.upper : out.lower;
  mpfr_mul(small.value.get(), t.value.get(), ratio.value.get(), MPFR_RNDN);
  small.radius = RadiusOfRoundings(t.count + ratio.count + 1, p);
  Complement(small, other);
}
