// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// frndint.
#include "operands.h"

namespace software {

Extended RoundToInteger(Extended x) {
  const Operand a = Unpack(x);
  if (!IsNumber(a)) return NoNumberResult(a, x);
  if (a.denormal) Raise(kDenormalFlag);
  if (a.kind != Kind::kFinite || a.exponent >= 63) return x;  // already an integer
  if (a.exponent < -1) {                                      // below one half
    Raise(kInexactFlag);
    return Zero(a.sign);
  }
  // The integer part, and the fraction as the bits below it.
  const int fraction_bits = 63 - a.exponent;  // 1 ... 64
  const uint64_t integer = fraction_bits == 64 ? 0 : a.significand >> fraction_bits;
  const uint64_t fraction = a.significand << (64 - fraction_bits);
  if (fraction == 0) return x;
  Raise(kInexactFlag);
  constexpr uint64_t kHalf = uint64_t{1} << 63;
  const uint64_t rounded = integer + ((fraction > kHalf || (fraction == kHalf && (integer & 1))) ? 1 : 0);
  if (rounded == 0) return Zero(a.sign);
  const int shift = std::countl_zero(rounded);
  return Pack(a.sign, 63 - shift + kBias, rounded << shift);
}

}  // namespace software
