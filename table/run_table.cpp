// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
#include "arithmetic.h"
#include "extended_bits.h"
#include "row_text.h"
#include "table/floating_point.h"
#include "table/table.h"

namespace {

// The last run's values; each run overwrites them in this order.
Extended ParamA{};
int32_t CountM = 0;
Extended TermP{};

// e^-a as a power of two: t = -a log2 e, t = n + f with |f| <= 1/2,
// e^-a = (1 + (2^f - 1)) * 2^n. An overflow of t or of the result raises.
Extended ExpOfMinus(Extended a) {
  const Extended t = -a * Log2OfE();
  CheckFloatingPoint(t);
  const Extended n = RoundToInteger(t);
  const Extended f = t - n;
  const Extended result = ScaleByPowerOfTwo(TwoToThePowerMinusOne(f) + IntegerValue(1), n);
  CheckFloatingPoint(result);
  return result;
}

bool IsZero(Extended x) {
  const ExtendedFields f = FieldsOf(x);
  return f.exponent == 0 && f.significand == 0;
}

// Rows k ... m once the term is zero: a is finite, so every later product and
// quotient is a zero again (of alternating sign when a is negative) and raises
// nothing. Most rows of a long table are these.
void WriteZeroRows(int32_t k, int32_t m, RowWriter& rows, OutputArea& output) {
  const bool alternating = FieldsOf(ParamA).sign;
  for (;; ++k) {
    if (alternating) TermP = -TermP;
    output.AppendLine(rows.ZeroRow());
    if (k == m) return;  // ++k would overflow at m = 2147483647
    rows.NextIndex();
  }
}

}  // namespace

void RunTable(std::string_view textA, std::string_view textM, OutputArea& output) {
  ProgramFloatingPointMode mode;
  ParamA = TextToReal(textA);
  CountM = TextToInteger(textM);
  TermP = ExpOfMinus(ParamA);
  output.Begin(CountM);
  output.Clear();

  // One mark for the whole run, even if the settings change while it runs.
  RowWriter rows(1, DecimalMark());
  const int32_t m = CountM;
  for (int32_t k = 1; k <= m; ++k) {
    if (IsZero(TermP)) {
      WriteZeroRows(k, m, rows, output);
      return;
    }
    const Extended product = TermP * ParamA;
    CheckFloatingPoint(product);  // before the product reaches TermP
    // A finite value divided by k >= 1 can neither overflow nor be invalid.
    TermP = product / IntegerValue(k);
    output.AppendLine(rows.Row(TermP));
    if (k == m) break;  // ++k would overflow at m = 2147483647
    rows.NextIndex();
  }
}
