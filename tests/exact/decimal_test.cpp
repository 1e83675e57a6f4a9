// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// The exact reader (the table reader's texts, read as the decimals they are)
// and the texts of rounded values and rows.
#include <optional>
#include <string>

#include "exact/exact.h"
#include "exact_test_support.h"

namespace {

// mark is the decimal separator set before reading; a point under the comma mark, or a comma under
// the point mark, is refused.
struct DecimalCase {
  const char* name;
  char mark;
  std::string text;
  std::optional<ExactDecimal> value;  // none: refused
};

// The text is left empty because the test checks the text against the input on its own.
ExactDecimal Value(bool negative, std::string digits, int64_t exponent) {
  return ExactDecimal{"", negative, std::move(digits), exponent};
}
// Zero has no digits and exponent 0, so "-0", "," and "0,000E7" all lose their sign and exponent.
const ExactDecimal kZero = Value(false, "", 0);

// Digits are kept without leading or trailing zeros, and the exponent belongs to the last digit.
// So "-1,50E+2" gives digits "15" and exponent 1 (15 x 10^1), and "1200,00" gives "12" and 2.
// Fraction digits lower the exponent: a 7 in the 6001st place with E-4999 gives -4999 - 6001 =
// -11000. An exponent letter or sign with no digits counts as exponent 0.
const DecimalCase kDecimalCases[] = {
    {"Half", ',', "0,5", Value(false, "5", -1)},
    {"BlanksAround", ',', "  2,5  ", Value(false, "25", -1)},
    {"PlusSign", ',', "+7", Value(false, "7", 0)},
    {"NegativeWithExponent", ',', "-1,50E+2", Value(true, "15", 1)},
    {"LowerCaseExponent", ',', "1e5", Value(false, "1", 5)},
    {"SeparatorLast", ',', "5,", Value(false, "5", 0)},
    {"SeparatorFirst", ',', "-,5", Value(true, "5", -1)},
    {"SeparatorAlone", ',', ",", kZero},
    {"MinusZeroIsZero", ',', "-0", kZero},
    {"ZerosWithExponent", ',', "0,000E7", kZero},
    {"ExponentLetterWithoutDigits", ',', "1E", Value(false, "1", 0)},
    {"ExponentSignWithoutDigits", ',', "1e-", Value(false, "1", 0)},
    {"LeadingZeros", ',', "0000000000001", Value(false, "1", 0)},
    {"ExponentLeadingZeros", ',', "1E00000000004", Value(false, "1", 4)},
    {"TrailingZerosIntoTheExponent", ',', "1200,00", Value(false, "12", 2)},
    {"ThirtyNinesStayBelowOne", ',', "0," + std::string(30, '9'), Value(false, std::string(30, '9'), -30)},
    {"MoreDigitsThanTheExtendedHolds", ',', "3,14159265358979323846264338327950288",
     Value(false, "314159265358979323846264338327950288", -35)},
    {"MoreIntegerDigitsThanTheExtendedHolds", ',', "123456789012345678901234567890",
     Value(false, "12345678901234567890123456789", 1)},
    {"TenToThe4932", ',', "1E4932", Value(false, "1", 4932)},
    // The table reads these as zero; their decimals are not.
    {"TenToTheMinus4999", ',', "1E-4999", Value(false, "1", -4999)},
    {"BelowTheExtendedRangeByTheFraction", ',', "," + std::string(6000, '0') + "7E-4999", Value(false, "7", -11000)},
    {"PointUnderThePointMark", '.', "0.5", Value(false, "5", -1)},
    {"RefusedOtherMark", ',', "0.5", std::nullopt},
    {"RefusedCommaUnderThePointMark", '.', "0,5", std::nullopt},
    {"RefusedEmpty", ',', "", std::nullopt},
    {"RefusedBlankBeforeExponent", ',', "1 E5", std::nullopt},
    {"RefusedInfinity", ',', "INF", std::nullopt},
    {"RefusedBeyondTheExtendedRange", ',', "1E4933", std::nullopt},
    {"RefusedExponentOf5000", ',', "1E5000", std::nullopt},
    {"RefusedMantissaOverflow", ',', std::string(5000, '1') + ",", std::nullopt},
};

class ExactDecimalTest : public WithDecimalMark<DecimalCase> {};

TEST_P(ExactDecimalTest, ReadsTheDecimalOrRefusesAsTheTableDoes) {
  const DecimalCase& c = GetParam();
  // Set before both readers, so the table reader and the exact reader see the same mark.
  SetMark(c.mark);
  if (c.value) {
    const ExactDecimal d = ReadExactDecimal(c.text);
    EXPECT_EQ(d.negative, c.value->negative);
    EXPECT_EQ(d.digits, c.value->digits);
    EXPECT_EQ(d.exponent, c.value->exponent);
    // The text is kept exactly as given, blanks included, as in BlanksAround.
    EXPECT_EQ(d.text, c.text);
    return;
  }
  std::string table_message;
  try {
    // The table reader is asked first, so a case listed as refused that the table accepts fails at
    // the assertion below instead of being compared against an empty message.
    TextToReal(c.text);
  } catch (const EConvertError& e) {
    table_message = e.Message();
  }
  ASSERT_FALSE(table_message.empty());
  try {
    ReadExactDecimal(c.text);
    // Reached only when ReadExactDecimal did not throw.
    ADD_FAILURE() << "not refused";
  } catch (const EConvertError& e) {
    // The exact reader must refuse with the table's own message, word for word.
    EXPECT_EQ(e.Message(), table_message);
  }
}

INSTANTIATE_TEST_SUITE_P(Texts, ExactDecimalTest, ::testing::ValuesIn(kDecimalCases), CaseName());

// ---------------------------------------------------------------------------

struct TextCase {
  const char* name;
  RoundedDecimal value;
  char mark;
  const char* text;
};

// The exponent belongs to the first digit and is written with a sign and at least three digits. So
// "367879" with -1 is 3.67879E-001, a single digit gets no mark, and a four-digit exponent is not
// cut.
const TextCase kTextCases[] = {
    {"SixDigits", {false, "367879", -1}, '.', "3.67879E-001"},
    {"OneDigitHasNoMark", {true, "4", 434289}, ',', "-4E+434289"},
    {"Zero", {false, "000", 0}, '.', "0.00E+000"},
    {"ExponentOfFourDigits", {false, "12", -1000}, ',', "1,2E-1000"},
    {"ExponentOfOneDigit", {false, "25", 7}, '.', "2.5E+007"},
};

class ScientificTextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(ScientificTextTest, WritesTheRowsLayoutWidened) {
  // Starting with "x" checks that AppendScientific appends to out instead of replacing it.
  std::string out = "x";
  AppendScientific(out, GetParam().value, GetParam().mark);
  EXPECT_EQ(out, std::string("x") + GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Values, ScientificTextTest, ::testing::ValuesIn(kTextCases), CaseName());

TEST(RowText, FrontAndTheTwoTails) {
  ExactRow row;
  row.k = 1;
  row.term = {false, "368", -1};
  row.lower = {false, "736", -1};
  row.upper = {false, "264", -1};
  std::string out;
  // The flag selects whether the two tails follow the term, each value set off by two blanks.
  AppendRowText(out, row, false, '.');
  EXPECT_EQ(out, "m=   1 :  3.68E-001");
  // Cleared because AppendRowText appends, as AppendScientific does.
  out.clear();
  AppendRowText(out, row, true, '.');
  EXPECT_EQ(out, "m=   1 :  3.68E-001  7.36E-001  2.64E-001");
  // k is padded on the left to four places; longer values such as 10000 and 2147483647 are printed
  // whole.
  row.k = 10000;
  out.clear();
  AppendRowText(out, row, false, ',');
  EXPECT_EQ(out, "m=10000 :  3,68E-001");
  row.k = 2147483647;
  out.clear();
  AppendRowText(out, row, false, '.');
  EXPECT_EQ(out, "m=2147483647 :  3.68E-001");
}

}  // namespace
