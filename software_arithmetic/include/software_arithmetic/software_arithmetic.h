// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// The x87's 80-bit extended arithmetic in integer code, as the program uses
// it: a 64-bit significand, rounding to nearest with ties to even, gradual
// underflow, every exception masked and noted in a flag. Each operation
// gives the same ten bytes and the same flags as the x87 instruction, with
// one exception: TwoToThePowerMinusOne is correctly rounded, where f2xm1 is
// not always.
#pragma once

#include <bit>
#include <cstdint>
#include <type_traits>

#include "exception_flags/exception_flags.h"

namespace software {

static_assert(std::endian::native == std::endian::little,
              "the value's first ten bytes are the 80-bit format only on a little-endian machine");

// The first ten bytes are the 80-bit format as the x87 stores it: the 64-bit
// significand with its explicit integer bit, then the sign and the 15-bit
// biased exponent.
struct Extended {
  uint64_t significand;
  uint16_t sign_exponent;
  uint16_t unused[3] = {};  // zero: the rest of a 16-byte value, as the x87's long double is
};
static_assert(std::is_trivially_copyable_v<Extended> && std::is_standard_layout_v<Extended>);

// The exception flags (exception_flags.h) raised since they were last set.
// They belong to the thread, as the x87's status word does, so that a
// computation on one thread never sees another's.
uint16_t RaisedFlags();
void SetRaisedFlags(uint16_t flags);

enum class Ordering { kLess, kEqual, kGreater, kUnordered };

Extended Add(Extended a, Extended b);                // fadd
Extended Subtract(Extended a, Extended b);           // fsub: a - b
Extended Multiply(Extended a, Extended b);           // fmul
Extended Divide(Extended a, Extended b);             // fdiv: a / b
Extended Negate(Extended a);                         // fchs: the sign bit alone
Ordering Compare(Extended a, Extended b);            // fcomi: every NaN is invalid
Ordering CompareQuiet(Extended a, Extended b);       // fucomi: only a signalling NaN is
Extended RoundToInteger(Extended a);                 // frndint
Extended ScaleByPowerOfTwo(Extended a, Extended n);  // fscale: a x 2^(n truncated)
Extended FromInteger(int32_t n);                     // fild
Extended Log2OfE();                                  // fldl2e
// 2^f - 1 for |f| <= 1, the exact value rounded once (f2xm1's domain).
// Beyond it the result is the invalid operation's NaN.
Extended TwoToThePowerMinusOne(Extended f);

inline Extended operator+(Extended a, Extended b) { return Add(a, b); }
inline Extended operator-(Extended a, Extended b) { return Subtract(a, b); }
inline Extended operator*(Extended a, Extended b) { return Multiply(a, b); }
inline Extended operator/(Extended a, Extended b) { return Divide(a, b); }
inline Extended operator-(Extended a) { return Negate(a); }
// The ordered relations signal on any NaN and == only on a signalling one,
// as the compilers' x87 code does.
inline bool operator<(Extended a, Extended b) { return Compare(a, b) == Ordering::kLess; }
inline bool operator>(Extended a, Extended b) { return Compare(a, b) == Ordering::kGreater; }
inline bool operator<=(Extended a, Extended b) {
  const Ordering o = Compare(a, b);
  return o == Ordering::kLess || o == Ordering::kEqual;
}
inline bool operator>=(Extended a, Extended b) {
  const Ordering o = Compare(a, b);
  return o == Ordering::kGreater || o == Ordering::kEqual;
}
inline bool operator==(Extended a, Extended b) { return CompareQuiet(a, b) == Ordering::kEqual; }

}  // namespace software
