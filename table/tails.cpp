// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// The two tails; docs/arithmetic.md gives the method and its error bound:
//
//   t_k = e^-a a^k / k!          the terms, as x 10^E with x far from the
//                                Extended range's ends, by the plain
//                                recurrence x_k = x_(k-1) (a/k) for at most
//                                33 steps from an anchor; the anchors, in
//                                about 128 bits, from 32 rows to the next by
//                                t_(K+32) = t_K a^32 / ((K+1) ... (K+32));
//   P(X <= k) = t_0 + ... + t_k  for k < a, a sum in about 128 bits;
//   P(X > k)  = t_(k+1) + ...    for k >= a, near the mode summed backward
//                                in blocks in about 128 bits from a point
//                                where the rest no longer counts; far out
//                                as t_(k+1) (1 + R_k) with the small
//                                R_k = a/(k+2) (1 + R_(k+1)) in doubles;
//
// and the other tail as 1 minus the one computed.
#include "table/tails.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "arithmetic.h"
#include "decimal_scale.h"
#include "double_extended.h"
#include "extended_bits.h"
#include "table/floating_point.h"

bool IsTailMean(Extended a) {
  ProgramFloatingPointMode mode;
  const ExtendedFields f = FieldsOf(a);
  if (f.exponent == kExponentAllOnes) return false;  // infinities and NaNs
  if (f.significand == 0) return true;               // either zero
  if (f.sign) return false;
  if (f.exponent != 0 && (f.significand & kIntegerBit) == 0) return false;  // unnormals
  return !(a > LargestTailMean());
}

Extended LargestTailMean() { return ExtendedConstant(0x8AC7230489E80000, 0); }  // 10^19

// ---------------------------------------------------------------------------
// The stream.

namespace {

// t_k = term x 10^exponent.
struct Anchor {
  int64_t k;
  DoubleExtended term;
  int64_t exponent;
};

}  // namespace

class Tails::Stream {
 public:
  Stream(Extended a, int64_t first);
  TailPair Next() {
    if (next_ == count_) Refill();
    return pairs_[next_++];
  }

 private:
  static constexpr int kRowsPerAnchor = 32;

  void StartAtZero();
  void StartAt(int64_t k);
  void Refill();
  void RefillFar();
  Anchor Jump(const Anchor& from) const;
  DoubleExtended QAt(int64_t k) const;
  void ComputeUpper();
  ScaledValue Complement(Extended significand, int64_t exponent) const;

  Extended a_;
  Halves a_halves_;
  bool zero_;
  // The terms' factor a/k is mean_.hi / k x 10^mean_exponent_: mean_ is a
  // itself from 10^-10 to the largest mean, and a in [1, 10) with its own
  // exponent below.
  DoubleExtended mean_;
  int64_t mean_exponent_ = 0;
  double mean_double_ = 0;  // a, rounded to a double
  Extended far_start_;  // 2^11 a: from k + 2 on, S_k is near 1
  DoubleExtended mean_to_32_;  // mean_^32 = mean_to_32_ x 10^mean_to_32_exponent_
  int64_t mean_to_32_exponent_ = 0;
  int64_t lower_end_;  // the first k >= a: below it the lower tail is summed
  const PowersOfTen& powers_ = PowersOfTen::Get();
  const Extended* tens_ = powers_.Single();

  Anchor anchor_;  // of the next rows, at their first row's k - 1

  // P(X <= anchor_.k) x 10^-anchor_.exponent, while rows are on the lower side.
  DoubleExtended lower_;

  // P(X > k) x 10^-upper_exponent_ for the rows k = anchors_.front().k + 1 ...,
  // and the anchors on the way, each 32 rows on.
  std::vector<Extended> upper_;
  std::vector<Anchor> anchors_;
  size_t next_anchor_ = 0;
  int64_t upper_exponent_ = 0;
  int64_t upper_reach_;  // rows of the next block of upper tails

  TailPair pairs_[kRowsPerAnchor];
  int next_ = 0;
  int count_ = 0;
  int64_t skip_ = 0;  // rows to drop before the first one asked for
};

Tails::Stream::Stream(Extended a, int64_t first) : a_(a), a_halves_(Split(a)), zero_(IsZero(a)) {
  if (zero_) return;
  ProgramFloatingPointMode mode;
  if (a >= ExtendedConstant(0xDBE6FECEBDEDD5BF, -97)) {  // 10^-10, rounded up
    mean_ = {a, Extended{}};
  } else {
    // Far below 1, a/k would drift x beyond the powers' table within 32
    // rows: a's own significand in [1, 10) and its exponent apart.
    const ExtendedFields f = FieldsOf(a);
    const int64_t e2 = (f.exponent == 0 ? 1 : f.exponent) - kExponentBias;
    const int shift = std::countl_zero(f.significand);
    const ScaledDouble scaled =
        DecimalOfBinary(ExtendedFromSignificand(false, f.significand << shift, -63), e2 - shift);
    mean_ = scaled.value;
    mean_exponent_ = scaled.exponent;
  }
  mean_double_ = DoubleOfExtended(a);
  far_start_ = a * ExtendedConstant(uint64_t{1} << 63, 11 - 63);
  // Blocks of upper tails four times as long as their look ahead near the
  // mode, about 10.5 sqrt(a) (sqrt is correctly rounded everywhere).
  upper_reach_ = std::clamp<int64_t>(static_cast<int64_t>(42 * std::sqrt(mean_double_)) / 32 * 32, 256, int64_t{1} << 16);
  mean_to_32_ = mean_;
  mean_to_32_exponent_ = NormalizeDouble(mean_to_32_);
  for (int i = 0; i < 5; ++i) {
    mean_to_32_ = Multiply(mean_to_32_, mean_to_32_);
    mean_to_32_exponent_ = 2 * mean_to_32_exponent_ + NormalizeDouble(mean_to_32_);
  }
  // The first k >= a; a > 2^62 leaves every row on the lower side.
  if (a > ExtendedConstant(uint64_t{1} << 63, 62 - 63)) {
    lower_end_ = std::numeric_limits<int64_t>::max();
  } else {
    const Extended n = RoundToInteger(a);
    lower_end_ = IntegerOf(n) + (n < a ? 1 : 0);
  }

  constexpr int64_t kFarStart = 4096;
  if (first - 1 <= kFarStart) {
    StartAtZero();
    skip_ = first - 1;
  } else {
    StartAt(first - 1);
  }
}

// t_0 = e^-a = 10^(-a log10 e).
void Tails::Stream::StartAtZero() {
  anchor_.k = 0;
  if (a_ < ExtendedConstant(uint64_t{1} << 63, -70 - 63)) {  // e^-a = 1 - a is 1 to 128 bits
    anchor_.term = kOneDouble;
    anchor_.exponent = 0;
  } else {
    const ConstantParts c = TailConstant(TailConstantName::kLog10OfE);
    const DoubleExtended p1 = TwoProduct(c.part[0], a_, a_halves_);
    const DoubleExtended p2 = TwoProduct(c.part[1], a_, a_halves_);
    const Extended p3 = a_ * c.part[2];
    // a log10 e = n + g with an integer n and |g| < 1.
    const Extended n = RoundToInteger(p1.hi);
    DoubleExtended g = TwoSum(p1.hi - n, p2.hi);  // p1.hi - n is exact
    g = Add(g, p1.lo);
    g = Add(g, p2.lo);
    g = Add(g, p3);
    // e^-a = 10^(-n - g) = 10^w x 10^(-n - j), w = j - g in [0, 1).
    const int64_t j = g.hi > Extended{} ? 1 : 0;
    const DoubleExtended w = j == 1 ? Add(Negated(g), kOne) : Negated(g);
    anchor_.term = TenToThe(w);
    anchor_.exponent = -IntegerOf(n) - j;
    if (anchor_.term.hi >= kTen) {
      anchor_.term = Divide(anchor_.term, DoubleExtended{kTen, Extended{}});
      ++anchor_.exponent;
    }
  }
  lower_ = anchor_.term;  // P(X <= 0) = t_0
}

// t_k from ln t_k = -a + k ln a - ln k!, the first part as at k = 0; and
// P(X <= k) = t_k (1 + k/a + k(k-1)/a^2 + ...) for k < a.
void Tails::Stream::StartAt(int64_t k) {
  StartAtZero();
  const Extended kx = ExtendedOfInteger(static_cast<uint64_t>(k));
  DoubleExtended log = Add(Multiply(LnOf(a_), kx), Negated(LnOfFactorial(k)));
  // To base 10: log / ln 10 = e + w, w in [0, 1).
  log = Divide(log, LnOfTen());
  const int64_t e = FloorOf(log);
  anchor_.term = Multiply(anchor_.term, TenToThe(Minus(log, e)));
  anchor_.exponent += e + NormalizeDouble(anchor_.term);
  anchor_.k = k;
  if (k < lower_end_) lower_ = Multiply(anchor_.term, QAt(k));
}

// Q_k = P(X <= k) / t_k = 1 + (k/a)(1 + ((k-1)/a)(1 + ...)), from the inside
// out, starting where the products of the ratios no longer count; in about
// 128 bits once it passes 2.
DoubleExtended Tails::Stream::QAt(int64_t k) const {
  int64_t depth = 0;
  Extended product = kOne;
  const Extended tiny = ExtendedConstant(uint64_t{1} << 63, -80 - 63);
  while (depth < k) {
    const Extended ratio = ExtendedOfInteger(static_cast<uint64_t>(k - depth)) / a_;
    product = product * ratio;
    ++depth;
    // What is left is below product / (1 - ratio).
    if (product < tiny * (kOne - ratio)) break;
  }
  DoubleExtended q = kOneDouble;
  for (int64_t j = depth - 1; j >= 0; --j) {
    const Extended n = ExtendedOfInteger(static_cast<uint64_t>(k - j));
    if (q.hi < kTwo) {
      q = {kOne + (n / a_) * q.hi, Extended{}};
    } else {
      // n / a in 128 bits: its remainder n - (n/a) a is exact.
      const Extended r = n / a_;
      const DoubleExtended p = TwoProduct(r, a_, a_halves_);
      q = Add(Multiply(FastTwoSum(r, ((n - p.hi) - p.lo) / a_), q), kOne);
    }
  }
  return q;
}

// P(X > k) for a block of rows from anchor_.k + 1 on: the terms from the
// anchors on, in the first one's scale, summed backward in about 128 bits
// from a point where the rest no longer counts. The block ends early where
// its terms fall 10^500 below the first.
void Tails::Stream::ComputeUpper() {
  const int64_t first = anchor_.k;
  int64_t reach = upper_reach_;  // rows first + 1 ... first + reach, a multiple of 32
  upper_.assign(static_cast<size_t>(reach) + 1, Extended{});  // terms t_(first+1) ... t_(first+reach+1)
  anchors_.clear();
  next_anchor_ = 0;
  upper_exponent_ = anchor_.exponent;
  const Extended tiny = ExtendedConstant(uint64_t{1} << 63, -80 - 63);
  DoubleExtended rest = {Extended{}, Extended{}};  // t_(first+reach+2) + ...
  Anchor at = anchor_;
  int64_t last = first;  // the last row whose term was summed
  for (bool done = false; !done;) {
    // Short of the mode's far side a/k > 2^-11, and 32 rows take the terms
    // down by at most 10^106: a block that ends 10^500 below its first term
    // keeps its rest within the powers' table.
    const int64_t shift = at.exponent - upper_exponent_;
    if (shift < -500 && at.k < first + reach) reach = at.k - first;  // the block ends here
    if (shift < -kPowerTableLimit) break;  // nothing more counts
    if (at.k < first + reach) anchors_.push_back(at);
    const Extended scale = tens_[shift];
    Extended x = at.term.hi;
    Extended k = ExtendedOfInteger(static_cast<uint64_t>(at.k));
    for (int i = 1; i <= kRowsPerAnchor; ++i) {
      k = k + kOne;
      x = x * (mean_.hi / k);
      const Extended term = x * scale;
      const int64_t row = at.k + i;
      last = row;
      if (row <= first + reach + 1) {
        upper_[static_cast<size_t>(row - first - 1)] = term;
      } else {
        rest = Add(rest, term);
        // Past the mode the terms fall at least as fast as a/k: what
        // follows is below term / (1 - a/k).
        const Extended ratio = a_ / k;
        if (ratio < kOne && term < tiny * rest.hi * (kOne - ratio)) {
          done = true;
          break;
        }
      }
    }
    at = Jump(at);
  }
  // Backward: P(X > k) = t_(k+1) + P(X > k+1).
  upper_.resize(static_cast<size_t>(reach) + 1);
  DoubleExtended sum = rest;
  for (int64_t j = reach; j >= 0; --j) {
    sum = Add(sum, upper_[static_cast<size_t>(j)]);
    upper_[static_cast<size_t>(j)] = sum.hi;  // P(X > first + j)
  }
  // The next block four times as long as this one's look ahead, which it
  // costs on top, within bounds.
  const int64_t ahead = last - (first + reach + 1);
  upper_reach_ = std::clamp<int64_t>((4 * ahead + 31) / 32 * 32, 256, int64_t{1} << 16);
}

// 1 - v for 0 <= v <= 1, from v's significand as it stands (in a register:
// its fields are not read, which would cost the x87 a trip through memory).
ScaledValue Tails::Stream::Complement(Extended significand, int64_t exponent) const {
  // v < 10^-21: 1 - v rounds to 1. (The significand is below 10^700.)
  if (exponent < -kPowerTableLimit - 22) return {kOne, 0};
  if (exponent < -kPowerTableLimit || exponent > kPowerTableLimit) {
    const ScaledValue v = NormalizedValue(significand, exponent);  // [1, 10)
    if (v.exponent < -21) return {kOne, 0};
    significand = v.significand;
    exponent = v.exponent;
  }
  const Extended v = significand * tens_[exponent];
  if (v < ExtendedConstant(0xBCE5086492111AEB, -130)) return {kOne, 0};  // 10^-20
  const Extended w = kOne - v;
  if (!(w > Extended{})) return {Extended{}, 0};
  return {w, 0};
}

// The next 32 rows, then the next anchor.
void Tails::Stream::Refill() {
  next_ = 0;
  count_ = kRowsPerAnchor;
  if (zero_) {
    for (TailPair& pair : pairs_) pair = {{kOne, 0}, {Extended{}, 0}};
    return;
  }
  for (;;) {
    const Anchor here = anchor_;
    if (here.k + 1 >= lower_end_ && ExtendedOfInteger(static_cast<uint64_t>(here.k + 3)) >= far_start_) {
      RefillFar();
      anchor_ = Jump(here);
    } else {
      int i = 1;
      if (here.k + 1 < lower_end_) {
        // Lower side: the terms by the plain recurrence, P(X <= k) summed,
        // P(X > k) as 1 minus it.
        Extended x = here.term.hi;
        Extended k = ExtendedOfInteger(static_cast<uint64_t>(here.k));
        for (; i <= kRowsPerAnchor && here.k + i < lower_end_; ++i) {
          k = k + kOne;
          x = x * (mean_.hi / k);
          lower_ = Add(lower_, x);
          pairs_[i - 1] = {{lower_.hi, here.exponent}, Complement(lower_.hi, here.exponent)};
        }
      }
      if (i <= kRowsPerAnchor) {
        // Upper side: P(X > k) from its block, P(X <= k) as 1 minus it.
        if (next_anchor_ >= anchors_.size() || anchors_[next_anchor_].k != here.k) ComputeUpper();
        const int64_t first = anchors_.front().k;
        for (; i <= kRowsPerAnchor; ++i) {
          const Extended above = upper_[static_cast<size_t>(here.k + i - first)];
          pairs_[i - 1] = {Complement(above, upper_exponent_), {above, upper_exponent_}};
        }
        ++next_anchor_;
      }
      anchor_ = next_anchor_ != 0 && next_anchor_ < anchors_.size() ? anchors_[next_anchor_] : Jump(here);
      if (here.k + kRowsPerAnchor < lower_end_) {
        // The sum in the next anchor's scale.
        lower_ = Multiply(lower_, powers_.Double(static_cast<int>(here.exponent - anchor_.exponent)));
      }
    }
    if (skip_ < kRowsPerAnchor) break;
    skip_ -= kRowsPerAnchor;
  }
  next_ = static_cast<int>(skip_);
  skip_ = 0;
}

// Far above the mean, where a/(k+2) < 2^-11: R_k = S_k - 1 < 2^-10, so R_k
// in double arithmetic is within 2^-62 of S_k, and only the terms and
// t_(k+1) (1 + R_k) need the Extended format.
void Tails::Stream::RefillFar() {
  const int64_t base = anchor_.k;
  // R_N = 0 where the ratios' product from row base + 32 on is below 2^-80:
  // R_(base+32) is then within 2^-79 of its value.
  double ratio[kRowsPerAnchor + 64];  // ratio[j] = a/(base + j), j >= 3
  double product = 1;
  int n = kRowsPerAnchor;
  for (int j = 3; j <= kRowsPerAnchor + 1; ++j) ratio[j] = mean_double_ / static_cast<double>(base + j);
  for (;; ++n) {
    ratio[n + 2] = mean_double_ / static_cast<double>(base + n + 2);
    product *= ratio[n + 2];
    if (product < 0x1p-80 || n + 3 == kRowsPerAnchor + 64) break;
  }
  double r[kRowsPerAnchor + 1];
  double rest = 0;  // R_k = a/(k+2) (1 + R_(k+1))
  for (int k = n - 1; k >= 1; --k) {
    rest = ratio[k + 2] * (1 + rest);
    if (k <= kRowsPerAnchor) r[k] = rest;
  }
  // The terms, each row's P(X > k) = t_(k+1) S_k as it comes.
  Extended x = anchor_.term.hi;
  Extended k = ExtendedOfInteger(static_cast<uint64_t>(base + 1));
  x = x * (mean_.hi / k);
  for (int i = 1; i <= kRowsPerAnchor; ++i) {
    k = k + kOne;
    x = x * (mean_.hi / k);
    const Extended above = x + x * ExtendedOfDouble(r[i]);
    const int64_t exponent = anchor_.exponent + (i + 1) * mean_exponent_;
    pairs_[i - 1].above = {above, exponent};
    if (exponent < -kPowerTableLimit - 22) {
      // 1 as the bytes it is: constructing it would cost the x87 a store.
      std::memcpy(&pairs_[i - 1].at_most, &kOneValue, sizeof kOneValue);
    } else {
      pairs_[i - 1].at_most = Complement(above, exponent);
    }
  }
}

// t_(K+32) = t_K a^32 / ((K+1) ... (K+32)).
Anchor Tails::Stream::Jump(const Anchor& from) const {
  DoubleExtended y = Multiply(from.term, mean_to_32_);
  y = Divide(y, ProductOfIntegers(from.k + 1, from.k + kRowsPerAnchor));
  const int64_t exponent = from.exponent + kRowsPerAnchor * mean_exponent_ + mean_to_32_exponent_ + NormalizeDouble(y);
  return {from.k + kRowsPerAnchor, y, exponent};
}

Tails::Tails(Extended a, int64_t first) {
  if (!IsTailMean(a)) throw Exception("the mean of the tails must lie between 0 and 1E19");
  if (first < 1 || first > std::numeric_limits<int32_t>::max())
    throw Exception("the tails start at a k from 1 to 2147483647");
  stream_ = std::make_unique<Stream>(a, first);
}

Tails::~Tails() = default;

TailPair Tails::Next() { return stream_->Next(); }
