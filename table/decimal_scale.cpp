// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
#include "decimal_scale.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <type_traits>

#include "table/floating_point.h"

namespace {

ScaledDouble ScaledDoubleOf(DoubleExtended y);

DoubleExtended Pair(const ConstantParts& c) { return {c.part[0], c.part[1]}; }

}  // namespace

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

PowersOfTen::PowersOfTen() {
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

namespace {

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

}  // namespace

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

namespace {

// ln(m) for m = significand x 2^-63, significand's top bit set, taken as m / 2
// above sqrt(2) (then `halved`): ln(1 + t) = 2 atanh(t / (2 + t)) with
// |t / (2 + t)| <= 0.1716, whose series' twelfth term is below 2^-56 of the
// first. t itself comes from the integer significand, so that it keeps its
// relative precision near m = 1.
struct ReducedLn {
  double ln;
  int halved;
};

ReducedLn LnOfSignificand(uint64_t significand) {
  constexpr uint64_t kSqrtTwo = 0xB504F333F9DE6484;  // sqrt(2) x 2^63, rounded down
  double t;
  int halved = 0;
  if (significand <= kSqrtTwo) {
    t = static_cast<double>(significand - (uint64_t{1} << 63)) * 0x1p-63;
  } else {
    t = -static_cast<double>(0 - significand) * 0x1p-64;  // m/2 - 1 = -(2^64 - significand) 2^-64
    halved = 1;
  }
  const double s = t / (2.0 + t);
  const double s2 = s * s;
  double series = 1.0 / 25;
  for (int n = 11; n >= 0; --n) series = 1.0 / (2 * n + 1) + s2 * series;
  return {2.0 * s * series, halved};
}

// ln m to about the last place of a double, for m in [1/2, 2]: a start for
// Newton's steps.
double RoughLn(Extended m) {
  const ExtendedFields f = FieldsOf(m);
  const ReducedLn reduced = LnOfSignificand(f.significand);
  const int e2 = f.exponent - kExponentBias + reduced.halved;
  constexpr double kLnOfTwo = 0x1.62E42FEFA39EFp-1;
  return e2 * kLnOfTwo + reduced.ln;
}

}  // namespace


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

// ---------------------------------------------------------------------------
// Shared with the text, the logarithms and the tests.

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

