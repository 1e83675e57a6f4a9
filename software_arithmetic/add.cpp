// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// fadd and fsub.
#include <utility>

#include "operands.h"

namespace software {

namespace {

// a + b for two finite values, exact until the one rounding.
Extended AddFinite(Operand a, Operand b) {
  if (a.exponent < b.exponent || (a.exponent == b.exponent && a.significand < b.significand)) std::swap(a, b);
  // |a| >= |b|: b is aligned to a, its lost bits folded into the lowest bit.
  uint64_t b_high = b.significand, b_low = 0;
  const int64_t distance = int64_t{a.exponent} - b.exponent;
  ShiftRightSticky(b_high, b_low, distance > 130 ? 130 : static_cast<int>(distance));
  int32_t exponent = a.exponent;
  uint64_t high, low;
  if (a.sign == b.sign) {
    low = b_low;
    high = a.significand + b_high;
    if (high < b_high) {  // carry out: one bit more, shifted back into 64
      low = (low >> 1) | (high << 63) | (low & 1);
      high = (high >> 1) | kIntegerBit;
      ++exponent;
    }
  } else {
    low = 0 - b_low;
    high = a.significand - b_high - (b_low != 0 ? 1 : 0);
    if (high == 0 && low == 0) return Zero(false);  // exact cancellation is +0 when rounding to nearest
    // Cancellation is only deep when the distance is 0 or 1, and then the
    // difference is exact; otherwise at most one bit is lost at the top.
    const int shift = high != 0 ? std::countl_zero(high) : 64 + std::countl_zero(low);
    if (shift >= 64) {
      high = low << (shift - 64);
      low = 0;
    } else if (shift > 0) {
      high = (high << shift) | (low >> (64 - shift));
      low <<= shift;
    }
    exponent -= shift;
  }
  return RoundAndPack(a.sign, exponent, high, low);
}

Extended AddSigned(Extended x, Extended y, bool subtract) {
  Operand a = Unpack(x), b = Unpack(y);
  if (!IsNumber(a) || !IsNumber(b)) return NoNumberResult(a, x, b, y);
  if (a.denormal || b.denormal) Raise(kDenormalFlag);
  b.sign ^= subtract;
  if (a.kind == Kind::kInfinity || b.kind == Kind::kInfinity) {
    if (a.kind == Kind::kInfinity && b.kind == Kind::kInfinity && a.sign != b.sign) {
      Raise(kInvalidFlag);
      return kIndefinite;
    }
    return Infinity(a.kind == Kind::kInfinity ? a.sign : b.sign);
  }
  if (a.kind == Kind::kZero && b.kind == Kind::kZero) return Zero(a.sign && b.sign);
  if (a.kind == Kind::kZero) return RoundAndPack(b.sign, b.exponent, b.significand, 0);
  if (b.kind == Kind::kZero) return RoundAndPack(a.sign, a.exponent, a.significand, 0);
  return AddFinite(a, b);
}

}  // namespace

Extended Add(Extended a, Extended b) { return AddSigned(a, b, false); }
Extended Subtract(Extended a, Extended b) { return AddSigned(a, b, true); }

}  // namespace software
