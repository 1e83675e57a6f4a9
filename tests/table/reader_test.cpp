// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// The two readers: what each text reads as, bit for bit, and which texts are
// refused with which message.
//
// Non-trivial bit patterns were derived with exact rational arithmetic
// (Python fractions), rounding each step of the reading to 64 bits, ties to
// even, with the powers of ten taken as their nearest Extended values.

#include <optional>
#include <string>
#include <string_view>
#include <tuple>

#include "table_test_support.h"

namespace {

// ---------------------------------------------------------------------------
// TextToReal. Each case is written for the ',' mark; under the '.' mark the
// same case holds with ',' and '.' swapped, so "0.5" (refused under ',')
// becomes "0,5" (refused under '.').

struct RealCase {
  const char* name;
  std::string text;
  std::optional<ExtendedFields> value;  // none: refused
};

const RealCase kRealCases[] = {
    {"Half", "0,5", Bits(false, 1, -1)},
    {"BlanksAround", "  2,5  ", Bits(false, 5, -1)},
    {"PlusSign", "+7", Bits(false, 7, 0)},
    {"NegativeWithExponent", "-1,5E+2", Bits(true, 150, 0)},
    {"LowerCaseExponent", "1e5", Bits(false, 100000, 0)},
    {"SeparatorLast", "5,", Bits(false, 5, 0)},
    {"SeparatorFirst", ",5", Bits(false, 1, -1)},
    {"MinusSeparatorFirst", "-,5", Bits(true, 1, -1)},
    {"SeparatorAlone", ",", kPlusZero},
    {"MinusSeparatorAlone", "-,", kMinusZero},
    {"MinusZero", "-0", kMinusZero},
    {"ExponentLetterWithoutDigits", "1E", Bits(false, 1, 0)},
    {"ExponentSignWithoutDigits", "1e-", Bits(false, 1, 0)},
    {"SeparatorWithExponent", ",E7", kPlusZero},
    {"LeadingZeros", "0000000000001", Bits(false, 1, 0)},
    {"ExponentLeadingZeros", "1E00000000004", Bits(false, 10000, 0)},
    {"OtherSeparator", "0.5", std::nullopt},
    {"Empty", "", std::nullopt},
    {"BlanksOnly", "   ", std::nullopt},
    {"PlusAlone", "+", std::nullopt},
    {"MinusAlone", "-", std::nullopt},
    {"ExponentWithoutMantissa", "E5", std::nullopt},
    {"BlankAfterSign", "- 5", std::nullopt},
    {"BlankBeforeExponent", "1 E5", std::nullopt},
    {"BlankAfterExponentLetter", "1E 5", std::nullopt},
    {"BlankBetweenDigits", "1 2", std::nullopt},
    {"BlankAsThousandsSeparator", "1 000", std::nullopt},
    {"LeadingTab", "\t5", std::nullopt},
    {"TrailingTab", "5\t", std::nullopt},
    {"TwoSeparators", "1,2,3", std::nullopt},
    {"HexadecimalPrefix", "0x10", std::nullopt},
    {"Infinity", "INF", std::nullopt},
    {"NotANumber", "NAN", std::nullopt},
    {"CyrillicLetterE", "1\xD0\x95" "5", std::nullopt},  // U+0415 in UTF-8
    {"NoBreakSpace", "\xC2\xA0" "5", std::nullopt},
    {"TenToThe4932", "1E4932", Bits(false, 0xD72CB2A95C7EF6CD, 16320)},
    {"TenToThe4933", "1E4933", std::nullopt},
    {"TenToThe4999", "1E4999", std::nullopt},
    {"ZeroTimesTenToThe4999", "0E4999", kPlusZero},
    {"ExponentOf5000", "1E5000", std::nullopt},
    {"ZeroWithExponentOf5000", "0E5000", std::nullopt},
    {"NegativeExponentOf5000", "1E-5000", std::nullopt},
    {"TenToTheMinus4999", "1E-4999", kPlusZero},
    // 2 / 10^23 / 10^320 / 10^4608, each step rounded, lands on 2^-16445.
    {"SmallestSubnormal", "2E-4951", kSmallestSubnormal},
    {"BelowHalfTheSmallestSubnormal", "1E-4951", kPlusZero},
    {"OneTenth", "0,1", Bits(false, 0xCCCCCCCCCCCCCCCD, -67)},
    {"TwoPointThree", "2,3", Bits(false, 0x9333333333333333, -62)},
    // 10 x (nearest to 10^32), rounded: one above the nearest to 10^33.
    {"TenToThe33", "1E33", Bits(false, 0xC5371912364CE306, 46)},
    // 1 / (nearest to 10^30), rounded: one below the nearest to 10^-30.
    {"TenToTheMinus30", "1E-30", Bits(false, 0xA2425FF75E14FC31, -163)},
    // 21 digits overflow 2^64 in the accumulation: one below the nearest.
    {"TwentyOneDigitsOfPi", "3,14159265358979323846", Bits(false, 0xC90FDAA22168C234, -62)},
};

void PrintTo(const RealCase& c, std::ostream* os) { *os << c.name; }

std::string SwapSeparators(std::string text) {
  for (char& c : text) {
    if (c == ',')
      c = '.';
    else if (c == '.')
      c = ',';
  }
  return text;
}

class TextToRealTest : public TableTestWithParam<std::tuple<RealCase, char>> {};

TEST_P(TextToRealTest, ReadsBitForBitOrRefusesWithTheWholeText) {
  const auto& [c, mark] = GetParam();
  const std::string text = mark == ',' ? c.text : SwapSeparators(c.text);
  SetDecimalMark(mark);
  if (c.value) {
    Extended x = ExtendedFrom(kPlusZero);
    ASSERT_EQ(FailureOf([&] { x = TextToReal(text); }), "") << "text \"" << text << "\"";
    EXPECT_EQ(FieldsOf(x), *c.value) << "text \"" << text << "\"";
  } else {
    EXPECT_EQ(FailureOf([&] { (void)TextToReal(text); }), NotARealMessage(text));
  }
  EXPECT_EQ(StatusWord() & kErrorFlags, 0) << "an error flag was left pending";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TextToRealTest, ::testing::Combine(::testing::ValuesIn(kRealCases), ::testing::Values(',', '.')),
    [](const ::testing::TestParamInfo<TextToRealTest::ParamType>& info) {
      return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) == ',' ? "_Comma" : "_Point");
    });

class TextToRealLimitsTest : public TableTest {
 protected:
  void SetUp() override {
    TableTest::SetUp();
    SetDecimalMark(',');
  }
};

// The accumulator of 5000 digits overflows long before any scaling could
// bring it down, so even a value below 1 is refused.
TEST_F(TextToRealLimitsTest, MantissaBeyondTheRangeIsRefusedEvenAsAFraction) {
  const std::string ones(5000, '1');
  EXPECT_EQ(FailureOf([&] { (void)TextToReal(ones); }), NotARealMessage(ones));
  const std::string fraction = "," + ones;
  EXPECT_EQ(FailureOf([&] { (void)TextToReal(fraction); }), NotARealMessage(fraction));
}

// Net power 10^-5120 scales to zero whatever the digits; the sign survives.
TEST_F(TextToRealLimitsTest, FractionPastTheLastScaleReadsAsSignedZero) {
  const std::string digits = std::string(5119, '0') + "7";
  Extended plus = ExtendedFrom(Bits(false, 1, 0)), minus = plus;
  ASSERT_EQ(FailureOf([&] { plus = TextToReal("," + digits); }), "");
  ASSERT_EQ(FailureOf([&] { minus = TextToReal("-," + digits); }), "");
  EXPECT_EQ(FieldsOf(plus), kPlusZero);
  EXPECT_EQ(FieldsOf(minus), kMinusZero);
}

// ---------------------------------------------------------------------------
// The reader computes in 64-bit precision, to nearest, whatever the caller's
// mode, and hands back the caller's control word and flags untouched.

struct CallerModeCase {
  const char* name;
  uint16_t control;
  uint16_t flags;
  std::string text;
  std::optional<ExtendedFields> value;  // none: refused
};

// 0x0E7F: 53-bit precision, rounding toward zero, every exception masked.
// 0x0E72: the same with invalid operation, division by zero and overflow
// unmasked, so that a flag left pending would trap at the caller.
const CallerModeCase kCallerModeCases[] = {
    {"OneTenthUnderChoppedDouble", 0x0E7F, 0, "0,1", Bits(false, 0xCCCCCCCCCCCCCCCD, -67)},
    {"PiUnderChoppedDouble", 0x0E7F, 0, "3,14159265358979323846", Bits(false, 0xC90FDAA22168C234, -62)},
    {"TenToThe33UnderChoppedDouble", 0x0E7F, 0, "1E33", Bits(false, 0xC5371912364CE306, 46)},
    {"CallerFlagsKept", 0x0E7F, kInexactFlag | kUnderflowFlag | kDenormalFlag, "2,3",
     Bits(false, 0x9333333333333333, -62)},
    {"CallerFlagsKeptOnUnderflow", 0x0E7F, kInexactFlag, "2E-4951", kSmallestSubnormal},
    {"OverflowLeavesNoFlag", 0x0E7F, 0, "1E4933", std::nullopt},
    {"OverflowLeavesCallerFlags", 0x0E7F, kInexactFlag, std::string(5000, '1'), std::nullopt},
    {"OverflowUnderUnmaskedTraps", 0x0E72, 0, "1E4933", std::nullopt},
    {"OneTenthUnderUnmaskedTraps", 0x0E72, 0, "0,1", Bits(false, 0xCCCCCCCCCCCCCCCD, -67)},
};

void PrintTo(const CallerModeCase& c, std::ostream* os) { *os << c.name; }

class TextToRealCallerModeTest : public TableTestWithParam<CallerModeCase> {};

TEST_P(TextToRealCallerModeTest, ComputesInItsOwnModeAndRestoresTheCallers) {
  const CallerModeCase& c = GetParam();
  SetDecimalMark(',');
  const uint16_t own_control = ControlWord();
  Extended x = ExtendedFrom(kPlusZero);
  LoadFloatingPointEnvironment(c.control, c.flags);
  // The x87 takes the caller's control word; the software arithmetic keeps
  // its one mode and takes only the flags.
  const uint16_t caller_control = ControlWord();
  const std::string failure = FailureOf([&] { x = TextToReal(c.text); });
  const uint16_t control_after = ControlWord();
  const uint16_t flags_after = PendingFlags();
  LoadFloatingPointEnvironment(own_control, 0);

  EXPECT_EQ(control_after, caller_control) << std::hex << "control word after the call: 0x" << control_after;
  EXPECT_EQ(flags_after, c.flags) << std::hex << "exception flags after the call: 0x" << flags_after;
  if (c.value) {
    ASSERT_EQ(failure, "");
    EXPECT_EQ(FieldsOf(x), *c.value);
  } else {
    EXPECT_EQ(failure, NotARealMessage(c.text));
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, TextToRealCallerModeTest, ::testing::ValuesIn(kCallerModeCases), NameOfCase());

// ---------------------------------------------------------------------------
// TextToInteger.

struct IntegerCase {
  const char* name;
  std::string text;
  std::optional<int32_t> value;  // none: refused
};

const IntegerCase kIntegerCases[] = {
    {"Five", "5", 5},
    {"LeadingBlanks", "  5", 5},
    {"TrailingBlank", "5 ", std::nullopt},
    {"BlanksAround", " 5 ", std::nullopt},
    {"BlanksAroundKeptInMessage", " 12 ", std::nullopt},
    {"PlusSign", "+5", 5},
    {"MinusSign", "-5", -5},
    {"TwoMinusSigns", "--5", std::nullopt},
    {"PlusMinus", "+-5", std::nullopt},
    {"BlankAfterSign", "- 5", std::nullopt},
    {"Empty", "", std::nullopt},
    {"BlanksOnly", "   ", std::nullopt},
    {"PlusAlone", "+", std::nullopt},
    {"MinusAlone", "-", std::nullopt},
    {"Zero", "0", 0},
    {"MinusZero", "-0", 0},
    {"LeadingZeros", "00012", 12},
    {"LeadingZeroNotOctal", "0123", 123},
    {"Largest", "2147483647", 2147483647},
    {"OneAboveLargest", "2147483648", std::nullopt},
    {"Smallest", "-2147483648", INT32_MIN},
    {"OneBelowSmallest", "-2147483649", std::nullopt},
    {"TenDigits", "9999999999", std::nullopt},
    {"LargestAfterManyZeros", "00000000000000000000002147483647", 2147483647},
    {"DollarHex", "$1a", 26},
    {"LowerXHex", "x1A", 26},
    {"UpperXHex", "X1a", 26},
    {"ZeroLowerXHex", "0x1A", 26},
    {"ZeroUpperXHex", "0X1a", 26},
    {"NegativeHex", "-$10", -16},
    {"PlusHex", "+0x10", 16},
    {"HexLargest", "$7FFFFFFF", 2147483647},
    {"HexSignBitAlone", "$80000000", INT32_MIN},
    {"NegatedHexSignBit", "-$80000000", INT32_MIN},
    {"HexAllOnes", "$FFFFFFFF", -1},
    {"NegatedHexAllOnes", "-$FFFFFFFF", 1},
    {"HexLeadingZeros", "$0000000001", 1},
    {"HexNineDigits", "$100000000", std::nullopt},
    {"DollarAlone", "$", std::nullopt},
    {"XAlone", "x", std::nullopt},
    {"ZeroXAlone", "0x", std::nullopt},
    {"TwoZerosBeforeX", "00x5", std::nullopt},
    {"ZeroBeforeDollar", "0$10", std::nullopt},
    {"XInsideDigits", "1x5", std::nullopt},
    {"HexDigitWithoutPrefix", "1A", std::nullopt},
    {"TrailingLetters", "12abc", std::nullopt},
    {"Exponent", "1e3", std::nullopt},
    {"Comma", "1,0", std::nullopt},
    {"Point", "1.0", std::nullopt},
    {"NotAHexDigit", "$G", std::nullopt},
    {"BlankAfterDollar", "$ 1", std::nullopt},
    {"SignAfterDollar", "$-5", std::nullopt},
    {"LeadingTab", "\t5", std::nullopt},
    {"CyrillicLetter", "1\xD0\x90", std::nullopt},  // U+0410 in UTF-8
};

void PrintTo(const IntegerCase& c, std::ostream* os) { *os << c.name; }

class TextToIntegerTest : public TableTestWithParam<IntegerCase> {};

TEST_P(TextToIntegerTest, ReadsOrRefusesWithTheWholeText) {
  const IntegerCase& c = GetParam();
  if (c.value) {
    int32_t n = 0;
    ASSERT_EQ(FailureOf([&] { n = TextToInteger(c.text); }), "") << "text \"" << c.text << "\"";
    EXPECT_EQ(n, *c.value) << "text \"" << c.text << "\"";
  } else {
    EXPECT_EQ(FailureOf([&] { (void)TextToInteger(c.text); }), NotAnIntegerMessage(c.text));
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, TextToIntegerTest, ::testing::ValuesIn(kIntegerCases), NameOfCase());

}  // namespace
