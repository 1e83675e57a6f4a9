// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// What the operations share: the flags they raise, the fields of a value, the
// operand kinds the x87 tells apart, and its rules for the operands that are
// no numbers (NaNs, and the encodings it refuses).
#pragma once

#include <bit>
#include <cstdint>

#include "software_arithmetic/software_arithmetic.h"

namespace software {

extern thread_local constinit uint16_t raised_flags;
inline void Raise(uint16_t flags) { raised_flags |= flags; }

inline constexpr int kBias = 16383;
inline constexpr int kMaximumBiased = 0x7FFF;  // infinities and NaNs
inline constexpr uint64_t kIntegerBit = uint64_t{1} << 63;
inline constexpr uint64_t kQuietBit = uint64_t{1} << 62;

inline constexpr Extended Pack(bool sign, int biased_exponent, uint64_t significand) {
  return {significand, static_cast<uint16_t>((sign ? 0x8000 : 0) | biased_exponent)};
}
inline constexpr bool SignOf(Extended x) { return (x.sign_exponent & 0x8000) != 0; }
inline constexpr int BiasedExponentOf(Extended x) { return x.sign_exponent & 0x7FFF; }

inline constexpr Extended kIndefinite = Pack(true, kMaximumBiased, kIntegerBit | kQuietBit);
inline constexpr Extended Infinity(bool sign) { return Pack(sign, kMaximumBiased, kIntegerBit); }
inline constexpr Extended Zero(bool sign) { return Pack(sign, 0, 0); }

enum class Kind : uint8_t {
  kZero,
  kFinite,  // normal, denormal or pseudo-denormal
  kInfinity,
  kQuietNaN,
  kSignalingNaN,
  // Unnormals, pseudo-zeros, pseudo-infinities and pseudo-NaNs: encodings
  // with the integer bit clear that the x87 refuses as operands.
  kUnsupported,
};

// A value taken apart. For kFinite, significand has its top bit set and the
// value is significand x 2^(exponent - 63), exponent below -16382 for
// denormals.
struct Operand {
  Kind kind;
  bool sign;
  bool denormal;  // exponent field 0 with a significand: denormal or pseudo-denormal
  int32_t exponent;
  uint64_t significand;
};

inline Operand Unpack(Extended x) {
  const bool sign = SignOf(x);
  const int biased = BiasedExponentOf(x);
  const uint64_t s = x.significand;
  if (biased == 0) {
    if (s == 0) return {Kind::kZero, sign, false, 0, 0};
    // The exponent field 0 scales like field 1; pseudo-denormals need no shift.
    const int shift = std::countl_zero(s);
    return {Kind::kFinite, sign, true, 1 - kBias - shift, s << shift};
  }
  if ((s & kIntegerBit) == 0) return {Kind::kUnsupported, sign, false, 0, s};
  if (biased == kMaximumBiased) {
    if (s == kIntegerBit) return {Kind::kInfinity, sign, false, 0, s};
    return {(s & kQuietBit) ? Kind::kQuietNaN : Kind::kSignalingNaN, sign, false, 0, s};
  }
  return {Kind::kFinite, sign, false, biased - kBias, s};
}

inline bool IsNumber(const Operand& a) { return a.kind <= Kind::kInfinity; }

// The result of a one-operand operation on a NaN or a refused encoding:
// a quiet NaN, with the invalid flag where the x87 raises it. The operations
// take these cases first: a NaN or refused operand hides a denormal one (no
// denormal flag).
Extended NoNumberResult(const Operand& a, Extended x);
// The same for two operands, when either is no number.
Extended NoNumberResult(const Operand& a, Extended x, const Operand& b, Extended y);

// value = (significand + extra / 2^64) x 2^(exponent - 63), significand with
// its top bit set; the lowest bit of extra stands for everything further
// down. Rounds to nearest even with gradual underflow and raises overflow,
// underflow and inexact as the x87 does with those exceptions masked:
// underflow only for an inexact result that is tiny after rounding.
Extended RoundAndPack(bool sign, int32_t exponent, uint64_t significand, uint64_t extra);

// (high, low) shifted right by `count` bits, the bits shifted out folded
// into the lowest bit.
inline void ShiftRightSticky(uint64_t& high, uint64_t& low, int count) {
  if (count == 0) return;
  if (count < 64) {
    const bool lost = (low << (64 - count)) != 0;
    low = (low >> count) | (high << (64 - count)) | (lost ? 1 : 0);
    high >>= count;
  } else if (count < 128) {
    const bool lost = low != 0 || (count > 64 && (high << (128 - count)) != 0);
    low = (count == 64 ? high : high >> (count - 64)) | (lost ? 1 : 0);
    high = 0;
  } else {
    low = (high | low) != 0 ? 1 : 0;
    high = 0;
  }
}

}  // namespace software
