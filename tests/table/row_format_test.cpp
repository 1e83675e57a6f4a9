// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// The text of a row: the k field, the 15-digit scientific form of the value,
// the decimal form behind it, and what odd x87 encodings print as.
//
// Inputs are built from exact bit patterns, derived with Python fractions
// where they stand for a decimal value, never by reading decimal text.

#include <gmpxx.h>

#include <cctype>
#include <cstring>
#include <string>

#include "row_text.h"
#include "table_test_support.h"

namespace {

// ---------------------------------------------------------------------------
// FormatRow: k right-aligned in four characters, never cut.

struct RowCase {
  const char* name;
  int32_t k;
  const char* prefix;
};

void PrintTo(const RowCase& c, std::ostream* os) { *os << c.name; }

const RowCase kRowCases[] = {
    {"One", 1, "m=   1 :  "},
    {"Seven", 7, "m=   7 :  "},
    {"Ten", 10, "m=  10 :  "},
    {"NinetyNine", 99, "m=  99 :  "},
    {"Hundred", 100, "m= 100 :  "},
    {"NineHundredNinetyNine", 999, "m= 999 :  "},
    {"Thousand", 1000, "m=1000 :  "},
    {"NineThousandNineHundredNinetyNine", 9999, "m=9999 :  "},
    {"TenThousand", 10000, "m=10000 :  "},
    {"Largest", 2147483647, "m=2147483647 :  "},
};

class FormatRowTest : public TableTestWithParam<RowCase> {};

TEST_P(FormatRowTest, PadsKToFourCharacters) {
  const RowCase& c = GetParam();
  EXPECT_EQ(FormatRow(c.k, ExtendedFrom(Bits(false, 1, 0))), std::string(c.prefix) + "1.00000000000000E+000");
  EXPECT_EQ(FormatRow(c.k, ExtendedFrom(Bits(true, 5, -1))), std::string(c.prefix) + "-2.50000000000000E+000");
}

INSTANTIATE_TEST_SUITE_P(Cases, FormatRowTest, ::testing::ValuesIn(kRowCases), NameOfCase());

// A run's rows count k up in place; across every change of width the front
// must be what printf makes of k, and the values as FormatRow writes them.
class RowWriterTest : public TableTest {};

TEST_F(RowWriterTest, CountsKUpAcrossEveryWidth) {
  const Extended half = ExtendedFrom(Bits(false, 1, -1));
  for (const int32_t first : {1, 95, 995, 9995, 99995, 999995, 9999995, 99999995, 999999995, 2147483637}) {
    RowWriter rows(first, '.');
    for (int32_t k = first;; ++k) {
      char front[24];
      std::snprintf(front, sizeof front, "m=%4d :  ", k);
      ASSERT_EQ(rows.ZeroRow(), std::string(front) + "0.00000000000000E+000") << "k = " << k;
      ASSERT_EQ(rows.Row(half), FormatRow(k, half)) << "k = " << k;
      if (k == first + 10 || k == 2147483647) break;
      rows.NextIndex();
    }
  }
}

// ---------------------------------------------------------------------------
// ScientificText.

struct TextCase {
  const char* name;
  ExtendedFields p;
  const char* text;
};

void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

constexpr const char* kZeroText = "0.00000000000000E+000";

const TextCase kTextCases[] = {
    {"One", Bits(false, 1, 0), "1.00000000000000E+000"},
    {"Hundred", Bits(false, 100, 0), "1.00000000000000E+002"},
    {"NearestToOneTenth", Bits(false, 0xCCCCCCCCCCCCCCCD, -67), "1.00000000000000E-001"},
    {"MinusTwoAndAHalf", Bits(true, 5, -1), "-2.50000000000000E+000"},
    {"PlusZero", kPlusZero, kZeroText},
    {"MinusZero", kMinusZero, kZeroText},
    {"SmallestSubnormal", kSmallestSubnormal, kZeroText},
    {"LargestSubnormal", kLargestSubnormal, kZeroText},
    {"NegativeSubnormal", {true, 0, 0x123456789ABCDEF}, kZeroText},
    {"LargestFinite", kLargestFinite, "1.18973149535723E+4932"},
    {"LargestFiniteNegated", {true, 0x7FFE, ~uint64_t{0}}, "-1.18973149535723E+4932"},
    {"SmallestNormal", kSmallestNormal, "3.36210314311209E-4932"},
    {"NearestToTenToThe1000", Bits(false, 0xF38DB1F9DD3DAC05, 3258), "1.00000000000000E+1000"},
    {"NearestToTenToTheMinus1000", Bits(false, 0x868A9188A89E1467, -3385), "1.00000000000000E-1000"},
    // Nearest to 1.0000000000000049997, exactly 1.00000000000000499968989...:
    // below the midpoint, but its 18-digit form ...500 rounds up.
    {"HalfUpOnTheEighteenDigitForm", Bits(false, 0x800000000000B422, -63), "1.00000000000001E+000"},
    // Nearest to 9.999999999999995, exactly 9.99999999999999499966...: the
    // carry runs through all 15 digits into the exponent.
    {"CarryIntoTheExponent", Bits(false, 0x9FFFFFFFFFFFE97B, -60), "1.00000000000000E+001"},
    {"PlusInfinity", kPlusInfinity, "INF"},
    {"MinusInfinity", kMinusInfinity, "-INF"},
    {"QuietNaN", {false, 0x7FFF, 0xC000000000000000}, "NAN"},
    {"QuietNaNWithSignBit", {true, 0x7FFF, 0xC000000000000000}, "NAN"},
    {"SignalingNaN", {false, 0x7FFF, 0x8000000000000001}, "NAN"},
    // Encodings the x87 no longer produces. They are printed by their
    // fields alone, never by arithmetic on them.
    {"PseudoDenormal", {false, 0, kIntegerBit}, kZeroText},
    {"NegativePseudoDenormal", {true, 0, kIntegerBit | 5}, kZeroText},
    {"PseudoZero", {false, 16384, 0}, kZeroText},
    // 2^62 x 2^(16384 - 16383 - 63) = 1.
    {"UnnormalOne", {false, 16384, 0x4000000000000000}, "1.00000000000000E+000"},
    {"PseudoInfinity", {false, 0x7FFF, 0}, "INF"},
    {"NegativePseudoInfinity", {true, 0x7FFF, 0}, "-INF"},
    {"PseudoNaN", {false, 0x7FFF, 0x4000000000000000}, "INF"},
    {"NegativePseudoNaN", {true, 0x7FFF, 0x7FFFFFFFFFFFFFFF}, "-INF"},
};

class ScientificTextTest : public TableTestWithParam<TextCase> {};

TEST_P(ScientificTextTest, WritesFifteenDigits) {
  const TextCase& c = GetParam();
  EXPECT_EQ(ScientificText(ExtendedFrom(c.p)), c.text);
  EXPECT_EQ(FormatRow(1, ExtendedFrom(c.p)), std::string("m=   1 :  ") + c.text);
  EXPECT_EQ(StatusWord() & kErrorFlags, 0) << "an error flag was left pending";
}

INSTANTIATE_TEST_SUITE_P(Cases, ScientificTextTest, ::testing::ValuesIn(kTextCases), NameOfCase());

class RowFormatMarkTest : public TableTest {};

TEST_F(RowFormatMarkTest, CommaMarkReplacesOnlyThePoint) {
  SetDecimalMark(',');
  EXPECT_EQ(ScientificText(ExtendedFrom(Bits(false, 1, -1))), "5,00000000000000E-001");
  EXPECT_EQ(FormatRow(12, ExtendedFrom(Bits(true, 5, -1))), "m=  12 :  -2,50000000000000E+000");
  EXPECT_EQ(FormatRow(1, ExtendedFrom(kMinusZero)), "m=   1 :  0,00000000000000E+000");
  EXPECT_EQ(FormatRow(1, ExtendedFrom(kMinusInfinity)), "m=   1 :  -INF");
}

// ---------------------------------------------------------------------------
// ToDecimalForm.

struct FormCase {
  const char* name;
  ExtendedFields p;
  int precision;
  const char* digits;
  int exponent;
  bool negative;
};

void PrintTo(const FormCase& c, std::ostream* os) { *os << c.name; }

constexpr ExtendedFields kNearestToTwoThirds = Bits(false, 0xAAAAAAAAAAAAAAAB, -64);

const FormCase kFormCases[] = {
    {"One", Bits(false, 1, 0), 15, "1", 1, false},
    {"HundredWithoutTrailingZeros", Bits(false, 100, 0), 15, "1", 3, false},
    {"Negative", Bits(true, 5, -1), 15, "25", 1, true},
    {"NearestToOneTenth", Bits(false, 0xCCCCCCCCCCCCCCCD, -67), 15, "1", 0, false},
    // 0.66666666666666666668...: 18 digits end in 7; 2 digits round up.
    {"TwoThirdsEighteenDigits", kNearestToTwoThirds, 18, "666666666666666667", 0, false},
    {"TwoThirdsFifteenDigits", kNearestToTwoThirds, 15, "666666666666667", 0, false},
    {"TwoThirdsTwoDigits", kNearestToTwoThirds, 2, "67", 0, false},
    // The 18-digit form 100000000000000500, kept whole at precision 18.
    {"EighteenDigitForm", Bits(false, 0x800000000000B422, -63), 18, "1000000000000005", 1, false},
    {"CarryOutOfTheFirstDigit", Bits(false, 0x9FFFFFFFFFFFE97B, -60), 15, "1", 2, false},
    {"LargestFinite", kLargestFinite, 15, "118973149535723", 4933, false},
    {"SmallestNormal", kSmallestNormal, 15, "336210314311209", -4931, false},
    {"PlusInfinity", kPlusInfinity, 15, "", 32767, false},
    {"MinusInfinity", kMinusInfinity, 15, "", 32767, true},
    {"NaNWithSignBit", {true, 0x7FFF, 0xC000000000000000}, 15, "", -32768, false},
    {"MinusZero", kMinusZero, 15, "", 0, false},
    {"NegativeSubnormal", {true, 0, 1}, 15, "", 0, false},
};

class ToDecimalFormTest : public TableTestWithParam<FormCase> {};

TEST_P(ToDecimalFormTest, GivesDigitsExponentAndSign) {
  const FormCase& c = GetParam();
  const DecimalForm d = ToDecimalForm(ExtendedFrom(c.p), c.precision);
  ASSERT_NE(std::memchr(d.digits, '\0', sizeof d.digits), nullptr) << "digits are not NUL-terminated";
  EXPECT_EQ(std::string(d.digits), c.digits);
  EXPECT_EQ(d.exponent, c.exponent);
  EXPECT_EQ(d.negative, c.negative);
}

INSTANTIATE_TEST_SUITE_P(Cases, ToDecimalFormTest, ::testing::ValuesIn(kFormCases), NameOfCase());

// ---------------------------------------------------------------------------
// Every finite nonzero value, at every binary exponent: the text has the
// fixed shape, and its 15 digits are within half a unit in the last place of
// the exact value, plus a margin for the roundings of the 18-digit form
// (|q - exact| < 1 unit of the 18th digit, checked as 0.502 of the 15th).

struct ParsedText {
  bool negative = false;
  uint64_t digits = 0;  // the 15 mantissa digits as one integer
  int exponent = 0;
};

// Checks the shape and returns the parts, or explains what is wrong.
std::string ParseText(const std::string& text, ParsedText& parsed) {
  size_t i = 0;
  parsed.negative = !text.empty() && text[0] == '-';
  if (parsed.negative) ++i;
  const size_t mantissa = i;
  if (text.size() < mantissa + 17) return "too short";
  if (text[i] < '1' || text[i] > '9') return "first digit not 1-9";
  parsed.digits = static_cast<uint64_t>(text[i++] - '0');
  if (text[i++] != '.') return "no '.' after the first digit";
  for (int n = 0; n < 14; ++n, ++i) {
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) return "fewer than 15 digits";
    parsed.digits = parsed.digits * 10 + static_cast<uint64_t>(text[i] - '0');
  }
  if (text[i++] != 'E') return "no 'E' after 15 digits";
  if (i >= text.size() || (text[i] != '+' && text[i] != '-')) return "no exponent sign";
  const bool negative_exponent = text[i++] == '-';
  const size_t exponent_digits = text.size() - i;
  if (exponent_digits < 3 || exponent_digits > 4) return "exponent not 3 or 4 digits";
  for (; i < text.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) return "exponent not decimal";
    parsed.exponent = parsed.exponent * 10 + (text[i] - '0');
  }
  if (exponent_digits == 4 && parsed.exponent < 1000) return "four-digit exponent below 1000";
  if (exponent_digits == 3 && parsed.exponent >= 1000) return "exponent cut";
  if (negative_exponent) parsed.exponent = -parsed.exponent;
  const size_t expected_length = 21 + (parsed.negative ? 1 : 0) + (exponent_digits == 4 ? 1 : 0);
  if (text.size() != expected_length) return "length " + std::to_string(text.size());
  return "";
}

// |digits x 10^(exponent - 14) - significand x 2^power| <= 0.502 x 10^(exponent - 14)
bool CloseToExactValue(const ParsedText& t, uint64_t significand, int power) {
  static_assert(sizeof(unsigned long) == sizeof(uint64_t));
  mpz_class shown = static_cast<unsigned long>(t.digits);
  mpz_class exact = static_cast<unsigned long>(significand);
  mpz_class unit = 1;
  const int decimal = t.exponent - 14;
  mpz_class ten_power;
  mpz_ui_pow_ui(ten_power.get_mpz_t(), 10, static_cast<unsigned long>(decimal >= 0 ? decimal : -decimal));
  if (decimal >= 0) {
    shown *= ten_power;
    unit *= ten_power;
  } else {
    exact *= ten_power;
  }
  if (power >= 0) {
    exact <<= power;
  } else {
    shown <<= -power;
    unit <<= -power;
  }
  const mpz_class error = abs(shown - exact);
  return 1000 * error <= 502 * unit;
}

class ScientificTextPropertyTest : public TableTest {};

TEST_F(ScientificTextPropertyTest, EveryMagnitudeHasFifteenAccurateDigits) {
  const uint64_t significands[] = {kIntegerBit, ~uint64_t{0}, 0xB504F333F9DE6484, 0xE6666666666665FF};
  int failures = 0;
  for (int exponent = 1; exponent < kExponentAllOnes && failures < 10; ++exponent) {
    for (uint64_t significand : significands) {
      const bool negative = exponent % 2 == 1;
      const ExtendedFields fields{negative, static_cast<uint16_t>(exponent), significand};
      const std::string text = ScientificText(ExtendedFrom(fields));
      ParsedText parsed;
      std::string problem = ParseText(text, parsed);
      if (problem.empty() && parsed.negative != negative) problem = "wrong sign";
      if (problem.empty() && !CloseToExactValue(parsed, significand, exponent - kExponentBias - 63))
        problem = "digits too far from the exact value";
      if (!problem.empty()) {
        ++failures;
        ADD_FAILURE() << ::testing::PrintToString(fields) << " gives \"" << text << "\": " << problem;
      }
    }
  }
}

}  // namespace
