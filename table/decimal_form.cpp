// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
#include <algorithm>
#include <bit>

#include "arithmetic.h"
#include "extended_bits.h"
#include "row_text.h"
#include "table/floating_point.h"
#include "table/table.h"

namespace {

constexpr DecimalDigits kZeroDigits{0, 0, false};

}  // namespace

DecimalDigits EighteenDigitsInProgramMode(Extended p) {
  // Classify by the fields: zeros, subnormals, infinities and NaNs have no
  // digits; an unnormal counts by its value.
  ExtendedFields f = FieldsOf(p);
  if (f.exponent == 0) return kZeroDigits;  // zero and subnormals print as zero
  if (f.exponent == kExponentAllOnes) {
    if ((f.significand & kIntegerBit) == 0 || f.significand == kIntegerBit) return {0, kInfiniteExponent, f.sign};
    return {0, kNotANumberExponent, false};
  }
  Extended magnitude = f.sign ? -p : p;
  if ((f.significand & kIntegerBit) == 0) {
    // An unnormal: the arithmetic unit refuses it as an operand, so take its
    // value, significand x 2^(exponent - 16383 - 63), in normal form.
    if (f.significand == 0) return kZeroDigits;
    const int shift = std::countl_zero(f.significand);
    if (f.exponent <= shift) return kZeroDigits;  // below the normal range
    f.exponent = static_cast<uint16_t>(f.exponent - shift);
    f.significand <<= shift;
    magnitude = ExtendedFrom({false, f.exponent, f.significand});
  }

  // Estimate the decimal exponent E: 19728 / 65536 is log10 2 from below.
  const int32_t e2 = f.exponent - kExponentBias;
  int E = ((e2 * 19728) >> 16) + 1;

  // Scale |p| by 10^(18 - E) into an integer q of 18 digits.
  constexpr Extended kLowest = ExtendedConstant(0xB1A2BC2EC5000000, -7);  // 10^17
  constexpr Extended kBeyond = ExtendedConstant(0xDE0B6B3A76400000, -4);  // 10^18
  Extended q;
  for (;;) {
    q = RoundToInteger(ScaleByPowerOfTen(magnitude, kMostDigits - E));
    // Rounding can carry q up to the next power of ten, so this may repeat.
    while (q >= kBeyond) {
      q = RoundToInteger(q / IntegerValue(10));
      ++E;
    }
    if (q >= kLowest) break;
    --E;  // the estimate was one too high
  }
  return {ToUnsigned(q), static_cast<int16_t>(E), f.sign};
}

DecimalForm ToDecimalForm(Extended p, int precision) {
  ProgramFloatingPointMode mode;
  const DecimalDigits d = KeepDigits(EighteenDigitsInProgramMode(p), std::clamp(precision, 2, kMostDigits));
  DecimalForm form{};
  form.exponent = d.exponent;
  form.negative = d.negative;
  if (d.digits == 0) return form;
  WriteEighteenDigits(d.digits, form.digits);
  // Drop the trailing zeros.
  for (int n = kMostDigits; form.digits[n - 1] == '0'; --n) form.digits[n - 1] = '\0';
  return form;
}
