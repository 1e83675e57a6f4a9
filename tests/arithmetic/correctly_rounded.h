// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// The correctly rounded 2^f - 1 of an Extended f, with the flags the
// program's mode raises for it, from MPFR's exp2m1.
#pragma once

#include <gmp.h>
#include <mpfr.h>

#include <cstdint>

#include "operand_generator.h"
#include "software_arithmetic/software_arithmetic.h"

namespace arithmetic_test {

// The Extended value and flags that a correctly rounded 2^f - 1 gives, from
// MPFR: value in 64 bits with the x87's exponent range and gradual
// underflow; underflow when the result, rounded to 64 bits as if the
// exponent had no limit, lies below 2^-16382 and is inexact.
struct CorrectlyRounded {
  Extended value;
  uint16_t flags;
};

inline CorrectlyRounded CorrectlyRoundedTwoToThePowerMinusOne(Extended f) {
  const bool sign = (f.sign_exponent & 0x8000) != 0;
  const int field = f.sign_exponent & 0x7FFF;
  mpfr_t x, y;
  mpfr_inits2(64, x, y, static_cast<mpfr_ptr>(nullptr));
  mpfr_set_ui_2exp(x, f.significand, (field == 0 ? 1 : field) - kBias - 63, MPFR_RNDN);  // exact
  if (sign) mpfr_neg(x, x, MPFR_RNDN);

  // Unlimited exponent first: tininess and inexactness.
  const int ternary = mpfr_exp2m1(y, x, MPFR_RNDN);
  uint16_t flags = field == 0 && f.significand != 0 ? kDenormalFlag : 0;
  const bool tiny = !mpfr_zero_p(y) && mpfr_get_exp(y) < -16381;  // |y| < 2^-16382
  if (ternary != 0) flags |= kInexactFlag;

  // The value with gradual underflow.
  const mpfr_exp_t emin = mpfr_get_emin(), emax = mpfr_get_emax();
  mpfr_set_emin(-16444);
  mpfr_set_emax(16384);
  const int rounded = mpfr_subnormalize(y, mpfr_exp2m1(y, x, MPFR_RNDN), MPFR_RNDN);
  mpfr_set_emin(emin);
  mpfr_set_emax(emax);
  if (tiny && (ternary != 0 || rounded != 0)) flags |= kUnderflowFlag | kInexactFlag;

  Extended value{0, static_cast<uint16_t>(mpfr_signbit(y) ? 0x8000 : 0)};
  if (!mpfr_zero_p(y)) {
    mpz_t z;
    mpz_init(z);
    const mpfr_exp_t power = mpfr_get_z_2exp(z, y);  // |y| = |z| x 2^power, z of 64 bits
    mpz_abs(z, z);
    int exponent = static_cast<int>(power) + 63 + kBias;
    uint64_t significand = mpz_get_ui(z);
    if (exponent <= 0) {  // denormal: the exponent field 0 scales like 1
      significand >>= 1 - exponent;
      exponent = 0;
    }
    value = Make(mpfr_signbit(y) != 0, exponent, significand);
    mpz_clear(z);
  }
  mpfr_clears(x, y, static_cast<mpfr_ptr>(nullptr));
  return {value, flags};
}

}  // namespace arithmetic_test
