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

#include "table/scaled_text.h"

#include "arithmetic.h"
#include "decimal_scale.h"
#include "decimal_scale_support.h"
#include "extended_bits.h"
#include "row_text.h"
#include "table/floating_point.h"

namespace {

constexpr uint64_t kTenToThe17 = 100000000000000000;
constexpr uint64_t kTenToThe18 = 1000000000000000000;
constexpr int kTextDigits = 15;

// log10 2 as a head of 31 bits, whose product with any exponent below 2^21
// is exact, and the rest.
constexpr double kLog10OfTwoHead = 0x1.34413508p-2;
constexpr double kLog10OfTwoTail = 0x1.F79FEF311F12Bp-34;
constexpr double kLog10OfE = 0x1.BCB7B1526E50Ep-2;

// log10 (significand x 2^(e2 - 63)) for a significand with its top bit set:
// m = significand 2^-63 in [1, 2) lies within 1/256 of a centre c =
// 1 + (2i + 1)/256 of its top seven fraction bits, log10 m = log10 c +
// log10(1 + t) with t = (m - c)/c, |t| < 2^-8, whose series' ninth term is
// below 2^-75. m - c comes from the integer significand, exactly.
double Log10OfBits(uint64_t significand, int64_t e2) {
  const uint64_t i = (significand >> 56) & 0x7F;
  const uint64_t centre = (uint64_t{1} << 63) | ((2 * i + 1) << 55);
  const double c = 1 + static_cast<double>(2 * i + 1) * 0x1p-8;
  const double t = static_cast<double>(static_cast<int64_t>(significand - centre)) * 0x1p-63 / c;
  const double t2 = t * t;
  // t - t^2/2 + t^3/3 - ... - t^8/8, in pairs so that they do not wait for each other.
  const double series = t * ((1 - t * 0.5) + t2 * ((1.0 / 3 - t * 0.25) + t2 * ((0.2 - t * (1.0 / 6)) +
                                                                                 t2 * (1.0 / 7 - t * 0.125))));
  const double e = static_cast<double>(e2);
  return e * kLog10OfTwoHead + (e * kLog10OfTwoTail + (Log10OfCentres()[i] + series * kLog10OfE));
}

constexpr char kPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

inline void WritePair(char* out, uint64_t x) { std::memcpy(out, kPairs + 2 * x, 2); }

// Writes x in decimal with at least three digits, two at a time, each pair
// on its own. (Writing nine at a time and copying the significant ones would
// read back bytes just stored, which the processor cannot pass on from its
// store buffer.)
char* WriteExponentDigits(char* out, uint64_t x) {
  if (x < 1000) {
    out[0] = static_cast<char>('0' + x / 100);
    WritePair(out + 1, x % 100);
    return out + 3;
  }
  if (x < 100000000) {
    const int count = 4 + (x >= 10000) + (x >= 100000) + (x >= 1000000) + (x >= 10000000);
    char* const end = out + count;
    WritePair(end - 2, x % 100);
    WritePair(end - 4, x / 100 % 100);
    if (count == 5) end[-5] = static_cast<char>('0' + x / 10000);
    if (count >= 6) WritePair(end - 6, x / 10000 % 100);
    if (count == 7) end[-7] = static_cast<char>('0' + x / 1000000);
    if (count == 8) WritePair(end - 8, x / 1000000);
    return end;
  }
  int count = 9;
  while (count <= kMostDigits && x >= kIntegerPowersOfTen[count]) ++count;
  if (count > kMostDigits && x >= uint64_t{10000000000000000000u}) ++count;
  char* const end = out + count;
  char* o = end;
  while (o - out >= 2) {
    const uint64_t q = x / 100;
    o -= 2;
    WritePair(o, x - 100 * q);
    x = q;
  }
  if (o != out) *out = static_cast<char>('0' + x);
  return end;
}

// Writes the 15 digits of kept as "d" mark "dd...d", each pair on its own.
inline void WriteMantissa(char* out, uint64_t kept, char mark) {
  const uint32_t high = static_cast<uint32_t>(kept / 100000000);  // 7 digits
  const uint32_t low = static_cast<uint32_t>(kept % 100000000);   // 8 digits
  out[0] = static_cast<char>('0' + high / 1000000);
  out[1] = mark;
  WritePair(out + 2, high / 10000 % 100);
  WritePair(out + 4, high / 100 % 100);
  WritePair(out + 6, high % 100);
  WritePair(out + 8, low / 1000000);
  WritePair(out + 10, low / 10000 % 100);
  WritePair(out + 12, low / 100 % 100);
  WritePair(out + 14, low % 100);
}

// round((p2 p1 p0) / 2^r), ties to even, for 64 <= r <= 190 and a result
// below 2^64.
inline uint64_t ShiftRounded(uint64_t p2, uint64_t p1, uint64_t p0, int r) {
  uint64_t q, half, rest;
  if (r >= 128) {
    const int s = r - 128;  // 0 ... 62
    if (s == 0) {
      q = p2;
      half = p1 >> 63;
      rest = (p1 << 1) | p0;
    } else {
      q = p2 >> s;
      half = (p2 >> (s - 1)) & 1;
      rest = (p2 & ((uint64_t{1} << (s - 1)) - 1)) | p1 | p0;
    }
  } else {
    const int s = r - 64;  // 0 ... 63
    if (s == 0) {
      q = p1;
      half = p0 >> 63;
      rest = p0 << 1;
    } else {
      q = (p2 << (64 - s)) | (p1 >> s);
      half = (p1 >> (s - 1)) & 1;
      rest = (p1 & ((uint64_t{1} << (s - 1)) - 1)) | p0;
    }
  }
  if (half != 0 && (rest != 0 || (q & 1) != 0)) ++q;
  return q;
}

// round(significand x 2^(e2 - 63) x 10^n) for 10^n as `power`, the product
// taken to all of its 192 bits.
inline uint64_t TimesPowerOfTen(uint64_t significand, int e2, const WidePowerOfTen& power) {
  const Wide h = MultiplyWide(significand, power.high);
  const Wide l = MultiplyWide(significand, power.low);
  const uint64_t p1 = h.low + l.high;
  const uint64_t p2 = h.high + (p1 < h.low ? 1 : 0);
  return ShiftRounded(p2, p1, l.low, 190 - e2 - power.power);
}

}  // namespace

namespace {

// The 18-digit decimal form of a ScaledValue: value = digits x 10^(exponent - 17)
// with digits in [10^17, 10^18), digits the value x 10^(17 - exponent)
// rounded to the nearest integer (ties to even), to within 2^-120 of the
// value; 0 and 0 for 0.
struct ScaledDigits {
  uint64_t digits;
  int64_t exponent;
};

ScaledDigits DigitsOf(ScaledValue value) {
  const ExtendedFields f = FieldsOf(value.significand);
  if (f.significand == 0 || f.exponent == kExponentAllOnes) return {0, 0};
  const int shift = std::countl_zero(f.significand);
  const uint64_t significand = f.significand << shift;
  const int e2 = (f.exponent == 0 ? 1 : f.exponent) - kExponentBias - shift;
  // floor(log10 value), or one off either way (rarely): log2 of the
  // significand's leading bits taken as their fraction m - 1, from below.
  int e10 = static_cast<int>(((int64_t{e2} * 128 + static_cast<int64_t>((significand >> 56) & 0x7F)) * 19728) >> 23);
  const WidePowerOfTen* powers = WidePowersOfTen();
  for (;;) {
    const int n = 17 - e10;
    if (n > kWidePowerLimit || n < -kWidePowerLimit) [[unlikely]] {
      // Beyond the table: through a significand in [1, 10).
      ProgramFloatingPointMode mode;
      const ScaledValue normal = NormalizedValue(value.significand, value.exponent);
      return DigitsOf(normal);
    }
    const uint64_t q = TimesPowerOfTen(significand, e2, powers[n]);
    if (q >= kTenToThe18) {
      ++e10;
    } else if (q < kTenToThe17) {
      --e10;
    } else {
      return {q, value.exponent + e10};
    }
  }
}

}  // namespace

size_t WriteScaledText(char* const out, ScaledValue value, char mark) {
  const ExtendedFields f = FieldsOf(value.significand);
  if (f.significand == kIntegerBit && f.exponent == kExponentBias && value.exponent == 0) {
    // 1, the other tail of most rows.
    out[0] = '1';
    out[1] = mark;
    std::memcpy(out + 2, "00000000000000E+000", 19);
    return 21;
  }
  const ScaledDigits d = DigitsOf(value);
  if (d.digits == 0) {
    out[0] = '0';
    out[1] = mark;
    std::memcpy(out + 2, "00000000000000E+000", 19);
    return 21;
  }
  // Half up on the sixteenth of the 18 digits, as the rows round.
  uint64_t kept = (d.digits / 100 + 5) / 10;
  int64_t exponent = d.exponent;
  if (kept == kIntegerPowersOfTen[kTextDigits]) {
    kept = kIntegerPowersOfTen[kTextDigits - 1];
    ++exponent;
  }
  WriteMantissa(out, kept, mark);
  char* o = out + 1 + kTextDigits;
  *o++ = 'E';
  *o++ = exponent < 0 ? '-' : '+';
  const uint64_t magnitude = exponent < 0 ? 0 - static_cast<uint64_t>(exponent) : static_cast<uint64_t>(exponent);
  return WriteExponentDigits(o, magnitude) - out;
}

ScaledValue ScaledValueOf(Extended p) {
  ProgramFloatingPointMode mode;
  ExtendedFields f = FieldsOf(p);
  if (f.significand == 0 || f.exponent == kExponentAllOnes) return {Extended{}, 0};
  int64_t e2 = (f.exponent == 0 ? 1 : f.exponent) - kExponentBias;
  const int shift = std::countl_zero(f.significand);
  e2 -= shift;
  const Extended m = ExtendedFromSignificand(false, f.significand << shift, -63);
  ScaledDouble scaled = DecimalOfBinary(m, e2);
  return {scaled.value.hi, scaled.exponent};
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
