// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// The operations the table computes with, on the x87 unit: the compiler's
// long double arithmetic for + - * / and comparisons, and the unit's own
// instructions for the rest. Everything is inline, so that the table's code
// is the same instructions it would be written directly.
#pragma once

#include <bit>
#include <cstdint>
#include <limits>

#include "floating_point_error.h"
#include "table/floating_point.h"
#include "table/table.h"

// significand x 2^power for a normal value, at compile time.
constexpr Extended ExtendedConstant(uint64_t significand, int power) {
  struct Bytes {
    uint64_t significand;
    uint16_t sign_exponent, unused[3];
  };
  return std::bit_cast<Extended>(Bytes{significand, static_cast<uint16_t>(power + 63 + 16383), {}});
}

inline constexpr Extended kPlusInfinity = std::numeric_limits<Extended>::infinity();

inline Extended IntegerValue(int32_t n) { return n; }

// The status once `result` has been computed: taking the value as an operand
// keeps the compiler from reading the flags before the operation.
inline uint16_t StatusAfter(Extended result) {
  uint16_t sw;
  asm volatile("fnstsw %0" : "=a"(sw) : "f"(result));
  return sw;
}

// The test after an operation: raises its error, if it had one, before the
// caller stores `result` anywhere.
inline void CheckFloatingPoint(Extended result) {
  const uint16_t status = StatusAfter(result);
  if (status & kErrorFlags) [[unlikely]]
    RaiseFloatingPointError(status);
}

// Rounds to an integer by the current rounding mode (in the program's mode:
// to nearest, ties to even).
inline Extended RoundToInteger(Extended x) {
  asm("frndint" : "+t"(x));
  return x;
}

// An integer-valued value from 0 to below 2^63, as an integer.
inline uint64_t ToUnsigned(Extended x) {
  int64_t n;
  asm("fistpll %0" : "=m"(n) : "t"(x) : "st");
  return static_cast<uint64_t>(n);
}

inline Extended Log2OfE() {
  Extended x;
  asm("fldl2e" : "=t"(x));
  return x;
}

// 2^f - 1, for |f| <= 1.
inline Extended TwoToThePowerMinusOne(Extended f) {
  asm("f2xm1" : "+t"(f));
  return f;
}

// x * 2^n for an integer-valued n.
inline Extended ScaleByPowerOfTwo(Extended x, Extended n) {
  asm("fscale" : "+t"(x) : "u"(n));
  return x;
}
