// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// The text and the base-10 logarithm of values with a decimal exponent of
// their own. Both work on the significand's bits in integer code (and the
// logarithm in double arithmetic of its own), so that the x87 and the
// software arithmetic, and every processor, give the same bytes.
#include <bit>
#include <cstring>
#include <limits>
#include <string>

#include "arithmetic.h"
#include "extended_bits.h"
#include "row_text.h"
#include "table/floating_point.h"
#include "table/tails.h"
#include "tails_internal.h"

namespace {

constexpr uint64_t kTenToThe17 = 100000000000000000;
constexpr uint64_t kTenToThe18 = 1000000000000000000;
constexpr int kTextDigits = 15;

// ln(m) for m = significand x 2^-63, significand's top bit set, taken as m / 2
// above sqrt(2) (then `halved`): ln(1 + t) = 2 atanh(t / (2 + t)) with
// |t / (2 + t)| <= 0.1716, whose series' twelfth term is below 2^-56 of the
// first. t itself comes from the integer significand, so that it keeps its
// relative precision near m = 1.
struct ReducedLn {
  double ln;
  int halved;
};

ReducedLn LnOfSignificand(uint64_t significand) {
  constexpr uint64_t kSqrtTwo = 0xB504F333F9DE6484;  // sqrt(2) x 2^63, rounded down
  double t;
  int halved = 0;
  if (significand <= kSqrtTwo) {
    t = static_cast<double>(significand - (uint64_t{1} << 63)) * 0x1p-63;
  } else {
    t = -static_cast<double>(0 - significand) * 0x1p-64;  // m/2 - 1 = -(2^64 - significand) 2^-64
    halved = 1;
  }
  const double s = t / (2.0 + t);
  const double s2 = s * s;
  double series = 1.0 / 25;
  for (int n = 11; n >= 0; --n) series = 1.0 / (2 * n + 1) + s2 * series;
  return {2.0 * s * series, halved};
}

// log10 2 as a head of 31 bits, whose product with any exponent below 2^21
// is exact, and the rest.
constexpr double kLog10OfTwoHead = 0x1.34413508p-2;
constexpr double kLog10OfTwoTail = 0x1.F79FEF311F12Bp-34;
constexpr double kLog10OfE = 0x1.BCB7B1526E50Ep-2;

// log10 (significand x 2^(e2 - 63)) for a significand with its top bit set.
double Log10OfBits(uint64_t significand, int64_t e2) {
  const ReducedLn reduced = LnOfSignificand(significand);
  const double e = static_cast<double>(e2 + reduced.halved);
  return e * kLog10OfTwoHead + (e * kLog10OfTwoTail + reduced.ln * kLog10OfE);
}

// Writes |x| in decimal with at least three digits.
char* WriteExponentDigits(char* out, uint64_t x) {
  if (x < 1000) {
    out[0] = static_cast<char>('0' + x / 100);
    out[1] = static_cast<char>('0' + x / 10 % 10);
    out[2] = static_cast<char>('0' + x % 10);
    return out + 3;
  }
  char digits[20];
  int count = 0;
  while (x != 0) {
    digits[count++] = static_cast<char>('0' + x % 10);
    x /= 10;
  }
  while (count > 0) *out++ = digits[--count];
  return out;
}

}  // namespace

double RoughLn(Extended m) {
  const ExtendedFields f = FieldsOf(m);
  const ReducedLn reduced = LnOfSignificand(f.significand);
  const int e2 = f.exponent - kExponentBias + reduced.halved;
  constexpr double kLnOfTwo = 0x1.62E42FEFA39EFp-1;
  return e2 * kLnOfTwo + reduced.ln;
}

ScaledDigits EighteenDigitsOf(ScaledValue value) {
  ExtendedFields f = FieldsOf(value.significand);
  if (f.significand == 0) return {0, 0};
  int e2 = f.exponent - kExponentBias;
  if (f.exponent == 0 || e2 < 0 || e2 > 3 || (f.significand & kIntegerBit) == 0) {
    // Not in [1, 10): bring it there first.
    ProgramFloatingPointMode mode;
    value = NormalizedValue(value.significand, value.exponent);
    f = FieldsOf(value.significand);
    e2 = f.exponent - kExponentBias;
  }
  // significand x 2^(e2 - 63) x 10^17, below 2^124, rounded to an integer.
  const Wide p = MultiplyWide(f.significand, kTenToThe17);
  const int shift = 63 - e2;  // 60 ... 63
  uint64_t q = (p.high << (64 - shift)) | (p.low >> shift);
  const uint64_t rest = p.low & ((uint64_t{1} << shift) - 1);
  const uint64_t half = uint64_t{1} << (shift - 1);
  if (rest > half || (rest == half && (q & 1) != 0)) ++q;
  int64_t exponent = value.exponent;
  if (q >= kTenToThe18) {  // a significand just below 10, rounded up
    q /= 10;
    ++exponent;
  }
  return {q, exponent};
}

size_t WriteScaledText(char* const out, ScaledValue value, char mark) {
  const ScaledDigits d = EighteenDigitsOf(value);
  if (d.digits == 0) {
    out[0] = '0';
    out[1] = mark;
    std::memcpy(out + 2, "00000000000000E+000", 19);
    return 21;
  }
  // Half up on the sixteenth of the 18 digits, as the rows round.
  const uint64_t kept_and_next = d.digits / 100;
  uint64_t kept = kept_and_next / 10 + (kept_and_next % 10 >= 5 ? 1 : 0);
  int64_t exponent = d.exponent;
  if (kept == kIntegerPowersOfTen[kTextDigits]) {
    kept = kIntegerPowersOfTen[kTextDigits - 1];
    ++exponent;
  }
  char* o = out;
  WriteEighteenDigits(kept * 1000, o + 1);
  o[0] = o[1];
  o[1] = mark;
  o += 1 + kTextDigits;
  *o++ = 'E';
  *o++ = exponent < 0 ? '-' : '+';
  const uint64_t magnitude = exponent < 0 ? 0 - static_cast<uint64_t>(exponent) : static_cast<uint64_t>(exponent);
  return WriteExponentDigits(o, magnitude) - out;
}

std::string ScaledText(ScaledValue value) {
  ProgramFloatingPointMode mode;
  char text[kScaledTextCapacity];
  return std::string(text, WriteScaledText(text, value, DecimalMark()));
}

double Log10Of(Extended x) {
  const ExtendedFields f = FieldsOf(x);
  if (f.exponent == kExponentAllOnes) {
    if ((f.significand & kIntegerBit) == 0 || f.significand == kIntegerBit) return std::numeric_limits<double>::infinity();
    return std::numeric_limits<double>::quiet_NaN();
  }
  if (f.significand == 0) return -std::numeric_limits<double>::infinity();
  // Subnormals, pseudo-denormals and unnormals by their value.
  const int shift = std::countl_zero(f.significand);
  const int64_t e2 = (f.exponent == 0 ? 1 : f.exponent) - kExponentBias - shift;
  return Log10OfBits(f.significand << shift, e2);
}

double Log10Of(ScaledValue value) {
  const ExtendedFields f = FieldsOf(value.significand);
  if (f.significand == 0) return -std::numeric_limits<double>::infinity();
  return static_cast<double>(value.exponent) + Log10Of(value.significand);
}
