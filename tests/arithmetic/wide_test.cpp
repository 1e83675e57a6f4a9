// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// The portable forms of the wide products and quotients, held against the
// compiler's 128-bit arithmetic.
#include "wide.h"

#include <gtest/gtest.h>

#include "operand_generator.h"

namespace arithmetic_test {
namespace {

using software::wide::Pair;

TEST(WideTest, PortableFormsAgreeWithTheCompilers) {
  RandomOperands random(11);
  const uint64_t edges[] = {
      0, 1, 2, 0xFFFFFFFF, 0x100000000, 0x8000000000000000, 0xFFFFFFFFFFFFFFFF, 0x80000000FFFFFFFF, 0xFFFFFFFF00000000};
  std::vector<uint64_t> values(std::begin(edges), std::end(edges));
  for (int i = 0; i < 200; ++i) values.push_back(random.Significand() >> random.Below(64));
  for (uint64_t a : values) {
    for (uint64_t b : values) {
      const unsigned __int128 product = static_cast<unsigned __int128>(a) * b;
      const Pair p = software::wide::PortableMultiply(a, b);
      ASSERT_EQ(p.high, static_cast<uint64_t>(product >> 64)) << a << " x " << b;
      ASSERT_EQ(p.low, static_cast<uint64_t>(product)) << a << " x " << b;
      if (b == 0) continue;
      // A dividend whose quotient fits: high below the divisor.
      const uint64_t high = a % b;
      const uint64_t low = random.Bits();
      const unsigned __int128 n = (static_cast<unsigned __int128>(high) << 64) | low;
      const Pair d = software::wide::PortableDivide(high, low, b);
      ASSERT_EQ(d.high, static_cast<uint64_t>(n / b)) << high << ":" << low << " / " << b;
      ASSERT_EQ(d.low, static_cast<uint64_t>(n % b)) << high << ":" << low << " / " << b;
    }
  }
}

}  // namespace
}  // namespace arithmetic_test
