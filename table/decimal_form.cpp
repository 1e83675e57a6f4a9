#include <algorithm>
#include <bit>
#include <cstring>

#include "arithmetic.h"
#include "extended_bits.h"
#include "row_text.h"
#include "table/floating_point.h"
#include "table/table.h"

namespace {

PaddedDecimalForm SpecialForm(int16_t exponent, bool negative, bool zero) {
  PaddedDecimalForm form;
  form.exponent = exponent;
  form.negative = negative;
  form.zero = zero;
  std::memset(form.digits, '0', sizeof form.digits);
  return form;
}

// Writes the 18 digits of q (10^17 <= q < 10^18) from left to right.
void WriteEighteenDigits(uint64_t q, char* out) {
  static constexpr char kPairs[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
  for (int i = kMostDigits - 2; i >= 0; i -= 2) {
    std::memcpy(out + i, kPairs + 2 * (q % 100), 2);
    q /= 100;
  }
}

}  // namespace

PaddedDecimalForm PaddedDecimalFormInProgramMode(Extended p, int precision) {
  // Classify by the fields: zeros, subnormals, infinities and NaNs have no
  // digits; an unnormal counts by its value.
  ExtendedFields f = FieldsOf(p);
  if (f.exponent == 0) return SpecialForm(0, false, true);  // zero and subnormals print as zero
  if (f.exponent == kExponentAllOnes) {
    if ((f.significand & kIntegerBit) == 0 || f.significand == kIntegerBit)
      return SpecialForm(kInfiniteExponent, f.sign, false);
    return SpecialForm(kNotANumberExponent, false, false);
  }
  if ((f.significand & kIntegerBit) == 0) {
    // An unnormal: the arithmetic unit refuses it as an operand, so take its
    // value, significand x 2^(exponent - 16383 - 63), in normal form.
    if (f.significand == 0) return SpecialForm(0, false, true);
    const int shift = std::countl_zero(f.significand);
    if (f.exponent <= shift) return SpecialForm(0, false, true);  // below the normal range
    f.exponent = static_cast<uint16_t>(f.exponent - shift);
    f.significand <<= shift;
  }
  const Extended magnitude = ExtendedFrom({false, f.exponent, f.significand});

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

  // The digits D0 ... D17 of q, D0 != 0.
  PaddedDecimalForm form = SpecialForm(0, f.sign, false);
  char* const d = form.digits;
  WriteEighteenDigits(ToUnsigned(q), d);

  // Keep `precision` digits, rounding half up on the digit after the last
  // kept one; nothing further to the right counts.
  const int n = std::clamp(precision, 2, kMostDigits);
  if (n < kMostDigits && d[n] >= '5') {
    int i = n - 1;
    while (i >= 0 && d[i] == '9') d[i--] = '0';
    if (i >= 0) {
      ++d[i];
    } else {
      d[0] = '1';  // 99...9 became 100...0
      ++E;
    }
  }
  std::memset(d + n, '0', kMostDigits - n);
  form.exponent = static_cast<int16_t>(E);
  return form;
}

DecimalForm ToDecimalForm(Extended p, int precision) {
  ProgramFloatingPointMode mode;
  const PaddedDecimalForm padded = PaddedDecimalFormInProgramMode(p, precision);
  DecimalForm form;
  form.exponent = padded.exponent;
  form.negative = padded.negative;
  std::memset(form.digits, 0, sizeof form.digits);
  // Drop the trailing zeros.
  int n = padded.zero ? 0 : kMostDigits;
  while (n > 0 && padded.digits[n - 1] == '0') --n;
  std::memcpy(form.digits, padded.digits, n);
  return form;
}
