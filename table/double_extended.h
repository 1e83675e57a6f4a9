// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// Values of about 128 bits as the unevaluated sum of two Extended values,
// built from the arithmetic's own + - x / only, each rounded to nearest: the
// error-free transformations (the sum's and the product's rounding error as
// an Extended value) and the few operations the tails need. Every build gives
// the same bits, since every step is one correctly rounded operation.
//
// Veltkamp's split with 2^32 + 1 cuts a 64-bit significand into two halves of
// at most 32 bits each (the low one signed), whose products with each other
// are exact; Dekker's product then gives a x b exactly as a sum of two. Both
// hold for binary formats of even precision without overflow or underflow,
// which the tails' moderate values never come near.
#pragma once

#include <cstdint>

#include "arithmetic.h"
#include "extended_bits.h"

// hi + lo with |lo| at most half a unit in the last place of hi.
struct DoubleExtended {
  Extended hi;
  Extended lo;
};

inline constexpr Extended kSplitter = ExtendedConstant(0x8000000080000000, -31);  // 2^32 + 1

struct Halves {
  Extended high;
  Extended low;
};

inline Halves Split(Extended x) {
  const Extended c = kSplitter * x;
  const Extended high = c - (c - x);
  return {high, x - high};
}

// a + b exactly, for |a| >= |b| (or a = 0).
inline DoubleExtended FastTwoSum(Extended a, Extended b) {
  const Extended s = a + b;
  return {s, b - (s - a)};
}

// a + b exactly, whatever their sizes.
inline DoubleExtended TwoSum(Extended a, Extended b) {
  const Extended s = a + b;
  const Extended bb = s - a;
  return {s, (a - (s - bb)) + (b - bb)};
}

// a x b exactly, with b already split.
inline DoubleExtended TwoProduct(Extended a, Extended b, Halves b_halves) {
  const Extended p = a * b;
  const Halves x = Split(a);
  return {p, ((x.high * b_halves.high - p) + x.high * b_halves.low + x.low * b_halves.high) + x.low * b_halves.low};
}

inline DoubleExtended TwoProduct(Extended a, Extended b) { return TwoProduct(a, b, Split(b)); }

inline DoubleExtended Negated(DoubleExtended a) { return {-a.hi, -a.lo}; }

inline DoubleExtended Add(DoubleExtended a, DoubleExtended b) {
  DoubleExtended s = TwoSum(a.hi, b.hi);
  const DoubleExtended t = TwoSum(a.lo, b.lo);
  s = FastTwoSum(s.hi, s.lo + t.hi);
  return FastTwoSum(s.hi, s.lo + t.lo);
}

// a + b for an Extended b.
inline DoubleExtended Add(DoubleExtended a, Extended b) {
  const DoubleExtended s = TwoSum(a.hi, b);
  return FastTwoSum(s.hi, s.lo + a.lo);
}

inline DoubleExtended Multiply(DoubleExtended a, DoubleExtended b) {
  const DoubleExtended p = TwoProduct(a.hi, b.hi);
  return FastTwoSum(p.hi, p.lo + (a.hi * b.lo + a.lo * b.hi));
}

// a x b for an Extended b, already split.
inline DoubleExtended Multiply(DoubleExtended a, Extended b, Halves b_halves) {
  const DoubleExtended p = TwoProduct(a.hi, b, b_halves);
  return FastTwoSum(p.hi, p.lo + a.lo * b);
}

inline DoubleExtended Multiply(DoubleExtended a, Extended b) { return Multiply(a, b, Split(b)); }

inline DoubleExtended Divide(DoubleExtended a, DoubleExtended b) {
  const Extended q1 = a.hi / b.hi;
  // a - q1 b, whose leading parts cancel.
  const DoubleExtended p = Multiply(b, q1);
  const DoubleExtended d = TwoSum(a.hi, -p.hi);
  const Extended r = d.hi + (d.lo + (a.lo - p.lo));
  return FastTwoSum(q1, r / b.hi);
}

// a / n for an integer-valued n below 2^32: n is its own upper half, and
// products with halves of 32 bits are exact.
inline DoubleExtended Divide(DoubleExtended a, Extended n) {
  const Extended q = a.hi / n;
  // a.hi - q n is exact: the remainder of a rounded quotient is representable.
  const DoubleExtended p = TwoProduct(q, n, Halves{n, Extended{}});
  const Extended r = (a.hi - p.hi) - p.lo;
  return FastTwoSum(q, (r + a.lo) / n);
}

// x x 2^n, exact, for an integer n with a normal result.
inline Extended TimesPowerOfTwo(Extended x, int n) { return x * ExtendedFromSignificand(false, uint64_t{1} << 63, n - 63); }
