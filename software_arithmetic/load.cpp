// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// fild, fldl2e and fchs: values that need no rounding in this mode.
#include "operands.h"

namespace software {

Extended FromInteger(int32_t n) {
  if (n == 0) return Zero(false);
  const uint64_t magnitude = n < 0 ? 0 - static_cast<uint64_t>(static_cast<int64_t>(n)) : static_cast<uint64_t>(n);
  const int shift = std::countl_zero(magnitude);
  return Pack(n < 0, 63 - shift + kBias, magnitude << shift);
}

// log2 e = 1.71547652B82FE1777D0F... (hexadecimal) rounded to nearest to 64
// bits: the constant fldl2e loads in this mode.
Extended Log2OfE() { return Pack(false, kBias, 0xB8AA3B295C17F0BC); }

Extended Negate(Extended x) { return {x.significand, static_cast<uint16_t>(x.sign_exponent ^ 0x8000)}; }

}  // namespace software
