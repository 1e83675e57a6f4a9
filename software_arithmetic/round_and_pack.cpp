// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// The one rounding routine every arithmetic result goes through.
#include "operands.h"

namespace software {

namespace {

constexpr uint64_t kHalf = uint64_t{1} << 63;

// Rounds significand + extra / 2^64 to an integer, ties to even; true when
// the significand carried out of its 64 bits (it is then 0).
bool RoundNearestEven(uint64_t& significand, uint64_t extra) {
  if (extra > kHalf || (extra == kHalf && (significand & 1) != 0)) return ++significand == 0;
  return false;
}

}  // namespace

Extended RoundAndPack(bool sign, int32_t exponent, uint64_t significand, uint64_t extra) {
  int32_t biased = exponent + kBias;
  if (biased >= 1) {
    if (RoundNearestEven(significand, extra)) {
      significand = kIntegerBit;
      ++biased;
    }
    if (biased >= kMaximumBiased) {
      Raise(kOverflowFlag | kInexactFlag);
      return Infinity(sign);
    }
    if (extra != 0) Raise(kInexactFlag);
    return Pack(sign, biased, significand);
  }

  // Below the normal range. The value counts as tiny when it stays below
  // 2^-16382 once rounded to 64 bits (as if the exponent had no limit); the
  // denormal format then keeps fewer bits.
  uint64_t rounded = significand;
  const bool tiny = biased < 0 || !RoundNearestEven(rounded, extra);
  uint64_t high = significand, low = extra;
  ShiftRightSticky(high, low, 1 - biased);
  RoundNearestEven(high, low);  // high < 2^63 after the shift: no carry out
  if (low != 0) Raise(tiny ? kUnderflowFlag | kInexactFlag : kInexactFlag);
  // A carry into the integer bit gives the smallest normal value.
  return Pack(sign, (high & kIntegerBit) ? 1 : 0, high);
}

}  // namespace software
