// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// fmul.
#include "operands.h"
#include "wide.h"

namespace software {

Extended Multiply(Extended x, Extended y) {
  const Operand a = Unpack(x), b = Unpack(y);
  if (!IsNumber(a) || !IsNumber(b)) return NoNumberResult(a, x, b, y);
  if (a.denormal || b.denormal) Raise(kDenormalFlag);
  const bool sign = a.sign != b.sign;
  if (a.kind == Kind::kInfinity || b.kind == Kind::kInfinity) {
    if (a.kind == Kind::kZero || b.kind == Kind::kZero) {
      Raise(kInvalidFlag);
      return kIndefinite;
    }
    return Infinity(sign);
  }
  if (a.kind == Kind::kZero || b.kind == Kind::kZero) return Zero(sign);
  // The product of two 64-bit significands with their top bits set has its
  // top bit at 127 or 126.
  wide::Pair p = wide::Multiply(a.significand, b.significand);
  int32_t exponent = a.exponent + b.exponent + 1;
  if ((p.high & kIntegerBit) == 0) {
    p.high = (p.high << 1) | (p.low >> 63);
    p.low <<= 1;
    --exponent;
  }
  return RoundAndPack(sign, exponent, p.high, p.low);
}

}  // namespace software
