// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// TextToReal against a recognizer of its grammar and a rough value of its own.
//
// Input: byte 0 chooses the mark (bit 0: ',' when set, '.' when clear) and,
// with bit 1 set, a caller's floating-point mode (bits 2-7, see
// CallerModeFrom) under which the call must give what it gives under the
// program's mode; the remaining bytes are the text.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "extended_bits.h"
#include "table/table.h"

namespace {

using fuzz::Escaped;
using fuzz::Fail;

// What the grammar alone says about a text.
struct Reading {
  bool valid = false;
  bool negative = false;
  std::string significant;  // the mantissa digits without leading zeros
  int64_t power = 0;        // exponent minus the number of fraction digits
};

Reading ReadByGrammar(std::string_view text, char mark) {
  Reading reading;
  size_t i = 0;
  const auto next_is = [&](char c) { return i < text.size() && text[i] == c; };
  const auto next_is_digit = [&] { return i < text.size() && text[i] >= '0' && text[i] <= '9'; };

  while (next_is(' ')) ++i;
  if (next_is('+') || next_is('-')) reading.negative = text[i++] == '-';
  std::string digits;
  bool has_mantissa = false;
  while (next_is_digit()) digits += text[i++], has_mantissa = true;
  int64_t fraction_digits = 0;
  if (next_is(mark)) {
    ++i;
    has_mantissa = true;
    while (next_is_digit()) digits += text[i++], ++fraction_digits;
  }
  if (!has_mantissa) return reading;
  int64_t exponent = 0;
  if (next_is('E') || next_is('e')) {
    ++i;
    bool negative_exponent = false;
    if (next_is('+') || next_is('-')) negative_exponent = text[i++] == '-';
    while (next_is_digit() && exponent < 500) exponent = exponent * 10 + (text[i++] - '0');
    if (negative_exponent) exponent = -exponent;
  }
  while (next_is(' ')) ++i;
  if (i != text.size()) return reading;

  reading.valid = true;
  const size_t first = digits.find_first_not_of('0');
  if (first != std::string::npos) reading.significant = digits.substr(first);
  reading.power = exponent - fraction_digits;
  return reading;
}

// log10 of a whole number of `digits` digits whose first digits are `lead`:
// the integer (digits - 1 + power) and a fraction in [0, 1).
struct Magnitude {
  int64_t whole;
  long double fraction;
  long double Log10() const { return static_cast<long double>(whole) + fraction; }
};

Magnitude MagnitudeOf(const std::string& significant, int64_t power) {
  const size_t used = std::min<size_t>(significant.size(), 19);  // below 2^64: exact
  long double lead = 0;
  for (size_t i = 0; i < used; ++i) lead = lead * 10 + (significant[i] - '0');
  const long double log_lead = std::log10(lead);  // in [used - 1, used)
  const int64_t lead_whole = static_cast<int64_t>(used) - 1;
  return {static_cast<int64_t>(significant.size() - used) + lead_whole + power,
          log_lead - static_cast<long double>(lead_whole)};
}

// log10 of the largest finite value, 1.18973149535723176502e4932.
const long double kLog10Largest = std::log10(LDBL_MAX);
// Slack for the roundings of the reader and of this estimate, in log10.
constexpr long double kSlack = 1e-9L;
// 16445 log10(2) - 4950: with it the value in units of the smallest
// subnormal, 2^-16445, is 10^(whole + 4950 + this + fraction).
constexpr long double kSmallestSubnormalLog10Fraction = 0.43827869417075528993612374428782520L;

struct Outcome {
  bool accepted = false;
  unsigned char bits[10] = {};
  std::string message;
};

__attribute__((noinline)) Outcome Read(std::string_view text, fuzz::CallerMode mode) {
  const auto reading = fuzz::ReadUnder<Extended>(mode, "TextToReal", text, TextToReal);
  Outcome outcome;
  if (const Extended* value = std::get_if<Extended>(&reading)) {
    std::memcpy(outcome.bits, value, sizeof outcome.bits);
    outcome.accepted = true;
  } else {
    outcome.message = std::get<std::string>(reading);
  }
  return outcome;
}

void CheckValue(std::string_view text, const Reading& reading, Extended result) {
  const ExtendedFields fields = FieldsOf(result);
  const long double value = fuzz::AsLongDouble(result);
  const auto fail = [&](const char* what) {
    Fail("TextToReal(\"%s\") = %.21Lg: %s", Escaped(text).c_str(), value, what);
  };
  if (fields.exponent == kExponentAllOnes) fail("not finite");
  if (fields.sign != reading.negative) fail("wrong sign");
  if (reading.significant.empty()) {
    if (value != 0) fail("digits all zero, value not");
    return;
  }
  if (MagnitudeOf(reading.significant, 0).Log10() > kLog10Largest + kSlack)
    fail("accepted although the mantissa alone is beyond the largest finite value");
  // The scaling gives zero from 10^-5120 down, whatever the digits.
  if (reading.power <= -5120) {
    if (value != 0) fail("net power of ten -5120 or lower, value not zero");
    return;
  }
  const Magnitude m = MagnitudeOf(reading.significant, reading.power);
  const long double expected_log10 = m.Log10();
  if (expected_log10 > kLog10Largest + kSlack) fail("accepted beyond the largest finite value");

  const long double magnitude = std::fabs(value);
  if (expected_log10 > -4931.0L) {
    // Well inside the normal range: a few roundings away from the decimal value.
    if (value == 0 || std::fabs(std::log10(magnitude) - expected_log10) > 1e-12L) fail("value off");
    return;
  }
  // Near and below the smallest normal value: count in units of the smallest
  // subnormal; the reader may be half a unit off, as any rounding there is.
  const int64_t whole = m.whole + 4950;
  const long double units = whole < -30 ? 0.0L
                                        : std::pow(10.0L, static_cast<long double>(whole) +
                                                              (kSmallestSubnormalLog10Fraction + m.fraction));
  const long double got_units = std::ldexp(magnitude, 16445);
  if (std::fabs(got_units - units) > 0.5L + 1e-12L * units + 1e-9L) fail("value off (subnormal range)");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t selector = data[0];
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  const char mark = (selector & 1) ? ',' : '.';
  SetDecimalMark(mark);

  const Outcome outcome = Read(text, fuzz::kProgramMode);
  if (selector & 2) {
    const fuzz::CallerMode caller = fuzz::CallerModeFrom(selector);
    const Outcome under_caller = Read(text, caller);
    if (under_caller.accepted != outcome.accepted ||
        std::memcmp(under_caller.bits, outcome.bits, sizeof outcome.bits) != 0 ||
        under_caller.message != outcome.message)
      Fail("TextToReal(\"%s\") differs under the control word %04X", Escaped(text).c_str(), caller.control);
  }

  const Reading reading = ReadByGrammar(text, mark);
  if (!outcome.accepted) {
    const std::string expected = "'" + std::string(text) + "' is not a valid floating point value";
    if (outcome.message != expected)
      Fail("TextToReal(\"%s\"): message \"%s\"", Escaped(text).c_str(), Escaped(outcome.message).c_str());
    if (!reading.valid) return 0;
    // A text of the grammar is refused only for an overflow: its mantissa, or
    // its value, at or beyond the largest finite value.
    if (reading.significant.empty() ||
        (MagnitudeOf(reading.significant, 0).Log10() < kLog10Largest - kSlack &&
         MagnitudeOf(reading.significant, reading.power).Log10() < kLog10Largest - kSlack))
      Fail("TextToReal(\"%s\") refused a text of the grammar with a value in range", Escaped(text).c_str());
    return 0;
  }
  if (!reading.valid) Fail("TextToReal(\"%s\") accepted a text outside the grammar", Escaped(text).c_str());
  Extended value;
  std::memcpy(&value, outcome.bits, sizeof outcome.bits);
  CheckValue(text, reading, value);
  return 0;
}
