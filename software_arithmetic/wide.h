// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// Products and quotients wider than 64 bits. With unsigned __int128 the
// compiler does the work; without it, 32-bit halves do. Both forms stay
// callable so that a test can hold the portable one against the other.
#pragma once

#include <bit>
#include <cstdint>

namespace software::wide {

struct Pair {
  uint64_t high, low;
};

inline Pair PortableMultiply(uint64_t a, uint64_t b) {
  const uint64_t a0 = a & 0xFFFFFFFF, a1 = a >> 32, b0 = b & 0xFFFFFFFF, b1 = b >> 32;
  const uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
  // The middle column: at most 3 x (2^32 - 1), no overflow.
  const uint64_t middle = (p00 >> 32) + (p01 & 0xFFFFFFFF) + (p10 & 0xFFFFFFFF);
  return {p11 + (p01 >> 32) + (p10 >> 32) + (middle >> 32), (middle << 32) | (p00 & 0xFFFFFFFF)};
}

// (high x 2^64 + low) / d for high < d, so that the quotient fits 64 bits:
// long division by 32-bit digits of the divisor shifted to its top bit.
inline Pair PortableDivide(uint64_t high, uint64_t low, uint64_t d) {
  const int s = std::countl_zero(d);
  d <<= s;
  if (s != 0) {
    high = (high << s) | (low >> (64 - s));
    low <<= s;
  }
  const uint64_t d1 = d >> 32, d0 = d & 0xFFFFFFFF;
  uint64_t digits[2];
  uint64_t remainder = high;  // < d
  for (int i = 0; i < 2; ++i) {
    const uint64_t next = (low >> (32 - 32 * i)) & 0xFFFFFFFF;  // the next 32 bits of the dividend
    // Estimate the digit from the top two digits of the remainder; the
    // estimate is at most two too high for a divisor with its top bit set.
    uint64_t q = remainder / d1;
    uint64_t r = remainder % d1;
    if (q > 0xFFFFFFFF) {
      q = 0xFFFFFFFF;
      r = remainder - q * d1;
    }
    while (r <= 0xFFFFFFFF && q * d0 > ((r << 32) | next)) {
      --q;
      r += d1;
    }
    // remainder x 2^32 + next - q x d, which is below d.
    remainder = ((remainder << 32) | next) - q * d;
    digits[i] = q;
  }
  return {(digits[0] << 32) | digits[1], remainder >> s};
}

#if defined(__SIZEOF_INT128__)
inline Pair Multiply(uint64_t a, uint64_t b) {
  const unsigned __int128 p = static_cast<unsigned __int128>(a) * b;
  return {static_cast<uint64_t>(p >> 64), static_cast<uint64_t>(p)};
}
// Gives {quotient, remainder}; needs high < d.
inline Pair Divide(uint64_t high, uint64_t low, uint64_t d) {
  const unsigned __int128 n = (static_cast<unsigned __int128>(high) << 64) | low;
  return {static_cast<uint64_t>(n / d), static_cast<uint64_t>(n % d)};
}
#else
inline Pair Multiply(uint64_t a, uint64_t b) { return PortableMultiply(a, b); }
inline Pair Divide(uint64_t high, uint64_t low, uint64_t d) { return PortableDivide(high, low, d); }
#endif

}  // namespace software::wide
