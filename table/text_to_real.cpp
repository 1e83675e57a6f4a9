// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
#include <cstdint>
#include <string>

#include "arithmetic.h"
#include "power_of_ten.h"
#include "table/floating_point.h"
#include "table/table.h"

namespace {

// An exponent is read up to the first value of 500 or more: every exponent a
// value can need (at most 4932 + 4951 digits away) is below 5000, and an
// exponent with more digits than that always leaves one unread.
constexpr int kExponentStop = 500;

[[noreturn]] void RefuseReal(std::string_view text) {
  throw EConvertError("'" + std::string(text) + "' is not a valid floating point value");
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

class Cursor {
 public:
  explicit Cursor(std::string_view text) : text_(text) {}
  bool AtEnd() const { return position_ == text_.size(); }
  char Next() const { return AtEnd() ? '\0' : text_[position_]; }
  bool NextIs(char c) const { return !AtEnd() && text_[position_] == c; }
  bool NextIsDigit() const { return !AtEnd() && IsDigit(text_[position_]); }
  void Step() { ++position_; }
  size_t Position() const { return position_; }
  void SkipBlanks() {
    while (NextIs(' ')) Step();
  }

 private:
  std::string_view text_;
  size_t position_ = 0;
};

// accumulator := accumulator x 10 + d for each digit, two roundings a digit.
// Returns how many digits were read.
int64_t AccumulateDigits(Cursor& cursor, Extended& accumulator) {
  int64_t count = 0;
  while (cursor.NextIsDigit()) {
    accumulator = accumulator * IntegerValue(10);
    accumulator = accumulator + IntegerValue(cursor.Next() - '0');
    cursor.Step();
    ++count;
  }
  return count;
}

}  // namespace

Extended TextToReal(std::string_view text) {
  ProgramFloatingPointMode mode;  // clears the flags: overflow below is this call's own
  const char mark = DecimalMark();
  Cursor cursor(text);
  Extended accumulator{};

  // Leading blanks and the sign.
  cursor.SkipBlanks();
  char sign = '+';
  if (cursor.NextIs('+') || cursor.NextIs('-')) {
    sign = cursor.Next();
    cursor.Step();
  }

  // The mantissa: digits, and after one mark the fraction's digits, each a
  // power of ten further down.
  const size_t mantissa_start = cursor.Position();
  AccumulateDigits(cursor, accumulator);
  // Wider than 32 bits: a text may hold more fraction digits than an int counts.
  int64_t power_of_ten = 0;
  if (cursor.NextIs(mark)) {
    cursor.Step();
    power_of_ten = -AccumulateDigits(cursor, accumulator);
  }
  if (cursor.Position() == mantissa_start) RefuseReal(text);

  // The exponent: a letter E, a sign, and digits up to the stop.
  if (cursor.NextIs('E') || cursor.NextIs('e')) {
    cursor.Step();
    bool negative_exponent = false;
    if (cursor.NextIs('+') || cursor.NextIs('-')) {
      negative_exponent = cursor.NextIs('-');
      cursor.Step();
    }
    int exponent = 0;
    while (cursor.NextIsDigit() && exponent < kExponentStop) {
      exponent = exponent * 10 + (cursor.Next() - '0');
      cursor.Step();
    }
    power_of_ten += negative_exponent ? -exponent : exponent;
  }

  // Trailing blanks, and nothing after them.
  cursor.SkipBlanks();
  if (!cursor.AtEnd()) RefuseReal(text);

  // Scale by the net power of ten, then apply the sign. Beyond -5120 every
  // value is zero; clamping keeps the int argument in range.
  if (power_of_ten < -kScaleLimit) power_of_ten = -kScaleLimit;
  accumulator = ScaleByPowerOfTen(accumulator, static_cast<int>(power_of_ten));
  if (sign == '-') accumulator = -accumulator;

  // The overflow flag is sticky: an overflow anywhere above refuses the text,
  // even where a later step brought the value back into range.
  if (StatusAfter(accumulator) & kOverflowFlag) RefuseReal(text);
  return accumulator;
}
