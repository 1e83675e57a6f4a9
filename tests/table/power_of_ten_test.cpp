// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// The factors of ScaleByPowerOfTen. Every table entry is proved to be the
// Extended value nearest to its power of ten by exact integer arithmetic,
// so that no compiler's reading of a decimal literal is trusted.

#include <gmpxx.h>

#include "power_of_ten.h"
#include "table_test_support.h"

namespace {

// 10^n rounded to a 64-bit significand, ties to even. Only n >= 0: the
// tables hold no negative powers.
ExtendedFields NearestToPowerOfTen(unsigned n) {
  mpz_class exact;
  mpz_ui_pow_ui(exact.get_mpz_t(), 10, n);
  const long bits = static_cast<long>(mpz_sizeinbase(exact.get_mpz_t(), 2));
  long power = bits - 64;  // of the significand's last bit
  mpz_class significand = exact;
  if (power > 0) {
    mpz_class rest;
    mpz_fdiv_q_2exp(significand.get_mpz_t(), exact.get_mpz_t(), power);
    mpz_fdiv_r_2exp(rest.get_mpz_t(), exact.get_mpz_t(), power);
    mpz_class half;
    mpz_ui_pow_ui(half.get_mpz_t(), 2, power - 1);
    if (rest > half || (rest == half && mpz_odd_p(significand.get_mpz_t()))) ++significand;
    if (mpz_sizeinbase(significand.get_mpz_t(), 2) > 64) {
      significand >>= 1;
      ++power;
    }
  } else {
    significand <<= -power;
  }
  static_assert(sizeof(unsigned long) == sizeof(uint64_t));
  return {false, static_cast<uint16_t>(power + 63 + kExponentBias), significand.get_ui()};
}

void ExpectNearest(const Extended* table, int size, unsigned step) {
  for (int i = 0; i < size; ++i) {
    const unsigned n = step * static_cast<unsigned>(i);
    EXPECT_EQ(FieldsOf(table[i]), NearestToPowerOfTen(n)) << "entry " << i << ", 10^" << n;
  }
}

// The helper itself, against values the reader's tables quote.
TEST(NearestToPowerOfTen, MatchesKnownRoundings) {
  EXPECT_EQ(NearestToPowerOfTen(0), Bits(false, 1, 0));
  EXPECT_EQ(NearestToPowerOfTen(27), Bits(false, 7450580596923828125u, 27));  // 5^27 x 2^27
  EXPECT_EQ(NearestToPowerOfTen(33), Bits(false, 0xC5371912364CE305, 46));
  EXPECT_EQ(NearestToPowerOfTen(4932), Bits(false, 0xD72CB2A95C7EF6CD, 16320));
}

TEST(PowerOfTenTables, EveryEntryIsTheNearestExtendedValue) {
  {
    SCOPED_TRACE("kTenToThe");
    ExpectNearest(kTenToThe, 32, 1);
  }
  {
    SCOPED_TRACE("kTenToThe32Times");
    ExpectNearest(kTenToThe32Times, 16, 32);
  }
  {
    SCOPED_TRACE("kTenToThe512Times");
    ExpectNearest(kTenToThe512Times, 10, 512);
  }
}

// ---------------------------------------------------------------------------
// ScaleByPowerOfTen rounds after each of its (up to three) factors, smallest
// first, so its result may differ from the nearest value; the expected
// patterns follow that order exactly (derived with Python fractions).

struct ScaleCase {
  const char* name;
  ExtendedFields x;
  int n;
  ExtendedFields result;
};

void PrintTo(const ScaleCase& c, std::ostream* os) { *os << c.name; }

const ScaleCase kScaleCases[] = {
    {"ZeroPowerKeepsSubnormal", kSmallestSubnormal, 0, kSmallestSubnormal},
    {"ZeroPowerKeepsNegative", Bits(true, 0xCCCCCCCCCCCCCCCD, -67), 0, Bits(true, 0xCCCCCCCCCCCCCCCD, -67)},
    {"ExactPower", Bits(false, 1, 0), 27, Bits(false, 7450580596923828125u, 27)},
    // 10 x 10^32: one above the nearest to 10^33.
    {"TenToThe33", Bits(false, 1, 0), 33, Bits(false, 0xC5371912364CE306, 46)},
    {"TenToTheMinus30", Bits(false, 1, 0), -30, Bits(false, 0xA2425FF75E14FC31, -163)},
    // 10^8 x 10^480 x 10^512; the nearest to 10^1000 ends in ...AC05.
    {"TenToThe1000", Bits(false, 1, 0), 1000, Bits(false, 0xF38DB1F9DD3DAC06, 3258)},
    {"TenToTheMinus1000", Bits(false, 1, 0), -1000, Bits(false, 0x868A9188A89E1467, -3385)},
    {"SmallestNormalUpByAllThree", kSmallestNormal, 4949, Bits(false, 0x954EAFFC4AF230D4, -5)},
    {"LargestDownByAllThree", kLargestFinite, -4914, Bits(false, 0x841633EEB6E594A9, -3)},
    {"UpperLimit", Bits(false, 1, 0), 5120, kPlusInfinity},
    {"LowerLimit", Bits(false, 1, 0), -5120, kPlusZero},
};

class ScaleByPowerOfTenTest : public TableTestWithParam<ScaleCase> {};

TEST_P(ScaleByPowerOfTenTest, RoundsAfterEachFactor) {
  const ScaleCase& c = GetParam();
  EXPECT_EQ(FieldsOf(ScaleByPowerOfTen(ExtendedFrom(c.x), c.n)), c.result);
}

INSTANTIATE_TEST_SUITE_P(Cases, ScaleByPowerOfTenTest, ::testing::ValuesIn(kScaleCases), NameOfCase());

}  // namespace
