// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// 2^f - 1 in software is the exact value rounded once: checked against MPFR's
// correctly rounded exp2m1 on edge and seeded random f over the whole domain
// |f| <= 1, denormals included, and on f chosen so close to a rounding
// midpoint that the first attempt cannot decide.
#include <gmp.h>
#include <gtest/gtest.h>
#include <mpfr.h>

#include "correctly_rounded.h"
#include "operand_generator.h"
#include "software_arithmetic/software_arithmetic.h"

namespace arithmetic_test {
namespace {

constexpr int64_t kDefaultRandomCases = 200'000;
constexpr int kFailuresShown = 10;

struct Software {
  Extended value;
  uint16_t flags;
};

Software SoftwareResult(Extended f) {
  software::SetRaisedFlags(0);
  const Extended value = software::TwoToThePowerMinusOne(f);
  return {value, software::RaisedFlags()};
}

class TwoToThePowerMinusOneTest : public ::testing::Test {
 protected:
  bool Check(Extended f) {
    const CorrectlyRounded expected = CorrectlyRoundedTwoToThePowerMinusOne(f);
    const Software actual = SoftwareResult(f);
    if (SameBytes(actual.value, expected.value) && actual.flags == expected.flags) return true;
    ADD_FAILURE() << "2^f - 1 for f = " << Hex(f) << ": software " << Hex(actual.value) << " "
                  << FlagNames(actual.flags) << ", correctly rounded " << Hex(expected.value) << " "
                  << FlagNames(expected.flags) << "\n  POISSON_TEST_SEED=" << Seed();
    return ++failures_ < kFailuresShown;
  }

 private:
  int failures_ = 0;
};

// Every edge operand within the domain (finite, |f| <= 1).
TEST_F(TwoToThePowerMinusOneTest, EdgeOperandsAreCorrectlyRounded) {
  for (Extended f : EdgeOperands()) {
    const int field = f.sign_exponent & 0x7FFF;
    const bool finite = field != 0x7FFF && (field == 0 || (f.significand & kIntegerBit) != 0);
    const bool in_domain = field < kBias || (field == kBias && f.significand == kIntegerBit);
    if (finite && in_domain && !Check(f)) return;
  }
}

// f of every size: mostly in [2^-70, 1), where all terms of the series
// count, and down to the smallest denormal.
TEST_F(TwoToThePowerMinusOneTest, RandomOperandsAreCorrectlyRounded) {
  RandomOperands random(7);
  const int64_t cases = RandomCases(kDefaultRandomCases) / 2;
  for (int64_t i = 0; i < cases; ++i) {
    const int field =
        random.OneIn(4) ? static_cast<int>(random.Below(kBias)) : kBias - 1 - static_cast<int>(random.Below(70));
    uint64_t significand = random.Significand();
    significand = field == 0 ? significand & ~kIntegerBit : significand | kIntegerBit;
    if (!Check(Make(random.OneIn(2), field, significand))) return;
  }
}

// Where a 64-bit M makes M ln 2 nearly a midpoint between two 64-bit
// values, 2^f - 1 for the tiny f = M x 2^-16300 is that close to a midpoint
// too (the series' further terms are 2^-16000 smaller): a denominator q of
// a (semi)convergent p/q of 2 ln 2 with p odd puts q ln 2 near p/2; of 4 ln 2,
// near p/4. Within 2^-62 of one unit, such f are far too close for the first
// attempt with two words, and need the next.
TEST_F(TwoToThePowerMinusOneTest, NearMidpointsTheRoundingIsStillRight) {
  mpfr_t ln2, constant, c, rest;
  mpfr_inits2(1024, ln2, constant, c, rest, static_cast<mpfr_ptr>(nullptr));
  mpfr_const_log2(ln2, MPFR_RNDN);
  // M ln 2 >= 2^63 keeps whole units (midpoints at halves), below it halves
  // (midpoints at quarters): the range of M for each multiplier.
  mpz_t lowest, highest, a, p0, q0, p1, q1, p, q;
  mpz_inits(lowest, highest, a, p0, q0, p1, q1, p, q, nullptr);
  int checked = 0;
  mpz_t boundary;  // the least M with M ln 2 >= 2^63
  mpz_init(boundary);
  mpfr_ui_div(c, 1, ln2, MPFR_RNDU);
  mpfr_mul_2ui(c, c, 63, MPFR_RNDU);
  mpfr_get_z(boundary, c, MPFR_RNDU);
  for (unsigned multiplier : {2u, 4u}) {
    if (multiplier == 2) {
      mpz_set(lowest, boundary);
      mpz_ui_pow_ui(highest, 2, 64);
    } else {
      mpz_ui_pow_ui(lowest, 2, 63);
      mpz_set(highest, boundary);
    }
    mpfr_mul_ui(constant, ln2, multiplier, MPFR_RNDN);
    mpfr_set(c, constant, MPFR_RNDN);  // its continued fraction: a, then c := 1 / (c - a)
    mpz_set_ui(p0, 0);
    mpz_set_ui(q0, 1);
    mpz_set_ui(p1, 1);
    mpz_set_ui(q1, 0);
    for (int k = 0; k < 100 && mpz_cmp(q1, highest) < 0; ++k) {
      mpfr_get_z(a, c, MPFR_RNDD);
      mpfr_sub_z(rest, c, a, MPFR_RNDN);
      // The semiconvergents (t p1 + p0) / (t q1 + q0), t = 1 ... a; t = a
      // is the convergent.
      for (unsigned long t = 1; mpz_cmp_ui(a, t) >= 0 && t <= 100000; ++t) {
        mpz_mul_ui(p, p1, t);
        mpz_add(p, p, p0);
        mpz_mul_ui(q, q1, t);
        mpz_add(q, q, q0);
        if (mpz_cmp(q, lowest) < 0 || mpz_cmp(q, highest) >= 0 || mpz_even_p(p)) continue;
        // Close enough? |q x constant - p| below 2^-60.
        mpfr_t error;
        mpfr_init2(error, 1024);
        mpfr_mul_z(error, constant, q, MPFR_RNDN);
        mpfr_sub_z(error, error, p, MPFR_RNDN);
        const bool close = mpfr_zero_p(error) || mpfr_get_exp(error) <= -60;
        mpfr_clear(error);
        if (!close) continue;
        ++checked;
        const uint64_t m = mpz_get_ui(q);
        if (!Check(Make(false, kBias - 16300 + 63, m)) || !Check(Make(true, kBias - 16300 + 63, m))) return;
      }
      mpz_mul(p, a, p1);
      mpz_add(p, p, p0);
      mpz_set(p0, p1);
      mpz_set(p1, p);
      mpz_mul(q, a, q1);
      mpz_add(q, q, q0);
      mpz_set(q0, q1);
      mpz_set(q1, q);
      mpfr_ui_div(c, 1, rest, MPFR_RNDN);
    }
  }
  EXPECT_GE(checked, 2) << "fewer 64-bit near-midpoint cases than known";
  mpz_clears(boundary, lowest, highest, a, p0, q0, p1, q1, p, q, nullptr);
  mpfr_clears(ln2, constant, c, rest, static_cast<mpfr_ptr>(nullptr));
}

}  // namespace
}  // namespace arithmetic_test
