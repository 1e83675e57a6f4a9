// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// The test at the heart of the method: a computed value y~ whose exact value y
// is known to lie within |y - y~| <= radius x 2^-p x |y~| (p the precision of
// y~) has a certain N-digit rounding when every value of that interval rounds
// to the same N digits.
#pragma once

#include <string>

#include "exact/exact.h"
#include "multiple_precision.h"

// A relative error bound in units of 2^-p, p the precision of the value it
// belongs to: |y - y~| <= radius x 2^-p x |y~|.
using Radius = double;

// The radius of a value reached through `count` roundings to nearest, each
// with |delta| <= 2^-p, multiplied and divided in any order: |y~/y - 1| <=
// e^(count x 2^-p x (1 + 2^(1-p))) - 1, which is below 1.01 x count x 2^-p
// while count x 2^-p <= 2^-10. Beyond that the value is no use: infinite.
Radius RadiusOfRoundings(double count, mpfr_prec_t p);

// Rounds y~ to n significant digits when the rounding is certain; false when
// the interval holds a point halfway between two n-digit decimals, and the
// value must be computed again with more bits. `scratch` is reused between
// calls.
bool RoundCertainly(mpfr_srcptr value, Radius radius, int n, RoundedDecimal& out, std::string& scratch);

// The n-digit texts of the exact values zero and one.
RoundedDecimal ExactZero(int n);
RoundedDecimal ExactOne(int n);
