// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
#include <cstdint>
#include <string>
#include <string_view>

#include "exact/exact.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

ExactDecimal ReadExactDecimal(std::string_view text) {
  // The table's reader decides which texts are numbers and words the refusal;
  // what it accepts is read again here, digit for digit.
  TextToReal(text);
  const char mark = DecimalMark();

  ExactDecimal d;
  d.text = std::string(text);
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) d.negative = text[i++] == '-';

  // The mantissa's digits, whole and fraction together; the fraction's count
  // moves the exponent down.
  int64_t fraction_digits = 0;
  while (i < text.size() && IsDigit(text[i])) d.digits += text[i++];
  if (i < text.size() && text[i] == mark) {
    ++i;
    while (i < text.size() && IsDigit(text[i])) {
      d.digits += text[i++];
      ++fraction_digits;
    }
  }

  // The exponent: the reader has refused every text whose exponent has digits
  // for 5000 or more, so all of them are read here.
  int64_t exponent = 0;
  if (i < text.size() && (text[i] == 'E' || text[i] == 'e')) {
    ++i;
    bool negative_exponent = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative_exponent = text[i++] == '-';
    while (i < text.size() && IsDigit(text[i])) exponent = exponent * 10 + (text[i++] - '0');
    if (negative_exponent) exponent = -exponent;
  }
  d.exponent = exponent - fraction_digits;

  // No leading zeros, and trailing zeros go into the exponent.
  const size_t first = d.digits.find_first_not_of('0');
  if (first == std::string::npos) return ExactDecimal{d.text, false, "", 0};
  const size_t last = d.digits.find_last_not_of('0');
  d.exponent += static_cast<int64_t>(d.digits.size() - 1 - last);
  d.digits = d.digits.substr(first, last + 1 - first);
  return d;
}
