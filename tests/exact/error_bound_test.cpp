// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// The error bounds the method rests on hold: a term or tail computed at a few
// bits lies within its stated radius of the value computed by plain formulas
// at hundreds of bits more.
#include <cstdint>
#include <string>
#include <vector>

#include "exact/exact.h"
#include "exact_test_support.h"
#include "poisson_terms.h"

namespace {

constexpr mpfr_prec_t kReferenceBits = 600;

// a^k e^-a / k! by the plain formula: MPFR's power, exponential and factorial
// for small k, the logarithms for large, all at kReferenceBits.
void ReferenceTerm(const ExactDecimal& a, uint64_t k, mpfr_ptr out) {
  BigFloat x(kReferenceBits), y(kReferenceBits);
  SetDecimal(x.get(), a, MPFR_RNDN);
  if (k <= 3000) {
    mpfr_pow_ui(out, x.get(), k, MPFR_RNDN);
    mpfr_neg(y.get(), x.get(), MPFR_RNDN);
    mpfr_exp(y.get(), y.get(), MPFR_RNDN);
    mpfr_mul(out, out, y.get(), MPFR_RNDN);
    mpfr_fac_ui(y.get(), k, MPFR_RNDN);
    mpfr_div(out, out, y.get(), MPFR_RNDN);
    return;
  }
  mpfr_abs(y.get(), x.get(), MPFR_RNDN);
  mpfr_log(y.get(), y.get(), MPFR_RNDN);
  mpfr_mul_ui(y.get(), y.get(), k, MPFR_RNDN);
  mpfr_sub(y.get(), y.get(), x.get(), MPFR_RNDN);
  mpfr_set_ui(x.get(), k, MPFR_RNDN);
  mpfr_add_ui(x.get(), x.get(), 1, MPFR_RNDN);
  mpfr_lngamma(x.get(), x.get(), MPFR_RNDN);
  mpfr_sub(y.get(), y.get(), x.get(), MPFR_RNDN);
  mpfr_exp(out, y.get(), MPFR_RNDN);
  if (a.negative && (k & 1) != 0) mpfr_neg(out, out, MPFR_RNDN);
}

// P(X <= k) and P(X > k): the smaller summed term by term from P(X = k),
// down or up, until the terms are 2^-kReferenceBits of the sum; the other as
// 1 minus it, where kReferenceBits leave hundreds of bits to spare.
void ReferenceTails(const ExactDecimal& a, uint64_t k, mpfr_ptr lower, mpfr_ptr upper) {
  BigFloat x(kReferenceBits), t(kReferenceBits);
  SetDecimal(x.get(), a, MPFR_RNDN);
  ReferenceTerm(a, k, t.get());
  if (mpfr_cmp_ui(x.get(), k + 1) > 0) {
    mpfr_set(lower, t.get(), MPFR_RNDN);
    for (uint64_t j = k; j > 0; --j) {
      mpfr_mul_ui(t.get(), t.get(), j, MPFR_RNDN);
      mpfr_div(t.get(), t.get(), x.get(), MPFR_RNDN);
      mpfr_add(lower, lower, t.get(), MPFR_RNDN);
      if (mpfr_get_exp(t.get()) < mpfr_get_exp(lower) - kReferenceBits) break;
    }
    mpfr_ui_sub(upper, 1, lower, MPFR_RNDN);
    return;
  }
  mpfr_set_zero(upper, 1);
  for (uint64_t j = k + 1;; ++j) {
    mpfr_mul(t.get(), t.get(), x.get(), MPFR_RNDN);
    mpfr_div_ui(t.get(), t.get(), j, MPFR_RNDN);
    mpfr_add(upper, upper, t.get(), MPFR_RNDN);
    if (mpfr_get_exp(t.get()) < mpfr_get_exp(upper) - kReferenceBits) break;
  }
  mpfr_ui_sub(lower, 1, upper, MPFR_RNDN);
}

// |value - reference| <= radius x 2^-p x |value|, p being value's precision.
::testing::AssertionResult WithinRadius(mpfr_srcptr value, Radius radius, mpfr_srcptr reference) {
  BigFloat difference(kReferenceBits), bound(kReferenceBits);
  mpfr_sub(difference.get(), value, reference, MPFR_RNDN);
  mpfr_abs(difference.get(), difference.get(), MPFR_RNDN);
  mpfr_abs(bound.get(), value, MPFR_RNDN);
  mpfr_mul_d(bound.get(), bound.get(), radius, MPFR_RNDN);
  mpfr_mul_2si(bound.get(), bound.get(), -static_cast<long>(mpfr_get_prec(value)), MPFR_RNDN);
  if (mpfr_cmp(difference.get(), bound.get()) <= 0) return ::testing::AssertionSuccess();
  mpfr_div(difference.get(), difference.get(), bound.get(), MPFR_RNDN);
  return ::testing::AssertionFailure() << "the error is " << mpfr_get_d(difference.get(), MPFR_RNDN)
                                       << " times the bound";
}

struct BoundCase {
  const char* name;
  const char* a;
  uint64_t k;
  mpfr_prec_t precision;
  bool tails;
};

const BoundCase kBoundCases[] = {
    {"SmallMean", "0.1", 5, 24, true},
    {"MeanOfSevenAndAHalf", "7.5", 3, 24, true},
    {"LastFactorialByProduct", "7.5", 2000, 24, true},
    {"FirstFactorialByLogarithms", "7.5", 2001, 24, true},
    {"MillionFirstRow", "1E6", 1, 24, true},
    {"MillionAtTheMean", "1E6", 1000000, 24, true},
    {"MillionAboveTheMean", "1E6", 1004000, 40, true},
    {"LargestMean", "1E15", 1, 24, false},
    {"LargestMeanAtTheMean", "1E15", 1000000000000000, 24, false},
    {"NegativeMean", "-11346", 7, 53, false},
    {"NegativeMeanFarOut", "-11346", 30000, 53, false},
    {"TinyMean", "1E-40", 3, 24, true},
    {"ManyDigitsInTheMean", "3.14159265358979323846264338327950288419716939937510", 40, 30, true},
    {"LargestK", "5", 2147483647, 24, true},
};

class ErrorBoundTest : public ::testing::TestWithParam<BoundCase> {};

TEST_P(ErrorBoundTest, TermWithinItsRadius) {
  const BoundCase& c = GetParam();
  WidenExponentRange();
  const ExactDecimal a = ReadExactDecimal(c.a);
  const Counted t = DirectTerm(a, c.k, c.precision);
  BigFloat reference(kReferenceBits);
  ReferenceTerm(a, c.k, reference.get());
  EXPECT_TRUE(WithinRadius(t.value.get(), RadiusOfRoundings(t.count, c.precision), reference.get()));
}

INSTANTIATE_TEST_SUITE_P(Cases, ErrorBoundTest, ::testing::ValuesIn(kBoundCases), CaseName());

// The tails where the law has them (a >= 0) and the reference sums them in
// reasonable time.
class TailBoundTest : public ::testing::TestWithParam<BoundCase> {};

std::vector<BoundCase> CasesWithTails() {
  std::vector<BoundCase> cases;
  for (const BoundCase& c : kBoundCases)
    if (c.tails) cases.push_back(c);
  return cases;
}

TEST_P(TailBoundTest, TailsWithinTheirRadii) {
  const BoundCase& c = GetParam();
  WidenExponentRange();
  const ExactDecimal a = ReadExactDecimal(c.a);
  Tails tails(c.precision);
  DirectTails(a, c.k, tails);
  BigFloat lower(kReferenceBits), upper(kReferenceBits);
  ReferenceTails(a, c.k, lower.get(), upper.get());
  EXPECT_TRUE(WithinRadius(tails.lower.value.get(), tails.lower.radius, lower.get())) << "P(X <= k)";
  EXPECT_TRUE(WithinRadius(tails.upper.value.get(), tails.upper.radius, upper.get())) << "P(X > k)";
}

INSTANTIATE_TEST_SUITE_P(Cases, TailBoundTest, ::testing::ValuesIn(CasesWithTails()), CaseName());

// The recurrence over many rows at 24 bits, each row within its radius of the
// same recurrence at 600 bits. With a = 0.7, which no binary number is, a~'s
// rounding errs the same way in every row.
struct RecurrenceCase {
  const char* name;
  const char* a;
  uint64_t first_k;
  uint64_t rows;
};

const RecurrenceCase kRecurrenceCases[] = {
    {"InexactMean", "0.7", 0, 20000},
    {"InexactMeanFromTheMiddle", "1234.567", 1000, 20000},
    {"NegativeMean", "-3.3", 0, 5000},
};

class RecurrenceBoundTest : public ::testing::TestWithParam<RecurrenceCase> {};

TEST_P(RecurrenceBoundTest, EveryRowWithinItsRadius) {
  const RecurrenceCase& c = GetParam();
  WidenExponentRange();
  const ExactDecimal a = ReadExactDecimal(c.a);
  constexpr mpfr_prec_t kBits = 24;
  TermRecurrence recurrence(a, c.first_k, kBits);
  BigFloat reference(kReferenceBits), a_reference(kReferenceBits);
  ReferenceTerm(a, c.first_k, reference.get());
  SetDecimal(a_reference.get(), a, MPFR_RNDN);
  for (uint64_t i = 0; i < c.rows; ++i) {
    recurrence.Step();
    mpfr_mul(reference.get(), reference.get(), a_reference.get(), MPFR_RNDN);
    mpfr_div_ui(reference.get(), reference.get(), recurrence.K(), MPFR_RNDN);
    const Counted& t = recurrence.Term();
    ASSERT_TRUE(WithinRadius(t.value.get(), RadiusOfRoundings(t.count, kBits), reference.get()))
        << "k = " << recurrence.K();
  }
}

INSTANTIATE_TEST_SUITE_P(Runs, RecurrenceBoundTest, ::testing::ValuesIn(kRecurrenceCases), CaseName());

}  // namespace
