// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
#include "run_replay.h"

#include <cinttypes>
#include <cstdio>
#include <stdexcept>
#include <string>

namespace {

// For the life of one object MPFR has the exponent range given; the previous
// range comes back afterwards.
class ExponentRange {
 public:
  ExponentRange(mpfr_exp_t emin, mpfr_exp_t emax) : emin_(mpfr_get_emin()), emax_(mpfr_get_emax()) {
    mpfr_set_emin(emin);
    mpfr_set_emax(emax);
  }
  ~ExponentRange() {
    mpfr_set_emin(emin_);
    mpfr_set_emax(emax_);
  }
  ExponentRange(const ExponentRange&) = delete;
  ExponentRange& operator=(const ExponentRange&) = delete;

 private:
  mpfr_exp_t emin_, emax_;
};

// The Extended format's range: the largest finite value lies below 2^16384 and
// the smallest subnormal is 2^-16445 (0.1 x 2^-16444 in MPFR's notation).
class ExtendedRange : public ExponentRange {
 public:
  ExtendedRange() : ExponentRange(-16444, 16384) {}
};

// MPFR's exponent of the smallest normal value, 2^-16382 = 0.1 x 2^-16381.
constexpr mpfr_exp_t kSmallestNormalExponent = -16381;

// Within an ExtendedRange: rounds a result again to the bits the format has at
// its magnitude, given the direction of its 64-bit rounding (no double
// rounding), so that a result below 2^-16382 becomes the subnormal value.
void Subnormal(mpfr_ptr x, int ternary) { mpfr_subnormalize(x, ternary, MPFR_RNDN); }

// The constants of a run, each rounded once to 64 bits.
struct Constants {
  Real log2_e;
  // The factors of the scaling by a power of ten: 10^i, 10^(32 i), 10^(512 i).
  Real tens[32], tens_32[16], tens_512[10];

  Constants() {
    // A constant is no tie: 256 bits round to the same 64 as the exact value.
    mpfr_t ln2;
    mpfr_init2(ln2, 256);
    mpfr_const_log2(ln2, MPFR_RNDN);
    mpfr_ui_div(ln2, 1, ln2, MPFR_RNDN);
    mpfr_set(log2_e.get(), ln2, MPFR_RNDN);
    mpfr_clear(ln2);
    for (unsigned long i = 0; i < 32; ++i) mpfr_ui_pow_ui(tens[i].get(), 10, i, MPFR_RNDN);
    for (unsigned long i = 0; i < 16; ++i) mpfr_ui_pow_ui(tens_32[i].get(), 10, 32 * i, MPFR_RNDN);
    for (unsigned long i = 0; i < 10; ++i) mpfr_ui_pow_ui(tens_512[i].get(), 10, 512 * i, MPFR_RNDN);
  }
};

const Constants& TheConstants() {
  static const Constants constants;
  return constants;
}

// 2^f - 1 for |f| < 1, the exact value rounded once. Needs an ExtendedRange;
// the working values leave it for a moment (f ln 2 of a subnormal f lies
// below it).
void CorrectlyRoundedPowerOfTwoMinusOne(mpfr_ptr result, mpfr_srcptr f) {
  if (mpfr_zero_p(f)) {
    mpfr_set(result, f, MPFR_RNDN);
    return;
  }
  int ternary = 0;
  {
    const ExponentRange wide(mpfr_get_emin_min(), mpfr_get_emax_max());
    for (mpfr_prec_t p = 128;; p *= 2) {
      mpfr_t y;
      mpfr_init2(y, p);
      mpfr_const_log2(y, MPFR_RNDN);
      mpfr_mul(y, y, f, MPFR_RNDN);
      mpfr_expm1(y, y, MPFR_RNDN);
      // ln 2, its product with f and expm1 each err by half a unit of p bits,
      // and expm1 magnifies its argument's error by at most 1.4 for |f| < 1:
      // less than 2^-(p-2) relative in all. One more bit of precision asked
      // of the rounding also makes its ternary value right.
      const bool decided = mpfr_can_round(y, p - 3, MPFR_RNDN, MPFR_RNDZ, 65) != 0;
      if (decided) ternary = mpfr_set(result, y, MPFR_RNDN);
      mpfr_clear(y);
      if (decided) break;
    }
  }
  Subnormal(result, mpfr_check_range(result, ternary, MPFR_RNDN));
}

#if defined(__i386__) || defined(__x86_64__)
// The x87's own 2^f - 1, in the mode a run uses: 64-bit significand, to
// nearest even.
void UnitPowerOfTwoMinusOne(mpfr_ptr result, mpfr_srcptr f) {
  long double x = mpfr_get_ld(f, MPFR_RNDN);  // exact: the x87 format
  uint16_t caller;
  const uint16_t run_mode = 0x037F;
  asm volatile("fnstcw %0" : "=m"(caller));
  asm volatile("fldcw %1\n\tf2xm1\n\tfldcw %2" : "+t"(x) : "m"(run_mode), "m"(caller));
  mpfr_set_ld(result, x, MPFR_RNDN);
}
#else
void UnitPowerOfTwoMinusOne(mpfr_ptr, mpfr_srcptr) { throw std::logic_error("no x87 unit to ask for 2^f - 1"); }
#endif

// x := x x 10^n the way the scaling rounds: the factors 10^(n mod 32),
// 10^(32 ((n div 32) mod 16)), 10^(512 (n div 512)) in this order, dividing
// for a negative n, each step rounded. A factor 1 changes nothing. |n| < 5120.
void ScaleByPowerOfTen(mpfr_ptr x, long n) {
  const Constants& c = TheConstants();
  const unsigned long m = static_cast<unsigned long>(n < 0 ? -n : n);
  for (mpfr_srcptr factor : {c.tens[m % 32].get(), c.tens_32[(m / 32) % 16].get(), c.tens_512[m / 512].get()})
    Subnormal(x, n > 0 ? mpfr_mul(x, x, factor, MPFR_RNDN) : mpfr_div(x, x, factor, MPFR_RNDN));
}

long FloorDivide(long n, long d) { return n >= 0 ? n / d : -((-n + d - 1) / d); }

constexpr unsigned long kTenToThe17 = 100000000000000000ul;
constexpr unsigned long kTenToThe18 = 1000000000000000000ul;
constexpr unsigned long long kTenToThe14 = 100000000000000ull;
constexpr unsigned long long kTenToThe15 = 1000000000000000ull;

// Appends p with 15 significant digits, "-d.ddddddddddddddE+xxx". Needs an
// ExtendedRange.
void AppendScientificText(std::string& out, mpfr_srcptr p, char mark) {
  if (mpfr_zero_p(p) || mpfr_get_exp(p) < kSmallestNormalExponent) {
    out += '0';
    out += mark;
    out += "00000000000000E+000";
    return;
  }

  // The decimal exponent E of |p| = 0.D0 D1 ... x 10^E, estimated from the
  // binary one with 19728 / 65536 for log10 2, and lowered while the 18
  // digits come out short.
  Real magnitude;
  mpfr_abs(magnitude.get(), p, MPFR_RNDN);
  const long e2 = static_cast<long>(mpfr_get_exp(p)) - 1;  // 2^e2 <= |p| < 2^(e2 + 1)
  long E = FloorDivide(e2 * 19728, 65536) + 1;
  Real q;
  for (;; --E) {
    mpfr_set(q.get(), magnitude.get(), MPFR_RNDN);
    ScaleByPowerOfTen(q.get(), 18 - E);
    mpfr_rint(q.get(), q.get(), MPFR_RNDN);
    for (; mpfr_cmp_ui(q.get(), kTenToThe18) >= 0; ++E) {
      Subnormal(q.get(), mpfr_div_ui(q.get(), q.get(), 10, MPFR_RNDN));
      mpfr_rint(q.get(), q.get(), MPFR_RNDN);
    }
    if (mpfr_cmp_ui(q.get(), kTenToThe17) >= 0) break;
  }

  // Half up on the 18 digits: the 16th alone decides.
  const unsigned long long eighteen = mpfr_get_ui(q.get(), MPFR_RNDN);
  unsigned long long fifteen = eighteen / 1000 + (eighteen % 1000 >= 500 ? 1 : 0);
  if (fifteen == kTenToThe15) {
    fifteen = kTenToThe14;
    ++E;
  }
  char digits[24];
  std::snprintf(digits, sizeof digits, "%llu", fifteen);
  const long x = E - 1;
  char text[64];
  const int length = std::snprintf(text, sizeof text, "%s%c%c%sE%c%03ld", mpfr_signbit(p) ? "-" : "", digits[0], mark,
                                   digits + 1, x < 0 ? '-' : '+', x < 0 ? -x : x);
  out.append(text, static_cast<size_t>(length));
}

// Appends the row for k and p and a line end. Needs an ExtendedRange.
void AppendRow(std::string& out, int32_t k, mpfr_srcptr p, char mark) {
  char index[24];
  out.append(index, static_cast<size_t>(std::snprintf(index, sizeof index, "m=%4" PRId32 " :  ", k)));
  AppendScientificText(out, p, mark);
  out += '\n';
}

}  // namespace

bool HasUnit() {
#if defined(__i386__) || defined(__x86_64__)
  return true;
#else
  return false;
#endif
}

bool ReplayExpOfMinus(mpfr_srcptr a, PowerOfTwoMinusOne source, Reduction reduction, mpfr_ptr result) {
  const ExtendedRange range;
  Real t, n, f, power;
  mpfr_neg(t.get(), a, MPFR_RNDN);
  Subnormal(t.get(), mpfr_mul(t.get(), t.get(), TheConstants().log2_e.get(), MPFR_RNDN));
  if (mpfr_inf_p(t.get())) return false;
  mpfr_rint(n.get(), t.get(), reduction == Reduction::kToNearest ? MPFR_RNDN : MPFR_RNDZ);
  Subnormal(f.get(), mpfr_sub(f.get(), t.get(), n.get(), MPFR_RNDN));
  if (source == PowerOfTwoMinusOne::kUnit)
    UnitPowerOfTwoMinusOne(power.get(), f.get());
  else
    CorrectlyRoundedPowerOfTwoMinusOne(power.get(), f.get());
  mpfr_add_ui(power.get(), power.get(), 1, MPFR_RNDN);
  // An n beyond long's range saturates, and the scaling then overflows or
  // underflows all the same.
  Subnormal(result, mpfr_mul_2si(result, power.get(), mpfr_get_si(n.get(), MPFR_RNDN), MPFR_RNDN));
  return !mpfr_inf_p(result);
}

ReplayedRun ReplayRows(mpfr_srcptr a, mpfr_srcptr exp_of_minus_a, int32_t m, char mark) {
  const ExtendedRange range;
  ReplayedRun run;
  run.cleared = true;
  Real term, product;
  mpfr_set(term.get(), exp_of_minus_a, MPFR_RNDN);
  for (int64_t k = 1; k <= m; ++k) {
    Subnormal(product.get(), mpfr_mul(product.get(), term.get(), a, MPFR_RNDN));
    if (mpfr_inf_p(product.get())) {
      run.overflow = true;
      break;
    }
    Subnormal(term.get(), mpfr_div_si(term.get(), product.get(), static_cast<long>(k), MPFR_RNDN));
    AppendRow(run.rows, static_cast<int32_t>(k), term.get(), mark);
    ++run.count;
  }
  return run;
}
