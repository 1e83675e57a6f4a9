// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// The quantile: a first guess from the normal law near the mean, then steps
// that double until the answer is bracketed, then bisection; every comparison
// of a tail with P is certain, at as many bits as it takes.
#include <gmp.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

#include "certain_rounding.h"
#include "exact/exact.h"
#include "multiple_precision.h"
#include "poisson_terms.h"

namespace {

constexpr double kLn10 = 2.302585092994045684;
constexpr double kPi = 3.14159265358979323846;
// The first comparison's precision; each open comparison doubles it.
constexpr mpfr_prec_t kFirstPrecision = 96;
// No k beyond this is ever tried: far above any answer for |a| <= 10^15.
constexpr uint64_t kLargestK = uint64_t{1} << 62;

// The position of the leading digit: |d| lies in [10^(n-1), 10^n).
int64_t DecimalLength(const ExactDecimal& d) { return static_cast<int64_t>(d.digits.size()) + d.exponent; }

bool IsOne(const ExactDecimal& d) { return !d.negative && d.digits == "1" && d.exponent == 0; }

bool IsAboveOne(const ExactDecimal& d) {
  const int64_t n = DecimalLength(d);
  return !d.IsZero() && !d.negative && (n > 1 || (n == 1 && d.digits != "1"));
}

// 1 - d, exactly, for 0 < d < 1 (whose exponent is then negative).
ExactDecimal OneMinus(const ExactDecimal& d) {
  mpz_t one, m;
  mpz_init(one);
  mpz_init_set_str(m, d.digits.c_str(), 10);
  mpz_ui_pow_ui(one, 10, static_cast<unsigned long>(-d.exponent));
  mpz_sub(one, one, m);
  ExactDecimal result;
  result.text = "1 - " + d.text;
  const size_t size = mpz_sizeinbase(one, 10) + 2;
  std::string digits(size, '\0');
  mpz_get_str(digits.data(), 10, one);
  digits.resize(digits.find('\0'));
  mpz_clear(one);
  mpz_clear(m);
  const size_t last = digits.find_last_not_of('0');
  result.exponent = d.exponent + static_cast<int64_t>(digits.size() - 1 - last);
  result.digits = digits.substr(0, last + 1);
  return result;
}

// ln d for a positive decimal, to a double's accuracy.
double LogOf(const ExactDecimal& d) {
  const size_t lead = std::min<size_t>(d.digits.size(), 17);
  const double mantissa = std::stod(d.digits.substr(0, lead));
  return std::log(mantissa) + static_cast<double>(d.exponent + static_cast<int64_t>(d.digits.size() - lead)) * kLn10;
}

// z with Q(z) = q for the normal law's upper tail Q, q <= 1/2 given by ln q:
// the rational estimate of Abramowitz and Stegun (26.2.23, error below
// 4.5e-4), then Newton steps on erfc where q is a double; an asymptotic form
// far out.
double UpperNormalQuantile(double log_q) {
  const double t = std::sqrt(-2 * log_q);
  if (log_q < -700) return std::sqrt(std::max(0.0, t * t - std::log(t * t) - std::log(2 * kPi)));
  double z = t - (2.515517 + 0.802853 * t + 0.010328 * t * t) / (1 + 1.432788 * t + 0.189269 * t * t + 0.001308 * t * t * t);
  const double q = std::exp(log_q);
  for (int i = 0; i < 2; ++i) {
    const double density = std::exp(-z * z / 2) / std::sqrt(2 * kPi);
    if (density <= 0) break;
    z += (0.5 * std::erfc(z / std::sqrt(2.0)) - q) / density;
  }
  return z;
}

class QuantileSearch {
 public:
  QuantileSearch(const ExactDecimal& probability, const ExactDecimal& a)
      : p_(probability), q_(OneMinus(probability)), a_(a), bounds_(BoundsOf(a)) {}

  uint64_t Find() {
    uint64_t k = Estimate();
    if (AtLeast(k)) {
      // Down in doubling steps until P(X <= lo) < P, or 0 is the answer.
      uint64_t hi = k, step = 1;
      for (;;) {
        if (hi == 0) return 0;
        const uint64_t lo = hi > step ? hi - step : 0;
        if (!AtLeast(lo)) return Bisect(lo, hi);
        hi = lo;
        step *= 2;
      }
    }
    uint64_t lo = k, step = 1;
    for (;;) {
      const uint64_t hi = std::min(kLargestK, lo + step);
      if (AtLeast(hi)) return Bisect(lo, hi);
      lo = hi;
      step *= 2;
    }
  }

 private:
  // The normal law's quantile with the first correction of the Poisson
  // law's skew (Cornish-Fisher): a + z sqrt(a) + (z^2 - 1) / 6.
  uint64_t Estimate() const {
    const bool lower = p_.exponent < 0 && LogOf(p_) <= std::log(0.5);
    const double z = lower ? -UpperNormalQuantile(LogOf(p_)) : UpperNormalQuantile(LogOf(q_));
    const double a = bounds_.below;
    const double k = a + z * std::sqrt(a) + (z * z - 1) / 6;
    if (!(k > 0)) return 0;
    return k >= static_cast<double>(kLargestK) ? kLargestK : static_cast<uint64_t>(k);
  }

  // lo fails, hi holds: the smallest k that holds.
  uint64_t Bisect(uint64_t lo, uint64_t hi) {
    while (hi - lo > 1) {
      const uint64_t mid = lo + (hi - lo) / 2;
      (AtLeast(mid) ? hi : lo) = mid;
    }
    return hi;
  }

  // Whether P(X <= k) >= P, certainly. The smaller tail is compared, with
  // its own relative error: P(X <= k) with P, or P(X > k) with 1 - P, as
  // P(X <= k) >= P exactly when P(X > k) <= 1 - P.
  bool AtLeast(uint64_t k) {
    const bool lower = LowerTailIsSmaller(bounds_, k);
    const ExactDecimal& target = lower ? p_ : q_;
    for (mpfr_prec_t p = kFirstPrecision;; p *= 2) {
      Tails tails(p);
      DirectTails(a_, k, tails);
      const Bounded& tail = lower ? tails.lower : tails.upper;
      if (!std::isfinite(tail.radius)) continue;
      // The tail lies in [below, above], the target in [target_below, target_above].
      const mpfr_prec_t wide = p + 64;
      BigFloat radius(64), below(wide), above(wide), target_below(wide), target_above(wide);
      mpfr_set_d(radius.get(), tail.radius, MPFR_RNDU);
      mpfr_mul_2si(radius.get(), radius.get(), -static_cast<long>(p), MPFR_RNDU);
      mpfr_mul(radius.get(), radius.get(), tail.value.get(), MPFR_RNDU);
      mpfr_sub(below.get(), tail.value.get(), radius.get(), MPFR_RNDD);
      mpfr_add(above.get(), tail.value.get(), radius.get(), MPFR_RNDU);
      SetDecimal(target_below.get(), target, MPFR_RNDD);
      SetDecimal(target_above.get(), target, MPFR_RNDU);
      if (lower) {
        if (mpfr_cmp(below.get(), target_above.get()) >= 0) return true;
        if (mpfr_cmp(above.get(), target_below.get()) < 0) return false;
      } else {
        if (mpfr_cmp(above.get(), target_below.get()) <= 0) return true;
        if (mpfr_cmp(below.get(), target_above.get()) > 0) return false;
      }
    }
  }

  const ExactDecimal& p_;
  const ExactDecimal q_;
  const ExactDecimal& a_;
  const MeanBounds bounds_;
};

}  // namespace

std::optional<uint64_t> PoissonQuantile(const ExactDecimal& probability, const ExactDecimal& a) {
  WidenExponentRange();
  if (a.negative) {
    throw ENegativeMean("The mean '" + a.text + "' is negative: a quantile needs a probability law, a >= 0");
  }
  CheckMeanRange(a);
  if ((probability.negative && !probability.IsZero()) || IsAboveOne(probability)) {
    throw EProbabilityOutOfRange("'" + probability.text + "' is no probability (0 <= P <= 1)");
  }
  if (probability.IsZero() || a.IsZero()) return 0;
  if (IsOne(probability)) return std::nullopt;
  return QuantileSearch(probability, a).Find();
}
