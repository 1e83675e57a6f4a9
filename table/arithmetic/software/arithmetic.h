// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// The operations the table computes with, in the software arithmetic: its
// operators for + - * / and comparisons, and its functions for the rest.
// The flags are the software's.
#pragma once

#include <cstdint>

#include "floating_point_error.h"
#include "table/floating_point.h"
#include "table/table.h"

// significand x 2^power for a normal value, at compile time.
constexpr Extended ExtendedConstant(uint64_t significand, int power) {
  return {significand, static_cast<uint16_t>(power + 63 + 16383)};
}

inline constexpr Extended kPlusInfinity = {uint64_t{1} << 63, 0x7FFF};

inline Extended IntegerValue(int32_t n) { return software::FromInteger(n); }

// The flags once `result` has been computed: the operations set them in
// program order.
inline uint16_t StatusAfter(Extended) { return software::RaisedFlags(); }

// The test after an operation: raises its error, if it had one, before the
// caller stores `result` anywhere.
inline void CheckFloatingPoint(Extended result) {
  const uint16_t status = StatusAfter(result);
  if (status & kErrorFlags) [[unlikely]]
    RaiseFloatingPointError(status);
}

// An integer-valued value from 1 to below 2^63, as an integer: the
// significand without the bits below the point, which are all zero.
inline uint64_t ToUnsigned(Extended x) { return x.significand >> (63 - ((x.sign_exponent & 0x7FFF) - 16383)); }

// Rounding to an integer (to nearest, ties to even), log2 e, 2^f - 1 for
// |f| <= 1 (correctly rounded), and x * 2^n for an integer-valued n.
using software::Log2OfE;
using software::RoundToInteger;
using software::ScaleByPowerOfTwo;
using software::TwoToThePowerMinusOne;
