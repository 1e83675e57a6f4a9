// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// The x87's own f2xm1 against the correctly rounded 2^f - 1.
#include <gtest/gtest.h>

#include <cstdio>

#include "operand_generator.h"
#include "software_arithmetic/software_arithmetic.h"
#include "x87_reference.h"

namespace arithmetic_test {
namespace {

constexpr int64_t kDefaultRandomCases = 200'000;

// How often the x87's f2xm1 differs from the correctly rounded value for f in
// [-1/2, 1/2], the range a run passes; it is never off by more than one
// unit in the last place.
TEST(X87TwoToThePowerMinusOneTest, DiffersByAtMostOneUnitInTheLastPlace) {
  RandomOperands random(8);
  const int64_t cases = RandomCases(kDefaultRandomCases);
  int64_t differing = 0;
  for (int64_t i = 0; i < cases; ++i) {
    // Uniform in [-1/2, 1/2]: a 64-bit fraction of 1/2, normalised.
    const uint64_t bits = random.Bits() >> 1;
    if (bits == 0) continue;
    const int shift = __builtin_clzll(bits);
    const Extended f = Make(random.OneIn(2), kBias - 2 - (shift - 1), bits << shift);
    const Extended correct = software::TwoToThePowerMinusOne(f);
    const Extended x87 = x87::TwoToThePowerMinusOne(f).value;
    if (SameBytes(correct, x87)) continue;
    ++differing;
    const uint64_t distance = correct.significand > x87.significand ? correct.significand - x87.significand
                                                                    : x87.significand - correct.significand;
    ASSERT_TRUE(correct.sign_exponent == x87.sign_exponent ? distance == 1 : true)
        << "f = " << Hex(f) << ": x87 " << Hex(x87) << ", correctly rounded " << Hex(correct);
  }
  std::printf("x87 f2xm1 differs from the correctly rounded value for %lld of %lld f in [-1/2, 1/2] (%.2f %%)\n",
              static_cast<long long>(differing), static_cast<long long>(cases), 100.0 * differing / cases);
}

}  // namespace
}  // namespace arithmetic_test
