// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// The exact rows against the oracle's texts (exact_oracle.py, Python's
// decimal and fractions): values within 10^-40 of a halfway point, one and a
// thousand digits, means from 10^-45 to 10^15 and negative ones, tails down
// to 10^-4000 and up to 1 - 10^-31, the mark ','; and the refusals.
#include <string>

#include "exact/exact.h"
#include "exact_test_support.h"

namespace {

// One row case. Rows start at first_k, and the row numbered k, written with digits digits, is
// compared with the oracle's text.
struct RowCase {
  const char* name;
  const char* a;
  char mark;
  int digits;
  bool cumulative;
  int64_t first_k;
  int64_t k;
  const char* row;
};

const RowCase kRowCases[] = {
#include "expected_rows.inc"
};

class ExactRowsTest : public WithDecimalMark<RowCase> {};

TEST_P(ExactRowsTest, RowIsTheOraclesRounding) {
  const RowCase& c = GetParam();
  SetMark(c.mark);
  // Passes k in the place where the program passes M, the last row, with first_k as the row the
  // rows start from.
  ExactRows rows(ReadExactDecimal(c.a), c.digits, c.cumulative, c.k, c.first_k);
  // Skips the rows before k, so the next call yields row k, which the ASSERT below checks.
  for (int64_t k = c.first_k; k < c.k; ++k) rows.Next();
  const ExactRow& row = rows.Next();
  ASSERT_EQ(row.k, c.k);
  std::string text;
  // The text is written with the case's mark, the same one set for reading a.
  AppendRowText(text, row, c.cumulative, c.mark);
  EXPECT_EQ(text, c.row);
}

INSTANTIATE_TEST_SUITE_P(Oracle, ExactRowsTest, ::testing::ValuesIn(kRowCases), CaseName());

// ---------------------------------------------------------------------------

enum class Refusal { kNone, kDigits, kMean, kNegative };

struct RefusalCase {
  const char* name;
  const char* a;
  int digits;
  bool cumulative;
  Refusal refusal;
};

// The texts here are read with ',' as the mark, so "1000000000000000,1" is 10^15 + 0.1. A
// magnitude of exactly 10^15 passes in both signs and anything beyond it is refused. Zero and 1001
// digits are refused.
const RefusalCase kRefusalCases[] = {
    {"NoDigits", "1", 0, false, Refusal::kDigits},
    {"ThousandAndOneDigits", "1", 1001, false, Refusal::kDigits},
    {"LargestMean", "1E15", 5, true, Refusal::kNone},
    {"LargestNegativeMean", "-1000000000000000", 5, false, Refusal::kNone},
    {"JustAboveTheLargestMean", "1000000000000000,1", 5, false, Refusal::kMean},
    {"TwiceTheLargestMean", "2E15", 5, false, Refusal::kMean},
    {"LargestExtendedMean", "1E4932", 5, false, Refusal::kMean},
    {"NegativeBeyondTheBound", "-1E16", 5, false, Refusal::kMean},
    {"NegativeMeanHasNoSums", "-1", 5, true, Refusal::kNegative},
    {"NegativeMeanHasTerms", "-1", 5, false, Refusal::kNone},
};

class RefusalTest : public WithDecimalMark<RefusalCase> {};

TEST_P(RefusalTest, RefusesWithItsOwnError) {
  const RefusalCase& c = GetParam();
  SetMark(',');
  const ExactDecimal a = ReadExactDecimal(c.a);
  // Builds and drops a one-row ExactRows without calling Next, so only the constructor's checks
  // are exercised.
  const auto make = [&] { ExactRows rows(a, c.digits, c.cumulative, 1); };
  switch (c.refusal) {
    case Refusal::kNone:
      EXPECT_NO_THROW(make());
      break;
    case Refusal::kDigits:
      EXPECT_THROW(make(), EDigitsOutOfRange);
      break;
    case Refusal::kMean:
      EXPECT_THROW(make(), EMeanOutOfRange);
      break;
    // A negative mean is refused only for cumulative rows, while its terms are accepted, as the
    // kNone case shows.
    case Refusal::kNegative:
      EXPECT_THROW(make(), ENegativeMean);
      break;
  }
}

INSTANTIATE_TEST_SUITE_P(Arguments, RefusalTest, ::testing::ValuesIn(kRefusalCases), CaseName());

}  // namespace
