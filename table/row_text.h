// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// The writers behind FormatRow and ToDecimalForm, for callers that already run
// in the program's floating-point mode and format many values: no allocation,
// no mode switch.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "table/table.h"

// "m=" + 10 digits + " :  " + "-" + 15 digits + mark + "E+4932" is 39 (and
// on the way, with all 18 digits written after the mark's place, 36).
inline constexpr size_t kRowTextCapacity = 40;

inline constexpr int16_t kInfiniteExponent = 32767;
inline constexpr int16_t kNotANumberExponent = -32768;
inline constexpr int kMostDigits = 18;  // 10^18 < 2^63: every 18-digit integer is exact

// The decimal form with its digits as one integer, D0 D1 ... D17 with
// D0 != 0. Zero (and every subnormal value), infinities and NaNs have digits
// 0; their exponent tells them apart as in DecimalForm.
struct DecimalDigits {
  uint64_t digits;
  int16_t exponent;
  bool negative;
};

// The 18 digits of p.
DecimalDigits EighteenDigitsInProgramMode(Extended p);

// Ten to the power of 0 ... 18, all below 2^63.
inline constexpr uint64_t kIntegerPowersOfTen[kMostDigits + 1] = {
    1,
    10,
    100,
    1000,
    10000,
    100000,
    1000000,
    10000000,
    100000000,
    1000000000,
    10000000000,
    100000000000,
    1000000000000,
    10000000000000,
    100000000000000,
    1000000000000000,
    10000000000000000,
    100000000000000000,
    1000000000000000000,
};

// Keeps the first n digits (2 <= n <= 18) and zeros the rest, rounding half up
// on the digit after the last kept one; nothing further to the right counts.
// Inline, so that a constant n divides by constants.
inline DecimalDigits KeepDigits(DecimalDigits d, int n) {
  if (n == kMostDigits || d.digits == 0) return d;
  const uint64_t kept_and_next = d.digits / kIntegerPowersOfTen[kMostDigits - n - 1];
  uint64_t kept = kept_and_next / 10 + (kept_and_next % 10 >= 5 ? 1 : 0);
  if (kept == kIntegerPowersOfTen[n]) {  // 99...9 became 100...0
    kept = kIntegerPowersOfTen[n - 1];
    ++d.exponent;
  }
  d.digits = kept * kIntegerPowersOfTen[kMostDigits - n];
  return d;
}

// Writes x < 10^9 as nine digits. The pairs after the first digit do not wait
// for each other.
inline void WriteNineDigits(uint32_t x, char* out) {
  static constexpr char kPairs[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
  const uint32_t last8 = x % 100000000;
  out[0] = static_cast<char>('0' + x / 100000000);
  std::memcpy(out + 1, kPairs + 2 * (last8 / 1000000), 2);
  std::memcpy(out + 3, kPairs + 2 * (last8 / 10000 % 100), 2);
  std::memcpy(out + 5, kPairs + 2 * (last8 / 100 % 100), 2);
  std::memcpy(out + 7, kPairs + 2 * (last8 % 100), 2);
}

// Writes the 18 digits of q < 10^18, leading zeros included.
inline void WriteEighteenDigits(uint64_t q, char* out) {
  WriteNineDigits(static_cast<uint32_t>(q / 1000000000), out);
  WriteNineDigits(static_cast<uint32_t>(q % 1000000000), out + 9);
}

// Write into `out` (kRowTextCapacity bytes) and return the length.
size_t WriteScientificText(char* out, Extended p, char mark);

// The text of a row, and of the rows after it one after another in the same
// buffer: the front of a row, "m=", k right-aligned in four places and " :  ",
// stays from one row to the next, and k counts up in place, which is cheaper
// than writing it anew each time.
class RowWriter {
 public:
  RowWriter(int32_t first_k, char mark);

  // The text of the row for the current k and p.
  std::string_view Row(Extended p) { return {text_, front_ + WriteScientificText(text_ + front_, p, mark_)}; }
  // The same for p = 0, without looking at a value.
  std::string_view ZeroRow();
  // Moves on to k + 1.
  void NextIndex();

 private:
  char text_[kRowTextCapacity];
  size_t front_;  // the length of "m=" + k + " :  "
  char mark_;
};
