// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
#include <cstring>
#include <string>

#include "table/floating_point.h"
#include "row_text.h"
#include "table/table.h"

namespace {

constexpr int kRowDigits = 15;
constexpr int kIndexWidth = 4;
constexpr char kSeparator[] = " :  ";  // between k and the value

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

// Zero, and every subnormal value, in 15 digits.
size_t WriteZeroValue(char* out, char mark) {
  *out = '0';
  out[1] = mark;
  return WriteText(out + 2, "00000000000000E+000") - out;
}

}  // namespace

size_t WriteScientificText(char* const out, Extended p, char mark) {
  const DecimalDigits d = KeepDigits(EighteenDigitsInProgramMode(p), kRowDigits);
  if (d.exponent == kNotANumberExponent) return WriteText(out, "NAN") - out;
  if (d.exponent == kInfiniteExponent) return (d.negative ? WriteText(out, "-INF") : WriteText(out, "INF")) - out;
  // Most rows of a long table: a constant, without reading the digits back.
  if (d.digits == 0) return WriteZeroValue(out, mark);

  char* o = out;
  if (d.negative) *o++ = '-';
  // The digits go one place to the right; then D0 moves in front of the mark,
  // and E overwrites those beyond the fifteenth.
  WriteEighteenDigits(d.digits, o + 1);
  o[0] = o[1];
  o[1] = mark;
  o += 1 + kRowDigits;
  *o++ = 'E';
  const int x = d.exponent - 1;
  *o++ = x < 0 ? '-' : '+';
  return WriteRightAligned(o, static_cast<uint32_t>(x < 0 ? -x : x), 3, '0') - out;
}

RowWriter::RowWriter(int32_t first_k, char mark) : mark_(mark) {
  char* o = WriteText(text_, "m=");
  o = WriteRightAligned(o, static_cast<uint32_t>(first_k), kIndexWidth, ' ');
  front_ = WriteText(o, kSeparator) - text_;
}

std::string_view RowWriter::ZeroRow() { return {text_, front_ + WriteZeroValue(text_ + front_, mark_)}; }

void RowWriter::NextIndex() {
  // k's last digit stands just before the separator; blanks, then "m=",
  // before its first.
  size_t i = front_ - (sizeof kSeparator - 1) - 1;
  while (text_[i] == '9') text_[i--] = '0';
  if (text_[i] != '=') {
    text_[i] = text_[i] == ' ' ? '1' : static_cast<char>(text_[i] + 1);
    return;
  }
  // All nines and no blank left: k gains a digit, and the front a character.
  std::memmove(text_ + i + 2, text_ + i + 1, front_ - i - 1);
  text_[i + 1] = '1';
  ++front_;
}

std::string ScientificText(Extended p) {
  ProgramFloatingPointMode mode;
  char text[kRowTextCapacity];
  return std::string(text, WriteScientificText(text, p, DecimalMark()));
}

std::string FormatRow(int32_t k, Extended p) {
  ProgramFloatingPointMode mode;
  RowWriter row(k, DecimalMark());
  return std::string(row.Row(p));
}
