// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// FormatRow, ScientificText and ToDecimalForm on every 80-bit pattern: zeros,
// subnormals, pseudo-denormals, unnormals, infinities, pseudo-infinities and
// every kind of NaN. The digits are checked against the exact value of the
// pattern with GMP.
//
// Input, missing bytes read as 0:
//   bytes 0-9    the pattern as it lies in memory (significand, then sign and exponent)
//   bytes 10-13  k, little-endian, brought into 1 ... 2147483647
//   byte 14      bit 0: mark ',' when set, '.' when clear; bits 1-7: a second
//                precision for ToDecimalForm, 2 ... 18
//   byte 15      with bit 1 set, a caller's floating-point mode (CallerModeFrom)
//                under which FormatRow must give the same row
#include <gmp.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "extended_bits.h"
#include "table/table.h"

namespace {

using fuzz::Fail;

enum class Kind { kZero, kFinite, kInfinite, kNotANumber };

// The kind by the fields alone. Exponent field 0 prints as zero whatever the
// significand; an unnormal (integer bit clear) counts by its value, and prints
// as zero when that is below the smallest normal value 2^-16382.
Kind KindOf(const ExtendedFields& f) {
  if (f.exponent == kExponentAllOnes)
    return (f.significand & kIntegerBit) == 0 || f.significand == kIntegerBit ? Kind::kInfinite
                                                                                : Kind::kNotANumber;
  if (f.exponent == 0) return Kind::kZero;
  // value = significand x 2^(exponent - 16446) < 2^-16382  <=>  significand < 2^(64 - exponent)
  if (f.exponent >= 64) return f.significand == 0 ? Kind::kZero : Kind::kFinite;
  return (f.significand >> (64 - f.exponent)) == 0 ? Kind::kZero : Kind::kFinite;
}

std::string Hex(const ExtendedFields& f) {
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%c%04X:%016llX", f.sign ? '-' : '+', f.exponent,
                static_cast<unsigned long long>(f.significand));
  return buffer;
}

// Runs `call` in the caller's mode and checks that it leaves that mode alone.
template <typename Call>
auto InMode(fuzz::CallerMode mode, const char* what, const ExtendedFields& f, Call call) {
  fuzz::LoadMode(mode);
  const fuzz::UnitState before = fuzz::CurrentUnitState();
  auto result = call();
  const fuzz::UnitState after = fuzz::CurrentUnitState();
  fuzz::LoadMode(fuzz::kProgramMode);
  fuzz::ExpectUnchanged(before, after, what, Hex(f));
  return result;
}

// |0.digits x 10^exponent - significand x 2^(field - 16446)| must stay within
// half a unit of the n-th digit (the rounding to n digits) plus one unit of
// the 18th (the error of the 18-digit form that the rounding starts from).
void CheckCloseness(const ExtendedFields& f, const DecimalForm& d, int n) {
  static mpz_t exact, shown, bound, scale;
  static bool ready = false;
  if (!ready) {
    mpz_inits(exact, shown, bound, scale, nullptr);
    ready = true;
  }
  const int length = static_cast<int>(std::strlen(d.digits));
  mpz_set_str(shown, d.digits, 10);
  mpz_ui_pow_ui(scale, 10, 18 - length);
  mpz_mul(shown, shown, scale);  // the 18-digit form, in units of 10^(exponent - 18)
  mpz_ui_pow_ui(bound, 10, 18 - n);
  mpz_mul_ui(bound, bound, 5);
  mpz_add_ui(bound, bound, 10);  // 10 x the allowed error, in the same units
  mpz_set_ui(exact, f.significand);

  const int power_of_ten = d.exponent - 18;
  const int power_of_two = f.exponent - 16446;
  mpz_ui_pow_ui(scale, 10, power_of_ten >= 0 ? power_of_ten : -power_of_ten);
  if (power_of_ten >= 0) {
    mpz_mul(shown, shown, scale);
    mpz_mul(bound, bound, scale);
  } else {
    mpz_mul(exact, exact, scale);
  }
  if (power_of_two >= 0) {
    mpz_mul_2exp(exact, exact, power_of_two);
  } else {
    mpz_mul_2exp(shown, shown, -power_of_two);
    mpz_mul_2exp(bound, bound, -power_of_two);
  }
  mpz_sub(exact, exact, shown);
  mpz_abs(exact, exact);
  mpz_mul_ui(exact, exact, 10);
  if (mpz_cmp(exact, bound) > 0)
    Fail("ToDecimalForm(%s, %d) = 0.%s E%d is too far from the exact value", Hex(f).c_str(), n, d.digits,
         d.exponent);
}

void CheckDecimalForm(const ExtendedFields& f, Kind kind, const DecimalForm& d, int n) {
  const auto fail = [&](const char* what) {
    Fail("ToDecimalForm(%s, %d) = {%d, %d, \"%.19s\"}: %s", Hex(f).c_str(), n, d.exponent, d.negative, d.digits,
         what);
  };
  const void* end = std::memchr(d.digits, '\0', sizeof d.digits);
  if (end == nullptr) fail("digits not NUL-terminated");
  const std::string_view digits(d.digits, static_cast<const char*>(end) - d.digits);
  switch (kind) {
    case Kind::kZero:
      if (d.exponent != 0 || d.negative || !digits.empty()) fail("not the form of zero");
      return;
    case Kind::kInfinite:
      if (d.exponent != 32767 || d.negative != f.sign || !digits.empty()) fail("not the form of an infinity");
      return;
    case Kind::kNotANumber:
      if (d.exponent != -32768 || d.negative || !digits.empty()) fail("not the form of a NaN");
      return;
    case Kind::kFinite:
      break;
  }
  if (d.negative != f.sign) fail("wrong sign");
  if (digits.empty() || digits.size() > static_cast<size_t>(n)) fail("wrong number of digits");
  if (digits.find_first_not_of("0123456789") != std::string_view::npos) fail("not a digit");
  if (digits.front() == '0' || digits.back() == '0') fail("leading or trailing zero");
  CheckCloseness(f, d, n);
}

// The scientific text as the decimal form with 15 digits dictates.
std::string ScientificTextOf(const DecimalForm& d, char mark) {
  if (d.exponent == -32768) return "NAN";
  if (d.exponent == 32767) return d.negative ? "-INF" : "INF";
  std::string digits(d.digits);
  const int x = digits.empty() ? 0 : d.exponent - 1;
  digits.resize(15, '0');
  std::string text = d.negative ? "-" : "";
  text += digits[0];
  text += mark;
  text += digits.substr(1);
  text += x < 0 ? "E-" : "E+";
  std::string magnitude = std::to_string(x < 0 ? -x : x);
  text += std::string(magnitude.size() < 3 ? 3 - magnitude.size() : 0, '0') + magnitude;
  return text;
}

// [-]D<mark>DDDDDDDDDDDDDDE(+|-)DDD[D], first digit 1-9 for a finite nonzero
// value, and exactly "0<mark>00000000000000E+000" for zero.
bool HasScientificShape(std::string_view text, char mark, bool zero) {
  if (zero) return text == std::string("0") + mark + "00000000000000E+000";
  if (text.starts_with('-')) text.remove_prefix(1);
  if (text.size() != 21 && text.size() != 22) return false;
  const auto digit_at = [&](size_t i) { return text[i] >= '0' && text[i] <= '9'; };
  if (text[0] < '1' || text[0] > '9' || text[1] != mark || text[16] != 'E') return false;
  if (text[17] != '+' && text[17] != '-') return false;
  for (size_t i = 2; i < 16; ++i)
    if (!digit_at(i)) return false;
  for (size_t i = 18; i < text.size(); ++i)
    if (!digit_at(i)) return false;
  return text.size() == 21 || text[18] != '0';  // a fourth exponent digit only from 1000 on
}

std::string RowPrefix(int32_t k) {
  std::string number = std::to_string(k);
  return "m=" + std::string(number.size() < 4 ? 4 - number.size() : 0, ' ') + number + " :  ";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  uint8_t input[16] = {};
  std::memcpy(input, data, size < sizeof input ? size : sizeof input);

  Extended p;
  std::memset(&p, 0, sizeof p);
  std::memcpy(&p, input, 10);
  const ExtendedFields f = FieldsOf(p);
  uint32_t raw_k;
  std::memcpy(&raw_k, input + 10, 4);
  const int32_t k = static_cast<int32_t>(1 + raw_k % 2147483647u);
  const char mark = (input[14] & 1) ? ',' : '.';
  const int precision = 2 + (input[14] >> 1) % 17;
  SetDecimalMark(mark);

  const Kind kind = KindOf(f);
  const auto program = fuzz::kProgramMode;
  const std::string row = InMode(program, "FormatRow", f, [&] { return FormatRow(k, p); });
  const std::string scientific = InMode(program, "ScientificText", f, [&] { return ScientificText(p); });
  const DecimalForm form15 = InMode(program, "ToDecimalForm", f, [&] { return ToDecimalForm(p, 15); });
  const DecimalForm form_n = InMode(program, "ToDecimalForm", f, [&] { return ToDecimalForm(p, precision); });

  CheckDecimalForm(f, kind, form15, 15);
  CheckDecimalForm(f, kind, form_n, precision);

  const auto fail = [&](const char* what) {
    Fail("FormatRow(%d, %s) = \"%s\", ScientificText \"%s\", mark '%c': %s", k, Hex(f).c_str(), row.c_str(),
         scientific.c_str(), mark, what);
  };
  if (row.size() < 13 || row.size() > 39) fail("row length out of 13-39");
  if (row != RowPrefix(k) + scientific) fail("row is not prefix + scientific text");
  if (scientific != ScientificTextOf(form15, mark)) fail("scientific text disagrees with ToDecimalForm");
  switch (kind) {
    case Kind::kInfinite:
      if (scientific != (f.sign ? "-INF" : "INF")) fail("infinity not INF / -INF");
      break;
    case Kind::kNotANumber:
      if (scientific != "NAN") fail("NaN not NAN");
      break;
    case Kind::kZero:
    case Kind::kFinite:
      if (!HasScientificShape(scientific, mark, kind == Kind::kZero)) fail("wrong shape");
      if ((kind == Kind::kFinite && f.sign) != scientific.starts_with('-')) fail("wrong sign");
      break;
  }

  if (input[15] & 2) {
    const fuzz::CallerMode caller = fuzz::CallerModeFrom(input[15]);
    if (InMode(caller, "FormatRow", f, [&] { return FormatRow(k, p); }) != row)
      fail("different row under another caller's control word");
  }
  return 0;
}
