// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// The quantile against the oracle's (exact_oracle.py): P = 0 and 1, thirty
// nines, P within 10^-36 above and below a cumulative value (and within
// 10^-66 of one near 1), at a = 1 and a = 10^6; and the refusals.
#include <cstdint>
#include <optional>

#include "exact/exact.h"
#include "exact_test_support.h"

namespace {

// One oracle case. The probability and a are texts read with ReadExactDecimal under mark, and k of
// -1 stands for a quantile with no value, which the exact-rows program prints as "inf".
struct QuantileCase {
  const char* name;
  const char* probability;
  const char* a;
  char mark;
  int64_t k;  // -1: none
};

// The cases are the initializers generated in expected_quantiles.inc.
const QuantileCase kQuantileCases[] = {
#include "expected_quantiles.inc"
};

class QuantileTest : public WithDecimalMark<QuantileCase> {};

TEST_P(QuantileTest, IsTheOraclesQuantile) {
  const QuantileCase& c = GetParam();
  // The mark is set before reading, since ReadExactDecimal reads with the process-wide mark, and
  // TearDown puts back '.'.
  SetMark(c.mark);
  const std::optional<uint64_t> k = PoissonQuantile(ReadExactDecimal(c.probability), ReadExactDecimal(c.a));
  if (c.k < 0) {
    // The streamed message is built only when the expectation fails, that is when k holds a value,
    // so *k is never read on an empty optional.
    EXPECT_FALSE(k.has_value()) << *k;
  } else {
    // ASSERT stops the case here, so the dereference below runs only on a value.
    ASSERT_TRUE(k.has_value());
    EXPECT_EQ(*k, static_cast<uint64_t>(c.k));
  }
}

INSTANTIATE_TEST_SUITE_P(Oracle, QuantileTest, ::testing::ValuesIn(kQuantileCases), CaseName());

enum class Refusal { kNegativeMean, kProbability, kMean };

struct RefusalCase {
  const char* name;
  const char* probability;
  const char* a;
  Refusal refusal;
};

// These texts rely on the default mark '.', since this suite does not set one. The case just above
// one exceeds 1 by only 10^-31 and is still refused, so the range check compares the exact value.
const RefusalCase kRefusalCases[] = {
    {"NegativeMean", "0.5", "-1", Refusal::kNegativeMean},
    {"NegativeProbability", "-0.1", "1", Refusal::kProbability},
    {"ProbabilityAboveOne", "1.5", "1", Refusal::kProbability},
    {"ProbabilityJustAboveOne", "1.0000000000000000000000000000001", "1", Refusal::kProbability},
    {"ProbabilityTen", "1E1", "1", Refusal::kProbability},
    {"MeanBeyondTheBound", "0.5", "2E15", Refusal::kMean},
};

class QuantileRefusalTest : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(QuantileRefusalTest, RefusesWithItsOwnError) {
  const RefusalCase& c = GetParam();
  const ExactDecimal p = ReadExactDecimal(c.probability);
  const ExactDecimal a = ReadExactDecimal(c.a);
  switch (c.refusal) {
    case Refusal::kNegativeMean:
      EXPECT_THROW(PoissonQuantile(p, a), ENegativeMean);
      break;
    case Refusal::kProbability:
      EXPECT_THROW(PoissonQuantile(p, a), EProbabilityOutOfRange);
      break;
    case Refusal::kMean:
      EXPECT_THROW(PoissonQuantile(p, a), EMeanOutOfRange);
      break;
  }
}

INSTANTIATE_TEST_SUITE_P(Arguments, QuantileRefusalTest, ::testing::ValuesIn(kRefusalCases), CaseName());

}  // namespace
