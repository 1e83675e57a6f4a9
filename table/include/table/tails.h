// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// The law's two tails, P(X <= k) and P(X > k), each computed on its own
// side to full accuracy, for k = 1, 2, ... in turn (their text and their
// logarithms: table/scaled_text.h).
//
// The tails reach far beyond the Extended range (a = 5 gives P(X > 10^6)
// near 4.1E-4866747; a = 10^6 gives P(X <= 1) near 3.3E-434289), so they are
// ScaledValues: an Extended significand with a decimal exponent of its own.
//
//   a = 1,  k = 30:  P(X <= k) -> "1.00000000000000E+000"
//                    P(X > k)  -> "4.61804746102719E-035"
//   a = 5,  k = 1:   P(X <= k) -> "4.04276819945128E-002"
//                    P(X > k)  -> "9.59572318005487E-001"
//   a = 0,  any k:   P(X <= k) -> "1.00000000000000E+000", P(X > k) -> "0.00000000000000E+000"
//   a = 10^19, k = 2147483647: P(X <= k) -> "2.73039153666104E-4342944797337855472"
//
// Everything here runs in the program's floating-point mode: hold a
// ProgramFloatingPointMode (table/floating_point.h) while a Tails object is
// built and read, as the run does around its rows. The x87 and the software
// arithmetic give the same bits.
#pragma once

#include <cstdint>
#include <memory>

#include "table/scaled_text.h"
#include "table/scaled_value.h"
#include "table/table.h"

// The tails of one k.
struct TailPair {
  ScaledValue at_most;  // P(X <= k)
  ScaledValue above;    // P(X > k)
};

// The means the tails take: 0 <= a <= 10^19 (not a NaN). Beyond 10^19 the
// decimal exponent of e^-a, about -0.434 a, no longer fits 64 bits with room
// to spare; a negative mean makes no probability law. Callers refuse the
// others before building a Tails.
bool IsTailMean(Extended a);
// 10^19, exactly.
Extended LargestTailMean();

// The tails for k = first, first + 1, ... up to 2147483647 (first from 1 to
// 2147483647, the rows' k), one pair per call of Next. Each is within about
// 1e-17 of its exact value, relative, whatever k: the smaller tail is summed
// from its own side (the lower one for k < a, the upper one from k >= a on)
// and the other is 1 minus it. a = 0 gives exactly 1 and 0. Starting at a
// large k costs a few thousand rows' worth (near the mode of a large mean
// about 10 sqrt(a) rows'), not k rows; a stream that starts there gives
// values as accurate as one from k = 1, though not always the same last bit.
class Tails {
 public:
  // Throws Exception for a mean IsTailMean refuses, or a first beyond the rows' k.
  explicit Tails(Extended a, int64_t first = 1);
  ~Tails();
  Tails(const Tails&) = delete;
  Tails& operator=(const Tails&) = delete;

  // The tails of the next k; the first call gives those of `first`.
  TailPair Next();

 private:
  class Stream;
  std::unique_ptr<Stream> stream_;
};
