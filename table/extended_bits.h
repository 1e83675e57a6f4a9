// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// The fields of an Extended value: sign, 15-bit biased exponent, and the
// 64-bit significand whose top bit is the explicit integer bit.
#pragma once

#include <cstdint>
#include <cstring>

#include "table/table.h"

struct ExtendedFields {
  bool sign;
  uint16_t exponent;  // biased by 16383; 0 for zero and subnormals, 32767 for inf and NaN
  uint64_t significand;

  friend bool operator==(const ExtendedFields&, const ExtendedFields&) = default;
};

inline constexpr int kExponentBias = 16383;
inline constexpr uint16_t kExponentAllOnes = 0x7FFF;
inline constexpr uint64_t kIntegerBit = uint64_t{1} << 63;

inline ExtendedFields FieldsOf(Extended x) {
  unsigned char bytes[sizeof(Extended)];
  std::memcpy(bytes, &x, sizeof bytes);
  uint64_t significand;
  uint16_t sign_exponent;
  std::memcpy(&significand, bytes, 8);
  std::memcpy(&sign_exponent, bytes + 8, 2);
  return {(sign_exponent & 0x8000) != 0, static_cast<uint16_t>(sign_exponent & 0x7FFF), significand};
}

inline Extended ExtendedFrom(ExtendedFields f) {
  unsigned char bytes[sizeof(Extended)] = {};
  const uint16_t sign_exponent = static_cast<uint16_t>((f.sign ? 0x8000 : 0) | (f.exponent & 0x7FFF));
  std::memcpy(bytes, &f.significand, 8);
  std::memcpy(bytes + 8, &sign_exponent, 2);
  Extended x;
  std::memcpy(&x, bytes, sizeof x);
  return x;
}

// The value significand x 2^power, built from its fields (for normal values:
// power = exponent - 16383 - 63).
inline Extended ExtendedFromSignificand(bool negative, uint64_t significand, int power) {
  return ExtendedFrom({negative, static_cast<uint16_t>(power + 63 + kExponentBias), significand});
}
