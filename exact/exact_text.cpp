// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
#include <cstdint>
#include <string>

#include "exact/exact.h"

namespace {

// k is right-aligned in four places with blanks; a k of five or more digits is written whole and
// widens the row.
constexpr int kIndexWidth = 4;
// The exponent takes at least three places, filled with '0': exponent 1 gives "001", while 434289
// is written whole.
constexpr int kExponentWidth = 3;

// Pads on the left only when the number is shorter than the width; it never cuts digits.
void AppendRightAligned(std::string& out, uint64_t n, int width, char fill) {
  const std::string digits = std::to_string(n);
  if (static_cast<int>(digits.size()) < width) out.append(static_cast<size_t>(width) - digits.size(), fill);
  out += digits;
}

}  // namespace

void AppendScientific(std::string& out, const RoundedDecimal& value, char mark) {
  if (value.negative) out += '-';
  // Needs at least one digit; a RoundedDecimal carries N >= 1 of them, and zero is N '0' digits.
  out += value.digits[0];
  if (value.digits.size() > 1) {
    out += mark;
    out.append(value.digits, 1);
  }
  out += 'E';
  out += value.exponent < 0 ? '-' : '+';
  // The magnitude is negated in unsigned arithmetic, so the most negative int64_t exponent gives
  // 2^63 without signed overflow.
  const uint64_t x = value.exponent < 0 ? 0 - static_cast<uint64_t>(value.exponent) : static_cast<uint64_t>(value.exponent);
  AppendRightAligned(out, x, kExponentWidth, '0');
}

void AppendRowText(std::string& out, const ExactRow& row, bool cumulative, char mark) {
  out += "m=";
  AppendRightAligned(out, static_cast<uint64_t>(row.k), kIndexWidth, ' ');
  out += " :  ";
  AppendScientific(out, row.term, mark);
  // Without `cumulative` the tails are not filled in, so the row ends after the term.
  if (!cumulative) return;
  out += "  ";
  AppendScientific(out, row.lower, mark);
  out += "  ";
  AppendScientific(out, row.upper, mark);
}
