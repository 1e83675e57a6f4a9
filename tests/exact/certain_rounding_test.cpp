// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// The test that decides a rounding: certain only when no value within the
// error bound lies on the other side of a halfway point.
#include <optional>
#include <string>

#include "certain_rounding.h"
#include "exact_test_support.h"

namespace {

struct RoundingCase {
  const char* name;
  const char* value;  // read to `precision` bits, to nearest
  mpfr_prec_t precision;
  Radius radius;
  int digits;
  std::optional<RoundedDecimal> rounded;  // none: not certain
};

const RoundingCase kRoundingCases[] = {
    {"ClearlyDown", "0.12344", 64, 1, 4, RoundedDecimal{false, "1234", -1}},
    {"ClearlyUp", "0.12346", 64, 1, 4, RoundedDecimal{false, "1235", -1}},
    {"Negative", "-2.5001", 64, 1, 2, RoundedDecimal{true, "25", 0}},
    // 0.125 is a binary number: on the halfway point even with no error.
    {"OnTheHalfwayPoint", "0.125", 64, 0, 2, std::nullopt},
    // About 10^-19 below it, at 64 bits 15 x 2^-67 below: beyond an error of
    // 2^-64 of the value (2^-67), within one of 32 times that.
    {"BelowTheHalfwayPointBeyondTheError", "0.1249999999999999999", 64, 1, 2, RoundedDecimal{false, "12", -1}},
    {"BelowTheHalfwayPointWithinTheError", "0.1249999999999999999", 64, 32, 2, std::nullopt},
    {"AboveTheHalfwayPointBeyondTheError", "0.1250000000000000001", 64, 1, 2, RoundedDecimal{false, "13", -1}},
    {"AboveTheHalfwayPointWithinTheError", "0.1250000000000000001", 64, 32, 2, std::nullopt},
    {"CarryIntoTheNextDecade", "9.99951", 64, 1, 4, RoundedDecimal{false, "1000", 1}},
    {"OneDigitCarry", "9.5000001", 64, 1, 1, RoundedDecimal{false, "1", 1}},
    {"HalfwayBelowAPowerOfTen", "9.5", 64, 0, 1, std::nullopt},
    {"FewerBitsThanTheDigits", "0.3", 20, 1, 10, std::nullopt},
    {"NoRoomForTwoGuardDigits", "0.3", 64, 1, 18, std::nullopt},
    {"ExactZero", "0", 64, 0, 3, RoundedDecimal{false, "000", 0}},
    {"FarBelowTheExtendedRange", "3.14159e-1000000", 128, 1, 3, RoundedDecimal{false, "314", -1000000}},
};

class RoundingTest : public ::testing::TestWithParam<RoundingCase> {};

TEST_P(RoundingTest, CertainOnlyWhenTheWholeIntervalRoundsAlike) {
  const RoundingCase& c = GetParam();
  WidenExponentRange();
  BigFloat value(c.precision);
  mpfr_set_str(value.get(), c.value, 10, MPFR_RNDN);
  RoundedDecimal out;
  std::string scratch;
  const bool certain = RoundCertainly(value.get(), c.radius, c.digits, out, scratch);
  ASSERT_EQ(certain, c.rounded.has_value());
  if (!certain) return;
  EXPECT_EQ(out.negative, c.rounded->negative);
  EXPECT_EQ(out.digits, c.rounded->digits);
  EXPECT_EQ(out.exponent, c.rounded->exponent);
}

INSTANTIATE_TEST_SUITE_P(Values, RoundingTest, ::testing::ValuesIn(kRoundingCases), CaseName());

}  // namespace
