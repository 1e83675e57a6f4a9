// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// Values far beyond the Extended range as a significand and a decimal
// exponent, and what the tails compute them with in about 128 bits: powers
// of ten, e^x, 10^x and ln x, the decimal form of a binary exponent, and the
// constants. The library's own (decimal_scale_support.h holds what the tests
// see too).
#pragma once

#include <array>
#include <cstdint>

#include "arithmetic.h"
#include "decimal_scale_support.h"
#include "double_extended.h"
#include "extended_bits.h"

inline constexpr Extended kOne = ExtendedConstant(uint64_t{1} << 63, -63);
inline constexpr Extended kTen = ExtendedConstant(0xA000000000000000, -60);
inline constexpr Extended kHalf = ExtendedConstant(uint64_t{1} << 63, -64);
inline constexpr Extended kTwo = ExtendedConstant(uint64_t{1} << 63, -62);
inline constexpr DoubleExtended kOneDouble = {kOne, Extended{}};
inline constexpr ScaledValue kOneValue = {kOne, 0};

// value x 10^exponent in about 128 bits, value in [1, 10).
struct ScaledDouble {
  DoubleExtended value;
  int64_t exponent;
};

// ln 10, log10 2, ln 2 and ln(2 pi)/2 in about 128 bits.
DoubleExtended LnOfTen();
DoubleExtended Log10OfTwo();
DoubleExtended LnOfTwo();
DoubleExtended HalfLnOfTwoPi();

// An integer-valued x with |x| < 2^63, as an integer.
int64_t IntegerOf(Extended x);
// The largest integer at most x, for |x| < 2^62.
int64_t FloorOf(DoubleExtended x);
// x - n for an integer n, |n| < 2^63.
DoubleExtended Minus(DoubleExtended x, int64_t n);
bool IsZero(Extended x);

// The exponent of x's leading bit, for a normal x.
inline int BinaryExponentOf(Extended x) { return FieldsOf(x).exponent - kExponentBias; }

// floor(e2 log10 2), or one less, for |e2| < 2^15: 19728 / 65536 is log10 2
// from below.
inline int DecimalExponentEstimate(int e2) { return (e2 * 19728) >> 16; }

// ---------------------------------------------------------------------------
// Powers of ten.

inline constexpr int kPowerTableLimit = kWidePowerLimit;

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
  PowersOfTen();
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
int64_t NormalizeDouble(DoubleExtended& y);
// e^h for |h| <= 2.5.
DoubleExtended ExpOf(DoubleExtended h);
// 10^w for 0 <= w <= 1.
DoubleExtended TenToThe(DoubleExtended w);
// m x 2^e2 for m in [1, 2) as y x 10^e with y in [1, 10).
ScaledDouble DecimalOfBinary(Extended m, int64_t e2);
// ln x for a finite x > 0.
DoubleExtended LnOf(Extended x);
// ln(n!) for n >= 4096.
DoubleExtended LnOfFactorial(int64_t n);
// (first) (first + 1) ... (last) for 1 <= first <= last < 2^32, to 128 bits.
DoubleExtended ProductOfIntegers(int64_t first, int64_t last);
