// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
#include <cstdint>
#include <string>

#include "table/table.h"

namespace {

[[noreturn]] void RefuseInteger(std::string_view text) {
  throw EConvertError("'" + std::string(text) + "' is not a valid integer value");
}

// The value of a digit in `base`, or -1.
int DigitValue(char c, unsigned base) {
  if (c >= '0' && c <= '9') return c - '0';
  if (base == 16 && c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (base == 16 && c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

int32_t TextToInteger(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;

  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
    negative = text[i] == '-';
    ++i;
  }

  unsigned base = 10;
  if (i < text.size() && (text[i] == '$' || text[i] == 'x' || text[i] == 'X')) {
    base = 16;
    i += 1;
  } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  if (i == text.size()) RefuseInteger(text);

  // One more digit after these would not fit 32 bits: 214748364 x 10 + 9 and
  // 0FFFFFFF x 16 + 15 are the largest that do.
  const uint32_t largest_before_digit = base == 10 ? 214748364u : 0x0FFFFFFFu;
  uint32_t accumulator = 0;
  for (; i < text.size(); ++i) {
    const int d = DigitValue(text[i], base);
    if (d < 0 || accumulator > largest_before_digit) RefuseInteger(text);
    accumulator = accumulator * base + static_cast<uint32_t>(d);
  }

  if (base == 16) {
    // A 32-bit pattern, read as two's complement.
    const uint32_t pattern = negative ? 0u - accumulator : accumulator;
    return static_cast<int32_t>(pattern);
  }
  if (negative) {
    if (accumulator > 2147483648u) RefuseInteger(text);
    return static_cast<int32_t>(0u - accumulator);
  }
  if (accumulator > 2147483647u) RefuseInteger(text);
  return static_cast<int32_t>(accumulator);
}
