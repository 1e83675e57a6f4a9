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
//   P(X > k)  = t_(k+1) S_k,     S_k = 1 + a/(k+2) S_(k+1), for k >= a,
//                                backward from a point where the rest no
//                                longer counts, in about 128 bits where S is
//                                large (near the mode, where its own rounding
//                                errors would add up);
//
// and the other tail as 1 minus the one computed.
#include "table/tails.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>
#include <vector>

#include "arithmetic.h"
#include "double_extended.h"
#include "extended_bits.h"
#include "power_of_ten.h"
#include "table/floating_point.h"
#include "tails_internal.h"

namespace {

// value x 10^exponent in about 128 bits, value in [1, 10).
struct ScaledDouble {
  DoubleExtended value;
  int64_t exponent;
};

ScaledDouble ScaledDoubleOf(DoubleExtended y);

constexpr Extended kOne = ExtendedConstant(uint64_t{1} << 63, -63);
constexpr Extended kTen = ExtendedConstant(0xA000000000000000, -60);
constexpr Extended kHalf = ExtendedConstant(uint64_t{1} << 63, -64);
constexpr Extended kOneAndAHalf = ExtendedConstant(0xC000000000000000, -63);
constexpr Extended kTwo = ExtendedConstant(uint64_t{1} << 63, -62);
constexpr DoubleExtended kOneDouble = {kOne, Extended{}};
constexpr ScaledValue kOneValue = {kOne, 0};

DoubleExtended Pair(const ConstantParts& c) { return {c.part[0], c.part[1]}; }
DoubleExtended LnOfTen() { return Pair(TailConstant(TailConstantName::kLnOfTen)); }
DoubleExtended Log10OfTwo() { return Pair(TailConstant(TailConstantName::kLog10OfTwo)); }
DoubleExtended LnOfTwo() { return Pair(TailConstant(TailConstantName::kLnOfTwo)); }
DoubleExtended HalfLnOfTwoPi() { return Pair(TailConstant(TailConstantName::kHalfLnOfTwoPi)); }

// ---------------------------------------------------------------------------
// Integers and Extended values.

// An integer-valued x with |x| < 2^63, as an integer.
int64_t IntegerOf(Extended x) {
  const ExtendedFields f = FieldsOf(x);
  if (f.exponent == 0 || f.significand == 0) return 0;
  const int power = f.exponent - kExponentBias;  // of the leading bit, 0 ... 62
  const int64_t magnitude = static_cast<int64_t>(f.significand >> (63 - power));
  return f.sign ? -magnitude : magnitude;
}

// The largest integer at most x, for |x| < 2^62, as an integer and an Extended.
int64_t FloorOf(DoubleExtended x) {
  const Extended n = RoundToInteger(x.hi);
  const Extended rest = (x.hi - n) + x.lo;  // x.hi - n is exact
  return IntegerOf(n) - (rest < Extended{} ? 1 : 0);
}

// x - n for an integer n, |n| < 2^63.
DoubleExtended Minus(DoubleExtended x, int64_t n) {
  const Extended m = ExtendedOfInteger(static_cast<uint64_t>(n < 0 ? -n : n));
  return Add(x, n < 0 ? m : -m);
}

// x > 0 rounded to the nearest double (ties to even); 0 below the doubles'
// normal range, which only the tiniest means reach.
double DoubleOfExtended(Extended x) {
  const ExtendedFields f = FieldsOf(x);
  const int e2 = f.exponent - kExponentBias;
  if (f.exponent == 0 || e2 < -1022) return 0.0;
  uint64_t m = f.significand >> 11;
  const uint64_t rest = f.significand & 0x7FF;
  if (rest > 0x400 || (rest == 0x400 && (m & 1) != 0)) ++m;
  int e = e2;
  if (m == (uint64_t{1} << 53)) {
    m >>= 1;
    ++e;
  }
  const uint64_t bits = (static_cast<uint64_t>(e + 1023) << 52) | (m & ((uint64_t{1} << 52) - 1));
  double d;
  std::memcpy(&d, &bits, sizeof d);
  return d;
}

bool IsZero(Extended x) {
  const ExtendedFields f = FieldsOf(x);
  return f.exponent == 0 && f.significand == 0;
}

// The exponent of x's leading bit, for a normal x.
int BinaryExponentOf(Extended x) { return FieldsOf(x).exponent - kExponentBias; }

// floor(e2 log10 2), or one less, for |e2| < 2^15: 19728 / 65536 is log10 2
// from below.
int DecimalExponentEstimate(int e2) { return (e2 * 19728) >> 16; }

// ---------------------------------------------------------------------------
// Powers of ten.

constexpr int kPowerTableLimit = kWidePowerLimit;

// 10^n for |n| <= kPowerTableLimit in about 128 bits, and the Extended value
// nearest to each: built once, by exact steps up from 1 and quotients down.
class PowersOfTen {
 public:
  static const PowersOfTen& Get() {
    static const PowersOfTen powers;
    return powers;
  }
  const DoubleExtended& Double(int n) const { return double_[n + kPowerTableLimit]; }
  // Points at 10^0: single[n] for |n| <= kPowerTableLimit.
  const Extended* Single() const { return single_.data() + kPowerTableLimit; }

 private:
  PowersOfTen() {
    ProgramFloatingPointMode mode;
    double_[kPowerTableLimit] = kOneDouble;
    const Halves ten = Split(kTen);
    for (int n = 1; n <= kPowerTableLimit; ++n) {
      double_[kPowerTableLimit + n] = Multiply(double_[kPowerTableLimit + n - 1], kTen, ten);
      double_[kPowerTableLimit - n] = Divide(kOneDouble, double_[kPowerTableLimit + n]);
    }
    for (size_t i = 0; i < double_.size(); ++i) {
      single_[i] = double_[i].hi;
      wide_[i] = WideOf(double_[i]);
    }
  }
  friend const WidePowerOfTen* ::WidePowersOfTen();

  // hi + lo as 128 bits, for hi > 0 normal and |lo| below half hi's last place.
  static WidePowerOfTen WideOf(DoubleExtended x) {
    const ExtendedFields hi = FieldsOf(x.hi), lo = FieldsOf(x.lo);
    WidePowerOfTen w = {hi.significand, 0, hi.exponent - kExponentBias};
    if (lo.significand == 0) return w;
    // lo's bits from 2^-64 of hi's leading bit's place on.
    const int shift = (hi.exponent - lo.exponent) - 64;
    const uint64_t part = shift >= 64 ? 0 : lo.significand >> shift;
    if (!lo.sign) {
      w.low = part;
    } else if (part != 0) {
      w.low = 0 - part;
      --w.high;
      if ((w.high & kIntegerBit) == 0) {  // was exactly a power of two
        w.high = (w.high << 1) | (w.low >> 63);
        w.low <<= 1;
        --w.power;
      }
    }
    return w;
  }

  std::array<DoubleExtended, 2 * kPowerTableLimit + 1> double_;
  std::array<Extended, 2 * kPowerTableLimit + 1> single_;
  std::array<WidePowerOfTen, 2 * kPowerTableLimit + 1> wide_;
};

// y = y' x 10^e with y' in [1, 10); returns e. y > 0 within about 10^+-690.
int64_t NormalizeDouble(DoubleExtended& y) {
  const PowersOfTen& powers = PowersOfTen::Get();
  int e = DecimalExponentEstimate(BinaryExponentOf(y.hi));
  DoubleExtended scaled = Multiply(y, powers.Double(-e));
  if (scaled.hi >= kTen) {
    ++e;
    scaled = Multiply(y, powers.Double(-e));
  } else if (scaled.hi < kOne) {
    --e;
    scaled = Multiply(y, powers.Double(-e));
  }
  y = scaled;
  return e;
}

// y x 10^exponent for 10^-690 < y < 10^690 with the table of powers at
// `tens`: its significand rounded once.
inline ScaledValue Normalized(const Extended* tens, Extended y, int64_t exponent) {
  int e = DecimalExponentEstimate(BinaryExponentOf(y));
  Extended s = y * tens[-e];
  if (s >= kTen) {
    ++e;
    s = y * tens[-e];
  } else if (s < kOne) {
    --e;
    s = y * tens[-e];
  }
  return {s, exponent + e};
}

// e^h for |h| <= 2.5: the Taylor series of e^(h / 256) to its 16th power,
// squared eight times.
DoubleExtended ExpOf(DoubleExtended h) {
  const DoubleExtended r = {TimesPowerOfTwo(h.hi, -8), IsZero(h.lo) ? h.lo : TimesPowerOfTwo(h.lo, -8)};
  DoubleExtended s = kOneDouble;
  for (int n = 16; n >= 1; --n) s = Add(Divide(Multiply(s, r), IntegerValue(n)), kOne);
  for (int i = 0; i < 8; ++i) s = Multiply(s, s);
  return s;
}

// 10^w for 0 <= w <= 1.
DoubleExtended TenToThe(DoubleExtended w) { return ExpOf(Multiply(w, LnOfTen())); }

// m x 2^e2 for m in [1, 2) as y x 10^e with y in [1, 10): e2 log10 2 = e + w,
// y = m 10^w.
ScaledDouble DecimalOfBinary(Extended m, int64_t e2) {
  const DoubleExtended log10_2 = Log10OfTwo();
  const Extended power = ExtendedOfInteger(static_cast<uint64_t>(e2 < 0 ? -e2 : e2));
  DoubleExtended phi = Multiply(log10_2, power);
  if (e2 < 0) phi = Negated(phi);
  int64_t e = FloorOf(phi);
  const DoubleExtended w = Minus(phi, e);
  DoubleExtended y = Multiply(TenToThe(w), m);
  if (y.hi >= kTen) {
    y = Divide(y, DoubleExtended{kTen, Extended{}});
    ++e;
  }
  return {y, e};
}

// ---------------------------------------------------------------------------
// Natural logarithms, for a stream that starts far out.

DoubleExtended LnOf(Extended x) {  // x > 0, finite
  const ExtendedFields f = FieldsOf(x);
  const int shift = std::countl_zero(f.significand);
  const uint64_t significand = f.significand << shift;
  int64_t e2 = (f.exponent == 0 ? 1 : f.exponent) - kExponentBias - shift;
  Extended m = ExtendedFromSignificand(false, significand, -63);  // [1, 2)
  if (significand > 0xB504F333F9DE6484) {  // above sqrt(2): take m / 2
    m = ExtendedFromSignificand(false, significand, -64);
    ++e2;
  }
  // Newton's steps on e^y = m from a double's estimate: each one doubles the
  // digits, 53 -> 106 -> beyond the 128 bits kept.
  DoubleExtended y = {ExtendedOfDouble(RoughLn(m)), Extended{}};
  for (int step = 0; step < 3; ++step) {
    const DoubleExtended e = ExpOf(Negated(y));
    y = Add(y, Add(Multiply(e, m), -kOne));
  }
  const Extended power = ExtendedOfInteger(static_cast<uint64_t>(e2 < 0 ? -e2 : e2));
  DoubleExtended scaled = Multiply(LnOfTwo(), power);
  if (e2 < 0) scaled = Negated(scaled);
  return Add(scaled, y);
}

// ln(n!) for n >= 4096, by Stirling's series of ln Gamma(n + 1): its seventh
// term is below 10^-49.
DoubleExtended LnOfFactorial(int64_t n) {
  const Extended z = ExtendedOfInteger(static_cast<uint64_t>(n + 1));
  const DoubleExtended w = Divide(kOneDouble, DoubleExtended{z, Extended{}});
  const DoubleExtended w2 = Multiply(w, w);
  // B_2j / (2j (2j - 1)) for j = 1 ... 6.
  constexpr int kNumerators[] = {1, -1, 1, -1, 1, -691};
  constexpr int kDenominators[] = {12, 360, 1260, 1680, 1188, 360360};
  DoubleExtended series = {Extended{}, Extended{}};
  for (int j = 5; j >= 0; --j) {
    const DoubleExtended c = Divide(DoubleExtended{IntegerValue(kNumerators[j]), Extended{}}, IntegerValue(kDenominators[j]));
    series = Add(Multiply(series, w2), c);
  }
  series = Multiply(series, w);
  DoubleExtended sum = Multiply(LnOf(z), z - kHalf);  // z - 1/2 is exact
  sum = Add(sum, -z);
  sum = Add(sum, HalfLnOfTwoPi());
  return Add(sum, series);
}

// ---------------------------------------------------------------------------
// The 128 leading bits of a product of integers.


// (first) (first + 1) ... (last) for 1 <= first <= last < 2^32, its bits
// below the leading 128 dropped (each step loses less than 2^-127 of it).
// As many factors at a time as their product fits 64 bits: two up to 2^32,
// three up to 2^21, four up to 2^16.
DoubleExtended ProductOfIntegers(int64_t first, int64_t last) {
  const int group = last < (int64_t{1} << 16) ? 4 : last < (int64_t{1} << 21) ? 3 : 2;
  uint64_t high = uint64_t{1} << 63, low = 0;
  int64_t power = 63;  // the product is (high + low 2^-64) x 2^(power - 63)
  for (int64_t j = first; j <= last;) {
    uint64_t factor = static_cast<uint64_t>(j++);
    for (int i = 1; i < group && j <= last; ++i) factor *= static_cast<uint64_t>(j++);
    const Wide h = MultiplyWide(high, factor);
    const Wide l = MultiplyWide(low, factor);
    const uint64_t p1 = l.high + h.low;
    const uint64_t p2 = h.high + (p1 < h.low ? 1 : 0);
    // p2 p1 l.low is (high:low) x factor; keep its leading 128 bits. p2 is
    // not 0 unless the factor is 1, which changes nothing.
    if (p2 == 0) continue;
    const int lead = std::countl_zero(p2);
    high = lead == 0 ? p2 : (p2 << lead) | (p1 >> (64 - lead));
    low = lead == 0 ? p1 : (p1 << lead) | (l.low >> (64 - lead));
    power += 64 - lead;
  }
  const Extended hi = ExtendedFromSignificand(false, high, static_cast<int>(power - 126));
  if (low == 0) return {hi, Extended{}};
  const int s = std::countl_zero(low);
  const Extended lo = ExtendedFromSignificand(false, low << s, static_cast<int>(power - 126 - 64 - s));
  return FastTwoSum(hi, lo);
}

}  // namespace

// ---------------------------------------------------------------------------
// Shared with the text and log10 code.

ConstantParts TailConstant(TailConstantName name) {
  // Each part is the Extended value nearest to what the parts before it
  // leave of the constant.
  const auto parts = [](bool n0, uint64_t s0, int p0, bool n1, uint64_t s1, int p1, bool n2 = false,
                        uint64_t s2 = 0, int p2 = 0) {
    return ConstantParts{{ExtendedFromSignificand(n0, s0, p0), ExtendedFromSignificand(n1, s1, p1),
                          s2 == 0 ? Extended{} : ExtendedFromSignificand(n2, s2, p2)}};
  };
  switch (name) {
    case TailConstantName::kLog10OfE:
      // a x log10 e for a up to 10^19 must be right to about 10^-21, beyond
      // the last place of two parts.
      return parts(false, 0xDE5BD8A937287195, -65, false, 0xD56EAABEB4CF70C9, -131, true, 0x8E5CFEDD1B2EFEE3, -200);
    case TailConstantName::kLnOfTen:
      return parts(false, 0x935D8DDDAAA8AC17, -62, true, 0xAD494EA3E967AEB9, -129);
    case TailConstantName::kLog10OfTwo:
      return parts(false, 0x9A209A84FBCFF799, -65, true, 0xE0ED4CA7E906DD10, -130);
    case TailConstantName::kLnOfTwo:
      return parts(false, 0xB17217F7D1CF79AC, -64, true, 0xD871319FF0342543, -130);
    case TailConstantName::kHalfLnOfTwoPi:
      return parts(false, 0xEB3F8E4325F5A535, -64, true, 0xD686DFFD77CDBFB8, -129);
  }
  return {};
}

const WidePowerOfTen* WidePowersOfTen() { return PowersOfTen::Get().wide_.data() + kPowerTableLimit; }

const double* Log10OfCentres() {
  static const std::array<double, 128> table = [] {
    ProgramFloatingPointMode mode;
    std::array<double, 128> logs;
    const ConstantParts log10_e = TailConstant(TailConstantName::kLog10OfE);
    for (int i = 0; i < 128; ++i) {
      // c = 1 + (2i + 1)/256, exact; ln c = 2 atanh(s), s = (c - 1)/(c + 1)
      // < 0.2, whose series' fifteenth term is below 2^-70 of the first.
      const Extended c = ExtendedFromSignificand(false, (uint64_t{1} << 63) | (uint64_t(2 * i + 1) << 55), -63);
      const Extended s = (c - kOne) / (c + kOne);
      const Extended s2 = s * s;
      Extended series = kOne / IntegerValue(29);
      for (int n = 13; n >= 0; --n) series = kOne / IntegerValue(2 * n + 1) + s2 * series;
      logs[static_cast<size_t>(i)] = DoubleOfExtended(kTwo * s * series * log10_e.part[0]);
    }
    return logs;
  }();
  return table.data();
}

namespace {

// The conversion is exact in both: the x87 loads a double itself, without
// a trip through memory; the software builds its fields.
template <class T>
T ExactlyFromDouble(double d) {
  if constexpr (std::is_same_v<T, long double>) {
    return static_cast<long double>(d);
  } else {
    uint64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    const bool negative = (bits >> 63) != 0;
    const int exponent = static_cast<int>((bits >> 52) & 0x7FF);
    uint64_t fraction = bits & ((uint64_t{1} << 52) - 1);
    if (exponent == 0 && fraction == 0) return ExtendedFrom({negative, 0, 0});
    if (exponent == 0) {  // a subnormal double
      const int shift = std::countl_zero(fraction);
      return ExtendedFromSignificand(negative, fraction << shift, -1074 - shift);
    }
    return ExtendedFromSignificand(negative, (fraction | (uint64_t{1} << 52)) << 11, exponent - 1023 - 63);
  }
}

}  // namespace

Extended ExtendedOfDouble(double d) { return ExactlyFromDouble<Extended>(d); }

ScaledValue NormalizedValue(Extended y, int64_t exponent) {
  const int e = DecimalExponentEstimate(BinaryExponentOf(y));
  if (e > kPowerTableLimit - 1 || e < -kPowerTableLimit + 1) {
    const ScaledDouble far = ScaledDoubleOf({y, Extended{}});
    return {far.value.hi, exponent + far.exponent};
  }
  return Normalized(PowersOfTen::Get().Single(), y, exponent);
}

namespace {

// y > 0 as y' x 10^e, y' in [1, 10).
ScaledDouble ScaledDoubleOf(DoubleExtended y) {
  const int e2 = BinaryExponentOf(y.hi);
  if (e2 > -1000 && e2 < 1000) {
    const int64_t e = NormalizeDouble(y);
    return {y, e};
  }
  // Far out: y = m 2^e2 with m in [1, 2), and m 10^w from there.
  const Extended m = TimesPowerOfTwo(y.hi, -e2);
  const Extended m_low = IsZero(y.lo) ? y.lo : TimesPowerOfTwo(y.lo, -e2);
  ScaledDouble scaled = DecimalOfBinary(kOne, e2);
  scaled.value = Multiply(scaled.value, DoubleExtended{m, m_low});
  scaled.exponent += NormalizeDouble(scaled.value);
  return scaled;
}

}  // namespace

ScaledValue ScaledValueOf(Extended p) {
  ProgramFloatingPointMode mode;
  ExtendedFields f = FieldsOf(p);
  if (f.significand == 0 || f.exponent == kExponentAllOnes) return {Extended{}, 0};
  int64_t e2 = (f.exponent == 0 ? 1 : f.exponent) - kExponentBias;
  const int shift = std::countl_zero(f.significand);
  e2 -= shift;
  const Extended m = ExtendedFromSignificand(false, f.significand << shift, -63);
  ScaledDouble scaled = DecimalOfBinary(m, e2);
  return {scaled.value.hi, scaled.exponent};
}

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
