#include <cstring>
#include <string>

#include "table/floating_point.h"
#include "table/row_text.h"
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

char* WriteText(char* out, std::string_view text) {
  std::memcpy(out, text.data(), text.size());
  return out + text.size();
}

}  // namespace

size_t WriteScientificText(char* const out, Extended p, char mark) {
  const DecimalForm d = DecimalFormInProgramMode(p, kRowDigits);
  if (d.exponent == -32768) return WriteText(out, "NAN") - out;
  if (d.exponent == 32767) return WriteText(out, d.negative ? "-INF" : "INF") - out;

  char* o = out;
  if (d.negative) *o++ = '-';
  const size_t length = std::strlen(d.digits);
  *o++ = length > 0 ? d.digits[0] : '0';
  *o++ = mark;
  for (size_t i = 1; i < kRowDigits; ++i) *o++ = i < length ? d.digits[i] : '0';
  *o++ = 'E';
  const int x = length > 0 ? d.exponent - 1 : 0;
  *o++ = x < 0 ? '-' : '+';
  o = WriteRightAligned(o, static_cast<uint32_t>(x < 0 ? -x : x), 3, '0');
  return o - out;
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
