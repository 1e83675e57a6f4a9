// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// What the scaled values' code shares with its tests: integers and doubles
// as Extended values, the constants, the 128-bit powers of ten, the
// logarithms' table, and 64 x 64-bit products. (decimal_scale.h holds the
// rest, in about 128 bits.)
#pragma once

#include <bit>
#include <cstdint>

#include "extended_bits.h"
#include "table/scaled_value.h"

// y x 10^exponent for a normal y > 0, its significand rounded once (twice
// beyond 10^+-340 of 1). In the program's floating-point mode.
ScaledValue NormalizedValue(Extended y, int64_t exponent);
// The integer n below 2^64 as an Extended value, exactly.
inline Extended ExtendedOfInteger(uint64_t n) {
  if (n == 0) return Extended{};
  const int shift = std::countl_zero(n);
  return ExtendedFromSignificand(false, n << shift, -shift);
}

// A double's value as an Extended value, exactly.
Extended ExtendedOfDouble(double d);
// x > 0 rounded to the nearest double (ties to even); 0 below the doubles'
// normal range.
double DoubleOfExtended(Extended x);

// The constants the tails use, as sums of Extended values (the third part
// +0 where two are enough).
enum class TailConstantName { kLog10OfE, kLnOfTen, kLog10OfTwo, kLnOfTwo, kHalfLnOfTwoPi };
struct ConstantParts {
  Extended part[3];
};
ConstantParts TailConstant(TailConstantName name);

// 10^n = (high x 2^64 + low) x 2^(power - 127) for |n| <= kWidePowerLimit,
// high's top bit set, its bits beyond the 128 dropped (less than 2^-126 of
// it, the table being built from 10^n in about 128 bits).
struct WidePowerOfTen {
  uint64_t high, low;
  int32_t power;
};
inline constexpr int kWidePowerLimit = 700;
// Points at 10^0: [n] for |n| <= kWidePowerLimit.
const WidePowerOfTen* WidePowersOfTen();

// log10(1 + (2i + 1)/256) for i = 0 ... 127, the nearest double to each
// (within a few units of 2^-64 before that rounding); built once.
const double* Log10OfCentres();

// a x b as two 64-bit halves.
struct Wide {
  uint64_t high, low;
};
#if defined(__SIZEOF_INT128__)
inline Wide MultiplyWide(uint64_t a, uint64_t b) {
  const unsigned __int128 p = static_cast<unsigned __int128>(a) * b;
  return {static_cast<uint64_t>(p >> 64), static_cast<uint64_t>(p)};
}
#else
inline Wide MultiplyWide(uint64_t a, uint64_t b) {
  const uint64_t a0 = a & 0xFFFFFFFF, a1 = a >> 32, b0 = b & 0xFFFFFFFF, b1 = b >> 32;
  const uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
  const uint64_t middle = (p00 >> 32) + (p01 & 0xFFFFFFFF) + (p10 & 0xFFFFFFFF);
  return {p11 + (p01 >> 32) + (p10 >> 32) + (middle >> 32), (middle << 32) | (p00 & 0xFFFFFFFF)};
}
#endif
