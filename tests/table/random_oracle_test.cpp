// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// Seeded random comparisons with exact arithmetic (GMP rationals, MPFR):
// - texts whose reading makes a single rounding, against the nearest Extended
//   value of their decimal value;
// - texts at every exponent, against the reader's rounding steps replayed in
//   MPFR (accumulation, then each factor of ScaleByPowerOfTen);
// - ScaleByPowerOfTen itself on arbitrary values, against the same replay;
// - row texts of 15 digits, which must read and print as themselves;
// - the 18-digit decimal form, against the exact value, and its shorter forms
//   against rounding half up of the 18 digits.
//
// POISSON_TEST_SEED (decimal, or hexadecimal after 0x) picks the seed; without
// it a fixed seed keeps every run the same. A failure names the seed and the
// text or value at fault, which alone reproduces it.

#include <gmpxx.h>
#include <mpfr.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <utility>

#include "table_test_support.h"

namespace {

constexpr int kCases = 50000;
constexpr int kFailuresShown = 10;

uint64_t Seed() {
  static const uint64_t seed = [] {
    const char* text = std::getenv("POISSON_TEST_SEED");
    return text != nullptr && *text != '\0' ? std::strtoull(text, nullptr, 0) : uint64_t{20261216};
  }();
  return seed;
}

std::string SeedNote() { return "POISSON_TEST_SEED=" + std::to_string(Seed()); }

class Random {
 public:
  // Each test draws from its own stream, so that one test's draws do not
  // shift another's cases.
  explicit Random(uint64_t stream) : engine_(Seed() ^ (stream * 0x9E3779B97F4A7C15u)) {}
  uint64_t Bits64() { return engine_(); }
  // Uniform in [0, n).
  uint64_t Below(uint64_t n) { return static_cast<uint64_t>((static_cast<unsigned __int128>(engine_()) * n) >> 64); }
  int Between(int low, int high) { return low + static_cast<int>(Below(static_cast<uint64_t>(high - low) + 1)); }
  bool OneIn(uint64_t n) { return Below(n) == 0; }
  char Digit(const char* alphabet) { return alphabet[Below(std::strlen(alphabet))]; }

 private:
  std::mt19937_64 engine_;
};

mpz_class PowerOf(unsigned long base, unsigned long exponent) {
  mpz_class result;
  mpz_ui_pow_ui(result.get_mpz_t(), base, exponent);
  return result;
}

// digits x 10^power, exactly.
mpq_class DecimalValue(const mpz_class& digits, int power) {
  mpq_class value(digits);
  if (power >= 0)
    value *= PowerOf(10, static_cast<unsigned long>(power));
  else
    value /= PowerOf(10, static_cast<unsigned long>(-power));
  value.canonicalize();
  return value;
}

mpq_class ExactValue(ExtendedFields f) {
  static_assert(sizeof(unsigned long) == sizeof(uint64_t));
  mpq_class value(mpz_class(static_cast<unsigned long>(f.significand)));
  const int power = (f.exponent == 0 ? 1 : f.exponent) - kExponentBias - 63;
  if (power >= 0)
    value *= mpq_class(mpz_class(1) << power);
  else
    value /= mpq_class(mpz_class(1) << -power);
  value.canonicalize();
  return f.sign ? mpq_class(-value) : value;
}

// (x - exact) in units of x's last place, for failure reports.
std::string UlpsFrom(ExtendedFields x, const mpq_class& exact) {
  const int power = (x.exponent == 0 ? 1 : x.exponent) - kExponentBias - 63;
  mpq_class ulps = ExactValue(x) - exact;
  if (power >= 0)
    ulps /= mpq_class(mpz_class(1) << power);
  else
    ulps *= mpq_class(mpz_class(1) << -power);
  std::ostringstream text;
  text.precision(4);
  text << ulps.get_d() << " ulp";
  return text.str();
}

// An MPFR number with the 64-bit significand of an Extended value.
class Real {
 public:
  Real() { mpfr_init2(value_, 64); }
  ~Real() { mpfr_clear(value_); }
  Real(const Real&) = delete;
  Real& operator=(const Real&) = delete;
  mpfr_ptr get() { return value_; }
  mpfr_srcptr get() const { return value_; }

 private:
  mpfr_t value_;
};

// While it lives, MPFR has the exponent range of the Extended format: the
// largest finite value lies below 2^16384 and the smallest subnormal is
// 2^-16445 (0.1 x 2^-16444 in MPFR's notation). Subnormal results still need
// mpfr_subnormalize after each operation.
class ExtendedRange {
 public:
  ExtendedRange() : emin_(mpfr_get_emin()), emax_(mpfr_get_emax()) {
    mpfr_set_emin(-16444);
    mpfr_set_emax(16384);
  }
  ~ExtendedRange() {
    mpfr_set_emin(emin_);
    mpfr_set_emax(emax_);
  }
  ExtendedRange(const ExtendedRange&) = delete;
  ExtendedRange& operator=(const ExtendedRange&) = delete;

 private:
  mpfr_exp_t emin_, emax_;
};

ExtendedFields FieldsOfReal(mpfr_srcptr r) {
  const bool negative = mpfr_signbit(r) != 0;
  if (mpfr_zero_p(r)) return {negative, 0, 0};
  if (mpfr_inf_p(r)) return negative ? kMinusInfinity : kPlusInfinity;
  mpz_class significand;
  const mpfr_exp_t power = mpfr_get_z_2exp(significand.get_mpz_t(), r);
  significand = abs(significand);
  return Bits(negative, significand.get_ui(), static_cast<int>(power));
}

void SetReal(mpfr_ptr r, ExtendedFields f) {
  const int power = (f.exponent == 0 ? 1 : f.exponent) - kExponentBias - 63;
  mpfr_set_ui_2exp(r, f.significand, power, MPFR_RNDN);  // exact: 64 bits
  if (f.sign) mpfr_neg(r, r, MPFR_RNDN);
}

// The factors of ScaleByPowerOfTen, each the nearest 64-bit value to its power
// of ten, built from exact integers.
struct PowerTables {
  Real small[32], middle[16], large[10];
  PowerTables() {
    for (unsigned i = 0; i < 32; ++i) mpfr_set_z(small[i].get(), PowerOf(10, i).get_mpz_t(), MPFR_RNDN);
    for (unsigned i = 0; i < 16; ++i) mpfr_set_z(middle[i].get(), PowerOf(10, 32 * i).get_mpz_t(), MPFR_RNDN);
    for (unsigned i = 0; i < 10; ++i) mpfr_set_z(large[i].get(), PowerOf(10, 512 * i).get_mpz_t(), MPFR_RNDN);
  }
};

// x := x * 10^n the way ScaleByPowerOfTen rounds: smallest factor first, each
// product or quotient rounded to 64 bits (subnormal below 2^-16382). Needs an
// ExtendedRange; |n| < 5120.
void ReplayScale(mpfr_ptr x, int n) {
  static const PowerTables tables;
  const unsigned m = static_cast<unsigned>(n < 0 ? -n : n);
  const mpfr_srcptr factors[3] = {
      m % 32 != 0 ? tables.small[m % 32].get() : nullptr,
      (m / 32) % 16 != 0 ? tables.middle[(m / 32) % 16].get() : nullptr,
      m / 512 != 0 ? tables.large[m / 512].get() : nullptr,
  };
  for (mpfr_srcptr factor : factors) {
    if (factor == nullptr) continue;
    const int ternary = n > 0 ? mpfr_mul(x, x, factor, MPFR_RNDN) : mpfr_div(x, x, factor, MPFR_RNDN);
    mpfr_subnormalize(x, ternary, MPFR_RNDN);
  }
}

// ---------------------------------------------------------------------------
// Texts for TextToReal.

struct ReaderText {
  std::string text;
  bool negative = false;
  mpz_class digits;  // the whole number the mantissa's digits form
  int power = 0;     // the net power of ten
};

std::string RandomDigits(Random& random, int count) {
  std::string digits;
  if (count == 0) return digits;
  // Runs of zeros and nines meet carries and exact values more often.
  const char* alphabet = random.OneIn(4) ? "09" : "0123456789";
  digits += static_cast<char>('1' + random.Below(9));
  for (int i = 1; i < count; ++i) digits += random.Digit(alphabet);
  return digits;
}

// One of the many ways the grammar allows to write `significant` (no leading
// zero; empty for zero) x 10^power: blanks, sign, leading zeros, the mark
// anywhere in the digits or absent, every exponent form. The mark moves
// digits into the fraction and the exponent makes up for them, so an
// exponent of several hundred may stand for a net power near zero.
ReaderText WriteReaderText(Random& random, char mark, const std::string& significant, int power) {
  ReaderText r;
  r.digits = significant.empty() ? mpz_class(0) : mpz_class(significant);
  r.power = power;

  int zeros = 0;
  const uint64_t zeros_kind = random.Below(100);
  if (zeros_kind < 20)
    zeros = random.Between(1, 3);
  else if (zeros_kind < 28)
    zeros = random.Between(4, 60);
  else if (zeros_kind < 29)
    zeros = random.Between(61, 4000);
  const std::string mantissa_digits = std::string(static_cast<size_t>(zeros), '0') + significant;
  const int count = static_cast<int>(mantissa_digits.size());

  // The exponent must stay within 0 ... 4999 in magnitude.
  const int fewest = std::max(0, -4999 - power);
  const int most = std::min(count, 4999 - power);
  const bool with_mark = count == 0 || fewest > 0 || !random.OneIn(4);
  const int fraction = with_mark ? random.Between(fewest, most) : 0;
  const int exponent = power + fraction;

  r.text.append(random.OneIn(2) ? 0 : random.Below(4), ' ');
  const uint64_t sign = random.Below(3);
  r.negative = sign == 2;
  if (sign != 0) r.text += r.negative ? '-' : '+';
  r.text += mantissa_digits.substr(0, static_cast<size_t>(count - fraction));
  if (with_mark) r.text += mark;
  r.text += mantissa_digits.substr(static_cast<size_t>(count - fraction));
  if (exponent == 0) {
    static const char* const kNoExponent[] = {"", "", "E", "e", "E+", "e-", "E0", "e+00", "E-000"};
    r.text += kNoExponent[random.Below(std::size(kNoExponent))];
  } else {
    r.text += random.OneIn(2) ? 'E' : 'e';
    if (exponent < 0)
      r.text += '-';
    else if (random.OneIn(2))
      r.text += '+';
    r.text.append(random.OneIn(3) ? random.Below(4) : 0, '0');
    r.text += std::to_string(exponent < 0 ? -exponent : exponent);
  }
  r.text.append(random.OneIn(2) ? 0 : random.Below(4), ' ');
  return r;
}

std::string Shown(const std::string& text, char mark) { return "\"" + text + "\" (mark '" + mark + "')"; }

class RandomOracleTest : public TableTest {
 protected:
  void TearDown() override {
    EXPECT_EQ(StatusWord() & kErrorFlags, 0) << "an error flag was left pending";
    TableTest::TearDown();
  }
  // Counts a failure; false once enough have been shown.
  bool Report(const std::string& what) {
    ADD_FAILURE() << what << "\n  " << SeedNote();
    return ++failures_ < kFailuresShown;
  }

 private:
  int failures_ = 0;
};

// Up to 19 digits after the leading zeros make the accumulation exact, and a
// net power within -27 ... 27 is applied as one product or quotient by an
// exact power of ten (5^27 < 2^64): one rounding in all, so the result is the
// nearest Extended value, ties to even.
TEST_F(RandomOracleTest, ShortTextsReadAsTheNearestExtendedValue) {
  Random random(1);
  for (int i = 0; i < kCases; ++i) {
    const char mark = random.OneIn(2) ? ',' : '.';
    SetDecimalMark(mark);
    std::string significant;
    int power = random.Between(-27, 27);
    const uint64_t kind = random.Below(8);
    if (kind == 0) {
      // An odd a with a x 5^n of 65 bits: a x 10^n lies exactly halfway
      // between two Extended values.
      const int n = random.Between(1, 27);
      const mpz_class five = PowerOf(5, static_cast<unsigned long>(n));
      const mpz_class low = (mpz_class(1) << 64) / five + 1;
      const mpz_class high = ((mpz_class(1) << 65) - 1) / five;
      mpz_class a = low + mpz_class(static_cast<unsigned long>(random.Bits64())) % (high - low + 1);
      if (random.OneIn(4)) a += 1;  // an even neighbour: exact, no tie
      else if (mpz_even_p(a.get_mpz_t())) a += 1;
      significant = a.get_str();
      power = n;
    } else if (kind == 1) {
      // A multiple of 5^n divided by 10^n: exact.
      const int n = random.Between(1, 27);
      const mpz_class five = PowerOf(5, static_cast<unsigned long>(n));
      const mpz_class largest = (PowerOf(10, 19) - 1) / five;
      const mpz_class b = 1 + mpz_class(static_cast<unsigned long>(random.Bits64())) % largest;
      significant = mpz_class(b * five).get_str();
      power = -n;
    } else if (kind == 2) {
      significant = RandomDigits(random, static_cast<int>(random.Below(4)));  // zero or tiny
    } else {
      significant = RandomDigits(random, random.Between(1, 19));
    }
    const ReaderText t = WriteReaderText(random, mark, significant, power);

    Real nearest;
    mpfr_set_q(nearest.get(), DecimalValue(t.digits, t.power).get_mpq_t(), MPFR_RNDN);
    if (t.negative) mpfr_neg(nearest.get(), nearest.get(), MPFR_RNDN);
    const ExtendedFields expected = FieldsOfReal(nearest.get());

    Extended x = ExtendedFrom(kPlusZero);
    const std::string failure = FailureOf([&] { x = TextToReal(t.text); });
    if (failure.empty() && FieldsOf(x) == expected) continue;
    if (!Report(Shown(t.text, mark) + " reads as " +
                (failure.empty() ? ::testing::PrintToString(FieldsOf(x)) : failure) + ", expected " +
                ::testing::PrintToString(expected)))
      break;
  }
}

// At any exponent the result follows from the steps alone: the exact digits,
// then each factor of ScaleByPowerOfTen rounded in turn, subnormal or zero
// below the normal range; a rounded step beyond the largest finite value
// refuses the text.
TEST_F(RandomOracleTest, ShortTextsFollowTheScalingStepsAtEveryExponent) {
  const ExtendedRange range;
  Random random(2);
  for (int i = 0; i < kCases; ++i) {
    const char mark = random.OneIn(2) ? ',' : '.';
    SetDecimalMark(mark);
    const int count = random.OneIn(16) ? 0 : random.Between(1, 19);
    const std::string significant = RandomDigits(random, count);
    // The decimal magnitude of the value: anywhere, or at the edges of the
    // range where the last step overflows or the result becomes subnormal.
    int magnitude;
    const uint64_t where = random.Below(4);
    if (where < 2)
      magnitude = random.Between(-4955, 4933);
    else if (where == 2)
      magnitude = random.Between(4930, 4933);
    else
      magnitude = random.Between(-4955, -4928);
    const int power = magnitude - std::max(count - 1, 0);
    const ReaderText t = WriteReaderText(random, mark, significant, power);

    Real replay;
    mpfr_set_z(replay.get(), t.digits.get_mpz_t(), MPFR_RNDN);  // exact: below 10^19
    ReplayScale(replay.get(), t.power);
    if (t.negative) mpfr_neg(replay.get(), replay.get(), MPFR_RNDN);
    const bool refused = mpfr_inf_p(replay.get()) != 0;
    const ExtendedFields expected = FieldsOfReal(replay.get());

    Extended x = ExtendedFrom(kPlusZero);
    const std::string failure = FailureOf([&] { x = TextToReal(t.text); });
    if (refused ? failure == NotARealMessage(t.text) : failure.empty() && FieldsOf(x) == expected) continue;
    if (!Report(Shown(t.text, mark) + " reads as " +
                (failure.empty() ? ::testing::PrintToString(FieldsOf(x)) : failure) + ", expected " +
                (refused ? "a refusal" : ::testing::PrintToString(expected))))
      break;
  }
}

// ---------------------------------------------------------------------------
// ScaleByPowerOfTen on arbitrary normal values, wherever the result is finite.

ExtendedFields RandomNormal(Random& random) {
  return {random.OneIn(2), static_cast<uint16_t>(random.Between(1, kExponentAllOnes - 1)),
          random.Bits64() | kIntegerBit};
}

TEST_F(RandomOracleTest, ScaleByPowerOfTenRoundsAfterEachFactor) {
  const ExtendedRange range;
  Random random(3);
  for (int i = 0; i < kCases; ++i) {
    const ExtendedFields x = RandomNormal(random);
    // 0.30103 ~ log10(2): n brings the value to a chosen decimal magnitude.
    const int magnitude = random.OneIn(4) ? random.Between(-4955, -4928) : random.Between(-4955, 4932);
    const int n = std::clamp(magnitude - static_cast<int>((x.exponent - kExponentBias) * 0.30103), -5119, 5119);
    Real replay;
    SetReal(replay.get(), x);
    ReplayScale(replay.get(), n);
    if (mpfr_inf_p(replay.get())) continue;
    const ExtendedFields expected = FieldsOfReal(replay.get());
    const ExtendedFields actual = FieldsOf(ScaleByPowerOfTen(ExtendedFrom(x), n));
    if (actual == expected) continue;
    if (!Report(::testing::PrintToString(x) + " x 10^" + std::to_string(n) + " gives " +
                ::testing::PrintToString(actual) + ", expected " + ::testing::PrintToString(expected)))
      break;
  }
}

// ---------------------------------------------------------------------------
// Row texts read back.

// A row text of 15 digits is an 18-digit form ending in 000, which the
// printer's half-up rounding gives back unless the 18 digits move by about
// 500 units of their last. The reader errs by a few units in the last place
// of the Extended value (below 4 measured, about 4e-19 relative: under half
// a unit of the 18th digit) and the 18-digit form by less than one unit (see
// below), so every such text inside the normal range reads and prints as
// itself, at every exponent.
TEST_F(RandomOracleTest, FifteenDigitRowTextsReadAndPrintAsThemselves) {
  const mpq_class smallest_normal(mpz_class(1), mpz_class(1) << 16382);
  const mpq_class largest_finite = ExactValue(kLargestFinite);
  Random random(4);
  for (int i = 0; i < kCases; ++i) {
    const char mark = random.OneIn(2) ? ',' : '.';
    SetDecimalMark(mark);
    const bool negative = random.OneIn(2);
    // Powers of ten and the text just below them move the decimal exponent
    // of the 18-digit form, where its estimate may be one too high.
    const uint64_t which = random.Below(16);
    const std::string digits = which == 0   ? "100000000000000"
                               : which == 1 ? "999999999999999"
                                            : RandomDigits(random, 15);
    const uint64_t where = random.Below(8);
    const int exponent = where == 0 ? random.Between(4925, 4932)
                         : where == 1 ? random.Between(-4932, -4925)
                                      : random.Between(-4932, 4932);
    const mpq_class exact = DecimalValue(mpz_class(digits), exponent - 14);
    if (exact < smallest_normal || exact > largest_finite) {
      --i;
      continue;
    }
    char exponent_text[8];
    std::snprintf(exponent_text, sizeof exponent_text, "%c%03d", exponent < 0 ? '-' : '+',
                  exponent < 0 ? -exponent : exponent);
    const std::string text =
        (negative ? "-" : "") + digits.substr(0, 1) + mark + digits.substr(1) + "E" + exponent_text;

    Extended x = ExtendedFrom(kPlusZero);
    const std::string failure = FailureOf([&] { x = TextToReal(text); });
    const std::string printed = failure.empty() ? ScientificText(x) : failure;
    if (printed == text) continue;
    std::string analysis;
    if (failure.empty()) {
      const DecimalForm form = ToDecimalForm(x, 18);
      analysis = "\n  read as " + ::testing::PrintToString(FieldsOf(x)) + ", " +
                 UlpsFrom(FieldsOf(x), negative ? mpq_class(-exact) : exact) + " from the text's value" +
                 "\n  18-digit form 0." + std::string(form.digits, strnlen(form.digits, sizeof form.digits)) +
                 " x 10^" + std::to_string(form.exponent);
    }
    if (!Report(Shown(text, mark) + " prints as \"" + printed + "\"" + analysis)) break;
  }
}

// ---------------------------------------------------------------------------
// The decimal form.

// |digits x 10^decimal - |p|| in units of 10^decimal, by integers alone (a
// rational of some thousand digits would spend its time in gcds), as the
// numerator and denominator of a fraction.
std::pair<mpz_class, mpz_class> UnitsFrom(const mpz_class& digits, int decimal, ExtendedFields p) {
  static_assert(sizeof(unsigned long) == sizeof(uint64_t));
  mpz_class shown = digits, exact(static_cast<unsigned long>(p.significand)), unit = 1;
  const mpz_class ten = PowerOf(10, static_cast<unsigned long>(decimal < 0 ? -decimal : decimal));
  if (decimal >= 0) {
    shown *= ten;
    unit *= ten;
  } else {
    exact *= ten;
  }
  const int binary = p.exponent - kExponentBias - 63;
  if (binary >= 0) {
    exact <<= binary;
  } else {
    shown <<= -binary;
    unit <<= -binary;
  }
  return {abs(shown - exact), unit};
}

// The 18 digits q stand for |p| x 10^(18 - E). The scaling multiplies by up to
// three factors, each within 2^-64 relative of its power of ten, and rounds
// three times: at most 6 x 2^-64 relative, below 0.33 units of q < 10^18.
// Rounding to an integer adds half a unit (after a division by ten, less in
// all); so |q - exact| < 0.83.
TEST_F(RandomOracleTest, EighteenDigitsLieWithinAUnitAndShorterFormsRoundThemHalfUp) {
  Random random(5);
  for (int i = 0; i < kCases; ++i) {
    const ExtendedFields p = RandomNormal(random);
    const DecimalForm full = ToDecimalForm(ExtendedFrom(p), 18);
    const size_t length = strnlen(full.digits, sizeof full.digits);
    std::string problem;
    const std::string digits(full.digits, length);
    if (length == sizeof full.digits)
      problem = "digits not NUL-terminated";
    else if (length == 0 || digits.front() == '0' || digits.back() == '0' ||
             digits.find_first_not_of("0123456789") != std::string::npos)
      problem = "digits \"" + digits + "\"";
    else if (full.negative != p.sign)
      problem = "wrong sign";
    std::string padded = digits;
    padded.resize(18, '0');
    if (problem.empty()) {
      const auto [error, unit] = UnitsFrom(mpz_class(padded), full.exponent - 18, p);
      if (100 * error >= 83 * unit)
        problem = "18 digits " + std::to_string(mpz_class(1000000 * error / unit).get_d() / 1e6) +
                  " units from the exact value";
    }
    if (problem.empty()) {
      const int precision = random.Between(2, 17);
      std::string expected = padded.substr(0, static_cast<size_t>(precision));
      int expected_exponent = full.exponent;
      if (padded[static_cast<size_t>(precision)] >= '5') {
        int j = precision - 1;
        for (; j >= 0 && expected[static_cast<size_t>(j)] == '9'; --j) expected[static_cast<size_t>(j)] = '0';
        if (j >= 0) {
          ++expected[static_cast<size_t>(j)];
        } else {
          expected = "1";
          ++expected_exponent;
        }
      }
      expected.erase(expected.find_last_not_of('0') + 1);
      const DecimalForm shorter = ToDecimalForm(ExtendedFrom(p), precision);
      const std::string actual(shorter.digits, strnlen(shorter.digits, sizeof shorter.digits));
      if (actual != expected || shorter.exponent != expected_exponent || shorter.negative != p.sign)
        problem = std::to_string(precision) + " digits give 0." + actual + " x 10^" +
                  std::to_string(shorter.exponent) + ", expected 0." + expected + " x 10^" +
                  std::to_string(expected_exponent);
    }
    if (problem.empty()) continue;
    if (!Report(::testing::PrintToString(p) + ": 18-digit form 0." + digits + " x 10^" +
                std::to_string(full.exponent) + ": " + problem))
      break;
  }
}

}  // namespace
