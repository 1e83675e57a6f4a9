// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
#include "table/terms.h"

#include "arithmetic.h"
#include "extended_bits.h"
#include "table/floating_point.h"

namespace {

// e^-a as the run forms it: t = -a log2 e, t = n + f with |f| <= 1/2,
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

}  // namespace

void RunTerms(std::string_view textA, std::string_view textM, TermReader& reader) {
  ProgramFloatingPointMode mode;
  const Extended a = TextToReal(textA);
  const int32_t m = TextToInteger(textM);
  Extended p = ExpOfMinus(a);
  reader.Begin(a, m);
  for (int32_t k = 1; k <= m; ++k) {
    const Extended product = p * a;
    CheckFloatingPoint(product);  // before the product reaches p
    p = product / IntegerValue(k);
    reader.Term(k, p);
    if (k == m) break;  // ++k would overflow at m = 2147483647
  }
}

bool PrintsAsZero(Extended p) { return FieldsOf(p).exponent == 0; }
