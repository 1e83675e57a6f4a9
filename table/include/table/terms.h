// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// The terms of a run as Extended values, for a reader that draws them
// rather than prints them: the values RunTable writes as its rows, computed
// the same way, in the same order, failing at the same row.
#pragma once

#include <cstdint>
#include <string_view>

#include "table/table.h"

// Where the terms of a run go.
class TermReader {
 public:
  virtual ~TermReader() = default;
  // a and m are read and e^-a is computed; `Term` follows for k = 1 ... m
  // (never when m <= 0). A reader that cannot take them refuses here by
  // throwing.
  virtual void Begin(Extended /*a*/, int32_t /*m*/) {}
  // P(X = k) as row k holds it: FormatRow(k, p) is the row's text.
  virtual void Term(int32_t k, Extended p) = 0;
};

// Reads a from textA and m from textM as RunTable does, and hands over the
// terms of rows k = 1 ... m. Fails where RunTable fails and with the same
// exception: EConvertError for either text and EOverflow for e^-a before
// Begin, EOverflow at the first term beyond the Extended range (the terms
// before it handed over). Writes no row, and leaves the values of the last
// run (those RunTable keeps) alone. Runs in the program's floating-point
// mode, and so do the reader's calls.
//   ("1", "3")    -> Term(1, e^-1), Term(2, e^-1 / 2), Term(3, e^-1 / 6)
//   ("-1", "2")   -> Term(1, -e), Term(2, e / 2)
//   ("-6000", "5000") -> Term(1 ... 3439, ...), then EOverflow
void RunTerms(std::string_view textA, std::string_view textM, TermReader& reader);

// True when the row of p shows zero: p is zero or subnormal.
bool PrintsAsZero(Extended p);
