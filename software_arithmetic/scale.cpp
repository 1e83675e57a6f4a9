// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// fscale.
#include "operands.h"

namespace software {

namespace {

// Beyond this the result is infinite or zero whatever the value scaled.
constexpr int32_t kLargestScale = 1 << 20;

// n truncated towards zero, limited to +-kLargestScale.
int32_t TruncatedScale(const Operand& n) {
  if (n.kind == Kind::kZero || n.exponent < 0) return 0;
  const int32_t magnitude = n.exponent >= 20 ? kLargestScale : static_cast<int32_t>(n.significand >> (63 - n.exponent));
  return n.sign ? -magnitude : magnitude;
}

}  // namespace

Extended ScaleByPowerOfTwo(Extended x, Extended y) {
  const Operand a = Unpack(x), n = Unpack(y);
  if (!IsNumber(a) || !IsNumber(n)) return NoNumberResult(a, x, n, y);
  if (a.denormal || n.denormal) Raise(kDenormalFlag);
  if (n.kind == Kind::kInfinity) {
    // x 2^+inf and x 2^-inf: infinity and zero, except for 0 x 2^+inf and
    // inf x 2^-inf, which are invalid.
    if ((a.kind == Kind::kZero && !n.sign) || (a.kind == Kind::kInfinity && n.sign)) {
      Raise(kInvalidFlag);
      return kIndefinite;
    }
    return a.kind == Kind::kZero || n.sign ? Zero(a.sign) : Infinity(a.sign);
  }
  if (a.kind != Kind::kFinite) return x;
  return RoundAndPack(a.sign, a.exponent + TruncatedScale(n), a.significand, 0);
}

}  // namespace software
