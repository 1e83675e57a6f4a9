// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// The tails P(X <= k) and P(X > k), their text and the base-10 logarithms,
// against exact arithmetic:
// - the cases of tails_cases.inc, written by tails_cases.py from Python's
//   decimal arithmetic at 110 digits: every text, and every value within
//   1e-17 of the exact one, from a fresh start at k and along one stream
//   from k = 1;
// - seeded random means and k against MPFR's ln Gamma and the tails' series
//   at 256 bits;
// - texts against the rows' own ScientificText, and the logarithms against
//   MPFR.

#include <gmpxx.h>
#include <mpfr.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <limits>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "table/tails.h"
#include "table_test_support.h"
#include "decimal_scale_support.h"

namespace {

struct ExactTail {
  const char* text;
  const char* digits;   // 30 significant digits, "d.ddd...E<exponent>"
  bool near_boundary;  // within 1e-17 of where the text changes: its text may go either way
};

struct TailCase {
  const char* name;
  uint64_t significand;
  int power;
  int64_t k;
  ExactTail at_most, above;
};

void PrintTo(const TailCase& c, std::ostream* os) { *os << c.name; }

#include "tails_cases.inc"

constexpr double kTailError = 1e-17;

Extended MeanOf(const TailCase& c) { return ExtendedFrom(Bits(false, c.significand, c.power)); }

// A number with `bits` of precision, freed with its scope.
class Number {
 public:
  explicit Number(mpfr_prec_t bits = 256) { mpfr_init2(value_, bits); }
  ~Number() { mpfr_clear(value_); }
  Number(const Number&) = delete;
  Number& operator=(const Number&) = delete;
  mpfr_ptr get() { return value_; }
  operator mpfr_ptr() { return value_; }

 private:
  mpfr_t value_;
};

void SetExtended(mpfr_ptr r, Extended x) {
  const ExtendedFields f = FieldsOf(x);
  const int power = (f.exponent == 0 ? 1 : f.exponent) - kExponentBias - 63;
  mpfr_set_ui_2exp(r, f.significand, power, MPFR_RNDN);  // exact: 64 bits
  if (f.sign) mpfr_neg(r, r, MPFR_RNDN);
}

// A value as significand m in [1, 10) and a decimal exponent.
struct Decimal {
  Number m;
  int64_t exponent = 0;
  bool zero = false;
};

void ReadDigits(const char* text, Decimal& d) {
  const std::string s = text;
  if (s == "0") {
    d.zero = true;
    return;
  }
  const size_t e = s.find('E');
  mpfr_set_str(d.m, s.substr(0, e).c_str(), 10, MPFR_RNDN);
  d.exponent = std::strtoll(s.c_str() + e + 1, nullptr, 10);
}

// |v - exact| / exact.
double RelativeError(ScaledValue v, Decimal& exact) {
  const bool zero = FieldsOf(v.significand).significand == 0;
  if (exact.zero || zero) return exact.zero == zero ? 0.0 : std::numeric_limits<double>::infinity();
  // The significand need not lie in [1, 10): the exponents may differ.
  const int64_t shift = v.exponent - exact.exponent;
  if (shift < -5000 || shift > 5000) return std::numeric_limits<double>::infinity();
  Number ours, power;
  SetExtended(ours, v.significand);
  mpfr_ui_pow_ui(power, 10, static_cast<unsigned long>(shift < 0 ? -shift : shift), MPFR_RNDN);
  if (shift > 0) mpfr_mul(ours, ours, power, MPFR_RNDN);
  if (shift < 0) mpfr_div(ours, ours, power, MPFR_RNDN);
  mpfr_sub(ours, ours, exact.m, MPFR_RNDN);
  mpfr_div(ours, ours, exact.m, MPFR_RNDN);
  return std::fabs(mpfr_get_d(ours, MPFR_RNDN));
}

double RelativeError(ScaledValue v, const char* digits) {
  Decimal exact;
  ReadDigits(digits, exact);
  return RelativeError(v, exact);
}

void ExpectTail(const char* which, ScaledValue value, const ExactTail& exact) {
  if (!exact.near_boundary) {
    EXPECT_EQ(ScaledText(value), exact.text) << which;
  }
  EXPECT_LE(RelativeError(value, exact.digits), kTailError) << which << ": " << ScaledText(value) << " against "
                                                            << exact.digits;
}

class TailsTest : public TableTest {
 protected:
  ProgramFloatingPointMode* mode_ = nullptr;
};

class TailCaseTest : public TableTestWithParam<TailCase> {};

// Each case on its own: a stream that starts at k.
TEST_P(TailCaseTest, StartingAtKGivesTheExactTails) {
  const TailCase& c = GetParam();
  ProgramFloatingPointMode mode;
  Tails tails(MeanOf(c), c.k);
  const TailPair pair = tails.Next();
  ExpectTail("P(X <= k)", pair.at_most, c.at_most);
  ExpectTail("P(X > k)", pair.above, c.above);
  EXPECT_EQ(StatusWord() & kErrorFlags, 0) << "an error flag was raised";
}

INSTANTIATE_TEST_SUITE_P(Cases, TailCaseTest, ::testing::ValuesIn(kTailCases), NameOfCase());

// One stream from k = 1 per mean, its rows checked on the way: the terms
// run through their anchors for a million rows.
TEST_F(TailsTest, OneStreamFromKOneGivesTheExactTailsAllTheWay) {
  std::map<uint64_t, std::vector<const TailCase*>> by_mean;
  for (const TailCase& c : kStreamRows) by_mean[c.significand ^ static_cast<uint64_t>(c.power)].push_back(&c);
  ProgramFloatingPointMode mode;
  for (const auto& [mean, rows] : by_mean) {
    Tails tails(MeanOf(*rows.front()), 1);
    int64_t k = 0;
    for (const TailCase* c : rows) {
      SCOPED_TRACE(c->name);
      TailPair pair;
      while (k < c->k) {
        pair = tails.Next();
        ++k;
      }
      ExpectTail("P(X <= k)", pair.at_most, c->at_most);
      ExpectTail("P(X > k)", pair.above, c->above);
    }
  }
}

// Every row of whole streams against sums of the terms in MPFR at 256 bits:
// the lower tail forward, the upper one backward from where the terms no
// longer count.
TEST_F(TailsTest, EveryRowOfAStreamIsWithinItsBound) {
  struct Stream {
    ExtendedFields a;
    int64_t rows;
  };
  const Stream streams[] = {
      {Bits(false, 1, -1), 200},         // 0.5: every row above the mean
      {Bits(false, 5, 0), 50000},        // 5: near, then far above the mean
      {Bits(false, 1640, 0), 5000},      // e^-a and the first rows just beyond the powers' table
      {Bits(false, 11000, 0), 30248},    // the rows of the non-zero table
      {Bits(false, 20000, 0), 40000},    // rows of zeros, tails of every size
  };
  const mpfr_exp_t emin = mpfr_get_emin();
  mpfr_set_emin(mpfr_get_emin_min());
  ProgramFloatingPointMode mode;
  double worst = 0;
  for (const Stream& stream : streams) {
    const Extended a = ExtendedFrom(stream.a);
    // The terms t_0 ... t_n, n where t_n < 2^-100 t_rows and falling.
    std::deque<Number> terms;
    Number am;
    SetExtended(am, a);
    terms.emplace_back();
    mpfr_neg(terms.back(), am, MPFR_RNDN);
    mpfr_exp(terms.back(), terms.back(), MPFR_RNDN);
    for (int64_t k = 1;; ++k) {
      terms.emplace_back();
      mpfr_mul(terms.back(), terms[k - 1], am, MPFR_RNDN);
      mpfr_div_si(terms.back(), terms.back(), k, MPFR_RNDN);
      if (k > stream.rows && mpfr_cmp_si(am, k) < 0 &&
          mpfr_get_exp(terms.back()) < mpfr_get_exp(terms[stream.rows]) - 100)
        break;
    }
    // Upper tails backward, lower ones forward.
    std::deque<Number> above(static_cast<size_t>(stream.rows) + 1);
    Number sum;
    mpfr_set_ui(sum, 0, MPFR_RNDN);
    for (int64_t j = static_cast<int64_t>(terms.size()) - 1; j > 0; --j) {
      mpfr_add(sum, sum, terms[j], MPFR_RNDN);
      if (j - 1 <= stream.rows) mpfr_set(above[j - 1], sum, MPFR_RNDN);
    }
    mpfr_set_ui(sum, 0, MPFR_RNDN);
    Tails tails(a, 1);
    for (int64_t k = 0; k <= stream.rows; ++k) {
      mpfr_add(sum, sum, terms[k], MPFR_RNDN);
      if (k == 0) continue;
      const TailPair pair = tails.Next();
      const mpfr_ptr exact[2] = {sum, above[k]};
      const ScaledValue ours[2] = {pair.at_most, pair.above};
      for (int i = 0; i < 2; ++i) {
        Number value;
        SetExtended(value, ours[i].significand);
        Number power;  // 10^|exponent| to 256 bits: only its relative error counts
        mpfr_ui_pow_ui(power, 10, static_cast<unsigned long>(std::abs(ours[i].exponent)), MPFR_RNDN);
        if (ours[i].exponent >= 0)
          mpfr_mul(value, value, power, MPFR_RNDN);
        else
          mpfr_div(value, value, power, MPFR_RNDN);
        mpfr_sub(value, value, exact[i], MPFR_RNDN);
        mpfr_div(value, value, exact[i], MPFR_RNDN);
        const double error = std::fabs(mpfr_get_d(value, MPFR_RNDN));
        worst = std::max(worst, error);
        ASSERT_LE(error, kTailError) << (i == 0 ? "P(X <= k)" : "P(X > k)") << ", a = "
                                     << ::testing::PrintToString(stream.a) << ", k = " << k;
      }
    }
  }
  mpfr_set_emin(emin);
  std::ostringstream text;
  text << worst;
  RecordProperty("worst_relative_error", text.str());
}

// ---------------------------------------------------------------------------
// Seeded random means and k against MPFR.

uint64_t Seed() {
  const char* text = std::getenv("POISSON_TEST_SEED");
  return text != nullptr && *text != '\0' ? std::strtoull(text, nullptr, 0) : uint64_t{20261216};
}

// The exact tails of the mean a at k, as Decimals, by the series of
// tails_cases.py in MPFR at 256 bits (ln k! from mpfr_lngamma).
void ExactTails(Extended a_value, int64_t k, Decimal& at_most, Decimal& above) {
  Number a, t, log10_t, sum, term, ratio, one;
  SetExtended(a, a_value);
  // ln t_k = -a + k ln a - ln Gamma(k + 1), then to base 10.
  mpfr_log(t, a, MPFR_RNDN);
  mpfr_mul_si(t, t, k, MPFR_RNDN);
  mpfr_sub(t, t, a, MPFR_RNDN);
  Number gamma;
  mpfr_set_si(gamma, k + 1, MPFR_RNDN);
  mpfr_lngamma(gamma, gamma, MPFR_RNDN);
  mpfr_sub(t, t, gamma, MPFR_RNDN);
  Number ln10;
  mpfr_set_ui(ln10, 10, MPFR_RNDN);
  mpfr_log(ln10, ln10, MPFR_RNDN);
  mpfr_div(log10_t, t, ln10, MPFR_RNDN);
  Number floor;
  mpfr_floor(floor, log10_t);
  const int64_t e = mpfr_get_si(floor, MPFR_RNDN);
  mpfr_sub(log10_t, log10_t, floor, MPFR_RNDN);
  mpfr_ui_pow(t, 10, log10_t, MPFR_RNDN);  // t_k = t x 10^e
  // The series of the smaller tail.
  const bool lower = mpfr_cmp_si(a, k) > 0;
  mpfr_set_ui(sum, lower ? 1 : 0, MPFR_RNDN);
  mpfr_set_ui(term, 1, MPFR_RNDN);
  for (int64_t j = lower ? 0 : 1;; ++j) {
    if (lower) {
      if (k - j == 0) break;
      mpfr_set_si(ratio, k - j, MPFR_RNDN);
      mpfr_div(ratio, ratio, a, MPFR_RNDN);
    } else {
      mpfr_set_si(ratio, k + j, MPFR_RNDN);
      mpfr_div(ratio, a, ratio, MPFR_RNDN);
    }
    mpfr_mul(term, term, ratio, MPFR_RNDN);
    mpfr_add(sum, sum, term, MPFR_RNDN);
    if (mpfr_get_exp(term) < mpfr_get_exp(sum) - 220) break;
  }
  mpfr_mul(t, t, sum, MPFR_RNDN);
  Decimal& direct = lower ? at_most : above;
  Decimal& other = lower ? above : at_most;
  // Normalise to [1, 10).
  int64_t shift = 0;
  while (mpfr_cmp_ui(t, 10) >= 0) mpfr_div_ui(t, t, 10, MPFR_RNDN), ++shift;
  while (mpfr_cmp_ui(t, 1) < 0) mpfr_mul_ui(t, t, 10, MPFR_RNDN), --shift;
  mpfr_set(direct.m, t, MPFR_RNDN);
  direct.exponent = e + shift;
  // 1 minus it.
  if (direct.exponent < -70) {
    mpfr_set_ui(other.m, 1, MPFR_RNDN);
    other.exponent = 0;
    return;
  }
  mpfr_set(one, t, MPFR_RNDN);
  for (int64_t i = direct.exponent; i < 0; ++i) mpfr_div_ui(one, one, 10, MPFR_RNDN);
  mpfr_ui_sub(one, 1, one, MPFR_RNDN);
  other.exponent = 0;
  while (mpfr_cmp_ui(one, 1) < 0) mpfr_mul_ui(one, one, 10, MPFR_RNDN), --other.exponent;
  mpfr_set(other.m, one, MPFR_RNDN);
}

// POISSON_TAIL_CASES sets how many (300 by default).
TEST_F(TailsTest, RandomMeansAndKAreWithinTheirBound) {
  const char* count = std::getenv("POISSON_TAIL_CASES");
  const int cases = count != nullptr && *count != '\0' ? std::atoi(count) : 300;
  std::mt19937_64 random(Seed() ^ 0x7A11);
  ProgramFloatingPointMode mode;
  double worst = 0;
  for (int i = 0; i < cases; ++i) {
    // a log-uniform in [1e-3, 3e4], k near the mode or far from it.
    std::uniform_real_distribution<double> exponent(-3, 4.5);
    const Extended a = ExtendedOfDouble(std::pow(10.0, exponent(random)));
    Number am;
    SetExtended(am, a);
    const double ad = mpfr_get_d(am, MPFR_RNDN);
    std::uniform_real_distribution<double> spread(-8, 8);
    int64_t k;
    switch (i % 3) {
      case 0:
        k = static_cast<int64_t>(ad + spread(random) * std::sqrt(ad));
        break;
      case 1:
        k = static_cast<int64_t>(ad * std::pow(10.0, spread(random) / 8));
        break;
      default:
        k = static_cast<int64_t>(std::uniform_real_distribution<double>(1, 100)(random));
    }
    if (k < 1) k = 1;
    Decimal at_most, above;
    ExactTails(a, k, at_most, above);
    Tails tails(a, k);
    const TailPair pair = tails.Next();
    const double errors[2] = {RelativeError(pair.at_most, at_most), RelativeError(pair.above, above)};
    for (double error : errors) {
      worst = std::max(worst, error);
      EXPECT_LE(error, kTailError) << "a = " << ad << " (" << std::hexfloat << ad << std::defaultfloat << "), k = " << k
                                   << ", seed " << Seed();
    }
  }
  std::ostringstream text;
  text << worst;
  RecordProperty("worst_relative_error", text.str());
}

// Every build computes the same bits: the x87 and the software arithmetic,
// and processors without the x87, since every step is one correctly rounded
// operation of the arithmetic, integer code, or double arithmetic of its own.
// The digest of these streams' values (significand bits and exponent of both
// tails, and their logarithms, every row) is the one the x87 build gave when
// it was written; a build that gives another differs from it in some bit.
// (When the method changes on purpose, take the new digest from one build
// and see the others give it too.)
TEST_F(TailsTest, EveryBuildGivesTheSameBits) {
  struct Stream {
    ExtendedFields a;
    int64_t first, rows;
  };
  const Stream streams[] = {
      {Bits(false, 1, -1), 1, 200},                       // 0.5
      {Bits(false, 5, 0), 1, 40000},                      // 5: near, then far above the mean
      {Bits(false, 5, 0), 999000, 2000},                  // 5, from far out
      {Bits(false, 11000, 0), 1, 30248},                  // 11000: the rows of the non-zero table
      {Bits(false, 1000000, 0), 998000, 4000},            // 10^6 around its mode
      {Bits(false, 0xBCE5086492111AEB, -130), 1, 100},    // 1E-20, nearest
      {Bits(false, 0x8AC7230489E80000, 0), 2147483000, 647},  // 10^19, the last rows
  };
  uint64_t digest = 0xCBF29CE484222325;  // FNV-1a
  auto mix = [&digest](const void* data, size_t size) {
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) digest = (digest ^ bytes[i]) * 0x100000001B3;
  };
  ProgramFloatingPointMode mode;
  for (const Stream& stream : streams) {
    Tails tails(ExtendedFrom(stream.a), stream.first);
    for (int64_t i = 0; i < stream.rows; ++i) {
      const TailPair pair = tails.Next();
      for (const ScaledValue& value : {pair.at_most, pair.above}) {
        const ExtendedFields f = FieldsOf(value.significand);
        mix(&f.significand, sizeof f.significand);
        mix(&f.exponent, sizeof f.exponent);
        mix(&value.exponent, sizeof value.exponent);
        const double log10 = Log10Of(value);  // what a chart draws
        mix(&log10, sizeof log10);
      }
    }
  }
  EXPECT_EQ(digest, 0xFCCFEAC8A0C39E42u) << std::hex << "digest 0x" << digest;
}

// ---------------------------------------------------------------------------
// Constants and powers of ten, against MPFR and exact integers.

struct ConstantCase {
  const char* name;
  TailConstantName constant;
  int parts;  // log10 e has three: a log10 e for a up to 10^19 must be right to 10^-21
  void (*exact)(mpfr_ptr);
};

void PrintTo(const ConstantCase& c, std::ostream* os) { *os << c.name; }

const ConstantCase kConstantCases[] = {
    {"Log10OfE", TailConstantName::kLog10OfE, 3,
     [](mpfr_ptr r) {
       mpfr_set_ui(r, 1, MPFR_RNDN);
       mpfr_exp(r, r, MPFR_RNDN);
       mpfr_log10(r, r, MPFR_RNDN);
     }},
    {"LnOfTen", TailConstantName::kLnOfTen, 2,
     [](mpfr_ptr r) {
       mpfr_set_ui(r, 10, MPFR_RNDN);
       mpfr_log(r, r, MPFR_RNDN);
     }},
    {"Log10OfTwo", TailConstantName::kLog10OfTwo, 2,
     [](mpfr_ptr r) {
       mpfr_set_ui(r, 2, MPFR_RNDN);
       mpfr_log10(r, r, MPFR_RNDN);
     }},
    {"LnOfTwo", TailConstantName::kLnOfTwo, 2, [](mpfr_ptr r) { mpfr_const_log2(r, MPFR_RNDN); }},
    {"HalfLnOfTwoPi", TailConstantName::kHalfLnOfTwoPi, 2,
     [](mpfr_ptr r) {
       mpfr_const_pi(r, MPFR_RNDN);
       mpfr_mul_ui(r, r, 2, MPFR_RNDN);
       mpfr_log(r, r, MPFR_RNDN);
       mpfr_div_ui(r, r, 2, MPFR_RNDN);
     }},
};

class ConstantTest : public TableTestWithParam<ConstantCase> {};

// Each part is the 64-bit value nearest to what the parts before it leave.
TEST_P(ConstantTest, EachPartIsTheNearestToTheRest) {
  const ConstantCase& c = GetParam();
  Number rest(600), part(64);
  c.exact(rest);
  const ConstantParts parts = TailConstant(c.constant);
  for (int i = 0; i < c.parts; ++i) {
    mpfr_set(part, rest, MPFR_RNDN);  // to 64 bits
    Number ours(64);
    SetExtended(ours, parts.part[i]);
    EXPECT_EQ(mpfr_cmp(ours, part), 0) << "part " << i;
    mpfr_sub(rest, rest, part, MPFR_RNDN);
  }
  if (c.parts < 3) {
    EXPECT_EQ(FieldsOf(parts.part[2]).significand, 0u) << "a third part nobody adds";
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, ConstantTest, ::testing::ValuesIn(kConstantCases), NameOfCase());

// Every 10^n of the 128-bit table lies within 2^-124 of it, exactly compared.
TEST_F(TailsTest, WidePowersOfTenAreWithinTheirBound) {
  const WidePowerOfTen* powers = WidePowersOfTen();
  for (int n = -kWidePowerLimit; n <= kWidePowerLimit; ++n) {
    const WidePowerOfTen& p = powers[n];
    ASSERT_NE(p.high & kIntegerBit, 0u) << "10^" << n;
    mpz_class m = (mpz_class(static_cast<unsigned long>(p.high)) << 64) + mpz_class(static_cast<unsigned long>(p.low));
    mpz_class ten;
    mpz_ui_pow_ui(ten.get_mpz_t(), 10, static_cast<unsigned long>(n < 0 ? -n : n));
    // m 2^(power - 127) against 10^n, both sides made integers.
    mpz_class left = m, right = 1;
    const int shift = p.power - 127;
    if (shift >= 0) left <<= shift; else right <<= -shift;
    if (n >= 0) right *= ten; else left *= ten;
    const mpz_class difference = abs(left - right);
    EXPECT_LE(mpz_class(difference << 124), right) << "10^" << n;
  }
}

// ---------------------------------------------------------------------------
// The means the tails take.

struct MeanCase {
  const char* name;
  ExtendedFields a;
  bool taken;
};

void PrintTo(const MeanCase& c, std::ostream* os) { *os << c.name; }

const MeanCase kMeanCases[] = {
    {"Zero", kPlusZero, true},
    {"MinusZero", kMinusZero, true},
    {"SmallestSubnormal", kSmallestSubnormal, true},
    {"One", Bits(false, 1, 0), true},
    {"LargestMean", Bits(false, 0x8AC7230489E80000, 0), true},
    {"JustAboveTheLargest", Bits(false, 0x8AC7230489E80001, 0), false},
    {"LargestFinite", kLargestFinite, false},
    {"MinusOne", Bits(true, 1, 0), false},
    {"MinusSmallestSubnormal", {true, 0, 1}, false},
    {"PlusInfinity", kPlusInfinity, false},
    {"QuietNaN", {false, 0x7FFF, 0xC000000000000000}, false},
};

class MeanTest : public TableTestWithParam<MeanCase> {};

TEST_P(MeanTest, TakesTheMeansOfAProbabilityLawUpToTheBound) {
  const MeanCase& c = GetParam();
  EXPECT_EQ(IsTailMean(ExtendedFrom(c.a)), c.taken);
  const std::string failure = FailureOf([&] { Tails tails(ExtendedFrom(c.a)); });
  EXPECT_EQ(failure.empty(), c.taken) << failure;
}

INSTANTIATE_TEST_SUITE_P(Cases, MeanTest, ::testing::ValuesIn(kMeanCases), NameOfCase());

TEST_F(TailsTest, TheBoundIsTenToTheNineteen) {
  EXPECT_EQ(FieldsOf(LargestTailMean()), Bits(false, 10000000000000000000u, 0));
}

TEST_F(TailsTest, StartsAtAKOfTheRows) {
  for (const int64_t first : {int64_t{0}, int64_t{-1}, int64_t{2147483648}}) {
    EXPECT_EQ(FailureOf([first] { Tails tails(ExtendedFrom(Bits(false, 1, 0)), first); }),
              "Exception: the tails start at a k from 1 to 2147483647")
        << first;
  }
}

// ---------------------------------------------------------------------------
// The text.

struct ScaledTextCase {
  const char* name;
  ExtendedFields significand;
  int64_t exponent;
  const char* text;
};

void PrintTo(const ScaledTextCase& c, std::ostream* os) { *os << c.name; }

const ScaledTextCase kScaledTextCases[] = {
    {"One", Bits(false, 1, 0), 0, "1.00000000000000E+000"},
    {"Zero", kPlusZero, 0, "0.00000000000000E+000"},
    {"ZeroWithAnExponent", kPlusZero, -40, "0.00000000000000E+000"},
    // Nearest to 4.61804746102719231814: a = 1, P(X > 30).
    {"SmallTail", Bits(false, 0x93C70B780F9AA0F2, -61), -35, "4.61804746102719E-035"},
    {"ThreeDigitExponent", Bits(false, 1, 0), -999, "1.00000000000000E-999"},
    {"FourDigitExponent", Bits(false, 1, 0), -1000, "1.00000000000000E-1000"},
    {"PositiveFourDigitExponent", Bits(false, 1, 0), 4932, "1.00000000000000E+4932"},
    {"SevenDigitExponent", Bits(false, 1, 0), -5565709, "1.00000000000000E-5565709"},
    {"NineteenDigitExponent", Bits(false, 0xC5315356CCFA3A74, -62), -4342944819032518258,
     "3.08113559223776E-4342944819032518258"},
    // Nearest to 1.0000000000000049997, exactly 1.00000000000000499968989...:
    // half up on the 18-digit form ...500, as the rows.
    {"HalfUpOnTheEighteenDigitForm", Bits(false, 0x800000000000B422, -63), 0, "1.00000000000001E+000"},
    // Nearest to 9.999999999999995: the carry reaches the exponent.
    {"CarryIntoTheExponent", Bits(false, 0x9FFFFFFFFFFFE97B, -60), -1, "1.00000000000000E+000"},
    {"CarryToFourDigits", Bits(false, 0x9FFFFFFFFFFFE97B, -60), -1001, "1.00000000000000E-1000"},
    // A significand outside [1, 10) is taken by its value.
    {"SignificandAHundred", Bits(false, 100, 0), -2, "1.00000000000000E+000"},
    {"SignificandAHalf", Bits(false, 1, -1), 0, "5.00000000000000E-001"},
};

class ScaledTextTest : public TableTestWithParam<ScaledTextCase> {};

TEST_P(ScaledTextTest, WritesFifteenDigitsAsTheRows) {
  const ScaledTextCase& c = GetParam();
  EXPECT_EQ(ScaledText({ExtendedFrom(c.significand), c.exponent}), c.text);
  char text[kScaledTextCapacity];
  EXPECT_EQ(std::string(text, WriteScaledText(text, {ExtendedFrom(c.significand), c.exponent}, ',')),
            std::string(c.text).replace(1, 1, ","));
}

INSTANTIATE_TEST_SUITE_P(Cases, ScaledTextTest, ::testing::ValuesIn(kScaledTextCases), NameOfCase());

TEST_F(TailsTest, TextUsesTheDecimalMark) {
  SetDecimalMark(',');
  EXPECT_EQ(ScaledText({ExtendedFrom(Bits(false, 5, -1)), -3}), "2,50000000000000E-003");
}

// For values of the Extended range, the text is the row's text of the same
// value. Where the two differ, the exact value's own 18-digit form decides:
// the row's comes through up to three roundings of ScaleByPowerOfTen, the
// ScaledValue's significand through one, so the ScaledValue's text may be the
// one off only where the exact value lies within about 2^-64 of the point
// where the text changes. (Seed 20261216, 400,000 values: 15 differ, 13 of
// them the row's.)
TEST_F(TailsTest, TextIsTheRowsTextOfTheSameValue) {
  std::mt19937_64 random(Seed() ^ 0x7E47);
  int differences = 0;
  for (int i = 0; i < 4000; ++i) {
    // Normal values of every exponent, and values near 1 where most rows are.
    const int power = i % 2 == 0 ? static_cast<int>(random() % 32700) - 16382 - 63 : static_cast<int>(random() % 100) - 63 - 50;
    const Extended p = ExtendedFrom(Bits(false, random() | kIntegerBit, power));
    const std::string row = ScientificText(p);
    const std::string ours = ScaledText(ScaledValueOf(p));
    if (ours == row) continue;
    ++differences;
    // The exact value's text by the rows' rule, in exact rationals.
    mpq_class exact(mpz_class(static_cast<unsigned long>(FieldsOf(p).significand)));
    if (power >= 0)
      exact *= mpq_class(mpz_class(1) << power);
    else
      exact /= mpq_class(mpz_class(1) << -power);
    exact.canonicalize();
    int64_t e = 0;
    mpq_class scaled = exact;
    while (scaled >= 10) scaled /= 10, ++e;
    while (scaled < 1) scaled *= 10, --e;
    scaled *= mpq_class(mpz_class("100000000000000000"));
    mpz_class q = scaled.get_num() / scaled.get_den();
    const mpq_class rest = scaled - mpq_class(q);
    if (rest > mpq_class(1, 2) || (rest == mpq_class(1, 2) && mpz_odd_p(q.get_mpz_t()))) ++q;
    const ScaledValue exact_value = {ExtendedOfInteger(q.get_ui()), e - 17};
    if (ours == ScaledText(exact_value)) continue;
    // How far the text's turning point, the 18 digits ...499.5, is.
    const mpq_class up = scaled + mpq_class(1, 2);
    const mpz_class thousands = up.get_num() / up.get_den() / 1000;
    mpq_class distance = scaled - mpq_class(thousands * 1000) - mpq_class(999, 2);
    distance = abs(distance) / scaled;
    EXPECT_LT(distance.get_d(), 0x1p-62) << "p = " << ::testing::PrintToString(FieldsOf(p)) << ": " << ours
                                         << ", exactly " << ScaledText(exact_value) << ", the row writes " << row;
  }
  RecordProperty("texts_the_row_writes_otherwise", differences);
}

// ---------------------------------------------------------------------------
// Logarithms.

// log10 |x| rounded to a double by MPFR.
double ExactLog10(Extended x) {
  Number r;
  SetExtended(r, x);
  mpfr_abs(r, r, MPFR_RNDN);
  mpfr_log10(r, r, MPFR_RNDN);
  return mpfr_get_d(r, MPFR_RNDN);
}

struct LogCase {
  const char* name;
  ExtendedFields x;
  double log10;
};

void PrintTo(const LogCase& c, std::ostream* os) { *os << c.name; }

constexpr double kInfinity = std::numeric_limits<double>::infinity();

const LogCase kLogCases[] = {
    {"One", Bits(false, 1, 0), 0.0},
    {"Ten", Bits(false, 10, 0), 1.0},
    {"Hundred", Bits(false, 100, 0), 2.0},
    {"MinusThousand", Bits(true, 1000, 0), 3.0},
    {"PlusZero", kPlusZero, -kInfinity},
    {"MinusZero", kMinusZero, -kInfinity},
    {"PlusInfinity", kPlusInfinity, kInfinity},
    {"MinusInfinity", kMinusInfinity, kInfinity},
    // log10 2^-16445 = -4950.6008...: far below the doubles' range.
    {"SmallestSubnormal", kSmallestSubnormal, -16445 * 0.30102999566398119521},
    {"LargestFinite", kLargestFinite, 4932.0754489586679023},
};

class LogTest : public TableTestWithParam<LogCase> {};

TEST_P(LogTest, TakesTheExtendedValueItself) {
  const LogCase& c = GetParam();
  const double log10 = Log10Of(ExtendedFrom(c.x));
  if (std::isinf(c.log10))
    EXPECT_EQ(log10, c.log10);
  else
    EXPECT_NEAR(log10, c.log10, 2 * std::fabs(c.log10) * 0x1p-52 + 1e-16);
}

INSTANTIATE_TEST_SUITE_P(Cases, LogTest, ::testing::ValuesIn(kLogCases), NameOfCase());

TEST_F(TailsTest, LogOfANaNIsANaN) { EXPECT_TRUE(std::isnan(Log10Of(ExtendedFrom({false, 0x7FFF, 0xC000000000000000})))); }

// Within two units of the last place of the double, or 1e-16 near 1.
TEST_F(TailsTest, LogsOfRandomValuesAreWithinTwoUnitsOfTheLastPlace) {
  std::mt19937_64 random(Seed() ^ 0x1067);
  for (int i = 0; i < 20000; ++i) {
    // Every exponent, subnormals included, and values near 1.
    ExtendedFields f;
    switch (i % 3) {
      case 0:
        f = Bits(false, random() | kIntegerBit, static_cast<int>(random() % 32765) - 16382 - 63);
        break;
      case 1:
        f = {false, 0, random() >> (random() % 64)};
        break;
      default:
        f = Bits(false, random() | kIntegerBit, static_cast<int>(random() % 2) - 64);
    }
    if (f.significand == 0) continue;
    const Extended x = ExtendedFrom(f);
    const double exact = ExactLog10(x);
    const double ours = Log10Of(x);
    const double tolerance = std::max(2 * std::fabs(exact) * 0x1p-53, 1e-16);
    ASSERT_NEAR(ours, exact, tolerance) << "x = " << ::testing::PrintToString(FieldsOf(x));
  }
}

TEST_F(TailsTest, LogOfAScaledValueAddsItsExponent) {
  EXPECT_EQ(Log10Of(ScaledValue{ExtendedFrom(Bits(false, 1, 0)), -5565709}), -5565709.0);
  EXPECT_EQ(Log10Of(ScaledValue{ExtendedFrom(kPlusZero), 7}), -kInfinity);
  const double log10 = Log10Of(ScaledValue{ExtendedFrom(Bits(false, 0x93C70B780F9AA0F2, -61)), -35});
  EXPECT_NEAR(log10, -35 + 0.66445839197576486, 1e-14);
}

}  // namespace
