// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// The law's values computed on their own, each with a proven error bound:
// the term P(X = k) from a^k, e^-a and k! (or their logarithms), and the two
// tails as the term times the ratio of the tail to it, summed as a series
// from the tail's own side.
#pragma once

#include <cstdint>

#include "certain_rounding.h"
#include "multiple_precision.h"

// A value and how many roundings it is from the exact one, counted in units
// of 2^-p (p its precision) as RadiusOfRoundings takes them; roundings at a
// higher precision count as fractions.
struct Counted {
  explicit Counted(mpfr_prec_t p) : value(p) {}
  BigFloat value;
  double count = 0;
};

// A value with its radius (RoundCertainly's error bound).
struct Bounded {
  explicit Bounded(mpfr_prec_t p) : value(p) {}
  BigFloat value;
  Radius radius = 0;
};

// The mean's bounds as doubles, below <= |a| <= above, for the estimates of
// the series' ratios.
struct MeanBounds {
  double below;
  double above;
};
MeanBounds BoundsOf(const ExactDecimal& a);

// P(X = k) = a^k e^-a / k! at precision p, from a as written, with no
// recurrence: about 1.2 roundings.
Counted DirectTerm(const ExactDecimal& a, uint64_t k, mpfr_prec_t p);

// P(X = k) for k = k0, k0 + 1, ... by t_k = t_(k-1) a~ / k, from t_k0 on its
// own: three roundings a step (a~, the product, the quotient).
class TermRecurrence {
 public:
  TermRecurrence(const ExactDecimal& a, uint64_t k0, mpfr_prec_t p);
  void Step();
  uint64_t K() const { return k_; }
  const Counted& Term() const { return term_; }
  // a rounded to p: one rounding.
  mpfr_srcptr RoundedMean() const { return a_p_.get(); }

 private:
  BigFloat a_p_;
  Counted term_;
  uint64_t k_;
};

// P(X <= k) / P(X = k) = sum over j = 0 ... k of k! / ((k - j)! a^j), for
// a > 0, at the precision of `out`, a_p being a rounded to it. Summed until
// the rest is below 2^-(p+2) of the sum; 3 roundings a term.
void LowerRatio(mpfr_srcptr a_p, double a_below, uint64_t k, Counted& out);

// P(X > k) / P(X = k) = sum over j >= 1 of a^j k! / (k + j)!, the same way.
void UpperRatio(mpfr_srcptr a_p, double a_above, uint64_t k, Counted& out);

// Whether P(X <= k) is the smaller tail, which is then summed; a coarse
// choice (k + 1 < a) that only decides which series runs, never what is
// proven.
inline bool LowerTailIsSmaller(const MeanBounds& a, uint64_t k) { return static_cast<double>(k) + 1 < a.below; }

// 1 - small, and its radius from small's: the difference of two numbers near
// 1 is never formed, since `small` is the smaller tail.
void Complement(const Bounded& small, Bounded& other);

// P(X <= k) and P(X > k) at precision p, a > 0: the smaller tail as the term
// times its ratio, the other as 1 minus it.
struct Tails {
  explicit Tails(mpfr_prec_t p) : lower(p), upper(p) {}
  Bounded lower;
  Bounded upper;
};
void DirectTails(const ExactDecimal& a, uint64_t k, Tails& out);
