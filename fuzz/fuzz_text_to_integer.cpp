// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// TextToInteger against a reader of its own that keeps the whole number and
// checks the range only at the end.
//
// Input: byte 0, with bit 1 set, picks a caller's floating-point mode (bits
// 2-7, see CallerModeFrom) that the call must leave as it was; the remaining
// bytes are the text.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "table/table.h"

namespace {

using fuzz::Escaped;
using fuzz::Fail;

int DigitIn(char c, int base) {
  if (c >= '0' && c <= '9') return c - '0';
  if (base == 16 && c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (base == 16 && c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The value the text stands for, or nothing for an invalid text.
std::optional<int32_t> Expected(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  int base = 10;
  const std::string_view rest = text.substr(i);
  if (rest.starts_with('$') || rest.starts_with('x') || rest.starts_with('X')) {
    base = 16, i += 1;
  } else if (rest.starts_with("0x") || rest.starts_with("0X")) {
    base = 16, i += 2;
  }
  if (i == text.size()) return std::nullopt;

  // Leading zeros aside, more than 12 digits are beyond any range below.
  uint64_t value = 0;
  int significant_digits = 0;
  for (; i < text.size(); ++i) {
    const int d = DigitIn(text[i], base);
    if (d < 0) return std::nullopt;
    if (value != 0 || d != 0) ++significant_digits;
    if (significant_digits <= 12) value = value * base + d;
  }
  if (significant_digits > 12) return std::nullopt;

  if (base == 16) {
    if (value > 0xFFFFFFFFu) return std::nullopt;
    // A 32-bit two's-complement pattern; a minus negates it modulo 2^32.
    int64_t pattern = static_cast<int64_t>(value);
    if (negative) pattern = (int64_t{1} << 32) - pattern;
    pattern &= 0xFFFFFFFF;
    return static_cast<int32_t>(pattern >= (int64_t{1} << 31) ? pattern - (int64_t{1} << 32) : pattern);
  }
  const int64_t signed_value = negative ? -static_cast<int64_t>(value) : static_cast<int64_t>(value);
  if (signed_value < INT32_MIN || signed_value > INT32_MAX) return std::nullopt;
  return static_cast<int32_t>(signed_value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t selector = data[0];
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  const fuzz::CallerMode mode = (selector & 2) ? fuzz::CallerModeFrom(selector) : fuzz::kProgramMode;

  const auto reading = fuzz::ReadUnder<int32_t>(mode, "TextToInteger", text, TextToInteger);
  const std::optional<int32_t> got =
      std::holds_alternative<int32_t>(reading) ? std::optional(std::get<int32_t>(reading)) : std::nullopt;
  const std::string message = got ? std::string() : std::get<std::string>(reading);

  const std::optional<int32_t> expected = Expected(text);
  if (got != expected)
    Fail("TextToInteger(\"%s\"): got %s, expected %s", Escaped(text).c_str(),
         got ? std::to_string(*got).c_str() : "refusal", expected ? std::to_string(*expected).c_str() : "refusal");
  if (!got && message != "'" + std::string(text) + "' is not a valid integer value")
    Fail("TextToInteger(\"%s\"): message \"%s\"", Escaped(text).c_str(), Escaped(message).c_str());
  return 0;
}
