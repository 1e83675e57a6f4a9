// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// fdiv.
#include "operands.h"
#include "wide.h"

namespace software {

Extended Divide(Extended x, Extended y) {
  const Operand a = Unpack(x), b = Unpack(y);
  if (!IsNumber(a) || !IsNumber(b)) return NoNumberResult(a, x, b, y);
  const bool sign = a.sign != b.sign;
  if (b.kind == Kind::kZero && a.kind == Kind::kFinite) {
    // Division by zero takes precedence: a denormal dividend goes unflagged.
    Raise(kZeroDivideFlag);
    return Infinity(sign);
  }
  if (a.denormal || b.denormal) Raise(kDenormalFlag);
  if (a.kind == Kind::kInfinity) {
    if (b.kind == Kind::kInfinity) {
      Raise(kInvalidFlag);
      return kIndefinite;
    }
    return Infinity(sign);
  }
  if (b.kind == Kind::kInfinity) return Zero(sign);
  if (b.kind == Kind::kZero) {  // 0 / 0
    Raise(kInvalidFlag);
    return kIndefinite;
  }
  if (a.kind == Kind::kZero) return Zero(sign);

  // A dividend below the divisor gives a quotient in [2^63, 2^64) directly;
  // otherwise halve the dividend first (its last bit moves into the next word).
  int32_t exponent = a.exponent - b.exponent;
  uint64_t high = a.significand, low = 0;
  if (high >= b.significand) {
    low = high << 63;
    high >>= 1;
  } else {
    --exponent;
  }
  const wide::Pair first = wide::Divide(high, low, b.significand);
  // Another 64 bits of the quotient, and whether anything remains.
  const wide::Pair second = wide::Divide(first.low, 0, b.significand);
  return RoundAndPack(sign, exponent, first.high, second.high | (second.low != 0 ? 1 : 0));
}

}  // namespace software
