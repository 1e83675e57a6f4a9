#include <algorithm>
#include <bit>
#include <cstring>

#include "table/extended_bits.h"
#include "table/floating_point.h"
#include "table/row_text.h"
#include "table/table.h"

namespace {

constexpr int16_t kInfiniteExponent = 32767;
constexpr int16_t kNotANumberExponent = -32768;
constexpr int kFormDigits = 18;  // 10^18 < 2^63: every 18-digit integer is exact

// Rounds to an integer by the current rounding mode: to nearest, ties to even.
Extended RoundToInteger(Extended x) {
  asm("frndint" : "+t"(x));
  return x;
}

// An integer-valued Extended below 2^63, as an integer.
uint64_t ToUnsigned(Extended x) {
  int64_t n;
  asm("fistpll %0" : "=m"(n) : "t"(x) : "st");
  return static_cast<uint64_t>(n);
}

DecimalForm EmptyForm(int16_t exponent, bool negative) {
  DecimalForm form;
  form.exponent = exponent;
  form.negative = negative;
  std::memset(form.digits, 0, sizeof form.digits);
  return form;
}

// Writes the 18 digits of q (10^17 <= q < 10^18) from left to right.
void WriteEighteenDigits(uint64_t q, char* out) {
  static constexpr char kPairs[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
  for (int i = kFormDigits - 2; i >= 0; i -= 2) {
    std::memcpy(out + i, kPairs + 2 * (q % 100), 2);
    q /= 100;
  }
}

}  // namespace

DecimalForm DecimalFormInProgramMode(Extended p, int precision) {
  // 1. Classify by the fields.
  ExtendedFields f = FieldsOf(p);
  if (f.exponent == 0) return EmptyForm(0, false);  // zero and subnormals print as zero
  if (f.exponent == kExponentAllOnes) {
    if ((f.significand & kIntegerBit) == 0 || f.significand == kIntegerBit)
      return EmptyForm(kInfiniteExponent, f.sign);
    return EmptyForm(kNotANumberExponent, false);
  }
  if ((f.significand & kIntegerBit) == 0) {
    // An unnormal: the arithmetic unit refuses it as an operand, so take its
    // value, significand x 2^(exponent - 16383 - 63), in normal form.
    if (f.significand == 0) return EmptyForm(0, false);
    const int shift = std::countl_zero(f.significand);
    if (f.exponent <= shift) return EmptyForm(0, false);  // below the normal range
    f.exponent = static_cast<uint16_t>(f.exponent - shift);
    f.significand <<= shift;
  }
  const Extended magnitude = ExtendedFrom({false, f.exponent, f.significand});

  // 2. Estimate the decimal exponent: 19728 / 65536 is log10 2 from below.
  const int32_t e2 = f.exponent - kExponentBias;
  int E = ((e2 * 19728) >> 16) + 1;

  // 3-6. Scale into 18 integer digits.
  constexpr Extended kLowest = 1e17L;
  constexpr Extended kBeyond = 1e18L;
  Extended q;
  for (;;) {
    q = RoundToInteger(ScaleByPowerOfTen(magnitude, kFormDigits - E));
    // Rounding can carry q up to the next power of ten, so this may repeat.
    while (q >= kBeyond) {
      q = RoundToInteger(q / 10);
      ++E;
    }
    if (q >= kLowest) break;
    --E;  // the estimate was one too high
  }

  // 7. q holds D0 ... D17, D0 != 0.
  char d[kFormDigits];
  WriteEighteenDigits(ToUnsigned(q), d);

  // 8. Round half up on the digit after the last kept one; nothing further
  // to the right counts.
  int n = std::clamp(precision, 2, kFormDigits);
  if (n < kFormDigits && d[n] >= '5') {
    int i = n - 1;
    while (i >= 0 && d[i] == '9') d[i--] = '0';
    if (i >= 0) {
      ++d[i];
    } else {
      d[0] = '1';
      n = 1;
      ++E;
    }
  }

  // 9. No trailing zeros.
  while (n > 0 && d[n - 1] == '0') --n;
  DecimalForm form = EmptyForm(static_cast<int16_t>(E), f.sign);
  std::memcpy(form.digits, d, n);
  return form;
}

DecimalForm ToDecimalForm(Extended p, int precision) {
  ProgramFloatingPointMode mode;
  return DecimalFormInProgramMode(p, precision);
}
