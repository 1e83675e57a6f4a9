#include <cstring>
#include <string>

#include "table/floating_point.h"
#include "row_text.h"
#include "table/table.h"

namespace {

constexpr int kRowDigits = 15;
constexpr int kIndexWidth = 4;

// Writes n in decimal, at least `width` characters, `fill` in front.
char* WriteRightAligned(char* out, uint32_t n, int width, char fill) {
  char digits[10];
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n != 0);
  for (int i = count; i < width; ++i) *out++ = fill;
  while (count > 0) *out++ = digits[--count];
  return out;
}

// A literal, copied with its length known at compile time.
template <size_t N>
char* WriteText(char* out, const char (&text)[N]) {
  std::memcpy(out, text, N - 1);
  return out + (N - 1);
}

}  // namespace

size_t WriteScientificText(char* const out, Extended p, char mark) {
  const PaddedDecimalForm d = PaddedDecimalFormInProgramMode(p, kRowDigits);
  if (d.exponent == kNotANumberExponent) return WriteText(out, "NAN") - out;
  if (d.exponent == kInfiniteExponent) return (d.negative ? WriteText(out, "-INF") : WriteText(out, "INF")) - out;

  if (d.zero) {
    // Most rows of a long table: a constant, without reading the digits back.
    *out = '0';
    out[1] = mark;
    return WriteText(out + 2, "00000000000000E+000") - out;
  }
  char* o = out;
  if (d.negative) *o++ = '-';
  *o++ = d.digits[0];
  *o++ = mark;
  std::memcpy(o, d.digits + 1, kRowDigits - 1);
  o += kRowDigits - 1;
  *o++ = 'E';
  const int x = d.exponent - 1;
  *o++ = x < 0 ? '-' : '+';
  return WriteRightAligned(o, static_cast<uint32_t>(x < 0 ? -x : x), 3, '0') - out;
}

size_t WriteRow(char* const out, int32_t k, Extended p, char mark) {
  char* o = WriteText(out, "m=");
  o = WriteRightAligned(o, static_cast<uint32_t>(k), kIndexWidth, ' ');
  o = WriteText(o, " :  ");
  return (o - out) + WriteScientificText(o, p, mark);
}

std::string ScientificText(Extended p) {
  ProgramFloatingPointMode mode;
  char text[kRowTextCapacity];
  return std::string(text, WriteScientificText(text, p, DecimalMark()));
}

std::string FormatRow(int32_t k, Extended p) {
  ProgramFloatingPointMode mode;
  char text[kRowTextCapacity];
  return std::string(text, WriteRow(text, k, p, DecimalMark()));
}
